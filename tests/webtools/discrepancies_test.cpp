// Discrepancy reports: the all-marks report byte for byte, its flags and its
// stops, the one-mark list against window boxes, and UpdateForm's boxes.
#include <gtest/gtest.h>

#include <map>

#include "../support/unwritable.h"
#include "store/markposition.h"
#include "webtools/discrepancies.h"
#include "webtoolsfixture.h"

namespace fs = std::filesystem;

using webtoolstest::TableRow;

namespace discreptest {

const std::string kDiscrepPath = "/CORS-Proxy/neighbors41/discrep_for_one";
// The columns are 15, 32 and 32 wide with two blanks between, 83 characters in all, so the line of
// 80 equals signs below is three shorter than the header.
const std::string kHeader = "Data Item      " "  " "File" + std::string(28, ' ') + "  " +
                            "Database" + std::string(24, ' ') + "\r\n";
const std::string kEquals = std::string(80, '=') + "\r\n";

// Builds one expected row. The item may have at most 15 characters and each value at most 32: a
// longer one would make the unsigned subtraction wrap and the string constructor throw.
std::string Line(const std::string& item, const std::string& file, const std::string& db) {
  return item + std::string(15 - item.size(), ' ') + "  " + file +
         std::string(32 - file.size(), ' ') + "  " + db + std::string(32 - db.size(), ' ') + "\r\n";
}

std::string Heading(const std::string& ssn, const std::string& pid, const std::string& desig) {
  return std::string(25, ' ') + "Discrepancies for " + ssn + "  " + pid + " " + desig + "\r\n";
}

// Stands in for the window: the returned function holds its own copy of the map, so it outlives
// the argument. A box not named in the map reads as empty text, so a test lists only the boxes it
// needs.
BoxTextFn Boxes(std::map<std::string, std::string> texts) {
  return [texts](std::string_view box) {
    const auto it = texts.find(std::string(box));
    return it == texts.end() ? std::string() : it->second;
  };
}

}  // namespace discreptest

using namespace discreptest;

// Runs each comparison rule on a record holding just the fields that the case sets, against a
// reply of one row.
TEST(DiscrepValues, AllMarksRulesOfOneRow) {
  struct Case {
    const char* what;
    std::function<void(DescRecord&)> set;
    std::string item, db;
    bool listed;
  };
  // Depths are compared in metres: 10 FT is 3.048 m and agrees with 3.0, while 10 M does not.
  // Recovery dates are judged by order, so 20050101 against 20010101 is not listed but 19990101
  // is. A bare 2001 is listed against 20010101, and a blank project value is not listed.
  const Case cases[] = {
      {"10 ft is 3.0 m", [](DescRecord& r) { r.RodDepth = "10"; r.RodDepthUnits = "FT"; },
       "ROD/PIPE DEPTH", "3.0", false},
      {"10 m is not 3.0", [](DescRecord& r) { r.RodDepth = "10"; r.RodDepthUnits = "M"; },
       "ROD/PIPE DEPTH", "3.0", true},
      {"05 against 5", [](DescRecord& r) { r.SurfSetCode = "05"; }, "SETTING CODE", "5", false},
      {"a bare year against its 1 January", [](DescRecord& r) { r.DateRecovered = "2001"; },
       "RECOVERY DATE", "20010101", true},
      {"a later record date", [](DescRecord& r) { r.DateRecovered = "20050101"; },
       "RECOVERY DATE", "20010101", false},
      {"an earlier record date", [](DescRecord& r) { r.DateRecovered = "19990101"; },
       "RECOVERY DATE", "20010101", true},
      {"blank project value", [](DescRecord&) {}, "ALIAS", "X", false},
      {"UID never", [](DescRecord&) {}, "UID", "12345", false},
      {"whole-second latitude without its point",
       [](DescRecord& r) { r.HDatum = "83"; r.LatHemi = "N"; r.Latitude = "385843."; },
       "NAD 83 LAT", "N385843", false},
      {"NAD 27 of an 83 position",
       [](DescRecord& r) { r.HDatum = "83"; r.LatHemi = "N"; r.Latitude = "385843."; },
       "NAD 27 LAT", "N385800", false},
      {"case matters", [](DescRecord& r) { r.Designation = "Abc"; }, "DESIGNATION", "ABC", true},
      // A position is compared as a position: a blank letter is N (W), a
      // lower-case one its side, fewer trailing zeros the same number.
      // Listed as differing before.
      {"blank latitude letter",
       [](DescRecord& r) { r.HDatum = "83"; r.LatHemi = " "; r.Latitude = "391234.56789"; },
       "NAD 83 LAT", "N391234.56789", false},
      {"lower-case longitude letter",
       [](DescRecord& r) { r.HDatum = "83"; r.LonHemi = "e"; r.Longitude = "1511200.12345"; },
       "NAD 83 LON", "E1511200.12345", false},
      {"unpadded longitude", [](DescRecord& r) { r.HDatum = "83"; r.LonHemi = "W"; r.Longitude = "771500.5"; },
       "NAD 83 LON", "W0771500.50000", false},
      {"same number, other side",
       [](DescRecord& r) { r.HDatum = "83"; r.LatHemi = " "; r.Latitude = "391234.56789"; },
       "NAD 83 LAT", "S391234.56789", true},
      {"another number", [](DescRecord& r) { r.HDatum = "83"; r.LatHemi = "N"; r.Latitude = "391234.56788"; },
       "NAD 83 LAT", "N391234.56789", true},
  };
  for (const Case& c : cases) {
    DescRecord r;
    // Clearing first keeps the cases apart: only what `set` writes can differ from the database
    // value.
    ClearRecord(r);
    c.set(r);
    const std::string block = RecordDiscrepBlock(r, {{{c.item, c.db}}, ""});
    // In the all-marks report a mark without differences still gets its heading and column header,
    // so the check looks for the item's name and not for an empty block.
    EXPECT_EQ(block.find(c.item) != std::string::npos, c.listed) << c.what << "\n" << block;
  }
}

