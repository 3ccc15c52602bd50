#pragma once
// Lumbrate's main window: the menu bar from which every leveling command
// starts, the load handler (support files, placement, options, recent
// pairs), the recent observation files with the description file used with
// each, New and Open of an observation file, the View menu and the two entry
// points into the text viewer, and the way out.
//
// How the window is organised (one file per concern):
//   frmmain.cpp        construction, load, keys, Exit, placement, hooks
//   frmmain_menus.cpp  the menu tree as one table, and the wiring of its
//                      items to their commands (WireMenus)
//   frmmain_files.cpp  recent pairs, File New, File Open, OpenVertObsFile,
//                      GetDescripFname, ReadTvlObs
//   frmmain_view.cpp   ViewFile, EditFile, the View menu, the Tools menu's
//                      sun and moon window and Time Zone Calculator
//   frmmain_check.cpp  the Check menu
//   frmmain_editors.cpp  Edit > Lvl File, EditLvlFile and the viewer's
//                      call-backs that open the record editors
//   frmmain_abstract.cpp  Create > Abstract up to the running order
//   frmmain_translate.cpp  the Translate menu's shared flow, the field-file
//                      utilities, .hgz to Tarvel6 and Predict Temps
//   frmmain_import.cpp  File > Import .lvl Files
//   frmmain_products.cpp  Create > Statistics (.stt) File, New-minus-old,
//                      Adjust (.adj) File, Listing of Adj Bms, Project
//                      Report and Transmittal
//   frmmain_refraction.cpp  RecomputeRefraction
//   frmmain_web.cpp    GetIntData and the WebTools commands
//   frmmain_runlist.cpp  Create > Running List (.rlst) File and RILoad Script
//   frmmain_editmenu.cpp  Edit > Adj, Project Report, Transmittal, Reset
//                      File, VertObs > Multiple Lines and Defaults
//   frmmain_print.cpp  the Print menu's files and the job check list
//   frmmain_webpages.cpp  WebTools > FTP, Line Tool and QUORLIN
//   frmmain_filechores.cpp  Renumber, Sort, Delete Error Files, Find
//                      Problem Characters
//
// Adding a command: write its handler, then one Wire("mnuName", ...) line
// in WireMenus. An item without a command stays disabled; the items that
// need an open observation file are enabled by New and Open (and only then)
// once they have a command.
#include <QDate>
#include <QMainWindow>
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "filetools/mainhooks.h"
#include "leveling/build/abstractnetwork.h"
#include "leveling/common/obsfile.h"
#include "platform/prompts.h"
#include "store/filestamp.h"

class QAction;
class QDialog;
class QMenu;
class frmEdit;
struct TranslateMember;

class frmMain : public QMainWindow, public MainWindowHooks {
  Q_OBJECT
 public:
  // `programFolder` is where Lumbrate.ini is looked for (default: the folder
  // of the running program).
  explicit frmMain(std::filesystem::path programFolder = {}, QWidget* parent = nullptr);
  ~frmMain() override;

  // --- Start and end ---------------------------------------------------------
  // The load handler, run while the window is hidden. False when it ended
  // the program (a start-up or support file is missing; the message has
  // been shown).
  bool Form_Load();
  // Settles the support folder, checks the support files and reads
  // Defaults.txt; appends every missing name followed by CR LF to ErrMsg.
  void CheckLoadFiles(std::string& ErrMsg);
  // Esc runs Exit; other keys are left alone. True when the key was used.
  bool Form_KeyPress(int key);
  // Exit (and the close box): the viewer's unsaved text is asked about
  // first; Cancel there keeps the program running.
  void mnuExit_Click();
  bool ViewerLetsGo();
  // Unloads every other window, last loaded first; returns at once while it
  // runs. Does nothing while the main window is the only one loaded.
  void UnloadAll();

  // --- Recent pairs ------------------------------------------------------------
  void mnuFileMRUItem_Click(int Index);
  const RecentPairs& MRUPairs() const { return mruPairs_; }

