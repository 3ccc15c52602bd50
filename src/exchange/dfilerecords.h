#pragma once
// The records of a D-file (.dsc), the byte stream a field party submits.
//
// Every record type is a column table (name, 1-based start column, width,
// and the DescRecord field the column is written from or read into). One
// engine builds a record from a table and parses a record back into its
// columns; the writer, the reader and the checker all go through it, so a
// layout change is a one-row edit here.
//
// The stream, in order: D (192) A (281) B (771) LF, then per mark
// "@" (585) [G 17] [H 58] [J 84 ...] [K ... ] L 46 [M 32] [T ...] [V 8] NUL LF.
// D, A, B and "@" have no terminator; the others end with one NUL that
// belongs to the record. K and T are variable: a fixed part (K 106 columns,
// T only its code) followed by a text with LF line ends and the NUL.
//
// Invariants a newcomer must not break:
//  - The tables tile their records: columns are consecutive from column 1
//    and add up to the record length (static assertions below).
//  - Building never reads past a value and always gives exactly the record
//    length; parsing a short record gives blanks for the missing columns.
//  - A "@" or NUL inside a field ends the record for a reader: nothing here
//    escapes them, the writer's clean-up keeps fields free of them.
#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/descrecord.h"
#include "store/markposition.h"

// One column of a D-file record.
struct DFileColumn {
  std::string_view name;   // column name (derived values are passed by this name)
  int start;               // 1-based column
  int width;
  int field = -1;          // index into kDescRecordFields, -1 when none
  bool read = false;       // the reader takes the column into `field`
};

// A record type: its code, its fixed length (code and NUL included; for K and
// T the fixed part before the text), whether a NUL ends it, and its columns
// (column 1, the code, included).
struct DFileLayout {
  char code;
  std::string_view name;     // the type's name (DFileDescHeader ...)
  std::string_view kind;     // words used in the import log ("description header")
  int length;
  bool nulTerminated;
  bool variable;             // K and T: a text follows the fixed part
  std::span<const DFileColumn> columns;
};

// The index of a DescRecord field by name, at compile time (-1 when none).
constexpr int DescFieldIndex(std::string_view name) {
  for (std::size_t i = 0; i < kDescRecordFields.size(); ++i)
    if (kDescRecordFields[i].name == name) return static_cast<int>(i);
  return -1;
}

// Columns that mirror a field of the same width and are read back.
#define PV_DCOL(name, start, width) \
  DFileColumn { name, start, width, DescFieldIndex(name), true }
// Columns written from a field but not read back.
#define PV_WCOL(name, start, width) \
  DFileColumn { name, start, width, DescFieldIndex(name), false }
// Columns without a field (code, looked-up or derived values, blanks).
#define PV_XCOL(name, start, width) \
  DFileColumn { name, start, width, -1, false }

// D: the project header record. Columns 35-138 come from the header record's
// text; the extent columns are computed by the writer.
inline constexpr auto kDFileProjectHeaderColumns = std::to_array<DFileColumn>({
    PV_XCOL("Code", 1, 1), PV_XCOL("SubType", 2, 1), PV_XCOL("FormatVersion", 3, 8),
    PV_XCOL("SourceProgram", 11, 8), PV_XCOL("SourceVersion", 19, 8),
    PV_XCOL("CreationDate", 27, 8), PV_XCOL("AccessionPrefix", 35, 3),
    PV_XCOL("AccessionNumber", 38, 8), PV_XCOL("PartCode", 46, 4), PV_XCOL("JobCode", 50, 2),
    PV_XCOL("OrgCategory", 52, 1), PV_XCOL("OrgCode", 53, 6), PV_XCOL("OrgName", 59, 80),
    PV_XCOL("MaxLatHemi", 139, 1), PV_XCOL("MaxLat", 140, 12),
    PV_XCOL("MinLatHemi", 152, 1), PV_XCOL("MinLat", 153, 12), PV_XCOL("MaxLonHemi", 165, 1),
    PV_XCOL("MaxLon", 166, 13), PV_XCOL("MinLonHemi", 179, 1), PV_XCOL("MinLon", 180, 13),
});

// A: the project title.
inline constexpr auto kDFileProjectTitleColumns = std::to_array<DFileColumn>({
    PV_XCOL("Code", 1, 1), PV_XCOL("Title", 2, 280)});

