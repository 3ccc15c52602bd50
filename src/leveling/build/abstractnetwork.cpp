/*
 * Turns the part's edge list into a network of points, cuts it into segments between junctions,
 * and works out the order in which an abstract runs through them. BuildAbstractNetwork comes
 * first, since it fills the neighbor table and point tables; AttachStartAndTestEnd then gives the
 * start a single neighbor, which BuildLevelingPaths relies on. Stage does the path work: it traces
 * segments, drops the copies found from the other end, codes each segment as main or spur, and
 * walks the coded network. Paths are texts of five-character words shared by all steps, and a
 * non-empty return text is an error that stops the work.
 */
#include "leveling/build/abstractnetwork.h"

#include <algorithm>
#include <map>
#include <utility>

#include "leveling/translate/equipment.h"
#include "platform/oldtext.h"
#include "platform/wholenumber.h"
#include "store/texthelpers.h"

namespace {

// Four digits and a blank, so 12 becomes "0012 ". PathPoints, LastPoint and the return stack in
// Walk all count on words of exactly five characters.
std::string Point5(int p) { return FormatNumber(p, "0000") + " "; }

// A point number of the network's own texts (edges and paths, written by
// Point5 and the edge list from checked point numbers): 0 for anything else.
int PointIn(std::string_view text) { return WholeNumberOf(text, 0, 9999).value_or(0); }

std::string TooManyNeighbors(int p) {
  return "Point " + FormatNumber(p, "0000") + " is joined to more than " +
         std::to_string(kMaxNeighbors) + " points (the most an abstract allows)!";
}

// The lengths of the edges of the network by their two points, so a path's
// length adds the edges the way a scan of the list in order would.
class EdgeLengths {
 public:
  // Keys each edge by its two points and keeps its place in the list beside its length. Emplace
  // keeps the first edge of a pair, so a repeated pair adds its length once.
  explicit EdgeLengths(const AbstractNetwork& net) {
    for (int i = 1; i <= net.intEdgeCount; ++i) {
      const std::string& e = net.strRunningEdges[static_cast<std::size_t>(i)];
      const int lo = PointIn(MidText(e, 1, 4));
      const int hi = PointIn(MidText(e, 5, 4));
      // The edge list's own text: its length formatted by BuildRunningEdges.
      edges_.emplace(std::make_pair(lo, hi), std::make_pair(i, Val(MidText(e, 9, 5))));
    }
  }
  // Every edge whose lower and higher point are each a or b, in list order.
  double Between(int a, int b) const {
    // The place in the list comes first in each pair, so the sort below restores list order before
    // the lengths are summed; the order can matter to the last digits of a floating sum.
    std::vector<std::pair<int, double>> found;
    const auto add = [&](int x, int y) {
      auto it = edges_.find({x, y});
      if (it != edges_.end()) found.push_back(it->second);
    };
    // An edge joining a point to itself also counts here, which is the difference from Exactly.
    add(a, a);
    if (b != a) {
      add(b, b);
      add(std::min(a, b), std::max(a, b));
    }
    std::sort(found.begin(), found.end());
    double km = 0;
    for (const auto& f : found) km += f.second;
    return km;
  }
  // Only the edge joining exactly a and b.
  double Exactly(int a, int b) const {
    auto it = edges_.find({std::min(a, b), std::max(a, b)});
    // A pair without an edge counts as zero, as the link to the virtual point 0 does.
    return it == edges_.end() ? 0.0 : it->second.second;
  }

 private:
  std::map<std::pair<int, int>, std::pair<int, double>> edges_;
};

// The walking state of one segment being traced through points of degree 2.
struct Tracer {
  const AbstractNetwork& net;
  const EdgeLengths& lengths;
  bool exactEdges;  // count only the edge joining the two points

