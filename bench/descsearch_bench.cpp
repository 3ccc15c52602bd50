// Replace All over every description of a full project (9,999 marks, about
// 128 MB), the search text in the middle of one text in ten and replaced by
// a longer one (so the rest of each such text moves), timed next to one
// plain sequential read of the same file in the same run. Replace All
// writes the changed stretches in place, their old bytes first to the undo
// file, both flushed; a plain copy of the file with the same flush is shown
// for scale (what rewriting the whole project would cost at least).
// Goal: within 3x of the read.
//
//   descsearch_bench [folder] [repetitions]
// The project is generated in the folder (default: the temporary folder)
// at run time and removed at the end.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "benchproject.h"
#include "benchutil.h"
#include "desctext/descsearch.h"
#include "store/descrecord.h"
#include "store/projectfile.h"

namespace fs = std::filesystem;

using benchutil::BestSeconds;
using benchutil::CopyFlushed;
using benchutil::ReadAll;

namespace {

constexpr int kMarks = 9999;

void Generate(const fs::path& file) {
  benchutil::WriteBenchProject(file, benchutil::SsnRange(kMarks), [](DescRecord&) {},
                               [](DescRecord& r, const std::string& ssn) {
                                 r.Designation = "BENCH MARK " + ssn;
                                 std::string text;
                                 while (text.size() < 2900) text += "THE MARK IS SET IN A DRILL HOLE IN ROCK. ";
                                 // The hit stands in the middle of the text, so the rest of it moves.
                                 if (std::atoi(ssn.c_str()) % 10 == 0) text.insert(1400, "SET IN THE CURB. ");
                                 r.NewText = text;
                               });
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const fs::path file = folder / "descsearch_bench.des";
  const fs::path copy = folder / "descsearch_bench_copy.des";
  Generate(file);
  strDesFileName = file.string();
  std::string err;
  IndexDesFile(strDesFileName, err);
  bool ok = err.empty();
  ReadAll(file);  // every timing below runs with the file in the page cache

  std::size_t bytes = 0;
  const double readSec = BestSeconds(reps, [&] { bytes = ReadAll(file); });
  const double copySec = BestSeconds(reps, [&] { CopyFlushed(file, copy); });
  // Each run swaps the texts back and forth, so every run changes 1,000 marks.
  bool forward = true;
  int count = 0;
  const double replaceSec = BestSeconds(reps, [&] {
    const ReplaceAllOutcome out = forward ? ReplaceInAllDescriptions(strDesFileName, "CURB", "CONCRETE CURB STONE")
                                          : ReplaceInAllDescriptions(strDesFileName, "CONCRETE CURB STONE", "CURB");
    forward = !forward;
    count = out.count;
    ok = ok && out.ok();
  });
  ok = ok && count == kMarks / 10;
  const double nothingSec = BestSeconds(reps, [&] {
    ok = ok && ReplaceInAllDescriptions(strDesFileName, "NOWHERE", "X").count == 0;
  });

  std::printf("file: %zu bytes, %d records\n", bytes, kMarks + 1);
  std::printf("%-30s: %8.1f ms\n", "sequential read", readSec * 1e3);
  std::printf("%-30s: %8.1f ms\n", "copy flushed to disk", copySec * 1e3);
  std::printf("%-30s: %8.1f ms  (%.2fx the read; goal <= 3x; %.2fx the read plus the flushed copy)\n",
              "replace all, 1 text in 10", replaceSec * 1e3, replaceSec / readSec,
              replaceSec / (readSec + copySec));
  std::printf("%-30s: %8.1f ms  (%.2fx the read)\n", "replace all, no text holds it", nothingSec * 1e3,
              nothingSec / readSec);
  if (!ok) std::printf("RESULT WRONG: %s\n", err.c_str());
  fs::remove(file);
  fs::remove(copy);
  return ok ? 0 : 1;
}
