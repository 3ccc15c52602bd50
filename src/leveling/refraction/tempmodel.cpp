/*
 * Turns a leveling section's ends, date and clock times into two air temperatures near the ground.
 * PredictTempDifference finds the midpoint, universal time and sun position and hands them to
 * PredictDeltaT. That runs DeltaTCore under a fault guard: coefficient tables times basis terms
 * give four climate fields, an energy balance turns these into a heat flux, and
 * TemperaturesFromHeatFlux turns the flux into temperatures. The reordered tables are the state
 * kept between calls, built on first use. Results pass through local variables, so a refusal
 * leaves the caller's temperatures untouched.
 */
#include "leveling/refraction/tempmodel.h"

#include <algorithm>
#include <cmath>

#include "geodesy/geomath.h"
#include "leveling/refraction/astro.h"
#include "leveling/common/calcs.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"

// Shell s holds the terms whose larger exponent is s, at positions s^2 + 1 to (s + 1)^2. X^2 Y^1
// gives 4 + 2 + 1 = 7, X^1 Y^2 gives 4 + 2 + 2 = 8 and X^2 Y^2 gives 9.
int DeltaTShellPosition(int a, int b) {
  const int s = std::max(a, b);
  if (a == s && b == s) return (s + 1) * (s + 1);
  if (a == s) return s * s + 2 * b + 1;  // X^s Y^m
  return s * s + 2 * a + 2;              // X^m Y^s
}

DeltaTTables OrderDeltaTCoefficients(const DeltaTTables& stored) {
  DeltaTTables ordered{};
  for (std::size_t table = 0; table < stored.size(); ++table)
    for (int offset : {0, 49, 98})
      for (int a = 0; a <= 6; ++a)
        for (int b = 0; b <= 6; ++b)
          ordered[table][offset + a + 7 * b] = stored[table][offset + DeltaTShellPosition(a, b) - 1];
  return ordered;
}

void DeltaTPosition(double latitude, double westLongitude, double& x, double& y) {
  auto clamp = [](double v) { return std::fabs(v) < 0.0006 ? 0.0006 : v; };
  x = clamp((latitude - 37) / 30);
  y = clamp((360 - westLongitude - 265) / 30);
}

// Takes y before x, the reverse of DeltaTPosition; both are doubles, so a swap compiles silently
// and pairs coefficients with the wrong powers.
void BuildDeltaTBasis(DeltaTTable& basis, double y, double x, int32_t dayOfYear) {
  // The angle is -90 degrees at day -10 and again at day 355, so the sine term is lowest in late
  // December and peaks near day 172.
  const double seasonal = (dayOfYear + 10) * 360.0 / 365 - 90;
  const double sinA = std::sin(DegToRad(seasonal)), cosA = std::cos(DegToRad(seasonal));
  basis[0] = 1;
  basis[49] = sinA;
  basis[98] = cosA;
  // Order matters: this row of X powers grows from basis[0] = 1, the next loop multiplies each
  // earlier row of seven by y, and the last scales the finished block by sine and cosine.
  for (int i = 1; i <= 6; ++i) basis[i] = basis[i - 1] * x;
  for (int j = 7; j <= 48; ++j) basis[j] = basis[j - 7] * y;
  for (int k = 1; k <= 48; ++k) {
    basis[49 + k] = sinA * basis[k];
    basis[98 + k] = cosA * basis[k];
  }
}

void WrapDegrees360(double& angle) {
  // NaN or an infinity would keep the loops below running forever.
  if (!std::isfinite(angle)) return;
  // Repeated steps of 360 would be slow for a huge angle, or stop changing it at all. fmod keeps
  // the sign, so a negative remainder still needs the loop.
  if (std::fabs(angle) > 360e6) angle = std::fmod(angle, 360);
  while (!(angle >= 0)) angle += 360;
  while (angle > 360) angle -= 360;
}

