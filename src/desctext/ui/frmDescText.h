#pragma once
// frmDescText: the editor of the loaded mark's two descriptive texts, the new
// text (txtViewFile, tab 1) and the historical text (txtViewHist, tab 0).
//
// How callers use it:
//  - One window for the whole program: DescTextWindow() loads it on first
//    use. The description window fills and reads the two boxes directly and
//    shows it with ShowModal(owner) from its Text button. Close only hides it;
//    the texts stay in the boxes. The close box, after Yes, unloads it: the
//    placement is saved and the window comes back as freshly loaded (empty
//    texts, options from the settings) on its next use.
//  - What it needs of the description window goes through DescFormLink: the
//    PID and designation boxes (F7) and the spelling indicator. Until a link
//    is installed the PID and designation come from CurDesc and the indicator
//    is kept here (SpellingIndicator()).
//  - Commands of neighbouring tools (approximate location, to-reach composer,
//    reference objects, spelling, search and replace, number of towns) run
//    through DescTextTools. The program installs every one at start-up
//    (Parvane's main()), before any window opens; a command whose tool is not
//    installed (a test without it) does nothing.
//
// The rules live in desctext/desceditor.h and desctext/phrases.h; handlers
// gather the boxes, call them and show the result. Texts cross to the boxes
// as record bytes (CR LF, Windows-1252) through store/ui/fieldbinding.h, and
// the caret through platform/ui/crlfoffsets.h, so every count and position
// here counts a line break as two characters.
#include <QDialog>
#include <QPlainTextEdit>
#include <functional>
#include <optional>
#include <string>

#include "desctext/approxlocation.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QTabWidget;

// The two text boxes: what is pasted obeys the typing rules, except that a
// text holding "@" (it ends a record) is refused whole with the message the
// record forms' boxes give (store/ui/fieldbinding.h), as "@" typed is.
class DescTextBox : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit DescTextBox(QWidget* parent = nullptr);
  // Called with the number of characters a paste dropped (beep).
  std::function<void(std::size_t)> pasteDropped;

 protected:
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
};

// What the window uses of the description window.
struct DescFormLink {
  std::function<std::string()> pid;          // txtPid's text
  std::function<std::string()> designation;  // txtDesignation's text
  // Sets the spelling indicator (panel 1 of the description window).
  std::function<void(const std::string&)> setSpellingIndicator;
  // The indicator's rule, kept with the description window's boxes: each
  // gives the indicator's text after the event. Without them a check run
  // to its end reads YES and any change of the new text NO.
  std::function<std::string()> spellingChecked;  // a check ran to its end over the new text
  std::function<std::string()> newTextChanged;   // the new text changed
  // The window emptied both boxes itself (it unloaded), not on the user's
  // command.
  std::function<void()> textsDropped;
};

// Tools of other parts of the description editor, installed by the program at
// start-up. Each is called with the window; an empty one does nothing.
class frmDescText;
struct DescTextTools {
  // ApproxLocation(Lat, Lon, Phrase, NumTowns, strCounty, strState), the
  // position with its hemisphere letters.
  std::function<void(const MarkPlace& mark, std::string& phrase, int numTowns, const std::string& county,
                     const std::string& state)>
      approxLocation;
  std::function<void(frmDescText&)> located;       // Insert > The mark is located
  std::function<void(frmDescText&)> numberOfTowns; // Options > Number of Towns
  std::function<void(frmDescText&)> toReach;       // Insert > Turn by turn
  // Reference-object composer: the composed sentence, "" when cancelled.
  std::function<std::string(frmDescText&)> referenceObjects;
  // Spell checker for the new text (writes its result into the box); true
  // when the check ran to its end over the text.
  std::function<bool(frmDescText&)> spelling;
  // Search and replace in the new text (writes its result into the box).
  std::function<void(frmDescText&)> searchAndReplace;
};
DescTextTools& CurrentDescTextTools();

class frmDescText : public QDialog {
  Q_OBJECT
 public:
  explicit frmDescText(QWidget* parent = nullptr);
  ~frmDescText() override;

  // --- Public members -----------------------------------------------------------
  bool blnUseMark = false;
  std::string Tag;  // "Carry" while a carried text is unchanged, else ""
  DescFormLink link;
  // The system beep (tests count it).
  std::function<void()> beep;

  // The Close command.
  void cmdclose_Click();
  // Inserts `Phrase` at the caret (MARK made STATION unless blnUseMark); on
  // return Phrase holds the text as inserted.
  void InsertTextString(std::string& Phrase);
  void ShowModal(QWidget* owner);

