#pragma once
// The window "GP-PC  PC-GP Computations" (frmGPPC): one position at a time
// from geographic coordinates to a state plane zone or UTM (as the longitude
// box is left, or the zone or units change) and back (F3), with convergence,
// scale and combined factor; a mark of the open project as the source and a
// mark to store the position in. One instance (GPPCForm) whose point lists
// are refilled with every other mark list; Exit hides it with its boxes
// emptied, Esc unloads it. The zone box's text is kept in the settings
// ("Settings"/"Zone") when the window unloads, when it is empty or an entry
// of the zone list. The computations live in
// geodesy/gppcform.h.
//
// The source mark follows the open project (ProjectChanged notice): it is
// read again from the project open then and the position computed anew, or
// the boxes are emptied where its SSN holds no mark; with no project open
// the window closes.
#include <QDialog>
#include <functional>
#include <string>

#include "geodesy/gppcform.h"
#include "store/projectfile.h"
#include "store/ui/fieldbinding.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmGPPC : public QDialog {
  Q_OBJECT
 public:
  explicit frmGPPC(QWidget* parent = nullptr);
  ~frmGPPC() override;

  // Refills every mark list of the program (the main window's LoadSSNBox);
  // Save calls it after a save.
  std::function<void()> loadSSNBox;
  // Empty after Exit.
  std::string Tag;

  GPPCMode Mode() const;
  void ComputeGPtoPC();
  // F3: plane to geographic (asks for the UTM zone in UTM mode).
  void KeyF3();
  void cboSource_LostFocus();
  void cboDestination_LostFocus();
  void txtLongitude_LostFocus();
  void cmdSave_Click();
  void ClearBoxes();
  void cmdExit_Click();

  QPushButton* cmdSave;
  QComboBox* cboDestination;
  QComboBox* cboSource;
  QLineEdit* txtStaName;
  QPushButton* cmdClear;
  QPushButton* cmdPrint;
  QPushButton* cmdExit;
  QLineEdit* txtGrid;
  QLineEdit* txtUnits;
  QLineEdit* txtTheta;
  QLineEdit* txtScale;
  QLineEdit* txtEast;
  QLineEdit* txtNorth;
  QComboBox* cboSPCZone;
  QRadioButton* optSPCFt;
  QRadioButton* OptSPCMt;
  QRadioButton* OptUTM;
  QLabel* lblUTMZone;
  QLineEdit* txtGeoid;
  QLineEdit* txtElM;
  QLineEdit* txtLongitude;
  QLineEdit* txtLatitude;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  bool FormKey(QKeyEvent* event);
  void FollowProject();
  void ShowModeControls();
  void OptionClicked();
  void ShowMarkLines(const std::vector<std::string>& lines);
  GPPCBoxes Boxes() const;
  // The boxes back from `b`; a message is shown titled with the caption.
  void Show(const GPPCBoxes& b, const std::string& message);
  void SetPlaneLocked(bool locked);

  FormBindings<GPPCBoxes> boxes_;
  struct PointTexts {
    std::string source, destination;
  };
  FormBindings<PointTexts> points_;  // the two point boxes' typing and focus
  // What the window last read of the source mark and of the destination's:
  // what Save may write over.
  MarkReadAt sourceRead_, destinationRead_;
  // The source mark as its boxes were last filled from it (none: not
  // filled from a mark): a project change that leaves it as it was keeps
  // what the user typed over it.
  std::optional<DescRecord> sourceShown_;
  // The orthometric height the look-up worked out from the ellipsoid and
  // geoid heights of a source mark that has none ("" when the mark's own
  // height, or none, was shown). It serves the combined factor: Save does
  // not store it back into that mark unless the user typed another.
  std::string derivedElM_;
  std::string southNorth_;  // GPPCBoxes::southNorth of the boxes shown
  void NoteDerivedHeight(const DescRecord& source, const GPPCBoxes& shown);
  // The source look-up: at a pick always, at a leave only when the boxes do
  // not show the mark at the box's SSN as stored now.
  void SourceLookUp(bool picked);
  bool SourceShownAsStored(long ssn) const;
  BoxEventHandlers boxEvents_;
  bool placed_ = false;
};

// The one window (made on first use, parented to `owner`).
frmGPPC* GPPCForm(QWidget* owner = nullptr);
frmGPPC* ExistingGPPCForm();
