// Commands that read a description file of their own (Create > Listing of
// Adj Bms, Tools > Add Dummy Descriptions, the description file of a reset
// mark) and commands after which the job's own is read again (Tools >
// Change SSNs), each followed by a command of the job, from Lumbrate's main
// window through the prompts to the files on disk. What the job's command
// writes is what it writes with nothing before it (or, after Change SSNs,
// what it writes after the job is opened afresh). Before, the first command
// left its file in the job's mark table and project name: the other
// project took the job's PIDs and header, its heights went into the .hgz,
// a listing's or D-file's names and positions were written as the job's,
// and after Change SSNs a D-file job's table was empty and the plot drew
// the old point numbers.
#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "support/qtestmain.h"
#include "viewerfixture.h"
#include "filetools/ui/frmEdit.h"
#include "filetools/ui/frmListView.h"
#include "leveling/build/obsreader.h"
#include "leveling/common/markproducts.h"
#include "leveling/common/marktable.h"
#include "leveling/common/marktabletestutil.h"
#include "leveling/common/programwide.h"
#include "leveling/editors/ui/resetwindows.h"
#include "leveling/products/ui/frmPlot.h"
#include "platform/prompts.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "store/programwide.h"
#include "support/columns.h"
#include "support/dfilerecords.h"
#include "support/meanwhileprompts.h"
#include "support/otherprogram.h"
#include "support/whenmodal.h"
#include "vertobslines.h"

namespace fs = std::filesystem;

namespace {

using pvtest::Rec30;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The job's line: part 1 over BM THREE, mark 12 (no name in the file),
// CHARLIE and BM TWENTY (its position only here), part 2 over BM FORTY.
std::string JobLine() {
  return pvtest::CrlfLines(
      {"000010*LV*VERTOBS FIELD PARTY ONE",
       pvtest::Columns({{1, "000020*10*L12345  0001 2026051220260530"}, {46, "12"}, {57, "QZV"}}),
       Rec30("000030", "0003", "BM THREE", "3845000770930"), Rec30("000040", "0012", ""),
       Rec30("000050", "0013", "CHARLIE"), Rec30("000060", "0020", "BM TWENTY", "3846300771100"),
       "000070*40*260512   12345678", "000080*41*26051200030012S09301015", "000090*41*26051200120013S09301015",
       "000100*41*26051200130020S09301015",
       pvtest::Columns({{1, "000110*10*L12345  0002 2026060120260530"}, {46, "12"}, {57, "ABCDEF"}}),
       Rec30("000120", "0040", "BM FORTY"), "000130*40*260601   12345678", "000140*41*26051200400041S09301015",
       "000150*LV*"});
}

// A line whose points the project numbers otherwise: CHARLIE 3 and DELTA 4
// here, 1 and 2 in the project.
std::string RenumberedLine() {
  return pvtest::CrlfLines({"000010*LV*VERTOBS FIELD PARTY ONE",
                            pvtest::Columns({{1, "000020*10*L12345  0001 2026051220260530"}, {46, "12"}, {57, "QZV"}}),
                            Rec30("000030", "0003", "CHARLIE", "3846000771030"),
                            Rec30("000040", "0004", "DELTA", "3845000770930"), "000050*40*260512   12345678",
                            "000060*41*26051200030004S09301015", "000070*LV*"});
}

// The job's project: BM THREE with a published height of 100.01 m, mark 12
// BM TWELVE, CHARLIE and BM FORTY; `threeHeight` for another project.
std::vector<DescRecord> ProjectMarks(const std::string& threeHeight) {
  DescRecord three = marktabletest::Mark("0003", "AB0003", "BM THREE", "384500", "0770930");
  three.OrthoHeight = threeHeight;
  three.VSource = "A";
  return {three, marktabletest::Mark("0012", "AB1234", "BM TWELVE", "384501", "0770931"),
          // No PID yet: a restart file gives it one.
          marktabletest::Mark("0013", "", "CHARLIE", "384600", "0771030"),
          marktabletest::Mark("0040", "AB0040", "BM FORTY", "384800", "0771230")};
}

using pvtest::DescribedMark;
using pvtest::LevelingDFileHead;

using pvtest::MeanwhilePrompts;

}  // namespace

class OwnTablesTest : public QObject, pvtest::LumbrateMainWindow {
  Q_OBJECT