  // Extends `path`/`km` from `previous` -> `current` while the current point
  // has degree 2. With `loopEnd` set, stops after reaching the ending point
  // when it is the point the virtual point 0 hangs on; returns true then.
  bool Walk(int previous, int current, std::string& path, float& km, bool loopEnd) const {
    const NeighborTable& nb = net.intNeighbors;
    // A walk through degree-2 points can only come back to a junction; the
    // bound only keeps a damaged table from walking for ever.
    long steps = 0;
    const long maxSteps = 2L * net.intEdgeCount + 4;
    while (nb.Degree(current) == 2 && ++steps <= maxSteps) {
      // Steps to the neighbor the walk did not come from. With neighbors 12 and 14 at point 13,
      // coming from 12 leads to 14.
      const int next = nb(current, 1) == previous ? nb(current, 2) : nb(current, 1);
      path += Point5(next);
      Add(km, current, next);
      // The stop is tested after the point and its length are added, so the closing point is part
      // of the path.
      if (loopEnd && next == net.intEndPoint && next == nb(0, 1)) return true;
      previous = current;
      current = next;
    }
    return false;
  }
  void Add(float& km, int a, int b) const {
    // The sum is rounded to float after each edge, not once at the end, so a length depends on
    // adding edge by edge.
    km = static_cast<float>(km + (exactEdges ? lengths.Exactly(a, b) : lengths.Between(a, b)));
  }
};

int FirstPoint(const std::string& path) { return PointIn(MidText(path, 1, 4)); }
int LastPoint(const std::string& path) {
  // The last word is four digits and a blank, so its number starts five characters before the end;
  // an empty path gives 0.
  if (path.size() < 5) return 0;
  return PointIn(std::string_view(path).substr(path.size() - 5, 4));
}

class Stage {
 public:
  // The edge lengths are read from the network here, once, so the edge list must be complete
  // before a Stage is made.
  Stage(AbstractNetwork& net, SegmentTable& seg, const AbstractProgress& progress)
      : net_(net), seg_(seg), progress_(progress), lengths_(net) {}

  std::string Run();

 private:
  const NeighborTable& nb() const { return net_.intNeighbors; }
  // Reports a step without a count, which the two -1 values stand for; an empty progress function
  // is skipped.
  void Label(const char* text) {
    if (progress_) progress_(text, -1, -1);
  }
  int Degree(int p) const { return nb().Degree(p); }
  std::string& PtCode(int p) { return net_.strPtSpurCode[net_.Slot(p)]; }
  int& PtLevel(int p) { return net_.intPtSpurLevel[net_.Slot(p)]; }
  int& PtLoop(int p) { return net_.intPtLoopCode[net_.Slot(p)]; }
  bool Known(int p) const { return net_.Has(p); }
  void Reverse(int i) { ReverseWords(seg_.strSegPath[static_cast<std::size_t>(i)]); }
  const std::string& Path(int i) const { return seg_.strSegPath[static_cast<std::size_t>(i)]; }
  std::string& Code(int i) { return seg_.strSegSpurCode[static_cast<std::size_t>(i)]; }
  int& Level(int i) { return seg_.intSegSpurLevel[static_cast<std::size_t>(i)]; }
  int& Loop(int i) { return seg_.intSegLoopCode[static_cast<std::size_t>(i)]; }
  // Two segments are parallel when they join the same two end points, in either direction.
  bool Parallel(int a, int b) const {
    return (seg_.First(a) == seg_.First(b) && seg_.Last(a) == seg_.Last(b)) ||
           (seg_.First(a) == seg_.Last(b) && seg_.Last(a) == seg_.First(b));
  }
  // Codes the segment and its points of degree below 3 as a spur of `level`.
  void CodeSpur(int i, int level) {
    Code(i) = "S";
    Level(i) = level;
    seg_.intMaxSpurLevel = std::max(seg_.intMaxSpurLevel, level);
    for (int p : PathPoints(Path(i)))
      if (Known(p) && Degree(p) < 3) {
        PtCode(p) = "S";
        PtLevel(p) = level;
      }
  }
  void CodeMain(int i) {
    Code(i) = "M";
    Level(i) = 0;
  }
  // Appends segment i to the running order, which is filled from element 1. Callers skip segments
  // already marked used, so a segment is placed once.
  std::string Place(int i) {
    if (seg_.intRunOrderCount >= kMaxSegmentsKept)
      return "The running order is full (" + std::to_string(kMaxSegmentsKept) + " segments)!";
    seg_.intRunOrder[static_cast<std::size_t>(++seg_.intRunOrderCount)] = i;
    seg_.blnSegUsed[static_cast<std::size_t>(i)] = true;
    return "";
  }

