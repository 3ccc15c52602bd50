#pragma once
// Datasheet text: the fixed-column text in which the agency publishes its
// marks one block after another, and in which both programs write a mark of
// their own (.dat files, printouts, the datasheet viewer, the aerial-view
// page). Each block starts with a page-start line holding "1" alone; every
// other line has a blank in column 1, the six-character line prefix (the
// PID, six blanks, or a caller's code) in columns 2-7, the line-kind
// character in column 8 and the data from column 9. The reader finds a data
// line's meaning by its key, columns 8-16.
//
// Every line kind is a column table here, once: the writer places its items
// at these columns, the reader takes its values from them, and the static
// assertions below tie the two together.
//
// Invariants a newcomer must not break:
//  - Columns of a table are in order and never overlap; a fixed text is
//    exactly as wide as its column; only the last column may run to the end
//    of the line (width 0).
//  - Every key the reader dispatches on fits the table of the line kind the
//    writer writes: its characters equal the fixed texts under them, fall
//    inside a value column, or stand where the line is blank.
//  - Reading a column of a short line gives blanks for the missing
//    characters (DsField), never a read past the end.
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// One column of a line kind.
struct DsColumn {
  std::string_view name;
  int start;                   // 1-based
  int width;                   // 0: from `start` to the end of the line
  std::string_view text = {};  // the fixed text written there ("" for a value)
};

// ---- compile-time checks ---------------------------------------------------

template <std::size_t N>
constexpr bool DsColumnsInOrder(const std::array<DsColumn, N>& cols) {
  int next = 1;
  for (std::size_t i = 0; i < N; ++i) {
    const DsColumn& c = cols[i];
    if (c.start < next || c.width < 0) return false;
    if (c.width == 0 && i + 1 != N) return false;  // only the last runs on
    if (!c.text.empty() && c.width != static_cast<int>(c.text.size())) return false;
    next = c.start + c.width;
  }
  return true;
}

template <std::size_t N>
constexpr const DsColumn& DsCol(const std::array<DsColumn, N>& cols, std::string_view name) {
  for (const DsColumn& c : cols)
    if (c.name == name) return c;
  throw "no such datasheet column";  // a compile-time error in constant evaluation
}

// True when `key` (placed from column `from`) fits the line kind: under a
// fixed text it equals that text, inside a value column anything goes, and
// where the kind writes nothing it is a blank.
template <std::size_t N>
constexpr bool DsKeyFits(const std::array<DsColumn, N>& cols, std::string_view key, int from = 8) {
  for (std::size_t i = 0; i < key.size(); ++i) {
    const int col = from + static_cast<int>(i);
    bool covered = false;
    for (const DsColumn& c : cols) {
      const bool inside = col >= c.start && (c.width == 0 || col < c.start + c.width);
      if (!inside) continue;
      covered = true;
      if (!c.text.empty() && c.text[static_cast<std::size_t>(col - c.start)] != key[i]) return false;
    }
    if (!covered && key[i] != ' ') return false;
  }
  return true;
}

// True when column `part` of one table lies inside column `whole` of another
// (a reader's narrower view of a writer's column).
constexpr bool DsInside(const DsColumn& part, const DsColumn& whole) {
  if (part.start < whole.start || part.width <= 0) return false;
  return whole.width == 0 || part.start + part.width <= whole.start + whole.width;
}

// ---- line structure --------------------------------------------------------

inline constexpr DsColumn kDsPrefix{"Prefix", 2, 6};
inline constexpr DsColumn kDsKind{"Kind", 8, 1};
inline constexpr DsColumn kDsKey{"Key", 8, 9};
inline constexpr DsColumn kDsText{"Text", 9, 72};  // a description-text line's text
inline constexpr std::size_t kDsTextWrap = 68;    // longest text the writer puts on one line

// ---- heading section ---------------------------------------------------------

inline constexpr auto kDsPageStart = std::to_array<DsColumn>({{"One", 1, 1, "1"}});
inline constexpr auto kDsAsteriskLine = std::to_array<DsColumn>({
    {"Stars", 9, 70, "**********************************************************************"}});
