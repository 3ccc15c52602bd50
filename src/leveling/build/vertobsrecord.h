#pragma once
// The records of the vertical observation file (.hgz), of the reset leveling
// file (.hgz88) and of the equipment tables inst.dat and Rods.dat.
//
// A record is one line of at most 80 bytes (a Rods.dat line runs to 107):
// sequence number in columns 1-6, "*", the record code in 8-9, "*", then the
// fields of its kind. Every kind is a column table below (name, 1-based
// start column, width, the record editor's character class); one engine reads
// and writes every table, so a layout change is a one-row edit here.
//
// Invariants a newcomer must not break:
//  - The tables tile their records from column 1 (static assertions below);
//    unnamed gaps are rows named "Blank".
//  - Reading never fails: a field beyond the end of a short record reads as
//    blanks; a number field left blank is no number (none, never 0), one
//    that holds something is read leniently (blanks ignored, the longest
//    leading number, 0 when none).
//  - Writers place each field at its first column with blanks filling any gap
//    before it and pad nothing after the last field, so a record ends after
//    its last written field. A value never runs into the next field: it is
//    cut to its field's width.
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One field of an observation-file record.
struct VertObsColumn {
  std::string_view name;
  int start;       // 1-based column
  int width;
  char fieldClass;  // the editor's class: '0' fixed text, '1' digits, '2'/'3'
                    // digits and ".", '4'-'7' also "-", '8' letters, '9'
                    // letters, digits, "." and "-"; ' ' for a blank filler
};

// A record kind: its code (columns 8-9; "" for the identification record and
// the terminator, whose 8-9 hold the job code), its name and its columns.
struct VertObsLayout {
  std::string_view code;
  std::string_view name;
  int length;  // column of the last field's end
  std::span<const VertObsColumn> columns;
};

#define PV_VCOL(name, start, width, cls) \
  VertObsColumn { name, start, width, cls }
#define PV_VCOMMON                                                                    \
  PV_VCOL("SequenceNumber", 1, 6, '1'), PV_VCOL("Star1", 7, 1, '0'),                  \
      PV_VCOL("RecordCode", 8, 2, '0'), PV_VCOL("Star2", 10, 1, '0')

inline constexpr auto kDatasetIdentificationColumns = std::to_array<VertObsColumn>({
    PV_VCOL("SequenceNumber", 1, 6, '1'), PV_VCOL("Star1", 7, 1, '0'),
    PV_VCOL("JobCode", 8, 2, '9'), PV_VCOL("Star2", 10, 1, '0'),
    PV_VCOL("DataClass", 11, 4, '0'), PV_VCOL("DataType", 15, 4, '0'),
    PV_VCOL("OrganizationCode", 19, 6, '9'), PV_VCOL("OrganizationName", 25, 42, '9'),
    PV_VCOL("Datum", 67, 6, '9'), PV_VCOL("DateCreated", 73, 8, '1')});

inline constexpr auto kTerminatorColumns = std::to_array<VertObsColumn>({
    PV_VCOL("SequenceNumber", 1, 6, '1'), PV_VCOL("Star1", 7, 1, '0'),
    PV_VCOL("JobCode", 8, 2, '9'), PV_VCOL("Star2", 10, 1, '0')});

inline constexpr auto kLineColumns = std::to_array<VertObsColumn>({
    PV_VCOMMON, PV_VCOL("AccessionNumber", 11, 8, '9'), PV_VCOL("LinePartNumber", 19, 4, '1'),
    PV_VCOL("RelevelCode", 23, 1, '8'), PV_VCOL("FieldObsStart", 24, 8, '1'),
    PV_VCOL("FieldObsComp", 32, 8, '1'), PV_VCOL("Units", 40, 2, '8'),
    PV_VCOL("ToleranceFactor", 42, 4, '3'), PV_VCOL("OrderClass", 46, 2, '1'),
    PV_VCOL("StateOrCountry", 48, 2, '8'), PV_VCOL("StateOrCountry2", 50, 2, '8'),
    PV_VCOL("StateOrCountry3", 52, 2, '8'), PV_VCOL("ResponsiblePerson", 54, 3, '8'),
    PV_VCOL("ObservingAgency", 57, 20, '9'), PV_VCOL("Blank", 77, 1, ' '),
    PV_VCOL("SingleDoubleRun", 78, 1, '1'), PV_VCOL("RejectionMethod", 79, 1, '8'),
    PV_VCOL("PositionCode", 80, 1, '1')});

