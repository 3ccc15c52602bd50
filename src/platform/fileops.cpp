#include "platform/fileops.h"
#include "platform/fileset.h"
#include "platform/replacebytes.h"

#include "platform/disk.h"
#include "platform/filecalls.h"
#include "platform/readonlyfile.h"
#include "platform/recovery.h"
#include "platform/writelock.h"

#include <QFile>
#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <map>
#include <set>
#include <string_view>
#include <pwd.h>
#include <random>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::mutex g_hookMutex;
ReplaceFailHook g_failHook;

// The reason a step fails, when a test has asked for it.
std::string InjectedFailure(std::string_view step) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  return g_failHook ? g_failHook(step) : std::string();
}

QString ToQ(const fs::path& p) { return QFile::decodeName(p.native().c_str()); }
fs::path FromQ(const QString& s) { return fs::path(QFile::encodeName(s).toStdString()); }

std::string Errno(int e) { return fileio::ErrorText(e); }

fs::path HomeFolder() {
  if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h);
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return fs::path(pw->pw_dir);
  return fs::path("/");
}

// The user's data folder, the same one Qt's trash code uses.
fs::path DataHome() {
  QString q = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  fs::path p = q.isEmpty() ? HomeFolder() / ".local" / "share" : FromQ(q);
  std::error_code ec;
  fs::path abs = fs::absolute(p, ec);
  return ec ? p : abs;
}

fs::path Normal(const fs::path& p) {
  std::error_code ec;
  fs::path c = fs::weakly_canonical(p, ec);
  return ec ? p.lexically_normal() : c;
}

// A trash folder the freedesktop.org rules allow: the home trash, or a
// mount's $topdir/.Trash-$uid or $topdir/.Trash/$uid.
bool IsTrashFolder(const fs::path& trash, const fs::path& homeTrash) {
  if (Normal(trash) == Normal(homeTrash)) return true;
  const std::string uid = std::to_string(getuid());
  const std::string name = trash.filename().string();
  if (name == ".Trash-" + uid) return true;
  return name == uid && trash.parent_path().filename() == ".Trash";
}