inline constexpr auto kDsSerialLine = std::to_array<DsColumn>({
    {"Label", 10, 15, "SPSN        -  "}, {"SSN", 25, 4}});
inline constexpr auto kDsNetworkLine = std::to_array<DsColumn>({
    {"Name", 10, 12}, {"Dash", 22, 13, "-  This is a "}, {"Sentence", 35, 0}});
inline constexpr auto kDsDesignationLine = std::to_array<DsColumn>({
    {"Label", 10, 15, "DESIGNATION -  "}, {"Designation", 25, 50}});
inline constexpr auto kDsCorsIdLine = std::to_array<DsColumn>({
    {"Label", 10, 15, "CORS_ID     -  "}, {"FourCharID", 25, 4}});
inline constexpr auto kDsPidLine = std::to_array<DsColumn>({
    {"Label", 10, 15, "PID         -  "}, {"PID", 25, 6}});
inline constexpr auto kDsStateCountyLine = std::to_array<DsColumn>({
    {"Label", 10, 15, "STATE/COUNTY-  "}, {"State", 25, 2}, {"Slash", 27, 1, "/"}, {"County", 28, 25}});
// The reader takes the county from the first 20 of its columns (28-47).
inline constexpr int kDsCountyReadWidth = 20;
inline constexpr auto kDsQuadLine = std::to_array<DsColumn>({
    {"Label", 10, 15, "USGS QUAD   -  "}, {"Quad", 25, 0}});

// ---- current survey control ----------------------------------------------------

inline constexpr auto kDsSectionTitle = std::to_array<DsColumn>({
    {"Title", 33, 23, "*CURRENT SURVEY CONTROL"}});
inline constexpr auto kDsRule = std::to_array<DsColumn>({
    {"Rule", 10, 66, "__________________________________________________________________"}});

inline constexpr auto kDsPositionLine = std::to_array<DsColumn>({
    {"Kind", 8, 1, "*"}, {"Nad", 10, 4, "NAD "}, {"HDatum", 14, 2}, {"Open", 16, 1, "("},
    {"DatumTag", 17, 4}, {"Close", 21, 1, ")"}, {"Dash", 22, 3, "-  "}, {"Latitude", 25, 14},
    {"LatHemi", 39, 3}, {"Longitude", 46, 15}, {"LonHemi", 61, 3}, {"Source", 69, 0}});
// What the reader takes from a position line, in the writer's layout and in
// the agency's layout with "-" in column 26.
inline constexpr auto kDsPositionRead = std::to_array<DsColumn>({
    {"DatumTag", 17, 6}, {"LatDeg", 25, 2}, {"LatMin", 28, 2}, {"LatSec", 31, 8}, {"LatHemi", 40, 1},
    {"LonDeg", 46, 3}, {"LonMin", 50, 2}, {"LonSec", 53, 8}, {"LonHemi", 62, 1}, {"Source", 69, 15}});
inline constexpr auto kDsPositionReadDash = std::to_array<DsColumn>({
    {"DatumTag", 17, 6}, {"Dash", 26, 1, "-"}, {"LatDeg", 29, 2}, {"LatMin", 32, 2}, {"LatSec", 35, 8},
    {"LatHemi", 44, 1}, {"LonDeg", 47, 3}, {"LonMin", 51, 2}, {"LonSec", 54, 8}, {"LonHemi", 63, 1},
    {"Source", 69, 15}});

inline constexpr auto kDsHeightLine = std::to_array<DsColumn>({
    {"Kind", 8, 1, "*"}, {"Datum", 10, 11}, {"Dash", 22, 3, "-  "}, {"Meters", 29, 8},
    {"MetersNote", 39, 8}, {"Feet", 50, 9}, {"FeetNote", 61, 6, "(feet)"}, {"Source", 69, 0}});
inline constexpr DsColumn kDsHeightReadDash{"Meters", 33, 8};  // with "-" in column 26

