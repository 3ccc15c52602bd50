// The abstract's listings and records: the .abs header and starting line,
// the *30* record, the network listings' line splits, the appendix, and the
// merge of the new *30* and rebuilt *43* records into the observation file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "leveling/build/abstractlisting.h"
#include "leveling/build/abstractmerge.h"
#include "leveling/build/renumber.h"
#include "leveling/build/vertobsrecord.h"
#include "leveling/translate/equipment.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "support/statefixture.h"

namespace {

class AbstractListingTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    ResetMarkTable();
    ResetEquipment();
    net_.intLowPoint = 0;
    net_.intHighPoint = 20;
    net_.CreatePointTables();
    net_.intNeighbors.Reset(0, 20);
  }
  AbstractNetwork net_;
};

TEST_F(AbstractListingTest, HeaderTitlesAndStartingLine) {
  const std::string line = BuildVertObsRecord(
      LineRecord, 20,
      {{"AccessionNumber", "L12345"}, {"LinePartNumber", "0002"}, {"FieldObsStart", "20090305"},
       {"FieldObsComp", "20090320"}, {"Units", "MM"}, {"ToleranceFactor", "4.0 "},
       {"OrderClass", "12"}});
  std::vector<std::string> obs = {"", "000010*A *VERTOBS", line,
                                  "000030*11*FIRST TITLE", "000040*12*SECOND TITLE",
                                  "000050*10*L99999  0003"};
  PartRecords part = FindPartRecords(obs, 2);
  EXPECT_EQ(part.strPartLineRecord, line);
  net_.intStartPoint = 11;
  net_.dblCumHeight[11] = 100.5;
  strMarkPid[11] = "AB1234";
  strMarkDesig[11] = std::string(40, 'D');
  strMarkElev[11] = "100.4321";
  blnMarkHasPubElev[11] = true;
  const double now = DateSerial(2026, 12, 11) + (6 * 3600 + 15 * 60 + 49) / 86400.0;
  const std::vector<std::string> lines = SplitLines(AbsHeaderText(part, net_, 2, 5, now));
  const std::vector<std::string> expected = {
      " LUMBRATE Version  2 . 5                Fri Dec 11 06:15:49 2026",
      "",
      "",
      std::string(51, ' ') + "-*- FIELD ABSTRACT -*-",
      "090305-090320" + std::string(14, ' ') + "L12345/0002   4.0 MM ORDER 1 CLASS 2" +
          std::string(5, ' ') + "PAGE  1 ",
      "FIRST TITLE",
      "SECOND TITLE",
      "",
      std::string(43, ' ') +
          "STARTING START   START  DIST   ELEV DIFF      -(F+B) FIELD ELEV  PUB ELEV",
      "SSN  PID    MARK DESIGNATION" + std::string(17, ' ') +
          "DATE    TIME    TEMP   (KM)   (METERS) CODE  (MM)   (METERS)   (METERS)  I S L",
      "",
      "0011 AB1234 " + std::string(30, 'D') + std::string(54, ' ') + " 100.50000" + " " +
          " 100.4321 ",
  };
  EXPECT_EQ(lines, expected);

  // No *11*: one empty title line. A blank part number takes any part; a
  // later matching *10* wins.
  obs = {"", "000010*L1*VERTOBS", "000020*10*L11111      X", "000030*10*L22222      Y"};
  part = FindPartRecords(obs, 7);
  EXPECT_EQ(part.strPartLineRecord, obs[3]);
  const std::vector<std::string> bare = SplitLines(AbsHeaderText(part, net_, 1, 0, now));
  EXPECT_EQ(bare[5], "");
  EXPECT_EQ(bare[6].substr(43, 8), "STARTING");
}

