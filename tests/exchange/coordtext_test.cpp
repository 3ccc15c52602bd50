// Positions found in descriptive text: the shape alphabet and the written
// forms, in table order.
#include <gtest/gtest.h>

#include <string>

#include "exchange/coordtext.h"

namespace {

struct CoordCase {
  const char* what;
  std::string text, latitude, longitude;
};

}  // namespace

TEST(CoordText, ShapeKeepsTheLengthAndItsAlphabet) {
  std::string shape;
  // A Windows-1252 degree sign, quotes, lower case, a slash and a tab.
  MatchCoordPattern("LAT. 38\xB0" "12'34.5\" n/w DMNWLOS\tx9", shape);
  EXPECT_EQ(shape, "L  . DD DD DD.D      DMNWLOS  D");
  MatchCoordPattern("", shape);
  EXPECT_EQ(shape, "");
}

TEST(CoordText, WrittenForms) {
  const CoordCase cases[] = {
      {"hyphens, hemisphere first", "N38-12-34.5 W077-12-34.5", "N381234.5", "W0771234.5"},
      {"LAT. and LONG. words", "LAT. 38 12 34.5 LONG. 077 12 34.5", "N381234.5", "W0771234.5"},
      {"degree, minute, second letters", "38D 12M 34.5S N 77D 12M 34.5S W", "N381234.5",
       "W0771234.5"},
      // The second decimal of a latitude is not taken; a longitude keeps both.
      {"two decimals", "38 12 34.56N 77 12 34.56 W", "N381234.5", "W0771234.56"},
      // A lower-case hemisphere becomes a blank: the form without one matches.
      {"lower-case hemisphere", "n38-12-34.5", "N381234.5", ""},
      {"seven digits before W", "AT 0771234.5W", "", "W0771234.5"},
      {"six digits before W match nothing", "AT 771234.5W", "", ""},
      // The letter written after a form without one gives its side (these
      // three were read N, nothing and W before).
      {"southern latitude between blanks", "AT 38 12 34.5 S", "S381234.5", ""},
      {"eastern longitude", "AT 0771234.5E", "", "E0771234.5"},
      {"hyphens then E", "AT 077-12-34.5E", "", "E0771234.5"},
      // A word beginning with S is no hemisphere: the latitude stays north.
      {"S of a word after a latitude", "AT 38 12 34.5 STATION", "N381234.5", ""},
      {"the words SOUTH and EAST", "38 12 34.5 SOUTH 77 12 34.5 EAST", "S381234.5", "E0771234.5"},
      {"first form in table order wins", "N38-12-34.5 AND N39-00-00.0", "N381234.5", ""},
      {"packed latitude", "N381234.5", "N381234.5", ""},
      {"two-digit degree longitude gets its zero", "W77 12 34.5", "", "W0771234.5"},
      {"empty text", "", "", ""},
  };
  for (const CoordCase& c : cases) {
    std::string lat = "old", lon = "old", err = "old";
    ParseLatLonText(c.text, lat, lon, err);
    EXPECT_EQ(lat, c.latitude) << c.what;
    EXPECT_EQ(lon, c.longitude) << c.what;
    EXPECT_EQ(err, "") << c.what;
  }
}

// Positions of the four quarters written in the forms of mark texts. Every
// row but the north-west ones failed before: a two-digit form read the last
// two digits of a three-digit longitude, and S and E were read as N and W
// or not at all.
TEST(CoordText, LongerFormsAndTheOtherHemispheres) {
  const CoordCase cases[] = {
      {"NW, three-digit degrees before W", "39 44 00.1 N 104 59 00.1 W", "N394400.1", "W1045900.1"},
      {"NW, LAT. and LONG. with letters", "LAT. 21 18 00.1 N LONG. 157 51 00.1 W", "N211800.1",
       "W1575100.1"},
      {"NW, degree letters, three digits", "104D 59M 00.1S W", "", "W1045900.1"},
      {"NW, blanks before W", "104 59 00.1  W", "", "W1045900.1"},
      {"SE, LAT. and LONG. with letters", "LAT. 33 52 10.1 S LONG. 151 12 30.1 E", "S335210.1",
       "E1511230.1"},
      {"SE, letters first", "S33-52-10.1 E151-12-30.1", "S335210.1", "E1511230.1"},
      {"SW, letters after", "22 54 30.5S 43 12 15.5 W", "S225430.5", "W0431215.5"},
      {"NE, packed", "N354000.5 E1394500.5", "N354000.5", "E1394500.5"},
      {"SE, degree letters", "33D 52M 10.1S S 151D 12M 30.1S E", "S335210.1", "E1511230.1"},
      {"equator and Greenwich", "N00-00-00.0 E000-00-00.0", "N000000.0", "E0000000.0"},
      // The seconds mark S before N is no hemisphere.
      {"NW, seconds mark", "38D 12M 34.5S N", "N381234.5", ""},
      // A word ending in S or E before the figures is no letter: the
      // longitude is read by the form without a letter, as before.
      {"a word before the figures", "PASS33-52-10.1 LINE151-12-30.1", "", "W1511230.1"},
  };
  for (const CoordCase& c : cases) {
    std::string lat = "old", lon = "old", err = "old";
    ParseLatLonText(c.text, lat, lon, err);
    EXPECT_EQ(lat, c.latitude) << c.what;
    EXPECT_EQ(lon, c.longitude) << c.what;
    EXPECT_EQ(err, "") << c.what;
  }
  // Whether the letter was written, for the import to keep the record's side.
  WrittenPosition w = FindWrittenPosition("LAT. 33 52 10.1 LONG. 151 12 30.1");
  EXPECT_EQ(w.latitude.text, "N335210.1");
  EXPECT_FALSE(w.latitude.letterWritten);
  EXPECT_FALSE(w.longitude.letterWritten);
  w = FindWrittenPosition("LAT. 33 52 10.1 N LONG. 151 12 30.1 W");
  EXPECT_TRUE(w.latitude.letterWritten);
  EXPECT_TRUE(w.longitude.letterWritten);
}

TEST(CoordText, TheFortyEightForms) {
  int lat = 0, lon = 0;
  for (const CoordPattern& p : CoordPatterns()) {
    (p.latitude ? lat : lon)++;
    // Each form takes its characters from inside or just after itself.
    EXPECT_LE(p.offset, static_cast<int>(p.pattern.size())) << p.pattern;
    EXPECT_EQ(p.prefix.empty(), p.pattern[0] == (p.latitude ? 'N' : 'W') && p.offset == 0)
        << p.pattern;
  }
  EXPECT_EQ(lat, 20);
  EXPECT_EQ(lon, 28);
}