// Creates `scratch` (which must not exist) holding `content`, flushed to disk.
std::string WriteScratch(const fs::path& scratch, const char* data, size_t size) {
  if (std::string why = InjectedFailure("write"); !why.empty()) return why;
  int fd = fileio::Open(disk::Exact(scratch), O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return Errno(errno);
  std::string why;
  // A large file a block at a time, the disk started on each block while
  // the next is copied; the flush waits for them all.
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  const std::size_t block = size > 4 * kBlock ? kBlock : size;
  std::size_t done = 0;
  do {
    const std::size_t n = std::min(block, size - done);
    if (!fileio::Write(fd, data + done, n)) {
      why = Errno(errno);
      break;
    }
    if (block < size) ::sync_file_range(fd, static_cast<off_t>(done), static_cast<off_t>(n), SYNC_FILE_RANGE_WRITE);
    done += n;
  } while (done < size);
  if (why.empty() && !fileio::Sync(fd)) why = Errno(errno);
  if (!fileio::Close(fd) && why.empty()) why = Errno(errno);
  if (!why.empty()) ::unlink(scratch.c_str());
  return why;
}

// Lets the system drop the pages it holds of `file` (an old version about
// to be replaced): the new version's bytes then go into pages it just had in
// use, where fresh ones cost several times the write on a virtual machine.
// Only the cache: the file itself is untouched, and a page not yet on disk
// is not dropped.
void ReleaseCachedPages(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st{};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

}  // namespace

std::string CopyToNewFile(const fs::path& from, const fs::path& to) {
  return CopyToNewFile(disk::Exact(FileOnDisk(from)), disk::Exact(FileOnDisk(to.parent_path()) / to.filename()));
}

std::string CopyToNewFile(const disk::Exact& from, const disk::Exact& to) {
  const fs::path& scratch = to.path();
  int in = fileio::Open(from, O_RDONLY);
  if (in < 0) return Errno(errno);
  int out = fileio::Open(to, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (out < 0) {
    int e = errno;
    ::close(in);
    return Errno(e);
  }
  std::string why;
  std::vector<char> buf(1 << 20);
  for (;;) {
    const ssize_t n = fileio::ReadBlock(in, buf.data(), buf.size());
    if (n < 0) {
      why = Errno(errno);
      break;
    }
    if (n == 0) break;
    if (!fileio::Write(out, buf.data(), static_cast<size_t>(n))) {
      why = Errno(errno);
      break;
    }
  }
  if (why.empty() && !fileio::Sync(out)) why = Errno(errno);
  if (!fileio::Close(out) && why.empty()) why = Errno(errno);
  ::close(in);
  if (!why.empty()) ::unlink(scratch.c_str());
  return why;
}

namespace {

// Copies `from` into the new file `scratch`, flushed to disk.
std::string CopyToScratch(const fs::path& from, const fs::path& scratch) {
  if (std::string why = InjectedFailure("write"); !why.empty()) return why;
  return CopyToNewFile(disk::Exact(from), disk::Exact(scratch));
}

// Flushes a file already complete on disk.
std::string SyncExisting(const fs::path& file) {
  int fd = fileio::Open(disk::Exact(file), O_RDONLY);
  if (fd < 0) return Errno(errno);
  std::string why;
  if (!fileio::Sync(fd)) why = Errno(errno);
  if (!fileio::Close(fd) && why.empty()) why = Errno(errno);
  return why;
}

// Qt puts the trash into the current folder when the data folder is
// missing, so the whole home trash is made to exist first.
std::string PrepareHomeTrash(const fs::path& homeTrash) {
  std::error_code ec;
  fs::create_directories(homeTrash / "files", ec);
  if (!ec) fs::create_directories(homeTrash / "info", ec);
  if (ec) return "Unable to create the recycle bin " + homeTrash.string() + ": " + ec.message();
  fs::permissions(homeTrash, fs::perms::owner_all, fs::perm_options::replace, ec);
  return {};
}

// Puts a trashed file back where it came from and drops its .trashinfo.
bool RestoreFromTrash(const fs::path& trashed, const fs::path& original) {
  if (::rename(trashed.c_str(), original.c_str()) != 0) return false;
  std::error_code ec;
  fs::path info = trashed.parent_path().parent_path() / "info" /
                  (trashed.filename().string() + ".trashinfo");
  fs::remove(info, ec);
  return true;
}

// Gives a trashed file the name and original path of `original` (it was
// trashed under a scratch name that was a second name of `original`'s old
// version). Best effort: should it fail, the old version is still in the
// trash, under the scratch name. Returns where the entry is now.
fs::path NameTrashEntryAfter(const fs::path& trashed, const fs::path& original) {
  const fs::path files = trashed.parent_path();
  const fs::path info = files.parent_path() / "info";
  const fs::path oldInfo = info / (trashed.filename().string() + ".trashinfo");
  std::string text;
  {
    int fd = ::open(oldInfo.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return trashed;
    char buf[4096];
    ssize_t n;
    while ((n = fileio::ReadBlock(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    ::close(fd);
  }
  // Path= holds the scratch name, percent-encoded: ".<name>.<8 hex>.tmp",
  // whose <name> part is the original's name as encoded.
  const std::size_t at = text.find("\nPath=");
  if (at == std::string::npos) return trashed;
  const std::size_t end = text.find('\n', at + 1);
  const std::size_t slash = text.rfind('/', end);
  if (end == std::string::npos || slash == std::string::npos || slash < at) return trashed;
  const std::string last = text.substr(slash + 1, end - slash - 1);
  // (Or the name an old version waits under on its way: ".<name>.old".)
  if (last.size() > 5 && last[0] == '.' && last.ends_with(".old")) {
    text.replace(slash + 1, last.size(), last.substr(1, last.size() - 5));
  } else {
    if (last.size() < 15 || last[0] != '.' || !last.ends_with(".tmp")) return trashed;
    text.replace(slash + 1, last.size(), last.substr(1, last.size() - 14));
  }
  // A free name: the original's, else with a number after it.
  const std::string base = original.filename().string();
  for (int i = 1; i < 1000; ++i) {
    const std::string name = i == 1 ? base : base + "." + std::to_string(i);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(files / name, ec))) continue;
    const fs::path newInfo = info / (name + ".trashinfo");
    int fd = ::open(newInfo.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return trashed;
    }
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (!ok || ::rename(trashed.c_str(), (files / name).c_str()) != 0) {
      ::unlink(newInfo.c_str());
      return trashed;
    }
    ::unlink(oldInfo.c_str());
    return files / name;
  }
  return trashed;
}

// A path as a .trashinfo's Path= holds it: every byte but the unreserved
// ones and "/" percent-encoded, upper-case hex (as Qt writes it).
std::string TrashInfoPath(const std::string& path) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(path.size() + 16);
  for (const char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~' || c == '/') {
      out += ch;
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// The .trashinfo of an entry whose original is `original`: its absolute
// path, and now as the deletion date.
std::string TrashInfoText(const fs::path& original) {
  std::error_code ec;
  fs::path source = fs::absolute(original, ec);
  if (ec) source = original;
  const time_t now = ::time(nullptr);
  struct tm local{};
  char date[32] = "";
  if (::localtime_r(&now, &local)) std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  return "[Trash Info]\nPath=" + TrashInfoPath(source.lexically_normal().string()) + "\nDeletionDate=" + date +
         "\n";
}

// Sends `kept`, the second name of `original`'s old version, to the
// recycle bin under the original's name (or with a number after it) and
// with the original's path in its .trashinfo. Where the home trash is on the
// file system of `kept` that is one .trashinfo made and one rename;
// elsewhere (another mount, a name the trash cannot give) the way of
// MoveToRecycleBin, the entry then renamed after the original. "" or the
// reason; on failure `kept` is where it was.
std::string TrashOldVersion(const fs::path& kept, const fs::path& original, fs::path* trashed) {
  if (std::string why = InjectedFailure("trash"); !why.empty()) return why;
  const fs::path homeTrash = DataHome() / "Trash";
  const fs::path files = homeTrash / "files", info = homeTrash / "info";
  // The bin made first when missing, so that the old version reaches it
  // under the file's own name (a failure here is met again below).
  PrepareHomeTrash(homeTrash);
  struct stat keptStat{}, filesStat{};
  if (::lstat(kept.c_str(), &keptStat) == 0 && ::stat(files.c_str(), &filesStat) == 0 &&
      keptStat.st_dev == filesStat.st_dev && S_ISDIR(filesStat.st_mode)) {
    if (int e = InjectedFileFault(FileCall::Rename); e != 0) return Errno(e);
    std::error_code ec;
    const std::string text = TrashInfoText(original);
    const std::string base = original.filename().string();
    for (int i = 1; i < 1000; ++i) {
      const std::string name = i == 1 ? base : base + "." + std::to_string(i);
      if (fs::exists(fs::symlink_status(files / name, ec))) continue;
      const fs::path infoFile = info / (name + ".trashinfo");
      const int fd = ::open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd < 0) {
        if (errno == EEXIST) continue;
        break;
      }
      const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
      const bool closed = ::close(fd) == 0;
      if (!written || !closed) {
        ::unlink(infoFile.c_str());
        break;
      }
      if (::renameat2(AT_FDCWD, kept.c_str(), AT_FDCWD, (files / name).c_str(), RENAME_NOREPLACE) != 0) {
        const int e = errno;
        ::unlink(infoFile.c_str());
        if (e == EEXIST) continue;
        break;  // another mount after all, or no renameat2 there: the usual way
      }
      if (trashed) *trashed = files / name;
      return {};
    }
  }
  fs::path where;
  if (std::string why = MoveToRecycleBin(kept, &where); !why.empty()) {
    // The second name is the program's own: the message names the file.
    std::error_code aec;
    const std::string keptName = fs::absolute(kept, aec).string();
    if (const std::size_t at = why.find(keptName); at != std::string::npos)
      why.replace(at, keptName.size(), original.string());
    return why;
  }
  // Under the original's name when that works.
  where = NameTrashEntryAfter(where, original);
  if (trashed) *trashed = where;
  return {};
}

// The last steps shared by both replacements: `ready` is a complete, flushed
// file in the target's folder. On failure `ready` is left where it is;
// *orphaned tells whether the old file is stuck elsewhere, in which case
// `ready` must be kept as well.
//
// The old version gets a second name beside the target before the rename
// puts the new one in place in one step, so the target's name always holds
// a whole file: only once the new name is on disk does the old version go
// (deleted, or sent to the recycle bin under its own name). A kill leaves
// that second name as a scratch file, which the project's next opening
// removes. Where no second name can be made the old version goes to the
// recycle bin before the rename, as it always did.
std::string PutInPlace(const fs::path& target, const fs::path& ready, OldVersion old,
                       bool* orphaned, FileWriteLock& lock) {
  *orphaned = false;
  // Asked for first: from the old version's second name to the end nothing
  // but a failure asks for memory (none is left half done for want of it).
  const fs::path folder = target.parent_path();
  std::error_code ec;
  fs::path trashed;
  const bool hadOld = fs::exists(fs::symlink_status(target, ec));
  // The new version keeps the old one's permissions.
  struct stat st{};
  if (hadOld && ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    ::chmod(ready.c_str(), st.st_mode & 07777);
  const bool toBin = hadOld && old == OldVersion::ToRecycleBin;
  if (toBin) {
    // A recycle bin that cannot be made refuses the old version before
    // anything changes.
    std::string why = InjectedFailure("trash");
    if (why.empty()) why = PrepareHomeTrash(DataHome() / "Trash");
    if (!why.empty()) return why + "\r\n" + kRecycleBinFailure;
  }
  // The new version is the writer's too once it stands at the name (taken
  // here: holding it asks for memory).
  lock.hold(ready);
  // The old version's second name: for the recycle bin one the settling
  // knows (a kill before it reaches the bin leaves it there, and the next
  // taker of the file sends it on), else a scratch name.
  fs::path kept;
  if (hadOld) {
    kept = toBin ? OldVersionBeside(target) : ScratchPathBeside(target);
    if (::link(target.c_str(), kept.c_str()) != 0) kept.clear();
  }
  auto dropKept = [&] {
    if (!kept.empty()) ::unlink(kept.c_str());
  };
  if (toBin && kept.empty()) {
    if (std::string why = MoveToRecycleBin(target, &trashed); !why.empty())
      return why + "\r\n" + kRecycleBinFailure;
  }
  // Takes the new version back to its scratch name and the old one back to
  // the target's; `msg` says why.
  auto undo = [&](std::string msg) {
    const bool canUndo = !hadOld || !kept.empty() || !trashed.empty();
    if (!canUndo || ::rename(target.c_str(), ready.c_str()) != 0) {
      dropKept();
      return msg;
    }
    if (!kept.empty() && ::rename(kept.c_str(), target.c_str()) != 0) {
      *orphaned = true;
      return msg + "\r\nThe original is in " + kept.string() + "\r\nThe new version is in " +
             ready.string();
    }
    if (!trashed.empty() && !RestoreFromTrash(trashed, target)) {
      *orphaned = true;
      msg += "\r\nThe original is in the recycle bin: " + trashed.string() +
             "\r\nThe new version is in " + ready.string();
    }
    return msg;
  };

  std::string why = InjectedFailure("rename");
  if (why.empty() && !fileio::Rename(ready, target)) why = Errno(errno);
  if (!why.empty()) {
    dropKept();
    std::string msg = "Unable to replace " + target.string() + ": " + why;
    if (!trashed.empty() && !RestoreFromTrash(trashed, target)) {
      *orphaned = true;
      msg += "\r\nThe original is in the recycle bin: " + trashed.string() +
             "\r\nThe new version is in " + ready.string();
    }
    return msg;
  }
  // The new name may not reach the disk: then the old version comes back.
  if (!fileio::SyncFolder(folder)) return undo("Unable to flush " + folder.string() + ": " + Errno(errno));
  if (toBin && !kept.empty()) {
    if (std::string why = TrashOldVersion(kept, target, &trashed); !why.empty())
      return undo(why + "\r\n" + kRecycleBinFailure);
    return {};
  }
  dropKept();
  return {};
}

// Why `target` cannot be replaced by a file at all, or "". A folder is never
// replaced: sending it to the recycle bin would take everything in it along.
// A read-only file (fileio::ChangeRefusal: its write bits all off, the
// system refuses this user the file, the super-user too, or the system
// refuses this user its folder) is not written over either
// (the rename would put the new version in its place whatever its mode):
// every command that writes over a user's file is refused here, once,
// before anything changes.
std::string TargetRefusal(const fs::path& target) {
  if (target.empty() || !target.has_filename()) return "No file name given";
  std::error_code ec;
  if (fs::is_directory(target, ec)) return "Unable to replace " + target.string() + ": " + Errno(EISDIR);
  if (const int refused = fileio::ChangeRefusal(target); refused != 0)
    return "Unable to replace " + target.string() + ": " + Errno(refused);
  return {};
}

}  // namespace

// The old version of `target` at `old` (a second name a replacement gave it)
// that is not put back: it goes to the recycle bin under the target's name;
// where the bin refuses it, it is kept beside the target as "<stem> (old
// version)<ext>" and the user told (TellWhenNoLockIsHeld). Never deleted.
static void KeepOldVersion(const fs::path& old, const fs::path& target);

fs::path OldVersionBeside(const fs::path& target) {
  return target.parent_path() / ("." + target.filename().string() + ".old");
}

std::string SettleOldVersionBeside(const fs::path& target) {
  const fs::path old = OldVersionBeside(target);
  struct stat os{};
  if (::lstat(old.c_str(), &os) != 0 || !S_ISREG(os.st_mode)) return {};
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  struct stat ts{};
  if (::stat(target.c_str(), &ts) == 0 && ts.st_dev == os.st_dev && ts.st_ino == os.st_ino) {
    // A second name of the file still at the name: the replacement was cut
    // short before its new version took the name.
    ::unlink(old.c_str());
    fileio::SyncFolder(folder);
    return {};
  }
  // The old version of a replacement cut short before it reached the
  // recycle bin: it goes there now, as the replacement meant.
  KeepOldVersion(old, target);
  return {};
}

static void KeepOldVersion(const fs::path& old, const fs::path& target) {
  const std::string why = TrashOldVersion(old, target, nullptr);
  if (why.empty()) return;
  // The recycle bin refuses it: kept beside the file under a name of its
  // own, and the user told.
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  fs::path where = old;
  const std::string stem = target.stem().string(), ext = target.extension().string();
  for (int i = 1; i < 1000; ++i) {
    const fs::path p = folder / (stem + (i == 1 ? " (old version)" : " (old version " + std::to_string(i) + ")") + ext);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(p, ec))) continue;
    if (disk::RenameWithoutReplacing(disk::Exact(old), disk::Exact(p)).empty()) {
      fileio::SyncFolder(folder);
      where = p;
    }
    break;
  }
  TellWhenNoLockIsHeld("The old version of " + target.string() + " was not yet in the recycle bin when the command " +
                       "replacing it was cut short, and the recycle bin refuses it: " + why +
                       "\r\nThe old version is kept as " + where.string());
}

void SetReplaceFailHook(ReplaceFailHook hook) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_failHook = std::move(hook);
}

std::string MoveToRecycleBin(const fs::path& file, fs::path* trashedPath) {
  std::error_code ec;
  if (file.empty() || !fs::exists(fs::symlink_status(file, ec)))
    return "File not found: " + file.string();
  const fs::path source = fs::absolute(file, ec);
  if (ec) return ec.message();

  const fs::path homeTrash = DataHome() / "Trash";
  if (std::string why = PrepareHomeTrash(homeTrash); !why.empty()) return why;

  // Qt's reason names no file: the message names it.
  const std::string unable = "Unable to move " + source.string() + " to the recycle bin";
  if (int e = InjectedFileFault(FileCall::Rename); e != 0) return unable + ": " + Errno(e);
  QFile f(ToQ(source));
  if (!f.moveToTrash()) {
    QString why = f.errorString();
    return why.isEmpty() ? unable : unable + ": " + why.toStdString();
  }
  const fs::path inTrash = FromQ(f.fileName());
  const fs::path trashFolder = inTrash.parent_path().parent_path();
  if (inTrash.parent_path().filename() != "files" || !IsTrashFolder(trashFolder, homeTrash)) {
    // Not a real trash: put the file back and say so.
    if (!RestoreFromTrash(inTrash, source))
      return "The file was moved to " + inTrash.string() + " instead of the recycle bin";
    return "Unable to move " + source.string() + " to the recycle bin";
  }
  if (trashedPath) *trashedPath = inTrash;
  return {};
}

std::string CopyToRecycleBin(const fs::path& named) {
  const fs::path file = FileOnDisk(named);
  const std::string unable = "Unable to copy " + file.string() + " to the recycle bin";
  std::error_code ec;
  if (std::string why = InjectedFailure("trash"); !why.empty()) return unable + ": " + why;
  if (!fs::is_regular_file(file, ec)) return unable + ": " + Errno(fs::exists(file, ec) ? EISDIR : ENOENT);
  const fs::path homeTrash = DataHome() / "Trash";
  if (std::string why = PrepareHomeTrash(homeTrash); !why.empty()) return why;
  const fs::path files = homeTrash / "files", info = homeTrash / "info";
  const std::string text = TrashInfoText(file);
  const std::string base = file.filename().string();
  // The file's own name, else with a number after it: a free one is found.
  for (long i = 1;; ++i) {
    const std::string name = i == 1 ? base : base + "." + std::to_string(i);
    if (fs::exists(fs::symlink_status(files / name, ec))) continue;
    // The entry's .trashinfo first, made exclusively: it claims the name.
    const fs::path infoFile = info / (name + ".trashinfo");
    const int fd = ::open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return unable + ": " + Errno(errno);
    }
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const int writeErr = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
      ::unlink(infoFile.c_str());
      return unable + ": " + Errno(written ? errno : writeErr);
    }
    if (std::string why = CopyToNewFile(file, files / name); !why.empty()) {
      ::unlink(infoFile.c_str());
      return unable + ": " + why;
    }
    return {};
  }
}

