// One leveling job whose marks hold the odd cases of a mark's height and
// identity (a height in feet, a height on datum 29 in a datum-88 job, a long
// designation, a mark without a position, no description file), run
// through every product that shows them; each value beside the one worked
// out by hand. The job is described twice, by its project file and by the
// D-file Parvane exports from it (at precision 0: whole seconds, the
// fraction cut), and both descriptions must give every product one value.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "checkstate.h"
#include "leveling/build/elevcompare.h"
#include "leveling/build/markidentity.h"
#include "leveling/build/obsreader.h"
#include "leveling/common/jobrules.h"
#include "leveling/common/markproducts.h"
#include "leveling/common/marktable.h"
#include "leveling/common/marktabletestutil.h"
#include "leveling/common/programwide.h"
#include "platform/fileops.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"
#include "support/columns.h"
#include "support/dfilerecords.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

// The job's marks.
//  0001 ALPHA: 328.083 ft, datum 88 (hand: 328.083 / 3.28083333333333 =
//       99.99990 m, "100.000" to three decimals); at 38 00 00.77 N,
//       077 01 22.60 W (whole seconds cut: 380000 0770122).
//  0002 a designation of 28 characters; 332.123 ft on datum 29 (101.231 m,
//       not the job's datum).
//  0003 DELTA: 100.000 m, datum 88; described without a position.
const std::string kLongDesig = "CHARLIE RESET 1990 ABCDEFGHI";  // 28 characters
const std::string kLongDesigHeld = "CHARLIE RESET 1990 ABCDEF";   // what *30* holds (25)

std::vector<DescRecord> ProjectMarks() {
  DescRecord alpha = marktabletest::Mark("0001", "AB0001", "ALPHA", "380000.77000", "0770122.60000");
  alpha.OrthoHeight = "328.083";
  alpha.OrthoHeightUnits = "FT";
  alpha.VDatum = "88";
  alpha.VSource = "A";
  alpha.VOrder = "1";
  DescRecord charlie = marktabletest::Mark("0002", "AB0002", kLongDesig, "380100.40000", "0770200.10000");
  charlie.OrthoHeight = "332.123";
  charlie.OrthoHeightUnits = "FT";
  charlie.VDatum = "29";
  charlie.VSource = "A";
  charlie.VOrder = "1";
  DescRecord delta = marktabletest::Mark("0003", "AB0003", "DELTA", "", "");
  delta.LatHemi = "";
  delta.LonHemi = "";
  delta.OrthoHeight = "100.000";
  delta.OrthoHeightUnits = "M ";
  delta.VDatum = "88";
  delta.VSource = "A";
  delta.VOrder = "1";
  return {alpha, charlie, delta};
}

// The same marks as the D-file gives them: positions at precision 0, the
// heights as stored (feet with "FT"), the mark without a position with 13
// blank characters in its position columns.
std::string DFile() {
  using pvtest::DRecord;
  const auto mark = [](const std::string& ssn, const std::string& desig) {
    return DRecord('@', 585, false, {{2, ssn}, {6, "AB" + ssn}, {13, desig}, {204, "US"}});
  };
  const auto pos = [](const std::string& lat, const std::string& lon) {
    return DRecord('L', 46, true, {{2, "N"}, {3, lat}, {15, "W"}, {16, lon}, {30, "83"}}) + "\n";
  };
  const auto height = [](const std::string& h, const std::string& units, const std::string& datum) {
    return DRecord('M', 32, true, {{2, h}, {12, units}, {14, "A"}, {15, datum}, {29, "1"}}) + "\n";
  };
  return pvtest::LevelingDFileHead() + mark("0001", "ALPHA") + pos("380000", "0770122") +
         height("328.083", "FT", "88") + mark("0002", kLongDesig) + pos("380100", "0770200") +
         height("332.123", "FT", "29") + mark("0003", "DELTA") + pos("", "") + height("100.000", "M ", "88");
}

// A *30* record: SSN, designation (25 columns), field elevation, PID and
// packed position.
std::string Point(const std::string& seq, const std::string& ssn, const std::string& desig,
                  const std::string& elev, const std::string& pid, const std::string& pos) {
  return pvtest::Columns(
      {{1, seq + "*30*" + ssn}, {15, desig.substr(0, 25)}, {40, "MT"}, {42, "   0.000"}, {50, "MT"}, {52, elev},
       {62, pid}, {68, pos}});
}

