/*
 * Builds the main window's menus, restores its saved state and runs its way out. The constructor
 * makes the named menu items first and connects them afterwards by name; Form_Load then checks the
 * support files and, if none is missing, restores placement, options and recent files. Keys arrive
 * through an event filter on the whole application and go to HandleKey. Exit leads through close()
 * to closeEvent, which saves the placement, unloads the other windows and ends the program.
 * Several call-backs used elsewhere hold this window's pointer, so the destructor empties them.
 */
#include "parvane/ui/frmmain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <filesystem>

#include "description/ui/frmDescription.h"
#include "filetools/ui/frmListView.h"
#include "store/pathhelpers.h"
#include "geodesy/ui/frmGPPC.h"
#include "geodesy/ui/frmGeoInv.h"
#include "gpsmap/ui/photorenameui.h"
#include "gpsmap/ui/viewphoto.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectedit/ui/townscommand.h"
#include "projectforms/ui/smalldialogs.h"
#include "store/maintenance.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/helpguide.h"
#include "store/startup.h"
#include "store/ui/fieldbinding.h"
#include "store/ui/marklists.h"
#include "store/ui/placement.h"
#include "store/ui/programhelp.h"
#include "store/ui/programwindows.h"
#include "webtools/ui/photolistui.h"
#include "webtools/ui/webtoolsui.h"

namespace fs = std::filesystem;

namespace {

// Besides being the window title and message caption, this is the name the settings are read and
// written under: changed, the options and recent files already stored would no longer be found.
const char* const kTitle = "Parvane";

// The twelve menus that need an open project.
const char* const kProjectMenus[] = {"mnuEdit",   "mnuPrint",        "mnuView",   "mnuTools",
                                     "mnuWebTools", "mnuImport",     "mnuExport", "mnuCompressFile",
                                     "mnuPlot",   "mnuSaveAs",       "mnuFormatAll", "mnuToolsMerge"};

// Settings keep booleans as text, and the comparison is exact: "True" is true, while "true", "1"
// or an empty text is false.
bool SettingIsTrue(const char* key, const char* def) {
  return GetSetting(kTitle, "Settings", key, def) == "True";
}

// The main window's place in the settings; the first run centres it on the
// screen at 5700 x 3930 twips.
const WindowPlacement kMainPlacement{kTitle, "frmMain", true, 5700, 3930,
                                     WindowPlacement::FirstPlace::CentreOnScreen};

// Menu and menu action may share a name because action() searches for QAction objects alone. The
// name on the action is what lets SetProjectMenusEnabled switch off a whole menu.
QMenu* AddMenu(QWidget* owner, QMenuBar* bar, const char* name, const char* caption) {
  QMenu* m = bar->addMenu(caption);
  m->setObjectName(name);
  m->menuAction()->setObjectName(name);
  return m;
}

// The bare name goes to the action, so action("mnuImport") finds it; the menu itself is
// "mnuImportMenu". BuildMenus depends on that suffix when it looks up "mnuConvertMenu".
QMenu* AddSubMenu(QMenu* parent, const char* name, const char* caption) {
  QMenu* m = parent->addMenu(caption);
  m->setObjectName(QString(name) + "Menu");
  m->menuAction()->setObjectName(name);
  return m;
}

// Items start disabled unless the caller says otherwise, so one without a handler stays grey. Code
// that connects such an item later must enable it too, as ConnectDFileCommands does.
QAction* AddItem(QMenu* menu, const char* name, const char* caption, bool enabled = false) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(name);
  a->setEnabled(enabled);
  return a;
}

}  // namespace

