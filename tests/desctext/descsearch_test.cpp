// Search and replace over description texts: the text rules, the project
// walk in SSN order, and Replace All on real project files (byte for byte,
// refusals, every file-call failure).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "desctext/descsearch.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "support/faultwalk.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kSearchRecLen = kDescRecordLength;

struct SearchMark {
  const char* ssn;
  std::string text;
};

std::string SearchRecord(const std::string& ssn, const std::string& text, bool nulText = false) {
  DescRecord r;
  ClearRecord(r);
  r.SSN = ssn;
  r.Designation = "MARK " + ssn;
  r.NewText = text;
  if (nulText) r.NewText.fillNuls();
  r.ProgVersion = "0.0";
  r.EndMark = "@";
  return std::string(RecordBytes(r));
}

// Marks 0001..`count`, "CURB" in every `every`th text.
std::vector<std::string> SearchMarks(int count, int every) {
  std::vector<std::string> marks;
  for (int s = 1; s <= count; ++s) {
    char ssn[8];
    std::snprintf(ssn, sizeof ssn, "%04d", s);
    marks.push_back(SearchRecord(ssn, s % every == 0 ? "CURB" : "NONE"));
  }
  return marks;
}

// The record of `recNo` (1-based) of a project's bytes.
DescRecord SearchRecordAt(const std::string& bytes, std::size_t recNo) {
  DescRecord r;
  SetRecordBytes(r, std::string_view(bytes).substr((recNo - 1) * kSearchRecLen, kSearchRecLen));
  return r;
}

class DescSearchProject : public ProgramStateTest {
 protected:
  fs::path dir;
  fs::path des;
  std::string original;

  void SetUp() override {
    ProgramStateTest::SetUp();
    dir = pvtest::MakeTempDir("search");
    des = dir / "p.des";
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(des, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir, ec);
    ProgramStateTest::TearDown();
  }

  // Writes the project (header first, marks in the order given) and indexes it.
  void Write(const std::vector<std::string>& records) {
    original = SearchRecord("0000", "");
    for (const std::string& r : records) original += r;
    pvtest::WriteBytes(des, original);
    strDesFileName = des.string();
    std::string err;
    IndexDesFile(strDesFileName, err);
    ASSERT_EQ(err, "");
  }
  std::string OnDisk() const { return pvtest::ReadBytes(des); }
};

// --- The text rules -----------------------------------------------------------------------

TEST(DescSearchText, FindFrom) {
  struct Case {
    const char* text;
    const char* find;
    std::size_t from;
    std::size_t expected;
  };
  const std::size_t none = std::string::npos;
  const Case cases[] = {
      {"CURB AT CURB", "CURB", 0, 0},  // a hit at the very first character
      {"CURB AT CURB", "CURB", 1, 8},
      {"CURB AT CURB", "CURB", 9, none},
      {"CURB AT CURB", "curb", 0, none},  // exact case
      {"A\r\nB", "\r\nB", 0, 1},         // a line break counts as two
      {"ABC", "", 0, none},
      {"ABC", "C", 3, none},
      {"ABC", "C", 7, none},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindTextFrom(c.text, c.find, c.from), c.expected) << c.text << " / " << c.find;
}

TEST(DescSearchText, ReplaceEveryAndTheFieldWidth) {
  EXPECT_EQ(ReplaceEvery("AB AB AB", "AB", "XYZ"), "XYZ XYZ XYZ");
  EXPECT_EQ(ReplaceEvery("AAAA", "AA", "A"), "AA");  // left to right, not overlapping
  EXPECT_EQ(ReplaceEvery("A A", "A", "AA"), "AA AA");
  EXPECT_EQ(ReplaceEvery("ABC", "", "X"), "ABC");
  EXPECT_EQ(ReplaceEvery("ABC", "B", ""), "AC");

  EXPECT_TRUE(FitsDescTextField(std::string(4900, 'X')));
  EXPECT_TRUE(FitsDescTextField(std::string(4900, 'X') + "   "));
  EXPECT_FALSE(FitsDescTextField(std::string(4900, 'X') + "Y"));
  EXPECT_FALSE(FitsDescTextField(std::string(4899, 'X') + "  Y"));
}

