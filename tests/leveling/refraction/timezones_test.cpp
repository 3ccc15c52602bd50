// Time-zone letters of a place and date against a small TimeZones.dat.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "leveling/refraction/timezones.h"
#include "platform/oldtext.h"
#include "store/programwide.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

// A TimeZones.dat line: the text up to column 69, then the zone data.
std::string Zone(std::string head, const std::string& letters = "", const std::string& region = "") {
  if (letters.empty() && region.empty()) return head + "\r\n";
  head.resize(69, ' ');
  head += letters;
  if (!region.empty()) {
    head.resize(79, ' ');
    head += region;
  }
  return head + "\r\n";
}

std::string Fixture() {
  return Zone("RA*;US UNITED STATES") +
         Zone("RB*;CO COLORADO", "T S", "US") +
         Zone("RB*;FL FLORIDA") +
         Zone("RC*;031;DUVAL", "R Q", "US") +
         Zone("RC*;033;ESCAMBIA", "S R S R", "US") +
         Zone("RB*;IN INDIANA") +
         Zone("RC*;019;CLARK", "R Q", "US") +
         Zone("RC*;089;LAKE", "S R", "US") +
         Zone("RC*;097;MARION", "R Q", "US") +
         Zone("RB*;AZ ARIZONA", "T T") +  // no region of its own: the country's (blank, US)
         Zone("RA*;DE GERMANY", "A B", "EU") +
         Zone("RA*;BS BAHAMAS", "R Q", "BA") +
         Zone("RA*;QQ NOWHERE", "R Q", "ZZ");
}

class TimeZonesTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    dir_ = pvtest::MakeTempDir("tz");
    strSupportPath = dir_.string() + "/";
    pvtest::WriteBytes(dir_ / "timezones.DAT", Fixture());
  }
  struct Out { std::string z1, z2; int16_t flag; std::string msg; };
  Out Ask(const std::string& country, const std::string& state, const std::string& county, double date) {
    Out o{"?", "?", 5, "?"};
    DetermineTimeZone(country, state, county, date, o.z1, o.z2, o.flag, o.msg);
    return o;
  }
  fs::path dir_;
};

double At(int y, int m, int d, int hour = 0) { return DateSerial(y, m, d) + hour / 24.0; }