// B: the project comment.
inline constexpr auto kDFileProjectCommentColumns = std::to_array<DFileColumn>({
    PV_XCOL("Code", 1, 1), PV_XCOL("Comment", 2, 770)});

// "@": the description header, one per mark.
inline constexpr auto kDFileDescHeaderColumns = std::to_array<DFileColumn>({
    PV_XCOL("Code", 1, 1),
    PV_DCOL("SSN", 2, 4),
    PV_DCOL("PID", 6, 6),
    PV_DCOL("Condition", 12, 1),
    PV_DCOL("Designation", 13, 50),
    PV_DCOL("Alias", 63, 50),
    PV_DCOL("Stamping", 113, 50),
    PV_DCOL("QuadName", 163, 35),
    PV_DCOL("AppCodes", 198, 5),
    PV_DCOL("SatUse", 203, 1),
    PV_DCOL("Country", 204, 2),
    PV_DCOL("State", 206, 2),
    PV_XCOL("CountyCode", 208, 3),
    PV_DCOL("County", 211, 25),
    PV_DCOL("SurfCat", 236, 1),
    PV_DCOL("SurfType", 237, 2),
    PV_DCOL("SurfSetCode", 239, 2),
    PV_DCOL("SetPhrase", 241, 32),
    PV_DCOL("SurfStability", 273, 1),
    PV_DCOL("SurfMagCode", 274, 1),
    PV_DCOL("FPRCode", 275, 1),
    PV_DCOL("FPRHeight", 276, 4),
    PV_DCOL("FPRUnits", 280, 2),
    PV_DCOL("RodDepth", 282, 4),
    PV_DCOL("RodDepthUnits", 286, 2),
    PV_DCOL("SleeveDepth", 288, 4),
    PV_DCOL("SleeveUnits", 292, 2),
    PV_XCOL("LogoCategory", 294, 1),
    PV_DCOL("LogoAgency", 295, 6),
    PV_XCOL("LogoName", 301, 80),
    PV_XCOL("SetCategory", 381, 1),
    PV_DCOL("SetAgency", 382, 6),
    PV_XCOL("SetName", 388, 80),
    PV_DCOL("DateSet", 468, 8),
    PV_XCOL("RecCategory", 476, 1),
    PV_DCOL("RecAgency", 477, 6),
    PV_XCOL("RecName", 483, 80),
    PV_DCOL("RecCOP", 563, 3),
    PV_DCOL("DateRecovered", 566, 8),
    PV_DCOL("TransCode", 574, 1),
    PV_DCOL("PackTime", 575, 4),
    PV_XCOL("ReportType", 579, 1),
    PV_XCOL("TextStatus", 580, 1),
    PV_XCOL("DescSource", 581, 1),
    PV_XCOL("DescSequence", 582, 4),
});

// G: the underground mark (column 2 is written but not read back).
inline constexpr auto kDFileUndergroundMarkColumns = std::to_array<DFileColumn>({
    PV_XCOL("Code", 1, 1), PV_WCOL("UdgCategory", 2, 1), PV_DCOL("UdgType", 3, 2),
    PV_DCOL("UdgSetCode", 5, 2), PV_DCOL("UdgDateSet", 7, 8), PV_DCOL("UdgMagCode", 15, 1),
    PV_DCOL("UdgStability", 16, 1), PV_XCOL("Nul", 17, 1)});

// H: the reset record (parent mark).
inline constexpr auto kDFileResetColumns = std::to_array<DFileColumn>({
    PV_XCOL("Code", 1, 1), PV_DCOL("ResetOldPID", 2, 6), PV_DCOL("ResetOldDesig", 8, 50),
    PV_XCOL("Nul", 58, 1)});

// J: one reference object (a BoxScoreEntry slot).
inline constexpr auto kDFileBoxScoreColumns = std::to_array<DFileColumn>({
    PV_XCOL("Code", 1, 1), PV_XCOL("RefPID", 2, 6), PV_XCOL("Kind", 8, 1),
    PV_XCOL("Distance", 9, 10), PV_XCOL("Direction", 19, 9), PV_XCOL("Blanks1", 28, 6),
    PV_XCOL("RefDesignation", 34, 30), PV_XCOL("Blanks2", 64, 20), PV_XCOL("Nul", 84, 1)});

