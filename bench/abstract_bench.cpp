// The abstract's network stages (edges and neighbours of the part, the
// neighbour list, leveling paths, codes and running order) on a part of
// about 2,000 runnings, beside one plain read of its observation file.
// Goal: a few milliseconds in all, about a hundred reads of the file from
// the page cache, less than half of it the edges; a path adds its edges by
// their two points instead of scanning the edge list at every step.
//
//   abstract_bench [junctions]   (default 40: a main line with a junction
//                                 every 10 edges and a 15-edge spur at each,
//                                 every edge run forward and backward)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "benchutil.h"
#include "leveling/build/abstractnetwork.h"
#include "leveling/build/vertobsrecord.h"
#include "platform/oldtext.h"

namespace fs = std::filesystem;

namespace {

std::string Four(int p) { return FormatNumber(p, "0000"); }

}  // namespace

int main(int argc, char** argv) {
  const int junctions = argc > 1 ? std::atoi(argv[1]) : 40;
  std::vector<std::pair<int, int>> edges;
  int point = 1;
  for (int j = 0; j <= junctions; ++j) {
    for (int k = 0; k < 10; ++k, ++point) edges.push_back({point, point + 1});
    if (j == junctions) break;
    int prev = point;
    for (int k = 0; k < 15; ++k) {
      const int spur = 5000 + j * 20 + k;
      edges.push_back({prev, spur});
      prev = spur;
    }
  }
  const int end = point;

  const fs::path dir = fs::temp_directory_path() / "abstract_bench";
  fs::create_directories(dir);
  const fs::path file = dir / "part.hgz";
  std::vector<std::string> lines{""};
  lines.push_back("000010*L1*VERTOBS QZV   NATIONAL SURVEY");
  lines.push_back(BuildVertObsRecord(LineRecord, 20, {{"LinePartNumber", "0001"}}));
  lines.push_back(BuildVertObsRecord(EquipmentRecord, 30, {{"DateOfRunning", "090305"}}));
  long seq = 40;
  int runnings = 0;
  for (const auto& [a, b] : edges)
    for (int dir2 = 0; dir2 < 2; ++dir2, seq += 10, ++runnings)
      lines.push_back(BuildVertObsRecord(
          RunningRecord, seq,
          {{"DateOfRunning", "090305"}, {"StartingPtNumber", Four(dir2 ? b : a)},
           {"EndingPtNumber", Four(dir2 ? a : b)}, {"DistanceUnits", "KM"},
           {"LengthOfRunning", dir2 ? "0.501" : "0.500"}, {"ElevationUnits", "MT"}}));
  {
    std::ofstream out(file, std::ios::binary);
    for (std::size_t i = 1; i < lines.size(); ++i) out << lines[i] << "\r\n";
  }

  const double read = benchutil::BestSeconds(5, [&] { benchutil::ReadAll(file); });
  int placed = 0, segments = 0;
  const double stages = benchutil::BestSeconds(5, [&] {
    AbstractNetwork net;
    net.intStartPoint = 1;
    net.intEndPoint = end;
    SegmentTable seg;
    if (!BuildAbstractNetwork(net, lines).empty()) std::abort();
    const std::string list = NeighborListText(net);
    if (!AttachStartAndTestEnd(net).empty()) std::abort();
    if (!BuildLevelingPaths(net, seg).empty()) std::abort();
    placed = seg.intRunOrderCount;
    segments = seg.intSegCount + static_cast<int>(list.size() & 0);
  });
  const double edgesOnly = benchutil::BestSeconds(5, [&] {
    AbstractNetwork net;
    net.intStartPoint = 1;
    net.intEndPoint = end;
    if (!BuildAbstractNetwork(net, lines).empty()) std::abort();
  });
  std::printf("part: %d runnings, %zu edges, %ju bytes\n", runnings, edges.size(),
              static_cast<std::uintmax_t>(fs::file_size(file)));
  std::printf("one read of the file: %.6f s\n", read);
  std::printf("network stages:       %.6f s (%.1f reads)\n", stages, stages / read);
  std::printf("  of which edges:     %.6f s (%.1f reads)\n", edgesOnly, edgesOnly / read);
  std::printf("segments %d, placed %d\n", segments, placed);
  fs::remove_all(dir);
  return 0;
}