  std::string TracePaths();
  std::string DropCopies();
  void SingleSegment();
  void CodeNetwork();
  std::string Walk();
  std::string GetLevelSpurs(int& current, int level);
  std::string GetMainSegments(int& current);

  AbstractNetwork& net_;
  SegmentTable& seg_;
  const AbstractProgress& progress_;
  EdgeLengths lengths_;
};

// Starts from each junction, the points of highest degree first, and follows each neighbor until
// the degree is no longer 2. A segment between two junctions is therefore found twice, once from
// each end, while a line running out to an end point is found once. Element 0 is a placeholder, so
// segments count from 1.
std::string Stage::TracePaths() {
  Label("Determing Leveling Paths");
  const Tracer tracer{net_, lengths_, false};
  std::vector<std::string> paths{""};
  std::vector<float> lengths{0};
  for (int d = kMaxNeighbors; d >= 3; --d)
    for (int p = net_.intLowPoint; p <= net_.intHighPoint; ++p) {
      if (Degree(p) != d) continue;
      for (int k = 1; k <= d; ++k) {
        // With the placeholder counted in the size, this fails only when one more segment would go
        // past the limit.
        if (static_cast<int>(paths.size()) > kMaxSegmentsFound)
          return "More than " + std::to_string(kMaxSegmentsFound) +
                 " segments found in the part (the most an abstract allows)!";
        const int q = nb()(p, k);
        std::string path = Point5(p) + Point5(q);
        float km = 0;
        tracer.Add(km, p, q);
        const bool closed = tracer.Walk(p, q, path, km, true);
        paths.push_back(std::move(path));
        lengths.push_back(km);
        // A walk closed at the ending point ends the work on p. For a circuit 12-13-14-12 that
        // starts and ends at 12, one segment results and the link to point 0 is not traced, so Run
        // takes the single-segment way.
        if (closed) break;
      }
    }
  seg_.strSegPath = std::move(paths);
  seg_.sngSegLength = std::move(lengths);
  seg_.intSegCount = static_cast<int>(seg_.strSegPath.size()) - 1;
  return "";
}

// Sorts the segments by length and removes the copy traced from the other end. Copies have equal
// or nearly equal lengths, so sorting brings them close together.
std::string Stage::DropCopies() {
  Label("Placing Segments In Order");
  const int n = seg_.intSegCount;
  std::vector<int> order(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i + 1;
  // Longest first; equal lengths keep the order in which they were found.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return seg_.sngSegLength[static_cast<std::size_t>(a)] >
           seg_.sngSegLength[static_cast<std::size_t>(b)];
  });
  std::vector<std::string> sorted;
  std::vector<float> sortedKm;
  for (int i : order) {
    sorted.push_back(seg_.strSegPath[static_cast<std::size_t>(i)]);
    sortedKm.push_back(seg_.sngSegLength[static_cast<std::size_t>(i)]);
  }
  // Past the end of the list this gives an empty text, which matches no path, so the last segments
  // need no test of their own.
  const auto reversedAt = [&](std::size_t i) {
    std::string path = i < sorted.size() ? sorted[i] : std::string();
    ReverseWords(path);
    return path;
  };
  std::vector<std::string> kept{""};
  std::vector<float> keptKm{0};
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    // The earlier copy goes and the later one stays: of "0005 0007 0009 " followed by "0009 0007
    // 0005 ", the second is kept. Looking two places ahead also finds a copy with one other
    // segment of similar length between.
    if (sorted[i] == reversedAt(i + 1) || sorted[i] == reversedAt(i + 2)) continue;
    kept.push_back(sorted[i]);
    keptKm.push_back(sortedKm[i]);
  }
  if (static_cast<int>(kept.size()) - 1 > kMaxSegmentsKept)
    return "More than " + std::to_string(kMaxSegmentsKept) +
           " segments in the part after duplicates are dropped (the most an abstract allows)!";
  seg_.strSegPath = std::move(kept);
  seg_.sngSegLength = std::move(keptKm);
  seg_.intSegCount = static_cast<int>(seg_.strSegPath.size()) - 1;
  return "";
}

