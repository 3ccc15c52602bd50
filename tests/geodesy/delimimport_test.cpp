// Positions from delimited text files into a project on disk: the set-up
// checks, the coordinate layouts, the matching and update rules, the fields
// of new marks, the reports, the file shapes (LF only, comments, the first
// empty line), plane coordinates and what stops an import.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "geodesy/delimimport.h"
#include "geodesy/zoneproj.h"
#include "grs80.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "support/statefixture.h"
#include "support/testenv.h"
#include "geoproject.h"

namespace {

namespace fs = std::filesystem;

TEST(DelimSetUp, DelimiterOfTheEntry) {
  const std::pair<const char*, const char*> cases[] = {
      {"Tab      ", "\t"}, {"Comma (,)", ","}, {"BackSlash (\\)", "\\"}, {"Pipe (|)", "|"},
      {";", ";"},         {" ", "\t"},        {"", ""}};
  for (const auto& [entry, delimiter] : cases) EXPECT_EQ(DelimiterOfEntry(entry), delimiter) << entry;
  for (const char* entry : kDelimiterEntries) EXPECT_EQ(DelimiterOfEntry(entry).size(), 1u) << entry;
}

TEST(DelimSetUp, DelimiterConflictsAndDuplicates) {
  DelimColumnTypes types;
  types[0] = "PID";
  types[2] = "Tech (HH1, HH2)";
  types[3] = "Lat (DD,MM,SS.sssss)";
  // Only the first column holding the delimiter is named.
  EXPECT_EQ(DelimiterConflict(",", types),
            "Delimiting character is invalid with this data type:\r\nTech (HH1, HH2)");
  EXPECT_EQ(DelimiterConflict("\t", types), "");
  // An empty delimiter is in every type that is not empty.
  EXPECT_EQ(DelimiterConflict("", types),
            "Delimiting character is invalid with this data type:\r\nPID");
  types = {};
  types[5] = "Date Adjusted (MM/DD/YY)";
  EXPECT_EQ(DelimiterConflict("/", types),
            "Delimiting character is invalid with this data type:\r\nDate Adjusted (MM/DD/YY)");
  EXPECT_EQ(DelimiterConflict("", DelimColumnTypes{}), "");

  struct Case {
    const char* a;
    const char* b;
    bool duplicated;
  } cases[] = {{"Other (ignore)", "Other (ignore)", false},
               {"", "", false},
               {"Lat (DD.ddddddddd)", "Lat (DD.ddddddddd)", true},
               {"Lat (DD.ddddddddd)", "Lat (DD MM SS.sssss)", false}};
  for (const Case& c : cases) {
    types = {};
    types[1] = c.a;
    types[9] = c.b;
    EXPECT_EQ(DelimTypesDuplicated(types), c.duplicated) << c.a << " / " << c.b;
  }
}

TEST(DelimSetUp, ListsFromTheSupportFolder) {
  ResetProgramState();
  strSupportPath = pvtest::SupportDir().string() + "/";
  DelimDialogLists lists;
  ASSERT_EQ(LoadDelimDialogLists(lists), "");
  EXPECT_EQ(lists.zones.front(), "AL E ");
  EXPECT_EQ(lists.zones.size(), 124u);
  EXPECT_EQ(lists.hTech.front(), "G");
  EXPECT_EQ(lists.vDatum.front(), "88");
  EXPECT_EQ(lists.vSource.front(), "A");
  EXPECT_EQ(lists.vTech.front(), "G");
  strSupportPath = pvtest::MakeTempDir("nosupport").string() + "/";
  EXPECT_NE(LoadDelimDialogLists(lists), "");
  ResetProgramState();
}

std::string DelimPadded(const std::string& text, std::size_t width) {
  return text + std::string(width - text.size(), ' ');
}

// A mark record for the project fixtures.
struct DelimMark {
  const char* ssn;
  const char* designation;
  const char* pid = "";
  const char* latitude = "";
  const char* longitude = "";
  const char* source = "";
  const char* text = "";
  const char* latHemi = "N";
  const char* lonHemi = "W";
};
std::string DelimMarkBytes(const DelimMark& m) {
  DescRecord r;
  ClearRecord(r);
  r.SSN = m.ssn;
  r.Designation = m.designation;
  r.PID = m.pid;
  if (*m.latitude) {
    r.LatHemi = m.latHemi;
    r.Latitude = m.latitude;
    r.LonHemi = m.lonHemi;
    r.Longitude = m.longitude;
    r.HDatum = "83";
    r.HTech = "G";
  }
  r.HSource = m.source;
  r.NewText = m.text;
  r.DRCode = "R";
  r.RecCode = "T";
  r.SetAgency = "OLDSET";
  return std::string(RecordBytes(r));
}

class DelimImport : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    UseParvaneOnGrs80();
    strSupportPath = pvtest::SupportDir().string() + "/";
    dir_ = pvtest::MakeTempDir("delimimport");
    setup_.delimiter = "|";
    setup_.hSource = "O";
    setup_.hDatum = "83";
    setup_.hOrder = "4";
    setup_.hTech = "G";
    setup_.vSource = "S";
    setup_.vDatum = "88";
    setup_.vOrder = "3";
    setup_.vTech = "T";
  }
  void Project(std::initializer_list<DelimMark> marks) {
    std::string bytes = DelimMarkBytes({"0000", ""});
    for (const DelimMark& m : marks) bytes += DelimMarkBytes(m);
    ASSERT_EQ(pvtest::OpenGeoProject((dir_ / "job.des").string(), bytes), "");
  }
  void Columns(std::initializer_list<const char*> types) {
    setup_.columnTypes = {};
    std::size_t i = 0;
    for (const char* t : types) setup_.columnTypes[i++] = t;
  }
  PosImportReport Import(const std::string& text) {
    const fs::path file = dir_ / "points.txt";
    pvtest::WriteBytes(file, text);
    return ImportDelimitedPositions(file.string(), setup_);
  }
  DescRecord Mark(int ssn) { return pvtest::ReadBackGeoMark(ssn); }
  std::string MarkBytes(int ssn) { return std::string(RecordBytes(Mark(ssn))); }

  fs::path dir_;
  DelimImportSetup setup_;
};

