#pragma once
// Whole-file helpers every subsystem uses: the recycle bin, safe replacement
// of a file in place, each program's own scratch folder, and support-file
// look-up without regard to case.
//
// All of them report failure through a returned error text that is empty on
// success; none throws.
//
// Every replacement here holds the target's write lock (writelock.h) from
// its first scratch file to its end, and RemoveScratchFilesBeside removes
// nothing while another process holds it: a scratch file goes only by the
// writer that made it or by a recovery that holds the lock.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exactpath.h"

// The text a replacement returns, after the reason, when the old version
// could not be moved to the recycle bin.
inline constexpr const char* kRecycleBinFailure = "Unable to save original to recycle bin!";

// Moves a file to the freedesktop.org trash of the user ($XDG_DATA_HOME/Trash,
// created when missing), with its .trashinfo. On success returns "" and sets
// *trashedPath (if given) to where the file went. A file that cannot be moved
// is left where it was and the reason is returned.
std::string MoveToRecycleBin(const std::filesystem::path& file,
                             std::filesystem::path* trashedPath = nullptr);

// Puts a copy of a file (found in any case) into the user's recycle bin, as
// MoveToRecycleBin would put the file, with the file's own path in its
// .trashinfo; the file itself is only read (a read-only file too). Returns
// "" or the reason, naming the file; on failure nothing is left in the bin.
std::string CopyToRecycleBin(const std::filesystem::path& file);

enum class OldVersion {
  ToRecycleBin,  // the replaced file goes to the recycle bin (undoable)
  Delete         // the replaced file is deleted
};

// Replaces `target` with `content`: writes a scratch file in the target's own
// folder, flushes it to disk, sends the old file (if any) to the recycle bin
// or deletes it, and renames the scratch file over the target. Any failure
// leaves the old file whole (or restored) and returns the error text. A
// folder or a read-only file (IsReadOnlyFile) is refused at once.
std::string ReplaceFileSafely(const std::filesystem::path& target, const std::string& content,
                              OldVersion old = OldVersion::ToRecycleBin);

// Why a replacement of `target` (found in any case) would be refused before
// anything changes, or "": the refusal ReplaceFileSafely gives, and, for a
// file not there yet, the system's answer about writing into its folder
// (fileio::FolderRefusal), in the same words ("Unable to replace <path>:
// Permission denied"). A command that asks for typed input before it writes
// asks this first, so nothing typed is lost to a refusal.
std::string ReplaceRefusal(const std::filesystem::path& target);

// ReplaceFileSafely for a caller that settles the file's other spellings
// itself (a saved photo): `target` is written exactly as named, never
// matched in any letter case (see FileOnDisk).
std::string ReplaceFileSafelyAsNamed(const std::filesystem::path& target, const std::string& content,
                                     OldVersion old = OldVersion::ToRecycleBin);

// Same, for a complete file already written elsewhere (for example a scratch
// project built record by record). `newFile` is moved into place; on failure
// the target is left whole and `newFile` is kept.
std::string ReplaceFileWith(const std::filesystem::path& target,
                            const std::filesystem::path& newFile,
                            OldVersion old = OldVersion::ToRecycleBin);

// Several files replaced as one: every new content is first written to a
// scratch file beside its target and flushed; only when all are complete are
// they moved into place, in order (old versions deleted). A failure while
// writing leaves every target as it was; a failure while moving puts the
// targets already moved back to their old content (read before anything
// changes) and removes the ones that were new. Returns "" or the failure.
struct NewFileContent {
  std::filesystem::path target;
  std::string content;
};
std::string ReplaceFilesTogether(const std::vector<NewFileContent>& files);

// Test hook: a failure point inside the replacement. When set, the hook is
// asked before each step of ReplaceFileSafely / ReplaceFileWith with the
// step's name: "write" (writing the scratch file), "trash" (moving the old
// file to the recycle bin), "rename" (renaming the new file over the target).
// A non-empty answer makes that step fail with that reason, exactly as if the
// system had refused it; the usual recovery then runs. Pass an empty function
// to remove the hook. Not for use outside tests.
using ReplaceFailHook = std::function<std::string(std::string_view step)>;
void SetReplaceFailHook(ReplaceFailHook hook);

// The file exists and is read-only: its write bits are all off (the old
// read-only attribute), or the system will not let this user write it (an
// immutable file, read-only media) or write into its folder (where the
// replacement renames and the in-place writers keep their undo file): one
// meaning for every user, the super-user included (fileio::ChangeRefusal).
// The open of a project asks this and nothing else. Every replacement here (and
// ReplaceFileSet) refuses such a target before anything changes ("Unable to
// replace <path>: Permission denied"), as fileio::Open refuses to write it
// in place; a command asks this first only to word the refusal its own way
// or to open the file for viewing.
bool IsReadOnlyFile(const std::string& path);

