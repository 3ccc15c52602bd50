#include "store/projectfileio.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/disk.h"
#include "platform/filecalls.h"
#include "platform/readonlyfile.h"
#include "platform/recovery.h"
#include "platform/writelock.h"

namespace desio {

std::string ErrorDescription(int err) {
  switch (err) {
    case ENOENT: return "File not found";
    case ENOTDIR: return "Path not found";
    case EACCES:
    case EPERM:
    case EROFS: return "Permission denied";
    case ENOSPC:
    case EDQUOT: return "Disk full";
    case EISDIR: return "Path/File access error";
    case 0: return "Input past end of file";
    default: return std::strerror(err);
  }
}

std::string WhyNotWritable(const std::string& path) {
  const disk::Info info = disk::InfoOf(path);
  if (!info.exists) return desio::ErrorDescription(info.error);
  if (!info.writeBits) return desio::ErrorDescription(EACCES);
  errno = 0;
  if (!disk::CanWrite(path)) return desio::ErrorDescription(errno ? errno : EACCES);
  return {};
}

long long FileLength(const std::string& path) {
  // The length a reader counts records by is the settled file's: a change
  // a killed writer left half made is put back first (recovery.h; a
  // failure there is met again by the read that follows).
  const disk::Exact found(disk::Find(std::filesystem::path(path)));
  SettleBeforeReading(found.path());
  disk::Info info = disk::InfoOf(found);
  if (!info.exists && info.error == ENOENT && SettleNameLeftEmpty(found.path())) info = disk::InfoOf(found);
  if (!info.exists) {
    errno = info.error;
    return -1;
  }
  if (info.isFolder) {
    errno = EISDIR;
    return -1;
  }
  return info.size;
}

bool RecordFile::fail(int err) {
  error_ = ErrorDescription(err);
  return false;
}

namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? std::string(".") : path.substr(0, cut + 1);
}

}  // namespace

std::string UndoFilePath(const std::string& path) { return UndoFileOf(std::filesystem::path(path)).string(); }

std::string RecoverInterruptedWrite(const std::string& named) {
  // The undo file stands beside the project as it is spelt on disk. It is a
  // write cut short only when no writer holds the project: a writer keeps
  // its undo file for as long as it writes. The lock taken settles it (and
  // whatever else a killed writer left beside the project).
  const std::string found = disk::Find(named);
  if (!disk::Exists(disk::Exact(UndoFilePath(found)))) return {};
  FileWriteLock lock;
  return lock.takeForRecovery(found);
}

