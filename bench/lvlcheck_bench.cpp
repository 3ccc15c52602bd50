// Checking a 20,000-line and a 100,000-line field file (.lvl), each timed
// next to one plain sequential read of the same file in the same run. Every
// run starts from the same unmarked file. Goals: the 100,000 lines (6.4 MB)
// checked within 50 ms, and linear growth (the time per line at the larger
// size within 1.3x of the smaller's).
//
//   lvlcheck_bench [repetitions]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "benchutil.h"
#include "leveling/check/lvlcheck.h"
#include "store/programwide.h"
#include "support/testenv.h"

namespace fs = std::filesystem;
using benchutil::BestSeconds;
using benchutil::ReadAll;

namespace {

// Runnings of 20 setups, each setup's foresight a little short, so every
// fifth running also gets findings (a wrong elevation difference).
std::string LvlFile(int lineCount) {
  std::string text =
      "A  BENCH AGENCY\r\nP L1234567 BENCH PROJECT\r\nL  BENCH LINE\r\n"
      "I 244 INST1    100 F 331 ROD1     000000 332 ROD2     000000 CM      C R 1 2\r\n"
      "C 244 INST1    0800 240615  0.010 Y  20.0 C\r\n";
  int lines = 5, running = 0;
  while (lines < lineCount) {
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  "B ABC DEF %04d MARK %-20d  21.0 1 1 0900 240615 1 1.50 0.5 2.5 O\r\n",
                  1 + running % 9000, running);
    text += buf;
    for (int s = 1; s <= 20; ++s) {
      std::snprintf(buf, sizeof buf,
                    "S%3d 1.23456  3 0.10 30.00 1.13456  3 0.10 29.50  20.0  20.5\r\n", s);
      text += buf;
    }
    std::snprintf(buf, sizeof buf,
                  "E %04d MARK %-20d  22.0 1 1 1000  20  10.0 1190.0 %10.5f  20.0 20.50   1\r\n",
                  2 + running % 9000, running + 1, running % 5 == 0 ? 9.0 : 2.0);
    text += buf;
    lines += 22;
    ++running;
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  pvtest::IsolateHome();
  const fs::path folder = pvtest::MakeTempDir("bench");
  strSupportPath = folder.string() + "/";
  pvtest::WriteBytes(folder / "Defaults.txt",
                     "maxcoll=0.05,0.05,0.05,0.05,0.10\r\nminnumread=3,3,2,2,1\r\n"
                     "maxreaderr=0.30,0.30,0.50,0.50,1.00\r\nsetupimbalance=5,5,10,10,10\r\n"
                     "runimbalance=10,10,10,10,10\r\nmaxsight=50,60,60,70,90\r\n");
  pvtest::WriteBytes(folder / "inst.dat", "000010*20*244INST1\r\n");
  pvtest::WriteBytes(folder / "Rods.dat", "000010*22*331ROD1\r\n000020*22*332ROD2\r\n");

  bool ok = true;
  double perLine[2] = {0, 0};
  const int sizes[2] = {20000, 100000};
  for (int k = 0; k < 2; ++k) {
    const std::string bytes = LvlFile(sizes[k]);
    const std::string lvl = (folder / "bench.lvl").string();
    pvtest::WriteBytes(lvl, bytes);
    const double read = BestSeconds(reps, [&] { ReadAll(lvl); });
    std::string msg, order, cls;
    int32_t errors = 0, warnings = 0;
    const double checked = BestSeconds(
        reps,
        [&] {
          pvtest::WriteBytes(lvl, bytes);
          order = "1";
          cls = "2";
          errors = warnings = 0;
          msg.clear();
        },
        [&] { CheckLvlFile(lvl, order, cls, errors, warnings, msg); });
    LvlCheckOutput out;
    const double inMemory = BestSeconds(reps, [&] {
      order = "1";
      cls = "2";
      out = LvlCheckOutput{};
      CheckLvlText(bytes, order, cls, out);
    });
    perLine[k] = checked / sizes[k];
    std::printf("lvl %8ju bytes: the records alone, in memory, %8.2f ms (%.1fx the read)\n",
                static_cast<std::uintmax_t>(bytes.size()), inMemory * 1e3, inMemory / read);
    std::printf("lvl %8ju bytes: read %7.2f ms, check %8.2f ms (%.1fx the read), %d errors, %d warnings%s\n",
                static_cast<std::uintmax_t>(bytes.size()), read * 1e3, checked * 1e3, checked / read,
                errors, warnings, msg.empty() ? "" : ("  " + msg).c_str());
    if (k == 1) {
      const bool met = checked <= 0.050;
      std::printf("check of %d lines: %.2f ms (goal <= 50 ms: %s)\n", sizes[k], checked * 1e3,
                  met ? "met" : "NOT met");
      ok = ok && met;
    }
    ok = ok && msg.empty() && errors > 0;
  }
  const double growth = perLine[1] / perLine[0];
  std::printf("per line at 100,000: %.2fx that at 20,000 (goal <= 1.3x: %s)\n", growth,
              growth <= 1.3 ? "met" : "NOT met");
  return ok && growth <= 1.3 ? 0 : 1;
}
