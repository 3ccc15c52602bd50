// Lumbrate's WebTools menu driven from the main window against the local
// HTTP service: the update commands through the prompts seam to the table on
// disk (and the old one kept after a bad reply), and Level Projects to the
// viewer.
#include <QAction>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "viewerfixture.h"
#include "datasheet/webrequest.h"
#include "filetools/ui/frmEdit.h"
#include "lumbrate/marktable.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/ui/smalldialogs.h"
#include "servers/httpstub.h"
#include "store/programwide.h"
#include "store/projectfile.h"

namespace fs = std::filesystem;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

class WebToolsMenuTest : public QObject {
  Q_OBJECT

  std::shared_ptr<ScriptedPrompts> s;
  std::unique_ptr<frmMain> w;
  pvtest::StartupFolders folders;
  std::unique_ptr<pvtest::HttpStub> stub;

  void Trigger(const char* name) {
    QAction* a = w->action(name);
    QVERIFY(a && a->isEnabled());
    a->trigger();
  }
  void Serve(const std::string& path, std::vector<pvtest::StubReply> replies) {
    stub = std::make_unique<pvtest::HttpStub>();
    stub->route(path, std::move(replies));
    QVERIFY2(stub->start(60), stub->error().c_str());
    SaveSetting("Lumbrate", "Settings", "AgencyHost", stub->base());
  }

 private slots:
  void init() {
    ResetProgramState();
    strProgramTitle = "Lumbrate";
    s = std::make_shared<ScriptedPrompts>();
    InstallPrompts(s);
    folders = pvtest::MakeStartupFolders(false);
    w = pvtest::LoadLumbrateForViewer(folders);
    QVERIFY(w);
    // The main window installed the real pause and log-in; the tests neither
    // wait nor log in.
    CurrentWebHooks().wait = [](int) {};
    CurrentWebHooks().login = [] { return LoginAnswer{}; };
    s->asked.clear();
  }

  void cleanup() {
    w.reset();
    stub.reset();
    InstallPrompts(nullptr);
    ResetProgramState();
  }

  // The WebTools commands are there (they need no open observation file).
  void webToolsItemsAreEnabled() {
    for (const char* name : {"mnuViewLevelProj", "mnuUpDtContrib", "mnuUpDtCountry", "mnuUpdtInst", "mnuUpDtRods"})
      QVERIFY2(w->action(name)->isEnabled(), name);
  }

  void instUpdateFromTheMenu() {
    Serve("/CORS-Proxy/get_rilist/rilist",
          {{.body = "<tr><td>244<td>S9<td>MAKER<td>MODEL<td>5<td>6<td>7<td>8<td>9<td>10<td>11<td>12<td>13"
                    "<td>14<td>AGENCY<td>2010-02-03<td>200</td></tr>\r\n"}});
    s->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    Trigger("mnuUpdtInst");
    QCOMPARE(s->asked.size(), std::size_t{2});
    QCOMPARE(Q(s->asked[0].text), QString("Do you want optical levels also?"));
    QVERIFY(s->asked[0].buttons == MsgButtons::YesNoDefaultNo);
    QCOMPARE(Q(s->asked[1].text), QString("Update complete!\r\nLumbrate must be restarted for changes to take effect."));
    QCOMPARE(Q(s->asked[1].title), QString("Lumbrate"));
    QCOMPARE(Q(pvtest::ReadBytes(folders.support / "inst.dat")),
             QString("000010*20*244S9      MAKER           MODEL       AGENCY                100203200\r\n"));
    QCOMPARE(Q(stub->requests().at(0).query),
             QString("ecode=231+232+233+234+235+236+237+238+239+240+241+242+243+244+245+246"));
    QVERIFY(!ProcessingDialog()->isVisible());
  }

  // A service failure: its text under the command's caption; Rods.dat (the
  // support folder's own spelling) as it was.
  void rodsUpdateFailureKeepsTheTable() {
    const std::string before = pvtest::ReadBytes(folders.support / "Rods.dat");
    Serve("/CORS-Proxy/get_rilist/rilist", {{.body = "Database Error"}});
    s->messageAnswers = {MsgResult::No, MsgResult::Ok};
    Trigger("mnuUpDtRods");
    QCOMPARE(s->asked.size(), std::size_t{2});
    QCOMPARE(Q(s->asked[0].title), QString("Update Rods.dat File"));
    QCOMPARE(Q(s->asked[1].text), QString("Database Error!\r\n  Notify QZV.\r\n"));
    QCOMPARE(Q(s->asked[1].title), QString("Update Rods.dat File"));
    QCOMPARE(Q(pvtest::ReadBytes(folders.support / "Rods.dat")), Q(before));
    QCOMPARE(stub->requests().size(), std::size_t{5});
  }

  void levelProjectsToTheViewer() {
    Serve("/CORS-Proxy/get_cities/bmties", {{.body = "<tr><td>AB1234</td><td>BM ONE</td><td>L12345</td></tr>\r\n"}});
    intLowSSN = 3;
    intHighSSN = 3;
    strMarkPid[3] = "AB1234";
    Trigger("mnuViewLevelProj");
    QVERIFY(s->asked.empty());
    frmEdit* viewer = EditWindow();
    QCOMPARE(Q(viewer->Text()), QString("PID     DESIGNATION                     ACCESSION\r\n\r\n"
                                        "AB1234  BM ONE                          L12345"));
    QCOMPARE(Q(viewer->EditFileMode), QString("View"));
    QVERIFY(!viewer->ChangesNotSaved);
    QVERIFY(viewer->EditFileName.empty());
    QVERIFY(viewer->isVisible());
    QVERIFY(!ProcessingDialog()->isVisible());
    viewer->hide();
  }

  void levelProjectsWithoutPids() {
    intLowSSN = 9999;
    intHighSSN = 1;
    Trigger("mnuViewLevelProj");
    QCOMPARE(s->messages(), std::vector<std::string>{"No existing marks with PIDs found!"});
  }
};

QTEST_MAIN(WebToolsMenuTest)
#include "webtools_qtest.moc"
