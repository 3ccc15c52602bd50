// Inverse and direct problems and geodetic to XYZ on GRS 80, checked against
// published lines and against GeographicLib's geodesics.
#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "geodesy/geocomps.h"
#include "geodesy/geomath.h"
#include "geodesy/inversepoint.h"
#include "store/programwide.h"
#include "geodesy/grs80.h"
#include "support/statefixture.h"

namespace {

constexpr double kRadToSec = 180.0 / geo::kPi * 3600.0;

double Rad(int d, int m, double s) {
  const double sign = d < 0 ? -1 : 1;
  return sign * geo::DegToRad(std::abs(d) + m / 60.0 + s / 3600.0);
}

// Difference of two azimuths in arc-seconds, modulo a full turn.
double AzimuthDiffSec(double a, double b) {
  double d = std::fmod(a - b, 2 * M_PI);
  if (d > M_PI) d -= 2 * M_PI;
  if (d < -M_PI) d += 2 * M_PI;
  return std::fabs(d) * 180 / M_PI * 3600;
}

class Geodetic : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    UseParvaneOnGrs80();
  }
};

// The published GRS 80 test line (Geoscience Australia): Flinders Peak to
// Buninyong, 54,972.271 m, azimuths 306 52 05.37 and 127 10 25.07.
TEST_F(Geodetic, FlindersPeakToBuninyong) {
  const double lat1 = Rad(-37, 57, 3.72030), lon1 = Rad(144, 25, 29.52440);
  const double lat2 = Rad(-37, 39, 10.15610), lon2 = Rad(143, 55, 35.38390);
  double faz = -1, baz = -1, dist = -1;
  std::string msg;
  GeodeticInverse(lat1, lon1, lat2, lon2, faz, baz, dist, msg);
  EXPECT_EQ(msg, "");
  EXPECT_NEAR(dist, 54972.271, 0.0005);
  EXPECT_NEAR(faz * kRadToSec, (306 * 3600 + 52 * 60 + 5.37), 0.005);
  EXPECT_NEAR(baz * kRadToSec, (127 * 3600 + 10 * 60 + 25.07), 0.005);

  double la = 0, lo = 0, bz = 0;
  EXPECT_EQ(GeodeticForward(lat1, lon1, la, lo, Rad(306, 52, 5.37), bz, 54972.271), "");
  EXPECT_NEAR((la - lat2) * kRadToSec, 0, 0.0002);
  EXPECT_NEAR((lo - lon2) * kRadToSec, 0, 0.0002);
  EXPECT_NEAR(bz * kRadToSec, (127 * 3600 + 10 * 60 + 25.07), 0.005);
}

TEST_F(Geodetic, CoincidentPointsGiveZerosAndKeepTheMessage) {
  double faz = 9, baz = 9, dist = 9;
  std::string msg = "earlier";
  GeodeticInverse(0.7, -1.3, 0.7 + 1.4e-10, -1.3 - 1.4e-10, faz, baz, dist, msg);
  EXPECT_EQ(faz, 0);
  EXPECT_EQ(baz, 0);
  EXPECT_EQ(dist, 0);
  EXPECT_EQ(msg, "earlier");
}

// A meridian line is computed with a longitude difference of 2 pi, so due
// north is a hair below 2 pi and its back azimuth a hair below pi.
TEST_F(Geodetic, MeridianLineAzimuthsSitJustBelowTheirLimits) {
  double faz = 0, baz = 0, dist = 0;
  std::string msg;
  GeodeticInverse(0.6, -1.3, 0.61, -1.3, faz, baz, dist, msg);
  EXPECT_EQ(msg, "");
  EXPECT_LT(faz, geo::kTwoPi);
  EXPECT_GT(faz, geo::kTwoPi - 1e-12);
  EXPECT_LT(baz, geo::kPi);
  EXPECT_GT(baz, geo::kPi - 1e-12);
  GeographicLib::Geodesic grs80(kGrs80A, 1 / 298.257222101);
  double s12 = 0;
  grs80.Inverse(geo::RadToDeg(0.6), -74.0, geo::RadToDeg(0.61), -74.0, s12);
  EXPECT_NEAR(dist, s12, 0.0005);
}

// A line along the equator (both ends on it) takes the azimuths along the
// equator, east or west the short way round.
TEST_F(Geodetic, LineAlongTheEquatorTakesTheAlongTheEquatorAzimuths) {
  double faz = 0, baz = 0, dist = 0;
  std::string msg;
  GeodeticInverse(0.0, 0.2, 0.0, 0.25, faz, baz, dist, msg);
  EXPECT_EQ(faz, geo::kHalfPi);
  EXPECT_EQ(baz, geo::kThreeHalfPi);
  GeodeticInverse(0.0, 0.25, 0.0, 0.2, faz, baz, dist, msg);
  EXPECT_EQ(faz, geo::kThreeHalfPi);
  EXPECT_DOUBLE_EQ(baz, geo::kHalfPi);  // 3 pi/2 + pi - 2 pi
  EXPECT_EQ(msg, "");
}

