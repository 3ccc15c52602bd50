// The WebTools reports from the windows: the main window's two all-marks
// commands through the prompts seam to the files on disk and the viewer,
// and the description window's neighbour look-up (F5, the PID box's
// double-click), discrepancy list and UpdateForm.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QBuffer>
#include <QtTest>
#include <functional>
#include <memory>

#include "support/qtestmain.h"
#include "descwindowtest.h"
#include "../store/startupfixture.h"
#include "datasheet/webrequest.h"
#include "description/ui/frmDescription.h"
#include "filetools/ui/frmEdit.h"
#include "geodesy/grs80.h"
#include "parvane/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/ui/frmPosition.h"
#include "servers/httpstub.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/projectopen.h"
#include "store/ui/fieldbinding.h"
#include "support/whenmodal.h"
#include "filetools/ui/frmListView.h"
#include "webtools/ui/webtoolsui.h"
#include "desctext/ui/picklists.h"
#include "gpsmap/ui/frmImage.h"
#include "platform/fileops.h"
#include <QListWidget>
#include <QPushButton>

namespace fs = std::filesystem;

namespace {

// A mark with a position and the codes R and T, which single tests overwrite. Positions are
// degrees, minutes and seconds run together: 385843.00000 is 38-58-43 and 0770530.00000 is
// 77-05-30.
DescRecord ReportsMark(const std::string& ssn, const std::string& pid, const std::string& desig,
                       const std::string& lat = "385843.00000", const std::string& lon = "0770530.00000") {
  DescRecord r = DescWindowTest::PositionedMark(ssn, pid, desig, lat, lon);
  r.DRCode = "R";
  r.RecCode = "T";
  return r;
}

// One row of the discrepancy reply: the item's name in the first cell, its value in the second.
// The text goes in unescaped, so it must not hold markup.
std::string ReportsRow(const std::string& item, const std::string& value) {
  return "<TR><TD>" + item + "</TD><TD>" + value + "</TD></TR>\r\n";
}

}  // namespace

// Each test writes its marks with OpenProject, gives the local service its replies with StartStub
// and then works a window as a user would. The replies are handed out in the order listed, one per
// request, so their number and order must match the marks that send one. Msgs() holds the message
// boxes shown so far, and comparing it with an empty list proves that a command ran without
// complaint.
class WebToolsReports : public DescWindowTest {
  Q_OBJECT

 private slots:
  void init() {
    SetUpWindows("reports");
    // The neighbour lists carry computed distances and directions, so the ellipsoid is set before
    // each test.
    UseGrs80();
  }
  void cleanup() {
    // The check comes first so that the picture viewer is deleted only when a test has loaded it.
    if (IsImageWindowLoaded()) delete ImageWindow();
    TearDownWindows();
  }

  void discrepForAllWritesTheReportAndShowsIt() {
    // The second mark has no PID and sends no request, so a single reply is enough.
    OpenProject({ReportsMark("0001", "AB0001", "ONE"), ReportsMark("0002", "", "NO PID")});
    StartStub("/CORS-Proxy/neighbors41/discrep_for_one",
              {{.body = ReportsRow("DESIGNATION", "ONE") + ReportsRow("SETTING AGENCY", "QZV")}});
    QAction* item = w->action("mnuDiscrepForAll");
    QVERIFY(item && item->isEnabled());
    QCOMPARE(item->text(), QString("Discrep for all PIDs"));
    item->trigger();
    QCOMPARE(Msgs(), QStringList{});
    const std::string report = pvtest::ReadBytes(dir / "job.dis");
    QVERIFY(report.find("Discrepancies for 0001  AB0001 ONE\r\n") != std::string::npos);
    QCOMPARE(Stored(1).DiscrepRun.str(), std::string("Y"));
    frmEdit* v = EditWindow();
    QVERIFY(v->isVisible());
    QCOMPARE(v->windowTitle(), QString("Discrep"));
    // The viewer's text must equal the bytes of the file, line ends included.
    QCOMPARE(v->Text(), report);
    QCOMPARE(v->EditFileMode, std::string("View"));
    QCOMPARE(v->width(), 11880 / 15);
  }

