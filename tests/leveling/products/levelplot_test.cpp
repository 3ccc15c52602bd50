// The leveling plot's arithmetic: zoom levels of a width, the fit of a full
// load, Connection.tmp as solid and dashed lines, and the loop closure from
// the field abstract's sections.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "leveling/products/levelplot.h"
#include "support/testenv.h"

namespace {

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

  // The abstract a user brought as BASE.ABS is the file "base.abs" means.
  std::filesystem::rename(abs, dir / "BASE.ABS");
  r = ComputeLoopClosure({12, 34, 12}, abs);
  EXPECT_EQ(r.errMsg, "");
  EXPECT_EQ(r.report, "Total Distance: 2.500 KM\r\nClosure: 0.00 MM");
  std::filesystem::remove_all(dir);
}

}  // namespace
