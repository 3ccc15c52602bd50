/*
 * Checks the store's text and date helpers by feeding them literal inputs and comparing the
 * results exactly. Most tests walk a local table of cases, and the loop streams the input into the
 * failure text so that a broken row can be found. The checks are EXPECT ones, so a failing row
 * does not stop the rows after it. Tests share only the blank-run builder and keep no state
 * between them, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/oldtext.h"
#include "store/texthelpers.h"

namespace {

// The count must not be negative: the cast would turn it into a huge size and the string
// constructor would throw.
std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

TEST(CollapseBlanks, TabsAndRunsWithOnePassPerRunLength) {
  struct Case { std::string in, out; };
  // Going through the passes, 38 blanks shrink to 10, 4, 2 and then 1, while 39 shrink to 11, 5, 3
  // and then 2. A helper that looped until nothing changed would fail the 39 and 95 rows.
  const Case cases[] = {
      {"A\t B", "A B"},
      {"A" + Blanks(2) + "B" + Blanks(3) + "C", "A B C"},
      {Blanks(38), " "},
      // One pass each for 5, 4, 3, 2 and no repeat: these runs end as two.
      {Blanks(39), "  "},
      {Blanks(95), "  "},
      {"\t\t", " "},
      {"", ""},
      {"NO RUNS", "NO RUNS"},
  };
  for (const auto& c : cases) EXPECT_EQ(CollapseBlanks(c.in), c.out) << "[" << c.in << "]";
}

// Breaks and blanks may alternate at the end, but a tab stops the stripping, and breaks at the
// start or inside stay.
TEST(StripTrailingBreaks, DropsOnlyTrailingCrLfAndBlanks) {
  EXPECT_EQ(StripTrailingBreaks("ABC \r\n \r\n"), "ABC");
  EXPECT_EQ(StripTrailingBreaks("   "), "");
  EXPECT_EQ(StripTrailingBreaks("\r\n A\r\nB\t"), "\r\n A\r\nB\t");
  EXPECT_EQ(StripTrailingBreaks(""), "");
}

TEST(SplitNumberUnit, DigitsAndPointsAgainstEverythingElse) {
  struct Case { std::string in, number, unit; };
  // Characters are sorted by kind, not cut at one place: the minus of "-3M" and the comma of
  // "1,000FT" land in the unit.
  const Case cases[] = {
      {"12.5 ft", "12.5", "FT"},
      {"-3M", "3", "-M"},
      {"1,000FT", "1000", ",FT"},
      {"", "", ""},
      {"  m  ", "", "M"},
      {"123456RB", "123456", "RB"},
  };
  for (const auto& c : cases) {
    // Both start non-empty so that a row expecting "" proves the helper overwrites its outputs.
    std::string number = "old", unit = "old";
    SplitNumberUnit(c.in, number, unit);
    EXPECT_EQ(number, c.number) << c.in;
    EXPECT_EQ(unit, c.unit) << c.in;
  }
}

TEST(IsValidPid, TwoCapitalsAndANumericTail) {
  for (const char* pid : {"AB1234", "AB12.5", "AB 123", "AB-123", "AB+123", "AB1E10", "ZZ0000"})
    EXPECT_TRUE(IsValidPid(pid)) << pid;
  // The last literal is split because a hex escape takes in every hex digit after it, and B1234
  // would be read as part of \xC0.
  for (const char* pid : {"ab1234", "A12345", "AB12345", "AB12C4", "AB", "", "AB    ", "AB....",
                          "AB1E+ ", "\xC0" "B1234"})
    EXPECT_FALSE(IsValidPid(pid)) << pid;
}

TEST(FormatDates, LongAndMonthYearTexts) {
  struct Case { std::string in, longText, monthYear; };
  const Case cases[] = {
      {"20010615", "June 15, 2001", "June 2001"},
      {"20010605", "June 05, 2001", "June 2001"},
      {"200106", "June 2001", "June 2001"},
      {"2001", "2001", "2001"},
      {"06/15/2001", "June 15, 2001", "June 2001"},
      // Record fields arrive padded or still NUL-filled.
      {std::string("20010615  \0\0", 12), "June 15, 2001", "June 2001"},
      {Blanks(8), "", ""},
      {std::string(8, '\0'), "", ""},
      {"", "", ""},
      // A yyyymm text whose month is no month gives nothing.
      {"200113", "", ""},
      {"2001AB", "", ""},
      {"XYZ", "", ""},
      {"20011315", "", ""},
      {"2", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatLongDate(c.in), c.longText) << "[" << c.in << "]";
    EXPECT_EQ(FormatMonthYear(c.in), c.monthYear) << "[" << c.in << "]";
  }
}

TEST(ParseCompactDate, EveryCompactFormAndTheZeroDate) {
  struct Case { std::string in; double day; };
  // "200106" would also read as 6 January 2020 in yymmdd form, but must give June 2001. Two-digit
  // years turn at 51: 51 is 1951, 50 is 2050.
  const Case cases[] = {
      {"2001", DateSerial(2001, 1, 1)},
      {"200106", DateSerial(2001, 6, 1)},
      {"199912", DateSerial(1999, 12, 1)},
      {"510615", DateSerial(1951, 6, 15)},
      {"500615", DateSerial(2050, 6, 15)},
      {"000101", DateSerial(2000, 1, 1)},
      {"20010615", DateSerial(2001, 6, 15)},
      {"06/15/2001", DateSerial(2001, 6, 15)},
      {std::string(" 20010615\0", 10), DateSerial(2001, 6, 15)},
      {"XYZ", 0},
      {"", 0},
      {std::string(8, '\0'), 0},
      {"20011340", 0},
      // Always year and month when it begins with 19 or 20, never yymmdd.
      {"201301", DateSerial(2013, 1, 1)},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseCompactDate(c.in), c.day) << "[" << c.in << "]";
  // Pins the day number itself, since the rows above take their expected values from DateSerial
  // too.
  EXPECT_EQ(DateSerial(2001, 6, 15), 37057);
}

TEST(HasMonthAbbreviation, OnlyFromTheSecondCharacterOn) {
  for (const char* t : {"15JUN2001", "p1jun", "xdec", "AAUGUST"}) EXPECT_TRUE(HasMonthAbbreviation(t)) << t;
  for (const char* t : {"JUN2001", "2001", "", "J", "JU N"}) EXPECT_FALSE(HasMonthAbbreviation(t)) << t;
}

TEST(ParseDayMonthYear, NineCharactersWithAMonthAbbreviation) {
  struct Case { std::string in; double day; };
  // 31 February gives 0 and does not roll over into March.
  const Case cases[] = {
      {"15JUN2001", DateSerial(2001, 6, 15)},
      {"15jun2001", DateSerial(2001, 6, 15)},
      {"01DEC1999", DateSerial(1999, 12, 1)},
      {"15JUN01", 0},
      {"15XYZ2001", 0},
      {"31FEB2001", 0},
      {"AAJUN2001", 0},
      {"", 0},
      {"15JUN2001X", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseDayMonthYear(c.in), c.day) << c.in;
}

TEST(TextPieces, TrimmingAtEveryLengthAndBlankCount) {
  // Blanks at either end are passed over eight at a time: every length of
  // text and of blank head and tail around those steps, against the plain
  // search.
  for (std::size_t head = 0; head <= 17; ++head) {
    for (std::size_t tail = 0; tail <= 20; ++tail) {
      for (const char* inner : {"", "X", "A B", "\t"}) {
        const std::string text = std::string(head, ' ') + inner + std::string(tail, ' ');
        // On an all-blank text both searches return npos, which has to be caught before the substr
        // arithmetic.
        const std::size_t last = text.find_last_not_of(' ');
        const std::size_t first = text.find_first_not_of(' ');
        const std::string trailing = last == std::string::npos ? "" : text.substr(0, last + 1);
        const std::string both = first == std::string::npos ? "" : text.substr(first, last - first + 1);
        EXPECT_EQ(TrimTrailingBlanks(text), trailing) << '[' << text << ']';
        EXPECT_EQ(TrimBlanks(text), both) << '[' << text << ']';
      }
    }
  }
  EXPECT_EQ(TrimBlanks(std::string(4900, ' ')), "");
  EXPECT_EQ(TrimTrailingBlanks("AB" + std::string(4898, ' ')), "AB");
}

TEST(TextPieces, TrimUpperNumericAndMid) {
  EXPECT_EQ(TrimBlanks("  a b \t "), "a b \t");
  EXPECT_EQ(ReplaceAll("MARKMARK BENCHMARK mark", "MARK", "STATION"),
            "STATIONSTATION BENCHSTATION mark");
  EXPECT_EQ(ReplaceAll("AAA", "AA", "B"), "BA");  // left to right, no overlap
  EXPECT_EQ(ReplaceAll("ABC", "", "X"), "ABC");   // an empty pattern changes nothing
  // \xFF pairs with \x9F, not with the code 32 below it, and the division sign \xF7 has no
  // capital.
  EXPECT_EQ(UpperCase1252("abz\xE9\xFF\x9A\xF7"), "ABZ\xC9\x9F\x8A\xF7");
  for (const char* t : {"1", " 12 ", "-1.5", "1,000", "1E10", "1d-3", ".5", "&H1F", "&o17"})
    EXPECT_TRUE(IsNumericText(t)) << t;
  for (const char* t : {"", " ", ".", "-", "1E", "12C4", "1.2.3", "&H", "&HXY", "1 2", "E5"})
    EXPECT_FALSE(IsNumericText(t)) << t;
  // Positions count from 1. A start of 0 acts as 1 without shortening the piece, and a length past
  // the end is cut to what is there.
  EXPECT_EQ(MidText("ABCDEF", 3, 2), "CD");
  EXPECT_EQ(MidText("ABCDEF", 5), "EF");
  EXPECT_EQ(MidText("ABC", 9, 2), "");
  EXPECT_EQ(MidText("ABC", 0, 2), "AB");
  EXPECT_EQ(MidText("ABC", 2, 99), "BC");
}

}  // namespace
