// The observation-file check of a 6,000-line and a 30,000-line .hgz, each
// timed next to one plain read of the same file in the same run. Goals: the
// 30,000 lines (2.3 MB) checked within 30 ms, and linear growth (the time
// per line at the larger size within 1.3x of the smaller's).
//
//   vertobscheck_bench [folder] [repetitions]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "benchutil.h"
#include "leveling/check/vertobscheck.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "platform/oldtext.h"
#include "store/programwide.h"

namespace fs = std::filesystem;

namespace {

// Pads or cuts `r` to col - 1 characters, so that `text` starts at the 1-based column `col`:
// Fit("ABC", 6, "X") gives "ABC  X". Whatever `r` held from that column on is lost, so nested
// calls must lay the columns from left to right, the innermost first.
std::string Fit(std::string r, int col, const std::string& text) {
  if (r.size() < static_cast<std::size_t>(col - 1)) r.resize(static_cast<std::size_t>(col - 1), ' ');
  return r.substr(0, static_cast<std::size_t>(col - 1)) + text;
}

// Line numbers go up in tens, six digits wide: 1 gives "000010". The larger file ends at 309360,
// still within that width.
std::string Seq(long n) { return FormatNumber(static_cast<double>(n * 10), "000000"); }

// One level line of `points` points with a running and its correction
// between neighbours, per day a setup record: about 9 lines a point.
std::string Generate(int points) {
  long n = 0;
  std::string out;
  // Each record ends in CR LF, so counting the LFs in main gives the number of lines.
  auto add = [&](const std::string& r) { out += r + "\r\n"; };
  add(Fit(Fit("000010*L1*VERTOBS QZV   QZV", 67, "88"), 73, "20170101"));
  add(Fit(Fit(Fit(Seq(++n) + "*10*L12345", 24, "2015010120161231MM 4.012VA"), 54, "ABCQZV"), 78,
          "1A1"));
  add(Seq(++n) + "*11*BENCH LINE");
  add(Seq(++n) + "*15*GENERATED");
  for (int p = 1; p <= points; ++p) {
    const std::string spsn = FormatNumber(p, "0000");
    add(Fit(Fit(Fit(Seq(++n) + "*30*" + spsn, 15, "M " + spsn), 40, "MT   0.000MT 100.00000"), 68,
            "3830000770000"));
  }
  for (int p = 1; p < points; ++p) {
    // Ten points share a date, and the day stops at 28 so that it exists in every month. Point
    // 3391 has g = 339: day 1 + 3, month 1 + 12 % 12 = 1, year 15 + 1, hence "160104".
    const int g = (p - 1) / 10, day = 1 + g % 28, month = 1 + (g / 28) % 12, year = 15 + g / 336;
    const std::string date =
        FormatNumber(year, "00") + FormatNumber(month, "00") + FormatNumber(day, "00");
    if (p % 10 == 1)
      add(Fit(Seq(++n) + "*40*" + date + "245INST0001 317ROD00001317ROD00002150150 50", 65, "0.010E0800"));
    // Even k run from p to p + 1 and odd k back again, two runnings each way.
    for (int k = 0; k < 4; ++k) {
      const std::string from = FormatNumber(k % 2 ? p + 1 : p, "0000");
      const std::string to = FormatNumber(k % 2 ? p : p + 1, "0000");
      // The hour comes from p % 10 and the minutes from k, so no two runnings of a date share a
      // start time. The latest start is 1730, ending 1735.
      const int hhmm = 800 + (p % 10) * 100 + k * 10;
      const std::string start = FormatNumber(hhmm, "0000"), end = FormatNumber(hhmm + 5, "0000");
      add(Fit(Fit(Seq(++n) + "*41*" + date + from + to, 25, "E" + start + end + "C20.022.011 20"), 59,
              "MT  150MT   1.23456ABC"));
      // The correction repeats the date, both points and the start time of the running just
      // written.
      add(Fit(Fit(Seq(++n) + "*43*" + date + from + to + start + "   0.01 ", 44, "C 20.0 19.5"), 60, "O"));
    }
  }
  add(Seq(++n) + "*L1*");
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const char* support = std::getenv("PV_SUPPORT_DIR");
  strSupportPath = support && *support ? std::string(support) + "/" : PV_BENCH_SUPPORT_DIR;
  dblEllipsoidA = 6378137.0;  // GRS 80
  dblEllipsoidE2 = 0.00669438002290;
  dblEllipsoidEp2 = 0.00673949677548;
  // The mark tables get the designation and position that Generate writes in its *30* records.
  // 3400 is the point count of the larger file, so the two must change together.
  for (int p = 1; p <= 3400; ++p) {
    strMarkDesig[static_cast<std::size_t>(p)] = "M " + FormatNumber(p, "0000");
    strMarkPos[static_cast<std::size_t>(p)] = "3830000770000";
    blnMarkHasPubElev[static_cast<std::size_t>(p)] = true;
  }
  const fs::path dir = folder / "vertobscheck_bench";
  fs::create_directories(dir);
  const fs::path hgz = dir / "vertobscheck_bench.hgz";
  // The equipment tables beside the observation file.
  auto writeFile = [](const fs::path& f, const std::string& bytes) {
    std::FILE* out = std::fopen(f.c_str(), "wb");
    if (!out) return;
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
  };
  // The instrument and rod serials in these tables are the ones the generated *40* records name.
  writeFile(dir / "inst.dat", Fit("000010*20*245INST0001EXAMPLE MAKER", 78, "100") + "\r\n");
  std::string rods;
  for (const char* serial : {"ROD00001", "ROD00002"})
    rods += std::string("000010*22*317") + serial +
            "QZVLAB190315C25.00.0100 +0.000 +0.000QZV        CM1EXAMPLE MAKER   INVAR BARCOD 140101\r\n";
  writeFile(dir / "Rods.dat", rods);
  bool allOk = true;
  double perLine[2] = {0, 0};
  // Points, not lines: 680 give 6,185 lines and 3,400 give 30,937.
  const int sizes[2] = {680, 3400};
  for (int k = 0; k < 2; ++k) {
    const std::string content = Generate(sizes[k]);
    // Puts the generated bytes back in full, so that what one check did to the file does not carry
    // over to the next.
    auto restore = [&] {
      std::FILE* f = std::fopen(hgz.c_str(), "wb");
      if (f) {
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
      }
    };
    restore();
    long lines = static_cast<long>(std::count(content.begin(), content.end(), '\n'));
    const double readSec = benchutil::BestSeconds(reps, [&] { benchutil::ReadAll(hgz); });
    VertObsCheckResult r;
    const double checkSec = benchutil::BestSeconds(reps, restore, [&] {
      strVertObsFileName = hgz.string();
      r = CheckVertObsFile(VertObsCheckOptions{});
    });
    const bool ok = r.lngErrNumber == kCheckOk && r.lngErrors == 0 && r.stamped;
    std::printf("%ld lines, %zu bytes: read %.2f ms, check %.2f ms (%.1fx the read; %d errors, %d warnings)%s\n",
                lines, content.size(), readSec * 1e3, checkSec * 1e3, checkSec / readSec, r.lngErrors,
                r.lngWarnings, ok ? "" : "  WRONG RESULT");
    perLine[k] = checkSec / static_cast<double>(lines);
    if (k == 1) {
      const bool met = checkSec <= 0.030;
      std::printf("check of %ld lines: %.2f ms (goal <= 30 ms: %s)\n", lines, checkSec * 1e3,
                  met ? "met" : "NOT met");
      allOk = allOk && met;
    }
    // With PV_BENCH_KEEP set, a wrong result returns before the folder is removed, so the files
    // that gave it can be looked at.
    if (!ok && std::getenv("PV_BENCH_KEEP")) return 1;
    allOk = allOk && ok;
  }
  // As an example, 4 ms over 6,185 lines and 25 ms over 30,937 are 0.647 and 0.808 microseconds a
  // line, a growth of 1.25.
  const double growth = perLine[1] / perLine[0];
  std::printf("per line at 30,000 lines: %.2fx that at 6,000 (goal <= 1.3x: %s)\n", growth,
              growth <= 1.3 ? "met" : "NOT met");
  const bool ok = allOk && growth <= 1.3;
  fs::remove_all(dir);
  return ok ? 0 : 1;
}
