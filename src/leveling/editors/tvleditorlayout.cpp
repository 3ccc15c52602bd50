/*
 * Describes fixed-column records as tables of rows, and uses the same table to show a record's
 * items and to write the record back. TvlRecordCode reads the code, TvlEditorLayoutOf turns it
 * into a layout, and TvlEditorItemTexts cuts the shown texts out of the record. RebuildTvlRecord
 * then writes columns 1-10 and the rows' pieces in order; EditedTvlRecord takes that result,
 * restores or reformats one item of record 41 and settles the length. Texts are matched to rows by
 * position alone, so they must stay in the order of TvlEditorItems. A build-time check keeps the
 * tables and the columns in agreement.
 */
#include "leveling/editors/tvleditorlayout.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "leveling/build/vertobsrecord.h"
#include "leveling/editors/storedlength.h"
#include "platform/disk.h"
#include "platform/numbertext.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/texthelpers.h"

namespace {

using W = TvlWrite;

// A column of a record's table by name (a wrong name fails the build).
template <std::size_t N>
constexpr VertObsColumn Col(const std::array<VertObsColumn, N>& table, std::string_view name) {
  // Starts and widths come from the record's own column table, so a column moved there moves here
  // as well, and Tiles then tells whether its neighbours still fit.
  for (const VertObsColumn& c : table)
    if (c.name == name) return c;
  throw "no such column";
}

// An item shown from its columns and written with PadField to their width.
constexpr TvlEditorRow Fld(VertObsColumn c, std::string_view caption, std::string_view tip = "") {
  // The values go by position: item, caption, start, width, mask, tip, label tip, locked, fixed
  // text, write kind, written width, pattern or literal. The other helpers with a braced list use
  // the same order, so a member added to or moved in TvlEditorRow has to be followed in each of
  // them.
  return {true, caption, c.start, c.width, c.fieldClass, tip, "", false, "", W::Field, c.width, ""};
}
// A reading (a temperature, a length) written with PadField, refused when
// it does not fit: cut, it would be another reading.
constexpr TvlEditorRow Whole(VertObsColumn c, std::string_view caption) {
  TvlEditorRow r = Fld(c, caption);
  r.write = W::FieldWhole;
  return r;
}
// A number the record right-justifies, written as typed, right-aligned.
constexpr TvlEditorRow Num(VertObsColumn c, std::string_view caption, std::string_view tip = "") {
  TvlEditorRow r = Fld(c, caption, tip);
  r.write = W::Right;
  return r;
}
// An item written narrower than it is shown.
constexpr TvlEditorRow FldCut(VertObsColumn c, std::string_view caption, int written) {
  TvlEditorRow r = Fld(c, caption);
  // Start and width stay as they are, so the item is still read from all its shown columns. The
  // columns no longer written must be filled by the rows that follow, or Tiles fails.
  r.writeWidth = written;
  return r;
}
// An item written with PadFormat.
constexpr TvlEditorRow Fmt(VertObsColumn c, std::string_view caption, std::string_view pattern,
                           std::string_view tip = "") {
  // The written width stays 0 because WrittenWidth takes the pattern's length instead: "0000"
  // fills four columns.
  return {true, caption, c.start, c.width, c.fieldClass, tip, "", false, "", W::Format, 0, pattern};
}
// An item written with a plain pattern.
constexpr TvlEditorRow Pat(VertObsColumn c, std::string_view caption, std::string_view pattern) {
  // In RebuildTvlRecord this kind writes an empty text as blanks and refuses a text that is no
  // number; Format makes neither test.
  return {true, caption, c.start, c.width, c.fieldClass, "", "", false, "", W::Pattern, 0, pattern};
}
constexpr TvlEditorRow Locked(TvlEditorRow r) {
  r.locked = true;
  return r;
}
constexpr TvlEditorRow WithLabelTip(TvlEditorRow r, std::string_view tip) {
  r.labelTip = tip;
  return r;
}
// An item that shows a fixed text; `write` Literal writes that text.
constexpr TvlEditorRow Fixed(std::string_view caption, std::string_view text, char mask,
                             bool locked, TvlWrite write) {
  // A start of 0 marks an item without columns of its own: TvlEditorItemTexts shows the fixed text
  // instead, and Tiles skips the column comparison. Only a Literal item carries a text to be
  // written.
  return {true, caption, 0, 0, mask, "", "", locked, text, write, 0,
          write == W::Literal ? text : std::string_view()};
}
// A gap takes up columns but is no item: it uses up no text and no mask digit.
constexpr TvlEditorRow Gap(int blanks) {
  return {false, "", 0, 0, '0', "", "", false, "", W::Blanks, blanks, ""};
}
constexpr TvlEditorRow GapText(std::string_view text) {
  return {false, "", 0, 0, '0', "", "", false, "", W::Literal, 0, text};
}

// This is the build-time counterpart of the switch in RebuildTvlRecord. A new write kind needs its
// case in both, otherwise Tiles counts other widths than those really written.
constexpr int WrittenWidth(const TvlEditorRow& r) {
  switch (r.write) {
    case W::Field:
    case W::FieldWhole:
    case W::Right:
    case W::Blanks:
      return r.writeWidth;
    case W::Format:
    case W::Pattern:
    case W::Literal:
      return static_cast<int>(r.text.size());
    case W::Nothing:
      return 0;
  }
  return 0;
}

// --- Line records -------------------------------------------------------------------------

constexpr auto kLineRows = std::to_array<TvlEditorRow>({
    Fld(Col(kLineColumns, "AccessionNumber"), "Accession Number (Lnnnnn)",
        "Project number assigned by QZV"),
    Fld(Col(kLineColumns, "LinePartNumber"), "Line/Part Number nnnn",
        "Part number assigned by submitter"),
    Fld(Col(kLineColumns, "RelevelCode"), "Relevel Code (R)"),
    Fld(Col(kLineColumns, "FieldObsStart"), "Field Obs Start (yyyymmdd)"),
    Fld(Col(kLineColumns, "FieldObsComp"), "Field Obs Comp (yyyymmdd)"),
    Fld(Col(kLineColumns, "Units"), "Units (aa)", "MM-Millimeters"),
    Fld(Col(kLineColumns, "ToleranceFactor"), "Tolerance Factor (n.n)",
        "MM per sq rt of km dist one way"),
    Fld(Col(kLineColumns, "OrderClass"), "Order/Class of survey (nn)"),
    Fld(Col(kLineColumns, "StateOrCountry"), "State or Country (aa)"),
    Fld(Col(kLineColumns, "StateOrCountry2"), "State or Country2 (aa)"),
    Fld(Col(kLineColumns, "StateOrCountry3"), "State or Country3 (aa)"),
    Fld(Col(kLineColumns, "ResponsiblePerson"), "Responsible Person (aaa)"),
    Fld(Col(kLineColumns, "ObservingAgency"), "Observing Agency (aaaaaa)",
        "Official agency symbol"),
    Gap(1),
    Fld(Col(kLineColumns, "SingleDoubleRun"), "Single/Double Run (n)",
        "1-single run, 2-Double run"),
    Fld(Col(kLineColumns, "RejectionMethod"), "Rejection Method (A or B)",
        "B-Halperin rejection algorithm used"),
    Fld(Col(kLineColumns, "PositionCode"), "Position Code (n)",
        "1-Geographic positions in *30* records"),
});
constexpr auto kLineTitleRows =
    std::to_array<TvlEditorRow>({Fld(Col(kLineTitleColumns, "LineTitle"), "Line Title")});
constexpr auto kContinuationRows = std::to_array<TvlEditorRow>(
    {Fld(Col(kLineTitleContinuationColumns, "LineTitleContinuation"), "Line Title Continuation")});
constexpr auto kCommentRows =
    std::to_array<TvlEditorRow>({Fld(Col(kCommentColumns, "Comments"), "Comments")});

// --- Equipment records --------------------------------------------------------------------

constexpr auto kInstrumentRows = std::to_array<TvlEditorRow>({
    Fld(Col(kInstrumentColumns, "EquipmentCode"), "QZV Equipment Code (nnn)"),
    Fld(Col(kInstrumentColumns, "InstSerialNumber"), "Inst Serial No. (aaaaaaaa)"),
    Fld(Col(kInstrumentColumns, "Manufacturer"), "Manufacturer"),
    Fld(Col(kInstrumentColumns, "Model"), "Model"),
    Fld(Col(kInstrumentColumns, "Agency"), "Agency (aaaaaa)"),
    Gap(2),
    Fld(Col(kInstrumentColumns, "DateDetermined"), "Date Determined (yymmdd)"),
    Fld(Col(kInstrumentColumns, "StadiaFactor"), "Stadia Factor (nnn)"),
});

// The closing gap fills the record up to column 80; after an edit KeepStoredLength may cut such
// blanks off again.
constexpr auto kRodInformationRows = std::to_array<TvlEditorRow>({
    Fmt(Col(kRodInformationColumns, "EquipmentCode"), "QZV Equipment Code (nnn)", "000"),
    Fld(Col(kRodInformationColumns, "RodSerialNumber"), "Rod Serial Number"),
    Fld(Col(kRodInformationColumns, "Manufacturer"), "Manufacturer"),
    Fld(Col(kRodInformationColumns, "ModelOrType"), "Model or Type"),
    Fld(Col(kRodInformationColumns, "Agency"), "Agency (aaaaaa)"),
    Fld(Col(kRodInformationColumns, "RodUnits"), "Rod Units (aa)"),
    Fld(Col(kRodInformationColumns, "GraduationCode"), "Graduation Code (n)"),
    Gap(8),
});

// These rows open both the 80-column record 22 and the 107-column Rods.dat record, and a macro
// lets the run of rows stand inside the braces of either table. They end at column 58, since
// record 22 reaches 80 with 22 blanks after them.
#define PV_ROD_STANDARDIZATION_ROWS                                                           \
  Fmt(Col(kRodStandardizationColumns, "EquipmentCode"), "QZV Equipment Code (nnn)", "000"),   \
      Fld(Col(kRodStandardizationColumns, "RodSerialNumber"), "Rod Serial Number (aaaaaaaa)"), \
      Fld(Col(kRodStandardizationColumns, "Laboratory"), "Laboratory (aaaaaa)"),              \
      Fld(Col(kRodStandardizationColumns, "DateOfStandardization"),                           \
          "Date of Standard. (yymmdd)"),                                                      \
      Fld(Col(kRodStandardizationColumns, "TemperatureScale"), "Temperature Scale (C or F)"), \
      Whole(Col(kRodStandardizationColumns, "StandardizationTemp"),                             \
          "Standardization Temp (nn.n)"),                                                     \
      Fld(Col(kRodStandardizationColumns, "CoefOfExpansion"), "Coef of Exp X 10000 (nnnnnn)"), \
      Fld(Col(kRodStandardizationColumns, "AssumedFlag"), "A-Flag (A if assumed)"),           \
      Fld(Col(kRodStandardizationColumns, "RodExcess"), "Rod Excess X 1000 (nnnnnn)"),        \
      Gap(1), Fld(Col(kRodStandardizationColumns, "IndexError"), "Index Error (nnnnnn)")

constexpr auto kRodStandardizationRows =
    std::to_array<TvlEditorRow>({PV_ROD_STANDARDIZATION_ROWS, Gap(22)});
// The owner starts at column 59, right after the shared rows, and the pieces from there on, gaps
// included, fill the 49 columns up to 107.
constexpr auto kRodsDatRows = std::to_array<TvlEditorRow>({
    PV_ROD_STANDARDIZATION_ROWS,
    Fld(Col(kRodRecordExtraColumns, "Owner"), "Owner (aaaaaa)"),
    Gap(5),
    Fld(Col(kRodRecordExtraColumns, "RodUnits"), "Rod Units (aa)"),
    Fld(Col(kRodRecordExtraColumns, "GraduationCode"), "Graduation Code (n)"),
    Fld(Col(kRodRecordExtraColumns, "Manufacturer"), "Manufacturer (16a)"),
    Fld(Col(kRodRecordExtraColumns, "RodType"), "Type (12a)"),
    Gap(1),
    Fld(Col(kRodRecordExtraColumns, "DateOfFirstStandardization"),
        "Date of first Stand. (yymmdd)"),
});
#undef PV_ROD_STANDARDIZATION_ROWS

// The three intervals repeat one group of start, end and measured length. "Measured Length
// (nnnnnnn)" therefore occurs three times, and an item has to be found by its index, not by its
// caption.
constexpr auto kRodCalibrationRows = std::to_array<TvlEditorRow>({
    Fmt(Col(kRodCalibrationColumns, "EquipmentCode"), "QZV Equipment Code (nnn)", "000"),
    Fld(Col(kRodCalibrationColumns, "RodSerialNumber"), "Rod Serial Number (aaaaaaaa)"),
    Fld(Col(kRodCalibrationColumns, "Laboratory"), "Laboratory (aaaaaa)"),
    Fld(Col(kRodCalibrationColumns, "DateOfCalibration"), "Date of Calibration (yymmdd)"),
    Fld(Col(kRodCalibrationColumns, "TemperatureScale"), "Temperature Scale (C or F)"),
    Whole(Col(kRodCalibrationColumns, "CalibrationTemp"), "Calibration Temp (nn.n)"),
    Fld(Col(kRodCalibrationColumns, "UnitsOfMeasLength"), "Units of Meas Length (FT, MT, YD)"),
    Fld(Col(kRodCalibrationColumns, "Interval1StartPt"), "Interval 1 St. Pt. (nnn)"),
    Fld(Col(kRodCalibrationColumns, "Interval1EndPt"), "Interval 1 End Pt. (nnn)"),
    Whole(Col(kRodCalibrationColumns, "MeasuredLength1"), "Measured Length (nnnnnnn)"),
    Fld(Col(kRodCalibrationColumns, "Interval2StartPt"), "Interval 2 St. Pt. (nnn)"),
    Fld(Col(kRodCalibrationColumns, "Interval2EndPt"), "Interval 2 End Pt. (nnn)"),
    Whole(Col(kRodCalibrationColumns, "MeasuredLength2"), "Measured Length (nnnnnnn)"),
    Fld(Col(kRodCalibrationColumns, "Interval3StartPt"), "Interval 3 St. Pt. (nnn)"),
    Fld(Col(kRodCalibrationColumns, "Interval3EndPt"), "Interval 3 End Pt. (nnn)"),
    Whole(Col(kRodCalibrationColumns, "MeasuredLength3"), "Measured Length (nnnnnnn)"),
    Gap(1),
});

// --- Abstract and running records ------------------------------------------------------------

constexpr auto kSectionRows = std::to_array<TvlEditorRow>({
    Fmt(Col(kSectionColumns, "SurveyPtNumber"), "Survey Pt Number (nnnn)", "0000"),
    Fld(Col(kSectionColumns, "Designation"), "Designation"),
    Fld(Col(kSectionColumns, "DistanceUnits"), "Distance Units"),
    Fld(Col(kSectionColumns, "AccumulatedDistance"), "Accumulated Distance"),
    Fld(Col(kSectionColumns, "ElevationUnits"), "Elevation Units"),
    Fld(Col(kSectionColumns, "FieldElevation"), "Field Elevation"),
    Fld(Col(kSectionColumns, "PID"), "PID"),
    Fld(Col(kSectionColumns, "Lat"), "Lat (DDMMSS)"),
    Fld(Col(kSectionColumns, "Lon"), "Lon (DDDMMSS)"),
});

constexpr auto kEquipmentRows = std::to_array<TvlEditorRow>({
    Fld(Col(kEquipmentColumns, "DateOfRunning"), "Date of Running (yymmdd)"),
    Fmt(Col(kEquipmentColumns, "InstrumentCode"), "Instrument Code (nnn)", "000"),
    Fld(Col(kEquipmentColumns, "InstrumentSerialNumber"), "Instrument Serial Number"),
    Fld(Col(kEquipmentColumns, "MicrometerFlag"), "Micrometer Flag (M or blank)"),
    Fmt(Col(kEquipmentColumns, "Rod1Code"), "Rod 1 Code (nnn)", "000"),
    Fld(Col(kEquipmentColumns, "Rod1SerialNumber"), "Rod 1 Serial Number"),
    Fmt(Col(kEquipmentColumns, "Rod2Code"), "Rod 2 Code (nnn)", "000"),
    Fld(Col(kEquipmentColumns, "Rod2SerialNumber"), "Rod 2 Serial Number"),
    Fld(Col(kEquipmentColumns, "AvgHtOfInst"), "Avg Ht of Inst in CM (nnn)"),
    Fld(Col(kEquipmentColumns, "UpperProbeHt"), "Upper Probe Ht in CM (nnn)"),
    Fld(Col(kEquipmentColumns, "LowerProbeHt"), "Lower Probe Ht in CM (nnn)"),
    Fld(Col(kEquipmentColumns, "MiddleProbeHt"), "Middle Probe Ht in CM (nnn)"),
    Gap(2),
    Num(Col(kEquipmentColumns, "TanOfCollError"), "Tan of Coll Error X 1000"),
    Fld(Col(kEquipmentColumns, "TimeZoneIndicator"), "Time Zone Indicator (a)"),
    Fmt(Col(kEquipmentColumns, "TimeOfColl"), "Time of Coll. (hhmm)", "0000"),
    Gap(6),
});

// The 20 items use up the whole mask, so this table has no room for another. EditedTvlRecord finds
// the elevation difference by its caption: rewording "Elevation Difference" here without changing
// it there would silently switch off that item's special treatment.
constexpr auto kRunningRows = std::to_array<TvlEditorRow>({
    Fld(Col(kRunningColumns, "DateOfRunning"), "Date of Running (yymmdd)"),
    Fmt(Col(kRunningColumns, "StartingPtNumber"), "Survey Pt Number (nnnn)", "0000"),
    Fmt(Col(kRunningColumns, "EndingPtNumber"), "Ending Pt Number (nnnn)", "0000"),
    Fld(Col(kRunningColumns, "TimeZoneIndicator"), "Time Zone Indicator (a)",
        "Letter assigned to time zone"),
    Fmt(Col(kRunningColumns, "StartingTime"), "Starting Time (hhmm)", "0000"),
    Fmt(Col(kRunningColumns, "EndingTime"), "Ending Time (hhmm)", "0000"),
    Fld(Col(kRunningColumns, "TemperatureScale"), "Temperature Scale (C or F)"),
    Whole(Col(kRunningColumns, "StartingTemp"), "Starting Temp (nnnn)"),
    Whole(Col(kRunningColumns, "EndingTemp"), "Ending Temp (nnnn)"),
    Fld(Col(kRunningColumns, "WindIndicator"), "Wind Indicator (0,1,2)",
        "0-Calm, 1-Lt wind, 2-Strong wind"),
    Fld(Col(kRunningColumns, "SunIndicator"), "Sun Indicator (0,1,2)",
        "0-Overcast, 1-Partly cloudy, 2-Clear"),
    Num(Col(kRunningColumns, "NumberOfSetups"), "Number of Setups (nnn)"),
    Fld(Col(kRunningColumns, "StadiaIntervalCode"), "Stadia Int. Code (H,F)",
        "H-Half stadia, F-Full stadia"),
    Fmt(Col(kRunningColumns, "SumOfBSStadia"), "Sum of BS Stadia Inter.", "#####"),
    Fmt(Col(kRunningColumns, "SumOfFSStadia"), "Sum of FS Stadia Inter.", "#####"),
    Fld(Col(kRunningColumns, "DistanceUnits"), "Distance Units"),
    Whole(Col(kRunningColumns, "LengthOfRunning"), "Length of Running (n.nnn)"),
    Fld(Col(kRunningColumns, "ElevationUnits"), "Elev Units (MT,FT,YD)"),
    Fld(Col(kRunningColumns, "ElevationDifference"), "Elevation Difference"),
    Fld(Col(kRunningColumns, "ObserverInitials"), "Obs Initials (aaa)"),
});

// The elevation difference has the same caption as in record 41, but EditedTvlRecord treats only
// code 41 specially, so here the text written by PadField stands.
constexpr auto kCrossingRows = std::to_array<TvlEditorRow>({
    Fld(Col(kCrossingColumns, "DateOfCrossing"), "Date of Crossing (yymmdd)"),
    Fmt(Col(kCrossingColumns, "StartingPtNumber"), "Starting Pt Number (nnnn)", "0000"),
    Fmt(Col(kCrossingColumns, "EndingPtNumber"), "Ending Pt Number (nnnn)", "0000"),
    Fld(Col(kCrossingColumns, "TimeZoneIndicator"), "Time Zone Indicator (a)"),
    Fmt(Col(kCrossingColumns, "StartingTime"), "Starting Time (hhmm)", "0000"),
    Fmt(Col(kCrossingColumns, "EndingTime"), "Ending Time (hhmm)", "0000"),
    Gap(25),
    Fld(Col(kCrossingColumns, "UnitsOfLength"), "Units of Length (aa)"),
    Whole(Col(kCrossingColumns, "CrossingLength"), "Crossing Length (nnnnn)"),
    Fld(Col(kCrossingColumns, "ElevDiffUnits"), "Elev Diff Units (MT,FT,YD)"),
    Fld(Col(kCrossingColumns, "ElevationDifference"), "Elevation Difference"),
    Gap(3),
});

// The two refraction corrections are computed: shown locked, still written.
constexpr auto kCorrectionRows = std::to_array<TvlEditorRow>({
    Fld(Col(kCorrectionColumns, "DateOfRunning"), "Date of Running (yymmdd)"),
    Fmt(Col(kCorrectionColumns, "StartingPtNumber"), "Starting Pt Number (nnnn)", "0000"),
    Fmt(Col(kCorrectionColumns, "EndingPtNumber"), "Ending Pt Number (nnnn)", "0000"),
    Fmt(Col(kCorrectionColumns, "StartingTime"), "Starting Time (hhmm)", "0000"),
    Locked(Fld(Col(kCorrectionColumns, "RefractionCorr"), "Refraction Correction in mm")),
    Fld(Col(kCorrectionColumns, "FieldOfficeRejection"), "Field/Office Rejection"),
    Fld(Col(kCorrectionColumns, "RodCorrection"), "Rod Correction in mm"),
    Fld(Col(kCorrectionColumns, "TemperatureScale"), "Temp Scale (C or F)"),
    Whole(Col(kCorrectionColumns, "MeanTempUpperProbe"), "Mean Temp of Upper Probe"),
    Whole(Col(kCorrectionColumns, "MeanTempLowerProbe"), "Mean Temp of Lower Probe"),
    Whole(Col(kCorrectionColumns, "MeanTempMiddleProbe"), "Mean Temp of Middle Probe"),
    Fld(Col(kCorrectionColumns, "TemperatureCode"), "Temperature Code (O or P)"),
    Gap(10),
    Locked(Fmt(Col(kCorrectionColumns, "PartialRefractionCorr"), "Partial Refraction Corr.",
               "#####0.000")),
});

// --- Reset records and the header -----------------------------------------------------------

// Column 13 of a reset record: a fixed, locked "-".
constexpr TvlEditorRow ResetDash(char mask) { return Fixed("-", "-", mask, true, W::Literal); }

// An empty state code is written as three blanks and an empty year as four, while a text that is
// no number stops the rebuild.
constexpr auto kOriginalBenchMarkRows = std::to_array<TvlEditorRow>({
    Fld(Col(kOriginalBenchMarkColumns, "State"), "State (aa)"),
    ResetDash('0'),
    Pat(Col(kOriginalBenchMarkColumns, "StateCode"), "3-Digit State Code (nnn)", "000"),
    Fld(Col(kOriginalBenchMarkColumns, "PidOfOriginalBM"), "PID of Original BM"),
    Gap(1),
    Fld(Col(kOriginalBenchMarkColumns, "DesigOfOriginalBM"), "Desig of Original BM"),
    Pat(Col(kOriginalBenchMarkColumns, "QuadIdentifier"), "30-Minute Quad", "000000"),
    Gap(1),
    Fld(Col(kOriginalBenchMarkColumns, "QuadLineNumber"), "Quad Line Number"),
    Gap(8),
    Pat(Col(kOriginalBenchMarkColumns, "YearOriginalBMSet"), "Yr Original BM set", "0000"),
    Fld(Col(kOriginalBenchMarkColumns, "Units"), "Units F-feet, M-meters"),
    Fmt(Col(kOriginalBenchMarkColumns, "ElevOfOriginalBM"), "Elev of Orig BM", "###0.000"),
});

// The dash has mask digit 4 here and 0 in the other two reset records, because Tiles compares each
// item's digit with the layout's mask, which starts with 84 here and with 80 there.
constexpr auto kResetRunningRows = std::to_array<TvlEditorRow>({
    Fld(Col(kResetRunningColumns, "State"), "State code (aa)"),
    ResetDash('4'),
    Pat(Col(kResetRunningColumns, "StateCode"), "3-Digit State Code", "000"),
    Fld(Col(kResetRunningColumns, "PidOfOriginalBM"), "PID of Original BM"),
    Gap(1),
    WithLabelTip(Fld(Col(kResetRunningColumns, "PidOfReplacementBM"), "PID of Replacement BM"),
                 "Optional"),
    Gap(1),
    FldCut(Col(kResetRunningColumns, "ObservingAgency"), "Observing Agency", 6),
    Gap(26),
    Pat(Col(kResetRunningColumns, "DateOfObservation"), "Date of Observation (yyyymmdd)",
        "00000000"),
    Gap(1),
    Fld(Col(kResetRunningColumns, "Units"), "Units of elevation diff (F, M)"),
    Fld(Col(kResetRunningColumns, "ElevDiffSign"), "Sign of Elev Difference (+, -)"),
    Fmt(Col(kResetRunningColumns, "ElevationDifference"), "Elevation Difference", "###.000"),
});

constexpr auto kResetBenchMarkRows = std::to_array<TvlEditorRow>({
    Fld(Col(kResetBenchMarkColumns, "State"), "State (aa)"),
    ResetDash('0'),
    Pat(Col(kResetBenchMarkColumns, "StateCode"), "3-Digit State Code (nnn)", "000"),
    Fld(Col(kResetBenchMarkColumns, "PidOfReplacementBM"), "PID of Replacement BM"),
    Gap(1),
    Fld(Col(kResetBenchMarkColumns, "DesigOfReplacementBM"), "Desig of Replacement BM"),
    Gap(19),
    Pat(Col(kResetBenchMarkColumns, "YearReplacementBMSet"), "Yr Replacement BM set", "0000"),
    Fld(Col(kResetBenchMarkColumns, "Units"), "Units F-feet, M-meters"),
    Fmt(Col(kResetBenchMarkColumns, "ElevOfReplacementBM"), "Elev of Replacement BM", "###0.000"),
});

// The header record: "VERT" and "OBS " are shown, "VERTOBS " is always
// written; the datum is shown in 67-72 and written in 67-68.
constexpr auto kHeaderRows = std::to_array<TvlEditorRow>({
    Fixed("Data Class", "VERT", '0', false, W::Nothing),
    Fixed("Data Type", "OBS ", '0', false, W::Nothing),
    GapText("VERTOBS "),
    Fld(Col(kDatasetIdentificationColumns, "OrganizationCode"), "Organization Code"),
    Fld(Col(kDatasetIdentificationColumns, "OrganizationName"), "Organization Name"),
    FldCut(Col(kDatasetIdentificationColumns, "Datum"), "Datum (29, 88, LT, PR)", 2),
    Gap(4),
    Fld(Col(kDatasetIdentificationColumns, "DateCreated"), "Date Created (ccyymmdd)"),
});

// The values are title, typing mask, record length and rows. Mask digit k belongs to item k with
// gaps not counted, and digits after the last item are not compared with anything.
constexpr TvlEditorLayout kLine{"Line Information", "91811831888891810000", 80, kLineRows};
constexpr TvlEditorLayout kLineTitle{"Line Title", "90000000000000000000", 80, kLineTitleRows};
constexpr TvlEditorLayout kContinuation{"Line Title Continuation", "90000000000000000000", 80,
                                        kContinuationRows};
constexpr TvlEditorLayout kComments{"Comments", "90000000000000000000", 80, kCommentRows};
constexpr TvlEditorLayout kInstrument{"Instrument Information", "19999110000000000000", 80,
                                      kInstrumentRows};
constexpr TvlEditorLayout kRodInformation{"Rod Information", "19999890000000000000", 80,
                                          kRodInformationRows};
// The mask text is the same as that of kRodsDat. This record has only the 10 shared items and so
// uses the first 10 digits; the next six belong to the items that Rods.dat adds.
constexpr TvlEditorLayout kRodStandardization{"Rod Standardization", "19918738779899910000", 80,
                                              kRodStandardizationRows};
constexpr TvlEditorLayout kRodsDat{"Rods.dat Editor", "19918738779899910000", 107, kRodsDatRows};
constexpr TvlEditorLayout kRodCalibration{"Rod Calibration", "19918781111111110000", 80,
                                          kRodCalibrationRows};
constexpr TvlEditorLayout kSection{"Field Abstract", "198387911000000000000", 80, kSectionRows};
constexpr TvlEditorLayout kEquipment{"Survey Equipment", "11981919111178100000", 80,
                                     kEquipmentRows};
constexpr TvlEditorLayout kRunning{"Section Running", "11181187711181183878", 80, kRunningRows};
constexpr TvlEditorLayout kCrossing{"River/Valley Crossing", "11181183870000000000", 80,
                                    kCrossingRows};
constexpr TvlEditorLayout kCorrection{"Correction/Rejection", "11117878777870000000", 80,
                                      kCorrectionRows};
constexpr TvlEditorLayout kOriginalBenchMark{"Original Bench Mark", "80199111830000000000", 80,
                                             kOriginalBenchMarkRows};
constexpr TvlEditorLayout kResetRunning{"Reset Running", "84199918410000000000", 80,
                                        kResetRunningRows};
constexpr TvlEditorLayout kResetBenchMark{"Reset Bench Mark", "80199183000000000000", 80,
                                          kResetBenchMarkRows};
constexpr TvlEditorLayout kHeader{"", "00999100000000000000", 80, kHeaderRows};

struct CodeLayout {
  std::string_view code;
  const TvlEditorLayout* layout;
};
// Codes 12, 13 and 14 share one layout. kRodsDat and kHeader are left out because
// TvlEditorLayoutOf chooses them by its own rules.
constexpr CodeLayout kByCode[] = {
    {"10", &kLine},          {"11", &kLineTitle},         {"12", &kContinuation},
    {"13", &kContinuation},  {"14", &kContinuation},      {"15", &kComments},
    {"20", &kInstrument},    {"21", &kRodInformation},    {"22", &kRodStandardization},
    {"23", &kRodCalibration}, {"30", &kSection},          {"40", &kEquipment},
    {"41", &kRunning},       {"42", &kCrossing},          {"43", &kCorrection},
    {"90", &kOriginalBenchMark}, {"91", &kResetRunning},  {"92", &kResetBenchMark},
};

// A new layout has to be listed here too: AllTile looks only at this list, so a layout named just
// in kByCode would build even if its columns did not tile.
constexpr const TvlEditorLayout* kAll[] = {
    &kLine,          &kLineTitle,     &kContinuation, &kComments,       &kInstrument,
    &kRodInformation, &kRodStandardization, &kRodsDat, &kRodCalibration, &kSection,
    &kEquipment,     &kRunning,       &kCrossing,     &kCorrection,     &kOriginalBenchMark,
    &kResetRunning,  &kResetBenchMark, &kHeader};

// The written pieces tile columns 11 to the record's length, every item
// written from its columns starts where it is shown and is no wider, and the
// mask text agrees with the items' digits; at most 20 items.
constexpr bool Tiles(const TvlEditorLayout& l) {
  // Columns 1-10 belong to RebuildTvlRecord itself: six for the line number, an asterisk, two for
  // the code and another asterisk.
  int column = 11;
  std::size_t items = 0;
  for (const TvlEditorRow& r : l.rows) {
    // In the header the first two items write nothing and "VERTOBS " takes 8 columns, so the
    // organization code has to start at 11 + 8 = 19.
    const int w = WrittenWidth(r);
    if (r.item) {
      if (items >= l.fieldMask.size() || l.fieldMask[items] != r.mask) return false;
      ++items;
      // The datum shows how a narrower item passes: it starts at 67 and writes 2 of its 6 shown
      // columns, which moves the count to 69, and the gap of 4 after it leads on to 73.
      if (r.start > 0 && w > 0 && (r.start != column || w > r.width)) return false;
      if (r.start == 0 && r.fixedText.empty()) return false;
    }
    column += w;
  }
  // `column` is now the next free column, so an 80-column record must arrive at 81.
  return column == l.length + 1 && items >= 1 && items <= kTvlEditorMaxItems;
}

constexpr bool AllTile() {
  for (const TvlEditorLayout* l : kAll)
    if (!Tiles(*l)) return false;
  return true;
}
static_assert(AllTile());

std::string ColumnsText(const TvlEditorRow& r) {
  // The written width is used and not the shown one, because a refusal names the place the text
  // has to fit in: start 21 and width 4 give "columns 21-24".
  const int w = WrittenWidth(r);
  if (w <= 1) return "column " + std::to_string(r.start);
  return "columns " + std::to_string(r.start) + "-" + std::to_string(r.start + w - 1);
}

}  // namespace

