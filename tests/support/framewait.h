#pragma once
// Waiting for a window manager: after it frames a window, the frame may
// move once more (the program fits a saved place to the screen). A test
// looks at the frame only after it has kept still for 300 ms, or after 5 s.
#include <QElapsedTimer>
#include <QRect>
#include <QTest>
#include <QWidget>

namespace pvtest {

inline void WaitUntilFrameStill(QWidget* w) {
  QRect last;
  QElapsedTimer still, clock;
  still.start();
  clock.start();
  while (clock.elapsed() < 5000) {
    if (w->frameGeometry() != last) {
      last = w->frameGeometry();
      still.restart();
    } else if (still.elapsed() >= 300) {
      return;
    }
    QTest::qWait(20);
  }
}

}  // namespace pvtest
