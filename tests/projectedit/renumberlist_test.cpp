// The renumbering list of Edit > Renumber > Individually: its rows, the NEW
// SSN cell of an answer, and Okay's write.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "projectedit/renumberlist.h"
#include "store/projectfile.h"
#include "support/testenv.h"
#include "walkfixture.h"

namespace renumberlisttest {

namespace fs = std::filesystem;

// Follows the renumbering list from reading to writing: a typed answer becomes a cell, a project
// file becomes rows of text, and edited rows go back into the file. The rows carry the record
// number in their first column, and the write finds its mark by that number, not by the old SSN.
// File tests compare the bytes before and after to show when nothing was written.
DescRecord ClearedRecord() {
  DescRecord r;
  ClearRecord(r);
  return r;
}

TEST(ListViewRenumber, NewSsnCellFromAnswer) {
  // Halves go to the even number: 12.5 gives 0012 and 13.5 gives 0014. The cell does not hold to
  // the limit of 9999, so 12000 stays in it; that limit is applied when the rows are written.
  const std::pair<const char*, const char*> cases[] = {
      {"7", "0007"}, {"12.5", "0012"}, {"13.5", "0014"}, {" 42 ", "0042"}, {"-3", ""},
      {"abc", ""},   {"", ""},         {"0", ""},         {"40000", ""},    {"12000", "12000"},
  };
  for (const auto& [answer, cell] : cases) EXPECT_EQ(NewSsnCell(answer), cell) << answer;
}

class ListViewRenumberFile : public ::testing::Test {
 protected:
  // Must stay above path, because members are initialized in the order of their declaration and
  // path is built from dir.
  fs::path dir = pvtest::MakeTempDir("renum");
  std::string path = (dir / "job.des").string();
  void TearDown() override { fs::remove_all(dir); }
  void Write(const std::vector<DescRecord>& marks) { pvtest::WriteBytes(path, walkfixture::Project(marks)); }
};

TEST_F(ListViewRenumberFile, RowsListEveryMarkDeletedSlotsToo) {
  DescRecord deleted = ClearedRecord();
  Write({walkfixture::Mark("0003"), deleted, walkfixture::Mark("0001")});
  std::string failure;
  const std::vector<ListRow> rows = RenumberRowsOf(path, failure);
  EXPECT_EQ(failure, "");
  // Numbering starts at 2 because record 1 is the header. The deleted slot keeps its row, with
  // four blanks as its SSN, so the mark after it is still record 4.
  const std::vector<ListRow> want = {
      {"2", "MARK 0003", "0003", ""}, {"3", "", "    ", ""}, {"4", "MARK 0001", "0001", ""}};
  EXPECT_EQ(rows, want);
}

TEST_F(ListViewRenumberFile, OkayWritesOnlyValidRowsAsAWhole) {
  Write({walkfixture::Mark("0003"), walkfixture::Mark("0001")});
  const std::string before = pvtest::ReadBytes(path);
  long count = -1;
  // Refused as a whole, nothing written.
  const std::pair<std::vector<ListRow>, std::string> refused[] = {
      {{{"2", "MARK 0003", "0003", "10000"}}, "The new SSN must be between 1 and 9999!"},
      {{{"2", "MARK 0003", "0003", "0007"}, {"3", "MARK 0001", "0001", "0007"}}, "SSN 0007 is given to more than one mark!"},
      {{{"2", "MARK 0003", "0003", "0001"}}, "SSN 0001 is already used by another mark!"},
  };
  // In the second case 0007 is free and either row alone would pass; together they are refused and
  // neither is written. In the third, 0001 belongs to record 3, which is not in the rows and so
  // keeps it.
  for (const auto& [rows, why] : refused) {
    EXPECT_EQ(RenumberFromRows(path, rows, count), why);
    EXPECT_EQ(pvtest::ReadBytes(path), before);
  }
  // Rows in any order; a row without a new SSN is left alone.
  EXPECT_EQ(RenumberFromRows(path, {{"3", "MARK 0001", "0001", "0009"}, {"2", "MARK 0003", "0003", ""}}, count), "");
  EXPECT_EQ(count, 1);
  const std::string after = pvtest::ReadBytes(path);
  EXPECT_EQ(walkfixture::RecordOf(after, 3).SSN.str(), "0009");
  EXPECT_EQ(walkfixture::RecordOf(after, 2).SSN.str(), "0003");
}

TEST_F(ListViewRenumberFile, TruncatedProjectGivesTheMessage) {
  Write({walkfixture::Mark("0003")});
  std::string bytes = pvtest::ReadBytes(path);
  // Cutting 100 bytes leaves a length that is no whole number of records.
  bytes.resize(bytes.size() - 100);
  pvtest::WriteBytes(path, bytes);
  std::string failure;
  EXPECT_TRUE(RenumberRowsOf(path, failure).empty());
  EXPECT_EQ(failure, kMsgCorrupted);
  long count = 0;
  // Okay after the list was read: the project is named.
  EXPECT_EQ(RenumberFromRows(path, {{"2", "A", "0003", "0005"}}, count), CouldNotReadMessage(path, kMsgCorrupted));
  EXPECT_EQ(pvtest::ReadBytes(path), bytes);
}

}  // namespace renumberlisttest