inline constexpr auto kLineTitleColumns =
    std::to_array<VertObsColumn>({PV_VCOMMON, PV_VCOL("LineTitle", 11, 70, '9')});
inline constexpr auto kLineTitleContinuationColumns = std::to_array<VertObsColumn>(
    {PV_VCOMMON, PV_VCOL("LineTitleContinuation", 11, 70, '9')});
inline constexpr auto kCommentColumns =
    std::to_array<VertObsColumn>({PV_VCOMMON, PV_VCOL("Comments", 11, 70, '9')});

inline constexpr auto kInstrumentColumns = std::to_array<VertObsColumn>({
    PV_VCOMMON, PV_VCOL("EquipmentCode", 11, 3, '1'), PV_VCOL("InstSerialNumber", 14, 8, '9'),
    PV_VCOL("Manufacturer", 22, 16, '9'), PV_VCOL("Model", 38, 12, '9'),
    PV_VCOL("Agency", 50, 20, '9'), PV_VCOL("Blank", 70, 2, ' '),
    PV_VCOL("DateDetermined", 72, 6, '1'), PV_VCOL("StadiaFactor", 78, 3, '1')});

inline constexpr auto kRodInformationColumns = std::to_array<VertObsColumn>({
    PV_VCOMMON, PV_VCOL("EquipmentCode", 11, 3, '1'), PV_VCOL("RodSerialNumber", 14, 8, '9'),
    PV_VCOL("Manufacturer", 22, 16, '9'), PV_VCOL("ModelOrType", 38, 12, '9'),
    PV_VCOL("Agency", 50, 20, '9'), PV_VCOL("RodUnits", 70, 2, '8'),
    PV_VCOL("GraduationCode", 72, 1, '9')});

inline constexpr auto kRodStandardizationColumns = std::to_array<VertObsColumn>({
    PV_VCOMMON, PV_VCOL("EquipmentCode", 11, 3, '1'), PV_VCOL("RodSerialNumber", 14, 8, '9'),
    PV_VCOL("Laboratory", 22, 6, '9'), PV_VCOL("DateOfStandardization", 28, 6, '1'),
    PV_VCOL("TemperatureScale", 34, 1, '8'), PV_VCOL("StandardizationTemp", 35, 4, '7'),
    PV_VCOL("CoefOfExpansion", 39, 6, '3'), PV_VCOL("AssumedFlag", 45, 1, '8'),
    PV_VCOL("RodExcess", 46, 6, '7'), PV_VCOL("Blank", 52, 1, ' '),
    PV_VCOL("IndexError", 53, 6, '7')});

// The columns a Rods.dat line adds after the *22* record's column 58.
inline constexpr auto kRodRecordExtraColumns = std::to_array<VertObsColumn>({
    PV_VCOL("Owner", 59, 6, '9'), PV_VCOL("Blank", 65, 5, ' '), PV_VCOL("RodUnits", 70, 2, '8'),
    PV_VCOL("GraduationCode", 72, 1, '9'), PV_VCOL("Manufacturer", 73, 16, '9'),
    PV_VCOL("RodType", 89, 12, '9'), PV_VCOL("Blank", 101, 1, ' '),
    PV_VCOL("DateOfFirstStandardization", 102, 6, '1')});

