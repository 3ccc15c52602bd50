// The Wild/Leica GSI translator: whole field files byte for byte from
// GSI-8 lines built word by word, the section preview, rejections, repeat
// markers, both layouts, prompts and listings, the GSI-16 preparation and
// the safe output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "leveling/common/marktable.h"
#include "leveling/translate/leicagsi.h"
#include "leveling/translate/leveldefaults.h"
#include "platform/lineends.h"
#include "platform/settings.h"
#include "projectforms/projectaccession.h"
#include "projectforms/projectheader.h"
#include "leveling/translate/rawtranslate.h"
#include "rawtranslate_support.h"
#include "support/trash.h"

namespace gsitest {
namespace {

using rawtest::EquipmentLine;
using rawtest::Rec;

// One 16-character GSI-8 word: six characters of index and information (the
// sixth the unit code), the sign, eight data characters, a blank.
std::string W(const std::string& head, long data, char sign = '+') {
  std::string h = head;
  h.resize(6, '.');
  std::string digits = std::to_string(data);
  digits.insert(0, 8 - digits.size(), '0');
  return h + sign + digits + " ";
}

// A code block: word 1 carries the code, then the information words.
std::string Code(long code, const std::vector<std::string>& words = {}) {
  std::string line = W("410001", code);
  for (const std::string& w : words) line += w;
  return line;
}
const std::string kLineStart = "410001+?......1 ";

// A measurement line of point `point`.
std::string Meas(long point, const std::vector<std::string>& words) {
  std::string line = W("110001", point);
  for (const std::string& w : words) line += w;
  return line;
}
// A sight: distance (mm), reading (1/100000 m, unit 8), count and
// deviation (1/100 mm) as "390"/"391" words.
std::string Sight(long point, const std::string& index, long distance, long reading, long count,
                  long dev) {
  return Meas(point, {W("32...0", distance), W(index + "..8", reading), W("390..0", count),
                      W("391..8", dev)});
}
std::string Station(long point) { return Meas(point, {W("32...0", 0), W("572..0", 0)}); }

class LeicaGsiTest : public rawtest::TranslatorTest {
 protected:
  void SetUp() override {
    TranslatorTest::SetUp();
    pvtest::WriteBytes(job / "Observers.txt", "007 1.55 John Quincy Public\r\n012 1.62 Al Bo\r\n");
    Support("inst.dat", EquipmentLine("222", "123456", "050"));
    Support("Rods.dat", EquipmentLine("335", "1001"));
    raw = (job / "line1.gsi").string();
    strProjTitle = "TEST LINE";
    strDataSetAccession = "12345";  // the project data form's accession box
  }
  void Raw(const std::vector<std::string>& lines) { pvtest::WriteBytes(raw, JoinCrLf(lines)); }
  void Translate() { TranslateLeicaGsi(raw, lvl, err, ErrMsg, *prompts, LeftOutNotice); }
  std::vector<std::string> LvlLines() const { return SplitLines(Lvl()); }
};

const std::string kP = "P L12345   TEST LINE\r\n";

// Code 1: date 26-06-12 (month and day, then the year), observer 7.
const std::string kRunning = Code(1, {W("42....", 61226), W("43....", 7)});
// Code 2: instrument 123456, collimation 5.0", rods 1001 and 9999.
const std::string kEquipment =
    Code(2, {W("42....", 123456), W("43....", 50), W("44....", 1001), W("45....", 9999)});
// Code 11: start 08:15, rod 1 on the mark, 21.5 degrees.
const std::string kStart = Code(11, {W("42....", 815), W("43....", 1), W("44....", 215)});
// Code 99: end 14:30, rod 2, 18.2 degrees, wind 1 sun 2 (word index 45).
const std::string kEnd = Code(99, {W("42....", 1430), W("43....", 2), W("44....", 182), W("45....", 12)});
const std::string kLineEnd = Code(9999);
std::string Probes(long lower, long upper) { return Code(33, {W("42....", lower), W("43....", upper)}); }

// One running from mark 12 to mark 14 in three setups (the third rejected
// once by code 22 and measured again).
std::vector<std::string> RunningTwelveToFourteen() {
  return {kLineStart, kRunning, kEquipment, kStart,
       Meas(12, {W("83...0", 0)}),  // start point of the running
       Sight(12, "331", 25300, 123456, 3, 20),
       Meas(13, {W("32...0", 24800), W("332..8", 56789), W("52...8", 30010)}),
       Station(13), Probes(235, 187),
       Sight(13, "331", 20000, 100000, 2, 10),
       // Foresight with the closing point 14 in word 6.
       Meas(13, {W("32...0", 21000), W("332..8", 90000), W("390..0", 2), W("391..8", 10),
                 W("71....", 14)}),
       Station(14),
       // A third setup rejected by code 22, then measured again as setup 3.
       Sight(14, "331", 30000, 150000, 2, 10), Sight(15, "332", 30000, 50000, 2, 10), Station(15),
       Code(22),
       Sight(14, "331", 30000, 140000, 2, 10), Sight(15, "332", 30000, 40000, 2, 10), Station(15),
       kEnd, kLineEnd};
}

TEST_F(LeicaGsiTest, RunningByteForByte) {
  Raw(RunningTwelveToFourteen());
  Translate();
  ASSERT_EQ(ErrMsg, "");
  const std::string expected =
      kP +
      Rec({{1, "I"}, {3, "222"}, {7, "123456  "}, {16, "050"}, {20, "F"}, {22, "335"},
           {26, "1001    "}, {46, "9999    "}, {62, "CM"}, {65, "1.55"}, {70, "C"}, {72, "R"},
           {74, "1"}, {76, "2"}}) +
      // 5.0 seconds of arc: 0.0242 mm/m.
      Rec({{1, "C"}, {3, "222"}, {7, "123456  "}, {16, "0815"}, {21, "260612"}, {28, " 0.024"},
           {35, "Y"}, {37, " 21.5"}, {43, "C"}}) +
      // Wind and sun of the section come from its end block.
      Rec({{1, "B"}, {3, "JQP"}, {7, "JQP"}, {11, "  12"}, {42, " 21.5"}, {48, "1"}, {50, "2"},
           {52, "0815"}, {57, "260612"}, {64, "1"}, {66, "1.55"}, {71, "0.5"}, {75, "1.5"},
           {79, "O"}}) +
      Rec({{1, "S"}, {2, "  1"}, {6, "1.23456"}, {14, " 3"}, {17, "0.20"}, {22, "25.30"},
           {28, "0.56789"}, {36, " 3"}, {39, "0.10"}, {44, "24.80"}, {50, " 23.5"}, {56, " 18.7"}}) +
      Rec({{1, "S"}, {2, "  2"}, {6, "1.00000"}, {14, " 2"}, {17, "0.10"}, {22, "20.00"},
           {28, "0.90000"}, {36, " 2"}, {39, "0.10"}, {44, "21.00"}}) +
      Rec({{1, "S"}, {2, "  3"}, {6, "1.40000"}, {14, " 2"}, {17, "0.10"}, {22, "30.00"},
           {28, "0.40000"}, {36, " 2"}, {39, "0.10"}, {44, "30.00"}}) +
      Rec({{1, "E"}, {3, "  14"}, {34, " 18.2"}, {40, "1"}, {42, "2"}, {44, "1430"}, {49, "  3"},
           {53, " -0.5"}, {59, " 151.1"}, {66, "   1.76667"}, {77, " 23.5"}, {83, " 18.7"},
           {91, "2"}});
  EXPECT_EQ(Lvl(), expected);
  EXPECT_EQ(Listing(), "Calibration data for rod serial number 9999 not found!\r\n");
  EXPECT_TRUE(prompts->asked.empty());
  // The code-2 block's equipment is in the working defaults; storing them is
  // the caller's, after the whole translation.
  const LevelingDefaults& d = LvlDefaults();
  EXPECT_EQ(d.txtInstSerial + "|" + d.txtInstCode + "|" + d.txtStadiaF, "123456|222|050");
  EXPECT_EQ(d.txtRod1Serial + "|" + d.txtRod1Code, "1001|335");
  EXPECT_EQ(d.txtRod2Serial + "|" + d.txtRod2Code, "9999|");
  EXPECT_EQ(GetSetting("Lumbrate", "Defaults", "InstSerial", ""), "");
}

// A temperature block whose probe words carry a point ("+0018.500",
// "+0021.500") is in degrees in every pass: the start temperature of the C
// and B records (taken from the block when code 11 gives none) and the S and
// E records' probes all read 18.5 and 21.5 (the S and E records once read
// them as tenths: 1.9 and 2.2).
TEST_F(LeicaGsiTest, ProbeWordsWithAPointAreDegreesInEveryRecord) {
  std::vector<std::string> lines = RunningTwelveToFourteen();
  lines[3] = Code(11, {W("42....", 815), W("43....", 1), W("44....", 0)});
  const std::string dotted = Code(33) + "42....+0018.500 43....+0021.500 ";
  for (std::string& line : lines)
    if (line == Probes(235, 187)) line = dotted;
  Raw(lines);
  Translate();
  ASSERT_EQ(ErrMsg, "");
  const std::string lvl = Lvl();
  const auto record = [&lvl](char kind) {
    const std::size_t at = lvl.find(std::string("\r\n") + kind);
    return at == std::string::npos ? std::string() : lvl.substr(at + 2, lvl.find("\r\n", at + 2) - at - 2);
  };
  EXPECT_EQ(record('C').substr(36, 5), " 21.5") << lvl;
  EXPECT_EQ(record('B').substr(41, 5), " 21.5") << lvl;
  EXPECT_EQ(record('S').substr(49, 11), " 18.5  21.5") << lvl;
  EXPECT_EQ(record('E').substr(76, 11), " 18.5  21.5") << lvl;
}

// The marks' designations come from a description file whose description
// headers are cut short and closed by their NUL, which falls in the
// designation's columns. It once reached every B and E record (the file
// then held NUL bytes, and Import .lvl Files refused it as binary data).
TEST_F(LeicaGsiTest, DesignationsOfShortDescriptionHeadersHoldNoNul) {
  const auto shortHeader = [](const std::string& ssn, const std::string& designation) {
    // SSN (columns 2-5), PID (6-11), condition (12), designation (13-).
    return "@" + ssn + "AB" + ssn + " " + designation + std::string(1, '\0') + "\n";
  };
  const std::filesystem::path dsc = job / "line1.dsc";
  pvtest::WriteBytes(dsc, shortHeader("0012", "BM 12") + shortHeader("0014", "BM 14"));
  std::string message;
  LoadMarksFromDsc(dsc.string(), message);
  Raw(RunningTwelveToFourteen());
  Translate();
  ASSERT_EQ(ErrMsg, "");
  const std::string written = Lvl();
  EXPECT_EQ(written.find('\0'), std::string::npos);
  const std::vector<std::string> lines = LvlLines();
  std::string begin, end;
  for (const std::string& line : lines) {
    if (line.starts_with("B")) begin = line;
    if (line.starts_with("E")) end = line;
  }
  EXPECT_EQ(begin.substr(10, 30), "  12 BM 12" + std::string(20, ' '));
  EXPECT_EQ(end.substr(2, 30), "  14 BM 14" + std::string(20, ' '));
}

TEST_F(LeicaGsiTest, NotAGsiFileWritesNothing) {
  Raw({"", "  ", "GSI8 export", kRunning});
  Translate();
  // The blank lines are passed over but keep the line numbers right.
  EXPECT_EQ(ErrMsg, "Not a valid raw Leica file / file record.\r\n'+' expected in col 7 (line number  3 )");
  EXPECT_FALSE(std::filesystem::exists(lvl));
  EXPECT_FALSE(std::filesystem::exists(err));
  // A binary line later in the file is refused the same way.
  Raw({kRunning, std::string("\x01\x02\0\xff", 4) + "xyz"});
  Translate();
  EXPECT_NE(ErrMsg.find("(line number  2 )"), std::string::npos) << ErrMsg;
  EXPECT_FALSE(std::filesystem::exists(lvl));
  // A missing raw file.
  raw = (job / "none.gsi").string();
  Translate();
  EXPECT_EQ(ErrMsg, "File not found!");
}

// A lettered point ID (the bench mark names a modern level writes) is no
// point number: the records take the number the Part reads from it (0 for
// "BM12"), and the listing names the ID and its line as a warning, once.
TEST_F(LeicaGsiTest, LetteredPointIdsAreListed) {
  std::vector<std::string> file = RunningTwelveToFourteen();
  for (const std::size_t i : {4u, 5u}) {  // the start mark's lines 5 and 6
    ASSERT_EQ(file[i].substr(0, 16), "110001+00000012 ");
    file[i].replace(7, 8, "0000BM12");
  }
  // The closing mark in word 6 of line 11.
  const std::size_t closing = file[10].find("71....+00000014");
  ASSERT_NE(closing, std::string::npos);
  file[10].replace(closing + 7, 8, "BM000014");
  Raw(file);
  Translate();
  ASSERT_EQ(ErrMsg, "");
  const std::vector<std::string> lvl = LvlLines();
  ASSERT_GE(lvl.size(), 4u);
  EXPECT_EQ(lvl[3].substr(0, 14), "B JQP JQP    0");  // written as the Part gives it
  EXPECT_EQ(Listing(),
            "Calibration data for rod serial number 9999 not found!\r\n"
            "Warning: line 6: point ID 0000BM12 is not a number; written as point 0.\r\n"
            "Warning: line 11: point ID BM000014 is not a number; written as point 14.\r\n");
}

// A file of more than 1000 runnings is refused at the line where the
// 1001st begins (a line start, or a line end not followed by a line start),
// not at the file's first line; nothing is written.
TEST_F(LeicaGsiTest, TooManySectionsNamesTheLineOfTheFirstOneTooMany) {
  struct Case {
    std::string opener;
    long expectedLine;
  } cases[] = {{kLineStart, 1003}, {kLineEnd, 1003}};
  for (const Case& c : cases) {
    std::vector<std::string> file = {kRunning, kEquipment};
    for (int k = 0; k < 1001; ++k) file.push_back(c.opener);
    file.push_back(kRunning);
    Raw(file);
    Translate();
    EXPECT_EQ(ErrMsg.substr(0, ErrMsg.find("\r\n")),
              "Line " + std::to_string(c.expectedLine) + ": more than 1000 sections.")
        << c.opener;
    EXPECT_FALSE(std::filesystem::exists(lvl));
  }
}

// A file without a complete running (empty, bookkeeping only, or a file of
// another instrument's words) is a failure naming its last line: no .lvl, no
// listing, and an old .lvl stays.
TEST_F(LeicaGsiTest, NoCompleteRunningWritesNothing) {
  const std::string totalStation = "110001+00001001 21.324+00000000 22.324+09000000 ";
  struct Case {
    std::vector<std::string> file;
    long lastLine;
  } cases[] = {{{}, 0},
               {{kRunning, kStart, kLineEnd, ""}, 3},
               {{totalStation, totalStation, "   "}, 2}};
  for (const Case& c : cases) {
    pvtest::WriteBytes(lvl, "old\r\n");
    Raw(c.file);
    Translate();
    // An empty file is said to be empty: no line of it is at fault.
    EXPECT_EQ(ErrMsg, c.lastLine == 0
                          ? raw + " is empty: it holds no line to translate.\r\nNo .lvl file was written."
                          : "Line " + std::to_string(c.lastLine) +
                                ": the file ends without a complete running (a B record closed by an "
                                "E record).\r\nNo .lvl file was written.");
    EXPECT_EQ(Lvl(), "old\r\n");
    EXPECT_FALSE(std::filesystem::exists(err));
  }
}

// Empty and blank lines anywhere (a last empty line included) are passed
// over: the field file is the same as without them, and a failure names
// the raw file's own line.
TEST_F(LeicaGsiTest, BlankLinesArePassedOver) {
  const std::vector<std::string> running = {
      kRunning, kEquipment, kStart, Meas(12, {W("83...0", 0)}),
      Sight(12, "331", 25300, 123456, 3, 20), Sight(13, "332", 24800, 56789, 3, 10), Station(13),
      kEnd};
  Raw(running);
  Translate();
  ASSERT_EQ(ErrMsg, "");
  const std::string clean = Lvl();
  std::vector<std::string> spaced = {"", "   "};
  for (const std::string& line : running) {
    spaced.push_back(line);
    spaced.push_back("");
  }
  spaced.push_back("");
  Raw(spaced);
  Translate();
  ASSERT_EQ(ErrMsg, "");
  EXPECT_EQ(Lvl(), clean);
  // A line that is no GSI line, line 5 of the spaced file.
  spaced[4] = "NO GSI LINE";
  Raw(spaced);
  Translate();
  EXPECT_NE(ErrMsg.find("(line number  5 )"), std::string::npos) << ErrMsg;
}

TEST_F(LeicaGsiTest, PromptsForDateAndCollimation) {
  // No code-1 or code-2 block: the date and the collimation are asked; no
  // start temperature anywhere, so the C and B temperatures stay blank.
  Raw({Meas(12, {W("83...0", 0)}), Sight(12, "331", 25300, 123456, 3, 20),
       Sight(13, "332", 24800, 56789, 3, 10), Station(13)});
  prompts->textAnswers = {"260613", "10"};
  LvlDefaults().cboTempScale = "F";
  Translate();
  ASSERT_EQ(ErrMsg, "");
  ASSERT_EQ(prompts->asked.size(), 2u);
  EXPECT_EQ(prompts->asked[0].text, "Enter date of running YYMMDD");
  EXPECT_EQ(prompts->asked[1].text, "Enter collimation value in seconds\r\nfor running date 260613:");
  EXPECT_EQ(prompts->asked[1].title, "Translate Wild/Leica Raw File");
  const std::vector<std::string> lines = LvlLines();
  ASSERT_EQ(lines.size(), 6u);
  // 10 seconds: 0.0485 mm/m; no temperature.
  EXPECT_EQ(lines[2] + "\r\n", Rec({{1, "C"}, {3, "221"}, {21, "260613"}, {28, " 0.048"},
                                    {35, "Y"}, {43, "F"}}));
  // No code-11 or code-99 block gave wind and sun codes: they stay blank
  // (they were written "0 0").
  EXPECT_EQ(lines[3].substr(40, 26), "                260613 0  ");
  EXPECT_EQ(lines[5].substr(0, 1), "E");
  // No code-1 block: no observer, listed at the B record.
  EXPECT_EQ(Listing(), "Observer initials not found.\r\n");

  // A collimation answer that is not a number (or a cancel) fails the
  // translation and writes nothing.
  pvtest::WriteBytes(lvl, "old\r\n");
  for (const std::string answer : {"ten", "\x18"}) {
    prompts->textAnswers = {"260613", answer};
    Translate();
    EXPECT_EQ(ErrMsg.rfind("Line 2: invalid collimation value", 0), 0u) << ErrMsg;
    EXPECT_EQ(Lvl(), "old\r\n");
  }
  // A folder the field file cannot be made in fails before the date is asked.
  prompts->textAnswers = {"260613", "10"};
  ExpectReadOnlyFolderFailsFirst([&] { Translate(); });
}

// The date question closed (Cancel, Esc, the close box) used to be taken
// as an empty date: the field file was replaced, the old one sent to the
// bin, with blank dates in its B and C records.
TEST_F(LeicaGsiTest, ClosedDateQuestionStopsAndWritesNothing) {
  Raw({Meas(12, {W("83...0", 0)}), Sight(12, "331", 25300, 123456, 3, 20),
       Sight(13, "332", 24800, 56789, 3, 10), Station(13)});
  pvtest::WriteBytes(lvl, "old dated field file\r\n");
  const int trashed = pvtest::TrashedFileCount();
  prompts->textAnswers = {"\x18", "10"};
  Translate();
  EXPECT_EQ(ErrMsg, kTranslationCancelled);
  EXPECT_TRUE(TranslationCancelled(ErrMsg));
  // Nothing more is asked, nothing written, nothing in the bin.
  ASSERT_EQ(prompts->asked.size(), 1u);
  EXPECT_EQ(prompts->asked[0].text, "Enter date of running YYMMDD");
  EXPECT_EQ(Lvl(), "old dated field file\r\n");
  EXPECT_FALSE(std::filesystem::exists(err));
  EXPECT_EQ(pvtest::TrashedFileCount(), trashed);

  // Answered (an empty answer included), the date goes in and the old file
  // goes to the bin.
  for (const std::string date : {"260613", ""}) {
    prompts->asked.clear();
    prompts->textAnswers = {date, "10"};
    std::filesystem::remove(err);  // only the field file's old version goes to the bin
    const int before = pvtest::TrashedFileCount();
    Translate();
    ASSERT_EQ(ErrMsg, "");
    EXPECT_EQ(prompts->asked.size(), 2u);
    EXPECT_EQ(SplitLines(Lvl())[2].substr(20, 6), (date + "      ").substr(0, 6));
    EXPECT_EQ(pvtest::TrashedFileCount(), before + 1);
  }
}

// A section whose height differences sum to exactly 0 used to get no E
// record, and its totals ran on into the next section.
TEST_F(LeicaGsiTest, SectionSummingToZeroIsClosed) {
  std::vector<std::string> file = {kLineStart, kRunning, kEquipment, kStart, Meas(12, {W("83...0", 0)})};
  for (int s = 0; s < 4; ++s) {
    file.push_back(Sight(12, "331", 20000, 100000, 2, 10));
    file.push_back(Sight(13, "332", 20000, 100000, 2, 10));
    file.push_back(Station(13));
  }
  file.push_back(kEnd);
  file.push_back(kLineEnd);
  file.push_back(Meas(13, {W("83...0", 0)}));
  file.push_back(Sight(13, "331", 20000, 150000, 2, 10));
  file.push_back(Sight(14, "332", 20000, 100000, 2, 10));
  file.push_back(Station(14));
  Raw(file);
  Translate();
  ASSERT_EQ(ErrMsg, "");
  std::vector<std::string> ends;
  for (const std::string& line : LvlLines())
    if (line[0] == 'E') ends.push_back(line.substr(48, 27));
  EXPECT_EQ(ends, (std::vector<std::string>{"  4   0.0  160.0    0.00000",
                                            "  1   0.0   40.0    0.50000"}));
}

TEST_F(LeicaGsiTest, RepeatMarkersAndSecondSights) {
  Raw({kRunning, kEquipment, kStart, Meas(12, {W("83...0", 0)}),
       Sight(12, "331", 25000, 100000, 2, 10),
       // A second backsight averages reading and deviation and adds counts.
       Sight(12, "335", 25000, 100200, 3, 30),
       // A backsight followed by "!....331" brings no values.
       Sight(12, "331", 99000, 999999, 9, 99), "410001+!....331 ",
       Sight(13, "332", 24000, 50000, 2, 10),
       // A foresight whose line after next is "!....332" is dropped with
       // the two lines after it.
       Sight(13, "332", 99000, 999999, 9, 99), "410001+!....000 ", "410001+!....332 ",
       Station(13)});
  Translate();
  ASSERT_EQ(ErrMsg, "");
  const std::vector<std::string> lines = LvlLines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[4] + "\r\n",
            Rec({{1, "S"}, {2, "  1"}, {6, "1.00100"}, {14, " 5"}, {17, "0.20"}, {22, "25.00"},
                 {28, "0.50000"}, {36, " 2"}, {39, "0.10"}, {44, "24.00"}}));
}

TEST_F(LeicaGsiTest, ObserverFields) {
  struct Case {
    std::string field;  // columns 45-47 of the code-1 block
    std::string initials, height, listing;
  };
  const std::vector<Case> cases = {
      {"012", "AB ", "1.62", ""},
      // Two letters and a blank never match the same two letters.
      {"AB ", "AB ", "   ", ""},
      {"   ", "   ", "   ", "Observers initials not found.\r\n"},
      {"099", "   ", "   ", "Observer initials not found.\r\n"},
  };
  for (const Case& c : cases) {
    std::string running = kRunning;
    running.replace(44, 3, c.field);
    Raw({running, kEquipment, Meas(12, {W("83...0", 0)}), Sight(12, "331", 25000, 100000, 2, 10),
         Sight(13, "332", 24000, 50000, 2, 10), Station(13)});
    Translate();
    ASSERT_EQ(ErrMsg, "") << c.field;
    const std::vector<std::string> lines = LvlLines();
    ASSERT_EQ(lines.size(), 6u) << c.field;
    EXPECT_EQ(lines[3].substr(2, 7), c.initials + " " + c.initials) << c.field;
    EXPECT_EQ(lines[1].substr(64, 4), c.height == "   " ? "    " : c.height) << c.field;
    // The code-1 block's line comes before the equipment's, the B record's after.
    const std::string equipment = "Calibration data for rod serial number 9999 not found!\r\n";
    EXPECT_EQ(Listing(), c.field == "   " ? c.listing + equipment : equipment + c.listing)
        << c.field;
  }
}

TEST_F(LeicaGsiTest, ExtendedLayout) {
  // A 9999 block longer than one word with data in words 2 and 3 switches
  // the extended layout on: the observer in columns 77-79, start values of
  // the next section, the closing point in the end block.
  const std::string running = Code(1, {W("42....", 61226), W("43....", 0), W("44....", 0), W("45....", 7)});
  const std::string start = Code(11, {W("42....", 905), W("43....", 21), W("44....", 0), W("45....", 2)});
  const std::string end = Code(99, {W("42....", 1510), W("43....", 12), W("44....", 33), W("45....", 1)});
  Raw({running, kEquipment, start, kLineStart, Meas(12, {W("83...0", 0)}),
       Sight(12, "331", 25000, 120000, 2, 10), Sight(13, "332", 25000, 100000, 2, 10), Station(13),
       end, Code(9999, {W("42....", 1), W("43....", 1)})});
  Translate();
  ASSERT_EQ(ErrMsg, "");
  const std::vector<std::string> lines = LvlLines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[2].substr(15, 4), "0905");  // C of the section after the current one
  EXPECT_EQ(lines[3].substr(0, 20), "B JQP JQP   12      ");
  // The start block gives this section its wind 2 and sun 1, the end block
  // its closing values.
  EXPECT_EQ(lines[3].substr(47, 20), "2 1 0905 260612 2 1.");
  EXPECT_EQ(lines[5].substr(0, 7), "E   33 ");
  EXPECT_EQ(lines[5].substr(39, 3), "1 2");
  EXPECT_EQ(lines[5].substr(90), "1");
}

