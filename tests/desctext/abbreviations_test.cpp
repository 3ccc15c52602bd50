// The word step: unit equivalents, abbreviation table, compass letters, the
// shared previous word and mixed numbers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "desctext/abbreviations.h"
#include "store/programwide.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

// A table that names none of the unit or compass words.
const char* kNeutralTable = "QQQ                 QUUX\r\n";

// The entries the examples use.
const char* kExampleTable =
    "* description abbreviations used by the tests\r\n"
    "N                   NORTH\r\n"
    "ST                  STREET\r\n"
    "US                  UNITED STATES\r\n";

fs::path WriteTable(const std::string& bytes, const std::string& name = "Abbreviations.txt") {
  fs::path dir = pvtest::MakeTempDir("abbr");
  pvtest::WriteBytes(dir / name, bytes);
  return dir / name;
}

class WordStep : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    TakeAbbreviationsFailure();
  }
  void Load(const std::string& table) { ASSERT_EQ(LoadAbbreviations(WriteTable(table)), ""); }
  // The word step after `previous`.
  std::string After(const std::string& previous, const std::string& word) {
    SetPreviousWord(previous);
    return ApplyAbbreviationsAndUnits(word);
  }
};

struct UnitCase {
  const char* previous;
  const char* word;
  const char* expected;
};

TEST_F(WordStep, UnitEquivalentsAfterANumber) {
  Load(kNeutralTable);
  const UnitCase cases[] = {
      {"5", "MI", "MI (8.0 KM)"},
      {"5", "MILE", "MI (8.0 KM)"},
      {"5", "MILES", "MI (8.0 KM)"},
      {"5", "MILES,", "MI (8.0 KM),"},
      {"5", "MI,", "MI (8.0 KM),"},
      {"2", "KM", "KM (1.2 MI)"},
      {"2", "KILOMETERS,", "KM (1.2 MI),"},
      {"0.5", "KILOMETER", "KM (0.3 MI)"},
      {"5", "YDS", "YDS (4.6 M)"},
      {"5", "YARDS,", "YDS (4.6 M),"},
      {"5", "FT", "FT (1.5 M)"},
      {"5", "FEET", "FT (1.5 M)"},
      {"5", "FOOT,", "FT (1.5 M),"},
      {"10", "M", "M (32.8 FT)"},
      {"10", "METERS,", "M (32.8 FT),"},
      {"6", "INCHES", "INCHES (15 CM)"},
      {"2", "INCH", "INCH (5 CM)"},
      {"6", "INCHES,", "INCHES (15 CM),"},
      {"6", "INCH,", "INCH (15 CM),"},
      {"2", "CM", "CM (1 INCHES)"},
      {"2", "CM,", "CM (1 INCHES),"},
      {"5,", "FT", "FT (1.5 M)"},  // the number's own comma does not hide it
      // Hyphenated sizes keep their own form.
      {"A", "6-INCH", "6-INCH (15 CM)"},
      {"A", "6-IN", "6-IN (15 CM)"},
      {"A", "10-CM", "10-CM (4 INCH)"},
      // The comma of a hyphenated size moves behind the parenthesis, as for
      // the plain unit words. A size at a sentence end still holds its
      // fragment, so it gets its equivalent after the period (unlike "FT.",
      // which is no unit word).
      {"A", "6-INCH,", "6-INCH (15 CM),"},
      {"A", "6-INCH.", "6-INCH. (15 CM)"},
      {"A", "6-IN.", "6-IN. (15 CM)"},
      {"A", "10-CM.", "10-CM. (4 INCH)"},
      // A previous word with E or D (exponent letters) converts nothing.
      {"THE", "6-INCH", "6-INCH"},
      {"ONE", "MI", "MI"},
      {"1E3", "MI", "MI"},
      {"2D", "FT", "FT"},
      // Mixed and fractional numbers.
      {"1-1/2", "MI", "MI (2.4 KM)"},
      {"1/2", "MI", "MI (0.8 KM)"},
      {"0", "MI", "MI"},
      {"", "MI", "MI"},
      // Periods and lower case match no row.
      {"5", "MI.", "MI."},
      {"5", "FT.", "FT."},
      {"5", "mi", "mi"},
      // Not a unit word.
      {"5", "MINUTES", "MINUTES"},
  };
  for (const UnitCase& c : cases) {
    EXPECT_EQ(After(c.previous, c.word), c.expected) << "previous «" << c.previous << "», word «" << c.word << "»";
  }
}

