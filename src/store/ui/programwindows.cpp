#include "store/ui/programwindows.h"

#include <QApplication>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <utility>

namespace {

bool g_closingWindows = false;

bool IsOtherProgramWindow(const QWidget* w, const QWidget* main) {
  if (!w || w == main || !w->isWindow() || qobject_cast<const QMenu*>(w)) return false;
  const Qt::WindowType type = w->windowType();
  return type != Qt::ToolTip && type != Qt::Popup && type != Qt::SplashScreen;
}

}  // namespace

bool OtherProgramWindowsLoaded(const QWidget* main) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (IsOtherProgramWindow(w, main)) return true;
  return false;
}

bool ClosingProgramWindows() { return g_closingWindows; }

void CloseOtherProgramWindows(const QWidget* main) {
  // Restored on every way out (a nested call leaves it set).
  struct Closing {
    bool before = std::exchange(g_closingWindows, true);
    ~Closing() { g_closingWindows = before; }
  } closing;
  QList<QPointer<QWidget>> windows;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (IsOtherProgramWindow(w, main)) windows.append(w);
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    QWidget* w = it->data();
    if (!w) continue;
    try {
      w->close();
    } catch (...) {
      // A window that cannot be unloaded is skipped.
    }
  }
}