  fs::path dir_;
  std::string job_, obs_, otherDes_, otherLst_, dummyDsc_, out_;
  std::shared_ptr<MeanwhilePrompts> mp_;

  // A fresh main window with the job `kind` open: "des" (LINE1.hgz on
  // job.des), "dsc" (on job.dsc) or "renumber" (LINE2.hgz on renum.des);
  // the other project, description file and D-file and an adjustment
  // output beside it.
  void OpenJob(const std::string& kind) {
    mp_ = FreshJobWindow(dir_, "owntables");
    fs::remove(ScratchFolder() / kUtmCoordsFileName);
    obs_ = (dir_ / (kind == "renumber" ? "LINE2.hgz" : "LINE1.hgz")).string();
    pvtest::WriteBytes(obs_, kind == "renumber" ? RenumberedLine() : JobLine());
    if (kind == "des") {
      job_ = marktabletest::WriteProject(dir_ / "job.des", marktabletest::Header(), ProjectMarks("100.01")).string();
    } else if (kind == "dsc") {
      job_ = (dir_ / "job.dsc").string();
      pvtest::WriteBytes(job_, LevelingDFileHead() + DescribedMark("0003", "BM THREE", "384500", "0770930") +
                                   DescribedMark("0012", "BM TWELVE", "384501", "0770931") +
                                   DescribedMark("0013", "CHARLIE", "384600", "0771030") +
                                   DescribedMark("0040", "BM FORTY", "384800", "0771230"));
    } else {
      job_ = marktabletest::WriteProject(dir_ / "renum.des", marktabletest::Header(),
                                         {marktabletest::Mark("0001", "AB0001", "CHARLIE", "384600", "0771030"),
                                          marktabletest::Mark("0002", "AB0002", "DELTA", "384500", "0770930")})
                 .string();
    }
    otherDes_ = marktabletest::WriteProject(dir_ / "other.des", marktabletest::Header(), ProjectMarks("200.02")).string();
    otherLst_ = (dir_ / "other.lst").string();
    pvtest::WriteBytes(otherLst_, "       10 0012   390000 0780000\r\n       13 WRONG NAME\r\n");
    dummyDsc_ = (dir_ / "dummy.dsc").string();
    pvtest::WriteBytes(dummyDsc_, LevelingDFileHead() + DescribedMark("0003", "BM THREE", "384500", "0770930"));
    out_ = (dir_ / "job.out").string();
    pvtest::WriteBytes(out_, "   Adjusted Elevations\r\n  ADJ 0003 BM    100.020\r\n");
    // Written well before they are opened, as a project is.
    for (const std::string& f : {job_, otherDes_, otherLst_, dummyDsc_}) pvtest::AgeFile(f);
    OpenObsWithProject(obs_, job_);
  }

  // Command `c` from the main window.
  void Run(const std::string& c) {
    if (c == "listing with other.des" || c == "listing with other.des, cancelled" ||
        c == "listing with other.lst") {
      const std::string desc = c == "listing with other.lst" ? otherLst_ : otherDes_;
      s->textAnswers = {desc, c.ends_with("cancelled") ? std::string("\x18") : out_};
      Trigger("mnuCreateBmList");
    } else if (c == "dummy descriptions") {
      s->textAnswers = {"1", dummyDsc_};
      Trigger("mnuAddDummyDesc");
    } else if (c == "reset with other.lst" || c == "reset with other.des") {
      // The general information given up: nothing of the reset is written.
      pvtest::WhenModal([](QWidget* modal) {
        auto* cancel = modal->findChild<QPushButton*>("cmdCancel");
        if (qobject_cast<frmRstGenInfo*>(modal) && cancel) cancel->click();
        else modal->close();
      });
      s->textAnswers = {(dir_ / "Mark1.hgz88").string(), c.ends_with("lst") ? otherLst_ : otherDes_};
      s->messageAnswers = {MsgResult::No};
      Trigger("mnuFileNewRst");
    } else if (c == "change ssns") {
      s->messageAnswers = {MsgResult::Yes};  // the pair's description file
      Trigger("mnuChgSSN");
      if (IsEditWindowLoaded()) EditWindow()->hide();
    } else if (c == "reopen") {
      OpenObsWithProject(obs_, job_);
    } else if (c == "pids") {
      const fs::path restart = dir_ / "new.restart";
      pvtest::WriteBytes(restart, pvtest::Columns({{1, "  13  AB9999  CHARLIE"}, {67, "UID00013"}}) + "\r\n");
      s->textAnswers = {restart.string()};
      s->messageAnswers = {MsgResult::Yes};  // the .des file too
      Trigger("mnuAddPIDsRestart");
    } else if (c == "defaults") {
      EditDefaultsConfirmed();
    } else if (c == "compare") {
      // BM THREE's row, then Save.
      pvtest::WhenModal([](QWidget* modal) {
        auto* list = qobject_cast<frmListView*>(modal);
        if (!list) {
          modal->close();
          return;
        }
        list->ListView1->doItemsLayout();
        QTreeWidgetItem* item = list->ListView1->topLevelItem(0);
        QVERIFY(item);
        QTest::mouseClick(list->ListView1->viewport(), Qt::LeftButton, {},
                          list->ListView1->visualItemRect(item).center());
        list->cmdOkay->click();
      });
      Trigger("mnuChangeElev");
    } else if (c == "designations and positions") {
      Trigger("mnuAddDesigToHgz");
      Trigger("mnuAddPos");
    } else if (c == "plot") {
      Trigger("mnuPlot");
      leveling::PlotForm()->hide();
    } else {
      QFAIL(("no command " + c).c_str());
    }
  }

