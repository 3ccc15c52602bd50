// File > Import > From Internet and Tools > Get PIDs from Restart File,
// driven from the main window through the prompts seam and the dialogs'
// controls, against the local HTTP service, down to the project's records.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include "support/qtestmain.h"
#include "../store/startupfixture.h"
#include "../support/meanwhileprompts.h"
#include "../support/otherprogram.h"
#include "../support/otherwriter.h"
#include "../support/unwritable.h"
#include "../support/whenmodal.h"
#include "datasheet/ui/dlgIntOpt.h"
#include "datasheet/webimport.h"
#include "datasheet/webrequest.h"
#include "desctext/ui/choicedialogs.h"
#include "desctext/ui/picklists.h"
#include "filetools/ui/frmEdit.h"
#include "parvane/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/ui/smalldialogs.h"
#include "servers/httpstub.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/projectopen.h"
#include "store/texthelpers.h"

namespace fs = std::filesystem;

namespace {

// A mark (the header for SSN 0000), with its PID where given.
std::string WebRecord(const std::string& ssn, const std::string& designation, const std::string& pid = "") {
  DescRecord r;
  ClearRecord(r);
  r.SSN = ssn;
  r.Designation = designation;
  r.PID = pid;
  r.EndMark = "@";
  return std::string(RecordBytes(r));
}

DescRecord WebRecordAt(const std::string& bytes, std::size_t recNo) {
  DescRecord r;
  SetRecordBytes(r, std::string_view(bytes).substr((recNo - 1) * kDescRecordLength, kDescRecordLength));
  return r;
}

// A short datasheet of one mark.
std::string WebSheet(const std::string& pid, const std::string& designation,
                     const std::string& text = "'THE MARK IS SET IN ROCK.") {
  auto line = [&](int column, const std::string& text) {
    std::string l = " " + pid;
    l.resize(static_cast<std::size_t>(column - 1), ' ');
    return l + text + "\n";
  };
  return "1\n" + line(9, std::string(70, '*')) + line(10, "DESIGNATION -  " + designation) +
         line(10, "PID         -  " + pid) + line(8, text);
}

// A description header record of a load file: "@", SSN, PID, a blank, the
// designation, padded to 585 characters.
std::string LoadHeader(const std::string& ssn, const std::string& pid, const std::string& designation) {
  std::string r = "@" + ssn + pid + " " + designation;
  r.resize(585, ' ');
  return r;
}

}  // namespace

class WebImportWindowTest : public QObject {
  Q_OBJECT

  std::shared_ptr<ScriptedPrompts> prompts;
  std::unique_ptr<frmMain> w;
  std::unique_ptr<pvtest::HttpStub> stub;
  fs::path dir, des;

  void Load(const std::vector<std::string>& marks, const std::string& header = WebRecord("0000", "")) {
    const auto f = pvtest::MakeStartupFolders();
    w = std::make_unique<frmMain>(f.program);
    w->endProgram = [] {};
    QVERIFY(w->Form_Load());
    w->LoadSSNBox = [] {};
    dir = pvtest::MakeTempDir("web");
    des = dir / "job.des";
    std::string bytes = header;
    for (const std::string& m : marks) bytes += m;
    pvtest::WriteBytes(des, bytes);
    prompts->textAnswers.push_back(des.string());
    w->action("mnuFileOpen")->trigger();
    QCOMPARE(strDesFileName, des.string());
    prompts->asked.clear();
  }
  void StartStub() {
    QVERIFY2(stub->start(120), stub->error().c_str());
    SaveSetting("Parvane", "Settings", "AgencyHost", stub->base());
  }
  std::string OnDisk() const { return pvtest::ReadBytes(des); }
  // The marks on disk in file order: "0001 K 45 AB1234" (SSN, designation,
  // PID when there is one).
  std::vector<std::string> MarksOnDisk() const {
    const std::string bytes = OnDisk();
    std::vector<std::string> marks;
    for (std::size_t n = 2; n * kDescRecordLength <= bytes.size(); ++n) {
      const DescRecord r = WebRecordAt(bytes, n);
      const std::string pid = TrimBlanks(r.PID.str());
      marks.push_back(r.SSN.str() + " " + r.Designation.trimmed() + (pid.empty() ? "" : " " + pid));
    }
    return marks;
  }
  static QString Listed(const std::vector<std::string>& items) {
    QStringList out;
    for (const std::string& i : items) out << "[" + QString::fromStdString(i) + "]";
    return out.join(" ");
  }

  // Okay on the download options and the type of control, `pids` typed in
  // the PID window.
  static std::function<void(QWidget*)> Answers(const QString& pids = "") {
    return [pids](QWidget* modal) {
      if (auto* d = qobject_cast<dlgIntOpt*>(modal)) d->cmdOkay->click();
      if (auto* d = qobject_cast<dlgTypeControl*>(modal)) d->cmdOkay->click();
      if (auto* e = qobject_cast<frmEdit*>(modal)) {
        e->txtEdit->setPlainText(pids);
        e->cmdOkay->click();
      }
    };
  }

 private slots:
  void initTestCase() { QCoreApplication::setApplicationName("Parvane"); }

  void init() {
    pvtest::IsolateHome();
    ResetProgramState();
    prompts = std::make_shared<ScriptedPrompts>();
    InstallPrompts(prompts);
    strProgramTitle = "Parvane";
    CurrentWebHooks().wait = [](int) {};
    stub = std::make_unique<pvtest::HttpStub>();
  }
  void cleanup() {
    w.reset();
    stub.reset();
    ResetProgramState();
  }

  void byListOfPids() {
    Load({WebRecord("0004", "FOUR")});
    stub->route("/cgi-bin/ds_pids.prl", {{.body = WebSheet("AB1234", "K 45") + WebSheet("CD5678", "TOWER")}});
    StartStub();
    prompts->textAnswers.push_back("5");
    pvtest::ModalAnswerer answer(Answers("ab1234\ncd5678"));
    w->action("mnuImpIntPIDs")->trigger();
    QCOMPARE(answer.shown, QStringList({"dlgIntOpt", "frmEdit"}));
    QCOMPARE(prompts->asked.at(0).text, std::string("Enter Starting SSN:\n(Highest SSN used - 4)"));
    QCOMPARE(prompts->asked.at(0).title, std::string("Input From Internet"));
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Done!"});
    QCOMPARE(stub->requests().size(), std::size_t(1));
    QCOMPARE(stub->requests()[0].target, std::string("/cgi-bin/ds_pids.prl?1=AB1234&2=CD5678"));
    const std::string bytes = OnDisk();
    QCOMPARE(bytes.size(), 4 * kDescRecordLength);
    QCOMPARE(WebRecordAt(bytes, 3).SSN.str(), std::string("0005"));
    QCOMPARE(WebRecordAt(bytes, 3).PID.str(), std::string("AB1234"));
    QCOMPARE(WebRecordAt(bytes, 4).SSN.str(), std::string("0006"));
    QCOMPARE(WebRecordAt(bytes, 4).DRCode.str() + WebRecordAt(bytes, 4).RecCode.str(), std::string("RM"));
    QVERIFY(!ProcessingDialog()->isVisible());
  }

