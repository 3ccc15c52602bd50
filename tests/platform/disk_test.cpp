// The disk door: every part of a name found in any ASCII letter case, the
// exact spelling first; the calls read, write and remove the file found.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/disk.h"
#include "platform/fileops.h"
#include "platform/writeaudit.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

class DiskDoor : public ::testing::Test {
 protected:
  // The door's own calls are tested here, one by one, as no writer uses
  // them: the write audit's rule is for writers (writeaudit_test.cpp).
  WriteAuditScope doorCallsUnderTest_;
  void SetUp() override {
    root_ = pvtest::MakeTempDir("diskdoor");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  void Put(const fs::path& rel, const std::string& bytes) {
    fs::create_directories((root_ / rel).parent_path());
    pvtest::WriteBytes(root_ / rel, bytes);
  }
  // Every file under the root: relative name -> bytes.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root_))
      if (e.is_regular_file()) out[fs::relative(e.path(), root_).generic_string()] = pvtest::ReadBytes(e.path());
    return out;
  }
  fs::path root_;
};

// One table over the lookup: the name the program holds, the file on disk.
TEST_F(DiskDoor, FindsEachPartInAnyCase) {
  struct Row {
    const char* onDisk;  // made under the root
    const char* asked;   // the name the program holds
  };
  const Row rows[] = {
      {"FOUR.DES", "four.des"},                         // a file in upper case, asked in lower
      {"four.des", "FOUR.DES"},                         // lower on disk, asked in upper
      {"Four.Des", "fOUR.dEs"},                         // mixed
      {"support/Rods.dat", "SUPPORT/Rods.dat"},         // a folder in another case
      {"Pv/SUPPORT/ZONES.TXT", "pv/Support/zones.txt"}, // folders and file, each in another case
      {"a/b/c/Deep.gfl", "A/B/C/DEEP.GFL"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.onDisk) + " asked as " + row.asked);
    TearDown();
    SetUp();
    Put(row.onDisk, std::string("bytes of ") + row.onDisk);
    const fs::path asked = root_ / row.asked;
    EXPECT_EQ(disk::Find(asked), root_ / row.onDisk);
    EXPECT_EQ(disk::Find(asked.string()), (root_ / row.onDisk).string());
    EXPECT_TRUE(disk::Exists(asked));
    EXPECT_TRUE(disk::IsFile(asked));
    EXPECT_FALSE(disk::IsFolder(asked));
    EXPECT_EQ(disk::Size(asked), static_cast<long long>(std::string("bytes of ").size() + std::strlen(row.onDisk)));
    EXPECT_TRUE(disk::StampOf(asked).exists);
    EXPECT_TRUE(disk::SameFile(asked, root_ / row.onDisk));
    EXPECT_TRUE(disk::CanRead(asked));
    std::string bytes;
    EXPECT_EQ(disk::ReadAll(asked, bytes), "");
    EXPECT_EQ(bytes, std::string("bytes of ") + row.onDisk);
    // The folder too, asked in its other case.
    EXPECT_TRUE(disk::IsFolder(asked.parent_path()));
    // A write through the name replaces the file found: no second file.
    EXPECT_EQ(ReplaceFileSafely(asked, "new", OldVersion::Delete), "");
    const auto files = Files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files.begin()->first, row.onDisk);
    EXPECT_EQ(files.begin()->second, "new");
    // And its removal removes it.
    EXPECT_EQ(disk::Remove(asked), "");
    EXPECT_TRUE(Files().empty());
  }
}

