// The plot files byte for byte for a small project, their coordinates
// against PROJ's UTM, the project without positions, an eastern project, and
// the plot window's tables, zoom bands, tick intervals, Find and Inverse
// texts read from them (bad input included).
#include <gtest/gtest.h>
#include <proj.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "geodesy/grs80.h"
#include "geodesy/zoneproj.h"
#include "gpsmap/plotdata.h"
#include "gpsmap/plotfiles.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "support/statefixture.h"
#include "support/testenv.h"
#include "pointprojects.h"

namespace fs = std::filesystem;

namespace plotfiles_test {

using ptexp::Mark;

DescRecord PlotRecord(const Mark& m, const std::string& surfCat = " ") {
  DescRecord r = ptexp::Record(m);
  r.SurfCat = surfCat;
  return r;
}

// SSN 12 and 5 (a landmark) in Virginia, 7 not found ("N": left out, but its
// position widens the extent to 38 50 00), 9 without a position, 10 a
// southern mark, and a deleted slot.
std::string SmallProject() {
  std::string bytes(RecordBytes(ptexp::Header("PLOT TEST", "", "")));
  auto add = [&](const DescRecord& r) { bytes += std::string(RecordBytes(r)); };
  add(PlotRecord({.ssn = "0012", .designation = "SMITH 1932", .pid = "AB1234", .latHemi = "N",
                  .lat = "384512.34000", .lonHemi = "W", .lon = "0770530.12000", .hOrder = "1", .vOrder = "2"}));
  add(PlotRecord({.ssn = "0007", .designation = "JONES", .pid = "AB1235", .latHemi = "N", .lat = "385000.00000",
                  .lonHemi = "W", .lon = "0772000.00000", .condition = "N"}));
  add(PlotRecord({.ssn = "", .designation = ""}));
  add(PlotRecord({.ssn = "0009", .designation = "NO POSITION"}));
  add(PlotRecord({.ssn = "0010", .designation = "SOUTHERN", .latHemi = "S", .lat = "384000.00000",
                  .lonHemi = "W", .lon = "0770000.00000", .vOrder = "1"}));
  add(PlotRecord({.ssn = "0005", .designation = "WATER TANK WITH A VERY LONG NAME INDEED", .latHemi = "N",
                  .lat = "384800.00000", .lonHemi = "W", .lon = "0771000.00000"},
                 "L"));
  return bytes;
}

// Towns: one inside, one exactly 0.2 degree east of the extent (77 00 00 is
// the smallest longitude), one just inside that margin, one short line.
const char* const kTowns =
    "ALEXANDRIA                   3848170770247 S 51 ALEXANDRIA CITY\r\n"
    "EDGE EAST                    3845000764800   51 NONE\r\n"
    "NEAR EDGE                    3845000764801   51 NONE\r\n"
    "SHORT\r\n";

class PlotFiles : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    UseGrs80();
    dir_ = pvtest::MakeTempDir("plot");
    des_ = (dir_ / "plot.des").string();
    towns_ = (dir_ / "Towns.txt").string();
    out_ = dir_ / "out";
    fs::create_directories(out_);
    pvtest::WriteBytes(towns_, kTowns);
    ctx_ = proj_context_create();
    utm18_ = proj_create(ctx_, "+proj=utm +zone=18 +ellps=GRS80");
  }
  void TearDown() override {
    proj_destroy(utm18_);
    proj_context_destroy(ctx_);
    fs::remove_all(dir_);
    ProgramStateTest::TearDown();
  }
  // PROJ's grid position of a latitude and west longitude in degrees.
  void Proj(double lat, double lonWest, double& north, double& east) const {
    PJ_COORD c = proj_coord(proj_torad(-lonWest), proj_torad(lat), 0, 0);
    c = proj_trans(utm18_, PJ_FWD, c);
    east = c.enu.e;
    north = c.enu.n;
  }
  // `lat` signed (south negative), the grid's false northing added.
  std::string Grid(double lat, double lonWest, double falseNorthing = 0) const {
    double n = 0, e = 0;
    Proj(lat, lonWest, n, e);
    n += falseNorthing;
    return FormatNumber(n, "00000000") + " " + FormatNumber(e, "00000000");
  }
  fs::path dir_, out_;
  std::string des_, towns_;
  PJ_CONTEXT* ctx_ = nullptr;
  PJ* utm18_ = nullptr;
};

double Deg(int d, int m, double s) { return d + m / 60.0 + s / 3600.0; }

