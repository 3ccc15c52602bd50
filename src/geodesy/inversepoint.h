#pragma once
// The inverse problem between points met many times (every mark of a
// project against its neighbours): the terms of a point that depend on its
// latitude alone are worked out once. The answers are those of
// GeodeticInverse (geocomps.h) for the same latitudes and longitudes, bit
// for bit, faults and messages included.
#include <string>

struct InversePoint {
  double lat = 0;  // radians
  // The reduced latitude's sine and cosine, and whether they may stand in
  // for the point's latitude (no fault while working them out, under the
  // ellipsoid they were worked out for).
  double su = 0, cu = 0;
  double ellipsoidA = 0, ellipsoidE2 = 0;
  bool prepared = false;
};

InversePoint PrepareInversePoint(double lat);

// GeodeticInverse(p1.lat, lon1, p2.lat, lon2, ...), with the arctangent of
// the running program.
void GeodeticInverse(const InversePoint& p1, double lon1, const InversePoint& p2, double lon2, double& faz,
                     double& baz, double& dist, std::string& message);
