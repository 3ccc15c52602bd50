#pragma once
// What File > Print lays out from the open project: the mark listing's pages
// and the marks offered for, and the text of, a description print. Nothing
// here draws or asks; the main window sends the pages to the printer.
#include <string>
#include <vector>

#include "store/descrecord.h"

// One mark line of the listing, 80 columns:
// "    SSN  DESIGNATION(36)  LATITUDE  LONGITUDE  D R Q C" (see the heading).
std::string MarkListPrintLine(const DescRecord& rec);

inline constexpr const char* kMarkListHeading =
    "    SSN  DESIGNATION                              LAT        LON         D R Q C";

// The listing of every indexed mark (intSSNIndex, SSN 1 to 9999 ascending)
// of `path`, the index made to follow the project first
// (FollowCheckedProject, whose message is the failure): page 1 is 5 blank lines, the title, a blank line, the heading
// and a blank line; later pages 5 blank lines, the heading and a blank
// line; 50 mark lines a page (a 50th line starts a new page at once).
// Returns "" or the failure's description (no pages then).
std::string ComposeMarkListPages(const std::string& path,
                                 std::vector<std::vector<std::string>>& pages);

// The description-print picker's lines: for each record 2.. of the project,
// its four SSN characters as stored, two blanks and its trimmed designation
// (a deleted slot, its SSN cleared, gives no line).
// The record count is the file's length over 12,775, rounded; `records`,
// when given, receives it. Returns "" or the failure's description.
std::string ReadDescriptionPickLines(const std::string& path, std::vector<std::string>& lines,
                                     long* records = nullptr);

// The datasheet text of the mark whose SSN is the value of the picker line's
// first four characters, in the project as it is now (the index follows it
// first: FollowCheckedProject), written to `scratch` (replaced whole) and
// read back as its lines. Returns "" or the failure's description; a line
// whose number is no mark's (blank, 0, beyond 9999) is a record not found.
std::string DescriptionPrintLines(const std::string& path, const std::string& pickLine,
                                  const std::string& scratch, std::vector<std::string>& lines);
