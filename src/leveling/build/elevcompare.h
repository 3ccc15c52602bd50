#pragma once
// The height comparison list of the observation file: each field abstract
// record (*30*) with its field elevation (columns 52-61) set against the
// orthometric height of its mark in the project file (vertical source "A"),
// the mean difference, one constant shift that makes a chosen mark agree
// with its project height, and the shifted elevations saved back.
//
// Rules a newcomer must not break:
//  - A blank project height or a blank field elevation is no value: its row
//    has no difference and is not in the mean, a click on it shifts
//    nothing, and a record without an elevation gets none from a shift
//    (the mean row's click takes every NEW back).
//  - No project open is no failure: the rows have no heights and the mean
//    row reads 0.
//  - Each new list starts unshifted; Save writes only after a shift.
//  - The file is replaced whole through RewriteObsFile or not at all.
#include <string>
#include <vector>

inline constexpr const char* kElevPattern = "###0.00000";
inline constexpr const char* kChangesSavedMessage = "Changes saved to VERTOBS (.hgz) file.";

struct ElevRow {
  std::string line;    // columns 1-6
  std::string ssn;     // "0000"
  std::string pid;     // columns 62-67
  std::string desig;   // columns 15-39
  std::string hgz;     // HGZ FILE
  std::string newElev; // NEW
  std::string des;     // DES FILE ("" when none)
  std::string newDes;  // NEW-DES
};

struct ElevList {
  std::vector<ElevRow> rows;  // the data rows (NumRows = rows.size())
  ElevRow mean;               // "MEAN DIFFERENCE" in desig, the mean in newDes
  int NumCompared = 0;
  bool blnHeightsShifted = false;
  // The project could not be indexed: its heights are unknown, not
  // missing, so no click shifts.
  bool heightsUnknown = false;
  // The marks of vertical source "A" whose height is on another datum than
  // the observation file's: left without a height, one note a line.
  std::string notes;
};

// The column titles, in order.
const std::vector<std::string>& ElevListTitles();

// A height cell: the value through "###0.00000", blanks on the left to 10;
// "" for an empty or blank value.
std::string ElevCell(const std::string& value);

// Builds the list from the observation file and the project strDesFileName.
// A height is taken as the abstract takes it: in metres, and only on the
// datum of the observation file's identification record (one on another
// datum gets no DES FILE, is not compared, and is named in `notes`)
// (indexed first; none when strDesFileName is empty). Returns "" or the
// failure: an unreadable observation file gives no rows; a project that
// cannot be indexed ("Error indexing file!" and its path) gives the rows
// without heights. No mean row after a failure.
std::string BuildElevList(const std::string& obsPath, ElevList& list);

// A click on row `row` (0-based; rows.size() is the mean row, which takes
// every NEW back to its HGZ FILE value). False, and nothing shifts, for a
// row without a project height or a field elevation, a row past the mean
// row, and after a project that could not be indexed.
bool ClickElevRow(ElevList& list, std::size_t row);

// Writes every NEW into columns 52-61 of its *30* record (matched by
// columns 1-6); a row without an elevation writes nothing. Nothing is written without a shift, nor when a row's record
// is gone from the file or holds another SSN or field elevation than the
// row shows (the file written since the list was made): those rows are
// named. Returns "" or why the file was left as it was.
std::string SaveElevList(const std::string& obsPath, const ElevList& list);