// The one-mark list compares the window's position boxes as values, by the
// rule of the list of every mark: it listed "n391234.5 / N391234.50000" and
// "W771500.12345 / W0771500.12345", which the list of every mark did not.
TEST(DiscrepValues, TheBoxesAreComparedAsTheRecordIs) {
  struct Case {
    const char *item, *letter, *text, *db;
    bool listed;
  } cases[] = {
      {"NAD 83 LAT", "N", "391234.50000", "N391234.50000", false},  // control
      {"NAD 83 LAT", "n", "391234.5", "N391234.50000", false},
      {"NAD 83 LAT", "", "391234.5", "N391234.50000", false},
      {"NAD 83 LON", "W", "771500.12345", "W0771500.12345", false},
      {"NAD 83 LON", "e", "0000010", "E0000010.00000", false},
      {"NAD 83 LAT", "S", "000000.0", "S000000.00000", false},
      {"NAD 83 LAT", "N", "391234.5", "S391234.50000", true},
      {"NAD 83 LON", "W", "771500.12344", "W0771500.12345", true},
  };
  for (const Case& c : cases) {
    const bool lat = std::string(c.item).find("LAT") != std::string::npos;
    // Latitude items read txtHemi1 and txtLatitude, longitude items txtHemi2 and txtLongitude. The
    // datum box must agree with the NAD 83 items, because a position counts only for the datum it
    // is on.
    const BoxTextFn boxes = Boxes({{"cboHDatum", "83"},
                                   {lat ? "txtHemi1" : "txtHemi2", c.letter},
                                   {lat ? "txtLatitude" : "txtLongitude", c.text}});
    const std::string lines = FormDiscrepLines(boxes, {{{c.item, c.db}}, ""});
    // Unlike the report block, this list has no heading of its own, so empty text means that
    // nothing differs.
    EXPECT_EQ(!lines.empty(), c.listed) << c.letter << c.text << "\n" << lines;
    // The record holding the same pair lists the same.
    DescRecord r;
    ClearRecord(r);
    r.HDatum = "83";
    // The pair is the number first and then the letter, the reverse of the order in the case table
    // and in the database value.
    SetPositionField(r, lat ? AngleAxis::Latitude : AngleAxis::Longitude, {c.text, c.letter});
    EXPECT_EQ(RecordDiscrepBlock(r, {{{c.item, c.db}}, ""}).find(c.item) != std::string::npos, c.listed)
        << c.letter << c.text;
  }
}

class DiscrepReport : public WebToolsTest {};