  // The first mark succeeds and the second gets the HTTP error. What was done before the stop is
  // kept: the first mark's flag and the report, which ends with a line naming the SSN where it
  // stopped. The second mark stays unflagged.
  void discrepForAllStopsWithTheMessageAndAPartialReport() {
    OpenProject({ReportsMark("0001", "AB0001", "ONE"), ReportsMark("0002", "AB0002", "TWO")});
    StartStub("/CORS-Proxy/neighbors41/discrep_for_one",
              {{.body = ReportsRow("DESIGNATION", "ONE")}, {.status = 500, .body = "down"}});
    w->action("mnuDiscrepForAll")->trigger();
    QCOMPARE(Msgs(), QStringList{"HTTP error 500\r\n"});
    QCOMPARE(prompts->asked.at(0).title, std::string("Parvane"));
    const std::string report = pvtest::ReadBytes(dir / "job.dis");
    QVERIFY(report.ends_with("Stopped at SSN 0002: PID AB0002: HTTP error 500\r\n"));
    QCOMPARE(Stored(1).DiscrepRun.str(), std::string("Y"));
    QCOMPARE(Stored(2).DiscrepRun.str(), std::string(" "));
    // IsEditWindowLoaded() is asked first, so EditWindow() is called only when a viewer is loaded.
    QVERIFY(!IsEditWindowLoaded() || !EditWindow()->isVisible());
  }

  void neighborForAllInTheUidLayout() {
    OpenProject({ReportsMark("0001", "AB0001", "ONE")});
    StartStub("/CORS-Proxy/neighbors41/get_neighbors41",
              {{.body = NeighborRow("AB0001", "ONE")}});
    // The layout has to be chosen before the command runs, since it decides the columns of the
    // report.
    w->action("mnuOptUID")->trigger();
    QVERIFY(w->action("mnuOptUID")->isChecked());
    QCOMPARE(w->action("mnuNeighborForAll")->text(), QString("Neighbor for all Marks"));
    w->action("mnuNeighborForAll")->trigger();
    QCOMPARE(Msgs(), QStringList{});
    const std::string report = pvtest::ReadBytes(dir / "job.nbr");
    // In this layout the UID stands in the third column, filled to 8 characters: "DA0001" and two
    // blanks. The stored field checked below is 10 wide, so the same UID has four blanks there.
    QVERIFY(report.find("\r\nAB0001|      |DA0001  |ONE") != std::string::npos);
    QCOMPARE(Stored(1).NeighborRun.str(), std::string("Y"));
    QCOMPARE(Stored(1).UID.str(), std::string("DA0001    "));
    frmEdit* v = EditWindow();
    QCOMPARE(v->windowTitle(), QString("Neighbor"));
    QVERIFY(v->isMaximized());
    QCOMPARE(v->Text(), report);
  }