// A starting mark whose published elevation is on datum 29 in a datum-88
// job: its PUB ELEV was listed beside the job's field elevations. It is
// left out; a datum the job's file does not give leaves it in.
TEST_F(AbstractListingTest, APublishedElevationOnAnotherDatumIsNotListed) {
  net_.intStartPoint = 11;
  net_.dblCumHeight[11] = 101.231;
  strMarkPid[11] = "AB0002";
  strMarkDesig[11] = "CHARLIE";
  strMarkElev[11] = "101.231";
  strMarkVDatum[11] = "29";
  blnMarkHasPubElev[11] = true;
  const std::string field = "0011 AB0002 CHARLIE" + std::string(77, ' ') + " 101.23100";
  strJobVDatum = "88";
  EXPECT_EQ(SplitLines(AbsHeaderText(PartRecords{}, net_, 1, 0, 0)).back(), field);
  strJobVDatum = "29";
  EXPECT_EQ(SplitLines(AbsHeaderText(PartRecords{}, net_, 1, 0, 0)).back(), field + "  101.2310 ");
  strJobVDatum.clear();
}

// A starting mark of a vertical order whose height was never given (or was
// stored as a lone ".", which the mark table holds as none): its PUB ELEV
// was listed "0.0000". It is left out; beside it, the height given.
TEST_F(AbstractListingTest, AStartingMarkWithoutAHeightListsNoPublishedElevation) {
  net_.intStartPoint = 11;
  net_.dblCumHeight[11] = 101.231;
  strMarkPid[11] = "AB0002";
  strMarkDesig[11] = "CHARLIE";
  blnMarkHasPubElev[11] = true;
  const std::string field = "0011 AB0002 CHARLIE" + std::string(77, ' ') + " 101.23100";
  strMarkElev[11] = "";
  EXPECT_EQ(SplitLines(AbsHeaderText(PartRecords{}, net_, 1, 0, 0)).back(), field);
  strMarkElev[11] = "101.231";
  EXPECT_EQ(SplitLines(AbsHeaderText(PartRecords{}, net_, 1, 0, 0)).back(), field + "  101.2310 ");
}

TEST_F(AbstractListingTest, SectionRecordsAndTheVirtualStart) {
  strMarkDesig[12] = std::string(40, 'X');
  strMarkPid[12] = "AB12";
  int32_t seq = 90;
  // No position: the record ends at column 67.
  std::string rec = SectionRecordText(seq, 12, 1.25f, 101.234567);
  EXPECT_EQ(seq, 100);
  EXPECT_EQ(rec, "000100*30*0012" + std::string(25, 'X') + "KM1.250   MT101.23457 AB12  ");
  EXPECT_EQ(rec.size(), 67u);
  strMarkPos[12] = "3800000770041";
  rec = SectionRecordText(seq, 12, 12.345f, -5.5);
  EXPECT_EQ(rec.substr(39), "KM12.345  MT-5.50000  AB12  3800000770041");
  EXPECT_EQ(rec.size(), 80u);

  // A value the table lacks is the old record's (a job opened without a
  // description file: designations and positions from its *30* records, no
  // PIDs); the table's values win where it has them. The PID was blanked.
  strMarkDesig[13].clear();
  strMarkPid[13].clear();
  strMarkPos[13].clear();
  const PartSectionRecords rebuilt{
      {13, "000070*30*0013CHARLIE                  KM2.000   MT100.69110 AB00033800000770122"},
      {12, "000050*30*0012DELTA                    KM1.000   MT101.23472 AB12  3800000770000"}};
  rec = SectionRecordText(seq, 13, 2.0f, 100.6911, rebuilt);
  EXPECT_EQ(rec, "000120*30*0013CHARLIE                  KM2.000   MT100.69110 AB00033800000770122");
  // The same mark (its PID) renamed and moved: the table's.
  rec = SectionRecordText(seq, 12, 12.345f, -5.5, rebuilt);
  EXPECT_EQ(rec.substr(14), std::string(25, 'X') + "KM12.345  MT-5.50000  AB12  3800000770041");
  EXPECT_EQ(PointRecordOfAnotherMark(12, rebuilt), "");
  // A record of another mark than the table's at its SSN (another PID, or
  // without two PIDs the designation of another mark of the table) keeps
  // its own identity: it was rewritten as the table's mark.
  strMarkDesig[14] = "DELTA";
  for (const std::string& other : {std::string("000050*30*0012DELTA                    KM1.000   MT101.23472 ZZ00023800000770000"),
                                   std::string("000050*30*0012DELTA                    KM1.000   MT101.23472       3800000770000")}) {
    const PartSectionRecords another{{12, other}};
    rec = SectionRecordText(seq, 12, 12.345f, -5.5, another);
    EXPECT_EQ(rec.substr(14), "DELTA                    KM12.345  MT-5.50000  " + other.substr(61));
    EXPECT_NE(PointRecordOfAnotherMark(12, another).find("Point 0012: its *30* record names \"DELTA\""),
              std::string::npos);
  }
  // Without two PIDs, a designation no other mark holds is the mark renamed:
  // the table's.
  strMarkDesig[14].clear();
  const PartSectionRecords renamed{{12, "000050*30*0012DELTA                    KM1.000   MT101.23472       3800000770000"}};
  EXPECT_EQ(PointRecordOfAnotherMark(12, renamed), "");
  // An old record without a PID or position gives none.
  rec = SectionRecordText(seq, 13, 2.0f, 100.6911, {{13, "000070*30*0013CHARLIE"}});
  EXPECT_EQ(rec, "000160*30*0013CHARLIE                  KM2.000   MT100.69110       ");

  // Virtual start: point 0 carries the real start's marks; the starting
  // line gives the real number.
  net_.intNeighbors.Add(0, 11);
  net_.intStartPoint = 0;
  strMarkPid[0] = "ZZ9999";
  strMarkDesig[0] = "START";
  net_.dblCumHeight[0] = 12.0;
  const std::vector<std::string> lines =
      SplitLines(AbsHeaderText(PartRecords{}, net_, 1, 0, DateSerial(2026, 1, 1)));
  EXPECT_EQ(lines.back(), "0011 ZZ9999 START" + std::string(79, ' ') + "  12.00000");
}

