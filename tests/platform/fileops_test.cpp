#include <gtest/gtest.h>

#include "platform/fileops.h"
#include "platform/writeaudit.h"
#include <functional>
#include <fcntl.h>
#include "platform/filecalls.h"
#include "platform/fileset.h"
#include "platform/replacebytes.h"
#include "support/faultwalk.h"
#include "support/testenv.h"

#include <cctype>
#include <cstdlib>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using pvtest::ReadBytes;
using pvtest::WriteBytes;

namespace {

std::string g_scratchTestTitle;
std::string ScratchTestTitle() { return g_scratchTestTitle; }

}  // namespace

namespace {

// Every test gets a fresh home, so the trash starts empty.
class FileOps : public ::testing::Test {
 protected:
  // The door's own calls are tested here, one by one, as no writer uses
  // them: the write audit's rule is for writers (writeaudit_test.cpp).
  WriteAuditScope doorCallsUnderTest_;
  void SetUp() override {
    home_ = pvtest::IsolateHome();
    dir_ = pvtest::MakeTempDir("work");
  }
  void TearDown() override { SetReplaceFailHook({}); }

  fs::path TrashFolder() const { return home_ / "data" / "Trash"; }

  std::vector<fs::path> Trashed() const {
    std::vector<fs::path> out;
    std::error_code ec;
    for (fs::directory_iterator it(TrashFolder() / "files", ec), end; !ec && it != end; ++it)
      out.push_back(it->path());
    return out;
  }

  // Names in the work folder: nothing but the expected files may be left.
  std::set<std::string> Names() const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.insert(e.path().filename().string());
    return out;
  }

  fs::path home_, dir_;
};

TEST_F(FileOps, RecycleBinKeepsFileAndItsTrashInfo) {
  const fs::path f = dir_ / "Old Project.des";
  WriteBytes(f, "old bytes\r\n");
  fs::path where;
  EXPECT_EQ(MoveToRecycleBin(f, &where), "");
  EXPECT_FALSE(fs::exists(f));
  ASSERT_EQ(Trashed(), std::vector<fs::path>{where});
  EXPECT_EQ(ReadBytes(where), "old bytes\r\n");
  const std::string info =
      ReadBytes(TrashFolder() / "info" / (where.filename().string() + ".trashinfo"));
  EXPECT_NE(info.find("[Trash Info]"), std::string::npos);
  EXPECT_NE(info.find("\nPath=" + fs::absolute(f).string() + "\n"), std::string::npos) << info;
  EXPECT_NE(info.find("DeletionDate="), std::string::npos);
}

// Qt drops the trash into the current folder when the data folder is missing.
TEST_F(FileOps, RecycleBinCreatesAMissingDataFolderInsteadOfUsingTheCurrentFolder) {
  const fs::path data = home_ / "fresh" / "share";
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  const fs::path cwd = fs::current_path();
  fs::current_path(dir_);
  WriteBytes(dir_ / "a.txt", "A");
  fs::path where;
  const std::string why = MoveToRecycleBin(dir_ / "a.txt", &where);
  fs::current_path(cwd);
  EXPECT_EQ(why, "");
  EXPECT_EQ(where, data / "Trash" / "files" / "a.txt");
  EXPECT_TRUE(fs::exists(data / "Trash" / "info" / "a.txt.trashinfo"));
  EXPECT_EQ(Names(), std::set<std::string>{});  // no files/ or info/ beside it
}

TEST_F(FileOps, RecycleBinFailuresLeaveTheFile) {
  EXPECT_NE(MoveToRecycleBin(dir_ / "missing.txt"), "");
  EXPECT_NE(MoveToRecycleBin(""), "");

  // A trash that cannot be created.
  WriteBytes(dir_ / "keep.txt", "K");
  fs::create_directories(TrashFolder().parent_path());
  WriteBytes(TrashFolder(), "not a folder");
  EXPECT_NE(MoveToRecycleBin(dir_ / "keep.txt"), "");
  EXPECT_EQ(ReadBytes(dir_ / "keep.txt"), "K");
}

TEST_F(FileOps, TwoFilesOfOneNameBothStayInTheTrash) {
  fs::path first, second;
  WriteBytes(dir_ / "x.dsc", "1");
  ASSERT_EQ(MoveToRecycleBin(dir_ / "x.dsc", &first), "");
  WriteBytes(dir_ / "x.dsc", "2");
  ASSERT_EQ(MoveToRecycleBin(dir_ / "x.dsc", &second), "");
  EXPECT_NE(first, second);
  EXPECT_EQ(ReadBytes(first), "1");
  EXPECT_EQ(ReadBytes(second), "2");
}

