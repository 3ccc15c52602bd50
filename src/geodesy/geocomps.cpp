#include "geodesy/geocomps.h"

#include <cmath>

#include "geodesy/geomath.h"
#include "geodesy/inversepoint.h"
#include "store/programwide.h"

using geo::kPi;
using geo::kTwoPi;

namespace {

struct InverseResult {
  double faz = 0, baz = 0, dist = 0;
};

// The reduced latitude's sine and cosine of a latitude: the terms of a
// point that the inverse needs.
void ReducedLatitude(double lat, double& su, double& cu) {
  const double a = dblEllipsoidA;
  const double b = a * std::sqrt(1 - dblEllipsoidE2);
  const double f = (a - b) / a;
  const double u = std::atan((1 - f) * std::sin(lat) / std::cos(lat));
  su = std::sin(u);
  cu = std::cos(u);
}

// The inverse from the points' reduced-latitude terms and the longitude
// difference.
template <double (*Arctan)(double, double)>
[[gnu::noinline]] void InverseReduced(double su1, double cu1, double su2, double cu2, double dlon,
                                      InverseResult& out) {
  const double a = dblEllipsoidA;
  const double b = a * std::sqrt(1 - dblEllipsoidE2);
  const double f = (a - b) / a;
  const double f2 = f * f, f3 = f2 * f, f4 = f3 * f;
  // The leading products of the terms below that do not change from pass
  // to pass, each worked out as the full expression would (the same
  // operands in the same order, so the same bits).
  const double cc = cu2 * cu1, ss = su2 * su1, cs = cu1 * su2, ss2 = -2 * su1 * su2;
  const double fw = f2 * (1 + f + f2), g = 1 + 9 * f / 4, fw4 = 3 * f3 * g, fa4 = f3 * g;
  const double f25 = 25 * f4, f75 = 75 * f4, f15 = 15 * f4, f5 = 5 * f4;

  double lambda = dlon;
  double slon = 0, clon = 0, csig = 0, ssig = 0, sig = 0, sinalf = 0, w = 0;
  double q2 = 0, q4 = 0, q6 = 0, r2 = 0, r3 = 0;
  for (int k = 1;; ++k) {
    slon = std::sin(lambda);
    clon = std::cos(lambda);
    csig = cc * clon + ss;
    const double t1 = cu2 * slon, t2 = cs - clon * cu2 * su1;
    ssig = std::sqrt(t1 * t1 + t2 * t2);
    sig = Arctan(ssig, csig);
    sinalf = cc * slon / ssig;  // cu1 * cu2 is cu2 * cu1
    w = 1 - sinalf * sinalf;
    const double t4 = w * w, t6 = t4 * w;
    const double ao = f - fw * w / 4 + fw4 * t4 / 16 - f25 * t6 / 128;
    const double a2 = fw * w / 4 - fa4 * t4 / 4 + f75 * t6 / 256;
    const double a4 = fa4 * t4 / 32 - f15 * t6 / 256;
    const double a6 = f5 * t6 / 768;
    const double qo = w > 5e-15 ? ss2 / w : 0;
    q2 = csig + qo;
    q4 = 2 * q2 * q2 - 1;
    q6 = q2 * (4 * q2 * q2 - 3);
    r2 = 2 * ssig * csig;
    r3 = ssig * (3 - 4 * ssig * ssig);
    const double s = sinalf * (ao * sig + a2 * ssig * q2 + a4 * r2 * q4 + a6 * r3 * q6);
    const double lambdaNew = dlon + s;
    if (std::fabs(lambdaNew - lambda) < 5e-14) break;
    lambda = lambdaNew;
    if (k > 7) break;  // at most 8 passes; the last pass's values stand
  }

  const double z = dblEllipsoidEp2 * w;
  const double bo = 1 + z * (1.0 / 4 + z * (-3.0 / 64 + z * (5.0 / 256 - 175 * z / 16384)));
  const double b2 = z * (-1.0 / 4 + z * (1.0 / 16 + z * (-15.0 / 512 + 35 * z / 2048)));
  const double b4 = z * z * (-1.0 / 128 + z * (3.0 / 512 - 35 * z / 8192));
  const double b6 = z * z * z * (-1.0 / 1536 + 5 * z / 6144);
  out.dist = b * (bo * sig + b2 * ssig * q2 + b4 * r2 * q4 + b6 * r3 * q6);

  double d = dlon;
  if (d > kPi) d -= kTwoPi;
  if (std::fabs(d) > kPi) d += kTwoPi;
  double faz = d < 0 ? geo::kThreeHalfPi : geo::kHalfPi;
  double baz = faz + kPi;
  if (baz > kTwoPi) baz -= kTwoPi;

  // The azimuths along the equator hold only for a line that runs along it
  // (both ends on it). A line with one end on the equator and the other off
  // it leaves the equator at an angle (a meridian through the equator runs
  // due north or south): its azimuths come from the last pass, as for any
  // other line. Neither denominator below is 0 then: the end off the
  // equator has a sine that is not.
  if (std::fabs(su1) > 5e-15 || std::fabs(su2) > 5e-15) {
    const double tana1 = slon * cu2 / (su2 * cu1 - clon * su1 * cu2);
    const double tana2 = slon * cu1 / (su1 * cu2 - clon * su2 * cu1);
    const double sina1 = sinalf / cu1;
    const double sina2 = -sinalf / cu2;
    faz = Arctan(sina1, sina1 / tana1);
    baz = kPi - Arctan(sina2, sina2 / tana2);
  }
  if (faz < 0) faz += kTwoPi;
  if (baz < 0) baz += kTwoPi;
  out.faz = faz;
  out.baz = baz;
}

template <double (*Arctan)(double, double)>
[[gnu::noinline]] void InverseCore(double lat1, double lon1, double lat2, double lon2,
                                   InverseResult& out) {
  double dlon = lon2 - lon1;
  if (dlon == 0) dlon = kTwoPi;
  double su1 = 0, cu1 = 0, su2 = 0, cu2 = 0;
  ReducedLatitude(lat1, su1, cu1);
  ReducedLatitude(lat2, su2, cu2);
  InverseReduced<Arctan>(su1, cu1, su2, cu2, dlon, out);
}

bool ProgramIsLumbrate() {
  if (strProgramTitle.size() != 8) return false;
  static const char kName[] = "lumbrate";
  for (size_t i = 0; i < 8; ++i)
    if ((strProgramTitle[i] | 0x20) != kName[i]) return false;
  return true;
}

struct ForwardResult {
  double lat2 = 0, lon2 = 0, baz = 0;
  bool converged = false;
};

[[gnu::noinline]] void ForwardCore(double lat1, double lon1, double faz, double dist,
                                   ForwardResult& out) {
  const double a = dblEllipsoidA;
  const double b = a * std::sqrt(1 - dblEllipsoidE2);
  const double f = (a - b) / a;
  const double r = 1 - f;
  double tu = r * std::sin(lat1) / std::cos(lat1);
  const double sf = std::sin(faz), cf = std::cos(faz);
  double baz = 0;
  if (cf != 0) baz = 2 * geo::Atan2(tu, cf);
  const double cu = 1 / std::sqrt(tu * tu + 1);
  const double su = tu * cu;
  const double sa = cu * sf;
  const double c2a = 1 - sa * sa;
  double x = std::sqrt((1 / r / r - 1) * c2a + 1) + 1;
  x = (x - 2) / x;
  double c = (x * x / 4 + 1) / (1 - x);
  double d = (0.375 * x * x - 1) * x;
  tu = dist / r / a / c;
  double y = tu;
  double sy = 0, cy = 0, cz = 0, e = 0;
  out.converged = false;
  for (int pass = 0; pass < kForwardPassLimit; ++pass) {
    sy = std::sin(y);
    cy = std::cos(y);
    cz = std::cos(baz + y);
    e = 2 * cz * cz - 1;
    c = y;
    y = ((((4 * sy * sy - 3) * (2 * e - 1) * cz * d / 6 + e * cy) * d / 4 - cz) * sy * d + tu);
    if (std::fabs(y - c) <= 5e-14) {
      out.converged = true;
      break;
    }
  }
  // sy, cy, cz and e are those of the last pass (taken from the y before
  // it); y is that pass's new value.
  baz = cu * cy * cf - su * sy;
  c = r * std::sqrt(sa * sa + baz * baz);
  d = su * cy + cu * sy * cf;
  out.lat2 = geo::Atan2(d, c);
  c = cu * cy - su * sy * cf;
  x = geo::Atan2(sy * sf, c);
  c = ((-3 * c2a + 4) * f + 4) * c2a * f / 16;
  d = ((e * cy * c + cz) * sy * c + y) * sa;
  out.lon2 = lon1 + x - (1 - c) * d * f;
  out.baz = geo::Atan2(sa, baz) + kPi;
}

// The answers of an inverse, or zeros and the fault before `message` where
// the arithmetic raised one or gave no number.
void HandOverInverse(const geo::FaultGuard& guard, const InverseResult& out, double& faz, double& baz, double& dist,
                     std::string& message) {
  std::string fault = guard.Fault();
  if (fault.empty() && !(std::isfinite(out.faz) && std::isfinite(out.baz) && std::isfinite(out.dist)))
    fault = std::string(geo::kFaultInvalidCall);
  if (!fault.empty()) {
    faz = baz = dist = 0;
    message = fault + "\r\n" + message;
    return;
  }
  faz = out.faz;
  baz = out.baz;
  dist = out.dist;
}

}  // namespace

