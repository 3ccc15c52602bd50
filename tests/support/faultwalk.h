#pragma once
// Walking a command through every file-call failure, and killing it at a
// chosen file call in a forked child (see platform/filecalls.h).
//
//   WalkFileFaults(
//       [&] { /* put the old files back */ },
//       [&] { return /* run the command; true when it reports success */; },
//       [&](const FaultStep& step) { /* old file or complete new one */ });
//
// Header only: a test program using it links the platform library anyway.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <functional>
#include <random>
#include <string>

#include "platform/filecalls.h"

namespace pvtest {

struct FaultStep {
  FileCall kind;
  long n;          // the n-th call of the kind failed
  bool succeeded;  // what the command reported
  std::string where() const {
    return std::string(FileCallName(kind)) + " #" + std::to_string(n);
  }
};

// For every kind of file call, fails its 1st, 2nd, ... call until the command
// makes no more of them (a run where the fault never fired ends that kind's
// walk and is not checked). `restore` runs before every run. Returns the
// number of failures walked. `err` is the errno every failed call gets (0:
// each kind's usual one; EIO is what a failing disk gives any of them).
inline long WalkFileFaults(const std::function<void()>& restore, const std::function<bool()>& run,
                           const std::function<void(const FaultStep&)>& check,
                           long limit = 100000, int err = 0) {
  long walked = 0;
  for (FileCall kind : kAllFileCalls) {
    for (long n = 1; n <= limit; ++n) {
      restore();
      bool ok = false;
      bool fired = false;
      {
        FileFault fault(kind, n, err);
        ok = run();
        fired = fault.fired();
      }
      if (!fired) break;
      ++walked;
      check(FaultStep{kind, n, ok});
      if (::testing::Test::HasFatalFailure()) return walked;
    }
  }
  return walked;
}

// The number of file calls (every kind) the command makes on one run.
inline long CountFileCalls(const std::function<void()>& run) {
  FileFault counter = FileFault::KillAt(LONG_MAX);
  run();
  return counter.calls();
}

// Runs `run` in a forked child that is killed at its n-th file call. True
// when the child was killed there; false when it ended before reaching it.
inline bool RunKilledAt(long n, const std::function<void()>& run) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    FileFault kill = FileFault::KillAt(n);
    run();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// A few kill points spread at random over the calls a command makes (the
// seed is printed by gtest on failure through the step's number).
inline std::vector<long> RandomKillPoints(long calls, int count, unsigned seed = std::random_device{}()) {
  std::mt19937 rng(seed);
  std::vector<long> out;
  if (calls < 1) return out;
  std::uniform_int_distribution<long> pick(1, calls);
  for (int i = 0; i < count; ++i) out.push_back(pick(rng));
  return out;
}

}  // namespace pvtest
