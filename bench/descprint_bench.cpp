// File > Print > Description of every mark: the sheets' texts composed for
// 300 and for 3,000 adjusted marks (each sheet with its azimuth lines and
// reference table, so each looks for the mark's near marks), as the command
// composes them: the project's marks read once for the whole print
// (DatasheetProjectScope). The marks are equally dense at both sizes. For
// comparison, the first 100 sheets of the 3,000 composed without the scope
// (the project read again for every sheet, as the print once did).
// Goal: the time a sheet at 3,000 marks within 1.5 times that at 300 (no
// pass over the project per sheet).
//
//   descprint_bench [repetitions]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "benchproject.h"
#include "benchutil.h"
#include "datasheet/datasheetcoords.h"
#include "datasheet/projectprint.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"

using benchutil::BestSeconds;

namespace {

void WriteProject(const std::filesystem::path& project, int marks, double sideKm) {
  unsigned seed = 12345;
  auto uniform = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) & 0xFFFFFF) / 16777216.0;
  };
  benchutil::WriteBenchProject(project, benchutil::SsnRange(marks), [](DescRecord&) {},
                               [&](DescRecord& r, const std::string& ssn) {
                                 r.PID = "BM" + ssn;
                                 // A 20 km square is 0.18 degrees of latitude, 0.23 of longitude.
                                 const std::string lat = benchutil::PackedDegrees(38.9 + 0.18 * sideKm / 20 * uniform(), 2);
                                 benchutil::SetAdjustedBenchMark(
                                     r, ssn, lat, benchutil::PackedDegrees(77.0 + 0.23 * sideKm / 20 * uniform(), 3));
                                 r.NewText = "THE MARK IS 3 M NORTH OF THE ROAD.";
                               });
}

// The sheets of the first `count` marks; false when one failed.
bool Compose(int count, const std::filesystem::path& scratch) {
  for (int ssn = 1; ssn <= count; ++ssn) {
    std::vector<std::string> lines;
    const std::string why = DescriptionPrintLines(strDesFileName, benchutil::SsnText(ssn) + "  MARK",
                                                  scratch.string(), lines);
    if (!why.empty() || lines.empty()) {
      std::fprintf(stderr, "sheet %d: %s\n", ssn, why.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;
  strSupportPath = PV_BENCH_SUPPORT_DIR;
  dblEllipsoidA = 6378137.0;
  dblEllipsoidE2 = 0.00669438002290;
  dblEllipsoidEp2 = dblEllipsoidE2 / (1 - dblEllipsoidE2);
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "descprint_bench";
  std::filesystem::create_directories(dir);
  const std::filesystem::path scratch = dir / "temp.$$$";
  bool ok = true;
  double perSheet[2] = {0, 0};
  const int sizes[2] = {300, 3000};
  for (int i = 0; i < 2; ++i) {
    const int marks = sizes[i];
    const std::filesystem::path project = dir / ("p" + std::to_string(marks) + ".des");
    WriteProject(project, marks, 20 * std::sqrt(marks / 300.0));
    strDesFileName = project.string();
    std::string err;
    IndexDesFile(strDesFileName, err);
    const double run = BestSeconds(reps, [] {}, [&] {
      const DatasheetProjectScope scope(strDesFileName);
      ok = Compose(marks, scratch) && ok;
    });
    perSheet[i] = run / marks;
    std::printf("%5d marks, every sheet, project read once : %8.3f s (%.2f ms a sheet)\n", marks, run,
                perSheet[i] * 1e3);
    if (marks == 3000) {
      const double unscoped = BestSeconds(1, [] {}, [&] { ok = Compose(100, scratch) && ok; });
      std::printf("%5d marks, first 100 sheets, read per sheet: %8.3f s (%.2f ms a sheet)\n", marks, unscoped,
                  unscoped / 100 * 1e3);
    }
  }
  const double growth = perSheet[1] / perSheet[0];
  const bool met = ok && growth <= 1.5;
  std::printf("a sheet at 3,000 marks against 300 as dense: %.2f times (goal 1.5) %s\n", growth,
              met ? "met" : "NOT met");
  std::filesystem::remove_all(dir);
  return met ? 0 : 1;
}