// Follows three marks through one run and checks the report, the flags on disk, the progress
// values and the requests sent. Of the first mark's items only the sleeve depth (10 M against 3.0)
// and the bare year are listed; 10 FT and setting code 05 agree with the database.
TEST_F(DiscrepReport, ReportByteForByteWithFlags) {
  DescRecord a = Mark("0007", "AB1234", "FIRST MARK");
  a.RodDepth = "10";
  a.RodDepthUnits = "FT";
  a.SleeveDepth = "10";
  a.SleeveUnits = "M";
  a.SurfSetCode = "05";
  a.DateRecovered = "2001";
  DescRecord blank = Mark("0008", "", "NO PID");
  DescRecord c = Mark("0009", "AB1235", "THIRD");
  WriteProject({a, blank, c});
  // The UID row differs from the mark's blank UID, yet the expected report has no line for it: the
  // all-marks report leaves UID out.
  const std::string first =
      TableRow("UID", "12345") + TableRow("PID", "AB1234") + TableRow("DESIGNATION", "FIRST MARK") +
      TableRow("ROD/PIPE DEPTH", "3.0") + TableRow("SLEEVE DEPTH", "3.0") +
      TableRow("SETTING CODE", "5") + TableRow("RECOVERY DATE", "20010101");
  // Two replies serve three marks, because the mark with a blank PID sends no request. The second
  // reply therefore belongs to mark 0009.
  stub.route(kDiscrepPath, {{.body = first}, {.body = TableRow("DESIGNATION", "THIRD")}});
  Start();
  std::vector<int> values;
  const ReportRun run = RunDiscrepForAll(project, false, {{}, [&](int v) { values.push_back(v); }});
  ASSERT_TRUE(run.completed) << run.stop.message;
  // The third mark agrees with its reply and still gets a heading, a column header and a closing
  // line. The blank mark leaves no trace in the report.
  const std::string expected =
      Heading("0007", "AB1234", "FIRST MARK") + kHeader + Line("SLEEVE DEPTH", "10", "3.0") +
      Line("RECOVERY DATE", "2001", "20010101") + kEquals + Heading("0009", "AB1235", "THIRD") +
      kHeader + kEquals;
  EXPECT_EQ(Report(".dis"), expected);
  EXPECT_EQ(Stored(1).DiscrepRun.str(), "Y");
  EXPECT_EQ(Stored(2).DiscrepRun.str(), " ");  // blank PID: no block, no flag
  EXPECT_EQ(Stored(3).DiscrepRun.str(), "Y");
  // The blank mark is counted in the progress too: 2 is reported although no request goes out for
  // it.
  EXPECT_EQ(values, (std::vector<int>{1, 1, 2, 3}));
  ASSERT_EQ(stub.requests().size(), 2u);
  EXPECT_EQ(stub.requests()[0].query, "PID=AB1234");
}

// A stop midway keeps the work done so far: finished blocks are written, their marks flagged, and
// a last line names the mark where the run ended.
TEST_F(DiscrepReport, FailureAtTheThirdPidKeepsTwoFlagsAndAPartialReport) {
  WriteProject({Mark("0001", "AB0001", "ONE"), Mark("0002", "AB0002", "TWO"),
                Mark("0003", "AB0003", "THREE"), Mark("0004", "AB0004", "FOUR")});
  // Both good replies name the mark ONE, so mark 0001 agrees and mark 0002 gets one DESIGNATION
  // line, TWO against ONE.
  const std::string good = TableRow("DESIGNATION", "ONE");
  stub.route(kDiscrepPath, {{.body = good}, {.body = good}, {.status = 500, .body = "down"}});
  Start();
  // The bytes are copied into a string because Stored(3) is a temporary that ends with this
  // statement. Comparing the whole record later catches a change to any field, not just to the
  // flag.
  const std::string before3 = std::string(RecordBytes(Stored(3)));
  const ReportRun run = RunDiscrepForAll(project, false, {});
  EXPECT_FALSE(run.completed);
  // `completed` and `reportWritten` are separate answers: a run that stops early can still have
  // written its report.
  EXPECT_TRUE(run.reportWritten);
  EXPECT_EQ(run.stop.message, "HTTP error 500\r\n");
  EXPECT_EQ(Report(".dis"), Heading("0001", "AB0001", "ONE") + kHeader + kEquals +
                                Heading("0002", "AB0002", "TWO") + kHeader +
                                Line("DESIGNATION", "TWO", "ONE") + kEquals +
                                "Stopped at SSN 0003: PID AB0003: HTTP error 500\r\n");
  EXPECT_EQ(Stored(1).DiscrepRun.str(), "Y");
  EXPECT_EQ(Stored(2).DiscrepRun.str(), "Y");
  EXPECT_EQ(std::string(RecordBytes(Stored(3))), before3);
  EXPECT_EQ(Stored(4).DiscrepRun.str(), " ");
}

