#pragma once
// Driving a modal window in a Qt Test: the call that shows it blocks until
// it closes, so the test hands over what to do once it is up.
#include <QApplication>
#include <QPointer>
#include <QStringList>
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

// Answers each modal window as it comes up, and again each time it is shown
// anew (a program-wide dialog shown twice in one command); `shown` lists
// their names in order.
class ModalAnswerer : public QObject {
 public:
  explicit ModalAnswerer(std::function<void(QWidget*)> answer) : answer_(std::move(answer)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || modal == last_) return;
      last_ = modal;
      modal->installEventFilter(this);
      shown << modal->objectName();
      answer_(modal);
    });
    timer_.start();
  }
  QStringList shown;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched == last_) last_ = nullptr;
    return false;
  }

 private:
  std::function<void(QWidget*)> answer_;
  QTimer timer_;
  QPointer<QWidget> last_;
};

}  // namespace pvtest
