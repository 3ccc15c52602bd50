#pragma once
// Import of leveling field files into the observation file: the chosen .lvl
// files joined into the project's combined field file (.bok), and the
// running records of the .bok placed into a part the observation file
// already holds. (A new part gets its header records from NewLevelLine and
// its running records from WriteRunningRecords, levelline.h and
// runningrecords.h.)
//
// Rules a newcomer must not break:
//  - The .bok and the observation file are each replaced whole through the
//    safe replacement: after a failure at any step both are as they were.
//  - A field file is taken whole, stray lines included (the field-file
//    check names them); a file holding binary data, or a choice of files
//    without a single field record, writes nothing.
//  - Nothing is shown here: messages come back with their titles.
#include <cstdint>
#include <string>
#include <vector>

#include "leveling/build/levelline.h"

inline constexpr const char* kImportLvlTitle = "Import .lvl File(s)";

// Joins the lines of `files`, in the order given, into `bokPath` (each line
// ended by CR LF). Returns the message to show ("" text on success); on any
// refusal or failure the .bok is left as it was.
LevelingMessage JoinFieldFiles(const std::vector<std::string>& files, const std::string& bokPath);

// The .bok as it stood before an import joined the chosen files into it:
// an import that stops on bad input after the join puts it back, so that
// the stop changes no file.
struct BokBefore {
  bool existed = false;
  std::string bytes;
};
// Reads the .bok at `bokPath` as it stands (not there: `existed` false).
// "" or why.
std::string ReadBokBefore(const std::string& bokPath, BokBefore& before);
// Puts `before` back at `bokPath`: its bytes written whole, or the joined
// file removed when there was none. "" or why.
std::string PutBokBack(const std::string& bokPath, const BokBefore& before);

// Extends part `part` of the observation file (strVertObsFileName) with the
// running records of the .bok (strBokFileName): they follow the part's last
// running, crossing or correction record (without one, the last record of
// the part's header block) and come before the records after it. The
// identification record gets `today` (yyyymmdd) in its DateCreated columns
// 73-80. The file is renumbered and ends with exactly one terminator
// record, written in one replacement; on any failure it stays as it was.
// ErrText is "" on success, else the reason; the message is the one to show.
LevelingMessage ExtendPartWithRunningRecords(int part, const std::string& today, std::string& ErrText);

// The same on the observation file's text `obs` without writing: `composed`
// gets the new text and `last` the sequence number of its last record.
// A running the part already holds (its marks, date, times and readings)
// is not added again: it is named in `leftOut` (LeaveOutHeldRunnings), and
// when every running is one of them nothing is composed (ErrText says so).
LevelingMessage ComposePartExtension(const std::string& obs, int part, const std::string& today,
                                     std::string& ErrText, std::string& composed, int32_t& last,
                                     std::vector<std::string>* leftOut = nullptr);

// The index of the line after which part `part`'s new records go (see
// above); -1 when the lines hold no *10* record of that part; -2 when a *10*
// record's part number (columns 19-22) is no number in 0-9999 (*error, when
// given, says which line).
int PartInsertionLine(const std::vector<std::string>& obsLines, int part, std::string* error = nullptr);
