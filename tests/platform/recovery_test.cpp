// What a killed writer left, settled by the door: by every taker of a
// file's lock before it reads, and only while the file still holds what the
// killed writer left (a later write stays); and a removal that goes through
// the door like any other write.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <map>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/disk.h"
#include "platform/filecalls.h"
#include "platform/fileops.h"
#include "platform/prompts.h"
#include "platform/readonlyfile.h"
#include "platform/writeaudit.h"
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

// A set killed at each of its file calls, then its folder copied (as a user
// backs up a job) or moved, and only the copy opened: the copy is settled
// as the folder would have been (old set or new, never half, nothing left
// hidden) and the folder copied from is not touched. The same for a journal
// of the earlier build, which named its files by absolute paths. Before,
// the journal in the copy rolled back the original folder's files, and the
// copy kept the new set, lost its old version and kept hidden journals.
TEST_F(Recovery, ASetIsSettledInTheFolderItsJournalLiesIn) {
  Restore();
  const long calls = pvtest::CountFileCalls([&] { WriteSet(); });
  const fs::path other = dir_.parent_path() / (dir_.filename().string() + "-other");
  for (const bool moved : {false, true}) {
    for (const bool earlier : {false, true}) {
      for (long n = 1; n <= calls; ++n) {
        SCOPED_TRACE(std::string(moved ? "moved" : "copied") + (earlier ? ", the earlier build's journal" : "") +
                     ", the set killed at file call " + std::to_string(n) + " of " + std::to_string(calls));
        Restore();
        ASSERT_TRUE(pvtest::RunKilledAt(n, [&] { WriteSet(); }));
        if (earlier) {
          // The journals as the earlier build wrote them: absolute names.
          for (const fs::path& j : {dir_ / ".a.afl.set", dir_ / ".b.bfl.set"}) {
            if (!fs::exists(j)) continue;
            std::string text = ReadBytes(j), out;
            if (text.rfind("PVSET3\n", 0) != 0) continue;
            out = "PVSET2\n";
            std::size_t pos = 7, line = 0;
            for (std::size_t eol; (eol = text.find('\n', pos)) != std::string::npos; pos = eol + 1, ++line) {
              const std::string l = text.substr(pos, eol - pos);
              const bool name = l != "END" && line % 4 != 3 && !l.empty();
              out += (name ? (dir_ / l).string() : l) + "\n";
            }
            fs::remove(j);
            WriteBytes(j, out);
          }
        }
        const std::map<std::string, std::string> left = [&] {
          std::map<std::string, std::string> m;
          for (const auto& e : fs::directory_iterator(dir_)) m[e.path().filename().string()] = ReadBytes(e.path());
          return m;
        }();
        std::error_code ec;
        fs::remove_all(other, ec);
        if (moved) fs::rename(dir_, other);
        else fs::copy(dir_, other, fs::copy_options::recursive);
        for (const char* name : {"a.afl", "b.bfl"}) {
          FileChange opening;
          ASSERT_EQ(opening.begin(other / name), "");
          opening.release();
        }
        const std::string a = ReadBytes(other / "a.afl"), b = ReadBytes(other / "b.bfl");
        EXPECT_TRUE((a == "old a" && b == "old b") || (a == "new a" && b == "new b, a little longer"))
            << a << " / " << b;
        EXPECT_EQ(pvtest::HiddenBeside({other / "a.afl", other / "b.bfl"}), std::vector<std::string>{});
        if (moved) {
          fs::rename(other, dir_);
        } else {
          std::map<std::string, std::string> now;
          for (const auto& e : fs::directory_iterator(dir_)) now[e.path().filename().string()] = ReadBytes(e.path());
          EXPECT_TRUE(now == left) << "the folder copied from was changed";
        }
      }
    }
  }
  std::error_code ec;
  fs::remove_all(other, ec);
}

