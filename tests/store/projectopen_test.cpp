// Names of a project's files, what a chosen file opens as, and the copy an
// opening leaves in the recycle bin.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "platform/disk.h"
#include "platform/fileops.h"
#include "platform/prompts.h"
#include "platform/recovery.h"
#include "platform/writelock.h"
#include "store/descrecord.h"
#include "store/projectfile.h"
#include "store/projectopen.h"
#include "support/killtable.h"
#include "support/otherwriter.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

class ProjectOpen : public ::testing::Test {
 protected:
  void SetUp() override { ProjectNames{}.Restore(); }
  void TearDown() override { ProjectNames{}.Restore(); }
};

namespace {

// Files in the home trash and their .trashinfo, by name.
std::vector<std::string> TrashedNames() {
  std::vector<std::string> names;
  const fs::path files = fs::path(getenv("XDG_DATA_HOME")) / "Trash" / "files";
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(files, ec)) {
    const fs::path info = files.parent_path() / "info" / (e.path().filename().string() + ".trashinfo");
    if (fs::exists(info)) names.push_back(e.path().filename().string());
  }
  return names;
}

}  // namespace

TEST_F(ProjectOpen, ChosenFileKinds) {
  struct Case {
    const char* path;
    ChosenKind kind;
    const char* des;
    const char* title;
  };
  const Case cases[] = {
      {"/w/job.des", ChosenKind::Project, "/w/job.des", ""},
      {"/w/job.DES", ChosenKind::Project, "/w/job.DES", ""},
      {"/w/job.ha", ChosenKind::UnifiedHa, "/w/job.des", "Open .ha file"},
      {"/w/SURVEY.LST", ChosenKind::UnifiedLst, "/w/SURVEY.des", "Open .lst file"},
      {"/w/job.dsc", ChosenKind::DFile, "/w/job.des", "Open .dsc file"},
      {"/w/survey.dsc.83", ChosenKind::DFile, "/w/survey_83.des", "Open .dsc file"},
      {"/w/survey.DSC.27", ChosenKind::DFile, "/w/survey_27.des", "Open .dsc file"},
      {"/w/survey.dsc.Pr", ChosenKind::DFile, "/w/survey_pr.des", "Open .dsc file"},
      // The letters count without a point before them: "alpha" is a
      // unified file whose project drops the last three characters.
      {"/w/alpha", ChosenKind::UnifiedHa, "/w/al.des", "Open .ha file"},
      {"/w/notes.txt", ChosenKind::Project, "/w/notes.txt", ""},
      {"ha", ChosenKind::UnifiedHa, ".des", "Open .ha file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const ChosenFile f = ClassifyChosenFile(c.path);
    EXPECT_EQ(f.kind, c.kind);
    EXPECT_EQ(f.desFileName, c.des);
    EXPECT_EQ(f.warningTitle, c.title);
  }
  EXPECT_EQ(ErrFileNameForChosen("/w/survey.dsc.83"), "/w/survey.dsc.err");
  EXPECT_EQ(ErrFileNameForChosen("/w/job.des"), "/w/job.err");
}

TEST_F(ProjectOpen, EachCommandSetsItsOwnSideFiles) {
  strDesFileName = "/a/old.des";
  SetSideFileNames(SideFileEvent::Opened);
  strErrFileName = "/a/old.err";
  EXPECT_EQ(strNbrFileName, "/a/old.nbr");
  EXPECT_EQ(strDisFileName, "/a/old.dis");
  EXPECT_EQ(strGflFileName, "/a/old.gfl");

  strDesFileName = "/b/new.des";
  SetSideFileNames(SideFileEvent::NewProject);
  EXPECT_EQ(strInxFileName, "/b/new.inx");
  EXPECT_EQ(strHaFileName, "/b/new.ha");
  EXPECT_EQ(strErrFileName, "/b/new_des.err");
  EXPECT_EQ(strTxtFileName, "/b/new_t.txt");
  EXPECT_EQ(strPoiFileName, "/b/new_poi.csv");
  EXPECT_EQ(strCsvFileName, "/b/new.csv");
  // No name is left to the project open before: its reports would be
  // shown (and written over) as the new project's.
  EXPECT_EQ(strNbrFileName, "/b/new.nbr");
  EXPECT_EQ(strDisFileName, "/b/new.dis");
  EXPECT_EQ(strGflFileName, "/b/new.gfl");

  strDesFileName = "/c/copy.des";
  SetSideFileNames(SideFileEvent::SavedAs);
  EXPECT_EQ(strInxFileName, "/c/copy.inx");
  EXPECT_EQ(strHaFileName, "/c/copy.ha");
  // Save as names the side files as opening the copy does: the exports
  // of the project copied are not written over.
  EXPECT_EQ(strErrFileName, "/c/copy.err");
  EXPECT_EQ(strTxtFileName, "/c/copy_t.txt");
  EXPECT_EQ(strPoiFileName, "/c/copy_poi.csv");
  EXPECT_EQ(strCsvFileName, "/c/copy.csv");
  EXPECT_EQ(strNbrFileName, "/c/copy.nbr");
  EXPECT_EQ(strDisFileName, "/c/copy.dis");
  EXPECT_EQ(strGflFileName, "/c/copy.gfl");

  const ProjectNames saved = ProjectNames::Current();
  ProjectNames{}.Restore();
  EXPECT_EQ(strDesFileName, "");
  EXPECT_EQ(strGflFileName, "");
  saved.Restore();
  EXPECT_EQ(strDesFileName, "/c/copy.des");
  EXPECT_EQ(strNbrFileName, "/c/copy.nbr");
}

TEST_F(ProjectOpen, KeepCopyLeavesTheFileInPlaceAndAVersionInTheBin) {
  const fs::path dir = pvtest::MakeTempDir("keep");
  const fs::path des = dir / "job.des";
  const std::string bytes(25550, 'x');
  pvtest::WriteBytes(des, bytes);
  fs::permissions(des, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const auto stamp = fs::last_write_time(des) - std::chrono::hours(48);
  fs::last_write_time(des, stamp);
  // A file of the user's at the name base + ".bak" is not the copy's.
  pvtest::WriteBytes(dir / "job.bak", "the user's own");

  EXPECT_EQ(KeepCopyInRecycleBin(des.string()), "");
  EXPECT_EQ(pvtest::ReadBytes(des), bytes);
  EXPECT_EQ(fs::last_write_time(des), stamp);
  EXPECT_EQ(fs::status(des).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(pvtest::ReadBytes(dir / "job.bak"), "the user's own");
  const auto trashed = TrashedNames();
  EXPECT_EQ(std::count(trashed.begin(), trashed.end(), "job.bak"), 0);
  ASSERT_EQ(std::count(trashed.begin(), trashed.end(), "job.des"), 1);
  EXPECT_EQ(pvtest::ReadBytes(fs::path(getenv("XDG_DATA_HOME")) / "Trash" / "files" / "job.des"),
            bytes);

  // A missing project has nothing to keep.
  EXPECT_EQ(KeepCopyInRecycleBin((dir / "none.des").string()), "");
  // A project not named ".des" keeps its copy beside itself, not in the
  // folder above.
  const fs::path bare = dir / "ab";
  pvtest::WriteBytes(bare, "bare");
  pvtest::WriteBytes(dir / "ab.bak", "the user's ab");
  EXPECT_EQ(KeepCopyInRecycleBin(bare.string()), "");
  EXPECT_EQ(pvtest::ReadBytes(bare), "bare");
  const std::string b = bare.string();
  EXPECT_FALSE(fs::exists(b.substr(0, b.size() - 4) + ".bak"));
  EXPECT_EQ(pvtest::ReadBytes(dir / "ab.bak"), "the user's ab");
  // Nothing else is left in the folder: no copy under any name.
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"ab", "ab.bak", "job.bak", "job.des"}));
}

