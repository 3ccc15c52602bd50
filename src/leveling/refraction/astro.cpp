/*
 * Computes where the sun and moon stand in the sky for a place and an instant, using short
 * trigonometric series. JulianDate yields the time argument SunPosition expects, while
 * MoonPosition takes the date and hour directly and counts its own centuries. Both build the
 * bodies' longitudes first, then turn them through the tilt of the equator and the local hour
 * angle into azimuth and zenith distance. Results go out through reference parameters, and no
 * state is kept between calls.
 */
#include "leveling/refraction/astro.h"

#include <cmath>

#include "leveling/common/calcs.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"

double VRadToDeg(double x) { return x * 180 / PI; }

LooseNumber VAtn(double x) { return LooseNumber::Real(std::atan(x)); }

LooseNumber VAtn2(double y, double x) {
  if (x == 0) return LooseNumber::Integer(0);
  double r = std::atan(y / x);
  // The arctangent alone cannot tell opposite quadrants apart. For y = 1, x = -1 it gives -pi/4,
  // and adding pi gives 3 pi/4; for y = -1, x = 1 the next step turns -pi/4 into 7 pi/4.
  if (x < 0) r += PI;
  if (r < 0) r += TWO_PI;
  return LooseNumber::Real(r);
}

LooseNumber VPow(double base, double exponent) {
  if (base == 0) return LooseNumber::Empty();
  return LooseNumber::Real(std::pow(base, exponent));
}

LooseNumber VSqr(double x) {
  if (x < 0) return LooseNumber::Empty();
  return LooseNumber::Real(std::sqrt(x));
}

// Rounds toward minus infinity, so -1.5 gives -2; the fraction helper in MoonPosition relies on
// this to stay at or above 0 for negative input.
LooseNumber VInt(double x) { return LooseNumber::Real(std::floor(x)); }

LooseNumber VAbs(double x) { return LooseNumber::Real(std::fabs(x)); }

namespace {

// Repeated steps of `period` as the old loops did; a value too large for the
// loop to finish (or not a number) is reduced with fmod first.
double Reduce(double& value, double period) {
  // Infinity would never leave the loops below, since adding or subtracting a period does not
  // change it.
  if (!std::isfinite(value)) return value;
  // fmod keeps the sign, so a negative value still passes through the adding loop.
  if (std::fabs(value) > 1e6 * period) value = std::fmod(value, period);
  // The two ends differ: with a period of 360, -360 becomes 0 but 720 becomes 360.
  if (value < 0) {
    while (value < 0) value += period;
  } else {
    while (value > period) value -= period;
  }
  return value;
}

double SinD(double degrees) { return std::sin(DegToRad(degrees)); }
double CosD(double degrees) { return std::cos(DegToRad(degrees)); }
double TanD(double degrees) { return std::tan(DegToRad(degrees)); }

}  // namespace

double NormalizeDegrees(double& angle) { return Reduce(angle, 360); }
double NormalizeHours(double& hours) { return Reduce(hours, 24); }

std::string ZoneLetterToUtc(double localDate, double localHour, std::string_view zoneLetter,
                            double& utcHour, double& utcDate) {
  // The old look-up found the empty text at position 1 (-12 h): a missing
  // letter is refused like an unknown one instead.
  const std::size_t at = zoneLetter.empty() ? std::string_view::npos : kZoneLetters.find(zoneLetter);
  if (at == std::string_view::npos) return "Subscript out of range";
  double date = localDate;
  // `at` counts from 0, so 1 is added to get the table position. "R" is at index 17, giving 17 + 1
  // - 13 = 5; local hour 20 then becomes 25, which rolls over to hour 1 of the next day.
  double hour = localHour + (static_cast<double>(at) + 1 - 13);
  if (hour >= 24) {
    hour -= 24;
    date += 1;
  }
  utcDate = date;
  utcHour = hour;
  return {};
}

