// The leveling plot's arithmetic: zoom levels of a width, the fit of a full
// load, Connection.tmp as solid and dashed lines, and the loop closure from
// the field abstract's sections.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <cmath>

#include "geodesy/grs80.h"
#include "gpsmap/plotdata.h"
#include "leveling/common/markproducts.h"
#include "leveling/common/marktable.h"
#include "leveling/products/levelplot.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace {

// A job across the equator or the antimeridian is plotted where its marks
// are: UTMCoords.dat in one zone with one false northing, each mark on its
// own side, and the view and its ticks around the marks. Marks 0 00 15 N
// and S at 10 E (GeodSolve: 921.452 m apart) were fitted in a view 210 km
// high whose corners stood at 44 22 30 S to 45 52 30 S, with no mark in
// it; marks at 52 N 179 59 W and E (2,289.267 m) were put 10,000 km apart
// in zone 31. Reference: GeoConvert -u -z 32 / -z 1 (whole metres).
class LevelPlotJob : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    UseGrs80();
    ResetMarkTable();
  }
  // A mark of the table: its packed position and the sides of its signed
  // angles (south and east negative).
  static void Mark(int ssn, const char* packed, bool south, bool east) {
    strMarkPos[ssn] = packed;
    strMarkDesig[ssn] = "MARK " + std::to_string(ssn);
    dblMarkLat[ssn] = south ? -0.1 : 0.1;
    dblMarkLon[ssn] = east ? -0.1 : 0.1;
    intLowSSN = std::min<int16_t>(intLowSSN, static_cast<int16_t>(ssn));
    intHighSSN = std::max<int16_t>(intHighSSN, static_cast<int16_t>(ssn));
  }
};