// The opening's copy for the recycle bin, killed at each of its file calls,
// then the next opening of the project: the project is at its name as it
// was (its copy in the bin or not yet), and nothing is left hidden beside
// it. Before, a kill between the project's move to the bin and its copy's
// rename left the name empty, the only whole copy in the folder under a
// scratch name that the next File > Open did not name and a later opening
// deleted.
TEST_F(ProjectOpen, AnOpeningsCopyKilledAtEachStepLeavesTheProjectAtItsName) {
  const fs::path dir = pvtest::MakeTempDir("keepkill");
  const fs::path des = dir / "big.des";
  const std::string bytes(3 * 12775, 'k');
  const long calls = pvtest::CountFileCalls([&] {
    pvtest::WriteBytes(des, bytes);
    KeepCopyInRecycleBin(des.string());
  });
  for (long n = 1; n <= calls; ++n) {
    SCOPED_TRACE("killed at file call " + std::to_string(n) + " of " + std::to_string(calls));
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path(), ec);
    pvtest::WriteBytes(des, bytes);
    if (!pvtest::RunKilledAt(n, [&] { KeepCopyInRecycleBin(des.string()); })) continue;
    // The next File > Open looks in the folder, then keeps its own copy.
    LookInFolderOf(des);
    EXPECT_EQ(KeepCopyInRecycleBin(des.string()), "");
    EXPECT_TRUE(fs::exists(des));
    if (fs::exists(des)) {
      EXPECT_TRUE(pvtest::ReadBytes(des) == bytes);
    }
    EXPECT_EQ(pvtest::HiddenBeside({des}), std::vector<std::string>{});
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"big.des"});
  }
  fs::remove_all(dir);
}

