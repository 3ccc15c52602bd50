// The GPS project files, byte for byte: the B-file's header block and mark
// records, the station list and the four control files, and the checks that
// stop the command before anything is written.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "exchange/bfileimport.h"
#include "gpsmap/gpsfiles.h"
#include "store/markheight.h"
#include "store/markposition.h"
#include "store/programwide.h"
#include "store/descrecord.h"
#include "store/projectfile.h"
#include "support/columns.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;
using pvtest::Columns;

namespace {

struct GpsMark {
  std::string ssn, designation, fourChar = "", pid = "", lat = "", latHemi = "", lon = "", lonHemi = "";
  std::string ortho = "", vSource = "", vOrder = "", vClass = "", vTech = "";
  std::string geoid = "", geoidModel = "", ellip = "", eSource = "", eOrder = "", eClass = "";
  std::string state = "MD";
};

DescRecord GpsRecord(const GpsMark& m) {
  DescRecord r;
  ClearRecord(r);
  r.SSN = m.ssn;
  r.Designation = m.designation;
  r.FourCharID = m.fourChar;
  r.PID = m.pid;
  r.Latitude = m.lat;
  r.LatHemi = m.latHemi;
  r.Longitude = m.lon;
  r.LonHemi = m.lonHemi;
  r.OrthoHeight = m.ortho;
  r.VSource = m.vSource;
  r.VOrder = m.vOrder;
  r.VClass = m.vClass;
  r.VTech = m.vTech;
  r.GeoidHeight = m.geoid;
  r.GeoidModel = m.geoidModel;
  r.EllipHeight = m.ellip;
  r.ESource = m.eSource;
  r.EOrder = m.eOrder;
  r.EClass = m.eClass;
  r.State = m.state;
  return r;
}

GpsProjectValues GpsProject() {
  GpsProjectValues v;
  v.jobCode = "A";
  v.agencySymbol = "QZV";
  v.agencyName = "QZV SURVEY AGENCY";
  v.projTitle = "BAY PROJECT";
  v.comment = "";
  v.copInit = "AB";
  v.copName = "SMITH J K";
  v.state = "NY";
  v.hOrder = "2";
  v.hClass = "1";
  v.dtStart = "20260301";
  v.dtComp = "20260415";
  v.hDatum = "nad 83";
  v.ellipsoid = "grs 80";
  v.semiMajor = "6378137.00";
  v.invFlattening = "298.257222";
  v.semiMinor = "6356752.31";
  v.date = "20261212";
  return v;
}

const GpsMark kMarkA{"0007", "ALPHA", "ALPH", "QZ1234", "401530.12345", "N", "0751020.54321", "W",
                     "123.4567", "A", "1", "2", "G"};
const GpsMark kMarkB{"0012", "BRAVO", "", "QZ0002", "401531.00000", "N", "0751021.00000", "W",
                     "0.5678", "B", "", "", "", "-28.517", "96  ", "4.567", "A", "1", "2"};

}  // namespace

class GpsFilesTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    dir = pvtest::MakeTempDir("gps");
    des = (dir / "Bay.des").string();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
    ProgramStateTest::TearDown();
  }
  void MakeProject(const std::vector<GpsMark>& marks) {
    DescRecord h;
    ClearRecord(h);
    h.SSN = "0000";
    std::string bytes(RecordBytes(h));
    for (const GpsMark& m : marks) bytes += std::string(RecordBytes(GpsRecord(m)));
    pvtest::WriteBytes(des, bytes);
    strDesFileName = des;
    std::string err;
    LoadDesFile(des, err);
    ASSERT_EQ(err, "");
  }
  std::string Read(const std::string& p) { return pvtest::ReadBytes(p); }

  fs::path dir;
  std::string des;
};

namespace {

std::string L(const std::string& s) { return s + "\r\n"; }

}  // namespace

