// WebTools > Get and Update against the local HTTP service: the records and
// support tables on disk after each command, its closing message, and what
// a failed, empty or garbled reply leaves (nothing changed).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "desctext/townsfile.h"
#include "store/descrecord.h"
#include "store/texthelpers.h"
#include "updatesmark.h"
#include "webtools/projectupdates.h"
#include "webtools/supportupdates.h"
#include "webtoolsfixture.h"

namespace fs = std::filesystem;

namespace {

// An elevation reply row: 13 cells, UID, height, cell 3, cell 5, orders.
std::string ElevRow(const std::string& uid, const std::string& height, const std::string& c3,
                    const std::string& c5, const std::string& order, const std::string& cls) {
  const std::string cells[13] = {uid, height, c3, "NAVD", c5, "", "", "", "", "", "", order, cls};
  std::string r = "<tr><td>";
  for (int i = 0; i < 13; ++i) r += (i ? "</td><td>" : "") + cells[i];
  return r + "</td></tr>\r\n";
}

std::string UpdatesText(const FixedText<1>& t) { return std::string(t.view()); }

using pvtest::CountyLine;
using pvtest::PositionSheet;

class WebUpdatesTest : public WebToolsTest {
 protected:
  std::string OnDisk() const { return pvtest::ReadBytes(project); }
  std::vector<pvtest::StubRequest> Requests() const { return stub.requests(); }
};

TEST_F(WebUpdatesTest, ElevationsTakeOnlyAdjustedNavd88RowsAndLeaveOthersAlone) {
  stub.route("/CORS-Proxy/get_cities/elev",
             {{.body = "<TABLE>\r\n" + ElevRow("UID0000001", "12.345", "A", "88", "1", "2") +
                       ElevRow("UID0000009", "99.999", "A", "29", "3", "3") + "</TABLE>\r\n"},
              {.body = ElevRow("UID0000002", "5.000", "A", "29", "1", "1") +
                       ElevRow("UID0000003", "6.000", "B", "88", "1", "1")}});
  Start();
  WriteProject({Mark("0001", "AB1001", "ONE"), Mark("0002", "", "NO PID"), Mark("0003", "AB1003", "THREE")});
  const std::string before = OnDisk();

  const UpdateOutcome o = GetElevationsForAll(project, {});
  EXPECT_EQ(o.message, "1 Marks updated!");
  const DescRecord one = Stored(1);
  EXPECT_EQ(one.UID.trimmed(), "UID0000001");
  EXPECT_EQ(one.OrthoHeight.trimmed(), "12.345");
  EXPECT_EQ(UpdatesText(one.VOrder) + UpdatesText(one.VClass), "12");
  // Nothing else of the record changes; the other marks are byte for byte.
  DescRecord expected = Mark("0001", "AB1001", "ONE");
  SetRecordBytes(expected, std::string_view(before).substr(kDescRecordLength, kDescRecordLength));
  expected.UID = "UID0000001";
  expected.OrthoHeight = "12.345";
  // The height comes with its units, datum and source.
  expected.OrthoHeightUnits = "M ";
  expected.VDatum = "88";
  expected.VSource = "A";
  expected.VOrder = "1";
  expected.VClass = "2";
  // Written as the store's mark writer writes every mark: stamped.
  expected.ProgVersion = RecordVersionText();
  expected.EndMark = "@";
  EXPECT_EQ(RecordBytes(one), RecordBytes(expected));
  EXPECT_EQ(OnDisk().substr(2 * kDescRecordLength), before.substr(2 * kDescRecordLength));

  const auto r = Requests();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].query, "pid=AB1001");
  EXPECT_EQ(r[1].query, "pid=AB1003");
}

// A blank cell served as "&nbsp;" was stored: OrthoHeight "&NBSP;" over a
// stored 55.555, UID "&NBSP;", VOrder and VClass "&". A row without a
// height changes nothing of the mark (and is not counted); a cell with a
// value is read with its entities.
TEST_F(WebUpdatesTest, ElevationCellsAreReadWithTheirEntities) {
  stub.route("/CORS-Proxy/get_cities/elev",
             {{.body = ElevRow("&nbsp;", "&nbsp;", "A", "88", "&nbsp;", " ")},
              {.body = ElevRow("UID0000002", "&#49;2.5&#x30;0", "A", "88", "&#50;", "&nbsp;")}});
  Start();
  DescRecord one = Mark("0001", "AB1001", "ONE"), two = Mark("0002", "AB1002", "TWO");
  for (DescRecord* m : {&one, &two}) {
    m->UID = "UID0000009";
    m->OrthoHeight = "55.555";
    m->VOrder = "1";
    m->VClass = "2";
  }
  WriteProject({one, two});
  EXPECT_EQ(GetElevationsForAll(project, {}).message, "1 Marks updated!");
  EXPECT_EQ(Stored(1).UID.trimmed(), "UID0000009");
  EXPECT_EQ(Stored(1).OrthoHeight.trimmed(), "55.555");
  EXPECT_EQ(UpdatesText(Stored(1).VOrder), "1");
  EXPECT_EQ(UpdatesText(Stored(1).VClass), "2");
  EXPECT_EQ(Stored(2).UID.trimmed(), "UID0000002");
  EXPECT_EQ(Stored(2).OrthoHeight.trimmed(), "12.500");
  EXPECT_EQ(UpdatesText(Stored(2).VOrder), "2");
  EXPECT_EQ(UpdatesText(Stored(2).VClass), "2");
}

// A NAVD 88 height in metres was written into a mark held as 328.100 feet
// NGVD 29, which kept its units F and datum 29 (a metres number read as
// feet on the old datum). The height and its units, datum and source are
// written together; a row without a height leaves all four, and the mark's
// order and class with them (it gave the datum-29 height the 88 row's).
TEST_F(WebUpdatesTest, AnElevationIsWrittenWithItsUnitsDatumAndSource) {
  stub.route("/CORS-Proxy/get_cities/elev",
             {{.body = ElevRow("UID0000001", "12.345", "A", "88", "1", "2")},
              {.body = ElevRow("UID0000002", "&nbsp;", "A", "88", "1", "2")}});
  Start();
  std::vector<DescRecord> marks;
  for (const char* pid : {"AB1001", "AB1002"}) {
    DescRecord m = Mark(std::string("000") + pid[5], pid, std::string("MARK ") + pid);
    m.OrthoHeight = "328.100";
    m.OrthoHeightUnits = "F ";
    m.VDatum = "29";
    m.VSource = "S";
    marks.push_back(m);
  }
  marks[1].VOrder = "2";
  marks[1].VClass = "1";
  WriteProject(marks);
  const std::string secondBefore = OnDisk().substr(2 * kDescRecordLength, kDescRecordLength);
  EXPECT_EQ(GetElevationsForAll(project, {}).message, "1 Marks updated!");
  EXPECT_EQ(OnDisk().substr(2 * kDescRecordLength, kDescRecordLength), secondBefore);
  const DescRecord one = Stored(1), two = Stored(2);
  EXPECT_EQ(one.OrthoHeight.trimmed() + "|" + std::string(one.OrthoHeightUnits.view()) + "|" +
                std::string(one.VDatum.view()) + "|" + UpdatesText(one.VSource),
            "12.345|M |88|A");
  EXPECT_EQ(two.OrthoHeight.trimmed() + "|" + std::string(two.OrthoHeightUnits.view()) + "|" +
                std::string(two.VDatum.view()) + "|" + UpdatesText(two.VSource),
            "328.100|F |29|S");
}

