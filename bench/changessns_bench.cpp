// Tools > Change SSNs on a 100,000-line observation file with 3,000 marks,
// every mark renumbered, timed next to one plain sequential read of the same
// file in the same run. Timed: what the command does after the description
// file is chosen - the file read, the map, the same lines renumbered,
// written and flushed in place of the old one (old version to the recycle
// bin), and the change report written. Every run starts from the
// same observation file. The in-memory passes alone are shown as well.
// Goals: within 3x of one read of its input plus one flushed write of its
// output - the read of the file, a flushed copy of the file and a flushed
// copy of the change report (its second output, of about the file's size) -
// and linear growth (the time per line at 100,000 lines within 1.3x of that
// at 20,000). The ratio to the read plus the file's copy alone is shown too.
//
//   changessns_bench [repetitions]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "benchutil.h"
#include "leveling/build/markidentity.h"
#include "leveling/build/obsrewrite.h"
#include "leveling/common/marktable.h"
#include "platform/fileops.h"
#include "support/testenv.h"

namespace fs = std::filesystem;
using benchutil::BestSeconds;
using benchutil::ReadAll;

namespace {

constexpr int kMarks = 3000;
constexpr int kOldBase = 4000;  // mark n is point kOldBase + n in the file, n in the table

std::string Designation(int n) { return "BENCH MARK " + std::to_string(n); }

// Header, the marks' *30* records, a *40* record, then runnings between
// neighbouring marks (*41*, *42*, *43*) until the file has `lineCount` lines.
std::string ObservationFile(int lineCount) {
  std::string text;
  text.reserve(static_cast<std::size_t>(lineCount) * 82);
  char buf[200];
  int seq = 10;
  auto add = [&] {
    text += buf;
    seq += 5;  // six digits hold the whole file
  };
  std::snprintf(buf, sizeof buf, "%06d*A *VERTOBS ABC   BENCH AGENCY\r\n", seq);
  add();
  for (int n = 1; n <= kMarks; ++n) {
    std::snprintf(buf, sizeof buf, "%06d*30*%04d%-25s%12s 100.00000AB%04d384500%07d\r\n", seq, kOldBase + n,
                  Designation(n).c_str(), "", n, 770930);
    add();
  }
  std::snprintf(buf, sizeof buf, "%06d*40*0001 PART ONE\r\n", seq);
  add();
  const char* codes[] = {"*41*", "*42*", "*43*"};
  for (int i = 0; i < lineCount - kMarks - 2; ++i) {
    const int from = kOldBase + 1 + i % (kMarks - 1);
    std::snprintf(buf, sizeof buf, "%06d%s260612%04d%04d     REST  1.23456  0.10 30.00%26s\r\n", seq,
                  codes[i % 3], from, from + 1, "");
    add();
  }
  return text;
}

struct Timing {
  double perLine = 0;
  bool ok = false, met = false;
};

Timing Measure(const fs::path& folder, int lineCount, int reps) {
  const std::string obsBytes = ObservationFile(lineCount);
  const std::string obs = (folder / "LINE1.hgz").string();
  const fs::path report = folder / kChangeSsnReportName;
  pvtest::WriteBytes(obs, obsBytes);
  ReadAll(obs);

  const double read = BestSeconds(reps, [&] { ReadAll(obs); });
  std::string failure;
  std::size_t changed = 0;
  const double command = BestSeconds(
      reps, [&] { pvtest::WriteBytes(obs, obsBytes); },
      [&] {
        std::vector<std::string> lines;
        if (std::string why = ReadObsFileLines(obs, lines); !why.empty()) failure = why;
        SsnChange change;
        MapSsns(lines, change);
        std::string why = RenumberSsnLines(lines, change);
        if (why.empty()) why = ReplaceObsFile(obs, lines);
        if (why.empty()) why = ReplaceFileSafely(report, ChangeSsnReport(change), OldVersion::Delete);
        if (!why.empty()) failure = why;
        changed = change.changes;
      });
  const bool renumbered = pvtest::ReadBytes(obs).compare(obsBytes.find("*30*") + 4, 4, "0001") == 0;

  std::vector<std::string> source;
  const double readLines = BestSeconds(reps, [&] { ReadObsFileLines(obs, source); });
  const fs::path copy = folder / "copy.hgz", reportCopy = folder / "copy.rpt";
  const double flushedCopy = BestSeconds(reps, [&] { benchutil::CopyFlushed(obs, copy); });
  const double reportFlushed = BestSeconds(reps, [&] { benchutil::CopyFlushed(report, reportCopy); });
  const double passes = BestSeconds(reps, [&] {
    std::vector<std::string> lines = source;
    SsnChange change;
    MapSsns(lines, change);
    RenumberSsnLines(lines, change);
  });

  // Every mark's *30* record and both points of every running change.
  const std::size_t expected = kMarks + 2u * static_cast<std::size_t>(lineCount - kMarks - 2);
  if (failure.empty() && (!renumbered || changed != expected))
    failure = "the file or the count of changes is wrong";
  const double ratio = command / (read + flushedCopy + reportFlushed);
  Timing t;
  t.ok = failure.empty();
  t.met = ratio <= 3;
  t.perLine = command / lineCount;
  std::printf("observation file: %d lines, %d marks, %zu bytes; %zu changes\n", lineCount, kMarks,
              obsBytes.size(), changed);
  std::printf("%-44s: %8.2f ms\n", "sequential read of the file", read * 1e3);
  std::printf("%-44s: %8.2f ms\n", "one flushed copy of the file", flushedCopy * 1e3);
  std::printf("%-44s: %8.2f ms  (%ju bytes)\n", "one flushed copy of the change report", reportFlushed * 1e3,
              static_cast<uintmax_t>(fs::file_size(report)));
  std::printf("%-44s: %8.2f ms  (%.2fx the read plus both copies, the report counted as output; goal <= 3x: %s)\n",
              "Change SSNs (file replaced, report written)", command * 1e3, ratio, t.met ? "met" : "NOT met");
  std::printf("%-44s: %8s     (%.2fx the read plus the file's copy alone)\n", "", "",
              command / (read + flushedCopy));
  std::printf("%-44s: %8.2f ms  (%.2fx the read)\n", "  the two passes in memory", passes * 1e3, passes / read);
  std::printf("%-44s: %8.2f ms  (%.2fx the read)\n", "  one read of the file into lines", readLines * 1e3,
              readLines / read);
  if (!failure.empty()) std::printf("FAILED: %s\n", failure.c_str());
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  pvtest::IsolateHome();
  const fs::path folder = pvtest::MakeTempDir("bench");
  for (int n = 1; n <= kMarks; ++n) strMarkDesig[static_cast<std::size_t>(n)] = Designation(n);
  const Timing small = Measure(folder, 20000, reps);
  const Timing large = Measure(folder, 100000, reps);
  const double growth = large.perLine / small.perLine;
  std::printf("per line at 100,000: %.2fx that at 20,000 (goal <= 1.3x: %s)\n", growth,
              growth <= 1.3 ? "met" : "NOT met");
  return small.ok && large.ok && small.met && large.met && growth <= 1.3 ? 0 : 1;
}
