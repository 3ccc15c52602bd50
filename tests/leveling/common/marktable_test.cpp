// The mark table's three loaders against small files built column by column
// from the record layouts, and the extent of the loaded positions.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "exchange/dfilewriter.h"
#include "exchange/unifiedexport.h"
#include "leveling/common/marktable.h"
#include "store/markposition.h"
#include "leveling/common/marktabletestutil.h"
#include "platform/oldtext.h"
#include "platform/settings.h"
#include "projectforms/projectheader.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "support/dfilerecords.h"
#include "support/testenv.h"

namespace fs = std::filesystem;
using marktabletest::Put;

namespace {

std::string Setting(const std::string& key) { return GetSetting("Lumbrate", "Settings", key, "<none>"); }

class MarkTableTest : public marktabletest::MarkTableFixture {};

// --- D-file --------------------------------------------------------------------

using pvtest::DRecord;

std::string At(const std::string& ssn, const std::string& pid, const std::string& desig,
               std::initializer_list<std::pair<int, std::string>> more = {}) {
  std::string r = DRecord('@', 585, false, {{2, ssn}, {6, pid}, {13, desig}});
  for (const auto& [col, text] : more) Put(r, col, text);
  return r;
}
std::string L(const std::string& lat, const std::string& lon, const std::string& datum = "83") {
  return DRecord('L', 46, true, {{2, "N"}, {3, lat}, {15, "W"}, {16, lon}, {30, datum}}) + "\n";
}
std::string M(const std::string& height, const std::string& units, const std::string& order) {
  return DRecord('M', 32, true, {{2, height}, {12, units}, {29, order}}) + "\n";
}
std::string ProjectRecords() {
  return DRecord('D', 192, false, {{38, "AC123456"}, {46, "0001"}, {50, "LV"}, {52, "F"},
                                   {53, "QZV"}, {59, "FIELD PARTY ONE"}}) +
         DRecord('A', 281, false, {{2, "LEVEL LINE 7"}}) +
         DRecord('B', 771, false, {{2, "SPRING RUN"}}) + "\n";
}

TEST_F(MarkTableTest, DFileMarksHeightsAndPositions) {
  const std::string dsc =
      ProjectRecords() +
      // An L and an M before any description belong to SSN 0.
      L("010000.00000", "0020000.00000") + M("5", "  ", "1") +
      At("0012", "AB1234", "BM 12",
         {{12, "N"}, {204, "US"}, {206, "MD"}, {211, "ANNE ARUNDEL"}, {273, "B"}, {468, "1987"},
          {582, "0042"}}) +
      L("394530.12345", "0771234.50000") + M("100", "FT", "2") +
      At("0013", "AB1235", "BM 13", {{582, "0007"}}) + M("12.345", "  ", "X");
  marktabletest::Write(dir_ / "a.dsc", dsc);

  std::string msg = "left over";
  LoadMarksFromDsc((dir_ / "a.dsc").string(), msg);
  EXPECT_EQ(msg, "");
  EXPECT_EQ(intLowSSN, 12);  // only descriptions widen the range
  EXPECT_EQ(intHighSSN, 13);

  EXPECT_EQ(strMarkPos[0], "0100000020000");
  EXPECT_EQ(intMarkVOrder[0], 1);

  EXPECT_EQ(strMarkPid[12], "AB1234");
  EXPECT_EQ(strMarkDesig[12], "BM 12" + std::string(45, ' '));  // as stored
  EXPECT_TRUE(blnMarkInDsc[12]);
  EXPECT_TRUE(blnMarkNotFound[12]);
  EXPECT_EQ(strMarkCountry[12], "US");
  EXPECT_EQ(strMarkState[12], "MD");
  EXPECT_EQ(strMarkCounty[12], "ANNE ARUNDEL");
  EXPECT_EQ(strMarkStability[12], "B");
  EXPECT_EQ(dtmMarkYearSet[12], DateSerial(1987, 1, 1));
  EXPECT_EQ(strMarkPos[12], "3945300771234");
  EXPECT_EQ(strMarkHDatum[12], "83");
  EXPECT_NEAR(dblMarkLat[12], (39 + 45 / 60.0 + 30.12345 / 3600) * 3.14159265358979 / 180, 1e-12);
  EXPECT_NEAR(dblMarkLon[12], (77 + 12 / 60.0 + 34.5 / 3600) * 3.14159265358979 / 180, 1e-12);
  // 100 US survey feet, in metres at full precision: each product rounds
  // it where it writes its field.
  EXPECT_EQ(strMarkElev[12], "30.48006096012195");
  EXPECT_EQ(intMarkVOrder[12], 2);
  EXPECT_TRUE(blnMarkHasPubElev[12]);

  // Column 29 "X" is no vertical order.
  EXPECT_EQ(strMarkElev[13], "12.345    ");
  EXPECT_EQ(intMarkVOrder[13], 0);
  EXPECT_FALSE(blnMarkHasPubElev[13]);
  EXPECT_FALSE(blnMarkNotFound[13]);

  EXPECT_EQ(intMaxDescSeq, 42);
  EXPECT_EQ(strLatHemi, "N");
  EXPECT_EQ(strLonHemi, "W");
  EXPECT_EQ(Setting("Accession"), "AC123456");
  EXPECT_EQ(Setting("PartNumber"), "0001");
  EXPECT_EQ(Setting("JobCode"), "LV");
  EXPECT_EQ(Setting("AgcyCat"), "F");
  EXPECT_EQ(Setting("Agency"), "QZV");
  EXPECT_EQ(Setting("AgencyFullName"), "FIELD PARTY ONE");
  EXPECT_EQ(Setting("ProjTitle"), "LEVEL LINE 7");
  EXPECT_EQ(Setting("ProjComment"), "SPRING RUN");
}

TEST_F(MarkTableTest, DFileMissingEmptyAndHeaderOnly) {
  std::string msg;
  const fs::path missing = dir_ / "missing.dsc";
  LoadMarksFromDsc(missing.string(), msg);
  EXPECT_EQ(msg, "File " + missing.string() + " not found.");
  EXPECT_FALSE(fs::exists(missing));  // opened read-only: nothing created

  marktabletest::Write(dir_ / "empty.dsc", "");
  LoadMarksFromDsc((dir_ / "empty.dsc").string(), msg);
  EXPECT_EQ(msg, "Zero-length .dsc file!");

  marktabletest::Write(dir_ / "head.dsc", ProjectRecords());
  LoadMarksFromDsc((dir_ / "head.dsc").string(), msg);
  EXPECT_EQ(msg, "");
  EXPECT_EQ(intLowSSN, 9999);
  EXPECT_EQ(intHighSSN, 1);
}

TEST_F(MarkTableTest, DFileBadSsnShortRecordAndGarbage) {
  // An SSN outside the table skips its description and the records after
  // it; the range is widened only by marks that were stored.
  const std::string dsc = At("0005", "AB0005", "FIVE") + L("100000", "0200000") +
                          At("-017", "AB0017", "BAD") + L("110000", "0210000") + M("9", "  ", "1") +
                          At("0006", "AB0006", "SIX") + "xyz" + L("120000", "0220000").substr(0, 25);
  marktabletest::Write(dir_ / "bad.dsc", dsc);
  std::string msg;
  LoadMarksFromDsc((dir_ / "bad.dsc").string(), msg);
  EXPECT_EQ(intLowSSN, 5);
  EXPECT_EQ(intHighSSN, 6);
  EXPECT_EQ(strMarkPos[5], "1000000200000");
  EXPECT_EQ(intMarkVOrder[5], 0);  // the bad mark's M went nowhere
  EXPECT_EQ(strMarkDesig[6].substr(0, 3), "SIX");
  EXPECT_EQ(strMarkPos[6], "1200000220000");  // what the short record held
  EXPECT_NE(msg.find("SSN \"-017\" is outside 0-9999; record skipped."), std::string::npos) << msg;
  EXPECT_NE(msg.find("horizontal position record at byte"), std::string::npos) << msg;
  EXPECT_NE(msg.find("3 byte(s) that begin no record"), std::string::npos) << msg;
}

// Description headers cut short and closed by their NUL: the NUL stands in
// the designation's columns and was once kept there, so every B and E record
// written from the mark carried it (and Import .lvl Files refused the file).
TEST_F(MarkTableTest, DFileShortDescriptionHeaderEndsInABlank) {
  const std::string dsc = At("0012", "AB1234", "BM 12").substr(0, 17) + std::string(1, '\0') + "\n" +
                          L("394530.12345", "0771234.50000") +
                          At("0013", "AB1235", "BM 13 LONGER").substr(0, 24) + std::string(1, '\0') + "\n";
  marktabletest::Write(dir_ / "short.dsc", dsc);
  std::string msg;
  LoadMarksFromDsc((dir_ / "short.dsc").string(), msg);
  EXPECT_EQ(strMarkDesig[12], "BM 12" + std::string(45, ' '));
  EXPECT_EQ(strMarkDesig[13], "BM 13 LONGER" + std::string(38, ' '));
  EXPECT_EQ(strMarkPos[12], "3945300771234");
  for (int ssn : {12, 13}) EXPECT_EQ(strMarkDesig[ssn].find('\0'), std::string::npos) << ssn;
  EXPECT_NE(msg.find("is shorter than"), std::string::npos) << msg;
}

// --- Project file ----------------------------------------------------------------

TEST_F(MarkTableTest, ProjectHeaderAndMarks) {
  DescRecord h = marktabletest::Header();
  std::vector<DescRecord> marks;
  DescRecord m = marktabletest::Mark("0012", "AB1234", "  BM 12 WITH A DESIGNATION LONGER THAN THIRTY  ",
                                     "094530.12345", "0771234.00000");
  m.County = "  HOWARD";
  m.Country = "US";
  m.State = "MD";
  m.OrthoHeight = "  123.4567";
  m.VOrder = "1";
  m.SurfStability = "C";
  m.DateSet = "19870612";
  m.Condition = "N";
  marks.push_back(m);
  DescRecord twice = marktabletest::Mark("0012", "AB9999", "BM 12 AGAIN", "094530", "0771234");
  marks.push_back(twice);  // later record: designation and PID win, flags stay
  DescRecord unpositioned = marktabletest::Mark("0020", "AB0020", "NOWHERE", "", "");
  unpositioned.DateSet = "940612";  // yyyymm: year 9406 is no year, none taken
  marks.push_back(unpositioned);
  strDesFileName = marktabletest::WriteProject(dir_ / "p.des", h, marks).string();

  ProjectDataBoxes form;
  std::string msg = "kept until the first angle";
  LoadMarksFromProject(msg, &form);
  // A mark without a position is no invalid angle: the message is the
  // last angle read's (the second record's), and the load does not fail.
  EXPECT_EQ(msg, "");
  EXPECT_EQ(intLowSSN, 12);
  EXPECT_EQ(intHighSSN, 20);
  EXPECT_EQ(strMarkDesig[12], "BM 12 AGAIN");
  EXPECT_EQ(strMarkPid[12], "AB9999");
  EXPECT_EQ(strMarkPos[12], "0945300771234");
  EXPECT_TRUE(blnMarkHasPubElev[12]);   // set by the first record, kept
  EXPECT_EQ(intMarkVOrder[12], 0);      // the second record has none
  EXPECT_TRUE(blnMarkNotFound[12]);
  EXPECT_EQ(dtmMarkYearSet[12], DateSerial(1987, 1, 1));
  // A blank position is no position (not 0 deg 0 min 0 sec).
  EXPECT_EQ(strMarkPos[20], "");
  EXPECT_EQ(dblMarkLat[20], 0);
  EXPECT_EQ(dtmMarkYearSet[20], 0.0);

  EXPECT_EQ(Setting("Accession"), "AC123456");
  EXPECT_EQ(Setting("PartNumber"), "0002");
  EXPECT_EQ(Setting("AgencyFullName"), "FIELD PARTY ONE");
  EXPECT_EQ(Setting("ProjComment"), "SPRING RUN");
  EXPECT_EQ(Setting("ProjTitle"), "<none>");
  EXPECT_EQ(Setting("State"), "VA");
  EXPECT_EQ(strProjTitle, "LEVEL LINE 7");
  EXPECT_EQ(strDefState, "VA");
  EXPECT_EQ(form.Accession, "AC123456");
  EXPECT_EQ(form.JobCode, "LV");
  EXPECT_EQ(form.Agency, "QZV");
  EXPECT_EQ(form.AgcyName, "FIELD PARTY ONE");
  EXPECT_EQ(form.VDatum, "88");

  // One designation longer than 30 characters is cut after trimming.
  marks.resize(1);
  strDesFileName = marktabletest::WriteProject(dir_ / "p1.des", h, marks).string();
  LoadMarksFromProject(msg);
  EXPECT_EQ(msg, "");
  EXPECT_EQ(strMarkDesig[12], "BM 12 WITH A DESIGNATION LONGE");
  EXPECT_EQ(strMarkCounty[12], "HOWARD");
  EXPECT_EQ(strMarkElev[12], "  123.4567");
  EXPECT_EQ(intMarkVOrder[12], 1);
  EXPECT_EQ(strMarkStability[12], "C");
}

TEST_F(MarkTableTest, ProjectHeaderOnlyMissingAndDamaged) {
  strProjTitle = "ALREADY";
  strDefState = "NC";
  strDesFileName = marktabletest::WriteProject(dir_ / "h.des", marktabletest::Header(), {}).string();
  std::string msg;
  LoadMarksFromProject(msg);
  EXPECT_EQ(msg, "");
  EXPECT_EQ(intLowSSN, 9999);
  EXPECT_EQ(intHighSSN, 1);
  EXPECT_EQ(strProjTitle, "ALREADY");
  EXPECT_EQ(strDefState, "NC");

  strDesFileName = (dir_ / "none.des").string();
  LoadMarksFromProject(msg);
  EXPECT_EQ(msg, "File " + strDesFileName + " not found.");
  EXPECT_FALSE(fs::exists(strDesFileName));

  // A partial last record: the whole ones load, and the damage is named.
  const fs::path p = marktabletest::WriteProject(
      dir_ / "cut.des", marktabletest::Header(),
      {marktabletest::Mark("0003", "AB0003", "THREE", "100000", "0200000")});
  marktabletest::Write(p, pvtest::ReadBytes(p) + "0004");
  strDesFileName = p.string();
  LoadMarksFromProject(msg);
  EXPECT_EQ(msg, "The .des file appears corrupted.");
  EXPECT_EQ(strMarkDesig[3], "THREE");

  // A bad SSN skips that mark only.
  strDesFileName = marktabletest::WriteProject(
                       dir_ / "bad.des", marktabletest::Header(),
                       {marktabletest::Mark("-2  ", "AB0002", "BAD", "100000", "0200000"),
                        marktabletest::Mark("0004", "AB0004", "FOUR", "100000", "0200000")})
                       .string();
  LoadMarksFromProject(msg);
  EXPECT_EQ(msg, "Record 2: SSN \"-2\" is outside 0-9999; record skipped.");
  EXPECT_EQ(intLowSSN, 4);
  EXPECT_EQ(strMarkDesig[4], "FOUR");
}

// A blank SSN is no mark 0. A project's slot with a blank SSN is a deleted
// one: passed over without a word (it made mark 0 and widened the range to
// 0). A description file's *10* line or a D-file's description with a blank
// SSN is skipped with the records after it and named.
TEST_F(MarkTableTest, ABlankSsnIsNoMarkZero) {
  DescRecord deleted;
  ClearRecord(deleted);
  strDesFileName = marktabletest::WriteProject(
                       dir_ / "deleted.des", marktabletest::Header(),
                       {marktabletest::Mark("0004", "AB0004", "FOUR", "100000", "0200000"), deleted,
                        marktabletest::Mark("0005", "AB0005", "FIVE", "110000", "0210000")})
                       .string();
  std::string msg = "x";
  LoadMarksFromProject(msg);
  EXPECT_EQ(msg, "");
  EXPECT_EQ(intLowSSN, 4);
  EXPECT_EQ(intHighSSN, 5);
  EXPECT_EQ(strMarkDesig[5], "FIVE");

  std::string line10(80, ' ');
  Put(line10, 8, "10");
  Put(line10, 73, "AB0000");
  const std::string text = line10 + "\r\n       13 NO SSN\r\n       10 0007\r\n       13 SEVEN\r\n";
  marktabletest::Write(dir_ / "blank.lst", text);
  strUnifiedDescFileName = (dir_ / "blank.lst").string();
  LoadMarksFromDescFile(msg);
  EXPECT_EQ(msg, "Line 1: SSN blank (columns 11-14); record skipped.");
  EXPECT_EQ(strMarkDesig[0], "");
  EXPECT_EQ(strMarkPid[0], "");
  EXPECT_EQ(strMarkDesig[7], "SEVEN");
  EXPECT_EQ(intLowSSN, 7);

  marktabletest::Write(dir_ / "blank.dsc", At("    ", "AB0000", "NO SSN") + L("100000", "0200000") +
                                                At("0006", "AB0006", "SIX"));
  LoadMarksFromDsc((dir_ / "blank.dsc").string(), msg);
  EXPECT_EQ(msg, "Description at byte 1: SSN blank (columns 2-5); record skipped.");
  EXPECT_EQ(strMarkDesig[0], "");
  EXPECT_EQ(strMarkPos[0], "");
  EXPECT_EQ(strMarkDesig[6].substr(0, 3), "SIX");
  EXPECT_EQ(intLowSSN, 6);
}

// Half a position is none: a description file's *10* line with its
// longitude blank gives the mark no packed position and no angles (it was
// kept as the latitude and seven blanks, which the UTM coordinates
// projected from longitude 0), as a D-file's blank angle already does.
TEST_F(MarkTableTest, HalfAPositionIsNone) {
  const auto line10 = [](const std::string& ssn, const std::string& lat, const std::string& lon) {
    std::string l(80, ' ');
    Put(l, 8, "10");
    Put(l, 11, ssn);
    Put(l, 17, "N");
    Put(l, 18, lat);
    Put(l, 24, "W");
    Put(l, 25, lon);
    return l + "\r\n";
  };
  marktabletest::Write(dir_ / "half.lst", line10("0008", "385959", "       ") + line10("0009", "      ", "0765432") +
                                               line10("0010", "385959", "0765432"));
  strUnifiedDescFileName = (dir_ / "half.lst").string();
  std::string msg = "x";
  LoadMarksFromDescFile(msg);
  EXPECT_EQ(msg, "");
  for (const int ssn : {8, 9}) {
    EXPECT_EQ(strMarkPos[ssn], "") << ssn;
    EXPECT_EQ(dblMarkLat[ssn], 0) << ssn;
    EXPECT_EQ(dblMarkLon[ssn], 0) << ssn;
  }
  EXPECT_EQ(strMarkPos[10], "3859590765432");
  EXPECT_NE(dblMarkLon[10], 0);
}

// A stored position that holds no angle (a lone "." or "-") is no
// position: it loaded silently as 0 degrees, and the abstract wrote
// 0000000770122 over the mark's *30*. The loaders name it; a blank one
// stays without a word, a position given is taken (the controls).
TEST_F(MarkTableTest, APositionHoldingNoAngleIsNoneAndNamed) {
  DescRecord h = marktabletest::Header();
  const std::vector<DescRecord> marks = {
      marktabletest::Mark("0012", "AB1234", "GIVEN", "380000.00000", "0770122.00000"),
      marktabletest::Mark("0013", "AB1235", "DOT", ".", "0770122.00000"),
      marktabletest::Mark("0014", "AB1236", "DASH", "380000.00000", "-"),
      marktabletest::Mark("0015", "AB1237", "BLANK", "", "")};
  strDesFileName = marktabletest::WriteProject(dir_ / "dot.des", h, marks).string();
  std::string msg;
  LoadMarksFromProject(msg);
  EXPECT_EQ(msg,
            "Record 3: mark 13 position \".\" \"0770122.00000\" holds no angle; the mark has no position.\r\n"
            "Record 4: mark 14 position \"380000.00000\" \"-\" holds no angle; the mark has no position.");
  EXPECT_EQ(strMarkPos[12], "3800000770122");
  for (const int ssn : {13, 14, 15}) {
    EXPECT_EQ(strMarkPos[ssn], "") << ssn;
    EXPECT_EQ(dblMarkLat[ssn], 0) << ssn;
    EXPECT_EQ(dblMarkLon[ssn], 0) << ssn;
  }

  // A description file's *10* line the same.
  const auto line10 = [](const std::string& ssn, const std::string& lat, const std::string& lon) {
    std::string l(80, ' ');
    Put(l, 8, "10");
    Put(l, 11, ssn);
    Put(l, 17, "N");
    Put(l, 18, lat);
    Put(l, 24, "W");
    Put(l, 25, lon);
    return l + "\r\n";
  };
  marktabletest::Write(dir_ / "dot.lst", line10("0008", "     .", "0765432") + line10("0010", "385959", "0765432"));
  strUnifiedDescFileName = (dir_ / "dot.lst").string();
  msg = "x";
  LoadMarksFromDescFile(msg);
  EXPECT_EQ(msg, "Line 1: mark 8 position \".\" \"0765432\" holds no angle; the mark has no position.");
  EXPECT_EQ(strMarkPos[8], "");
  EXPECT_EQ(dblMarkLat[8], 0);
  EXPECT_EQ(strMarkPos[10], "3859590765432");
}

// A D-file after a project keeps what the D-file loader does not clear.
TEST_F(MarkTableTest, LoadersKeepWhatTheyDoNotClear) {
  DescRecord m = marktabletest::Mark("0007", "AB0007", "SEVEN", "100000", "0200000");
  m.OrthoHeight = "7.5";
  m.VOrder = "3";
  m.DateSet = "1990";
  strDesFileName = marktabletest::WriteProject(dir_ / "k.des", marktabletest::Header(), {m}).string();
  std::string msg;
  LoadMarksFromProject(msg);
  ASSERT_EQ(msg, "");
  marktabletest::Write(dir_ / "k.dsc", At("0008", "AB0008", "EIGHT"));
  LoadMarksFromDsc((dir_ / "k.dsc").string(), msg);
  ASSERT_EQ(msg, "");
  // Cleared by the D-file loader:
  EXPECT_EQ(strMarkDesig[7], "");
  EXPECT_EQ(strMarkPid[7], "");
  // Kept:
  EXPECT_EQ(strMarkPos[7], "1000000200000");
  EXPECT_EQ(strMarkElev[7], "7.5       ");
  EXPECT_EQ(intMarkVOrder[7], 3);
  EXPECT_EQ(dtmMarkYearSet[7], DateSerial(1990, 1, 1));
  EXPECT_EQ(intLowSSN, 8);
  EXPECT_EQ(intHighSSN, 8);

  // The description file clears positions but keeps PIDs and elevations.
  strUnifiedDescFileName = (dir_ / "k.lst").string();
  marktabletest::Write(dir_ / "k.lst", "       10 0009\r\n");
  LoadMarksFromDescFile(msg);
  EXPECT_EQ(strMarkPos[7], "");
  EXPECT_EQ(strMarkPid[8], "AB0008");
  EXPECT_EQ(strMarkElev[7], "7.5       ");
}

// --- Description file ----------------------------------------------------------------

TEST_F(MarkTableTest, DescriptionFileRecords) {
  strDefCountry = "US";
  std::string line10(80, ' ');
  Put(line10, 8, "10");
  Put(line10, 11, "0031");
  Put(line10, 18, "385959");
  Put(line10, 25, "0765432");
  Put(line10, 47, "DE");
  Put(line10, 49, "KENT");
  Put(line10, 73, "AB3100");
  std::string line13(80, ' ');
  Put(line13, 8, "13");
  Put(line13, 11, "  BM 31");
  std::string line20(40, ' ');
  Put(line20, 8, "20");
  Put(line20, 33, "1955");
  std::string early = "       13 BEFORE ANY MARK";
  const std::string text = early + "\r\n" + line10 + "\r\n" + line13 + "\n" + line20 + "\r\n" +
                           "       99 OTHER TYPE\r\n";
  marktabletest::Write(dir_ / "d.tvl", text);
  strUnifiedDescFileName = (dir_ / "d.tvl").string();
  std::string msg = "x";
  LoadMarksFromDescFile(msg);
  EXPECT_EQ(msg, "");
  EXPECT_EQ(strMarkDesig[0], "BEFORE ANY MARK");
  EXPECT_EQ(strMarkPos[31], "3859590765432");
  EXPECT_NEAR(dblMarkLat[31], (38 + 59 / 60.0 + 59 / 3600.0) * 3.14159265358979 / 180, 1e-12);
  EXPECT_EQ(strMarkCountry[31], "US");
  EXPECT_EQ(strMarkState[31], "DE");
  EXPECT_EQ(strMarkCounty[31], "KENT");
  EXPECT_EQ(strMarkPid[31], "AB3100");
  EXPECT_EQ(strMarkDesig[31], "BM 31");
  EXPECT_EQ(dtmMarkYearSet[31], DateSerial(1955, 1, 1));
  EXPECT_EQ(intLowSSN, 31);
  EXPECT_EQ(intHighSSN, 31);

  marktabletest::Write(dir_ / "bin.lst", std::string("AB\0C rest", 9));
  strUnifiedDescFileName = (dir_ / "bin.lst").string();
  LoadMarksFromDescFile(msg);
  EXPECT_EQ(msg.substr(0, msg.find("\r\n")),
            "File " + strUnifiedDescFileName + " in binary format.");
  EXPECT_EQ(strMarkPos[31], "");  // cleared before the test

  strUnifiedDescFileName = (dir_ / "none.lst").string();
  LoadMarksFromDescFile(msg);
  EXPECT_EQ(msg, "File " + strUnifiedDescFileName + " not found.");
  EXPECT_FALSE(fs::exists(strUnifiedDescFileName));
}

// The hemisphere letters of the loaded positions give the extent its
// signs, as the values of the table count (latitude north, longitude west):
// south and east are negative. An eastern project's extent was given as
// west longitudes, and its middle chose the zone on the other side of the
// globe. Its angles too are signed now.
TEST_F(MarkTableTest, MarkExtentOfSouthernAndEasternMarks) {
  const std::string dsc =
      At("0001", "AB0001", "ONE") +
      DRecord('L', 46, true, {{2, "S"}, {3, "335136.00000"}, {15, "E"}, {16, "1511240.00000"}, {30, "83"}}) +
      "\n" + At("0002", "AB0002", "TWO") +
      DRecord('L', 46, true, {{2, "s"}, {3, "334500.00000"}, {15, "e"}, {16, "1511800.00000"}, {30, "83"}}) + "\n";
  marktabletest::Write(dir_ / "se.dsc", dsc);
  std::string msg;
  LoadMarksFromDsc((dir_ / "se.dsc").string(), msg);
  ASSERT_EQ(msg, "");
  EXPECT_EQ(strMarkPos[1], "3351361511240");
  EXPECT_NEAR(dblMarkLat[1], -(33 + 51 / 60.0 + 36 / 3600.0) * 3.14159265358979 / 180, 1e-12);
  EXPECT_NEAR(dblMarkLon[2], -(151 + 18 / 60.0) * 3.14159265358979 / 180, 1e-12);
  double minLat = 0, minLon = 0, maxLat = 0, maxLon = 0;
  GetMarkExtent(minLat, minLon, maxLat, maxLon);
  EXPECT_NEAR(minLat, -33.86, 1e-9);
  EXPECT_NEAR(maxLat, -33.75, 1e-9);
  EXPECT_NEAR(minLon, -151.3, 1e-9);
  EXPECT_NEAR(maxLon, -(151 + 12 / 60.0 + 40 / 3600.0), 1e-9);
}

// Record 10's position columns and a D-file's position record are read as
// the project's record is read, whatever form the text was stored in: a
// unified file an earlier build wrote with the longitude's degrees
// unpadded ("W770041." for 77 00 41 W) gave the packed position
// "380000770041." (770 degrees to every product of the table), and letters
// in lower case or left blank read by the one hemisphere rule.
TEST_F(MarkTableTest, EverySourceReadsAStoredPositionAsItsValue) {
  const auto line10 = [](const std::string& ssn, const std::string& position) {
    std::string l(80, ' ');
    Put(l, 8, "10");
    Put(l, 11, ssn);
    Put(l, 17, position);
    return l + "\r\n";
  };
  const double deg = 3.14159265358979323846 / 180;
  struct Case {
    const char* tvl;                      // columns 17-31 of record 10
    const char* dLatHemi;                 // the same mark in a D-file
    const char* dLat;
    const char* dLonHemi;
    const char* dLon;
    const char* pos;                      // the packed position of the table
    double lat, lon;                      // degrees, north and west positive
  };
  const Case cases[] = {
      {"N380000W0770041", "N", "380000.12345", "W", "0770041.12345", "3800000770041", 38, 77 + 41 / 3600.0},
      // Unpadded degrees as an earlier build wrote them.
      {"N380000W770041.", "N", "380000.12345", "W", "770041.12345", "3800000770041", 38, 77 + 41 / 3600.0},
      {"N53000.W771500.", "N", "53000.12345", "W", "771500.12345", "0530000771500", 5.5, 77.25},
      // Lower-case letters: south and east.
      {"s335200e1511200", "s", "335200.00000", "e", "1511200.00000", "3352001511200", -(33 + 52 / 60.0),
       -(151.2)},
      // Blank letters read as north and west; 0 degrees is a position.
      {" 000000 0000000", " ", "000000.00000", " ", "0000000.00000", "0000000000000", 0, 0},
      {"S000010E1795950", "S", "000010.00000", "E", "1795950.00000", "0000101795950", -10 / 3600.0,
       -(179 + 59 / 60.0 + 50 / 3600.0)},
  };
  std::string tvl, dsc;
  int ssn = 40;
  for (const Case& c : cases) {
    tvl += line10(std::to_string(ssn), c.tvl);
    dsc += At(std::to_string(ssn), "AB" + std::to_string(ssn), "MARK") +
           pvtest::DRecord('L', 46, true, {{2, c.dLatHemi}, {3, c.dLat}, {15, c.dLonHemi}, {16, c.dLon}, {30, "83"}}) +
           "\n";
    ++ssn;
  }
  marktabletest::Write(dir_ / "old.ha", tvl);
  marktabletest::Write(dir_ / "old.dsc", dsc);
  for (const bool fromDsc : {false, true}) {
    std::string msg = "x";
    if (fromDsc) {
      LoadMarksFromDsc((dir_ / "old.dsc").string(), msg);
    } else {
      strUnifiedDescFileName = (dir_ / "old.ha").string();
      LoadMarksFromDescFile(msg);
    }
    EXPECT_EQ(msg, "");
    ssn = 40;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(fromDsc ? "D-file " : "unified ") + c.tvl);
      EXPECT_EQ(strMarkPos[ssn], c.pos);
      // The D-file's seconds carry decimals (0.12345 s is 6e-7 rad).
      EXPECT_NEAR(dblMarkLat[ssn], c.lat * deg, 1e-6);
      EXPECT_NEAR(dblMarkLon[ssn], c.lon * deg, 1e-6);
      ++ssn;
    }
  }
}