frmMain::frmMain(fs::path programFolder, QWidget* parent)
    : QMainWindow(parent), programFolder_(std::move(programFolder)) {
  setObjectName("frmMain");
  setWindowTitle(kTitle);
  if (programFolder_.empty())
    programFolder_ = fs::path(QCoreApplication::applicationDirPath().toStdString());
  PlaceProgramWindows();  // every window whole on the screen, from its first showing
  ButtonsTakeFocusFirst();  // a pressed button takes the focus before it acts
  endProgram = [] { QCoreApplication::exit(0); };
  // The menus must exist before the calls below: ConnectDFileCommands, for one, finds its items by
  // name and uses the pointers at once.
  BuildMenus();
  ConnectFileCommands();
  ConnectOptions();
  WireUnifiedCommands();
  WireBFileCommands();
  WireViewCommands();
  WirePrintCommands();
  WireHandHeldCommands();
  WirePointExports();
  WireProjectEditCommands();
  WirePlotCommand();
  ConnectWebImports();
  ConnectDFileCommands();
  auto* centre = new QWidget(this);
  centre->setObjectName("picBackground");
  setCentralWidget(centre);
  // A filter on the application, not on this window, is needed to see keys that go to child
  // controls. The destructor removes it.
  qApp->installEventFilter(this);
  // Hidden behind the description window, it comes back when the last
  // window of the program goes.
  ShowMainWindowWhenLastWindowGoes(this, [this] { return unloading_; });
  InstallHelpKey();
  InstallMainHooks(this);
  // File New empties every mark list (the description window's, the mark
  // list window's, the coordinate windows'): none keeps the marks of the
  // project open before.
  ClearSSNBox = [] { ShowMarkLists({}); };
  // Every mark list refilled from the project, in the order the options say.
  LoadSSNBox = [] {
    InstallDescriptionCommands(DescriptionForm());
    InstallPhotoList(DescriptionForm());
    DescriptionForm()->LoadSSNBox();
  };
  // The list window writes its CSV file beside the project.
  ListViewCsvFolder = [] { return FolderOf(strDesFileName); };
  // These call-backs read the check marks when called, so a changed option takes effect without
  // being passed on. They capture this window and must not outlive it.
  MarkListByDesignation = [this] { return action("mnubyDesig")->isChecked(); };
  NeighborLayoutUid = [this] { return action("mnuOptUID")->isChecked(); };
  DescriptionHelp = [] { ShowProgramHelp(ExistingDescriptionForm()); };
  SuppressPhotoRenamePrompt = [this] { return action("mnuSupPhotoRename")->isChecked(); };
}

// The main hooks are taken down only if they are still this window's, so a window installed since
// keeps its own. The call-backs emptied next include those that captured this window and would
// otherwise point at a dead object; DescriptionHelp captures nothing and can stay.
frmMain::~frmMain() {
  if (&MainHooks() == this) InstallMainHooks(nullptr);
  MarkListByDesignation = nullptr;
  ListViewCsvFolder = nullptr;
  NeighborLayoutUid = nullptr;
  SuppressPhotoRenamePrompt = nullptr;
  qApp->removeEventFilter(this);
}

// Searches all levels below the window and gives null for an unknown name. Most callers here use
// the result unchecked, so an item renamed in BuildMenus must be renamed in them as well.
QAction* frmMain::action(const QString& name) const { return findChild<QAction*>(name); }