TEST_F(ProjectOpen, WhenTheBinRefusesTheProjectStaysAndNoCopyIsLeft) {
  const fs::path dir = pvtest::MakeTempDir("refuse");
  const fs::path des = dir / "job.des";
  pvtest::WriteBytes(des, "project bytes");
  // A data folder that is a file: the recycle bin cannot be made.
  const std::string home = getenv("XDG_DATA_HOME");
  const fs::path blocker = dir / "not-a-folder";
  pvtest::WriteBytes(blocker, "");
  setenv("XDG_DATA_HOME", blocker.c_str(), 1);
  const std::string why = KeepCopyInRecycleBin(des.string());
  const std::string why2 = RecycleReplacedFile(des.string());
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  EXPECT_EQ(why.rfind(kRecycleBinFailure, 0), 0u) << why;
  EXPECT_EQ(why2.rfind(kRecycleBinFailure, 0), 0u) << why2;
  EXPECT_EQ(pvtest::ReadBytes(des), "project bytes");
  EXPECT_FALSE(fs::exists(dir / "job.bak"));
}

TEST_F(ProjectOpen, CopyProjectFile) {
  const fs::path dir = pvtest::MakeTempDir("copy");
  const fs::path des = dir / "job.des";
  const std::string bytes(12775, 'p');
  pvtest::WriteBytes(des, bytes);
  // Onto an existing file: the old one goes to the recycle bin.
  pvtest::WriteBytes(dir / "other.des", "old other");
  EXPECT_EQ(CopyProjectFile(des.string(), (dir / "other.des").string()), "");
  EXPECT_EQ(pvtest::ReadBytes(dir / "other.des"), bytes);
  const auto trashed = TrashedNames();
  EXPECT_NE(std::find(trashed.begin(), trashed.end(), "other.des"), trashed.end());
  // Onto itself by another spelling of the path: still whole.
  EXPECT_EQ(CopyProjectFile(des.string(), (dir / "." / "job.des").string()), "");
  EXPECT_EQ(pvtest::ReadBytes(des), bytes);
  // A missing source changes nothing.
  EXPECT_NE(CopyProjectFile((dir / "none.des").string(), (dir / "x.des").string()), "");
  EXPECT_FALSE(fs::exists(dir / "x.des"));
}

