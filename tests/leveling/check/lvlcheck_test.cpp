// The field-file checker: listings compared byte for byte, the rewritten
// field file with its line-number marks, temp.bak, the equipment and
// tolerance tables, and the field file walked through every failing file call.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../translate/rawtranslate_support.h"
#include "leveling/check/lvlcheck.h"
#include "leveling/translate/equipment.h"
#include "platform/lineends.h"
#include "store/programwide.h"
#include "store/projectopen.h"
#include "support/faultwalk.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

// Named: the folder's tests compile together.
namespace lvlchecktest {

using Lines = std::vector<std::string>;

// A record: each text at its 1-based column, blanks between, no line end.
std::string LvlRec(std::initializer_list<std::pair<int, std::string>> parts) {
  std::string line = rawtest::Rec(parts);
  return line.substr(0, line.size() - 2);
}

// The record with `text` written over its columns from `col` on.
std::string Put(std::string line, int col, const std::string& text) {
  const std::size_t end = static_cast<std::size_t>(col - 1) + text.size();
  if (line.size() < end) line.resize(end, ' ');
  line.replace(static_cast<std::size_t>(col - 1), text.size(), text);
  return line;
}

// A whole record over the old one (blanks to column 100).
std::string Whole(std::initializer_list<std::pair<int, std::string>> parts) {
  std::string line = LvlRec(parts);
  line.resize(100, ' ');
  return line;
}

std::string Listing(const Lines& findings) {
  return std::string(kLvlListingHeader) + "\r\n" + JoinCrLf(findings);
}

// Tolerances by column (order 1 class 2 is column 2): a setup imbalance of
// 2 m, at least 3 measurements, standard errors to 0.30, sights to 60 m.
const char* const kDefaults =
    "maxcoll=0.05,0.05,0.05,0.05,0.10\r\n"
    "minnumread=3,3,2,2,1\r\n"
    "maxreaderr=0.30,0.30,0.50,0.50,1.00\r\n"
    "setupimbalance=2,2,10,10,10\r\n"
    "runimbalance=10,10,10,10,10\r\n"
    "maxsight=50,60,60,70,0\r\n"
    "sectionmisclosure=3,4,6,8,12\r\n";

// A clean running of two setups (elevation difference 0.08024), lines 1-9.
const Lines kClean = {
    LvlRec({{1, "A"}, {3, "SAMPLE AGENCY"}}),
    LvlRec({{1, "P"}, {3, "L1234567"}, {12, "SAMPLE PROJECT"}}),
    LvlRec({{1, "L"}, {3, "SAMPLE LINE"}}),
    LvlRec({{1, "I"}, {3, "244"}, {7, "INST1"}, {16, "100"}, {20, "F"}, {22, "331"}, {26, "ROD1"},
            {35, "000000"}, {42, "332"}, {46, "ROD2"}, {55, "000000"}, {62, "CM"}, {70, "C"},
            {72, "R"}, {74, "1"}, {76, "2"}}),
    LvlRec({{1, "C"}, {3, "244"}, {7, "INST1"}, {16, "0800"}, {21, "240615"}, {28, " 0.010"},
            {35, "Y"}, {37, " 20.0"}, {43, "C"}}),
    LvlRec({{1, "B"}, {3, "ABC"}, {7, "DEF"}, {11, "0012"}, {16, "MARK A"}, {42, " 21.0"},
            {48, "1"}, {50, "1"}, {52, "0900"}, {57, "240615"}, {64, "1"}, {66, "1.50"},
            {71, "0.5"}, {75, "2.5"}, {79, "O"}}),
    LvlRec({{1, "S"}, {2, "  1"}, {6, "1.23456"}, {14, " 3"}, {17, "0.10"}, {22, "30.00"},
            {28, "0.65432"}, {36, " 3"}, {39, "0.10"}, {44, "29.00"}, {50, " 20.0"}, {56, " 20.5"}}),
    LvlRec({{1, "S"}, {2, "  2"}, {6, "1.00000"}, {14, " 3"}, {17, "0.10"}, {22, "28.00"},
            {28, "1.50000"}, {36, " 3"}, {39, "0.10"}, {44, "29.00"}, {50, " 20.2"}, {56, " 20.6"}}),
    LvlRec({{1, "E"}, {3, "0013"}, {8, "MARK B"}, {34, " 22.0"}, {40, "1"}, {42, "1"}, {44, "1000"},
            {49, "  2"}, {53, "  0.0"}, {59, " 116.0"}, {66, "   0.08024"}, {77, " 20.1"},
            {83, "20.55"}, {91, "1"}}),
};
enum { kA, kP, kL, kI, kC, kB, kS1, kS2, kE };

class LvlCheckTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    job_ = pvtest::MakeTempDir("job");
    support_ = pvtest::MakeTempDir("support");
    strSupportPath = support_.string() + "/";
    pvtest::WriteBytes(support_ / "Defaults.txt", kDefaults);
    pvtest::WriteBytes(support_ / "inst.dat", "000010*20*244INST1   MAKER\r\n");
    pvtest::WriteBytes(support_ / "Rods.dat",
                       "000010*22*331ROD1\r\n000020*22*332ROD2\r\n"
                       "000030*22*316ROD3\r\n000040*22*316ROD4\r\n");
    lvl_ = (job_ / "run1.lvl").string();
  }

  // Checks `text` as run1.lvl with order 1 class 2; returns the listing.
  std::string Check(const std::string& text) {
    pvtest::WriteBytes(lvl_, text);
    errors_ = warnings_ = 0;
    ErrMsg_.clear();
    order_ = "1";
    cls_ = "2";
    CheckLvlFile(lvl_, order_, cls_, errors_, warnings_, ErrMsg_);
    EXPECT_EQ(ErrMsg_, "");
    return pvtest::ReadBytes(job_ / "run1_lvl.err");
  }
  std::string Rewritten() const { return pvtest::ReadBytes(lvl_); }

  fs::path job_, support_;
  std::string lvl_, order_, cls_, ErrMsg_;
  int32_t errors_ = 0, warnings_ = 0;
};