// Makes each item with the name the other methods find it by; some are connected here, the rest by
// the calls that follow in the constructor. An item made enabled inside a project menu, such as
// those under Edit, is still out of reach while SetProjectMenusEnabled keeps the menu itself
// disabled.
void frmMain::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("menuBar");

  QMenu* file = AddMenu(this, bar, "mnuFile", "&File");
  QAction* fileNew = AddItem(file, "mnuFileNew", "&New");
  fileNew->setShortcut(QKeySequence("Ctrl+N"));
  QAction* fileOpen = AddItem(file, "mnuFileOpen", "&Open");
  fileOpen->setShortcut(QKeySequence("Ctrl+O"));
  AddItem(file, "mnuSaveAs", "&Save as");
  AddItem(file, "mnuCompressFile", "&Compress");
  QMenu* importMenu = AddSubMenu(file, "mnuImport", "&Import");
  AddItem(importMenu, "mnuImpUnified", "&Unified (.ha, .lst)", true);
  AddItem(importMenu, "mnuImportDat", "&Pilvor (.dat)", true);
  QMenu* bfile = AddSubMenu(importMenu, "mnuImpBFile", "&HZTLOBS (B-File)");
  AddItem(bfile, "mnuBFilebyDesig", "by designation", true);
  AddItem(bfile, "mnuBFilebySSN", "by SSN", true);
  QMenu* fromInternet = AddSubMenu(importMenu, "mnuImpInt", "From Internet");
  AddItem(fromInternet, "mnuImptCounty", "By County");
  AddItem(fromInternet, "mnuImptByLoc", "By Lat, Lon, Radius");
  AddItem(fromInternet, "mnuImptProjLim", "By Project Limits");
  AddItem(fromInternet, "mnuImportByProj", "By Project");
  AddItem(fromInternet, "mnuImpIntPIDs", "By List of PIDs");
  QMenu* exportMenu = AddSubMenu(file, "mnuExport", "&Export");
  QAction* exportDat = AddItem(exportMenu, "mnuExportDat", "&Pilvor (.dat)", true);
  connect(exportDat, &QAction::triggered, this, &frmMain::mnuExportDat_Click);
  AddItem(exportMenu, "mnuExportTvl", "&GEODDESC (.ha)", true);
  AddItem(exportMenu, "mnuExportCSV", "Index (.&csv)", true);
  AddItem(exportMenu, "mnuExportPOI", "POI (.csv)", true);
  AddItem(exportMenu, "mnuExpIndex", "&Index (.inx)", true);
  QMenu* exportDsc = AddSubMenu(exportMenu, "mnuExpDsc", "D-file (.dsc)");
  AddItem(exportDsc, "mnuExpDFile", "&All Marks");
  AddItem(exportDsc, "mnuExpSelMks", "&Selected Marks");
  QAction* exportGps = AddItem(exportMenu, "mnuExportGPS", "GPS Project Files", true);
  connect(exportGps, &QAction::triggered, this, &frmMain::mnuExportGPS_Click);
  AddSubMenu(file, "mnuPrint", "&Print");
  AddItem(file, "mnuPlot", "Plot");
  file->addSeparator()->setObjectName("mnuFileSep1");
  // The array index equals the number in the name: mnuFileMRUItem_[1] is "mnuFileMRUItem(1)", and
  // so on up to 8, while element 0 stays null here. The items begin blank and hidden because the
  // list is not read until LoadMRUList.
  for (int i = 1; i <= kMruCount; ++i) {
    QAction* a = AddItem(file, "", "", true);
    a->setObjectName(QString("mnuFileMRUItem(%1)").arg(i));
    a->setVisible(false);
    mnuFileMRUItem_[i] = a;
  }
  QAction* mruSep = file->addSeparator();
  mruSep->setObjectName("mnuFileMRUSep");
  mruSep->setVisible(false);
  QAction* exitItem = AddItem(file, "mnuExit", "E&xit", true);
  connect(exitItem, &QAction::triggered, this, &frmMain::mnuExit_Click);

  QMenu* edit = AddMenu(this, bar, "mnuEdit", "&Edit");
  QAction* editProj = AddItem(edit, "mnuEditProj", "&Project Data", true);
  connect(editProj, &QAction::triggered, this, [this] { ShowProjectDataWindows(this); });
  QAction* editDesc = AddItem(edit, "mnuEditDesc", "&Descriptive Data", true);
  connect(editDesc, &QAction::triggered, this, &frmMain::mnuEditDesc_Click);
  QAction* editTowns = AddItem(edit, "mnuEdtTwns", "&Towns.txt File", true);
  connect(editTowns, &QAction::triggered, this, [this] { EditTownsFile(this); });
  edit->addSeparator()->setObjectName("mnuEditSep1");
  AddItem(edit, "mnuChgLoad", "&Change Load Status", true);
  AddItem(edit, "mnuDelete", "Delete &Descriptions", true);
  AddItem(edit, "mnuDelAllHistTxt", "Delete All &Historical Text", true);
  // Made disabled because kProjectMenus lists it by itself: that table names single items as well
  // as menus, and opening a project enables both.
  AddItem(edit, "mnuFormatAll", "&Format All Descriptions")->setShortcut(QKeySequence("Ctrl+F"));
  AddItem(edit, "mnuQuadMaps", "&Get Quad Names", true);
  AddItem(edit, "mnuInsertLoc", "&Insert Approx Locations", true);
  QMenu* renumber = AddSubMenu(edit, "mnuRenumber", "&Renumber");
  AddItem(renumber, "mnuRenSer", "Series", true);
  AddItem(renumber, "mnuRenInd", "Individually", true);
  // The doubled ampersand shows as one "&" in the caption; a single one would mark a shortcut
  // letter.
  QMenu* searchReplace = AddSubMenu(edit, "mnuSearchReplace", "&Search && Replace");
  AddItem(searchReplace, "mnuRepData", "&Data", true);
  AddItem(searchReplace, "mnuRepText", "&Text", true);
  AddItem(edit, "mnuSpellCheckAll", "Spe&ll Check All Descriptions", true)
      ->setShortcut(QKeySequence("Ctrl+L"));

  QMenu* view = AddMenu(this, bar, "mnuView", "&View");
  AddItem(view, "mnuViewDisFile", "Discrepancy File", true);
  AddItem(view, "mnuViewPilvor", "&Pilvor File", true);
  AddItem(view, "mnuViewErr", "&Error File", true);
  AddItem(view, "mnuViewInx", "&Index File", true);
  AddItem(view, "mnuViewNbr", "&Neighbor File", true);
  AddItem(view, "mnuViewTxtFile", "Text (.txt) File", true);
  AddItem(view, "mnuViewRecIncx", "&Record Index", true);
  AddItem(view, "mnuViewStaList", "&Mark Listing", true);

  QMenu* tools = AddMenu(this, bar, "mnuTools", "&Tools");
  QMenu* merge = AddSubMenu(tools, "mnuToolsMerge", "&Merge");
  AddItem(merge, "mnuToolsMergedes", ".des Files");
  AddItem(merge, "ToolsMergeDsc", ".dsc Files");
  QMenu* options = AddSubMenu(tools, "mnuOptions", "&Options");
  struct Opt {
    const char* name;
    const char* caption;
  };
  // No QActionGroup ties the pairs (SSN or designation, position or quad, distance or UID), so
  // checking one item does not uncheck its partner. Code that sets one must set the other, as
  // RestoreOptions does.
  for (const Opt& o : {Opt{"mnuBySSN", "List by SSN"}, Opt{"mnubyDesig", "List by Designation"},
                       Opt{"mnuInxPos", "Index-Position"}, Opt{"mnuInxQuad", "Index-Quad"},
                       Opt{"mnuOptDist", "Neighbor with Distance and Direction"},
                       Opt{"mnuOptUID", "Neighbor With UID"},
                       Opt{"mnuOpenToFirstMk", "Open To First Mark"},
                       Opt{"mnuSupPhotoRename", "Suppress Photo Rename Prompt"}}) {
    QAction* a = AddItem(options, o.name, o.caption);
    a->setCheckable(true);
  }
  QAction* dfile = AddItem(options, "mnuDfileOptions", "DFile");
  // Hidden until F10 is pressed; HandleKey then stores a setting by which RestoreOptions shows it
  // again at the next start.
  dfile->setVisible(false);
  AddItem(options, "mnuFTPTimeout", "FTP Timeout");
  AddItem(options, "mnuWebHosts", "Web Hosts");
  BuildPositionMenus(tools);
  AddItem(tools, "GetPIDsLd", "Get PIDs from Load File");
  AddItem(tools, "mnuGetPIDSRst", "Get PIDs from Restart File");
  // Must follow BuildPositionMenus: the Convert menu is not made in this method, and a null result
  // here would be used by AddItem.
  QMenu* convert = tools->findChild<QMenu*>("mnuConvertMenu");
  AddItem(convert, "mnuDOStoUnix", "File from DOS to Unix");
  AddItem(convert, "mnuUnixToDOS", "File from Unix to DOS");
  AddItem(convert, "mnuConvToRecvr", "All Desc to Recoveries", true);
  QAction* geoInv = AddItem(tools, "mnuGeoInv", "Geodetic Forward/&Inverse", true);
  connect(geoInv, &QAction::triggered, this, &frmMain::mnuGeoInv_Click);
  QAction* gppc = AddItem(tools, "mnuGPPC", "Geographic to State Plane and UTM", true);
  connect(gppc, &QAction::triggered, this, &frmMain::mnuGPPC_Click);
  AddItem(tools, "mnuFindProbChar", "Find problem characters in a text file");
  AddItem(tools, "mnuSearchAllText", "&Search All Text For a Word", true);
  QAction* renPhoto = AddItem(tools, "mnuRenPhoto", "Rename Photos Using .des File", true);
  connect(renPhoto, &QAction::triggered, this, &frmMain::mnuRenPhoto_Click);
  QAction* renWODes = AddItem(tools, "mnuRenWODes", "Rename Photos Without .des File", true);
  connect(renWODes, &QAction::triggered, this, &frmMain::mnuRenWODes_Click);

  BuildWebToolsMenu(AddMenu(this, bar, "mnuWebTools", "&WebTools"));

  QMenu* check = AddMenu(this, bar, "mnuCheck", "&Check");
  AddItem(check, "mnuChkDsc", "&D-File (.dsc File)");

  QMenu* help = AddMenu(this, bar, "mnuHelp", "&Help");
  QAction* helpItem = AddItem(help, "mnuWindHelp", "Parvane Help", true);
  connect(helpItem, &QAction::triggered, this, &frmMain::ShowHelp);
  help->addSeparator();
  QAction* about = AddItem(help, "mnuHelpAbout", "&About", true);
  connect(about, &QAction::triggered, this, [this] {
    frmAbout box(nullptr);
    box.exec();
  });
}

