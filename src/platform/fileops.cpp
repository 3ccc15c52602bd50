#include "platform/fileops.h"

#include "platform/filecalls.h"
#include "platform/readonlyfile.h"

#include <QFile>
#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <random>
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
  int fd = fileio::Open(scratch, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return Errno(errno);
  std::string why;
  if (!fileio::Write(fd, data, size) || !fileio::Sync(fd)) why = Errno(errno);
  if (!fileio::Close(fd) && why.empty()) why = Errno(errno);
  if (!why.empty()) ::unlink(scratch.c_str());
  return why;
}

}  // namespace

std::string CopyToNewFile(const fs::path& from, const fs::path& scratch) {
  int in = fileio::Open(from, O_RDONLY);
  if (in < 0) return Errno(errno);
  int out = fileio::Open(scratch, O_WRONLY | O_CREAT | O_EXCL, 0666);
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
  return CopyToNewFile(from, scratch);
}

// Flushes a file already complete on disk.
std::string SyncExisting(const fs::path& file) {
  int fd = fileio::Open(file, O_RDONLY);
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
// trash, under the scratch name.
void NameTrashEntryAfter(const fs::path& trashed, const fs::path& original) {
  const fs::path files = trashed.parent_path();
  const fs::path info = files.parent_path() / "info";
  const fs::path oldInfo = info / (trashed.filename().string() + ".trashinfo");
  std::string text;
  {
    int fd = ::open(oldInfo.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char buf[4096];
    ssize_t n;
    while ((n = fileio::ReadBlock(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    ::close(fd);
  }
  // Path= holds the scratch name, percent-encoded: ".<name>.<8 hex>.tmp",
  // whose <name> part is the original's name as encoded.
  const std::size_t at = text.find("\nPath=");
  if (at == std::string::npos) return;
  const std::size_t end = text.find('\n', at + 1);
  const std::size_t slash = text.rfind('/', end);
  if (end == std::string::npos || slash == std::string::npos || slash < at) return;
  const std::string last = text.substr(slash + 1, end - slash - 1);
  if (last.size() < 15 || last[0] != '.' || !last.ends_with(".tmp")) return;
  text.replace(slash + 1, last.size(), last.substr(1, last.size() - 14));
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
      return;
    }
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (!ok || ::rename(trashed.c_str(), (files / name).c_str()) != 0) {
      ::unlink(newInfo.c_str());
      return;
    }
    ::unlink(oldInfo.c_str());
    return;
  }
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
                       bool* orphaned) {
  *orphaned = false;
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
  fs::path kept;
  if (hadOld) {
    kept = ScratchPathBeside(target);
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
  if (!fileio::SyncFolder(target.parent_path()))
    return undo("Unable to flush " + target.parent_path().string() + ": " + Errno(errno));
  if (toBin && !kept.empty()) {
    if (std::string why = MoveToRecycleBin(kept, &trashed); !why.empty())
      return undo(why + "\r\n" + kRecycleBinFailure);
    kept.clear();
    NameTrashEntryAfter(trashed, target);
    return {};
  }
  dropKept();
  return {};
}

// Why `target` cannot be replaced by a file at all, or "". A folder is never
// replaced: sending it to the recycle bin would take everything in it along.
std::string TargetRefusal(const fs::path& target) {
  if (target.empty() || !target.has_filename()) return "No file name given";
  std::error_code ec;
  if (fs::is_directory(target, ec)) return "Unable to replace " + target.string() + ": " + Errno(EISDIR);
  return {};
}

}  // namespace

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

  if (int e = InjectedFileFault(FileCall::Rename); e != 0) return Errno(e);
  QFile f(ToQ(source));
  if (!f.moveToTrash()) {
    QString why = f.errorString();
    return why.isEmpty() ? std::string("Unable to move " + source.string() + " to the recycle bin")
                         : why.toStdString();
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

int RemoveScratchFilesBeside(const fs::path& target) {
  std::error_code ec;
  if (target.empty() || !fs::is_regular_file(target, ec)) return 0;
  const std::string stem = "." + target.filename().string() + ".";
  int removed = 0;
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() != stem.size() + 12 || name.compare(0, stem.size(), stem) != 0 ||
        name.compare(name.size() - 4, 4, ".tmp") != 0)
      continue;
    const std::string tag = name.substr(stem.size(), 8);
    if (tag.find_first_not_of("0123456789abcdef") != std::string::npos) continue;
    std::error_code rc;
    if (it->is_regular_file(rc) && fs::remove(it->path(), rc)) ++removed;
  }
  return removed;
}

bool IsReadOnlyFile(const std::string& path) {
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  return !ec && fs::exists(st) && (st.permissions() & fs::perms::owner_write) == fs::perms::none;
}

// A failure names the target, the user's file; the scratch file is named
// only where it is left holding the new version.
std::string ReplaceFileSafely(const fs::path& target, const std::string& content, OldVersion old) {
  if (std::string why = TargetRefusal(target); !why.empty()) return why;
  const fs::path scratch = ScratchPathBeside(target);
  if (std::string why = WriteScratch(scratch, content.data(), content.size()); !why.empty())
    return "Unable to write " + target.string() + ": " + why;
  bool orphaned = false;
  std::string why = PutInPlace(target, scratch, old, &orphaned);
  std::error_code ec;
  if (!why.empty() && !orphaned) fs::remove(scratch, ec);
  return why;
}

std::string ReplaceFilesTogether(const std::vector<NewFileContent>& files) {
  struct Old {
    bool existed = false;
    std::string bytes;
  };
  std::vector<Old> olds(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (std::string why = TargetRefusal(files[i].target); !why.empty()) return why;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(files[i].target, ec))) continue;
    olds[i].existed = true;
    ReadOnlyFile in;
    if (std::string why = in.open(files[i].target.string(), Errno); !why.empty())
      return "Unable to read " + files[i].target.string() + ": " + why;
    // Only the files before a failed one are put back: the last one's old
    // bytes are never needed.
    if (i + 1 < files.size()) olds[i].bytes = std::string(in.bytes());
  }
  std::vector<fs::path> scratch;
  auto dropScratch = [&](std::size_t from) {
    std::error_code ec;
    for (std::size_t j = from; j < scratch.size(); ++j) fs::remove(scratch[j], ec);
  };
  for (const NewFileContent& f : files) {
    scratch.push_back(ScratchPathBeside(f.target));
    if (std::string why = WriteScratch(scratch.back(), f.content.data(), f.content.size());
        !why.empty()) {
      std::string msg = "Unable to write " + f.target.string() + ": " + why;
      scratch.pop_back();
      dropScratch(0);
      return msg;
    }
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    bool orphaned = false;
    std::string why = PutInPlace(files[i].target, scratch[i], OldVersion::Delete, &orphaned);
    if (why.empty()) continue;
    if (!orphaned) dropScratch(i);
    else dropScratch(i + 1);
    for (std::size_t j = 0; j < i; ++j) {
      std::error_code ec;
      if (!olds[j].existed) {
        fs::remove(files[j].target, ec);
      } else if (std::string back = ReplaceFileSafely(files[j].target, olds[j].bytes, OldVersion::Delete);
                 !back.empty()) {
        why += "\r\n" + files[j].target.string() + " could not be put back: " + back;
      }
    }
    return why;
  }
  return {};
}

std::string ReplaceFileWith(const fs::path& target, const fs::path& newFile, OldVersion old) {
  if (std::string why = TargetRefusal(target); !why.empty()) return why;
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
  std::string why = PutInPlace(target, ready, old, &orphaned);
  if (!why.empty()) {
    if (copied) fs::remove(ready, ec);
    return why;
  }
  if (copied) fs::remove(newFile, ec);
  return {};
}

fs::path ScratchFolder() {
  fs::path p = DataHome() / "ParvaneSuite" / "scratch";
  std::error_code ec;
  fs::create_directories(p, ec);
  return p;
}

fs::path UserSupportFolder() { return DataHome() / "ParvaneSuite" / "support"; }

namespace {

bool SameNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// One name inside `folder`: the exact name when it exists, else the first
// (in byte order) entry equal to it without regard to case.
fs::path ResolveOne(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  fs::path exact = folder / name;
  if (fs::exists(exact, ec)) return exact;
  std::string best;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (SameNoCase(entry, name) && (best.empty() || entry < best)) best = entry;
  }
  return best.empty() ? fs::path() : folder / best;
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
  fs::path at = folder;
  for (const std::string& p : parts) {
    at = ResolveOne(at, p);
    if (at.empty()) return {};
  }
  return at;
}