  // The job's files, the other files, the plot input when `plot`, and what
  // the last command said, the job's folder written as <job>.
  std::string Outcome(bool plot) const {
    std::string o;
    std::vector<std::pair<const char*, std::string>> files = {
        {"hgz", obs_}, {"job", job_}, {"other.des", otherDes_}, {"other.lst", otherLst_}};
    if (plot) {
      files.emplace_back("UTMCoords.dat", (ScratchFolder() / kUtmCoordsFileName).string());
      files.emplace_back("Connection.tmp", (ScratchFolder() / kConnectionFileName).string());
    }
    for (const auto& [name, path] : files) o += FileText(name, path);
    return AsJob(o + AskedLines(), dir_);
  }

  // The bytes of the files a command may write.
  std::map<std::string, std::string> Written() const {
    std::map<std::string, std::string> o;
    for (const std::string& path : {obs_, job_, otherDes_, otherLst_, dummyDsc_, strBmsFileName,
                                    (dir_ / "Mark1.hgz88").string()})
      o[path] = fs::exists(path) ? pvtest::ReadBytes(path) : "<none>";
    return o;
  }

 private slots:
  void init() {}
  void cleanup() { CloseJobWindow(dir_); }

  // `first`, then `then` on the job `job`; what `then` writes and says is
  // what it writes and says on the job without `first` ("afresh"), or after
  // `first` and the job opened again ("reopened"); `holds` is found in it.
  void aCommandAfterAnotherFileWritesTheJobsOwn_data() {
    QTest::addColumn<QString>("job");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("then");
    QTest::addColumn<QString>("baseline");
    QTest::addColumn<QString>("holds");
    QTest::newRow("Listing of Adj Bms with another project, then Add Pids from a restart file and the .des")
        << "des" << "listing with other.des" << "pids" << "afresh" << "1 PIDs added to .des file.";
    QTest::newRow("Listing of Adj Bms with another project cancelled at the .out, then Edit > Defaults")
        << "des" << "listing with other.des, cancelled" << "defaults" << "afresh" << "job:";
    QTest::newRow("Listing of Adj Bms with another project, then Compare Elevations")
        << "des" << "listing with other.des" << "compare" << "afresh" << "Changes saved to VERTOBS (.hgz) file.";
    QTest::newRow("Listing of Adj Bms with a .lst, then Add/Change Designations and Pos")
        << "des" << "listing with other.lst" << "designations and positions" << "afresh"
        << "000040*30*0012BM TWELVE";
    QTest::newRow("Add Dummy Descriptions, then Add/Change Designations and Pos")
        << "des" << "dummy descriptions" << "designations and positions" << "afresh" << "3848000771230";
    QTest::newRow("File > New > .hgz88 with a .lst, then Add/Change Designations and Pos")
        << "des" << "reset with other.lst" << "designations and positions" << "afresh"
        << "000040*30*0012BM TWELVE";
    QTest::newRow("File > New > .hgz88 with another project, then Add Pids from a restart file and the .des")
        << "des" << "reset with other.des" << "pids" << "afresh" << "1 PIDs added to .des file.";
    QTest::newRow("D-file job: File > Plot draws the marks whose position only the .hgz holds")
        << "dsc" << "" << "plot" << "afresh" << "0020 ";
    QTest::newRow("D-file job: Change SSNs, then Add/Change Designations and Pos")
        << "dsc" << "change ssns" << "designations and positions" << "reopened" << "3848000771230";
    QTest::newRow("Change SSNs, then File > Plot")
        << "renumber" << "change ssns" << "plot" << "reopened" << "0001 0002";
  }
  void aCommandAfterAnotherFileWritesTheJobsOwn() {
    QFETCH(QString, job);
    QFETCH(QString, first);
    QFETCH(QString, then);
    QFETCH(QString, baseline);
    QFETCH(QString, holds);

    OpenJob(job.toStdString());
    if (baseline == "reopened") {
      Run(first.toStdString());
      Run("reopen");
    }
    Run(then.toStdString());
    const std::string expected = Outcome(then == "plot");

    OpenJob(job.toStdString());
    if (!first.isEmpty()) Run(first.toStdString());
    s->asked.clear();
    Run(then.toStdString());
    const std::string outcome = Outcome(then == "plot");
    QCOMPARE(Q(outcome).split('\n'), Q(expected).split('\n'));
    QVERIFY2(outcome.find(holds.toStdString()) != std::string::npos, outcome.c_str());
  }

