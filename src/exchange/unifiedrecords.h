#pragma once
// The 80-column text records of the unified description file (data set
// GEODDESC, <project>_ha.txt, .ha, .lst) and of the horizontal observation
// data set (HZTLOBS: the position file <project>pos.txt and the B-file).
//
// Every line: a six-digit sequence number in columns 1-6, the record code
// between asterisks in columns 7-10 ("*10*"; the header and the trailer carry
// the project's job code there), data from column 11, CR LF at the end.
//
// Each record type is a column table (name, 1-based start column, width, how
// the writer fits the value, and the DescRecord field the column is written
// from or read into). One engine builds a line from a table and reads the
// columns of a line back; the export, the unified import and the B-file
// import all go through it, so a layout change is a one-row edit here.
//
// Invariants a newcomer must not break:
//  - A line holds only what was written: it ends after the last column
//    written (a trimmed value ends where its text ends); columns not written
//    before it are blanks. Nothing a writer puts into a line holds a NUL, CR
//    or LF (they become blanks), so a record never breaks the file's lines.
//  - The columns of a table are in ascending order and do not overlap among
//    those a writer writes, nor among those a reader reads (static checks
//    below); a reader may read a span the writer writes in parts.
//  - Reading a short line gives blanks for the missing columns.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exchange/dfilerecords.h"
#include "store/descrecord.h"
#include "store/markposition.h"

// How the writer fits a value into its column.
enum class TvlFit {
  Raw,      // as the project stores it, cut or blank-filled to the width
  Padded,   // cleaned (PadField: NUL, CR LF, leading and trailing blanks)
            // and blank-filled or cut to the width
  Trimmed,  // leading and trailing blanks removed, cut to the width, not
            // filled: the line may end with it
};

// Who uses a column.
enum class TvlUse { Both, WriteOnly, ReadOnly };

struct TvlColumn {
  std::string_view name;
  int start;                    // 1-based column
  int width;                    // 0: to the end of the line, any length
  int field = -1;               // index into kDescRecordFields, -1 when none
  TvlFit fit = TvlFit::Raw;
  TvlUse use = TvlUse::Both;
  std::string_view fixed = {};  // a text the writer always puts there
};

struct TvlLayout {
  std::string_view code;  // "10", "13" ...; "" for the header and trailer
  std::string_view name;
  std::span<const TvlColumn> columns;
};

#define PV_TCOL(name, start, width, fit) \
  TvlColumn { name, start, width, DescFieldIndex(name), TvlFit::fit, TvlUse::Both }
#define PV_TREAD(name, start, width) \
  TvlColumn { name, start, width, DescFieldIndex(name), TvlFit::Raw, TvlUse::ReadOnly }
#define PV_TWRITE(name, start, width, fit) \
  TvlColumn { name, start, width, -1, TvlFit::fit, TvlUse::WriteOnly }
#define PV_TFIXED(name, start, text) \
  TvlColumn { name, start, static_cast<int>(std::string_view(text).size()), -1, TvlFit::Raw, \
              TvlUse::WriteOnly, text }
#define PV_TXCOL(name, start, width, fit) \
  TvlColumn { name, start, width, -1, TvlFit::fit, TvlUse::Both }
#define PV_TXREAD(name, start, width) \
  TvlColumn { name, start, width, -1, TvlFit::Raw, TvlUse::ReadOnly }

// Header (first line of both data sets): the data set name, the agency code
// and name, the day of writing (yyyymmdd). The job code is the record code.
inline constexpr auto kTvlHeaderColumns = std::to_array<TvlColumn>({
    PV_TXCOL("DataSet", 11, 8, Raw), PV_TXCOL("Agency", 19, 6, Trimmed),
    PV_TXCOL("AgencyName", 25, 48, Trimmed), PV_TXCOL("Date", 73, 8, Raw)});

// 00: accession type (one letter), number (seven characters), line or part.
// A reader takes columns 11-18 whole and splits letters from figures.
inline constexpr auto kTvlAccessionColumns = std::to_array<TvlColumn>({
    PV_TWRITE("AccType", 11, 1, Raw), PV_TWRITE("Accession", 12, 7, Raw),
    PV_TXREAD("AccessionText", 11, 8), PV_TXCOL("Line", 19, 4, Trimmed)});

// 01-09 of the unified file (title and comment), 10 and 11 of the position
// file (title, fixed lines): a trimmed text from column 11.
inline constexpr auto kTvlTextLineColumns = std::to_array<TvlColumn>({
    PV_TXCOL("Text", 11, 70, Trimmed)});

