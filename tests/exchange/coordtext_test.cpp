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
      // A latitude between blanks is northern whatever follows.
      {"southern latitude between blanks", "AT 38 12 34.5 S", "N381234.5", ""},
      {"eastern longitude", "AT 0771234.5E", "", ""},
      // A form without hemisphere letter matches whatever letter follows.
      {"hyphens without hemisphere", "AT 077-12-34.5E", "", "W0771234.5"},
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
