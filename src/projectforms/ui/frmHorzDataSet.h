#pragma once
// The additional project data form "Additional Project Data"
// (frmHorzDataSet): horizontal datum, ellipsoid with its figures, start and
// completion dates. Its OK builds the project header from the boxes of both
// project data windows and writes it as record 1 of the open project.
#include <QDialog>
#include <QString>
#include <optional>
#include <string>

#include "projectforms/projectheader.h"
#include "projectforms/ui/frmDataSet.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmHorzDataSet : public ProjectDataDialog {
  Q_OBJECT
 public:
  explicit frmHorzDataSet(QWidget* parent = nullptr);
  ~frmHorzDataSet() override;

  // Checks the dates, builds the header from both windows, writes it as
  // record 1, rebuilds the SSN index, sets the project-wide values, stores
  // the defaults for later projects, sets Tag to "Okay" and hides. When the
  // project data form was unloaded (Esc) since it was filled, the header is
  // read back into it first, so its load-time defaults never overwrite the
  // project's values.
  void cmdOkay_Click();
  void cmdCancel_Click();
  // 0 when the dates are acceptable, 1 otherwise (the message has been shown
  // and the offending boxes coloured).
  void CheckHData(int& result);
  bool isValidDate(const QString& strDate) const;
  void Clearform();

  void cboHDatum_Click();
  void cboHDatum_LostFocus();
  void cboEllipsoid_Click();
  void cboEllipsoid_LostFocus();

  HorzDataBoxes Boxes() const;
  void SetBoxes(const HorzDataBoxes& b);
  // The boxes as frmDataSet.SetUpForm("des") filled them from the header of
  // the open project (see frmDataSet::BoxesAsRead), and the mark of that.
  const HorzDataBoxes* BoxesAsRead() const;
  void SetBoxesAsRead(const std::optional<HorzDataBoxes>& asRead, const std::string& path);

  void Unload() override;

  QString Tag;
  // Set by File > New while it shows the window: the Okay makes the project
  // anew in place of any file of its name (WriteProjectHeader's makeNew)
  // instead of writing record 1 into that file.
  bool makesNewProject = false;

  QComboBox* cboHDatum;
  QComboBox* cboEllipsoid;
  QLabel* lblSM;
  QLabel* lblFlat;
  QLabel* lblSMn;
  QLineEdit* txtDtStart;
  QLineEdit* txtDtComp;
  QPushButton* cmdOkay;
  QPushButton* cmdCancel;

  // The colour of a box whose date was refused (&H80FFFF: light yellow).
  static const QColor kBadDateColour;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Load();
  // The figures of the ellipsoid the box holds. A box filled by code (a
  // load, a header read back, Clearform) shows its ellipsoid's figures too;
  // only the user's Click and leave are told that Ellipsoid.dat cannot be
  // read.
  void ShowFigures(bool tellFailure);
  void ResetColours();
  FormBindings<HorzDataBoxes> bindings_;
  BoxEventHandlers boxEvents_;
  std::optional<HorzDataBoxes> asRead_;
  std::string readFrom_;
};

// The program's one instance, loaded on first use.
frmHorzDataSet* HorzDataSetForm(QWidget* owner = nullptr);
bool IsHorzDataSetFormLoaded();
