#pragma once
// The statistics of one section of the abstract: the section's distance,
// mean elevation difference and forward-minus-backward value from its
// runnings, with the rejection of outlying runnings (marked "R" in column 85
// of their lines) against the allowable misclosure of the project's order
// and class.
//
// The runnings' values come in as numbers beside their lines, rounded here
// exactly as the running line prints them (distance "#0.000" km, elevation
// difference "###0.00000" m), so a running of 10 km or more keeps its tens
// digit, which the line's fixed columns would cut off.
#include <string>
#include <vector>

// One running of a section, as it stands on its line.
struct SectionRunning {
  bool forward = true;    // "F" in column 59
  double distance = 0;    // km
  double elevDiff = 0;    // m, from the running's start point to its end point
};

// Lines[k] and Runnings[k] for k = 2 .. LastLine are the section's runnings
// (LastLine 1: none). Sets column 85 of each rejected running's line to "R"
// (a line shorter than 85 is padded with blanks first). Outputs as the last
// pass leaves them: SectionDistance the shortest accepted distance (99.9
// with none), SectionElevDiff the mean forward elevation difference (left as
// it was with none), SectionFBDiff -(F+B) in mm (0 unless both directions
// are accepted). Order: value of strProjVOrder (0 taken as 1); class: value
// of strProjVClass. Returns "" or, for an order above 4 or a class above 3
// (or below 0), the reason; nothing is changed then.
std::string GetSectionStats(std::vector<std::string>& Lines, int LastLine,
                            const std::vector<SectionRunning>& Runnings, float& SectionDistance,
                            float& SectionElevDiff, float& SectionFBDiff);
