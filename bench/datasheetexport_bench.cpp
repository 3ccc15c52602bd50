// The .dat export of 1,000 and 5,000 adjusted marks (every block with its
// grid lines, azimuth lines and reference table), each next to one
// sequential read of its project plus one flushed copy of the file written,
// in the same run. The marks are equally dense at both sizes (1,000 over a
// 20 km square, 5,000 over a square five times the area), so every block
// has about as many neighbours and the output grows with the marks; a third
// run puts the 5,000 marks in the 20 km square (every block's reference
// table five times longer).
// Goals: time per mark at 5,000 within 1.3 times that at 1,000; each export
// within 4 times one read plus one flushed copy of its output; nothing of
// the exports kept after they return beyond 4 MB (the bytes the heap has
// handed out and not had back, not the process's resident size).
//
//   datasheetexport_bench [repetitions]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <malloc.h>

#include "benchproject.h"
#include "benchutil.h"
#include "datasheet/datasheetexport.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"

using benchutil::BestSeconds;

namespace {

// Packed DDMMSS.sssss text of degrees.
std::string PackedDegrees(double degrees, int degDigits) {
  const int d = static_cast<int>(degrees);
  const double minutes = (degrees - d) * 60;
  const int m = static_cast<int>(minutes);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*d%02d%08.5f", degDigits, d, m, (minutes - m) * 60);
  return buf;
}

// Bytes handed out by the heap and not given back (small and mapped ones).
double BytesInUse() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd);
}

struct Timing {
  double perMark = 0;
  bool met = false;
  double kept = 0;  // bytes in use after the exports beyond those before
};

Timing PerMark(int marks, double side, int reps, const std::filesystem::path& dir) {
  const std::filesystem::path project = dir / ("p" + std::to_string(marks) + ".des");
  unsigned seed = 12345;
  auto uniform = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) & 0xFFFFFF) / 16777216.0;
  };
  benchutil::WriteBenchProject(project, benchutil::SsnRange(marks), [](DescRecord&) {},
                               [&](DescRecord& r, const std::string& ssn) {
                                 r.PID = (ssn.size() == 4 ? "BM" + ssn : ssn);
                                 // A 20 km square is 0.18 degrees of latitude, 0.23 of longitude.
                                 const std::string lat = PackedDegrees(38.9 + 0.18 * side / 20 * uniform(), 2);
                                 benchutil::SetAdjustedBenchMark(
                                     r, ssn, lat, PackedDegrees(77.0 + 0.23 * side / 20 * uniform(), 3));
                               });
  strDesFileName = project.string();
  std::string err;
  IndexDesFile(strDesFileName, err);
  const double read = BestSeconds(reps, [&] { benchutil::ReadAll(project); });
  const double inUse = BytesInUse();
  const double run = BestSeconds(reps, [&] {
    const DatasheetExportResult r = ExportDatasheets(strDesFileName, dir / "out.dat", "EN4433");
    if (!r.error.empty() || !r.stopped.empty()) std::fprintf(stderr, "export failed\n");
  });
  const double kept = BytesInUse() - inUse;
  const double copy = BestSeconds(reps, [&] { benchutil::CopyFlushed(dir / "out.dat", dir / "copy.dat"); });
  const double floor = read + copy;
  const bool met = run <= 4 * floor;
  std::printf("%5d marks over %.1f km: export %.3f s (%.1f us a mark, %.1f MB), read %.4f s + flushed copy "
              "%.4f s: %.2f times (goal 4) %s; kept after it %.2f MB\n",
              marks, side, run, run / marks * 1e6, std::filesystem::file_size(dir / "out.dat") / 1e6, read, copy,
              run / floor, met ? "met" : "NOT met", kept / 1e6);
  return {run / marks, met, kept};
}

}  // namespace

int main(int argc, char** argv) {
  const int reps = argc > 1 ? std::atoi(argv[1]) : 2;
  strSupportPath = PV_BENCH_SUPPORT_DIR;
  dblEllipsoidA = 6378137.0;
  dblEllipsoidE2 = 0.00669438002290;
  dblEllipsoidEp2 = dblEllipsoidE2 / (1 - dblEllipsoidE2);
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "datasheetexport_bench";
  std::filesystem::create_directories(dir);
  const Timing small = PerMark(1000, 20, reps, dir);
  const Timing large = PerMark(5000, 20 * std::sqrt(5.0), reps, dir);
  const Timing dense = PerMark(5000, 20, reps, dir);
  const double kept = std::max({small.kept, large.kept, dense.kept});
  const bool given = kept <= 4e6;
  std::printf("memory kept after an export, the most: %.2f MB (goal 4) %s\n", kept / 1e6, given ? "met" : "NOT met");
  const double growth = large.perMark / small.perMark;
  const bool linear = growth <= 1.3;
  std::printf("per mark, 5,000 against 1,000 as dense: %.2f times (goal 1.3) %s\n", growth,
              linear ? "met" : "NOT met");
  std::filesystem::remove_all(dir);
  const bool met = linear && given && small.met && large.met && dense.met;
  std::printf("all goals: %s\n", met ? "met" : "NOT met");
  return met ? 0 : 1;
}
