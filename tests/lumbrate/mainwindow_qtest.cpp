// Lumbrate's main window driven offscreen through the prompts seam: start-up
// messages, placement, the menu tree, the recent pairs, File New and File
// Open down to the bytes on disk and the recycle bin, the viewer entry points
// and the View menu, Create > Abstract up to its running order, and Exit.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTextDocument>
#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

#include "support/qtestmain.h"
#include "support/killtable.h"
#include "viewerfixture.h"
#include "support/whenmodal.h"
#include "../store/startupfixture.h"
#include "desctext/ui/picklists.h"
#include "filetools/ui/frmEdit.h"
#include "filetools/ui/frmFTP.h"
#include "filetools/ui/frmGetFile.h"
#include "filetools/ui/frmListView.h"
#include "leveling/editors/ui/frmRIEdit.h"
#include "leveling/editors/ui/frmTVLEditor.h"
#include "leveling/editors/ui/frmlvlEditor.h"
#include "leveling/editors/ui/resetwindows.h"
#include "lumbrate/ui/frmRptData.h"
#include "lumbrate/ui/frmTrans.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "support/placewalk.h"
#include "support/faultwalk.h"
#include "support/whenmodal.h"
#include "leveling/build/abstractnetwork.h"
#include "leveling/build/ui/frmAbstract.h"
#include "leveling/build/vertobsrecord.h"
#include "leveling/common/marktable.h"
#include "leveling/common/obsfile.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/frmmain.h"
#include "lumbrate/ui/lumbrateprompts.h"
#include "platform/cp1252.h"
#include "platform/filecalls.h"
#include "platform/fileops.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/ui/frmDataSet.h"
#include "store/descrecord.h"
#include "store/pathhelpers.h"
#include "store/projectfile.h"
#include "store/programwide.h"
#include "store/projectopen.h"
#include "store/startup.h"
#include "store/texthelpers.h"
#include "store/ui/startroutine.h"
#include "projectforms/ui/smalldialogs.h"
#include "support/columns.h"

namespace fs = std::filesystem;

