// The lists of the time-zone window (countries, states, counties) and the
// zone letter of the computer's own offset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "leveling/refraction/zonelists.h"

namespace {

// TimeZones.dat lines with blanks around some of them (lines are trimmed
// before their columns are taken) and a state code two countries use.
const std::vector<std::string> kZoneListLines = {
    "RA*;US UNITED STATES",
    "RB*;AZ ARIZONA                                                       T S       US",
    "RC*;001;APACHE                                                       T S T T   US",
    "  RC*;003;COCHISE  ",
    "RB*;GU GUAM                                                          K K       US",
    "RA*;XX NOWHERE LAND",
    "RB*;AZ UNIDENTIFIED                                                  Z Z       US",
    "RA*;ZZ SECOND LAND",
    "RB*;QQ QUEBECISH                                                     R Q       US",
    "RB*;AZ AZURE",
    "RC*;100;BLUE COUNTY",
    "RA*;YY YONDER",
};

}  // namespace

TEST(ZoneLists, CountryEntriesAreTheRaLinesFromColumnFive) {
  const std::vector<std::string> countryDat = {"RA*;AD ANDORRA", "RB*;AL ALABAMA",
                                               "  RA*;US UNITED STATES  ", "", "XX"};
  EXPECT_EQ(CountryEntries(countryDat),
            (std::vector<std::string>{"AD ANDORRA", "US UNITED STATES"}));
}

TEST(ZoneLists, StatesOfACountryBlock) {
  const CountryStates us = StatesOfCountry(kZoneListLines, "US");
  EXPECT_EQ(us.states, (std::vector<std::string>{"AZ ARIZONA", "GU GUAM"}));
  EXPECT_FALSE(us.unidentified);

  const CountryStates none = StatesOfCountry(kZoneListLines, "XX");
  EXPECT_TRUE(none.states.empty());
  EXPECT_TRUE(none.unidentified);

  EXPECT_TRUE(StatesOfCountry(kZoneListLines, "YY").states.empty());
  EXPECT_TRUE(StatesOfCountry(kZoneListLines, "us").states.empty());  // codes compare exactly
  EXPECT_EQ(StatesOfCountry(kZoneListLines, "ZZ").states,
            (std::vector<std::string>{"QQ QUEBECISH", "AZ AZURE"}));
}

TEST(ZoneLists, CountiesOfAStateCodeInEveryCountry) {
  EXPECT_EQ(CountiesOfState(kZoneListLines, "AZ"),
            (std::vector<std::string>{"APACHE", "COCHISE", "BLUE COUNTY"}));
  EXPECT_TRUE(CountiesOfState(kZoneListLines, "GU").empty());
  EXPECT_TRUE(CountiesOfState(kZoneListLines, "").empty());
}

TEST(ZoneLists, ComputerOffsetAndItsLetter) {
  struct Case {
    int bias;
    bool daylight;
    int offset;
    const char* letter;
  };
  const Case cases[] = {
      {300, true, 4, "Q"},     // UTC-5 in daylight time
      {300, false, 5, "R"},
      {-330, false, -6, "F"},  // UTC+5:30: the hours are rounded down
      {0, false, 0, "Z"},
      {0, true, -1, "A"},      // UTC+0 in daylight time
      {-540, false, -9, "I"},
      {-600, false, -10, "K"}, // "J" is skipped
      {-720, false, -12, "M"},
      {720, false, 12, "Y"},
      {-780, false, -13, ""},  // UTC+13 has no letter
      {-840, false, -14, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComputerZoneOffset(c.bias, c.daylight), c.offset) << c.bias;
    EXPECT_EQ(ZoneLetterOfOffset(c.offset), c.letter) << c.offset;
  }
}
