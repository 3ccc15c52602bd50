// The unified description export: whole files compared byte for byte with
// golden files (make_unified.py), and the breaking of descriptive text into
// records 30.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <random>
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

// The breaking rules followed a character at a time, one step after the
// other as they are told, with no shortcut: what BreakDescText must match.
UnifiedLines BrokenStepByStep(std::string_view text, char& previous) {
  std::string t(text);
  std::replace(t.begin(), t.end(), '\0', ' ');
  const auto trim = [](std::string s) {
    const std::size_t b = s.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(' ') - b + 1);
  };
  t = trim(t);
  if (t.empty()) return {};
  // Runs of four blanks become two, then runs of three become two, then the
  // bars go.
  for (const char* from : {"    ", "   "}) {
    std::string out;
    for (std::size_t i = 0; i < t.size();) {
      if (t.compare(i, std::strlen(from), from) == 0) {
        out += "  ";
        i += std::strlen(from);
      } else {
        out += t[i++];
      }
    }
    t = out;
  }
  t.erase(std::remove(t.begin(), t.end(), '|'), t.end());
  t = trim(t) + " ";
  for (const char* cut : {"AGPS POSITION", "DGPS POSITION", "POSITION:"}) {
    const std::size_t at = t.find(cut);
    if (at != std::string::npos && at > 0) t.resize(at);
  }
  UnifiedLines out;
  std::string line, word;
  const auto place = [&] {
    if (line.size() + 1 + word.size() > 70) {
      out.push_back(line);
      line = word;
    } else {
      line += " " + word;
    }
    line.erase(0, line.find_first_not_of(' '));
  };
  for (const char c : t) {
    if (c == '\n') {
      place();
      out.push_back(line);
      line.clear();
      word.clear();
      continue;
    }
    if (c != ' ' && c != '\r') {
      word += c;
    } else if (std::isdigit(static_cast<unsigned char>(previous))) {
      word += ' ';
    } else {
      place();
      word.clear();
    }
    previous = c;
  }
  if (!word.empty()) place();
  out.push_back(line);
  return out;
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
// SSN order are written as the index rebuild reads them, others are read
// again: in blocks where they follow one another, else one by one).
TEST_F(DFileTest, UnifiedExportOfMarksStoredInAnyOrderIsTheGoldenFiles) {
  const fs::path des = dir / "threemarks.des";
  std::vector<DescRecord> reversed = ThreeMarks(), sorted = ThreeMarks();
  std::reverse(reversed.begin(), reversed.end());
  std::sort(sorted.begin(), sorted.end(),
            [](const DescRecord& a, const DescRecord& b) { return a.SSN.str() < b.SSN.str(); });
  for (const std::vector<DescRecord>& marks : {reversed, sorted}) {
    WriteProject(des, ThreeMarksHeader(), marks);
    const UnifiedExportResult r = ExportUnifiedDescFile(des.string(), "20260301");
    ASSERT_TRUE(r.written) << r.indexFailure << r.description;
    EXPECT_EQ(pvtest::ReadBytes(dir / "threemarks_ha.txt"), UnifiedFixture("threemarks_ha.txt"));
    EXPECT_EQ(pvtest::ReadBytes(dir / "threemarkspos.txt"), UnifiedFixture("threemarkspos.txt"));
    EXPECT_EQ(CurDesc.SSN.str(), "0012");
  }
}

// A second record of an SSN takes the place of the first, wherever it
// stands: the files are those of a project holding only the second.
TEST_F(DFileTest, UnifiedExportWritesTheLaterRecordOfAnSsn) {
  std::vector<DescRecord> marks = ThreeMarks();
  std::sort(marks.begin(), marks.end(),
            [](const DescRecord& a, const DescRecord& b) { return a.SSN.str() < b.SSN.str(); });
  DescRecord again = marks[1];
  again.Designation = "THE SECOND RECORD";
  std::vector<DescRecord> replaced = marks;
  replaced[1] = again;
  marks.push_back(again);
  WriteProject(dir / "replaced.des", ThreeMarksHeader(), replaced);
  WriteProject(dir / "twice.des", ThreeMarksHeader(), marks);
  ASSERT_TRUE(ExportUnifiedDescFile((dir / "replaced.des").string(), "20260301").written);
  ASSERT_TRUE(ExportUnifiedDescFile((dir / "twice.des").string(), "20260301").written);
  EXPECT_EQ(pvtest::ReadBytes(dir / "twice_ha.txt"), pvtest::ReadBytes(dir / "replaced_ha.txt"));
  EXPECT_EQ(pvtest::ReadBytes(dir / "twicepos.txt"), pvtest::ReadBytes(dir / "replacedpos.txt"));
  EXPECT_NE(pvtest::ReadBytes(dir / "twice_ha.txt").find("THE SECOND RECORD"), std::string::npos);
}

