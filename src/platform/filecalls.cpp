#include "platform/filecalls.h"
#include "platform/fileops.h"
#include "platform/recovery.h"
#include "platform/writeaudit.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <mutex>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Fault {
  bool armed = false;
  bool kill = false;  // end the process instead of failing the call
  FileCall kind = FileCall::Write;
  long n = 0;
  long seen = 0;
  int err = 0;
  bool fired = false;
};

std::mutex g_faultMutex;
Fault g_fault;

int UsualError(FileCall kind) {
  switch (kind) {
    case FileCall::Open:
    case FileCall::Rename: return EACCES;
    case FileCall::Unlink: return EIO;
    default: return ENOSPC;
  }
}

enum class Verdict { Run, Fail, Kill };

// Counts this call against the armed fault; *err receives the injected error.
Verdict Check(FileCall kind, int* err) {
  std::lock_guard<std::mutex> lock(g_faultMutex);
  Fault& f = g_fault;
  if (!f.armed || (!f.kill && f.kind != kind)) return Verdict::Run;
  if (++f.seen != f.n || f.fired) return Verdict::Run;
  f.fired = true;
  *err = f.err ? f.err : UsualError(kind);
  return f.kill ? Verdict::Kill : Verdict::Fail;
}

[[noreturn]] void Die() {
  ::kill(::getpid(), SIGKILL);
  for (;;) ::pause();
}

// One call of the seam around a plain system call: runs `call` unless a fault
// is armed for it; returns false with errno set on failure.
template <class Call>
bool Guarded(FileCall kind, Call&& call) {
  int err = 0;
  switch (Check(kind, &err)) {
    case Verdict::Kill: Die();
    case Verdict::Fail: errno = err; return false;
    case Verdict::Run: break;
  }
  return call();
}

// Writes all bytes; pos < 0 writes at the current position.
bool WriteLoop(int fd, const char* p, std::size_t size, off_t pos) {
  while (size > 0) {
    ssize_t n = pos < 0 ? ::write(fd, p, size) : ::pwrite(fd, p, size, pos);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
    if (pos >= 0) pos += n;
  }
  return true;
}

bool SeamWrite(int fd, const void* data, std::size_t size, off_t pos) {
  writeaudit::NoteWriteFd(fd);
  const char* p = static_cast<const char*>(data);
  int err = 0;
  Verdict v = Check(FileCall::Write, &err);
  if (v == Verdict::Run) return WriteLoop(fd, p, size, pos);
  // As a full disk (or a kill in the middle of the call) would: part of the
  // bytes reach the file.
  WriteLoop(fd, p, size / 2, pos);
  if (v == Verdict::Kill) Die();
  errno = err;
  return false;
}

// Streams: the descriptor behind each stream from OpenStream.
std::mutex g_streamMutex;
std::map<std::FILE*, int> g_streams;

struct Cookie {
  int fd;
};

