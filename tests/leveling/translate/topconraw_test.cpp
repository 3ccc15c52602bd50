// The Topcon raw-file translator: whole field files byte for byte, the two
// passes, sight groups read ahead, prompts, listings, probe entries and the
// safe output.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "leveling/translate/leveldefaults.h"
#include "leveling/translate/topconraw.h"
#include "platform/lineends.h"
#include "projectforms/projectheader.h"
#include "rawtranslate_support.h"

namespace {

using rawtest::EquipmentLine;
using rawtest::Rec;

class TopconRawTest : public rawtest::TranslatorTest {
 protected:
  void SetUp() override {
    TranslatorTest::SetUp();
    // The job folder's observer table wins over the support folder's.
    pvtest::WriteBytes(job / "Observers.txt", "007 1.55 John Quincy Public\r\n");
    Support("Observers.txt", "007 1.70 Somebody Else\r\n");
    Support("inst.dat", EquipmentLine("222", "123456", "050"));
    Support("Rods.dat", EquipmentLine("335", "R1001"));
    raw = (job / "line1.lev").string();
    strProjTitle = "TEST LINE";
  }
  void Raw(const std::vector<std::string>& lines) { pvtest::WriteBytes(raw, JoinCrLf(lines)); }
  void Translate() { TranslateTopconRaw(raw, lvl, err, ErrMsg, *prompts, LeftOutNotice); }
};

const std::string kStart = "b,1,2,0012,x,2606120815,1,215,21";
const std::string kEnd = "w,1,2,0013,2606121430,x,x,x,x,x,x,182_31";

const std::vector<std::string> kJob = {
    "a,1,L12345,x,x,x,123456_7,R1001,R9999,x",
    kStart,
    "y,235187",
    "g,1,123456,25300,x,3,2,x,x,x,x",
    "i,1,056789,24800,x,3,1,x,x,x",
    // Of two backsight lines in a row only the second counts.
    "g,1,999999,10000,x,5,5,x,x,x,x",
    "g,1,100000,20000,x,2,1,x,x,x,x",
    "i,1,090000,21000,x,2,1,x,x,x",
    kEnd,
};

TEST_F(TopconRawTest, JobByteForByte) {
  Raw(kJob);
  prompts->textAnswers = {"5"};
  LvlDefaults().txtLProbeHt = "0.5";
  LvlDefaults().txtUProbeHt = "1.5";
  Translate();
  ASSERT_EQ(ErrMsg, "");
  const std::string expected =
      Rec({{1, "P"}, {3, "L12345  "}, {12, "TEST LINE"}}) +
      // Codes from inst.dat and Rods.dat; rod 2 is in neither, so no code.
      Rec({{1, "I"}, {3, "222"}, {7, "123456  "}, {16, "050"}, {20, "F"}, {22, "335"},
           {26, "R1001   "}, {46, "R9999   "}, {62, "CM"}, {65, "1.55"}, {70, "C"}, {72, "R"},
           {74, "1"}, {76, "2"}}) +
      Rec({{1, "C"}, {3, "222"}, {7, "123456  "}, {16, "0815"}, {21, "260612"}, {28, " 0.024"},
           {35, "Y"}, {37, " 21.5"}, {43, "C"}}) +
      // The file holds a probe entry: the probes were observed ("O"), at
      // the defaults' heights.
      Rec({{1, "B"}, {3, "JQP"}, {7, "JQP"}, {11, "  12"}, {42, " 21.5"}, {48, "2"}, {50, "1"},
           {52, "0815"}, {57, "260612"}, {64, "1"}, {66, "1.55"}, {71, "0.5"}, {75, "1.5"}, {79, "O"}}) +
      Rec({{1, "S"}, {2, "  1"}, {6, "1.23456"}, {14, " 3"}, {17, "0.20"}, {22, "25.30"},
           {28, "0.56789"}, {36, " 3"}, {39, "0.10"}, {44, "24.80"}, {50, " 23.5"}, {56, " 18.7"}}) +
      Rec({{1, "S"}, {2, "  2"}, {6, "1.00000"}, {14, " 2"}, {17, "0.10"}, {22, "20.00"},
           {28, "0.90000"}, {36, " 2"}, {39, "0.10"}, {44, "21.00"}}) +
      // Field 11 "182_31": 18.2 degrees, wind 3, sun 1.
      // The means of the probe entries of the running.
      Rec({{1, "E"}, {3, "  13"}, {34, " 18.2"}, {40, "3"}, {42, "1"}, {44, "1430"}, {49, "  2"},
           {53, " -0.5"}, {59, "  91.1"}, {66, "   0.76667"}, {77, " 23.5"}, {83, " 18.7"}, {91, "1"}});
  EXPECT_EQ(Lvl(), expected);
  EXPECT_EQ(Listing(), "Calibration data for rod serial number R9999 not found!\r\n");
  ASSERT_EQ(prompts->asked.size(), 1u);
  EXPECT_EQ(prompts->asked[0].text, "Enter collimation value in seconds\r\nfor running date 260612:");
  EXPECT_EQ(prompts->asked[0].title, "Translate Topcon Raw File");
  const LevelingDefaults& d = LvlDefaults();
  EXPECT_EQ(d.txtInstSerial + "|" + d.txtInstCode + "|" + d.txtStadiaF, "123456|222|050");
  EXPECT_EQ(d.txtRod2Serial + "|" + d.txtRod2Code, "R9999|");
}

// Empty and blank lines anywhere, a last empty line too, change nothing;
// the raw file keeps its bytes (Unix line ends included).
TEST_F(TopconRawTest, BlankLinesArePassedOverAndTheFileIsOnlyRead) {
  Raw(kJob);
  prompts->textAnswers = {"5"};
  Translate();
  ASSERT_EQ(ErrMsg, "");
  const std::string clean = Lvl();
  std::string unix;
  for (const std::string& line : rawtest::Spaced(kJob)) unix += line + "\n";
  pvtest::WriteBytes(raw, unix);
  prompts->textAnswers = {"5"};
  Translate();
  ASSERT_EQ(ErrMsg, "");
  EXPECT_EQ(Lvl(), clean);
  EXPECT_EQ(pvtest::ReadBytes(raw), unix);
}

TEST_F(TopconRawTest, MissingValuesAreAsked) {
  Raw({"b,1,2,0012,x,2606120815,0,,", "g,1,100000,20000,x,2,1,x,x,x,x",
       "i,1,090000,21000,x,2,1,x,x,x", "w,1,2,0013,2606121430,x,x,x,x,x,x,"});
  prompts->textAnswers = {"20.5", "0", "0", "1", "19", "2", "2"};
  LvlDefaults().cboRdOnMk = "2";
  Translate();
  ASSERT_EQ(ErrMsg, "");
  std::vector<std::string> asked;
  for (const auto& a : prompts->asked) asked.push_back(a.title + ": " + a.text);
  const std::string when = "\r\nfor running date/time 260612 0815:";
  EXPECT_EQ(asked, (std::vector<std::string>{
                       "Translate Topcon Raw File: Enter starting temperature" + when,
                       "Translate Topcon Raw File: Enter collimation value in seconds\r\nfor running date 260612:",
                       "Translate Raw Topcon File: Enter starting wind code" + when,
                       "Translate Raw Topcon File: Enter starting sun code" + when,
                       "Translate Topcon Raw File: Enter ending temperature" + when,
                       "Translate Raw Topcon File: Enter ending wind code" + when,
                       "Translate Raw Topcon File: Enter ending sun code" + when,
                   }));
  const std::vector<std::string> lines = SplitLines(Lvl());
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1].substr(27, 15), " 0.000 Y  20.5 ");  // C: collimation 0, temperature
  EXPECT_EQ(lines[2].substr(41, 23), " 20.5 0 1 0815 260612 2");  // B: rod on mark from defaults
  EXPECT_EQ(lines[4].substr(33, 9), " 19.0 2 2");
  EXPECT_EQ(lines[4].substr(90), "2");

  // A collimation answer must be a number.
  prompts->asked.clear();
  prompts->textAnswers = {"20.5", "five"};
  Translate();
  EXPECT_EQ(ErrMsg, "Line 1: invalid collimation value \"five\".");

  // A folder the field file cannot be made in fails before the first question.
  prompts->textAnswers = {"20.5", "0", "0", "1", "19", "2", "2"};
  ExpectReadOnlyFolderFailsFirst([&] { Translate(); });
}

