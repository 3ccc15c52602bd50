// Two spellings of one name side by side ("job.des" and "JOB.DES", as Linux
// allows): a command that found "job.des" holds it by that name until it
// ends. When that file is removed or renamed in the middle of the command,
// no door function meets "JOB.DES" in its place: the other spelling is never
// read, written, renamed onto or removed. A file's own side files (scratch
// files, the set journal) are named from its name and never another's.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/disk.h"
#include "platform/filecalls.h"
#include "platform/fileops.h"
#include "platform/fileset.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kOurs = "job.des bytes\n";
constexpr const char* kOther = "JOB.DES bytes, another project\n";

class ExactNames : public ::testing::Test {
 protected:
  void SetUp() override {
    pvtest::IsolateHome();
    dir_ = pvtest::MakeTempDir("exactnames");
  }
  void TearDown() override {
    SetReplaceFailHook({});
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Every entry of the folder: name -> bytes.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir_))
      out[e.path().filename().string()] = e.is_regular_file() ? pvtest::ReadBytes(e.path()) : "<folder>";
    return out;
  }
  struct stat OtherStat() const {
    struct stat st{};
    ::stat((dir_ / "JOB.DES").c_str(), &st);
    return st;
  }
  fs::path dir_;
};

// How the found file goes in the middle of the command.
enum class Gone { Removed, Renamed };

