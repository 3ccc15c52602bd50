// Create > Statistics of an observation file of 20,000 and of 100,000
// running records, each timed next to one plain sequential read of the same
// file plus one flushed write of a file of the statistics' size, in the
// same run. Goals: within 3x of that read and write, and linear growth (the
// time per running at the larger size within 1.3x of the smaller's).
//
//   statistics_bench [folder] [repetitions]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "benchutil.h"
#include "leveling/products/statistics.h"

namespace fs = std::filesystem;

namespace {

struct Timing {
  double read = 0, copy = 0, stats = 0;
  std::string why;
};

Timing Measure(const fs::path& dir, long runnings, int reps) {
  const fs::path obs = dir / "BENCH.hgz", stt = dir / "BENCH.stt", copy = dir / "COPY.stt";
  {
    std::FILE* f = std::fopen(obs.c_str(), "wb");
    std::fprintf(f, "000010*11*BENCH LINE\r\n");
    char line[128];
    for (long i = 0; i < runnings; ++i) {
      // Dates out of order so the table really sorts.
      const int day = static_cast<int>((i * 7919) % 28) + 1;
      std::snprintf(line, sizeof line,
                    "%06ld*41*2606%02d%04ld%04ld %02d%02d%02d%02d 21.5 23.012 10F 1000 1000"
                    "         -1.23456 JQP\r\n",
                    (i + 2) * 10 % 1000000, day, i % 9999, (i + 1) % 9999, static_cast<int>(8 + i % 10),
                    static_cast<int>(i % 60), static_cast<int>(9 + i % 10), static_cast<int>((i + 30) % 60));
      std::fputs(line, f);
    }
    std::fclose(f);
  }
  Timing t;
  t.why = WriteStatisticsFile(obs.string(), stt.string(), 100, 100);
  t.read = benchutil::BestSeconds(reps, [&] { benchutil::ReadAll(obs); });
  t.copy = benchutil::BestSeconds(reps, [&] { benchutil::CopyFlushed(stt, copy); });
  t.stats = benchutil::BestSeconds(reps, [&] {
    if (std::string why = WriteStatisticsFile(obs.string(), stt.string(), 100, 100); !why.empty()) t.why = why;
  });
  const double floor = t.read + t.copy;
  std::printf("%6ld runnings, %8ju bytes: read %.2f ms + flushed write of the .stt %.2f ms; "
              "statistics %.2f ms (%.2fx; goal <= 3x: %s)%s\n",
              runnings, static_cast<uintmax_t>(fs::file_size(obs)), t.read * 1e3, t.copy * 1e3,
              t.stats * 1e3, t.stats / floor, t.stats <= 3 * floor ? "met" : "NOT met",
              t.why.empty() ? "" : (" FAILED: " + t.why).c_str());
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "stt_bench";
  const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  fs::create_directories(dir);
  // The replaced statistics go to a recycle bin of the bench's own.
  ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  const Timing small = Measure(dir, 20000, reps);
  const Timing large = Measure(dir, 100000, reps);
  const double growth = (large.stats / 100000) / (small.stats / 20000);
  const bool linear = growth <= 1.3;
  const bool fast = large.stats <= 3 * (large.read + large.copy) && small.stats <= 3 * (small.read + small.copy);
  std::printf("per running at 100,000: %.2fx that at 20,000 (goal <= 1.3x: %s)\n", growth,
              linear ? "met" : "NOT met");
  fs::remove_all(dir);
  return small.why.empty() && large.why.empty() && linear && fast ? 0 : 1;
}
