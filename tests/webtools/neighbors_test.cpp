// Neighbour reports: rows of the reply, distances against GeographicLib, the
// all-marks report with its possible matches, UID take-over and stops, and
// the one-mark list of the description window.
#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "webtools/neighbors.h"
#include "webtoolsfixture.h"

namespace neighbortest {

const std::string kNeighborPath = "/CORS-Proxy/neighbors41/get_neighbors41";

struct Cells {
  std::string pid = "AB0001", vm = "", uid = "DA0001", desig = "NEIGHBOR", setAg = "QZV",
              dateSet = "1990", type = "DB", setCode = "05", cond = "G", recAg = "QZV",
              dateRec = "20010101", st = "MD", cnty = "003", stamp = "STAMP",
              lat = "N385843.00000", lon = "W0770530.00000";
};

std::string RowOf(const Cells& c, int cells = 16) {
  const std::string all[16] = {c.pid,   c.vm,    c.uid,  c.desig, c.setAg, c.dateSet,
                               c.type,  c.setCode, c.cond, c.recAg, c.dateRec, c.st,
                               c.cnty,  c.stamp, c.lat,  c.lon};
  std::string r = "<TR>";
  for (int i = 0; i < cells; ++i) r += "<TD>" + (i < 16 ? all[i] : std::string("X")) + "</TD>";
  return r + "</TR>\r\n";
}

std::string Reply(const std::string& rows) { return "<TABLE>\r\n" + rows + "</TABLE>\r\n"; }

double Rad(const std::string& packed) {
  std::string t = packed;
  double r = 0;
  std::string err;
  DMSToRad(t, r, err);
  return r;
}

}  // namespace neighbortest

using namespace neighbortest;

TEST(NeighborRows, OnlyRowsOfSixteenCellsCount) {
  const auto rows = ReadNeighborRows(Reply(RowOf({}, 15) + RowOf({}, 17) + RowOf({}, 16)));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "AB0001");
  EXPECT_EQ(rows[0][15], "W0770530.00000");
  // The piece before the first <TR> is examined too.
  EXPECT_EQ(ReadNeighborRows("<TD>a<TD>b<TD>c<TD>d<TD>e<TD>f<TD>g<TD>h<TD>i<TD>j<TD>k<TD>l"
                             "<TD>m<TD>n<TD>o<TD>p")
                .size(),
            1u);
}

TEST(NeighborDistance, AgreesWithGeographicLib) {
  UseGrs80();
  const GeographicLib::Geodesic g(6378137.0, 1 / 298.257222101);
  struct Case {
    const char* lat1;
    const char* lon1;
    const char* lat2;
    const char* lon2;
  };
  const Case cases[] = {{"385843.12345", "0770530.12345", "390500", "0770000"},
                        {"385843", "0770530", "384000", "0772000"},
                        {"100000", "1500000", "100001", "1500001"},
                        {"450000", "0930000", "450000", "0931500"}};
  for (const Case& c : cases) {
    const NeighborVector v =
        NeighborInverse(Rad(c.lat1), Rad(c.lon1), Rad(c.lat2), Rad(c.lon2), false);
    double s12 = 0, azi1 = 0, azi2 = 0;
    g.Inverse(RadToDeg(Rad(c.lat1)), -RadToDeg(Rad(c.lon1)), RadToDeg(Rad(c.lat2)),
              -RadToDeg(Rad(c.lon2)), s12, azi1, azi2);
    if (azi1 < 0) azi1 += 360;
    EXPECT_NEAR(v.metres, s12, 0.001) << c.lat1;
    EXPECT_NEAR(RadToDeg(v.azimuth) * 3600, azi1 * 3600, 1.0) << c.lat1;
  }
  // East longitudes are used as they stand.
  const NeighborVector e = NeighborInverse(Rad("450000"), Rad("0930000"), Rad("450000"),
                                           Rad("0931500"), true);
  EXPECT_NEAR(RadToDeg(e.azimuth), 90, 0.2);
}