TEST_F(LeicaGsiTest, OutputIsReplacedSafely) {
  Raw({kRunning, kEquipment, kStart, Meas(12, {W("83...0", 0)}),
       Sight(12, "331", 25300, 123456, 3, 20), Sight(13, "332", 24800, 56789, 3, 10), Station(13),
       kEnd});
  WalkOutputFaults([&] { Translate(); });
  // Every call failing with EIO, as a failing disk fails any of them.
  WalkOutputFaults([&] { Translate(); }, [] {}, EIO);
}

class PrepareLeicaGsiTest : public rawtest::TranslatorTest {
 protected:
  void Prepare() {
    gsi16 = (job / "line1.gsi").string();
    gsi8 = (job / "line1GSI8.gsi").string();
    PrepareLeicaGsi(gsi16, gsi8, ErrMsg);
  }
  std::string gsi16, gsi8;
};

// A GSI-16 word: index and information (6), sign, 16 data characters, blank.
std::string W16(const std::string& head, const std::string& low8, const std::string& high8 = "12345678") {
  std::string h = head;
  h.resize(6, '.');
  return h + "+" + high8 + low8 + " ";
}

TEST_F(PrepareLeicaGsiTest, WordsBecomeGsi8) {
  const std::string start = "*" + W16("110001", "00000012") + W16("83...0", "00000000") + W16("331..8", "00123456");
  const std::string sight = "*" + W16("110001", "00000012") + W16("32...0", "00025300") +
                            W16("331..8", "00123456") + W16("390..0", "00000003") +
                            W16("391..8", "00000020") + W16("71....", "00000014");
  const std::string open = "*" + W16("410001", "?......1", "00000000") + W16("42....", "00000815");
  const std::string code = "*" + W16("410001", "00000002") + W16("42....", "00123456") +
                           W16("43....", "00000050");
  pvtest::WriteBytes(job / "line1.gsi", start + "\n" + sight + "\n" + open + "\n" + code + "\n");
  Prepare();
  ASSERT_EQ(ErrMsg, "");
  EXPECT_EQ(pvtest::ReadBytes(gsi8),
            // Two words, then the third as it stands.
            "110001+00000012 83...0+00000000 " + W16("331..8", "00123456") + "\r\n" +
            // Five words, then the sixth as it stands.
            "110001+00000012 32...0+00025300 331..8+00123456 390..0+00000003 391..8+00000020 " +
                W16("71....", "00000014") + "\r\n" +
            // The line-start block keeps one word converted.
            "410001+?......1 " + W16("42....", "00000815") + "\r\n" +
            "410001+00000002 42....+00123456 43....+00000050 \r\n");
  // The GSI-16 file is only read: its Unix line ends stay.
  EXPECT_EQ(pvtest::ReadBytes(gsi16), start + "\n" + sight + "\n" + open + "\n" + code + "\n");

  // Blank lines, a last empty one too, stay empty lines (the numbers agree).
  pvtest::WriteBytes(job / "line1.gsi", code + "\n\n" + code + "\n   \n");
  Prepare();
  ASSERT_EQ(ErrMsg, "");
  const std::string code8 = "410001+00000002 42....+00123456 43....+00000050 \r\n";
  EXPECT_EQ(pvtest::ReadBytes(gsi8), code8 + "\r\n" + code8 + "\r\n");

  // Any other record stops the preparation, naming its line; nothing is
  // written.
  std::filesystem::remove(gsi8);
  pvtest::WriteBytes(job / "line1.gsi", code + "\r\n*21....+0000000000000001 \r\n" + code + "\r\n");
  Prepare();
  EXPECT_EQ(ErrMsg, "Line 2: Invalid record type encountered!");
  EXPECT_FALSE(std::filesystem::exists(gsi8));

  // A measurement line too short for its second word index.
  pvtest::WriteBytes(job / "line1.gsi", "*110001+0000000000000012\r\n");
  Prepare();
  EXPECT_EQ(ErrMsg, "Line 1: no word index in columns 26-27.");
}

