// WebTools > Get, Update, Project Proposal Form and GNIS from Parvane's main
// window: through the prompts seam and the local HTTP service to the
// project and support files on disk.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include "support/qtestmain.h"
#include "../parvane/mainwindowharness.h"
#include "../projectedit/walkfixture.h"
#include "platform/fileops.h"
#include "platform/settings.h"
#include "projectforms/ui/smalldialogs.h"
#include "servers/httpstub.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "support/whenmodal.h"
#include "recordingview.h"
#include "updatesmark.h"
#include "webtools/ui/frmBrowser.h"

namespace fs = std::filesystem;

class WebUpdatesWindows : public QObject {
  Q_OBJECT

  pvtest::MainWindowHarness h;
  std::unique_ptr<pvtest::HttpStub> stub;

  void StartStub(const std::string& path, std::vector<pvtest::StubReply> replies) {
    stub = std::make_unique<pvtest::HttpStub>();
    stub->route(path, std::move(replies));
    QVERIFY2(stub->start(120), stub->error().c_str());
    SaveSetting("Parvane", "Settings", "AgencyHost", stub->base() + "/");
  }
  std::string Des() const { return (h.dir / "job.des").string(); }
  DescRecord Stored(int n) const {
    DescRecord r;
    SetRecordBytes(r, std::string_view(pvtest::ReadBytes(Des())).substr(n * kDescRecordLength, kDescRecordLength));
    return r;
  }
  QStringList Msgs() const {
    QStringList out;
    for (const std::string& m : h.prompts->messages()) out << QString::fromStdString(m);
    return out;
  }
  fs::path Support(const char* name) const { return ResolveSupportFile(strSupportPath, name); }

 private slots:
  void init() {
    h.Start("webupdates");
    SetBrowserViewFactory([](QWidget* parent) { return new pvtest::RecordingBrowserView(parent); });
  }
  void cleanup() {
    if (frmBrowser* b = ExistingBrowserWindow()) delete b;
    SetBrowserViewFactory({});
    stub.reset();
    h.Stop();
  }

  void elevationsReachTheProjectFromTheMenu() {
    StartStub("/CORS-Proxy/get_cities/elev",
              {{.body = "<TR><TD>UID0000001</TD><TD>12.345</TD><TD>A</TD><TD>NAVD</TD><TD>88</TD><TD></TD>"
                        "<TD></TD><TD></TD><TD></TD><TD></TD><TD></TD><TD>1</TD><TD>2</TD></TR>\r\n"}});
    h.OpenProject(walkfixture::Project({pvtest::UpdatesMark("0001", "AB1001")}));
    h.w->action("mnuGetElevQZV")->trigger();
    QCOMPARE(Msgs(), QStringList{"1 Marks updated!"});
    QCOMPARE(QString::fromStdString(Stored(1).OrthoHeight.trimmed()), QString("12.345"));
    QVERIFY(!ProcessingDialog()->isVisible());
  }

  void garbledPositionsChangeNothing() {
    StartStub("/cgi-bin/ds_pids.prl", {{.body = std::string("1\n AB1001\0garbled\n", 19)}});
    h.OpenProject(walkfixture::Project({pvtest::UpdatesMark("0001", "AB1001")}));
    const std::string before = pvtest::ReadBytes(Des());
    h.w->action("mnuGetPos")->trigger();
    QCOMPARE(Msgs(), QStringList{"Invalid data returned!"});
    QCOMPARE(pvtest::ReadBytes(Des()), before);
  }

  void countiesReachTheProjectFromTheMenu() {
    StartStub("/CORS-Proxy/get_counties/getcounties",
              {{.body = "A\nB\nC\n" + std::string(32, ' ') + "MD ANNE ARUNDEL\n"}});
    h.OpenProject(walkfixture::Project({pvtest::UpdatesMark("0001", "")}));
    h.w->action("mnuGetCounties")->trigger();
    QCOMPARE(Msgs(), QStringList{"Done!"});
    QCOMPARE(QString::fromStdString(Stored(1).County.trimmed()), QString("ANNE ARUNDEL"));
  }

