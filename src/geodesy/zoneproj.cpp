#include "geodesy/zoneproj.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "geodesy/geomath.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/programstate.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "platform/disk.h"

using geo::kPi;

namespace {

// Columns first..first+width-1 (1-based) of a line; short lines give less.
std::string_view Columns(std::string_view line, size_t first, size_t width) {
  if (first - 1 >= line.size()) return {};
  return line.substr(first - 1, width);
}
double ColumnValue(std::string_view line, size_t first, size_t width) {
  return Val(Columns(line, first, width));
}
bool IsType(std::string_view line, std::string_view type) { return Columns(line, 225, 2) == type; }

// Runs a computation in a frame of its own, so that all of its arithmetic is
// done before the caller reads the floating-point flags.
template <class F>
[[gnu::noinline]] void RunApart(F& compute) {
  compute();
}
template <class F>
std::string Guarded(F&& compute) {
  geo::FaultGuard guard;
  RunApart(compute);
  return guard.Fault();
}

bool AllFinite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

double Eccentricity() { return std::sqrt(dblEllipsoidE2); }

LambertZoneConstants gLambertForward;
LambertZoneConstants gLambertInverse;

// Derives a Lambert zone's constants. A blank (zero) parallel or latitude of
// origin would divide by zero: such a line is refused with a message.
std::string DeriveLambert(std::string_view line, int zone, LambertZoneConstants& out) {
  LambertZoneConstants c;
  c.zone = zone;
  c.lambda0 = geo::ZoneAngle(Columns(line, 12, 6));
  c.falseEasting = ColumnValue(line, 19, 12);
  c.falseNorthing = ColumnValue(line, 32, 12);
  c.phi1 = geo::ZoneAngle(Columns(line, 45, 5));
  c.phi2 = geo::ZoneAngle(Columns(line, 51, 5));
  c.phib = geo::ZoneAngle(Columns(line, 57, 5));
  if (c.phi1 == 0 || c.phi2 == 0 || c.phib == 0)
    return "Zone " + std::string(Columns(line, 7, 4)) +
           ": a standard parallel or the latitude of origin is zero";
  std::string fault = Guarded([&] {
    const double e2 = dblEllipsoidE2;
    const double q1 = IsometricLatTerm(std::sin(c.phi1));
    const double q2 = IsometricLatTerm(std::sin(c.phi2));
    const double qb = IsometricLatTerm(std::sin(c.phib));
    const double w1 = std::sqrt(1 - e2 * std::sin(c.phi1) * std::sin(c.phi1));
    const double w2 = std::sqrt(1 - e2 * std::sin(c.phi2) * std::sin(c.phi2));
    c.n = std::log(w2 * std::cos(c.phi1) / (w1 * std::cos(c.phi2))) / (q2 - q1);
    c.K = dblEllipsoidA * std::cos(c.phi1) * std::exp(c.n * q1) / (w1 * c.n);
    c.Rb = c.K / std::exp(c.n * qb);
  });
  if (fault.empty() && !AllFinite({c.n, c.K, c.Rb})) fault = std::string(geo::kFaultInvalidCall);
  if (!fault.empty()) return fault;
  out = c;
  return {};
}

// The zone's constants from the routine's cache, derived when the zone number
// differs. A line that cannot be used leaves the cache as it was.
std::string LambertConstants(std::string_view line, LambertZoneConstants& cache) {
  const int zone = static_cast<int>(CLngRound(ColumnValue(line, 7, 4)));
  if (zone == cache.zone && zone != 0) return {};
  return DeriveLambert(line, zone, cache);
}

struct TMConstants {
  double lambda0, k0, fn, m0, fe;
};
// The values of the last line read, kept so that a run of conversions in one
// zone reads its line once. Purely a speed-up: the result is always that of
// reading the line given.
template <class Constants>
struct LastLine {
  std::string line;
  Constants constants{};
  bool valid = false;
};
template <class Constants, class Reader>
const Constants& ReadCached(std::string_view line, LastLine<Constants>& last, Reader read) {
  if (!last.valid || line != last.line) {
    last.constants = read(line);
    last.line.assign(line);
    last.valid = true;
  }
  return last.constants;
}

TMConstants ParseTM(std::string_view line) {
  TMConstants c;
  c.lambda0 = (ColumnValue(line, 101, 3) + ColumnValue(line, 105, 2) / 60) / (180 / kPi);
  const double D = ColumnValue(line, 19, 12);
  c.k0 = (D - 1) / D;
  c.fn = ColumnValue(line, 32, 13);
  c.m0 = ColumnValue(line, 46, 13);
  c.fe = ColumnValue(line, 60, 12);
  return c;
}

struct OMConstants {
  double c1, c2, c3, c4, c5, c6, lambdaO, No, Eo, gammaO, g1, g2, g3, g4;
};
OMConstants ParseOM(std::string_view line) {
  OMConstants c;
  c.c1 = ColumnValue(line, 19, 14);
  c.c2 = ColumnValue(line, 34, 14);
  c.c3 = ColumnValue(line, 49, 13);
  c.c4 = ColumnValue(line, 63, 15);
  c.c5 = ColumnValue(line, 79, 14);
  c.c6 = ColumnValue(line, 94, 14);
  c.lambdaO = ColumnValue(line, 109, 13);
  c.No = ColumnValue(line, 123, 13);
  c.Eo = ColumnValue(line, 137, 12);
  c.gammaO = ColumnValue(line, 150, 18);
  c.g1 = ColumnValue(line, 169, 15);
  c.g2 = ColumnValue(line, 185, 14);
  c.g3 = ColumnValue(line, 200, 11);
  c.g4 = ColumnValue(line, 212, 8);
  return c;
}
LastLine<TMConstants> gLastTM;
LastLine<OMConstants> gLastOM;
const TMConstants& ReadTM(std::string_view line) { return ReadCached(line, gLastTM, ParseTM); }
const OMConstants& ReadOM(std::string_view line) { return ReadCached(line, gLastOM, ParseOM); }

std::string CheckOM(std::string_view line, const OMConstants& c) {
  if (c.c1 == 0 || c.c3 == 0 || c.c5 == 0)
    return "Zone " + std::string(Columns(line, 7, 4)) +
           ": the oblique Mercator constants are missing";
  return {};
}

}  // namespace

