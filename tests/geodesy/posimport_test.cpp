// Positions from GPX, KML and Garmin text files into a project on disk:
// matching by PID, anchor SSN and designation, the fields written, adjusted
// marks left alone, the counts, the Garmin format refusals, and the files
// themselves left as they were. The fixtures are read by gpsbabel too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "geodesy/posimport.h"
#include "platform/oldtext.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "support/statefixture.h"
#include "support/testenv.h"
#include "geoproject.h"

namespace {

namespace fs = std::filesystem;

fs::path PosFixture(const char* name) { return pvtest::FixturesDir() / "geodesy" / name; }

std::string PosMarkBytes(const char* ssn, const char* desig, const char* pid = "",
                         const char* source = "") {
  DescRecord r;
  ClearRecord(r);
  r.SSN = ssn;
  r.Designation = desig;
  r.PID = pid;
  r.HSource = source;
  if (*source) {
    r.HDatum = "27";
    r.LatHemi = "N";
    r.Latitude = "391234.56789";
    r.LonHemi = "W";
    r.Longitude = "0771234.56789";
  }
  r.DRCode = "R";
  return std::string(RecordBytes(r));
}

// A project of two marks: 0012 SMITH 2 without a PID, 0013 JONES with PID
// CD5678 and an adjusted position.
class PosImport : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    strProgramTitle = "Parvane";
    strDefSPCZone1 = "MD";
    dir_ = pvtest::MakeTempDir("posimport");
    ASSERT_EQ(pvtest::OpenGeoProject((dir_ / "job.des").string(),
                                     PosMarkBytes("0000", "") + PosMarkBytes("0012", "SMITH 2") +
                                         PosMarkBytes("0013", "JONES", "CD5678", "A")),
              "");
  }
  // Mark `ssn` read back from the file (SSN "" when it is not there).
  DescRecord Mark(int ssn) { return pvtest::ReadBackGeoMark(ssn); }
  fs::path dir_;
};

struct PosExpect {
  const char* pid;
  const char* latHemi;
  const char* lat;
  const char* lonHemi;
  const char* lon;
  const char* technique;
};
void ExpectPosition(const DescRecord& r, const PosExpect& e) {
  EXPECT_EQ(r.PID.trimmed(), e.pid);
  EXPECT_EQ(r.LatHemi.str(), e.latHemi);
  EXPECT_EQ(r.Latitude.trimmed(), e.lat);
  EXPECT_EQ(r.LonHemi.str(), e.lonHemi);
  EXPECT_EQ(r.Longitude.trimmed(), e.lon);
  EXPECT_EQ(r.HSource.str(), "O");
  EXPECT_EQ(r.HTech.str(), e.technique);
  EXPECT_EQ(r.HOrder.str(), "4");
}

TEST_F(PosImport, GpxMatchesByPidThenDesignationAndAppends) {
  const std::string file = pvtest::ReadBytes(PosFixture("waypoints.gpx"));
  const PosImportReport r = ImportGpxPositions(PosFixture("waypoints.gpx").string());
  EXPECT_TRUE(r.completed);
  EXPECT_EQ(r.title, kGpxImportTitle);
  // GH0001 has no comment: named, not taken.
  EXPECT_EQ(r.message,
            "1 Points added.\r\n1 Points updated.\r\n"
            "The waypoint on line 15 (GH0001) not taken: no comment (<cmt>) gives its designation.");
  EXPECT_EQ(pvtest::ReadBytes(PosFixture("waypoints.gpx")), file) << "the file is never rewritten";

  // Found by its designation: takes the file's PID and position.
  const DescRecord smith = Mark(12);
  ExpectPosition(smith, {"AB1234", "N", "383000.0", "W", "0771500.0", "W"});
  EXPECT_EQ(smith.HDatum.str(), "83");
  // Found by its PID, adjusted: only the datum code changes, and it is not counted.
  const DescRecord jones = Mark(13);
  EXPECT_EQ(jones.HSource.str(), "A");
  EXPECT_EQ(jones.Latitude.str(), "391234.56789");
  EXPECT_EQ(jones.HDatum.str(), "83");
  // A waypoint without a name: a new mark with no PID (not the PID of the
  // waypoint before it) and the codes of a new mark.
  const DescRecord added = Mark(14);
  ExpectPosition(added, {"", "N", "383600.0", "W", "0771800.0", "W"});
  EXPECT_EQ(added.Designation.trimmed(), "NO NAME MARK");
  EXPECT_EQ(added.DRCode.str() + added.RecCode.str() + added.Condition.str(), "RMG");
  EXPECT_EQ(added.SPCZone1.trimmed(), "MD");
  // A waypoint without a comment is not imported.
  EXPECT_EQ(Mark(15).SSN.trimmed(), "");
  EXPECT_EQ(intHighSSN, 14);
}

