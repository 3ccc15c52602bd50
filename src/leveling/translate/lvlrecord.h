#pragma once
// LvlRecord: the records of the leveling field file (.lvl) and of a
// project's combined field file (.bok), and the six writers through which
// the raw-file translators emit B, C, E, I, N and S records.
//
// A record is one line of single-byte text ended by CR LF, identified by its
// letter in column 1. Fields stand at fixed columns (1-based) with blanks
// between them; a line ends after its last written field. The record itself
// ends at column 92 at the latest; columns 93-97 hold a line number only on
// lines the last field-file check reported on.
//
// Every record kind is a column table below (name, first column, width, and
// the caption the record editor shows); the writers, the checker and the
// editor read the same rows, so a layout change is a one-row edit here.
//
// Invariants a newcomer must not break:
//  - The tables are in column order, do not overlap, start with the letter
//    in column 1 and end by column 92 (static assertions below).
//  - A writer appends exactly one whole line or nothing: a value whose text
//    would reach the next field's first column (or column 93) is refused
//    with an error text naming the record kind and the field, and nothing is
//    written. A note is the one field written whole, however long; line
//    breaks inside a text become blanks, so a record never takes two lines.
//  - Missing values are not written: a temperature of -99 (or below in B, C
//    and E), a negative wind or sun code, a standard error of exactly 9.99
//    (the single nearest to it), a high-scale reading or rod constant of 0
//    or less, a negative ending rod on mark. Comparisons are made in the precision the values are passed in.
//  - A reading the raw file left blank is no value (kLvlNoValue, read by
//    LvlFieldValue) and its field stays blank: a collimation, a sight's
//    reading or distance, a running's sums and difference, a mean probe
//    temperature. A sum or mean holding such a value is no value too.
//    A negative count of measurements was not given and is not written.
//  - The writers read the working leveling defaults (leveldefaults.h) and
//    the mark table's designations, never a window.
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

// One column of a field-file record.
struct LvlColumn {
  std::string_view name;     // field name used by the code
  int start;                 // first column (1-based)
  int width;
  std::string_view caption;  // the record editor's label ("" for the letter)
};

// A record kind: its letter, the words used in messages, its columns.
struct LvlLayout {
  char letter;
  std::string_view kind;  // "B", "S" ...: "<kind> record" in messages
  std::span<const LvlColumn> columns;
};

inline constexpr int kLvlRecordWidth = 92;      // a record ends by column 92
inline constexpr int kLvlLineNumberStart = 93;  // line number of a finding, "####0"
inline constexpr int kLvlLineNumberWidth = 5;

#define PV_LVL(name, start, width, caption) \
  LvlColumn { name, start, width, caption }

inline constexpr auto kLvlAgencyColumns = std::to_array<LvlColumn>({
    PV_LVL("Letter", 1, 1, ""), PV_LVL("AgencyName", 3, 78, "Agency Name")});

inline constexpr auto kLvlProjectColumns = std::to_array<LvlColumn>({
    PV_LVL("Letter", 1, 1, ""), PV_LVL("Accession", 3, 8, "Accession number"),
    PV_LVL("Title", 12, 68, "Project title")});

inline constexpr auto kLvlLineTitleColumns = std::to_array<LvlColumn>({
    PV_LVL("Letter", 1, 1, ""), PV_LVL("Title", 3, 78, "Level line title")});

inline constexpr auto kLvlNoteColumns = std::to_array<LvlColumn>({
    PV_LVL("Letter", 1, 1, ""), PV_LVL("Note", 3, 78, "Note")});

inline constexpr auto kLvlInstrumentColumns = std::to_array<LvlColumn>({
    PV_LVL("Letter", 1, 1, ""),
    PV_LVL("InstCode", 3, 3, "Instrument Code (nnn)"),
    PV_LVL("InstSerial", 7, 8, "Instrument Serial No."),
    PV_LVL("StadiaFactor", 16, 3, "Inst Stadia Factor (nnn)"),
    PV_LVL("StadiaCode", 20, 1, "Inst Stadia Code (F,H)"),
    PV_LVL("Rod1Code", 22, 3, "Rod 1 Code (nnn)"),
    PV_LVL("Rod1Serial", 26, 8, "Rod 1 Serial No."),
    PV_LVL("Rod1Const", 35, 6, "Rod 1 Const (nnnnnn)"),
    PV_LVL("Rod2Code", 42, 3, "Rod 2 Code (nnn)"),
    PV_LVL("Rod2Serial", 46, 8, "Rod 2 Serial No."),
    PV_LVL("Rod2Const", 55, 6, "Rod 2 Const (nnnnnn)"),
    PV_LVL("RodUnits", 62, 2, "Rod Units (aa)"),
    PV_LVL("ProbeHeight", 65, 4, "Ht of Probe (n.nn)"),
    PV_LVL("TempScale", 70, 1, "Temp Scale (C/F)"),
    PV_LVL("TimeZone", 72, 1, "Time Zone (a)"),
    PV_LVL("Order", 74, 1, "Order (n)"),
    PV_LVL("Class", 76, 1, "Class (n)"),
});