TEST(DescSearchText, Messages) {
  EXPECT_EQ(ReplacementsMadeMessage(3, {}), " 3 replacements made.");
  EXPECT_EQ(ReplacementsMadeMessage(0, {}), " 0 replacements made.");
  EXPECT_EQ(ReplacementsMadeMessage(1, {12, 345}),
            " 1 replacements made.\r\n\r\nText would exceed 4900 characters, not changed:\r\n0012\r\n0345");
  EXPECT_EQ(TooLongToWriteMessage(7), "Text exceeds 4900 characters.\r\nThe description of 0007 was not changed.");
}

// --- The walk -----------------------------------------------------------------------------

TEST_F(DescSearchProject, FindWalksInSsnOrderAndLeavesCurDesc) {
  // File order 30, 12, 20: the lowest SSN with a hit comes first.
  Write({SearchRecord("0030", "CURB"), SearchRecord("0012", "X CURB"), SearchRecord("0020", "NONE"),
         SearchRecord("0040", "", true)});
  ClearDescRecord();
  CurDesc.Designation = "KEPT";
  DescRecord rec;
  std::string err;
  EXPECT_EQ(FindInDescriptions(strDesFileName, "CURB", intLowSSN, intHighSSN, rec, err), 12);
  EXPECT_EQ(rec.Designation.trimmed(), "MARK 0012");
  EXPECT_EQ(FindInDescriptions(strDesFileName, "CURB", 13, intHighSSN, rec, err), 30);
  EXPECT_EQ(FindInDescriptions(strDesFileName, "CURB", 31, intHighSSN, rec, err), 0);
  EXPECT_EQ(FindInDescriptions(strDesFileName, "CURB", 1, 11, rec, err), 0);
  EXPECT_EQ(rec.Designation.trimmed(), "MARK 0030");  // a miss leaves the record alone
  EXPECT_EQ(err, "");
  EXPECT_EQ(CurDesc.Designation.trimmed(), "KEPT");
}

TEST_F(DescSearchProject, FindReportsAnUnreadableProject) {
  Write({SearchRecord("0001", "CURB")});
  fs::remove(des);
  DescRecord rec;
  std::string err;
  EXPECT_EQ(FindInDescriptions(strDesFileName, "CURB", 1, 1, rec, err), 0);
  EXPECT_EQ(err, "Could not read " + strDesFileName + ":\r\nFile not found");
}

// --- Replace All ------------------------------------------------------------------------

TEST_F(DescSearchProject, ReplaceAllChangesExactlyTheRecordsWithHits) {
  const std::string hitTwice = "CURB ON CURB";
  Write({SearchRecord("0030", "CURB"), SearchRecord("0012", hitTwice), SearchRecord("0020", "NONE"),
         SearchRecord("0040", "", true), SearchRecord("0013", "THE CURB.")});
  ClearDescRecord();
  CurDesc.Designation = "KEPT";
  const ReplaceAllOutcome got = ReplaceInAllDescriptions(strDesFileName, "CURB", "KERB STONE");
  ASSERT_TRUE(got.ok()) << got.writeError << got.failure;
  EXPECT_EQ(got.count, 3);  // descriptions, not occurrences
  EXPECT_TRUE(got.tooLong.empty());
  EXPECT_EQ(CurDesc.Designation.trimmed(), "KEPT");

  // Expected: the originals with the new text and the write stamp.
  std::string expected = original;
  auto change = [&](std::size_t recNo, const std::string& text) {
    DescRecord r = SearchRecordAt(original, recNo);
    r.NewText = text;
    r.ProgVersion = RecordVersionText();
    r.EndMark = "@";
    expected.replace((recNo - 1) * kSearchRecLen, kSearchRecLen, RecordBytes(r));
  };
  change(2, "KERB STONE");
  change(3, "KERB STONE ON KERB STONE");
  change(6, "THE KERB STONE.");
  EXPECT_TRUE(OnDisk() == expected);
  EXPECT_EQ(intSSNIndex[12], 3);
}

