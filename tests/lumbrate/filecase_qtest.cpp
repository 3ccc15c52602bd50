// File names in any letter case, driven from Lumbrate's main window: the
// start-up file and the side files of the observation file come from a
// system where case did not count ("LUMBRATE.INI", "LINE1.ABS" beside
// "LINE1.HGZ"). Each row puts upper-case files on disk, opens the
// observation file through File > Open and runs a command: the file found
// is read or asked about, and no second spelling of any file appears.
#include <QAction>
#include <QtTest>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/qtestmain.h"
#include "support/filecase.h"
#include "support/whenmodal.h"
#include "../store/startupfixture.h"
#include "filetools/ui/frmEdit.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/programwide.h"

namespace fs = std::filesystem;

namespace {

const char* const kTitle = "Lumbrate";

const std::string kIdRecord =
    "000010*A *VERTOBS ABC   SAMPLE AGENCY" + std::string(29, ' ') + "88    20090305\r\n";

}  // namespace

class LumbrateFileCaseTest : public QObject {
  Q_OBJECT

  std::shared_ptr<ScriptedPrompts> s;
  std::unique_ptr<frmMain> w;
  pvtest::StartupFolders folders;
  fs::path dir;

  std::string Path(const std::string& name) const { return (dir / name).string(); }
  // File > Open of `name`, no description file.
  void Open(const std::string& name) {
    s->textAnswers = {Path(name)};
    s->messageAnswers = {MsgResult::No};
    w->action("mnuFileOpenhgz")->trigger();
    s->textAnswers.clear();
    s->messageAnswers.clear();
  }