TEST_F(LvlCheckTest, CleanFileKeepsItsBytesAndLeavesTheHeaderAlone) {
  const std::string clean = JoinCrLf(kClean);
  EXPECT_EQ(Check(clean), Listing({}));
  EXPECT_EQ(errors_, 0);
  EXPECT_EQ(warnings_, 0);
  EXPECT_EQ(Rewritten(), clean);
  EXPECT_EQ(pvtest::ReadBytes(LvlBackupPath()), clean);
  EXPECT_EQ(strErrFileName, (job_ / "run1_lvl.err").string());
}

TEST_F(LvlCheckTest, EmptyFileAndBlankFirstLine) {
  EXPECT_EQ(Check(""), Listing({}));
  EXPECT_EQ(Rewritten(), "");
  EXPECT_TRUE(fs::exists(LvlBackupPath()));
  EXPECT_EQ(pvtest::ReadBytes(LvlBackupPath()), "");

  // A blank first line equals the empty previous record.
  EXPECT_EQ(Check("   \r\n"), Listing({"    1       Error-Duplicate Record",
                                       "    1  1    Error-Invalid record type"}));
  EXPECT_EQ(Rewritten(), std::string(92, ' ') + "    1\r\n");
  EXPECT_EQ(errors_, 2);
}

struct Edit {
  int record;
  int col;
  std::string text;
};
struct FindingCase {
  const char* what;
  std::vector<Edit> edits;
  Lines findings;
  int errors, warnings;
};

