// The temperature-difference model: the profile of step 20 with its limits,
// the shell order of the coefficient tables, the basis, and the whole
// prediction's night, failure and midnight cases. The coefficient tables are
// only partly known, so nothing here checks climatology.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "geodesy/grs80.h"
#include "leveling/refraction/tempmodel.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/programwide.h"
#include "support/statefixture.h"

namespace {

// Tolerance 0.00006 degrees Celsius: the table's values are rounded to 4
// decimals.
TEST(TemperaturesFromHeatFlux, ProfileForAir25) {
  const struct {
    double heatFlux;
    int wind;
    double lower, upper;
  } cases[] = {
      {200, 2, 26.1054, 24.6023},   {30, 2, 25.1155, 24.8845},  {30, 0, 25.1413, 24.8587},
      {-20, 2, 24.9360, 25.0640},   {-100, 0, 24.9, 25.1},       {0, 0, 25, 25},
      {30, 1, 25.1413, 24.8587},    {-20, 3, 24.9360, 25.0640},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.heatFlux << " wind " << c.wind);
    double lower = 0, upper = 0;
    TemperaturesFromHeatFlux(25, c.heatFlux, c.wind, 2, 0.5, lower, upper);
    EXPECT_NEAR(lower, c.lower, 0.00006);
    EXPECT_NEAR(upper, c.upper, 0.00006);
  }
}

TEST(TemperaturesFromHeatFlux, LimitsAndDamping) {
  double lower = 0, upper = 0;
  // The sun more than 99.9 degrees from the zenith: 0.2 whatever the flux.
  TemperaturesFromHeatFlux(25, 200, 2, 2, 1.75, lower, upper);
  EXPECT_DOUBLE_EQ(lower, 24.9);
  EXPECT_DOUBLE_EQ(upper, 25.1);
  // ... and then damped to 40 % when overcast with a positive flux.
  TemperaturesFromHeatFlux(25, 200, 2, 0, 1.75, lower, upper);
  EXPECT_DOUBLE_EQ(lower, 25 - 0.04);
  EXPECT_DOUBLE_EQ(upper, 25 + 0.04);
  // Overcast below free convection: 40 % of the difference.
  TemperaturesFromHeatFlux(25, 30, 0, 0, 0.5, lower, upper);
  EXPECT_NEAR(upper - lower, 0.4 * (24.8587 - 25.1413), 0.0001);
  // Free convection from exactly 69.7: not symmetric about the air
  // temperature unless overcast.
  TemperaturesFromHeatFlux(25, 69.7, 0, 2, 0.5, lower, upper);
  EXPECT_GT(std::fabs((lower + upper) / 2 - 25), 0.001);
  TemperaturesFromHeatFlux(25, 69.7, 0, 0, 0.5, lower, upper);
  EXPECT_NEAR((lower + upper) / 2, 25, 1e-12);
  EXPECT_LT(upper, lower);
  // A negative flux is never damped.
  TemperaturesFromHeatFlux(25, -20, 2, 0, 0.5, lower, upper);
  EXPECT_NEAR(lower, 24.9360, 0.00006);
}

TEST(DeltaTTables, ShellOrderIsAPermutation) {
  std::set<int> seen;
  for (int a = 0; a <= 6; ++a)
    for (int b = 0; b <= 6; ++b) seen.insert(DeltaTShellPosition(a, b));
  EXPECT_EQ(seen.size(), 49u);
  EXPECT_EQ(*seen.begin(), 1);
  EXPECT_EQ(*seen.rbegin(), 49);
  // The block starts X^0Y^0, X, Y, XY, X^2, Y^2, X^2Y, XY^2, X^2Y^2, X^3 ...
  const int expected[][3] = {{0, 0, 1}, {1, 0, 2}, {0, 1, 3}, {1, 1, 4}, {2, 0, 5}, {0, 2, 6}, {2, 1, 7},
                             {1, 2, 8}, {2, 2, 9}, {3, 0, 10}, {0, 3, 11}, {6, 5, 47}, {5, 6, 48}, {6, 6, 49}};
  for (const auto& e : expected) EXPECT_EQ(DeltaTShellPosition(e[0], e[1]), e[2]) << e[0] << "," << e[1];
}

