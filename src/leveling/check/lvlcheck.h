#pragma once
// Check > Lvl file: the field-file checker. Reads a leveling field file
// (.lvl, or a project's combined .bok) record by record against the
// tolerances of its order and class, writes every finding as one line of
// "<file without its last 4 characters>_lvl.err", and rewrites the field file
// so that each record with a finding carries its own line number in columns
// 93-97 (lvlrecord.h). The previous content stays as "temp.bak" in the
// scratch folder.
//
// Rules a newcomer must not break:
//  - A checker only lists: no record is ever corrected, every record is
//    copied (its first 92 characters, then the mark or nothing). The one
//    line that disappears is an empty line right after an S record, which
//    the S record's read-ahead passes over.
//  - Listing lines: the record's line number "####0" (wider from 100000 on),
//    a seven-character column text, the message. A message beginning
//    "Warning-" counts as a warning, every other as an error. Counts are
//    32-bit.
//  - Equipment-table texts (a serial missing from inst.dat or Rods.dat) are
//    findings; they never reach the caller's ErrMsg, which is set only when
//    the check itself failed.
//  - The listing, temp.bak and the field file are each replaced whole
//    (fileops.h); the field file last, so after any failure it is the old
//    one, and after success the complete new one.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

inline constexpr const char* kLvlListingHeader = "LINE  COL   ERROR/WARNING";
inline constexpr const char* kLvlBackupName = "temp.bak";

// An air temperature: the value of the text (single precision), converted
// from Fahrenheit when `scale` is exactly "F", lies strictly between -40 and
// 50 degrees Celsius. A blank text is no temperature and fails (the check
// lists a blank under its own message before it asks).
bool IsValidAirTemp(std::string_view text, std::string_view scale);
// Exactly "0", "1" or "2".
bool IsValidCode012(std::string_view code);

// What one check of a field file's text produced.
struct LvlCheckOutput {
  std::string listing;    // header and findings, CR LF
  std::string rewritten;  // the field file with its line-number marks
  int32_t errors = 0;
  int32_t warnings = 0;
};

// Checks the text of a field file with the tolerances in force (equipment.h)
// for `order` and `cls`; an I record with an order or class changes them and
// reloads the tolerances. Returns "" or the failure that ended the check (a
// tolerance reload that failed); `out` is then incomplete.
std::string CheckLvlText(std::string_view fieldText, std::string& order, std::string& cls,
                         LvlCheckOutput& out);

// "<lvlFile without its last four characters>_lvl.err".
std::string LvlListingPath(const std::string& lvlFile);
// The scratch folder's temp.bak.
std::filesystem::path LvlBackupPath();

// The whole command: loads the tolerances of `order` and `cls`, checks the
// file (the equipment look-ups' current folder is its folder), writes the
// listing and sets strErrFileName to it, keeps the old content as temp.bak
// and rewrites the file. `errors` is set, `warnings` only added to; ErrMsg
// is "" on success, else the failure's description (the field file is then
// unchanged).
void CheckLvlFile(const std::string& lvlFile, std::string& order, std::string& cls,
                  int32_t& errors, int32_t& warnings, std::string& ErrMsg);
