#pragma once
// DescRecord: the one record type of a project (.des) file, one per survey
// mark plus the project header in record 1. 120 fixed-width text fields,
// 12,775 bytes, no separators: the struct below IS the file image, so a record
// is read and written as one block of bytes.
//
// Invariants a newcomer must not break:
//  - Every member is a FixedText<N>; no other member, no reordering. The
//    static assertions below and the field-table test catch a slip.
//  - A default-constructed record holds NUL bytes in every field (the
//    program-wide CurDesc and CompareRecord start that way); only
//    ClearDescRecord/ClearCompareRecord (or a read) make them blank.
//  - Fields are never empty: a blank field reads as a run of blanks, so test
//    emptiness on the trimmed text.
//  - The field table kDescRecordFields (name, offset, width) lives here, once;
//    code that walks fields by name uses it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/fixedtext.h"

inline constexpr std::size_t kDescRecordLength = 12775;

struct DescRecord {
  FixedText<1> DRCode;
  FixedText<1> RecCode;
  FixedText<4> SSN;
  FixedText<6> PID;
  FixedText<1> Condition;
  FixedText<50> Designation;
  FixedText<50> Alias;
  FixedText<50> Stamping;
  FixedText<35> QuadName;
  FixedText<4> QuadYear;
  FixedText<5> AppCodes;
  FixedText<1> SatUse;
  FixedText<8> SatUseDate;
  FixedText<2> Country;
  FixedText<2> State;
  FixedText<25> County;
  FixedText<1> SurfCat;
  FixedText<2> SurfType;
  FixedText<2> SurfSetCode;
  FixedText<32> SetPhrase;
  FixedText<1> SurfStability;
  FixedText<1> SurfMagCode;
  FixedText<1> FPRCode;
  FixedText<4> FPRHeight;
  FixedText<2> FPRUnits;
  FixedText<4> RodDepth;
  FixedText<2> RodDepthUnits;
  FixedText<4> SleeveDepth;
  FixedText<2> SleeveUnits;
  FixedText<6> LogoAgency;
  FixedText<6> SetAgency;
  FixedText<8> DateSet;
  FixedText<3> SetCOP;
  FixedText<6> RecAgency;
  FixedText<3> RecCOP;
  FixedText<8> DateRecovered;
  FixedText<1> TransCode;
  FixedText<4> PackTime;
  FixedText<1> Reserved1;
  FixedText<1> UdgCategory;
  FixedText<2> UdgType;
  FixedText<2> UdgSetCode;
  FixedText<8> UdgDateSet;
  FixedText<1> UdgMagCode;
  FixedText<1> UdgStability;
  FixedText<40> Reserved2;
  FixedText<1> SupersededFlag;
  FixedText<1> SpecialStatusFlag;
  FixedText<1> LoadFlag;
  FixedText<1> SpellChecked;
  FixedText<1> NeighborRun;
  FixedText<1> DiscrepRun;
  FixedText<4> FourCharID;
  FixedText<8> ModeledGravity;
  FixedText<8> DynamicHeight;
  FixedText<6> DatumTag;
  FixedText<6> HAdjAgency;
  FixedText<6> LaplaceCorr;
  FixedText<2> DeflecModel;
  FixedText<5> SPCZone1;
  FixedText<5> SPCZone2;
  FixedText<5> SPCZone3;
  FixedText<5> SPCZone4;
  FixedText<5> SPCZone5;
  FixedText<5> NetworkCodes;
  FixedText<6> ResetOldPID;
  FixedText<50> ResetOldDesig;
  FixedText<1> LatHemi;
  FixedText<12> Latitude;
  FixedText<1> LonHemi;
  FixedText<13> Longitude;
  FixedText<1> HSource;
  FixedText<2> HDatum;
  FixedText<4> HEpochYear;
  FixedText<8> HAdjDate;
  FixedText<1> HOrder;
  FixedText<1> HTech;
  FixedText<1> HObsCheck;
  FixedText<10> OrthoHeight;
  FixedText<2> OrthoHeightUnits;
  FixedText<1> VSource;
  FixedText<2> VDatum;
  FixedText<4> VEpoch;
  FixedText<8> VAdjDate;
  FixedText<6> VAdjAgency;
  FixedText<1> VOrder;
  FixedText<1> VClass;
  FixedText<1> VTech;
  FixedText<1> VObsCheck;
  FixedText<4900> NewText;
  FixedText<4900> HistText;
  FixedText<10> EllipHeight;
  FixedText<2> EllipHeightUnits;
  FixedText<1> ESource;
  FixedText<2> EDatum;
  FixedText<4> EEpoch;
  FixedText<8> EAdjDate;
  FixedText<6> Reserved3;
  FixedText<1> EOrder;
  FixedText<1> EClass;
  FixedText<1> ETech;
  FixedText<6> VMNum;
  FixedText<10> GeoidHeight;
  FixedText<1> GeoidSource;
  FixedText<4> GeoidModel;
  FixedText<900> History;
  FixedText<1344> BoxScore;
  FixedText<1> PhotoFlag;
  FixedText<10> UID;
  FixedText<1> HClass;
  FixedText<5> Reserved4;
  FixedText<4> LocalAccNorth;
  FixedText<4> LocalAccEast;
  FixedText<4> LocalAccEllip;
  FixedText<4> NetworkAccNorth;
  FixedText<4> NetworkAccEast;
  FixedText<4> NetworkAccEllip;
  FixedText<9> HEpoch;
  FixedText<5> ProgVersion;
  FixedText<1> EndMark;
};