// A replacement that sends the old version to the recycle bin, killed at
// each of its file calls, then the next taker of the file: the old version
// is at the name, or the new one is and the old one is in the recycle bin;
// never lost. The same for a set whose old versions go to the recycle bin.
// Before, a kill between the new version's rename and the move to the bin
// left the old version under a scratch name that the next taker deleted.
TEST_F(Recovery, TheOldVersionOfAReplacementCutShortReachesTheRecycleBin) {
  const fs::path bin = fs::path(std::getenv("XDG_DATA_HOME")) / "Trash" / "files";
  auto inBin = [&](const std::string& name, const std::string& bytes) {
    std::error_code ec;
    if (!fs::exists(bin, ec)) return false;
    for (const auto& e : fs::directory_iterator(bin))
      if (e.path().filename().string().rfind(name, 0) == 0 && ReadBytes(e.path()) == bytes) return true;
    return false;
  };
  struct Row {
    const char* what;
    std::function<void()> write;
  };
  const Row rows[] = {
      {"one file", [&] { ReplaceFileSafely(a_, "new a", OldVersion::ToRecycleBin); }},
      {"a set",
       [&] {
         ReplaceFileSet({{a_, "new a", OldVersion::ToRecycleBin}, {b_, "new b, a little longer", OldVersion::ToRecycleBin}});
       }},
  };
  for (const Row& row : rows) {
    Restore();
    const long calls = pvtest::CountFileCalls(row.write);
    for (long n = 1; n <= calls; ++n) {
      SCOPED_TRACE(std::string(row.what) + ", killed at file call " + std::to_string(n) + " of " + std::to_string(calls));
      Restore();
      std::error_code ec;
      fs::remove_all(bin.parent_path(), ec);
      ASSERT_TRUE(pvtest::RunKilledAt(n, row.write));
      for (const fs::path& f : {a_, b_}) {
        FileChange opening;
        ASSERT_EQ(opening.begin(f), "");
        opening.release();
      }
      const std::string a = ReadBytes(a_), b = ReadBytes(b_);
      EXPECT_TRUE(a == "old a" || (a == "new a" && inBin("a.afl", "old a"))) << a;
      EXPECT_TRUE(b == "old b" || (b == "new b, a little longer" && inBin("b.bfl", "old b"))) << b;
      EXPECT_FALSE(fs::exists(OldVersionBeside(a_)));
      EXPECT_FALSE(fs::exists(OldVersionBeside(b_)));
    }
  }
}