inline constexpr auto kRodCalibrationColumns = std::to_array<VertObsColumn>({
    PV_VCOMMON, PV_VCOL("EquipmentCode", 11, 3, '1'), PV_VCOL("RodSerialNumber", 14, 8, '9'),
    PV_VCOL("Laboratory", 22, 6, '9'), PV_VCOL("DateOfCalibration", 28, 6, '1'),
    PV_VCOL("TemperatureScale", 34, 1, '8'), PV_VCOL("CalibrationTemp", 35, 4, '7'),
    PV_VCOL("UnitsOfMeasLength", 39, 2, '8'), PV_VCOL("Interval1StartPt", 41, 3, '1'),
    PV_VCOL("Interval1EndPt", 44, 3, '1'), PV_VCOL("MeasuredLength1", 47, 7, '1'),
    PV_VCOL("Interval2StartPt", 54, 3, '1'), PV_VCOL("Interval2EndPt", 57, 3, '1'),
    PV_VCOL("MeasuredLength2", 60, 7, '1'), PV_VCOL("Interval3StartPt", 67, 3, '1'),
    PV_VCOL("Interval3EndPt", 70, 3, '1'), PV_VCOL("MeasuredLength3", 73, 7, '1')});

inline constexpr auto kSectionColumns = std::to_array<VertObsColumn>({
    PV_VCOMMON, PV_VCOL("SurveyPtNumber", 11, 4, '1'), PV_VCOL("Designation", 15, 25, '9'),
    PV_VCOL("DistanceUnits", 40, 2, '8'), PV_VCOL("AccumulatedDistance", 42, 8, '3'),
    PV_VCOL("ElevationUnits", 50, 2, '8'), PV_VCOL("FieldElevation", 52, 10, '7'),
    PV_VCOL("PID", 62, 6, '9'), PV_VCOL("Lat", 68, 6, '1'), PV_VCOL("Lon", 74, 7, '1')});

inline constexpr auto kEquipmentColumns = std::to_array<VertObsColumn>({
    PV_VCOMMON, PV_VCOL("DateOfRunning", 11, 6, '1'), PV_VCOL("InstrumentCode", 17, 3, '1'),
    PV_VCOL("InstrumentSerialNumber", 20, 8, '9'), PV_VCOL("MicrometerFlag", 28, 1, '8'),
    PV_VCOL("Rod1Code", 29, 3, '1'), PV_VCOL("Rod1SerialNumber", 32, 8, '9'),
    PV_VCOL("Rod2Code", 40, 3, '1'), PV_VCOL("Rod2SerialNumber", 43, 8, '9'),
    PV_VCOL("AvgHtOfInst", 51, 3, '1'), PV_VCOL("UpperProbeHt", 54, 3, '1'),
    PV_VCOL("LowerProbeHt", 57, 3, '1'), PV_VCOL("MiddleProbeHt", 60, 3, '1'),
    PV_VCOL("Blank", 63, 2, ' '), PV_VCOL("TanOfCollError", 65, 5, '7'),
    PV_VCOL("TimeZoneIndicator", 70, 1, '8'), PV_VCOL("TimeOfColl", 71, 4, '1')});

inline constexpr auto kRunningColumns = std::to_array<VertObsColumn>({
    PV_VCOMMON, PV_VCOL("DateOfRunning", 11, 6, '1'), PV_VCOL("StartingPtNumber", 17, 4, '1'),
    PV_VCOL("EndingPtNumber", 21, 4, '1'), PV_VCOL("TimeZoneIndicator", 25, 1, '8'),
    PV_VCOL("StartingTime", 26, 4, '1'), PV_VCOL("EndingTime", 30, 4, '1'),
    PV_VCOL("TemperatureScale", 34, 1, '8'), PV_VCOL("StartingTemp", 35, 4, '7'),
    PV_VCOL("EndingTemp", 39, 4, '7'), PV_VCOL("WindIndicator", 43, 1, '1'),
    PV_VCOL("SunIndicator", 44, 1, '1'), PV_VCOL("NumberOfSetups", 45, 3, '1'),
    PV_VCOL("StadiaIntervalCode", 48, 1, '8'), PV_VCOL("SumOfBSStadia", 49, 5, '1'),
    PV_VCOL("SumOfFSStadia", 54, 5, '1'), PV_VCOL("DistanceUnits", 59, 2, '8'),
    PV_VCOL("LengthOfRunning", 61, 5, '3'), PV_VCOL("ElevationUnits", 66, 2, '8'),
    PV_VCOL("ElevationDifference", 68, 10, '7'), PV_VCOL("ObserverInitials", 78, 3, '8')});

