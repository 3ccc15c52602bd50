// 1,000,000 inverse problems and 1,000,000 state plane forward conversions,
// each beside GeographicLib and PROJ on the same inputs, with the ratios.
// Goal: ours no slower than either (ratio ours/theirs <= 1).
//
//   geodesy_bench [count]     (default 1000000; support folder from
//                              PV_SUPPORT_DIR, ./support or the source tree's)
#include <GeographicLib/Geodesic.hpp>
#include <proj.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "geodesy/geocomps.h"
#include "geodesy/geomath.h"
#include "geodesy/zoneproj.h"
#include "store/programwide.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs the project's own routines and the two libraries over the same generated lines and points,
// one timed pass each, and compares the totals. The support folder must be settled before the zone
// lines are looked up, and the global ellipsoid values are set before the first computation.
// Random inputs and library objects are made outside the timed passes. Each pass adds up its
// results and stores the sum in gSink. The exit code is 0 only if both of the project's totals are
// no longer than the libraries'.
double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// A xorshift generator with a fixed seed, so each run gets the same inputs for the same count. The
// state must not be 0, since shifts and exclusive-ors would keep it there.
struct Rng {
  uint64_t s = 0x9E3779B97F4A7C15ULL;
  double Next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    // Keeps the upper 53 bits, as many as a double holds exactly, and divides by 2 to the 53rd, so
    // the result is at least 0 and below 1.
    return static_cast<double>(s >> 11) / 9007199254740992.0;
  }
};

// Either an error text or an empty line counts as not found. The program then ends here, as the
// plane conversions cannot run without the zone's parameters.
std::string ZoneLine(const std::string& code) {
  std::string name, line;
  const std::string err = GetZoneRecord(name, code, line);
  if (!err.empty() || line.empty()) {
    std::fprintf(stderr, "zone %s not found in %szones.txt (%s)\n", code.c_str(),
                 strSupportPath.c_str(), err.c_str());
    std::exit(1);
  }
  return line;
}

