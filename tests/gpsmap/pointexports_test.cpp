// The point exports byte for byte against golden files (GPX, plain text,
// street atlas, hand-held list), the GPX file read back by an XML parser,
// xmllint and gpsbabel, local time to UTC across daylight-saving changes,
// and the failures that leave the old file alone.
#include <gtest/gtest.h>

#include <QProcess>
#include <QXmlStreamReader>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dfilecheck/handheld.h"
#include "gpsmap/gpxwriter.h"
#include "gpsmap/pointexports.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "store/descrecord.h"
#include "store/headerrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"
#include "support/statefixture.h"
#include "support/testenv.h"
#include "pointprojects.h"

namespace fs = std::filesystem;

namespace ptexp {

double LocalDay(int y, int mo, int d, int h, int mi) { return DateSerial(y, mo, d) + (h * 60 + mi) / 1440.0; }

std::string Stamp(double day) { return FormatDate(day, "yyyy-mm-dd hh:nn:ss"); }

struct ReadWaypoint {
  double lat = 0, lon = 0;
  QString name, cmt;
};

// Every waypoint of a GPX text read by Qt's XML parser; error set when the
// document is not well-formed.
std::vector<ReadWaypoint> ParseWaypoints(const QByteArray& xml, QString& error) {
  std::vector<ReadWaypoint> out;
  QXmlStreamReader reader(xml);
  while (!reader.atEnd()) {
    reader.readNext();
    if (!reader.isStartElement()) continue;
    if (reader.name() == u"wpt") {
      ReadWaypoint w;
      w.lat = reader.attributes().value("lat").toDouble();
      w.lon = reader.attributes().value("lon").toDouble();
      out.push_back(w);
    } else if (reader.name() == u"name" && !out.empty()) {
      out.back().name = reader.readElementText();
    } else if (reader.name() == u"cmt" && !out.empty()) {
      out.back().cmt = reader.readElementText();
    }
  }
  if (reader.hasError()) error = reader.errorString();
  return out;
}

}  // namespace ptexp

using namespace ptexp;

class PointExportsTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    dir = pvtest::MakeTempDir("points");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
    ProgramStateTest::TearDown();
  }
  std::string Project(const std::string& stem, const DescRecord& header, const std::vector<Mark>& marks) {
    const std::string des = (dir / (stem + ".des")).string();
    pvtest::WriteBytes(des, ProjectBytes(header, marks));
    strDesFileName = des;
    return des;
  }
  static std::string Golden(const std::string& name) {
    return pvtest::ReadBytes(pvtest::FixturesDir() / "gpsmap" / name);
  }
  fs::path dir;
};

TEST(GpxPieces, HeaderMetadataAndWaypointLines) {
  std::string out, err = "kept";
  WriteGpxMetadata(out, LocalDay(2026, 3, 17, 15, 15), 39.5, 40.25, -77.25, -5.5, err);
  EXPECT_EQ(err, "kept");
  EXPECT_EQ(out,
            "  <metadata>\n"
            "    <link href=\"http://www.garmin.com\">\n"
            "      <text>Garmin International</text>\n"
            "    </link>\n"
            "    <time>2026-03-17T15:15:00Z</time>\n"
            "    <bounds maxlat=\"40.2500000\" maxlon=\"-005.5000000\" minlat= \"39.5000000\" "
            "minlon=\"-077.2500000\"/>\n"
            "  </metadata>\n\n");
  out.clear();
  WriteGpxMetadata(out, 0, 5.25, 5.25, 0, 0, err);
  EXPECT_NE(out.find("minlat= \"05.2500000\" minlon=\"000.0000000\""), std::string::npos);

  // Description comes before comment in the call; the comment is written first.
  out.clear();
  WriteGpxWaypoint(out, 5.25, -77.5, 0.0f, "0001", "the desc", "the cmt", "Custom 1");
  EXPECT_EQ(out.substr(0, out.find("    <sym>")),
            "  <wpt lat=\"5.2500000\" lon=\"-77.5000000\">\n"
            "    <ele>0.000</ele>\n"
            "    <name>0001</name>\n"
            "    <cmt>the cmt</cmt>\n"
            "    <desc>the desc</desc>\n");
  out.clear();
  WriteGpxWaypoint(out, 0, 0, -1.2f, "", "", "", "");
  EXPECT_NE(out.find("<ele>-1.200</ele>\n    <name></name>\n"), std::string::npos);
}

TEST(GpxPieces, TextsEscapedAndConvertedToUtf8) {
  EXPECT_EQ(GpxText("A & B <1>"), "A &amp; B &lt;1&gt;");
  EXPECT_EQ(GpxText("CAF\xC9 \x80"), "CAF\xC3\x89 \xE2\x82\xAC");
  // Control characters (a NUL of a never-written field, a CR) would make the
  // file ill-formed or break its LF-only lines.
  EXPECT_EQ(GpxText(std::string("A\0B\rC\"'", 7)), "A B C\"'");
}

