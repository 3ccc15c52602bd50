#pragma once
// The to-reach paragraph ("TO REACH FROM THE JUNCTION OF ... GO NORTH ON MAIN
// STREET FOR 1.20 KM (0.75 MI) TO A T-INTERSECTION.  TURN RIGHT AND ...")
// composed from hand-held positions typed into the description text.
//
// A waypoint line is a line whose 9th and 21st characters are both ".":
//
//   38 52 12.3 077 01 23.4 J ROUTE 7 AND MAIN STREET
//   1-10 latitude (D M S.s, north), 12-22 longitude (west positive),
//   24 the kind of place (code below), 26 on the road taken from there
//   (for the first waypoint: the starting place, "place AND road").
//
// Codes: B bridge, C crossroads junction, F fork, H courthouse, I
// interchange, J junction, M the mark, P post office, R reverse Y fork,
// S side road, T T-intersection, X crossroads, blank: go on. They are
// compared exactly: a lower-case code selects nothing.
//
// Every other line is kept; the waypoint lines become the paragraph, legs
// measured on the ellipsoid (GeodeticInverse) between successive waypoints,
// turns from the azimuths of successive legs. Every line of the result,
// kept or composed, ends in CR LF.
#include <string>

// "RIGHT" (10 < turn < 170 degrees), "LEFT" (190 < turn < 350) or
// "STRAIGHT" (the rest, both bounds excluded: a reversal is "STRAIGHT"), for
// the turn from azimuth `previous` to `azimuth` (radians, [0, 2 pi)).
std::string TurnDirection(double previous, double azimuth);

struct ToReachOptions {
  std::string markLatitude;   // the position window's latitude box (DDMMSS.sssss)
  std::string markLongitude;  // its longitude box (DDDMMSS.sssss)
  std::string units;          // strDefUnits: "METERS" writes kilometres first
  bool useMark = true;        // false: every MARK of the result becomes STATION
};

inline constexpr const char* kToReachNoPosition = "No position has been entered for this mark!";

struct ToReachResult {
  std::string text;     // the rewritten text
  std::string failure;  // "" or why the run ended early
  // True when nothing was composed: the mark's position cannot be read and
  // the text has a waypoint coded M (failure is kToReachNoPosition); the
  // text must stay as it was.
  bool stopped = false;
};

// The whole text rewritten. A run that ends early (more lines or waypoints
// than a 16-bit count holds: "Overflow") returns what was composed up to
// that line with the failure; the caller shows it and uses the text.
ToReachResult TurnByTurnToReach(const std::string& text, const ToReachOptions& options);
