#pragma once
// OldDescRecord: the shorter record of project files written by earlier
// versions (88 fields, 5,783 bytes). Nothing writes this layout; opening such
// a project converts it once into DescRecord records (ConvertOldDesFile,
// run from LoadDesFile).
//
// Member names are those of the DescRecord field each old field feeds; the
// four that are not copied as they are: DatumTag (4 wide, followed by two
// blanks), LaplaceCorr (cleaned with PadField), NetworkName (turned into
// network codes), DescText (historical and new text, split at the last "|"),
// History (20 entries of 15 bytes: date, condition, agency).
#include <array>
#include <cstddef>
#include <string>
#include <type_traits>

#include "store/descrecord.h"

inline constexpr std::size_t kOldDescRecordLength = 5783;

struct OldDescRecord {
  FixedText<1> DRCode;
  FixedText<1> RecCode;
  FixedText<4> SSN;
  FixedText<6> PID;
  FixedText<1> Condition;
  FixedText<50> Designation;
  FixedText<50> Alias;
  FixedText<50> Stamping;
  FixedText<35> QuadName;
  FixedText<5> AppCodes;
  FixedText<1> SatUse;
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
  FixedText<8> ModeledGravity;
  FixedText<8> DynamicHeight;
  FixedText<4> DatumTag;
  FixedText<6> LaplaceCorr;
  FixedText<5> SPCZone1;
  FixedText<5> SPCZone2;
  FixedText<5> SPCZone3;
  FixedText<5> SPCZone4;
  FixedText<4> NetworkName;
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
  FixedText<10> OrthoHeight;
  FixedText<2> OrthoHeightUnits;
  FixedText<1> VSource;
  FixedText<2> VDatum;
  FixedText<4> VEpoch;
  FixedText<8> VAdjDate;
  FixedText<1> VOrder;
  FixedText<1> VClass;
  FixedText<1> VTech;
  FixedText<4900> DescText;
  FixedText<10> EllipHeight;
  FixedText<2> EllipHeightUnits;
  FixedText<1> ESource;
  FixedText<2> EDatum;
  FixedText<4> EEpoch;
  FixedText<8> EAdjDate;
  FixedText<1> EOrder;
  FixedText<1> EClass;
  FixedText<1> ETech;
  FixedText<6> VMNum;
  FixedText<10> GeoidHeight;
  FixedText<1> GeoidSource;
  FixedText<4> GeoidModel;
  FixedText<300> History;
};

static_assert(sizeof(OldDescRecord) == kOldDescRecordLength, "OldDescRecord must be the 5,783-byte file image");
static_assert(alignof(OldDescRecord) == 1 && std::is_trivially_copyable_v<OldDescRecord>);
static_assert(std::is_standard_layout_v<OldDescRecord>);

