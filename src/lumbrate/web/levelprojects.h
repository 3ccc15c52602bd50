#pragma once
// WebTools > Level Projects: for every mark of the mark table with a PID,
// the leveling projects that tie to it, asked of the agency's tie service
// through GetIntData and listed as text for the viewer.
//
// The listing: the heading, a line break, then per row a line break, the
// PID, two blanks, the designation cut or padded to 30, two blanks and the
// accession number (the first 12 characters of cell 2, trimmed, up to any
// markup); rows that follow for the same PID add their accession numbers to
// that line, each after two blanks. A failed request, a garbled reply or a
// row of fewer than three cells ends the command without a listing.
#include <string>
#include <string_view>
#include <vector>

#include "webtools/projectupdates.h"

inline constexpr const char* kLevelProjectsTitle = "View Level Projects";
inline constexpr const char* kLevelProjectsHeading =
    "PID     DESIGNATION                     ACCESSION";
inline constexpr const char* kMsgNoMarksWithPids = "No existing marks with PIDs found!";

// The SSNs from intLowSSN to intHighSSN whose strMarkPid is not blank.
std::vector<int> MarksWithPids();

// The tie-service request of one PID (trimmed, percent-escaped).
std::string LevelProjectsUrl(const std::string& pid);

// Adds the rows of one mark's reply to the listing; `previousPid` is the
// PID of the listing's last line. "" or why the reply cannot be used.
std::string AddLevelProjectRows(std::string_view reply, const std::string& markPid,
                                std::string& previousPid, std::string& listing);

struct LevelProjectsResult {
  std::string listing;  // the whole text; "" after a failure
  UpdateOutcome failure;  // message "" on success
};
// The whole command over the mark table.
LevelProjectsResult ListLevelProjects(const UpdateProgress& progress);