// The job's observation file: datum 88 in its identification record; the
// third mark's record holds the position the field party took.
std::vector<std::string> ObsLines() {
  return {pvtest::Columns({{1, "000010*L1*VERTOBS QZV   QZV"}, {67, "88"}, {73, "20150704"}}),
          Point("000020", "0001", "ALPHA", " 100.00000", "AB0001", "3800000770122"),
          Point("000030", "0002", kLongDesig, " 101.23100", "AB0002", "3801000770200"),
          Point("000040", "0003", "DELTA", " 100.00000", "AB0003", "3800000770122"),
          "000050*L1*"};
}

class MarkJobTest : public marktabletest::MarkTableFixture {
 protected:
  void SetUp() override {
    MarkTableFixture::SetUp();
    SetUpLevelingCheckState();
    ResetMarkTable();
    prompts_ = std::make_shared<ScriptedPrompts>();
    InstallPrompts(prompts_);
    des_ = marktabletest::WriteProject(dir_ / "job.des", marktabletest::Header(), ProjectMarks()).string();
    dsc_ = (dir_ / "job.dsc").string();
    pvtest::WriteBytes(dsc_, DFile());
    strVertObsFileName = (dir_ / "job.hgz").string();
    pvtest::WriteBytes(strVertObsFileName, JoinCrLf(ObsLines()) + "\r\n");
    strJobVDatum = "88";
  }
  void TearDown() override {
    InstallPrompts(std::make_shared<ScriptedPrompts>());
    ResetMarkTable();
    MarkTableFixture::TearDown();
  }
  void LoadProject() {
    ResetMarkTable();
    strDesFileName = des_;
    std::string msg;
    LoadMarksFromProject(msg);
    ASSERT_EQ(msg, "");
  }
  void LoadDFile() {
    ResetMarkTable();
    std::string msg;
    LoadMarksFromDsc(dsc_, msg);
    ASSERT_EQ(msg, "");
  }
  std::shared_ptr<ScriptedPrompts> prompts_;
  std::string des_, dsc_;
};

// The mark table from either description: the height in metres, its datum,
// the packed position cut to whole seconds, no position for DELTA. The
// project loader gave ALPHA "328.083   " (feet under a metres heading,
// 228 m off), packed 3800010770123 (rounded: the D-file's 3800000770122
// reported "Latitude does not check description file"), and DELTA
// "0000000000000".
TEST_F(MarkJobTest, BothDescriptionsGiveOneHeightOnePositionAndNoneForABlank) {
  struct Row {
    const char* what;
    std::string elev1, elev2, datum2, pos1, pos2, pos3;
  };
  std::vector<Row> rows;
  for (bool fromProject : {true, false}) {
    if (fromProject) LoadProject(); else LoadDFile();
    rows.push_back({fromProject ? "project" : "D-file", TrimBlanks(strMarkElev[1]), TrimBlanks(strMarkElev[2]),
                    strMarkVDatum[2], strMarkPos[1], strMarkPos[2], strMarkPos[3]});
  }
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Feet in metres at full precision (they were rounded to 100.000 and
    // 101.231 first, while Compare Elevations and Parvane's Index took
    // 99.99990: one height, two values).
    EXPECT_EQ(r.elev1, "99.9998983997969");  // 328.083 ft
    EXPECT_EQ(r.elev2, "101.23129286258582");  // 332.123 ft
    EXPECT_EQ(r.datum2, "29");
    EXPECT_EQ(r.pos1, "3800000770122");
    EXPECT_EQ(r.pos2, "3801000770200");
    EXPECT_EQ(r.pos3, "");
  }
}

// What a product in the job's datum (88) takes: ALPHA's and DELTA's heights,
// never CHARLIE's datum-29 one, which is named.
TEST_F(MarkJobTest, APublishedElevationIsTakenOnlyInTheJobsDatum) {
  LoadProject();
  EXPECT_EQ(TrimBlanks(MarkElevOfJob(1)), "99.9998983997969");
  EXPECT_EQ(MarkElevOfJob(2), "");
  EXPECT_EQ(TrimBlanks(MarkElevOfJob(3)), "100.000");
  EXPECT_EQ(OtherDatumNote(2), "SSN 0002 published elevation is on datum 29, not the job's 88; not used.");
  // A job whose file names no datum mixes nothing up: every height stands.
  strJobVDatum.clear();
  EXPECT_EQ(TrimBlanks(MarkElevOfJob(2)), "101.23129286258582");
  strJobVDatum = "88";

  // Pilvor.tmp from the table (No to a pilvor file, Yes to the table): the
  // new-minus-old and the adjustment input's fixed "E" lines read it.
  prompts_->messageAnswers = {MsgResult::No, MsgResult::Yes};
  std::string msg;
  ASSERT_TRUE(LoadPublishedElevations(msg, *prompts_));
  ASSERT_EQ(msg, "");
  std::string elevation, stability;
  ASSERT_EQ(ExtractDatasheetMarks("ALPHA", elevation, stability), "");
  // The one value, rounded where Pilvor.tmp's ten columns write it (was
  // 328.083, then 100.000 rounded before use).
  EXPECT_EQ(elevation, "99.99990");
  ASSERT_EQ(ExtractDatasheetMarks(TrimBlanks(strMarkDesig[2]), elevation, stability), "");
  EXPECT_EQ(elevation, "");  // was 332.123 (feet, datum 29) beside 88 field elevations
  ASSERT_EQ(ExtractDatasheetMarks("DELTA", elevation, stability), "");
  EXPECT_EQ(elevation, "100.000");
}