  // --- New and Open -------------------------------------------------------------
  void mnuFileNewHgz_Click();
  void mnuFileOpenhgz_Click();
  // Makes `path` the open observation file (File Open and the recent items).
  // Errors come back to the caller as exceptions (std::runtime_error).
  void OpenVertObsFile(const std::string& path);
  // Finds the description file of the open observation file (the recent pair,
  // or one the user picks) and loads the mark table from it. Ext gets its
  // extension in lower case ("dsc" when it has none), DFile its path; both
  // stay as they were when the user cancels. For a command (not File > Open
  // or New, `forTheJob`) a file chosen that cannot be read whole (empty,
  // cut short, unreadable) stops the command: MarkSourceLost, naming it.
  void GetDescripFname(std::string& Ext, std::string& DFile, bool forTheJob = false);
  // Reads the open observation file (leveling/build/obsreader.h), shows the
  // reader's message and hands the part values to the level-line form and
  // the abstract dialog; Error 1 after any failure. True when the read
  // stopped at a record of the file (one the record editor can mend).
  bool ReadTvlObs(int& Error);

  // --- Reset leveling (frmmain_reset.cpp) ------------------------------------------
  // File > New / Open > ".hgz88 (Reset)": the reset observation file and its
  // report, then AddResetObs (Open: after "Add another reset mark to file?").
  void mnuFileNewRst_Click();
  void mnuFileOpenRst_Click();
  // One reset mark through the general-information form and the two running
  // windows: the closure test, then the report section appended and the
  // reset observation file written (`addToFile`: the mark joins the marks
  // already in it). True only when both files were written; Cancel and a
  // failed closure write nothing and say so.
  bool AddResetObs(bool addToFile = false);

  // --- Check menu (frmmain_check.cpp) -------------------------------------------
  // Check > Lvl file: picks a field file, checks it, shows the counts and
  // the listing and offers the file for editing.
  void mnuChkLvl_Click();
  void mnuChkVObs_Click();
  // Check > Instr/Rods in .hgz File.
  void mnuChkCalRec_Click();

  // --- Create > Abstract (frmmain_abstract.cpp) -----------------------------------
  // The abstract of one part: the dialog, the questions, the equipment check,
  // the point network, Neighbors.tmp, the leveling paths in running order,
  // the network listings, the reduced sections with the field abstract (.abs)
  // and the *30* records, then the new *30* and rebuilt *43* records put into
  // the observation file, which is renumbered, and the abstract shown. Every
  // stop shows its message and leaves the observation file as it was; the
  // observation file is replaced in one step, only when complete.
  void mnuCreateAbs_Click();
  // What the abstract's stages share for one run.
  struct AbstractRun {
    AbstractNetwork net;
    SegmentTable seg;
    std::vector<std::string> PointEquipRecords;
    std::string job;  // the observation file it ran on
  };
  // The last run's state (empty before the first run).
  const AbstractRun* LastAbstract() const { return abstractRun_.get(); }
  // The partial refraction of every running of the open observation file
  // computed again from its running record (no menu item calls it); point
  // heights for predicted probe temperatures come from the last abstract,
  // else from the mark table's elevations (frmmain_refraction.cpp).
  void RecomputeRefraction();

  // --- Plot (frmmain_plot.cpp) -----------------------------------------------------
  // File > Plot: UTMCoords.dat written (all marks when the plot window's
  // Incl Pts Not Leveled is checked), the plot window loaded, fitted and shown
  // modeless.
  void mnuPlot_Click();
  // Print > Plot: the plot window's Print > Project.
  void mnuPrintPlot_Click();

  // --- Create menu products (frmmain_products.cpp) ---------------------------------
  // Create > Statistics (.stt) File: the open observation file's statistics
  // replace strSttFileName and are shown in the viewer.
  void mnuStats_Click();
  // Create > New-minus-old (.nmo) File: the abstract must exist; the marks
  // of its *30* records in the picker, the report written and shown.
  void mnuNewminold_Click();
  // Create > Adjust (.adj) File > Plain / Starnet adjust input file: the
  // observation file read again, the bench marks to hold fixed picked,
  // strAdjFileName written (leveling/products/adjustinput.h) and opened in
  // the modal editor.
  void mnuGAdjust_Click();
  void mnuSAdjust_Click();
  // Create > Listing of Adj Bms: a description file and an adjustment
  // output picked, strBmsFileName written (leveling/products/bmslisting.h).
  void mnuCreateBmList_Click();
  // Create > Project Report: the party chief, the Yes/No questions and the
  // sixteen text sections (frmRptData) make strProjRptFileName, replaced
  // whole; Cancel in a section leaves the old report as it was.
  void mnuCreProjRpt_Click();
  // Create > Transmittal (Transmit.txt) File: the transmittal window, which
  // writes the letter itself.
  void mnuCreTrans_Click();

