#pragma once
// The audit of the one rule every writer of a user's file keeps (see
// writelock.h): a write depends only on what was read under the file's
// lock, or on what was read before a question and checked at the write
// (FileWriteLock::takeIfUnchanged).
//
// The door's types hold the rule where they can (writedoor.h: a change
// that needs the token of a locked read). Everywhere else the platform
// itself watches, once the audit is on (every test program turns it on,
// tests/support/testenv.cpp): each read of a file through the door
// (disk::ReadAll, ReadOnlyFile, fileio::ReadBlock on a descriptor the door
// opened, a stream from fileio::OpenStream) is noted with whether this
// process held the file's lock then; each write of an existing file (a
// write through a descriptor the door opened, a truncating open, a rename
// over it, its removal) is checked:
//  - a write while this process holds no lock of the file is a violation;
//  - a write under a lock taken after a read made without it, with no read
//    under the lock and no takeIfUnchanged check since the lock was taken,
//    is a violation (the write was built from a reading the other program
//    may have changed meanwhile), unless the lock was taken for a whole new
//    output (FileChange::beginWholeOutput: a listing, report or export made
//    from other files, whose old content the write does not use).
// Side files (names beginning with a dot beside their file: undo files,
// journals, scratch versions), the program's scratch folder, the recycle
// bin and the settings folder are not users' files and are not audited; nor
// is a file made anew (there was nothing of it to read).
//
// Reads are watched too: a read of a user's file (through the same door)
// while what a writer killed part way left beside it lies there unsettled
// (its set's journal, its undo file, its old version on the way to the
// recycle bin: recovery.h) is a violation, as an unlocked write is: the
// reader shows half a change that the next lock take rolls back. Not one
// while this process holds the file's lock (its writer's own, or settled
// at the take), while another process holds it (a writer under way), or
// where nothing may be put back (a read-only folder: the settling names
// it and the file is read as it stands). The door's reads settle first
// (SettleBeforeReading), so only a reader that goes around them meets it.
//
// A violation names the file, the writer (the calls that led to the write)
// and, for a stale read, the reader; it is written to standard error as
//   WRITE AUDIT VIOLATION: <file> written by <writer>: <why>
// (or "<file> read by <reader>: <why>" for a read)
// kept for Violations(), and appended to the file PV_WRITE_AUDIT_LOG names
// when that is set (a whole test run's list). Locks, reads and writes are
// counted per process, as the locks themselves are.
#include <filesystem>
#include <string>
#include <vector>

enum class WriteAuditMode {
  Off,     // nothing is watched (the programs)
  Report,  // violations are kept, told on standard error and logged (tests)
  Quiet    // violations are kept only (a test of the audit itself)
};

void SetWriteAuditMode(WriteAuditMode mode);
WriteAuditMode CurrentWriteAuditMode();

struct WriteAuditViolation {
  std::string file;    // the file written
  std::string writer;  // the calls that wrote it, innermost first
  std::string reader;  // for a stale read: the calls that read it without the lock
  std::string why;     // what rule the write broke
  bool read = false;   // a read met what a killed writer left unsettled (`writer` is its reader)
  std::string text() const;  // one line: file, writer, why (and reader)
};

// Writers whose violations are known and listed for mending (names of
// functions, each matched anywhere in a violation's writer chain): told
// on standard error as "WRITE AUDIT KNOWN VIOLATOR: ..." and logged, not
// kept as violations (a test does not fail on them). Every other writer's
// violation fails its test.
void SetKnownWriteAuditViolators(std::vector<std::string> writers);

// The violations since the last Forget (this process only).
std::vector<WriteAuditViolation> WriteAuditViolations();
void ForgetWriteAuditViolations();
// Forgets every note of reads and locks too (a test starting afresh).
void ResetWriteAudit();

// For a writer outside the platform that writes back whole what its caller
// read into memory (a record read into the current mark, changed, written
// at its slot): the caller must hold the file's lock since before that
// read, so this asks, at the writer's entry, that the lock is held now and
// was not taken after a read made without it (unless read again under it,
// or checked by takeIfUnchanged). A violation otherwise, as for a write.
void AuditWriteFromCallersReading(const std::filesystem::path& path);

// A test of the audit itself: for its lifetime the audit runs Quiet and
// keeps this scope's violations apart; the mode and the violations before
// it are put back when it ends.
class WriteAuditScope {
 public:
  WriteAuditScope();
  ~WriteAuditScope();
  WriteAuditScope(const WriteAuditScope&) = delete;
  WriteAuditScope& operator=(const WriteAuditScope&) = delete;
  std::vector<WriteAuditViolation> violations() const;

 private:
  WriteAuditMode mode_;
  std::vector<WriteAuditViolation> before_;
};

// The door's notes (src/platform/ only).
namespace writeaudit {
// A lock of `path` taken (held counts once more) or given up.
void NoteTaken(const std::filesystem::path& path);
void NoteReleased(const std::filesystem::path& path);
// A forked process: the locks it was forked holding are not its own.
void DropHeld();
// takeIfUnchanged found the file still the one read.
void NoteChecked(const std::filesystem::path& path);
// The lock held was taken to write the file whole from nothing of its old
// content (FileChange::beginWholeOutput): reads of it before the take are
// not what the write is built from.
void NoteWholeOutput(const std::filesystem::path& path);
// The bytes of `path` were read (whole, or some of them).
void NoteRead(const std::filesystem::path& path);
// The file at `path` is about to be changed (before the change: a file
// made anew is not audited).
void NoteWrite(const std::filesystem::path& path);
// Descriptors the door opened on a file: reads and writes through them are
// noted as of that file (`existed`: the file was there before the open; a
// file the open made is not audited); NoteClosed when closed.
void NoteOpened(int fd, const std::filesystem::path& path, int flags, bool existed);
void NoteReadFd(int fd);
void NoteWriteFd(int fd);
void NoteClosed(int fd);
}  // namespace writeaudit