TEST(GpxPieces, SymbolsByHorizontalThenVerticalOrder) {
  struct Case {
    std::string h, v, symbol;
  };
  for (const Case& c : std::vector<Case>{{"0", "1", "Custom 0"}, {"2", "1", "Custom 2"}, {"3", "", "Custom 3"},
                                         {"4", "1", "Custom 4"}, {"4", "2", "Custom 5"}, {"", "2", "Custom 5"},
                                         {"", "", "Custom 6"}, {"5", "3", "Custom 6"}}) {
    DescRecord r;
    ClearRecord(r);
    r.HOrder = c.h;
    r.VOrder = c.v;
    EXPECT_EQ(GpxSymbol(r), c.symbol) << "H " << c.h << " V " << c.v;
  }
}

TEST(LocalTimeToUtcTest, OffsetOfTheMomentAcrossDaylightSaving) {
  struct Case {
    const char* zone;
    double local;
    const char* utc;
  };
  const std::vector<Case> cases = {
      // Zones without daylight saving, as POSIX rules: bias 300 and -330.
      {"EST5", LocalDay(2026, 3, 17, 10, 15), "2026-03-17 15:15:00"},
      {"IST-5:30", LocalDay(2026, 3, 17, 10, 15), "2026-03-17 04:45:00"},
      {"EST5", LocalDay(2026, 3, 17, 23, 30), "2026-03-18 04:30:00"},
      {"EST5", LocalDay(2026, 12, 31, 23, 30), "2027-01-01 04:30:00"},
      // New York: standard time in January, daylight time in July.
      {"America/New_York", LocalDay(2026, 1, 17, 10, 15), "2026-01-17 15:15:00"},
      {"America/New_York", LocalDay(2026, 7, 17, 10, 15), "2026-07-17 14:15:00"},
      // 8 March 2026: 01:59 is EST, 03:00 EDT; 02:30 never shows on the clock.
      {"America/New_York", LocalDay(2026, 3, 8, 1, 59), "2026-03-08 06:59:00"},
      {"America/New_York", LocalDay(2026, 3, 8, 3, 0), "2026-03-08 07:00:00"},
      {"America/New_York", LocalDay(2026, 3, 8, 2, 30), "2026-03-08 07:30:00"},
      // 1 November 2026: 01:30 shows twice; read as standard time.
      {"America/New_York", LocalDay(2026, 11, 1, 0, 30), "2026-11-01 04:30:00"},
      {"America/New_York", LocalDay(2026, 11, 1, 1, 30), "2026-11-01 06:30:00"},
      {"America/New_York", LocalDay(2026, 11, 1, 2, 30), "2026-11-01 07:30:00"},
      // A half-hour zone with daylight saving: +10:30 in January, +9:30 in July.
      {"Australia/Adelaide", LocalDay(2026, 1, 17, 10, 15), "2026-01-16 23:45:00"},
      {"Australia/Adelaide", LocalDay(2026, 7, 17, 10, 15), "2026-07-17 00:45:00"},
      // London on 29 March 2026: GMT until 01:00, BST after.
      {"Europe/London", LocalDay(2026, 3, 29, 0, 30), "2026-03-29 00:30:00"},
      {"Europe/London", LocalDay(2026, 3, 29, 2, 30), "2026-03-29 01:30:00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Stamp(LocalTimeToUtc(c.local, c.zone)), c.utc) << c.zone << " " << Stamp(c.local);
}

TEST(LocalTimeToUtcTest, SystemZoneFollowsTz) {
  const char* old = std::getenv("TZ");
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  setenv("TZ", "EST5", 1);
  EXPECT_EQ(Stamp(LocalTimeToUtc(LocalDay(2026, 3, 17, 10, 15))), "2026-03-17 15:15:00");
  setenv("TZ", "IST-5:30", 1);
  EXPECT_EQ(Stamp(LocalTimeToUtc(LocalDay(2026, 3, 17, 10, 15))), "2026-03-17 04:45:00");
  if (saved)
    setenv("TZ", saved->c_str(), 1);
  else
    unsetenv("TZ");
}

TEST_F(PointExportsTest, GpxFileByteForByte) {
  const std::string des = Project("southwest", Header("", "", ""), kSouthWest);
  const PointExportResult r = ExportGpx(des, LocalDay(2026, 3, 17, 10, 15), "EST5");
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.output, (dir / "southwest.gpx").string());
  const std::string written = pvtest::ReadBytes(r.output);
  EXPECT_EQ(written, Golden("southwest.gpx"));
  EXPECT_EQ(written.find('\r'), std::string::npos);
  EXPECT_EQ(written.substr(written.size() - 7), "</gpx>\n");
  // The project was only read.
  EXPECT_EQ(pvtest::ReadBytes(des), ProjectBytes(Header("", "", ""), kSouthWest));
}

// A receiver loaded with the file once led to 0 degrees north, 0 east for
// every mark without a position (a recovery of a mark not found), and
// showed 0 m for every mark without a height.
TEST_F(PointExportsTest, GpxLeavesOutMarksWithoutPositionAndNamesThem) {
  struct Case {
    std::string what;
    Mark mark;
    bool waypoint;
    std::string ele;  // the elevation line, "" for none
  } cases[] = {
      {"no position", {.ssn = "0002", .designation = "NOT FOUND 1950", .ortho = "12.5"}, false, ""},
      {"latitude only", {.ssn = "0002", .designation = "HALF", .latHemi = "N", .lat = "390000.00000"}, false, ""},
      {"never cleared", {.ssn = "0002", .designation = "NULS", .nuls = true}, false, ""},
      // A stored latitude "." holds no angle: no position (it was written
      // lat="0.0000000", ".gpx file created!").
      {"latitude a point", {.ssn = "0002", .designation = "DOT LAT", .latHemi = "N", .lat = ".", .lonHemi = "W",
                            .lon = "0770000.00000"}, false, ""},
      {"longitude a minus", {.ssn = "0002", .designation = "DASH LON", .latHemi = "N", .lat = "390000.00000",
                             .lonHemi = "W", .lon = "-"}, false, ""},
      {"no height", {.ssn = "0002", .designation = "LOW", .latHemi = "N", .lat = "390000.00000", .lonHemi = "W",
                     .lon = "0770000.00000"}, true, ""},
      // A lone "." an earlier B-file import stored for blank columns is no
      // height (it was written <ele>0.000</ele>).
      {"height stored as a point", {.ssn = "0002", .designation = "DOT", .latHemi = "N", .lat = "390000.00000",
                                    .lonHemi = "W", .lon = "0770000.00000", .ortho = "."}, true, ""},
      {"height of 0 m", {.ssn = "0002", .designation = "SHORE", .latHemi = "N", .lat = "390000.00000",
                         .lonHemi = "W", .lon = "0770000.00000", .ortho = "0.000"}, true, "    <ele>0.000</ele>\n"},
      // A height stored in feet is written in metres (328.083 ft is 99.9999
      // m; it was written <ele>328.083</ele>).
      {"height in feet", {.ssn = "0002", .designation = "FEET", .latHemi = "N", .lat = "390000.00000",
                          .lonHemi = "W", .lon = "0770000.00000", .ortho = "328.083", .orthoUnits = "FT"},
       true, "    <ele>100.000</ele>\n"},
  };
  const Mark placed = {.ssn = "0001", .designation = "PLACED", .latHemi = "N", .lat = "380000.00000",
                       .lonHemi = "W", .lon = "0760000.00000", .ortho = "1.5"};
  for (const Case& c : cases) {
    const std::string des = Project("day", Header("", "", ""), {placed, c.mark});
    const PointExportResult r = ExportGpx(des, LocalDay(2026, 3, 17, 10, 15), "EST5");
    ASSERT_EQ(r.error, "") << c.what;
    const std::string written = pvtest::ReadBytes(r.output);
    QString error;
    const auto points = ParseWaypoints(QByteArray::fromStdString(written), error);
    ASSERT_EQ(points.size(), c.waypoint ? 2u : 1u) << c.what;
    EXPECT_EQ(points[0].name, QString("0001")) << c.what;
    EXPECT_EQ(written.find("lat=\"0.0000000\""), std::string::npos) << c.what;
    // The bounds are those of the placed mark alone when the other has none.
    if (!c.waypoint) {
      EXPECT_NE(written.find("<bounds maxlat=\"38.0000000\" maxlon=\"-076.0000000\" minlat= \"38.0000000\" "
                             "minlon=\"-076.0000000\"/>"),
                std::string::npos)
          << c.what;
      EXPECT_EQ(r.leftOut, std::vector<std::string>{"0002 " + c.mark.designation}) << c.what;
      EXPECT_EQ(GpxClosingMessage(r), ".gpx file created!\r\n\r\nMarks without a position (left out):\r\n0002 " +
                                          c.mark.designation)
          << c.what;
    } else {
      EXPECT_TRUE(r.leftOut.empty()) << c.what;
      EXPECT_EQ(GpxClosingMessage(r), ".gpx file created!") << c.what;
      const std::size_t at = written.find("<name>0002</name>");
      ASSERT_NE(at, std::string::npos) << c.what;
      const std::size_t wpt = written.rfind("<wpt", at);
      const std::string head = written.substr(wpt, at - wpt);
      EXPECT_EQ(head.substr(head.find('\n') + 1), c.ele + "    ") << c.what;
    }
  }

  // Many marks without a position: the first twenty named, then a count.
  std::vector<Mark> many = {placed};
  for (int n = 2; n <= 25; ++n)
    many.push_back({.ssn = FormatNumber(n, "0000"), .designation = "LOST " + std::to_string(n)});
  const PointExportResult r = ExportGpx(Project("many", Header("", "", ""), many), 0, "EST5");
  ASSERT_EQ(r.leftOut.size(), 24u);
  const std::string message = GpxClosingMessage(r);
  EXPECT_NE(message.find("\r\n0021 LOST 21\r\n... and 4 more."), std::string::npos) << message;
  EXPECT_EQ(message.find("0022"), std::string::npos) << message;
}

// A cleared slot (SSN 0000 or blank) that still holds a position was
// written as a waypoint named "0000" or four blanks: a cleared slot is
// never a mark, and it is passed over without a word.
TEST_F(PointExportsTest, GpxPassesOverClearedSlotsThatKeepAPosition) {
  const Mark placed = {.ssn = "0001", .designation = "PLACED", .latHemi = "N", .lat = "380000.00000",
                       .lonHemi = "W", .lon = "0760000.00000", .ortho = "1.5"};
  struct Case {
    std::string what, ssn;
  } cases[] = {{"SSN 0000", "0000"}, {"SSN blank", "    "}};
  for (const Case& c : cases) {
    const Mark cleared = {.ssn = c.ssn, .designation = "GONE", .latHemi = "N", .lat = "390000.00000",
                          .lonHemi = "W", .lon = "0770000.00000", .ortho = "2.5"};
    const PointExportResult r = ExportGpx(Project("cleared", Header("", "", ""), {placed, cleared}), 0, "EST5");
    ASSERT_EQ(r.error, "") << c.what;
    const std::string written = pvtest::ReadBytes(r.output);
    QString error;
    const auto points = ParseWaypoints(QByteArray::fromStdString(written), error);
    ASSERT_EQ(points.size(), 1u) << c.what;
    EXPECT_EQ(points[0].name, QString("0001")) << c.what;
    EXPECT_EQ(written.find("GONE"), std::string::npos) << c.what;
    EXPECT_TRUE(r.leftOut.empty()) << c.what;
    EXPECT_EQ(GpxClosingMessage(r), ".gpx file created!") << c.what;
  }
}

TEST_F(PointExportsTest, GpxFileReadBackByParsers) {
  const std::string des = Project("southwest", Header("", "", ""), kSouthWest);
  const PointExportResult r = ExportGpx(des, LocalDay(2026, 3, 17, 10, 15), "EST5");
  ASSERT_EQ(r.error, "");
  QString error;
  const auto points = ParseWaypoints(QByteArray::fromStdString(pvtest::ReadBytes(r.output)), error);
  EXPECT_EQ(error, QString());
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0].cmt, QString("A & B <1>"));
  EXPECT_EQ(points[1].cmt, QString::fromUtf8("CAF\xC3\x89"));

  // xmllint and gpsbabel, the tools a user would check the file with.
  if (QProcess::execute("xmllint", {"--noout", QString::fromStdString(r.output)}) != 0)
    ADD_FAILURE() << "xmllint finds the file ill-formed (or is missing)";
  const QString back = QString::fromStdString((dir / "back.gpx").string());
  const int babel = QProcess::execute(
      "gpsbabel", {"-i", "gpx", "-f", QString::fromStdString(r.output), "-o", "gpx", "-F", back});
  if (babel < 0) GTEST_SKIP() << "gpsbabel is not installed";
  ASSERT_EQ(babel, 0);
  const auto again = ParseWaypoints(QByteArray::fromStdString(pvtest::ReadBytes(back.toStdString())), error);
  ASSERT_EQ(again.size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_NEAR(again[i].lat, points[i].lat, 1e-7) << i;
    EXPECT_NEAR(again[i].lon, points[i].lon, 1e-7) << i;
  }
  EXPECT_NEAR(again[0].lat, -10.0, 1e-7);
  EXPECT_NEAR(again[1].lon, -80.0, 1e-7);
}

