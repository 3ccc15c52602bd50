#pragma once
// Every mark of a project as datasheet blocks in one .dat file, in the order
// of the designations, with substitute PIDs counted on from a seed for the
// marks that have none.
//
// Rules a caller relies on:
//  - The project is only read; the substitute PIDs appear in the output and
//    nowhere else. CurDesc holds the last mark exported.
//  - The file is written whole through the safe replacement (the old one is
//    deleted): after any failure the old file is as it was.
//  - A block that stops does not stop the export: its mark is named with the
//    reason in `stopped`, and the next mark follows.
//  - A support table that cannot be read (Setting.dat) stops the export
//    with an error naming it: nothing is written.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// A seed the user may give: six characters whose last four begin with a
// positive number.
bool SeedPidAccepted(std::string_view seed);

// The seed advanced by one: its first two characters and the number of its
// last four plus one, as four digits.
std::string NextSeedPid(std::string_view seed);

struct DatasheetExportResult {
  std::string error;                 // nothing was written when not empty
  std::vector<std::string> stopped;  // "DESIGNATION (PID): reason" per incomplete block
  long marks = 0;                    // blocks written
};

DatasheetExportResult ExportDatasheets(const std::string& projectPath,
                                       const std::filesystem::path& target, std::string_view seed);