TEST(NeighborLines, KilometresAndTheShiftBeyondTen) {
  EXPECT_EQ(NeighborKm(12500), "12.500");
  EXPECT_EQ(NeighborKm(1234.4), "1.234");
  EXPECT_EQ(NeighborDirection(0), "000-00-00");
  Cells c;
  const auto rows = ReadNeighborRows(RowOf(c));
  const std::string near = NeighborLine(rows[0], NeighborLayout::Distance, "1.234", "045-00-00");
  const std::string far = NeighborLine(rows[0], NeighborLayout::Distance, "12.500", "045-00-00");
  EXPECT_EQ(near.substr(0, 23), "AB0001|1.234|045-00-00|");
  EXPECT_EQ(far.substr(23), near.substr(22));
  EXPECT_EQ(NeighborLine(rows[0], NeighborLayout::Uid, "", "").substr(0, 23),
            "AB0001|      |DA0001  |");
}

class NeighborReport : public WebToolsTest {};

TEST_F(NeighborReport, BlockByteForByteWithMatchAndTakeOver) {
  DescRecord m = Mark("0001", "AB0001", "NEIGHBOR");
  m.DRCode = "D";
  m.Stamping = "STAMP";
  m.LatHemi = "N";
  m.Latitude = "385843.00000";
  m.LonHemi = "W";
  m.Longitude = "0770530.00000";
  m.State = "MD";
  m.County = "ANNE ARUNDEL";
  WriteProject({m});
  stub.route(kNeighborPath, {{.body = Reply(RowOf({}))}});
  Start();
  const ReportRun run = RunNeighborForAll(project, false, NeighborLayout::Distance, {});
  ASSERT_TRUE(run.completed) << run.stop.message;
  const std::string dashes(132, '-');
  const std::string own = "AB0001|     |         |NEIGHBOR" + std::string(42, ' ') +
                          "|      |        |  |  | |      |        |MD|003|STAMP" + std::string(25, ' ');
  const std::string row = "AB0001|0.000|000-00-00|NEIGHBOR" + std::string(42, ' ') +
                          "|QZV   |1990    |DB|05|G|QZV   |20010101|MD|003|STAMP" +
                          std::string(25, ' ');
  EXPECT_EQ(Report(".nbr"),
            "Neighbors of ssn:  0001\r\n"
            "PID   | KM  |DIRECTION|DESIGNATION" + std::string(39, ' ') +
                "|SET BY|DATE SET|M |S |C|REC_BY|DATE REC|ST|CNT|STAMPING\r\n" +
                dashes + "\r\n" + own + "\r\n" + dashes + "\r\n" + row + "\r\n" +
                "*** Posible match found.  Mark may already be in IDB! ***\r\n" +
                std::string(132, '=') + "\r\n");
  EXPECT_EQ(Stored(1).NeighborRun.str(), "Y");
  EXPECT_EQ(Stored(1).UID.str(), "DA0001    ");
  ASSERT_EQ(stub.requests().size(), 1u);
  EXPECT_EQ(stub.requests()[0].query, "Lat=385843.00000&Lon=0770530.00000");
}

TEST_F(NeighborReport, MatchOnlyForNewMarksAndTakeOverOnlyIntoABlankUid) {
  Cells c;
  c.stamp = "SHARED";
  DescRecord fresh = Mark("0001", "", "OTHER");
  fresh.DRCode = "D";
  fresh.Stamping = "SHARED";
  DescRecord recovery = Mark("0002", "", "OTHER");
  recovery.Stamping = "SHARED";
  DescRecord hasUid = Mark("0003", "AB0001", "NEIGHBOR");
  hasUid.UID = "KEEP";
  DescRecord emptyStamp = Mark("0004", "", "");
  emptyStamp.DRCode = "D";
  Cells blankStamp;
  blankStamp.stamp = "";
  blankStamp.desig = "";
  WriteProject({fresh, recovery, hasUid, emptyStamp});
  stub.route(kNeighborPath, {{.body = Reply(RowOf(c))},
                     {.body = Reply(RowOf(c))},
                     {.body = Reply(RowOf(c))},
                     {.body = Reply(RowOf(blankStamp))}});
  Start();
  const ReportRun run = RunNeighborForAll(project, false, NeighborLayout::Uid, {});
  ASSERT_TRUE(run.completed) << run.stop.message;
  const std::string text = Report(".nbr");
  // Only the new mark's block holds the warning; an empty cell never matches.
  const std::size_t first = text.find(kPossibleMatch);
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(text.find(kPossibleMatch, first + 1), std::string::npos);
  EXPECT_LT(first, text.find("Neighbors of ssn:  0002"));
  EXPECT_EQ(Stored(3).UID.str(), "KEEP      ");
  EXPECT_NE(text.find("PID   |VMNUM |UID     |"), std::string::npos);
  // Blank positions are sent as empty values.
  EXPECT_EQ(stub.requests().at(0).query, "Lat=&Lon=");
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(Stored(i).NeighborRun.str(), "Y") << i;
}

