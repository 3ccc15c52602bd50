// The check commands' answers: the first observation date as eight digits
// or as typed, and the result message.
#include <gtest/gtest.h>

#include "dfilecheck/checkanswers.h"
#include "dfilecheck/checkstate.h"
#include "platform/oldtext.h"

namespace {

TEST(CheckAnswers, ObservationDates) {
  struct Case { const char* answer; bool digits; double date; } cases[] = {
      {"20240115", true, DateSerial(2024, 1, 15)},
      {"2024-01-15", true, 0},  // the parts land in the wrong places
      {"", true, 0},            // Cancel
      {"20241301", true, 0},
      {"20240230", true, 0},
      {"1/15/2024", false, DateSerial(2024, 1, 15)},
      {"01/02/2024", false, DateSerial(2024, 1, 2)},  // month first
      {"20240115", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    const std::optional<double> got = c.digits ? FirstObsFromDigits(c.answer) : FirstObsFromText(c.answer);
    if (c.date == 0) {
      EXPECT_FALSE(got.has_value()) << c.answer;
    } else {
      ASSERT_TRUE(got.has_value()) << c.answer;
      EXPECT_EQ(*got, c.date) << c.answer;
    }
  }
}

TEST(CheckAnswers, ResultMessage) {
  lngErrorCount = 2;
  lngWarningCount = 11;
  EXPECT_EQ(CheckResultMessage(3),
            "Checking complete.\r\n 3 Descriptions checked.\r\n 2 Errors found\r\n 11 Warnings found");
  lngErrorCount = lngWarningCount = 0;
}

}  // namespace
