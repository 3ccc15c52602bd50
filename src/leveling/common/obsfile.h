#pragma once
// The disk and naming steps of making an observation file the open one,
// apart from reading it: the side-file names derived from its path, the
// recent pairs (observation file and the description file used with it),
// and the copy of its present version left in the recycle bin. (Its line
// ends are converted by dfilecheck/lineconvert.h: UnixToDosFile, rule
// LineEndRule::AnyBareLf.)
//
// Rules a newcomer must not break:
//  - File names match in any letter case, as on the system the users' files
//    come from: a side-file name built from the observation file's path is
//    the file on disk in any case ("L1.ABS" for a built "L1.abs"; FileOnDisk
//    of platform/fileops.h: the exact spelling first, else the first variant
//    in byte order). A name with no file on disk keeps the built spelling,
//    which a new file then takes. Names given by the user are kept as given.
//  - The recent pairs are two parallel lists of at most 8 entries, entry 1
//    the most recent; entry n of one belongs to entry n of the other. Stored
//    in section "MRUList" as Name1..Name8 and DName1..DName8.
//  - A step that changes a file on disk leaves the file whole (its old bytes
//    or the complete new ones) whatever fails, and says so in its returned
//    text ("" on success). Nothing here shows a message.
#include <string>
#include <vector>

// True when `path` names an existing file (not a folder) in any letter
// case; false for "".
bool IsExistingFile(const std::string& path);

// Which command names the observation file.
enum class ObsFileEvent {
  Created,  // File New: ten names (not the run list and KML names)
  Opened    // an open: those ten and the run-list and KML names
};
// Sets the side-file names of lumbrate/programwide.h from `path`.
void SetObsFileNames(const std::string& path, ObsFileEvent event);
// Empties every side-file name (no observation file open): a command that
// writes one refuses instead of writing beside a file that is not open.
void ClearObsFileNames();
// The running list (.rlst) file of the observation file `obsPath`: its path
// without the extension, then ".rlst" (what an open names).
std::string RunListFileNameOf(const std::string& obsPath);
// Why the open observation file's running list cannot be viewed, printed or
// made: a file made with File > New names none until it is opened. "" when
// its own is named, or when no observation file is open.
std::string RunListNotNamed();
// The report of the reset file `rstFile`: its path without the last six
// characters (".hgz88"), then ".rpt".
std::string ResetReportName(const std::string& rstFile);

struct RecentPairs {
  static constexpr int kMax = 8;
  std::vector<std::string> names;   // observation files
  std::vector<std::string> dnames;  // their description files ("" when none)

  int size() const { return static_cast<int>(names.size()); }
  // Puts the pair at the front. The first entry with the same observation
  // path, compared without regard to ASCII letter case, is removed first
  // (its description path goes with it); a ninth entry drops the last one.
  void Add(const std::string& obsPath, const std::string& descPath);
};

// Reads Name n / DName n for n = 1..8 of program `title`; an empty Name is
// skipped, so the entries close up.
RecentPairs LoadRecentPairs(const std::string& title);
// Writes Name n / DName n for every entry (keys beyond stay as they are).
void SaveRecentPairs(const std::string& title, const RecentPairs& pairs);
// The stored DName n of the first stored Name n (n = 1..count) equal to
// `obsPath` without regard to ASCII letter case; "" when there is none.
std::string StoredDescriptionFor(const std::string& title, const std::string& obsPath, int count);

// Leaves a copy of the file's present version in the recycle bin while the
// file stays where it is, as it is (CopyToRecycleBin: the file is only
// read). When the recycle bin refuses, nothing is left in it and the reason
// is followed by "Unable to save original to recycle bin!".
std::string LeaveCopyInRecycleBin(const std::string& path);

