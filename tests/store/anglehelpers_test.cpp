#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "store/anglehelpers.h"
#include "store/charcodeorder.h"
#include "platform/oldtext.h"
#include "support/testenv.h"

namespace {

double Dms(double d, double m, double s) { return DegToRad(d + m / 60 + s / 3600); }

// The smallest azimuth in radians whose value in degrees (x 180 / pi) is at
// least `deg`: DegToRad(348.75) comes back as 348.74999999999994, so range
// bounds are tested on the degree value the helper actually sees.
double AzimuthAtLeast(double deg) {
  double r = DegToRad(deg);
  while (r * 180 / PI < deg) r = std::nextafter(r, 10.0);
  while (r > 0 && std::nextafter(r, 0.0) * 180 / PI >= deg) r = std::nextafter(r, 0.0);
  return r;
}

TEST(PiConstants, AreTheFifteenDigitLiteralsNotTheTruePi) {
  EXPECT_EQ(PI, 3.14159265358979);
  EXPECT_NE(PI, std::acos(-1.0));
  EXPECT_EQ(TWO_PI, 6.28318530717958);
  EXPECT_EQ(HALF_PI, PI / 2);
  EXPECT_EQ(THREE_HALF_PI, 4.712388980384685);
  EXPECT_EQ(DegToRad(180), PI);
  EXPECT_EQ(RadToDeg(PI), 180);
}

TEST(RadToDMS, EveryStyleAndPadding) {
  struct Case { double angle; int style, decimals; bool blankPad, zeroPad; std::string out; };
  const double a = Dms(45, 30, 15.12345);
  const Case cases[] = {
      {a, 4, 5, false, false, "453015.12345"},
      {a, 4, 5, false, true, "0453015.12345"},
      {a, 1, 5, false, false, "45.301512345"},
      {a, 2, 5, false, false, "45 30 15.12345"},
      {a, 3, 5, false, false, "45-30-15.12345"},
      {a, 5, 5, false, false, "45\xB0" "30'15.12345\""},
      {a, 2, 2, false, false, "45 30 15.12"},
      {a, 2, 0, false, false, "45 30 15"},
      {a, 2, 5, true, false, " 45 30 15.12345"},
      // The zero-pad flag wins over the blank-pad flag.
      {a, 2, 5, true, true, "045 30 15.12345"},
      {Dms(-5, 0, 0), 2, 0, true, false, "-  5 00 00"},
      {Dms(-5, 0, 0), 4, 0, false, true, "-0050000"},
      {-Dms(0, 30, 0), 2, 0, false, false, "-0 30 00"},
      {Dms(45, 30, 59.9999999), 2, 5, false, false, "45 31 00.00000"},
      {Dms(45, 59, 59.9999999), 2, 5, false, false, "46 00 00.00000"},
      {Dms(359, 59, 59.9999999), 2, 5, false, false, "0 00 00.00000"},
      // No decimals: the carry limit is 59.5 seconds.
      {Dms(45, 30, 59.6), 2, 0, false, false, "45 31 00"},
      {Dms(45, 30, 59.4), 2, 0, false, false, "45 30 59"},
      {0, 4, 5, false, true, "0000000.00000"},
      {Dms(123, 4, 5.5), 1, 1, false, false, "123.04055"},
  };
  for (const auto& c : cases) {
    std::string out = "untouched";
    RadToDMS(c.angle, out, c.style, c.decimals, c.blankPad, c.zeroPad);
    EXPECT_EQ(out, c.out) << c.out;
  }
}

// The texts as they were built before the seconds were worked out from the
// scaled value: every part through the number patterns.
std::string PatternRadToDMS(double angle, int style, int decimals, bool blankPad, bool zeroPad) {
  if (decimals < 0) decimals = 0;
  double deg = angle * 180 / PI;
  std::string sign;
  if (deg < 0) {
    sign = "-";
    deg = -deg;
  }
  double d = std::floor(deg);
  double m = std::floor((deg - d) * 60);
  float s = static_cast<float>(((deg - d) * 60 - m) * 60);
  if (s >= static_cast<float>(Val("59." + std::string(static_cast<std::size_t>(decimals), '9') + "5"))) {
    s = 0;
    m += 1;
  }
  if (m == 60) {
    m = 0;
    d += 1;
  }
  if (s == 0 && m == 0 && d == 360) d = 0;
  const std::string D = sign + (zeroPad    ? FormatNumber(d, "000")
                                : blankPad ? PadFormat(d, "##0")
                                           : FormatNumber(d, "0"));
  const std::string M = FormatNumber(m, "00");
  const std::string S =
      FormatSingle(s, decimals == 0 ? std::string("00") : "00." + std::string(static_cast<std::size_t>(decimals), '0'));
  switch (style) {
    case 1: {
      std::string packed = S;
      packed.erase(std::remove(packed.begin(), packed.end(), '.'), packed.end());
      return D + "." + M + packed;
    }
    case 2: return D + " " + M + " " + S;
    case 3: return D + "-" + M + "-" + S;
    case 4: return D + M + S;
    default: return D + "\xB0" + M + "'" + S + "\"";
  }
}

// Seconds on and next to every rounding boundary (halves of the last place
// kept), whole seconds, and random angles of both signs: the same text as
// through the number patterns, in every style and for 0 to 5 decimals.
TEST(RadToDMS, SameTextAsThroughTheNumberPatterns) {
  std::vector<double> angles;
  for (int d : {0, 5, 45, 123, 359})
    for (int m : {0, 30, 59})
      for (int hundredths = 0; hundredths < 6000; hundredths += 5) {
        const double exact = Dms(d, m, hundredths / 100.0);
        angles.push_back(exact);
        angles.push_back(std::nextafter(exact, 10.0));
        angles.push_back(std::nextafter(exact, -10.0));
        angles.push_back(-exact);
      }
  // Degrees of every width up to the largest count held, and the carries
  // into them.
  angles.push_back(0.0);
  angles.push_back(-0.0);
  for (int d : {9, 99, 360, 999, 1000, 9999, 10000, 32766})
    for (double s : {0.0, 59.94, 59.95, 59.9995, 59.99996, 59.999996})
      for (int m : {0, 59}) {
        angles.push_back(Dms(d, m, s));
        angles.push_back(-Dms(d, m, s));
      }
  unsigned seed = 98;
  for (int i = 0; i < 40000; ++i) {
    seed = seed * 1103515245u + 12345u;
    const double u = static_cast<double>(seed >> 4) / static_cast<double>(1u << 28);
    angles.push_back((u - 0.25) * 8);
  }
  long compared = 0;
  for (double angle : angles)
    for (int decimals : {0, 1, 2, 3, 5})
      for (int style = 1; style <= 5; ++style)
        for (int pad = 0; pad < 3; ++pad) {
          if ((style != 2 && style != 4 && pad > 0) || (decimals == 5 && style != 4)) continue;
          std::string out;
          RadToDMS(angle, out, style, decimals, pad == 1, pad == 2);
          const std::string expected = PatternRadToDMS(angle, style, decimals, pad == 1, pad == 2);
          if (out != expected) {
            ADD_FAILURE() << angle << " style " << style << " decimals " << decimals << " pad " << pad << ": "
                          << out << " instead of " << expected;
            return;
          }
          ++compared;
        }
  EXPECT_GT(compared, 500000);
}

TEST(RadToDMS, UnknownStyleOrUnholdableAngleLeavesTheTextAlone) {
  for (int style : {0, 6, -1}) {
    std::string out = "keep";
    RadToDMS(Dms(45, 0, 0), out, style, 5, false, false);
    EXPECT_EQ(out, "keep");
  }
  for (double bad : {double(NAN), double(INFINITY), 1e10}) {
    std::string out = "keep";
    RadToDMS(bad, out, 2, 5, false, false);
    EXPECT_EQ(out, "keep") << bad;
  }
  for (double tooLarge : {Dms(32767, 59, 59.96), Dms(32768, 0, 0), -Dms(32768, 0, 0)}) {
    std::string out = "keep";
    RadToDMS(tooLarge, out, 4, 1, false, true);
    EXPECT_EQ(out, "keep");
  }
  std::string out = "keep";
  RadToDMS(Dms(45, 0, 0), out, 2, -3, false, false);  // negative decimals count as none
  EXPECT_EQ(out, "45 00 00");
}

TEST(DMSToRad, EveryAcceptedForm) {
  struct Case { std::string in; double angle; std::string textAfter; };
  const Case cases[] = {
      {"45 30 15", Dms(45, 30, 15), "45 30 15"},
      {"45-30-15", Dms(45, 30, 15), "45-30-15"},
      {"45,30,15", Dms(45, 30, 15), "45,30,15"},
      {"45:30:15", Dms(45, 30, 15), "45:30:15"},
      {"45.3015", Dms(45, 30, 15), "45.3015"},
      {"453015", Dms(45, 30, 15), "453015"},
      {"  45 30 15  ", Dms(45, 30, 15), "45 30 15"},
      // Packed reading, not decimal degrees.
      {"45.5", Dms(45, 5, 0), "45.5"},
      {"45.301512345", Dms(45, 30, 15.12345), "45.301512345"},
      {"453015.12345", Dms(45, 30, 15.12345), "453015.12345"},
      {"0453015.12345", Dms(45, 30, 15.12345), "0453015.12345"},
      {"1203015", Dms(120, 30, 15), "1203015"},
      {"-45 30 15", -Dms(45, 30, 15), "45 30 15"},
      {"-45-30-15", -Dms(45, 30, 15), "45-30-15"},
      {"+45 30 15", Dms(45, 30, 15), "+45 30 15"},
      {"45", Dms(0, 0, 0), "45"},  // fewer than 5 characters and no separator is an error
      {"45 30", Dms(45, 30, 0), "45 30"},
      {"45 30 15 99", Dms(45, 30, 15), "45 30 15 99"},
      {"359 59 59.9", Dms(359, 59, 59.9), "359 59 59.9"},
  };
  for (const auto& c : cases) {
    std::string text = c.in, error = "old";
    double angle = 99;
    DMSToRad(text, angle, error);
    if (c.in == "45") {
      EXPECT_EQ(error, "<*** Invalid angle - 45 ***>");
      continue;
    }
    EXPECT_EQ(error, "") << c.in;
    EXPECT_DOUBLE_EQ(angle, c.angle) << c.in;
    EXPECT_EQ(text, c.textAfter) << c.in;
  }
}

TEST(DMSToRad, InvalidTextsGiveTheirMessageAndZero) {
  struct Case { std::string in, error; };
  const Case cases[] = {
      {"4530", "<*** Invalid angle - 4530 ***>"},
      {"", "<*** Invalid angle -  ***>"},
      {"45(30)", "<*** Invalid angle - 45(30) ***>"},
      {"4+5", "<*** Invalid angle - 4+5 ***>"},
      {"45*30*15", "<*** Invalid angle - 45*30*15 ***>"},
      {"#45", "<*** Invalid angle - #45 ***>"},
      {"-4530", "<*** Invalid angle - 4530 ***>"},
      {"45 75 10", "<*** Invalid minutes input (75) ***>"},
      {"400 10 10", "<*** Invalid degrees input (400) ***>"},
      {"45 10 60", "<*** Invalid seconds input (60) ***>"},
      // Later checks replace earlier messages.
      {"400 75 75", "<*** Invalid seconds input (75) ***>"},
      {"457510", "<*** Invalid minutes input (75) ***>"},
      {"45.7510", "<*** Invalid minutes input (75) ***>"},
      {"1E999 0 0", "<*** Invalid degrees input (1E999) ***>"},
      // Too large to hold once negated twice: the old run-time's overflow.
      {"--1E999 0 0", "Overflow"},
  };
  for (const auto& c : cases) {
    std::string text = c.in, error;
    double angle = 99;
    DMSToRad(text, angle, error);
    EXPECT_EQ(error, c.error) << c.in;
    EXPECT_EQ(angle, 0) << c.in;
  }
}

TEST(DMSToRad, RoundTripsWithRadToDMS) {
  for (double deg : {0.0, 1.5, 45.504201, 89.999, 179.123456, 359.5}) {
    std::string text;
    RadToDMS(DegToRad(deg), text, 4, 5, false, true);
    std::string error;
    double back = 0;
    DMSToRad(text, back, error);
    EXPECT_EQ(error, "");
    EXPECT_NEAR(RadToDeg(back), deg, 0.00001 / 3600) << text;
  }
}

// The hemisphere rule: only "S" (latitude) and "E" (longitude), in either
// case and with blanks or NULs around, are the negative side; a blank letter
// reads as north and west, as before letters were read.
TEST(Hemisphere, LettersSignTheStoredAngle) {
  struct Case { std::string text, letter; AngleAxis axis; double deg; };
  const Case cases[] = {
      {"123000.00000", "S", AngleAxis::Latitude, -12.5},
      {"123000.00000", "s", AngleAxis::Latitude, -12.5},
      {"123000.00000", std::string(" S\0", 3), AngleAxis::Latitude, -12.5},
      {"123000.00000", "N", AngleAxis::Latitude, 12.5},
      {"123000.00000", " ", AngleAxis::Latitude, 12.5},
      {"123000.00000", std::string("\0", 1), AngleAxis::Latitude, 12.5},
      {"123000.00000", "E", AngleAxis::Latitude, 12.5},
      {"1511200.00000", "E", AngleAxis::Longitude, -151.2},
      {"1511200.00000", "e", AngleAxis::Longitude, -151.2},
      {"1511200.00000", "W", AngleAxis::Longitude, 151.2},
      {"1511200.00000", "", AngleAxis::Longitude, 151.2},
      {"1511200.00000", "S", AngleAxis::Longitude, 151.2},
      {"1511200.00000", "EE", AngleAxis::Longitude, 151.2},
      // A sign in the stored text is DMSToRad's; the side negates it again.
      {"-123000", "S", AngleAxis::Latitude, 12.5},
      {"-123000", "N", AngleAxis::Latitude, -12.5},
      {std::string("123000\0\0", 8), "S", AngleAxis::Latitude, -12.5},
  };
  for (const auto& c : cases) {
    std::string error = "stale";
    const double v = SignedAngle(c.text, c.letter, c.axis, error);
    EXPECT_EQ(error, "") << c.text << " [" << c.letter << "]";
    EXPECT_NEAR(RadToDeg(v), c.deg, 1e-9) << c.text << " [" << c.letter << "]";
  }
  std::string error;
  EXPECT_EQ(SignedAngle("12X", "S", AngleAxis::Latitude, error), 0.0);
  EXPECT_NE(error, "");
  // Zero is never "-0".
  EXPECT_FALSE(std::signbit(SignedAngle("000000", "S", AngleAxis::Latitude, error)));
}

TEST(Hemisphere, LetterToStoreChangesOnlyWhenTheSideDoes) {
  struct Case { bool negative; std::string stored; AngleAxis axis; std::string out; };
  const Case cases[] = {
      {false, " ", AngleAxis::Latitude, " "},   {false, "N", AngleAxis::Latitude, "N"},
      {false, "n", AngleAxis::Latitude, "N"},   {false, "S", AngleAxis::Latitude, "N"},
      {true, " ", AngleAxis::Latitude, "S"},    {true, "N", AngleAxis::Latitude, "S"},
      {true, "s", AngleAxis::Latitude, "S"},    {false, "", AngleAxis::Longitude, ""},
      {true, "e", AngleAxis::Longitude, "E"},   {false, "w", AngleAxis::Longitude, "W"},
      {false, "W", AngleAxis::Longitude, "W"},  {false, "E", AngleAxis::Longitude, "W"},
      {true, "W", AngleAxis::Longitude, "E"},   {true, " ", AngleAxis::Longitude, "E"},
      {true, "E", AngleAxis::Longitude, "E"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HemisphereLetter(c.negative, c.stored, c.axis), c.out)
        << c.negative << " [" << c.stored << "]";
}

// The one writer of a stored position. Expected texts from GeoConvert -d
// (-p 0: one decimal of the seconds; -p 3: four), written beside each row.
TEST(StoredAngle, PaddedDegreesUpperCaseLetterSecondsCarriedOnce) {
  struct Case { double degrees; AngleAxis axis; int decimals; std::string text, letter; };
  const auto lat = AngleAxis::Latitude;
  const auto lon = AngleAxis::Longitude;
  const Case cases[] = {
      // North-west, as every import wrote them before.
      {38.5, lat, 1, "383000.0", "N"},             // 38d30'00.0"N
      {77.5, lon, 1, "0773000.0", "W"},            // 077d30'00.0"W
      {77.25003429167, lon, 5, "0771500.12345", "W"},  // 077d15'00.12345"W
      // One-digit degrees: padded to 2 and 3 digits.
      {5.5, lat, 1, "053000.0", "N"},              // 05d30'00.0"N
      {2.2944444444, lon, 1, "0021740.0", "W"},    // 002d17'40.0"W
      // South and east.
      {-33.86, lat, 1, "335136.0", "S"},           // 33d51'36.0"S
      {-151.2111111, lon, 1, "1511240.0", "E"},    // 151d12'40.0"E
      // The equator and Greenwich.
      {0, lat, 1, "000000.0", "N"},                // 00d00'00.0"N
      {0, lon, 1, "0000000.0", "W"},               // 000d00'00.0"E (no side)
      {-0.0000138889, lat, 2, "000000.05", "S"},   // 00d00'00.0500"S
      // Seconds that round to 60: 77d59'59.949996" (-p 3: 59.9500) is
      // written 59.95 at seven digits, carried once to the next minute.
      {77.99998611, lon, 1, "0780000.0", "W"},
      {-77.99998611, lon, 2, "0775959.95", "E"},   // 077d59'59.9500"E
      {9.99999999, lat, 1, "100000.0", "N"},       // 10d00'00.0"N
      {-89.99999999, lat, 1, "900000.0", "S"},     // 90d00'00.0"S
  };
  for (const auto& c : cases) {
    const StoredAngle s = StoredAngleOf(DegToRad(c.degrees), c.axis, c.decimals);
    EXPECT_EQ(s.text, c.text) << c.degrees;
    EXPECT_EQ(s.letter, c.letter) << c.degrees;
  }
  // No mark holds these: nothing is written.
  for (double bad : {95.0, -90.5})
    EXPECT_TRUE(StoredAngleOf(DegToRad(bad), lat, 1).text.empty()) << bad;
  EXPECT_TRUE(StoredAngleOf(DegToRad(361.0), lon, 1).text.empty());
  EXPECT_TRUE(StoredAngleOf(std::nan(""), lon, 1).letter.empty());
}

TEST(StoredAngle, GivenTextsPaddedLettersByTheOneRule) {
  const auto lat = AngleAxis::Latitude;
  const auto lon = AngleAxis::Longitude;
  EXPECT_EQ(PaddedAngleText("383000.12345", lat), "383000.12345");
  EXPECT_EQ(PaddedAngleText("771500.12345", lon), "0771500.12345");
  EXPECT_EQ(PaddedAngleText("53000.0", lat), "053000.0");
  EXPECT_EQ(PaddedAngleText("  90102.1 ", lon), "0090102.1");
  EXPECT_EQ(PaddedAngleText("1511240", lon), "1511240");
  EXPECT_EQ(PaddedAngleText(std::string("383000\0\0", 8), lat), "383000");
  // Not a packed text: as it stands.
  EXPECT_EQ(PaddedAngleText("5.5", lat), "5.5");
  EXPECT_EQ(PaddedAngleText("38-30-00", lat), "38-30-00");
  EXPECT_EQ(PaddedAngleText("", lon), "");
  // Separated texts of the boxes and files, run together.
  EXPECT_EQ(PackedAngleText("38-30-00.12345", lat), "383000.12345");
  EXPECT_EQ(PackedAngleText("77-15-00.12345", lon), "0771500.12345");
  EXPECT_EQ(PackedAngleText("077-15-00.12345", lon), "0771500.12345");
  EXPECT_EQ(PackedAngleText("5 30 0.5", lat), "053000.5");
  EXPECT_EQ(PackedAngleText("151,12,40", lon), "1511240");
  EXPECT_EQ(PackedAngleText("38-30", lat), "383000");
  EXPECT_EQ(PackedAngleText("38-30.5-00", lat), "38-30.5-00");
  // A box's sign is its side; the stored letter changes only with the side.
  const StoredAngle south = StoredAngleOfBox("-33-51-36.0", " ", lat);
  EXPECT_EQ(south.text, "335136.0");
  EXPECT_EQ(south.letter, "S");
  const StoredAngle west = StoredAngleOfBox("77-15-00.12345", " ", lon);
  EXPECT_EQ(west.text, "0771500.12345");
  EXPECT_EQ(west.letter, " ");
  EXPECT_EQ(StoredAngleOfBox("-1511240.0", "w", lon).letter, "E");
  EXPECT_EQ(StoredAngleOfBox("  ", "e", lon).text, "");
  struct Case { std::string in; AngleAxis axis; std::string out; };
  const Case letters[] = {{"N", lat, "N"}, {"s", lat, "S"}, {" ", lat, "N"}, {"", lat, "N"},
                          {"X", lat, "N"}, {"W", lon, "W"}, {"e", lon, "E"}, {" ", lon, "W"},
                          {std::string(1, '\0'), lon, "W"}};
  for (const auto& c : letters) EXPECT_EQ(WrittenLetter(c.in, c.axis), c.out) << "[" << c.in << "]";
  // A file's pair: padded, its letter upper-case; a blank or another text
  // kept for the checks to name.
  const StoredAngle fromFile = StoredAngleOfText(" 90102.1", "s", lat);
  EXPECT_EQ(fromFile.text + fromFile.letter, "090102.1S");
  EXPECT_EQ(StoredAngleOfText("771500.1", "e", lon).letter, "E");
  EXPECT_EQ(StoredAngleOfText("771500.1", " ", lon).letter, " ");
  EXPECT_EQ(StoredAngleOfText("771500.1", "X", lon).letter, "X");
  EXPECT_EQ(StoredAngleOfText("383000.1", "E", lat).letter, "E");
}

TEST(Hemisphere, BoxTextsCarryTheSideAsASign) {
  struct Case { std::string text, letter; AngleAxis axis; std::string box; };
  const Case cases[] = {
      {"123000.00000 ", "S", AngleAxis::Latitude, "-123000.00000"},
      {"123000.00000", "N", AngleAxis::Latitude, "123000.00000"},
      {"123000.00000", " ", AngleAxis::Latitude, "123000.00000"},
      {"1511200.00000", "E", AngleAxis::Longitude, "-1511200.00000"},
      {"1511200.00000", "W", AngleAxis::Longitude, "1511200.00000"},
      {"-1511200", "E", AngleAxis::Longitude, "1511200"},
      {"   ", "S", AngleAxis::Latitude, ""},
  };
  for (const auto& c : cases) {
    const std::string box = SignedAngleText(c.text, c.letter, c.axis);
    EXPECT_EQ(box, c.box) << c.text << " [" << c.letter << "]";
    bool negative = false;
    const std::string back = UnsignedAngleText(box, negative);
    EXPECT_EQ(back, negative ? box.substr(1) : box);
  }
  bool negative = false;
  EXPECT_EQ(UnsignedAngleText(" - 33.8599722 ", negative), "33.8599722");
  EXPECT_TRUE(negative);
  EXPECT_EQ(UnsignedAngleText("33-51-35.9", negative), "33-51-35.9");
  EXPECT_FALSE(negative);
}

TEST(IsValidDMS, PackedFieldsAgainstTheirLimits) {
  struct Case { std::string in; int limit; bool ok; };
  const Case cases[] = {
      {"453015.12345", 90, true},     {"0900000.00000", 90, true},  {"1795959.99999", 360, true},
      {"", 90, true},                 {"4530", 90, true},            {"953015.1", 90, false},
      {"456015.1", 90, false},        {"453060.1", 90, false},       {"45A015.1", 90, false},
      {"-453015", 90, false},         {"3603015", 360, true},         {"3613015", 360, false},       {"453015 ", 90, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidDMS(c.in, c.limit), c.ok) << c.in;
}

TEST(AzimuthToPoint, RangesIncludeTheirLowerBound) {
  struct Case { double deg; const char* point; };
  const Case cases[] = {{0, "N"},        {11.25, "NNE"}, {11.2, "N"},     {90, "E"},
                        {180, "S"},      {200, "SSW"},   {270, "W"},      {315, "NW"},
                        {348.5, "NNW"},  {348.75, "N"},  {359.9, "N"},    {101.25, "ESE"}};
  for (const auto& c : cases) {
    std::string point = "old";
    AzimuthToPoint(AzimuthAtLeast(c.deg), point);
    EXPECT_EQ(point, c.point) << c.deg;
  }
  // A bound in degrees carried through radians is the bound: 348.75, 303.75
  // and 326.25 came back a little below it (348.75 gave "NNW").
  const Case viaRadians[] = {{348.75, "N"}, {303.75, "NW"}, {326.25, "NNW"}, {101.25, "ESE"}, {11.25, "NNE"}};
  for (const auto& c : viaRadians) {
    std::string point = "old";
    AzimuthToPoint(DegToRad(c.deg), point);
    EXPECT_EQ(point, c.point) << c.deg;
  }
  std::string full = "old";
  AzimuthToPoint(std::nextafter(DegToRad(360.0), 0.0), full);
  EXPECT_EQ(full, "N");
  // Clearly below a bound still belongs to the range before it.
  std::string below = "old";
  AzimuthToPoint(DegToRad(348.7499), below);
  EXPECT_EQ(below, "NNW");
  for (double bad : {-0.001, 360.0, 400.0}) {
    std::string point = "old";
    AzimuthToPoint(DegToRad(bad), point);
    EXPECT_EQ(point, "old") << bad;
  }
  std::string point = "old";
  AzimuthToPoint(NAN, point);
  EXPECT_EQ(point, "old");
}

TEST(PointToWords, ExactAbbreviationsOnly) {
  EXPECT_EQ(PointToWords("N"), "NORTH");
  EXPECT_EQ(PointToWords("NNE"), "NORTH-NORTHEAST");
  EXPECT_EQ(PointToWords("WSW"), "WEST-SOUTHWEST");
  EXPECT_EQ(PointToWords("nne"), "");
  EXPECT_EQ(PointToWords(" N"), "");
  EXPECT_EQ(PointToWords(""), "");
}

TEST(ToMeters, UnitTable) {
  EXPECT_EQ(ToMeters(100, "FT"), 30.48006096012195);
  EXPECT_EQ(ToMeters(100, "sft"), 30.48006096012195);
  EXPECT_EQ(ToMeters(100, "IFT"), 30.48);
  EXPECT_EQ(ToMeters(1, "SM"), 1609.3472186944389);
  EXPECT_EQ(ToMeters(2, "k"), 2000);
  for (const char* km : {"KM", "K ", " K", "km"}) EXPECT_EQ(ToMeters(2, km), 2000) << km;
  EXPECT_EQ(ToMeters(1, "KF"), 1000 / 3.28083333333333);
  EXPECT_EQ(ToMeters(1, "YD"), 3 / 3.28083333333333);
  EXPECT_EQ(ToMeters(7.5, "M"), 7.5);
  EXPECT_EQ(ToMeters(7.5, "mt"), 7.5);
  // The code is not trimmed: anything not in the table gives 0.
  for (const char* other : {"FT ", " FT", "", "KMS", "MI", "  K"}) EXPECT_EQ(ToMeters(5, other), 0) << other;
}

TEST(PadFormat, RightJustifiesToThePatternNeverCuts) {
  EXPECT_EQ(PadFormat(12, "0000"), "0012");
  EXPECT_EQ(PadFormat(5, "##0"), "  5");
  EXPECT_EQ(PadFormat("", "0000"), "    ");
  EXPECT_EQ(PadFormat("   ", "00"), "  ");
  EXPECT_EQ(PadFormat(123456, "00"), "123456");
  EXPECT_EQ(PadFormat(2.5, "##0.00"), "  2.50");
  EXPECT_EQ(PadFormat(-2.5, "##0.00"), " -2.50");
  EXPECT_EQ(PadFormat("12", "0000"), "0012");
  EXPECT_EQ(PadFormat(" 7 ", "##0"), "  7");
  EXPECT_EQ(PadFormat("AB", "0000"), "  AB");
  // A numeric text is formatted as the whole number, thousands separators and all.
  EXPECT_EQ(PadFormat("1,000.5", "#0.00"), "1000.50");
  EXPECT_EQ(PadFormat("-1,234", "00000"), "-01234");
  EXPECT_EQ(PadFormat("1E2", "0000"), "0100");
}

TEST(RectToPolar, EveryQuadrantAndAxis) {
  struct Case { double first, second, direction, length; };
  const Case cases[] = {
      {0, -1, THREE_HALF_PI, 1}, {0, 1, HALF_PI, 1},   {1, 0, 0, 1},  {-1, 0, PI, 1},
      {0, 0, 0, 0},              {1, 1, std::atan(1.0), std::sqrt(2.0)},
      {-1, 1, PI - std::atan(1.0), std::sqrt(2.0)},   {-1, -1, PI + std::atan(1.0), std::sqrt(2.0)},
      {1, -1, TWO_PI - std::atan(1.0), std::sqrt(2.0)}, {3, 4, std::atan(4.0 / 3.0), 5},
  };
  for (const auto& c : cases) {
    double direction = -9, length = -9;
    RectToPolar(c.first, c.second, direction, length);
    EXPECT_EQ(direction, c.direction) << c.first << "," << c.second;
    EXPECT_EQ(length, c.length) << c.first << "," << c.second;
  }
}

TEST(Atan2, OldQuadrantRules) {
  EXPECT_EQ(Atan2(0, -1), 0);
  EXPECT_EQ(Atan2(1, 0), HALF_PI);
  EXPECT_EQ(Atan2(-1, 0), -HALF_PI);
  EXPECT_EQ(Atan2(0, 0), 0);
  EXPECT_EQ(Atan2(-1, -1), -(PI - std::atan(1.0)));
  EXPECT_NEAR(Atan2(-1, -1), -3 * PI / 4, 1e-15);
  EXPECT_EQ(Atan2(1, -1), PI - std::atan(1.0));
  EXPECT_EQ(Atan2(1, 1), std::atan(1.0));
}

TEST(SmallMath, ArcSinAndHyperbolics) {
  EXPECT_EQ(ArcSin(2), 0);
  EXPECT_EQ(ArcSin(-2), 0);
  EXPECT_EQ(ArcSin(1), HALF_PI);
  EXPECT_EQ(ArcSin(-1), -HALF_PI);
  EXPECT_NEAR(ArcSin(0.5), std::asin(0.5), 1e-15);
  EXPECT_NEAR(SinH(1), std::sinh(1.0), 1e-15);
  EXPECT_NEAR(CosH(1), std::cosh(1.0), 1e-15);
  EXPECT_NEAR(CosSquared(PI / 3), 0.25, 1e-14);
}

TEST(SortByColumn, StableByCharacterCodeFromTheColumn) {
  using V = std::vector<std::string>;
  struct Case { V in; int column; V out; };
  const Case cases[] = {
      // Two elements are put in order too (a project of two marks lists
      // them sorted); one or none stay as they are.
      {{"B", "A"}, 1, {"A", "B"}},
      {{"1X", "2X"}, 2, {"1X", "2X"}},
      {{"B"}, 1, {"B"}},
      {{}, 1, {}},
      {{"", "B", "A"}, 1, {"", "A", "B"}},
      {{"a", "B", "AB", "A"}, 1, {"A", "AB", "B", "a"}},
      // Equal keys keep their order.
      {{"1X", "2A", "3X", "4A"}, 2, {"2A", "4A", "1X", "3X"}},
      {{"ZZZ", "Y", "XA"}, 3, {"Y", "XA", "ZZZ"}},
      {{"\xE9", "z", "A"}, 1, {"A", "z", "\xE9"}},
      // Character codes are Unicode: the euro sign (0x80) and S with caron
      // (0x8A) come after y with diaeresis (0xFF), a non-breaking blank before.
      {{"\x80", "\x8A", "\xFF", "\xA0", "~"}, 1, {"~", "\xA0", "\xFF", "\x8A", "\x80"}},
      {{"X\x80", "X\xFF", "X", "X\x80" "A", "X\x80"}, 1, {"X", "X\xFF", "X\x80", "X\x80", "X\x80" "A"}},
      {{"C", "B", "A"}, 0, {"A", "B", "C"}},
  };
  for (const auto& c : cases) {
    V v = c.in;
    SortByColumn(v, c.column);
    EXPECT_EQ(v, c.out);
  }
}

TEST(CharCodeOrder, SameAsAStableSortByCharacterCode) {
  // Keys that share long heads, differ only in length, or hold the letters
  // that sort after 0xFF, with many repeats.
  std::uint32_t seed = 777;
  const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  const std::string letters = std::string("AAB \x80\x8A\x9F\xA0\xFF~z", 11) + std::string(1, '\0');
  for (int round = 0; round < 40; ++round) {
    std::vector<std::string> texts(next() % 300);
    for (std::string& t : texts) {
      t.assign("PREFIX12", next() % 9);
      for (std::size_t k = next() % 6; k > 0; --k) t += letters[(next() >> 8) % letters.size()];
    }
    const std::vector<std::string_view> keys(texts.begin(), texts.end());
    std::vector<std::size_t> expected(texts.size());
    for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = i;
    std::stable_sort(expected.begin(), expected.end(),
                     [&](std::size_t a, std::size_t b) { return CharCodeLess(keys[a], keys[b]); });
    ASSERT_EQ(CharCodeOrder(keys), expected);
  }
}

TEST(HasC1Letter, AnyPlaceInTextsOfEveryLength) {
  // The letters 0x80-0x9F and their neighbours, at every place of texts
  // that end inside and at the edges of the blocks read at once.
  const unsigned char probes[] = {0x80, 0x8A, 0x9F, 0x7F, 0xA0, 0x00, 0x60, 0xE0, 0xFF, 0x20};
  for (std::size_t size = 0; size <= 70; ++size) {
    const std::string plain(size, 'A');
    ASSERT_FALSE(HasC1Letter(plain)) << size;
    for (std::size_t at = 0; at < size; ++at) {
      for (unsigned char b : probes) {
        std::string text = plain;
        text[at] = static_cast<char>(b);
        ASSERT_EQ(HasC1Letter(text), b >= 0x80 && b <= 0x9F) << size << " " << at << " " << int{b};
        // The same text seen from an odd start.
        const std::string shifted = "x" + text;
        ASSERT_EQ(HasC1Letter(std::string_view(shifted).substr(1)), b >= 0x80 && b <= 0x9F);
      }
    }
  }
}

TEST(CharCodeOrder, LargeSetsAsAStableSortByCharacterCode) {
  // Sets large enough to be parted place by place: any byte (0x80-0x9F in
  // some sets only, so both ways of comparing whole texts are met), empty
  // texts, equal keys, keys alike in their first sixteen places and beyond,
  // a NUL where a shorter key ends, and the blank-filled keys of a listing.
  std::uint32_t seed = 4242;
  const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int round = 0; round < 24; ++round) {
    const bool c1 = round % 2 == 0;
    std::vector<std::string> texts(200 + next() % 3000);
    for (std::string& t : texts) {
      switch (next() % 6) {
        case 0:
          break;  // empty
        case 1:
          t = texts[next() % texts.size()];  // a repeat (or what stands there yet)
          break;
        case 2:
          t = std::string("SAME HEAD OF 16C", next() % 17) + std::string(next() % 3, '\0');
          break;
        default: {
          t = next() % 2 ? "A LONG COMMON HEAD, PAST SIXTEEN" : "";
          for (std::size_t k = next() % 40; k > 0; --k) {
            unsigned char b = static_cast<unsigned char>(next() >> 13);
            if (!c1 && (b & 0xE0) == 0x80) b = static_cast<unsigned char>(b + 0x40);
            if (next() % 3 == 0) b = static_cast<unsigned char>("AB \x80\xFF"[next() % 5]);
            if (!c1 && b == 0x80) b = 'Z';
            t += static_cast<char>(b);
          }
          if (round % 3 == 0) t.resize(40, ' ');  // blank-filled, as a listing's keys
        }
      }
    }
    const std::vector<std::string_view> keys(texts.begin(), texts.end());
    std::vector<std::size_t> expected(texts.size());
    for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = i;
    std::stable_sort(expected.begin(), expected.end(),
                     [&](std::size_t a, std::size_t b) { return CharCodeLess(keys[a], keys[b]); });
    ASSERT_EQ(CharCodeOrder(keys), expected) << "round " << round;
  }
  EXPECT_TRUE(CharCodeOrder({}).empty());
}

TEST(SortByColumnValue, StableByAbsoluteLeadingNumber) {
  using V = std::vector<std::string>;
  V v = {"A -5", "B 3", "C x", "D 10", "E 3.0", "F -1"};
  SortByColumnValue(v, 3);
  EXPECT_EQ(v, (V{"C x", "F -1", "B 3", "E 3.0", "A -5", "D 10"}));
  V two = {"9", "1"};
  SortByColumnValue(two, 1);
  EXPECT_EQ(two, (V{"9", "1"}));
}

TEST(SortFileUnique, SortsDropsRepeatsAndBlanksWritesCrLf) {
  const auto dir = pvtest::MakeTempDir("sortfile");
  const auto file = dir / "list.txt";
  pvtest::WriteBytes(file, "C\r\nA\r\n   \r\nB\nA\r\n\r\nB\r\na\r\n");
  std::string error = "old";
  SortFileUnique(file.string(), error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(pvtest::ReadBytes(file), "A\r\nB\r\nC\r\na\r\n");

  // Two lines are sorted with or without a final line end.
  for (const char* two : {"B\r\nA\r\n", "B\r\nA"}) {
    pvtest::WriteBytes(file, two);
    SortFileUnique(file.string(), error);
    EXPECT_EQ(pvtest::ReadBytes(file), "A\r\nB\r\n");
  }
}

TEST(SortFileUnique, MissingFileIsReportedAndNothingIsCreated) {
  const auto dir = pvtest::MakeTempDir("sortmissing");
  std::string error;
  SortFileUnique((dir / "none.txt").string(), error);
  EXPECT_EQ(error, "File not found");
  EXPECT_FALSE(std::filesystem::exists(dir / "none.txt"));
  SortFileUnique(dir.string(), error);  // a folder
  EXPECT_NE(error, "");
  EXPECT_TRUE(std::filesystem::is_directory(dir));
}

TEST(TextCounts, FieldsOccurrencesTagsDecimalsLetters) {
  EXPECT_EQ(CountFields("A,B,C", ","), 2);
  EXPECT_EQ(CountFields("", ","), 0);
  EXPECT_EQ(CountFields(",,", ","), 2);
  EXPECT_EQ(CountFields("A::B", "::"), 1);
  EXPECT_EQ(CountFields("A,B", ""), 0);

  EXPECT_EQ(CountOccurrences("AAA", "AA"), 2);
  EXPECT_EQ(CountOccurrences("ABAB", "B"), 2);
  EXPECT_EQ(CountOccurrences("ABC", "X"), 0);
  EXPECT_EQ(CountOccurrences("", "X"), 0);
  EXPECT_EQ(CountOccurrences("AAA", "A"), 3);
  // An empty sought text occurs nowhere (it must not loop for ever).
  EXPECT_EQ(CountOccurrences("ABC", ""), 0);

  EXPECT_EQ(StripHtmlTags("<td>X</TD>"), "<td>X");
  EXPECT_EQ(StripHtmlTags("<HTML><BODY><TABLE><TR><TD>A</TD>\r\n<TD>B</TD></TR></TABLE></BODY></HTML>"), "AB");
  EXPECT_EQ(StripHtmlTags("<TD class=x>A\rB\n"), "<TD class=x>A\rB\n");
  EXPECT_EQ(StripHtmlTags("<T<TD>D>"), "<TD>");

  EXPECT_EQ(DecimalPlaces("45.12300"), 5);
  EXPECT_EQ(DecimalPlaces("45"), 0);
  EXPECT_EQ(DecimalPlaces(" 1.5 "), 1);
  EXPECT_EQ(DecimalPlaces(""), 0);
  EXPECT_EQ(DecimalPlaces(45.123), 3);
  EXPECT_EQ(DecimalPlaces(45.0), 0);

  EXPECT_TRUE(IsAllLetters("AB"));
  EXPECT_FALSE(IsAllLetters("Ab"));
  EXPECT_TRUE(IsAllLetters(""));
  EXPECT_FALSE(IsAllLetters("A B"));
}

// Reply cells kept their entities: a blank cell served as "&nbsp;" was
// stored as "&NBSP;", a county "ST. MARY&#39;S" as it came.
TEST(DecodeHtmlEntities, NamedAndNumberedInAnyCase) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"&nbsp;", " "},
      {"&NBSP;", " "},
      {"ST. MARY&#39;S", "ST. MARY'S"},
      {"A &amp; B", "A & B"},
      {"&AMP;&LT;&gt;&quot;&apos;", "&<>\"'"},
      {"&#x27;&#X27;&#160;", "'' "},
      // Read once: the entity an ampersand entity makes is text.
      {"&amp;#39;", "&#39;"},
      // A code the page holds above 127, one it cannot hold.
      {"ESPA&#209;OLA &#8364; &#x4E00;", "ESPA\xD1OLA \x80 ?"},
      // Not entities: left as they stand.
      {"AT&T", "AT&T"},
      {"&unknown;", "&unknown;"},
      {"&#0;&#;&#x;&#12a;", "&#0;&#;&#x;&#12a;"},
      {"& ;", "& ;"},
      {"&", "&"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeHtmlEntities(c.in), c.out) << c.in;
}

// Six names were known: "CA&ntilde;ON" stayed as it came, and a reply read
// in upper case first ("CA&NTILDE;ON", "PE&#241;A") kept its reference or
// got a small letter in a name of capitals. Every name of HTML is read,
// in its own spelling first; a reply's text is upper-cased with its
// references kept apart, so reading a cell decodes first and upper-cases
// after; a reference the code page cannot hold is named by the reader that
// asks (`unreadable`).
TEST(DecodeHtmlEntities, EveryNameOfHtmlAndTheUpperCaseAfter) {
  struct Case {
    const char* in;
    const char* decoded;  // DecodeHtmlEntities
    const char* upper;    // DecodeHtmlEntities(UpperCaseHtml(in))
    bool unreadable;      // with `unreadable`: set, and the reference kept
  } cases[] = {
      // Failed before: the reference stayed ("CA&NTILDE;ON" upper-cased).
      {"Ca&ntilde;on", "Ca\xF1on", "CA\xD1ON", false},
      {"CA&Ntilde;ON", "CA\xD1ON", "CA\xD1ON", false},
      // Failed before: a small n with tilde (upper-cased before it was read).
      {"Pe&#241;a", "Pe\xF1" "a", "PE\xD1" "A", false},
      {"&euro; &sect;&frac12; &szlig; &oelig;&scaron;&yuml;", "\x80 \xA7\xBD \xDF \x9C\x9A\xFF",
       "\x80 \xA7\xBD \xDF \x8C\x8A\x9F", false},
      // A name written in capitals by an upper-cased reply: the capital.
      {"CA&NTILDE;ON", "CA\xD1ON", "CA\xD1ON", false},
      // Two characters.
      {"&fjlig;ord", "fjord", "FJORD", false},
      // The code page cannot hold them: '?', or named.
      {"&Alpha;rta", "?rta", "&Alpha;RTA", true},
      {"H&#7885;a", "H?a", "H&#7885;A", true},
      // As before: blanks, markup characters, one reading only, text.
      {"a&nbsp;b &lt;td&gt; &amp;#39; AT&T &unknown;", "a b <td> &#39; AT&T &unknown;",
       "A B <TD> &#39; AT&T &UNKNOWN;", false},
      {"o&#39;fallon", "o'fallon", "O'FALLON", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(DecodeHtmlEntities(c.in), c.decoded);
    bool unreadable = false;
    const std::string upper = DecodeHtmlEntities(UpperCaseHtml(c.in), &unreadable);
    if (c.unreadable) {
      EXPECT_TRUE(unreadable);
      EXPECT_EQ(upper, c.upper);
    } else {
      EXPECT_FALSE(unreadable);
      EXPECT_EQ(upper, c.upper);
    }
  }
  // The whole set: the longest name, and a name the page has no letter for.
  EXPECT_EQ(DecodeHtmlEntities("&CounterClockwiseContourIntegral;"), "?");
  EXPECT_EQ(DecodeHtmlEntities("&rsquo;&hellip;&trade;"), "\x92\x85\x99");
}

// Read as HTML reads them. A number from 128 to 159 is the Windows-1252
// character of that byte: "O&#146;NEILL" was refused (named, not stored) by
// Get > Towns. A Latin-1 name without its ";" is the letter: "&eacute" was
// stored as "&EACUTE". The longest such name counts ("&notit;" is the not
// sign and "it;"); the five bytes the code page leaves undefined stay
// unreadable.
TEST(DecodeHtmlEntities, AsHtmlReadsThem) {
  struct Case {
    const char* in;
    const char* decoded;
    const char* upper;
    bool unreadable;
  } cases[] = {
      // Failed before: unreadable.
      {"O&#146;NEILL", "O\x92NEILL", "O\x92NEILL", false},
      {"&#128;&#x99;", "\x80\x99", "\x80\x99", false},
      // Failed before: "&EACUTE" stored.
      {"caf&eacute", "caf\xE9", "CAF\xC9", false},
      {"caf&eacute and more", "caf\xE9 and more", "CAF\xC9 AND MORE", false},
      {"&notit;", "\xACit;", "\xACIT;", false},
      {"A &amp B", "A & B", "A & B", false},
      // Names HTML reads only with their ";", and the undefined bytes.
      {"&alpha x", "&alpha x", "&ALPHA X", false},
      {"&#129;", "?", "&#129;", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(DecodeHtmlEntities(c.in), c.decoded);
    bool unreadable = false;
    EXPECT_EQ(DecodeHtmlEntities(UpperCaseHtml(c.in), &unreadable), c.upper);
    EXPECT_EQ(unreadable, c.unreadable);
  }
}

}  // namespace
