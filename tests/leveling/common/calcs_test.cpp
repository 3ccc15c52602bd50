// The leveling program's numeric and geographic helpers: the edge cases of
// each helper as a table, and the chord-based inverse and forward problems
// against the landed ellipsoidal computations with tolerances in mm.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geodesy/geocomps.h"
#include "geodesy/grs80.h"
#include "leveling/common/calcs.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/programwide.h"
#include "support/statefixture.h"

namespace {

TEST(ArcCos, KindsAndValues) {
  struct Case {
    double x;
    LooseNumber::Kind kind;
    double value;
  } cases[] = {
      {1, LooseNumber::Kind::Integer, 0},
      {-1, LooseNumber::Kind::Double, 3.14159265358979},
      {1.0000001, LooseNumber::Kind::Integer, 0},
      {-1.5, LooseNumber::Kind::Integer, 0},
      {NAN, LooseNumber::Kind::Integer, 0},
      {0, LooseNumber::Kind::Double, PI / 2},
      {0.5, LooseNumber::Kind::Double, std::acos(0.5)},
      {-0.999999, LooseNumber::Kind::Double, std::acos(-0.999999)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    const LooseNumber r = ArcCos(c.x);
    EXPECT_EQ(r.kind(), c.kind);
    EXPECT_NEAR(r.Value(), c.value, 1e-13);
  }
  EXPECT_EQ(ArcCos(-1).Value(), 3.14159265358979);  // the literal, exactly
}

TEST(LooseNumber, EmptyActsAsZero) {
  const LooseNumber empty;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(static_cast<double>(empty) + 2, 2);
  EXPECT_FALSE(LooseNumber::Integer(0) == LooseNumber::Real(0));
}

TEST(FahrenheitToCelsius, FixedPointsInSinglePrecision) {
  EXPECT_EQ(FahrenheitToCelsius(-40.0f), -40.0f);
  EXPECT_EQ(FahrenheitToCelsius(212.0f), 100.0f);
  EXPECT_EQ(FahrenheitToCelsius(32.0f), 0.0f);
  EXPECT_EQ(FahrenheitToCelsius(98.6f), (98.6f - 32.0f) * 5.0f / 9.0f);
}

TEST(TextHelpers, StripLeadingZerosAndInitials) {
  const std::pair<const char*, const char*> strip[] = {
      {"  0070 ", "70"}, {"000", ""}, {"0.5", ".5"}, {"", ""}, {"   ", ""}, {"105", "105"}, {"0A0", "A0"}};
  for (auto [in, out] : strip) EXPECT_EQ(StripLeadingZeros(in), out) << '"' << in << '"';

  const std::pair<const char*, const char*> initials[] = {
      {"Jane Q. public", "JQp"}, {"", ""}, {"A  B", "AB"}, {" lead trail ", "lt"}, {"X", "X"}};
  for (auto [in, out] : initials) EXPECT_EQ(NameToInitials(in), out) << '"' << in << '"';
}

TEST(FormatHoursMinutes, RoundsToWholeMinutesBeforeSplitting) {
  const std::pair<double, const char*> cases[] = {
      {1.5, " 1:30"},  {12.25, "12:15"}, {0, " 0:00"},  {123.5, "123:30"},
      // 9.999 h is 599.94 min: rounding first gives 10:00, never " 9:60".
      {9.999, "10:00"}, {9.99, " 9:59"},  {0.0083, " 0:00"}, {0.0084, " 0:01"},
      {-1.5, " -1:30"},
  };
  for (auto [hours, text] : cases) EXPECT_EQ(FormatHoursMinutes(hours), text) << hours;
}

TEST(FracPart, KeepsSign) {
  EXPECT_EQ(FracPart(-1.25), -0.25);
  EXPECT_EQ(FracPart(1.25), 0.25);
  EXPECT_EQ(FracPart(3), 0);
}

TEST(QuadCode, QuadrantDigits) {
  const struct {
    double lat, lon;
    const char* code;
  } cases[] = {
      {38.7, 76.2, "380761"}, {38.2, 76.2, "380762"}, {38.2, 76.7, "380763"},
      {38.7, 76.7, "380764"}, {5.5, 100.5, "051004"}, {38.0, 76.0, "380762"},
  };
  for (const auto& c : cases) EXPECT_EQ(QuadCode(c.lat, c.lon), c.code) << c.lat << " " << c.lon;
}

// The reset form's quad comes from packed texts through radians: an exact
// degree came back a hair below it (39 as 38.99999999999999), giving quad
// 380771 for 39 N 77 W; half degrees pick the quadrant digit.
TEST(QuadCode, ExactDegreesThroughRadians) {
  auto quad = [](std::string lat, std::string lon) {
    double latRad = 0, lonRad = 0;
    std::string error;
    DMSToRad(lat, latRad, error);
    DMSToRad(lon, lonRad, error);
    return QuadCode(RadToDeg(latRad), RadToDeg(lonRad));
  };
  const struct {
    const char* lat;
    const char* lon;
    const char* code;
  } cases[] = {
      {"390000", "0770000", "390772"},
      {"383000", "0763000", "380764"},
      {"382959.99999", "0762959.99999", "380762"},
      {"384200", "0761200", "380761"},
  };
  for (const auto& c : cases) EXPECT_EQ(quad(c.lat, c.lon), c.code) << c.lat << " " << c.lon;
  // Every whole and half degree keeps its degrees and its half.
  for (int halves = 0; halves < 180; ++halves) {
    const int deg = halves / 2;
    const std::string lat = FormatNumber(deg, "00") + (halves % 2 ? "3000" : "0000");
    const std::string lon = FormatNumber(deg * 2, "000") + (halves % 2 ? "3000" : "0000");
    const std::string digit = halves % 2 ? "4" : "2";
    EXPECT_EQ(quad(lat, lon), FormatNumber(deg, "00") + FormatNumber(deg * 2, "000") + digit) << lat << " " << lon;
  }
}

TEST(CompactNonBlank, ZeroAndOneBasedSources) {
  std::string err = "untouched";
  std::vector<std::string> target = {"old", "old"};
  CompactNonBlank({"a", "  ", "", " b "}, target, err);
  EXPECT_EQ(target, (std::vector<std::string>{"a", " b "}));

  CompactNonBlank({"a", "  ", " b "}, target, err, 1);
  EXPECT_EQ(target, (std::vector<std::string>{"", "a", " b "}));

  CompactNonBlank({" ", ""}, target, err);
  EXPECT_EQ(target, (std::vector<std::string>{""}));
  CompactNonBlank({}, target, err);
  EXPECT_EQ(target, (std::vector<std::string>{""}));
  EXPECT_EQ(err, "untouched");
}

TEST(ProbableError, CountsNonEmptyTexts) {
  EXPECT_NEAR(ProbableError({"1.000", "1.002", "", "0.998"}), 0.0006745f, 1e-9);
  EXPECT_EQ(ProbableError({"1.234"}), 0);
  EXPECT_EQ(ProbableError({"2", "2.0", " 2"}), 0);
  EXPECT_EQ(ProbableError({}), 0);
  EXPECT_EQ(ProbableError({"", ""}), 0);
  // A text of blanks counts as the value 0.
  EXPECT_NEAR(ProbableError({"  ", "2"}), 0.6745 * std::sqrt(2.0 / 3.0), 1e-6);
  // 182 or more values overflowed the old 16-bit n * n and gave 0.
  std::vector<std::string> many;
  for (int i = 0; i < 200; ++i) many.push_back(i % 2 ? "1.001" : "0.999");
  const double expected = 0.6745 * std::sqrt(200 * 1e-6 / (200.0 * 200.0 - 1));
  EXPECT_NEAR(ProbableError(many), expected, 1e-9);
  EXPECT_EQ(ProbableError({"1E999", "1"}), 0);  // not a finite number
}

TEST(MeanOfValues, CountsNonEmptyTexts) {
  EXPECT_EQ(MeanOfValues({"  ", "2"}), 1);
  EXPECT_EQ(MeanOfValues({"", "", ""}), 0);
  EXPECT_EQ(MeanOfValues({}), 0);
  EXPECT_DOUBLE_EQ(MeanOfValues({"1.5", "", "2.5abc", "x"}), 4.0 / 3.0);
}

// --- Geographic helpers -------------------------------------------------

class Geographic : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    strProgramTitle = "Lumbrate";
    UseGrs80();
  }
};