  // The new and the historical text as record bytes, and the caret of the
  // new text counted the same way.
  std::string NewText() const;
  // The one way a tool's text reaches the new-text box (a phrase, a
  // template, the approximate location, the reference objects, a format,
  // a search and replace, a spelling): a text that would bring "@" into it
  // (more than the box holds now) is refused where it enters, the user told
  // (kMsgRecordEndRefused) and the box left as it was. False when refused.
  bool SetNewText(const std::string& text);
  std::string HistText() const;
  void SetHistText(const std::string& text);
  long long SelStart() const;
  void SetSelStart(long long offset);
  std::string SelText() const;

  std::string PanelText(int panel) const;  // status panels 1..4
  std::string SpellingIndicator() const { return spellingIndicator_; }
  void SetSpellingIndicator(const std::string& text);
  std::string UndoText() const { return strUndoText; }
  // Another mark's text takes the box's place: Undo has nothing to go back to.
  void ForgetUndo();
  bool AutoFormat() const { return autoFormat_; }
  bool Learn() const { return learn_; }
  bool IncludeCountySeat() const { return coSeat_; }
  QAction* action(const QString& name) const;
  QMenu* menu(const QString& name) const;

  // --- Handlers (public for the menus, callers and tests) ---------------------------
  void Form_Activate();
  void cmdClear_Click();
  void cmdFormat_Click();
  void cmdChkSpell_Click();
  // A spelling check ran to its end over the new text, or the text needs
  // none (a standard text at Close): the indicator reads YES.
  void SpellingSettled();
  void mnuCut_Click();
  void mnuCopy_Click();
  void mnuPaste_Click();
  void mnuSearchNReplace_Click();
  void mnuTurnByTurn_Click();
  void mnuUndo_Click();
  void mnuSelectAll_Click();
  void mnuEditDelete_Click();
  void mnuDelHistTxt_Click();
  void mnuAutoFormat_Click();
  void mnuLearn_Click();
  void mnuIncCoSeat_Click();
  void mnuUseMark_Click();
  void mnuHelp_Click();
  void mnuStandard_Click();
  void mnuCustom_Click();
  void mnuMakeCustom_Click();
  void mnuMkOwnTemp_Click();
  void mnuInsOwnerTemplate_Click();
  void mnuInsRefObj_Click();
  void StationToMark_Key();    // Ctrl+M
  void HistoricalLookup();     // F7
  // Unload as the close box does after its question was answered Yes:
  // placement saved, both texts and the undo copy dropped, options reread.
  void Unload();

  // Controls, by their names.
  QTabWidget* SSTab1 = nullptr;
  QPushButton* cmdChkSpell = nullptr;
  QPushButton* cmdClose = nullptr;
  QPushButton* cmdFormat = nullptr;
  QPushButton* cmdClear = nullptr;
  DescTextBox* txtViewHist = nullptr;
  DescTextBox* txtViewFile = nullptr;
  QStatusBar* StatusBar1 = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void reject() override;

 private:
  void BuildWindow();
  void BuildMenus(QMenuBar* bar);
  void Form_Load();
  void txtViewFile_Change();
  void SSTab1_Click(int previousTab);
  bool WindowKey(QObject* watched, QKeyEvent* key);
  void TypedKey(QObject* watched, QKeyEvent* key, bool& consumed);
  void SetPanel(int panel, const std::string& text);
  void UpdateNumLock();
  void SetUseMark(bool useMark);
  void InsertPhraseItem(const char* name);
  void HideWindow();
  void SaveWindowPlacement();
  void SetChecked(const char* name, bool on);

  std::string strUndoText;
  bool undoHeld_ = false;  // strUndoText holds this mark's text before a command
  int intLastKey = 0;
  bool autoFormat_ = true;
  bool learn_ = false;
  bool coSeat_ = false;
  // A missing abbreviation table is reported once by AutoFormat.
  bool abbreviationsFailureShown_ = false;
  int previousTab_ = 1;
  // The window was last left for another window of the program (changeEvent).
  bool leftForOwnWindow_ = true;
  std::string spellingIndicator_;
  QLabel* panels_[4] = {};
};

// The one window, loaded on first use.
frmDescText* DescTextWindow();
bool IsDescTextWindowLoaded();

// Whether num lock is on, where the platform can tell (LockKeyState of
// platform/ui/lockkeys.h by default); empty: unknown, and the panel stays empty. Tests set it.
std::function<std::optional<bool>()>& NumLockState();
