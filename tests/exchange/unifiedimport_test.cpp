// The unified description import: project values, marks by record, the
// text's historical flag and position, replacement of known SSNs, failures
// part way, bad input, and the round trip through the export.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "exchange/unifiedexport.h"
#include "exchange/unifiedimport.h"
#include "projectforms/unifiedheader.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "store/headerrecord.h"
#include "store/markheight.h"
#include "store/markposition.h"
#include "store/texthelpers.h"
#include "unifiedtestdata.h"

using namespace unifiedtest;
using dfiletest::DFileTest;
namespace fs = std::filesystem;

namespace {

const std::string kUdfHead = "000010*01*GEODDESCQZV   QZV AGENCY" + std::string(38, ' ') + "20260301";

// A unified file of `lines` (after kUdfHead) with CR LF line ends.
std::string UdfText(const std::vector<std::string>& lines, const std::string& head = kUdfHead) {
  std::string text = head + "\r\n";
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

// The lines of one mark with `text` records 30.
std::vector<std::string> UdfMark(const std::string& ssn, const std::string& dr = "D",
                                 const std::vector<std::string>& text = {},
                                 const std::string& pid = "AB1234") {
  std::vector<std::string> l = {
      "000100*10*" + ssn + dr + " N391234W0771234 12.3M         MDHOWARD              " + "    " + pid,
      "000110*13*MARK " + ssn + std::string(31, ' ') + " DD N    A  0012",
      "000120*20*F/QZV                 2001ABC  F/QZV                 20260110XYZ  G"};
  for (const std::string& t : text) l.push_back("000130*30*" + t);
  return l;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace

class UnifiedImportTest : public DFileTest {
 protected:
  void SetUp() override {
    DFileTest::SetUp();
    strDefCountry = "US";
    project = (dir / "job.des").string();
    ha = (dir / "job.ha").string();
  }
  // Imports `text` from job.ha into job.des; returns ErrMsg.
  std::string Import(const std::string& text) {
    pvtest::WriteBytes(ha, text);
    std::string err;
    ImportUnifiedDescFile(ha, project, UnifiedHeaderFromBoxes(ds, hz), err);
    return err;
  }
  // The mark of `ssn` as the import stored it (into CurDesc, through the
  // index the import keeps); false when there is none.
  bool Mark(int ssn) {
    const long slot = intSSNIndex[static_cast<std::size_t>(ssn)];
    if (slot <= 1 || slot > CountDescRecords(project)) return false;
    CurDesc = ReadRecord(project, slot);
    return true;
  }
  DescRecord Header() { return ReadRecord(project, 1); }

  std::string project, ha;
  ProjectDataBoxes ds;
  HorzDataBoxes hz;
};

TEST_F(UnifiedImportTest, AFileOfAnotherDataSetChangesNothing) {
  WriteProject(project, ThreeMarksHeader(), ThreeMarks());
  const std::string before = pvtest::ReadBytes(project);
  std::string head = kUdfHead;
  head.replace(10, 8, "HORZDESC");
  EXPECT_EQ(Import(UdfText(UdfMark("0001"), head)), "Invalid file type!");
  EXPECT_EQ(Import(std::string("\x7f" "ELF\0\1\2garbage\n\xff\xfe", 18)), "Invalid file type!");
  EXPECT_EQ(pvtest::ReadBytes(project), before);
  // A new project is not created either.
  fs::remove(project);
  EXPECT_EQ(Import(UdfText({}, head)), "Invalid file type!");
  EXPECT_FALSE(fs::exists(project));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(UnifiedImportTest, ProjectValuesFromTheHeaderAndProjectRecords) {
  ds.VDatum = "88";  // a value the file does not give stays
  const std::string err = Import(UdfText(Join(
      {{"000020*00*G00001230001", "000030*01*FIRST PART  ", "000040*02*SECOND", "000050*04*FOURTH",
        "000060*05*COMMENT ONE", "000070*07*COMMENT THREE"},
       UdfMark("0001"),
       // Recovery dates widen the range; set dates do not count.
       {"000200*10*0002D N391234W0771234     M         MD" + std::string(20, ' ') + "    AB1235",
        "000210*20*F/QZV                 1901ABC  F/QZV                 20270203QRS  G",
        "000300*01*"}})));
  ASSERT_EQ(err, "");
  EXPECT_EQ(ds.JobCode, "01");
  EXPECT_EQ(ds.Agency, "QZV");
  EXPECT_EQ(ds.AgcyGrp, "F");
  EXPECT_EQ(ds.AgcyName, "QZV");  // the name comes from the agency table
  EXPECT_EQ(ds.AccType, "G");
  EXPECT_EQ(ds.Accession, "0000123");
  EXPECT_EQ(ds.Line, "0001");
  EXPECT_EQ(ds.ProjTitle, "FIRST PART SECOND FOURTH");
  EXPECT_EQ(ds.Comment, "COMMENT ONE COMMENT THREE");
  EXPECT_EQ(ds.COPInit, "QRS");
  EXPECT_EQ(ds.VDatum, "88");
  EXPECT_EQ(hz.DtStart, "20260110");
  EXPECT_EQ(hz.DtComp, "20270203");

  const DescRecord h = Header();
  EXPECT_EQ(h.SSN.str(), "0000");
  EXPECT_EQ(TrimBlanks(HeaderText(h, kHdrTitle)), "FIRST PART SECOND FOURTH");
  EXPECT_EQ(HeaderText(h, kHdrJobCode), "01");
  EXPECT_EQ(h.DateSet.str(), "20260110");
  EXPECT_EQ(h.DateRecovered.str(), "20270203");
  EXPECT_EQ(h.VDatum.str(), "88");
  EXPECT_TRUE(Mark(2));
}

TEST_F(UnifiedImportTest, MarkRecordsIntoTheirFields) {
  const std::string err = Import(UdfText(Join(
      {{"000100*10*0007P N391234W0771234 12.3M         MDHOWARD              P   AB1234",
        "000110*13*DESIG SEVEN" + std::string(29, ' ') + " DD N    A  0012",
        "000115*15*OTHER NAME",
        "000120*20*F/QZV                 2001ABC  F/QZV                 20260110XYZ  O",
        "000130*26*35/SET IN A ROCK OUTCROP" + std::string(11, ' ') + "DD I B  USCE  ",
        "000140*28*STAMPED 7 2001",
        "000150*29*E  0012    P5 ",
        "000160*30*MARK NOT RECOVERED. To reach the mark$go north.",
        "000170*30*LAT. 38 12 34.5 LONG. 077 12 34.5",
        "000180*01*"}})));
  ASSERT_EQ(err, "");
  ASSERT_TRUE(Mark(7));
  const DescRecord& r = CurDesc;
  EXPECT_EQ(r.DRCode.str(), "D");  // P is stored as D
  EXPECT_EQ(r.SatUse.str(), "Y");
  EXPECT_TRUE(r.AppCodes.isBlank());
  EXPECT_EQ(r.PID.str(), "AB1234");
  EXPECT_EQ(r.HSource.str(), "S");
  EXPECT_EQ(r.Country.str(), "US");
  EXPECT_EQ(r.County.trimmed(), "HOWARD");
  EXPECT_EQ(r.OrthoHeight.trimmed(), "12.3");
  EXPECT_EQ(r.Designation.trimmed(), "DESIG SEVEN");
  EXPECT_EQ(r.UdgType.str(), "DD");
  EXPECT_EQ(r.UdgMagCode.str(), "N");
  EXPECT_EQ(r.TransCode.str(), "A");
  EXPECT_EQ(r.PackTime.str(), "0012");
  EXPECT_EQ(r.Alias.trimmed(), "OTHER NAME");
  EXPECT_EQ(r.SetAgency.trimmed(), "QZV");
  EXPECT_EQ(r.DateSet.trimmed(), "2001");
  EXPECT_EQ(r.SetCOP.str(), "ABC");
  EXPECT_EQ(r.DateRecovered.str(), "20260110");
  EXPECT_EQ(r.SurfSetCode.str(), "35");
  EXPECT_EQ(r.SetPhrase.trimmed(), "SET IN A ROCK OUTCROP");
  EXPECT_EQ(r.SurfType.str(), "DD");
  EXPECT_EQ(r.SurfCat.str(), "D");
  EXPECT_EQ(r.LogoAgency.str(), "USE   ");
  EXPECT_EQ(r.Stamping.trimmed(), "STAMPED 7 2001");
  EXPECT_EQ(r.RodDepth.trimmed(), "0012");
  EXPECT_EQ(r.RodDepthUnits.str(), "FT");
  EXPECT_TRUE(r.SleeveDepth.isBlank());
  EXPECT_EQ(r.SleeveUnits.str(), "  ");
  EXPECT_EQ(r.FPRCode.str(), "P");
  EXPECT_EQ(r.FPRHeight.trimmed(), "5");
  EXPECT_EQ(r.FPRUnits.str(), "IN");
  // Condition O with "NOT RECOVERED" in the text: not recovered.
  EXPECT_EQ(r.Condition.str(), "N");
  EXPECT_EQ(r.RecCode.str(), "N");
  // The position named in the text replaces record 10's, with datum 83.
  EXPECT_EQ(r.LatHemi.str() + r.Latitude.trimmed(), "N381234.5");
  EXPECT_EQ(r.LonHemi.str() + r.Longitude.trimmed(), "W0771234.5");
  EXPECT_EQ(r.HDatum.str(), "83");
  EXPECT_EQ(r.HOrder.str(), "4");
  EXPECT_EQ(r.HTech.str(), "5");
  EXPECT_EQ(TrimTrailingBlanks(r.NewText.view()),
            "MARK NOT RECOVERED. \r\n\r\nTo reach the mark\r\ngo north. LAT. 38 12 34.5 LONG. 077 12 34.5");
}

// The position written in a mark's text, in every quarter, as the import
// stores it over record 10's. Rows 1, 2 and 4-6 failed before: the last two
// digits of a three-digit longitude were read, and S and E were stored as N
// and W (or the text's position was left out).
TEST_F(UnifiedImportTest, ThePositionInTheTextOfEveryQuarter) {
  struct Row {
    const char* record10;  // record 10's letters and position
    const char* text;
    const char* latitude;  // stored letter and text
    const char* longitude;
  };
  const Row rows[] = {
      {"N391234W0771234", "39 44 00.1 N 104 59 00.1 W", "N394400.1", "W1045900.1"},
      {"N391234W0771234", "LAT. 21 18 00.1 N LONG. 157 51 00.1 W", "N211800.1", "W1575100.1"},
      // North-west as before.
      {"N391234W0771234", "LAT. 38 12 34.5 LONG. 077 12 34.5", "N381234.5", "W0771234.5"},
      {"S335210E1511230", "LAT. 33 52 10.1 S LONG. 151 12 30.1 E", "S335210.1", "E1511230.1"},
      // No letter written: record 10's sides are kept.
      {"S335210E1511230", "LAT. 33 52 10.1 LONG. 151 12 30.1", "S335210.1", "E1511230.1"},
      {"N354000E1394500", "N35-40-00.5 E139-45-00.5", "N354000.5", "E1394500.5"},
      // A letter written wins over record 10's.
      {"S000000E0000000", "N00-00-00.1 W000-00-00.1", "N000000.1", "W0000000.1"},
  };
  std::vector<std::string> lines;
  int ssn = 1;
  for (const Row& row : rows) {
    std::vector<std::string> mark = UdfMark(FormatNumber(ssn++, "0000"), "D", {row.text});
    mark[0].replace(mark[0].find("N391234W0771234"), 15, row.record10);
    lines.insert(lines.end(), mark.begin(), mark.end());
  }
  lines.push_back("009900*01*");
  ASSERT_EQ(Import(UdfText(lines)), "");
  ssn = 1;
  for (const Row& row : rows) {
    ASSERT_TRUE(Mark(ssn++)) << row.text;
    EXPECT_EQ(CurDesc.LatHemi.str() + CurDesc.Latitude.trimmed(), row.latitude) << row.text;
    EXPECT_EQ(CurDesc.LonHemi.str() + CurDesc.Longitude.trimmed(), row.longitude) << row.text;
  }
}

TEST_F(UnifiedImportTest, TheCodesOfRecord10) {
  const std::string err = Import(UdfText(Join(
      {// A recovery without PID becomes "F"; application codes without P or N stay.
       {"000100*10*0001R N391234W0771234     M         MD" + std::string(20, ' ') + "AB C",
        "000110*30*ONLY A LATITUDE N38-12-34.5"},
       // N in the application codes: satellite usage N.
       {"000200*10*0002D N391234W0771234     M         MD" + std::string(20, ' ') + "  N AB1235"},
       {"000300*10*0003D N391234W0771234"},  // a short record 10 followed by a record 10
       {"000400*10*0004D N391234W0771234", "000410*01*"}})));
  ASSERT_EQ(err, "");
  ASSERT_TRUE(Mark(1));
  EXPECT_EQ(CurDesc.RecCode.str(), "F");
  EXPECT_TRUE(CurDesc.PID.isBlank());
  EXPECT_EQ(CurDesc.AppCodes.str(), "AB C ");
  EXPECT_EQ(CurDesc.SatUse.str(), " ");
  // Only a latitude in the text: record 10's position stays.
  EXPECT_EQ(CurDesc.Latitude.trimmed(), "391234");
  EXPECT_TRUE(CurDesc.HDatum.isBlank());
  ASSERT_TRUE(Mark(2));
  EXPECT_EQ(CurDesc.SatUse.str(), "N");
  EXPECT_TRUE(CurDesc.AppCodes.isBlank());
  // A mark of record 10 alone is kept when the next record 10 follows.
  EXPECT_TRUE(Mark(3));
  EXPECT_TRUE(Mark(4));
}

TEST_F(UnifiedImportTest, ARadLineSendsTheTextToTheHistory) {
  const std::string err = Import(UdfText(Join(
      {UdfMark("0001", "R", {"RAD 6/12/1985", "OLD TEXT OF THE MARK."}),
       // Too long to be a date line: an ordinary line of text.
       UdfMark("0002", "R", {"RAD 6/12/1985 AND A LONG REMARK"}),
       UdfMark("0003", "R", {"RECOVERED AS DESCRIBED."}),
       {"000900*01*"}})));
  ASSERT_EQ(err, "");
  ASSERT_TRUE(Mark(1));
  EXPECT_EQ(TrimTrailingBlanks(CurDesc.HistText.view()), " OLD TEXT OF THE MARK.");
  EXPECT_TRUE(CurDesc.NewText.isBlank());
  ASSERT_TRUE(Mark(2));
  EXPECT_EQ(TrimTrailingBlanks(CurDesc.NewText.view()), "RAD 6/12/1985 AND A LONG REMARK");
  EXPECT_TRUE(CurDesc.HistText.isBlank());
  ASSERT_TRUE(Mark(3));
  EXPECT_EQ(CurDesc.SpellChecked.str(), "Y");
}

TEST_F(UnifiedImportTest, AKnownSsnIsReplacedAndANewOneAppended) {
  WriteProject(project, ThreeMarksHeader(), ThreeMarks());
  const long before = CountDescRecords(project);
  ASSERT_EQ(Import(UdfText(Join({UdfMark("0012"), UdfMark("0040"), {"000900*01*"}}))), "");
  EXPECT_EQ(CountDescRecords(project), before + 1);
  EXPECT_EQ(ReadRecord(project, 3).Designation.trimmed(), "MARK 0012");
  EXPECT_EQ(ReadRecord(project, 5).Designation.trimmed(), "MARK 0040");
  EXPECT_EQ(ReadRecord(project, 2).Designation.trimmed(), "TEST MARK 1");
}

TEST_F(UnifiedImportTest, FailuresPartWayKeepTheMarksBefore) {
  // Without its trailer the last mark is not stored, and the text says so.
  std::string err = Import(UdfText(Join({UdfMark("0001"), UdfMark("0002")})));
  EXPECT_EQ(err, "Error Reading Tarvel File!\r\nThe file ends without its trailer record: the mark "
                 "with SSN 0002 (Line 5) was not stored.");
  EXPECT_TRUE(Mark(1));
  EXPECT_FALSE(Mark(2));

  // An SSN out of range stops the import at its mark.
  fs::remove(project);
  err = Import(UdfText(Join({UdfMark("0001"), UdfMark("9E99"), UdfMark("0003"), {"000900*01*"}})));
  EXPECT_EQ(err, "Error Reading Tarvel File!\r\nLine 5: SSN [9E99] is outside 0-9999; this mark and "
                 "those after it were not imported.");
  EXPECT_TRUE(Mark(1));
  EXPECT_FALSE(Mark(3));
  EXPECT_EQ(TrimBlanks(HeaderText(Header(), kHdrJobCode)), "01");
}

TEST_F(UnifiedImportTest, ReadOnlyUnixFilesImportAndStayAsTheyWere) {
  std::string text = UdfText(Join({UdfMark("0001"), {"000900*01*"}}));
  std::string unix;
  for (char c : text)
    if (c != '\r') unix += c;
  pvtest::WriteBytes(ha, unix);
  ::chmod(ha.c_str(), 0444);
  std::string err;
  ImportUnifiedDescFile(ha, project, UnifiedHeaderFromBoxes(ds, hz), err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(pvtest::ReadBytes(ha), unix);
  EXPECT_TRUE(Mark(1));
  ::chmod(ha.c_str(), 0644);
  // A missing file is a failure text, nothing is created.
  fs::remove(project);
  ImportUnifiedDescFile((dir / "none.ha").string(), project, UnifiedHeaderFromBoxes(ds, hz), err);
  EXPECT_NE(err, "");
  EXPECT_FALSE(fs::exists(project));
}

TEST_F(UnifiedImportTest, BadLinesNeverCrash) {
  std::string binary;
  for (int i = 0; i < 600; ++i) binary += static_cast<char>((i * 37) % 256);
  const std::string err = Import(UdfText(Join(
      {{"", "0", "000020*", "000030*AB*TEXT", "000040*1", std::string(5000, 'Z'), binary},
       UdfMark("0001", "D", {std::string(300, 'L')}),
       {"000500*30*" + std::string(6000, 'T'), "000510*13", "000900*01*"}})));
  // The garbage counts as records 0 (after binary bytes the mark is whole).
  EXPECT_EQ(err, "");
  ASSERT_TRUE(Mark(1));
  // A text of more than 4,900 characters keeps its end.
  EXPECT_EQ(CurDesc.NewText.view(), std::string(4899, 'T') + " ");
  EXPECT_EQ(CountDescRecords(project), 2);
}

TEST_F(UnifiedImportTest, ExportImportExportKeepsTheRecords) {
  const fs::path first = dir / "first.des";
  WriteProject(first, ThreeMarksHeader(), ThreeMarks());
  ASSERT_TRUE(ExportUnifiedDescFile(first.string(), "20260301").written);
  std::string err;
  ImportUnifiedDescFile((dir / "first_ha.txt").string(), project, UnifiedHeaderFromBoxes(ds, hz), err);
  ASSERT_EQ(err, "");
  ASSERT_TRUE(ExportUnifiedDescFile(project, "20260301").written);

  auto records = [](const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& line : SplitLines(text)) {
      const std::string code = line.substr(7, 2);
      if (code == "10" || code == "13" || code == "20" || code == "26" || code == "28")
        out.push_back(line.substr(6));
    }
    return out;
  };
  std::vector<std::string> expected = records(pvtest::ReadBytes(dir / "first_ha.txt"));
  const std::vector<std::string> again = records(pvtest::ReadBytes(dir / "job_ha.txt"));
  ASSERT_EQ(expected.size(), again.size());
  // What the reader changes or drops: the application codes of a mark with
  // satellite usage, the underground setting code, and a recovery without
  // PID that becomes "F" (its blank PID columns then written).
  expected[0].replace(63, 3, "   ");                      // SSN 1: "PAB " -> "P   "
  expected[1].resize(49);                                 // SSN 1: " 04" dropped
  expected[9][9] = 'F';                                   // SSN 12: RecCode N -> F
  expected[9] += "      ";
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(again[i], expected[i]) << i;
}

// Export > GEODDESC, then Import > Unified of that file into the same
// project, turned the mark not recovered (R/N, PID AB1234) into R/F with a
// blank PID: the export leaves such a mark's PID out. The project's mark of
// that SSN and designation keeps its PID and its code; a mark of another
// designation at the SSN, or a project without the mark, takes R/F as
// before (the control).
TEST_F(UnifiedImportTest, ARoundTripKeepsTheMarkNotRecoveredWithItsPid) {
  const fs::path same = dir / "same.des";
  WriteProject(same, ThreeMarksHeader(), ThreeMarks());
  ASSERT_TRUE(ExportUnifiedDescFile(same.string(), "20260301").written);
  const std::string file = pvtest::ReadBytes(dir / "same_ha.txt");
  std::string err;
  ImportUnifiedDescFile((dir / "same_ha.txt").string(), same.string(), UnifiedHeaderFromBoxes(ds, hz), err);
  ASSERT_EQ(err, "");
  const DescRecord twelve = ReadRecord(same.string(), 3);
  EXPECT_EQ(twelve.Designation.trimmed(), "SECOND MARK");
  EXPECT_EQ(twelve.DRCode.str() + twelve.RecCode.str() + twelve.PID.str(), "RNAB1234");

  // Another mark at SSN 12 in the project: the file's mark is R/F.
  std::vector<DescRecord> marks = ThreeMarks();
  marks[1].Designation = "ANOTHER MARK";
  WriteProject(same, ThreeMarksHeader(), marks);
  pvtest::WriteBytes(dir / "same_ha.txt", file);
  ImportUnifiedDescFile((dir / "same_ha.txt").string(), same.string(), UnifiedHeaderFromBoxes(ds, hz), err);
  ASSERT_EQ(err, "");
  const DescRecord other = ReadRecord(same.string(), 3);
  EXPECT_EQ(other.Designation.trimmed(), "SECOND MARK");
  EXPECT_EQ(other.DRCode.str() + other.RecCode.str() + other.PID.str(), "RF      ");
}

// A mark whose text holds "@" was stored ("Imported!"), after which
// Compress, the exports and the mark's Save refused it. It is left out and
// named, and the marks after it go in; a project title holding one is left
// out too (the project keeps its own) and named.
TEST_F(UnifiedImportTest, ARecordHoldingAnAtSignIsSkippedAndNamed) {
  pvtest::WriteBytes(ha, UdfText(Join({{"000030*01*TITLE@HOME"},
                                       UdfMark("0001"),
                                       UdfMark("0020", "D", {"WRITE TO FIELD.PARTY@EXAMPLE.ORG."}, "AB1235"),
                                       UdfMark("0003", "D", {}, "AB1236"),
                                       {"000400*01*"}})));
  std::string err;
  std::vector<std::string> skipped;
  ImportUnifiedDescFile(ha, project, UnifiedHeaderFromBoxes(ds, hz), err, &skipped);
  ASSERT_EQ(err, "");
  EXPECT_EQ(skipped, (std::vector<std::string>{"Mark 0020 MARK 0020 was not imported: \"@\" in NewText.",
                                               "The project header's project title was not imported: \"@\" in it."}));
  EXPECT_TRUE(Mark(1));
  EXPECT_FALSE(Mark(20));
  EXPECT_TRUE(Mark(3));
  EXPECT_EQ(pvtest::ReadBytes(project).find('@', 0) % kDescRecordLength, kDescRecordLength - 1);
  EXPECT_EQ(pvtest::ReadBytes(project).find("FIELD.PARTY"), std::string::npos);
  EXPECT_EQ(pvtest::ReadBytes(project).find("TITLE@HOME"), std::string::npos);
}

// A record 10 whose position no mark can hold (90 30 N, 360 00 30 W) was
// stored as it stood; the mark now comes in without it, named. An earlier
// build's unpadded longitude is a position and comes in padded.
TEST_F(UnifiedImportTest, APositionNoMarkCanHoldIsNamedAndNotStored) {
  std::vector<std::string> one = UdfMark("0001"), two = UdfMark("0002", "D", {}, "AB1235"),
                           three = UdfMark("0003", "D", {}, "AB1236");
  one[0].replace(16, 15, "N903000W0771500");
  two[0].replace(16, 15, "N383000W3600030");
  three[0].replace(16, 15, "N380000W770041.");
  pvtest::WriteBytes(ha, UdfText(Join({one, two, three, {"000400*01*"}})));
  std::string err;
  std::vector<std::string> skipped;
  ImportUnifiedDescFile(ha, project, UnifiedHeaderFromBoxes(ds, hz), err, &skipped);
  ASSERT_EQ(err, "");
  EXPECT_EQ(skipped, (std::vector<std::string>{
                         "Line 2: SSN 0001 latitude N903000: beyond 90 degrees; position not stored.",
                         "Line 5: SSN 0002 longitude W3600030: beyond 360 degrees; position not stored."}));
  for (const int ssn : {1, 2}) {
    ASSERT_TRUE(Mark(ssn)) << ssn;
    EXPECT_FALSE(PositionOf(CurDesc).latitude.has || PositionOf(CurDesc).longitude.has) << ssn;
  }
  ASSERT_TRUE(Mark(3));
  const MarkPosition p = PositionOf(CurDesc);
  EXPECT_EQ(p.longitude.written + p.longitude.padded, "W0770041.");
  EXPECT_NEAR(p.longitude.signedDegrees, 77 + 41 / 3600.0, 1e-12);
}

// Record 10 of the unified export carries the position as every reader
// takes it: the degrees padded and the letters upper-case, a blank as N and
// W. Before, an unpadded "771500." went out as "771500." (read back as
// 771 degrees), "53000.0" as "53000." and a blank letter as a blank. The
// import of the exported file gives back each mark's position to the whole
// second the record holds, in every quarter.
TEST_F(UnifiedImportTest, MarkRecordsRoundTripTheirPositionInEveryQuarter) {
  struct Row {
    const char *ssn, *lat, *latHemi, *lon, *lonHemi;
    const char* columns;  // columns 17-31 of record 10
    double latDegrees, lonDegrees;  // back, north and west positive
  } rows[] = {
      {"0001", "383000.12345", "N", "0771500.12345", "W", "N383000W0771500", 38.5, 77.25},  // control
      {"0002", "383000.0", "N", "771500.", "W", "N383000W0771500", 38.5, 77.25},
      {"0003", "53000.0", "N", "0771500.0", "W", "N053000W0771500", 5.5, 77.25},
      {"0004", "335100.5", "s", "1511200.5", "e", "S335100E1511200", -(33 + 51 / 60.0), -(151 + 12 / 60.0)},
      {"0005", "000015.0", " ", "0100000.0", " ", "N000015W0100000", 15 / 3600.0, 10},
      {"0006", "123456.7", "S", "0654321.1", "W", "S123456W0654321", -(12 + 34 / 60.0 + 56 / 3600.0),
       65 + 43 / 60.0 + 21 / 3600.0},
  };
  std::vector<DescRecord> marks;
  for (const Row& r : rows) {
    DescRecord m = MarkOne();
    m.SSN = r.ssn;
    m.PID = std::string("QZ00") + std::string(r.ssn).substr(2);
    m.NewText = "THE MARK IS SET IN A ROCK.";
    m.LatHemi = r.latHemi;
    m.Latitude = r.lat;
    m.LonHemi = r.lonHemi;
    m.Longitude = r.lon;
    marks.push_back(m);
  }
  const fs::path source = dir / "quarters.des";
  WriteProject(source, UnifiedHeader("T", ""), marks);
  ASSERT_TRUE(ExportUnifiedDescFile(source.string(), "20260301").written);
  const std::string text = pvtest::ReadBytes(dir / "quarters_ha.txt");
  for (const Row& r : rows) {
    const std::size_t at = text.find(std::string("*10*") + r.ssn);
    ASSERT_NE(at, std::string::npos) << r.ssn;
    EXPECT_EQ(text.substr(at - 6 + 16, 15), r.columns) << r.ssn;
  }
  ASSERT_EQ(Import(text), "");
  for (const Row& r : rows) {
    ASSERT_TRUE(Mark(std::atoi(r.ssn))) << r.ssn;
    const MarkPosition p = PositionOf(CurDesc);
    EXPECT_NEAR(p.latitude.signedDegrees, r.latDegrees, 1e-12) << r.ssn;
    EXPECT_NEAR(p.longitude.signedDegrees, r.lonDegrees, 1e-12) << r.ssn;
    EXPECT_EQ(p.latitude.letter, std::string(r.columns).substr(0, 1)) << r.ssn;
    EXPECT_EQ(p.longitude.letter, std::string(r.columns).substr(7, 1)) << r.ssn;
  }
}

// Record 10's height columns hold a height in metres or nothing. A stored
// field that is no height (a lone "." an earlier B-file import left for
// blank columns, "N/A", a sign alone) was copied as it stood ("."); it is
// written blank, as a blank field is, and read back the mark has no height.
// A height given comes back as the columns hold it; one in feet in metres.
TEST_F(UnifiedImportTest, MarkRecordsRoundTripTheirHeightOrItsAbsence) {
  struct Row {
    const char *ssn, *height, *units;
    const char* columns;  // columns 32-38 of record 10
    const char* back;     // the height read back, trimmed ("" none)
  } rows[] = {
      {"0001", "12.34", "M ", "12.34M ", "12.34"},  // control
      {"0002", "-3.2", "  ", "-3.2 M ", "-3.2"},    // control: below sea level
      {"0003", "332.123", "FT", "101.2M ", "101.2"},  // control: feet in metres
      {"0004", "", "M ", "     M ", ""},
      {"0005", ".", "M ", "     M ", ""},
      {"0006", "    .     ", "M ", "     M ", ""},
      {"0007", ".", "FT", "     M ", ""},
      {"0008", "N/A", "  ", "     M ", ""},
      {"0009", "-", "M ", "     M ", ""},
  };
  std::vector<DescRecord> marks;
  for (const Row& r : rows) {
    DescRecord m = MarkOne();
    m.SSN = r.ssn;
    m.PID = std::string("QZ00") + std::string(r.ssn).substr(2);
    m.OrthoHeight = r.height;
    m.OrthoHeightUnits = r.units;
    marks.push_back(m);
  }
  const fs::path source = dir / "heights.des";
  WriteProject(source, UnifiedHeader("T", ""), marks);
  ASSERT_TRUE(ExportUnifiedDescFile(source.string(), "20260301").written);
  const std::string text = pvtest::ReadBytes(dir / "heights_ha.txt");
  for (const Row& r : rows) {
    const std::size_t at = text.find(std::string("*10*") + r.ssn);
    ASSERT_NE(at, std::string::npos) << r.ssn;
    EXPECT_EQ(text.substr(at - 6 + 31, 7), r.columns) << r.ssn;
  }
  ASSERT_EQ(Import(text), "");
  for (const Row& r : rows) {
    ASSERT_TRUE(Mark(std::atoi(r.ssn))) << r.ssn;
    EXPECT_EQ(CurDesc.OrthoHeight.trimmed(), r.back) << r.ssn;
    EXPECT_EQ(HeightInMetres(CurDesc.OrthoHeight.view(), CurDesc.OrthoHeightUnits.view()).has_value(),
              *r.back != '\0')
        << r.ssn;
  }
}
