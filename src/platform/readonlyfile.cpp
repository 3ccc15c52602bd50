#include "platform/readonlyfile.h"
#include "platform/fileops.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/largebuffer.h"
#include "platform/recovery.h"
#include "platform/writeaudit.h"

namespace fileio {

namespace {

template <typename Call>
ssize_t FillBlock(void* data, std::size_t size, Call&& call) {
  char* p = static_cast<char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = call(p + done, size - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;  // end of file
    done += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

}  // namespace

ssize_t ReadBlock(int fd, void* data, std::size_t size) {
  writeaudit::NoteReadFd(fd);
  return FillBlock(data, size, [fd](char* p, std::size_t n, off_t) { return ::read(fd, p, n); });
}

ssize_t ReadBlockAt(int fd, void* data, std::size_t size, off_t offset) {
  writeaudit::NoteReadFd(fd);
  return FillBlock(data, size, [fd, offset](char* p, std::size_t n, off_t done) {
    return ::pread(fd, p, n, offset + done);
  });
}

}  // namespace fileio

namespace {

// Files from this size on are read, not mapped.
constexpr std::size_t kReadWholeFrom = std::size_t{4} << 20;

}  // namespace

ReadOnlyFile::~ReadOnlyFile() {
  if (map_) ::munmap(map_, size_);
}

std::string ReadOnlyFile::open(const std::string& path, std::string (*describe)(int err)) {
  if (map_) ::munmap(map_, size_);
  map_ = nullptr;
  size_ = 0;
  copy_.clear();
  const std::filesystem::path found = FileOnDisk(path);
  // What a killed writer left beside the file is settled before its bytes
  // are read (recovery.h).
  if (std::string why = SettleBeforeReading(found); !why.empty()) return why;
  int fd = ::open(found.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT && SettleNameLeftEmpty(found)) fd = ::open(found.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return describe(errno);
  writeaudit::NoteClosed(fd);  // a number an earlier descriptor had is this file's now
  writeaudit::NoteRead(found);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return describe(err);
  }
  // A large file is read whole into large pages: mapping it costs a fault
  // every few pages, which on some machines costs more than the read.
  const bool large = S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) >= kReadWholeFrom;
  if (S_ISREG(st.st_mode) && st.st_size > 0 && !large) {
    void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p != MAP_FAILED) {
      map_ = p;
      size_ = static_cast<std::size_t>(st.st_size);
      ::close(fd);
      return {};
    }
  }
  // Read whole: a block at a time, the file's own size first.
  std::string data;
  std::size_t want = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 65536;
  // Room for the file and the block that finds its end.
  ReserveLarge(data, want + 65536);
  for (;;) {
    const std::size_t have = data.size();
    if (data.capacity() < have + want) ReserveLarge(data, 2 * (have + want));
    data.resize(have + want);
    const ssize_t got = fileio::ReadBlock(fd, data.data() + have, want);
    if (got < 0) {
      const int err = errno;
      ::close(fd);
      return describe(err);
    }
    data.resize(have + static_cast<std::size_t>(got));
    if (static_cast<std::size_t>(got) < want) break;
    want = 65536;
  }
  ::close(fd);
  copy_.swap(data);
  return {};
}

std::string_view ReadOnlyFile::bytes() const {
  return map_ ? std::string_view(static_cast<const char*>(map_), size_) : std::string_view(copy_);
}

std::string ReadOnlyFile::take() {
  std::string text;
  if (map_) {
    ReserveLarge(text, size_);
    text.assign(static_cast<const char*>(map_), size_);
    ::munmap(map_, size_);
    map_ = nullptr;
    size_ = 0;
  } else {
    text.swap(copy_);
  }
  return text;
}