// One edit of the clean running at a time, and the listing it gives.
const FindingCase kFindingCases[] = {
    {"elevation difference off by 0.00026",
     {{kE, 66, "   0.08050"}},
     {"    9 66-75 Error-Elevation difference (0.08050) does not check setup data (0.08024)"},
     1, 0},
    {"elevation difference within 0.0002", {{kE, 66, "   0.08040"}}, {}, 0, 0},
    {"setup imbalance",
     {{kS1, 44, "27.50"}, {kE, 53, "  1.5"}, {kE, 59, " 114.5"}},
     {"    7       Warning-Setup imbalance (2.50) exceeds limit |2.00|"},
     0, 1},
    {"setup imbalance reversed",
     {{kS1, 22, "27.50"}, {kS1, 44, "30.00"}, {kS2, 44, "28.00"}, {kE, 53, " -2.5"}, {kE, 59, " 113.5"}},
     {"    7       Warning-Setup imbalance (-2.50) exceeds limit |2.00|"},
     0, 1},
    {"sight longer than the limit",
     {{kS1, 22, "61.00"}, {kS1, 44, "60.00"}, {kE, 59, " 178.0"}},
     {"    7 22-26 Warning-Backsight distance (61.00) exceeds limit (60)"},
     0, 1},
    {"E record without S records takes its own setups",
     {{kS1, 1, "N"}, {kS2, 1, "N"}, {kE, 49, "  4"}, {kE, 59, " 125.3"}, {kE, 77, " 20.0"}, {kE, 83, " 18.0"}},
     {"    9 59-64 Error-Running distance (125.3) does not check setup data (0.00)",
      "    9 66-75 Error-Elevation difference (0.08024) does not check setup data (0.00000)"},
     2, 0},
    {"foresight below 0.5 m on a setup that is not the last",
     {{kS1, 28, "0.40000"}, {kE, 66, "   0.33456"}},
     {"    7 28-34 Warning-Foresight reading (0.40000) below 0.5 meter"},
     0, 1},
    {"foresight below 0.5 m on the last setup", {{kS2, 28, "0.40000"}, {kE, 66, "   1.18024"}}, {}, 0, 0},
    // A reading left blank (as the translators now write one not taken):
    // it was read as 0, the first backsight's listed nothing, and a given
    // difference was checked against a sum made with 0.
    {"first backsight reading blank, difference blank",
     {{kS1, 6, "       "}, {kE, 66, "          "}},
     {"    7 06-12 Error-Backsight reading blank",
      "    9 66-75 Error-Elevation difference exactly zero or blank"},
     2, 0},
    {"last foresight reading blank, difference given",
     {{kS2, 28, "       "}},
     {"    8 28-34 Error-Foresight reading blank"},
     1, 0},
    {"probe temperatures out of range",
     {{kS1, 50, "-40.1"}, {kS1, 56, " 60.1"}, {kE, 77, "-10.0"}, {kE, 83, "40.35"}},
     {"    7 50-54 Error-Lower probe temperature (-40.1) is out of range (-40 to 60 deg Celsius)",
      "    7 56-60 Error-Upper probe temperature ( 60.1) is out of range (-40 to 60 deg celsius)",
      "    7 50-60 Warning-Temperature gradient (100.2) is out of range (-3 to 1 deg celsius)",
      "    8       Warning-Change in temperature gradients between setups (99.8) exceeds tol (\xB1"
      "3 deg celsius)",
      "    7 83-87 Warning-Setup 1 temperature > 3 deg C different from mean",
      "    8 83-87 Warning-Setup 2 temperature > 3 deg C different from mean"},
     2, 4},
    // A setup with a blank probe temperature adds nothing to the sums nor to
    // the count: the running's means are setup 1's alone, 20.0 / 1 and
    // 20.5 / 1, and setup 2 has no temperature to differ from the mean.
    {"blank probe temperature with observed temperatures",
     {{kS2, 56, "     "}, {kE, 77, " 20.0"}, {kE, 83, " 20.5"}},
     {"    8       Error-Probe temperature(s) blank"},
     1, 0},
    {"blank probe temperature with predicted temperatures",
     {{kB, 79, "P"}, {kS2, 56, "     "}, {kE, 77, " 20.0"}, {kE, 83, " 20.5"}},
     {"    8       Error-Probe temperature(s) blank - Run 'Predict Temps' from the tools menu"},
     1, 0},
    // Means that count the blank setup as 0 degrees, 20.0 / 2 = 10.0 and
    // 20.5 / 2 = 10.25, are not the setups' means (20.0 and 20.5).
    {"means counting a blank setup do not check",
     {{kS2, 56, "     "}, {kE, 77, " 10.0"}, {kE, 83, "10.25"}},
     {"    8       Error-Probe temperature(s) blank",
      "    9 77-81 Error-Mean lower probe temperature does not check",
      "    9 83-87 Error-Mean upper probe temperature does not check"},
     3, 0},
    // No setup read its probes: there is no mean to check the record's with.
    {"no setup with probe temperatures",
     {{kS1, 50, "     "}, {kS2, 56, "     "}},
     {"    7       Error-Probe temperature(s) blank", "    8       Error-Probe temperature(s) blank"},
     2, 0},
    {"odd number of setups with two rods",
     {{kE, 49, "  7"}},
     {"    9 49-51 Warning-Even number of setups required with two rods"},
     0, 1},
    {"odd number of setups with one rod twice",
     {{kI, 46, "ROD1    "}, {kI, 42, "331"}, {kE, 49, "  7"}}, {}, 0, 0},
    {"ending time after midnight",
     {{kE, 44, "0430"}},
     {"    9 44-47 Warning-Ending time < 0500.  May be PM rather than 24-hr time",
      "    9 44-47 Error-Ending time before starting time"},
     1, 1},
    // A blank ending time is no time (once read as 0000, before any start).
    {"blank ending time", {{kE, 44, "    "}}, {"    9 44-47 Error-Ending time blank"}, 1, 0},
    {"blank starting time", {{kB, 52, "    "}}, {"    6 52-55 Error-Start time blank"}, 1, 0},
    // A blank collimation temperature is no temperature (once read as 0, 21
    // degrees from the starting temperature).
    {"blank collimation temperature",
     {{kC, 37, "     "}},
     {"    5 37-41 Warning-Collimation temperature blank"},
     0, 1},
    {"ending point equal to the starting point",
     {{kE, 3, "0012"}},
     {"    9 03-06 Error-Ending point = starting point"},
     1, 0},
    // Both points blank are no points: each is named, and they are not the
    // same point (both read 0 and were said to be equal).
    {"blank starting and ending points",
     {{kB, 11, "    "}, {kE, 3, "    "}},
     {"    6 11-14 Error-Starting point number blank", "    9 03-06 Error-Ending point number blank"},
     2, 0},
    {"lower probe height above the upper",
     {{kB, 71, "3.0"}},
     {"    6 71-77 Error-Lower probe height higher than upper probe height"},
     1, 0},
    // A probe height left blank is no height to be above: with observed
    // temperatures it is missing, and that alone (it was also said to lie
    // below the lower one); with predicted ones it is no finding at all.
    {"blank upper probe height, observed temperatures",
     {{kB, 75, "   "}},
     {"    6 75-77 Error-Upper probe height missing"},
     1, 0},
    {"blank upper probe height, predicted temperatures", {{kB, 79, "P"}, {kB, 75, "   "}}, {}, 0, 0},
    {"backsight distance zero",
     {{kS1, 22, "00.00"}},
     {"    7 22-26 Error-Backsight distance zero",
      "    7       Warning-Setup imbalance (-29.00) exceeds limit |2.00|",
      "    9 53-57 Error-Running imbalance (0.0) does not check setup data (-30.0)",
      "    9 59-64 Error-Running distance (116.0) does not check setup data (86.00)"},
     3, 1},
    // A distance left blank was not measured: named as blank, and the
    // running has no sums to check the E record's against (it was read as
    // 0: "distance zero", a setup imbalance and two sums that did not
    // check, as in the case above).
    {"blank backsight distance",
     {{kS1, 22, "     "}},
     {"    7 22-26 Error-Backsight distance blank"},
     1, 0},
    {"blank foresight distance",
     {{kS2, 44, "     "}},
     {"    8 44-48 Error-Foresight distance blank"},
     1, 0},
    // The first setup read no probes: the second's gradient is compared
    // with none (it was compared with a gradient of 0 never read, 3.5 apart).
    {"gradient after a first setup without probes",
     {{kS1, 50, "     "}, {kS2, 50, " 24.1"}, {kE, 77, " 24.1"}, {kE, 83, " 20.6"}},
     {"    7       Error-Probe temperature(s) blank",
      "    8 50-60 Warning-Temperature gradient (-3.5) is out of range (-3 to 1 deg celsius)"},
     1, 1},
    {"duplicate records after column 92",
     {{kS2, 1, kClean[kS1]}, {kS2, 93, "  123"}, {kE, 49, "  2"}},
     {"    8       Error-Duplicate Record",
      "    8 02-04 Error-Setup number out of sequence and/or setup missing",
      "    9 53-57 Error-Running imbalance (0.0) does not check setup data (2.0)",
      "    9 59-64 Error-Running distance (116.0) does not check setup data (118.00)",
      "    9 66-75 Error-Elevation difference (0.08024) does not check setup data (1.16048)",
      "    9 77-81 Error-Mean lower probe temperature does not check"},
     6, 0},
    {"lower-case letters are their record types", {{kS1, 1, "s"}, {kE, 1, "e"}}, {}, 0, 0},
    {"old D record and an unknown letter",
     {{kL, 1, "D"}, {kA, 1, "X"}},
     {"    1  1    Error-Invalid record type", "    3       Error-Invlaid record type"},
     2, 0},
    {"observer's initials",
     {{kB, 3, "AB "}, {kB, 7, "DXD"}},
     {"    6 07-09 Error-Invalid recorder's initials"},
     1, 0},
    {"initials with lower case and digits",
     {{kB, 3, "Ab1"}},
     {"    6 03-05 Error-Invalid character(s) in observer's initials"},
     1, 0},
    {"starting temperature 50 is no air temperature",
     {{kB, 42, " 50.0"}},
     {"    6 42-46 Error-Invalid starting temperature"},
     1, 0},
    {"unusual instrument height", {{kB, 66, "0.50"}}, {"    6 66-69 Warning-Unusual instrument height"}, 0, 1},
    {"running date without collimation",
     {{kB, 57, "240616"}},
     {"    6       Error-No collimation record found for 240616"},
     1, 0},
    // Without a C record there is no collimation temperature: the starting
    // temperature is compared with none (it was compared with 0 degrees and
    // warned "Start temp > 20 deg C different from collimation temp").
    {"B record without a C record, its date blank",
     {{kC, 1, "N"}, {kB, 57, "      "}},
     {"    6       Error-No collimation record found for       ",
      "    6 57-62 Error-Running date blank"},
     2, 0},
    {"starting temperature 37 deg F from the collimation's",
     {{kI, 70, "F"}, {kC, 37, " 40.0"}, {kC, 43, "F"}, {kB, 42, " 77.0"}},
     {"    6 42-46 Warning-Start temp > 20 deg C different from collimation temp"},
     0, 1},
    {"collimation value above the limit",
     {{kC, 28, "-0.060"}},
     {"    5 28-33 Warning-Collimation value (-0.060) exceeds limit (\xB1" "0.050)"},
     0, 1},
    {"collimation applied indicator",
     {{kC, 35, "X"}},
     {"    5 35-35 Error-Invalid collimation applied indicator"},
     1, 0},
    {"accession number", {{kP, 4, "12A4567"}}, {"    2 04-08 Error-Invalid accession number"}, 1, 0},
    {"blank note", {{kL, 1, "N"}, {kL, 3, "           "}}, {"    3  3    Warning-Note record blank"}, 0, 1},
    {"offset of the backsight mark above the point",
     {{kL, 1, "N"}, {kS2, 1, Whole({{1, "O"}, {3, "0012"}, {8, "0.152"}, {17, " 3"}, {25, "A"}})},
      {kE, 49, "  1"}, {kE, 53, "  1.0"}, {kE, 59, "  59.0"}, {kE, 66, "   0.42824"},
      {kE, 77, " 20.0"}, {kE, 83, " 20.5"}},
     {"    9 49-51 Warning-Even number of setups required with two rods"},
     0, 1},
    // An offset whose direction was left blank has no sign: the running has
    // no difference to check the record's against (the sum without the
    // offset, 0.58024, was said not to check).
    {"offset of the backsight mark, its direction blank",
     {{kL, 1, "N"}, {kS2, 1, Whole({{1, "O"}, {3, "0012"}, {8, "0.152"}, {17, " 3"}})},
      {kE, 49, "  1"}, {kE, 53, "  1.0"}, {kE, 59, "  59.0"}, {kE, 66, "   0.42824"},
      {kE, 77, " 20.0"}, {kE, 83, " 20.5"}},
     {"    8 25    Error-Offset direction blank",
      "    9 49-51 Warning-Even number of setups required with two rods"},
     1, 1},
    // A starting point left blank is none: an offset's point is compared
    // with nothing (13 was said to differ from a start of 0).
    {"offset point against a blank starting point",
     {{kB, 11, "    "}, {kL, 1, "N"},
      {kS2, 1, Whole({{1, "O"}, {3, "0013"}, {8, "0.152"}, {17, " 3"}, {25, "A"}})},
      {kE, 49, "  1"}, {kE, 53, "  1.0"}, {kE, 59, "  59.0"}, {kE, 66, "   0.42824"},
      {kE, 77, " 20.0"}, {kE, 83, " 20.5"}},
     {"    6 11-14 Error-Starting point number blank",
      "    9 49-51 Warning-Even number of setups required with two rods"},
     1, 1},
    {"offset record before any B record",
     {{kB, 1, "N"}, {kS1, 1, Whole({{1, "O"}, {3, "0012"}, {8, "0.152"}, {17, " 3"}, {25, "A"}})},
      {kE, 49, "  1"}, {kE, 53, " -1.0"}, {kE, 59, "  57.0"}, {kE, 66, "  -0.65200"},
      {kE, 77, " 20.2"}, {kE, 83, " 20.6"}},
     {"    7       Error-No B record found or offset record out of order",
      "    7 03-06 Error-Backsight point number <> starting point number",
      "    8       Error-Beginning record not found",
      "    8 02-04 Error-Setup number out of sequence and/or setup missing",
      "    9 49-51 Warning-Even number of setups required with two rods"},
     4, 1},
};

