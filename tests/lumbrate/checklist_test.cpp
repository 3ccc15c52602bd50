// The job check list's lines, byte for byte: the columns its items start in
// and the empty lines between them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumbrate/checklist.h"

namespace {

std::string CheckListAt(const std::string& first, int column, const std::string& second) {
  std::string line = "    " + first;
  line.resize(static_cast<std::size_t>(column - 1), ' ');
  return line + second;
}

}  // namespace

TEST(JobCheckList, LinesAndColumns) {
  const std::vector<std::string> lines = JobCheckListLines();
  const std::string rule(32, '-');
  // Five empty lines, then every item line followed by an empty one, and one
  // more after the Observations block.
  ASSERT_EQ(lines.size(), 5u + 2 * 10 + 1 + 2 * 10);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(lines[i], "");
  EXPECT_EQ(lines[5], "    " + rule + " Observations " + rule);
  EXPECT_EQ(lines[5].size(), 4u + 78);
  EXPECT_EQ(lines[6], "");
  EXPECT_EQ(lines[7], CheckListAt("File Creation:", 45, "Hard Copy:"));
  EXPECT_EQ(lines[9], CheckListAt("__ Create lvl file(s) from raw file(s)", 47,
                                  "__ Print tarvel observation file"));
  EXPECT_EQ(lines[19], CheckListAt("__ Create adjust input file", 47, "__ Create project report"));
  EXPECT_EQ(lines[21], "    __ Create statistical file");
  EXPECT_EQ(lines[23], "    __ Create plot");
  EXPECT_EQ(lines[24], "");
  EXPECT_EQ(lines[25], "");
  EXPECT_EQ(lines[26], "    " + rule + " Descriptions " + rule);
  EXPECT_EQ(lines[28], CheckListAt("File Creation:", 45, "Hard Copy:"));
  EXPECT_EQ(lines[30], CheckListAt("__ Measure Lat / Lon", 45, "__ Print individual descriptions"));
  EXPECT_EQ(lines[34], CheckListAt("__ Create .des file", 45, "__ Index file"));
  EXPECT_EQ(lines[44], "    __ Check .dsc (D-File)");
  EXPECT_EQ(lines.back(), "");
}