// A line with one end on the equator and the other off it runs along its
// own course: (0, 77 W) to (0 00 01 S, 77 W) runs due south, where the
// along-the-equator azimuths gave 90 and 270 degrees. Against GeographicLib,
// from and to the equator, in both programs (their arctangents differ).
TEST_F(Geodetic, LineWithOneEndOnTheEquatorTakesItsOwnAzimuths) {
  const GeographicLib::Geodesic g(kGrs80A, 1 / 298.257222101);
  const double lines[][4] = {// lat1, lon1, lat2, lon2 (degrees, east positive)
                             {0, -77, -1 / 3600.0, -77},   {0, -77, 1 / 3600.0, -77},
                             {0, 10, 0.5, 10.5},           {0, 10, -0.5, 9.5},
                             {0, 151, -33.86, 151.21},     {0, -179.99, 0.01, 179.99},
                             {0.0025, 10, 0, 10},          {-38.5, -77, 0, -77.25}};
  for (const char* program : {"Parvane", "Lumbrate"}) {
    strProgramTitle = program;
    for (const auto& l : lines) {
      double faz = -1, baz = -1, dist = -1;
      std::string msg;
      GeodeticInverse(geo::DegToRad(l[0]), geo::DegToRad(l[1]), geo::DegToRad(l[2]), geo::DegToRad(l[3]), faz,
                      baz, dist, msg);
      double s12 = 0, azi1 = 0, azi2 = 0;
      g.Inverse(l[0], l[1], l[2], l[3], s12, azi1, azi2);
      const double back = azi2 + 180;  // the azimuth at the end back towards the start
      EXPECT_EQ(msg, "") << program << " " << l[0] << " " << l[2];
      EXPECT_NEAR(dist, s12, 0.0005) << program << " " << l[0] << " " << l[2];
      EXPECT_LT(AzimuthDiffSec(faz, geo::DegToRad(azi1)), 0.001) << program << " " << l[0] << " " << l[2];
      EXPECT_LT(AzimuthDiffSec(baz, geo::DegToRad(back)), 0.001) << program << " " << l[0] << " " << l[2];
      EXPECT_GE(faz, 0);
      EXPECT_LE(faz, geo::kTwoPi);
      EXPECT_GE(baz, 0);
      EXPECT_LE(baz, geo::kTwoPi);
    }
  }
}

TEST_F(Geodetic, MissingEllipsoidIsReportedAndOutputsStay) {
  double faz = 1, baz = 2, dist = 3;
  std::string msg = "x";
  dblEllipsoidA = 0;
  GeodeticInverse(0.1, 0.1, 0.2, 0.2, faz, baz, dist, msg);
  EXPECT_EQ(msg, "INVALID ELLIPSOID PARAMETER 'A'");
  EXPECT_EQ(faz, 1);
  EXPECT_EQ(baz, 2);
  EXPECT_EQ(dist, 3);
  dblEllipsoidA = kGrs80A;
  dblEllipsoidE2 = 0;
  msg = "";
  GeodeticInverse(0.1, 0.1, 0.2, 0.2, faz, baz, dist, msg);
  EXPECT_EQ(msg, "INVALID ELLIPSOID PARAMETER 'E^2'");
  EXPECT_EQ(dist, 3);
}

// Arithmetic faults are trapped: zeros out, the fault's description in front
// of the caller's message.
TEST_F(Geodetic, InverseTrapsArithmeticFaults) {
  double faz = 1, baz = 2, dist = 3;
  std::string msg = "before";
  dblEllipsoidE2 = 2;  // passes the zero test; sqrt(1 - e2) is invalid
  GeodeticInverse(0.1, 0.1, 0.2, 0.2, faz, baz, dist, msg);
  EXPECT_EQ(msg, "Invalid procedure call or argument\r\nbefore");
  EXPECT_EQ(faz, 0);
  EXPECT_EQ(baz, 0);
  EXPECT_EQ(dist, 0);

  dblEllipsoidE2 = kGrs80E2;
  msg = "";
  faz = baz = dist = 5;
  GeodeticInverse(std::numeric_limits<double>::quiet_NaN(), 0.1, 0.2, 0.2, faz, baz, dist, msg);
  EXPECT_EQ(msg, "Invalid procedure call or argument\r\n");
  EXPECT_EQ(dist, 0);
}