void GeodeticInverse(InverseArctangent rule, double lat1, double lon1, double lat2,
                     double lon2, double& faz, double& baz, double& dist,
                     std::string& message) {
  if (dblEllipsoidA == 0) {
    message = "INVALID ELLIPSOID PARAMETER 'A'";
    return;
  }
  if (dblEllipsoidE2 == 0) {
    message = "INVALID ELLIPSOID PARAMETER 'E^2'";
    return;
  }
  geo::FaultGuard guard;
  if (std::fabs(lat1 - lat2) < 1.45444e-10 && std::fabs(lon1 - lon2) < 1.45444e-10) {
    faz = baz = dist = 0;
    return;
  }
  InverseResult out;
  if (rule == InverseArctangent::Lumbrate)
    InverseCore<geo::VAtn2>(lat1, lon1, lat2, lon2, out);
  else
    InverseCore<geo::Atan2>(lat1, lon1, lat2, lon2, out);
  HandOverInverse(guard, out, faz, baz, dist, message);
}

void GeodeticInverse(double lat1, double lon1, double lat2, double lon2, double& faz,
                     double& baz, double& dist, std::string& message) {
  GeodeticInverse(ProgramIsLumbrate() ? InverseArctangent::Lumbrate : InverseArctangent::Parvane,
                  lat1, lon1, lat2, lon2, faz, baz, dist, message);
}

