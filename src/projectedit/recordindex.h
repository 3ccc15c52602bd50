#pragma once
// The record index of a project file (View > Record Index): a text built in
// memory, never written to a file.
#include <string>

// The two heading lines, a rule of 80 hyphens, and one line per record from
// 2 to the last: record number (4), SSN (4), PID (6), UID (10, as stored)
// and designation (50), two blanks between them; every field but the UID
// cleaned by PadField. Lines end in CR LF. `shown` is false when the file is
// shorter than one record (nothing is shown then); a project that cannot be
// read gives the heading lines alone.
std::string RecordIndexText(const std::string& projectPath, bool& shown);
