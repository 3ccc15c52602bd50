#pragma once
// Plane coordinates of the state plane zones and of UTM, driven by one line
// of the support file zones.txt (a ZoneRecord, 226 columns).
//
// Invariants a caller relies on:
//  - Latitudes and longitudes are radians, longitudes positive WEST (record
//    positions are passed as they are). Convergence is radians, positive
//    where grid north lies east of true north. Grid values are metres.
//  - Columns 225-226 of the line name the projection: "LC" Lambert conformal
//    conic, "TM" transverse Mercator, "UT" UTM (a transverse Mercator line
//    built by MakeUTMZoneRecord), "OM" oblique Mercator. A routine given a
//    line of another type returns "" at once and leaves its outputs alone, so
//    callers branch on the type before calling.
//  - Every projection routine returns "" on success, or the description of
//    the arithmetic fault it met ("Division by zero", "Overflow", "Invalid
//    procedure call or argument") or of a zone line it cannot use; on a fault
//    the outputs are left as the caller had them.
//  - The ellipsoid is the program-wide dblEllipsoidA / E2 / Ep2.
//  - Pi is the literal 3.14159265358979 everywhere (geomath.h).
#include <string>
#include <string_view>
#include <vector>

// Finds the zones.txt line (support folder strSupportPath) whose columns 7-10
// equal code exactly or whose columns 1-5 equal name. name is replaced by its
// cleaned, upper-case, 5-character form first. When nothing matches, line is
// left unchanged. Returns "" or, when zones.txt cannot be read, "File not
// found" (line unchanged).
std::string GetZoneRecord(std::string& name, const std::string& code, std::string& line);

// The zone labels of zones.txt for the zone lists: the first ten characters
// ("MD    1900") of every line whose columns 7-10 read as a number above 0, in
// file order; none when the file cannot be read.
std::vector<std::string> ZoneLabels();

// q(s) = (ln((1 + s)/(1 - s)) - e ln((1 + e s)/(1 - e s))) / 2 of s = sin(phi).
double IsometricLatTerm(double s);

// The derived constants of one Lambert zone, cached per routine.
struct LambertZoneConstants {
  int zone = 0;  // value of columns 7-10; 0 = empty
  double lambda0 = 0, falseEasting = 0, falseNorthing = 0;
  double phi1 = 0, phi2 = 0, phib = 0;
  double n = 0, K = 0, Rb = 0;
};
const LambertZoneConstants& LambertForwardCache();
const LambertZoneConstants& LambertInverseCache();
void ResetLambertCaches();  // for tests: both caches back to empty

std::string LambertForward(std::string_view line, double phi, double lambda, double& north,
                           double& east, double& gamma, double& k);
std::string LambertInverse(std::string_view line, double& phi, double& lambda, double north,
                           double east, double& gamma, double& k);

// Types "TM" and "UT".
std::string TransMercForward(std::string_view line, double phi, double lambda, double& north,
                             double& east, double& gamma, double& k);
std::string TransMercInverse(std::string_view line, double& phi, double& lambda, double north,
                             double east, double& gamma, double& k);

// True when columns 225-226 of the line name a projection this module has
// ("LC", "TM", "UT" or "OM").
bool HasZoneProjection(std::string_view line);
// Plane to geographic with the inverse of the line's own projection type
// (the routines above); a line of no known type returns "" and leaves the
// outputs alone, like each of them.
std::string ZoneInverse(std::string_view line, double& phi, double& lambda, double north,
                        double east, double& gamma, double& k);

// A complete 226-column "UT" line for a UTM zone. lambda: radians, west,
// 0 to 2 pi (east longitudes as pi to 2 pi; a negative value is taken as the
// same meridian plus 2 pi). zone: 0 asks for the zone of lambda and returns
// it (exactly 180 degrees is zone 1); otherwise it is kept. The central
// meridian is written as a west longitude from 0 to 359 (Greenwich, zone 31:
// 357), and the transverse Mercator routines take the difference of the
// point's and the zone's longitudes the short way round, so a point given as
// 0 or as a negative (east) longitude converts in the zone's line as well.
// A lambda that is not a number chooses no zone (zone stays 0); the line is
// still 226 columns and the conversion reports the bad longitude.
void MakeUTMZoneRecord(std::string& line, double lambda, int& zone);