inline constexpr auto kDsEpochLine = std::to_array<DsColumn>({
    {"Label", 10, 13, "EPOCH DATE  -"}, {"Epoch", 31, 9}});
inline constexpr auto kDsXyzLine = std::to_array<DsColumn>({
    {"Label", 10, 13}, {"Value", 25, 14}, {"Unit", 40, 8, "(meters)"}, {"Comp", 69, 4, "COMP"}});
inline constexpr auto kDsLaplaceLine = std::to_array<DsColumn>({
    {"Label", 10, 13, "LAPLACE CORR-"}, {"Value", 32, 6}, {"Unit", 40, 9, "(seconds)"}, {"Deflec", 69, 0}});
inline constexpr auto kDsEllipHeightLine = std::to_array<DsColumn>({
    {"Label", 10, 13, "ELLIP HEIGHT-"}, {"Value", 30, 9}, {"Unit", 40, 8, "(meters)"}, {"Date", 58, 10},
    {"Source", 69, 8}});
inline constexpr auto kDsGeoidLine = std::to_array<DsColumn>({
    {"Label", 10, 13, "GEOID HEIGHT-"}, {"Value", 30, 8}, {"Unit", 40, 8, "(meters)"}, {"Model", 69, 0}});
inline constexpr auto kDsDynamicLine = std::to_array<DsColumn>({
    {"Label", 10, 13, "DYNAMIC HT  -"}, {"Meters", 30, 9}, {"Unit", 40, 8, "(meters)"}, {"Feet", 50, 9},
    {"FeetUnit", 61, 6, "(feet)"}, {"Comp", 69, 4, "COMP"}});
inline constexpr auto kDsGravityLine = std::to_array<DsColumn>({
    {"Label", 10, 13, "MODELED GRAV-"}, {"Value", 28, 9}, {"Unit", 40, 6, "(mgal)"},
    {"Datum", 69, 7, "NAVD 88"}});
// The reader's wider views of the height values (blanks around them allowed).
inline constexpr DsColumn kDsHeightValueRead{"Value", 26, 13};
inline constexpr DsColumn kDsEllipDateRead{"Date", 59, 8};

// ---- orders and accuracies -------------------------------------------------------

inline constexpr auto kDsHorzOrderLine = std::to_array<DsColumn>({
    {"Label", 10, 15, "HORZ ORDER  -  "}, {"Order", 25, 0}});
inline constexpr auto kDsAccuracyTitle = std::to_array<DsColumn>({
    {"Title", 10, 67, "------- Accuracy Estimates (at 95% Confidence Level in cm) --------"}});
inline constexpr auto kDsAccuracyHeads = std::to_array<DsColumn>({
    {"Heads", 10, 67, "Type    PID    Designation                      North   East  Ellip"}});
inline constexpr auto kDsAccuracyRule = std::to_array<DsColumn>({
    {"Rule", 10, 67, "-------------------------------------------------------------------"}});
inline constexpr auto kDsNetworkAccRow = std::to_array<DsColumn>({
    {"Label", 10, 8, "NETWORK "}, {"Prefix", 18, 6}, {"Designation", 25, 33}, {"North", 59, 4},
    {"East", 66, 4}, {"Ellip", 73, 4}});
inline constexpr auto kDsLocalAccRow = std::to_array<DsColumn>({
    {"Label", 10, 15, "LOCAL   AVERAGE"}, {"North", 59, 4}, {"East", 66, 4}, {"Ellip", 73, 4}});
inline constexpr DsColumn kDsLocalAverage{"Average", 18, 7};
inline constexpr auto kDsEllpOrderLine = std::to_array<DsColumn>({
    {"Label", 10, 15, "ELLP ORDER  -  "}, {"Order", 25, 10}, {"ClassLabel", 35, 6, "CLASS "},
    {"Class", 41, 0}});
inline constexpr auto kDsVertOrderLine = std::to_array<DsColumn>({
    {"Label", 10, 15, "VERT ORDER  -  "}, {"Order", 25, 6}, {"Unknown", 31, 1}, {"ClassLabel", 35, 6, "CLASS "},
    {"Class", 41, 0}});

