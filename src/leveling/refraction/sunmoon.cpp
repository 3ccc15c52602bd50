#include "leveling/refraction/sunmoon.h"

#include <cmath>
#include <cstdint>

#include "leveling/refraction/astro.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/texthelpers.h"

namespace {

constexpr double kPi = 3.14159265358979;

// D-M-S text of an angle, whole seconds.
std::string DmsText(double radians) {
  std::string text;
  RadToDMS(radians, text, 3, 0, false, false);
  return text;
}

// The angle of a text, 0 when it does not read.
double AngleOrZero(std::string text) {
  double angle = 0;
  std::string unused;
  DMSToRad(text, angle, unused);
  return angle;
}

}  // namespace

SunMoonPositions ComputeSunMoonPositions(const SunMoonInputs& in) {
  SunMoonPositions out;
  if (in.month < 1 || in.month > 12 || in.day < 1 || in.day > 31) {
    out.message = "Invalid date!";
    return out;
  }

  std::string timeText = in.time;
  double angle = 0;
  std::string error;
  DMSToRad(timeText, angle, error);
  // The angle round trip leaves a hair beside the typed hours (19:00:00
  // gives 19.000000000000004): rounded to the microsecond, 24:00:00 and
  // 19:00:00 with offset 5 are exactly 24 and stay on their day.
  double hour = std::round(angle * 180 / kPi * 3.6e9) / 3.6e9;
  if (!error.empty() || hour < 0 || hour > 24) {
    out.message = "Invalid time!\r\n" + error;
    return out;
  }

  // A typed answer, checked here (no record's field). The offset must be a
  // whole number of hours: a fraction would be rounded
  // away (5.5 would count as 6) and put every result out by half an hour.
  const std::string offsetText = TrimBlanks(in.gmtOffset);
  const double offset = IsNumericText(offsetText) ? Val(offsetText) : NAN;
  if (!std::isfinite(offset) || offset != std::floor(offset) || offset < INT16_MIN ||
      offset > INT16_MAX) {
    out.message = "Invalid GMT offset!\r\nThe hours between GMT and local time must be a "
                  "whole number: \"" + in.gmtOffset + "\"";
    return out;
  }
  hour += offset;

  double date = DateSerial(in.year, in.month, in.day);
  if (hour > 24) {
    date += 1;
    hour -= 24;
  }

  const double latitude = AngleOrZero(in.latitude);
  const double longitude = AngleOrZero(in.longitude);
  double sunAz = 0, sunZen = 0, moonAz = 0, moonZen = 0;
  MoonPosition(date, hour, latitude, longitude, sunAz, sunZen, moonAz, moonZen);

  out.utcDate = date;
  out.utcHour = hour;
  out.sunAzimuth = DmsText(sunAz);
  out.sunAltitude = DmsText(kPi / 2 - sunZen);
  out.moonAzimuth = DmsText(moonAz);
  out.moonAltitude = DmsText(kPi / 2 - moonZen);
  return out;
}