std::string ChangeRecordsInPlace(const std::string& path, std::size_t recordLength,
                                 const std::vector<long>& recNos,
                                 const std::function<void(long recNo, char* buf)>& change,
                                 std::string_view appended) {
  if (recNos.empty() && appended.empty()) return {};
  errno = 0;
  // The project is found once; it and its undo file are then used by the
  // names found (another file whose name differs only in case, and its undo
  // file, are never met).
  const std::string found = disk::Find(path);
  // The project is this writer's until its undo file is gone. The lock
  // taken puts back first what a killed writer's undo file kept, before
  // this change reads anything (never truncated by this one).
  FileWriteLock lock;
  if (std::string why = lock.take(found); !why.empty()) return why;
  errno = 0;
  const int fd = fileio::Open(disk::Exact(found), O_RDWR);
  if (fd < 0) return ErrorDescription(errno ? errno : EIO);
  struct stat st{};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return ErrorDescription(err);
  }

  // The old bytes of every changed stretch go to the undo file first; only
  // the stretches that change are kept and written (runs of changed bytes
  // less than kGap apart count as one).
  constexpr std::size_t kGap = 64;
  struct Stretch {
    off_t at;
    std::size_t from, count;  // in `fresh`
  };
  std::vector<Stretch> stretches;
  std::string fresh;
  std::vector<char> now(recordLength);
  const disk::Exact undoPath(UndoFilePath(found));
  errno = 0;
  const int journal = fileio::Open(undoPath, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (journal < 0) {
    const int err = errno ? errno : EIO;
    ::close(fd);
    return ErrorDescription(err);
  }
  bool kept = true;
  int err = 0;
  // The undo blocks are written a megabyte or so at a time, after the line
  // naming the file's length before and after: each keeps the old bytes and
  // what the change writes there, so that it is played only over what the
  // change left (recovery.h). Nothing else of the file is read.
  constexpr std::size_t kJournalChunk = std::size_t{1} << 20;
  const off_t appendAt =
      static_cast<off_t>(st.st_size / static_cast<off_t>(recordLength)) * static_cast<off_t>(recordLength);
  const long long sizeAfter =
      appended.empty() ? st.st_size
                       : std::max<long long>(st.st_size, appendAt + static_cast<long long>(appended.size()));
  std::string block = UndoHead(st.st_size, sizeAfter);
  // Runs of consecutive records are read a batch at a time.
  constexpr std::size_t kBatch = 64;
  std::vector<char> batch;
  long batchFirst = 0, batchCount = 0;
  for (std::size_t k = 0; k < recNos.size(); ++k) {
    const long recNo = recNos[k];
    const off_t base = static_cast<off_t>(recNo - 1) * static_cast<off_t>(recordLength);
    if (recNo < 1) {
      kept = false;
      err = 0;
      break;
    }
    if (recNo < batchFirst || recNo >= batchFirst + batchCount) {
      std::size_t n = 1;
      while (n < kBatch && k + n < recNos.size() && recNos[k + n] == recNo + static_cast<long>(n)) ++n;
      batch.resize(n * recordLength);
      errno = 0;
      const ssize_t got = fileio::ReadBlockAt(fd, batch.data(), batch.size(), base);
      if (got < static_cast<ssize_t>(recordLength)) {
        kept = false;
        err = got < 0 ? errno : 0;  // 0: the record is beyond the end ("Input past end of file")
        break;
      }
      batchFirst = recNo;
      batchCount = static_cast<long>(static_cast<std::size_t>(got) / recordLength);
    }
    const char* old = batch.data() + static_cast<std::size_t>(recNo - batchFirst) * recordLength;
    std::memcpy(now.data(), old, recordLength);
    change(recNo, now.data());
    for (std::size_t i = 0; i < recordLength;) {
      if (old[i] == now[i]) {
        // Runs of unchanged bytes are skipped a block at a time.
        constexpr std::size_t kRun = 64;
        ++i;
        while (i + kRun <= recordLength && std::memcmp(old + i, now.data() + i, kRun) == 0) i += kRun;
        continue;
      }
      std::size_t end = i + 1, same = 0;
      for (std::size_t j = end; j < recordLength && same < kGap; ++j) {
        if (old[j] != now[j]) {
          end = j + 1;
          same = 0;
        } else {
          ++same;
        }
      }
      const std::size_t count = end - i;
      AddUndoBlock(block, base + static_cast<off_t>(i), std::string_view(old + i, count),
                   std::string_view(now.data() + i, count));
      stretches.push_back({base + static_cast<off_t>(i), fresh.size(), count});
      fresh.append(now.data() + i, count);
      i = end;
    }
    errno = 0;
    if (block.size() >= kJournalChunk) {
      if (!fileio::Write(journal, block.data(), block.size())) {
        kept = false;
        err = errno ? errno : EIO;
        break;
      }
      block.clear();
    }
  }
  if (appended.empty()) block += UndoEnd();
  errno = 0;
  if (kept && !block.empty() && !fileio::Write(journal, block.data(), block.size())) {
    kept = false;
    err = errno ? errno : EIO;
  }
  block.clear();
  // Appended records: the undo block keeps the old length (and the bytes of
  // a partial last record they overwrite).
  if (kept && !appended.empty()) {
    const std::size_t tail = static_cast<std::size_t>(st.st_size - appendAt);
    std::vector<char> oldTail(tail);
    errno = 0;
    if (tail > 0 && fileio::ReadBlockAt(fd, oldTail.data(), tail, appendAt) != static_cast<ssize_t>(tail)) {
      kept = false;
      err = errno ? errno : EIO;
    } else {
      // The bytes of the partial last record the appended ones go over,
      // then the bytes past the old length.
      const std::size_t over = std::min(tail, appended.size());
      block.clear();
      AddUndoBlock(block, appendAt, std::string_view(oldTail.data(), tail), appended.substr(0, over));
      AddUndoGrowth(block, static_cast<off_t>(appendAt + static_cast<off_t>(over)), appended.substr(over));
      block += UndoEnd();
      errno = 0;
      if (!fileio::Write(journal, block.data(), block.size())) {
        kept = false;
        err = errno ? errno : EIO;
      }
    }
  }
  if (kept && !fileio::Sync(journal)) {
    kept = false;
    err = errno ? errno : EIO;
  }
  if (!fileio::Close(journal) && kept) {
    kept = false;
    err = errno ? errno : EIO;
  }
  if (kept && !fileio::SyncFolder(FolderOf(found))) {
    kept = false;
    err = errno ? errno : EIO;
  }
  if (!kept) {
    disk::RemoveQuietly(undoPath);
    ::close(fd);
    return ErrorDescription(err);
  }

  // Then the new bytes, flushed.
  bool written = true;
  for (const Stretch& s : stretches) {
    errno = 0;
    if (!fileio::WriteAt(fd, fresh.data() + s.from, s.count, s.at)) {
      written = false;
      err = errno ? errno : EIO;
      break;
    }
  }
  errno = 0;
  if (written && !appended.empty() &&
      !fileio::WriteAt(fd, appended.data(), appended.size(), appendAt)) {
    written = false;
    err = errno ? errno : EIO;
  }
  if (written && !fileio::Sync(fd)) {
    written = false;
    err = errno ? errno : EIO;
  }
  errno = 0;
  if (!fileio::Close(fd) && written) {
    written = false;
    err = errno ? errno : EIO;
  }
  if (!written) {
    // The old bytes come back from the undo file, which then goes.
    PlayUndoFile(found);
    return ErrorDescription(err);
  }
  // While the undo file stands the next opening would put the old records
  // back: a removal that fails makes the change a failure, and the old
  // records come back now.
  errno = 0;
  if (!fileio::Unlink(undoPath.path())) {
    err = errno ? errno : EIO;
    PlayUndoFile(found);
    return ErrorDescription(err);
  }
  fileio::SyncFolder(FolderOf(found));
  return {};
}

