// Writers of one file in several processes at once, and the recovery of an
// interrupted write run meanwhile: a write in progress is never taken for a
// broken one (nothing rolled back, no scratch file of a live writer
// removed), a killed writer's lock goes with it, and a file system without
// advisory locks is said once and written as before.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/fileops.h"
#include "platform/disk.h"
#include "platform/fileset.h"
#include "platform/prompts.h"
#include "platform/writelock.h"
#include "support/faultwalk.h"
#include "support/otherwriter.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace writelocktest {

// A forked process running `body`; its exit status is what body returns.
pid_t Spawn(const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  return pid;
}

int ExitCode(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// A version of a file that shows whose it is and whether it is whole.
std::string Version(int writer, int n) {
  const std::string tag = "W" + std::to_string(writer) + "#" + std::to_string(n) + ";";
  std::string out;
  while (out.size() < 6000) out += tag;
  return out + "END\n";
}

bool Whole(const std::string& bytes) { return bytes.size() > 4 && bytes.ends_with("END\n") && bytes[0] == 'W'; }

// The files in `dir` other than `keep`.
std::vector<std::string> Others(const fs::path& dir, const std::vector<std::string>& keep) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (std::find(keep.begin(), keep.end(), name) == keep.end()) out.push_back(name);
  }
  return out;
}

// The recovery an opening runs, over and over until `stop` exists.
int RecoverUntil(const fs::path& project, const fs::path& stop) {
  while (!fs::exists(stop)) {
    SettleInterruptedSet(project);
    RemoveScratchFilesBeside(project);
    ::usleep(500);
  }
  return 0;
}

class WriteLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pvtest::IsolateHome();
    dir_ = pvtest::MakeTempDir("writelock");
    project_ = dir_ / "job.des";
    report_ = dir_ / "job.rpt";
    stop_ = pvtest::MakeTempDir("writelockstop") / "stop";
    pvtest::WriteBytes(project_, Version(0, 0));
    pvtest::WriteBytes(report_, Version(0, 0));
    SetWriteLockWaits(std::chrono::milliseconds(20000), std::chrono::milliseconds(20000));
  }
  void TearDown() override {
    SetWriteLockWaits({}, {});
    SimulateNoAdvisoryLocks(false);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string SetWrite(int writer, int n) {
    return ReplaceFileSet({SetFile(project_, Version(writer, n)), SetFile(report_, Version(writer, n))});
  }
  fs::path dir_, project_, report_, stop_;
};

// One writer replacing the project with its report, and an opening's
// recovery run all the while: each write, read back at once, is the one
// made; none failed for a scratch file removed under it.
TEST_F(WriteLockTest, RecoveryNeverUndoesAWriteInProgress) {
  const pid_t recovery = Spawn([&] { return RecoverUntil(project_, stop_); });
  const pid_t writer = Spawn([&] {
    int bad = 0;
    for (int n = 1; n <= 60; ++n) {
      const bool single = n % 3 == 0;
      const std::string why =
          single ? ReplaceFileSafely(project_, Version(1, n), OldVersion::Delete) : SetWrite(1, n);
      if (!why.empty()) {
        std::fprintf(stderr, "write %d: %s\n", n, why.c_str());
        ++bad;
        continue;
      }
      if (pvtest::ReadBytes(project_) != Version(1, n) || (!single && pvtest::ReadBytes(report_) != Version(1, n))) {
        std::fprintf(stderr, "write %d undone\n", n);
        ++bad;
      }
    }
    return bad;
  });
  EXPECT_EQ(ExitCode(writer), 0);
  pvtest::WriteBytes(stop_, "");
  EXPECT_EQ(ExitCode(recovery), 0);
  EXPECT_TRUE(pvtest::ReadBytes(project_) == Version(1, 60));
  EXPECT_EQ(Others(dir_, {"job.des", "job.rpt"}), std::vector<std::string>{});
}

// Two writers of one set at once, each also replacing the project alone,
// an opening's recovery running meanwhile: no write fails, and the set is
// whole and of one writer at the end.
TEST_F(WriteLockTest, TwoWritersOfOneSetAtOnce) {
  const pid_t recovery = Spawn([&] { return RecoverUntil(project_, stop_); });
  std::vector<pid_t> writers;
  for (int w = 1; w <= 2; ++w)
    writers.push_back(Spawn([&, w] {
      int bad = 0;
      for (int n = 1; n <= 40; ++n) {
        const std::string why = n % 4 == 1 ? ReplaceFileSafely(project_, Version(w, n)) : SetWrite(w, n);
        if (!why.empty()) {
          std::fprintf(stderr, "writer %d, write %d: %s\n", w, n, why.c_str());
          ++bad;
        }
      }
      return bad;  // the last write is a set
    }));
  for (pid_t w : writers) EXPECT_EQ(ExitCode(w), 0);
  pvtest::WriteBytes(stop_, "");
  EXPECT_EQ(ExitCode(recovery), 0);
  const std::string project = pvtest::ReadBytes(project_);
  EXPECT_TRUE(Whole(project));
  EXPECT_TRUE(project == Version(1, 40) || project == Version(2, 40)) << project.substr(0, 12);
  EXPECT_TRUE(pvtest::ReadBytes(report_) == project) << "the set's files disagree";
  EXPECT_EQ(Others(dir_, {"job.des", "job.rpt"}), std::vector<std::string>{});
}