fs::path ScratchPathBeside(const fs::path& target) {
  static std::mutex m;
  static std::mt19937_64 rng{std::random_device{}() ^ static_cast<unsigned long long>(getpid())};
  const fs::path folder = target.parent_path();
  const std::string base = "." + target.filename().string();
  std::error_code ec;
  for (;;) {
    unsigned long long r;
    {
      std::lock_guard<std::mutex> lock(m);
      r = rng();
    }
    char tag[17];
    std::snprintf(tag, sizeof tag, "%016llx", r);
    fs::path p = folder / (base + "." + std::string(tag, 8) + ".tmp");
    if (!fs::exists(fs::symlink_status(p, ec))) return p;
  }
}

namespace {

// The scratch files beside each of `targets` (RemoveScratchFilesBeside; a
// target that does not exist yet counts too), every folder read once however
// many of the targets it holds.
int RemoveScratchFilesBesideEach(const std::vector<fs::path>& targets) {
  std::map<fs::path, std::vector<std::string>> stems;  // folder -> ".<name>."
  for (const fs::path& target : targets) {
    if (target.empty() || !target.has_filename()) continue;
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    stems[folder].push_back("." + target.filename().string() + ".");
  }
  int removed = 0;
  for (const auto& [folder, names] : stems) {
    // The folder is read through the system's own calls: the standard
    // library's directory iteration ends the program where an entry's path
    // finds no memory (here that is an exception for the caller).
    DIR* const dir = ::opendir(folder.c_str());
    if (dir == nullptr) continue;
    const struct Closer {
      DIR* dir;
      ~Closer() { ::closedir(dir); }
    } closer{dir};
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view name = entry->d_name;
      for (const std::string& stem : names) {
        if (name.size() != stem.size() + 12 || name.compare(0, stem.size(), stem) != 0 ||
            name.compare(name.size() - 4, 4, ".tmp") != 0)
          continue;
        const std::string_view tag = name.substr(stem.size(), 8);
        if (tag.find_first_not_of("0123456789abcdef") != std::string_view::npos) continue;
        const fs::path path = folder / name;
        std::error_code rc;
        if (fs::is_regular_file(path, rc) && fs::remove(path, rc)) ++removed;
        break;
      }
    }
  }
  return removed;
}

}  // namespace

