// Read-only means one thing for every user, the super-user included: a file
// whose write bits are all off, or that the system will not let this user
// write (an immutable file), is refused by every writer of the door, in
// place or by replacement, named, and left as it was with nothing beside
// it. A folder where the file should be is never written over or removed.
// Run as the test's user (root here and on CI) and, where the machine
// allows, as an ordinary user in a child process.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "platform/disk.h"
#include "platform/filecalls.h"
#include "platform/fileops.h"
#include "platform/writeaudit.h"
#include "platform/fileset.h"
#include "platform/replacebytes.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

// One writer of the door aimed at `target`: "" when it wrote (or removed),
// else what it said.
struct Writer {
  const char* name;
  bool namesTheFile;  // its refusal carries the target's path itself
  std::function<std::string(const fs::path& target)> run;
};

std::string Why(bool ok) { return ok ? std::string() : fileio::ErrorText(errno); }

// A complete file beside the target, for the writers that move one in.
fs::path Ready(const fs::path& target) {
  const fs::path ready = target.parent_path() / "ready.new";
  pvtest::WriteBytes(ready, "new");
  return ready;
}

const Writer kWriters[] = {
    {"ReplaceFileSafely to the bin", true,
     [](const fs::path& t) { return ReplaceFileSafely(t, "new", OldVersion::ToRecycleBin); }},
    {"ReplaceFileSafely deleting", true,
     [](const fs::path& t) { return ReplaceFileSafely(t, "new", OldVersion::Delete); }},
    {"ReplaceFileWith", true, [](const fs::path& t) { return ReplaceFileWith(t, Ready(t)); }},
    {"FileReplacement", true,
     [](const fs::path& t) {
       FileReplacement r(t);
       r.append("new");
       return r.finish();
     }},
    {"ReplaceFilesTogether", true,
     [](const fs::path& t) { return ReplaceFilesTogether({{t, "new"}}); }},
    {"ReplaceFileSet", true, [](const fs::path& t) { return ReplaceFileSet({SetFile(t, "new")}); }},
    {"open read-write", false,
     [](const fs::path& t) {
       const int fd = fileio::Open(t, O_RDWR);
       if (fd < 0) return Why(false);
       const bool ok = fileio::Write(fd, "new", 3);
       fileio::Close(fd);
       return Why(ok);
     }},
    {"open truncating", false,
     [](const fs::path& t) {
       const int fd = fileio::Open(t, O_WRONLY | O_TRUNC);
       if (fd >= 0) fileio::Close(fd);
       return Why(fd >= 0);
     }},
    {"stream r+b", false,
     [](const fs::path& t) {
       std::FILE* f = fileio::OpenStream(t, "r+b");
       if (!f) return Why(false);
       std::fputs("new", f);
       return Why(fileio::CloseStream(f));
     }},
    {"stream ab", false,
     [](const fs::path& t) {
       std::FILE* f = fileio::OpenStream(t, "ab");
       if (!f) return Why(false);
       std::fputs("new", f);
       return Why(fileio::CloseStream(f));
     }},
    {"rename over it", false, [](const fs::path& t) { return disk::Rename(Ready(t), t); }},
    {"copy over it", false,
     [](const fs::path& t) {
       const fs::path from = Ready(t);
       std::string why = disk::CopyFile(from, t, true);
       fs::remove(from);
       return why;
     }},
    {"remove", false, [](const fs::path& t) { return disk::Remove(t); }},
};

class ReadOnlyRule : public ::testing::Test {
 protected:
  // The door's own calls are tested here, one by one, as no writer uses
  // them: the write audit's rule is for writers (writeaudit_test.cpp).
  WriteAuditScope doorCallsUnderTest_;
  void SetUp() override {
    home_ = pvtest::MakeTempDir("rohome");
    setenv("XDG_DATA_HOME", home_.c_str(), 1);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(home_, ec);
  }
  fs::path home_;
};

// Every file in `dir`: name -> bytes (folders as "<folder>").
std::map<std::string, std::string> Contents(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(dir))
    out[e.path().filename().string()] = e.is_directory() ? "<folder>" : pvtest::ReadBytes(e.path());
  return out;
}

void Chattr(const fs::path& p, const char* flag) {
  std::system(("chattr " + std::string(flag) + " '" + p.string() + "' 2>/dev/null").c_str());
}

// Each writer against `target` made read-only by `lock` (and freed by
// `unlock`): refused, said, the folder as it was. `asked` is the name the
// program holds (another letter case of the file on disk).
void ExpectEveryWriterRefused(const fs::path& dir, const fs::path& target, const fs::path& asked,
                              const std::function<void()>& lock, const std::function<void()>& unlock,
                              bool folder) {
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.name);
    if (!folder) pvtest::WriteBytes(target, "old");
    else fs::create_directories(target);
    lock();
    const auto before = Contents(dir);
    const std::string why = w.run(asked);
    fs::remove(dir / "ready.new");
    const auto after = Contents(dir);
    unlock();
    EXPECT_NE(why, "");
    if (w.namesTheFile) {
      EXPECT_NE(why.find(target.string()), std::string::npos) << why;
    }
    EXPECT_EQ(after, before);
    if (folder) fs::remove(target);
  }
}