namespace {

const char* const kTitle = "Lumbrate";

std::shared_ptr<ScriptedPrompts> Script() {
  auto s = std::make_shared<ScriptedPrompts>();
  InstallPrompts(s);
  return s;
}

// A program folder with Lumbrate.ini (CR LF, or LF when asked) naming a
// private copy of the support folder.
pvtest::StartupFolders LumbrateFolders(const char* lineEnd = "\r\n") {
  auto f = pvtest::MakeStartupFolders(false);
  pvtest::WriteBytes(f.program / "Lumbrate.ini", "SUPPORT FILE PATH=" + f.support.string() +
                                                     "/" + lineEnd + "HELP FILE=" + lineEnd);
  return f;
}

struct Loaded {
  std::unique_ptr<frmMain> w;
  int ended = 0;
  pvtest::StartupFolders folders;
};

std::unique_ptr<Loaded> LoadMain(bool load = true) {
  auto l = std::make_unique<Loaded>();
  l->folders = LumbrateFolders();
  l->w = std::make_unique<frmMain>(l->folders.program);
  Loaded* raw = l.get();
  l->w->endProgram = [raw] { ++raw->ended; };
  l->w->today = [] { return QDate(2009, 3, 5); };
  l->w->showModal = [](QDialog&) {};
  if (load) {
    const bool ok = l->w->Form_Load();
    if (!ok) qWarning("Form_Load failed");
  }
  return l;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

bool Has(const ScriptedPrompts& s, const std::string& text) {
  for (const auto& a : s.asked)
    if (a.text == text) return true;
  return false;
}

// Files in the trash whose name starts with `stem`, each with its .trashinfo.
std::vector<fs::path> Trashed(const std::string& stem) {
  std::vector<fs::path> found;
  const fs::path files = fs::path(qgetenv("XDG_DATA_HOME").toStdString()) / "Trash" / "files";
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(files, ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(stem, 0) == 0 &&
        fs::exists(files.parent_path() / "info" / (name + ".trashinfo")))
      found.push_back(e.path());
  }
  return found;
}

const std::string kIdRecord =
    "000010*A *VERTOBS ABC   SAMPLE AGENCY" + std::string(29, ' ') + "88    20090305";

// The project form's boxes as a user leaves them.
void FillProjectForm(QDialog& d) {
  if (auto* ds = qobject_cast<frmDataSet*>(&d)) {
    ProjectDataBoxes b = ds->Boxes();
    b.JobCode = "A";
    b.Agency = "ABC";
    b.AgcyName = "SAMPLE AGENCY";
    b.VDatum = "88";
    ds->SetBoxes(b);
    ds->cmdOkay_Click();
  }
}

const char* const kObsFileMenus[] = {
    "mnuEdit",   "mnuView",     "mnuTransLoopmark", "mnuTransTopcon",   "mnuTransTDS",
    "mnuTransZeiss", "mnuTransRaw", "mnuHgfToLvl",  "mnuCreate",        "mnuImportLvl",
    "mnuPrint",  "mnuPlot",     "mnuCheck",         "mnuSortFile",      "mnuAddDesigToHgz",
    "mnuAddPIDs", "mnuAddPos",  "mnuChgTZ",         "mnuChangeElev"};


// ---- Windows that keep their place through Exit -----------------------------------

// `obs` opened by File > Open > .hgz without a description file (No to the
// one proposed, and its file dialog cancelled).
void OpenObsFile(frmMain& w, ScriptedPrompts& s, const std::string& obs) {
  s.textAnswers = {obs};
  s.messageAnswers = {MsgResult::No};
  w.mnuFileOpenhgz_Click();
  s.textAnswers.clear();
  s.messageAnswers.clear();
}

using pvtest::Shown;
template <const char* Button>
constexpr auto Press = pvtest::PressButton<Button>;

// A window that keeps its place when it unloads: how the program shows it,
// and how its own button (or key) hides it, leaving it loaded.
struct PlaceKeepingWindow {
  const char* name;  // objectName and settings section
  QWidget* (*show)(frmMain& w, ScriptedPrompts& s);
  void (*hide)(QWidget* window);
};

constexpr char kOkayButton[] = "cmdOkay", kCancelButton[] = "cmdCancel", kExitButton[] = "cmdExit";

const PlaceKeepingWindow kPlaceKeepingWindows[] = {
    // An observation file opened (which loads the project form unseen),
    // then Edit > Defaults: the project form shows; the additional project
    // data and the leveling defaults after it are cancelled.
    {"frmDataSet",
     [](frmMain& w, ScriptedPrompts& s) -> QWidget* {
       const std::string obs = (pvtest::MakeTempDir("defaults") / "line.hgz").string();
       pvtest::WriteBytes(obs, kIdRecord + "\r\n");
       OpenObsFile(w, s, obs);
       w.showModal = [](QDialog& d) {
         d.show();
         if (auto* h = qobject_cast<frmHorzDataSet*>(&d)) h->cmdCancel->click();
       };
       w.showLevelingDefaults = [] { return QString(); };
       w.action("mnuEditDefaults")->trigger();
       return DataSetForm(&w);
     },
     Press<kOkayButton>},
    {"frmRstGenInfo", [](frmMain& w, ScriptedPrompts&) -> QWidget* { return Shown(RstGenInfoForm(&w)); },
     Press<kCancelButton>},
    {"frmTVLEditor", [](frmMain& w, ScriptedPrompts&) -> QWidget* { return Shown(TvlEditorWindow(&w)); },
     Press<kExitButton>},
    {"frmlvlEditor", [](frmMain& w, ScriptedPrompts&) -> QWidget* { return Shown(LvlEditorWindow(&w)); },
     Press<kExitButton>},
    {"frmRIEdit", [](frmMain& w, ScriptedPrompts&) -> QWidget* { return Shown(RIEditWindow(&w)); },
     Press<kExitButton>},
    {"frmRptData", [](frmMain& w, ScriptedPrompts&) -> QWidget* { return Shown(RptDataForm(&w)); },
     [](QWidget* f) { static_cast<frmRptData*>(f)->mnuOkay->trigger(); }},
    {"frmGetFile", [](frmMain&, ScriptedPrompts&) -> QWidget* { return Shown(LumbrateGetFileForm()); },
     Press<kCancelButton>},
    {"frmSelectPoints", [](frmMain&, ScriptedPrompts&) -> QWidget* { return Shown(SelectPointsForm()); },
     Press<kOkayButton>},
    {"frmListView", [](frmMain&, ScriptedPrompts&) -> QWidget* { return Shown(ListViewWindow()); },
     Press<kCancelButton>},
    {"frmEdit", [](frmMain&, ScriptedPrompts&) -> QWidget* { return Shown(EditWindow()); },
     [](QWidget* v) { static_cast<frmEdit*>(v)->action("mnuCloseEditor")->trigger(); }},
    {"frmFTP", [](frmMain&, ScriptedPrompts&) -> QWidget* { return Shown(FtpWindow()); },
     [](QWidget* f) { QTest::keyClick(f, Qt::Key_Escape); }},  // Esc only hides it
};

// ---- Create > Abstract ----------------------------------------------------------

std::string Four(int p) { return QString::number(p).rightJustified(4, '0').toStdString(); }

// An observation file of part 1 (runnings given as from, to, km) with known
// equipment unless `instrument` names another serial.
std::string AbstractObsFile(const std::vector<std::tuple<int, int, const char*>>& runs,
                            const std::string& instrument = "EXAMPLE1") {
  std::string text = kIdRecord + "\r\n" +
                     BuildVertObsRecord(LineRecord, 20, {{"AccessionNumber", "L12345"},
                                                         {"LinePartNumber", "0001"}}) +
                     "\r\n" +
                     BuildVertObsRecord(EquipmentRecord, 30,
                                        {{"DateOfRunning", "090305"},
                                         {"InstrumentCode", "244"},
                                         {"InstrumentSerialNumber", instrument},
                                         {"Rod1Code", "081"},
                                         {"Rod1SerialNumber", "EXAMPLE1"},
                                         {"Rod2Code", "081"},
                                         {"Rod2SerialNumber", "EXAMPLE2"}}) +
                     "\r\n";
  int seq = 40;
  for (const auto& [from, to, km] : runs) {
    text += BuildVertObsRecord(RunningRecord, seq,
                               {{"DateOfRunning", "090305"}, {"StartingPtNumber", Four(from)},
                                {"EndingPtNumber", Four(to)}, {"DistanceUnits", "KM"},
                                {"LengthOfRunning", km}, {"ElevationUnits", "MT"},
                                // A difference of 0 given: a blank one is none, and stops the abstract.
                                {"ElevationDifference", "   0.00000"}}) +
            "\r\n";
    seq += 10;
  }
  return text + QString::number(seq).rightJustified(6, '0').toStdString() + "*A *\r\n";
}

// Line 11-12-13 with the spur 12-14.
const std::vector<std::tuple<int, int, const char*>> kSpurLine = {
    {11, 12, "1.000"}, {12, 13, "1.000"}, {12, 14, "0.300"}};

// The abstract dialog as a user fills it (or cancels it); records the bench
// marks it offered.
struct AbstractAnswers {
  std::string part = "1", start = "0011", end = "0013", elevation = "100.000";
  bool cancel = false;
  bool byEnter = false;  // the button pressed by Enter with the focus on it
  QStringList offered;
  std::function<void(QDialog&)> Filler() {
    return [this](QDialog& d) {
      auto* a = qobject_cast<frmAbstract*>(&d);
      if (!a) return;
      for (int i = 0; i < a->cboStartMk->count(); ++i) offered << a->cboStartMk->itemText(i);
      if (!cancel) {
        a->cboLevLineNumber->setEditText(Q(part));
        a->cboStartMk->setEditText(Q(start));
        a->cboEndMk->setEditText(Q(end));
        a->txtStartEl->setText(Q(elevation));
      }
      if (!byEnter) return cancel ? a->cmdCancel_Click() : a->cmdOkay_Click();
      QPushButton* button = cancel ? a->cmdCancel : a->cmdOkay;
      a->show();
      QApplication::setActiveWindow(a);
      button->setFocus();
      QTest::keyClick(button, Qt::Key_Return);
      a->hide();
    };
  }
};

struct AbstractSetup {
  std::unique_ptr<Loaded> l;
  std::shared_ptr<ScriptedPrompts> script;
  std::string obsPath, obsBytes;
  AbstractAnswers answers;
};

// A small double-run line 11-12-13 with the spur 12-14, its corrections and
// an old section record of the part: the sections' runnings in both
// directions, stored, computed and missing refraction, a field rejection, a
// 21-day gap before the spur, whose end mark is placed 0.27 km off.
std::string FieldLineObsFile(bool terminator = true) {
  long seq = 10;
  std::string text = kIdRecord + "\r\n";
  const auto add = [&](const VertObsLayout& layout, const VertObsValues& values) {
    text += BuildVertObsRecord(layout, seq += 10, values) + "\r\n";
  };
  add(LineRecord, {{"AccessionNumber", "L12345"}, {"LinePartNumber", "0001"},
                   {"FieldObsStart", "20090305"}, {"FieldObsComp", "20090326"}, {"Units", "MM"},
                   {"ToleranceFactor", "4.0"}, {"OrderClass", "12"}});
  add(LineTitleRecord, {{"LineTitle", "SAMPLE LINE ALPHA TO CHARLIE"}});
  add(SectionRecord, {{"SurveyPtNumber", "0011"}, {"Designation", "OLD RECORD"}});
  const auto equip = [&](const char* date) {
    add(EquipmentRecord, {{"DateOfRunning", date}, {"InstrumentCode", "244"},
                          {"InstrumentSerialNumber", "EXAMPLE1"}, {"Rod1Code", "081"},
                          {"Rod1SerialNumber", "EXAMPLE1"}, {"Rod2Code", "081"},
                          {"Rod2SerialNumber", "EXAMPLE2"}, {"UpperProbeHt", "150"},
                          {"LowerProbeHt", "050"}});
  };
  const auto run = [&](const char* date, int from, int to, const char* time, const char* dh,
                       const char* km, const char* refr, const char* partial,
                       const char* reject = "") {
    const std::string diff = std::string(10 - std::strlen(dh), ' ') + dh;
    add(RunningRecord, {{"DateOfRunning", date}, {"StartingPtNumber", Four(from)},
                        {"EndingPtNumber", Four(to)}, {"StartingTime", time},
                        {"TemperatureScale", "C"}, {"StartingTemp", "20.0"},
                        {"EndingTemp", "22.0"}, {"DistanceUnits", "KM"},
                        {"LengthOfRunning", km}, {"ElevationUnits", "MT"},
                        {"ElevationDifference", diff}});
    add(CorrectionRecord, {{"DateOfRunning", date}, {"StartingPtNumber", Four(from)},
                           {"EndingPtNumber", Four(to)}, {"StartingTime", time},
                           {"RefractionCorr", refr}, {"FieldOfficeRejection", reject},
                           {"TemperatureScale", "C"}, {"MeanTempUpperProbe", "21.0"},
                           {"MeanTempLowerProbe", "20.0"}, {"PartialRefractionCorr", partial}});
  };
  equip("090305");
  run("090305", 11, 12, "0900", "1.23456", "1.000", "-0.10", "");
  run("090305", 12, 11, "1000", "-1.23500", "1.000", "", "0.0012345");
  equip("090306");
  run("090306", 12, 13, "0800", "-0.54321", "1.000", "", "");
  run("090306", 13, 12, "0900", "0.54400", "1.000", "0.05", "");
  equip("090326");
  run("090326", 12, 14, "0800", "2.00000", "0.300", "0.00", "");
  run("090326", 14, 12, "0900", "-2.00020", "0.300", "0.00", "");
  run("090326", 12, 14, "1000", "2.50000", "0.300", "0.00", "", "F");
  if (terminator) text += FormatNumber(seq + 10, "000000") + "*A *\r\n";
  return text;
}

// The job as the abstract finds it: the observation file open, its marks
// in the table (11-14, two of them with published heights).
void OpenAbstractJob(AbstractSetup& s) {
  strVertObsFileName = s.obsPath;
  SetObsFileNames(s.obsPath, ObsFileEvent::Opened);
  const char* names[] = {"ALPHA", "DELTA", "CHARLIE", "BRAVO"};
  const char* positions[] = {"3800000770000", "3800000770041", "3800000770122", "3800100770041"};
  for (int i = 0; i < 4; ++i) {
    strMarkDesig[11 + i] = names[i];
    strMarkPos[11 + i] = positions[i];
    strMarkPid[11 + i] = "AB000" + std::to_string(i + 1);
  }
  strMarkElev[12] = "101.250";
  strMarkElev[11] = "100.0000";
  blnMarkHasPubElev[11] = true;
  strMarkElev[13] = "98.7500";
  blnMarkHasPubElev[13] = true;
  s.l->w->EnableObsFileMenus();
}

std::unique_ptr<AbstractSetup> AbstractSetupFor(const std::string& obsBytes) {
  auto s = std::make_unique<AbstractSetup>();
  s->script = Script();
  s->l = LoadMain();
  const fs::path dir = pvtest::MakeTempDir("abs");
  s->obsPath = (dir / "job.hgz").string();
  s->obsBytes = obsBytes;
  pvtest::WriteBytes(s->obsPath, obsBytes);
  OpenAbstractJob(*s);
  return s;
}

// The observation file the check passes, written as `dir`/line5.hgz and
// held open in `w`, the check's menus enabled. Returns its path.
std::string HoldCheckableLine(frmMain& w, const fs::path& dir) {
  const std::string obs = (dir / "line5.hgz").string();
  pvtest::WriteCheckableLine(obs);
  strVertObsFileName = obs;
  w.EnableObsFileMenus();
  return obs;
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { strProgramTitle = kTitle; }

  void init() {
    ResetProgramState();
    strProgramTitle = kTitle;
    for (const char* section : {"frmMain", "Settings", "MRUList"}) DeleteSetting(kTitle, section);
    SyncSettings(kTitle);
  }

  // A test that stops early leaves no write failure behind for the next.
  void cleanup() { SetReplaceFailHook({}); }

  // First, while the main window is the only window of the program.
  void escWithTheMainWindowAloneEndsAtOnce() {
    Script();
    auto l = LoadMain();
    QVERIFY(l->w->Form_KeyPress(Qt::Key_Escape));
    QCOMPARE(l->ended, 1);
    QVERIFY(!HasSetting(kTitle, "frmMain", "Top"));
    QVERIFY(!l->w->Form_KeyPress(Qt::Key_A));
    QCOMPARE(l->ended, 1);
  }

  void builtProgramFindsTheBundledSupportFolder() {
    const fs::path programFolder(PV_LUMBRATE_DIR);
    const std::string ini = pvtest::ReadBytes(programFolder / "Lumbrate.ini");
    QVERIFY(ini.find("SUPPORT FILE PATH=") == 0);
    QVERIFY(ini.find("\r\n") == ini.find('\n') - 1);  // CR LF, not a bare LF
    QVERIFY(ini.compare(ini.size() - 2, 2, "\r\n") == 0);
    std::string err;
    CheckLoadFiles(err, programFolder, LumbrateStartup());
    QCOMPARE(Q(err), QString());
    QCOMPARE(fs::canonical(strSupportPath), fs::canonical(pvtest::SupportDir()));
    // ... and the user guide shipped in it.
    QVERIFY(fs::is_regular_file(strHelpFile));
    QCOMPARE(fs::canonical(strHelpFile), fs::canonical(pvtest::SupportDir() / "help" / "Lumbrate.html"));
  }

  void startRoutineShowsSplashFiveSecondsOnFirstRun() {
    Script();
    const auto f = LumbrateFolders();
    StartRoutine r;
    r.title = kTitle;
    r.acquireInstance = [](const std::string&) { return true; };
    frmMain* made = nullptr;
    r.loadMainWindow = [&]() -> QWidget* {
      made = new frmMain(f.program);
      made->endProgram = [] {};
      if (made->Form_Load()) return made;
      delete made;
      return nullptr;
    };
    r.makeSplash = [] { return new frmQZVSplash(); };
    auto t = std::make_shared<double>(1000.0);
    r.clock = [t] { return *t += 0.5; };
    r.pauseMs = 0;
    int seconds = -1;
    r.onSplashWait = [&](int s) { seconds = s; };
    SetBusyPointerHandler(nullptr);
    std::unique_ptr<QWidget> shown(Main(r));
    QVERIFY(shown && shown.get() == made);
    QVERIFY(made->isVisible());
    QCOMPARE(seconds, 5);
    // The hourglass of project loading is installed, and shows and goes.
    const BusyPointerHandler busy = SetBusyPointerHandler(nullptr);
    SetBusyPointerHandler(busy);
    QVERIFY(busy == &ProjectBusyPointer);
    QVERIFY(!QApplication::overrideCursor());
    busy(true);
    QVERIFY(QApplication::overrideCursor() &&
            QApplication::overrideCursor()->shape() == Qt::WaitCursor);
    busy(false);
    QVERIFY(!QApplication::overrideCursor());
    made->hide();
  }

  void missingRodsDatEndsWithOneMessage() {
    auto script = Script();
    auto l = LoadMain(false);
    fs::remove(ResolveSupportFile(l->folders.support, "Rods.dat"));
    QVERIFY(!l->w->Form_Load());
    QCOMPARE(l->ended, 1);
    QVERIFY(!l->w->isVisible());
    QCOMPARE(script->messages().size(), size_t(1));
    QCOMPARE(Q(script->asked[0].text), QString("File(s) not found:\r\nRods.dat\r\n"));
    QCOMPARE(Q(script->asked[0].title), QString(kTitle));
  }

  void missingStartupFileNamesOnlyIt() {
    auto script = Script();
    frmMain w(pvtest::MakeTempDir("noini"));
    int ended = 0;
    w.endProgram = [&] { ++ended; };
    QVERIFY(!w.Form_Load());
    QCOMPARE(ended, 1);
    QCOMPARE(Q(script->asked.at(0).text), QString("File(s) not found:\r\nLumbrate.ini\r\n"));
  }

  void lfEndedStartupFileWorks() {
    auto script = Script();
    const auto f = LumbrateFolders("\n");
    frmMain w(f.program);
    w.endProgram = [] {};
    QVERIFY(w.Form_Load());
    QVERIFY(script->asked.empty());
    QCOMPARE(Q(strSupportPath), Q(f.support.string() + "/"));
  }

  void firstRunPlacementOptionsAndMenus() {
    Script();
    auto l = LoadMain();
    frmMain& w = *l->w;
    QCOMPARE(w.windowTitle(), QString("Lumbrate"));
    QCOMPARE(w.size(), QSize(9600 / 15, 7200 / 15));
    QCOMPARE(w.pos(), QPoint(0, 0));
    QVERIFY(w.action("mnuBySpn")->isChecked());
    QVERIFY(!w.action("mnuByDesig")->isChecked());
    for (int i = 1; i <= 8; ++i)
      QVERIFY(!w.action(QString("mnuFileMRUItem(%1)").arg(i))->isVisible());
    QVERIFY(!w.action("mnuFileMRUSep")->isVisible());
    for (const char* name : kObsFileMenus) QVERIFY2(!w.action(name)->isEnabled(), name);
    for (const char* name : {"mnuFileNewHgz", "mnuFileOpenhgz", "mnuFileNewRst", "mnuFileOpenRst",
                             "mnuExit", "mnuTranslate", "mnuUtilities", "mnuWebTools", "mnuHelp",
                             "mnuHelpAbout", "mnuHgzToTarvel6", "mnuCompSun", "mnuTZCalc"})
      QVERIFY2(w.action(name)->isEnabled(), name);
    QVERIFY(!w.action("mnuConverDRecs")->isVisible());
    QCOMPARE(w.action("mnuView")->text(), QString("&View"));
    QCOMPARE(w.action("mnuUtilities")->text(), QString("Tools"));
    QCOMPARE(w.findChild<QMenu*>("mnuViewMenu")->actions().size(), 10);

    // The option pair keeps one check mark and its setting.
    w.action("mnuByDesig")->trigger();
    QVERIFY(w.action("mnuByDesig")->isChecked());
    QVERIFY(!w.action("mnuBySpn")->isChecked());
    QCOMPARE(Q(GetSetting(kTitle, "Settings", "ListbySSN")), QString("False"));
  }

  void savedWindowStateKeepsPlacementUnapplied() {
    Script();
    SaveSetting(kTitle, "frmMain", "WindowState", "2");
    SaveSetting(kTitle, "frmMain", "Width", "3000");
    SaveSetting(kTitle, "Settings", "ListbySSN", "False");
    auto l = LoadMain();
    QVERIFY(l->w->width() != 200);
    QVERIFY(l->w->action("mnuByDesig")->isChecked());
  }

  void recentPairsCloseUpInTheMenu() {
    Script();
    SaveSetting(kTitle, "MRUList", "Name1", "a.hgz");
    SaveSetting(kTitle, "MRUList", "Name2", "");
    SaveSetting(kTitle, "MRUList", "Name3", "c.hgz");
    auto l = LoadMain();
    frmMain& w = *l->w;
    QCOMPARE(w.action("mnuFileMRUItem(1)")->text(), QString("&1 a.hgz"));
    QCOMPARE(w.action("mnuFileMRUItem(2)")->text(), QString("&2 c.hgz"));
    QVERIFY(w.action("mnuFileMRUItem(2)")->isVisible());
    QVERIFY(!w.action("mnuFileMRUItem(3)")->isVisible());
    QVERIFY(w.action("mnuFileMRUSep")->isVisible());
  }

  void fileNewWritesTheIdentificationRecord() {
    auto script = Script();
    auto l = LoadMain();
    frmMain& w = *l->w;
    w.showModal = FillProjectForm;
    const fs::path dir = pvtest::MakeTempDir("new");
    const std::string path = (dir / "Line7.hgz").string();
    script->textAnswers = {path, "\x18"};  // the new name; the description dialog cancelled
    w.mnuFileNewHgz_Click();
    QCOMPARE(Q(pvtest::ReadBytes(path)), Q(kIdRecord + "\r\n"));
    QCOMPARE(lngSeqNo, 20);
    QVERIFY(Has(*script, "Use this description file:\r\n ?"));
    QCOMPARE(w.windowTitle(), Q("Lumbrate     " + path));
    QCOMPARE(Q(strVertObsFileName), Q(path));  // the case the user gave
    QCOMPARE(Q(strRILoadFileName), Q((dir / "Line7RI.txt").string()));
    QCOMPARE(Q(GetSetting(kTitle, "Settings", "TvlDirectory")), Q(dir.string() + "/"));
    QCOMPARE(w.MRUPairs().size(), 1);
    QCOMPARE(Q(GetSetting(kTitle, "MRUList", "Name1")), Q(path));
    QCOMPARE(Q(GetSetting(kTitle, "MRUList", "DName1")), QString());
    for (const char* name : {"mnuEdit", "mnuView", "mnuCreate", "mnuPrint", "mnuCheck",
                             "mnuAddPIDs"})
      QVERIFY2(w.action(name)->isEnabled(), name);
    // Enabled menus, but their items without a command stay disabled.
    QVERIFY(w.action("mnuChangeElev")->isEnabled());
    for (QAction* a : w.findChildren<QAction*>()) {
      const QString name = a->objectName();
      if (!name.startsWith("mnu") || name.startsWith("mnuFileMRU") || a->menu() || a->isSeparator() ||
          !a->isVisible())
        continue;
      QVERIFY2(a->isEnabled() == w.IsWired(name), qPrintable(name));
    }
    QVERIFY(w.action("mnuViewBms")->isEnabled());
  }

  void fileNewOverExistingNoLeavesEverything() {
    auto script = Script();
    auto l = LoadMain();
    frmMain& w = *l->w;
    const fs::path dir = pvtest::MakeTempDir("newno");
    const std::string path = (dir / "old.hgz").string();
    pvtest::WriteBytes(path, "000010*Z *VERTOBS OLD\r\n000020*15*KEEP\r\n");
    strVertObsFileName = "/earlier/open.hgz";
    w.setWindowTitle("Lumbrate     /earlier/open.hgz");
    script->textAnswers = {path};
    script->messageAnswers = {MsgResult::No};
    w.mnuFileNewHgz_Click();
    QVERIFY(Has(*script, "TARVEL OBS FILE EXISTS.\nDO YOU WANT TO OVERWRITE IT?"));
    QCOMPARE(Q(pvtest::ReadBytes(path)), QString("000010*Z *VERTOBS OLD\r\n000020*15*KEEP\r\n"));
    QCOMPARE(w.MRUPairs().size(), 0);
    QCOMPARE(Q(strVertObsFileName), QString("/earlier/open.hgz"));
    QCOMPARE(w.windowTitle(), QString("Lumbrate     /earlier/open.hgz"));
    QVERIFY(!w.action("mnuView")->isEnabled());
  }

  void fileNewOverExistingYesTrashesTheOldFile() {
    auto script = Script();
    auto l = LoadMain();
    frmMain& w = *l->w;
    w.showModal = FillProjectForm;
    const fs::path dir = pvtest::MakeTempDir("newyes");
    const std::string path = (dir / "replaced1.hgz").string();
    pvtest::WriteBytes(path, "OLD CONTENT\r\n");
    script->textAnswers = {path, "\x18"};
    script->messageAnswers = {MsgResult::Yes, MsgResult::No};
    w.mnuFileNewHgz_Click();
    QCOMPARE(Q(pvtest::ReadBytes(path)), Q(kIdRecord + "\r\n"));
    const auto trashed = Trashed("replaced1");
    QCOMPARE(trashed.size(), size_t(1));
    QCOMPARE(Q(pvtest::ReadBytes(trashed[0])), QString("OLD CONTENT\r\n"));
  }

  // File > New in a folder that takes no file (read-only media): the message
  // names the user's file, not a scratch file, and the title bar, the open
  // file and the recent files keep what was open before.
  void fileNewThatCannotWriteLeavesTheTitleAndRecentFiles() {
    auto script = Script();
    auto l = LoadMain();
    frmMain& w = *l->w;
    w.showModal = FillProjectForm;
    const fs::path dir = pvtest::MakeTempDir("newro");
    const std::string path = (dir / "Line8.hgz").string();
    strVertObsFileName = "/earlier/open.hgz";
    strAbsFileName = "/earlier/open.abs";
    w.setWindowTitle("Lumbrate     /earlier/open.hgz");
    // The mark table of the file open before, which New clears.
    strMarkDesig[12] = "BM 12";
    strMarkPid[12] = "AB1234";
    strMarkPos[12] = "3845300770000";
    strMarkElev[12] = "12.345";
    dtmMarkYearSet[12] = 20000;
    blnMarkHasPubElev[12] = true;
    blnMarkNotFound[13] = true;
    strMarkStability[12] = "B";
    strProjTitle = "EARLIER LINE";
    SetReplaceFailHook([](std::string_view step) {
      return step == "write" ? std::string("Read-only file system") : std::string();
    });
    script->textAnswers = {path, "\x18"};
    w.mnuFileNewHgz_Click();
    SetReplaceFailHook({});
    QCOMPARE(Q(strMarkDesig[12]), QString("BM 12"));
    QCOMPARE(Q(strMarkPid[12]), QString("AB1234"));
    QCOMPARE(Q(strMarkPos[12]), QString("3845300770000"));
    QCOMPARE(Q(strMarkElev[12]), QString("12.345"));
    QCOMPARE(dtmMarkYearSet[12], 20000.0);
    QVERIFY(blnMarkHasPubElev[12]);
    QVERIFY(blnMarkNotFound[13]);
    QCOMPARE(Q(strMarkStability[12]), QString("B"));
    QCOMPARE(Q(strProjTitle), QString("EARLIER LINE"));
    QVERIFY(!fs::exists(path));
    QCOMPARE(Q(script->messages().back()),
             Q("Unable to write " + path + ": Read-only file system\r\nUnable to write to " + path +
               "!"));
    QCOMPARE(Q(script->asked.back().title), QString("File New"));
    QCOMPARE(w.windowTitle(), QString("Lumbrate     /earlier/open.hgz"));
    QCOMPARE(Q(strVertObsFileName), QString("/earlier/open.hgz"));
    QCOMPARE(Q(strAbsFileName), QString("/earlier/open.abs"));
    QCOMPARE(w.MRUPairs().size(), 0);
    QCOMPARE(Q(GetSetting(kTitle, "MRUList", "Name1")), QString());
    QVERIFY(!w.action("mnuFileMRUItem(1)")->isVisible());
  }

  // A message naming a file in a folder of blanks and non-ASCII letters
  // shows the name as the file system has it (UTF-8), not read as
  // Windows-1252 ("PrÃ¼fung"): the real message box, as the user sees it.
  void aMessageShowsANonAsciiPathAsTyped() {
    Script();
    auto l = LoadMain();
    frmMain& w = *l->w;
    w.showModal = FillProjectForm;
    const fs::path dir = pvtest::MakeTempDir("newro") / "Feld Daten \u00FCn\u00EFcode" / "Pr\u00FCfung";
    fs::create_directories(dir);
    const std::string path = (dir / "Line8.hgz").string();
    // The real boxes, with the file dialog answered.
    struct Shown : LumbratePrompts {
      std::string chosen;
      std::string openFile(const FileDialogRequest&) override { return std::exchange(chosen, ""); }
      std::string saveFile(const FileDialogRequest&) override { return std::exchange(chosen, ""); }
    };
    auto shown = std::make_shared<Shown>();
    shown->chosen = path;
    InstallPrompts(shown);
    SetReplaceFailHook([](std::string_view step) {
      return step == "write" ? std::string("Read-only file system") : std::string();
    });
    QStringList texts;  // every box the command shows, answered
    pvtest::ModalAnswerer answer([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (box) texts << box->text();
      // A Yes/No question ignores its close box: it is answered No.
      if (QAbstractButton* no = box ? box->button(QMessageBox::No) : nullptr) no->click();
      else modal->close();
    });
    w.mnuFileNewHgz_Click();
    SetReplaceFailHook({});
    Script();
    QVERIFY(!texts.isEmpty());
    const QString text = texts.last();
    const QString shownPath = QString::fromUtf8(path.c_str());
    QVERIFY(shownPath.contains(QStringLiteral("Feld Daten \u00FCn\u00EFcode/Pr\u00FCfung")));
    QCOMPARE(text, "Unable to write " + shownPath + ": Read-only file system\nUnable to write to " +
                       shownPath + "!");
  }

  void fileNewWithoutStartupFileStops() {
    auto script = Script();
    auto l = LoadMain();
    fs::remove(l->folders.program / "Lumbrate.ini");
    l->w->mnuFileNewHgz_Click();
    QCOMPARE(script->messages(), std::vector<std::string>{"Lumbrate.ini file not found"});
    QVERIFY(script->fileRequests.empty());
  }

  // An observation file on read-only media (here an immutable folder: the
  // tests may run as the super-user, whom permissions do not stop) opens for
  // viewing: no copy in the recycle bin, no line-end conversion, a notice
  // naming the file, and a change is refused with a message naming it.
  void readOnlyObservationFileOpensForViewing() {
    auto script = Script();
    auto l = LoadMain();
    frmMain& w = *l->w;
    const fs::path dir = pvtest::MakeTempDir("rohgz");
    const std::string obs = (dir / "LINE5.hgz").string();
    const std::string bytes =
        "000010*A *VERTOBS ABC   SAMPLE AGENCY\n000020*15*NOTE\n000030*ABC*\n";
    pvtest::WriteBytes(obs, bytes);
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    if (geteuid() == 0) std::system(("chattr +i '" + dir.string() + "' 2>/dev/null").c_str());
    const bool writable = std::fopen((dir / "probe").c_str(), "w") != nullptr;
    auto unlock = [&] {
      if (geteuid() == 0) std::system(("chattr -i '" + dir.string() + "' 2>/dev/null").c_str());
      fs::permissions(dir, fs::perms::owner_all);
    };
    if (writable) {
      fs::remove(dir / "probe");
      unlock();
      QSKIP("no read-only folder can be made here");
    }
    script->textAnswers = {obs, "\x18"};
    script->messageAnswers = {MsgResult::No, MsgResult::Ok};
    w.mnuFileOpenhgz_Click();
    const std::vector<std::string> opened = script->messages();
    const QString title = w.windowTitle();
    const bool viewOn = w.action("mnuView")->isEnabled();
    script->asked.clear();
    w.mnuSortFile_Click();
    const std::vector<std::string> sorted = script->messages();
    const std::string after = pvtest::ReadBytes(obs);
    std::vector<std::string> listing;
    for (const auto& e : fs::directory_iterator(dir)) listing.push_back(e.path().filename().string());
    unlock();

    QVERIFY(!opened.empty());
    QCOMPARE(Q(opened.back()),
             Q(obs + "\r\nis read-only: it is open for viewing, and changes to it cannot be saved."));
    for (const std::string& m : opened)
      QVERIFY2(m.find("Unable to") == std::string::npos, m.c_str());
    QCOMPARE(title, Q("Lumbrate     " + obs));
    QVERIFY(viewOn);
    QCOMPARE(Q(Organ), QString("SAMPLE AGENCY"));
    QCOMPARE(sorted.size(), std::size_t(1));
    QVERIFY2(sorted[0].find(obs) != std::string::npos && sorted[0] != "Sorting complete!",
             sorted[0].c_str());
    QCOMPARE(Q(after), Q(bytes));
    QCOMPARE(listing, std::vector<std::string>{"LINE5.hgz"});
    QVERIFY(Trashed("LINE5").empty());
  }

  void openConvertsKeepsOldVersionAndPairsTheDescription() {
    auto script = Script();
    auto l = LoadMain();
    frmMain& w = *l->w;
    const fs::path dir = pvtest::MakeTempDir("data");
    const std::string obs = (dir / "LINE1.HGZ").string();
    const std::string unix = "000010*A *VERTOBS ABC   SAMPLE AGENCY\n000020*15*NOTE\n";
    pvtest::WriteBytes(obs, unix);
    // A description file without an extension is read as a D-file.
    const std::string desc = (dir / "marks").string();
    pvtest::WriteBytes(desc, "");
    script->textAnswers = {obs, desc};
    script->messageAnswers = {MsgResult::No};
    w.mnuFileOpenhgz_Click();

    QCOMPARE(Q(pvtest::ReadBytes(obs)),
             QString("000010*A *VERTOBS ABC   SAMPLE AGENCY\r\n000020*15*NOTE\r\n"));
    const auto trashed = Trashed("LINE1");
    QCOMPARE(trashed.size(), size_t(1));
    QCOMPARE(Q(pvtest::ReadBytes(trashed[0])), Q(unix));
    QCOMPARE(Q(strRILoadFileName), Q((dir / "LINE1RI.txt").string()));
    QCOMPARE(Q(strTransmitFileName), Q((dir / "Transmit.txt").string()));
    QCOMPARE(Q(strRunListFileName), Q((dir / "LINE1.rlst").string()));
    QCOMPARE(Q(Organ), QString("SAMPLE AGENCY"));
    QCOMPARE(lngSeqNo, 20);
    QCOMPARE(Q(script->fileRequests.at(0).title), QString("Open .hgz File - "));
    QVERIFY(Has(*script, "Use this description file:\r\n ?"));
    QVERIFY(Has(*script, "Zero-length .dsc file!"));
    QCOMPARE(Q(GetSetting(kTitle, "MRUList", "Name1")), Q(obs));
    QCOMPARE(Q(GetSetting(kTitle, "MRUList", "DName1")), Q(desc));
    QCOMPARE(w.windowTitle(), Q("Lumbrate     " + obs));
    for (const char* name : kObsFileMenus)
      QVERIFY2(w.action(name)->isEnabled() || !w.IsWired(name), name);
    QVERIFY(w.action("mnuView")->isEnabled());

    // The recent item opens it again and proposes the paired description.
    script->asked.clear();
    script->messageAnswers = {MsgResult::Yes};
    w.action("mnuFileMRUItem(1)")->trigger();
    QVERIFY(Has(*script, "Use this description file:\r\n" + desc + " ?"));
    QCOMPARE(Trashed("LINE1").size(), size_t(2));

    // No, then Esc in "Open Description File": silent, and the pair keeps
    // its description file (it was once stored empty, "DName1=", and the
    // next open asked about no file).
    script->asked.clear();
    script->fileRequests.clear();
    script->messageAnswers = {MsgResult::No};
    script->textAnswers = {"\x18"};
    w.action("mnuFileMRUItem(1)")->trigger();
    QCOMPARE(Q(script->fileRequests.at(0).title), QString("Open Description File"));
    QCOMPARE(script->messages().size(), std::size_t(1));
    QCOMPARE(Q(GetSetting(kTitle, "MRUList", "DName1")), Q(desc));
    script->asked.clear();
    script->messageAnswers = {MsgResult::Yes};
    w.action("mnuFileMRUItem(1)")->trigger();
    QVERIFY(Has(*script, "Use this description file:\r\n" + desc + " ?"));
  }

  void projectFileAsDescriptionLoadsTheMarks() {
    auto script = Script();
    auto l = LoadMain();
    const fs::path dir = pvtest::MakeTempDir("withdes");
    const std::string obs = (dir / "line2.hgz").string();
    pvtest::WriteBytes(obs, kIdRecord + "\r\n");
    DescRecord header, mark;
    ClearRecord(header);
    ClearRecord(mark);
    header.SSN = "0000";
    mark.SSN = "0012";
    mark.PID = "AB1234";
    mark.Designation = "BM 12";
    mark.LatHemi = "N";
    mark.Latitude = "384530.00000";
    mark.LonHemi = "W";
    mark.Longitude = "0770000.00000";
    const std::string des = (dir / "Job.des").string();
    pvtest::WriteBytes(des, std::string(RecordBytes(header)) + std::string(RecordBytes(mark)));
    script->textAnswers = {obs, des};
    script->messageAnswers = {MsgResult::No};
    l->w->mnuFileOpenhgz_Click();
    QCOMPARE(Q(strMarkDesig[12]), QString("BM 12"));
    QCOMPARE(Q(strDesFileName), Q(des));
    QCOMPARE(Q(GetSetting(kTitle, "Settings", "LastDesFullName")), Q(des));
    QCOMPARE(Q(GetSetting(kTitle, "Settings", "LastDesDirectory")), Q(dir.string() + "/"));
    QCOMPARE(Q(GetSetting(kTitle, "MRUList", "DName1")), Q(des));
  }

  // A project the open refuses ("The .des file appears corrupted.") is not
  // remembered: the description dialogs go on proposing the last project
  // that passed (they proposed the refused one).
  void refusedProjectIsNotRemembered() {
    auto script = Script();
    auto l = LoadMain();
    const fs::path dir = pvtest::MakeTempDir("refuseddes");
    const std::string obs = (dir / "line2.hgz").string();
    pvtest::WriteBytes(obs, kIdRecord + "\r\n");
    const std::string good = (dir / "good" / "Good.des").string();
    SaveSetting(kTitle, "Settings", "LastDesFullName", good);
    SaveSetting(kTitle, "Settings", "LastDesDirectory", FolderOf(good));
    const std::string des = (dir / "Cut.des").string();
    pvtest::WriteBytes(des, std::string(100, ' '));
    script->textAnswers = {obs, des};
    script->messageAnswers = {MsgResult::No, MsgResult::Ok};
    l->w->action("mnuFileOpenhgz")->trigger();
    QVERIFY(Has(*script, "The .des file appears corrupted."));
    QCOMPARE(Q(GetSetting(kTitle, "Settings", "LastDesFullName")), Q(good));
    QCOMPARE(Q(GetSetting(kTitle, "Settings", "LastDesDirectory")), Q(FolderOf(good)));
    QCOMPARE(Q(pvtest::ReadBytes(des)), Q(std::string(100, ' ')));
  }

  // Nor is it paired with the job: the recent entry's description file
  // stays the one it named before (it became the refused file, "DName1=",
  // proposed at every later open with Yes the default).
  void refusedProjectIsNotPairedWithTheJob() {
    auto script = Script();
    auto l = LoadMain();
    frmMain& w = *l->w;
    const fs::path dir = pvtest::MakeTempDir("refusedpair");
    const std::string obs = (dir / "line2.hgz").string();
    pvtest::WriteBytes(obs, kIdRecord + "\r\n");
    DescRecord header, mark;
    ClearRecord(header);
    ClearRecord(mark);
    header.SSN = "0000";
    mark.SSN = "0012";
    mark.Designation = "BM 12";
    mark.LatHemi = "N";
    mark.Latitude = "384530.00000";
    mark.LonHemi = "W";
    mark.Longitude = "0770000.00000";
    const std::string good = (dir / "Good.des").string();
    pvtest::WriteBytes(good, std::string(RecordBytes(header)) + std::string(RecordBytes(mark)));
    script->textAnswers = {obs, good};
    script->messageAnswers = {MsgResult::No};
    w.mnuFileOpenhgz_Click();
    QCOMPARE(Q(GetSetting(kTitle, "MRUList", "DName1")), Q(good));

    const std::string cut = (dir / "Cut.des").string();
    pvtest::WriteBytes(cut, std::string(100, ' '));
    script->asked.clear();
    script->textAnswers = {cut};
    script->messageAnswers = {MsgResult::No, MsgResult::Ok};
    w.action("mnuFileMRUItem(1)")->trigger();
    QVERIFY(Has(*script, "The .des file appears corrupted."));
    QCOMPARE(Q(GetSetting(kTitle, "MRUList", "Name1")), Q(obs));
    QCOMPARE(Q(GetSetting(kTitle, "MRUList", "DName1")), Q(good));
    script->asked.clear();
    script->messageAnswers = {MsgResult::Yes};
    w.action("mnuFileMRUItem(1)")->trigger();
    QVERIFY(Has(*script, "Use this description file:\r\n" + good + " ?"));
    QCOMPARE(Q(pvtest::ReadBytes(cut)), Q(std::string(100, ' ')));
  }

  void damagedObservationFileEnablesNothing() {
    auto script = Script();
    auto l = LoadMain();
    frmMain& w = *l->w;
    const fs::path dir = pvtest::MakeTempDir("bad");
    const std::string obs = (dir / "bad.hgz").string();
    pvtest::WriteBytes(obs, "000010*10*L12345\r\n");
    script->textAnswers = {obs};
    w.mnuFileOpenhgz_Click();
    QCOMPARE(script->messages(),
             std::vector<std::string>{
                 "Invalid Vertical Observation File or\r\nDataset Identification record missing!"});
    QCOMPARE(Q(pvtest::ReadBytes(obs)), QString("000010*10*L12345\r\n"));
    QVERIFY(strVertObsFileName.empty());
    QVERIFY(!w.action("mnuView")->isEnabled());
    QCOMPARE(w.MRUPairs().size(), 0);
  }

  // good.hgz open, then a File > Open that fails: a file that is no
  // observation file, or one that is not there (No to creating it). Nothing
  // derived from either file is left (names, menus; the caption names only a
  // missing file, as its question says), and every command that needs an
  // observation file refuses: nothing is written beside the failed file or
  // the good one, and the good one is not touched.
  void failedOpenAfterAGoodOneLeavesNothingOpen() {
    const struct {
      const char* name;
      const char* file;
      const char* bytes;  // nullptr: not there
      const char* message;
    } failures[] = {
        {"rejected", "bad.hgz", "hello world",
         "Invalid Vertical Observation File or\r\nDataset Identification record missing!"},
        {"missing", "gone.hgz", nullptr, "TARVEL FILE NOT FOUND.\nDO YOU WANT TO CREATE IT?"},
    };
    for (const auto& failure : failures) {
      auto script = Script();
      auto l = LoadMain();
      frmMain& w = *l->w;
      const fs::path dir = pvtest::MakeTempDir("failedopen");
      const std::string good = (dir / "good.hgz").string(), bad = (dir / failure.file).string();
      const std::string goodBytes = kIdRecord + "\r\n";
      pvtest::WriteBytes(good, goodBytes);
      pvtest::WriteBytes(dir / "marks", "");
      if (failure.bytes) pvtest::WriteBytes(bad, failure.bytes);
      pvtest::WriteBytes(dir / "field.lvl", "");
      script->textAnswers = {good, (dir / "marks").string()};
      script->messageAnswers = {MsgResult::No, MsgResult::Ok};
      w.mnuFileOpenhgz_Click();
      QCOMPARE(Q(strVertObsFileName), Q(good));
      QVERIFY(w.action("mnuCreate")->isEnabled());

      script->asked.clear();
      script->textAnswers = {bad};
      script->messageAnswers = {MsgResult::No};
      w.mnuFileOpenhgz_Click();
      QCOMPARE(script->messages(), std::vector<std::string>{failure.message});
      if (failure.bytes) {
        QCOMPARE(w.windowTitle(), QString(kTitle));
        QVERIFY(strVertObsFileName.empty());
      } else {
        QCOMPARE(w.windowTitle(), Q("Lumbrate     " + bad));
        QCOMPARE(Q(strVertObsFileName), Q(bad));
      }
      for (const std::string* name : {&strAbsFileName, &strAdjFileName, &strBmsFileName, &strBokFileName,
                                      &strNmoFileName, &strSttFileName, &strTransmitFileName, &strProjRptFileName,
                                      &strRILoadFileName, &strRunListFileName, &strKmlFileName})
        QVERIFY2(name->empty(), (std::string(failure.name) + ": " + *name).c_str());
      for (const char* menu : kObsFileMenus) QVERIFY2(!w.action(menu)->isEnabled(), menu);
      QCOMPARE(Q(w.MRUPairs().names.front()), Q(good));
      QVERIFY(std::find(w.MRUPairs().names.begin(), w.MRUPairs().names.end(), bad) == w.MRUPairs().names.end());

      const auto listing = [&dir] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
      };
      const std::vector<std::string> files = listing();
      // Each command as a user who reached it would answer: the files asked
      // for, Yes to its questions, Okay in its form.
      const struct {
        const char* item;
        std::vector<std::string> texts;
        std::function<void()> then;
      } commands[] = {
          {"mnuCreTrans", {}, [&w] { TransForm(&w)->cmdOkay_Click(); }},
          {"mnuRiScript", {}, {}},
          {"mnuImportLvl", {(dir / "field.lvl").string(), "1"}, {}},
          {"mnuStats", {}, {}},
          {"mnuCreProjRpt", {}, {}},
          {"mnuCreateRunList", {}, {}},
          {"mnuConvTimeHGZ", {}, {}},
          {"mnuRenumber", {}, {}},
          {"mnuSortFile", {}, {}},
      };
      for (const auto& c : commands) {
        const std::string row = std::string(failure.name) + " " + c.item;
        script->asked.clear();
        script->textAnswers.assign(c.texts.begin(), c.texts.end());
        script->messageAnswers = {MsgResult::Yes, MsgResult::Yes, MsgResult::Yes};
        w.action(c.item)->trigger();
        if (c.then) c.then();
        QVERIFY2(listing() == files, row.c_str());
        QVERIFY2(pvtest::ReadBytes(good) == goodBytes, row.c_str());
        if (failure.bytes) QVERIFY2(pvtest::ReadBytes(bad) == failure.bytes, row.c_str());
        for (const std::string& said : script->messages()) {
          QVERIFY2(said.find("created") == std::string::npos && said.find("Renumbered") == std::string::npos &&
                       said.find("cannot be read") == std::string::npos,
                   (row + ": " + said).c_str());
        }
      }
      // The three that reached the failed file: the open file's message
      // (Import .lvl Files is off in the menu, and refuses when reached).
      QVERIFY(!w.action("mnuImportLvl")->isEnabled());
      for (const char* item : {"mnuCreTrans", "mnuRiScript", "mnuImportLvl"}) {
        script->asked.clear();
        script->textAnswers = {(dir / "field.lvl").string()};
        if (std::string(item) == "mnuImportLvl")
          w.mnuImportLvl_Click();
        else
          w.action(item)->trigger();
        if (std::string(item) == "mnuCreTrans") TransForm(&w)->cmdOkay_Click();
        const std::vector<std::string> said = script->messages();
        QVERIFY2(!said.empty() && said.back().find("No observation file is open.") != std::string::npos,
                 (std::string(failure.name) + " " + item).c_str());
      }
      l.reset();
      fs::remove_all(dir);
    }
  }