// Every latitude and longitude layout the import recognises, each line a new
// mark.
TEST_F(DelimImport, CoordinateLayouts) {
  struct Case {
    const char* type;  // of the latitude column ("LL" takes one field for both)
    const char* lat;
    const char* lon;
    const char* tech;
    const char* latHemi;
    const char* wantLat;
    const char* lonHemi;
    const char* wantLon;
    const char* wantTech;
  } cases[] = {
      // (An observed position with one decimal of latitude seconds is taken
      // for a hand-held one by the indexing that ends the import: technique W.)
      {"LL", "N38 30 00.00000 W077 30 00.00000", "", "", "N", "383000.00000", "W", "0773000.00000", "G"},
      {"Lat", "38.5", "77.5", "", "N", "383000.00000", "W", "0773000.00000", "G"},
      {"Lat", "05.5", "077.5", "", "N", "053000.00000", "W", "0773000.00000", "G"},
      // One digit before the point is decimal degrees too, stored packed
      // (GeoConvert -d -p 4 beside each row): 05d30'00.00000"N.
      {"Lat", "5.5", "77.5", "", "N", "053000.00000", "W", "0773000.00000", "G"},
      // 00d15'00.00000"N 000d45'00.00000"W
      {"Lat", "0.25", "-0.75", "", "N", "001500.00000", "W", "0004500.00000", "G"},
      // 05d15'00.00000"S 009d30'00.00000"E; 01d21'07.56000"N
      {"Lat", "S5.25", "E9.5", "", "S", "051500.00000", "E", "0093000.00000", "G"},
      {"Lat", "N1.3521", "77.5", "", "N", "012107.56000", "W", "0773000.00000", "G"},
      // 48d51'30.00000"N 002d17'40.00000"W; 05d30'00.00000"S
      {"Lat", "48.8583333333", "-2.2944444444", "", "N", "485130.00000", "W", "0021740.00000", "G"},
      {"Lat", "-5.5", "-002.2944444444", "", "S", "053000.00000", "W", "0021740.00000", "G"},
      // Seconds that round to 60 are carried once: 39d00'00.00000"N
      // 078d00'00.00000"W.
      {"Lat", "38.9999999999", "77.9999999999", "", "N", "390000.00000", "W", "0780000.00000", "G"},
      {"Lat", "38 30 00.12345 N", "77 30 00.12345 W", "", "N", "383000.12345", "W", "0773000.12345", "G"},
      {"Lat", "38-30-00.5", "077-30-00.5", "", "N", "383000.5", "W", "0773000.5", "W"},
      {"Lat", "38,30,00.5", "77,30,00.5", "", "N", "383000.5", "W", "0773000.5", "W"},
      {"Lat", "S123000.5", "E0153000.5", "", "S", "123000.5", "E", "0153000.5", "W"},
      {"Lat", "83000.5", "773000.5", "", "N", "083000.5", "W", "0773000.5", "W"},
      // Hand-held precision: seconds cut, not rounded.
      {"Lat", "383000.12945", "0773000.12945", "HH1", "N", "383000.12   ", "W", "0773000.12   ", "X"},
      {"Lat", "383000.12945", "0773000.12945", "HH2", "N", "383000.1    ", "W", "0773000.1    ", "W"},
      {"Lat", "383000.12945", "0773000.12945", "X", "N", "383000.12   ", "W", "0773000.12   ", "X"},
      // A technique the import does not know gives the dialog's.
      {"Lat", "383000.12945", "0773000.12945", "Q", "N", "383000.12945", "W", "0773000.12945", "G"},
      // A minus sign is south on a latitude and west on a longitude, as in
      // every signed file; there a bare longitude is east, a letter says
      // its side. 33d51'35.89992"S 151d12'39.99996"E (GeoConvert -d -p 4).
      {"Lat", "-33.8599722", "151.2111111E", "", "S", "335135.89992", "E", "1511239.99996", "G"},
      {"Lat", "-33.8599722", "-151.2111111", "", "S", "335135.89992", "W", "1511239.99996", "G"},
      {"Lat", "-12.5", "77.25", "", "S", "123000.00000", "E", "0771500.00000", "G"},
      {"Lat", "38.5", "-77.5", "", "N", "383000.00000", "W", "0773000.00000", "G"},
      {"Lat", "48.85", "-02.295", "", "N", "485100.00000", "W", "0021742.00000", "G"},
      {"Lat", "-12 30 00.5", "- 77-15-00.5", "", "S", "123000.5", "W", "0771500.5", "W"},
      // A letter wins over a sign.
      {"Lat", "S-12.5", "-77.25E", "", "S", "123000.00000", "E", "0771500.00000", "G"},
      {"Lat", "N-12.5", "-77.25W", "", "N", "123000.00000", "W", "0771500.00000", "G"},
      // Separated degrees, minutes and seconds each take their own digits:
      // 0.5" is 00.5", 5' is 05' (3 30 0.5 is no 3 degrees 83 minutes).
      {"Lat", "38 30 0.5", "77 30 0.5", "", "N", "383000.5", "W", "0773000.5", "W"},
      {"Lat", "38-5-0.5", "77,5,0.5", "", "N", "380500.5", "W", "0770500.5", "W"},
      {"Lat", "5 30 00.5", "7 30 00.5", "", "N", "053000.5", "W", "0073000.5", "W"},
  };
  for (const Case& c : cases) {
    SetUp();
    Project({{"0001", "FIRST"}});
    const bool both = std::string(c.type) == "LL";
    if (both) Columns({"Designation", "LL (NDD MM SS.s WDDD MM SS.s)", "Tech (W, X)"});
    else Columns({"Designation", "Lat (DD.ddddddddd)", "Tech (W, X)", "Lon (DDD.ddddddddd)"});
    const std::string line = std::string("NEW MARK|") + c.lat + "|" + c.tech + (both ? "" : std::string("|") + c.lon);
    const PosImportReport r = Import(line + "\r\n");
    ASSERT_TRUE(r.completed) << line << ": " << r.message;
    const DescRecord m = Mark(2);
    EXPECT_EQ(m.LatHemi.str(), c.latHemi) << line;
    EXPECT_EQ(m.Latitude.str(), DelimPadded(c.wantLat, 12)) << line;
    EXPECT_EQ(m.LonHemi.str(), c.lonHemi) << line;
    EXPECT_EQ(m.Longitude.str(), DelimPadded(c.wantLon, 13)) << line;
    EXPECT_EQ(m.HTech.str(), c.wantTech) << line;
  }
}

