// What Lumbrate keeps about the open job belongs to that job: a command run
// after File > Open (or New) of another job gives on disk what it gives when
// that job is the first opened in the run, and a command that rewrote the
// job's files leaves the program's view of them current. Then the project or
// the observation file emptied, cut short or written between a window's
// reading and its write: the file is named and nothing is written.
#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <memory>

#include "support/qtestmain.h"
#include "viewerfixture.h"
#include "filetools/ui/frmEdit.h"
#include "filetools/ui/frmListView.h"
#include "leveling/build/ui/frmLineInfo.h"
#include "leveling/common/markproducts.h"
#include "leveling/common/marktabletestutil.h"
#include "leveling/common/obsfile.h"
#include "leveling/editors/ui/resetwindows.h"
#include "leveling/products/ui/frmPlot.h"
#include "platform/fileops.h"
#include "projectforms/ui/frmDataSet.h"
#include "../support/lockedtarget.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "desctext/ui/picklists.h"
#include "support/columns.h"
#include "support/commandwindows.h"
#include "support/whenmodal.h"
#include "vertobslines.h"

namespace fs = std::filesystem;

namespace {

using pvtest::Rec30;
using pvtest::Running;

QString Q(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<int>(s.size())); }

const std::string kIdent = "000010*A *VERTOBS ABC   SAMPLE AGENCY                             88    20090305";

using pvtest::FourMarks;

fs::path ImportFixture(const char* name) { return pvtest::FixturesDir() / "lumbrate" / "import" / name; }

}  // namespace

class JobStateTest : public QObject, pvtest::LumbrateMainWindow {
  Q_OBJECT

  fs::path dir_;
  std::string des_;

  std::string Said() const { return SaidIn(dir_); }
  static std::string File(const fs::path& p) { return FileText(p.filename().string(), p); }

  // A fresh main window (the run's first job comes next), the files of the
  // folder kept.
  void FreshRun() {
    if (IsEditWindowLoaded()) EditWindow()->hide();
    CloseMainWindow();
    LoadMainWindow("Lumbrate", {"frmSelectPoints", "frmLineInfo", "Defaults"});
    w->today = [] { return QDate(2026, 12, 12); };
    w->showModal = [](QDialog& d) {
      // The level-line form of an import: its boxes filled, then OK.
      if (auto* form = qobject_cast<frmLineInfo*>(&d)) {
        LineInfoBoxes b = form->Boxes();
        b.txtState = "VA";
        b.txtChief = "ABC";
        form->SetBoxes(b);
        form->cmdOkay_Click();
      } else if (auto* picker = qobject_cast<frmSelectPoints*>(&d)) {
        // BRAVO held fixed.
        pvtest::PickPointsWhere(picker, [](const QString& line) { return line.contains("BRAVO"); });
      }
    };
    DataSetForm(w.get())->cboAgency->setEditText("QZV");
    pvtest::WriteBytes(folders.support / "inst.dat", pvtest::EquipmentLine("221", "123456", "100"));
    pvtest::WriteBytes(folders.support / "Rods.dat", pvtest::RodsDatLine("335", "R1001", "  10.0") +
                                                         pvtest::RodsDatLine("335", "R1002", "  20.0"));
    SaveSetting("Lumbrate", "Settings", "TvlDirectory", dir_.string() + "/");
  }
  // File > Open of `obs` with the description file `des` ("" : none, the
  // dialog cancelled).
  void Open(const fs::path& obs, const std::string& des) {
    s->textAnswers = {obs.string(), des.empty() ? std::string("\x18") : des};
    s->messageAnswers = {MsgResult::No};
    Trigger("mnuFileOpenhgz");
    QCOMPARE(Q(strVertObsFileName), Q(obs.string()));
    s->asked.clear();
    s->messageAnswers.clear();
    s->textAnswers.clear();
  }
  // File > New of `obs` paired with `des`; the project forms closed as they
  // are.
  void New(const fs::path& obs, const std::string& des) {
    s->textAnswers = {obs.string(), des};
    s->messageAnswers = {MsgResult::No};
    Trigger("mnuFileNewHgz");
    QCOMPARE(Q(strVertObsFileName), Q(obs.string()));
    s->asked.clear();
  }
  // File > Plot without the marks not leveled: UTMCoords.dat.
  std::string Plot() {
    leveling::frmPlot* plot = leveling::PlotForm();
    plot->action("mnuIncNLPts")->setChecked(false);
    Trigger("mnuPlot");
    plot->hide();
    return File(UtmCoordsPath());
  }
  // The state a closed job leaves: caption, the open file's and side
  // files' names, and the items that need an open file.
  std::string Closed() const {
    std::string o = w->windowTitle().toStdString() + "\n[" + strVertObsFileName + "][" + strAbsFileName + "][" +
                    strBokFileName + "][" + strAdjFileName + "][" + strRunListFileName + "]\n";
    for (const char* item : {"mnuCreate", "mnuPlot", "mnuImportLvl", "mnuCheck", "mnuSortFile", "mnuPrint"})
      o += std::string(item) + (w->action(item)->isEnabled() ? " on\n" : " off\n");
    return o;
  }