TEST_F(LvlCheckTest, RecordRulesListTheirFindings) {
  for (const FindingCase& c : kFindingCases) {
    SCOPED_TRACE(c.what);
    Lines lines = kClean;
    for (const Edit& e : c.edits) lines[static_cast<std::size_t>(e.record)] =
        Put(lines[static_cast<std::size_t>(e.record)], e.col, e.text);
    EXPECT_EQ(Check(JoinCrLf(lines)), Listing(c.findings));
    EXPECT_EQ(errors_, c.errors);
    EXPECT_EQ(warnings_, c.warnings);
  }
}

TEST_F(LvlCheckTest, RewriteMarksEachRecordWithAFindingInColumns93To97) {
  // A long record with a finding loses what lies after column 92; a short
  // one is padded to its mark; a second run replaces the marks. Text after
  // column 92 is cut with a word, naming what goes (it went silently: a
  // long note's end was lost without a finding); the check's own line
  // number there is no text.
  Lines lines = kClean;
  lines[kA] = Put("A", 93, "  777");               // agency name blank: a warning
  lines[kL] = LvlRec({{1, "L"}, {3, std::string(90, 'T') + "TTTTTTTTUV"}});  // 102 characters
  lines[kP] = Put(lines[kP], 3, " ");  // 40 characters or fewer, blank prefix
  const std::string listing = Check(JoinCrLf(lines));
  EXPECT_EQ(listing, Listing({"    1 03-80 Warning-Agency full name blank",
                              "    2 03    Error-Accession prefix blank",
                              "    3 93    Warning-Text after column 92 cut: \"TTTTTTTTUV\""}));
  Lines expected = lines;
  expected[kA] = "A" + std::string(91, ' ') + "    1";
  expected[kP] = lines[kP] + std::string(92 - lines[kP].size(), ' ') + "    2";
  expected[kL] = lines[kL].substr(0, 92) + "    3";
  const std::string rewritten = Rewritten();
  EXPECT_EQ(rewritten, JoinCrLf(expected));
  // Checked again, the cut is done and the line number no text.
  EXPECT_EQ(Check(rewritten), Listing({"    1 03-80 Warning-Agency full name blank",
                                       "    2 03    Error-Accession prefix blank"}));
  expected[kL] = lines[kL].substr(0, 92);
  EXPECT_EQ(Rewritten(), JoinCrLf(expected));
}