std::vector<const TvlEditorRow*> TvlEditorItems(const TvlEditorLayout& layout) {
  // The pointers lead into the layout's own rows and are valid as long as those are. The index in
  // this list is the one used for the shown texts, the edited items and the mask digits.
  std::vector<const TvlEditorRow*> items;
  for (const TvlEditorRow& r : layout.rows)
    if (r.item) items.push_back(&r);
  return items;
}

const TvlEditorLayout& TvlEditorLayoutOf(std::string_view code, bool rodsDat) {
  // This test must come before the table, which maps code 22 to the 80-column layout. Other codes
  // in Rods.dat take their usual layouts.
  if (code == "22" && rodsDat) return kRodsDat;
  for (const CodeLayout& c : kByCode)
    if (c.code == code) return *c.layout;
  // There is no failure result: an empty or unknown code is treated as the header record.
  return kHeader;
}

std::span<const TvlEditorLayout* const> AllTvlEditorLayouts() { return kAll; }

std::string TvlRecordCode(std::string_view record) {
  // The code follows the six columns of the line number and an asterisk, so "000120*41*" gives
  // "41".
  return UpperCase1252(MidText(record, 8, 2));
}

bool IsSupportRodsDat(std::string_view path) { return IsSupportFolderFile(path, "rods.dat"); }