TEST_F(TopconRawTest, CollimationCheckWritesIAndC) {
  Raw({"n,1,2,30,2,x,x,1,x,2606120700", kStart, "g,1,100000,20000,x,2,1,x,x,x,x",
       "i,1,090000,21000,x,2,1,x,x,x", kEnd});
  Translate();
  ASSERT_EQ(ErrMsg, "");
  EXPECT_TRUE(prompts->asked.empty());
  const std::vector<std::string> lines = SplitLines(Lvl());
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].substr(0, 1), "I");
  // 2 x 10 / 30, with the temperature of the running that follows.
  EXPECT_EQ(lines[1] + "\r\n", Rec({{1, "C"}, {3, "221"}, {16, "0700"}, {21, "260612"},
                                    {28, " 0.667"}, {35, "Y"}, {37, " 21.5"}, {43, "C"}}));
  Raw({"n,1,2,30,2,x,x,0,x,2606120700"});
  Translate();
  EXPECT_EQ(ErrMsg, "Not a valid raw Topcon file.\r\n'g' expected in col 1 of at least one record.");
  Raw({"g,1,100000,20000,x,2,1,x,x,x,x", "n,1,2,30,2,x,x,0,x,2606120700"});
  Translate();
  EXPECT_EQ(ErrMsg, "Line 2: no running 1 in the file.");
  EXPECT_EQ(LvlDefaults().cboColApp, "N");
}