// Nearly antipodal: the iteration stops after its eighth pass and the values
// of that pass are returned without a message.
TEST_F(Geodetic, NearlyAntipodalLineStopsWithoutMessage) {
  double faz = 0, baz = 0, dist = 0;
  std::string msg;
  GeodeticInverse(0.01, 0.0, -0.0101, geo::kPi - 0.001, faz, baz, dist, msg);
  EXPECT_EQ(msg, "");
  EXPECT_TRUE(std::isfinite(dist));
  EXPECT_GT(dist, 19e6);
}

TEST_F(Geodetic, ArctangentsOfTheTwoPrograms) {
  struct Case {
    double y, x, parvane, lumbrate;
  };
  const Case cases[] = {
      {1, 0, geo::kHalfPi, 0},           {-1, 0, -geo::kHalfPi, 0},
      {0, 0, 0, 0},                      {0, -1, 0, geo::kPi},
      {1, 1, std::atan(1.0), std::atan(1.0)},
      {-1, -1, -(geo::kPi - std::atan(1.0)), std::atan(1.0) + geo::kPi},
      {-1, 1, -std::atan(1.0), geo::kTwoPi - std::atan(1.0)},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(geo::Atan2(c.y, c.x), c.parvane) << c.y << "," << c.x;
    EXPECT_DOUBLE_EQ(geo::VAtn2(c.y, c.x), c.lumbrate) << c.y << "," << c.x;
  }
}

// Away from exact zeros the two programs' inverses agree; the running
// program's title picks the rule.
TEST_F(Geodetic, LumbrateInverseAgreesOnOrdinaryLines) {
  const double lines[][4] = {{0.5, -1.2, 0.6, -1.1}, {0.5, -1.2, 0.4, -1.3},
                             {-0.3, 2.0, -0.2, 1.9}, {0.7, 0.1, 0.69, 0.2}};
  for (const auto& l : lines) {
    double f1, b1, d1, f2, b2, d2;
    std::string m1, m2;
    GeodeticInverse(InverseArctangent::Parvane, l[0], l[1], l[2], l[3], f1, b1, d1, m1);
    strProgramTitle = "Lumbrate";
    GeodeticInverse(l[0], l[1], l[2], l[3], f2, b2, d2, m2);
    strProgramTitle = "Parvane";
    // Equal up to the rounding of the 2 pi added to a negative arctangent.
    EXPECT_NEAR(f1, f2, 1e-15);
    EXPECT_NEAR(b1, b2, 1e-15);
    EXPECT_EQ(d1, d2);
  }
}

// The inverse from prepared points gives what the inverse from the
// latitudes gives, bit for bit, in both programs: near and far lines,
// coincident points, the poles and the equator, points that are no numbers,
// and an ellipsoid changed or made invalid after the points were prepared.
TEST_F(Geodetic, PreparedPointsGiveTheSameInverse) {
  std::vector<std::pair<double, double>> points = {
      {0, 0}, {geo::kPi / 2, 0.1}, {-geo::kPi / 2, 0.2}, {0.7, -1.3}, {0.7 + 1e-10, -1.3 - 1e-10},
      {std::numeric_limits<double>::quiet_NaN(), 0.1}, {0.3, std::numeric_limits<double>::infinity()}};
  unsigned seed = 98;
  auto uniform = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>(seed >> 4) / static_cast<double>(1u << 28);
  };
  for (int i = 0; i < 400; ++i) {
    const double lat = (uniform() - 0.5) * 3.1, lon = (uniform() - 0.5) * 6.2;
    points.push_back({lat, lon});
    points.push_back({lat + (uniform() - 0.5) * 1e-3, lon + (uniform() - 0.5) * 1e-3});  // a near one
  }
  auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
  auto compare = [&](const char* what) {
    std::vector<InversePoint> prepared;
    for (const auto& p : points) prepared.push_back(PrepareInversePoint(p.first));
    for (std::size_t i = 0; i < points.size(); ++i)
      for (std::size_t j = i % 7; j < points.size(); j += 7) {
        double f1 = -1, b1 = -1, d1 = -1, f2 = -1, b2 = -1, d2 = -1;
        std::string m1 = "before", m2 = "before";
        GeodeticInverse(points[i].first, points[i].second, points[j].first, points[j].second, f1, b1, d1, m1);
        GeodeticInverse(prepared[i], points[i].second, prepared[j], points[j].second, f2, b2, d2, m2);
        ASSERT_TRUE(same(f1, f2) && same(b1, b2) && same(d1, d2) && m1 == m2)
            << what << " " << i << " " << j << ": " << d1 << " " << d2 << " " << m1 << " / " << m2;
      }
  };
  compare("parvane");
  strProgramTitle = "Lumbrate";
  compare("lumbrate");
  strProgramTitle = "Parvane";
  // Points prepared under one ellipsoid, used under another.
  std::vector<InversePoint> stale;
  for (const auto& p : points) stale.push_back(PrepareInversePoint(p.first));
  for (double e2 : {0.00669437999013, 0.0}) {
    dblEllipsoidE2 = e2;
    for (std::size_t i = 0; i + 1 < points.size(); i += 13) {
      double f1 = -1, b1 = -1, d1 = -1, f2 = -1, b2 = -1, d2 = -1;
      std::string m1, m2;
      GeodeticInverse(points[i].first, points[i].second, points[i + 1].first, points[i + 1].second, f1, b1, d1, m1);
      GeodeticInverse(stale[i], points[i].second, stale[i + 1], points[i + 1].second, f2, b2, d2, m2);
      EXPECT_TRUE(same(f1, f2) && same(b1, b2) && same(d1, d2) && m1 == m2) << e2 << " " << i;
    }
  }
}