  // A *30* record whose point number reads negative: the reader says so
  // under "Read TvlObs File" and the file stays open with what was read
  // before that line, its menus enabled for the record editor to mend it.
  // The open once stopped there with every menu grey.
  void aRecordTheReaderStopsAtLeavesTheFileOpenToMend() {
    auto script = Script();
    auto l = LoadMain();
    frmMain& w = *l->w;
    const fs::path dir = pvtest::MakeTempDir("mend");
    const std::string obs = (dir / "line3.hgz").string();
    const std::string bytes = "000010*A *VERTOBS ABC   SAMPLE AGENCY\r\n000020*11*A LINE TO MEND\r\n" +
                              pvtest::Columns({{1, "000030*30*-001BM 12"}, {52, "  100.0000"}}) + "\r\n";
    pvtest::WriteBytes(obs, bytes);
    script->textAnswers = {obs, "\x18"};
    w.mnuFileOpenhgz_Click();
    QVERIFY(Has(*script, "Line 3: point number -1 is outside 0-9999."));
    bool titled = false;
    for (const auto& a : script->asked)
      if (a.text == "Line 3: point number -1 is outside 0-9999.") titled = a.title == "Read TvlObs File";
    QVERIFY(titled);
    QCOMPARE(Q(strVertObsFileName), Q(obs));
    QCOMPARE(Q(Organ), QString("SAMPLE AGENCY"));
    QCOMPARE(Q(strProjTitle), QString("A LINE TO MEND"));
    QCOMPARE(Q(pvtest::ReadBytes(obs)), Q(bytes));
    for (const char* name : kObsFileMenus)
      QVERIFY2(w.action(name)->isEnabled() || !w.IsWired(name), name);
    QVERIFY(w.action("mnuEditLbyL")->isEnabled());
    QCOMPARE(Q(GetSetting(kTitle, "MRUList", "Name1")), Q(obs));
  }

