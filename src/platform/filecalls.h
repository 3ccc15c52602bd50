#pragma once
// The file calls of every command that changes a file, and the fault seam
// through which a test makes any one of them fail.
//
// Writers open, write, flush, rename, close and unlink through fileio:: instead of
// calling the system directly (a stdio stream from fileio::OpenStream counts
// too: its writes and its close come back through here). That is what lets a
// test walk a command through every failure it can meet:
//
//   for (FileCall kind : kAllFileCalls)
//     for (int n = 1;; ++n) {
//       RestoreTheFiles();
//       FileFault fault(kind, n);          // the n-th call of `kind` fails
//       RunTheCommand();
//       if (!fault.fired()) break;         // fewer than n such calls: done
//       ExpectOldOrCompleteNewFile();      // and success only with the new one
//     }
//
// An injected failure behaves like the system's: the call returns its usual
// failure with errno set (ENOSPC, "Disk full", for write, flush and close;
// EACCES for open and rename, EIO for unlink, unless the test names another),
// and a failed
// write first writes half of its bytes, as a full disk does.
// FileFault::KillAt(n) instead ends the process with SIGKILL at the n-th file
// call of any kind (a write writes half its bytes first): for kill tests in
// a forked child.
//
// Only one fault is armed at a time; it fires once. The counters are
// program-wide, so tests using them run in one thread.
#include <sys/types.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/exactpath.h"

enum class FileCall { Open, Write, Flush, Rename, Close, Unlink };
inline constexpr std::array<FileCall, 6> kAllFileCalls = {FileCall::Open,   FileCall::Write,
                                                          FileCall::Flush,  FileCall::Rename,
                                                          FileCall::Close,  FileCall::Unlink};
const char* FileCallName(FileCall kind);  // "open", "write", ...

// Arms a fault for its lifetime (tests only).
class FileFault {
 public:
  // The n-th call of `kind` from now (1 = the next one) fails with `err`
  // (0: the kind's usual error).
  FileFault(FileCall kind, long n, int err = 0);
  // The n-th file call of any kind from now ends the process.
  static FileFault KillAt(long n);
  FileFault(FileFault&& other) noexcept;
  FileFault(const FileFault&) = delete;
  FileFault& operator=(const FileFault&) = delete;
  ~FileFault();
  // Whether the armed call was reached.
  bool fired() const;
  // Calls of the armed kind (every kind for KillAt) seen since arming.
  long calls() const;

 private:
  FileFault() = default;
  bool armed_ = false;
};

// For wrappers of other libraries' file calls (the recycle bin's move, for
// one): 0, or the errno the armed fault injects into this call of `kind`.
int InjectedFileFault(FileCall kind);

namespace fileio {

// The text of a failed file call's errno; a full disk is "Disk full", as the
// programs have always named it.
std::string ErrorText(int err);

// Read-only means one thing for every user, the super-user included: a
// file (or folder) whose write bits are all off, or that the system will not
// let this user write (its mode, an immutable file, read-only media), is
// read-only. 0 when `path`, taken as it stands (no look-up), may be written
// or is not there; else the errno of the refusal (EACCES for the bits).
int WriteRefusal(const std::filesystem::path& path);

// The one question every open for viewing and every writer asks of an
// existing file: may this user change it? WriteRefusal of the file, and, for
// a file (not a folder), the system's answer for this user about writing
// into its folder (access(2) with the effective ids): a replacement is a
// rename there, and the in-place writers keep their undo file beside it. The
// folder's mode bits are the system's to weigh: the super-user may write into
// a folder of mode 555, an ordinary user may not. 0 when `path`, taken as it
// stands, may be changed or is not there; else the errno of the refusal.
int ChangeRefusal(const std::filesystem::path& path);
// The folder half of ChangeRefusal, for a file not there yet: the system's
// answer for this user about writing into `folder` (access(2) with the
// effective ids). 0 when it may be written into or is not there; else the
// errno of the refusal.
int FolderRefusal(const std::filesystem::path& folder);

// open(2): the descriptor, or -1 with errno set. O_CLOEXEC is added. An
// existing file opened to be written that may not be changed (ChangeRefusal)
// is refused with that errno before anything is opened, so what an open for
// viewing announced is what the writers do.
int Open(const std::filesystem::path& path, int flags, mode_t mode = 0666);
// The same on a name used as it stands (exactpath.h): nothing is looked up,
// so a file gone since it was found is not met under another spelling.
int Open(const disk::Exact& path, int flags, mode_t mode = 0666);
// Writes all `size` bytes (at the current position, or at `offset`) with one
// call of the seam. False with errno set; some bytes may have been written.
bool Write(int fd, const void* data, std::size_t size);
bool WriteAt(int fd, const void* data, std::size_t size, off_t offset);
// fsync(2). False with errno set.
bool Sync(int fd);
// Makes the names in `folder` durable. A file system that cannot sync a
// folder (EINVAL, ENOTSUP) counts as success. False with errno set.
bool SyncFolder(const std::filesystem::path& folder);
// close(2); the descriptor is gone either way. False with errno set.
bool Close(int fd);
// rename(2). False with errno set. An existing read-only file (WriteRefusal)
// at `to`, other than `from` itself, is never replaced.
bool Rename(const std::filesystem::path& from, const std::filesystem::path& to);
// renameat(2) of two names inside one folder, open as `folderFd` (an
// O_PATH descriptor will do): no path is walked again. False with errno set.
bool RenameAt(int folderFd, const char* from, const char* to);
// unlink(2): for a file whose removal is part of what a command reports (an
// undo or journal file). A file that is already gone counts as removed.
// False with errno set.
bool Unlink(const std::filesystem::path& path);

// A stdio stream (mode as for fopen: "rb", "r+b", "wb", "w+b", "ab", with
// "x" for exclusive creation) whose writes and close go through the calls
// above; close it with CloseStream. nullptr with errno set.
std::FILE* OpenStream(const std::filesystem::path& path, const char* mode);
// fflush and then fsync of a stream from OpenStream. False with errno set.
bool SyncStream(std::FILE* f);
// fclose of a stream from OpenStream. False with errno set.
bool CloseStream(std::FILE* f);

}  // namespace fileio