TEST_F(Geodetic, ForwardThenInverseRoundTrips) {
  const double lines[][4] = {// lat1, lon1 (deg), azimuth (deg), distance (m)
                             {38.5, -77.0, 12.5, 250000},  {38.5, -77.0, 100.0, 400000},
                             {-33.0, 151.0, 200.0, 300000}, {-10.0, 20.0, 300.0, 500000},
                             {64.0, -150.0, 45.0, 150000},  {1.0, 179.5, 90.0, 200000}};
  for (const auto& l : lines) {
    const double lat1 = geo::DegToRad(l[0]), lon1 = geo::DegToRad(l[1]);
    const double faz = geo::DegToRad(l[2]);
    double lat2 = 0, lon2 = 0, baz = 0;
    ASSERT_EQ(GeodeticForward(lat1, lon1, lat2, lon2, faz, baz, l[3]), "");
    double f = 0, b = 0, d = 0;
    std::string msg;
    GeodeticInverse(lat1, lon1, lat2, lon2, f, b, d, msg);
    EXPECT_EQ(msg, "");
    EXPECT_NEAR(d, l[3], 0.001);
    EXPECT_LT(AzimuthDiffSec(f, faz), 0.001);
    EXPECT_LT(AzimuthDiffSec(b, baz), 0.001);
  }
}

// Crossing the antimeridian eastwards gives a longitude beyond pi, unreduced.
TEST_F(Geodetic, ForwardLongitudeIsNotReduced) {
  double lat2 = 0, lon2 = 0, baz = 0;
  ASSERT_EQ(GeodeticForward(0.01, geo::DegToRad(179.5), lat2, lon2, geo::kHalfPi, baz, 200000), "");
  EXPECT_GT(lon2, geo::kPi);
}

// Bad input reports a fault instead of hanging; outputs stay as they were.
TEST_F(Geodetic, ForwardReportsFaultsInsteadOfLooping) {
  double lat2 = 7, lon2 = 8, baz = 9;
  dblEllipsoidA = 0;
  // (a - b)/a is 0/0: an invalid operation.
  EXPECT_EQ(GeodeticForward(0.5, 0.5, lat2, lon2, 0.3, baz, 1000),
            "Invalid procedure call or argument");
  EXPECT_EQ(lat2, 7);
  dblEllipsoidA = kGrs80A;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(GeodeticForward(nan, 0.5, lat2, lon2, 0.3, baz, 1000),
            "Invalid procedure call or argument");
  EXPECT_EQ(GeodeticForward(0.5, 0.5, lat2, lon2, 0.3, baz, nan),
            "Invalid procedure call or argument");
  EXPECT_EQ(GeodeticForward(0.5, 0.5, lat2, lon2, nan, baz, 1000),
            "Invalid procedure call or argument");
  // A flattening near 1 makes the iteration oscillate for ever: the pass
  // limit ends it.
  dblEllipsoidE2 = 0.99;
  dblEllipsoidEp2 = 0.99 / (1 - 0.99);
  EXPECT_EQ(GeodeticForward(0.5, 0.1, lat2, lon2, 0.7, baz, 100000), kForwardNoConvergence);
  EXPECT_EQ(lat2, 7);
  EXPECT_EQ(lon2, 8);
  EXPECT_EQ(baz, 9);
}

