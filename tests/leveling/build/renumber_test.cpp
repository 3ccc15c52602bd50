// Renumbering replaces the file whole: progression, blank lines, the
// terminator, and the original kept after a failed step.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "leveling/build/renumber.h"
#include "leveling/common/programwide.h"
#include "platform/fileops.h"
#include "support/faultwalk.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

// The tests put only file_ into dir_, so an entry count of 1 after a call shows that no scratch
// file was left behind.
class RenumberTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = pvtest::MakeTempDir("renum");
    file_ = dir_ / "LINE1.hgz";
    // No successful run ends on -1, so a later check of lngSeqNo shows that the call set it.
    lngSeqNo = -1;
  }
  // The hook outlives the test that sets it; clearing it here keeps a test that ends early from
  // failing the replacements of the next one.
  void TearDown() override { SetReplaceFailHook({}); }
  // Returns the error text of RenumberFile, which is empty on success.
  std::string Renumber(const std::string& content) {
    pvtest::WriteBytes(file_, content);
    return RenumberFile(file_.string());
  }
  fs::path dir_, file_;
};

TEST_F(RenumberTest, RestoresTheProgressionDropsBlankLinesAndAddsTheTerminator) {
  // The blank line uses up no number: the records get 10, 20 and 30, and the added terminator gets
  // 40 with the code *L1* of the first record.
  ASSERT_EQ(Renumber("000010*L1*VERTOBS QZV\r\n"
                     "000025*10*L1234567\r\n"
                     "   \r\n"
                     "000030*11*LINE TITLE BEYOND COLUMN 80 ................................................X\r\n"),
            "");
  EXPECT_EQ(pvtest::ReadBytes(file_),
            "000010*L1*VERTOBS QZV\r\n"
            "000020*10*L1234567\r\n"
            "000030*11*LINE TITLE BEYOND COLUMN 80 ................................................X\r\n"
            "000040*L1*\r\n");
  EXPECT_EQ(lngSeqNo, 40);
  EXPECT_TRUE(fs::is_directory(dir_));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
      << "no scratch file left beside the result";
}

TEST_F(RenumberTest, EdgeCases) {
  // The terminator repeats columns 7-10 of the first record, so *20* gives 000030*20*. Where that
  // record is missing or too short, as with 12345, the code is written as two blanks between the
  // asterisks.
  struct Case { const char* name; const char* in; const char* out; int seq; } cases[] = {
      {"empty file", "", "000010*  *\r\n", 10},
      {"only blank lines", "\r\n  \r\n", "000010*  *\r\n", 10},
      // A 10-character last record is the terminator: renumbered, not repeated.
      {"has terminator", "000010*L1*VERTOBS\r\n000099*L1*\r\n", "000010*L1*VERTOBS\r\n000020*L1*\r\n", 20},
      // A trailing blank makes it an ordinary record.
      {"terminator with blank", "000010*L1*VERTOBS\r\n000099*L1* \r\n",
       "000010*L1*VERTOBS\r\n000020*L1* \r\n000030*L1*\r\n", 30},
      {"unix line ends", "000010*20*201\n000010*20*202\n",
       "000010*20*201\r\n000020*20*202\r\n000030*20*\r\n", 30},
      {"short first line", "12345\r\n", "000010\r\n000020*  *\r\n", 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Renumber(c.in), "");
    EXPECT_EQ(pvtest::ReadBytes(file_), c.out);
    EXPECT_EQ(lngSeqNo, c.seq);
  }
}

// Files of more than 32,767 lines number on without overflow.
TEST_F(RenumberTest, LongFilesKeepCounting) {
  std::string in = "000010*L1*VERTOBS\r\n";
  // The header takes 10 and the 40,000 records take 20 to 400010, which leaves 400020 for the
  // terminator.
  for (int i = 0; i < 40000; ++i) in += "000000*41*940612\r\n";
  ASSERT_EQ(Renumber(in), "");
  const std::string out = pvtest::ReadBytes(file_);
  EXPECT_NE(out.find("400000*41*940612\r\n"), std::string::npos);
  // The terminator is 10 characters plus CR and LF, hence the last 12 bytes.
  EXPECT_EQ(out.substr(out.size() - 12), "400020*L1*\r\n");
  EXPECT_EQ(lngSeqNo, 400020);
}

TEST_F(RenumberTest, AFailedStepLeavesTheOriginalWhole) {
  const std::string original = "000010*L1*VERTOBS\r\n000025*10*L1\r\n";
  for (const char* step : {"write", "rename"}) {
    SCOPED_TRACE(step);
    pvtest::WriteBytes(file_, original);
    // A completed run would leave 30 here, so a 7 that survives shows that the failed call did not
    // touch the number.
    lngSeqNo = 7;
    // A non-empty text makes the named step fail with that text; an empty one lets the step go
    // ahead.
    SetReplaceFailHook([step](std::string_view s) {
      return s == step ? std::string("Disk full") : std::string();
    });
    const std::string error = RenumberFile(file_.string());
    SetReplaceFailHook({});
    EXPECT_NE(error.find("Disk full"), std::string::npos) << error;
    EXPECT_EQ(pvtest::ReadBytes(file_), original);
    EXPECT_EQ(lngSeqNo, 7);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  }
}

// Every open, write, flush, rename and close failing in turn, and the
// process killed at every file call: the file is the old one or the whole
// renumbered one, and success is reported only with the new one.
TEST_F(RenumberTest, FileCallFailuresAndKillsLeaveTheOldOrTheWholeNewFile) {
  // A wrong number, a blank line and no terminator make the old and new contents differ, so the
  // checks can tell them apart.
  const std::string original = "000010*L1*VERTOBS\r\n000025*10*L1\r\n\r\n000030*11*TITLE\r\n";
  const std::string renumbered =
      "000010*L1*VERTOBS\r\n000020*10*L1\r\n000030*11*TITLE\r\n000040*L1*\r\n";
  // Emptying the directory first also removes whatever an interrupted run left, so each pass
  // starts from the same single file.
  const auto restore = [&] {
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
    pvtest::WriteBytes(file_, original);
  };
  const long walked = pvtest::WalkFileFaults(
      restore, [&] { return RenumberFile(file_.string()).empty(); },
      [&](const pvtest::FaultStep& step) {
        SCOPED_TRACE(step.where());
        EXPECT_EQ(pvtest::ReadBytes(file_), step.succeeded ? renumbered : original);
      });
  // Without a lower bound, a walk that met no file calls would pass with nothing checked.
  EXPECT_GE(walked, 5);

  restore();
  // The count from a complete run on the restored file is the upper bound for the kill loop.
  const long calls = pvtest::CountFileCalls([&] { RenumberFile(file_.string()); });
  for (long n = 1; n <= calls; ++n) {
    SCOPED_TRACE("killed at file call " + std::to_string(n));
    restore();
    ASSERT_TRUE(pvtest::RunKilledAt(n, [&] { RenumberFile(file_.string()); }));
    const std::string now = pvtest::ReadBytes(file_);
    // A killed run reports no result, so either content is accepted, but not a truncated or mixed
    // one.
    EXPECT_TRUE(now == original || now == renumbered) << now;
  }
}

TEST_F(RenumberTest, AMissingFileIsAnErrorText) {
  EXPECT_NE(RenumberFile((dir_ / "nothere.hgz").string()), "");
  // The failed call must not create the file it was asked to renumber.
  EXPECT_FALSE(fs::exists(dir_ / "nothere.hgz"));
}

}  // namespace
