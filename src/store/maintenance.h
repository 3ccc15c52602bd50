#pragma once
// Whole-file operations on the project file: merge, compress, renumber,
// search of the descriptive texts, NUL blanking, salvage of whole records,
// conversion of every mark to a recovery, and the extent and centre of the
// marks' positions.
//
// Invariants a caller can rely on:
//  - A file that is not a project file (length not a whole number of
//    12,775-byte records, or a first record without its "@" end marker) is
//    refused with "The .des file appears corrupted." and not touched.
//    RepairDesFile is the exception: it exists for damaged files.
//  - Merge, compress, renumber, repair and the conversion to recoveries
//    build the new project in a scratch file beside the project and replace
//    the project only once that file is complete, through the
//    safe-replacement helper (the old version is deleted, not sent to the
//    recycle bin). A failure or a kill leaves the project whole: the old
//    file or the complete new one. (NUL blanking works in place: each block
//    only turns NULs into blanks.)
//  - Deleted slots (SSN value 0) are never made into marks: compress drops
//    them, renumber and merge leave them alone.
//  - Merge, compress and renumber copy records as they stand, and "@" ends
//    a record (store/headerrecord.h): when a record they would write (the
//    header or a mark, from either file of a merge) holds one in a field,
//    they stop with that record named in the words of RecordEndMessage (a
//    merge puts the name of the record's file before it) and write nothing:
//    the project, the other file, a renumbering's listing and CSV stay as
//    they were.
//  - Nothing here shows a window. MergeDesFile tells its outcome through the
//    Ask its caller passes (a window passes AskUser()); every other
//    procedure reports through its error text, empty on success.
//  - Records move through CurDesc; it holds the last record read on return.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/prompts.h"

struct DescRecord;

// A project file: a whole, non-zero number of records, the first ending in
// "@". Returns the number of records, or -1 with errorText set ("The .des
// file appears corrupted." or the failure's description).
long CheckProjectFile(const std::string& path, std::string& errorText);

// What a command that reads marks by SSN does at its read or write, after
// any question it asked: the project at `path` checked (CheckProjectFile)
// and the SSN index made to follow it as it is now (FollowSsnIndex). "" or
// why not, naming the file ("Could not read <path>:" and the reason): the
// project emptied, cut short, replaced by another file or gone meanwhile.
std::string FollowCheckedProject(const std::string& path);

// Appends the marks of another project file whose SSNs the open project
// (strDesFileName) does not use, takes the earlier start and the later
// completion date into the project's header, and re-indexes. Shows "Files
// merged!" or the failure through `tell`, titled "Merge File".
void MergeDesFile(const std::string& otherPath, const Ask& tell);

// Rewrites the project without deleted slots (marks keep their order) and
// rebuilds the index.
void CompressDesFile(const std::string& path, std::string& errorText);

// Adds `offset` to the SSN of every mark of strDesFileName and writes a
// listing at `listingPath` and a CSV "NN_RENUMBER.csv" (first free NN of
// 01-99) in the project's folder (Lumbrate: the folder of `vertObsFileName`,
// its observation file). The index is left to the caller to rebuild.
// Deleted slots (SSN value 0) keep their SSN and are not listed. Nothing is
// written when a new SSN would fall outside 1-9999. The listing and the CSV
// are put in place before the renumbered project; when the project cannot be
// replaced the old listing comes back and the new CSV goes, so the project
// and its report agree.
void RenumberSsns(int16_t offset, std::string& errorText, const std::string& listingPath,
                  const std::string& vertObsFileName = "");

// The name of the renumbering CSV that RenumberSsns would write now in
// `folder` (with its final separator); "" when 01 to 99 all exist.
std::string NextRenumberCsvName(const std::string& folder);

// Appends to `found` the SSN ("0000") of every mark whose new text contains
// `word` (case-sensitive; historical texts are not searched).
void SearchAllText(const std::string& word, std::vector<std::string>& found,
                   std::string& errorText);

// Replaces every NUL byte of strDesFileName by a blank, adding 1 to `count`
// for each. Reads and writes in blocks.
void BlankNulsInDesFile(int32_t& count, std::string& errorText);

// Rebuilds strDesFileName from its whole records: every run of bytes ending
// in "@" that is exactly one record long. `kept` lists " " + SSN of each kept
// record in file order. With no whole record the project stays as it was
// and count is 0. When the header (the file's first record) is not whole,
// nothing is salvaged either: the project stays as it was, count is 0 and
// errorText is kMsgHeaderNotSalvaged. The index is not rebuilt here.
inline constexpr const char* kMsgHeaderNotSalvaged =
    "The project header (record 1) could not be salvaged: it is damaged, or a text in it "
    "holds \"@\", which ends a record.\r\nNothing was repaired: the file was left as it was."
    "\r\nCheck recycle bin for last good version.";
void RepairDesFile(int32_t& count, std::string& kept, std::string& errorText);

// Makes every mark a recovery and moves its new text to the historical text.
void ConvertAllToRecoveries(const std::string& path, std::string& errorText);

// GetProjectExtent's extent gathered from records handed over one at a
// time, for a command that reads the project anyway: add() every record
// after the header in file order (one with a blank SSN is passed over),
// then finish().
struct ProjectExtentScan {
  double minLat = 90, minLon = 360, maxLat = 0, maxLon = 0, maxHeight = 0;
  std::string latHemi, lonHemi;
  void add(const DescRecord& r);
  void finish();  // "N"/"W" for hemispheres that are not valid
};

// Extent of the marks' positions in positive degrees and the highest
// orthometric height; the hemispheres are those of the last mark read
// ("N"/"W" when not valid). Untouched when the file is missing.
void GetProjectExtent(const std::string& path, double& minLat, double& minLon, double& maxLat,
                      double& maxLon, double& maxHeight, std::string& latHemi,
                      std::string& lonHemi);

// Same, and errorText says why the project could not be read (the extent
// then covers only the marks read before the failure).
void GetProjectExtent(const std::string& path, double& minLat, double& minLon, double& maxLat,
                      double& maxLon, double& maxHeight, std::string& latHemi,
                      std::string& lonHemi, std::string& errorText);

// Mean position of the marks with both latitude and longitude. A project
// without such a mark has no centre: errorText says so and the means are not
// touched. Nothing is touched when the file is missing.
void GetProjectCentre(const std::string& path, double& meanLat, double& meanLon,
                      double& maxHeight, std::string& latHemi, std::string& lonHemi,
                      std::string& errorText);

// The message when a project has no positioned mark.
inline constexpr const char* kMsgNoPositionedMark = "No mark of the project has a position.";