// One table pairs each item with its handler, and the loop enables the item as it connects it,
// since BuildMenus made them all disabled. The Check menu is not among kProjectMenus, so its
// D-file item works without an open project; the others sit under menus that need one.
void frmMain::ConnectDFileCommands() {
  const std::pair<const char*, void (frmMain::*)()> commands[] = {
      {"mnuExpDFile", &frmMain::mnuExpDFile_Click},   {"mnuExpSelMks", &frmMain::mnuExpSelMks_Click},
      {"mnuChkDsc", &frmMain::mnuChkDsc_Click},       {"ToolsMergeDsc", &frmMain::ToolsMergeDsc_Click},
      {"mnuDOStoUnix", &frmMain::mnuDOStoUnix_Click}, {"mnuUnixToDOS", &frmMain::mnuUnixToDOS_Click},
      {"mnuFindProbChar", &frmMain::mnuFindProbChar_Click}};
  for (const auto& [name, handler] : commands) {
    QAction* a = action(name);
    a->setEnabled(true);
    connect(a, &QAction::triggered, this, handler);
  }
  // File > Exit offers the export of all marks.
  exportDFileAll = [this] { mnuExpDFile_Click(); };
}

void frmMain::mnuEditDesc_Click() {
  // The description form may call this after the main window is gone. QPointer turns null then, so
  // the call does nothing. The flag it sets is what makes mnuExit_Click offer the export.
  DescriptionForm()->changesMadeToFile = [main = QPointer<frmMain>(this)] {
    if (main) main->blnChangesMadeToFile = true;
  };
  InstallDescriptionCommands(DescriptionForm());
  InstallPhotoList(DescriptionForm());
  DescriptionForm()->OpenFromMainWindow(this, action("mnuOpenToFirstMk")->isChecked());
}

