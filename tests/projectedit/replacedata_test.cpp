// Search and replace of data items: the kinds' rules on records, the walk
// on a project file, the dialog's lists, cuts and key filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "projectedit/replacedata.h"
#include "store/descrecord.h"
#include "store/texthelpers.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace repdatatest {

// Checks search and replace from the rule for a single record up to the walk over a project file,
// then the texts the dialog offers, cuts and accepts. A kind is chosen by its name, which decides
// the field, how the old value is compared and how much of the new one is stored. The helper gives
// a cleared record with an SSN and the given DR code, which decides whether the recovery kinds
// apply.
DescRecord RepMark(const std::string& dr) {
  DescRecord r;
  ClearRecord(r);
  r.SSN = "0001";
  r.DRCode = dr;
  return r;
}

class ReplaceDataTest : public ProgramStateTest {};

TEST_F(ReplaceDataTest, KindsInListOrder) {
  const std::vector<std::string>& kinds = ReplaceDataKinds();
  ASSERT_EQ(kinds.size(), 21u);
  // The kinds are looked up by these exact texts, so a changed spelling here also breaks the rule
  // cases below.
  EXPECT_EQ(kinds.front(), "Country Code");
  EXPECT_EQ(kinds[3], "Load Descriptions");
  EXPECT_EQ(kinds.back(), "Transportation Code");
}

TEST_F(ReplaceDataTest, RulesOnOneRecord) {
  // The whole trimmed field is compared, not its beginning: Change From 2004 matches a date field
  // holding 2004 but not 20040105. Coded kinds store only the code from Change To, so G-GPS leaves
  // G, BAR leaves B and DB BENCH leaves DB.
  struct Case {
    const char* what;
    const char* dr;
    const char* field;
    const char* before;
    const char* kind;
    const char* from;
    const char* to;
    const char* after;
    long count;
  } cases[] = {
      // "*" matches and counts also a value that is already the new one.
      {"any order", "D", "HOrder", "B", "Position Order", "*", "B", "B", 1},
      {"order match", "R", "HOrder", "2", "Position Order", "2", "B", "B", 1},
      {"order no match", "R", "HOrder", "3", "Position Order", "2", "B", "3", 0},
      // Recovery kinds leave new marks alone.
      {"recovery only", "D", "Condition", "S", "Recovery Condition", "*", "G", "S", 0},
      {"recovery", "R", "Condition", "N", "Recovery Condition", "*", "G", "G", 1},
      // A date field holding the year alone.
      {"year alone", "R", "DateRecovered", "2004", "Recovery Date", "2004", "20240601", "20240601", 1},
      {"other year", "R", "DateRecovered", "20040105", "Recovery Date", "2004", "20240601", "20040105", 0},
      // Short codes match the trimmed field.
      {"short agency", "R", "RecAgency", "AB", "Recovering Agency", "AB", "CDE", "CDE", 1},
      {"short zone", "D", "SPCZone1", "0101", "SPCZ1", "0101", "0102", "0102", 1},
      {"blank zone", "D", "SPCZone1", "0101", "SPCZ1", "*", "", "", 1},
      // Technique: compared with the first character of Change From.
      {"technique", "D", "HTech", "W", "Horiz Position Technique", "W-AUTONOMOUS", "G-GPS", "G", 1},
      {"mag code", "D", "SurfMagCode", "A", "Surf mkr mag code", "A", "BAR", "B", 1},
      {"type code", "D", "SurfType", "DA", "Surf mkr type code", "DA", "DB BENCH", "DB", 1},
      {"unknown kind", "R", "HOrder", "2", "NOT A KIND", "*", "B", "2", 0},
  };
  for (const Case& c : cases) {
    DescRecord r = RepMark(c.dr);
    SetDescField(r, c.field, c.before);
    // Set anew for each case, so that a case which must count nothing is not judged by the count
    // of the one before.
    long count = 0;
    ReplaceDataInRecord(r, c.kind, c.from, c.to, count);
    // Fields have a fixed width and come back padded, so the blanks are trimmed before comparing.
    EXPECT_EQ(TrimBlanks(GetDescField(r, c.field)), c.after) << c.what;
    EXPECT_EQ(count, c.count) << c.what;
  }
}

TEST_F(ReplaceDataTest, LoadFlagFollowsChangeToAlone) {
  // A blank flag counts as checked already: changing it to Checked stores Y but adds nothing to
  // the count, while changing it to Unchecked stores N and counts 1. The word is matched by case,
  // so CHECKED changes nothing.
  struct Case {
    const char* before;
    const char* to;
    const char* after;
    long count;
  } cases[] = {{"N", "Checked", "Y", 1}, {"Y", "Checked", "Y", 0}, {" ", "Checked", "Y", 0},
               {"Y", "Unchecked", "N", 1}, {" ", "Unchecked", "N", 1}, {"N", "Unchecked", "N", 0},
               {"N", "CHECKED", "N", 0}};
  for (const Case& c : cases) {
    DescRecord r = RepMark("D");
    r.LoadFlag = c.before;
    long count = 0;
    // Change From is Checked in every case, yet a flag of N still turns to Y: this kind does not
    // look at it.
    ReplaceDataInRecord(r, "Load Descriptions", "Checked", c.to, count);
    EXPECT_EQ(r.LoadFlag, c.after) << c.before << c.to;
    EXPECT_EQ(count, c.count) << c.before << c.to;
  }
}