// A number too long for any value (hundreds of digits) gets no equivalent: the
// word stays as it is instead of carrying an infinite number.
TEST_F(WordStep, OverflowingNumberGetsNoEquivalent) {
  Load(kNeutralTable);
  const std::string huge(400, '9');
  for (const char* unit : {"MI", "KM,", "YDS", "FT", "M", "INCHES", "CM"})
    EXPECT_EQ(After(huge, unit), unit) << unit;
  EXPECT_EQ(After("A", huge + "-INCH"), huge + "-INCH");
  EXPECT_EQ(After("A", huge + "-CM"), huge + "-CM");
  // Long but finite numbers are still converted.
  EXPECT_EQ(After("1" + std::string(20, '0'), "M"), "M (328083333333333000000.0 FT)");
}

TEST_F(WordStep, PreviousWordAfterAConversionIsTheClosingParenthesis) {
  Load(kNeutralTable);
  After("5", "MI");
  EXPECT_EQ(PreviousWord(), ")");
  After("5", "MILES,");
  EXPECT_EQ(PreviousWord(), "MI (8.0 KM),");
  After("5", "ROAD");
  EXPECT_EQ(PreviousWord(), "ROAD");

  // The number and the unit come in two calls, as a text hands them in.
  ResetPreviousWord();
  EXPECT_EQ(ApplyAbbreviationsAndUnits("12.5"), "12.5");
  EXPECT_EQ(ApplyAbbreviationsAndUnits("M"), "M (41.0 FT)");
}

TEST_F(WordStep, ReportsWhetherItWroteAnEquivalent) {
  Load("FT                  FOOT\r\n");
  bool wrote = true;
  SetPreviousWord("5");
  EXPECT_EQ(ApplyAbbreviationsAndUnits("MI", &wrote), "MI (8.0 KM)");
  EXPECT_TRUE(wrote);
  SetPreviousWord("5");
  EXPECT_EQ(ApplyAbbreviationsAndUnits("ROAD", &wrote), "ROAD");
  EXPECT_FALSE(wrote);
  // An abbreviation replaces the unit result.
  SetPreviousWord("5");
  EXPECT_EQ(ApplyAbbreviationsAndUnits("FT", &wrote), "FOOT");
  EXPECT_FALSE(wrote);
}

TEST_F(WordStep, CompassLettersOnlyAfterMotionOrPosition) {
  Load(kExampleTable);
  const UnitCase cases[] = {
      {"GO", "N", "NORTH"},
      {"GO", "N.", "NORTH."},
      {"PROCEED", "N", "NORTH"},
      {"THE", "N", "NORTH"},
      {")", "N", "NORTH"},
      {"IS", "N,", "NORTH,"},
      {"FT", "N", "NORTH"},
      {"M", "N", "NORTH"},
      {"THENCE", "N", "NORTH"},
      {"HEADING", "N", "NORTH"},
      {"STATION", "N", "N"},
      {"", "N", "N"},
      {"GOING", "S", "S"},  // S is no table entry here: nothing to expand
  };
  for (const UnitCase& c : cases) {
    EXPECT_EQ(After(c.previous, c.word), c.expected) << "previous «" << c.previous << "», word «" << c.word << "»";
  }
  // The previous word becomes the expansion even when the letter stays.
  After("STATION", "N");
  EXPECT_EQ(PreviousWord(), "NORTH");

  // «5 FT (1.5 M) N»: after an equivalent the letter is a direction.
  ResetPreviousWord();
  ApplyAbbreviationsAndUnits("5");
  EXPECT_EQ(ApplyAbbreviationsAndUnits("FT"), "FT (1.5 M)");
  EXPECT_EQ(ApplyAbbreviationsAndUnits("N"), "NORTH");
}