TEST_F(PosImport, GpxLinesThatGiveNoWaypoint) {
  const std::string before = pvtest::ReadBytes(strDesFileName);
  struct Case {
    const char* file;
    const char* message;
    const char* why;
  } cases[] = {{"truncated.gpx",
                "0 Points added.\r\n0 Points updated.\r\n"
                "The waypoint on line 3 (AB1234) not taken: no comment (<cmt>) gives its designation.",
                "the waypoint is cut off before its comment: named"}};
  for (const Case& c : cases) {
    const PosImportReport r = ImportGpxPositions(PosFixture(c.file).string());
    EXPECT_EQ(r.message, c.message) << c.why;
    EXPECT_EQ(pvtest::ReadBytes(strDesFileName), before) << c.why;
  }
  // A binary file, a coordinate too large for any mark and a missing file.
  pvtest::WriteBytes(dir_ / "binary.gpx", std::string("\x00\xff<wpt \x01\n<cmt>\x80\r\n", 17));
  EXPECT_EQ(ImportGpxPositions((dir_ / "binary.gpx").string()).message,
            "0 Points added.\r\n0 Points updated.");
  pvtest::WriteBytes(dir_ / "huge.gpx", "<wpt lat=\"9e300\" lon=\"1\">\n<cmt>HUGE</cmt>\n");
  const PosImportReport huge = ImportGpxPositions((dir_ / "huge.gpx").string());
  EXPECT_TRUE(huge.completed);
  EXPECT_EQ(huge.message, "0 Points added.\r\n0 Points updated.\r\nInvalid position in the waypoint of HUGE: left out.");
  EXPECT_EQ(pvtest::ReadBytes(strDesFileName), before);
  EXPECT_FALSE(ImportGpxPositions((dir_ / "none.gpx").string()).completed);
}