  // --- Create > Running List, RILoad Script (frmmain_runlist.cpp) ------------------
  // Create > Running List (.rlst) File: a field or observation file picked
  // (an extension "hgz" in any case takes the observation-file list), the
  // sort order from dlgSortOpt, strRunListFileName replaced whole and shown
  // 132 wide. Cancel anywhere writes nothing.
  void mnuCreateRunList_Click();
  // Create > RILoad Script: after "Overwrite?" for an existing script, a
  // record type and one record typed in the RI record editor replace
  // strRILoadFileName whole, which then opens line by line (Edit > RI Load
  // Script). Cancel anywhere leaves the old script as it was.
  void mnuRiScript_Click();
  // The point picker (frmSelectPoints) filled with `items` (text,
  // preselected), captioned and shown modally; false when backed out, else
  // the selected entries in list order.
  bool PickPoints(const std::string& caption,
                  const std::vector<std::pair<std::string, bool>>& items,
                  std::vector<std::string>& chosen);
  // PickPoints as the point-picker step of a product's run.
  std::function<bool(const std::string&, const std::vector<std::pair<std::string, bool>>&,
                     std::vector<std::string>&)>
  PointPicker();

  // --- Tools: mark identity and SSNs (frmmain_marktools.cpp) -----------------------
  // Designations, PIDs (from the description file, from a restart file) and
  // positions from the mark table into the open observation file's *30*
  // records; the file is replaced whole (old version to the recycle bin) or
  // left as it was.
  void mnuAddDesigToHgz_Click();
  void mnuAddPIDsdes_Click();
  void mnuAddPIDsRestart_Click();
  void mnuAddPos_Click();
  // Tools > Change SSNs: every point renumbered to the SSN its designation
  // has in the description file; the change report Temp.tmp (scratch
  // folder) shown in the viewer. SSN clashes change nothing.
  void mnuChgSSN_Click();
  // Tools > Compare Elevations: the observation file given CR LF ends when
  // it has Unix ones, then the list window's height comparison over it.
  void mnuChangeElev_Click();

  // --- Tools: dummy descriptions and time fields (frmmain_dummytimes.cpp) -----------
  // Dummy descriptions for the points of one level part that the chosen
  // D-file does not describe, appended to it (the D-file replaced whole).
  void mnuAddDummyDesc_Click();
  // Time-zone letters into the *40* records and the runnings after them,
  // from the project's marks or one place asked for.
  void mnuChgTZ_Click();
  // Convert 12 Hr to 24 Hr Format > .hgz File.
  void mnuConvTimeHGZ_Click();

  // --- File chores (frmmain_filechores.cpp) ----------------------------------------
  // Tools > Renumber > Lines in .hgz (the reset file when no observation
  // file is open), Lines in Inst.dat, Lines in Rods.dat: the file's records
  // renumbered 10, 20, 30 ... with its terminator; the success message only
  // after a renumbering that succeeded.
  void mnuRenumber_Click();
  void RenumInstDat_Click();
  void RenumRodsDat_Click();
  // File > Sort: the observation file's running blocks in date order and
  // renumbered, replaced whole (old version to the recycle bin) or left as
  // it was.
  void mnuSortFile_Click();
  // File > Delete Error (.err) Files: the listings of the observation (or
  // reset) file's folder, after a question naming their count.
  void mnuDeleteErrFiles_Click();
  // Tools > Find Problem Characters in a Text File: <name>-rpt.txt beside
  // the chosen file, shown read-only and modally.
  void mnuFindProbChar_Click();