// One segment needs no coding and no walk: it is main, used and first in the running order. The
// tables get two elements because element 0 is not used.
void Stage::SingleSegment() {
  seg_.blnSingleSegment = true;
  seg_.intSegCount = 1;
  seg_.strSegSpurCode.assign(2, "");
  seg_.intSegSpurLevel.assign(2, 0);
  seg_.intSegLoopCode.assign(2, 0);
  seg_.blnSegUsed.assign(2, false);
  seg_.intRunOrder.assign(2, 0);
  CodeMain(1);
  seg_.blnSegUsed[1] = true;
  seg_.intRunOrder[1] = 1;
  seg_.intRunOrderCount = 1;
}

// Codes segments in a fixed order: main segments at the start and end, loop codes, spurs of level
// 1, then higher levels, which read the point codes set before them. What is still without a code
// at the end becomes main.
void Stage::CodeNetwork() {
  const int n = seg_.intSegCount;
  const int start = net_.intStartPoint, end = net_.intEndPoint;
  for (int i = 1; i <= n; ++i) {
    // Traces begin at junctions, so a start that is an end of line comes last in its path; the
    // path is turned to run away from it. The ending point is already last and needs no turn.
    if (seg_.Last(i) == start) Reverse(i);
    if (seg_.First(i) == start) {
      CodeMain(i);
      break;
    }
  }
  for (int i = 1; i <= n; ++i)
    if (seg_.Last(i) == end) {
      CodeMain(i);
      break;
    }
  for (int i = 1; i <= n; ++i)
    if (Code(i) == "M")
      for (int p : PathPoints(Path(i)))
        if (Known(p)) {
          PtCode(p) = "M";
          PtLevel(p) = 0;
        }
  // Loop codes of parallel segments: the later one 1, the earlier one 2 ...
  for (int f = 1; f < n; ++f) {
    // For parallel segments 2, 5 and 7 the codes become 3, 2 and 1: segment 7 takes 1 and sets 2
    // on segment 2, then segment 5 takes 2 and raises segment 2 to 3. When f reaches 5, segment 7
    // has its code and is passed over.
    int c = 0;
    for (int m = n; m > f; --m) {
      if (!Parallel(m, f) || Loop(m) != 0) continue;
      ++c;
      Loop(m) = c;
      Loop(f) = c + 1;
      for (int p : PathPoints(Path(m)))
        if (Known(p)) PtLoop(p) = Loop(m);
      for (int p : PathPoints(Path(f)))
        if (Known(p)) PtLoop(p) = Loop(f);
    }
  }
  // Spurs of level 1: ends of line and closed circuits from a junction.
  for (int i = 1; i <= n; ++i) {
    const int e = seg_.Last(i);
    if (Code(i).empty() && Degree(e) == 1)
      CodeSpur(i, 1);
    else if (seg_.First(i) == e)
      CodeSpur(i, 1);
  }
  // Spurs of levels 2 to 9: a segment whose far end is surrounded by spurs.
  for (int pass = 2; pass <= 9; ++pass)
    for (int l = 1; l <= n; ++l) {
      if (progress_) progress_("", l, n);
      if (!Code(l).empty()) continue;
      for (int attempt = 0; attempt < 2 && Code(l).empty(); ++attempt) {
        // The second attempt turns the path around, so the same test looks at its other end.
        if (attempt == 1) Reverse(l);
        const int e = seg_.Last(l);
        int ns = 0, np = 0, top = 0;
        for (int k = 1; k <= Degree(e); ++k) {
          const int q = nb().Neighbor(e, k);
          if (!Known(q)) continue;
          if (PtCode(q) == "S") {
            ++ns;
            top = std::max(top, PtLevel(q));
          } else if (PtLoop(q) >= 1) {
            ++np;
          }
        }
        // The far end is surrounded when all its neighbors are spur or loop points, or all but one
        // are spurs, the one left being the way back along this segment. At a junction of degree 3
        // with two level 1 spurs, ns is 2, 2 + 1 equals 3, and the segment becomes a spur of level
        // 2.
        if (ns + np == Degree(e) || ns + 1 == Degree(e)) {
          CodeSpur(l, top + 1);
          // Marking the junction itself lets a later segment or pass count it as a spur neighbor,
          // so the levels grow inward from the ends.
          PtCode(e) = "S";
          PtLevel(e) = top + 1;
        }
      }
    }
  // Parallel segments share the lower level.
  for (int f = 1; f < n; ++f)
    for (int m = n; m > f; --m)
      if (Parallel(m, f)) Level(m) = Level(f) = std::min(Level(m), Level(f));
  for (int i = 1; i <= n; ++i)
    if (Code(i).empty()) {
      CodeMain(i);
      for (int p : PathPoints(Path(i)))
        if (Known(p)) {
          PtCode(p) = "M";
          PtLevel(p) = 0;
        }
    }
}

