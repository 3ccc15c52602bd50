// The shipped TimeZones.dat against the machine's tzdata: counties of states
// that zones split get the letters of their IANA zone in January and July.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>
#include <QLocale>
#include <set>
#include <string>
#include <vector>

#include "leveling/refraction/timezones.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "store/texthelpers.h"
#include "store/programwide.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace {

// The letter of the hours added to local time to get UTC ("R" is +5).
std::string LetterOfZone(const char* iana, int month) {
  const QTimeZone zone{QByteArray(iana)};
  const QDateTime when(QDate(2024, month, 15), QTime(12, 0), zone);
  const int hours = -zone.offsetFromUtc(when) / 3600;
  return std::string(1, "MLKIHGFEDCBAZNOPQRSTUVWXY"[hours + 12]);
}

class ShippedTimeZonesTest : public ProgramStateTest {};

TEST_F(ShippedTimeZonesTest, SplitStateCountiesAgreeWithTzdata) {
  strSupportPath = pvtest::SupportDir().string() + "/";
  struct Case { const char* state; const char* county; const char* iana; } cases[] = {
      {"FL", "ESCAMBIA", "America/Chicago"},       {"FL", "DUVAL", "America/New_York"},
      {"TX", "EL PASO", "America/Denver"},         {"TX", "HARRIS", "America/Chicago"},
      {"IN", "LAKE", "America/Chicago"},           {"IN", "MARION", "America/Indiana/Indianapolis"},
      {"KY", "WARREN", "America/Chicago"},         {"KY", "JEFFERSON", "America/Kentucky/Louisville"},
      {"MI", "GOGEBIC", "America/Menominee"},      {"MI", "WAYNE", "America/Detroit"},
      {"OR", "MALHEUR", "America/Boise"},          {"ID", "KOOTENAI", "America/Los_Angeles"},
      {"ND", "BOWMAN", "America/Denver"},          {"NE", "SCOTTS BLUFF", "America/Denver"},
      {"SD", "PENNINGTON", "America/Denver"},      {"TN", "KNOX", "America/New_York"},
      {"KS", "SHERMAN", "America/Denver"},         {"AZ", "MARICOPA", "America/Phoenix"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.state) + " " + c.county);
    for (int month : {1, 7}) {
      std::string z1, z2, msg;
      int16_t flag = 0;
      DetermineTimeZone("US", c.state, c.county, DateSerial(2024, month, 15) + 0.5, z1, z2, flag, msg);
      EXPECT_EQ(msg, "");
      EXPECT_EQ(z1, LetterOfZone(c.iana, month)) << "month " << month;
    }
  }
  // A state without counties in the file answers for all of them.
  std::string z1, z2, msg;
  int16_t flag = 0;
  DetermineTimeZone("US", "CO", "DENVER", DateSerial(2024, 1, 15), z1, z2, flag, msg);
  EXPECT_EQ(z1, LetterOfZone("America/Denver", 1));
}

// Every state, district and territory of Country.dat's US block has its
// line, in order; the thirteen split states list every county and carry no
// letters themselves; every line with letters has the letters of a US zone
// of the machine's tzdata (January standard, July daylight) and region US.
TEST_F(ShippedTimeZonesTest, EveryStateAndSplitCountyWithTzdataLetters) {
  auto lines = [](const char* name) {
    std::vector<std::string> out;
    for (const std::string& l : SplitLines(pvtest::ReadBytes(pvtest::SupportDir() / name)))
      if (!l.empty()) out.push_back(l);
    return out;
  };
  std::vector<std::string> expected = {"RA*;US UNITED STATES"};
  const std::set<std::string> split = {"AZ", "FL", "ID", "IN", "KS", "KY", "MI",
                                       "ND", "NE", "OR", "SD", "TN", "TX"};
  bool us = false, inSplit = false;
  for (const std::string& l : lines("Country.dat")) {
    if (l.compare(0, 3, "RA*") == 0) {
      us = l.substr(4, 2) == "US";
    } else if (us && l.compare(0, 3, "RB*") == 0) {
      inSplit = split.count(l.substr(4, 2)) > 0;
      expected.push_back(TrimBlanks(l));
    } else if (us && inSplit && l.compare(0, 3, "RC*") == 0) {
      expected.push_back(l);
    }
  }
  ASSERT_GE(expected.size(), 57u);

  std::set<std::string> pairs;  // standard and daylight letters of US zones
  for (QLocale::Territory t : {QLocale::UnitedStates, QLocale::PuertoRico, QLocale::UnitedStatesVirginIslands,
                               QLocale::Guam, QLocale::AmericanSamoa, QLocale::NorthernMarianaIslands})
    for (const QByteArray& id : QTimeZone::availableTimeZoneIds(t))
      pairs.insert(LetterOfZone(id.constData(), 1) + LetterOfZone(id.constData(), 7));
  ASSERT_FALSE(pairs.empty());

  std::vector<std::string> got;
  std::set<std::string> splitSeen;
  for (const std::string& l : lines("TimeZones.dat")) {
    const bool letters = l.size() > 69;
    got.push_back(letters ? TrimBlanks(l.substr(0, 69)) : l);
    if (l.compare(0, 3, "RB*") == 0 && split.count(l.substr(4, 2))) {
      splitSeen.insert(l.substr(4, 2));
      EXPECT_FALSE(letters) << l;
    }
    if (l.compare(0, 3, "RA*") == 0) continue;
    if (!letters) continue;
    ASSERT_EQ(l.size(), 81u) << l;
    EXPECT_EQ(l.substr(79, 2), "US") << l;
    EXPECT_TRUE(pairs.count(l.substr(69, 1) + l.substr(71, 1))) << l;
    if (l[73] != ' ') {
      EXPECT_TRUE(pairs.count(l.substr(73, 1) + l.substr(75, 1))) << l;
    }
  }
  EXPECT_EQ(splitSeen, split);
  // County lines are compared whole; state lines without their padding.
  for (std::string& e : expected)
    if (e.compare(0, 3, "RC*") == 0) e = TrimBlanks(e);
  for (std::string& g : got) g = TrimBlanks(g);
  EXPECT_EQ(got, expected);

  strSupportPath = pvtest::SupportDir().string() + "/";
  struct Known { const char* state; const char* county; const char* winter; const char* summer; } known[] = {
      {"MD", "ANNE ARUNDEL", "R", "Q"}, {"KS", "ALLEN", "S", "R"}};
  for (const Known& k : known)
    for (int month : {1, 7}) {
      std::string z1, z2, msg;
      int16_t flag = 0;
      DetermineTimeZone("US", k.state, k.county, DateSerial(2024, month, 15) + 0.5, z1, z2, flag, msg);
      EXPECT_EQ(z1, month == 1 ? k.winter : k.summer) << k.state << " " << k.county << " " << month;
    }
}

}  // namespace
