// The digital-level XML translator: field files byte for byte from small
// exports, compact and indented, sections cut at the closing point, point
// names against the mark table, feet, and malformed exports.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "leveling/translate/dlxml.h"
#include "leveling/translate/rawtranslate.h"
#include "leveling/common/marktable.h"
#include "platform/lineends.h"
#include "rawtranslate_support.h"
#include "store/projectfile.h"

namespace xmltest {
namespace {

using rawtest::Rec;

struct M {
  std::string type, point, value, distance;
};

// An export: header with the unit, then runs of (note, measurements). With
// `indent` every tag stands on its own indented line.
std::string Export(const std::string& unit, const std::vector<std::pair<std::string, std::vector<M>>>& runs,
                   bool indent = false) {
  const std::string nl = indent ? "\r\n" : "", in = indent ? "    " : "";
  std::string x = "<?xml version=\"1.0\"?>" + nl + "<DLJob>" + nl + in +
                  "<DistanceUnitIndicator>" + unit + "</DistanceUnitIndicator>" + nl;
  for (const auto& [note, ms] : runs) {
    x += in + "<DLRun>" + nl + in + in + "<Note>" + note + "</Note>" + nl;
    for (const M& m : ms)
      x += in + in + "<DLMeasurement>" + nl + in + in + in + "<Type>" + m.type + "</Type>" + nl +
           in + in + in + "<PointName>" + m.point + "</PointName>" + nl + in + in + in +
           "<Time>2026-06-12T08:15:00</Time>" + nl + in + in + in + "<MeasuredValue>" + m.value +
           "</MeasuredValue>" + nl + in + in + in + "<Distance>" + m.distance + "</Distance>" + nl +
           in + in + "</DLMeasurement>" + nl;
    x += in + "</DLRun>" + nl;
  }
  return x + "</DLJob>\r\n";
}

class DigitalLevelXmlTest : public rawtest::TranslatorTest {
 protected:
  void SetUp() override {
    TranslatorTest::SetUp();
    Support("Observers.txt", "007 1.55 John Quincy Public\r\n");
    raw = (job / "line1.xml").string();
    err = (job / "line1_xml.err").string();
    // Marks 10-12.
    intLowSSN = 10;
    intHighSSN = 12;
    strMarkDesig[10] = "K 123";
    strMarkDesig[11] = "L 45";
    strMarkDesig[12] = "K 123";  // a second mark of the same name is never chosen
  }
  void Xml(const std::string& text) { pvtest::WriteBytes(raw, text); }
  void Translate() { TranslateDigitalLevelXml(raw, lvl, err, ErrMsg, LeftOutNotice); }
};

// B of a section at `ssn` with its designation.
std::string B(const std::string& ssn, const std::string& desig) {
  return Rec({{1, "B"}, {11, ssn}, {16, desig}, {64, "0"}, {79, "P"}});
}

TEST_F(DigitalLevelXmlTest, RunsAndSectionsByteForByte) {
  Xml(Export("Meter", {{"Line 1_L 45",
                        {{"BS", "K 123A", "1.23456", "25.30"},
                         {"FS", "TP1", "0.56789", "24.80"},
                         {"BS", "TP1", "1.00000", "20.00"},
                         {"FS", "L 45", "0.90000", "21.00"},
                         // After the closing point a new section opens.
                         {"BS", "L 45", "1.50000", "30.00"},
                         {"FS", "NEW 1", "0.50000", "31.00"}}}}));
  Translate();
  ASSERT_EQ(ErrMsg, "");
  const std::string expected =
      // "K 123A" is mark 10 (the lowest of that name), written by its designation.
      B("  10", "K 123                    ") +
      Rec({{1, "S"}, {2, "  1"}, {6, "1.23456"}, {14, " 1"}, {17, "0.00"}, {22, "25.30"},
           {28, "0.56789"}, {36, " 1"}, {39, "0.00"}, {44, "24.80"}}) +
      Rec({{1, "S"}, {2, "  2"}, {6, "1.00000"}, {14, " 1"}, {17, "0.00"}, {22, "20.00"},
           {28, "0.90000"}, {36, " 1"}, {39, "0.00"}, {44, "21.00"}}) +
      Rec({{1, "E"}, {3, "  11"}, {8, "L 45                     "}, {49, "  2"}, {53, " -0.5"},
           {59, "  91.1"}, {66, "   0.76667"}, {91, "0"}}) +
      B("  11", "L 45                     ") +
      Rec({{1, "S"}, {2, "  1"}, {6, "1.50000"}, {14, " 1"}, {17, "0.00"}, {22, "30.00"},
           {28, "0.50000"}, {36, " 1"}, {39, "0.00"}, {44, "31.00"}}) +
      // The run ends before its closing point: ending rod -1 (blank), at the
      // new mark 13.
      Rec({{1, "E"}, {3, "  13"}, {8, "NEW 1                    "}, {49, "  1"}, {53, " -1.0"},
           {59, "  61.0"}, {66, "   1.00000"}});
  EXPECT_EQ(Lvl(), expected);
  EXPECT_EQ(Listing(), "");
  // TP1 was not added; NEW 1 was.
  EXPECT_EQ(intHighSSN, 13);
  EXPECT_EQ(strMarkDesig[13], "NEW 1");
}

// A foresight used to be superseded by the next one only when its <Type>
// tag directly followed <DLMeasurement>: an indented export gave one more
// setup than the same export written compactly.
TEST_F(DigitalLevelXmlTest, SupersededForesightCompactOrIndented) {
  const std::vector<std::pair<std::string, std::vector<M>>> runs = {
      {"Run", {{"BS", "K 123", "1.00000", "20.00"}, {"FS", "TP1", "0.80000", "20.00"},
               {"FS", "TP1", "0.70000", "21.00"}}}};
  std::string lvls[2];
  for (bool indent : {false, true}) {
    Xml(Export("Meter", runs, indent));
    Translate();
    ASSERT_EQ(ErrMsg, "");
    lvls[indent] = Lvl();
  }
  EXPECT_EQ(lvls[0], lvls[1]);
  const std::vector<std::string> lines = SplitLines(lvls[1]);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].substr(0, 4), "S  1");
  EXPECT_EQ(lines[1].substr(27, 7), "0.70000");
  EXPECT_EQ(lines[2].substr(65, 10), "   0.30000");
}

