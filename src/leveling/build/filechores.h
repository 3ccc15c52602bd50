#pragma once
// The small file chores of Lumbrate's main window: which file the renumber
// command works on, the sort of the observation file's running blocks, and
// the check listings (.err) beside the observation file.
//
// Rules a newcomer must not break:
//  - The sort replaces the observation file in one step through
//    RewriteObsFile (old version to the recycle bin): a refusal or a failed
//    step leaves the file byte for byte as it was.
//  - Only files of the observation file's own folder are listed or deleted,
//    never those of the process's working folder.
// Nothing here shows a message; failures come back as texts.
#include <string>
#include <vector>

// The message of the commands that need an observation or reset file.
inline constexpr const char* kObsFileNotSpecified = "Obs file not specified.";

// The open observation file (strVertObsFileName), else the reset
// observation file (strRstFileName); "" when both are blank.
std::string ObsOrResetFileName();

// Sorts the running blocks of the observation file at `path` by date
// (SortHgzBlocks) and renumbers its records (RenumberLines), as one
// replacement of the file. Returns "" when the sorted file is in place
// (lngSeqNo then holds its last sequence number), else the reason with the
// file unchanged: "Multiple *10* records found in hgz. file - aborting",
// "*40* record missing or out of order!" or the file failure.
std::string SortObsFile(const std::string& path);

// The files of `folder` whose extension is ".err" in any case (not folders),
// sorted by name. `error` gets the reason when the folder cannot be listed.
std::vector<std::string> ErrorFilesIn(const std::string& folder, std::string& error);

// Deletes each of `files` through the door (RemoveThroughDoor: a listing
// another program is writing is waited for, then named and left), going
// on past a failure. Returns "" when all are gone, else one line (ending in
// CR LF) per file left with its reason.
std::string DeleteFiles(const std::vector<std::string>& files);
