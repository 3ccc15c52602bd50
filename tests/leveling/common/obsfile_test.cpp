// Naming and disk steps of opening an observation file: side-file names,
// the recent pairs in the settings, the copy left in the recycle bin and the
// line-end conversion.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dfilecheck/lineconvert.h"
#include "leveling/common/obsfile.h"
#include "leveling/common/programwide.h"
#include "platform/fileops.h"
#include "platform/settings.h"
#include "support/faultwalk.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

const char* const kObsTitle = "LumbrateObsFileTest";

class RecentPairsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeleteSetting(kObsTitle, "MRUList");
    SyncSettings(kObsTitle);
  }
};

// Files in the trash folder whose name starts with `stem`.
int TrashedCount(const std::string& stem) {
  const fs::path files = fs::path(std::getenv("XDG_DATA_HOME")) / "Trash" / "files";
  int n = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(files, ec))
    if (e.path().filename().string().rfind(stem, 0) == 0) {
      const fs::path info = files.parent_path() / "info" / (e.path().filename().string() + ".trashinfo");
      EXPECT_TRUE(fs::exists(info)) << info;
      ++n;
    }
  return n;
}

std::string TrashedBytes(const std::string& stem) {
  const fs::path files = fs::path(std::getenv("XDG_DATA_HOME")) / "Trash" / "files";
  for (const auto& e : fs::directory_iterator(files))
    if (e.path().filename().string().rfind(stem, 0) == 0) return pvtest::ReadBytes(e.path());
  return "<none>";
}


TEST(ObsFileNames, OpenKeepsTheCaseAndAddsRunListAndKml) {
  strRunListFileName = strKmlFileName = "earlier";
  SetObsFileNames("/data/LINE1.HGZ", ObsFileEvent::Created);
  EXPECT_EQ(strRILoadFileName, "/data/LINE1RI.txt");
  EXPECT_EQ(strTransmitFileName, "/data/Transmit.txt");
  EXPECT_EQ(strProjRptFileName, "/data/ProjRpt.txt");
  EXPECT_EQ(strAbsFileName, "/data/LINE1.abs");
  EXPECT_EQ(strAdjFileName, "/data/LINE1.dat");
  // File New names no running list or map file, and keeps none of the job
  // open before (whose running list View and Print showed for the new job).
  EXPECT_EQ(strRunListFileName, "");
  EXPECT_EQ(strKmlFileName, "");
  SetObsFileNames("/data/LINE1.HGZ", ObsFileEvent::Opened);
  EXPECT_EQ(strRunListFileName, "/data/LINE1.rlst");
  EXPECT_EQ(strKmlFileName, "/data/.kml");
  EXPECT_EQ(strBmsFileName, "/data/LINE1.bms");
  EXPECT_EQ(strBokFileName, "/data/LINE1.bok");
  EXPECT_EQ(strNmoFileName, "/data/LINE1.nmo");
  EXPECT_EQ(strSttFileName, "/data/LINE1.stt");
}

// Side files brought from the old system, where case did not count: each
// built name is the file on disk in any case; a name with no file keeps the
// built spelling (which a new file then takes).
TEST(ObsFileNames, SideFilesOnDiskMatchInAnyCase) {
  pvtest::IsolateHome();
  const fs::path dir = pvtest::MakeTempDir("sidecase");
  for (const char* n : {"LINE1.ABS", "LINE1.BMS", "LINE1.BOK", "LINE1.NMO", "LINE1.STT", "TRANSMIT.TXT",
                        "PROJRPT.TXT", "LINE1RI.TXT", "LINE1.RLST", "JOB.RPT"})
    pvtest::WriteBytes(dir / n, "");
  const std::string d = dir.string() + "/";
  SetObsFileNames(d + "LINE1.HGZ", ObsFileEvent::Opened);
  struct Case { const std::string* name; std::string file; };
  const Case cases[] = {{&strAbsFileName, "LINE1.ABS"},     {&strAdjFileName, "LINE1.dat"},
                        {&strBmsFileName, "LINE1.BMS"},     {&strBokFileName, "LINE1.BOK"},
                        {&strNmoFileName, "LINE1.NMO"},     {&strSttFileName, "LINE1.STT"},
                        {&strTransmitFileName, "TRANSMIT.TXT"}, {&strProjRptFileName, "PROJRPT.TXT"},
                        {&strRILoadFileName, "LINE1RI.TXT"}, {&strRunListFileName, "LINE1.RLST"}};
  for (const Case& c : cases) EXPECT_EQ(*c.name, d + c.file);
  EXPECT_EQ(ResetReportName(d + "job.hgz88"), d + "JOB.RPT");
  EXPECT_EQ(ResetReportName(d + "other.hgz88"), d + "other.rpt");
  EXPECT_TRUE(IsExistingFile(d + "line1.abs"));
  EXPECT_FALSE(IsExistingFile(d + "line1.dat"));
}

