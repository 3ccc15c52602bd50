#pragma once
// Computations on the reference ellipsoid: the inverse problem (distance and
// azimuths between two positions), the direct problem (the position reached
// along an azimuth over a distance) and geodetic to earth-centred X, Y, Z.
//
// Invariants a caller relies on:
//  - Angles are radians; latitudes positive north, longitudes positive EAST
//    (record positions are west longitudes: negate them before the call and
//    negate returned longitudes), azimuths clockwise from north.
//  - The ellipsoid is the program-wide dblEllipsoidA / dblEllipsoidE2 /
//    dblEllipsoidEp2 set at start-up; nothing here writes them.
//  - The results must match the old program to the last digit shown, so the
//    series, thresholds and the 8-pass limit of the inverse are kept as they
//    are, including their odd edges (a meridian line is computed with a
//    longitude difference of 2 pi). A line with both ends on the equator
//    gets the azimuths along the equator; a line with one end on it gets
//    the azimuths of its own course, as every other line does.
#include <string>

enum class InverseArctangent {
  Parvane,  // Atan2: x = 0 gives +-pi/2, x < 0 with y = 0 gives 0
  Lumbrate  // VAtn2: x = 0 gives 0, x < 0 gives atan(y/x) + pi, range [0, 2 pi)
};

// Inverse problem with the arctangent of the running program (Lumbrate's
// when strProgramTitle is "Lumbrate", otherwise Parvane's).
// message is in and out: a zero ellipsoid axis or eccentricity replaces it
// with "INVALID ELLIPSOID PARAMETER 'A'" / "INVALID ELLIPSOID PARAMETER 'E^2'"
// (outputs untouched); an arithmetic fault sets faz = baz = dist = 0 and puts
// the fault's description, CR LF, in front of the caller's message. Callers
// test the message against "" to know whether the result is good.
// faz, baz in [0, 2 pi]; dist in metres. Coincident points (both differences
// under 1.45444e-10 rad) give 0, 0, 0 with the message unchanged.
void GeodeticInverse(double lat1, double lon1, double lat2, double lon2,
                     double& faz, double& baz, double& dist, std::string& message);
void GeodeticInverse(InverseArctangent rule, double lat1, double lon1, double lat2,
                     double lon2, double& faz, double& baz, double& dist,
                     std::string& message);

// Direct problem (Vincenty). lon2 is lon1 plus the longitude difference, not
// reduced to any range; baz is the azimuth at point 2 towards point 1, in
// (0, 2 pi]. Returns "" on success. On a fault (a = 0, NaN or infinite
// input, no convergence within the pass limit) the outputs are left untouched
// and the fault's description is returned: "Division by zero", "Overflow",
// "Invalid procedure call or argument" or kForwardNoConvergence.
std::string GeodeticForward(double lat1, double lon1, double& lat2, double& lon2,
                            double faz, double& baz, double dist);
inline constexpr const char* kForwardNoConvergence =
    "Forward computation did not converge";
inline constexpr int kForwardPassLimit = 50;

// Geodetic latitude, longitude (radians) and ellipsoid height (metres) to
// earth-centred X, Y, Z (metres).
void GeodeticToXYZ(double lat, double lon, double h, double& X, double& Y, double& Z);
