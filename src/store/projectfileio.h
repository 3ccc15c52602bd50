#pragma once
// Record-by-record file access to project files (the store's, and every
// other reader of a project's records):
// a file handle closed on every way out, reads and writes of whole
// fixed-length records by 1-based record number, and failure descriptions
// in the wording the program has always shown.
//
// Every record is written with one call of the platform's file calls (so a
// test can fail or kill it there); nothing is buffered. A record changed in
// place through writeInPlace() is either the old or the new one after any
// failure: its old bytes are kept in an undo file beside the project
// (".<name>.undo", naming the file it was made for) until the new ones are
// on disk, and a process killed in between has them put back by the next
// taker of the project's lock (a writer, an opening: platform/recovery.h),
// as long as the project at the name is still the file it was made for.
// A writer holds the project's write lock (platform/writelock.h) while its
// undo file stands; the recovery runs only under that lock, so the undo file
// of a write still under way (the other program's) is never applied.
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace desio {

// The description of a failed file call (from errno).
std::string ErrorDescription(int err);

// Whether the project at `path` may be changed: the system must let us
// write it and write into its folder (IsReadOnlyFile), and a file marked read-only (no write permission for anyone) is
// left alone even where the system would let us (as the super-user, or by
// renaming a new file over it). "" or why not.
std::string WhyNotWritable(const std::string& path);

// Length of the file in bytes; -1 when it cannot be read (errno kept).
long long FileLength(const std::string& path);

// The undo file of the project at `path`.
std::string UndoFilePath(const std::string& path);

// Puts back what an interrupted writeInPlace left: the old bytes and length
// kept in the project's undo file, which then goes (the project's lock
// taken for a recovery, whose taking settles it). Nothing happens when
// there is no undo file (or one that is not whole, which never reached the
// project, or one made for another file than the one at the name). A writer
// still holding the project is waited for briefly, then named
// (BeingWrittenText) and nothing changes. Returns "" or the failure's
// description.
std::string RecoverInterruptedWrite(const std::string& path);

// Changes the records `recNos` (1-based, ascending, each inside the file) of
// the file at `path` in place as one change: `change(recNo, buf)` is given
// each record's bytes (recordLength of them) and makes them the new ones;
// it is called once per record. Only the stretches of bytes that change are
// kept and written: their old bytes go to the undo file first, flushed;
// then the new ones are written and flushed. After a failure at any step the file
// has all its old records back; after a kill, the next taker of the
// project's lock puts them back. A folder where no undo file may be made is
// refused. Returns "" or the failure's description.
//
// `appended` (whole records) goes after the file's last whole record (over a
// partial one) in the same change: after a failure or a kill the file has
// its old length back as well.
std::string ChangeRecordsInPlace(const std::string& path, std::size_t recordLength,
                                 const std::vector<long>& recNos,
                                 const std::function<void(long recNo, char* buf)>& change,
                                 std::string_view appended = {});

class RecordFile {
 public:
  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile() { close(); }

  // mode as for fopen ("rb", "r+b", "wb", "w+b"; "x" creates only a new
  // file). False with error() set on failure.
  bool open(const std::string& path, const char* mode, std::size_t recordLength);
  // Reads record `recNo` (1-based) into buf (recordLength bytes). A record
  // beyond the end of the file is a failure ("Input past end of file").
  bool read(long recNo, char* buf);
  // Positions before record `recNo` (1-based) for readNext.
  bool seek(long recNo);
  // Reads the record at the current position (sequential scans).
  bool readNext(char* buf);
  // Reads `count` whole records from the current position into buf
  // (count * recordLength bytes). Fewer bytes than that is a failure, as for
  // read().
  bool readRecords(void* buf, long count);
  // Writes record `recNo` (1-based) from buf with one call. `flush` is kept
  // for the callers' sake: nothing is buffered, and a file built record by
  // record is flushed by the replacement that puts it in place.
  bool write(long recNo, const char* buf, bool flush = true);
  // Changes record `recNo` in place (or appends it): one write, flushed to
  // disk. On failure, here or in the close() that follows, the file gets
  // its old bytes and length back.
  bool writeInPlace(long recNo, const char* buf);
  // Closes; false (with error()) when the system reports a failure.
  bool close();
  const std::string& error() const { return error_; }

 private:
  bool fail(int err);
  bool undo(int fd);
  int fd_ = -1;
  std::string path_;
  off_t pos_ = 0;
  std::size_t len_ = 0;
  std::string error_;
  // What writeInPlace replaced, until close() confirms it.
  bool undoPending_ = false;
  off_t undoAt_ = 0;
  off_t undoLength_ = 0;
  std::vector<char> undoBytes_;
};

}  // namespace desio