// The mark record's height columns are labelled "M ": a height stored in
// feet was written as its feet (332.123 ft as "332.1M"); it is written in
// metres (332.123 / 3.28083333333333 = 101.2314 m), rounded to the
// columns. A height in metres stands as before.
TEST_F(DFileTest, UnifiedExportWritesAFeetHeightInMetres) {
  struct Case { const char* height; const char* units; const char* columns; } cases[] = {
      {"332.123", "FT", "101.2M "},
      {"3.28083", "F ", "1.000M "},
      {"100.010", "M ", "100.0M "},
      {"100.010", "  ", "100.0M "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height + std::string(" ") + c.units);
    DescRecord m = MarkOne();
    m.OrthoHeight = c.height;
    m.OrthoHeightUnits = c.units;
    const fs::path des = dir / "feet.des";
    WriteProject(des, UnifiedHeader("T", ""), {m});
    ASSERT_TRUE(ExportUnifiedDescFile(des.string(), "20260301").written);
    const std::string text = pvtest::ReadBytes(dir / "feet_ha.txt");
    const std::size_t at = text.find("*10*");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(text.substr(at - 6 + 31, 7), c.columns);
  }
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
       std::string(35, 'A') + " " + std::string(34, 'B') + "\r\nNEXT",
       {std::string(35, 'A') + " " + std::string(34, 'B'), "", "NEXT"}},
      {"a text ending in a digit ends with the number",
       "ELEVATION 12",
       {"ELEVATION 12 "}},
      // The carriage return after a digit stays in the word, as a blank.
      {"a paragraph ending in a digit",
       "HEIGHT 12\r\nNEXT.",
       {"HEIGHT 12 ", "NEXT."}},
      // An empty line, a blank and a word of 70 are longer than 70: the empty
      // line is written as a record before the word.
      {"a word of 70 starts the text", seventy + " B", {"", seventy, "B"}},
      {"a word of 70 starts a paragraph", "A.\r\n" + seventy + " B", {"A. ", "", seventy, "B"}},
      {"a word of 69 starts the text", std::string(69, 'N') + " B", {std::string(69, 'N'), "B"}},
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

// Texts put together at random from the pieces the rules turn on (numbers
// before blanks and line ends, runs of blanks, bars, NULs, long words, the
// position paragraphs), one after another as the marks of an export: each
// broken as the rules say, the last character carried from one to the next.
TEST(UnifiedTextBreaking, RandomTextsBreakAsTheRulesSay) {
  const std::string pieces[] = {"A", "WORD", "12", "5", " ", "  ", "   ", "    ", "     ", "\r", "\n", "\r\n",
                                "|", std::string(1, '\0'), std::string(3, '\0'), std::string(75, 'W'),
                                std::string(69, 'L'), "AGPS POSITION", "DGPS POSITION", "POSITION:",
                                "POSITION", "AGPS |POSITION", ".", "FT"};
  std::mt19937 rng(98);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1), count(0, 120);
  char previous = ' ', expectedPrevious = ' ';
  for (int n = 0; n < 3000; ++n) {
    std::string text;
    for (std::size_t k = count(rng); k > 0; --k) text += pieces[pick(rng)];
    // Fields are filled out with blanks or NULs at times.
    if (n % 3 == 0) text.resize(text.size() + 20, n % 2 ? ' ' : '\0');
    const UnifiedLines expected = BrokenStepByStep(text, expectedPrevious);
    ASSERT_EQ(BreakDescText(text, previous), expected) << "text " << n << ": " << text;
    ASSERT_EQ(previous, expectedPrevious) << "text " << n;
  }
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
