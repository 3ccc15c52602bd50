// The abstract's point network and leveling paths on small networks: the
// segments found, the copies dropped, main line, spurs and loops, the point
// codes, the running order, the neighbour list, and every stop of the stage.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "leveling/build/abstractnetwork.h"
#include "leveling/build/vertobsrecord.h"

namespace {

struct Edge {
  int a, b;
  double km;
};

std::string Four(int p) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04d", p);
  return buf;
}

// An observation file's lines (element 0 empty) holding part `part` with one
// running per edge.
std::vector<std::string> Obs(const std::vector<Edge>& edges, int part = 1) {
  std::vector<std::string> lines{"", "000010*L1*VERTOBS QZV   NATIONAL SURVEY",
                                 BuildVertObsRecord(LineRecord, 20,
                                                    {{"AccessionNumber", "L12345"},
                                                     {"LinePartNumber", Four(part)}}),
                                 BuildVertObsRecord(EquipmentRecord, 30,
                                                    {{"DateOfRunning", "940612"}})};
  int seq = 40;
  for (const Edge& e : edges) {
    char km[16];
    std::snprintf(km, sizeof km, "%.3f", e.km);
    lines.push_back(BuildVertObsRecord(
        RunningRecord, seq,
        {{"DateOfRunning", "940612"}, {"StartingPtNumber", Four(e.a)}, {"EndingPtNumber", Four(e.b)},
         {"DistanceUnits", "KM"}, {"LengthOfRunning", km}, {"ElevationUnits", "MT"}}));
    seq += 10;
  }
  return lines;
}

struct AbsRun {
  AbstractNetwork net;
  SegmentTable seg;
  std::string error;      // the first stop met
  std::string neighbors;  // Neighbors.tmp as written before point 0 is attached
  std::vector<std::string> labels;

  // Paths of the running order, trimmed, points joined by "-".
  std::vector<std::string> Order() const {
    std::vector<std::string> out;
    for (int k = 1; k <= seg.intRunOrderCount; ++k) out.push_back(Path(seg.intRunOrder[k]));
    return out;
  }
  std::string Path(int i) const {
    std::string out;
    for (int p : PathPoints(seg.strSegPath[i])) out += (out.empty() ? "" : "-") + std::to_string(p);
    return out;
  }
  std::vector<std::string> Paths() const {
    std::vector<std::string> out;
    for (int i = 1; i <= seg.intSegCount; ++i) out.push_back(Path(i));
    return out;
  }
  std::string PtCode(int p) const { return net.strPtSpurCode[net.Slot(p)]; }
  int PtLevel(int p) const { return net.intPtSpurLevel[net.Slot(p)]; }
};

AbsRun Abstract(const std::vector<Edge>& edges, int start, int end, int part = 1, int filePart = 1) {
  AbsRun r;
  r.net.intPartNumber = part;
  r.net.intStartPoint = start;
  r.net.intEndPoint = end;
  r.error = BuildAbstractNetwork(r.net, Obs(edges, filePart));
  if (!r.error.empty()) return r;
  r.neighbors = NeighborListText(r.net);
  r.error = AttachStartAndTestEnd(r.net);
  if (!r.error.empty()) return r;
  r.error = BuildLevelingPaths(r.net, r.seg, [&](const std::string& label, int, int) {
    if (!label.empty()) r.labels.push_back(label);
  });
  return r;
}

using Strings = std::vector<std::string>;

// Line 1-2-3-4 with a spur 3-5.
const std::vector<Edge> kLineWithSpur = {{1, 2, 1.0}, {2, 3, 1.0}, {3, 4, 0.5}, {3, 5, 0.3}};

TEST(AbstractPathsTest, LineWithOneSpur) {
  const AbsRun r = Abstract(kLineWithSpur, 1, 4);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.Paths(), (Strings{"1-2-3", "3-4", "3-5"}));
  EXPECT_EQ(r.seg.strSegSpurCode, (Strings{"", "M", "M", "S"}));
  EXPECT_EQ(r.seg.intSegSpurLevel, (std::vector<int>{0, 0, 0, 1}));
  EXPECT_FLOAT_EQ(r.seg.sngSegLength[1], 2.0f);
  for (int p : {1, 2, 3, 4}) EXPECT_EQ(r.PtCode(p), "M") << p;
  EXPECT_EQ(r.PtCode(5), "S");
  EXPECT_EQ(r.PtLevel(5), 1);
  EXPECT_EQ(r.Order(), (Strings{"1-2-3", "3-5", "3-4"}));
  EXPECT_EQ(r.labels, (Strings{"Determing Leveling Paths", "Placing Segments In Order", "Computing Path"}));
  EXPECT_FALSE(r.seg.blnSingleSegment);
}