// A height cell that is no number in metres was stored as a height
// labelled M, 88, A: "N/A" and "40.50 (FT)" ("1 Marks updated!" for each).
// Such a row changes nothing of the mark; beside them a plain number, with
// a sign and blanks, is taken.
TEST_F(WebUpdatesTest, AHeightCellThatIsNoNumberInMetresChangesNothing) {
  stub.route("/CORS-Proxy/get_cities/elev",
             {{.body = ElevRow("UID0000001", "N/A", "A", "88", "1", "1")},
              {.body = ElevRow("UID0000002", "40.50 (FT)", "A", "88", "1", "1")},
              {.body = ElevRow("UID0000003", "12.5.0", "A", "88", "1", "1")},
              {.body = ElevRow("UID0000004", " -1.250 ", "A", "88", "1", "1")}});
  Start();
  std::vector<DescRecord> marks;
  for (const char* pid : {"AB1001", "AB1002", "AB1003", "AB1004"}) {
    DescRecord m = Mark(std::string("000") + pid[5], pid, std::string("MARK ") + pid);
    m.OrthoHeight = "328.100";
    m.OrthoHeightUnits = "F ";
    m.VDatum = "29";
    m.VSource = "S";
    marks.push_back(m);
  }
  WriteProject(marks);
  const std::string before = OnDisk();
  EXPECT_EQ(GetElevationsForAll(project, {}).message, "1 Marks updated!");
  EXPECT_EQ(OnDisk().substr(0, 4 * kDescRecordLength), before.substr(0, 4 * kDescRecordLength));
  const DescRecord four = Stored(4);
  EXPECT_EQ(four.OrthoHeight.trimmed() + "|" + std::string(four.OrthoHeightUnits.view()) + "|" +
                std::string(four.VDatum.view()) + "|" + UpdatesText(four.VSource),
            "-1.250|M |88|A");
}

TEST_F(WebUpdatesTest, ElevationsOfAHeaderOnlyProjectSendNothing) {
  stub.route("*", {{.body = "x"}});
  Start();
  WriteProject({});
  EXPECT_EQ(GetElevationsForAll(project, {}).message, "0 Marks updated!");
  EXPECT_TRUE(Requests().empty());
}