TEST_F(LevelPlotJob, AcrossTheEquatorOrTheAntimeridian) {
  struct Case {
    const char* name;
    const char *pos1, *pos2;
    bool south1, east1, south2, east2;
    const char *start1, *start2;  // SSN, northing and easting
    double metres;
    const char *latLabel, *lonLabel;  // the view's north-west tick labels
  } cases[] = {
      {"equator", "0000150100000", "0000150100000", false, true, true, true, "0001 10000461 00611281 ",
       "0002 09999539 00611281 ", 921.452, "  0\xB0" "00'15\"", "009\xB0" "59'45\"E"},
      {"antimeridian", "5200001795900", "5200001795900", false, false, false, true, "0001 05765241 00295215 ",
       "0002 05765336 00292927 ", 2289.267, " 52\xB0" "00'29\"", "179\xB0" "58'54\"E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetMarkTable();
    Mark(1, c.pos1, c.south1, c.east1);
    Mark(2, c.pos2, c.south2, c.east2);
    std::string why;
    const std::vector<std::string> lines = SplitLines(UtmCoordsText(why, true));
    ASSERT_EQ(why, "");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, 23), c.start1);
    EXPECT_EQ(lines[1].substr(0, 23), c.start2);
    PlotTables t;
    t.lowest = 1;
    t.highest = 2;
    t.points[1] = ReadUtmCoordsLine(lines[0]);
    t.points[2] = ReadUtmCoordsLine(lines[1]);
    EXPECT_NEAR(std::hypot(t.points[1].northing - t.points[2].northing, t.points[1].easting - t.points[2].easting),
                c.metres, 2 + c.metres * 0.001);
    PlotView v;
    LevelPlotExtent(t, v);
    FitLevelPlotView(v, 0.75);
    EXPECT_LT(v.eastDim, 5000);
    const double x1 = v.centreEast - v.eastDim / 2, y1 = v.centreNorth + v.northDim / 2;
    const double x2 = v.centreEast + v.eastDim / 2, y2 = v.centreNorth - v.northDim / 2;
    std::array<TickCorner, 4> corners;
    ASSERT_EQ(TickCorners(UtmCoordsZoneLine(), UtmCoordsSouthern(), x1, y1, x2, y2, 10, corners), "");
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

TEST(LevelPlotZoom, LevelOfAWidthIsTheNarrowestViewHoldingIt) {
  const std::pair<double, int> cases[] = {{0, 14},        {40, 14},      {40.01, 13}, {80, 13},
                                          {160, 12},      {160.01, 11},  {100, 12},   {163840, 2},
                                          {163840.5, 1},  {400000, 1}};
  for (const auto& [width, level] : cases) EXPECT_EQ(LevelZoomFor(width), level) << width;
  EXPECT_EQ(LevelZoomWidth(14), 40);
  EXPECT_EQ(LevelZoomWidth(1), 327680);
}

TEST(LevelPlotZoom, FitOfOneMarkAndOfNone) {
  PlotTables one;
  one.lowest = one.highest = 7;
  one.points[7].northing = 4500000;
  one.points[7].easting = 350000;
  PlotView v;
  LevelPlotExtent(one, v);
  EXPECT_EQ(FitLevelPlotView(v, 0.75), 14);
  EXPECT_EQ(v.centreNorth, 4500000);
  EXPECT_EQ(v.centreEast, 350000);

  PlotTables none;  // no mark with a northing
  none.lowest = none.highest = 3;
  none.points[3].easting = 350000;
  PlotView w;
  LevelPlotExtent(none, w);
  EXPECT_EQ(FitLevelPlotView(w, 0.75), 14);
  EXPECT_EQ(w.centreNorth, 5000000);
  EXPECT_EQ(w.centreEast, 5000000);

  // Two marks 1,000 m apart east: 1,150 m wide on a square surface -> a
  // 1,280 m view.
  PlotTables two;
  two.lowest = 1;
  two.highest = 2;
  two.points[1] = {4500000, 350000, "", "", "3", "", false};
  two.points[2] = {4500000, 351000, "", "", "3", "", false};
  PlotView t;
  LevelPlotExtent(two, t);
  EXPECT_DOUBLE_EQ(t.eastDim, 1150);
  EXPECT_EQ(FitLevelPlotView(t, 1.0), 9);
  EXPECT_DOUBLE_EQ(t.northDim, 1150);
}

std::string LinksText(const std::vector<PlotLink>& links) {
  std::string s;
  for (const PlotLink& l : links)
    s += std::to_string(l.from) + "-" + std::to_string(l.to) + (l.solid ? " solid;" : " dashed;");
  return s;
}

TEST(LevelPlotConnections, BothWaysSolidOneWayDashed) {
  const std::pair<std::string, std::string> cases[] = {
      {"0012 0034\r\n0034 0012\r\n", "12-34 solid;"},
      {"0012 0034\r\n0012 0034\r\n", "12-34 dashed;"},
      {"0034 0012\r\n", "12-34 dashed;"},
      {"0012 0034", "12-34 dashed;"},
      {"0034 0012\r\n0012 0034\r\n0012 0034\r\n0050 0034\r\n", "12-34 solid;34-50 dashed;"},
      {"", ""},
      {"\r\n\r\n", ""},
      // An SSN outside 0-9999 is passed over; the rest are drawn.
      {"-001 0034\r\n0012 0034\r\n", "12-34 dashed;"},
      // A blank SSN names no mark: no line to point 0 (a line of point 0
      // itself is drawn).
      {"     0034\r\n0012 0034\r\n", "12-34 dashed;"},
      {"0012     \r\n0034 0012\r\n0012 0034\r\n", "12-34 solid;"},
      {"0000 0034\r\n", "0-34 dashed;"},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(LinksText(LevelConnections(text)), want) << text;
}

// A field abstract with one section per (from, to, km, diff).
struct LoopSection {
  std::string from, to, km, diff;
};
std::string LoopAbstract(const std::vector<LoopSection>& sections, int headerLines = 12) {
  std::string text;
  for (int i = 0; i < headerLines; ++i) text += "HEADER LINE\r\n";
  auto line = [](const std::string& mark, const std::string& km, const std::string& diff) {
    std::string l(110, ' ');
    l.replace(0, mark.size(), mark);
    l.replace(66, km.size(), km);
    l.replace(96, diff.size(), diff);
    return l + "\r\n";
  };
  for (const LoopSection& s : sections) {
    text += "******\r\n";
    text += line(s.from, s.km, s.diff);
    text += line(s.to, s.km, "");
  }
  text += "@END\r\nTRAILER\r\nTRAILER\r\n";
  return text;
}

TEST(LevelPlotLoop, ClosureOfPickedLoops) {
  const auto dir = pvtest::MakeTempDir("loop");
  const std::string abs = (dir / "base.abs").string();
  pvtest::WriteBytes(abs, LoopAbstract({{"0012", "0034", " 1.250", "   1.00000"},
                                        {"0034", "0056", " 0.500", "   0.25000"},
                                        {"0012", "0056", " 2.000", "   1.24800"}}));
  LoopClosureResult r = ComputeLoopClosure({12, 34, 56, 12}, abs);
  EXPECT_EQ(r.errMsg, "");
  EXPECT_EQ(r.report, "Total Distance: 3.750 KM\r\nClosure: 2.00 MM");

  r = ComputeLoopClosure({12, 34, 12}, abs);
  EXPECT_EQ(r.report, "Total Distance: 2.500 KM\r\nClosure: 0.00 MM");

  r = ComputeLoopClosure({12, 12}, abs);
  EXPECT_EQ(r.errMsg, kMsgTooFewLoopPoints);
  EXPECT_FALSE(r.finished());

  r = ComputeLoopClosure({12, 12, 34, 12}, abs);
  EXPECT_EQ(r.missing, "Section not found from 12 to 12!");
  EXPECT_TRUE(r.finished());

  r = ComputeLoopClosure({12, 34, 78, 12}, abs);
  EXPECT_EQ(r.missing, "Section not found from 34 to 78!");

  r = ComputeLoopClosure({12, 34, 12}, (dir / "none.abs").string());
  EXPECT_EQ(r.errMsg, kMsgAbstractNotFound);
  EXPECT_FALSE(r.finished());

  // An abstract with one title record has 11 header lines: its first
  // section (separator on line 12) closes a loop like any other.
  for (const int header : {10, 11}) {
    pvtest::WriteBytes(abs, LoopAbstract({{"0012", "0034", " 1.250", "   1.00000"},
                                          {"0034", "0056", " 0.500", "   0.25000"},
                                          {"0012", "0056", " 2.000", "   1.24800"}},
                                         header));
    r = ComputeLoopClosure({12, 34, 56, 12}, abs);
    EXPECT_EQ(r.missing, "") << header << " header lines";
    EXPECT_EQ(r.report, "Total Distance: 3.750 KM\r\nClosure: 2.00 MM") << header << " header lines";
  }
  pvtest::WriteBytes(abs, LoopAbstract({{"0012", "0034", " 1.250", "   1.00000"},
                                        {"0034", "0056", " 0.500", "   0.25000"},
                                        {"0012", "0056", " 2.000", "   1.24800"}}));

  // A section whose elevation difference was left blank closes no loop
  // (it was summed as 0: "Closure: 0.25 MM" beside the 1.00 mm of the
  // section from 12 to 34 given); the loop stops on it, naming it.
  pvtest::WriteBytes(abs, LoopAbstract({{"0012", "0034", " 1.250", "          "},
                                        {"0034", "0056", " 0.500", "   0.25000"},
                                        {"0012", "0056", " 2.000", "   1.24800"}}));
  r = ComputeLoopClosure({34, 56, 12, 34}, abs);
  EXPECT_EQ(r.report, "");
  EXPECT_EQ(r.missing, "Elevation difference blank in the section from 12 to 34!");
  EXPECT_TRUE(r.finished());
  r = ComputeLoopClosure({34, 56, 12}, abs);
  EXPECT_EQ(r.missing, "");
  EXPECT_EQ(r.report, "Total Distance: 2.500 KM\r\nClosure: -998.00 MM");
  pvtest::WriteBytes(abs, LoopAbstract({{"0012", "0034", " 1.250", "   1.00000"},
                                        {"0034", "0056", " 0.500", "   0.25000"},
                                        {"0012", "0056", " 2.000", "   1.24800"}}));

  // The abstract a user brought as BASE.ABS is the file "base.abs" means.
  std::filesystem::rename(abs, dir / "BASE.ABS");
  r = ComputeLoopClosure({12, 34, 12}, abs);
  EXPECT_EQ(r.errMsg, "");
  EXPECT_EQ(r.report, "Total Distance: 2.500 KM\r\nClosure: 0.00 MM");
  std::filesystem::remove_all(dir);
}

}  // namespace