// File > Open of a D-file over a project the other program is writing: the
// project is set aside once the other's write is made, so the bin keeps the
// project with the other's change, and the imported project takes the name.
// Set aside mid-write, the other's replacement landed at the name, the
// import wrote over it, and the change was in neither.
TEST_F(ProjectOpen, AProjectIsSetAsideOnlyOnceTheOtherProgramsWriteIsMade) {
  SetWriteLockWaits(std::chrono::milliseconds(5000), std::chrono::milliseconds(2000));
  const fs::path dir = pvtest::MakeTempDir("aside");
  const fs::path des = dir / "asidejob.des";
  pvtest::WriteBytes(des, "OLD\r\n");
  {
    pvtest::OtherWriter other(
        des,
        [&] {
          std::string bytes;
          if (disk::Exists(des)) bytes = pvtest::ReadBytes(des);
          return ReplaceFileSafely(des, bytes + "OTHER\r\n", OldVersion::Delete);
        },
        300);
    ASSERT_TRUE(other.started());
    ProjectSetAside aside;
    ASSERT_EQ(aside.SetAside(des.string()), "");
    EXPECT_EQ(other.Finish(), "");
    ASSERT_EQ(ReplaceFileSafely(des, "NEW\r\n", OldVersion::Delete), "");  // the import's project
    ASSERT_EQ(aside.Replaced(), "");
  }
  SetWriteLockWaits({}, {});
  EXPECT_EQ(pvtest::ReadBytes(des), "NEW\r\n");
  std::vector<std::string> kept;
  const fs::path files = fs::path(getenv("XDG_DATA_HOME")) / "Trash" / "files";
  for (const std::string& name : TrashedNames())
    if (name.rfind("asidejob", 0) == 0) kept.push_back(pvtest::ReadBytes(files / name));
  EXPECT_EQ(kept, std::vector<std::string>{"OLD\r\nOTHER\r\n"});
  EXPECT_EQ(WriteLocksHeldHere(), 0);
  fs::remove_all(dir);
}

// The project set aside is the user's until the import's project has taken
// its name: the other program's clearing of a killed writer's scratch files
// beside the project, meanwhile, leaves it. Before, it bore a scratch file's
// name and was removed, and Replaced() then lost the new project too.
TEST_F(ProjectOpen, TheProjectSetAsideIsNoScratchFileOfAKilledWriter) {
  const fs::path dir = pvtest::MakeTempDir("asidescratch");
  const fs::path des = dir / "asidescratch.des";
  pvtest::WriteBytes(des, "OLD\r\n");
  {
    ProjectSetAside aside;
    ASSERT_EQ(aside.SetAside(des.string()), "");
    pvtest::WriteBytes(des, "NEW\r\n");  // the import's project, at the name
    pvtest::OtherWriter other(des, [&] {
      RemoveScratchFilesBeside(des);
      return std::string();
    }, 0);
    ASSERT_TRUE(other.started());
    EXPECT_EQ(other.Finish(), "");
    ASSERT_EQ(aside.Replaced(), "");
  }
  EXPECT_EQ(pvtest::ReadBytes(des), "NEW\r\n");
  std::vector<std::string> kept;
  const fs::path files = fs::path(getenv("XDG_DATA_HOME")) / "Trash" / "files";
  for (const std::string& name : TrashedNames())
    if (name.rfind("asidescratch", 0) == 0) kept.push_back(pvtest::ReadBytes(files / name));
  EXPECT_EQ(kept, std::vector<std::string>{"OLD\r\n"});
  fs::remove_all(dir);
}

namespace {

// A project file: its header record only.
std::string HeaderOnlyProject(const std::string& title) {
  DescRecord r;
  ClearRecord(r);
  r.SSN = "0000";
  r.DateSet = "20200105";
  r.NewText = title;
  r.EndMark = "@";
  return std::string(RecordBytes(r));
}

// File > Open of a D-file over `des`, killed in the middle of its import:
// the project set aside, and (`made`) the import's project at its name.
void KilledImportOver(const fs::path& des, const std::string& made) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    DropInheritedWriteLocks();
    ProjectSetAside aside;
    if (!aside.SetAside(des.string()).empty()) ::_exit(3);
    if (!made.empty() && !ReplaceFileSafely(des, made, OldVersion::Delete).empty()) ::_exit(4);
    ::kill(::getpid(), SIGKILL);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
}

}  // namespace

