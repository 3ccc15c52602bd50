// Renumbering marks individually on 5,000 marks (about 64 MB): building the
// list's rows from the project and Okay with a new SSN on every row (the
// rows checked, every record written as one journaled change), timed in the
// same run as one plain sequential read of the file plus one flushed copy of
// it (the project is the output).
// Goal: within 3x of the read plus the flushed copy.
//
//   renumberlist_bench [folder] [repetitions]
// The project is generated in the folder (default: the temporary folder) at
// run time and removed at the end.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "benchproject.h"
#include "benchutil.h"
#include "projectedit/renumberlist.h"
#include "store/descrecord.h"

namespace fs = std::filesystem;

using benchutil::BestSeconds;
using benchutil::ReadAll;

namespace {

constexpr int kMarks = 5000;

void Generate(const fs::path& file) {
  benchutil::WriteRecoveredBenchProject(file, benchutil::SsnRange(kMarks));
}

}  // namespace

int main(int argc, char** argv) {
  fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  fs::path file = folder / "renumberlist_bench.des";
  Generate(file);
  ReadAll(file);

  auto nothing = [] {};
  std::size_t bytes = 0;
  const double readSec = BestSeconds(reps, nothing, [&] { bytes = ReadAll(file); });
  const fs::path copy = folder / "renumberlist_bench_copy.des";
  benchutil::FlushToDisk(file);
  const double copySec = BestSeconds(reps, [&] { benchutil::CopyFlushed(file, copy); });
  fs::remove(copy);
  const double baseSec = readSec + copySec;

  bool ok = true;
  long count = 0;
  const double renumberSec = BestSeconds(reps, [&] { Generate(file); benchutil::FlushToDisk(file); ReadAll(file); }, [&] {
    std::string failure;
    std::vector<ListRow> rows = RenumberRowsOf(file.string(), failure);
    ok = ok && failure.empty() && rows.size() == kMarks;
    // Every mark gets a new SSN: 1..5000 become 9999..5000.
    for (ListRow& row : rows) row[3] = NewSsnCell(std::to_string(10000 - std::stoi(row[2])));
    ok = RenumberFromRows(file.string(), rows, count).empty() && ok;
  });
  ok = ok && count == kMarks;

  std::printf("file: %zu bytes, %d marks\n", bytes, kMarks);
  const bool met = renumberSec <= 3 * baseSec;
  std::printf("%-28s: %8.1f ms\n", "sequential read", readSec * 1e3);
  std::printf("%-28s: %8.1f ms\n", "flushed copy", copySec * 1e3);
  std::printf("%-28s: %8.1f ms  (%.2fx the read + copy; goal <= 3x: %s)\n", "renumber list and Okay",
              renumberSec * 1e3, renumberSec / baseSec, met ? "met" : "NOT met");
  if (!ok) std::printf("RESULT WRONG\n");
  fs::remove(file);
  return ok ? 0 : 1;
}
