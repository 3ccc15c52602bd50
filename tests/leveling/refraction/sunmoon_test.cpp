// The sun and moon position window's computation: the time and offset
// rules, the refusals, and results that agree with MoonPosition itself.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "leveling/refraction/astro.h"
#include "leveling/refraction/sunmoon.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"

namespace {

SunMoonInputs SunMoonAt(const std::string& time, const std::string& offset = "5") {
  SunMoonInputs in;
  in.year = 2026;
  in.month = 6;
  in.day = 12;
  in.time = time;
  in.gmtOffset = offset;
  in.latitude = "38-00-00";
  in.longitude = "76-00-00";
  return in;
}

std::string SunMoonDms(double radians) {
  std::string text;
  RadToDMS(radians, text, 3, 0, false, false);
  return text;
}

}  // namespace

TEST(SunMoonPositions, UniversalTimeFromLocalTimeAndOffset) {
  struct Case {
    const char* time;
    const char* offset;
    double date;  // universal date
    double hour;
  };
  const double day = DateSerial(2026, 6, 12);
  const Case cases[] = {
      {"23:30:00", "5", day + 1, 4.5},  // 28.5 rolls over into the next day
      {"19:00:00", "5", day, 24},       // exactly 24 stays on the day
      {"24:00:00", "0", day, 24},
      {"12-30-00", "5", day, 17.5},     // any separator the angle reader takes
      {"12:30:00", " -3 ", day, 9.5},
      {"01:00:00", "-5", day, -4},      // a negative hour is not rolled back
      {"08:00:00", "5.0", day, 13},
  };
  for (const Case& c : cases) {
    const SunMoonPositions r = ComputeSunMoonPositions(SunMoonAt(c.time, c.offset));
    EXPECT_EQ(r.message, "") << c.time;
    EXPECT_EQ(r.utcDate, c.date) << c.time;
    EXPECT_NEAR(r.utcHour, c.hour, 1e-9) << c.time;
  }
}

TEST(SunMoonPositions, RefusalsGiveTheirMessageAndNoResult) {
  struct Case {
    SunMoonInputs in;
    const char* message;
  };
  SunMoonInputs badMonth = SunMoonAt("12:00:00");
  badMonth.month = 13;
  const Case cases[] = {
      {badMonth, "Invalid date!"},
      {SunMoonAt("24:00:01"), "Invalid time!\r\n"},
      {SunMoonAt("-01:00:00"), "Invalid time!\r\n"},
      {SunMoonAt("12:61:00"), "Invalid time!\r\n<*** Invalid minutes input (61) ***>"},
      {SunMoonAt("(12:00)"), "Invalid time!\r\n<*** Invalid angle - (12:00) ***>"},
      // Offsets that are not whole numbers: the old rounding would have put
      // every result out by half an hour (5.5 counted as 6).
      {SunMoonAt("12:00:00", "-"), "Invalid GMT offset!"},
      {SunMoonAt("12:00:00", "5:"), "Invalid GMT offset!"},
      {SunMoonAt("12:00:00", "5.5"), "Invalid GMT offset!"},
      {SunMoonAt("12:00:00", ""), "Invalid GMT offset!"},
      {SunMoonAt("12:00:00", "99999"), "Invalid GMT offset!"},
  };
  for (const Case& c : cases) {
    const SunMoonPositions r = ComputeSunMoonPositions(c.in);
    EXPECT_EQ(r.message.rfind(c.message, 0), 0u) << r.message;
    EXPECT_EQ(r.sunAzimuth, "") << c.message;
  }
  EXPECT_EQ(ComputeSunMoonPositions(SunMoonAt("12:00:00", "5:")).message,
            "Invalid GMT offset!\r\nThe hours between GMT and local time must be a whole "
            "number: \"5:\"");
}

TEST(SunMoonPositions, ResultsAreMoonPositionAsDegreeMinuteSecondTexts) {
  const double pi = 3.14159265358979;
  SunMoonInputs in = SunMoonAt("10:15:30", "4");
  in.latitude = "47-36-00";
  in.longitude = "122-20-00";
  const SunMoonPositions r = ComputeSunMoonPositions(in);
  ASSERT_EQ(r.message, "");
  double sa = 0, sz = 0, ma = 0, mz = 0;
  MoonPosition(DateSerial(2026, 6, 12), 10 + 15.5 / 60 + 4, DegToRad(47.6),
               DegToRad(122 + 20.0 / 60), sa, sz, ma, mz);
  EXPECT_EQ(r.sunAzimuth, SunMoonDms(sa));
  EXPECT_EQ(r.sunAltitude, SunMoonDms(pi / 2 - sz));
  EXPECT_EQ(r.moonAzimuth, SunMoonDms(ma));
  EXPECT_EQ(r.moonAltitude, SunMoonDms(pi / 2 - mz));
  // Mid-morning in June: the sun is up in the east.
  EXPECT_NE(r.sunAltitude[0], '-');

  // Local midnight: the sun is below the horizon.
  const SunMoonPositions night = ComputeSunMoonPositions(SunMoonAt("00:30:00"));
  ASSERT_EQ(night.message, "");
  EXPECT_EQ(night.sunAltitude[0], '-') << night.sunAltitude;
}

TEST(SunMoonPositions, PlaceThatDoesNotReadCountsAsZero) {
  SunMoonInputs bad = SunMoonAt("12:00:00");
  bad.latitude = "north";
  bad.longitude = "99-99-99";
  SunMoonInputs zero = SunMoonAt("12:00:00");
  zero.latitude = "0-00-00";
  zero.longitude = "0-00-00";
  const SunMoonPositions a = ComputeSunMoonPositions(bad);
  const SunMoonPositions b = ComputeSunMoonPositions(zero);
  ASSERT_EQ(a.message, "");
  EXPECT_EQ(a.sunAzimuth, b.sunAzimuth);
  EXPECT_EQ(a.moonAltitude, b.moonAltitude);
}

// An azimuth a fraction of a second below 360 degrees rounds up and shows
// as 0-00-00: the sun at its lower culmination, 0.03" west of north.
TEST(SunMoonPositions, AzimuthJustBelow360ShowsAsZero) {
  SunMoonInputs in = SunMoonAt("05:02:42", "0");
  in.day = 6;
  in.longitude = "75-59-30";
  const SunMoonPositions r = ComputeSunMoonPositions(in);
  double sa = 0, sz = 0, ma = 0, mz = 0;
  MoonPosition(r.utcDate, r.utcHour, DegToRad(38), DegToRad(75 + 59.5 / 60), sa, sz, ma, mz);
  const double twoPi = 2 * 3.14159265358979;
  ASSERT_GT(sa, twoPi - DegToRad(0.5 / 3600));
  ASSERT_LT(sa, twoPi);
  EXPECT_EQ(r.sunAzimuth, "0-00-00");
}
