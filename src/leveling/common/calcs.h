#pragma once
// The leveling program's own numeric and geographic helpers: an arc cosine
// that never fails, the Fahrenheit conversion of air temperatures, the text
// helpers of the raw-file translators, the mean and probable error of
// repeated readings, decimal hours as h:mm, the quadrangle code of a
// position, and a chord-based inverse and forward problem used for section
// lengths, azimuths and mid-points.
//
// Rules a newcomer must not break:
//  - Angles of the geographic helpers are radians, longitudes positive WEST,
//    azimuths clockwise from north in 0 .. 2 pi; distances are metres. The
//    ellipsoid is the program-wide dblEllipsoidA / dblEllipsoidE2 /
//    dblEllipsoidEp2 (store/programwide.h).
//  - Pi is the store's literal 3.14159265358979 (store/anglehelpers.h).
//  - Number texts are read with the old leading-number rule (Val): blanks
//    skipped, 0 when the text holds no number. Nothing here throws or reads
//    past the end of a text.
//  - The geographic helpers never show anything: they return the failure's
//    description ("" on success) and the calling window shows it under
//    kGeographicForwardTitle / kGeographicInverseTitle.
#include <string>
#include <string_view>
#include <vector>

#include "leveling/common/loosenumber.h"

// Arc cosine in radians: |x| < 1 gives a double in (0, pi); x exactly -1
// gives the double 3.14159265358979; any other x (1 itself, beyond +-1, NaN)
// gives the integer 0.
LooseNumber ArcCos(double x);

// (F - 32) * 5 / 9 in single precision.
float FahrenheitToCelsius(float fahrenheit);

// The text trimmed of blanks at both ends, then without its leading "0"
// characters ("  0070 " gives "70", "000" gives "", "0.5" gives ".5").
std::string StripLeadingZeros(std::string_view text);

// Decimal hours as "h:mm": the hours with a blank in front when below 10,
// ":" and the minutes as two digits. The value is rounded to whole minutes
// first, so 9.999 gives "10:00" and 1.5 gives " 1:30"; a negative value
// keeps its sign in front of the hours (" -1:30").
std::string FormatHoursMinutes(double hours);

// A value against its limit in the digits the value is read in: both
// rounded to whole units of its last decimal (`decimals` places: 3 for
// millimetres or thousandths of a foot), halves away from zero, then
// compared as integers. A value exactly at its limit is within it, however
// the two came through binary arithmetic (|1.000 - 0.988| against 0.012).
// Every tolerance test of the leveling checks goes through it.
long long InDigits(double value, int decimals);
bool ExceedsInDigits(double value, double limit, int decimals);

// x minus its whole part truncated toward zero; keeps the sign of x.
double FracPart(double x);

// The non-blank elements of `source` (blank = empty after trimming blanks),
// untrimmed, at target indexes lowerBound .. lowerBound + k - 1, where
// `lowerBound` is the index the caller gives source[0] (0 or 1). Target
// element 0 always exists: with lowerBound 1 it is the empty text, and a
// source without non-blank elements gives the single empty element.
// `errorText` is left untouched (nothing here can fail).
void CompactNonBlank(const std::vector<std::string>& source, std::vector<std::string>& target,
                     std::string& errorText, int lowerBound = 0);

// 0.6745 * sqrt(v / (n*n - 1)) over the elements that are not exactly ""
// (a text of blanks counts and reads as 0), v the sum of squared deviations
// from their mean; 0 when v is 0, when no element counts, or when the result
// would not be a finite number. Any number of values works.
float ProbableError(const std::vector<std::string>& values);

// Mean of the elements that are not exactly "" (read as numbers); 0 when
// none counts or the mean is not a finite number.
double MeanOfValues(const std::vector<std::string>& values);

// The same two for values already read as numbers (every one counts).
float ProbableErrorOfNumbers(const std::vector<double>& values);
double MeanOfNumbers(const std::vector<double>& values);

// The first character of every blank-separated word, joined without blanks
// ("Jane Q. public" gives "JQp"; case is kept).
std::string NameToInitials(std::string_view name);

// Int(lat) as "00", Int(lon) as "000" (Int rounds down), then the quadrant
// digit of the fractional parts: lat >= .5 and lon < .5 "1"; both < .5 "2";
// lat < .5 and lon >= .5 "3"; both >= .5 "4". (38.7, 76.2) gives "380761".
// A value a rounding hair off a whole or half degree (39 degrees through
// radians) counts as that degree: 39, 77 gives "390772".
std::string QuadCode(double latitude, double westLongitude);

// Titles under which a window shows the failures of the two helpers below.
inline constexpr const char* kGeographicForwardTitle = "Geographic Forward";
inline constexpr const char* kGeographicInverseTitle = "Geographic Inverse";

// Azimuth and back azimuth (the azimuth at point 2 towards point 1) and the
// distance between two points, from the chord between them in a frame tied
// to point 1, lengthened to the arc with the mean earth radius 6371008.77138.
// An azimuth whose north component is exactly 0 (equal points) is not
// written: the caller's value stays. Returns "" or the arithmetic fault's
// description; on a fault no output is written.
std::string GeographicInverse(double lat1, double lon1, double lat2, double lon2,
                              double& azimuth12, double& azimuth21, double& distance);

// The point reached from point 1 along `azimuth12` over `distance`, and the
// back azimuth there (not written when its north component is exactly 0,
// as for a distance of 0). The longitude difference is the ratio -Y/X of the
// chord end itself, a small-angle form good for the short lines it serves.
// Returns "" or the fault's description; on a fault no output is written.
std::string GeographicForward(double lat1, double lon1, double azimuth12, double distance,
                              double& lat2, double& lon2, double& azimuth21);