// ---- notes ---------------------------------------------------------------------

inline constexpr auto kDsNoteLine = std::to_array<DsColumn>({{"Dot", 8, 1, "."}, {"Sentence", 9, 0}});
inline constexpr auto kDsTidalNote = std::to_array<DsColumn>({
    {"Text", 8, 43, ".This Tidal Bench Mark is designated as VM "}, {"VMNum", 51, 0}});
inline constexpr auto kDsAdjustedByNote = std::to_array<DsColumn>({
    {"Text", 8, 21, ".and adjusted by the "}, {"Agency", 29, 0}});
inline constexpr std::string_view kDsNoHorzCheck = ".No horizontal observational check";
inline constexpr std::string_view kDsSpecialStatus = ".This is a SPECIAL STATUS position";
inline constexpr std::string_view kDsNoVertCheck = ".No vertical observational check";
inline constexpr std::string_view kDsLaplaceNote = ".The Laplace correction was computed from DEFLEC";
inline constexpr DsColumn kDsDeflecModelRead{"Model", 56, 2};  // after the Laplace note's text

// ---- grid coordinates, azimuth marks, reference objects -----------------------------

inline constexpr auto kDsZoneLine = std::to_array<DsColumn>({
    {"Kind", 8, 5, ";SPC "}, {"Zone", 13, 5}, {"Dash", 22, 1, "-"}, {"Values", 24, 0}});
inline constexpr auto kDsUtmAzimuthLine = std::to_array<DsColumn>({
    {"Kind", 8, 6, ":UTM  "}, {"Zone", 14, 2}, {"Dash", 22, 1, "-"}, {"Designation", 25, 40},
    {"Azimuth", 66, 0}});
inline constexpr DsColumn kDsAzimuthDesignationRead{"Designation", 25, 30};
inline constexpr auto kDsBoxRow = std::to_array<DsColumn>({
    {"Bar", 8, 2, "| "}, {"PID", 10, 6}, {"Designation", 17, 30}, {"Distance", 52, 16},
    {"Direction", 68, 9}, {"End", 77, 2, " |"}});
inline constexpr DsColumn kDsBoxMeters{"Meters", 52, 8};
inline constexpr DsColumn kDsBoxApprox{"Approx", 53, 6};
inline constexpr DsColumn kDsBoxKilometers{"Kilometers", 60, 4};

// ---- monument items and history -------------------------------------------------------

inline constexpr auto kDsSupersededTitle = std::to_array<DsColumn>({
    {"Title", 34, 25, "SUPERSEDED SURVEY CONTROL"}});
inline constexpr auto kDsGridAddressLine = std::to_array<DsColumn>({
    {"Label", 8, 37, "_U.S. NATIONAL GRID SPATIAL ADDRESS: "}, {"Address", 45, 0}});
inline constexpr auto kDsMarkerLine = std::to_array<DsColumn>({
    {"Label", 8, 9, "_MARKER: "}, {"Code", 17, 2}, {"Equals", 19, 3, " = "}, {"Name", 22, 0}});
inline constexpr auto kDsSettingLine = std::to_array<DsColumn>({
    {"Label", 8, 10, "_SETTING: "}, {"Code", 18, 2}, {"Rest", 20, 0}});
inline constexpr auto kDsSpSetLine = std::to_array<DsColumn>({
    {"Label", 8, 9, "_SP_SET: "}, {"Phrase", 17, 32}});
inline constexpr auto kDsStampingLine = std::to_array<DsColumn>({
    {"Label", 8, 11, "_STAMPING: "}, {"Stamping", 19, 50}});
inline constexpr auto kDsLogoLine = std::to_array<DsColumn>({
    {"Label", 8, 12, "_MARK LOGO: "}, {"Agency", 20, 0}});
inline constexpr auto kDsMagneticLine = std::to_array<DsColumn>({
    {"Label", 8, 11, "_MAGNETIC: "}, {"Code", 19, 1}, {"Equals", 20, 3, " = "}, {"Text", 23, 0}});
