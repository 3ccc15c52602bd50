// The new-minus-old comparison: the whole run against the golden report of
// tests/fixtures/leveling/products (make_nmo.py), the report layout's edge
// cases on the writer alone, and the ways out of a run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "leveling/products/newminusold.h"
#include "leveling/products/spath.h"
#include "leveling/translate/equipment.h"
#include "leveling/common/markproducts.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "platform/fileops.h"
#include "platform/prompts.h"
#include "projectforms/projectheader.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

fs::path NmoFixture(const char* name) {
  return pvtest::FixturesDir() / "leveling" / "products" / name;
}

// The lines of a report text (without their CR LF).
std::vector<std::string> NmoLines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    out.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

class NewMinusOldTest : public ProgramStateTest {
 protected:
  fs::path dir;
  ScriptedPrompts prompts;
  std::string caption;
  std::vector<std::pair<std::string, bool>> listed;
  std::vector<int> pick;  // indexes of the listed items to choose
  bool cancelPicker = false;
  std::vector<int> progress;
  NewMinusOldSteps steps;

  void SetUp() override {
    ProgramStateTest::SetUp();
    strProgramTitle = "Lumbrate";
    dir = pvtest::MakeTempDir("nmo");
    fs::copy_file(NmoFixture("line.hgz"), dir / "line.hgz");
    strVertObsFileName = (dir / "line.hgz").string();
    strNmoFileName = (dir / "line.nmo").string();
    fs::create_directories(ScratchFolder());
    fs::copy_file(NmoFixture("Pilvor.tmp"), ScratchFolder() / "Pilvor.tmp",
                  fs::copy_options::overwrite_existing);
    // An earlier run's job file would name another job: this file is of none.
    fs::remove(PilvorJobPath());
    strSectionMisclosure = "4.0";
    strProjVOrder = "1";
    strProjVClass = "2";
    blnMarkHasPubElev[1] = blnMarkHasPubElev[2] = true;
    pick = {0, 1, 2};
    steps.prompts = &prompts;
    steps.selectMarks = [this](const std::string& c,
                               const std::vector<std::pair<std::string, bool>>& items,
                               std::vector<std::string>& chosen) {
      caption = c;
      listed = items;
      for (int i : pick) chosen.push_back(items.at(static_cast<std::size_t>(i)).first);
      return !cancelPicker;
    };
    steps.progressShow = [this](int maximum) { progress.push_back(-maximum); };
    steps.progressSet = [this](int value) { progress.push_back(value); };
    steps.progressHide = [this] { progress.push_back(0); };
    // Pilvor file? No. Description file? No: Pilvor.tmp stays.
    prompts.messageAnswers = {MsgResult::No, MsgResult::No};
  }
  std::string Report() const { return pvtest::ReadBytes(strNmoFileName); }
};

TEST_F(NewMinusOldTest, ThreeMarksGiveTheGoldenReport) {
  prompts.textAnswers = {"104"};
  std::string ErrMsg = "x";
  CompareNewMinusOld(ErrMsg, steps);
  EXPECT_EQ(ErrMsg, "");
  EXPECT_EQ(Report(), pvtest::ReadBytes(NmoFixture("line.nmo")));
  EXPECT_EQ(caption, "Select Bench Marks to Compare:");
  ASSERT_EQ(listed.size(), 4u);
  EXPECT_EQ(listed[0], (std::pair<std::string, bool>("0001 BM ALPHA", true)));
  EXPECT_EQ(listed[2], (std::pair<std::string, bool>("0003 CHARLIE 1960", false)));
  EXPECT_EQ(listed[3].first, "0004 DELTA");
  // Only the mark without a published elevation is asked for.
  ASSERT_EQ(prompts.asked.size(), 3u);
  EXPECT_EQ(prompts.asked[2].kind, "input");
  EXPECT_EQ(prompts.asked[2].text, "Enter elevation for\r\nCHARLIE 1960");
  EXPECT_EQ(prompts.asked[2].title, "Lumbrate");
  EXPECT_EQ(progress, (std::vector<int>{-3, 1, 2, 0}));
  // The run leaves the order and class of the *10* record and the marks'
  // PIDs from the *30* records.
  EXPECT_EQ(strProjVOrder + strProjVClass, "12");
  EXPECT_EQ(strMarkPid[2], "AB1235");
  EXPECT_EQ(intHighSSN, 4);
}