TEST_F(FileOps, ReplaceSendsOldVersionToTrashAndLeavesNoScratch) {
  const fs::path f = dir_ / "proj.des";
  WriteBytes(f, "old");
  EXPECT_EQ(ReplaceFileSafely(f, std::string("new\0bytes", 9)), "");
  EXPECT_EQ(ReadBytes(f), std::string("new\0bytes", 9));
  const auto trashed = Trashed();
  ASSERT_EQ(trashed.size(), 1u);
  EXPECT_EQ(trashed[0].filename(), "proj.des");
  EXPECT_EQ(ReadBytes(trashed[0]), "old");
  const std::string info = ReadBytes(TrashFolder() / "info" / "proj.des.trashinfo");
  EXPECT_NE(info.find("Path=" + f.string()), std::string::npos) << info;
  EXPECT_EQ(Names(), std::set<std::string>{"proj.des"});
}

// Each replaced version is a trash entry of the file's own name (a number
// after it from the second on), with the standard .trashinfo: the absolute
// path percent-encoded (a file manager restores from it) and the local time.
TEST_F(FileOps, ReplacedVersionsAreTrashEntriesOfTheFilesName) {
  const std::string name = "Old Project%1\xc3\xa9.des";
  const fs::path f = dir_ / name;
  WriteBytes(f, "v0");
  ASSERT_EQ(ReplaceFileSafely(f, "v1"), "");
  ASSERT_EQ(ReplaceFileSafely(f, "v2"), "");
  ASSERT_EQ(ReplaceFileSafely(dir_ / "." / name, "v3"), "");
  EXPECT_EQ(ReadBytes(f), "v3");
  EXPECT_EQ(Names(), std::set<std::string>{name});
  std::string encoded = (dir_ / "Old%20Project%251%C3%A9.des").string();
  const struct {
    std::string entry, bytes;
  } entries[] = {{name, "v0"}, {name + ".2", "v1"}, {name + ".3", "v2"}};
  ASSERT_EQ(Trashed().size(), 3u);
  for (const auto& e : entries) {
    EXPECT_EQ(ReadBytes(TrashFolder() / "files" / e.entry), e.bytes) << e.entry;
    const std::string info = ReadBytes(TrashFolder() / "info" / (e.entry + ".trashinfo"));
    const std::string head = "[Trash Info]\nPath=" + encoded + "\nDeletionDate=";
    ASSERT_EQ(info.substr(0, head.size()), head) << info;
    const std::string date = info.substr(head.size());
    ASSERT_EQ(date.size(), 20u) << info;
    for (std::size_t i = 0; i < 19; ++i)
      EXPECT_TRUE(i == 4 || i == 7 ? date[i] == '-' : i == 10 ? date[i] == 'T' : i == 13 || i == 16 ? date[i] == ':'
                                                                                   : std::isdigit(date[i]) != 0)
          << date;
    EXPECT_EQ(date.back(), '\n');
  }
}

// A replacement made piece by piece: small pieces across the buffer's end
// and a piece larger than the buffer give the bytes exactly; one dropped
// before finish() leaves the target and no scratch file; every file-call
// failure leaves the old file whole.
TEST_F(FileOps, ReplacementMadePieceByPiece) {
  const fs::path f = dir_ / "list.stt";
  std::string want;
  auto fill = [&](FileReplacement& r) {
    want.clear();
    for (int i = 0; i < 30000; ++i) {
      const std::string piece = std::to_string(i) + std::string(static_cast<std::size_t>(i % 61), 'x') + "\r\n";
      r.append(piece);
      want += piece;
      if (i == 20000) {
        const std::string large(3u << 20, static_cast<char>('a' + i % 26));
        r.append(large);
        want += large;
      }
    }
  };
  WriteBytes(f, "old");
  {
    FileReplacement r(f);
    fill(r);
    EXPECT_EQ(r.finish(), "");
  }
  EXPECT_EQ(ReadBytes(f), want);
  EXPECT_EQ(Trashed().size(), 1u);
  {
    FileReplacement r(f, OldVersion::Delete);
    r.append("dropped");
  }
  EXPECT_EQ(ReadBytes(f), want);
  EXPECT_EQ(Names(), std::set<std::string>{"list.stt"});
  {
    FileReplacement r(dir_);
    r.append("x");
    EXPECT_NE(r.finish(), "");  // a folder is never replaced
  }
  pvtest::WalkFileFaults([&] { WriteBytes(f, "old"); },
                         [&] {
                           FileReplacement r(f, OldVersion::Delete);
                           r.append("new ");
                           r.append(std::string(2u << 20, 'n'));
                           return r.finish().empty();
                         },
                         [&](const pvtest::FaultStep& step) {
                           const std::string now = ReadBytes(f);
                           EXPECT_EQ(now == "old", !step.succeeded) << step.where();
                           EXPECT_TRUE(now == "old" || now.size() == 4 + (2u << 20)) << step.where();
                           EXPECT_EQ(Names(), std::set<std::string>{"list.stt"}) << step.where();
                         });
}

