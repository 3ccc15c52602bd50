// Predicting the temperatures of a 100,000-line .bok (sections of 20
// setups between marks 1.8 km apart), timed next to one plain sequential
// read of the same file in the same run.
//
//   predicttemps_bench [repetitions]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "benchutil.h"
#include "leveling/translate/predicttemps.h"
#include "leveling/common/marktable.h"
#include "store/programwide.h"
#include "store/projectopen.h"
#include "support/columns.h"
#include "support/testenv.h"

namespace fs = std::filesystem;
using benchutil::BestSeconds;
using benchutil::ReadAll;

namespace {

constexpr int kLines = 100000;

using pvtest::Columns;

std::string BokFile() {
  std::string text = Columns({{1, "I 221"}, {70, "C"}, {72, "R"}}) + "\r\n";
  const std::string s =
      Columns({{1, "S  1"}, {6, "1.23456"}, {14, " 3"}, {17, "0.20"}, {22, "25.30"},
            {28, "0.56789"}, {36, " 3"}, {39, "0.10"}, {44, "24.80"}}) + "\r\n";
  int lines = 1, section = 0;
  // A section is 22 lines (a B line, 20 setups, an E line) and is never cut short, so the loop
  // stops after 4,546 sections, at 100,013 lines.
  while (lines < kLines) {
    // Each section starts at the mark where the one before ended: 1 to 2, then 2 to 3. At this
    // file size the wrap at 9,000 is not reached.
    const int a = 1 + section % 9000, b = a + 1;
    text += Columns({{1, "B"}, {11, std::to_string(a)}, {42, " 20.0"}, {48, "1"}, {50, "2"},
                  {52, "1000"}, {57, "090615"}}) + "\r\n";
    for (int i = 0; i < 20; ++i) text += s;
    text += Columns({{1, "E"}, {3, std::to_string(b)}, {34, " 22.0"}, {40, "1"}, {42, "1"},
                  {44, "1100"}}) + "\r\n";
    lines += 22;
    ++section;
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const int reps = argc > 1 ? std::atoi(argv[1]) : 3;
  const fs::path home = pvtest::IsolateHome();
  dblEllipsoidA = 6378137.0;
  dblEllipsoidE2 = 0.00669438002290;
  // Derived from the line above as E2 / (1 - E2), about 0.0067395, so the two must change
  // together.
  dblEllipsoidEp2 = dblEllipsoidE2 / (1 - dblEllipsoidE2);
  for (int ssn = 1; ssn < kMarkTableSize; ++ssn) {
    // Marks one arc-minute of latitude apart.
    const int minutes = ssn % 60, degrees = 38 + ssn / 60 % 3;
    char pos[16];
    // Mark 61 gives 39 and 01, so the text is 3901000770000. From mark 179 to 180 the latitude
    // falls from 40 degrees 59 minutes to 38 degrees, the one step that breaks the even spacing
    // within each run of 180.
    std::snprintf(pos, sizeof pos, "%02d%02d000770000", degrees, minutes);
    strMarkPos[ssn] = pos;
  }
  const fs::path bok = home / "bench.bok";
  const std::string bytes = BokFile();
  pvtest::WriteBytes(bok, bytes);
  strErrFileName = (home / "bench_lvl.err").string();
  const double read = BestSeconds(reps, [&] { ReadAll(bok); });
  int count = 0;
  std::string msg;
  bool missing = false;
  // The .bok is written anew before each repetition, so each run starts from the same bytes
  // whatever the last one did to the file.
  const double predicted = BestSeconds(
      reps, [&] { pvtest::WriteBytes(bok, bytes); },
      [&] {
        count = 0;
        PredictLvlTemps(bok.string(), count, msg, missing);
      });
  std::printf("PredictLvlTemps %d lines, %zu bytes: read %.2f ms, predict %.2f ms (%.1fx the read)%s\n",
              kLines, bytes.size(), read * 1000, predicted * 1000, predicted / read,
              msg.empty() ? "" : (" FAILED: " + msg).c_str());
  std::printf("listing lines: %d\n", count);
  return msg.empty() ? 0 : 1;
}
