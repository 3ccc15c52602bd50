#pragma once
// Neighbour reports: the agency's marks near a position, with distance and
// direction (the default layout) or VM number and UID (the option "Neighbor
// With UID").
//
//  - A neighbour row is a piece of the upper-cased reply between "<TR>"
//    marks (the piece before the first one included) that splits into
//    exactly 16 cells at "<TD>"; any other piece is ignored. Cells lose the
//    table tags and the line ends a reply leaves at a row's end, not their
//    blanks.
//  - Longitudes are positive west in the project; the inverse problem runs
//    east-positive, so both longitudes are negated unless the mark's
//    longitude hemisphere is "E".
//  - The possible-match test and the UID take-over compare texts without
//    their trailing blanks; an empty text never matches.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "webtools/markreports.h"

using NeighborRow = std::array<std::string, 16>;  // cells 1..16 at [0]..[15]

std::vector<NeighborRow> ReadNeighborRows(std::string_view reply);
// True when the reply holds a table ("<TABLE" or "<TR>" in any letter case),
// with or without neighbour rows; a reply without one says nothing about
// the mark.
bool NeighborReplyHasTable(std::string_view reply);
// The request for a packed latitude and longitude with their hemisphere
// letters (escaped query values): each sent as its signed text, "-" in front
// of a southern latitude and of an eastern longitude (SignedAngleText), so
// the service is asked about the mark's own place, not its north-west
// mirror. North and west are sent as they stand.
std::string NeighborUrl(const std::string& lat, std::string_view latHemi, const std::string& lon,
                        std::string_view lonHemi);

enum class NeighborLayout { Distance, Uid };
enum class NeighborList { Report, OneMark };

std::string NeighborHeader(NeighborLayout layout, NeighborList list);
std::string NeighborDashes();  // 132 "-"

// The mark's own line from its texts.
struct NeighborOwnMark {
  std::string pid, designation, setAgency, dateSet, surfType, surfSetCode, condition, recAgency,
      dateRecovered, state, countyCode, stamping;
};
std::string NeighborOwnLine(const NeighborOwnMark& m, NeighborLayout layout);

// Distance (m) and forward azimuth (rad) from the mark to a neighbour;
// positions in radians with longitudes positive west unless `east`.
struct NeighborVector {
  double metres = 0;
  double azimuth = 0;
};
NeighborVector NeighborInverse(double lat, double lon, double nLat, double nLon, bool east);
// "0.000" kilometres (not padded) and "000-00-00" direction.
std::string NeighborKm(double metres);
std::string NeighborDirection(double azimuth);
// The position cell (hemisphere letter first) in signed radians (north and
// west positive, the letter read by the hemisphere rule); false when the
// text does not read.
bool NeighborCellRadians(const std::string& cell, AngleAxis axis, double& radians);

// A neighbour's line; `km` and `direction` are used in the distance layout.
std::string NeighborLine(const NeighborRow& row, NeighborLayout layout, const std::string& km,
                         const std::string& direction);

inline constexpr const char* kPossibleMatch =
    "*** Posible match found.  Mark may already be in IDB! ***";
// True for a new mark ("D") whose designation or stamping is the row's.
bool PossibleMatch(const DescRecord& rec, const NeighborRow& row);
// The UID take-over: the row of the mark itself (PID and designation) gives
// a record without UID the row's UID. True when it did.
bool TakeOverUid(DescRecord& rec, const NeighborRow& row);

// WebTools > Neighbor for all Marks on the project at `desPath`: the report
// "<project>.nbr", NeighborRun "Y" and the UID take-over in every record
// passed.
ReportRun RunNeighborForAll(const std::string& desPath, bool byDesignation, NeighborLayout layout,
                            const ReportProgress& progress);

// The one-mark list of the description window.
struct NeighborLookUp {
  std::string lat, lon;   // the position boxes, trimmed
  std::string latHemi, lonHemi;  // the hemisphere boxes
  std::string ssnText;    // the SSN box
  std::string designation50;  // CurDesc.Designation, 50 characters
  NeighborOwnMark own;    // from the boxes (countyCode looked up by the caller)
  NeighborLayout layout = NeighborLayout::Distance;
};
struct NeighborLookUpResult {
  std::string result;     // the list; "" when there is nothing to show
  bool fetched = false;   // the service answered ("Neighbor Run: YES")
  std::string message;
  MsgIcon icon = MsgIcon::None;
  std::string title;      // "" = the program's title
};
inline constexpr const char* kMsgNoMarksFound = "No marks found!";
NeighborLookUpResult GetNeighbors(const NeighborLookUp& in);