TEST_F(PlotFiles, BothFilesByteForByteWithProjCoordinates) {
  pvtest::WriteBytes(des_, SmallProject());
  std::string errorText;
  ASSERT_EQ(WriteUtmPlotFiles(des_, towns_, out_.string(), errorText), "");
  EXPECT_EQ(errorText, "");

  // The blank position is projected from 0, 0 as the zone's own series gives it.
  std::string zone;
  int zoneNo = 0;
  MakeUTMZoneRecord(zone, DegToRad((77 + 77 + 20 / 60.0) / 2), zoneNo);
  ASSERT_EQ(zoneNo, 18);
  double n0 = 0, e0 = 0, g = 0, k = 0;
  TransMercForward(zone, 0, 0, n0, e0, g, k);
  // Mark 10 lies south of the equator: every northing counts from the
  // false northing, each mark's on its own side (the northern marks were
  // put 1,430 km from it, not 8,570).
  const double fn = 10000000;
  const std::string blank = FormatNumber(n0 + fn, "00000000") + " " + FormatNumber(e0, "00000000");

  const std::string coords =
      "0012 " + Grid(Deg(38, 45, 12.34), Deg(77, 5, 30.12), fn) + " SMITH 1932                     1 2   AB1234\r\n" +
      "0009 " + blank + " NO POSITION                                \r\n" +
      "0010 " + Grid(-Deg(38, 40, 0), 77, fn) + " SOUTHERN                         1         \r\n" +
      "0005 " + Grid(Deg(38, 48, 0), Deg(77, 10, 0), fn) + " WATER TANK WITH A VERY LONG NA     L       \r\n";
  EXPECT_EQ(pvtest::ReadBytes(out_ / "UTMCoords.dat"), coords);
  const std::string cities = "     " + Grid(Deg(38, 48, 17), Deg(77, 2, 47), fn) + " ALEXANDRIA\r\n" + "     " +
                             Grid(Deg(38, 45, 0), Deg(76, 48, 1), fn) + " NEAR EDGE\r\n";
  EXPECT_EQ(pvtest::ReadBytes(out_ / "UTMCities.dat"), cities);
}

TEST_F(PlotFiles, MarksWithinOneMillimetreOfProj) {
  std::string zone;
  int zoneNo = 0;
  MakeUTMZoneRecord(zone, DegToRad(77.0), zoneNo);
  for (const auto& [lat, lon] : std::vector<std::pair<double, double>>{
           {Deg(38, 45, 12.34), Deg(77, 5, 30.12)}, {36.5, 80.9}, {42.0, 75.1}, {25.0, 78.0}, {48.9, 75.0}}) {
    double n = 0, e = 0, g = 0, k = 0, pn = 0, pe = 0;
    ASSERT_EQ(TransMercForward(zone, DegToRad(lat), DegToRad(lon), n, e, g, k), "");
    Proj(lat, lon, pn, pe);
    EXPECT_NEAR(n, pn, 0.001) << lat << " " << lon;
    EXPECT_NEAR(e, pe, 0.001) << lat << " " << lon;
  }
}

TEST_F(PlotFiles, NoPositionsWritesNothing) {
  std::string bytes(RecordBytes(ptexp::Header("T", "", "")));
  bytes += std::string(RecordBytes(PlotRecord({.ssn = "0001", .designation = "A"})));
  // A latitude alone is no position either.
  bytes += std::string(RecordBytes(PlotRecord({.ssn = "0002", .designation = "B", .lat = "384000.00000"})));
  pvtest::WriteBytes(des_, bytes);
  for (const std::string& path : {des_, (dir_ / "missing.des").string(), std::string()}) {
    std::string errorText;
    EXPECT_EQ(WriteUtmPlotFiles(path, towns_, out_.string(), errorText), "");
    EXPECT_EQ(errorText, "No geographic positions found!");
    EXPECT_FALSE(fs::exists(out_ / "UTMCoords.dat"));
    EXPECT_FALSE(fs::exists(out_ / "UTMCities.dat"));
  }
}

TEST_F(PlotFiles, MissingTownsFileWritesNeitherFile) {
  pvtest::WriteBytes(des_, SmallProject());
  pvtest::WriteBytes(out_ / "UTMCoords.dat", "old\r\n");
  std::string errorText;
  EXPECT_NE(WriteUtmPlotFiles(des_, (dir_ / "none.txt").string(), out_.string(), errorText), "");
  EXPECT_EQ(pvtest::ReadBytes(out_ / "UTMCoords.dat"), "old\r\n");
  EXPECT_FALSE(fs::exists(out_ / "UTMCities.dat"));
}