TEST_F(WordStep, AbbreviationsWithPeriodsAndCommas) {
  Load(kExampleTable + std::string("P.O.                POST OFFICE\r\nPO                  POST OFFICE BOX\r\n"));
  const UnitCase cases[] = {
      {"", "ST", "STREET"},
      {"", "ST.", "STREET."},
      {"", "ST,", "STREET,"},
      {"", "ST.,", "ST.,"},  // does not end with a period: the lookup keeps it
      {"", "U.S.", "UNITED STATES."},
      {"", "US", "UNITED STATES"},
      {"", "P.O.", "POST OFFICE"},  // keeps its periods in the lookup form
      {"", "P.O.,", "POST OFFICE,"},
      {"", "st", "st"},  // exact comparison
      {"", "STREET", "STREET"},
  };
  for (const UnitCase& c : cases) {
    EXPECT_EQ(After(c.previous, c.word), c.expected) << "word «" << c.word << "»";
  }
}

TEST_F(WordStep, FileLayout) {
  // Key in columns 1-19 (trimmed), column 20 not read, expansion from column
  // 21 (trimmed); "*" comments; the first line of a key wins; a bare LF ends a
  // line too; a line with blank key columns is no entry.
  const std::string table =
      "* comment line       IGNORED\r\n"
      "ABCDEFGHIJKLMNOPQRSXIGNORED COLUMN 20\r\n"
      "  RD                  ROAD   \r\n"
      "RD                  ROADWAY\r\n"
      "HWY                 HIGHWAY\n"
      "SHORT\r\n"
      "                    ORPHAN\r\n"
      "*RD                 COMMENTED\r\n";
  const fs::path file = WriteTable(table);
  ASSERT_EQ(LoadAbbreviations(file), "");
  EXPECT_EQ(AbbreviationCount(), 3u);
  EXPECT_EQ(After("", "ABCDEFGHIJKLMNOPQRS"), "IGNORED COLUMN 20");
  EXPECT_EQ(After("", "RD"), "ROAD");
  EXPECT_EQ(After("", "HWY"), "HIGHWAY");
  // A key without an expansion is no entry (it deleted every "SHORT"
  // typed); it is named once, by its line.
  EXPECT_EQ(After("", "SHORT"), "SHORT");
  EXPECT_EQ(TakeAbbreviationsFailure(),
            file.string() + ": these abbreviations have no expansion and are not applied:\r\n"
                            "Line 6: \"SHORT\"");
  EXPECT_EQ(TakeAbbreviationsFailure(), "");
  EXPECT_EQ(After("", "ORPHAN"), "ORPHAN");
  EXPECT_EQ(After("", ","), ",");
}

TEST_F(WordStep, LoadsOnceFromTheSupportFolderWithoutRegardToCase) {
  fs::path dir = pvtest::MakeTempDir("support");
  pvtest::WriteBytes(dir / "ABBREVIATIONS.TXT", kExampleTable);
  strSupportPath = dir.string() + "/";
  EXPECT_EQ(After("GO", "N"), "NORTH");
  EXPECT_EQ(TakeAbbreviationsFailure(), "");

  // Kept for the rest of the run: a changed file is not read again.
  pvtest::WriteBytes(dir / "ABBREVIATIONS.TXT", "N                   NORD\r\n");
  EXPECT_EQ(After("GO", "N"), "NORTH");
  ForgetAbbreviations();
  EXPECT_EQ(After("GO", "N"), "NORD");
}