bool RecordFile::open(const std::string& path, const char* mode, std::size_t recordLength) {
  close();
  error_.clear();
  len_ = recordLength;
  pos_ = 0;
  path_ = disk::Find(path);  // the undo file goes beside the file as it is spelt
  if (disk::IsFolder(disk::Exact(path_))) return fail(EISDIR);
  const std::string m(mode);
  const bool plus = m.find('+') != std::string::npos;
  int flags = 0;
  if (m.empty() || m[0] == 'r') flags = plus ? O_RDWR : O_RDONLY;
  else if (m[0] == 'w') flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
  else return fail(EINVAL);
  if (m.find('x') != std::string::npos) flags |= O_EXCL;
  errno = 0;
  fd_ = fileio::Open(disk::Exact(path_), flags, 0666);
  if (fd_ < 0) return fail(errno ? errno : EIO);
  return true;
}

bool RecordFile::seek(long recNo) {
  if (fd_ < 0) return fail(EBADF);
  if (recNo < 1) return fail(0);
  pos_ = static_cast<off_t>(recNo - 1) * static_cast<off_t>(len_);
  return true;
}

bool RecordFile::readNext(char* buf) { return readRecords(buf, 1); }

bool RecordFile::readRecords(void* buf, long count) {
  if (fd_ < 0) return fail(EBADF);
  if (count <= 0) return true;
  errno = 0;
  const std::size_t want = len_ * static_cast<std::size_t>(count);
  const ssize_t got = fileio::ReadBlockAt(fd_, static_cast<char*>(buf), want, pos_);
  if (got < 0) return fail(errno ? errno : EIO);
  pos_ += got;
  if (static_cast<std::size_t>(got) != want) return fail(0);
  return true;
}

bool RecordFile::read(long recNo, char* buf) { return seek(recNo) && readNext(buf); }

bool RecordFile::write(long recNo, const char* buf, bool /*flush*/) {
  if (fd_ < 0) return fail(EBADF);
  if (recNo < 1) return fail(EINVAL);
  errno = 0;
  const off_t at = static_cast<off_t>(recNo - 1) * static_cast<off_t>(len_);
  if (!fileio::WriteAt(fd_, buf, len_, at)) return fail(errno ? errno : EIO);
  pos_ = at + static_cast<off_t>(len_);
  return true;
}