// A writer killed at any of its file calls holds no lock afterwards: the
// next recovery runs at once (it would otherwise wait its whole time and
// say the project is being written) and leaves the old set or the new one.
TEST_F(WriteLockTest, KilledWriterLeavesNoLock) {
  const long calls = pvtest::CountFileCalls([&] { SetWrite(9, 9); });
  pvtest::WriteBytes(project_, Version(0, 0));
  pvtest::WriteBytes(report_, Version(0, 0));
  for (long n : pvtest::RandomKillPoints(calls, 8)) {
    SCOPED_TRACE("killed at file call " + std::to_string(n));
    pvtest::RunKilledAt(n, [&] { SetWrite(1, 1); });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(SettleInterruptedSet(project_), "");
    RemoveScratchFilesBeside(project_);
    RemoveScratchFilesBeside(report_);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    const std::string project = pvtest::ReadBytes(project_);
    EXPECT_TRUE(project == Version(0, 0) || project == Version(1, 1)) << project.substr(0, 12);
    EXPECT_TRUE(pvtest::ReadBytes(report_) == project) << "the set's files disagree";
    EXPECT_EQ(Others(dir_, {"job.des", "job.rpt"}), std::vector<std::string>{});
    pvtest::WriteBytes(project_, Version(0, 0));
    pvtest::WriteBytes(report_, Version(0, 0));
  }
}

// A process holding the project's lock (a write under way) for `holdMs`.
pid_t HoldLock(const fs::path& project, int holdMs) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t pid = Spawn([&] {
    ::close(ready[0]);
    FileWriteLock lock;
    if (!lock.take(project).empty()) return 1;
    const char go = 'g';
    if (::write(ready[1], &go, 1) != 1) return 2;
    ::usleep(static_cast<useconds_t>(holdMs) * 1000);
    return 0;
  });
  ::close(ready[1]);
  char got = 0;
  if (::read(ready[0], &got, 1) != 1) got = 0;
  ::close(ready[0]);
  return got == 'g' ? pid : -1;
}

