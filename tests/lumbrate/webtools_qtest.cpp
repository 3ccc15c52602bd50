// Lumbrate's WebTools menu driven from the main window against the local
// HTTP service: the update commands through the prompts seam to the table on
// disk (and the old one kept after a bad reply), Level Projects to the
// viewer, and Aerial View from an opened observation file to the KML on disk
// and the file handed to the desktop's viewer.
#include <QAction>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "support/qtestmain.h"
#include "viewerfixture.h"
#include "datasheet/webrequest.h"
#include "filetools/ui/frmEdit.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/frmmain.h"
#include "leveling/common/marktabletestutil.h"
#include "platform/disk.h"
#include "platform/fileops.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "platform/writeaudit.h"
#include "platform/ui/desktopopen.h"
#include "projectforms/ui/smalldialogs.h"
#include "servers/httpstub.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "webtools/aerialview.h"

namespace fs = std::filesystem;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A running record of the observation file from `from` to `to`.
std::string WebToolsRunning(int seq, const char* from, const char* to) {
  return "0000" + std::to_string(seq) + "*41*260611" + from + to +
         "R08150930C20.022.012  2H 2100 2050       MT0.25000   JQP";
}

}  // namespace

class WebToolsMenuTest : public QObject, pvtest::LumbrateMainWindow {
  Q_OBJECT

  std::unique_ptr<pvtest::HttpStub> stub;
  std::vector<std::string> opened;
  fs::path jobDir;

  void Serve(const std::string& path, std::vector<pvtest::StubReply> replies) {
    stub = std::make_unique<pvtest::HttpStub>();
    stub->route(path, std::move(replies));
    QVERIFY2(stub->start(60), stub->error().c_str());
    SaveSetting("Lumbrate", "Settings", "AgencyHost", stub->base());
  }

 private slots:
  void init() {
    LoadMainWindow("Lumbrate");
    // The main window installed the real pause and log-in; the tests neither
    // wait nor log in.
    CurrentWebHooks().wait = [](int) {};
    CurrentWebHooks().login = [] { return LoginAnswer{}; };
    s->asked.clear();
    opened.clear();
    InstallFileOpener([this](const std::string& path) { opened.push_back(path); });
  }

  void cleanup() {
    InstallFileOpener({});
    if (!jobDir.empty()) fs::remove_all(jobDir);
    jobDir.clear();
    CloseMainWindow();
    stub.reset();
  }

