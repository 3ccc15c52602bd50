#include "dfilecheck/fieldvalidators.h"
#include "platform/oldtext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "Today" fixed at 15 June 2024 so the table does not move with the clock.
const double kToday = DateSerial(2024, 6, 15);

struct DateCase {
  std::string text;
  bool valid;
};

TEST(IsValidDescDate, TableOfCases) {
  const DateCase cases[] = {
      // Year alone.
      {"1849", false},
      {"1850", true},
      {"2024", true},
      {"2025", false},
      // Year and month.
      {"185001", true},
      {"185000", false},
      {"185013", false},
      {"184912", false},
      {"202406", true},
      {"202506", false},
      // Full dates: later than 1 January 1850, not later than today.
      {"18500101", false},
      {"18500102", true},
      {"20240615", true},
      {"20240616", false},
      {"20250101", false},
      {"20230230", false},
      {"20240229", true},  // leap year
      {"20230229", false},
      {"19000229", false},  // century, not a leap year
      {"20000229", true},
      {"20231301", false},
      {"20230100", false},
      {"20230132", false},
      // Seven characters: a one-digit day; characters past the eighth are not read.
      {"2023011", true},
      {"20230115XYZ", true},
      {"", false},
      {"1", false},
      {"185", false},
      {"18501", false},
      // A number reading would take these as dates; they are not digits.
      {"2e03", false},
      {" 1900", false},
      {"19 0", false},
      {"1900-1", false},
      {"2023 115", false},
      {"+1900", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidDescDate(c.text, kToday), c.valid) << "\"" << c.text << "\"";
  }
}

TEST(IsValidDescDate, TodayAndTomorrowOfTheClock) {
  EXPECT_TRUE(IsValidDescDate(FormatDate(Today(), "yyyymmdd")));
  EXPECT_FALSE(IsValidDescDate(FormatDate(Today() + 1, "yyyymmdd")));
  EXPECT_TRUE(IsValidDescDate(FormatDate(Today(), "yyyy")));
  EXPECT_FALSE(IsValidDescDate(FormatDate(Today() + 366, "yyyy")));
}

}  // namespace