// File > Open of a D-file over a project, killed in the middle of the
// import. The next taker of the project's name (here the opening) brings
// the project set aside back when the name is free, and says nothing; when
// the import's project has the name, the one set aside gets a name of its
// own beside it, not hidden, and the user is told (once no lock is held)
// where it is and how to put it back; a second one the same, under the next
// free name. Before, it stayed hidden beside the project, and no window
// ever named it. A project set aside by an earlier build, under a name of
// its run (".<name>.<8 hex>.aside", no lock left on it), is settled the
// same: by the taker of a name not there, and by the opening of the project.
TEST_F(ProjectOpen, AProjectAnImportSetAsideComesBackOrIsNamed) {
  auto prompts = std::make_shared<ScriptedPrompts>();
  InstallPrompts(prompts);
  const fs::path dir = pvtest::MakeTempDir("killedimport");
  const fs::path des = dir / "p.des";
  const std::string old = HeaderOnlyProject("OLD"), made = HeaderOnlyProject("IMPORTED");
  struct Row {
    const char* what;
    std::string made;    // what the import left at the name ("": nothing)
    std::string named;   // where the old project is then
    bool earlier = false;  // set aside under the earlier build's per-run name
  };
  const Row rows[] = {{"killed before its project was made", "", "p.des"},
                      {"killed after its project was made", made, "p (set aside).des"},
                      {"killed after its project was made, again", made, "p (set aside 2).des"},
                      {"earlier build, killed before its project was made", "", "p.des", true},
                      {"earlier build, killed after its project was made", made, "p (set aside 3).des", true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    pvtest::WriteBytes(des, old);
    if (row.earlier) {
      fs::rename(des, dir / ".p.des.0c4f9a7e.aside");
      if (!row.made.empty()) pvtest::WriteBytes(des, row.made);
    } else {
      KilledImportOver(des, row.made);
    }
    prompts->asked.clear();
    std::string err;
    LoadDesFile(des.string(), err);
    EXPECT_EQ(err, "");
    EXPECT_EQ(pvtest::ReadBytes(des), row.made.empty() ? old : row.made);
    EXPECT_EQ(pvtest::ReadBytes(dir / row.named), old);
    EXPECT_EQ(pvtest::HiddenBeside({des}), std::vector<std::string>{});
    if (row.made.empty()) {
      EXPECT_EQ(prompts->messages(), std::vector<std::string>{});
    } else {
      ASSERT_EQ(prompts->messages().size(), 1u);
      const std::string told = prompts->messages()[0];
      EXPECT_NE(told.find(des.string()), std::string::npos) << told;
      EXPECT_NE(told.find((dir / row.named).string()), std::string::npos) << told;
      EXPECT_NE(told.find("rename " + std::string(row.named) + " to p.des"), std::string::npos) << told;
    }
    EXPECT_EQ(WriteLocksHeldHere(), 0);
  }
  InstallPrompts(std::make_shared<ScriptedPrompts>());
  fs::remove_all(dir);
}

// An import under way in another process holds the project it set aside:
// a writer or an opening of the project's name meanwhile leaves it where
// it is, and the import puts it back itself when it fails. The same for an
// import of an earlier build, which held its lock on the project set aside
// under a name of its run.
TEST_F(ProjectOpen, AnImportUnderWayKeepsItsProjectSetAside) {
  for (const bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "earlier build" : "this build");
    const fs::path dir = pvtest::MakeTempDir("liveimport");
    const fs::path des = dir / "p.des";
    pvtest::WriteBytes(des, "OLD\r\n");
    int toParent[2], toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      DropInheritedWriteLocks();
      if (earlier) {
        const fs::path aside = dir / ".p.des.5e0b12d3.aside";
        FileWriteLock lock;
        const bool ok = lock.take(des).empty() && disk::Rename(des, aside).empty();
        const char said = ok ? 'g' : 'x';
        if (::write(toParent[1], &said, 1) != 1) ::_exit(3);
        char go = 0;
        if (::read(toChild[0], &go, 1) != 1) ::_exit(4);
        if (!disk::Rename(aside, des).empty()) ::_exit(5);  // the import failed
      } else {
        ProjectSetAside aside;
        const char said = aside.SetAside(des.string()).empty() ? 'g' : 'x';
        if (::write(toParent[1], &said, 1) != 1) ::_exit(3);
        char go = 0;
        if (::read(toChild[0], &go, 1) != 1) ::_exit(4);
      }  // the import failed: the project comes back
      ::_exit(0);
    }
    char said = 0;
    ASSERT_EQ(::read(toParent[0], &said, 1), 1);
    ASSERT_EQ(said, 'g');
    EXPECT_FALSE(fs::exists(des));
    {
      FileWriteLock look;
      EXPECT_EQ(look.takeForRecovery(des), "");
    }
    EXPECT_FALSE(fs::exists(des));
    EXPECT_EQ(pvtest::HiddenBeside({des}).size(), 1u);
    const char go = 'g';
    ASSERT_EQ(::write(toChild[1], &go, 1), 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(pvtest::ReadBytes(des), "OLD\r\n");
    EXPECT_EQ(pvtest::HiddenBeside({des}), std::vector<std::string>{});
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) ::close(fd);
    fs::remove_all(dir);
  }
}