// Every read of the door settles first what a killed writer left beside
// its file, without the caller asking: a set killed at each of its file
// calls, then its second file read through each of the door's reads (none
// of which a caller locks). What is read is the set's old file or its new
// one, never half the set, and it is what the file holds afterwards, the
// first file agreeing, with nothing left hidden beside them; the audit
// meets no unsettled read. Before, each read showed the file as the kill
// left it (the new second file beside the old first one), and the next
// lock take rolled it back under what the reader had shown or copied.
TEST_F(Recovery, EveryReadOfTheDoorSettlesWhatAKilledWriterLeft) {
  struct Reader {
    const char* name;
    std::function<std::string(const fs::path&)> read;
  };
  const Reader readers[] = {
      {"disk::ReadAll",
       [](const fs::path& f) {
         std::string bytes;
         return disk::ReadAll(f, bytes).empty() ? bytes : "(not read)";
       }},
      {"ReadOnlyFile",
       [](const fs::path& f) {
         ReadOnlyFile file;
         return file.open(f.string(), &fileio::ErrorText).empty() ? std::string(file.bytes()) : "(not read)";
       }},
      {"fileio::Open, then its blocks",
       [](const fs::path& f) {
         const int fd = fileio::Open(f, O_RDONLY);
         if (fd < 0) return std::string("(not opened)");
         char buf[256];
         const ssize_t n = fileio::ReadBlock(fd, buf, sizeof buf);
         fileio::Close(fd);
         return n < 0 ? std::string("(not read)") : std::string(buf, static_cast<std::size_t>(n));
       }},
      {"disk::OpenFile",
       [](const fs::path& f) {
         const int fd = disk::OpenFile(f, O_RDONLY);
         if (fd < 0) return std::string("(not opened)");
         char buf[256];
         const ssize_t n = fileio::ReadBlock(fd, buf, sizeof buf);
         ::close(fd);
         return n < 0 ? std::string("(not read)") : std::string(buf, static_cast<std::size_t>(n));
       }},
      {"a stream",
       [](const fs::path& f) {
         std::FILE* in = fileio::OpenStream(f, "rb");
         if (!in) return std::string("(not opened)");
         char buf[256];
         const std::size_t n = std::fread(buf, 1, sizeof buf, in);
         fileio::CloseStream(in);
         return std::string(buf, n);
       }},
      {"a copy",
       [&](const fs::path& f) {
         const fs::path copy = dir_.parent_path() / "copy.bfl";
         fs::remove(copy);
         if (!disk::CopyFile(f, copy, false).empty()) return std::string("(not copied)");
         return ReadBytes(copy);
       }},
  };
  Restore();
  const long calls = pvtest::CountFileCalls([&] { WriteSet(); });
  for (const Reader& reader : readers) {
    for (long n = 1; n <= calls; ++n) {
      SCOPED_TRACE(std::string(reader.name) + ", the set killed at file call " + std::to_string(n) + " of " +
                   std::to_string(calls));
      Restore();
      ASSERT_TRUE(pvtest::RunKilledAt(n, [&] { WriteSet(); }));
      WriteAuditScope audit;
      const std::string read = reader.read(b_);
      EXPECT_TRUE(audit.violations().empty()) << audit.violations().front().text();
      const std::string a = ReadBytes(a_), b = ReadBytes(b_);
      EXPECT_EQ(read, b);
      EXPECT_TRUE((a == "old a" && b == "old b") || (a == "new a" && b == "new b, a little longer"))
          << a << " / " << b;
      // (A journal the kill left beside the first file alone, before any
      // file changed, is the first file's to settle at its own look.)
      EXPECT_EQ(pvtest::HiddenBeside({b_}), std::vector<std::string>{});
      ResetWriteAudit();  // the next kill's writer did not build on this read
    }
  }
}

// A name a killed import left empty (the file set aside, ".<name>.aside")
// has its file back at an existence test or a read of it, as at a lock
// take. Before, each said there was no file, though the next opening put
// it back.
TEST_F(Recovery, ALookAtANameAKilledImportLeftEmptyHasItsFileBack) {
  struct Look {
    const char* name;
    std::function<bool(const fs::path&)> look;
  };
  const Look looks[] = {
      {"disk::Exists", [](const fs::path& f) { return disk::Exists(f); }},
      {"disk::IsFile", [](const fs::path& f) { return disk::IsFile(f); }},
      {"disk::ReadAll",
       [](const fs::path& f) {
         std::string bytes;
         return disk::ReadAll(f, bytes).empty() && bytes == "old a";
       }},
      {"ReadOnlyFile",
       [](const fs::path& f) {
         ReadOnlyFile file;
         return file.open(f.string(), &fileio::ErrorText).empty() && file.bytes() == "old a";
       }},
      {"fileio::Open", [](const fs::path& f) {
         const int fd = fileio::Open(f, O_RDONLY);
         if (fd >= 0) fileio::Close(fd);
         return fd >= 0;
       }},
  };
  for (const Look& look : looks) {
    SCOPED_TRACE(look.name);
    Restore();
    fs::rename(a_, AsidePathOf(a_));
    WriteAuditScope audit;
    EXPECT_TRUE(look.look(a_));
    EXPECT_EQ(ReadBytes(a_), "old a");
    EXPECT_FALSE(fs::exists(AsidePathOf(a_)));
    EXPECT_TRUE(audit.violations().empty());
  }
}

