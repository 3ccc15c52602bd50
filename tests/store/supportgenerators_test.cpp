// Every generated support file is what its generator makes from the
// recorded sources, and a missing source stops a generator before it writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/testenv.h"

namespace supportgenerators_test {

namespace fs = std::filesystem;

// The generated files are what their generators make now (offline: the
// time-zone table from its committed town extract; Country.dat only where
// its npm sources are installed).
TEST(SupportGenerators, FilesAreTheGeneratorsOutput) {
  const char* source = std::getenv("PV_SOURCE_DIR");
  const fs::path root = source && *source ? fs::path(source) : fs::absolute(pvtest::SupportDir()).parent_path();
  if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "system Python missing";
  const std::string support = pvtest::SupportDir().string();
  auto run = [](const std::string& cmd) { return std::system((cmd + " >/dev/null").c_str()); };
  EXPECT_EQ(run("/usr/bin/python3 '" + (root / "scripts/support/make_tables.py").string() + "' --check '" +
                support + "'"),
            0);
  EXPECT_EQ(run("/usr/bin/python3 '" + (root / "scripts/timezones/make_timezones.py").string() + "' --check '" +
                (root / "scripts/timezones/cities1000-zones.tsv").string() + "' '" + support +
                "/Country.dat' '" + support + "/TimeZones.dat'"),
            0);
  const char* countrySrc = std::getenv("COUNTRY_SRC");
  const fs::path modules = fs::path(countrySrc && *countrySrc ? countrySrc : "/tmp/country-src") / "node_modules";
  if (fs::exists(modules / "us-atlas") && fs::exists("/usr/bin/node")) {
    EXPECT_EQ(run("node '" + (root / "scripts/country/make_country_dat.js").string() + "' --check '" +
                  modules.string() + "' /usr/share/iso-codes/json '" + support + "/Country.dat'"),
              0);
  }
}

// A source that is not there stops the generators before they write.
TEST(SupportGenerators, MissingSourceStopsWithoutWriting) {
  const char* source = std::getenv("PV_SOURCE_DIR");
  const fs::path root = source && *source ? fs::path(source) : fs::absolute(pvtest::SupportDir()).parent_path();
  if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "system Python missing";
  const fs::path dir = pvtest::MakeTempDir("gen_missing");
  pvtest::WriteBytes(dir / "TimeZones.dat", "OLD\r\n");
  const std::string script = (root / "scripts/timezones/make_timezones.py").string();
  const std::string log = (dir / "log.txt").string();
  EXPECT_NE(std::system(("/usr/bin/python3 '" + script + "' '" + (dir / "none.tsv").string() + "' '" +
                         pvtest::SupportDir().string() + "/Country.dat' '" + (dir / "TimeZones.dat").string() +
                         "' 2>'" + log + "'")
                            .c_str()),
            0);
  EXPECT_NE(pvtest::ReadBytes(log).find("town extract not found"), std::string::npos);
  EXPECT_NE(std::system(("/usr/bin/python3 '" + script + "' extract '" + (dir / "none.txt").string() + "' '" +
                         (dir / "out.tsv").string() + "' 2>'" + log + "'")
                            .c_str()),
            0);
  EXPECT_NE(pvtest::ReadBytes(log).find("cities1000.txt not found"), std::string::npos);
  EXPECT_EQ(pvtest::ReadBytes(dir / "TimeZones.dat"), "OLD\r\n");
  EXPECT_FALSE(fs::exists(dir / "out.tsv"));
  fs::remove_all(dir);
}

}  // namespace supportgenerators_test
