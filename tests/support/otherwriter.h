#pragma once
// The other program writing a file on a slow disk while this one starts a
// write of its own: a forked process takes the file's write lock, says so,
// keeps it for a while (its scratch file on disk, say) and only then makes
// its write, under that lock. What this program does meanwhile is what a
// test looks at: a writer that reads before it takes the lock reads the
// file as it was before the other write. No test framework here.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/writelock.h"

namespace pvtest {

// Reads what a forked writer says on `fd` until it closes its end, then
// waits for it: `said` and what it said, or "the other writer failed" when
// it said nothing and did not end well.
inline std::string ReapWriter(int fd, pid_t pid, std::string said) {
  char buf[512];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      said.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  ::close(fd);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (said.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) said = "the other writer failed";
  return said;
}

class OtherWriter {
 public:
  // Starts `write` (run in the forked process: "" or what went wrong) on
  // `path`, held `holdMs` before it writes; returns once the lock is held
  // (started() false when it could not be).
  OtherWriter(const std::filesystem::path& path, const std::function<std::string()>& write, int holdMs = 400) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      DropInheritedWriteLocks();
      std::string said;
      FileWriteLock lock;
      if (std::string why = lock.take(path); !why.empty()) said = "lock: " + why;
      const char ready = said.empty() ? 'g' : 'x';
      if (::write(fds[1], &ready, 1) != 1) ::_exit(3);
      if (said.empty()) {
        ::usleep(static_cast<useconds_t>(holdMs) * 1000);
        said = write();
      }
      if (!said.empty() && ::write(fds[1], said.data(), said.size()) < 0) ::_exit(3);
      ::_exit(said.empty() ? 0 : 1);
    }
    ::close(fds[1]);
    fd_ = fds[0];
    if (pid_ < 0) return;
    char got = 0;
    while (::read(fd_, &got, 1) < 0 && errno == EINTR) {
    }
    started_ = got == 'g';
  }
  OtherWriter(const OtherWriter&) = delete;
  OtherWriter& operator=(const OtherWriter&) = delete;
  ~OtherWriter() { Finish(); }

  bool started() const { return started_; }

  // Waits for the other write: "" when it was made, else what it said.
  std::string Finish() {
    if (pid_ <= 0) return result_;
    result_ = ReapWriter(fd_, pid_, std::move(result_));
    pid_ = -1;
    return result_;
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  bool started_ = false;
  std::string result_;
};

// The other program waiting for a file this program is writing: a forked
// process that takes the file's write lock (waiting while this process
// holds it) and writes the moment it has it. Sent (Go) while this process
// holds the lock, its write lands just after this one lets go.
class WriterInWait {
 public:
  WriterInWait(const std::filesystem::path& path, const std::function<std::string()>& write) {
    int fds[2], gos[2];
    if (::pipe(fds) != 0) return;
    if (::pipe(gos) != 0) return;
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      ::close(gos[1]);
      DropInheritedWriteLocks();
      char go = 0;
      while (::read(gos[0], &go, 1) < 0 && errno == EINTR) {
      }
      if (go != 'g') ::_exit(0);
      std::string said;
      FileWriteLock lock;
      if (std::string why = lock.take(path); !why.empty()) said = "lock: " + why;
      if (said.empty()) said = write();
      if (!said.empty() && ::write(fds[1], said.data(), said.size()) < 0) ::_exit(3);
      ::_exit(said.empty() ? 0 : 1);
    }
    ::close(fds[1]);
    ::close(gos[0]);
    fd_ = fds[0];
    go_ = gos[1];
  }
  WriterInWait(const WriterInWait&) = delete;
  WriterInWait& operator=(const WriterInWait&) = delete;
  ~WriterInWait() { Finish(); }

  // Sends it to take the lock (call it while this process holds it).
  void Go() {
    if (go_ < 0) return;
    const char go = 'g';
    if (::write(go_, &go, 1) != 1) result_ = "the other writer was not sent";
    ::close(go_);
    go_ = -1;
  }

  // Waits for the other write: "" when it was made, else what it said.
  std::string Finish() {
    if (go_ >= 0) {
      ::close(go_);  // never sent: it leaves without writing
      go_ = -1;
    }
    if (pid_ <= 0) return pid_ < 0 && result_.empty() ? "the other writer did not start" : result_;
    result_ = ReapWriter(fd_, pid_, std::move(result_));
    pid_ = 0;
    return result_;
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  int go_ = -1;
  std::string result_;
};

// `run` in a process of its own (the other program, writing at once);
// what it returned.
inline std::string InOtherProcess(const std::function<std::string()>& run) {
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    DropInheritedWriteLocks();
    const std::string said = run();
    if (!said.empty() && ::write(fds[1], said.data(), said.size()) < 0) ::_exit(3);
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string said;
  char buf[512];
  for (;;) {
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n > 0) said.append(buf, static_cast<std::size_t>(n));
    else if (n == 0 || errno != EINTR) break;
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return said;
}

// How long `run` took.
inline std::chrono::milliseconds TimeOf(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

}  // namespace pvtest