// A replacement's first step under the target's lock: the scratch files a
// killed writer of the same file left beside it go (only while the target
// exists, so that its lock shuts out every other writer, and only for a
// lock got anew: an outer write of this process may have its own there).
static void ClearLeftScratch(const fs::path& target, const FileWriteLock& lock) {
  std::error_code ec;
  if (lock.takenFresh() && fs::is_regular_file(target, ec)) RemoveScratchFilesBesideEach({target});
}

int RemoveScratchFilesBeside(const fs::path& target) {
  std::error_code ec;
  // The target is the name the caller found, used as it stands: the scratch
  // files of another spelling of the name are that file's.
  if (target.empty() || !fs::is_regular_file(target, ec)) return 0;
  // A writer's scratch files are its own while it writes.
  FileWriteLock lock;
  if (!lock.takeForRecovery(target).empty()) return 0;
  return RemoveScratchFilesBesideEach({target});
}

std::string ReplaceRefusal(const fs::path& named) {
  const fs::path target = FileOnDisk(named);
  if (std::string why = TargetRefusal(target); !why.empty()) return why;
  std::error_code ec;
  if (fs::exists(target, ec)) return {};
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  if (const int refused = fileio::FolderRefusal(folder); refused != 0)
    return "Unable to replace " + target.string() + ": " + Errno(refused);
  return {};
}

bool IsReadOnlyFile(const std::string& path) {
  std::error_code ec;
  const fs::path found = FileOnDisk(fs::path(path));
  return fs::exists(found, ec) && fileio::ChangeRefusal(found) != 0;
}

// A failure names the target, the user's file; the scratch file is named
// only where it is left holding the new version.
std::string ReplaceFileSafely(const fs::path& target, const std::string& content, OldVersion old) {
  return ReplaceFileWithBytes(target, std::string_view(content), old);
}

namespace {

// The replacement of `target` as named (already matched on disk or not).
std::string ReplaceExactly(const fs::path& target, std::string_view content, OldVersion old) {
  if (std::string why = TargetRefusal(target); !why.empty()) return why;
  FileWriteLock lock;
  if (std::string why = lock.take(target); !why.empty()) return why;
  ClearLeftScratch(target, lock);
  const fs::path scratch = ScratchPathBeside(target);
  ReleaseCachedPages(target);
  if (std::string why = WriteScratch(scratch, content.data(), content.size()); !why.empty())
    return "Unable to write " + target.string() + ": " + why;
  bool orphaned = false;
  std::string why = PutInPlace(target, scratch, old, &orphaned, lock);
  std::error_code ec;
  if (!why.empty() && !orphaned) fs::remove(scratch, ec);
  return why;
}

}  // namespace

std::string ReplaceFileWithBytes(const fs::path& named, std::string_view content, OldVersion old) {
  return ReplaceExactly(FileOnDisk(named), content, old);
}

std::string ReplaceFileSafelyAsNamed(const fs::path& target, const std::string& content, OldVersion old) {
  return ReplaceExactly(target, std::string_view(content), old);
}

FileReplacement::FileReplacement(fs::path target, OldVersion old)
    : target_(FileOnDisk(target)), old_(old), buffer_(kBuffer) {
  if (why_ = TargetRefusal(target_); !why_.empty()) return;
  if (why_ = lock_.take(target_); !why_.empty()) return;
  ClearLeftScratch(target_, lock_);
  scratch_ = ScratchPathBeside(target_);
  ReleaseCachedPages(target_);
  if (std::string why = InjectedFailure("write"); !why.empty()) {
    why_ = "Unable to write " + target_.string() + ": " + why;
    return;
  }
  fd_ = fileio::Open(disk::Exact(scratch_), O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd_ < 0) why_ = "Unable to write " + target_.string() + ": " + Errno(errno);
}

FileReplacement::~FileReplacement() {
  if (fd_ >= 0) ::close(fd_);
  if (!done_ && fd_ >= 0) ::unlink(scratch_.c_str());
}

void FileReplacement::writeOut(const char* data, std::size_t size) {
  if (!why_.empty() || size == 0) return;
  if (!fileio::Write(fd_, data, size)) {
    why_ = "Unable to write " + target_.string() + ": " + Errno(errno);
    return;
  }
  // The disk starts on what is written while the rest is being made; the
  // flush at the end waits for it all (and the file is complete only then).
  ::sync_file_range(fd_, static_cast<off_t>(written_), static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
  written_ += size;
}

void FileReplacement::appendLarge(std::string_view bytes) {
  writeOut(buffer_.data(), held_);
  held_ = 0;
  if (bytes.size() >= kBuffer) {
    writeOut(bytes.data(), bytes.size());
  } else {
    std::memcpy(buffer_.data(), bytes.data(), bytes.size());
    held_ = bytes.size();
  }
}

std::string FileReplacement::finish() {
  if (done_) return why_;
  done_ = true;
  if (fd_ < 0) return why_;
  writeOut(buffer_.data(), held_);
  held_ = 0;
  if (why_.empty() && !fileio::Sync(fd_)) why_ = "Unable to write " + target_.string() + ": " + Errno(errno);
  const bool closed = fileio::Close(fd_);
  const int closeErr = errno;
  fd_ = -1;
  if (why_.empty() && !closed) why_ = "Unable to write " + target_.string() + ": " + Errno(closeErr);
  if (!why_.empty()) {
    ::unlink(scratch_.c_str());
    return why_;
  }
  bool orphaned = false;
  why_ = PutInPlace(target_, scratch_, old_, &orphaned, lock_);
  std::error_code ec;
  if (!why_.empty() && !orphaned) fs::remove(scratch_, ec);
  return why_;
}

namespace {

// A journal's first line: names relative to the journal's own folder, with
// the size and digest of each new file; or (journals of earlier builds)
// absolute names, with or without the digests.
constexpr const char* kSetTag = "PVSET3";
constexpr const char* kSetTagAbsolute = "PVSET2";
constexpr const char* kSetTagWithoutDigests = "PVSET";

// One file of a set: its target, the complete new file beside it and the
// second name of its old version (empty when it had none), and the size and
// digest of the new file (`known` false in an older journal, which names
// none).
struct SetEntry {
  fs::path target, ready, backup;
  long long size = -1;
  std::uint64_t digest = 0;
  bool known = false;
  // In another folder than the journal read, whose own journal there is
  // not this set's (a folder copied or moved without it): left alone.
  bool elsewhere = false;
};

bool SameEntries(const std::vector<SetEntry>& a, const std::vector<SetEntry>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].target != b[i].target || a[i].ready != b[i].ready || a[i].backup != b[i].backup ||
        a[i].size != b[i].size || a[i].digest != b[i].digest || a[i].known != b[i].known)
      return false;
  return true;
}

