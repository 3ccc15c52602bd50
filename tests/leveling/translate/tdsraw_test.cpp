// The TDS raw-file translator: whole field files byte for byte, the observer
// look-up, sight groups, runnings, refusals and the safe output.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "leveling/translate/leveldefaults.h"
#include "leveling/translate/tdsraw.h"
#include "platform/lineends.h"
#include "rawtranslate_support.h"

namespace {

using rawtest::Rec;

class TdsRawTest : public rawtest::TranslatorTest {
 protected:
  void SetUp() override {
    TranslatorTest::SetUp();
    Support("Observers.txt", "007 1.55 John Quincy Public\r\n012 1.60 Mary Ann Smith\r\n");
    raw = (job / "line1.raw").string();
  }
  void Raw(const std::vector<std::string>& lines) { pvtest::WriteBytes(raw, JoinCrLf(lines)); }
  void Translate() { TranslateTdsRaw(raw, lvl, err, ErrMsg, LeftOutNotice); }
};

// A running from bench mark 12 to 13: two setups, a side shot between them,
// probe readings, the closing weather two lines after the last foresight.
const std::vector<std::string> kRunning = {
    "JB,NMLINE1,DT06-12-2026,TM08:15:00",
    "--01,061226,7,x,C",
    "--02,A12345,5,R1001,R1002",
    "SP,PN12",
    "--11,0815,1,21.5,21",
    "LB,PN12,x,x,RD1.23456,HD25.30",
    "LB,PN12,x,x,RD1.23466,HD25.30",
    "--BS to Benchmark  SSN: 0012",
    "--33,22.5,23.0",
    "",
    "LB,TP1,x,x,RD0.56789,HD24.80",
    "--FS to Turning Point",
    "LB,SS1,x,x,RD0.40000,HD10.00",
    "--FS to Sideshot",
    "LB,TP1,x,x,RD1.11111,HD20.00",
    "--BS to Turning Point",
    "--33,,24.0",
    "LB,PN13,x,x,RD1.00000,HD21.00",
    "--FS to Benchmark  SSN: 0013",
    "--22",
    "--99,1430,2,18.5,31",
};

TEST_F(TdsRawTest, RunningByteForByte) {
  Raw(kRunning);
  Translate();
  ASSERT_EQ(ErrMsg, "");
  const std::string expected =
      Rec({{1, "I"}, {3, "221"}, {7, "A12345  "}, {16, "100"}, {20, "F"}, {22, "331"},
           {26, "R1001   "}, {42, "332"}, {46, "R1002   "}, {62, "CM"}, {65, "1.55"}, {70, "C"},
           {72, "R"}, {74, "1"}, {76, "2"}}) +
      Rec({{1, "C"}, {3, "221"}, {7, "A12345  "}, {16, "0815"}, {21, "260612"}, {28, " 0.024"},
           {35, "Y"}, {37, " 21.5"}, {43, "C"}}) +
      Rec({{1, "B"}, {3, "JQP"}, {7, "JQP"}, {11, "  12"}, {42, " 21.5"}, {48, "2"}, {50, "1"},
           {52, "0815"}, {57, "260612"}, {64, "1"}, {66, "1.55"}, {71, "0.5"}, {75, "1.5"},
           {79, "O"}}) +
      // The mean of two readings and 1000 x their probable error.
      Rec({{1, "S"}, {2, "  1"}, {6, "1.23461"}, {14, " 2"}, {17, "0.03"}, {22, "25.30"},
           {28, "0.56789"}, {36, " 1"}, {39, "0.00"}, {44, "24.80"}, {50, " 22.5"}, {56, " 23.0"}}) +
      // The side shot left nothing; one probe of the pair is not a pair.
      Rec({{1, "S"}, {2, "  2"}, {6, "1.11111"}, {14, " 1"}, {17, "0.00"}, {22, "20.00"},
           {28, "1.00000"}, {36, " 1"}, {39, "0.00"}, {44, "21.00"}}) +
      // Means over the values the "--33" records carried: 22.5 and (23 + 24) / 2.
      Rec({{1, "E"}, {3, "  13"}, {34, " 18.5"}, {40, "3"}, {42, "1"}, {44, "1430"}, {49, "  2"},
           {53, " -0.5"}, {59, "  91.1"}, {66, "   0.77783"}, {77, " 22.5"}, {83, " 23.5"},
           {91, "2"}});
  EXPECT_EQ(Lvl(), expected);
  EXPECT_EQ(Listing(), "");
  EXPECT_EQ(LvlDefaults().txtInstSerial, "A12345");
  EXPECT_EQ(LvlDefaults().txtRod2Serial, "R1002");
  EXPECT_EQ(LvlDefaults().cboTempScale, "C");
}

// Empty and blank lines anywhere, a last empty line too, are passed over,
// but they count where the close of a running looks for its "--99" record:
// two lines on in the file. There a blank line is no "--99", and the E
// record takes the values at hand (no end temperature, no end time, the
// weather and the rod of the "--11" record); a blank line between the
// close and its "--99" puts it two lines on. A failure names the raw file's
// own line. (Before, blank lines were dropped before the counting: the
// first spacing below found the "--99" after "--22", the second missed it.)
TEST_F(TdsRawTest, BlankLinesArePassedOverButCountedToTheClosingRecord) {
  Raw(kRunning);
  Translate();
  ASSERT_EQ(ErrMsg, "");
  const std::string clean = Lvl();
  const std::size_t eAt = clean.rfind("E ");
  const std::string beforeE = clean.substr(0, eAt), closed = clean.substr(eAt);
  const std::string atHand =
      Rec({{1, "E"}, {3, "  13"}, {40, "2"}, {42, "1"}, {49, "  2"}, {53, " -0.5"},
           {59, "  91.1"}, {66, "   0.77783"}, {77, " 22.5"}, {83, " 23.5"}, {91, "1"}});
  const auto fsAt = static_cast<std::size_t>(
      std::find(kRunning.begin(), kRunning.end(), "--FS to Benchmark  SSN: 0013") - kRunning.begin());
  auto with = [&](std::size_t at, const std::string& line) {
    std::vector<std::string> lines = kRunning;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), line);
    return lines;
  };
  std::vector<std::string> blankForTheComment = kRunning;
  blankForTheComment[fsAt + 1] = "";  // "--22" gone: the "--99" is still two lines on
  const struct {
    const char* name;
    std::vector<std::string> lines;
    std::string e;
  } cases[] = {
      {"blank lines at every place of the running", rawtest::Spaced(kRunning), atHand},
      {"one blank line right after the close", with(fsAt + 1, ""), atHand},
      {"a line of blanks right after the close", with(fsAt + 1, "   "), atHand},
      {"a blank line in place of the comment between", blankForTheComment, closed},
      {"blank lines before the close only", with(fsAt, "  "), closed},
  };
  for (const auto& c : cases) {
    Raw(c.lines);
    Translate();
    ASSERT_EQ(ErrMsg, "") << c.name;
    EXPECT_EQ(Lvl(), beforeE + c.e) << c.name;
  }
  // Line 3 of the spaced file is the running's first line.
  std::vector<std::string> spaced = rawtest::Spaced(kRunning);
  spaced[2] = "--01,061226,1000,x,F";
  Raw(spaced);
  Translate();
  EXPECT_EQ(ErrMsg.substr(0, 8), "Line 3: ") << ErrMsg;
}