TEST_F(ReplaceDataTest, WalkOnAProjectFile) {
  const auto dir = pvtest::MakeTempDir("repdata");
  const std::string path = (dir / "job.des").string();
  // The walk starts after the first record, so a header has to stand there or the first mark would
  // be passed over.
  DescRecord header;
  ClearRecord(header);
  header.SSN = "0000";
  DescRecord a = RepMark("D"), b = RepMark("R");
  b.SSN = "0002";
  a.HOrder = "B";
  b.HOrder = "3";
  pvtest::WriteBytes(path, std::string(RecordBytes(header)) + std::string(RecordBytes(a)) +
                               std::string(RecordBytes(b)));
  long count = 0;
  ASSERT_TRUE(ReplaceDataInProject(path, "Position Order", "*", "B", count).ok());
  // The first mark already held B and is counted all the same, because "*" matches whatever is
  // there; the second goes from 3 to B.
  EXPECT_EQ(count, 2);
  const std::string bytes = pvtest::ReadBytes(path);
  DescRecord back;
  // Skipping two record lengths, the header and the first mark, reaches the second mark, the one
  // whose value really changed.
  SetRecordBytes(back, std::string_view(bytes).substr(2 * kDescRecordLength, kDescRecordLength));
  EXPECT_EQ(back.HOrder, "B");
  // An unknown kind rewrites nothing and counts nothing.
  ASSERT_TRUE(ReplaceDataInProject(path, "NO KIND", "*", "X", count).ok());
  // The count was 2 before this call, so the walk sets it back to 0 itself.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(pvtest::ReadBytes(path), bytes);
  std::filesystem::remove_all(dir);
}

TEST_F(ReplaceDataTest, ListsFromTheSupportTables) {
  // The folder is handed over as text ending in a slash, as is the empty folder further down.
  const std::string support = pvtest::SupportDir().string() + "/";
  ReplaceDataLists l = ReplaceDataListsFor("Country Code", support, "", "20240601");
  ASSERT_FALSE(l.from.empty());
  EXPECT_EQ(l.from.front(), "AD ANDORRA");
  EXPECT_EQ(l.from, l.to);
  l = ReplaceDataListsFor("State Code", support, "", "20240601");
  ASSERT_GT(l.from.size(), 2u);
  EXPECT_TRUE(std::is_sorted(l.from.begin(), l.from.end()));
  l = ReplaceDataListsFor("Recovering Agency", support, "", "20240601");
  ASSERT_FALSE(l.from.empty());
  // Entries are six characters long, the width of the agency field, so a short code carries its
  // padding.
  EXPECT_EQ(l.from.front().size(), 6u);
  l = ReplaceDataListsFor("Surf mkr type code", support, "", "20240601");
  ASSERT_FALSE(l.from.empty());
  EXPECT_EQ(l.from.front().find(';'), std::string::npos);

  l = ReplaceDataListsFor("Recovery Date", support, "", "20240601");
  EXPECT_TRUE(l.preset);
  EXPECT_EQ(l.toText, "20240601");
  // The third argument fills Change To for the recovery COP and the fourth, the date, for the
  // recovery date above; Pack Time takes neither and starts at 0000.
  l = ReplaceDataListsFor("Recovery COP", support, "XYZ", "20240601");
  EXPECT_EQ(l.toText, "XYZ");
  l = ReplaceDataListsFor("Pack Time", support, "", "20240601");
  EXPECT_EQ(l.toText, "0000");
  l = ReplaceDataListsFor("Recovery Condition", support, "", "20240601");
  // No old values are offered for this kind, and G is the only new one.
  EXPECT_TRUE(l.from.empty());
  EXPECT_EQ(l.to, std::vector<std::string>{"G"});

  // A missing table is said; the lists stay empty.
  const auto empty = pvtest::MakeTempDir("repdatanone");
  l = ReplaceDataListsFor("SPCZ1", empty.string() + "/", "", "20240601");
  EXPECT_EQ(l.failure, "Unable to open file!");
  EXPECT_TRUE(l.from.empty());
  std::filesystem::remove_all(empty);
}

TEST_F(ReplaceDataTest, CutAtOk) {
  struct Case {
    const char* kind;
    const char* from;
    const char* to;
    const char* fromAfter;
    const char* toAfter;
  } cases[] = {{"Country Code", "US UNITED STATES", "CA CANADA", "US", "CA"},
               {"State Code", "*", "MD MARYLAND", "*", "MD"},
               {"Surf mkr cat code", "D-DISK", "L-LANDMARK", "D", "L"},
               {"Surf mkr setting code", "00 SETTING", "02 SETTING", "00", "02"},
               {"Position Order", "2", "B", "2", "B"}};
  for (const Case& c : cases) {
    // Copies, because the cut changes both texts in place.
    std::string from = c.from, to = c.to;
    CutReplaceDataTexts(c.kind, from, to);
    // Only the code in front of the name is left, whether a blank or a hyphen follows it: "US
    // UNITED STATES" gives US and D-DISK gives D. "*" has no name behind it and stays whole, so it
    // still matches every value.
    EXPECT_EQ(from, c.fromAfter) << c.kind;
    EXPECT_EQ(to, c.toAfter) << c.kind;
  }
}

TEST_F(ReplaceDataTest, KeyFilter) {
  // The result is the key to enter, or -1 for a refused one. Small letters come back as capitals,
  // so 'a' (97) gives 'A' (65), and the control keys 8 and 13 pass unchanged.
  struct Case {
    int key, result;
  } cases[] = {{8, 8},     {13, 13},   {' ', ' '}, {'\'', '\''}, {'(', '('}, {'9', '9'},
               {'=', '='}, {'A', 'A'}, {'Z', 'Z'}, {'|', '|'},   {'a', 'A'}, {'z', 'Z'},
               {'&', -1},  {':', -1},  {'@', -1},  {'_', -1},    {'~', -1},  {'"', -1}};
  for (const Case& c : cases) EXPECT_EQ(ReplaceDataKey(c.key), c.result) << c.key;
}

}  // namespace repdatatest