void TemperaturesFromHeatFlux(double airTemp, double heatFlux, int windCode, int sunCode,
                              double sunZenithRad, double& lowerTemp, double& upperTemp) {
  const double t = airTemp, h = heatFlux;
  double lower = 0, upper = 0, dt = 0;
  if (h >= 69.7) {  // free convection
    // With t = 20 and h = 100, theta is about 1.776, giving about 20.70 below and 19.75 above. The
    // two are not symmetric about t, because the profile is steeper near the ground.
    const double theta = 3 * std::cbrt((t + 273.16) * h * h / (9.80616 * 1200.0 * 1200.0));
    lower = t + theta * (std::pow(0.5, -1.0 / 3) - std::pow(1.5, -1.0 / 3)) - (0.5 - 1.5) * 0.0098;
    upper = t + theta * (std::pow(2.5, -1.0 / 3) - std::pow(1.5, -1.0 / 3)) - (2.5 - 1.5) * 0.0098;
    dt = upper - lower;
  } else {
    const double ustar = windCode >= 2 ? 0.524 : 0.356;
    if (h > 0) {
      const double k = -h * std::log(2.5 / 0.5) / (1200 * 0.4);
      // Blends two wind cases: the difference is k / ustar as h nears 0 and k / 0.356 as h nears
      // 69.7, so the wind code matters less as heating grows.
      dt = k / 0.356 - k * ((ustar - 0.356) / (ustar * 0.356)) * ((69.7 - h) / 69.7);
    } else {
      // Zero or downward flux makes the upper level equal or warmer. For h = -40 and ustar = 0.356
      // this gives about 0.38, which the limit below cuts to 0.2.
      dt = std::log(2.5 / 0.5) / (1200 * 0.4) * (-h) / ustar;
    }
    lower = t - dt / 2;
    upper = t + dt / 2;
  }
  // Night and inversion limit.
  if (sunZenithRad > 1.7435839227423335 || dt > 0.2) {
    dt = 0.2;
    lower = t - 0.1;
    upper = t + 0.1;
  }
  // Overcast damping.
  if (h > 0 && sunCode < 1) {
    // Runs after the limit, so a limited 0.2 becomes 0.08 when h is positive. It also recentres
    // the free convection pair on t.
    dt = 0.4 * dt;
    lower = t - dt / 2;
    upper = t + dt / 2;
  }
  lowerTemp = lower;
  upperTemp = upper;
}

