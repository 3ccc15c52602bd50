#pragma once
// A window that keeps its place, shown again and again under a window
// manager: each showing must have its whole frame (title bar included) on
// the available screen, tell the window manager its place, and come back
// exactly where the user left it at the showing before. The test moves the
// window between showings as a drag leaves it, through the window manager:
// its frame at a chosen place, the corners of the screen and its middle in
// turn (or, for a window the user leaves alone, not at all). Frame and
// client are the ones the X server has (support/xframe.h): Qt may not know
// them.
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "support/xframe.h"

namespace pvtest {

inline QString DescribeRect(const QRect& r) {
  return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Waits until `w` is shown and exposed, framed by the window manager (on a
// platform with one), and its frame and client have kept still for 300 ms.
inline bool SettledFramed(QWidget* w) {
  if (!QTest::qWaitFor([w] { return w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed(); },
                       5000))
    return false;
  if (QGuiApplication::platformName() != QLatin1String("offscreen"))
    static_cast<void>(QTest::qWaitFor([w] { return ServerFrame(w) != w->geometry(); }, 2000));
  QRect frame, client;
  QElapsedTimer still, clock;
  still.start();
  clock.start();
  while (clock.elapsed() < 5000) {
    if (ServerFrame(w) != frame || w->geometry() != client) {
      frame = ServerFrame(w);
      client = w->geometry();
      still.restart();
    } else if (still.elapsed() >= 300) {
      break;
    }
    QTest::qWait(20);
  }
  return true;
}

// A box or small dialog shows its whole title in the window manager's
// title bar: its frame is at least as wide as the title's text in the
// title bar's font (twm's "fixed" here, wider than the application's font
// for most titles) and room for four of the frame's buttons beside it,
// each as wide as the title bar is high; and it stays on the available
// screen. Empty when it does, else what is wrong.
inline QString TitleFault(QWidget* window) {
  SettledFramed(window);
  const QString title = window->windowTitle();
  const QRect frame = ServerFrame(window);
  const int titleBar = window->geometry().top() - frame.top();
  const int text = std::max(ServerTextWidth(title, "fixed"), QFontMetrics(window->font()).horizontalAdvance(title));
  const int needed = text + 4 * titleBar;
  const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
  if (frame.width() < needed)
    return QString("\"%1\": %2 wide, %3 needed").arg(title).arg(frame.width()).arg(needed);
  if (frame.width() > avail.width())
    return QString("\"%1\": %2 wide on %3").arg(title).arg(frame.width()).arg(avail.width());
  return {};
}

// Empty when `w` shows with its frame (as the X server has it) in the
// middle of the available screen within 1 px, or whole on the screen and
// as large as it along a side where it would be larger; else what is
// wrong, the window named `name`.
inline QString ScreenCentringFault(const QString& name, QWidget* w) {
  if (!w || !SettledFramed(w)) return name + ": never showed";
  const QRect avail = w->screen()->availableGeometry(), frame = ServerFrame(w);
  const QString at = name + ": frame " + DescribeRect(frame) + " on " + DescribeRect(avail);
  if (!avail.contains(frame)) return at + ", not whole on it";
  const QPoint off = frame.center() - avail.center();
  if ((frame.width() < avail.width() && std::abs(off.x()) > 1) ||
      (frame.height() < avail.height() && std::abs(off.y()) > 1))
    return at + ", not centred on it";
  return {};
}

// Moves `w` so that its frame's top left corner lands on `target`, as a
// drag by the title bar leaves it: through the window manager, not by the
// program (a move by the program would tell Qt a place of its own).
inline void DragFrameTo(QWidget* w, const QPoint& target) {
  const QPoint by = target - ServerFrame(w).topLeft();
  if (!by.isNull()) MoveThroughWindowManager(w, ServerClient(w).topLeft() + by);
}

// The frame's place the user leaves the window at, at showing `i`: the
// corners of the available screen and its middle, in turn.
inline QPoint ChosenFramePlace(int i, const QRect& avail, const QSize& frame) {
  const int right = std::max(avail.left(), avail.right() + 1 - frame.width());
  const int bottom = std::max(avail.top(), avail.bottom() + 1 - frame.height());
  const QPoint places[] = {{avail.left(), avail.top()},
                           {right, bottom},
                           {(avail.left() + right) / 2, (avail.top() + bottom) / 2},
                           {right, avail.top()},
                           {avail.left(), bottom},
                           {(avail.left() + right) / 3, avail.top() + 7}};
  return places[i % 6];
}

// The checks of the showings of one window, kept as texts (a failed
// QVERIFY inside a modal window's handler would leave the window up).
class PlaceKeeping {
 public:
  // `moved`: the user moves the window at each showing; else leaves it
  // where it showed.
  explicit PlaceKeeping(QString name, bool moved = true) : name_(std::move(name)), moved_(moved) {}

  // Once the window shows: checks it, then leaves it at the next chosen
  // place and notes where that is.
  void Shown(QWidget* w) {
    const int showing = ++showings_;
    const QString at = QString("%1, showing %2: ").arg(name_).arg(showing);
    if (!SettledFramed(w)) {
      faults << at + "never showed";
      return;
    }
    const QRect avail = Available(w);
    const QRect frame = ServerFrame(w);
    if (!avail.contains(frame))
      faults << at + "frame " + DescribeRect(frame) + " not wholly on " + DescribeRect(avail);
    if (!PositionHinted(w)) faults << at + "shown without telling the window manager its place";
    const QRect client = ServerClient(w);
    if (left_ && client.topLeft() != left_->topLeft())
      faults << at + "came back at " + DescribeRect(client) + ", left at " + DescribeRect(*left_);
    if (moved_) {
      DragFrameTo(w, ChosenFramePlace(showing - 1, avail, frame.size()));
      SettledFramed(w);
    }
    left_ = ServerClient(w);
    if (w->geometry().topLeft() != left_->topLeft())
      faults << at + "Qt has it at " + DescribeRect(w->geometry()) + ", the X server at " + DescribeRect(*left_);
    const QRect leftFrame = ServerFrame(w);
    if (!avail.contains(leftFrame))
      faults << at + "left with its frame at " + DescribeRect(leftFrame) + ", off " + DescribeRect(avail);
  }

  int showings() const { return showings_; }
  QStringList faults;

 private:
  static QRect Available(const QWidget* w) {
    const QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s->availableGeometry();
  }
  QString name_;
  bool moved_ = true;
  int showings_ = 0;
  std::optional<QRect> left_;  // the client's place when the user left it
};

}  // namespace pvtest
