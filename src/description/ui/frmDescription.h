#pragma once
// The description window "Mark Description" (frmDescription): one mark of
// the open project, box by box, with the position window and the
// descriptive-text window showing the same mark.
//
// One instance lives for the whole program: DescriptionForm() creates it on
// first use (code tables loaded, placement restored) and it is then hidden
// and shown. It is modeless; the main window's Edit > Descriptive Data opens
// it (OpenFromMainWindow) and hides itself, and closing or leaving it shows
// the main window again.
//
// How it is built, for whoever extends it:
//  - The rules live in the model (description/descform.h): every box of the
//    description and text windows with its text, visibility, colours and
//    list; the position window binds its own boxes to CurDesc. The widgets
//    are bound to the model's boxes by control name through the form's
//    field-binding table; what the user types reaches the model at once, and
//    ShowModel() shows the model after a handler has changed it.
//  - A box's own typing filter goes into its binding (BoxOptions.keys); the
//    window-wide filter (DescFormKey) runs first for every box.
//  - Handlers are named after the controls (cmdPos_Click); a handler
//    changes the model, then calls ShowModel().
#include <QDialog>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "description/descform.h"
#include "desctext/ui/frmDescText.h"
#include "projectforms/positionform.h"
#include "store/descrecord.h"
#include "store/ui/fieldbinding.h"
#include "store/ui/programwindows.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class frmPosition;

class frmDescription : public QDialog, public QuadNameBox, public UnsavedWorkWindow {
  Q_OBJECT
 public:
  explicit frmDescription(QWidget* parent = nullptr);
  ~frmDescription() override;

  DescFormModel& Model() { return model_; }
  const DescFormModel& Model() const { return model_; }
  // Shows the model in the widgets of the description and text windows.
  void ShowModel();

  // CurDesc into the three windows (the condition of a mark that is not a
  // recovery becomes "S" in CurDesc too).
  void LoadForm();
  // Empties the description window.
  void Clearform();
  // File New: the SSN list emptied.
  void ClearSSNBox();
  // Rebuilds the SSN index and every mark list of the program from the open
  // project (sorted as the main window's List by Designation option says);
  // CurDesc keeps the file's last record. A failure is shown ("Error 9").
  void LoadSSNBox();
  // The mode of the D/R and recovery code boxes applied to the window.
  void SetDescMode();

  // The SSN box: an entry picked (Click), and leaving it (LostFocus): a
  // stored mark loaded, a new one started, or the Carry check.
  void cboSSN_Click(int index);
  void cboSSN_LostFocus();
  // Next (">") and Previous ("<"): save (forced with Shift, Ctrl or Alt)
  // and load the neighbouring entry of the list.
  void cmdNextSSN_MouseDown();
  void cmdNextSSN_MouseUp(int Shift);
  void cmdPrevSSN_MouseUp(int Shift);