// 10: identity and position summary of a mark. Columns 69-72 hold "P" and
// the application codes when the satellite-usage flag is "Y", else the
// application codes and a blank.
inline constexpr auto kTvlMarkColumns = std::to_array<TvlColumn>({
    PV_TCOL("SSN", 11, 4, Raw), PV_TCOL("DRCode", 15, 1, Raw), PV_TCOL("RecCode", 16, 1, Raw),
    PV_TCOL("LatHemi", 17, 1, Raw), PV_TCOL("Latitude", 18, 6, Raw),
    PV_TCOL("LonHemi", 24, 1, Raw), PV_TCOL("Longitude", 25, 7, Padded),
    PV_TCOL("OrthoHeight", 32, 5, Padded), PV_TFIXED("Units", 37, "M "),
    PV_TCOL("State", 47, 2, Raw), PV_TCOL("County", 49, 20, Padded),
    PV_TXCOL("Applications", 69, 4, Raw), PV_TCOL("PID", 73, 6, Raw)});

// 13: designation and underground mark.
inline constexpr auto kTvlDesignationColumns = std::to_array<TvlColumn>({
    PV_TCOL("Designation", 11, 40, Padded), PV_TCOL("UdgType", 52, 2, Padded),
    PV_TCOL("UdgMagCode", 55, 1, Raw),
    TvlColumn{"UdgSetCode", 57, 2, DescFieldIndex("UdgSetCode"), TvlFit::Padded, TvlUse::WriteOnly},
    PV_TREAD("TransCode", 60, 1), PV_TREAD("PackTime", 63, 4)});

// 15: also-known-as name.
inline constexpr auto kTvlAliasColumns = std::to_array<TvlColumn>({
    PV_TCOL("Alias", 11, 40, Padded)});

// 20: setting and recovery, each part with the agency's group letter.
inline constexpr auto kTvlSettingColumns = std::to_array<TvlColumn>({
    PV_TWRITE("SetGroup", 11, 1, Raw), PV_TFIXED("SetSlash", 12, "/"),
    PV_TCOL("SetAgency", 13, 6, Raw), PV_TCOL("DateSet", 33, 4, Raw),
    PV_TCOL("SetCOP", 37, 3, Raw), PV_TWRITE("RecGroup", 42, 1, Raw),
    PV_TFIXED("RecSlash", 43, "/"), PV_TCOL("RecAgency", 44, 6, Raw),
    PV_TCOL("DateRecovered", 64, 8, Raw), PV_TCOL("RecCOP", 72, 3, Raw),
    PV_TCOL("Condition", 77, 1, Raw)});

// 26: surface mark.
inline constexpr auto kTvlSurfaceColumns = std::to_array<TvlColumn>({
    PV_TCOL("SurfSetCode", 11, 2, Raw), PV_TFIXED("Slash", 13, "/"),
    PV_TCOL("SetPhrase", 14, 32, Raw), PV_TCOL("SurfType", 46, 2, Raw),
    PV_TCOL("SurfMagCode", 49, 1, Raw), PV_TCOL("SurfStability", 51, 1, Raw),
    PV_TCOL("LogoAgency", 54, 6, Raw)});

// 28: stamping.
inline constexpr auto kTvlStampingColumns = std::to_array<TvlColumn>({
    PV_TCOL("Stamping", 11, 50, Raw)});

// 29: rod, sleeve and surface distance (read only).
inline constexpr auto kTvlRodColumns = std::to_array<TvlColumn>({
    PV_TXREAD("UnitSystem", 11, 1), PV_TREAD("RodDepth", 14, 4), PV_TREAD("SleeveDepth", 18, 4),
    PV_TREAD("FPRCode", 22, 1), PV_TREAD("FPRHeight", 23, 2)});

// 30: one line of descriptive text (a single word longer than 70
// characters runs past column 80).
inline constexpr auto kTvlDescTextColumns = std::to_array<TvlColumn>({
    PV_TXCOL("Text", 11, 0, Raw)});

// HZTLOBS 12 (read only): set date, chief-of-party initials and state of new
// marks.
inline constexpr auto kTvlNewMarkColumns = std::to_array<TvlColumn>({
    PV_TXREAD("DateSet", 11, 6), PV_TXREAD("COP", 23, 3), PV_TXREAD("State", 77, 2)});

