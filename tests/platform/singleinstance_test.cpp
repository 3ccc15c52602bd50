#include <gtest/gtest.h>

#include "platform/singleinstance.h"
#include "support/testenv.h"

#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The second program: this test program started again to run only the test
// below, which answers through its exit code.
TEST(SingleInstanceChild, Acquire) {
  const char* title = std::getenv("PV_SINGLE_INSTANCE_TITLE");
  if (!title) GTEST_SKIP() << "run only as the second process of the tests below";
  _exit(AcquireSingleInstance(title) ? 10 : 11);
}

// What AcquireSingleInstance answers in another process of the same program.
bool AcquiredInOtherProcess(const std::string& title) {
  pid_t pid = fork();
  if (pid == 0) {
    setenv("PV_SINGLE_INSTANCE_TITLE", title.c_str(), 1);
    if (FILE* quiet = std::freopen("/dev/null", "w", stdout)) (void)quiet;
    execl("/proc/self/exe", "platform_tests", "--gtest_filter=SingleInstanceChild.Acquire",
          static_cast<char*>(nullptr));
    _exit(12);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == 10 || WEXITSTATUS(status) == 11))
      << status;
  return WIFEXITED(status) && WEXITSTATUS(status) == 10;
}

// Both processes look in the same runtime folder.
class SingleInstance : public ::testing::Test {
 protected:
  void SetUp() override { setenv("XDG_RUNTIME_DIR", pvtest::MakeTempDir("run").c_str(), 1); }
};

TEST_F(SingleInstance, SecondProcessIsRefusedUntilTheFirstLetsGo) {
  ASSERT_TRUE(AcquireSingleInstance("Parvane"));
  EXPECT_TRUE(AcquireSingleInstance("Parvane"));  // the holder may ask again
  EXPECT_FALSE(AcquiredInOtherProcess("Parvane"));
  EXPECT_TRUE(AcquiredInOtherProcess("Lumbrate"));       // another program is separate
  ReleaseSingleInstance("Parvane");
  EXPECT_TRUE(AcquiredInOtherProcess("Parvane"));
}

TEST_F(SingleInstance, LockOfAProcessThatIsGoneIsTakenOver) {
  const std::string title = "Stale Title";
  // A child takes the lock and ends without letting go.
  pid_t pid = fork();
  if (pid == 0) {
    bool ok = AcquireSingleInstance(title);
    _exit(ok ? 0 : 1);  // _exit skips the lock's clean-up
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(QFile::exists(QString::fromStdString(SingleInstanceLockPath(title))));
  EXPECT_TRUE(AcquireSingleInstance(title));
  ReleaseSingleInstance(title);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(SingleInstanceLockPath(title))));
}

TEST_F(SingleInstance, LockFileIsPerUserAndTitle) {
  const std::string a = SingleInstanceLockPath("Parvane"), b = SingleInstanceLockPath("Lumbrate");
  EXPECT_NE(a, b);
  EXPECT_NE(a.find(std::to_string(getuid())), std::string::npos);
  EXPECT_EQ(a.rfind(std::getenv("XDG_RUNTIME_DIR"), 0), 0u) << a;
  // A title never leads out of the folder.
  EXPECT_EQ(SingleInstanceLockPath("../x").find("/../"), std::string::npos);
}

}  // namespace
