#pragma once
// The empirical model of the near-ground temperature profile that predicts
// the air temperature at 0.5 m and 2.5 m above the ground for a leveling
// section where no probes were read: section geometry, universal time and
// the sun's position (PredictTempDifference), then four climatological
// fields, a surface energy balance and a similarity profile (PredictDeltaT).
//
// Rules a newcomer must not break:
//  - Angles between the routines are degrees unless a name says radians;
//    latitudes positive north, longitudes positive WEST; temperatures
//    Celsius; times decimal hours.
//  - The four coefficient tables (deltatcoefficients.cpp) are stored as three
//    blocks of 49 (constant, sine, cosine of the seasonal angle), each block
//    in shell order; OrderDeltaTCoefficients puts them in basis order once
//    per run. Basis term k = a + 7 b of a block is X^a * Y^b.
//  - The result is never warmer aloft by more than 0.2 degrees (the night
//    and inversion limit).
//  - Failures (the sun up or down all day at the place, a section that
//    cannot be computed, an unknown zone letter) come back as the fault's
//    description; the temperatures are then not written. No NaN is written.
//  - The model holds only where its fields were fitted and give what they
//    stand for: the place inside the square of the normalised position
//    (|X| and |Y| at most 1: latitude 7 to 67 degrees north, longitude 65
//    to 125 degrees west) and, there, a reflectance and a cloud cover from
//    0 to 1 and a daily radiation from 0 to kDeltaTMaxRadiation. Anywhere
//    else the polynomials are extrapolated (a reflectance in the
//    thousands near Greenwich, temperatures of 1e15 near Sydney), and the
//    prediction is refused with kDeltaTOutsideArea or
//    kDeltaTFieldsDoNotHold.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kDeltaTTerms = 147;
using DeltaTTable = std::array<double, kDeltaTTerms>;
// Reflectance, radiation, cloud, moisture, in that order.
using DeltaTTables = std::array<DeltaTTable, 4>;

// The four tables in their stored (shell) order.
const DeltaTTables& LoadDeltaTCoefficients();

// Where the model does not hold (above).
inline constexpr std::string_view kDeltaTOutsideArea =
    "the place is outside the temperature model's area (latitude 7 to 67 north, longitude 65 to 125 west)";
inline constexpr std::string_view kDeltaTFieldsDoNotHold =
    "the temperature model's climate fields do not hold at this place and date";
// The largest daily global radiation the radiation field may give.
inline constexpr double kDeltaTMaxRadiation = 1200;
// True when the place (degrees, longitude positive west) lies in the
// square the fields were fitted over.
bool DeltaTPlaceInArea(double latitude, double westLongitude);
// True when the fields at a place and day are what they stand for.
bool DeltaTFieldsHold(double reflectance, double radiation, double cloud);

// The tables in basis order: ordered[offset + a + 7 b] = stored[offset +
// p(a, b) - 1] for the blocks at offsets 0, 49 and 98, p(a, b) being the
// 1-based shell position of X^a Y^b.
DeltaTTables OrderDeltaTCoefficients(const DeltaTTables& stored);

// 1-based shell position of X^a * Y^b (a, b in 0..6) inside a block.
int DeltaTShellPosition(int a, int b);

// The normalised position of the fields: X = (latitude - 37) / 30 and
// Y = (360 - west longitude - 265) / 30 (degrees); a value within 0.0006 of
// 0 becomes +0.0006 whatever its sign.
void DeltaTPosition(double latitude, double westLongitude, double& x, double& y);

// The 147 basis terms for the normalised position (y, x) and day of year.
void BuildDeltaTBasis(DeltaTTable& basis, double y, double x, int32_t dayOfYear);

// Brings an angle in degrees into 0 .. 360 in place (360 itself stays).
void WrapDegrees360(double& angle);

// Steps 20-22 of the model: the temperatures at 0.5 m (lower) and 2.5 m
// (upper) from the air temperature at 1.5 m, the sensible heat flux (W/m2),
// the wind and sun codes and the sun's zenith distance in radians.
void TemperaturesFromHeatFlux(double airTemp, double heatFlux, int windCode, int sunCode,
                              double sunZenithRad, double& lowerTemp, double& upperTemp);

// The model proper. Degrees for the angles, metres for the section length,
// decimal hours of universal time, day of year from 1.
std::string PredictDeltaT(double sectionAzimuth, double sunAzimuth, double sunZenith,
                          double sunDeclination, double airTemp, double heightDiff,
                          double sectionLength, double utcHour, double latitude,
                          double longitude, int32_t dayOfYear, int sunCode, int windCode,
                          double& lowerTemp, double& upperTemp);

// The whole prediction for a section between two ends (radians, longitude
// positive west) observed on a local date between two local clock times in
// the zone of `zoneLetter`.
std::string PredictTempDifference(double lat1, double lon1, double lat2, double lon2,
                                  double obsDate, std::string_view zoneLetter, double startTime,
                                  double endTime, double airTemp, double heightDiff,
                                  int windCode, int sunCode, double& upperTemp,
                                  double& lowerTemp);
