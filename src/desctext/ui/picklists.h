#pragma once
// The four pick-list dialogs other commands fill, show modally and read:
//
//   frmOptions       one choice, sorted combo cboChoices      Tag "Okay"
//   frmOptions2      one choice, combo in the order given     Tag "Okay"
//   frmSelectPoints  several, sorted list lstPoints           "Okay", "Insert", "Delete" or ""
//                    (Lumbrate: list in the order filled,     "Edit" or "")
//   frmListings      several, list lstChoices in given order  "Okay" or ""
//
// Calling protocol: fill the list (after Clear where the old content must
// go), set the caption (and, where needed, the size and buttons), exec(),
// then read Tag: empty means the user backed out; the choice is Choice() of
// the one-choice windows or the selected entries of the list windows.
//
// Each is one instance for the whole program (OptionsForm() ...), created on
// first use and hidden between uses, so its list and Tag survive until a
// caller clears them. Unloading one (Esc of frmOptions/frmOptions2, Cancel
// or Esc of frmSelectPoints, closing any of them) is what the old program's
// unload was: placement saved, then list, text and Tag emptied, so the next
// use finds a fresh window.
//
// frmListings also shows the project's mark list: every rebuild of the mark
// lists (LoadSSNBox) refills it, until a command fills it with lines of its
// own (HoldsMarkList() tells which).
#include <QDialog>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

// frmOptions and frmOptions2.
class OptionsDialogBase : public QDialog {
  Q_OBJECT
 public:
  QComboBox* cboChoices;
  QPushButton* cmdOkay;
  std::string Tag;

  // An entry (in sorted place for frmOptions).
  void AddItem(const std::string& text);
  void Clear();
  // The combo box's text (record bytes).
  std::string Choice() const;
  // Placement saved; list, text and Tag emptied; hidden.
  void Unload();

 protected:
  OptionsDialogBase(const char* name, bool sorted, QWidget* parent);
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void cmdOkay_Click();
  const char* name_;
  bool sorted_;
};

class frmOptions : public OptionsDialogBase {
  Q_OBJECT
 public:
  explicit frmOptions(QWidget* parent = nullptr);
};

class frmOptions2 : public OptionsDialogBase {
  Q_OBJECT
 public:
  explicit frmOptions2(QWidget* parent = nullptr);
};

// frmSelectPoints and frmListings: a list of entries, several selectable.
class ListDialogBase : public QDialog {
  Q_OBJECT
 public:
  std::string Tag;

  // An entry (in sorted place for frmSelectPoints).
  void AddItem(const std::string& text);
  void Clear();
  // The selected entries, in list order (record bytes).
  std::vector<std::string> Selected() const;
  // Placement saved; list and Tag emptied; hidden.
  void Unload();
  // exec() over `owner`'s window: the window belongs to it while it shows
  // (one instance serves every window, so it has no parent), and a window
  // manager keeps it above that window.
  int ExecOver(QWidget* owner);

 protected:
  // True while the list holds the mark list as the last rebuild gave it:
  // filling or emptying the list by AddItem or Clear ends it.
  bool holdsMarkList_ = false;
  ListDialogBase(const char* name, bool sorted, bool keepsSize, QWidget* parent);
  QListWidget* MakeList(const char* name);
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  virtual void Form_Resize() = 0;

 private:
  const char* name_;
  bool sorted_;
  bool keepsSize_;
  QListWidget* list_ = nullptr;
};

// In Lumbrate (program title "Lumbrate") the window is the leveling
// variant: the list in the order filled, no label and no Insert / Delete,
// Okay gives Tag "Edit", Esc only hides (the list stays), its own size
// rules and a first size of 9600 x 7200 twips at the screen's top left.
class frmSelectPoints : public ListDialogBase {
  Q_OBJECT
 public:
  explicit frmSelectPoints(QWidget* parent = nullptr);
  QLabel* lblPoints;
  QListWidget* lstPoints = nullptr;
  QPushButton* cmdInsert;
  QPushButton* cmdDelete;
  QPushButton* cmdOkay;
  QPushButton* cmdCancel;

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;
  void Form_Resize() override;

 private:
  void Choose(const char* tag);
  bool lumbrate_;
};

// How a command lays frmListings out for one use (sizes in twips).
struct ListingsLayout {
  std::string caption;
  int widthTwips = 5280;
  // Height 480 screen pixels, or one that grows with the entries: (entries
  // + spareEntries) x 20 x the list font's points + 1000 twips, and never
  // less than shows every entry. Either way never more than the screen
  // height less 600 twips.
  bool growsWithEntries = false;
  int spareEntries = 0;
  bool centreAcross = false;  // centred horizontally on the screen
  bool centreDown = false;    // centred vertically on the screen
};

class frmListings : public ListDialogBase {
  Q_OBJECT
 public:
  explicit frmListings(QWidget* parent = nullptr);
  QListWidget* lstChoices = nullptr;
  QPushButton* cmdOkay;

  // One use: the window in the normal state laid out as `layout` says (Ok
  // 20 twips under the list), shown modally over `owner` (none: no owner),
  // then back in the normal state at its resting height of 1,230 twips.
  // True when left with Ok.
  bool ShowLaidOut(QWidget* owner, const ListingsLayout& layout);
  // True when the list holds the open project's marks from the last
  // rebuild of the mark lists, not lines another command added.
  bool HoldsMarkList() const { return holdsMarkList_; }

 protected:
  void reject() override;
  void Form_Resize() override;
};

// The program's one instance of each, created on first use.
frmOptions* OptionsForm();
frmOptions2* Options2Form();
frmSelectPoints* SelectPointsForm();
frmListings* ListingsForm();
// File New and File Open: the lists of frmOptions and frmSelectPoints
// emptied (when they exist).
void ClearPickLists();