// A recovery meeting a write under way waits for it; when the write
// outlasts the wait it names the project and touches nothing: the journal
// and the writer's scratch file stay until the writer is done.
TEST_F(WriteLockTest, RecoveryWaitsThenNamesTheFileBeingWritten) {
  struct Row {
    const char* what;
    int holdMs, waitMs;
    bool waitsItOut;
  };
  const Row rows[] = {{"write ends within the wait", 300, 5000, true},
                      {"write outlasts the wait", 2500, 150, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const fs::path scratch = dir_ / ".job.des.0badc0de.tmp";
    const fs::path journal = dir_ / ".job.des.set";
    SetWriteLockWaits(std::chrono::milliseconds(row.waitMs), std::chrono::milliseconds(row.waitMs));
    const pid_t holder = HoldLock(project_, row.holdMs);
    ASSERT_GT(holder, 0);
    // The writer's scratch file and its journal, made under its lock (a
    // journal cut short: its recovery removes the scratch files it names).
    pvtest::WriteBytes(scratch, "half a write");
    pvtest::WriteBytes(journal, "PVSET\n" + project_.string() + "\n" + scratch.string() + "\n\n");
    const std::string settled = SettleInterruptedSet(project_);
    const int removed = RemoveScratchFilesBeside(project_);
    if (row.waitsItOut) {
      EXPECT_EQ(settled, "");
      EXPECT_FALSE(fs::exists(journal));
      EXPECT_FALSE(fs::exists(scratch));
    } else {
      EXPECT_EQ(settled, BeingWrittenText(project_));
      EXPECT_NE(settled.find(project_.string()), std::string::npos);
      EXPECT_EQ(removed, 0);
      EXPECT_TRUE(fs::exists(journal));
      EXPECT_EQ(pvtest::ReadBytes(scratch), "half a write");
    }
    EXPECT_EQ(ExitCode(holder), 0);
    // Once the writer is gone the next opening recovers.
    EXPECT_EQ(SettleInterruptedSet(project_), "");
    RemoveScratchFilesBeside(project_);
    EXPECT_EQ(Others(dir_, {"job.des", "job.rpt"}), std::vector<std::string>{});
    EXPECT_TRUE(pvtest::ReadBytes(project_) == Version(0, 0));
  }
}

// Where the file system keeps no advisory locks the user is told once, and
// every write goes on as it always did.
TEST_F(WriteLockTest, NoAdvisoryLocksSaidOnceWritesGoOn) {
  auto prompts = std::make_shared<ScriptedPrompts>();
  InstallPrompts(prompts);
  ForgetNoLocksNotice();
  SimulateNoAdvisoryLocks(true);
  EXPECT_EQ(ReplaceFileSafely(project_, Version(1, 1), OldVersion::Delete), "");
  EXPECT_EQ(SetWrite(1, 2), "");
  EXPECT_EQ(SettleInterruptedSet(project_), "");
  EXPECT_EQ(ReplaceFileSafely(report_, Version(1, 3), OldVersion::Delete), "");
  SimulateNoAdvisoryLocks(false);
  EXPECT_TRUE(pvtest::ReadBytes(project_) == Version(1, 2));
  EXPECT_TRUE(pvtest::ReadBytes(report_) == Version(1, 3));
  ASSERT_EQ(prompts->messages().size(), 1u);
  EXPECT_NE(prompts->messages()[0].find(dir_.string()), std::string::npos);
  EXPECT_EQ(Others(dir_, {"job.des", "job.rpt"}), std::vector<std::string>{});
  InstallPrompts(std::make_shared<ScriptedPrompts>());
}

// A writer waiting for the lock follows the name: once a replacement put a
// new version at the name, that version's lock is the one taken, though
// the old version's stays held (its writer has done with the name, and
// keeps the lock a while, as one showing a box would).
TEST_F(WriteLockTest, AWaiterFollowsTheName) {
  SetWriteLockWaits(std::chrono::milliseconds(1500), std::chrono::milliseconds(1500));
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = Spawn([&] {
    ::close(ready[0]);
    FileWriteLock lock;
    if (!lock.take(project_).empty()) return 1;
    const char go = 'g';
    if (::write(ready[1], &go, 1) != 1) return 2;
    ::usleep(200 * 1000);
    const fs::path fresh = dir_ / "fresh.tmp";
    pvtest::WriteBytes(fresh, Version(1, 1));
    fs::rename(fresh, project_);
    ::usleep(5000 * 1000);
    return 0;
  });
  ::close(ready[1]);
  char got = 0;
  ASSERT_EQ(::read(ready[0], &got, 1), 1);
  ::close(ready[0]);
  FileWriteLock lock;
  std::string why = "(not taken)";
  const auto took = pvtest::TimeOf([&] { why = lock.take(project_); });
  EXPECT_EQ(why, "");
  EXPECT_LT(took, std::chrono::milliseconds(1000));
  EXPECT_EQ(WriteLocksHeldHere(), 1);
  lock.release();
  EXPECT_EQ(WriteLocksHeldHere(), 0);
  ::kill(holder, SIGKILL);
  ExitCode(holder);
  EXPECT_TRUE(pvtest::ReadBytes(project_) == Version(1, 1));
}

// A prompt asked while this process holds a write lock is counted by the
// prompts seam (no prompt may be: the other program would wait for
// nothing); one asked once the lock is let go is not.
TEST_F(WriteLockTest, PromptsUnderALockAreCounted) {
  auto prompts = std::make_shared<ScriptedPrompts>();
  InstallPrompts(prompts);
  ForgetPromptsAskedUnderLock();
  {
    FileWriteLock lock;
    ASSERT_EQ(lock.take(project_), "");
    MsgBox("under the lock");
  }
  MsgBox("after it");
  EXPECT_EQ(PromptsAskedUnderLock(), 1);
  ForgetPromptsAskedUnderLock();
  EXPECT_EQ(PromptsAskedUnderLock(), 0);
  InstallPrompts(std::make_shared<ScriptedPrompts>());
}

// A write from what was read before a question goes only over the file as
// it was read: a file replaced since is named, and no lock is kept.
TEST_F(WriteLockTest, ACheckAtTheWriteNamesAFileChangedSinceItWasRead) {
  const disk::Stamp read = disk::StampOf(project_);
  {
    FileWriteLock lock;
    EXPECT_EQ(lock.takeIfUnchanged(project_, read), "");
    EXPECT_EQ(WriteLocksHeldHere(), 1);
  }
  ASSERT_EQ(ReplaceFileSafely(project_, Version(2, 2), OldVersion::Delete), "");
  FileWriteLock lock;
  EXPECT_EQ(lock.takeIfUnchanged(project_, read), ChangedSinceReadText(project_));
  EXPECT_EQ(WriteLocksHeldHere(), 0);
}

}  // namespace writelocktest