std::vector<std::string> ZoneLabels() {
  std::vector<std::string> labels, lines;
  const std::filesystem::path file = ResolveSupportFile(strSupportPath, "zones.txt");
  if (file.empty()) return labels;
  std::string error;
  ReadLines(file.string(), lines, error);
  for (const std::string& line : lines)
    if (ColumnValue(line, 7, 4) > 0) labels.push_back(line.substr(0, 10));
  return labels;
}

std::string GetZoneRecord(std::string& name, const std::string& code, std::string& line) {
  std::string prepared = PadField(name, 5);
  for (char& ch : prepared)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  name = prepared;
  const std::filesystem::path file = ResolveSupportFile(strSupportPath, "zones.txt");
  std::string bytes;
  if (file.empty() || !disk::ReadAll(file, bytes).empty()) return "File not found";
  std::istringstream in(std::move(bytes));
  std::string text;
  // A line that finds no memory is that failure, never the file's end (the
  // stream would take it for one); a failed read ends the search as before.
  in.exceptions(std::ios::badbit);
  try {
    while (std::getline(in, text)) {
      if (!text.empty() && text.back() == '\r') text.pop_back();
      const std::string_view view(text);
      if (Columns(view, 7, 4) == code || Columns(view, 1, 5) == prepared) {
        line = text;
        break;
      }
    }
  } catch (const std::ios_base::failure&) {
  }
  return {};
}

double IsometricLatTerm(double s) {
  const double e = Eccentricity();
  return (std::log((1 + s) / (1 - s)) - e * std::log((1 + e * s) / (1 - e * s))) / 2;
}

const LambertZoneConstants& LambertForwardCache() { return gLambertForward; }
const LambertZoneConstants& LambertInverseCache() { return gLambertInverse; }
void ResetLambertCaches() {
  gLambertForward = {};
  gLambertInverse = {};
}
PV_PROGRAM_STATE(ResetLambertCaches);

namespace {
// The difference of two west longitudes (radians) taken the short way
// round, within half a turn: a zone near 180 degrees (Alaska's zone 10 at
// 176 W) holds its meridian on one side while a point may be given on the
// other (E 175 as -175 W). Inside a zone it changes nothing.
double ShortWayRound(double d) {
  if (d > kPi) return d - geo::kTwoPi * std::floor((d + kPi) / geo::kTwoPi);
  if (d <= -kPi) return d + geo::kTwoPi * std::floor((kPi - d) / geo::kTwoPi);
  return d;
}
}  // namespace

