/*
 * Answers questions about files and folders and changes them, through Linux calls. Many operations
 * come in two forms: a plain path goes through Find first, an Exact name is used as it stands, and
 * both meet in a helper whose name ends in At. Operations that report a reason return it as text,
 * empty for success; those that give a bool or a descriptor leave the cause to errno or drop it.
 * Opening, reading and the existence tests on plain paths may first bring back what a killed
 * import set aside, so even a question can change the disk.
 */
#include "platform/disk.h"
#include "platform/writeaudit.h"

#include "platform/filecalls.h"
#include "platform/fileops.h"
#include "platform/readonlyfile.h"
#include "platform/recovery.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <QFile>
#include <QStorageInfo>
#include <QStringList>

namespace fs = std::filesystem;

namespace disk {

namespace {

std::int64_t Nanoseconds(const struct timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Follows symbolic links, so the answer is about the file a link points to; an empty path fails
// before any look at the disk.
bool StatOf(const fs::path& path, struct stat& st) {
  return !path.empty() && ::stat(Find(path).c_str(), &st) == 0;
}

std::string Reason(int err) { return fileio::ErrorText(err); }

}  // namespace

fs::path Find(const fs::path& path) { return FileOnDisk(path); }
std::string Find(const std::string& path) { return FileOnDisk(path); }

bool SameName(const std::string& a, const std::string& b) {
  // Only A to Z are folded, byte by byte. Accented letters in UTF-8 names keep their case, so
  // "CAFÉ" and "café" count as different names.
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [&](unsigned char x, unsigned char y) { return lower(x) == lower(y); });
}

namespace {

// The functions below on a name as it stands on disk (found, or Exact).

bool ExistsAt(const fs::path& at) {
  // lstat looks at the name itself, so a link whose target is gone still counts as existing,
  // although IsFileAt says no to it.
  struct stat st{};
  return !at.empty() && ::lstat(at.c_str(), &st) == 0;
}

bool StatAt(const fs::path& at, struct stat& st) { return !at.empty() && ::stat(at.c_str(), &st) == 0; }

bool IsFileAt(const fs::path& at) {
  struct stat st{};
  return StatAt(at, st) && S_ISREG(st.st_mode);
}

long long SizeAt(const fs::path& at) {
  struct stat st{};
  // -1 stands for a missing file or anything that is not a regular file, which keeps it apart from
  // an empty file's 0.
  if (!StatAt(at, st) || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long long>(st.st_size);
}

std::string SetModifiedNsAt(const fs::path& at, std::int64_t ns) {
  struct timespec times[2];
  times[0].tv_sec = 0;
  // The access time stays as it is; only the second entry, the modification time, is set.
  times[0].tv_nsec = UTIME_OMIT;
  // Floor division: a time before 1970 still has 0 <= tv_nsec < 1e9.
  std::int64_t seconds = ns / 1000000000, rest = ns % 1000000000;
  // C++ division rounds toward zero: for ns = -1 it gives 0 seconds and a rest of -1, which become
  // -1 seconds and 999999999 nanoseconds.
  if (rest < 0) {
    rest += 1000000000;
    --seconds;
  }
  times[1].tv_sec = static_cast<time_t>(seconds);
  times[1].tv_nsec = static_cast<long>(rest);
  if (::utimensat(AT_FDCWD, at.c_str(), times, 0) != 0) return Reason(errno);
  return {};
}

std::string RemoveAt(const fs::path& found) {
  struct stat st{};
  // A file already gone counts as removed. lstat makes a symbolic link be judged as the link, so
  // the link goes and its target stays.
  if (::lstat(found.c_str(), &st) != 0) return errno == ENOENT ? std::string() : Reason(errno);
  // A folder of the file's name is not the file: it is left, and said.
  if (S_ISDIR(st.st_mode)) return Reason(EISDIR);
  // A read-only file is removed by no one (the old platform refused it too).
  if (S_ISREG(st.st_mode))
    if (const int refused = fileio::WriteRefusal(found); refused != 0) return Reason(refused);
  return fileio::Unlink(found) ? std::string() : Reason(errno);
}

int OpenAt(const fs::path& at, int flags) {
  if (at.empty()) {
    // Callers read the reason from errno after -1, so the early exits set it as a failed open
    // would.
    errno = ENOENT;
    return -1;
  }
  // A file opened as it is (not made anew) is read as its killed writer's
  // leftovers settle it (recovery.h).
  if (!(flags & O_EXCL) && !SettleBeforeReading(at).empty()) {
    // Leftovers that could not be settled make the open fail as busy, so the caller does not read
    // a file in an unsettled state.
    errno = EBUSY;
    return -1;
  }
  // Asked for the write audit alone (off in the programs: no look then).
  struct stat before{};
  // Looked up before the open, because with O_CREAT the file would exist afterwards in either
  // case.
  const bool existed = CurrentWriteAuditMode() != WriteAuditMode::Off && ::stat(at.c_str(), &before) == 0;
  // O_CLOEXEC keeps the descriptor from passing to programs started later.
  int fd = ::open(at.c_str(), flags | O_CLOEXEC);
  // A name a killed import left empty has its project back first.
  if (fd < 0 && errno == ENOENT && !(flags & O_CREAT) && SettleNameLeftEmpty(at))
    fd = ::open(at.c_str(), flags | O_CLOEXEC);
  if (fd >= 0) writeaudit::NoteOpened(fd, at, flags, existed);
  return fd;
}

bool RemoveQuietlyAt(const fs::path& at) {
  // A name that is not there counts as success, since the wanted state is already reached.
  return !at.empty() && (::unlink(at.c_str()) == 0 || errno == ENOENT);
}

std::string CopyFileAt(const fs::path& source, const fs::path& target, bool overwrite) {
  struct stat st{};
  if (::lstat(target.c_str(), &st) == 0) {
    if (!overwrite) return Reason(EEXIST);
    std::string bytes;
    // The source is read completely before the target is touched, so an unreadable source leaves
    // the old target in place.
    if (std::string why = ReadAll(Exact(source), bytes); !why.empty()) return why;
    return ReplaceFileSafelyAsNamed(target, bytes, OldVersion::Delete);
  }
  if (std::string why = CopyToNewFile(Exact(source), Exact(target)); !why.empty()) return why;
  // The copy keeps the original's permission bits, as a copy made by the
  // desktop does.
  struct stat sst{};
  // The mask drops the file-type part of st_mode and keeps the permission bits.
  if (::stat(source.c_str(), &sst) == 0) ::chmod(target.c_str(), sst.st_mode & 07777);
  return {};
}

// `target` is the new name as it is to stand (its folder found). `taken` is
// the name that counts as taking it: the target itself, or for a name typed
// by the user the file of that name in any case.
std::string RenameWithoutReplacingAt(const fs::path& source, const fs::path& target, const fs::path& taken) {
  // A name taken is refused, unless it is the file itself being renamed to
  // another case.
  struct stat sa{}, sb{};
  // Device and inode together identify a file. Where upper and lower case name the same entry,
  // renaming "a.des" to "A.des" finds the source itself under the new name, and that must not be
  // refused.
  if (::lstat(taken.c_str(), &sb) == 0 &&
      !(::lstat(source.c_str(), &sa) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino))
    return Reason(EEXIST);
  // The kernel tests the name and renames in one step, so a file that appears after the look above
  // is still not overwritten.
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return {};
  // Only these two codes mean that the no-replace rename is not supported; any other failure is
  // final.
  if (errno != EINVAL && errno != ENOSYS) return Reason(errno);
  // A file system without the no-replace rename: a file gets its new name as
  // a second link first (which fails when the name is taken); a folder is
  // renamed after a look.
  struct stat st{};
  if (::lstat(source.c_str(), &st) != 0) return Reason(errno);
  if (!S_ISDIR(st.st_mode)) {
    if (::link(source.c_str(), target.c_str()) != 0) return Reason(errno);
    if (!fileio::Unlink(source)) {
      // Kept before the unlink below, which may change errno. That unlink takes the second link
      // away again, so a failed rename leaves the file under its old name only.
      const int err = errno;
      ::unlink(target.c_str());
      return Reason(err);
    }
    return {};
  }
  if (::lstat(target.c_str(), &st) == 0) return Reason(EEXIST);
  return fileio::Rename(source, target) ? std::string() : Reason(errno);
}

std::string ReadAllAt(const fs::path& found, std::string& bytes) {
  struct stat st{};
  if (::stat(found.c_str(), &st) != 0) {
    const int err = errno;
    // A name a killed import left empty has its project back first.
    if (err != ENOENT || !SettleNameLeftEmpty(found)) return err == ENOENT ? "File not found" : Reason(err);
    if (::stat(found.c_str(), &st) != 0) return errno == ENOENT ? "File not found" : Reason(errno);
  }
  if (S_ISDIR(st.st_mode)) return Reason(EISDIR);
  // `bytes` is assigned only after the open has succeeded, so on a failure the caller's old
  // content stays.
  ReadOnlyFile file;
  if (std::string why = file.open(found.string(), &Reason); !why.empty()) return why;
  bytes = file.take();
  return {};
}

Info InfoAt(const fs::path& at) {
  Info info;
  struct stat st{};
  if (at.empty()) {
    // The error number travels in the result, so a caller can tell a missing file (ENOENT) from
    // one it may not look at.
    info.error = ENOENT;
    return info;
  }
  if (::stat(at.c_str(), &st) != 0) {
    info.error = errno;
    return info;
  }
  info.exists = true;
  info.isFile = S_ISREG(st.st_mode);
  info.isFolder = S_ISDIR(st.st_mode);
  // True when owner, group or others may write. These are the mode bits alone and do not say
  // whether this user can write; CanWrite asks that.
  info.writeBits = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
  info.ownerWriteBit = (st.st_mode & S_IWUSR) != 0;
  info.size = static_cast<long long>(st.st_size);
  info.modifiedNs = Nanoseconds(st.st_mtim);
  return info;
}

}  // namespace

namespace {

// An existence test of a name with no file: a project a killed import set
// aside from it is back first (recovery.h). One look more, only then.
bool BackFromAside(const fs::path& found) { return SettleNameLeftEmpty(found); }

}  // namespace

bool Exists(const fs::path& path) {
  if (path.empty()) return false;
  const fs::path found = Find(path);
  return ExistsAt(found) || BackFromAside(found);
}
// The Exact form looks at the name as given: no search through Find and no recovery.
bool Exists(const Exact& path) { return ExistsAt(path.path()); }

bool IsFile(const fs::path& path) {
  if (path.empty()) return false;
  const fs::path found = Find(path);
  // Tested again after the recovery, because what came back has to be a regular file too.
  return IsFileAt(found) || (BackFromAside(found) && IsFileAt(found));
}
bool IsFile(const Exact& path) { return IsFileAt(path.path()); }

bool IsFolder(const fs::path& path) {
  struct stat st{};
  return StatOf(path, st) && S_ISDIR(st.st_mode);
}
bool IsFolder(const Exact& path) {
  struct stat st{};
  return StatAt(path.path(), st) && S_ISDIR(st.st_mode);
}

long long Size(const fs::path& path) { return path.empty() ? -1 : SizeAt(Find(path)); }
long long Size(const Exact& path) { return SizeAt(path.path()); }

// A missing file gives the stamp its default values. Device and inode are included so that a file
// replaced by another of the same size and time still shows as changed.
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
  // 0 for a missing file is also the time of the 1970 epoch, so a caller that must tell them apart
  // needs StampOf or InfoOf.
  return StatOf(path, st) ? Nanoseconds(st.st_mtim) : 0;
}

std::string SetModifiedNs(const fs::path& path, std::int64_t ns) { return SetModifiedNsAt(Find(path), ns); }
std::string SetModifiedNs(const Exact& path, std::int64_t ns) { return SetModifiedNsAt(path.path(), ns); }

// Two names of one file, by a link or a different path, compare as the same; if either cannot be
// looked at, the answer is false.
bool SameFile(const fs::path& a, const fs::path& b) {
  struct stat sa{}, sb{};
  return StatOf(a, sa) && StatOf(b, sb) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool CanRead(const fs::path& path) { return !path.empty() && ::access(Find(path).c_str(), R_OK) == 0; }
bool CanWrite(const fs::path& path) {
  if (path.empty()) return false;
  const fs::path found = Find(path);
  if (::access(found.c_str(), W_OK) != 0) return false;
  // access() judges by permissions alone; a further refusal is put into errno, so the caller finds
  // the reason in the same place in both cases.
  if (const int refused = fileio::ChangeRefusal(found); refused != 0) {
    errno = refused;
    return false;
  }
  return true;
}

// An empty path names nothing to remove and is a success, unlike in RemoveQuietly, which returns
// false for it.
std::string Remove(const fs::path& path) { return path.empty() ? std::string() : RemoveAt(Find(path)); }
std::string Remove(const Exact& path) { return path.path().empty() ? std::string() : RemoveAt(path.path()); }

int OpenFile(const fs::path& path, int flags) { return OpenAt(path.empty() ? path : Find(path), flags); }
int OpenFile(const Exact& path, int flags) { return OpenAt(path.path(), flags); }

bool RemoveQuietly(const fs::path& path) { return !path.empty() && RemoveQuietlyAt(Find(path)); }
bool RemoveQuietly(const Exact& path) { return RemoveQuietlyAt(path.path()); }

// A plain rename: an existing file of the new name is replaced without a question.
// RenameWithoutReplacing is the form that refuses.
bool RenameQuietly(const fs::path& from, const fs::path& to) {
  return ::rename(Find(from).c_str(), Find(to).c_str()) == 0;
}
bool RenameQuietly(const Exact& from, const Exact& to) {
  return ::rename(from.path().c_str(), to.path().c_str()) == 0;
}

std::string RemoveTree(const fs::path& path) {
  if (path.empty()) return {};
  std::error_code ec;
  // A folder that does not exist is no error here. Symbolic links inside the tree are removed as
  // links and not followed.
  fs::remove_all(Find(path), ec);
  return ec ? Reason(ec.value()) : std::string();
}

std::string Rename(const fs::path& from, const fs::path& to) {
  const fs::path source = Find(from);
  const fs::path target = Find(to);
  return fileio::Rename(source, target) ? std::string() : Reason(errno);
}
std::string Rename(const Exact& from, const Exact& to) {
  return fileio::Rename(from.path(), to.path()) ? std::string() : Reason(errno);
}

std::string CreateFolders(const fs::path& folder) {
  if (folder.empty()) return {};
  std::error_code ec;
  const fs::path found = Find(folder);
  fs::create_directories(found, ec);
  if (ec) return Reason(ec.value());
  // Checked once more, so that an empty answer means a folder really stands there and not a file
  // of that name.
  return IsFolder(found) ? std::string() : Reason(ENOTDIR);
}

std::string CopyFile(const fs::path& from, const fs::path& to, bool overwrite) {
  return CopyFileAt(Find(from), Find(to), overwrite);
}
std::string CopyFile(const Exact& from, const Exact& to, bool overwrite) {
  return CopyFileAt(from.path(), to.path(), overwrite);
}

std::string List(const fs::path& folder, std::vector<Entry>& entries) {
  // Cleared first, so after a failure the list is empty and does not hold an earlier folder's
  // entries.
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
    // An entry that cannot be looked at, such as a link without its target, is still listed, with
    // the default values for kind, size and time.
    if (::stat((where / name).c_str(), &st) == 0) {
      entry.isFolder = S_ISDIR(st.st_mode);
      entry.isFile = S_ISREG(st.st_mode);
      if (entry.isFile) entry.size = static_cast<long long>(st.st_size);
      entry.modifiedNs = Nanoseconds(st.st_mtim);
    }
    entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  // readdir gives no fixed order. The names are sorted by byte value, so "B" comes before "a".
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return {};
}

std::string ReadAll(const fs::path& path, std::string& bytes) { return ReadAllAt(Find(path), bytes); }
std::string ReadAll(const Exact& path, std::string& bytes) { return ReadAllAt(path.path(), bytes); }

fs::path HomeFolder() {
  // An unset or empty HOME falls through to the user's entry in the password database, and then to
  // the root folder.
  if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h);
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return fs::path(pw->pw_dir);
  return fs::path("/");
}

fs::path WorkingFolder() {
  std::error_code ec;
  fs::path p = fs::current_path(ec);
  return ec ? fs::path(".") : p;
}

fs::path ProgramFolder() {
  std::error_code ec;
  // The link names the running program itself, so the result does not depend on the working folder
  // or on how the program was started.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

std::string SetWorkingFolder(const fs::path& folder) {
  if (folder.empty()) return Reason(ENOENT);
  // The working folder belongs to the whole process: every relative path used afterwards, in any
  // thread, starts from the new one.
  return ::chdir(Find(folder).c_str()) == 0 ? std::string() : Reason(errno);
}

Info InfoOf(const fs::path& path) { return InfoAt(path.empty() ? path : Find(path)); }
Info InfoOf(const Exact& path) { return InfoAt(path.path()); }

bool TimesOf(const fs::path& path, Times& times) {
  // statx is used because stat does not give the time of creation.
  struct statx sx{};
  if (path.empty() ||
      ::statx(AT_FDCWD, Find(path).c_str(), 0, STATX_ATIME | STATX_MTIME | STATX_BTIME, &sx) != 0)
    return false;
  auto ns = [](const struct statx_timestamp& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
  };
  // Not every file system records a creation time; the mask says whether the field was filled, and
  // without it birthNs is 0.
  times.birthKnown = (sx.stx_mask & STATX_BTIME) != 0;
  times.birthNs = times.birthKnown ? ns(sx.stx_btime) : 0;
  times.accessedNs = ns(sx.stx_atime);
  times.modifiedNs = ns(sx.stx_mtime);
  return true;
}

std::string MakeFolder(const fs::path& folder) {
  // A path that ends in a slash, such as "a/", has no file name part and is refused as invalid.
  if (folder.empty() || !folder.has_filename()) return Reason(EINVAL);
  const fs::path found = Find(folder);
  if (Exists(found)) return Reason(EEXIST);
  // The process's umask takes its bits from 0777. mkdir also fails on a name taken since the test
  // above, so an existing folder is not reported as made.
  return ::mkdir(found.c_str(), 0777) == 0 ? std::string() : Reason(errno);
}

std::string RenameWithoutReplacing(const fs::path& from, const fs::path& to) {
  // The new name is kept as given (its folder found in any case); a name
  // taken in another case is refused as taken.
  const fs::path target = Find(to.parent_path()) / to.filename();
  return RenameWithoutReplacingAt(Find(from), target, Find(target));
}
// Only the exact new name counts as taken here, so on a file system that tells case apart "a.des"
// does not stand in the way of "A.des".
std::string RenameWithoutReplacing(const Exact& from, const Exact& to) {
  return RenameWithoutReplacingAt(from.path(), to.path(), to.path());
}

std::string MakeUniqueFolder(const fs::path& inside, const std::string& prefix, fs::path& made) {
  std::string pattern = (Find(inside) / (prefix + "XXXXXX")).string();
  // mkdtemp writes the chosen letters over the six X in place, so the pattern has to be a writable
  // string; the folder is created for the owner alone. `made` is set only on success.
  if (::mkdtemp(pattern.data()) == nullptr) return Reason(errno);
  made = pattern;
  return {};
}

std::vector<std::string> VolumeRoots() {
  QStringList roots{"/"};
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
    const QString root = v.rootPath();
    if (v.isValid() && v.isReady() &&
        (root.startsWith("/media/") || root.startsWith("/mnt/") || root.startsWith("/run/media/")))
      roots << root;
  }
  // The same root can be reported more than once; the first is kept, so "/" stays at the head of
  // the list.
  roots.removeDuplicates();
  std::vector<std::string> out;
  for (const QString& r : roots) out.push_back(QFile::encodeName(r).toStdString());
  return out;
}

}  // namespace disk
