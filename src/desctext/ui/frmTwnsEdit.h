#pragma once
// frmTwnsEdit ("Towns.txt File Editor"): one line of Towns.txt in boxes.
//
// Calling protocol (Edit > Towns.txt File): TownsEditForm(owner) gives the
// one window, made on first use; LoadStates(country) fills the state list,
// SetFields() the boxes (and the county list for the state); exec(); then Tag: "Save" after Save, "" after Exit
// (both only hide the window and keep its boxes), and Fields() gives the
// boxes back. Esc and the close box unload it: Tag is "" and
// UnloadRequested() is true; the caller deletes it, so the next use finds a
// freshly loaded window.
//
// Typing (every box): small letters become capitals; digits, letters, blank
// and backspace pass; Enter moves to the next control; anything else beeps
// and is dropped. Leaving the state box keeps its first two characters and
// lists that state's counties from Country.dat. Save refuses a state off the
// list or a county that is not the state's (the line's own pair is kept as
// it stands); nothing checks the position.
//
// Top and Left are kept in the settings (section frmTwnsEdit) when the window
// unloads (Esc, the close box, or the program's way out closing it hidden
// after Save or Exit); the first use centres it on the screen.
#include <QDialog>
#include <string>

#include "desctext/townsfile.h"
#include "store/ui/fieldbinding.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class frmTwnsEdit : public QDialog {
  Q_OBJECT
 public:
  explicit frmTwnsEdit(QWidget* parent = nullptr);
  std::string Tag;

  QLineEdit* txtItem[3] = {};
  QComboBox* cboState = nullptr;
  QComboBox* cboCounty = nullptr;
  QCheckBox* chkCountySeat = nullptr;
  QPushButton* cmdSave = nullptr;
  QPushButton* cmdExit = nullptr;

  // The states of `country` (its first two characters) from Country.dat;
  // a table that cannot be read is reported and leaves the list empty.
  void LoadStates(const std::string& country);
  void SetFields(const TownFields& fields);
  TownFields Fields() const;
  // Leaving the state box: the county list follows the state; a state
  // without counties empties the county only when the user changed the
  // state (a stored county passed through stays).
  void cboState_LostFocus();
  // Save: a state or county off its list (the county list being the
  // state's) is named and the window stays; the line's own state and county
  // are kept as they stand.
  void cmdSave_Click();

  bool UnloadRequested() const { return unloadRequested_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void Unload();
  // The county list emptied, then filled with the counties of the state
  // box's code (its first two characters) from Country.dat; the failure's
  // description and number when the table could not be read.
  std::string ListCounties(int& number);
  FormBindings<TownFields> bindings_;
  BoxEventHandlers keys_;
  bool unloadRequested_ = false;
  bool placed_ = false;
  // The county-seat column of the line the boxes were filled from.
  char seatAsStored_ = ' ';
  // The boxes as the calling command filled them.
  TownFields loaded_;
};

// The typing rule every box of the window applies first.
int TownsEditFormKey(int code);

// The program's one window (owned by `owner` when made), and whether it is
// loaded.
frmTwnsEdit* TownsEditForm(QWidget* owner = nullptr);
frmTwnsEdit* ExistingTownsEditForm();
