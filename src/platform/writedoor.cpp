#include "platform/writedoor.h"

#include "platform/writeaudit.h"

#include <set>

namespace fs = std::filesystem;

std::string ReadStamped(const fs::path& named, StampedRead& out) {
  out = StampedRead{};
  out.path = disk::Find(named);
  // A write between the stamp and the read shows as a new stamp after it:
  // read again (a few times; a file rewritten without pause is read as it
  // last stood).
  for (int tries = 0; tries < 5; ++tries) {
    const disk::Stamp before = disk::StampOf(out.path);
    out.bytes.clear();
    if (before.exists) {
      if (std::string why = disk::ReadAll(disk::Exact(out.path), out.bytes); !why.empty()) return why;
    }
    out.stamp = disk::StampOf(out.path);
    if (out.stamp == before) break;
  }
  return {};
}

std::string FileChange::TakeLock(const fs::path& named) {
  release();
  read_ = StampedRead{};
  read_.path = disk::Find(named);
  if (std::string why = lock_.take(read_.path); !why.empty()) return why;
  ClearLeftScratch();
  read_.stamp = disk::StampOf(read_.path);
  return {};
}

std::string FileChange::begin(const fs::path& named) {
  if (std::string why = TakeLock(named); !why.empty()) return why;
  if (read_.stamp.exists) {
    if (std::string why = disk::ReadAll(disk::Exact(read_.path), read_.bytes); !why.empty()) {
      lock_.release();
      return why;
    }
  }
  begun_ = true;
  return {};
}

std::string FileChange::beginIfUnchanged(const StampedRead& seen) {
  release();
  if (std::string why = lock_.takeIfUnchanged(seen.path, seen.stamp); !why.empty()) return why;
  read_ = seen;
  begun_ = true;
  return {};
}

std::string FileChange::beginWholeOutput(const fs::path& named) {
  if (std::string why = TakeLock(named); !why.empty()) return why;
  writeaudit::NoteWholeOutput(read_.path);
  begun_ = true;
  return {};
}

std::string WriteWholeOutput(const fs::path& path, const std::string& content, OldVersion old) {
  FileChange out;
  if (std::string why = out.beginWholeOutput(path); !why.empty()) return why;
  return out.replace(content, old);
}

std::string RemoveThroughDoor(const fs::path& path) {
  FileChange out;
  if (std::string why = out.beginWholeOutput(path); !why.empty()) return why;
  std::string why = disk::Remove(disk::Exact(out.path()));
  out.release();
  return why;
}

namespace {

// The locks of the file at `path`, or of every file inside the folder at
// `path` (its sub-folders too), held while a move or rename stands.
std::string LockEveryFile(const fs::path& path, std::vector<FileWriteLock>& locks) {
  if (!disk::IsFolder(path)) {
    locks.emplace_back();
    return locks.back().take(path);
  }
  std::vector<disk::Entry> entries;
  if (std::string why = disk::List(path, entries); !why.empty()) return why;
  for (const disk::Entry& e : entries) {
    if (!e.isFolder && !e.isFile) continue;
    if (std::string why = LockEveryFile(path / e.name, locks); !why.empty()) return why;
  }
  return {};
}

}  // namespace

std::string RecycleThroughDoor(const fs::path& named) {
  const fs::path path = disk::Find(named);
  std::vector<FileWriteLock> locks;
  if (std::string why = LockEveryFile(path, locks); !why.empty()) return why;
  return MoveToRecycleBin(path);
}

std::string RenameThroughDoor(const fs::path& namedFrom, const fs::path& to) {
  const fs::path from = disk::Find(namedFrom);
  std::vector<FileWriteLock> locks;
  if (std::string why = LockEveryFile(from, locks); !why.empty()) return why;
  return disk::RenameWithoutReplacing(from, to);
}

std::string SettleLeftovers(const fs::path& named) {
  fs::path path = disk::Find(named);
  FileWriteLock lock;
  if (std::string why = lock.takeForRecovery(path); !why.empty()) return why;
  // A project set aside may be back at its name (found in any case now).
  if (!disk::Exists(disk::Exact(path))) {
    lock.release();
    path = disk::Find(named);
    if (std::string why = lock.takeForRecovery(path); !why.empty()) return why;
  }
  RemoveScratchFilesBeside(path);
  return {};
}

std::string SettledExists(const fs::path& named, bool& exists) {
  exists = false;
  if (std::string why = SettleLeftovers(named); !why.empty()) return why;
  exists = disk::Exists(disk::Exact(disk::Find(named)));
  return {};
}

void SettleBeforeListing(const fs::path& folder) {
  std::vector<disk::Entry> entries;
  if (folder.empty() || !disk::List(folder, entries).empty()) return;
  // ".<name>.aside", or an earlier build's ".<name>.<8 hex>.aside": the
  // project named <name> is missing from the listing until settled.
  std::set<std::string> names;
  for (const disk::Entry& e : entries) {
    const std::string& n = e.name;
    if (!e.isFile || n.size() < 8 || n.front() != '.' || !n.ends_with(".aside")) continue;
    std::string name = n.substr(1, n.size() - 7);
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && name.size() - dot == 9 &&
        name.find_first_not_of("0123456789abcdef", dot + 1) == std::string::npos)
      name.resize(dot);
    if (!name.empty()) names.insert(name);
  }
  for (const std::string& name : names) SettleLeftovers(folder / name);
}

std::string FileChange::replace(const std::string& content, OldVersion old) {
  if (!begun_) return "Nothing was written to " + read_.path.string() + ": the file was not read under its lock";
  std::string why = ReplaceFileSafelyAsNamed(read_.path, content, old);
  release();
  return why;
}

void FileChange::ClearLeftScratch() {
  // The replacement made under this lock takes it again, and only the first
  // taker in the process may clear what a killed writer left beside the
  // file (an outer writer's own scratch version may be there): so it is
  // cleared here.
  if (lock_.takenFresh()) RemoveScratchFilesBeside(read_.path);
}

void FileChange::release() {
  lock_.release();
  begun_ = false;
}

std::vector<std::string> SplitListLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view line = text.substr(pos, eol - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.emplace_back(line);
    pos = eol + 1;
  }
  return lines;
}

std::vector<std::string> LinesAddedSince(std::string_view then, std::string_view now) {
  std::multiset<std::string> had;
  for (std::string& l : SplitListLines(then)) had.insert(std::move(l));
  std::vector<std::string> added;
  for (std::string& l : SplitListLines(now)) {
    if (auto it = had.find(l); it != had.end()) {
      had.erase(it);
      continue;
    }
    added.push_back(std::move(l));
  }
  return added;
}