TEST_F(FileOps, ReplaceWithDeleteAndNewFileUseNoTrash) {
  const fs::path f = dir_ / "list.err";
  WriteBytes(f, "old");
  const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(f, mode);
  EXPECT_EQ(ReplaceFileSafely(f, "new", OldVersion::Delete), "");
  EXPECT_EQ(ReadBytes(f), "new");
  EXPECT_EQ(fs::status(f).permissions(), mode);  // the new version keeps them
  const fs::path g = dir_ / "fresh.txt";
  EXPECT_EQ(ReplaceFileSafely(g, ""), "");
  EXPECT_TRUE(fs::exists(g));
  EXPECT_EQ(fs::file_size(g), 0u);
  EXPECT_TRUE(Trashed().empty());
  EXPECT_EQ(Names(), (std::set<std::string>{"fresh.txt", "list.err"}));
}

// The final rename fails after the old file already went to the trash: it
// must come back whole, with no entry left in the trash and no scratch file.
TEST_F(FileOps, FailedRenameRestoresOldFileAndReportsIt) {
  const fs::path f = dir_ / "proj.des";
  const std::string old(5000, 'o');
  for (OldVersion mode : {OldVersion::ToRecycleBin, OldVersion::Delete}) {
    WriteBytes(f, old);
    std::vector<std::string> steps;
    SetReplaceFailHook([&](std::string_view step) {
      steps.emplace_back(step);
      return step == "rename" ? std::string("Read-only file system") : std::string();
    });
    const std::string why = ReplaceFileSafely(f, "new content", mode);
    SetReplaceFailHook({});
    // The message names the user's file, not the scratch file.
    EXPECT_EQ(why, "Unable to replace " + f.string() + ": Read-only file system");
    EXPECT_EQ(ReadBytes(f), old);
    EXPECT_TRUE(Trashed().empty());
    EXPECT_TRUE(fs::is_empty(TrashFolder() / "info"));
    EXPECT_EQ(Names(), std::set<std::string>{"proj.des"});
    const std::vector<std::string> expected =
        mode == OldVersion::ToRecycleBin ? std::vector<std::string>{"write", "trash", "rename"}
                                         : std::vector<std::string>{"write", "rename"};
    EXPECT_EQ(steps, expected);
  }
}

TEST_F(FileOps, FailedTrashKeepsOldFileWithTheOldMessage) {
  const fs::path f = dir_ / "proj.des";
  WriteBytes(f, "old");
  // The real thing: the trash cannot be made because a file has its name.
  fs::create_directories(TrashFolder().parent_path());
  WriteBytes(TrashFolder(), "");
  std::string why = ReplaceFileSafely(f, "new");
  EXPECT_TRUE(why.ends_with("\r\nUnable to save original to recycle bin!")) << why;
  EXPECT_EQ(ReadBytes(f), "old");
  EXPECT_EQ(Names(), std::set<std::string>{"proj.des"});

  fs::remove(TrashFolder());
  SetReplaceFailHook([](std::string_view step) {
    return step == "trash" ? std::string("Disk full") : std::string();
  });
  why = ReplaceFileSafely(f, "new");
  EXPECT_EQ(why, "Disk full\r\nUnable to save original to recycle bin!");
  EXPECT_EQ(ReadBytes(f), "old");
}

TEST_F(FileOps, FailedWriteChangesNothing) {
  EXPECT_NE(ReplaceFileSafely(dir_ / "no such folder" / "x.txt", "new"), "");
  EXPECT_FALSE(fs::exists(dir_ / "no such folder"));

  const fs::path f = dir_ / "x.txt";
  WriteBytes(f, "old");
  SetReplaceFailHook([](std::string_view step) {
    return step == "write" ? std::string("No space left on device") : std::string();
  });
  const std::string why = ReplaceFileSafely(f, "new");
  EXPECT_EQ(why, "Unable to write " + f.string() + ": No space left on device");
  EXPECT_EQ(ReadBytes(f), "old");
  EXPECT_EQ(Names(), std::set<std::string>{"x.txt"});
  EXPECT_TRUE(Trashed().empty());
  // Files replaced together name the file too.
  EXPECT_EQ(ReplaceFilesTogether({{f, "new"}}),
            "Unable to write " + f.string() + ": No space left on device");
  SetReplaceFailHook({});
}

// A folder in the target's place is refused before anything is written:
// it must not go to the recycle bin with everything in it.
TEST_F(FileOps, AFolderIsNeverReplaced) {
  const fs::path target = dir_ / "Project.des";
  fs::create_directories(target);
  WriteBytes(target / "inside.txt", "keep");
  const fs::path other = dir_ / "new.tmp";
  WriteBytes(other, "new");
  for (OldVersion mode : {OldVersion::ToRecycleBin, OldVersion::Delete}) {
    EXPECT_EQ(ReplaceFileSafely(target, "new", mode),
              "Unable to replace " + target.string() + ": Is a directory");
    EXPECT_NE(ReplaceFileWith(target, other, mode), "");
    EXPECT_EQ(ReadBytes(target / "inside.txt"), "keep");
    EXPECT_EQ(ReadBytes(other), "new");
    EXPECT_EQ(Names(), (std::set<std::string>{"Project.des", "new.tmp"}));
    EXPECT_TRUE(Trashed().empty());
  }
}