ssize_t CookieRead(void* c, char* buf, size_t size) {
  writeaudit::NoteReadFd(static_cast<Cookie*>(c)->fd);
  for (;;) {
    ssize_t n = ::read(static_cast<Cookie*>(c)->fd, buf, size);
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

ssize_t CookieWrite(void* c, const char* buf, size_t size) {
  // stdio takes a short count as the failure (errno tells why).
  if (!SeamWrite(static_cast<Cookie*>(c)->fd, buf, size, -1)) return 0;
  return static_cast<ssize_t>(size);
}

int CookieSeek(void* c, off64_t* pos, int whence) {
  off64_t at = ::lseek64(static_cast<Cookie*>(c)->fd, *pos, whence);
  if (at < 0) return -1;
  *pos = at;
  return 0;
}

int CookieClose(void* c) {
  Cookie* cookie = static_cast<Cookie*>(c);
  bool ok = fileio::Close(cookie->fd);
  int e = errno;
  delete cookie;
  errno = e;
  return ok ? 0 : -1;
}

int StreamDescriptor(std::FILE* f) {
  std::lock_guard<std::mutex> lock(g_streamMutex);
  auto it = g_streams.find(f);
  return it == g_streams.end() ? -1 : it->second;
}

}  // namespace

const char* FileCallName(FileCall kind) {
  switch (kind) {
    case FileCall::Open: return "open";
    case FileCall::Write: return "write";
    case FileCall::Flush: return "flush";
    case FileCall::Rename: return "rename";
    case FileCall::Close: return "close";
    case FileCall::Unlink: return "unlink";
  }
  return "?";
}

FileFault::FileFault(FileCall kind, long n, int err) : armed_(true) {
  std::lock_guard<std::mutex> lock(g_faultMutex);
  g_fault = Fault{true, false, kind, n, 0, err, false};
}

FileFault FileFault::KillAt(long n) {
  FileFault f;
  f.armed_ = true;
  std::lock_guard<std::mutex> lock(g_faultMutex);
  g_fault = Fault{true, true, FileCall::Write, n, 0, 0, false};
  return f;
}

FileFault::FileFault(FileFault&& other) noexcept : armed_(other.armed_) { other.armed_ = false; }

FileFault::~FileFault() {
  if (!armed_) return;
  std::lock_guard<std::mutex> lock(g_faultMutex);
  g_fault = Fault{};
}

bool FileFault::fired() const {
  std::lock_guard<std::mutex> lock(g_faultMutex);
  return g_fault.fired;
}

long FileFault::calls() const {
  std::lock_guard<std::mutex> lock(g_faultMutex);
  return g_fault.seen;
}

int InjectedFileFault(FileCall kind) {
  int err = 0;
  switch (Check(kind, &err)) {
    case Verdict::Kill: Die();
    case Verdict::Fail: return err;
    case Verdict::Run: break;
  }
  return 0;
}

namespace fileio {

std::string ErrorText(int err) {
  return err == ENOSPC || err == EDQUOT ? "Disk full" : std::strerror(err);
}

int WriteRefusal(const fs::path& path) {
  struct stat st{};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return 0;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return EACCES;
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return errno == ENOENT ? 0 : errno;
  return 0;
}

int ChangeRefusal(const fs::path& path) {
  if (const int refused = WriteRefusal(path); refused != 0) return refused;
  struct stat st{};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return 0;
  return FolderRefusal(path.has_parent_path() ? path.parent_path() : fs::path("."));
}

int FolderRefusal(const fs::path& folder) {
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return errno == ENOENT ? 0 : errno;
  return 0;
}

int Open(const fs::path& named, int flags, mode_t mode) {
  // A file made anew (O_EXCL) keeps its name (its folder is found in any
  // letter case); any other open reaches the file on disk in any case.
  const fs::path path =
      (flags & O_EXCL) ? FileOnDisk(named.parent_path()) / named.filename() : FileOnDisk(named);
  return Open(disk::Exact(path), flags, mode);
}

int Open(const disk::Exact& path, int flags, mode_t mode) {
  // A file opened as it is (not made anew) is read as its killed writer's
  // leftovers settle it (recovery.h): a writer holds its lock, and there
  // it costs nothing more.
  if (!(flags & O_EXCL) && !SettleBeforeReading(path.path()).empty()) {
    errno = EBUSY;
    return -1;
  }
  if (!(flags & O_EXCL) && (flags & (O_WRONLY | O_RDWR | O_TRUNC)) != 0) {
    if (const int refused = ChangeRefusal(path.path()); refused != 0) {
      errno = refused;
      return -1;
    }
  }
  // Whether the file was there before the open is the write audit's
  // question alone: a program, which runs with the audit off, pays no look.
  struct stat before{};
  const bool existed =
      CurrentWriteAuditMode() != WriteAuditMode::Off && ::stat(path.path().c_str(), &before) == 0;
  int fd = -1;
  Guarded(FileCall::Open, [&] {
    fd = ::open(path.path().c_str(), flags | O_CLOEXEC, mode);
    // A name a killed import left empty has its project back first.
    if (fd < 0 && errno == ENOENT && !(flags & O_CREAT) && SettleNameLeftEmpty(path.path()))
      fd = ::open(path.path().c_str(), flags | O_CLOEXEC, mode);
    return fd >= 0;
  });
  if (fd >= 0) writeaudit::NoteOpened(fd, path.path(), flags, existed);
  return fd;
}

bool Write(int fd, const void* data, std::size_t size) { return SeamWrite(fd, data, size, -1); }

bool WriteAt(int fd, const void* data, std::size_t size, off_t offset) {
  return SeamWrite(fd, data, size, offset < 0 ? 0 : offset);
}

bool Sync(int fd) {
  return Guarded(FileCall::Flush, [&] { return ::fsync(fd) == 0; });
}

bool SyncFolder(const fs::path& folder) {
  return Guarded(FileCall::Flush, [&] {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    int e = errno;
    ::close(fd);
    errno = e;
    return ok;
  });
}

bool Close(int fd) {
  writeaudit::NoteClosed(fd);
  int err = 0;
  switch (Check(FileCall::Close, &err)) {
    case Verdict::Kill: Die();
    case Verdict::Fail:
      ::close(fd);  // the descriptor is gone, as after a real failure
      errno = err;
      return false;
    case Verdict::Run: break;
  }
  // After EINTR the descriptor is already released on Linux: no retry.
  return ::close(fd) == 0;
}

bool Rename(const fs::path& from, const fs::path& to) {
  struct stat a{}, b{};
  if (::stat(to.c_str(), &b) == 0 && S_ISREG(b.st_mode) &&
      !(::stat(from.c_str(), &a) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino)) {
    if (const int refused = WriteRefusal(to); refused != 0) {
      errno = refused;
      return false;
    }
    writeaudit::NoteWrite(to);
  }
  return Guarded(FileCall::Rename, [&] { return ::rename(from.c_str(), to.c_str()) == 0; });
}

bool RenameAt(int folderFd, const char* from, const char* to) {
  if (CurrentWriteAuditMode() != WriteAuditMode::Off) {
    char folder[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(folderFd);
    if (const ssize_t n = ::readlink(link.c_str(), folder, sizeof folder - 1); n > 0) {
      folder[n] = '\0';
      writeaudit::NoteWrite(fs::path(folder) / to);
    }
  }
  return Guarded(FileCall::Rename, [&] { return ::renameat(folderFd, from, folderFd, to) == 0; });
}

bool Unlink(const fs::path& path) {
  // A removal is a write: under the file's lock, as any other.
  writeaudit::NoteWrite(path);
  return Guarded(FileCall::Unlink, [&] { return ::unlink(path.c_str()) == 0 || errno == ENOENT; });
}

std::FILE* OpenStream(const fs::path& path, const char* mode) {
  const std::string m(mode);
  const bool plus = m.find('+') != std::string::npos;
  int flags = 0;
  switch (m.empty() ? 'r' : m[0]) {
    case 'r': flags = plus ? O_RDWR : O_RDONLY; break;
    case 'w': flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC; break;
    case 'a': flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
    default: errno = EINVAL; return nullptr;
  }
  if (m.find('x') != std::string::npos) flags |= O_EXCL;
  const int fd = Open(path, flags);
  if (fd < 0) return nullptr;
  Cookie* cookie = new Cookie{fd};
  std::string cm;
  cm += m[0];
  if (plus) cm += '+';
  std::FILE* f = ::fopencookie(cookie, cm.c_str(),
                               cookie_io_functions_t{CookieRead, CookieWrite, CookieSeek, CookieClose});
  if (!f) {
    int e = errno;
    ::close(fd);
    delete cookie;
    errno = e;
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(g_streamMutex);
  g_streams[f] = fd;
  return f;
}

bool SyncStream(std::FILE* f) {
  errno = 0;
  if (std::fflush(f) != 0) {
    if (!errno) errno = EIO;
    return false;
  }
  const int fd = StreamDescriptor(f);
  if (fd < 0) {
    errno = EBADF;
    return false;
  }
  return Sync(fd);
}

bool CloseStream(std::FILE* f) {
  {
    std::lock_guard<std::mutex> lock(g_streamMutex);
    g_streams.erase(f);
  }
  errno = 0;
  if (std::fclose(f) != 0) {
    if (!errno) errno = EIO;
    return false;
  }
  return true;
}

}  // namespace fileio
