#pragma once
// The one way an observation-file tool rewrites the file in place: the lines
// are read, a pass changes them in memory, and only a complete new file
// replaces the old one (through ReplaceFileSafely, the old version to the
// recycle bin). A pass that stops, or a failed replacement, leaves the file
// as it was.
//
// Rules a newcomer must not break:
//  - Every line is written back followed by CR LF; a file with LF ends
//    comes back with CR LF ends. The line end after the last line is not
//    taken for one more (empty) line.
//  - A file holding a NUL byte is not a text file: it is refused before any
//    pass runs.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Reads the observation file at `path` into lines (no line ends). Returns ""
// or why it cannot be read ("File not found!", the NUL refusal, ...).
std::string ReadObsFileLines(const std::string& path, std::vector<std::string>& lines);

// The whole rewrite, under the file's write lock (platform/writelock.h)
// from the reading to the replacement: ReadObsFileLines, then `pass` over
// the lines (it returns "" to go on, or why it stopped; it asks the user
// nothing), then the replacement. Returns "" when the new file is in
// place, else the failure with nothing changed on disk.
using ObsLinesPass = std::function<std::string(std::vector<std::string>& lines)>;
std::string RewriteObsFile(const std::string& path, const ObsLinesPass& pass);

// The last step alone, for a command that has read the lines itself (with
// ReadObsFileLines) and changed them: the file replaced by them. Returns ""
// or the failure with nothing changed on disk.
std::string ReplaceObsFile(const std::string& path, const std::vector<std::string>& lines);

// Columns `from` (1-based) .. `from + width - 1` of a record; what lies past
// its end reads as nothing.
std::string RecordColumns(const std::string& record, int from, int width);
// The same columns seen in place (valid while the record is unchanged).
std::string_view RecordView(std::string_view record, int from, int width);

// True for a record whose columns 7-10 read `code` (e.g. "*30*").
bool IsRecordCode(const std::string& record, const char* code);
