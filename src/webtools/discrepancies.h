#pragma once
// Discrepancy reports: what the project (or the description window) says of
// a mark against the agency's data table of the same PID (MarkDataTable).
//
//  - The all-marks report "<project>.dis" takes the project value from the
//    stored record; a blank project value is never listed.
//  - The one-mark list takes it from the description and position windows'
//    boxes (by control name) and lists every difference, a blank box too.
//  - Values are compared trimmed, exactly (case matters).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "datasheet/markdatatable.h"
#include "store/descrecord.h"
#include "webtools/markreports.h"

struct DiscrepValues {
  std::string project;   // record field or box
  std::string database;
};

// "Data Item" (15), two blanks, "File" (32), two blanks, "Database" (32).
std::string DiscrepHeader();
// Item (15), two blanks, project value (32), two blanks, database value
// (32), CR LF; each through PadField.
std::string DiscrepLine(const std::string& item, const std::string& project,
                        const std::string& database);

// The two values of one row for a stored record (all-marks rules: feet
// depths in metres, the recovery-date rule, the position of the record's
// datum, whole-second positions without their point).
DiscrepValues RecordDiscrepValues(const DescRecord& rec, const MarkDataRow& row);
// The block of one mark: heading, column header, the listed rows, 80 "=".
std::string RecordDiscrepBlock(const DescRecord& rec, const MarkDataTable& table);

// The text of a window box by control name ("txtPid", "cboHDatum" ...).
using BoxTextFn = std::function<std::string(std::string_view box)>;
DiscrepValues FormDiscrepValues(const BoxTextFn& box, const MarkDataRow& row);
// The listed lines of the one-mark list ("" when nothing differs).
std::string FormDiscrepLines(const BoxTextFn& box, const MarkDataTable& table);
// The one-mark list: heading lines, column header, then `lines`.
std::string FormDiscrepText(const std::string& pid, const std::string& designation,
                            const std::string& lines);

// WebTools > Discrep for all PIDs on the project at `desPath`: the report
// "<project>.dis", DiscrepRun "Y" in every record compared (a mark whose
// reply holds no table row is neither listed nor flagged).
ReportRun RunDiscrepForAll(const std::string& desPath, bool byDesignation,
                           const ReportProgress& progress);

// The one-mark look-up: fetched and compared with the boxes. `text` is the
// list to show ("" when nothing is to be shown); `stop` the message when
// there is one (the request failed, the table could not be read, or
// "No responce from ROVOZI!" when nothing differs).
struct OneMarkDiscrep {
  std::string text;
  std::string message;
};
OneMarkDiscrep LookUpDiscrepancies(const std::string& PID, const BoxTextFn& box);

// A row of the discrepancy list the user has marked: its label (first
// column), database value (third) and mark of use (fourth, "YES"/"NO").
struct DiscrepPick {
  std::string label;
  std::string database;
  std::string use;
};
// The box texts UpdateForm sets, in the rows' order: (control name, text);
// the depth rows also set their units box to "M". Labels without a box
// ("UID", "PID" ...) and rows not marked "YES" set nothing.
std::vector<std::pair<std::string, std::string>> UpdateFormTexts(
    const std::vector<DiscrepPick>& rows);
