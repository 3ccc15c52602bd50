#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "platform/filecalls.h"
#include "platform/fileops.h"
#include "platform/writeaudit.h"
#include "support/faultwalk.h"
#include "support/testenv.h"

namespace fs = std::filesystem;
using pvtest::ReadBytes;
using pvtest::WriteBytes;

namespace {

class FileCalls : public ::testing::Test {
 protected:
  // The door's own calls are tested here, one by one, as no writer uses
  // them: the write audit's rule is for writers (writeaudit_test.cpp).
  WriteAuditScope doorCallsUnderTest_;
  void SetUp() override {
    pvtest::IsolateHome();
    dir_ = pvtest::MakeTempDir("calls");
  }
  std::set<std::string> Names() const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.insert(e.path().filename().string());
    return out;
  }
  fs::path dir_;
};

TEST_F(FileCalls, TheNthWriteFailsAsAFullDiskDoesAndOnlyOnce) {
  const fs::path f = dir_ / "a.bin";
  int fd = fileio::Open(f, O_WRONLY | O_CREAT | O_TRUNC);
  ASSERT_GE(fd, 0);
  {
    FileFault fault(FileCall::Write, 2);
    EXPECT_TRUE(fileio::Write(fd, "1234", 4));
    EXPECT_FALSE(fault.fired());
    errno = 0;
    EXPECT_FALSE(fileio::Write(fd, "abcdefgh", 8));
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_TRUE(fault.fired());
    EXPECT_TRUE(fileio::Write(fd, "Z", 1));
    EXPECT_EQ(fault.calls(), 3);
  }
  EXPECT_TRUE(fileio::Close(fd));
  // Half of the failed write reached the file.
  EXPECT_EQ(ReadBytes(f), "1234abcdZ");
}

TEST_F(FileCalls, EachKindFailsWithItsUsualErrorOrTheOneAsked) {
  const fs::path f = dir_ / "b.bin";
  WriteBytes(f, "x");
  {
    FileFault fault(FileCall::Open, 1);
    EXPECT_EQ(fileio::Open(f, O_RDONLY), -1);
    EXPECT_EQ(errno, EACCES);
  }
  {
    FileFault fault(FileCall::Rename, 1, EROFS);
    EXPECT_FALSE(fileio::Rename(f, dir_ / "c.bin"));
    EXPECT_EQ(errno, EROFS);
    EXPECT_TRUE(fs::exists(f));
  }
  int fd = fileio::Open(f, O_RDONLY);
  {
    FileFault fault(FileCall::Flush, 1);
    EXPECT_FALSE(fileio::Sync(fd));
    EXPECT_EQ(errno, ENOSPC);
  }
  {
    FileFault fault(FileCall::Close, 1);
    EXPECT_FALSE(fileio::Close(fd));
  }
  // The descriptor is released even by a failed close.
  EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
  // Nothing armed: every call goes through.
  EXPECT_TRUE(fileio::Rename(f, dir_ / "c.bin"));
  // An unlink fails with EIO unless told otherwise, and leaves the file; a
  // file already gone counts as removed.
  {
    FileFault fault(FileCall::Unlink, 1);
    EXPECT_FALSE(fileio::Unlink(dir_ / "c.bin"));
    EXPECT_EQ(errno, EIO);
    EXPECT_TRUE(fs::exists(dir_ / "c.bin"));
  }
  EXPECT_TRUE(fileio::Unlink(dir_ / "c.bin"));
  EXPECT_FALSE(fs::exists(dir_ / "c.bin"));
  EXPECT_TRUE(fileio::Unlink(dir_ / "c.bin"));
}

