#include "platform/writelock.h"

#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/recovery.h"
#include "platform/writeaudit.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

using Ms = std::chrono::milliseconds;
constexpr Ms kWriteWait{10000};
constexpr Ms kRecoveryWait{3000};

// The locks this process holds: one descriptor per file, counted.
struct Slot {
  dev_t dev = 0;
  ino_t ino = 0;
  int fd = -1;
  int count = 0;
};

std::mutex g_mutex;
std::vector<Slot> g_slots;
Ms g_writeWait = kWriteWait, g_recoveryWait = kRecoveryWait;
std::atomic<bool> g_noLocks{false};
bool g_told = false;

// The slot of a file this process holds, counted once more; or npos.
std::size_t Rejoin(const struct stat& st) {
  for (std::size_t i = 0; i < g_slots.size(); ++i) {
    Slot& s = g_slots[i];
    if (s.count > 0 && s.dev == st.st_dev && s.ino == st.st_ino) {
      ++s.count;
      return i;
    }
  }
  return static_cast<std::size_t>(-1);
}

std::size_t Enter(const struct stat& st, int fd) {
  for (std::size_t i = 0; i < g_slots.size(); ++i)
    if (g_slots[i].count == 0) {
      g_slots[i] = {st.st_dev, st.st_ino, fd, 1};
      return i;
    }
  g_slots.push_back({st.st_dev, st.st_ino, fd, 1});
  return g_slots.size() - 1;
}

// The name still holds the file `st` describes.
bool SameFileAt(const fs::path& path, const struct stat& st) {
  struct stat now{};
  return ::stat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino;
}

// No file at the name now.
bool NameLeftEmpty(const fs::path& path) {
  struct stat now{};
  return ::lstat(path.c_str(), &now) != 0 && errno == ENOENT;
}

// flock, or the failure a file system without advisory locks gives.
int Flock(int fd, int op) {
  if (g_noLocks) {
    errno = ENOLCK;
    return -1;
  }
  return ::flock(fd, op);
}

// Once per run: the folder's file system keeps no locks.
void TellNoLocks(const fs::path& path) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_told) return;
    g_told = true;
  }
  MsgBox("Files cannot be locked on the disk of " + path.parent_path().string() +
             ".\nA write by another program cannot be told from an interrupted one there: "
             "do not work on one project with both programs at once.",
         MsgButtons::Ok, MsgIcon::Exclamation);
}

}  // namespace

std::string BeingWrittenText(const fs::path& path) {
  return path.string() + " is being written by another program.\nTry again when it is done.";
}

std::string ChangedSinceReadText(const fs::path& path) {
  return path.string() + " changed on disk since it was read.\nNothing was written: try again.";
}

FileWriteLock::FileWriteLock(FileWriteLock&& other) noexcept
    : held_(std::move(other.held_)), taken_(std::move(other.taken_)) {
  other.held_.clear();
  other.taken_.clear();
}

FileWriteLock& FileWriteLock::operator=(FileWriteLock&& other) noexcept {
  if (this != &other) {
    release();
    held_ = std::move(other.held_);
    taken_ = std::move(other.taken_);
    other.held_.clear();
    other.taken_.clear();
  }
  return *this;
}

std::string FileWriteLock::take(const fs::path& path) {
  Ms wait;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    wait = g_writeWait;
  }
  return takeWithin(path, wait);
}

std::string FileWriteLock::takeIfUnchanged(const fs::path& path, const disk::Stamp& read) {
  if (std::string why = take(path); !why.empty()) return why;
  if (disk::StampOf(path) == read) {
    writeaudit::NoteChecked(path);
    return {};
  }
  release();
  return ChangedSinceReadText(path);
}

std::string FileWriteLock::takeForRecovery(const fs::path& path) {
  Ms wait;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    wait = g_recoveryWait;
  }
  return takeWithin(path, wait);
}

std::string FileWriteLock::takeAtOnce(const fs::path& path) { return takeWithin(path, Ms{0}); }

std::string FileWriteLock::takeWithin(const fs::path& path, Ms wait) {
  for (int round = 0;; ++round) {
    const std::size_t heldBefore = held_.size();
    std::string why = lockWithin(path, wait);
    if (!why.empty() || path.empty()) return why;
    writeaudit::NoteTaken(path);
    taken_.push_back(path);
    // What a killed writer left beside the file is settled before the
    // taker reads it: by the first taker in the process (an outer write of
    // this process settled it when it took the lock), or for a file not
    // there (a project set aside may take its name again).
    if (!fresh_ && !absent_) return {};
    const bool fresh = fresh_;
    bool cameBack = false;
    if (std::string settled = SettleLeftBeside(path, !absent_, &cameBack); !settled.empty()) {
      dropLast(heldBefore);
      return settled;
    }
    if (cameBack && round == 0) {
      // The file is there again: its lock is the one to take.
      dropLast(heldBefore);
      continue;
    }
    // A set rolled back put its old version at the name: the lock got is
    // that of the version it replaced, and the one at the name is free to
    // any other taker while this one reads it. It is held too, at once;
    // when another taker got it first, its lock is waited for as a
    // writer's (and what it left settled anew).
    if (!absent_ && !holdsFileAt(path)) {
      hold(path);
      if (!holdsFileAt(path)) {
        dropLast(heldBefore);
        continue;
      }
    }
    fresh_ = fresh;
    return {};
  }
}

