#pragma once
// What the record editors' window tests share: an isolated home, Lumbrate's
// program state, scripted prompts, a fresh editor whose beeps are counted,
// and its txtItem boxes by index.
#include <QLineEdit>
#include <QString>
#include <memory>
#include <string>

#include "platform/programstate.h"
#include "platform/prompts.h"
#include "store/programwide.h"
#include "support/testenv.h"

namespace pvtest {

// The bytes of a record as Latin-1 text, for comparing records in QCOMPARE.
inline QString EditorBytes(const std::string& s) {
  return QString::fromLatin1(s.data(), static_cast<int>(s.size()));
}

// Base of a Qt Test class (after QObject) for one editor window: call
// OpenEditor() from init() and CloseEditor() from cleanup().
template <class Editor>
class EditorHarness {
 protected:
  std::shared_ptr<ScriptedPrompts> script_;
  std::unique_ptr<Editor> ed_;
  int beeps_ = 0;

  void OpenEditor() {
    IsolateHome();
    ResetProgramState();
    strProgramTitle = "Lumbrate";
    script_ = std::make_shared<ScriptedPrompts>();
    InstallPrompts(script_);
    ed_ = std::make_unique<Editor>();
    beeps_ = 0;
    ed_->beep = [this] { ++beeps_; };
  }
  void CloseEditor() {
    ed_.reset();
    InstallPrompts(nullptr);
    ResetProgramState();
  }

  QLineEdit* Item(int i) { return ed_->txtItem[static_cast<std::size_t>(i)]; }
  // How many of the boxes 1 to 20 are shown.
  int ShownItems() {
    int n = 0;
    for (int i = 1; i <= 20; ++i) n += Item(i)->isHidden() ? 0 : 1;
    return n;
  }
};

}  // namespace pvtest