// A *30* record whose field elevation is blank: the mark shows its
// published elevation alone, with no difference, no section line, no part
// in the mean and no closure, and is named. It was read as 0: NEW 0.00000,
// DIF -102000.00, a mean of -34000 and closures of 102000 mm graded "4".
TEST_F(NewMinusOldTest, ABlankFieldElevationIsComparedWithNothing) {
  std::string hgz = pvtest::ReadBytes(dir / "line.hgz");
  const std::string bravo = "000070*30*0002BM BRAVO                 KM   2.500MT 102.00700";
  const std::size_t at = hgz.find(bravo);
  ASSERT_NE(at, std::string::npos);
  hgz.replace(at + 51, 10, std::string(10, ' '));
  pvtest::WriteBytes(dir / "line.hgz", hgz);
  prompts.textAnswers = {"104"};
  std::string ErrMsg = "x", notes = "x";
  steps.notes = &notes;
  CompareNewMinusOld(ErrMsg, steps);
  EXPECT_EQ(ErrMsg, "");
  EXPECT_EQ(notes,
            "*30* record 000070 (0002 BM BRAVO): field elevation blank (columns 52-61); the mark is compared "
            "with nothing.\r\n");
  const std::string report = Report();
  const std::string golden = pvtest::ReadBytes(NmoFixture("line.nmo"));
  // The golden report without BRAVO's new elevation, its differences and
  // its closures; the mean of ALPHA's and CHARLIE's.
  std::string want = golden;
  const auto cut = [&want](const std::string& from, const std::string& to) {
    const std::size_t a = want.find(from);
    ASSERT_NE(a, std::string::npos) << from;
    want.replace(a, from.size(), to);
  };
  cut("0001 AB1234 BM ALPHA                               100.00000  100.0000     0.00\r\n"
      "                                            2.500    2.00700    2.0000     7.00    6.32 *\r\n"
      "0002 AB1235 BM BRAVO                               102.00700  102.0000     7.00\r\n"
      "                                            2.500    1.99600    2.0000    -4.00    6.32\r\n",
      "0001 AB1234 BM ALPHA                               100.00000  100.0000     0.00\r\n"
      "0002 AB1235 BM BRAVO                                          102.0000\r\n");
  cut("3.33\r\n", "1.50\r\n");
  cut("0001 BM ALPHA                        0002 BM BRAVO                          2.500     2.0000    2.00700      -7.00  2 1\r\n", "");
  cut("0002 BM BRAVO                        0003 CHARLIE 1960                      2.500     2.0000    1.99600       4.00  1 1\r\n", "");
  EXPECT_EQ(report, want);
}