static_assert(sizeof(DescRecord) == kDescRecordLength, "DescRecord must be the 12,775-byte file image");
static_assert(alignof(DescRecord) == 1, "DescRecord must have no padding");
static_assert(std::is_trivially_copyable_v<DescRecord>, "DescRecord is moved as raw bytes");
static_assert(std::is_standard_layout_v<DescRecord>, "DescRecord field offsets must be well defined");

// One row of a fixed-width record layout: field name, 0-based byte offset,
// width in bytes.
struct RecordField {
  std::string_view name;
  std::size_t offset;
  std::size_t width;
};

// True when the rows are consecutive, none empty, and fill exactly `total`
// bytes: a layout table that tiles its record.
template <std::size_t N>
constexpr bool LayoutTilesRecord(const std::array<RecordField, N>& rows, std::size_t total) {
  std::size_t next = 0;
  for (const RecordField& f : rows) {
    if (f.offset != next || f.width == 0) return false;
    next = f.offset + f.width;
  }
  return next == total;
}

// The project record's layout, in file order.
inline constexpr std::array<RecordField, 120> kDescRecordFields = {{
    {"DRCode", 0, 1},
    {"RecCode", 1, 1},
    {"SSN", 2, 4},
    {"PID", 6, 6},
    {"Condition", 12, 1},
    {"Designation", 13, 50},
    {"Alias", 63, 50},
    {"Stamping", 113, 50},
    {"QuadName", 163, 35},
    {"QuadYear", 198, 4},
    {"AppCodes", 202, 5},
    {"SatUse", 207, 1},
    {"SatUseDate", 208, 8},
    {"Country", 216, 2},
    {"State", 218, 2},
    {"County", 220, 25},
    {"SurfCat", 245, 1},
    {"SurfType", 246, 2},
    {"SurfSetCode", 248, 2},
    {"SetPhrase", 250, 32},
    {"SurfStability", 282, 1},
    {"SurfMagCode", 283, 1},
    {"FPRCode", 284, 1},
    {"FPRHeight", 285, 4},
    {"FPRUnits", 289, 2},
    {"RodDepth", 291, 4},
    {"RodDepthUnits", 295, 2},
    {"SleeveDepth", 297, 4},
    {"SleeveUnits", 301, 2},
    {"LogoAgency", 303, 6},
    {"SetAgency", 309, 6},
    {"DateSet", 315, 8},
    {"SetCOP", 323, 3},
    {"RecAgency", 326, 6},
    {"RecCOP", 332, 3},
    {"DateRecovered", 335, 8},
    {"TransCode", 343, 1},
    {"PackTime", 344, 4},
    {"Reserved1", 348, 1},
    {"UdgCategory", 349, 1},
    {"UdgType", 350, 2},
    {"UdgSetCode", 352, 2},
    {"UdgDateSet", 354, 8},
    {"UdgMagCode", 362, 1},
    {"UdgStability", 363, 1},
    {"Reserved2", 364, 40},
    {"SupersededFlag", 404, 1},
    {"SpecialStatusFlag", 405, 1},
    {"LoadFlag", 406, 1},
    {"SpellChecked", 407, 1},
    {"NeighborRun", 408, 1},
    {"DiscrepRun", 409, 1},
    {"FourCharID", 410, 4},
    {"ModeledGravity", 414, 8},
    {"DynamicHeight", 422, 8},
    {"DatumTag", 430, 6},
    {"HAdjAgency", 436, 6},
    {"LaplaceCorr", 442, 6},
    {"DeflecModel", 448, 2},
    {"SPCZone1", 450, 5},
    {"SPCZone2", 455, 5},
    {"SPCZone3", 460, 5},
    {"SPCZone4", 465, 5},
    {"SPCZone5", 470, 5},
    {"NetworkCodes", 475, 5},
    {"ResetOldPID", 480, 6},
    {"ResetOldDesig", 486, 50},
    {"LatHemi", 536, 1},
    {"Latitude", 537, 12},
    {"LonHemi", 549, 1},
    {"Longitude", 550, 13},
    {"HSource", 563, 1},
    {"HDatum", 564, 2},
    {"HEpochYear", 566, 4},
    {"HAdjDate", 570, 8},
    {"HOrder", 578, 1},
    {"HTech", 579, 1},
    {"HObsCheck", 580, 1},
    {"OrthoHeight", 581, 10},
    {"OrthoHeightUnits", 591, 2},
    {"VSource", 593, 1},
    {"VDatum", 594, 2},
    {"VEpoch", 596, 4},
    {"VAdjDate", 600, 8},
    {"VAdjAgency", 608, 6},
    {"VOrder", 614, 1},
    {"VClass", 615, 1},
    {"VTech", 616, 1},
    {"VObsCheck", 617, 1},
    {"NewText", 618, 4900},
    {"HistText", 5518, 4900},
    {"EllipHeight", 10418, 10},
    {"EllipHeightUnits", 10428, 2},
    {"ESource", 10430, 1},
    {"EDatum", 10431, 2},
    {"EEpoch", 10433, 4},
    {"EAdjDate", 10437, 8},
    {"Reserved3", 10445, 6},
    {"EOrder", 10451, 1},
    {"EClass", 10452, 1},
    {"ETech", 10453, 1},
    {"VMNum", 10454, 6},
    {"GeoidHeight", 10460, 10},
    {"GeoidSource", 10470, 1},
    {"GeoidModel", 10471, 4},
    {"History", 10475, 900},
    {"BoxScore", 11375, 1344},
    {"PhotoFlag", 12719, 1},
    {"UID", 12720, 10},
    {"HClass", 12730, 1},
    {"Reserved4", 12731, 5},
    {"LocalAccNorth", 12736, 4},
    {"LocalAccEast", 12740, 4},
    {"LocalAccEllip", 12744, 4},
    {"NetworkAccNorth", 12748, 4},
    {"NetworkAccEast", 12752, 4},
    {"NetworkAccEllip", 12756, 4},
    {"HEpoch", 12760, 9},
    {"ProgVersion", 12769, 5},
    {"EndMark", 12774, 1},
}};