  // Row `c`: what the command of the row gives on disk (and says) when run
  // after the job of `before` (true) or as the run's first job (false).
  std::string RunRow(const std::string& c, bool before) {
    FreshRun();
    const fs::path line1 = dir_ / "LINE1.hgz";
    if (c == "collimation") {
      fs::copy_file(ImportFixture("new.hgz"), line1, fs::copy_options::overwrite_existing);
      fs::remove(dir_ / "LINE1.bok");
      if (before) Open(dir_ / "OTHER.hgz", "");
      Open(line1, "");
      s->textAnswers = {(dir_ / "NOC.lvl").string(), "1"};
      s->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
      Trigger("mnuImportLvl");
      return File(line1) + File(dir_ / "LINE1.bok") + Said();
    }
    if (c == "title") {
      fs::remove(dir_ / "JOBB.dat");
      if (before) Open(dir_ / "JOBA.hgz", "");
      Open(dir_ / "JOBB.hgz", des_);
      const std::string form = DataSetForm(w.get())->txtProjTitle->toPlainText().toStdString();
      s->messageAnswers = {MsgResult::No, MsgResult::Yes};
      pvtest::WhenModal(pvtest::HideViewerElseClose);
      Trigger("mnuGAdjust");
      return "form: " + form + "\n" + File(dir_ / "JOBB.dat") + Said();
    }
    if (c == "new") {
      fs::remove(dir_ / "NEW.hgz");
      if (before) Open(dir_ / "TWO.hgz", des_);
      New(dir_ / "NEW.hgz", des_);
      return Plot();
    }
    if (c == "run list") {
      fs::remove(dir_ / "NEW.hgz");
      pvtest::WriteBytes(dir_ / "JOBA.rlst", "RUNNING LIST OF JOB A\r\n");
      if (before) Open(dir_ / "JOBA.hgz", "");
      New(dir_ / "NEW.hgz", des_);
      Trigger("mnuViewRunList");
      std::string shown;
      if (IsEditWindowLoaded() && EditWindow()->isVisible()) {
        shown = EditWindow()->Text();
        EditWindow()->hide();
      }
      return "viewer: " + shown + "\n" + Said();
    }
    if (c == "change ssns") {
      if (before) {
        pvtest::WriteBytes(dir_ / "LINEC.hgz",
                           pvtest::CrlfLines({kIdent, Rec30("000020", "0001", "ALPHA"),
                                              Rec30("000030", "0002", "BRAVO"), Running("000040", "0001", "0002")}));
        Open(dir_ / "LINEC.hgz", des_);
        s->messageAnswers = {MsgResult::Yes};  // the pair's description file
        Trigger("mnuChgSSN");
        if (IsEditWindowLoaded()) EditWindow()->hide();
      } else {
        // The line as Change SSNs left it, opened afresh.
        Open(dir_ / "LINEC.hgz", des_);
      }
      return File(dir_ / "LINEC.hgz") + Plot();
    }
    if (c == "reset new") {
      s->textAnswers = {(dir_ / "r1.hgz88").string(), "\x18"};
      s->messageAnswers = {MsgResult::No, MsgResult::No};
      Trigger("mnuFileOpenRst");
      if (before) {
        // File > New > .hgz88 naming r2, which exists: No to "Overwrite?".
        s->textAnswers = {(dir_ / "r2.hgz88").string()};
        s->messageAnswers = {MsgResult::No};
        Trigger("mnuFileNewRst");
      }
      s->asked.clear();
      Trigger("mnuEditRstFile");
      frmEdit* v = EditWindow();
      const std::string shown = fs::path(v->EditFileName).filename().string() + ":\n" + v->Text() + "\n" +
                                "report: " + fs::path(strRstRptFileName).filename().string() + "\n";
      v->hide();
      return shown + File(dir_ / "r1.hgz88") + File(dir_ / "r2.hgz88") + File(dir_ / "r2.rpt") + Said();
    }
    // "check": the line's first record made no identification record.
    const std::string bad =
        pvtest::CrlfLines({"000010*11*NOT AN IDENTIFICATION RECORD", Rec30("000020", "0011", "ALPHA")});
    if (before) {
      pvtest::WriteBytes(line1, pvtest::CrlfLines({kIdent, Rec30("000020", "0011", "ALPHA")}));
      Open(line1, "");
      pvtest::WriteBytes(line1, bad);
      s->messageAnswers = {MsgResult::No};
      Trigger("mnuChkVObs");
    } else {
      pvtest::WriteBytes(line1, bad);
      s->textAnswers = {line1.string()};
      Trigger("mnuFileOpenhgz");
    }
    return Closed() + File(line1);
  }