// A mark stored at 0 degrees is a position, in the bounds as in its
// waypoint: marks at 5 N and on the equator gave minlat="05" beside a
// waypoint at 0, 1 W and Greenwich minlon=maxlon="-001".
TEST_F(PointExportsTest, GpxBoundsTakeAMarkAtZeroDegrees) {
  const std::vector<Mark> marks = {
      {.ssn = "0001", .designation = "NORTH", .latHemi = "N", .lat = "050000.00000", .lonHemi = "W",
       .lon = "0010000.00000"},
      {.ssn = "0002", .designation = "ORIGIN", .latHemi = "N", .lat = "000000.00000", .lonHemi = "W",
       .lon = "0000000.00000"},
      {.ssn = "0003", .designation = "UNPLACED", .latHemi = "N", .lonHemi = "W"},
  };
  const std::string des = Project("zero", Header("", "", ""), marks);
  const PointExportResult r = ExportGpx(des, LocalDay(2026, 3, 17, 10, 15), "EST5");
  ASSERT_EQ(r.error, "");
  const std::string written = pvtest::ReadBytes(r.output);
  EXPECT_NE(written.find("<wpt lat=\"0.0000000\" lon=\"0.0000000\">"), std::string::npos) << written;
  EXPECT_NE(written.find("<bounds maxlat=\"05.0000000\" maxlon=\"000.0000000\" minlat= \"00.0000000\" "
                         "minlon=\"-001.0000000\"/>"),
            std::string::npos)
      << written.substr(0, 800);
}

