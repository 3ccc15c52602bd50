#include "leveling/build/obsfileutils.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "leveling/build/vertobsrecord.h"
#include "leveling/common/jobrules.h"
#include "leveling/common/programwide.h"
#include "leveling/translate/equipment.h"
#include "platform/fileops.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "platform/wholenumber.h"
#include "store/pathhelpers.h"
#include "store/texthelpers.h"

namespace {

constexpr int kPointCount = 10000;

// A line number as the five digits of the index texts (more when longer).
std::string LineNumberText(long line) { return FormatNumber(static_cast<double>(line), "00000"); }

// An SPSN read leniently, rounded as the old integer conversion did; none
// when the field is blank (a blank names no point, not point 0).
std::optional<long> PointNumber(const VertObsRecord& rec, int start) {
  if (const std::optional<double> n = rec.Number(start, 4)) return CLngRound(*n);
  return std::nullopt;
}

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Reads a file into lines (CR LF or LF); "" or the failure's description.
std::string ReadFileLines(const std::string& path, std::vector<std::string>& lines) {
  std::string bytes;
  std::string error = ReadWholeFile(path, bytes);
  if (!error.empty()) return error;
  lines = SplitLines(bytes);
  return {};
}

}  // namespace

// ---- NeighborTable -----------------------------------------------------------

void NeighborTable::Reset(int low, int high) {
  low_ = low;
  high_ = high;
  lists_.assign(high >= low ? static_cast<std::size_t>(high - low + 1) : 0, {});
}

int NeighborTable::Degree(int point) const {
  if (!Contains(point)) return 0;
  return static_cast<int>(lists_[static_cast<std::size_t>(point - low_)].size());
}

int NeighborTable::Neighbor(int point, int k) const {
  if (!Contains(point) || k < 1 || k > Degree(point)) return 0;
  return lists_[static_cast<std::size_t>(point - low_)][static_cast<std::size_t>(k - 1)];
}

int NeighborTable::operator()(int point, int slot) const {
  if (slot == 10) return Degree(point);
  if (slot >= 1 && slot <= 9) return Neighbor(point, slot);
  return 0;
}

void NeighborTable::Add(int point, int neighbour) {
  if (!Contains(point)) return;
  lists_[static_cast<std::size_t>(point - low_)].push_back(neighbour);
}

std::string FindUnreadableLine(const std::vector<std::string>& ObsRecords,
                               const std::string& fileName) {
  for (std::size_t n = 1; n < ObsRecords.size(); ++n) {
    const std::string& line = ObsRecords[n];
    if (TrimBlanks(line).empty()) continue;
    if (line.size() >= 10 && line[6] == '*' && line[9] == '*') continue;
    return "Line " + std::to_string(n) + " of " + fileName + " is not an observation record:\r\n" +
           line;
  }
  return "";
}

// ---- ReadVertObsFile ------------------------------------------------------------

std::string ReadVertObsFile(std::vector<std::string>& ObsRecords,
                            std::vector<std::string>& PointEquipRecords) {
  ObsRecords.assign(1, std::string());
  PointEquipRecords.assign(kPointCount, std::string());

  const std::string path =
      TrimBlanks(strVertObsFileName).empty() ? strRstFileName : strVertObsFileName;
  if (TrimBlanks(path).empty()) return "No observation file is open.";
  std::vector<std::string> lines;
  std::string error = ReadFileLines(path, lines);
  if (!error.empty()) return error;

  long equipLine = 0;
  std::string equipDate;
  long entryLine = -1;  // the setup line whose number `entry` holds
  std::string entry;
  ObsRecords.reserve(lines.size() + 1);
  for (std::string& line : lines) {
    const long n = static_cast<long>(ObsRecords.size());
    ObsRecords.push_back(std::move(line));
    // Only the setup, running and crossing records (codes 40-42) count here.
    const std::string& text = ObsRecords.back();
    if (text.size() < 9 || text[7] != '4' || text[8] < '0' || text[8] > '2') continue;
    const VertObsRecord rec(text);
    const std::string code = rec.Code();
    if (code == "40") {
      equipLine = n;
      equipDate = rec.Cols(11, 6);
    } else if (code == "41" || code == "42") {
      if (equipLine == 0 || rec.Cols(11, 6) != equipDate) continue;
      // A point left blank names no point: the setup is listed under the
      // other one only (the observation-file reader and check name it).
      const std::optional<long> points[2] = {PointNumber(rec, 17), PointNumber(rec, 21)};
      for (const std::optional<long>& p : points)
        if (p && (*p < 0 || *p >= kPointCount))
          return "Point number " + std::to_string(*p) + " out of range in line " +
                 std::to_string(n) + ".";
      if (entryLine != equipLine) {
        entry = LineNumberText(equipLine);
        entryLine = equipLine;
      }
      for (const std::optional<long>& p : points) {
        if (!p) continue;
        std::string& list = PointEquipRecords[static_cast<std::size_t>(*p)];
        if (!EndsWith(list, entry)) list += " " + entry;
      }
    }
  }
  return {};
}

