#pragma once
// Parvane's main window: the menus, the load handler (support files,
// defaults, placement and options), the keys it handles itself (Esc, F10,
// F12), the Exit command and the way out (placement saved, every window
// unloaded, program ended).
//
// The File commands (New, Open, Save as, Compress, the recent files) and
// Tools > Merge > .des Files name the open project (strDesFileName and its
// side files), keep the recent-files list and enable the project menus; until
// a project is open those menus are disabled (SetProjectMenusEnabled). An
// opening that fails puts back the project that was open before, so the
// caption, the menus and strDesFileName always name the same file.
#include <QMainWindow>
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "filetools/mainhooks.h"
#include "platform/prompts.h"

class QAction;
class frmEdit;
class QMenu;
struct FileDialogRequest;
struct PosImportReport;
struct PosImportProgress;

class frmMain : public QMainWindow, public MainWindowHooks {
  Q_OBJECT
 public:
  // `programFolder` is where Parvane.ini is looked for (default: the folder
  // of the running program).
  explicit frmMain(std::filesystem::path programFolder = {}, QWidget* parent = nullptr);
  ~frmMain() override;

  // The load handler. False when it ended the program (a start-up or support
  // file is missing; the message has been shown).
  bool Form_Load();
  // Finds the support folder, checks the support files and reads Defaults.txt;
  // appends every missing name followed by CR LF to ErrMsg.
  void CheckLoadFiles(std::string& ErrMsg);
  // Unloads every other loaded window, last loaded first. Re-entry returns at once.
  void UnloadAll();
  // The Exit command (menu item and Esc).
  void mnuExit_Click();
  // Tools > Geodetic Forward/Inverse: the mark lists refreshed, the window
  // shown modeless.
  void mnuGeoInv_Click();
  void mnuRenPhoto_Click();
  void mnuRenWODes_Click();
  // Tools > Geographic to State Plane and UTM: the point lists refreshed, the
  // window shown modal over the main window.
  void mnuGPPC_Click();
  // Enables or disables the twelve menus that need an open project.
  void SetProjectMenusEnabled(bool enabled);

  // Set when the description form was left with changed boxes; never cleared.
  bool blnChangesMadeToFile = false;

  // Runs the D-file export of all marks (Export > D-file > All Marks; tests
  // may replace it).
  std::function<void()> exportDFileAll;
  // Ends the program (default: quit the application's event loop).
  std::function<void()> endProgram;

  // The text viewer's and FTP window's call-backs: Parvane does nothing in
  // them (Lumbrate's main window fills them with its record editors).
  void SetupEditor(const std::string& strFileType) override {}
  void InsertLine() override {}
  void UpdateFiles() override {}
  void RenumLines() override {}
  void ExecSpec() override {}