TEST_F(TdsRawTest, ObserverByNumberOrInitialsAndMissing) {
  struct Case {
    std::string field;
    std::string bStart;  // columns 3-9 of the B record
    std::string height;  // columns 66-69
    std::string listing;
  };
  const std::vector<Case> cases = {
      {"7", "JQP JQP", "1.55", ""},
      {"MAS", "MAS MAS", "1.60", ""},
      // Unknown initials are kept; the height stays as it was (none yet).
      {"XYZ", "XYZ XYZ", "    ", ""},
      {"", "       ", "    ", "Observers initials not found.\r\n"},
  };
  for (const Case& c : cases) {
    Raw({"--01,061226," + c.field + ",x,F", "SP,PN5", "LB,a,x,x,RD1.0,HD10", "--BS to Benchmark",
         "LB,PN6,x,x,RD0.5,HD10", "--FS to Benchmark  SSN: 0006", "--99,1430,2,18.5,31"});
    Translate();
    ASSERT_EQ(ErrMsg, "") << c.field;
    const std::string b = Lvl().substr(0, Lvl().find("\r\n"));
    EXPECT_EQ(b.substr(2, 7), c.bStart) << c.field;
    EXPECT_EQ(b.substr(65, 4), c.height) << c.field;
    EXPECT_EQ(Listing(), c.listing) << c.field;
    EXPECT_EQ(LvlDefaults().cboTempScale, "F");
  }
  Raw({"--01,061226,1000,x,F", "LB,a,x,x,RD1.0,HD10"});
  Translate();
  EXPECT_EQ(ErrMsg, "Line 1: Observer number 1000 is outside 0-999.");
}