TEST_F(DigitalLevelXmlTest, FeetAreConverted) {
  Xml(Export("USFeet", {{"Run", {{"BS", "K 123", "3.28083333333333", "32.8083333333333"},
                                 {"FS", "L 45", "1.64041666666667", "65.6166666666667"}}}}));
  Translate();
  ASSERT_EQ(ErrMsg, "");
  const std::vector<std::string> lines = SplitLines(Lvl());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].substr(5, 7), "1.00000");
  EXPECT_EQ(lines[1].substr(21, 5), "10.00");
  EXPECT_EQ(lines[1].substr(27, 7), "0.50000");
  EXPECT_EQ(lines[1].substr(43, 5), "20.00");
}

TEST_F(DigitalLevelXmlTest, OpenSectionRunsOnAndEmptyExport) {
  // A run with a B record but no setup leaves its section open: the next
  // run's setups continue it without a B record.
  Xml(Export("Meter", {{"Run_K 123", {{"BS", "K 123", "1.0", "20"}}},
                       {"Run", {{"FS", "L 45", "0.5", "20"}}}}));
  Translate();
  ASSERT_EQ(ErrMsg, "");
  std::string kinds;
  for (const std::string& line : SplitLines(Lvl())) kinds += line[0];
  EXPECT_EQ(kinds, "BSE");
  const std::string first = Lvl();

  // A header without runs holds no complete running: a failure naming the
  // last line, and the field file and listing stay as they were.
  Xml("<DLJob><DistanceUnitIndicator>Meter</DistanceUnitIndicator></DLJob>\r\n");
  pvtest::WriteBytes(err, "old listing\r\n");
  Translate();
  EXPECT_EQ(ErrMsg, NoCompleteRunningMessage(1));
  EXPECT_EQ(Lvl(), first);
  EXPECT_EQ(Listing(), "old listing\r\n");
}