namespace {

// A set replacing `des` and `side` together, killed once both new files
// have the names: the journal beside them, the old versions kept aside.
bool KilledSetAfterItsRenames(const fs::path& des, const fs::path& side, const std::string& oldDes,
                              const std::string& newDes) {
  auto restore = [&] {
    for (const auto& e : fs::directory_iterator(des.parent_path())) fs::remove(e.path());
    pvtest::WriteBytes(des, oldDes);
    pvtest::WriteBytes(side, "old side\r\n");
  };
  auto run = [&] { ReplaceFilesTogether({{des, newDes}, {side, "new side\r\n"}}); };
  restore();
  const long calls = pvtest::CountFileCalls(run);
  for (long n = calls; n >= 1; --n) {
    restore();
    if (!pvtest::RunKilledAt(n, run)) continue;
    if (pvtest::ReadBytes(des) == newDes && pvtest::ReadBytes(side) == "new side\r\n" &&
        !pvtest::HiddenBeside({des}).empty())
      return true;
  }
  return false;
}

}  // namespace

// Two openings of one project at once (two users, or both programs) after
// a set over it was killed with its new files in place: the first to get
// the project's lock rolls the set back, and the other waits for that as
// it waits for a writer, then opens the project as it was put back. Before,
// the other took the lock of the version the settling put back at the name
// while the settling still ran, and copied the project while the first
// moved it to the recycle bin: "Unable to save original to recycle bin! …
// the copy is incomplete", and no opening.
TEST_F(ProjectOpen, TwoOpeningsOfAKilledProjectAtOnceBothOpenTheSettledProject) {
  const fs::path dir = pvtest::MakeTempDir("twoopen");
  const fs::path des = dir / "big.des", side = dir / "big.abs";
  std::string oldDes, newDes;
  for (int i = 0; oldDes.size() < (std::size_t{6} << 20); ++i) oldDes += "OLD mark " + std::to_string(i) + "\r\n";
  for (int i = 0; newDes.size() < (std::size_t{4} << 20); ++i) newDes += "NEW mark " + std::to_string(i) + "\r\n";
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_TRUE(KilledSetAfterItsRenames(des, side, oldDes, newDes));
    // A writer of the other program holds the project while both openings
    // start: they wait for it, then run at once.
    int held[2], go[2];
    ASSERT_EQ(::pipe(held), 0);
    ASSERT_EQ(::pipe(go), 0);
    std::fflush(nullptr);
    const pid_t holder = ::fork();
    if (holder == 0) {
      const int fd = ::open(des.c_str(), O_RDONLY);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(3);
      const char ok = 'h';
      if (::write(held[1], &ok, 1) != 1) ::_exit(4);
      char stop = 0;
      if (::read(go[0], &stop, 1) != 1) ::_exit(5);
      ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(held[0], &ok, 1), 1);
    const fs::path said[2] = {dir.parent_path() / ("said0_" + dir.filename().string()),
                              dir.parent_path() / ("said1_" + dir.filename().string())};
    pid_t openers[2];
    for (int k = 0; k < 2; ++k) {
      std::fflush(nullptr);
      openers[k] = ::fork();
      if (openers[k] == 0) {
        DropInheritedWriteLocks();
        const std::string why = KeepCopyInRecycleBin(des.string());
        pvtest::WriteBytes(said[k], why);
        ::_exit(why.empty() ? 0 : 1);
      }
    }
    ::usleep(200 * 1000);
    const char stop = 's';
    ASSERT_EQ(::write(go[1], &stop, 1), 1);
    int status = 0;
    ::waitpid(holder, &status, 0);
    for (int k = 0; k < 2; ++k) {
      ::waitpid(openers[k], &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << pvtest::ReadBytes(said[k]);
      fs::remove(said[k]);
    }
    for (int fd : {held[0], held[1], go[0], go[1]}) ::close(fd);
    EXPECT_TRUE(pvtest::ReadBytes(des) == oldDes);
    EXPECT_EQ(pvtest::ReadBytes(side), "old side\r\n");
    EXPECT_EQ(pvtest::HiddenBeside({des, side}), std::vector<std::string>{});
    if (::testing::Test::HasFailure()) break;
  }
  fs::remove_all(dir);
}
