// The date test of the checkers and mark-table loaders, as one table.
#include <gtest/gtest.h>

#include <string>

#include "leveling/common/yeardate.h"
#include "platform/oldtext.h"

namespace {

TEST(IsValidYearDateTest, Table) {
  int year = 0, month = 0, day = 0;
  DateParts(Today(), year, month, day);
  const std::string thisYear = std::to_string(year), nextYear = std::to_string(year + 1);
  struct Case { std::string text; bool valid; } cases[] = {
      {"1850", true}, {"1849", false}, {thisYear, true}, {nextYear, false},
      {"1999  ", true},   // blanks after a year are trimmed
      {"18500101", false}, {"18500102", true}, {"18491231", false},
      {"20991231", true},  // no upper bound for a full date
      {"19990230", false}, {"19990229", false}, {"20000229", true}, {"19000229", false},
      {"19991301", false}, {"19990100", false},
      {"199901019", true},  // characters after the eighth are ignored
      {"1999 1 1", false}, {"", false}, {"   ", false}, {"abcdefgh", false},
      // Six characters are a running date yymmdd, 00-29 this century.
      {"940612", true}, {"000229", true}, {"990229", false}, {"941332", false},
      {"291231", true}, {"94 612", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidYearDate(c.text), c.valid) << "\"" << c.text << "\"";
}

}  // namespace
