// What Lumbrate's run added beside the job's description file, kept when
// the other program saves that file between two commands: the marks a
// translation numbered, the designations the observation file filled in,
// and the accession the user typed. From the main window through the
// prompts to the files on disk. Each row runs its commands twice: with the
// description file saved in between (a touch does it) and with nothing
// changed; both write and say the same. Before, the read again of the file
// threw the run's part away: a second translation gave its new point the
// SSN of the first one's, Add/Change Designations wrote a cut designation
// over a full one, and the accession typed was replaced by the header's.
#include <QAction>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include "support/qtestmain.h"
#include "viewerfixture.h"
#include "filetools/ui/frmEdit.h"
#include "leveling/common/marktable.h"
#include "leveling/common/marktabletestutil.h"
#include "leveling/common/programwide.h"
#include "desctext/ui/picklists.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "support/columns.h"
#include "support/dfilerecords.h"
#include "support/meanwhileprompts.h"
#include "support/whenmodal.h"
#include "vertobslines.h"

namespace fs = std::filesystem;

namespace {

using pvtest::Rec30;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The job's line over BM THREE and BM FOUR, and mark 77, which only the
// observation file names (its designation longer than a filled one).
std::string JobLine() {
  return pvtest::CrlfLines({"000010*LV*VERTOBS FIELD PARTY ONE",
                            pvtest::Columns({{1, "000020*10*L12345  0001 2026051220260530"}, {46, "12"}, {57, "QZV"}}),
                            Rec30("000030", "0003", "BM THREE", "3845000770930"), Rec30("000040", "0004", "BM FOUR"),
                            Rec30("000050", "0077", "TIDAL BENCH MARK 7 RESET", "3846300771100"),
                            "000060*40*260512   12345678",
                            pvtest::Columns({{1, "000070*41*26051200030004S09301015"}, {59, "KM1.000"}}),
                            pvtest::Columns({{1, "000080*41*26051200040077S09301015"}, {59, "KM1.000"}}),
                            "000090*LV*"});
}

// The job's D-file: marks 1-4.
std::string DFile() {
  using pvtest::DescribedMark;
  return pvtest::LevelingDFileHead() + DescribedMark("0001", "BM ONE", "384400", "0770830") +
         DescribedMark("0002", "BM TWO", "384430", "0770900") + DescribedMark("0003", "BM THREE", "384500", "0770930") +
         DescribedMark("0004", "BM FOUR", "384600", "0771030");
}

// A digital-level export of one run from BM THREE to `to`.
std::string XmlRun(const std::string& to) {
  std::string x = "<?xml version=\"1.0\"?>\r\n<DLJob>\r\n<DistanceUnitIndicator>Meter"
                  "</DistanceUnitIndicator>\r\n<DLRun>\r\n<Note>Line 1_" + to + "</Note>\r\n";
  const std::string sights[][4] = {{"BS", "BM THREE", "1.23456", "25.30"}, {"FS", to, "0.56789", "24.80"}};
  for (const auto& m : sights)
    x += "<DLMeasurement><Type>" + m[0] + "</Type><PointName>" + m[1] +
         "</PointName><Time>2026-06-12T08:15:00</Time><MeasuredValue>" + m[2] +
         "</MeasuredValue><Distance>" + m[3] + "</Distance></DLMeasurement>\r\n";
  return x + "</DLRun>\r\n</DLJob>\r\n";
}

using pvtest::MeanwhilePrompts;

}  // namespace

class RunMarksTest : public QObject, pvtest::LumbrateMainWindow {
  Q_OBJECT

  fs::path dir_;
  std::string job_, obs_;
  std::shared_ptr<MeanwhilePrompts> mp_;
  // Runs while a command's picker is up (the other program's save).
  std::function<void()> atPicker_;

