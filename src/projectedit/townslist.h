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
std::string ReadTownsList(const std::filesystem::path& file, std::vector<std::string>& lines);

// Every line followed by CR LF. Returns "" or the failure's description.
std::string WriteTownsList(const std::filesystem::path& file, const std::vector<std::string>& lines);
