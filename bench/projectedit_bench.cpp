// The whole-project walks on 5,000 marks (about 64 MB), each timed next to
// one plain sequential read of the same file in the same run:
//  - Replace Data, "Position Order" "*" to "B" (every mark changed by one
//    byte; the changes written as one journaled change, flushed);
//  - Format All Descriptions (every text through the standardiser).
// Goal for Replace Data: within 3x of the read. Format All is shown as a
// ratio only (its cost is the text standardiser's).
//
//   projectedit_bench [folder] [repetitions]
// The project is generated in the folder (default: the temporary folder) at
// run time and removed at the end.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "benchproject.h"
#include "benchutil.h"
#include "projectedit/projectwalk.h"
#include "projectedit/replacedata.h"
#include "store/descrecord.h"
#include "store/programwide.h"

namespace fs = std::filesystem;

using benchutil::BestSeconds;
using benchutil::ReadAll;

namespace {

constexpr int kMarks = 5000;

void Generate(const fs::path& file) {
  benchutil::WriteRecoveredBenchProject(
      file, benchutil::SsnRange(kMarks), [](DescRecord& r, const std::string& ssn) {
        r.HOrder = (ssn.back() % 2) ? "2" : "3";
        r.NewText =
            "THE MARK IS A DISK SET IN THE TOP OF A CONCRETE POST 1 M NORTH OF "
            "THE ROAD AND 2 M WEST OF A FENCE.  TO REACH FROM THE TOWN GO NORTH "
            "ON MAIN STREET FOR 2.5 KM TO THE MARK ON THE RIGHT.";
      });
}

}  // namespace

int main(int argc, char** argv) {
  fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  fs::path file = folder / "projectedit_bench.des";
  const char* support = std::getenv("PV_SUPPORT_DIR");
  strSupportPath = support ? std::string(support) + "/" : std::string();
  Generate(file);
  ReadAll(file);

  auto nothing = [] {};
  std::size_t bytes = 0;
  const double readSec = BestSeconds(reps, nothing, [&] { bytes = ReadAll(file); });

  bool ok = true;
  long count = 0;
  const double replaceSec = BestSeconds(reps, [&] { Generate(file); ReadAll(file); }, [&] {
    ok = ReplaceDataInProject(file.string(), "Position Order", "*", "B", count).ok() && ok;
  });
  ok = ok && count == kMarks;

  std::string formatError;
  const double formatSec = BestSeconds(reps, [&] { Generate(file); ReadAll(file); }, [&] {
    const WalkOutcome out = WalkMarkRecords(file.string(), [&](DescRecord& r) {
      return FormatDescriptionRecord(r, formatError) ? RecordStep::Go : RecordStep::Stop;
    });
    ok = ok && out.ok() && !out.stopped;
  });

  std::printf("file: %zu bytes, %d marks\n", bytes, kMarks);
  std::printf("%-28s: %8.1f ms\n", "sequential read", readSec * 1e3);
  std::printf("%-28s: %8.1f ms  (%.2fx the read; goal <= 3x)\n", "replace data, every mark", replaceSec * 1e3,
              replaceSec / readSec);
  std::printf("%-28s: %8.1f ms  (%.2fx the read)\n", "format all descriptions", formatSec * 1e3,
              formatSec / readSec);
  if (!ok) std::printf("RESULT WRONG: %s\n", formatError.c_str());
  fs::remove(file);
  return ok ? 0 : 1;
}