// What a settling does not put back is never deleted. A set killed at each
// of its file calls, then the user copies yesterday's backup over its first
// file with `cp` (the same file, written in place), then the next look: the
// backup stays, and the version from before the set (today's work) is at
// the name of the second, in the recycle bin, or kept beside the file and
// named. Before, the roll-back deleted the old version it did not put back
// (the only copy of today's edit).
TEST_F(Recovery, AnOldVersionASettlingDoesNotPutBackGoesToTheRecycleBin) {
  auto prompts = std::make_shared<ScriptedPrompts>();
  InstallPrompts(prompts);
  const fs::path bin = fs::path(std::getenv("XDG_DATA_HOME")) / "Trash" / "files";
  auto kept = [&](const std::string& bytes) {
    std::error_code ec;
    for (const fs::path& folder : {bin, dir_})
      for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file() && ReadBytes(e.path()) == bytes) return true;
    return false;
  };
  for (const OldVersion old : {OldVersion::ToRecycleBin, OldVersion::Delete}) {
    auto write = [&] { ReplaceFileSet({{a_, "new a", old}, {b_, "new b, a little longer", old}}); };
    Restore();
    const long calls = pvtest::CountFileCalls(write);
    int met = 0;
    for (long n = 1; n <= calls; ++n) {
      SCOPED_TRACE(std::string(old == OldVersion::Delete ? "deleted" : "to the bin") + ", killed at file call " +
                   std::to_string(n) + " of " + std::to_string(calls));
      Restore();
      std::error_code ec;
      fs::remove_all(bin.parent_path(), ec);
      ASSERT_TRUE(pvtest::RunKilledAt(n, write));
      const bool journal = fs::exists(SetJournalBeside(a_));
      const std::string killed = ReadBytes(a_);
      {
        std::ofstream cp(a_, std::ios::binary | std::ios::trunc);
        cp << "yesterday's a";
      }
      prompts->asked.clear();
      for (const fs::path& f : {a_, b_}) {
        FileChange look;
        ASSERT_EQ(look.begin(f), "");
        look.release();
      }
      EXPECT_EQ(ReadBytes(a_), "yesterday's a");
      if (journal && killed == "new a") {
        ++met;
        EXPECT_TRUE(kept("old a")) << "the version from before the set is lost";
      }
      EXPECT_EQ(pvtest::HiddenBeside({a_, b_}), std::vector<std::string>{});
    }
    EXPECT_GT(met, 0);
  }
  InstallPrompts(std::make_shared<ScriptedPrompts>());
}