inline constexpr auto kCrossingColumns = std::to_array<VertObsColumn>({
    PV_VCOMMON, PV_VCOL("DateOfCrossing", 11, 6, '1'), PV_VCOL("StartingPtNumber", 17, 4, '1'),
    PV_VCOL("EndingPtNumber", 21, 4, '1'), PV_VCOL("TimeZoneIndicator", 25, 1, '8'),
    PV_VCOL("StartingTime", 26, 4, '1'), PV_VCOL("EndingTime", 30, 4, '1'),
    PV_VCOL("Blank", 34, 25, ' '), PV_VCOL("UnitsOfLength", 59, 2, '8'),
    PV_VCOL("CrossingLength", 61, 5, '3'), PV_VCOL("ElevDiffUnits", 66, 2, '8'),
    PV_VCOL("ElevationDifference", 68, 10, '7')});

inline constexpr auto kCorrectionColumns = std::to_array<VertObsColumn>({
    PV_VCOMMON, PV_VCOL("DateOfRunning", 11, 6, '1'), PV_VCOL("StartingPtNumber", 17, 4, '1'),
    PV_VCOL("EndingPtNumber", 21, 4, '1'), PV_VCOL("StartingTime", 25, 4, '1'),
    PV_VCOL("RefractionCorr", 29, 7, '7'), PV_VCOL("FieldOfficeRejection", 36, 1, '8'),
    PV_VCOL("RodCorrection", 37, 7, '7'), PV_VCOL("TemperatureScale", 44, 1, '8'),
    PV_VCOL("MeanTempUpperProbe", 45, 5, '7'), PV_VCOL("MeanTempLowerProbe", 50, 5, '7'),
    PV_VCOL("MeanTempMiddleProbe", 55, 5, '7'), PV_VCOL("TemperatureCode", 60, 1, '8'),
    PV_VCOL("Blank", 61, 10, ' '), PV_VCOL("PartialRefractionCorr", 71, 10, '7')});

#define PV_VRESET                                                                   \
  PV_VCOMMON, PV_VCOL("State", 11, 2, '8'), PV_VCOL("Dash", 13, 1, '0'),            \
      PV_VCOL("StateCode", 14, 3, '1')

inline constexpr auto kOriginalBenchMarkColumns = std::to_array<VertObsColumn>({
    PV_VRESET, PV_VCOL("PidOfOriginalBM", 17, 6, '9'), PV_VCOL("Blank", 23, 1, ' '),
    PV_VCOL("DesigOfOriginalBM", 24, 25, '9'), PV_VCOL("QuadIdentifier", 49, 6, '1'),
    PV_VCOL("Blank", 55, 1, ' '), PV_VCOL("QuadLineNumber", 56, 4, '1'),
    PV_VCOL("Blank", 60, 8, ' '), PV_VCOL("YearOriginalBMSet", 68, 4, '1'),
    PV_VCOL("Units", 72, 1, '8'), PV_VCOL("ElevOfOriginalBM", 73, 8, '3')});

inline constexpr auto kResetRunningColumns = std::to_array<VertObsColumn>({
    PV_VRESET, PV_VCOL("PidOfOriginalBM", 17, 6, '9'), PV_VCOL("Blank", 23, 1, ' '),
    PV_VCOL("PidOfReplacementBM", 24, 6, '9'), PV_VCOL("Blank", 30, 1, ' '),
    PV_VCOL("ObservingAgency", 31, 32, '9'), PV_VCOL("DateOfObservation", 63, 8, '1'),
    PV_VCOL("Blank", 71, 1, ' '), PV_VCOL("Units", 72, 1, '8'),
    PV_VCOL("ElevDiffSign", 73, 1, '4'), PV_VCOL("ElevationDifference", 74, 7, '1')});

inline constexpr auto kResetBenchMarkColumns = std::to_array<VertObsColumn>({
    PV_VRESET, PV_VCOL("PidOfReplacementBM", 17, 6, '9'), PV_VCOL("Blank", 23, 1, ' '),
    PV_VCOL("DesigOfReplacementBM", 24, 25, '9'), PV_VCOL("Blank", 49, 19, ' '),
    PV_VCOL("YearReplacementBMSet", 68, 4, '1'), PV_VCOL("Units", 72, 1, '8'),
    PV_VCOL("ElevOfReplacementBM", 73, 8, '3')});

