/*
 * Turns a project's records and the towns list into the two text files the plot reads, and checks
 * a plotted mark against the open project before it is deleted. Writing takes two passes over the
 * project: the first gathers the extent and settles one grid, the second projects the marks in
 * that grid, and the towns are then filtered by the same extent. Both texts are built in memory
 * and handed over for writing in the last step, so an earlier failure leaves the existing files
 * alone. A project without positions is reported through errorText with an empty return value, so
 * a caller has to look at both.
 */
#include "gpsmap/plotfiles.h"

#include <algorithm>

#include "desctext/townsfile.h"
#include "geodesy/zoneproj.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/readonlyfile.h"
#include "store/anglehelpers.h"
#include "store/markposition.h"
#include "store/projectfile.h"
#include "store/programwide.h"
#include "store/projectfileio.h"
#include "store/startup.h"
#include "store/texthelpers.h"
#include "platform/disk.h"

namespace {

// Whole records of a project, read in place.
class PlotProject {
 public:
  // PlotZoneOfProject compares the result with the exact text "File not found" to treat a missing
  // project as one without positions; change the wording in both places or in neither.
  std::string open(const std::string& path) {
    if (path.empty() || !disk::Exists(path)) return "File not found";
    return file_.open(path, &desio::ErrorDescription);
  }
  long records() const { return static_cast<long>(file_.bytes().size() / kDescRecordLength); }
  // The reference points into the file's own bytes, so it is good only while this object lives,
  // and recNo is not checked here.
  const DescRecord& record(long recNo) const {  // 1 to records()
    return *reinterpret_cast<const DescRecord*>(file_.bytes().data() +
                                                static_cast<std::size_t>(recNo - 1) * kDescRecordLength);
  }

 private:
  ReadOnlyFile file_;
};

std::string Cleaned(std::string_view field) { return BlankNuls(field); }

// Northing and easting columns shared by both files (columns 6-22).
std::string GridColumns(double northing, double easting) {
  return FormatNumber(northing, "00000000") + " " + FormatNumber(easting, "00000000");
}

}  // namespace

namespace {

// The plots read the stored texts by their columns (seconds to two
// decimals): the latitude without its side, the longitude west positive.
double PlotLatitudeOf(const MarkPosition& p) {
  const std::string& t = p.latitude.fixed;
  // "403015.50" is read as 40 + 30/60 + 15.50/3600 = 40.504306 degrees.
  return Val(MidText(t, 1, 2)) + Val(MidText(t, 3, 2)) / 60.0 + Val(MidText(t, 5, 5)) / 3600.0;
}

double PlotLongitudeOf(const MarkPosition& p) {
  const std::string& t = p.longitude.fixed;
  // Longitude has three degree digits, so minutes and seconds start one column later than in a
  // latitude: "1053000.00" gives 105.5.
  const double deg = Val(MidText(t, 1, 3)) + Val(MidText(t, 4, 2)) / 60.0 + Val(MidText(t, 6, 5)) / 3600.0;
  return p.longitude.negative ? -deg : deg;
}

double PlotSignedLatitudeOf(const MarkPosition& p) {
  const double lat = PlotLatitudeOf(p);
  return p.latitude.negative ? -lat : lat;
}

}  // namespace

double PlotLatitude(const DescRecord& rec) { return PlotLatitudeOf(PositionOf(rec)); }

double PlotLongitude(const DescRecord& rec) { return PlotLongitudeOf(PositionOf(rec)); }