TEST_F(WebUpdatesTest, ElevationFailuresKeepTheMarksDoneAndChangeNoOther) {
  struct Case {
    const char* what;
    pvtest::StubReply second;
    const char* says;
  } cases[] = {{"server error", {.status = 500, .body = "oops"}, "HTTP error 500"},
               {"empty reply", {.body = ""}, "No response received."},
               {"NUL in reply", {.body = std::string("<TR><TD>UID\0", 12)}, "Invalid data returned!"},
               {"row cut short", {.body = "<TR><TD>UID</TD><TD>1.0</TD><TD>A</TD><TD>X</TD><TD>88</TD></TR>"},
                "Invalid data returned!"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pvtest::HttpStub own;
    own.route("/CORS-Proxy/get_cities/elev", {{.body = ElevRow("UID0000001", "1.000", "A", "88", "1", "1")},
                                              c.second});
    ASSERT_TRUE(own.start(120)) << own.error();
    SaveSetting("Parvane", "Settings", "AgencyHost", own.base() + "/");
    WriteProject({Mark("0001", "AB1001", "ONE"), Mark("0002", "AB1002", "TWO")});
    const std::string before = OnDisk();
    const UpdateOutcome o = GetElevationsForAll(project, {});
    EXPECT_NE(o.message.find(c.says), std::string::npos) << o.message;
    EXPECT_NE(o.message.find("SSN 0002"), std::string::npos) << o.message;
    EXPECT_EQ(o.icon, MsgIcon::Critical);
    EXPECT_EQ(Stored(1).UID.trimmed(), "UID0000001");
    EXPECT_EQ(OnDisk().substr(2 * kDescRecordLength), before.substr(2 * kDescRecordLength));
  }
}

TEST_F(WebUpdatesTest, PositionsComeFromEachMarksOwnDatasheetAndAMissingOneIsNamed) {
  stub.route("/cgi-bin/ds_pids.prl",
             {{.body = PositionSheet("AB1003", "39 01 02.12345", "076 05 06.54321") +
                       PositionSheet("AB1001", "38 45 12.34567", "077 05 30.12345")}});
  Start();
  WriteProject({Mark("0001", "AB1001", "ONE"), Mark("0002", "AB1002", "TWO"), Mark("0003", "AB1003", "THREE")});
  const std::string before = OnDisk();

  const UpdateOutcome o = GetPositionsForAll(project, {});
  EXPECT_EQ(o.message.substr(0, 5), "Done!");
  EXPECT_NE(o.message.find("AB1002"), std::string::npos) << o.message;
  EXPECT_EQ(Stored(1).Latitude.trimmed(), "384512.34567");
  EXPECT_EQ(Stored(1).Longitude.trimmed(), "0770530.12345");
  EXPECT_EQ(Stored(3).Latitude.trimmed(), "390102.12345");
  // The mark without a datasheet keeps every byte (no "R", no codes erased).
  EXPECT_EQ(OnDisk().substr(2 * kDescRecordLength, kDescRecordLength),
            before.substr(2 * kDescRecordLength, kDescRecordLength));
  ASSERT_EQ(Requests().size(), 1u);
  EXPECT_EQ(Requests()[0].query, "1=AB1001&2=AB1002&3=AB1003");
}

// The datasheet reader makes every mark a recovery and takes the
// datasheet's designation; a new mark asked only for its position kept
// neither its "D" nor its own name.
TEST_F(WebUpdatesTest, PositionsLeaveAMarksCodeAndDesignationAsTheyWere) {
  stub.route("/cgi-bin/ds_pids.prl", {{.body = PositionSheet("AB1001", "39 01 02.12345", "076 05 06.54321")}});
  Start();
  DescRecord fresh = Mark("0001", "AB1001", "ONE MARK 2024");
  fresh.DRCode = "D";
  WriteProject({fresh});
  EXPECT_EQ(GetPositionsForAll(project, {}).message, "Done!");
  const DescRecord stored = Stored(1);
  EXPECT_EQ(stored.Latitude.trimmed(), "390102.12345");
  EXPECT_EQ(stored.DRCode.trimmed(), "D");
  EXPECT_EQ(stored.Designation.trimmed(), "ONE MARK 2024");
}

// A datasheet of `pid` holding the designation and PID lines and `more`
// (each placed from its column).
std::string SheetWith(const std::string& pid, const std::vector<std::pair<int, std::string>>& more) {
  const auto line = [&](int col, const std::string& text) {
    std::string s = " " + pid;
    s.resize(static_cast<std::size_t>(col - 1), ' ');
    return s + text + "\n";
  };
  std::string sheet = "1\n" + line(9, std::string(70, '*')) + line(10, "DESIGNATION -  MARK") +
                      line(10, "PID         -  " + pid);
  for (const auto& [col, text] : more) sheet += line(col, text);
  return sheet;
}

// A datasheet's NAVD 88 adjusted line relabelled a mark's old 100.000 m
// NGVD 29 height (which the reader keeps) as datum 88, source A, technique
// N. A kept height keeps its labels; a mark without one takes the line's
// height with them.
TEST_F(WebUpdatesTest, PositionsLeaveAKeptHeightWithItsOwnDatumAndSource) {
  const std::string positionLine = "* NAD 83(2011)-  39 01 02.12345(N)    076 05 06.54321(W)     ADJUSTED";
  const std::string heightLine = "* NAVD 88     -       123.456  (meters)     405.039  (feet)  ADJUSTED";
  stub.route("/cgi-bin/ds_pids.prl",
             {{.body = SheetWith("AB1001", {{8, positionLine}, {8, heightLine}}) +
                       SheetWith("AB1002", {{8, positionLine}, {8, heightLine}})}});
  Start();
  DescRecord held = Mark("0001", "AB1001", "HELD");
  held.OrthoHeight = "100.000";
  held.OrthoHeightUnits = "M ";
  held.VDatum = "29";
  held.VSource = "S";
  held.VTech = "L";
  WriteProject({held, Mark("0002", "AB1002", "NONE")});
  EXPECT_EQ(GetPositionsForAll(project, {}).message, "Done!");
  const DescRecord one = Stored(1), two = Stored(2);
  EXPECT_EQ(one.Latitude.trimmed(), "390102.12345");
  EXPECT_EQ(one.OrthoHeight.trimmed() + "|" + std::string(one.VDatum.view()) + "|" + UpdatesText(one.VSource) +
                UpdatesText(one.VTech),
            "100.000|29|SL");
  EXPECT_EQ(two.OrthoHeight.trimmed() + "|" + std::string(two.VDatum.view()) + "|" + UpdatesText(two.VSource),
            "123.456|88|A");
}


// A reply's "N/A" ellipsoid height and "." geoid height replaced the held
// -20.456 and -33.100; a datasheet whose PID line names another mark
// (ZZ9999 in the reply for CD5678) went into CD5678. What the reply does
// not give as a number leaves the held value; the other mark's datasheet
// changes nothing and is named. The whole position beside them is taken.
TEST_F(WebUpdatesTest, NoNumberLeavesTheHeldHeightAndAnotherMarksSheetIsNamed) {
  const std::string positionLine = "* NAD 83(2011)-  39 01 02.12345(N)    076 05 06.54321(W)     ADJUSTED";
  std::string other = SheetWith("CD5678", {{8, positionLine}});
  other.replace(other.find("PID         -  CD5678"), 21, "PID         -  ZZ9999");
  stub.route("/cgi-bin/ds_pids.prl",
             {{.body = SheetWith("AB1001", {{8, positionLine},
                                            {8, "  ELLIP HEIGHT-       N/A   (meters)"},
                                            {8, "  GEOID HEIGHT-        .    (meters)"}}) +
                       other}});
  Start();
  DescRecord held = Mark("0001", "AB1001", "HELD");
  held.EllipHeight = "-20.456";
  held.GeoidHeight = "-33.100";
  DescRecord cd = Mark("0002", "CD5678", "CD");
  cd.Latitude = "384512.34567";
  cd.LatHemi = "N";
  WriteProject({held, cd});
  const std::string before = OnDisk();
  const UpdateOutcome o = GetPositionsForAll(project, {});
  EXPECT_EQ(o.message, "Done!\r\n\r\nDatasheet of another PID returned for (left unchanged): CD5678 (ZZ9999)");
  const DescRecord one = Stored(1);
  EXPECT_EQ(one.Latitude.trimmed(), "390102.12345");
  EXPECT_EQ(one.EllipHeight.trimmed(), "-20.456");
  EXPECT_EQ(one.GeoidHeight.trimmed(), "-33.100");
  EXPECT_EQ(OnDisk().substr(2 * kDescRecordLength), before.substr(2 * kDescRecordLength));
}

// A position line cut inside the latitude was stored as latitude "39010"
// with no hemispheres, source "S" and order "4", and "Done!" said; a
// datasheet without a position line kept the position but blanked its
// epoch. A line that does not read whole changes nothing and is named; the
// epoch stays with the position it belongs to.
TEST_F(WebUpdatesTest, APositionLineThatDoesNotReadWholeChangesNothing) {
  stub.route("/cgi-bin/ds_pids.prl",
             {{.body = SheetWith("AB1001", {{8, "* NAD 83(2011)-  39 01 0"}}) + SheetWith("AB1002", {}) +
                       PositionSheet("AB1003", "39 01 02.12345", "076 05 06.54321")}});
  Start();
  std::vector<DescRecord> marks;
  for (const char* pid : {"AB1001", "AB1002", "AB1003"}) {
    DescRecord m = Mark(std::string("000") + pid[5], pid, std::string("MARK ") + pid);
    m.Latitude = "384512.34567";
    m.LatHemi = "N";
    m.Longitude = "0770530.12345";
    m.LonHemi = "W";
    m.HSource = "A";
    m.HEpoch = "2010.00";
    m.HEpochYear = "2010";
    marks.push_back(m);
  }
  WriteProject(marks);
  const std::string before = OnDisk();
  const UpdateOutcome o = GetPositionsForAll(project, {});
  EXPECT_EQ(o.message.substr(0, 5), "Done!") << o.message;
  EXPECT_NE(o.message.find("Position line not read whole for (left unchanged): AB1001"), std::string::npos)
      << o.message;
  EXPECT_EQ(o.message.find("AB1002"), std::string::npos) << o.message;
  // The cut line: the mark keeps every byte.
  EXPECT_EQ(OnDisk().substr(kDescRecordLength, kDescRecordLength),
            before.substr(kDescRecordLength, kDescRecordLength));
  // No position line: position and epoch as they were.
  const DescRecord two = Stored(2);
  EXPECT_EQ(two.Latitude.trimmed(), "384512.34567");
  EXPECT_EQ(UpdatesText(two.LatHemi), "N");
  EXPECT_EQ(UpdatesText(two.HSource), "A");
  EXPECT_EQ(two.HEpoch.trimmed(), "2010.00");
  EXPECT_EQ(two.HEpochYear.trimmed(), "2010");
  // A whole line is taken, its epoch with it (none on this datasheet).
  const DescRecord three = Stored(3);
  EXPECT_EQ(three.Latitude.trimmed(), "390102.12345");
  EXPECT_EQ(three.Longitude.trimmed(), "0760506.54321");
  EXPECT_EQ(three.HEpoch.trimmed(), "");
  EXPECT_EQ(o.updated, 2);
}

TEST_F(WebUpdatesTest, PositionsRefuseWithoutRequestOrChange) {
  stub.route("/cgi-bin/ds_pids.prl", {{.body = "NO PAGE START HERE\n"}});
  Start();
  WriteProject({Mark("0001", "", "NO PID")});
  EXPECT_EQ(GetPositionsForAll(project, {}).message, "No PIDs found in file!");

  std::vector<DescRecord> many;
  for (int i = 1; i <= 1001; ++i) {
    char ssn[5], pid[7];
    std::snprintf(ssn, sizeof ssn, "%04d", i);
    std::snprintf(pid, sizeof pid, "AB%04d", i);
    many.push_back(Mark(ssn, pid, "M"));
  }
  WriteProject(many);
  EXPECT_EQ(GetPositionsForAll(project, {}).message, "Number of marks exceeds 1000!\r\nAborting.");
  EXPECT_TRUE(Requests().empty());

  WriteProject({Mark("0001", "AB1001", "ONE")});
  const std::string before = OnDisk();
  EXPECT_EQ(GetPositionsForAll(project, {}).message, "No data returned!");
  EXPECT_EQ(OnDisk(), before);
}

TEST_F(WebUpdatesTest, CountyItemsCutTheSecondsToOneDecimal) {
  EXPECT_EQ(CountyPositionItem("384512.34567", "N", "0770530.12345", "W"), "38-45-12.3_077-05-30.1");
  EXPECT_EQ(CountyPositionItem("384512", " ", "0770530", " "), "38-45-12_077-05-30");
  EXPECT_EQ(CountyPositionItem("", "", "", ""), "--_--");
  // South and east carry their sign (sent unsigned before, by reading).
  EXPECT_EQ(CountyPositionItem("335136.00000", "S", "1511240.00000", "e"), "-33-51-36.0_-151-12-40.0");
  EXPECT_EQ(CountyPositionItem("000000.00000", "s", "0771234.5", "W"), "-00-00-00.0_077-12-34.5");
}

TEST_F(WebUpdatesTest, CountiesGoEachToItsOwnMark) {
  stub.route("/CORS-Proxy/get_counties/getcounties",
             {{.body = "H1\r\nH2\r\nH3\r\n" + CountyLine("MD", "ANNE ARUNDEL") + "\r\n" +
                       CountyLine("VA", "FAIRFAX") + "\r\n" + CountyLine("DC", "DISTRICT OF COLUMBIA") + "\r\n"}});
  Start();
  WriteProject({pvtest::UpdatesMark("0001", "AB1001", ""), pvtest::UpdatesMark("0002", "", "HOWARD"),
                pvtest::UpdatesMark("0003", "", std::string(25, '\0')),
                pvtest::UpdatesMark("0004", "", "")});
  const UpdateOutcome o = GetCountiesForAll(project, {});
  EXPECT_EQ(o.message, "Done!");
  EXPECT_EQ(std::string(Stored(1).State.view()) + Stored(1).County.trimmed(), "MDANNE ARUNDEL");
  EXPECT_EQ(Stored(2).County.trimmed(), "HOWARD");
  EXPECT_EQ(std::string(Stored(3).State.view()) + Stored(3).County.trimmed(), "VAFAIRFAX");
  EXPECT_EQ(std::string(Stored(4).State.view()) + Stored(4).County.trimmed(), "DCDISTRICT OF COLUMBIA");
  ASSERT_EQ(Requests().size(), 1u);
  EXPECT_EQ(Requests()[0].params.size(), 3u);
  EXPECT_EQ(Requests()[0].params[0].second, "38-45-12.3_077-05-30.1");
}

TEST_F(WebUpdatesTest, CountiesOfTwoRequestsAreMatchedPerRequest) {
  std::string first = "A\nB\nC\n", second = "A\nB\nC\n";
  for (int i = 1; i <= 100; ++i) first += CountyLine("MD", "COUNTY " + std::to_string(i)) + "\n";
  for (int i = 101; i <= 150; ++i) second += CountyLine("VA", "COUNTY " + std::to_string(i)) + "\n";
  stub.route("/CORS-Proxy/get_counties/getcounties", {{.body = first}, {.body = second}});
  Start();
  std::vector<DescRecord> marks;
  for (int i = 1; i <= 150; ++i) {
    char ssn[5];
    std::snprintf(ssn, sizeof ssn, "%04d", i);
    marks.push_back(pvtest::UpdatesMark(ssn, "", ""));
  }
  WriteProject(marks);
  EXPECT_EQ(GetCountiesForAll(project, {}).message, "Done!");
  for (int i : {1, 100, 101, 150}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Stored(i).County.trimmed(), "COUNTY " + std::to_string(i));
    EXPECT_EQ(std::string(Stored(i).State.view()), i <= 100 ? "MD" : "VA");
  }
  const auto r = Requests();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].params.size(), 100u);
  EXPECT_EQ(r[1].params.size(), 50u);
}