// The hemisphere columns beside signed and one-digit decimal degrees: a
// letter wins over a sign, a minus with no letter is south or west, a bare
// longitude keeps the column's W (GeoConvert -d -p 4 beside each row).
TEST_F(DelimImport, HemisphereColumnsBesideSigns) {
  struct Case {
    const char* line;
    const char *lat, *lon;
  } cases[] = {
      // 05d15'00.00000"S 009d30'00.00000"E
      {"A|S|5.25|E|9.5", "S051500.00000", "E0093000.00000"},
      // 01d21'07.56000"N 077d30'00.00000"W
      {"B|N|1.3521| |77.5", "N012107.56000", "W0773000.00000"},
      // A letter wins: 38d30'00.00000"S 077d30'00.00000"E
      {"C|S|38.5|E|-77.5", "S383000.00000", "E0773000.00000"},
      // No letters: 12d30'00.00000"S 002d17'40.00000"W
      {"D| |-12.5| |-2.2944444444", "S123000.00000", "W0021740.00000"},
  };
  for (const Case& c : cases) {
    SetUp();
    Project({});
    Columns({"Designation", "N/S", "Lat (DD.ddddddddd)", "E/W", "Lon (DDD.ddddddddd)"});
    const PosImportReport r = Import(std::string(c.line) + "\r\n");
    ASSERT_TRUE(r.completed) << c.line << ": " << r.message;
    EXPECT_EQ(r.message, "\r\n1 Points created.") << c.line;
    const DescRecord m = Mark(1);
    EXPECT_EQ(m.LatHemi.str() + m.Latitude.str(), c.lat) << c.line;
    EXPECT_EQ(m.LonHemi.str() + m.Longitude.str(), c.lon) << c.line;
  }
}

// Matching by PID, then designation; the 10-second and adjusted-position
// rules; a line without a position.
TEST_F(DelimImport, MatchingAndUpdateRules) {
  Project({{"0012", "SMITH", "AB1234", "383000.00000", "0773000.00000", "O", "SMITH TEXT"},
           {"0013", "JONES", "", "", "", "", "JONES TEXT"},
           {"0014", "ADJ", "CD5678", "383000.00000", "0773000.00000", "A"},
           {"0015", "FAR", "", "383000.00000", "0773000.00000", "O"},
           {"0016", "OTHER", "EF9012"},
           {"0017", "NOPOS2", "GH2222", "383000.00000", "0773000.00000", "O"}});
  const std::string adj = MarkBytes(14), far = MarkBytes(15), other = MarkBytes(16),
                    nopos = MarkBytes(17);
  Columns({"PID", "Designation", "Lat (DDMMSS.sssss)", "Lon (DDDMMSS.sssss)", "Orthometric Height"});
  const PosImportReport r = Import(
      "AB1234|WHATEVER|383005.00000|0773005.00000|12.3\r\n"  // PID found: its designation does not matter
      "ZZ9999|JONES|38.6|77.6|\r\n"         // PID unknown, designation without PID: updated, PID given
      "GH1111|OTHER|38.7|77.7|\r\n"         // designation of a mark with another PID: a new mark
      "CD5678|ADJ|383000.00001|0773000.00001|\r\n"  // adjusted: kept
      "|FAR|383011.00000|0773000.00000|\r\n"        // 11 seconds away: kept
      "GH2222|NOPOS2|||99.9\r\n");                   // no position: kept, height too
  ASSERT_TRUE(r.completed) << r.message;
  // Every line not taken is named.
  EXPECT_EQ(r.message,
            "2 Points updated.\r\n1 Points created.\r\n"
            "Line 4 (ADJ) not taken: the mark's position is adjusted.\r\n"
            "Line 5 (FAR) not taken: Difference > 10 seconds.\r\n"
            "Line 6 (NOPOS2) not taken: no position.");

  const DescRecord smith = Mark(12);
  EXPECT_EQ(smith.Designation.trimmed(), "SMITH");
  EXPECT_EQ(smith.Latitude.str(), "383005.00000");
  EXPECT_EQ(smith.Longitude.str(), "0773005.00000");
  EXPECT_EQ(smith.OrthoHeight.trimmed(), "12.3");
  EXPECT_EQ(smith.NewText.trimmed(), "SMITH TEXT");
  EXPECT_EQ(smith.HSource.str() + smith.HDatum.str() + smith.HOrder.str() + smith.HTech.str(), "O834G");
  EXPECT_EQ(smith.VSource.str() + smith.VOrder.str() + smith.VTech.str(), "S3T");
  // The height written is in metres on the set-up's datum, and says so.
  EXPECT_EQ(smith.OrthoHeightUnits.str() + smith.VDatum.str(), "M 88");
  EXPECT_EQ(smith.RecCode.str(), "T");

  const DescRecord jones = Mark(13);
  EXPECT_EQ(jones.PID.str(), "ZZ9999");
  EXPECT_EQ(jones.Latitude.str(), "383600.00000");
  EXPECT_EQ(jones.LatHemi.str() + jones.LonHemi.str(), "NW");
  EXPECT_EQ(jones.NewText.trimmed(), "JONES TEXT");
  EXPECT_EQ(jones.VDatum.str(), "  ") << "an update without a height keeps the vertical datum";

  const DescRecord added = Mark(18);
  EXPECT_EQ(added.Designation.trimmed(), "OTHER");
  EXPECT_EQ(added.PID.str(), "GH1111");
  EXPECT_EQ(added.Latitude.str(), "384200.00000");
  EXPECT_EQ(intHighSSN, 18);

  EXPECT_EQ(MarkBytes(14), adj);
  EXPECT_EQ(MarkBytes(15), far);
  EXPECT_EQ(MarkBytes(16), other);
  EXPECT_EQ(MarkBytes(17), nopos);
}