TEST(GpsMasksAndLetters, GeoidLettersAndHeights) {
  EXPECT_EQ(GeoidModelLetter("96  "), "E");
  EXPECT_EQ(GeoidModelLetter("06"), "Y");
  EXPECT_EQ(GeoidModelLetter("EG96"), "");
  EXPECT_EQ(GeoidModelLetter(std::string("\0\0\0\0", 4)), "");
  const GpsHeights h = HeightsOf(GpsRecord(kMarkB));
  EXPECT_FLOAT_EQ(h.orthoMm, 567.8f);
  EXPECT_FLOAT_EQ(h.ellipCm, 456.7f);
  EXPECT_FLOAT_EQ(h.geoidMm, -28517.0f);
}

// The GPS project files take a mark's ellipsoid height as the datasheet and
// the plane-coordinates and inverse windows do, through the store's one
// reader: under its own units code (a feet height was taken as metres
// here), none for a blank field or a lone "." an earlier B-file import left.
TEST(GpsMasksAndLetters, EllipsoidHeightUnderItsUnitsAsEveryReaderTakesIt) {
  struct Case {
    const char* height;
    const char* units;
    std::optional<double> metres;
  };
  const Case cases[] = {
      {"62.600", "M ", 62.6},       {"62.600", "  ", 62.6},          {"205.381", "FT", 205.381 / 3.28083333333333},
      {"205.381", "f ", 205.381 / 3.28083333333333}, {"", "M ", std::nullopt}, {"", "FT", std::nullopt},
      {"    .     ", "M ", std::nullopt}, {".", "FT", std::nullopt},
  };
  for (const Case& c : cases) {
    DescRecord rec = GpsRecord(kMarkB);
    rec.EllipHeight = c.height;
    rec.EllipHeightUnits = c.units;
    SCOPED_TRACE(std::string("[") + c.height + "] [" + c.units + "]");
    const std::optional<double> store = EllipsoidHeightInMetres(rec);
    ASSERT_EQ(store.has_value(), c.metres.has_value());
    if (c.metres) {
      EXPECT_NEAR(*store, *c.metres, 1e-9);
    }
    const GpsHeights h = HeightsOf(rec);
    EXPECT_EQ(h.ellipGiven, c.metres.has_value());
    EXPECT_FLOAT_EQ(h.ellipMm, static_cast<float>(c.metres.value_or(0) * 1000));
    EXPECT_FLOAT_EQ(h.ellipCm, static_cast<float>(c.metres.value_or(0) * 100));
  }
}

TEST(GpsBFile, HeaderBlockColumnByColumn) {
  GpsProjectValues v = GpsProject();
  long seq = 0;
  const std::string block = BFileHeaderBlock(v, seq);
  const std::string expected =
      L(Columns({{1, "000010*A *HZTLOBS QZV"}, {25, "QZV SURVEY AGENCY"}, {73, "20261212"}})) +
      L("000020*10*BAY PROJECT") +
      L(Columns({{1, "000030*12*202603202604AB SMITH J K"}, {76, "4NY21"}})) +
      L(Columns({{1, "000040*13*NAD 83"}, {35, "GRS 80"}, {51, "6378137.00298.2572226356752.31"}}));
  EXPECT_EQ(block, expected);
  EXPECT_EQ(seq, 40);

  // A comment adds "*11*"; a title with a line break runs on without a number.
  v.comment = "NOTE";
  v.projTitle = "BAY\r\nPROJECT";
  v.agencySymbol = "QZVLONGER";
  seq = 0;
  const std::string withComment = BFileHeaderBlock(v, seq);
  EXPECT_NE(withComment.find("\r\n000020*10*BAY\r\nPROJECT\r\n000030*11*NOTE\r\n000040*12*"), std::string::npos)
      << withComment;
  // A symbol longer than six characters breaks the header: the name goes to
  // column 25 of a new line.
  EXPECT_EQ(withComment.substr(0, withComment.find("000020")),
            L("000010*A *HZTLOBS QZVLONGER") + L(Columns({{25, "QZV SURVEY AGENCY"}, {73, "20261212"}})));
}