fs::path Absolute(const fs::path& p) {
  if (p.empty()) return p;
  std::error_code ec;
  const fs::path abs = fs::absolute(p, ec);
  return ec ? p : abs.lexically_normal();
}

// The journal's text for the journal in `folder`: the tag line and four
// lines per file (target, new file, second name of the old one or an empty
// line, size and digest of the new file), each name relative to `folder`
// (a bare name for a file beside it): a folder copied or moved with its
// journal names its own files, never those it was copied from. "END" is
// added once every file it names stands ready.
std::string SetJournalText(const std::vector<SetEntry>& entries, const fs::path& folder) {
  const fs::path base = Absolute(folder.empty() ? fs::path(".") : folder);
  auto name = [&](const fs::path& p) { return p.empty() ? std::string() : Absolute(p).lexically_relative(base).string(); };
  std::string text = std::string(kSetTag) + "\n";
  for (const SetEntry& e : entries) {
    char identity[64];
    std::snprintf(identity, sizeof identity, "%lld %016llx", e.size, static_cast<unsigned long long>(e.digest));
    text += name(e.target) + "\n" + name(e.ready) + "\n" + name(e.backup) + "\n" + identity + "\n";
  }
  return text;
}

// The entries the journal at `journal` names (whole lines only), as paths
// from where it lies; `complete` tells whether its "END" was written,
// before which no target changed. A journal of an earlier build names
// absolute paths: when it no longer lies in the folder of the file it
// stands beside (the folder was copied or moved), its names in that folder
// are taken as names in the folder it lies in now, and the others are left
// alone.
void ParseSetJournal(const std::string& text, const fs::path& journal, std::vector<SetEntry>& entries,
                     bool& complete) {
  entries.clear();
  complete = false;
  std::vector<std::string> lines;
  std::size_t pos = 0;
  for (std::size_t eol; (eol = text.find('\n', pos)) != std::string::npos; pos = eol + 1)
    lines.push_back(text.substr(pos, eol - pos));
  if (lines.empty()) return;
  const bool relative = lines.front() == kSetTag;
  const bool digests = relative || lines.front() == kSetTagAbsolute;
  if (!digests && lines.front() != kSetTagWithoutDigests) return;
  const fs::path folder = Absolute(journal.has_parent_path() ? journal.parent_path() : fs::path("."));
  const std::size_t per = digests ? 4 : 3;
  std::size_t i = 1;
  for (; i + per - 1 < lines.size() && lines[i] != "END"; i += per) {
    auto at = [&](const std::string& line) {
      if (line.empty()) return fs::path();
      return relative ? (folder / line).lexically_normal() : fs::path(line).lexically_normal();
    };
    SetEntry e{at(lines[i]), at(lines[i + 1]), at(lines[i + 2])};
    if (digests) {
      unsigned long long digest = 0;
      e.known = std::sscanf(lines[i + 3].c_str(), "%lld %llx", &e.size, &digest) == 2;
      e.digest = digest;
    }
    entries.push_back(e);
  }
  complete = i < lines.size() && lines[i] == "END" && i + 1 == lines.size();
  if (!complete && i < lines.size() && lines[i] == "END") entries.clear();
  if (relative || entries.empty()) return;
  // An earlier build's absolute names: the folder it was written in is that
  // of the file it stands beside (".<name>.set" beside <name>).
  std::string own = journal.filename().string();
  if (own.size() < 5 || own.front() != '.' || own.compare(own.size() - 4, 4, ".set") != 0) return;
  own = own.substr(1, own.size() - 5);
  fs::path was;
  for (const SetEntry& e : entries)
    if (e.target.filename() == own) was = e.target.parent_path();
  if (was.empty() || was == folder) return;
  auto moved = [&](fs::path& p) {
    if (!p.empty() && p.parent_path() == was) p = folder / p.filename();
  };
  for (SetEntry& e : entries) {
    if (e.target.parent_path() != was) {
      e.elsewhere = true;  // not in the folder copied or moved: not this copy's
      continue;
    }
    moved(e.target);
    moved(e.ready);
    moved(e.backup);
  }
}

// Reads the journal at `journal` and gives its entries (ParseSetJournal):
// 0, or the error reading it (ENOENT: gone).
int ReadJournal(const fs::path& journal, std::string& text);
int ReadJournalEntries(const fs::path& journal, std::vector<SetEntry>& entries, bool& complete) {
  std::string text;
  if (const int err = ReadJournal(journal, text); err != 0) return err;
  ParseSetJournal(text, journal, entries, complete);
  return 0;
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  return !p.empty() && fs::exists(fs::symlink_status(p, ec));
}

