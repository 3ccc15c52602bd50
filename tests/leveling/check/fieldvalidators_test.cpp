// Field tests of the checkers against small tables written per test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "leveling/check/fieldvalidators.h"
#include "store/programwide.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

// The first letter of a line is not part of the code: "SQZSTA" holds code QZSTA. The code takes
// columns 2 to 7 and the name starts at column 8.
const char* kContrib =
    "FQZV   ORLAVEX SURVEY OFFICE\r\n"
    "SQZSTA EXAMPLE STATE ROADS OFFICE   \r\n"
    "CABC   ABC SURVEYING\r\n";

// Lower-case names on purpose: the tables are found without regard to case.
const char* kCountry =
    "RA*;CA CANADA\r\n"
    "RB*;ON ONTARIO\r\n"
    "RA*;US UNITED STATES\r\n"
    "RB*;VA VIRGINIA\r\n"
    "RC*;159;RICHMOND\r\n";

class FieldValidatorsTest : public ::testing::Test {
 protected:
  // Each test gets its own folder and tables, because several tests delete them.
  void SetUp() override {
    dir_ = pvtest::MakeTempDir("support");
    strSupportPath = dir_.string() + "/";
    pvtest::WriteBytes(dir_ / "contrib.dat", kContrib);
    pvtest::WriteBytes(dir_ / "country.DAT", kCountry);
  }
  fs::path dir_;
};

TEST_F(FieldValidatorsTest, CountryAndStateCodes) {
  struct Case { const char* code; bool known; } cases[] = {
      {"US", true}, {"us", false}, {"VA", true}, {"ON", true}, {"CA", true},
      {"15", false},  // county lines do not count
      {"US ", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(IsKnownCountryCode(c.code), c.known) << c.code;

  // No tables scope is open here, so the lookup goes back to the folder and notices at once that
  // the file is gone.
  fs::remove(dir_ / "country.DAT");
  EXPECT_FALSE(IsKnownCountryCode("US"));
  pvtest::WriteBytes(dir_ / "Country.dat", "RA*;US UNITED STATES\r\n");
  EXPECT_TRUE(IsKnownCountryCode("US")) << "a failed read is tried again";
}

TEST_F(FieldValidatorsTest, Times) {
  // The first two characters are the hours and the next two the minutes. Hours run to 24 with any
  // minutes up to 59, so "2459" passes and "2500" does not; "930" is too short, while a blank
  // after the fourth character does no harm.
  struct Case { const char* text; bool valid; } cases[] = {
      {"0000", true}, {"2459", true}, {"2500", false}, {"1260", false}, {"930", false},
      {" 930", false}, {"0930", true}, {"12AB", false}, {"", false}, {"1259 ", true},
      // Numbers that are no clock time still pass, as the checkers always read them.
      {"-930", true}, {"12.5", true},
      // Hours left blank are no hours (they read 0 and "12.5" after two
      // blanks passed as 00:12).
      {"  12.5", false}, {"  1230", false}};
  for (const Case& c : cases) EXPECT_EQ(IsValidHhmm(c.text), c.valid) << "\"" << c.text << "\"";
}

TEST_F(FieldValidatorsTest, AgencyCodesAndNames) {
  // The text starts out filled to show that a successful match clears it.
  std::string error = "x";
  // A name matches when it is the beginning of the table's name, so "EXAMPLE" is enough, but a
  // name that goes on beyond the table's, as with "EAST" below, is refused.
  EXPECT_TRUE(AgencyNameMatches("EXAMPLE", "QZSTA", &error));
  EXPECT_EQ(error, "");
  EXPECT_TRUE(AgencyNameMatches("EXAMPLE STATE ROADS OFFICE   ", " QZSTA "));
  EXPECT_FALSE(AgencyNameMatches("EXAMPLE STATE ROADS OFFICE EAST", "QZSTA"));
  EXPECT_FALSE(AgencyNameMatches("ORLAVEX", "QZSTA"));
  EXPECT_FALSE(AgencyNameMatches(" ORLAVEX", "QZV")) << "leading blanks count";

  EXPECT_TRUE(IsKnownAgencyCode("QZV"));
  EXPECT_TRUE(IsKnownAgencyCode(" ABC  "));
  // Codes, unlike names, must match whole: QZ is only the start of QZV.
  EXPECT_FALSE(IsKnownAgencyCode("QZ"));

  fs::remove(dir_ / "contrib.dat");
  // A table that cannot be read gives the same false as an unknown code, so the error text is what
  // tells the caller that the table failed.
  EXPECT_FALSE(IsKnownAgencyCode("QZV", &error));
  EXPECT_NE(error, "");
  EXPECT_FALSE(AgencyNameMatches("ORLAVEX", "QZV", &error));
  EXPECT_NE(error, "");
}

TEST_F(FieldValidatorsTest, ATablesScopeReadsEachTableOnce) {
  {
    // The first lookup of each kind must come before the files are removed, as it loads the table
    // that the scope then keeps. The name test afterwards is answered from the table read for the
    // agency code.
    ValidatorTablesScope scope;
    EXPECT_TRUE(IsKnownAgencyCode("QZV"));
    EXPECT_TRUE(IsKnownCountryCode("US"));
    fs::remove(dir_ / "contrib.dat");
    fs::remove(dir_ / "country.DAT");
    EXPECT_TRUE(IsKnownAgencyCode("QZV"));
    EXPECT_TRUE(AgencyNameMatches("ORLAVEX SURVEY", "QZV"));
    EXPECT_TRUE(IsKnownCountryCode("VA"));
  }
  EXPECT_FALSE(IsKnownAgencyCode("QZV")) << "the command's tables end with it";
  EXPECT_FALSE(IsKnownCountryCode("US"));
}

TEST(LetterTests, UpperLettersAndDigits) {
  // An empty text passes both tests, so a caller that needs a value must test for blank itself. A
  // byte above 127 is no letter here, even where a code page shows it as an accented capital.
  struct Case { const char* text; bool letters; bool lettersOrDigits; } cases[] = {
      {"", true, true}, {"ABC", true, true}, {"AB1", false, true}, {"aB", false, false},
      {"A B", false, false}, {"\xC9", false, false}, {"Z9", false, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsUpperLetters(c.text), c.letters) << c.text;
    EXPECT_EQ(IsUpperOrDigit(c.text), c.lettersOrDigits) << c.text;
  }
}

}  // namespace
