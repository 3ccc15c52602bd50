#pragma once
// The plot window's two input files in the scratch folder, rewritten by every
// File > Plot and after a mark is deleted from the plot:
//
//   UTMCoords.dat   one line per mark of the project (records 2 on, SSN not
//                   blank, condition not "N"), in record order:
//                   SSN "0000", northing and easting "00000000", designation
//                   (first 30 characters), horizontal order, vertical order,
//                   surface monument category and PID, one blank between each
//   UTMCities.dat   the towns of Towns.txt strictly inside the project's
//                   extent widened by 0.2 degree: northing and easting in
//                   columns 6-22 as above, the trimmed name from column 24
//
// Invariants a newcomer must not break:
//  - Every point of both files is projected in ONE UTM grid (UtmGrid): the
//    zone of the middle of the shortest stretch of the project's longitudes
//    (across the antimeridian too) and one false northing, 10,000,000 m
//    when a mark lies south of the equator (PlotZoneOfProject), so that the
//    plot and its latitude/longitude ticks agree.
//  - Longitudes count positive west; an "E" longitude of a record counts as
//    negative in the extent, the zone and the projection, so an eastern
//    project is not drawn mirrored. All-west projects are unaffected.
//  - Each mark is projected with its own signed latitude and the grid's
//    false northing added: a project wholly south of the equator gets
//    10,000,000 minus the northing of its mirror image, as ever, and marks
//    either side of the equator stay as far apart as they are.
//  - Lines end with CR LF; both files are replaced together, whole, or not
//    at all (no recycle bin: they are scratch files).
#include <string>

#include "geodesy/zoneproj.h"
#include "store/descrecord.h"

inline constexpr const char* kMsgNoGeographicPositions = "No geographic positions found!";
inline constexpr const char* kUtmCoordsFile = "UTMCoords.dat";
inline constexpr const char* kUtmCitiesFile = "UTMCities.dat";

// The extent of a project's positions (degrees; longitudes west positive,
// "E" negative, or beyond 180 where the stretch crosses the antimeridian)
// and its UTM grid.
struct PlotZone {
  double minLat = 90, maxLat = 0, minLon = 360, maxLon = 0;
  bool found = false;    // a mark with a latitude and one with a longitude
  // The middle of the marks' signed latitudes lies south of the equator:
  // the towns are plotted there, as the southern marks are.
  bool southern = false;
  UtmGrid grid;          // the zone and false northing of every point
  std::string zoneLine;  // grid.line
  int zone = 0;          // grid.zone
};

// Reads the project at `desPath`. A missing or unreadable project gives no
// positions (found false); errorText then holds the read failure, if any.
PlotZone PlotZoneOfProject(const std::string& desPath, std::string& errorText);

// The signed longitude in degrees of a record (west positive, "E" negative)
// and its latitude in degrees (unsigned, or signed: south negative),
// seconds to two decimals.
double PlotLongitude(const DescRecord& rec);
double PlotLatitude(const DescRecord& rec);
double PlotSignedLatitude(const DescRecord& rec);

// One line of UTMCoords.dat (without CR LF) for a record, projected in
// `grid`. "" with errorText set when the projection fails.
std::string UtmCoordsLine(const DescRecord& rec, const UtmGrid& grid, std::string& errorText);

// The plot files of `desPath` with the towns of `townsPath`, written in
// `folder`. errorText becomes "No geographic positions found!" when the
// project has no positions (nothing written). Returns "" or the failure's
// description (nothing written then either).
std::string WriteUtmPlotFiles(const std::string& desPath, const std::string& townsPath,
                              const std::string& folder, std::string& errorText);

// The same for the open project strDesFileName, the support folder's
// Towns.txt and ScratchFolder().
std::string WriteUtmPlotFiles(std::string& errorText);

// Before a mark is deleted from the plot drawn from the project file
// `plottedFrom`: "" when that is the open project strDesFileName and its mark
// numbered `ssn` (its record by intSSNIndex, the one a delete blanks) is a
// mark with that number whose designation, as the plot files give it, is
// `designation`. Otherwise the text that says the plot no longer shows the
// project as it is (another project open, renumbered, or changed by the
// other program since it was plotted) and that nothing was deleted.
std::string PlottedMarkChanged(const std::string& plottedFrom, int ssn, const std::string& designation);