TEST_F(AbstractListingTest, NetworkListingsSplitLongPaths) {
  SegmentTable seg;
  std::string longPath, mid;
  for (int p = 1; p <= 46; ++p) longPath += FormatNumber(p, "0000") + " ";  // 230 characters
  for (int p = 101; p <= 114; ++p) mid += FormatNumber(p, "0000") + " ";    // 70 characters
  seg.strSegPath = {"", longPath, "0000 0001 ", mid};
  seg.sngSegLength = {0, 12.5f, 0, 3.25f};
  seg.strSegSpurCode = {"", "M", "M", "S"};
  seg.intSegSpurLevel = {0, 0, 0, 1};
  seg.intSegLoopCode = {0, 0, 0, 2};
  seg.intRunOrder = {0, 3, 2, 1};
  seg.intSegCount = 3;

  const std::vector<std::string> s = SplitLines(SegmentsText(seg));
  ASSERT_EQ(s.size(), 8u);  // 4 head lines, 3 for the long path, 1 for the spur
  EXPECT_EQ(s[0], std::string(47, ' ') + "SEGMENT(S) & RUNNING ORDER");
  EXPECT_EQ(s[2], std::string(46, ' ') + "--- Survey point numbers ---" + std::string(37, ' ') +
                      "length  S L");
  EXPECT_EQ(s[4], mid + std::string(41, ' ') + " 3.250  S 1 ");
  EXPECT_EQ(s[5], longPath.substr(0, 110));  // the segment from point 0 is left out
  EXPECT_EQ(s[6], "  " + longPath.substr(110, 110));
  EXPECT_EQ(s[7], "  " + longPath.substr(220) + std::string(99, ' ') + "12.500  M");

  const std::vector<std::string> s2 = SplitLines(Segments2Text(net_, seg));
  const auto order = std::find(s2.begin(), s2.end(),
                               std::string(36, '-') + " Running order " + std::string(37, '-'));
  ASSERT_NE(order, s2.end());
  // 70 characters: cut after the last blank at or before 68.
  EXPECT_EQ(order[1], mid.substr(0, 65));
  EXPECT_EQ(order[2], "  " + mid.substr(65) + std::string(60, ' ') + " 3.250 S 1 ");
  EXPECT_EQ(s2[2].substr(0, 5), "001  ");
}