// A line's height written into a mark stored at 328.083 FT on datum 29
// takes its units and datum: it was stored as 150.000 FT, datum 29 (read
// as 45.720 m). Beside it a line without a height, which leaves the
// mark's height, units and datum as they were.
TEST_F(DelimImport, AHeightWrittenTakesItsUnitsAndDatum) {
  std::string bytes = DelimMarkBytes({"0000", ""});
  for (const DelimMark& m : {DelimMark{"0012", "FEET", "AB1234", "383000.00000", "0773000.00000", "O"},
                             DelimMark{"0013", "KEPT", "CD5678", "383000.00000", "0773000.00000", "O"}}) {
    DescRecord r;
    SetRecordBytes(r, DelimMarkBytes(m));
    r.OrthoHeight = "328.083";
    r.OrthoHeightUnits = "FT";
    r.VDatum = "29";
    bytes += std::string(RecordBytes(r));
  }
  ASSERT_EQ(pvtest::OpenGeoProject((dir_ / "job.des").string(), bytes), "");
  Columns({"PID", "Lat (DDMMSS.sssss)", "Lon (DDDMMSS.sssss)", "Orthometric Height"});
  const PosImportReport r = Import("AB1234|383001.00000|0773001.00000|150.000\r\n"
                                   "CD5678|383001.00000|0773001.00000|\r\n");
  ASSERT_TRUE(r.completed) << r.message;
  const DescRecord feet = Mark(12);
  EXPECT_EQ(feet.OrthoHeight.trimmed() + " " + feet.OrthoHeightUnits.str() + feet.VDatum.str(), "150.000 M 88");
  const DescRecord kept = Mark(13);
  EXPECT_EQ(kept.OrthoHeight.trimmed() + " " + kept.OrthoHeightUnits.str() + kept.VDatum.str(), "328.083 FT29");
}

// A point number alone: an occupied SSN is updated like a PID match (its
// description kept), a free one is written from a cleared record.
TEST_F(DelimImport, PointNumberMatches) {
  Project({{"0012", "SMITH", "", "", "", "", "SMITH TEXT"},
           {"0013", "JONES", "", "383000.00000", "0773000.00000", "O"}});
  const std::string jones = MarkBytes(13);
  Columns({"Point number", "Lat (DD.ddddddddd)", "Lon (DDD.ddddddddd)", "Rec Agency (XXXXXX)"});
  const PosImportReport r = Import(
      "12|38.5|77.5|QZV\r\n"
      "20|38.6|77.6|QZV\r\n"
      "13|39.0|77.0|QZV\r\n"  // far from JONES's position: kept
      "0|38.7|77.7|\r\n");    // no point number: designation "0", a new mark
  ASSERT_TRUE(r.completed) << r.message;
  // Mark 20 is new: counted as created; line 3 is named.
  EXPECT_EQ(r.message,
            "1 Points updated.\r\n2 Points created.\r\n"
            "Line 3 (13) not taken: Difference > 10 seconds.");

  const DescRecord smith = Mark(12);
  EXPECT_EQ(smith.Designation.trimmed(), "SMITH");
  EXPECT_EQ(smith.NewText.trimmed(), "SMITH TEXT");
  EXPECT_EQ(smith.DRCode.str() + smith.RecCode.str(), "RT");
  EXPECT_EQ(smith.SetAgency.trimmed(), "OLDSET");
  EXPECT_EQ(smith.RecAgency.trimmed(), "QZV") << "an empty recovering agency takes the line's";
  EXPECT_EQ(smith.Latitude.str(), "383000.00000");

  const DescRecord free = Mark(20);
  EXPECT_EQ(free.SSN.str(), "0020");
  EXPECT_EQ(free.Designation.trimmed(), "0020");
  EXPECT_EQ(free.DRCode.str() + free.RecCode.str(), "D ");
  EXPECT_EQ(free.RecAgency.trimmed(), "QZV");
  EXPECT_EQ(free.Latitude.str(), "383600.00000");

  EXPECT_EQ(MarkBytes(13), jones);
  EXPECT_EQ(Mark(21).Designation.trimmed(), "0");

  // With a Designation column a new mark at its point number keeps the
  // line's designation; a blank one gives the four-digit SSN.
  Columns({"Point number", "Designation", "Lat (DD.ddddddddd)", "Lon (DDD.ddddddddd)"});
  const PosImportReport named = Import("30|TOWER|38.5|77.5\r\n31| |38.6|77.6\r\n");
  ASSERT_TRUE(named.completed) << named.message;
  EXPECT_EQ(named.message, "\r\n2 Points created.");
  EXPECT_EQ(Mark(30).Designation.trimmed(), "TOWER");
  EXPECT_EQ(Mark(31).Designation.trimmed(), "0031");
}