bool IsSupportFolderFile(std::string_view path, std::string_view lowerName) {
  namespace fs = std::filesystem;
  // Without a path or a support folder the answer is no, before any folders are compared.
  if (path.empty() || strSupportPath.empty()) return false;
  const fs::path p{std::string(path)};
  std::string name = p.filename().string();
  // Only the path's file name is lowered, so `lowerName` must arrive in lower case: "RODS.DAT"
  // matches "rods.dat", but a `lowerName` of "Rods.dat" could never match.
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (name != lowerName) return false;
  return disk::SameFile(p.parent_path(), fs::path(strSupportPath));
}

std::vector<std::string> TvlEditorItemTexts(const TvlEditorLayout& layout, std::string_view code,
                                            std::string_view record,
                                            std::string_view projectTitle) {
  // Gaps give no text, so the header's list starts with "VERT" and "OBS " and goes on with the
  // organization code.
  std::vector<std::string> texts;
  for (const TvlEditorRow* r : TvlEditorItems(layout))
    texts.emplace_back(r->start > 0 ? MidText(record, r->start, r->width) : r->fixedText);
  // An empty line title shows the project's title.
  if (code == "11" && !texts.empty() && TrimBlanks(texts[0]).empty())
    texts[0] = std::string(projectTitle);
  return texts;
}