// A reply with too few answer lines that name no position (three heading
// lines, two answers, for three marks asked) was written in order: 0002
// took MD MONTGOMERY (its state XQ changed), 0003 VA FAIRFAX, then "No
// county returned for SSN 0004! 2 marks updated before the stop." A
// missing first line would have shifted every county by one mark. Answers
// go to the marks they name, or nothing of the reply is written; a reply
// with one answer line per mark asked is taken in order as always.
TEST_F(WebUpdatesTest, AShortCountyReplyWritesNothing) {
  const std::string headings = "H1\nH2\nH3\n";
  stub.route("/CORS-Proxy/get_counties/getcounties",
             {{.body = headings + CountyLine("MD", "MONTGOMERY") + "\n" + CountyLine("VA", "FAIRFAX")},
              {.body = headings + CountyLine("MD", "MONTGOMERY") + "\n" + CountyLine("VA", "FAIRFAX") + "\n" +
                       CountyLine("DC", "DISTRICT OF COLUMBIA") + "\n"}});
  Start();
  DescRecord stateOnly = pvtest::UpdatesMark("0002", "", "");
  stateOnly.State = "XQ";
  WriteProject({pvtest::UpdatesMark("0001", "", "KENT"), stateOnly, pvtest::UpdatesMark("0003", "", ""),
                pvtest::UpdatesMark("0004", "", "")});
  const std::string before = OnDisk();
  UpdateOutcome o = GetCountiesForAll(project, {});
  EXPECT_EQ(o.message,
            "The county reply does not match the marks asked (SSN 0002 to SSN 0004): 2 answer lines for 3 marks. "
            "Nothing of it was written.");
  EXPECT_EQ(o.icon, MsgIcon::Critical);
  EXPECT_EQ(o.updated, 0);
  EXPECT_EQ(OnDisk(), before);

  // One answer line a mark: each in order.
  o = GetCountiesForAll(project, {});
  EXPECT_EQ(o.message, "Done!");
  EXPECT_EQ(std::string(Stored(1).State.view()) + Stored(1).County.trimmed(), "  KENT");
  EXPECT_EQ(std::string(Stored(2).State.view()) + Stored(2).County.trimmed(), "MDMONTGOMERY");
  EXPECT_EQ(std::string(Stored(3).State.view()) + Stored(3).County.trimmed(), "VAFAIRFAX");
  EXPECT_EQ(std::string(Stored(4).State.view()) + Stored(4).County.trimmed(), "DCDISTRICT OF COLUMBIA");

  WriteProject({pvtest::UpdatesMark("0001", "", "KENT")});
  EXPECT_EQ(GetCountiesForAll(project, {}).message, "No marks meeting criteria found!");
}

// A reply with one answer line more gave mark 0002 the county of mark
// 0001 (answers were taken by line position) and said "Done!". Now such a
// reply is refused whole, nothing written; a reply whose lines name the
// position items asked for answers each mark by its item wherever the line
// stands, its county read with its entities ("ST. MARY&#39;S").
TEST_F(WebUpdatesTest, CountyAnswersGoToTheMarkTheyNameOrAreRefused) {
  DescRecord one = pvtest::UpdatesMark("0001", "AB1001", ""), two = pvtest::UpdatesMark("0002", "", "");
  two.Latitude = "381000.00000";
  two.Longitude = "0763000.00000";
  const std::string itemOne = "38-45-12.3_077-05-30.1", itemTwo = "38-10-00.0_076-30-00.0";
  const auto named = [](const std::string& item, const std::string& state, const std::string& county) {
    return item + std::string(32 - item.size(), ' ') + state + " " + county;
  };
  stub.route("/CORS-Proxy/get_counties/getcounties",
             {{.body = "H1\nH2\nH3\nH4\n" + CountyLine("MD", "ANNE ARUNDEL") + "\n" + CountyLine("MD", "HOWARD") +
                       "\n" + CountyLine("MD", "KENT") + "\n"},
              {.body = "H1\nH2\nH3\nH4\n" + named(itemTwo, "MD", "ST. MARY&#39;S") + "\n" +
                       named(itemOne, "MD", "ANNE ARUNDEL") + "\n"}});
  Start();
  WriteProject({one, two});
  const std::string before = OnDisk();
  UpdateOutcome o = GetCountiesForAll(project, {});
  EXPECT_NE(o.message.find("does not match the marks asked"), std::string::npos) << o.message;
  EXPECT_EQ(o.icon, MsgIcon::Critical);
  EXPECT_EQ(OnDisk(), before);

  o = GetCountiesForAll(project, {});
  EXPECT_EQ(o.message, "Done!");
  EXPECT_EQ(std::string(Stored(1).State.view()) + Stored(1).County.trimmed(), "MDANNE ARUNDEL");
  EXPECT_EQ(std::string(Stored(2).State.view()) + Stored(2).County.trimmed(), "MDST. MARY'S");
  const auto r = Requests();
  ASSERT_EQ(r.size(), 2u);
  ASSERT_EQ(r[1].params.size(), 2u);
  EXPECT_EQ(r[1].params[0].second, itemOne);
  EXPECT_EQ(r[1].params[1].second, itemTwo);
}