// An "E" longitude counts as negative west: the zone is the eastern one and
// the marks keep their east-west order (not mirrored about Greenwich). A
// town stands where its line puts it: an eastern one ("E" in column 45) is
// kept, the same digits with no letter lie west of Greenwich, out of the
// area (it was mirrored east into it before).
TEST_F(PlotFiles, EasternProjectIsNotMirrored) {
  pvtest::WriteBytes(towns_,
                     "INBETWEEN                    4810000111500  E09 NONE\r\n"
                     "TOO FAR EAST                 4810000115000  E09 NONE\r\n"
                     "WEST OF GREENWICH            4810000111500   09 NONE\r\n");
  std::string bytes(RecordBytes(ptexp::Header("T", "", "")));
  bytes += std::string(RecordBytes(PlotRecord({.ssn = "0001", .designation = "WEST ONE", .latHemi = "N",
                                               .lat = "480000.00000", .lonHemi = "E", .lon = "0110000.00000"})));
  bytes += std::string(RecordBytes(PlotRecord({.ssn = "0002", .designation = "EAST ONE", .latHemi = "N",
                                               .lat = "480000.00000", .lonHemi = "E", .lon = "0113000.00000"})));
  pvtest::WriteBytes(des_, bytes);
  std::string why;
  const PlotZone z = PlotZoneOfProject(des_, why);
  EXPECT_TRUE(z.found);
  EXPECT_EQ(z.zone, 32);
  std::string errorText;
  ASSERT_EQ(WriteUtmPlotFiles(des_, towns_, out_.string(), errorText), "");
  PlotTables t;
  ASSERT_EQ(LoadPlotFiles(out_.string(), t), "");
  EXPECT_LT(t.points[1].easting, t.points[2].easting);
  PJ* utm32 = proj_create(ctx_, "+proj=utm +zone=32 +ellps=GRS80");
  PJ_COORD c = proj_trans(utm32, PJ_FWD, proj_coord(proj_torad(11.5), proj_torad(48), 0, 0));
  proj_destroy(utm32);
  EXPECT_NEAR(t.points[2].easting, c.enu.e, 0.5);
  EXPECT_NEAR(t.points[2].northing, c.enu.n, 0.5);
  PJ* utm32again = proj_create(ctx_, "+proj=utm +zone=32 +ellps=GRS80");
  c = proj_trans(utm32again, PJ_FWD, proj_coord(proj_torad(11.25), proj_torad(Deg(48, 10, 0)), 0, 0));
  proj_destroy(utm32again);
  const std::string town = FormatNumber(c.enu.n, "00000000") + " " + FormatNumber(c.enu.e, "00000000");
  EXPECT_EQ(pvtest::ReadBytes(out_ / "UTMCities.dat"),
            "     " + town + " INBETWEEN\r\n");
}

// A southern town ("S" in column 43) of a southern project: its northing
// counted down from 10,000,000 m as the marks' are (GeoConvert -u -z 56:
// 33 52 00 S 151 12 00 E -> 333504.176 6251169.896). The same digits with
// no letters are a town north of the equator and west of Greenwich, not in
// the project's area (it was mirrored into it before).
TEST_F(PlotFiles, SouthernProjectsTownsBesideItsMarks) {
  pvtest::WriteBytes(towns_, "SYDNEY                       3352001511200S EAU NONE\r\n"
                             "NORTHERN MIRROR              3352001511200   NS NONE\r\n");
  std::string bytes(RecordBytes(ptexp::Header("T", "", "")));
  bytes += std::string(RecordBytes(PlotRecord({.ssn = "0001", .designation = "ONE", .latHemi = "S",
                                               .lat = "335136.00000", .lonHemi = "E", .lon = "1511240.00000"})));
  bytes += std::string(RecordBytes(PlotRecord({.ssn = "0002", .designation = "TWO", .latHemi = "S",
                                               .lat = "334500.00000", .lonHemi = "E", .lon = "1511800.00000"})));
  pvtest::WriteBytes(des_, bytes);
  std::string errorText;
  ASSERT_EQ(WriteUtmPlotFiles(des_, towns_, out_.string(), errorText), "");
  EXPECT_EQ(pvtest::ReadBytes(out_ / "UTMCities.dat"), "     06251170 00333504 SYDNEY\r\n");
  // The first mark (GeoConvert: 334519.190 6251927.150) beside it.
  EXPECT_EQ(pvtest::ReadBytes(out_ / "UTMCoords.dat").substr(0, 23), "0001 06251927 00334519 ");
}