inline constexpr auto kDsProjectionLine = std::to_array<DsColumn>({
    {"Label", 8, 13, "_PROJECTION: "}, {"Value", 21, 0}});
// The reader's views of the projection value.
inline constexpr DsColumn kDsProjecting{"Projecting", 21, 10};
inline constexpr DsColumn kDsProjectingHeight{"Height", 32, 2};
inline constexpr DsColumn kDsRecessed{"Recessed", 21, 8};
inline constexpr DsColumn kDsRecessedHeight{"Height", 30, 2};
inline constexpr DsColumn kDsFlush{"Flush", 21, 5};
inline constexpr auto kDsStabilityLine = std::to_array<DsColumn>({
    {"Label", 8, 12, "_STABILITY: "}, {"Code", 20, 1}, {"Equals", 21, 3, " = "}, {"Text", 24, 0}});
inline constexpr auto kDsStabilityMore = std::to_array<DsColumn>({
    {"Label", 8, 12, "+STABILITY: "}, {"Text", 20, 0}});
inline constexpr auto kDsSatelliteLine = std::to_array<DsColumn>({
    {"Label", 8, 33, "_SATELLITE: THE SITE LOCATION WAS"}, {"Reported", 41, 13, " REPORTED AS "},
    {"Suitable", 54, 8}, {"Rest", 62, 0}});
inline constexpr auto kDsSatelliteDateLine = std::to_array<DsColumn>({
    {"Label", 8, 37, "+SATELLITE: SATELLITE OBSERVATIONS - "}, {"Date", 45, 0}});
inline constexpr auto kDsRodDepthLine = std::to_array<DsColumn>({
    {"Label", 8, 17, "_ROD/PIPE-DEPTH: "}, {"Depth", 25, 0}});
inline constexpr auto kDsSleeveDepthLine = std::to_array<DsColumn>({
    {"Label", 8, 17, "_SLEEVE-DEPTH  : "}, {"Depth", 25, 0}});
inline constexpr auto kDsHistoryHeads = std::to_array<DsColumn>({
    {"Label", 10, 7, "HISTORY"}, {"Date", 22, 6, "- Date"}, {"Condition", 33, 9, "Condition"},
    {"ReportBy", 50, 9, "Report By"}});
inline constexpr auto kDsHistoryLine = std::to_array<DsColumn>({
    {"Label", 10, 7, "HISTORY"}, {"Dash", 22, 2, "- "}, {"Date", 24, 8}, {"Condition", 33, 17},
    {"Agency", 50, 6}});
inline constexpr DsColumn kDsHistoryHeadsDate{"Date", 24, 4};

// ---- description text -----------------------------------------------------------------

inline constexpr auto kDsDescriptionTitle = std::to_array<DsColumn>({
    {"Title", 34, 19, "STATION DESCRIPTION"}});
inline constexpr auto kDsRecoveryTitle = std::to_array<DsColumn>({
    {"Title", 34, 18, "STATION RECOVERY ("}, {"Year", 52, 4}, {"Close", 56, 1, ")"}});
inline constexpr DsColumn kDsRecoveryTitleRead{"Title", 34, 16};  // "STATION RECOVERY"
inline constexpr auto kDsDescribedByLine = std::to_array<DsColumn>({
    {"Label", 8, 14, "'DESCRIBED BY "}, {"Name", 22, 0}});
inline constexpr auto kDsRecoveryNoteLine = std::to_array<DsColumn>({
    {"Label", 8, 18, "'RECOVERY NOTE BY "}, {"Name", 26, 0}});
inline constexpr auto kDsTextLine = std::to_array<DsColumn>({{"Quote", 8, 1, "'"}, {"Text", 9, 72}});

// ---- the reader's keys (columns 8-16), each tied to its line kind -----------------------

