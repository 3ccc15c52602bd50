#pragma once
// Advisory write locks on the files both programs write, so that a write in
// progress is never taken for a broken one.
//
// The invariant: every writer of a file (a change in place with its undo
// file, a set replaced together with its journal, a replacement by a scratch
// file) holds the lock of the file standing at the target's name for the
// whole of its write, and locks each new version it makes before renaming
// it to that name. A writer whose write depends on what the file holds (an
// index, a record count, the records, the lines) takes the lock before it
// reads them: one read-modify-write under one lock. No lock is held while
// the user is asked anything: a write made of what was read before a
// question checks at the write, under the lock, that the file is still the
// one read (takeIfUnchanged). Recovery of what a killed writer left (an undo file, a
// set journal, a project set aside, scratch files beside the file) runs only
// while it holds that lock itself; a recovery that finds it held waits
// briefly, then says which file is being written and does nothing. So a
// journal or scratch file met under the lock was left by a writer that is
// gone. Every take of a file's lock anew in the process (and every take of
// a file not there) settles the journal, undo file and project set aside
// of that file first (recovery.h), before the taker reads: a take that
// cannot settle them says why and holds nothing.
//
// Which lock, and why:
// - flock(2), exclusive, on the file itself. A flock belongs to the open
//   file description: it goes when the process ends (a kill too, so a killed
//   writer's lock is free at once and the next opening recovers), and no
//   other descriptor of the file closed in this process drops it. An fcntl
//   (POSIX record) lock would be dropped by any close of the file in the
//   process, a reader's included: not used.
// - A replacement puts a new file (inode) at the name, and a lock on the
//   old inode does not cover it. Hence a taker checks, once locked and while
//   it waits, that the name still holds the inode it locked (else it takes
//   the new one's), and a writer locks its new version before the rename
//   (hold()). No side file is made:
//   nothing appears in the user's folder.
// - In one process the locks are counted per file: a write inside another
//   (a replacement during an opening's conversion) or a recovery inside a
//   write takes the lock it already has. A second flock of the same file in
//   one process would otherwise wait for itself.
// - A file that cannot be opened or does not exist yet has nothing to lock:
//   the write goes on as before.
// - Where the file system has no advisory locks (flock fails with ENOLCK,
//   EOPNOTSUPP, ...) the user is told once per run, through the prompts
//   seam, and every write goes on unlocked, as before.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/disk.h"

class FileWriteLock {
 public:
  FileWriteLock() = default;
  FileWriteLock(FileWriteLock&& other) noexcept;
  FileWriteLock& operator=(FileWriteLock&& other) noexcept;
  FileWriteLock(const FileWriteLock&) = delete;
  FileWriteLock& operator=(const FileWriteLock&) = delete;
  ~FileWriteLock() { release(); }

  // For a write: the lock of the file at `path` (taken as it stands, no
  // look-up), waiting while another process writes it (up to several
  // seconds). "" when held (or when there is nothing to lock), else the
  // text saying the file is being written.
  std::string take(const std::filesystem::path& path);
  // For a write from what was read before a question to the user: take(),
  // then the check at the write that the file at `path` is still the one
  // stamped `read` (disk::StampOf when it was read). "" when held and
  // unchanged, else why (ChangedSinceReadText; nothing then held).
  std::string takeIfUnchanged(const std::filesystem::path& path, const disk::Stamp& read);
  // For a recovery: the same with a brief wait.
  std::string takeForRecovery(const std::filesystem::path& path);
  // For a look at a file another process may hold: the same without a wait.
  std::string takeAtOnce(const std::filesystem::path& path);
  // Adds the lock of `newFile`, the writer's own complete new version,
  // before it is renamed to the target's name (never waits).
  void hold(const std::filesystem::path& newFile);
  // Gives up every lock this holds (the file's lock is free once no holder
  // in the process is left). Once the process holds no lock, what a
  // settling had to tell the user is shown (recovery.h).
  void release();
  // The last take got the file's lock anew: no other holder in this
  // process (an outer write of the same file) had it. Only such a taker
  // may clear what a killed writer left beside the file.
  bool takenFresh() const { return fresh_; }

 private:
  std::string takeWithin(const std::filesystem::path& path, std::chrono::milliseconds wait);
  std::string lockWithin(const std::filesystem::path& path, std::chrono::milliseconds wait);
  // The file now at `path` is one this holds (or no file is there).
  bool holdsFileAt(const std::filesystem::path& path) const;
  // Undoes the last take (its slots past `heldBefore`, its name).
  void dropLast(std::size_t heldBefore);
  std::vector<std::size_t> held_;  // slots in the process's table
  std::vector<std::filesystem::path> taken_;  // the names taken, for the write audit
  bool fresh_ = false;
  bool absent_ = false;  // the last take found no file at the name
};

// What a reader or writer says when the file stayed locked by another
// process for the whole wait.
std::string BeingWrittenText(const std::filesystem::path& path);

// What a writer says when the file it read changed on disk before its
// write (found under the lock): nothing was written.
std::string ChangedSinceReadText(const std::filesystem::path& path);

// Tests: the waits (write, recovery), and a file system without advisory
// locks (every lock then fails as such a file system fails it). Zero
// durations put the defaults back.
void SetWriteLockWaits(std::chrono::milliseconds write, std::chrono::milliseconds recovery);
void SimulateNoAdvisoryLocks(bool on);
// Tests: makes the next lock failure say so again.
void ForgetNoLocksNotice();
// Tests: in a process forked to stand for the other program, the locks of
// the process it was forked from are not its own (a fork shares them):
// this process's copies are closed and forgotten, the first process keeps
// them; so are the write audit's notes of what the first process read.
void DropInheritedWriteLocks();

// How many files' write locks this process holds now. No lock is held while
// a question, message box, chooser or window waits for the user.
int WriteLocksHeldHere();
// Whether this process holds the lock of the file now at `path` (taken as it
// stands): what lies beside the file is then its own writer's, or was
// settled when the lock was taken. One stat.
bool WriteLockHeldHere(const std::filesystem::path& path);

// Tests: how many prompts were asked (the prompts seam's Prompts() called,
// prompts.h) while this process held a file's write lock, which no prompt
// may: the other program would be told the file is being written while
// nothing is. Forgetting starts the count again at zero.
int PromptsAskedUnderLock();
void ForgetPromptsAskedUnderLock();
