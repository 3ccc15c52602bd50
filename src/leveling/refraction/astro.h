#pragma once
// The leveling program's small astronomy library: local time and zone letter
// to universal time, the Julian date, the sun's position for the
// temperature model, the sun and moon positions of the position window, the
// two angle reducers, and the loosely typed math wrappers (V...) that give
// an empty value instead of failing.
//
// Rules a newcomer must not break:
//  - Latitudes positive north, longitudes positive WEST, azimuths clockwise
//    from north. SunPosition works in degrees, MoonPosition in radians.
//  - Pi is the store's literal 3.14159265358979 in every conversion
//    (DegToRad, RadToDeg, VRadToDeg); 2 pi is 6.28318530717958.
//  - Dates are day numbers of platform/oldtext.h (day 0 = 30 Dec 1899);
//    hours are decimal hours.
//  - Every constant and step is kept as the program always computed it,
//    including its odd edges (the sidereal base taken at the instant rather
//    than at 0 h UT; NormalizeDegrees keeping 360; the day fraction read
//    from the 15-digit text of the Julian date), because stored predictions
//    depend on them.
//  - Nothing returns NaN: inputs that would divide by zero at the zenith
//    are given the limiting value documented at each function.
#include <string>
#include <string_view>

#include "leveling/common/loosenumber.h"

// The 25 zone letters in table order: position p (1-based) is p - 13 hours
// added to local time to get universal time ("R" is +5, "Z" 0, no "J").
inline constexpr std::string_view kZoneLetters = "MLKIHGFEDCBAZNOPQRSTUVWXY";

// Universal time of a local date and hour in the zone of `zoneLetter`: the
// hour plus the zone's offset; 24 or more rolls over into the next day, a
// negative hour stays negative on the same date. Returns "" or, for a letter
// not in the table (the empty text included), "Subscript out of range" with
// the outputs untouched.
std::string ZoneLetterToUtc(double localDate, double localHour, std::string_view zoneLetter,
                            double& utcHour, double& utcDate);

// Julian date of a date (day number) and an hour of that date, with the
// Gregorian correction applied to every date.
double JulianDate(double date, double hour);

// Sun's azimuth, zenith distance, right ascension and declination in
// degrees for a Julian date (universal time) and a place in degrees. A
// latitude or longitude of exactly 0 returns at once, leaving all four
// outputs as they were.
void SunPosition(double julianDate, double latitude, double westLongitude, double& azimuth,
                 double& zenith, double& rightAscension, double& declination);

// Sun and moon azimuths (0 .. 2 pi) and zenith distances in radians for a
// date, a universal-time hour and a place in radians. A body exactly at the
// zenith or nadir has no azimuth: it is given 0.
void MoonPosition(double date, double utcHour, double latitude, double westLongitude,
                  double& sunAzimuth, double& sunZenith, double& moonAzimuth,
                  double& moonZenith);

// Adds 360 while the angle is negative, else subtracts 360 while it is above
// 360 (so 360 stays 360). Changes the angle in place and returns it.
double NormalizeDegrees(double& angle);
// The same with 24 hours.
double NormalizeHours(double& hours);

// x * 180 / pi.
double VRadToDeg(double x);
// Arctangent, a double.
LooseNumber VAtn(double x);
// Angle of (x, y) in 0 .. 2 pi: x > 0 atan(y/x), x < 0 atan(y/x) + pi, then
// 2 pi added below 0; x exactly 0 gives the integer 0 whatever y is.
LooseNumber VAtn2(double y, double x);
// base ^ exponent as a double; empty for a base of 0. A negative base with a
// fractional exponent has no real power: NaN, which callers that run under
// a fault guard report as "Invalid procedure call or argument".
LooseNumber VPow(double base, double exponent);
// Square root as a double; empty for a negative argument.
LooseNumber VSqr(double x);
// The largest whole number not above x, as a double.
LooseNumber VInt(double x);
// |x| as a double.
LooseNumber VAbs(double x);