// A file that ends inside the temperature block of its last setup: the
// block is not read (no probe values of half a word), the setup stands
// without temperatures, and the cut line is said to be left out.
TEST_F(LeicaGsiTest, CutTemperatureBlockIsLeftOut) {
  const std::vector<std::string> lines = {
      kRunning, kEquipment, kStart, Meas(12, {W("83...0", 0)}), Sight(12, "331", 25300, 123456, 3, 20),
      Sight(13, "332", 24800, 56789, 3, 10), Station(13)};
  const std::string block = Code(33, {W("42....", 225), W("43....", 230)});
  for (const std::string& cut : {block.substr(0, 16), block.substr(0, 30)}) {
    pvtest::WriteBytes(raw, JoinCrLf(lines) + cut);
    prompts->textAnswers = {"5"};
    Translate();
    EXPECT_EQ(ErrMsg, "");
    EXPECT_EQ(LeftOutNotice, "Line 8: the file ends inside this line; the line was left out of the .lvl "
                      "file.\r\nThe .lvl file was written with what comes before it; it is not "
                      "complete.");
    const std::string written = Lvl();
    const std::size_t s = written.find("\r\nS");
    ASSERT_NE(s, std::string::npos) << written;
    // The S record stops before column 50: no probe temperatures.
    EXPECT_LE(written.find("\r\n", s + 2) - (s + 2), 49u) << written;
  }
}

}  // namespace
}  // namespace gsitest