// Answers taken in order are the answer lines alone, from the reply's
// fourth line on: the first three are headings. A third heading line padded
// with a column heading ("ST COUNTY" in the answer columns) was counted as
// an answer: the reply was refused ("3 answer lines for 2 marks"), or with
// one mark asked ALPHA took State "ST", County "COUNTY". A heading line
// holding "NO COUNTY" the same. Footer lines, however many, are never
// counted. A reply with two heading lines has its first answer in the
// headings: one answer line for two marks, refused whole.
TEST_F(WebUpdatesTest, CountyAnswersStartAtTheFourthLine) {
  const std::string answers = CountyLine("MD", "ANNE ARUNDEL") + "\n" + CountyLine("VA", "FAIRFAX") + "\n";
  const std::string padded = CountyLine("ST", "COUNTY"), none = "   NO COUNTY CAPTION";
  stub.route("/CORS-Proxy/get_counties/getcounties",
             {{.body = "H1\nH2\nH3\n" + answers + "END OF REPLY\n"},
              {.body = "H1\nH2\n" + padded + "\n" + answers + "END OF REPLY\n"},
              {.body = "H1\n" + none + "\nH3\n" + answers},
              {.body = "H1\nH2\n" + padded + "\n" + CountyLine("MD", "ANNE ARUNDEL") + "\n"},
              {.body = "H1\nH2\n" + answers + "END OF REPLY\n"},
              {.body = "H1\nH2\nH3\n" + answers + "NO COUNTY FOUND\n"}});
  Start();
  const auto two = [] { return std::vector{pvtest::UpdatesMark("0001", "", ""), pvtest::UpdatesMark("0002", "", "")}; };
  for (const char* what : {"three headings and a footer", "a padded column heading", "a NO COUNTY heading"}) {
    SCOPED_TRACE(what);
    WriteProject(two());
    const UpdateOutcome o = GetCountiesForAll(project, {});
    EXPECT_EQ(o.message, "Done!");
    EXPECT_EQ(std::string(Stored(1).State.view()) + Stored(1).County.trimmed(), "MDANNE ARUNDEL");
    EXPECT_EQ(std::string(Stored(2).State.view()) + Stored(2).County.trimmed(), "VAFAIRFAX");
  }
  {
    SCOPED_TRACE("one mark, a padded column heading");
    WriteProject({pvtest::UpdatesMark("0001", "", "")});
    EXPECT_EQ(GetCountiesForAll(project, {}).message, "Done!");
    EXPECT_EQ(std::string(Stored(1).State.view()) + Stored(1).County.trimmed(), "MDANNE ARUNDEL");
  }
  // Two headings: the first answer stands in the headings. A "no county"
  // answer is an answer line: three for two marks.
  for (const char* count : {"1 answer lines", "3 answer lines"}) {
    SCOPED_TRACE(count);
    WriteProject(two());
    const std::string before = OnDisk();
    EXPECT_EQ(GetCountiesForAll(project, {}).message,
              "The county reply does not match the marks asked (SSN 0001 to SSN 0002): " + std::string(count) +
                  " for 2 marks. Nothing of it was written.");
    EXPECT_EQ(OnDisk(), before);
  }
}

// The service's "no county" answer laid out where a state and county stand
// ("NO" in columns 33-34) was stored as State "NO", County "COUNTY FOUND"
// with "Done!". It changes nothing and the mark is named; the answer beside
// it is stored.
TEST_F(WebUpdatesTest, ANoCountyAnswerChangesNothingAndIsNamed) {
  stub.route("/CORS-Proxy/get_counties/getcounties",
             {{.body = "H1\nH2\nH3\n" + CountyLine("MD", "ANNE ARUNDEL") + "\n" +
                       "-33-51-36.0_-151-12-40.0        NO COUNTY FOUND\n"}});
  Start();
  WriteProject({pvtest::UpdatesMark("0001", "", ""), pvtest::UpdatesMark("0002", "", "")});
  const std::string second(Stored(2).County.view());
  const UpdateOutcome o = GetCountiesForAll(project, {});
  EXPECT_EQ(o.message.substr(0, 5), "Done!");
  EXPECT_NE(o.message.find("SSN 0002"), std::string::npos) << o.message;
  EXPECT_EQ(std::string(Stored(1).State.view()) + Stored(1).County.trimmed(), "MDANNE ARUNDEL");
  EXPECT_EQ(std::string(Stored(2).State.view()), "  ");
  EXPECT_EQ(std::string(Stored(2).County.view()), second);
}

// A county written with a reference ("DO&Ntilde;A ANA" in columns 36-60,
// then the county's code): the reference read first shortened the text and
// the code slid into the field ("DO\xD1A ANA           35013"). The columns
// are cut as the reply lays them out, then read.
TEST_F(WebUpdatesTest, CountyColumnsAreCutBeforeTheirReferencesAreRead) {
  const auto padded = [](const std::string& county) { return CountyLine("NM", county + std::string(25 - county.size(), ' ')); };
  stub.route("/CORS-Proxy/get_counties/getcounties",
             {{.body = "H1\nH2\nH3\n" + padded("DO&Ntilde;A ANA") + " 35013\n" + padded("SANTA FE") + " 35049\n" +
                       padded("O&#146;NEILL &amp; CO") + " 99999\n"}});
  Start();
  WriteProject({pvtest::UpdatesMark("0001", "", ""), pvtest::UpdatesMark("0002", "", ""),
                pvtest::UpdatesMark("0003", "", "")});
  EXPECT_EQ(GetCountiesForAll(project, {}).message, "Done!");
  EXPECT_EQ(Stored(1).County.str(), FitText("DO\xD1" "A ANA", 25));
  EXPECT_EQ(Stored(2).County.str(), FitText("SANTA FE", 25));
  EXPECT_EQ(Stored(3).County.str(), FitText("O\x92NEILL & CO", 25));
}

// Get > States and Counties stored the county as sent: "Harford" in small
// letters, and "HAWAI?I" for the okina of a UTF-8 reply ("Done!"); the
// mark's next Save then said "Invalid county entry!". The county is read
// as Get > Towns reads a name: upper-cased with its references read, and
// one with a letter the project cannot hold named, not stored.
TEST_F(WebUpdatesTest, CountiesAreReadAsTownNamesAre) {
  pvtest::StubReply utf8{.body = "H1\nH2\nH3\n" + CountyLine("MD", "Harford") + "\n" +
                                 CountyLine("HI", "HAWAI\xCA\xBBI") + "\n" + CountyLine("MD", "ST. MARY&#146;S") +
                                 "\n"};
  utf8.headers["Content-Type"] = "text/plain; charset=utf-8";
  stub.route("/CORS-Proxy/get_counties/getcounties", {utf8});
  Start();
  WriteProject({pvtest::UpdatesMark("0001", "", ""), pvtest::UpdatesMark("0002", "", ""),
                pvtest::UpdatesMark("0003", "", "")});
  const UpdateOutcome o = GetCountiesForAll(project, {});
  EXPECT_EQ(o.message,
            "Done!\r\n\r\nNot stored, a letter of the county name has no place in the project file (left "
            "unchanged): SSN 0002");
  EXPECT_EQ(std::string(Stored(1).State.view()) + Stored(1).County.trimmed(), "MDHARFORD");
  EXPECT_EQ(Stored(2).County.trimmed(), "");
  EXPECT_EQ(std::string(Stored(3).State.view()) + Stored(3).County.trimmed(), "MDST. MARY\x92S");
}