TEST_F(TimeZonesTest, ChangeoverDays) {
  struct Case { const char* name; double date; const char* letter; int flag; } cases[] = {
      {"day before US-2007 start", At(2007, 3, 10, 23), "R", 0},
      {"US-2007 start at midnight", At(2007, 3, 11), "Q", -1},
      {"US-2007 end at midnight still daylight", At(2007, 11, 4), "Q", -1},
      {"US-2007 end at noon", At(2007, 11, 4, 12), "R", 0},
      {"end of 2010", At(2010, 11, 7), "Q", -1},
      {"1986 US-old: 26 April", At(1986, 4, 26), "R", 0},
      {"1986 US-old: 27 April", At(1986, 4, 27), "Q", -1},
      {"1987 US-1987: 4 April", At(1987, 4, 4), "R", 0},
      {"1987 US-1987: 5 April", At(1987, 4, 5), "Q", -1},
      // Years after the table follow the US-2007 rule: 10 March to 3 November 2024.
      {"2024 before", At(2024, 3, 9), "R", 0},
      {"2024 start", At(2024, 3, 10), "Q", -1},
      {"2024 end", At(2024, 11, 3), "Q", -1},
      {"2024 after", At(2024, 11, 4), "R", 0},
      {"2021", At(2021, 7, 1), "Q", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Out o = Ask("US", "FL", "DUVAL", c.date);
    EXPECT_EQ(o.z1, c.letter);
    EXPECT_EQ(o.flag, c.flag);
    EXPECT_EQ(o.msg, "");
  }
}

TEST_F(TimeZonesTest, RegionsAndAlternateLetters) {
  EXPECT_EQ(Ask("DE", "", "", At(2019, 3, 30)).z1, "A");
  EXPECT_EQ(Ask("DE", "", "", At(2019, 3, 31)).z1, "B");
  EXPECT_EQ(Ask("DE", "", "", At(2019, 10, 27)).z1, "B");
  EXPECT_EQ(Ask("DE", "", "", At(2019, 10, 28)).z1, "A");
  // Bahamas keep the 1987 rule every year: first Sunday of April 2010 is the 4th.
  EXPECT_EQ(Ask("BS", "", "", At(2010, 3, 20)).z1, "R");
  EXPECT_EQ(Ask("BS", "", "", At(2010, 4, 4)).z1, "Q");

  Out esc = Ask("US", "FL", "ESCAMBIA", At(2015, 7, 1));
  EXPECT_EQ(esc.z1, "R");
  EXPECT_EQ(esc.z2, "R");
  esc = Ask("US", "FL", "ESCAMBIA", At(2015, 1, 1));
  EXPECT_EQ(esc.z1, "S");
  EXPECT_EQ(esc.z2, "S");

  // A state line with zone data answers for every county of it.
  Out co = Ask("US", "CO", "DENVER", At(2015, 7, 1));
  EXPECT_EQ(co.z1, "S");
  EXPECT_EQ(co.flag, -1);
}

TEST_F(TimeZonesTest, SpecialCases) {
  // Equal standard and daylight letters never give a set flag.
  Out az = Ask("US", "AZ", "", At(2015, 7, 1));
  EXPECT_EQ(az.z1, "T");
  EXPECT_EQ(az.flag, 0);

  // A place not in the file: empty letters, no message.
  Out none = Ask("US", "FL", "NOWHERE", At(2015, 7, 1));
  EXPECT_EQ(none.z1, "");
  EXPECT_EQ(none.z2, "");
  EXPECT_EQ(none.flag, 0);
  EXPECT_EQ(none.msg, "");

  // Before the table: a message and the outputs as passed.
  Out early = Ask("US", "FL", "DUVAL", At(1975, 7, 1));
  EXPECT_EQ(early.msg, "Unable to determine time zone");
  EXPECT_EQ(early.z1, "?");
  EXPECT_EQ(early.flag, 5);

  // A region without a rule: standard letters, no daylight time, a message.
  Out odd = Ask("QQ", "", "", At(2015, 7, 1));
  EXPECT_EQ(odd.z1, "R");
  EXPECT_EQ(odd.flag, 0);
  EXPECT_NE(odd.msg.find("ZZ"), std::string::npos);

  // Letters and case count exactly.
  EXPECT_EQ(Ask("us", "FL", "DUVAL", At(2015, 7, 1)).z1, "");
}

TEST_F(TimeZonesTest, IndianaBefore2006) {
  // The override gives the same letter as zone and alternate.
  struct Case { const char* county; double date; const char* letter; const char* alternate; int flag; } cases[] = {
      {"CLARK", At(2005, 7, 1), "Q", "Q", -1},
      {"CLARK", At(2005, 1, 1), "R", "R", 0},
      {"LAKE", At(2005, 1, 1), "S", "S", 0},
      {"LAKE", At(2005, 7, 1), "R", "R", -1},
      {"MARION", At(2005, 7, 1), "R", "R", 0},
      // From 2006 the file's letters apply (no alternate letters in the fixture).
      {"LAKE", At(2006, 1, 1), "S", "", 0},
      {"MARION", At(2006, 7, 1), "Q", "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.county);
    Out o = Ask("US", "IN", c.county, c.date);
    EXPECT_EQ(o.z1, c.letter);
    EXPECT_EQ(o.z2, c.alternate);
    EXPECT_EQ(o.flag, c.flag);
  }
}

// The table of 1976-2020 and the rules agree: each year's first daylight day
// is the rule's Sunday and the day before it is standard time.
TEST_F(TimeZonesTest, TableYearsMatchTheRules) {
  for (int year = 1976; year <= 2030; ++year) {
    SCOPED_TRACE(year);
    double start = 0;
    if (year < 1987) {
      start = DateSerial(year, 4, 30);
      while (Weekday(start) != 1) start -= 1;  // last Sunday of April
    } else if (year < 2007) {
      start = DateSerial(year, 4, 1);
      while (Weekday(start) != 1) start += 1;  // first Sunday of April
    } else {
      start = DateSerial(year, 3, 8);
      while (Weekday(start) != 1) start += 1;  // second Sunday of March
    }
    EXPECT_EQ(Ask("US", "FL", "DUVAL", start).flag, -1);
    EXPECT_EQ(Ask("US", "FL", "DUVAL", start - 0.5).flag, 0);
    double euEnd = DateSerial(year, 11, 1) - 1;
    while (Weekday(euEnd) != 1) euEnd -= 1;  // last Sunday of October
    EXPECT_EQ(Ask("DE", "", "", euEnd).z1, "B");
    EXPECT_EQ(Ask("DE", "", "", euEnd + 0.5).z1, "A");
  }
}

TEST_F(TimeZonesTest, MissingFileIsAMessage) {
  fs::remove(dir_ / "timezones.DAT");
  ResetTimeZoneCache();
  Out o = Ask("US", "FL", "DUVAL", At(2015, 7, 1));
  EXPECT_NE(o.msg, "");
  EXPECT_EQ(o.z1, "?");
}

TEST(ZoneLetterNameTest, Names) {
  EXPECT_EQ(ZoneLetterName(-1, "W"), "Aleutian/Hawii Standard Time");
  EXPECT_EQ(ZoneLetterName(0, "J"), "Unknown Time Zone");
  EXPECT_EQ(ZoneLetterName(-1, "R"), "Central Daylight Saving Time");
  EXPECT_EQ(ZoneLetterName(0, "R"), "Eastern Standard Time");
  EXPECT_EQ(ZoneLetterName(1, "Q"), "Atlantic Standard Time");  // only -1 means daylight
  EXPECT_EQ(ZoneLetterName(0, ""), "Unknown Time Zone");
}

}  // namespace
