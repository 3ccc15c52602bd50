#pragma once
// The identity of the marks in the observation file's field abstract
// records (*30*) brought into line with the mark table: designations
// (columns 15-39), PIDs (62-67) and positions (68-80), the PIDs also from a
// restart file received from the agency; and the renumbering of the points
// so that each carries the SSN its designation has in the mark table.
//
// Rules a newcomer must not break:
//  - Each command is a pass over the lines in memory run through
//    RewriteObsFile: the file is replaced whole, its old version to the
//    recycle bin, or not at all.
//  - An SSN outside 0-9999 (a *30* record or a restart line) never indexes
//    the mark table: its line is skipped and named in the result.
//  - Nothing is shown here: the window shows the messages returned.
#include <string>
#include <vector>

// The mismatch box's first lines.
inline constexpr const char* kPidMismatchHead =
    "PIDs for the following SSNs were not inserted because";
inline constexpr const char* kPosMismatchHead =
    "Positions for the following SSNs were not inserted because";
inline constexpr const char* kRestartTitle = "Get PIDs From Restart File";
inline constexpr const char* kChangeSsnHeading = "-LINE-  TYPE  -COL-  FROM  -TO-  STATION_NAME";
inline constexpr const char* kChangeSsnReportName = "Temp.tmp";

struct IdentityPass {
  int count = 0;                  // changes counted by the command
  std::vector<int> mismatches;    // SSNs whose designations differ, in file order
  std::vector<std::string> skipped;  // records skipped for their SSN, named
};

// Designations: columns 15-39 from the table where they differ and the
// table knows the mark; count = records changed.
std::string AddDesignationsToLines(std::vector<std::string>& lines, IdentityPass& result);
// PIDs: for records whose designation matches the table, columns 62-67
// become the table's PID, the record padded to 80 first; a mark without a
// PID in the table leaves its record as it is; count = PIDs written into
// blank fields.
std::string AddPidsToLines(std::vector<std::string>& lines, IdentityPass& result);
// Positions: for matching records the table's packed position (at most 13
// characters) from column 68 on, the record padded to 80 first.
std::string AddPositionsToLines(std::vector<std::string>& lines, IdentityPass& result);

// The error box that lists mismatching SSNs under `head`.
std::string MismatchText(const char* head, const std::vector<int>& ssns);
// The notes naming skipped records, one per line ("" when none).
std::string SkippedText(const std::vector<std::string>& skipped);

// One usable line of a restart file.
struct RestartPid {
  int ssn = 0;
  std::string pid;    // columns 7-12
  std::string desig;  // columns 15-54, trimmed
  std::string uid;    // columns 67-74
};
// The lines that take part (columns 5-6 blank, 1-4 and 7-12 not blank);
// those with an SSN outside 0-9999 go to `skipped`, named.
std::vector<RestartPid> ParseRestartLines(const std::vector<std::string>& lines,
                                          std::vector<std::string>& skipped);
// Puts the restart PIDs into strMarkPid where the designations agree and,
// with `updateProject`, into the project records of strDesFileName that
// have no PID yet (PID and UID). Returns the project records written. A
// record the project writer refuses (one holding "@") is not written and
// goes to `refused`, named with the PID and the writer's reason. A project
// file that refuses a write (read-only, a failed file call) goes to
// `refused` once, in the writer's words (the file and the reason), and no
// later record is tried.
int ApplyRestartPids(const std::vector<RestartPid>& pids, bool updateProject,
                     std::vector<std::string>& refused);

// --- Change SSNs ------------------------------------------------------------------
struct SsnChange {
  std::vector<int> map = std::vector<int>(10000, 0);  // old SSN -> new, 0 = none
  std::vector<std::string> noMatch;   // designations without a table SSN, in order
  std::vector<std::string> clashes;   // marks merged or not told apart, each named
  std::vector<std::string> skipped;
  // The report file's text: heading, empty line, change lines (CR LF each).
  std::string reportText = std::string(kChangeSsnHeading).append("\r\n\r\n");
  std::size_t changes = 0;            // the change lines in reportText
};
// The first pass (up to the first *40* record): map each *30* record's SSN
// to the table SSN of its mark: among the marks whose designation cut to 25
// characters is the record's, the one holding the record's PID; else, of
// those holding no other PID, the lowest whose whole designation is the
// record's, or the lowest when they all share one designation; marks told
// apart by nothing keep a point that already carries one of their numbers
// and are a clash otherwise. A record with a blank designation names no
// mark (noMatch). Then the clash check over every *30* record of the file:
// two records landing on one SSN must name one mark (the same PID where
// both give one, else the same designation).
void MapSsns(const std::vector<std::string>& lines, SsnChange& change);
// The second pass: the *30*, *41*, *42*, *43* records renumbered and the
// change lines added to `change.reportText`. Refuses (returns the clash
// list) when `change.clashes` is not empty.
std::string RenumberSsnLines(std::vector<std::string>& lines, SsnChange& change);
// The report file's text (the change's reportText).
const std::string& ChangeSsnReport(const SsnChange& change);
