#pragma once
// Check > VertObs (.hgz) File: the observation file checked record by record
// against the published format, the mark table and the equipment tables.
//
// What a run does, in this order: read the file (ReadVertObsFile), a
// pre-pass for the file-wide facts, the listing header, one pass over the
// lines (the rules every line passes, then the rules of its record code), the
// checks after the last line, the trailer; then, when no error was found,
// the stamp: a "*15*FILE CHECKED mm/dd/yy - OKAY" comment in front of the
// first *30* record of every level line whose comments end right before it.
//
// Rules a newcomer must not break:
//  - The listing (<checked path minus 4 characters>_hgz.err) is built in
//    memory and written whole, through the safe replacement: the old listing
//    or the complete new one, never a mix. The same holds for the stamp's
//    rewrite of the observation file (the old file is deleted, not kept in
//    the recycle bin).
//  - Nothing is shown here. The result says how the run ended; the window
//    shows the messages and the counts.
//  - Apart from the stamp the observation file is never changed.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

inline constexpr const char* kCheckHgzTitle = "Check .hgz File";
inline constexpr const char* kInHouseQuestion = "Do you work in QZV Headquarters?";
inline constexpr const char* kNotVertObsFile =
    "Invalid Vertical Observation File or\r\nDataset Identification record missing";
inline constexpr const char* kConvertedToUnix = ".hgz file converted to Unix.";

// How a run ended (lngErrNumber).
inline constexpr int32_t kCheckOk = 0;
inline constexpr int32_t kCheckNotVertObs = 1;  // first record is no identification record
inline constexpr int32_t kCheckFailed = 2;      // stopped on a failure; see `message`

struct VertObsCheckOptions {
  // True for a user at the agency's headquarters: the PID rules of *30*.
  bool blnInHouse = false;
  // Now as a day number with its time (default: the local clock). Every
  // date of a run (listing times, the stamp, "today", "this year") comes
  // from it.
  std::function<double()> now;
  // Called with the line number and the number of lines as the pass goes on.
  std::function<void(long line, long lines)> progress;
};

struct VertObsCheckResult {
  int32_t lngErrors = 0;
  int32_t lngWarnings = 0;
  int32_t lngErrNumber = kCheckOk;
  // kCheckNotVertObs: kNotVertObsFile. kCheckFailed: what failed.
  std::string message;
  // The listing was written with its trailer (a complete check).
  bool listingComplete = false;
  // The observation file was rewritten by the stamp.
  bool stamped = false;
};

// Checks strVertObsFileName (strRstFileName when that is blank), sets
// strErrFileName to its listing and writes it. Clears strVertObsFileName
// when the first record is no identification record; sets lngSeqNo to the
// last stamp record written.
VertObsCheckResult CheckVertObsFile(const VertObsCheckOptions& options);

// The message shown after a check that ran to its end: "File checking
// complete." CR LF, the error count as " ####0" and " errors.", CR LF, the
// warning count the same way and " warnings.".
std::string CheckCompleteMessage(const VertObsCheckResult& result);

// The listing's name for a checked file: the path without its last four
// characters, then "_hgz.err".
std::string HgzListingName(const std::string& checkedPath);

// Rewrites the file with LF line ends in place of CR LF (the old bytes are
// deleted once the complete new file is in place). "" on success, else the
// reason; the file is then as it was.
std::string ConvertToUnixLineEnds(const std::string& path);
