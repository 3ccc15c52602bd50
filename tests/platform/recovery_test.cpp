// What a killed writer left, settled by the door: by every taker of a
// file's lock before it reads, and only while the file still holds what the
// killed writer left (a later write stays); and a removal that goes through
// the door like any other write.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/fileops.h"
#include "platform/fileset.h"
#include "platform/recovery.h"
#include "platform/writedoor.h"
#include "platform/writelock.h"
#include "support/faultwalk.h"
#include "support/killtable.h"
#include "support/otherwriter.h"
#include "support/testenv.h"

namespace fs = std::filesystem;
using pvtest::ReadBytes;
using pvtest::WriteBytes;

namespace {

class Recovery : public ::testing::Test {
 protected:
  void SetUp() override {
    pvtest::IsolateHome();
    dir_ = pvtest::MakeTempDir("recovery");
    a_ = dir_ / "a.afl";
    b_ = dir_ / "b.bfl";
  }
  void TearDown() override { SetWriteLockWaits({}, {}); }

  void Restore() {
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    WriteBytes(a_, "old a");
    WriteBytes(b_, "old b");
  }
  void WriteSet() {
    ReplaceFileSet({{a_, "new a", OldVersion::Delete}, {b_, "new b, a little longer", OldVersion::Delete}});
  }

  fs::path dir_, a_, b_;
};

TEST(ContentDigest, TheSameBytesHowEverCutAndOtherBytesApart) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i * 7 + i / 13);
  ContentDigest whole;
  whole.add(bytes);
  for (const std::size_t piece : {1u, 7u, 31u, 32u, 33u, 500u}) {
    ContentDigest cut;
    for (std::size_t at = 0; at < bytes.size(); at += piece) cut.add(std::string_view(bytes).substr(at, piece));
    EXPECT_EQ(cut.value(), whole.value()) << piece;
  }
  // One byte changed anywhere, one byte more, or fewer: another digest.
  std::set<std::uint64_t> seen{whole.value()};
  for (const std::size_t at : {0u, 31u, 32u, 500u, 999u}) {
    std::string changed = bytes;
    changed[at] = static_cast<char>(changed[at] ^ 1);
    ContentDigest d;
    d.add(changed);
    EXPECT_TRUE(seen.insert(d.value()).second) << at;
  }
  for (const std::string& other : {bytes + " ", bytes.substr(1), std::string(), std::string(32, '\0')}) {
    ContentDigest d;
    d.add(other);
    EXPECT_TRUE(seen.insert(d.value()).second) << other.size();
  }
}

// A set killed at each of its file calls, then a write of its second file
// by a writer that met no journal (the other program as it was before it
// settled what it found), then the opening of the first file: the later
// write stays, whether it changed the file in place or put a new one at its
// name. Before, the journal was played whatever the file held, and the
// later write went back to the set's old version.
TEST_F(Recovery, ASetIsPlayedOnlyWhileItsFilesHoldWhatItWrote) {
  struct Later {
    const char* how;
    std::function<void()> write;
  };
  const Later laters[] = {
      {"written in place", [&] { WriteBytes(b_, "later b"); }},
      {"a new file put at its name",
       [&] {
         WriteBytes(dir_ / "elsewhere", "later b");
         fs::rename(dir_ / "elsewhere", b_);
       }},
  };
  Restore();
  const long calls = pvtest::CountFileCalls([&] { WriteSet(); });
  for (const Later& later : laters) {
    for (long n = 1; n <= calls; ++n) {
      SCOPED_TRACE(std::string(later.how) + ", the set killed at file call " + std::to_string(n) + " of " +
                   std::to_string(calls));
      Restore();
      ASSERT_TRUE(pvtest::RunKilledAt(n, [&] { WriteSet(); }));
      later.write();
      EXPECT_EQ(SettleInterruptedSet(a_), "");
      EXPECT_EQ(ReadBytes(b_), "later b");
      const std::string a = ReadBytes(a_);
      EXPECT_TRUE(a == "old a" || a == "new a") << a;
      EXPECT_EQ(pvtest::HiddenBeside({a_, b_}), std::vector<std::string>{});
    }
  }
}

// A set killed at each of its file calls, then a writer of its second file
// alone (a listing rewritten whole from what it holds): its begin settles
// the set before it reads, so it builds on the set's old files or its new
// ones, never on half of it, and the opening of the first file after it
// changes nothing. Before, the set stood until the first file's opening,
// which rolled the first file back beside a second one built on the new.
TEST_F(Recovery, EveryBeginSettlesTheSetOfItsFileBeforeItReads) {
  Restore();
  const long calls = pvtest::CountFileCalls([&] { WriteSet(); });
  for (long n = 1; n <= calls; ++n) {
    SCOPED_TRACE("the set killed at file call " + std::to_string(n) + " of " + std::to_string(calls));
    Restore();
    ASSERT_TRUE(pvtest::RunKilledAt(n, [&] { WriteSet(); }));
    {
      FileChange change;
      ASSERT_EQ(change.begin(b_), "");
      ASSERT_EQ(change.replace(change.bytes() + "+later", OldVersion::Delete), "");
    }
    EXPECT_EQ(SettleInterruptedSet(a_), "");
    const std::string a = ReadBytes(a_), b = ReadBytes(b_);
    EXPECT_TRUE((a == "old a" && b == "old b+later") || (a == "new a" && b == "new b, a little longer+later"))
        << a << " / " << b;
    EXPECT_EQ(pvtest::HiddenBeside({a_, b_}), std::vector<std::string>{});
  }
}

// A removal goes through the door: a file another process is writing is
// waited for, and removed once its write is made; one whose write outlasts
// the wait is named and stays whole with the other's write. Before, it was
// removed under the writer, whose write went into a file no longer there.
TEST_F(Recovery, ARemovalWaitsForTheWriterOrNamesTheFile) {
  struct Row {
    const char* what;
    int holdMs, waitMs;
    bool removed;
  };
  const Row rows[] = {{"the write ends within the wait", 300, 5000, true},
                      {"the write outlasts the wait", 1500, 200, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const fs::path listing = dir_ / "p.err";
    WriteBytes(listing, "first line\r\n");
    SetWriteLockWaits(std::chrono::milliseconds(row.waitMs), std::chrono::milliseconds(row.waitMs));
    pvtest::OtherWriter other(
        listing, [&] { return ReplaceFileSafely(listing, ReadBytes(listing) + "the other's line\r\n", OldVersion::Delete); },
        row.holdMs);
    ASSERT_TRUE(other.started());
    const std::string why = RemoveThroughDoor(listing);
    if (row.removed) {
      EXPECT_EQ(why, "");
    } else {
      EXPECT_EQ(why, BeingWrittenText(listing));
    }
    EXPECT_EQ(other.Finish(), "");
    if (row.removed) {
      EXPECT_FALSE(fs::exists(listing));
    } else {
      EXPECT_EQ(ReadBytes(listing), "first line\r\nthe other's line\r\n");
    }
    SetWriteLockWaits({}, {});
  }
  // A file not there is removed already; a folder is not removed.
  EXPECT_EQ(RemoveThroughDoor(dir_ / "none.err"), "");
  fs::create_directory(dir_ / "folder.err");
  EXPECT_NE(RemoveThroughDoor(dir_ / "folder.err"), "");
  EXPECT_TRUE(fs::is_directory(dir_ / "folder.err"));
}

}  // namespace