TEST(GpsBFile, MarkRecordsColumnByColumn) {
  const GpsProjectValues v = GpsProject();
  long seq = 40;
  std::string a = BFileMarkRecords(GpsRecord(kMarkA), v, seq);
  EXPECT_EQ(a, L(Columns({{1, "000050*80*0007ALPHA"}, {45, "40153012345N075102054321W"}, {77, "MD2A"}})) +
                   L("000060*86*0007   123457A12Y88QZV"));
  EXPECT_EQ(seq, 60);
  // Orthometric height not from "A": left out; geoid with its letter;
  // ellipsoid height with its codes.
  std::string b = BFileMarkRecords(GpsRecord(kMarkB), v, seq);
  EXPECT_EQ(b, L(Columns({{1, "000070*80*0012BRAVO"}, {45, "40153100000N075102100000W"}, {77, "MD2A"}})) +
                   L(Columns({{1, "000080*86*0012"}, {36, " -28517E"}, {46, "   4567A12A"}})));
  // No position: blanks where it goes; no heights: no "*86*" even with a geoid.
  GpsMark bare{"0003", "CHARLIE"};
  bare.geoid = "-30.000";
  bare.state = "";
  seq = 0;
  EXPECT_EQ(BFileMarkRecords(GpsRecord(bare), v, seq), L(Columns({{1, "000010*80*0003CHARLIE"}, {77, "  2A"}})));
  // A text of "0.000" still writes its part.
  GpsMark zeroGeoid = kMarkA;
  zeroGeoid.geoid = "0.000";
  zeroGeoid.geoidModel = "EG96";
  seq = 0;
  EXPECT_EQ(BFileMarkRecords(GpsRecord(zeroGeoid), v, seq).substr(82),
            L(Columns({{1, "000020*86*0007   123457A12Y88QZV"}, {36, "      0"}})));
  // A lone "." (stored by an earlier B-file import for blank columns) is no
  // geoid or ellipsoid height: their parts were written as 0.
  GpsMark points = kMarkA;
  points.geoid = ".";
  points.geoidModel = "EG96";
  points.ellip = "    .     ";
  points.eSource = "A";
  seq = 0;
  EXPECT_EQ(BFileMarkRecords(GpsRecord(points), v, seq).substr(82), L("000020*86*0007   123457A12Y88QZV"));
}

// A height on NGVD 29 is no NAVD 88 height: it was labelled Y88QZV in the
// *86* record and held fixed in the constrained vertical adjustment, byte
// for byte as an 88 mark. It is left out of both and named; a mark on 88
// or with no datum (taken as 88) is written as before.
TEST(GpsBFile, AHeightOnAnotherDatumIsLeftOutOfThe88RecordsAndNamed) {
  const GpsProjectValues v = GpsProject();
  struct Case {
    const char* datum;
    bool written;
  } cases[] = {{"88", true}, {"  ", true}, {"29", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.datum);
    DescRecord rec = GpsRecord(kMarkA);
    rec.VDatum = c.datum;
    long seq = 40;
    const std::string b = BFileMarkRecords(rec, v, seq);
    EXPECT_EQ(b.find("Y88QZV") != std::string::npos, c.written) << b;
    const std::string cv = ControlFileText(ControlFile::ConstrainedVertical, "T", {rec}, 12);
    EXPECT_EQ(cv.find(L(Columns({{1, "CC"}, {11, "0007"}, {70, " 123457"}}))) != std::string::npos, c.written) << cv;
    EXPECT_EQ(GpsOtherDatumNotes({rec, rec}),
              c.written ? "" : "SSN 0007 published elevation is on datum 29, not the job's 88; not used.\r\n");
  }
}

