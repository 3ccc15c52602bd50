#include "desctext/ui/numlock.h"

#ifdef PV_HAVE_X11
#include <QGuiApplication>
// After Qt: the X11 headers define macros (None, Bool, Status) that clash
// with Qt names, so nothing else is compiled in this file.
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#endif

std::optional<bool> PlatformNumLockState() {
#ifdef PV_HAVE_X11
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 ? x11->display() : nullptr;
  if (!display) return std::nullopt;
  // The lock itself, not its light: a server may have no light to drive.
  const unsigned int mask = XkbKeysymToModifiers(display, XK_Num_Lock);
  XkbStateRec state;
  if (mask == 0 || XkbGetState(display, XkbUseCoreKbd, &state) != Success) return std::nullopt;
  return (state.locked_mods & mask) != 0;
#else
  return std::nullopt;
#endif
}
