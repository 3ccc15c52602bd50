// Lumbrate's re-read of the project while the other program is in the
// middle of a write in place (its undo file beside the project, the record
// already new): the re-read never undoes that write. It waits for the
// write and reads what it wrote, or, when the write outlasts its wait, says
// which file is being written and reads nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "leveling/common/marksource.h"
#include "leveling/common/marktable.h"
#include "leveling/common/marktabletestutil.h"
#include "platform/writelock.h"
#include "store/projectfileio.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

// The other program's write of mark 4's designation, DELTA to ECHO, in
// place: its undo file (the old record) stands and the record is new while
// it holds the project's lock; after `holdMs` the undo file goes and the
// process ends. Returns the process once the write is under way.
pid_t WriteUnderWay(const std::string& des, int holdMs) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ready[0]);
    FileWriteLock lock;
    if (!lock.take(des).empty()) ::_exit(1);
    std::string bytes = pvtest::ReadBytes(des);
    const std::size_t at = 2 * kDescRecordLength;  // header, mark 1, mark 4
    const std::string old = bytes.substr(at, kDescRecordLength);
    pvtest::WriteBytes(desio::UndoFilePath(des), "PVUNDO " + std::to_string(at) + " " +
                                                     std::to_string(bytes.size()) + " " +
                                                     std::to_string(old.size()) + "\n" + old);
    const std::size_t name = bytes.find("DELTA", at);
    if (name == std::string::npos || name >= at + kDescRecordLength) ::_exit(2);
    const int fd = ::open(des.c_str(), O_WRONLY);
    if (fd < 0 || ::pwrite(fd, "ECHO ", 5, static_cast<off_t>(name)) != 5) ::_exit(3);
    ::fsync(fd);
    ::close(fd);
    const char go = 'g';
    if (::write(ready[1], &go, 1) != 1) ::_exit(4);
    ::usleep(static_cast<useconds_t>(holdMs) * 1000);
    fs::remove(desio::UndoFilePath(des));
    ::_exit(0);
  }
  ::close(ready[1]);
  char got = 0;
  if (::read(ready[0], &got, 1) != 1) got = 0;
  ::close(ready[0]);
  return got == 'g' ? pid : -1;
}

int Ended(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

class ReReadLockTest : public marktabletest::MarkTableFixture {
 protected:
  void TearDown() override {
    SetWriteLockWaits({}, {});
    marktabletest::MarkTableFixture::TearDown();
  }
  std::string LoadProject() {
    const std::string des =
        marktabletest::WriteProject(dir_ / "p.des", marktabletest::Header(),
                                    {marktabletest::Mark("0001", "AA0001", "ALPHA", "384500", "0770930"),
                                     marktabletest::Mark("0004", "AA0004", "DELTA", "384600", "0771030")})
            .string();
    pvtest::AgeFile(des);
    std::string message;
    LoadMarkSource("des", des, message);
    EXPECT_EQ(message, "");
    EXPECT_EQ(strMarkDesig[4], "DELTA");
    return des;
  }
};

TEST_F(ReReadLockTest, WriteInProgressIsNeverUndone) {
  struct Row {
    const char* what;
    int holdMs, waitMs;
    bool waitsItOut;
  };
  const Row rows[] = {{"the write ends within the wait", 300, 5000, true},
                      {"the write outlasts the wait", 2500, 150, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string des = LoadProject();
    SetWriteLockWaits(std::chrono::milliseconds(row.waitMs), std::chrono::milliseconds(row.waitMs));
    const pid_t writer = WriteUnderWay(des, row.holdMs);
    ASSERT_GT(writer, 0);
    std::string message;
    LoadMarkSource("des", des, message);
    if (row.waitsItOut) {
      EXPECT_EQ(message, "");
      EXPECT_EQ(strMarkDesig[4], "ECHO");
    } else {
      EXPECT_NE(message.find(des), std::string::npos) << message;
      EXPECT_NE(message.find("being written"), std::string::npos) << message;
      // Nothing undone: the record as the writer made it, its undo file its own.
      EXPECT_TRUE(fs::exists(desio::UndoFilePath(des)));
    }
    EXPECT_NE(pvtest::ReadBytes(des).find("ECHO "), std::string::npos);
    EXPECT_EQ(Ended(writer), 0);
    // Once the write is done the next re-read has it.
    LoadMarkSource("des", des, message);
    EXPECT_EQ(message, "");
    EXPECT_EQ(strMarkDesig[4], "ECHO");
    EXPECT_FALSE(fs::exists(desio::UndoFilePath(des)));
    fs::remove(des);
  }
}

}  // namespace