// Positions stored without their degree padding by earlier builds are
// plotted where they stand, as the padded texts are, the seconds read from
// their five characters (GeoConvert -u -z 18 -p 3:
// 38:30:00.12N 77:15:00.12W -> 303790.507 4263696.132;
// 05:30:00.0N 77:15:00.0W -> 250712.991 608403.293). Before, the longitude
// "771500.12345" and the latitude "53000.0" were read 771 and 53 degrees.
TEST_F(PlotFiles, UnpaddedStoredPositionsPlotWhereTheyStand) {
  pvtest::WriteBytes(towns_, "");
  std::string bytes(RecordBytes(ptexp::Header("T", "", "")));
  // padded control
  bytes += std::string(RecordBytes(PlotRecord({.ssn = "0001", .designation = "ONE", .latHemi = "N",
                                               .lat = "383000.12345", .lonHemi = "W", .lon = "0771500.12345"})));
  // failed before: longitude without its leading zero
  bytes += std::string(RecordBytes(PlotRecord({.ssn = "0002", .designation = "TWO", .latHemi = "N",
                                               .lat = "383000.12345", .lonHemi = "W", .lon = "771500.12345"})));
  // failed before: one-digit latitude degrees
  bytes += std::string(RecordBytes(PlotRecord({.ssn = "0003", .designation = "THREE", .latHemi = "N",
                                               .lat = "53000.0", .lonHemi = "W", .lon = "0771500.0"})));
  pvtest::WriteBytes(des_, bytes);
  std::string errorText;
  ASSERT_EQ(WriteUtmPlotFiles(des_, towns_, out_.string(), errorText), "");
  const std::string coords = pvtest::ReadBytes(out_ / "UTMCoords.dat");
  std::vector<std::string> starts;
  for (std::size_t at = 0; at < coords.size();) {
    const std::size_t end = coords.find("\r\n", at);
    starts.push_back(coords.substr(at, 23));
    if (end == std::string::npos) break;
    at = end + 2;
  }
  EXPECT_EQ(starts, (std::vector<std::string>{"0001 04263696 00303791 ", "0002 04263696 00303791 ",
                                              "0003 00608403 00250713 "}));
  // The project is read, never changed.
  EXPECT_EQ(pvtest::ReadBytes(des_), bytes);
}

