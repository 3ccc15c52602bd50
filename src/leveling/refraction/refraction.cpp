/*
 * Computes refraction terms for leveling sights and a correction from two temperatures at two
 * heights. Each public function runs its formula through Guarded, which returns a fault text,
 * empty on success, and stores the result only then. PartialRefraction is the difference of two
 * sight terms sharing one C.
 */
#include "leveling/refraction/refraction.h"

#include <cmath>
#include <initializer_list>

#include "geodesy/geomath.h"
#include "leveling/refraction/astro.h"

namespace {

constexpr double kMinusThird = -0.333333333333333;
constexpr double kTwoThirds = 0.666666666666667;
constexpr double kMinusFourThirds = -1.33333333333333;

[[gnu::noinline]] double SightTerm(double x, double y, double a, double b, double C) {
  // Written as a negation so that NaN also gives 0.
  if (!(x > 0.4)) return 0;
  // At x = C the bracket below and its slope both vanish when a and b come from PartialTerm,
  // leaving 0/0; this is the limit, from the second derivative.
  if (std::fabs(C - x) < 0.0001) return VPow(C, kMinusFourThirds) * (y * y * kMinusThird) / 2;
  const double ratio = y / (C - x);
  return (1.5 * VPow(x, kTwoThirds) - x * b + a) * (ratio * ratio);
}

[[gnu::noinline]] double PartialTerm(double y1, double y2, double x1, double x2, double C) {
  const double b = VPow(C, kMinusThird);
  const double a = -0.5 * VPow(C, kTwoThirds);
  return SightTerm(x1, y1, a, b, C) - SightTerm(x2, y2, a, b, C);
}

[[gnu::noinline]] double Correction(double z1, double t1, double z2, double t2, double S, double H) {
  if (z1 == z2) return 0;
  const double tm = (t1 + t2) / 2;
  // Mean temperature reduced to sea level, in kelvin: 15 degrees at H = 1000 gives 294.5, and a
  // pressure ratio of about 0.889.
  const double t0 = 0.0065 * H + tm + 273;
  const double pressure = VPow(1 - 0.0065 * H / t0, 5.256848);
  const double gamma = (0.933 - 0.0064 * (tm - 20)) * (pressure * 1e-6);
  if (z1 == 0 || z2 == 0) return 0;
  // Fits temperature as a constant plus b times height to the power -1/3; equal or zero heights
  // have already returned.
  const double b = (t2 - t1) / (VPow(z2, kMinusThird) - VPow(z1, kMinusThird));
  return gamma * S * b;
}

// Runs `compute` under a fault guard; writes `out` only without a fault.
template <typename F>
std::string Guarded(double& out, F compute) {
  double value = 0;
  std::string fault;
  {
    geo::FaultGuard guard;
    value = compute();
    fault = guard.Fault();
  }
  // A NaN or infinite result that raised no fault is reported as an invalid call, and `out` keeps
  // its old value.
  if (fault.empty() && !std::isfinite(value)) fault = std::string(geo::kFaultInvalidCall);
  if (fault.empty()) out = value;
  return fault;
}

}  // namespace

std::string SightRefraction(double x, double y, double a, double b, double C, double& term) {
  return Guarded(term, [&] { return SightTerm(x, y, a, b, C); });
}

std::string PartialRefraction(double y1, double y2, double x1, double x2, double C, double& term) {
  return Guarded(term, [&] { return PartialTerm(y1, y2, x1, x2, C); });
}

std::string RefractionCorrection(double z1, double t1, double z2, double t2, double S, double H,
                                 double& correction) {
  return Guarded(correction, [&] { return Correction(z1, t1, z2, t2, S, H); });
}