  // Saving and change detection.
  // SaveData: the window's mark with the three windows' boxes (the heading
  // check is not run) into CurDesc and the project file at the SSN box's
  // number; a new SSN rebuilds the lists. Refused (said) for a mark of a
  // project that is no longer open; a mark changed or deleted in the file
  // since the window loaded it is asked about first (Yes writes over it, No
  // loads it as stored). False (said, the boxes kept) when nothing was
  // written.
  bool SaveData();
  // blnSaved: the boxes of the three windows against the window's mark.
  void CheckForChanges();
  // The program's way out while the window holds a mark with unsaved
  // changes asks as Exit asks: Yes saves (a refused save keeps the
  // program), No lets the changes go, Cancel keeps the program.
  bool LetUnsavedWorkGo() override;
  // Save: the carried-text refusal, CheckHeading, the blank-text question,
  // SaveData, then the windows cleared. blnSaveCancelled says whether it
  // stopped short (a failed write too: the entries stay).
  void cmdSave_Click();
  // Carry: a new point started from the mark shown.
  void cmdCarry_Click();
  // Delete: the mark removed from the project after a confirmation.
  void cmdDelete_Click();
  // Where the window leaves a mark it runs these; they are the functions
  // above (tests may stand in for them).
  struct SaveCommands {
    std::function<void()> CheckForChanges;  // sets blnSaved
    std::function<void()> cmdSave_Click;    // the Save command; blnSaveCancelled
    std::function<bool()> SaveData;         // boxes to the project, no checks
  };
  SaveCommands saving;
  // Told when Exit finds unsaved changes, before it asks what to do with them
  // (the main window's blnChangesMadeToFile).
  std::function<void()> changesMadeToFile;
  // The heading check before a save: E 0 lets the save go on, 1 stops it
  // (DescFormModel::CheckHeading; a Yes to the set-date question shows the
  // project data windows, and CurDesc still holds the mark afterwards).
  void CheckHeading(std::int16_t& E);
  // The agency group of an agency code (Contrib.dat).
  void GetAgcyGrp(std::string& Agency, std::string& strGroup);
  // The quadrangle of a position in a state (Usgs_maps.txt); radians,
  // longitude positive west.
  void GetQuad(const std::string& State, double PhiRad, double LamRad, std::string& QuadName);
  // The neighbour look-up of F5 (and of a double-click on an empty PID box
  // when the position is known). The program sets it before it shows the
  // window (webtools_ui: InstallNeighborLookUp).
  std::function<void()> GetNeighbors;
  // The Aerial button (cmdGoogleView): the mark on the window in the Earth
  // viewer; until it is set the button does nothing.
  std::function<void()> AerialView;
  // The "web" button: the mark's photos in the agency's database; until it
  // is set the button does nothing.
  std::function<void()> GetPhotoList;
  // The system beep: a paste whose refused characters were dropped (tests
  // count it).
  std::function<void()> beep;

  // Edit > Descriptive Data of the main window: cleared, the first mark's
  // SSN when openToFirstMark, Tag "Tab", shown; `mainWindow` is hidden and
  // shown again when this window is left.
  void OpenFromMainWindow(QWidget* mainWindow, bool openToFirstMark);
  // The plot window's Edit: the SSN (as "0000") in the SSN box, the window
  // shown and the SSN box left with one Tab, which loads the mark.
  void OpenAtMark(int SSN);

  // The mark the window holds. CurDesc is the program's one working record,
  // into which every other window and command reads the marks it works on;
  // the window keeps its own copy of its mark (the record it loaded, with
  // what this window and the windows it opened for the mark changed) and
  // puts it back into CurDesc before its own code reads CurDesc. Code that
  // acts on the window's mark from outside (the look-up buttons) calls
  // HoldMark first.
  void HoldMark();
  const DescRecord& HeldMark() const { return mark_; }
  // What the user gave the description window's boxes since its record was
  // loaded (DescFormModel::CopyEnteredBoxesInto) and the position window's
  // boxes that differ from the window's mark, put into the fields of `rec`:
  // an import that fills `rec` and loads it into the windows then leaves
  // the user's entries where it sets nothing.
  void CopyEnteredBoxesInto(DescRecord& rec) const;
  // The discrepancy list's Okay: the window's mark (CurDesc, held) written
  // back at its SSN, only over the mark as this window read it; the window's
  // record of what is stored follows the write. "" or the message to show
  // (the mark named), nothing written.
  std::string WriteHeldMark();
  // After a window opened for the mark (text, position, photos, the
  // look-ups and function keys) returns: the flags it settled in CurDesc
  // (spelling checked, neighbour and discrepancy runs) become the window's
  // copy's, so that HoldMark never puts the old ones back and the change
  // checks compare with what the windows settled; what the windows put into
  // boxes stays an edit of the boxes. Nothing is taken when CurDesc no
  // longer holds this mark (its SSN and designation).
  void TakeBackMark();
  // Before the open project or its numbering changes (File Open, New, Save
  // As, Renumber): a mark with unsaved changes is asked about ("Changes have
  // not been saved. Save them now?": Yes saves it into the project it came
  // from, No drops the changes), then the window is emptied, so that nothing
  // of the old project can be saved into the new one. False when the user
  // chose to stay (Cancel, or a save that stopped): the command then ends.
  bool ReleaseMark();