  // "@" in a datasheet's text would end its record in the project file, and
  // the agency's text can't be edited here: that PID is skipped with a
  // message naming it, the PIDs after it are still imported (at the next
  // SSNs), and the closing message counts the skipped ones.
  void aDatasheetHoldingAnAtSignIsSkipped() {
    Load({});
    stub->route("/cgi-bin/ds_pids.prl",
                {{.body = WebSheet("AB1234", "K 45") +
                          WebSheet("EF0001", "MAIL BOX", "'WRITE TO FIELD.PARTY@EXAMPLE.ORG.") +
                          WebSheet("CD5678", "TOWER")}});
    StartStub();
    prompts->textAnswers.push_back("1");
    pvtest::ModalAnswerer answer([](QWidget* modal) {
      if (auto* d = qobject_cast<dlgIntOpt*>(modal)) {
        for (QCheckBox* b : {d->chkPosition, d->chkHeading, d->chkText}) b->setChecked(true);
        d->cmdOkay->click();
      }
      if (auto* e = qobject_cast<frmEdit*>(modal)) {
        e->txtEdit->setPlainText("ab1234\nef0001\ncd5678");
        e->cmdOkay->click();
      }
    });
    w->action("mnuImpIntPIDs")->trigger();
    QCOMPARE(prompts->messages(),
             (std::vector<std::string>{
                 "PID EF0001 was not imported: its datasheet holds \"@\", which ends a record in the "
                 "project file.",
                 "Done!\r\n1 datasheets skipped (\"@\" in their text): EF0001."}));
    const std::string bytes = OnDisk();
    QCOMPARE(bytes.size(), 3 * kDescRecordLength);
    QCOMPARE(WebRecordAt(bytes, 2).SSN.str() + WebRecordAt(bytes, 2).PID.str(), std::string("0001AB1234"));
    QCOMPARE(WebRecordAt(bytes, 3).SSN.str() + WebRecordAt(bytes, 3).PID.str(), std::string("0002CD5678"));
    QCOMPARE(bytes.find("FIELD.PARTY"), std::string::npos);
  }

