/*
 * Turns mark coordinates, connection text and abstract sections into the view, lines and closure
 * of a plot. The extent is written into a PlotView, which the fit then adjusts and reads back as a
 * zoom level, so LevelPlotExtent has to run before FitLevelPlotView. The connections and the loop
 * closure stand apart from that path: each works from its arguments and returns its result.
 * Nothing is remembered here between calls.
 */
#include "leveling/products/levelplot.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "leveling/common/jobrules.h"
#include "leveling/common/markproducts.h"
#include "platform/disk.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/wholenumber.h"
#include "store/anglehelpers.h"
#include "store/pathhelpers.h"
#include "store/texthelpers.h"

double LevelZoomWidth(int level) { return ZoomWidth(level) / 2; }

// Doubling the width undoes the halving in LevelZoomWidth; the two factors must change together.
int LevelZoomFor(double width) { return ZoomLevelFor(2 * width); }

void LevelPlotExtent(const PlotTables& tables, PlotView& view) {
  double maxN = 0, maxE = 0, minN = 10000000, minE = 10000000;
  for (int n = tables.lowest; n <= tables.highest; ++n) {
    const PlotPoint& p = tables.points[static_cast<std::size_t>(n)];
    // Northing alone marks an unused entry; an easting of 0 beside a real northing still counts.
    if (p.northing == 0) continue;
    maxN = std::max(maxN, p.northing);
    minN = std::min(minN, p.northing);
    maxE = std::max(maxE, p.easting);
    minE = std::min(minE, p.easting);
  }
  view.centreNorth = static_cast<float>((maxN + minN) / 2);
  view.centreEast = static_cast<float>((maxE + minE) / 2);
  // Northings from 1000 to 1100 give a centre of 1050 and a dimension of 112.
  view.northDim = (maxN - minN) * 1.12;
  view.eastDim = (maxE - minE) * 1.15;
}

int FitLevelPlotView(PlotView& view, double aspect) {
  FitPlotView(view, aspect);
  // Read only after the fit, which may have changed eastDim.
  return LevelZoomFor(view.eastDim);
}

std::vector<PlotLink> LevelConnections(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 2;
    if (line.empty()) continue;
    // A running whose mark is blank (its record's columns copied as they
    // stand) joins no mark: no line is drawn to point 0 for it.
    const std::string from(MidText(line, 1, 4)), to(MidText(line, 6, 4));
    const std::optional<double> fromValue = TakenValue(from), toValue = TakenValue(to);
    if (!fromValue || !toValue) continue;
    // Each running is stored lower mark first, its direction kept as a suffix: "0012 0007" becomes
    // "0007 0012 B", and "0007 0012" becomes "0007 0012 F". After sorting, both runnings of a pair
    // stand together.
    lines.push_back(*toValue > *fromValue ? line + " F" : to + " " + from + " B");
  }
  SortByColumn(lines, 1);
  std::vector<PlotLink> links;
  std::string previous;
  bool previousKept = false;
  for (const std::string& line : lines) {
    // Repeats in one direction are dropped here, so a further line with the same marks means the
    // opposite direction.
    if (line == previous) continue;
    const bool sameMarks = !previous.empty() && line.substr(0, 9) == previous.substr(0, 9);
    previous = line;
    // Both marks given (blank ones were passed over above).
    const double from = std::nearbyint(TakenValue(MidText(line, 1, 4)).value_or(-1));
    const double to = std::nearbyint(TakenValue(MidText(line, 6, 4)).value_or(-1));
    if (from < 0 || from >= kPlotPointCount || to < 0 || to >= kPlotPointCount) {
      previousKept = false;
      continue;
    }
    // previousKept ensures that links.back() is this pair's own link.
    if (sameMarks && previousKept) {
      links.back().solid = true;
      continue;
    }
    links.push_back({static_cast<int>(from), static_cast<int>(to), false});
    previousKept = true;
  }
  return links;
}

LoopClosureResult ComputeLoopClosure(const std::vector<int>& loop, const std::string& abstractPath) {
  LoopClosureResult r;
  if (loop.size() < 3) {
    r.errMsg = kMsgTooFewLoopPoints;
    return r;
  }
  // The abstract in any case ("LINE1.ABS" for a built "LINE1.abs").
  if (!disk::IsFile(std::filesystem::path(abstractPath))) {
    r.errMsg = kMsgAbstractNotFound;
    return r;
  }
  std::vector<std::string> lines, sections;
  std::string why;
  ReadLines(abstractPath, lines, why);
  if (!why.empty()) {
    r.errMsg = why;
    return r;
  }
  // A message set here does not end the run, so errMsg can accompany a report.
  GetDescElevation(lines, sections, r.errMsg);
  double km = 0, diff = 0;
  for (std::size_t i = 1; i < loop.size(); ++i) {
    const int prev = loop[i - 1], cur = loop[i];
    double distance = 0;
    std::optional<double> difference;
    for (const std::string& s : sections) {
      if (s.empty()) continue;
      // A point number that is no number in 0-9999 matches no loop point.
      const int from = WholeNumberOf(MidText(s, 1, 4), 0, 9999).value_or(-1);
      const int to = WholeNumberOf(MidText(s, 6, 4), 0, 9999).value_or(-1);
      // A section walked against its direction counts negative: 1.5 m from 7 to 12 adds -1.5 m on
      // the leg from 12 to 7. The first match in either direction is used.
      const double sign = (from == prev && to == cur) ? 1 : (from == cur && to == prev) ? -1 : 0;
      if (sign == 0) continue;
      distance = TakenValue(MidText(s, 11, 6)).value_or(0);
      difference = TakenValue(MidText(s, 18, 10));
      if (difference) *difference *= sign;
      break;
    }
    // A matching section with a blank or zero distance is also reported as not found.
    if (distance == 0) {
      r.missing = "Section not found from " + std::to_string(prev) + " to " + std::to_string(cur) + "!";
      return r;
    }
    // A section whose difference was left blank closes nothing: it is no 0.
    if (!difference) {
      r.missing = "Elevation difference blank in the section from " + std::to_string(prev) + " to " +
                  std::to_string(cur) + "!";
      return r;
    }
    km += distance;
    diff += *difference;
  }
  // Differences of 1.000, 0.500 and -1.498 m sum to 0.002 m, a closure of 2 mm.
  r.report = "Total Distance: " + FormatNumber(km, "#0.000") + " KM\r\nClosure: " +
             FormatNumber(diff * 1000, "######0.00") + " MM";
  return r;
}
