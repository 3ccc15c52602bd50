// Refraction terms: the guards and limit of one sight, the sign of a setup's
// term, and the section correction's factor and zero cases.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "leveling/refraction/refraction.h"

namespace {

double Sight(double x, double y, double C) {
  const double b = std::pow(C, -0.333333333333333), a = -0.5 * std::pow(C, 0.666666666666667);
  double term = -99;
  EXPECT_EQ(SightRefraction(x, y, a, b, C, term), "");
  return term;
}

TEST(SightRefraction, LowSightsAndTheLevelLimit) {
  const double C = 1.5, y = 40;
  EXPECT_EQ(Sight(0.4, y, C), 0);
  EXPECT_EQ(Sight(-1, y, C), 0);
  EXPECT_NE(Sight(0.41, y, C), 0);
  // Within 0.0001 of the instrument's line of sight: -y^2 C^(-4/3) / 6.
  const double limit = -y * y * std::pow(C, -4.0 / 3) / 6;
  EXPECT_NEAR(Sight(C, y, C), limit, 1e-12);
  EXPECT_NEAR(Sight(C - 0.00009, y, C), limit, 1e-12);
  // Continuous with the general formula just outside the band.
  EXPECT_NEAR(Sight(C - 0.0002, y, C), limit, std::fabs(limit) * 1e-3);
  EXPECT_NEAR(Sight(C + 0.0002, y, C), limit, std::fabs(limit) * 1e-3);
}

TEST(PartialRefraction, SignAndSymmetry) {
  double term = -99;
  EXPECT_EQ(PartialRefraction(35, 35, 1.2, 1.2, 1.5, term), "");
  EXPECT_EQ(term, 0);
  double forward = 0, swapped = 0;
  EXPECT_EQ(PartialRefraction(30, 45, 0.8, 2.6, 1.5, forward), "");
  EXPECT_EQ(PartialRefraction(45, 30, 2.6, 0.8, 1.5, swapped), "");
  EXPECT_NE(forward, 0);
  EXPECT_EQ(forward, -swapped);
  // C = 0 takes a and b as 0: each sight is 1.5 x^(2/3) y^2 / x^2.
  EXPECT_EQ(PartialRefraction(30, 45, 0.8, 2.6, 0, term), "");
  EXPECT_NEAR(term, 1.5 * std::pow(0.8, 2.0 / 3) * 900 / 0.64 - 1.5 * std::pow(2.6, 2.0 / 3) * 2025 / 6.76, 1e-9);
}

TEST(PartialRefraction, NegativeHeightIsAFault) {
  double term = -99;
  EXPECT_EQ(PartialRefraction(30, 45, 0.8, 2.6, -1.5, term), "Invalid procedure call or argument");
  EXPECT_EQ(term, -99);
}

TEST(RefractionCorrection, FactorAndZeroCases) {
  const double z1 = 0.5, z2 = 2.5, S = 120;
  double c = -99;
  // H = 0 and a mean of 20 degrees: factor 0.933e-6 exactly.
  EXPECT_EQ(RefractionCorrection(z1, 19, z2, 21, S, 0, c), "");
  const double b = 2 / (std::pow(z2, -0.333333333333333) - std::pow(z1, -0.333333333333333));
  EXPECT_NEAR(c, 0.933e-6 * S * b, 1e-18);

  const struct {
    double z1, t1, z2, t2;
  } zeros[] = {{1, 15, 1, 30}, {0, 15, 2, 30}, {1, 15, 0, 30}, {0.5, 22, 2.5, 22}};
  for (const auto& z : zeros) {
    c = -99;
    EXPECT_EQ(RefractionCorrection(z.z1, z.t1, z.z2, z.t2, S, 300, c), "");
    EXPECT_EQ(c, 0) << z.z1 << " " << z.z2;
  }
  // At 1500 m the pressure ratio is below 1 and the factor smaller.
  double high = 0;
  EXPECT_EQ(RefractionCorrection(z1, 19, z2, 21, S, 1500, high), "");
  EXPECT_LT(std::fabs(high), std::fabs(0.933e-6 * S * b));
  EXPECT_GT(std::fabs(high), 0.8 * std::fabs(0.933e-6 * S * b));

  c = -99;
  EXPECT_EQ(RefractionCorrection(-0.5, 19, z2, 21, S, 0, c), "Invalid procedure call or argument");
  EXPECT_EQ(c, -99);
}

}  // namespace