TEST(GpsControlFiles, StationListAndControlLines) {
  EXPECT_EQ(StationListLine(GpsRecord(kMarkA)), L("ALPH   0007 ALPHA" + std::string(45, ' ')));
  EXPECT_EQ(StationListLine(GpsRecord(kMarkB)), L("       0012 BRAVO" + std::string(45, ' ')));

  const std::vector<DescRecord> a{GpsRecord(kMarkA)}, b{GpsRecord(kMarkB)};
  const std::string head = L("**      BAY PROJECT");
  // The identification line carries all 50 characters of the designation.
  const std::string identAFull = L(Columns({{1, "**"}, {11, "0007 ALPH QZ1234 ALPHA" + std::string(45, ' ')}}));
  const std::string identBFull = L(Columns({{1, "**"}, {11, "0012      QZ0002 BRAVO" + std::string(45, ' ')}}));
  // Ellipsoid height 4.567 m: 457 cm in 70-75, "E" at 77.
  EXPECT_EQ(ControlFileText(ControlFile::FreeAdjustment, "BAY PROJECT", b, 12),
            head + L("**      HEIGHTS SHOWN ARE ORTHOMETRIC AND ELLIPSOID HEIGHTS") + L("**      FREE ADJUSTMENT") +
                L("**") + identBFull +
                L(Columns({{1, "CC"}, {11, "0012"}, {45, "40153100000N075102100000W   457 E"}})) + L("DD3") +
                L("II109999") + L("MM3NY") + L("PP22"));
  // Blank ellipsoid, orthometric 0.5678 m: 568 mm in 70-76, a blank at 77.
  GpsMark noEllip = kMarkB;
  noEllip.ellip = "";
  const std::string fv = ControlFileText(ControlFile::FreeVertical, "BAY PROJECT", {GpsRecord(noEllip)}, 7);
  EXPECT_NE(fv.find(L(Columns({{1, "CC"}, {11, "0012"}, {45, "40153100000N075102100000W    568 "}}))),
            std::string::npos)
      << fv;
  EXPECT_NE(fv.find(L("**      FREE VERTICAL ADJUSTMENT")), std::string::npos);
  // Constrained horizontal: a mark whose ellipsoid source is not "A" ends at 69.
  const std::string ch = ControlFileText(ControlFile::ConstrainedHorizontal, "T", {GpsRecord(kMarkA), GpsRecord(kMarkB)}, 7);
  EXPECT_EQ(ch, L("**      T") + L("**      HEIGHTS SHOWN ARE ELLIPSOID HEIGHTS") +
                    L("**      CONSTRAINED HORIZONTAL ADJUSTMENT") + L("**") + identAFull +
                    L(Columns({{1, "CC"}, {11, "0007"}, {45, "40153012345N075102054321W"}})) + identBFull +
                    L(Columns({{1, "CC"}, {11, "0012"}, {45, "40153100000N075102100000W   457 E"}})) + L("DD3") +
                    L("II059999") + L("MM3NY") + L("PP22"));
  // Constrained vertical: only the free-adjustment mark has a position; a
  // height when VTech is "G" or VSource "A", nothing at 77.
  const std::string cv = ControlFileText(ControlFile::ConstrainedVertical, "T", {GpsRecord(kMarkA), GpsRecord(kMarkB)}, 12);
  EXPECT_NE(cv.find(L(Columns({{1, "CC"}, {11, "0007"}, {70, " 123457"}}))), std::string::npos) << cv;
  EXPECT_NE(cv.find(L(Columns({{1, "CC"}, {11, "0012"}, {45, "40153100000N075102100000W"}}))), std::string::npos) << cv;
  EXPECT_NE(cv.find(L("**      CONSTRAINED VERTICAL ADJUSTMENT")), std::string::npos);
}

