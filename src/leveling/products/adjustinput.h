#pragma once
// The input file of a least-squares adjustment of the level network: the
// runnings the observation-file reader left in adj.tmp, with the bench marks
// the user holds fixed, in one of two layouts written over strAdjFileName
// (.dat):
//  - plain: the title, "<fixed> <runnings> ", one "SSSS elevation" line per
//    fixed mark, then the adj.tmp lines as they stand;
//  - Starnet: "#" comment lines, an "E" line per fixed elevation, an "L"
//    line per running and a "C" line per mark with plane coordinates
//    (UTMCoords.dat).
//
// Rules a newcomer must not break:
//  - The writers below are pure: text in, file content out, CR LF line
//    ends, byte for byte the agency layouts. CreateAdjustFile is the only
//    part that touches files, and it replaces the output whole through
//    ReplaceFileSafely: a failure leaves the previous .dat as it was.
//  - Nothing here shows anything: questions go through the PromptSink and
//    the point picker through AdjustSteps; messages come back in the
//    outcome for the window to show.
//  - The observation file has been read (intRunningCount, adj.tmp, the mark
//    table's designations) before CreateAdjustFile runs; a running the read
//    gave no length (strRunningLengthMissing) or found with its difference
//    blank (strRunningDifferenceBlank) stops it before anything is asked.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "leveling/common/markproducts.h"
#include "platform/prompts.h"

inline constexpr const char* kAdj2FileName = "adj2.tmp";
inline constexpr const char* kPlainAdjustTitle = "Create Adjust File";
inline constexpr const char* kStarnetAdjustTitle = "Create Starnet Adjust File";
inline constexpr const char* kDefaultAdjustHeading = "LEAST-SQUARES ADJUSTMENT INPUT FILE";

// The scratch file of the plain layout's count and fixed-mark lines.
std::string Adj2TmpPath();

// A bench mark held fixed: its SSN and its elevation text as the look-up
// gave it or as it was typed (`typed`).
struct FixedBenchMark {
  int ssn = 0;
  std::string elevation;
  bool typed = false;
};

// --- Plain layout -------------------------------------------------------------------
// adj2.tmp: "<fixed count ##0> <runningCount> " and "SSSS <elevation>" per mark.
std::string PlainAdjustCountLines(const std::vector<FixedBenchMark>& fixed, int runningCount);
// The whole file: the title (or the default heading when it is blank), the
// adj2.tmp lines, then the adj.tmp lines unchanged.
std::string PlainAdjustFile(const std::string& title, const std::string& countLines,
                            const std::vector<std::string>& adjLines);

// --- Starnet layout -----------------------------------------------------------------
// The eight characters of an "E" line's elevation: a looked-up text as its
// number formatted "###0.000", a typed one formatted the same when it is a
// number and as typed otherwise; blank-filled on the right. False (and
// `text` as formatted) when it is longer than 8 characters.
bool StarnetElevationText(const FixedBenchMark& mark, std::string& text);
// "L   SSSS-SSSS dddd.ddddd mmmm" from an adj.tmp line; false (nothing
// written) unless its blanks, collapsed, split it into exactly four fields.
bool StarnetRunningLine(const std::string& adjLine, std::string& line);
// "C  DESIG_NATION  northing  easting" from a UTMCoords.dat line; false
// when its northing or easting is 0.
bool StarnetCoordinateLine(const std::string& utmLine, std::string& line);
// The whole file. `error` is set (and "" returned) when a fixed elevation
// does not fit its 8 characters.
std::string StarnetAdjustFile(const std::string& title, const std::vector<FixedBenchMark>& fixed,
                              int runningCount, const std::vector<std::string>& adjLines,
                              const std::vector<std::string>& utmLines, std::string& error);

// --- The command --------------------------------------------------------------------
enum class AdjustLayout { Plain, Starnet };

// The point list: "SSSS designation" for every SSN 1-9999 whose designation
// is not blank, in SSN order, or sorted by designation (SortByColumn from
// column 6) when `byDesignation`.
std::vector<std::string> AdjustPointList(bool byDesignation);

struct AdjustSteps {
  PromptSink* prompts = nullptr;  // default: Prompts()
  // Shows the picker with `items` (none preselected) under `caption`; false
  // on Cancel, else `chosen` holds the selected items in list order.
  std::function<bool(const std::string& caption,
                     const std::vector<std::pair<std::string, bool>>& items,
                     std::vector<std::string>& chosen)>
      selectMarks;
  ProcessingNotice processing;  // LoadPublishedElevations' extraction notice
  bool byDesignation = false;   // Options > List by Designation
};

struct AdjustOutcome {
  bool written = false;  // strAdjFileName holds the new file
  std::string message;   // to show when not empty
  std::string title;
  MsgIcon icon = MsgIcon::None;
};

// Steps after the read of the observation file: the point list, the picker
// ("Select Bench Marks to Hold Fixed:"), the published elevations
// (LoadPublishedElevations, looked up by designation, else typed), the file
// name when strAdjFileName is empty, then the file. Cancel anywhere ends
// quietly with nothing written.
AdjustOutcome CreateAdjustFile(AdjustLayout layout, const AdjustSteps& steps);