inline constexpr auto kLvlCollimationColumns = std::to_array<LvlColumn>({
    PV_LVL("Letter", 1, 1, ""),
    PV_LVL("InstCode", 3, 3, "Inst Code (nnn)"),
    PV_LVL("InstSerial", 7, 8, "Instrument Serial No."),
    PV_LVL("Time", 16, 4, "Time (hhmm)"),
    PV_LVL("Date", 21, 6, "Date (yymmdd)"),
    PV_LVL("Collimation", 28, 6, "collimation mm/m (sn.nnn)"),
    PV_LVL("Applied", 35, 1, "Coll Applied? (Y/N)"),
    PV_LVL("Temperature", 37, 5, "Temperature (nnn.n)"),
    PV_LVL("TempScale", 43, 1, "Temp Scale (F/C)"),
    PV_LVL("Comments", 45, 35, "Comments"),
});

inline constexpr auto kLvlBeginColumns = std::to_array<LvlColumn>({
    PV_LVL("Letter", 1, 1, ""),
    PV_LVL("Observer", 3, 3, "Observer's Initials (aaa)"),
    PV_LVL("Recorder", 7, 3, "Recorder's Initials (aaa)"),
    PV_LVL("Ssn", 11, 4, "Survey Point number (nnnn)"),
    PV_LVL("Designation", 16, 25, "Designation"),
    PV_LVL("Temperature", 42, 5, "Temperature (nnn.n)"),
    PV_LVL("Wind", 48, 1, "Wind Indicator (0,1,2)"),
    PV_LVL("Sun", 50, 1, "Sun Indicator (0,1,2)"),
    PV_LVL("Time", 52, 4, "Time (hhmm)"),
    PV_LVL("Date", 57, 6, "Date (yymmdd)"),
    PV_LVL("RodOnMark", 64, 1, "Rod On Mark (1,2)"),
    PV_LVL("InstHeight", 66, 4, "Height of Instr. (n.nn)"),
    PV_LVL("LowerProbeHt", 71, 3, "Lower Probe Ht (n.n)"),
    PV_LVL("UpperProbeHt", 75, 3, "Upper Probe Ht (n.n)"),
    PV_LVL("TempSource", 79, 1, "Source of Temps (P,O)"),
});

inline constexpr auto kLvlOffsetColumns = std::to_array<LvlColumn>({
    PV_LVL("Letter", 1, 1, ""),
    PV_LVL("BsSsn", 3, 4, "Backsight SSN (nnnn)"),
    PV_LVL("BsOffset", 8, 8, "BS Offset (nn.nnnnn)"),
    PV_LVL("BsCount", 17, 2, "Number of Measurements (nn)"),
    PV_LVL("BsStdErr", 20, 4, "Standard Error (n.nn)"),
    PV_LVL("BsDatum", 25, 1, "Datum Pt Above/Below (A/B)"),
    PV_LVL("FsSsn", 27, 4, "FS SSN (nnnn)"),
    PV_LVL("FsOffset", 32, 8, "FS Offset (nn.nnnnn)"),
    PV_LVL("FsCount", 41, 2, "Number of Measurements (nn)"),
    PV_LVL("FsStdErr", 44, 4, "Standard Error (n.nn)"),
    PV_LVL("FsDatum", 49, 1, "Datum Pt Above/Below (A/B)"),
    PV_LVL("Comments", 51, 29, "Comments"),
});

// Columns 62-90 of a setup without high-scale readings may hold a comment
// instead (kLvlSetupComment); a "." in column 63 or 71 tells them apart.
inline constexpr auto kLvlSetupColumns = std::to_array<LvlColumn>({
    PV_LVL("Letter", 1, 1, ""),
    PV_LVL("SetupNo", 2, 3, "Setup number (nn)"),
    PV_LVL("BsReading", 6, 7, "BS Rod Interval (nn.nnnnn)"),
    PV_LVL("BsCount", 14, 2, "Number of Measurements (nn)"),
    PV_LVL("BsStdErr", 17, 4, "Standard Error (n.nn)"),
    PV_LVL("BsDistance", 22, 5, "BS Distance (nn.nn)"),
    PV_LVL("FsReading", 28, 7, "FS Rod Interval (nn.nnnnn)"),
    PV_LVL("FsCount", 36, 2, "Number of Measurements (nn)"),
    PV_LVL("FsStdErr", 39, 4, "Standard Error (n.nn)"),
    PV_LVL("FsDistance", 44, 5, "FS Distance (nn.nn)"),
    PV_LVL("LowerTemp", 50, 5, "Lower Probe Temp (nnn.n)"),
    PV_LVL("UpperTemp", 56, 5, "Upper Probe Temp (nnn.n)"),
    PV_LVL("BsHighReading", 62, 7, "BS-High Scale"),
    PV_LVL("FsHighReading", 70, 7, "FS-High scale"),
});
inline constexpr LvlColumn kLvlSetupComment = PV_LVL("Comments", 62, 29, "Comments");

