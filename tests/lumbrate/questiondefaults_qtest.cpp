// Lumbrate's questions that have No preselected, each asked through the
// menu command a user runs and shown as the program shows it: Enter answers
// No, and the file the question guards stays as it was (or stays away).
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QMessageBox>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/qtestmain.h"
#include "datasheet/webrequest.h"
#include "platform/prompts.h"
#include "leveling/common/obsfile.h"
#include "store/descrecord.h"
#include "projectforms/ui/frmDataSet.h"
#include "servers/httpstub.h"
#include "support/columns.h"
#include "support/testenv.h"
#include "support/realboxes.h"
#include "support/whenmodal.h"
#include "viewerfixture.h"

namespace fs = std::filesystem;

class LumbrateQuestionDefaults : public QObject, pvtest::LumbrateMainWindow {
  Q_OBJECT

  std::shared_ptr<pvtest::EnterPrompts> enter;

 private slots:
  void init() {
    LoadMainWindow("Lumbrate");
    enter = std::make_shared<pvtest::EnterPrompts>();
    s = enter;
    InstallPrompts(enter);
    w->show();
  }
  void cleanup() {
    if (IsEditWindowLoaded()) delete EditWindow();
    CloseMainWindow();
  }

  // Each question in turn: its box shows No preselected, Enter answers No,
  // and the command leaves the files as they were.
  void enterAnswersNo() {
    const fs::path dir = pvtest::MakeTempDir("qdefault");
    const std::string obs = (dir / "LINE1.hgz").string();
    const std::string obsBytes = "000010*A *VERTOBS ABC\r\n000020*10*L12345\r\n";
    pvtest::WriteBytes(obs, obsBytes);
    strVertObsFileName = obs;
    const std::string kept = "KEEP\r\n";
    for (const char* name : {"LINE1.lev", "LINE1.lvl", "A.raw", "B.raw", "AB.raw", "LINE1_hgz.err"})
      pvtest::WriteBytes(dir / name, kept);
    const fs::path missing = dir / "NEW.hgz";

    struct Row {
      const char* command;
      const char* menu;
      std::string question;
      std::vector<std::string> answers;  // the file dialogs' answers
    };
    const std::vector<Row> rows = {
        {"File > New > .hgz over a file", "mnuFileNewHgz", "TARVEL OBS FILE EXISTS.\nDO YOU WANT TO OVERWRITE IT?",
         {obs}},
        {"Translate > Topcon .lev File", "mnuTransTopcon", "LVL FILE EXISTS.", {(dir / "LINE1.lev").string()}},
        {"Utilities > Combine Raw Files", "mnuCombine", "FILE EXISTS.\nDO YOU WANT TO OVERWRITE IT?",
         {(dir / "A.raw").string() + "\n" + (dir / "B.raw").string(), (dir / "AB.raw").string()}},
        {"File > Delete Error (.err) Files", "mnuDeleteErrFiles", "Delete 1 error (.err) file in", {}},
        {"File > Open > .hgz of a missing file", "mnuFileOpenhgz",
         "TARVEL FILE NOT FOUND.\nDO YOU WANT TO CREATE IT?", {missing.string()}},
    };
    // A Yes goes on into the command's own windows: they are left with
    // Cancel, so that a wrong default shows as a fault, not a test that waits.
    pvtest::ModalAnswerer leave([](QWidget* modal) {
      if (qobject_cast<QMessageBox*>(modal)) return;
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
      else modal->close();
    });
    QStringList faults;
    for (const Row& row : rows) {
      enter->shown.clear();
      enter->textAnswers.assign(row.answers.begin(), row.answers.end());
      Trigger(row.menu);
      const std::string preselected = enter->PreselectedIn(row.question);
      if (preselected != "No")
        faults << QString("%1: %2 preselected").arg(row.command, QString::fromStdString(preselected));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    QCOMPARE(pvtest::ReadBytes(obs), obsBytes);
    for (const char* name : {"LINE1.lev", "LINE1.lvl", "A.raw", "B.raw", "AB.raw", "LINE1_hgz.err"})
      QCOMPARE(pvtest::ReadBytes(dir / name), kept);
    QVERIFY(!fs::exists(missing));
  }

  // The questions whose No lets the command go on: Enter answers No, and
  // the command goes on as No says (the smaller equipment lists asked for,
  // the check run as outside the headquarters, the runnings imported
  // without rod corrections).
  void enterGoesOnAsNo() {
    const fs::path dir = pvtest::MakeTempDir("qdefaultno");
    pvtest::HttpStub stub;
    stub.route("/CORS-Proxy/get_rilist/rilist", {{.body = "Database Error"}});
    QVERIFY2(stub.start(60), stub.error().c_str());
    SaveSetting("Lumbrate", "Settings", "AgencyHost", stub.base());
    CurrentWebHooks().wait = [](int) {};
    CurrentWebHooks().login = [] { return LoginAnswer{}; };
    // The equipment of the field files to import and of the line to check,
    // in the tables the session reads once.
    const fs::path checked = dir / "line5.hgz";
    pvtest::WriteCheckableLine(checked);
    pvtest::WriteBytes(folders.support / "inst.dat", pvtest::EquipmentLine("221", "123456", "100") +
                                                         pvtest::ReadBytes(dir / "inst.dat"));
    pvtest::WriteBytes(folders.support / "Rods.dat", pvtest::RodsDatLine("335", "R1001", "  10.0") +
                                                         pvtest::RodsDatLine("335", "R1002", "  20.0") +
                                                         pvtest::ReadBytes(dir / "Rods.dat"));
    const std::string inst = pvtest::ReadBytes(folders.support / "inst.dat");
    const std::string rods = pvtest::ReadBytes(folders.support / "Rods.dat");
    const auto asked = [&stub](const char* codes) -> QString {
      const QString query = stub.requests().empty() ? "none" : QString::fromStdString(stub.requests().back().query);
      return query == QString("ecode=") + codes ? QString() : "asked for " + query;
    };

    const fs::path job = dir / "import";
    fs::create_directories(job);
    const fs::path import = pvtest::FixturesDir() / "lumbrate" / "import";
    const fs::path extended = job / "LINE1.hgz";
    w->today = [] { return QDate(2026, 12, 12); };

    struct Row {
      const char* command;
      const char* menu;
      std::string question;
      std::function<void()> setUp;
      std::function<QString()> goneOn;  // "" when the command went on as No says
    };
    const std::vector<Row> rows = {
        {"WebTools > Update inst.dat", "mnuUpdtInst", "Do you want optical levels also?", [] {},
         [&] { return asked("238+242+243+244+245+246"); }},
        {"WebTools > Update Rods.dat", "mnuUpDtRods", "Do you want optical rods also?", [] {},
         [&] { return asked("395+396+397+398"); }},
        {"File > Import .lvl Files", "mnuImportLvl", "QZV DOES NOT WANT ROD CORRECTIONS",
         [&] {
           for (const char* name : {"A.lvl", "C.lvl"}) fs::copy_file(import / name, job / name);
           fs::copy_file(import / "twoparts.hgz", extended);
           strVertObsFileName = extended.string();
           SetObsFileNames(strVertObsFileName, ObsFileEvent::Opened);
           DataSetForm(w.get())->cboAgency->setEditText("QZV");
           intAppMajor = 3;
           intAppMinor = 5;
           enter->textAnswers = {(job / "A.lvl").string() + "\n" + (job / "C.lvl").string(), "1"};
         },
         [&] {
           return pvtest::ReadBytes(extended) == pvtest::ReadBytes(import / "extended.hgz") ? QString()
                                                                                            : "not the part without corrections";
         }},
        {"Check > VertObs (.hgz) File", "mnuChkVObs", "Do you work in QZV Headquarters?",
         [&] {
           pvtest::WriteCheckableLine(checked);  // its marks in the mark table
           strVertObsFileName = checked.string();
         },
         [&] {
           // Outside the headquarters the checked file keeps its CR LF line ends.
           const std::string after = pvtest::ReadBytes(checked);
           for (std::size_t lf = after.find('\n'); lf != std::string::npos; lf = after.find('\n', lf + 1))
             if (lf == 0 || after[lf - 1] != '\r') return QString("converted to Unix");
           return QString();
         }},
    };
    QStringList faults;
    for (const Row& row : rows) {
      enter->shown.clear();
      row.setUp();
      Trigger(row.menu);
      const std::string preselected = enter->PreselectedIn(row.question);
      if (preselected != "No")
        faults << QString("%1: %2 preselected").arg(row.command, QString::fromStdString(preselected));
      if (const QString fault = row.goneOn(); !fault.isEmpty()) faults << QString("%1: %2").arg(row.command, fault);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    // The failed updates kept the tables.
    QCOMPARE(pvtest::ReadBytes(folders.support / "inst.dat"), inst);
    QCOMPARE(pvtest::ReadBytes(folders.support / "Rods.dat"), rods);
    ResetMarkTable();
  }
};

PV_QTEST_MAIN(LumbrateQuestionDefaults)
#include "questiondefaults_qtest.moc"