// A mark without heights, or with its heights blank where a code asks for
// one, gets none on its coordinate line: it was written "0" in the free and
// constrained vertical files and "0 E" in the horizontal one, holding the
// mark at 0 m. Beside it, a mark whose heights are given as 0 writes them.
TEST(GpsControlFiles, AHeightNeverGivenIsNotWritten) {
  GpsMark none = kMarkB;
  none.ortho = "";
  none.ellip = "";
  none.eSource = "A";
  none.vSource = "A";
  GpsMark zero = none;
  zero.ortho = "0.000";
  zero.ellip = "0.000";
  const std::string position = "40153100000N075102100000W";
  struct Case {
    ControlFile kind;
    std::string zeroHeight;  // what follows the position for the mark at 0
  } cases[] = {
      {ControlFile::FreeAdjustment, "      0 "},
      {ControlFile::FreeVertical, "      0 "},
      {ControlFile::ConstrainedHorizontal, "     0 E"},
  };
  for (const Case& c : cases) {
    EXPECT_NE(ControlFileText(c.kind, "T", {GpsRecord(none)}, 12)
                  .find(L(Columns({{1, "CC"}, {11, "0012"}, {45, position}}))),
              std::string::npos)
        << static_cast<int>(c.kind);
    EXPECT_NE(ControlFileText(c.kind, "T", {GpsRecord(zero)}, 12)
                  .find(L(Columns({{1, "CC"}, {11, "0012"}, {45, position + c.zeroHeight}}))),
              std::string::npos)
        << static_cast<int>(c.kind);
  }
  EXPECT_NE(ControlFileText(ControlFile::ConstrainedVertical, "T", {GpsRecord(none)}, 7)
                .find(L(Columns({{1, "CC"}, {11, "0012"}}))),
            std::string::npos);
  EXPECT_NE(ControlFileText(ControlFile::ConstrainedVertical, "T", {GpsRecord(zero)}, 7)
                .find(L(Columns({{1, "CC"}, {11, "0012"}, {70, "      0"}}))),
            std::string::npos);
}

// A position stored without its degree padding by earlier builds stands in
// its columns as the padded text does (before, "771500.12345" gave
// "77150012345" one column left, "53000.0" "530000" two).
TEST(GpsControlFiles, UnpaddedStoredPositionsInTheirColumns) {
  struct Row {
    const char *lat, *lon, *columns;
  } rows[] = {
      {"383000.12345", "0771500.12345", "38300012345N077150012345W"},  // padded control
      {"383000.12345", "771500.12345", "38300012345N077150012345W"},   // failed before
      {"53000.0", "0771500.0", "0530000    N07715000    W"},           // failed before
  };
  for (const Row& r : rows) {
    GpsMark m = kMarkB;
    m.lat = r.lat;
    m.lon = r.lon;
    const std::string ch = ControlFileText(ControlFile::ConstrainedHorizontal, "T", {GpsRecord(m)}, 7);
    EXPECT_NE(ch.find(std::string(r.columns)), std::string::npos) << r.lat << " " << r.lon << "\n" << ch;
  }
}

TEST_F(GpsFilesTest, SixFilesWrittenAndTheBFileGrowsWithEachRun) {
  MakeProject({kMarkA, kMarkB});
  GpsPicks picks{{7, 12}, 12, 7, {7, 12}, {12}};
  ASSERT_EQ(WriteGpsProjectFiles(des, GpsProject(), picks), "");
  const GpsFileNames n = GpsFileNamesFor(des);
  EXPECT_EQ(n.fa, (dir / "Bay_FA.afl").string());
  const std::string first = Read(n.bfl);
  long seq = 0;
  std::string expected = BFileHeaderBlock(GpsProject(), seq);
  expected += BFileMarkRecords(GpsRecord(kMarkA), GpsProject(), seq);
  expected += BFileMarkRecords(GpsRecord(kMarkB), GpsProject(), seq);
  EXPECT_EQ(first, expected);
  EXPECT_EQ(Read(n.sfl), StationListLine(GpsRecord(kMarkA)) + StationListLine(GpsRecord(kMarkB)));
  EXPECT_EQ(Read(n.fa), ControlFileText(ControlFile::FreeAdjustment, "BAY PROJECT", {GpsRecord(kMarkB)}, 12));
  EXPECT_EQ(Read(n.fv), ControlFileText(ControlFile::FreeVertical, "BAY PROJECT", {GpsRecord(kMarkA)}, 12));

  // A second run: no header, numbers from 10 again, after the first run.
  picks.projectMarks = {12};
  ASSERT_EQ(WriteGpsProjectFiles(des, GpsProject(), picks), "");
  seq = 0;
  EXPECT_EQ(Read(n.bfl), first + BFileMarkRecords(GpsRecord(kMarkB), GpsProject(), seq));
  EXPECT_EQ(Read(n.bfl).substr(first.size(), 10), "000010*80*");
  EXPECT_EQ(Read(n.sfl), StationListLine(GpsRecord(kMarkB)));
}