 private slots:
  void init() {
    LoadMainWindow("Lumbrate");
    dir_ = pvtest::MakeTempDir("jobstate");
    des_ = marktabletest::WriteProject(dir_ / "four.des", marktabletest::Header(), FourMarks()).string();
    pvtest::AgeFile(des_);
    fs::create_directories(ScratchFolder());
    // Another job whose last comment is no "NOT APPLIED" one, and a field
    // file without a collimation (C) record.
    pvtest::WriteBytes(dir_ / "OTHER.hgz", pvtest::CrlfLines({kIdent, "000020*15*CREATED BY LUMBRATE VERSION 3.5"}));
    std::string noC = pvtest::ReadBytes(ImportFixture("A.lvl"));
    const std::size_t c = noC.find("\nC ");
    QVERIFY(c != std::string::npos);
    noC.erase(c + 1, noC.find('\n', c + 1) - c);
    pvtest::WriteBytes(dir_ / "NOC.lvl", noC);
    // Job A has a title record; job B none (its project is titled LEVEL LINE 7).
    pvtest::WriteBytes(dir_ / "JOBA.hgz", pvtest::CrlfLines({kIdent, "000020*11*TITLE OF JOB A"}));
    const std::string line = pvtest::CrlfLines({kIdent, Rec30("000020", "0011", "ALPHA"),
                                                Rec30("000030", "0014", "BRAVO"), Running("000040", "0011", "0014")});
    pvtest::WriteBytes(dir_ / "JOBB.hgz", line);
    // A line over two of the project's four marks.
    pvtest::WriteBytes(dir_ / "TWO.hgz",
                       pvtest::CrlfLines({kIdent, Rec30("000020", "0011", "ALPHA"), Rec30("000030", "0012", "DELTA"),
                                          Running("000040", "0011", "0012")}));
    // Two reset files with their reports.
    for (const char* r : {"r1", "r2"}) {
      pvtest::WriteBytes(dir_ / (std::string(r) + ".hgz88"),
                         pvtest::CrlfLines({kIdent, std::string("000020*11*RESET ") + r}));
      pvtest::WriteBytes(dir_ / (std::string(r) + ".rpt"), std::string("REPORT OF ") + r + "\r\n");
    }
  }
  void cleanup() { CloseJobWindow(dir_); }

  // Each row: the command run after the other job of the row (or after the
  // command that rewrote the job's file) gives what it gives as the run's
  // first job. Before, the job open before lent its state:
  void aJobTakesNothingOfTheJobBefore_data() {
    QTest::addColumn<QString>("row");
    // its collimation comment: the import wrote the applied-collimation
    // records (and stopped on the instrument) for a field file without one;
    QTest::newRow("Import .lvl into LINE1 after File > Open of OTHER") << "collimation";
    // its title: the adjustment input and the project form held job A's;
    QTest::newRow("Create > Adjust > Plain after File > Open of job A") << "title";
    // its marks in the observation file: the plot listed TWO's marks only;
    QTest::newRow("File > Plot after File > New following File > Open of TWO") << "new";
    // the old numbers: the plot took the renumbered marks for unobserved;
    QTest::newRow("File > Plot after Tools > Change SSNs") << "change ssns";
    // its running list: View > Running List showed job A's .rlst;
    QTest::newRow("View > Running List after File > New following File > Open of job A") << "run list";
    // a reset New answered No left the named file open with the old report;
    QTest::newRow("Edit > Reset File after File > New > .hgz88 answered No") << "reset new";
    // a check that let the file go left its caption, names and menus.
    QTest::newRow("Check > VertObs of a file whose first record went bad") << "check";
  }
  void aJobTakesNothingOfTheJobBefore() {
    QFETCH(QString, row);
    const std::string c = row.toStdString();
    // The sequence first: Change SSNs leaves the line the other run opens.
    const std::string after = RunRow(c, true);
    const std::string alone = RunRow(c, false);
    QCOMPARE(Q(after), Q(alone));
  }