TEST_F(NeighborReport, BadFifthLatitudeStopsAfterFourFlags) {
  std::vector<DescRecord> marks;
  for (int i = 1; i <= 6; ++i) {
    DescRecord m = Mark("000" + std::to_string(i), "", "M" + std::to_string(i));
    m.Latitude = i == 5 ? "915000" : "385843";
    m.Longitude = "0770530";
    marks.push_back(m);
  }
  WriteProject(marks);
  stub.route(kNeighborPath, {{.body = Reply(RowOf({}))}});
  Start();
  const std::string fifth = std::string(RecordBytes(Stored(5)));
  const ReportRun run = RunNeighborForAll(project, false, NeighborLayout::Distance, {});
  EXPECT_FALSE(run.completed);
  EXPECT_EQ(run.stop.message, "Invalid Latitude for point 0005!\r\nOperation aborted.");
  EXPECT_EQ(run.stop.title, "Neighbor");
  EXPECT_EQ(run.stop.icon, MsgIcon::Critical);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(Stored(i).NeighborRun.str(), "Y") << i;
  EXPECT_EQ(std::string(RecordBytes(Stored(5))), fifth);
  EXPECT_EQ(Stored(6).NeighborRun.str(), " ");
  const std::string text = Report(".nbr");
  EXPECT_NE(text.find("Neighbors of ssn:  0004"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 55),
            "Stopped at SSN 0005: Invalid Latitude for point 0005!\r\n");
  EXPECT_EQ(stub.requests().size(), 4u);
}

// A mark in each quarter of the globe, and one beside Greenwich with its
// neighbour across the meridian: the distance and direction of each row
// follow the hemisphere letters of the mark (in either case) and of the
// row's cells. The report measured a southern mark's neighbour in the
// mirrored north (the direction turned: 135-28-35 for 044-31-25), took an
// "e" for west and a neighbour's "W" for the mark's own side (0.000 km).
// Reference: GeodSolve -i (GRS 80), lat1 lon1 lat2 lon2 east-positive:
//   38.978611 -77.091667  39.083333 -77        34.293585 deg  14076.964 m
//   48.858333   2.294444  48.916667   2.333333 23.717423 deg   7086.347 m
//  -12.5      -77        -12.333333 -76.833333 44.523488 deg  25852.565 m
//  -33.86     151.211111 -33.75     151.3      34.027863 deg  14717.696 m
//   51.5        0.008333  51.5       -0.008333 -89.993478 deg  1157.342 m
TEST_F(NeighborReport, DistanceAndDirectionInEveryQuarterOfTheGlobe) {
  struct Case {
    const char* name;
    const char *latHemi, *lat, *lonHemi, *lon;  // the mark as stored
    const char *cellLat, *cellLon;             // the neighbour's cells
    const char* line;                          // the start of its line
  } cases[] = {
      {"north west", "N", "385843.00000", "W", "0770530.00000", "N390500.00000", "W0770000.00000",
       "AB0001|14.077|034-17-37|"},
      {"north east, small letters", "n", "485130.00000", "e", "0021740.00000", "N485500.00000",
       "E0022000.00000", "AB0001|7.086|023-43-03|"},
      {"south west", "S", "123000.00000", "W", "0770000.00000", "S122000.00000", "W0765000.00000",
       "AB0001|25.853|044-31-25|"},
      {"south east", "S", "335136.00000", "E", "1511240.00000", "S334500.00000", "E1511800.00000",
       "AB0001|14.718|034-01-40|"},
      {"across Greenwich", "N", "513000.00000", "E", "0000030.00000", "N513000.00000", "W0000030.00000",
       "AB0001|1.157|270-00-23|"},
  };
  UseGrs80();
  std::vector<pvtest::StubReply> replies;
  for (const Case& c : cases) {
    Cells cells;
    cells.lat = c.cellLat;
    cells.lon = c.cellLon;
    replies.push_back({.body = Reply(RowOf(cells))});
  }
  stub.route(kNeighborPath, replies);
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DescRecord m = Mark("0001", "ZZ0001", "OWN MARK");
    m.LatHemi = c.latHemi;
    m.Latitude = c.lat;
    m.LonHemi = c.lonHemi;
    m.Longitude = c.lon;
    WriteProject({m});
    const ReportRun run = RunNeighborForAll(project, false, NeighborLayout::Distance, {});
    ASSERT_TRUE(run.completed) << run.stop.message;
    const std::string report = Report(".nbr");
    EXPECT_NE(report.find("\r\n" + std::string(c.line)), std::string::npos) << report;
  }
}