// More fields left blank, each no value and named once:
// - BRAVO's accumulated distance: its sections show no distance and take
//   the 0.1 km of a section of unknown length (the second was read as 5.000
//   km from 0, allowable 8.94);
// - no misclosure factor for the order and class: no allowable and nothing
//   flagged (it was 0.00, every line flagged);
// - DELTA's SSN: the record names no mark (it was listed as "0000 DELTA").
// The closures, from the runnings' lengths, stay as they were.
TEST_F(NewMinusOldTest, ABlankDistanceFactorOrSsnIsNoValue) {
  struct Case {
    std::string name, record;  // the *30* record whose field is blanked
    int column, width;
    std::string misclosure, notes;
    std::vector<std::pair<std::string, std::string>> changes;  // on the golden report
    std::size_t listed;
  } cases[] = {
      {"blank distance", "000070*30*0002BM BRAVO", 42, 8, "4.0",
       "*30* record 000070 (0002 BM BRAVO): accumulated distance blank (columns 42-49); its sections show no "
       "distance.\r\n",
       {{"     2.500    2.00700    2.0000     7.00    6.32 *\r\n",
         "              2.00700    2.0000     7.00    1.26 *\r\n"},
        {"     2.500    1.99600    2.0000    -4.00    6.32\r\n",
         "              1.99600    2.0000    -4.00    1.26 *\r\n"}},
       4},
      {"no misclosure factor", "", 0, 0, "",
       "ORDER 1 CLASS 2: no section misclosure factor (Defaults.txt); the sections show no allowable.\r\n",
       {{"     7.00    6.32 *\r\n", "     7.00\r\n"}, {"    -4.00    6.32\r\n", "    -4.00\r\n"}},
       4},
      {"blank SSN", "000090*30*0004DELTA", 11, 4, "4.0",
       "*30* record 000090: SSN blank (columns 11-14); the record names no mark to compare.\r\n", {}, 3},
  };
  const std::string original = pvtest::ReadBytes(dir / "line.hgz");
  const std::string golden = pvtest::ReadBytes(NmoFixture("line.nmo"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string hgz = original;
    if (!c.record.empty()) {
      const std::size_t at = hgz.find(c.record);
      ASSERT_NE(at, std::string::npos);
      hgz.replace(at + static_cast<std::size_t>(c.column - 1), static_cast<std::size_t>(c.width),
                  std::string(static_cast<std::size_t>(c.width), ' '));
    }
    pvtest::WriteBytes(dir / "line.hgz", hgz);
    strSectionMisclosure = c.misclosure;
    prompts.messageAnswers = {MsgResult::No, MsgResult::No};
    prompts.textAnswers = {"104"};
    std::string ErrMsg = "x", notes = "x";
    steps.notes = &notes;
    CompareNewMinusOld(ErrMsg, steps);
    EXPECT_EQ(ErrMsg, "");
    EXPECT_EQ(notes, c.notes);
    EXPECT_EQ(listed.size(), c.listed);
    for (const auto& item : listed) EXPECT_NE(item.first.substr(0, 4), "0000");
    std::string want = golden;
    for (const auto& [from, to] : c.changes) {
      const std::size_t at = want.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      want.replace(at, from.size(), to);
    }
    EXPECT_EQ(Report(), want);
  }
}

// A mark whose published elevation is on another datum than the job's is
// not preselected (it was, and then asked for). Beside it a mark of the
// job's datum and one of no datum, preselected as before.
TEST_F(NewMinusOldTest, AMarkOnAnotherDatumIsNotPreselected) {
  strJobVDatum = "88";
  blnMarkHasPubElev[3] = true;
  strMarkVDatum[1] = "88";
  strMarkVDatum[2] = "29";
  prompts.textAnswers = {"102.007", "104"};
  std::string ErrMsg;
  CompareNewMinusOld(ErrMsg, steps);
  ASSERT_EQ(listed.size(), 4u);
  EXPECT_TRUE(listed[0].second);
  EXPECT_FALSE(listed[1].second);
  EXPECT_TRUE(listed[2].second);
  EXPECT_FALSE(listed[3].second);
}

// Two marks of one designation (a mark renamed to another's name): the
// published elevations written from the mark table hold only the first
// (the second has none), and the second took the first's height (OLD
// 100.0000 for a mark levelled at 102.007) with no word. Each mark's
// height is found by the mark: the second has none, is named, and its
// elevation is asked for. Beside them, with its own designation, the same
// mark takes its own line.
TEST_F(NewMinusOldTest, AHeightIsFoundByTheMarkNotByADesignationTwoMarksShare) {
  for (const bool shared : {true, false}) {
    SCOPED_TRACE(shared ? "shared designation" : "own designation");
    strMarkDesig[1] = "BM ALPHA";
    strMarkDesig[2] = shared ? "BM ALPHA" : "BM BRAVO";
    strMarkPid[1] = "AB1234";
    strMarkPid[2] = "AB1235";
    strMarkElev[1] = "100.0000";
    strMarkElev[2] = shared ? "" : "102.0000";
    pick = {0, 1};
    prompts.asked.clear();
    // Pilvor file? No. Description file? Yes: Pilvor.tmp from the table.
    prompts.messageAnswers = {MsgResult::No, MsgResult::Yes, MsgResult::Ok};
    prompts.textAnswers = {"102.0"};
    std::string ErrMsg;
    CompareNewMinusOld(ErrMsg, steps);
    EXPECT_EQ(ErrMsg, "");
    std::vector<std::string> asked;
    for (const auto& a : prompts.asked) asked.push_back(a.kind + ": " + a.text);
    if (shared) {
      ASSERT_EQ(asked.size(), 4u);
      EXPECT_EQ(asked[2], "message: " + PilvorTwoMarksMessage(2, "BM ALPHA"));
      EXPECT_EQ(asked[3], "input: Enter elevation for\r\nBM ALPHA");
    } else {
      EXPECT_EQ(asked.size(), 2u);
    }
    const std::string report = Report();
    EXPECT_NE(report.find("102.0000"), std::string::npos) << report;
  }
}

TEST_F(NewMinusOldTest, NoMarkSelectedWritesTheTitleBlockOnly) {
  pick = {};
  std::string ErrMsg;
  CompareNewMinusOld(ErrMsg, steps);
  const std::vector<std::string> lines = NmoLines(Report());
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[1], std::string(47, ' ') + "LEVELING IN TEST COUNTY");
  EXPECT_EQ(lines[5], std::string(51, ' ') + "ORDER 1 CLASS 2");
}

