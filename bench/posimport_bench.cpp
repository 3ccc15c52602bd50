// The GPX and KML position imports of a 3,000-mark project's own export
// (every waypoint updates its mark; a tenth of the designations hold
// Windows-1252 letters, and pairs of marks share a designation), each timed
// next to one plain read of the project plus one flushed copy of it (what
// any import that reads the project and writes it durably costs), in the
// same run. Goal: each import within 3x of that read and copy, and linear:
// the ratio stays flat when the marks double (1,500 / 3,000 / 6,000).
//
//   posimport_bench [folder] [repetitions]
// The projects are made in the folder (default: the temporary folder) and
// removed at the end.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "benchproject.h"
#include "benchutil.h"
#include "geodesy/posimport.h"
#include "gpsmap/kmlwriter.h"
#include "gpsmap/pointexports.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

using benchutil::BestSeconds;

namespace {

// The project: mark n at 38.5 N 77.2 W and 3n seconds more, with tenths
// of 3 and 7 (a KML position ending in ".0" is left out), five decimals, no
// position source (so both imports replace it).
void GenerateProject(const fs::path& file, int marks) {
  benchutil::WriteRecoveredBenchProject(file, benchutil::SsnRange(marks), [](DescRecord& r, const std::string& ssn) {
    const int n = std::atoi(ssn.c_str());
    // Every tenth a Windows-1252 designation; every pair from 2000 on one.
    if (n % 10 == 3) r.Designation = "M" + ssn + "\xC9\xD1\xD6";
    if (n >= 2000) r.Designation = "SHARED " + std::to_string(n / 2);
    r.Latitude = benchutil::PackedDegrees(38.5 + (n * 3 + 0.3) / 3600, 2);
    r.Longitude = benchutil::PackedDegrees(77.2 + (n * 3 + 0.7) / 3600, 3);
    r.NewText = std::string(3000, 'X');
  });
  benchutil::FlushToDisk(file);
}

// The aerial view's placemarks of the project, as its KML writer writes them.
std::string KmlOf(const fs::path& project, int marks) {
  std::string kml;
  WriteKmlHeader(kml);
  const std::string bytes = pvtest::ReadBytes(project);
  const KmlOptions options = MakeKmlOptions("", "");
  for (int n = 1; n <= marks; ++n) {
    DescRecord r;
    SetRecordBytes(r, std::string_view(bytes).substr(static_cast<std::size_t>(n) * kDescRecordLength, kDescRecordLength));
    KmlPlacemark p;
    p.PID = r.PID.str();
    p.Name = r.Designation.trimmed();
    p.latHemi = r.LatHemi.str();
    p.latitude = r.Latitude.str();
    p.lonHemi = r.LonHemi.str();
    p.longitude = r.Longitude.str();
    p.LinkMode = "Both";
    p.Anchor = benchutil::SsnText(n) + "--";
    std::string error;
    WriteKmlPlacemark(kml, p, options, error);
  }
  return kml + "</Document>\r\n</kml>\r\n";
}

struct Figures {
  double gpx = 0, kml = 0, baseline = 0;
  bool ok = true;
};

Figures Measure(const fs::path& folder, int marks, int reps) {
  Figures f;
  const fs::path master = folder / "posimport_bench_master.des";
  const fs::path file = folder / "posimport_bench.des";
  const fs::path copy = folder / "posimport_bench_copy.des";
  const fs::path gpx = folder / "posimport_bench.gpx";
  const fs::path kml = folder / "posimport_bench.kml";
  GenerateProject(master, marks);
  const auto fresh = [&] {
    fs::remove(file);
    fs::copy_file(master, file);
    benchutil::FlushToDisk(file);
    strDesFileName = file.string();
    std::string error;
    LoadDesFile(strDesFileName, error);
    f.ok = f.ok && error.empty();
  };
  fresh();
  const PointExportResult exported = ExportGpx(file.string(), 46000);
  f.ok = f.ok && exported.error.empty();
  fs::rename(exported.output, gpx);
  pvtest::WriteBytes(kml, KmlOf(master, marks));

  PosImportReport last;
  f.gpx = BestSeconds(reps, fresh, [&] { last = ImportGpxPositions(gpx.string()); });
  f.ok = f.ok && last.completed && last.updated == marks && last.added == 0;
  f.kml = BestSeconds(reps, fresh, [&] { last = ImportKmlPositions(kml.string(), "", ""); });
  f.ok = f.ok && last.completed && last.updated == marks && last.added == 0;
  if (!f.ok) std::printf("RESULT WRONG (%d marks): %s\n", marks, last.message.substr(0, 300).c_str());
  f.baseline = BestSeconds(reps, [&] {
    benchutil::ReadAll(master);
    benchutil::CopyFlushed(master, copy);
  });
  for (const fs::path& p : {master, file, copy, gpx, kml}) fs::remove(p);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  strProgramTitle = "Parvane";
  bool met = true, ok = true;
  for (const int marks : {1500, 3000, 6000}) {
    const Figures f = Measure(folder, marks, reps);
    ok = ok && f.ok;
    const bool gpxMet = f.gpx <= 3 * f.baseline, kmlMet = f.kml <= 3 * f.baseline;
    met = met && gpxMet && kmlMet;
    std::printf("%5d marks: read + flushed copy %8.1f ms\n", marks, f.baseline * 1e3);
    std::printf("%5d marks: GPX import          %8.1f ms  (%.2fx; goal <= 3x: %s)\n", marks, f.gpx * 1e3,
                f.gpx / f.baseline, gpxMet ? "met" : "NOT met");
    std::printf("%5d marks: KML import          %8.1f ms  (%.2fx; goal <= 3x: %s)\n", marks, f.kml * 1e3,
                f.kml / f.baseline, kmlMet ? "met" : "NOT met");
  }
  return ok && met ? 0 : 1;
}
