// Tools > Add/Change Designations, Add PIDs (from the description file and
// from a restart file), Add/Change Pos and Change SSNs from Lumbrate's main
// window: through the prompts to the observation file on disk.
#include <QAction>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "filetools/ui/frmEdit.h"
#include "lumbrate/marktable.h"
#include "lumbrate/programwide.h"
#include "lumbrate/ui/frmmain.h"
#include "marktabletestutil.h"
#include "platform/fileops.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "store/programwide.h"
#include "support/columns.h"
#include "viewerfixture.h"

namespace fs = std::filesystem;

namespace {

std::string MarkToolsRec30(const std::string& seq, const std::string& ssn, const std::string& desig,
                           const std::string& pid = "") {
  std::string line = pvtest::Columns({{1, seq + "*30*" + ssn + desig}, {52, "  100.0000"}});
  line.resize(80, ' ');
  line.replace(61, pid.size(), pid);
  return line;
}

const std::string kMarkToolsHeader = "000010*A *VERTOBS ABC   SAMPLE AGENCY";

}  // namespace

class MarkToolsTest : public QObject {
  Q_OBJECT

  std::shared_ptr<ScriptedPrompts> s_;
  pvtest::StartupFolders folders_;
  std::unique_ptr<frmMain> w_;
  fs::path dir_;
  std::string obs_, des_;

  // The main window with LINE1.hgz open and p.des as its description file.
  void Open(const std::vector<std::string>& lines) {
    ResetProgramState();
    strProgramTitle = "Lumbrate";
    s_ = std::make_shared<ScriptedPrompts>();
    InstallPrompts(s_);
    folders_ = pvtest::MakeStartupFolders(false);
    w_ = pvtest::LoadLumbrateForViewer(folders_);
    QVERIFY(w_);
    dir_ = pvtest::MakeTempDir("marktools");
    obs_ = (dir_ / "LINE1.hgz").string();
    des_ = marktabletest::WriteProject(dir_ / "p.des", marktabletest::Header(),
                                       {marktabletest::Mark("0003", "AB0003", "BM THREE", "384500", "0770930"),
                                        marktabletest::Mark("0012", "AB1234", "BM TWELVE", "384501", "0770931")})
               .string();
    std::string bytes;
    for (const auto& l : lines) bytes += l + "\r\n";
    pvtest::WriteBytes(obs_, bytes);
    s_->textAnswers = {obs_, des_};
    s_->messageAnswers = {MsgResult::No};
    w_->mnuFileOpenhgz_Click();
    QCOMPARE(QString::fromStdString(strVertObsFileName), QString::fromStdString(obs_));
    QCOMPARE(QString::fromStdString(strMarkDesig[12]), QString("BM TWELVE"));
    s_->asked.clear();
    s_->messageAnswers.clear();
    s_->textAnswers.clear();
  }
  void Close() {
    if (EditWindow()) EditWindow()->hide();
    w_.reset();
    InstallPrompts(nullptr);
    for (const fs::path& p : {folders_.program, folders_.support, dir_}) fs::remove_all(p);
  }
  bool Asked(const std::string& text) const {
    for (const auto& a : s_->asked)
      if (a.text == text) return true;
    return false;
  }
  void Trigger(const char* name) {
    QAction* item = w_->action(name);
    QVERIFY(item);
    item->trigger();
  }

 private slots:
  void designationsAndPositionsFromTheMarkTable() {
    Open({kMarkToolsHeader, MarkToolsRec30("000020", "0012", "OLD NAME")});
    QVERIFY(w_->action("mnuAddDesigToHgz")->isEnabled());
    Trigger("mnuAddDesigToHgz");
    QVERIFY(Asked("1 designations changed!"));
    const std::string renamed = MarkToolsRec30("000020", "0012", "BM TWELVE");
    QCOMPARE(QString::fromStdString(pvtest::ReadBytes(obs_)),
             QString::fromStdString(kMarkToolsHeader + "\r\n" + renamed + "\r\n"));
    Trigger("mnuAddPos");
    QVERIFY(Asked("Positions added/changed!"));
    std::string placed = renamed;
    placed.replace(67, 13, "3845010770931");
    QCOMPARE(QString::fromStdString(pvtest::ReadBytes(obs_)),
             QString::fromStdString(kMarkToolsHeader + "\r\n" + placed + "\r\n"));
    Close();
  }