TEST_F(DescSearchProject, ReplaceAllOfWholeFieldsAndSingleCharacters) {
  const std::string whole(4900, 'Q');
  Write({SearchRecord("0001", whole), SearchRecord("0002", "A.B.")});
  ReplaceAllOutcome got = ReplaceInAllDescriptions(strDesFileName, whole, "SHORT");
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got.count, 1);
  EXPECT_EQ(SearchRecordAt(OnDisk(), 2).NewText.trimmed(), "SHORT");
  got = ReplaceInAllDescriptions(strDesFileName, ".", "");
  EXPECT_EQ(got.count, 1);
  EXPECT_EQ(SearchRecordAt(OnDisk(), 3).NewText.trimmed(), "AB");
}

// A description that would grow past 4,900 characters is left whole and
// named; the others are still changed.
TEST_F(DescSearchProject, ReplaceAllNeverCutsADescription) {
  const std::string nearlyFull = std::string(4890, 'X') + " CURB";
  Write({SearchRecord("0007", nearlyFull), SearchRecord("0003", "CURB"), SearchRecord("0005", "CURB")});
  const ReplaceAllOutcome got = ReplaceInAllDescriptions(strDesFileName, "CURB", "CONCRETE CURB");
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got.count, 2);
  EXPECT_EQ(got.tooLong, std::vector<int>({7}));
  const std::string now = OnDisk();
  EXPECT_EQ(now.substr(kSearchRecLen, kSearchRecLen), original.substr(kSearchRecLen, kSearchRecLen));
  EXPECT_EQ(SearchRecordAt(now, 3).NewText.trimmed(), "CONCRETE CURB");
  // Only trailing blanks are given up: a text that still fits is written.
  Write({SearchRecord("0001", std::string(4896, 'X') + "CURB")});
  EXPECT_EQ(ReplaceInAllDescriptions(strDesFileName, "CURB", "CUR").count, 1);
}