  // File > New > .hgz onto a file that cannot be replaced, with job A open
  // and paired with the project: the project data typed for the new job
  // (job code ZZ, its title) are not written anywhere, the project and the
  // file stay as they were and job A stays open. Before, the refusal came
  // after the header had been written into the project.
  void aNewJobOntoAFileThatCannotBeReplacedWritesNothing_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("immutable") << "immutable";
    QTest::newRow("write bits off") << "write bits off";
    QTest::newRow("control: a plain file") << "plain";
  }
  void aNewJobOntoAFileThatCannotBeReplacedWritesNothing() {
    QFETCH(QString, kind);
    const std::string k = kind.toStdString();
    FreshRun();
    Open(dir_ / "JOBA.hgz", des_);
    const QString captionA = w->windowTitle();
    const std::string project = pvtest::ReadBytes(des_);
    const fs::path b = dir_ / "B.hgz";
    const std::string oldB = pvtest::CrlfLines({kIdent, "000020*11*TITLE OF JOB B"});
    std::unique_ptr<pvtest::LockedTarget> locked;
    if (k == "plain") {
      pvtest::WriteBytes(b, oldB);
    } else {
      locked = std::make_unique<pvtest::LockedTarget>(b, k, oldB);
      if (!locked->Made()) QSKIP("this machine cannot make such a file");
    }
    QStringList shown;
    w->showModal = [&shown](QDialog& d) {
      shown << d.objectName();
      if (auto* ds = qobject_cast<frmDataSet*>(&d)) {
        ds->txtJobCode->setText("ZZ");
        ds->txtProjTitle->setPlainText("JOB B TITLE");
        ds->cmdOkay_Click();
      } else if (auto* hz = qobject_cast<frmHorzDataSet*>(&d)) {
        hz->cmdOkay_Click();
      }
    };
    // Yes to the overwrite question, No to the pair's description file, the
    // project chosen.
    s->textAnswers = {b.string(), des_};
    s->messageAnswers = {MsgResult::Yes, MsgResult::No};
    Trigger("mnuFileNewHgz");
    if (k == "plain") {
      // As ever: the new job's file, and its header in the project.
      QCOMPARE(Q(strVertObsFileName), Q(b.string()));
      QVERIFY(pvtest::ReadBytes(b) != oldB);
      QVERIFY(pvtest::ReadBytes(des_) != project);
      QVERIFY(pvtest::ReadBytes(des_).find("JOB B TITLE") != std::string::npos);
      return;
    }
    QCOMPARE(shown, QStringList());
    const std::vector<std::string> said = s->messages();
    QCOMPARE(said.size(), std::size_t(2));
    QVERIFY2(said[1].starts_with("Unable to replace " + b.string()), said[1].c_str());
    QVERIFY(said[1].find("Unable to write to " + b.string() + "!") != std::string::npos);
    QCOMPARE(Q(pvtest::ReadBytes(des_)), Q(project));
    QVERIFY(locked->Unchanged());
    QCOMPARE(Q(strVertObsFileName), Q((dir_ / "JOBA.hgz").string()));
    QCOMPARE(w->windowTitle(), captionA);
  }

  // Tools > Compare Elevations and the reset window's mark pick when the
  // project (or the line) is emptied, cut short or written between the
  // window's reading and its use: the file is named, nothing is shifted,
  // picked or written. Before, an emptied or cut project gave every *30*
  // elevation 0.00000 ("Changes saved"), a project changed after the click
  // or a line written since was written over, and the pick over a project
  // cut short filled in what was left of the mark's record.
  void aProjectOrLineChangedUnderAWindowIsNamed_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("change");
    QTest::newRow("Compare Elevations, the project emptied before the click") << "compare" << "emptied";
    QTest::newRow("Compare Elevations, the project cut short before the click") << "compare" << "cut short";
    QTest::newRow("Compare Elevations, the project emptied after the click") << "compare" << "emptied after";
    QTest::newRow("Compare Elevations, the project replaced after the click") << "compare" << "replaced after";
    QTest::newRow("Compare Elevations, ALPHA's elevation written after the click") << "compare" << "line after";
    QTest::newRow("reset window's mark pick, the project cut short") << "reset" << "cut short";
  }
  void aProjectOrLineChangedUnderAWindowIsNamed() {
    QFETCH(QString, window);
    QFETCH(QString, change);
    const std::string how = change.toStdString();
    FreshRun();
    const fs::path line = dir_ / "LINE4.hgz";
    pvtest::WriteBytes(line, pvtest::CrlfLines(pvtest::FourMarkLine(kIdent)));
    Open(line, des_);
    std::string named = des_, lineAsLeft, projectAsLeft;
    // What the other program does meanwhile.
    const auto changeWhat = [&] {
      if (how.starts_with("emptied")) {
        pvtest::WriteBytes(des_, "");
      } else if (how == "cut short") {
        fs::resize_file(des_, fs::file_size(des_) - 100);
      } else if (how == "replaced after") {
        // Another project of the same marks, ALPHA's height another.
        std::vector<DescRecord> marks = FourMarks();
        marks[0].OrthoHeight = "100.50";
        const fs::path other = dir_ / "other.des";
        marktabletest::WriteProject(other, marktabletest::Header(), marks);
        fs::rename(other, des_);
      } else {
        named = line.string();
        std::string bytes = pvtest::ReadBytes(line);
        bytes.replace(bytes.find("000020*30*0011") + 51, 10, "  101.0000");
        pvtest::WriteBytes(line, bytes);
      }
    };
    const auto changeIt = [&] {
      changeWhat();
      lineAsLeft = pvtest::ReadBytes(line);
      projectAsLeft = pvtest::ReadBytes(des_);
    };
    const bool afterClick = how.ends_with("after");
    QString filled;
    if (window == "compare") {
      pvtest::WhenModal([&](QWidget* modal) {
        auto* list = qobject_cast<frmListView*>(modal);
        if (!list) {
          modal->close();
          return;
        }
        if (!afterClick) changeIt();
        pvtest::ClickListRow(list, 0);  // ALPHA
        if (afterClick) changeIt();
        list->cmdOkay->click();
        if (list->isVisible()) list->cmdCancel->click();
      });
      Trigger("mnuChangeElev");
    } else {
      RstGenInfoForm(w.get());
      pvtest::WhenModal([&](QWidget* modal) {
        auto* g = qobject_cast<frmRstGenInfo*>(modal);
        QVERIFY(g);
        const int alpha = g->cboOrigDesig->findText("ALPHA");
        QVERIFY(alpha >= 0);
        changeIt();
        g->cboOrigDesig->setCurrentIndex(alpha);
        g->cboOrigDesig_Click(alpha);
        filled = g->txtPID->text() + g->txtOrigElev->text() + g->txtYrSet->text();
        g->cmdCancel->click();
      });
      s->textAnswers = {(dir_ / "Mark1.hgz88").string(), des_};
      s->messageAnswers = {MsgResult::No, MsgResult::Ok};
      Trigger("mnuFileNewRst");
    }
    QVERIFY2(Said().find(named.substr(dir_.string().size())) != std::string::npos, Said().c_str());
    QVERIFY2(Said().find("Changes saved") == std::string::npos, Said().c_str());
    QCOMPARE(filled, QString());
    // Nothing written: the line and the project as the change left them.
    QVERIFY(!lineAsLeft.empty());
    QCOMPARE(Q(pvtest::ReadBytes(line)), Q(lineAsLeft));
    QCOMPARE(Q(pvtest::ReadBytes(des_)), Q(projectAsLeft));
    QVERIFY(!fs::exists(dir_ / "Mark1.hgz88"));
  }
};

PV_QTEST_MAIN(JobStateTest)
#include "jobstate_qtest.moc"
