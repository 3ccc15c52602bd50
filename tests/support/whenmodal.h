#pragma once
// Driving a modal window in a Qt Test: the call that shows it blocks until
// it closes, so the test hands over what to do once it is up.
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace pvtest {

// Runs `act` on the modal window as soon as there is one and it has become
// the active window (focus moves only inside an active window, so a busy
// machine would otherwise see focus-driven look-ups skipped). A window that
// never becomes active is acted on after two seconds all the same.
inline void WhenModal(const std::function<void(QWidget*)>& act) {
  auto* timer = new QTimer;
  timer->setInterval(20);
  auto waited = std::make_shared<QElapsedTimer>();
  QObject::connect(timer, &QTimer::timeout, [timer, act, waited] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    if (!waited->isValid()) waited->start();
    if (!modal->isActiveWindow() && waited->elapsed() < 2000) return;
    timer->stop();
    timer->deleteLater();
    act(modal);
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

// Counts the times a window is shown: one shown without blocking (a
// progress window) is seen by no modal answerer.
class ShowWatch : public QObject {
 public:
  explicit ShowWatch(QWidget* w) { w->installEventFilter(this); }
  int shows = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) ++shows;
    return false;
  }
};

}  // namespace pvtest
