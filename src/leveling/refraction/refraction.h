#pragma once
// Refraction terms of leveling with the near-ground temperature model
// t(z) = a + b * z^(-1/3): a purely geometric term per setup (summed over a
// running by the caller) and, per section, the height correction from that
// sum, the gradient of two probe temperatures and the air's refractivity.
//
// Rules a newcomer must not break:
//  - The exponents are the 15-digit decimals -0.333333333333333,
//    0.666666666666667 and -1.33333333333333, taken with VPow, so a zero base
//    gives 0; stored sums depend on these exact values.
//  - Lengths and heights in metres, temperatures in degrees Celsius.
//  - Each function returns "" or the arithmetic fault it met ("Invalid
//    procedure call or argument" for a negative height under a fractional
//    power, "Division by zero", "Overflow"); on a fault its output is not
//    written.
#include <string>

// Term of one sight: 0 when the line of sight is 0.4 m or less above the
// ground (x <= 0.4); the level limit -y^2 * C^(-4/3) / 6 when |C - x| <
// 0.0001; else (1.5 x^(2/3) - x b + a) * (y / (C - x))^2.
std::string SightRefraction(double x, double y, double a, double b, double C, double& term);

// Geometric term of one setup, first sight (backsight) minus second sight
// (foresight), with b = C^(-1/3) and a = -0.5 C^(2/3) (both 0 for C = 0).
std::string PartialRefraction(double y1, double y2, double x1, double x2, double C, double& term);

// Height correction gamma * S * b from the probe temperatures t1, t2 at
// heights z1, z2, the summed term S and the elevation H; 0 when z1 = z2 or
// either height is 0.
std::string RefractionCorrection(double z1, double t1, double z2, double t2, double S, double H,
                                 double& correction);