double JulianDate(double date, double hour) {
  int y = 0, m = 0, d = 0;
  DateParts(date, y, m, d);
  // January and February count as months 13 and 14 of the year before, which puts the leap day at
  // the end of the counted year. Noon on 1 January 2000 becomes y = 1999, m = 13, b = -13 and
  // yields 2451545, the epoch subtracted in SunPosition.
  if (m <= 2) {
    y -= 1;
    m += 12;
  }
  const double a = std::floor(y / 100.0);
  const double b = 2 - a + std::floor(a / 4);
  return std::floor(365.25 * (y + 4716)) + std::floor(30.6001 * (m + 1)) + d + b - 1524.5 + hour / 24;
}

void SunPosition(double julianDate, double latitude, double westLongitude, double& azimuth,
                 double& zenith, double& rightAscension, double& declination) {
  if (latitude == 0 || westLongitude == 0) return;
  // Julian centuries since noon on 1 January 2000. The mean longitude and mean anomaly that follow
  // are in degrees and may span many turns, which their sines tolerate.
  const double t = (julianDate - 2451545) / 36525;
  const double l0 = 280.46646 + 36000.76983 * t + 0.0003032 * t * t;
  const double m = 357.52911 + 35999.05029 * t - 0.0001537 * t * t;
  // The equation of centre: the difference between the sun's true and mean place caused by the
  // elliptical orbit.
  const double c = (1.914602 - 0.004817 * t - 0.000014 * t * t) * SinD(m) +
                   (0.019993 - 0.000101 * t) * SinD(2 * m) + 0.000289 * SinD(3 * m);
  const double trueLongitude = l0 + c;
  // Longitude of the moon's node, used to correct the sun's longitude and the obliquity for
  // nutation.
  const double omega = 125.04 - 1934.136 * t;
  double lambda = trueLongitude - 0.00569 - 0.00478 * SinD(omega);
  NormalizeDegrees(lambda);
  const double epsilon =
      (84381.448 - 46.815 * t - 0.00059 * t * t + 0.001813 * t * t * t) / 3600 + 0.00256 * CosD(omega);

  double alpha = VRadToDeg(VAtn2(SinD(lambda) * CosD(epsilon), CosD(lambda)));
  NormalizeDegrees(alpha);
  rightAscension = alpha;
  const double delta = VRadToDeg(ArcSin(SinD(epsilon) * SinD(lambda)));
  declination = delta;

  // The day fraction as the 15-digit text of the Julian date shows it (a
  // number formatted here).
  const std::string jdText = NumberText(julianDate);
  // A whole Julian date may have no point in its text; the fraction is then 0, and substr is not
  // called with npos, which would throw.
  const std::size_t point = jdText.find('.');
  const double f = point == std::string::npos ? 0 : Val(std::string_view(jdText).substr(point));
  const double seconds = (f + 0.5) * 24 * 3600;
  const double g0 = 24110.54841 + 8640184.812866 * t + 0.093104 * t * t - 6.2e-6 * t * t * t;
  double theta = (seconds * 1.00273790935 + g0) / 3600;
  NormalizeHours(theta);
  // Greenwich hour angle: sidereal hours times 15 degrees, less the right ascension. It is reduced
  // before being compared with the longitude.
  double gha = 15 * theta - alpha;
  NormalizeDegrees(gha);

  double h = 0, a = 0;
  if (gha < westLongitude) {
    h = westLongitude - gha;
    const double den = CosD(latitude) * TanD(delta) - SinD(latitude) * CosD(h);
    if (den != 0) {
      a = VRadToDeg(VAtn(SinD(h) / den));
    } else {  // the limit of the arctangent: due east or west
      a = SinD(h) > 0 ? 90 : (SinD(h) < 0 ? -90 : 0);
    }
    // Here h runs eastward from the meridian. The arctangent lies within -90 .. 90, so raising
    // negatives by 180 puts the azimuth in the eastern half: -45 becomes 135, south-east.
    if (a < 0) a += 180;
  } else {
    h = gha - westLongitude;
    a = 360 - VRadToDeg(VAtn2(SinD(h), CosD(latitude) * TanD(delta) - SinD(latitude) * CosD(h)));
  }
  azimuth = a;
  // The cosine of h is the same for either sign, so both branches share this formula.
  zenith = VRadToDeg(ArcCos(CosD(latitude) * CosD(delta) * CosD(h) + SinD(latitude) * SinD(delta)));
}