  void openMissingFileAsksToCreate() {
    auto script = Script();
    auto l = LoadMain();
    const std::string obs = (pvtest::MakeTempDir("miss") / "gone.hgz").string();
    script->textAnswers = {obs};
    script->messageAnswers = {MsgResult::No};
    l->w->mnuFileOpenhgz_Click();
    QCOMPARE(script->messages(),
             std::vector<std::string>{"TARVEL FILE NOT FOUND.\nDO YOU WANT TO CREATE IT?"});
    QCOMPARE(Q(strVertObsFileName), Q(obs));
    QVERIFY(!fs::exists(obs));
  }

  void viewFileWidthModeAndMissingFile() {
    auto script = Script();
    auto l = LoadMain();
    frmMain& w = *l->w;
    const fs::path f = pvtest::MakeTempDir("view") / "list.err";
    pvtest::WriteBytes(f, "LINE ONE\r\nLINE TWO\r\n");
    frmEdit* viewer = EditWindow();
    viewer->showNormal();
    viewer->hide();
    viewer->resize(300, 200);
    w.screenWidthTwips = [] { return 10200; };  // not wider than 80 characters need
    w.ViewFile(f.string(), 0, 80);
    QCOMPARE(viewer->width(), 300);
    QVERIFY(viewer->isVisible());
    QCOMPARE(Q(viewer->EditFileMode), QString("View"));
    QCOMPARE(Q(viewer->EditFileName), Q(f.string()));
    QCOMPARE(Q(viewer->Text()), QString("LINE ONE\r\nLINE TWO\r\n"));
    // The viewer names the file in its caption once it shows.
    QCOMPARE(viewer->windowTitle(), FromPathBytes(f.string()));
    QVERIFY(!viewer->ChangesNotSaved);
    w.screenWidthTwips = [] { return 10201; };
    w.ViewFile(f.string(), 0, 80);
    QCOMPARE(viewer->width(), 10200 / 15);
    // A listing with lines longer than the width asked for (a field-file
    // check's 85-character lines) is shown whole: the viewer takes its
    // longest line.
    pvtest::WriteBytes(f, "SHORT\r\n" + std::string(85, 'W') + "\r\nLAST\r\n");
    w.screenWidthTwips = [] { return 20000; };
    w.ViewFile(f.string(), 0, 80);
    QCOMPARE(viewer->width(), (85 + 5) * 120 / 15);
    // A form feed of an abstract shows as a page break (the page goes on on
    // a line of its own), not as a box, and reads back as a form feed.
    pvtest::WriteBytes(f, "PAGE 1\r\n\f   PAGE 2\r\n");
    w.ViewFile(f.string(), 0, 80);
    const QString shown = viewer->txtEdit->document()->toRawText();
    QVERIFY(shown.contains(QChar(QChar::LineSeparator)));
    QVERIFY(!shown.contains(QChar(0x240C)));
    QCOMPARE(Q(viewer->Text()), QString("PAGE 1\r\n\f   PAGE 2\r\n"));
    pvtest::WriteBytes(f, "LINE ONE\r\nLINE TWO\r\n");

    w.ViewFile((f.parent_path() / "none.err").string(), 0, 80);
    QCOMPARE(script->messages(), std::vector<std::string>{"File not found!"});
    QCOMPARE(Q(viewer->EditFileName), Q(f.string()));
    viewer->hide();
  }

