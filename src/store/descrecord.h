#pragma once
// DescRecord: the one record type of a project (.des) file, one per survey
// mark plus the project header in record 1. 120 fixed-width text fields,
// 12,775 bytes, no separators: the struct below IS the file image, so a record
// is read and written as one block of bytes.
//
// Invariants a newcomer must not break:
//  - Every member is a FixedText<N>; no other member, no reordering. The
//    fields are written once, in PV_DESC_RECORD_FIELDS; the struct and the
//    field table come from that list, and the static assertions check that
//    the members tile the 12,775 bytes without a gap.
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

// The record's fields in file order: name and width in bytes. This list is
// the only statement of the layout; the struct and the field table below are
// generated from it.
#define PV_DESC_RECORD_FIELDS(X) \
  X(DRCode, 1) \
  X(RecCode, 1) \
  X(SSN, 4) \
  X(PID, 6) \
  X(Condition, 1) \
  X(Designation, 50) \
  X(Alias, 50) \
  X(Stamping, 50) \
  X(QuadName, 35) \
  X(QuadYear, 4) \
  X(AppCodes, 5) \
  X(SatUse, 1) \
  X(SatUseDate, 8) \
  X(Country, 2) \
  X(State, 2) \
  X(County, 25) \
  X(SurfCat, 1) \
  X(SurfType, 2) \
  X(SurfSetCode, 2) \
  X(SetPhrase, 32) \
  X(SurfStability, 1) \
  X(SurfMagCode, 1) \
  X(FPRCode, 1) \
  X(FPRHeight, 4) \
  X(FPRUnits, 2) \
  X(RodDepth, 4) \
  X(RodDepthUnits, 2) \
  X(SleeveDepth, 4) \
  X(SleeveUnits, 2) \
  X(LogoAgency, 6) \
  X(SetAgency, 6) \
  X(DateSet, 8) \
  X(SetCOP, 3) \
  X(RecAgency, 6) \
  X(RecCOP, 3) \
  X(DateRecovered, 8) \
  X(TransCode, 1) \
  X(PackTime, 4) \
  X(Reserved1, 1) \
  X(UdgCategory, 1) \
  X(UdgType, 2) \
  X(UdgSetCode, 2) \
  X(UdgDateSet, 8) \
  X(UdgMagCode, 1) \
  X(UdgStability, 1) \
  X(Reserved2, 40) \
  X(SupersededFlag, 1) \
  X(SpecialStatusFlag, 1) \
  X(LoadFlag, 1) \
  X(SpellChecked, 1) \
  X(NeighborRun, 1) \
  X(DiscrepRun, 1) \
  X(FourCharID, 4) \
  X(ModeledGravity, 8) \
  X(DynamicHeight, 8) \
  X(DatumTag, 6) \
  X(HAdjAgency, 6) \
  X(LaplaceCorr, 6) \
  X(DeflecModel, 2) \
  X(SPCZone1, 5) \
  X(SPCZone2, 5) \
  X(SPCZone3, 5) \
  X(SPCZone4, 5) \
  X(SPCZone5, 5) \
  X(NetworkCodes, 5) \
  X(ResetOldPID, 6) \
  X(ResetOldDesig, 50) \
  X(LatHemi, 1) \
  X(Latitude, 12) \
  X(LonHemi, 1) \
  X(Longitude, 13) \
  X(HSource, 1) \
  X(HDatum, 2) \
  X(HEpochYear, 4) \
  X(HAdjDate, 8) \
  X(HOrder, 1) \
  X(HTech, 1) \
  X(HObsCheck, 1) \
  X(OrthoHeight, 10) \
  X(OrthoHeightUnits, 2) \
  X(VSource, 1) \
  X(VDatum, 2) \
  X(VEpoch, 4) \
  X(VAdjDate, 8) \
  X(VAdjAgency, 6) \
  X(VOrder, 1) \
  X(VClass, 1) \
  X(VTech, 1) \
  X(VObsCheck, 1) \
  X(NewText, 4900) \
  X(HistText, 4900) \
  X(EllipHeight, 10) \
  X(EllipHeightUnits, 2) \
  X(ESource, 1) \
  X(EDatum, 2) \
  X(EEpoch, 4) \
  X(EAdjDate, 8) \
  X(Reserved3, 6) \
  X(EOrder, 1) \
  X(EClass, 1) \
  X(ETech, 1) \
  X(VMNum, 6) \
  X(GeoidHeight, 10) \
  X(GeoidSource, 1) \
  X(GeoidModel, 4) \
  X(History, 900) \
  X(BoxScore, 1344) \
  X(PhotoFlag, 1) \
  X(UID, 10) \
  X(HClass, 1) \
  X(Reserved4, 5) \
  X(LocalAccNorth, 4) \
  X(LocalAccEast, 4) \
  X(LocalAccEllip, 4) \
  X(NetworkAccNorth, 4) \
  X(NetworkAccEast, 4) \
  X(NetworkAccEllip, 4) \
  X(HEpoch, 9) \
  X(ProgVersion, 5) \
  X(EndMark, 1)

struct DescRecord {
#define PV_DESC_MEMBER(name, width) FixedText<width> name;
  PV_DESC_RECORD_FIELDS(PV_DESC_MEMBER)
#undef PV_DESC_MEMBER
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

// The project record's layout, in file order, from the same list (offsets as
// the compiler placed the members).
#define PV_DESC_COUNT(name, width) +1
inline constexpr std::size_t kDescRecordFieldCount = 0 PV_DESC_RECORD_FIELDS(PV_DESC_COUNT);
#undef PV_DESC_COUNT
#define PV_DESC_ROW(name, width) RecordField{#name, offsetof(DescRecord, name), width},
inline constexpr std::array<RecordField, kDescRecordFieldCount> kDescRecordFields = {
    PV_DESC_RECORD_FIELDS(PV_DESC_ROW)};
#undef PV_DESC_ROW
static_assert(kDescRecordFieldCount == 120);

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
