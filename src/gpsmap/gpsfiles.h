#pragma once
// The GPS project files of a project: the B-file (<project>.bfl, data set
// HZTLOBS, appended to), the station list (<project>.sfl) and the four
// control files of the network adjustment (<project>_FA.afl, _FV.afl,
// _CH.afl, _CV.afl).
//
// Every line is composed by the print model of datasheet text
// (datasheet/datasheetprint.h): a field placed at column N follows blanks up
// to N-1, and when the line already reaches column N the field starts at
// column N of a new line. The B-file records are column tables below, run
// by one engine; their columns are tied by static checks to the HZTLOBS
// tables the B-file import reads (exchange/unifiedrecords.h), so what is
// written here reads back there.
//
// Invariants a newcomer must not break:
//  - Nothing is written until every mark has been read and checked and
//    every file composed in memory; the six files then replace their old
//    versions together (ReplaceFilesTogether): a failure leaves every old
//    file as it was. The B-file is written as a copy of the old one with the
//    new records after it.
//  - Record fields are read with their NULs as blanks (a field never written
//    holds NULs), so no NUL reaches a file.
//  - Sequence numbers start again at 10 in every run (a header block sets 10
//    itself); they never continue the numbers already in the B-file.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/descrecord.h"

// The project values the files take from the two project data forms.
struct GpsProjectValues {
  std::string jobCode, agencySymbol, agencyName, projTitle, comment;
  std::string copInit, copName, state, hOrder, hClass;
  std::string dtStart, dtComp, hDatum, ellipsoid, semiMajor, invFlattening, semiMinor;
  std::string date;  // yyyymmdd of the header record
};

// What the user picked: SSNs, in list order.
struct GpsPicks {
  std::vector<int> projectMarks;
  int freeMark = 0;
  int freeVerticalMark = 0;
  std::vector<int> horizontalMarks;
  std::vector<int> verticalMarks;
};

struct GpsFileNames {
  std::string bfl, sfl, fa, fv, ch, cv;
};
// <project>.bfl ... from the project file's path (its extension stripped),
// each the file on disk in any letter case ("BAY.BFL" beside "Bay.des").
GpsFileNames GpsFileNamesFor(const std::string& desPath);

// Heights of a mark in single precision: millimetres for the B-file and the
// orthometric control-file height, centimetres for the ellipsoid one.
// A height field left blank is no height: its `…Given` is false and its
// values 0, and no control-file line writes it.
struct GpsHeights {
  float orthoMm = 0, ellipMm = 0, geoidMm = 0, ellipCm = 0;
  bool orthoGiven = false, ellipGiven = false, geoidGiven = false;
};
GpsHeights HeightsOf(const DescRecord& rec);

// The geoid model letter of a GeoidModel field ("96  " -> "E"); "" for a
// model not in the table.
std::string GeoidModelLetter(std::string_view model);

// --- B-file records ---------------------------------------------------------

// One field of a record: its name and the column it starts at (0: right
// after the field before it).
struct BfField {
  std::string_view name;
  int column;
};
struct BfLayout {
  std::string_view code;
  std::span<const BfField> fields;
};

inline constexpr auto kBfHeaderFields = std::to_array<BfField>(
    {{"DataSet", 11}, {"Agency", 19}, {"AgencyName", 25}, {"Date", 73}});
inline constexpr auto kBfTextFields = std::to_array<BfField>({{"Text", 11}});
inline constexpr auto kBfProjectFields = std::to_array<BfField>(
    {{"DtStart", 11}, {"DtComp", 17}, {"COPInit", 23}, {"COPName", 26}, {"Order4", 76},
     {"State", 0}, {"HOrder", 79}, {"HClass", 80}});
inline constexpr auto kBfDatumFields = std::to_array<BfField>(
    {{"Datum", 11}, {"Ellipsoid", 35}, {"SemiMajor", 51}, {"InvFlattening", 61}, {"SemiMinor", 71}});
inline constexpr auto kBfStationFields = std::to_array<BfField>(
    {{"SSN", 11}, {"Designation", 15}, {"Latitude", 45}, {"LatHemi", 56}, {"Longitude", 57},
     {"LonHemi", 69}, {"State", 77}, {"HOrder", 0}, {"Code", 80}});
inline constexpr auto kBfHeightFields = std::to_array<BfField>(
    {{"SSN", 11}, {"Height", 17}, {"HeightSource", 24}, {"VOrder", 0}, {"VClass", 0},
     {"VDatum", 0}, {"Geoid", 36}, {"GeoidModel", 0}, {"Ellip", 46}, {"ESource", 53},
     {"EOrder", 0}, {"EClass", 0}, {"EDatum", 0}});

inline constexpr BfLayout BfHeader{"", kBfHeaderFields};
inline constexpr BfLayout BfTitle{"10", kBfTextFields};
inline constexpr BfLayout BfComment{"11", kBfTextFields};
inline constexpr BfLayout BfProject{"12", kBfProjectFields};
inline constexpr BfLayout BfDatum{"13", kBfDatumFields};
inline constexpr BfLayout BfStation{"80", kBfStationFields};
inline constexpr BfLayout BfHeight{"86", kBfHeightFields};

// Values by field name; a field without a value is not written.
using BfValues = std::vector<std::pair<std::string_view, std::string>>;

// Appends one record (its lines with CR LF) to `out`: the sequence number
// "000000", "*", the code (the job code for the header), "*", then each
// field with a value, in table order.
void AppendBfRecord(std::string& out, const BfLayout& layout, long sequence, std::string_view code,
                    const BfValues& values);

// The header block of a new B-file; `sequence` ends at the last number used.
std::string BFileHeaderBlock(const GpsProjectValues& project, long& sequence);
// A mark's "*80*" record and, when due, its "*86*" record.
std::string BFileMarkRecords(const DescRecord& rec, const GpsProjectValues& project, long& sequence);

// --- Station list and control files -----------------------------------------

std::string StationListLine(const DescRecord& rec);

enum class ControlFile { FreeAdjustment, FreeVertical, ConstrainedHorizontal, ConstrainedVertical };
// A whole control file: header, two lines for each mark, trailer.
// `freeMark` is the SSN whose line in the constrained vertical file carries
// its position.
std::string ControlFileText(ControlFile kind, const std::string& projTitle,
                            const std::vector<DescRecord>& marks, int freeMark);

// --- The command ------------------------------------------------------------

// Reads every picked mark from the project (through intSSNIndex, which the
// caller has rebuilt), checks them, composes all six files and writes them
// together. "" on success, else the message to show (nothing written):
// a picked SSN outside 1-9999 or without a record, a target that exists and
// is read-only ("<path> exists and is read-only!"), a position that would
// not fit its columns on a control file, or the failure of a file call.
// A mark whose orthometric height is on another datum than 88 keeps it out
// of the B-file's *86* (NAVD 88) record and of the constrained vertical
// adjustment; on success `notes` names each such mark (GpsOtherDatumNotes).
std::string WriteGpsProjectFiles(const std::string& desPath, const GpsProjectValues& project,
                                 const GpsPicks& picks, std::string* notes = nullptr);
// One line (CR LF) for each mark of `marks` with an orthometric height on
// another datum than 88, once a mark: "SSN 0014 published elevation is on
// datum 29, not the job's 88; not used."
std::string GpsOtherDatumNotes(const std::vector<DescRecord>& marks);

inline constexpr const char* kMsgGpsFilesCreated = "GPS Files created";
inline constexpr const char* kMsgExistsReadOnly = " exists and is read-only!";
