#pragma once
// The datasheet reader: datasheet text (a .dat file or a web reply) becomes a
// description record only here. ParseDatasheet finds one mark's lines by its
// PID and copies what it recognises into the working record CurDesc, in
// place: a field the datasheet does not mention keeps the caller's value, so
// a caller that wants a fresh record clears CurDesc first.
//
// Three switches choose what is taken: Position (position, heights, orders,
// accuracies, position notes, state-plane zones, box score, superseded
// flag), Heading (state and county, quadrangle, monument items), Text
// (historical text and the history field). Lines no switch governs are read
// always. Line layouts are the column tables of datasheetformat.h.
//
// Rules a newcomer must not break:
//  - Nothing reads past the end of a line: short lines read as blanks, NULs
//    and bytes above 127 are plain characters.
//  - "Data not found!" leaves CurDesc exactly as it was.
//  - A failure returns its text in errMsg; the fields set before it stay set,
//    but the history, historical text and history field are stored only when
//    the walk reaches the end of the mark.
//  - Lumbrate (strProgramTitle "Lumbrate") also takes the last recovery of
//    the history and the recovering chief of party; Parvane leaves them.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fixedtext.h"
#include "store/descrecord.h"

// One slot of DescRecord.History (50 slots of 18 characters).
struct HistoryEntry {
  FixedText<8> Date;       // yyyymmdd, or a year followed by blanks
  FixedText<1> Condition;  // first letter of the condition word
  FixedText<6> Agency;     // agency code
  FixedText<3> COP;        // chief-of-party initials
};
static_assert(sizeof(HistoryEntry) == kHistorySlotWidth);

// One slot of DescRecord.BoxScore (24 slots of 56 characters).
struct BoxScoreEntry {
  FixedText<6> PID;           // the reference object's PID
  FixedText<1> Kind;          // "A" azimuth mark, "R" reference mark, "Z" azimuth, "N" other
  FixedText<10> Distance;     // "####.### M" or "####.###KM"
  FixedText<9> Direction;     // DDDMMSS.s
  FixedText<30> Designation;
};
static_assert(sizeof(BoxScoreEntry) == kBoxScoreSlotWidth);

// Slot `n` (1-based) of a record's history or box score, NULs as blanks.
HistoryEntry HistorySlot(const DescRecord& rec, int n);
BoxScoreEntry BoxScoreSlot(const DescRecord& rec, int n);

// Reads the datasheet of `pid` from `lines` into CurDesc, starting the search
// at index `firstLine`. errMsg is left alone on success; on failure it is
// "Data not found!" (no line of the mark) or the failure's description.
void ParseDatasheet(std::string_view pid, std::span<const std::string> lines, std::size_t firstLine,
                    bool position, bool heading, bool text, std::string& errMsg);

// Whether the position a datasheet's position line gave a parsed record is
// whole: the hemisphere letters, then DDMMSS (DDDMMSS) with an optional
// point and decimals, within range. A line cut short reads as something
// else (a longitude "0076551" with no letter): every reader of a reply
// leaves the mark as it was and names it.
bool DatasheetPositionWhole(const DescRecord& r);

// Why a datasheet parsed for `pid` into `parsed` must not be taken, or "":
// its PID line names another mark, or (`position` chosen) its position
// line does not read whole.
std::string DatasheetRefusal(std::string_view pid, const DescRecord& parsed, bool position);

// The parts of a datasheet the user chose (Download Options) put over a
// mark the project holds: `held` takes from `parsed` (the datasheet read
// into a cleared record with the same switches) the fields of each part
// chosen and the lines no switch governs (PID, designation, CORS ID,
// networks, tidal note, date and agency set) that the datasheet gives; a
// field it does not give (blank in `parsed`: no such line) keeps the held
// mark's value, as does every field of a part not chosen. A value of
// several fields is taken whole or not at all: a position with its datum
// and epoch, a height with its datum and source (in metres: held units of
// feet become "M "), the state-plane
// zones, the historical text with its history. The recovery an import
// makes of the mark (Heading) is set by the caller after. Position: position,
// datum and epoch, heights with their units and sources, orders, classes,
// accuracies, adjustment notes, deflection, zones, box score, superseded and
// special-status flags. Heading: state, county and country, quadrangle,
// monument items, satellite use, and the recovery the import makes of the
// mark (D/R and recovery codes, date, agency, condition, chief of party).
// Text: the historical text and the history field.
void TakeDatasheetParts(DescRecord& held, const DescRecord& parsed, bool position, bool heading, bool text);
// The fields of TakeDatasheetParts' parts, by name; `always` those taken
// whatever is chosen.
enum class DatasheetPart { Always, Position, Heading, Text };
std::span<const std::string_view> DatasheetPartFields(DatasheetPart part);
// The fields of `part` of `rec`, one after another: what a command that
// takes that part of a datasheet tests where it enters (HoldsRecordEnd).
std::string PartFieldsText(const DescRecord& rec, DatasheetPart part);

// Why the datasheet of `pid` is not taken (by an import, or by the
// description window's buttons): its text holds "@".
std::string SkippedDatasheetMessage(const std::string& pid);

// For every page-start line (first character "1"), in order, records the
// index of the next line and that line's columns 2-7. firstLines and pids
// are resized to count + 1 as they grow, the entries in 1..count (element 0
// empty); with no page-start line count is 0 and both are left as they were.
// A page-start line that is the last line is an error: the text
// "Subscript out of range" is returned, and what was found before it stays.
std::string PickCheckedLines(std::span<const std::string> lines, std::vector<std::int32_t>& firstLines,
                             std::vector<std::string>& pids, int& count);

// Lists the marks of a datasheet file: for every line whose columns 10-17
// read "DESIGNAT", columns 2-7, a blank and columns 25-54. marks is resized to
// n + 1 as it grows (entries 1..n, element 0 empty) and left as it was when no
// line qualifies. Returns "" or the failure's description (file not readable).
std::string ListDatasheetMarks(const std::string& path, std::vector<std::string>& marks);

// Splits a "DESCRIBED BY" or "RECOVERY NOTE BY" line into the agency's code
// in Contrib.dat (empty when the name is empty or unknown), the year (four
// digits, or empty) and the chief-of-party initials (or empty).
void ParseHistoryLine(std::string_view line, std::string& agencyCode, std::string& year, std::string& cop);

// Splits a datasheet text (a reply or a whole file) into lines at LF, every
// CR dropped; a final line end gives no empty last line.
std::vector<std::string> SplitDatasheetLines(std::string_view text);