double AzimuthDiff(double a, double b) {
  double d = std::fmod(a - b, 2 * M_PI);
  if (d > M_PI) d -= 2 * M_PI;
  if (d < -M_PI) d += 2 * M_PI;
  return std::fabs(d);
}

// Lines of 0.1 to 20 km in every quadrant at several latitudes.
struct Line {
  double latDeg, westLonDeg, azDeg, meters;
};
const Line kLines[] = {
    {38.9, 77.0, 0, 100},    {38.9, 77.0, 45, 1000},  {38.9, 77.0, 135, 5000}, {38.9, 77.0, 225, 20000},
    {38.9, 77.0, 315, 20000}, {25.0, 81.0, 90, 20000}, {47.5, 122.3, 200, 12000}, {64.8, 147.7, 30, 20000},
    {-33.9, -151.2, 300, 8000}, {0.5, 60.0, 170, 20000}, {30.0, 95.0, 270, 150},
};

// The landed inverse (east longitudes) gives the reference for each line.
void ReferenceEnd(const Line& l, double& lat2, double& westLon2, double& az21, double& dist) {
  const double lat1 = DegToRad(l.latDeg), eastLon1 = -DegToRad(l.westLonDeg);
  double eastLon2 = 0;
  ASSERT_EQ(GeodeticForward(lat1, eastLon1, lat2, eastLon2, DegToRad(l.azDeg), az21, l.meters), "");
  westLon2 = -eastLon2;
  dist = l.meters;
  double faz = 0, baz = 0;
  std::string msg;
  GeodeticInverse(InverseArctangent::Lumbrate, lat1, eastLon1, lat2, eastLon2, faz, baz, dist, msg);
  ASSERT_EQ(msg, "");
  az21 = baz;
}