std::string LambertForward(std::string_view line, double phi, double lambda, double& north,
                           double& east, double& gamma, double& k) {
  if (!IsType(line, "LC")) return {};
  if (std::string err = LambertConstants(line, gLambertForward); !err.empty()) return err;
  const LambertZoneConstants& c = gLambertForward;
  double n_ = 0, e_ = 0, g_ = 0, k_ = 0;
  std::string fault = Guarded([&] {
    g_ = ShortWayRound(c.lambda0 - lambda) * c.n;
    const double s = std::sin(phi);
    const double R = c.K / std::exp(c.n * IsometricLatTerm(s));
    n_ = c.Rb + c.falseNorthing - R * std::cos(g_);
    e_ = R * std::sin(g_) + c.falseEasting;
    k_ = R * std::sqrt(1 - dblEllipsoidE2 * s * s) * c.n / (dblEllipsoidA * std::cos(phi));
  });
  if (fault.empty() && !AllFinite({n_, e_, g_, k_})) fault = std::string(geo::kFaultInvalidCall);
  if (!fault.empty()) return fault;
  north = n_, east = e_, gamma = g_, k = k_;
  return {};
}

std::string LambertInverse(std::string_view line, double& phi, double& lambda, double north,
                           double east, double& gamma, double& k) {
  if (!IsType(line, "LC")) return {};
  if (std::string err = LambertConstants(line, gLambertInverse); !err.empty()) return err;
  const LambertZoneConstants& c = gLambertInverse;
  double p_ = 0, l_ = 0, g_ = 0, k_ = 0;
  std::string fault = Guarded([&] {
    const double e2 = dblEllipsoidE2;
    const double dE = east - c.falseEasting;
    const double dN = c.Rb - (north - c.falseNorthing);
    g_ = std::atan(dE / dN);
    l_ = c.lambda0 - g_ / c.n;
    const double R = std::sqrt(dE * dE + dN * dN);
    const double q = std::log(c.K / R) / c.n;
    double x = (std::exp(2 * q) - 1) / (std::exp(2 * q) + 1);
    for (int i = 0; i < 3; ++i)
      x = x - (IsometricLatTerm(x) - q) / (1 / (1 - x * x) - e2 / (1 - e2 * x * x));
    p_ = geo::ArcSin(x);
    k_ = std::sqrt(1 - e2 * x * x) * R * c.n / (dblEllipsoidA * std::cos(p_));
  });
  if (fault.empty() && !AllFinite({p_, l_, g_, k_})) fault = std::string(geo::kFaultInvalidCall);
  if (!fault.empty()) return fault;
  phi = p_, lambda = l_, gamma = g_, k = k_;
  return {};
}

std::string TransMercForward(std::string_view line, double phi, double lambda, double& north,
                             double& east, double& gamma, double& k) {
  if (!IsType(line, "TM") && !IsType(line, "UT")) return {};
  const TMConstants& c = ReadTM(line);
  double n_ = 0, e_ = 0, g_ = 0, k_ = 0;
  std::string fault = Guarded([&] {
    const double sp = std::sin(phi), cp = std::cos(phi);
    const double t = std::tan(phi), t2 = t * t, t4 = t2 * t2, t6 = t4 * t2;
    const double c2 = cp * cp;
    const double eta2 = dblEllipsoidEp2 * c2, eta4 = eta2 * eta2;
    const double nu = dblEllipsoidA / std::sqrt(1 - dblEllipsoidE2 * sp * sp);
    // The difference of the two west longitudes, taken the short way round:
    // a UTM line near Greenwich holds its meridian as 357 while the point may
    // be given as 0 or as a negative (east) value. Inside a zone the
    // difference is a few degrees and this changes nothing.
    double dl = lambda - c.lambda0;
    if (dl > kPi) dl -= geo::kTwoPi;
    else if (dl < -kPi) dl += geo::kTwoPi;
    const double L = dl * cp, L2 = L * L;
    const double m = c.k0 * 6367449.14577 *
                     (phi + sp * cp *
                                (-0.005048250776 + 0.000021259204 * c2 - 1.11423e-7 * c2 * c2 +
                                 6.26e-10 * c2 * c2 * c2));
    n_ = m - c.m0 + c.fn +
         (c.k0 * nu * t / 2) * L2 *
             (1 + L2 * ((5 - t2 + 9 * eta2 + 4 * eta4) / 12 +
                        L2 * (61 - 58 * t2 + t4 + eta2 * (270 - 330 * t2)) / 360));
    e_ = c.fe - c.k0 * nu * L *
                    (1 + L2 * ((1 - t2 + eta2) / 6 +
                               L2 * ((5 - 18 * t2 + t4 + eta2 * (14 - 58 * t2)) / 120 +
                                     L2 * (61 - 479 * t2 + 179 * t4 - t6) / 5040)));
    g_ = -t * L * (1 + L2 * ((1 + 3 * eta2 + 2 * eta4) / 3 + L2 * (2 - t2) / 15));
    k_ = c.k0 * (1 + L2 * (1 + eta2) / 2 * (1 + L2 * (5 - 4 * t2 + eta2 * (9 - 24 * t2)) / 12));
  });
  if (fault.empty() && !AllFinite({n_, e_, g_, k_})) fault = std::string(geo::kFaultInvalidCall);
  if (!fault.empty()) return fault;
  north = n_, east = e_, gamma = g_, k = k_;
  return {};
}