// Marks stored padded, unpadded, with blank or lower-case letters, in every
// quarter and on both sides of 0 and 180 degrees, exported to a D-file and a
// unified file: each of the three sources gives the mark table the same
// packed position and angles on the same side (the unified file holds whole
// seconds).
TEST_F(MarkTableTest, EachExportGivesTheTableWhatTheProjectGives) {
  struct Row {
    const char *latHemi, *lat, *lonHemi, *lon;
  } rows[] = {
      {"N", "384512.12345", "W", "0771234.12345"},  // control
      {"n", "53000.5", "w", "771500.5"},
      {" ", "000000.0", " ", "0000000.0"},
      {"s", "335136.0", "e", "1511240.0"},
      {"S", "000010.0", "E", "1795950.0"},
      {"N", "000010.0", "W", "1795950.0"},
      {"s", "12345.6", "w", "1800000.0"},
      {"n", "123456.7", "e", "0000010.0"},
  };
  std::vector<DescRecord> marks;
  int ssn = 60;
  for (const Row& r : rows) {
    const std::string text = std::to_string(ssn);
    DescRecord m = marktabletest::Mark("00" + text, "AB00" + text, "MARK " + text, "", "");
    SetPosition(m, {r.lat, r.latHemi}, {r.lon, r.lonHemi});
    m.HDatum = "83";
    marks.push_back(m);
    ++ssn;
  }
  const fs::path des = marktabletest::WriteProject(dir_ / "round.des", marktabletest::Header(), marks);
  strDesFileName = des.string();
  std::string msg;
  LoadMarksFromProject(msg);
  ASSERT_EQ(msg, "");
  std::vector<std::string> pos;
  std::vector<double> lat, lon;
  for (std::size_t i = 0; i < marks.size(); ++i) {
    pos.push_back(strMarkPos[60 + i]);
    lat.push_back(dblMarkLat[60 + i]);
    lon.push_back(dblMarkLon[60 + i]);
  }
  // The D-file's mark records as the export writes them (positions to five
  // decimals of the second).
  const fs::path dsc = dir_ / "round.dsc";
  strSupportPath = pvtest::SupportDir().string() + "/";  // the agency and county tables
  std::string dfile;
  long recordNumber = 2;
  for (DescRecord m : marks) {
    std::string error;
    dfile += BuildDFileMark(m, recordNumber++, 5, error);
    ASSERT_EQ(error, "");
  }
  marktabletest::Write(dsc, dfile);
  ASSERT_TRUE(ExportUnifiedDescFile(des.string(), "20260301").written);
  for (const bool fromDsc : {true, false}) {
    ResetMarkTable();
    if (fromDsc) {
      LoadMarksFromDsc(dsc.string(), msg);
    } else {
      strUnifiedDescFileName = UnifiedDescFilePath(des.string());
      LoadMarksFromDescFile(msg);
    }
    EXPECT_EQ(msg, "");
    for (std::size_t i = 0; i < marks.size(); ++i) {
      SCOPED_TRACE(std::string(fromDsc ? "D-file " : "unified ") + rows[i].latHemi + rows[i].lat + " " +
                   rows[i].lonHemi + rows[i].lon);
      EXPECT_EQ(strMarkPos[60 + i], pos[i]);
      EXPECT_NEAR(dblMarkLat[60 + i], lat[i], 1e-5);
      EXPECT_NEAR(dblMarkLon[60 + i], lon[i], 1e-5);
      EXPECT_EQ(dblMarkLat[60 + i] < 0, lat[i] < 0);
      EXPECT_EQ(dblMarkLon[60 + i] < 0, lon[i] < 0);
    }
  }
}

TEST_F(MarkTableTest, MarkExtent) {
  double a, b, c, d;
  GetMarkExtent(a, b, c, d);
  EXPECT_EQ(std::vector<double>({a, b, c, d}), std::vector<double>({90, 360, 0, 0}));
  intLowSSN = 1;
  intHighSSN = 3;
  strMarkPos[1] = "3830000763000";
  strMarkPos[2] = "0000000770000";  // latitude 0 does not count
  strMarkPos[3] = "3900000000000";
  GetMarkExtent(a, b, c, d);
  EXPECT_DOUBLE_EQ(a, 38.5);
  EXPECT_DOUBLE_EQ(b, 76.5);
  EXPECT_DOUBLE_EQ(c, 39);
  EXPECT_DOUBLE_EQ(d, 77);
}

}  // namespace