TEST_F(FileOps, ReplaceWithAFileFromTheSameOrAnotherFolder) {
  const fs::path f = dir_ / "proj.des";
  WriteBytes(f, "old");
  const fs::path beside = dir_ / "Temp.des";
  WriteBytes(beside, "from beside");
  EXPECT_EQ(ReplaceFileWith(f, beside, OldVersion::Delete), "");
  EXPECT_EQ(ReadBytes(f), "from beside");
  EXPECT_FALSE(fs::exists(beside));

  const fs::path elsewhere = pvtest::MakeTempDir("other") / "DesFile.tmp";
  WriteBytes(elsewhere, "from elsewhere");
  EXPECT_EQ(ReplaceFileWith(f, elsewhere), "");
  EXPECT_EQ(ReadBytes(f), "from elsewhere");
  EXPECT_FALSE(fs::exists(elsewhere));
  ASSERT_EQ(Trashed().size(), 1u);
  EXPECT_EQ(ReadBytes(Trashed()[0]), "from beside");
  EXPECT_EQ(Names(), std::set<std::string>{"proj.des"});
}

TEST_F(FileOps, FailedReplaceWithKeepsBothFiles) {
  const fs::path f = dir_ / "proj.des";
  WriteBytes(f, "old");
  EXPECT_NE(ReplaceFileWith(f, dir_ / "missing.tmp"), "");
  EXPECT_EQ(ReadBytes(f), "old");

  const fs::path elsewhere = pvtest::MakeTempDir("other") / "new.tmp";
  WriteBytes(elsewhere, "new");
  SetReplaceFailHook([](std::string_view step) {
    return step == "rename" ? std::string("Input/output error") : std::string();
  });
  EXPECT_NE(ReplaceFileWith(f, elsewhere), "");
  EXPECT_EQ(ReadBytes(f), "old");
  EXPECT_EQ(ReadBytes(elsewhere), "new");
  EXPECT_EQ(Names(), std::set<std::string>{"proj.des"});
  EXPECT_TRUE(Trashed().empty());
}

// A file on another disk (tmpfs) is copied beside the target first.
TEST_F(FileOps, ReplaceWithAFileFromAnotherDevice) {
  struct stat a{}, b{};
  if (stat("/dev/shm", &a) != 0 || stat(dir_.c_str(), &b) != 0 || a.st_dev == b.st_dev ||
      access("/dev/shm", W_OK) != 0)
    GTEST_SKIP() << "no second file system to write to";
  const fs::path other = fs::path("/dev/shm") / ("pvtest-" + std::to_string(getpid()) + ".tmp");
  WriteBytes(other, "across devices");
  const fs::path f = dir_ / "proj.des";
  WriteBytes(f, "old");
  const std::string why = ReplaceFileWith(f, other);
  std::error_code ec;
  const bool left = fs::exists(other);
  fs::remove(other, ec);
  EXPECT_EQ(why, "");
  EXPECT_EQ(ReadBytes(f), "across devices");
  EXPECT_FALSE(left);
  EXPECT_EQ(Trashed().size(), 1u);
}

TEST_F(FileOps, ScratchNamesAndScratchFolder) {
  const fs::path t = dir_ / "proj.des";
  const fs::path a = ScratchPathBeside(t), b = ScratchPathBeside(t);
  EXPECT_EQ(a.parent_path(), dir_);
  EXPECT_NE(a, b);
  EXPECT_FALSE(fs::exists(a));

  // One folder per program, named by the program's title; followed when
  // the title changes.
  SetProgramNameSource(&ScratchTestTitle);
  const fs::path scratch = home_ / "data" / "ParvaneSuite" / "scratch";
  for (const auto& [title, folder] : std::initializer_list<std::pair<const char*, const char*>>{
           {"Parvane", "Parvane"},
           {"Lumbrate", "Lumbrate"},
           {"", "Program"},  // no title yet
           {"a/b\\c", "a_b_c"},  // never a folder elsewhere
           {"..", "Program"}}) {
    g_scratchTestTitle = title;
    const fs::path s = ScratchFolder();
    EXPECT_EQ(s, scratch / folder) << title;
    EXPECT_TRUE(fs::is_directory(s)) << title;
  }
  g_scratchTestTitle = "Lumbrate";

  // Without XDG_DATA_HOME the folder is under ~/.local/share.
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(ScratchFolder(), home_ / ".local" / "share" / "ParvaneSuite" / "scratch" / "Lumbrate");
  EXPECT_TRUE(fs::is_directory(ScratchFolder()));
  SetProgramNameSource(nullptr);
  EXPECT_EQ(ScratchFolder(), home_ / ".local" / "share" / "ParvaneSuite" / "scratch" / "Program");
}