class TownsTest : public WebUpdatesTest {
 protected:
  void SetUp() override {
    WebUpdatesTest::SetUp();
    towns = dir / "Towns.txt";
  }
  std::string TownRow(const std::string& name, const std::string& lat, const std::string& lon,
                      const std::string& county) {
    return "  <tr><td>" + name + "</td><td>" + lat + "</td><td>" + lon + "</td><td>" + county + "</td></tr>\r\n";
  }
  fs::path towns;
};

TEST_F(TownsTest, RowsBecomeSortedLinesOnePerPosition) {
  const std::string sample = "SAMPLETOWN" + std::string(19, ' ') + "385843" + "0762932" + "   MD SAMPLE COUNTY";
  EXPECT_EQ(TownsLine({"SAMPLETOWN", "N385843", "W0762932", "SAMPLE COUNTY"}, "MD"), sample);
  EXPECT_EQ(TownsLine({"X", "N3858", "W0762932", "C"}, "MD"), "");
  // A long name keeps the blank before the position.
  EXPECT_EQ(TownsLine({std::string(30, 'L'), "N385843", "W0762932", "C"}, "MD"),
            std::string(28, 'L') + " 3858430762932   MD C");

  stub.route("/CORS-Proxy/get_cities/stcity",
             {{.body = "<table>\r\n" + TownRow("SAMPLETOWN", "N385843", "W0762932", "SAMPLE COUNTY") +
                       TownRow("ANOTHER", "N390000", "W0770000", "OTHER COUNTY") + "</table>\r\n"}});
  Start();
  // The file already holds the sample town.
  const std::string zed = "ZED" + std::string(26, ' ') + "4000000770000   MD OTHER";
  pvtest::WriteBytes(towns, zed + "\r\n" + sample + "\r\n");
  const UpdateOutcome o = AddTownsOfState("MD", towns.string(), {});
  EXPECT_EQ(o.message, "1 New towns added.");
  const std::string another = "ANOTHER" + std::string(22, ' ') + "3900000770000   MD OTHER COUNTY";
  EXPECT_EQ(pvtest::ReadBytes(towns), another + "\r\n" + sample + "\r\n" + zed + "\r\n");
  ASSERT_EQ(Requests().size(), 1u);
  EXPECT_EQ(Requests()[0].query, "ST=MD");
}

// A town the service places south or east was written with its digits
// alone and read back north and west. Its line carries the side ("S" in
// column 43, "E" in 45) and reads back there; a northern, western town's
// line is written as before, and the same digits on another side are
// another place, kept beside it.
TEST_F(TownsTest, ASouthernOrEasternTownReadsBackWhereTheServicePutIt) {
  const std::string pago = "PAGO PAGO" + std::string(20, ' ') + "1416431704208S  AS EASTERN";
  const std::string hagatna = "HAGATNA" + std::string(22, ' ') + "1328301444500  EGU GUAM";
  const std::string north = "NORTHWEST" + std::string(20, ' ') + "1416431704208   AS EASTERN";
  EXPECT_EQ(TownsLine({"PAGO PAGO", "S141643", "W1704208", "EASTERN"}, "AS"), pago);
  EXPECT_EQ(TownsLine({"HAGATNA", "N132830", "E1444500", "GUAM"}, "GU"), hagatna);
  EXPECT_EQ(TownsLine({"NORTHWEST", "N141643", "W1704208", "EASTERN"}, "AS"), north);
  const TownLine p = ReadTownLine(pago), h = ReadTownLine(hagatna);
  EXPECT_LT(p.latDeg, 0);
  EXPECT_GT(p.lonDeg, 0);
  EXPECT_GT(h.latDeg, 0);
  EXPECT_LT(h.lonDeg, 0);

  stub.route("/CORS-Proxy/get_cities/stcity",
             {{.body = TownRow("PAGO PAGO", "S141643", "W1704208", "EASTERN") +
                       TownRow("PAGO PAGO", "N141643", "W1704208", "EASTERN")}});
  Start();
  pvtest::WriteBytes(towns, "");
  EXPECT_EQ(AddTownsOfState("AS", towns.string(), {}).message, "2 New towns added.");
  const std::string pagoNorth = "PAGO PAGO" + std::string(20, ' ') + "1416431704208   AS EASTERN";
  EXPECT_EQ(pvtest::ReadBytes(towns), pagoNorth + "\r\n" + pago + "\r\n");
}

// The downloaded copy of a town (column 44 blank) sorted before the user's
// copy flagged "S" and replaced it: a county seat set by hand was lost.
TEST_F(TownsTest, ATownAlreadyInTheFileKeepsItsFlag) {
  stub.route("/CORS-Proxy/get_cities/stcity",
             {{.body = TownRow("SAMPLETOWN", "N385843", "W0762932", "SAMPLE COUNTY") +
                       TownRow("ANOTHER", "N390000", "W0770000", "OTHER COUNTY")}});
  Start();
  const std::string seat = "SAMPLETOWN" + std::string(19, ' ') + "3858430762932" + " S MD SAMPLE COUNTY";
  pvtest::WriteBytes(towns, seat + "\r\n");
  EXPECT_EQ(AddTownsOfState("MD", towns.string(), {}).message, "1 New towns added.");
  const std::string another = "ANOTHER" + std::string(22, ' ') + "3900000770000   MD OTHER COUNTY";
  EXPECT_EQ(pvtest::ReadBytes(towns), another + "\r\n" + seat + "\r\n");
}

// The merge dropped every old line without a position (a town added by
// hand with Edit > Towns.txt File) and every line shorter than 30
// characters: the user's lines were gone. Every old line stays; a reply's
// cells are read with their entities.
TEST_F(TownsTest, TheUsersOwnLinesStayBesideTheReply) {
  stub.route("/CORS-Proxy/get_cities/stcity", {{.body = TownRow("O&#39;FALLON", "N390000", "W0770000", "ST. CHARLES")}});
  Start();
  const std::string camp = "MY CAMP" + std::string(35, ' ') + "   MD HOWARD";
  const std::string shortLine = "CAMP 2";
  pvtest::WriteBytes(towns, camp + "\r\n" + shortLine + "\r\n");
  EXPECT_EQ(AddTownsOfState("MD", towns.string(), {}).message, "1 New towns added.");
  const std::string fallon = "O'FALLON" + std::string(21, ' ') + "3900000770000   MD ST. CHARLES";
  EXPECT_EQ(pvtest::ReadBytes(towns), shortLine + "\r\n" + camp + "\r\n" + fallon + "\r\n");
}