  // File menu and Tools > Merge > .des Files.
  void mnuFileNew_Click();
  void mnuFileOpen_Click();
  void mnuSaveAs_Click();
  void mnuCompressFile_Click();
  void mnuToolsMergedes_Click();
  void mnuExportDat_Click();
  // File > Export > GEODDESC (.ha) and File > Import > Unified (.ha, .lst).
  void mnuExportTvl_Click();
  void mnuImpUnified_Click();
  // The View menu and the Export menu's index and POI items.
  void mnuViewDisFile_Click();
  void mnuViewPilvor_Click();
  void mnuViewErr_Click();
  void mnuViewInx_Click();
  void mnuViewNbr_Click();
  void mnuViewTxtFile_Click();
  void mnuViewRecIncx_Click();
  void mnuViewStaList_Click();
  void mnuExportCSV_Click();
  void mnuExportPOI_Click();
  // File > Import > Pilvor (.dat).
  void mnuImportDat_Click();
  // File > Export > GPS Project Files: B-file, station list and control
  // files of the marks picked in five pickers.
  void mnuExportGPS_Click();
  // File > Export > GPS Exchange (.gpx), Ascii File of Text, Street Atlas
  // (.txt) and HandHeld Pos (hh.txt).
  void mnuExpGPX_Click();
  void mnuAscii_Click();
  void mnuExportsa6_Click();
  void mnuHandHeld_Click();
  // The local clock the GPX file's time is read from (tests fix it).
  std::function<double()> gpxClock;
  // File > Import > HZTLOBS (B-File) > by designation, by SSN.
  void mnuBFilebyDesig_Click();
  void mnuBFilebySSN_Click();
  // A recent file, Index 1 to 8.
  void mnuFileMRUItem_Click(int Index);
  // Edit > Descriptive Data: the description window, cleared (at the first
  // mark with Open To First Mark), shown in place of the main window.
  void mnuEditDesc_Click();
  // Tools > Options > FTP Timeout.
  void mnuFTPTimeout_Click();
  // File > Import > From Internet and Tools > Get PIDs from Load File /
  // Restart File.
  void mnuImpIntPIDs_Click();
  void mnuImportByProj_Click();
  void mnuImptByLoc_Click();
  void mnuImptCounty_Click();
  void mnuImptProjLim_Click();
  void GetPIDsLd_Click();
  void mnuGetPIDSRst_Click();
  // Tools > Options > DFile (shown by F10): the D-file position precision
  // chosen in dlgDscOpt, kept in intDFilePrec and the setting "DFilePrec".
  void mnuDfileOptions_Click();
  // Tools > Get Positions From ...: a delimited text file (described in
  // dlgDelimAndType), a Garmin waypoint text file, a .gpx file, a .kml file
  // into the open project; Tools > Convert > Garmin to HH.
  void mnuGetPosDelFile_Click();
  void mnuGetPosGarmin_Click();
  void mnuGetgpx_Click();
  void mnuGetkml_Click();
  void mnuGarminToHH_Click();
  // File > Print > Description (the chosen marks' datasheets, one document
  // each) and Mark List (the listing of every mark, 50 a page).
  void mnuPrintDesc_Click();
  void mnuPrintSummary_Click();
  // Check > HH Discrepancies Via www: a hand-held position file checked,
  // its report <file>.rpt written and shown.
  void mnuCheckHHFile_Click();
  // Tools > Convert > Garmin to HH: <file>_hh.txt from a Garmin waypoint file.
  void ConvertGarminFileToHH();
  // Tools > Convert > File from DOS to Unix / File from Unix to DOS, and
  // Tools > Find problem characters in a text file.
  void mnuDOStoUnix_Click();
  void mnuUnixToDOS_Click();
  void mnuFindProbChar_Click();
  // Export > D-file (.dsc) > All Marks / Selected Marks, Check > D-File
  // (.dsc File) and Tools > Merge > .dsc Files.
  void mnuExpDFile_Click();
  void mnuExpSelMks_Click();
  void mnuChkDsc_Click();
  void ToolsMergeDsc_Click();

  // Edit menu: Change Load Status, Delete Descriptions, Delete All Historical
  // Text, Format All Descriptions, Get Quad Names, Insert Approx Locations,
  // Renumber > Series, Search & Replace > Data and Text, Spell Check All
  // Descriptions; Tools > Convert > All Desc to Recoveries and Tools > Search
  // All Text For a Word. Renumber > Individually waits for its list window.
  void mnuChgLoad_Click();
  void mnuDelete_Click();
  void mnuDelAllHistTxt_Click();
  void mnuFormatAll_Click();
  void mnuQuadMaps_Click();
  void mnuInsertLoc_Click();
  void mnuConvToRecvr_Click();
  void mnuRenSer_Click();
  void mnuRenInd_Click();
  void mnuRepData_Click();
  void mnuRepText_Click();
  void mnuSearchAllText_Click();
  void mnuSpellCheckAll_Click();

  // WebTools > Discrep for all PIDs and Neighbor for all Marks.
  void mnuDiscrepForAll_Click();
  void mnuNeighborForAll_Click();
  // WebTools > Get > Elevations for all PIDs, Positions for all PIDs, States
  // and Counties, Towns; WebTools > Update > Contrib.dat File, Country.dat
  // File; WebTools > FTP; WebTools > Project Proposal Form and GNIS (the
  // browser window).
  void mnuGetElevQZV_Click();
  void mnuGetPos_Click();
  void mnuGetCounties_Click();
  void mnuGetTownQZV_Click();
  void mnuUpdtcdat_Click();
  void mnuUpDtCountry_Click();
  void mnuFTP_Click();
  void mnuProjProp_Click();
  void mnuWebToolsGNIS_Click();
  // WebTools > Aerial View.
  void mnuViewGE_Click();
  void mnuListPhotoIDB_Click();

  // File > Plot: writes the plot files and shows the plot window (tests may
  // put another command in its place; empty leaves the item disabled).
  std::function<void()> plotProject;
  void mnuPlot_Click();

  // The recent files, most recent first.
  const std::vector<std::string>& MRUList() const { return mruList_; }

  // The mark lists: refill every one from the project (LoadSSNBox, the
  // description window's) and empty every one (ClearSSNBox, File New).
  std::function<void()> LoadSSNBox;
  std::function<void()> ClearSSNBox;
  // Reads the unified description file strHaFileName into the project
  // strDesFileName (created when absent), its failure in ErrMsg; the project
  // data windows give the header's other values and show the new ones.
  // `skipped`: what the import left out for its "@" (named to the user).
  void ImportUnifiedDescFile(std::string& ErrMsg, std::vector<std::string>* skipped = nullptr);

