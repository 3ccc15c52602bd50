// Unified description export and import of a 5,000-mark project, and a
// B-file of 1,000 control points imported by designation into it, each
// timed next to one plain sequential read of its input plus one flushed
// copy of what it writes, in the same run. Goal: each within 3x of that.
//
//   unified_bench [folder] [repetitions]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "benchproject.h"
#include "benchutil.h"
#include "exchange/bfileimport.h"
#include "exchange/marklisting.h"
#include "exchange/unifiedexport.h"
#include "exchange/unifiedimport.h"
#include "projectforms/unifiedheader.h"
#include "store/descrecord.h"
#include "store/lookups.h"
#include "store/programwide.h"
#include "store/projectfile.h"

namespace fs = std::filesystem;

using benchutil::BestSeconds;
using benchutil::ReadAll;

namespace {

// Generates one project and runs each stage on what an earlier one left. The export reads the
// project and writes two unified files, the import builds a second project from the description
// file, and the listing and the B-file import then work on the first project. The B-file stage
// changes that project, so it runs after the checks that need it as generated. One flag gathers
// every failure, and the exit code is 0 only when it holds and the three goals are met.
constexpr int kMarks = 5000;

void Generate(const fs::path& file) {
  // The 55-character sentence repeats until the length reaches 3000, so 55 times, 3025 characters;
  // the closing line brings each mark's text to 3064.
  std::string text;
  while (text.size() < 3000) text += "THE MARK IS 12 FT NORTH OF THE CENTERLINE OF THE ROAD. ";
  text += "\r\nTO REACH THE STATION GO NORTH 1.5 KM.";
  benchutil::WriteBenchProject(
      file, benchutil::SsnRange(kMarks),
      [](DescRecord& h) {
        // The header text has fixed columns: each replacement is as long as the span it
        // overwrites, so later offsets don't shift.
        std::string t(1300, ' ');
        t.replace(34, 3, "GPS");
        t.replace(49, 2, "01");
        t.replace(52, 3, "QZV");
        t.replace(138, 1, "A");
        t.replace(139, 13, "BENCH PROJECT");
        t.replace(419, 1, "B");
        h.NewText = t;
      },
      [&text](DescRecord& r, const std::string& ssn) {
        // Called first, so the assignments below override whatever it puts in the same fields.
        benchutil::SetRecoveredBenchMark(r, ssn);
        r.SurfSetCode = "30";
        r.SetPhrase = "DRILL HOLE";
        r.SurfType = "DD";
        r.DateSet = "19850612";
        r.Stamping = "BM " + ssn;
        r.Latitude = "394512.1";
        r.Longitude = "0771234.1";
        r.HSource = "O";
        r.HTech = "W";
        r.HOrder = "4";
        r.HClass = "0";
        r.NewText = text;
      });
}

}  // namespace