// A file a command writes and reads back is its own: a fresh name in the
// program's folder, made at once, gone when the command ends.
TEST_F(FileOps, ACommandsScratchFileIsItsOwnAndGoes) {
  fs::path a, b;
  {
    const CommandScratchFile one("PFile.tmp"), two("PFile.tmp");
    ASSERT_EQ(one.error(), "");
    ASSERT_EQ(two.error(), "");
    a = one.path();
    b = two.path();
    EXPECT_NE(a, b);
    for (const fs::path& p : {a, b}) {
      EXPECT_EQ(p.parent_path(), ScratchFolder());
      EXPECT_TRUE(fs::is_regular_file(p));
      EXPECT_EQ(fs::file_size(p), 0u);
      const std::string name = p.filename().string();
      EXPECT_EQ(name.size(), std::string("PFile.12345678.tmp").size()) << name;
      EXPECT_TRUE(name.starts_with("PFile.") && name.ends_with(".tmp")) << name;
    }
    // A replacement of it keeps its name; the end still removes it.
    ASSERT_EQ(ReplaceFileSafely(a, "L1\r\n", OldVersion::Delete), "");
    EXPECT_EQ(ReadBytes(a), "L1\r\n");
    const CommandScratchFile dollars("temp.$$$");
    EXPECT_TRUE(dollars.path().filename().string().starts_with("temp.")) << dollars.string();
    EXPECT_TRUE(dollars.path().filename().string().ends_with(".$$$")) << dollars.string();
  }
  EXPECT_FALSE(fs::exists(a));
  EXPECT_FALSE(fs::exists(b));
  EXPECT_TRUE(fs::is_empty(ScratchFolder()));

  // No scratch folder can be made: said, with the folder's path; nothing made.
  WriteBytes(dir_ / "notafolder", "x");
  setenv("XDG_DATA_HOME", (dir_ / "notafolder").c_str(), 1);
  const CommandScratchFile none("PFile.tmp");
  EXPECT_TRUE(none.path().empty());
  EXPECT_NE(none.error().find((dir_ / "notafolder").string()), std::string::npos) << none.error();
}

TEST_F(FileOps, SupportFilesResolveWithoutRegardToCase) {
  for (const char* n : {"Zones.txt", "zones.txt", "Country.DAT", "Defaults.txt"})
    WriteBytes(dir_ / n, n);
  fs::create_directories(dir_ / "Help");
  WriteBytes(dir_ / "Help" / "Parvane.CHM", "");
  struct Case { std::string name; std::string found; };
  const Case cases[] = {
      {"Zones.txt", "Zones.txt"},      // exact case wins over the other spelling
      {"zones.txt", "zones.txt"},
      {"ZONES.TXT", "Zones.txt"},      // otherwise the first in byte order
      {"country.dat", "Country.DAT"},
      {"DEFAULTS.TXT", "Defaults.txt"},
      {"help\\parvane.chm", "Help/Parvane.CHM"},
      {"Setting.dat", ""},
      {"", ""},
      {"../zones.txt", ""},
      {"/etc/passwd", ""},
  };
  for (const Case& c : cases) {
    const fs::path got = ResolveSupportFile(dir_, c.name);
    EXPECT_EQ(got, c.found.empty() ? fs::path() : dir_ / c.found) << c.name;
  }
  EXPECT_EQ(ResolveSupportFile(dir_ / "absent", "zones.txt"), fs::path());
}

// A name built from another ("BAY.dsc" from "BAY.DES") means the file on
// disk in any letter case: the exact spelling first, else the first variant
// in byte order; a name with no file keeps its spelling.
TEST_F(FileOps, BuiltNamesFindTheirFileInAnyCase) {
  for (const char* n : {"BAY.DSC", "line.abs", "LINE.ABS", "Line.Abs", "Top.lev"}) WriteBytes(dir_ / n, n);
  fs::create_directories(dir_ / "Sub");
  struct Case { std::string name; std::string found; };
  const Case cases[] = {
      {"BAY.dsc", "BAY.DSC"},
      {"bay.dsc", "BAY.DSC"},
      {"BAY.DSC", "BAY.DSC"},
      {"line.abs", "line.abs"},  // the exact spelling wins
      {"LINE.ABS", "LINE.ABS"},
      {"Line.Abs", "Line.Abs"},
      {"line.ABS", "LINE.ABS"},  // else the first variant in byte order
      {"TOP.LEV", "Top.lev"},
      {"BAY.dis", "BAY.dis"},    // none: the spelling given (a new file takes it)
      {"BAY.ds", "BAY.ds"},      // the whole name must match
      {"sub", "Sub"},
  };
  for (const Case& c : cases) EXPECT_EQ(FileOnDisk(dir_ / c.name), dir_ / c.found) << c.name;
  EXPECT_EQ(FileOnDisk((dir_ / "bay.dsc").string()), (dir_ / "BAY.DSC").string());
  EXPECT_EQ(FileOnDisk(dir_ / "absent" / "x.abs"), dir_ / "absent" / "x.abs");
  EXPECT_EQ(FileOnDisk(fs::path()), fs::path());
}