namespace {

// Azimuth from its sine-like part y and cosine x (already divided by the
// sine of the zenith distance), clamped, into 0 .. 2 pi.
double AzimuthFrom(double y, double x) {
  // The arccosine covers only 0 .. pi, so the sign of y picks the half of the horizon: x = 0 with
  // y = -1 gives -pi/2, then 3 pi/2, due west.
  double az = y >= 0 ? ArcCos(x).Value() : -ArcCos(x).Value();
  if (az < 0) az += TWO_PI;
  return az;
}

}  // namespace

void MoonPosition(double date, double utcHour, double latitude, double westLongitude,
                  double& sunAzimuth, double& sunZenith, double& moonAzimuth,
                  double& moonZenith) {
  int year = 0, month = 0, day = 0;
  DateParts(date, year, month, day);
  const double d = std::floor(date) - DateSerial(year, 1, 1);
  const double h = utcHour;
  // Centuries of 36525 days; 0 h on 1 January 1901 counts as 365.5 days. The floor term adds the
  // leap days of past years, so 1905 gets 1 for 1904.
  const double t =
      ((h + 12) / 24 + d + 365.0 * (year - 1900) + std::floor((year - 1901) / 4.0)) / 36525;
  auto frac = [](double x) { return x - VInt(x).Value(); };

  // Mean longitude of the moon, in degrees. Only the fraction of the 1336 turns per century is
  // multiplied by 360, which keeps the angle small. The perigee p, the sun's mean longitude hs and
  // the node n drop whole turns likewise.
  const double s = 270.4374222 + 307.892 * t + 0.002525 * t * t + 1.888888889e-6 * t * t * t +
                   360 * frac(1336 * t);
  const double p = 334.328019444 + 109.0322055 * t - 0.01034444444444 * t * t - 1.25e-5 * t * t * t +
                   360 * frac(11 * t);
  const double hs =
      279.69667778 + 36000.7689 * t + 0.0003025 * t * t - 360 * VInt(36000.7689 * t / 360).Value();
  const double n = 259.1825333333 - 134.1423972 * t + 0.002105555555 * t * t +
                   2.2222222222e-6 * t * t * t - 360 * frac(5 * t);

  // Keeps the mean sun's hour angle from going negative: hour 6 becomes 30, less 12 is 18 hours,
  // or 270 degrees, before the longitude is taken off.
  const double meanSunHour = h < 12 ? h + 24 : h;
  const double chiT = 15 * (meanSunHour - 12) - RadToDeg(westLongitude);
  const double omega = 23.452294443 - 0.0130125 * t - 1.666666667e-6 * t * t + 5.555555556e-7 * t * t * t;

  // Tilt of the moon's orbit to the equator. It swings between roughly 18 and 29 degrees, so the
  // divisions by sinI do not meet zero.
  const double cosI = 0.9959709407 * CosD(omega) - 0.0896765581 * SinD(omega) * CosD(n);
  const double sinI = std::sqrt(1 - cosI * cosI);
  const double sinNu = 0.0896765581 * SinD(n) / sinI;
  const double cosNu = VSqr(1 - sinNu * sinNu);
  const double nu = RadToDeg(VAtn2(sinNu, cosNu));

  const double sinAlpha = SinD(omega) * SinD(n) / sinI;
  const double cosAlpha = sinNu * SinD(n) * CosD(omega) + cosNu * CosD(n);
  double alpha = 0;
  // VAtn2 would return 0 here and lose the quarter turn, so plus or minus 90 is set directly; -90
  // then becomes 270.
  if (cosAlpha == 0) {
    alpha = sinAlpha == 0 ? 0 : 90 * sinAlpha / std::fabs(sinAlpha);
  } else {
    alpha = RadToDeg(VAtn2(sinAlpha, cosAlpha));
  }
  if (alpha < 0) alpha += 360;

  // Moon's longitude along its orbit, from where the orbit crosses the equator. The first part is
  // converted from degrees; the periodic terms are already radians.
  const double l = DegToRad(s - n + alpha) + 0.1098 * SinD(s - p) +
                   2 * SinD(s - p) * CosD(s - p) * 0.0037675125 + 0.0154002735 * SinD(s + p - 2 * hs) +
                   0.007694002822 * SinD(2 * (s - hs));
  // The meridian's angle from the orbit's crossing point, for the moon; chi1 measures it from the
  // equinox, for the sun.
  const double chi = hs + chiT - nu;
  const double chi1 = chi + nu;
  const double lDeg = RadToDeg(l);

  double cosTheta = ((1 - cosI) * CosD(lDeg + chi) / 2 + (1 + cosI) / 2 * CosD(lDeg - chi)) * std::cos(latitude) +
                    std::sin(latitude) * sinI * std::sin(l);
  moonZenith = ArcCos(cosTheta);
  // Rounding can lift the cosine just above 1; clamping makes the sine exactly 0, which selects
  // the zenith case below.
  if (cosTheta > 1) cosTheta = 1;
  const double sinTheta = VSqr(1 - cosTheta * cosTheta);

  const double e1 = 0.01675104 - 4.18e-5 * t - 1.26e-7 * t * t;
  const double p1 = 281.2208333 + 1.719175 * t + 0.0004527778 * t * t + 3.333333333e-6 * t * t * t;
  const double sunL = DegToRad(hs) + 2 * e1 * SinD(hs - p1);
  const double sunLDeg = RadToDeg(sunL);
  // The moon's formula again, with the obliquity in place of the orbit's tilt and the equinox in
  // place of the crossing point.
  const double cosPsi = ((1 - CosD(omega)) * CosD(sunLDeg + chi1) / 2 +
                         (1 + CosD(omega)) * CosD(sunLDeg - chi1) / 2) * std::cos(latitude) +
                        SinD(omega) * std::sin(latitude) * std::sin(sunL);
  const double sinPsi = VSqr(1 - cosPsi * cosPsi);
  sunZenith = ArcCos(cosPsi);

  // Moon's azimuth.
  const double sinDm = std::sin(l) * sinI;
  const double cosDm = std::cos(ArcSin(sinDm));
  const double alphaM = RadToDeg(VAtn2(std::sin(l) * cosI / cosDm, std::cos(l) / cosDm));
  if (sinTheta == 0) {
    moonAzimuth = 0;
  } else {
    // chi - alphaM is the hour angle, positive westward, so the minus sign makes y positive in the
    // east, as AzimuthFrom expects.
    const double y = -cosDm * SinD(chi - alphaM) / sinTheta;
    double x = (sinDm * std::cos(latitude) - CosD(chi - alphaM) * cosDm * std::sin(latitude)) / sinTheta;
    if (x > 1) x = 1;
    else if (x < -1) x = -1;
    moonAzimuth = AzimuthFrom(y, x);
  }

  // Sun's azimuth.
  const double sinDs = SinD(omega) * std::sin(sunL);
  const double cosDs = std::cos(ArcSin(sinDs));
  const double alphaS = RadToDeg(VAtn2(std::sin(sunL) * CosD(omega) / cosDs, std::cos(sunL) / cosDs));
  if (sinPsi == 0) {
    sunAzimuth = 0;
  } else {
    const double y = -cosDs * SinD(chi1 - alphaS) / sinPsi;
    double x = (sinDs * std::cos(latitude) - CosD(chi1 - alphaS) * cosDs * std::sin(latitude)) / sinPsi;
    if (x < -1) x = -1;
    else if (x > 1) x = 1;
    sunAzimuth = AzimuthFrom(y, x);
  }
}