// Marks east of Greenwich are stored as west longitudes of 180 to 360
// degrees; a GPX file holds the true position (-180 included to 180
// excluded), and its bounds come from those positions, whatever hemisphere
// the last mark stands in. The file once said lon="-208.7900000" and gave
// bounds of mixed hemispheres, which readers that check the schema refuse.
TEST_F(PointExportsTest, GpxEastLongitudesAndBoundsAsTheSchemaWants) {
  const std::vector<Mark> east = {
      {.ssn = "0001", .designation = "HARBOUR", .latHemi = "S", .lat = "335200.00000", .lonHemi = "W",
       .lon = "2084724.00000"},
      // 179.99 east, just short of the antimeridian.
      {.ssn = "0002", .designation = "EDGE", .latHemi = "N", .lat = "010000.00000", .lonHemi = "W",
       .lon = "1800036.00000"},
      // 180 east: GPX writes it as -180 (180 itself is outside the range).
      {.ssn = "0003", .designation = "MERIDIAN W", .latHemi = "N", .lat = "020000.00000", .lonHemi = "W",
       .lon = "1800000.00000"},
      {.ssn = "0004", .designation = "MERIDIAN E", .latHemi = "N", .lat = "030000.00000", .lonHemi = "E",
       .lon = "1800000.00000"},
      {.ssn = "0005", .designation = "ISLAND", .latHemi = "N", .lat = "040000.00000", .lonHemi = "E",
       .lon = "1790000.00000"},
      // Just under 180 east by less than the seventh decimal.
      {.ssn = "0006", .designation = "HAIR", .latHemi = "N", .lat = "040000.00000", .lonHemi = "W",
       .lon = "1800000.00010"},
      // No position: left out of the file and of the bounds.
      {.ssn = "0007", .designation = "UNPLACED", .latHemi = "N", .lonHemi = "W"},
  };
  const std::string des = Project("east", Header("", "", ""), east);
  const PointExportResult r = ExportGpx(des, LocalDay(2026, 3, 17, 10, 15), "EST5");
  ASSERT_EQ(r.error, "");
  const std::string written = pvtest::ReadBytes(r.output);
  QString error;
  const auto points = ParseWaypoints(QByteArray::fromStdString(written), error);
  ASSERT_EQ(error, QString());
  ASSERT_EQ(points.size(), 6u);
  const double lons[] = {151.21, 179.99, -180, -180, 179, -180};
  const double lats[] = {-33.8666667, 1, 2, 3, 4, 4};
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_NEAR(points[i].lon, lons[i], 1e-7) << i;
    EXPECT_NEAR(points[i].lat, lats[i], 1e-7) << i;
  }
  EXPECT_NE(written.find("<wpt lat=\"-33.8666667\" lon=\"151.2100000\">"), std::string::npos);
  EXPECT_NE(written.find("<wpt lat=\"3.0000000\" lon=\"-180.0000000\">"), std::string::npos);
  EXPECT_NE(written.find("<bounds maxlat=\"04.0000000\" maxlon=\"179.9900000\" minlat= \"-33.8666667\" "
                         "minlon=\"-180.0000000\"/>"),
            std::string::npos)
      << written.substr(0, 800);

  // Checked against the schema's ranges, and read back by gpsbabel.
  const QString schema = QString::fromStdString((pvtest::FixturesDir() / "gpsmap" / "gpx11-waypoints.xsd").string());
  const int lint = QProcess::execute("xmllint", {"--noout", "--schema", schema, QString::fromStdString(r.output)});
  if (lint < 0) GTEST_SKIP() << "xmllint is not installed";
  EXPECT_EQ(lint, 0) << "xmllint refuses the file against the GPX 1.1 schema";
  const QString back = QString::fromStdString((dir / "east-back.gpx").string());
  const int babel = QProcess::execute(
      "gpsbabel", {"-i", "gpx", "-f", QString::fromStdString(r.output), "-o", "gpx", "-F", back});
  if (babel < 0) GTEST_SKIP() << "gpsbabel is not installed";
  ASSERT_EQ(babel, 0);
  const auto again = ParseWaypoints(QByteArray::fromStdString(pvtest::ReadBytes(back.toStdString())), error);
  ASSERT_EQ(again.size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) EXPECT_NEAR(again[i].lon, points[i].lon, 1e-7) << i;
}