bool RecordFile::undo(int fd) {
  bool ok = true;
  if (!undoBytes_.empty() &&
      ::pwrite(fd, undoBytes_.data(), undoBytes_.size(), undoAt_) != static_cast<ssize_t>(undoBytes_.size()))
    ok = false;
  if (::ftruncate(fd, undoLength_) != 0) ok = false;
  if (::fsync(fd) != 0) ok = false;
  undoPending_ = false;
  return ok;
}

bool RecordFile::writeInPlace(long recNo, const char* buf) {
  if (fd_ < 0) return fail(EBADF);
  if (recNo < 1) return fail(EINVAL);
  // The file is this writer's until its undo file is gone. The lock taken
  // puts a killed writer's undo file back first (never truncated here).
  FileWriteLock lock;
  if (std::string why = lock.take(path_); !why.empty()) {
    error_ = why;
    return false;
  }
  // The bytes this write covers, and the length, as they are now.
  struct stat st{};
  if (::fstat(fd_, &st) != 0) return fail(errno);
  const off_t at = static_cast<off_t>(recNo - 1) * static_cast<off_t>(len_);
  undoAt_ = at;
  undoLength_ = st.st_size;
  undoBytes_.assign(len_, '\0');
  const ssize_t had = at < st.st_size ? fileio::ReadBlockAt(fd_, undoBytes_.data(), len_, at) : 0;
  if (had < 0) return fail(errno);
  undoBytes_.resize(static_cast<std::size_t>(had));

  // They go to the undo file first, complete and flushed, so that a kill
  // during the write below can be undone at the next opening. Where the undo
  // file cannot be made or written the record is not touched (a folder where
  // no file may be made refuses the change: unguarded, a full disk or a kill
  // in the middle of the write would leave half a record).
  const disk::Exact undoPath(UndoFilePath(path_));
  errno = 0;
  const int journal = fileio::Open(undoPath, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (journal < 0) return fail(errno ? errno : EIO);
  // With the old bytes, what this write puts there (a record past the end
  // leaves the bytes between as zeros): played only over what it left.
  const off_t from = std::min(at, st.st_size);
  std::string wrote(static_cast<std::size_t>(at - from), '\0');
  wrote.append(buf, len_);
  std::string line = UndoHead(st.st_size, std::max<long long>(st.st_size, static_cast<long long>(at) +
                                                                             static_cast<long long>(len_)));
  AddUndoBlock(line, from, std::string_view(undoBytes_.data(), undoBytes_.size()), wrote);
  line += UndoEnd();
  errno = 0;
  bool kept = fileio::Write(journal, line.data(), line.size()) && fileio::Sync(journal);
  int err = errno ? errno : EIO;
  errno = 0;
  if (!fileio::Close(journal) && kept) {
    kept = false;
    err = errno ? errno : EIO;
  }
  errno = 0;
  if (kept && !fileio::SyncFolder(FolderOf(path_))) {
    kept = false;
    err = errno ? errno : EIO;
  }
  if (!kept) {
    disk::RemoveQuietly(undoPath);
    return fail(err);
  }

  undoPending_ = true;
  errno = 0;
  const bool written = fileio::WriteAt(fd_, buf, len_, at) && fileio::Sync(fd_);
  err = errno ? errno : EIO;
  if (!written) {
    // The old bytes go back; when even that fails the undo file stays for
    // the next opening to put them back.
    if (undo(fd_)) disk::RemoveQuietly(undoPath);
    return fail(err);
  }
  // The undo file goes once the project is as it must stay. While it
  // stands the next opening would put the old record back: a removal that
  // fails makes the change a failure, the old record back now as well.
  errno = 0;
  if (!fileio::Unlink(undoPath.path())) {
    err = errno ? errno : EIO;
    if (undo(fd_)) disk::RemoveQuietly(undoPath);
    return fail(err);
  }
  fileio::SyncFolder(FolderOf(path_));
  pos_ = at + static_cast<off_t>(len_);
  return true;
}

bool RecordFile::close() {
  if (fd_ < 0) return true;
  errno = 0;
  const bool ok = fileio::Close(fd_);
  const int err = errno ? errno : EIO;
  fd_ = -1;
  if (ok) {
    undoPending_ = false;
    return true;
  }
  // A change reported as failed is not left in the file.
  if (undoPending_) {
    int fd = disk::OpenFile(disk::Exact(path_), O_RDWR);
    if (fd >= 0) {
      undo(fd);
      ::close(fd);
    }
    undoPending_ = false;
  }
  return fail(err);
}

}  // namespace desio