// Every way of writing a file writes over the variant found, which keeps
// its spelling; no second file appears, and a read-only variant counts.
TEST_F(FileOps, WritesGoOverTheFileFoundInAnyCase) {
  struct Case {
    const char* name;
    std::function<std::string(const fs::path&)> write;
  };
  const fs::path made = dir_ / "made.tmp";
  const Case cases[] = {
      {"ReplaceFileSafely", [](const fs::path& t) { return ReplaceFileSafely(t, "new"); }},
      {"ReplaceFileSafely delete", [](const fs::path& t) { return ReplaceFileSafely(t, "new", OldVersion::Delete); }},
      {"ReplaceFileWith",
       [&](const fs::path& t) {
         WriteBytes(made, "new");
         return ReplaceFileWith(t, made);
       }},
      {"ReplaceFilesTogether", [](const fs::path& t) { return ReplaceFilesTogether({{t, "new"}}); }},
      {"FileReplacement",
       [](const fs::path& t) {
         FileReplacement r(t);
         r.append("new");
         return r.finish();
       }},
      {"fileio::Open",
       [](const fs::path& t) {
         const int fd = fileio::Open(t, O_WRONLY | O_CREAT | O_TRUNC);
         if (fd < 0) return std::string("open failed");
         const bool ok = fileio::Write(fd, "new", 3);
         return fileio::Close(fd) && ok ? std::string() : std::string("write failed");
       }},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    WriteBytes(dir_ / "BAY.DSC", "old");
    EXPECT_EQ(c.write(dir_ / "BAY.dsc"), "") << c.name;
    EXPECT_EQ(Names(), (std::set<std::string>{"BAY.DSC"})) << c.name;
    EXPECT_EQ(ReadBytes(dir_ / "BAY.DSC"), "new") << c.name;
    // No variant: the built spelling is made.
    EXPECT_EQ(c.write(dir_ / "BAY.dis"), "") << c.name;
    EXPECT_EQ(ReadBytes(dir_ / "BAY.dis"), "new") << c.name;
  }
  // A caller that settles the other spellings itself writes the name as given.
  WriteBytes(dir_ / "x.JPG", "old");
  EXPECT_EQ(ReplaceFileSafelyAsNamed(dir_ / "x.jpg", "new"), "");
  EXPECT_EQ(ReadBytes(dir_ / "x.JPG"), "old");
  EXPECT_EQ(ReadBytes(dir_ / "x.jpg"), "new");
  WriteBytes(dir_ / "BAY_FA.AFL", "x");
  EXPECT_FALSE(IsReadOnlyFile((dir_ / "BAY_fa.afl").string()));
  ::chmod((dir_ / "BAY_FA.AFL").c_str(), 0444);
  EXPECT_TRUE(IsReadOnlyFile((dir_ / "BAY_fa.afl").string()));
  EXPECT_FALSE(IsReadOnlyFile((dir_ / "BAY_fv.afl").string()));
}


