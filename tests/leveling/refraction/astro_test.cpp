// Zone letters, Julian dates, the reducers, the V wrappers, and the sun and
// moon positions against published positions (tolerances in degrees).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "leveling/refraction/astro.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"

namespace {

TEST(JulianDate, KnownInstants) {
  EXPECT_EQ(JulianDate(DateSerial(2000, 1, 1), 12), 2451545.0);
  EXPECT_EQ(JulianDate(DateSerial(2000, 2, 1), 0), 2451545.0 + 30.5);
  EXPECT_EQ(JulianDate(DateSerial(2000, 3, 1), 0), 2451545.0 + 59.5);
  EXPECT_EQ(JulianDate(DateSerial(1992, 10, 13), 0), 2448908.5);
  // The Gregorian correction applies before 15 Oct 1582 too: 4 Oct 1582 is
  // read as a proleptic Gregorian date (11 days before the 15th), not as the
  // Julian-calendar day before it (2299159.5).
  EXPECT_EQ(JulianDate(DateSerial(1582, 10, 15), 0), 2299160.5);
  EXPECT_EQ(JulianDate(DateSerial(1582, 10, 4), 0), 2299149.5);
}

TEST(ZoneLetterToUtc, OffsetsAndDays) {
  const double date = DateSerial(2004, 6, 30);
  const struct {
    double hour;
    const char* letter;
    double utcHour;
    double dayShift;
  } cases[] = {
      {22.5, "R", 3.5, 1}, {10, "M", -2, 0}, {10, "Z", 10, 0}, {10, "Y", 22, 0},
      {12, "Y", 0, 1},     {0, "A", -1, 0},  {23.99, "N", 0.99, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letter);
    double utcHour = -99, utcDate = -99;
    EXPECT_EQ(ZoneLetterToUtc(date, c.hour, c.letter, utcHour, utcDate), "");
    EXPECT_NEAR(utcHour, c.utcHour, 1e-12);
    EXPECT_EQ(utcDate, date + c.dayShift);
  }
  for (const char* bad : {"J", "", "r", "?"}) {
    double utcHour = -99, utcDate = -99;
    EXPECT_EQ(ZoneLetterToUtc(date, 10, bad, utcHour, utcDate), "Subscript out of range") << bad;
    EXPECT_EQ(utcHour, -99);
    EXPECT_EQ(utcDate, -99);
  }
}

TEST(Reducers, KeepTheUpperBound) {
  const std::pair<double, double> degrees[] = {{360, 360}, {-360, 0}, {725, 5}, {720, 360}, {-1, 359}, {0, 0}};
  for (auto [in, out] : degrees) {
    double a = in;
    EXPECT_EQ(NormalizeDegrees(a), out) << in;
    EXPECT_EQ(a, out) << in;
  }
  const std::pair<double, double> hours[] = {{24, 24}, {-1, 23}, {49, 1}, {48, 24}};
  for (auto [in, out] : hours) {
    double h = in;
    EXPECT_EQ(NormalizeHours(h), out) << in;
    EXPECT_EQ(h, out) << in;
  }
  double huge = 1e300;
  NormalizeDegrees(huge);  // must end
  EXPECT_GE(huge, 0);
  EXPECT_LE(huge, 360);
}

TEST(VWrappers, KindsAndValues) {
  EXPECT_EQ(VAtn2(1, 0), LooseNumber::Integer(0));
  EXPECT_EQ(VAtn2(-1, 0), LooseNumber::Integer(0));
  EXPECT_EQ(VAtn2(0, -1), LooseNumber::Real(PI));
  EXPECT_NEAR(VAtn2(-1, 1).Value(), TWO_PI - PI / 4, 1e-15);
  EXPECT_TRUE(VAtn2(-1, 1).IsDouble());
  EXPECT_NEAR(VAtn2(1, -1).Value(), PI - PI / 4, 1e-15);
  EXPECT_NEAR(VAtn2(-1, -1).Value(), PI + PI / 4, 1e-15);

  for (double e : {-2.0, 0.0, 0.5, 3.0}) EXPECT_TRUE(VPow(0, e).IsEmpty()) << e;
  EXPECT_EQ(VPow(8, 1.0 / 3), LooseNumber::Real(std::pow(8, 1.0 / 3)));
  EXPECT_TRUE(VSqr(-1e-12).IsEmpty());
  EXPECT_EQ(VSqr(0), LooseNumber::Real(0));
  EXPECT_EQ(VSqr(2.25), LooseNumber::Real(1.5));
  EXPECT_EQ(VInt(-1.5), LooseNumber::Real(-2));
  EXPECT_EQ(VInt(1.5), LooseNumber::Real(1));
  EXPECT_EQ(VAbs(-2.5), LooseNumber::Real(2.5));
  EXPECT_TRUE(VAtn(1).IsDouble());
  EXPECT_NEAR(VAtn(1).Value(), PI / 4, 1e-15);
  EXPECT_EQ(VRadToDeg(PI), 180);
}

TEST(SunPosition, ZeroLatitudeOrLongitudeWritesNothing) {
  for (auto [lat, lon] : {std::pair{0.0, 77.0}, std::pair{38.0, 0.0}}) {
    double az = 1, zen = 2, ra = 3, dec = 4;
    SunPosition(2451545.25, lat, lon, az, zen, ra, dec);
    EXPECT_EQ(az, 1);
    EXPECT_EQ(zen, 2);
    EXPECT_EQ(ra, 3);
    EXPECT_EQ(dec, 4);
  }
}

// The low-accuracy solar coordinates worked through in Meeus, Astronomical
// Algorithms, example 25.a: 1992 October 13, 0 h: apparent right ascension
// 198.38083 degrees, declination -7.78507 degrees.
TEST(SunPosition, RightAscensionAndDeclination) {
  double az = 0, zen = 0, ra = 0, dec = 0;
  SunPosition(2448908.5, 38.9, 77.0, az, zen, ra, dec);
  EXPECT_NEAR(ra, 198.38083, 0.0005);
  EXPECT_NEAR(dec, -7.78507, 0.0005);
}

// Geocentric zenith distance and azimuth of a body from its right ascension
// and declination (degrees), for a checking reference.
// `extraSiderealSeconds` turns the sky by that much sidereal time.
void HorizonFromEquator(double jd, double raDeg, double decDeg, double latDeg, double westLonDeg,
                        double& zenithDeg, double& azimuthDeg, double extraSiderealSeconds = 0) {
  const double t = (jd - 2451545) / 36525;
  double gmst = 280.46061837 + 360.98564736629 * (jd - 2451545) + 0.000387933 * t * t +
                extraSiderealSeconds / 240;
  gmst = std::fmod(gmst, 360);
  const double h = (gmst - westLonDeg - raDeg) * M_PI / 180;
  const double lat = latDeg * M_PI / 180, dec = decDeg * M_PI / 180;
  const double cz = std::sin(lat) * std::sin(dec) + std::cos(lat) * std::cos(dec) * std::cos(h);
  zenithDeg = std::acos(cz) * 180 / M_PI;
  double az = std::atan2(-std::cos(dec) * std::sin(h),
                         std::sin(dec) * std::cos(lat) - std::cos(dec) * std::sin(lat) * std::cos(h));
  if (az < 0) az += 2 * M_PI;
  azimuthDeg = az * 180 / M_PI;
}

// Angle on the sky between two directions given by zenith distance and
// azimuth (degrees).
double SkySeparationDeg(double z1, double a1, double z2, double a2) {
  const double r = M_PI / 180;
  const double c = std::cos(z1 * r) * std::cos(z2 * r) + std::sin(z1 * r) * std::sin(z2 * r) * std::cos((a1 - a2) * r);
  return std::acos(std::min(1.0, c)) / r;
}

// The solar position algorithm's worked example: 17 Oct 2003, 19:30:30 UT at
// 39.742476 N, 105.1786 W, zenith 50.11162 and azimuth 194.34024 degrees.
// The sidereal time here is taken with the centuries of the instant, not of
// 0 h UT, which turns the sky by 0.0027379 s per second counted from the
// 0 h UT before the Julian date's noon (70230 s here: 192 s of sidereal time,
// 0.80 degrees of hour angle, about 1 degree of azimuth at this place). So:
// within 0.2 degrees of zenith and 1.1 of azimuth of the published values,
// and within 0.001 degrees of the reference geometry turned by that offset.
TEST(SunPosition, AzimuthAndZenithOfAPublishedCase) {
  double az = 0, zen = 0, ra = 0, dec = 0;
  const double jd = JulianDate(DateSerial(2003, 10, 17), 19 + 30.5 / 60);
  SunPosition(jd, 39.742476, 105.1786, az, zen, ra, dec);
  EXPECT_NEAR(zen, 50.11162, 0.2);
  EXPECT_NEAR(az, 194.34024, 1.1);

  double refZen = 0, refAz = 0;
  HorizonFromEquator(jd, ra, dec, 39.742476, 105.1786, refZen, refAz, 0.0027379 * 70230);
  EXPECT_NEAR(zen, refZen, 0.001);
  EXPECT_NEAR(az, refAz, 0.001);
}

TEST(SunPosition, MorningSunIsInTheEast) {
  // 21 June 2004, 13:00 UT at 39 N, 77 W (09:00 local mean time).
  double az = 0, zen = 0, ra = 0, dec = 0;
  SunPosition(JulianDate(DateSerial(2004, 6, 21), 13), 39, 77, az, zen, ra, dec);
  EXPECT_NEAR(dec, 23.44, 0.01);
  EXPECT_GT(az, 60);
  EXPECT_LT(az, 110);
  EXPECT_GT(zen, 30);
  EXPECT_LT(zen, 70);
}

// Meeus example 47.a: the moon on 1992 April 12 at 0 h: right ascension
// 134.688470, declination 13.768368 (geocentric). Example 25.a's sun
// (1992 October 13, 0 h) for the sun. The position theory here keeps only
// the main periodic terms: the moon within 1 degree on the sky, the sun
// within 0.1 degree.
TEST(MoonPosition, AgreesWithPublishedGeocentricPositions) {
  const double lat = 38.9, lon = 77.0;
  {
    double sunAz = 0, sunZen = 0, moonAz = 0, moonZen = 0;
    MoonPosition(DateSerial(1992, 4, 12), 0, DegToRad(lat), DegToRad(lon), sunAz, sunZen, moonAz, moonZen);
    double refZen = 0, refAz = 0;
    HorizonFromEquator(2448724.5, 134.688470, 13.768368, lat, lon, refZen, refAz);
    EXPECT_LT(SkySeparationDeg(RadToDeg(moonZen), RadToDeg(moonAz), refZen, refAz), 1.0);
    EXPECT_GE(moonAz, 0);
    EXPECT_LT(moonAz, TWO_PI);
  }
  {
    double sunAz = 0, sunZen = 0, moonAz = 0, moonZen = 0;
    MoonPosition(DateSerial(1992, 10, 13), 0, DegToRad(lat), DegToRad(lon), sunAz, sunZen, moonAz, moonZen);
    double refZen = 0, refAz = 0;
    HorizonFromEquator(2448908.5, 198.38083, -7.78507, lat, lon, refZen, refAz);
    EXPECT_LT(SkySeparationDeg(RadToDeg(sunZen), RadToDeg(sunAz), refZen, refAz), 0.1);
  }
}

TEST(MoonPosition, Year1900CountsMinusOneLeapDay) {
  // Only checks that the leap-day count of 1900 (-1) keeps 1900 continuous
  // with 1901: the sun's zenith distance moves smoothly across New Year.
  double a1 = 0, z1 = 0, a2 = 0, z2 = 0, m1 = 0, mz1 = 0;
  MoonPosition(DateSerial(1900, 12, 31), 18, DegToRad(39), DegToRad(77), a1, z1, m1, mz1);
  MoonPosition(DateSerial(1901, 1, 1), 18, DegToRad(39), DegToRad(77), a2, z2, m1, mz1);
  EXPECT_LT(std::fabs(RadToDeg(z1 - z2)), 0.5);
  EXPECT_LT(std::fabs(RadToDeg(a1 - a2)), 1.5);
}

}  // namespace
