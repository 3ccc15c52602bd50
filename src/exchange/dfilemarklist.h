#pragma once
// The mark list the D-file commands hand to ExportDFile, read from a project
// file, with the facts the All Marks export warns about.
//
// An entry is the SSN as four digits, a blank and the 50-character
// designation as stored, so the designation starts in column 6: sorting from
// column 1 orders by SSN, from column 6 by designation.
#include <string>
#include <vector>

// Which marks a list passes over.
enum class DFileListSkip {
  SsnZeros,   // an SSN field reading "0000" (All Marks)
  SsnNotSet,  // an SSN whose value is 0, "0000" or blanks (the merge)
};

struct DFileMarkList {
  long records = 0;  // whole records of the project, the header included
  std::vector<std::string> entries;
  // Over the listed marks.
  bool allSpellChecked = true;
  bool allNeighborRun = true;
  bool allDiscrepRun = true;  // every mark with a PID
};

// Reads records 2 to the last of `projectPath` (CurDesc keeps the last one).
// errorText is the failure's description ("" on success).
DFileMarkList ReadDFileMarkList(const std::string& projectPath, DFileListSkip skip,
                                std::string& errorText);

// The All Marks warning: "Neighbor has not been run on all marks!", then a
// line break and "Spelling has not been checked on all marks!" and a line
// break and "Discrep has not been run on all marks with PIDs!" for each fact
// that fails (so it begins with a line break when the first line is absent);
// "" when every fact holds.
std::string DFileExportWarning(const DFileMarkList& list);
