/*
 * Stages changes to a project in a scratch copy under a write lock, then swaps the copy in or
 * throws it away. Open takes the lock and prepares the copy, and must succeed before records are
 * read or written. Write gathers neighbouring records in memory, and FlushRun sends them before a
 * Read, before a record that cannot join them, and at Commit. Failures in Commit end in Discard,
 * which also serves reopening and destruction.
 */
#include "exchange/scratchproject.h"

#include <cerrno>
#include <filesystem>

#include <fcntl.h>

#include "platform/filecalls.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/readonlyfile.h"
#include "platform/writelock.h"
#include "store/projectfile.h"
#include "platform/disk.h"

namespace fs = std::filesystem;

ScratchProject::~ScratchProject() { Discard(); }

std::string ScratchProject::Open(const std::string& projectPath) {
  Discard();
  target_ = projectPath;
  // The project is this writer's from its copy's making to its
  // replacement: no opening takes the copy for one a killed import left.
  if (std::string why = lock_.take(FileOnDisk(fs::path(projectPath))); !why.empty()) return why;
  scratch_ = ScratchPathBeside(fs::path(projectPath)).string();
  existed_ = disk::Exists(projectPath);
  if (existed_) {
    const disk::Info info = disk::InfoOf(projectPath);
    if (!info.exists) return fileio::ErrorText(info.error);
    const long long length = info.size;
    records_ = CLngRound(static_cast<double>(length) / static_cast<double>(kDescRecordLength));
    if (std::string why = CopyToNewFile(projectPath, scratch_); !why.empty()) {
      // A failed copying may leave part of a file behind; with the name cleared too, a later
      // Discard has nothing to remove.
      disk::RemoveQuietly(scratch_);
      scratch_.clear();
      return why;
    }
    fd_ = fileio::Open(scratch_, O_RDWR);
  } else {
    records_ = 0;
    fd_ = fileio::Open(scratch_, O_RDWR | O_CREAT | O_EXCL, 0666);
  }
  if (fd_ < 0) {
    // The text is taken before Discard, whose own file calls may change errno.
    const std::string why = fileio::ErrorText(errno);
    Discard();
    return why;
  }
  return {};
}

std::string ScratchProject::Read(long recNo, DescRecord& rec) {
  // Gathered records are not in the file yet, so without this a record just written would read
  // back as its old content.
  if (std::string why = FlushRun(); !why.empty()) return why;
  const off_t at = static_cast<off_t>(recNo - 1) * static_cast<off_t>(kDescRecordLength);
  const ssize_t got = fileio::ReadBlockAt(fd_, &rec, kDescRecordLength, at);
  if (got < 0) return fileio::ErrorText(errno);
  if (static_cast<std::size_t>(got) != kDescRecordLength) return "Input past end of file";
  return {};
}

namespace {

constexpr std::size_t kRunRecords = 64;  // about 800 KB a write

}  // namespace

std::string ScratchProject::Write(long recNo, const DescRecord& rec) {
  const char* const bytes = reinterpret_cast<const char*>(&rec);
  const long held = static_cast<long>(run_.size() / kDescRecordLength);
  // With runFirst_ 5 and three records held, 6 is replaced in place, 8 is appended, and 4 or 9
  // sends the run and starts a new one.
  if (held > 0 && recNo >= runFirst_ && recNo < runFirst_ + held) {  // written again
    run_.replace(static_cast<std::size_t>(recNo - runFirst_) * kDescRecordLength, kDescRecordLength, bytes,
                 kDescRecordLength);
    return {};
  }
  if (held > 0 && recNo == runFirst_ + held && static_cast<std::size_t>(held) < kRunRecords) {
    run_.append(bytes, kDescRecordLength);
    return {};
  }
  if (std::string why = FlushRun(); !why.empty()) return why;
  if (run_.capacity() < kRunRecords * kDescRecordLength) run_.reserve(kRunRecords * kDescRecordLength);
  runFirst_ = recNo;
  run_.assign(bytes, kDescRecordLength);
  return {};
}

std::string ScratchProject::FlushRun() {
  if (run_.empty()) return {};
  const off_t at = static_cast<off_t>(runFirst_ - 1) * static_cast<off_t>(kDescRecordLength);
  const bool written = fileio::WriteAt(fd_, run_.data(), run_.size(), at);
  // Emptied whether or not the write succeeded: a failed run is reported once and not sent again.
  run_.clear();
  if (!written) return fileio::ErrorText(errno);
  return {};
}

std::string ScratchProject::Commit() {
  if (std::string why = FlushRun(); !why.empty()) {
    Discard();
    return why;
  }
  if (fd_ >= 0) {
    const bool closed = fileio::Close(fd_);
    // Reset before the result is looked at, so that Discard does not close the same descriptor
    // twice.
    fd_ = -1;
    if (!closed) {
      const std::string why = fileio::ErrorText(errno);
      Discard();
      return why;
    }
  }
  // A project is never put in place without its header: marks written
  // after record 1 of a project that had none leave blank bytes there.
  if (disk::Size(scratch_) > 0) {
    errno = 0;
    if (std::string why = RefuseMarksWithoutHeader(scratch_); !why.empty()) {
      // Named by the project the copy stands for (errno: the copy could
      // not be read).
      const int err = errno;
      Discard();
      return err != 0 ? CouldNotWriteRefusal(target_, err) : NoProjectHeaderRefusal(target_);
    }
  }
  if (std::string why = ReplaceFileWith(target_, scratch_, OldVersion::Delete); !why.empty()) {
    Discard();
    return why;
  }
  scratch_.clear();
  lock_.release();
  return {};
}

// Gathered records are dropped unsent. Each member is reset, so a repeated call does no harm, and
// the lock goes last, once the copy's removal has been tried.
void ScratchProject::Discard() {
  run_.clear();
  if (fd_ >= 0) fileio::Close(fd_);
  fd_ = -1;
  if (!scratch_.empty()) {
    disk::RemoveQuietly(scratch_);
    scratch_.clear();
  }
  lock_.release();
}