TEST_F(GpsFilesTest, BadInputIsRefusedAndNothingChanges) {
  GpsMark blankLat{"0020", "NOPOS"};  // a blank latitude: 12 blanks, no "."
  GpsMark longLat = kMarkA;
  longLat.ssn = "0021";
  longLat.lat = "401530123456";  // no ".": twelve digits in an eleven-column mask
  MakeProject({kMarkA, kMarkB, blankLat, longLat});
  const GpsFileNames n = GpsFileNamesFor(des);
  pvtest::WriteBytes(n.bfl, "OLD B\r\n");
  pvtest::WriteBytes(n.sfl, "OLD S\r\n");
  pvtest::WriteBytes(n.fa, "OLD FA\r\n");
  auto unchanged = [&] {
    EXPECT_EQ(Read(n.bfl), "OLD B\r\n");
    EXPECT_EQ(Read(n.sfl), "OLD S\r\n");
    EXPECT_EQ(Read(n.fa), "OLD FA\r\n");
    EXPECT_FALSE(fs::exists(n.fv));
    EXPECT_FALSE(fs::exists(n.ch));
    EXPECT_FALSE(fs::exists(n.cv));
  };
  const struct {
    GpsPicks picks;
    std::string message;
  } cases[] = {
      {{{7}, 20, 7, {7}, {7}}, "SSN 0020: the latitude or longitude"},
      {{{7, 21}, 7, 7, {21}, {7}}, "SSN 0021: the latitude or longitude"},
      {{{7}, 7, 7, {7}, {99}}, "Record not found for point 0099"},
      {{{7, 0}, 7, 7, {7}, {7}}, "Invalid SSN: 0!"},
      {{{10000}, 7, 7, {7}, {7}}, "Invalid SSN: 10000!"},
  };
  for (const auto& c : cases) {
    const std::string why = WriteGpsProjectFiles(des, GpsProject(), c.picks);
    EXPECT_EQ(why.substr(0, c.message.size()), c.message) << why;
    unchanged();
  }
  // A blank latitude on the constrained vertical file of a mark that is not
  // the free-adjustment mark is not written, so it is no problem.
  EXPECT_EQ(WriteGpsProjectFiles(des, GpsProject(), {{7}, 7, 7, {7}, {7, 20}}), "");

  // Read-only targets: the .sfl too, each named, nothing written.
  pvtest::WriteBytes(n.fa, "OLD FA\r\n");
  for (const std::string* target : {&n.cv, &n.sfl}) {
    const std::string before = Read(n.bfl);
    ::chmod(target->c_str(), 0444);
    EXPECT_EQ(WriteGpsProjectFiles(des, GpsProject(), {{7}, 7, 7, {7}, {7}}), *target + " exists and is read-only!");
    EXPECT_EQ(Read(n.bfl), before);
    EXPECT_EQ(Read(n.fa), "OLD FA\r\n");
    ::chmod(target->c_str(), 0644);
  }
}