bool FileWriteLock::holdsFileAt(const fs::path& path) const {
  struct stat now{};
  if (::stat(path.c_str(), &now) != 0) return true;  // nothing there to lock
  std::lock_guard<std::mutex> lock(g_mutex);
  for (const std::size_t i : held_)
    if (i < g_slots.size() && g_slots[i].count > 0 && g_slots[i].dev == now.st_dev && g_slots[i].ino == now.st_ino)
      return true;
  return false;
}

void FileWriteLock::dropLast(std::size_t heldBefore) {
  if (!taken_.empty()) {
    writeaudit::NoteReleased(taken_.back());
    taken_.pop_back();
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  while (held_.size() > heldBefore) {
    const std::size_t i = held_.back();
    held_.pop_back();
    if (i < g_slots.size() && g_slots[i].count > 0 && --g_slots[i].count == 0) {
      ::close(g_slots[i].fd);
      g_slots[i].fd = -1;
    }
  }
  fresh_ = false;
}

std::string FileWriteLock::lockWithin(const fs::path& path, Ms wait) {
  fresh_ = false;
  absent_ = false;
  if (path.empty()) return {};
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
      // Nothing there to lock (a new file), or not ours to open.
      absent_ = errno == ENOENT;
      return {};
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return {};
    }
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      if (const std::size_t slot = Rejoin(st); slot != static_cast<std::size_t>(-1)) {
        ::close(fd);
        held_.push_back(slot);
        return {};
      }
    }
    // Polled, so that a wait has an end: the other writer's write takes
    // milliseconds, a hung one must not hang this program too.
    Ms pause{1};
    for (;;) {
      if (Flock(fd, LOCK_EX | LOCK_NB) == 0) break;
      const int err = errno;
      if (err == EINTR) continue;
      if (err != EWOULDBLOCK) {
        ::close(fd);
        TellNoLocks(path);
        return {};
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        ::close(fd);
        return BeingWrittenText(path);
      }
      std::this_thread::sleep_for(pause);
      if (pause < Ms{16}) pause *= 2;
      // A replacement renamed a new version to the name meanwhile: that
      // one is the file to write, and its lock is the one waited for (the
      // old one's may stay held by a writer that has done with the name).
      // A name left empty by the holder is waited for with the lock of the
      // file it held: an opening's copy takes its project's place only
      // once the project is in the recycle bin.
      if (!SameFileAt(path, st) && !NameLeftEmpty(path)) break;
    }
    // Locked, or the name moved on: the name may hold a new version by now
    // (the writer waited for put it there), and then that one is taken.
    if (!SameFileAt(path, st)) {
      ::close(fd);  // a lock got on the old version goes with it
      continue;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    held_.push_back(Enter(st, fd));
    fresh_ = true;
    return {};
  }
}

void FileWriteLock::hold(const fs::path& newFile) {
  const int fd = ::open(newFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return;
  struct stat st{};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (const std::size_t slot = Rejoin(st); slot != static_cast<std::size_t>(-1)) {
      ::close(fd);
      held_.push_back(slot);
      return;
    }
  }
  // The writer's own file, under a name no other program takes locks by.
  if (Flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return;
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  held_.push_back(Enter(st, fd));
}

void FileWriteLock::release() {
  for (const fs::path& p : taken_) writeaudit::NoteReleased(p);
  taken_.clear();
  if (held_.empty()) return;
  bool noneHeld = true;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (const std::size_t i : held_) {
      if (i >= g_slots.size() || g_slots[i].count == 0) continue;
      if (--g_slots[i].count == 0) {
        ::close(g_slots[i].fd);  // the file's only descriptor here: the lock goes with it
        g_slots[i].fd = -1;
      }
    }
    held_.clear();
    for (const Slot& s : g_slots)
      if (s.count > 0) noneHeld = false;
  }
  // What a settling had to tell waits for no lock to be held.
  if (noneHeld) ShowWaitingNotices();
}

int WriteLocksHeldHere() {
  std::lock_guard<std::mutex> lock(g_mutex);
  int held = 0;
  for (const Slot& s : g_slots)
    if (s.count > 0) ++held;
  return held;
}

bool WriteLockHeldHere(const fs::path& path) {
  struct stat st{};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
  std::lock_guard<std::mutex> lock(g_mutex);
  for (const Slot& s : g_slots)
    if (s.count > 0 && s.dev == st.st_dev && s.ino == st.st_ino) return true;
  return false;
}

void SetWriteLockWaits(Ms write, Ms recovery) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_writeWait = write.count() > 0 ? write : kWriteWait;
  g_recoveryWait = recovery.count() > 0 ? recovery : kRecoveryWait;
}

void SimulateNoAdvisoryLocks(bool on) { g_noLocks = on; }

void DropInheritedWriteLocks() {
  // The process this was forked from read and locked for itself: none of its
  // reads is this process's reading either.
  writeaudit::DropHeld();
  ResetWriteAudit();
  ForgetWaitingNotices();
  std::lock_guard<std::mutex> lock(g_mutex);
  for (Slot& s : g_slots) {
    if (s.count > 0 && s.fd >= 0) ::close(s.fd);
    s = Slot{};
  }
}

void ForgetNoLocksNotice() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_told = false;
}

PV_PROGRAM_STATE(ForgetNoLocksNotice);