  // A fresh main window with LINE1.hgz open on the job's description file:
  // before.dsc (a D-file of marks 1-4) for "dsc", job.des (marks 3 and 4)
  // for "des"; the exports RUNA.xml (to BM NEWONE) and RUNB.xml (to BM
  // NEWTWO) beside it.
  void OpenJob(const std::string& kind) {
    mp_ = FreshJobWindow(dir_, "runmarks");
    obs_ = (dir_ / "LINE1.hgz").string();
    pvtest::WriteBytes(obs_, JobLine());
    if (kind == "dsc") {
      job_ = (dir_ / "before.dsc").string();
      pvtest::WriteBytes(job_, DFile());
    } else {
      job_ = marktabletest::WriteProject(dir_ / "job.des", marktabletest::Header(),
                                         {marktabletest::Mark("0003", "AB0003", "BM THREE", "384500", "0770930"),
                                          marktabletest::Mark("0004", "AB0004", "BM FOUR", "384600", "0771030")})
                 .string();
    }
    pvtest::WriteBytes(dir_ / "RUNA.xml", XmlRun("BM NEWONE"));
    pvtest::WriteBytes(dir_ / "RUNB.xml", XmlRun("BM NEWTWO"));
    // Written well before it is opened, as a project is.
    pvtest::AgeFile(job_);
    OpenObsWithProject(obs_, job_);
  }

  // The other program saves the job's description file: its time moves on.
  void SavedByTheOtherProgram() { fs::last_write_time(job_, fs::file_time_type::clock::now()); }

  // Command `c` from the main window.
  void Run(const std::string& c) {
    if (c == "translate RUNA" || c == "translate RUNB") {
      // No prediction, no check.
      w->showLevelingDefaults = [] { return QString("Okay"); };
      s->textAnswers = {(dir_ / (c.substr(10) + ".xml")).string()};
      s->messageAnswers = {MsgResult::No, MsgResult::No};
      Trigger("mnuTransXML");
    } else if (c == "adjust, closed at its picker") {
      w->showModal = [this](QDialog&) {
        if (atPicker_) atPicker_();
      };
      Trigger("mnuGAdjust");
      w->showModal = {};
    } else if (c == "starnet holding 0077") {
      // 0077 picked; No to a pilvor file and to the description file's
      // elevations; its elevation typed.
      w->showModal = [this](QDialog& d) {
        auto* picker = qobject_cast<frmSelectPoints*>(&d);
        if (!picker) return;
        if (atPicker_) atPicker_();
        for (int i = 0; i < picker->lstPoints->count(); ++i)
          picker->lstPoints->item(i)->setSelected(picker->lstPoints->item(i)->text().startsWith("0077"));
        picker->cmdOkay->click();
      };
      s->messageAnswers = {MsgResult::No, MsgResult::No};
      s->textAnswers = {"12.345"};
      pvtest::WhenModal([](QWidget* modal) {
        if (auto* editor = qobject_cast<frmEdit*>(modal)) editor->hide();
        else modal->close();
      });
      Trigger("mnuSAdjust");
      w->showModal = {};
    } else if (c == "designations") {
      Trigger("mnuAddDesigToHgz");
    } else if (c == "accession typed") {
      // As the level-line form's Okay stores it.
      SaveSetting("Lumbrate", "Settings", "Accession", "12345");
      SyncSettings("Lumbrate");
    } else {
      QFAIL(("no command " + c).c_str());
    }
  }

  // The job's files, the field files, the accession stored and what was
  // said, the job's folder written as <job>.
  std::string Outcome() const {
    std::string o;
    const std::pair<const char*, std::string> files[] = {
        {"hgz", obs_}, {"job", job_}, {"RUNA.lvl", (dir_ / "RUNA.lvl").string()},
        {"RUNB.lvl", (dir_ / "RUNB.lvl").string()}, {"dat", (dir_ / "LINE1.dat").string()}};
    for (const auto& [name, path] : files) o += FileText(name, path);
    o += "Accession=" + GetSetting("Lumbrate", "Settings", "Accession", "<unset>") + "\n";
    return AsJob(o + AskedLines(), dir_);
  }

 private slots:
  void cleanup() { CloseJobWindow(dir_); }

