// Edit > Defaults left without confirming its windows, then the commands
// that read the project form: File > Import .lvl Files takes its agency and
// Create > Abstract its job code. Typed into Data Set Information and left
// with Esc, the close box, or with OK and then Cancel or Esc in Additional
// Project Data, they take the project as stored; only OK and Okay make them
// take what was typed. File > New > .hgz's project form likewise: left with
// Esc or the close box, the new file and the commands after take the project
// as stored. The observation file on disk tells.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "support/qtestmain.h"
#include "../store/startupfixture.h"
#include "leveling/build/ui/frmAbstract.h"
#include "leveling/build/ui/frmLineInfo.h"
#include "leveling/common/marktable.h"
#include "leveling/common/obsfile.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/texthelpers.h"
#include "platform/oldtext.h"
#include "importstart.h"
#include "support/columns.h"
#include "support/otherprogram.h"
#include "support/projectrecords.h"

namespace fs = std::filesystem;

namespace {

const char* const kUnconfirmedTitle = "Lumbrate";

QString Q(const std::string& s) { return QString::fromStdString(s); }

fs::path UnconfirmedFixture(const char* name) {
  return pvtest::FixturesDir() / "lumbrate" / "import" / name;
}

}  // namespace

class UnconfirmedFormsTest : public QObject {
  Q_OBJECT

  std::shared_ptr<ScriptedPrompts> s;
  std::unique_ptr<frmMain> w;
  pvtest::StartupFolders folders;
  fs::path job, obs;

  std::string Obs() const { return pvtest::ReadBytes(obs); }

  // File > Import .lvl Files and Create > Abstract on the open observation
  // file: the import's agency and the abstract's job code tell whose values
  // the project form gave. The first record is the one the file began with.
  void ImportAndAbstract(bool taken, const std::string& firstRecord) {
    // The new part's identification record: the agency.
    w->showModal = [](QDialog& d) {
      auto* form = qobject_cast<frmLineInfo*>(&d);
      if (!form) return;
      LineInfoBoxes b = form->Boxes();
      b.txtState = "VA";
      b.txtChief = "ABC";
      form->SetBoxes(b);
      form->cmdOkay_Click();
    };
    s->asked.clear();
    s->textAnswers = {(job / "C.lvl").string() + "\n" + (job / "A.lvl").string(), "1"};
    s->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    w->action("mnuImportLvl")->trigger();
    QCOMPARE(Q(s->messages().back()), QString("Processing Complete!"));
    std::string want = pvtest::ReadBytes(UnconfirmedFixture("newpart.hgz"));
    want.replace(0, want.find("\r\n") + 2, firstRecord);
    if (taken) want.replace(want.find("ABCQZV"), 6, "ABCZZZ");
    // The file's terminator carries the job code of its first record.
    const std::string end = "*" + firstRecord.substr(7, 2) + "*\r\n";
    want.replace(want.size() - 6, 6, end);
    QCOMPARE(Q(Obs()), Q(want));

    // An observation file without its terminator: the abstract ends it with
    // the job code.
    std::string cut = Obs();
    QVERIFY(cut.size() > 12 && cut.compare(cut.size() - 6, 6, end) == 0);
    cut.erase(cut.rfind("\r\n", cut.size() - 3) + 2);
    pvtest::WriteBytes(obs, cut);
    w->showModal = [](QDialog& d) {
      auto* a = qobject_cast<frmAbstract*>(&d);
      if (!a) return;
      a->cboLevLineNumber->setEditText("1");
      a->cboStartMk->setEditText("0012 FIRST MARK");
      a->cboStartMk_LostFocus();
      a->cboEndMk->setEditText("0014 THIRD MARK");
      a->cmdOkay_Click();
    };
    w->now = [] { return DateSerial(2026, 12, 12) + 0.5; };
    s->messageAnswers = {MsgResult::Yes};
    w->action("mnuCreateAbs")->trigger();
    const std::string hgz = Obs();
    const std::string jobEnd = taken ? "*ZZ*\r\n" : "*LV*\r\n";
    QVERIFY2(hgz.find(jobEnd) != std::string::npos, hgz.c_str());
    QVERIFY2(hgz.find(taken ? "*LV*\r\n" : "*ZZ*\r\n") == std::string::npos, hgz.c_str());
  }

  std::string WriteProject() {
    const std::string des = (job / "p.des").string();
    const char* names[] = {"FIRST MARK", "SECOND MARK", "THIRD MARK"};
    const char* lons[] = {"0770000", "0770033", "0770114"};
    std::vector<DescRecord> marks;
    for (int i = 0; i < 3; ++i)
      marks.push_back(pvtest::PositionedMark("001" + std::to_string(2 + i), "AA000" + std::to_string(i + 1),
                                             names[i], "380000", lons[i]));
    marks[0].OrthoHeight = "50.000";
    marks[0].VOrder = "1";
    pvtest::WriteBytes(des, pvtest::ProjectBytes(pvtest::LevelingHeader({}), marks));
    pvtest::AgeFile(des);
    return des;
  }

 private slots:
  void init() {
    s = std::make_shared<ScriptedPrompts>();
    w = pvtest::StartImportWindow(kUnconfirmedTitle, s, folders);
    QVERIFY(w->Form_Load());
    w->EnableObsFileMenus();
    intAppMajor = 3;
    intAppMinor = 5;
    job = pvtest::MakeTempDir("unconfirmed");
    for (const char* name : {"A.lvl", "C.lvl"}) fs::copy_file(UnconfirmedFixture(name), job / name);
    obs = job / "LINE1.hgz";
    SaveSetting(kUnconfirmedTitle, "Settings", "TvlDirectory", job.string() + "/");
  }