// HZTLOBS 13 (read only): horizontal datum text.
inline constexpr auto kTvlDatumColumns = std::to_array<TvlColumn>({
    PV_TXREAD("Datum", 11, 24)});

// HZTLOBS 80: a position. Degrees, minutes and whole seconds, then up to
// five decimals of the second, then the hemisphere; order 4, class B.
inline constexpr auto kTvlPositionColumns = std::to_array<TvlColumn>({
    PV_TXCOL("SSN", 11, 4, Raw), PV_TXCOL("Designation", 15, 30, Raw),
    PV_TXCOL("Latitude", 45, 6, Raw), PV_TXCOL("LatDecimals", 51, 5, Raw),
    PV_TXCOL("LatHemi", 56, 1, Raw), PV_TXCOL("Longitude", 57, 7, Raw),
    PV_TXCOL("LonDecimals", 64, 5, Raw), PV_TXCOL("LonHemi", 69, 1, Raw),
    PV_TXREAD("State", 77, 2), PV_TFIXED("HOrder", 79, "4"), PV_TFIXED("HClass", 80, "B")});

// HZTLOBS 86 (read only): heights of a mark, each as whole metres and three
// decimals.
inline constexpr auto kTvlHeightColumns = std::to_array<TvlColumn>({
    PV_TXREAD("SSN", 11, 4), PV_TXREAD("HeightWhole", 17, 4), PV_TXREAD("HeightDecimals", 21, 3),
    PV_TXREAD("HeightSource", 24, 1), PV_TXREAD("VOrder", 25, 1), PV_TXREAD("VClass", 26, 1),
    PV_TXREAD("VDatum", 28, 2), PV_TXREAD("GeoidWhole", 36, 4), PV_TXREAD("GeoidDecimals", 40, 3),
    PV_TXREAD("GeoidModel", 43, 1), PV_TXREAD("EllipWhole", 46, 4),
    PV_TXREAD("EllipDecimals", 50, 3), PV_TXREAD("ESource", 53, 1), PV_TXREAD("EOrder", 54, 1),
    PV_TXREAD("EClass", 55, 1), PV_TXREAD("EDatum", 56, 1)});

// The trailer: the job code between asterisks, nothing after column 10.
inline constexpr std::array<TvlColumn, 0> kTvlTrailerColumns{};

#undef PV_TCOL
#undef PV_TREAD
#undef PV_TWRITE
#undef PV_TFIXED
#undef PV_TXCOL
#undef PV_TXREAD

// The columns a user (writer or reader) sees run from column 11 in
// ascending order without overlapping, and end by column 80 (a column to
// the end of the line comes last).
template <std::size_t N>
constexpr bool TvlColumnsInOrder(const std::array<TvlColumn, N>& cols, TvlUse skip) {
  int next = 11;
  for (std::size_t i = 0; i < N; ++i) {
    const TvlColumn& c = cols[i];
    if (c.use == skip) continue;
    if (c.start < next || c.width < 0) return false;
    if (c.width == 0) {
      next = 10000;
      continue;
    }
    next = c.start + c.width;
    if (next > 81) return false;
  }
  return true;
}
// Every field a column names exists and is at least as wide as the column.
template <std::size_t N>
constexpr bool TvlColumnsFitFields(const std::array<TvlColumn, N>& cols) {
  for (const TvlColumn& c : cols) {
    if (c.field < 0) continue;
    if (kDescRecordFields[static_cast<std::size_t>(c.field)].width < static_cast<std::size_t>(c.width))
      return false;
  }
  return true;
}
template <std::size_t N>
constexpr bool TvlTableSound(const std::array<TvlColumn, N>& cols) {
  return TvlColumnsInOrder(cols, TvlUse::ReadOnly) && TvlColumnsInOrder(cols, TvlUse::WriteOnly) &&
         TvlColumnsFitFields(cols);
}
static_assert(TvlTableSound(kTvlHeaderColumns) && TvlTableSound(kTvlAccessionColumns) &&
              TvlTableSound(kTvlTextLineColumns) && TvlTableSound(kTvlMarkColumns) &&
              TvlTableSound(kTvlDesignationColumns) && TvlTableSound(kTvlAliasColumns) &&
              TvlTableSound(kTvlSettingColumns) && TvlTableSound(kTvlSurfaceColumns) &&
              TvlTableSound(kTvlStampingColumns) && TvlTableSound(kTvlRodColumns) &&
              TvlTableSound(kTvlDescTextColumns) && TvlTableSound(kTvlNewMarkColumns) &&
              TvlTableSound(kTvlDatumColumns) && TvlTableSound(kTvlPositionColumns) &&
              TvlTableSound(kTvlHeightColumns));