TEST(DeltaTTables, OrderingMovesStoredPositionsToBasisTerms) {
  DeltaTTables stored{};
  for (auto& table : stored)
    for (int i = 0; i < kDeltaTTerms; ++i) table[i] = i + 1;  // the 1-based stored position
  const DeltaTTables ordered = OrderDeltaTCoefficients(stored);
  for (const auto& table : ordered) {
    for (int offset : {0, 49, 98}) {
      EXPECT_EQ(table[offset + 0], offset + 1);
      EXPECT_EQ(table[offset + 1], offset + 2);   // X^1 from stored position 2
      EXPECT_EQ(table[offset + 7], offset + 3);   // Y^1 from stored position 3
      EXPECT_EQ(table[offset + 48], offset + 49); // X^6 Y^6 last
      EXPECT_EQ(table[offset + 6 + 7 * 5], offset + 47);
    }
  }
  const DeltaTTables real = OrderDeltaTCoefficients(LoadDeltaTCoefficients());
  EXPECT_EQ(real[0][1], 0.3383845216);
  EXPECT_EQ(real[0][7], -0.2209823429);
  EXPECT_EQ(real[3][1], -4.266772397);
  EXPECT_EQ(real[3][7], 5.965657441);
  EXPECT_EQ(real[1][49], 205.0573654);
  EXPECT_EQ(real[2][146], -15179.87984);
}

TEST(DeltaTTables, StoredTellingEntries) {
  const DeltaTTables& t = LoadDeltaTCoefficients();
  const double expected[4][6] = {
      {0.2125664937, 1189.2417215439, -0.0403549171, 1352.0348512158, 0.0060424928, -344.3058042494},
      {386.1768047, 4681170.825, 205.0573654, 10824614.81, -8.396845336, -3957352.697},
      {4.73155077, 87788.439, -0.3873208153, -69784.18081, 0.882266698, -15179.87984},
      {2.857547183, -326177.517, 1.31969439, 92058.61468, 0.09534578937, 114460.6546}};
  const int positions[6] = {1, 49, 50, 98, 99, 147};
  for (int f = 0; f < 4; ++f)
    for (int k = 0; k < 6; ++k) EXPECT_EQ(t[f][positions[k] - 1], expected[f][k]) << f << " " << positions[k];
}

TEST(DeltaTPosition, NearTheCentreIsPositive) {
  // Within 0.018 degrees of 37 N (or 95 W) X (or Y) is +0.0006 on either side.
  const struct {
    double lat, lon, x, y;
  } cases[] = {
      {37, 95, 0.0006, 0.0006},          {36.99, 95.01, 0.0006, 0.0006},
      {37.01, 94.99, 0.0006, 0.0006},    {36.98, 95.02, (36.98 - 37) / 30.0, (360 - 95.02 - 265) / 30.0},
      {67, 65, 1, 1},                    {7, 125, -1, -1},
  };
  for (const auto& c : cases) {
    double x = 0, y = 0;
    DeltaTPosition(c.lat, c.lon, x, y);
    EXPECT_NEAR(x, c.x, 1e-12) << c.lat;
    EXPECT_NEAR(y, c.y, 1e-12) << c.lon;
  }
}

TEST(BuildDeltaTBasis, ProductsAndSeason) {
  DeltaTTable basis{};
  const double x = 0.3, y = -0.7;
  BuildDeltaTBasis(basis, y, x, 1);
  const double season = DegToRad(11 * 360.0 / 365 - 90);
  for (int a = 0; a <= 6; ++a)
    for (int b = 0; b <= 6; ++b) {
      const double term = std::pow(x, a) * std::pow(y, b);
      EXPECT_NEAR(basis[a + 7 * b], term, 1e-15);
      EXPECT_NEAR(basis[49 + a + 7 * b], std::sin(season) * term, 1e-15);
      EXPECT_NEAR(basis[98 + a + 7 * b], std::cos(season) * term, 1e-15);
    }
}

TEST(WrapDegrees360, KeepsThreeSixty) {
  const std::pair<double, double> cases[] = {{360, 360}, {-10, 350}, {730, 10}, {-360, 0}};
  for (auto [in, out] : cases) {
    double a = in;
    WrapDegrees360(a);
    EXPECT_EQ(a, out) << in;
  }
}

// PredictDeltaT with a mid-latitude summer afternoon sun.
struct DeltaTCall {
  double sectionAz = 45, sunAz = 200, sunZen = 30, sunDec = 20, air = 25, heightDiff = 0, length = 1000,
         utc = 18, lat = 38, lon = 77;
  int day = 172, sun = 2, wind = 1;
  std::string Run(double& lower, double& upper) const {
    return PredictDeltaT(sectionAz, sunAz, sunZen, sunDec, air, heightDiff, length, utc, lat, lon, day, sun,
                         wind, lower, upper);
  }
};