  // A mark whose reply holds no table (a PID the service does not know:
  // "<html>PID not found</html>" with HTTP 200) is neither listed in the
  // report nor flagged (it was flagged and listed with nothing under it,
  // reading as clean); the mark with an ordinary reply is, as before.
  void reportsForAllPassByAMarkWithoutATable() {
    // One row per command, so both reports go through the same checks. The flag is read through a
    // function because each command sets a different field of the record.
    struct Row {
      const char* name;
      const char* menu;
      const char* path;
      std::string ordinary;
      const char* report;
      std::function<std::string(const DescRecord&)> flag;
      const char* heading;  // of a mark's block, before its SSN
    };
    const std::vector<Row> rows = {
        {"Discrep", "mnuDiscrepForAll", "/CORS-Proxy/neighbors41/discrep_for_one",
         ReportsRow("DESIGNATION", "ONE") + ReportsRow("SETTING AGENCY", "QZV"), "job.dis",
         [](const DescRecord& r) { return r.DiscrepRun.str(); }, "Discrepancies for "},
        {"Neighbor", "mnuNeighborForAll", "/CORS-Proxy/neighbors41/get_neighbors41", NeighborRow("AB0001", "ONE"),
         "job.nbr", [](const DescRecord& r) { return r.NeighborRun.str(); }, "Neighbors of ssn:  "},
    };
    // QVERIFY and QCOMPARE leave the test at the first failure. Collecting the faults lets one run
    // name everything that is wrong in both commands.
    QStringList faults;
    for (const Row& row : rows) {
      // The project is written anew on each pass, so the flags start out blank for the second
      // command as well.
      OpenProject({ReportsMark("0001", "AB0001", "ONE"), ReportsMark("0002", "ZZ9999", "UNKNOWN")});
      StartStub(row.path, {{.body = row.ordinary}, {.body = "<html>PID not found</html>"}});
      // Messages add up over the passes. Without this, a message from the first command would be
      // blamed on the second.
      prompts->asked.clear();
      w->action(row.menu)->trigger();
      if (!Msgs().isEmpty()) faults << QString("%1: said \"%2\"").arg(row.name, Msgs().join(" | "));
      const std::string report = pvtest::ReadBytes(dir / row.report);
      // The heading and the SSN are searched for as one text, because the SSN alone could also
      // turn up elsewhere in the report. The neighbour heading ends in two blanks, which belong to
      // the match.
      if (report.find(std::string(row.heading) + "0001") == std::string::npos)
        faults << QString("%1: the ordinary mark is not listed").arg(row.name);
      if (report.find(std::string(row.heading) + "0002") != std::string::npos)
        faults << QString("%1: the mark without a table is listed").arg(row.name);
      if (row.flag(Stored(1)) != "Y") faults << QString("%1: the ordinary mark is not flagged").arg(row.name);
      if (row.flag(Stored(2)) != " ") faults << QString("%1: the mark without a table is flagged").arg(row.name);
      if (IsEditWindowLoaded()) EditWindow()->hide();
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
  }

  // A mark with no known mark nearby: the service's table holds its heading
  // row alone. Neighbor for all Marks lists the mark alone and flags it, so
  // File > Export > D-file > All Marks no longer warns that Neighbor has not
  // been run (the mark was passed over, and the warning came back after
  // every run).
  void neighborForAllFlagsAMarkWithNoNeighbours() {
    // Sets the other two run flags, so that a warning at the export below could only come from the
    // Neighbor flag.
    auto checked = [](DescRecord r) {
      r.SpellChecked = "Y";
      r.DiscrepRun = "Y";
      return r;
    };
    OpenProject({checked(ReportsMark("0001", "AB0001", "ONE")), checked(ReportsMark("0002", "ZZ9999", "LONELY"))});
    StartStub("/CORS-Proxy/neighbors41/get_neighbors41",
              {{.body = NeighborRow("AB0001", "ONE")},
               {.body = "<TABLE><TR><TH>PID</TH><TH>VMNUM</TH><TH>UID</TH></TR></TABLE>"}});
    prompts->asked.clear();
    w->action("mnuNeighborForAll")->trigger();
    QCOMPARE(Msgs(), QStringList{});
    const std::string report = pvtest::ReadBytes(dir / "job.nbr");
    const std::string dashes(132, '-');
    const std::size_t lonely = report.find("Neighbors of ssn:  0002\r\n");
    QVERIFY(lonely != std::string::npos);
    // The lonely mark is the last one, so its block runs to the end of the report and ends_with
    // can check the closing lines.
    const std::string block = report.substr(lonely);
    // The mark's own row comes right after a line of dashes. Its distance and direction columns
    // are blank, 5 and 9 characters wide.
    QVERIFY(block.find("\r\n" + dashes + "\r\nZZ9999|     |         |LONELY") != std::string::npos);
    QVERIFY(block.ends_with(dashes + "\r\n" + std::string(132, '=') + "\r\n"));
    QCOMPARE(Stored(2).NeighborRun.str(), std::string("Y"));
    if (IsEditWindowLoaded()) EditWindow()->hide();

    prompts->asked.clear();
    // A single answer is queued for the single question expected. The comparison of Msgs() below
    // then shows that no warning came before it.
    prompts->messageAnswers = {MsgResult::No};  // no check of the D-file
    w->action("mnuExpDFile")->trigger();
    QCOMPARE(Msgs(), QStringList{"Would you like to check the D-File?"});
    QVERIFY(fs::exists(dir / "job.dsc"));
  }

  // The latitude is checked before anything is sent: the service sees no request and the project
  // file keeps its bytes. The report is still written, with only the line that says where it
  // stopped.
  void neighborForAllRefusesABadLatitude() {
    DescRecord bad = ReportsMark("0001", "", "BAD");
    bad.Latitude = "38x843";
    OpenProject({bad});
    const std::string before = pvtest::ReadBytes(Des());
    StartStub("/CORS-Proxy/neighbors41/get_neighbors41", {{.body = ""}});
    w->action("mnuNeighborForAll")->trigger();
    QCOMPARE(Msgs(), QStringList{"Invalid Latitude for point 0001!\r\nOperation aborted."});
    QCOMPARE(prompts->asked.at(0).title, std::string("Neighbor"));
    QCOMPARE(pvtest::ReadBytes(Des()), before);
    QCOMPARE(stub->requests().size(), std::size_t(0));
    QCOMPARE(pvtest::ReadBytes(dir / "job.nbr"),
             std::string("Stopped at SSN 0001: Invalid Latitude for point 0001!\r\n"));
  }

  void f5ShowsTheNeighboursAndAPickTurnsTheFormIntoARecovery() {
    DescRecord m = ReportsMark("0001", "", "NEW ONE");
    m.DRCode = "D";
    m.RecCode = " ";
    OpenProject({m});
    StartStub("/CORS-Proxy/neighbors41/get_neighbors41",
              {{.body = NeighborRow("AB0002", "OTHER") + NeighborRow("AB0001", "ONE")}});
    frmDescription* f = OpenMark("1");
    QCOMPARE(f->txtDesignation->text(), QString("NEW ONE"));
    QCOMPARE(f->Position()->txtLatitude->text(), QString("385843.00000"));
    QString caption;
    std::string text, mode;
    // The window is modal, so the call that opens it does not return until it is closed. The
    // handler must therefore be set up before the double-click. Setting Tag to a PID makes the
    // pick and hide() ends the wait. A QVERIFY in here leaves only the handler, not the test; the
    // comparisons after the double-click would then fail on the empty strings.
    pvtest::WhenModal([&](QWidget* modal) {
      auto* v = qobject_cast<frmEdit*>(modal);
      QVERIFY(v);
      caption = v->windowTitle();
      text = v->Text();
      mode = v->EditFileMode;
      v->Tag = "AB0002";
      v->hide();
    });
    // The PID box is empty and the position known: the double-click asks.
    QTest::mouseDClick(f->txtPid, Qt::LeftButton);
    QCOMPARE(caption, QString("Neighbors For NEW ONE"));
    QCOMPARE(mode, std::string("PID"));
    QVERIFY(text.starts_with("Neighbors of ssn: 0001  NEW ONE"));
    QCOMPARE(f->txtPid->text(), QString("AB0002"));
    // The pick changes the codes along with the PID: D becomes R, and the blank recovery code
    // becomes M.
    QCOMPARE(f->Model().Text("cboDRCode"), std::string("R"));
    QCOMPARE(f->Model().Text("cboRecCode"), std::string("M"));
    QCOMPARE(f->Panels[1]->text(), QString("Neighbor Run: YES"));
    QCOMPARE(Msgs(), QStringList{});
    const std::string query = stub->requests().at(0).query;
    // With no PID in the box, the query carries the position alone, in the same digits as the
    // boxes.
    QCOMPARE(query, std::string("Lat=385843.00000&Lon=0770530.00000"));
  }

  // A new mark (SSN not stored yet) with its monument boxes typed: F5's pick
  // turns it into a modification and keeps every typed box (the pick ran
  // the whole mode change, which empties a new mark's eleven boxes).
  void f5PickOnANewMarkKeepsTheTypedMonumentBoxes() {
    OpenProject({ReportsMark("0001", "AB0001", "ONE")});
    StartStub("/CORS-Proxy/neighbors41/get_neighbors41", {{.body = NeighborRow("AB0002", "OTHER")}});
    frmDescription* f = OpenMark("2");
    QVERIFY(f->txtPid->text().isEmpty());
    // Eleven boxes with their values. The same list fills them now and is compared with the model
    // after the pick.
    const std::vector<std::pair<std::string, std::string>> typed = {
        {"cboMonAgcyGrp", "B"}, {"cboMonAgcy", "QZV"},  {"txtDateSet", "20240102"},
        {"txtSetCOP", "ABC"},   {"cboLogoGroup", "B"},   {"cboAgcyInsc", "QZV"},
        {"cboSurfCat", "A"},    {"cboSurfSet", "11"},    {"cboSurfType", "DD"},
        {"cboSurfMag", "I"},    {"cboStabOver", "C"}};
    DescFormModel& m = f->Model();
    for (const auto& [box, text] : typed) m.SetText(box, text);
    // The values were set in the model, and ShowModel brings the form's boxes into line with it
    // before F5 is pressed.
    f->ShowModel();
    // A new mark has no stored position. Without one in the boxes, F5 would only show the message
    // checked in f5WithoutPositionSaysSo.
    f->Position()->txtLatitude->setText("385843.00000");
    f->Position()->txtLongitude->setText("0770530.00000");
    pvtest::WhenModal([&](QWidget* modal) {
      auto* v = qobject_cast<frmEdit*>(modal);
      QVERIFY(v);
      v->Tag = "AB0002";
      v->hide();
    });
    QTest::keyClick(f, Qt::Key_F5);
    QCOMPARE(f->txtPid->text(), QString("AB0002"));
    QCOMPARE(m.Text("cboDRCode"), std::string("R"));
    QCOMPARE(m.Text("cboRecCode"), std::string("M"));
    QVERIFY(f->windowTitle().startsWith("Modification to Desc of A Mark in ROVOZI"));
    // isVisibleTo(f) tells whether the frame would show if the form did, so the result does not
    // depend on the form being on screen. The monument frame is hidden after the pick, which is
    // why the values are compared in the model.
    QVERIFY(!f->findChild<QWidget*>("FraMon")->isVisibleTo(f));
    QVERIFY(f->findChild<QWidget*>("fraRecovery")->isVisibleTo(f));
    for (const auto& [box, text] : typed) QCOMPARE(m.Text(box), text);
    QCOMPARE(Msgs(), QStringList{});
  }

  // F5 on a mark south of the equator and east of Greenwich: the list
  // measured its neighbour in the mirrored north (direction 145-58-20 for
  // 034-01-40). Reference: GeodSolve -i -33.86 151.211111 -33.75 151.3:
  // 34.027863 deg, 14717.696 m.
  void f5MeasuresASouthEasternMarkWhereItStands() {
    // The digits carry no sign. The hemisphere stands in its own field, S and E here, and must go
    // into the calculation with them. 335136 is 33.86 degrees and 1511240 is 151.211111.
    DescRecord m = ReportsMark("0001", "ZZ0001", "SOUTH EAST", "335136.00000", "1511240.00000");
    m.LatHemi = "S";
    m.LonHemi = "E";
    OpenProject({m});
    // The last two cells carry the neighbour's position with the hemisphere letter in front:
    // S334500 is -33.75 degrees and E1511800 is 151.3.
    const std::string cells[16] = {"AB0002", "", "DA0002", "OTHER", "QZV", "1990", "DB", "05", "G", "QZV",
                                   "20010101", "NS", "003", "STAMP", "S334500.00000", "E1511800.00000"};
    std::string row = "<TR>";
    for (const std::string& c : cells) row += "<TD>" + c + "</TD>";
    StartStub("/CORS-Proxy/neighbors41/get_neighbors41", {{.body = row + "</TR>\r\n"}});
    frmDescription* f = OpenMark("1");
    QCOMPARE(f->Position()->txtHemi1->text(), QString("S"));
    QCOMPARE(f->Position()->txtHemi2->text(), QString("E"));
    std::string text;
    pvtest::WhenModal([&](QWidget* modal) {
      auto* v = qobject_cast<frmEdit*>(modal);
      QVERIFY(v);
      text = v->Text();
      v->hide();
    });
    QTest::keyClick(f, Qt::Key_F5);
    // The reference in the report's form: 14717.696 m is 14.718 km. Of 34.027863 degrees, 0.027863
    // is 1.672 minutes, and 0.672 minutes is 40 seconds, which gives 034-01-40.
    QVERIFY2(text.find("\r\nAB0002|14.718|034-01-40|OTHER") != std::string::npos, text.c_str());
    QCOMPARE(Msgs(), QStringList{});
  }

  void f5WithoutPositionSaysSo() {
    OpenProject({ReportsMark("0001", "AB0001", "ONE")});
    frmDescription* f = OpenMark("1");
    // The stored mark does have a position. Clearing the box shows that F5 goes by what the form
    // holds now, not by the record.
    f->Position()->txtLatitude->clear();
    // The key handler is called directly. It ends in a message and opens no window, so no modal
    // handler is set up.
    f->Form_KeyDown(116, 0);
    QCOMPARE(Msgs(), QStringList{"Latitude/Longitude entry required!"});
  }

  void discrepanciesOfTheFormAndUpdateForm() {
    OpenProject({ReportsMark("0001", "AB0001", "ONE")});
    StartStub("/CORS-Proxy/neighbors41/discrep_for_one",
              {{.body = ReportsRow("UID", "DA0001") + ReportsRow("DESIGNATION", "ONE") +
                        ReportsRow("ROD/PIPE DEPTH", "3.0")}});
    frmDescription* f = OpenMark("1");
    GetDiscrepancies(f, "AB0001");
    QCOMPARE(Msgs(), QStringList{});
    // The viewer is taken as the last one in EditWindows(), not through EditWindow().
    frmEdit* v = EditWindows().back();
    QVERIFY(v->isVisible());
    QCOMPARE(v->windowTitle(), QString("Discrep"));
    QVERIFY(v->Text().find("\r\nUID  ") != std::string::npos);
    QVERIFY(v->Text().find("ROD/PIPE DEPTH") != std::string::npos);
    QCOMPARE(f->Panels[2]->text(), QString("Discrep Run: YES"));
    QCOMPARE(CurDesc.DiscrepRun.str(), std::string("Y"));
    // The flag is set in CurDesc and the form now counts as unsaved, so the run is not yet
    // recorded as saved.
    QVERIFY(!f->Model().blnSaved);

    // Each pick is a label, the database value and "YES" or "NO", and only a "YES" reaches the
    // form. The designation therefore stays ONE. No row names a unit, yet taking the depth also
    // sets the unit box to M.
    UpdateForm(f, {{"ROD/PIPE DEPTH", "3.0", "YES"},
                   {"DESIGNATION", "OTHER", "NO"},
                   {"NAD 83 LAT", "385844.00000", "YES"}});
    QCOMPARE(f->txtDepth->text(), QString("3.0"));
    QCOMPARE(f->Model().Text("cboDepthUnits"), std::string("M"));
    QCOMPARE(f->txtDesignation->text(), QString("ONE"));
    QCOMPARE(f->Position()->txtLatitude->text(), QString("385844.00000"));

    // A database value holding "@" went into its box, and Save refused the
    // mark after. It is refused where it enters and named; the other rows
    // are taken.
    prompts->asked.clear();
    UpdateForm(f, {{"ALIAS", "FIELD.PARTY@EXAMPLE.ORG", "YES"}, {"STAMPING", "ONE 1999", "YES"}});
    QCOMPARE(f->txtAlias->text(), QString());
    QCOMPARE(f->txtStamp->text(), QString("ONE 1999"));
    QCOMPARE(Msgs(), QStringList{QString(kMsgRecordEndRefused) + "\r\nNot taken from the database: ALIAS."});
  }

  // The list window in discrepancy mode with both records filled: the rows
  // marked "YES" reach the boxes through UpdateForm, the record is written.
  void discrepancyListFeedsUpdateForm() {
    OpenProject({ReportsMark("0001", "AB0001", "ONE")});
    frmDescription* f = OpenMark("1");
    // OpenMark has to come first, because it fills CurDesc. CompareRecord starts as a copy of it
    // and then differs in three fields, which accounts for the three rows expected below.
    CompareRecord = CurDesc;
    CompareRecord.Alias = "DB ALIAS";
    CompareRecord.RecAgency = "QZV";
    CompareRecord.RodDepth = "2.5";
    frmListView* lv = ListViewWindow();
    lv->strFunction = "Discrepancy";
    lv->SetUpForm();
    QCOMPARE(lv->NumRows, 3);
    lv->ListView1_ColumnClick(0);  // every row "YES"
    // A click on the heading sets every row to "YES", and a click on a single row turns that row
    // back. ALIAS is then the one row left out, so txtAlias must stay empty.
    lv->ListView1_ItemClick(lv->ListView1->topLevelItem(0));  // ALIAS back to "NO"
    lv->cmdOkay_Click();
    QCOMPARE(lv->Tag, std::string("Okay"));
    std::vector<DiscrepPick> picks;
    for (int r = 0; r < lv->NumRows; ++r) {
      const std::vector<std::string> cells = lv->RowCells(r);
      // Cells 0, 2 and 3 are the label, the database value and the choice, the three parts of a
      // pick. Cell 1 is not needed.
      picks.push_back({cells[0], cells[2], cells[3]});
    }
    QCOMPARE(picks[1].label, std::string("RECOVERY AGENCY"));
    UpdateForm(f, picks);
    QCOMPARE(f->txtAlias->text(), QString());
    QCOMPARE(f->Model().Text("cboRecAgcy"), std::string("QZV"));
    QCOMPARE(f->txtDepth->text(), QString("2.5"));
    QCOMPARE(f->Model().Text("cboDepthUnits"), std::string("M"));
    QCOMPARE(Stored(1).SSN.str(), std::string("0001"));
    // The window goes last, since its Tag and rows are still read after cmdOkay_Click.
    delete lv;
  }

  // The "web" button: the open mark's photos listed, the one picked
  // downloaded to Temp.jpg and shown in the picture viewer.
  void photoListOfTheOpenMark() {
    OpenProject({ReportsMark("0001", "AB0001", "ONE")});
    // The picture is encoded in memory so that the stub can send a real JPEG that the viewer is
    // able to load. The buffer must be open for writing before the save.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(qRgb(200, 10, 10));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    // The first reply is the list and the second the picture. The second photo in the list has a
    // blank caption and must not be offered.
    StartStub("/cgi-bin/get_image.prl",
              {{.body = "<TABLE>\n<td><a href=\"x?IID=501\">\n<img>\nDisk close-up</td>\n"
                        "<td><a href=\"x?IID=502\">\n<img>\n  </td>\n</TABLE>"},
               {.body = jpeg.toStdString()}});
    frmDescription* f = OpenMark("1");
    QStringList offered;
    bool viewerShown = false;
    pvtest::WhenModal([&](QWidget* modal) {
      auto* list = qobject_cast<frmListings*>(modal);
      QVERIFY(list);
      QCOMPARE(list->windowTitle(), QString("Select photo to view:"));
      for (int i = 0; i < list->lstChoices->count(); ++i) offered << list->lstChoices->item(i)->text();
      list->lstChoices->item(0)->setSelected(true);
      // Okay starts the download and opens the picture viewer, itself modal, before click()
      // returns. The viewer's handler is therefore set up inside the list's handler and ahead of
      // the click; otherwise nothing would close the viewer.
      pvtest::WhenModal([&](QWidget* viewer) {
        viewerShown = qobject_cast<frmImage*>(viewer) != nullptr;
        if (auto* v = qobject_cast<frmImage*>(viewer)) v->action("mnuExit")->trigger();
      });
      list->cmdOkay->click();
    });
    f->findChild<QPushButton*>("cmdPhotoList")->click();
    // "Disk close-up" has 13 characters, so 37 blanks fill it to 50 before the identifier.
    QCOMPARE(offered, QStringList{QString("Disk close-up").leftJustified(50) + "501"});
    QVERIFY(viewerShown);
    QCOMPARE(ImageWindow()->PicFName, (ScratchFolder() / "Temp.jpg").string());
    QCOMPARE(pvtest::ReadBytes(ScratchFolder() / "Temp.jpg"), jpeg.toStdString());
    QCOMPARE(Msgs(), QStringList{});
    const auto requests = stub->requests();
    QCOMPARE(requests.size(), std::size_t(2));
    // The first request fetched the list. The second must carry the identifier taken from the end
    // of the chosen entry.
    QCOMPARE(requests[1].query, std::string("PROCESSING=get_image&IID=501"));
    // aFailedDownloadShowsItsErrorAndNoViewer checks that no Temp.jpg exists, so this one must not
    // stay behind.
    std::filesystem::remove(ScratchFolder() / "Temp.jpg");
  }

  void aFailedDownloadShowsItsErrorAndNoViewer() {
    OpenProject({ReportsMark("0001", "AB0001", "ONE")});
    StartStub("/cgi-bin/get_image.prl",
              {{.body = "<td><a href=\"x?IID=501\">\n<img>\nDisk</td>\n"},
               {.status = 500, .body = "Internal error"}});
    frmDescription* f = OpenMark("1");
    bool viewerShown = false;
    pvtest::WhenModal([&](QWidget* modal) {
      auto* list = qobject_cast<frmListings*>(modal);
      QVERIFY(list);
      // The list itself loads, so the pick works as usual and only the download fails.
      list->lstChoices->item(0)->setSelected(true);
      list->cmdOkay->click();
    });
    f->findChild<QPushButton*>("cmdPhotoList")->click();
    // A viewer may be loaded but hidden, so both conditions are checked. The first also keeps
    // ImageWindow() from being called when none is loaded.
    viewerShown = IsImageWindowLoaded() && ImageWindow()->isVisible();
    QVERIFY(!viewerShown);
    QCOMPARE(Msgs(), QStringList{"\r\nHTTP error 500"});
    QVERIFY(!std::filesystem::exists(ScratchFolder() / "Temp.jpg"));
  }

  // The PID is checked before the service is asked, so no stub is started here.
  void aMarkWithoutPidAsksForOne() {
    OpenProject({ReportsMark("0001", "", "ONE")});
    frmDescription* f = OpenMark("1");
    f->findChild<QPushButton*>("cmdPhotoList")->click();
    QCOMPARE(Msgs(), QStringList{"PID Required!"});
    QCOMPARE(prompts->asked.back().title, std::string("Get Photos"));
  }

  // WebTools > List Photos in IDB: Temp.txt in the viewer.
  void listPhotosInIdbShowsTheReport() {
    OpenProject({ReportsMark("0001", "AB0001", "ONE"), ReportsMark("0002", "AB0002", "TWO")});
    // The second mark has no photos and gets no heading, so the report must end with the first
    // mark's caption.
    StartStub("/cgi-bin/get_image.prl",
              {{.body = "<td><a href=\"x?IID=501\">\n<img>\nDisk</td>\n"}, {.body = "No images"}});
    QString shown;
    pvtest::WhenModal([&](QWidget* modal) {
      auto* v = qobject_cast<frmEdit*>(modal);
      QVERIFY(v);
      // The text is copied while the viewer is open, because trigger() returns only after it has
      // been hidden.
      shown = QString::fromStdString(v->Text());
      v->hide();
    });
    w->action("mnuListPhotoIDB")->trigger();
    QVERIFY(shown.endsWith("\r\n\r\nAB0001\r\n   Disk\r\n"));
    QCOMPARE(pvtest::ReadBytes(ScratchFolder() / "Temp.txt"), shown.toStdString());
    std::filesystem::remove(ScratchFolder() / "Temp.txt");
  }

  // Every command of the main window that fills the shared viewer, each run
  // after View > Index File filled it (the index listing under "Index File
  // - " and its path, a caption that stays while that file shows): each
  // shows its text under its own caption, with the file behind it, and
  // File > Save of a text of no file asks for a new name. (The photo report
  // showed under the index file's caption.)
  void viewerCaptionNamesWhatItShows() {
    DescRecord mark = ReportsMark("0001", "AB0001", "ONE");
    // This gives the search for ROCK, the last command in the table, something to find.
    mark.NewText.assign("A DISK SET IN ROCK");
    OpenProject({mark});
    // Three commands ask the service, each at its own address. The project has one mark, so one
    // reply for each is enough.
    StartStub({{"/cgi-bin/get_image.prl", {{.body = "<td><a href=\"x?IID=501\">\n<img>\nDisk</td>\n"}}},
               {"/CORS-Proxy/neighbors41/discrep_for_one", {{.body = ReportsRow("DESIGNATION", "ONE")}}},
               {"/CORS-Proxy/neighbors41/get_neighbors41", {{.body = NeighborRow("AB0001", "ONE")}}}});
    const std::string inx = strInxFileName, dis = (dir / "job.dis").string();
    struct Seen {
      QString caption;
      std::string file;
      bool savingAsks = false;  // File > Save asked for a file name
    } seen;
    // Notes what the viewer shows, tries File > Save on a text of no file
    // (the name dialog cancelled), and leaves the viewer.
    const auto look = [&](frmEdit* v) {
      // Caption and file name are noted before the save is tried, so the attempt cannot affect
      // them.
      seen = {v->windowTitle(), v->EditFileName, false};
      if (v->EditFileName.empty()) {
        const std::size_t asked = prompts->fileRequests.size();
        prompts->textAnswers.push_back("\x18");
        v->mnuSaveFile_Click();
        seen.savingAsks = prompts->fileRequests.size() == asked + 1 &&
                          prompts->fileRequests.back().title == "Save File As...";
      }
      v->hide();
    };
    // Set up once for the whole loop, so a command that shows the viewer as a modal window is
    // answered while trigger() is still running.
    pvtest::ModalAnswerer answer([&](QWidget* modal) {
      if (auto* v = qobject_cast<frmEdit*>(modal)) look(v);
    });
    // Runs one command and notes what the viewer shows, whichever way it opens. A modal viewer has
    // been handled by the answerer when trigger() returns, and one shown without waiting is looked
    // at afterwards. Clearing seen first keeps the previous command's caption from passing for
    // this one's.
    const auto run = [&](const char* command, const std::string& input = {}) {
      seen = {};
      if (!input.empty()) prompts->textAnswers.push_back(input);
      w->action(command)->trigger();
      if (IsEditWindowLoaded() && EditWindow()->isVisible()) look(EditWindow());  // shown without waiting
      QTRY_VERIFY(!EditWindow()->isVisible());
    };
    // The order matters: mnuViewDisFile opens the job.dis that mnuDiscrepForAll has written just
    // before it. It is also the only row with a file behind its text.
    const struct {
      const char* command;
      std::string input;  // the answer to the command's input box
      QString caption;
      std::string file;   // "" for a text of no file
    } rows[] = {
        {"mnuListPhotoIDB", "", "Parvane", ""},
        {"mnuDiscrepForAll", "", "Discrep", ""},
        {"mnuViewDisFile", "", QString::fromStdString("Discrepancy File - " + dis), dis},
        {"mnuNeighborForAll", "", "Neighbor", ""},
        {"mnuViewRecIncx", "", QString::fromStdString("Record Index - " + Des()), ""},
        {"mnuSearchAllText", "ROCK", "Search All Text", ""},
    };
    for (const auto& row : rows) {
      // The index file is shown again before each command, so each starts from the same foreign
      // caption and file name and has to replace both.
      run("mnuViewInx");
      QCOMPARE(seen.caption, QString::fromStdString("Index File - " + inx));
      run(row.command, row.input);
      QCOMPARE(seen.caption, row.caption);
      QCOMPARE(seen.file, row.file);
      // The look tries a save only on a text without a file, so for the discrepancy file this
      // stays false.
      QCOMPARE(seen.savingAsks, row.file.empty());
    }
    QCOMPARE(Msgs(), QStringList{});
    std::filesystem::remove(ScratchFolder() / "Temp.txt");
  }
};

// The test class is declared in this source file, so the moc output must be included below for its
// slots and meta-object to be built.
PV_QTEST_MAIN(WebToolsReports)
#include "reports_qtest.moc"