// The waypoints read the hemisphere letters as every position does: in
// either case, a blank one north and west. ("s" gave a northern waypoint and
// a blank longitude letter an eastern one.)
TEST_F(PointExportsTest, GpxReadsHemisphereLettersInEitherCase) {
  const std::vector<Mark> marks = {
      {.ssn = "0001", .designation = "LOWER", .latHemi = "s", .lat = "335200.00000", .lonHemi = "e",
       .lon = "1511236.00000"},
      {.ssn = "0002", .designation = "BLANK", .latHemi = " ", .lat = "383000.00000", .lonHemi = " ",
       .lon = "0770000.00000"},
      {.ssn = "0003", .designation = "WEST", .latHemi = "N", .lat = "383000.00000", .lonHemi = "W",
       .lon = "0770000.00000"},
  };
  const std::string des = Project("letters", Header("", "", ""), marks);
  const PointExportResult r = ExportGpx(des, LocalDay(2026, 3, 17, 10, 15), "EST5");
  ASSERT_EQ(r.error, "");
  const std::string written = pvtest::ReadBytes(r.output);
  EXPECT_NE(written.find("<wpt lat=\"-33.8666667\" lon=\"151.2100000\">"), std::string::npos) << written;
  EXPECT_EQ(written.find("<wpt lat=\"38.5000000\" lon=\"77.0000000\">"), std::string::npos) << written;
  std::size_t west = 0;
  for (std::size_t at = 0; (at = written.find("<wpt lat=\"38.5000000\" lon=\"-77.0000000\">", at)) != std::string::npos;
       ++at)
    ++west;
  EXPECT_EQ(west, 2u) << written;
}