inline constexpr std::string_view kKeyDesignation = "  DESIGNA";
inline constexpr std::string_view kKeyCorsId = "  CORS_ID";
inline constexpr std::string_view kKeyPid = "  PID    ";
inline constexpr std::string_view kKeyLocal = "  LOCAL  ";
inline constexpr std::string_view kKeyNetwork = "  NETWORK";
inline constexpr std::string_view kKeyTidal = ".This Tid";
inline constexpr std::string_view kKeyHistory = "  HISTORY";
inline constexpr std::string_view kKeyStateCounty = "  STATE/C";
inline constexpr std::string_view kKeyQuad = "  USGS QU";
inline constexpr std::string_view kKeyMarker = "_MARKER: ";
inline constexpr std::string_view kKeySetting = "_SETTING:";
inline constexpr std::string_view kKeySpSet = "_SP_SET: ";
inline constexpr std::string_view kKeyStamping = "_STAMPING";
inline constexpr std::string_view kKeyProjection = "_PROJECTI";
inline constexpr std::string_view kKeyLogo = "_MARK LOG";
inline constexpr std::string_view kKeyMagnetic = "_MAGNETIC";
inline constexpr std::string_view kKeyStability = "_STABILIT";
inline constexpr std::string_view kKeySatellite = "_SATELLIT";
inline constexpr std::string_view kKeySatelliteDate = "+SATELLIT";
inline constexpr std::string_view kKeyPositionTag = "* NAD 83(";
inline constexpr std::string_view kKeyPositionNoTag = "* NAD 83 ";  // the agency's form only
inline constexpr std::string_view kKeyEpoch = "  EPOCH D";
inline constexpr std::string_view kKeyLaplace = "  LAPLACE";
inline constexpr std::string_view kKeyEllipHeight = "  ELLIP H";
inline constexpr std::string_view kKeyGeoid = "  GEOID H";
inline constexpr std::string_view kKeyDynamic = "  DYNAMIC";
inline constexpr std::string_view kKeyGravity = "  MODELED";
inline constexpr std::string_view kKeyHorzOrder = "  HORZ OR";
inline constexpr std::string_view kKeyVertOrder = "  VERT OR";
inline constexpr std::string_view kKeyEllpOrder = "  ELLP OR";

// Network lines: key, network letter, the name the writer prints, and the
// sentence after "This is a ".
struct DsNetwork {
  std::string_view key;
  char letter;
  std::string_view name;
  std::string_view sentence;
};
inline constexpr auto kDsNetworks = std::to_array<DsNetwork>({
    {"  FBN    ", 'A', "FBN", "Federal Base Network Control Station."},
    {"  CBN    ", 'B', "CBN", "Cooperative Base Network Control Station."},
    {"  CORS   ", 'C', "CORS", "GPS Continuously Operating Reference Station."},
    {"  PACS   ", 'P', "PACS", "Primary Airport Control Station."},
    {"  SACS   ", 'S', "SACS", "Secondary Airport Control Station."},
    {"  TIDAL B", 'T', "TIDAL BM", "Tidal Bench Mark."},
    {"  HT_MOD ", 'H', "HT_MOD", "Height Modernization Survey Station."},
});

// Height lines: key, the vertical datum code stored, the name the writer prints.
struct DsVerticalDatum {
  std::string_view key;
  std::string_view code;
  std::string_view name;
};
inline constexpr auto kDsVerticalDatums = std::to_array<DsVerticalDatum>({
    {"* NGVD 29", "29", "NGVD 29"}, {"* NAVD 88", "88", "NAVD 88"}, {"* ASVD02 ", "AS", "ASVD02"},
    {"* PRVD02 ", "PR", "PRVD02"},  {"* GUVD04 ", "GU", "GUVD04"},  {"* LOCAL T", "LT", "LOCAL TIDAL"},
});