  // --- Viewer entry points and the View menu -------------------------------------
  // Shows the file read-only in the text viewer; intMode 0 returns at once,
  // 1 when the viewer is closed. intWidth: characters per line.
  void ViewFile(const std::string& fname, int intMode, int intWidth);
  // Shows the file for editing, modally.
  void EditFile(const std::string& fname, int intWidth);
  // Shows a field file (.lvl, .bok) line by line in the viewer, not modally,
  // and its check listing <name>_lvl.err, when there is one, in the field-file
  // record editor's listing box. A missing field file shows nothing.
  void EditLvlFile(const std::string& lvlFile);
  // Edit > Lvl File: picks a field file, then EditLvlFile.
  void mnuEditLvl_Click();
  // Shows any text file line by line in the viewer (lines joined with CR LF),
  // not modally; a missing file shows nothing.
  void EditFileLineByLine(const std::string& path);
  // Edit > VertObs > Line-by-line: the observation file line by line.
  void mnuEditLbyL_Click();
  void mnuView_Click();
  void mnuViewAbs_Click();
  void mnuViewBms_Click();
  void mnuViewBok_Click();
  void mnuViewErr_Click();
  void mnuViewNeighbors_Click();
  void mnuViewNMO_Click();
  void mnuViewRILD_Click();
  void mnuViewRunList_Click();
  void mnuViewSegments_Click();
  void mnuviewStats_Click();
  // Tools > Comp Sun/Moon Position and Time Zone Calculator: the tool
  // windows, shown without waiting.
  void mnuCompSun_Click();
  void mnuTZCalc_Click();

  // --- Translate menu, field-file utilities, predicted temperatures -------------
  // The shared flow of a translate command (leveling/translate/translatemenu.h
  // gives the member's row).
  void TranslateCommand(const TranslateMember& member);
  void mnuDosToUnix_Click();
  void mnuUnixToDos_Click();
  void mnuCombine_Click();
  void mnuConvTimeLVL_Click();
  void mnuConverDRecs_Click();
  void mnuPredictTemps_Click();
  // Translate > .hgz to Tarvel6: the conversion window with the open
  // observation file's paths (both empty when none is open), not modally.
  void mnuHgzToTarvel6_Click();
  // Asks for a .lvl or .bok file; `path` is left as it was on Cancel.
  void BrowseLvlFile(std::string& path);

  // --- Import .lvl Files (frmmain_import.cpp) ------------------------------------
  // Joins the chosen field files into the .bok, asks about rod corrections
  // and the part, writes a new part's header records through the level-line
  // form, and puts the running records into the observation file. A stop
  // after the observation file was first touched puts it back as it was.
  void mnuImportLvl_Click();

  // --- WebTools (frmmain_web.cpp) ---------------------------------------------------
  // Every request to the agency's web services (lumbrate/web/getintdata.h):
  // strRXD the last reply, ErrMsg "" when it is the service's answer.
  void GetIntData(const std::string& strTXD, std::string& strRXD, std::string& ErrMsg);
  // WebTools > Update > Contrib.dat, Country.dat, Inst.dat and Rods.dat File:
  // the support folder's table replaced whole from the web, or left as it was
  // with the reason (lumbrate/web/tableupdates.h).
  void mnuUpDtContrib_Click();
  void mnuUpDtCountry_Click();
  void mnuUpdtInst_Click();
  void mnuUpDtRods_Click();
  // WebTools > Aerial View: the KML document of the marks and runnings (and
  // the datasheet page when a description project is open), opened in the
  // desktop's KML viewer once written whole.
  void mnuViewGE_Click();
  // WebTools > Level Projects: the projects tied to every mark with a PID,
  // listed in the viewer.
  void mnuViewLevelProj_Click();

  // --- Edit menu (frmmain_editmenu.cpp) ------------------------------------------
  // Adj, Project Report (the reset report when no project report is named)
  // and Transmittal in the modal editor; the reset file line by line;
  // VertObs > Multiple Lines: the whole observation file in the editor, not
  // modally (nothing when the file is gone); Defaults: the two project data
  // forms and the leveling defaults, modally.
  void mnuEditAdj_Click();
  void mnuEditRpt_Click();
  void mnuEditTransmittal_Click();
  void mnuEditRstFile_Click();
  void mnuEditMult_Click();
  void mnuEditDefaults_Click();

