#include "leveling/common/calcs.h"

#include <cmath>
#include <cstdint>

#include "geodesy/geomath.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/programwide.h"
#include "store/texthelpers.h"

LooseNumber ArcCos(double x) {
  if (std::fabs(x) < 1) return LooseNumber::Real(std::atan(-x / std::sqrt(1 - x * x)) + 2 * std::atan(1.0));
  if (x == -1) return LooseNumber::Real(PI);
  return LooseNumber::Integer(0);
}

float FahrenheitToCelsius(float fahrenheit) { return (fahrenheit - 32.0f) * 5.0f / 9.0f; }

std::string StripLeadingZeros(std::string_view text) {
  std::string s = TrimBlanks(text);
  std::size_t zeros = 0;
  while (zeros < s.size() && s[zeros] == '0') ++zeros;
  return s.substr(zeros);
}

std::string FormatHoursMinutes(double hours) {
  if (!std::isfinite(hours)) hours = 0;
  // Whole minutes first: splitting before rounding turned 9.999 into "9:60".
  const long long total = std::llround(hours * 60);
  const long long whole = (total < 0 ? -total : total) / 60;
  const long long minutes = (total < 0 ? -total : total) % 60;
  std::string text = FormatNumber(static_cast<double>(whole), "#0");
  if (total < 0) text = "-" + text;
  if (whole < 10) text = " " + text;
  return text + ":" + FormatNumber(static_cast<double>(minutes), "00");
}

double FracPart(double x) { return x - std::trunc(x); }

void CompactNonBlank(const std::vector<std::string>& source, std::vector<std::string>& target,
                     std::string& /*errorText*/, int lowerBound) {
  target.assign(1, std::string());
  long long i = static_cast<long long>(lowerBound) - 1;
  for (const std::string& element : source) {
    if (TrimBlanks(element).empty()) continue;
    ++i;
    if (i < 0) continue;  // a negative lower bound has no place below 0
    target.resize(static_cast<std::size_t>(i) + 1);
    target[static_cast<std::size_t>(i)] = element;
  }
}

namespace {

// The values of the elements that count (not exactly "").
std::vector<double> CountValues(const std::vector<std::string>& texts) {
  std::vector<double> values;
  for (const std::string& t : texts)
    // Texts a caller collected (readings already taken), not a record's
    // field: a text of blanks counts and reads as 0, as the rule above says.
    if (!t.empty()) values.push_back(Val(t));
  return values;
}

}  // namespace

float ProbableError(const std::vector<std::string>& values) {
  return ProbableErrorOfNumbers(CountValues(values));
}

double MeanOfValues(const std::vector<std::string>& values) { return MeanOfNumbers(CountValues(values)); }

float ProbableErrorOfNumbers(const std::vector<double>& values) {
  if (values.empty()) return 0;
  double sum = 0;
  for (double x : values) sum += x;
  // n * n in double: the old 16-bit product overflowed from 182 values on.
  const double n = static_cast<double>(values.size());
  const double mean = sum / n;
  double v = 0;
  for (double x : values) v += (x - mean) * (x - mean);
  if (v == 0) return 0;
  const double result = 0.6745 * std::sqrt(v / (n * n - 1));
  if (!std::isfinite(result)) return 0;
  return static_cast<float>(result);
}

double MeanOfNumbers(const std::vector<double>& values) {
  if (values.empty()) return 0;
  double sum = 0;
  for (double x : values) sum += x;
  const double mean = sum / static_cast<double>(values.size());
  return std::isfinite(mean) ? mean : 0;
}

std::string NameToInitials(std::string_view name) {
  std::string initials;
  bool atWordStart = true;
  for (char ch : name) {
    if (ch == ' ') {
      atWordStart = true;
    } else if (atWordStart) {
      initials += ch;
      atWordStart = false;
    }
  }
  return initials;
}

namespace {

// Degrees that came through radians lie a hair off the exact value typed:
// 39 degrees comes back as 38.99999999999999. A value within a trillionth
// of a degree of a whole or half degree is that degree (a packed position
// holds five decimals of a second, a thousand times coarser).
double ExactHalfDegrees(double degrees) {
  const double half = std::round(degrees * 2) / 2;
  return std::fabs(degrees - half) < 1e-12 ? half : degrees;
}

}  // namespace

long long InDigits(double value, int decimals) {
  // A value read from a field of n decimals is an integer of its last
  // digit; the scale first, in double, then the nearest integer of it.
  return std::llround(value * std::pow(10.0, decimals));
}

bool ExceedsInDigits(double value, double limit, int decimals) {
  return InDigits(value, decimals) > InDigits(limit, decimals);
}

std::string QuadCode(double latitude, double westLongitude) {
  latitude = ExactHalfDegrees(latitude);
  westLongitude = ExactHalfDegrees(westLongitude);
  std::string code = FormatNumber(std::floor(latitude), "00") + FormatNumber(std::floor(westLongitude), "000");
  const bool northHalf = FracPart(latitude) >= 0.5;
  const bool westHalf = FracPart(westLongitude) >= 0.5;
  if (northHalf && !westHalf) return code + "1";
  if (!northHalf && !westHalf) return code + "2";
  if (!northHalf && westHalf) return code + "3";
  return code + "4";
}