// A new name keeps its own spelling; the folders above it are found.
TEST_F(DiskDoor, NewNameKeepsItsSpellingUnderFoundFolders) {
  Put("Jobs/Bay/keep.txt", "k");
  EXPECT_EQ(disk::Find(root_ / "JOBS/bay/New.Des"), root_ / "Jobs/Bay/New.Des");
  EXPECT_EQ(disk::Find(root_ / "jobs/Gone/x.des"), root_ / "Jobs/Gone/x.des");
  // A closing separator stays.
  EXPECT_EQ(disk::Find((root_ / "JOBS/BAY/").string()), (root_ / "Jobs/Bay/").string());
  EXPECT_EQ(disk::CreateFolders(root_ / "JOBS/BAY/Sub"), "");
  EXPECT_TRUE(fs::is_directory(root_ / "Jobs/Bay/Sub"));
  EXPECT_FALSE(fs::exists(root_ / "JOBS"));
  EXPECT_EQ(disk::Rename(root_ / "jobs/bay/KEEP.TXT", root_ / "JOBS/BAY/Kept.txt"), "");
  EXPECT_TRUE(fs::exists(root_ / "Jobs/Bay/Kept.txt"));
  EXPECT_EQ(disk::CopyFile(root_ / "jobs/bay/kept.TXT", root_ / "JOBS/bay/Copy.txt", false), "");
  EXPECT_EQ(pvtest::ReadBytes(root_ / "Jobs/Bay/Copy.txt"), "k");
  // Refused: the name is taken in another case.
  EXPECT_NE(disk::CopyFile(root_ / "Jobs/Bay/Kept.txt", root_ / "JOBS/BAY/COPY.TXT", false), "");
  EXPECT_NE(disk::RenameWithoutReplacing(root_ / "Jobs/Bay/Kept.txt", root_ / "jobs/bay/COPY.TXT"), "");
  EXPECT_NE(disk::MakeFolder(root_ / "jobs/bay/SUB"), "");
  std::vector<disk::Entry> entries;
  EXPECT_EQ(disk::List(root_ / "JOBS/BAY", entries), "");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "Copy.txt");
  EXPECT_EQ(entries[1].name, "Kept.txt");
  EXPECT_TRUE(entries[2].isFolder);
}

// Two files whose names differ only in case: the exact spelling is read,
// written and removed, the other never touched; a name that is neither
// finds the first in byte order.
TEST_F(DiskDoor, TwoSpellingsInOneFolder) {
  Put("bay.des", "lower");
  Put("BAY.DES", "upper");
  std::string bytes;
  EXPECT_EQ(disk::ReadAll(root_ / "bay.des", bytes), "");
  EXPECT_EQ(bytes, "lower");
  EXPECT_EQ(disk::ReadAll(root_ / "BAY.DES", bytes), "");
  EXPECT_EQ(bytes, "upper");
  EXPECT_EQ(disk::Find(root_ / "Bay.des"), root_ / "BAY.DES");
  EXPECT_EQ(ReplaceFileSafely(root_ / "bay.des", "lower 2", OldVersion::Delete), "");
  EXPECT_EQ(Files(), (std::map<std::string, std::string>{{"BAY.DES", "upper"}, {"bay.des", "lower 2"}}));
  EXPECT_EQ(disk::Remove(root_ / "BAY.DES"), "");
  EXPECT_EQ(Files(), (std::map<std::string, std::string>{{"bay.des", "lower 2"}}));
}

// Letters beyond ASCII match only themselves; the ASCII letters around
// them still match in any case.
TEST_F(DiskDoor, NonAsciiLettersMatchExactly) {
  const std::string name = "\xc3\x84rger.txt";  // "Ärger.txt" in UTF-8
  Put(name, "x");
  EXPECT_TRUE(disk::IsFile(root_ / "\xc3\x84RGER.TXT"));
  EXPECT_EQ(disk::Find(root_ / "\xc3\x84RGER.TXT"), root_ / name);
  EXPECT_FALSE(disk::Exists(root_ / "\xc3\xa4rger.txt"));  // "ärger.txt"
  // A code-page byte (0xC4, "Ä" in Latin-1) against its lower case (0xE4).
  Put("\xc4X.TXT", "y");
  EXPECT_TRUE(disk::IsFile(root_ / "\xc4x.txt"));
  EXPECT_FALSE(disk::Exists(root_ / "\xe4x.txt"));
  EXPECT_TRUE(disk::SameName("\xc4X.TXT", "\xc4x.txt"));
  EXPECT_FALSE(disk::SameName("\xc4X.TXT", "\xe4X.TXT"));
}