// Every table is well formed.
static_assert(DsColumnsInOrder(kDsAsteriskLine) && DsColumnsInOrder(kDsSerialLine) &&
              DsColumnsInOrder(kDsNetworkLine) && DsColumnsInOrder(kDsDesignationLine) &&
              DsColumnsInOrder(kDsCorsIdLine) && DsColumnsInOrder(kDsPidLine) &&
              DsColumnsInOrder(kDsStateCountyLine) && DsColumnsInOrder(kDsQuadLine) &&
              DsColumnsInOrder(kDsSectionTitle) && DsColumnsInOrder(kDsRule) &&
              DsColumnsInOrder(kDsPositionLine) && DsColumnsInOrder(kDsPositionRead) &&
              DsColumnsInOrder(kDsPositionReadDash) && DsColumnsInOrder(kDsHeightLine) &&
              DsColumnsInOrder(kDsEpochLine) && DsColumnsInOrder(kDsXyzLine) &&
              DsColumnsInOrder(kDsLaplaceLine) && DsColumnsInOrder(kDsEllipHeightLine) &&
              DsColumnsInOrder(kDsGeoidLine) && DsColumnsInOrder(kDsDynamicLine) &&
              DsColumnsInOrder(kDsGravityLine) && DsColumnsInOrder(kDsHorzOrderLine) &&
              DsColumnsInOrder(kDsAccuracyTitle) && DsColumnsInOrder(kDsAccuracyHeads) &&
              DsColumnsInOrder(kDsAccuracyRule) && DsColumnsInOrder(kDsNetworkAccRow) &&
              DsColumnsInOrder(kDsLocalAccRow) && DsColumnsInOrder(kDsEllpOrderLine) &&
              DsColumnsInOrder(kDsVertOrderLine) && DsColumnsInOrder(kDsNoteLine) &&
              DsColumnsInOrder(kDsTidalNote) && DsColumnsInOrder(kDsAdjustedByNote) &&
              DsColumnsInOrder(kDsZoneLine) && DsColumnsInOrder(kDsUtmAzimuthLine) &&
              DsColumnsInOrder(kDsBoxRow) && DsColumnsInOrder(kDsSupersededTitle) &&
              DsColumnsInOrder(kDsGridAddressLine) && DsColumnsInOrder(kDsMarkerLine) &&
              DsColumnsInOrder(kDsSettingLine) && DsColumnsInOrder(kDsSpSetLine) &&
              DsColumnsInOrder(kDsStampingLine) && DsColumnsInOrder(kDsLogoLine) &&
              DsColumnsInOrder(kDsMagneticLine) && DsColumnsInOrder(kDsProjectionLine) &&
              DsColumnsInOrder(kDsStabilityLine) && DsColumnsInOrder(kDsStabilityMore) &&
              DsColumnsInOrder(kDsSatelliteLine) && DsColumnsInOrder(kDsSatelliteDateLine) &&
              DsColumnsInOrder(kDsRodDepthLine) && DsColumnsInOrder(kDsSleeveDepthLine) &&
              DsColumnsInOrder(kDsHistoryHeads) && DsColumnsInOrder(kDsHistoryLine) &&
              DsColumnsInOrder(kDsDescriptionTitle) && DsColumnsInOrder(kDsRecoveryTitle) &&
              DsColumnsInOrder(kDsDescribedByLine) && DsColumnsInOrder(kDsRecoveryNoteLine) &&
              DsColumnsInOrder(kDsTextLine));

