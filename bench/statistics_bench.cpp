// Create > Statistics of an observation file of 100,000 running records,
// timed next to one plain sequential read of the same file in the same run.
// Goal: within 2x of the read.
//
//   statistics_bench [folder] [repetitions]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "benchutil.h"
#include "leveling/products/statistics.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "stt_bench";
  const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  fs::create_directories(dir);
  const fs::path obs = dir / "BENCH.hgz", stt = dir / "BENCH.stt";
  {
    std::FILE* f = std::fopen(obs.c_str(), "wb");
    std::fprintf(f, "000010*11*BENCH LINE\r\n");
    char line[128];
    for (long i = 0; i < 100000; ++i) {
      // Dates out of order so the table really sorts.
      const int day = static_cast<int>((i * 7919) % 28) + 1;
      std::snprintf(line, sizeof line,
                    "%06ld*41*2606%02d%04ld%04ld %02d%02d%02d%02d 21.5 23.012 10F 1000 1000"
                    "         -1.23456 JQP\r\n",
                    (i + 2) * 10 % 1000000, day, i % 9999, (i + 1) % 9999, 8 + i % 10,
                    static_cast<int>(i % 60), 9 + i % 10, static_cast<int>((i + 30) % 60));
      std::fputs(line, f);
    }
    std::fclose(f);
  }
  const double read = benchutil::BestSeconds(reps, [&] { benchutil::ReadAll(obs); });
  std::string why;
  const double stats = benchutil::BestSeconds(
      reps, [&] { why = WriteStatisticsFile(obs.string(), stt.string(), 100, 100); });
  std::printf("100000 runnings, %ju bytes: read %.2f ms, statistics %.2f ms (%.1fx the read)%s\n",
              static_cast<uintmax_t>(fs::file_size(obs)), read * 1000, stats * 1000,
              stats / read, why.empty() ? "" : (" FAILED: " + why).c_str());
  fs::remove_all(dir);
  return why.empty() ? 0 : 1;
}
