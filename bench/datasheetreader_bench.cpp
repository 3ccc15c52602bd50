// The datasheet reader on a generated 1,000-mark web reply: every block found
// and read (all three switches), timed next to splitting the same reply into
// lines in the same run. Goal: within 4 times the split.
//
//   datasheetreader_bench [repetitions]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "benchutil.h"
#include "datasheet/datasheetreader.h"
#include "store/descrecord.h"
#include "store/lookups.h"
#include "store/programwide.h"

using benchutil::BestSeconds;

namespace {

// The PID pattern BM%04d and the exit status at the end both rest on this count.
constexpr int kMarks = 1000;

// A line: blank, the PID, texts at 1-based columns.
struct Line {
  // Index 0 is column 1, so a six-character PID fills columns 2 to 7.
  std::string s;
  explicit Line(const std::string& pid) : s(" " + pid) {}
  // Writes text over the line from column col, which must be at least 1, and returns the line so
  // that calls chain. For example, At(25, "BM0001") on a fresh 7-character line pads it to 30 and
  // fills columns 25 to 30.
  Line& At(int col, const std::string& text) {
    const std::size_t from = static_cast<std::size_t>(col - 1);
    // Only ever lengthens the line, so a field placed further left keeps what stands to its right.
    // Without the padding, replace would throw for a start beyond the end.
    if (s.size() < from + text.size()) s.resize(from + text.size(), ' ');
    s.replace(from, text.size(), text);
    return *this;
  }
};

// Builds the reply in memory, one block of 62 lines for each mark, so 62,000 lines, each ended by
// CR LF.
std::string Reply() {
  std::string out;
  char pid[8];
  // The temporary Line lives until the whole add call ends, so the reference that At returns is
  // still valid here.
  auto add = [&](const Line& l) { out += l.s + "\r\n"; };
  for (int m = 1; m <= kMarks; ++m) {
    std::snprintf(pid, sizeof pid, "BM%04d", m);
    const std::string p = pid;
    out += "1\r\n";
    add(Line(p).At(9, std::string(70, '*')));
    // The label is 15 characters long and fills columns 10 to 24, so the value follows it directly
    // at 25.
    add(Line(p).At(10, "DESIGNATION -  ").At(25, "BENCH MARK " + p));
    add(Line(p).At(10, "PID         -  ").At(25, p));
    add(Line(p).At(10, "STATE/COUNTY-  ").At(25, "MD/ANNE ARUNDEL"));
    add(Line(p).At(10, "USGS QUAD   -  ").At(25, "ANNAPOLIS (1979)"));
    add(Line(p));
    add(Line(p).At(33, "*CURRENT SURVEY CONTROL"));
    add(Line(p).At(10, std::string(66, '_')));
    add(Line(p).At(8, "* NAD 83(2011)-  38 45 12.34567(N)    077 05 30.12345(W)     ADJUSTED"));
    add(Line(p).At(8, "* NAVD 88     -       123.456  (meters)     405.039  (feet)  ADJUSTED"));
    add(Line(p).At(10, std::string(66, '_')));
    add(Line(p).At(10, "EPOCH DATE  -").At(31, "2010.00"));
    add(Line(p).At(10, "ELLIP HEIGHT-").At(30, "   90.123").At(40, "(meters)").At(58, "(07/01/12)").At(69, "GPS OBS"));
    add(Line(p).At(10, "GEOID HEIGHT-").At(30, "  -33.01").At(40, "(meters)").At(69, "GEOID12B"));
    add(Line(p));
    add(Line(p).At(10, "VERT ORDER  -  FIRST     CLASS II"));
    add(Line(p));
    add(Line(p).At(8, ".The horizontal coordinates were established by GPS observations"));
    add(Line(p).At(8, ".and adjusted by the Orlavex in June 2012."));
    add(Line(p));
    add(Line(p).At(8, ".The orthometric height was determined by differential leveling and"));
    add(Line(p).At(8, ".and adjusted by the Orlavex in June 1991."));
    add(Line(p));
    add(Line(p).At(8, ";SPC MD   ").At(22, "-").At(24, "  140,000.000   400,000.000   MT  0.99994000   +0 10 11.1"));
    add(Line(p).At(8, ";UTM  18").At(22, "-").At(24, "4,289,000.000   350,000.000   MT  0.99961000   -1 05 12.2"));
    add(Line(p));
    add(Line(p).At(8, "|---------------------------------------------------------------------|"));
    add(Line(p).At(8, "| PID    Reference Object").At(54, "Distance").At(68, "Geod. Az  |"));
    // The row text is 27 characters from column 52, so its closing bar stands in column 78, under
    // that of the heading.
    add(Line(p).At(8, "| BM9999 AZ MK 2").At(52, "  25.123 METERS 1234567.8 |"));
    add(Line(p).At(8, "| BM9998 RM 1").At(52, "  12.300 METERS 0012345.6 |"));
    add(Line(p).At(8, "|---------------------------------------------------------------------|"));
    add(Line(p));
    add(Line(p).At(8, "_MARKER: DB = BENCH MARK DISK"));
    add(Line(p).At(8, "_SETTING: 7 = SET IN TOP OF CONCRETE MONUMENT"));
    add(Line(p).At(8, "_STAMPING: " + p + " 1934"));
    add(Line(p).At(8, "_MARK LOGO: USMARI"));
    add(Line(p).At(8, "_MAGNETIC: N = NO MAGNETIC MATERIAL"));
    add(Line(p).At(8, "_STABILITY: C = MAY HOLD, BUT OF TYPE COMMONLY SUBJECT TO"));
    // The + line carries on the text of the _ line above it, so one value spans two lines.
    add(Line(p).At(8, "+STABILITY: SURFACE MOTION"));
    add(Line(p).At(8, "_SATELLITE: THE SITE LOCATION WAS REPORTED AS SUITABLE FOR"));
    add(Line(p).At(8, "+SATELLITE: SATELLITE OBSERVATIONS - June 05, 2001"));
    add(Line(p));
    add(Line(p).At(10, "HISTORY     - Date     Condition        Report By"));
    add(Line(p).At(10, "HISTORY     - 1934     MONUMENTED       USMARI"));
    add(Line(p).At(10, "HISTORY     - 19850612 GOOD             QZV"));
    add(Line(p).At(10, "HISTORY     - 20010605 GOOD             QZSTA"));
    add(Line(p));
    add(Line(p).At(34, "STATION DESCRIPTION"));
    add(Line(p));
    add(Line(p).At(8, "'DESCRIBED BY MARITANE 1934 (ABC)"));
    // Six equal lines give the description a body of several lines to be joined.
    for (int i = 0; i < 6; ++i)
      add(Line(p).At(8, "'THE MARK IS 2 FT SOUTH OF THE CENTER OF THE ROAD AND 30 FT WEST OF A POLE"));
    add(Line(p));
    add(Line(p).At(34, "STATION RECOVERY (1985)"));
    add(Line(p));
    add(Line(p).At(8, "'RECOVERY NOTE BY ORLAVEX 1985 (XYZ)"));
    add(Line(p).At(8, "'RECOVERED IN GOOD CONDITION."));
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const int reps = argc > 1 ? std::atoi(argv[1]) : 5;
  strSupportPath = PV_BENCH_SUPPORT_DIR;
  strProgramTitle = "Parvane";
  const std::string reply = Reply();

  std::vector<std::string> lines;
  // The reply is built beforehand, so only the split is timed. The lines of the last run stay for
  // the reading below.
  const double split = BestSeconds(reps, [&] { lines = SplitDatasheetLines(reply); });

  int found = 0, failed = 0;
  // Finding the blocks counts towards this time as well as reading them.
  const double parse = BestSeconds(reps, [&] {
    std::vector<std::int32_t> first;
    std::vector<std::string> pids;
    int count = 0;
    PickCheckedLines(lines, first, pids, count);
    found = count;
    // Reset in each run, so the count is that of the last run and not a sum over the repetitions.
    failed = 0;
    // The blocks are numbered from 1, and entry 0 of both lists is passed over.
    for (int i = 1; i <= count; ++i) {
      // Clears what the block before left in the shared record; this is part of the timed work.
      ClearDescRecord();
      std::string err;
      ParseDatasheet(pids[static_cast<std::size_t>(i)], lines, static_cast<std::size_t>(first[static_cast<std::size_t>(i)]),
                     true, true, true, err);
      // A failed block is counted and the loop goes on, so the time still covers all the blocks.
      if (!err.empty()) ++failed;
    }
  });

  std::printf("reply: %zu bytes, %zu lines, %d blocks (%d failed)\n", reply.size(), lines.size(), found, failed);
  std::printf("split into lines:  %8.3f ms\n", split * 1e3);
  // With a split of 2 ms and a reading of 7 ms this shows 3.50 x.
  std::printf("read every block:  %8.3f ms  (%.2f x the split; goal within 4 x)\n", parse * 1e3, parse / split);
  // The exit status tells only whether all the blocks were found and read without error; missing
  // the time goal does not change it.
  return failed == 0 && found == kMarks ? 0 : 1;
}