// A mark with no known mark nearby: the service answers with its table's
// heading row alone (or an empty table). The block holds the mark alone and
// the mark is flagged (it was passed over: never listed, never flagged, and
// All Marks warned for good); a reply without a table says nothing about the
// mark and leaves it as it was.
TEST_F(NeighborReport, ATableWithoutNeighbourRowsIsAnAnswer) {
  const std::string heading =
      "<TABLE>\r\n<TR><TH>PID</TH><TH>VMNUM</TH><TH>UID</TH><TH>DESIGNATION</TH></TR>\r\n</TABLE>\r\n";
  struct Case {
    const char* name;
    std::string reply;
    bool answered;
  };
  const Case cases[] = {
      {"heading row only", heading, true},
      {"heading row only, small letters", "<table><tr><th>PID</th></tr></table>", true},
      {"an empty table", "<TABLE></TABLE>", true},
      {"no table", "<html>PID not found</html>", false},
  };
  std::vector<pvtest::StubReply> replies;
  for (const Case& c : cases) replies.push_back({.body = c.reply});
  stub.route(kNeighborPath, replies);
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DescRecord m = Mark("0001", "AB0001", "LONELY");
    m.Latitude = "385843.00000";
    m.Longitude = "0770530.00000";
    m.State = "MD";
    WriteProject({m});
    const ReportRun run = RunNeighborForAll(project, false, NeighborLayout::Distance, {});
    ASSERT_TRUE(run.completed) << run.stop.message;
    const std::string dashes(132, '-');
    const std::string own = "AB0001|     |         |LONELY" + std::string(44, ' ') +
                            "|      |        |  |  | |      |        |MD|   |" + std::string(30, ' ');
    const std::string block = "Neighbors of ssn:  0001\r\n"
                              "PID   | KM  |DIRECTION|DESIGNATION" + std::string(39, ' ') +
                              "|SET BY|DATE SET|M |S |C|REC_BY|DATE REC|ST|CNT|STAMPING\r\n" +
                              dashes + "\r\n" + own + "\r\n" + dashes + "\r\n" +
                              std::string(132, '=') + "\r\n";
    if (c.answered) {
      EXPECT_EQ(Report(".nbr"), block);
      EXPECT_EQ(Stored(1).NeighborRun.str(), "Y");
    } else {
      EXPECT_EQ(Report(".nbr").find("Neighbors of ssn:"), std::string::npos);
      EXPECT_EQ(Stored(1).NeighborRun.str(), " ");
    }
  }
}

TEST_F(NeighborReport, OneMarkListPutsTheMarkItselfFirst) {
  Cells far;
  far.pid = "AB0002";
  far.lat = "N390000.00000";
  Cells self;
  Cells east;
  east.pid = "AB0003";
  east.lon = "W0770000.00000";
  stub.route(kNeighborPath, {{.body = Reply(RowOf(far) + RowOf(self) + RowOf(east))}, {.body = "none"}});
  Start();
  NeighborLookUp in;
  in.lat = "385843.00000";
  in.lon = "0770530.00000";
  in.ssnText = "0001";
  in.designation50 = std::string(50, ' ');
  in.own.pid = "AB0001";
  const NeighborLookUpResult r = GetNeighbors(in);
  EXPECT_TRUE(r.fetched);
  std::vector<std::string> lines;
  for (std::size_t at = 0;;) {
    const std::size_t end = r.result.find("\r\n", at);
    lines.push_back(r.result.substr(at, end == std::string::npos ? end : end - at));
    if (end == std::string::npos) break;
    at = end + 2;
  }
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], "Neighbors of ssn: 0001  " + std::string(50, ' '));
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[6].substr(0, 23), "AB0001|0.000|000-00-00|");
  EXPECT_EQ(lines[7].substr(0, 6), "AB0002");
  EXPECT_EQ(lines[8].substr(0, 6), "AB0003");
  EXPECT_EQ(lines[6].substr(23, 8), "NEIGHBOR");
  // No rows: the message and nothing to show.
  const NeighborLookUpResult none = GetNeighbors(in);
  EXPECT_EQ(none.message, "No marks found!");
  EXPECT_EQ(none.result, "");
  EXPECT_TRUE(none.fetched);
}