// ---- BuildRunningEdges ------------------------------------------------------------

namespace {

// FormatNumber(n, "0000"), written directly for the usual point number.
std::string FourDigits(int n) {
  if (n < 0 || n > 9999) return FormatNumber(n, "0000");
  const char text[4] = {static_cast<char>('0' + n / 1000), static_cast<char>('0' + n / 100 % 10),
                        static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
  return std::string(text, 4);
}

}  // namespace

void BuildRunningEdges(int intPartNumber, NeighborTable& intNeighbors, int& intLowPoint,
                       int& intHighPoint, std::vector<std::string>& strRunningEdges,
                       int& intEdgeCount, const std::vector<std::string>& ObsRecords) {
  intHighPoint = 1;
  bool inLine = false;
  std::vector<std::string> edges;
  // The equipment of the setup above the runnings (SetupEquipmentOf).
  SetupEquipment setup;
  const std::string* setupRecord = nullptr;
  for (const std::string& line : ObsRecords) {
    // Only the line, equipment, running and crossing records (*10*, *40*,
    // *41*, *42*) count.
    if (line.size() < 10 || line[6] != '*' || line[9] != '*' ||
        !((line[7] == '1' && line[8] == '0') ||
          (line[7] == '4' && (line[8] == '0' || line[8] == '1' || line[8] == '2'))))
      continue;
    if (line[8] == '0' && line[7] == '4') {
      if (!setupRecord || *setupRecord != line) setup = SetupEquipmentOf(line);
      setupRecord = &line;
      continue;
    }
    const VertObsRecord rec(line);
    const std::string kind = rec.Kind();
    if (kind == "*10*") {
      const std::optional<double> number = rec.Number(19, 4);
      inLine = !number || *number == intPartNumber;
      continue;
    }
    if (!inLine || (kind != "*41*" && kind != "*42*")) continue;
    // The one length of a running (RunningLengthOf); a running whose
    // setup's equipment the tables lack has none here (the abstract stops
    // at its setup with the look-up's message).
    // A running that gives no length still joins its points; its edge's
    // length is 0, as with equipment the tables lack.
    const double km = RunningLengthOf(line, setup).km.value_or(0);
    const std::optional<long> pa = PointNumber(rec, 17), pb = PointNumber(rec, 21);
    // A point left blank, or read as an exponent ("7E12"), names no point:
    // such a record joins nothing (the span of an exponent would size the
    // table past memory).
    if (!pa || !pb || *pa < -999 || *pa > 9999 || *pb < -999 || *pb > 9999) continue;
    const int a = static_cast<int>(*pa), b = static_cast<int>(*pb);
    const int lo = std::min(a, b), hi = std::max(a, b);
    edges.push_back(FourDigits(lo) + FourDigits(hi) + FormatSingle(static_cast<float>(km), "0.000"));
    for (int p : {a, b}) {
      if (p > intHighPoint) intHighPoint = p;
      if (p < intLowPoint) intLowPoint = p;
    }
  }
  if (intHighPoint == 1 || intLowPoint == kPointCount) return;

  intNeighbors.Reset(intLowPoint, intHighPoint);
  std::stable_sort(edges.begin(), edges.end());
  if (intEdgeCount < 0) intEdgeCount = 0;
  strRunningEdges.resize(static_cast<std::size_t>(intEdgeCount) + 1);
  for (std::string& edge : edges) {
    const std::string& last = strRunningEdges[static_cast<std::size_t>(intEdgeCount)];
    if (MidText(edge, 1, 8) == MidText(last, 1, 8)) continue;
    strRunningEdges.push_back(std::move(edge));
    ++intEdgeCount;
  }
  for (int i = 1; i <= intEdgeCount; ++i) {
    const std::string& edge = strRunningEdges[static_cast<std::size_t>(i)];
    // The edges were written above from point numbers already checked.
    const int a = WholeNumberOf(MidText(edge, 1, 4), 0, 9999).value_or(0);
    const int b = WholeNumberOf(MidText(edge, 5, 4), 0, 9999).value_or(0);
    intNeighbors.Add(a, b);
    intNeighbors.Add(b, a);
  }
}

// ---- ReadHgzBlocks --------------------------------------------------------------------

std::string SortHgzBlocks(const std::vector<std::string>& lines, std::vector<std::string>& sorted) {
  struct Block {
    std::string date;            // DateOfRunning as written
    std::string key;             // the date with its century, for ordering
    std::vector<std::size_t> members;  // indexes into `lines`, the *40* first
  };
  std::vector<Block> blocks;
  sorted.clear();
  bool sawLine = false;
  bool holdLast = false;

  for (std::size_t i = 0; i < lines.size(); ++i) {
    const VertObsRecord rec(lines[i]);
    const std::string kind = rec.Kind();
    if (kind == "*10*") {
      if (sawLine) return "Multiple *10* records found in hgz. file - aborting";
      sawLine = true;
      sorted.push_back(lines[i]);
    } else if (kind == "*40*") {
      Block b;
      b.date = rec.Cols(11, 6);
      const bool digits = b.date[0] >= '0' && b.date[0] <= '9' && b.date[1] >= '0' &&
                          b.date[1] <= '9';
      // 00-29 are this century, as the checker reads running dates.
      b.key = (digits ? (b.date.compare(0, 2, "30") < 0 ? "20" : "19") : "  ") + b.date;
      b.members.push_back(i);
      blocks.push_back(std::move(b));
    } else if (kind == "*41*" || kind == "*42*" || kind == "*43*") {
      if (blocks.empty() || rec.Cols(11, 6) != blocks.back().date)
        return "*40* record missing or out of order!";
      blocks.back().members.push_back(i);
    } else if (i + 1 == lines.size()) {
      holdLast = true;
    } else {
      sorted.push_back(lines[i]);
    }
  }

  std::stable_sort(blocks.begin(), blocks.end(), [](const Block& x, const Block& y) {
    if (x.key != y.key) return x.key < y.key;
    return x.members.size() < y.members.size();
  });
  for (const Block& b : blocks)
    for (std::size_t i : b.members) sorted.push_back(lines[i]);
  if (holdLast) sorted.push_back(lines.back());
  return {};
}

std::string ReadHgzBlocks(const std::string& sourcePath, const std::string& outputPath) {
  std::vector<std::string> lines;
  std::string error = ReadFileLines(sourcePath, lines);
  if (!error.empty()) return error;
  std::vector<std::string> sorted;
  const std::string why = SortHgzBlocks(lines, sorted);
  const std::string writeError = ReplaceFileSafely(outputPath, JoinCrLf(sorted), OldVersion::Delete);
  if (why.empty()) return writeError;
  return writeError.empty() ? why : why + " " + writeError;
}

// ---- OrthometricCorrection ---------------------------------------------------------------

void OrthometricCorrection(double& Correction, double MeanHeight, double Lat1, double Lat2) {
  const double s = std::sin(Lat1 + Lat2);
  const double c = std::cos(Lat1 + Lat2);
  Correction = (1 + (0.002644 - 0.000014 / 0.002644) * c) * (-2 * 0.002644 * MeanHeight * s) *
               (Lat2 - Lat1);
}