TEST_F(DelimImport, FieldsOfANewMark) {
  Project({});
  Columns({"Designation", "PID", "Description", "Date Adjusted (MM/DD/YY)", "GPS Suitable",
           "Set Agency (XXXXXX)", "Rec Agency (XXXXXX)", "Orthometric Height",
           "LL (NDD MM SS.s WDDD MM SS.s)", "Other (ignore)"});
  setup_.delimiter = "\t";
  const PosImportReport r = Import(
      "new one\tab1234\t  some text  \t12/31/05\tY\tsetag\trecag\t123.45\tN38 30 00.0 W077 30 00.0\tjunk\r\n"
      "second\t\t\tnotadate12\t\t\t\t\t\t\r\n");
  ASSERT_TRUE(r.completed) << r.message;
  EXPECT_EQ(r.message, "\r\n2 Points created.");
  const DescRecord m = Mark(1);
  EXPECT_EQ(m.DRCode.str() + m.RecCode.str() + m.SSN.str(), "RM0001");
  EXPECT_EQ(m.Designation.trimmed(), "NEW ONE");
  EXPECT_EQ(m.PID.str(), "AB1234");
  EXPECT_EQ(m.NewText.trimmed(), "SOME TEXT");
  EXPECT_EQ(m.NewText.str().substr(0, 9), "SOME TEXT");
  EXPECT_EQ(m.SatUse.str(), "Y");
  EXPECT_EQ(m.HAdjDate.str(), "20051231");
  EXPECT_EQ(m.SetAgency.str() + m.RecAgency.str(), "SETAG RECAG ");
  EXPECT_EQ(m.OrthoHeight.trimmed(), "123.45");
  EXPECT_EQ(m.OrthoHeightUnits.str(), "M ");
  EXPECT_EQ(m.LatHemi.str() + m.Latitude.str(), "N383000.0    ");
  EXPECT_EQ(m.LonHemi.str() + m.Longitude.str(), "W0773000.0    ");
  // One decimal of latitude seconds: the closing indexing makes it hand-held.
  EXPECT_EQ(m.HSource.str() + m.HDatum.str() + m.HOrder.str() + m.HTech.str(), "O834W");
  EXPECT_EQ(m.VSource.str() + m.VDatum.str() + m.VOrder.str() + m.VTech.str(), "S883T");
  EXPECT_EQ(m.EndMark.str(), "@");
  // A text that is no date is kept, cut to the field.
  EXPECT_EQ(Mark(2).HAdjDate.str(), "NOTADATE");
  EXPECT_EQ(Mark(2).Designation.trimmed(), "SECOND");
}

TEST_F(DelimImport, FileShapesAndReports) {
  Columns({"Designation", "Lat (DD.ddddddddd)", "Lon (DDD.ddddddddd)"});
  struct Case {
    const char* text;
    const char* report;
    int marks;
  } cases[] = {
      {"A|38.5|77.5\nB|38.6|77.6\nC|38.7|77.7", "\r\n3 Points created.", 3},  // LF only
      {"A|38.5|77.5\r\n\r\nB|38.6|77.6\r\n", "\r\n1 Points created.", 1},     // stops at the empty line
      {"#DESIG|LAT|LON\r\nA|38.5|77.5\r\n", "\r\n1 Points created.", 1},
      {"A|38.5|77.5|||||||||||||EXTRA\r\n", "\r\n1 Points created.", 1},  // fields beyond the tenth
      {"\r\nA|38.5|77.5\r\n", "", 0},
  };
  for (const Case& c : cases) {
    SetUp();
    Project({});
    const PosImportReport r = Import(c.text);
    EXPECT_TRUE(r.completed) << c.text;
    EXPECT_EQ(r.message, c.report) << c.text;
    EXPECT_EQ(CountDescRecords(strDesFileName), c.marks + 1) << c.text;
  }
}

// The technique of every line starts from the dialog's: an unknown code
// after "HH1" does not keep "X".
TEST_F(DelimImport, TechniqueResetsOnEveryLine) {
  Project({});
  Columns({"Designation", "Lat (DD.ddddddddd)", "Lon (DDD.ddddddddd)", "Tech (W, X)"});
  ASSERT_TRUE(Import("A|383000.12345|0773000.12345|HH1\r\nB|383000.12345|0773000.12345|HH9\r\n").completed);
  EXPECT_EQ(Mark(1).HTech.str(), "X");
  EXPECT_EQ(Mark(2).HTech.str(), "G");
  EXPECT_EQ(Mark(2).Latitude.str(), "383000.12345");
}

TEST_F(DelimImport, WhatStopsAnImport) {
  Columns({"Point number", "Designation", "Lat (DD.ddddddddd)", "Lon (DDD.ddddddddd)"});
  struct Case {
    std::string text;
    const char* message;
    int written;  // marks written before the stop
  } cases[] = {
      {"|A|38.5|77.5\r\n|B|38.6\r\n|C|38.7|77.7\r\n", "Subscript out of range", 1},
      // A line of blanks is no empty line: it is split, and is short.
      {"|A|38.5|77.5\r\n   \r\n|C|38.7|77.7\r\n", "Subscript out of range", 1},
      {"40000|A|38.5|77.5\r\n", "Overflow", 0},
      {std::string("\x00\x01\xff|\x80\x1a\r\n\x7f\x00\n", 10), "Subscript out of range", 0},
  };
  for (const Case& c : cases) {
    SetUp();
    Project({{"0001", "FIRST"}});
    const std::string first = MarkBytes(1);
    const PosImportReport r = Import(c.text);
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(CountDescRecords(strDesFileName), 2 + c.written);
    EXPECT_EQ(MarkBytes(1), first);
  }
}

// A latitude or longitude whose degrees, minutes or seconds are out of range
// is no position: its line is left out and named, the lines around it are
// imported and counted. Beside them the ordinary lines of the same file.
TEST_F(DelimImport, APositionOutOfRangeIsLeftOutAndNamed) {
  Project({{"0001", "FIRST", "AB1234", "383000.00000", "0773000.00000", "O"}});
  const std::string first = MarkBytes(1);
  Columns({"PID", "Designation", "Lat (DD MM SS.sssss)", "Lon (DDD MM SS.sssss)"});
  const PosImportReport r = Import(
      "|A|38 30 00.5|77 30 00.5\r\n"
      "|B|38 75 00|77 30 00\r\n"           // 75 minutes
      "#|comment|99 99 99|999 99 99\r\n"   // a comment is no line to name
      "|C|95 30 00|77 30 00\r\n"           // beyond the pole
      "AB1234|FIRST|38 30 00|77 30 60\r\n"  // 60 seconds: the mark keeps its position
      "|D|38 36 00|365 00 00\r\n"          // beyond a full turn
      "|E|38 42 00|77 42 00\r\n");
  ASSERT_TRUE(r.completed) << r.message;
  EXPECT_EQ(r.message,
            "\r\n2 Points created.\r\n"
            "Invalid position in line 2 (B): left out.\r\n"
            "Invalid position in line 4 (C): left out.\r\n"
            "Invalid position in line 5 (FIRST): left out.\r\n"
            "Invalid position in line 6 (D): left out.");
  EXPECT_EQ(MarkBytes(1), first);
  EXPECT_EQ(Mark(2).Designation.trimmed(), "A");
  EXPECT_EQ(Mark(2).Latitude.trimmed(), "383000.5");
  EXPECT_EQ(Mark(3).Designation.trimmed(), "E");
  EXPECT_EQ(CountDescRecords(strDesFileName), 4);
}