TEST(AbstractPathsTest, SecondLevelSpurIsWalkedThroughTheReturnStack) {
  std::vector<Edge> edges = kLineWithSpur;
  edges.insert(edges.end(), {{3, 6, 0.4}, {6, 8, 0.2}, {6, 9, 0.1}});
  const AbsRun r = Abstract(edges, 1, 4);
  ASSERT_EQ(r.error, "");
  // 3-6 is found from both junctions; the copy found from 3 is dropped.
  EXPECT_EQ(r.Paths(), (Strings{"1-2-3", "3-4", "3-6", "3-5", "6-8", "6-9"}));
  EXPECT_EQ(r.seg.strSegSpurCode, (Strings{"", "M", "M", "S", "S", "S", "S"}));
  EXPECT_EQ(r.seg.intSegSpurLevel, (std::vector<int>{0, 0, 0, 2, 1, 1, 1}));
  EXPECT_EQ(r.seg.intMaxSpurLevel, 2);
  EXPECT_EQ(r.PtCode(6), "S");
  EXPECT_EQ(r.PtLevel(6), 2);
  EXPECT_EQ(r.PtCode(3), "M");
  EXPECT_EQ(r.Order(), (Strings{"1-2-3", "3-6", "6-8", "6-9", "3-5", "3-4"}));
}

TEST(AbstractPathsTest, ShapesOfNetworks) {
  struct Case {
    const char* name;
    std::vector<Edge> edges;
    int start, end;
    Strings order;
    bool single;
  } cases[] = {
      {"no junction: one main segment from the start", {{5, 6, 1.0}, {6, 7, 1.5}}, 5, 7, {"5-6-7"}, true},
      {"no junction, walked from the other end", {{5, 6, 1.0}, {6, 7, 1.5}}, 7, 5, {"7-6-5"}, true},
      // The start inside the line: point 0 hangs on it and the walk begins there.
      {"start of degree 2", {{1, 2, 1.0}, {2, 3, 1.0}}, 2, 3, {"0-2", "2-1", "2-3"}, false},
      // A circuit closing on its start is traced once, from its lower neighbour.
      {"simple closed circuit", {{1, 2, 1.0}, {2, 3, 1.0}, {3, 4, 1.0}, {1, 4, 1.0}}, 1, 1,
       {"1-2-3-4-1"}, true},
      {"closed circuit from a junction is a level-1 spur",
       {{1, 2, 1.0}, {2, 3, 1.0}, {2, 4, 0.1}, {4, 5, 0.1}, {2, 5, 0.1}}, 1, 3,
       {"1-2", "2-4-5-2", "2-3"}, false},
      // A piece not joined to the start is left unplaced, and the walk ends.
      {"disconnected piece", {{1, 2, 1.0}, {2, 3, 1.0}, {7, 8, 1.0}, {8, 9, 1.0}, {8, 10, 1.0}}, 1, 3,
       {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AbsRun r = Abstract(c.edges, c.start, c.end);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.Order(), c.order);
    EXPECT_EQ(r.seg.blnSingleSegment, c.single);
    if (c.single) {
      EXPECT_EQ(r.seg.strSegSpurCode[1], "M");
    }
  }
}

TEST(AbstractPathsTest, NoJunctionLineMeasuresItsEdges) {
  const AbsRun r = Abstract({{5, 6, 1.0}, {6, 7, 1.5}}, 5, 7);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.seg.strSegPath[1], "0005 0006 0007 ");
  EXPECT_FLOAT_EQ(r.seg.sngSegLength[1], 2.5f);
}

TEST(AbstractPathsTest, StartInsideTheLineAttachesPointZero) {
  const AbsRun r = Abstract({{1, 2, 1.0}, {2, 3, 1.0}}, 2, 3);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.net.intStartPoint, 0);
  EXPECT_EQ(r.net.intZeroAttachedTo, 2);
  EXPECT_EQ(r.net.intNeighbors(2, 10), 3);
  EXPECT_EQ(r.net.intNeighbors(2, 3), 0);
  EXPECT_EQ(r.net.intNeighbors(0, 10), 1);
  EXPECT_EQ(r.net.intNeighbors(0, 1), 2);
  // The neighbour list was written before: no line for point 0.
  EXPECT_EQ(r.neighbors.find("\r\n0000 "), std::string::npos);
  EXPECT_EQ(r.seg.strSegSpurCode[r.seg.intRunOrder[1]], "M");
}