// K: one history entry; the mark's historical text follows column 106 in the
// first K record only, then the NUL.
inline constexpr auto kDFileHistoryColumns = std::to_array<DFileColumn>({
    PV_XCOL("Code", 1, 1), PV_XCOL("Date", 2, 8), PV_XCOL("Condition", 10, 1),
    PV_XCOL("AgencyCategory", 11, 1), PV_XCOL("Agency", 12, 6), PV_XCOL("AgencyName", 18, 80),
    PV_XCOL("COP", 98, 3), PV_XCOL("Blanks", 101, 6)});

// L: the horizontal position.
inline constexpr auto kDFilePositionColumns = std::to_array<DFileColumn>({
    PV_XCOL("Code", 1, 1), PV_DCOL("LatHemi", 2, 1), PV_DCOL("Latitude", 3, 12),
    PV_DCOL("LonHemi", 15, 1), PV_DCOL("Longitude", 16, 13), PV_DCOL("HSource", 29, 1),
    PV_DCOL("HDatum", 30, 2), PV_DCOL("HEpochYear", 32, 4), PV_DCOL("HAdjDate", 36, 8),
    PV_DCOL("HOrder", 44, 1), PV_DCOL("HTech", 45, 1), PV_XCOL("Nul", 46, 1)});

// M: the orthometric height.
inline constexpr auto kDFileOrthoHeightColumns = std::to_array<DFileColumn>({
    PV_XCOL("Code", 1, 1), PV_DCOL("OrthoHeight", 2, 10), PV_DCOL("OrthoHeightUnits", 12, 2),
    PV_DCOL("VSource", 14, 1), PV_DCOL("VDatum", 15, 2), PV_DCOL("VEpoch", 17, 4),
    PV_DCOL("VAdjDate", 21, 8), PV_DCOL("VOrder", 29, 1), PV_DCOL("VClass", 30, 1),
    PV_DCOL("VTech", 31, 1), PV_XCOL("Nul", 32, 1)});

// T: the descriptive text (code, text with LF line ends, NUL).
inline constexpr auto kDFileTextColumns = std::to_array<DFileColumn>({PV_XCOL("Code", 1, 1)});

// V: the vertical (tidal bench) mark number.
inline constexpr auto kDFileVertMarkNumberColumns = std::to_array<DFileColumn>({
    PV_XCOL("Code", 1, 1), PV_DCOL("VMNum", 2, 6), PV_XCOL("Nul", 8, 1)});

#undef PV_DCOL
#undef PV_WCOL
#undef PV_XCOL

// True when the columns run on from column 1 without a gap and fill `length`.
template <std::size_t N>
constexpr bool ColumnsTile(const std::array<DFileColumn, N>& cols, int length) {
  int next = 1;
  for (const DFileColumn& c : cols) {
    if (c.start != next || c.width <= 0) return false;
    next = c.start + c.width;
  }
  return next == length + 1;
}
// Every field a column names exists and has the column's width.
template <std::size_t N>
constexpr bool ColumnsMatchFields(const std::array<DFileColumn, N>& cols) {
  for (const DFileColumn& c : cols) {
    if (c.field < 0) continue;
    if (kDescRecordFields[static_cast<std::size_t>(c.field)].width != static_cast<std::size_t>(c.width))
      return false;
  }
  return true;
}

static_assert(ColumnsTile(kDFileProjectHeaderColumns, 192));
static_assert(ColumnsTile(kDFileProjectTitleColumns, 281));
static_assert(ColumnsTile(kDFileProjectCommentColumns, 771));
static_assert(ColumnsTile(kDFileDescHeaderColumns, 585));
static_assert(ColumnsTile(kDFileUndergroundMarkColumns, 17));
static_assert(ColumnsTile(kDFileResetColumns, 58));
static_assert(ColumnsTile(kDFileBoxScoreColumns, 84));
static_assert(ColumnsTile(kDFileHistoryColumns, 106));
static_assert(ColumnsTile(kDFilePositionColumns, 46));
static_assert(ColumnsTile(kDFileOrthoHeightColumns, 32));
static_assert(ColumnsTile(kDFileTextColumns, 1));
static_assert(ColumnsTile(kDFileVertMarkNumberColumns, 8));
static_assert(ColumnsMatchFields(kDFileDescHeaderColumns) && ColumnsMatchFields(kDFileUndergroundMarkColumns) &&
              ColumnsMatchFields(kDFileResetColumns) && ColumnsMatchFields(kDFilePositionColumns) &&
              ColumnsMatchFields(kDFileOrthoHeightColumns) &&
              ColumnsMatchFields(kDFileVertMarkNumberColumns));