// Decimal degrees beyond the pole or a full turn were stored blank beside
// the other coordinate and counted created (a mark with a longitude and no
// latitude), and on a mark of the project refused as "no position". They
// are left out and named as the same values with separators are; the
// values just inside go in.
TEST_F(DelimImport, DecimalDegreesNoMarkCanHoldAreLeftOutAndNamed) {
  Project({{"0001", "OLD", "AB1234", "383000.00000", "0773000.00000", "O"}});
  const std::string old = MarkBytes(1);
  Columns({"PID", "Designation", "Lat (DD.ddddddddd)", "Lon (DDD.ddddddddd)"});
  const PosImportReport r = Import(
      "|POLE|95.5|77.5\r\n"
      "|TURN|38.5|400.5\r\n"
      "AB1234|OLD|90.5|77.5\r\n"
      "|NORTH|89.5|359.5\r\n"
      "AB1234|OLD|38.5|361.25\r\n");
  ASSERT_TRUE(r.completed) << r.message;
  EXPECT_EQ(r.message,
            "\r\n1 Points created.\r\n"
            "Invalid position in line 1 (POLE): left out.\r\n"
            "Invalid position in line 2 (TURN): left out.\r\n"
            "Invalid position in line 3 (OLD): left out.\r\n"
            "Invalid position in line 5 (OLD): left out.");
  EXPECT_EQ(MarkBytes(1), old);
  EXPECT_EQ(CountDescRecords(strDesFileName), 3);
  // 89d30'00.00000"N 359d30'00.00000"W
  EXPECT_EQ(Mark(2).Designation.trimmed(), "NORTH");
  EXPECT_EQ(Mark(2).LatHemi.str() + Mark(2).Latitude.str(), "N893000.00000");
  EXPECT_EQ(Mark(2).LonHemi.str() + Mark(2).Longitude.str(), "W3593000.00000");
}

// A file whose coordinates carry a minus sign is signed throughout: plus
// north and east, minus south and west. A bare longitude of such a file was
// stored west (Sydney at 151 W, and +0.0015 equal to -0.0015). A letter
// still wins; a file with no sign keeps north and west (GeoConvert -d -p 4
// beside each row).
TEST_F(DelimImport, ASignedFileIsSignedThroughout) {
  struct Case {
    const char* line;
    const char *lat, *lon;
  };
  const std::vector<Case> signedFile = {
      // 33d51'24.48000"S 151d12'55.08000"E
      {"SYDNEY A,-33.85680,151.21530", "S335124.48000", "E1511255.08000"},
      // 51d28'40.00000"N 000d00'05.40000"E and W
      {"GREENWICH E,51.47777777778,0.0015", "N512840.00000", "E0000005.40000"},
      {"GREENWICH W,51.47777777778,-0.0015", "N512840.00000", "W0000005.40000"},
      // A letter says its side in a signed file too.
      {"LETTER,38.5,77.5W", "N383000.00000", "W0773000.00000"},
      // Separated degrees: 38d30'00.5"N 077d30'00.5"E
      {"SEPARATED,38 30 00.5,77 30 00.5", "N383000.5", "E0773000.5"},
  };
  const std::vector<Case> unsignedFile = {
      {"PLAIN,38.5,77.5", "N383000.00000", "W0773000.00000"},
      {"EAST,33.5,151.25E", "N333000.00000", "E1511500.00000"},
  };
  for (const auto* file : {&signedFile, &unsignedFile}) {
    SetUp();
    Project({});
    setup_.delimiter = ",";
    Columns({"Designation", "Lat (DD.ddddddddd)", "Lon (DDD.ddddddddd)"});
    std::string text;
    for (const Case& c : *file) text += std::string(c.line) + "\r\n";
    const PosImportReport r = Import(text);
    ASSERT_TRUE(r.completed) << r.message;
    EXPECT_EQ(r.message, "\r\n" + std::to_string(file->size()) + " Points created.");
    for (std::size_t i = 0; i < file->size(); ++i) {
      const DescRecord m = Mark(static_cast<int>(i) + 1);
      EXPECT_EQ(m.LatHemi.str() + m.Latitude.trimmed(), (*file)[i].lat) << (*file)[i].line;
      EXPECT_EQ(m.LonHemi.str() + m.Longitude.trimmed(), (*file)[i].lon) << (*file)[i].line;
    }
  }
}

// A line holding "@" stopped the whole import with the writer's refusal,
// naming the mark, though the lines before it were taken: "@" is a record's
// end in the project file. The line is left out and named, as every import
// leaves such a record out, and the lines around it go in.
TEST_F(DelimImport, ALineHoldingAnAtSignIsLeftOutAndNamed) {
  Project({{"0001", "JONES", "", "383000.00000", "0773000.00000", "O"}});
  const std::string jones = MarkBytes(1);
  Columns({"PID", "Designation", "Lat (DD.ddddddddd)", "Lon (DDD.ddddddddd)"});
  const PosImportReport r = Import(
      "AB@123|JONES|38.5|77.5\r\n"   // the mark would take the PID
      "|MAIL@BOX|38.6|77.6\r\n"      // a new mark named with it
      "ZZ9999|NEWONE|38.7|77.7\r\n");
  ASSERT_TRUE(r.completed) << r.message;
  EXPECT_EQ(r.message,
            "\r\n1 Points created.\r\n"
            "Line 1 (JONES) not taken: \"@\" in PID.\r\n"
            "Line 2 (MAIL@BOX) not taken: \"@\" in Designation.");
  EXPECT_EQ(MarkBytes(1), jones);
  EXPECT_EQ(Mark(2).Designation.trimmed(), "NEWONE");
  EXPECT_EQ(CountDescRecords(strDesFileName), 3);
}