  void modalViewAndEditReturnWhenTheViewerHides() {
    Script();
    auto l = LoadMain();
    const fs::path f = pvtest::MakeTempDir("modal") / "job.adj";
    pvtest::WriteBytes(f, "ADJ\r\n");
    frmEdit* viewer = EditWindow();
    bool shownWhileWaiting = false;
    QTimer::singleShot(50, [&] {
      shownWhileWaiting = viewer->isVisible();
      viewer->hide();
    });
    l->w->ViewFile(f.string(), 1, 80);
    QVERIFY(shownWhileWaiting);
    QCOMPARE(Q(viewer->EditFileMode), QString("View"));
    shownWhileWaiting = false;
    QTimer::singleShot(50, [&] {
      shownWhileWaiting = viewer->isVisible();
      viewer->hide();
    });
    l->w->EditFile(f.string(), 80);
    QVERIFY(shownWhileWaiting);
    QCOMPARE(Q(viewer->EditFileMode), QString("Edit"));
    QVERIFY(!viewer->ChangesNotSaved);
  }

  void exitWithOtherWindowsSavesPlacement() {
    Script();
    auto l = LoadMain();
    EditWindow();  // another window of the program is loaded
    l->w->move(30, 45);
    l->w->mnuExit_Click();
    QCOMPARE(l->ended, 1);
    QCOMPARE(Q(GetSetting(kTitle, "frmMain", "Top")), QString::number(45 * 15));
    QCOMPARE(Q(GetSetting(kTitle, "frmMain", "Left")), QString::number(30 * 15));
  }