TEST_F(PointExportsTest, AsciiTextByteForByte) {
  const std::string des = Project("bay", Header("BAY PROJECT", "LEVELING ALONG THE BAY SHORE", ""), kBay);
  const std::string out = (dir / "bay_t.txt").string();
  const PointExportResult r = ExportAsciiText(des, out);
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.indexError, "");
  EXPECT_EQ(pvtest::ReadBytes(out), Golden("bay_t.txt"));
}

TEST(AsciiWrapping, LinesOfAtMost78) {
  struct Case {
    std::string text, lines;
  };
  const std::string a70(70, 'A'), x80(80, 'X');
  for (const Case& c : std::vector<Case>{
           {"SET 1.5 M BELOW", Crlf("SET 1.5 M BELOW")},
           // "1.5" alone would still fit the first line; the blank after the
           // digit keeps it with "M".
           {a70 + " SET 1.5 M BELOW", Crlf(a70 + " SET") + Crlf("1.5 M BELOW")},
           {"SEE " + x80 + " NEXT", Crlf("SEE") + Crlf(x80) + Crlf("NEXT")},
           // A long first word used to be preceded by an empty line.
           {std::string(78, 'B') + " C", Crlf(std::string(78, 'B')) + Crlf("C")},
           {x80, Crlf(x80)},
           {"FIRST LINE\r\nSECOND", Crlf("FIRST LINE") + Crlf("SECOND")},
           // A one-word line before a line break used to start with a blank.
           {"FIRST\r\nSECOND", Crlf("FIRST") + Crlf("SECOND")},
           // The last word of a text ending in a number used to be dropped.
           {"SET IN 1995", Crlf("SET IN 1995")},
       })
    EXPECT_EQ(WrapTextLines(c.text), c.lines) << c.text;
}

TEST(AsciiWrapping, BlankRunsShortenedAsTwoPasses) {
  // Four blanks to two, then three to two, each pass left to right.
  for (int n = 1; n <= 13; ++n) {
    const std::string text = "A" + std::string(static_cast<std::size_t>(n), ' ') + "B";
    EXPECT_EQ(PlainDescText(text), ReplaceAll(ReplaceAll(text, "    ", "  "), "   ", "  ")) << n;
  }
  EXPECT_EQ(PlainDescText(std::string("A\0\0\0\0B\0\0", 8)), "A  B");
  EXPECT_EQ(PlainDescText("OLD|  NEW     TEXT  "), "NEW  TEXT");
}

TEST(AsciiWrapping, MarkBlockWithEmptyTextAndBar) {
  DescRecord r;
  ClearRecord(r);
  r.Designation = "ONE";
  EXPECT_EQ(AsciiMarkBlock(r, 7), "\r\n\r\nSSN: 0007  ONE\r\n\r\n");
  r.NewText = "FIRST|SECOND|  LAST    PART ";
  EXPECT_EQ(AsciiMarkBlock(r, 12), "\r\n\r\nSSN: 0012  ONE\r\n\r\nLAST  PART\r\n");
}

TEST_F(PointExportsTest, StreetAtlasByteForByte) {
  const std::string des = Project("bay", Header("", "", ""), kBay);
  const PointExportResult r = ExportStreetAtlas(des);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.output, (dir / "baysa6.txt").string());
  EXPECT_EQ(pvtest::ReadBytes(r.output), Golden("baysa6.txt"));
}

TEST_F(PointExportsTest, HandHeldByteForByte) {
  strDefAgency = "QZW";
  const std::string des = Project("bay", Header("", "", ""), kBay);
  const PointExportResult r = ExportHandHeld(des);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.output, (dir / "bay_hh.txt").string());
  EXPECT_EQ(pvtest::ReadBytes(r.output), Golden("bay_hh.txt"));
}

// A mark whose stored position holds no angle (".") is left out of the
// hand-held list and named (its line was written with the "."); the mark
// beside it is written as ever.
TEST_F(PointExportsTest, HandHeldLeavesOutAndNamesAPositionHoldingNoAngle) {
  const Mark given{.ssn = "0001", .designation = "ONE", .pid = "AB0001", .latHemi = "N", .lat = "384512.3",
                   .lonHemi = "W", .lon = "0770530.1", .hTech = "X", .setAgency = "SET"};
  Mark dot = given;
  dot.ssn = "0002";
  dot.designation = "DOT";
  dot.pid = "AB0002";
  dot.lat = ".";
  const std::string des = Project("dot", Header("", "", "QZX"), {given, dot});
  const PointExportResult r = ExportHandHeld(des);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(pvtest::ReadBytes(r.output), "AB0001|ONE|N384512.3 |W0770530.1 |HH1|QZX\r\n");
  EXPECT_EQ(r.leftOut, std::vector<std::string>{"0002 DOT"});
  EXPECT_EQ(HandHeldClosingMessage(r), "Export complete!\r\n\r\nMarks without a position (left out):\r\n0002 DOT");
  // The control: no mark left out, the message as ever.
  const PointExportResult all = ExportHandHeld(Project("given", Header("", "", "QZX"), {given}));
  EXPECT_TRUE(all.leftOut.empty());
  EXPECT_EQ(HandHeldClosingMessage(all), "Export complete!");
}