  void pidsFromTheDescriptionFileAndFromARestartFile() {
    Open({kMarkToolsHeader, MarkToolsRec30("000020", "0012", "BM TWELVE"),
          MarkToolsRec30("000030", "0003", "BM 3 IN THE FIELD")});
    s_->messageAnswers = {MsgResult::Yes};  // use the description file of the pair
    Trigger("mnuAddPIDsdes");
    QVERIFY(Asked("1 PIDs added!"));
    QVERIFY(Asked("PIDs for the following SSNs were not inserted because\r\n"
                  "the designations in the description file did not match\r\n"
                  "those in the .hgz file: \r\n\r\n3  BM THREE\r\n"));
    QCOMPARE(QString::fromStdString(pvtest::ReadBytes(obs_)),
             QString::fromStdString(kMarkToolsHeader + "\r\n" +
                                    MarkToolsRec30("000020", "0012", "BM TWELVE", "AB1234") + "\r\n" +
                                    MarkToolsRec30("000030", "0003", "BM 3 IN THE FIELD") + "\r\n"));

    const fs::path restart = dir_ / "new.restart";
    pvtest::WriteBytes(restart, pvtest::Columns({{1, "  12  XY9876  BM TWELVE"}, {67, "UID00012"}}) + "\r\n");
    s_->asked.clear();
    s_->textAnswers = {restart.string()};
    s_->messageAnswers = {MsgResult::No};
    Trigger("mnuAddPIDsRestart");
    QVERIFY(Asked("0 PIDs added to .hgz file.\r\n0 PIDs added to .des file."));
    QCOMPARE(QString::fromStdString(pvtest::ReadBytes(obs_).substr(39 + 61, 6)), QString("XY9876"));
    Close();
  }

  void changeSsnsRenumbersAndShowsTheReport() {
    Open({kMarkToolsHeader, MarkToolsRec30("000020", "0044", "BM TWELVE")});
    s_->messageAnswers = {MsgResult::Yes};
    Trigger("mnuChgSSN");
    QVERIFY(Asked("1 SSNs changed!"));
    QCOMPARE(QString::fromStdString(pvtest::ReadBytes(obs_)),
             QString::fromStdString(kMarkToolsHeader + "\r\n" + MarkToolsRec30("000020", "0012", "BM TWELVE") +
                                    "\r\n"));
    const std::string report = pvtest::ReadBytes(ScratchFolder() / "Temp.tmp");
    QCOMPARE(QString::fromStdString(report),
             QString("-LINE-  TYPE  -COL-  FROM  -TO-  STATION_NAME\r\n\r\n"
                     "000020  *30*  11-14  0044  0012  BM TWELVE\r\n"));
    QVERIFY(EditWindow() && EditWindow()->isVisible());
    Close();
  }

  void aFileWithNulsIsRefusedAndLeftWhole() {
    Open({kMarkToolsHeader, MarkToolsRec30("000020", "0012", "OLD NAME")});
    const std::string bytes = kMarkToolsHeader + "\r\n" + std::string("000020*30*0012OLD\0NAME", 22) + "\r\n";
    pvtest::WriteBytes(obs_, bytes);
    Trigger("mnuAddDesigToHgz");
    QVERIFY(!Asked("1 designations changed!"));
    QVERIFY(!s_->asked.empty());
    QCOMPARE(pvtest::ReadBytes(obs_), bytes);
    Close();
  }
};

QTEST_MAIN(MarkToolsTest)
#include "marktools_qtest.moc"
