#pragma once
// Record-by-record file access for the project store (internal to store/):
// a file handle closed on every way out, reads and writes of whole
// fixed-length records by 1-based record number, and failure descriptions
// in the wording the program has always shown.
#include <cstdio>
#include <string>

namespace desio {

// The description of a failed file call (from errno).
std::string ErrorDescription(int err);

// Length of the file in bytes; -1 when it cannot be read (errno kept).
long long FileLength(const std::string& path);

class RecordFile {
 public:
  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile() { close(); }

  // mode as for fopen ("rb", "r+b", "wb"). False with error() set on failure.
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
  // Writes record `recNo` (1-based) from buf; flushes it unless told not to
  // (a sequential writer flushes once through close()).
  bool write(long recNo, const char* buf, bool flush = true);
  // Closes; false (with error()) when pending data could not be written.
  bool close();
  bool isOpen() const { return f_ != nullptr; }
  const std::string& error() const { return error_; }

 private:
  bool fail(int err);
  std::FILE* f_ = nullptr;
  std::size_t len_ = 0;
  std::string error_;
};

}  // namespace desio
