// D-file export and re-import of a 5,000-mark project, each timed next to
// the file work it cannot avoid, in the same run: one read of its input plus
// one flushed copy of what it writes (goal: within 2x of that).
//
//   dfile_bench [folder] [repetitions]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "benchproject.h"
#include "benchutil.h"
#include "exchange/dfilereader.h"
#include "exchange/dfilewriter.h"
#include "platform/fileops.h"
#include "platform/prompts.h"
#include "store/descrecord.h"
#include "store/lookups.h"
#include "store/programwide.h"
#include "store/projectfile.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using benchutil::BestSeconds;
using benchutil::ReadAll;

namespace {

// Writes a project, exports it to a D-file and imports that into a second project file, timing
// both directions, then measures the plain file work to compare them with. The steps build on each
// other: the import reads the D-file left by the last export, and the comparison copies need both
// finished outputs. One flag, ok, gathers failures from the repetitions and the checks between
// them. The exit code is 0 only if it still holds and both goals are met.
constexpr int kMarks = 5000;

void Generate(const fs::path& file) {
  benchutil::WriteBenchProject(
      file, benchutil::SsnRange(kMarks),
      [](DescRecord& h) {
        // A fixed-width block of blanks whose fields are found by position, counted from 0. Each
        // replace puts in exactly as many characters as it takes out, for instance 3 at 34 to 36,
        // so the later positions do not shift.
        std::string text(1300, ' ');
        text.replace(34, 3, "GPS");
        text.replace(138, 1, "A");
        text.replace(139, 13, "BENCH PROJECT");
        text.replace(419, 1, "B");
        h.NewText = text;
      },
      [](DescRecord& r, const std::string& ssn) {
        benchutil::SetRecoveredBenchMark(r, ssn);
        // Two entries of 18 characters each, one after the other without a separator. Being
        // static, the string is built once and not again for each mark.
        static const std::string history = std::string("19850612GQZV   ABC") + "20260110GQZV   XYZ";
        r.History = history;
        r.HistText = std::string(1500, 'H');
        r.Latitude = "394512.12345";
        r.Longitude = "0771234.12345";
        r.HSource = "G";
        r.NewText = std::string(3000, 'X');
      });
}

}  // namespace

int main(int argc, char** argv) {
  fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const char* support = std::getenv("PV_SUPPORT_DIR");
  // The folder from the environment gets its closing slash here, while the built-in one is taken
  // as it stands and must already end in one. An empty variable counts as unset.
  strSupportPath = support && *support ? std::string(support) + "/" : PV_BENCH_SUPPORT_DIR;
  ResetLookupCaches();
  auto prompts = std::make_shared<ScriptedPrompts>();
  InstallPrompts(prompts);

  const fs::path des = folder / "dfile_bench.des", dsc = folder / "dfile_bench.dsc",
                 imported = folder / "dfile_bench_imported.des";
  Generate(des);
  const std::vector<std::string> list = benchutil::SsnList(kMarks);
  // An untimed read first, so that the file is likely in the system's cache and the first timed
  // read is not at a disadvantage.
  ReadAll(des);

  std::size_t bytes = 0;
  const double readSec = BestSeconds(reps, [&] { bytes = ReadAll(des); });
  std::string path = des.string();
  bool ok = true;
  const double exportSec = BestSeconds(reps, [&] {
    // Each repetition starts without the old D-file and writes a new one; the removal counts in
    // the measured time.
    fs::remove(dsc);
    DFileExportResult r = ExportDFile(path, list, dsc.string(), AskUser());
    // Joined with the earlier value, so one failed repetition is not hidden by a later good one.
    ok = ok && r.written;
  });
  std::string ipath = imported.string(), err;
  const double importSec = BestSeconds(reps, [&] {
    fs::remove(imported);
    ImportDFile(dsc.string(), ipath, err);
    ok = ok && err.empty();
  });
  // The imported project must be as long as the source; contents are not compared. The index must
  // also put the last mark, 5000, at 5001, one past its number.
  ok = ok && fs::file_size(imported) == fs::file_size(des) && intSSNIndex[kMarks] == kMarks + 1;

  // The unavoidable work: read the input, write a flushed copy of the output.
  const fs::path copy = folder / "dfile_bench_copy";
  // The output is copied from the finished file, so this handles the same bytes as the real run
  // but does no conversion. Removing the old copy is handed over as a separate step, ahead of the
  // one that reads and copies.
  auto readAndCopy = [&](const fs::path& input, const fs::path& output) {
    return BestSeconds(reps, [&] { fs::remove(copy); },
                       [&] {
                         ReadAll(input);
                         ok = ok && CopyToNewFile(output, copy).empty();
                       });
  };
  const double exportBase = readAndCopy(des, dsc);
  const double importBase = readAndCopy(dsc, imported);
  fs::remove(copy);

  std::printf("project: %zu bytes, %d marks; D-file: %ju bytes\n", bytes, kMarks,
              static_cast<std::uintmax_t>(fs::file_size(dsc)));
  std::printf("sequential read of the project : %8.1f ms\n", readSec * 1e3);
  // With 40 ms for read and copy, for example, up to 80 ms meets the goal.
  const bool exportMet = exportSec <= 2 * exportBase, importMet = importSec <= 2 * importBase;
  std::printf("export to D-file               : %8.1f ms  (%.2fx the read, %.2fx read + flushed copy): goal 2x %s\n",
              exportSec * 1e3, exportSec / readSec, exportSec / exportBase, exportMet ? "met" : "NOT met");
  std::printf("import into an empty project   : %8.1f ms  (%.2fx the read, %.2fx read + flushed copy): goal 2x %s%s\n",
              importSec * 1e3, importSec / readSec, importSec / importBase, importMet ? "met" : "NOT met",
              ok ? "" : "  WRONG RESULT");
  fs::remove(des);
  fs::remove(dsc);
  fs::remove(imported);
  // The import's log has a path derived from the project's, so it is removed along with the
  // project files.
  fs::remove(DFileImportLogPath(ipath));
  return ok && exportMet && importMet ? 0 : 1;
}