// Places unused spurs of one level that touch the current point, turned to lead away from it.
// Level 1 spurs leave the current point where it is, so all of them there are placed in one call;
// a higher level moves to the far end and stops, so that the lower levels beyond it come next.
std::string Stage::GetLevelSpurs(int& current, int level) {
  for (int i = 1; i <= seg_.intSegCount; ++i) {
    if (Level(i) != level || seg_.blnSegUsed[static_cast<std::size_t>(i)]) continue;
    if (seg_.Last(i) == current) Reverse(i);
    if (seg_.First(i) != current) continue;
    if (std::string error = Place(i); !error.empty()) return error;
    if (Loop(i) < 2 && level > 1) {
      current = seg_.Last(i);
      break;
    }
  }
  return "";
}

std::string Stage::GetMainSegments(int& current) {
  for (int i = 1; i <= seg_.intSegCount; ++i) {
    if (Code(i) != "M" || seg_.blnSegUsed[static_cast<std::size_t>(i)]) continue;
    if (seg_.Last(i) == current) Reverse(i);
    if (seg_.First(i) != current) continue;
    if (std::string error = Place(i); !error.empty()) return error;
    // A loop code of 2 or more means a parallel segment is still to come, so the walk stays here.
    // With codes 3, 2 and 1 in list order, all three are placed from the same point and only the
    // last moves on.
    if (Loop(i) < 2) {
      current = seg_.Last(i);
      break;
    }
  }
  return "";
}

