/*
 * Feeds single field values to the validators of the D-file check and compares the text they add
 * to a listing with the exact findings expected. The validators take part of their input from
 * globals, namely the SSN printed under a finding, the condition code and the monument code, so a
 * test sets these before it calls them. Two of the country tests also point the support path at a
 * small table of their own; a table once read is kept until the tables are reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checktestdata.h"
#include "dfilecheck/fieldvalidators.h"

namespace checktest {

class CheckValidatorsTest : public DFileCheckTest {
 protected:
  void SetUp() override {
    DFileCheckTest::SetUp();
    ResetCheckState();
    // Set after the reset so that the reset cannot undo it. Findings print it with four digits,
    // hence the 0007 in the expected texts.
    intCurrentSSN = 7;
  }
  // The validators append to it, so a test with several cases clears the text between them.
  CheckListing list;
};

// The kind is both printed in the messages and used to choose the rules that run.
struct DesignationCase {
  std::string kind;
  std::string text;
  std::string findings;  // the listing's lines, SSN lines included
};

// Several rules can fire on one text, and their order is part of the result. In "12-" no digit
// follows the minus sign and the sign is not the first character, giving two errors, while "-12"
// breaks neither rule. A leading decimal point draws its own error and the neighbour error; a
// leading plus sign draws only its own. BM counts only as a separate word, so "ABM 12" passes.
TEST_F(CheckValidatorsTest, DesignationRules) {
  const auto f = [](std::vector<std::string> lines) { return Finding(lines, "0007"); };
  const DesignationCase cases[] = {
      {"designation", "MARK 12", ""},
      {"designation", "12-",
       f({"--(ERROR) A minus sign in designation must be followed by a digit [0-9]."}) +
           f({"--(ERROR) A minus sign is only allowed as the first character of a(n) designation."})},
      {"designation", "-12", ""},
      // Both neighbours fail, so the same two-line error comes twice.
      {"designation", "X.Y",
       f({"--(ERROR) A decimal point in designation must be preceded by", "[0-9, blank] and followed by [0-9]."}) +
           f({"--(ERROR) A decimal point in designation must be preceded by",
              "[0-9, blank] and followed by [0-9]."})},
      {"designation", ".5",
       f({"--(ERROR) The first character of designation cannot be a decimal point."}) +
           f({"--(ERROR) A decimal point in designation must be preceded by",
              "[0-9, blank] and followed by [0-9]."})},
      {"designation", "A 1.5", ""},
      {"designation", "A+B", f({"--(ERROR) A plus sign in designation must be preceded and followed by a digit [0-9]."})},
      {"designation", "1+2", ""},
      {"designation", "+1", f({"--(ERROR) The first character of designation cannot be a plus sign. "})},
      {"designation", "A=B", ""},
      {"designation", "A=",
       f({"--(ERROR) An equal sign in designation must be preceded and", "followed by an alphanumeric [0-9, A-Z]."})},
      {"designation", " A", f({"--(ERROR) The first character of designation cannot be a blank."})},
      {"designation", "BM 12", f({"--(WARNING) The letters 'BM' should not appear in designation."})},
      {"designation", "A BM", f({"--(WARNING) The letters 'BM' should not appear in designation."})},
      {"designation", "ABM 12", ""},
      {"designation", "TIDAL 5", f({"--(WARNING) The word 'TIDAL' should not appear in designation."})},
      // Words that are agency codes: GPS and MON are common words.
      {"designation", "QZV MARK", f({"--(WARNING) Possible organization code [QZV] found within designation."})},
      {"designation", "GPS MON 5", ""},
      {"designation", "Mark 1x", f({"--(ERROR) Invalid character(s) [arkx] found in designation."})},
      {"designation", "A,B;C,", f({"--(ERROR) Invalid character(s) [,;,] found in designation."})},
      {"designation", "A  B", f({"--(ERROR) The designation contains embedded double spaces."})},
      // The alias runs no TIDAL, BM or organization rule.
      {"Alias", "BM QZV TIDAL", ""},
      {"Alias", " X", f({"--(ERROR) The first character of Alias cannot be a blank."})},
      {"designation", "", ""},
  };
  for (const DesignationCase& c : cases) {
    list.text.clear();
    CheckDesignation(c.kind, c.text, list);
    EXPECT_EQ(list.text, c.findings) << c.kind << " \"" << c.text << "\"";
  }
}

// The year is the last four characters when they are digits that follow a blank: "TEST1984" has no
// blank before them and "TEST 984" has only three digits. A finding does not hold the year back,
// as "A,B 2001" still gives 2001.
TEST_F(CheckValidatorsTest, StampingYieldsItsYear) {
  struct Case {
    std::string stamping, lastFour, findings;
  } cases[] = {
      {"TEST 1 1984", "1984", ""},
      {"TEST1984", "", ""},
      {"TEST 984", "", ""},
      {"A-1 B.2/C=3+ 2001", "2001", ""},
      {"A,B 2001", "2001", Finding({"--(ERROR) Invalid character(s) [,] found in stamping."}, "0007")},
      {" A  B", "",
       Finding({"--(ERROR) The first character of stamping cannot be a blank."}, "0007") +
           Finding({"--(ERROR) Stamping contains embedded double spaces."}, "0007")},
  };
  for (const Case& c : cases) {
    list.text.clear();
    // The leftover value shows that CheckStamping empties the result when it finds no year;
    // starting from an empty string would not.
    std::string lastFour = "old";
    CheckStamping(c.stamping, list, lastFour);
    EXPECT_EQ(lastFour, c.lastFour) << c.stamping;
    EXPECT_EQ(list.text, c.findings) << c.stamping;
  }
}

TEST_F(CheckValidatorsTest, QuadNameAndSpecialCodes) {
  CheckQuadName("ANNAPOLIS (NE), MD & CO-OP", list);
  EXPECT_EQ(list.text, "");
  CheckQuadName(" A.B", list);
  EXPECT_EQ(list.text,
            Finding({"--(ERROR) The first character in of the USGS quadrangle name cannot be a blank."}, "0007") +
                Finding({"--(ERROR) Invalid character(s) [.] found in USGS quadrangle name."}, "0007"));

  // Under condition S the codes must be blank for monuments 00 and ZA, while DD and Z take them. A
  // blank between codes is skipped, as "T F" shows, and "FFT" reports its repeated F once.
  strCondCode = "S";
  struct Case {
    std::string monument, codes, findings;
  } cases[] = {
      {"00", "F",
       Finding({"--(ERROR) Special application codes [F] must be blank",
                "for condition code [S] and monumentation code [00]."},
               "0007")},
      {"ZA", "F",
       Finding({"--(ERROR) Special application codes [F] must be blank",
                "for condition code [S] and monumentation code [ZA]."},
               "0007")},
      {"DD", "FOT", ""},
      {"Z", "T F", ""},
      {"DD", "FFT", Finding({"--(ERROR) Duplicate code found in special application codes [F]."}, "0007")},
      {"DD", "X",
       Finding({"--(ERROR) [X] in special application codes is invalid for",
                "condition code [S] and monumentation code [DD]."},
               "0007")},
  };
  for (const Case& c : cases) {
    list.text.clear();
    strMonumentCode = c.monument;
    CheckSpecialCodes(c.codes, list);
    EXPECT_EQ(list.text, c.findings) << c.monument << " " << c.codes;
  }
}

// Each lookup reports for itself: with the unknown country XX the state and the county fail too,
// which makes three findings. A blank county code skips the county lookup and the comparison of
// the name, so "ANNE ARUNDEL" without a code passes.
TEST_F(CheckValidatorsTest, CountryStateCountyWalk) {
  struct Case {
    std::string co, st, cc, name, findings;
  } cases[] = {
      {"US", "MD", "003", "ANNE ARUNDEL", ""},
      {"US", "MD", "   ", "", ""},
      {"US", "MD", "   ", "ANNE ARUNDEL", ""},
      {"US", "MD", "003", "ALLEGANY",
       Finding({"--(ERROR) County FIPS code [003] does not match ", "county full name [ALLEGANY]"}, "0007")},
      {"US", "MD", "999", "ANNE ARUNDEL",
       Finding({"--(ERROR) County FIPS code [999] is invalid for country code [US] and state code [MD]."}, "0007")},
      // The county search runs on through the states after the matched one.
      {"US", "MD", "049", "GENESEE", ""},
      {"XX", "MD", "003", "ANNE ARUNDEL",
       Finding({"--(ERROR) Country [XX] is invalid."}, "0007") +
           Finding({"--(ERROR) State [MD] is invalid for country [XX]."}, "0007") +
           Finding({"--(ERROR) County FIPS code [003] is invalid for country code [XX] and state code [MD]."},
                   "0007")},
      {"CA", "MD", "   ", "", Finding({"--(ERROR) State [MD] is invalid for country [CA]."}, "0007")},
      {"CA", "ON", "   ", "", ""},
  };
  for (const Case& c : cases) {
    list.text.clear();
    CheckCountryStateCounty(c.co, c.st, c.cc, c.name, list);
    EXPECT_EQ(list.text, c.findings) << c.co << c.st << c.cc << c.name;
  }
}

TEST_F(CheckValidatorsTest, CountryTableWithLfLineEnds) {
  const fs::path support = pvtest::MakeTempDir("lfsupport");
  pvtest::WriteBytes(support / "country.dat", "RA*;US UNITED STATES\nRB*;MD MARYLAND\nRC*;003;ANNE ARUNDEL\n");
  strSupportPath = (support / "").string();
  CheckCountryStateCounty("US", "MD", "003", "ANNE ARUNDEL", list);
  EXPECT_EQ(list.text, "");
  // Kept for the rest of the run: a removed table is not read again.
  fs::remove(support / "country.dat");
  CheckCountryStateCounty("US", "MD", "003", "ANNE ARUNDEL", list);
  EXPECT_EQ(list.text, "");
  // Dropping the kept tables forces a new read, which fails because the file is gone. A validator
  // throws in that case, whereas CheckDFile returns an error text to its caller.
  ResetCheckTables();
  EXPECT_THROW(CheckCountryStateCounty("US", "MD", "003", "ANNE ARUNDEL", list), CheckRunError);
}

TEST_F(CheckValidatorsTest, CountryWalkStopsAtTheNextCountry) {
  // A country named twice: only its first part counts, and a state is
  // looked for only there.
  const fs::path support = pvtest::MakeTempDir("twicesupport");
  // The first US part ends before "US AGAIN", so DC lies outside it. The county search starts at
  // the matched state and only goes forward: MD reaches 059 under VA, but VA does not get back to
  // 003 under MD.
  pvtest::WriteBytes(support / "country.dat",
                     "RA*;CA CANADA\r\nRB*;MD NOT THIS ONE\r\nRA*;US UNITED STATES\r\nRB*;MD MARYLAND\r\n"
                     "RC*;003;ANNE ARUNDEL\r\nRB*;VA VIRGINIA\r\nRC*;059;FAIRFAX\r\nRA*;US AGAIN\r\n"
                     "RB*;DC DISTRICT\r\nRC*;001;DISTRICT\r\n");
  strSupportPath = (support / "").string();
  struct Case {
    std::string co, st, cc, name, findings;
  } cases[] = {
      {"US", "MD", "003", "ANNE ARUNDEL", ""},
      // Counties of a later state of the same part are still found.
      {"US", "MD", "059", "FAIRFAX", ""},
      {"US", "VA", "059", "FAIRFAX", ""},
      {"US", "VA", "003", "ANNE ARUNDEL",
       Finding({"--(ERROR) County FIPS code [003] is invalid for country code [US] and state code [VA]."}, "0007")},
      {"US", "DC", "001", "DISTRICT",
       Finding({"--(ERROR) State [DC] is invalid for country [US]."}, "0007") +
           Finding({"--(ERROR) County FIPS code [001] is invalid for country code [US] and state code [DC]."},
                   "0007")},
      {"CA", "MD", "   ", "", ""},
      {"CA", "VA", "   ", "", Finding({"--(ERROR) State [VA] is invalid for country [CA]."}, "0007")},
  };
  for (const Case& c : cases) {
    list.text.clear();
    CheckCountryStateCounty(c.co, c.st, c.cc, c.name, list);
    EXPECT_EQ(list.text, c.findings) << c.co << c.st << c.cc << c.name;
  }
}

TEST_F(CheckValidatorsTest, LookupsAndCharacterScans) {
  // Empty text passes because no character in it fails, so a field that must not be blank needs a
  // test of its own.
  EXPECT_TRUE(IsUpperAlnum(""));
  EXPECT_TRUE(IsUpperAlnum("AB12"));
  EXPECT_FALSE(IsUpperAlnum("Ab12"));
  EXPECT_FALSE(IsUpperAlnum("AB 1"));

  // The match is exact, so a blank-padded field has to be trimmed before it is compared.
  EXPECT_TRUE(AgencyNameMatches("QZV", "QZV"));
  EXPECT_FALSE(AgencyNameMatches("QZV ", "QZV"));
  EXPECT_FALSE(AgencyNameMatches("qzv", "QZV"));

  // The category and setting lookups read the monument code from this global, so it has to be set
  // before each group of calls.
  strMonumentCode = "DD";
  EXPECT_TRUE(IsValidMonumentCategory("D"));
  EXPECT_FALSE(IsValidMonumentCategory("L"));
  EXPECT_FALSE(IsValidMonumentCategory(""));
  strMonumentCode = "05";
  EXPECT_TRUE(IsValidMonumentCategory("L"));
  strMonumentCode = "DA";
  EXPECT_TRUE(IsValidSetting("00"));
  EXPECT_FALSE(IsValidSetting("01"));

  // Each call starts the character list afresh but only ever sets the double-space flag, so a
  // caller that scans several texts has to clear the flag itself.
  std::string invalid;
  bool doubleSpace = false;
  FindInvalidSettingChars("SET IN 'ROCK' (A*B+C,D-E.F/G=H); #1", invalid, doubleSpace);
  EXPECT_EQ(invalid, ";#");
  EXPECT_FALSE(doubleSpace);
  FindInvalidSettingChars("A  B", invalid, doubleSpace);
  EXPECT_EQ(invalid, "");
  EXPECT_TRUE(doubleSpace);
  FindInvalidSettingChars("AB", invalid, doubleSpace);
  EXPECT_TRUE(doubleSpace);  // never cleared here

  // Agency names have a narrower rule than setting text: points are refused here and allowed
  // there. Every occurrence is listed in text order, so both points of "U.S." appear.
  FindInvalidAgencyNameChars("U.S. DEPT, A+B-C/D & co", invalid);
  EXPECT_EQ(invalid, "..&co");
}

}  // namespace checktest
