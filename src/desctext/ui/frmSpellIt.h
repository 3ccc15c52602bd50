#pragma once
// frmSpellIt ("Spell Check"): walks the words of one description text and
// stops at each word the spelling engine rejects. Callers put the text in
// with SetText, show it with ShowModal, and read Tag ("Okay" when the walk
// reached the end, "" when cancelled) and Text(). blnMultiDesc: the window
// is shown again for each description of a run without being reloaded.
// Unload() writes the user words and, with Learn on, the replacements.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "desctext/spellcheck.h"
#include "store/ui/fieldbinding.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;
class frmDescText;

class frmSpellIt : public QDialog {
  Q_OBJECT
 public:
  // Loads the window with `engine` (null: the engine failed to start, the
  // message has been shown and LoadFailed() is true).
  explicit frmSpellIt(std::unique_ptr<SpellEngine> engine, QWidget* parent = nullptr);
  ~frmSpellIt() override;

  bool blnMultiDesc = false;
  std::string Tag;
  bool LoadFailed() const { return loadFailed_; }
  // True once a walk has reached the end of the text (the result to hand back).
  bool WalkEnded() const { return ended_; }

  void SetText(const std::string& text);  // record bytes
  std::string Text() const;               // record bytes
  void ShowModal(QWidget* owner);
  // Writes the word lists (see the class comment); messages go through the
  // prompts seam.
  void Unload();

  SpellWalk& walk() { return walk_; }

  void cmdStart_Click();
  void cmdIgnore_Click();
  void cmdChange_Click();
  void cmdAdd_Click();
  void cmdFormat_Click();
  void cmdCancel_Click();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Show(SpellWalk::Stop stop);
  void SyncFromBox();
  void ClearAnswer();
  // Places the controls for the window's present size.
  void LayOut();

  std::unique_ptr<SpellEngine> engine_;
  SpellWalk walk_;
  bool loadFailed_ = false;
  bool unloaded_ = false;
  bool ended_ = false;
  QTextEdit* rtfSpell = nullptr;
  QLabel* lblNotInDict = nullptr;
  QLabel* lblFind = nullptr;
  QLabel* lblChgTo = nullptr;
  QLabel* lblSuggest = nullptr;
  QLineEdit* txtSpell = nullptr;
  QListWidget* lstCorrect = nullptr;
  BoxEventHandlers typing_;
  QPushButton *cmdFormat = nullptr, *cmdStart = nullptr, *cmdChange = nullptr, *cmdAdd = nullptr,
              *cmdIgnore = nullptr, *cmdCancel = nullptr;
};

// Typing in the text and the replacement box: blank, "-", ".", digits and
// capitals pass (small letters become capitals), Enter moves on, any other
// key beeps.
int SpellItKey(int code);

// Engine factory used by the editor's Spelling button (tests install a fake).
std::function<std::unique_ptr<SpellEngine>(std::string& errorText)>& SpellEngineFactory();

// Installs the spell checker as the text editor's Spelling command.
void InstallSpellChecker();
