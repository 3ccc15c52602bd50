#pragma once
// What the plot window draws and how its view is chosen, without any
// drawing: the point, town and vector tables read from the plot files, the
// fit of the view and its 14 zoom levels, the latitude/longitude tick
// arithmetic, the nearest mark, Find and the distance text of Inverse.
// Parvane's plot window and Lumbrate's leveling plot share these.
//
// Invariants a newcomer must not break:
//  - Point numbers index the table directly (0-9999); a number read outside
//    that range is a load error, never an index. Entries not read stay zero,
//    and loops run from `lowest` to `highest` in ascending order.
//  - Grid values are metres of the one UTM zone the plot files were written
//    in (plotfiles.h); x is the easting, y the northing.
//  - Numbers in the files are read leniently (Val): a short line gives
//    blanks and zeros, never a failure.
#include <array>
#include <string>
#include <vector>

struct PlotPoint {
  double northing = 0, easting = 0;
  std::string designation, hOrder, vOrder, pid;  // trimmed
  bool landmark = false;                         // monument category "L"
};

struct PlotTown {
  double northing = 0, easting = 0;
  std::string name;
};

inline constexpr int kPlotPointCount = 10000;

// A straight line between two marks, solid or dashed.
struct PlotLink {
  int from = 0, to = 0;
  bool solid = false;
};

struct PlotTables {
  std::vector<PlotPoint> points = std::vector<PlotPoint>(kPlotPointCount);
  int lowest = kPlotPointCount, highest = 0;  // none read: lowest > highest
  std::vector<PlotTown> towns;
  std::vector<std::string> vectors;  // "FROM TO " lines, sorted; "" for other lines
  void clear() { *this = PlotTables(); }
};

inline constexpr const char* kMsgPlotFileNotFound = "File not found!";

// Reads UTMCoords.dat and UTMCities.dat of `folder` into the tables.
// Returns "" or: "File not found!" (no UTMCoords.dat; tables left empty), or
// CR LF + the failure's description (UTMCities.dat missing, a point number
// outside 0-9999, an unreadable file).
std::string LoadPlotFiles(const std::string& folder, PlotTables& tables);

// One line of UTMCoords.dat (or UTMCities.dat: the grid numbers only) read
// by its fields. As written, the northing stands in columns 6-13 and the
// easting in 15-22, each ended by a blank, and the designation (30
// characters), the order codes, the monument category and the PID follow
// at their places. A number wider than its eight columns (a negative
// easting of a mark far west of the zone's middle) runs on to its blank
// and moves what follows along with it; a line as written is read by its
// columns exactly. A short line gives blanks and zeros.
PlotPoint ReadUtmCoordsLine(std::string_view line);

// Reads the marks of the UTMCoords.dat at `path` into the tables (cleared
// first). Returns "" or "File not found!" (tables untouched), or CR LF + the
// failure. A line
// whose number lies outside 0-9999 fails the load, or with `skipBadNumbers`
// is passed over.
std::string LoadPlotPoints(const std::string& path, PlotTables& tables, bool skipBadNumbers = false);

// The vector file's lines: a line beginning with "C" or "F" becomes its
// columns 2-5, a blank and columns 6-9; any other line becomes "". Sorted
// ascending. A missing file gives none.
std::vector<std::string> ReadPlotVectors(const std::string& path);

// The from and to point numbers of a vector line; false for a line that
// names none, or a number outside 0-9999.
bool PlotVectorEnds(const std::string& line, int& from, int& to);

// The east-west width (metres) shown at zoom level L: 10 * 2^(17 - L).
double ZoomWidth(int level);
// The level whose band holds `eastDim`: the smallest width that still shows
// it whole (so 200,000 m is level 2, 327,680 m level 2, under 80 m level 14,
// above 327,680 m level 1).
int ZoomLevelFor(double eastDim);

// The view of a drawing: its centre, the metres it spans and its edges.
struct PlotView {
  double centreEast = 0, centreNorth = 0;
  double eastDim = 0, northDim = 0;
  double left() const { return centreEast - eastDim / 2; }
  double top() const { return centreNorth + northDim / 2; }
  double right() const { return left() + eastDim; }
  double bottom() const { return top() - northDim; }
};

// The extent of a full load: over the marks whose northing is not 0, the
// centre of their range and the range widened (north x 1.12, east x 1.16).
// False (view untouched) when no mark has a northing.
bool PlotExtentView(const PlotTables& tables, PlotView& view);
// Fits the extent to `aspect` (height / width of the target), widening the
// shorter side; returns the zoom level of the fitted width.
int FitPlotView(PlotView& view, double aspect);

// The mark nearest (x, y) within 500 m (strictly less; ties keep the lower
// number). `pick` is left as it was when none is that near, or when x and y
// are both 0.
void FindNearestPoint(const PlotTables& tables, double x, double y, int& pick);

// Find's look-up of a typed text: a number below 10000 from lowest to
// highest that has a mark; else a PID (6 characters, no blank, two
// non-numeric then four numeric) in upper case; else a designation equal to
// the upper-cased text. -1 when nothing is found.
int FindPlotPoint(const PlotTables& tables, const std::string& text);

// Inverse's distance text: "1.5 Km\r\n0.9 Miles" from 1,000 m on, else
// "250 Meters\r\n820 Feet" (US survey feet, statute miles).
std::string InverseDistanceText(double metres);

// The latitude/longitude tick arithmetic. Values are whole arc-seconds.
// Tick interval of a span: below 5 -> 1, to 15 -> 2, to 59 -> 15, to 149 ->
// 60, to 449 -> 150, else 450.
int TickInterval(long span);
// Aligns the four inner-corner values to multiples of the interval inside
// the view (south and east up to the next multiple above, north and west
// down to the multiple at or below; values of either sign); an interval of
// 1 leaves them.
void AlignTicks(long interval, long& south, long& east, long& north, long& west);

// The four tick corners of a view (x1, y1 upper left, x2, y2 lower right,
// hrz the symbol unit) in the zone of `zoneLine`: (north, west), (north,
// east), (south, west), (south, east), each with its grid position and its
// latitude and longitude in radians. A `southern` plot's northings are
// counted from the false northing of 10,000,000 m (as its marks' are), its
// latitudes negative. A corner whose grid northing or easting is not above 0
// is not drawn (drawn false). Returns "" or the projection's failure.
struct TickCorner {
  double northing = 0, easting = 0;
  double latitude = 0, longitude = 0;  // radians, south negative, longitude west positive
  bool drawn = false;
};
std::string TickCorners(const std::string& zoneLine, bool southern, double x1, double y1, double x2, double y2,
                        double hrz, std::array<TickCorner, 4>& corners);

// The tick labels: latitude "DDD°MM'SS\"" with degrees right-aligned in three
// characters, longitude with three-digit degrees; whole seconds. A negative
// angle is labelled by its size with the letter of its side after it: "S"
// for a latitude, "E" for a longitude. North and west carry no letter.
std::string TickLatitudeText(double radians);
std::string TickLongitudeText(double radians);