// Each pass goes through the spurs at the current point from the highest level down, then takes a
// main segment once no spur is left there. Segments it cannot reach stay unused without an error
// here; the used flags tell which ones.
std::string Stage::Walk() {
  const int n = seg_.intSegCount;
  int current = net_.intStartPoint, returnPoint = 0, mainJump = 0;
  std::string returnStack;
  for (int pass = 1; pass <= kMaxWalkPasses; ++pass) {
    for (int level = seg_.intMaxSpurLevel; level >= 1; --level) {
      const int before = current;
      if (std::string error = GetLevelSpurs(current, level); !error.empty()) return error;
      // Remembers the point left behind whenever a spur moved the walk, so it can come back; one
      // word is taken off again per pass, the latest first.
      if (current != before) returnStack += Point5(before);
    }
    if (!returnStack.empty()) {
      current = PointIn(std::string_view(returnStack).substr(returnStack.size() - 5));
      returnStack.erase(returnStack.size() - 5);
    }
    // A main segment left over at an earlier junction takes precedence over the point from the
    // stack; 0 means there is none.
    if (returnPoint >= 1) current = returnPoint;
    const int h = current;
    bool spurLeft = false;
    for (int i = 1; i <= n && !spurLeft; ++i)
      spurLeft = Code(i) == "S" && !seg_.blnSegUsed[static_cast<std::size_t>(i)] &&
                 (seg_.First(i) == h || seg_.Last(i) == h);
    // Main segments wait until the spurs at this point are used, since moving on would leave them
    // behind.
    if (spurLeft) continue;
    const int b = current;
    if (std::string error = GetMainSegments(current); !error.empty()) return error;
    returnPoint = 0;
    bool mainLeft = false;
    for (int i = 1; i <= n; ++i) {
      if (Code(i) != "M" || seg_.blnSegUsed[static_cast<std::size_t>(i)]) continue;
      mainLeft = true;
      if (seg_.First(i) == h || seg_.Last(i) == h) {
        // Another main segment still touches this point, so the next pass returns here after its
        // spurs.
        returnPoint = h;
        break;
      }
    }
    const int lastPlaced = seg_.intRunOrderCount > 0
                               ? seg_.intRunOrder[static_cast<std::size_t>(seg_.intRunOrderCount)]
                               : 0;
    if (lastPlaced > 0 && Loop(lastPlaced) >= 2) {
      current = h;
      continue;
    }
    if (!mainLeft) break;
    // Nothing was placed that moved the walk and no main segment waits here, so it jumps to the
    // end of a main segment already placed. The search starts at segment 1 for the first two
    // jumps, then at 2, 3 and so on.
    if (returnPoint == 0 && current == b) {
      for (int i = std::max(mainJump, 1); i <= n; ++i)
        if (Code(i) == "M" && seg_.blnSegUsed[static_cast<std::size_t>(i)]) {
          current = seg_.Last(i);
          ++mainJump;
          break;
        }
    }
  }
  return "";
}

// Starts from an empty table, so nothing of an earlier run remains. The code tables are sized only
// after the copies are dropped, because that changes the segment count and numbering.
std::string Stage::Run() {
  seg_ = SegmentTable{};
  if (std::string error = TracePaths(); !error.empty()) return error;
  if (seg_.intSegCount >= 2)
    if (std::string error = DropCopies(); !error.empty()) return error;
  Label("Computing Path");
  if (seg_.intSegCount == 0) {
    // No junction: the line from the start to its other end.
    const Tracer tracer{net_, lengths_, true};
    const int start = net_.intStartPoint, q = nb()(start, 1);
    std::string path = Point5(start) + Point5(q);
    float km = 0;
    tracer.Add(km, start, q);
    tracer.Walk(start, q, path, km, false);
    seg_.strSegPath = {"", path};
    seg_.sngSegLength = {0, km};
    SingleSegment();
    return "";
  }
  if (seg_.intSegCount == 1) {
    SingleSegment();
    return "";
  }
  const auto size = static_cast<std::size_t>(seg_.intSegCount) + 1;
  seg_.strSegSpurCode.assign(size, "");
  seg_.intSegSpurLevel.assign(size, 0);
  seg_.intSegLoopCode.assign(size, 0);
  seg_.blnSegUsed.assign(size, false);
  seg_.intRunOrder.assign(size, 0);
  CodeNetwork();
  return Walk();
}

}  // namespace

// One element for each number from the lowest to the highest point, including numbers no edge
// uses, so the limits must be final before this call.
void AbstractNetwork::CreatePointTables() {
  const auto size = static_cast<std::size_t>(intHighPoint - intLowPoint + 1);
  strPtSpurCode.assign(size, "");
  intPtSpurLevel.assign(size, 0);
  intPtLoopCode.assign(size, 0);
  PointSection.assign(size, 0);
  dblCumHeight.assign(size, 0.0);
  sngCumDistance.assign(size, 0.0f);
  sngCumFBDiff.assign(size, 0.0f);
}

// Reads a word every five characters; "0012 0013 " gives 12 and 13. An empty path gives no points.
std::vector<int> PathPoints(const std::string& path) {
  std::vector<int> points;
  for (std::size_t i = 0; i + 4 <= path.size(); i += 5)
    points.push_back(PointIn(std::string_view(path).substr(i, 4)));
  return points;
}

