#pragma once
// Answering prompts whose messages also come up as a real modal box, closed
// by Enter once it is the active window. The window that asked loses the
// focus to the box and gets it back when the box closes, as with the
// program's own boxes under a window manager; the plain scripted prompts
// answer without either, so they cannot show what the return of the focus
// does to a box.
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "answerprompts.h"

namespace pvtest {

class ModalMessagePrompts : public AnsweringPrompts {
 public:
  // False: the asker is left inactive after the box, as under a window
  // manager until it gives the activation back (and for good offscreen).
  bool giveActivationBack = true;

  MsgResult message(const std::string& text, MsgButtons buttons, MsgIcon icon,
                    const std::string& title) override {
    const MsgResult answer = AnsweringPrompts::message(text, buttons, icon, title);
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title), QString::fromStdString(text),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("modalMessage"));
    QElapsedTimer waited;
    waited.start();
    QTimer enter;
    enter.setInterval(10);
    QObject::connect(&enter, &QTimer::timeout, &box, [&] {
      if (!box.isActiveWindow() && waited.elapsed() < 2000) return;
      enter.stop();
      QTest::keyClick(&box, Qt::Key_Return);
    });
    enter.start();
    box.exec();
    // A window manager gives the activation back to the window that asked;
    // the offscreen platform leaves it to the program.
    if (QWidget* asker = box.parentWidget(); asker && giveActivationBack) asker->activateWindow();
    return answer;
  }
};

}  // namespace pvtest
