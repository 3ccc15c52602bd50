#pragma once
// Running lists (.rlst): one 100-character row per running of an
// observation file (its *41* and *42* records) or of a field file (its B and
// E records), under a four-line header, sorted by the key chosen in the
// sort dialog (dlgSortOpt).
//
// Row columns: 1-4 starting SPSN, 6-30 its designation, 32-35 ending SPSN,
// 37-61 its designation, 63-68 date yymmdd, 70-74 starting time hh:mm,
// 76-80 ending time, 82-87 the distance text, 88-90 " M ", 91-100 the
// elevation-difference text, both as the input holds them.
//
// Rules a newcomer must not break:
//  - The sort is stable and compares the row's text from the key's column
//    to its end, so equal keys fall back on the fields to their right and
//    then on file order; the elevation difference compares the size of the
//    number regardless of its sign.
//  - An input without a running gives the header alone.
//  - Nothing is shown here: failures come back as texts.
#include <string>
#include <vector>

inline constexpr const char* kCreateRunListTitle = "Create Run List";

// The sort options of dlgSortOpt, in the order of its option buttons.
enum class RunListSort {
  FromSpsn = 0,
  FromDesignation = 1,
  ToSpsn = 2,
  ToDesignation = 3,
  DateTime = 4,
  Distance = 5,
  ElevationDifference = 6,
};

// The four header lines.
std::vector<std::string> RunListHeader();

// The rows of an observation file's lines (designations from the mark
// table), or of a field file's lines, in file order.
std::vector<std::string> RunListRowsFromVertObs(const std::vector<std::string>& lines);
std::vector<std::string> RunListRowsFromLvl(const std::vector<std::string>& lines);

// Sorts rows by `sort`; `elevationColumn` is where the number of the
// elevation difference begins (93 after the unit letters of an observation
// file, 91 in a field-file list).
void SortRunListRows(std::vector<std::string>& rows, RunListSort sort, int elevationColumn);

// Writes the running list of `InputPath` to `ListPath` (replaced whole, the
// old list to the recycle bin). Returns "" or the failure's description;
// on a failure the old list stays.
std::string CreateRunListFromVertObs(const std::string& InputPath, const std::string& ListPath,
                                     RunListSort sort);
std::string CreateRunListFromLvl(const std::string& InputPath, const std::string& ListPath,
                                 RunListSort sort);
