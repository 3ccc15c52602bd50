// Every menu command of Parvane, with a project open, run with each stored
// setting it reads empty and odd ("| ;|", "-1", a huge number, ".", a path
// to nothing, a value holding a CR), every question cancelled and then every
// question taken at its first choice: no command ends the program, and none
// stops on a throw. The program's own application object is used, as
// Parvane's main() uses it, so a throw in a window's own event loop shows as
// the message it would give a user.
#include <QAction>
#include <QMenuBar>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "../store/startupfixture.h"
#include "../webtools/recordingview.h"
#include "parvane/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "platform/ui/desktopopen.h"
#include "platform/ui/programapplication.h"
#include "platform/ui/qtprompts.h"
#include "platform/ui/systembrowser.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "support/projectrecords.h"
#include "support/settingsweep.h"
#include "webtools/ui/frmBrowser.h"

namespace fs = std::filesystem;

namespace {

const char* const kOddTitle = "Parvane";

}  // namespace

class OddSettingsTest : public QObject, pvtest::OddSettingsRig {
  Q_OBJECT

  pvtest::StartupFolders folders;
  std::unique_ptr<frmMain> w;
  fs::path dir, des;

  // The project (job.des) opened by File > Open, when a command closed it
  // or opened another.
  void OpenProject() {
    if (strDesFileName == des.string()) return;
    auto scripted = std::make_shared<ScriptedPrompts>();
    scripted->textAnswers = {des.string()};
    InstallPrompts(scripted);
    w->action("mnuFileOpen")->trigger();
    InstallPrompts(sweep);
  }

 private slots:
  void initTestCase() {
    Start(kOddTitle);
    folders = pvtest::MakeStartupFolders();
    w = std::make_unique<frmMain>(folders.program);
    w->endProgram = [] {};
    QVERIFY(w->Form_Load());
    w->show();
    dir = pvtest::MakeTempDir("oddproject");
    // Names a value of a setting takes as a relative path land in the
    // project's folder, not in the build folder.
    fs::current_path(dir);
    sweep->pickFolder = dir;
    des = dir / "job.des";
    pvtest::WriteBytes(des, pvtest::ProjectBytes(pvtest::LevelingHeader({}),
                                                 {pvtest::PositionedMark("0001", "AB1234", "A 1", "383000", "0770000"),
                                                  pvtest::PositionedMark("0002", "AB1235", "B 2", "383100", "0770100")}));
    OpenProject();
    QCOMPARE(QString::fromStdString(strDesFileName), QString::fromStdString(des.string()));
    Discover(w.get(), [this] { OpenProject(); });
  }

  void cleanupTestCase() {
    StopSweeping();
    w.reset();
    End({folders.program, folders.support, dir});
  }

  // The keys each command reads, empty and then at each odd value.
  void eachCommandsKeysEmptyThenOdd() { EachCommandsKeysEmptyThenOdd(); }

  // Every command with every key empty, then with every key odd.
  void allKeysEmptyThenAllOdd() { AllKeysEmptyThenAllOdd(); }

  // The same with the program's own boxes and file choosers shown (and
  // answered by Esc, or Enter first): what they make of an odd folder, file
  // name or filter.
  void allKeysEmptyThenAllOddInTheProgramsBoxes() { AllKeysEmptyThenAllOdd(std::make_shared<QtPrompts>()); }
};

int main(int argc, char** argv) {
  ProgramApplication app(argc, argv);
  app.setApplicationName(kOddTitle);
  app.setAttribute(Qt::AA_Use96Dpi, true);
  OddSettingsTest tc;
  QTest::setMainSourcePath(__FILE__);
  return QTest::qExec(&tc, argc, argv);
}

#include "oddsettings_qtest.moc"