// A leftover whose file is no longer in its folder (renamed since) is named
// at the next look in that folder, with the file it was made for; a scratch
// file of a name with no file (the only whole copy of a project an opening
// was exchanging) is given a name the user sees. Before, the undo file
// stayed hidden for good, the old version waited hidden on its way to the
// bin, and the scratch copy was deleted as scratch once a new file took the
// name.
TEST_F(Recovery, ALookInAFolderNamesWhatWasLeftForAFileNoLongerThere) {
  auto prompts = std::make_shared<ScriptedPrompts>();
  InstallPrompts(prompts);
  const fs::path bin = fs::path(std::getenv("XDG_DATA_HOME")) / "Trash" / "files";
  const fs::path survey = dir_ / "survey.des", big = dir_ / "big.des";
  struct Row {
    const char* what;
    std::function<void()> leave;
    std::function<void()> check;
  };
  const Row rows[] = {
      {"an undo file",
       [&] {
         WriteBytes(big, "half changed");
         WriteBytes(UndoFileOf(big), UndoHead(12, 12) + "PVUNDOBLOCK 0 4 4\nwholhalf" + UndoEnd());
       },
       [&] {
         EXPECT_EQ(ReadBytes(survey), "half changed");
         EXPECT_TRUE(fs::exists(dir_ / "big.des (not played).undo"));
         ASSERT_EQ(prompts->messages().size(), 1u);
         EXPECT_NE(prompts->messages()[0].find(big.string()), std::string::npos) << prompts->messages()[0];
         EXPECT_NE(prompts->messages()[0].find("big.des (not played).undo"), std::string::npos);
       }},
      {"an old version on its way to the recycle bin",
       [&] {
         WriteBytes(big, "new project");
         WriteBytes(OldVersionBeside(big), "old project");
       },
       [&] {
         EXPECT_EQ(ReadBytes(survey), "new project");
         EXPECT_EQ(ReadBytes(bin / "big.des"), "old project");
         ASSERT_EQ(prompts->messages().size(), 1u);
         EXPECT_NE(prompts->messages()[0].find(big.string()), std::string::npos) << prompts->messages()[0];
       }},
  };
  // The look: an opening's, or any chooser's answer in the folder (a file
  // opened or a name to save under).
  const std::pair<const char*, std::function<void()>> looks[] = {
      {"an opening", [&] { LookInFolderOf(survey); }},
      {"an open chooser",
       [&] {
         prompts->textAnswers = {survey.string()};
         FileDialogRequest open;
         open.title = "Open";
         open.folder = dir_.string();
         EXPECT_EQ(Prompts().openFile(open), survey.string());
       }},
      {"a save chooser",
       [&] {
         prompts->textAnswers = {(dir_ / "new.dsc").string()};
         FileDialogRequest save;
         save.title = "Save";
         save.folder = dir_.string();
         save.mustExist = false;
         EXPECT_EQ(Prompts().saveFile(save), (dir_ / "new.dsc").string());
       }},
  };
  for (const auto& [how, look] : looks)
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.what) + " found by " + how);
      Restore();
      std::error_code ec;
      fs::remove_all(bin.parent_path(), ec);
      row.leave();
      fs::rename(big, survey);
      prompts->asked.clear();
      look();
      row.check();
      EXPECT_EQ(pvtest::HiddenBeside({big, survey}), std::vector<std::string>{});
    }

  // The scratch copy, the only whole one: named, then never deleted as
  // scratch when a new file takes the name.
  Restore();
  const fs::path scratch = dir_ / ".big.des.91df032e.tmp";
  WriteBytes(scratch, "the whole project");
  prompts->asked.clear();
  LookInFolderOf(big);
  EXPECT_FALSE(fs::exists(scratch));
  EXPECT_EQ(ReadBytes(dir_ / "big (found copy).des"), "the whole project");
  ASSERT_EQ(prompts->messages().size(), 1u);
  EXPECT_NE(prompts->messages()[0].find("big (found copy).des"), std::string::npos) << prompts->messages()[0];
  WriteBytes(big, "a new project");
  EXPECT_EQ(RemoveScratchFilesBeside(big), 0);
  EXPECT_EQ(ReadBytes(dir_ / "big (found copy).des"), "the whole project");
  // Beside its file a scratch file is scratch, and a look leaves it alone.
  WriteBytes(scratch, "scratch");
  prompts->asked.clear();
  LookInFolderOf(big);
  EXPECT_TRUE(fs::exists(scratch));
  EXPECT_EQ(prompts->messages(), std::vector<std::string>{});
  // A listing's scratch file with no listing is only part of a command's
  // output: the look neither names nor renames it.
  const fs::path listing = dir_ / ".renumber.lst.0badf00d.tmp";
  WriteBytes(listing, "0001 0101\r\n");
  LookInFolderOf(big);
  EXPECT_TRUE(fs::exists(listing));
  EXPECT_FALSE(fs::exists(dir_ / "renumber (found copy).lst"));
  EXPECT_EQ(prompts->messages(), std::vector<std::string>{});
  InstallPrompts(std::make_shared<ScriptedPrompts>());
}

}  // namespace