TEST_F(FileCalls, StreamsGoThroughTheSeam) {
  const fs::path f = dir_ / "s.bin";
  std::FILE* s = fileio::OpenStream(f, "wb");
  ASSERT_NE(s, nullptr);
  {
    FileFault fault(FileCall::Write, 1);
    std::fputs("hello", s);
    EXPECT_FALSE(fileio::SyncStream(s));
    EXPECT_TRUE(fault.fired());
  }
  EXPECT_TRUE(std::ferror(s));
  fileio::CloseStream(s);

  s = fileio::OpenStream(f, "r+b");
  ASSERT_NE(s, nullptr);
  std::fseek(s, 0, SEEK_END);
  std::fputs("!", s);
  {
    FileFault fault(FileCall::Close, 1);
    EXPECT_FALSE(fileio::CloseStream(s));
  }
  {
    FileFault fault(FileCall::Open, 1);
    EXPECT_EQ(fileio::OpenStream(f, "rb"), nullptr);
  }
  // "x" creates only a new file.
  EXPECT_EQ(fileio::OpenStream(f, "wbx"), nullptr);
  EXPECT_EQ(errno, EEXIST);
}

// Every failure of a replacement leaves the old file or the complete new one,
// reports success only with the new one, and leaves no scratch file.
TEST_F(FileCalls, ReplacementsWalkedThroughEveryFailure) {
  const fs::path target = dir_ / "Project.des";
  const std::string oldBytes(30000, 'o'), newBytes(50000, 'n');
  const fs::path elsewhere = pvtest::MakeTempDir("elsewhere") / "built.des";
  for (OldVersion mode : {OldVersion::Delete, OldVersion::ToRecycleBin}) {
    for (int variant = 0; variant < 3; ++variant) {
      SCOPED_TRACE("mode " + std::to_string(static_cast<int>(mode)) + " variant " +
                   std::to_string(variant));
      const fs::path beside = dir_ / "built.tmp";
      long walked = pvtest::WalkFileFaults(
          [&] {
            WriteBytes(target, oldBytes);
            if (variant == 1) WriteBytes(beside, newBytes);
            if (variant == 2) WriteBytes(elsewhere, newBytes);
          },
          [&] {
            std::string why = variant == 0   ? ReplaceFileSafely(target, newBytes, mode)
                              : variant == 1 ? ReplaceFileWith(target, beside, mode)
                                             : ReplaceFileWith(target, elsewhere, mode);
            return why.empty();
          },
          [&](const pvtest::FaultStep& step) {
            const std::string now = ReadBytes(target);
            EXPECT_TRUE(now == (step.succeeded ? newBytes : oldBytes)) << step.where();
            std::set<std::string> expected{"Project.des"};
            if (variant == 1 && !step.succeeded) expected.insert("built.tmp");
            EXPECT_EQ(Names(), expected) << step.where();
          });
      // open, write, flush (file and folder), rename and close all fail once.
      EXPECT_GE(walked, 5);
      fs::remove(beside);
    }
  }
}

// The issue seen before: a failed flush of the new file was reported as
// success.
TEST_F(FileCalls, AFailedFlushIsAFailure) {
  const fs::path target = dir_ / "x.dsc";
  const fs::path beside = dir_ / "x.new";
  WriteBytes(target, "old");
  WriteBytes(beside, "new");
  FileFault fault(FileCall::Flush, 1);
  EXPECT_EQ(ReplaceFileWith(target, beside, OldVersion::Delete),
            "Unable to write " + beside.string() + ": Disk full");
  EXPECT_EQ(ReadBytes(target), "old");
  EXPECT_EQ(ReadBytes(beside), "new");
}

// Killed at any file call, the target's name holds the old file or the new
// one, also while the old one is on its way to the recycle bin.
TEST_F(FileCalls, KilledReplacementLeavesOldOrNewFile) {
  const fs::path target = dir_ / "k.des";
  const std::string oldBytes(20000, 'o'), newBytes(40000, 'n');
  for (OldVersion mode : {OldVersion::Delete, OldVersion::ToRecycleBin}) {
    auto run = [&] { ReplaceFileSafely(target, newBytes, mode); };
    WriteBytes(target, oldBytes);
    const long calls = pvtest::CountFileCalls(run);
    ASSERT_GT(calls, 3);
    for (long n = 1; n <= calls; ++n) {
      WriteBytes(target, oldBytes);
      EXPECT_TRUE(pvtest::RunKilledAt(n, run)) << n;
      const std::string now = ReadBytes(target);
      EXPECT_TRUE(now == oldBytes || now == newBytes) << "killed at call " << n;
    }
  }
}

}  // namespace
