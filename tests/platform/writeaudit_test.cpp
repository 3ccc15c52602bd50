// The write audit: every write of a user's file made under a test is
// checked against the rule that it was built from a reading made under the
// file's lock (or checked at the write); the door's own type keeps it.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/disk.h"
#include "platform/filecalls.h"
#include "platform/fileops.h"
#include "platform/readonlyfile.h"
#include "platform/replacebytes.h"
#include "platform/writeaudit.h"
#include "platform/writedoor.h"
#include "platform/writelock.h"
#include "support/otherwriter.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

// The writers under audit: plain functions with names of their own, so that
// a violation can be seen to name its writer.
std::string AuditWriterReadsBeforeItLocks(const fs::path& file) {
  std::string bytes;
  if (std::string why = disk::ReadAll(file, bytes); !why.empty()) return why;
  FileWriteLock lock;
  if (std::string why = lock.take(file); !why.empty()) return why;
  return ReplaceFileSafely(file, bytes + "added\n", OldVersion::Delete);
}

std::string AuditWriterReadsBeforeReplacing(const fs::path& file) {
  std::string bytes;
  if (std::string why = disk::ReadAll(file, bytes); !why.empty()) return why;
  return ReplaceFileSafely(file, bytes + "added\n", OldVersion::Delete);
}

std::string AuditWriterInPlaceWithoutLock(const fs::path& file) {
  const int fd = fileio::Open(file, O_RDWR);
  if (fd < 0) return "open";
  const bool ok = fileio::WriteAt(fd, "X", 1, 0);
  fileio::Close(fd);
  return ok ? "" : "write";
}

std::string AuditWriterRecordReadThenLockedWrite(const fs::path& file) {
  const int fd = fileio::Open(file, O_RDWR);
  if (fd < 0) return "open";
  char first = 0;
  fileio::ReadBlockAt(fd, &first, 1, 0);
  FileWriteLock lock;
  std::string why = lock.take(file);
  if (why.empty() && !fileio::WriteAt(fd, "Y", 1, 0)) why = "write";
  fileio::Close(fd);
  return why;
}

std::string AuditWriterLocksThenReads(const fs::path& file) {
  FileWriteLock lock;
  if (std::string why = lock.take(file); !why.empty()) return why;
  std::string bytes;
  if (std::string why = disk::ReadAll(file, bytes); !why.empty()) return why;
  return ReplaceFileSafely(file, bytes + "added\n", OldVersion::Delete);
}

std::string AuditWriterReadsAgainUnderLock(const fs::path& file) {
  std::string shown;
  disk::ReadAll(file, shown);  // shown to the user, say
  FileWriteLock lock;
  if (std::string why = lock.take(file); !why.empty()) return why;
  std::string bytes;
  if (std::string why = disk::ReadAll(file, bytes); !why.empty()) return why;
  return ReplaceFileSafely(file, bytes + "added\n", OldVersion::Delete);
}

std::string AuditWriterChecksAtTheWrite(const fs::path& file) {
  StampedRead seen;
  if (std::string why = ReadStamped(file, seen); !why.empty()) return why;
  FileChange change;
  if (std::string why = change.beginIfUnchanged(seen); !why.empty()) return why;
  return change.replace(seen.bytes + "added\n", OldVersion::Delete);
}

std::string AuditWriterThroughTheDoor(const fs::path& file) {
  FileChange change;
  if (std::string why = change.begin(file); !why.empty()) return why;
  return change.replace(change.bytes() + "added\n", OldVersion::Delete);
}

std::string AuditWriterMakesANewFile(const fs::path& file) {
  const fs::path fresh = file.parent_path() / "fresh.txt";
  return ReplaceFileSafely(fresh, "new\n", OldVersion::Delete);
}

std::string AuditWriterWholeOutputAfterAViewer(const fs::path& file) {
  std::string shown;
  disk::ReadAll(file, shown);  // the last listing, shown in a viewer
  return WriteWholeOutput(file, "the new listing\n", OldVersion::Delete);
}

std::string AuditWriterWholeOutputThroughAStream(const fs::path& file) {
  std::string shown;
  disk::ReadAll(file, shown);
  FileChange out;
  if (std::string why = out.beginWholeOutput(file); !why.empty()) return why;
  const int fd = fileio::Open(file, O_WRONLY | O_TRUNC);
  if (fd < 0) return "not opened";
  fileio::Close(fd);
  return {};
}

// A whole output's lock, once let go, does not excuse the next writer that
// reads before it locks.
std::string AuditWriterReadsAfterAWholeOutput(const fs::path& file) {
  if (std::string why = WriteWholeOutput(file, "one\n", OldVersion::Delete); !why.empty()) return why;
  return AuditWriterReadsBeforeItLocks(file);
}

// A reader that goes around the door's settling: it notes its read as the
// door does, and nothing settles what lies beside the file first.
__attribute__((noinline)) void AuditReaderAroundTheSettling(const fs::path& file) {
  writeaudit::NoteRead(file);
  asm volatile("");  // a frame of its own, named in the violation
}