// A file the user made read-only keeps its bytes and its mode through every
// replacement, each saying why; nothing is left beside it, nothing goes to
// the recycle bin. (The rename would otherwise put a new file of the same
// mode in its place, and the caller would report success.)
TEST_F(FileOps, EveryReplacementRefusesAReadOnlyTarget) {
  const fs::path locked = dir_ / "LINE1.lvl", other = dir_ / "other.err", made = dir_ / "made.tmp";
  const struct {
    const char* name;
    std::function<std::string()> write;
  } cases[] = {
      {"ReplaceFileSafely", [&] { return ReplaceFileSafely(locked, "new"); }},
      {"ReplaceFileSafely, old version deleted", [&] { return ReplaceFileSafely(locked, "new", OldVersion::Delete); }},
      {"ReplaceFileSafely in another letter case", [&] { return ReplaceFileSafely(dir_ / "line1.LVL", "new"); }},
      {"ReplaceFileSafelyAsNamed", [&] { return ReplaceFileSafelyAsNamed(locked, "new"); }},
      {"ReplaceFileWithBytes", [&] { return ReplaceFileWithBytes(locked, "new"); }},
      {"ReplaceFileWith",
       [&] {
         WriteBytes(made, "new");
         std::string why = ReplaceFileWith(locked, made);
         fs::remove(made);
         return why;
       }},
      {"FileReplacement",
       [&] {
         FileReplacement r(locked);
         r.append("new");
         return r.finish();
       }},
      {"ReplaceFileSet, second of two", [&] { return ReplaceFileSet({{other, "new"}, {locked, "new"}}); }},
      {"ReplaceFilesTogether", [&] { return ReplaceFilesTogether({{locked, "new"}, {other, "new"}}); }},
  };
  for (const auto& c : cases) {
    WriteBytes(locked, "old");
    ::chmod(locked.c_str(), 0444);
    EXPECT_EQ(c.write(), "Unable to replace " + locked.string() + ": Permission denied") << c.name;
    EXPECT_EQ(ReadBytes(locked), "old") << c.name;
    struct stat st{};
    ASSERT_EQ(::stat(locked.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u) << c.name;
    EXPECT_EQ(Names(), std::set<std::string>{"LINE1.lvl"}) << c.name;
    EXPECT_TRUE(Trashed().empty()) << c.name;
    ::chmod(locked.c_str(), 0644);
  }
  // A file whose owner may write is replaced as always, its mode kept.
  ::chmod(locked.c_str(), 0640);
  EXPECT_EQ(ReplaceFileSafely(locked, "new"), "");
  EXPECT_EQ(ReadBytes(locked), "new");
}

TEST_F(FileOps, FilesReplacedTogetherAllOrNone) {
  const fs::path a = dir_ / "a.afl", b = dir_ / "b.bfl", c = dir_ / "c.sfl";
  WriteBytes(a, "old a");
  WriteBytes(b, "old b");
  const std::vector<NewFileContent> files{{a, "new a"}, {b, "old b+more"}, {c, "new c"}};

  // A failure while writing (the third scratch file) touches no target.
  int writes = 0;
  SetReplaceFailHook([&](std::string_view step) {
    return step == "write" && ++writes == 3 ? std::string("Disk full") : std::string();
  });
  std::string why = ReplaceFilesTogether(files);
  EXPECT_NE(why.find("Disk full"), std::string::npos) << why;
  EXPECT_EQ(ReadBytes(a), "old a");
  EXPECT_EQ(ReadBytes(b), "old b");
  EXPECT_EQ(Names(), (std::set<std::string>{"a.afl", "b.bfl"}));

  // A failure while moving (the third file) puts the moved ones back and
  // removes the one that was new.
  int renames = 0;
  SetReplaceFailHook([&](std::string_view step) {
    return step == "rename" && ++renames == 3 ? std::string("Read-only file system") : std::string();
  });
  why = ReplaceFilesTogether({{a, "new a"}, {c, "new c"}, {b, "new b"}});
  EXPECT_NE(why.find("Read-only file system"), std::string::npos) << why;
  EXPECT_EQ(ReadBytes(a), "old a");
  EXPECT_EQ(ReadBytes(b), "old b");
  EXPECT_EQ(Names(), (std::set<std::string>{"a.afl", "b.bfl"}));

  SetReplaceFailHook({});
  EXPECT_EQ(ReplaceFilesTogether(files), "");
  EXPECT_EQ(ReadBytes(a), "new a");
  EXPECT_EQ(ReadBytes(b), "old b+more");
  EXPECT_EQ(ReadBytes(c), "new c");
  EXPECT_EQ(Names(), (std::set<std::string>{"a.afl", "b.bfl", "c.sfl"}));
  EXPECT_TRUE(Trashed().empty());

  // The recycle bin refuses the second old version after its move left it
  // somewhere else: it cannot come back beside its target, so the whole new
  // set stays (never a mix) and the message says so and where it went.
  const fs::path elsewhere = dir_ / "elsewhere";
  int trashes = 0;
  SetReplaceFailHook([&](std::string_view step) {
    if (step != "trash" || ++trashes != 3) return std::string();
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().starts_with(".b.bfl.")) fs::rename(e.path(), elsewhere);
    return "The file was moved to " + elsewhere.string() + " instead of the recycle bin";
  });
  why = ReplaceFileSet({{a, "newer a", OldVersion::ToRecycleBin}, {b, "newer b", OldVersion::ToRecycleBin},
                        {c, "newer c"}});
  EXPECT_NE(why.find("moved to " + elsewhere.string()), std::string::npos) << why;
  EXPECT_NE(why.find("The new files are in place."), std::string::npos) << why;
  EXPECT_EQ(ReadBytes(a), "newer a");
  EXPECT_EQ(ReadBytes(b), "newer b");
  EXPECT_EQ(ReadBytes(c), "newer c");
  EXPECT_EQ(ReadBytes(elsewhere), "old b+more");
  EXPECT_EQ(Names(), (std::set<std::string>{"a.afl", "b.bfl", "c.sfl", "elsewhere"}));
  ASSERT_EQ(Trashed().size(), 1u);
  EXPECT_EQ(ReadBytes(Trashed()[0]), "new a");
}