TEST_F(AbstractListingTest, AppendixListsSetsOneToNine) {
  for (int i = 1; i <= 10; ++i) {
    strInstCode[i] = "244";
    strInstSerial[i] = "INST" + FormatNumber(i, "0000");
    strRod1Code[i] = strRod2Code[i] = "081";
    strRod1Serial[i] = "ROD1    ";
    strRod2Serial[i] = "ROD2    ";
  }
  blnIncludeRodCorr = false;
  blnRefractionApplied = false;
  blnHalperinRejected = true;
  net_.intStartPoint = 11;
  strMarkPos[11] = "3800000770041";
  const std::vector<std::string> a =
      SplitLines(AbsAppendixText(net_, "SEGMENTS\r\n", "DISTANCES\r\n"));
  const std::vector<std::string> head = {
      "\f", "", std::string(42, ' ') + "ELEVATION REJECTION AND ERROR CODES", "",
      "R - section elevation difference was rejected by Halperin rejection algorithm",
      "* - section elevation difference does not include rod and orthometric corrections",
      "@ - section elevation difference does not include refraction correction", "", "",
      "  INSTRUMENT CODE      INSTRUMENT               RODS"};
  EXPECT_EQ(std::vector<std::string>(a.begin(), a.begin() + 10), head);
  EXPECT_EQ(a[10], std::string(11, ' ') + "1" + std::string(10, ' ') + "244 - INST0001  " +
                       "081 - ROD1    " + "  081 - ROD2    ");
  EXPECT_EQ(a[18].substr(11, 1), "9");
  const std::vector<std::string> tail(a.begin() + 19, a.end());
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "", "", "SEGMENTS", "", "",
                      "  FROM   TO        N. LATITUDE   W. LONGITUDE   FIELD DISTANCE VS. COMPUTED",
                      "",
                      "        0011" + std::string(11, ' ') + "380000" + std::string(8, ' ') +
                          "0770041" + std::string(11, ' ') + " 0.00" + std::string(7, ' ') + " 0.00",
                      "DISTANCES", "", "* - Observed vs. computed difference exceeds 200 meters"}));
  // The starting mark south of the equator and east of Greenwich shows
  // its letters under the heading's north and west.
  dblMarkLat[11] = -0.66;
  dblMarkLon[11] = -1.34;
  const std::vector<std::string> b = SplitLines(AbsAppendixText(net_, "SEGMENTS\r\n", "DISTANCES\r\n"));
  EXPECT_EQ(b[26], "        0011" + std::string(11, ' ') + "380000S" + std::string(7, ' ') + "0770041E" +
                       std::string(10, ' ') + " 0.00" + std::string(7, ' ') + " 0.00");
}

// ---- The merge into the observation file -------------------------------------

std::vector<std::string> ObsLines(const std::vector<std::string>& lines) {
  std::vector<std::string> obs{""};
  obs.insert(obs.end(), lines.begin(), lines.end());
  return obs;
}