  void cmdPos_Click();
  void cmdTextForm_Click();
  // Photo buttons 1, 2 and 3: photo `number` of the mark from the project's
  // photo folder in the picture viewer (gpsmap/ui/viewphoto.h).
  void cmdPhoto_Click(int number);
  // Exit: unsaved changes are asked about first (Yes saves, No empties the
  // window, Cancel stays); then a window holding a mark is emptied and stays
  // open, an empty one is hidden and the main window comes back.
  void cmdCancel_Click();
  // The window's key-down handler (Esc, function keys; KeyCode as the old
  // key codes: 27, 112 = F1 ...). The function keys other than Esc go to
  // functionKeys when set.
  void Form_KeyDown(int KeyCode, int Shift);
  std::function<void(int KeyCode, int Shift)> functionKeys;

  // The quad box as the position window's Close sees it.
  std::string QuadText() const override;
  void SetQuadText(const std::string& name) override;

  frmPosition* Position() const { return position_; }
  frmDescText* TextWindow() const { return textWindow_; }

  // Top line and second line.
  QPushButton* cmdPrevSSN;
  QComboBox* cboSSN;
  QPushButton* cmdNextSSN;
  QComboBox* cboDRCode;
  QComboBox* cboRecCode;
  QLineEdit* txtDesignation;
  QLineEdit* txtPid;
  QPushButton* cmdPilvor;
  QPushButton* cmdGetFromWeb;
  QPushButton* cmdGoogleView;
  QLineEdit* txtAlias;
  // Location.
  QFrame* fraLocal;
  QComboBox* cboCountry;
  QComboBox* cboState;
  QComboBox* cboCounty;
  QCheckBox* chkLoad;
  QLineEdit* txtQuad;
  QComboBox* cboApp;
  QComboBox* cboSatellite;
  QLineEdit* txt4chid;
  // Monumentation and tidal mark.
  QGroupBox* FraMon;
  QComboBox* cboMonAgcyGrp;
  QComboBox* cboMonAgcy;
  QLineEdit* txtDateSet;
  QLineEdit* txtSetCOP;
  QFrame* fraTidal;
  QLineEdit* txtVMNum;
  // Recovery.
  QGroupBox* fraRecovery;
  QComboBox* cboRcvrAgcyGrp;
  QComboBox* cboRecAgcy;
  QLineEdit* txtDateRec;
  QLineEdit* txtRecCOP;
  QComboBox* cboCondition;
  // Surface marker.
  QGroupBox* fraSurfMk;
  QComboBox* cboSurfCat;
  QComboBox* cboSurfType;
  QComboBox* cboSurfMag;
  QComboBox* cboStabOver;
  QComboBox* cboFPRCode;
  QLineEdit* txtFPRHt;
  QComboBox* cboFPRUnits;
  QComboBox* cboSurfSet;
  QLineEdit* txtSetPhrase;
  QComboBox* cboLogoGroup;
  QComboBox* cboAgcyInsc;
  QLineEdit* txtStamp;
  // Underground marker.
  QGroupBox* fraUnder;
  QComboBox* cboUMkType;
  QComboBox* cboUMagCode;
  QComboBox* cboUStab;
  QComboBox* cboUSetCode;
  QLineEdit* txtUdgSetDate;
  // Rod/pipe and reset.
  QGroupBox* fraRodPipe;
  QLineEdit* txtDepth;
  QComboBox* cboDepthUnits;
  QLineEdit* txtSleve;
  QComboBox* cboSleeveUnits;
  QGroupBox* fraReset;
  QLineEdit* txtOldPID;
  QLineEdit* txtRstDesig;
  // Button line.
  QPushButton* cmdPos;
  QPushButton* cmdTextForm;
  std::array<QPushButton*, 3> cmdPhoto{};  // cmdPhoto1 to cmdPhoto3
  QPushButton* cmdPhotoList;
  QPushButton* cmdCarry;
  QPushButton* cmdView;
  QPushButton* cmdDelete;
  QPushButton* cmdSave;
  QPushButton* cmdCancel;
  QStatusBar* StatusBar1;
  std::array<QLabel*, 3> Panels{};  // status-bar panels 1 to 3
  QMenu* mnuGoto;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;