// A set killed at any file call: the next settling leaves every file old or
// every file new, and nothing of the set beside them but scratch files,
// which the next replacement removes. Both beside the recycle bin and on
// another mount (tmpfs), where an old version reaches the recycle bin
// through the system's trash and is renamed there after its file.
TEST_F(FileOps, FilesReplacedTogetherSurviveAKillAtAnyCall) {
  std::vector<fs::path> folders{dir_};
  struct stat shm{}, work{};
  if (stat("/dev/shm", &shm) == 0 && stat(dir_.c_str(), &work) == 0 && shm.st_dev != work.st_dev &&
      access("/dev/shm", W_OK) == 0) {
    std::string tmpl = "/dev/shm/pvtest-set-XXXXXX";
    if (mkdtemp(tmpl.data())) folders.emplace_back(tmpl);
  }
  // What the other mount's trash held before: the entries added go again.
  const fs::path shmTrash = fs::path("/dev/shm") / (".Trash-" + std::to_string(getuid()));
  auto shmTrashEntries = [&] {
    std::set<fs::path> out;
    std::error_code ec;
    for (const char* sub : {"files", "info"})
      for (fs::directory_iterator it(shmTrash / sub, ec), end; !ec && it != end; ++it) out.insert(it->path());
    return out;
  };
  const std::set<fs::path> shmTrashBefore = shmTrashEntries();
  for (const fs::path& folder : folders) {
    SCOPED_TRACE(folder.string());
    dir_ = folder;
    const fs::path a = dir_ / "a.afl", b = dir_ / "b.bfl", c = dir_ / "c.sfl";
    auto restore = [&] {
      for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
      WriteBytes(a, "old a");
      WriteBytes(b, "old b");
    };
    const std::vector<SetFile> files{
        {a, "new a", OldVersion::ToRecycleBin}, {c, "new c"}, {b, "new b", OldVersion::ToRecycleBin}};
    auto run = [&] { ReplaceFileSet(files); };
    restore();
    const long calls = pvtest::CountFileCalls(run);
    ASSERT_GT(calls, 8);
    for (long n = 1; n <= calls; ++n) {
      SCOPED_TRACE("killed at file call " + std::to_string(n) + " of " + std::to_string(calls));
      restore();
      ASSERT_TRUE(pvtest::RunKilledAt(n, run));
      EXPECT_EQ(SettleInterruptedSet(a), "");
      const bool allOld = ReadBytes(a) == "old a" && ReadBytes(b) == "old b" && !fs::exists(c);
      const bool allNew = ReadBytes(a) == "new a" && ReadBytes(b) == "new b" && ReadBytes(c) == "new c";
      EXPECT_TRUE(allOld || allNew);
      EXPECT_FALSE(fs::exists(dir_ / ".a.afl.set"));
      ASSERT_EQ(ReplaceFileSet(files), "");
      EXPECT_EQ(Names(), (std::set<std::string>{"a.afl", "b.bfl", "c.sfl"}));
    }
    // Every failing call: the old files and a failure, or the new ones.
    const long walked = pvtest::WalkFileFaults(
        restore, [&] { return ReplaceFileSet(files).empty(); },
        [&](const pvtest::FaultStep& step) {
          SCOPED_TRACE(step.where());
          if (step.succeeded) {
            EXPECT_EQ(ReadBytes(c), "new c");
          } else {
            EXPECT_EQ(ReadBytes(a), "old a");
            EXPECT_EQ(ReadBytes(b), "old b");
            EXPECT_EQ(Names(), (std::set<std::string>{"a.afl", "b.bfl"}));
          }
        });
    EXPECT_GE(walked, 10);
  }
  std::error_code ec;
  for (std::size_t i = 1; i < folders.size(); ++i) fs::remove_all(folders[i], ec);
  for (const fs::path& p : shmTrashEntries())
    if (!shmTrashBefore.count(p)) fs::remove(p, ec);
}

// A roll-back that cannot put a file back says so and keeps the journal for
// the next settling.
TEST_F(FileOps, AFailedRollBackIsReported) {
  const fs::path a = dir_ / "a.afl", kept = dir_ / ".a.afl.0badc0de.tmp";
  WriteBytes(a, "new a");
  WriteBytes(kept, "old b");
  // The second file's folder is gone: its old version cannot go back.
  const fs::path b = dir_ / "gone" / "b.bfl";
  WriteBytes(dir_ / ".a.afl.set", "PVSET\n" + a.string() + "\n" + (dir_ / ".a.afl.1234abcd.tmp").string() +
                                     "\n\n" + b.string() + "\n" + (dir_ / "gone" / ".b.bfl.x.tmp").string() +
                                     "\n" + kept.string() + "\nEND\n");
  const std::string why = SettleInterruptedSet(a);
  EXPECT_NE(why.find("could not be put back"), std::string::npos) << why;
  EXPECT_NE(why.find(kept.string()), std::string::npos) << why;
  EXPECT_TRUE(fs::exists(dir_ / ".a.afl.set"));
  EXPECT_TRUE(fs::exists(kept));
  // The new file of the set without an old version went.
  EXPECT_FALSE(fs::exists(a));
  // A journal cut short was written before anything changed: it just goes.
  WriteBytes(a, "old a");
  WriteBytes(dir_ / ".a.afl.set", "PVSET\n" + a.string() + "\n");
  EXPECT_EQ(SettleInterruptedSet(a), "");
  EXPECT_EQ(ReadBytes(a), "old a");
  EXPECT_FALSE(fs::exists(dir_ / ".a.afl.set"));
}

}  // namespace
