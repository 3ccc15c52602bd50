// The .dat export of 1,000 and 5,000 adjusted marks spread over 20 km (every
// block with its grid lines, azimuth lines and reference table), each as a
// ratio to one sequential read of its project. Goal: time per mark flat, the
// 5,000-mark project within 6 times the 1,000-mark one per mark.
//
//   datasheetexport_bench [repetitions]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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

double PerMark(int marks, int reps, const std::filesystem::path& dir) {
  const std::filesystem::path project = dir / ("p" + std::to_string(marks) + ".des");
  unsigned seed = 12345;
  auto uniform = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) & 0xFFFFFF) / 16777216.0;
  };
  benchutil::WriteBenchProject(project, benchutil::SsnRange(marks), [](DescRecord&) {},
                               [&](DescRecord& r, const std::string& ssn) {
                                 r.PID = (ssn.size() == 4 ? "BM" + ssn : ssn);
                                 r.Designation = "MARK " + ssn;
                                 r.HSource = "A";
                                 r.HDatum = "83";
                                 r.SurfCat = "D";
                                 r.SPCZone1 = "MD";
                                 r.LatHemi = "N";
                                 r.LonHemi = "W";
                                 // 20 km square: 0.18 degrees of latitude, 0.23 of longitude.
                                 r.Latitude = PackedDegrees(38.9 + 0.18 * uniform(), 2);
                                 r.Longitude = PackedDegrees(77.0 + 0.23 * uniform(), 3);
                                 r.EllipHeight = "50.000";
                                 r.EllipHeightUnits = "MT";
                               });
  strDesFileName = project.string();
  std::string err;
  IndexDesFile(strDesFileName, err);
  const double read = BestSeconds(reps, [&] { benchutil::ReadAll(project); });
  const double run = BestSeconds(reps, [&] {
    const DatasheetExportResult r = ExportDatasheets(strDesFileName, dir / "out.dat", "EN4433");
    if (!r.error.empty() || !r.stopped.empty()) std::fprintf(stderr, "export failed\n");
  });
  std::printf("%5d marks: export %.3f s (%.1f us a mark), one read %.4f s, ratio %.0f\n", marks, run,
              run / marks * 1e6, read, run / read);
  return run / marks;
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
  const double small = PerMark(1000, reps, dir);
  const double large = PerMark(5000, reps, dir);
  std::printf("per mark, 5,000 against 1,000: %.2f times (goal: within 6)\n", large / small);
  std::filesystem::remove_all(dir);
  return large / small <= 6 ? 0 : 1;
}