namespace writeaudittest {

struct AuditCase {
  const char* name;
  std::string (*writer)(const fs::path&);
  const char* writerName;  // "" when the write keeps the rule
  const char* why;         // a word of the violation's reason
};

class WriteAuditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = pvtest::MakeTempDir("audit");
    file_ = dir_ / "LIST.TXT";
    pvtest::WriteBytes(file_, "one\ntwo\n");
  }
  fs::path dir_, file_;
};

TEST_F(WriteAuditTest, EachWriterIsJudgedByWhatItReadUnderTheLock) {
  const AuditCase cases[] = {
      {"read, lock, write whole", &AuditWriterReadsBeforeItLocks, "AuditWriterReadsBeforeItLocks",
       "read before its lock"},
      {"read, replace (the replacement's own lock)", &AuditWriterReadsBeforeReplacing,
       "AuditWriterReadsBeforeReplacing", "read before its lock"},
      {"in-place write with no lock", &AuditWriterInPlaceWithoutLock, "AuditWriterInPlaceWithoutLock",
       "no lock"},
      {"records read, then a locked write", &AuditWriterRecordReadThenLockedWrite,
       "AuditWriterRecordReadThenLockedWrite", "read before its lock"},
      {"lock, read, write", &AuditWriterLocksThenReads, "", ""},
      {"shown, then read again under the lock", &AuditWriterReadsAgainUnderLock, "", ""},
      {"read, ask, takeIfUnchanged, write", &AuditWriterChecksAtTheWrite, "", ""},
      {"the door's FileChange", &AuditWriterThroughTheDoor, "", ""},
      {"a file made anew", &AuditWriterMakesANewFile, "", ""},
      {"an output written whole after a viewer read it", &AuditWriterWholeOutputAfterAViewer, "", ""},
      {"an output written whole through a stream under its lock", &AuditWriterWholeOutputThroughAStream,
       "", ""},
      {"a stale reader after a whole output let go", &AuditWriterReadsAfterAWholeOutput,
       "AuditWriterReadsBeforeItLocks", "read before its lock"},
  };
  for (const AuditCase& c : cases) {
    SCOPED_TRACE(c.name);
    pvtest::WriteBytes(file_, "one\ntwo\n");
    ResetWriteAudit();
    WriteAuditScope scope;
    EXPECT_EQ(c.writer(file_), "");
    const std::vector<WriteAuditViolation> found = scope.violations();
    if (*c.writerName == '\0') {
      EXPECT_TRUE(found.empty()) << (found.empty() ? "" : found.front().text());
      continue;
    }
    ASSERT_EQ(found.size(), 1u);
    const WriteAuditViolation& v = found.front();
    // The message names the file and the writer, so that the violator can
    // be found from it.
    EXPECT_EQ(fs::path(v.file), fs::absolute(file_).lexically_normal());
    EXPECT_NE(v.text().find(file_.string()), std::string::npos) << v.text();
    EXPECT_NE(v.writer.find(c.writerName), std::string::npos) << v.text();
    EXPECT_NE(v.why.find(c.why), std::string::npos) << v.text();
  }
}

TEST_F(WriteAuditTest, AStaleReadNamesItsReader) {
  ResetWriteAudit();
  WriteAuditScope scope;
  ASSERT_EQ(AuditWriterReadsBeforeItLocks(file_), "");
  const auto found = scope.violations();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NE(found.front().reader.find("AuditWriterReadsBeforeItLocks"), std::string::npos)
      << found.front().text();
}

TEST_F(WriteAuditTest, ALaterWriterIsNotBlamedForAnEarlierUnlockedRead) {
  ResetWriteAudit();
  WriteAuditScope scope;
  // A writer that read under its lock, then let go: the next one starts clean.
  ASSERT_EQ(AuditWriterLocksThenReads(file_), "");
  ASSERT_EQ(AuditWriterThroughTheDoor(file_), "");
  EXPECT_TRUE(scope.violations().empty());
}

