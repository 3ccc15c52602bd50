#pragma once
// Scripted prompts that show some of their boxes as the program does (the
// Qt prompts), for what only the real box shows: the button Enter answers,
// the width the box takes. Every prompt is recorded as ScriptedPrompts
// records it; what is not shown is answered from the script.
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

#include "platform/prompts.h"
#include "platform/ui/qtprompts.h"
#include "whenmodal.h"

namespace pvtest {

// Every message box is shown and answered with Enter, as by a user who
// takes the preselected answer; `preselected` holds, for each box in order,
// its text and the button Enter answered ("" when none was preselected).
class EnterPrompts : public ScriptedPrompts {
 public:
  struct Shown {
    std::string text;
    std::string preselected;
  };
  std::vector<Shown> shown;

  MsgResult message(const std::string& text, MsgButtons buttons, MsgIcon icon,
                    const std::string& title) override {
    asked.push_back({"message", text, title, buttons});
    WhenModal([this, text](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      QAbstractButton* preselected = box ? box->defaultButton() : nullptr;
      shown.push_back({text, preselected ? preselected->text().remove(QLatin1Char('&')).toStdString() : ""});
      // The key goes where the user's would: to the box's focus.
      QWidget* focus = modal->focusWidget();
      QTest::keyClick(focus ? focus : modal, Qt::Key_Return);
    });
    return QtPrompts().message(text, buttons, icon, title);
  }
  // The button preselected in the first box whose text begins with
  // `start`; "not shown" when none did.
  std::string PreselectedIn(const std::string& start) const {
    for (const Shown& s : shown)
      if (s.text.rfind(start, 0) == 0) return s.preselected;
    return "not shown";
  }
};

// Every message box is shown as the program shows it, and the user first
// presses Esc, then the box's close box. A box that both leave up is
// answered with the next queued answer (messageAnswers; Yes, or OK, when
// none is queued), as by a user who then picks a button. `stayed` holds,
// for each box in order, its text and whether it stayed up.
class EscPrompts : public ScriptedPrompts {
 public:
  struct Shown {
    std::string text;
    bool stayed = false;
  };
  std::vector<Shown> shown;

  MsgResult message(const std::string& text, MsgButtons buttons, MsgIcon icon,
                    const std::string& title) override {
    asked.push_back({"message", text, title, buttons});
    MsgResult answer = buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Yes;
    if (!messageAnswers.empty()) {
      answer = messageAnswers.front();
      messageAnswers.pop_front();
    }
    shown.push_back({text, false});
    const std::size_t index = shown.size() - 1;
    WhenModal([this, index, answer](QWidget* modal) {
      QWidget* focus = modal->focusWidget();
      QTest::keyClick(focus ? focus : modal, Qt::Key_Escape);
      QTimer::singleShot(50, modal, [this, index, answer, modal] {
        if (!modal->isVisible()) return;
        modal->close();
        QTimer::singleShot(50, modal, [this, index, answer, modal] {
          auto* box = qobject_cast<QMessageBox*>(modal);
          if (!box || !box->isVisible()) return;
          shown[index].stayed = true;
          QAbstractButton* b = box->button(ButtonFor(answer));
          (b ? b : box->defaultButton())->click();
        });
      });
    });
    return QtPrompts().message(text, buttons, icon, title);
  }
  // Whether the first box whose text begins with `start` stayed up after
  // Esc and the close box; "not shown" when none did.
  std::string StayedAt(const std::string& start) const {
    for (const Shown& s : shown)
      if (s.text.rfind(start, 0) == 0) return s.stayed ? "stayed" : "answered";
    return "not shown";
  }

 private:
  static QMessageBox::StandardButton ButtonFor(MsgResult r) {
    switch (r) {
      case MsgResult::Ok: return QMessageBox::Ok;
      case MsgResult::Yes: return QMessageBox::Yes;
      case MsgResult::No: return QMessageBox::No;
      case MsgResult::Retry: return QMessageBox::Retry;
      case MsgResult::Abort: return QMessageBox::Abort;
      case MsgResult::Ignore: return QMessageBox::Ignore;
      case MsgResult::Cancel: return QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
  }
};

// Save dialogs are the program's own (Qt's), each answered with the next
// text answer typed as the file name ("\x18": Cancel); everything else is
// scripted. A question a save dialog asks of its own accord (Qt's "already
// exists ... replace it?") is answered Yes and counted in
// `dialogQuestions`: the program's own questions come through message().
class QtSavePrompts : public ScriptedPrompts {
 public:
  int dialogQuestions = 0;

  std::string saveFile(const FileDialogRequest& req) override {
    asked.push_back({"save", req.title, ""});
    fileRequests.push_back(req);
    std::string answer = "\x18";
    if (!textAnswers.empty()) {
      answer = textAnswers.front();
      textAnswers.pop_front();
    }
    // A file dialog can refuse an accept while it still reads its folder:
    // the name is typed and accepted again until it closes.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [this, &answer] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* d = qobject_cast<QFileDialog*>(modal)) {
        if (answer == "\x18") {
          d->reject();
          return;
        }
        if (auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
          name->setText(QString::fromStdString(answer));
        static_cast<QDialog*>(d)->accept();
      } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        ++dialogQuestions;
        QAbstractButton* yes = box->button(QMessageBox::Yes);
        (yes ? yes : box->defaultButton())->click();
      }
    });
    poll.start();
    return QtPrompts().saveFile(req);
  }
};

// Input boxes are the program's own, for the test to answer; the rest is
// scripted.
class QtInputPrompts : public ScriptedPrompts {
 public:
  bool input(const std::string& prompt, const std::string& title, const std::string& def,
             std::string& answer) override {
    asked.push_back({"input", prompt, title});
    return QtPrompts().input(prompt, title, def, answer);
  }
};

}  // namespace pvtest
