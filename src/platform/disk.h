#pragma once
// The one door to the disk for everything outside src/platform/: existence,
// size, times, folders, removal, renaming and whole-file reads of a user's,
// support, scratch or settings path.
//
// Rules a newcomer must not break:
//  - Every function finds the path by FileOnDisk (fileops.h): each part of
//    it, folders too, is matched without regard to ASCII letter case, the
//    exact spelling first. So two steps of one command cannot mean two
//    files: the existence test, the size and the open all see the file the
//    user means, however the name was typed or built.
//  - Code outside src/platform/ never calls the system, the standard
//    library's file functions, stdio or QFile/QFileInfo/QDir on a path: a
//    test reads the sources and fails on such a call.
//  - A name found once is held as disk::Exact (exactpath.h) until the
//    command ends: the overloads taking one use it as it stands, so a file
//    moved away in the middle of a command is missed, never replaced by
//    another spelling of its name. A file's own side files are Exact too.
//  - Nothing here throws; a failure is a returned reason ("" on success),
//    in the programs' own words (fileio::ErrorText).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/exactpath.h"

namespace disk {

// The path as it stands on disk (FileOnDisk): parts that match nothing are
// kept as given, so a new file takes the spelling it was given.
std::filesystem::path Find(const std::filesystem::path& path);
std::string Find(const std::string& path);

// Two names of files compared as the file system of the programs' users
// compares them: equal without regard to ASCII letter case (bytes above 127
// only equal to themselves). For recent lists, stored pairings and "the
// same as the original" questions.
bool SameName(const std::string& a, const std::string& b);

// Something (a file, a folder, a link, even a broken one) is at the name.
bool Exists(const std::filesystem::path& path);
// A regular file (links followed).
bool IsFile(const std::filesystem::path& path);
// A folder (links followed).
bool IsFolder(const std::filesystem::path& path);
// The length of a regular file; -1 when there is none or it cannot be read.
long long Size(const std::filesystem::path& path);

// What a cheap check sees of a file: whether it is there, its length, its
// modification time and its identity (device and inode). One stat(2), never
// a read: a command may take it before every step. Two stamps are equal
// when all of that is.
struct Stamp {
  bool exists = false;
  long long size = -1;
  std::int64_t modifiedNs = 0;  // nanoseconds since 1970
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const Stamp&) const = default;
};
Stamp StampOf(const std::filesystem::path& path);

// The modification time in nanoseconds since 1970; 0 when there is no file.
std::int64_t ModifiedNs(const std::filesystem::path& path);
// Sets a file's modification time (tests, and a copy that keeps its time).
// Returns "" or the reason.
std::string SetModifiedNs(const std::filesystem::path& path, std::int64_t ns);

// The two names reach one file (the same device and inode).
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// The file (or folder) may be read / written by this user (access(2)).
// Writing follows the one meaning of read-only (fileio::ChangeRefusal): a
// file whose write bits are all off is not writable, for the super-user
// too, nor a file in a folder the system will not let this user write
// into. False with errno set.
bool CanRead(const std::filesystem::path& path);
bool CanWrite(const std::filesystem::path& path);

// Removes a file. A name that is already gone counts as removed. A folder
// at the name is never removed, nor a read-only file (fileio::WriteRefusal):
// each is refused with its reason. Returns "" or the reason.
std::string Remove(const std::filesystem::path& path);
// open(2) of a file found in any case, outside the fault seam of
// filecalls.h (for reads, and for the clean-up after a failed change, which
// must not meet an injected fault again): the descriptor, or -1 with errno
// set. O_CLOEXEC is added.
int OpenFile(const std::filesystem::path& path, int flags);
// unlink(2) of a file found in any case, outside the fault seam: the
// clean-up after a failed change. True when it is gone.
bool RemoveQuietly(const std::filesystem::path& path);
// rename(2) of `from` (found in any case) to `to` (as Rename finds it),
// outside the fault seam: the putting back of a file after a failed step.
// False with errno set.
bool RenameQuietly(const std::filesystem::path& from, const std::filesystem::path& to);
// Removes a folder and everything in it. Returns "" or the reason.
std::string RemoveTree(const std::filesystem::path& path);
// Renames `from` (found in any case) to `to` (its folder found in any case,
// its name as given, or the existing file of that name in any case, which
// it replaces). Returns "" or the reason.
std::string Rename(const std::filesystem::path& from, const std::filesystem::path& to);
// Makes the folder and any missing folder above it. Returns "" or the reason.
std::string CreateFolders(const std::filesystem::path& folder);
// Copies a file's bytes to `to` (replacing it when `overwrite`, else
// refusing an existing one), flushed; a new copy takes the original's
// permission bits. Returns "" or the reason.
std::string CopyFile(const std::filesystem::path& from, const std::filesystem::path& to,
                     bool overwrite);