std::string RebuildTvlRecord(const TvlEditorLayout& layout, std::string_view lineNumber,
                             std::string_view code, const std::vector<std::string>& items,
                             std::string& refusal) {
  // An empty result goes together with a refusal and nothing else, because a finished line holds
  // at least the two asterisks.
  refusal.clear();
  // A plain pattern: blanks when empty, refused when no number or too wide.
  auto plain = [&refusal](std::string_view caption, std::string_view text,
                          std::string_view pattern, const std::string& where) -> std::string {
    const std::string t = TrimBlanks(BlankNuls(text));
    // The blanks are as many as the pattern's characters, so that the pieces after this one keep
    // their columns.
    if (t.empty()) return std::string(pattern.size(), ' ');
    if (!IsNumericText(t)) {
      refusal = std::string(caption) + ": \"" + t + "\" is not a number.";
      return {};
    }
    // The formatted number can come out longer than its pattern; appended like that, it would push
    // every later item to the right.
    std::string written = PadFormat(t, pattern);
    if (written.size() > pattern.size()) {
      refusal = std::string(caption) + ": \"" + t + "\" does not fit in " + where + ".";
      return {};
    }
    return written;
  };

  // The line number follows the same rule as Pattern items: left empty it becomes six blanks, and
  // text that is no number is refused.
  std::string line = plain("Line No.", lineNumber, "000000", "columns 1-6");
  if (!refusal.empty()) return "";
  line += '*';
  line += FitText(code, 2);
  line += '*';
  // This counts items, not rows, and moves on even for items whose text is not used. In the header
  // "VERT" and "OBS " use up items 0 and 1, so the organization code gets item 2. Missing items
  // count as empty and surplus ones are ignored.
  std::size_t next = 0;
  for (const TvlEditorRow& r : layout.rows) {
    const std::string text = r.item && next < items.size() ? items[next] : std::string();
    if (r.item) ++next;
    std::string piece;
    switch (r.write) {
      case W::Field:
        piece = PadField(text, r.writeWidth);
        break;
      case W::FieldWhole: {
        // Width 0 is used to get the text without padding, so that its real length can be measured
        // before it is padded to the item's width.
        const std::string t = PadField(text, 0);
        if (t.size() > static_cast<std::size_t>(r.writeWidth))
          refusal = std::string(r.caption) + ": \"" + t + "\" does not fit in " + ColumnsText(r) + ".";
        else
          piece = PadField(t, r.writeWidth);
        break;
      }
      case W::Right: {
        // In a three-column item "12" becomes " 12" and "1234" is refused. The length test must
        // come before the subtraction, which is unsigned and would wrap around for a longer text.
        const std::string t = TrimBlanks(BlankNuls(text));
        if (t.size() > static_cast<std::size_t>(r.writeWidth))
          refusal = std::string(r.caption) + ": \"" + t + "\" does not fit in " + ColumnsText(r) + ".";
        else
          piece = std::string(static_cast<std::size_t>(r.writeWidth) - t.size(), ' ') + t;
        break;
      }
      case W::Format:
        // The text is not tested for being a number here; only a result longer than the pattern is
        // refused.
        piece = PadFormat(BlankNuls(text), r.text);
        if (piece.size() > r.text.size())
          refusal = std::string(r.caption) + ": \"" + TrimBlanks(text) + "\" does not fit in " +
                    ColumnsText(r) + ".";
        break;
      case W::Pattern:
        piece = plain(r.caption, text, r.text, ColumnsText(r));
        break;
      case W::Literal:
        piece = std::string(r.text);
        break;
      case W::Nothing:
        break;
      case W::Blanks:
        piece = std::string(static_cast<std::size_t>(r.writeWidth), ' ');
        break;
    }
    // The first refused item ends the work. Its piece is missing or too long, so going on would
    // put the later items in wrong columns.
    if (!refusal.empty()) return "";
    line += piece;
  }
  return line;
}