TEST(AbstractPathsTest, ParallelRoutesGetLoopCodesAndTheLowerLevel) {
  const AbsRun r = Abstract(
      {{1, 2, 1.0}, {2, 3, 0.3}, {3, 5, 0.3}, {2, 4, 0.2}, {4, 5, 0.2}, {5, 6, 1.0}}, 1, 6);
  ASSERT_EQ(r.error, "");
  // Equal lengths keep the order found: 2-1 before 5-6.
  EXPECT_EQ(r.Paths(), (Strings{"1-2", "5-6", "2-3-5", "2-4-5"}));
  EXPECT_EQ(r.seg.intSegLoopCode, (std::vector<int>{0, 0, 0, 2, 1}));
  EXPECT_EQ(r.seg.strSegSpurCode, (Strings{"", "M", "M", "M", "M"}));
  EXPECT_EQ(r.seg.intSegSpurLevel[3], r.seg.intSegSpurLevel[4]);
  // The route with loop code 2 is placed without moving on.
  EXPECT_EQ(r.Order(), (Strings{"1-2", "2-3-5", "2-4-5", "5-6"}));
}

// A running from a point to itself makes the point a junction; nothing hangs.
TEST(AbstractPathsTest, SelfLoopEnds) {
  const AbsRun r = Abstract({{4, 5, 1.0}, {5, 5, 0.1}, {5, 6, 1.0}}, 4, 6);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.Order().front(), "4-5");
  EXPECT_EQ(r.Order().back(), "5-6");
}

TEST(AbstractNetworkTest, NeighborListLayout) {
  const AbsRun r = Abstract({{11, 12, 1.0}, {12, 13, 1.0}}, 11, 13);
  ASSERT_EQ(r.error, "");
  const std::string expected = std::string(29, ' ') + "Neighbor List\r\n\r\n" +
                               "0011 0012" + std::string(60, ' ') + "1\r\n" +
                               "0012 0011 0013 " + std::string(54, ' ') + "2\r\n" +
                               "0013 0012" + std::string(60, ' ') + "1\r\n";
  EXPECT_EQ(r.neighbors, expected);
}

TEST(AbstractNetworkTest, Stops) {
  // Star of six ends round 50, so the ends of line fill two lines.
  const std::vector<Edge> star = {{50, 1, 1}, {50, 2, 1}, {50, 3, 1}, {50, 4, 1}, {50, 5, 1},
                                  {5, 6, 1}};
  std::vector<Edge> crowded;
  for (int i = 1; i <= 10; ++i) crowded.push_back({100, 200 + i, 1.0});
  std::vector<Edge> nine;
  for (int i = 1; i <= 9; ++i) nine.push_back({100, 200 + i, 1.0});
  struct Case {
    const char* name;
    std::vector<Edge> edges;
    int start, end, part;
    std::string message;
  } cases[] = {
      {"part without runnings", kLineWithSpur, 1, 4, 3, "No *41* or *42* records found for part 3!"},
      {"start outside", kLineWithSpur, 7, 4, 1, "Starting point number not found!"},
      {"end outside", kLineWithSpur, 1, 9, 1, "Ending point number not found!"},
      {"end of degree 2", star, 1, 5, 1,
       "Ending point not end of line!\r\nThe following points may be used:\r\n"
       "0001 0002 0003 0004 \r\n0006 "},
      {"ten neighbours", crowded, 201, 202, 1,
       "Point 0100 is joined to more than 9 points (the most an abstract allows)!"},
      {"start of nine neighbours cannot take point 0", nine, 100, 201, 1,
       "Point 0100 is joined to more than 9 points (the most an abstract allows)!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AbsRun r = Abstract(c.edges, c.start, c.end, c.part, 1);
    EXPECT_EQ(r.error, c.message);
  }
}

// Regression: a network past the fixed tables stops with the limit instead
// of indexing past them.
TEST(AbstractPathsTest, NetworksPastTheTableSizesStop) {
  // A main line 1000..(1001+n) with a spur at each inner point: 3 segments
  // found per junction.
  const auto comb = [](int junctions) {
    std::vector<Edge> e;
    for (int i = 0; i <= junctions; ++i) e.push_back({1000 + i, 1001 + i, 1.0});
    for (int i = 1; i <= junctions; ++i) e.push_back({1000 + i, 5000 + i, 0.1});
    return e;
  };
  const AbsRun found = Abstract(comb(200), 1000, 1201);  // 600 found
  EXPECT_EQ(found.error, "More than 500 segments found in the part (the most an abstract allows)!");
  const AbsRun kept = Abstract(comb(150), 1000, 1151);  // 450 found, 301 kept
  EXPECT_EQ(kept.error,
            "More than 200 segments in the part after duplicates are dropped (the most an abstract "
            "allows)!");
  const AbsRun fits = Abstract(comb(60), 1000, 1061);  // 180 found, 121 kept
  ASSERT_EQ(fits.error, "");
  EXPECT_EQ(fits.seg.intSegCount, 121);
  // Every spur placed, the line walked to its end.
  EXPECT_EQ(fits.seg.intRunOrderCount, 121);
  EXPECT_EQ(fits.Order().back(), "1060-1061");
}

}  // namespace