// The position is sent signed ("-" for south and for east), so a mark is
// never answered for its north-west mirror; north-west as before. Every row
// but the first and the blank-lettered one failed before (sent unsigned).
TEST_F(NeighborReport, EachQuarterIsSentOnItsOwnSide) {
  struct Row {
    const char *latHemi, *lat, *lonHemi, *lon, *query;
  };
  const Row rows[] = {
      {"N", "385843.00000", "W", "0770530.00000", "Lat=385843.00000&Lon=0770530.00000"},
      {"S", "335136.00000", "E", "1511240.00000", "Lat=-335136.00000&Lon=-1511240.00000"},
      {"N", "485130.00000", "e", "0021740.00000", "Lat=485130.00000&Lon=-0021740.00000"},
      {"s", "123000.00000", "W", "0770000.00000", "Lat=-123000.00000&Lon=0770000.00000"},
      {" ", "000000.00000", " ", "0000000.00000", "Lat=000000.00000&Lon=0000000.00000"},
      // Stored without their degree padding by earlier builds: sent padded
      // (failed before: "Lon=771500.12345", "Lat=53000.0").
      {"N", "383000.12345", "W", "771500.12345", "Lat=383000.12345&Lon=0771500.12345"},
      {"N", "53000.0", "W", "0771500.0", "Lat=053000.0&Lon=0771500.0"},
  };
  std::vector<DescRecord> marks;
  int ssn = 1;
  for (const Row& r : rows) {
    DescRecord m = Mark(FormatNumber(ssn++, "0000"), "", "Q");
    m.LatHemi = r.latHemi;
    m.Latitude = r.lat;
    m.LonHemi = r.lonHemi;
    m.Longitude = r.lon;
    marks.push_back(m);
  }
  WriteProject(marks);
  // One reply for each mark and one for the one-mark list.
  std::vector<pvtest::StubReply> replies(std::size(rows) + 2, {.body = Reply(RowOf({}))});
  stub.route(kNeighborPath, replies);
  Start();
  ASSERT_TRUE(RunNeighborForAll(project, false, NeighborLayout::Distance, {}).completed);
  ASSERT_EQ(stub.requests().size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(stub.requests()[i].query, rows[i].query);

  // The one-mark list of the description window sends its boxes the same way.
  NeighborLookUp in;
  in.lat = "335136.00000";
  in.latHemi = "S";
  in.lon = "1511240.00000";
  in.lonHemi = "E";
  in.ssnText = "0001";
  in.designation50 = std::string(50, ' ');
  EXPECT_TRUE(GetNeighbors(in).fetched);
  EXPECT_EQ(stub.requests().back().query, "Lat=-335136.00000&Lon=-1511240.00000");
  // Boxes holding an earlier build's unpadded texts go out padded, as the
  // list of every mark sends them (they went out as they stood:
  // "Lon=771500.12345").
  in.lat = "383000.12345";
  in.latHemi = "N";
  in.lon = "771500.12345";
  in.lonHemi = "W";
  EXPECT_TRUE(GetNeighbors(in).fetched);
  EXPECT_EQ(stub.requests().back().query, "Lat=383000.12345&Lon=0771500.12345");
}

TEST(NeighborOneMark, BadPositionsAreRefusedBeforeAnyRequest) {
  NeighborLookUp in;
  in.lat = "9100";
  in.lon = "0770530";
  EXPECT_EQ(GetNeighbors(in).message, "Invalid Latitude!\r\nOperation aborted.");
  in.lat = "385843";
  in.lon = "07705x0";
  const NeighborLookUpResult r = GetNeighbors(in);
  EXPECT_EQ(r.message, "Invalid Longitude!\r\nOperation aborted.");
  EXPECT_EQ(r.title, "Neighbor");
  EXPECT_FALSE(r.fetched);
}
