// File > Export > Pilvor (.dat) from the main window, through the prompts
// seam to the file on disk.
#include <QAction>
#include <QtTest>
#include <memory>

#include "../store/startupfixture.h"
#include "parvane/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/projectopen.h"

namespace fs = std::filesystem;

namespace {

std::string ExportRecord(const std::string& ssn, const std::string& pid, const std::string& designation) {
  DescRecord r;
  ClearRecord(r);
  r.SSN = ssn;
  r.PID = pid;
  r.Designation = designation;
  return std::string(RecordBytes(r));
}

// (PID, designation) of each block of a .dat file.
std::vector<std::string> ExportedBlocks(const std::string& text) {
  std::vector<std::string> blocks;
  std::size_t at = 0;
  while ((at = text.find("DESIGNATION -  ", at)) != std::string::npos) {
    const std::size_t lineStart = text.rfind("\r\n", at) + 2;
    const std::size_t end = text.find("\r\n", at);
    std::string d = text.substr(at + 15, end - at - 15);
    d.erase(d.find_last_not_of(' ') + 1);
    blocks.push_back(text.substr(lineStart + 1, 6) + " " + d);
    at = end;
  }
  return blocks;
}

}  // namespace

class ExportDatTest : public QObject {
  Q_OBJECT

  std::shared_ptr<ScriptedPrompts> prompts;
  std::unique_ptr<frmMain> w;
  fs::path dir;

  void OpenProject(const std::string& bytes) {
    const auto f = pvtest::MakeStartupFolders();
    w = std::make_unique<frmMain>(f.program);
    w->endProgram = [] {};
    QVERIFY(w->Form_Load());
    pvtest::WriteBytes(dir / "job.des", bytes);
    prompts->textAnswers.push_back((dir / "job.des").string());
    w->action("mnuFileOpen")->trigger();
    QCOMPARE(strDesFileName, (dir / "job.des").string());
    prompts->asked.clear();
    prompts->fileRequests.clear();
  }
  std::string Dat() const { return (dir / "job.dat").string(); }

 private slots:
  void init() {
    pvtest::IsolateHome();
    prompts = std::make_shared<ScriptedPrompts>();
    InstallPrompts(prompts);
    ResetProgramState();
    ProjectNames{}.Restore();
    dir = pvtest::MakeTempDir("proj");
  }
  void cleanup() {
    w.reset();
    InstallPrompts(std::make_shared<ScriptedPrompts>());
    ProjectNames{}.Restore();
    ResetProgramState();
  }

  void exportsEveryMarkInDesignationOrder() {
    OpenProject(ExportRecord("0000", "", "") + ExportRecord("0001", "", "B") + ExportRecord("0002", "", "a") +
                ExportRecord("0003", "KK0001", "A") + ExportRecord("0004", "", "B"));
    QVERIFY(w->action("mnuExportDat")->isEnabled());
    QCOMPARE(w->action("mnuExportDat")->text(), QString("&Pilvor (.dat)"));
    prompts->textAnswers = {Dat(), "AK 2  5002", "AB001", "AB00011", "AB0000", "ABABCD", "AB12CD"};
    w->action("mnuExportDat")->trigger();

    const FileDialogRequest& req = prompts->fileRequests.at(0);
    QCOMPARE(req.title, std::string("Create Pilvor File"));
    QCOMPARE(req.filter, std::string("Pilvor Files (*.dat)|*.dat"));
    QCOMPARE(req.defaultExt, std::string("dat"));
    QCOMPARE(req.folder, GetSetting("Parvane", "Settings", "LastDesDirectory", ""));
    const std::string refused = "Seed PID must be two alpha characters followed by 4 numeric characters!";
    QCOMPARE(prompts->messages(), (std::vector<std::string>{refused, refused, refused, refused, "Pilvor File Created."}));
    QCOMPARE(GetSetting("Parvane", "Settings", "Zone", ""), std::string("AK 2  5002"));
    QCOMPARE(ExportedBlocks(pvtest::ReadBytes(Dat())),
             (std::vector<std::string>{"KK0001 A", "AB0013 B", "AB0014 B", "AB0015 a"}));
  }

  void headerOnlyGivesAnEmptyFile() {
    OpenProject(ExportRecord("0000", "", ""));
    prompts->textAnswers = {Dat(), "", "123456"};
    w->action("mnuExportDat")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Pilvor File Created."});
    QVERIFY(fs::exists(Dat()));
    QCOMPARE(pvtest::ReadBytes(Dat()), std::string());
  }

  void noToOverwriteOrCancelAtTheSeedChangesNothing() {
    OpenProject(ExportRecord("0000", "", "") + ExportRecord("0001", "", "ONE"));
    pvtest::WriteBytes(Dat(), "OLD");
    prompts->textAnswers = {Dat()};
    prompts->messageAnswers = {MsgResult::No};
    w->action("mnuExportDat")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"File exists!  Overwrite?"});
    QCOMPARE(prompts->asked.back().title, std::string("Create .dat file"));
    QCOMPARE(pvtest::ReadBytes(Dat()), std::string("OLD"));

    prompts->asked.clear();
    prompts->textAnswers = {Dat(), "MD    1900", "\x18"};
    prompts->messageAnswers = {MsgResult::Yes};
    w->action("mnuExportDat")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"File exists!  Overwrite?"});
    QCOMPARE(pvtest::ReadBytes(Dat()), std::string("OLD"));
  }

  void seedCounterPastTheEndIsRefused() {
    OpenProject(ExportRecord("0000", "", "") + ExportRecord("0001", "", "ONE") + ExportRecord("0002", "", "TWO"));
    prompts->textAnswers = {Dat(), "", "XX9998"};
    w->action("mnuExportDat")->trigger();
    QCOMPARE(prompts->messages().size(), std::size_t(1));
    QVERIFY(prompts->messages()[0].rfind("Error exporting pilvor file!\r\nSeed PID XX9998", 0) == 0);
    QVERIFY(!fs::exists(Dat()));
  }
};

QTEST_MAIN(ExportDatTest)
#include "exportdat_qtest.moc"