// The flags were set mark by mark before the report was written: a report
// that could not be replaced left every compared mark "Discrep Run: YES"
// beside the old report.
TEST_F(DiscrepReport, AReportThatCannotBeWrittenFlagsNoMark) {
  WriteProject({Mark("0001", "AB0001", "ONE"), Mark("0002", "AB0002", "TWO")});
  const std::string good = TableRow("DESIGNATION", "ONE");
  // Both replies are good, so the only thing that can stop this run is writing the report.
  stub.route(kDiscrepPath, {{.body = good}, {.body = good}});
  Start();
  const fs::path report = dir / "job.dis";
  pvtest::WriteBytes(report, "OLD REPORT\r\n");
  const std::string before = pvtest::ReadBytes(project);
  {
    // The old report stays readable but cannot be written while `locked` lives, which covers the
    // whole run.
    pvtest::Unwritable locked(report, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const ReportRun run = RunDiscrepForAll(project, false, {});
    EXPECT_FALSE(run.completed);
    EXPECT_FALSE(run.reportWritten);
    EXPECT_NE(run.stop.message.find("job.dis"), std::string::npos) << run.stop.message;
    EXPECT_EQ(run.stop.icon, MsgIcon::Critical);
  }
  EXPECT_EQ(pvtest::ReadBytes(report), "OLD REPORT\r\n");
  // The whole project file is compared, so a flag set on either mark would show. This holds the
  // order of steps: the report must be written before any flag is.
  EXPECT_EQ(pvtest::ReadBytes(project), before);
}

// A mark the other program changed while its request was out keeps the
// other program's record and is named; the marks around it are flagged.
TEST_F(DiscrepReport, AMarkChangedMeanwhileIsNamedNotOverwritten) {
  WriteProject({Mark("0001", "AB0001", "ONE"), Mark("0002", "AB0002", "TWO")});
  const std::string good = TableRow("DESIGNATION", "ONE");
  stub.route(kDiscrepPath, {{.body = good}, {.body = good}});
  Start();
  std::vector<int> values;
  // The progress callback is used as a hook to change the project file in the middle of the run,
  // at a known point between the two marks.
  const ReportRun run = RunDiscrepForAll(project, false, {{}, [&](int v) {
    if (v != 2) return;
    // The other program renames mark 0001 after its block was made.
    std::string bytes = pvtest::ReadBytes(project);
    DescRecord one;
    // Record 0 is the header, so mark 0001 starts one record length into the file.
    SetRecordBytes(one, std::string_view(bytes).substr(kDescRecordLength, kDescRecordLength));
    one.Designation = "RENAMED";
    // The new record has the same length as the old one, so the header and mark 0002 keep their
    // places.
    bytes.replace(kDescRecordLength, kDescRecordLength, std::string(RecordBytes(one)));
    pvtest::WriteBytes(project, bytes);
  }});
  // Both marks were compared and the report was written, but the run does not count as completed
  // because one flag could not be set.
  EXPECT_FALSE(run.completed);
  EXPECT_NE(run.stop.message.find("0001"), std::string::npos) << run.stop.message;
  EXPECT_EQ(Stored(1).Designation.trimmed(), "RENAMED");
  EXPECT_EQ(Stored(1).DiscrepRun.str(), " ");
  EXPECT_EQ(Stored(2).DiscrepRun.str(), "Y");
  EXPECT_TRUE(run.reportWritten);
}

TEST_F(DiscrepReport, BadRepliesStopWithANamedReason) {
  struct Case {
    const char* what;
    std::string body;
    std::string reason;
  };
  // The first row is whole and the second is cut off after one cell. The bad row spoils the whole
  // reply: the expected report is the stop line alone, with no block for the mark.
  const Case cases[] = {
      {"a row of one cell", TableRow("PID", "AB0001") + "<TR><TD>DESIG",
       "Stopped at SSN 0001: PID AB0001: Row 2 of the data table has fewer than two cells.\r\n"},
  };
  for (const Case& c : cases) {
    WriteProject({Mark("0001", "AB0001", "ONE")});
    const std::string before = pvtest::ReadBytes(project);
    // Each case gets its own stub and points the agency host at it, so this test does not call
    // Start() and a reply cannot be left over for the next case.
    pvtest::HttpStub local;
    local.route(kDiscrepPath, {{.body = c.body}});
    ASSERT_TRUE(local.start(60)) << local.error();
    SaveSetting("Parvane", "Settings", "AgencyHost", local.base() + "/");
    const ReportRun run = RunDiscrepForAll(project, false, {});
    EXPECT_FALSE(run.completed) << c.what;
    EXPECT_EQ(Report(".dis"), c.reason) << c.what;
    EXPECT_EQ(pvtest::ReadBytes(project), before) << c.what;
  }
}

TEST_F(DiscrepReport, ProjectWithoutMarksGivesAnEmptyReport) {
  // The old text shows that an empty report really replaces the file and is not merely skipped.
  // Start() is not called, since a project without marks has nothing to ask for.
  pvtest::WriteBytes(dir / "job.dis", "old");
  WriteProject({});
  const ReportRun run = RunDiscrepForAll(project, false, {});
  EXPECT_TRUE(run.completed);
  EXPECT_EQ(Report(".dis"), "");
}

TEST_F(DiscrepReport, OneMarkListAgainstTheBoxes) {
  // The replies are used in order: the first has two differing items, the second only the matching
  // PID, so the same boxes give a list and then a message.
  stub.route(kDiscrepPath, {{.body = TableRow("UID", "DA1234") + TableRow("PID", "AB1234") +
                              TableRow("ROD/PIPE DEPTH", "0.3")},
                     {.body = TableRow("PID", "AB1234")}});
  Start();
  const BoxTextFn boxes = Boxes({{"txtPid", "AB1234"},
                                 {"txtDesignation", "MARK"},
                                 {"txtDepth", "0"},
                                 {"cboDepthUnits", "FT"}});
  const OneMarkDiscrep r = LookUpDiscrepancies("AB1234", boxes);
  EXPECT_EQ(r.message, "");
  // This list differs from the all-marks report: its heading has no SSN, UID is compared, and a
  // blank window value is listed against a database value. The depth box holds 0, which is shown
  // as blank beside 0.3.
  EXPECT_EQ(r.text, std::string(30, ' ') + "Discrepancies for AB1234  MARK\r\n\r\n" + kHeader +
                        "\r\n" + Line("UID", "", "DA1234") + Line("ROD/PIPE DEPTH", "", "0.3"));
  // Nothing differs: the message, no list.
  const OneMarkDiscrep same = LookUpDiscrepancies("AB1234", boxes);
  EXPECT_EQ(same.message, "No responce from ROVOZI!");
  EXPECT_EQ(same.text, "");
}

// A position was taken as its number alone ("S335143.00000" into the
// latitude box), the letter left as the mark had it: it is taken with its
// letter. A value without a letter sets the number alone, as before.
TEST(DiscrepUpdateForm, APositionIsTakenWithItsLetter) {
  // Each row is an item, its database value and the user's choice. A leading letter is split off
  // into the hemisphere box, so S335143.00000 gives S and 335143.00000.
  const auto texts = UpdateFormTexts({{"NAD 83 LAT", "S335143.00000", "YES"},
                                      {"NAD 83 LON", "E1511230.12345", "YES"},
                                      {"NAD 83 LAT", "385844.00000", "YES"},
                                      {"NAD 83 LON", "W0770530.00000", "NO"}});
  // Pairs come in row order with the letter before its number, and repeated boxes are not merged:
  // txtLatitude appears twice. The third row has no letter and so yields no txtHemi1, and the NO
  // row yields nothing.
  EXPECT_EQ(texts, (std::vector<std::pair<std::string, std::string>>{{"txtHemi1", "S"},
                                                                     {"txtLatitude", "335143.00000"},
                                                                     {"txtHemi2", "E"},
                                                                     {"txtLongitude", "1511230.12345"},
                                                                     {"txtLatitude", "385844.00000"}}));
}

TEST(DiscrepUpdateForm, OnlyRowsMarkedYesSetTheirBoxes) {
  const auto texts = UpdateFormTexts({{"DESIGNATION", "DB NAME", "NO"},
                                      {"ROD/PIPE DEPTH", " 3.0 ", "YES"},
                                      {"UID", "DA1234", "YES"},
                                      {"PID", "AB1234", "YES"}});
  // The depth is trimmed and brings its unit along, because database depths are in metres and a
  // box left at FT would change the meaning of 3.0. UID and PID set no box even when marked YES.
  EXPECT_EQ(texts, (std::vector<std::pair<std::string, std::string>>{{"txtDepth", "3.0"},
                                                                     {"cboDepthUnits", "M"}}));
}
