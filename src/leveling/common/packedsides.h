#pragma once
// The sides of a packed position that carries none.
//
// A packed position (strMarkPos: latitude DDMMSS then longitude DDDMMSS)
// holds the sizes of its angles only. A mark the description file gave a
// position carries its sides in its signed angles (dblMarkLat, dblMarkLon:
// south and east negative). A mark known only from a *30* record of the
// observation file has no angles: its record holds no hemisphere letter.
// Such a position takes the side that every mark of the description file
// shares on that axis (a described angle of 0 has no side and does not
// count). Where the described marks lie on both sides, or none has a
// position, no side is told: the product names the mark instead of placing
// it north and west. A packed angle of 0 needs no side.
//
// Rules a newcomer must not break:
//  - The job's sides are read from the described marks only (the angles a
//    loader set), never from a mark placed by a command's own reckoning
//    (a dummy description's mean): take them once, before such a command
//    places anything.
//  - In the job's table a position takes the job's sides only where a
//    *30* record filled it (MarkPosFromObs, marksource.h).
//  - Every product that turns a packed position into a point (UTMCoords.dat
//    and what reads it, dummy descriptions, the positions Tools > Add/Change
//    Pos writes) goes through SidedPackedDegrees; OnSideOf (marktable.h)
//    remains for values whose mark has its own angles.
#include <optional>
#include <string>
#include <string_view>

#include "leveling/common/marktable.h"

// The side each axis takes for a packed angle whose mark carries none:
// -1 south (latitude) or east (longitude), +1 north or west, 0 when no mark
// tells (none has a side on that axis, or they lie on both).
struct JobSides {
  int latitude = 0;
  int longitude = 0;
};

// The sides the marks of these arrays share (the job's table, or a
// command's own before it places anything). Only the signed angles count.
JobSides JobSidesOf(const SsnArray<double>& latitudes, const SsnArray<double>& longitudes);
// The same of the job's mark table.
JobSides JobSidesOfTable();

// Signed degrees (north and west positive) of a packed angle's size:
// on the side of the mark's own signed angle when it has one (not 0), else
// on the job's side; nothing when the size is not 0 and neither tells.
std::optional<double> SidedPackedDegrees(double packedDegrees, double markAngle, int jobSide);

// A mark's packed position as signed degrees, each angle by
// SidedPackedDegrees. False when a side cannot be told; `why` then names
// the mark (NoSideMessage).
bool SidedPackedPosition(int ssn, std::string_view packed, double markLat, double markLon, const JobSides& sides,
                         double& lat, double& lon, std::string& why);

// "SSN 0020: its position 0531000770950 holds no hemisphere letter (a *30*
// record's), and the description file's marks do not tell one; it is not
// placed."
std::string NoSideMessage(int ssn, std::string_view packed);