std::string TransMercInverse(std::string_view line, double& phi, double& lambda, double north,
                             double east, double& gamma, double& k) {
  if (!IsType(line, "TM") && !IsType(line, "UT")) return {};
  const TMConstants& c = ReadTM(line);
  double p_ = 0, l_ = 0, g_ = 0, k_ = 0;
  std::string fault = Guarded([&] {
    const double w = (north - c.fn + c.m0) / (c.k0 * 6367449.14577);
    const double cw2 = std::cos(w) * std::cos(w);
    const double pf =
        w + std::sin(w) * std::cos(w) *
                (0.005022893948 + 0.000029370625 * cw2 + 2.35059e-7 * cw2 * cw2 +
                 2.181e-9 * cw2 * cw2 * cw2);
    const double sf = std::sin(pf), cf = std::cos(pf);
    const double t = std::tan(pf), t2 = t * t, t4 = t2 * t2, t6 = t4 * t2;
    const double eta2 = dblEllipsoidEp2 * cf * cf, eta4 = eta2 * eta2;
    const double nu = dblEllipsoidA / std::sqrt(1 - dblEllipsoidE2 * sf * sf);
    const double Q = (east - c.fe) / (c.k0 * nu), Q2 = Q * Q, Q4 = Q2 * Q2, Q6 = Q4 * Q2;
    p_ = pf - (1 + eta2) * t * Q2 / 2 *
                  (1 - Q2 * (5 + 3 * t2 + eta2 * (1 - 9 * t2) - 4 * eta4) / 12 +
                   Q4 * (61 + 90 * t2 + 45 * t4 + eta2 * (46 - 252 * t2 - 90 * t4)) / 360);
    l_ = c.lambda0 - (Q / cf) * (1 - Q2 * (1 + 2 * t2 + eta2) / 6 +
                                 Q4 * (5 + 28 * t2 + 24 * t4 + eta2 * (6 + 8 * t2)) / 120 -
                                 Q6 * (61 + 662 * t2 + 1320 * t4 + 720 * t6) / 5040);
    g_ = t * Q * (1 - Q2 * (1 + t2 - eta2 - 2 * eta4) / 3 + Q4 * (2 + 5 * t2 + 3 * t4) / 15);
    k_ = c.k0 * (1 + Q2 * (1 + eta2) / 2 * (1 + Q2 * (1 + 5 * eta2) / 12));
  });
  if (fault.empty() && !AllFinite({p_, l_, g_, k_})) fault = std::string(geo::kFaultInvalidCall);
  if (!fault.empty()) return fault;
  phi = p_, lambda = l_, gamma = g_, k = k_;
  return {};
}

namespace {

// A west longitude in degrees from 0 to 360: a negative one is an east
// one, the same meridian plus 360 degrees. (Taken with fmod: adding 360 in
// a loop never ends on a huge or infinite value.)
double WestDegrees(double d) { return d < 0 ? std::fmod(d, 360.0) + 360 : d; }

}  // namespace

int UTMZoneOfDegrees(double westDegrees) {
  const double d = WestDegrees(westDegrees);
  if (!(std::isfinite(d) && d < 1e6)) return 0;
  int zone = static_cast<int>(std::floor(d >= 180 ? (546 - d) / 6 : (186 - d) / 6));
  // Exactly 180 degrees gives 61: that meridian is the west edge of zone 1
  // (whose central meridian, 177, the line gets either way).
  if (zone == 61) zone = 1;
  return zone;
}

