#pragma once
// The project data form "Data Set Information" (frmDataSet) and the shared
// pieces of the two project data windows.
//
// One instance of each project data window exists while it is loaded:
// DataSetForm() / HorzDataSetForm() load it on first use (lists filled,
// defaults set); OK hides it and it keeps its values; Esc unloads it (its
// values are gone, the next use loads it afresh). IsDataSetFormLoaded() tells
// whether the values typed since the last load are still there.
//
// The windows hold texts only: the header is built and read by
// projectforms/projectheader.h from ProjectDataBoxes / HorzDataBoxes.
#include <QDialog>
#include <QFont>
#include <QString>
#include <functional>
#include <string>

#include "projectforms/projectheader.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;

// --- Typing filters shared by the project data windows ---------------------

// What a typing filter does with one character code (VB-style KeyAscii):
// the code to let through (possibly changed), kKeyDrop to drop it silently,
// kKeyRefuse to beep and drop it, kKeyNext to move to the next control.
inline constexpr int kKeyDrop = -1, kKeyRefuse = -2, kKeyNext = -3;
using KeyRule = std::function<int(int code)>;

namespace keyrules {
int UpperLetter(int code);  // a-z to A-Z, anything else unchanged
bool IsDigit(int code);
bool IsLetter(int code);    // A-Z (after upper-casing)
// A rule that accepts NUL, backspace and whatever `accept` allows (after
// upper-casing), turns Enter into kKeyNext and refuses every other key.
KeyRule Only(std::function<bool(int)> accept);
}  // namespace keyrules

// Runs the form-level stage and then a box's rule on a key press of `target`
// (a QLineEdit, an editable QComboBox or a text edit). Returns true when the
// event was consumed. `next` moves the focus on (the form's own function).
bool FilterKeyPress(QWidget* target, QEvent* event, const KeyRule& formStage,
                    const KeyRule& boxRule, const std::function<void()>& next);

// Text of a window box as record bytes (Windows-1252, line breaks as CR LF)
// and back.
std::string BoxText(const QString& text);
QString ShownText(const std::string& text);

// Pieces the project data windows share.
namespace projectdata {
// "Courier New" 9.75, the font of every box.
QFont BoxFont();
// A fixed-border modal dialog with the form font "MS Sans Serif" 9.75, the
// owner's icon and the given name and caption.
void SetUpDialog(QDialog* dialog, const char* name, const QString& caption);
// The box a watched widget belongs to: an editable combo for its line edit.
QWidget* BoxOf(QObject* watched);
// Clearform: every line edit, combo text and plain-text edit among the
// form's own controls emptied with the normal colours; all of them visible.
void ClearBoxes(QWidget* form);
// True for a focus-out that moves the focus to another control of the
// program: not a list popping up, and not another window (a message box,
// another program) being activated while the box keeps the focus.
bool LeftForAnotherControl(QEvent* focusOut);
// Selects the whole text of a box once the focus has settled in it.
void SelectAllLater(QWidget* box);
}  // namespace projectdata

// A project data window: Esc (and closing it) unloads it.
class ProjectDataDialog : public QDialog {
  Q_OBJECT
 public:
  using QDialog::QDialog;
  // Ends the instance: its values are gone; the next use loads it afresh.
  virtual void Unload() = 0;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override { Unload(); }
};

class frmDataSet : public ProjectDataDialog {
  Q_OBJECT
 public:
  explicit frmDataSet(QWidget* parent = nullptr);
  ~frmDataSet() override;

  // Fills the boxes (and the datum, ellipsoid and date boxes of
  // frmHorzDataSet) from a source: "des" the open project's header; "tvl",
  // "lst" or "ha" the header lines of the unified description file
  // strHaFileName; "Registry" or "dsc" the settings store. Any other value
  // does nothing. A failure is shown titled "Set Up DataSet Form".
  void SetUpForm(const QString& Ext);
  // Empties every text box and combo box text (the comment stays).
  void Clearform();
  // OK: Tag "Okay", hide, and set strProjVOrder, strProjVClass,
  // strProjTitle and strDefVDatum from the boxes.
  void cmdOkay_Click();
  // The two Compute buttons and the photo folder button.
  void cmdCompute_Click();
  void cmdCompShift_Click();
  void cmdPhotoDir_Click();

  // Handlers run when a box is left or a list item is picked.
  void cboAgcyGrp_Click();
  void cboAgcyGrp_LostFocus();
  void cboAgency_LostFocus();
  void txtLine_LostFocus();
  void LimitLostFocus(QLineEdit* box);

  // The boxes as texts, and back.
  ProjectDataBoxes Boxes() const;
  void SetBoxes(const ProjectDataBoxes& b);

  // Unloads the window (Esc): saves its placement and ends the instance.
  void Unload() override;

  QString Tag;

  QLineEdit* txtJobCode;
  QComboBox* cboState;
  QComboBox* cboAgcyGrp;
  QComboBox* cboAgency;
  QLineEdit* txtAgcyName;
  QComboBox* cboAccType;
  QLineEdit* txtAccession;
  QLineEdit* txtLine;
  QComboBox* cboVDatum;
  QLineEdit* txtCOPName;
  QLineEdit* txtCOPInit;
  QPlainTextEdit* txtProjTitle;
  QTextEdit* txtComment;
  QLineEdit* txtPhotoDir;
  QPushButton* cmdPhotoDir;
  QComboBox* cboHOrder;
  QComboBox* cboHClass;
  QComboBox* cboVOrder;
  QComboBox* cboVClass;
  QComboBox* cboMinHemi1;
  QLineEdit* txtMinLat;
  QComboBox* cboMaxHemi1;
  QLineEdit* txtMaxLat;
  QComboBox* cboMinHemi2;
  QLineEdit* txtMinLon;
  QComboBox* cboMaxHemi2;
  QLineEdit* txtMaxLon;
  QLineEdit* txtMaxEl;
  QPushButton* cmdCompute;
  QLineEdit* txtShiftLat;
  QLineEdit* txtShiftLon;
  QPushButton* cmdCompShift;
  QPushButton* cmdOkay;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void BuildControls();
  void Form_Load();
  void SavePlacement();
  void FocusNext();
  KeyRule RuleFor(QObject* box) const;
  void GotFocus(QWidget* box);
  void LostFocus(QWidget* box);
  bool unloaded_ = false;
};

// The program's one instance, loaded on first use.
frmDataSet* DataSetForm(QWidget* owner = nullptr);
bool IsDataSetFormLoaded();

// The project-data command: refills the project data form from the open
// project's header, shows it, then the additional project data form, both
// modal over `parent`.
void ShowProjectDataWindows(QWidget* parent);