inline constexpr auto kLvlEndColumns = std::to_array<LvlColumn>({
    PV_LVL("Letter", 1, 1, ""),
    PV_LVL("Ssn", 3, 4, "Survey Point No. (nnnn)"),
    PV_LVL("Designation", 8, 25, "Designation"),
    PV_LVL("Temperature", 34, 5, "Temperature (nn.n)"),
    PV_LVL("Wind", 40, 1, "Wind Indicator (0,1,2)"),
    PV_LVL("Sun", 42, 1, "Sun Indicator (0,1,2)"),
    PV_LVL("Time", 44, 4, "Time (hhmm)"),
    PV_LVL("SetupCount", 49, 3, "Number of Setups (nnn)"),
    PV_LVL("Imbalance", 53, 5, "Stadia Imbalance (nn.nn)"),
    PV_LVL("Distance", 59, 6, "Stadia Distance (nnnn.n)"),
    PV_LVL("ElevDiff", 66, 10, "Elev Diff (snnn.nnnnn)"),
    PV_LVL("MeanLowerTemp", 77, 5, "Mean L Probe Temp (nnn.n)"),
    PV_LVL("MeanUpperTemp", 83, 5, "Mean U Probe Temp (nnn.n)"),
    PV_LVL("Rejection", 89, 1, "Field Rejection Code (F)"),
    PV_LVL("EndRodOnMark", 91, 1, "Ending Rod On Mark (1 or 2)"),
});

// The obsolete per-setup summary, for reading old files only.
inline constexpr auto kLvlOldSetupColumns = std::to_array<LvlColumn>({
    PV_LVL("Letter", 1, 1, ""),
    PV_LVL("SetupNo", 3, 2, "Setup number (nn)"),
    PV_LVL("BsDistance", 6, 5, "BS Distance (nn.nn)"),
    PV_LVL("FsDistance", 12, 5, "FS Distance (nn.nn)"),
    PV_LVL("SetupImbalance", 18, 6, "Set-up Imbalance (nnn.nn)"),
    PV_LVL("TotalDistance", 25, 8, "Total Dist (nnnnn.nn)"),
    PV_LVL("RunImbalance", 34, 6, "Running Imbalance (nnn.nn)"),
    PV_LVL("LowerTemp", 41, 5, "Lower Probe Temp (nnn.n)"),
    PV_LVL("UpperTemp", 47, 5, "Upper Probe Temp (nnn.n)"),
    PV_LVL("BsReading", 53, 8, "BS Rod Interval (nn.nnnnn)"),
    PV_LVL("FsReading", 62, 8, "FS Rod Interval (nn.nnnnn)"),
    PV_LVL("BsCount", 71, 2, "Number of BS Meas (nn)"),
    PV_LVL("BsStdErr", 74, 3, "Standard Error (n.n)"),
    PV_LVL("FsCount", 78, 2, "Number of FS Meas (nn)"),
    PV_LVL("FsStdErr", 81, 3, "Standard Error (n.n)"),
    PV_LVL("RefractionPart", 85, 8, "Partial Ref Corr."),
});

#undef PV_LVL

// A table in column order, without overlaps, letter first, within 92 columns.
template <std::size_t N>
constexpr bool LvlColumnsInOrder(const std::array<LvlColumn, N>& cols) {
  if (N == 0 || cols[0].start != 1 || cols[0].width != 1) return false;
  for (std::size_t i = 0; i < N; ++i) {
    if (cols[i].width < 1 || cols[i].start + cols[i].width - 1 > kLvlRecordWidth) return false;
    if (i > 0 && cols[i].start < cols[i - 1].start + cols[i - 1].width) return false;
  }
  return true;
}
static_assert(LvlColumnsInOrder(kLvlAgencyColumns) && LvlColumnsInOrder(kLvlProjectColumns) &&
              LvlColumnsInOrder(kLvlLineTitleColumns) && LvlColumnsInOrder(kLvlNoteColumns) &&
              LvlColumnsInOrder(kLvlInstrumentColumns) &&
              LvlColumnsInOrder(kLvlCollimationColumns) && LvlColumnsInOrder(kLvlBeginColumns) &&
              LvlColumnsInOrder(kLvlOffsetColumns) && LvlColumnsInOrder(kLvlSetupColumns) &&
              LvlColumnsInOrder(kLvlEndColumns) && LvlColumnsInOrder(kLvlOldSetupColumns));
