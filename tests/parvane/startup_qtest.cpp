// Parvane's start-up and way out, driven offscreen through the prompts seam:
// the start-up file and support-file messages, the defaults, the splash
// time, the placement, the Exit question, the keys of the main window and
// the single-instance refusal (checked across two processes).
#include <QAction>
#include <QDialog>
#include <QPointer>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "../store/startupfixture.h"
#include "description/ui/frmDescription.h"
#include "desctext/ui/frmDescText.h"
#include "desctext/ui/frmRefObj.h"
#include "desctext/ui/frmTwnsEdit.h"
#include "desctext/ui/picklists.h"
#include "filetools/ui/frmFTP.h"
#include "filetools/ui/frmListView.h"
#include "geodesy/ui/dlgDelimAndType.h"
#include "gpsmap/ui/frmImage.h"
#include "parvane/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "platform/singleinstance.h"
#include "filetools/ui/frmEdit.h"
#include "projectedit/ui/dlgRepData.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmPosition.h"
#include "projectforms/ui/smalldialogs.h"
#include "support/placewalk.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/ui/startroutine.h"

namespace fs = std::filesystem;

namespace {

const char* const kTitle = "Parvane";

std::shared_ptr<ScriptedPrompts> Script() {
  auto s = std::make_shared<ScriptedPrompts>();
  InstallPrompts(s);
  return s;
}

// A main window whose way out is recorded instead of ending the test program.
struct Loaded {
  std::unique_ptr<frmMain> w;
  int ended = 0;
};

std::unique_ptr<Loaded> LoadMain(const fs::path& programFolder) {
  auto l = std::make_unique<Loaded>();
  l->w = std::make_unique<frmMain>(programFolder);
  Loaded* raw = l.get();
  l->w->endProgram = [raw] { ++raw->ended; };
  return l;
}

// The start routine as main() runs it, with a test clock and instance test.
StartRoutine Routine(const fs::path& programFolder, frmMain** made, int* splashSeconds,
                     bool alone = true) {
  StartRoutine r;
  r.title = kTitle;
  r.acquireInstance = [alone](const std::string&) { return alone; };
  r.loadMainWindow = [programFolder, made]() -> QWidget* {
    auto* w = new frmMain(programFolder);
    w->endProgram = [] {};
    if (!w->Form_Load()) {
      delete w;
      return nullptr;
    }
    *made = w;
    return w;
  };
  r.makeSplash = [] { return new frmQZVSplash(); };
  auto t = std::make_shared<double>(40000.0);
  r.clock = [t] { return *t += 0.5; };
  r.pauseMs = 0;
  r.onSplashWait = [splashSeconds](int s) { *splashSeconds = s; };
  return r;
}

// Where a window that kept its place shows again.
enum class ShowsAgain {
  WhereLeft,
  AtHeightLeft,  // centred across the screen at each activation
  Centred,       // the place kept is never read back
};

using pvtest::Shown;
template <const char* Button>
constexpr auto Press = pvtest::PressButton<Button>;

// A window that keeps its place when it unloads: how the program shows it,
// and how its own button (or key) hides it, leaving it loaded.
struct PlaceKeepingWindow {
  const char* name;  // objectName and settings section
  QWidget* (*show)(frmMain& main);
  void (*hide)(QWidget* window);
  ShowsAgain again = ShowsAgain::WhereLeft;
};

constexpr char kOkay[] = "cmdOkay", kClose[] = "cmdClose", kSave[] = "cmdSave",
               kCancel[] = "cmdCancel", kOKButton[] = "OKButton", kCancelButton[] = "CancelButton";

const PlaceKeepingWindow kPlaceKeepingWindows[] = {
    {"frmDataSet", [](frmMain& m) -> QWidget* { return Shown(DataSetForm(&m)); }, Press<kOkay>},
    {"frmPosition", [](frmMain& m) -> QWidget* { return Shown(PositionForm(&m)); },
     Press<kClose>},  // empty boxes: no position, hidden
    {"frmDescription",
     [](frmMain& m) -> QWidget* {
       DescriptionForm()->OpenFromMainWindow(&m, false);  // Edit > Descriptive Data
       return DescriptionForm();
     },
     Press<kCancel>},  // no mark loaded: back to the main window
    {"frmDescText", [](frmMain&) -> QWidget* { return Shown(DescTextWindow()); }, Press<kClose>},
    {"frmRefObj", [](frmMain& m) -> QWidget* { return Shown(RefObjForm(&m)); }, Press<kOkay>},
    {"frmTwnsEdit", [](frmMain& m) -> QWidget* { return Shown(TownsEditForm(&m)); }, Press<kSave>},
    {"frmOptions", [](frmMain&) -> QWidget* { return Shown(OptionsForm()); }, Press<kOkay>,
     ShowsAgain::AtHeightLeft},
    {"frmOptions2", [](frmMain&) -> QWidget* { return Shown(Options2Form()); }, Press<kOkay>,
     ShowsAgain::AtHeightLeft},
    {"frmListings", [](frmMain&) -> QWidget* { return Shown(ListingsForm()); }, Press<kOkay>},
    {"frmSelectPoints", [](frmMain&) -> QWidget* { return Shown(SelectPointsForm()); }, Press<kOkay>},
    {"dlgRepData", [](frmMain& m) -> QWidget* { return Shown(RepDataDialog(&m)); }, Press<kOKButton>,
     ShowsAgain::Centred},
    {"dlgDelimAndType", [](frmMain& m) -> QWidget* { return Shown(DelimAndTypeDialog(&m)); },
     Press<kCancelButton>},
    // In the normal state, as the user leaves it after its maximised
    // showing: maximised it keeps no place.
    {"frmImage", [](frmMain&) -> QWidget* { return Shown(ImageWindow()); },
     [](QWidget* w) { static_cast<frmImage*>(w)->action("mnuExit")->trigger(); }},
    {"frmEdit", [](frmMain&) -> QWidget* { return Shown(EditWindow()); },
     [](QWidget* w) { static_cast<frmEdit*>(w)->action("mnuCloseEditor")->trigger(); }},
    {"frmListView", [](frmMain&) -> QWidget* { return Shown(ListViewWindow()); }, Press<kCancel>},
    {"frmFTP", [](frmMain&) -> QWidget* { return Shown(FtpWindow()); },
     [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }},  // Esc only hides it
};

}  // namespace

class StartupTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    ResetProgramState();
    strDesFileName.clear();
    DeleteSetting(kTitle, "frmMain");
    DeleteSetting(kTitle, "Settings");
    SyncSettings(kTitle);
  }

  void noStartupFileEndsWithOneName() {
    auto script = Script();
    const fs::path prog = pvtest::MakeTempDir("prog");
    auto l = LoadMain(prog);
    QVERIFY(!l->w->Form_Load());
    QCOMPARE(l->ended, 1);
    QCOMPARE(script->messages().size(), size_t(1));
    QCOMPARE(QString::fromStdString(script->asked[0].text),
             QString("The following support files were not found:\r\nParvane.ini\r\n"));
    QCOMPARE(QString::fromStdString(script->asked[0].title), QString(kTitle));
  }

  void missingSupportFilesInOneMessage() {
    auto script = Script();
    const auto f = pvtest::MakeStartupFolders();
    for (const char* name : {"Towns.txt", "Groups.dat", "UserDictionary.txt"})
      fs::remove(ResolveSupportFile(f.support, name));
    frmMain* made = nullptr;
    int seconds = -1;
    QWidget* shown = Main(Routine(f.program, &made, &seconds));
    QVERIFY(shown == nullptr);
    QCOMPARE(seconds, -1);  // no splash either
    QCOMPARE(script->messages().size(), size_t(1));
    QCOMPARE(QString::fromStdString(script->asked[0].text),
             QString("The following support files were not found:\r\n"
                     "Groups.dat\r\nTowns.txt\r\nUserDictionary.txt\r\n"));
    QVERIFY(!HasSetting(kTitle, "frmMain", "Top"));
  }

  void defaultsAndEllipsoid() {
    auto script = Script();
    const auto f = pvtest::MakeStartupFolders();
    pvtest::WriteBytes(ResolveSupportFile(f.support, "Defaults.txt"),
                       "\r\nHORIZONTAL DATUM=83\r\nVERTICAL DATUM=88\r\nno key here\r\n"
                       "ELLIPSOID A=6378206.4\nELLIPSOID E2=0.006768658\r\n"
                       "UNITS=meters   \r\nunits=METERS\r\nCOUNTRY=US\r\nSTATE=VA\r\n"
                       "HEMI1=N\r\nHEMI2=W\r\nSOMETHING ELSE=1\r\n");
    auto l = LoadMain(f.program);
    QVERIFY(l->w->Form_Load());
    QCOMPARE(l->ended, 0);
    QVERIFY(script->asked.empty());
    QCOMPARE(QString::fromStdString(strDefHDatum), QString("83"));
    QCOMPARE(QString::fromStdString(strDefVDatum), QString("88"));
    QCOMPARE(QString::fromStdString(strDefUnits), QString("METERS"));
    QCOMPARE(QString::fromStdString(strDefState), QString("VA"));
    QCOMPARE(dblEllipsoidA, 6378206.4);
    QCOMPARE(dblEllipsoidE2, 0.006768658);
    QVERIFY(std::fabs(dblEllipsoidEp2 - 0.006814784948661035) < 1e-15);
    QCOMPARE(QString::fromStdString(strSupportPath),
             QString::fromStdString(f.support.string() + "/"));
    // No help file named: the program folder's Parvane.chm.
    QCOMPARE(QString::fromStdString(strHelpFile),
             QString::fromStdString(ProgramFolderPath(f.program) + "Parvane.chm"));
  }

  // The start-up file the build places beside Parvane names the repository's
  // support folder, so the built program starts with no manual step.
  void builtProgramFindsTheBundledSupportFolder() {
    const fs::path programFolder(PV_PARVANE_DIR);
    const std::string ini = pvtest::ReadBytes(programFolder / "Parvane.ini");
    QVERIFY(ini.find("SUPPORT FILE PATH=") == 0);
    QVERIFY(ini.size() >= 2 && ini.compare(ini.size() - 2, 2, "\r\n") == 0);
    QVERIFY(ini.find("\r\n") == ini.find('\n') - 1);  // CR LF, not a bare LF
    std::string err, problem;
    CheckLoadFiles(err, programFolder, ParvaneStartup(), &problem);
    QCOMPARE(QString::fromStdString(err), QString(""));
    QCOMPARE(QString::fromStdString(problem), QString(""));
    QCOMPARE(fs::canonical(strSupportPath), fs::canonical(pvtest::SupportDir()));
    // ... and the user guide shipped in it.
    QVERIFY(fs::is_regular_file(strHelpFile));
    QCOMPARE(fs::canonical(strHelpFile), fs::canonical(pvtest::SupportDir() / "help" / "Parvane.html"));
  }

  void firstRunSplashFiveSecondsThenTwo() {
    auto script = Script();
    const auto f = pvtest::MakeStartupFolders();
    frmMain* made = nullptr;
    int seconds = -1;
    QWidget* shown = Main(Routine(f.program, &made, &seconds));
    QVERIFY(shown && shown == made);
    QCOMPARE(seconds, 5);
    QVERIFY(made->isVisible());
    // Window opens 5700 x 3930 twips, centred.
    QCOMPARE(made->width(), 5700 / 15);
    QCOMPARE(made->height(), 3930 / 15);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(made->geometry().topLeft(), QPoint((screen.width() * 15 - 5700) / 2 / 15,
                                 (screen.height() * 15 - 3930) / 2 / 15));
    QVERIFY(!QApplication::topLevelWidgets().isEmpty());
    for (QWidget* w : QApplication::topLevelWidgets())
      QVERIFY2(w->objectName() != "frmQZVSplash", "the splash is unloaded");
    made->move(120, 90);
    made->mnuExit_Click();
    QVERIFY(HasSetting(kTitle, "frmMain", "Top"));
    delete made;

    made = nullptr;
    seconds = -1;
    shown = Main(Routine(f.program, &made, &seconds));
    QVERIFY(shown);
    QCOMPARE(seconds, 2);
    QCOMPARE(made->pos(), QPoint(120, 90));
    made->close();
    delete made;
  }

  // The start routine installs the hourglass of project loading: opening a
  // project from the menu shows the wait pointer while it loads and puts the
  // normal one back after.
  void splashWaitFollowsTheInjectedClock() {
    auto script = Script();
    const auto f = pvtest::MakeStartupFolders();
    frmMain* made = nullptr;
    int seconds = -1;
    StartRoutine r = Routine(f.program, &made, &seconds);
    auto readings = std::make_shared<int>(0);
    auto t = std::make_shared<double>(86399.0);  // across midnight
    r.clock = [t, readings] {
      ++*readings;
      *t += 0.25;
      if (*t >= 86400.0) *t -= 86400.0;
      return *t;
    };
    QVERIFY(Main(r));
    QCOMPARE(seconds, 5);
    QCOMPARE(*readings, 21);  // 5 s in quarter seconds, plus the first reading
    made->close();
    delete made;
  }

  void placementSavedOnNormalExit() {
    auto script = Script();
    const auto f = pvtest::MakeStartupFolders();
    auto l = LoadMain(f.program);
    QVERIFY(l->w->Form_Load());
    l->w->show();
    l->w->move(30, 40);
    l->w->resize(500, 320);
    QVERIFY(QTest::qWaitForWindowExposed(l->w.get()));
    l->w->mnuExit_Click();
    QCOMPARE(l->ended, 1);
    QVERIFY(!l->w->isVisible());
    SyncSettings(kTitle);
    QCOMPARE(GetSetting(kTitle, "frmMain", "Top"), std::to_string(l->w->geometry().y() * 15));
    QCOMPARE(GetSetting(kTitle, "frmMain", "Left"), std::to_string(l->w->geometry().x() * 15));
    QCOMPARE(GetSetting(kTitle, "frmMain", "Height"), std::string("4800"));
    QCOMPARE(GetSetting(kTitle, "frmMain", "Width"), std::string("7500"));
    QVERIFY2(script->asked.empty(), script->asked.empty() ? "" : script->asked[0].text.c_str());  // no question without changes
  }

  // Exit unloads the position form with every other window, and unloading
  // it keeps its place, as the description window keeps its own. (The form
  // is only hidden between marks and was never unloaded: after Exit the
  // settings held no place for it.)
  void exitSavesThePositionFormsPlace() {
    auto script = Script();
    const auto f = pvtest::MakeStartupFolders();
    DeleteSetting(kTitle, "frmPosition");
    SyncSettings(kTitle);
    auto l = LoadMain(f.program);
    QVERIFY(l->w->Form_Load());
    l->w->show();
    QPointer<frmPosition> position = PositionForm(l->w.get());
    position->show();
    position->move(90, 60);
    QVERIFY(QTest::qWaitForWindowExposed(position));
    const QRect left = position->geometry();
    position->hide();  // Close, as the description window leaves it
    l->w->mnuExit_Click();
    QCOMPARE(l->ended, 1);
    SyncSettings(kTitle);
    QCOMPARE(GetSetting(kTitle, "frmPosition", "Top"), std::to_string(left.y() * 15));
    QCOMPARE(GetSetting(kTitle, "frmPosition", "Left"), std::to_string(left.x() * 15));
    QCOMPARE(GetSetting(kTitle, "frmPosition", "Width"), std::to_string(left.width() * 15));
    QCOMPARE(GetSetting(kTitle, "frmPosition", "Height"), std::to_string(left.height() * 15));
    delete position;
  }

  // Every window that keeps its place when it unloads, opened, moved and
  // hidden by its own button, then File > Exit, which unloads every window,
  // hidden ones too; then a new run: the settings hold the place the window
  // was left at, in twips, and it shows there again. (The data set form
  // after OK and the towns-file editor after Save were unloaded hidden
  // without keeping their place, and so was every dialog that OK or Cancel
  // had closed, the text editor's among them: Exit sent it no close event.
  // The next run opened them where they first stood.)
  void everyPlaceKeepingWindowComesBackAfterExit_data() {
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(kPlaceKeepingWindows)); ++i)
      QTest::newRow(kPlaceKeepingWindows[i].name) << i;
  }

  void everyPlaceKeepingWindowComesBackAfterExit() {
    QFETCH(int, row);
    const PlaceKeepingWindow& k = kPlaceKeepingWindows[row];
    auto script = Script();
    const auto f = pvtest::MakeStartupFolders();
    pvtest::DeleteWindowsBut();
    DeleteSetting(kTitle, k.name);
    SyncSettings(kTitle);
    auto l = LoadMain(f.program);
    QVERIFY(l->w->Form_Load());
    l->w->show();
    QPointer<QWidget> window = k.show(*l->w);
    QCOMPARE(window ? window->objectName() : QString(), QString(k.name));
    QPoint before, left;
    pvtest::MoveAndHide(window, k.again == ShowsAgain::AtHeightLeft, k.hide, before, left);
    if (QTest::currentTestFailed()) return;
    l->w->action("mnuExit")->trigger();
    QCOMPARE(l->ended, 1);
    QCOMPARE(GetSetting(kTitle, k.name, "Top"), std::to_string(left.y() * 15));
    QCOMPARE(GetSetting(kTitle, k.name, "Left"), std::to_string(left.x() * 15));

    // The next run.
    pvtest::DeleteWindowsBut(l->w.get());
    l.reset();
    ResetProgramState();
    l = LoadMain(f.program);
    QVERIFY(l->w->Form_Load());
    l->w->show();
    window = k.show(*l->w);
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->geometry().topLeft(), k.again == ShowsAgain::Centred ? before : left);
    pvtest::DeleteWindowsBut(l->w.get());
  }

  // Two text files shown by View > Text (.txt) File, two lines of each
  // deleted, then the program's Exit by the menu, Esc or the close box. Each
  // viewer asks "Save Changes?" before anything hides or unloads (in the
  // order the program finds them). A Cancel at either ends the Exit with the
  // main window, both viewers and both edits as they were; No and Yes go
  // on, Yes through the viewer's Save As. (The main window hid, the viewer
  // asked, and after Cancel the program ended all the same, the edit lost.)
  void exitAsksEveryEditedViewerFirst_data() {
    QTest::addColumn<int>("way");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("ends");
    const std::pair<int, const char*> ways[] = {{0, "File > Exit"}, {1, "Esc"}, {2, "close box"}};
    const int cancel = int(MsgResult::Cancel), no = int(MsgResult::No), yes = int(MsgResult::Yes);
    for (const auto& [way, wayName] : ways) {
      QTest::addRow("%s, Cancel", wayName) << way << QList<int>{cancel} << false;
      QTest::addRow("%s, No then Cancel", wayName) << way << QList<int>{no, cancel} << false;
      QTest::addRow("%s, No, No", wayName) << way << QList<int>{no, no} << true;
      QTest::addRow("%s, Yes, No", wayName) << way << QList<int>{yes, no} << true;
    }
  }

  void exitAsksEveryEditedViewerFirst() {
    QFETCH(int, way);
    QFETCH(QList<int>, answers);
    QFETCH(bool, ends);
    auto script = Script();
    const auto f = pvtest::MakeStartupFolders();
    const fs::path dir = pvtest::MakeTempDir("exitview");
    const std::string texts[] = {"A1\r\nA2\r\nA3\r\n", "B1\r\nB2\r\nB3\r\n"};
    auto l = LoadMain(f.program);
    QVERIFY(l->w->Form_Load());
    l->w->show();
    QVERIFY(QTest::qWaitForWindowExposed(l->w.get()));
    std::vector<QPointer<frmEdit>> viewers;
    for (int i = 0; i < 2; ++i) {
      const fs::path file = dir / (i == 0 ? "a.txt" : "b.txt");
      pvtest::WriteBytes(file, texts[i]);
      const QWidgetList before = QApplication::topLevelWidgets();
      script->textAnswers = {file.string()};
      l->w->action("mnuViewTxtFile")->trigger();
      for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<frmEdit*>(t); v && !before.contains(t)) viewers.emplace_back(v);
      QCOMPARE(viewers.size(), std::size_t(i + 1));
      frmEdit* v = viewers.back();
      QVERIFY(v->isVisible());
      QTest::keyClick(v->txtEdit, Qt::Key_Down, Qt::ShiftModifier);
      QTest::keyClick(v->txtEdit, Qt::Key_Down, Qt::ShiftModifier);
      QTest::keyClick(v->txtEdit, Qt::Key_Delete);
      QCOMPARE(v->Text(), texts[i].substr(8));
    }

    script->asked.clear();
    for (int a : answers) script->messageAnswers.push_back(MsgResult(a));
    const fs::path saved = dir / "saved.txt";
    if (answers.contains(int(MsgResult::Yes))) script->textAnswers = {saved.string()};
    switch (way) {
      case 0:
        l->w->action("mnuExit")->trigger();
        break;
      case 1:
        l->w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(l->w.get()));
        QTest::keyClick(l->w.get(), Qt::Key_Escape);
        break;
      default:
        l->w->close();
        break;
    }
    QCOMPARE(script->messages(), std::vector<std::string>(answers.size(), "Save Changes?"));
    QCOMPARE(l->ended, ends ? 1 : 0);
    QCOMPARE(l->w->isVisible(), !ends);
    for (int i = 0; i < 2; ++i) {
      QVERIFY(viewers[i]);
      QCOMPARE(pvtest::ReadBytes(dir / (i == 0 ? "a.txt" : "b.txt")), texts[i]);
      if (!ends) {
        QVERIFY(viewers[i]->isVisible());
        QCOMPARE(viewers[i]->Text(), texts[i].substr(8));
      }
    }
    if (answers.contains(int(MsgResult::Yes))) {
      const std::string written = pvtest::ReadBytes(saved);
      QVERIFY2(written == "A3\r\n" || written == "B3\r\n", written.c_str());
    } else {
      QVERIFY(!fs::exists(saved));
    }
    for (QPointer<frmEdit>& v : viewers) delete v.data();
  }

  void nothingSavedWhenMaximised() {
    auto script = Script();
    const auto f = pvtest::MakeStartupFolders();
    SaveSetting(kTitle, "frmMain", "Height", "6000");
    auto l = LoadMain(f.program);
    QVERIFY(l->w->Form_Load());
    l->w->showMaximized();
    QVERIFY(l->w->isMaximized());
    l->w->mnuExit_Click();
    QCOMPARE(l->ended, 1);
    QVERIFY(!HasSetting(kTitle, "frmMain", "Top"));
    QVERIFY(!HasSetting(kTitle, "frmMain", "Width"));
    QCOMPARE(GetSetting(kTitle, "frmMain", "Height"), std::string("6000"));
  }

  void negativeTopKeepsTheSavedTop() {
    auto script = Script();
    const auto f = pvtest::MakeStartupFolders();
    SaveSetting(kTitle, "frmMain", "Top", "1500");
    auto l = LoadMain(f.program);
    QVERIFY(l->w->Form_Load());
    l->w->show();
    l->w->move(60, -45);
    if (l->w->pos().y() >= 0) QSKIP("the window system keeps windows on the screen");
    l->w->close();
    QCOMPARE(GetSetting(kTitle, "frmMain", "Top"), std::string("1500"));
    QVERIFY(HasSetting(kTitle, "frmMain", "Width"));
  }

  void placementThatIsNotANumberIsIgnored() {
    auto script = Script();
    const auto f = pvtest::MakeStartupFolders();
    SaveSetting(kTitle, "frmMain", "Width", "wide");
    SaveSetting(kTitle, "frmMain", "Height", "4500");
    auto l = LoadMain(f.program);
    QVERIFY(l->w->Form_Load());
    QCOMPARE(l->w->width(), 5700 / 15);
    QCOMPARE(l->w->height(), 4500 / 15);
  }

  void exitAsksAboutTheExportOnlyAfterChanges() {
    struct Case {
      bool changed;
      MsgResult answer;
      int exports;
      size_t questions;
    } cases[] = {{true, MsgResult::Yes, 1, 1}, {true, MsgResult::No, 0, 1},
                 {false, MsgResult::Yes, 0, 0}};
    const auto f = pvtest::MakeStartupFolders();
    for (const Case& c : cases) {
      auto script = Script();
      script->messageAnswers.push_back(c.answer);
      auto l = LoadMain(f.program);
      QVERIFY(l->w->Form_Load());
      l->w->show();
      int exports = 0;
      l->w->exportDFileAll = [&exports] { ++exports; };
      l->w->blnChangesMadeToFile = c.changed;
      QTest::keyClick(l->w.get(), Qt::Key_Escape);  // Esc runs Exit
      QCOMPARE(exports, c.exports);
      QCOMPARE(script->asked.size(), c.questions);
      if (c.questions) {
        QCOMPARE(QString::fromStdString(script->asked[0].text),
                 QString("Changes have been made to the file.\r\n"
                         "Would you like to export the .dsc file?"));
        QCOMPARE(QString::fromStdString(script->asked[0].title), QString("Exit Program"));
      }
      QCOMPARE(l->ended, 1);
      QVERIFY(!l->w->isVisible());
    }
  }

  void closeBoxNeverAsks() {
    auto script = Script();
    const auto f = pvtest::MakeStartupFolders();
    auto l = LoadMain(f.program);
    QVERIFY(l->w->Form_Load());
    l->w->show();
    l->w->blnChangesMadeToFile = true;
    l->w->close();
    QVERIFY(script->asked.empty());
    QCOMPARE(l->ended, 1);
  }

  void exitUnloadsEveryWindow() {
    auto script = Script();
    const auto f = pvtest::MakeStartupFolders();
    auto l = LoadMain(f.program);
    QVERIFY(l->w->Form_Load());
    l->w->show();
    QWidget first, second;
    first.setObjectName("frmFirst");
    second.setObjectName("frmSecond");
    first.show();
    second.show();
    l->w->mnuExit_Click();
    QVERIFY(!first.isVisible());
    QVERIFY(!second.isVisible());
    QCOMPARE(l->ended, 1);
  }

  // Windows that delete themselves on close take their own dialogs with them
  // while the unload walks the list: the walk must skip what is already gone.
  void unloadSkipsWindowsDeletedByAnEarlierClose() {
    auto script = Script();
    const auto f = pvtest::MakeStartupFolders();
    auto l = LoadMain(f.program);
    QVERIFY(l->w->Form_Load());
    l->w->show();
    // A window that deletes its dialog at once when it closes.
    struct Owner : QWidget {
      QDialog* dialog = nullptr;
      void closeEvent(QCloseEvent* e) override {
        delete dialog;
        dialog = nullptr;
        QWidget::closeEvent(e);
      }
    };
    QList<QPointer<QWidget>> made;
    for (int i = 0; i < 12; ++i) {
      auto* owner = new Owner;
      owner->setAttribute(Qt::WA_DeleteOnClose);
      owner->dialog = new QDialog(owner);
      owner->show();
      owner->dialog->show();
      made << owner << owner->dialog;
    }
    l->w->mnuExit_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QPointer<QWidget>& w : made) QVERIFY(!w || !w->isVisible());
    QCOMPARE(l->ended, 1);
  }

  void menusAndOptionsAfterLoad() {
    auto script = Script();
    const auto f = pvtest::MakeStartupFolders();
    SaveSetting(kTitle, "Settings", "ListbySSN", "False");
    SaveSetting(kTitle, "Settings", "InxQuad", "True");
    SaveSetting(kTitle, "Settings", "OpenToFirstMk", "True");
    SaveSetting(kTitle, "Settings", "DFilePrec", "2");
    SaveSetting(kTitle, "MRUList", "Name1", "/p/one.des");
    SaveSetting(kTitle, "MRUList", "Name3", "/p/three.des");
    auto l = LoadMain(f.program);
    QVERIFY(l->w->Form_Load());
    frmMain& w = *l->w;
    QCOMPARE(w.windowTitle(), QString("Parvane"));
    for (const char* name : {"mnuEdit", "mnuPrint", "mnuView", "mnuTools", "mnuWebTools",
                             "mnuImport", "mnuExport", "mnuCompressFile", "mnuPlot",
                             "mnuSaveAs", "mnuFormatAll", "mnuToolsMerge"}) {
      QVERIFY2(w.action(name), name);
      QVERIFY2(!w.action(name)->isEnabled(), name);
    }
    QVERIFY(w.action("mnuExit")->isEnabled());
    QCOMPARE(w.action("mnuExit")->text(), QString("E&xit"));
    QVERIFY(w.action("mnuHelpAbout")->isEnabled());
    QVERIFY(w.action("mnubyDesig")->isChecked());
    QVERIFY(!w.action("mnuBySSN")->isChecked());
    QVERIFY(w.action("mnuInxQuad")->isChecked());
    QVERIFY(!w.action("mnuInxPos")->isChecked());
    QVERIFY(w.action("mnuOptDist")->isChecked());
    QVERIFY(w.action("mnuOpenToFirstMk")->isChecked());
    QVERIFY(!w.action("mnuSupPhotoRename")->isChecked());
    QVERIFY(!w.action("mnuDfileOptions")->isVisible());
    QCOMPARE(intDFilePrec, int16_t(2));
    // Recent files close up: two items, access digits 1 and 2.
    QVERIFY(w.action("mnuFileMRUItem(1)")->isVisible());
    QCOMPARE(w.action("mnuFileMRUItem(1)")->text(), QString("&1 /p/one.des"));
    QCOMPARE(w.action("mnuFileMRUItem(2)")->text(), QString("&2 /p/three.des"));
    QVERIFY(!w.action("mnuFileMRUItem(3)")->isVisible());
    QVERIFY(w.action("mnuFileMRUSep")->isVisible());
    DeleteSetting(kTitle, "MRUList");
    // Every menu and item carries its name.
    for (QAction* a : w.findChildren<QAction*>())
      if (!a->isSeparator() && !a->text().isEmpty()) QVERIFY2(!a->objectName().isEmpty(), qPrintable(a->text()));
  }

  void f10ShowsTheDFileOptionForGood() {
    auto script = Script();
    const auto f = pvtest::MakeStartupFolders();
    auto l = LoadMain(f.program);
    QVERIFY(l->w->Form_Load());
    l->w->show();
    QVERIFY(!l->w->action("mnuDfileOptions")->isVisible());
    QTest::keyClick(l->w.get(), Qt::Key_F10);
    QVERIFY(l->w->action("mnuDfileOptions")->isVisible());
    QCOMPARE(GetSetting(kTitle, "Settings", "DFileOptions"), std::string("True"));
    l->w->hide();
    // The next start shows it from the setting.
    auto again = LoadMain(f.program);
    QVERIFY(again->w->Form_Load());
    QVERIFY(again->w->action("mnuDfileOptions")->isVisible());
  }

  void f12ReplacesTheNulsOfTheOpenProject() {
    auto script = Script();
    const auto f = pvtest::MakeStartupFolders();
    auto l = LoadMain(f.program);
    QVERIFY(l->w->Form_Load());
    l->w->show();
    // Without an open project the key does nothing.
    QTest::keyClick(l->w.get(), Qt::Key_F12);
    QVERIFY(script->asked.empty());

    const fs::path des = pvtest::MakeTempDir("proj") / "nuls.des";
    std::string bytes(2 * kDescRecordLength, ' ');
    bytes[kDescRecordLength - 1] = '@';
    bytes[2 * kDescRecordLength - 1] = '@';
    for (int i = 0; i < 12; ++i) bytes[100 + i * 1000] = '\0';
    pvtest::WriteBytes(des, bytes);
    strDesFileName = des.string();
    QTest::keyClick(l->w.get(), Qt::Key_F12);
    QCOMPARE(script->messages().size(), size_t(1));
    QCOMPARE(QString::fromStdString(script->asked[0].text), QString("12Nulls replaced."));
    QCOMPARE(QString::fromStdString(script->asked[0].title), QString(kTitle));
    QVERIFY(pvtest::ReadBytes(des).find('\0') == std::string::npos);
    strDesFileName.clear();
  }

  void helpSaysWhenItsFileIsMissing() {
    auto script = Script();
    const auto f = pvtest::MakeStartupFolders(false);
    pvtest::WriteBytes(f.program / "Parvane.ini", "SUPPORT FILE PATH=" + f.support.string() +
                                                      "\r\nHELP FILE=/no/such/Parvane.chm\r\n");
    auto l = LoadMain(f.program);
    QVERIFY(l->w->Form_Load());
    QCOMPARE(QString::fromStdString(strHelpFile), QString("/no/such/Parvane.chm"));
    l->w->show();
    QTest::keyClick(l->w.get(), Qt::Key_F1);
    l->w->action("mnuWindHelp")->trigger();
    QCOMPARE(script->messages().size(), size_t(2));
    QCOMPARE(QString::fromStdString(script->asked[0].text),
             QString("The help file was not found:\r\n/no/such/Parvane.chm"));
  }

  void secondInstanceIsRefused() {
    auto script = Script();
    const auto f = pvtest::MakeStartupFolders();
    bool loaded = false;
    StartRoutine r;
    r.title = kTitle;
    r.acquireInstance = [](const std::string&) { return false; };
    r.loadMainWindow = [&loaded]() -> QWidget* {
      loaded = true;
      return nullptr;
    };
    QVERIFY(Main(r) == nullptr);
    QVERIFY(!loaded);
    QCOMPARE(script->messages().size(), size_t(1));
    QCOMPARE(QString::fromStdString(script->asked[0].text),
             QString("Previous instance already running!"));
    QCOMPARE(QString::fromStdString(script->asked[0].title), QString(kTitle));
  }

  // Runs late: the windows that Main() makes stay for the rest of the process
  // and would be unloaded by the exit tests above.
  void openingAProjectShowsTheHourglass() {
    auto script = Script();
    const auto f = pvtest::MakeStartupFolders();
    SetBusyPointerHandler(nullptr);
    frmMain* made = nullptr;
    int seconds = -1;
    QVERIFY(Main(Routine(f.program, &made, &seconds)));
    static BusyPointerHandler installed = nullptr;
    static std::vector<int> shapes;  // the pointer after each call, -1 for none
    installed = SetBusyPointerHandler([](bool busy) {
      installed(busy);
      const QCursor* c = QApplication::overrideCursor();
      shapes.push_back(c ? static_cast<int>(c->shape()) : -1);
    });
    QVERIFY(installed == &ProjectBusyPointer);
    shapes.clear();

    const fs::path des = pvtest::MakeTempDir("busy") / "job.des";
    DescRecord header;
    ClearRecord(header);
    header.SSN = "0000";
    pvtest::WriteBytes(des, std::string(RecordBytes(header)));
    script->textAnswers.push_back(des.string());
    made->action("mnuFileOpen")->trigger();
    QCOMPARE(strDesFileName, des.string());
    QCOMPARE(shapes, (std::vector<int>{static_cast<int>(Qt::WaitCursor), -1}));
    SetBusyPointerHandler(installed);
    strDesFileName.clear();
    made->close();
    delete made;
  }

  void secondProcessIsRefused() {
    // This process holds Parvane's lock; a second process running the start
    // routine is refused before any window loads.
    const std::string title = "ParvaneInstanceProbe";
    // The child isolates its own home and temporary folder when it starts:
    // both processes must look for the lock in one runtime folder.
    const fs::path runtime = pvtest::MakeTempDir("runtime");
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.string()));
    QVERIFY(AcquireSingleInstance(title));
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {"--second-instance", QString::fromStdString(title)});
    QVERIFY(child.waitForFinished(30000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    QCOMPARE(out.trimmed(), QString("refused: Previous instance already running!"));
    ReleaseSingleInstance(title);

    // With the lock free the same routine goes on to load the main window.
    QProcess alone;
    alone.start(QCoreApplication::applicationFilePath(),
                {"--second-instance", QString::fromStdString(title)});
    QVERIFY(alone.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(alone.readAllStandardOutput()).trimmed(), QString("loaded"));
  }
};

// Child mode for the two-process test: run the start routine with the real
// instance test and say what happened.
static int SecondInstanceProbe(const std::string& title) {
  auto script = std::make_shared<ScriptedPrompts>();
  InstallPrompts(script);
  StartRoutine r;
  r.title = title;
  bool loaded = false;
  r.loadMainWindow = [&loaded]() -> QWidget* {
    loaded = true;
    return nullptr;
  };
  Main(r);
  if (loaded) {
    printf("loaded\n");
  } else {
    printf("refused: %s\n", script->asked.empty() ? "" : script->asked[0].text.c_str());
  }
  return 0;
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc == 3 && std::string(argv[1]) == "--second-instance") return SecondInstanceProbe(argv[2]);
  StartupTest t;
  return QTest::qExec(&t, argc, argv);
}

#include "startup_qtest.moc"