TEST_F(RecentPairsTest, EmptyNamesCloseUpAndPairsStayTogether) {
  SaveSetting(kObsTitle, "MRUList", "Name1", "a.hgz");
  SaveSetting(kObsTitle, "MRUList", "DName1", "a.des");
  SaveSetting(kObsTitle, "MRUList", "Name2", "");
  SaveSetting(kObsTitle, "MRUList", "DName2", "lost.des");
  SaveSetting(kObsTitle, "MRUList", "Name3", "c.hgz");
  SaveSetting(kObsTitle, "MRUList", "DName3", "");
  const RecentPairs p = LoadRecentPairs(kObsTitle);
  ASSERT_EQ(p.size(), 2);
  EXPECT_EQ(p.names[0], "a.hgz");
  EXPECT_EQ(p.dnames[0], "a.des");
  EXPECT_EQ(p.names[1], "c.hgz");
  EXPECT_EQ(p.dnames[1], "");
}

TEST_F(RecentPairsTest, ReAddingMovesToFrontWithTheNewDescription) {
  RecentPairs p;
  p.Add("/j/c.hgz", "/j/c-old.des");
  p.Add("/j/b.hgz", "/j/b.des");
  p.Add("/j/a.hgz", "/j/a.des");
  p.Add("/j/c.hgz", "/j/c-new.dsc");
  ASSERT_EQ(p.size(), 3);
  EXPECT_EQ(p.names, (std::vector<std::string>{"/j/c.hgz", "/j/a.hgz", "/j/b.hgz"}));
  EXPECT_EQ(p.dnames, (std::vector<std::string>{"/j/c-new.dsc", "/j/a.des", "/j/b.des"}));
  // A name in another letter case is the same file: its entry moves to
  // the front under the new spelling.
  p.Add("/j/C.hgz", "");
  EXPECT_EQ(p.size(), 3);
  EXPECT_EQ(p.names.front(), "/j/C.hgz");
  EXPECT_EQ(p.dnames.front(), "");
}

TEST_F(RecentPairsTest, NinthPathDropsTheEighthAndAllAreStored) {
  RecentPairs p;
  for (int i = 1; i <= 9; ++i) p.Add("/j/f" + std::to_string(i) + ".hgz", "d" + std::to_string(i));
  ASSERT_EQ(p.size(), 8);
  EXPECT_EQ(p.names.front(), "/j/f9.hgz");
  EXPECT_EQ(p.names.back(), "/j/f2.hgz");
  SaveRecentPairs(kObsTitle, p);
  EXPECT_EQ(GetSetting(kObsTitle, "MRUList", "Name8"), "/j/f2.hgz");
  EXPECT_EQ(GetSetting(kObsTitle, "MRUList", "DName8"), "d2");
  EXPECT_EQ(StoredDescriptionFor(kObsTitle, "/j/f5.hgz", 8), "d5");
  EXPECT_EQ(StoredDescriptionFor(kObsTitle, "/j/f5.hgz", 4), "");  // beyond the entries
  EXPECT_EQ(StoredDescriptionFor(kObsTitle, "/j/F5.hgz", 8), "d5");  // names compared in any case
}

