// The observation-file check: the listing byte for byte, the stamp, the
// rules of the identification, line, title and section records, the
// running-date gaps, bad input and every failing file call.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "checkstate.h"
#include "leveling/common/marktabletestutil.h"
#include "leveling/build/timefields.h"
#include "leveling/check/datediscontinuity.h"
#include "leveling/check/recordview.h"
#include "leveling/check/vertobscheck.h"
#include "leveling/common/marktable.h"
#include "store/anglehelpers.h"
#include "leveling/translate/equipment.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "platform/fileops.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectopen.h"
#include "store/texthelpers.h"
#include "support/faultwalk.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

// Friday, 12 June 2026, 14:05:09.
double Clock() { return DateSerial(2026, 6, 12) + (14 * 3600 + 5 * 60 + 9) / 86400.0; }
const std::string kTime = "14:05:09 Friday, 12 June 2026";
const std::string kHyphens(80, '-');

// A record with `fields` placed at their columns (1-based), blanks between.
std::string Rec(const std::string& head, std::vector<std::pair<int, std::string>> fields) {
  std::string r = head;
  for (const auto& [col, text] : fields) {
    if (r.size() < static_cast<std::size_t>(col - 1)) r.resize(static_cast<std::size_t>(col - 1), ' ');
    r.replace(static_cast<std::size_t>(col - 1), std::min(text.size(), r.size() - (col - 1)), text);
    if (r.size() < static_cast<std::size_t>(col - 1) + text.size()) {
      r.resize(static_cast<std::size_t>(col - 1));
      r += text;
    }
  }
  return r;
}

std::string IdRecord() {
  return Rec("000010*L1*VERTOBS QZV   QZV", {{67, "88"}, {73, "20150704"}});
}
std::string LineRecord(const std::string& part = "    ", const std::string& tol = " 4.0",
                       const std::string& orderClass = "12", const std::string& end = "20150613",
                       const std::string& seq = "000020") {
  return Rec(seq + "*10*L12345  ", {{19, part},
                                    {24, "20150612"},
                                    {32, end},
                                    {40, "MM"},
                                    {42, tol},
                                    {46, orderClass},
                                    {48, "VA"},
                                    {54, "ABC"},
                                    {57, "QZV"},
                                    {78, "1A1"}});
}
std::string Section(const std::string& seq, const std::string& spsn, const std::string& desig,
                    const std::string& lat, const std::string& lon) {
  return Rec(seq + "*30*" + spsn, {{15, desig},
                                   {40, "MT"},
                                   {42, "   0.000"},
                                   {50, "MT"},
                                   {52, " 100.00000"},
                                   {62, "AB1234"},
                                   {68, lat},
                                   {74, lon}});
}
// A digital level with two rods of its maker, probes 150 and 50 cm,
// collimation at 08:00.
std::string SetupRec(const std::string& seq, const std::string& date) {
  return Rec(seq + "*40*" + date + "245INST0001 317ROD00001317ROD00002150150 50", {{65, "0.010E0800"}});
}
// The equipment tables beside the observation file.
const std::string kInstDat = Rec("000010*20*245INST0001EXAMPLE MAKER", {{78, "100"}}) + "\r\n" +
                             Rec("000020*20*230INST0002WILD", {{78, "100"}}) + "\r\n";
std::string RodLine(const std::string& serial, const std::string& maker) {
  return "000010*22*317" + serial + "QZVLAB190315C25.00.0100 +0.000 +0.000QZV        CM1" + maker +
         std::string(16 - maker.size(), ' ') + "INVAR BARCOD 140101\r\n";
}
const std::string kRodsDat = RodLine("ROD00001", "EXAMPLE MAKER") + RodLine("ROD00002", "EXAMPLE MAKER") +
                             RodLine("ROD00003", "LEICA") + RodLine("ROD00004", "EXAMPLE MAKER").replace(101, 6, "160101");
std::string Running(const std::string& seq, const std::string& date, const std::string& from,
                    const std::string& to, const std::string& start = "0900",
                    const std::string& end = "0930") {
  return Rec(seq + "*41*" + date + from + to,
             {{25, "E" + start + end + "C20.022.011 20"}, {59, "MT 2400MT   1.23456ABC"}});
}
// The correction record of a running of 150612 from point 1 to 2 at 09:00.
std::string Correction(const std::string& seq, const std::string& date = "150612",
                       const std::string& from = "0001", const std::string& to = "0002",
                       const std::string& start = "0900") {
  return Rec(seq + "*43*" + date + from + to + start + "   0.10 ", {{44, "C 20.0 19.5"}, {60, "O"}});
}

// One clean level line of two points and one running between them.
std::vector<std::string> CleanLines() {
  return {IdRecord(),
          LineRecord(),
          "000030*11*EXAMPLE LINE TITLE",
          "000040*15*CREATED BY LUMBRATE VERSION 3.2",
          "000060*15*FIELD PARTY COMMENT",
          Section("000070", "0001", "A 1", "383000", "0770000"),
          Section("000080", "0002", "B 2", "383100", "0770100"),
          SetupRec("000090", "150612"),
          Running("000100", "150612", "0001", "0002"),
          Correction("000110"),
          "000120*L1*"};
}

std::string Join(const std::vector<std::string>& lines) { return JoinCrLf(lines); }

// "E 12 message" / "W 12 message" for every finding line of a listing.
std::vector<std::string> Findings(const std::string& listing) {
  std::vector<std::string> out;
  for (const std::string& line : SplitLines(listing)) {
    for (const auto& [tag, kind] : {std::pair{"    --(ERROR) Line ", "E "},
                                    std::pair{"    --(WARNING) Line ", "W "}})
      if (line.rfind(tag, 0) == 0) out.push_back(kind + line.substr(std::string(tag).size()));
  }
  return out;
}

bool Contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

// A finding "E 12 message" / "W 12 message" whose message runs over lines.
bool HasFinding(const std::string& listing, const std::string& finding) {
  const std::string kind = finding[0] == 'E' ? "    --(ERROR) Line " : "    --(WARNING) Line ";
  return listing.find(kind + finding.substr(2) + "\r\n") != std::string::npos;
}

class VertObsCheckTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    pvtest::IsolateHome();
    SetUpLevelingCheckState();
    strMarkDesig[2] = "B 2";
    strMarkPos[2] = "3831000770100";
    strMarkPid[2] = "AB1234";
    blnMarkHasPubElev[2] = true;
    dir_ = pvtest::MakeTempDir("vobs");
    path_ = (dir_ / "line5.hgz").string();
    ResetEquipment();
    pvtest::WriteBytes(dir_ / "inst.dat", kInstDat);
    pvtest::WriteBytes(dir_ / "Rods.dat", kRodsDat);
  }
  void TearDown() override {
    ResetMarkTable();
    ResetEquipment();
    ProgramStateTest::TearDown();
  }

  void Write(const std::string& bytes) {
    pvtest::WriteBytes(path_, bytes);
    strVertObsFileName = path_;
  }
  VertObsCheckResult Check(bool inHouse = false) {
    strVertObsFileName = path_;
    VertObsCheckOptions o;
    o.blnInHouse = inHouse;
    o.now = Clock;
    return CheckVertObsFile(o);
  }
  std::string Listing() const { return pvtest::ReadBytes(dir_ / "line5_hgz.err"); }
  // The findings of a check of `lines`.
  std::vector<std::string> FindingsOf(const std::vector<std::string>& lines, bool inHouse = false) {
    Write(Join(lines));
    Check(inHouse);
    return Findings(Listing());
  }

  fs::path dir_;
  std::string path_;
};

std::string Header(const std::string& path) {
  return "LUMBRATE CHECK (Version 3.2)\r\nLISTING FILE for: " + path + "\r\nSTARTED: " + kTime +
         "\r\n" + kHyphens + "\r\n";
}
std::string Trailer(int errors, int warnings) {
  return kHyphens + "\r\nEND OF ERROR LISTING\r\nERRORS: " + std::to_string(errors) +
         " \r\nWARNINGS: " + std::to_string(warnings) + " \r\nCOMPLETED: " + kTime + "\r\n";
}
// With no running listed: the heading, its empty line and the closing one.
const std::string kNo43Block =
    "\r\nNo correction (*43*) records followed these records:\r\n\r\n\r\n";

// The count message the window shows after a check that ran to its end.
TEST(VertObsCheckMessage, CountsRightAligned) {
  struct Case {
    int32_t errors, warnings;
    const char* text;
  } cases[] = {{0, 0, "File checking complete.\r\n 0 errors.\r\n 0 warnings."},
               {12, 3, "File checking complete.\r\n 12 errors.\r\n 3 warnings."},
               {123456, 7, "File checking complete.\r\n 123456 errors.\r\n 7 warnings."}};
  for (const Case& c : cases) {
    VertObsCheckResult r;
    r.lngErrors = c.errors;
    r.lngWarnings = c.warnings;
    EXPECT_EQ(CheckCompleteMessage(r), c.text);
  }
}

TEST_F(VertObsCheckTest, CleanFileListingAndStamp) {
  Write(Join(CleanLines()));
  const VertObsCheckResult r = Check();
  EXPECT_EQ(r.lngErrNumber, kCheckOk) << r.message;
  EXPECT_EQ(r.lngErrors, 0);
  EXPECT_EQ(r.lngWarnings, 0);
  EXPECT_TRUE(r.listingComplete);
  EXPECT_TRUE(r.stamped);
  EXPECT_EQ(strErrFileName, (dir_ / "line5_hgz.err").string());
  EXPECT_EQ(Listing(), Header(path_) + kNo43Block + Trailer(0, 0));

  std::vector<std::string> stamped = CleanLines();
  stamped.insert(stamped.begin() + 5, "000065*15*FILE CHECKED 06/12/26 - OKAY");
  EXPECT_EQ(pvtest::ReadBytes(path_), Join(stamped));
  EXPECT_EQ(lngSeqNo, 65);

  // A second check finds the stamp in place and adds none.
  const VertObsCheckResult again = Check();
  EXPECT_EQ(again.lngErrors, 0);
  EXPECT_EQ(pvtest::ReadBytes(path_), Join(stamped));
}

