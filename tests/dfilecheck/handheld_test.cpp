/*
 * Tests two stages of hand-held position data: turning Garmin tab-separated text into
 * pipe-separated lines, and checking such lines by file rules and against database replies. The
 * conversion tests call ConvertGarminText directly and compare its error and output. The check
 * tests share a fixture that resets the program state around each test and answers fetches from a
 * map, so CheckHandHeldText gets its replies without a server. A test fills the map first, then
 * runs the check and compares the report byte for byte.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "dfilecheck/handheld.h"
#include "platform/programstate.h"
#include "store/programwide.h"
#include "store/startup.h"
#include "support/testenv.h"

namespace handheld_test {

// The degree sign is the single byte B0 here; the escape ends there because the m after it is not
// a hex digit.
const std::string kGrid = "Grid\tLat/Lon hddd\xB0mm'ss.s\"\r\n";
const std::string kHeader = "Header\tName\tDescription\tType\tPosition\tAltitude\r\n";

std::string Waypoint(const std::string& name, const std::string& desc, const std::string& pos) {
  return "Waypoint\t" + name + "\t" + desc + "\tUser Waypoint\t" + pos + "\t12 m\r\n";
}

// Of five waypoints two come through: AB12 falls out for its short name, AB1235 and AB1236 for
// descriptions that begin with a date. Jan Creek stays, since a month name alone is no date. W76
// 32 45.6 becomes W0763245.6, the degrees padded to three digits so that the columns keep their
// width.
TEST(HandHeldGarmin, ConvertsWaypointsAndSkipsShortNamesAndDates) {
  const std::string text = kGrid + "Datum\tNAD83\r\n\r\n" + kHeader +
                           Waypoint("AB1234", "Smith 2", "N38 12 34.5 W76 32 45.6") +
                           Waypoint("AB12", "short name", "N38 12 34.5 W077 12 34.5") +
                           Waypoint("AB1235", "08-JAN-08 12:34:56", "N38 12 34.5 W077 12 34.5") +
                           Waypoint("AB1236", "3/12/2007 note", "N38 12 34.5 W077 12 34.5") +
                           Waypoint("AB1237", "Jan Creek", "S12 30 00.0 E100 00 00.0");
  const GarminConversion c = ConvertGarminText(text, "DIDOV");
  EXPECT_EQ(c.error, "");
  EXPECT_EQ(c.output,
            "AB1234|SMITH 2|N381234.5|W0763245.6|HH2|DIDOV\r\n"
            "AB1237|JAN CREEK|S123000.0|E1000000.0|HH2|DIDOV\r\n");
}

TEST(HandHeldGarmin, LayoutStops) {
  struct Case {
    std::string text;
    std::string error;
  };
  // A waypoint that converts well by itself, so a stop in the cases below can come only from the
  // lines around it.
  const std::string wp = Waypoint("AB1234", "X", "N38 12 34.5 W76 32 45.6");
  const Case cases[] = {
      {"Datum\tNAD83\r\n" + kHeader + wp, "Invalid grid!"},
      {kGrid + "Datum\tWGS 84\r\n" + kHeader + wp, "Invalid datum!"},
      {kGrid + "Datum\tNAD83\r\n" + wp, "Invalid data format!"},
      // The degree sign in UTF-8 is taken too; a wrong header leaves the layout refused.
      {"Grid\tLat/Lon hddd\xC2\xB0mm'ss.s\"\r\nDatum\tNAD83\r\nHeader\tName\tX\tY\tZ\r\n" + wp,
       "Invalid data format!"},
  };
  for (const Case& c : cases) {
    const GarminConversion r = ConvertGarminText(c.text, "DIDOV");
    EXPECT_EQ(r.error, c.error) << c.text;
    // layoutError tells a refused layout from a bad data line; the short waypoint further down
    // sets error but not this flag.
    EXPECT_TRUE(r.layoutError);
    EXPECT_EQ(r.output, "");
  }
  // Lines before a stop stay written.
  const GarminConversion partial = ConvertGarminText(
      kGrid + "Datum\tNAD83\r\n" + kHeader + wp + "Datum\tWGS 84\r\n" + wp, "A");
  EXPECT_EQ(partial.error, "Invalid datum!");
  // The second wp follows the refused datum, so its absence here shows that reading ends at the
  // stop.
  EXPECT_EQ(partial.output, "AB1234|X|N381234.5|W0763245.6|HH2|A\r\n");
  // Too few fields is an error, not a crash.
  const GarminConversion shortLine =
      ConvertGarminText(kGrid + "Datum\tNAD83\r\n" + kHeader + "Waypoint\tAB1234\r\n", "A");
  EXPECT_FALSE(shortLine.layoutError);
  EXPECT_NE(shortLine.error, "");
  EXPECT_NE(ConvertGarminText("Header\tName\r\n", "A").error, "");
  // Binary input gives no output and no crash.
  EXPECT_EQ(ConvertGarminText(std::string("\0\x01\xff\t\r\n", 6), "A").output, "");
}

TEST(HandHeldGarmin, DatesInDescriptions) {
  for (const char* yes : {"08-JAN-08", "31-Dec-99", "3/12/2007", "03-12-07 "})
    EXPECT_TRUE(LooksLikeDate(yes)) << yes;
  // The refusals cover a day past 31, an unknown month, a month name without a date, and empty
  // text.
  for (const char* no : {"Smith 2  ", "JAN CREEK", "32-JAN-08", "08-XYZ-08", ""})
    EXPECT_FALSE(LooksLikeDate(no)) << no;
}

class HandHeldCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    // Set after the reset, so the reset cannot undo it. Joining an empty name leaves a separator
    // at the end of the path.
    strSupportPath = (pvtest::SupportDir() / "").string();
  }
  void TearDown() override { ResetProgramState(); }

  std::map<std::string, std::string> replies;
  // PIDs in the order requested, repeats included, so a test can prove which lines led to a fetch.
  std::vector<std::string> asked;
  // The returned function holds this fixture's address, so it must not outlive the test. It reads
  // the map at the time of the call; a PID without an entry plays the part of a server failure.
  HandHeldFetch Fetch() {
    return [this](const std::string& pid, std::string& reply, std::string& error) {
      // Recorded before the lookup, so a failed fetch counts as well.
      asked.push_back(pid);
      auto it = replies.find(pid);
      if (it == replies.end()) {
        error = "Server is temporarily unavailable!";
        return;
      }
      reply = it->second;
    };
  }
  static std::string Row(const std::string& item, const std::string& value) {
    // The blanks around the value are deliberate: designations match, and are printed in the
    // report, only if the reader trims them.
    return "<tr><td>" + item + "</td><td> " + value + " </td></tr>";
  }
};

TEST_F(HandHeldCheckTest, FileChecksFindingsAndColumns) {
  // The reply has a UID but no designation or position, so nothing can be compared and the
  // findings come from the hand-held lines alone.
  const std::string db = "<html><table>" + Row("UID", "5") + "</table>";
  for (const char* pid : {"AB1234", "AB1235"}) replies[pid] = db;
  const std::string text =
      "AB1234|ONE|N381234.5|W0763245.6|HH2|DIDOV\r\n"
      "XX|TWO|N|W|HH2\r\n"
      "AB1234|ONE|X381234.5|W0763245.6|HH1|NOSUCH\r\n"
      "   \r\n"
      "AB1235|THREE|N991234.56|E0763245.66|HH3\r\n";
  // The third line gathers several findings under one PID, the later ones indented seven places,
  // the width of a PID and a blank. Its HH1 is what calls for two decimals; the same coordinates
  // pass as HH2 in the first line. The blank line gives no finding.
  const HandHeldCheck c = CheckHandHeldText(text, Fetch());
  EXPECT_EQ(c.fetchError, "");
  EXPECT_EQ(c.report,
            "PID              PROBLEM\r\n\r\n"
            "XX - Invalid PID\r\n"
            "AB1234 Duplicate PID found.\r\n"
            "       N/S expected.  (X381234.5)\r\n"
            "       Invalid Latitude. (381234.5)  Two decimal places expected.\r\n"
            "       Invalid Longitude. (0763245.6)  Two decimal places expected.\r\n"
            "       Invalid agency code. (NOSUCH)\r\n"
            "AB1235 Invalid latitude. (N991234.56)\r\n"
            "       Invalid HH code. (HH3)  HH1 or HH2 expected.\r\n");
  // The invalid-PID line is not sent.
  EXPECT_EQ(asked, (std::vector<std::string>{"AB1234", "AB1234", "AB1235"}));
}

TEST_F(HandHeldCheckTest, DatabaseComparison) {
  // 10.1" and 9.9" apart in latitude; the DB with more decimals is better.
  replies["AB0001"] = Row("UID", "1") + Row("DESIGNATION", "ONE") +
                      Row("NAD 83 LAT", "N381244.6") + Row("NAD 83 LON", "W0763245.6");
  // One usable coordinate is enough for the quality finding: the longitude is NULL, yet the
  // latitude's single decimal equals the hand-held one.
  replies["AB0002"] = Row("UID", "2") + Row("DESIGNATION", "OTHER") +
                      Row("NAD 83 LAT", "N381244.4") + Row("NAD 83 LON", "NULL");
  // UID 0 means not found, and it ends the comparison: the differing designation X is not
  // reported.
  replies["AB0003"] = Row("UID", "0") + Row("DESIGNATION", "X");
  // Upper-case tags without closing ones must be read too. A reply with no UID row is not taken as
  // a PID that was not found.
  replies["AB0004"] = "<TR><TD>NAD 83 LON<TD>W0763245.66";
  const std::string text =
      "AB0001|ONE|N381234.5|W0763245.6|HH2\r\n"
      "AB0002|TWO|N381234.5|W0763245.6|HH2\r\n"
      "AB0003|THREE|N381234.5|W0763245.6|HH2\r\n"
      "AB0004|FOUR|N381234.56|W0763245.66|HH1\r\n";
  const HandHeldCheck c = CheckHandHeldText(text, Fetch());
  EXPECT_EQ(c.report,
            "PID              PROBLEM\r\n\r\n"
            "AB0001 HH quality equal to or less than DB quality.\r\n"
            "       HH 83 latitude (N381234.5) is more that 10 seconds different from DB "
            "(N381244.6)\r\n"
            "AB0002 HH designation (TWO) does not match DB value (OTHER)\r\n"
            "       HH quality equal to or less than DB quality.\r\n"
            "AB0003 PID not found in DB.\r\n"
            "AB0004 HH quality equal to or less than DB quality.\r\n");
}

// Positions compared as signed values: the other hemisphere is far away,
// the equator and the 180th meridian are crossed the short way. AB0011,
// AB0012 and AB0015 failed before (no finding, no finding, a finding).
TEST_F(HandHeldCheckTest, TheFourQuartersAreComparedSigned) {
  // Database values carry one decimal and the hand-held ones two, with equal designations, so
  // neither the quality nor the name finding can hide a position result.
  auto db = [](const char* uid, const char* lat, const char* lon) {
    return Row("UID", uid) + Row("DESIGNATION", "M") + Row("NAD 83 LAT", lat) + Row("NAD 83 LON", lon);
  };
  replies["AB0011"] = db("11", "N391234.5", "W0771234.5");
  replies["AB0012"] = db("12", "N391234.5", "W0771234.5");
  replies["AB0013"] = db("13", "S391234.6", "E0771234.6");
  replies["AB0014"] = db("14", "S000000.1", "E0000000.1");
  // Across the equator 0.1 and 0.05 seconds add up to 0.15, and the same across the zero meridian,
  // far below the limit of 10.
  replies["AB0015"] = db("15", "S000000.1", "E1795959.9");
  // E1795959.9 and W1795959.95 are 0.15 seconds apart across the 180th meridian, though plain
  // subtraction gives nearly 360 degrees.
  replies["AB0016"] = db("16", "N381234.6", "W0771234.6");
  const std::string text =
      "AB0011|M|S391234.55|W0771234.55|HH1\r\n"
      "AB0012|M|N391234.55|E0771234.55|HH1\r\n"
      "AB0013|M|S391234.55|E0771234.55|HH1\r\n"
      "AB0014|M|N000000.05|W0000000.05|HH1\r\n"
      "AB0015|M|S000000.05|W1795959.95|HH1\r\n"
      "AB0016|M|N381234.55|W0771234.55|HH1\r\n";
  const HandHeldCheck c = CheckHandHeldText(text, Fetch());
  EXPECT_EQ(c.report,
            "PID              PROBLEM\r\n\r\n"
            "AB0011 HH 83 latitude (S391234.55) is more that 10 seconds different from DB "
            "(N391234.5)\r\n"
            "AB0012 HH 83 longitude (E0771234.55) is more that 10 seconds different from DB "
            "(W0771234.5)\r\n");
}

TEST_F(HandHeldCheckTest, FetchErrorStopsTheCheck) {
  // An empty reply without an error lets the check go on, with no finding; AB0002 has no entry and
  // so fails.
  replies["AB0001"] = "";
  const HandHeldCheck c = CheckHandHeldText(
      "AB0001|ONE|N381234.5|W0763245.6|HH2\r\nAB0002|TWO|N381234.5|W0763245.6|HH2\r\n"
      "AB0003|X|N381234.5|W0763245.6|HH2\r\n",
      Fetch());
  EXPECT_EQ(c.fetchError, "Server is temporarily unavailable!");
  // Two requests, not three: AB0003 is not asked for after the failure.
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(c.report, "PID              PROBLEM\r\n\r\n");
}

}  // namespace handheld_test
