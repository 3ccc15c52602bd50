#pragma once
// The three windows through which one reset mark is collected
// (leveling/editors/resetleveling.h holds what is computed and written):
//  - frmRstGenInfo "Reset Leveling - General Information": agency, title,
//    location and the original and replacement marks; lists from Country.dat,
//    Contrib.dat, Vertical_Datum.dat and the project; one window for the run,
//    so a second mark starts with the first one's entries.
//  - frmRstObs: the field book of one running (a fresh window per running):
//    header boxes, ten rows of rod readings, heights of instrument,
//    elevations and distances, and the totals, filled as boxes are left.
//  - dlgThreeWire "Three Wire Data": three wire readings give the mean
//    reading and the distance (double click on a rod-reading box).
// Each hides on OK / Cancel and returns "Okay" or "" in Tag (the close box
// is Cancel; Esc is Cancel in dlgThreeWire only, a refused key in the two
// others, which keep what was typed); frmRstGenInfo
// keeps its place on OK and when it unloads (the close box, or the
// program's way out closing it hidden). Typed keys pass the box's filter
// (refused ones beep); Enter moves to the next box.
#include <QDialog>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "leveling/common/marksource.h"
#include "leveling/editors/resetleveling.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The typing rules of a reset window's boxes.
class ResetWindowBase : public QDialog {
  Q_OBJECT
 public:
  explicit ResetWindowBase(QWidget* parent);
  std::string Tag;
  std::string ShowModal();
  // The system beep (tests count it).
  std::function<void()> beep;

 protected:
  // Box takes `chars` (small letters listed become capitals), blank when
  // `blank`; with `length` > 0 a key is dropped silently while the box holds
  // exactly that many characters besides a selection the key would replace.
  void Rule(QWidget* box, std::string chars, bool blank, int length = 0);
  // A box whose keys a function decides (returns the code, or kKeyDrop /
  // kKeyRefuse / kKeyNext of store/ui/fieldbinding.h).
  void CustomRule(QWidget* box, std::function<int(int)> rule);
  // Called each time a box lost the focus to another control, whether or
  // not its text changed (its rule derives from the window as it stands).
  virtual void BoxLeft(QWidget* /*box*/) {}
  // Where Enter in a ruled box goes: the next control in the tab order,
  // unless a window sends it elsewhere.
  virtual void EnterFrom(QWidget* /*box*/) { focusNextChild(); }
  // While BoxLeft runs: whether the box's text changed since it was
  // entered (true when a rule is run by a call of its own).
  bool leftChanged_ = true;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  std::map<QWidget*, std::function<int(int)>> rules_;
};

class dlgThreeWire : public ResetWindowBase {
  Q_OBJECT
 public:
  explicit dlgThreeWire(QWidget* parent = nullptr);
  void ClearDlg();
  void txtBottom_LostFocus();
  // True when the mean and the distance shown are those the three readings
  // now give and check (the leave of txtBottom over them).
  bool ShowsResultOfReadings() const;
  void OKButton_Click();
  void CancelButton_Click();

  QLineEdit *txtTop, *txtMiddle, *txtBottom, *txtMean, *txtDist;
  QPushButton *OKButton, *CancelButton;

 protected:
  void BoxLeft(QWidget* box) override;

 private:
  bool AllWiresRead() const;
};

class frmRstObs : public ResetWindowBase {
  Q_OBJECT
 public:
  explicit frmRstObs(QWidget* parent = nullptr);
  ~frmRstObs() override;

  // The window's values as AddResetObs reads them.
  ResetRunning Values() const;

  // Row 1's elevation: `elev` given in `units` (the general form's units
  // box), shown in the running's own units (ResetElevationIn) and followed
  // when the running's units box changes, while row 1 still shows what was
  // put in; an elevation the user typed over it stays.
  void SetStartingElevation(const std::string& elev, const std::string& units);

  // A reading or a distance left (and the starting elevation, a
  // three-wire reading, OK, each showing): every height of instrument and
  // elevation of the table, and the totals, from the readings as they stand
  // (DeriveRunningTable), whatever the order they were typed in.
  void txtPlus_LostFocus(int i);    // rows 1-10
  void txtMinus_LostFocus(int i);
  void txtBSDist_LostFocus(int i);
  void txtFSDist_LostFocus(int i);
  void txtPlus_DblClick(int i);
  void txtMinus_DblClick(int i);
  // "" when the entries are complete, else the missing ones, each after a
  // line break.
  std::string CheckRunningEntries() const;
  void cmdOkay_Click();
  void cmdCancel_Click();

  QLineEdit *txtObs, *txtRod1Op, *txtRod2Op, *txtDate, *txtStartTime, *txtEndTime, *txtTemp;
  QComboBox *cboUnits, *cboSun, *cboWind, *cboTempUnits;
  std::array<QLineEdit*, 10> txtPlus{}, txtHI{}, txtMinus{}, txtElev{}, txtBSDist{},
      txtFSDist{}, txtRemarks{};
  QLineEdit *txtTotDist, *txtImbal, *txtElevDiff;
  QPushButton *cmdOkay, *cmdCancel;

  // The three-wire dialog of this window (tests answer it).
  std::function<void(dlgThreeWire&)> showThreeWire;

