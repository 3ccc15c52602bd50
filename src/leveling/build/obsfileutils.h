#pragma once
// Readers of the observation file that the checker, the abstract, the section
// reduction and the tools share, so none of them parses the file itself.
//
//  - ObsRecords: the file's lines as read, element n = line n, element 0
//    empty. Line numbers and counts are 32-bit: long files work.
//  - PointEquipRecords: per SPSN 0-9999 the line numbers of the *40* records
//    whose runnings start or end at the point, each as a blank and five
//    digits (more digits past line 99999), in the order found.
//  - Running edges of one level line: "LLLLHHHH0.000", the lower and higher
//    SPSN as four digits and the length in kilometres, sorted as text, one
//    per pair of points.
//
// Nothing here shows a message or throws; failures come back as texts.
#include <cstdint>
#include <string>
#include <vector>

#include "leveling/build/vertobsrecord.h"

// The neighbour table of one level line, indexed by SPSN from low() to
// high() and by slot: slot 10 is the point's number of neighbours, slots 1 to
// 9 its neighbours in the order the edges list them, slot 0 unused. A point
// may have more than 9 neighbours: Neighbor(p, k) reaches them all, the slots
// only the first 9.
class NeighborTable {
 public:
  void Reset(int low, int high);  // every point without neighbours
  int low() const { return low_; }
  int high() const { return high_; }
  bool Contains(int point) const { return point >= low_ && point <= high_ && !lists_.empty(); }
  // Slot 1-9 (a neighbour, 0 when there is none) or 10 (the count); 0 for a
  // point outside the table or another slot.
  int operator()(int point, int slot) const;
  int Degree(int point) const;
  // The k-th neighbour, k from 1 to Degree(point); 0 outside.
  int Neighbor(int point, int k) const;
  void Add(int point, int neighbour);

 private:
  int low_ = 0, high_ = -1;
  std::vector<std::vector<int>> lists_;
};

// Reads the open observation file (strVertObsFileName, or strRstFileName
// when that is blank) into `ObsRecords` (CR LF or LF line ends) and rebuilds
// `PointEquipRecords` (resized to 10,000 and cleared first). A *41* or *42*
// record is indexed only when its date (columns 11-16) equals the date of
// the *40* record above it; a *40* line number is added to a point once per
// run of runnings. Returns "" on success, else the failure's description
// (the lines read so far stay in ObsRecords): no file named, a file that
// cannot be read, an SPSN outside 0-9999.
std::string ReadVertObsFile(std::vector<std::string>& ObsRecords,
                            std::vector<std::string>& PointEquipRecords);

// The first line of `ObsRecords` (element 0 empty) that is not a record: a
// line that is not blank yet lacks the "*" of column 7 or of column 10 (a
// fragment of a broken line, a stray text). Returns "" when every line reads
// as a record, else "Line <n> of <file> is not an observation record:",
// CR LF and the line as it stands.
std::string FindUnreadableLine(const std::vector<std::string>& ObsRecords,
                               const std::string& fileName);


// Builds the running edges and the neighbour table of level line
// `intPartNumber` from the *41* and *42* records after its *10* record (a
// *10* with a blank LinePartNumber belongs to every line). `intLowPoint` is
// lowered and `intHighPoint` (set to 1 first) raised to the SPSNs met. When
// no edge raises intHighPoint above 1 (or intLowPoint stays 10,000), the
// table and the edge count are left as they were. Otherwise kept edges go to
// strRunningEdges[intEdgeCount + 1 ...] (element 0 empty) and intEdgeCount
// counts them; of several runnings between two points the one whose length
// text sorts first is kept. An edge's length is the running's one length
// (RunningLengthOf) with the equipment of its own setup (the *40* record
// above it); 0 when the tables lack that equipment.
void BuildRunningEdges(int intPartNumber, NeighborTable& intNeighbors, int& intLowPoint,
                       int& intHighPoint, std::vector<std::string>& strRunningEdges,
                       int& intEdgeCount, const std::vector<std::string>& ObsRecords);

// Writes `outputPath` (created or replaced) with the records of `sourcePath`
// in this order: every record outside the running blocks in file order (the
// identification record, the *10* record, comments, section records), then
// the blocks (a *40* record with its *41*, *42* and *43* records) ordered by
// running date with the century added (991231 before 000105), the shorter
// first on the same date, then the source's last line (the terminator).
// Returns "" on success, else the reason: "Multiple *10* records found in
// hgz. file - aborting", "*40* record missing or out of order!" or the file
// failure. The source is never touched; on a failure the output holds what
// was written up to it.
std::string ReadHgzBlocks(const std::string& sourcePath, const std::string& outputPath);

// The same order for lines in memory: `sorted` gets the records of `lines`
// (no line ends) as ReadHgzBlocks writes them; the last line is held back
// only when it is not a block record. Returns "" or the reason, `sorted`
// then holding the records placed up to it.
std::string SortHgzBlocks(const std::vector<std::string>& lines, std::vector<std::string>& sorted);

// The orthometric correction of a section (in the unit of MeanHeight) from
// its mean height and the latitudes of its first and last point (radians).
void OrthometricCorrection(double& Correction, double MeanHeight, double Lat1, double Lat2);