TEST_F(NewMinusOldTest, ATypedZeroAbortsAfterTheTitleBlock) {
  for (const char* answer : {"0", "abc", "\x18"}) {
    prompts.messageAnswers = {MsgResult::No, MsgResult::No};
    prompts.textAnswers = {answer};
    prompts.asked.clear();
    std::string ErrMsg;
    CompareNewMinusOld(ErrMsg, steps);
    EXPECT_EQ(ErrMsg, "");
    EXPECT_EQ(prompts.messages().back(), "Procedure aborted.") << answer;
    EXPECT_EQ(NmoLines(Report()).size(), 6u) << answer;
  }
}

TEST_F(NewMinusOldTest, CancelledPickerWritesNothing) {
  cancelPicker = true;
  std::string ErrMsg;
  CompareNewMinusOld(ErrMsg, steps);
  EXPECT_EQ(ErrMsg, "");
  EXPECT_FALSE(fs::exists(strNmoFileName));
  EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(NewMinusOldTest, UnreadableObservationFileIsReported) {
  strVertObsFileName = (dir / "missing.hgz").string();
  std::string ErrMsg;
  CompareNewMinusOld(ErrMsg, steps);
  EXPECT_NE(ErrMsg, "");
  EXPECT_FALSE(fs::exists(strNmoFileName));
}

// A mark that no running touches is not connected to any other.
TEST_F(NewMinusOldTest, AMarkOutsideTheNetworkIsNotConnected) {
  pick = {0, 3};
  prompts.textAnswers = {"106"};
  std::string ErrMsg;
  CompareNewMinusOld(ErrMsg, steps);
  const std::vector<std::string> lines = NmoLines(Report());
  const std::string pair = lines.at(lines.size() - 4);
  EXPECT_EQ(pair, "0001 BM ALPHA" + std::string(24, ' ') + "0004 DELTA" + std::string(27, ' ') +
                      "NOT CONNECTED");
}

// A job of two parts: part 1 of order 1 class 2 (Defaults.txt: 4.0 mm per
// root km) levels BM ALPHA (0001) to BM BRAVO (0002) over 1 km; part 2, of
// order 3 class 0 (12.0 mm), levels back from BRAVO to ALPHA. BRAVO's
// field elevation is 102.00472 against its published 102.0000: its section
// from ALPHA differs by 4.72 mm, over part 1's allowable 4.0 x sqrt(1) =
// 4.00. The report is headed with the order and class of part 1, the first
// holding a compared mark, and the section takes part 1's distances (0.000
// and 1.000) and tolerance: never part 2's, read last (it once headed
// "ORDER 3 CLASS 0", allowed 12.00 over the 1 km, and when part 2 had been
// abstracted too took D = 0.000 - 1.000 from the two parts' records).
std::string TwoPartJob(bool part2Abstracted) {
  const auto cols = [](std::initializer_list<std::pair<int, std::string>> parts) {
    std::string line;
    for (const auto& [column, text] : parts) {
      line.resize(static_cast<std::size_t>(column - 1), ' ');
      line += text;
    }
    return line + "\r\n";
  };
  const auto section = [&cols](int seq, const char* ssn, const char* desig, const char* km, const char* elev,
                               const char* pid) {
    return cols({{1, "000" + std::to_string(seq) + "*30*"}, {11, ssn},
                 {15, desig}, {40, "KM"}, {42, km}, {50, "MT"}, {52, elev}, {62, pid}, {68, "3812340771234"}});
  };
  const auto running = [&cols](int seq, const char* from, const char* to) {
    return cols({{1, "000" + std::to_string(seq) + "*41*"}, {11, "260612"}, {17, from}, {21, to},
                 {25, "R08000900"}, {59, "KM1.000MT"}, {68, "   1.00000"}, {78, "ABC"}});
  };
  std::string text = cols({{1, "000010*A *VERTOBS ABC"}});
  text += cols({{1, "000020*10*L12345  0001"}, {46, "12"}});
  text += cols({{1, "000030*11*TWO PARTS"}});
  text += section(400, "0001", "BM ALPHA", "   0.000", " 100.00000", "AB1234");
  text += section(500, "0002", "BM BRAVO", "   1.000", " 102.00472", "AB1235");
  text += running(600, "0001", "0002");
  text += cols({{1, "000700*10*L12345  0002"}, {46, "30"}});
  text += cols({{1, "000710*11*SECOND PART"}});
  if (part2Abstracted) {
    text += section(720, "0002", "BM BRAVO", "   0.000", " 102.00472", "AB1235");
    text += section(730, "0001", "BM ALPHA", "   1.000", " 100.00000", "AB1234");
  }
  text += running(800, "0002", "0001");
  return text + "000900*A *\r\n";
}

TEST_F(NewMinusOldTest, EachSectionTakesItsOwnPartsOrderClassAndTolerance) {
  strSupportPath = pvtest::SupportDir().string() + "/";
  // What a reading of the whole file leaves: the last part's.
  strProjVOrder = "3";
  strProjVClass = "0";
  strSectionMisclosure = "12.0";
  // DIF (MM) 4.72 at column 73, allowable at 82, flagged.
  const std::string numbers = "    2.00472    2.0000     4.72    4.00 *";
  for (const bool part2Abstracted : {false, true}) {
    SCOPED_TRACE(part2Abstracted ? "both parts abstracted" : "part 1 abstracted");
    pvtest::WriteBytes(strVertObsFileName, TwoPartJob(part2Abstracted));
    pick = {0, 1};
    prompts.messageAnswers = {MsgResult::No, MsgResult::No};
    std::string ErrMsg = "x";
    CompareNewMinusOld(ErrMsg, steps);
    EXPECT_EQ(ErrMsg, "");
    const std::vector<std::string> lines = NmoLines(Report());
    ASSERT_GE(lines.size(), 14u) << Report();
    EXPECT_EQ(TrimBlanks(lines[4]), "ORDER 1 CLASS 2") << Report();
    ASSERT_EQ(lines[11].substr(0, 20), "0001 AB1234 BM ALPHA") << Report();
    EXPECT_EQ(lines[12], std::string(43, ' ') + " 1.000" + numbers) << Report();
    ASSERT_EQ(lines[13].substr(0, 20), "0002 AB1235 BM BRAVO") << Report();
  }
}

// --- The writer alone -----------------------------------------------------------
// Without a continuation the title block is five lines: the first mark line
// is line 11 (0-based).

NmoMark MarkAt(int ssn, float km, double observed, double published) {
  NmoMark m;
  m.ssn = ssn;
  m.pid = "AA" + std::to_string(1000 + ssn);
  m.designation = m.desig30 = "MARK " + std::to_string(ssn);
  m.distance = km;
  m.observed = observed;
  m.published = published;
  return m;
}

TEST(NmoReportWriter, AllowableIsFlaggedOnlyWhenExceeded) {
  NmoReport r;
  r.misclosureFactor = 250;
  // 1 km apart; DIF exactly 250.00 (not flagged), then 250.0001 (flagged);
  // then 0.05 km, whose allowable uses 0.1 km.
  r.marks = {MarkAt(1, 0, 10.0, 10.0), MarkAt(2, 1, 10.25, 10.0), MarkAt(3, 2, 10.5000001, 10.0),
             MarkAt(4, 2.05f, 10.5000001, 10.0)};
  const std::vector<std::string> lines = NmoLines(NmoReportText(r));
  const auto diff = [&](int mark) { return lines.at(static_cast<std::size_t>(11 + 2 * mark - 1)); };
  EXPECT_EQ(diff(1).substr(72), " 250.00  250.00");
  EXPECT_EQ(diff(2).substr(72), " 250.00  250.00 *");
  EXPECT_EQ(diff(3).substr(43, 6), " 0.050");
  EXPECT_EQ(diff(3).substr(81), " 79.06");  // 250 x sqrt(0.1)
}

TEST(NmoReportWriter, DistanceNotIncreasingIsLeftOut) {
  NmoReport r;
  r.misclosureFactor = 4;
  r.marks = {MarkAt(1, 5, 10, 10), MarkAt(2, 3, 11, 11)};
  const std::vector<std::string> lines = NmoLines(NmoReportText(r));
  EXPECT_EQ(lines.at(12), std::string(50, ' ') + "   1.00000    1.0000     0.00    1.26");
}

// Marks that no part holds together: the section shows no distance, and
// its allowable is that of the shortest, 0.1 km, at the later mark's part's
// factor: 12.0 x sqrt(0.1) = 3.79.
TEST(NmoReportWriter, MarksOfTwoPartsHaveNoSectionDistance) {
  NmoReport r;
  r.misclosureFactor = 99;
  r.partFactor = {4.0, 12.0};
  r.marks = {MarkAt(1, 5, 10, 10), MarkAt(2, 0.5f, 11, 11.001)};
  r.marks[0].places = {{0, 5.0f}};
  r.marks[1].places = {{1, 0.5f}};
  std::vector<std::string> lines = NmoLines(NmoReportText(r));
  EXPECT_EQ(lines.at(12), std::string(50, ' ') + "   1.00000    1.0010    -1.00    3.79");
  // Held together by part 1: its distances and factor, 4.0 x sqrt(2) = 5.66.
  r.marks[0].places = {{0, 1.0f}, {1, 7.0f}};
  r.marks[1].places = {{0, 3.0f}, {1, 0.5f}};
  lines = NmoLines(NmoReportText(r));
  EXPECT_EQ(lines.at(12), std::string(43, ' ') + " 2.000    1.00000    1.0010    -1.00    5.66");
}

TEST(NmoReportWriter, OrderAndClassBands) {
  // r exactly at a band's limit takes the better band.
  struct Case {
    double r;
    const char* oc;
  } cases[] = {{0, "1 1"}, {3, "1 1"}, {3.0001, "1 2"}, {4, "1 2"},   {6, "2 1"},
               {8, "2 2"}, {8.5, "3  "}, {12, "3  "}, {12.01, "4  "}};
  for (const Case& c : cases) EXPECT_EQ(NmoOrderClass(c.r), c.oc) << c.r;

  // Through the pair line: PUB-OBS of r/1024 m over sqrt(D) = 1000/1024 is
  // r exactly.
  for (const Case& c : {Case{3, "1 1"}, Case{4, "1 2"}, Case{6, "2 1"}, Case{8, "2 2"},
                        Case{12, "3  "}}) {
    NmoReport r;
    r.marks = {MarkAt(1, 0, 100, 100), MarkAt(2, 1, 100, 100 + c.r / 1024)};
    r.pairDistance = [](std::size_t, std::size_t) { return 0.95367431640625f; };
    const std::vector<std::string> lines = NmoLines(NmoReportText(r));
    const std::string pair = lines.at(lines.size() - 4);
    ASSERT_EQ(pair.size(), 119u) << pair;
    EXPECT_EQ(pair.substr(116), c.oc) << c.r;
    EXPECT_EQ(pair.substr(74, 7), "  0.954");
  }
}

TEST(NmoReportWriter, OneMarkHasNoPairsAndNoNote) {
  NmoReport r;
  r.marks = {MarkAt(7, 0, 10.0125, 10)};
  const std::vector<std::string> lines = NmoLines(NmoReportText(r));
  EXPECT_EQ(lines.at(13), std::string(12, ' ') + "Mean difference" + std::string(45, ' ') + "  12.50");
  EXPECT_EQ(lines.back().substr(0, 35), std::string(35, '-'));
  for (const std::string& l : lines) EXPECT_EQ(l.find("Note:"), std::string::npos);
  EXPECT_EQ(lines.at(6).size(), 119u);
}

// A long designation pushes the numbers to column 51 of the next line.
TEST(NmoReportWriter, LongDesignationWrapsAtTheTabStop) {
  NmoReport r;
  r.marks = {MarkAt(1, 0, 10, 10)};
  r.marks[0].designation = std::string(40, 'D');
  const std::vector<std::string> lines = NmoLines(NmoReportText(r));
  EXPECT_EQ(lines.at(11), "0001 AA1001 " + std::string(40, 'D'));
  EXPECT_EQ(lines.at(12), std::string(50, ' ') + "  10.00000   10.0000     0.00");
}

// A designation of the full 30 characters ends right before the next tab
// stop; one holding a line break goes on at column 1 of the next line, and
// the numbers keep their columns after it.
TEST(NmoReportWriter, PairLinesOfFullAndBrokenDesignations) {
  NmoReport r;
  r.marks = {MarkAt(1, 0, 10, 10), MarkAt(2, 1, 11, 11), MarkAt(3, 2, 12, 12)};
  r.marks[0].desig30 = std::string(30, 'D');
  r.marks[2].desig30 = "AB\r\nCD";
  r.pairDistance = [](std::size_t, std::size_t) { return 2.0f; };
  const std::vector<std::string> lines = NmoLines(NmoReportText(r));
  std::size_t first = 0;
  while (first < lines.size() && lines[first].rfind("FROM BENCH MARK", 0) != 0) ++first;
  const std::string numbers1 = "  2.000     1.0000    1.00000       0.00  1 1";
  const std::string numbers2 = "  2.000     2.0000    2.00000       0.00  1 1";
  const std::vector<std::string> expected = {
      "0001 " + std::string(30, 'D') + "  0002 MARK 2" + std::string(26, ' ') + numbers1,
      "0001 " + std::string(30, 'D') + "  0003 AB",
      "CD" + std::string(72, ' ') + numbers2,
      "",
      "0002 MARK 2" + std::string(26, ' ') + "0003 AB",
      "CD" + std::string(72, ' ') + numbers1,
      ""};
  ASSERT_GE(lines.size(), first + 2 + expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(lines[first + 2 + k], expected[k]) << k;
}

}  // namespace

namespace {

// Pair lines whose numbers sit on the pattern's edges: a difference that
// rounds to zero keeps its sign, and a number wider than its pattern is
// written whole, so the next column that no longer fits starts a new line at
// its tab stop.
TEST(NmoReportWriter, PairNumbersAtThePatternEdges) {
  NmoReport r;
  r.marks = {MarkAt(1, 0, 10.0, 10.0), MarkAt(2, 1, 10.000005, 10.000001),
             MarkAt(3, 2, 12.675, 250000.5), MarkAt(9999, 3, -5.0, 10.0)};
  r.pairDistance = [](std::size_t i, std::size_t j) -> float {
    if (i == 0 && j == 1) return 0.0005f;
    if (i == 0 && j == 2) return 1234.5f;
    if (i == 1 && j == 3) return -1.0f;
    return 2.0f;
  };
  const std::vector<std::string> lines = NmoLines(NmoReportText(r));
  std::size_t first = 0;
  while (first < lines.size() && lines[first].rfind("FROM BENCH MARK", 0) != 0) ++first;
  const auto blanks = [](std::size_t n) { return std::string(n, ' '); };
  const std::string m1 = "0001 MARK 1" + blanks(26), m2 = "0002 MARK 2" + blanks(26),
                    m3 = "0003 MARK 3" + blanks(26);
  const std::string to2 = "0002 MARK 2" + blanks(26), to3 = "0003 MARK 3" + blanks(26),
                    to9999 = "9999 MARK 9999" + blanks(23);
  const std::string wrapped3 = blanks(96) + "2.67500   249987825.00", ocOn117 = blanks(116) + "4  ";
  const std::vector<std::string> expected = {
      m1 + to2 + "  0.001     0.0000    0.00000      -0.00  1 1",
      m1 + to3 + "1234.500 249990.5000",
      wrapped3,
      ocOn117,
      m1 + to9999 + "  2.000     0.0000  -15.00000   15000.00  4  ",
      "",
      m2 + to3 + "  2.000  249990.5000",
      wrapped3,
      ocOn117,
      m2 + to9999 + "NOT CONNECTED",
      "",
      m3 + to9999 + "  2.000  -249990.5000",
      blanks(94) + "-17.67500   -249972825.00",
      ocOn117,
      "",
      "Note: Distances shown were determined from the shortest path between bench marks.",
      ""};
  ASSERT_EQ(lines.size(), first + 2 + expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(lines[first + 2 + k], expected[k]) << k;
}

}  // namespace
