// Loading the leveling mark table from a 5,000-mark project file and from
// the D-file exported from it, each timed next to one plain sequential read
// of the same file in the same run.
//
//   marktable_bench [folder] [repetitions]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "benchproject.h"
#include "benchutil.h"
#include "exchange/dfilewriter.h"
#include "leveling/common/marktable.h"
#include "platform/prompts.h"
#include "store/descrecord.h"
#include "store/lookups.h"
#include "store/programwide.h"
#include "store/projectfile.h"

namespace fs = std::filesystem;
using benchutil::BestSeconds;
using benchutil::ReadAll;

namespace {

// The mark numbers double as indexes into the mark table, so this is also the highest number both
// loads must report. The literal "BM5000" in main's check is the last mark's PID and has to change
// along with this count.
constexpr int kMarks = 5000;

// A header and kMarks marks with every field the loaders read.
void WriteMarkTableProject(const fs::path& file) {
  benchutil::WriteBenchProject(
      file, benchutil::SsnRange(kMarks),
      [](DescRecord& h) {
        std::string text(1300, ' ');
        text.replace(139, 17, "MARK TABLE BENCH");
        h.NewText = text;
        h.State = "MD";
      },
      [](DescRecord& r, const std::string& ssn) {
        r.PID = "BM" + ssn;
        r.Designation = "BENCH MARK " + ssn;
        r.Country = "US";
        r.State = "MD";
        r.County = "HOWARD";
        r.LatHemi = "N";
        r.Latitude = "391512.12345";
        r.LonHemi = "W";
        r.Longitude = "0765012.54321";
        // Given in feet so that the check after the D-file load covers the conversion as well:
        // 123.456 ft x 0.3048 = 37.629 m to three decimals, the text expected there.
        r.OrthoHeight = "123.456";
        r.OrthoHeightUnits = "FT";
        r.VOrder = "2";
        r.SurfStability = "B";
        r.DateSet = "19870612";
      });
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const char* support = std::getenv("PV_SUPPORT_DIR");
  // A PV_SUPPORT_DIR that is set and not empty wins over the folder built into the program; the
  // slash is added because the variable may name the folder without one.
  strSupportPath = support && *support ? std::string(support) + "/" : PV_BENCH_SUPPORT_DIR;
  ResetLookupCaches();
  // Must come before the export below, which is handed AskUser().
  InstallPrompts(std::make_shared<ScriptedPrompts>());
  strProgramTitle = "Lumbrate";
  const fs::path des = folder / "marktable_bench.des", dsc = folder / "marktable_bench.dsc";
  WriteMarkTableProject(des);
  const std::vector<std::string> list = benchutil::SsnList(kMarks);
  std::string path = des.string();
  // Runs once and outside the timings. The D-file is made from the project just written, so both
  // loads work on the same marks.
  const DFileExportResult exported = ExportDFile(path, list, dsc.string(), AskUser());
  bool ok = exported.written;
  if (!ok) {
    std::printf("D-file export failed: %s\n", exported.errorText.c_str());
    return 1;
  }

  std::string msg;
  // Reading first also brings the file into the page cache, so the load timed next isn't charged
  // for a cold disk.
  const double readDes = BestSeconds(reps, [&] { ReadAll(des); });
  const double loadDes = BestSeconds(reps, [&] {
    // The load is given no path, only the message, so the project is named through this global.
    strDesFileName = path;
    msg.clear();
    LoadMarksFromProject(msg);
  });
  // Element kMarks is the last mark, so a load that stopped early fails here instead of passing as
  // a fast one.
  ok = ok && msg.empty() && intHighSSN == kMarks && strMarkPid[kMarks] == "BM5000";
  const double readDsc = BestSeconds(reps, [&] { ReadAll(dsc); });
  const double loadDsc = BestSeconds(reps, [&] { LoadMarksFromDsc(dsc.string(), msg); });
  ok = ok && msg.empty() && intHighSSN == kMarks && strMarkElev[kMarks] == "37.629";

  if (!ok) std::printf("message \"%s\", high %d, elevation \"%s\"\n", msg.c_str(), intHighSSN,
                       strMarkElev[kMarks].c_str());
  std::printf("project: %ju bytes; D-file: %ju bytes; %d marks\n",
              static_cast<std::uintmax_t>(fs::file_size(des)),
              static_cast<std::uintmax_t>(fs::file_size(dsc)), kMarks);
  std::printf("sequential read of the project : %8.1f ms\n", readDes * 1e3);
  std::printf("load from the project          : %8.1f ms  (%.2fx the read)\n", loadDes * 1e3,
              loadDes / readDes);
  std::printf("sequential read of the D-file  : %8.1f ms\n", readDsc * 1e3);
  std::printf("load from the D-file           : %8.1f ms  (%.2fx the read)%s\n", loadDsc * 1e3,
              loadDsc / readDsc, ok ? "" : "  WRONG RESULT");
  // Only now, since the sizes printed above are taken from the files themselves.
  fs::remove(des);
  fs::remove(dsc);
  // The ratios are for information: a slow load still exits with 0, and only a wrong result gives
  // 1.
  return ok ? 0 : 1;
}
