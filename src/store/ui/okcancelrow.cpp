#include "store/ui/okcancelrow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

OkCancelRow MakeOkCancelRow(QWidget* owner, const char* okName, const char* cancelName) {
  OkCancelRow row{new QHBoxLayout, new QPushButton("OK", owner), new QPushButton("Cancel", owner)};
  row.ok->setObjectName(okName);
  row.ok->setDefault(true);
  row.cancel->setObjectName(cancelName);
  row.layout->addStretch();
  row.layout->addWidget(row.ok);
  row.layout->addWidget(row.cancel);
  return row;
}

namespace {

// Enter on a push button that is no default button presses it, as Space
// does.
class EnterPresses : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      auto* button = qobject_cast<QPushButton*>(watched);
      if (button && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        if (button->isEnabled()) button->click();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void NoDefaultButton(QWidget* dialog) {
  auto* enter = new EnterPresses(dialog);
  for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
    b->setDefault(false);
    b->setAutoDefault(false);
    b->installEventFilter(enter);
  }
}