// The target still holds the new file the set put there. An older journal
// names no digest: its target is taken as the set's, as it always was.
bool HoldsWhatTheSetWrote(const SetEntry& e) {
  if (!e.known) return true;
  struct stat st{};
  if (::lstat(e.target.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != e.size) return false;
  std::uint64_t digest = 0;
  long long size = -1;
  return DigestOfFile(e.target, digest, size) && size == e.size && digest == e.digest;
}

// A second name the set gave the old version of `target`, once the set is
// rolled back without it: it goes when it is a name of the file at the
// target (or of nothing); an old version no longer at the target (a later
// write took its place: a backup copied back, another program's save) is
// never deleted: it goes to the recycle bin, or is kept beside the target
// under a name of its own, and the user told.
void DropSecondName(const fs::path& backup, const fs::path& target) {
  struct stat bs{}, ts{};
  if (::lstat(backup.c_str(), &bs) != 0 || !S_ISREG(bs.st_mode)) return;
  bool same = ::stat(target.c_str(), &ts) == 0 && ts.st_dev == bs.st_dev && ts.st_ino == bs.st_ino;
  if (!same && S_ISREG(ts.st_mode) && ts.st_size == bs.st_size) {
    // A copy made where no second name could be (the same bytes).
    std::uint64_t a = 0, b = 0;
    long long as = -1, bsz = -1;
    same = DigestOfFile(backup, a, as) && DigestOfFile(target, b, bsz) && as == bsz && a == b;
  }
  if (same) {
    ::unlink(backup.c_str());
    return;
  }
  KeepOldVersion(backup, target);
}

// Puts every file of a set back as it was, as far as it still holds what
// the set wrote: a target whose new file is still waiting kept its old
// version (its second name goes); one whose new file is in place gets the
// old version back under its name, or goes when it had none. A target that
// no longer holds the set's new file (a later write replaced or changed it,
// or it is back already) stays as it is, and the old version kept for it
// goes: a roll-back never goes over a later write. Can be run again after a
// kill in the middle. "" or what could not be put back.
std::string RollBackSet(const std::vector<SetEntry>& entries) {
  std::string failed;
  std::set<fs::path> folders;
  for (const SetEntry& e : entries) {
    if (e.elsewhere) continue;
    folders.insert(e.target.parent_path());
    if (Exists(e.ready)) {
      ::unlink(e.ready.c_str());
      if (!e.backup.empty()) DropSecondName(e.backup, e.target);
      continue;
    }
    if (!HoldsWhatTheSetWrote(e)) {
      // The old version is not put back over a later write, nor lost.
      if (!e.backup.empty()) DropSecondName(e.backup, e.target);
      continue;
    }
    if (e.backup.empty()) {
      if (::unlink(e.target.c_str()) != 0 && errno != ENOENT)
        failed += "\r\n" + e.target.string() + " could not be removed: " + Errno(errno);
      continue;
    }
    if (!Exists(e.backup)) continue;
    if (::rename(e.backup.c_str(), e.target.c_str()) != 0)
      failed += "\r\n" + e.target.string() + " could not be put back: " + Errno(errno) +
                "\r\nThe original is in " + e.backup.string();
  }
  for (const fs::path& f : folders) fileio::SyncFolder(f);
  return failed;
}

// Writes the journal, complete and flushed (its folder too).
std::string WriteSetJournal(const fs::path& journal, const std::string& text) {
  ::unlink(journal.c_str());
  if (std::string why = WriteScratch(journal, text.data(), text.size()); !why.empty()) return why;
  if (!fileio::SyncFolder(journal.parent_path())) {
    const std::string why = Errno(errno);
    ::unlink(journal.c_str());
    return why;
  }
  return {};
}

// The journal's names beside the other files of the set (the first file's
// is the one that counts), removed.
void RemoveOtherJournals(const std::vector<SetEntry>& entries) {
  for (std::size_t i = 1; i < entries.size(); ++i) {
    if (entries[i].elsewhere) continue;
    const fs::path other = SetJournalBeside(entries[i].target);
    if (other != SetJournalBeside(entries.front().target)) ::unlink(other.c_str());
  }
}

// The journal beside the set's first file, then beside each other file
// (a second name of it, or a copy on another disk): whichever of the files
// a writer or an opening takes next finds it, each naming the files from
// the folder it lies in (one text for all in one folder). Complete and
// flushed, its folders too.
std::string WriteSetJournals(const std::vector<SetEntry>& entries) {
  const fs::path anchor = SetJournalBeside(entries.front().target);
  const std::string text = SetJournalText(entries, anchor.parent_path()) + "END\n";
  ::unlink(anchor.c_str());
  if (std::string why = WriteScratch(anchor, text.data(), text.size()); !why.empty()) return why;
  std::vector<fs::path> folders{anchor.parent_path()};
  auto fail = [&](std::string why) {
    RemoveOtherJournals(entries);
    ::unlink(anchor.c_str());
    return why;
  };
  for (std::size_t i = 1; i < entries.size(); ++i) {
    const fs::path other = SetJournalBeside(entries[i].target);
    if (other == anchor) continue;
    ::unlink(other.c_str());
    const bool sameFolder = other.parent_path() == anchor.parent_path();
    const std::string otherText = sameFolder ? text : SetJournalText(entries, other.parent_path()) + "END\n";
    if (!sameFolder || ::link(anchor.c_str(), other.c_str()) != 0)
      if (std::string why = WriteScratch(other, otherText.data(), otherText.size()); !why.empty()) return fail(why);
    if (std::find(folders.begin(), folders.end(), other.parent_path()) == folders.end())
      folders.push_back(other.parent_path());
  }
  for (const fs::path& folder : folders)
    if (!fileio::SyncFolder(folder)) return fail(Errno(errno));
  return {};
}

// Reads a journal whole: "" when read, else why (ENOENT: gone).
int ReadJournal(const fs::path& journal, std::string& text) {
  text.clear();
  int fd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  char buf[4096];
  ssize_t n;
  while ((n = fileio::ReadBlock(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  ::close(fd);
  return 0;
}

}  // namespace

fs::path SetJournalBeside(const fs::path& file) {
  return file.parent_path() / ("." + file.filename().string() + ".set");
}

std::string SettleInterruptedSet(const fs::path& file) {
  // The journal is named from the file as the caller found it: that of
  // another spelling of the name is that file's.
  const fs::path journal = SetJournalBeside(file);
  struct stat st{};
  if (::lstat(journal.c_str(), &st) != 0 && errno == ENOENT) return {};
  // A journal is a set cut short only when no writer holds the set: a
  // writer holds every file of it, and each new file, for as long as its
  // journal stands.
  FileWriteLock lock;
  if (std::string why = lock.takeForRecovery(file); !why.empty()) return why;
  std::vector<SetEntry> entries;
  bool complete = false;
  if (const int err = ReadJournalEntries(journal, entries, complete); err != 0)
    return err == ENOENT ? std::string() : "Unable to read " + journal.string() + ": " + Errno(err);
  const fs::path folder = Absolute(journal.parent_path().empty() ? fs::path(".") : journal.parent_path());
  if (!entries.empty()) {
    // The journal beside the set's first file decides: without it (or with
    // another set's) the set was completed or settled, and this name of it
    // is what a kill left of the clearing. (An older journal, which names
    // no digests, stands beside the first file only.)
    std::vector<SetEntry> first;
    bool firstComplete = false;
    if (entries.front().known &&
        (ReadJournalEntries(SetJournalBeside(entries.front().target), first, firstComplete) != 0 ||
         !SameEntries(first, entries) || firstComplete != complete)) {
      ::unlink(journal.c_str());
      return {};
    }
    // A file of the set in another folder is left alone when the journal
    // beside it is another set's, whole (this folder was copied or moved
    // from beside it, and it is the other folder's to settle). One not
    // there or cut short is this set's, whose writer was cut short while it
    // wrote its journals or whose settling went that far. (A journal
    // without digests stood beside the first file only.)
    for (SetEntry& e : entries) {
      if (e.elsewhere || !e.known || Absolute(e.target.parent_path()) == folder) continue;
      std::vector<SetEntry> there;
      bool thereComplete = false;
      e.elsewhere = ReadJournalEntries(SetJournalBeside(e.target), there, thereComplete) == 0 && thereComplete &&
                    !there.empty() && !SameEntries(there, entries);
    }
    for (const SetEntry& e : entries) {
      if (e.elsewhere) continue;
      if (std::string why = lock.takeForRecovery(e.target); !why.empty()) return why;
      if (Exists(e.ready) && !lock.takeForRecovery(e.ready).empty()) return BeingWrittenText(e.target);
    }
  }
  if (complete) {
    if (std::string failed = RollBackSet(entries); !failed.empty())
      return "The files replaced together with " + file.string() + " could not all be put back:" + failed;
  } else {
    // Cut short before its end: no target changed; the new files and second
    // names it names (those that were made) go.
    for (const SetEntry& e : entries) {
      if (e.elsewhere) continue;
      if (!e.ready.empty()) ::unlink(e.ready.c_str());
      if (!e.backup.empty()) DropSecondName(e.backup, e.target);
    }
  }
  if (!entries.empty()) {
    RemoveOtherJournals(entries);
    if (!entries.front().elsewhere) ::unlink(SetJournalBeside(entries.front().target).c_str());
  }
  ::unlink(journal.c_str());
  fileio::SyncFolder(journal.parent_path());
  return {};
}

std::string UnsettledSetText(const fs::path& file) {
  const fs::path journal = SetJournalBeside(file);
  std::vector<SetEntry> entries;
  bool complete = false;
  if (ReadJournalEntries(journal, entries, complete) != 0 || entries.empty() || !complete) return {};
  std::string text = file.string() + " is one of a set of files replaced together whose replacement did not " +
                     "finish (its journal is " + journal.string() + "):";
  for (const SetEntry& e : entries) {
    if (e.elsewhere) continue;
    if (Exists(e.ready))
      text += "\r\n" + e.target.string() + " is its version from before; the new one waits in " + e.ready.string();
    else if (e.backup.empty())
      text += "\r\n" + e.target.string() + " was made by the set (it had no earlier version)";
    else if (Exists(e.backup))
      text += "\r\n" + e.target.string() + " is the set's new version; the one from before is " + e.backup.string();
  }
  return text;
}

std::string ReplaceFilesTogether(const std::vector<NewFileContent>& files) {
  std::vector<SetFile> set;
  set.reserve(files.size());
  for (const NewFileContent& f : files) set.push_back(SetFile::Borrowing(f.target, f.content, OldVersion::Delete));
  return ReplaceFileSet(set);
}

std::string ReplaceFileSet(const std::vector<SetFile>& named) {
  if (named.empty()) return {};
  // Each target written over as it stands on disk; the bytes stay the
  // caller's (a copy of a large file costs a page fault per 4 KB).
  struct Target {
    fs::path target;
    std::string_view bytes;
    OldVersion old;
    fs::path ready;
  };
  std::vector<Target> files;
  files.reserve(named.size());
  for (const SetFile& f : named) files.push_back({FileOnDisk(f.target), f.bytes(), f.old, f.ready});
  const fs::path journal = SetJournalBeside(files.front().target);
  // Every target is this writer's until the set is complete (the new
  // versions too, before they are renamed into place). Each lock taken
  // settles first what a killed writer left beside its file (an earlier
  // run of this set, say).
  FileWriteLock lock;
  for (const Target& f : files)
    if (std::string why = lock.take(f.target); !why.empty()) return why;
  std::vector<fs::path> cleared;
  for (const Target& f : files) {
    if (std::string why = TargetRefusal(f.target); !why.empty()) return why;
    // A kill of an earlier run left its scratch files beside the targets,
    // a new target's too (a file the caller built there is its own: those
    // stay).
    if (f.ready.empty()) cleared.push_back(f.target);
  }
  // One reading of each folder for all its targets.
  RemoveScratchFilesBesideEach(cleared);

  // Every name is chosen first: the journal names them all, and each is a
  // scratch name beside its target until the journal stands.
  std::vector<SetEntry> entries;
  bool anyToBin = false;
  for (const Target& f : files) {
    SetEntry e;
    e.target = f.target;
    e.ready = f.ready.empty() ? ScratchPathBeside(f.target) : f.ready;
    if (Exists(f.target)) {
      // One for the recycle bin under the name the settling knows
      // (OldVersionBeside), unless one is there already.
      if (f.old == OldVersion::ToRecycleBin && !Exists(OldVersionBeside(f.target))) e.backup = OldVersionBeside(f.target);
      else
        do e.backup = ScratchPathBeside(f.target);
        while (e.backup == e.ready);
      anyToBin = anyToBin || f.old == OldVersion::ToRecycleBin;
    }
    entries.push_back(e);
  }
  if (anyToBin) {
    std::string why = InjectedFailure("trash");
    if (why.empty()) why = PrepareHomeTrash(DataHome() / "Trash");
    if (!why.empty()) return why + "\r\n" + kRecycleBinFailure;
  }
  // Drops what was made so far (not the files the caller gave) and the
  // journal.
  auto dropPrepared = [&](std::string why) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (files[i].ready.empty()) ::unlink(entries[i].ready.c_str());
      if (!entries[i].backup.empty()) ::unlink(entries[i].backup.c_str());
    }
    RemoveOtherJournals(entries);
    ::unlink(journal.c_str());
    return why;
  };
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Target& f = files[i];
    SetEntry& e = entries[i];
    if (!f.ready.empty()) {
      if (std::string why = SyncExisting(f.ready); !why.empty())
        return dropPrepared("Unable to write " + f.ready.string() + ": " + why);
      // What the set puts at the name, for the settling to know it by.
      e.known = DigestOfFile(f.ready, e.digest, e.size);
      if (!e.known) return dropPrepared("Unable to write " + f.ready.string() + ": " + Errno(errno ? errno : EIO));
    } else {
      // The new version's bytes go into the pages the old one held (as a
      // single replacement does): fresh pages cost several times the write.
      ReleaseCachedPages(f.target);
      // A failure names the target, the user's file.
      if (std::string why = WriteScratch(e.ready, f.bytes.data(), f.bytes.size()); !why.empty())
        return dropPrepared("Unable to write " + f.target.string() + ": " + why);
      ContentDigest digest;
      digest.add(f.bytes);
      e.digest = digest.value();
      e.size = static_cast<long long>(f.bytes.size());
      e.known = true;
    }
    if (e.backup.empty()) continue;
    // The new version keeps the old one's permissions.
    struct stat st{};
    if (::stat(f.target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::chmod(e.ready.c_str(), st.st_mode & 07777);
    // The old version keeps a second name until the set is complete.
    if (::link(f.target.c_str(), e.backup.c_str()) != 0) {
      if (std::string why = CopyToNewFile(f.target, e.backup); !why.empty())
        return dropPrepared("Unable to keep the old version of " + f.target.string() + ": " + why);
    }
  }
  const std::string journalText = SetJournalText(entries, journal.parent_path()) + "END\n";

  // The new files are this writer's from here: a settling meanwhile finds
  // them held, and names the set as being written.
  for (const SetEntry& e : entries) lock.hold(e.ready);
  // The journal, whole (its "END" written) and flushed, beside every
  // target, before any target changes: from here a kill is rolled back by
  // the next taker of any of the files (SettleInterruptedSet), as far as
  // each still holds what the set wrote. It is written once, when every
  // file it names stands ready: a kill before it leaves no target changed,
  // and only scratch files beside the targets, which the next replacement
  // (and an opening) removes by their names, as it removes a single
  // replacement's.
  if (std::string why = WriteSetJournals(entries); !why.empty())
    return dropPrepared("Unable to write " + files.front().target.string() + ": " + why);
  auto rollBack = [&](std::string why) {
    if (std::string failed = RollBackSet(entries); !failed.empty())
      return why + "\r\nThe files could not all be put back (the next opening tries again):" + failed;
    RemoveOtherJournals(entries);
    ::unlink(journal.c_str());
    fileio::SyncFolder(journal.parent_path());
    return why;
  };
  std::set<fs::path> folders;
  for (const SetEntry& e : entries) {
    std::string why = InjectedFailure("rename");
    if (why.empty() && !fileio::Rename(e.ready, e.target)) why = Errno(errno);
    if (!why.empty())
      return rollBack("Unable to rename " + e.ready.string() + " to " + e.target.string() + ": " + why);
    folders.insert(e.target.parent_path());
  }
  for (const fs::path& f : folders)
    if (!fileio::SyncFolder(f)) return rollBack("Unable to flush " + f.string() + ": " + Errno(errno));
  // The removal of the journal beside the first target completes the set;
  // its other names go after it (one a kill leaves without the first is
  // known for a leftover, while the first one's stands for the whole set).
  if (!fileio::Unlink(journal)) return rollBack("Unable to remove " + journal.string() + ": " + Errno(errno));
  RemoveOtherJournals(entries);
  fileio::SyncFolder(journal.parent_path());
  // The old versions kept for the recycle bin go there first. One that the
  // recycle bin refuses is not given up: those already sent come back to
  // their second names, the journal is made whole again and the set goes
  // back, as a single replacement does. A kill before the journal stands
  // again leaves the new set (and second names the next run removes).
  std::vector<fs::path> trashed(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const SetEntry& e = entries[i];
    if (e.backup.empty() || files[i].old != OldVersion::ToRecycleBin) continue;
    std::string why = TrashOldVersion(e.backup, e.target, &trashed[i]);
    if (why.empty()) continue;
    // An old version the refusal left somewhere else (or any other second
    // name gone) cannot come back beside its target: the new set stays
    // whole, the old versions still waiting going where they were meant to.
    bool canGoBack = true;
    for (std::size_t j = 0; j < entries.size(); ++j) {
      if (entries[j].backup.empty()) continue;
      const bool inBin = j < i && files[j].old == OldVersion::ToRecycleBin && !trashed[j].empty();
      if (!inBin && !Exists(entries[j].backup)) canGoBack = false;
    }
    if (!canGoBack) {
      std::string msg = "The original of " + e.target.string() + " could not be saved: " + why + "\r\n" +
                        kRecycleBinFailure + "\r\nThe new files are in place.";
      for (std::size_t k = i + 1; k < entries.size(); ++k) {
        const SetEntry& later = entries[k];
        if (later.backup.empty()) continue;
        if (files[k].old != OldVersion::ToRecycleBin) {
          ::unlink(later.backup.c_str());
        } else if (std::string whyLater = TrashOldVersion(later.backup, later.target, nullptr);
                   !whyLater.empty()) {
          msg += "\r\nThe original of " + later.target.string() + " could not be saved: " + whyLater +
                 (Exists(later.backup) ? "\r\nIt is in " + later.backup.string() : std::string());
        }
      }
      return msg;
    }
    why = "Unable to replace " + e.target.string() + ": " + why + "\r\n" + kRecycleBinFailure;
    std::string stuck;
    for (std::size_t j = 0; j < i; ++j) {
      if (files[j].old != OldVersion::ToRecycleBin || entries[j].backup.empty()) continue;
      if (trashed[j].empty() || !RestoreFromTrash(trashed[j], entries[j].backup))
        stuck += "\r\nThe original of " + entries[j].target.string() + " is in the recycle bin" +
                 (trashed[j].empty() ? std::string() : ": " + trashed[j].string());
    }
    if (stuck.empty()) {
      const std::string whyJournal = WriteSetJournal(journal, journalText);
      if (whyJournal.empty()) return rollBack(why);
      stuck = "\r\nUnable to write " + journal.string() + ": " + whyJournal;
    }
    // Nothing to go back to: the new set stays, and says so.
    return why + "\r\nThe new files are in place." + stuck;
  }
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (!entries[i].backup.empty() && files[i].old != OldVersion::ToRecycleBin) ::unlink(entries[i].backup.c_str());
  return {};
}

std::string ReplaceFileWith(const fs::path& named, const fs::path& newFile, OldVersion old) {
  const fs::path target = FileOnDisk(named);
  if (std::string why = TargetRefusal(target); !why.empty()) return why;
  FileWriteLock lock;
  if (std::string why = lock.take(target); !why.empty()) return why;
  std::error_code ec;
  if (!fs::is_regular_file(newFile, ec)) return "File not found: " + newFile.string();
  if (Normal(newFile) == Normal(target)) return {};

  // A file from another folder (possibly another disk) is first copied
  // beside the target, so the last step is a plain rename.
  fs::path ready = newFile;
  const bool copied = Normal(newFile.parent_path()) != Normal(target.parent_path());
  if (copied) {
    ready = ScratchPathBeside(target);
    if (std::string why = CopyToScratch(newFile, ready); !why.empty())
      return "Unable to write " + target.string() + ": " + why;
  } else if (std::string why = SyncExisting(newFile); !why.empty()) {
    return "Unable to write " + newFile.string() + ": " + why;
  }
  bool orphaned = false;
  std::string why = PutInPlace(target, ready, old, &orphaned, lock);
  if (!why.empty()) {
    if (copied) fs::remove(ready, ec);
    return why;
  }
  if (copied) fs::remove(newFile, ec);
  return {};
}

namespace {
std::string (*g_programName)() = nullptr;
}  // namespace

void SetProgramNameSource(std::string (*source)()) { g_programName = source; }

fs::path ScratchFolder() {
  std::string name = g_programName ? g_programName() : std::string();
  std::replace(name.begin(), name.end(), '/', '_');
  std::replace(name.begin(), name.end(), '\\', '_');
  if (name.empty() || name == "." || name == "..") name = "Program";
  fs::path p = DataHome() / "ParvaneSuite" / "scratch" / name;
  std::error_code ec;
  fs::create_directories(p, ec);
  return p;
}

CommandScratchFile::CommandScratchFile(const std::string& name) {
  static std::mutex m;
  static std::mt19937_64 rng{std::random_device{}() ^ static_cast<unsigned long long>(getpid())};
  const fs::path folder = ScratchFolder();
  const fs::path given(name);
  const std::string stem = given.stem().string(), ext = given.extension().string();
  for (int tries = 0; tries < 100; ++tries) {
    unsigned long long r;
    {
      std::lock_guard<std::mutex> lock(m);
      r = rng();
    }
    char tag[17];
    std::snprintf(tag, sizeof tag, "%016llx", r);
    const fs::path p = folder / (stem + "." + std::string(tag, 8) + ext);
    const int fd = fileio::Open(disk::Exact(p), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
      fileio::Close(fd);
      path_ = p;
      return;
    }
    if (errno != EEXIST) {
      error_ = "Unable to write " + p.string() + ": " + fileio::ErrorText(errno);
      return;
    }
  }
  error_ = "Unable to make a scratch file in " + folder.string();
}

CommandScratchFile::~CommandScratchFile() {
  if (!path_.empty()) ::unlink(path_.c_str());
}

fs::path UserSupportFolder() { return DataHome() / "ParvaneSuite" / "support"; }

namespace {

// ASCII letters only, whatever the locale: a byte above 127 (a part of a
// UTF-8 letter, or a code-page letter) matches only itself.
bool SameNoCase(const std::string& a, const std::string& b) {
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [&](unsigned char x, unsigned char y) { return lower(x) == lower(y); });
}

// The entry of `folder` named `name` in any case: the exact name when it
// exists, else the first (in byte order) entry equal to it without regard
// to case; "" when there is none. The folder is read through the system's
// own calls (see RemoveScratchFilesBeside).
std::string EntryInAnyCase(const fs::path& folder, const std::string& name) {
  if (name.empty() || name == "." || name == "..") return {};
  const fs::path where = folder.empty() ? fs::path(".") : folder;
  struct stat st{};
  if (::lstat((where / name).c_str(), &st) == 0) return name;
  DIR* const dir = ::opendir(where.c_str());
  if (dir == nullptr) return {};
  std::string best;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view e = entry->d_name;
    if (e == "." || e == "..") continue;
    if (e.size() == name.size() && SameNoCase(std::string(e), name) && (best.empty() || e < best)) best = e;
  }
  ::closedir(dir);
  return best;
}

// One name inside `folder`, as EntryInAnyCase finds it.
fs::path ResolveOne(const fs::path& folder, const std::string& name) {
  const std::string entry = EntryInAnyCase(folder, name);
  return entry.empty() ? fs::path() : folder / entry;
}

}  // namespace