TEST_F(TdsRawTest, ControlBenchmarkNumberAndClosingValuesAtHand) {
  // The close on the last line: no "--99" two lines on, the values read last
  // stay (the time is empty right after the B record).
  Raw({"--11,0900,1,20.0,12", "SP,PN7", "LB,a,x,x,RD1.5,HD30", "--BS to Control Benchmark",
       "LB,b,x,x,RD0.5,HD30", "--FS to Control Benchmark  SSN: 0044"});
  Translate();
  ASSERT_EQ(ErrMsg, "");
  const std::string out = Lvl();
  const std::string e = out.substr(out.rfind("E "));
  // No "--99" gave an end temperature: it stays blank (it was written 0.0).
  EXPECT_EQ(e, Rec({{1, "E"}, {3, "  44"}, {40, "1"}, {42, "2"}, {49, "  1"}, {53, "  0.0"},
                    {59, "  60.0"}, {66, "   1.00000"}, {91, "1"}}));
}

TEST_F(TdsRawTest, RefusedFilesWriteNothing) {
  pvtest::WriteBytes(lvl, "old field file\r\n");
  struct Case {
    std::vector<std::string> lines;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"JB,x,DT01-01-2026,TM00:00:00", "LB ,x", "--BS to Benchmark"},
       "Not a valid raw TDS file.\r\n'LB,' expected in col 1-3 of at least one record."},
      {{}, raw + " is empty: it holds no line to translate.\r\nNo .lvl file was written."},
      {{"LB,a,x,x,RD1.0"}, "Line 1: field 5 is missing (LB,a,x,x,RD1.0)."},
      {{"LB,a,x,x,RD1.0,HD1", "--11,0800,99999,20,11"}, "Line 2: number too large (99999)."},
      // A setup number the S record cannot hold is refused, not cut.
      {{"LB,a,x,x,RD123.45678,HD1", "--BS to Turning Point", "--FS to Turning Point"},
       "Line 3: S record: BS Rod Interval (nn.nnnnn) \"123.45678\" does not fit columns 6-12."},
  };
  for (const Case& c : cases) {
    pvtest::WriteBytes(raw, JoinCrLf(c.lines));
    Translate();
    EXPECT_EQ(ErrMsg, c.message);
    EXPECT_EQ(Lvl(), "old field file\r\n");
    EXPECT_FALSE(std::filesystem::exists(err));
  }
  // Only a file of no bytes is empty: blanks and blank lines are a file
  // without an "LB," record.
  const std::string noLb =
      "Not a valid raw TDS file.\r\n'LB,' expected in col 1-3 of at least one record.";
  const struct {
    const char* bytes;
    std::string message;
  } files[] = {
      {"", raw + " is empty: it holds no line to translate.\r\nNo .lvl file was written."},
      {" ", noLb},
      {"\r\n", noLb},
      {"\n\n\n", noLb},
      {"   \r\n\t\r\n  ", noLb},
      {"--33,20.0\r\n\r\n", noLb},
  };
  for (const auto& f : files) {
    pvtest::WriteBytes(raw, f.bytes);
    Translate();
    EXPECT_EQ(ErrMsg, f.message) << '"' << f.bytes << '"';
    EXPECT_EQ(pvtest::ReadBytes(raw), f.bytes);
    EXPECT_EQ(Lvl(), "old field file\r\n");
    EXPECT_FALSE(std::filesystem::exists(err));
  }
  std::filesystem::remove(support / "Observers.txt");
  Raw(kRunning);
  Translate();
  EXPECT_EQ(ErrMsg, "Unable to open Observers.txt file!");
  Support("Observers.txt", "-01 9.99 Out Of Range\r\n");
  Translate();
  EXPECT_EQ(ErrMsg, "Unable to open Observers.txt file!");
  // A line whose number is blank names no observer: it filled observer 0.
  Support("Observers.txt", "007 1.55 John Quincy Public\r\n    1.70 No Number\r\n");
  Translate();
  EXPECT_EQ(ErrMsg, "Unable to open Observers.txt file!");
  std::filesystem::remove(raw);
  Support("Observers.txt", "");
  Translate();
  EXPECT_EQ(ErrMsg, "File not found!");
  EXPECT_EQ(Lvl(), "old field file\r\n");
}

// Every failing file call leaves the old field file and listing, or the
// complete new ones with success.
TEST_F(TdsRawTest, OutputSurvivesEveryFailingFileCall) {
  Raw(kRunning);
  WalkOutputFaults([&] { Translate(); });
}