TEST_F(Geographic, InverseAgreesWithTheEllipsoidalInverse) {
  for (const Line& l : kLines) {
    SCOPED_TRACE(::testing::Message() << l.latDeg << " " << l.westLonDeg << " " << l.azDeg << " " << l.meters);
    double lat2 = 0, westLon2 = 0, refBaz = 0, refDist = 0;
    ReferenceEnd(l, lat2, westLon2, refBaz, refDist);
    double az12 = -1, az21 = -1, dist = -1;
    ASSERT_EQ(GeographicInverse(DegToRad(l.latDeg), DegToRad(l.westLonDeg), lat2, westLon2, az12, az21, dist), "");
    // Distance within 1 mm; azimuths within 1 mm of lateral offset at the
    // line's length.
    EXPECT_NEAR(dist, refDist, 0.001);
    EXPECT_LT(AzimuthDiff(az12, DegToRad(l.azDeg)) * l.meters, 0.001);
    EXPECT_LT(AzimuthDiff(az21, refBaz) * l.meters, 0.001);
    EXPECT_GE(az12, 0);
    EXPECT_LT(az12, 2 * M_PI);
  }
}

TEST_F(Geographic, ForwardReachesTheEllipsoidalEnd) {
  for (const Line& l : kLines) {
    SCOPED_TRACE(::testing::Message() << l.latDeg << " " << l.westLonDeg << " " << l.azDeg << " " << l.meters);
    double refLat = 0, refLon = 0, refBaz = 0, refDist = 0;
    ReferenceEnd(l, refLat, refLon, refBaz, refDist);
    double lat2 = 0, lon2 = 0, az21 = -1;
    ASSERT_EQ(GeographicForward(DegToRad(l.latDeg), DegToRad(l.westLonDeg), DegToRad(l.azDeg), l.meters, lat2,
                                lon2, az21),
              "");
    const double nu = kGrs80A / std::sqrt(1 - kGrs80E2 * std::pow(std::sin(refLat), 2));
    const double north = (lat2 - refLat) * nu, east = (lon2 - refLon) * nu * std::cos(refLat);
    // North within 1 mm. East: the longitude difference is the ratio -Y/X
    // itself, short of its arctangent by (Y/X)^3 / 3, which grows to about
    // 8 cm on a 20 km east-west line at 25 degrees; allow that plus 1 mm.
    const double ratio = l.meters * std::fabs(std::sin(DegToRad(l.azDeg))) / (nu * std::cos(refLat));
    const double eastTolerance = 0.001 + std::pow(ratio, 3) / 3 * nu * std::cos(refLat) * 1.01;
    EXPECT_NEAR(north, 0, 0.001);
    EXPECT_NEAR(east, 0, eastTolerance);
    EXPECT_LT(AzimuthDiff(az21, refBaz) * l.meters, 0.001 + eastTolerance);
  }
}

TEST_F(Geographic, EqualPointsAndZeroDistanceKeepTheAzimuths) {
  const double lat = DegToRad(38.9), lon = DegToRad(77.0);
  double az12 = 1.25, az21 = 2.5, dist = -1;
  EXPECT_EQ(GeographicInverse(lat, lon, lat, lon, az12, az21, dist), "");
  EXPECT_EQ(dist, 0);
  EXPECT_EQ(az12, 1.25);
  EXPECT_EQ(az21, 2.5);

  double lat2 = 0, lon2 = 0, back = 2.5;
  EXPECT_EQ(GeographicForward(lat, lon, 0.7, 0, lat2, lon2, back), "");
  EXPECT_NEAR(lat2, lat, 1e-15);
  EXPECT_EQ(lon2, lon);
  EXPECT_EQ(back, 2.5);
}

TEST_F(Geographic, MissingEllipsoidIsAFaultNotANumber) {
  dblEllipsoidA = dblEllipsoidE2 = dblEllipsoidEp2 = 0;
  double lat2 = 7, lon2 = 8, back = 9;
  // A zero radius: the arc-to-chord reduction divides by zero.
  EXPECT_EQ(GeographicForward(0.7, 1.3, 0.5, 1000, lat2, lon2, back), "Division by zero");
  EXPECT_EQ(lat2, 7);
  EXPECT_EQ(lon2, 8);
  EXPECT_EQ(back, 9);
  // The inverse places every point at the centre: no fault, distance 0.
  double az12 = 1, az21 = 2, dist = 3;
  EXPECT_EQ(GeographicInverse(0.7, 1.3, 0.71, 1.31, az12, az21, dist), "");
  EXPECT_EQ(dist, 0);
  EXPECT_EQ(az12, 1);

  dblEllipsoidA = kGrs80A;
  dblEllipsoidE2 = 5;  // no ellipsoid has this: square root of a negative
  EXPECT_NE(GeographicInverse(0.7, 1.3, 0.71, 1.31, az12, az21, dist), "");
  EXPECT_EQ(GeographicInverse(NAN, 1.3, 0.71, 1.31, az12, az21, dist), "Invalid procedure call or argument");
}

}  // namespace