fs::path ResolveSupportFile(const fs::path& folder, const std::string& name) {
  // The name may carry sub-folders, written with either separator; each part
  // is resolved in turn and nothing may lead out of the support folder.
  std::vector<std::string> parts;
  std::string part;
  for (char c : name + "/") {
    if (c == '/' || c == '\\') {
      if (part == "..") return {};
      if (!part.empty() && part != ".") parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (parts.empty() || name.front() == '/' || name.front() == '\\') return {};
  fs::path at = FileOnDisk(folder);
  for (const std::string& p : parts) {
    at = ResolveOne(at, p);
    if (at.empty()) return {};
  }
  return at;
}

fs::path FileOnDisk(const fs::path& path) {
  if (path.empty()) return path;
  // The exact spelling, when something stands there, in one call.
  struct stat st{};
  if (::lstat(path.c_str(), &st) == 0) return path;
  // Otherwise each part in turn, from the root (or the working folder): the
  // first part that matches nothing ends the walk, and it and the parts
  // after it are kept as given (a new file, or a new folder, is made under
  // the spelling it was given).
  fs::path at = path.has_root_path() ? path.root_path() : fs::path();
  const fs::path rel = path.relative_path();
  auto part = rel.begin();
  for (; part != rel.end(); ++part) {
    const std::string name = part->string();
    if (name.empty() || name == "." || name == "..") {
      at /= *part;
      continue;
    }
    const std::string entry = EntryInAnyCase(at, name);
    if (entry.empty()) break;
    at /= entry;
  }
  for (; part != rel.end(); ++part) at /= *part;
  // A path given with a closing separator keeps it.
  if (!path.has_filename() && at.has_filename()) at /= "";
  return at;
}

std::string FileOnDisk(const std::string& path) { return FileOnDisk(fs::path(path)).string(); }