namespace {

const DeltaTTables& OrderedTables() {
  static const DeltaTTables ordered = OrderDeltaTCoefficients(LoadDeltaTCoefficients());
  return ordered;
}

// Filled by position in PredictDeltaT, so the member order must match that list; swapping two
// doubles would compile unnoticed.
struct DeltaTInput {
  double sectionAzimuth, sunAzimuth, sunZenith, sunDeclination, airTemp, heightDiff,
      sectionLength, utcHour, latitude, longitude;
  int32_t dayOfYear;
  int sunCode, windCode;
};

// Returns "" when the prediction was made, else why the model does not hold.
[[gnu::noinline]] std::string DeltaTCore(const DeltaTInput& in, double& lowerTemp,
                                         double& upperTemp) {
  const DeltaTTables& tables = OrderedTables();
  double x = 0, y = 0;
  DeltaTPosition(in.latitude, in.longitude, x, y);
  // Where the model does not hold is said after the arithmetic: a fault
  // met on the way (the sun up all day) is said as before.
  std::string holds;
  if (!DeltaTPlaceInArea(in.latitude, in.longitude)) holds = kDeltaTOutsideArea;
  DeltaTTable basis{};
  BuildDeltaTBasis(basis, y, x, in.dayOfYear);
  double fields[4] = {0, 0, 0, 0};
  for (int f = 0; f < 4; ++f)
    for (int i = 0; i < kDeltaTTerms; ++i) fields[f] += basis[i] * tables[f][i];
  const double reflectance = fields[0], radiation = fields[1], cloud = 0.1 * fields[2];
  // A negative moisture is raised to 0 instead of refusing the prediction, and DeltaTFieldsHold
  // does not test it.
  const double moisture = fields[3] < 0 ? 0 : fields[3];
  if (holds.empty() && !DeltaTFieldsHold(reflectance, radiation, cloud)) holds = kDeltaTFieldsDoNotHold;

  // Half day length in hours.
  const double lat = DegToRad(in.latitude), dec = DegToRad(in.sunDeclination);
  // With the declination at 0 this is 0, an angle of 90 degrees and a half day of 6 hours.
  const double cosH0 = -std::sin(dec) * std::sin(lat) / (std::cos(lat) * std::cos(dec));
  const double halfDay = RadToDeg(ArcCos(cosH0)) / 15;
  // Hour angle from local mean solar noon.
  double hour = in.utcHour - in.longitude / 15;
  // At 90 degrees west, 2 h universal time gives -4, then 20, then 8 hours after noon.
  if (hour < 0) hour += 24;
  hour -= 12;
  const double day = halfDay - 0.5;
  // Scales the sine curve of q so that its integral over the 2 * day hours, in minutes, equals the
  // daily radiation.
  const double qMax = radiation * PI / (day * 4 * 60);

  double psi = in.sunAzimuth;
  WrapDegrees360(psi);
  psi = DegToRad(psi);
  const double zenith = DegToRad(in.sunZenith);
  const double altitude = DegToRad(90 - in.sunZenith);

  // Ground slope and the sun's incidence on it.
  double slope = 0, aspect = 0;
  const double alpha = DegToRad(in.sectionAzimuth);
  if (in.sectionLength != 0) {
    slope = std::atan(std::fabs(in.heightDiff) / (1000 * in.sectionLength));
    // The aspect points downhill: against the section's azimuth when it rises, along it when it
    // falls. A zero length leaves the ground flat and avoids a division by zero.
    if (in.heightDiff >= 0) {
      aspect = alpha + PI;
      if (aspect > TWO_PI) aspect -= TWO_PI;
    } else {
      aspect = alpha;
    }
  }
  const double cosI = std::cos(zenith) * std::cos(slope) + std::sin(slope) * std::sin(zenith) * std::cos(psi - aspect);

  const double albedo = reflectance + 0.15 * std::pow(std::fabs(hour) / halfDay, 2);
  const double cloudTerm = 0.4 * cloud - 0.5;
  const double q = qMax * std::sin(PI * (hour + day) / (2 * day));
  double rn = 0;
  // Near the horizon the division by sin(altitude) would blow up, so the flat-ground value is
  // used. On level ground both branches agree, since cosI equals sin(altitude).
  if (altitude >= 0.01 && cosI >= 0.01)
    rn = (1 - albedo + cloudTerm) * (cosI * q / std::sin(altitude));
  else
    rn = (1 - albedo + cloudTerm) * q;
  rn -= 0.037;

  double amplitude = (1 - cloud) * (qMax / 1.5) * 15;
  const double soil = moisture * 0.327 / 10.266 + 0.033;
  const double damping = std::sqrt(1.005309649148733 / (soil * 1440));
  // The phase runs from 0 at hour = -day through 0.6 pi at noon to 1.2 pi at hour = day. It passes
  // pi at two thirds of day, after which the amplitude drops to a tenth.
  const double phase = (18.84955592153874 / (day * 10)) * hour + 0.9424777960769369 + 0.9424777960769369;
  if (phase < 0 || phase > PI) amplitude /= 10;
  double soilFlux = soil * 1.41421 * damping * amplitude * std::sin(phase);
  if (std::fabs(hour) > day) soilFlux = 0;
  double latent = (moisture * 0.7 / 10.266 + 0.3) * rn;
  if (std::fabs(hour) > day || zenith > 1.5) latent = 0;
  const double heatFlux = (rn - soilFlux - latent) * 697;

  TemperaturesFromHeatFlux(in.airTemp, heatFlux, in.windCode, in.sunCode, zenith, lowerTemp, upperTemp);
  return holds;
}

}  // namespace

