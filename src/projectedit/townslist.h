#pragma once
// Edit > Towns.txt File: the towns file as the list the command shows and
// rewrites. Each pass reads the whole file, the user acts on one selected
// line, and the whole list is written back in the order shown.
//
//  - A pass acts on ONE line, the first selected (1-based `line`): Edit
//    replaces it, Insert puts the new line just before it, Delete removes it.
//    Line 0 (nothing selected) or a line past the end changes nothing.
//  - The file is replaced through ReplaceFileSafely with the old version
//    deleted (the towns file keeps no backup): a failed write leaves the old
//    file whole and returns the reason.
#include <filesystem>
#include <string>
#include <vector>

enum class TownsChange { Edit, Insert, Delete };

// The list after one pass's change.
std::vector<std::string> ChangeTownsList(std::vector<std::string> lines, TownsChange change,
                                         std::size_t line, const std::string& newLine);

// The file's lines (CR LF or LF ends; no empty line for the final line end).
// Returns "" or the failure's description ("File not found!" when missing).
// `endsInsideLine`, when given, tells whether the file ends without a line
// end after its last line (a file cut short mid-line; not an empty file).
std::string ReadTownsList(const std::filesystem::path& file, std::vector<std::string>& lines,
                          bool* endsInsideLine = nullptr);

// Another writer may change the towns file while a pass's list or town form
// is up, so a pass makes its change on the file as it is at the write:
// when the file no longer holds the lines the pass read, the list is taken
// again from it and the change is made at the line the user chose there.
//
// The line of `now` (1-based) that is line `line` of `shown`: the same text,
// the same one of equal lines counted from the top; 0 when `now` holds
// fewer of it (or `line` is 0 or past the end).
std::size_t SameTownLine(const std::vector<std::string>& shown, std::size_t line,
                         const std::vector<std::string>& now);
// Why such a pass writes nothing: the line chosen (`line`) is no longer in
// the file; `entered`, the town the user entered for it, is named so that
// it is not lost (empty for Delete).
std::string TownLineGoneMessage(const std::string& file, const std::string& line,
                                const std::string& entered);
// Why such a pass writes nothing: the file as it is now ends inside a line.
std::string TownsCutShortMessage(const std::string& file, const std::string& entered);
// Why such a pass writes nothing: the file cannot be read at the write
// (`why`: ReadTownsList's reason).
std::string TownsUnreadableMessage(const std::string& file, const std::string& why,
                                   const std::string& entered);

// Every line followed by CR LF. Returns "" or the failure's description.
std::string WriteTownsList(const std::filesystem::path& file, const std::vector<std::string>& lines);