void MakeUTMZoneRecord(std::string& line, double lambda, int& zone) {
  const double d = WestDegrees(geo::RadToDeg(lambda));
  // A longitude that is no number, or no longitude at all, chooses no zone:
  // zone stays 0 and the line is still 226 columns; the conversion itself
  // then reports the bad longitude.
  if (zone == 0) zone = UTMZoneOfDegrees(d);
  // The central meridian as a west longitude from 0 to 359 degrees, so that
  // it always fills its three columns: at Greenwich (d = 0, zone 31) the
  // rule gives -3, which is 357, and a zone given from the other side of the
  // antimeridian gives 360 too many.
  long long cm = (d >= 180 ? 543 : 183) - 6LL * zone;
  cm = ((cm % 360) + 360) % 360;
  const std::string zoneText = PadFormat(static_cast<double>(zone), "00");
  const std::string cmText = FormatNumber(static_cast<double>(cm), "000");
  line = "UTM" + std::string(5, ' ') + zoneText + " " + cmText + ":00" + std::string(4, ' ') +
         "2500.0000" + std::string(8, ' ') + "0.0000" + std::string(8, ' ') +
         "0.0000  500000.0000" + std::string(21, ' ') + "00:00" + std::string(3, ' ') + cmText +
         ":00" + std::string(118, ' ') + "UT";
}

void UtmGridOfPoints::AddLatitude(double degrees) {
  anyLat_ = true;
  if (degrees < 0) south_ = true;
}

void UtmGridOfPoints::AddLongitude(double westDegrees) {
  if (!std::isfinite(westDegrees)) return;
  double a = std::fmod(westDegrees, 360.0);
  if (a > 180) a -= 360;
  if (a <= -180) a += 360;
  const double b = a < 0 ? a + 360 : a;
  if (!anyLon_) {
    minA_ = maxA_ = a;
    minB_ = maxB_ = b;
  }
  anyLon_ = true;
  minA_ = std::min(minA_, a);
  maxA_ = std::max(maxA_, a);
  minB_ = std::min(minB_, b);
  maxB_ = std::max(maxB_, b);
}

UtmGrid UtmGridOfPoints::Grid() const {
  UtmGrid g;
  if (anyLon_) {
    const bool across = maxB_ - minB_ < maxA_ - minA_;
    g.minLon = across ? minB_ : minA_;
    g.maxLon = across ? maxB_ : maxA_;
  }
  MakeUTMZoneRecord(g.line, geo::DegToRad((g.minLon + g.maxLon) / 2), g.zone);
  g.falseNorthing = south_ ? 10000000.0 : 0.0;
  return g;
}

std::string UtmGridForward(const UtmGrid& grid, double latitude, double westLongitude, double& north,
                           double& east) {
  double n = 0, e = 0, gamma = 0, k = 0;
  if (std::string fault = TransMercForward(grid.line, latitude, westLongitude, n, e, gamma, k); !fault.empty())
    return fault;
  north = n + grid.falseNorthing;
  east = e;
  return {};
}

std::string ObliqueMercForward(std::string_view line, double phi, double lambda, double& north,
                               double& east, double& gamma, double& k) {
  if (!IsType(line, "OM")) return {};
  const OMConstants& c = ReadOM(line);
  if (std::string err = CheckOM(line, c); !err.empty()) return err;
  double n_ = 0, e_ = 0, g_ = 0, k_ = 0;
  std::string fault = Guarded([&] {
    const double lambdaO = geo::DegToRad(101.51383956);
    const double s = std::sin(phi);
    const double q = IsometricLatTerm(s);
    const double M = c.c1 * q + c.c2;
    const double S = geo::SinH(M), C = geo::CosH(M);
    const double P = ShortWayRound(lambda - lambdaO) * c.c1;
    const double sP = std::sin(P), cP = std::cos(P);
    const double u = c.c3 * std::atan((c.c5 * S - c.c4 * sP) / cP);
    const double v = (c.c3 / 2) * std::log((C - c.c4 * S - c.c5 * sP) / (C + c.c4 * S + c.c5 * sP));
    n_ = u * std::cos(c.gammaO) - v * std::sin(c.gammaO) + c.No;
    e_ = v * std::cos(c.gammaO) + u * std::sin(c.gammaO) + c.Eo;
    g_ = std::atan((c.c4 - c.c5 * S * sP) / (c.c5 * C * cP)) - c.gammaO;
    k_ = std::sqrt(1 - dblEllipsoidE2 * s * s) * c.c6 * std::cos(u / c.c3) / (cP * std::cos(phi));
  });
  if (fault.empty() && !AllFinite({n_, e_, g_, k_})) fault = std::string(geo::kFaultInvalidCall);
  if (!fault.empty()) return fault;
  north = n_, east = e_, gamma = g_, k = k_;
  return {};
}

