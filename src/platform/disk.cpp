#include "platform/disk.h"

#include "platform/filecalls.h"
#include "platform/fileops.h"
#include "platform/readonlyfile.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace fs = std::filesystem;

namespace disk {

namespace {

std::int64_t Nanoseconds(const struct timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

bool StatOf(const fs::path& path, struct stat& st) {
  return !path.empty() && ::stat(Find(path).c_str(), &st) == 0;
}

std::string Reason(int err) { return fileio::ErrorText(err); }

}  // namespace

fs::path Find(const fs::path& path) { return FileOnDisk(path); }
std::string Find(const std::string& path) { return FileOnDisk(path); }

bool Exists(const fs::path& path) {
  struct stat st{};
  return !path.empty() && ::lstat(Find(path).c_str(), &st) == 0;
}

bool IsFile(const fs::path& path) {
  struct stat st{};
  return StatOf(path, st) && S_ISREG(st.st_mode);
}

bool IsFolder(const fs::path& path) {
  struct stat st{};
  return StatOf(path, st) && S_ISDIR(st.st_mode);
}

long long Size(const fs::path& path) {
  struct stat st{};
  if (!StatOf(path, st) || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long long>(st.st_size);
}

Stamp StampOf(const fs::path& path) {
  Stamp s;
  struct stat st{};
  if (!StatOf(path, st)) return s;
  s.exists = true;
  s.size = static_cast<long long>(st.st_size);
  s.modifiedNs = Nanoseconds(st.st_mtim);
  s.device = static_cast<std::uint64_t>(st.st_dev);
  s.inode = static_cast<std::uint64_t>(st.st_ino);
  return s;
}

std::int64_t ModifiedNs(const fs::path& path) {
  struct stat st{};
  return StatOf(path, st) ? Nanoseconds(st.st_mtim) : 0;
}

std::string SetModifiedNs(const fs::path& path, std::int64_t ns) {
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(ns / 1000000000);
  times[1].tv_nsec = static_cast<long>(ns % 1000000000);
  if (::utimensat(AT_FDCWD, Find(path).c_str(), times, 0) != 0) return Reason(errno);
  return {};
}

bool SameFile(const fs::path& a, const fs::path& b) {
  struct stat sa{}, sb{};
  return StatOf(a, sa) && StatOf(b, sb) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool CanRead(const fs::path& path) { return !path.empty() && ::access(Find(path).c_str(), R_OK) == 0; }
bool CanWrite(const fs::path& path) { return !path.empty() && ::access(Find(path).c_str(), W_OK) == 0; }

std::string Remove(const fs::path& path) {
  if (path.empty()) return {};
  const fs::path found = Find(path);
  struct stat st{};
  if (::lstat(found.c_str(), &st) != 0) return errno == ENOENT ? std::string() : Reason(errno);
  if (S_ISDIR(st.st_mode)) return ::rmdir(found.c_str()) == 0 ? std::string() : Reason(errno);
  return fileio::Unlink(found) ? std::string() : Reason(errno);
}

std::string RemoveTree(const fs::path& path) {
  if (path.empty()) return {};
  std::error_code ec;
  fs::remove_all(Find(path), ec);
  return ec ? Reason(ec.value()) : std::string();
}

std::string Rename(const fs::path& from, const fs::path& to) {
  const fs::path source = Find(from);
  const fs::path target = Find(to);
  return fileio::Rename(source, target) ? std::string() : Reason(errno);
}

std::string CreateFolders(const fs::path& folder) {
  if (folder.empty()) return {};
  std::error_code ec;
  const fs::path found = Find(folder);
  fs::create_directories(found, ec);
  if (ec) return Reason(ec.value());
  return IsFolder(found) ? std::string() : Reason(ENOTDIR);
}

std::string CopyFile(const fs::path& from, const fs::path& to, bool overwrite) {
  const fs::path target = Find(to);
  struct stat st{};
  if (::lstat(target.c_str(), &st) == 0) {
    if (!overwrite) return Reason(EEXIST);
    std::string bytes;
    if (std::string why = ReadAll(from, bytes); !why.empty()) return why;
    return ReplaceFileSafely(target, bytes, OldVersion::Delete);
  }
  return CopyToNewFile(Find(from), target);
}

std::string List(const fs::path& folder, std::vector<Entry>& entries) {
  entries.clear();
  const fs::path where = folder.empty() ? fs::path(".") : Find(folder);
  DIR* const dir = ::opendir(where.c_str());
  if (dir == nullptr) return Reason(errno);
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    Entry entry;
    entry.name = name;
    struct stat st{};
    if (::stat((where / name).c_str(), &st) == 0) {
      entry.isFolder = S_ISDIR(st.st_mode);
      entry.isFile = S_ISREG(st.st_mode);
      if (entry.isFile) entry.size = static_cast<long long>(st.st_size);
      entry.modifiedNs = Nanoseconds(st.st_mtim);
    }
    entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return {};
}

std::string ReadAll(const fs::path& path, std::string& bytes) {
  const fs::path found = Find(path);
  struct stat st{};
  if (::stat(found.c_str(), &st) != 0) return errno == ENOENT ? "File not found" : Reason(errno);
  if (S_ISDIR(st.st_mode)) return Reason(EISDIR);
  ReadOnlyFile file;
  if (std::string why = file.open(found.string(), &Reason); !why.empty()) return why;
  bytes = file.take();
  return {};
}

fs::path HomeFolder() {
  if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h);
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return fs::path(pw->pw_dir);
  return fs::path("/");
}

fs::path WorkingFolder() {
  std::error_code ec;
  fs::path p = fs::current_path(ec);
  return ec ? fs::path(".") : p;
}

}  // namespace disk