 private:
  void BuildControls();
  void BuildMenu();
  void Form_Load();
  void Form_Activate();
  void BindBoxes();
  void LinkTextWindow();
  // One Tab keystroke, handled after the running handler returns.
  void QueueTab();
  void cboDRCode_Chosen();
  void cboRecCode_Chosen();
  void ApplyModeResult(const DescModeResult& r);
  // The description and position windows emptied, the viewer's text and
  // both result texts too (after a save, and Exit's No).
  void ClearAfterLeaving();
  // Focus entering and leaving the SSN, D/R and recovery code boxes.
  void BoxGotFocus(QWidget* box);
  void BoxLostFocus(QWidget* box);
  // A paste into a box: what the box's key filters would refuse is dropped
  // (with a beep); a text holding "@" is refused whole.
  void PasteInto(QWidget* box, QLineEdit* edit, const QString& text);
  // Double-click of a box; false when the box has no such handler.
  bool Box_DblClick(QWidget* box);
  void txtPid_DblClick();
  // Next and Previous after the button was released.
  void StepAfterSave(int step, int Shift);
  QWidget* BoxWidget(const DescBoxRow& row) const;

  DescFormModel model_;
  FormBindings<DescFormModel> bindings_;
  frmPosition* position_ = nullptr;
  bool closing_ = false;  // the destructor has begun
  // Guarded: the text window may go first when the program's windows are
  // deleted, and this window's destructor still lets go of it.
  QPointer<frmDescText> textWindow_;
  QPointer<QWidget> mainWindow_;
  std::map<const QWidget*, int> shownListVersion_;
  bool showing_ = false;
  // A pick has settled the unsaved-changes question for the coming leave.
  bool changesAsked_ = false;

  // The window's own copy of its mark (see HoldMark), the record as the
  // project file held it when the window loaded or last saved it (none for
  // a new mark), the project it belongs to ("" while the window holds no
  // mark) and its SSN.
  DescRecord mark_{};
  std::optional<DescRecord> storedMark_;
  // The mark was filled by a look-up (a datasheet file or the web) and not
  // saved since: the window holds work the user asked for that is on no disk.
  bool lookedUp_ = false;
  std::string markFile_;
  int markSsn_ = 0;
  // The mark just loaded or started (CurDesc) becomes the window's. For a
  // stored mark the record is read as the file holds it: false (said, the
  // window emptied) when the file cannot be read.
  bool TakeMark(bool stored);
  // The window holds no mark of any project.
  void DropMark();
  // What the window read of the mark it would write at `ssn`: the record it
  // loaded or last wrote there, or, for a new mark, that the SSN was free.
  MarkAsRead AsReadFor(int ssn) const;
  // A save found the mark of `ssn` changed since the window read it (now
  // `stored`; none: deleted): asks whether to write over it. True for Yes;
  // No loads the mark as stored (or empties the window), Cancel saves
  // nothing.
  bool AskOverChangedMark(int ssn, bool wasFree, const std::optional<DescRecord>& stored);
  // Tells the user the window's mark came from a project no longer open,
  // followed by `outcome` (what was not done).
  void SayMarkOfAnotherProject(const std::string& outcome);
  // The mark loaded again as the project file holds it now.
  void ReloadMark();
  // With unsaved changes, asks "Changes have not been saved. Save them
  // now?": true once they are saved (Yes) or given up (No), false on Cancel
  // or a save that stopped. True at once without changes.
  bool ChangesSavedOrDropped();
  // Empties the window and lets go of its mark, asking nothing.
  void EmptyWindow();
};

// Whether the mark lists are in designation order: the main window's
// "List by Designation" option (SSN order while none is set).
extern std::function<bool()> MarkListByDesignation;

// The program's one description window, created on first use.
frmDescription* DescriptionForm();
// The description window when it exists; nullptr before its first use.
frmDescription* ExistingDescriptionForm();
// frmDescription::ReleaseMark of the description window when it exists;
// true when there is none.
bool ReleaseDescriptionWindow();
