// The file chores behind File > Sort, File > Delete Error (.err) Files and
// Tools > Renumber: the sorted and renumbered observation file byte for byte,
// refusals and failed file calls that leave it whole, and the listings of
// the observation file's folder.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "leveling/build/filechores.h"
#include "leveling/common/programwide.h"
#include "platform/fileops.h"
#include "support/faultwalk.h"
#include "support/testenv.h"
#include "support/trash.h"

namespace fs = std::filesystem;

namespace choretest {

// Runs the file chores on real files in a temporary folder and compares the bytes left behind. The
// sort tests join lists of records into whole files with Crlf, write them, call the sort, then
// check the returned text, where empty means success, and what the folder holds. The remaining
// tests cover the choice between two program-wide file names, and the finding and deleting of
// error listings.
std::string Crlf(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

// A line with two blocks in the wrong order (31 Dec 1999 belongs before
// 5 Jan 2000) and sequence numbers out of step.
const std::vector<std::string> kUnsorted = {
    "000010*L1*VERTOBS QZV   NATIONAL SURVEY",
    "000020*10*L12345 ",
    "000025*30*0012BM TWELVE",
    "000030*40*000105   Q1234567    R0000001   R0000002",
    "000040*41*00010500120013R08000830",
    "000050*43*00010500120013",
    "000060*40*991231   Q1234567    R0000001   R0000002",
    "000070*41*99123100130014R09000930",
    "000075*42*99123100140015R10001030",
    "000080*43*99123100130014",
    "000999*L1*",
};
// The expected result for kUnsorted. Compared as plain digits 000105 would come before 991231, so
// the order depends on reading the two-digit years as 2000 and 1999. Each block moves whole, its
// *41* to *43* records staying behind their *40*. Numbers restart at 10 in steps of 10, which
// turns the terminator's 000999 into 000110.
const std::vector<std::string> kSorted = {
    "000010*L1*VERTOBS QZV   NATIONAL SURVEY",
    "000020*10*L12345 ",
    "000030*30*0012BM TWELVE",
    "000040*40*991231   Q1234567    R0000001   R0000002",
    "000050*41*99123100130014R09000930",
    "000060*42*99123100140015R10001030",
    "000070*43*99123100130014",
    "000080*40*000105   Q1234567    R0000001   R0000002",
    "000090*41*00010500120013R08000830",
    "000100*43*00010500120013",
    "000110*L1*",
};

class FileChoresTest : public ::testing::Test {
 protected:
  // Only the path of the observation file is set here; a test writes the file itself. The -1 is a
  // number no sort yields, so a refusal that touched lngSeqNo would show.
  void SetUp() override {
    pvtest::IsolateHome();
    dir_ = pvtest::MakeTempDir("chores");
    obs_ = dir_ / "LINE1.hgz";
    strVertObsFileName.clear();
    strRstFileName.clear();
    lngSeqNo = -1;
  }
  // The two names are program-wide and outlive the fixture, so they are cleared for whatever test
  // runs next in the same process.
  void TearDown() override {
    strVertObsFileName.clear();
    strRstFileName.clear();
  }
  fs::path dir_, obs_;
};

TEST_F(FileChoresTest, SortPutsBlocksInDateOrderRenumbersAndTrashesTheOldVersion) {
  pvtest::WriteBytes(obs_, Crlf(kUnsorted));
  const int trashed = pvtest::TrashedFileCount();
  ASSERT_EQ(SortObsFile(obs_.string()), "");
  EXPECT_EQ(pvtest::ReadBytes(obs_), Crlf(kSorted));
  // The last number given out: eleven records in steps of 10.
  EXPECT_EQ(lngSeqNo, 110);
  EXPECT_EQ(pvtest::TrashedFileCount(), trashed + 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
      << "no scratch file left beside the result";
}

TEST_F(FileChoresTest, SortCases) {
  struct Case {
    const char* name;
    // Input and output are whole files. In the "no terminator" case five records become six, the
    // added one being 000060*L1*, with the L1 of the first record. In "same date" block B has two
    // records and block A three, so B moves ahead.
    std::string in;
    std::string out;
  } cases[] = {
      // Already in order: still rewritten, renumbered, and one terminator.
      {"in order", Crlf(kSorted), Crlf(kSorted)},
      {"unix line ends", [] {
         std::string s;
         for (const std::string& l : kUnsorted) s += l + "\n";
         return s;
       }(),
       Crlf(kSorted)},
      // A file that ends in a block record gets its terminator.
      {"no terminator",
       Crlf({"000010*L1*VERTOBS QZV", "000020*40*940612", "000030*41*940612", "000040*40*940610",
             "000050*41*940610"}),
       Crlf({"000010*L1*VERTOBS QZV", "000020*40*940610", "000030*41*940610", "000040*40*940612",
             "000050*41*940612", "000060*L1*"})},
      // On one date the shorter block goes first; blank lines are dropped.
      {"same date",
       Crlf({"000010*L1*VERTOBS QZV", "000020*40*940612A", "000030*41*940612",
             "000040*43*940612", "", "000050*40*940612B", "000060*41*940612", "000070*L1*"}),
       Crlf({"000010*L1*VERTOBS QZV", "000020*40*940612B", "000030*41*940612",
             "000040*40*940612A", "000050*41*940612", "000060*43*940612", "000070*L1*"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Overwrites the previous case's result, so the cases don't depend on their order.
    pvtest::WriteBytes(obs_, c.in);
    ASSERT_EQ(SortObsFile(obs_.string()), "");
    EXPECT_EQ(pvtest::ReadBytes(obs_), c.out);
  }
}

TEST_F(FileChoresTest, SortRefusalsLeaveTheFileUntouched) {
  std::vector<std::string> runningOffItsDate = kUnsorted;
  // Index 7 is the *41* record under the *40* of 991231; its date becomes 991230.
  runningOffItsDate[7] = "000070*41*99123000130014R09000930";
  std::vector<std::string> twoLines = kUnsorted;
  twoLines.insert(twoLines.begin() + 2, "000021*10*L12346 ");
  std::vector<std::string> runningFirst = kUnsorted;
  // Removes the first *40* record, so the *41* of 000105 directly follows the *30* record with no
  // block open.
  runningFirst.erase(runningFirst.begin() + 3);
  struct Case {
    const char* name;
    // The NUL case passes its length, 20 (17 characters, the NUL, CR and LF), because a string
    // built from the bare literal would end at the NUL.
    std::string in;
    // Null means the wording is left open and any non-empty message will do.
    const char* why;
  } cases[] = {
      {"running dated unlike its *40*", Crlf(runningOffItsDate), "*40* record missing or out of order!"},
      {"running before any *40*", Crlf(runningFirst), "*40* record missing or out of order!"},
      {"two *10* records", Crlf(twoLines), "Multiple *10* records found in hgz. file - aborting"},
      // Not a text file: nothing is sorted.
      {"NUL bytes", std::string("000010*L1*VERTOBS\0\r\n", 20), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pvtest::WriteBytes(obs_, c.in);
    const int trashed = pvtest::TrashedFileCount();
    const std::string why = SortObsFile(obs_.string());
    if (c.why)
      EXPECT_EQ(why, c.why);
    else
      EXPECT_NE(why, "");
    EXPECT_EQ(pvtest::ReadBytes(obs_), c.in);
    // Still the value from SetUp. It isn't reset between cases, so a change made by any of them is
    // caught.
    EXPECT_EQ(lngSeqNo, -1);
    EXPECT_EQ(pvtest::TrashedFileCount(), trashed);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  }
  // A missing file is reported, and the failed sort must not create it.
  EXPECT_NE(SortObsFile((dir_ / "none.hgz").string()), "");
  EXPECT_FALSE(fs::exists(dir_ / "none.hgz"));
}

// Every open, write, flush, rename and close failing in turn: the file is
// the old one or the whole sorted one, and success comes only with the
// sorted one.
TEST_F(FileChoresTest, SortFileCallFailuresLeaveTheOldOrTheWholeNewFile) {
  const std::string original = Crlf(kUnsorted), sorted = Crlf(kSorted);
  for (const int err : {0, EIO}) {
    SCOPED_TRACE("errno " + std::to_string(err));
    const long walked = pvtest::WalkFileFaults(
        [&] {
          // Empties the folder, so a file left by one failed step can't upset the count of entries
          // in the next.
          for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
          pvtest::WriteBytes(obs_, original);
        },
        [&] { return SortObsFile(obs_.string()).empty(); },
        [&](const pvtest::FaultStep& step) {
          SCOPED_TRACE(step.where());
          // Ties the report to the bytes: success with the old content fails here, and so does an
          // error with the new content.
          EXPECT_EQ(pvtest::ReadBytes(obs_), step.succeeded ? sorted : original);
          EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
        },
        100000, err);
    // Guards against a walk that meets hardly any file calls and so passes without testing much.
    EXPECT_GE(walked, 5);
  }
  for (const char* step : {"write", "trash", "rename"}) {
    SCOPED_TRACE(step);
    pvtest::WriteBytes(obs_, original);
    // The hook returns an error text for the chosen step and an empty string for the others, which
    // lets them go ahead.
    SetReplaceFailHook([step](std::string_view s) { return s == step ? std::string("Disk full") : std::string(); });
    const std::string why = SortObsFile(obs_.string());
    // Cleared before the checks, so the failure doesn't carry over into later replacements.
    SetReplaceFailHook({});
    // The hook's text must reach the caller inside the returned message.
    EXPECT_NE(why.find("Disk full"), std::string::npos) << why;
    EXPECT_EQ(pvtest::ReadBytes(obs_), original);
  }
}

TEST_F(FileChoresTest, TheObservationFileElseTheResetFile) {
  EXPECT_EQ(ObsOrResetFileName(), "");
  strRstFileName = "/data/RESET.hgz88";
  EXPECT_EQ(ObsOrResetFileName(), "/data/RESET.hgz88");
  // A name of blanks only counts as no name, so the reset file is still chosen.
  strVertObsFileName = "   ";
  EXPECT_EQ(ObsOrResetFileName(), "/data/RESET.hgz88");
  strVertObsFileName = "/data/LINE1.hgz";
  EXPECT_EQ(ObsOrResetFileName(), "/data/LINE1.hgz");
}

TEST_F(FileChoresTest, ErrorListingsOfOneFolderOnly) {
  // Three of the five names should be found: the extension matches in either case, but .err has to
  // come last, which rules out notes.err.txt.
  for (const char* name : {"LINE1_hgz.err", "LINE1_lvl.ERR", "other.err", "LINE1.hgz", "notes.err.txt"})
    pvtest::WriteBytes(dir_ / name, "x\r\n");
  // A folder with a matching name must be neither listed nor deleted.
  fs::create_directory(dir_ / "folder.err");
  const fs::path sub = dir_ / "sub";
  fs::create_directory(sub);
  pvtest::WriteBytes(sub / "deeper.err", "x\r\n");

  // Starts non-empty to show that a successful call clears it.
  std::string why = "stale";
  // The folder is passed with a trailing slash, yet the paths must come back without a doubled
  // separator. The comparison below also fixes their order.
  const std::vector<std::string> found = ErrorFilesIn(dir_.string() + "/", why);
  EXPECT_EQ(why, "");
  const std::vector<std::string> expected = {(dir_ / "LINE1_hgz.err").string(),
                                             (dir_ / "LINE1_lvl.ERR").string(),
                                             (dir_ / "other.err").string()};
  EXPECT_EQ(found, expected);

  EXPECT_EQ(DeleteFiles(found), "");
  for (const std::string& f : found) EXPECT_FALSE(fs::exists(f)) << f;
  for (const fs::path& kept : {dir_ / "LINE1.hgz", dir_ / "notes.err.txt", dir_ / "folder.err", sub / "deeper.err"})
    EXPECT_TRUE(fs::exists(kept)) << kept;
  EXPECT_TRUE(ErrorFilesIn(dir_.string(), why).empty());

  // A missing folder gives an empty list just as a folder without listings does; only the text in
  // why tells them apart.
  EXPECT_TRUE(ErrorFilesIn((dir_ / "missing").string(), why).empty());
  EXPECT_NE(why, "");
}

}  // namespace choretest