bool DeltaTPlaceInArea(double latitude, double westLongitude) {
  double x = 0, y = 0;
  DeltaTPosition(latitude, westLongitude, x, y);
  return std::fabs(x) <= 1 && std::fabs(y) <= 1;
}

// NaN fails these comparisons, so an undefined field is refused too.
bool DeltaTFieldsHold(double reflectance, double radiation, double cloud) {
  return reflectance >= 0 && reflectance <= 1 && radiation >= 0 && radiation <= kDeltaTMaxRadiation &&
         cloud >= 0 && cloud <= 1;
}

std::string PredictDeltaT(double sectionAzimuth, double sunAzimuth, double sunZenith,
                          double sunDeclination, double airTemp, double heightDiff,
                          double sectionLength, double utcHour, double latitude,
                          double longitude, int32_t dayOfYear, int sunCode, int windCode,
                          double& lowerTemp, double& upperTemp) {
  const DeltaTInput in{sectionAzimuth, sunAzimuth, sunZenith, sunDeclination, airTemp, heightDiff,
                       sectionLength, utcHour, latitude, longitude, dayOfYear, sunCode, windCode};
  double lower = 0, upper = 0;
  std::string fault;
  {
    geo::FaultGuard guard;
    const std::string holds = DeltaTCore(in, lower, upper);
    fault = guard.Fault();
    // An arithmetic fault takes precedence over a refusal by area or fields.
    if (fault.empty()) fault = holds;
  }
  if (fault.empty() && !(std::isfinite(lower) && std::isfinite(upper)))
    fault = std::string(geo::kFaultInvalidCall);
  if (!fault.empty()) return fault;
  lowerTemp = lower;
  upperTemp = upper;
  return {};
}

std::string PredictTempDifference(double lat1, double lon1, double lat2, double lon2,
                                  double obsDate, std::string_view zoneLetter, double startTime,
                                  double endTime, double airTemp, double heightDiff,
                                  int windCode, int sunCode, double& upperTemp,
                                  double& lowerTemp) {
  // Every value handed on starts at 0, so an output a helper leaves
  // unwritten (equal ends, a place on the equator) is never read unset.
  double azimuth = 0, backAzimuth = 0, length = 0;
  std::string error = GeographicInverse(lat1, lon1, lat2, lon2, azimuth, backAzimuth, length);
  if (!error.empty()) return error;
  double midLat = 0, midLon = 0, midBack = 0;
  error = GeographicForward(lat1, lon1, azimuth, length / 2, midLat, midLon, midBack);
  if (!error.empty()) return error;
  const double azimuthDeg = RadToDeg(azimuth);
  const double midLatDeg = RadToDeg(midLat), midLonDeg = RadToDeg(midLon);

  const double meanTime = (startTime + endTime) / 2;
  int year = 0, month = 0, dayOfMonth = 0;
  DateParts(obsDate, year, month, dayOfMonth);
  // Counts from the local observation date, not the universal one; floor drops any time of day,
  // and 1 January gives 1.
  const auto dayOfYear = static_cast<int32_t>(1 + std::floor(obsDate) - DateSerial(year, 1, 1));

  double utcHour = 0, utcDate = 0;
  error = ZoneLetterToUtc(obsDate, meanTime, zoneLetter, utcHour, utcDate);
  if (!error.empty()) return error;
  const double jd = JulianDate(utcDate, utcHour);
  double sunAzimuth = 0, sunZenith = 0, rightAscension = 0, declination = 0;
  SunPosition(jd, midLatDeg, midLonDeg, sunAzimuth, sunZenith, rightAscension, declination);

  // PredictDeltaT takes the lower temperature before the upper, the reverse of this function's own
  // parameters.
  return PredictDeltaT(azimuthDeg, sunAzimuth, sunZenith, declination, airTemp, heightDiff, length,
                       utcHour, midLatDeg, midLonDeg, dayOfYear, sunCode, windCode, lowerTemp,
                       upperTemp);
}