inline constexpr TvlLayout TvlHeader{"", "header", kTvlHeaderColumns};
inline constexpr TvlLayout TvlAccession{"00", "accession", kTvlAccessionColumns};
inline constexpr TvlLayout TvlTextLine{"01", "title, comment or fixed text", kTvlTextLineColumns};
inline constexpr TvlLayout TvlMark{"10", "mark", kTvlMarkColumns};
inline constexpr TvlLayout TvlDesignation{"13", "designation", kTvlDesignationColumns};
inline constexpr TvlLayout TvlAlias{"15", "also known as", kTvlAliasColumns};
inline constexpr TvlLayout TvlSetting{"20", "setting and recovery", kTvlSettingColumns};
inline constexpr TvlLayout TvlSurface{"26", "surface mark", kTvlSurfaceColumns};
inline constexpr TvlLayout TvlStamping{"28", "stamping", kTvlStampingColumns};
inline constexpr TvlLayout TvlRod{"29", "rod and sleeve", kTvlRodColumns};
inline constexpr TvlLayout TvlDescText{"30", "descriptive text", kTvlDescTextColumns};
inline constexpr TvlLayout TvlNewMark{"12", "new marks", kTvlNewMarkColumns};
inline constexpr TvlLayout TvlDatum{"13", "datum", kTvlDatumColumns};
inline constexpr TvlLayout TvlPosition{"80", "position", kTvlPositionColumns};
inline constexpr TvlLayout TvlHeight{"86", "heights", kTvlHeightColumns};
inline constexpr TvlLayout TvlTrailer{"", "trailer", kTvlTrailerColumns};

// Data set names of the header.
inline constexpr const char* kGeodDescDataSet = "GEODDESC";
inline constexpr const char* kHztlObsDataSet = "HZTLOBS ";

// Values handed to the engine by column name.
using TvlValues = std::vector<std::pair<std::string_view, std::string>>;

// The column of a layout by name; nullptr when there is none.
const TvlColumn* FindTvlColumn(const TvlLayout& layout, std::string_view name);

// One line (no line end): the sequence number (its last six digits), "*",
// the code (`code`, cut or blank-filled to two characters: a record code or
// the job code), "*", then every column the writer writes, in table order: a
// value given by name in `values`, else the column's fixed text, else the
// column's field of `rec` (when given); columns named in `omit` and columns
// with none of these are not written. NUL, CR and LF of a value become
// blanks before it is fitted.
std::string BuildTvlLine(const TvlLayout& layout, long sequence, std::string_view code,
                         const DescRecord* rec, const TvlValues& values = {},
                         std::span<const std::string_view> omit = {});
// The same line appended to `out` (a file's text built line by line).
void AppendTvlLine(std::string& out, const TvlLayout& layout, long sequence, std::string_view code,
                   const DescRecord* rec, const TvlValues& values = {},
                   std::span<const std::string_view> omit = {});

// Column `col` of a line as read: its width of characters (blank-filled
// where the line is short); a column to the end of the line gives the rest.
std::string TvlColumnText(std::string_view line, const TvlColumn& col);
// The same by column name ("" for an unknown name).
std::string TvlColumnText(std::string_view line, const TvlLayout& layout, std::string_view name);

// Puts every column a reader reads into its field of `rec` (a field wider
// than its column gets blanks after it). Columns without a field are left
// to the caller.
void ApplyTvlColumns(const TvlLayout& layout, std::string_view line, DescRecord& rec);

// One coordinate of a line as its layout's columns hold it ("Latitude" or
// "Longitude", then "LatDecimals" or "LonDecimals" where the layout has
// them, and the letter "LatHemi" or "LonHemi"), read by the store's one
// reader of stored texts (PositionFieldOf): degrees padded or not (a file of
// earlier builds wrote "770041." for 77 00 41), letters upper, lower or
// blank. Every reader of a line's position takes it here, never by index.
PositionField TvlPositionField(std::string_view line, const TvlLayout& layout, AngleAxis axis);

// The record code a reader takes from columns 8-9: the value of the number
// they begin with (0 when they do not, or for a short line).
int TvlRecordCode(std::string_view line);
