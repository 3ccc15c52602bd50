// 10,000 time-zone look-ups over many counties beside one plain read of
// TimeZones.dat. The file is read and indexed once and each place searched
// once; goal: the whole run costs far fewer file reads than it makes calls
// (reading the file per call would cost one read per call).
//
//   timezones_bench [calls]   (default 10000; the file is generated: 56
//                              states of 60 counties each)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "benchutil.h"
#include "leveling/refraction/timezones.h"
#include "platform/oldtext.h"
#include "store/programwide.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  const int calls = argc > 1 ? std::atoi(argv[1]) : 10000;
  const fs::path dir = fs::temp_directory_path() / "timezones_bench";
  fs::create_directories(dir);
  const fs::path file = dir / "TimeZones.dat";
  struct Place { std::string state, county; };
  std::vector<Place> places;
  {
    std::ofstream out(file, std::ios::binary);
    out << "RA*;US UNITED STATES\r\n";
    for (int s = 0; s < 56; ++s) {
      const std::string state{static_cast<char>('A' + s / 26), static_cast<char>('A' + s % 26)};
      out << "RB*;" << state << " STATE " << state << "\r\n";
      for (int c = 0; c < 60; ++c) {
        std::string line = "RC*;" + std::to_string(100 + c) + ";COUNTY " + std::to_string(c);
        line.resize(69, ' ');
        line += (c % 2) ? "R Q       US" : "S R       US";
        out << line << "\r\n";
        places.push_back({state, "COUNTY " + std::to_string(c)});
      }
    }
  }
  strSupportPath = dir.string() + "/";

  const double read = benchutil::BestSeconds(5, [&] { benchutil::ReadAll(file); });
  std::size_t found = 0;
  const double lookups = benchutil::BestSeconds(3, [] { ResetTimeZoneCache(); }, [&] {
    std::string z1, z2, msg;
    int16_t flag = 0;
    for (int i = 0; i < calls; ++i) {
      const Place& p = places[static_cast<std::size_t>((i * 7919) % static_cast<int>(places.size()))];
      DetermineTimeZone("US", p.state, p.county, DateSerial(2000 + i % 30, 1 + i % 12, 15), z1, z2,
                        flag, msg);
      found += !z1.empty();
    }
  });
  std::printf("TimeZones.dat: %zu places, %ju bytes\n", places.size(),
              static_cast<std::uintmax_t>(fs::file_size(file)));
  std::printf("one read of the file: %.6f s\n", read);
  std::printf("%d look-ups:        %.6f s (%.1f reads)\n", calls, lookups, lookups / read);
  std::printf("answers with a letter: %zu\n", found);
  fs::remove_all(dir);
  return 0;
}