// The 10-second rule compares positions on their own sides: a line in the
// other hemisphere is far from the stored mark, one on its side is near.
TEST_F(DelimImport, TenSecondsOnTheMarksOwnSide) {
  Project({{"0012", "SOUTH", "AB1234", "123000.00000", "0771500.00000", "O", "", "S"},
           {"0013", "EAST", "CD5678", "383000.00000", "1511200.00000", "O", "", "N", "E"}});
  const std::string south = MarkBytes(12), east = MarkBytes(13);
  Columns({"PID", "Lat (DD.ddddddddd)", "Lon (DDD.ddddddddd)"});
  const PosImportReport far = Import("AB1234|12.5|77.25\r\nCD5678|38.5|151.2\r\n");
  ASSERT_TRUE(far.completed) << far.message;
  EXPECT_EQ(far.message,
            "\r\nLine 1 not taken: Difference > 10 seconds.\r\n"
            "Line 2 not taken: Difference > 10 seconds.");
  EXPECT_EQ(MarkBytes(12), south);
  EXPECT_EQ(MarkBytes(13), east);
  const PosImportReport near = Import("AB1234|-12.5001|-77.25\r\nCD5678|38.5|151.2001E\r\n");
  EXPECT_EQ(near.message, "2 Points updated.");
  EXPECT_EQ(Mark(12).LatHemi.str() + Mark(12).Latitude.str(), "S123000.36000");
  EXPECT_EQ(Mark(13).LonHemi.str() + Mark(13).Longitude.str(), "E1511200.36000");
}

// A mark stored on the equator or at Greenwich has a position: a line far
// from it is not taken. Any line's position was written over such a mark,
// as over a blank one. A mark without a position still takes the line's.
TEST_F(DelimImport, TenSecondsFromAMarkAtZeroDegrees) {
  Project({{"0012", "EQUATOR", "AB1234", "000000.00000", "0771500.00000", "O"},
           {"0013", "GREENWICH", "CD5678", "513000.00000", "0000000.00000", "O"},
           {"0014", "BLANK", "EF9012", "", "", "O"}});
  const std::string equator = MarkBytes(12), greenwich = MarkBytes(13);
  Columns({"PID", "Lat (DD.ddddddddd)", "Lon (DDD.ddddddddd)"});
  const PosImportReport far = Import("AB1234|38.5|77.25\r\nCD5678|51.5|1.0\r\nEF9012|38.5|77.25\r\n");
  ASSERT_TRUE(far.completed) << far.message;
  EXPECT_EQ(far.message,
            "1 Points updated.\r\n"
            "Line 1 not taken: Difference > 10 seconds.\r\n"
            "Line 2 not taken: Difference > 10 seconds.");
  EXPECT_EQ(MarkBytes(12), equator);
  EXPECT_EQ(MarkBytes(13), greenwich);
  EXPECT_EQ(Mark(14).Latitude.str(), "383000.00000");
  const PosImportReport near = Import("AB1234|0.0001|77.25\r\nCD5678|51.5|0.0001\r\n");
  EXPECT_EQ(near.message, "2 Points updated.");
}

// A project whose highest SSN is 9999 has no slot for a new mark: that line
// is named and left out, the lines before and after it are imported and
// counted, and mark 1000 (what a cut "10000" would name) takes only its own
// line's position.
TEST_F(DelimImport, NoSsnAfter9999) {
  Project({{"1000", "THOUSAND"}, {"9999", "LAST"}});
  const std::string before = pvtest::ReadBytes(strDesFileName);
  Columns({"Designation", "Lat (DD.ddddddddd)", "Lon (DDD.ddddddddd)"});
  const PosImportReport r = Import("LAST|38.5|77.5\r\nNEW|38.6|77.6\r\nTHOUSAND|38.7|77.7\r\n");
  EXPECT_TRUE(r.completed);
  EXPECT_EQ(r.message,
            "2 Points updated.\r\nLine 2 (NEW) not taken: no SSN is left for a new mark (the project holds SSN 9999).");
  EXPECT_EQ(Mark(9999).Latitude.str(), "383000.00000");
  EXPECT_EQ(Mark(1000).Designation.trimmed(), "THOUSAND");
  EXPECT_EQ(Mark(1000).Latitude.str(), "384200.00000");
  EXPECT_EQ(pvtest::ReadBytes(strDesFileName).size(), before.size());
}