TEST_F(ReadOnlyRule, EveryWriterRefusesAFileWithItsWriteBitsOff) {
  const fs::path dir = pvtest::MakeTempDir("robits");
  const fs::path target = dir / "JOB.DES";
  ExpectEveryWriterRefused(
      dir, target, dir / "job.des", [&] { fs::permissions(target, fs::perms(0444)); },
      [&] { fs::permissions(target, fs::perms(0644)); }, false);
  // What a command asks first sees the same.
  pvtest::WriteBytes(target, "old");
  fs::permissions(target, fs::perms(0444));
  EXPECT_TRUE(IsReadOnlyFile((dir / "job.des").string()));
  EXPECT_FALSE(disk::CanWrite(dir / "job.des"));
  // Write bits for the group alone: the owner may not write (the system
  // says so to an ordinary owner); the super-user may, as the bits allow.
  fs::permissions(target, fs::perms(0464));
  EXPECT_EQ(IsReadOnlyFile(target.string()), geteuid() != 0);
  fs::permissions(target, fs::perms(0644));
  EXPECT_FALSE(IsReadOnlyFile(target.string()));
  EXPECT_TRUE(disk::CanWrite(target));
  fs::remove_all(dir);
}

TEST_F(ReadOnlyRule, EveryWriterRefusesAnImmutableFile) {
  const fs::path dir = pvtest::MakeTempDir("roimmutable");
  const fs::path target = dir / "four.dsc";
  pvtest::WriteBytes(target, "old");
  Chattr(target, "+i");
  std::FILE* probe = std::fopen(target.c_str(), "r+");
  Chattr(target, "-i");
  if (probe) {
    std::fclose(probe);
    fs::remove_all(dir);
    GTEST_SKIP() << "no immutable file can be made here";
  }
  ExpectEveryWriterRefused(
      dir, target, target, [&] { Chattr(target, "+i"); }, [&] { Chattr(target, "-i"); }, false);
  fs::remove_all(dir);
}

// A folder of the file's name: never replaced, written into or removed.
TEST_F(ReadOnlyRule, AFolderWhereTheFileShouldBeIsLeft) {
  const fs::path dir = pvtest::MakeTempDir("rofolder");
  const fs::path target = dir / "LINE4_Cal.err";
  ExpectEveryWriterRefused(
      dir, target, target, [] {}, [] {}, true);
  fs::remove_all(dir);
}

// The recycle bin keeps a copy of a read-only file without a write to it.
TEST_F(ReadOnlyRule, ACopyGoesToTheBinWithoutAWriteToTheFile) {
  const fs::path dir = pvtest::MakeTempDir("rocopy");
  const fs::path target = dir / "LINE10.hgz";
  pvtest::WriteBytes(target, "old");
  fs::permissions(target, fs::perms(0444));
  const disk::Stamp before = disk::StampOf(target);
  ASSERT_EQ(CopyToRecycleBin(dir / "line10.HGZ"), "");
  EXPECT_EQ(disk::StampOf(target), before);
  EXPECT_EQ(pvtest::ReadBytes(home_ / "Trash/files/LINE10.hgz"), "old");
  const std::string info = pvtest::ReadBytes(home_ / "Trash/info/LINE10.hgz.trashinfo");
  EXPECT_NE(info.find("Path=" + target.string() + "\n"), std::string::npos) << info;
  EXPECT_EQ(Contents(dir), (std::map<std::string, std::string>{{"LINE10.hgz", "old"}}));
  // A folder is not copied; the message names it.
  fs::create_directories(dir / "sub.hgz");
  const std::string why = CopyToRecycleBin(dir / "sub.hgz");
  EXPECT_NE(why.find((dir / "sub.hgz").string()), std::string::npos) << why;
  fs::permissions(target, fs::perms(0644));
  fs::remove_all(dir);
}

// The same table as an ordinary user (a child drops root): the system and
// the rule agree.
TEST_F(ReadOnlyRule, AsAnOrdinaryUser) {
  std::string base = "/tmp/pvro-XXXXXX";
  ASSERT_NE(mkdtemp(base.data()), nullptr);
  ASSERT_EQ(::chmod(base.c_str(), 0777), 0);
  const fs::path dir = base;
  const fs::path target = dir / "JOB.DES";
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
    const std::string data = (dir / "data").string();
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    // The number of the first writer that went wrong (1 and up), or 0.
    int wrong = 0;
    int number = 0;
    for (const Writer& w : kWriters) {
      ++number;
      pvtest::WriteBytes(target, "old");
      ::chmod(target.c_str(), 0444);
      const std::string why = w.run(dir / "job.des");
      ::unlink((dir / "ready.new").c_str());
      if (why.empty() || pvtest::ReadBytes(target) != "old" ||
          (w.namesTheFile && why.find(target.string()) == std::string::npos))
        wrong = wrong ? wrong : number;
      ::chmod(target.c_str(), 0644);
    }
    _exit(wrong);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 90) {
    fs::remove_all(dir);
    GTEST_SKIP() << "this machine lets no process drop root";
  }
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the first writer that went wrong, counted from 1";
  std::error_code ec;
  fs::remove_all(dir / "data", ec);
  std::map<std::string, std::string> left;
  for (const auto& e : fs::directory_iterator(dir)) left[e.path().filename().string()] = pvtest::ReadBytes(e.path());
  EXPECT_EQ(left, (std::map<std::string, std::string>{{"JOB.DES", "old"}}));
  fs::remove_all(dir);
}