// A town's name was upper-cased before its references were read and the
// reply's character set was not looked at: "CA&ntilde;ON CITY" was stored
// "CA&NTILDE;ON CITY" (six reference names were known), "PE&#241;A
// BLANCA" with a small n with tilde, and a reply sent as UTF-8 ("CAÑON
// CREEK", "SãO JOSE") as "CAÃ‘ON CREEK", "SÃ£O JOSE". Every reference is
// read, the reply's character set honoured (its Content-Type, else its
// <meta charset>), and the name upper-cased after; a name with a letter the
// towns file (Windows-1252) cannot hold is named, not stored.
TEST_F(TownsTest, NamesAreReadInTheRepliesCharsetThenUpperCased) {
  const auto row = [this](const std::string& name, int n) {
    return TownRow(name, "N3" + std::to_string(n) + "0000", "W0770000", "C");
  };
  struct Case {
    const char* what;
    std::string body, contentType;  // "" = the service's windows-1252
    std::vector<std::string> stored;
    std::string said;
  } cases[] = {
      // Failed before: "CA&NTILDE;ON CITY".
      {"a named reference", row("CA&ntilde;ON CITY", 1), "", {"CA\xD1ON CITY"}, "1 New towns added."},
      // Failed before: the small letter (0xF1).
      {"a number", row("PE&#241;A BLANCA", 2), "", {"PE\xD1" "A BLANCA"}, "1 New towns added."},
      // Failed before: "CA\xC3\x91ON CREEK", "S\xC3\xA3O JOSE".
      {"UTF-8 by the header", row("CA\xC3\x91ON CREEK", 3) + row("S\xC3\xA3O JOSE", 4), "text/html; charset=UTF-8",
       {"CA\xD1ON CREEK", "S\xC3O JOSE"}, "2 New towns added."},
      // Failed before: "S\xC3\xA3O PAULO".
      {"UTF-8 by the page's meta", "<html><head><meta charset=\"utf-8\"></head>\r\n" + row("S\xC3\xA3O PAULO", 5),
       "text/html", {"S\xC3O PAULO"}, "1 New towns added."},
      // Failed before: H&#7885;A stored as "H?A", the others as sent.
      {"letters the towns file cannot hold",
       row("H&#7885;A", 6) + row("\xC5\x81ODZ", 7) + row("&Alpha;RTA", 8) + row("ESPA&Ntilde;OLA", 9),
       "text/html; charset=utf-8", {"ESPA\xD1OLA"},
       "1 New towns added.\r\n\r\nNot added, a letter of the name has no place in the towns file: H&#7885;A, "
       "&#321;ODZ, &Alpha;RTA"},
      // Failed before: refused as a letter the file cannot hold (HTML
      // reads 128-159 as Windows-1252), and stored as "CAF&EACUTE".
      {"references as HTML reads them", row("O&#146;NEILL", 1) + row("CAF&eacute", 2), "",
       {"O\x92NEILL", "CAF\xC9"}, "2 New towns added."},
      // As always: Windows-1252 letters, and the references the service
      // has always sent.
      {"Windows-1252", row("ESPA\xD1OLA", 1) + row("O&#39;FALLON &amp; LAKE", 2), "",
       {"ESPA\xD1OLA", "O'FALLON & LAKE"}, "2 New towns added."},
  };
  std::vector<pvtest::StubReply> replies;
  for (const Case& c : cases) {
    pvtest::StubReply r{.body = c.body};
    if (!c.contentType.empty()) r.headers["Content-Type"] = c.contentType;
    replies.push_back(r);
  }
  stub.route("/CORS-Proxy/get_cities/stcity", replies);
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(towns);
    EXPECT_EQ(AddTownsOfState("MD", towns.string(), {}).message, c.said);
    std::vector<std::string> names;
    const std::string text = fs::exists(towns) ? pvtest::ReadBytes(towns) : std::string();
    for (std::size_t from = 0, end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
      names.push_back(TrimBlanks(text.substr(from, 28)));
    std::sort(names.begin(), names.end());
    std::vector<std::string> stored = c.stored;
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(names, stored) << text;
  }
}

TEST_F(TownsTest, BadRepliesAndTheTownLimitChangeNothing) {
  std::string tooMany;
  for (std::size_t i = 0; i < kMaxTownLines; ++i) {
    char pos[14];
    std::snprintf(pos, sizeof pos, "%06d%07d", static_cast<int>(100000 + i / 60), static_cast<int>(1000000 + i));
    tooMany += "T" + std::string(28, ' ') + pos + "   MD C\r\n";
  }
  stub.route("/CORS-Proxy/get_cities/stcity",
             {{.body = "<html>no rows</html>"},
              {.body = TownRow("BAD\x81", "N385843", "W0762932", "C")},
              {.body = TownRow("BAD", "N38584", "W0762932", "C")},
              {.body = TownRow("NEW", "N010101", "W0010101", "C")}});
  Start();
  pvtest::WriteBytes(towns, "OLD\r\n");
  for (const char* says : {"No data returned!", "Invalid data returned!", "Invalid data returned!"}) {
    EXPECT_EQ(AddTownsOfState("MD", towns.string(), {}).message, says);
    EXPECT_EQ(pvtest::ReadBytes(towns), "OLD\r\n");
  }
  pvtest::WriteBytes(towns, tooMany);
  EXPECT_EQ(AddTownsOfState("MD", towns.string(), {}).message,
            "Too many towns in towns.txt file.\r\nMax number allowed = 32000");
  EXPECT_EQ(pvtest::ReadBytes(towns), tooMany);
}

TEST_F(WebUpdatesTest, AgencyLinesAreCutAtTheirFirstLateParenthesis) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"XA12345 NAME OF AGENCY (OLD)", "XA12345 NAME OF AGENCY"},
               {"XA12345 NO PARENTHESIS  ", "XA12345 NO PARENTHESIS  "},
               // A "(" among the first seven characters is no cut.
               {"X(1234 NAME", "X(1234 NAME"},
               {"X(1234 NAME (A) (B)", "X(1234 NAME"},
               {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(AgencyLine(c.in), c.out) << c.in;
}

TEST_F(WebUpdatesTest, AgencyTableIsReplacedWholeWithTheOldOneInTheTrash) {
  stub.route("/cgi-bin/get_contrib.prl",
             {{.body = "XA12345 NAME OF AGENCY (OLD)\n<p>\n"}, {.body = "<html>\n<p>error</p>\n"}, {.status = 404}});
  Start();
  const fs::path support = dir / "support";
  fs::create_directories(support);
  pvtest::WriteBytes(support / "Contrib.dat", "OLD TABLE\r\n");
  const std::string folder = support.string() + "/";

  UpdateOutcome o = UpdateContribTable(folder);
  EXPECT_EQ(o.message, "Update complete!\r\n 1 Agencys found.");
  EXPECT_EQ(pvtest::ReadBytes(support / "Contrib.dat"), "XA12345 NAME OF AGENCY\r\n");
  EXPECT_EQ(pvtest::ReadBytes(fs::path(getenv("XDG_DATA_HOME")) / "Trash" / "files" / "Contrib.dat"),
            "OLD TABLE\r\n");

  for (int i = 0; i < 2; ++i) {
    o = UpdateContribTable(folder);
    EXPECT_EQ(o.icon, MsgIcon::Critical) << o.message;
    EXPECT_EQ(pvtest::ReadBytes(support / "Contrib.dat"), "XA12345 NAME OF AGENCY\r\n");
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(support), fs::directory_iterator()), 1);
}