// The reader's keys fit the lines the writer writes.
static_assert(DsKeyFits(kDsDesignationLine, kKeyDesignation) && DsKeyFits(kDsCorsIdLine, kKeyCorsId) &&
              DsKeyFits(kDsPidLine, kKeyPid) && DsKeyFits(kDsLocalAccRow, kKeyLocal) &&
              DsKeyFits(kDsNetworkAccRow, kKeyNetwork) && DsKeyFits(kDsTidalNote, kKeyTidal) &&
              DsKeyFits(kDsHistoryLine, kKeyHistory) && DsKeyFits(kDsHistoryHeads, kKeyHistory) &&
              DsKeyFits(kDsStateCountyLine, kKeyStateCounty) && DsKeyFits(kDsQuadLine, kKeyQuad) &&
              DsKeyFits(kDsMarkerLine, kKeyMarker) && DsKeyFits(kDsSettingLine, kKeySetting) &&
              DsKeyFits(kDsSpSetLine, kKeySpSet) && DsKeyFits(kDsStampingLine, kKeyStamping) &&
              DsKeyFits(kDsProjectionLine, kKeyProjection) && DsKeyFits(kDsLogoLine, kKeyLogo) &&
              DsKeyFits(kDsMagneticLine, kKeyMagnetic) && DsKeyFits(kDsStabilityLine, kKeyStability) &&
              DsKeyFits(kDsSatelliteLine, kKeySatellite) &&
              DsKeyFits(kDsSatelliteDateLine, kKeySatelliteDate) &&
              DsKeyFits(kDsPositionLine, kKeyPositionTag) && DsKeyFits(kDsEpochLine, kKeyEpoch) &&
              DsKeyFits(kDsLaplaceLine, kKeyLaplace) && DsKeyFits(kDsEllipHeightLine, kKeyEllipHeight) &&
              DsKeyFits(kDsGeoidLine, kKeyGeoid) && DsKeyFits(kDsDynamicLine, kKeyDynamic) &&
              DsKeyFits(kDsGravityLine, kKeyGravity) && DsKeyFits(kDsHorzOrderLine, kKeyHorzOrder) &&
              DsKeyFits(kDsVertOrderLine, kKeyVertOrder) && DsKeyFits(kDsEllpOrderLine, kKeyEllpOrder));
static_assert([] {
  for (const DsNetwork& n : kDsNetworks) {
    if (!DsKeyFits(kDsNetworkLine, n.key)) return false;
    // Columns 10-16 of the key are the printed name, blank-padded or cut.
    for (std::size_t i = 0; i < 7; ++i)
      if (n.key[2 + i] != (i < n.name.size() ? n.name[i] : ' ')) return false;
  }
  return true;
}());
static_assert([] {
  for (const DsVerticalDatum& d : kDsVerticalDatums)
    if (!DsKeyFits(kDsHeightLine, d.key)) return false;
  return true;
}());

// The reader's narrower views lie inside the writer's columns.
static_assert(DsInside(DsCol(kDsPositionRead, "LatDeg"), DsCol(kDsPositionLine, "Latitude")) &&
              DsInside(DsCol(kDsPositionRead, "LatSec"), DsCol(kDsPositionLine, "Latitude")) &&
              DsInside(DsCol(kDsPositionRead, "LatHemi"), DsCol(kDsPositionLine, "LatHemi")) &&
              DsInside(DsCol(kDsPositionRead, "LonDeg"), DsCol(kDsPositionLine, "Longitude")) &&
              DsInside(DsCol(kDsPositionRead, "LonSec"), DsCol(kDsPositionLine, "Longitude")) &&
              DsInside(DsCol(kDsPositionRead, "LonHemi"), DsCol(kDsPositionLine, "LonHemi")) &&
              DsInside(DsCol(kDsEllipHeightLine, "Value"), kDsHeightValueRead) &&
              DsInside(DsCol(kDsGeoidLine, "Value"), kDsHeightValueRead) &&
              DsInside(kDsEllipDateRead, DsCol(kDsEllipHeightLine, "Date")) &&
              DsInside(kDsBoxMeters, DsCol(kDsBoxRow, "Distance")) &&
              DsInside(kDsBoxKilometers, DsCol(kDsBoxRow, "Distance")) &&
              DsInside(kDsAzimuthDesignationRead, DsCol(kDsUtmAzimuthLine, "Designation")) &&
              DsInside(kDsRecoveryTitleRead, DsCol(kDsRecoveryTitle, "Title")));

// ---- reading columns ------------------------------------------------------------

// Columns start..start+width-1 of a line (1-based); missing characters are
// blanks. Width 0 gives the text from `start` to the end (no padding).
std::string DsField(std::string_view line, int start, int width);
inline std::string DsField(std::string_view line, const DsColumn& col) {
  return DsField(line, col.start, col.width);
}
// True when the line's columns start.. equal `text` (a short line never does,
// unless the missing part of `text` is blanks).
bool DsColumnIs(std::string_view line, int start, std::string_view text);
