#pragma once
// The first stages of Create > Abstract as pure functions: the point network
// of one part (who is joined to whom by runnings, the neighbour list, the
// ends of line, the virtual point 0 that makes any start an end of line) and
// the leveling paths cut from it (segments between junctions and ends of
// line, their codes, and the running order the abstract walks).
//
// Invariants a caller relies on:
//  - Nothing here shows a message, touches a file or throws: every stop comes
//    back as its message text ("" = go on).
//  - The fixed sizes of the abstract are checked, never overrun: at most 9
//    neighbours a point, 500 segments as found, 200 after the copies found
//    from both ends are dropped. Going past one is a message naming the limit.
//  - Per-point tables are indexed by SPSN from intLowPoint (0, so point 0
//    always has a slot) to intHighPoint; segment tables from 1 (element 0
//    unused), as the listings number them.
//  - Every tie is decided by the order of scanning (points ascending, slots
//    in order, segments in table order); paths are reversed in place so a
//    placed segment reads in the walking direction.
#include <functional>
#include <string>
#include <vector>

#include "leveling/build/obsfileutils.h"

inline constexpr int kMaxNeighbors = 9;
inline constexpr int kMaxSegmentsFound = 500;
inline constexpr int kMaxSegmentsKept = 200;
inline constexpr int kMaxWalkPasses = 199;

inline constexpr const char* kNeighborsFileName = "Neighbors.tmp";
// Beside the network listings: the observation file they were made for,
// so that they are kept when that job is opened again and forgotten for
// another.
inline constexpr const char* kNetworkJobFileName = "Network.job";
inline constexpr const char* k43RecordsFileName = "43Records.tmp";

// The point network of one part, for one run of the abstract.
struct AbstractNetwork {
  int intPartNumber = 1;
  int intStartPoint = 0, intEndPoint = 0;
  int intLowPoint = 0, intHighPoint = 1;
  NeighborTable intNeighbors;
  std::vector<std::string> strRunningEdges;  // element 0 empty
  int intEdgeCount = 0;
  // "The following points may be used:" CR LF and the ends of line, "0000 "
  // each, CR LF after every fourth.
  std::string strEndOfLinePoints;
  // The point the virtual point 0 was attached to; -1 when it was not.
  int intZeroAttachedTo = -1;

  // Per point, intLowPoint to intHighPoint (Slot(p) gives the index).
  std::vector<std::string> strPtSpurCode;
  std::vector<int> intPtSpurLevel, intPtLoopCode, PointSection;
  std::vector<double> dblCumHeight;
  std::vector<float> sngCumDistance, sngCumFBDiff;
  // Per section (element 0 unused): day numbers of its earliest and latest
  // running; 1 January 2100 and 1 January 1800 while it has none.
  std::vector<double> dtmSectionFirstDate, dtmSectionLastDate;

  std::size_t Slot(int point) const { return static_cast<std::size_t>(point - intLowPoint); }
  // Creates the per-point tables over intLowPoint .. intHighPoint, all empty
  // or zero.
  void CreatePointTables();
  bool Has(int point) const { return point >= intLowPoint && point <= intHighPoint; }
};

// Builds the network of part net.intPartNumber from the observation file's
// lines (element 0 empty) and tests the two bench marks, in this order:
// "No *41* or *42* records found for part <n>!", a point with more than 9
// neighbours, "Starting point number not found!", "Ending point number not
// found!". On success the per-point tables are created (all empty or zero)
// and strEndOfLinePoints is built; the virtual point is not attached yet.
std::string BuildAbstractNetwork(AbstractNetwork& net, const std::vector<std::string>& ObsRecords);

// The text of Neighbors.tmp (CR LF lines): 29 blanks and "Neighbor List", an
// empty line, then for every point with neighbours "pppp " and its
// neighbours "nnnn " each, blanks to column 69 and the count from column 70.
std::string NeighborListText(const AbstractNetwork& net);

// Attaches the virtual point 0 when the starting point is not an end of
// line (its mark-table entries are copied to element 0 by the caller), then
// tests the ending point: "" or "Ending point not end of line!" CR LF and the
// ends of line. Also stops when the start already holds 9 neighbours.
std::string AttachStartAndTestEnd(AbstractNetwork& net);

// The segment table, indexed from 1.
struct SegmentTable {
  std::vector<std::string> strSegPath;  // "0000 " per point, walking order
  std::vector<float> sngSegLength;      // km
  std::vector<std::string> strSegSpurCode;  // "M", "S" or ""
  std::vector<int> intSegSpurLevel, intSegLoopCode;
  std::vector<bool> blnSegUsed;
  std::vector<int> intRunOrder;  // segment indexes in walking order, from 1
  int intSegCount = 0;
  int intRunOrderCount = 0;
  int intMaxSpurLevel = 0;
  // True when the part has a single segment (no detailed listing follows).
  bool blnSingleSegment = false;

  int First(int seg) const;
  int Last(int seg) const;
};

// Progress of the stage: a new label (value and maximum -1), or the spur
// passes' bar (label empty).
using AbstractProgress = std::function<void(const std::string& label, int value, int maximum)>;

// Leveling paths, the copies dropped, main line, loops, spurs, point codes
// and the running order. "" on success, else the limit that was passed. A
// walk that cannot place every segment ends after 199 passes with "" and the
// unplaced segments left unused.
std::string BuildLevelingPaths(AbstractNetwork& net, SegmentTable& seg,
                               const AbstractProgress& progress = {});

// The segment's points in path order.
std::vector<int> PathPoints(const std::string& path);