TEST_F(DescSearchProject, NothingToReplaceLeavesTheFileAlone) {
  Write({SearchRecord("0001", "NONE"), SearchRecord("0002", "", true)});
  struct stat before {};
  ASSERT_EQ(::stat(des.c_str(), &before), 0);
  for (const char* find : {"CURB", ""}) {
    const ReplaceAllOutcome got = ReplaceInAllDescriptions(strDesFileName, find, "X");
    EXPECT_TRUE(got.ok());
    EXPECT_EQ(got.count, 0);
  }
  struct stat after {};
  ASSERT_EQ(::stat(des.c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_TRUE(OnDisk() == original);
}

TEST_F(DescSearchProject, AReadOnlyProjectIsRefusedWhole) {
  Write({SearchRecord("0001", "CURB"), SearchRecord("0002", "CURB")});
  fs::permissions(des, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const ReplaceAllOutcome got = ReplaceInAllDescriptions(strDesFileName, "CURB", "X");
  // The refusal names the project and the reason.
  const std::string refusal = "Could not write to .des file!\r\n" + strDesFileName + "\r\nPermission denied";
  EXPECT_EQ(got.writeError, refusal);
  EXPECT_EQ(got.failure, "");
  EXPECT_EQ(got.count, 0);
  EXPECT_TRUE(OnDisk() == original);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  // Replace's one-record write is refused the same way.
  DescRecord rec = SearchRecordAt(original, 2);
  rec.NewText = "X";
  std::string writeError;
  EXPECT_EQ(WriteDescriptionRecord(strDesFileName, rec, SearchRecordAt(original, 2), writeError), "");
  EXPECT_EQ(writeError, refusal);
  EXPECT_TRUE(OnDisk() == original);
}

// A replacement holding "@" is refused before any write: the reason alone,
// no write failure.
TEST_F(DescSearchProject, AReplacementHoldingAnAtSignTriesNoWrite) {
  Write({SearchRecord("0001", "CURB")});
  const ReplaceAllOutcome got = ReplaceInAllDescriptions(strDesFileName, "CURB", "A@B");
  EXPECT_EQ(got.writeError, "");
  EXPECT_EQ(got.failure, kMsgReplacementHoldsRecordEnd);
  EXPECT_FALSE(got.ok());
  EXPECT_EQ(got.count, 0);
  EXPECT_TRUE(OnDisk() == original);
}

// A project that is not a whole number of records (cut short, or a record
// written only in part) is named and left as it is.
TEST_F(DescSearchProject, APartialRecordIsRefusedWhole) {
  Write({SearchRecord("0001", "CURB")});
  pvtest::WriteBytes(des, original + "XYZ");
  const ReplaceAllOutcome got = ReplaceInAllDescriptions(strDesFileName, "CURB", "X");
  EXPECT_FALSE(got.ok());
  EXPECT_EQ(got.failure, "Could not read " + strDesFileName + ":\r\nThe .des file appears corrupted.");
  EXPECT_EQ(got.count, 0);
  EXPECT_TRUE(OnDisk() == original + "XYZ");
}

// Every failing file call leaves the old project or the complete new one,
// and success is reported only with the new one.
TEST_F(DescSearchProject, EveryFileFailureLeavesOldOrNew) {
  Write(SearchMarks(150, 10));
  const std::string old = original;
  const std::string complete = [&] {
    EXPECT_TRUE(ReplaceInAllDescriptions(strDesFileName, "CURB", "KERB").ok());
    return OnDisk();
  }();
  ASSERT_NE(complete, old);
  const long walked = pvtest::WalkFileFaults(
      [&] { pvtest::WriteBytes(des, old); },
      [&] { return ReplaceInAllDescriptions(strDesFileName, "CURB", "KERB").ok(); },
      [&](const pvtest::FaultStep& step) {
        const std::string now = OnDisk();
        EXPECT_TRUE(now == old || now == complete) << step.where();
        if (step.succeeded) {
          EXPECT_TRUE(now == complete) << step.where();
        } else {
          EXPECT_TRUE(now == old) << step.where();
        }
        // No scratch file is left behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
            << step.where();
      });
  EXPECT_GT(walked, 3);
}

// A kill at any file call leaves, once the project is opened again (which
// undoes a change cut short), the old project or the complete new one.
TEST_F(DescSearchProject, AKillAtAnyFileCallLeavesOldOrNew) {
  Write(SearchMarks(40, 4));
  const std::string old = original;
  ASSERT_TRUE(ReplaceInAllDescriptions(strDesFileName, "CURB", "KERB").ok());
  const std::string complete = OnDisk();
  pvtest::WriteBytes(des, old);
  const long calls =
      pvtest::CountFileCalls([&] { ReplaceInAllDescriptions(strDesFileName, "CURB", "KERB"); });
  ASSERT_GT(calls, 3);
  int killed = 0;
  for (long n = 1; n <= calls + 1; ++n) {
    pvtest::WriteBytes(des, old);
    if (!pvtest::RunKilledAt(n, [&] { ReplaceInAllDescriptions(strDesFileName, "CURB", "KERB"); }))
      continue;
    ++killed;
    std::string err;
    LoadDesFile(strDesFileName, err);
    EXPECT_EQ(err, "") << "kill at call " << n;
    const std::string now = OnDisk();
    EXPECT_TRUE(now == old || now == complete) << "kill at call " << n;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << n;
  }
  EXPECT_EQ(killed, calls);
}

}  // namespace