TEST_F(TopconRawTest, SightGroupListings) {
  Raw({kStart, "g,1,100000,20000,x,2,1,x,x,x,x", "t,1", "g,1,100000,20000,x,2,1,x,x,x,x",
       "i,1,090000,21000,x,2,1,x,x,x", "t,2", "y,-053-187", "g,1,100000,20000,x,2,1",
       "i,1,090000,21000,x,2,1,x", kEnd});
  prompts->textAnswers = {"0"};
  Translate();
  ASSERT_EQ(ErrMsg, "");
  // The line numbers are those of the lines that ended the groups.
  EXPECT_EQ(Listing(),
            "R 5 MULTIPLE BACKSIGHT RECORD\r\n"
            "R 9 MISSING DATA ITEMS - 10 EXPECTED\r\n"
            "R 10 MISSING DATA ITEMS - 9 EXPECTED\r\n");
  const std::vector<std::string> lines = SplitLines(Lvl());
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[3].substr(0, 4), "S  2");  // two backsights, the setup number went up twice
  EXPECT_EQ(lines[4].substr(0, 4), "S  3");
  EXPECT_EQ(lines[4].substr(49), " -5.3 -18.7");
  // Both backsight readings went into the elevation difference.
  EXPECT_EQ(lines[5].substr(65, 10), "   1.20000");
}

TEST_F(TopconRawTest, InvalidProbeEntryListedAndLeftOut) {
  Raw({kStart, "y,TEMP 22.0", "y,23-187", "g,1,100000,20000,x,2,1,x,x,x,x",
       "i,1,090000,21000,x,2,1,x,x,x", kEnd});
  prompts->textAnswers = {"0"};
  Translate();
  ASSERT_EQ(ErrMsg, "");
  // The temperature note is no probe entry and is not listed.
  EXPECT_EQ(Listing(), "R 3 Invalid probe temperature entry.\r\n");
  const std::vector<std::string> lines = SplitLines(Lvl());
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[3].size(), 48u);  // S record without probe temperatures
}

TEST_F(TopconRawTest, ParseProbeTempsTable) {
  struct Case {
    std::string entry, lower, upper, message;
  };
  const std::string bad = "Invalid probe temperature entry.";
  for (const Case& c : std::vector<Case>{
           {"235187", "23.5", "18.7", ""},
           {" -053187 ", "-05.3", "18.7", ""},
           {"235-187", "23.5", "-18.7", ""},
           {"-053-187", "-05.3", "-18.7", ""},
           {"", "", "", ""},
           {"23-187", "", "", bad},
           {"23518", "", "", bad},
           {"-0531870", "", "", bad},
           {"2351-87", "", "", bad},
           {"235187123", "", "", bad},
       }) {
    std::string entry = c.entry, lower = "x", upper = "x", msg = "x";
    ParseProbeTemps(entry, lower, upper, msg);
    EXPECT_EQ(lower + "|" + upper + "|" + msg, c.lower + "|" + c.upper + "|" + c.message) << c.entry;
    EXPECT_EQ(entry.find(' '), std::string::npos);
  }
}