// The model holds inside the square its fields were fitted over, and
// where they give a reflectance and cloud cover from 0 to 1 and a daily
// radiation from 0 up: outside, its polynomials gave temperatures of 1e14
// near Sydney and 1e15 near Greenwich. The control: the mid-latitude call.
TEST(PredictDeltaT, HoldsOnlyWhereItsFieldsHold) {
  const struct {
    double lat, lon;
    bool in;
  } places[] = {{38, 77, true},      {39.7, 105, true},   {67, 65, true},    {7, 125, true},
                {-33.9, -151.2, false}, {51.5, 0, false}, {61.2, 149.9, false}, {21.3, 157.9, false},
                {67.1, 95, false},   {37, 125.1, false}};
  for (const auto& p : places) EXPECT_EQ(DeltaTPlaceInArea(p.lat, p.lon), p.in) << p.lat << " " << p.lon;
  EXPECT_TRUE(DeltaTFieldsHold(0.2, 400, 0.5));
  EXPECT_FALSE(DeltaTFieldsHold(14600, 400, 0.5));
  EXPECT_FALSE(DeltaTFieldsHold(0.2, -1, 0.5));
  EXPECT_FALSE(DeltaTFieldsHold(0.2, 400, 1.2));
  EXPECT_FALSE(DeltaTFieldsHold(-0.1, 400, 0.5));

  DeltaTCall c;
  double lower = -99, upper = -99;
  ASSERT_EQ(c.Run(lower, upper), "");
  EXPECT_NEAR(lower, 25, 5);
  c.lat = -33.9;
  c.lon = -151.2;
  lower = upper = -99;
  EXPECT_EQ(c.Run(lower, upper), kDeltaTOutsideArea);
  EXPECT_EQ(lower, -99);
  EXPECT_EQ(upper, -99);
  // Inside the square where the fields run wild (X and Y 0.9).
  c.lat = 64;
  c.lon = 68;
  c.sunDec = 0;
  EXPECT_EQ(c.Run(lower, upper), kDeltaTFieldsDoNotHold);
}

TEST(PredictDeltaT, NightGivesTheInversionLimit) {
  DeltaTCall c;
  c.sunZen = 105;
  c.utc = 4;
  double lower = 0, upper = 0;
  ASSERT_EQ(c.Run(lower, upper), "");
  EXPECT_DOUBLE_EQ(lower, 24.9);
  EXPECT_DOUBLE_EQ(upper, 25.1);
}

TEST(PredictDeltaT, SunUpAllDayIsAFaultNotANumber) {
  DeltaTCall c;
  c.lat = 80;
  c.sunDec = 20;
  double lower = -99, upper = -99;
  EXPECT_EQ(c.Run(lower, upper), "Division by zero");
  EXPECT_EQ(lower, -99);
  EXPECT_EQ(upper, -99);
}

class PredictTemp : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    UseGrs80();
  }

  std::string Predict(double start, double end, const char* zone, double& upper, double& lower,
                      double lat2Deg = 38.95, double lon2Deg = 77.05) {
    return PredictTempDifference(DegToRad(38.9), DegToRad(77.0), DegToRad(lat2Deg), DegToRad(lon2Deg),
                                 DateSerial(2005, 7, 14), zone, start, end, 25, 0, 1, 2, upper, lower);
  }
};

TEST_F(PredictTemp, SectionAcrossMidnightIsPredictedForNoon) {
  double u1 = 0, l1 = 0, u2 = 0, l2 = 0;
  ASSERT_EQ(Predict(23, 1, "R", u1, l1), "");
  ASSERT_EQ(Predict(11.5, 12.5, "R", u2, l2), "");
  EXPECT_EQ(u1, u2);
  EXPECT_EQ(l1, l2);
}

TEST_F(PredictTemp, NightAndDay) {
  double upper = 0, lower = 0;
  // 02:00 local (07:00 UT) in July at 39 N: the sun is down.
  ASSERT_EQ(Predict(1.5, 2.5, "R", upper, lower), "");
  EXPECT_DOUBLE_EQ(lower, 24.9);
  EXPECT_DOUBLE_EQ(upper, 25.1);
  ASSERT_EQ(Predict(13, 14, "R", upper, lower), "");
  EXPECT_TRUE(std::isfinite(upper) && std::isfinite(lower));
  EXPECT_LE(upper - lower, 0.2 + 1e-12);
}

TEST_F(PredictTemp, EqualEndsGiveAFiniteResult) {
  double upper = 0, lower = 0;
  ASSERT_EQ(Predict(9, 10, "R", upper, lower, 38.9, 77.0), "");
  EXPECT_TRUE(std::isfinite(upper) && std::isfinite(lower));
}

TEST_F(PredictTemp, UnknownZoneLetterChangesNothing) {
  double upper = -99, lower = -99;
  EXPECT_EQ(Predict(9, 10, "J", upper, lower), "Subscript out of range");
  EXPECT_EQ(Predict(9, 10, "", upper, lower), "Subscript out of range");
  EXPECT_EQ(upper, -99);
  EXPECT_EQ(lower, -99);
}

}  // namespace