static_assert(LayoutTilesRecord(kDescRecordFields, kDescRecordLength));

// Slots inside two fields (their inner layouts belong to the datasheet code).
inline constexpr std::size_t kHistorySlots = 50, kHistorySlotWidth = 18;
inline constexpr std::size_t kBoxScoreSlots = 24, kBoxScoreSlotWidth = 56;

// The layout table's row for a field name (exact, case-sensitive); nullptr
// when there is no such field.
const RecordField* FindDescField(std::string_view name);

// Field access by table row or by name. A row outside the record or an
// unknown name reads as the empty text and writes nothing (returns false).
// Writing pads with blanks or cuts, like assigning to the member.
std::string GetDescField(const DescRecord& rec, std::string_view name);
bool SetDescField(DescRecord& rec, std::string_view name, std::string_view text);
std::string GetDescField(const DescRecord& rec, const RecordField& field);
void SetDescField(DescRecord& rec, const RecordField& field, std::string_view text);

// The record's 12,775 bytes as they go to the file, and back.
std::string_view RecordBytes(const DescRecord& rec);
// Copies exactly kDescRecordLength bytes; a shorter text fills the rest with
// blanks (a short record reads as blanks, never as garbage).
void SetRecordBytes(DescRecord& rec, std::string_view bytes);

// The program-wide working record and the record of the agency's values used
// for comparisons. Both hold NULs until something clears or fills them.
extern DescRecord CurDesc;
extern DescRecord CompareRecord;

// The running program's version (set by each program's main before any
// record is written; the defaults are Parvane's).
extern int intAppMajor, intAppMinor, intAppRevision;

// The version text stamped into ProgVersion: major and minor each with at
// least two digits, joined by "." (4.15 gives "04.15"). Longer numbers give a
// longer text, which the 5-byte field cuts on the right.
std::string RecordVersionText();

// Blanks every field of `rec` except ProgVersion (the version text) and
// EndMark ("@").
void ClearRecord(DescRecord& rec);
void ClearDescRecord();     // ClearRecord(CurDesc)
void ClearCompareRecord();  // ClearRecord(CompareRecord)

// Cleans a text for a fixed field: NUL -> blank, each CR LF pair -> one blank
// (a lone CR or LF stays), leading/trailing blanks removed, then padded with
// blanks to `width` or cut to its leftmost `width` characters. Width 0 (or
// less) returns the cleaned, trimmed text at its own length.
std::string PadField(std::string_view text, int width);
// A number is first turned into its general text (12.5 -> "12.5"). A char
// is not taken for a number: pass it as text.
std::string PadNumberField(double value, int width);
template <class Number>
  requires(std::is_arithmetic_v<Number> && !std::is_same_v<Number, char> &&
           !std::is_same_v<Number, bool>)
std::string PadField(Number value, int width) {
  return PadNumberField(static_cast<double>(value), width);
}

// Every NUL replaced by a blank; nothing else changes, the length never does.
std::string BlankNuls(std::string_view text);
