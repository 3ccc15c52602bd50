// Delete Line in a 20,000-line field file whose every record carries a
// finding's line number (the worst case): the first record taken out of the
// text, then the renumbering of the records and of the check listing, timed
// against one split of the same text into lines and one join of them.
// Goal: within 3x of the split and join.
//
//   lvlrenumber_bench [repetitions]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "benchutil.h"
#include "leveling/editors/viewerservices.h"

using benchutil::BestSeconds;

namespace {

constexpr int kRecords = 20000;

struct Marked {
  std::string text, listing;
};

Marked MarkedFile() {
  Marked m;
  char buf[160];
  for (int i = 1; i <= kRecords; ++i) {
    std::snprintf(buf, sizeof buf,
                  "S%3d 1.23456  3 0.10 30.00 1.13456  3 0.10 29.50  20.0  20.5%*s%5d\r\n",
                  i % 1000, 32, "", i);
    m.text += buf;
    std::snprintf(buf, sizeof buf, "%5d 53-57 Error-Imbalance of setup\r\n", i);
    m.listing += buf;
  }
  return m;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t end = text.find("\r\n", pos);
    lines.emplace_back(text, pos, end == std::string::npos ? std::string::npos : end - pos);
    if (end == std::string::npos) return lines;
    pos = end + 2;
  }
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  text.reserve(lines.size() * 100);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const Marked file = MarkedFile();

  std::string joined;
  const double splitJoin = BestSeconds(reps, [&] { joined = JoinLines(SplitLines(file.text)); });

  Marked work;
  const double deleteLine = BestSeconds(
      reps, [&] { work = file; },
      [&] {
        work.text.erase(0, work.text.find("\r\n") + 2);
        RenumberLvlLines(work.text, work.listing);
      });

  // The second record is now the first and carries 1; the listing's first
  // finding belonged to the deleted record.
  const bool right = joined == file.text && work.text.compare(92, 5, "    1") == 0 &&
                     work.listing.compare(0, 5, "    0") == 0 &&
                     work.listing.compare(work.listing.size() - 38, 5, "19999") == 0;
  const double ratio = deleteLine / splitJoin;
  std::printf("field file: %d records, %zu bytes; listing %zu bytes\n", kRecords,
              file.text.size(), file.listing.size());
  std::printf("%-36s: %8.2f ms\n", "split and join of the text", splitJoin * 1e3);
  std::printf("%-36s: %8.2f ms  (%.2fx; goal <= 3x)\n", "delete line with renumbering",
              deleteLine * 1e3, ratio);
  if (!right) std::printf("RESULT WRONG: the renumbered text or listing differs\n");
  return right && ratio <= 3 ? 0 : 1;
}