  struct Row {
    const char* name;
    std::map<std::string, std::string> onDisk;  // besides LINE1.HGZ
    std::function<void(LumbrateFileCaseTest&)> run;
    std::vector<std::string> messages;  // every message after the open, in order
    std::vector<std::string> changed = {};  // files the command writes over
  };
  static const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        {"File > Open with LUMBRATE.INI", {}, [](LumbrateFileCaseTest&) {}, {}},
        {"File > New with LUMBRATE.INI",
         {},
         [](LumbrateFileCaseTest& t) {
           t.s->textAnswers = {"\x18"};
           t.w->action("mnuFileNewHgz")->trigger();
         },
         {}},
        {"File > New typed line1.hgz beside LINE1.HGZ",
         {},
         [](LumbrateFileCaseTest& t) {
           t.s->textAnswers = {t.Path("line1.hgz")};
           t.s->messageAnswers = {MsgResult::No};
           t.w->action("mnuFileNewHgz")->trigger();
         },
         {"TARVEL OBS FILE EXISTS.\nDO YOU WANT TO OVERWRITE IT?"}},
        {"File > New reset file typed job.hgz88 beside JOB.HGZ88",
         {{"JOB.HGZ88", "OLD RESET\r\n"}},
         [](LumbrateFileCaseTest& t) {
           t.s->textAnswers = {t.Path("job.hgz88")};
           t.s->messageAnswers = {MsgResult::No};
           // Reached only when the question was skipped: the reset windows.
           pvtest::ModalAnswerer closer([](QWidget* modal) { modal->close(); });
           t.w->action("mnuFileNewRst")->trigger();
         },
         {"File exists.  Overwrite?"}},
        {"View > Abstract with LINE1.ABS",
         {{"LINE1.ABS", "X\r\n"}},
         [](LumbrateFileCaseTest& t) {
           QCOMPARE(strAbsFileName, t.Path("LINE1.ABS"));
           t.w->action("mnuViewAbs")->setEnabled(false);
           t.w->mnuView_Click();
           QVERIFY(t.w->action("mnuViewAbs")->isEnabled());
         },
         {}},
        {"View > Abstract, Bok, NMO and Statistics show LINE1.ABS, LINE1.BOK, LINE1.NMO, LINE1.STT",
         {{"LINE1.ABS", "A\r\n"}, {"LINE1.BOK", "B\r\n"}, {"LINE1.NMO", "N\r\n"}, {"LINE1.STT", "S\r\n"}},
         [](LumbrateFileCaseTest& t) {
           for (const auto& [item, file] : {std::pair{"mnuViewAbs", "LINE1.ABS"}, std::pair{"mnuViewBok", "LINE1.BOK"},
                                           std::pair{"mnuViewNMO", "LINE1.NMO"}, std::pair{"mnuviewStats", "LINE1.STT"}}) {
             t.w->action(item)->trigger();
             QCOMPARE(EditWindow()->EditFileName, t.Path(file));
             QCOMPARE(EditWindow()->Text(), pvtest::ReadBytes(t.dir / file));
             EditWindow()->hide();
           }
         },
         {}},
        {"Find Problem Characters on LINE1.HGZ reports over LINE1-RPT.TXT",
         {{"LINE1-RPT.TXT", "old"}},
         [](LumbrateFileCaseTest& t) {
           t.s->textAnswers = {t.Path("LINE1.HGZ")};
           std::string shown;  // the file the viewer shows, closed at once
           pvtest::ModalAnswerer closer([&shown](QWidget* modal) {
             shown = EditWindow()->EditFileName;
             modal->hide();
           });
           t.w->action("mnuFindProbChar")->trigger();
           QCOMPARE(shown, t.Path("LINE1-RPT.TXT"));
         },
         {},
         {"LINE1-RPT.TXT"}},
        {"Create > RILoad Script with LINE1RI.TXT",
         {{"LINE1RI.TXT", "OLD SCRIPT\r\n"}},
         [](LumbrateFileCaseTest& t) {
           t.s->messageAnswers = {MsgResult::No};
           // Reached only when the question was skipped: the record type.
           pvtest::ModalAnswerer closer([](QWidget* modal) { modal->close(); });
           t.w->action("mnuRiScript")->trigger();
         },
         {"RILoad file exists.\r\nOverwrite?"}},
        {"Edit > RILoad with LINE1RI.TXT",
         {{"LINE1RI.TXT", "OLD SCRIPT\r\n"}},
         [](LumbrateFileCaseTest& t) {
           t.w->action("mnuEditRILoad")->trigger();
           QCOMPARE(EditWindow()->EditFileName, t.Path("LINE1RI.TXT"));
           QCOMPARE(EditWindow()->Text(), std::string("OLD SCRIPT\r\n"));
           EditWindow()->hide();
         },
         {}},
        {"the side-file names are the files on disk",
         {{"LINE1.BOK", "B\r\n"}, {"LINE1.NMO", "N\r\n"}, {"LINE1.STT", "S\r\n"}, {"LINE1.RLST", "R\r\n"},
          {"TRANSMIT.TXT", "T\r\n"}},
         [](LumbrateFileCaseTest& t) {
           // LINE1.dat and LINE1RI.txt are on disk in no case: the built
           // spelling, which a new file takes.
           const std::vector<std::pair<const std::string*, std::string>> names = {
               {&strBokFileName, "LINE1.BOK"}, {&strNmoFileName, "LINE1.NMO"}, {&strSttFileName, "LINE1.STT"},
               {&strRunListFileName, "LINE1.RLST"}, {&strTransmitFileName, "TRANSMIT.TXT"},
               {&strAdjFileName, "LINE1.dat"}, {&strRILoadFileName, "LINE1RI.txt"}};
           QCOMPARE(pvtest::NamesOtherThan(t.dir, names), std::vector<std::string>{});
         },
         {}},
    };
    return rows;
  }

 private slots:
  void init() {
    ResetProgramState();
    strProgramTitle = kTitle;
    for (const char* section : {"frmMain", "Settings", "MRUList", "Defaults"}) DeleteSetting(kTitle, section);
    SyncSettings(kTitle);
    s = std::make_shared<ScriptedPrompts>();
    InstallPrompts(s);
    folders = pvtest::MakeStartupFolders(false);
    // The start-up file as the old system's installer named it.
    pvtest::WriteBytes(folders.program / "LUMBRATE.INI",
                       "SUPPORT FILE PATH=" + folders.support.string() + "/\r\nHELP FILE=\r\n");
    w = std::make_unique<frmMain>(folders.program);
    w->endProgram = [] {};
    w->showModal = [](QDialog&) {};
    QVERIFY(w->Form_Load());
    dir = pvtest::MakeTempDir("case");
  }
  void cleanup() {
    w.reset();
    InstallPrompts(nullptr);
    ResetProgramState();
  }

  void commandsFindTheFileInAnyCase_data() {
    QTest::addColumn<int>("row");
    for (std::size_t i = 0; i < Rows().size(); ++i) QTest::newRow(Rows()[i].name) << static_cast<int>(i);
  }
  void commandsFindTheFileInAnyCase() {
    QFETCH(int, row);
    const Row& r = Rows()[static_cast<std::size_t>(row)];
    std::map<std::string, std::string> before = r.onDisk;
    before["LINE1.HGZ"] = kIdRecord;
    for (const auto& [name, bytes] : before) pvtest::WriteBytes(dir / name, bytes);
    Open("LINE1.HGZ");
    QCOMPARE(strVertObsFileName, Path("LINE1.HGZ"));
    for (const std::string& m : s->messages()) QVERIFY2(m.find("not found") == std::string::npos, m.c_str());
    s->asked.clear();
    r.run(*this);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(s->messages(), r.messages);

    // The files a row writes over changed, nothing else did; no second
    // spelling appeared.
    const std::map<std::string, std::string> after = pvtest::FilesIn(dir);
    for (const auto& [first, second] : pvtest::SpellingsTwice(after))
      QVERIFY2(false, qPrintable(QString::fromStdString("two spellings: " + first + ", " + second)));
    for (const auto& [name, bytes] : before) {
      const bool written = std::count(r.changed.begin(), r.changed.end(), name) > 0;
      QVERIFY2(after.count(name) && (after.at(name) == bytes) != written, name.c_str());
    }
  }
};

PV_QTEST_MAIN(LumbrateFileCaseTest)
#include "filecase_qtest.moc"