  // More than 100 marks go down in batches of 100: the processing window's
  // bar runs to the number of marks and moves after each batch, and its
  // lower label counts what came down so far.
  void batchesMoveTheProcessingWindow_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("positions") << "mnuGetPos";
    QTest::newRow("counties") << "mnuGetCounties";
  }
  void batchesMoveTheProcessingWindow() {
    QFETCH(QString, command);
    const bool positions = command == "mnuGetPos";
    std::vector<DescRecord> marks;
    std::string first, second;
    if (!positions) first = second = "A\nB\nC\n";
    for (int i = 1; i <= 150; ++i) {
      char ssn[5], pid[7];
      std::snprintf(ssn, sizeof ssn, "%04d", i);
      std::snprintf(pid, sizeof pid, "AB%04d", i);
      marks.push_back(pvtest::UpdatesMark(ssn, pid));
      (i <= 100 ? first : second) += positions ? pvtest::PositionSheet(pid, "39 01 02.12345", "076 05 06.54321")
                                               : pvtest::CountyLine("MD", "COUNTY " + std::to_string(i)) + "\n";
    }
    StartStub(positions ? "/cgi-bin/ds_pids.prl" : "/CORS-Proxy/get_counties/getcounties",
              {{.body = first}, {.body = second}});
    h.OpenProject(walkfixture::Project(marks));
    QProgressBar* bar = ProcessingDialog()->Prgb;
    std::vector<std::pair<int, int>> steps;  // value, maximum
    const QMetaObject::Connection watch = connect(bar, &QProgressBar::valueChanged, this, [&](int value) {
      steps.emplace_back(value, bar->maximum());
    });
    h.w->action(command)->trigger();
    disconnect(watch);
    QCOMPARE(Msgs(), QStringList{"Done!"});
    QCOMPARE(stub->requests().size(), std::size_t(2));
    std::string trace;
    for (const auto& [value, maximum] : steps) trace += " " + std::to_string(value) + "/" + std::to_string(maximum);
    QVERIFY2(std::find(steps.begin(), steps.end(), std::make_pair(100, 150)) != steps.end(), trace.c_str());
    QCOMPARE(bar->maximum(), 150);
    QCOMPARE(ProcessingDialog()->lblInfo->text(), QString(" 100 downloaded so far..."));
    QVERIFY(!ProcessingDialog()->isVisible());
    for (int n : {1, 100, 101, 150}) {
      if (positions)
        QCOMPARE(QString::fromStdString(Stored(n).Latitude.trimmed()), QString("390102.12345"));
      else
        QCOMPARE(QString::fromStdString(Stored(n).County.trimmed()), QString("COUNTY %1").arg(n));
    }
  }

  void townsOfThePickedStateAreMergedAndCancelSendsNothing() {
    StartStub("/CORS-Proxy/get_cities/stcity",
              {{.body = "<TR><TD>SAMPLETOWN</TD><TD>N385843</TD><TD>W0762932</TD><TD>SAMPLE COUNTY</TD></TR>\r\n"}});
    h.OpenProject(walkfixture::Project({}));
    const std::string before = pvtest::ReadBytes(Support("Towns.txt"));

    pvtest::WhenModal([](QWidget* picker) { picker->close(); });
    h.w->action("mnuGetTownQZV")->trigger();
    QVERIFY(stub->requests().empty());
    QCOMPARE(pvtest::ReadBytes(Support("Towns.txt")), before);

    pvtest::WhenModal([](QWidget* picker) {
      picker->findChild<QComboBox*>("cboChoices")->setEditText("MD MARYLAND");
      picker->findChild<QPushButton*>("cmdOkay")->click();
    });
    h.w->action("mnuGetTownQZV")->trigger();
    QCOMPARE(Msgs(), QStringList{"1 New towns added."});
    QCOMPARE(stub->requests().size(), size_t(1));
    QCOMPARE(QString::fromStdString(stub->requests()[0].query), QString("ST=MD"));
    const std::string after = pvtest::ReadBytes(Support("Towns.txt"));
    QVERIFY(after.find("SAMPLETOWN" + std::string(19, ' ') + "3858430762932   MD SAMPLE COUNTY\r\n") !=
            std::string::npos);
    QCOMPARE(after.size(), before.size() + 63);
  }

  void agencyTableUpdateAndAFailedOne() {
    StartStub("/cgi-bin/get_contrib.prl", {{.body = "XA12345 NAME OF AGENCY (OLD)\n"}, {.body = "XA12345 GARBLED \x9D\n"}});
    h.OpenProject(walkfixture::Project({}));
    h.w->action("mnuUpdtcdat")->trigger();
    // The empty piece after the reply's last line end is no agency.
    QCOMPARE(Msgs(), QStringList{"Update complete!\r\n 1 Agencys found."});
    QCOMPARE(pvtest::ReadBytes(Support("Contrib.dat")), std::string("XA12345 NAME OF AGENCY\r\n"));
    h.prompts->asked.clear();
    h.w->action("mnuUpdtcdat")->trigger();
    QCOMPARE(Msgs(), QStringList{"Invalid data returned!"});
    QCOMPARE(pvtest::ReadBytes(Support("Contrib.dat")), std::string("XA12345 NAME OF AGENCY\r\n"));
  }

  // Positions for all PIDs writes the position fields only: the datasheet's
  // history (MONUMENTED), tidal note and CORS ID lines are read whatever the
  // switches, and replaced the Date Set, setting agency, VM number and
  // four-character ID the user had corrected.
  void positionsKeepWhatTheUserSetBesideThePosition() {
    const auto line = [](int col, const std::string& text) {
      std::string s = " AB1001";
      s.resize(static_cast<std::size_t>(col - 1), ' ');
      return s + text + "\n";
    };
    std::string history = "HISTORY";
    history.resize(12, ' ');
    history += "- 19850612 MONUMENTED";
    history.resize(40, ' ');
    history += "QZV";
    const std::string sheet = pvtest::PositionSheet("AB1001", "39 01 02.12345", "076 05 06.54321") +
                              line(10, "CORS_ID     -  ABCD") +
                              line(8, ".This Tidal Bench Mark is designated as VM 1234") + line(10, history);
    StartStub("/cgi-bin/ds_pids.prl", {{.body = sheet}});
    DescRecord mark = pvtest::UpdatesMark("0001", "AB1001");
    mark.DateSet = "20240101";
    mark.SetAgency = "MYAGCY";
    mark.VMNum = "77";
    mark.FourCharID = "MINE";
    h.OpenProject(walkfixture::Project({mark}));
    h.w->action("mnuGetPos")->trigger();
    QCOMPARE(Msgs(), QStringList{"Done!"});
    const DescRecord stored = Stored(1);
    QCOMPARE(QString::fromStdString(stored.Latitude.trimmed()), QString("390102.12345"));
    const std::vector<std::pair<const char*, std::pair<std::string, std::string>>> rows = {
        {"DateSet", {stored.DateSet.str(), mark.DateSet.str()}},
        {"SetAgency", {stored.SetAgency.str(), mark.SetAgency.str()}},
        {"VMNum", {stored.VMNum.str(), mark.VMNum.str()}},
        {"FourCharID", {stored.FourCharID.str(), mark.FourCharID.str()}},
    };
    QStringList faults;
    for (const auto& [field, values] : rows)
      if (values.first != values.second)
        faults << QString("%1: \"%2\"").arg(field, QString::fromStdString(values.first));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
  }

  // A county reply line without a state and county ("NO COUNTY FOUND")
  // leaves its mark as it was and names it (the state was blanked from
  // columns of another layout); an ordinary line is written.
  void countiesLeaveAMarkWithoutAnAnswer() {
    StartStub("/CORS-Proxy/get_counties/getcounties",
              {{.body = "A\nB\nC\n" + pvtest::CountyLine("MD", "ANNE ARUNDEL") + "\nNO COUNTY FOUND\n"}});
    DescRecord virginia = pvtest::UpdatesMark("0002", "");
    virginia.State = "VA";
    h.OpenProject(walkfixture::Project({pvtest::UpdatesMark("0001", ""), virginia}));
    const std::string before = pvtest::ReadBytes(Des());
    h.w->action("mnuGetCounties")->trigger();
    QCOMPARE(Msgs(), QStringList{"Done!\r\n\r\nNo state and county returned for (left unchanged): SSN 0002"});
    QCOMPARE(QString::fromStdString(Stored(1).State.str() + "|" + Stored(1).County.trimmed()),
             QString("MD|ANNE ARUNDEL"));
    QCOMPARE(pvtest::ReadBytes(Des()).substr(2 * kDescRecordLength), before.substr(2 * kDescRecordLength));
  }

  // Three heading lines, the third padded with a column heading in the
  // answer columns ("ST COUNTY"), an answer a mark and a footer: the
  // heading was counted, and the reply refused ("3 answer lines for 2
  // marks"). The answers start at the fourth line and are taken in order.
  void countiesSkipHeadingAndFooterLines() {
    StartStub("/CORS-Proxy/get_counties/getcounties",
              {{.body = "A\nB\n" + pvtest::CountyLine("ST", "COUNTY") + "\n" +
                        pvtest::CountyLine("MD", "ANNE ARUNDEL") + "\n" + pvtest::CountyLine("VA", "FAIRFAX") +
                        "\nEND\n"}});
    DescRecord alpha = pvtest::UpdatesMark("0001", ""), bravo = pvtest::UpdatesMark("0002", "");
    alpha.Designation = "ALPHA";
    bravo.Designation = "BRAVO";
    h.OpenProject(walkfixture::Project({alpha, bravo}));
    h.w->action("mnuGetCounties")->trigger();
    QCOMPARE(Msgs(), QStringList{"Done!"});
    QCOMPARE(QString::fromStdString(Stored(1).State.str() + "|" + Stored(1).County.trimmed()),
             QString("MD|ANNE ARUNDEL"));
    QCOMPARE(QString::fromStdString(Stored(2).State.str() + "|" + Stored(2).County.trimmed()), QString("VA|FAIRFAX"));
  }

  // The service's town at the position of the user's own line (a county
  // seat flagged "S"): the user's line stays and the new town goes in
  // beside it (the user's line was dropped, "0 New towns added.").
  void townsKeepTheUsersLineAtTheSamePosition() {
    StartStub("/CORS-Proxy/get_cities/stcity",
              {{.body = "<TR><TD>ADAMSVILLE</TD><TD>N385843</TD><TD>W0762932</TD><TD>SAMPLE COUNTY</TD></TR>\r\n"}});
    h.OpenProject(walkfixture::Project({}));
    const std::string seat = "ZANESTOWN" + std::string(20, ' ') + "3858430762932 S MD SAMPLE COUNTY";
    pvtest::WriteBytes(Support("Towns.txt"), seat + "\r\n");
    pvtest::WhenModal([](QWidget* picker) {
      picker->findChild<QComboBox*>("cboChoices")->setEditText("MD MARYLAND");
      picker->findChild<QPushButton*>("cmdOkay")->click();
    });
    h.w->action("mnuGetTownQZV")->trigger();
    QCOMPARE(Msgs(), QStringList{"1 New towns added."});
    QCOMPARE(pvtest::ReadBytes(Support("Towns.txt")),
             "ADAMSVILLE" + std::string(19, ' ') + "3858430762932   MD SAMPLE COUNTY\r\n" + seat + "\r\n");
  }

  // A reply of HTTP 200 that holds no line of the table ("No records found
  // for this request." between markup lines) changes nothing and says so
  // (the table became that line and an empty one, "Update complete!").
  // An ordinary reply replaces the table.
  void supportTablesRefuseAReplyWithoutTheirLines() {
    const std::string noRecords = "<html><body>\nNo records found for this request.\n</body></html>\n";
    struct Row {
      const char* name;
      const char* menu;
      const char* path;
      const char* table;
      std::string reply;
      QString said;
      std::string after;  // "" = as it was
    };
    const std::vector<Row> rows = {
        {"agencies, no records", "mnuUpdtcdat", "/cgi-bin/get_contrib.prl", "Contrib.dat", noRecords,
         "No data returned!\r\nContrib.dat was not changed.", ""},
        {"countries, no records", "mnuUpDtCountry", "/cgi-bin/get_country.prl", "Country.dat", noRecords,
         "No data returned!\r\nCountry.dat was not changed.", ""},
        {"agencies, ordinary", "mnuUpdtcdat", "/cgi-bin/get_contrib.prl", "Contrib.dat",
         "FQZV   QZV (AGENCY)\nMNONE  NONE\n", "Update complete!\r\n 2 Agencys found.", "FQZV   QZV\r\nMNONE  NONE\r\n"},
        // A blank line of the reply was counted as an agency and written
        // as an empty line (" 3 Agencys found.").
        {"agencies, a blank line", "mnuUpdtcdat", "/cgi-bin/get_contrib.prl", "Contrib.dat",
         "FQZV   QZV (AGENCY)\n\nMNONE  NONE\n", "Update complete!\r\n 2 Agencys found.",
         "FQZV   QZV\r\nMNONE  NONE\r\n"},
        {"countries, ordinary", "mnuUpDtCountry", "/cgi-bin/get_country.prl", "Country.dat",
         "RA*;US UNITED STATES\nRB*;MD MARYLAND\n", "Update of country.dat file complete!",
         "RA*;US UNITED STATES\r\nRB*;MD MARYLAND\r\n\r\n"},
    };
    h.OpenProject(walkfixture::Project({}));
    QStringList faults;
    for (const Row& row : rows) {
      StartStub(row.path, {{.body = row.reply}});
      h.prompts->asked.clear();
      const std::string before = pvtest::ReadBytes(Support(row.table));
      h.w->action(row.menu)->trigger();
      if (Msgs() != QStringList{row.said})
        faults << QString("%1: said \"%2\"").arg(row.name, Msgs().join(" | "));
      const std::string now = pvtest::ReadBytes(Support(row.table));
      if (now != (row.after.empty() ? before : row.after)) faults << QString("%1: the table is %2 bytes").arg(row.name).arg(now.size());
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
  }

  void webPagesOpenTheBrowserWindowOnlyWithAHost() {
    h.OpenProject(walkfixture::Project({}));
    h.w->action("mnuWebToolsGNIS")->trigger();
    QVERIFY(ExistingBrowserWindow() == nullptr);
    QVERIFY(Msgs().size() == 1 && Msgs()[0] == "The place-names web host is not set. Enter it in Tools > Options > Web Hosts.");

    SaveSetting("Parvane", "Settings", "AgencyHost", "http://127.0.0.1:9/");
    h.w->action("mnuProjProp")->trigger();
    frmBrowser* b = ExistingBrowserWindow();
    QVERIFY(b && b->isVisible());
    const QString page = "http://127.0.0.1:9/PROJECTS/proposals/project1.shtml";
    QCOMPARE(b->StartingAddress, page);
    QCOMPARE(static_cast<pvtest::RecordingBrowserView*>(b->View())->navigated, QStringList{page});
  }
};

PV_QTEST_MAIN(WebUpdatesWindows)
#include "webupdates_qtest.moc"