TEST(HandHeldAgency, ProjectThenDefaultThenFallback) {
  EXPECT_EQ(HandHeldProjectAgency(Header("", "", "QZX"), "QZW"), "QZX   ");
  EXPECT_EQ(HandHeldProjectAgency(Header("", "", ""), "QZW"), "QZW");
  EXPECT_EQ(HandHeldProjectAgency(Header("", "", ""), "  "), "GEOCAC");
  DescRecord nuls = Header("", "", "");
  std::memset(nuls.NewText.data() + kHdrAgency.start - 1, 0, static_cast<std::size_t>(kHdrAgency.width));
  EXPECT_EQ(HandHeldProjectAgency(nuls, ""), "GEOCAC");

  // A recovered mark without a recovering agency takes the project's.
  const Mark m{.ssn = "0001", .designation = "ONE", .pid = "AB0001", .latHemi = "N", .lat = "384512.3",
               .lonHemi = "W", .lon = "0770530.1", .hTech = "X", .setAgency = "SET"};
  const std::optional<HandHeldLine> line = HandHeldLineFor(Record(m), "GEOCAC");
  ASSERT_TRUE(line);
  // A short position is padded, not invented.
  EXPECT_EQ(line->Text(), "AB0001|ONE|N384512.3 |W0770530.1 |HH1|GEOCAC");
  Mark blankPid = m;
  blankPid.pid = " ";
  EXPECT_FALSE(HandHeldLineFor(Record(blankPid), "GEOCAC"));
}