void frmMain::mnuGeoInv_Click() {
  // The window is made first so that the refreshed lists include its own.
  frmGeoInv* window = GeoInvForm();
  // Goes through the member at each call instead of copying it, so a LoadSSNBox replaced later is
  // the one that runs, and an empty one is skipped.
  window->loadSSNBox = [this] {
    if (LoadSSNBox) LoadSSNBox();
  };
  if (LoadSSNBox) LoadSSNBox();
  window->show();
  window->raise();
  window->activateWindow();
}

// The leading :: reaches the free function of the same name, which the method would otherwise
// hide. ErrorNumberOf is handed over so that it can turn a failure text into a number.
void frmMain::mnuRenPhoto_Click() { ::mnuRenPhoto_Click(this, ErrorNumberOf); }
void frmMain::mnuRenWODes_Click() { ::mnuRenWODes_Click(this, ErrorNumberOf); }

void frmMain::mnuGPPC_Click() {
  // Made first so that the refreshed lists include its own.
  frmGPPC* window = GPPCForm(this);
  window->loadSSNBox = [this] {
    if (LoadSSNBox) LoadSSNBox();
  };
  if (LoadSSNBox) LoadSSNBox();
  // Set before show(), because Qt does not apply a new modality to a window already visible. The
  // window blocks the others, yet show() returns at once, so this method ends while it is still
  // open.
  window->setWindowModality(Qt::ApplicationModal);
  window->show();
  window->raise();
  window->activateWindow();
}

