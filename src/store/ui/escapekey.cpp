#include "store/ui/escapekey.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>
#include <utility>

namespace {

// Watches the window itself: a key its controls leave reaches the window
// after them, where Qt's dialog would take Esc for reject().
class EscapeDropper : public QObject {
 public:
  EscapeDropper(QWidget* window, std::function<void()> dropped)
      : QObject(window), window_(window), dropped_(std::move(dropped)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_ || event->type() != QEvent::KeyPress) return false;
    if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
    if (dropped_) dropped_();
    return true;
  }

 private:
  QWidget* window_;
  std::function<void()> dropped_;
};

}  // namespace

void DropEscape(QWidget* window, std::function<void()> dropped) {
  window->installEventFilter(new EscapeDropper(window, std::move(dropped)));
}