TEST_F(DigitalLevelXmlTest, MalformedExportsWriteNothing) {
  struct Case {
    std::string xml, message;
  };
  const std::string good = Export("Meter", {{"Run", {{"BS", "NEW 1", "1.0", "20"}, {"FS", "L 45", "0.5", "20"}}}});
  std::string noDistance = good;
  noDistance.replace(noDistance.rfind("</Distance>"), 11, "");
  std::string noNote = good;
  noNote.replace(noNote.find("<Note>"), 6, "");
  // The same, one tag a line (the measurement that stops it begins on line
  // 13, its run on line 4).
  const std::string indented =
      Export("Meter", {{"Run", {{"BS", "NEW 1", "1.0", "20"}, {"FS", "L 45", "0.5", "20"}}}}, true);
  std::string noDistanceIndented = indented;
  noDistanceIndented.replace(noDistanceIndented.rfind("</Distance>"), 11, "");
  std::string noNoteIndented = indented;
  noNoteIndented.replace(noNoteIndented.find("<Note>"), 6, "");
  const std::vector<Case> cases = {
      {"<DLJob><DLRun><Note>x</Note></DLRun></DLJob>",
       "Line 1: The header has no <DistanceUnitIndicator>."},
      {"<DLJob>\r\n<Header/>\r\n<DLRun><Note>x</Note></DLRun></DLJob>",
       "Line 3: The header has no <DistanceUnitIndicator>."},
      {noDistance, "Line 1: Run 1, measurement 2: no <Distance>."},
      {noNote, "Line 1: Run 1: no <Note>."},
      {noDistanceIndented, "Line 13: Run 1, measurement 2: no <Distance>."},
      {noNoteIndented, "Line 4: Run 1: no <Note>."},
      {"\x01\x02\xff binary", "Line 1: The header has no <DistanceUnitIndicator>."},
  };
  for (const Case& c : cases) {
    pvtest::WriteBytes(lvl, "old\r\n");
    Xml(c.xml);
    Translate();
    EXPECT_EQ(ErrMsg, c.message);
    EXPECT_EQ(Lvl(), "old\r\n");
    // The point added before the failure is taken out again.
    EXPECT_EQ(intHighSSN, 12);
    EXPECT_EQ(strMarkDesig[13], "");
  }
  raw = (job / "none.xml").string();
  Translate();
  EXPECT_EQ(ErrMsg, "File not found!");
}

TEST_F(DigitalLevelXmlTest, OutputIsReplacedSafely) {
  Xml(Export("Meter", {{"Run_L 45", {{"BS", "K 123", "1.0", "20"}, {"FS", "L 45", "0.5", "20"}}}}));
  WalkOutputFaults([&] { Translate(); });
}

// A file cut inside its last setup, from its backsight's type on: a
// measurement short of a tag is a failure naming its line; a backsight
// without its foresight is left out, with the section it opened, and said
// so beside the success and in the listing.
TEST_F(DigitalLevelXmlTest, FileCutInsideItsLastSetupSaysWhatWasLeftOut) {
  const std::string whole = Export("Meter", {{"Line 1_L 45",
                                              {{"BS", "K 123A", "1.23456", "25.30"},
                                               {"FS", "TP1", "0.56789", "24.80"},
                                               {"BS", "TP1", "1.00000", "20.00"},
                                               {"FS", "L 45", "0.90000", "21.00"},
                                               {"BS", "L 45", "1.50000", "30.00"},
                                               {"FS", "NEW 1", "0.50000", "31.00"}}}},
                                   true);
  const std::size_t from = whole.rfind("<Type>BS</Type>") + 15;
  const std::size_t to = whole.rfind("</Distance>") + 11;
  EXPECT_GT(WalkCuts(whole, from, to, 2, [&] { Translate(); },
                     [&] {
                       intLowSSN = 10;
                       intHighSSN = 12;
                       strMarkDesig[13].clear();
                     }),
            0);
  // Cut after the backsight's measurement.
  Xml(whole.substr(0, whole.rfind("<DLMeasurement>")));
  Translate();
  EXPECT_EQ(ErrMsg, "");
  EXPECT_EQ(LeftOutNotice,
            "Line 34: the file ends inside the setup begun on this line; that setup was left out of "
            "the .lvl file.\r\nThe .lvl file was written with what comes before it; it is not "
            "complete.");
  EXPECT_EQ(Listing(), "Line 34: the file ends inside the setup begun on this line; that setup was "
                       "left out of the .lvl file.\r\n");
}

