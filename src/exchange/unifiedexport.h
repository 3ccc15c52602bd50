#pragma once
// Writing the open project as a unified description file for submission
// (<base>_ha.txt, data set GEODDESC) and, beside it, the small horizontal
// observation file (<base>pos.txt, data set HZTLOBS) of the positions taken
// with hand-held receivers. <base> is the project path less its last four
// characters (the ".des").
//
// Invariants a newcomer must not break:
//  - The project file is only read (the index rebuild at the start may
//    upgrade old hand-held position codes in place, as every open does);
//    the "08" setting code is written as "07" in CurDesc only.
//  - Both files are built whole in memory and each replaces its old version
//    (deleted, not kept in the recycle bin) only when complete: a failure
//    never leaves a cut-short file behind.
//  - Records are laid out by the column tables of unifiedrecords.h; each
//    file numbers its own records 000010, 000020, ...
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kMsgTarvelComplete = "Tarvel File Complete!";

// The four fixed lines (records 11) of the position file.
inline constexpr const char* kPositionFileNotes[] = {
    "THE POSITIONS IN THIS DATASET WERE OBTAINED BY HAND-HELD",
    "GPS RECEIVERS AND ARE EXPECTED TO BE ACCURATE TO +- 0.2",
    "SECONDS FOR AGPS RECEIVERS (ONE DECIMAL PLACE) AND +- 0.03",
    "SECONDS FOR DGPS RECEIVERS (TWO DECIMAL PLACES).",
};

// <base>_ha.txt and <base>pos.txt of a project path.
std::string UnifiedDescFilePath(const std::string& projectPath);
std::string UnifiedPosFilePath(const std::string& projectPath);

// Breaks a mark's descriptive text into the texts of its records 30 (none
// for a blank text): runs of four and then three blanks become two, "|" goes,
// the text is trimmed and ends with one blank; a position paragraph that
// begins with "AGPS POSITION", "DGPS POSITION" or "POSITION:" after the first
// character is cut off with all that follows. Then words are gathered into
// lines of at most 70 characters: a line feed ends a paragraph (its line is
// written, a paragraph break on a full line gives an empty record); a blank
// or carriage return after a digit stays inside the word, so a number keeps
// its unit on the same line (the carriage return as a blank); a single word
// longer than 70 characters stands alone on its line.
// `previous` is the character before the text (the last of the mark before:
// the export starts with a blank and carries it from mark to mark).
std::vector<std::string> BreakDescText(std::string_view text, char& previous);

struct UnifiedExportResult {
  bool written = false;
  // On failure: the index failure text ("Error indexing file!" or "") and
  // the failure's description; nothing has been written.
  std::string indexFailure;
  std::string description;
};

// Writes both files from the project at `projectPath`; `date` (yyyymmdd) is
// the day of writing in the two headers. Marks go out in SSN order, every
// SSN whose index element holds a record above 1.
UnifiedExportResult ExportUnifiedDescFile(const std::string& projectPath, const std::string& date);