#undef PV_VRESET
#undef PV_VCOMMON
#undef PV_VCOL

// The Rods.dat line: the *22* columns followed by the table's own.
inline constexpr auto kRodRecordColumns = [] {
  std::array<VertObsColumn, kRodStandardizationColumns.size() + kRodRecordExtraColumns.size()> all{};
  std::size_t i = 0;
  for (const VertObsColumn& c : kRodStandardizationColumns) all[i++] = c;
  for (const VertObsColumn& c : kRodRecordExtraColumns) all[i++] = c;
  return all;
}();

// True when the columns run on from column 1 without a gap or overlap.
template <std::size_t N>
constexpr bool VertObsColumnsTile(const std::array<VertObsColumn, N>& cols, int length) {
  int next = 1;
  for (const VertObsColumn& c : cols) {
    if (c.start != next || c.width <= 0) return false;
    next = c.start + c.width;
  }
  return next == length + 1;
}

static_assert(VertObsColumnsTile(kDatasetIdentificationColumns, 80));
static_assert(VertObsColumnsTile(kTerminatorColumns, 10));
static_assert(VertObsColumnsTile(kLineColumns, 80));
static_assert(VertObsColumnsTile(kLineTitleColumns, 80));
static_assert(VertObsColumnsTile(kLineTitleContinuationColumns, 80));
static_assert(VertObsColumnsTile(kCommentColumns, 80));
static_assert(VertObsColumnsTile(kInstrumentColumns, 80));
static_assert(VertObsColumnsTile(kRodInformationColumns, 72));
static_assert(VertObsColumnsTile(kRodStandardizationColumns, 58));
static_assert(VertObsColumnsTile(kRodRecordColumns, 107));
static_assert(VertObsColumnsTile(kRodCalibrationColumns, 79));
static_assert(VertObsColumnsTile(kSectionColumns, 80));
static_assert(VertObsColumnsTile(kEquipmentColumns, 74));
static_assert(VertObsColumnsTile(kRunningColumns, 80));
static_assert(VertObsColumnsTile(kCrossingColumns, 77));
static_assert(VertObsColumnsTile(kCorrectionColumns, 80));
static_assert(VertObsColumnsTile(kOriginalBenchMarkColumns, 80));
static_assert(VertObsColumnsTile(kResetRunningColumns, 80));
static_assert(VertObsColumnsTile(kResetBenchMarkColumns, 80));

inline constexpr VertObsLayout DatasetIdentificationRecord{
    "", "DatasetIdentificationRecord", 80, kDatasetIdentificationColumns};
inline constexpr VertObsLayout TerminatorRecord{"", "TerminatorRecord", 10, kTerminatorColumns};
inline constexpr VertObsLayout LineRecord{"10", "LineRecord", 80, kLineColumns};
inline constexpr VertObsLayout LineTitleRecord{"11", "LineTitleRecord", 80, kLineTitleColumns};
inline constexpr VertObsLayout LineTitleContinuation12{"12", "LineTitleContinuationRecord", 80,
                                                       kLineTitleContinuationColumns};
inline constexpr VertObsLayout LineTitleContinuation13{"13", "LineTitleContinuationRecord", 80,
                                                       kLineTitleContinuationColumns};
inline constexpr VertObsLayout LineTitleContinuation14{"14", "LineTitleContinuationRecord", 80,
                                                       kLineTitleContinuationColumns};
inline constexpr VertObsLayout CommentRecord{"15", "CommentRecord", 80, kCommentColumns};
inline constexpr VertObsLayout InstrumentRecord{"20", "InstrumentRecord", 80, kInstrumentColumns};
inline constexpr VertObsLayout RodInformationRecord{"21", "RodInformationRecord", 72,
                                                    kRodInformationColumns};
inline constexpr VertObsLayout RodStandardizationRecord{"22", "RodStandardizationRecord", 58,
                                                        kRodStandardizationColumns};