// Copies `from` into `to`, which must not exist yet, through the platform's
// file calls, flushed to disk. On failure `to` is removed and the reason
// returned.
std::string CopyToNewFile(const std::filesystem::path& from, const std::filesystem::path& to);
// The same on names used as they stand (exactpath.h).
std::string CopyToNewFile(const disk::Exact& from, const disk::Exact& to);

// A fresh, not yet existing scratch-file name in the same folder as `target`
// (".<name>.<8 hex digits>.tmp").
std::filesystem::path ScratchPathBeside(const std::filesystem::path& target);

// Where a replacement keeps the old version of `target` between putting its
// new version at the name and sending the old one to the recycle bin
// (".<name>.old"): a kill between the two leaves it there, never under a
// scratch name (those go as leftovers).
std::filesystem::path OldVersionBeside(const std::filesystem::path& target);
// What such a kill left: the old version sent on to the recycle bin under
// the file's name (a second name of the file still at the name only goes);
// one the recycle bin refuses is kept beside the file as
// "<stem> (old version)<ext>" and the user told. Under the file's lock
// (the settling, recovery.h). Returns "".
std::string SettleOldVersionBeside(const std::filesystem::path& target);

// Removes the scratch files a killed command left beside `target` (names as
// ScratchPathBeside gives them). Only while `target` itself exists: when a
// replacement was cut short the target is whole again, so its scratch files
// hold nothing that is not in it or that was not given up. Only under the
// target's write lock (writelock.h): while another process writes the
// target, after a brief wait, nothing is removed. Returns how many were
// removed.
int RemoveScratchFilesBeside(const std::filesystem::path& target);

// The running program's own writable folder for the scratch files the old
// program kept in its program folder
// ($XDG_DATA_HOME/ParvaneSuite/scratch/<program>, under ~/.local/share
// without it), created on first use. One folder per program, named as its
// settings file is (the program's title, see SetProgramNameSource): Parvane
// and Lumbrate run side by side, and neither ever reads the other's plot
// files, printouts or fetched server files. Files a later command of the same
// program reads (the plot inputs, the aerial page) keep fixed names here; a
// file written and read back within one command is a CommandScratchFile.
std::filesystem::path ScratchFolder();

// Where ScratchFolder takes the program's name from: the program-wide title
// the settings are kept under, registered once by the program's state at
// start-up (a function, so that a title set later is followed). Without one,
// or for an empty title, the folder is named "Program". A name is used with
// its slashes and backslashes made '_'.
void SetProgramNameSource(std::string (*source)());

// A scratch file of one command: a fresh name in ScratchFolder() made from
// `name` ("PFile.tmp" gives "PFile.<8 hex digits>.tmp"), created empty at
// once so that no other run takes it, and removed when the object goes (on
// every way out of the command). Two runs, of one program or of two, never
// share one. error() is "" when the file was made, else the reason (and
// path() is empty).
class CommandScratchFile {
 public:
  explicit CommandScratchFile(const std::string& name);
  ~CommandScratchFile();
  CommandScratchFile(const CommandScratchFile&) = delete;
  CommandScratchFile& operator=(const CommandScratchFile&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string string() const { return path_.string(); }
  const std::string& error() const { return error_; }

 private:
  std::filesystem::path path_;
  std::string error_;
};

// The per-user support folder ($XDG_DATA_HOME/ParvaneSuite/support,
// ~/.local/share/ParvaneSuite/support without it): where a support file the
// user makes goes when the shared support folder is not writable, and where
// such a file is looked for first. Not created here.
std::filesystem::path UserSupportFolder();

// The file named `name` inside `folder`, matched without regard to case
// (as FileOnDisk matches each part); returns an empty path when there is none.
std::filesystem::path ResolveSupportFile(const std::filesystem::path& folder,
                                         const std::string& name);

// The file `path` names as it stands on disk, its name matched without
// regard to letter case (the files users bring were written where case did
// not count: "LINE1.ABS" is the file a built "LINE1.abs" means). The exact
// spelling wins when it exists; otherwise the first entry of the folder, in
// byte order, whose name equals the file name in any case ("BAY.DSC" before
// "Bay.dsc"); otherwise `path` unchanged, so a new file keeps the spelling it
// was given. Every part of the path is matched so, folders too ("…/pv/SUPPORT/"
// reaches "…/pv/support/"); the first part that matches nothing and those
// after it are kept as given.
// The replacements above, IsReadOnlyFile, fileio::Open and the readers go
// through it, so a name built from another reaches the user's file.
std::filesystem::path FileOnDisk(const std::filesystem::path& path);
std::string FileOnDisk(const std::string& path);
