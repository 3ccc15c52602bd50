#pragma once
// File > Import > Pilvor (.dat): marks of a datasheet text file added to the
// open project, each as a new record at a free SSN, or over the mark that
// holds its PID already when the user says so.
//
// Invariants a newcomer must not break:
//  - The datasheet file is read in memory (CR LF or LF) and never rewritten.
//  - The project is extended in a scratch copy that replaces it at the end;
//    a failure part way keeps the marks written before it.
//  - SSNs are range-checked: marks go to free SSNs from the starting one up
//    to 9999, never to the header's record.
#include <functional>
#include <string>
#include <vector>

struct HeldMark;                // webimport.h
enum class HeldPidsAnswer;      // webimport.h

inline constexpr const char* kMsgErrorReadingPilvor = "Error Reading Pilvor File!";
inline constexpr const char* kMsgNoDesignatLine = "The file holds no datasheet (no DESIGNAT line).";

// The selection list of a datasheet file: "PID DESIGNATION" of every
// DESIGNAT line (PID in columns 1-6, the designation from column 8), blank
// entries left out, sorted by the designation. "" or the failure
// (kMsgNoDesignatLine when there is none).
std::string DatasheetMarkList(const std::string& path, std::vector<std::string>& entries);

// The largest SSN of the marks of the project (0 for none or no project).
int HighestSsnUsed(const std::string& projectPath);

struct DatasheetImportOptions {
  bool heading = true;
  bool position = true;
  bool text = true;
};

struct DatasheetImportResult {
  std::vector<int> ssns;  // the SSN of each mark written, in order
  std::string failure;    // "" or kMsgErrorReadingPilvor and the reason
  bool declined = false;  // the held-PID question was cancelled: nothing written
  std::vector<std::string> heldSkipped;  // PIDs the project holds, not replaced
  std::vector<std::string> skipped;      // PIDs whose datasheet holds "@": not imported
  std::vector<std::string> repeated;     // PIDs the file holds more than one datasheet of: one mark
};

// Adds the marks of `pids` (in order; a PID listed twice, in any case, is
// one mark; the first datasheet of a PID wins, and a PID the file holds
// more than one datasheet of is named in `repeated`)
// from the datasheet file to the project, the first at the first free SSN
// at or above `firstSsn` (1-9999), each next at the next free one. A mark
// with the heading taken is a recovery with the code "M". `progress` is
// told the number of marks done.
// A PID the project already holds (its first mark in file order) is put to
// `confirmHeldPids`, one question for all of them, as the web imports put
// it: Replace puts the parts chosen in `options` of each datasheet over
// that mark, at its SSN (TakeDatasheetParts: the rest stays), Skip leaves
// them out (named in heldSkipped), Cancel writes nothing (declined). The
// question comes from a reading of the project before the write; a mark
// to be replaced that no longer holds its PID at the write stops the
// import with nothing written (ChangedSinceReadText). Empty: every
// datasheet is a new mark. A datasheet holding "@" is left out and named
// in `skipped`, as the web imports leave it out.
DatasheetImportResult ImportDatasheetMarks(
    const std::string& datPath, const std::string& projectPath, const std::vector<std::string>& pids,
    int firstSsn, const DatasheetImportOptions& options, const std::function<void(int)>& progress = {},
    const std::function<HeldPidsAnswer(const std::vector<HeldMark>& held)>& confirmHeldPids = {});