TEST_F(ExactNames, TheOtherSpellingIsNeverMetOnceTheFoundFileGoes) {
  struct Row {
    const char* name;
    // Runs the door function on the found name (`found`, "…/job.des");
    // `goAway` removes or renames it, called by the row where the
    // operation has its middle (before the call when it is one step).
    std::function<void(const fs::path& found, const std::function<void()>& goAway)> run;
  };
  const Row rows[] = {
      {"open for reading",
       [](const fs::path& f, const std::function<void()>& goAway) {
         goAway();
         EXPECT_LT(disk::OpenFile(disk::Exact(f), O_RDONLY), 0);
         EXPECT_EQ(errno, ENOENT);
       }},
      {"open through the fault seam",
       [](const fs::path& f, const std::function<void()>& goAway) {
         goAway();
         EXPECT_LT(fileio::Open(disk::Exact(f), O_RDWR), 0);
       }},
      {"read whole",
       [](const fs::path& f, const std::function<void()>& goAway) {
         goAway();
         std::string bytes;
         EXPECT_EQ(disk::ReadAll(disk::Exact(f), bytes), "File not found");
         EXPECT_EQ(bytes, "");
       }},
      {"size and existence",
       [](const fs::path& f, const std::function<void()>& goAway) {
         goAway();
         EXPECT_FALSE(disk::Exists(disk::Exact(f)));
         EXPECT_EQ(disk::Size(disk::Exact(f)), -1);
         EXPECT_FALSE(disk::InfoOf(disk::Exact(f)).exists);
       }},
      {"time stamp",
       [](const fs::path& f, const std::function<void()>& goAway) {
         goAway();
         EXPECT_NE(disk::SetModifiedNs(disk::Exact(f), 1000000000), "");
       }},
      {"remove",
       [](const fs::path& f, const std::function<void()>& goAway) {
         goAway();
         EXPECT_EQ(disk::Remove(disk::Exact(f)), "");  // already gone
         EXPECT_TRUE(disk::RemoveQuietly(disk::Exact(f)));
       }},
      {"rename from it",
       [](const fs::path& f, const std::function<void()>& goAway) {
         goAway();
         EXPECT_NE(disk::Rename(disk::Exact(f), disk::Exact(f.parent_path() / "moved.des")), "");
         EXPECT_FALSE(disk::RenameQuietly(disk::Exact(f), disk::Exact(f.parent_path() / "moved.des")));
       }},
      {"rename onto it (its copy takes its name back)",
       [](const fs::path& f, const std::function<void()>& goAway) {
         const fs::path bak = f.parent_path() / "job.bak";
         pvtest::WriteBytes(bak, kOurs);
         goAway();
         EXPECT_TRUE(disk::RenameQuietly(disk::Exact(bak), disk::Exact(f)));
         EXPECT_EQ(pvtest::ReadBytes(f), kOurs);
       }},
      {"rename onto it without replacing",
       [](const fs::path& f, const std::function<void()>& goAway) {
         const fs::path bak = f.parent_path() / "job.bak";
         pvtest::WriteBytes(bak, kOurs);
         goAway();
         EXPECT_EQ(disk::RenameWithoutReplacing(disk::Exact(bak), disk::Exact(f)), "");
         EXPECT_EQ(pvtest::ReadBytes(f), kOurs);
       }},
      {"copy from it",
       [](const fs::path& f, const std::function<void()>& goAway) {
         goAway();
         EXPECT_NE(disk::CopyFile(disk::Exact(f), disk::Exact(f.parent_path() / "copy.des"), false), "");
         EXPECT_FALSE(fs::exists(f.parent_path() / "copy.des"));
       }},
      {"copy onto it",
       [](const fs::path& f, const std::function<void()>& goAway) {
         const fs::path from = f.parent_path() / "from.txt";
         pvtest::WriteBytes(from, "new\n");
         goAway();
         EXPECT_EQ(disk::CopyFile(disk::Exact(from), disk::Exact(f), true), "");
         EXPECT_EQ(pvtest::ReadBytes(f), "new\n");
         EXPECT_EQ(CopyToNewFile(disk::Exact(from), disk::Exact(f.parent_path() / "x.des")), "");
       }},
      {"send to the recycle bin",
       [](const fs::path& f, const std::function<void()>& goAway) {
         goAway();
         EXPECT_NE(MoveToRecycleBin(f), "");
       }},
      {"replace, the file going while the new version is written",
       [](const fs::path& f, const std::function<void()>& goAway) {
         SetReplaceFailHook([&](std::string_view step) {
           if (step == "write") goAway();
           return std::string();
         });
         ReplaceFileSafely(f, "new\n");
         SetReplaceFailHook({});
       }},
      {"replace, the file going before its old version goes to the bin",
       [](const fs::path& f, const std::function<void()>& goAway) {
         SetReplaceFailHook([&](std::string_view step) {
           if (step == "trash") goAway();
           return std::string();
         });
         ReplaceFileSafely(f, "new\n");
         SetReplaceFailHook({});
       }},
      {"replace a set, the file going while the new versions are written",
       [](const fs::path& f, const std::function<void()>& goAway) {
         SetReplaceFailHook([&](std::string_view step) {
           if (step == "write") goAway();
           return std::string();
         });
         ReplaceFileSet({SetFile(f, "new\n", OldVersion::ToRecycleBin),
                         SetFile(f.parent_path() / "job.rpt", "report\n")});
         SetReplaceFailHook({});
       }},
      {"scratch files left beside it",
       [](const fs::path& f, const std::function<void()>& goAway) {
         // The other project's scratch file is its own.
         pvtest::WriteBytes(f.parent_path() / ".JOB.DES.0123abcd.tmp", "theirs");
         pvtest::WriteBytes(f.parent_path() / ".job.des.0123abcd.tmp", "ours");
         EXPECT_EQ(RemoveScratchFilesBeside(f), 1);
         EXPECT_TRUE(fs::exists(f.parent_path() / ".JOB.DES.0123abcd.tmp"));
         fs::remove(f.parent_path() / ".JOB.DES.0123abcd.tmp");
         goAway();
         EXPECT_EQ(RemoveScratchFilesBeside(f), 0);
       }},
      {"the set journal of another spelling",
       [](const fs::path& f, const std::function<void()>& goAway) {
         // A set of JOB.DES cut short: its journal names its own files.
         const fs::path theirs = f.parent_path() / ".JOB.DES.set";
         pvtest::WriteBytes(theirs, "PVSET\n");
         goAway();
         EXPECT_EQ(SettleInterruptedSet(f), "");
         EXPECT_EQ(pvtest::ReadBytes(theirs), "PVSET\n");
         fs::remove(theirs);
       }},
  };
  for (const Row& row : rows) {
    for (const Gone gone : {Gone::Removed, Gone::Renamed}) {
      SCOPED_TRACE(std::string(row.name) + (gone == Gone::Removed ? ", removed" : ", renamed"));
      fs::remove_all(dir_);
      fs::create_directories(dir_);
      pvtest::WriteBytes(dir_ / "job.des", kOurs);
      pvtest::WriteBytes(dir_ / "JOB.DES", kOther);
      const struct stat before = OtherStat();
      // The command finds its file once.
      const fs::path found = disk::Find(dir_ / "job.des");
      ASSERT_EQ(found, dir_ / "job.des");
      bool wentAway = false;
      auto goAway = [&] {
        if (wentAway) return;
        wentAway = true;
        if (gone == Gone::Removed) fs::remove(found);
        else fs::rename(found, dir_ / "elsewhere.des");
      };
      row.run(found, goAway);
      // JOB.DES is the same file, with the same bytes, never replaced or
      // renamed onto.
      ASSERT_TRUE(fs::exists(dir_ / "JOB.DES"));
      EXPECT_EQ(pvtest::ReadBytes(dir_ / "JOB.DES"), kOther);
      const struct stat after = OtherStat();
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
      EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
      // No scratch file of JOB.DES's name appears.
      for (const auto& [name, bytes] : Files())
        EXPECT_FALSE(name.rfind(".JOB.DES", 0) == 0) << name;
    }
  }
}

}  // namespace
