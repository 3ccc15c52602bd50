#pragma once
// The description file Lumbrate's mark table was read from, and the one
// check that keeps the table, the SSN index and the project form with the
// file as it stands on disk.
//
// The other program may write the same project while Lumbrate holds it open
// (a mark renamed or moved, the header changed, marks deleted and the file
// compressed). What was read at File > Open is then old: a command that read
// it would write old designations, positions or the old agency into its
// files, and the SSN index would point at the wrong records. So the file is
// remembered as it stood when it was read (size and modification time), and
// before a command runs MarkSourceChangedOnDisk says whether it must be read
// again. LoadMarkSource is the one way in: it clears every field of the
// table the chosen loader fills before it reads, so a mark deleted from the
// file leaves nothing behind. While the file is unchanged nothing is read
// again and nothing in the table changes.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

// A file as it stood on disk: there or not, its size and its last change.
struct DiskState {
  bool exists = false;
  std::uintmax_t size = 0;
  std::filesystem::file_time_type changed{};
  bool operator==(const DiskState&) const = default;
};
DiskState DiskStateNow(const std::string& path);

// The description file last loaded into the mark table: its kind (the
// extension as File > Open takes it: "des", "lst", "tvl", "ha" or "dsc";
// empty when none was loaded), its path, and the file as it stood just
// before it was read. ResetMarkTable empties it.
struct MarkSourceRead {
  std::string kind, path;
  DiskState onDisk;
};
extern MarkSourceRead markSourceRead;

// Loads the mark table from the description file `path` of kind `kind` as
// File > Open does, every field its loader fills cleared first:
//  - "des": strDesFileName is set, the project is opened and its SSN index
//    built (LoadDesFile), then LoadMarksFromProject (not when the opening
//    failed);
//  - "lst", "tvl", "ha": strUnifiedDescFileName (and strHaFileName, from
//    which the project form reads the header lines) are set, then
//    LoadMarksFromDescFile;
//  - "dsc": LoadMarksFromDsc.
// `message` gets what the loaders say (empty when all went well; see
// marktable.h for the angle message a project load may leave). The file is
// remembered in markSourceRead as it stood before the read, so a write that
// came while it was read is seen by the next check. False when the file
// could not be read at all: not there (the message then names it, and the
// table and index are left empty) or a project that could not be opened
// (LoadDesFile's message). An unknown kind loads nothing, forgets the file
// and returns false.
bool LoadMarkSource(const std::string& kind, const std::string& path, std::string& message);

// True when a description file was loaded and it now differs on disk (size,
// modification time, or there or not) from what it was when read.
bool MarkSourceChangedOnDisk();

// Windows that stay open (the record editors, the reset windows, Create >
// Abstract's form) read the table, the index or the header from their own
// boxes and buttons, not through a menu command. They call FollowMarkSource
// just before they read: the main window installs what brings the table,
// the index and the project form up to the file on disk (reading it again
// only when MarkSourceChangedOnDisk, and telling the open windows the
// project changed). False when the file was changed and could not be read
// again (the user was told); true otherwise, and always when nothing is
// installed.
void SetMarkSourceFollower(std::function<bool()> follow);
bool FollowMarkSource();
