// The B-file import: by SSN into a header-only project and into marks it
// holds, by designation, heights, and files refused at their header.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "exchange/bfileimport.h"
#include "store/headerrecord.h"
#include "store/texthelpers.h"
#include "unifiedtestdata.h"

using namespace unifiedtest;
using dfiletest::DFileTest;
namespace fs = std::filesystem;

namespace {

const std::string kBFileHead = "000010*01*HZTLOBS QZV   QZV AGENCY" + std::string(38, ' ') + "20260301";

// A record 80: SSN, designation, latitude DDMMSS and decimals, longitude
// DDDMMSS and decimals, state, order and class.
std::string BFilePoint(const std::string& ssn, const std::string& designation,
                       const std::string& latDecimals, const std::string& lonDecimals,
                       const std::string& state = "  ") {
  return "000100*80*" + FitText(ssn, 4) + FitText(designation, 30) + "391234" +
         FitText(latDecimals, 5) + "N" + "0771234" + FitText(lonDecimals, 5) + "W" +
         std::string(7, ' ') + FitText(state, 2) + "2B";
}

// A record 86 of SSN 0007: heights 12.345 (A, order 1 class 2, datum 88),
// geoid -33.210 model Z, ellipsoid 45.678 (A, order A class B datum 3).
const std::string kHeightLine = std::string("000090*86*") + "0007" + "  " + "  12" + "345" + "A" + "1" + "2" + " " + "88" + "      " + " -33" + "210" + "Z" + "  " + "  45" + "678" + "A" + "A" + "B" + "3";

std::string BFileText(const std::vector<std::string>& lines, const std::string& head = kBFileHead) {
  std::string text = head + "\r\n";
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

}  // namespace

class BFileImportTest : public DFileTest {
 protected:
  void SetUp() override {
    DFileTest::SetUp();
    strDefCountry = "US";
    strDefCOP = "DEF";
    project = (dir / "job.des").string();
    bfile = (dir / "job.bfl").string();
  }
  BFileImportResult Import(const std::string& text, BFileMode mode) {
    pvtest::WriteBytes(bfile, text);
    return ImportBFile(bfile, project, mode);
  }
  // Record `n` of the project.
  DescRecord Rec(long n) { return ReadRecord(project, n); }