TEST_F(PointExportsTest, NoProjectNamesNoFile) {
  for (const PointExportResult& r : {ExportGpx("", 0, "EST5"), ExportStreetAtlas(""), ExportHandHeld("")}) {
    EXPECT_EQ(r.error, kMsgNoProjectStem);
    EXPECT_EQ(r.output, "");
  }
  const PointExportResult ascii = ExportAsciiText("", "");
  EXPECT_EQ(ascii.indexError, kMsgErrorIndexing);
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(PointExportsTest, ReadOnlyTargetsStayAsTheyWere) {
  const std::string des = Project("bay", Header("", "", ""), kBay);
  for (const std::string suffix : {".gpx", "_t.txt", "sa6.txt", "_hh.txt"}) {
    const fs::path target = dir / ("bay" + suffix);
    pvtest::WriteBytes(target, "old");
    ASSERT_EQ(chmod(target.c_str(), 0444), 0);
  }
  const std::vector<PointExportResult> results = {ExportGpx(des, 0, "EST5"),
                                                  ExportAsciiText(des, (dir / "bay_t.txt").string()),
                                                  ExportStreetAtlas(des), ExportHandHeld(des)};
  for (const PointExportResult& r : results) {
    EXPECT_EQ(r.error, r.output + " exists and is read-only!");
    EXPECT_EQ(pvtest::ReadBytes(r.output), "old");
  }
}

TEST_F(PointExportsTest, FailedReplacementKeepsTheOldFile) {
  const std::string des = Project("bay", Header("", "", ""), kBay);
  pvtest::WriteBytes(dir / "baysa6.txt", "old");
  SetReplaceFailHook([](std::string_view step) { return step == "rename" ? "No space left on device" : ""; });
  const PointExportResult r = ExportStreetAtlas(des);
  SetReplaceFailHook({});
  EXPECT_NE(r.error.find("No space left on device"), std::string::npos) << r.error;
  EXPECT_EQ(pvtest::ReadBytes(dir / "baysa6.txt"), "old");
}

TEST_F(PointExportsTest, UnreadableProjectReportsAndWritesNothing) {
  const std::string des = (dir / "gone.des").string();
  for (const PointExportResult& r : {ExportGpx(des, 0, "EST5"), ExportStreetAtlas(des), ExportHandHeld(des)})
    EXPECT_NE(r.error, "") << r.output;
  EXPECT_TRUE(fs::is_empty(dir));
}

namespace unpadded_positions_test {

// Positions stored without their degree padding by earlier builds (a save of
// 38-30-00.12345 N / 77-15-00.12345 W kept longitude "771500.12345"; a
// waypoint at 5.5 deg N kept latitude "53000.0") read by their columns once
// padded: the Street Atlas line and the hand-held line of each are those of
// the padded text (printed " 771 50 0.123" and "N530001" before). The record
// is read, never changed.
TEST(UnpaddedStoredPositions, StreetAtlasAndHandHeldLines) {
  struct Row {
    const char *name, *lat, *lon, *street, *handLat, *handLon;
  } rows[] = {
      // control: padded as stored now
      {"padded control", "383000.12345", "0771500.12345", "N38 30 00.12,W077 15 00.12,A,46,1,0", "N383000.12",
       "W0771500.12"},
      // failed before: longitude without its leading zero
      {"longitude 771500.12345", "383000.12345", "771500.12345", "N38 30 00.12,W077 15 00.12,A,46,1,0",
       "N383000.12", "W0771500.12"},
      // failed before: latitude of one digit degrees
      {"latitude 53000.0", "53000.0", "0771500.0", "N05 30 00.0 ,W077 15 00.0 ,A,46,1,0", "N053000.0 ",
       "W0771500.0 "},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    DescRecord rec = ptexp::Record(
        {.ssn = "0001", .designation = "A", .pid = "AB1234", .latHemi = "N", .lat = r.lat, .lonHemi = "W", .lon = r.lon,
         .hTech = "X"});
    const std::string before(RecordBytes(rec));
    EXPECT_EQ(StreetAtlasLine(rec), r.street);
    const std::optional<HandHeldLine> hand = HandHeldLineFor(rec, "AGENCY");
    ASSERT_TRUE(hand.has_value());
    EXPECT_EQ(hand->latitude, r.handLat);
    EXPECT_EQ(hand->longitude, r.handLon);
    EXPECT_EQ(std::string(RecordBytes(rec)), before);
  }
}

}  // namespace unpadded_positions_test

namespace written_letters_test {

// The hand-held list, the Street Atlas list (and the index listing, in its
// own test) write the letters as the D-file export does: upper-case, a
// blank as N and W. Before, a blank or lower-case letter went out as
// stored, and Check > HH Discrepancies refused the list it was given
// ("N/S expected.", "E/W expected.").
TEST(WrittenLetters, HandHeldAndStreetAtlasLinesAndTheirCheck) {
  struct Row {
    const char *name, *latHemi, *lonHemi, *street, *handLat, *handLon;
  } rows[] = {
      {"control N W", "N", "W", "N38 30 12.12,W077 15 30.12,A,46,1,0", "N383012.12", "W0771530.12"},
      {"blank letters", " ", " ", "N38 30 12.12,W077 15 30.12,A,46,1,0", "N383012.12", "W0771530.12"},
      {"lower-case s e", "s", "e", "S38 30 12.12,E077 15 30.12,A,46,1,0", "S383012.12", "E0771530.12"},
      {"S E", "S", "E", "S38 30 12.12,E077 15 30.12,A,46,1,0", "S383012.12", "E0771530.12"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const DescRecord rec = ptexp::Record({.ssn = "0001", .designation = "A", .pid = "AB1238", .latHemi = r.latHemi,
                                          .lat = "383012.12", .lonHemi = r.lonHemi, .lon = "0771530.12", .hTech = "X"});
    EXPECT_EQ(StreetAtlasLine(rec), r.street);
    const std::optional<HandHeldLine> hand = HandHeldLineFor(rec, "GEOCAC");
    ASSERT_TRUE(hand.has_value());
    EXPECT_EQ(hand->latitude, r.handLat);
    EXPECT_EQ(hand->longitude, r.handLon);
    // The list as written passes the file check.
    const std::string db = "<html><table><tr><td>UID</td><td> 5 </td></tr></table>";
    // (Without its agency: the agency table is not what this test is about.)
    const std::string text = hand->Text().substr(0, hand->Text().rfind('|'));
    const HandHeldCheck check = CheckHandHeldText(text + "\r\n", [&](const std::string&, std::string& reply,
                                                                             std::string&) { reply = db; });
    EXPECT_EQ(check.report, "PID              PROBLEM\r\n\r\n") << hand->Text();
  }
}

// A western longitude beyond 180 degrees (234 W, what the position window
// stores for 126 E) goes out at its eastern distance, as the KML writer
// writes it: the line wrote "W234 00 00.00". Its seconds keep the
// decimals stored. W 179 30 is the control.
TEST(WrittenLetters, StreetAtlasLongitudeBeyond180) {
  struct Row {
    const char *name, *lonHemi, *lon, *street;
  } rows[] = {
      {"W 234", "W", "2340000.00", "N35 00 00.00,E126 00 00.00,A,46,1,0"},
      {"W 234 00 00.12345", "W", "2340000.12345", "N35 00 00.00,E125 59 59.87,A,46,1,0"},
      {"E 200 15", "E", "2001500.00", "N35 00 00.00,W159 45 00.00,A,46,1,0"},
      {"control W 179 30", "W", "1793000.00", "N35 00 00.00,W179 30 00.00,A,46,1,0"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const DescRecord rec = ptexp::Record({.ssn = "0001", .designation = "A", .pid = "AB1238", .latHemi = "N",
                                          .lat = "350000.00", .lonHemi = r.lonHemi, .lon = r.lon, .hTech = "X"});
    EXPECT_EQ(StreetAtlasLine(rec), r.street);
  }
}

}  // namespace written_letters_test
