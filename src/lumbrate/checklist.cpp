/*
 * Lays out a two-column page from two constant tables. Each row passes through AddLine, which pads
 * both texts into place with PutAt and appends the result; JobCheckListLines runs the sections in
 * page order and keeps no state between calls.
 */
#include "lumbrate/checklist.h"

namespace {

struct CheckListRow {
  const char* first;
  const char* second;  // nullptr: none
  int column;          // where `second` starts (from 1)
};

// A section heading: 32 hyphens, a blank, the word, a blank, 32 hyphens.
std::string Heading(const std::string& word) {
  // Both words in use have 12 letters, giving 32 + 1 + 12 + 1 + 32 = 78 characters, the width in
  // kJobCheckListColumns; a longer word needs that constant raised.
  return std::string(32, '-').append(" ").append(word).append(" ").append(32, '-');
}

constexpr CheckListRow kObservationRows[] = {
    {"File Creation:", "Hard Copy:", 45},
    {"__ Create lvl file(s) from raw file(s)", "__ Print tarvel observation file", 47},
    {"__ Edit lvl file(s)", "__ Print statistics", 47},
    {"__ Create tarvel observation file(s)", "__ Print new-minus-old comparison", 47},
    {"__ Create abstract", "__ Print adjust output", 47},
    {"__ Create new-minus old comparison", "__ Create project sketch", 47},
    {"__ Create adjust input file", "__ Create project report", 47},
    {"__ Create statistical file", nullptr, 0},
    {"__ Create plot", nullptr, 0},
};

constexpr CheckListRow kDescriptionRows[] = {
    {"File Creation:", "Hard Copy:", 45},
    {"__ Measure Lat / Lon", "__ Print individual descriptions", 45},
    {"__ Digital photographs", "__ Plot points", 45},
    {"__ Create .des file", "__ Index file", 45},
    {"__ Type description header", nullptr, 0},
    {"__ Type descriptive text", nullptr, 0},
    {"__ Create .dsc (D-File)", nullptr, 0},
    {"__ Create street atlas file", nullptr, 0},
    {"__ Check .dsc (D-File)", nullptr, 0},
};

constexpr int kFirstColumn = 5;

// `text` from column `column` of `line` (blanks fill the gap; a line already
// past that column gets one blank).
void PutAt(std::string& line, int column, const std::string& text) {
  const std::size_t at = static_cast<std::size_t>(column - 1);
  // A line of exactly column - 1 characters takes the blank too: 44 characters and column 45 put
  // the text in column 46.
  if (line.size() < at)
    line.resize(at, ' ');
  else
    line += ' ';
  line += text;
}

void AddLine(std::vector<std::string>& lines, const std::string& first, const char* second = nullptr,
             int column = 0) {
  std::string line;
  PutAt(line, kFirstColumn, first);
  // One-sided rows carry column 0, which must not reach PutAt: 0 - 1 cast to std::size_t is a huge
  // width.
  if (second) PutAt(line, column, second);
  lines.push_back(line);
  lines.emplace_back();
}

}  // namespace

std::vector<std::string> JobCheckListLines() {
  // The page comes to 46 lines: these 5, 20 for each section (heading and nine rows, doubled by
  // their empty lines) and one spacer.
  std::vector<std::string> lines(5);
  AddLine(lines, Heading("Observations"));
  for (const CheckListRow& row : kObservationRows) AddLine(lines, row.first, row.second, row.column);
  lines.emplace_back();
  AddLine(lines, Heading("Descriptions"));
  for (const CheckListRow& row : kDescriptionRows) AddLine(lines, row.first, row.second, row.column);
  return lines;
}