  // --- Print menu (frmmain_print.cpp) ------------------------------------------------
  // Each prints one of the job's files through PrintTextFile (printer dialog
  // first; a missing file then says so, titled "Print File").
  void mnuPrintAbs_Click();
  void mnuPrintAdjBms_Click();
  void mnuPrintErr_Click();
  void mnuPrintNMO_Click();
  void mnuPrintReport_Click();
  void mnuPrintRstRpt_Click();
  void mnuPrintRstFile_Click();
  void mnuPrintRunList_Click();
  void mnuPrintStt_Click();
  void mnuPrintTrans_Click();
  void mnuPrintTxt_Click();
  // A chosen .lvl or .bok file, from the dialog that starts in
  // "LastDirectory".
  void mnuPrintLvl_Click();
  // The job check list on one page; every failure, a cancelled printer
  // dialog included, is shown titled "Print Checklist".
  void mnuPrintChkLst_Click();

  // --- WebTools pages and FTP (frmmain_webpages.cpp) -------------------------------
  // The FTP window, not modally; Line Tool and QUORLIN: their pages on the
  // agency host in the browser window, maximised.
  void mnuFtp_Click();
  void mnuLineTool_Click();
  void mnuQuorlin_Click();

  // --- Menus -------------------------------------------------------------------------
  // A menu item or submenu by name, e.g. action("mnuExit").
  QAction* action(const QString& name) const;
  // True when the item has a command.
  bool IsWired(const QString& name) const { return commands_.count(name) > 0; }
  // Enables the menus that need an open observation file (New and Open).
  void EnableObsFileMenus();

  // --- Text viewer call-backs (frmmain_editors.cpp) ---------------------------------
  // Edit Line of the viewer: the selected line(s), line breaks taken out, in
  // the record editor of the file type: the observation-record editor for
  // "hgz", "dat", "lst", "rst", "z88", "z29" (the viewer's file decides the
  // Rods.dat layout), the field-file record editor for "lvl", "bok" (its line
  // number from columns 93-97 of the selection when they are not blank, else
  // the caret's line); the rebuilt record and CR LF replace the selection.
  // A selection that is not made of whole lines is refused ("Text problem
  // in this line"), since the rebuilt line replaces it whole.
  void SetupEditor(const std::string& strFileType) override;
  // Insert of the viewer: the clipboard's text ("Insert from the
  // clipboard?") or a new record of the file's kind (leveling/editors/
  // viewerservices.h) through its record editor; the result goes in front of
  // the selected lines, or after the last line when nothing is selected,
  // and marks the text changed; field-file records are then renumbered.
  void InsertLine() override;
  // After the viewer saved its file: the rod or instrument table read again
  // when the file is the support folder's Rods.dat or inst.dat; for the
  // field file EditLvlFile showed, its check listing rewritten from the
  // field-file record editor's listing box when the listing exists.
  void UpdateFiles() override;
  // The field-file records that carry a finding's line number get their
  // present line numbers, and the listing box follows them.
  void RenumLines() override;
  void LinesChanging() override;
  void TextUndone() override;
  void ExecSpec() override {}
  // After a command rewrote a file: the rod or instrument table read again
  // when it is the support folder's Rods.dat or inst.dat; the check listing
  // of the field file EditLvlFile showed read again into the field-file
  // record editor's listing box (its Save writes the box back), when the
  // listing or that field file was rewritten.
  void FileRewritten(const std::string& path) override;
  // Shows the open observation file's RI load script line by line, not
  // modally; "File not found!" when there is none.
  void EditRILoadFile();
  // Edit > RI Load Script, Inst.dat File, Rods.dat File.
  void mnuEditRILoad_Click();
  void mnuEditInstDat_Click();
  void mnuEditRods_Click();

  // --- Seams for tests ------------------------------------------------------------
  // Ends the program (default: quit the application's event loop).
  std::function<void()> endProgram;
  // Shows a project data form or the point picker modally (default: exec()).
  std::function<void(QDialog&)> showModal;
  // The local date of File New.
  std::function<QDate()> today;
  // Now as a day number with its time (the field abstract's header).
  std::function<double()> now;
  // The screen width in twips that ViewFile compares with (default: the
  // primary screen's).
  std::function<int()> screenWidthTwips;
  // Shows the leveling defaults dialog modally and returns its Tag ("" when
  // cancelled). Default: the run's dlglvldefaults.
  std::function<QString()> showLevelingDefaults;
  // The .lvl check a translate command offers: (lvl file, order, class,
  // errors, warnings, ErrMsg). Default: CheckLvlFile (leveling/check).
  std::function<void(const std::string&, std::string&, std::string&, int32_t&, int32_t&,
                     std::string&)>
      checkLvlFile;