// A new point takes the SSN above the table's highest (12) and above the
// highest the open observation file uses (14, a mark the description file
// lacks): max(12, 14) + 1 = 15. It took 13 whatever the observation file
// held, and so one SSN the job already had when that was 13 (here 14 is
// held, 13 is not).
TEST_F(DigitalLevelXmlTest, ANewPointTakesAnSsnAboveTheJobsToo) {
  struct Case {
    std::vector<int> inObs;  // SSNs the observation file uses
    int added;               // the new point's SSN
  } cases[] = {{{14}, 15}, {{10, 13}, 14}, {{}, 13}, {{9999}, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.added);
    intLowSSN = 10;
    intHighSSN = 12;
    strMarkDesig[13] = strMarkDesig[14] = strMarkDesig[15] = "";
    blnMarkInObs.fill(false);
    for (int ssn : c.inObs) blnMarkInObs[static_cast<std::size_t>(ssn)] = true;
    Xml(Export("Meter", {{"Run", {{"BS", "L 45", "1.00000", "20.00"}, {"FS", "NEW 1", "0.50000", "20.00"}}}}));
    Translate();
    if (c.added < 0) {
      // No SSN is left above the job's highest: said, nothing added.
      EXPECT_NE(ErrMsg.find("no SSN left in the mark table for NEW 1."), std::string::npos) << ErrMsg;
      EXPECT_EQ(intHighSSN, 12);
      continue;
    }
    ASSERT_EQ(ErrMsg, "");
    const std::vector<std::string> lines = SplitLines(Lvl());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].substr(0, 12), "E   " + std::to_string(c.added) + " NEW 1");
    EXPECT_EQ(intHighSSN, c.added);
    EXPECT_EQ(strMarkDesig[static_cast<std::size_t>(c.added)], "NEW 1");
  }
}

// A turning point is no mark: with SSN 9999 held it was refused ("no SSN
// left in the mark table for TP1") though it takes no number. Only a
// section that ends at one needs a number for it.
TEST_F(DigitalLevelXmlTest, ATurningPointNeedsNoSsnOfTheTable) {
  intHighSSN = 9999;
  strMarkDesig[9999] = "LAST MARK";
  const std::vector<M> through{{"BS", "K 123", "1.00000", "20.00"},
                               {"FS", "TP1", "0.50000", "20.00"},
                               {"BS", "TP1", "1.20000", "21.00"},
                               {"FS", "L 45", "0.70000", "21.00"}};
  Xml(Export("Meter", {{"Run", through}}));
  Translate();
  ASSERT_EQ(ErrMsg, "");
  const std::vector<std::string> lines = SplitLines(Lvl());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0] + "\r\n", B("  10", "K 123                    "));
  EXPECT_EQ(lines[3].substr(0, 11), "E   11 L 45");
  EXPECT_EQ(intHighSSN, 9999);
  // Control: a run that ends at the turning point needs its number there.
  Xml(Export("Meter", {{"Run", {through[0], through[1]}}}));
  Translate();
  EXPECT_NE(ErrMsg.find("no SSN left in the mark table for TP1."), std::string::npos) << ErrMsg;
}

// A D-file's designation fills its 50-character field with blanks: the
// point of that name is its mark, not a new one.
TEST_F(DigitalLevelXmlTest, DFileDesignationWithItsBlanksIsFound) {
  strMarkDesig[11] = "L 45" + std::string(46, ' ');
  Xml(Export("Meter", {{"Run", {{"BS", "L 45", "1.00000", "20.00"}, {"FS", "L 45A", "0.50000", "20.00"}}}}));
  Translate();
  ASSERT_EQ(ErrMsg, "");
  const std::vector<std::string> lines = SplitLines(Lvl());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0] + "\r\n", B("  11", "L 45                     "));
  EXPECT_EQ(lines[2].substr(0, 32), "E   11 L 45                     ");
  EXPECT_EQ(intHighSSN, 12);
}


// A measurement whose value or distance is left blank was not measured:
// its S record field stays blank and the section's sums over it are none
// (a blank first backsight gave S 0.00000 and E -0.46789, no finding).
TEST_F(DigitalLevelXmlTest, BlankValueIsWrittenBlank) {
  using rawtest::Blanked;
  const auto translate = [&](const std::string& value, const std::string& distance) {
    Xml(Export("Meter", {{"Line 1_L 45",
                          {{"BS", "K 123A", value, distance},
                           {"FS", "TP1", "0.56789", "24.80"},
                           {"BS", "TP1", "1.00000", "20.00"},
                           {"FS", "L 45", "0.90000", "21.00"}}}}));
    Translate();
    EXPECT_EQ(ErrMsg, "");
    return Lvl();
  };
  const std::string given = translate("1.23456", "25.30");
  ASSERT_NE(given.find("   0.76667"), std::string::npos) << given;
  EXPECT_EQ(translate("", "25.30"), Blanked(Blanked(given, "S  1", 6, 20), "E ", 66, 75));
  EXPECT_EQ(translate(" ", "25.30"), Blanked(Blanked(given, "S  1", 6, 20), "E ", 66, 75));
  EXPECT_EQ(translate("1.23456", ""), Blanked(Blanked(given, "S  1", 22, 26), "E ", 53, 64));
}

}  // namespace
}  // namespace xmltest