  // Each window of the imports that the command reads once it closes,
  // closed with its close box after the user filled it in: the command
  // ends there, with nothing asked of the service, nothing said and the
  // project as it was. (The PID window went on with the typed list, and the
  // command then read the window its close box had deleted.)
  void closeBoxEndsTheImport() {
    struct Row {
      const char* command;
      const char* menu;
      QString closed;                   // the window closed with its close box
      std::vector<std::string> inputs;  // the input boxes' answers, in order
    };
    const std::vector<Row> rows = {
        {"By List of PIDs, PID window", "mnuImpIntPIDs", "frmEdit", {"5"}},
        {"By List of PIDs, download options", "mnuImpIntPIDs", "dlgIntOpt", {"5"}},
        {"By Project, type of control", "mnuImportByProj", "dlgTypeControl", {"L26500/15", "5"}},
        {"By Lat, Lon, Radius, location", "mnuImptByLoc", "dlgLatLonRad", {}},
    };
    Load({WebRecord("0004", "FOUR")});
    stub->route("/cgi-bin/ds_pids.prl", {{.body = WebSheet("AB1234", "K 45")}});
    stub->route("/cgi-bin/get_mark_list.prl", {{.body = "nothing\n"}});
    StartStub();
    const std::string before = OnDisk();
    QStringList faults;
    for (const Row& row : rows) {
      prompts->asked.clear();
      prompts->textAnswers.assign(row.inputs.begin(), row.inputs.end());
      QString closed;
      pvtest::ModalAnswerer answer([&](QWidget* modal) {
        if (auto* e = qobject_cast<frmEdit*>(modal)) e->txtEdit->setPlainText("ab1234");
        if (auto* d = qobject_cast<dlgLatLonRad*>(modal)) {
          d->Text1[0]->setText("N384512");
          d->Text1[1]->setText("W0770530");
          d->Text1[2]->setText("5");
          if (modal->objectName() != row.closed) d->OKButton->click();
        }
        if (modal->objectName() == row.closed) {
          closed = modal->objectName();
          modal->close();
          return;
        }
        Answers("ab1234")(modal);
      });
      w->action(row.menu)->trigger();
      QApplication::processEvents();
      if (closed != row.closed) faults << QString("%1: not shown").arg(row.command);
      if (!prompts->messages().empty())
        faults << QString("%1: said \"%2\"").arg(row.command, QString::fromStdString(prompts->messages().front()));
      if (!stub->requests().empty()) faults << QString("%1: asked the service").arg(row.command);
      if (OnDisk() != before) faults << QString("%1: the project file changed").arg(row.command);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
  }

  // Enter on a focused button of the imports' dialogs does what a click on
  // it does: the same requests to the service, the same questions, the
  // project file as it was ("Continue?" answered No). Type of Control made
  // Cancel no default button, so Enter on it reached the dialog, which
  // pressed Okay: the mark list was asked for and "1 marks found" came.
  void enterOnAButtonDoesWhatItsClickDoes() {
    struct Row {
      const char* menu;
      QString dialog;
      const char* button;
    };
    const std::vector<Row> rows = {
        {"mnuImportByProj", "dlgIntOpt", "CancelButton"},     {"mnuImportByProj", "dlgIntOpt", "cmdOkay"},
        {"mnuImportByProj", "dlgTypeControl", "CancelButton"}, {"mnuImportByProj", "dlgTypeControl", "cmdOkay"},
        {"mnuImptByLoc", "dlgLatLonRad", "CancelButton"},      {"mnuImptByLoc", "dlgLatLonRad", "OKButton"},
        {"mnuImptByLoc", "dlgTypeControl", "CancelButton"},    {"mnuImptByLoc", "dlgTypeControl", "cmdOkay"},
    };
    Load({});
    std::string line(40, ' ');
    line.replace(6, 6, "AB1234");
    line.replace(28, 2, "|N");
    stub->route("/cgi-bin/get_mark_list.prl", {{.body = "LIST\n" + line + "\n"}});
    stub->route("/cgi-bin/ds_pids.prl", {{.body = WebSheet("AB1234", "K 45")}});
    StartStub();
    const std::string before = OnDisk();
    // What one run of the command did: the service's requests and the
    // questions asked.
    auto run = [&](const Row& row, bool byEnter) {
      prompts->asked.clear();
      // By Project: the project and the starting SSN; By Lat, Lon, Radius:
      // the starting SSN.
      if (std::string(row.menu) == "mnuImportByProj") {
        prompts->textAnswers = {"l26500/15", "1001"};
      } else {
        prompts->textAnswers = {"1001"};
      }
      prompts->messageAnswers = {MsgResult::No, MsgResult::Ok};
      const std::size_t requested = stub->requests().size();
      bool stayedOpen = false;
      pvtest::ModalAnswerer answer([&](QWidget* modal) {
        if (auto* d = qobject_cast<dlgLatLonRad*>(modal)) {
          d->Text1[0]->setText("N384512");
          d->Text1[1]->setText("W0770530");
          d->Text1[2]->setText("5");
        }
        if (modal->objectName() != row.dialog) {
          if (auto* d = qobject_cast<dlgLatLonRad*>(modal)) d->OKButton->click();
          return Answers()(modal);
        }
        auto* button = modal->findChild<QPushButton*>(row.button);
        QVERIFY(button);
        if (!byEnter) return button->click();
        modal->activateWindow();
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        if (!modal->isVisible()) return;
        stayedOpen = true;  // then closed by its close box, which ends the command
        modal->close();
      });
      w->action(row.menu)->trigger();
      QApplication::processEvents();
      QStringList did;
      if (stayedOpen) did << row.dialog + " stayed open";
      for (std::size_t i = requested; i < stub->requests().size(); ++i)
        did << QString::fromStdString(stub->requests()[i].target).section('?', 0, 0);
      for (const std::string& m : prompts->messages()) did << QString::fromStdString(m);
      return did;
    };
    QStringList faults;
    for (const Row& row : rows) {
      const QStringList clicked = run(row, false);
      const QStringList entered = run(row, true);
      const QString name = QString("%1.%2").arg(row.dialog, row.button);
      // Okay goes on to the mark list; Cancel ends the command.
      if (clicked.isEmpty() != (QString(row.button) == "CancelButton"))
        faults << QString("%1: a click did \"%2\"").arg(name, clicked.join(" | "));
      if (entered != clicked)
        faults << QString("%1: Enter did \"%2\", a click \"%3\"").arg(name, entered.join(" | "), clicked.join(" | "));
      if (OnDisk() != before) faults << name + ": the project file changed";
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
  }

  void tooManyPids() {
    Load({});
    prompts->textAnswers.push_back("1");
    QString many;
    for (int i = 0; i < 1000; ++i) many += "AB1234\n";  // 1,000 PIDs and a final break: 1,001 lines
    pvtest::ModalAnswerer answer(Answers(many));
    w->action("mnuImpIntPIDs")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Too many PIDs!"});
    QCOMPARE(prompts->asked.back().title, std::string("Get data from internet"));
  }

  void byProject() {
    Load({});
    auto markLine = [](const std::string& pid) {
      std::string line(40, ' ');
      line.replace(6, 6, pid);
      line.replace(28, 2, "|N");
      return line + "\n";
    };
    stub->route("/cgi-bin/get_mark_list.prl", {{.body = "LIST\n" + markLine("AB1234") + markLine("CD5678")}});
    stub->route("/cgi-bin/ds_pids.prl", {{.body = WebSheet("AB1234", "K 45") + WebSheet("CD5678", "TOWER")}});
    StartStub();
    prompts->textAnswers = {"l26500/15", "1001"};  // the project; the starting SSN
    prompts->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    pvtest::ModalAnswerer answer(Answers());
    w->action("mnuImportByProj")->trigger();
    QCOMPARE(answer.shown, QStringList({"dlgIntOpt", "dlgTypeControl"}));
    QCOMPARE(prompts->asked.at(1).text, std::string("Enter Starting SSN:\n(Highest SSN used - 0)"));
    QCOMPARE(prompts->messages(), (std::vector<std::string>{"2 marks found.\r\nContinue?", "Done!"}));
    QCOMPARE(stub->requests().at(0).target,
             std::string("/cgi-bin/get_mark_list.prl?1=PROJECT&2=L26500%2F15&3=N&4=X-0-0"));
    QCOMPARE(WebRecordAt(OnDisk(), 2).SSN.str(), std::string("1001"));
  }

  // A datasheet reply without a datasheet imports nothing: the query
  // imports said "Done!" all the same.
  void byProjectWithoutADatasheetSaysSo() {
    Load({WebRecord("0001", "K 45")});
    std::string line(40, ' ');
    line.replace(6, 6, "AB1234");
    line.replace(28, 2, "|N");
    stub->route("/cgi-bin/get_mark_list.prl", {{.body = "LIST\n" + line + "\n"}});
    stub->route("/cgi-bin/ds_pids.prl", {{.body = "NO DATASHEET HERE\n"}});
    StartStub();
    const std::string before = OnDisk();
    prompts->textAnswers = {"l26500/15", "1001"};
    prompts->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    pvtest::ModalAnswerer answer(Answers());
    w->action("mnuImportByProj")->trigger();
    QCOMPARE(prompts->messages(), (std::vector<std::string>{"1 marks found.\r\nContinue?", "No data returned!"}));
    QCOMPARE(OnDisk(), before);
    QVERIFY(!ProcessingDialog()->isVisible());
  }

  void radiusChecks_data() {
    QTest::addColumn<QString>("radius");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("20.5") << "20.5" << false;
    QTest::newRow("20") << "20" << true;
    QTest::newRow("0") << "0" << true;
  }
  void radiusChecks() {
    QFETCH(QString, radius);
    QFETCH(bool, accepted);
    Load({});
    stub->route("/cgi-bin/get_mark_list.prl", {{.body = "nothing\n"}});
    StartStub();
    prompts->textAnswers.push_back("1");
    pvtest::ModalAnswerer answer([&](QWidget* modal) {
      if (auto* d = qobject_cast<dlgLatLonRad*>(modal)) {
        d->Text1[0]->setText("N384512");
        d->Text1[1]->setText("W0770530");
        d->Text1[2]->setText(radius);
        d->OKButton->click();
      }
      Answers()(modal);
    });
    w->action("mnuImptByLoc")->trigger();
    if (!accepted) {
      QCOMPARE(prompts->messages(), std::vector<std::string>{"Invalid Radius!"});
      QCOMPARE(stub->requests().size(), std::size_t(0));
      return;
    }
    QCOMPARE(prompts->messages(), std::vector<std::string>{"No marks found!"});
    QCOMPARE(stub->requests().at(0).target,
             "/cgi-bin/get_mark_list.prl?1=RADIUS&2=N384512&3=W0770530&4=" + radius.toStdString() + "&5=X-0-0");
  }

  void byCounty() {
    Load({WebRecord("0002", "TWO")});
    std::string list = "|....|AB1234" + std::string(39, ' ') + "K 45\n|....|CD5678" + std::string(39, ' ') +
                       "TOWER\nFOOTER\n";
    stub->route("/cgi-bin/get_mark_list.prl", {{.body = list}});
    stub->route("/cgi-bin/ds_pids.prl", {{.body = WebSheet("CD5678", "TOWER")}});
    StartStub();
    prompts->textAnswers.push_back("3");
    prompts->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    QStringList captions;
    pvtest::ModalAnswerer answer([&](QWidget* modal) {
      if (auto* o = qobject_cast<frmOptions*>(modal)) {
        captions << o->windowTitle();
        o->cboChoices->setEditText(captions.size() == 1 ? "MD MARYLAND" : "ANNE ARUNDEL");
        o->cmdOkay->click();
      }
      if (auto* l = qobject_cast<frmListings*>(modal)) {
        captions << l->windowTitle();
        QCOMPARE(l->lstChoices->count(), 2);
        l->lstChoices->item(1)->setSelected(true);
        l->cmdOkay->click();
      }
      Answers()(modal);
    });
    w->action("mnuImptCounty")->trigger();
    QCOMPARE(captions, QStringList({"Select State:", "Select County:", "Select Station(s) to import:"}));
    QCOMPARE(stub->requests().at(0).target, std::string("/cgi-bin/get_mark_list.prl?1=COUNTY&2=MD&3=003&4=X-0-0"));
    QCOMPARE(stub->requests().at(1).target, std::string("/cgi-bin/ds_pids.prl?1=CD5678"));
    QCOMPARE(prompts->messages(), (std::vector<std::string>{"1 marks found.\r\nContinue?", "Done!"}));
    QCOMPARE(WebRecordAt(OnDisk(), 3).SSN.str(), std::string("0003"));
  }

  void aCountyWithoutCode() {
    Load({});
    pvtest::ModalAnswerer answer([&](QWidget* modal) {
      if (auto* o = qobject_cast<frmOptions*>(modal)) {
        o->cboChoices->setEditText(o->windowTitle() == "Select State:" ? "MD MARYLAND" : "NOWHERE");
        o->cmdOkay->click();
      }
    });
    w->action("mnuImptCounty")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Invalid Fips Code!"});
  }

  // The listing of a load file's problems is made ready before any PID is
  // written: when it cannot be written, one message and no mark changes.
  // The error file also holds Check D-File's findings: a listing in it is
  // replaced only after Yes (it was emptied, then deleted when clean, with
  // no word); No leaves it and the project as they were.
  void pidsFromALoadFile_data() {
    QTest::addColumn<QString>("listing");
    QTest::newRow("writable") << "file";
    QTest::newRow("a folder of the listing's name") << "folder";
    QTest::newRow("a read-only listing") << "read-only";
    QTest::newRow("an earlier listing kept") << "kept";
  }
  void pidsFromALoadFile() {
    QFETCH(QString, listing);
    Load({WebRecord("0001", "K 45"), WebRecord("0002", "TOWER")});
    const fs::path ld = dir / "job.ld", err = dir / "job.err";
    QCOMPARE(strErrFileName, err.string());
    pvtest::WriteBytes(ld, LoadHeader("0001", "AB1234", "K 45") + LoadHeader("0002", "CD5678", "TOWN") +
                               LoadHeader("0012", "EF0012", "TWELVE"));
    std::unique_ptr<pvtest::Unwritable> lock;
    if (listing == "folder") {
      fs::create_directory(err);
    } else {
      pvtest::WriteBytes(err, "OLD LISTING\r\n");
      if (listing == "read-only") {
        lock = std::make_unique<pvtest::Unwritable>(err, fs::perms::owner_read);
        if (!lock->Holds()) QSKIP("the file cannot be made read-only here");
      }
    }
    const std::string before = OnDisk();
    prompts->textAnswers.push_back(ld.string());
    const bool asks = listing != "folder";
    if (asks) prompts->messageAnswers.push_back(listing == "kept" ? MsgResult::No : MsgResult::Yes);
    w->action("GetPIDsLd")->trigger();
    QCOMPARE(prompts->fileRequests.back().title, std::string("Open Load File"));
    std::vector<std::string> shown = prompts->messages();
    if (asks) {
      QVERIFY(!shown.empty());
      QCOMPARE(shown[0], err.string() + " holds a listing of errors.\r\nReplace it with the load file's listing?");
      shown.erase(shown.begin());
    }
    if (listing == "kept") {
      QVERIFY(shown.empty());
      QCOMPARE(OnDisk(), before);
      QCOMPARE(pvtest::ReadBytes(err), std::string("OLD LISTING\r\n"));
      return;
    }
    QCOMPARE(shown.size(), std::size_t(1));
    if (listing == "file") {
      QCOMPARE(shown[0], std::string("1 PIDs loaded"));
      QCOMPARE(WebRecordAt(OnDisk(), 2).PID.str(), std::string("AB1234"));
      QCOMPARE(OnDisk().substr(2 * kDescRecordLength), before.substr(2 * kDescRecordLength));
      QCOMPARE(pvtest::ReadBytes(err), std::string("Designation in load file [TOWN]does not match .des file [TOWER]\r\n"
                                                   "or PID already exists in .des file.\r\n"
                                                   "Unable to find SSN 0012\r\n"));
      return;
    }
    QVERIFY2(shown[0].find(err.string()) != std::string::npos, shown[0].c_str());
    QVERIFY2(shown[0].find("PIDs loaded") == std::string::npos, shown[0].c_str());
    QCOMPARE(OnDisk(), before);
    if (listing == "folder")
      QVERIFY(fs::is_directory(err) && fs::is_empty(err));
    else
      QCOMPARE(pvtest::ReadBytes(err), std::string("OLD LISTING\r\n"));
  }

  // What an import by PIDs did not import is named in its closing message:
  // a PID that came back without a datasheet (it said "Done!" alone, the
  // mark simply missing) and a datasheet of a PID nobody asked for (it was
  // written at the next SSN as if asked). An ordinary reply writes as
  // before.
  void importsNameWhatTheyDidNotImport() {
    struct Row {
      const char* name;
      QString typed;
      std::string reply;
      std::string said;
      std::vector<std::string> written;  // SSN + PID of the records after the header
    };
    const std::vector<Row> rows = {
        {"ordinary reply", "ab1234\ncd5678", WebSheet("AB1234", "K 45") + WebSheet("CD5678", "TOWER"), "Done!",
         {"0001AB1234", "0002CD5678"}},
        {"a PID without a datasheet", "ab1234\nzz9999", WebSheet("AB1234", "K 45"),
         "Done!\r\n1 PIDs came back without a datasheet (not imported): ZZ9999.", {"0001AB1234"}},
        {"a datasheet not asked for", "ab2003", WebSheet("AB2002", "OTHER") + WebSheet("AB2003", "ASKED"),
         "Done!\r\n1 datasheets of PIDs not asked for (not imported): AB2002.", {"0001AB2003"}},
    };
    QStringList faults;
    for (const Row& row : rows) {
      Load({});
      stub = std::make_unique<pvtest::HttpStub>();
      stub->route("/cgi-bin/ds_pids.prl", {{.body = row.reply}});
      StartStub();
      prompts->textAnswers = {"1"};
      pvtest::ModalAnswerer answer(Answers(row.typed));
      w->action("mnuImpIntPIDs")->trigger();
      const std::vector<std::string> said = prompts->messages();
      if (said != std::vector<std::string>{row.said})
        faults << QString("%1: said \"%2\"").arg(row.name, said.empty() ? QString() : QString::fromStdString(said.back()));
      const std::string bytes = OnDisk();
      std::vector<std::string> written;
      for (std::size_t n = 2; n * kDescRecordLength <= bytes.size(); ++n)
        written.push_back(WebRecordAt(bytes, n).SSN.str() + WebRecordAt(bytes, n).PID.str());
      if (written != row.written)
        faults << QString("%1: %2 records written").arg(row.name).arg(written.size());
      w.reset();
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
  }

  // Starting SSN 9999 and two datasheets: 9999 is written, the next one
  // cannot be. The message says how many were written, and the mark list
  // is reloaded (it said the writer's text alone and kept the old list).
  void theSsnLimitSaysHowManyWereWritten() {
    Load({});
    int reloads = 0;
    w->LoadSSNBox = [&reloads] { ++reloads; };
    stub->route("/cgi-bin/ds_pids.prl", {{.body = WebSheet("AB0001", "ONE") + WebSheet("AB0002", "TWO")}});
    StartStub();
    prompts->textAnswers = {"9999"};
    pvtest::ModalAnswerer answer(Answers("ab0001\nab0002"));
    w->action("mnuImpIntPIDs")->trigger();
    QCOMPARE(prompts->messages(),
             std::vector<std::string>{"Could not write to .des file!\r\n1 marks written before the stop.\r\n"});
    QCOMPARE(prompts->asked.back().title, std::string("Error 0"));
    QCOMPARE(reloads, 1);
    const std::string bytes = OnDisk();
    QCOMPARE(bytes.size(), 2 * kDescRecordLength);
    QCOMPARE(WebRecordAt(bytes, 2).SSN.str() + WebRecordAt(bytes, 2).PID.str(), std::string("9999AB0001"));
  }

  // Esc in "Select Station(s) to import:" ends the import, whatever was
  // selected (the import went on to "1 marks found.").
  void byCountyEscInTheStationPickerEndsTheImport() {
    Load({WebRecord("0002", "TWO")});
    std::string list = "|....|AB1234" + std::string(39, ' ') + "K 45\n|....|CD5678" + std::string(39, ' ') +
                       "TOWER\n";
    stub->route("/cgi-bin/get_mark_list.prl", {{.body = list}});
    stub->route("/cgi-bin/ds_pids.prl", {{.body = WebSheet("CD5678", "TOWER")}});
    StartStub();
    const std::string before = OnDisk();
    prompts->textAnswers.push_back("3");
    prompts->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    pvtest::ModalAnswerer answer([&](QWidget* modal) {
      if (auto* o = qobject_cast<frmOptions*>(modal)) {
        o->cboChoices->setEditText(o->windowTitle() == "Select State:" ? "MD MARYLAND" : "ANNE ARUNDEL");
        o->cmdOkay->click();
      }
      if (auto* l = qobject_cast<frmListings*>(modal)) {
        l->lstChoices->item(1)->setSelected(true);
        QTest::keyClick(l->lstChoices, Qt::Key_Escape);
      }
      Answers()(modal);
    });
    w->action("mnuImptCounty")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{});
    QCOMPARE(stub->requests().size(), std::size_t(1));
    QCOMPARE(OnDisk(), before);
  }

  // The questions whose Yes replaces (marks of the project, the error
  // file's listing) have No preselected: Enter keeps what is there.
  void questionsWhoseYesReplacesDefaultToNo() {
    Load({WebRecord("0001", "MY OWN MARK")});
    stub->route("/cgi-bin/ds_pids.prl", {{.body = WebSheet("AB1001", "WEB MARK AB1001")}});
    StartStub();
    const fs::path ld = dir / "job.ld", err = dir / "job.err";
    pvtest::WriteBytes(ld, LoadHeader("0001", "AB1234", "MY OWN MARK"));
    pvtest::WriteBytes(err, "OLD LISTING\r\n");
    const std::string before = OnDisk();
    struct Row {
      const char* name;
      std::function<void()> run;
      std::string question;
    };
    const std::vector<Row> rows = {
        {"import over marks",
         [&] {
           prompts->textAnswers = {"1"};
           pvtest::ModalAnswerer answer(Answers("ab1001"));
           w->action("mnuImpIntPIDs")->trigger();
         },
         "The import would replace 1 marks of the project, from SSN 0001 on: 0001 MY OWN MARK.\r\nReplace them?"},
        {"load file listing",
         [&] {
           prompts->textAnswers = {ld.string()};
           w->action("GetPIDsLd")->trigger();
         },
         err.string() + " holds a listing of errors.\r\nReplace it with the load file's listing?"},
    };
    QStringList faults;
    for (const Row& row : rows) {
      prompts->asked.clear();
      row.run();
      const auto asked = std::find_if(prompts->asked.begin(), prompts->asked.end(),
                                      [&](const ScriptedPrompts::Asked& a) { return a.text == row.question; });
      if (asked == prompts->asked.end()) {
        faults << QString("%1: not asked").arg(row.name);
        continue;
      }
      if (asked->buttons != MsgButtons::YesNoDefaultNo) faults << QString("%1: Yes preselected").arg(row.name);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    QCOMPARE(OnDisk(), before);
    QCOMPARE(pvtest::ReadBytes(err), std::string("OLD LISTING\r\n"));
  }

  // A typed PID the project already held was imported again at the next
  // SSN with "Done!" and no question. It is asked about, No preselected (as
  // the replace question of a used SSN); No skips it and the closing
  // message names it. Typed twice in two cases, it is asked for once.
  void aPidTheProjectHoldsIsAskedAbout() {
    DescRecord held;
    ClearRecord(held);
    held.SSN = "0001";
    held.PID = "AB1001";
    held.Designation = "MY OWN MARK";
    held.EndMark = "@";
    Load({std::string(RecordBytes(held))});
    stub->route("/cgi-bin/ds_pids.prl", {{.body = WebSheet("AB1001", "WEB MARK")}});
    StartStub();
    const std::string before = OnDisk();
    prompts->textAnswers.push_back("2");
    prompts->messageAnswers = {MsgResult::No};
    pvtest::ModalAnswerer answer(Answers("ab1001\nAB1001"));
    w->action("mnuImpIntPIDs")->trigger();
    const auto asked = std::find_if(prompts->asked.begin(), prompts->asked.end(), [](const ScriptedPrompts::Asked& a) {
      return a.text == HeldPidQuestion(HeldMark{"AB1001", 1, "MY OWN MARK", "WEB MARK"});
    });
    QVERIFY(asked != prompts->asked.end());
    QCOMPARE(asked->buttons, MsgButtons::YesNoDefaultNo);
    QCOMPARE(prompts->messages().back(), std::string("Done!\r\n1 PIDs already in the project (skipped): AB1001."));
    QCOMPARE(OnDisk(), before);
    QCOMPARE(stub->requests().size(), std::size_t(1));
    QCOMPARE(stub->requests()[0].target, std::string("/cgi-bin/ds_pids.prl?1=AB1001"));
  }

  // Yes to the held PID with Position alone ticked in Download Options
  // wrote a blank record and the position over the mark: condition "G"
  // became blank and "RECOVERED AS DESCRIBED." was erased. Yes replaces the
  // parts chosen and keeps the rest of the mark.
  void aHeldMarkReplacedKeepsThePartsNotChosen() {
    DescRecord held;
    ClearRecord(held);
    held.SSN = "0001";
    held.PID = "AB1001";
    held.Designation = "MY OWN MARK";
    held.DRCode = "R";
    held.RecCode = "F";
    held.Condition = "G";
    held.State = "VA";
    held.NewText = "RECOVERED AS DESCRIBED.";
    held.EndMark = "@";
    Load({std::string(RecordBytes(held))});
    stub->route("/cgi-bin/ds_pids.prl", {{.body = WebSheet("AB1001", "WEB MARK")}});
    StartStub();
    prompts->textAnswers.push_back("2");
    prompts->messageAnswers = {MsgResult::Yes};
    pvtest::ModalAnswerer answer([](QWidget* modal) {
      if (auto* d = qobject_cast<dlgIntOpt*>(modal)) {
        d->chkPosition->setChecked(true);
        d->chkHeading->setChecked(false);
        d->chkText->setChecked(false);
        d->cmdOkay->click();
      }
      if (auto* e = qobject_cast<frmEdit*>(modal)) {
        e->txtEdit->setPlainText("ab1001");
        e->cmdOkay->click();
      }
    });
    w->action("mnuImpIntPIDs")->trigger();
    QCOMPARE(prompts->messages().back(), std::string("Done!"));
    const std::string bytes = OnDisk();
    QCOMPARE(bytes.size(), 2 * kDescRecordLength);
    const DescRecord now = WebRecordAt(bytes, 2);
    QCOMPARE(now.SSN.str() + now.PID.str(), std::string("0001AB1001"));
    QCOMPARE(now.Condition.str() + now.DRCode.str() + now.RecCode.str(), std::string("GRF"));
    QCOMPARE(now.State.str(), std::string("VA"));
    QCOMPARE(now.NewText.trimmed(), std::string("RECOVERED AS DESCRIBED."));
    QCOMPARE(now.Designation.trimmed(), std::string("WEB MARK"));
  }

  // The project the By List questions are asked about, and the other
  // program's write (in a process of its own) while one of them is up: the
  // import's Yes writes only over the marks as they were read for the
  // question. It wrote the datasheet at the SSN the question named,
  // whatever held it by then: the other's renumbered mark at 0001
  // overwritten (the held PID then twice in the project), or the other's
  // change to the mark in place lost; "Done!" both times.
  void theByListQuestionsHoldOnlyAtTheWrite() {
    struct Row {
      const char* name;
      std::vector<std::string> marks;  // after the header
      QString typed;
      std::string start;
      std::string question;               // the question the other writes under ("": none)
      std::function<std::string()> other;  // inside AsTheOtherProgram
      std::vector<std::string> after;      // MarksOnDisk()
      bool done;                           // "Done!", else a refusal naming the project
    };
    const std::string held = "PID AB1001 is already in the project, at SSN 0001 (HELD MARK).";
    const std::string replace = "The import would replace 1 marks of the project, from SSN 0007 on";
    const std::vector<Row> rows = {
        {"held PID, nothing between", {WebRecord("0001", "HELD MARK", "AB1001")}, "ab1001\nab1234", "2", "", {},
         {"0001 WEB HELD AB1001", "0002 WEB NEW AB1234"}, true},
        {"held PID, the other renumbers it to 0005 and adds OTHER MARK at 0001",
         {WebRecord("0001", "HELD MARK", "AB1001")}, "ab1001\nab1234", "2", held,
         [] {
           std::string err = pvtest::RewriteMark(1, [](DescRecord& r) { r.SSN = "0005"; });
           if (err.empty()) IndexDesFile(strDesFileName, err);
           return err.empty() ? pvtest::AppendMark(1, "OTHER MARK") : err;
         },
         {"0005 HELD MARK AB1001", "0001 OTHER MARK"}, false},
        {"held PID, the other gives the mark another PID in place", {WebRecord("0001", "HELD MARK", "AB1001")},
         "ab1001\nab1234", "2", held,
         [] { return pvtest::RewriteMark(1, [](DescRecord& r) { r.PID = "ZZ9999"; }); },
         {"0001 HELD MARK ZZ9999"}, false},
        {"used SSN, nothing between", {WebRecord("0007", "SEVEN", "")}, "ab1234", "7", "", {},
         {"0007 WEB NEW AB1234"}, true},
        {"used SSN, the other changes mark 0007 in place", {WebRecord("0007", "SEVEN", "")}, "ab1234", "7", replace,
         [] { return pvtest::RewriteMark(7, [](DescRecord& r) { r.Designation = "SEVEN CHANGED"; }); },
         {"0007 SEVEN CHANGED"}, false},
    };
    QStringList faults;
    for (const Row& row : rows) {
      auto meanwhile = std::make_shared<pvtest::MeanwhilePrompts>();
      prompts = meanwhile;
      InstallPrompts(meanwhile);
      Load(row.marks);
      stub = std::make_unique<pvtest::HttpStub>();
      const std::string reply = WebSheet("AB1234", "WEB NEW");
      stub->route("/cgi-bin/ds_pids.prl",
                  {{.body = row.typed.contains("ab1001") ? WebSheet("AB1001", "WEB HELD") + reply : reply}});
      StartStub();
      pvtest::AgeFile(des);
      std::string otherSaid = "not run";
      if (!row.question.empty()) {
        meanwhile->at = row.question;
        const std::string path = des.string();
        const auto change = row.other;
        meanwhile->meanwhile = [&otherSaid, path, change] {
          otherSaid = pvtest::InOtherProcess([path, change] { return pvtest::AsTheOtherProgram(path, change); });
        };
      }
      prompts->textAnswers = {row.start};
      prompts->messageAnswers = {MsgResult::Yes, MsgResult::Yes, MsgResult::Ok};
      pvtest::ModalAnswerer answer(Answers(row.typed));
      w->action("mnuImpIntPIDs")->trigger();
      const QString name = row.name;
      if (!row.question.empty() && !otherSaid.empty())
        faults << name + ": the other's write: " + QString::fromStdString(otherSaid);
      const std::vector<std::string> said = prompts->messages();
      const std::string last = said.empty() ? "" : said.back();
      if (row.done ? last != "Done!" : last.find(des.string()) == std::string::npos)
        faults << name + ": said \"" + QString::fromStdString(last) + "\"";
      if (MarksOnDisk() != row.after) faults << name + ": marks " + Listed(MarksOnDisk());
      w.reset();
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
  }

  // The two questions of an import by PIDs together: a held PID replaced at
  // its SSN, and the new marks at the SSNs from the starting one on, past
  // it. The count named the held mark (ALPHA, already replaced by its
  // own datasheet) and never BRAVO, which the second new mark took; with
  // ALPHA alone in the run it asked about one mark where none was at risk.
  // The question names every mark the new ones take, at their SSNs. A held
  // mark the user kept (No) is passed over too: a new mark took its SSN
  // after the count's Yes.
  void byListCountsTheMarksTheNewOnesReallyTake() {
    struct Row {
      const char* name;
      std::vector<std::string> marks;
      QString typed;
      MsgResult held;                      // the answer to the held PID's question
      std::vector<std::string> questions;  // every question and notice, in order
      std::vector<std::string> after;
    };
    const std::string alpha = WebRecord("0002", "ALPHA", "AB1002"), bravo = WebRecord("0003", "BRAVO", "");
    const std::vector<Row> rows = {
        {"ALPHA held, BRAVO in the run", {alpha, bravo}, "ab1002\nab2001\nab2002", MsgResult::Yes,
         {HeldPidQuestion(HeldMark{"AB1002", 2, "ALPHA", "HELD ONE"}),
          "The import would replace 1 marks of the project, from SSN 0001 on: 0003 BRAVO.\r\nReplace them?", "Done!"},
         {"0002 HELD ONE AB1002", "0003 NEW TWO AB2002", "0001 NEW ONE AB2001"}},
        {"ALPHA held, nothing else in the run", {alpha}, "ab1002\nab2001\nab2002", MsgResult::Yes,
         {HeldPidQuestion(HeldMark{"AB1002", 2, "ALPHA", "HELD ONE"}), "Done!"},
         {"0002 HELD ONE AB1002", "0001 NEW ONE AB2001", "0003 NEW TWO AB2002"}},
        {"ALPHA held and kept, nothing else in the run", {alpha}, "ab1002\nab2001\nab2002", MsgResult::No,
         {HeldPidQuestion(HeldMark{"AB1002", 2, "ALPHA", "HELD ONE"}), "Done!\r\n1 PIDs already in the project (skipped): AB1002."},
         {"0002 ALPHA AB1002", "0001 NEW ONE AB2001", "0003 NEW TWO AB2002"}},
        {"no PID held, BRAVO in the run", {bravo}, "ab2001\nab2002\nab2003", MsgResult::Yes,
         {"The import would replace 1 marks of the project, from SSN 0001 on: 0003 BRAVO.\r\nReplace them?", "Done!"},
         {"0003 NEW THREE AB2003", "0001 NEW ONE AB2001", "0002 NEW TWO AB2002"}},
    };
    QStringList faults;
    for (const Row& row : rows) {
      Load(row.marks);
      stub = std::make_unique<pvtest::HttpStub>();
      // The datasheets of the PIDs typed, in their order.
      const std::map<QString, std::string> sheets = {{"ab1002", WebSheet("AB1002", "HELD ONE")},
                                                     {"ab2001", WebSheet("AB2001", "NEW ONE")},
                                                     {"ab2002", WebSheet("AB2002", "NEW TWO")},
                                                     {"ab2003", WebSheet("AB2003", "NEW THREE")}};
      std::string reply;
      for (const QString& pid : row.typed.split('\n')) reply += sheets.at(pid);
      stub->route("/cgi-bin/ds_pids.prl", {{.body = reply}});
      StartStub();
      prompts->textAnswers = {"1"};
      prompts->messageAnswers = {row.held, MsgResult::Yes, MsgResult::Ok};
      pvtest::ModalAnswerer answer(Answers(row.typed));
      w->action("mnuImpIntPIDs")->trigger();
      const QString name = row.name;
      if (prompts->messages() != row.questions) faults << name + ": asked " + Listed(prompts->messages());
      if (MarksOnDisk() != row.after) faults << name + ": marks " + Listed(MarksOnDisk());
      w.reset();
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
  }

  // The query imports (By Project, Lat, Lon, Radius, County, Project
  // Limits) met a PID the project holds and imported it again at a new SSN,
  // "Done!": two marks with one PID. One question for the run: Yes
  // replaces each held mark at its own SSN, No skips those PIDs and imports
  // the rest, Cancel imports nothing. A run holding no such PID asks
  // nothing more (byProject and byCounty above). Yes is held to the marks
  // as read for the question: the other program's change to ALPHA, made in
  // a process of its own while the question is up, stays, and nothing of
  // the run is written.
  void theQueryImportsAskOnceAboutHeldPids() {
    struct Row {
      const char* menu;
      MsgResult answer;
      std::vector<std::string> after;
      const char* closing;       // "" when nothing is said after the question
      bool otherChanges = false;  // the other renames ALPHA while the question is up
    };
    const std::vector<std::string> replaced = {"0001 K 45 AB1234", "0002 BRAVO", "0003 TOWER CD5678"},
                                    skipped = {"0001 ALPHA AB1234", "0002 BRAVO", "0003 TOWER CD5678"},
                                    untouched = {"0001 ALPHA AB1234", "0002 BRAVO"};
    const char* const skippedSaid = "Done!\r\n1 PIDs already in the project (skipped): AB1234.";
    const char* const kRefused = "(a refusal naming the project)";
    const std::vector<Row> rows = {
        {"mnuImportByProj", MsgResult::Yes, replaced, "Done!"},
        {"mnuImportByProj", MsgResult::No, skipped, skippedSaid},
        {"mnuImportByProj", MsgResult::Cancel, untouched, ""},
        {"mnuImptByLoc", MsgResult::No, skipped, skippedSaid},
        {"mnuImptCounty", MsgResult::Cancel, untouched, ""},
        {"mnuImptProjLim", MsgResult::Yes, replaced, "Done!"},
        {"mnuImportByProj", MsgResult::Yes, {"0001 ALPHA CHANGED AB1234", "0002 BRAVO"}, kRefused, true},
    };
    auto markLine = [](const std::string& pid) {
      std::string line(40, ' ');
      line.replace(6, 6, pid);
      line.replace(28, 2, "|N");
      return line + "\n";
    };
    const std::string countyList = "|....|AB1234" + std::string(39, ' ') + "K 45\n|....|CD5678" +
                                   std::string(39, ' ') + "TOWER\n";
    // The header with its limits, for By Project Limits.
    DescRecord header;
    ClearRecord(header);
    header.SSN = "0000";
    header.EndMark = "@";
    header.Latitude = "384500";
    header.LatHemi = "N";
    header.Longitude = "0770600";
    header.LonHemi = "W";
    std::string text(header.NewText.str());
    text.replace(1190, 7, "N390000");
    text.replace(1203, 8, "W0770000");
    header.NewText = text;
    const std::string question =
        "1 marks found are already in the project: AB1234 at SSN 0001 (ALPHA, to become K 45).\r\nReplace them?\r\n"
        "(No skips them; Cancel imports nothing.)";
    QStringList faults;
    for (const Row& row : rows) {
      const std::string menu = row.menu;
      auto meanwhile = std::make_shared<pvtest::MeanwhilePrompts>();
      prompts = meanwhile;
      InstallPrompts(meanwhile);
      Load({WebRecord("0001", "ALPHA", "AB1234"), WebRecord("0002", "BRAVO", "")}, std::string(RecordBytes(header)));
      pvtest::AgeFile(des);
      std::string otherSaid;
      if (row.otherChanges) {
        meanwhile->at = "already in the project";
        meanwhile->meanwhile = [&otherSaid, path = des.string()] {
          otherSaid = pvtest::InOtherProcess([path] {
            return pvtest::AsTheOtherProgram(path, [] {
              return pvtest::RewriteMark(1, [](DescRecord& r) { r.Designation = "ALPHA CHANGED"; });
            });
          });
        };
      }
      stub = std::make_unique<pvtest::HttpStub>();
      stub->route("/cgi-bin/get_mark_list.prl",
                  {{.body = menu == "mnuImptCounty" ? countyList : "LIST\n" + markLine("AB1234") + markLine("CD5678")}});
      stub->route("/cgi-bin/ds_pids.prl", {{.body = WebSheet("AB1234", "K 45") + WebSheet("CD5678", "TOWER")}});
      StartStub();
      prompts->textAnswers = menu == "mnuImportByProj" ? std::deque<std::string>{"l26500/15", "3"}
                                                       : std::deque<std::string>{"3"};
      prompts->messageAnswers = {MsgResult::Yes, row.answer, MsgResult::Ok};
      pvtest::ModalAnswerer answer([](QWidget* modal) {
        if (auto* d = qobject_cast<dlgLatLonRad*>(modal)) {
          d->Text1[0]->setText("N384512");
          d->Text1[1]->setText("W0770530");
          d->Text1[2]->setText("5");
          d->OKButton->click();
        }
        if (auto* o = qobject_cast<frmOptions*>(modal)) {
          o->cboChoices->setEditText(o->windowTitle() == "Select State:" ? "MD MARYLAND" : "ANNE ARUNDEL");
          o->cmdOkay->click();
        }
        if (auto* l = qobject_cast<frmListings*>(modal)) {
          l->lstChoices->selectAll();
          l->cmdOkay->click();
        }
        Answers()(modal);
      });
      w->action(row.menu)->trigger();
      const QString name = QString("%1, answered %2")
                               .arg(row.menu, row.answer == MsgResult::Yes  ? "Yes"
                                              : row.answer == MsgResult::No ? "No"
                                                                            : "Cancel");
      std::vector<std::string> want = {"2 marks found.\r\nContinue?", question};
      std::vector<std::string> said = prompts->messages();
      if (row.closing == kRefused && !said.empty() && said.back().find(des.string()) != std::string::npos)
        said.back() = kRefused;
      if (*row.closing) want.push_back(row.closing);
      if (said != want) faults << name + ": asked " + Listed(prompts->messages());
      if (!otherSaid.empty()) faults << name + ": the other's write: " + QString::fromStdString(otherSaid);
      const auto asked = std::find_if(prompts->asked.begin(), prompts->asked.end(),
                                      [&](const ScriptedPrompts::Asked& a) { return a.text == question; });
      if (asked != prompts->asked.end() && asked->buttons != MsgButtons::YesNoCancelDefaultNo)
        faults << name + ": not Yes, No and Cancel with No preselected";
      if (MarksOnDisk() != row.after) faults << name + ": marks " + Listed(MarksOnDisk());
      w.reset();
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
  }

  // Run again, the command met its own listing of the run before and asked
  // whether to replace it, No the default: Enter ended it with nothing
  // loaded. Only another command's listing is asked about.
  void pidsFromALoadFileRunAgainReplacesItsOwnListing() {
    Load({WebRecord("0001", "K 45"), WebRecord("0002", "TOWER")});
    const fs::path ld = dir / "job.ld", err = dir / "job.err";
    pvtest::WriteBytes(ld, LoadHeader("0002", "CD5678", "TOWN") + LoadHeader("0012", "EF0012", "TWELVE"));
    prompts->textAnswers.push_back(ld.string());
    w->action("GetPIDsLd")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"0 PIDs loaded"});
    const std::string first = pvtest::ReadBytes(err);
    QVERIFY(!first.empty());
    // The load file mended: TOWER's PID goes in, with no question first.
    pvtest::WriteBytes(ld, LoadHeader("0002", "CD5678", "TOWER") + LoadHeader("0012", "EF0012", "TWELVE"));
    prompts->asked.clear();
    prompts->textAnswers.push_back(ld.string());
    w->action("GetPIDsLd")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"1 PIDs loaded"});
    QCOMPARE(WebRecordAt(OnDisk(), 3).PID.str(), std::string("CD5678"));
    QCOMPARE(pvtest::ReadBytes(err), std::string("Unable to find SSN 0012\r\n"));
  }

  // A description header record of the wrong length is listed with its
  // length alone ("length = 100"; it read "length =  100").
  void loadListingNamesTheLengthAlone() {
    Load({WebRecord("0001", "K 45")});
    const fs::path ld = dir / "job.ld", err = dir / "job.err";
    pvtest::WriteBytes(ld, LoadHeader("0001", "AB1234", "K 45").substr(0, 100));
    prompts->textAnswers.push_back(ld.string());
    w->action("GetPIDsLd")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"1 PIDs loaded"});
    QCOMPARE(pvtest::ReadBytes(err),
             std::string("Invalid description header record for point 0001 - length = 100\r\n"));
  }

  void pidsFromARestartFile() {
    Load({WebRecord("0001", "K 45")});
    const fs::path restart = dir / "job.restart";
    std::string line = "0001  AB1234  K 45";
    line.resize(66, ' ');
    pvtest::WriteBytes(restart, line + "UID00001\n");
    prompts->textAnswers.push_back(restart.string());
    w->action("mnuGetPIDSRst")->trigger();
    QCOMPARE(prompts->fileRequests.back().title, std::string("Load PIDs From Restart File"));
    QCOMPARE(prompts->messages(), std::vector<std::string>{"1 PIDs updated in .des file!"});
    QCOMPARE(WebRecordAt(OnDisk(), 2).PID.str(), std::string("AB1234"));
  }
};

PV_QTEST_MAIN(WebImportWindowTest)
#include "webimport_qtest.moc"