TEST_F(VertObsCheckTest, TwoLevelLinesPassASecondCheckUnchanged) {
  std::vector<std::string> lines = CleanLines();
  lines.pop_back();
  const std::vector<std::string> second = {
      LineRecord("    ", " 4.0", "12", "20150614", "000130"), "000140*15*SECOND LINE COMMENT",
      Rec(Section("000150", "0002", "B 2", "383100", "0770100"), {{42, "   1.000"}})};
  lines.insert(lines.end(), second.begin(), second.end());
  lines.push_back("000160*L1*");
  Write(Join(lines));
  ASSERT_EQ(Check().lngErrors, 0) << Listing();
  const std::string once = pvtest::ReadBytes(path_);
  EXPECT_NE(once.find("000145*15*FILE CHECKED 06/12/26 - OKAY\r\n"), std::string::npos);
  // Equal stamps of two lines are no duplicate records: the file stays clean.
  const VertObsCheckResult r = Check();
  EXPECT_EQ(r.lngErrors, 0) << Listing();
  EXPECT_EQ(pvtest::ReadBytes(path_), once);
}

TEST_F(VertObsCheckTest, SectionAfterOtherThanCommentGetsNoStampButCrLf) {
  std::vector<std::string> lines = CleanLines();
  lines[4] = "000060*14*MORE TITLE";
  std::string unix;
  for (const std::string& l : lines) unix += l + "\n";
  Write(unix);
  const VertObsCheckResult r = Check();
  EXPECT_EQ(r.lngErrors, 0) << Listing();
  EXPECT_EQ(pvtest::ReadBytes(path_), Join(lines));
}

TEST_F(VertObsCheckTest, FindingBlocksByteForByte) {
  std::vector<std::string> lines = CleanLines();
  // Line 12 is the terminator's place: make it a record without its asterisk.
  lines.pop_back();
  lines.push_back("000120*15 THIRD COMMENT");  // line 11... asterisk at col 10 missing
  lines.push_back("000125-15*FOURTH COMMENT");  // line 12: col 7 missing
  lines.push_back("000127*15*" + std::string(73, 'X'));  // line 13: 83 characters
  lines.push_back("000130*15*SAME");
  lines.push_back("000130*15*SAME");
  lines.push_back("000130*15*SAME");  // lines 14-16
  lines.push_back("000170*21*OLD ROD");  // line 17
  lines.push_back("000180*L1*");
  Write(Join(lines));
  const VertObsCheckResult r = Check();
  const std::string l = Listing();
  EXPECT_NE(l.find("000125-15*FOURTH COMMENT\r\n      ^\r\n    --(ERROR) Line 12 '*' Expected\r\n\r\n\r\n"),
            std::string::npos)
      << l;
  EXPECT_NE(l.find(lines[12] + "\r\n" + std::string(80, ' ') +
                   "^^^\r\n    --(ERROR) Line 13 Record length exceeds 80 characters\r\n\r\n\r\n"),
            std::string::npos);
  EXPECT_NE(l.find("000170*21*OLD ROD\r\n    --(ERROR) Line 17 *20* series record no longer used\r\n"),
            std::string::npos);
  const std::vector<std::string> f = Findings(l);
  EXPECT_EQ(std::count(f.begin(), f.end(), "E 15 Duplicate record"), 1);
  EXPECT_EQ(std::count(f.begin(), f.end(), "E 16 Duplicate record"), 2);
  EXPECT_TRUE(Contains(f, "E 11 '*' Expected"));
  EXPECT_EQ(r.lngErrors, static_cast<int32_t>(std::count_if(f.begin(), f.end(), [](const std::string& s) {
              return s[0] == 'E';
            })));
  EXPECT_NE(l.find(Trailer(r.lngErrors, r.lngWarnings)), std::string::npos);
  EXPECT_FALSE(r.stamped);
  EXPECT_EQ(pvtest::ReadBytes(path_), Join(lines)) << "a file with errors is left alone";
}

TEST_F(VertObsCheckTest, NotAnObservationFileEndsAfterLineOne) {
  pvtest::WriteBytes(dir_ / "line5_hgz.err", "OLD LISTING");
  std::vector<std::string> lines = CleanLines();
  lines[0] = "000010*L1 NOT AN OBSERVATION FILE";
  Write(Join(lines));
  const VertObsCheckResult r = Check();
  EXPECT_EQ(r.lngErrNumber, kCheckNotVertObs);
  EXPECT_EQ(r.message, kNotVertObsFile);
  EXPECT_TRUE(strVertObsFileName.empty());
  EXPECT_EQ(Listing(), Header(path_) + lines[0] + "\r\n" + std::string(9, ' ') +
                           "^\r\n    --(ERROR) Line 1 '*' Expected\r\n\r\n\r\n");
  EXPECT_EQ(pvtest::ReadBytes(path_), Join(lines));
}

TEST_F(VertObsCheckTest, ReadFailuresWriteNoListing) {
  pvtest::WriteBytes(dir_ / "line5_hgz.err", "OLD LISTING");
  VertObsCheckResult r = Check();  // no such file
  EXPECT_EQ(r.lngErrNumber, kCheckFailed);
  EXPECT_FALSE(r.message.empty());
  Write("");
  r = Check();
  EXPECT_EQ(r.lngErrNumber, kCheckFailed);
  EXPECT_FALSE(r.listingComplete);
  EXPECT_EQ(Listing(), "OLD LISTING");
}