// A folder that is gone, or a file where a folder should be: a clear
// reason, nothing made, nothing touched.
TEST_F(DiskDoor, GoneOrUnreadableFolder) {
  Put("plain.txt", "p");
  std::string bytes = "unchanged";
  EXPECT_EQ(disk::ReadAll(root_ / "GONE/x.des", bytes), "File not found");
  EXPECT_EQ(bytes, "unchanged");
  EXPECT_FALSE(disk::Exists(root_ / "gone/x.des"));
  EXPECT_EQ(disk::Size(root_ / "gone/x.des"), -1);
  const disk::Info info = disk::InfoOf(root_ / "gone/x.des");
  EXPECT_FALSE(info.exists);
  EXPECT_EQ(info.error, ENOENT);
  std::vector<disk::Entry> entries;
  EXPECT_NE(disk::List(root_ / "gone", entries), "");
  EXPECT_NE(disk::ReadAll(root_ / "PLAIN.TXT/x.des", bytes), "");
  EXPECT_EQ(disk::InfoOf(root_ / "PLAIN.TXT/x.des").error, ENOTDIR);
  EXPECT_NE(disk::List(root_ / "plain.txt", entries), "");
  EXPECT_NE(ReplaceFileSafely(root_ / "gone/x.des", "new", OldVersion::Delete), "");
  EXPECT_EQ(Files(), (std::map<std::string, std::string>{{"plain.txt", "p"}}));
}

// A folder the user may not read: shut (no access at all), or open to
// writing and to names given exactly but not to listing, so that no other
// spelling can be looked up. Every call fails with its reason or takes the
// exact name; nothing in it is made, cut or doubled. Run as an ordinary
// user (a child process drops root, which may read everything).
TEST_F(DiskDoor, FolderClosedToTheUser) {
  struct Row {
    const char* name;
    mode_t mode;
    bool exactNameReads;
  };
  for (const Row& r : {Row{"shut", 0, false}, Row{"not listable", 0333, true}}) {
    SCOPED_TRACE(r.name);
    // Under /tmp itself: the tests' own temporary folder is closed to others.
    std::string base = "/tmp/pvclosed-XXXXXX";
    ASSERT_NE(mkdtemp(base.data()), nullptr);
    ASSERT_EQ(::chmod(base.c_str(), 0755), 0);
    const fs::path locked = fs::path(base) / "Locked";
    fs::create_directories(locked);
    pvtest::WriteBytes(locked / "JOB.DES", "old");
    ASSERT_EQ(::chmod((locked / "JOB.DES").c_str(), 0666), 0);
    ASSERT_EQ(::chmod(locked.c_str(), r.mode), 0);

    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
      // Each check that goes wrong sets its bit.
      int wrong = 0;
      std::string bytes;
      if (disk::ReadAll(locked / "JOB.DES", bytes).empty() != r.exactNameReads) wrong |= 1;
      if (r.exactNameReads && bytes != "old") wrong |= 2;
      bytes = "unchanged";
      if (disk::ReadAll(fs::path(base) / "locked/job.des", bytes).empty() && !r.exactNameReads) wrong |= 4;
      std::vector<disk::Entry> entries;
      if (disk::List(locked, entries).empty()) wrong |= 8;
      // A write under another spelling says why it failed and makes no
      // second file (checked below).
      if (ReplaceFileSafely(fs::path(base) / "LOCKED/job.des", "new", OldVersion::Delete).empty()) wrong |= 32;
      if (!r.exactNameReads && ReplaceFileSafely(locked / "JOB.DES", "new", OldVersion::Delete).empty())
        wrong |= 16;
      _exit(wrong);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ::chmod(locked.c_str(), 0700);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 90) {
      fs::remove_all(base);
      GTEST_SKIP() << "this machine lets no process drop root";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << "bits of the checks that went wrong";
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(locked)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"JOB.DES"});
    EXPECT_EQ(pvtest::ReadBytes(locked / "JOB.DES"), "old");
    fs::remove_all(base);
  }
}

}  // namespace