TEST_F(Geodetic, GeodeticToXYZ) {
  double X, Y, Z;
  GeodeticToXYZ(0, 0, 0, X, Y, Z);
  EXPECT_DOUBLE_EQ(X, kGrs80A);
  EXPECT_DOUBLE_EQ(Y, 0);
  EXPECT_DOUBLE_EQ(Z, 0);
  const GeographicLib::Geocentric earth(kGrs80A, 1 / 298.257222101);
  const double points[][3] = {{38.8895, -77.0353, 100}, {-33.86, 151.21, -20}, {89.5, 10, 3000}};
  for (const auto& p : points) {
    double x, y, z;
    earth.Forward(p[0], p[1], p[2], x, y, z);
    GeodeticToXYZ(geo::DegToRad(p[0]), geo::DegToRad(p[1]), p[2], X, Y, Z);
    EXPECT_NEAR(X, x, 0.0005);
    EXPECT_NEAR(Y, y, 0.0005);
    EXPECT_NEAR(Z, z, 0.0005);
  }
}

// A few hundred lines from 1 m to 10,000 km, every azimuth quadrant, both
// hemispheres, against GeographicLib: distance within 0.5 mm, azimuths within
// 0.0001 arc-second, positions of the direct problem within 0.5 mm.
// Left out by the computation's own rules: lines along the equator (the
// along-the-equator azimuths) and nearly antipodal lines (8-pass limit);
// neither occurs in this table. The inverse stops iterating once the
// longitude on the auxiliary sphere changes by less than 5e-14 rad, about
// 0.3 micrometre on the ground: on lines shorter than about a kilometre that
// is more than 0.0001 arc-second of azimuth, so there the azimuths are held to
// 0.5 micrometre across the line instead.
TEST_F(Geodetic, AgreesWithGeographicLib) {
  const GeographicLib::Geodesic g(kGrs80A, 1 / 298.257222101);
  // The GRS 80 flattening as the start-up derives it from e2.
  uint64_t state = 0x2545F4914F6CDD1DULL;
  auto uniform = [&state]() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  };
  int lines = 0;
  double worstDist = 0, worstAz = 0, worstPos = 0;
  for (int i = 0; i < 400; ++i) {
    const double lat1 = -80 + 160 * uniform();
    const double lon1 = -180 + 360 * uniform();
    const double azi1 = -180 + 360 * uniform();
    const double s12 = std::pow(10.0, 7 * uniform());  // 1 m to 10,000 km
    double lat2, lon2, azi2;
    g.Direct(lat1, lon1, azi1, s12, lat2, lon2, azi2);
    if (std::fabs(lat1) < 1e-9 || std::fabs(lat2) < 1e-9) continue;
    ++lines;
    double faz = 0, baz = 0, dist = 0;
    std::string msg;
    GeodeticInverse(geo::DegToRad(lat1), geo::DegToRad(lon1), geo::DegToRad(lat2),
                    geo::DegToRad(lon2), faz, baz, dist, msg);
    ASSERT_EQ(msg, "") << i;
    const double azTol = std::max(0.0001, 0.5e-6 / s12 * 206264.806);
    const double dErr = std::fabs(dist - s12);
    const double fErr = AzimuthDiffSec(faz, azi1 * M_PI / 180);
    const double bErr = AzimuthDiffSec(baz, (azi2 + 180) * M_PI / 180);
    EXPECT_LT(dErr, 0.0005) << "line " << i << " s12 " << s12;
    EXPECT_LT(fErr, azTol) << "line " << i << " s12 " << s12;
    EXPECT_LT(bErr, azTol) << "line " << i << " s12 " << s12;
    worstDist = std::max(worstDist, dErr);
    if (s12 > 1000) worstAz = std::max({worstAz, fErr, bErr});

    double la = 0, lo = 0, bz = 0;
    ASSERT_EQ(GeodeticForward(geo::DegToRad(lat1), geo::DegToRad(lon1),
                              la, lo, azi1 * M_PI / 180, bz, s12), "") << i;
    double back = 0;
    g.Inverse(lat2, lon2, la * 180 / M_PI, lo * 180 / M_PI, back);
    EXPECT_LT(back, 0.0005) << "line " << i << " s12 " << s12;
    EXPECT_LT(AzimuthDiffSec(bz, (azi2 + 180) * M_PI / 180), azTol) << "line " << i;
    worstPos = std::max(worstPos, back);
  }
  EXPECT_GT(lines, 390);
  RecordProperty("worst_distance_mm", std::to_string(worstDist * 1000));
  RecordProperty("worst_azimuth_sec_over_1km", std::to_string(worstAz));
  RecordProperty("worst_direct_position_mm", std::to_string(worstPos * 1000));
}

}  // namespace