 protected:
  void BoxLeft(QWidget* box) override;
  void EnterFrom(QWidget* box) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // The HI and Elev boxes and the totals from the readings (only those
  // that change; DeriveRunningTable).
  void DeriveTable(RunningTotalsForm form = RunningTotalsForm::AsTheyStand);
  bool ThreeWireAccepted() const;
  dlgThreeWire* threeWire_ = nullptr;
  // The totals as last shown before a sight without its distance blanked
  // them: a step that keeps the totals' form shows them so again.
  std::string clearedTotDist_, clearedImbal_;
  // The starting elevation given (SetStartingElevation) and what row 1
  // showed of it.
  std::optional<std::string> givenElev_;
  std::string givenUnits_, shownElev_;
  void FollowStartingElevation();
};

class frmRstGenInfo : public ResetWindowBase {
  Q_OBJECT
 public:
  explicit frmRstGenInfo(QWidget* parent = nullptr);

  // The window's values as AddResetObs reads them.
  ResetGeneralInfo Values() const;

  void cboState_LostFocus();
  void cboAgency_LostFocus();
  void txtLongitude_LostFocus();
  void cboOrigDesig_Click(int index);  // from 0, in the list's order
  void cboDesig_Click(int index);
  void cmdOkay_Click();
  void cmdCancel_Click();
  // The designation lists (and what picking one fills in) read again from
  // the open project when it is another file, or changed on disk, since
  // they were read; the typed designations stay. Each showing runs it, and
  // each designation list as it drops down (or before a key or the wheel
  // picks in it): the list offers the project's marks as they stand then,
  // and a pick fills from that mark's record as it stands.
  void FollowProject();
  // The project whose marks the lists offer: the one chosen for the reset
  // mark ("" for none); while unset, the open job's (strDesFileName).
  std::optional<std::string> projectFile;

  QComboBox *cboAgency, *cboState, *cboCounty, *cboHemi1, *cboHemi2, *cboOrigDesig, *cboUnits,
      *cboVDatum, *cboDesig;
  QLineEdit *txtCOP, *txtAgcyName, *txtProjTitle, *txtLatitude, *txtLongitude, *txtStFipsCode,
      *txtAccession, *txtQuad, *txtYrSet, *txtPID, *txtOrigElev, *txtNewYrSet, *txtNewElev;
  QLabel* lblCounty = nullptr;
  QPushButton *cmdOkay, *cmdCancel;

 protected:
  void BoxLeft(QWidget* box) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Form_Load();
  // FollowProject when a designation is picked from `list` at `index`:
  // where the mark picked (its SSN and designation as the list showed it)
  // stands in the lists afterwards; -1 when it is no longer there as shown
  // (the user is told, and the designation box emptied).
  int FollowProjectAtPick(QComboBox* list, int index);
  // The SSN of the mark at `index` of the lists ("" for none).
  std::string SsnAt(int index) const;
  // The state's reset code and accession (StateResetCodes.dat), however
  // the state got into its box; a state without a line, or no table,
  // leaves both as they are. True when the table was there.
  bool DeriveStateCodes();
  // The county list and its boxes for the state as the box holds it: the
  // counties of that state, the county text kept when the list has any,
  // the county box and its label shown only then (with `onlyWhenListed`,
  // a state without counties changes nothing). False when Country.dat
  // cannot be read (`error` says why).
  bool FollowState(std::string& error, bool onlyWhenListed = false);
  // The agency name from Contrib.dat for the agency shown ("" when not
  // listed, or no table; `error` says why not read).
  std::string ContribNameOfAgency(std::string& error) const;
  // The 30-minute quadrangle of the position as its boxes hold it (empty
  // without a valid latitude and longitude): the leave of either box and
  // Okay.
  void DeriveQuad();
  // A designation picked from a list: the mark's SSN and designation.
  struct MarkPick {
    std::string ssn, designation;
  };
  MarkPick origPick_, newPick_;
  // A picked mark's height and the text it put in its elevation box, in
  // the units the units box said (cboUnits_Change).
  struct HeightShown {
    ResetProjectMark mark;
    std::string shown;
  };
  std::optional<HeightShown> origHeight_, newHeight_;
  void cboUnits_Change();
  // At Okay: true unless `list` still holds the designation `pick` put in
  // and the project no longer holds that mark (its SSN) under it; then the
  // user is told, the designation and `boxes` are emptied, and false.
  bool PickStands(QComboBox* list, MarkPick& pick, std::initializer_list<QLineEdit*> boxes);
  std::vector<ResetProjectMark> marks_;
  // The agency name as the agency look-up last put it, and a name put in
  // by the program (a stored one) with the agency it stood beside when a
  // leave first met it.
  std::optional<std::string> nameDerived_;
  std::string storedName_, storedAgency_;
  // The project the lists were read from, as it stood then.
  bool marksRead_ = false;
  bool marksUnread_ = false;  // the last reading failed (and said so)
  std::string marksFrom_;
  DiskState marksOnDisk_;
};

// The run's one general-information form, loaded on first use.
frmRstGenInfo* RstGenInfoForm(QWidget* owner = nullptr);
