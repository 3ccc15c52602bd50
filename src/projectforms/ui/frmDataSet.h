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
// projectforms/projectheader.h from ProjectDataBoxes / HorzDataBoxes; each
// window binds its boxes to those fields once, in a FormBindings table
// (store/ui/fieldbinding.h), and keeps its placement through
// store/ui/placement.h.
#include <QDialog>
#include <QFont>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "projectforms/projectheader.h"
#include "store/ui/fieldbinding.h"

class QColor;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;

// Pieces the project data windows share.
namespace projectdata {
// "Courier New" 9.75, the font of every box.
QFont BoxFont();
// The look of a form: the form font "MS Sans Serif" 9.75 and its own
// background colour.
void SetFormLook(QWidget* form, const QColor& background);
// A box `chars` characters of the box font wide, with its name and tooltip
// (none when tip is null); the combo box is editable and adds nothing to its
// list.
QLineEdit* MakeSizedEdit(QWidget* parent, const QString& name, int chars, const char* tip = nullptr);
QComboBox* MakeSizedCombo(QWidget* parent, const QString& name, int chars, const char* tip = nullptr);
// A fixed-border modal dialog with the form font "MS Sans Serif" 9.75, the
// owner's icon and the given name and caption.
void SetUpDialog(QDialog* dialog, const char* name, const QString& caption);
// The window kit's focus helpers (store/ui/fieldbinding.h), by their old
// names here.
using ::LeftForAnotherControl;
using ::SelectAllLater;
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
  // Shows every control and empties every text box and combo box text (the
  // comment stays).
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
  // The boxes as SetUpForm("des") filled them from the header of the open
  // project (strDesFileName); null when they were filled otherwise since,
  // or from another project. A box still holding that text was not changed
  // by the user, and the header writer keeps its stored field.
  const ProjectDataBoxes* BoxesAsRead() const;
  // Shows `value` in the box of `field` as a value the program fills in
  // beside the project (not read from its header, not typed): while the
  // box still shows it, the box counts as left as filled, so the header
  // writer keeps the stored field; a value typed over it is stored. A box
  // not as SetUpForm("des") filled it (typed in since) is left as it is.
  void ShowFilledValue(std::string ProjectDataBoxes::*field, const std::string& value);
  // Why the last SetUpForm("des") could not read the header of the open
  // project (its boxes then came up empty); "" when it could, or when the
  // boxes were filled otherwise since.
  std::string HeaderUnread() const;

  // Unloads the window (Esc, and the program's way out once it has shown):
  // saves its placement and ends the instance.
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
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void Form_Load();
  void BindBoxes();
  void FocusNext();
  void GotFocus(QWidget* box);
  void LostFocus(QWidget* box);
  // The agency list rebuilt for the group box's letter (its agency text
  // kept).
  void FillAgencyList();
  FormBindings<ProjectDataBoxes> bindings_;
  // The group the agency list was last built for; none while it never was.
  std::optional<QString> agencyListGroup_;
  // The agency box's text when it was last entered; none once left.
  std::optional<QString> agencyAtEntry_;
  // The accession and agency boxes' guards (back to the kind, the group).
  FocusGuard accessionGuard_, agencyGuard_;
  // The limit boxes whose text, as the form was set up, the leave check
  // has named: a stored limit it refuses is named once, not at every pass.
  QList<const QLineEdit*> limitsNamed_;
  BoxEventHandlers boxEvents_;
  bool unloaded_ = false;
  bool shown_ = false;  // shown since it was loaded
  std::optional<ProjectDataBoxes> asRead_;
  std::string readFrom_;  // the project asRead_ was read from
  std::string headerUnread_, headerUnreadFrom_;
};

// The program's one instance, loaded on first use.
frmDataSet* DataSetForm(QWidget* owner = nullptr);
bool IsDataSetFormLoaded();

// The project-data command: refills the project data form from the open
// project's header, shows it, then the additional project data form, both
// modal over `parent`.
void ShowProjectDataWindows(QWidget* parent);

// True when the project data windows were last filled from the header of
// the open project (strDesFileName), even if they were unloaded since.
bool ProjectDataShowsOpenProject();
// Before a command shows the project data windows again: when they show the
// open project's header, they are filled afresh from the header as stored
// now, so that nothing written since (by another window or the other
// program) is shown, or written back, stale. The same when the last filling
// from the open project's header failed.
void RefillProjectDataFromHeader(QWidget* owner);
// The header was written from the windows' boxes (a title typed is stored).
void ProjectHeaderWritten();
// "File <path> not found." when the open project was on disk (its header
// read into the windows or written from them) and its file is gone since
// (deleted or renamed); "" otherwise, a project never stored included.
std::string OpenProjectGone();
