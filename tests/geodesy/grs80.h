#pragma once
// The GRS 80 ellipsoid as the outside references (GeographicLib, PROJ) and
// the geodesy tests take it: semi-major axis in metres, first eccentricity
// squared.
inline constexpr double kGrs80A = 6378137.0;
inline constexpr double kGrs80E2 = 0.00669438002290;
