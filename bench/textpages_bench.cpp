// File > Print's page composer on a 50 MB text file (lines of 20 to 75
// characters with CR LF, a form feed now and then), as the print command
// runs it: the file mapped, then ComposeTextPages over its bytes. Timed next
// to one plain sequential read of the same file in the same run; the file is
// in the page cache for every timing. Goal: the pages within 200 ms.
//
//   textpages_bench [folder] [repetitions]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "benchutil.h"
#include "platform/readonlyfile.h"
#include "platform/textpages.h"

namespace fs = std::filesystem;

using benchutil::BestSeconds;
using benchutil::ReadAll;

namespace {

constexpr std::size_t kFileBytes = 50u * 1024 * 1024;

// Returns the number of lines written (CR LF ends every line).
long GenerateText(const fs::path& file) {
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return 0;
  std::string line;
  std::size_t written = 0;
  long lines = 0;
  while (written < kFileBytes) {
    ++lines;
    if (lines % 5000 == 0) {
      line = "\f";
    } else {
      char head[32];
      std::snprintf(head, sizeof head, "%07ld  ", lines);
      line = head;
      const std::size_t width = 20 + static_cast<std::size_t>((lines * 37) % 56);  // 20-75
      while (line.size() < width) line += "MARK SET IN ROCK ";
      line.resize(width);
    }
    line += "\r\n";
    std::fwrite(line.data(), 1, line.size(), f);
    written += line.size();
  }
  std::fclose(f);
  return lines;
}

std::string NoDescription(int) { return "cannot open"; }

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const fs::path file = folder / "textpages_bench.txt";
  const long lines = GenerateText(file);
  ReadAll(file);

  std::size_t bytes = 0;
  const double readSec = BestSeconds(reps, [&] { bytes = ReadAll(file); });
  std::size_t pages = 0;
  bool ok = lines > 0;
  const double composeSec = BestSeconds(reps, [&] {
    ReadOnlyFile mapped;
    ok = ok && mapped.open(file.string(), &NoDescription).empty();
    const ComposedPages composed = ComposeTextPages(mapped.bytes(), "TEXTPAGES_BENCH.TXT");
    pages = composed.pages.size();
    ok = ok && composed.layout.fontPoints == 12 && !composed.pages.empty() &&
         composed.pages.back().back() != "";
  });

  std::printf("file: %zu bytes, %ld lines, %zu pages\n", bytes, lines, pages);
  std::printf("%-30s: %8.1f ms\n", "sequential read", readSec * 1e3);
  const bool met = composeSec <= 0.200;
  std::printf("%-30s: %8.1f ms  (%.2fx the read; goal <= 200 ms: %s)\n", "map and compose the pages",
              composeSec * 1e3, composeSec / readSec, met ? "met" : "NOT met");
  if (!ok) std::printf("RESULT WRONG\n");
  fs::remove(file);
  return ok ? 0 : 1;
}