inline constexpr VertObsLayout RodCalibrationRecord{"23", "RodCalibrationRecord", 79,
                                                    kRodCalibrationColumns};
inline constexpr VertObsLayout SectionRecord{"30", "SectionRecord", 80, kSectionColumns};
inline constexpr VertObsLayout EquipmentRecord{"40", "EquipmentRecord", 74, kEquipmentColumns};
inline constexpr VertObsLayout RunningRecord{"41", "RunningRecord", 80, kRunningColumns};
inline constexpr VertObsLayout CrossingRecord{"42", "CrossingRecord", 77, kCrossingColumns};
inline constexpr VertObsLayout CorrectionRecord{"43", "CorrectionRecord", 80, kCorrectionColumns};
inline constexpr VertObsLayout OriginalBenchMarkRecord{"90", "OriginalBenchMarkRecord", 80,
                                                       kOriginalBenchMarkColumns};
inline constexpr VertObsLayout ResetRunningRecord{"91", "ResetRunningRecord", 80,
                                                  kResetRunningColumns};
inline constexpr VertObsLayout ResetBenchMarkRecord{"92", "ResetBenchMarkRecord", 80,
                                                    kResetBenchMarkColumns};
// A line of Rods.dat: a *22* record extended to column 107. inst.dat lines are
// InstrumentRecord.
inline constexpr VertObsLayout RodRecord{"22", "RodRecord", 107, kRodRecordColumns};

// Every layout of an observation or reset file, the equipment-table forms
// included (RodRecord last).
std::span<const VertObsLayout* const> AllVertObsLayouts();

// The layout of a record code ("10" ... "92"); nullptr for another code.
// "22" gives the observation file's RodStandardizationRecord.
const VertObsLayout* VertObsLayoutOf(std::string_view code);

// A column of a layout by name (the first of that name); nullptr when none.
const VertObsColumn* FindVertObsColumn(const VertObsLayout& layout, std::string_view name);

// One record as bytes, with column access and a field-placing writer.
class VertObsRecord {
 public:
  VertObsRecord() = default;
  explicit VertObsRecord(std::string text) : text_(std::move(text)) {}

  const std::string& text() const { return text_; }

  // Characters `start` to `start + width - 1`, blanks for those beyond the
  // end of the record (always `width` characters).
  std::string Cols(int start, int width) const;
  std::string Field(const VertObsColumn& col) const { return Cols(col.start, col.width); }
  // By name in `layout`; "" for a name the layout does not have.
  std::string Field(const VertObsLayout& layout, std::string_view name) const;

  // The number a field holds (TakenValue): none when the field is blank,
  // else read leniently (blanks ignored, the longest leading number, 0 when
  // none). None too for a name the layout does not have.
  std::optional<double> Number(int start, int width) const;
  std::optional<double> Number(const VertObsLayout& layout, std::string_view name) const;

  // Columns 7-10 ("*41*") and the record code of columns 8-9 ("41").
  std::string Kind() const { return Cols(7, 4); }
  std::string Code() const { return Cols(8, 2); }

  // Places `value` at column `start`, cut to `width`: blanks fill any gap
  // before it; when the record goes on past the field, the rest of the field
  // is blanked, otherwise the record ends after the value.
  void Place(int start, int width, std::string_view value);
  void Place(const VertObsColumn& col, std::string_view value) {
    Place(col.start, col.width, value);
  }
  // By name; false (record unchanged) for a name the layout does not have.
  bool Place(const VertObsLayout& layout, std::string_view name, std::string_view value);

 private:
  std::string text_;
};

// Field values by column name.
using VertObsValues = std::vector<std::pair<std::string_view, std::string>>;

// A record of `layout`: the sequence number formatted "000000", "*", the
// layout's code ("" keeps the job code of `values`), "*", then each value
// placed at its column in table order. Fields without a value are not
// written, so the record ends after the last field given. The fixed texts of
// the identification record ("VERT", "OBS ") are written when not given.
std::string BuildVertObsRecord(const VertObsLayout& layout, long sequenceNumber,
                               const VertObsValues& values);
