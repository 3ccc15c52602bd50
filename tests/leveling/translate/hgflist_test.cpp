// The .hgf list-file translator: field files byte for byte, rod units,
// observers, collimation records, the running's zone letter from the
// project and the listing that goes when empty.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "leveling/refraction/timezones.h"
#include "leveling/translate/hgflist.h"
#include "leveling/translate/leveldefaults.h"
#include "leveling/translate/rawtranslate.h"
#include "platform/lineends.h"
#include "rawtranslate_support.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"

namespace hgftest {
namespace {

using rawtest::Rec;

// "E3" with rod constants and units; observer entries 1 and 2.
std::string E3(const std::string& units, const std::string& rod1Const = "000000",
               const std::string& rod2Const = "000000") {
  return Rec({{7, "E3"}, {9, "222"}, {12, "123456  "}, {20, "100"}, {23, "F"}, {24, "335"},
              {27, "R1001   "}, {35, rod1Const}, {41, "336"}, {44, "R1002   "}, {52, rod2Const},
              {58, units}, {60, "1.50"}, {64, "0.50"}, {80, "C"}, {81, "R"}, {92, "JQP"},
              {95, "1.55"}, {103, "ALB"}, {106, "1.62"}});
}
// "B4" of `setups` setups from SSN 12 to 13, dated `date`.
std::string B4(const std::string& observer, const std::string& setups,
               const std::string& date = "240612") {
  return Rec({{7, "B4"}, {9, observer}, {12, "JQP"}, {15, "0012"}, {44, " 21.5"}, {49, "12"},
              {51, "0815"}, {55, date}, {62, "0013"}, {91, " 18.2"}, {96, "01"}, {98, "1430"},
              {102, setups}, {110, " 150.0"}, {116, "   1.23456"}});
}
std::string S2(const std::string& no, const std::string& bsStadia, const std::string& bsReading,
               const std::string& fsStadia, const std::string& fsReading,
               const std::string& bsHigh = "", const std::string& fsHigh = "") {
  return Rec({{7, "S2"}, {9, no}, {13, bsStadia}, {19, bsReading}, {26, bsHigh}, {34, fsStadia},
              {40, fsReading}, {47, fsHigh}});
}

class HgfListTest : public rawtest::TranslatorTest {
 protected:
  void SetUp() override {
    TranslatorTest::SetUp();
    raw = (job / "line1.hgf").string();
    err = (job / "line1_hgf.err").string();
  }
  void Hgf(const std::string& text) { pvtest::WriteBytes(raw, text); }
  void Translate() { TranslateHgfToLvl(raw, lvl, err, ErrMsg, LeftOutNotice); }
};

TEST_F(HgfListTest, CentimetreRunningByteForByte) {
  std::string c4 = Rec({{7, "C4"}, {9, "222"}, {12, "123456  "}, {20, "0700"}, {24, "240612"}});
  c4.insert(c4.size() - 2, std::string(191 - (c4.size() - 2), ' ') + " 0.012");
  Hgf(Rec({{7, "*10*"}, {46, "12"}}) + E3("CM") + c4 + B4("2", "  3") +
      S2("  1", "125.0", "131.55", "048.0", "054.20") + S2("  2", "100.0", "110.00", "080.0", "085.00") +
      S2("  3", "050.0", "055.00", "070.0", "075.00"));
  pvtest::WriteBytes(err, "old listing\r\n");
  Translate();
  ASSERT_EQ(ErrMsg, "");
  const std::string expected =
      Rec({{1, "I"}, {3, "222"}, {7, "123456  "}, {16, "100"}, {20, "F"}, {22, "335"},
           {26, "R1001   "}, {42, "336"}, {46, "R1002   "}, {62, "CM"}, {65, "1.62"}, {70, "C"}, {72, "R"},
           {74, "1"}, {76, "2"}}) +
      Rec({{1, "C"}, {3, "222"}, {7, "123456  "}, {16, "0700"}, {21, "240612"}, {28, " 0.012"},
           {35, "Y"}, {37, " 21.5"}, {43, "C"}}) +
      // Observer "2": the second entry's initials and height.
      Rec({{1, "B"}, {3, "ALB"}, {7, "JQP"}, {11, "  12"}, {42, " 21.5"}, {48, "1"}, {50, "2"},
           {52, "0815"}, {57, "240612"}, {64, "1"}, {66, "1.62"}, {79, "P"}}) +
      // (reading rounded down - stadia) x 4 x 100 / 100.
      Rec({{1, "S"}, {2, "  1"}, {6, "1.31550"}, {14, " 3"}, {17, "0.00"}, {22, "24.00"},
           {28, "0.54200"}, {36, " 3"}, {39, "0.00"}, {44, "24.00"}}) +
      Rec({{1, "S"}, {2, "  2"}, {6, "1.10000"}, {14, " 3"}, {17, "0.00"}, {22, "40.00"},
           {28, "0.85000"}, {36, " 3"}, {39, "0.00"}, {44, "20.00"}}) +
      Rec({{1, "S"}, {2, "  3"}, {6, "0.55000"}, {14, " 3"}, {17, "0.00"}, {22, "20.00"},
           {28, "0.75000"}, {36, " 3"}, {39, "0.00"}, {44, "20.00"}}) +
      // Distance and height difference from the B4; three setups: rod 2.
      Rec({{1, "E"}, {3, "  13"}, {34, " 18.2"}, {40, "0"}, {42, "1"}, {44, "1430"}, {49, "  3"},
           {53, " 20.0"}, {59, " 150.0"}, {66, "   1.23456"}, {91, "2"}});
  EXPECT_EQ(Lvl(), expected);
  // No blank observer: the listing is gone.
  EXPECT_FALSE(std::filesystem::exists(err));
  EXPECT_EQ(LvlDefaults().txtOrder + LvlDefaults().txtClass, "12");
}

// A file cut at every byte of its last setup line, short of its foresight
// reading's end: the first running stands, and the cut setup and the
// running it leaves without an E record are said to be left out.
TEST_F(HgfListTest, FileCutInsideItsLastSetupSaysWhatWasLeftOut) {
  const std::string before = Rec({{7, "*10*"}, {46, "12"}}) + E3("CM") + B4("2", "  1") +
                             S2("  1", "125.0", "131.55", "048.0", "054.20") + B4("2", "  2") +
                             S2("  1", "100.0", "110.00", "080.0", "085.00");
  const std::string whole = before + S2("  2", "050.0", "055.00", "070.0", "075.00");
  EXPECT_EQ(WalkCuts(whole, before.size() + 1, before.size() + 44, 2, [&] { Translate(); }), 43);
  Hgf(whole.substr(0, before.size() + 30));
  Translate();
  EXPECT_EQ(ErrMsg, "");
  EXPECT_EQ(LeftOutNotice,
            "Line 7: the file ends inside this line; its setup was left out of the .lvl file.\r\n"
            "Line 5: the file ends inside the running begun on this line; the .lvl file has no E "
            "record for it.\r\nThe .lvl file was written with what comes before it; it is not "
            "complete.");
}

// Empty and blank lines, a last empty line too, change nothing.
TEST_F(HgfListTest, BlankLinesArePassedOver) {
  std::string c4 = Rec({{7, "C4"}, {9, "222"}, {12, "123456  "}, {20, "0700"}, {24, "240612"}});
  c4.insert(c4.size() - 2, std::string(191 - (c4.size() - 2), ' ') + " 0.012");
  const std::string text = Rec({{7, "*10*"}, {46, "12"}}) + E3("CM") + c4 + B4("2", "  3") +
                           S2("  1", "125.0", "131.55", "048.0", "054.20") +
                           S2("  2", "100.0", "110.00", "080.0", "085.00") +
                           S2("  3", "050.0", "055.00", "070.0", "075.00");
  Hgf(text);
  Translate();
  ASSERT_EQ(ErrMsg, "");
  const std::string clean = Lvl();
  std::string spaced = "\r\n   \r\n";
  for (const std::string& line : SplitLines(text)) spaced += line + "\r\n\r\n";
  Hgf(spaced + "\r\n");
  Translate();
  ASSERT_EQ(ErrMsg, "");
  EXPECT_EQ(Lvl(), clean);
}

TEST_F(HgfListTest, HalfCentimetreUnits) {
  // Rod constants 301.55 and 302.10 half-centimetres.
  Hgf(E3("HC", "301.55", "302.10") + B4("1", "  2") +
      S2("  1", "100.0", "130.00", "040.0", "050.00", "431.56", "352.12") +
      S2("  2", "100.0", "130.00", "040.0", "050.00", "431.56", "352.12"));
  Translate();
  ASSERT_EQ(ErrMsg, "");
  const std::vector<std::string> lines = SplitLines(Lvl());
  ASSERT_EQ(lines.size(), 5u);
  // Setup 1, rod 1 on the mark: the backsight on rod 1's constant,
  // |0.65 - 2.1578 + 1.50775| x 1000 / sqrt 2 = 0.035, the foresight on rod
  // 2's, |0.25 - 1.7606 + 1.5105| x 1000 / sqrt 2 = 0.071; setup 2 the
  // other way round: 1.909 and 2.015.
  EXPECT_EQ(lines[2].substr(0, 48), "S  1 0.65000  2 0.04 30.00 0.25000  2 0.07 10.00");
  EXPECT_EQ(lines[2].substr(61), "2.15780 1.76060");
  EXPECT_EQ(lines[3].substr(0, 48), "S  2 0.65000  2 1.91 30.00 0.25000  2 2.02 10.00");
  EXPECT_EQ(lines[4].substr(90), "1");  // two setups: rod 1 again
  EXPECT_EQ(LvlDefaults().cboColApp, "N");
}

TEST_F(HgfListTest, ObserversAndCollimationRecords) {
  std::string c5 = Rec({{7, "C5"}, {9, "222"}, {12, "123456  "}, {20, "0700"}, {24, "240612"}});
  c5.insert(c5.size() - 2, std::string(135 - (c5.size() - 2), ' ') + "-0.020");
  Hgf(E3("MM") + B4("JQP", "  1") + S2("  1", "30.00", "1.5000", "25.00", "0.9000") + c5 +
      // Initials in no entry: the previous running's height stays.
      B4("XYZ", "  1") + S2("  1", "30.00", "1.5000", "25.00", "0.9000") +
      B4("   ", "  1") + S2("  1", "30.00", "1.5000", "25.00", "0.9000"));
  Translate();
  ASSERT_EQ(ErrMsg, "");
  const std::vector<std::string> lines = SplitLines(Lvl());
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[1].substr(0, 9), "B JQP JQP");
  EXPECT_EQ(lines[1].substr(65, 4), "1.55");
  // Readings in "MM" stay as read.
  EXPECT_EQ(lines[2].substr(5, 7), "1.50000");
  EXPECT_EQ(lines[4].substr(27, 6), "-0.020");  // C5 columns 136-141
  EXPECT_EQ(lines[5].substr(0, 9), "B XYZ JQP");
  EXPECT_EQ(lines[5].substr(65, 4), "1.55");
  EXPECT_EQ(lines[8].substr(0, 9), "B     JQP");
  EXPECT_EQ(Listing(), "Observers initials not found.\r\n");
}

TEST_F(HgfListTest, ZoneLetterOfEachRunningFromTheProject) {
  // A project whose mark 12 lies in Duval County, Florida (R, Q in summer).
  std::string zones = "RA*;US UNITED STATES\r\nRB*;FL FLORIDA\r\n";
  std::string duval = "RC*;031;DUVAL";
  duval.resize(69, ' ');
  zones += duval + "R Q\r\n";
  Support("TimeZones.dat", zones);
  DescRecord header, mark;
  ClearRecord(header);
  header.SSN = "0000";
  ClearRecord(mark);
  mark.DRCode = "R";
  mark.SSN = "0012";
  mark.Designation = "K 123";
  mark.Country = "US";
  mark.State = "FL";
  mark.County = "DUVAL";
  const std::string des = (job / "Project.des").string();
  pvtest::WriteBytes(des, std::string(RecordBytes(header)) + std::string(RecordBytes(mark)));
  std::string loadError;
  LoadDesFile(des, loadError);
  ASSERT_EQ(loadError, "");
  strDesFileName = des;

  Hgf(E3("MM") + B4("1", "  1", "241215") + S2("  1", "30.00", "1.5000", "25.00", "0.9000") +
      B4("1", "  1", "240612") + S2("  1", "30.00", "1.5000", "25.00", "0.9000"));
  Translate();
  ASSERT_EQ(ErrMsg, "");
  // The I record waits for the first running; its zone is that running's.
  EXPECT_EQ(SplitLines(Lvl())[0].substr(71, 1), "R");
  EXPECT_EQ(LvlDefaults().cboTimeZone, "Q");  // the June running, in daylight time
  // A year outside the daylight table: the message comes back with the
  // complete field file.
  Hgf(E3("MM") + B4("1", "  1", "650612") + S2("  1", "30.00", "1.5000", "25.00", "0.9000"));
  Translate();
  EXPECT_EQ(ErrMsg, "Unable to determine time zone");
  EXPECT_EQ(SplitLines(Lvl()).size(), 4u);
  // The same running with a setup line cut short after it: the message
  // stays, and what was left out is said beside it.
  const std::string cut = S2("  2", "050.0", "055.00", "070.0", "075.00").substr(0, 30);
  Hgf(E3("MM") + B4("1", "  1", "650612") + S2("  1", "30.00", "1.5000", "25.00", "0.9000") + cut);
  Translate();
  EXPECT_EQ(ErrMsg, "Unable to determine time zone");
  EXPECT_EQ(LeftOutNotice,
            "Line 4: the file ends inside this line; its setup was left out of the .lvl file.\r\n"
            "The .lvl file was written with what comes before it; it is not complete.");
  EXPECT_EQ(SplitLines(Lvl()).size(), 4u);
}

TEST_F(HgfListTest, WithoutRunningsNothingIsWritten) {
  // The I and C records wait for a running that never comes: setups alone
  // are no complete running, so no field file is written.
  Hgf(E3("CM") + Rec({{7, "C4"}, {9, "222"}}) + S2("  1", "125.0", "131.55", "048.0", "054.20"));
  pvtest::WriteBytes(lvl, "old\r\n");
  Translate();
  EXPECT_EQ(ErrMsg, NoCompleteRunningMessage(3));
  EXPECT_EQ(Lvl(), "old\r\n");
}

TEST_F(HgfListTest, BadInputWritesNothing) {
  pvtest::WriteBytes(lvl, "old\r\n");
  for (const std::string& text : {E3("CM") + B4("7", "  1"), B4("1", "  1") + S2("  1", "30.00", "1000", "25.00", "0.9000")}) {
    Hgf(text);
    Translate();
    EXPECT_EQ(ErrMsg.rfind("Line ", 0), 0u) << ErrMsg;
    EXPECT_EQ(Lvl(), "old\r\n");
  }
  // Short and binary lines are passed over: nothing is left to translate.
  Hgf("E3\r\n\x01\x02\xff\r\n      S\r\n");
  Translate();
  EXPECT_EQ(ErrMsg, NoCompleteRunningMessage(3));
  EXPECT_EQ(Lvl(), "old\r\n");
  raw = (job / "none.hgf").string();
  Translate();
  EXPECT_EQ(ErrMsg, "File not found!");
}

TEST_F(HgfListTest, OutputIsReplacedSafely) {
  Hgf(E3("CM") + B4("   ", "  1") + S2("  1", "125.0", "131.55", "048.0", "054.20"));
  WalkOutputFaults([&] { Translate(); });
}


// Each row beside the same list with the field given (its output as it
// always was): a missing air temperature was written 0.0 in the C, B or E
// record (C 222 123456   0700 240612  0.012 Y   0.0 C), a missing
// collimation 0.000, missing weather codes 0 0.
TEST_F(HgfListTest, BlankFieldsAreNoValue) {
  using rawtest::Blanked;
  std::string c4 = Rec({{7, "C4"}, {9, "222"}, {12, "123456  "}, {20, "0700"}, {24, "240612"}});
  c4.insert(c4.size() - 2, std::string(191 - (c4.size() - 2), ' ') + " 0.012");
  const std::string b4 = B4("2", "  3");
  const std::string s1 = S2("  1", "125.0", "131.55", "048.0", "054.20");
  const auto translate = [&](const std::string& c, const std::string& b, const std::string& s) {
    Hgf(Rec({{7, "*10*"}, {46, "12"}}) + E3("CM") + c + b + s +
        S2("  2", "100.0", "110.00", "080.0", "085.00") + S2("  3", "050.0", "055.00", "070.0", "075.00"));
    Translate();
    EXPECT_EQ(ErrMsg, "");
    return Lvl();
  };
  // The raw record with its columns first-last blank.
  const auto blank = [](const std::string& rec, int first, int last) {
    return Blanked(rec, rec.substr(0, 8), first, last);
  };
  const std::string given = translate(c4, b4, s1);
  EXPECT_EQ(translate(c4, blank(b4, 44, 48), s1), Blanked(Blanked(given, "C ", 37, 41), "B ", 42, 46));
  EXPECT_EQ(translate(c4, blank(b4, 49, 50), s1), Blanked(given, "B ", 48, 50));
  EXPECT_EQ(translate(c4, blank(b4, 91, 95), s1), Blanked(given, "E ", 34, 38));
  EXPECT_EQ(translate(c4, blank(b4, 96, 97), s1), Blanked(given, "E ", 40, 42));
  EXPECT_EQ(translate(c4, blank(b4, 116, 125), s1), Blanked(given, "E ", 66, 75));
  EXPECT_EQ(translate(blank(c4, 192, 197), b4, s1), Blanked(given, "C ", 28, 33));
  // A blank backsight reading: no reading, no stadia from it, no imbalance.
  EXPECT_EQ(translate(c4, b4, blank(s1, 19, 24)), Blanked(Blanked(given, "S  1", 6, 26), "E ", 53, 57));
}

// Half-centimetre rods: a high reading or a rod constant left blank makes
// no standard error for the sight that needs it (it was made with 0: 1066.85
// mm for the backsight below, 1068.09 for the foresight), the blank constant
// listed once; a stadia factor left blank makes no sight distance (0.00)
// and no running imbalance, and is listed once. Each beside the same list with the field given.
TEST_F(HgfListTest, BlankHighReadingsConstantsAndStadiaFactorMakeNone) {
  using rawtest::Blanked;
  const auto translate = [&](const std::string& e3, const std::string& s1) {
    Hgf(e3 + B4("1", "  2") + s1 + S2("  2", "100.0", "130.00", "040.0", "050.00", "431.56", "352.12"));
    Translate();
    EXPECT_EQ(ErrMsg, "");
    return Lvl();
  };
  const std::string s1 = S2("  1", "100.0", "130.00", "040.0", "050.00", "431.56", "352.12");
  const std::string e3 = E3("HC", "301.55", "302.10");
  const std::string given = translate(e3, s1);
  EXPECT_FALSE(std::filesystem::exists(err));
  EXPECT_EQ(translate(e3, S2("  1", "100.0", "130.00", "040.0", "050.00", "", "352.12")),
            Blanked(Blanked(given, "S  1", 17, 20), "S  1", 62, 68));
  EXPECT_FALSE(std::filesystem::exists(err));
  // Rod 2's constant blank: setup 1's foresight and setup 2's backsight.
  std::string noConst = Blanked(Blanked(given, "S  1", 39, 42), "S  2", 17, 20);
  noConst.replace(noConst.find("302.10 HC"), 6, "      ");  // the I record's constant too
  EXPECT_EQ(translate(E3("HC", "301.55", "      "), s1), noConst);
  EXPECT_EQ(Listing(), "Line 3: rod constant blank: no standard error made with it.\r\n");
  std::string noFactor = e3;
  noFactor.replace(19, 3, "   ");
  EXPECT_EQ(translate(noFactor, s1),
            Blanked(Blanked(Blanked(Blanked(Blanked(given, "S  1", 22, 26), "S  1", 44, 48), "S  2", 22, 26),
                            "S  2", 44, 48),
                    "E ", 53, 57)
                .replace(given.find("I 222 123456   100"), 18, "I 222 123456      "));
  EXPECT_EQ(Listing(), "Line 3: stadia factor blank: the sight distances are left blank.\r\n");
}

// An SSN, a setup number or a count of setups left blank names no mark and
// no setup (it was written SSN 0, setup 0, or the running was never
// closed): the translation stops naming the line and the columns.
TEST_F(HgfListTest, ABlankSsnOrSetupNumberStops) {
  const std::string b4 = B4("1", "  2");
  const std::string s1 = S2("  1", "125.0", "131.55", "048.0", "054.20"),
                    s2 = S2("  2", "100.0", "110.00", "080.0", "085.00");
  const auto blank = [](std::string rec, int first, int last) {
    for (int c = first; c <= last; ++c) rec[static_cast<std::size_t>(c - 1)] = ' ';
    return rec;
  };
  const struct {
    std::string b, s;
    const char* failure;
  } cases[] = {
      {blank(b4, 15, 18), s1, "Line 2: number blank (columns 15-18)."},
      {blank(b4, 62, 65), s1, "Line 2: number blank (columns 62-65)."},
      {blank(b4, 102, 104), s1, "Line 2: number blank (columns 102-104)."},
      {b4, blank(s1, 9, 11), "Line 3: number blank (columns 9-11)."},
  };
  for (const auto& c : cases) {
    pvtest::WriteBytes(lvl, "old\r\n");
    Hgf(E3("CM") + c.b + c.s + s2);
    Translate();
    EXPECT_EQ(ErrMsg, c.failure);
    EXPECT_EQ(Lvl(), "old\r\n");
  }
  Hgf(E3("CM") + b4 + s1 + s2);
  Translate();
  EXPECT_EQ(ErrMsg, "");
}

}  // namespace
}  // namespace hgftest