// One entry of a folder.
struct Entry {
  std::string name;  // as it stands on disk
  bool isFolder = false;
  bool isFile = false;
  long long size = -1;  // files only
  std::int64_t modifiedNs = 0;
};
// The entries of a folder ("." and ".." left out), in byte order of their
// names. Returns "" or the reason (no folder, no right to read it).
std::string List(const std::filesystem::path& folder, std::vector<Entry>& entries);

// Reads a whole file. Returns "" or the reason ("File not found", ...).
std::string ReadAll(const std::filesystem::path& path, std::string& bytes);

// The same on a name used as it stands (exactpath.h): nothing is looked up.
bool Exists(const Exact& path);
bool IsFile(const Exact& path);
bool IsFolder(const Exact& path);
long long Size(const Exact& path);
std::string SetModifiedNs(const Exact& path, std::int64_t ns);
std::string Remove(const Exact& path);
int OpenFile(const Exact& path, int flags);
bool RemoveQuietly(const Exact& path);
bool RenameQuietly(const Exact& from, const Exact& to);
std::string Rename(const Exact& from, const Exact& to);
std::string RenameWithoutReplacing(const Exact& from, const Exact& to);
std::string CopyFile(const Exact& from, const Exact& to, bool overwrite);
std::string ReadAll(const Exact& path, std::string& bytes);

// The user's home folder and the process's working folder.
std::filesystem::path HomeFolder();
std::filesystem::path WorkingFolder();
// The folder of the running program ("" when the system does not say).
std::filesystem::path ProgramFolder();
// Makes `folder` (found in any case) the working folder. Returns "" or the
// reason.
std::string SetWorkingFolder(const std::filesystem::path& folder);

// What stat(2) says of a path, with the reason when it says nothing.
struct Info {
  int error = 0;  // errno when there is nothing to see (ENOENT, EACCES, ...)
  bool exists = false;
  bool isFile = false;
  bool isFolder = false;
  bool writeBits = false;  // any of the owner's, group's or others' write bits
  bool ownerWriteBit = false;
  long long size = -1;
  std::int64_t modifiedNs = 0;
};
Info InfoOf(const std::filesystem::path& path);
Info InfoOf(const Exact& path);

// A file's times: last access, last change of its bytes and, where the file
// system keeps it, its birth (seconds and nanoseconds since 1970).
struct Times {
  bool birthKnown = false;
  std::int64_t birthNs = 0;
  std::int64_t accessedNs = 0;
  std::int64_t modifiedNs = 0;
};
bool TimesOf(const std::filesystem::path& path, Times& times);

// Makes one new folder `name` inside `folder` (refused when the name is
// taken, in any case). Returns "" or the reason.
std::string MakeFolder(const std::filesystem::path& folder);
// Renames `from` (found in any case) to `to`, which must not exist in any
// case: nothing is ever replaced. Returns "" or the reason.
std::string RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);
// Makes a new empty folder of a unique name inside `inside` (found in any
// case), its name beginning with `prefix`. Returns "" or the reason.
std::string MakeUniqueFolder(const std::filesystem::path& inside, const std::string& prefix,
                             std::filesystem::path& made);

// The roots of mounted volumes a user may pick ("/", then what is mounted
// under /media, /mnt and /run/media), in mount order.
std::vector<std::string> VolumeRoots();

}  // namespace disk