  // Shows a viewer window of the View menu, modal or not (tests record it
  // instead).
  std::function<void(frmEdit* viewer, bool modal)> ShowViewer;
  // The View menu's file views, one row each.
  enum class ViewPlace {
    TallCentred,  // state normal; the row's width, the screen's height, top 0, centred across
    FullWidth,    // state kept; when normal: the screen's width, top 0, left 0
    Maximised,
  };
  struct ViewRow {
    std::string caption, missing, title;
    MsgIcon icon;
    ViewPlace place;
    int widthTwips;
    bool modal;
  };
  void ViewSideFile(const std::string& path, const ViewRow& row);

  // Menu items by name, e.g. action("mnuExit").
  QAction* action(const QString& name) const;

  static constexpr int kMruCount = 8;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void BuildPositionMenus(QMenu* tools);
  void BuildWebToolsMenu(QMenu* webTools);
  // Asks for the file, runs `import` on it under the wait cursor with the
  // processing dialog (captioned `caption`) showing its progress, rebuilds
  // the mark lists after an import that wrote marks and shows its message.
  // A cancelled dialog does nothing.
  void RunPositionImport(const FileDialogRequest& request, const char* caption,
                         const std::function<PosImportReport(const std::string&, const PosImportProgress&)>& import);
  void ConnectFileCommands();
  void ConnectOptions();
  void WireUnifiedCommands();
  void WireBFileCommands();
  void WireViewCommands();
  void WirePrintCommands();
  void WireHandHeldCommands();
  void WirePointExports();
  void WireProjectEditCommands();
  void WirePlotCommand();
  // One row of the View menu's file views: the viewer's caption (the path
  // follows it), the message when the file is missing with its title and
  // icon, where the viewer goes, and whether it is shown modal.
  void ImportBFileCommand(bool bySsn);
  void ConnectWebImports();
  void ConnectDFileCommands();
  // The two check questions: headquarters (Yes or No the default) and the
  // first observation date (eight digits, or month/day/year as typed), which
  // set blnInHouse and dtmFirstObs. False after an invalid date (said).
  bool AskCheckAnswers(bool yesIsDefault, bool digitsDate);
  // Checks `dscPath` into `listing` and shows the counts; false when the
  // check failed (said, titled `failureTitle`) or the viewer's "Save
  // Changes?" was cancelled (nothing written).
  bool RunDFileCheck(const std::string& dscPath, const std::string& listing,
                     const std::string& failureTitle);
  // Opens `path` as the project (converting it first when it is a D-file or
  // a unified description file). True when the project is open; otherwise
  // the project open before is back and ErrMsg holds what to show (empty
  // when the user ended it).
  bool OpenDesFile(const std::string& path, std::string& ErrMsg);
  bool OpenDesFileSteps(const std::string& path, std::string& ErrMsg);
  // File Open and a recent file after their choice: the project values and
  // forms emptied, OpenDesFile, its message shown.
  void OpenChosenFile(const std::string& path);
  // GEODDESC's confirmed project data written into the header ("" or why not).
  std::string WriteConfirmedProjectData();
  // The questions of an opening that come before the description window
  // lets go of its mark (so No there leaves that window as it was):
  // answered by OpenChosenFile, not asked again by OpenDesFileSteps.
  struct OpenAnswers {
    bool countryAsked = false;    // a unified list's country code
    bool replaceAnswered = false;  // "Warning - ... exists!" answered Yes (or not due)
  };
  OpenAnswers openAnswers_;
  void ShowProjectCaption();
  void AddToMRUList(const std::string& path);
  void ShowMRUList();
  void OptionPairClicked(QAction* clicked, QAction* partner, const char* key, QAction* keyItem);
  void RestorePlacement();
  void RestoreOptions();
  void LoadMRUList();
  void ShowHelp();
  void SavePlacement();
  bool HandleKey(int key);
  void BlankNulsKey();

  std::filesystem::path programFolder_;
  bool unloading_ = false;
  bool unloadAllRunning_ = false;
  std::array<QAction*, kMruCount + 1> mnuFileMRUItem_{};  // 1..8
  std::vector<std::string> mruList_;
  // The file name the common file dialog was left with (a command that does
  // not set it starts with it).
  std::string dialogFileName_;
};

// The old platform's number of a file failure, for the titles that show one:
// 5 invalid argument (no project to name a file after), 53 file not found,
// 61 disk full, 70 permission denied, 75 any other path or
// file access error; 0 when the text names no system failure.
int ErrorNumberOf(const std::string& why);

// Points the read-only text entry point (store/ui/textview.h) at the text
// viewer frmEdit in mode "View" (modal, or left open and placed when the
// text says not to wait); the program calls it once at start.
void UseTextViewerForReadOnlyTexts();