// The UTM zone of a longitude in degrees (west positive, an east one
// negative or from 180 to 360 west), by the rule MakeUTMZoneRecord chooses
// with. A longitude on a zone's edge belongs to the zone east of it
// (120 degrees west is zone 11): pass the degrees as the text gives them
// (DMSToDegrees), not back from radians, where 120 degrees comes out a hair
// west of the edge. 0 for a value that is no longitude.
int UTMZoneOfDegrees(double westDegrees);

// The one UTM grid of a set of positions (a project's marks, a leveling
// job's): the plot and its input files put every point in one zone with one
// false northing, so that the distances, the view and the ticks agree.
//  - The zone is that of the middle of the shortest stretch of longitude
//    that holds every point: marks either side of the antimeridian
//    (179 59 W and 179 59 E) get the zone at 180 degrees, not Greenwich's;
//    a stretch that is as short either way is taken the way the longitudes
//    run from -180 to 180 degrees west (every project on one side of the
//    antimeridian gets the zone of the middle of its longitudes, as ever).
//  - The false northing is 10,000,000 m when any point lies south of the
//    equator, else 0, and every point is projected with its own signed
//    latitude: marks 30 m apart across the equator stay 30 m apart.
struct UtmGrid {
  std::string line;          // the zone's "UT" line (MakeUTMZoneRecord)
  int zone = 0;
  double falseNorthing = 0;  // metres
  // The stretch of longitude (degrees west, east negative or beyond 180,
  // as the stretch runs); 0 and 0 when no longitude was given.
  double minLon = 0, maxLon = 0;
};
class UtmGridOfPoints {
 public:
  // Signed degrees: latitude north positive, longitude WEST positive.
  void AddLatitude(double degrees);
  void AddLongitude(double westDegrees);
  bool HasLatitude() const { return anyLat_; }
  bool HasLongitude() const { return anyLon_; }
  UtmGrid Grid() const;

 private:
  bool anyLat_ = false, anyLon_ = false, south_ = false;
  // The longitudes from -180 to 180 (a) and from 0 to 360 (b) degrees west.
  double minA_ = 0, maxA_ = 0, minB_ = 0, maxB_ = 0;
};
// A point's northing and easting in the grid: projected with its own signed
// latitude (radians, north positive; longitude radians west), the grid's
// false northing added. Returns the projection's fault ("" on success).
std::string UtmGridForward(const UtmGrid& grid, double latitude, double westLongitude, double& north,
                           double& east);

// Type "OM". The forward uses the fixed reference longitude 101.51383956
// degrees west; the inverse reads it from columns 109-121.
std::string ObliqueMercForward(std::string_view line, double phi, double lambda, double& north,
                               double& east, double& gamma, double& k);
std::string ObliqueMercInverse(std::string_view line, double& phi, double& lambda, double north,
                               double east, double& gamma, double& k);

// US National Grid reference of a UTM position. hemisphere: a mark's
// latitude letter, south as IsNegativeHemisphere reads it; phi the latitude
// as a positive angle; zone the two-digit UTM zone text; precision 1, 10,
// 100 or 1000 metres (any other gives no digits). East and north are each
// rounded once to the whole metre: the 100 km square and the digits come
// from that one value. message is always returned empty.
void UTMToUSNG(const std::string& hemisphere, double phi, const std::string& zone, double east,
               double north, int precision, std::string& reference, std::string& message);

// Elevation factor R/(R + h) (R the radius of curvature in azimuth 45 degrees)
// and combined factor = elevation factor * k. Returns "" or the fault's
// description (outputs untouched); the window shows a fault in a critical
// message box titled "Error:" followed by geo::FaultNumber(description).
std::string CombinedFactor(double phi, double h, double& elevationFactor, double k,
                           double& combinedFactor);