int SegmentTable::First(int i) const { return FirstPoint(strSegPath[static_cast<std::size_t>(i)]); }
int SegmentTable::Last(int i) const { return LastPoint(strSegPath[static_cast<std::size_t>(i)]); }

std::string BuildAbstractNetwork(AbstractNetwork& net, const std::vector<std::string>& ObsRecords) {
  net.intLowPoint = 0;
  net.intHighPoint = 1;
  net.intEdgeCount = 0;
  net.strRunningEdges.clear();
  net.intNeighbors = NeighborTable{};
  net.intZeroAttachedTo = -1;
  BuildRunningEdges(net.intPartNumber, net.intNeighbors, net.intLowPoint, net.intHighPoint,
                    net.strRunningEdges, net.intEdgeCount, ObsRecords);
  // A highest point still at its initial 1 counts as no observations, as does an empty edge list.
  if (net.intHighPoint == 1 || net.intEdgeCount == 0)
    return "No *41* or *42* records found for part " + std::to_string(net.intPartNumber) + "!";
  for (int p = net.intLowPoint; p <= net.intHighPoint; ++p)
    if (net.intNeighbors.Degree(p) > kMaxNeighbors) return TooManyNeighbors(p);
  // Only the range is tested here; AttachStartAndTestEnd looks at how many neighbors the two
  // points have.
  if (net.intStartPoint < net.intLowPoint || net.intStartPoint > net.intHighPoint)
    return "Starting point number not found!";
  if (net.intEndPoint < net.intLowPoint || net.intEndPoint > net.intHighPoint)
    return "Ending point number not found!";

  net.CreatePointTables();

  net.strEndOfLinePoints = "The following points may be used:\r\n";
  int ends = 0;
  for (int p = net.intLowPoint; p <= net.intHighPoint; ++p) {
    if (net.intNeighbors.Degree(p) != 1) continue;
    net.strEndOfLinePoints += Point5(p);
    // Four points to a line. The text is kept for the message about an ending point that is no end
    // of line.
    if (++ends % 4 == 0) net.strEndOfLinePoints += "\r\n";
  }
  return "";
}

std::string NeighborListText(const AbstractNetwork& net) {
  std::string text(29, ' ');
  text += "Neighbor List\r\n\r\n";
  for (int p = net.intLowPoint; p <= net.intHighPoint; ++p) {
    const int degree = net.intNeighbors.Degree(p);
    if (degree == 0) continue;
    std::string line = Point5(p);
    for (int k = 1; k <= degree; ++k) line += Point5(net.intNeighbors.Neighbor(p, k));
    // Fills the line so that the degree stands in column 70; a longer line gets it directly behind
    // the last neighbor.
    if (line.size() < 69) line.resize(69, ' ');
    text += line + std::to_string(degree) + "\r\n";
  }
  return text;
}

std::string AttachStartAndTestEnd(AbstractNetwork& net) {
  NeighborTable& nb = net.intNeighbors;
  if (nb.Degree(net.intStartPoint) != 1) {
    // The link to point 0 adds a neighbor, so a start already at the limit has no room for it.
    if (nb.Degree(net.intStartPoint) >= kMaxNeighbors) return TooManyNeighbors(net.intStartPoint);
    // Hangs the virtual point 0 on the start and starts from there instead. A start 12 with two
    // neighbors gets a third and becomes a junction, while 0 has only 12 as neighbor. The link is
    // entered on both sides, since walks read the table from either point.
    nb.Add(net.intStartPoint, 0);
    nb.Add(0, net.intStartPoint);
    net.intZeroAttachedTo = net.intStartPoint;
    net.intStartPoint = 0;
  }
  // The point that 0 hangs on is accepted as the end although it is no end of line, which allows a
  // circuit that closes on its own start.
  if (net.intEndPoint != net.intZeroAttachedTo && nb.Degree(net.intEndPoint) != 1)
    return "Ending point not end of line!\r\n" + net.strEndOfLinePoints;
  return "";
}

std::string BuildLevelingPaths(AbstractNetwork& net, SegmentTable& seg,
                               const AbstractProgress& progress) {
  return Stage(net, seg, progress).Run();
}