  // The file a command reads for its own work emptied, cut short or renamed
  // away while its dialog is up: the command says which file, and writes
  // nothing.
  void anotherFileLostBeforeTheWriteStopsTheCommand_data() {
    QTest::addColumn<QString>("job");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("loss");
    QTest::newRow("Listing of Adj Bms, the project emptied at the .out dialog")
        << "des" << "listing with other.des" << "Create Adjusted BM Listing File" << "other.des" << "emptied";
    QTest::newRow("Listing of Adj Bms, the project cut short at the .out dialog")
        << "des" << "listing with other.des" << "Create Adjusted BM Listing File" << "other.des" << "cut short";
    QTest::newRow("Listing of Adj Bms, the .lst renamed away at the .out dialog")
        << "des" << "listing with other.lst" << "Create Adjusted BM Listing File" << "other.lst" << "renamed";
    QTest::newRow("Add Dummy Descriptions, the D-file emptied at its dialog")
        << "des" << "dummy descriptions" << "Open Description File" << "dummy.dsc" << "emptied";
    QTest::newRow("Add Dummy Descriptions, the D-file renamed away at its dialog")
        << "des" << "dummy descriptions" << "Open Description File" << "dummy.dsc" << "renamed";
    QTest::newRow("File > New > .hgz88, the project cut short at its dialog")
        << "des" << "reset with other.des" << "Open Description File" << "other.des" << "cut short";
    QTest::newRow("Change SSNs, the job's D-file emptied at the question")
        << "dsc" << "change ssns" << "Use this description file" << "job.dsc" << "emptied";
  }
  void anotherFileLostBeforeTheWriteStopsTheCommand() {
    QFETCH(QString, job);
    QFETCH(QString, command);
    QFETCH(QString, at);
    QFETCH(QString, file);
    QFETCH(QString, loss);
    OpenJob(job.toStdString());
    const std::string path = (dir_ / file.toStdString()).string(), how = loss.toStdString();
    const std::map<std::string, std::string> before = Written();
    std::string lost;
    mp_->at = at.toStdString();
    mp_->meanwhile = [&] {
      if (how == "emptied") pvtest::WriteBytes(path, "");
      else if (how == "renamed") fs::rename(path, path + ".old");
      else fs::resize_file(path, fs::file_size(path) - 100);
      lost = fs::exists(path) ? pvtest::ReadBytes(path) : "<none>";
    };
    s->asked.clear();
    Run(command.toStdString());
    QVERIFY2(!mp_->meanwhile, "the file was not lost");
    QVERIFY2(Said().find(path) != std::string::npos, Said().c_str());
    // Nothing written: the lost file stays as it was left.
    std::map<std::string, std::string> want = before;
    want[path] = lost;
    const std::map<std::string, std::string> now = Written();
    for (const auto& [name, bytes] : want) QVERIFY2(now.at(name) == bytes, name.c_str());
  }
};

PV_QTEST_MAIN(OwnTablesTest)
#include "owntables_qtest.moc"