namespace {

constexpr double kMeanEarthRadius = 6371008.77138;

// The azimuth of a direction with east component e and north component n;
// false (azimuth not set) when n is exactly 0.
bool QuadrantAzimuth(double e, double n, double& azimuth) {
  if (n == 0) return false;
  const double base = std::atan(std::fabs(e) / std::fabs(n));
  if (e >= 0 && n < 0) azimuth = PI - base;
  else if (e < 0 && n < 0) azimuth = base + PI;
  else if (e < 0 && n > 0) azimuth = TWO_PI - base;
  else azimuth = base;
  return true;
}

struct GeoResult {
  double lat2 = 0, lon2 = 0;
  double az12 = 0, az21 = 0, dist = 0;
  bool az12Set = false, az21Set = false;
};

// Back azimuth at point 2 from the chord (dx, dy, dz) in the frame of point 1.
bool BackAzimuth(double lat2, double dLon, double dx, double dy, double dz, double& az21) {
  const double e = -(std::cos(dLon) * dy + std::sin(dLon) * dx);
  const double n = std::sin(lat2) * (std::cos(dLon) * dx - std::sin(dLon) * dy) - std::cos(lat2) * dz;
  return QuadrantAzimuth(e, n, az21);
}

// A point in the frame of point 1 (X towards point 1's meridian, Y east,
// Z along the polar axis); dLon is the point's west longitude less point 1's.
void FramePoint(double lat, double dLon, double& x, double& y, double& z) {
  const double s = std::sin(lat);
  const double nu = dblEllipsoidA / std::sqrt(1 - dblEllipsoidE2 * s * s);
  x = nu * std::cos(lat) * std::cos(dLon);
  y = -nu * std::cos(lat) * std::sin(dLon);
  z = (1 - dblEllipsoidE2) * nu * s;
}

[[gnu::noinline]] void InverseCore(double lat1, double lon1, double lat2, double lon2, GeoResult& r) {
  const double dLon = lon2 - lon1;
  double x1, y1, z1, x2, y2, z2;
  FramePoint(lat1, 0, x1, y1, z1);
  FramePoint(lat2, dLon, x2, y2, z2);
  const double dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
  r.az12Set = QuadrantAzimuth(dy, -dx * std::sin(lat1) + dz * std::cos(lat1), r.az12);
  r.az21Set = BackAzimuth(lat2, dLon, dx, dy, dz, r.az21);
  const double chord = std::sqrt(dx * dx + dy * dy + dz * dz);
  r.dist = chord + chord * chord * chord / (24 * kMeanEarthRadius * kMeanEarthRadius);
}

[[gnu::noinline]] void ForwardCore(double lat1, double lon1, double az12, double s, GeoResult& r) {
  const double sinLat1 = std::sin(lat1), cosLat1 = std::cos(lat1);
  const double e2 = dblEllipsoidE2, ep2 = dblEllipsoidEp2;
  const double nu1 = dblEllipsoidA / std::sqrt(1 - e2 * sinLat1 * sinLat1);
  const double x1 = nu1 * cosLat1, z1 = (1 - e2) * nu1 * sinLat1;
  // Radius of curvature of the normal section along the line at point 1
  // (Euler): the meridian radius nu1 / (1 + e'^2 cos^2 lat) looking north or
  // south, nu1 looking east or west.
  const double cosAz = std::cos(az12), sinAz = std::sin(az12);
  const double radius = nu1 / (1 + ep2 * cosLat1 * cosLat1 * cosAz * cosAz);
  const double chord = s - s * s * s / (24 * radius * radius);
  const double beta = ArcSin(chord / (2 * radius));
  const double cosB = std::cos(beta), sinB = std::sin(beta);
  const double dX = -chord * (cosAz * sinLat1 * cosB + sinB * cosLat1);
  const double dY = chord * sinAz * cosB;
  const double dZ = chord * (cosAz * cosLat1 * cosB - sinB * sinLat1);
  const double X2 = x1 + dX, Y2 = dY, Z2 = z1 + dZ;
  r.lat2 = std::atan((1 + ep2) * Z2 / std::sqrt(X2 * X2 + Y2 * Y2));
  const double dLon = -Y2 / X2;
  r.lon2 = lon1 + dLon;
  r.az21Set = BackAzimuth(r.lat2, dLon, dX, dY, dZ, r.az21);
}

bool AllFinite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace

std::string GeographicInverse(double lat1, double lon1, double lat2, double lon2,
                              double& azimuth12, double& azimuth21, double& distance) {
  if (!AllFinite({lat1, lon1, lat2, lon2, dblEllipsoidA, dblEllipsoidE2}))
    return std::string(geo::kFaultInvalidCall);
  GeoResult r;
  std::string fault;
  {
    geo::FaultGuard guard;
    InverseCore(lat1, lon1, lat2, lon2, r);
    fault = guard.Fault();
  }
  if (fault.empty() && !AllFinite({r.az12, r.az21, r.dist})) fault = std::string(geo::kFaultInvalidCall);
  if (!fault.empty()) return fault;
  if (r.az12Set) azimuth12 = r.az12;
  if (r.az21Set) azimuth21 = r.az21;
  distance = r.dist;
  return {};
}

std::string GeographicForward(double lat1, double lon1, double azimuth12, double distance,
                              double& lat2, double& lon2, double& azimuth21) {
  if (!AllFinite({lat1, lon1, azimuth12, distance, dblEllipsoidA, dblEllipsoidE2, dblEllipsoidEp2}))
    return std::string(geo::kFaultInvalidCall);
  GeoResult r;
  std::string fault;
  {
    geo::FaultGuard guard;
    ForwardCore(lat1, lon1, azimuth12, distance, r);
    fault = guard.Fault();
  }
  if (fault.empty() && !AllFinite({r.lat2, r.lon2, r.az21})) fault = std::string(geo::kFaultInvalidCall);
  if (!fault.empty()) return fault;
  lat2 = r.lat2;
  lon2 = r.lon2;
  if (r.az21Set) azimuth21 = r.az21;
  return {};
}