// Compare Elevations: the project's height in metres beside the field
// elevation (NEW-DES 100.00000 - 99.99990 = 0.00010; it showed -228.08300
// and a click then Save shifted every field elevation by it).
TEST_F(MarkJobTest, CompareElevationsReadsTheFeetHeightInMetres) {
  strDesFileName = des_;
  ElevList list;
  ASSERT_EQ(BuildElevList(strVertObsFileName, list), "");
  ASSERT_GE(list.rows.size(), 1u);
  EXPECT_EQ(list.rows[0].des, PadFormat(328.083 / 3.28083333333333, kElevPattern));
  EXPECT_EQ(TrimBlanks(list.rows[0].des), "99.99990");
  EXPECT_EQ(TrimBlanks(list.rows[0].newDes), "0.00010");
}

// UTMCoords.dat (File > Plot, the Starnet input): DELTA has no position and
// is not projected from 0 deg / 0 deg, from either description; ALPHA is
// one point whichever file described it (the project's fractions of a
// second put it 16 m from the D-file's).
TEST_F(MarkJobTest, AMarkWithoutAPositionIsNotProjected) {
  std::vector<std::string> firstLines;
  for (bool fromProject : {true, false}) {
    SCOPED_TRACE(fromProject ? "project" : "D-file");
    if (fromProject) LoadProject(); else LoadDFile();
    for (int n : {1, 2, 3}) blnMarkInObs[n] = true;
    std::string msg;
    const std::string text = UtmCoordsText(msg, false);
    ASSERT_EQ(msg, "");
    const std::vector<std::string> lines = SplitLines(text);
    ASSERT_FALSE(lines.empty());
    for (const std::string& l : lines) EXPECT_NE(l.substr(0, 4), "0003") << l;
    EXPECT_EQ(lines.front().substr(0, 4), "0001");
    firstLines.push_back(lines.front());
  }
  ASSERT_EQ(firstLines.size(), 2u);
  EXPECT_EQ(firstLines[0], firstLines[1]);
}

// Tools > Add/Change Pos: DELTA's record keeps the position the field
// party wrote ("0000000000000" was written over it); ALPHA's record gets
// the one rounding of its position.
TEST_F(MarkJobTest, AddChangePosKeepsTheRecordsOwnForABlankPosition) {
  LoadProject();
  std::vector<std::string> lines = ObsLines();
  lines[1] = Point("000020", "0001", "ALPHA", " 100.00000", "AB0001", "3800010770123");
  IdentityPass pass;
  ASSERT_EQ(AddPositionsToLines(lines, pass), "");
  EXPECT_EQ(lines[1].substr(67, 13), "3800000770122");
  EXPECT_EQ(lines[3].substr(67, 13), "3800000770122");
  // The long designation matches what its record holds: no mismatch.
  EXPECT_TRUE(pass.mismatches.empty());
  EXPECT_EQ(DesigAsPointRecordHolds(strMarkDesig[2]), kLongDesigHeld);
}

// No description file: the table takes each mark's designation (all 25
// columns, not 16) and PID from its *30* record on the first read, so the
// abstract lists the PIDs AB0001-AB0003 and writes back the designation the
// record holds.
TEST_F(MarkJobTest, WithoutADescriptionFileThePointRecordsGiveNameAndPid) {
  ResetMarkTable();
  intLowSSN = 9999;
  intHighSSN = 1;
  int error = -1;
  ReadTvlObs(error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(strMarkPid[1], "AB0001");
  EXPECT_EQ(strMarkPid[2], "AB0002");
  EXPECT_EQ(strMarkPid[3], "AB0003");
  EXPECT_EQ(strMarkDesig[2], kLongDesigHeld);  // was "CHARLIE RESET 19"
  EXPECT_EQ(strMarkPos[3], "3800000770122");
  EXPECT_EQ(strJobVDatum, "88");
}

}  // namespace