// A volatile store has to be carried out, which keeps the compiler from dropping the sums and the
// computations behind them.
volatile double gSink = 0;

}  // namespace

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::atol(argv[1]) : 1000000;
  // The support folder: PV_SUPPORT_DIR, else ./support when it holds the
  // zones, else the source tree's own.
  const char* support = std::getenv("PV_SUPPORT_DIR");
  std::string folder = support && *support ? support : "support";
  // Only the default folder is tested for zones.txt. A folder named by the variable is taken as
  // given, and a wrong one shows up in ZoneLine.
  if (!(support && *support) && !std::filesystem::exists(folder + "/zones.txt"))
    folder = PV_SOURCE_SUPPORT_DIR;
  strSupportPath = folder + "/";
  std::printf("support folder: %s\n", folder.c_str());
  dblEllipsoidA = 6378137.0;
  // Matches the flattening f = 1 / 298.257222101 given to GeographicLib: 2f - f * f is about
  // 0.00669438. Both sides must work on the same ellipsoid for the comparison to mean anything.
  dblEllipsoidE2 = 0.00669438002290;
  dblEllipsoidEp2 = dblEllipsoidE2 / (1 - dblEllipsoidE2);

  // Inverse problems: lines of 1 m to 10,000 km anywhere between 80 S and 80 N.
  const GeographicLib::Geodesic geod(6378137.0, 1 / 298.257222101);
  struct Line {
    double lat1, lon1, lat2, lon2;
  };
  std::vector<Line> lines(count);
  Rng rng;
  for (Line& l : lines) {
    l.lat1 = -80 + 160 * rng.Next();
    l.lon1 = -180 + 360 * rng.Next();
    const double azi = 360 * rng.Next();
    // The exponent is spread evenly, so short and long lines are equally frequent per power of
    // ten: 0.5 from the generator gives about 3,162 m. An even spread of the length itself would
    // leave hardly any short lines.
    const double s12 = std::pow(10.0, 7 * rng.Next());
    double azi2;
    geod.Direct(l.lat1, l.lon1, azi, s12, l.lat2, l.lon2, azi2);
  }
  // GeodeticInverse gets radians and GeographicLib degrees, so the lines are converted ahead of
  // time and the conversion is not timed.
  std::vector<Line> radians(lines);
  for (Line& l : radians) {
    l.lat1 = geo::DegToRad(l.lat1);
    l.lon1 = geo::DegToRad(l.lon1);
    l.lat2 = geo::DegToRad(l.lat2);
    l.lon2 = geo::DegToRad(l.lon2);
  }

  auto t0 = Clock::now();
  double sum = 0;
  std::string msg;
  for (const Line& l : radians) {
    double faz, baz, dist;
    GeodeticInverse(l.lat1, l.lon1, l.lat2, l.lon2, faz, baz, dist, msg);
    sum += dist;
  }
  const double oursInverse = Seconds(t0);
  gSink = sum;

  t0 = Clock::now();
  sum = 0;
  for (const Line& l : lines) {
    double s12, azi1, azi2;
    geod.Inverse(l.lat1, l.lon1, l.lat2, l.lon2, s12, azi1, azi2);
    sum += s12;
  }
  const double geographicLibInverse = Seconds(t0);
  gSink = sum;

  // State plane forward: Maryland (Lambert) and Alabama East (transverse
  // Mercator), half the points in each, against PROJ's EPSG definitions.
  const std::string md = ZoneLine("1900"), al = ZoneLine("0101");
  struct Point {
    double lat, lon;  // degrees, lon east-positive
  };
  // The second half takes the remainder, so an odd count is still covered in full: 7 gives 3 and 4
  // points. The times per point below divide by the whole count.
  std::vector<Point> mdPts(count / 2), alPts(count - count / 2);
  for (Point& p : mdPts) p = {37.9 + 1.8 * rng.Next(), -79.5 + 4.5 * rng.Next()};
  for (Point& p : alPts) p = {31.0 + 4.0 * rng.Next(), -86.8 + 1.9 * rng.Next()};

  t0 = Clock::now();
  sum = 0;
  for (const Point& p : mdPts) {
    double n, e, g, k;
    // The points hold longitude east-positive, but the zone routines are given it west-positive,
    // so -79.5 goes in as 79.5. This conversion is part of the measured time.
    LambertForward(md, geo::DegToRad(p.lat), geo::DegToRad(-p.lon), n, e, g, k);
    sum += n + e;
  }
  for (const Point& p : alPts) {
    double n, e, g, k;
    TransMercForward(al, geo::DegToRad(p.lat), geo::DegToRad(-p.lon), n, e, g, k);
    sum += n + e;
  }
  const double oursPlane = Seconds(t0);
  gSink = sum;

  PJ_CONTEXT* ctx = proj_context_create();
  auto make = [ctx](const char* target) {
    PJ* raw = proj_create_crs_to_crs(ctx, "EPSG:4269", target, nullptr);
    // Puts the axes in the order longitude, latitude, which is why the points are passed that way
    // round below. The call returns a new object, so the raw one is destroyed here.
    PJ* pj = proj_normalize_for_visualization(ctx, raw);
    proj_destroy(raw);
    return pj;
  };
  // Both transformations are created before the clock starts, so their setup is not charged to
  // PROJ.
  PJ* pjMd = make("EPSG:26985");
  PJ* pjAl = make("EPSG:26929");
  t0 = Clock::now();
  sum = 0;
  for (const Point& p : mdPts) {
    const PJ_COORD c = proj_trans(pjMd, PJ_FWD, proj_coord(p.lon, p.lat, 0, 0));
    sum += c.xy.x + c.xy.y;
  }
  for (const Point& p : alPts) {
    const PJ_COORD c = proj_trans(pjAl, PJ_FWD, proj_coord(p.lon, p.lat, 0, 0));
    sum += c.xy.x + c.xy.y;
  }
  const double projPlane = Seconds(t0);
  gSink = sum;
  // The transformations belong to the context, so they are destroyed before it.
  proj_destroy(pjMd);
  proj_destroy(pjAl);
  proj_context_destroy(ctx);

  // Seconds for the whole pass to nanoseconds per item: 0.25 s for 1,000,000 gives 250 ns.
  auto ns = [count](double s) { return s / static_cast<double>(count) * 1e9; };
  std::printf("%ld inverse problems:        ours %8.1f ns  GeographicLib %8.1f ns  ratio %.2f\n",
              count, ns(oursInverse), ns(geographicLibInverse), oursInverse / geographicLibInverse);
  std::printf("%ld state plane forwards:    ours %8.1f ns  PROJ          %8.1f ns  ratio %.2f\n",
              count, ns(oursPlane), ns(projPlane), oursPlane / projPlane);
  const bool ok = oursInverse <= geographicLibInverse && oursPlane <= projPlane;
  std::printf("goal (no slower than either): %s\n", ok ? "met" : "NOT met");
  return ok ? 0 : 1;
}