// The station record "*80*" from the padded value, its letters as every
// product writes them, in every quarter. Before, "53000.0" went out as
// "530000" (read back by Import > HZTLOBS as 53 degrees), "771500.12345"
// one column left (771 degrees), and "s" / "e" went out lower-case.
// Import > HZTLOBS (by SSN) of the .bfl written gives back each mark's
// position: the same signed degrees, the text padded, the letters
// upper-case; a mark without a position comes back without one.
TEST_F(GpsFilesTest, StationRecordsRoundTripThroughTheBFileImport) {
  struct Row {
    const char *ssn, *lat, *latHemi, *lon, *lonHemi;
    const char *columns;            // columns 45-69 of the "*80*" record
    const char *backLat, *backLon;  // the imported texts
    const char *backLatHemi, *backLonHemi;
  } rows[] = {
      // Padded north-west: the control.
      {"0001", "383000.12345", "N", "0771500.12345", "W", "38300012345N077150012345W", "383000.12345",
       "0771500.12345", "N", "W"},
      // Unpadded by earlier builds (5 30 N, 77 15 W).
      {"0002", "53000.0", "N", "771500.12345", "W", "0530000    N077150012345W", "053000.0", "0771500.12345", "N",
       "W"},
      // Lower-case south-east.
      {"0003", "335100.5", "s", "1511200.5", "e", "3351005    S15112005    E", "335100.5", "1511200.5", "S", "E"},
      // Blank letters are north and west.
      {"0004", "000015.0", " ", "0100000.0", " ", "0000150    N01000000    W", "000015.0", "0100000.0", "N", "W"},
      // South-west and north-east.
      {"0005", "123456.78901", "S", "0654321.12345", "W", "12345678901S065432112345W", "123456.78901",
       "0654321.12345", "S", "W"},
      {"0006", "485000.00000", "N", "0022000.00000", "E", "48500000000N002200000000E", "485000.00000",
       "0022000.00000", "N", "E"},
      // A western longitude beyond 180 degrees (what the position window
      // stores for 126 E) goes out and comes back as stored.
      {"0008", "335100.3", "N", "2340000.7", "W", "3351003    N23400007    W", "335100.3", "2340000.7", "N", "W"},
      // No position: nothing goes out, nothing comes back.
      {"0007", "", " ", "", " ", "                         ", "", "", "", ""},
  };
  std::vector<GpsMark> marks;
  for (const Row& r : rows) {
    GpsMark m{r.ssn, std::string("MARK ") + r.ssn};
    m.lat = r.lat;
    m.latHemi = r.latHemi;
    m.lon = r.lon;
    m.lonHemi = r.lonHemi;
    marks.push_back(m);
  }
  long seq = 0;
  std::string bfl = BFileHeaderBlock(GpsProject(), seq);
  for (std::size_t i = 0; i < marks.size(); ++i) {
    long before = seq;
    const std::string line = BFileMarkRecords(GpsRecord(marks[i]), GpsProject(), before);
    EXPECT_EQ(line.substr(44, 25), rows[i].columns) << rows[i].ssn;
    bfl += line;
    seq = before;
  }
  // The import names the file's agency from the support folder's table.
  strSupportPath = (pvtest::SupportDir() / "").string();
  MakeProject({});
  const std::string path = (dir / "Bay.bfl").string();
  pvtest::WriteBytes(path, bfl);
  const BFileImportResult result = ImportBFile(path, des, BFileMode::Ssn);
  ASSERT_TRUE(result.completed) << result.message << "\n" << bfl;
  std::string err;
  LoadDesFile(des, err);
  ASSERT_EQ(err, "");
  for (const Row& r : rows) {
    int16_t flag = 1;
    ReadDescRecord(des, flag, std::atoi(r.ssn));
    ASSERT_EQ(flag, 0) << r.ssn;
    const MarkPosition p = PositionOf(CurDesc);
    EXPECT_EQ(p.latitude.padded, r.backLat) << r.ssn;
    EXPECT_EQ(p.longitude.padded, r.backLon) << r.ssn;
    EXPECT_EQ(p.latitude.letter, r.backLatHemi) << r.ssn;
    EXPECT_EQ(p.longitude.letter, r.backLonHemi) << r.ssn;
    DescRecord given = GpsRecord(GpsMark{r.ssn, "", "", "", r.lat, r.latHemi, r.lon, r.lonHemi});
    EXPECT_EQ(p.latitude.signedDegrees, PositionOf(given).latitude.signedDegrees) << r.ssn;
    EXPECT_EQ(p.longitude.signedDegrees, PositionOf(given).longitude.signedDegrees) << r.ssn;
  }
  // The control file of the same run carries the same columns and letters.
  const std::string fa = ControlFileText(ControlFile::FreeAdjustment, "T", {GpsRecord(marks[2])}, 0);
  EXPECT_NE(fa.find("3351005    S15112005    E"), std::string::npos) << fa;
}