TEST_F(VertObsCheckTest, IdentificationRecordRules) {
  struct Case {
    std::vector<std::pair<int, std::string>> change;
    const char* finding;
  } cases[] = {
      {{{67, "  "}}, "E 1 Vertical datum expected"},
      {{{67, "NG"}}, "E 1 Invalid starting height datum"},
      {{{73, "20270101"}}, "E 1 Invalid data set creation date"},
      {{{73, "20150611"}}, "W 1 Dataset creation date before date of last running (20150612)"},
      {{{19, "XQ9   "}}, "E 1 Invalid submission agency abbreviation"},
      {{{8, "1"}}, "E 1 Must be A-Z"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = CleanLines();
    lines[0] = Rec(lines[0], c.change);
    const auto f = FindingsOf(lines);
    EXPECT_TRUE(Contains(f, c.finding)) << c.finding << "\n" << Listing();
  }
  // Forty years back, after every running: a warning and no error.
  {
    std::vector<std::string> lines = CleanLines();
    lines[0] = Rec(lines[0], {{73, "19860101"}});
    lines[1] = Rec(lines[1], {{24, "19850612"}, {32, "19850613"}});
    lines[7] = SetupRec("000090", "850612");
    lines[8] = Running("000100", "850612", "0001", "0002");
    const auto f = FindingsOf(lines);
    EXPECT_TRUE(Contains(f, "W 1 Dataset creation date more than 30 years ago")) << Listing();
    EXPECT_FALSE(Contains(f, "E 1 Invalid data set creation date"));
  }
  // A blank creation date: every valid start date is after the zero date.
  std::vector<std::string> lines = CleanLines();
  lines[0] = Rec(lines[0], {{73, "        "}});
  const auto f = FindingsOf(lines);
  EXPECT_TRUE(Contains(f, "E 1 Data set creation date blank"));
  EXPECT_TRUE(Contains(f, "W 2 Start of field work after dataset creation date"));
}

TEST_F(VertObsCheckTest, LineRecordRules) {
  struct Case {
    std::string record;
    std::vector<std::string> expected;    // findings of line 2 that must be there
    std::vector<std::string> absent;      // and that must not
  } cases[] = {
      {LineRecord("0001"), {"W 2 Leave the part number blank if there is only one part to "}, {}},
      {LineRecord("   1"), {"W 2 Leave the part number blank if there is only one part to "}, {}},
      {LineRecord("    "), {}, {"W 2 Leave the part number blank if there is only one part to "}},
      {LineRecord("    ", " 6.0", "21"), {}, {"E 2 Invalid tolerance for order and class of survey"}},
      {LineRecord("    ", " 6.1", "21"), {"E 2 Invalid tolerance for order and class of survey"}, {}},
      // A factor in feet is the table's millimetres to its last digit:
      // ".013" ft is 4 mm (it was refused, as 0.013 / 3.28083 against 4.0
      // exactly), ".016" ft is not, nor "13.1" read as feet.
      {Rec(LineRecord("    ", ".013", "12"), {{40, "FT"}}), {}, {"E 2 Invalid tolerance for order and class of survey"}},
      {Rec(LineRecord("    ", ".039", "30"), {{40, "FT"}}), {}, {"E 2 Invalid tolerance for order and class of survey"}},
      {Rec(LineRecord("    ", ".016", "12"), {{40, "FT"}}), {"E 2 Invalid tolerance for order and class of survey"}, {}},
      {Rec(LineRecord("    ", "13.1", "12"), {{40, "FT"}}), {"E 2 Invalid tolerance for order and class of survey"}, {}},
      // A blank tolerance is listed as blank, and graded against nothing
      // (it was also "Invalid tolerance", as a tolerance of 0).
      {LineRecord("    ", "    ", "21"),
       {"E 2 Tolerance factor blank"},
       {"E 2 Invalid tolerance for order and class of survey"}},
      {LineRecord("    ", " 6.1", "13"),
       {"E 2 Invalid order/class of survey"},
       {"E 2 Invalid tolerance for order and class of survey"}},
      {LineRecord("    ", "12.0", "3 "), {}, {"E 2 Class of survey blank", "E 2 Invalid order/class of survey"}},
      // Four digits: the later tests use 30 December of that year.
      {LineRecord("    ", " 4.0", "12", "2009    "),
       {"E 2 Invalid field work completion date",
        "E 2 Field work completion date comes before start date"},
       {}},
      {Rec(LineRecord(), {{80, " "}}),
       {"E 2 Geographic positions are in the *30* records.  Insert a '1' in col 80."}, {}},
      {Rec(LineRecord(), {{23, "X"}}), {"E 2 Invalid releveling code"}, {}},
      {Rec(LineRecord(), {{11, "K"}}), {"E 2 Accession type <> 'L'"}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = CleanLines();
    lines[1] = c.record;
    const auto f = FindingsOf(lines);
    for (const std::string& e : c.expected) EXPECT_TRUE(Contains(f, e)) << e << "\n" << Listing();
    for (const std::string& e : c.absent) EXPECT_FALSE(Contains(f, e)) << e << "\n" << Listing();
  }
  // No positions in the *30* records while col 80 says there are: two lines.
  std::vector<std::string> lines = CleanLines();
  lines[5] = lines[5].substr(0, 67);
  lines[6] = lines[6].substr(0, 67);
  Write(Join(lines));
  Check();
  EXPECT_NE(Listing().find("    --(ERROR) Line 2 No geographic positions were found in the *30* "
                           "records.\r\n      Remove the '1' in col 80.\r\n"),
            std::string::npos);
}

TEST_F(VertObsCheckTest, TitleAndCommentRules) {
  std::vector<std::string> lines = CleanLines();
  lines.insert(lines.begin() + 3, "000035*11*SECOND LEVELING TITLE");
  auto f = FindingsOf(lines);
  EXPECT_TRUE(Contains(f, "E 4 Multiple *11* record(s) found - use *12*, *13*, *14* instead"));
  EXPECT_TRUE(Contains(f, "W 4 Remove the word 'LEVELING' from main title"));

  lines = CleanLines();
  lines[2] = "000030*12*Lower case LEVELING";
  f = FindingsOf(lines);
  EXPECT_TRUE(Contains(f, "E 3 Record contains lower-case characters"));
  EXPECT_FALSE(Contains(f, "W 3 Remove the word 'LEVELING' from main title"));
  // No *11* anywhere: one finding, on the first record that needs it, under
  // an empty line and without a caret line.
  EXPECT_EQ(std::count(f.begin(), f.end(), "E 3 *11* (line title) record missing"), 1);
  EXPECT_EQ(std::count_if(f.begin(), f.end(),
                          [](const std::string& s) { return s.find("*11* (line title)") != std::string::npos; }),
            1);
  EXPECT_NE(Listing().find(kHyphens + "\r\n\r\n    --(ERROR) Line 3 *11* (line title) record missing\r\n"),
            std::string::npos);
}

TEST_F(VertObsCheckTest, SectionRecordRules) {
  auto with = [&](const std::string& section, bool inHouse = false) {
    std::vector<std::string> lines = CleanLines();
    lines[5] = section;
    return FindingsOf(lines, inHouse);
  };
  auto f = with(Section("000070", "-001", "A 1", "383000", "0770000"));
  EXPECT_TRUE(Contains(f, "E 6 Invalid SPSN.")) << Listing();
  EXPECT_NE(Listing().find("END OF ERROR LISTING"), std::string::npos) << "the check goes on";
  f = with(Section("000070", "ABCD", "A 1", "383000", "0770000"));
  EXPECT_TRUE(Contains(f, "E 6 Invalid SPSN."));
  f = with(Section("000070", "0001", "A 1", "913000", "0770000"));
  EXPECT_TRUE(Contains(f, "E 6 Invalid latitude of point"));
  f = with(Section("000070", "0001", "A 1", "383001", "0770000"));
  EXPECT_TRUE(Contains(f, "E 6 Latitude does not check description file"));
  f = with(Section("000070", "0001", "BM 1", "383000", "0770000"));
  EXPECT_TRUE(Contains(f, "W 6 Mark designation may be invalid"));
  f = with(Section("000070", "0001", "A 1", "383000", "0770000"), true);
  EXPECT_FALSE(Contains(f, "W 6 Enter PID if available"));
  f = with(Rec(Section("000070", "0001", "A 1", "383000", "0770000"), {{62, "      "}}), true);
  EXPECT_TRUE(Contains(f, "W 6 Enter PID if available"));
  f = with(Rec(Section("000070", "0001", "A 1", "383000", "0770000"), {{62, "ZZ9999"}}), true);
  EXPECT_TRUE(Contains(f, "E 6 PID does not match description file [AB1234]."));
  f = with(Rec(Section("000070", "0001", "A 1", "383000", "0770000"), {{62, "ZZ9999"}}), false);
  EXPECT_FALSE(Contains(f, "E 6 PID does not match description file [AB1234]."));

  // A *30* record after the line's *40*.
  std::vector<std::string> lines = CleanLines();
  lines.insert(lines.begin() + 10, Section("000115", "0002", "B 2", "383100", "0770100"));
  f = FindingsOf(lines);
  EXPECT_TRUE(Contains(f, "E 11 *10* (line information) record missing or record out of order"));
}

// *30* positions written by earlier builds rounded the whole seconds where
// this program cuts them: a mark at 38 00 00.77 N 77 01 22.60 W is
// "3800010770123" in the first and "3800000770122" in the second. Both
// check against the mark and the file is stamped (the rounded one was
// refused); a field a second or more away does not check.
TEST_F(VertObsCheckTest, SectionPositionsCheckAsPositionsWithinTheirWholeSeconds) {
  dblMarkLat[1] = DegToRad(38 + 0.77 / 3600);
  dblMarkLon[1] = DegToRad(77 + 1 / 60.0 + 22.60 / 3600);
  strMarkPos[1] = PackedPosition(dblMarkLat[1], dblMarkLon[1]);
  ASSERT_EQ(strMarkPos[1], "3800000770122");
  struct Case {
    const char *lat, *lon;
    bool checks;
  } cases[] = {{"380000", "0770122", true},    // cut, as this program writes it
               {"380001", "0770123", true},    // rounded by earlier builds
               {"380002", "0770121", false}};  // 1.23 and 1.60 seconds away
  for (const Case& c : cases) {
    std::vector<std::string> lines = CleanLines();
    lines[5] = Section("000070", "0001", "A 1", c.lat, c.lon);
    Write(Join(lines));
    const VertObsCheckResult r = Check();
    const std::vector<std::string> f = Findings(Listing());
    EXPECT_EQ(Contains(f, "E 6 Latitude does not check description file"), !c.checks) << c.lat << Listing();
    EXPECT_EQ(Contains(f, "E 6 Longitude does not check description file"), !c.checks) << c.lon;
    if (c.checks) {
      EXPECT_EQ(r.lngErrors, 0) << Listing();
      EXPECT_TRUE(r.stamped) << c.lat;
    }
  }
}

// A designation of 26-30 characters: the *30* record holds its first 25,
// and that is what it is compared by (every such mark was reported as not
// matching its description file).
TEST_F(VertObsCheckTest, ALongDesignationMatchesWhatItsRecordCanHold) {
  const std::string mismatch = "W 7 Desig in description file (B 2 RESET 1990 ABCDEFGHIJKL) does not match";
  strMarkDesig[2] = "B 2 RESET 1990 ABCDEFGHIJKL";  // 27 characters
  std::vector<std::string> lines = CleanLines();
  lines[6] = Section("000080", "0002", "B 2 RESET 1990 ABCDEFGHIJ", "383100", "0770100");
  auto f = FindingsOf(lines);
  EXPECT_FALSE(Contains(f, mismatch)) << Listing();
  // Another mark's designation still differs.
  lines[6] = Section("000080", "0002", "B 2 RESET 1990 ABCDEFGHIX", "383100", "0770100");
  f = FindingsOf(lines);
  EXPECT_TRUE(Contains(f, mismatch)) << Listing();
}

TEST_F(VertObsCheckTest, DesignationRules) {
  const std::string plus = "A plus sign in designation must be preceded and followed by a digit [0-9].";
  const std::string minusDigit = "A minus sign in designation must be followed by a digit [0-9].";
  const std::string minusFirst = "A minus sign is only allowed as the first character of a designation.";
  const std::string pointMsg =
      "A decimal point in designation must be preceded by 0-9 or blank and followed by 0-9.";
  const std::string doubles = "The designation contains embedded double spaces.";
  const std::string invalid = "Invalid character in designation.";
  struct Case {
    const char* desig;
    std::vector<std::string> findings;  // the designation findings, in order
  } cases[] = {
      {"AB+1", {plus}},
      {"12+3", {}},
      {"A+1", {}},  // col 16 has no character before it
      {"A+B", {plus}},
      {"BM-5", {minusFirst}},
      {"BM-X", {minusDigit, minusFirst}},
      {"XX.Y", {pointMsg, ""}},
      {".5", {"The first character of designation cannot be a decimal point."}},
      {"TIDAL  5", {doubles}},
      {"ABCDe", {invalid}},
  };
  const std::vector<std::string> designationMessages = {plus,     minusDigit, minusFirst, pointMsg,
                                                        doubles,  invalid,    "",
                                                        "The first character of designation cannot be a decimal point."};
  for (const Case& c : cases) {
    std::vector<std::string> lines = CleanLines();
    lines[5] = Section("000070", "0001", c.desig, "383000", "0770000");
    const auto f = FindingsOf(lines);
    std::vector<std::string> got;
    for (const std::string& s : f)
      for (const std::string& m : designationMessages)
        if (s == "E 6 " + m) got.push_back(m);
    EXPECT_EQ(got, c.findings) << c.desig << "\n" << Listing();
  }
  // The decimal point's second finding is written as two listing lines of its
  // own before the record; the double blanks show the designation alone.
  std::vector<std::string> lines = CleanLines();
  lines[5] = Section("000070", "0001", "XX.Y", "383000", "0770000");
  FindingsOf(lines);
  EXPECT_NE(Listing().find("--(ERROR) A decimal point in designation must be preceded by\r\n"
                           "          [0-9, blank] and followed by [0-9].\r\n" +
                           lines[5] + "\r\n" + std::string(16, ' ') + "^\r\n    --(ERROR) Line 6 \r\n"),
            std::string::npos)
      << Listing();
  lines[5] = Section("000070", "0001", "TIDAL  5", "383000", "0770000");
  FindingsOf(lines);
  EXPECT_NE(Listing().find("TIDAL  5" + std::string(17, ' ') + "\r\n    --(ERROR) Line 6 " + doubles),
            std::string::npos);
}

TEST_F(VertObsCheckTest, SetupRecordRules) {
  struct Case {
    std::vector<std::pair<int, std::string>> change;
    std::vector<std::string> expected, absent;  // findings of line 8
  } cases[] = {
      {{{28, "M"}}, {"E 8 Micrometer flag 'M' not allowed with digital levels"},
       {"W 8 Micrometer flag 'M' expected with this equipment"}},
      {{{29, "316"}}, {"W 8 Micrometer flag 'M' expected with this equipment"}, {}},
      {{{28, "X"}, {29, "316"}},
       {"E 8 Invalid micrometer flag", "W 8 Micrometer flag 'M' expected with this equipment"}, {}},
      {{{54, "100"}}, {"W 8 Upper probe height is below expected min of 120 cm"}, {}},
      {{{57, "  0"}}, {}, {"E 8 Invalid lower probe height"}},
      {{{57, "0  "}}, {"E 8 Invalid lower probe height"}, {}},
      {{{54, "120150"}}, {"E 8 Lower probe height > upper probe height"}, {}},
      {{{71, "0430"}}, {"W 8 Time of collimation < 0500 - may be PM rather than 24-hour time"}, {}},
      {{{71, "2460"}}, {"E 8 Invalid time"}, {}},
      {{{70, " "}}, {"E 8 Time zone blank"}, {}},
      {{{65, "0.060"}}, {"W 8 Collimation value exceeds allowable"}, {}},
      {{{11, "150615"}}, {"E 8 Collimation date after project completion date (20150613)"}, {}},
      {{{20, "NOSUCH  "}}, {"E 8 Instrument NOSUCH not found in Inst.dat file!"}, {}},
      {{{17, "230"}, {20, "INST0002"}}, {}, {"E 8 Rod 1 manufacturer does not match instrument manufacturer"}},
      {{{32, "ROD00003"}}, {"E 8 Rod 1 manufacturer does not match instrument manufacturer"}, {}},
      {{{43, "ROD00004"}}, {"W 8 No calibration for rod 2 prior to run date"}, {}},
      {{{43, "        "}}, {"W 8 Rod 2 serial number blank"}, {}},
      {{{40, "   "}}, {"E 8 Rod 2 code blank"}, {}},
      {{{63, "XX"}}, {"E 8 Non-blank"}, {}},
      {{{75, "Z"}}, {"E 8 Non-blank."}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = CleanLines();
    lines[7] = Rec(lines[7], c.change);
    const auto f = FindingsOf(lines);
    for (const std::string& e : c.expected) EXPECT_TRUE(Contains(f, e)) << e << "\n" << Listing();
    for (const std::string& e : c.absent) EXPECT_FALSE(Contains(f, e)) << e << "\n" << Listing();
  }
  // The probe finding marks both probe fields.
  std::vector<std::string> lines = CleanLines();
  lines[7] = Rec(lines[7], {{54, "120150"}});
  FindingsOf(lines);
  EXPECT_NE(Listing().find(lines[7] + "\r\n" + std::string(53, ' ') + "^^^^^^\r\n"), std::string::npos);

  // A rod missing from Rods.dat: its message, and none of its table rules.
  lines = CleanLines();
  lines[7] = Rec(lines[7], {{29, "318"}, {32, "ROD00009"}});
  auto f = FindingsOf(lines);
  EXPECT_TRUE(Contains(f, "E 8 Calibration data for rod serial number ROD00009 not found!")) << Listing();
  EXPECT_FALSE(Contains(f, "E 8 Rod 1 code does not match rod 1 serial number"));

  // Order 3: no collimation, time-zone or time findings.
  lines = CleanLines();
  lines[1] = Rec(LineRecord("    ", "12.0", "3 "), {});
  lines[7] = Rec(lines[7], {{65, "          "}});
  f = FindingsOf(lines);
  for (const std::string& s : f) EXPECT_NE(s.rfind("E 8 Time", 0), 0u) << s;
  EXPECT_FALSE(Contains(f, "W 8 Collimation value blank"));

  // Dates going backwards.
  lines = CleanLines();
  lines.insert(lines.begin() + 10, {SetupRec("000113", "150611"),
                                    Running("000116", "150611", "0002", "0001", "1000", "1030"),
                                    Correction("000119", "150611", "0002", "0001", "1000")});
  f = FindingsOf(lines);
  EXPECT_TRUE(Contains(f, "E 11 Record(s) not in chronological order")) << Listing();
}

TEST_F(VertObsCheckTest, RunningRecordRules) {
  struct Case {
    std::vector<std::pair<int, std::string>> change;
    std::vector<std::string> expected, absent;  // findings of line 9
  } cases[] = {
      {{{26, "0459"}}, {"W 9 Starting time < 0500 - may be PM rather than 24-hour time"}, {}},
      {{{26, "0500"}}, {}, {"W 9 Starting time < 0500 - may be PM rather than 24-hour time"}},
      {{{30, "2400"}}, {}, {"E 9 Invalid time"}},
      {{{30, "2500"}}, {"E 9 Invalid time"}, {}},
      {{{26, "0700"}}, {"E 9 Starting time of running before time of collimation"}, {}},
      {{{34, "F-040 050"}}, {}, {"E 9 Starting temperature out of range"}},
      {{{34, "F0141 050"}}, {"E 9 Starting temperature out of range"}, {}},
      {{{34, "C20.0-1.0"}}, {"E 9 Difference between starting and ending temps exceeds 20 deg C"}, {}},
      {{{34, "C20.0 0.0"}},
       {"W 9 Ending temperature exactly zero"},
       {"E 9 Difference between starting and ending temps exceeds 20 deg C"}},
      {{{34, " "}}, {"E 9 Temperature scale blank"}, {}},
      // A blank temperature is listed as blank and compared with nothing.
      {{{34, "C        "}},
       {"E 9 Temperature at starting time blank", "E 9 Temperature at ending time blank"},
       {"W 9 Starting temperature exactly zero", "W 9 Ending temperature exactly zero"}},
      {{{34, "C    25.0"}},
       {"E 9 Temperature at starting time blank"},
       {"E 9 Difference between starting and ending temps exceeds 20 deg C"}},
      {{{34, "C25.0    "}},
       {"E 9 Temperature at ending time blank"},
       {"E 9 Difference between starting and ending temps exceeds 20 deg C"}},
      {{{43, "3 "}}, {"E 9 Invalid wind code", "E 9 Sun code blank"}, {}},
      {{{45, " 13"}}, {"W 9 Even number of set-ups required with two rods"}, {}},
      {{{45, "  0"}}, {"E 9 Number of set-ups cannot be zero"}, {}},
      // A blank SPSN is listed as invalid; it is the same only as another
      // blank (a blank and 0000 were read as 0 and "the same").
      {{{17, "    "}, {21, "    "}},
       {"E 9 Invalid SPSN.", "E 9 Invalid SPSN", "E 9 Starting and ending SPSN are the same"}, {}},
      {{{17, "    "}, {21, "0000"}},
       {"E 9 Invalid SPSN.", "E 9 Invalid SPSN"}, {"E 9 Starting and ending SPSN are the same"}},
      {{{17, "0000"}, {21, "0000"}},
       {"E 9 Invalid SPSN.", "E 9 Invalid SPSN", "E 9 Starting and ending SPSN are the same"}, {}},
      {{{17, "0002"}}, {"E 9 Starting and ending SPSN are the same"}, {}},
      {{{68, "  -1001.00"}}, {"E 9 Field elevation difference exceeds 1000"}, {}},
      {{{68, "  -1000.00"}}, {}, {"E 9 Field elevation difference exceeds 1000"}},
      {{{68, "     0.000"}}, {"W 9 Field elevation difference should not be zero"}, {}},
      {{{78, "a1 "}}, {"E 9 Invalid observer initials"}, {}},
      {{{11, "150611"}}, {"E 9 Running date does not match date in *40* record"}, {}},
      {{{11, "150632"}}, {"E 9 Invalid running date"}, {}},
      {{{48, "H01000010000        "}},
       {"W 9 Distance computed from Lat/Lon (2.35 km) exceeds field\r\n      distance (0.40 km) by more "
        "than 0.35 km"},
       {}},
      {{{59, "   "}}, {}, {"E 9 Invalid distance units"}},
      {{{59, "XX"}}, {"E 9 Invalid distance units"}, {}},
      // A number field holding no number (a lone point or sign) is listed.
      {{{35, "   ."}}, {"E 9 Invalid starting temperature"}, {}},
      {{{39, " -  "}}, {"E 9 Invalid ending temperature"}, {"E 9 Invalid starting temperature"}},
      {{{39, "-2.5"}}, {}, {"E 9 Invalid ending temperature"}},
      {{{61, "    ."}}, {"E 9 Invalid length of running"}, {}},
      {{{61, "0.850"}}, {}, {"E 9 Invalid length of running"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = CleanLines();
    lines[8] = Rec(lines[8], c.change);
    const auto f = FindingsOf(lines);
    for (const std::string& e : c.expected) EXPECT_TRUE(HasFinding(Listing(), e)) << e << "\n" << Listing();
    for (const std::string& e : c.absent) EXPECT_FALSE(Contains(f, e)) << e << "\n" << Listing();
  }

  // 850 m between marks about 300 m apart.
  strMarkPos[2] = "3830090770005";
  std::vector<std::string> lines = CleanLines();
  lines[8] = Rec(lines[8], {{61, "  850"}});
  auto f = FindingsOf(lines);
  EXPECT_TRUE(HasFinding(Listing(), "W 9 Field distance (0.85 km) exceeds distance computed\r\n      from Lat/Lon "
                          "(0.30 km) by more than 0.50 km"))
      << Listing();
  strMarkPos[2] = "3831000770100";

  // A second running 0.12 km longer the other way warns; the observer rule
  // fires once for a new observer.
  lines = CleanLines();
  lines.insert(lines.begin() + 10,
               {Rec(Running("000103", "150612", "0002", "0001", "1000", "1030"), {{61, " 2520"}, {78, "XYZ"}}),
                Correction("000106", "150612", "0002", "0001", "1000"),
                Rec(Running("000107", "150612", "0001", "0002", "1100", "1130"), {{78, "XYZ"}}),
                Correction("000108", "150612", "0001", "0002", "1100")});
  f = FindingsOf(lines);
  EXPECT_TRUE(Contains(f, "W 11 Distance > 0.10 km from other runnings")) << Listing();
  EXPECT_TRUE(Contains(f, "E 11 Change in observer without new *40* record"));
  EXPECT_FALSE(Contains(f, "E 13 Change in observer without new *40* record"));

  // An earlier running whose length is left blank has no length to compare
  // with (it was 0 km: the next running between the same marks was "0.10
  // km" from it); the blank is named at its own record.
  for (const char* length : {"     ", " 2520"}) {
    lines = CleanLines();
    lines.insert(lines.begin() + 10,
                 {Rec(Running("000103", "150612", "0002", "0001", "1000", "1030"), {{61, length}}),
                  Correction("000106", "150612", "0002", "0001", "1000"),
                  Rec(Running("000107", "150612", "0001", "0002", "1100", "1130"), {}),
                  Correction("000108", "150612", "0001", "0002", "1100")});
    f = FindingsOf(lines);
    const bool blank = length[0] == ' ' && length[4] == ' ';
    EXPECT_EQ(Contains(f, "W 13 Distance > 0.10 km from other runnings"), !blank) << length << "\n" << Listing();
    EXPECT_EQ(Contains(f, "E 11 Either stadia intercepts or distance must be shown"), blank) << length << "\n"
                                                                                              << Listing();
  }
}

// A running whose starting time is blank has no starting time: its ending
// time and its correction record's time are compared with nothing (once
// with the 10:00 of the running before). With a time given, both findings
// stand.
TEST_F(VertObsCheckTest, ABlankStartingTimeIsComparedWithNothing) {
  const std::string ends = "E 13 Ending time of running before starting time of running";
  const std::string differs =
      "E 14 Starting time of running/river crossing different from time of correction/rejection";
  for (const std::string start : {"1100", "    "}) {
    SCOPED_TRACE("start \"" + start + "\"");
    std::vector<std::string> lines = CleanLines();
    lines.insert(lines.begin() + 10,
                 {Running("000103", "150612", "0002", "0001", "1000", "1030"),
                  Correction("000106", "150612", "0002", "0001", "1000"),
                  Running("000107", "150612", "0001", "0002", start, "0930"),
                  Correction("000108", "150612", "0001", "0002", "0930")});
    const auto f = FindingsOf(lines);
    const bool blank = start == "    ";
    EXPECT_EQ(Contains(f, "E 13 Time blank"), blank) << Listing();
    EXPECT_EQ(Contains(f, ends), !blank) << Listing();
    EXPECT_EQ(Contains(f, differs), !blank) << Listing();
  }
}

// The year a mark was set, as a description project gives it, through the
// mark table to the running rule. A six-character date set is a year and a
// month (yyyymm): "200106" was once read as a running date, 6 January 2020,
// and every running from 2001 on was said to precede it.
// A running's stadia distance in the units of its rods, the abstract's
// case: (100.0 + 100.0) rod units x 333 / 200 (half-centimetre rods) =
// 333 m, where centimetre rods make it 666 m; the field distance the
// inverse-distance rule names.
TEST_F(VertObsCheckTest, StadiaDistanceInTheUnitsOfTheRods) {
  pvtest::WriteBytes(dir_ / "inst.dat", Rec("000010*20*245INST0001EXAMPLE MAKER", {{78, "333"}}) + "\r\n");
  for (const auto& [units, km] : {std::pair{"HC", "0.33"}, std::pair{"CM", "0.67"}}) {
    std::string rods = kRodsDat;
    for (std::size_t at = rods.find("CM1"); at != std::string::npos; at = rods.find("CM1", at + 3))
      rods.replace(at, 2, units);
    pvtest::WriteBytes(dir_ / "Rods.dat", rods);
    ResetEquipment();
    std::vector<std::string> lines = CleanLines();
    lines[8] = Rec(lines[8], {{48, "F 1000 1000        "}});
    FindingsOf(lines);
    EXPECT_TRUE(HasFinding(Listing(), std::string("W 9 Distance computed from Lat/Lon (2.35 km) exceeds field\r\n"
                                                  "      distance (") + km + " km) by more than 0.35 km"))
        << units << "\n" << Listing();
  }
}

TEST_F(VertObsCheckTest, YearSetFromTheProjectsDateSet) {
  struct Case {
    const char* dateSet;
    int year;  // 0: no year taken
  } cases[] = {
      {"200106", 2001},   {"201601", 2016},   {"2001", 2001},  {"2016", 2016},
      {"20010315", 2001}, {"20160315", 2016}, {"201613", 0},   {"940612", 0},
      {"1849", 0},        {"", 0},            {"2016  ", 2016}, {"20a106", 0},
  };
  for (const Case& c : cases) {
    DescRecord a = marktabletest::Mark("0001", "AB1234", "A 1", "383000.00000", "0770000.00000");
    a.DateSet = c.dateSet;
    const DescRecord b = marktabletest::Mark("0002", "AB1235", "B 2", "383100.00000", "0770100.00000");
    strDesFileName = marktabletest::WriteProject(dir_ / "p.des", marktabletest::Header(), {a, b}).string();
    std::string message;
    LoadMarksFromProject(message);
    ASSERT_EQ(message, "") << c.dateSet;
    EXPECT_EQ(dtmMarkYearSet[1], c.year ? DateSerial(c.year, 1, 1) : 0.0) << c.dateSet;
    // The running is of 12 June 2015.
    const std::vector<std::string> f = FindingsOf(CleanLines());
    const std::string finding = "W 9 Running date precedes year point 0001 set (" + std::to_string(c.year) + ")";
    EXPECT_EQ(HasFinding(Listing(), finding), c.year > 2015) << c.dateSet << "\n" << Listing();
    if (c.year <= 2015) {
      for (const std::string& line : f)
        EXPECT_EQ(line.find("precedes year"), std::string::npos) << c.dateSet << ": " << line;
    }
  }
}

TEST_F(VertObsCheckTest, CorrectionRecordRules) {
  const std::string shortRecord = CleanLines()[9].substr(0, 43);
  struct Case {
    std::vector<std::pair<int, std::string>> change;
    std::vector<std::string> expected = {}, absent = {};  // findings of line 10
    std::string record = {};                              // in place of the changed record
  } cases[] = {
      {{{25, "0901"}},
       {"E 10 Starting time of running/river crossing different from time of correction/rejection"}},
      {{{45, " 21.5 18.4"}}, {"E 10 Difference in mean probe temperatures exceeds 3 degrees"}},
      {{{45, " 21.5 18.5"}}, {}, {"E 10 Difference in mean probe temperatures exceeds 3 degrees"}},
      // A blank mean probe temperature was not taken: it is listed as blank
      // and compared with nothing (read as 0 it was 20 degrees from the
      // starting temperature of 20.0, and 21 from the other probe's 21.0;
      // in F, 0 F is -17.8 C).
      {{{44, "C          "}},
       {"W 10 Mean upper probe temperature blank", "W 10 Mean lower probe temperature blank"},
       {"E 10 Mean upper probe temp > than 10 deg C different than starting temp",
        "E 10 Difference in mean probe temperatures exceeds 3 degrees"}},
      {{{44, "C 21.0     "}},
       {"W 10 Mean lower probe temperature blank"},
       {"E 10 Difference in mean probe temperatures exceeds 3 degrees"}},
      {{{44, "F      68.0"}},
       {"W 10 Mean upper probe temperature blank"},
       {"E 10 Mean upper probe temp > than 10 deg C different than starting temp",
        "E 10 Difference in mean probe temperatures exceeds 3 degrees"}},
      {{{44, " "}}, {"E 10 Temperature scale blank"}},
      {{}, {"E 10 Temperature scale blank"}, {}, shortRecord},
      {{{44, "F 20.0 19.5"}}, {"E 10 Mean upper probe temp > than 10 deg C different than starting temp"}},
      {{{60, "X"}}, {"E 10 Invalid temperature code"}},
      {{{71, "X"}}, {"E 10 Non-blank"}},
      {{{72, "123456789"}}, {}, {"E 10 Non-blank"}},
      {{{17, "0003"}}, {"E 10 SPSN does not match *41* or *42* record"}},
      // A blank SPSN is invalid; it is the same only as another blank.
      {{{17, "    "}, {21, "    "}}, {"E 10 Invalid SPSN", "E 10 Starting and ending SPSN are the same"}},
      {{{17, "0000"}, {21, "    "}},
       {"E 10 Invalid SPSN"}, {"E 10 Starting and ending SPSN are the same"}},
      {{{17, "0000"}, {21, "0000"}}, {"E 10 Invalid SPSN", "E 10 Starting and ending SPSN are the same"}},
      {{{29, "   9.00"}}, {"W 10 The refraction correction exceeds +-2 millimeters per km."}},
      {{{29, "       "}}, {"W 10 The refraction correction is blank on line 10"}},
      {{{37, "   0.05"}}, {"W 10 Leave blank for digital leveling"}},
      {{{11, "150613"}}, {"E 10 Date of running/river crossing does not match date of correction/rejection"}},
      // A number field holding no number (a lone point or sign) is listed;
      // a partial refraction correction of 0.000 or .012 is a number.
      {{{72, "        ."}}, {"E 10 Invalid partial refraction correction"}, {"E 10 Non-blank"}},
      {{{72, "   -     "}}, {"E 10 Invalid partial refraction correction"}},
      {{{72, "    0.000"}}, {}, {"E 10 Invalid partial refraction correction", "E 10 Non-blank"}},
      {{{72, "     .012"}}, {}, {"E 10 Invalid partial refraction correction"}},
      {{{29, "      ."}}, {"E 10 Invalid refraction correction"}},
      {{{29, "  -0.12"}}, {}, {"E 10 Invalid refraction correction"}},
      {{{37, "   -   "}}, {"E 10 Invalid rod correction"}},
      {{{45, "  .  "}}, {"E 10 Invalid mean upper probe temperature"}},
      {{{50, "  -  "}}, {"E 10 Invalid mean lower probe temperature"}},
      {{{55, " 2.0."}}, {"E 10 Invalid mean middle probe temperature"}},
      {{{55, "     "}}, {}, {"E 10 Invalid mean middle probe temperature"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = CleanLines();
    lines[9] = c.record.empty() ? Rec(lines[9], c.change) : c.record;
    const auto f = FindingsOf(lines);
    for (const std::string& e : c.expected) EXPECT_TRUE(Contains(f, e)) << e << "\n" << Listing();
    for (const std::string& e : c.absent) EXPECT_FALSE(Contains(f, e)) << e << "\n" << Listing();
  }

  // A running whose starting temperature is blank: its mean upper probe
  // temperature is compared with nothing.
  std::vector<std::string> lines = CleanLines();
  lines[8] = Rec(lines[8], {{34, "C        "}});
  lines[9] = Rec(lines[9], {{44, "C 31.0 30.5"}});
  const auto f = FindingsOf(lines);
  EXPECT_FALSE(Contains(f, "E 10 Mean upper probe temp > than 10 deg C different than starting temp")) << Listing();
  EXPECT_TRUE(Contains(f, "E 9 Temperature at starting time blank")) << Listing();
}

// The project's own job without probe readings (air 20-22 degrees, every
// mean probe temperature blank) is told the means are blank, and nothing
// is compared with them.
TEST_F(VertObsCheckTest, AJobWithoutProbeReadingsIsComparedWithNothing) {
  const std::string bytes =
      pvtest::ReadBytes(pvtest::FixturesDir() / "lumbrate" / "import" / "newpart.hgz");
  const auto f = FindingsOf(SplitLines(bytes));
  EXPECT_TRUE(Contains(f, "W 8 Mean upper probe temperature blank")) << Listing();
  EXPECT_TRUE(Contains(f, "W 10 Mean lower probe temperature blank")) << Listing();
  for (const std::string& finding : f) {
    EXPECT_EQ(finding.find("Mean upper probe temp >"), std::string::npos) << finding;
    EXPECT_EQ(finding.find("Difference in mean probe temperatures"), std::string::npos) << finding;
  }
}

TEST_F(VertObsCheckTest, CrossingRecordRules) {
  auto crossing = [](const std::string& length) {
    return Rec("000100*42*15061200010002E09000930", {{59, length + "MT   1.23456"}});
  };
  // 850 m: 1.8 mm of refraction is 2.1 mm per km, 1.7 mm is 2.0.
  for (const auto& [refraction, warns] : {std::pair{"   1.80", true}, std::pair{"   1.70", false}}) {
    std::vector<std::string> lines = CleanLines();
    lines[8] = crossing("MT00850");
    // No running before it: the probe temperatures are compared with 0.
    lines[9] = Rec(lines[9], {{29, refraction}, {44, "C  5.0  4.5"}});
    const auto f = FindingsOf(lines);
    EXPECT_EQ(Contains(f, "W 10 The refraction correction exceeds +-2 millimeters per km."), warns)
        << refraction << "\n" << Listing();
    EXPECT_EQ(std::count_if(f.begin(), f.end(), [](const std::string& x) { return x[0] == 'E'; }), 0)
        << Listing();
  }
  // 0.850 km between marks 1.11 km apart by their positions; 0.99 km apart.
  const std::string rule26 =
      "E 9 Distance does not check inverse from lat/lon in description file by more than 200 M";
  for (const auto& [pos, fires] : {std::pair{"3830360770000", true}, std::pair{"3830320770000", false}}) {
    strMarkPos[2] = pos;
    std::vector<std::string> lines = CleanLines();
    lines[8] = crossing("KM0.850");
    lines[5] = Rec(lines[5], {{68, std::string(pos).substr(0, 6)}});
    const auto f = FindingsOf(lines);
    EXPECT_EQ(Contains(f, rule26), fires) << pos << "\n" << Listing();
  }
  // A crossing with an "O" rejection: both records passed over.
  std::vector<std::string> lines = CleanLines();
  lines[8] = crossing("MT0085X");
  lines[9] = Rec(lines[9], {{36, "O"}});
  const auto f = FindingsOf(lines);
  EXPECT_FALSE(Contains(f, "E 9 Distance invalid"));
  lines[9] = Rec(lines[9], {{36, " "}});
  EXPECT_TRUE(Contains(FindingsOf(lines), "E 9 Distance invalid"));
}

// The time zone of a setup and of a running is that of the running's starting
// point: Virginia in June keeps Q.
// A setup whose running has a blank starting point has no mark to look up:
// neither the setup's zone nor the running's is tested (the blank was
// point 0, and mark 0's place decided both). With 0000 written, mark 0 is
// looked up.
TEST_F(VertObsCheckTest, ABlankStartingPointLooksUpNoZone) {
  strMarkCountry[0] = "US";
  strMarkState[0] = "VA";
  for (const auto& [from, looked] : {std::pair{"    ", false}, std::pair{"0000", true}}) {
    SCOPED_TRACE(std::string("from \"") + from + "\"");
    std::vector<std::string> lines = CleanLines();
    lines[7] = Rec(lines[7], {{70, "E"}});
    lines[8] = Rec(lines[8], {{17, from}, {25, "E"}});
    const auto f = FindingsOf(lines);
    EXPECT_TRUE(Contains(f, "E 9 Invalid SPSN.")) << Listing();
    EXPECT_EQ(Contains(f, "W 8 Time zone may be in error"), looked) << Listing();
    EXPECT_EQ(Contains(f, "W 9 Time zone may be in error"), looked) << Listing();
  }
}

TEST_F(VertObsCheckTest, TimeZonesOfTheStartingPoint) {
  strMarkCountry[1] = "US";
  strMarkState[1] = "VA";
  for (const auto& [zone, fires] : {std::pair{"E", true}, std::pair{"Q", false}}) {
    std::vector<std::string> lines = CleanLines();
    lines[7] = Rec(lines[7], {{70, zone}});
    lines[8] = Rec(lines[8], {{25, zone}});
    const auto f = FindingsOf(lines);
    EXPECT_EQ(Contains(f, "W 8 Time zone may be in error"), fires) << zone << "\n" << Listing();
    EXPECT_EQ(Contains(f, "W 9 Time zone may be in error"), fires) << zone;
  }
  // On 1 November 2015, the day daylight time ends, a running at 09:00 is
  // in standard time: "R" is right and "Q" is not (the day's 00:00 once
  // decided, the other way round).
  for (const auto& [zone, fires] : {std::pair{"R", false}, std::pair{"Q", true}}) {
    std::vector<std::string> lines = CleanLines();
    lines[7] = Rec(lines[7], {{11, "151101"}, {70, zone}});
    lines[8] = Rec(lines[8], {{11, "151101"}, {25, zone}});
    lines[9] = Rec(lines[9], {{11, "151101"}});
    const auto f = FindingsOf(lines);
    EXPECT_EQ(Contains(f, "W 8 Time zone may be in error"), fires) << zone << "\n" << Listing();
    EXPECT_EQ(Contains(f, "W 9 Time zone may be in error"), fires) << zone << "\n" << Listing();
  }
}

// A setup whose runnings cross a zone boundary: Change Time Zone writes
// each running the letter of its own starting point (it once copied the
// setup's first running's letter into every running of the setup), and the
// check passes what it wrote. Beside it, a line within one zone.
TEST_F(VertObsCheckTest, LettersChangeTimeZoneWritesPassTheCheck) {
  for (const bool crosses : {true, false}) {
    strMarkCountry[1] = strMarkCountry[2] = "US";
    strMarkState[1] = "VA";
    strMarkState[2] = crosses ? "CO" : "VA";
    // Virginia in June is Q, Colorado S; the mark table's fields as stored.
    strMarkCounty[1] = strMarkCounty[2] = std::string(25, ' ');
    std::vector<std::string> lines = CleanLines();
    lines.insert(lines.begin() + 10, Running("000105", "150612", "0002", "0001", "1000", "1030"));
    lines.insert(lines.begin() + 11, Correction("000106", "150612", "0002", "0001", "1000"));
    const MarkPlaceLookup lookup = [](int ssn, ZonePlace& place) {
      if (ssn < 1 || ssn > 2) return false;
      const auto i = static_cast<std::size_t>(ssn);
      place = ZonePlaceOf(strMarkCountry[i], strMarkState[i], strMarkCounty[i]);
      return true;
    };
    int count = 0;
    ASSERT_EQ(ChangeTimeZoneLines(lines, lookup, {}, count), "");
    EXPECT_EQ(std::string({lines[7][69], lines[8][24], lines[10][24]}), crosses ? "QQS" : "QQQ");
    const auto f = FindingsOf(lines);
    for (const std::string& finding : f)
      EXPECT_EQ(finding.find("Time zone"), std::string::npos) << crosses << ": " << finding << "\n" << Listing();
  }
}

// TimeZones.dat missing from the support folder: the first record that asks
// for a time zone (the setup, or the running when the setup has no zone
// letter) ends the check with the file's error, the listing as far as it
// got without its trailer, and no stamp (the error was listed as a warning
// at every running, dropped at every setup, and a file without errors was
// stamped as checked).
TEST_F(VertObsCheckTest, MissingTimeZoneTableStopsTheCheck) {
  const fs::path support = dir_ / "support";
  fs::create_directory(support);
  for (const auto& entry : fs::directory_iterator(pvtest::SupportDir()))
    if (entry.is_regular_file() && entry.path().filename() != "TimeZones.dat")
      fs::copy_file(entry.path(), support / entry.path().filename());
  strSupportPath = support.string() + "/";
  strMarkCountry[1] = "US";
  strMarkState[1] = "VA";
  struct Case {
    const char* name;
    std::string setupZone;
    const char* lastFinding;  // the finding listed before the stop, if any
  };
  const Case cases[] = {
      {"the setup asks", "E", nullptr},
      {"the running asks", " ", "E 8 Time zone blank"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines = CleanLines();
    lines[7] = Rec(lines[7], {{70, c.setupZone}});
    const std::string bytes = Join(lines);
    Write(bytes);
    const VertObsCheckResult r = Check();
    EXPECT_EQ(r.lngErrNumber, kCheckFailed);
    EXPECT_EQ(r.message, "File not found: TimeZones.dat");
    EXPECT_FALSE(r.listingComplete);
    EXPECT_FALSE(r.stamped);
    EXPECT_EQ(pvtest::ReadBytes(path_), bytes);
    const std::string listing = Listing();
    EXPECT_EQ(listing.rfind(Header(path_), 0), 0u) << listing;
    EXPECT_EQ(listing.find("END OF ERROR LISTING"), std::string::npos) << listing;
    const std::vector<std::string> found = Findings(listing);
    if (c.lastFinding)
      EXPECT_EQ(found, std::vector<std::string>{c.lastFinding}) << listing;
    else
      EXPECT_TRUE(found.empty()) << listing;
  }
}

TEST_F(VertObsCheckTest, OverlapsOnlyForOneInstrument) {
  std::vector<std::string> lines = CleanLines();
  lines.insert(lines.begin() + 10,
               {Rec(SetupRec("000101", "150612"), {{17, "230INST0002"}}),
                Running("000103", "150612", "0002", "0001", "0920", "0950"),
                Correction("000106", "150612", "0002", "0001", "0920")});
  FindingsOf(lines);
  EXPECT_EQ(Listing().find("Running time overlaps:"), std::string::npos) << Listing();
}

// A file whose last record is a running is checked to its end. The last
// record is not listed as missing its *43* (it once was): nothing follows it.
TEST_F(VertObsCheckTest, FileEndingInARunningChecksToTheEnd) {
  std::vector<std::string> lines = CleanLines();
  lines.resize(9);
  Write(Join(lines));
  const VertObsCheckResult r = Check();
  EXPECT_EQ(r.lngErrNumber, kCheckOk);
  EXPECT_NE(Listing().find("No correction (*43*) records followed these records:\r\n\r\n\r\n"),
            std::string::npos)
      << Listing();
  EXPECT_EQ(Listing().find("000100 \r\n"), std::string::npos) << Listing();
  EXPECT_NE(Listing().find("END OF ERROR LISTING"), std::string::npos);
}

TEST_F(VertObsCheckTest, EndOfFileChecks) {
  // No terminator, a running without its correction, a point no running touches.
  std::vector<std::string> lines = CleanLines();
  lines.pop_back();
  lines.pop_back();
  lines.insert(lines.begin() + 7, Section("000085", "0003", "C 3", "383200", "0770200"));
  lines[9] = Running("000100", "150612", "0001", "0003");
  strMarkDesig[3] = "C 3";
  strMarkPos[3] = "3832000770200";
  blnMarkHasPubElev[3] = true;
  Write(Join(lines));
  const VertObsCheckResult r = Check();
  const std::string l = Listing();
  EXPECT_NE(l.find("\r\n\r\n    --(ERROR) Line 10 Data set termination record not found\r\n"),
            std::string::npos)
      << l;
  EXPECT_NE(l.find("No correction (*43*) records followed these records:\r\n\r\n\r\n"), std::string::npos);
  EXPECT_EQ(l.find("000100 \r\n"), std::string::npos) << l;
  EXPECT_NE(l.find("\r\n    --(ERROR) No running record found for point 0002\r\n"), std::string::npos);
  EXPECT_EQ(r.lngErrors, 2);
}

// A running with a blank starting point (after its setup) names it
// ("Invalid SPSN.") and is no running from point 0: two such runnings to
// mark 2, 0.12 km apart in length, were the same pair ("Distance > 0.10 km
// from other runnings") and the running's length was compared with one to
// mark 0's place (no position: latitude and longitude 0). With 0000
// written, both stand.
TEST_F(VertObsCheckTest, RunningsFromABlankPointAreNoPair) {
  for (const std::string from : {"    ", "0000"}) {
    SCOPED_TRACE("from \"" + from + "\"");
    std::vector<std::string> lines = CleanLines();
    lines[8] = Rec(lines[8], {{17, from}});
    lines.insert(lines.begin() + 10,
                 {Rec(Running("000103", "150612", from, "0002", "1000", "1030"), {{61, " 2520"}}),
                  Correction("000106", "150612", from, "0002", "1000")});
    const auto f = FindingsOf(lines);
    const bool numbered = from == "0000";
    EXPECT_TRUE(Contains(f, "E 11 Invalid SPSN.")) << Listing();
    EXPECT_EQ(Contains(f, "W 11 Distance > 0.10 km from other runnings"), numbered) << Listing();
    EXPECT_EQ(Listing().find("    --(WARNING) Line 9 Distance computed from Lat/Lon (8743.55 km)") !=
                  std::string::npos,
              numbered)
        << Listing();
  }
}

// A running from a blank point joins its ending point to nothing: the blank
// joined new mark 2 to a point 0, asking it for one running more than its
// two ("Insufficient runnings to new bench mark 0002"). With 0000 written
// the join stands.
TEST_F(VertObsCheckTest, ARunningFromABlankPointJoinsNothing) {
  blnMarkHasPubElev[2] = false;
  for (const std::string from : {"    ", "0000"}) {
    SCOPED_TRACE("from \"" + from + "\"");
    std::vector<std::string> lines = CleanLines();
    lines.insert(lines.begin() + 10, {Running("000103", "150612", from, "0002", "1000", "1030"),
                                      Correction("000106", "150612", from, "0002", "1000")});
    FindingsOf(lines);
    EXPECT_EQ(Listing().find("    --(ERROR) Insufficient runnings to new bench mark 0002\r\n") != std::string::npos,
              from == "0000")
        << Listing();
  }
}

// A mark published on another datum than the job's is a new bench mark for
// the job: one running short of its joins is named, as for a mark without a
// published elevation (it was passed over, and the file could be stamped).
// Published on the job's datum it needs no more.
TEST_F(VertObsCheckTest, AMarkPublishedOnAnotherDatumIsANewBenchMark) {
  strJobVDatum = "88";
  struct Case {
    bool published;
    const char* datum;
    bool named;
  } cases[] = {{true, "88", false}, {true, "  ", false}, {true, "29", true}, {false, "88", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.published ? "published on " : "not published, ") + c.datum);
    blnMarkHasPubElev[2] = c.published;
    strMarkVDatum[2] = c.datum;
    std::vector<std::string> lines = CleanLines();
    lines.insert(lines.begin() + 10, {Running("000103", "150612", "0000", "0002", "1000", "1030"),
                                      Correction("000106", "150612", "0000", "0002", "1000")});
    FindingsOf(lines);
    EXPECT_EQ(Listing().find("    --(ERROR) Insufficient runnings to new bench mark 0002\r\n") != std::string::npos,
              c.named)
        << Listing();
  }
  strJobVDatum.clear();
}

// The starting temperature a correction record compares its probes with is
// that of the latest running with a valid scale: when that running left it
// blank there is none (it was 0 degrees, 25.0 more than 10 from it), also
// after a running whose scale is invalid. A temperature given is compared.
TEST_F(VertObsCheckTest, AStartingTemperatureLeftBlankIsNoneForLaterProbes) {
  const std::string differs = "E 12 Mean upper probe temp > than 10 deg C different than starting temp";
  for (const std::string start : {"    ", "10.0"}) {
    SCOPED_TRACE("start \"" + start + "\"");
    std::vector<std::string> lines = CleanLines();
    lines[8] = Rec(lines[8], {{35, start}});
    lines.insert(lines.begin() + 10,
                 {Rec(Running("000103", "150612", "0002", "0001", "1000", "1030"), {{34, "X20.022.0"}}),
                  Rec(Correction("000106", "150612", "0002", "0001", "1000"), {{44, "C 25.0 24.5"}})});
    const auto f = FindingsOf(lines);
    EXPECT_TRUE(Contains(f, "E 11 Invalid temperature scale")) << Listing();
    EXPECT_EQ(Contains(f, differs), start != "    ") << Listing();
  }
}

TEST_F(VertObsCheckTest, RunningTimeOverlapsOfOneInstrument) {
  std::vector<std::string> lines = CleanLines();
  lines.insert(lines.begin() + 10, {Running("000103", "150612", "0002", "0001", "0920", "0950"),
                                    Correction("000106", "150612", "0002", "0001", "0920")});
  auto f = FindingsOf(lines);
  const std::string l = Listing();
  EXPECT_NE(l.find("\r\nRunning time overlaps:\r\n" + FitText(lines[8], 80) + "\r\n" +
                   FitText(lines[10], 80) + "\r\n"),
            std::string::npos)
      << l;
}

// A running whose ending time is blank has no end: the entry after it
// (in the order of serial, date text and time) is compared with nothing.
// It was compared with midnight of its date, which the date text's order
// puts after a running of the century before.
TEST_F(VertObsCheckTest, ARunningWithoutAnEndingTimeOverlapsNothing) {
  for (const std::string end : {"    ", "0900"}) {
    std::vector<std::string> lines = CleanLines();
    lines.insert(lines.begin() + 10, {Running("000103", "290101", "0002", "0001", "0800", end),
                                      Correction("000104", "290101", "0002", "0001", "0800"),
                                      Running("000105", "991231", "0001", "0002", "0800", "0900"),
                                      Correction("000106", "991231", "0001", "0002", "0800")});
    FindingsOf(lines);
    const std::size_t at = Listing().find("Running time overlaps:\r\n" + FitText(lines[10], 80));
    if (end == "0900")
      EXPECT_NE(at, std::string::npos) << Listing();
    else
      EXPECT_EQ(at, std::string::npos) << Listing();
  }
}

// A comment without its sequence number stamps without one: the stamp's
// number is the comment's plus 5 (a blank was stamped 000005, and the
// program numbered on from it).
TEST_F(VertObsCheckTest, AStampAfterACommentWithoutItsNumberHasNone) {
  std::vector<std::string> lines = CleanLines();
  lines[4] = "      *15*FIELD PARTY COMMENT";
  Write(Join(lines));
  lngSeqNo = 120;
  const VertObsCheckResult r = Check();
  ASSERT_EQ(r.lngErrors, 0) << Listing();
  EXPECT_TRUE(r.stamped);
  lines.insert(lines.begin() + 5, "      *15*FILE CHECKED 06/12/26 - OKAY");
  EXPECT_EQ(pvtest::ReadBytes(path_), Join(lines));
  EXPECT_EQ(lngSeqNo, 120);
}

TEST_F(VertObsCheckTest, RejectedRunningSkipsItsRulesAndCorrection) {
  std::vector<std::string> lines = CleanLines();
  lines[9] = Rec(lines[9], {{36, "R"}});
  // A copy of the rejected running's correction would be a duplicate record
  // if the *43* were not passed over.
  lines.insert(lines.begin() + 10, lines[9]);
  const auto f = FindingsOf(lines);
  EXPECT_FALSE(Contains(f, "E 11 Duplicate record")) << Listing();
}

TEST_F(VertObsCheckTest, BadLinesGiveFindingsNotCrashes) {
  std::vector<std::string> lines = CleanLines();
  lines.insert(lines.begin() + 4, "");
  lines.insert(lines.begin() + 5, "000");
  lines.insert(lines.begin() + 6, std::string("0000\x01\x00\xff*30*", 13) + std::string(200, '\xfe'));
  lines.insert(lines.begin() + 7, "000055*30*");
  const std::string before = Join(lines);
  Write(before);
  const VertObsCheckResult r = Check();
  EXPECT_EQ(r.lngErrNumber, kCheckOk);
  EXPECT_GT(r.lngErrors, 0);
  const auto f = Findings(Listing());
  EXPECT_TRUE(Contains(f, "W 5 blank"));
  EXPECT_EQ(pvtest::ReadBytes(path_), before);

  // A running whose point fields read as exponents (dated apart from its
  // setup, so the first pass leaves it to the end-of-file checks) joins no
  // points: the check runs to its end instead of sizing its tables by them.
  for (const char* point : {"7E12", "-9E9", "1E99"}) {
    lines = CleanLines();
    lines.insert(lines.begin() + 10, {Running("000103", "150613", point, "0001", "1000", "1030"),
                                      Correction("000106", "150613", point, "0001", "1000")});
    const std::string bad = Join(lines);
    Write(bad);
    const VertObsCheckResult checked = Check();
    EXPECT_EQ(checked.lngErrNumber, kCheckOk) << point << checked.message;
    EXPECT_EQ(pvtest::ReadBytes(path_), bad);
  }
}

TEST_F(VertObsCheckTest, InHouseUnixConversion) {
  Write(Join(CleanLines()));
  ASSERT_EQ(Check(true).lngErrors, 0);
  const std::string dos = pvtest::ReadBytes(path_);
  EXPECT_EQ(ConvertToUnixLineEnds(path_), "");
  std::string unix;
  for (const std::string& l : SplitLines(dos)) unix += l + "\n";
  EXPECT_EQ(pvtest::ReadBytes(path_), unix);
  EXPECT_EQ(HgzListingName("D:\\jobs\\line5.hgz"), "D:\\jobs\\line5_hgz.err");
}

// The listing and the stamp's rewrite through every failing file call: the
// observation file is the old one or the complete stamped one, and success
// is reported only with the stamped file.
TEST_F(VertObsCheckTest, EveryFailingFileCallLeavesOldOrStampedFile) {
  const std::string old = Join(CleanLines());
  std::vector<std::string> stampedLines = CleanLines();
  stampedLines.insert(stampedLines.begin() + 5, "000065*15*FILE CHECKED 06/12/26 - OKAY");
  const std::string stamped = Join(stampedLines);
  const long walked = pvtest::WalkFileFaults(
      [&] {
        fs::remove(dir_ / "line5_hgz.err");
        Write(old);
      },
      [&] {
        const VertObsCheckResult r = Check();
        return r.lngErrNumber == kCheckOk && r.stamped;
      },
      [&](const pvtest::FaultStep& step) {
        const std::string now = pvtest::ReadBytes(path_);
        EXPECT_TRUE(now == old || now == stamped) << step.where();
        if (step.succeeded) {
          EXPECT_EQ(now, stamped) << step.where();
        }
        const std::string listing = fs::exists(dir_ / "line5_hgz.err") ? Listing() : "";
        if (!listing.empty()) {
          EXPECT_NE(listing.find("END OF ERROR LISTING"), std::string::npos) << step.where();
        }
      });
  EXPECT_GT(walked, 3);

  const long calls = pvtest::CountFileCalls([&] { Write(old); Check(); });
  for (long n = 1; n <= calls; ++n) {
    Write(old);
    pvtest::RunKilledAt(n, [&] { Check(); });
    const std::string now = pvtest::ReadBytes(path_);
    EXPECT_TRUE(now == old || now == stamped) << "killed at call " << n;
  }
}

// ---- Running-date gaps ----------------------------------------------------------------------

std::vector<std::string> Runnings(std::vector<std::tuple<const char*, const char*, const char*>> r) {
  std::vector<std::string> out = {""};
  for (const auto& [date, from, to] : r) out.push_back(Running("000100", date, from, to));
  return out;
}

TEST(DateDiscontinuity, Cases) {
  struct Case {
    std::vector<std::tuple<const char*, const char*, const char*>> runnings;
    std::string warnings;
  } cases[] = {
      {{{"940601", "0005", "0010"}, {"940620", "0005", "0020"}},
       "    --(WARNING) Leveling date discontinuity 0010-0005-0020 (19 Days)\r\n"},
      {{{"940601", "0005", "0010"}, {"940615", "0020", "0005"}}, ""},
      {{{"940601", "0005", "0010"}, {"940616", "0005", "0020"}},
       "    --(WARNING) Leveling date discontinuity 0010-0005-0020 (15 Days)\r\n"},
      // Running dates are yymmdd whatever their first two digits: runnings
      // of 2019 and 2020 one day apart are no finding (a date beginning
      // "19" or "20" was read as yyyymm, so 200101 to 200102 gave 31 days
      // and 191231 to 200101 thousands).
      {{{"191231", "0005", "0010"}, {"200101", "0005", "0020"}}, ""},
      {{{"200101", "0005", "0010"}, {"200102", "0005", "0020"}}, ""},
      {{{"991231", "0005", "0010"}, {"000101", "0005", "0020"}}, ""},
      {{{"200101", "0005", "0010"}, {"200120", "0005", "0020"}},
       "    --(WARNING) Leveling date discontinuity 0010-0005-0020 (19 Days)\r\n"},
      {{{"191215", "0005", "0010"}, {"200101", "0005", "0020"}},
       "    --(WARNING) Leveling date discontinuity 0010-0005-0020 (17 Days)\r\n"},
      {{{"191231", "0011", "0012"}, {"200116", "0012", "0013"}},
       "    --(WARNING) Leveling date discontinuity 0011-0012-0013 (16 Days)\r\n"},
      {{{"991231", "0005", "0010"}, {"000115", "0005", "0020"}},
       "    --(WARNING) Leveling date discontinuity 0010-0005-0020 (15 Days)\r\n"},
      // A date of 1950 or 2050 alike: the gap is within the year.
      {{{"500601", "0005", "0010"}, {"500620", "0005", "0020"}},
       "    --(WARNING) Leveling date discontinuity 0010-0005-0020 (19 Days)\r\n"},
      // Eight days across the turn of the century.
      {{{"991228", "0005", "0010"}, {"000105", "0005", "0020"}}, ""},
      {{{"940601", "0001", "0002"}, {"940620", "0002", "0003"}, {"940620", "0003", "0004"}},
       "    --(WARNING) Leveling date discontinuity 0001-0002-0003 (19 Days)\r\n"},
      // Forward on 1 June, backward on 30 June: one section, 1-30 June.
      {{{"940601", "0005", "0010"}, {"940630", "0010", "0005"}, {"940620", "0005", "0020"}}, ""},
      // A running with a blank point joins no section (it was section
      // 0000-0005, a neighbour of 0005-0010); with 0000 written it is one.
      {{{"940601", "0005", "0010"}, {"940620", "    ", "0005"}}, ""},
      {{{"940601", "0005", "0010"}, {"940620", "0005", "    "}}, ""},
      {{{"940601", "0005", "0010"}, {"940620", "0000", "0005"}},
       "    --(WARNING) Leveling date discontinuity 0000-0005-0010 (19 Days)\r\n"},
      // A running date blank (or no date, "." or 991340) is no day 0 of
      // 1899: the section gets no date from it and meets no other (it gave
      // "0011-0012-0013 (39877 Days)"; the date check names the blank).
      {{{"090315", "0011", "0012"}, {"      ", "0012", "0013"}}, ""},
      {{{"090315", "0011", "0012"}, {"     .", "0012", "0013"}}, ""},
      {{{"090315", "0011", "0012"}, {"991340", "0012", "0013"}}, ""},
      {{{"      ", "0011", "0012"}, {"090315", "0012", "0013"}}, ""},
      // A section with one running of no date keeps the dates of the others.
      {{{"090315", "0011", "0012"}, {"      ", "0012", "0013"}, {"090401", "0013", "0012"}},
       "    --(WARNING) Leveling date discontinuity 0011-0012-0013 (17 Days)\r\n"},
  };
  for (const Case& c : cases) {
    std::string text, err;
    int32_t warnings = 3;
    CheckDateDiscontinuity(Runnings(c.runnings), text, warnings, err);
    EXPECT_EQ(text, c.warnings);
    EXPECT_EQ(warnings, 3 + std::count(c.warnings.begin(), c.warnings.end(), '\n'));
    EXPECT_EQ(err, "");
  }
  // Pass-1 findings come before pass-2 findings.
  std::string text, err;
  int32_t warnings = 0;
  CheckDateDiscontinuity(Runnings({{"940601", "0001", "0002"},
                                   {"940701", "0002", "0003"},
                                   {"940801", "0001", "0005"}}),
                         text, warnings, err);
  EXPECT_EQ(text,
            "    --(WARNING) Leveling date discontinuity 0002-0001-0005 (61 Days)\r\n"
            "    --(WARNING) Leveling date discontinuity 0001-0002-0003 (30 Days)\r\n");
}

// Running dates are read without a round trip through a day number: every
// yymmdd that is a day of the calendar gives its day number, any other 0.
TEST(DateDiscontinuity, RunningDatesAreCalendarDays) {
  struct Case { const char* text; int year, month, day; } cases[] = {
      {"000229", 2000, 2, 29}, {"240229", 2024, 2, 29}, {"230229", 0, 0, 0}, {"300228", 1930, 2, 28},
      {"300229", 0, 0, 0},     {"960229", 1996, 2, 29}, {"991231", 1999, 12, 31}, {"290101", 2029, 1, 1},
      {"150431", 0, 0, 0},     {"150430", 2015, 4, 30}, {"151301", 0, 0, 0},   {"150001", 0, 0, 0},
      {"150100", 0, 0, 0},     {"150132", 0, 0, 0},     {"15013 ", 0, 0, 0},   {"1501011", 0, 0, 0},
      {"15 101", 0, 0, 0},     {"", 0, 0, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(RunningDateDay(c.text), c.year ? DateSerial(c.year, c.month, c.day) : 0.0) << c.text;
}

// Fields read as numbers in place give what the field reader gives for the
// columns with blanks past the end of the record: none for blanks (also
// past the end), Val of anything else.
TEST(RecordView, NumbersAsTheFieldReaderTakesTheColumns) {
  const std::string record =
      "000010*41*  12 1 2-012 1.5 0012    +3 7.   .5 1e2 20.0 1.23456 0.0 1.2.3 . 12 .5 123456789012345678 9";
  const RecordView view(record);
  for (int start = 1; start <= static_cast<int>(record.size()) + 3; ++start)
    for (int width = 1; width <= 17; ++width)
      EXPECT_EQ(view.Taken(start, width), TakenValue(view.Cols(start, width)))
          << "columns " << start << "-" << start + width - 1 << " \"" << view.Cols(start, width) << "\"";
}

}  // namespace