  // Every window that keeps its place when it unloads, opened, moved and
  // hidden by its own button, then File > Exit, which unloads every window,
  // hidden ones too; then a new run: the settings hold the place the window
  // was left at, in twips, and it shows there again. (The project form after
  // OK and the reset form after Cancel were unloaded hidden without keeping
  // their place: the next run opened them where they first stood.)
  void everyPlaceKeepingWindowComesBackAfterExit_data() {
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(kPlaceKeepingWindows)); ++i)
      QTest::newRow(kPlaceKeepingWindows[i].name) << i;
  }

  void everyPlaceKeepingWindowComesBackAfterExit() {
    QFETCH(int, row);
    const PlaceKeepingWindow& k = kPlaceKeepingWindows[row];
    auto script = Script();
    pvtest::DeleteWindowsBut();
    DeleteSetting(kTitle, k.name);
    SyncSettings(kTitle);
    auto l = LoadMain();
    l->w->show();
    QPointer<QWidget> window = k.show(*l->w, *script);
    QCOMPARE(window ? window->objectName() : QString(), QString(k.name));
    QPoint before, left;
    pvtest::MoveAndHide(window, false, k.hide, before, left);
    if (QTest::currentTestFailed()) return;
    l->w->action("mnuExit")->trigger();
    QCOMPARE(l->ended, 1);
    QCOMPARE(Q(GetSetting(kTitle, k.name, "Top")), QString::number(left.y() * 15));
    QCOMPARE(Q(GetSetting(kTitle, k.name, "Left")), QString::number(left.x() * 15));

    // The next run.
    pvtest::DeleteWindowsBut(l->w.get());
    l.reset();
    ResetProgramState();
    strProgramTitle = kTitle;
    l = LoadMain();
    l->w->show();
    window = k.show(*l->w, *script);
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->geometry().topLeft(), left);
    pvtest::DeleteWindowsBut(l->w.get());
  }

  // Opening an observation file loads the project form without showing it;
  // it has no place of its own yet, and Exit keeps none (one kept would
  // put it in the screen's corner next time).
  void projectFormLoadedUnseenKeepsNoPlace() {
    auto script = Script();
    pvtest::DeleteWindowsBut();
    DeleteSetting(kTitle, "frmDataSet");
    SyncSettings(kTitle);
    auto l = LoadMain();
    const std::string obs = (pvtest::MakeTempDir("unseen") / "line.hgz").string();
    pvtest::WriteBytes(obs, kIdRecord + "\r\n");
    OpenObsFile(*l->w, *script, obs);
    QVERIFY(IsDataSetFormLoaded());
    QVERIFY(!DataSetForm()->isVisible());
    l->w->action("mnuExit")->trigger();
    QCOMPARE(l->ended, 1);
    QVERIFY(!HasSetting(kTitle, "frmDataSet", "Top"));
    QVERIFY(!HasSetting(kTitle, "frmDataSet", "Left"));
    pvtest::DeleteWindowsBut(l->w.get());
  }

  void viewMenuFollowsItsFiles() {
    Script();
    auto l = LoadMain();
    frmMain& w = *l->w;
    const fs::path dir = pvtest::MakeTempDir("viewmenu");
    strAbsFileName = (dir / "job.abs").string();
    pvtest::WriteBytes(strAbsFileName, "");
    QAction* abs = w.action("mnuViewAbs");
    abs->setEnabled(true);
    w.mnuView_Click();
    QVERIFY(abs->isEnabled());  // an empty file leaves the item as it was
    abs->setEnabled(false);
    w.mnuView_Click();
    QVERIFY(!abs->isEnabled());
    pvtest::WriteBytes(strAbsFileName, "X\r\n");
    w.mnuView_Click();
    QVERIFY(abs->isEnabled());
    fs::remove(strAbsFileName);
    w.mnuView_Click();
    QVERIFY(!abs->isEnabled());
    QVERIFY(!w.action("mnuViewErr")->isEnabled());  // no listing named yet
  }

  // Check > VertObs (.hgz) File: the question, the counts, the listing in
  // the viewer, the stamp and the Unix line ends of the headquarters.
  void checkVertObsFileFromTheMenu() {
    auto script = Script();
    auto l = LoadMain();
    frmMain& w = *l->w;
    const fs::path dir = pvtest::MakeTempDir("chk");
    const std::string obs = (dir / "line5.hgz").string();
    const std::vector<std::string> lines = pvtest::WriteCheckableLine(obs);
    std::string bytes;
    for (const auto& r : lines) bytes += r + "\r\n";
    strVertObsFileName = obs;
    w.EnableObsFileMenus();
    QVERIFY(w.action("mnuChkVObs")->isEnabled());

    script->messageAnswers = {MsgResult::Yes, MsgResult::Ok, MsgResult::Ok};
    w.action("mnuChkVObs")->trigger();
    QCOMPARE(script->asked.size(), std::size_t(3));
    QCOMPARE(Q(script->asked[0].text), QString("Do you work in QZV Headquarters?"));
    QCOMPARE(Q(script->asked[0].title), QString("Check .hgz File"));
    // No is the default button: Enter checks as outside the headquarters.
    QCOMPARE(script->asked[0].buttons, MsgButtons::YesNoDefaultNo);
    QCOMPARE(Q(script->asked[1].text),
             QString("File checking complete.\r\n 0 errors.\r\n 0 warnings."));
    QCOMPARE(Q(script->asked[2].text), QString(".hgz file converted to Unix."));
    QCOMPARE(Q(script->asked[2].title), QString(kTitle));
    const std::string err = (dir / "line5_hgz.err").string();
    QCOMPARE(Q(strErrFileName), Q(err));
    QCOMPARE(Q(EditWindow()->EditFileName), Q(err));
    QVERIFY(EditWindow()->isVisible());
    std::string expected;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i == 4) expected += "000065*15*FILE CHECKED " +
                              QDate::currentDate().toString("MM/dd/yy").toStdString() + " - OKAY\n";
      expected += lines[i] + "\n";
    }
    QCOMPARE(Q(pvtest::ReadBytes(obs)), Q(expected));

    // Outside the headquarters a file with an error keeps its bytes.
    const std::string broken = bytes.substr(0, bytes.size() - 12);  // no terminator
    pvtest::WriteBytes(obs, broken);
    script->asked.clear();
    script->messageAnswers = {MsgResult::No, MsgResult::Ok};
    w.action("mnuChkVObs")->trigger();
    QCOMPARE(script->messages(),
             (std::vector<std::string>{"Do you work in QZV Headquarters?",
                                       "File checking complete.\r\n 1 errors.\r\n 0 warnings."}));
    QCOMPARE(Q(pvtest::ReadBytes(obs)), Q(broken));

    // The listing only shows: the key that answered the count message, let
    // go over it, and File > Close ask nothing about saving.
    frmEdit* viewer = EditWindow();
    QVERIFY(viewer->isVisible());
    QTest::keyRelease(viewer->txtEdit, Qt::Key_Return);
    script->asked.clear();
    viewer->action("mnuCloseEditor")->trigger();
    QVERIFY2(script->asked.empty(), script->asked.empty() ? "" : script->asked[0].text.c_str());
    QVERIFY(!viewer->isVisible());

    // A file that cannot be read: its reason, and no counts.
    fs::remove(obs);
    script->asked.clear();
    script->messageAnswers = {MsgResult::No, MsgResult::Ok};
    w.action("mnuChkVObs")->trigger();
    QCOMPARE(script->asked.size(), std::size_t(2));
    QVERIFY(script->asked[1].text.find("File checking complete.") == std::string::npos);
    QCOMPARE(Q(script->asked[1].title), QString("Check .hgz File"));
    EditWindow()->hide();
    ResetMarkTable();
  }

  // A support table gone while the program runs: the check stops with the
  // file's error, as on any failure, without trailer or stamp.
  //  - Contrib.dat: no field of the file is blamed (it listed the agency
  //    codes as invalid and counted two errors).
  //  - TimeZones.dat: the first record that asks for a time zone stops it
  //    (each running listed the error as a warning, and a file without
  //    errors was stamped "FILE CHECKED" though no zone rule ran).
  void checkVertObsWithoutASupportTableStopsWithItsError_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("neverListed");
    QTest::newRow("Contrib.dat") << "Contrib.dat" << "Contrib.dat not found!" << "agency abbreviation";
    QTest::newRow("TimeZones.dat") << "TimeZones.dat" << "File not found: TimeZones.dat" << "TimeZones.dat";
  }
  void checkVertObsWithoutASupportTableStopsWithItsError() {
    QFETCH(QString, table);
    QFETCH(QString, message);
    QFETCH(QString, neverListed);
    auto script = Script();
    auto l = LoadMain();
    frmMain& w = *l->w;
    const fs::path dir = pvtest::MakeTempDir("chk");
    const std::string obs = HoldCheckableLine(w, dir);
    const std::string bytes = pvtest::ReadBytes(obs);
    const fs::path gone = ResolveSupportFile(l->folders.support, table.toStdString());
    QVERIFY(!gone.empty());
    fs::remove(gone);
    script->messageAnswers = {MsgResult::No, MsgResult::Ok, MsgResult::Ok};
    w.action("mnuChkVObs")->trigger();
    QCOMPARE(script->messages(),
             (std::vector<std::string>{"Do you work in QZV Headquarters?", message.toStdString()}));
    QCOMPARE(Q(script->asked[1].title), QString("Check .hgz File"));
    QCOMPARE(Q(pvtest::ReadBytes(obs)), Q(bytes));
    const std::string listing = pvtest::ReadBytes(dir / "line5_hgz.err");
    QVERIFY2(listing.find(neverListed.toStdString()) == std::string::npos, listing.c_str());
    QVERIFY2(listing.find("END OF ERROR LISTING") == std::string::npos, listing.c_str());
    QVERIFY(!EditWindow() || !EditWindow()->isVisible());
    ResetMarkTable();
  }

  // A field work start date of a year alone ("2015    ") is a valid date:
  // the check lists no error for it (it said "Invalid field work start
  // date" and so never stamped the file).
  void checkVertObsTakesAYearAloneAsTheStartDate() {
    auto script = Script();
    auto l = LoadMain();
    frmMain& w = *l->w;
    const fs::path dir = pvtest::MakeTempDir("chk");
    const std::string obs = HoldCheckableLine(w, dir);
    std::string bytes = pvtest::ReadBytes(obs);
    const std::size_t line10 = bytes.find("000020*10*");
    QCOMPARE(Q(bytes.substr(line10 + 23, 8)), QString("20150612"));
    bytes.replace(line10 + 23, 8, "2015    ");
    pvtest::WriteBytes(obs, bytes);
    script->messageAnswers = {MsgResult::No, MsgResult::Ok};
    w.action("mnuChkVObs")->trigger();
    const std::string listing = pvtest::ReadBytes(dir / "line5_hgz.err");
    QVERIFY2(listing.find("Invalid field work start date") == std::string::npos, listing.c_str());
    QCOMPARE(Q(script->messages().back()),
             QString("File checking complete.\r\n 0 errors.\r\n 1 warnings."));
    // The year stands for the day before 1 December of the year before,
    // more than a day before the first running.
    QVERIFY2(listing.find("Start of field work different from date of first running") != std::string::npos,
             listing.c_str());
    QVERIFY(pvtest::ReadBytes(obs).find("FILE CHECKED") != std::string::npos);
    EditWindow()->hide();
    ResetMarkTable();
  }

  // An observation file in a folder of non-ASCII letters: the listing names
  // it in its own code page, so the viewer shows the path as the file system
  // has it (not "PrÃ¼fung").
  void checkListingNamesTheFolderAsTheFileSystemHasIt() {
    auto script = Script();
    auto l = LoadMain();
    frmMain& w = *l->w;
    const fs::path top = pvtest::MakeTempDir("chk");
    const fs::path dir = top / "Feld Daten \u00FCn\u00EFcode" / "Pr\u00FCfung";
    fs::create_directories(dir);
    const std::string obs = HoldCheckableLine(w, dir);
    script->messageAnswers = {MsgResult::No, MsgResult::Ok};
    w.action("mnuChkVObs")->trigger();
    QCOMPARE(Q(script->messages().back()), QString("File checking complete.\r\n 0 errors.\r\n 0 warnings."));
    const std::string listing = pvtest::ReadBytes(dir / "line5_hgz.err");
    const std::string listed =
        "LISTING FILE for: " + top.string() + "/Feld Daten \xFCn\xEF" "code/Pr\xFC" "fung/line5.hgz\r\n";
    QVERIFY2(listing.find(listed) != std::string::npos, listing.substr(0, 200).c_str());
    frmEdit* viewer = EditWindow();
    QVERIFY(viewer->isVisible());
    const QString shown = viewer->txtEdit->toPlainText();
    QVERIFY2(shown.contains("LISTING FILE for: " + QString::fromUtf8(obs.c_str()) + "\n"), qPrintable(shown.left(200)));
    viewer->hide();
    ResetMarkTable();
  }

  // Create > Abstract from the menu: the dialog's lists, the questions, the
  // scratch files and the running order; the observation file untouched.
  void createAbstractBuildsTheRunningOrder() {
    auto s = AbstractSetupFor(AbstractObsFile(kSpurLine));
    frmMain& w = *s->l->w;
    w.action("mnuByDesig")->trigger();
    s->l->w->showModal = s->answers.Filler();
    const fs::path records43 = ScratchFolder() / k43RecordsFileName;
    pvtest::WriteBytes(records43, "stale");
    s->script->messageAnswers = {MsgResult::Yes};
    s->script->textAnswers = {"1", "\x18"};  // order typed, class cancelled
    QVERIFY(w.action("mnuCreateAbs")->isEnabled());
    w.action("mnuCreateAbs")->trigger();

    QCOMPARE(s->answers.offered,
             QStringList({"0011 ALPHA", "0014 BRAVO", "0013 CHARLIE", "0012 DELTA"}));
    QCOMPARE(s->script->messages(),
             std::vector<std::string>{"QZV DOES NOT WANT ROD AND ORTHOMETRIC CORRECTIONS\r\n"
                                      "IN THE ABSTRACT OR THE *43* RECORDS.\r\n"
                                      " Include rod/orthometric corrections?"});
    QCOMPARE(Q(s->script->asked[0].title), QString("Rod Corrections"));
    // No is the default button: Enter leaves the corrections out.
    QCOMPARE(s->script->asked[0].buttons, MsgButtons::YesNoDefaultNo);
    QVERIFY(blnIncludeRodCorr);
    QVERIFY(Has(*s->script, "Order?") && Has(*s->script, "class?"));
    QCOMPARE(Q(strProjVOrder), QString("1"));
    QCOMPARE(Q(strProjVClass), QString());
    QCOMPARE(Q(pvtest::ReadBytes(records43)), QString());  // no *43* records in the file
    QCOMPARE(Q(strErrFileName), Q(s->obsPath.substr(0, s->obsPath.size() - 4) + "_abs.err"));
    QCOMPARE(Q(pvtest::ReadBytes(strErrFileName)), QString());
    QCOMPARE(Q(pvtest::ReadBytes(ScratchFolder() / kNeighborsFileName)),
             Q(std::string(29, ' ') + "Neighbor List\r\n\r\n" + "0011 0012" +
               std::string(60, ' ') + "1\r\n" + "0012 0011 0013 0014 " +
               std::string(49, ' ') + "3\r\n" + "0013 0012" + std::string(60, ' ') + "1\r\n" +
               "0014 0012" + std::string(60, ' ') + "1\r\n"));
    const frmMain::AbstractRun* run = w.LastAbstract();
    QVERIFY(run);
    QCOMPARE(run->seg.intRunOrderCount, 3);
    QCOMPARE(Q(run->seg.strSegPath[run->seg.intRunOrder[1]]), QString("0011 0012"));
    QCOMPARE(Q(run->seg.strSegPath[run->seg.intRunOrder[2]]), QString("0012 0014"));
    QCOMPARE(Q(run->seg.strSegPath[run->seg.intRunOrder[3]]), QString("0012 0013"));
    QVERIFY(!ProcessingDialog()->isVisible());
    QCOMPARE(ProcessingDialog()->windowTitle(), QString("Create Abstract"));
    // The new section records went in before the first *40*.
    const std::vector<std::string> obs = SplitLines(pvtest::ReadBytes(s->obsPath));
    QCOMPARE(Q(obs[2].substr(0, 14)), QString("000030*30*0011"));
    QCOMPARE(Q(obs[5].substr(0, 14)), QString("000060*30*0013"));
    QCOMPARE(Q(obs[6].substr(6, 4)), QString("*40*"));
    EditWindow()->hide();
    QVERIFY(!QApplication::overrideCursor());
  }

  // The abstract of one part of a job of several takes that part's order
  // and class (its own *10* record), not the last part's read last: part 1
  // of order 1 class 1 before part 2 of order 2 with no class asks nothing.
  void createAbstractTakesTheOrderAndClassOfItsPart() {
    std::string obs = AbstractObsFile(kSpurLine);
    const std::string part1 = BuildVertObsRecord(LineRecord, 20, {{"AccessionNumber", "L12345"},
                                                                  {"LinePartNumber", "0001"}});
    const std::size_t at = obs.find(part1);
    QVERIFY(at != std::string::npos);
    obs.replace(at, part1.size(),
                BuildVertObsRecord(LineRecord, 20, {{"AccessionNumber", "L12345"}, {"LinePartNumber", "0001"},
                                                    {"Units", "MM"}, {"ToleranceFactor", "3.0"},
                                                    {"OrderClass", "11"}}));
    const std::size_t terminator = obs.rfind("*A *") - 6;
    obs.insert(terminator, BuildVertObsRecord(LineRecord, 25, {{"AccessionNumber", "L12345"},
                                                               {"LinePartNumber", "0002"},
                                                               {"Units", "MM"},
                                                               {"ToleranceFactor", "8.0"},
                                                               {"OrderClass", "2 "}}) +
                               "\r\n");
    auto s = AbstractSetupFor(obs);
    frmMain& w = *s->l->w;
    w.showModal = s->answers.Filler();
    s->script->messageAnswers = {MsgResult::No};
    w.action("mnuCreateAbs")->trigger();
    QVERIFY(!Has(*s->script, "Order?"));
    QVERIFY(!Has(*s->script, "class?"));
    QCOMPARE(Q(strProjVOrder), QString("1"));
    QCOMPARE(Q(strProjVClass), QString("1"));
    EditWindow()->hide();
  }

  // A start inside the line takes the virtual point 0 with the start's marks.
  void createAbstractFromInsideTheLine() {
    auto s = AbstractSetupFor(AbstractObsFile(kSpurLine));
    s->answers.start = "0012 DELTA";
    s->l->w->showModal = s->answers.Filler();
    s->script->messageAnswers = {MsgResult::No};
    s->script->textAnswers = {"2", "1"};
    s->l->w->mnuCreateAbs_Click();
    QVERIFY(!blnIncludeRodCorr);
    const frmMain::AbstractRun* run = s->l->w->LastAbstract();
    QCOMPARE(run->net.intStartPoint, 0);
    // Point 0 carried the start's marks for the run only (the starting line
    // below shows them); the table's element 0 is given back.
    QCOMPARE(Q(strMarkDesig[0]), QString());
    QCOMPARE(Q(strMarkElev[0]), QString());
    QCOMPARE(Q(run->seg.strSegPath[run->seg.intRunOrder[1]]), QString("0000 0012"));
    EditWindow()->hide();
    // The real start in the starting line and the first *30* (with the
    // starting elevation), no record for the section from point 0, no
    // starting line in the distance table, no segment from point 0 listed.
    const std::vector<std::string> obs = SplitLines(pvtest::ReadBytes(s->obsPath));
    std::vector<std::string> records30;
    for (const std::string& line : obs)
      if (line.substr(6, 4) == "*30*") records30.push_back(line.substr(10, 4) + line.substr(49, 11));
    QCOMPARE(records30, (std::vector<std::string>{"0012MT100.00000", "0011MT100.00000",
                                                  "0014MT100.00000", "0013MT100.00000"}));
    const std::vector<std::string> abs = SplitLines(pvtest::ReadBytes(strAbsFileName));
    QCOMPARE(Q(abs[9].substr(0, 17)), QString("0012 AB0002 DELTA"));
    const auto head = std::find(abs.begin(), abs.end(),
                                "  FROM   TO        N. LATITUDE   W. LONGITUDE   FIELD DISTANCE "
                                "VS. COMPUTED");
    QVERIFY(head != abs.end());
    QCOMPARE(Q(head[2].substr(0, 12)), QString("  0012  0011"));
    QVERIFY(pvtest::ReadBytes(ScratchFolder() / "Segments.tmp").find("0000 ") == std::string::npos);
  }

  // The mark table's element 0 lent to the virtual point 0 is given back
  // when the abstract ends, complete or stopped: what it held before (here
  // a description file's values) stands. It kept the starting mark's, so
  // the field-file writers after it wrote DELTA for every point 0 (a
  // lettered bench mark) until the job was opened again.
  void createAbstractGivesPointZeroBack() {
    const struct Case {
      const char* what;
      bool withPosition;  // mark 13 has its position (else the run stops there)
    } cases[] = {{"complete", true}, {"stopped at a section", false}};
    for (const Case& c : cases) {
      auto s = AbstractSetupFor(FieldLineObsFile());
      if (!c.withPosition) strMarkPos[13].clear();
      strMarkDesig[0] = "BEFORE";
      strMarkElev[0] = "1.0";
      blnMarkHasPubElev[0] = false;
      strMarkPid[0] = "ZZ0000";
      strMarkStability[0] = "C";
      s->answers.start = "0012 DELTA";
      s->l->w->showModal = s->answers.Filler();
      s->script->messageAnswers = {MsgResult::No, MsgResult::Ok};
      s->l->w->mnuCreateAbs_Click();
      QCOMPARE(s->l->w->LastAbstract()->net.intStartPoint, 0);
      QVERIFY2(c.withPosition == (pvtest::ReadBytes(s->obsPath) != s->obsBytes), c.what);
      QCOMPARE(Q(strMarkDesig[0]), QString("BEFORE"));
      QCOMPARE(Q(strMarkElev[0]), QString("1.0"));
      QVERIFY2(!blnMarkHasPubElev[0], c.what);
      QCOMPARE(Q(strMarkPid[0]), QString("ZZ0000"));
      QCOMPARE(Q(strMarkStability[0]), QString("C"));
      if (IsEditWindowLoaded()) EditWindow()->hide();
    }
  }

  // File > Open of a job with no description file (its file dialog
  // cancelled), then Create > Abstract: the table has the designations,
  // PIDs and positions of the *30* records (the abstract lists the PIDs on
  // the first run, not only after new-minus-old filled them), and each
  // rebuilt *30* keeps the PID of the record it replaces ("AB0001" and the
  // rest were blanked).
  void createAbstractKeepsThePidsTheTableLacks() {
    auto script = Script();
    auto l = LoadMain();
    const fs::path dir = pvtest::MakeTempDir("nodesc");
    const std::string obs = (dir / "line.hgz").string();
    const std::string before = pvtest::ReadBytes(pvtest::FixturesDir() / "lumbrate" / "abstract" / "line.hgz");
    pvtest::WriteBytes(obs, before);
    OpenObsFile(*l->w, *script, obs);
    QCOMPARE(Q(strVertObsFileName), Q(obs));
    QCOMPARE(Q(strDesFileName), QString());
    QCOMPARE(Q(TrimBlanks(strMarkPid[11])), QString("AB0001"));
    AbstractAnswers answers;
    l->w->showModal = answers.Filler();
    script->messageAnswers = {MsgResult::Yes};
    l->w->mnuCreateAbs_Click();
    // The identity of each record: SSN and designation (columns 11-39),
    // PID and position (62-80).
    const auto identities = [](const std::string& bytes) {
      std::vector<std::string> out;
      for (const std::string& line : SplitLines(bytes))
        if (line.size() > 61 && line.substr(6, 4) == "*30*") out.push_back(line.substr(10, 29) + "|" + line.substr(61));
      return out;
    };
    const std::vector<std::string> after = identities(pvtest::ReadBytes(obs));
    QCOMPARE(after.size(), std::size_t(4));
    QCOMPARE(after, identities(before));
    QCOMPARE(Q(after[0]), QString("0011ALPHA                    |AB00013800000770000"));
    if (IsEditWindowLoaded()) EditWindow()->hide();
  }

  void createAbstractCancelledLeavesTheListsEmpty() {
    auto s = AbstractSetupFor(AbstractObsFile(kSpurLine));
    s->answers.cancel = true;
    s->l->w->showModal = s->answers.Filler();
    s->l->w->mnuCreateAbs_Click();
    QCOMPARE(s->answers.offered.size(), 4);  // by number: 0011 first
    QCOMPARE(s->answers.offered.front(), QString("0011 ALPHA"));
    QCOMPARE(AbstractForm()->cboStartMk->count(), 0);
    QCOMPARE(AbstractForm()->cboEndMk->count(), 0);
    QVERIFY(s->script->asked.empty());
    QVERIFY(fs::exists(strErrFileName));
    QCOMPARE(Q(pvtest::ReadBytes(s->obsPath)), Q(s->obsBytes));
  }

  // Enter on the focused Okay or Cancel of Create > Abstract does what a
  // click does: the same abstract, files and questions; Cancel writes
  // nothing. (Neither button may become the default, so Enter on them did
  // nothing: Okay wrote no abstract.)
  void createAbstractEnterOnAButtonDoesWhatItsClickDoes() {
    for (const bool cancel : {true, false}) {
      QStringList results;
      for (const bool byEnter : {false, true}) {
        auto s = AbstractSetupFor(FieldLineObsFile());
        s->answers.cancel = cancel;
        s->answers.byEnter = byEnter;
        s->l->w->now = [] { return DateSerial(2026, 12, 11) + 0.25; };
        s->l->w->showModal = s->answers.Filler();
        s->script->messageAnswers = {MsgResult::Yes};
        s->l->w->action("mnuCreateAbs")->trigger();
        const std::string base = s->obsPath.substr(0, s->obsPath.size() - 4);
        QString result = Q(pvtest::ReadBytes(s->obsPath));
        result += "|" + (fs::exists(base + ".abs") ? Q(pvtest::ReadBytes(base + ".abs")) : QString("no abstract"));
        for (const std::string& m : s->script->messages()) result += "|" + Q(m);
        results << result;
        if (IsEditWindowLoaded()) EditWindow()->hide();
      }
      QVERIFY2(results[0] == results[1], cancel ? "Cancel" : "Okay");
      QVERIFY(cancel == results[0].contains("no abstract"));
    }
  }

  // The dialog's lists filled by the command show no entry: Okay with only
  // a starting elevation typed asks for the starting mark, and on a file
  // without a *10* record (the part list empty) for the level line number;
  // nothing is written.
  void createAbstractListsOpenEmpty_data() {
    QTest::addColumn<bool>("withLineRecord");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("shown");  // part, start, end as the dialog opens
    QTest::addColumn<QString>("message");
    QTest::newRow("marks listed") << true << "" << QStringList{"1", "", ""}
                                  << "Starting bench mark number required!";
    QTest::newRow("no *10* record") << false << "0011" << QStringList{"", "", ""}
                                    << "Level line number required!";
  }
  void createAbstractListsOpenEmpty() {
    QFETCH(bool, withLineRecord);
    QFETCH(QString, start);
    QFETCH(QStringList, shown);
    QFETCH(QString, message);
    std::string obs = AbstractObsFile(kSpurLine);
    if (!withLineRecord) {
      const std::size_t from = obs.find("\r\n") + 2;
      obs.erase(from, obs.find("\r\n", from) + 2 - from);
    }
    auto s = AbstractSetupFor(obs);
    // The part box as the user last left it.
    AbstractForm(s->l->w.get())->cboLevLineNumber->setEditText("1");
    QStringList seen;
    QList<int> current;
    s->l->w->showModal = [&](QDialog& d) {
      auto* a = qobject_cast<frmAbstract*>(&d);
      if (!a) return;
      seen = {a->cboLevLineNumber->currentText(), a->cboStartMk->currentText(), a->cboEndMk->currentText()};
      current = {a->cboStartMk->currentIndex(), a->cboEndMk->currentIndex()};
      a->cboStartMk->setEditText(start);
      a->txtStartEl->setText("100.000");
      a->cmdOkay->click();
    };
    s->l->w->mnuCreateAbs_Click();
    QCOMPARE(seen, shown);
    QCOMPARE(current, (QList<int>{-1, -1}));
    QCOMPARE(s->script->messages(), std::vector<std::string>{message.toStdString()});
    QCOMPARE(Q(pvtest::ReadBytes(s->obsPath)), Q(s->obsBytes));
    QVERIFY(!fs::exists(strAbsFileName) || strAbsFileName.empty());
  }

  // Each stop shows its one message and leaves the observation file as it was.
  void createAbstractStops() {
    struct Case {
      const char* name;
      std::string file;
      std::string part, end;
      std::string message;
    } cases[] = {
        {"part without runnings", AbstractObsFile(kSpurLine), "3", "0013",
         "No *41* or *42* records found for part 3!"},
        {"end inside the line", AbstractObsFile(kSpurLine), "1", "0012",
         "Ending point not end of line!\r\nThe following points may be used:\r\n0011 0013 0014 "},
        {"end outside the part", AbstractObsFile(kSpurLine), "1", "0099",
         "Ending point number not found!"},
        {"unknown instrument", AbstractObsFile(kSpurLine, "NOSUCH"), "1", "0013",
         "Instrument NOSUCH not found in Inst.dat file!\r\n"},
    };
    for (const Case& c : cases) {
      auto s = AbstractSetupFor(c.file);
      s->answers.part = c.part;
      s->answers.end = c.end;
      s->l->w->showModal = s->answers.Filler();
      s->script->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
      s->script->textAnswers = {"1", "1"};
      s->l->w->mnuCreateAbs_Click();
      const std::vector<std::string> messages = s->script->messages();
      QVERIFY2(messages.size() == 2, c.name);
      QCOMPARE(Q(messages[1]), Q(c.message));
      QCOMPARE(Q(s->script->asked.back().title), QString(kTitle));
      QVERIFY2(!ProcessingDialog()->isVisible(), c.name);
      QVERIFY2(!QApplication::overrideCursor(), c.name);
      QCOMPARE(Q(pvtest::ReadBytes(s->obsPath)), Q(s->obsBytes));
    }
  }

  // Every failing file call of the command (open, write, flush, rename,
  // close) is reported and leaves the observation file and the neighbour
  // list old or complete; so does a kill at any file call.
  void createAbstractFileFaults() {
    auto s = AbstractSetupFor(AbstractObsFile(kSpurLine));
    s->l->w->showModal = s->answers.Filler();
    const fs::path neighbors = ScratchFolder() / kNeighborsFileName;
    const std::string oldList = "old list\r\n";
    const auto run = [&] {
      pvtest::WriteBytes(s->obsPath, s->obsBytes);
      pvtest::WriteBytes(neighbors, oldList);
      s->script->asked.clear();
      s->script->messageAnswers = {MsgResult::Yes, MsgResult::Ok, MsgResult::Ok};
      s->script->textAnswers = {"1", "1"};
      strProjVOrder.clear();
      strProjVClass.clear();
      s->l->w->mnuCreateAbs_Click();
    };
    run();
    const std::string newList = pvtest::ReadBytes(neighbors);
    QVERIFY(newList != oldList);
    const std::string newObs = pvtest::ReadBytes(s->obsPath);
    QVERIFY(newObs != s->obsBytes);
    const auto obsWhole = [&] {
      const std::string now = pvtest::ReadBytes(s->obsPath);
      return now == s->obsBytes || now == newObs;
    };
    int walked = 0;
    for (FileCall kind : kAllFileCalls)
      for (long n = 1;; ++n) {
        bool fired = false;
        {
          FileFault fault(kind, n);
          run();
          fired = fault.fired();
        }
        if (!fired) break;
        ++walked;
        const QString where = QString("%1 #%2").arg(FileCallName(kind)).arg(n);
        // The failure was told (the last message is not the question), or
        // it came once the new files were all in place (the flush after the
        // abstract and the observation file were replaced together).
        const std::vector<std::string> told = s->script->messages();
        QVERIFY2((!told.empty() && told.back().find("Include rod") == std::string::npos) ||
                     pvtest::ReadBytes(s->obsPath) == newObs,
                 qPrintable(where));
        QVERIFY2(obsWhole(), qPrintable(where));
        const std::string list = pvtest::ReadBytes(neighbors);
        QVERIFY2(list == oldList || list == newList, qPrintable(where));
        QVERIFY2(!ProcessingDialog()->isVisible(), qPrintable(where));
      }
    QVERIFY(walked >= 5);

    const long calls = pvtest::CountFileCalls(run);
    QVERIFY(calls > 0);
    for (long n = 1; n <= calls; ++n) {
      pvtest::WriteBytes(neighbors, oldList);
      QVERIFY(pvtest::RunKilledAt(n, run));
      QVERIFY2(obsWhole(), qPrintable(QString("kill #%1").arg(n)));
      const std::string list = pvtest::ReadBytes(neighbors);
      QVERIFY2(list == oldList || list == newList, qPrintable(QString("kill #%1").arg(n)));
    }
  }

  // Create > Abstract killed at each file call, then File > Open of the
  // observation file (as the next run of the program opens it): the file
  // and its abstract, replaced as one set, are both old or both new, and no
  // journal stays beside either. Before, the opening settled no set: a kill
  // between the two renames left the new observation file beside the old
  // abstract until the next set was written over them.
  void anAbstractCutShortIsSettledByTheNextOpening() {
    auto s = AbstractSetupFor(AbstractObsFile(kSpurLine));
    s->l->w->showModal = s->answers.Filler();
    const fs::path obs = s->obsPath, abs = strAbsFileName;
    const std::string oldAbs = "AN EARLIER ABSTRACT\r\n";
    const auto run = [&] {
      // The opening of the last round read the job afresh.
      OpenAbstractJob(*s);
      s->script->asked.clear();
      s->script->messageAnswers = {MsgResult::Yes, MsgResult::Ok, MsgResult::Ok};
      s->script->textAnswers = {"1", "1"};
      strProjVOrder.clear();
      strProjVClass.clear();
      s->l->w->mnuCreateAbs_Click();
    };
    const auto restore = [&] {
      pvtest::WriteBytes(obs, s->obsBytes);
      pvtest::WriteBytes(abs, oldAbs);
    };
    restore();
    run();
    const std::string newObs = pvtest::ReadBytes(obs);
    QVERIFY(newObs != s->obsBytes);
    QVERIFY(pvtest::ReadBytes(abs) != oldAbs);
    restore();
    const long calls = pvtest::CountFileCalls(run);
    QVERIFY(calls > 0);
    int mixedBefore = 0;
    for (long n = 1; n <= calls; ++n) {
      const QByteArray where = "killed at file call " + QByteArray::number(qlonglong(n));
      restore();
      QVERIFY2(pvtest::RunKilledAt(n, run), where);
      const bool obsOld = pvtest::ReadBytes(obs) == s->obsBytes, absOld = pvtest::ReadBytes(abs) == oldAbs;
      if (obsOld != absOld) ++mixedBefore;
      s->script->asked.clear();
      s->script->messageAnswers.clear();
      s->l->w->OpenVertObsFile(obs.string());
      const std::string nowObs = pvtest::ReadBytes(obs);
      QVERIFY2(nowObs == s->obsBytes || nowObs == newObs, where);
      QVERIFY2((nowObs == s->obsBytes) == (pvtest::ReadBytes(abs) == oldAbs), where);
      QVERIFY2(pvtest::HiddenBeside({obs, abs}).empty(), where);
    }
    // Some kill fell between the two renames.
    QVERIFY(mixedBefore > 0);
  }

  // Create > Abstract from the menu to the bytes on disk: the field abstract,
  // its error listing and the rewritten observation file of a small line
  // against golden files, and the abstract shown 132 wide.
  void createAbstractWritesTheLine() {
    auto s = AbstractSetupFor(FieldLineObsFile());
    strMarkPos[14] = "3800010770041";  // 0.27 km off
    frmMain& w = *s->l->w;
    const int major = intAppMajor, minor = intAppMinor;
    intAppMajor = 2;
    intAppMinor = 5;
    w.now = [] { return DateSerial(2026, 12, 11) + (6 * 3600 + 15 * 60 + 49) / 86400.0; };
    w.showModal = s->answers.Filler();
    s->script->messageAnswers = {MsgResult::Yes};
    w.action("mnuCreateAbs")->trigger();
    intAppMajor = major;
    intAppMinor = minor;

    QCOMPARE(s->script->messages().size(), std::size_t(1));  // the rods question only
    const fs::path golden = pvtest::FixturesDir() / "lumbrate" / "abstract";
    const std::string base = s->obsPath.substr(0, s->obsPath.size() - 4);
    const std::pair<std::string, std::string> files[] = {
        {base + ".abs", "line.abs"}, {base + "_abs.err", "line_abs.err"}, {s->obsPath, "line.hgz"}};
    for (const auto& [made, name] : files) {
      if (qEnvironmentVariableIsSet("PV_WRITE_GOLDEN"))
        pvtest::WriteBytes(golden / name, pvtest::ReadBytes(made));
      QCOMPARE(Q(pvtest::ReadBytes(made)), Q(pvtest::ReadBytes(golden / name)));
    }
    // The field-rejected running was not reduced: its *43* is not rebuilt.
    const std::string rebuilt = pvtest::ReadBytes(ScratchFolder() / k43RecordsFileName);
    QCOMPARE(SplitLines(rebuilt).size(), std::size_t(6));
    QVERIFY(rebuilt.find("09032600120014 10") == std::string::npos);
    QVERIFY(pvtest::ReadBytes(ScratchFolder() / "30Rec.tmp").find("*30*0014") != std::string::npos);
    QCOMPARE(Q(pvtest::ReadBytes(ScratchFolder() / "TVl.tmp").substr(0, 10)), QString("000010*A *"));
    frmEdit* viewer = EditWindow();
    QVERIFY(viewer->isVisible());
    QCOMPARE(Q(viewer->Text()), Q(pvtest::ReadBytes(base + ".abs")));
    viewer->hide();

    // Check > .hgz finds nothing in the new section records.
    s->script->messageAnswers = {MsgResult::No, MsgResult::Ok};
    w.action("mnuChkVObs")->trigger();
    const std::vector<std::string> listing = SplitLines(pvtest::ReadBytes(base + "_hgz.err"));
    QVERIFY(listing.size() > 5);
    for (const std::string& line : listing)
      QVERIFY2(line.size() < 10 || line.substr(6, 4) != "*30*", line.c_str());
    EditWindow()->hide();
  }

  // A segment the running order never reaches (a piece of the part apart
  // from the rest) is reported after the file was rewritten; a file without
  // a terminator gets one with the job code of the project data form.
  void createAbstractReportsMissedSegments() {
    std::string obs = FieldLineObsFile(false);
    long seq = 900;
    for (const auto& [a, b] : {std::pair{21, 22}, std::pair{22, 23}, std::pair{22, 24}})
      obs += BuildVertObsRecord(RunningRecord, seq += 10,
                                {{"DateOfRunning", "090326"}, {"StartingPtNumber", Four(a)},
                                 {"EndingPtNumber", Four(b)}, {"LengthOfRunning", "1.000"}}) +
             "\r\n";
    auto s = AbstractSetupFor(obs);
    DataSetForm(s->l->w.get())->txtJobCode->setText("A");
    s->l->w->showModal = s->answers.Filler();
    s->script->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    s->l->w->mnuCreateAbs_Click();
    const std::string report =
        "-- Error creating abstract! --\r\n-- The following segments were missed: --\r\n"
        "  0022 0021 \r\n  0022 0023 \r\n  0022 0024 \r\n-- Check for discontinuity (missing "
        "sections) or try using different starting or ending points. --";
    const std::vector<std::string> told = s->script->messages();
    QCOMPARE(told.size(), std::size_t(2));
    QCOMPARE(Q(told[1]), Q(report));
    QCOMPARE(Q(s->script->asked[1].title), QString("Create Abstract"));
    const std::string abs = pvtest::ReadBytes(s->obsPath.substr(0, s->obsPath.size() - 4) + ".abs");
    QVERIFY(abs.size() > report.size() + 4);
    QCOMPARE(Q(abs.substr(abs.size() - report.size() - 4)), Q("\r\n" + report + "\r\n"));
    const std::vector<std::string> lines = SplitLines(pvtest::ReadBytes(s->obsPath));
    QCOMPARE(Q(lines.back()), Q(FormatNumber(10.0 * lines.size(), "000000") + "*A *"));
    QCOMPARE(Q(lines[lines.size() - 2].substr(6, 4)), QString("*41*"));
    QCOMPARE(lngSeqNo, int32_t(10 * lines.size()));
    EditWindow()->hide();
  }

  // A section that cannot be reduced stops the command with its message,
  // shown once under the reduction's title, and leaves the observation file as it was; no half-written
  // field abstract is left (an old one stays whole), while the listings
  // written so far stay.
  void createAbstractStopsAtASectionWithoutPosition() {
    auto s = AbstractSetupFor(FieldLineObsFile());
    strMarkPos[13].clear();
    const std::string absPath = s->obsPath.substr(0, s->obsPath.size() - 4) + ".abs";
    pvtest::WriteBytes(absPath, "old abstract\r\n");
    s->l->w->showModal = s->answers.Filler();
    s->script->messageAnswers = {MsgResult::Yes, MsgResult::Ok, MsgResult::Ok};
    s->l->w->mnuCreateAbs_Click();
    QCOMPARE(s->script->messages(),
             (std::vector<std::string>{s->script->messages()[0],
                                       "No geographic position found for 0013"}));
    QCOMPARE(Q(s->script->asked[1].title), QString("Get Section Info-Landscape"));
    QCOMPARE(Q(pvtest::ReadBytes(s->obsPath)), Q(s->obsBytes));
    QCOMPARE(Q(pvtest::ReadBytes(absPath)), QString("old abstract\r\n"));
    QVERIFY(!ProcessingDialog()->isVisible());
    QVERIFY(!QApplication::overrideCursor());

    // Without an old one, none is left.
    fs::remove(absPath);
    s->script->asked.clear();
    s->script->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    s->l->w->mnuCreateAbs_Click();
    QCOMPARE(s->script->messages().size(), std::size_t(2));
    QVERIFY(!fs::exists(absPath));
  }

  // An observation file that cannot be replaced keeps the old field
  // abstract too: the two are written as one set, and the box names the
  // file that failed. (The new abstract was in place beside the old
  // observation file it does not describe.)
  void createAbstractWritesTheAbstractWithTheObservationFile() {
    auto s = AbstractSetupFor(FieldLineObsFile());
    const std::string absPath = s->obsPath.substr(0, s->obsPath.size() - 4) + ".abs";
    pvtest::WriteBytes(absPath, "old abstract\r\n");
    const fs::path tvl = ScratchFolder() / "TVl.tmp";
    fs::remove(tvl);
    // Every replacement after the scratch copy of the new file is made
    // fails at its rename: the observation file's is the first.
    SetReplaceFailHook([tvl](std::string_view step) {
      return step == "rename" && fs::exists(tvl) ? std::string("Operation not permitted") : std::string();
    });
    s->l->w->showModal = s->answers.Filler();
    s->script->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    s->l->w->mnuCreateAbs_Click();
    SetReplaceFailHook({});
    const std::vector<std::string> told = s->script->messages();
    QCOMPARE(told.size(), std::size_t(2));
    QVERIFY2(told[1].find(s->obsPath) != std::string::npos, told[1].c_str());
    QVERIFY2(told[1].find("Operation not permitted") != std::string::npos, told[1].c_str());
    QCOMPARE(Q(s->script->asked[1].title), QString("Create Abstract"));
    QCOMPARE(Q(pvtest::ReadBytes(s->obsPath)), Q(s->obsBytes));
    QCOMPARE(Q(pvtest::ReadBytes(absPath)), QString("old abstract\r\n"));
    QVERIFY(!ProcessingDialog()->isVisible());
    QVERIFY(!EditWindow() || !EditWindow()->isVisible());
  }

  // A running line broken in two (a fragment without its record code) stops
  // Create > Abstract before anything is asked or written, naming the line.
  void createAbstractStopsAtALineItCannotRead() {
    std::vector<std::string> lines = SplitLines(FieldLineObsFile());
    std::size_t running = 0;
    for (std::size_t i = 0; i < lines.size() && running == 0; ++i)
      if (lines[i].size() > 10 && lines[i].substr(6, 4) == "*41*") running = i;
    QVERIFY(running > 0);
    const std::string whole = lines[running];
    lines[running] = whole.substr(0, 30);
    lines.insert(lines.begin() + static_cast<long>(running) + 1, whole.substr(30));
    auto s = AbstractSetupFor(JoinCrLf(lines));
    const std::string base = s->obsPath.substr(0, s->obsPath.size() - 4);
    s->l->w->showModal = s->answers.Filler();
    s->script->messageAnswers = {MsgResult::Ok};
    s->l->w->mnuCreateAbs_Click();
    QCOMPARE(s->script->messages(),
             std::vector<std::string>{"Line " + std::to_string(running + 2) + " of " + s->obsPath +
                                      " is not an observation record:\r\n" + whole.substr(30) +
                                      "\r\n\r\nNothing was written."});
    QCOMPARE(Q(s->script->asked[0].title), QString("Create Abstract"));
    QCOMPARE(Q(pvtest::ReadBytes(s->obsPath)), Q(s->obsBytes));
    QVERIFY(!fs::exists(base + ".abs"));
    QVERIFY(!fs::exists(base + "_abs.err"));
    QVERIFY(!QApplication::overrideCursor());
  }

  void viewErrorFileKeepsTheTypedName() {
    auto script = Script();
    auto l = LoadMain();
    const std::string typed = (pvtest::MakeTempDir("err") / "typed.err").string();
    script->textAnswers = {typed};
    l->w->mnuViewErr_Click();
    QCOMPARE(Q(strErrFileName), Q(typed));
    QCOMPARE(script->messages(), std::vector<std::string>{"File not found!"});
  }

  void checkLvlFileListsMarksAndOffersTheFile() {
    auto script = Script();
    auto l = LoadMain();
    const fs::path lvl = pvtest::MakeTempDir("chklvl") / "run1.lvl";
    pvtest::WriteBytes(lvl, "A\r\nX\r\n");
    const std::string listing =
        "LINE  COL   ERROR/WARNING\r\n    1 03-80 Warning-Agency full name blank\r\n"
        "    2  1    Error-Invalid record type\r\n";
    // The field file, OK on the counts, Yes to editing it.
    script->textAnswers = {lvl.string()};
    script->messageAnswers = {MsgResult::Ok, MsgResult::Yes};
    frmEdit* viewer = EditWindow();
    std::string shownListing;
    QTimer::singleShot(50, [&] {
      shownListing = viewer->isVisible() ? viewer->Text() : "";
      viewer->hide();
    });
    l->w->action("mnuChkLvl")->trigger();
    // The field file line by line, its listing in the record editor.
    QVERIFY(viewer->isVisible());
    QCOMPARE(Q(viewer->EditFileMode), QString("Linebyline"));
    const std::string editedFile = viewer->Text();
    QCOMPARE(Q(LvlEditorWindow()->ViewErrorText()), Q(listing));
    viewer->hide();
    QCOMPARE(script->fileRequests.size(), std::size_t(1));
    QCOMPARE(Q(script->fileRequests[0].title), QString("Open lvl File"));
    QCOMPARE(Q(script->fileRequests[0].filter), QString("lvl (*.lvl)|*.lvl|bok (*.bok)|*.bok"));
    QCOMPARE(script->messages(), (std::vector<std::string>{"1 Errors found.\r\n1 Warnings found.",
                                                           "Edit the .lvl file?"}));
    const std::string marked = "A" + std::string(91, ' ') + "    1\r\nX" + std::string(91, ' ') +
                               "    2\r\n";
    QCOMPARE(Q(pvtest::ReadBytes(lvl.parent_path() / "run1_lvl.err")), Q(listing));
    QCOMPARE(Q(shownListing), Q(listing));
    QCOMPARE(Q(pvtest::ReadBytes(lvl)), Q(marked));
    QCOMPARE(Q(editedFile), Q(marked));
    QCOMPARE(Q(pvtest::ReadBytes(ScratchFolder() / "temp.bak")), QString("A\r\nX\r\n"));
    QCOMPARE(Q(GetSetting(kTitle, "Settings", "LastDirectory")), Q(FolderOf(lvl.string())));

    // A clean file says so; a cancelled dialog does nothing.
    pvtest::WriteBytes(lvl, "A  SAMPLE AGENCY\r\n");
    script->asked.clear();
    script->textAnswers = {lvl.string(), "\x18"};
    l->w->action("mnuChkLvl")->trigger();
    l->w->action("mnuChkLvl")->trigger();
    QCOMPARE(script->messages(),
             std::vector<std::string>{"No errors or warnings found in .lvl file."});
    QCOMPARE(Q(pvtest::ReadBytes(lvl)), QString("A  SAMPLE AGENCY\r\n"));
  }

  void checkLvlFileFailureChangesNothing() {
    auto script = Script();
    auto l = LoadMain();
    const fs::path lvl = pvtest::MakeTempDir("chklvlbad") / "gone.lvl";
    script->textAnswers = {lvl.string()};
    l->w->action("mnuChkLvl")->trigger();
    QCOMPARE(script->asked.back().title, std::string("Check Lvl File"));
    QVERIFY(!fs::exists(lvl.parent_path() / "gone_lvl.err"));
  }

  void checkInstrumentsAndRodsOfTheObservationFile() {
    auto script = Script();
    auto l = LoadMain();
    l->w->action("mnuChkCalRec")->trigger();  // no observation file: nothing to say
    QVERIFY(script->asked.empty());
    const fs::path obs = pvtest::MakeTempDir("calrec") / "proj.hgz";
    auto write = [&](const std::string& rod2) {
      std::string rec = "000030*40*";
      rec.resize(19, ' ');
      rec += "EXAMPLE1";
      rec.resize(31, ' ');
      rec += "EXAMPLE1";
      rec.resize(42, ' ');
      rec += rod2;
      pvtest::WriteBytes(obs, "000010*L1*VERTOBS QZV\r\n000020*10*L1\r\n" + rec + "\r\n000099*L1*\r\n");
    };
    strVertObsFileName = obs.string();
    write("EXAMPLE2");
    l->w->action("mnuChkCalRec")->trigger();
    QCOMPARE(script->messages(), std::vector<std::string>{"All equipment in Rods.dat and Inst.dat files."});
    write("NOPE");
    l->w->action("mnuChkCalRec")->trigger();
    frmEdit* viewer = EditWindow();
    QVERIFY(viewer->isVisible());
    QCOMPARE(Q(viewer->Text()), QString("Calibration data for rod serial number NOPE not found!\r\n"));
    viewer->hide();
  }
};

PV_QTEST_MAIN(MainWindowTest)
#include "mainwindow_qtest.moc"