// The old record's layout, in file order (names as in the struct).
inline constexpr std::array<RecordField, 88> kOldDescRecordFields = {{
    {"DRCode", 0, 1},
    {"RecCode", 1, 1},
    {"SSN", 2, 4},
    {"PID", 6, 6},
    {"Condition", 12, 1},
    {"Designation", 13, 50},
    {"Alias", 63, 50},
    {"Stamping", 113, 50},
    {"QuadName", 163, 35},
    {"AppCodes", 198, 5},
    {"SatUse", 203, 1},
    {"Country", 204, 2},
    {"State", 206, 2},
    {"County", 208, 25},
    {"SurfCat", 233, 1},
    {"SurfType", 234, 2},
    {"SurfSetCode", 236, 2},
    {"SetPhrase", 238, 32},
    {"SurfStability", 270, 1},
    {"SurfMagCode", 271, 1},
    {"FPRCode", 272, 1},
    {"FPRHeight", 273, 4},
    {"FPRUnits", 277, 2},
    {"RodDepth", 279, 4},
    {"RodDepthUnits", 283, 2},
    {"SleeveDepth", 285, 4},
    {"SleeveUnits", 289, 2},
    {"LogoAgency", 291, 6},
    {"SetAgency", 297, 6},
    {"DateSet", 303, 8},
    {"SetCOP", 311, 3},
    {"RecAgency", 314, 6},
    {"RecCOP", 320, 3},
    {"DateRecovered", 323, 8},
    {"TransCode", 331, 1},
    {"PackTime", 332, 4},
    {"Reserved1", 336, 1},
    {"UdgCategory", 337, 1},
    {"UdgType", 338, 2},
    {"UdgSetCode", 340, 2},
    {"UdgDateSet", 342, 8},
    {"UdgMagCode", 350, 1},
    {"UdgStability", 351, 1},
    {"ModeledGravity", 352, 8},
    {"DynamicHeight", 360, 8},
    {"DatumTag", 368, 4},
    {"LaplaceCorr", 372, 6},
    {"SPCZone1", 378, 5},
    {"SPCZone2", 383, 5},
    {"SPCZone3", 388, 5},
    {"SPCZone4", 393, 5},
    {"NetworkName", 398, 4},
    {"ResetOldPID", 402, 6},
    {"ResetOldDesig", 408, 50},
    {"LatHemi", 458, 1},
    {"Latitude", 459, 12},
    {"LonHemi", 471, 1},
    {"Longitude", 472, 13},
    {"HSource", 485, 1},
    {"HDatum", 486, 2},
    {"HEpochYear", 488, 4},
    {"HAdjDate", 492, 8},
    {"HOrder", 500, 1},
    {"HTech", 501, 1},
    {"OrthoHeight", 502, 10},
    {"OrthoHeightUnits", 512, 2},
    {"VSource", 514, 1},
    {"VDatum", 515, 2},
    {"VEpoch", 517, 4},
    {"VAdjDate", 521, 8},
    {"VOrder", 529, 1},
    {"VClass", 530, 1},
    {"VTech", 531, 1},
    {"DescText", 532, 4900},
    {"EllipHeight", 5432, 10},
    {"EllipHeightUnits", 5442, 2},
    {"ESource", 5444, 1},
    {"EDatum", 5445, 2},
    {"EEpoch", 5447, 4},
    {"EAdjDate", 5451, 8},
    {"EOrder", 5459, 1},
    {"EClass", 5460, 1},
    {"ETech", 5461, 1},
    {"VMNum", 5462, 6},
    {"GeoidHeight", 5468, 10},
    {"GeoidSource", 5478, 1},
    {"GeoidModel", 5479, 4},
    {"History", 5483, 300},
}};

static_assert(LayoutTilesRecord(kOldDescRecordFields, kOldDescRecordLength));

inline constexpr std::size_t kOldHistoryEntries = 20, kOldHistoryEntryWidth = 15;

// The old record from its file bytes (a short text reads as blanks).
void SetOldRecordBytes(OldDescRecord& rec, std::string_view bytes);

// Converts one old record into `out`: starts it blank as ClearRecord leaves
// it, copies and derives every field, stamps the version text and "@".
void ConvertOldRecord(const OldDescRecord& old, DescRecord& out);

// Network membership code for an old network name ("PACS" -> "P", "SACS" ->
// "S", "FBN" -> "A", "CBN" -> "B", "CORS" -> "C"; NULs blanked, trimmed);
// empty for anything else.
std::string NetworkCodeForOldName(std::string_view name);

// Converts every record of the old-layout file at oldPath, in order and under
// the same record numbers, into a new file at newPath (created empty; a file
// of that name is replaced, not written over). Each record passes through
// CurDesc. A file of fewer than 2 records is not converted and no error is
// reported. errorText is left untouched on success and set to the failure's
// description otherwise (newPath may then hold a partial file; oldPath is
// never written).
void ConvertOldDesFile(const std::string& oldPath, const std::string& newPath,
                       std::string& errorText);

// The same, converting any file of at least `minRecords` records. Returns the
// number of records written (0 when the file had fewer than minRecords).
long ConvertOldDesRecords(const std::string& oldPath, const std::string& newPath,
                          std::string& errorText, long minRecords);