// State plane coordinates back to the position they came from: a Lambert
// zone in survey feet, a transverse Mercator zone in metres (converted with
// its own inverse); a zone zones.txt does not hold refuses the line.
TEST_F(DelimImport, PlaneCoordinates) {
  struct Case {
    const char* zone;
    const char* units;
    double latDeg, lonDeg;
  } cases[] = {{"MD", "sFT", 38.5, 77.0}, {"DE", "M", 39.0, 75.5}, {"AK 2", "iFT", 61.2, 145.0}};
  for (const Case& c : cases) {
    SetUp();
    Project({});
    std::string name = c.zone, line;
    ASSERT_EQ(GetZoneRecord(name, "", line), "");
    double north = 0, east = 0, gamma = 0, k = 0;
    const double phi = DegToRad(c.latDeg), lambda = DegToRad(c.lonDeg);
    if (line.substr(224, 2) == "LC") ASSERT_EQ(LambertForward(line, phi, lambda, north, east, gamma, k), "");
    else ASSERT_EQ(TransMercForward(line, phi, lambda, north, east, gamma, k), "");
    const double perMetre = std::string(c.units) == "sFT" ? 3.28083333333333
                            : std::string(c.units) == "iFT" ? 1 / 0.3048 : 1.0;
    Columns({"Designation", "SPC (NNNNNNN.nnn)", "SPC (EEEEEEE.eee)"});
    setup_.zone = c.zone;
    setup_.units = c.units;
    const PosImportReport r = Import("GRID|" + FormatNumber(north * perMetre, "0.0000") + "|" +
                                     FormatNumber(east * perMetre, "0.0000") + "\r\n");
    ASSERT_TRUE(r.completed) << c.zone << ": " << r.message;
    const DescRecord m = Mark(1);
    std::string lat = m.Latitude.str(), lon = m.Longitude.str(), error;
    double gotLat = 0, gotLon = 0;
    DMSToRad(lat, gotLat, error);
    DMSToRad(lon, gotLon, error);
    const double tolerance = DegToRad(0.0002 / 3600);  // about 6 mm
    EXPECT_NEAR(gotLat, phi, tolerance) << c.zone << " " << m.Latitude.str();
    EXPECT_NEAR(gotLon, lambda, tolerance) << c.zone << " " << m.Longitude.str();
    EXPECT_EQ(m.Latitude.str().find(' '), std::string::npos) << m.Latitude.str();
    EXPECT_EQ(m.Longitude.str().find('.'), 7u) << "three-digit degrees: " << m.Longitude.str();
  }
  // Plane coordinate cells left blank are no coordinates, never the zone's
  // origin: the line stores nothing and is named; a line beside it is taken.
  {
    SetUp();
    Project({});
    Columns({"Designation", "SPC (NNNNNNN.nnn)", "SPC (EEEEEEE.eee)"});
    setup_.zone = "MD";
    setup_.units = "M";
    const PosImportReport r = Import("BLANK| | \r\nHALF|123456.789| \r\n");
    ASSERT_TRUE(r.completed) << r.message;
    EXPECT_EQ(r.message,
              "\r\nLine 1 (BLANK) not taken: no plane coordinates.\r\n"
              "Line 2 (HALF) not taken: no plane coordinates.");
    EXPECT_EQ(CountDescRecords(strDesFileName), 1);
  }
  for (const char* zone : {"XX", ""}) {
    SetUp();
    Project({});
    Columns({"Designation", "SPC (NNNNNNN.nnn)", "SPC (EEEEEEE.eee)", "Lat (DD.ddddddddd)",
             "Lon (DDD.ddddddddd)"});
    setup_.zone = zone;
    setup_.units = "M";
    const PosImportReport r = Import("LATLON|||38.5|77.5\r\nGRID|100000|400000||\r\n");
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(r.message, "The plane coordinates of line 2 cannot be converted: no zone \"" +
                             std::string(zone) + "\" in zones.txt.");
    EXPECT_EQ(CountDescRecords(strDesFileName), 2) << "line 1 kept, line 2 not stored";
    EXPECT_EQ(Mark(1).Designation.trimmed(), "LATLON");
  }
}

}  // namespace

namespace {

class DelimQuoted : public DelimImport {};

// A comma-separated file as a CSV writer gives it (the shape of a GPX file
// converted to CSV: a heading line, names in quotes, a quote inside one
// doubled, a comma inside a quoted note). The quotes were stored with the
// designation ("ALPHA" with its quotes, every mark doubled) and the heading
// line became a mark at N "LATITUDE": a quoted field is read as CSV reads
// it, and a line whose coordinates hold no number is named and left out.
TEST_F(DelimQuoted, QuotedFieldsAndAHeadingLine) {
  Project({{"0001", "ALPHA", "", "383000.00000", "0771500.00000", "O"}});
  Columns({"Other (ignore)", "Lat (DD.ddddddddd)", "Lon (DDD.ddddddddd)", "Designation",
           "Other (ignore)", "Description", "Other (ignore)"});
  setup_.delimiter = ",";
  const PosImportReport r = Import(
      "No,Latitude,Longitude,Name,Altitude,Description,Notes\r\n"
      "1,38.500000,-77.250000,\"ALPHA\",12.4,\"ALPHA\",\"ALPHA, THE \"\"BIG\"\" ONE\"\r\n"
      "2,38.600000,-77.350000,\"BRAVO \"\"B\"\"\",,\"BRAVO, NORTH\",\r\n"
      // Unquoted fields stay as they were read: blanks and a quote inside.
      "3,38.700000,-77.450000,CHARLIE 5\",,PLAIN,\r\n"
      "4,.,-,DELTA,,,\r\n");
  ASSERT_TRUE(r.completed) << r.message;
  EXPECT_EQ(r.message,
            "1 Points updated.\r\n2 Points created.\r\n"
            "Line 1 (NAME) not taken: its coordinates hold no number.\r\n"
            "Line 5 (DELTA) not taken: its coordinates hold no number.");
  EXPECT_EQ(CountDescRecords(strDesFileName), 4);
  EXPECT_EQ(Mark(1).Designation.trimmed(), "ALPHA");
  EXPECT_EQ(Mark(1).LatHemi.str() + Mark(1).Latitude.str(), "N383000.00000");
  EXPECT_EQ(Mark(2).Designation.trimmed(), "BRAVO \"B\"");
  EXPECT_EQ(Mark(2).NewText.trimmed(), "BRAVO, NORTH");
  EXPECT_EQ(Mark(2).LonHemi.str() + Mark(2).Longitude.str(), "W0772100.00000");
  EXPECT_EQ(Mark(3).Designation.trimmed(), "CHARLIE 5\"");

  // Nor does a lone "-" make an unsigned file signed (77.5 stays west).
  Project({});
  const PosImportReport unsigned_ = Import("No,Latitude,Longitude,Name,,,\r\n1,38.5,77.5,ECHO,,,\r\n2,38.6,-,FOXTROT,,,\r\n");
  EXPECT_EQ(unsigned_.message,
            "\r\n1 Points created.\r\n"
            "Line 1 (NAME) not taken: its coordinates hold no number.\r\n"
            "Line 3 (FOXTROT) not taken: its coordinates hold no number.");
  EXPECT_EQ(Mark(1).LonHemi.str() + Mark(1).Longitude.str(), "W0773000.00000");
}

}  // namespace
