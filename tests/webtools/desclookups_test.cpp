/*
 * Pins the exact output of four text helpers on short literal inputs: splitting a datasheet file,
 * listing a county's marks, cutting out one mark's error blocks, and picking one PID's datasheet
 * lines. No window, file or network takes part.
 */
#include "webtools/desclookups.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

TEST(DescLookUps, DatasheetFileSplitsAtDosEndsOnlyWhenItHasAny) {
  EXPECT_EQ(SplitDatasheetFile("A\nB\n"), (Lines{"A", "B", ""}));
  EXPECT_EQ(SplitDatasheetFile("A\r\nB\r\n"), (Lines{"A", "B", ""}));
  // One CR LF makes it the only line end, so bare LFs stay inside the pieces.
  EXPECT_EQ(SplitDatasheetFile("A\nB\r\nC\n"), (Lines{"A\nB", "C\n"}));
  EXPECT_EQ(SplitDatasheetFile(""), (Lines{""}));
}

TEST(DescLookUps, CountyMarkListTakesTheMarkLinesOnly) {
  // The designation starts at offset 6 + 6 + 39 = 51 and 30 characters are taken: TOWER and 25
  // blanks.
  const std::string mark = "|....|AB1234" + std::string(39, '.') + "TOWER" + std::string(30, ' ');
  EXPECT_EQ(CountyMarkList("HEAD\n" + mark + "\r\n|...|X\n"),
            (Lines{"AB1234 TOWER" + std::string(25, ' ')}));
  EXPECT_EQ(CountyMarkList("|....|AB12\n"), (Lines{"AB12 "}));
  EXPECT_TRUE(CountyMarkList("").empty());
}

TEST(DescLookUps, ErrorBlocksOfOneMark) {
  std::string error;
  // Without "STARTED" the lines before the first SSN line are its block.
  EXPECT_EQ(MarkErrorBlocks("HEAD\nBAD\n          SSN: 0003\n", "3", error),
            "HEAD\r\nBAD\r\n          SSN: 0003\r\n\r\n");
  EXPECT_EQ(error, "");
  EXPECT_EQ(MarkErrorBlocks("STARTED\nBAD\n          SSN: 0003\n", "0004", error), "");
  // An SSN that is no number gives an error only once an SSN line is compared with it.
  EXPECT_EQ(MarkErrorBlocks("STARTED\nBAD\n", "x", error), "");
  EXPECT_EQ(error, "");
  EXPECT_EQ(MarkErrorBlocks("STARTED\n          SSN: 0003\n", "", error), "");
  EXPECT_EQ(error, "Type mismatch");
  EXPECT_EQ(MarkErrorBlocks("STARTED\n   SSN:\n", "3", error), "");
  EXPECT_EQ(error, "Type mismatch");
}

TEST(DescLookUps, DatasheetLinesOfOnePid) {
  // AB12345 is kept because the PID is matched as a prefix after the leading blank.
  EXPECT_EQ(DatasheetLinesOfPid(" AB1234 x\r\n AB1234 <a\nAB1234 y\n AB12345\n", "AB1234"),
            " AB1234 x\r\n AB12345\r\n");
  EXPECT_EQ(DatasheetLinesOfPid("", "AB1234"), "");
}

}  // namespace