PlotZone PlotZoneOfProject(const std::string& desPath, std::string& errorText) {
  PlotZone z;
  PlotProject project;
  if (std::string why = project.open(desPath); !why.empty()) {
    if (why != "File not found") errorText = why;
    return z;
  }
  UtmGridOfPoints points;
  double minSigned = 0, maxSigned = 0;
  for (long recNo = 2; recNo <= project.records(); ++recNo) {
    const DescRecord& r = project.record(recNo);
    // Condition is not looked at here: a mark with condition "N" counts towards the extent and the
    // zone, though WriteUtmPlotFiles writes no line for it.
    if (r.SSN.isBlank()) continue;
    // A coordinate stored as 0 degrees (the equator, Greenwich) is one; a
    // blank one is none.
    const MarkPosition position = PositionOf(r);
    const double lat = PlotLatitudeOf(position), lon = PlotLongitudeOf(position);
    if (lat != 0 || position.latitude.has) {
      const double signedLat = PlotSignedLatitudeOf(position);
      // The first latitude seeds both ends, and must do so before AddLatitude makes HasLatitude
      // true. Starting from 0 would pull the equator into the range: marks from 40 S to 35 S would
      // give -40 to 0.
      if (!points.HasLatitude()) minSigned = maxSigned = signedLat;
      minSigned = std::min(minSigned, signedLat);
      maxSigned = std::max(maxSigned, signedLat);
      points.AddLatitude(signedLat);
      // These two limits hold sizes without a side: marks at 5 S and 10 N give 5 to 10. The town
      // test compares sizes in the same way.
      if (lat < z.minLat) z.minLat = lat;
      if (lat > z.maxLat) z.maxLat = lat;
    }
    if (lon != 0 || position.longitude.has) points.AddLongitude(lon);
  }
  z.found = points.HasLatitude() && points.HasLongitude();
  // The sum has the sign of the middle: -30 and 10 give -20, a southern plot, while -10 and 10
  // give 0, a northern one.
  z.southern = minSigned + maxSigned < 0;
  if (z.found) {
    z.grid = points.Grid();
    z.zoneLine = z.grid.line;
    z.zone = z.grid.zone;
    z.minLon = z.grid.minLon;
    z.maxLon = z.grid.maxLon;
  }
  return z;
}

double PlotSignedLatitude(const DescRecord& rec) { return PlotSignedLatitudeOf(PositionOf(rec)); }

std::string UtmCoordsLine(const DescRecord& r, const UtmGrid& grid, std::string& errorText) {
  double north = 0, east = 0;
  const MarkPosition position = PositionOf(r);
  errorText = UtmGridForward(grid, DegToRad(PlotSignedLatitudeOf(position)), DegToRad(PlotLongitudeOf(position)),
                             north, east);
  if (!errorText.empty()) return {};
  // Cut and then padded to exactly 30 characters, so that with eight-digit grid numbers the
  // designation fills columns 24-53 and the horizontal order starts at column 55.
  std::string designation = Cleaned(r.Designation.view()).substr(0, 30);
  designation.resize(30, ' ');
  return FormatNumber(Val(r.SSN.view()), "0000") + " " + GridColumns(north, east) + " " + designation +
         " " + Cleaned(r.HOrder.view()) + " " + Cleaned(r.VOrder.view()) + " " +
         Cleaned(r.SurfCat.view()) + " " + Cleaned(r.PID.view());
}