TEST_F(WriteAuditTest, SideFilesAndTheScratchFolderAreNotUsersFiles) {
  ResetWriteAudit();
  WriteAuditScope scope;
  const fs::path side = dir_ / ".LIST.TXT.undo";
  pvtest::WriteBytes(side, "x");
  const fs::path scratch = ScratchFolder() / "PFile.txt";
  pvtest::WriteBytes(scratch, "x");
  for (const fs::path& p : {side, scratch}) {
    std::string bytes;
    ASSERT_EQ(disk::ReadAll(p, bytes), "");
    const int fd = fileio::Open(p, O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    fileio::Close(fd);
  }
  EXPECT_TRUE(scope.violations().empty());
}

// Reads are watched too: a read of a user's file while what a killed
// writer left beside it lies there unsettled is a violation naming its
// reader; not while this process holds the file's lock, nor while another
// process does (a writer under way), nor once the door's own read settled
// it.
TEST_F(WriteAuditTest, AReadBesideWhatAKilledWriterLeftIsAViolationNamingItsReader) {
  for (const char* left : {".LIST.TXT.undo", ".LIST.TXT.set", ".LIST.TXT.old"}) {
    SCOPED_TRACE(left);
    pvtest::WriteBytes(dir_ / left, "what a killed writer left");
    ResetWriteAudit();
    {
      WriteAuditScope scope;
      AuditReaderAroundTheSettling(file_);
      const std::vector<WriteAuditViolation> found = scope.violations();
      ASSERT_EQ(found.size(), 1u);
      EXPECT_TRUE(found.front().read);
      EXPECT_NE(found.front().text().find(file_.string() + " read by AuditReaderAroundTheSettling"),
                std::string::npos)
          << found.front().text();
      EXPECT_NE(found.front().why.find(left), std::string::npos) << found.front().text();
    }
    {
      WriteAuditScope scope;
      FileWriteLock held;
      held.hold(file_);  // this process's writer (its own leftovers)
      writeaudit::NoteTaken(file_);
      AuditReaderAroundTheSettling(file_);
      writeaudit::NoteReleased(file_);
      EXPECT_TRUE(scope.violations().empty());
    }
    fs::remove(dir_ / left);
    {
      // The other program's writer holds the file, its leftover beside it.
      WriteAuditScope scope;
      pvtest::OtherWriter other(file_, [] { return std::string(); }, 300);
      ASSERT_TRUE(other.started());
      pvtest::WriteBytes(dir_ / left, "what a writer under way has beside it");
      AuditReaderAroundTheSettling(file_);
      EXPECT_TRUE(scope.violations().empty());
      fs::remove(dir_ / left);
      EXPECT_EQ(other.Finish(), "");
    }
  }
  // With nothing beside the file, a read without the lock is no violation.
  ResetWriteAudit();
  WriteAuditScope scope;
  AuditReaderAroundTheSettling(file_);
  std::string bytes;
  EXPECT_EQ(disk::ReadAll(file_, bytes), "");
  EXPECT_TRUE(scope.violations().empty());
}

TEST_F(WriteAuditTest, TheDoorWritesOnlyWhatItReadUnderTheLock) {
  FileChange notBegun;
  EXPECT_NE(notBegun.replace("other\n"), "");
  EXPECT_EQ(pvtest::ReadBytes(file_), "one\ntwo\n");

  // A change of the file between the reading and the write is refused,
  // naming the file, and nothing is written.
  StampedRead seen;
  ASSERT_EQ(ReadStamped(file_, seen), "");
  pvtest::WriteBytes(file_, "one\ntwo\nthree, by the other program\n");
  FileChange change;
  const std::string why = change.beginIfUnchanged(seen);
  EXPECT_EQ(why, ChangedSinceReadText(seen.path));
  EXPECT_FALSE(change.begun());
  EXPECT_NE(change.replace("one\n"), "");
  EXPECT_EQ(pvtest::ReadBytes(file_), "one\ntwo\nthree, by the other program\n");
}

// The door's writer is the next writer of its file: what a killed writer
// left beside it (a hidden scratch version) goes under the lock, as it goes
// with a plain replacement; a file of the user's own beside it stays.
TEST_F(WriteAuditTest, TheDoorClearsWhatAKilledWriterLeftBesideTheFile) {
  struct Row {
    const char* what;
    std::function<std::string(const fs::path&)> write;
  };
  const Row rows[] = {
      {"begin, then replace (a read-modify-write)",
       [](const fs::path& f) {
         FileChange change;
         if (std::string why = change.begin(f); !why.empty()) return why;
         return change.replace("listing\n", OldVersion::Delete);
       }},
      {"WriteWholeOutput", [](const fs::path& f) { return WriteWholeOutput(f, "listing\n", OldVersion::Delete); }},
      {"beginWholeOutput, then a replacement written a block at a time",
       [](const fs::path& f) {
         FileChange out;
         if (std::string why = out.beginWholeOutput(f); !why.empty()) return why;
         FileReplacement stream{f};
         stream.append("listing\n");
         return stream.finish();
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const fs::path left = dir_ / ".LIST.TXT.0badc0de.tmp";
    const fs::path own = dir_ / "LIST.TXT.bak";
    pvtest::WriteBytes(left, "half a listing");
    pvtest::WriteBytes(own, "the user's copy");
    ASSERT_EQ(row.write(file_), "");
    EXPECT_EQ(pvtest::ReadBytes(file_), "listing\n");
    EXPECT_FALSE(fs::exists(left));
    EXPECT_EQ(pvtest::ReadBytes(own), "the user's copy");
  }
}

TEST(WriteDoorLines, WhatAnotherProcessAddedIsFound) {
  EXPECT_EQ(LinesAddedSince("a\r\nb\r\n", "a\r\nb\r\nc\r\n"), std::vector<std::string>{"c"});
  EXPECT_EQ(LinesAddedSince("a\nb\n", "b\nz\na"), std::vector<std::string>{"z"});
  EXPECT_EQ(LinesAddedSince("a\nb\n", "a\n"), std::vector<std::string>{});
  EXPECT_EQ(LinesAddedSince("", "x\n\ny\n"), (std::vector<std::string>{"x", "y"}));
}

}  // namespace writeaudittest
