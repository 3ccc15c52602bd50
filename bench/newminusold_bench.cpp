// The new-minus-old report of 150 selected marks on an observation file of
// 2,000 marks and 3,000 runnings, timed next to one plain read of the same
// file in the same run. Pilvor.tmp holds every mark, so nothing is typed.
// Goal: within 10 ms.
//
//   newminusold_bench [folder] [repetitions]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "benchutil.h"
#include "leveling/products/newminusold.h"
#include "leveling/translate/equipment.h"
#include "leveling/common/markproducts.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "store/programwide.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMarks = 2000;
// Marks are picked a fixed stride apart, kMarks / kSelected = 13 in integer division, so the last
// one is at index 149 * 13 = 1937. With kSelected above kMarks the stride would be 0 and the same
// mark would be picked each time.
constexpr int kSelected = 150;

// Puts text at one-based column col: r is padded with blanks to col - 1 characters, or cut there
// if it is already longer, so nested calls must go from left to right.
std::string Fit(std::string r, int col, const std::string& text) {
  r.resize(static_cast<std::size_t>(col - 1), ' ');
  return r + text;
}

// Record numbers go up in tens: the first is 000010, and the 8,002 records made here end at
// 080020, within the six digits.
std::string Seq(long n) { return FormatNumber(static_cast<double>(n * 10), "000000"); }
std::string Ssn(int p) { return FormatNumber(p, "0000"); }

// A line of 2,000 marks run mark to mark, and 1,001 runnings joining marks
// seven apart; each running with its correction record.
std::string Generate() {
  long n = 0;
  std::string out;
  auto add = [&](const std::string& r) { out += r + "\r\n"; };
  add(Fit(Seq(++n) + "*10*L12345  0001", 46, "12"));
  add(Seq(++n) + "*11*BENCH LINE");
  for (int p = 1; p <= kMarks; ++p)
    add(Fit(Fit(Fit(Fit(Seq(++n) + "*30*" + Ssn(p), 15, "M " + Ssn(p)), 40, "KM"), 42,
                FormatNumber(p * 0.5, "#####0.000")),
            50, "MT" + FormatNumber(100 + p * 0.01, "####0.00000") + "AB1234"));
  auto running = [&](int a, int b, const std::string& km) {
    add(Fit(Fit(Seq(++n) + "*41*250601" + Ssn(a) + Ssn(b), 25, "E08000810C20.022.011 20"), 59,
            "KM" + km + "MT   1.23456ABC"));
    add(Fit(Seq(++n) + "*43*250601" + Ssn(a) + Ssn(b) + "0800   0.01 ", 44, "C 20.0 19.5"));
  };
  // This chain touches each mark, so a path joins whichever marks are selected; the NOT CONNECTED
  // check in main relies on that.
  for (int p = 1; p < kMarks; ++p) running(p, p + 1, "0.500");
  for (int k = 0; k < 3000 - (kMarks - 1); ++k) {
    // The start wraps at 1,993 so that a + 7 never passes mark 2,000: k = 284 gives a = 1989, and
    // k = 285 gives 1 + 1995 % 1993 = 3, a running from mark 10 back to mark 3.
    const int a = 1 + (k * 7) % (kMarks - 7);
    running(a + 7, a, "3.000");
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  strProgramTitle = "Lumbrate";
  const fs::path dir = folder / "newminusold_bench";
  fs::create_directories(dir);
  fs::create_directories(ScratchFolder());
  const fs::path hgz = dir / "bench.hgz";
  const std::string content = Generate();
  std::string pilvor;
  for (int p = 1; p <= kMarks; ++p) {
    strMarkDesig[static_cast<std::size_t>(p)] = "M " + Ssn(p);
    // Each height is 0.002 below the one in the mark's *30* record: mark 150 has 101.4980 here and
    // 101.50000 there.
    pilvor += Fit("M " + Ssn(p), 40, FormatNumber(100 + p * 0.01 - 0.002, "0.0000")) + "\r\n";
  }
  ReplaceFileSafely(hgz, content);
  ReplaceFileSafely(PilvorPath(), pilvor);
  strVertObsFileName = hgz.string();
  strNmoFileName = (dir / "bench.nmo").string();
  strSectionMisclosure = "4.0";

  ScriptedPrompts prompts;
  NewMinusOldSteps steps;
  steps.prompts = &prompts;
  steps.selectMarks = [](const std::string&, const std::vector<std::pair<std::string, bool>>& items,
                         std::vector<std::string>& chosen) {
    for (int i = 0; i < kSelected; ++i)
      chosen.push_back(items[static_cast<std::size_t>(i * (kMarks / kSelected))].first);
    return true;
  };
  std::string ErrMsg;
  const double readSec = benchutil::BestSeconds(reps, [&] { benchutil::ReadAll(hgz); });
  // Both scripted answers are set again before each repetition, so a run that uses them up still
  // leaves the next one the same script.
  const double nmoSec = benchutil::BestSeconds(
      reps, [&] { prompts.messageAnswers = {MsgResult::No, MsgResult::No}; },
      [&] { CompareNewMinusOld(ErrMsg, steps); });
  const std::string report = benchutil::ReadText(strNmoFileName);
  const long lines = static_cast<long>(std::count(content.begin(), content.end(), '\n'));
  // The selected marks make 150 * 149 / 2 = 11,175 pairs, and the report must have more lines than
  // that to count as right.
  const bool ok = ErrMsg.empty() && report.find("NOT CONNECTED") == std::string::npos &&
                  std::count(report.begin(), report.end(), '\n') > kSelected * (kSelected - 1) / 2;
  std::printf("%ld lines, %zu bytes: read %.2f ms, new-minus-old %.2f ms (%.1fx the read)%s\n", lines,
              content.size(), readSec * 1e3, nmoSec * 1e3, nmoSec / readSec,
              ok ? "" : "  WRONG RESULT");
  const bool met = nmoSec <= 0.010;
  std::printf("new-minus-old of %d marks: %.2f ms (goal <= 10 ms: %s)\n", kSelected, nmoSec * 1e3,
              met ? "met" : "NOT met");
  fs::remove_all(dir);
  return ok && met ? 0 : 1;
}