TEST_F(LvlCheckTest, ReadAheadOfTheSetupRecord) {
  // An empty line after an S record vanishes and is not counted.
  Lines lines = kClean;
  lines.insert(lines.begin() + kS2, "");
  lines[kE + 1] = Put(lines[kE + 1], 66, "   9.00000");
  EXPECT_EQ(Check(JoinCrLf(lines)),
            Listing({"    9 66-75 Error-Elevation difference (9.00000) does not check setup data (0.08024)"}));
  Lines expected = kClean;
  expected[kE] = Put(expected[kE], 66, "   9.00000") + std::string(0, ' ');
  expected[kE] += std::string(92 - expected[kE].size(), ' ') + "    9";
  EXPECT_EQ(Rewritten(), JoinCrLf(expected));

  // A file that ends after a low foresight.
  Lines open(kClean.begin(), kClean.begin() + kS1 + 1);
  open[kS1] = Put(open[kS1], 28, "0.40000");
  EXPECT_EQ(Check(JoinCrLf(open)),
            Listing({"    7 28-34 Warning-Foresight reading (0.40000) below 0.5 meter",
                     "    7       Error-No ending record found"}));
  EXPECT_EQ(errors_, 1);
  EXPECT_EQ(warnings_, 1);
}

// The read-ahead passes over an empty line after an S record: the rule of a
// low foresight sees the record after it. On the last setup the E record
// follows, so no warning (it warned, marked the S line and so gave one
// warning fewer at the second check of the rewritten file).
TEST_F(LvlCheckTest, LowForesightBeforeAnEmptyLine) {
  struct Case {
    const char* what;
    int setup;            // the S record with the 0.40 foresight
    const char* elevDiff;  // the E record's elevation difference then
    Lines findings;
    int warnings;
  };
  const Case cases[] = {
      {"on the last setup, an empty line before the E record", kS2, "   1.18024", {}, 0},
      {"on the first setup, an empty line before the second", kS1, "   0.33456",
       {"    7 28-34 Warning-Foresight reading (0.40000) below 0.5 meter"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lines lines = kClean;
    lines[static_cast<std::size_t>(c.setup)] = Put(lines[static_cast<std::size_t>(c.setup)], 28, "0.40000");
    lines[kE] = Put(lines[kE], 66, c.elevDiff);
    Lines withEmpty = lines;
    withEmpty.insert(withEmpty.begin() + c.setup + 1, "");
    const std::string listing = Check(JoinCrLf(withEmpty));
    EXPECT_EQ(listing, Listing(c.findings));
    EXPECT_EQ(errors_, 0);
    EXPECT_EQ(warnings_, c.warnings);
    Lines expected = lines;
    if (!c.findings.empty()) {
      std::string& marked = expected[static_cast<std::size_t>(c.setup)];
      marked += std::string(92 - marked.size(), ' ') + "    7";
    }
    const std::string rewritten = Rewritten();
    EXPECT_EQ(rewritten, JoinCrLf(expected));
    // The rewritten file, its empty line gone, checks the same.
    EXPECT_EQ(Check(rewritten), listing);
    EXPECT_EQ(warnings_, c.warnings);
  }
}

TEST_F(LvlCheckTest, FahrenheitProbesAndTwoScaleRods) {
  // Scale F: 68.0 and 71.6 are 20.0 and 22.0 deg C, a gradient of 2.0.
  Lines lines = kClean;
  lines[kI] = Put(lines[kI], 70, "F");
  lines[kC] = Put(lines[kC], 37, " 68.0");
  lines[kC] = Put(lines[kC], 43, "F");
  lines[kB] = Put(lines[kB], 42, " 70.0");
  lines[kE] = Put(lines[kE], 34, " 71.6");
  lines[kS1] = Put(Put(lines[kS1], 50, " 68.0"), 56, " 71.6");
  lines[kS2] = Put(Put(lines[kS2], 50, " 68.0"), 56, " 71.6");
  lines[kE] = Put(Put(lines[kE], 77, " 68.0"), 83, " 71.6");
  EXPECT_EQ(Check(JoinCrLf(lines)),
            Listing({"    7 50-60 Warning-Temperature gradient ( 2.0) is out of range (-3 to 1 deg celsius)",
                     "    8 50-60 Warning-Temperature gradient ( 2.0) is out of range (-3 to 1 deg celsius)"}));

  // Rods of two scales (code 316) leapfrog from the rod on the starting
  // mark: rod 1 there takes the constant 603.10 / 200 off the backsight's
  // high reading and rod 2's 603.50 / 200 off the foresight's.
  Lines rods(kClean.begin(), kClean.begin() + kS1 + 1);
  rods.push_back(kClean[kE]);
  rods[kI] = Put(Put(Put(Put(rods[kI], 22, "316"), 26, "ROD3"), 42, "316"), 46, "ROD4");
  rods[kI] = Put(Put(rods[kI], 35, "603.10"), 55, "603.50");
  rods[kS1] = LvlRec({{1, "S"}, {2, "  1"}, {6, "1.20000"}, {14, " 3"}, {17, "0.10"}, {22, "30.00"},
                      {28, "1.10000"}, {36, " 3"}, {39, "0.10"}, {44, "29.00"}, {50, " 20.0"},
                      {56, " 20.5"}, {62, "4.21550"}, {70, "4.11550"}});
  rods[kS1 + 1] = Put(Put(Put(Put(rods[kS1 + 1], 49, "  1"), 53, "  1.0"), 59, "  59.0"), 66, "   9.00000");
  rods[kS1 + 1] = Put(Put(rods[kS1 + 1], 77, " 20.0"), 83, " 20.5");
  EXPECT_EQ(Check(JoinCrLf(rods)),
            Listing({"    8 66-75 Error-Elevation difference (9.00000) does not check setup data (0.10100)"}));
  rods[kB] = Put(rods[kB], 64, "2");
  EXPECT_EQ(Check(JoinCrLf(rods)),
            Listing({"    8 66-75 Error-Elevation difference (9.00000) does not check setup data (0.09900)"}));
}

// Two-scale rods: a term of the setup's difference left blank (a high
// reading, the rod on the starting mark) leaves the running without a
// difference to check the E record's against; each blank is named once. It
// was read as 0, and the E record's difference was said not to check a sum
// made with it. The control: every term given, the sum checked.
TEST_F(LvlCheckTest, TwoScaleRodsWithATermLeftBlank) {
  Lines rods(kClean.begin(), kClean.begin() + kS1 + 1);
  rods.push_back(kClean[kE]);
  rods[kI] = Put(Put(Put(Put(rods[kI], 22, "316"), 26, "ROD3"), 42, "316"), 46, "ROD4");
  rods[kI] = Put(Put(rods[kI], 35, "603.10"), 55, "603.50");
  rods[kS1] = LvlRec({{1, "S"}, {2, "  1"}, {6, "1.20000"}, {14, " 3"}, {17, "0.10"}, {22, "30.00"},
                      {28, "1.10000"}, {36, " 3"}, {39, "0.10"}, {44, "29.00"}, {50, " 20.0"},
                      {56, " 20.5"}, {62, "4.21550"}, {70, "4.11550"}});
  rods[kS1 + 1] = Put(Put(Put(Put(rods[kS1 + 1], 49, "  1"), 53, "  1.0"), 59, "  59.0"), 66, "   0.10100");
  rods[kS1 + 1] = Put(Put(rods[kS1 + 1], 77, " 20.0"), 83, " 20.5");
  struct Case {
    const char* what;
    int record, col;
    const char* text;
    Lines findings;
  };
  const Case cases[] = {
      {"every term given, a difference that checks", kS1, 6, "1.20000", {}},
      {"every term given, a difference that does not check", kS1, 6, "1.30000",
       {"    8 66-75 Error-Elevation difference (0.10100) does not check setup data (0.15100)"}},
      {"backsight high reading blank", kS1, 62, "       ", {"    7 62-68 Error-Backsight high scale reading blank"}},
      {"foresight high reading blank", kS1, 70, "       ", {"    7 70-76 Error-Foresight high scale reading blank"}},
      {"rod on the starting mark blank", kB, 64, " ", {"    6 64    Error-Rod on mark number blank"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lines lines = rods;
    lines[static_cast<std::size_t>(c.record)] = Put(lines[static_cast<std::size_t>(c.record)], c.col, c.text);
    EXPECT_EQ(Check(JoinCrLf(lines)), Listing(c.findings));
    EXPECT_EQ(errors_, static_cast<int>(c.findings.size()));
  }
}

TEST_F(LvlCheckTest, EquipmentTablesAreFindingsNotFailures) {
  // Rod 2 missing from Rods.dat: listed at " 07-09 " by the first I record,
  // again with blanks by the next one with the same equipment.
  Lines lines = kClean;
  lines[kI] = Put(lines[kI], 46, "ROD9    ");
  lines.insert(lines.begin() + kC, lines[kI]);
  const std::string listing = Check(JoinCrLf(lines));
  EXPECT_EQ(listing, Listing({"    4 07-09 Calibration data for rod serial number ROD9 not found!",
                              "    5       Error-Duplicate Record",
                              "    5       Calibration data for rod serial number ROD9 not found!"}));
  EXPECT_EQ(ErrMsg_, "");
  EXPECT_EQ(errors_, 3);

  // Without inst.dat the instrument is a finding and the code is not compared.
  fs::remove(support_ / "inst.dat");
  ResetEquipment();
  EXPECT_EQ(Check(JoinCrLf(kClean)), Listing({"    4       Error-Instrument data for INST1 not found in Inst.dat file"}));

  // A code that differs from the table's.
  pvtest::WriteBytes(support_ / "inst.dat", "000010*20*244INST1   MAKER\r\n");
  ResetEquipment();
  Lines other = kClean;
  other[kI] = Put(other[kI], 22, "332");
  EXPECT_EQ(Check(JoinCrLf(other)), Listing({"    4 22-33 Error-Rod 1 code does not match rod serial number"}));

  // The instrument in the job folder's inst.dat, where the translator that
  // wrote the file looked it up, and not in the support folder's: found, as
  // the rods are (failed before: "Error-Instrument data for INST1 not found
  // in Inst.dat file" for a file the program had just written).
  fs::remove(support_ / "inst.dat");
  pvtest::WriteBytes(job_ / "inst.dat", "000010*20*244INST1   MAKER\r\n");
  ResetEquipment();
  EXPECT_EQ(Check(JoinCrLf(kClean)), Listing({}));
}

// The I record's own stadia factor and rod units beside the values the
// tables give for its items, which Import .lvl computes with: a difference
// is said as a warning (it was not said at all). The tables agreeing is the
// control.
TEST_F(LvlCheckTest, TheIRecordsFactorAndRodUnitsAgainstTheTables) {
  const auto tables = [this](const std::string& factor, const std::string& units1, const std::string& units2) {
    std::string inst = "000010*20*244INST1   MAKER";
    inst.resize(77, ' ');
    pvtest::WriteBytes(support_ / "inst.dat", inst + factor + "\r\n");
    std::string rod1 = "000010*22*331ROD1", rod2 = "000020*22*332ROD2";
    rod1.resize(69, ' ');
    rod2.resize(69, ' ');
    pvtest::WriteBytes(support_ / "Rods.dat", rod1 + units1 + "\r\n" + rod2 + units2 + "\r\n");
    ResetEquipment();
  };
  struct Case {
    const char *factor, *units1, *units2;
    Lines findings;
  };
  const Case cases[] = {
      {"100", "CM", "CM", {}},
      // A factor the table leaves blank is named where a running needs it.
      {"   ", "CM", "CM", {}},
      {"333", "CM", "CM", {"    4 16-18 Warning-Stadia factor (100) differs from Inst.dat (333)"}},
      {"100", "CM", "HC", {"    4 62-63 Warning-Rod units (CM) differ from Rods.dat for rod 2 (HC)"}},
      {"333",
       "HC",
       "HC",
       {"    4 16-18 Warning-Stadia factor (100) differs from Inst.dat (333)",
        "    4 62-63 Warning-Rod units (CM) differ from Rods.dat for rod 1 (HC)",
        "    4 62-63 Warning-Rod units (CM) differ from Rods.dat for rod 2 (HC)"}},
  };
  for (const Case& c : cases) {
    tables(c.factor, c.units1, c.units2);
    EXPECT_EQ(Check(JoinCrLf(kClean)), Listing(c.findings)) << c.factor << " " << c.units1 << " " << c.units2;
  }
}

TEST_F(LvlCheckTest, OrderAndClassOfTheIRecordPickTheTolerances) {
  Lines lines = kClean;
  lines[kI] = Put(Put(lines[kI], 74, "2"), 76, "1");
  Check(JoinCrLf(lines));
  EXPECT_EQ(order_, "2");
  EXPECT_EQ(cls_, "1");
  EXPECT_EQ(sngSetupImbalance, 10.0f);
  lines[kI] = Put(Put(lines[kI], 74, " "), 76, "9");
  Check(JoinCrLf(lines));
  EXPECT_EQ(order_, "1");  // kept from the caller
  EXPECT_EQ(intMinNumRead, 3);
}

TEST_F(LvlCheckTest, TheSecondIRecordKeepsTheOrderItDoesNotGive) {
  // Order 2 class 1 is column 3 (minimum 2 readings); a later blank order
  // with class 2 keeps order 2 and loads column 4 (setup imbalance 10).
  Lines lines = kClean;
  lines[kI] = Put(Put(lines[kI], 74, "2"), 76, "1");
  lines.insert(lines.begin() + kC, Put(Put(lines[kI], 74, " "), 76, "2"));
  EXPECT_EQ(Check(JoinCrLf(lines)), Listing({"    5 74    Error-Order of leveling blank"}));
  EXPECT_EQ(order_, "2");
  EXPECT_EQ(cls_, "2");
  EXPECT_EQ(intMinNumRead, 2);
  EXPECT_EQ(sngSetupImbalance, 10.0f);
}

TEST_F(LvlCheckTest, RunningDateWithoutCollimationIsListedOnce) {
  Lines lines = kClean;
  Lines second = {Put(lines[kB], 57, "240616"), lines[kS1], lines[kS2], lines[kE]};
  lines.insert(lines.end(), second.begin(), second.end());
  lines.insert(lines.end(), second.begin(), second.end());
  EXPECT_EQ(Check(JoinCrLf(lines)),
            Listing({"   10       Error-No collimation record found for 240616"}));
}

TEST_F(LvlCheckTest, LineNumbersFromSixDigitsTakeMoreRoom) {
  std::string text;
  for (int i = 1; i < 100000; ++i) text += i % 2 ? "N 1\r\n" : "N 2\r\n";
  text += "X\r\n";
  std::string order = "1", cls = "2";
  LvlCheckOutput out;
  ASSERT_EQ(LoadDefaultTolerances(order, cls), "");
  ASSERT_EQ(CheckLvlText(text, order, cls, out), "");
  EXPECT_EQ(out.listing, Listing({"100000  1    Error-Invalid record type"}));
  EXPECT_EQ(out.rewritten.substr(out.rewritten.size() - 100), "X" + std::string(91, ' ') + "100000\r\n");
}

TEST_F(LvlCheckTest, BadInputGivesFindingsAndKeepsTheFile) {
  const std::string binary = std::string("\x00\x01\xff\xfe", 4) + "\r\nS\x80\x90" + std::string(5000, 'x') + "\r\n\r\n";
  Check(binary);
  EXPECT_GT(errors_, 0);
  EXPECT_EQ(pvtest::ReadBytes(LvlBackupPath()), binary);
  EXPECT_EQ(Rewritten().size(), 2 * (92 + 5 + 2u));

  // A check that cannot start changes nothing.
  fs::remove(support_ / "Defaults.txt");
  pvtest::WriteBytes(lvl_, "A\r\n");
  CheckLvlFile(lvl_, order_, cls_, errors_, warnings_, ErrMsg_);
  EXPECT_NE(ErrMsg_, "");
  EXPECT_EQ(pvtest::ReadBytes(lvl_), "A\r\n");
  ErrMsg_.clear();
  pvtest::WriteBytes(support_ / "Defaults.txt", kDefaults);
  CheckLvlFile((job_ / "none.lvl").string(), order_, cls_, errors_, warnings_, ErrMsg_);
  EXPECT_NE(ErrMsg_, "");
  EXPECT_FALSE(fs::exists(job_ / "none_lvl.err"));
}

TEST_F(LvlCheckTest, EveryFailingFileCallLeavesTheOldFieldFileOrTheNewOne) {
  Lines lines = kClean;
  lines[kE] = Put(lines[kE], 66, "   9.00000");
  const std::string old = JoinCrLf(lines);
  const std::string listing = Check(old);
  const std::string fresh = Rewritten();
  ASSERT_NE(fresh, old);
  auto run = [&] {
    errors_ = warnings_ = 0;
    ErrMsg_.clear();
    CheckLvlFile(lvl_, order_, cls_, errors_, warnings_, ErrMsg_);
    return ErrMsg_.empty();
  };
  const long walked = pvtest::WalkFileFaults(
      [&] { pvtest::WriteBytes(lvl_, old); },
      run,
      [&](const pvtest::FaultStep& step) {
        if (step.succeeded) {
          EXPECT_EQ(Rewritten(), fresh) << step.where();
          EXPECT_EQ(pvtest::ReadBytes(job_ / "run1_lvl.err"), listing) << step.where();
        } else {
          EXPECT_EQ(Rewritten(), old) << step.where();
        }
      });
  EXPECT_GT(walked, 5);
  pvtest::WriteBytes(lvl_, old);
  const long calls = pvtest::CountFileCalls([&] { run(); });
  for (long n = 1; n <= calls; ++n) {
    pvtest::WriteBytes(lvl_, old);
    EXPECT_TRUE(pvtest::RunKilledAt(n, [&] { run(); })) << "kill #" << n;
    const std::string now = Rewritten();
    EXPECT_TRUE(now == old || now == fresh) << "kill #" << n;
  }
}

TEST(LvlFieldTests, AirTemperatureAndCodes) {
  EXPECT_TRUE(IsValidAirTemp("49.9", "C"));
  EXPECT_FALSE(IsValidAirTemp("50", "C"));
  EXPECT_FALSE(IsValidAirTemp("-40", "C"));
  // A blank is no temperature (it read 0 and passed; the check lists a
  // blank under its own message first).
  EXPECT_FALSE(IsValidAirTemp("", "C"));
  EXPECT_FALSE(IsValidAirTemp("     ", "F"));
  EXPECT_TRUE(IsValidAirTemp("121", "F"));
  EXPECT_FALSE(IsValidAirTemp("122", "F"));
  EXPECT_FALSE(IsValidAirTemp("122", "f"));  // only "F" converts: 122 deg C
  EXPECT_TRUE(IsValidCode012("2"));
  EXPECT_FALSE(IsValidCode012("3"));
  EXPECT_FALSE(IsValidCode012(" 1"));
  EXPECT_FALSE(IsValidCode012(""));
}

}  // namespace lvlchecktest
