#pragma once
// Scripted prompts that show some of their boxes as the program does (the
// Qt prompts), for what only the real box shows: the button Enter answers,
// the width the box takes. Every prompt is recorded as ScriptedPrompts
// records it; what is not shown is answered from the script.
#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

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