// A GPX file is XML: a waypoint written on one line, its attributes in
// either order and either quote, indented with tabs, were all missed (the
// reading looked for tags at the start of a line: "The waypoint on line 3
// not taken: no comment" though the comment was there). Each waypoint goes
// through the same steps as one written over several lines.
TEST_F(PosImport, GpxWaypointsAreReadAsXml) {
  const auto project = [&] {
    ASSERT_EQ(pvtest::OpenGeoProject(strDesFileName, PosMarkBytes("0000", "") + PosMarkBytes("0012", "SMITH 2") +
                                                         PosMarkBytes("0013", "JONES", "CD5678", "A")),
              "");
  };
  struct Case {
    const char* why;
    std::string bytes;
  } cases[] = {
      {"one line each, both attribute orders, single quotes",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\">\n"
       "<wpt lat=\"38.5\" lon=\"-77.25\"><ele>12.4</ele><name>AB1234</name><cmt>SMITH 2</cmt></wpt>"
       "<wpt lon='-77.26543210' lat='38.51234567'><name>CD5678</name><cmt>jones</cmt><desc>adjusted mark</desc></wpt>\n"
       "<wpt\tlon=\"-77.30000\"\n lat=\"38.60000\"><cmt>No Name Mark</cmt></wpt><wpt lat=\"38.7\" lon=\"-77.4\"><name>GH0001</name></wpt>\n"
       "</gpx>\n"},
      {"indented with tabs", pvtest::ReadBytes(PosFixture("tabs.gpx"))},
      // The comment before the name, and a comment out of any waypoint.
      {"children in another order",
       "<gpx><metadata><name>RUN</name></metadata>\n<rte><rtept lat=\"1\" lon=\"1\"><cmt>ROUTE</cmt></rtept></rte>\n"
       "<wpt lat=\"38.5\" lon=\"-77.25\"><cmt>SMITH 2</cmt><name>AB1234</name></wpt>\n"
       "<wpt lat=\"38.51234567\" lon=\"-77.26543210\">\n<name>CD5678</name>\n<cmt>jones</cmt>\n</wpt>\n"
       "<wpt lat=\"38.60000\" lon=\"-77.30000\">\n<cmt>No Name Mark</cmt>\n</wpt>\n"
       "<wpt lat=\"38.7\" lon=\"-77.4\" />\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    project();
    pvtest::WriteBytes(dir_ / "peer.gpx", c.bytes);
    const PosImportReport r = ImportGpxPositions((dir_ / "peer.gpx").string());
    ASSERT_TRUE(r.completed) << r.message;
    EXPECT_EQ(r.message.substr(0, r.message.find("\r\nThe waypoint")), "1 Points added.\r\n1 Points updated.");
    EXPECT_NE(r.message.find(" not taken: no comment (<cmt>) gives its designation."), std::string::npos);
    ExpectPosition(Mark(12), {"AB1234", "N", "383000.0", "W", "0771500.0", "W"});
    EXPECT_EQ(Mark(13).HSource.str(), "A");
    EXPECT_EQ(Mark(13).HDatum.str(), "83");
    ExpectPosition(Mark(14), {"", "N", "383600.0", "W", "0771800.0", "W"});
    EXPECT_EQ(Mark(14).Designation.trimmed(), "NO NAME MARK");
    EXPECT_EQ(Mark(15).SSN.trimmed(), "");
  }
  // The waypoint with no comment is named by the line it starts on.
  project();
  pvtest::WriteBytes(dir_ / "peer.gpx", cases[0].bytes);
  EXPECT_EQ(ImportGpxPositions((dir_ / "peer.gpx").string()).message,
            "1 Points added.\r\n1 Points updated.\r\n"
            "The waypoint on line 5 (GH0001) not taken: no comment (<cmt>) gives its designation.");
}

TEST_F(PosImport, KmlPlacemarks) {
  struct Case {
    const char* file;
    const char* shiftLat;
    PosExpect smith;
    const char* roundNumbers;
  } cases[] = {
      {"placemarks.kml", "", {"", "N", "383044.4", "W", "0771555.6", "W"}, "N383000.0 W0771500.0"},
      // 1.50 seconds of latitude shift: stored 1.50 seconds further south.
      {"placemarks.kml", "1.50", {"", "N", "383042.9", "W", "0771555.6", "W"}, "N382958.5 W0771500.0"},
      // A Vesk file: two decimals and technique X.
      {"vesk.kml", "", {"", "N", "383044.44", "W", "0771555.56", "X"}, "N383000.0 W0771500.0"},
  };
  for (const Case& c : cases) {
    SetUp();
    const PosImportReport r = ImportKmlPositions(PosFixture(c.file).string(), c.shiftLat, "0");
    EXPECT_TRUE(r.completed) << c.file;
    EXPECT_EQ(r.title, kKmlImportTitle);
    // SMITH 2 by its designation and the new mark; not the ".0" placemark,
    // nor the one whose anchor names a mark of another name: both named.
    EXPECT_EQ(r.message, std::string("1 Points added.\r\n1 Points updated.\r\n"
                                     "The placemark of ROUND NUMBERS not taken: its position ends in \".0\" (") +
                             c.roundNumbers +
                             ").\r\nThe placemark of ANCHORED not taken: its anchor names SSN 0013, which "
                             "holds another mark.")
        << c.file;
    ExpectPosition(Mark(12), c.smith);
    EXPECT_EQ(Mark(13).Latitude.str(), "391234.56789");
    EXPECT_EQ(Mark(13).HDatum.str(), "27");
    const DescRecord added = Mark(14);
    EXPECT_EQ(added.Designation.trimmed(), "NEW KML MARK");
    EXPECT_EQ(added.PID.str(), "KL0001");
    EXPECT_EQ(added.DRCode.str(), " ") << "KML sets no codes";
    EXPECT_EQ(Mark(15).SSN.trimmed(), "") << "the .0 placemark is not stored";
  }
  // A second run finds its own marks again but leaves "O" positions alone,
  // and says so.
  EXPECT_EQ(ImportKmlPositions(PosFixture("placemarks.kml").string(), "", "").message,
            "0 Points added.\r\n0 Points updated.\r\n"
            "The placemark of SMITH 2 not taken: the position of mark 0012 has source \"O\", which this "
            "import does not replace.\r\n"
            "The placemark of ROUND NUMBERS not taken: its position ends in \".0\" (N383000.0 W0771500.0).\r\n"
            "The placemark of ANCHORED not taken: its anchor names SSN 0013, which holds another mark.\r\n"
            "The placemark of NEW KML MARK not taken: the position of mark 0014 has source \"O\", which this "
            "import does not replace.");

  pvtest::WriteBytes(dir_ / "split.kml",
                     "<Placemark>\n<name>SMITH 2</name>\n<coordinates>\n-77.1,38.1,0\n</coordinates>\n");
  const std::string before = pvtest::ReadBytes(strDesFileName);
  const PosImportReport split = ImportKmlPositions((dir_ / "split.kml").string(), "", "");
  EXPECT_FALSE(split.completed);
  EXPECT_EQ(split.message, "Invalid procedure call or argument");
  EXPECT_EQ(pvtest::ReadBytes(strDesFileName), before);
}

// A waypoint or placemark whose position no mark can hold is left out and
// named; the marks before and after it are imported and counted. Beside it
// the ordinary waypoint and placemark of the same file.
TEST_F(PosImport, APositionOutOfRangeIsLeftOutAndNamed) {
  pvtest::WriteBytes(dir_ / "golf.gpx",
                     "<wpt lat=\"38.5\" lon=\"-77.25\">\n<cmt>SMITH 2</cmt>\n</wpt>\n"
                     "<wpt lat=\"95.5\" lon=\"-77.25\">\n<cmt>GOLF</cmt>\n</wpt>\n"
                     "<wpt lat=\"38.6\" lon=\"-377.3\">\n<cmt>INDIA</cmt>\n</wpt>\n"
                     "<wpt lat=\"38.6\" lon=\"-77.3\">\n<cmt>HOTEL</cmt>\n</wpt>\n");
  const PosImportReport gpx = ImportGpxPositions((dir_ / "golf.gpx").string());
  EXPECT_TRUE(gpx.completed);
  EXPECT_EQ(gpx.message,
            "1 Points added.\r\n1 Points updated.\r\n"
            "Invalid position in the waypoint of GOLF: left out.\r\n"
            "Invalid position in the waypoint of INDIA: left out.");
  ExpectPosition(Mark(12), {"", "N", "383000.0", "W", "0771500.0", "W"});
  EXPECT_EQ(Mark(14).Designation.trimmed(), "HOTEL");
  EXPECT_EQ(Mark(14).Latitude.trimmed(), "383600.0");
  EXPECT_EQ(Mark(15).SSN.trimmed(), "") << "GOLF and INDIA are not stored";

  SetUp();
  pvtest::WriteBytes(dir_ / "golf.kml",
                     "<Placemark>\n<name>SMITH 2</name>\n<coordinates>-77.26543210,38.51234567,0</coordinates>\n"
                     "<Placemark>\n<name>GOLF</name>\n<coordinates>-77.26543210,-95.51234567,0</coordinates>\n"
                     "<Placemark>\n<name>HOTEL</name>\n<coordinates>-77.36543210,38.41234567,0</coordinates>\n");
  const PosImportReport kml = ImportKmlPositions((dir_ / "golf.kml").string(), "", "");
  EXPECT_TRUE(kml.completed);
  EXPECT_EQ(kml.message,
            "1 Points added.\r\n1 Points updated.\r\nInvalid position in the placemark of GOLF: left out.");
  EXPECT_EQ(Mark(12).Latitude.trimmed(), "383044.4");
  EXPECT_EQ(Mark(14).Designation.trimmed(), "HOTEL");
  EXPECT_EQ(Mark(15).SSN.trimmed(), "");
}

// The plotting shift comes off each coordinate's distance from the equator
// or the meridian, as the aerial view put it on: a mark in any quarter of
// the globe comes back where it was. The file holds what the aerial view
// writes for the four marks with shifts of 1.50" and 0.90": each coordinate
// is sign * (degrees + minutes / 60 + (seconds + shift) / 3600), east
// positive, worked out in decimal arithmetic to 12 places. The southern rows
// came back 3.0" further south.
TEST_F(PosImport, KmlShiftInEveryQuarter) {
  pvtest::WriteBytes(dir_ / "quarters.kml",
                     "<Placemark>\n<name>Q NW</name>\n<coordinates>-77.250388888889,38.500555555556,0</coordinates>\n"
                     "<Placemark>\n<name>Q SW</name>\n<coordinates>-77.250388888889,-12.500555555556,0</coordinates>\n"
                     "<Placemark>\n<name>Q NE</name>\n<coordinates>2.294833333333,48.858888888889,0</coordinates>\n"
                     "<Placemark>\n<name>Q SE</name>\n<coordinates>151.211444444444,-33.860388888889,0</coordinates>\n");
  const PosImportReport r = ImportKmlPositions((dir_ / "quarters.kml").string(), " 1.50", " 0.90");
  EXPECT_EQ(r.message, "4 Points added.\r\n0 Points updated.");
  const PosExpect expected[] = {{"", "N", "383000.5", "W", "0771500.5", "W"},
                                {"", "S", "123000.5", "W", "0771500.5", "W"},
                                {"", "N", "485130.5", "E", "0021740.5", "W"},
                                {"", "S", "335135.9", "E", "1511240.3", "W"}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ExpectPosition(Mark(14 + i), expected[i]);
  }
}

TEST_F(PosImport, GarminWaypoints) {
  const PosImportReport r = ImportGarminPositions(PosFixture("garmin.txt").string());
  EXPECT_TRUE(r.completed);
  EXPECT_EQ(r.title, kGarminImportTitle);
  EXPECT_EQ(r.message, "1 Points added.\r\n1 Points updated.");
  // HOME01 is no PID: SMITH 2 is found by its designation and keeps its
  // own (blank) PID.
  const DescRecord smith = Mark(12);
  ExpectPosition(smith, {"", "N", "381234.5", "W", "0771234.5", "W"});
  EXPECT_EQ(smith.HDatum.str(), "83");
  // "001" with a time stamp for its description is skipped; XY9999 with a
  // time stamp becomes a new mark under the last designation read.
  const DescRecord added = Mark(14);
  ExpectPosition(added, {"XY9999", "S", "123000.0", "W", "0770000.0", "W"});
  EXPECT_EQ(added.Designation.trimmed(), "SMITH 2");
  EXPECT_EQ(added.DRCode.str() + added.RecCode.str() + added.Condition.str(), "RMG");
  EXPECT_EQ(Mark(15).SSN.trimmed(), "");
}

// A six-character waypoint name that is no PID ("WPT001", "BRIDGE") was
// written over the PID of the mark found by its description, after which
// the description window refused the mark ("Invalid PID!"). As in the GPX
// import, only a PID goes into a mark's PID: a mark keeps its own, a new
// mark has none; a waypoint named by a PID still gives it (the control).
TEST_F(PosImport, GarminNamesThatAreNoPidLeaveTheMarksPid) {
  ASSERT_EQ(pvtest::OpenGeoProject(strDesFileName, PosMarkBytes("0000", "") + PosMarkBytes("0012", "SMITH 2", "AB1234") +
                                                       PosMarkBytes("0013", "JONES") + PosMarkBytes("0014", "KENT")),
            "");
  const std::string head =
      "Grid\tLat/Lon hddd\xB0mm'ss.s\"\r\nDatum\tNAD83\r\n\r\nHeader\tName\tDescription\tType\tPosition\tAltitude\r\n";
  pvtest::WriteBytes(dir_ / "names.txt",
                     head + "Waypoint\tWPT001\tSMITH 2\tUser Waypoint\tN38 30 00.0 W77 15 00.0\t\r\n" +
                         "Waypoint\tBRIDGE\tJONES\tUser Waypoint\tN38 36 00.0 W77 18 00.0\t\r\n" +
                         "Waypoint\tCD5678\tKENT\tUser Waypoint\tN38 42 00.0 W77 24 00.0\t\r\n" +
                         "Waypoint\tWPT002\tNEW ONE\tUser Waypoint\tN38 48 00.0 W77 30 00.0\t\r\n");
  const PosImportReport r = ImportGarminPositions((dir_ / "names.txt").string());
  EXPECT_EQ(r.message, "1 Points added.\r\n3 Points updated.");
  ExpectPosition(Mark(12), {"AB1234", "N", "383000.0", "W", "0771500.0", "W"});
  ExpectPosition(Mark(13), {"", "N", "383600.0", "W", "0771800.0", "W"});
  ExpectPosition(Mark(14), {"CD5678", "N", "384200.0", "W", "0772400.0", "W"});
  ExpectPosition(Mark(15), {"", "N", "384800.0", "W", "0773000.0", "W"});
  EXPECT_EQ(Mark(15).Designation.trimmed(), "NEW ONE");
}

TEST_F(PosImport, GarminFormatRefusals) {
  const std::string before = pvtest::ReadBytes(strDesFileName);
  struct Case {
    const char* file;
    const char* message;
  } cases[] = {{"garmin_minutes.txt", "Invalid grid!"},
               {"garmin_wgs84.txt", "Invalid datum!"},
               {"garmin_noheader.txt", "Invalid data format!"}};
  for (const Case& c : cases) {
    const PosImportReport r = ImportGarminPositions(PosFixture(c.file).string());
    EXPECT_FALSE(r.completed) << c.file;
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(r.icon, MsgIcon::Critical);
    EXPECT_EQ(r.title, kGarminImportTitle);
    EXPECT_EQ(pvtest::ReadBytes(strDesFileName), before) << c.file;
  }
  // The NAD 27 datum gives datum code 27.
  std::string nad27 = pvtest::ReadBytes(PosFixture("garmin.txt"));
  nad27.replace(nad27.find("NAD83"), 5, "NAD27");
  pvtest::WriteBytes(dir_ / "nad27.txt", nad27);
  ASSERT_TRUE(ImportGarminPositions((dir_ / "nad27.txt").string()).completed);
  EXPECT_EQ(Mark(12).HDatum.str(), "27");
}

// With SSN 9999 in use a new mark has no slot: each waypoint that would
// make one is named and left out, the rest are imported and counted (the
// project is writable: no "Could not write"), and mark 1000 (what a cut
// "10000" would name) is left alone.
TEST_F(PosImport, NoNewMarkAfter9999) {
  pvtest::WriteBytes(strDesFileName, PosMarkBytes("0000", "") + PosMarkBytes("1000", "THOUSAND") +
                                         PosMarkBytes("9999", "LAST") + PosMarkBytes("0013", "JONES", "CD5678"));
  std::string error;
  LoadDesFile(strDesFileName, error);
  ASSERT_EQ(error, "");
  const std::string thousand = pvtest::ReadBytes(strDesFileName).substr(kDescRecordLength, kDescRecordLength);
  const PosImportReport r = ImportGpxPositions(PosFixture("waypoints.gpx").string());
  EXPECT_TRUE(r.completed);
  EXPECT_EQ(r.message,
            "0 Points added.\r\n1 Points updated.\r\n"
            "The waypoint of SMITH 2 not taken: no SSN is left for a new mark (the project holds SSN 9999).\r\n"
            "The waypoint of NO NAME MARK not taken: no SSN is left for a new mark (the project holds SSN 9999).\r\n"
            "The waypoint on line 15 (GH0001) not taken: no comment (<cmt>) gives its designation.");
  EXPECT_EQ(Mark(13).Latitude.trimmed(), "383044.4");
  EXPECT_EQ(pvtest::ReadBytes(strDesFileName).size(), 4 * kDescRecordLength);
  EXPECT_EQ(pvtest::ReadBytes(strDesFileName).substr(kDescRecordLength, kDescRecordLength), thousand);

  // A waypoint whose mark would hold "@" is named by its "@" (it was named
  // "no SSN is left"), beside one named by the SSN.
  pvtest::WriteBytes(dir_ / "at.gpx", "<wpt lat=\"38.6\" lon=\"-77.3\">\n<cmt>BM 12 @ BRIDGE</cmt>\n</wpt>\n"
                                      "<wpt lat=\"38.7\" lon=\"-77.4\">\n<cmt>HOTEL</cmt>\n</wpt>\n");
  EXPECT_EQ(ImportGpxPositions((dir_ / "at.gpx").string()).message,
            "0 Points added.\r\n0 Points updated.\r\n"
            "The waypoint of BM 12 @ BRIDGE not taken: \"@\" in Designation.\r\n"
            "The waypoint of HOTEL not taken: no SSN is left for a new mark (the project holds SSN 9999).");
}

// A waypoint whose mark would hold "@" (it ends a record) is left out and
// named; the waypoints after it are imported and counted, and no SSN is
// spent on it (no phantom mark named). Each format, beside a mark without
// "@"; then a mark the project holds with "@" in its text.
TEST_F(PosImport, AMarkThatWouldHoldAtIsNamedAndTheRestImported) {
  const std::string garminHead =
      "Grid\tLat/Lon hddd\xB0mm'ss.s\"\r\nDatum\tNAD83\r\n\r\nHeader\tName\tDescription\tType\tPosition\tAltitude\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    std::function<PosImportReport(const std::string&)> import;
    const char* message;
  } cases[] = {
      {"at.gpx",
       "<wpt lat=\"38.5\" lon=\"-77.25\">\n<cmt>SMITH 2</cmt>\n</wpt>\n"
       "<wpt lat=\"38.6\" lon=\"-77.3\">\n<cmt>BM 12 @ BRIDGE</cmt>\n</wpt>\n"
       "<wpt lat=\"38.7\" lon=\"-77.4\">\n<cmt>HOTEL</cmt>\n</wpt>\n",
       [](const std::string& f) { return ImportGpxPositions(f); },
       "1 Points added.\r\n1 Points updated.\r\n"
       "The waypoint of BM 12 @ BRIDGE not taken: \"@\" in Designation."},
      {"at.kml",
       "<Placemark>\n<name>SMITH 2</name>\n<coordinates>-77.26543210,38.51234567,0</coordinates>\n"
       "<Placemark>\n<name>BM 12 @ BRIDGE</name>\n<coordinates>-77.36543210,38.61234567,0</coordinates>\n"
       "<Placemark>\n<name>HOTEL</name>\n<coordinates>-77.46543210,38.71234567,0</coordinates>\n",
       [](const std::string& f) { return ImportKmlPositions(f, "", ""); },
       "1 Points added.\r\n1 Points updated.\r\n"
       "The placemark of BM 12 @ BRIDGE not taken: \"@\" in Designation."},
      {"at.txt",
       garminHead + "Waypoint\tW1\tSMITH 2\tUser Waypoint\tN38 30 00.0 W77 15 00.0\t\r\n" +
           "Waypoint\tW2\tBM 12 @ BRIDGE\tUser Waypoint\tN38 36 00.0 W77 18 00.0\t\r\n" +
           "Waypoint\tW3\tHOTEL\tUser Waypoint\tN38 42 00.0 W77 24 00.0\t\r\n",
       [](const std::string& f) { return ImportGarminPositions(f); },
       "1 Points added.\r\n1 Points updated.\r\n"
       "The waypoint of BM 12 @ BRIDGE not taken: \"@\" in Designation."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    pvtest::WriteBytes(dir_ / c.name, c.bytes);
    const PosImportReport r = c.import((dir_ / c.name).string());
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(Mark(12).HSource.str(), "O");
    EXPECT_EQ(Mark(14).Designation.trimmed(), "HOTEL") << "the mark after it takes the next SSN";
    EXPECT_EQ(Mark(15).SSN.trimmed(), "");
  }

  // A mark the project holds with "@" in its text: its waypoint is named
  // by the mark and the field, the mark stays as it was.
  SetUp();
  std::string marked = PosMarkBytes("0012", "SMITH 2");
  marked.replace(marked.size() - 3000, 8, "MAIL@BOX");
  pvtest::WriteBytes(strDesFileName, PosMarkBytes("0000", "") + marked);
  std::string error;
  LoadDesFile(strDesFileName, error);
  ASSERT_EQ(error, "");
  const std::string before = pvtest::ReadBytes(strDesFileName);
  pvtest::WriteBytes(dir_ / "held.gpx", "<wpt lat=\"38.5\" lon=\"-77.25\">\n<cmt>SMITH 2</cmt>\n</wpt>\n");
  const PosImportReport held = ImportGpxPositions((dir_ / "held.gpx").string());
  EXPECT_TRUE(held.completed);
  EXPECT_EQ(held.message.substr(0, held.message.find(" in ")),
            "0 Points added.\r\n0 Points updated.\r\nThe waypoint of SMITH 2 not taken: \"@\"");
  EXPECT_EQ(pvtest::ReadBytes(strDesFileName), before);
}

// Names read from a UTF-8 file (as GPX and KML files are) are compared as
// the project holds them, in Windows-1252, with their character references
// read: the marks are found, not doubled. A name the code page cannot hold
// makes no new mark: named.
TEST_F(PosImport, NamesFromUtf8AreComparedAsTheProjectHoldsThem) {
  const std::string accented = "M7\xC9\xD1\xD6" "FGH";            // as the project holds it
  const std::string accentedUtf8 = "M7\xC3\x89\xC3\x91\xC3\x96" "FGH";  // as the export writes it
  const auto project = [&] {
    ASSERT_EQ(pvtest::OpenGeoProject(strDesFileName, PosMarkBytes("0000", "") + PosMarkBytes("0012", accented.c_str()) +
                                                         PosMarkBytes("0013", "A&B <1>")),
              "");
  };
  project();
  pvtest::WriteBytes(dir_ / "names.gpx",
                     "<wpt lat=\"38.5\" lon=\"-77.25\">\n<name>0099</name>\n<cmt>" + accentedUtf8 +
                         "</cmt>\n</wpt>\n"
                         "<wpt lat=\"38.6\" lon=\"-77.3\">\n<cmt>A&amp;B &lt;1&gt;</cmt>\n</wpt>\n"
                         "<wpt lat=\"38.7\" lon=\"-77.4\">\n<cmt>\xC5\x81" "ODZ</cmt>\n</wpt>\n");
  const PosImportReport gpx = ImportGpxPositions((dir_ / "names.gpx").string());
  EXPECT_EQ(gpx.message,
            "0 Points added.\r\n2 Points updated.\r\n"
            "The waypoint of ?ODZ not taken: its comment holds a character a project cannot hold.");
  EXPECT_EQ(Mark(12).Latitude.trimmed(), "383000.0");
  EXPECT_EQ(Mark(13).Latitude.trimmed(), "383600.0");
  EXPECT_EQ(Mark(14).SSN.trimmed(), "");

  project();
  pvtest::WriteBytes(dir_ / "names.kml",
                     "<Placemark>\n<name>" + accentedUtf8 +
                         "</name>\n<coordinates>-77.26543210,38.51234567,0</coordinates>\n"
                         "<Placemark>\n<name>A&amp;B &lt;1&gt;</name>\n"
                         "<coordinates>-77.36543210,38.61234567,0</coordinates>\n");
  const PosImportReport kml = ImportKmlPositions((dir_ / "names.kml").string(), "", "");
  EXPECT_EQ(kml.message, "0 Points added.\r\n2 Points updated.");
  EXPECT_EQ(Mark(12).Latitude.trimmed(), "383044.4");
  EXPECT_EQ(Mark(14).SSN.trimmed(), "");

  // A Garmin description in UTF-8 (as newer exports write the file).
  project();
  pvtest::WriteBytes(dir_ / "names.txt",
                     "Grid\tLat/Lon hddd\xC2\xB0mm'ss.s\"\r\nDatum\tNAD83\r\n\r\n"
                     "Header\tName\tDescription\tType\tPosition\tAltitude\r\n"
                     "Waypoint\tW1\t" + accentedUtf8 + "\tUser Waypoint\tN38 30 00.0 W77 15 00.0\t\r\n");
  EXPECT_EQ(ImportGarminPositions((dir_ / "names.txt").string()).message, "0 Points added.\r\n1 Points updated.");
  EXPECT_EQ(Mark(12).Latitude.trimmed(), "383000.0");
}

// Marks sharing a designation each take their own waypoint's position: the
// GPX import finds a mark by the SSN the export writes as its name (while it
// holds the mark the comment names), the KML import by the aerial view's
// anchor, Parvane's "0013--" and Lumbrate's "--0012" alike. Without either
// the first of the designation is found, as before; a waypoint that names
// no PID leaves the mark's own PID.
TEST_F(PosImport, MarksSharingADesignationAreFoundByWhatTheExportWrote) {
  const auto project = [&] {
    ASSERT_EQ(pvtest::OpenGeoProject(strDesFileName, PosMarkBytes("0000", "") + PosMarkBytes("0012", "M1", "AB1234") +
                                                         PosMarkBytes("0013", "M1", "CD5678")),
              "");
  };
  project();
  pvtest::WriteBytes(dir_ / "shared.gpx",
                     "<wpt lat=\"38.6\" lon=\"-77.3\">\n<name>0013</name>\n<cmt>M1</cmt>\n</wpt>\n"
                     "<wpt lat=\"38.5\" lon=\"-77.25\">\n<name>0012</name>\n<cmt>M1</cmt>\n</wpt>\n");
  EXPECT_EQ(ImportGpxPositions((dir_ / "shared.gpx").string()).message, "0 Points added.\r\n2 Points updated.");
  EXPECT_EQ(Mark(12).Latitude.trimmed(), "383000.0");
  EXPECT_EQ(Mark(13).Latitude.trimmed(), "383600.0");
  EXPECT_EQ(Mark(12).PID.str(), "AB1234");
  EXPECT_EQ(Mark(13).PID.str(), "CD5678");

  project();
  pvtest::WriteBytes(dir_ / "shared.kml",
                     "<Placemark>\n<name>M1</name>\n<description>\n<a href=\"Pilvor.htm#0013--\">0013--</a></font>\n"
                     "</description>\n<coordinates>-77.36543210,38.61234567,0</coordinates>\n"
                     "<Placemark>\n<name>M1</name>\n<description>\n<a href=\"Pilvor.htm#--0012\">--0012</a></font>\n"
                     "</description>\n<coordinates>-77.26543210,38.51234567,0</coordinates>\n"
                     // East of Greenwich, a latitude of whole tenths: named.
                     "<Placemark>\n<name>LONDON E</name>\n<coordinates>0.0005,51.5,0</coordinates>\n");
  EXPECT_EQ(ImportKmlPositions((dir_ / "shared.kml").string(), "", "").message,
            "0 Points added.\r\n2 Points updated.\r\n"
            "The placemark of LONDON E not taken: its position ends in \".0\" (N513000.0 E0000001.8).");
  EXPECT_EQ(Mark(12).Latitude.trimmed(), "383044.4");
  EXPECT_EQ(Mark(13).Latitude.trimmed(), "383644.4");

  // A receiver's own waypoint number names no mark: the first M1 by its
  // designation, which keeps its PID.
  project();
  pvtest::WriteBytes(dir_ / "receiver.gpx", "<wpt lat=\"38.6\" lon=\"-77.3\">\n<name>001</name>\n<cmt>M1</cmt>\n</wpt>\n");
  EXPECT_EQ(ImportGpxPositions((dir_ / "receiver.gpx").string()).message, "0 Points added.\r\n1 Points updated.");
  EXPECT_EQ(Mark(12).Latitude.trimmed(), "383600.0");
  EXPECT_EQ(Mark(12).PID.str(), "AB1234");
}

// The fixtures are what a real reader accepts, not shapes made for this code.
TEST(PosImportFixtures, GpsbabelReadsThem) {
  if (!fs::exists("/usr/bin/gpsbabel")) GTEST_SKIP() << "gpsbabel is not installed";
  struct Case {
    const char* format;
    const char* file;
  } cases[] = {{"gpx", "waypoints.gpx"}, {"gpx", "tabs.gpx"},           {"kml", "placemarks.kml"},
               {"kml", "vesk.kml"},      {"garmin_txt", "garmin.txt"}};
  for (const Case& c : cases) {
    const std::string cmd = std::string("/usr/bin/gpsbabel -i ") + c.format + " -f '" +
                            PosFixture(c.file).string() + "' -o gpx -F /dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << c.file;
  }
}

}  // namespace
