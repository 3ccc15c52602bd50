// The GPX and plain-text exports of a project of 5,000 marks (about 64 MB),
// each timed next to one plain sequential read of the same file plus one
// flushed copy of the file it writes, in the same run. Goal: each within 3x
// of that.
//
//   pointexports_bench [folder] [repetitions]
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "benchproject.h"
#include "benchutil.h"
#include "gpsmap/pointexports.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "store/projectfile.h"

namespace fs = std::filesystem;
using benchutil::BestSeconds;
using benchutil::ReadAll;

int main(int argc, char** argv) {
  fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const fs::path file = folder / "pointexports_bench.des";
  benchutil::WriteRecoveredBenchProject(
      file, benchutil::SsnRange(5000), [](DescRecord& r, const std::string&) {
        r.Latitude = "384512.34567";
        r.Longitude = "0770530.12345";
        r.HOrder = "2";
        std::string text;
        while (text.size() < 3000) text += "THE MARK IS SET 1.5 M BELOW THE SURFACE OF THE GROUND. ";
        r.NewText = text;
      });
  const std::string des = file.string();
  strDesFileName = des;
  const std::string txt = (folder / "pointexports_bench_t.txt").string();
  ReadAll(file);  // every timing below runs with the file in the page cache

  std::size_t bytes = 0;
  const double readSec = BestSeconds(reps, [&] { bytes = ReadAll(file); });
  PointExportResult gpx, ascii;
  const double gpxSec = BestSeconds(reps, [&] { gpx = ExportGpx(des, Now(), "EST5"); });
  const double asciiSec = BestSeconds(reps, [&] { ascii = ExportAsciiText(des, txt); });
  // What the plain text cannot do without: the index rebuild and the
  // replacement of its output file (written and flushed).
  std::string indexError;
  const double indexSec = BestSeconds(reps, [&] { IndexDesFile(des, indexError); });
  const std::string written = benchutil::ReadText(txt);
  const fs::path copy = folder / "pointexports_bench_copy.txt";
  const double writeSec = BestSeconds(reps, [&] { ReplaceFileSafely(copy, written, OldVersion::Delete); });
  fs::remove(copy);
  // The unavoidable work of each: the read plus a flushed copy of its output.
  const fs::path flushed = folder / "pointexports_bench_flushed";
  const double gpxCopy = BestSeconds(reps, [&] { benchutil::CopyFlushed(gpx.output, flushed); });
  const double asciiCopy = BestSeconds(reps, [&] { benchutil::CopyFlushed(txt, flushed); });
  fs::remove(flushed);
  const double gpxRatio = gpxSec / (readSec + gpxCopy), asciiRatio = asciiSec / (readSec + asciiCopy);
  const bool ok = gpx.error.empty() && ascii.error.empty() && ascii.indexError.empty() &&
                  fs::file_size(gpx.output) > 5000 * 400 && fs::file_size(txt) > 5000 * 3000;

  std::printf("file: %zu bytes, 5001 records\n", bytes);
  std::printf("sequential read : %8.1f ms\n", readSec * 1e3);
  std::printf("GPX export      : %8.1f ms  (%.2fx the read; %.2fx read + flushed output of %.1f ms): goal 3x %s\n",
              gpxSec * 1e3, gpxSec / readSec, gpxRatio, gpxCopy * 1e3, gpxRatio <= 3 ? "met" : "NOT met");
  std::printf("Ascii export    : %8.1f ms  (%.2fx the read; %.2fx read + flushed output of %.1f ms): goal 3x %s%s\n",
              asciiSec * 1e3, asciiSec / readSec, asciiRatio, asciiCopy * 1e3, asciiRatio <= 3 ? "met" : "NOT met",
              ok ? "" : "  OUTPUT WRONG");
  std::printf("  of which index  : %8.1f ms; writing the file: %.1f ms\n", indexSec * 1e3, writeSec * 1e3);
  fs::remove(file);
  fs::remove(gpx.output);
  fs::remove(txt);
  return ok && gpxRatio <= 3 && asciiRatio <= 3 ? 0 : 1;
}
