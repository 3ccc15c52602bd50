// The Zeiss/Trimble raw-file translator: M5 and plain files byte for byte,
// header blocks, repeated measurements, listings, refusals and safe output.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "leveling/translate/leveldefaults.h"
#include "leveling/translate/zeissraw.h"
#include "leveling/common/programwide.h"
#include "platform/lineends.h"
#include "platform/settings.h"
#include "projectforms/projectaccession.h"
#include "projectforms/projectheader.h"
#include "leveling/translate/rawtranslate.h"
#include "rawtranslate_support.h"
#include "support/trash.h"

namespace {

using rawtest::Place;
using rawtest::Rec;
using Parts = std::initializer_list<std::pair<int, std::string>>;

// An M5 line: "For M5", an address block, the first "|" in column 17, the
// line type in 18-19, then the given texts.
std::string M5(const std::string& type, Parts parts) {
  std::string line = Place({{1, "For M5"}, {8, "Adr"}, {12, "00001"}, {17, "|"}, {18, type}});
  const std::string rest = Place(parts);
  if (rest.size() > line.size()) line += rest.substr(line.size());
  return line;
}
std::string M5Text(const std::string& text) { return M5("TO", {{22, text}}); }
// A KD1 reading line: point, time, count, label and reading, distance,
// standard error.
std::string M5Reading(const std::string& point, const std::string& time, const std::string& count,
                      const std::string& label, const std::string& reading,
                      const std::string& distance, const std::string& error) {
  return M5("KD1", {{26, point}, {36, time}, {44, count}, {50, label}, {58, reading},
                    {73, "HD"}, {80, distance}, {105, error}});
}
std::string Plain(Parts parts) { return Place(parts); }
std::string PlainText(const std::string& text) { return Place({{9, text}}); }
std::string PlainReading(const std::string& point, const std::string& time, const std::string& count,
                         const std::string& label, const std::string& reading,
                         const std::string& distance, const std::string& error) {
  return Place({{13, point}, {23, time}, {31, count}, {37, label}, {43, reading}, {52, "HD"},
                {60, distance}, {68, "sR"}, {72, error}});
}

const std::vector<std::string> kM5 = {
    M5Text("12.06.2026   08:15:00"),
    M5Text("9999"),
    M5Text("007"),
    M5Text("0"),
    M5Text("x"),
    M5Text("123456"),
    M5Text("10001"),
    M5Text("10002"),
    M5Text("Start-Line"),
    M5("KD1", {{26, "  12"}}),
    M5Text("08:20"),
    M5Text("1"),
    M5Text("21.5"),
    M5Reading("  12", "08:21:00", "3", "Rb", "1.23456", "25.300", "0.00002"),
    M5Reading("  20", "08:22:00", "3", "Rf", "0.56789", "24.800", "0.00001"),
    M5("TO", {{22, "33."}, {25, "22.5"}, {31, "23.0"}}),
    M5Reading("  20", "08:23:00", "2", "Rb", "1.11111", "20.000", "0.00002"),
    M5Reading("  13", "08:24:00", "2", "Rf", "1.00000", "21.000", "0.00001"),
    M5Text("NOTE BM IN TREE"),
    M5("KD2", {{26, "  13"}, {50, "Db"}, {61, "45.300"}, {84, "45.800"}}),
    M5Text("End-Line"),
    M5Text("09:30"),
    M5Text("31"),
    M5Text("2"),
    M5Text("18.5"),
};

class ZeissRawTest : public rawtest::TranslatorTest {
 protected:
  void SetUp() override {
    TranslatorTest::SetUp();
    pvtest::WriteBytes(job / "Observers.txt", "007 1.55 John Quincy Public\r\n");
    std::string inst(80, ' '), rods;
    inst.replace(10, 9, "222123456");
    inst.replace(77, 3, "050");
    Support("inst.dat", inst + "\r\n");
    for (const char* line : {"          33510001", "          33610002"}) rods += std::string(line) + "\r\n";
    Support("Rods.dat", rods);
    strDataSetAccession = "12345";  // the project data form's accession box
    strProjTitle = "TEST LINE";
    raw = (job / "line1.dat").string();
  }
  void Raw(const std::vector<std::string>& lines) { pvtest::WriteBytes(raw, JoinCrLf(lines)); }
  void Translate() { TranslateZeissRaw(raw, lvl, err, ErrMsg, *prompts, LeftOutNotice); }
};

const std::string kExpectedM5 =
    Rec({{1, "P"}, {3, "L12345  "}, {12, "TEST LINE"}}) +
    Rec({{1, "I"}, {3, "222"}, {7, "123456  "}, {16, "050"}, {20, "F"}, {22, "335"},
         {26, "10001   "}, {42, "336"}, {46, "10002   "}, {62, "CM"}, {65, "1.55"}, {70, "C"},
         {72, "R"}, {74, "1"}, {76, "2"}}) +
    // The header's C record: the collimation known so far, the next running's temperature.
    Rec({{1, "C"}, {3, "222"}, {7, "123456  "}, {16, "0815"}, {21, "260612"}, {28, " 0.000"},
         {35, "Y"}, {37, " 21.5"}, {43, "C"}}) +
    // Wind and sun from the codes after the running's "End-Line".
    Rec({{1, "B"}, {3, "JQP"}, {7, "JQP"}, {11, "  12"}, {42, " 21.5"}, {48, "3"}, {50, "1"},
         {52, "0820"}, {57, "260612"}, {64, "1"}, {66, "1.55"}, {71, "0.5"}, {75, "1.5"},
         {79, "O"}}) +
    Rec({{1, "S"}, {2, "  1"}, {6, "1.23456"}, {14, " 3"}, {17, "0.02"}, {22, "25.30"},
         {28, "0.56789"}, {36, " 3"}, {39, "0.01"}, {44, "24.80"}, {50, " 22.5"}, {56, " 23.0"}}) +
    Rec({{1, "S"}, {2, "  2"}, {6, "1.11111"}, {14, " 2"}, {17, "0.02"}, {22, "20.00"},
         {28, "1.00000"}, {36, " 2"}, {39, "0.01"}, {44, "21.00"}}) +
    Rec({{1, "N"}, {3, "NOTE BM IN TREE"}}) +
    Rec({{1, "E"}, {3, "  13"}, {34, " 18.5"}, {40, "3"}, {42, "1"}, {44, "0930"}, {49, "  2"},
         {53, " -0.5"}, {59, "  91.1"}, {66, "   0.77778"}, {77, " 22.5"}, {83, " 23.0"},
         {91, "2"}});

TEST_F(ZeissRawTest, M5FileByteForByteInBothBarColumns) {
  Raw(kM5);
  Translate();
  ASSERT_EQ(ErrMsg, "");
  EXPECT_EQ(Lvl(), kExpectedM5);
  EXPECT_EQ(Listing(), "");
  EXPECT_TRUE(prompts->asked.empty());
  const LevelingDefaults& d = LvlDefaults();
  EXPECT_EQ(d.txtInstSerial + "|" + d.txtInstCode + "|" + d.txtStadiaF, "123456|222|050");
  EXPECT_EQ(d.txtRod1Serial + "|" + d.txtRod1Code + "|" + d.txtRod2Serial + "|" + d.txtRod2Code,
            "10001|335|10002|336");

  // The first "|" one column earlier, blank lines between: the same output.
  std::vector<std::string> shifted;
  for (std::string line : kM5) {
    shifted.push_back(line.erase(10, 1));
    shifted.push_back("   ");
  }
  Raw(shifted);
  Translate();
  ASSERT_EQ(ErrMsg, "");
  EXPECT_EQ(Lvl(), kExpectedM5);
}

TEST_F(ZeissRawTest, PlainFileByteForByte) {
  Raw({
      Plain({{11, "26.06.12"}, {22, "08:15:00"}}),
      PlainText("9999"), PlainText("007"), PlainText("0"), PlainText("x"),
      PlainText("123456"), PlainText("10001"), PlainText("10002"),
      PlainText("Start-Line"),
      Plain({{13, "  12"}}),
      PlainText("08:20"),
      PlainText("1"),
      PlainText("21.5"),
      PlainReading("  12", "08:21:00", "3", "Rb", " 1.23456", "25.300", "0.00002"),
      PlainReading("  20", "08:22:00", "3", "Rf", " 0.56789", "24.800", "0.00001"),
      Plain({{9, "33."}, {12, "22.5"}, {18, "23.0"}}),
      PlainReading("  20", "08:23:00", "2", "Rb", " 1.11111", "20.000", "0.00002"),
      PlainReading("  13", "08:24:00", "2", "Rf", " 1.00000", "21.000", "0.00001"),
      PlainText("End-Line"),
      PlainText("09:30"),
      PlainText("31"),
      PlainText("2"),
      PlainText("18.5"),
  });
  Translate();
  ASSERT_EQ(ErrMsg, "");
  // As the M5 file, but the B record takes the backsight's own time and no
  // note is written; the totals are the sums of the sight distances.
  std::string expected = kExpectedM5;
  expected.replace(expected.find("0820 260612"), 4, "0821");
  expected.erase(expected.find("N NOTE"), std::string("N NOTE BM IN TREE\r\n").size());
  EXPECT_EQ(Lvl(), expected);
}

TEST_F(ZeissRawTest, RepeatedMeasurementsAndMultipleSights) {
  std::vector<std::string> lines(kM5.begin(), kM5.begin() + 13);
  const std::vector<std::string> sights = {
      // A backsight dropped by the marker after it.
      M5Reading("  12", "08:20:30", "1", "Rb", "9.99999", "99.000", "0.00009"),
      M5Text("Measurement repeated"),
      M5Reading("  12", "08:21:00", "3", "Rb", "1.23456", "25.300", "0.00002"),
      // A foresight dropped with its next line and the marker two lines on.
      M5Reading("  20", "08:21:30", "1", "Rf", "8.88888", "88.000", "0.00008"),
      M5Text("33.10.0 10.0"),
      M5Text("Measurement repeated"),
      M5Reading("  20", "08:22:00", "3", "Rf", "0.56789", "24.800", "0.00001"),
      // Two backsights without a foresight, then two foresights.
      M5Reading("  20", "08:23:00", "2", "Rb", "1.11111", "20.000", "0.00002"),
      M5Reading("  20", "08:23:30", "2", "Rb", "1.11111", "20.000", "0.00002"),
      M5Reading("  13", "08:24:00", "2", "Rf", "1.00000", "21.000", "0.00001"),
      M5Reading("  13", "08:24:00", "2", "Rf", "1.00000", "21.000", "0.00001"),
      M5Text("End-Line"), M5Text("09:30"), M5Text("31"), M5Text("2"), M5Text("18.5"),
  };
  lines.insert(lines.end(), sights.begin(), sights.end());
  Raw(lines);
  Translate();
  ASSERT_EQ(ErrMsg, "");
  // The count: 13 lines before the readings, each visited or consumed by the
  // M5 header and start blocks; the lines dropped with a repeated
  // measurement do not count.
  EXPECT_EQ(Listing(), "R 19 MULTIPLE BACKSIGHT RECORD\r\nR 21 MULTIPLE FORESIGHT RECORD\r\n");
  const std::vector<std::string> out = SplitLines(Lvl());
  ASSERT_EQ(out.size(), 8u);  // P I C B, S for each foresight kept, E
  EXPECT_EQ(out[4].substr(0, 21), "S  1 1.23456  3 0.02 ");
  EXPECT_EQ(out[4].substr(27, 7), "0.56789");
  EXPECT_EQ(out[5].substr(0, 5), "S  3 ");  // the setup count went up twice
  EXPECT_EQ(out[6].substr(0, 5), "S  3 ");
}

TEST_F(ZeissRawTest, ContLineContinuesTheRunning) {
  std::vector<std::string> lines(kM5.begin(), kM5.begin() + 16);
  for (const std::string& line : {M5Text("End-Line"), M5Text("Cont-Line")}) lines.push_back(line);
  lines.insert(lines.end(), kM5.begin() + 16, kM5.end());
  Raw(lines);
  Translate();
  ASSERT_EQ(ErrMsg, "");
  // No E record at the first "End-Line"; the "Cont-Line" line is passed
  // over like the temperature line remembered after the last foresight.
  EXPECT_EQ(Lvl(), kExpectedM5);
  // After a foresight without a temperature line it is a note.
  lines.erase(lines.begin() + 15);
  Raw(lines);
  Translate();
  ASSERT_EQ(ErrMsg, "");
  EXPECT_NE(Lvl().find("24.80\r\nN Cont-Line\r\nS  2"), std::string::npos) << Lvl();
}

TEST_F(ZeissRawTest, PromptsForDateAndCollimation) {
  // No date line and no header: the first backsight asks for both.
  Raw({M5Text("Start-Line"), M5("KD1", {{26, "  12"}}), M5Text("08:20"), M5Text("1"),
       M5Text("21.5"), M5Reading("  12", "08:21:00", "3", "Rb", "1.23456", "25.300", "0.00002"),
       M5Reading("  20", "08:22:00", "3", "Rf", "0.56789", "24.800", "0.00001"),
       // An end block on the second-to-last line: the E record with the values at hand.
       M5Text("End-Line"), M5Text("09:30:00")});
  prompts->textAnswers = {"260613", "5"};
  Translate();
  ASSERT_EQ(ErrMsg, "");
  ASSERT_EQ(prompts->asked.size(), 2u);
  EXPECT_EQ(prompts->asked[0].text, "Enter date of running YYMMDD");
  EXPECT_EQ(prompts->asked[1].text, "Enter collimation value in seconds\r\nfor running date 260613:");
  EXPECT_EQ(prompts->asked[1].title, "Translate Zeiss/Trimble Raw File");
  const std::vector<std::string> out = SplitLines(Lvl());
  ASSERT_EQ(out.size(), 5u) << Lvl();
  EXPECT_EQ(out[1].substr(15, 26), "0820 260613  0.024 Y  21.5");

  prompts->textAnswers = {"260613", ""};
  Translate();
  EXPECT_EQ(ErrMsg, "Line 6: invalid collimation value \"\".");

  // A folder the field file cannot be made in fails before the date is asked.
  prompts->textAnswers = {"260613", "5"};
  ExpectReadOnlyFolderFailsFirst([&] { Translate(); });
}

// The date question closed used to be taken as an empty date: the field
// file was replaced with blank dates, the old one sent to the bin.
TEST_F(ZeissRawTest, ClosedDateQuestionStopsAndWritesNothing) {
  Raw({M5Text("Start-Line"), M5("KD1", {{26, "  12"}}), M5Text("08:20"), M5Text("1"),
       M5Text("21.5"), M5Reading("  12", "08:21:00", "3", "Rb", "1.23456", "25.300", "0.00002"),
       M5Reading("  20", "08:22:00", "3", "Rf", "0.56789", "24.800", "0.00001"),
       M5Text("End-Line"), M5Text("09:30:00")});
  pvtest::WriteBytes(lvl, "old dated field file\r\n");
  const int trashed = pvtest::TrashedFileCount();
  prompts->textAnswers = {"\x18", "5"};
  Translate();
  EXPECT_EQ(ErrMsg, kTranslationCancelled);
  ASSERT_EQ(prompts->asked.size(), 1u);
  EXPECT_EQ(Lvl(), "old dated field file\r\n");
  EXPECT_FALSE(std::filesystem::exists(err));
  EXPECT_EQ(pvtest::TrashedFileCount(), trashed);

  // The control: answered, the date is written and the old file is binned.
  prompts->asked.clear();
  prompts->textAnswers = {"260613", "5"};
  Translate();
  ASSERT_EQ(ErrMsg, "");
  EXPECT_EQ(prompts->asked.size(), 2u);
  EXPECT_EQ(SplitLines(Lvl())[1].substr(20, 6), "260613");
  EXPECT_EQ(pvtest::TrashedFileCount(), trashed + 1);
}

TEST_F(ZeissRawTest, CollimationLines) {
  std::vector<std::string> lines = {M5("TO", {{22, "Adjustment"}, {50, "c_"}, {59, "   12.3"}})};
  lines.insert(lines.end(), kM5.begin() + 8, kM5.end());
  Raw(lines);
  prompts->textAnswers = {"260612"};
  Translate();
  ASSERT_EQ(ErrMsg, "");
  EXPECT_TRUE(blnCollApplied);
  // Seconds: no collimation question; the C record comes with the first backsight.
  EXPECT_EQ(prompts->asked.size(), 1u);  // only the date
  // A packed angle that does not read is listed and reported after the
  // complete files are written.
  lines[0] = M5("TO", {{22, "Adjustment"}, {50, "c_"}, {59, "0#01234"}});
  Raw(lines);
  prompts->textAnswers = {"260612"};
  Translate();
  EXPECT_EQ(ErrMsg, "Line 1: collimation <*** Invalid angle - 0#01234 ***>");
  EXPECT_EQ(Listing(), "Line 1: <*** Invalid angle - 0#01234 ***>\r\n");
  EXPECT_NE(Lvl().find("\r\nE "), std::string::npos);
  // Followed by a running that the file's end cuts inside its first setup:
  // the collimation fault stays, and what was left out is said beside it.
  for (const std::string& line :
       {M5Text("Start-Line"), M5("KD1", {{26, "  13"}}), M5Text("09:40"), M5Text("1"), M5Text("18.0"),
        M5Reading("  13", "09:41:00", "2", "Rb", "1.20000", "20.000", "0.00002"), M5Text("09:44:00")})
    lines.push_back(line);
  Raw(lines);
  prompts->textAnswers = {"260612", "260612"};
  Translate();
  EXPECT_EQ(ErrMsg, "Line 1: collimation <*** Invalid angle - 0#01234 ***>");
  EXPECT_NE(LeftOutNotice.find("that setup was left out of the .lvl file."), std::string::npos)
      << LeftOutNotice;
  EXPECT_TRUE(LeftOutNotice.ends_with("it is not complete.")) << LeftOutNotice;
}

TEST_F(ZeissRawTest, HeaderChecks) {
  struct Case {
    int line;             // of kM5 to replace
    std::string text;     // M5 text there
    std::string message;  // ErrMsg
    std::string listing;
  };
  const std::vector<Case> cases = {
      {5, "12345", "Line 6: Invalid instrument serial number (12345).  Six digits expected.", ""},
      {6, "1000", "Line 7: Invalid rod 1 serial number (1000 ).  Five digits expected.", ""},
      {7, "100020", "Line 8: Invalid rod 2 serial number (100020).  Five digits expected.", ""},
      {5, "654321", "Line 6: Instrument 654321 not found in Inst.dat file!", ""},
      {3, "10", "", M5Text("10") + "\r\nInvalid temperature code.  One character expected.\r\n"},
      {2, "XYZ", "", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = kM5;
    lines[c.line] = M5Text(c.text);
    Raw(lines);
    pvtest::WriteBytes(lvl, "old\r\n");
    Translate();
    EXPECT_EQ(ErrMsg, c.message) << c.text;
    if (c.message.empty()) EXPECT_EQ(Listing(), c.listing) << c.text;
    else EXPECT_EQ(Lvl(), "old\r\n") << c.text;
  }
  // Unknown initials keep the text as the observer.
  EXPECT_EQ(SplitLines(Lvl())[3].substr(0, 9), "B XYZ XYZ");

  // An observer line of one character: not a header; its lines are notes.
  std::vector<std::string> lines = kM5;
  lines[2] = M5Text("7");
  Raw(lines);
  prompts->textAnswers = {"5"};
  Translate();
  ASSERT_EQ(ErrMsg, "");
  EXPECT_EQ(Lvl().substr(0, 15), "N 7\r\nN 0\r\nN x\r\n");

  // A header block with fewer than six lines after it ends the file: the
  // translation ends there, with every running before it written and no
  // message (the file's last header needs no running of its own).
  for (std::size_t headerLines : {1, 5, 6}) {
    lines = kM5;
    lines.insert(lines.end(), kM5.begin() + 1, kM5.begin() + 1 + static_cast<long>(headerLines));
    Raw(lines);
    pvtest::WriteBytes(lvl, "old\r\n");
    prompts->asked.clear();
    Translate();
    EXPECT_EQ(ErrMsg, "") << headerLines;
    EXPECT_EQ(Lvl(), kExpectedM5) << headerLines;
    EXPECT_EQ(Listing(), "") << headerLines;
    EXPECT_EQ(LeftOutNotice, "") << headerLines;
    EXPECT_TRUE(prompts->asked.empty()) << headerLines;
  }
}

TEST_F(ZeissRawTest, RefusedFilesWriteNothing) {
  pvtest::WriteBytes(lvl, "old\r\n");
  struct Case {
    std::vector<std::string> lines;
    std::string message;
  };
  const std::string invalid = "Not a valid raw Zeiss file.\r\n'Start-Line' expected within file.";
  for (const Case& c : std::vector<Case>{
           // An empty file is said to be empty.
           {{}, raw + " is empty: it holds no line to translate.\r\nNo .lvl file was written."},
           {{"garbage", M5Text("End-Line"), "x"}, invalid},
           // A backsight on the last line has no line after it.
           {{PlainText("Start-Line"), "a", "b", "c", "d", PlainReading("  12", "", "3", "Rb", "1.0", "1.0", "0.0")},
            "Line 6: the file ends inside this block (" +
                PlainReading("  12", "", "3", "Rb", "1.0", "1.0", "0.0") + ")."},
           // A plain end block needs four lines after it.
           {{PlainText("Start-Line"), "a", "b", "c", "d", PlainText("End-Line"), "x"},
            "Line 6: the file ends inside this block (" + PlainText("End-Line") + ")."},
       }) {
    Raw(c.lines);
    Translate();
    EXPECT_EQ(ErrMsg, c.message);
    EXPECT_EQ(Lvl(), "old\r\n");
    EXPECT_FALSE(std::filesystem::exists(err));
  }
  std::filesystem::remove(raw);
  Translate();
  EXPECT_EQ(ErrMsg, "File not found!");
}

TEST_F(ZeissRawTest, OutputSurvivesEveryFailingFileCall) {
  Raw(kM5);
  WalkOutputFaults([&] { Translate(); });
}

// A file cut at every byte of its last setup (the second of a second
// running): a sight whose lines run past the end is a failure naming its
// line; otherwise the first running stands and what the file ends inside is
// said to be left out. A backsight followed by a time line and the end of
// the file leaves its setup and its running out.
TEST_F(ZeissRawTest, FileCutInsideItsLastSetupSaysWhatWasLeftOut) {
  std::vector<std::string> lines = kM5;
  for (const std::string& line :
       {M5Text("Start-Line"), M5("KD1", {{26, "  13"}}), M5Text("09:40"), M5Text("1"), M5Text("18.0"),
        M5Reading("  13", "09:41:00", "2", "Rb", "1.20000", "20.000", "0.00002"),
        M5Reading("  21", "09:42:00", "2", "Rf", "0.60000", "20.000", "0.00001")})
    lines.push_back(line);
  const std::string before = JoinCrLf(lines);
  const std::string backsight = M5Reading("  21", "09:43:00", "2", "Rb", "1.30000", "20.000", "0.00002");
  lines.push_back(backsight);
  lines.push_back(M5Reading("  14", "09:44:00", "2", "Rf", "0.40000", "20.000", "0.00001"));
  const std::string whole = JoinCrLf(lines);
  EXPECT_GT(WalkCuts(whole, before.size() + 1, whole.size() - 1, 3, [&] { Translate(); }), 0);

  pvtest::WriteBytes(raw, before + backsight + "\r\n" + M5Text("09:44:00") + "\r\n");
  Translate();
  EXPECT_EQ(ErrMsg, "");
  EXPECT_EQ(LeftOutNotice,
            "Line 33: the file ends inside the setup begun on this line; that setup was left out of "
            "the .lvl file.\r\nLine 26: the file ends inside the running begun on this line; the "
            ".lvl file has no E record for it.\r\nThe .lvl file was written with what comes before "
            "it; it is not complete.");
}

}  // namespace

namespace {

// Fields the raw file leaves blank: each row beside the same file with the
// field given. A blank is no value: it is written blank (never 0), nothing
// is computed from it, and a value is read only from a line of its own kind.
class ZeissBlankFieldTest : public ZeissRawTest {
 protected:
  // The translation of `lines`, which must succeed.
  std::string Of(const std::vector<std::string>& lines) {
    Raw(lines);
    Translate();
    EXPECT_EQ(ErrMsg, "");
    return Lvl();
  }
  // kM5 with line `at` replaced by `line`.
  static std::vector<std::string> With(std::size_t at, const std::string& line) {
    std::vector<std::string> lines = kM5;
    lines[at] = line;
    return lines;
  }
  // kExpectedM5 with the record beginning `head` replaced by `record`.
  static std::string Expected(const std::string& head, const std::string& record) {
    std::string out = kExpectedM5;
    const std::size_t at = out.find("\r\n" + head);
    EXPECT_NE(at, std::string::npos) << head;
    const std::size_t end = out.find("\r\n", at + 2);
    return out.replace(at + 2, end + 2 - (at + 2), record);
  }
};

// A blank Rb reading was written 0.00000 and the running's difference
// computed from it (-0.45678); the check listed nothing.
TEST_F(ZeissBlankFieldTest, BlankReadingIsWrittenBlankAndMakesNoDifference) {
  EXPECT_EQ(Of(kM5), kExpectedM5);
  const std::string blank =
      Of(With(13, M5Reading("  12", "08:21:00", "3", "Rb", "", "25.300", "0.00002")));
  std::string expected = Expected("S  1", Rec({{1, "S"}, {2, "  1"}, {22, "25.30"}, {28, "0.56789"}, {36, " 3"},
                                               {39, "0.01"}, {44, "24.80"}, {50, " 22.5"}, {56, " 23.0"}}));
  const std::size_t e = expected.find("E   13");
  expected = expected.substr(0, e) +
             Rec({{1, "E"}, {3, "  13"}, {34, " 18.5"}, {40, "3"}, {42, "1"}, {44, "0930"}, {49, "  2"},
                  {53, " -0.5"}, {59, "  91.1"}, {77, " 22.5"}, {83, " 23.0"}, {91, "2"}});
  EXPECT_EQ(blank, expected);
  // A blank count is none, not 0.
  EXPECT_EQ(Of(With(13, M5Reading("  12", "08:21:00", "", "Rb", "1.23456", "25.300", "0.00002"))),
            rawtest::Blanked(kExpectedM5, "S  1", 14, 15));
  // A blank standard error is none, not 0.00.
  const std::string noError = Of(With(13, M5Reading("  12", "08:21:00", "3", "Rb", "1.23456", "25.300", "")));
  EXPECT_EQ(noError, Expected("S  1", Rec({{1, "S"}, {2, "  1"}, {6, "1.23456"}, {14, " 3"}, {22, "25.30"},
                                          {28, "0.56789"}, {36, " 3"}, {39, "0.01"}, {44, "24.80"},
                                          {50, " 22.5"}, {56, " 23.0"}})));
}

// A blank "33." probe pair was written 0.0 0.0 in the S record and made
// means of 0.0 in the E record.
TEST_F(ZeissBlankFieldTest, BlankProbesAreWrittenBlankAndAddToNoMean) {
  const std::string blank = Of(With(15, M5("TO", {{22, "33."}})));
  std::string expected = Expected("S  1", Rec({{1, "S"}, {2, "  1"}, {6, "1.23456"}, {14, " 3"}, {17, "0.02"},
                                               {22, "25.30"}, {28, "0.56789"}, {36, " 3"}, {39, "0.01"},
                                               {44, "24.80"}}));
  const std::size_t e = expected.find("E   13");
  expected = expected.substr(0, e) +
             Rec({{1, "E"}, {3, "  13"}, {34, " 18.5"}, {40, "3"}, {42, "1"}, {44, "0930"}, {49, "  2"},
                  {53, " -0.5"}, {59, "  91.1"}, {66, "   0.77778"}, {91, "2"}});
  EXPECT_EQ(blank, expected);
  // One probe blank: the setup carries neither; the mean is the other's.
  const std::string half = Of(With(15, M5("TO", {{22, "33."}, {31, "23.0"}})));
  EXPECT_NE(half.find("S  1 1.23456  3 0.02 25.30 0.56789  3 0.01 24.80\r\n"), std::string::npos) << half;
  EXPECT_NE(half.find("   0.77778        23.0   2\r\n"), std::string::npos) << half;
}

// A blank wind and sun line was read as codes 0 and 0.
TEST_F(ZeissBlankFieldTest, BlankWindAndSunAreWrittenBlank) {
  const std::string blank = Of(With(22, M5("TO", {})));
  std::string expected = Expected("B JQP", Rec({{1, "B"}, {3, "JQP"}, {7, "JQP"}, {11, "  12"}, {42, " 21.5"},
                                                {52, "0820"}, {57, "260612"}, {64, "1"}, {66, "1.55"},
                                                {71, "0.5"}, {75, "1.5"}, {79, "O"}}));
  const std::size_t e = expected.find("E   13");
  expected = expected.substr(0, e) +
             Rec({{1, "E"}, {3, "  13"}, {34, " 18.5"}, {44, "0930"}, {49, "  2"}, {53, " -0.5"},
                  {59, "  91.1"}, {66, "   0.77778"}, {77, " 22.5"}, {83, " 23.0"}, {91, "2"}});
  EXPECT_EQ(blank, expected);
}

// A start block without its temperature line: the first backsight, whose
// point ID fills columns 22-25, was taken for it and eaten (one setup,
// -0.45678, no message); the running's temperature is that of its first
// probe line, as for a running that has none.
TEST_F(ZeissBlankFieldTest, StartTemperatureOnlyFromATemperatureLine) {
  const std::string cp = M5("KD1", {{22, "12"}, {33, "CP"}, {36, "08:21:00"}, {44, "3"}, {50, "Rb"},
                                    {58, "1.23456"}, {73, "HD"}, {80, "25.300"}, {105, "0.00002"}});
  std::vector<std::string> given = With(13, cp);
  const std::string withLine = Of(given);
  EXPECT_EQ(withLine, kExpectedM5);
  given.erase(given.begin() + 12);
  const std::string without = Of(given);
  std::string expected = kExpectedM5;
  expected.replace(expected.find(" 21.5 C"), 5, " 23.0");
  expected.replace(expected.find(" 21.5 3 1"), 5, " 23.0");
  EXPECT_EQ(without, expected);

  // A plain file: the backsight's hour (08:21:00) was its temperature, 8.0.
  std::vector<std::string> plain = {
      Plain({{11, "26.06.12"}, {22, "08:15:00"}}),
      PlainText("9999"), PlainText("007"), PlainText("0"), PlainText("x"),
      PlainText("123456"), PlainText("10001"), PlainText("10002"),
      PlainText("Start-Line"), Plain({{13, "  12"}}), PlainText("08:20"), PlainText("1"),
      PlainReading("  12", "08:21:00", "3", "Rb", " 1.23456", "25.300", "0.00002"),
      PlainReading("  20", "08:22:00", "3", "Rf", " 0.56789", "24.800", "0.00001"),
      Plain({{9, "33."}, {12, "22.5"}, {18, "33.0"}}),
      PlainReading("  20", "08:23:00", "2", "Rb", " 1.11111", "20.000", "0.00002"),
      PlainReading("  13", "08:24:00", "2", "Rf", " 1.00000", "21.000", "0.00001"),
      PlainText("End-Line"), PlainText("09:30"), PlainText("31"), PlainText("2"), PlainText("18.5")};
  const std::vector<std::string> out = SplitLines(Of(plain));
  ASSERT_GE(out.size(), 4u);
  EXPECT_EQ(out[2].substr(36, 5), " 33.0");  // C
  EXPECT_EQ(out[3].substr(41, 5), " 33.0");  // B
  // With the temperature line, its value.
  plain.insert(plain.begin() + 12, PlainText("21.5"));
  const std::vector<std::string> given2 = SplitLines(Of(plain));
  ASSERT_GE(given2.size(), 4u);
  EXPECT_EQ(given2[3].substr(41, 5), " 21.5");
}

// An adjustment line whose collimation is blank determined nothing: the
// collimation is asked for, as when the file has none.
// A rod on the mark left blank at the running's end was written 0 in the
// E record; a running's closing point whose number is left blank was
// written SSN 0: the translation stops naming the line, nothing written.
TEST_F(ZeissBlankFieldTest, BlankRodOnMarkIsNoneAndABlankPointNumberStops) {
  EXPECT_EQ(Of(With(23, M5("TO", {}))), rawtest::Blanked(kExpectedM5, "E ", 91, 91));

  std::vector<std::string> lines = With(17, M5Reading("    ", "08:24:00", "2", "Rf", "1.00000", "21.000", "0.00001"));
  lines[19] = M5("KD2", {{50, "Db"}, {61, "45.300"}, {84, "45.800"}});
  pvtest::WriteBytes(lvl, "old\r\n");
  Raw(lines);
  Translate();
  EXPECT_EQ(ErrMsg, "Line 21: SSN blank: the point's number was left blank.");
  EXPECT_EQ(Lvl(), "old\r\n");
}

TEST_F(ZeissBlankFieldTest, BlankCollimationIsAskedFor) {
  std::vector<std::string> lines = {M5("TO", {{22, "Adjustment"}, {50, "c_"}})};
  lines.insert(lines.end(), kM5.begin() + 8, kM5.end());
  prompts->textAnswers = {"260612", "5"};
  const std::vector<std::string> out = SplitLines(Of(lines));
  ASSERT_EQ(prompts->asked.size(), 2u);
  EXPECT_EQ(prompts->asked[1].text, "Enter collimation value in seconds\r\nfor running date 260612:");
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out[1].substr(27, 6), " 0.024");
}

}  // namespace