// A file cut at every byte of its last setup (the second setup of a second
// running, its closing record included): the first running stands, a
// record cut short is not read, and the setup and the running it leaves
// without an E record are said to be left out.
TEST_F(TdsRawTest, FileCutInsideItsLastSetupSaysWhatWasLeftOut) {
  std::vector<std::string> lines = kRunning;
  for (const char* line : {"LB,PN13,x,x,RD1.50000,HD20.00", "--BS to Benchmark  SSN: 0013",
                           "LB,TP2,x,x,RD0.50000,HD20.00", "--FS to Turning Point"})
    lines.push_back(line);
  const std::string before = JoinCrLf(lines);
  for (const char* line : {"LB,TP2,x,x,RD1.40000,HD21.00", "--BS to Turning Point",
                           "LB,PN14,x,x,RD0.40000,HD21.00", "--FS to Benchmark  SSN: 0014"})
    lines.push_back(line);
  const std::string whole = JoinCrLf(lines);
  Raw(lines);
  Translate();
  ASSERT_EQ(ErrMsg, "");
  // Every cut short of the closing record's last digit leaves the setup out.
  const std::size_t from = before.size() + 1, to = whole.size() - 2;
  EXPECT_EQ(WalkCuts(whole, from, to, 3, [&] { Translate(); }), static_cast<long>(to - from));
  // Cut after its first reading, and inside its closing record's SSN.
  for (const std::string& bytes :
       {before + "LB,TP2,x,x,RD1.40000,HD21.00\r\n", whole.substr(0, whole.size() - 4)}) {
    pvtest::WriteBytes(raw, bytes);
    Translate();
    EXPECT_EQ(ErrMsg, "");
    EXPECT_EQ(LeftOutNotice,
              (bytes.size() < whole.size() - 4
                   ? std::string("Line 26: the file ends inside the setup begun on this line")
                   : std::string("Line 29: the file ends inside this line, in the setup begun on line 26")) +
                  "; that setup was left out of the .lvl file.\r\nLine 23: the file ends inside the "
                  "running begun on this line; the .lvl file has no E record for it.\r\nThe .lvl "
                  "file was written with what comes before it; it is not complete.");
  }
}

}  // namespace

namespace {

// Each row beside the running with the field given (its output as it always
// was): a missing air temperature was written 0.0 in the C, B or E record,
// a missing collimation 0.000, missing weather codes 0 0.
TEST_F(TdsRawTest, BlankFieldsAreNoValue) {
  using rawtest::Blanked;
  const auto translate = [&](std::size_t at, const std::string& line) {
    std::vector<std::string> lines = kRunning;
    lines[at] = line;
    Raw(lines);
    Translate();
    EXPECT_EQ(ErrMsg, "");
    return Lvl();
  };
  const std::string given = translate(4, kRunning[4]);
  EXPECT_EQ(translate(4, "--11,0815,1,,21"), Blanked(Blanked(given, "C ", 37, 41), "B ", 42, 46));
  EXPECT_EQ(translate(4, "--11,0815,1,21.5,"), Blanked(given, "B ", 48, 50));
  EXPECT_EQ(translate(20, "--99,1430,2,,31"), Blanked(given, "E ", 34, 38));
  EXPECT_EQ(translate(20, "--99,1430,2,18.5,"), Blanked(given, "E ", 40, 42));
  EXPECT_EQ(translate(2, "--02,A12345,,R1001,R1002"), Blanked(given, "C ", 28, 33));
  // A sight group of blank readings alone: no reading, no difference.
  EXPECT_EQ(translate(10, "LB,TP1,x,x,,HD24.80"), Blanked(Blanked(given, "S  1", 28, 42), "E ", 66, 75));
  // A rod on the mark left blank is none (it was written 0).
  EXPECT_EQ(translate(20, "--99,1430,,18.5,31"), Blanked(given, "E ", 91, 91));

  // An SSN left blank names no mark (it was written SSN 0): the translation
  // stops naming the line, and nothing is written.
  const std::pair<std::size_t, std::string> stops[] = {
      {3, "SP,PN"},
      {18, "--FS to Benchmark  SSN:     "},
  };
  for (const auto& [at, line] : stops) {
    pvtest::WriteBytes(lvl, "old\r\n");
    std::vector<std::string> lines = kRunning;
    lines[at] = line;
    Raw(lines);
    Translate();
    EXPECT_EQ(ErrMsg, "Line " + std::to_string(at + 1) + ": SSN blank.") << line;
    EXPECT_EQ(Lvl(), "old\r\n");
  }
}

}  // namespace