  // The WebTools commands are there (they need no open observation file).
  void webToolsItemsAreEnabled() {
    for (const char* name : {"mnuViewGE", "mnuViewLevelProj", "mnuUpDtContrib", "mnuUpDtCountry", "mnuUpdtInst", "mnuUpDtRods"})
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

  // Enter at "Do you want optical levels also?" (No) asks for the digital
  // levels only: the user's optical level (232) stays beside the new
  // digital ones, the table numbered again (inst.dat was rewritten whole,
  // the optical level gone). Yes asks for all kinds and keeps none of them.
  // An optical level whose serial a digital one of the reply shares (S9,
  // another maker) is another instrument: it stays too (it was dropped,
  // "Update complete!").
  void instUpdateKeepsTheKindsNotAskedFor() {
    const std::string optical = "000010*20*232OPT00001OPTICAL MAKER   OPTICAL LVL QZV                   100101100";
    const std::string oldDigital = "000020*20*244OLD00001EXAMPLE MAKER   DIGITAL LVL QZV                   190301100";
    const std::string opticalS9 = "000010*20*231S9      OPTICMAKER      OPTICAL LVL QZV                   100101100";
    const std::string reply = "<tr><td>244<td>S9<td>MAKER<td>MODEL<td>5<td>6<td>7<td>8<td>9<td>10<td>11<td>12"
                              "<td>13<td>14<td>AGENCY<td>2010-02-03<td>200</td></tr>\r\n";
    const std::string fresh = "*20*244S9      MAKER           MODEL       AGENCY                100203200\r\n";
    struct Row {
      const char* name;
      MsgResult answer;
      std::string before, after;
    };
    const std::vector<Row> rows = {
        {"No: digital only", MsgResult::No, optical + "\r\n" + oldDigital + "\r\n",
         "000010" + optical.substr(6) + "\r\n000020" + fresh},
        {"Yes: every kind", MsgResult::Yes, optical + "\r\n" + oldDigital + "\r\n", "000010" + fresh},
        // Failed before: the optical level S9 was gone.
        {"No: an optical level of a digital one's serial", MsgResult::No, opticalS9 + "\r\n",
         opticalS9 + "\r\n000020" + fresh},
    };
    QStringList faults;
    for (const Row& row : rows) {
      pvtest::WriteBytes(folders.support / "inst.dat", row.before);
      Serve("/CORS-Proxy/get_rilist/rilist", {{.body = reply}});
      s->asked.clear();
      s->messageAnswers = {row.answer, MsgResult::Ok};
      Trigger("mnuUpdtInst");
      if (s->messages().size() != 2 || s->messages()[1].rfind("Update complete!", 0) != 0)
        faults << QString("%1: said \"%2\"").arg(row.name, s->messages().empty() ? QString() : Q(s->messages().back()));
      const std::string now = pvtest::ReadBytes(folders.support / "inst.dat");
      if (now != row.after) faults << QString("%1: inst.dat reads\n%2").arg(row.name, Q(now));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
  }

  // Contrib.dat and Country.dat from a reply of HTTP 200 without a line of
  // the table ("No records found for this request." between markup lines):
  // nothing changes and the message says so (the table became that line,
  // "Update complete!").
  void tableUpdatesRefuseAReplyWithoutTheirLines() {
    const std::string noRecords = "<html><body>\nNo records found for this request.\n</body></html>\n";
    struct Row {
      const char* menu;
      const char* path;
      const char* table;
      const char* title;
    };
    const std::vector<Row> rows = {
        {"mnuUpDtContrib", "/cgi-bin/get_contrib.prl", "contrib.dat", "Update Contrib.dat File"},
        {"mnuUpDtCountry", "/cgi-bin/get_country.prl", "country.dat", "Update Contry.dat File"},
    };
    QStringList faults;
    for (const Row& row : rows) {
      // The table as the support folder spells it.
      fs::path table = ResolveSupportFile(folders.support, row.table);
      if (table.empty()) table = folders.support / row.table;
      pvtest::WriteBytes(table, "OLD TABLE\r\n");
      Serve(row.path, {{.body = noRecords}});
      s->asked.clear();
      Trigger(row.menu);
      const std::string said = "\r\nNo data returned!\r\n" + std::string(row.table) + " was not changed.";
      if (s->messages() != std::vector<std::string>{said} || s->asked.back().title != row.title)
        faults << QString("%1: said \"%2\"").arg(row.menu, s->messages().empty() ? QString() : Q(s->messages().back()));
      if (pvtest::ReadBytes(table) != "OLD TABLE\r\n")
        faults << QString("%1: the table changed").arg(row.menu);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
  }

  // Contrib.dat and Country.dat are made whole from the reply: a reading of
  // the old table before the update (a viewer, a form's list) is no part of
  // the write, which takes the table's lock and keeps the audit's rule.
  void tableUpdatesWriteTheReplyWholeAfterAViewerReadTheTable() {
    struct Row {
      const char* menu;
      const char* path;
      const char* table;
      const char* reply;
      const char* after;  // the agency table has no empty line for the reply's last line end
    };
    const std::vector<Row> rows = {
        {"mnuUpDtContrib", "/cgi-bin/get_contrib.prl", "contrib.dat", "XA1    ONE\r\n", "XA1    ONE\r\n"},
        {"mnuUpDtCountry", "/cgi-bin/get_country.prl", "country.dat", "RA*;US UNITED STATES\r\n",
         "RA*;US UNITED STATES\r\n\r\n"},
    };
    for (const Row& row : rows) {
      fs::path table = ResolveSupportFile(folders.support, row.table);
      if (table.empty()) table = folders.support / row.table;
      pvtest::WriteBytes(table, "OLD TABLE\r\n");
      Serve(row.path, {{.body = row.reply}});
      s->asked.clear();
      ResetWriteAudit();
      WriteAuditScope audit;
      std::string shown;
      QCOMPARE(Q(disk::ReadAll(table, shown)), QString());
      Trigger(row.menu);
      QCOMPARE(Q(pvtest::ReadBytes(table)), Q(std::string(row.after)));
      const std::vector<WriteAuditViolation> found = audit.violations();
      QVERIFY2(found.empty(), found.empty() ? "" : found.front().text().c_str());
    }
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

  // File > Open of LINE1.hgz with p.des, then WebTools > Aerial View: the
  // page and LINE1.kml on disk, the document handed to the viewer.
  void aerialViewOfTheOpenObservationFile() {
    jobDir = pvtest::MakeTempDir("aerialjob");
    const std::string obs = (jobDir / "LINE1.hgz").string();
    const std::string des =
        marktabletest::WriteProject(
            jobDir / "p.des", marktabletest::Header(),
            {marktabletest::Mark("0012", "AB0012", "BM TWELVE", "384500.12345", "0770930.54321"),
             marktabletest::Mark("0034", "AB0034", "BM THIRTY-FOUR", "384612.50000", "0771005.00000")})
            .string();
    pvtest::WriteBytes(obs, "000010*A *VERTOBS ABC   SAMPLE AGENCY\r\n" + WebToolsRunning(20, "0034", "0012") +
                                "\r\n" + WebToolsRunning(30, "0012", "0034") + "\r\n");
    s->textAnswers = {obs, des};
    s->messageAnswers = {MsgResult::No};
    Trigger("mnuFileOpenhgz");
    QCOMPARE(Q(strVertObsFileName), Q(obs));
    s->asked.clear();

    // No agency host set: the placemarks have no link of a path alone, and
    // the user is told that the links need the host.
    SaveSetting("Lumbrate", "Settings", "AgencyHost", "");
    QAction* item = w->action("mnuViewGE");
    QCOMPARE(item->text(), QString("Aerial View"));
    Trigger("mnuViewGE");
    QCOMPARE(s->messages(), std::vector<std::string>{"The placemarks were written without their datasheet links.\r\n"
                                                      "The agency web host is not set. Enter it in Tools > Options > "
                                                      "Web Hosts and Library."});
    QCOMPARE(Q(s->asked.at(0).title), QString("Lumbrate"));
    const std::string kml = (jobDir / "LINE1.kml").string();
    QCOMPARE(opened, std::vector<std::string>{kml});
    const std::string unlinked = pvtest::ReadBytes(kml);
    QVERIFY(unlinked.find("<name>BM TWELVE</name>") != std::string::npos);
    QVERIFY2(unlinked.find("ds_mark") == std::string::npos && unlinked.find("piddesc") == std::string::npos,
             unlinked.c_str());
    s->asked.clear();
    opened.clear();

    SaveSetting("Lumbrate", "Settings", "AgencyHost", "https://agency.example");
    Trigger("mnuViewGE");
    QCOMPARE(s->messages(), std::vector<std::string>{});
    QCOMPARE(opened, std::vector<std::string>{kml});
    const std::string doc = pvtest::ReadBytes(kml);
    QVERIFY(doc.find("<a href=\"https://agency.example/cgi-bin/ds_mark.prl?PidBox=AB0012\">DATASHEET</a>") !=
            std::string::npos);
    QVERIFY(doc.find("<name>BM TWELVE</name>") < doc.find("<name>BM THIRTY-FOUR</name>"));
    const std::size_t thin = doc.find("<name>12-34</name>\r\n    <styleUrl>#RedLin</styleUrl>");
    QVERIFY(thin != std::string::npos);
    QVERIFY(doc.find("<name>12-34</name>\r\n    <styleUrl>#DblRedLin</styleUrl>", thin) != std::string::npos);
    QVERIFY(doc.ends_with("</Document>\r\n</kml>\r\n"));
    const std::string page = pvtest::ReadBytes(AerialPagePath());
    QVERIFY(page.find("<a name=\"--0012\"></a>") < page.find("<a name=\"--0034\"></a>"));

    // No program on the desktop opens the document (the offscreen platform
    // has none): the message says so and where the document is, as Help does.
    InstallFileOpener({});
    Trigger("mnuViewGE");
    QCOMPARE(s->messages(),
             std::vector<std::string>{"The aerial view could not be opened.\r\nOpen it in an Earth viewer:\r\n" + kml});
    QCOMPARE(Q(s->asked.at(0).title), QString("Lumbrate"));
    QCOMPARE(Q(pvtest::ReadBytes(kml)), Q(doc));
    InstallFileOpener([this](const std::string& path) { opened.push_back(path); });
    s->asked.clear();

    // A project that has gone: its message, no document handed on, the
    // files as they were.
    fs::remove(des);
    Trigger("mnuViewGE");
    QCOMPARE(s->messages(), std::vector<std::string>{"File " + des + " not found."});
    QCOMPARE(Q(s->asked.at(0).title), QString("Lumbrate"));
    QCOMPARE(opened.size(), std::size_t{1});
    QCOMPARE(Q(pvtest::ReadBytes(kml)), Q(doc));
    QCOMPARE(Q(pvtest::ReadBytes(AerialPagePath())), Q(page));
  }

  void aerialViewWithoutAnObservationFile() {
    strVertObsFileName.clear();
    Trigger("mnuViewGE");
    QCOMPARE(s->messages(), std::vector<std::string>{"No observation file is open."});
    QVERIFY(opened.empty());
  }

  void levelProjectsWithoutPids() {
    intLowSSN = 9999;
    intHighSSN = 1;
    Trigger("mnuViewLevelProj");
    QCOMPARE(s->messages(), std::vector<std::string>{"No existing marks with PIDs found!"});
  }
};

PV_QTEST_MAIN(WebToolsMenuTest)
#include "webtools_qtest.moc"
