#pragma once
// The problem-character scan: lists every byte of a file that does not
// belong in a plain text file (control characters, tilde, delete, bytes above
// 127) with its place, then the counts of characters, CRs, LFs and NULs and a
// verdict on the file's line ends.
//
// Rules a newcomer must not break:
//  - Every byte counts as a character, from 1; a line ends with its LF (the
//    byte after an LF is column 1 of the next line); CR and LF are counted,
//    never listed; NUL is both listed and counted.
//  - The report is written with CR LF line ends and replaces an old one only
//    when complete (the old one is deleted, not kept in the recycle bin).
//  - The scan reads the file once, in blocks, and passes over runs of plain
//    text sixty-four bytes at a time; it shows nothing.
#include <functional>
#include <string>
#include <string_view>

#include "platform/prompts.h"

// The type text of a listed byte ("Horizontal tab", "Degree symbol", ...);
// "" for a byte that is not listed (LF, CR, 32 to 125).
std::string_view ProblemCharacterType(unsigned char byte);

// The report of `path`: the path without its extension followed by
// "-rpt.txt".
std::string ProblemReportPath(const std::string& path);

// Progress of the scan: called now and then with how many more whole
// thousands of bytes have been read since the last call.
using ScanProgress = std::function<void(long long thousands)>;

// Scans `path` and writes the report to `reportPath`. Returns "" on success,
// else the failure, naming the file and the step ("Unable to read <path>:
// ...", "Unable to write <reportPath>: ..."; an old report is then as it
// was).
std::string FindProblemCharacters(const std::string& path, const std::string& reportPath,
                                  const ScanProgress& progress = {});

// The open dialog of Find Problem Characters in both programs: "Open Text
// File", text and unified description files, starting at the last
// description file (settings LastDesFullName and LastDesDirectory of
// `programTitle`, section Settings).
FileDialogRequest ProblemFileDialog(const std::string& programTitle);
