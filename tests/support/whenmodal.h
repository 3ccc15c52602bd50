#pragma once
// Driving a modal window in a Qt Test: the call that shows it blocks until
// it closes, so the test hands over what to do once it is up.
#include <QApplication>
#include <QTimer>
#include <functional>

namespace pvtest {

// Runs `act` on the active modal window as soon as there is one.
inline void WhenModal(const std::function<void(QWidget*)>& act) {
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      timer->stop();
      timer->deleteLater();
      act(modal);
    }
  });
  timer->start();
}

}  // namespace pvtest