std::string EditedTvlRecord(const TvlEditorLayout& layout, std::string_view code,
                            std::string_view stored, const std::vector<std::string>& shown,
                            const std::vector<std::string>& items, std::string rebuilt,
                            std::string& refusal) {
  refusal.clear();
  if (code == "41") {
    const std::vector<const TvlEditorRow*> rows = TvlEditorItems(layout);
    for (std::size_t i = 0; i < rows.size() && i < items.size(); ++i) {
      const TvlEditorRow& r = *rows[i];
      if (r.caption != "Elevation Difference") continue;
      const auto at = static_cast<std::size_t>(r.start - 1);
      const auto width = static_cast<std::size_t>(r.width);
      // A rebuilt record that ends before these columns do is left as it is, since replace throws
      // when its position lies past the end.
      if (rebuilt.size() < at + width) break;
      std::string piece;
      // Without this comparison, confirming an untouched record would rewrite the form of its
      // number. An item that has no shown text counts as edited.
      if (i < shown.size() && items[i] == shown[i]) {
        // Left as shown: the columns as the record held them.
        piece = std::string(MidText(stored, r.start, r.width));
      } else {
        const std::string t = TrimBlanks(BlankNuls(items[i]));
        // An item the user emptied leaves the piece empty, and the resize below turns that into
        // blank columns.
        if (!t.empty()) {
          // The search for a digit also refuses a text that passes IsNumericText without holding
          // one.
          if (!IsNumericText(t) || t.find_first_of("0123456789") == std::string::npos) {
            refusal = std::string(r.caption) + ": \"" + t + "\" is not a number.";
            return "";
          }
          piece = FormatNumberText(t, "###0.00000");
          // The pattern adds decimals, so a text that fitted as typed can still be too wide once
          // it is formatted.
          if (piece.size() > width) {
            refusal = std::string(r.caption) + ": \"" + t + "\" does not fit in " + ColumnsText(r) + ".";
            return "";
          }
        }
      }
      // Bringing the piece to the full width keeps the columns after it in place. It also covers a
      // stored record that ended within these columns and so gave a shorter piece.
      piece.resize(width, ' ');
      rebuilt.replace(at, width, piece);
    }
  }
  // This comes last because the replacement above can change where the last used column is. It
  // applies to every code, not just 41.
  KeepStoredLength(rebuilt, stored.size());
  return rebuilt;
}

void KeepStoredLength(std::string& rebuilt, std::size_t storedLength) {
  // A record of nothing but blanks has no such character; it counts as 0 used columns, and the
  // stored length alone decides.
  const std::size_t used = rebuilt.find_last_not_of(' ');
  const std::size_t keep = std::max(storedLength, used == std::string::npos ? 0 : used + 1);
  // Take 80 rebuilt columns of which the last used is 62: a stored length of 70 keeps 70, one of
  // 50 keeps 62, and one of 90 leaves all 80, because the record is only ever shortened here.
  if (rebuilt.size() > keep) rebuilt.resize(keep);
}