TEST_F(TopconRawTest, UnixFileReadAsItStandsAndRefusals) {
  std::string unix;
  for (const std::string& l : kJob) unix += l + "\n";
  pvtest::WriteBytes(raw, unix);
  prompts->textAnswers = {"5"};
  Translate();
  ASSERT_EQ(ErrMsg, "");
  // The raw file is only read: its Unix line ends stay.
  EXPECT_EQ(pvtest::ReadBytes(raw), unix);

  pvtest::WriteBytes(lvl, "old\r\n");
  std::filesystem::remove(err);
  struct Case {
    std::vector<std::string> lines;
    std::string message;
  };
  for (const Case& c : std::vector<Case>{
           {{"b,1,2,12", "g"}, "Line 1: field 7 is missing (b,1,2,12)."},
           {{"w,1,2,13,1,x,x,x,x,x,x,182_31", "g"}, "Line 1: end of a running before its start."},
           {{"g,1,2"}, "Line 1: field 6 is missing (g,1,2)."},
           {{"b,1,2,0012,x,2606120815,77777,215,21", "g"}, "Line 1: number too large (77777)."},
           {{"a,1,2,3,4,5,1_1000,7,8", "g"}, "Line 1: Observer number 1000 is outside 0-999."},
           // A mark number left blank names no mark (it was written SSN 0);
           // a collimation check's field 3 blank is no divisor (it was told
           // a zero).
           {{"b,1,2,,x,2606120815,1,215,21", "g"}, "Line 1: SSN blank."},
           {{"n,1,2,,2,x,x,1,x,2606120700", "g"}, "Line 1: collimation check with field 3 blank (n,1,2,,2,x,x,1,x,2606120700)."},
           {{}, raw + " is empty: it holds no line to translate.\r\nNo .lvl file was written."},
       }) {
    Raw(c.lines);
    Translate();
    EXPECT_EQ(ErrMsg, c.message);
    EXPECT_EQ(Lvl(), "old\r\n");
    EXPECT_FALSE(std::filesystem::exists(err));
  }
  // A mark number of five digits or more gives its last four as the SSN.
  Raw({"b,1,2,123456,x,2606120815,1,215,21", "g,1,1,1,x,1,1,x,x,x,x", "i,1,1,1,x,1,1,x,x,x",
       "w,1,2,10013,2606121430,x,x,x,x,x,x,182_31"});
  prompts->textAnswers = {"0"};
  Translate();
  ASSERT_EQ(ErrMsg, "");
  const std::vector<std::string> lines = SplitLines(Lvl());
  EXPECT_EQ(lines[2].substr(10, 4), "3456");
  EXPECT_EQ(lines[4].substr(2, 4), "  13");
}

TEST_F(TopconRawTest, OutputSurvivesEveryFailingFileCall) {
  Raw(kJob);
  WalkOutputFaults([&] { Translate(); }, [&] { prompts->textAnswers = {"5"}; });
}

// A file cut at every byte of its last setup (the second of a second
// running): the first running stands, a sight record cut short of its items
// is not read, and the backsight without its foresight and the running
// without its "w" record are said to be left out.
TEST_F(TopconRawTest, FileCutInsideItsLastSetupSaysWhatWasLeftOut) {
  std::vector<std::string> lines = kJob;
  for (const char* line : {"b,1,2,0013,x,2606121500,1,215,21", "g,1,123456,25300,x,3,2,x,x,x,x",
                           "i,1,056789,24800,x,3,1,x,x,x"})
    lines.push_back(line);
  const std::string before = JoinCrLf(lines);
  lines.push_back("g,1,100000,20000,x,2,1,x,x,x,x");
  lines.push_back("i,1,090000,21000,x,2,1,x,x,x");
  const std::string whole = JoinCrLf(lines);
  // Up to the foresight's last item, which it does not need.
  const std::size_t from = before.size() + 1, to = whole.size() - 3;
  EXPECT_EQ(WalkCuts(whole, from, to, 3, [&] { Translate(); }, [&] { prompts->textAnswers = {"5"}; }),
            static_cast<long>(to - from));
  pvtest::WriteBytes(raw, whole.substr(0, whole.size() - 7));  // "i,...,x,x" cut inside its items
  prompts->textAnswers = {"5"};
  Translate();
  EXPECT_EQ(ErrMsg, "");
  EXPECT_EQ(LeftOutNotice,
            "Line 14: the file ends inside this line, in the setup begun on line 13; that setup was "
            "left out of the .lvl file.\r\nLine 10: the file ends inside the running begun on this "
            "line; the .lvl file has no E record for it.\r\nThe .lvl file was written with what "
            "comes before it; it is not complete.");
}

}  // namespace

