#pragma once
// The computation behind the sun and moon position window: a local date
// and time, the hours between GMT and local time and a place give the
// azimuth and altitude of the sun and of the moon as degree-minute-second
// texts ("D-MM-SS", a leading "-" below the horizon).
//
// Rules a newcomer must not break:
//  - The time is read as an angle text (hours, minutes and seconds with any
//    separator the angle reader takes) and must lie in 0 .. 24 h; 24:00:00
//    itself is accepted.
//  - Universal time is the local hour plus the offset; above 24 it moves to
//    the next day (exactly 24 stays, a negative hour is not rolled back).
//  - A latitude or longitude that does not read counts as 0, without a
//    message. Longitudes are positive west.
//  - Nothing shows a message: a refusal comes back as its text and no
//    result.
#include <string>

struct SunMoonInputs {
  int year = 0, month = 0, day = 0;
  std::string time;       // local time, "HH:MM:SS"
  std::string gmtOffset;  // GMT minus local, whole hours
  std::string latitude;   // D-M-S, north positive
  std::string longitude;  // D-M-S, west positive
};

struct SunMoonPositions {
  // "" when computed; otherwise the text to show ("Invalid date!",
  // "Invalid time!" CR LF and why, "Invalid GMT offset!" CR LF and why)
  // and nothing below is set.
  std::string message;
  double utcDate = 0;  // day number of the universal date
  double utcHour = 0;
  std::string sunAzimuth, sunAltitude, moonAzimuth, moonAltitude;
};

SunMoonPositions ComputeSunMoonPositions(const SunMoonInputs& in);
