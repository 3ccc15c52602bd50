#pragma once
// The GRS 80 ellipsoid as the outside references (GeographicLib, PROJ) and
// the geodesy tests take it: semi-major axis in metres, first eccentricity
// squared.
#include "store/programwide.h"

inline constexpr double kGrs80A = 6378137.0;
inline constexpr double kGrs80E2 = 0.00669438002290;

// The program's ellipsoid set to GRS 80.
inline void UseGrs80() {
  dblEllipsoidA = ::kGrs80A;
  dblEllipsoidE2 = ::kGrs80E2;
  dblEllipsoidEp2 = ::kGrs80E2 / (1 - ::kGrs80E2);
}

// The running program Parvane on GRS 80, as the geodesy tests start.
inline void UseParvaneOnGrs80() {
  strProgramTitle = "Parvane";
  UseGrs80();
}