std::string ObliqueMercInverse(std::string_view line, double& phi, double& lambda, double north,
                               double east, double& gamma, double& k) {
  if (!IsType(line, "OM")) return {};
  const OMConstants& c = ReadOM(line);
  if (std::string err = CheckOM(line, c); !err.empty()) return err;
  double p_ = 0, l_ = 0, g_ = 0, k_ = 0;
  std::string fault = Guarded([&] {
    const double lambdaO = geo::DegToRad(c.lambdaO);
    const double cg = std::cos(c.gammaO), sg = std::sin(c.gammaO);
    const double U = ((north - c.No) * cg + (east - c.Eo) * sg) / c.c3;
    const double V = ((east - c.Eo) * cg - (north - c.No) * sg) / c.c3;
    const double SV = geo::SinH(V), CV = geo::CosH(V);
    const double sU = std::sin(U), cU = std::cos(U);
    const double q =
        (std::log((CV - c.c4 * SV + c.c5 * sU) / (CV + c.c4 * SV - c.c5 * sU)) * 0.5 - c.c2) / c.c1;
    const double chi = 2 * std::atan((std::exp(q) - 1) / (std::exp(q) + 1));
    const double cc = geo::CosSquared(chi);
    p_ = chi + std::sin(chi) * std::cos(chi) * (c.g1 + c.g2 * cc + c.g3 * cc * cc + c.g4 * cc * cc * cc);
    l_ = lambdaO - std::atan((c.c4 * sU + c.c5 * SV) / cU) / c.c1;
    const double M = c.c2 + c.c1 * q;
    const double P = c.c1 * (l_ - lambdaO);
    g_ = std::atan((c.c4 - c.c5 * geo::SinH(M) * std::sin(P)) / (c.c5 * geo::CosH(M) * std::cos(P))) -
         c.gammaO;
    const double sp = std::sin(p_);
    k_ = std::sqrt(1 - dblEllipsoidE2 * sp * sp) * c.c6 * cU / (std::cos(P) * std::cos(p_));
  });
  if (fault.empty() && !AllFinite({p_, l_, g_, k_})) fault = std::string(geo::kFaultInvalidCall);
  if (!fault.empty()) return fault;
  phi = p_, lambda = l_, gamma = g_, k = k_;
  return {};
}