TEST(ObsFileBackup, CopyInRecycleBinFileUnchangedAndBakUntouched) {
  const fs::path dir = pvtest::MakeTempDir("bak");
  const fs::path obs = dir / "keepme.hgz";
  const std::string bytes = "000010*A *VERTOBS \r\n000020*15*X\r\n";
  pvtest::WriteBytes(obs, bytes);
  pvtest::WriteBytes(dir / "keepme.bak", "someone else's file");
  fs::permissions(obs, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_EQ(LeaveCopyInRecycleBin(obs.string()), "");
  EXPECT_EQ(pvtest::ReadBytes(obs), bytes);
  EXPECT_EQ(fs::status(obs).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(pvtest::ReadBytes(dir / "keepme.bak"), "someone else's file");
  EXPECT_EQ(TrashedCount("keepme"), 1);
  EXPECT_EQ(TrashedBytes("keepme"), bytes);
  // Nothing else is left in the folder.
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 2);
}

TEST(ObsFileBackup, RefusedBinLeavesTheFileAsItWas) {
  const fs::path dir = pvtest::MakeTempDir("bakfail");
  const fs::path obs = dir / "stay.hgz";
  pvtest::WriteBytes(obs, "abc\r\n");
  SetReplaceFailHook([](std::string_view step) { return step == "trash" ? "no bin" : ""; });
  const std::string why = LeaveCopyInRecycleBin(obs.string());
  SetReplaceFailHook({});
  EXPECT_NE(why.find(kRecycleBinFailure), std::string::npos) << why;
  EXPECT_EQ(pvtest::ReadBytes(obs), "abc\r\n");
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 1);
  EXPECT_NE(LeaveCopyInRecycleBin((dir / "missing.hgz").string()), "");
}

TEST(ObsFileLineEnds, UnixEndsBecomeCrLfOthersStay) {
  struct Case {
    std::string in, out;
    bool converted;
  } cases[] = {
      {"a\nb\n", "a\r\nb\r\n", true},
      {"a\r\nb\n", "a\r\nb\r\n", true},  // one bare LF is enough
      {"a\r\nb\r\n", "a\r\nb\r\n", false},
      {"", "", false},
      {std::string("a\0\nb", 4), std::string("a\0\nb", 4), false},  // not a text file
  };
  const fs::path dir = pvtest::MakeTempDir("ends");
  for (const Case& c : cases) {
    const fs::path f = dir / "x.hgz";
    pvtest::WriteBytes(f, c.in);
    bool converted = !c.converted;
    std::string err = "x";
    UnixToDosFile(f.string(), err, LineEndRule::AnyBareLf, &converted);
    EXPECT_EQ(err, "");
    EXPECT_EQ(converted, c.converted);
    EXPECT_EQ(pvtest::ReadBytes(f), c.out);
  }
}

// The conversion an open makes; "" on success.
std::string ObsFileTestToDos(const std::string& path) {
  std::string err;
  UnixToDosFile(path, err, LineEndRule::AnyBareLf);
  return err;
}

// Every failing file call and a kill at each one: the observation file keeps
// its old bytes, or (line ends) has the complete CR LF version, and success
// is reported only then.
TEST(ObsFileFaults, BackupAndLineEndsWalkedThroughEveryFailingCall) {
  const fs::path dir = pvtest::MakeTempDir("faults");
  const fs::path obs = dir / "walk.hgz";
  const std::string unix = "000010*A *VERTOBS ABC\n000020*15*NOTE\n";
  const std::string dos = "000010*A *VERTOBS ABC\r\n000020*15*NOTE\r\n";
  auto restore = [&] {
    for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
    pvtest::WriteBytes(obs, unix);
  };
  const long backups = pvtest::WalkFileFaults(
      restore, [&] { return LeaveCopyInRecycleBin(obs.string()).empty(); },
      [&](const pvtest::FaultStep& step) {
        EXPECT_EQ(pvtest::ReadBytes(obs), unix) << step.where();
      });
  EXPECT_GT(backups, 0);
  const long conversions = pvtest::WalkFileFaults(
      restore, [&] { return ObsFileTestToDos(obs.string()).empty(); },
      [&](const pvtest::FaultStep& step) {
        const std::string now = pvtest::ReadBytes(obs);
        EXPECT_TRUE(now == unix || now == dos) << step.where();
        if (step.succeeded) {
          EXPECT_EQ(now, dos) << step.where();
        }
      });
  EXPECT_GT(conversions, 0);

  restore();
  const long calls = pvtest::CountFileCalls([&] {
    LeaveCopyInRecycleBin(obs.string());
    ObsFileTestToDos(obs.string());
  });
  for (long n = 1; n <= calls; ++n) {
    restore();
    const bool killed = pvtest::RunKilledAt(n, [&] {
      LeaveCopyInRecycleBin(obs.string());
      ObsFileTestToDos(obs.string());
    });
    EXPECT_TRUE(killed) << n;
    const std::string now = pvtest::ReadBytes(obs);
    EXPECT_TRUE(now == unix || now == dos) << "killed at call " << n;
  }
}

}  // namespace