static_assert(kLvlSetupComment.start + kLvlSetupComment.width - 1 <= kLvlRecordWidth);

inline constexpr LvlLayout LvlAgency{'A', "A", kLvlAgencyColumns};
inline constexpr LvlLayout LvlProject{'P', "P", kLvlProjectColumns};
inline constexpr LvlLayout LvlLineTitle{'L', "L", kLvlLineTitleColumns};
inline constexpr LvlLayout LvlNote{'N', "N", kLvlNoteColumns};
inline constexpr LvlLayout LvlInstrument{'I', "I", kLvlInstrumentColumns};
inline constexpr LvlLayout LvlCollimation{'C', "C", kLvlCollimationColumns};
inline constexpr LvlLayout LvlBegin{'B', "B", kLvlBeginColumns};
inline constexpr LvlLayout LvlOffset{'O', "O", kLvlOffsetColumns};
inline constexpr LvlLayout LvlSetup{'S', "S", kLvlSetupColumns};
inline constexpr LvlLayout LvlEnd{'E', "E", kLvlEndColumns};
inline constexpr LvlLayout LvlOldSetup{'D', "D", kLvlOldSetupColumns};

// The layout of a record letter; nullptr for any other character.
const LvlLayout* LvlLayoutOf(char letter);
// The column of a layout by name; nullptr when there is none.
const LvlColumn* FindLvlColumn(const LvlLayout& layout, std::string_view name);
// The text of a column of a record line as it stands (blanks for the part
// of the column beyond the end of the line).
std::string LvlColumnText(std::string_view line, const LvlColumn& column);

// --- Values a raw file left blank --------------------------------------------

// No value: what a blank field of a raw file reads as. Arithmetic on it
// gives no value again, so a sum over a blank reading is none.
inline constexpr double kLvlNoValue = std::numeric_limits<double>::quiet_NaN();
inline bool LvlHasValue(double value) { return !std::isnan(value); }

// The number of a raw file's field as Val reads it; kLvlNoValue when the
// field holds only blanks (TakenValue, jobrules.h).
double LvlFieldValue(std::string_view field);

// A temperature field: its number, or -99 (not observed) when it is blank.
float LvlTempValue(std::string_view field);

// A one-digit code field (wind, sun): its number, or -1 (not observed) when
// it is blank. False when the number does not fit 16 bits.
bool LvlCodeValue(std::string_view field, int16_t& code);

// --- Writers ---------------------------------------------------------------------
//
// Each appends one record and its CR LF to `file` (the text of the field
// file being written) and returns "", or returns the refusal text and
// appends nothing. An SSN outside 0-9999 is refused the same way.

std::string WriteLvlBRecord(std::string& file, const std::string& observer,
                            const std::string& recorder, int16_t ssn, float startTemp,
                            int16_t windCode, int16_t sunCode, const std::string& startTime,
                            const std::string& runDate, int16_t rodOnMark,
                            const std::string& instHeight, bool probesObserved);

std::string WriteLvlCRecord(std::string& file, const std::string& collTime,
                            const std::string& collDate, double collimation, float collTemp,
                            const std::string& tempScale);

std::string WriteLvlERecord(std::string& file, int16_t ssn, float endTemp, int16_t windCode,
                            int16_t sunCode, const std::string& endTime, int16_t setupCount,
                            float runImbalance, float runDistance, double elevDiff,
                            bool probesObserved, double meanLowerTemp, double meanUpperTemp,
                            int16_t endRodOnMark);

std::string WriteLvlIRecord(std::string& file, const std::string& probeHeight,
                            const std::string& tempScale);

std::string WriteLvlNRecord(std::string& file, const std::string& note);

// After writing a probe-temperature pair both `lowerTemp` and `upperTemp`
// become -99, so the pair is written once, with the setup that observed it.
std::string WriteLvlSRecord(std::string& file, int16_t setupNo, double bsReading, int16_t bsCount,
                            float bsStdErr, float bsDistance, double fsReading, int16_t fsCount,
                            float fsStdErr, float fsDistance, float& lowerTemp, float& upperTemp,
                            double bsHighReading, double fsHighReading);