// A file of mode 644 in a folder of mode 555: whether it may be changed is
// the system's answer for this user about the file and its folder (the
// replacement renames there, the in-place writers keep an undo file there).
// The super-user may write into such a folder: the file is not read-only and
// every writer writes it. An ordinary user (a child drops root) may not: the
// file is read-only, and no writer changes it, in place either.
TEST_F(ReadOnlyRule, AFolderOfMode555IsTheSystemsToJudge) {
  std::string base = "/tmp/pvro555-XXXXXX";
  ASSERT_NE(mkdtemp(base.data()), nullptr);
  const fs::path dir = base;
  const fs::path target = dir / "f.des";
  const std::string data = (dir.parent_path() / (dir.filename().string() + "-data")).string();
  ASSERT_EQ(::chmod(base.c_str(), 0755), 0);

  // As the test's user.
  const bool root = geteuid() == 0;
  for (const Writer& w : kWriters) {
    if (std::string(w.name) == "remove") continue;
    SCOPED_TRACE(w.name);
    ::chmod(dir.c_str(), 0755);
    pvtest::WriteBytes(target, "old");
    ::chmod(target.c_str(), 0644);
    // The writers that move a file in have it ready beside the target.
    const bool movesIn = std::string(w.name) == "ReplaceFileWith" || std::string(w.name) == "rename over it" ||
                         std::string(w.name) == "copy over it";
    if (movesIn) pvtest::WriteBytes(dir / "ready.new", "new");
    ::chmod(dir.c_str(), 0555);
    const bool announced = IsReadOnlyFile(target.string());
    EXPECT_EQ(announced, !root);
    EXPECT_EQ(disk::CanWrite(target), root);
    const std::string why = movesIn ? (std::string(w.name) == "ReplaceFileWith"
                                           ? ReplaceFileWith(target, dir / "ready.new")
                                       : std::string(w.name) == "rename over it"
                                           ? disk::Rename(dir / "ready.new", target)
                                           : disk::CopyFile(dir / "ready.new", target, true))
                                    : w.run(target);
    const bool changed = pvtest::ReadBytes(target) != "old";
    // What the open announces is what the writer does.
    EXPECT_EQ(changed, !announced) << why;
    EXPECT_EQ(why.empty(), !announced) << why;
    ::chmod(dir.c_str(), 0755);
    std::error_code ec;
    fs::remove(dir / "ready.new", ec);
  }

  // As an ordinary user: the folder and the file's write bits as above, the
  // file the user's own.
  ::chmod(dir.c_str(), 0755);
  pvtest::WriteBytes(target, "old");
  ::chmod(target.c_str(), 0644);
  if (!root || ::chown(target.c_str(), 65534, 65534) != 0) {
    fs::remove_all(dir);
    GTEST_SKIP() << "no ordinary user to run as here";
  }
  ::chmod(dir.c_str(), 0555);
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(90);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    // 100 when the file was not said to be read-only; else the number of the
    // first writer that went wrong (1 and up), or 0.
    if (!IsReadOnlyFile(target.string()) || disk::CanWrite(target)) _exit(100);
    int number = 0;
    for (const Writer& w : kWriters) {
      ++number;
      if (std::string(w.name) == "ReplaceFileWith" || std::string(w.name) == "rename over it" ||
          std::string(w.name) == "copy over it")
        continue;  // nothing can be made ready in the folder
      const std::string why = w.run(target);
      if (why.empty() || pvtest::ReadBytes(target) != "old") _exit(number);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ::chmod(dir.c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 90) {
    fs::remove_all(dir);
    fs::remove_all(data);
    GTEST_SKIP() << "this machine lets no process drop root";
  }
  EXPECT_EQ(WEXITSTATUS(status), 0) << "100: not said to be read-only; else the first writer that changed "
                                       "the file or said nothing, counted from 1";
  EXPECT_EQ(pvtest::ReadBytes(target), "old");
  std::map<std::string, std::string> left;
  for (const auto& e : fs::directory_iterator(dir)) left[e.path().filename().string()] = pvtest::ReadBytes(e.path());
  EXPECT_EQ(left, (std::map<std::string, std::string>{{"f.des", "old"}}));
  fs::remove_all(dir);
  std::error_code ec;
  fs::remove_all(data, ec);
}

}  // namespace