int main(int argc, char** argv) {
  fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  // atoi gives 0 for text that is no number, which max turns into one repetition.
  int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const char* support = std::getenv("PV_SUPPORT_DIR");
  strSupportPath = support && *support ? std::string(support) + "/" : PV_BENCH_SUPPORT_DIR;
  strDefCountry = "US";
  ResetLookupCaches();

  const fs::path des = folder / "unified_bench.des", imported = folder / "unified_bench_imported.des";
  const std::string ha = UnifiedDescFilePath(des.string()), pos = UnifiedPosFilePath(des.string());
  Generate(des);
  // Brings the file into the page cache, so the first timed read isn't slower than the rest.
  ReadAll(des);

  std::size_t bytes = 0;
  const double readSec = BestSeconds(reps, [&] { bytes = ReadAll(des); });
  bool ok = true;
  const double exportSec = BestSeconds(reps, [&] {
    // The call stands left of && so that it still runs after an earlier failure; with ok first,
    // later repetitions would skip the export and time nothing.
    ok = ExportUnifiedDescFile(des.string(), "20260301").written && ok;
  });
  ProjectDataBoxes ds;
  HorzDataBoxes hz;
  std::string err;
  const double importSec = BestSeconds(
      reps, [&] { fs::remove(imported); },
      [&] {
        ImportUnifiedDescFile(ha, imported.string(), UnifiedHeaderFromBoxes(ds, hz), err);
        ok = ok && err.empty();
      });
  // The index puts mark 5000 at record 5001, one past its number. The sizes are compared here,
  // before the B-file import writes to des.
  ok = ok && fs::file_size(imported) == fs::file_size(des) && intSSNIndex[kMarks] == kMarks + 1;

  // 1,000 control points, every fifth mark by its designation.
  const fs::path bfl = folder / "unified_bench.bfl";
  {
    std::string b = "000010*01*HZTLOBS QZV\r\n";
    for (int s = 5; s <= kMarks; s += 5) {
      std::string designation = "BENCH MARK " + benchutil::SsnText(s);
      // Pads the name to its 30 columns so that the position after it starts at the same column in
      // each record.
      designation.resize(30, ' ');
      b += "000100*80*" + benchutil::SsnText(s) + designation + "394512" + "12345" + "N" + "0771234" +
           "12345" + "W" + std::string(9, ' ') + "2B\r\n";
    }
    std::FILE* f = std::fopen(bfl.c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
  }
  // View > Index: the photo flags from 10,000 photos, then the listing.
  const fs::path photos = folder / "unified_bench_photos";
  fs::create_directories(photos);
  for (int i = 0; i < 10000; ++i) {
    // Odd i names a mark's photo: 1 and 5001 both give mark 2, and the trailing i keeps the names
    // distinct. Even i gives names without that pattern.
    const std::string name = i % 2 ? "bm" + benchutil::SsnText(i % kMarks + 1) + "-3-" + std::to_string(i) + ".jpg"
                                   : "other_photo_" + std::to_string(i) + "ph.JPG";
    std::FILE* f = std::fopen((photos / name).c_str(), "wb");
    if (f) std::fclose(f);
  }
  const std::string inx = (folder / "unified_bench.inx").string();
  std::string listErr;
  ListProjectPhotos(des.string(), photos.string(), listErr);  // the flags once
  const double indexSec = BestSeconds(reps, [&] {
    ListProjectPhotos(des.string(), photos.string(), listErr);
    WriteMarkListing(des.string(), inx, false, listErr, 45296);
    ok = ok && listErr.empty();
  });

  // The project isn't regenerated between repetitions, so from the second on the points go into a
  // project that already holds them.
  const double bfileSec = BestSeconds(reps, [&] {
    ok = ImportBFile(bfl.string(), des.string(), BFileMode::Designation).completed && ok;
  });

  // The unavoidable work: the read of the input and a flushed copy of the
  // output (the unified files; the imported project; the changed project).
  const fs::path flushed = folder / "unified_bench_flushed";
  auto copySec = [&](const fs::path& output) {
    return BestSeconds(reps, [&] { benchutil::CopyFlushed(output, flushed); });
  };
  const double exportBase = readSec + copySec(ha) + copySec(pos);
  // Only the description file is read here, because it is the one the import is given.
  const double importBase =
      BestSeconds(reps, [&] { benchutil::ReadAll(ha); }) + copySec(imported);
  const double bfileBase = readSec + copySec(des);
  fs::remove(flushed);
  auto goal = [](double sec, double base) { return sec <= 3 * base ? "met" : "NOT met"; };
  std::printf("project: %zu bytes, %d marks; unified file: %ju bytes\n", bytes, kMarks,
              static_cast<std::uintmax_t>(fs::file_size(ha)));
  std::printf("sequential read of the project : %8.1f ms\n", readSec * 1e3);
  std::printf("export to the unified files    : %8.1f ms  (%.2fx the read; %.2fx read + flushed output): goal 3x %s\n",
              exportSec * 1e3, exportSec / readSec, exportSec / exportBase, goal(exportSec, exportBase));
  std::printf("import into an empty project   : %8.1f ms  (%.2fx the read; %.2fx read + flushed output): goal 3x %s\n",
              importSec * 1e3, importSec / readSec, importSec / importBase, goal(importSec, importBase));
  std::printf("B-file by designation (1,000)  : %8.1f ms  (%.2fx the read; %.2fx read + flushed project): goal 3x %s\n",
              bfileSec * 1e3, bfileSec / readSec, bfileSec / bfileBase, goal(bfileSec, bfileBase));
  std::printf("View > Index, 10,000 photos    : %8.1f ms  (%.2fx the read)%s\n", indexSec * 1e3,
              indexSec / readSec, ok ? "" : "  WRONG RESULT");
  fs::remove(des);
  fs::remove(ha);
  fs::remove(pos);
  fs::remove(imported);
  fs::remove(bfl);
  fs::remove(inx);
  fs::remove_all(photos);
  // The same limit as in goal above, so the two must change together. The listing has no limit,
  // but its errors still fail the run through ok.
  const bool met = exportSec <= 3 * exportBase && importSec <= 3 * importBase && bfileSec <= 3 * bfileBase;
  return ok && met ? 0 : 1;
}
