// The unified description export: whole files compared byte for byte with
// golden files (make_unified.py), and the breaking of descriptive text into
// records 30.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "exchange/unifiedexport.h"
#include "exchange/unifiedrecords.h"
#include "unifiedtestdata.h"

using namespace unifiedtest;
using dfiletest::DFileTest;
namespace fs = std::filesystem;

namespace {

using UnifiedLines = std::vector<std::string>;

UnifiedLines Broken(std::string_view text) {
  char previous = ' ';
  return BreakDescText(text, previous);
}

}  // namespace

TEST_F(DFileTest, UnifiedExportOfAProjectWithoutMarks) {
  const fs::path des = dir / "empty.des";
  WriteProject(des, UnifiedHeader("EMPTY PROJECT", ""), {});
  const UnifiedExportResult r = ExportUnifiedDescFile(des.string(), "20260301");
  ASSERT_TRUE(r.written) << r.indexFailure << r.description;
  EXPECT_EQ(pvtest::ReadBytes(dir / "empty_ha.txt"), UnifiedFixture("empty_ha.txt"));
  EXPECT_EQ(pvtest::ReadBytes(dir / "emptypos.txt"), UnifiedFixture("emptypos.txt"));
}

TEST_F(DFileTest, UnifiedExportOfThreeMarksIsTheGoldenFiles) {
  const fs::path des = dir / "threemarks.des";
  WriteProject(des, ThreeMarksHeader(), ThreeMarks());
  const std::string before = pvtest::ReadBytes(des);
  // Old versions are replaced whole.
  pvtest::WriteBytes(dir / "threemarks_ha.txt", "OLD");
  pvtest::WriteBytes(dir / "threemarkspos.txt", "OLD");

  const UnifiedExportResult r = ExportUnifiedDescFile(des.string(), "20260301");
  ASSERT_TRUE(r.written) << r.indexFailure << r.description;
  EXPECT_EQ(pvtest::ReadBytes(dir / "threemarks_ha.txt"), UnifiedFixture("threemarks_ha.txt"));
  EXPECT_EQ(pvtest::ReadBytes(dir / "threemarkspos.txt"), UnifiedFixture("threemarkspos.txt"));
  // The project was only read; CurDesc holds the last mark written.
  EXPECT_EQ(pvtest::ReadBytes(des), before);
  EXPECT_EQ(CurDesc.SSN.str(), "0012");
  // Nothing was left beside the files.
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 3);
}

// The marks go out in SSN order wherever their records stand (records in
// SSN order are read in blocks, others one by one).
TEST_F(DFileTest, UnifiedExportOfMarksStoredOutOfOrderIsTheGoldenFiles) {
  const fs::path des = dir / "threemarks.des";
  std::vector<DescRecord> marks = ThreeMarks();
  std::reverse(marks.begin(), marks.end());
  WriteProject(des, ThreeMarksHeader(), marks);
  const UnifiedExportResult r = ExportUnifiedDescFile(des.string(), "20260301");
  ASSERT_TRUE(r.written) << r.indexFailure << r.description;
  EXPECT_EQ(pvtest::ReadBytes(dir / "threemarks_ha.txt"), UnifiedFixture("threemarks_ha.txt"));
  EXPECT_EQ(pvtest::ReadBytes(dir / "threemarkspos.txt"), UnifiedFixture("threemarkspos.txt"));
}

TEST_F(DFileTest, UnifiedExportWritesSettingCode08As07InCurDescOnly) {
  const fs::path des = dir / "one.des";
  WriteProject(des, UnifiedHeader("T", ""), {MarkOne()});
  ASSERT_TRUE(ExportUnifiedDescFile(des.string(), "20260301").written);
  EXPECT_EQ(CurDesc.SurfSetCode.str(), "07");
  EXPECT_EQ(ReadRecord(des, 2).SurfSetCode.str(), "08");
}

TEST_F(DFileTest, UnifiedExportFailuresLeaveTheOldFiles) {
  // No project: the index rebuild fails and nothing is written.
  const UnifiedExportResult none = ExportUnifiedDescFile((dir / "none.des").string(), "20260301");
  EXPECT_FALSE(none.written);
  EXPECT_EQ(none.indexFailure, "Error indexing file!");
  EXPECT_FALSE(fs::exists(dir / "none_ha.txt"));

  // A replacement that fails part way keeps the old file whole.
  const fs::path des = dir / "job.des";
  WriteProject(des, ThreeMarksHeader(), ThreeMarks());
  pvtest::WriteBytes(dir / "job_ha.txt", "OLD DESCRIPTIONS");
  SetReplaceFailHook([](std::string_view step) { return step == "rename" ? "disk on fire" : ""; });
  const UnifiedExportResult r = ExportUnifiedDescFile(des.string(), "20260301");
  SetReplaceFailHook({});
  EXPECT_FALSE(r.written);
  EXPECT_NE(r.description.find("disk on fire"), std::string::npos) << r.description;
  EXPECT_EQ(pvtest::ReadBytes(dir / "job_ha.txt"), "OLD DESCRIPTIONS");
  EXPECT_FALSE(fs::exists(dir / "jobpos.txt"));
}