void UTMToUSNG(const std::string& hemisphere, double phi, const std::string& zone, double east,
               double north, int precision, std::string& reference, std::string& message) {
  // Band letter: 8-degree bands, I and O skipped; 72-84 N is all X. Beyond
  // the grid (over 84 N, over 80 S) the last band's letter is kept.
  // Values that are no position at all (NaN, infinite, beyond a pole) are
  // held inside the range before they become indexes.
  // A band holds its southern edge: 32 S is the first latitude of J (32-24
  // S), not the last of H. South of the equator the band is counted from the
  // latitude's size rounded to the 1e-6 second, so that an edge read from
  // its text (32 00 00) is the edge.
  const double degrees = phi * 180 / kPi;
  const int b = std::isfinite(degrees)
                    ? static_cast<int>(std::trunc(std::clamp(degrees, -90.0, 90.0) / 8))
                    : 0;
  char band;
  if (IsNegativeHemisphere(hemisphere, AngleAxis::Latitude)) {
    int bs = b;
    if (std::isfinite(degrees)) {
      const double microSeconds = std::round(std::fabs(std::clamp(degrees, -90.0, 90.0)) * 3600e6);
      bs = static_cast<int>(std::ceil(microSeconds / (8 * 3600e6))) - 1;
      bs = std::max(bs, 0);
    }
    bs = std::min(bs, 9);
    band = static_cast<char>(77 - bs - (bs > 3 ? 1 : 0));
  } else {
    const int bn = std::min(b, 9);
    band = static_cast<char>(78 + bn + (bn > 0 ? 1 : 0));
  }
  const std::string zoneDigits = PadFormat(std::string_view(zone), "#0");
  std::string result = zoneDigits + band;

  // Each grid value is rounded once, to the whole metre its digits show, and
  // its 100 km square is taken from that same metre: an easting of
  // 399,999.7 is 400,000, square 4 with digits 00000 (the unrounded value
  // fell in square 3, 100 km west of the digits).
  const std::string e = std::isfinite(east) ? FormatNumber(east, "0000000") : std::string();
  const std::string n = std::isfinite(north) ? FormatNumber(north, "0000000") : std::string();

  // 100 km square letters, only for the zone texts "01" to "60".
  int zoneNumber = 0;
  if (zone.size() == 2 && zone[0] >= '0' && zone[0] <= '9' && zone[1] >= '0' && zone[1] <= '9')
    zoneNumber = (zone[0] - '0') * 10 + (zone[1] - '0');
  if (zoneNumber >= 1 && zoneNumber <= 60) {
    // Eastings that are no number, or far outside the grid, get no letter.
    const int c = std::isfinite(east) && std::fabs(east) < 1e9
                      ? static_cast<int>(std::floor(Val(e) / 100000))
                      : 0;
    // Northings that are no number, or too large to count, get no letter.
    const bool rowKnown = std::isfinite(north) && std::fabs(north) < 1e15;
    const long long N = rowKnown ? static_cast<long long>(Val(n)) : 0;
    const long long rem = N % 2000000;  // sign of the dividend, as the old Mod
    const int r = static_cast<int>(std::floor(static_cast<double>(rem) / 100000)) + 1;
    if (c >= 1 && c <= 8) {
      switch (zoneNumber % 3) {
        case 1: result += static_cast<char>(64 + c); break;
        case 2: result += static_cast<char>(73 + c + (c > 5 ? 1 : 0)); break;
        default: result += static_cast<char>(82 + c); break;
      }
    }
    if (r >= 1 && r <= 20 && rowKnown) {
      static constexpr char kOdd[] = "ABCDEFGHJKLMNPQRSTUV";
      static constexpr char kEven[] = "FGHJKLMNPQRSTUVABCDE";
      result += (zoneNumber % 2 == 1 ? kOdd : kEven)[r - 1];
    }
  }

  int digits = 0;
  switch (precision) {
    case 1: digits = 5; break;
    case 10: digits = 4; break;
    case 100: digits = 3; break;
    case 1000: digits = 2; break;
    default: break;
  }
  if (digits > 0 && std::isfinite(east) && std::isfinite(north)) {
    result += std::string(Columns(e, 3, digits)) + std::string(Columns(n, 3, digits));
  }
  reference = result;
  message.clear();
}

std::string CombinedFactor(double phi, double h, double& elevationFactor, double k,
                           double& combinedFactor) {
  double ef = 0, cf = 0;
  std::string fault = Guarded([&] {
    const double e2 = dblEllipsoidE2, a = dblEllipsoidA;
    const double s = std::sin(phi);
    const double W = std::sqrt(1 - e2 * s * s);
    const double N = a / W;
    const double M = a * (1 - e2) / (W * W * W);
    const double c45 = std::cos(kPi / 4), s45 = std::sin(kPi / 4);
    const double R = N * M / (N * c45 * c45 + M * s45 * s45);
    ef = 1 - h / (h + R);
    cf = ef * k;
  });
  if (fault.empty() && !AllFinite({ef, cf})) fault = std::string(geo::kFaultInvalidCall);
  if (!fault.empty()) return fault;
  elevationFactor = ef;
  combinedFactor = cf;
  return {};
}

bool HasZoneProjection(std::string_view line) {
  return IsType(line, "LC") || IsType(line, "TM") || IsType(line, "UT") || IsType(line, "OM");
}

std::string ZoneInverse(std::string_view line, double& phi, double& lambda, double north,
                        double east, double& gamma, double& k) {
  if (IsType(line, "LC")) return LambertInverse(line, phi, lambda, north, east, gamma, k);
  if (IsType(line, "TM") || IsType(line, "UT"))
    return TransMercInverse(line, phi, lambda, north, east, gamma, k);
  if (IsType(line, "OM")) return ObliqueMercInverse(line, phi, lambda, north, east, gamma, k);
  return {};
}