  static constexpr int kMruCount = RecentPairs::kMax;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // frmmain_menus.cpp
  void BuildMenus();
  void WireMenus();
  void Wire(const char* name, std::function<void()> command);
  // Enables an item that has a command (or a submenu), or disables it.
  void SetItemEnabled(const char* name, bool enabled);
  // The 19 items that need an open observation file.
  void SetObsFileMenusEnabled(bool enabled);
  // frmmain_products.cpp: both adjustment input layouts.
  void CreateAdjustCommand(bool starnet);
  // frmmain_files.cpp
  void LoadMRUPairs();
  void AddToMRUPairs(const std::string& obsPath, const std::string& descPath);
  void ShowMRUList();
  // "" or the message naming a file that could not be read whole
  // (MarkSourceFailure); what the loaders said is shown unless `quiet`.
  std::string LoadDescriptionSource(const std::string& Ext, const std::string& DFile, bool quiet = false);
  // Reads the description file again (mark table, SSN index, project form)
  // when it changed on disk since it was read; nothing happens while it is
  // unchanged. "" or, when it changed and could not be read again (gone,
  // emptied, cut short, unreadable), the message naming it (not shown).
  // Installed as the mark table's follower: every element read after a
  // user's turn runs it (marksource.h).
  std::string ReadDescriptionFileAgain();
  // The same, the message shown: false then. Every menu command runs it
  // first (Wire).
  bool FollowDescriptionFile();
  // The event loop level a menu command runs at (-1: none runs): only
  // there may a failed read of the description file stop it.
  int commandLoopLevel_ = -1;
  // After an open that failed: no observation file open, as at start-up.
  void LeaveNoObsFileOpen();
  // What the run made for the job open before and a later command would
  // take as the next job's: the scratch listings of its reader and
  // abstract, and its last abstract's network (File > Open, New). The
  // abstract's listings and network stay when `job` is the observation file
  // they were made for; `job` empty (File > New) forgets them whatever.
  void ForgetJobWork(const std::string& job = {});
  // The open dialog of File Open and View > Error file: titled with and
  // starting in the folder of the last observation file; a typed name that
  // does not exist is returned too.
  FileDialogRequest OpenInTvlDirectory(const std::string& filter,
                                       const std::string& defaultExt) const;
  // The open dialog of the field-file commands ("Open lvl File", .lvl and
  // .bok, in the folder of the last observation file); the chosen folder
  // becomes "LastDirectory". "" when cancelled.
  std::string ChooseLvlFileInTvlDirectory();
  // frmmain_translate.cpp: the files chosen in the multi-select dialog that
  // starts in "TvlDirectory", in the order of a file list (by name, without
  // regard to case); empty on Cancel.
  static std::vector<std::string> ChooseFiles(const std::string& title, const std::string& filter);
  // InsertLine's work; its errors reach InsertLine.
  void InsertRecord();
  // frmmain.cpp
  void RestoreWindowPlacement();
  void SaveWindowPlacement();
  void ShowHelp();
  void SetCaptionForFile(const std::string& path);
  bool IniMissing();

  std::filesystem::path programFolder_;
  RecentPairs mruPairs_;
  std::map<QString, std::function<void()>> commands_;
  std::array<QAction*, kMruCount + 1> mnuFileMRUItem_{};  // 1..8
  bool unloading_ = false;
  bool unloadAllRunning_ = false;
  std::unique_ptr<AbstractRun> abstractRun_;
  // The field file whose check listing the field-file record editor holds
  // (the last EditLvlFile); "" when it holds none.
  std::string lvlListingOwner_;
  // The viewer's text before its last Insert or Delete Line and the check
  // listing then, which Undo puts back with that text.
  std::string lvlUndoText_, lvlUndoListing_;
  bool lvlUndoHeld_ = false;
  // That listing as the record editor's box loaded it or UpdateFiles last
  // wrote it: a listing rewritten since is not written over unasked.
  LoadedFile lvlListingLoaded_;
};

// The support table `name` as the support folder spells it, or the folder
// and the name as given when it is not there.
std::string SupportTablePath(const std::string& name);

// The viewer widened to `widthTwips` when it is in the normal state and the
// screen (`screenTwips` wide) is wider.
void FitViewerWidth(frmEdit& viewer, int widthTwips, int screenTwips);