// The twelve record types.
inline constexpr DFileLayout DFileProjectHeader{
    'D', "DFileProjectHeader", "project header", 192, false, false,
    kDFileProjectHeaderColumns};
inline constexpr DFileLayout DFileProjectTitle{
    'A', "DFileProjectTitle", "project title", 281, false, false,
    kDFileProjectTitleColumns};
inline constexpr DFileLayout DFileProjectComment{
    'B', "DFileProjectComment", "project comment", 771, false, false,
    kDFileProjectCommentColumns};
inline constexpr DFileLayout DFileDescHeader{
    '@', "DFileDescHeader", "description header", 585, false, false,
    kDFileDescHeaderColumns};
inline constexpr DFileLayout DFileUndergroundMark{
    'G', "DFileUndergroundMark", "underground mark", 17, true, false,
    kDFileUndergroundMarkColumns};
inline constexpr DFileLayout DFileReset{
    'H', "DFileReset", "reset", 58, true, false, kDFileResetColumns};
inline constexpr DFileLayout DFileBoxScore{
    'J', "DFileBoxScore", "box score", 84, true, false,
    kDFileBoxScoreColumns};
inline constexpr DFileLayout DFileHistory{
    'K', "DFileHistory", "history", 106, true, true, kDFileHistoryColumns};
inline constexpr DFileLayout DFilePosition{
    'L', "DFilePosition", "horizontal position", 46, true, false,
    kDFilePositionColumns};
inline constexpr DFileLayout DFileOrthoHeight{
    'M', "DFileOrthoHeight", "orthometric height", 32, true, false,
    kDFileOrthoHeightColumns};
inline constexpr DFileLayout DFileText{
    'T', "DFileText", "text", 1, true, true, kDFileTextColumns};
inline constexpr DFileLayout DFileVertMarkNumber{
    'V', "DFileVertMarkNumber", "tidal", 8, true, false,
    kDFileVertMarkNumberColumns};

// The layout of a record code; nullptr for a byte that is no record code.
const DFileLayout* DFileLayoutOf(char code);

// The characters a reader asks for after the one-character code (D 191,
// A 280, B 770, "@" 584, G 16, H 57, J 83, L 45, M 31, V 7); 0 for K and T,
// which are read up to and including their NUL.
int DFileBodyLength(const DFileLayout& layout);

// The column of a layout by name; nullptr when there is none.
const DFileColumn* FindDFileColumn(const DFileLayout& layout, std::string_view name);

// Values handed to the engine by column name (derived and looked-up values),
// written as a braced list in the call: the texts are read during the call
// only (a temporary text in the list lives as long as the call).
using DFileValues = std::initializer_list<std::pair<std::string_view, std::string_view>>;

// Builds the fixed part of a record: the code in column 1; for every other
// column a value given by name in `values` (fitted to the width as it
// stands: cut, or blank-filled on the right), else PadField of the column's
// field of `rec` (when the column has one), else blanks; a column named "Nul"
// is the terminating NUL. `rec` may be null when no column uses a field.
std::string BuildDFileRecord(const DFileLayout& layout, const DescRecord* rec,
                             DFileValues values = {});
// The same record appended to `out` (a mark's records built one after the
// other).
void AppendDFileRecord(std::string& out, const DFileLayout& layout, const DescRecord* rec,
                       DFileValues values = {});

// Column `col` of a record as read (code in column 1); a record that ends
// before the column's end gives blanks for the missing characters.
std::string DFileColumnText(std::string_view record, const DFileColumn& col);
// The same by column name ("" for an unknown name).
std::string DFileColumnText(std::string_view record, const DFileLayout& layout,
                            std::string_view name);

// Puts every read-back column of the record into its field of `rec` (missing
// characters as blanks). Columns without `read` are left alone.
void ApplyDFileColumns(const DFileLayout& layout, std::string_view record, DescRecord& rec);

// One coordinate of a position record ("L") as its columns hold it, read by
// the store's one reader of stored texts (PositionFieldOf): degrees padded
// or not, letters upper, lower or blank. Every reader of a D-file's position
// takes it here, never by index.
PositionField DFilePositionField(std::string_view record, AngleAxis axis);