  // `before`, the description file saved or not, `after`: both ways write
  // and say the same, and `holds` is found in what they write and say.
  void aReadAgainKeepsWhatTheRunAdded_data() {
    QTest::addColumn<QString>("job");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("holds");
    QTest::addColumn<bool>("atPicker");
    // A new point's SSN is above the D-file's highest (4) and the job's
    // (77, a mark only the observation file holds): 78, then 79.
    QTest::newRow("XML translation: the second new point takes the next SSN")
        << "dsc" << QStringList{"translate RUNA"} << QStringList{"translate RUNB"}
        << QStringList{"E   78 BM NEWONE", "E   79 BM NEWTWO"} << false;
    QTest::newRow("XML translation: a D-file's mark is found by its designation")
        << "dsc" << QStringList{} << QStringList{"translate RUNA"}
        << QStringList{"B            3 BM THREE  ", "E   78 BM NEWONE"} << false;
    QTest::newRow("Add/Change Designations after the observation file was read again")
        << "des" << QStringList{"adjust, closed at its picker"} << QStringList{"designations"}
        << QStringList{"000050*30*0077TIDAL BENCH MARK 7 RESET", "asked: 0 designations changed!"} << false;
    QTest::newRow("Add/Change Designations, the description file saved at the adjustment's picker")
        << "des" << QStringList{} << QStringList{"adjust, closed at its picker", "designations"}
        << QStringList{"000050*30*0077TIDAL BENCH MARK 7 RESET", "asked: 0 designations changed!"} << true;
    QTest::newRow("Starnet: a mark only the observation file places, the description file saved at the picker")
        << "des" << QStringList{} << QStringList{"starnet holding 0077"} << QStringList{"C  TIDAL_BENCH_MARK"}
        << true;
    QTest::newRow("The accession typed stays through a read again")
        << "des" << QStringList{"accession typed"} << QStringList{"designations"}
        << QStringList{"Accession=12345\n"} << false;
    QTest::newRow("The accession typed stays through a read again of a D-file")
        << "dsc" << QStringList{"accession typed"} << QStringList{"translate RUNA"}
        << QStringList{"Accession=12345\n"} << false;
  }
  void aReadAgainKeepsWhatTheRunAdded() {
    QFETCH(QString, job);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QStringList, holds);
    QFETCH(bool, atPicker);
    std::string outcome[2];
    for (const bool saved : {false, true}) {
      OpenJob(job.toStdString());
      atPicker_ = {};
      for (const QString& c : before) Run(c.toStdString());
      if (saved && atPicker) atPicker_ = [this] { SavedByTheOtherProgram(); };
      else if (saved) SavedByTheOtherProgram();
      for (const QString& c : after) Run(c.toStdString());
      atPicker_ = {};
      outcome[saved] = Outcome();
    }
    QCOMPARE(Q(outcome[true]).split('\n'), Q(outcome[false]).split('\n'));
    for (const QString& h : holds)
      QVERIFY2(outcome[true].find(h.toStdString()) != std::string::npos, (h.toStdString() + " in\n" + outcome[true]).c_str());
  }

  // The description file emptied, cut short or renamed away between two
  // translations: the second says which file, and writes nothing; the
  // first one's field file and the file as it was left stay.
  void aDescriptionFileLostBetweenTwoTranslations_data() {
    QTest::addColumn<QString>("job");
    QTest::addColumn<QString>("loss");
    for (const char* job : {"des", "dsc"})
      for (const char* loss : {"emptied", "cut short", "renamed"})
        if (!(QString(job) == "dsc" && QString(loss) == "cut short"))
          QTest::newRow((std::string(job) + ", " + loss).c_str()) << job << loss;
  }
  void aDescriptionFileLostBetweenTwoTranslations() {
    QFETCH(QString, job);
    QFETCH(QString, loss);
    OpenJob(job.toStdString());
    Run("translate RUNA");
    const std::string runA = pvtest::ReadBytes(dir_ / "RUNA.lvl");
    if (loss == "emptied") pvtest::WriteBytes(job_, "");
    else if (loss == "renamed") fs::rename(job_, job_ + ".old");
    else fs::resize_file(job_, fs::file_size(job_) - 100);
    const std::string left = fs::exists(job_) ? pvtest::ReadBytes(job_) : "<none>";
    s->asked.clear();
    Run("translate RUNB");
    QVERIFY2(Said().find(job_) != std::string::npos, Said().c_str());
    QVERIFY(!fs::exists(dir_ / "RUNB.lvl"));
    QCOMPARE(Q(pvtest::ReadBytes(dir_ / "RUNA.lvl")), Q(runA));
    QCOMPARE(Q(fs::exists(job_) ? pvtest::ReadBytes(job_) : "<none>"), Q(left));
  }
};

PV_QTEST_MAIN(RunMarksTest)
#include "runmarks_qtest.moc"
