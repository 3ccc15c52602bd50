// The whole-project walks on 5,000 marks (about 64 MB), each timed in the
// same run as one plain sequential read of the file plus one flushed copy
// of it (the output every walk writes is the project itself):
//  - Replace Data, "Position Order" "*" to "B" (every mark changed by one
//    byte; the changes written as one journaled change, flushed);
//  - Format All Descriptions (every text through the standardiser, with the
//    shipped abbreviations).
// Goals: Replace Data within 3x of the read plus the flushed copy; Format
// All within 200 ms.
//
//   projectedit_bench [folder] [repetitions]
// The project is generated in the folder (default: the temporary folder) at
// run time and removed at the end. PV_SUPPORT_DIR names another support
// folder.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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
  strSupportPath = (support ? std::string(support) : std::string(PV_BENCH_SOURCE_DIR "/support")) + "/";
  Generate(file);
  ReadAll(file);

  auto nothing = [] {};
  std::size_t bytes = 0;
  const double readSec = BestSeconds(reps, nothing, [&] { bytes = ReadAll(file); });
  const fs::path copy = folder / "projectedit_bench_copy.des";
  benchutil::FlushToDisk(file);
  const double copySec = BestSeconds(reps, [&] { benchutil::CopyFlushed(file, copy); });
  fs::remove(copy);
  const double baseSec = readSec + copySec;

  bool ok = true;
  long count = 0;
  const double replaceSec = BestSeconds(reps, [&] { Generate(file); benchutil::FlushToDisk(file); ReadAll(file); }, [&] {
    ok = ReplaceDataInProject(file.string(), "Position Order", "*", "B", count).ok() && ok;
  });
  ok = ok && count == kMarks;

  std::string formatError;
  const double formatSec = BestSeconds(reps, [&] { Generate(file); benchutil::FlushToDisk(file); ReadAll(file); }, [&] {
    const WalkOutcome out = WalkMarkRecords(file.string(), [&](DescRecord& r) {
      return FormatDescriptionRecord(r, formatError) == FormatStep::Failed ? RecordStep::Stop : RecordStep::Go;
    });
    ok = ok && out.ok() && !out.stopped;
  });

  // The standardiser alone, on the same 5,000 records in memory.
  std::vector<DescRecord> records;
  WalkMarkRecords(file.string(), [&](DescRecord& r) {
    records.push_back(r);
    return RecordStep::Go;
  });
  const double textSec = BestSeconds(reps, [&] {
    for (DescRecord r : records) ok = FormatDescriptionRecord(r, formatError) == FormatStep::Formatted && ok;
  });

  std::printf("file: %zu bytes, %d marks\n", bytes, kMarks);
  const bool replaceMet = replaceSec <= 3 * baseSec, formatMet = formatSec <= 0.200;
  std::printf("%-28s: %8.1f ms\n", "sequential read", readSec * 1e3);
  std::printf("%-28s: %8.1f ms\n", "flushed copy", copySec * 1e3);
  std::printf("%-28s: %8.1f ms  (%.2fx the read + copy; goal <= 3x: %s)\n", "replace data, every mark",
              replaceSec * 1e3, replaceSec / baseSec, replaceMet ? "met" : "NOT met");
  std::printf("%-28s: %8.1f ms  (%.2fx the read + copy; goal <= 200 ms: %s)\n", "format all descriptions",
              formatSec * 1e3, formatSec / baseSec, formatMet ? "met" : "NOT met");
  std::printf("%-28s: %8.1f ms  (in memory, no file work)\n", "  of which the standardiser", textSec * 1e3);
  if (!ok) std::printf("RESULT WRONG: %s\n", formatError.c_str());
  fs::remove(file);
  return ok ? 0 : 1;
}