std::string WriteUtmPlotFiles(const std::string& desPath, const std::string& townsPath,
                              const std::string& folder, std::string& errorText) {
  std::string why;
  const PlotZone zone = PlotZoneOfProject(desPath, why);
  if (!why.empty()) return why;
  if (!zone.found) {
    errorText = kMsgNoGeographicPositions;
    return {};
  }
  PlotProject project;
  // A project missing at the first pass has already ended as one without positions; here "File not
  // found" means it went away between the passes and is returned as a failure.
  if (why = project.open(desPath); !why.empty()) return why;
  std::string coords;
  for (long recNo = 2; recNo <= project.records(); ++recNo) {
    const DescRecord& r = project.record(recNo);
    if (r.Condition.view() == "N" || r.SSN.isBlank()) continue;
    const std::string line = UtmCoordsLine(r, zone.grid, why);
    if (!why.empty()) return why;
    coords += line + "\r\n";
  }

  std::vector<TownLine> towns;
  if (why = ReadTowns(townsPath, towns); !why.empty()) return why;
  // A town stands where its line puts it (east ones negative, as the marks'
  // are above): one on the other side of the equator from the project is not
  // in its area.
  std::string cities;
  for (const TownLine& t : towns) {
    if (!t.placed) continue;  // a town without a position is nowhere, not at 0, 0
    // Needed because the extent test below uses sizes only: a town at 35 N would otherwise pass
    // for a project at 35 S. A town exactly on the equator counts as northern.
    if ((t.latDeg < 0) != zone.southern) continue;
    const double lat = std::fabs(t.latDeg), lon = t.lonDeg;
    // Both ends are strict: marks from 40.1 to 40.9 let in a town at 39.95 but not one at 39.85.
    if (!(zone.minLat - 0.2 < lat && lat < zone.maxLat + 0.2 && zone.minLon - 0.2 < lon &&
          lon < zone.maxLon + 0.2))
      continue;
    // Projected as the marks are: on its own side, the grid's false
    // northing added.
    double north = 0, east = 0;
    if (why = UtmGridForward(zone.grid, DegToRad(t.latDeg), DegToRad(lon), north, east); !why.empty()) return why;
    // Five blanks stand where a mark's line has its number and the blank after it, which keeps the
    // grid numbers in the same columns in both files.
    cities += "     " + GridColumns(north, east) + " " + TrimBlanks(MidText(t.name, 1, 28)) + "\r\n";
  }
  const std::filesystem::path dir(folder);
  return ReplaceFilesTogether({{dir / kUtmCoordsFile, coords}, {dir / kUtmCitiesFile, cities}});
}

std::string WriteUtmPlotFiles(std::string& errorText) {
  std::filesystem::path towns = SupportFile("Towns.txt");
  if (towns.empty()) towns = std::filesystem::path(strSupportPath) / "Towns.txt";
  return WriteUtmPlotFiles(strDesFileName, towns.string(), ScratchFolder().string(), errorText);
}

std::string PlottedMarkChanged(const std::string& plottedFrom, int ssn, const std::string& designation) {
  // The paths are compared as text, so the same file spelled another way counts as another
  // project.
  if (plottedFrom != strDesFileName)
    return "Nothing deleted: the plot shows " + plottedFrom + ", not the open project " + strDesFileName +
           ".\r\nPlot the open project (File > Plot) and pick the mark there.";
  const std::string number = FormatNumber(ssn, "0000");
  const std::string changed = "Nothing deleted: point " + number + " of " + strDesFileName + " is no longer " +
                              designation +
                              ".\r\nThe project has changed since it was plotted: plot it again (File > Plot) "
                              "and pick the mark there.";
  // The range tests must come before the index is read, since ssn is used directly as its
  // subscript. An entry of 0 or less means no record has that number.
  if (strDesFileName.empty() || ssn < 1 || ssn > kMaxSsn || intSSNIndex[static_cast<std::size_t>(ssn)] <= 0)
    return changed;
  PlotProject project;
  if (std::string why = project.open(strDesFileName); !why.empty())
    return "Nothing deleted: " + strDesFileName + " cannot be read: " + why;
  const long recNo = intSSNIndex[static_cast<std::size_t>(ssn)];
  // The index is held in memory while the file is opened afresh, so its record number may lie past
  // the end of a file that has since shrunk. Record 1 is the header, not a mark.
  if (recNo < 2 || recNo > project.records()) return changed;
  const DescRecord& r = project.record(recNo);
  // Cut to 30 characters and trimmed as the plot received it; comparing the full field would
  // refuse a mark whose designation is longer.
  const std::string stored = TrimBlanks(Cleaned(r.Designation.view()).substr(0, 30));
  if (r.SSN.isBlank() || Val(r.SSN.view()) != ssn || stored != TrimBlanks(designation)) return changed;
  return {};
}