// The hemisphere letters read in either case: a mark whose letters were
// written "s" and "e" was plotted in the mirrored north-west (zone 5 for a
// mark at E151). Each project's plot files are those of the same marks
// with capital letters; the south-eastern mark lies where PROJ puts it.
TEST_F(PlotFiles, HemisphereLettersInEitherCase) {
  struct Case {
    const char* name;
    const char *capitals[2], *small[2];  // latitude and longitude letters
  } cases[] = {
      {"north east", {"N", "E"}, {"n", "e"}},
      {"south west", {"S", "W"}, {"s", "w"}},
      {"south east", {"S", "E"}, {"s", "e"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string coords[2];
    for (int spelling = 0; spelling < 2; ++spelling) {
      const char* const* letters = spelling == 0 ? c.capitals : c.small;
      std::string bytes(RecordBytes(ptexp::Header("T", "", "")));
      bytes += std::string(RecordBytes(PlotRecord({.ssn = "0001", .designation = "ONE", .latHemi = letters[0],
                                                   .lat = "335136.00000", .lonHemi = letters[1],
                                                   .lon = "1511240.00000"})));
      bytes += std::string(RecordBytes(PlotRecord({.ssn = "0002", .designation = "TWO", .latHemi = letters[0],
                                                   .lat = "334500.00000", .lonHemi = letters[1],
                                                   .lon = "1511800.00000"})));
      pvtest::WriteBytes(des_, bytes);
      std::string errorText;
      ASSERT_EQ(WriteUtmPlotFiles(des_, towns_, out_.string(), errorText), "");
      coords[spelling] = pvtest::ReadBytes(out_ / "UTMCoords.dat");
    }
    EXPECT_EQ(coords[1], coords[0]);
  }
  // The last project read (south east, small letters), against PROJ.
  PlotTables t;
  ASSERT_EQ(LoadPlotFiles(out_.string(), t), "");
  PJ* utm56 = proj_create(ctx_, "+proj=utm +zone=56 +south +ellps=GRS80");
  const PJ_COORD c = proj_trans(utm56, PJ_FWD, proj_coord(proj_torad(Deg(151, 12, 40)), proj_torad(-33.86), 0, 0));
  proj_destroy(utm56);
  EXPECT_NEAR(t.points[1].easting, c.enu.e, 0.5);
  EXPECT_NEAR(t.points[1].northing, c.enu.n, 0.5);
}

// Parvane and Lumbrate side by side, each on its own project: Parvane
// plots, then Lumbrate (a process of its own) plots, then Parvane plots
// again from its plot files. Both kept the plot files in one folder, and
// Parvane's plot showed Lumbrate's one mark (and Lumbrate's, Parvane's).
// Each program reads its own.
TEST_F(PlotFiles, SideBySideEachProgramReadsItsOwnPlotFiles) {
  pvtest::IsolateHome();
  pvtest::WriteBytes(des_, SmallProject());
  const std::string other = (dir_ / "before.des").string();
  pvtest::WriteBytes(other, std::string(RecordBytes(ptexp::Header("LEVEL LINE", "", ""))) +
                                std::string(RecordBytes(PlotRecord({.ssn = "0003", .designation = "BM THREE",
                                                                    .latHemi = "N", .lat = "384600.00000",
                                                                    .lonHemi = "W", .lon = "0771500.00000"}))));
  strProgramTitle = "Parvane";
  std::string errorText;
  ASSERT_EQ(WriteUtmPlotFiles(des_, towns_, ScratchFolder().string(), errorText), "");
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    strProgramTitle = "Lumbrate";
    std::string e;
    _exit(WriteUtmPlotFiles(other, towns_, ScratchFolder().string(), e).empty() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  PlotTables mine;
  ASSERT_EQ(LoadPlotFiles(ScratchFolder().string(), mine), "");
  EXPECT_EQ(mine.lowest, 5);
  EXPECT_EQ(mine.highest, 12);
  EXPECT_EQ(mine.points[12].designation, "SMITH 1932");
  EXPECT_EQ(mine.points[3].designation, "");

  strProgramTitle = "Lumbrate";
  PlotTables theirs;
  ASSERT_EQ(LoadPlotFiles(ScratchFolder().string(), theirs), "");
  EXPECT_EQ(theirs.lowest, 3);
  EXPECT_EQ(theirs.highest, 3);
  EXPECT_EQ(theirs.points[3].designation, "BM THREE");
  EXPECT_EQ(theirs.points[12].designation, "");
}

TEST_F(PlotFiles, TablesReadFromTheFiles) {
  pvtest::WriteBytes(des_, SmallProject());
  std::string errorText;
  ASSERT_EQ(WriteUtmPlotFiles(des_, towns_, out_.string(), errorText), "");
  PlotTables t;
  ASSERT_EQ(LoadPlotFiles(out_.string(), t), "");
  EXPECT_EQ(t.lowest, 5);
  EXPECT_EQ(t.highest, 12);
  EXPECT_EQ(t.points[12].designation, "SMITH 1932");
  EXPECT_EQ(t.points[12].hOrder, "1");
  EXPECT_EQ(t.points[12].vOrder, "2");
  EXPECT_EQ(t.points[12].pid, "AB1234");
  EXPECT_TRUE(t.points[5].landmark);
  EXPECT_EQ(t.points[5].designation, "WATER TANK WITH A VERY LONG NA");
  ASSERT_EQ(t.towns.size(), 3u);  // the empty first entry, then the two towns
  EXPECT_EQ(t.towns[1].name, "ALEXANDRIA");
}

TEST_F(PlotFiles, BadPlotFilesGiveTheirMessages) {
  PlotTables t;
  EXPECT_EQ(LoadPlotFiles(out_.string(), t), "File not found!");
  // Short lines read as blanks and zeros.
  pvtest::WriteBytes(out_ / "UTMCoords.dat", "0003 04300000\r\n0004\r\n");
  EXPECT_NE(LoadPlotFiles(out_.string(), t), "");  // no UTMCities.dat
  EXPECT_EQ(t.highest, 0);
  pvtest::WriteBytes(out_ / "UTMCities.dat", "");
  ASSERT_EQ(LoadPlotFiles(out_.string(), t), "");
  EXPECT_EQ(t.points[3].northing, 4300000);
  EXPECT_EQ(t.points[3].easting, 0);
  EXPECT_EQ(t.points[4].designation, "");
  // A point number outside 0-9999.
  pvtest::WriteBytes(out_ / "UTMCoords.dat", "-001 04300000 00300000 X\r\n");
  EXPECT_EQ(LoadPlotFiles(out_.string(), t).substr(0, 2), "\r\n");
  EXPECT_EQ(t.highest, 0);
  // A garbage vector file draws nothing.
  pvtest::WriteBytes(dir_ / "v.gfl", std::string("\x01\x02garbage\r\nC12\r\nFxxxxyyyy\r\n", 25));
  int from = -1, to = -1;
  for (const std::string& line : ReadPlotVectors((dir_ / "v.gfl").string()))
    if (PlotVectorEnds(line, from, to)) {
      EXPECT_TRUE(from >= 0 && to >= 0 && from < 10000 && to < 10000);
    }
  EXPECT_TRUE(ReadPlotVectors((dir_ / "none.gfl").string()).empty());
  // The vectors of bay.des are BAY.GFL's (copied in from a case-blind
  // system), the name built from the project's.
  pvtest::WriteBytes(dir_ / "BAY.GFL", "C00010002\r\nF00020003\r\n");
  EXPECT_EQ(ReadPlotVectors((dir_ / "bay.gfl").string()), (std::vector<std::string>{"", "0001 0002", "0002 0003"}));
}

// The plot's Delete names a point number and a designation from its plot
// files; the mark is deleted only when the open project is the one plotted
// and that number still holds that mark. The project file is only read.
TEST_F(PlotFiles, DeleteChecksThePlottedMarkIsStillThere) {
  const std::string bytes = SmallProject();
  pvtest::WriteBytes(des_, bytes);
  strDesFileName = des_;
  std::string errorText;
  IndexDesFile(des_, errorText);
  ASSERT_EQ(errorText, "");
  const std::string other = (dir_ / "other.des").string();
  const std::string noLonger = "Nothing deleted: point 0012 of " + des_ + " is no longer JONES.\r\n";
  struct Case {
    std::string plottedFrom;
    int ssn;
    std::string designation;
    std::string said;  // the start of the answer ("" for none)
  };
  const Case cases[] = {
      {des_, 12, "SMITH 1932", ""},
      {des_, 5, "WATER TANK WITH A VERY LONG NA", ""},  // as the plot files cut it
      {des_, 12, "JONES", noLonger},
      {des_, 11, "NOT THERE", "Nothing deleted: point 0011 of " + des_ + " is no longer NOT THERE."},
      {other, 12, "SMITH 1932", "Nothing deleted: the plot shows " + other + ", not the open project " + des_},
  };
  for (const Case& c : cases) {
    const std::string said = PlottedMarkChanged(c.plottedFrom, c.ssn, c.designation);
    if (c.said.empty()) {
      EXPECT_EQ(said, "") << c.ssn << " " << c.designation;
    } else {
      EXPECT_EQ(said.substr(0, c.said.size()), c.said) << c.ssn << " " << c.designation;
    }
  }
  EXPECT_EQ(pvtest::ReadBytes(des_), bytes);
  // The project gone since it was indexed: why, and nothing deleted.
  fs::remove(des_);
  EXPECT_EQ(PlottedMarkChanged(des_, 12, "SMITH 1932").rfind("Nothing deleted: " + des_ + " cannot be read: ", 0),
            0u);
}

TEST(PlotView, ZoomBands) {
  struct Case {
    double eastDim;
    int level;
  };
  for (const Case& c : {Case{200000, 2}, Case{327680, 2}, Case{327681, 1}, Case{1e7, 1}, Case{163840.5, 2},
                        Case{100000, 3}, Case{6000, 7}, Case{81, 13}, Case{80, 14}, Case{79.9, 14}, Case{1, 14}})
    EXPECT_EQ(ZoomLevelFor(c.eastDim), c.level) << c.eastDim;
  EXPECT_EQ(ZoomWidth(2), 327680);
  EXPECT_EQ(ZoomWidth(14), 80);
  EXPECT_EQ(ZoomWidth(0), 1310720);
}

TEST(PlotView, TickIntervals) {
  struct Case {
    long span;
    int interval;
  };
  for (const Case& c : {Case{0, 1}, Case{4, 1}, Case{5, 2}, Case{15, 2}, Case{16, 15}, Case{59, 15}, Case{60, 60},
                        Case{149, 60}, Case{150, 150}, Case{449, 150}, Case{450, 450}, Case{100000, 450}})
    EXPECT_EQ(TickInterval(c.span), c.interval) << c.span;
  long s = 100, e = 200, n = 131, w = 299;
  AlignTicks(15, s, e, n, w);
  EXPECT_EQ(s, 105);
  EXPECT_EQ(e, 210);
  EXPECT_EQ(n, 120);
  EXPECT_EQ(w, 285);
  s = 7;
  AlignTicks(1, s, e, n, w);
  EXPECT_EQ(s, 7);
}

TEST(PlotView, FindAndNearest) {
  PlotTables t;
  t.lowest = 3;
  t.highest = 20;
  t.points[3] = {4300000, 300000, "ELM", "", "", "", false};
  t.points[12] = {4301000, 301000, "12 MAIN", "", "", "AB1234", false};
  t.points[20] = {4302000, 302000, "OAK", "", "", "XY0001", false};
  EXPECT_EQ(FindPlotPoint(t, "12"), 12);
  EXPECT_EQ(FindPlotPoint(t, "ab1234"), 12);
  EXPECT_EQ(FindPlotPoint(t, "12 MAIN"), 12);  // its value 12 names the point
  EXPECT_EQ(FindPlotPoint(t, "oak"), 20);
  EXPECT_EQ(FindPlotPoint(t, "zz"), -1);
  EXPECT_EQ(FindPlotPoint(t, "15"), -1);  // in range without a mark: no jump to the grid origin
  EXPECT_EQ(FindPlotPoint(t, ""), -1);
  int pick = 0;
  FindNearestPoint(t, 300100, 4300100, pick);
  EXPECT_EQ(pick, 3);
  FindNearestPoint(t, 500000, 4300000, pick);  // none within 500 m: the pick stays
  EXPECT_EQ(pick, 3);
  FindNearestPoint(t, 0, 0, pick);
  EXPECT_EQ(pick, 3);
}

TEST(PlotView, InverseTexts) {
  EXPECT_EQ(InverseDistanceText(1500), "1.5 Km\r\n0.9 Miles");
  EXPECT_EQ(InverseDistanceText(250), "250 Meters\r\n820 Feet");
  EXPECT_EQ(InverseDistanceText(0), "0 Meters\r\n0 Feet");
}

TEST(PlotView, TickLabels) {
  EXPECT_EQ(TickLatitudeText(DegToRad(Deg(38, 45, 0))), " 38\xB0" "45'00\"");
  EXPECT_EQ(TickLongitudeText(DegToRad(Deg(77, 5, 30))), "077\xB0" "05'30\"");
  // South and east by their size and letter (before: "-33..." and "-151...").
  EXPECT_EQ(TickLatitudeText(-DegToRad(Deg(33, 51, 0))), " 33\xB0" "51'00\"S");
  EXPECT_EQ(TickLongitudeText(-DegToRad(Deg(151, 12, 0))), "151\xB0" "12'00\"E");
  // Aligned inside the view on either side of zero.
  long s = -131, e = -299, n = -100, w = -200;
  AlignTicks(15, s, e, n, w);
  EXPECT_EQ(s, -120);
  EXPECT_EQ(e, -285);
  EXPECT_EQ(n, -105);
  EXPECT_EQ(w, -210);
}

// A project across the antimeridian or the equator is plotted where its
// marks are: one zone at the middle of the shortest stretch of their
// longitudes, one false northing, each mark on its own side. Marks at
// 52 N 179 59 W and 52 N 179 59 E (GeodSolve: 2,289.267 m apart) were put
// 10,000 km apart in zone 31 and the plot was blank; marks 0 00 00.5 N and
// S (30.715 m) came out 9,998 km apart. The view fitted to them holds
// them, and its corners' ticks lie around them, labelled on their sides.
TEST_F(PlotFiles, ProjectAcrossTheAntimeridianOrTheEquator) {
  struct Case {
    const char* name;
    const char *latHemi1, *lat1, *lonHemi1, *lon1, *latHemi2, *lat2, *lonHemi2, *lon2;
    double metres;  // GeodSolve -i
    double falseNorthing;
    const char *latLabel, *lonLabel;  // the north-west corner's tick labels
  } cases[] = {
      {"antimeridian", "N", "520000.00000", "W", "1795900.00000", "N", "520000.00000", "E", "1795900.00000",
       2289.2672, 0, " 52\xB0" "00'56\"", "179\xB0" "58'32\"E"},
      {"equator", "N", "000000.50000", "E", "0100000.00000", "S", "000000.50000", "E", "0100000.00000", 30.7151,
       10000000, "  0\xB0" "00'00\"", "010\xB0" "00'00\"E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes(RecordBytes(ptexp::Header("T", "", "")));
    bytes += std::string(RecordBytes(PlotRecord({.ssn = "0001", .designation = "ONE", .latHemi = c.latHemi1,
                                                 .lat = c.lat1, .lonHemi = c.lonHemi1, .lon = c.lon1})));
    bytes += std::string(RecordBytes(PlotRecord({.ssn = "0002", .designation = "TWO", .latHemi = c.latHemi2,
                                                 .lat = c.lat2, .lonHemi = c.lonHemi2, .lon = c.lon2})));
    pvtest::WriteBytes(des_, bytes);
    pvtest::WriteBytes(towns_, "");
    std::string why;
    const PlotZone z = PlotZoneOfProject(des_, why);
    ASSERT_TRUE(z.found);
    EXPECT_EQ(z.grid.falseNorthing, c.falseNorthing);
    std::string errorText;
    ASSERT_EQ(WriteUtmPlotFiles(des_, towns_, out_.string(), errorText), "");
    PlotTables t;
    ASSERT_EQ(LoadPlotFiles(out_.string(), t), "");
    const PlotPoint &a = t.points[1], &b = t.points[2];
    // Whole metres on the grid, a scale factor within 0.1 % of 1.
    EXPECT_NEAR(std::hypot(a.northing - b.northing, a.easting - b.easting), c.metres, 2 + c.metres * 0.001);
    // Each point where PROJ puts it in the plot's zone, the false northing
    // added.
    const std::string utm = "+proj=utm +zone=" + std::to_string(z.zone) + " +ellps=GRS80";
    PJ* p = proj_create(ctx_, utm.c_str());
    for (const PlotPoint* point : {&a, &b}) {
      const bool first = point == &a;
      const std::string latText = first ? c.lat1 : c.lat2, lonText = first ? c.lon1 : c.lon2;
      const double latDeg = (std::string(first ? c.latHemi1 : c.latHemi2) == "S" ? -1 : 1) *
                            Deg(std::stoi(latText.substr(0, 2)), std::stoi(latText.substr(2, 2)),
                                std::stod(latText.substr(4)));
      const double lonEast = (std::string(first ? c.lonHemi1 : c.lonHemi2) == "E" ? 1 : -1) *
                             Deg(std::stoi(lonText.substr(0, 3)), std::stoi(lonText.substr(3, 2)),
                                 std::stod(lonText.substr(5)));
      const PJ_COORD g = proj_trans(p, PJ_FWD, proj_coord(proj_torad(lonEast), proj_torad(latDeg), 0, 0));
      EXPECT_NEAR(point->northing, g.enu.n + c.falseNorthing, 0.5);
      EXPECT_NEAR(point->easting, g.enu.e, 0.5);
    }
    proj_destroy(p);

    // The view fitted to the marks is a few kilometres at most, and its
    // corners' ticks stand around them.
    PlotView view;
    ASSERT_TRUE(PlotExtentView(t, view));
    EXPECT_LT(view.northDim + view.eastDim, 5000);
    const double x1 = view.centreEast - 2000, y1 = view.centreNorth + 2000;
    const double x2 = view.centreEast + 2000, y2 = view.centreNorth - 2000;
    std::array<TickCorner, 4> corners;
    ASSERT_EQ(TickCorners(z.zoneLine, z.grid.falseNorthing != 0, x1, y1, x2, y2, 40, corners), "");
    for (const TickCorner& k : corners) {
      EXPECT_TRUE(k.drawn);
      EXPECT_GT(k.easting, x1);
      EXPECT_LT(k.easting, x2);
      EXPECT_GT(k.northing, y2);
      EXPECT_LT(k.northing, y1);
    }
    EXPECT_EQ(TickLatitudeText(corners[0].latitude), c.latLabel);
    EXPECT_EQ(TickLongitudeText(corners[0].longitude), c.lonLabel);
  }
}

// The ticks of a 4 km view around a mark in each quarter (grid centre from
// GeoConvert -u; the plot's zone is the mark's own): every corner lies in
// the view, on the grid where PROJ puts its latitude and longitude, and is
// labelled in the mark's quarter. The southern rows failed before (the
// northing inverted without the false northing: 57 15 00 and corners 5,000
// km off the view), the eastern labels were written as west.
TEST(PlotView, TickCornersInEveryQuarter) {
  UseGrs80();
  PJ_CONTEXT* ctx = proj_context_create();
  struct Case {
    const char* name;
    double lat, lonWest;    // the mark, degrees (south and east negative)
    double north, east;     // GeoConvert -u
    bool southern;
    const char *latLabel, *lonLabel;  // the first corner's labels
  } cases[] = {
      {"north west", 39, 77, 4318679.292, 326809.100, false, " 39\xB0" "00'00\"", "077\xB0" "01'00\""},
      {"north east", 48.858333, -2.294444, 5411947.500, 448247.825, false, " 48\xB0" "52'00\"",
       "002\xB0" "17'00\"E"},
      {"south west", -12.5, 77, 8617335.045, 282651.042, true, " 12\xB0" "30'00\"S", "077\xB0" "00'00\""},
      {"south east", -33.86, -151.211111, 6251927.150, 334519.190, true, " 33\xB0" "51'00\"S",
       "151\xB0" "12'00\"E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string zoneLine;
    int zone = 0;
    MakeUTMZoneRecord(zoneLine, DegToRad(c.lonWest), zone);
    const double x1 = c.east - 2000, y1 = c.north + 2000, x2 = c.east + 2000, y2 = c.north - 2000;
    std::array<TickCorner, 4> corners;
    ASSERT_EQ(TickCorners(zoneLine, c.southern, x1, y1, x2, y2, 40, corners), "");
    const std::string utm = "+proj=utm +zone=" + std::to_string(zone) + (c.southern ? " +south" : "") +
                            " +ellps=GRS80";
    PJ* p = proj_create(ctx, utm.c_str());
    for (const TickCorner& k : corners) {
      EXPECT_TRUE(k.drawn);
      EXPECT_GT(k.easting, x1);
      EXPECT_LT(k.easting, x2);
      EXPECT_GT(k.northing, y2);
      EXPECT_LT(k.northing, y1);
      const PJ_COORD g = proj_trans(p, PJ_FWD, proj_coord(-k.longitude, k.latitude, 0, 0));
      EXPECT_NEAR(k.easting, g.enu.e, 0.001);
      EXPECT_NEAR(k.northing, g.enu.n, 0.001);
    }
    proj_destroy(p);
    // The north-west corner: not south of the south-west one, not east of
    // the north-east one (one line of ticks where the view holds one).
    EXPECT_GE(corners[0].northing, corners[2].northing);
    EXPECT_LE(corners[0].easting, corners[1].easting);
    EXPECT_EQ(TickLatitudeText(corners[0].latitude), c.latLabel);
    EXPECT_EQ(TickLongitudeText(corners[0].longitude), c.lonLabel);
  }
  proj_context_destroy(ctx);
}

}  // namespace plotfiles_test