TEST(AbstractMergeTest, OnlyThePartsOldSectionRecordsAreReplaced) {
  const std::vector<std::string> obs = ObsLines({
      "000010*A *VERTOBS",
      "000020*10*L12345  0001",
      "000030*30*0011 OLD ONE",
      "000040*30*0012 OLD TWO",
      "000050*40*090305",
      "000060*10*L12345  0002",
      "000070*30*0021 PART TWO",
      "000080*40*090306",
      "000090*A *",
  });
  int32_t seq = 500;
  const std::string tvl =
      ReplaceSectionRecords(obs, 1, "000510*30*0011 NEW\r\n000520*30*0012 NEW\r\n", "A", seq);
  EXPECT_EQ(tvl, "000010*A *VERTOBS\r\n000020*10*L12345  0001\r\n000510*30*0011 NEW\r\n"
                 "000520*30*0012 NEW\r\n000050*40*090305\r\n000060*10*L12345  0002\r\n"
                 "000070*30*0021 PART TWO\r\n000080*40*090306\r\n000090*A *\r\n");
  EXPECT_EQ(seq, 90);

  // Part 2 without old records of its own, and no terminator: the new
  // records go before its first *40*, the terminator after the last record.
  const std::vector<std::string> noEnd = ObsLines({
      "000010*A *VERTOBS", "000020*10*L12345  0001", "000030*40*090305", "000040*10*L12345  0002",
      "000050*40*090306", "000060*41*090306"});
  seq = 0;
  EXPECT_EQ(ReplaceSectionRecords(noEnd, 2, "000070*30*NEW\r\n", " B ", seq),
            "000010*A *VERTOBS\r\n000020*10*L12345  0001\r\n000030*40*090305\r\n"
            "000040*10*L12345  0002\r\n000070*30*NEW\r\n000050*40*090306\r\n000060*41*090306\r\n"
            "000070*B *\r\n");
  EXPECT_EQ(seq, 70);

  // A last record whose sequence number is blank has none: the terminator
  // follows the last number read (it was numbered 000010, as after a record
  // numbered 0).
  const std::vector<std::string> blankSeq = ObsLines({
      "000010*A *VERTOBS", "000020*10*L12345  0001", "000030*40*090305", "      *41*090306"});
  seq = 0;
  EXPECT_EQ(ReplaceSectionRecords(blankSeq, 1, "000070*30*NEW\r\n", "B", seq),
            "000010*A *VERTOBS\r\n000020*10*L12345  0001\r\n000070*30*NEW\r\n000030*40*090305\r\n"
            "      *41*090306\r\n000040*B *\r\n");
  EXPECT_EQ(seq, 40);
}

TEST(AbstractMergeTest, RebuiltCorrectionRecordsTakeTheirColumns) {
  const std::string key = "0903050011001209 0";  // date, from, to, time
  const std::string tail = "C 21.0 20.0" + std::string(19, ' ') + "  0.0012345";
  const std::string text = "000010*41*" + key + "\r\n" + "000020*43*" + key + "  0.100 -0.010 " +
                           tail + "\r\n" + "000030*43*0903060012001110 0" + "  0.100\r\n";
  // Two rebuilt records of one key: the first wins.
  const std::string rebuilt = "000020*43*" + key + "-0.250 R 0.020  C\r\n" + "000020*43*" + key +
                              "9.999   9.999  \r\n";
  const std::vector<std::string> out = SplitLines(MergeCorrectionRecords(text, rebuilt));
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[1], "000020*43*" + key + "-0.250 R 0.020 " + tail);
  EXPECT_EQ(out[2], "000030*43*0903060012001110 0  0.100");  // not reduced: unchanged
}

TEST(AbstractMergeTest, MissedSegmentsAndRenumbering) {
  SegmentTable seg;
  seg.intSegCount = 3;
  seg.strSegPath = {"", "0001 0002", "0003 0002 ", "0004 0005 "};
  seg.blnSegUsed = {false, true, false, true};
  EXPECT_EQ(MissedSegmentsReport(seg),
            "-- Error creating abstract! --\r\n-- The following segments were missed: --\r\n"
            "  0003 0002 \r\n-- Check for discontinuity (missing sections) or try using "
            "different starting or ending points. --");
  seg.blnSegUsed[2] = true;
  EXPECT_EQ(MissedSegmentsReport(seg), "");

  int32_t last = 0;
  EXPECT_EQ(RenumberedText("000510*A *X\r\n\r\n000007*30*Y\r\n000090*A *\r\n", last),
            "000010*A *X\r\n000020*30*Y\r\n000030*A *\r\n");
  EXPECT_EQ(last, 30);
}

}  // namespace