TEST(UnifiedTextBreaking, RecordsOfDescriptiveText) {
  const std::string seventy(70, 'A');
  struct Case {
    const char* what;
    std::string text;
    UnifiedLines expected;
  };
  const Case cases[] = {
      {"blank text gives no record", "   ", {}},
      {"one short line", "MARK IS A DISK.", {"MARK IS A DISK."}},
      // "12 FT" would fit neither on the first line nor be split: it moves whole.
      {"a number keeps its unit",
       std::string(62, 'B') + " NEAR 12 FT EAST",
       {std::string(62, 'B') + " NEAR", "12 FT EAST"}},
      {"a paragraph ends its record though the next words fit",
       "SHORT.\r\nNEXT WORDS.",
       {"SHORT. ", "NEXT WORDS."}},
      {"two paragraph breaks in a row give an empty record",
       "ONE.\r\n\r\nTWO.",
       {"ONE. ", "", "TWO."}},
      {"a break on a full line gives the line and an empty record",
       seventy + "\r\nNEXT",
       {seventy, "", "NEXT"}},
      {"a text ending in a digit ends with the number",
       "ELEVATION 12",
       {"ELEVATION 12 "}},
      // The carriage return after a digit stays in the word, as a blank.
      {"a paragraph ending in a digit",
       "HEIGHT 12\r\nNEXT.",
       {"HEIGHT 12 ", "NEXT."}},
      // No empty record before a first word of 70 characters or more.
      {"a word of 70 starts a paragraph", seventy + " B", {seventy, "B"}},
      {"a word longer than 70 stands alone",
       "AB " + std::string(75, 'W') + " CD",
       {"AB", std::string(75, 'W'), "CD"}},
      {"runs of blanks become two, bars go",
       "A     B        C|D",
       {"A  B   CD"}},
      {"a bar between blank runs leaves both runs", "A |  B", {"A   B"}},
      {"bars in a row and beside blanks", "|X||  |Y", {"X  Y"}},
      // A field is filled out with blanks or NULs: those at the ends give
      // nothing, a bar beside them goes too.
      {"blanks and NULs at the ends", std::string("\0\0  A  B|  \0\0", 13), {"A  B"}},
      {"a bar after blanks at the start", std::string("\0 |  X \0", 8), {"X"}},
      {"only NULs and blanks give no record", std::string("\0 \0  \0", 6), {}},
      {"AGPS POSITION first is exported whole",
       "AGPS POSITION N38 12 34.5",
       {"AGPS POSITION N38 12 34.5 "}},
      {"AGPS POSITION later is cut off",
       "DISK IN ROCK.\r\nAGPS POSITION N38 12 34.5",
       {"DISK IN ROCK. ", ""}},
      {"DGPS POSITION and POSITION: are cut too",
       "A. DGPS POSITION X. POSITION: Y",
       {"A."}},
  };
  for (const Case& c : cases) EXPECT_EQ(Broken(c.text), c.expected) << c.what;
}

TEST(UnifiedTextBreaking, NoRecordHoldsALineBreakOrPassesColumn80) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += (i % 7 == 0 ? "12\r\n" : "WORD ") + std::to_string(i) + " ";
  for (const std::string& line : Broken(text)) {
    EXPECT_LE(line.size(), 70u) << line;
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
  }
}

TEST(UnifiedLines, AppendedToATextAsBuilt) {
  // A line appended to a file's text is the line BuildTvlLine gives: the
  // sequence number's last six digits, the code cut or filled to two, NUL,
  // CR and LF of the values as blanks.
  struct Case {
    const TvlLayout* layout;
    long sequence;
    std::string code;
    TvlValues values;
    std::string expected;
  };
  const Case cases[] = {
      {&TvlDescText, 1234567, "30", {{"Text", std::string("A\0B\rC\nD", 7)}}, "234567*30*A B C D"},
      {&TvlDescText, 10, "3", {{"Text", ""}}, "000010*3 *"},
      {&TvlTextLine, 90, "0\r", {{"Text", "  TITLE  "}}, "000090*0 *TITLE"},
  };
  for (const Case& c : cases) {
    const std::string line = BuildTvlLine(*c.layout, c.sequence, c.code, nullptr, c.values);
    EXPECT_EQ(line, c.expected);
    std::string text = "BEFORE\r\n";
    AppendTvlLine(text, *c.layout, c.sequence, c.code, nullptr, c.values);
    EXPECT_EQ(text, "BEFORE\r\n" + line);
  }
}