// A reply ending in a line end said "3 Agencys found." for two agencies and
// wrote an empty line into Contrib.dat: the empty piece after the last line
// end is no agency. Nor is a blank line inside the reply: it was counted
// ("4 Agencys found." for two) and written as an empty line.
TEST_F(WebUpdatesTest, TheEmptyPieceAfterTheLastLineEndIsNoAgency) {
  struct Case {
    const char* what;
    std::string reply, table, said;
  } cases[] = {
      // Failed before: " 3 Agencys found." and a third, empty line.
      {"final line end", "XA1    ONE\nXB2    TWO\n", "XA1    ONE\r\nXB2    TWO\r\n", " 2 Agencys found."},
      {"final CR LF", "XA1    ONE\r\nXB2    TWO\r\n", "XA1    ONE\r\nXB2    TWO\r\n", " 2 Agencys found."},
      {"no final line end", "XA1    ONE\nXB2    TWO", "XA1    ONE\r\nXB2    TWO\r\n", " 2 Agencys found."},
      // Failed before: " 3 Agencys found." and an empty line written.
      {"an empty line inside", "XA1    ONE\n\nXB2    TWO\n", "XA1    ONE\r\nXB2    TWO\r\n", " 2 Agencys found."},
      // Failed before: " 4 Agencys found."
      {"blank lines inside", "XA1    ONE\r\n   \r\n\r\nXB2    TWO\r\n", "XA1    ONE\r\nXB2    TWO\r\n",
       " 2 Agencys found."},
  };
  std::vector<pvtest::StubReply> replies;
  for (const Case& c : cases) replies.push_back({.body = c.reply});
  stub.route("/cgi-bin/get_contrib.prl", replies);
  Start();
  const fs::path support = dir / "support";
  fs::create_directories(support);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(UpdateContribTable(support.string()).message, "Update complete!\r\n" + c.said);
    EXPECT_EQ(pvtest::ReadBytes(support / "Contrib.dat"), c.table);
  }
}

// One accented name (0xD1, a letter of the code page) made the whole reply
// "Invalid data returned!": no update was possible. A byte the code page
// leaves undefined is still refused.
TEST_F(WebUpdatesTest, AnAccentedLetterIsNoGarble) {
  const std::string reply = "XA1    ONE\nCESP   CITY OF ESPA\xD1OLA\nXB2    TWO\nXC3    THREE\nXD4    FOUR";
  stub.route("/cgi-bin/get_contrib.prl", {{.body = reply}, {.body = "XA1    ONE\nXB2    T\x9DO"}});
  Start();
  const fs::path support = dir / "support";
  fs::create_directories(support);
  const std::string folder = support.string() + "/";
  EXPECT_EQ(UpdateContribTable(folder).message, "Update complete!\r\n 5 Agencys found.");
  const std::string table = "XA1    ONE\r\nCESP   CITY OF ESPA\xD1OLA\r\nXB2    TWO\r\nXC3    THREE\r\nXD4    FOUR\r\n";
  EXPECT_EQ(pvtest::ReadBytes(support / "Contrib.dat"), table);
  EXPECT_EQ(UpdateContribTable(folder).message, "Invalid data returned!");
  EXPECT_EQ(pvtest::ReadBytes(support / "Contrib.dat"), table);
  EXPECT_FALSE(IsGarbledReply("ESPA\xD1OLA \xC9 \xFF \x80"));
  for (const char* garbled : {"A\x81", "A\x8D", "A\x8F", "A\x90", "A\x9D"}) EXPECT_TRUE(IsGarbledReply(garbled));
  EXPECT_TRUE(IsGarbledReply(std::string("A\0B", 3)));
}

TEST_F(WebUpdatesTest, CountryTableKeepsItsNameAndDropsTheCrBeforeEachLineEnd) {
  stub.route("/cgi-bin/get_country.prl", {{.body = "RA*;US UNITED STATES\r\nRB*;MD MARYLAND\r\n<br>\r\n"}});
  Start();
  const fs::path support = dir / "support";
  fs::create_directories(support);
  pvtest::WriteBytes(support / "country.dat", "OLD\r\n");
  const UpdateOutcome o = UpdateCountryTable(support.string());
  EXPECT_EQ(o.message, "Update of country.dat file complete!");
  EXPECT_EQ(pvtest::ReadBytes(support / "country.dat"), "RA*;US UNITED STATES\r\nRB*;MD MARYLAND\r\n\r\n");
  EXPECT_FALSE(fs::exists(support / "Country.dat"));
}

TEST_F(WebUpdatesTest, WebPagesAreBuiltFromTheirHostSettings) {
  SaveSetting("Parvane", "Settings", "AgencyHost", "");
  std::string error;
  EXPECT_EQ(ProjectProposalUrl(error), "");
  EXPECT_EQ(error, "The agency web host is not set. Enter it in Tools > Options > Web Hosts.");
  SaveSetting("Parvane", "Settings", "AgencyHost", "http://agency.example/");
  EXPECT_EQ(ProjectProposalUrl(error), "http://agency.example/PROJECTS/proposals/project1.shtml");
  EXPECT_EQ(error, "");
  EXPECT_EQ(GnisSearchUrl(error), "");
  SaveSetting("Parvane", "Settings", "NamesHost", "javascript:alert(1)");
  EXPECT_EQ(GnisSearchUrl(error), "");
  EXPECT_NE(error.find("Not a web address"), std::string::npos);
  SaveSetting("Parvane", "Settings", "NamesHost", "https://names.example");
  EXPECT_EQ(GnisSearchUrl(error), "https://names.example/pls/gnispublic/");
}


// "@" in a reply: Get > Towns stored "SMITH@JONES CROSSING", which Insert
// Approx Locations then wrote into marks (Compress and the D-file export
// refused after). Every value a Get command takes is tested where it
// enters: a town, a county or an elevation cell holding "@" is named and
// not stored; the others beside it go in.
TEST_F(TownsTest, RepliesHoldingAnAtSignAreNamedNotStored) {
  stub.route("/CORS-Proxy/get_cities/stcity",
             {{.body = TownRow("SMITH@JONES CROSSING", "N385843", "W0762932", "SAMPLE COUNTY") +
                       TownRow("ANOTHER", "N390000", "W0770000", "OTHER COUNTY") +
                       TownRow("THIRD", "N391000", "W0771000", "MAIL@COUNTY")}});
  stub.route("/CORS-Proxy/get_counties/getcounties",
             {{.body = "H1\nH2\nH3\n" + CountyLine("MD", "ANNE@ARUNDEL") + "\n" + CountyLine("VA", "FAIRFAX") + "\n"}});
  stub.route("/CORS-Proxy/get_cities/elev",
             {{.body = ElevRow("UID@000001", "12.345", "A", "88", "1", "2")},
              {.body = ElevRow("UID0000002", "5.000", "A", "88", "1", "1")}});
  Start();
  EXPECT_EQ(AddTownsOfState("MD", towns.string(), {}).message,
            "1 New towns added.\r\n\r\nNot added, \"@\" in the name or county: SMITH@JONES CROSSING, THIRD");
  EXPECT_EQ(pvtest::ReadBytes(towns), "ANOTHER" + std::string(22, ' ') + "3900000770000   MD OTHER COUNTY\r\n");

  WriteProject({pvtest::UpdatesMark("0001", "", ""), pvtest::UpdatesMark("0002", "", "")});
  std::string before = OnDisk();
  EXPECT_EQ(GetCountiesForAll(project, {}).message,
            "Done!\r\n\r\nNot stored, \"@\" in the county name (left unchanged): SSN 0001");
  EXPECT_EQ(OnDisk().substr(0, 2 * kDescRecordLength), before.substr(0, 2 * kDescRecordLength));
  EXPECT_EQ(std::string(Stored(2).State.view()) + Stored(2).County.trimmed(), "VAFAIRFAX");

  WriteProject({Mark("0001", "AB1001", "ONE"), Mark("0002", "AB1002", "TWO")});
  before = OnDisk();
  EXPECT_EQ(GetElevationsForAll(project, {}).message,
            "1 Marks updated!\r\n\r\nNot stored, \"@\" in the reply (left unchanged): SSN 0001");
  EXPECT_EQ(OnDisk().substr(0, 2 * kDescRecordLength), before.substr(0, 2 * kDescRecordLength));
  EXPECT_EQ(Stored(2).UID.trimmed(), "UID0000002");
}

}  // namespace
