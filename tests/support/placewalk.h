#pragma once
// Walking the windows that keep their place when they unload through the
// program's way out: each window is opened, moved, hidden by its own button,
// the program exits (every window unloads, hidden ones too), and a new run
// (the windows deleted, the main window loaded anew) shows it again. Both
// programs' main-window tests hold a table of such windows.
#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <functional>

namespace pvtest {

// Every window of the program but `keep` deleted, as when the program ends.
// Deleting one may take others with it: their pointers are taken first.
// Popups (a combo box's list, a menu) belong to their widget and go with it.
inline void DeleteWindowsBut(const QWidget* keep = nullptr) {
  QList<QPointer<QWidget>> windows;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != keep && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip) windows << w;
  for (const QPointer<QWidget>& w : windows) delete w.data();
}

// Presses the button `name` of `window` with the mouse, as a user does:
// false when the window shows no such button.
inline bool Press(QWidget* window, const char* name) {
  auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(name));
  if (!button || !button->isVisible() || !button->isEnabled()) return false;
  QTest::mouseClick(button, Qt::LeftButton);
  return true;
}

// `window` shown, for a table of windows to walk.
template <class W>
W* Shown(W* window) {
  window->show();
  return window;
}

// Presses the button `Button` of `window` (a table's way to hide it).
template <const char* Button>
void PressButton(QWidget* window) {
  QVERIFY2(Press(window, Button), Button);
}

// Where the walk leaves a window (its frame's corner, for move()): 250,150,
// or nearer the screen's top left corner as far as the window needs to
// stay whole on it. With `centredAcross` (a window that centres itself
// across the screen whenever it is activated) only the height is chosen.
inline QPoint WalkPlace(const QWidget* window, bool centredAcross = false) {
  const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect frame = window->frameGeometry();
  const auto along = [](int wanted, int first, int last) {
    return std::clamp(wanted, first, std::max(first, last));
  };
  return {centredAcross ? frame.x() : along(250, avail.left(), avail.right() + 1 - frame.width()),
          along(150, avail.top(), avail.bottom() + 1 - frame.height())};
}

// The walk's first part: `window`, just shown, exposed, moved as the walk
// leaves it and hidden by `hide` (its own button); `before` and `left` the
// client's place before the move and after it. A failed check ends the
// test: callers return when QTest::currentTestFailed().
inline void MoveAndHide(const QPointer<QWidget>& window, bool centredAcross,
                        const std::function<void(QWidget*)>& hide, QPoint& before, QPoint& left) {
  QVERIFY(window && window->isVisible());
  QVERIFY(QTest::qWaitForWindowExposed(window));
  before = window->geometry().topLeft();
  window->move(WalkPlace(window, centredAcross));
  left = window->geometry().topLeft();
  QVERIFY2(left != before, "the walk leaves the window where it stood");
  hide(window);
  QVERIFY(window && !window->isVisible());
}

}  // namespace pvtest