TEST_F(WordStep, MissingOrEmptyTableKeepsTheWordAndTriesAgain) {
  fs::path dir = pvtest::MakeTempDir("support");
  strSupportPath = dir.string() + "/";

  SetPreviousWord("5");
  EXPECT_EQ(ApplyAbbreviationsAndUnits("FT"), "FT");
  std::string failure = TakeAbbreviationsFailure();
  EXPECT_NE(failure.find("Abbreviations.txt"), std::string::npos) << failure;
  EXPECT_EQ(TakeAbbreviationsFailure(), "");  // taken once

  // Comments only: no entry, fails again at every call.
  pvtest::WriteBytes(dir / "Abbreviations.txt", "* nothing but a comment\r\n\r\n");
  EXPECT_EQ(ApplyAbbreviationsAndUnits("ST"), "ST");
  EXPECT_NE(TakeAbbreviationsFailure(), "");
  EXPECT_EQ(ApplyAbbreviationsAndUnits("ST"), "ST");
  EXPECT_NE(TakeAbbreviationsFailure(), "");

  // Once the file holds an entry, the next call reads it.
  pvtest::WriteBytes(dir / "Abbreviations.txt", kExampleTable);
  EXPECT_EQ(ApplyAbbreviationsAndUnits("ST"), "STREET");
  EXPECT_EQ(TakeAbbreviationsFailure(), "");

  // A path that cannot be read.
  EXPECT_NE(LoadAbbreviations(dir / "no-such-file.txt"), "");
  EXPECT_EQ(AbbreviationCount(), 0u);
}

TEST_F(WordStep, ShippedTableHoldsTheDescriptionAbbreviations) {
  strSupportPath = pvtest::SupportDir().string() + "/";
  EXPECT_EQ(After("GO", "N"), "NORTH");
  EXPECT_EQ(TakeAbbreviationsFailure(), "");
  EXPECT_GT(AbbreviationCount(), 50u);
  EXPECT_EQ(After("STATION", "N"), "N");
  EXPECT_EQ(After(")", "NE"), "NORTHEAST");
  EXPECT_EQ(After("MAIN", "ST"), "STREET");
  EXPECT_EQ(After("", "HWY,"), "HIGHWAY,");
  EXPECT_EQ(After("", "NNE"), "NORTH-NORTHEAST");
  // "U.S." stays as written ("U.S. HIGHWAY 1"), "P.O." too.
  EXPECT_EQ(After("", "U.S."), "U.S.");
  EXPECT_EQ(After("", "P.O."), "P.O.");
  // No entry may shadow a unit word, or the equivalents would be lost.
  for (const char* unit : {"MI", "MILE", "MILES", "KM", "YDS", "YARDS", "FT", "FEET", "FOOT", "M", "METER",
                           "METERS", "INCH", "INCHES", "CM", "PT", "POINT", "MILE"}) {
    EXPECT_EQ(After("ROAD", unit), unit) << unit;
  }
}

TEST(ParseMixedNumber, Examples) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"1-1/2", "1.50"}, {"3/4", ".75"},  {"10-3/8", "10.38"}, {"1/0", ".00"},  {"2", "2.00"},
      {"0.5", ".50"},    {"", ".00"},     {"ABC", ".00"},      {"1-", "1.00"},  {"-1/2", "-.50"},
      {"1E40", ".00"},   {"2-1E40", "2.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseMixedNumber(c.text, 2), c.expected) << c.text;
  EXPECT_EQ(ParseMixedNumber("1-1/3", 3), "1.333");
}

TEST(LeadingNumberValue, ReadsAsFarAsItGoes) {
  EXPECT_EQ(LeadingNumberValue("5,"), 5);
  EXPECT_EQ(LeadingNumberValue("5 FT"), 5);
  EXPECT_EQ(LeadingNumberValue("5"), 5);
  EXPECT_EQ(LeadingNumberValue("1E3"), 1000);
  EXPECT_EQ(LeadingNumberValue(" 1 2.5X"), 12.5);
  EXPECT_EQ(LeadingNumberValue("A5"), 0);
  EXPECT_EQ(LeadingNumberValue("(8"), 0);
}

}  // namespace
