// The description record: its byte layout, clearing, and the two
// text-cleaning helpers every field writer uses.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "store/descrecord.h"

namespace {

// The struct and the field table come from one list in descrecord.h, and its
// static assertions prove that the members tile the record; the landmarks
// below pin the layout to the file format.
TEST(DescRecordLayout, LandmarkOffsets) {
  // A few offsets other programs (and the second program) rely on directly.
  EXPECT_EQ(offsetof(DescRecord, SSN), 2u);
  EXPECT_EQ(offsetof(DescRecord, PID), 6u);
  EXPECT_EQ(offsetof(DescRecord, HSource), 563u);
  EXPECT_EQ(offsetof(DescRecord, NewText), 618u);
  EXPECT_EQ(offsetof(DescRecord, HistText), 5518u);
  EXPECT_EQ(offsetof(DescRecord, History), 10475u);
  EXPECT_EQ(offsetof(DescRecord, BoxScore), 11375u);
  EXPECT_EQ(offsetof(DescRecord, UID), 12720u);
  EXPECT_EQ(offsetof(DescRecord, ProgVersion), 12769u);
  EXPECT_EQ(offsetof(DescRecord, EndMark), 12774u);
  EXPECT_EQ(kHistorySlots * kHistorySlotWidth, sizeof(DescRecord::History));
  EXPECT_EQ(kBoxScoreSlots * kBoxScoreSlotWidth, sizeof(DescRecord::BoxScore));
}

TEST(DescRecordLayout, FieldAccessByNameMatchesMembers) {
  DescRecord r;
  ClearRecord(r);
  EXPECT_TRUE(SetDescField(r, "PID", "AB1234"));
  EXPECT_EQ(r.PID.str(), "AB1234");
  EXPECT_TRUE(SetDescField(r, "Designation", "SMITH"));
  EXPECT_EQ(r.Designation.str(), "SMITH" + std::string(45, ' '));
  r.County = "KING";
  EXPECT_EQ(GetDescField(r, "County"), "KING" + std::string(21, ' '));
  EXPECT_FALSE(SetDescField(r, "NoSuchField", "X"));
  EXPECT_EQ(GetDescField(r, "NoSuchField"), "");
  EXPECT_EQ(FindDescField("EndMark")->offset, 12774u);
  EXPECT_EQ(FindDescField("pid"), nullptr);  // names are case-sensitive
}

TEST(DescRecord, NewRecordHoldsNulsUntilCleared) {
  DescRecord r;
  EXPECT_EQ(RecordBytes(r), std::string(12775, '\0'));
}

TEST(DescRecord, AssignmentPadsAndCuts) {
  DescRecord r;
  r.PID = "ABC";
  EXPECT_EQ(r.PID.str(), "ABC   ");
  EXPECT_FALSE(r.PID == std::string_view("ABC"));  // trailing blanks matter
  EXPECT_EQ(r.PID.trimmed(), "ABC");
  r.SSN = "123456";
  EXPECT_EQ(r.SSN.str(), "1234");
}

class ClearTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedMajor = intAppMajor;
    savedMinor = intAppMinor;
    intAppMajor = 4;
    intAppMinor = 15;
  }
  void TearDown() override {
    intAppMajor = savedMajor;
    intAppMinor = savedMinor;
  }
  int savedMajor = 0, savedMinor = 0;
};

TEST_F(ClearTest, ClearedRecordIsBlanksVersionAndEndMark) {
  CurDesc = DescRecord{};
  ClearDescRecord();
  std::string expected(12769, ' ');
  expected += "04.15@";
  EXPECT_EQ(RecordBytes(CurDesc), expected);
  int blankFields = 0;
  for (const RecordField& f : kDescRecordFields)
    if (GetDescField(CurDesc, f).find_first_not_of(' ') == std::string::npos) ++blankFields;
  EXPECT_EQ(blankFields, 118);

  CompareRecord = DescRecord{};
  ClearCompareRecord();
  EXPECT_EQ(RecordBytes(CompareRecord), expected);
}

TEST_F(ClearTest, VersionText) {
  struct Case { int major, minor; const char* text; const char* field; };
  const Case cases[] = {
      {4, 15, "04.15", "04.15"},
      {0, 0, "00.00", "00.00"},
      {12, 3, "12.03", "12.03"},
      // Three-digit numbers make a longer text; the field keeps the left part.
      {100, 2, "100.02", "100.0"},
  };
  for (const Case& c : cases) {
    intAppMajor = c.major;
    intAppMinor = c.minor;
    EXPECT_EQ(RecordVersionText(), c.text);
    DescRecord r;
    ClearRecord(r);
    EXPECT_EQ(r.ProgVersion.str(), c.field);
    EXPECT_EQ(r.EndMark.str(), "@");
  }
}

TEST(PadField, CleansTrimsAndFits) {
  const std::string abc = "  AB\r\nC  ";
  struct Case { std::string text; int width; std::string result; };
  const Case cases[] = {
      {abc, 6, "AB C  "},
      {abc, 3, "AB "},
      {abc, 0, "AB C"},
      {std::string(3, '\0'), 0, ""},
      {std::string(3, '\0'), 4, "    "},
      {std::string("A\0B", 3), 3, "A B"},
      {"A\rB\nC", 0, "A\rB\nC"},        // lone CR and LF stay
      {"\r\n\r\nX\r\n", 0, "X"},       // pairs become blanks, then trimmed
      {"\r\r\n", 0, "\r"},               // the pair is the last two characters
      {"ABCDEFGH", 5, "ABCDE"},
      {"", 2, "  "},
      {"AB", -1, "AB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PadField(c.text, c.width), c.result);
  }
}

TEST(PadField, NumbersGoThroughTheirGeneralText) {
  EXPECT_EQ(PadField(12.5, 6), "12.5  ");
  EXPECT_EQ(PadField(-3, 0), "-3");
  EXPECT_EQ(PadField(std::string("7"), 2), "7 ");
}

TEST(BlankNuls, OnlyNulsChange) {
  EXPECT_EQ(BlankNuls("  A B  "), "  A B  ");
  EXPECT_EQ(BlankNuls(std::string("\0A\0\0", 4)), " A  ");
  EXPECT_EQ(BlankNuls(""), "");
  EXPECT_EQ(BlankNuls("\r\n\xE9"), "\r\n\xE9");
  // Runs of NULs at either end, in the middle, and a whole field of them.
  EXPECT_EQ(BlankNuls(std::string("\0\0AB\0C\0\0\0", 9)), "  AB C   ");
  EXPECT_EQ(BlankNuls(std::string(4900, '\0')), std::string(4900, ' '));
  std::string mixed(4900, 'T');
  for (std::size_t i = 0; i < mixed.size(); i += 7) mixed[i] = '\0';
  std::string want = mixed;
  for (char& c : want) c = c == '\0' ? ' ' : c;
  EXPECT_EQ(BlankNuls(mixed), want);
}

}  // namespace
