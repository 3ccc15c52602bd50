#pragma once
// The code tables of the description window: which support file fills which
// combo boxes and what a line of each contributes, the fixed lists, the
// drop-down widths, and the agency-group look-up GetAgcyGrp.
//
// Rules a newcomer must not break:
//  - Every table is read from the support folder (strSupportPath), its name
//    matched without regard to case, from its beginning, on every call:
//    nothing is cached (the tables may be replaced by a web update).
//  - A table that cannot be read gives no items and no message: the window
//    shows an empty list (start-up has already refused to run without them).
//  - Lines are Windows-1252 bytes; "as read" means without the line end only.
#include <string>
#include <string_view>
#include <vector>

// Why a support table could not be read: the old error number (53 for a
// missing table) and the failure's description.
struct DescTableFailure {
  int number = 0;
  std::string description;
};
// The lines of a support table as the old line reader gave them: no line
// ends, and no empty line after the last line end. False (no lines, the
// failure in `failure` when given) when the table cannot be read.
bool ReadDescTable(const std::string& name, std::vector<std::string>& lines,
                   DescTableFailure* failure = nullptr);

// The items one support file gives to one or more combo boxes.
struct DescCodeList {
  std::string file;                  // support file name
  std::vector<std::string> boxes;    // control names
  std::vector<std::string> items;    // in list order (sorted boxes already sorted)
};

// The eleven code tables in the order the window fills them: Country.dat
// (lines beginning "RA" once trimmed, from the fifth character; sorted),
// Application.dat, Satellite_usage.dat (as read), Groups.dat (three group
// boxes), Condition.dat (without lines beginning "N" or "S"),
// Monumentation_Category.dat, Magnetism.dat (as read, two boxes),
// Vertical_Stability.dat (two boxes), Setting.dat, Monucat.dat (lines ending
// "U": the text before the first ";"), Underground_Setting.dat. Other lines
// are trimmed.
std::vector<DescCodeList> LoadDescCodeTables();

// The lists that are part of the window's layout, and the recovery-code
// box's four items.
std::vector<DescCodeList> DescFixedLists();
inline constexpr std::string_view kDRCodeTip =
    "D-Describe a newly set mark, R-Recover an existing mark";

// Drop-down list widths in pixels, set when the window loads.
struct DescDropWidth {
  std::string_view box;
  int pixels;
};
extern const std::vector<DescDropWidth> kDescDropWidths;

// The group letter of an agency code from Contrib.dat (column 1 of the first
// line whose columns 2-7, trimmed, equal the trimmed code; case counts).
// Agency is trimmed in place. A blank agency empties strGroup; an agency that
// no line carries, or a table that cannot be read, leaves strGroup as it was.
void GetAgcyGrp(std::string& Agency, std::string& strGroup);