// Names without an action are passed over in the loop. The Plot test has to come after it, since
// the loop has just set mnuPlot along with the rest and would leave it enabled with no command
// behind it.
void frmMain::SetProjectMenusEnabled(bool enabled) {
  for (const char* name : kProjectMenus)
    if (QAction* a = action(name)) a->setEnabled(enabled);
  // Plot stays off until the plot window is there to show the points.
  if (!plotProject) action("mnuPlot")->setEnabled(false);
}

// Two kinds of result: missing names gather in ErrMsg for the caller to judge, while a problem
// text is shown here at once and does not by itself stop the loading.
void frmMain::CheckLoadFiles(std::string& ErrMsg) {
  std::string problem;
  ::CheckLoadFiles(ErrMsg, programFolder_, ParvaneStartup(), &problem);
  if (!problem.empty()) MsgBox(problem, MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
}

// The file check runs first because it may set strHelpFile, and the fallbacks apply only while
// that is empty. With a file missing it returns before placement, options or recent files are
// touched.
bool frmMain::Form_Load() {
  std::string ErrMsg;
  CheckLoadFiles(ErrMsg);
  // The start-up file's help file; else the guide shipped in the support
  // folder; else the program folder's help file.
  if (strHelpFile.empty()) strHelpFile = ShippedGuide("Parvane");
  if (strHelpFile.empty()) strHelpFile = ProgramFolderPath(programFolder_) + "Parvane.chm";
  if (!ErrMsg.empty()) {
    MsgBox("The following support files were not found:\r\n" + ErrMsg, MsgButtons::Ok,
           MsgIcon::Critical, kTitle);
    // main() puts an empty function here during loading, as no event loop runs yet; the false
    // result is what tells it to drop the window.
    if (endProgram) endProgram();
    return false;
  }
  RestorePlacement();
  SetProjectMenusEnabled(false);
  RestoreOptions();
  LoadMRUList();
  return true;
}

void frmMain::RestorePlacement() { ::RestorePlacement(this, kMainPlacement); }

// Each pair is restored from one setting, the second item always the opposite of the first: with
// nothing stored, "ListbySSN" falls back to "True", so List by SSN is checked and List by
// Designation is not. setChecked does not emit triggered, so handlers connected to that signal do
// not run during the restore.
void frmMain::RestoreOptions() {
  action("mnuDfileOptions")->setVisible(SettingIsTrue("DFileOptions", "False"));
  const bool bySsn = SettingIsTrue("ListbySSN", "True");
  action("mnuBySSN")->setChecked(bySsn);
  action("mnubyDesig")->setChecked(!bySsn);
  const bool inxQuad = SettingIsTrue("InxQuad", "False");
  action("mnuInxQuad")->setChecked(inxQuad);
  action("mnuInxPos")->setChecked(!inxQuad);
  const bool uid = SettingIsTrue("NeighborUID", "False");
  action("mnuOptUID")->setChecked(uid);
  action("mnuOptDist")->setChecked(!uid);
  action("mnuSupPhotoRename")->setChecked(SettingIsTrue("SuppressPhotoRename", "False"));
  action("mnuOpenToFirstMk")->setChecked(SettingIsTrue("OpenToFirstMk", "False"));
  // Kept as text like the other settings; with nothing stored, "5" gives a precision of 5.
  const std::string prec = GetSetting(kTitle, "Settings", "DFilePrec", "5");
  intDFilePrec = CIntRound(Val(prec));
}

// Reads Name1 to Name8 in order and skips empty ones, so gaps close: with Name1 and Name3 filled,
// the list holds two entries. Clearing first keeps a second call from doubling it.
void frmMain::LoadMRUList() {
  mruList_.clear();
  for (int i = 1; i <= kMruCount; ++i) {
    const std::string v = GetSetting(kTitle, "MRUList", "Name" + std::to_string(i), "");
    if (!v.empty()) mruList_.push_back(v);
  }
  ShowMRUList();
}

void frmMain::ShowHelp() { ShowProgramHelp(this); }

void frmMain::BlankNulsKey() {
  // The scan needs an open project file; without one the key does nothing.
  if (strDesFileName.empty()) return;
  int32_t count = 0;
  std::string errorText;
  // The scan reports through both arguments; when errorText is filled, it alone is shown and the
  // count is dropped.
  BlankNulsInDesFile(count, errorText);
  if (!errorText.empty()) {
    MsgBox(errorText, MsgButtons::Ok, MsgIcon::Critical, kTitle);
    return;
  }
  MsgBox(FormatNumber(count, "######0") + "Nulls replaced.", MsgButtons::Ok, MsgIcon::None, kTitle);
}

// True means the key is used up, and eventFilter then keeps it from the control that had the
// focus. Only the key code is looked at, so F12 acts the same with Shift or Ctrl held.
bool frmMain::HandleKey(int key) {
  switch (key) {
    case Qt::Key_Escape:
      mnuExit_Click();
      return true;
    case Qt::Key_F10:
      action("mnuDfileOptions")->setVisible(true);
      // Stored at once, not at exit, so the item stays available in later runs however this one
      // ends.
      SaveSetting(kTitle, "Settings", "DFileOptions", "True");
      return true;
    case Qt::Key_F12:
      BlankNulsKey();
      return true;
    case Qt::Key_F1:
      ShowHelp();
      return true;
    default:
      return false;
  }
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  // The main window sees every key before its controls do.
  if (event->type() == QEvent::KeyPress) {
    auto* w = qobject_cast<QWidget*>(watched);
    // The filter sees the keys of the whole program, so it acts just for widgets whose top-level
    // window is this one. Dialogs and open pop-up menus are windows of their own, and Esc there
    // does not reach the Exit command. Qt's native window objects, which get the key first, fail
    // the cast above.
    if (w && w->window() == this && isVisible()) {
      if (HandleKey(static_cast<QKeyEvent*>(event)->key())) return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// Offers the export when the description form has reported changes, then closes whatever the
// answer. closeEvent can still refuse; the flag is not cleared here, so the next Exit asks again.
// Closing by the title bar goes straight to closeEvent, without this question.
void frmMain::mnuExit_Click() {
  if (blnChangesMadeToFile) {
    const MsgResult r = MsgBox(
        "Changes have been made to the file.\r\nWould you like to export the .dsc file?",
        MsgButtons::YesNo, MsgIcon::None, "Exit Program");
    if (r == MsgResult::Yes && exportDFileAll) {
      try {
        exportDFileAll();
      } catch (...) {
        // The way out goes on whatever the export did.
      }
    }
  }
  close();
}

// Uses the same kMainPlacement as RestorePlacement; the two must share it, or the place saved
// would not be the one read back.
void frmMain::SavePlacement() { ::SavePlacement(this, kMainPlacement); }

// Runs the way out once. The other windows are asked first, while a refusal can still leave
// everything as it was; after that the event is accepted and the steps below are not undone.
void frmMain::closeEvent(QCloseEvent* event) {
  // A text edited in a viewer and not saved is asked about before anything
  // hides or unloads: Cancel keeps the program, the viewer and the edit.
  if (!unloading_ && !OtherProgramWindowsLetGo(this)) {
    event->ignore();
    return;
  }
  event->accept();
  // A further close event can arrive while the first is still unloading, for instance through
  // processEvents below. It is accepted, but nothing is saved or ended twice.
  if (unloading_) return;
  // Raised before hide(), because the call-back given to ShowMainWindowWhenLastWindowGoes reads
  // it: still false, it could bring this window back once the last one goes.
  unloading_ = true;
  // Hidden first, so the window is gone before the others are unloaded; a
  // hidden window keeps its state and geometry for the placement.
  hide();
  // Lets the hiding take effect on the screen before the slower work of unloading starts.
  QCoreApplication::processEvents();
  SavePlacement();
  UnloadAll();
  // Comes last, with the placement saved and the other windows closed. The default only tells the
  // event loop to stop, so this object lives on until main() deletes it.
  if (endProgram) endProgram();
}

void frmMain::UnloadAll() {
  if (unloadAllRunning_) return;
  // Closing a window can run handlers that lead back here; the flag stops such a nested call, and
  // lowering it afterwards lets a later one work again.
  unloadAllRunning_ = true;
  CloseOtherProgramWindows(this);
  unloadAllRunning_ = false;
}