  std::string project, bfile;
};

TEST_F(BFileImportTest, BySsnIntoAHeaderOnlyProject) {
  WriteProject(project, UnifiedHeader("OLD", ""), {});
  const BFileImportResult r = Import(
      BFileText({"000020*00*G00001230001", "000030*10*MARYLAND GPS SURVEY", "000040*11*PART TWO",
                 "000050*12*199905      ABC" + std::string(51, ' ') + "VA",
                 "000060*13*NAD 83 (1986)",
                 BFilePoint("0003", "FIRST POINT", "12345", "67891"),
                 BFilePoint("0000", "HEADER SLOT", "1", "1"),
                 kHeightLine}),
      BFileMode::Ssn);
  ASSERT_TRUE(r.completed) << r.message;
  EXPECT_EQ(r.message, "Import Complete!\r\nLine 8: SSN [0000] outside 1-9999 - skipped.");
  ASSERT_EQ(CountDescRecords(project), 3);

  const DescRecord h = Rec(1);
  EXPECT_EQ(h.SSN.str(), "0000");
  EXPECT_EQ(HeaderText(h, {1, 138}),
            "DN02.01.02KESTA   06.00.1820260301" + std::string(15, ' ') + "01F" + FitText("QZV", 6) +
                FitText("QZV", 80));
  EXPECT_EQ(TrimBlanks(HeaderText(h, kHdrTitle)), "MARYLAND GPS SURVEY PART TWO");
  EXPECT_EQ(HeaderText(h, {420, 1}), "B");
  EXPECT_EQ(strDefState, "MD");
  EXPECT_EQ(strDefHDatum, "83");

  const DescRecord m = Rec(2);
  EXPECT_EQ(m.SSN.str(), "0003");
  EXPECT_EQ(m.Designation.trimmed(), "FIRST POINT");
  EXPECT_EQ(m.DRCode.str(), "D");
  EXPECT_EQ(m.Country.str(), "US");
  EXPECT_EQ(m.State.str(), "VA");
  EXPECT_EQ(m.SatUse.str(), "Y");
  EXPECT_EQ(m.SetAgency.trimmed(), "QZV");
  EXPECT_EQ(m.DateSet.trimmed(), "199905");
  EXPECT_EQ(m.SetCOP.str(), "ABC");
  EXPECT_EQ(m.SurfCat.str() + m.SurfType.str() + m.SurfMagCode.str() + m.SurfStability.str() +
                m.SurfSetCode.str() + m.LogoAgency.trimmed(),
            "OZ ND00NONE");
  EXPECT_EQ(m.NewText.trimmed(), "NO DESCRIPTION SUBMITTED FOR THIS POINT.  TEXT CREATED BY PARVANE.");
  EXPECT_EQ(m.LatHemi.str() + m.Latitude.str(), "N391234.12345");
  EXPECT_EQ(m.LonHemi.str() + m.Longitude.str(), "W0771234.67891");
  EXPECT_EQ(m.HOrder.str() + m.HClass.str() + m.HSource.str() + m.HDatum.str() + m.HTech.str(), "2BA83G");

  // A height record of an SSN the project lacks: the SSN and the heights.
  const DescRecord k = Rec(3);
  EXPECT_EQ(k.SSN.str(), "0007");
  EXPECT_TRUE(k.Designation.isBlank());
  EXPECT_EQ(k.OrthoHeight.str(), "12.345    ");
  EXPECT_EQ(k.OrthoHeightUnits.str(), "M ");
  EXPECT_EQ(k.VSource.str() + k.VOrder.str() + k.VClass.str() + k.VDatum.str(), "A1288");
  EXPECT_EQ(k.GeoidHeight.str(), "-33.210   ");
  EXPECT_EQ(k.GeoidModel.str(), "Z   ");
  EXPECT_EQ(k.EllipHeight.str(), "45.678    ");
  EXPECT_EQ(k.ESource.str() + k.EOrder.str() + k.EClass.str() + k.EDatum.str() + k.ETech.str(), "AAB3 G");
}

// A record 86 whose orthometric and geoid heights are blank stores them
// blank: they were stored as ".", which every height reader took for 0 m.
// Beside them, the ellipsoid height given.
TEST_F(BFileImportTest, BlankHeightsAreStoredBlank) {
  WriteProject(project, UnifiedHeader("OLD", ""), {});
  std::string line = kHeightLine;
  line.replace(16, 7, std::string(7, ' '));  // columns 17-23: the orthometric height
  line.replace(35, 7, std::string(7, ' '));  // columns 36-42: the geoid height
  const BFileImportResult r = Import(BFileText({line}), BFileMode::Ssn);
  ASSERT_TRUE(r.completed) << r.message;
  const DescRecord k = Rec(2);
  EXPECT_EQ(k.SSN.str(), "0007");
  EXPECT_EQ(k.OrthoHeight.str(), std::string(10, ' '));
  EXPECT_EQ(k.GeoidHeight.str(), std::string(10, ' '));
  EXPECT_EQ(k.EllipHeight.str(), "45.678    ");
}

// A record 86 that gives no height (the GPS project files write one only
// for a source "A" height: their *86* may hold the SSN alone) leaves the
// heights a held mark has as they were: they were blanked. A "." in the
// columns is no height either; a height given beside them is taken.
TEST_F(BFileImportTest, HeightsNotGivenLeaveTheHeldOnes) {
  DescRecord held = MarkOne();
  held.SSN = "0007";
  held.OrthoHeight = "50.000    ";
  held.OrthoHeightUnits = "FT";
  held.GeoidHeight = "-33.000   ";
  held.EllipHeight = "17.000    ";
  WriteProject(project, UnifiedHeader("OLD", ""), {held});
  struct Case {
    std::string line;
    const char *ortho, *units, *geoid, *ellipsoid;
  } cases[] = {
      {"000090*86*0007", "50.000    ", "FT", "-33.000   ", "17.000    "},
      {"000090*86*0007" + std::string(5, ' ') + "." + std::string(18, ' ') + "." + std::string(9, ' ') + ".",
       "50.000    ", "FT", "-33.000   ", "17.000    "},
      {"000090*86*0007" + std::string(21, ' ') + "  -1" + "500", "50.000    ", "FT", "-1.500    ", "17.000    "},
  };
  for (const Case& c : cases) {
    WriteProject(project, UnifiedHeader("OLD", ""), {held});
    const BFileImportResult r = Import(BFileText({c.line}), BFileMode::Ssn);
    ASSERT_TRUE(r.completed) << r.message;
    const DescRecord k = Rec(2);
    EXPECT_EQ(k.SSN.str(), "0007");
    EXPECT_EQ(k.OrthoHeight.str(), c.ortho) << c.line;
    EXPECT_EQ(k.OrthoHeightUnits.str(), c.units) << c.line;
    EXPECT_EQ(k.GeoidHeight.str(), c.geoid) << c.line;
    EXPECT_EQ(k.EllipHeight.str(), c.ellipsoid) << c.line;
  }
  // The control: a height given replaces the held one, in metres.
  WriteProject(project, UnifiedHeader("OLD", ""), {held});
  ASSERT_TRUE(Import(BFileText({kHeightLine}), BFileMode::Ssn).completed);
  EXPECT_EQ(Rec(2).OrthoHeight.str(), "12.345    ");
  EXPECT_EQ(Rec(2).OrthoHeightUnits.str(), "M ");
  EXPECT_EQ(Rec(2).EllipHeight.str(), "45.678    ");
}

TEST_F(BFileImportTest, BySsnKeepsTheDescriptionOfAKnownMark) {
  DescRecord known = MarkOne();
  known.Designation = "A DESIGNATION LONGER THAN THIRTY CHARACTERS";
  WriteProject(project, UnifiedHeader("KEEP", ""), {known});
  const BFileImportResult r = Import(BFileText({"000030*10*NEW TITLE", BFilePoint("1", "SHORT NAME", "5", "5")}),
                                     BFileMode::Ssn);
  ASSERT_TRUE(r.completed) << r.message;
  EXPECT_EQ(CountDescRecords(project), 2);
  EXPECT_EQ(TrimBlanks(HeaderText(Rec(1), kHdrTitle)), "KEEP");  // not a new project
  const DescRecord m = Rec(2);
  EXPECT_EQ(m.Designation.trimmed(), "SHORT NAME");
  EXPECT_EQ(m.Latitude.str(), "391234.5    ");
  EXPECT_EQ(m.Stamping.trimmed(), "TEST 1 2026");
  EXPECT_EQ(m.NewText.view().substr(0, 11), "THE MARK IS");
}

TEST_F(BFileImportTest, ByDesignationUpdatesEveryMatchAndAddsNothing) {
  DescRecord a = MarkOne(), b = MarkFive(), c = MarkTwelve();
  a.Designation = "TWIN";
  b.Designation = "TWIN";
  c.Designation = std::string(30, 'L') + "X";  // 31 characters: never matches
  WriteProject(project, UnifiedHeader("P", ""), {a, b, c});
  strDefHDatum = "NA";
  const BFileImportResult r = Import(
      BFileText({BFilePoint("9999", "TWIN", "5", "5"), BFilePoint("0001", std::string(30, 'L'), "12", "34"),
                 BFilePoint("0002", "NOBODY", "12", "34"),
                 "000090*86*0001" + kHeightLine.substr(14)}),
      BFileMode::Designation);
  ASSERT_TRUE(r.completed) << r.message;
  EXPECT_EQ(r.message, "Import Complete!");
  EXPECT_EQ(CountDescRecords(project), 4);
  for (long n : {2, 3}) {
    const DescRecord m = Rec(n);
    EXPECT_EQ(m.Latitude.str(), "391234.5    ") << n;
    EXPECT_EQ(m.HDatum.str(), "NA") << n;
    // One decimal of the second: order 4, class 0.
    EXPECT_EQ(m.HOrder.str() + m.HClass.str(), "40") << n;
  }
  EXPECT_EQ(Rec(2).SSN.str(), "0001");  // SSNs are not taken from the file
  const DescRecord untouched = Rec(4);
  EXPECT_EQ(untouched.Latitude.trimmed(), "391200.12");
  EXPECT_TRUE(untouched.OrthoHeightUnits.isBlank());
}

TEST_F(BFileImportTest, ByDesignationWithTwoDecimalsMarksTheSourceAdjusted) {
  DescRecord a = MarkOne();
  a.Designation = "TWIN";
  WriteProject(project, UnifiedHeader("P", ""), {a});
  ASSERT_TRUE(Import(BFileText({BFilePoint("1", "TWIN", "12", "34")}), BFileMode::Designation).completed);
  const DescRecord m = Rec(2);
  EXPECT_EQ(m.HOrder.str() + m.HSource.str() + m.HTech.str(), "2A ");
  EXPECT_EQ(m.Longitude.str(), "0771234.34   ");
}

TEST_F(BFileImportTest, RefusedFilesWriteNothing) {
  WriteProject(project, UnifiedHeader("P", ""), ThreeMarks());
  const std::string before = pvtest::ReadBytes(project);
  std::string head = kBFileHead;
  head.replace(10, 7, "GEODDES");
  for (const std::string& text : {BFileText({BFilePoint("1", "X", "5", "5")}, head), std::string(),
                                  std::string("\0\1\2\3HZTLOBS", 11)}) {
    const BFileImportResult r = Import(text, BFileMode::Ssn);
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(r.message, "Invalid file type!\r\nHZTLOBS Expected.");
    EXPECT_EQ(pvtest::ReadBytes(project), before);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

TEST_F(BFileImportTest, UnixLinesAndReadOnlyFilesAreOnlyRead) {
  WriteProject(project, UnifiedHeader("P", ""), {});
  std::string text;
  for (char ch : BFileText({BFilePoint("4", "UNIX", "5", "5"), "SHORT", std::string(300, '\xff'), "0000"}))
    if (ch != '\r') text += ch;
  pvtest::WriteBytes(bfile, text);
  ::chmod(bfile.c_str(), 0444);
  const BFileImportResult r = ImportBFile(bfile, project, BFileMode::Ssn);
  ::chmod(bfile.c_str(), 0644);
  ASSERT_TRUE(r.completed) << r.message;
  EXPECT_EQ(pvtest::ReadBytes(bfile), text);
  EXPECT_EQ(Rec(2).Designation.trimmed(), "UNIX");
}

// "@" in the title went into the project header and in a designation into
// a mark ("Import Complete!"); Compress, the exports and the mark's Save
// then refused. Each record holding one is left out and named, as every
// import leaves it out; the rest goes in.
TEST_F(BFileImportTest, ARecordHoldingAnAtSignIsSkippedAndNamed) {
  WriteProject(project, UnifiedHeader("OLD", ""), {});
  const std::string headerBefore = pvtest::ReadBytes(project).substr(0, kDescRecordLength);
  const BFileImportResult r = Import(BFileText({"000030*10*SURVEY BY FIELD@PARTY", BFilePoint("0003", "GOOD POINT", "1", "1"),
                                                BFilePoint("0004", "MAIL@BOX", "1", "1")}),
                                     BFileMode::Ssn);
  ASSERT_TRUE(r.completed) << r.message;
  EXPECT_EQ(r.message,
            "Import Complete!\r\nThe project header was not changed: \"@\" in the project title.\r\n"
            "Mark 0004 MAIL@BOX was not imported: \"@\" in Designation.");
  ASSERT_EQ(CountDescRecords(project), 2);
  EXPECT_EQ(Rec(2).Designation.trimmed(), "GOOD POINT");
  EXPECT_EQ(pvtest::ReadBytes(project).substr(0, kDescRecordLength), headerBefore);
}

// A mark left out for its "@" left its *86* heights behind: "Mark 0005
// MAIL@BOX was not imported" and then SSN 0005 was created from the height
// record alone (no designation, no position, no text). Every line of a
// mark left out is left out, before or after the line holding the "@"; a
// height record of a clean mark beside it still makes its mark.
TEST_F(BFileImportTest, AMarkLeftOutLeavesNothingOfItself) {
  const auto heights = [](const std::string& ssn) {
    std::string line = kHeightLine;
    return line.replace(10, 4, ssn);
  };
  struct Case {
    const char* what;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"heights after the point", {BFilePoint("0003", "GOOD POINT", "1", "1"), BFilePoint("0005", "MAIL@BOX", "1", "1"),
                                   heights("0005"), heights("0003")}},
      {"heights before the point", {BFilePoint("0003", "GOOD POINT", "1", "1"), heights("0005"),
                                    BFilePoint("0005", "MAIL@BOX", "1", "1"), heights("0003")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteProject(project, UnifiedHeader("OLD", ""), {});
    const BFileImportResult r = Import(BFileText(c.lines), BFileMode::Ssn);
    ASSERT_TRUE(r.completed) << r.message;
    EXPECT_EQ(r.message, "Import Complete!\r\nMark 0005 MAIL@BOX was not imported: \"@\" in Designation.");
    ASSERT_EQ(CountDescRecords(project), 2);
    const DescRecord good = Rec(2);
    EXPECT_EQ(good.SSN.str() + good.Designation.trimmed(), "0003GOOD POINT");
    EXPECT_EQ(good.OrthoHeight.str(), "12.345    ");
  }
  // A mark the project holds keeps what it held: neither its position nor
  // its heights change.
  DescRecord held = MarkOne();
  held.SSN = "0005";
  held.OrthoHeight = "99.000";
  WriteProject(project, UnifiedHeader("OLD", ""), {held});
  const std::string before = pvtest::ReadBytes(project);
  const BFileImportResult r =
      Import(BFileText({BFilePoint("0005", "MAIL@BOX", "1", "1"), heights("0005")}), BFileMode::Ssn);
  ASSERT_TRUE(r.completed) << r.message;
  EXPECT_EQ(r.message, "Import Complete!\r\nMark 0005 MAIL@BOX was not imported: \"@\" in Designation.");
  EXPECT_EQ(pvtest::ReadBytes(project), before);
}