namespace {

// Each row beside the same job with the field given (its output as it
// always was).
TEST_F(TopconRawTest, BlankFieldsAreNoValue) {
  using rawtest::Blanked;
  LvlDefaults().txtLProbeHt = "0.5";
  LvlDefaults().txtUProbeHt = "1.5";
  const auto translate = [&](std::vector<std::string> lines, std::vector<std::string> answers) {
    Raw(lines);
    prompts->textAnswers.assign(answers.begin(), answers.end());
    prompts->asked.clear();
    Translate();
    EXPECT_EQ(ErrMsg, "");
    return Lvl();
  };
  const auto with = [](std::size_t at, const std::string& line) {
    std::vector<std::string> lines = kJob;
    lines[at] = line;
    return lines;
  };
  const std::string given = translate(kJob, {"5"});
  ASSERT_EQ(prompts->asked.size(), 1u);

  // Field 11 "182 31", with the blank separator: 18.2 as with "_" (it was 1.8).
  EXPECT_EQ(translate(with(8, "w,1,2,0013,2606121430,x,x,x,x,x,x,182 31"), {"5"}), given);
  // Field 11 "_31": no end temperature; it is asked for (it was 0.0, never
  // asked), and an answer left blank stays blank.
  EXPECT_EQ(translate(with(8, "w,1,2,0013,2606121430,x,x,x,x,x,x,_31"), {"5", "18.2"}), given);
  EXPECT_EQ(prompts->asked.size(), 2u);
  if (prompts->asked.size() == 2u) {
    EXPECT_EQ(prompts->asked[1].text, "Enter ending temperature\r\nfor running date/time 260612 0815:");
  }
  EXPECT_EQ(translate(with(8, "w,1,2,0013,2606121430,x,x,x,x,x,x,_31"), {"5", ""}),
            Blanked(given, "E ", 34, 38));

  // The "b" record's weather field blank: the codes are asked (as ever), and
  // answers left blank are no codes (they were 0 and 0).
  EXPECT_EQ(translate(with(1, "b,1,2,0012,x,2606120815,1,215,"), {"5", "2", "1"}), given);
  EXPECT_EQ(translate(with(1, "b,1,2,0012,x,2606120815,1,215,"), {"5", "", ""}), Blanked(given, "B ", 48, 50));

  // A blank backsight reading: none written, and the running has no
  // difference (it was 0.00000, and -0.46789).
  EXPECT_EQ(translate(with(3, "g,1,,25300,x,3,2,x,x,x,x"), {"5"}),
            Blanked(Blanked(given, "S  1", 6, 20), "E ", 66, 75));

  // A blank count of measurements is none, not 0.
  EXPECT_EQ(translate(with(3, "g,1,123456,25300,x,,2,x,x,x,x"), {"5"}), Blanked(given, "S  1", 14, 15));

  // An "n" record whose field 4 is empty determined no collimation (it was
  // 0.000); field 4 given: 2 x 10 / 30.
  std::vector<std::string> checked = kJob;
  checked.insert(checked.begin() + 1, "n,1,x,30,2,x,x,1,x,2606120800");
  const std::string n = translate(checked, {});
  ASSERT_NE(n.find("C 222 123456   0800 260612  0.667 Y  21.5 C\r\n"), std::string::npos) << n;
  checked[1] = "n,1,x,30,,x,x,1,x,2606120800";
  EXPECT_EQ(translate(checked, {}), Blanked(n, "C ", 28, 33));
}

}  // namespace