InversePoint PrepareInversePoint(double lat) {
  InversePoint p;
  p.lat = lat;
  p.ellipsoidA = dblEllipsoidA;
  p.ellipsoidE2 = dblEllipsoidE2;
  if (!(std::isfinite(lat) && std::isfinite(dblEllipsoidA) && std::isfinite(dblEllipsoidE2))) return p;
  geo::FaultGuard guard;
  ReducedLatitude(lat, p.su, p.cu);
  p.prepared = guard.Fault().empty() && std::isfinite(p.su) && std::isfinite(p.cu);
  return p;
}

void GeodeticInverse(const InversePoint& p1, double lon1, const InversePoint& p2, double lon2, double& faz,
                     double& baz, double& dist, std::string& message) {
  // The same steps as above, with the points' terms already at hand (they
  // raised no fault, and would raise none again).
  const bool usable = p1.prepared && p2.prepared && p1.ellipsoidA == dblEllipsoidA &&
                      p2.ellipsoidA == dblEllipsoidA && p1.ellipsoidE2 == dblEllipsoidE2 &&
                      p2.ellipsoidE2 == dblEllipsoidE2 && dblEllipsoidA != 0 && dblEllipsoidE2 != 0;
  if (!usable) {
    GeodeticInverse(p1.lat, lon1, p2.lat, lon2, faz, baz, dist, message);
    return;
  }
  geo::FaultGuard guard;
  if (std::fabs(p1.lat - p2.lat) < 1.45444e-10 && std::fabs(lon1 - lon2) < 1.45444e-10) {
    faz = baz = dist = 0;
    return;
  }
  double dlon = lon2 - lon1;
  if (dlon == 0) dlon = kTwoPi;
  InverseResult out;
  if (ProgramIsLumbrate())
    InverseReduced<geo::VAtn2>(p1.su, p1.cu, p2.su, p2.cu, dlon, out);
  else
    InverseReduced<geo::Atan2>(p1.su, p1.cu, p2.su, p2.cu, dlon, out);
  HandOverInverse(guard, out, faz, baz, dist, message);
}

std::string GeodeticForward(double lat1, double lon1, double& lat2, double& lon2, double faz,
                            double& baz, double dist) {
  if (!(std::isfinite(lat1) && std::isfinite(lon1) && std::isfinite(faz) && std::isfinite(dist) &&
        std::isfinite(dblEllipsoidA) && std::isfinite(dblEllipsoidE2)))
    return std::string(geo::kFaultInvalidCall);
  geo::FaultGuard guard;
  ForwardResult out;
  ForwardCore(lat1, lon1, faz, dist, out);
  std::string fault = guard.Fault();
  if (fault.empty() && !(std::isfinite(out.lat2) && std::isfinite(out.lon2) && std::isfinite(out.baz)))
    fault = std::string(geo::kFaultInvalidCall);
  if (fault.empty() && !out.converged) fault = kForwardNoConvergence;
  if (!fault.empty()) return fault;
  lat2 = out.lat2;
  lon2 = out.lon2;
  baz = out.baz;
  return {};
}

void GeodeticToXYZ(double lat, double lon, double h, double& X, double& Y, double& Z) {
  const double a = dblEllipsoidA, e2 = dblEllipsoidE2;
  const double sl = std::sin(lat);
  const double N = a / std::sqrt(1 - e2 * sl * sl);
  X = (N + h) * std::cos(lat) * std::cos(lon);
  Y = (N + h) * std::cos(lat) * std::sin(lon);
  Z = (N * (1 - e2) + h) * sl;
}
