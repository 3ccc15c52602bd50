#include "store/projectfileio.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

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

long long FileLength(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return -1;
  if (S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return -1;
  }
  return static_cast<long long>(st.st_size);
}

bool RecordFile::fail(int err) {
  error_ = ErrorDescription(err);
  return false;
}

bool RecordFile::open(const std::string& path, const char* mode, std::size_t recordLength) {
  close();
  error_.clear();
  len_ = recordLength;
  if (FileLength(path) < 0 && errno == EISDIR) return fail(EISDIR);
  errno = 0;
  f_ = std::fopen(path.c_str(), mode);
  if (!f_) return fail(errno ? errno : EIO);
  return true;
}

bool RecordFile::seek(long recNo) {
  if (!f_) return fail(EBADF);
  if (recNo < 1) return fail(0);
  errno = 0;
  if (fseeko(f_, static_cast<off_t>(recNo - 1) * static_cast<off_t>(len_), SEEK_SET) != 0)
    return fail(errno ? errno : EIO);
  return true;
}

bool RecordFile::readNext(char* buf) { return readRecords(buf, 1); }

bool RecordFile::readRecords(void* buf, long count) {
  if (!f_) return fail(EBADF);
  if (count <= 0) return true;
  errno = 0;
  std::size_t want = len_ * static_cast<std::size_t>(count);
  std::size_t got = std::fread(buf, 1, want, f_);
  if (got != want) return fail(std::ferror(f_) ? (errno ? errno : EIO) : 0);
  return true;
}

bool RecordFile::read(long recNo, char* buf) { return seek(recNo) && readNext(buf); }

bool RecordFile::write(long recNo, const char* buf, bool flush) {
  if (!f_) return fail(EBADF);
  if (recNo < 1) return fail(EINVAL);
  errno = 0;
  if (fseeko(f_, static_cast<off_t>(recNo - 1) * static_cast<off_t>(len_), SEEK_SET) != 0)
    return fail(errno ? errno : EIO);
  if (std::fwrite(buf, 1, len_, f_) != len_) return fail(errno ? errno : EIO);
  if (flush && std::fflush(f_) != 0) return fail(errno ? errno : EIO);
  return true;
}

bool RecordFile::close() {
  if (!f_) return true;
  errno = 0;
  int rc = std::fclose(f_);
  f_ = nullptr;
  if (rc != 0) return fail(errno ? errno : EIO);
  return true;
}

}  // namespace desio
