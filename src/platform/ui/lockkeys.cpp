#include "platform/ui/lockkeys.h"

#ifdef PV_HAVE_X11
#include <QGuiApplication>
// After Qt: the X11 headers define macros (None, Bool, Status) that clash
// with Qt names, so nothing else is compiled in this file.
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#endif

std::optional<bool> PlatformLockState(LockKey key) {
#ifdef PV_HAVE_X11
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 ? x11->display() : nullptr;
  if (!display) return std::nullopt;
  // The lock itself, not its light: a server may have no light to drive.
  const unsigned int mask =
      key == LockKey::Num ? XkbKeysymToModifiers(display, XK_Num_Lock) : static_cast<unsigned int>(LockMask);
  XkbStateRec state;
  if (mask == 0 || XkbGetState(display, XkbUseCoreKbd, &state) != Success) return std::nullopt;
  return (state.locked_mods & mask) != 0;
#else
  (void)key;
  return std::nullopt;
#endif
}

std::function<std::optional<bool>(LockKey)>& LockKeyState() {
  static std::function<std::optional<bool>(LockKey)> state = PlatformLockState;
  return state;
}
