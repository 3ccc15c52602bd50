#pragma once
// What the leveling plot window draws and computes, without any drawing: its
// zoom levels, the fit of a full load, the level connections of
// Connection.tmp as plot lines, and the closure of a loop of picked marks
// from the field abstract's sections. The marks themselves are the shared
// plot tables (gpsmap/plotdata.h) read from UTMCoords.dat.
//
// Rules a newcomer must not break:
//  - Zoom level L shows a view 10 * 2^(16 - L) metres wide (1 to 14), half
//    of the other program's plot at the same level.
//  - A connection is drawn solid only when its two marks were leveled in
//    both directions; a pair run one way only, however often, is dashed.
//  - Nothing here shows anything: messages come back as texts.
#include <string>
#include <vector>

#include "gpsmap/plotdata.h"

inline constexpr const char* kLevelPlotCaption = "Plot";
inline constexpr const char* kLoadPlotFileTitle = "Load Plot File";
inline constexpr const char* kComputeLoopTitle = "Compute Loop";
inline constexpr const char* kLoopClosureTitle = "Loop Closure";
inline constexpr const char* kMsgTooFewLoopPoints = "At least 3 points must be selected!";
inline constexpr const char* kMsgAbstractNotFound = "Abstract file not found!";

// The view width at zoom level L, and the level of a width: the narrowest
// view that still holds it (level 1 above 163,840 m, level 14 up to 40 m).
double LevelZoomWidth(int level);
int LevelZoomFor(double width);

// The extent of a full load: over the marks whose northing is not 0 the
// centre of their range, north range x 1.12 and east range x 1.15. With no
// such mark the centre is (5,000,000, 5,000,000).
void LevelPlotExtent(const PlotTables& tables, PlotView& view);
// Fits the extent to `aspect` (height / width of the surface) and returns
// the zoom level of the fitted width.
int FitLevelPlotView(PlotView& view, double aspect);

// The lines of Connection.tmp ("FROM TO" by SSN, CR LF after each) as plot
// lines: each pair of marks once, solid when it was run both ways. A line
// naming an SSN outside 0-9999 is passed over.
std::vector<PlotLink> LevelConnections(const std::string& text);

// The closure of a loop of picked SSNs (the first repeated at the end) from
// the sections of the field abstract at `abstractPath`.
struct LoopClosureResult {
  std::string errMsg;  // too few points, no abstract, the abstract's own message
  std::string report;  // "Total Distance: ... KM" CR LF "Closure: ... MM"
  std::string missing; // "Section not found from A to B!", or the section's difference blank
  bool finished() const { return !report.empty() || !missing.empty(); }
};
LoopClosureResult ComputeLoopClosure(const std::vector<int>& loop, const std::string& abstractPath);