  void cleanup() {
    w.reset();
    if (IsDataSetFormLoaded()) delete DataSetForm();
    if (IsHorzDataSetFormLoaded()) delete HorzDataSetForm();
    InstallPrompts(nullptr);
    ResetMarkTable();
    ResetProgramState();
  }

  void theProjectFormGivesOnlyWhatWasConfirmed_data() {
    QTest::addColumn<bool>("opened");    // Edit > Defaults run before the commands
    QTest::addColumn<QString>("dsWay");  // how Data Set Information is left
    QTest::addColumn<QString>("hzWay");  // how Additional Project Data is left
    QTest::addColumn<bool>("taken");     // the typed values are the project's now
    QTest::newRow("never opened") << false << "" << "" << false;
    QTest::newRow("Esc in both windows") << true << "esc" << "esc" << false;
    QTest::newRow("Esc, then Cancel") << true << "esc" << "cancel" << false;
    QTest::newRow("close box, then Esc") << true << "close" << "esc" << false;
    QTest::newRow("OK, then Cancel") << true << "ok" << "cancel" << false;
    QTest::newRow("OK, then Esc") << true << "ok" << "esc" << false;
    QTest::newRow("OK and Okay") << true << "ok" << "okay" << true;
  }
  void theProjectFormGivesOnlyWhatWasConfirmed() {
    QFETCH(bool, opened);
    QFETCH(QString, dsWay);
    QFETCH(QString, hzWay);
    QFETCH(bool, taken);
    fs::copy_file(UnconfirmedFixture("new.hgz"), obs, fs::copy_options::overwrite_existing);
    strVertObsFileName = obs.string();
    SetObsFileNames(strVertObsFileName, ObsFileEvent::Opened);
    const std::string des = WriteProject();
    s->textAnswers = {obs.string(), des};
    s->messageAnswers = {MsgResult::No};
    w->mnuFileOpenhgz_Click();
    const std::string desBefore = pvtest::ReadBytes(des);

    if (opened) {
      w->showModal = [&](QDialog& d) {
        if (auto* ds = qobject_cast<frmDataSet*>(&d)) {
          ds->show();
          ds->txtJobCode->setText("ZZ");
          ds->cboAgency->setEditText("ZZZ");
          if (dsWay == "ok") {
            QTest::mouseClick(ds->cmdOkay, Qt::LeftButton);
          } else if (dsWay == "esc") {
            QTest::keyClick(ds->txtJobCode, Qt::Key_Escape);
          } else {
            ds->close();
          }
        } else if (auto* hz = qobject_cast<frmHorzDataSet*>(&d)) {
          hz->show();
          if (hzWay == "okay") {
            QTest::mouseClick(hz->cmdOkay, Qt::LeftButton);
          } else if (hzWay == "cancel") {
            QTest::mouseClick(hz->cmdCancel, Qt::LeftButton);
          } else {
            QTest::keyClick(hz->txtDtStart, Qt::Key_Escape);
          }
        }
      };
      w->showLevelingDefaults = [] { return QString(); };  // Cancel
      w->action("mnuEditDefaults")->trigger();
      QApplication::processEvents();
      if (!taken) QCOMPARE(Q(pvtest::ReadBytes(des)), Q(desBefore));
    }

    const std::string newRecord = pvtest::ReadBytes(UnconfirmedFixture("new.hgz"));
    ImportAndAbstract(taken, newRecord);
    if (QTest::currentTestFailed()) return;
    if (!taken) QCOMPARE(Q(pvtest::ReadBytes(des)), Q(desBefore));
  }

  // File > New > .hgz on the project: its project form left with Esc or the
  // close box builds the new file from the project as stored, and leaves the
  // form holding it for the commands after; left with OK, what was typed is
  // the project's from then on.
  void fileNewFormGivesOnlyWhatWasConfirmed_data() {
    QTest::addColumn<QString>("dsWay");
    QTest::addColumn<bool>("taken");
    QTest::newRow("Esc") << "esc" << false;
    QTest::newRow("close box") << "close" << false;
    QTest::newRow("OK") << "ok" << true;
  }
  void fileNewFormGivesOnlyWhatWasConfirmed() {
    QFETCH(QString, dsWay);
    QFETCH(bool, taken);
    const std::string des = WriteProject();
    w->showModal = [&](QDialog& d) {
      if (auto* ds = qobject_cast<frmDataSet*>(&d)) {
        ds->show();
        ds->txtJobCode->setText("ZZ");
        ds->cboAgency->setEditText("ZZZ");
        if (dsWay == "ok") {
          QTest::mouseClick(ds->cmdOkay, Qt::LeftButton);
        } else if (dsWay == "esc") {
          QTest::keyClick(ds->txtJobCode, Qt::Key_Escape);
        } else {
          ds->close();
        }
      } else if (auto* hz = qobject_cast<frmHorzDataSet*>(&d)) {
        hz->show();
        QTest::keyClick(hz->txtDtStart, Qt::Key_Escape);
      }
    };
    s->textAnswers = {obs.string(), des};
    s->messageAnswers = {MsgResult::No};
    w->mnuFileNewHgz_Click();
    QApplication::processEvents();
    const std::string record = Obs();
    const std::string project = taken ? "ZZ*VERTOBS ZZZ" : "LV*VERTOBS QZV";
    QCOMPARE(Q(record), Q("000010*" + project + std::string(45, ' ') + "88    20261212\r\n"));
    ImportAndAbstract(taken, record);
  }
};

PV_QTEST_MAIN(UnconfirmedFormsTest)
#include "unconfirmedforms_qtest.moc"
