// WebTools > Get > Towns: 2,000 towns from the local stub service merged
// into a Towns.txt of 30,000 lines (sorted, one line per position, replaced
// whole). The time of the command less that of its request alone, as a
// ratio to one read and one flushed write of that file. Goal: within 3.
//
//   towns_bench
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "benchutil.h"
#include "datasheet/webrequest.h"
#include "platform/settings.h"
#include "servers/httpstub.h"
#include "store/programwide.h"
#include "support/testenv.h"
#include "webtools/projectupdates.h"

namespace {

constexpr int kOldTowns = 30000;
constexpr int kNewTowns = 2000;

std::string Position(int i, char latHemi, char lonHemi) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%c%02d%02d%02d", latHemi, 25 + i / 3600 % 24, i / 60 % 60, i % 60);
  std::string lat = buf;
  std::snprintf(buf, sizeof buf, "%c%03d%02d%02d", lonHemi, 70 + i % 50, i / 50 % 60, i / 7 % 60);
  return lat + "|" + buf;
}

}  // namespace

int main() {
  setenv("PV_SOURCE_DIR", PV_BENCH_SOURCE_DIR, 0);  // where the stub's script is
  pvtest::IsolateHome();
  strProgramTitle = "Parvane";
  const std::filesystem::path dir = pvtest::MakeTempDir("towns_bench");
  const std::filesystem::path towns = dir / "Towns.txt", copy = dir / "copy.txt";

  std::string old;
  for (int i = 0; i < kOldTowns; ++i) {
    const std::string p = Position(i, 'N', 'W');
    std::string name = "OLDTOWN " + std::to_string(i);
    name.resize(29, ' ');
    old += name + p.substr(1, 6) + p.substr(9, 7) + "   MD SOME COUNTY\r\n";
  }
  std::string reply = "<TABLE>\r\n";
  for (int i = 0; i < kNewTowns; ++i) {
    const std::string p = Position(kOldTowns + i, 'N', 'W');
    reply += "<TR><TD>NEWTOWN " + std::to_string(i) + "</TD><TD>" + p.substr(0, 7) + "</TD><TD>" +
             p.substr(8) + "</TD><TD>OTHER COUNTY</TD></TR>\r\n";
  }
  reply += "</TABLE>\r\n";
  pvtest::HttpStub stub;
  stub.route("/CORS-Proxy/get_cities/stcity", {{.body = reply}});
  if (!stub.start(600)) {
    std::fprintf(stderr, "stub: %s\n", stub.error().c_str());
    return 2;
  }
  SaveSetting("Parvane", "Settings", "AgencyHost", stub.base() + "/");

  const auto write = [&] {
    std::FILE* f = std::fopen(towns.c_str(), "wb");
    std::fwrite(old.data(), 1, old.size(), f);
    std::fclose(f);
  };
  write();
  const double base = benchutil::BestSeconds(15, [] {}, [&] {
    benchutil::ReadAll(towns);
    benchutil::CopyFlushed(towns, copy);
  });
  std::string said;
  const double merge = benchutil::BestSeconds(15, write, [&] {
    said = AddTownsOfState("MD", towns.string(), {}).message;
  });
  // The request alone, to set apart what the command does with the file.
  const std::string url = AgencyUrl("/CORS-Proxy/get_cities/stcity", {{"ST", "MD"}});
  const double fetch = benchutil::BestSeconds(5, [] {}, [&] {
    std::string got, error;
    FetchUrl(url, got, error);
  });
  const double ratio = (merge - fetch) / base;
  std::printf("towns, %d added to %d lines: %.3f s (%.3f s of it the request); the file work's ratio %.2f to "
              "one read and write (%.3f s; goal: within 3)\n",
              kNewTowns, kOldTowns, merge, fetch, ratio, base);
  std::printf("  %s\n", said.c_str());
  std::filesystem::remove_all(dir);
  return ratio <= 3.0 ? 0 : 1;
}
