/*
 * Reads fixed-column plot files into tables indexed by point number, then works out views,
 * searches and label texts from them. LoadPlotFiles fills the points and towns, and both go
 * through the same line reader, which finds its columns from where the grid numbers end. The view
 * and search functions walk the slots from tables.lowest to tables.highest, so loading has to come
 * first. PlotExtentView gives a raw extent that FitPlotView then widens to the window's shape and
 * turns into a zoom level. The tick functions need no tables: they go from grid to latitude and
 * longitude, round there, and go back to grid.
 */
#include "gpsmap/plotdata.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "geodesy/zoneproj.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/pathhelpers.h"
#include "store/texthelpers.h"
#include "platform/disk.h"

namespace {

// Columns count from 1 here, while GridEnds holds 0-based positions; that is where the odd offsets
// in ReadUtmCoordsLine come from.
std::string Field(std::string_view line, long long start, long long width) {
  return TrimBlanks(MidText(line, start, width));
}

// Lines of a file; the last line end opens no further line.
std::string ReadPlotLines(const std::string& path, std::vector<std::string>& lines) {
  std::string why;
  ReadLines(path, lines, why);
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return why;
}

bool IsDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The old platform's "is numeric" of a short text: digits with an optional
// sign and point, blanks around.
bool LooksNumeric(std::string_view s) {
  const std::string t = TrimBlanks(s);
  if (t.empty()) return false;
  std::size_t i = (t[0] == '+' || t[0] == '-') ? 1 : 0;
  bool digit = false, point = false;
  for (; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9') {
      digit = true;
    } else if (t[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

}  // namespace

namespace {

// Where the grid numbers of a plot-file line end (0-based): the blank after
// the northing and the one after the easting, at their columns as written
// (13 and 22) or the first after them when a number ran wider.
struct GridEnds {
  std::size_t north = 13, east = 22;
};
GridEnds GridEndsOf(std::string_view line) {
  auto end = [&line](std::size_t column) {
    // A line shorter than the column keeps the nominal position, so the columns after it still
    // follow in order.
    if (column >= line.size()) return column;
    const std::size_t blank = line.find(' ', column);
    return blank == std::string_view::npos ? line.size() : blank;
  };
  GridEnds g;
  g.north = end(13);
  // The easting is looked for 9 past the northing's actual end, so a wide northing moves it too: a
  // blank at 14 instead of 13 starts the search at 23.
  g.east = end(g.north + 9);
  return g;
}

}  // namespace

PlotPoint ReadUtmCoordsLine(std::string_view line) {
  const GridEnds g = GridEndsOf(line);
  const auto north = static_cast<long long>(g.north), east = static_cast<long long>(g.east);
  // Every field after the easting moves by the extra width of the two numbers. With the easting
  // ending at 23, shift is 1 and the designation is read from column 25 instead of 24.
  const long long shift = east - 22;
  PlotPoint p;
  p.northing = Val(MidText(line, 6, north - 5));
  p.easting = Val(MidText(line, north + 2, east - north - 1));
  p.designation = Field(line, 24 + shift, 30);
  p.hOrder = Field(line, 55 + shift, 1);
  p.vOrder = Field(line, 57 + shift, 1);
  p.landmark = MidText(line, 59 + shift, 1) == "L";
  p.pid = Field(line, 61 + shift, 6);
  return p;
}

std::string LoadPlotPoints(const std::string& path, PlotTables& tables, bool skipBadNumbers) {
  // A missing file returns before the clear and leaves the tables as they were; each later failure
  // leaves them cleared.
  if (!disk::IsFile(path)) return kMsgPlotFileNotFound;
  tables.clear();
  std::vector<std::string> lines;
  if (std::string why = ReadPlotLines(path, lines); !why.empty()) return "\r\n" + why;
  for (const std::string& line : lines) {
    const double number = std::nearbyint(Val(MidText(line, 1, 4)));
    // The range check guards the index into tables.points. A line with a number outside it is
    // either skipped or ends the load, as the caller chooses.
    if (number < 0 || number >= kPlotPointCount) {
      if (skipBadNumbers) continue;
      tables.clear();
      return "\r\nSubscript out of range";
    }
    const int n = static_cast<int>(number);
    tables.lowest = std::min(tables.lowest, n);
    tables.highest = std::max(tables.highest, n);
    // Of two lines with the same number, the later one wins.
    tables.points[static_cast<std::size_t>(n)] = ReadUtmCoordsLine(line);
  }
  return {};
}

std::string LoadPlotFiles(const std::string& folder, PlotTables& tables) {
  const std::filesystem::path dir(folder);
  if (std::string why = LoadPlotPoints((dir / "UTMCoords.dat").string(), tables); !why.empty()) return why;
  // Slot 0 is a blank placeholder, so the towns of the file start at index 1.
  tables.towns.assign(1, PlotTown{});
  std::vector<std::string> cities;
  if (std::string why = ReadPlotLines((dir / "UTMCities.dat").string(), cities); !why.empty()) {
    tables.clear();
    return "\r\n" + why;
  }
  for (const std::string& line : cities) {
    const PlotPoint grid = ReadUtmCoordsLine(line);
    // The name starts right after the blank that ends the easting: column 24 when the easting ends
    // at its usual place.
    const long long nameFrom = static_cast<long long>(GridEndsOf(line).east) + 2;
    tables.towns.push_back({grid.northing, grid.easting,
                            TrimBlanks(MidText(line, nameFrom, static_cast<long long>(line.size())))});
  }
  return {};
}

std::vector<std::string> ReadPlotVectors(const std::string& path) {
  std::vector<std::string> list;
  // No path, no file and a failed read all give an empty list; the caller gets no message.
  if (path.empty() || !disk::IsFile(path)) return list;
  std::string bytes;
  if (!ReadWholeFile(path, bytes).empty()) return list;
  std::size_t start = 0;
  while (start <= bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    const std::string_view line(bytes.data() + start, end - start);
    // "C00120034" becomes "0012 0034", the layout PlotVectorEnds reads at columns 1 and 6. Any
    // other line still adds an empty entry, as does the end of the text after a final line end,
    // and PlotVectorEnds turns those down.
    if (!line.empty() && (line[0] == 'C' || line[0] == 'F'))
      list.push_back(std::string(MidText(line, 2, 4)) + " " + std::string(MidText(line, 6, 4)));
    else
      list.emplace_back();
    start = end + 2;
  }
  SortByColumn(list, 1);
  return list;
}

bool PlotVectorEnds(const std::string& line, int& from, int& to) {
  if (line.empty()) return false;
  const double a = std::nearbyint(Val(MidText(line, 1, 4))), b = std::nearbyint(Val(MidText(line, 6, 4)));
  // Both ends are checked before either is stored, so from and to stay untouched on false. Only
  // the range is checked, not whether a mark fills the slot.
  if (a < 0 || a >= kPlotPointCount || b < 0 || b >= kPlotPointCount) return false;
  from = static_cast<int>(a);
  to = static_cast<int>(b);
  return true;
}

// The width halves with each level: 655360 at level 1, 80 at level 14.
double ZoomWidth(int level) { return 10.0 * std::ldexp(1.0, 17 - level); }

int ZoomLevelFor(double eastDim) {
  // Starts at the narrowest width and takes the first that holds eastDim: 100 is too wide for
  // level 14 (80) but fits level 13 (160). Anything over 327680 gets level 1.
  for (int level = 14; level >= 2; --level)
    if (eastDim <= ZoomWidth(level)) return level;
  return 1;
}

bool PlotExtentView(const PlotTables& tables, PlotView& view) {
  double maxN = 0, maxE = 0, minN = 10000000, minE = 10000000;
  bool any = false;
  for (int n = tables.lowest; n <= tables.highest; ++n) {
    const PlotPoint& p = tables.points[static_cast<std::size_t>(n)];
    // A northing of 0 marks an empty slot; counting it would stretch the extent down to the grid
    // origin.
    if (p.northing == 0) continue;
    any = true;
    maxN = std::max(maxN, p.northing);
    minN = std::min(minN, p.northing);
    maxE = std::max(maxE, p.easting);
    minE = std::min(minE, p.easting);
  }
  if (!any) return false;
  view.centreNorth = (maxN + minN) / 2;
  view.centreEast = (maxE + minE) / 2;
  // The factors leave a margin of 6% of the extent at top and bottom and 8% at each side. A single
  // mark gives dimensions of 0, which FitPlotView turns into level 14.
  view.northDim = (maxN - minN) * 1.12;
  view.eastDim = (maxE - minE) * 1.16;
  return true;
}

int FitPlotView(PlotView& view, double aspect) {
  // Only the dimension that is too small grows, so nothing drops out of view. With aspect 0.75,
  // 1000 east by 900 north becomes 1200 by 900, which is level 10.
  if (view.eastDim * aspect >= view.northDim)
    view.northDim = view.eastDim * aspect;
  else
    view.eastDim = view.northDim / aspect;
  return ZoomLevelFor(view.eastDim);
}

void FindNearestPoint(const PlotTables& tables, double x, double y, int& pick) {
  if (x == 0 && y == 0) return;
  // Only a point closer than 500 can be picked; otherwise pick keeps the caller's value. On a tie
  // the lower number stays.
  double best = 500;
  for (int n = tables.lowest; n <= tables.highest; ++n) {
    const PlotPoint& p = tables.points[static_cast<std::size_t>(n)];
    const double d = std::hypot(p.easting - x, p.northing - y);
    if (d < best) {
      pick = n;
      best = d;
    }
  }
}

int FindPlotPoint(const PlotTables& tables, const std::string& text) {
  const double value = Val(text);
  // A number outside lowest to highest falls through to the text search below, so a designation
  // made of digits can still be found.
  if (value < 10000) {
    const double rounded = std::nearbyint(value);
    // A number in range names a mark only when the mark is there: an empty
    // slot would centre the view on the grid origin.
    if (rounded >= tables.lowest && rounded <= tables.highest) {
      const PlotPoint& p = tables.points[static_cast<std::size_t>(rounded)];
      if (p.northing != 0 || p.easting != 0) return static_cast<int>(rounded);
      return -1;
    }
  }
  std::string upper = text;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  // PID shape is six characters without a blank, the last four digits and the first two not a
  // number, as in "AB1234". Text of that shape is compared with PIDs only, never with
  // designations.
  const bool isPid = upper.size() == 6 && upper.find(' ') == std::string::npos &&
                     !LooksNumeric(upper.substr(0, 2)) && IsDigits(upper.substr(2, 4));
  for (int n = tables.lowest; n <= tables.highest; ++n) {
    const PlotPoint& p = tables.points[static_cast<std::size_t>(n)];
    if (isPid ? p.pid == upper : (p.designation == upper && (p.northing != 0 || p.easting != 0))) return n;
  }
  return -1;
}

std::string InverseDistanceText(double d) {
  // Feet per metre of the US survey foot (3937/1200). 500 gives "500 Meters" and "1640 Feet".
  const double feet = d * 3.28083333333333;
  if (d >= 1000)
    return TrimBlanks(FormatNumber(d / 1000, "####0.0")) + " Km\r\n" +
           TrimBlanks(FormatNumber(feet / 5280, "####0.0")) + " Miles";
  return TrimBlanks(FormatNumber(d, "##0")) + " Meters\r\n" + TrimBlanks(FormatNumber(feet, "###0")) + " Feet";
}

// For a span of 1 or more the interval is never larger than the span, so the south tick AlignTicks
// makes cannot pass the north one, though the two may meet.
int TickInterval(long span) {
  if (span < 5) return 1;
  if (span <= 15) return 2;
  if (span <= 59) return 15;
  if (span <= 149) return 60;
  if (span <= 449) return 150;
  return 450;
}

namespace {

// The multiple of d at or below v, for values of either sign (south and
// east are negative).
long FloorMultiple(long v, long d) {
  // The remainder takes the sign of v, so a negative v needs one more step down: -100 with d 15
  // has remainder -10 and gives -105.
  const long r = v % d;
  return r < 0 ? v - r - d : v - r;
}

}  // namespace

void AlignTicks(long d, long& s, long& e, long& n, long& w) {
  if (d <= 1) return;
  // South and east go up to the next multiple and north and west down, which moves the ticks
  // inward. With d 15, a south of 100 becomes 105 and a north of 130 becomes 120. A south already
  // on a multiple still moves a full step.
  s = FloorMultiple(s, d) + d;
  e = FloorMultiple(e, d) + d;
  n = FloorMultiple(n, d);
  w = FloorMultiple(w, d);
}

std::string TickCorners(const std::string& zoneLine, bool southern, double x1, double y1, double x2, double y2,
                        double hrz, std::array<TickCorner, 4>& corners) {
  corners = {};
  // A southern plot's northings count from the false northing: the corners
  // are found and placed in signed latitudes (south negative).
  const double falseNorthing = southern ? 10000000 : 0;
  double gamma = 0, k = 0, s = 0, e = 0, n = 0, w = 0;
  // The first inverse takes the lower right corner and the second the upper left, each moved
  // inward by 5 hrz in northing and 10 hrz in easting.
  if (std::string why = TransMercInverse(zoneLine, s, e, y2 + 5 * hrz - falseNorthing, x2 - 10 * hrz, gamma, k);
      !why.empty())
    return why;
  if (std::string why = TransMercInverse(zoneLine, n, w, y1 - 5 * hrz - falseNorthing, x1 + 10 * hrz, gamma, k);
      !why.empty())
    return why;
  // The inverse gives a longitude from 0 to 360 degrees west: an east one
  // (over 180) is taken as the negative west it is.
  for (double* lambda : {&e, &w})
    if (*lambda > PI) *lambda -= TWO_PI;
  // A view across the antimeridian: its east edge lies beyond 180 degrees
  // west, not a turn away from its west edge.
  if (w - e > PI) e += TWO_PI;
  auto seconds = [](double radians) { return static_cast<long>(std::nearbyint(RadToDeg(radians) * 3600)); };
  long S = seconds(s), E = seconds(e), N = seconds(n), W = seconds(w);
  // The shorter side sets the interval for both directions, so it suits the narrower one as well.
  AlignTicks(TickInterval(std::min(N - S, W - E)), S, E, N, W);
  // Corner order is north-west, north-east, south-west, south-east.
  const long lat[4] = {N, N, S, S}, lon[4] = {W, E, W, E};
  for (int i = 0; i < 4; ++i) {
    TickCorner& c = corners[static_cast<std::size_t>(i)];
    c.latitude = DegToRad(static_cast<double>(lat[i]) / 3600);
    c.longitude = DegToRad(static_cast<double>(lon[i]) / 3600);
    if (std::string why = TransMercForward(zoneLine, c.latitude, c.longitude, c.northing, c.easting, gamma, k);
        !why.empty())
      return why;
    c.northing += falseNorthing;
    // Tested after the false northing is back on, since a southern corner's northing is negative
    // before that.
    c.drawn = c.northing > 0 && c.easting > 0;
  }
  return {};
}

std::string TickLatitudeText(double radians) {
  std::string text;
  // The sign is taken off before formatting and comes back as the letter S.
  RadToDMS(std::fabs(radians), text, 5, 0, true, false);
  return radians < 0 ? text + "S" : text;
}

std::string TickLongitudeText(double radians) {
  // Beyond 180 degrees west is east (a view across the antimeridian).
  if (radians > PI) radians -= TWO_PI;
  std::string text;
  RadToDMS(std::fabs(radians), text, 5, 0, false, true);
  return radians < 0 ? text + "E" : text;
}