namespace gsitest {
namespace {

// A word whose data is blank.
std::string WBlank(const std::string& head) {
  std::string h = head;
  h.resize(6, '.');
  return h + "+" + std::string(8, ' ') + " ";
}

// Each row beside the same file with the field given (the given file's
// output as it always was): a temperature word missing or with blank data
// gave temperatures 0.0, missing wind and sun words codes 0 and 0, blank
// probe words 0.0 0.0, and none of it was asked or listed.
TEST_F(LeicaGsiTest, BlankWordsAreNoValue) {
  using rawtest::Blanked;
  const auto translate = [&](const std::vector<std::string>& lines) {
    Raw(lines);
    Translate();
    EXPECT_EQ(ErrMsg, "");
    return Lvl();
  };
  // Without probe blocks, so no start temperature comes from them.
  std::vector<std::string> given = RunningTwelveToFourteen();
  given.erase(std::find(given.begin(), given.end(), Probes(235, 187)));
  const auto with = [&](const std::string& was, const std::string& now) {
    std::vector<std::string> lines = given;
    *std::find(lines.begin(), lines.end(), was) = now;
    return lines;
  };
  const std::string out = translate(given);
  ASSERT_NE(out.find("C 222 123456   0815 260612  0.024 Y  21.5 C\r\n"), std::string::npos) << out;
  ASSERT_NE(out.find(" 18.2 1 2 1430"), std::string::npos) << out;

  // Code 11 without its temperature word, or with its data blank.
  const std::string noStartTemp = Blanked(Blanked(out, "C ", 37, 41), "B ", 42, 46);
  EXPECT_EQ(translate(with(kStart, Code(11, {W("42....", 815), W("43....", 1)}))), noStartTemp);
  EXPECT_EQ(translate(with(kStart, Code(11, {W("42....", 815), W("43....", 1), WBlank("44....")}))),
            noStartTemp);
  // Code 99 with its temperature data blank and no wind and sun word.
  EXPECT_EQ(translate(with(kEnd, Code(99, {W("42....", 1430), W("43....", 2), WBlank("44....")}))),
            Blanked(Blanked(out, "B ", 48, 50), "E ", 34, 42));
  // Code 2 with its collimation data blank.
  EXPECT_EQ(translate(with(kEquipment, Code(2, {W("42....", 123456), WBlank("43...."), W("44....", 1001),
                                                W("45....", 9999)}))),
            Blanked(out, "C ", 28, 33));

  // A sight word whose reading data is blank: no reading (not 0.00000), no
  // count or deviation with it, and the section has no difference.
  EXPECT_EQ(translate(with(Sight(12, "331", 25300, 123456, 3, 20),
                           Meas(12, {W("32...0", 25300), WBlank("331..8"), W("390..0", 3), W("391..8", 20)}))),
            Blanked(Blanked(out, "S  1", 6, 20), "E ", 66, 75));

  // Blank probe words: the setup carries none, and no mean is made of them.
  const std::string probes = translate(RunningTwelveToFourteen());
  std::vector<std::string> blankProbes = RunningTwelveToFourteen();
  *std::find(blankProbes.begin(), blankProbes.end(), Probes(235, 187)) =
      Code(33, {WBlank("42...."), WBlank("43....")});
  EXPECT_EQ(translate(blankProbes), Blanked(Blanked(probes, "S  1", 50, 60), "E ", 77, 87));

  // A rod on the mark left blank, at the start or at the end, and a count
  // word with its data blank are none (they were written 0 and " 0").
  EXPECT_EQ(translate(with(kStart, Code(11, {W("42....", 815), WBlank("43...."), W("44....", 215)}))),
            Blanked(out, "B ", 64, 64));
  EXPECT_EQ(translate(with(kEnd, Code(99, {W("42....", 1430), WBlank("43...."), W("44....", 182),
                                           W("45....", 12)}))),
            Blanked(out, "E ", 91, 91));
  EXPECT_EQ(translate(with(Sight(12, "331", 25300, 123456, 3, 20),
                           Meas(12, {W("32...0", 25300), W("331..8", 123456), WBlank("390..0"), W("391..8", 20)}))),
            Blanked(out, "S  1", 14, 15));

  // The running's first point with its ID left blank names no mark (it was
  // written SSN 0): the translation stops naming the line, nothing written.
  std::vector<std::string> noPoint = given;
  for (std::string& line : noPoint)
    if (line.rfind(W("110001", 12), 0) == 0) line.replace(0, 16, WBlank("110001"));
  pvtest::WriteBytes(lvl, "old\r\n");
  Raw(noPoint);
  Translate();
  EXPECT_EQ(ErrMsg.rfind("Line 6: SSN blank: the point ID of line 6 was left blank.", 0), 0u) << ErrMsg;
  EXPECT_EQ(Lvl(), "old\r\n");
}

// A second sight whose reading or deviation word is blank: the mean is over
// the values given (once a blank reading blanked the whole sight and a blank
// deviation was meaned in as 9.99).
TEST_F(LeicaGsiTest, SecondSightsMeanOverTheValuesGiven) {
  struct Case {
    std::string second;  // the "335" line
    std::string reading, count, deviation;
  } cases[] = {
      {Sight(12, "335", 25000, 100200, 3, 30), "1.00100", " 5", "0.20"},  // both given
      {Meas(12, {W("32...0", 25000), WBlank("335..8"), W("390..0", 3), W("391..8", 30)}), "1.00000", " 5",
       "0.20"},
      {Meas(12, {W("32...0", 25000), W("335..8", 100200), W("390..0", 3), WBlank("391..8")}), "1.00100",
       " 5", "0.10"},
  };
  for (const Case& c : cases) {
    Raw({kRunning, kEquipment, kStart, Meas(12, {W("83...0", 0)}), Sight(12, "331", 25000, 100000, 2, 10),
         c.second, Sight(13, "332", 24000, 50000, 2, 10), Station(13)});
    Translate();
    ASSERT_EQ(ErrMsg, "");
    const std::vector<std::string> lines = LvlLines();
    ASSERT_EQ(lines.size(), 6u) << c.second;
    EXPECT_EQ(lines[4] + "\r\n", Rec({{1, "S"}, {2, "  1"}, {6, c.reading}, {14, c.count}, {17, c.deviation},
                                     {22, "25.00"}, {28, "0.50000"}, {36, " 2"}, {39, "0.10"}, {44, "24.00"}}))
        << c.second;
  }
}

}  // namespace
}  // namespace gsitest
