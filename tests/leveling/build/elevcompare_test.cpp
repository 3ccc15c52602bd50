// The height comparison list: rows from the *30* records against the
// project's heights of vertical source "A", the mean, the shift of a row
// click, and Save writing columns 52-61 byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "leveling/common/marktabletestutil.h"
#include "leveling/build/elevcompare.h"
#include "leveling/common/programwide.h"
#include "store/projectfile.h"
#include "store/projectfileio.h"
#include "support/columns.h"
#include "support/killtable.h"

namespace fs = std::filesystem;

namespace elevcomparetest {

std::string Rec30(const std::string& seq, const std::string& ssn, const std::string& desig,
                  const std::string& elev, const std::string& pid) {
  return pvtest::Columns({{1, seq + "*30*" + ssn + desig}, {52, elev}, {62, pid}});
}

DescRecord Heighted(const std::string& ssn, const std::string& desig, const std::string& height,
                    const std::string& source) {
  DescRecord m = marktabletest::Mark(ssn, "", desig, "384500", "0770930");
  m.OrthoHeight = height;
  m.VSource = source;
  return m;
}

class ElevCompareTest : public marktabletest::MarkTableFixture {
 protected:
  void SetUp() override {
    MarkTableFixture::SetUp();
    strVertObsFileName = (dir_ / "LINE1.hgz").string();
    strDesFileName = marktabletest::WriteProject(dir_ / "p.des", marktabletest::Header(),
                                                 {Heighted("0012", "BM 12", "100.01", "A"),
                                                  Heighted("0013", "BM 13", "50.5", "B"),
                                                  Heighted("0014", "BM 14", "  120.0200", "A")})
                         .string();
    std::string error;
    IndexDesFile(strDesFileName, error);
    ASSERT_EQ(error, "");
  }
  void TearDown() override {
    fs::remove_all(dir_);
    MarkTableFixture::TearDown();
  }
};

TEST_F(ElevCompareTest, RowsMeanClickAndSave) {
  const std::vector<std::string> in{"000010*A *VERTOBS", Rec30("000020", "0012", "BM 12", "  100.0000", "AB1234"),
                                    Rec30("000030", "0013", "BM 13", "50.5", ""),
                                    Rec30("000040", "0014", "BM 14", "  120.0000", ""),
                                    Rec30("000050", "0099", "NOT IN PROJECT", "    7.1", "")};
  std::string bytes;
  for (const auto& l : in) bytes += l + "\r\n";
  pvtest::WriteBytes(strVertObsFileName, bytes);

  ElevList list;
  ASSERT_EQ(BuildElevList(strVertObsFileName, list), "");
  EXPECT_EQ(ElevListTitles(), (std::vector<std::string>{" LINE", " SSN", " PID", "   DESIGNATION", " HGZ FILE",
                                                        "   NEW", " DES FILE", "  NEW-DES"}));
  ASSERT_EQ(list.rows.size(), 4u);
  const ElevRow& r12 = list.rows[0];
  EXPECT_EQ(r12.line, "000020");
  EXPECT_EQ(r12.ssn, "0012");
  EXPECT_EQ(r12.pid, "AB1234");
  EXPECT_EQ(r12.hgz, " 100.00000");
  EXPECT_EQ(r12.newElev, " 100.00000");
  EXPECT_EQ(r12.des, " 100.01000");
  EXPECT_EQ(r12.newDes, "  -0.01000");
  EXPECT_EQ(list.rows[1].des, "");  // source "B"
  EXPECT_EQ(list.rows[3].des, "");  // no record
  EXPECT_EQ(list.NumCompared, 2);
  EXPECT_EQ(list.mean.desig, "MEAN DIFFERENCE");
  EXPECT_EQ(list.mean.newDes, "  -0.01500");

  // Save before any click writes nothing.
  EXPECT_EQ(SaveElevList(strVertObsFileName, list), "");
  EXPECT_EQ(pvtest::ReadBytes(strVertObsFileName), bytes);
  // A click on a row without a project height gives no offset: nothing
  // shifts.
  EXPECT_FALSE(ClickElevRow(list, 1));
  EXPECT_EQ(list.rows[1].newElev, "  50.50000");
  EXPECT_EQ(list.rows[0].newElev, " 100.00000");
  EXPECT_EQ(list.rows[0].newDes, "  -0.01000");
  EXPECT_FALSE(list.blnHeightsShifted);

  ASSERT_TRUE(ClickElevRow(list, 0));
  EXPECT_EQ(list.rows[0].newElev, list.rows[0].des);
  EXPECT_EQ(list.rows[0].newDes, "   0.00000");
  EXPECT_EQ(list.rows[1].newElev, "  50.51000");
  EXPECT_EQ(list.rows[1].newDes, "");
  EXPECT_EQ(list.rows[2].newElev, " 120.01000");
  EXPECT_EQ(list.rows[2].newDes, "  -0.01000");
  EXPECT_EQ(list.mean.newDes, "  -0.00500");  // two rows summed, two divided

  ASSERT_EQ(SaveElevList(strVertObsFileName, list), "");
  std::vector<std::string> want = in;
  want[1].replace(51, 10, " 100.01000");
  want[2] = pvtest::Columns({{1, want[2]}, {52, "  50.51000"}});
  want[3].replace(51, 10, " 120.01000");
  want[4] = pvtest::Columns({{1, want[4].substr(0, 51)}, {52, "   7.11000"}});
  std::string wantBytes;
  for (const auto& l : want) wantBytes += l + "\r\n";
  EXPECT_EQ(pvtest::ReadBytes(strVertObsFileName), wantBytes);

  // The mean row takes every NEW back to its file value.
  ASSERT_TRUE(ClickElevRow(list, list.rows.size()));
  EXPECT_EQ(list.rows[0].newElev, " 100.00000");
}

// A blank project height or a blank field elevation is no value. Marks 11,
// 12 and 14 have both; 13 (vertical source "A") has no project height and
// 15 no field elevation. Each difference is field elevation - project
// height, the mean their sum over the marks compared:
//   11: 100.00000 - 99.98 = 0.02000, 12: 101.23472 - 101.21 = 0.02472,
//   14: 103.23480 - 103.21 = 0.02480; mean 0.06952 / 3 = 0.02317.
// (Mark 13 was taken for a height of 0, a difference of 100.69110 in the
// mean; mark 15 for an elevation of 0.) A click on row 11 shifts by
// 99.98 - 100.00000 = -0.02: NEW - DES is 0, 0.00472 and 0.00480, mean
// 0.00952 / 3 = 0.00317; mark 15 gets no elevation and Save leaves its
// record as it is (it got the shift, -0.02000, as an elevation). A click on
// row 13 or 15 shifts nothing (it shifted by 0 - 100.69110, or 50 - 0).
TEST_F(ElevCompareTest, BlankHeightsAndElevationsAreNoValues) {
  strDesFileName = marktabletest::WriteProject(dir_ / "b.des", marktabletest::Header(),
                                               {Heighted("0011", "ALPHA", "99.98", "A"),
                                                Heighted("0012", "DELTA", "101.21", "A"),
                                                Heighted("0013", "CHARLIE", "", "A"),
                                                Heighted("0014", "BRAVO", "103.21", "A"),
                                                Heighted("0015", "ECHO", "50.0", "A")})
                       .string();
  const std::vector<std::string> in{"000010*A *VERTOBS",
                                    Rec30("000020", "0011", "ALPHA", "100.00000", "AB0001"),
                                    Rec30("000030", "0012", "DELTA", "101.23472", "AB0002"),
                                    Rec30("000040", "0014", "BRAVO", "103.23480", "AB0004"),
                                    Rec30("000050", "0013", "CHARLIE", "100.69110", "AB0003"),
                                    Rec30("000060", "0015", "ECHO", "", "AB0005")};
  std::string bytes;
  for (const auto& l : in) bytes += l + "\r\n";
  pvtest::WriteBytes(strVertObsFileName, bytes);

  ElevList list;
  ASSERT_EQ(BuildElevList(strVertObsFileName, list), "");
  ASSERT_EQ(list.rows.size(), 5u);
  struct Cells {
    const char *hgz, *newElev, *des, *newDes;
  };
  const auto rowsAre = [&list](const std::vector<Cells>& want, const char* when) {
    for (std::size_t i = 0; i < want.size(); ++i) {
      const ElevRow& r = list.rows[i];
      EXPECT_EQ(r.hgz, want[i].hgz) << when << ", row " << i;
      EXPECT_EQ(r.newElev, want[i].newElev) << when << ", row " << i;
      EXPECT_EQ(r.des, want[i].des) << when << ", row " << i;
      EXPECT_EQ(r.newDes, want[i].newDes) << when << ", row " << i;
    }
  };
  const std::vector<Cells> built{{" 100.00000", " 100.00000", "  99.98000", "   0.02000"},
                                 {" 101.23472", " 101.23472", " 101.21000", "   0.02472"},
                                 {" 103.23480", " 103.23480", " 103.21000", "   0.02480"},
                                 {" 100.69110", " 100.69110", "", ""},
                                 {"", "", "  50.00000", ""}};
  rowsAre(built, "built");
  EXPECT_EQ(list.NumCompared, 3);
  EXPECT_EQ(list.mean.newDes, "   0.02317");

  for (std::size_t blank : {3u, 4u}) {
    EXPECT_FALSE(ClickElevRow(list, blank)) << blank;
    rowsAre(built, "after a click on a row without a value");
    EXPECT_FALSE(list.blnHeightsShifted);
  }

  ASSERT_TRUE(ClickElevRow(list, 0));
  rowsAre({{" 100.00000", "  99.98000", "  99.98000", "   0.00000"},
           {" 101.23472", " 101.21472", " 101.21000", "   0.00472"},
           {" 103.23480", " 103.21480", " 103.21000", "   0.00480"},
           {" 100.69110", " 100.67110", "", ""},
           {"", "", "  50.00000", ""}},
          "shifted");
  EXPECT_EQ(list.mean.newDes, "   0.00317");

  ASSERT_EQ(SaveElevList(strVertObsFileName, list), "");
  std::vector<std::string> want = in;
  want[1].replace(51, 10, "  99.98000");
  want[2].replace(51, 10, " 101.21472");
  want[3].replace(51, 10, " 103.21480");
  want[4].replace(51, 10, " 100.67110");
  std::string wantBytes;
  for (const auto& l : want) wantBytes += l + "\r\n";
  EXPECT_EQ(pvtest::ReadBytes(strVertObsFileName), wantBytes);
}

// A click's mean divides by the marks compared at build time, a mark whose
// project height is 0 included though it is left out of the sum; it once
// divided by the rows summed (0.10000 here) and, with none summed, kept
// the build's mean.
TEST_F(ElevCompareTest, AClicksMeanDividesByTheMarksCompared) {
  struct Case {
    std::vector<std::string> heights;  // project heights of SSN 12, 13, 14
    std::string built, clicked;        // the mean row before and after a click on it
  } cases[] = {
      {{"9.9", "19.7", "0"}, "   1.73333", "   0.06667"},
      {{"0"}, "  10.00000", "   0.00000"},
  };
  const std::vector<std::string> elevs{"10.0", "19.8", "5.0"};
  for (const Case& c : cases) {
    std::vector<DescRecord> marks;
    std::string bytes;
    for (std::size_t i = 0; i < c.heights.size(); ++i) {
      const std::string ssn = "00" + std::to_string(12 + i);
      marks.push_back(Heighted(ssn, "BM " + ssn, c.heights[i], "A"));
      bytes += Rec30("0000" + std::to_string(2 + i) + "0", ssn, "BM", elevs[i], "") + "\r\n";
    }
    strDesFileName = marktabletest::WriteProject(dir_ / "z.des", marktabletest::Header(), marks).string();
    pvtest::WriteBytes(strVertObsFileName, bytes);
    ElevList list;
    ASSERT_EQ(BuildElevList(strVertObsFileName, list), "");
    EXPECT_EQ(list.NumCompared, static_cast<int>(c.heights.size()));
    EXPECT_EQ(list.mean.newDes, c.built) << c.heights.size();
    ASSERT_TRUE(ClickElevRow(list, list.rows.size()));
    EXPECT_EQ(list.mean.newDes, c.clicked) << c.heights.size();
  }
}

TEST_F(ElevCompareTest, NoAbstractRecordsGiveOnlyTheMeanRowAndShortRecordsAreRefused) {
  pvtest::WriteBytes(strVertObsFileName, "000010*A *VERTOBS\r\n");
  ElevList list;
  ASSERT_EQ(BuildElevList(strVertObsFileName, list), "");
  EXPECT_TRUE(list.rows.empty());
  // A mean of nothing is no mean (once "   0.00000").
  EXPECT_EQ(list.mean.newDes, "");

  // The elevation cut short with its record: 100.0 in columns 52-56.
  const std::string shortBytes = pvtest::Columns({{1, "000020*30*0012BM 12"}, {52, "100.0"}}) + "\r\n";
  pvtest::WriteBytes(strVertObsFileName, shortBytes);
  ASSERT_EQ(BuildElevList(strVertObsFileName, list), "");
  ASSERT_EQ(list.rows.size(), 1u);
  EXPECT_EQ(list.rows[0].hgz, " 100.00000");
  ASSERT_TRUE(ClickElevRow(list, 0));
  EXPECT_NE(SaveElevList(strVertObsFileName, list), "");
  EXPECT_EQ(pvtest::ReadBytes(strVertObsFileName), shortBytes);

  EXPECT_EQ(BuildElevList((dir_ / "none.hgz").string(), list), "File not found!");
}

TEST_F(ElevCompareTest, HeightsComeFromTheProjectNamedNowAndAnUnreadableOneIsReported) {
  pvtest::WriteBytes(strVertObsFileName, Rec30("000020", "0012", "BM 12", "  100.0000", "") + "\r\n");
  // Another project, its marks in another order, named after the first was indexed.
  strDesFileName = marktabletest::WriteProject(dir_ / "q.des", marktabletest::Header(),
                                               {Heighted("0014", "BM 14", "1.0", "A"),
                                                Heighted("0012", "BM 12", "99.5", "A")})
                       .string();
  ElevList list;
  ASSERT_EQ(BuildElevList(strVertObsFileName, list), "");
  ASSERT_EQ(list.rows.size(), 1u);
  EXPECT_EQ(list.rows[0].des, "  99.50000");

  strDesFileName = (dir_ / "missing.des").string();
  EXPECT_EQ(BuildElevList(strVertObsFileName, list), "Error indexing file!\r\n" + strDesFileName);
  ASSERT_EQ(list.rows.size(), 1u);
  EXPECT_EQ(list.rows[0].hgz, " 100.00000");
  EXPECT_EQ(list.rows[0].des, "");
  EXPECT_EQ(list.NumCompared, 0);
  // Heights unknown: no click shifts.
  EXPECT_FALSE(ClickElevRow(list, 0));
  EXPECT_FALSE(list.blnHeightsShifted);

  // No project open is no failure: the rows without heights and the mean
  // row without a mean (no mark compared; once "   0.00000").
  strDesFileName.clear();
  EXPECT_EQ(BuildElevList(strVertObsFileName, list), "");
  ASSERT_EQ(list.rows.size(), 1u);
  EXPECT_EQ(list.rows[0].des, "");
  EXPECT_EQ(list.mean.desig, "MEAN DIFFERENCE");
  EXPECT_EQ(list.mean.newDes, "");
}

// In a datum-88 job a height on datum 29 is no height of the line: it
// filled DES FILE, counted in the mean, and a click on its row shifted every
// NEW onto datum 29 (and Save wrote that). It is named instead. Beside it
// a datum-88 mark, a mark of no datum (taken as the job's) and, in a job
// of no datum, the datum-29 mark itself, each compared as before.
TEST_F(ElevCompareTest, AHeightOnAnotherDatumIsNamedNotCompared) {
  DescRecord on29 = Heighted("0012", "BM 12", "101.23129", "A");
  on29.VDatum = "29";
  DescRecord on88 = Heighted("0013", "BM 13", "  50.0000", "A");
  on88.VDatum = "88";
  DescRecord none = Heighted("0014", "BM 14", " 120.0000", "A");
  strDesFileName = marktabletest::WriteProject(dir_ / "d.des", marktabletest::Header(), {on29, on88, none}).string();
  const std::string body = Rec30("000020", "0012", "BM 12", "  101.0000", "") + "\r\n" +
                           Rec30("000030", "0013", "BM 13", "   50.0100", "") + "\r\n" +
                           Rec30("000040", "0014", "BM 14", "  120.0200", "") + "\r\n";
  const std::string job88 = pvtest::Columns({{1, "000010*A *VERTOBS"}, {67, "88"}}) + "\r\n" + body;
  pvtest::WriteBytes(strVertObsFileName, job88);
  ElevList list;
  ASSERT_EQ(BuildElevList(strVertObsFileName, list), "");
  ASSERT_EQ(list.rows.size(), 3u);
  EXPECT_EQ(list.rows[0].des, "");
  EXPECT_EQ(list.rows[0].newDes, "");
  EXPECT_EQ(list.rows[1].des, "  50.00000");
  EXPECT_EQ(list.rows[2].des, " 120.00000");
  EXPECT_EQ(list.NumCompared, 2);
  EXPECT_EQ(list.mean.newDes, "   0.01500");
  EXPECT_EQ(list.notes, "SSN 0012 published elevation is on datum 29, not the job's 88; not used.\r\n");
  EXPECT_FALSE(ClickElevRow(list, 0));
  EXPECT_FALSE(list.blnHeightsShifted);
  EXPECT_EQ(SaveElevList(strVertObsFileName, list), "");
  EXPECT_EQ(pvtest::ReadBytes(strVertObsFileName), job88);

  // A job whose identification record names no datum takes every height.
  pvtest::WriteBytes(strVertObsFileName, "000010*A *VERTOBS\r\n" + body);
  ASSERT_EQ(BuildElevList(strVertObsFileName, list), "");
  EXPECT_EQ(list.rows[0].des, " 101.23129");
  EXPECT_EQ(list.NumCompared, 3);
  EXPECT_EQ(list.notes, "");
}

// Compare Elevations after the other program's change of two heights in
// place (records 2 and 4 of the project, one change with its undo file) was
// killed at each of its file calls: the list shows the project's heights
// from before the change or after it, never one of each, and what the
// kill left is settled by the list's own read. Before, the list showed a
// height that never was beside the other's old one (and a row click then
// shifted every field elevation by it).
TEST_F(ElevCompareTest, AHeightChangeKilledPartWayIsSettledBeforeTheListReadsIt) {
  const fs::path des = strDesFileName;
  const std::string project = pvtest::ReadBytes(des);
  const std::string obs = "000010*A *VERTOBS\r\n" + Rec30("000020", "0012", "BM 12", "  100.0000", "AB1234") +
                          "\r\n" + Rec30("000030", "0014", "BM 14", "  120.0000", "") + "\r\n";
  const pvtest::KillRow change{"two heights changed in place",
                               [&] {
                                 pvtest::WriteBytes(des, project);
                                 pvtest::WriteBytes(strVertObsFileName, obs);
                               },
                               [&] {
                                 desio::ChangeRecordsInPlace(des.string(), kDescRecordLength, {2, 4},
                                                             [](long recNo, char* buf) {
                                                               DescRecord r;
                                                               std::memcpy(&r, buf, kDescRecordLength);
                                                               r.OrthoHeight = recNo == 2 ? "200.0" : "60.96104";
                                                               std::memcpy(buf, &r, kDescRecordLength);
                                                             });
                               }};
  const auto shown = [&] {
    ElevList list;
    std::string text = BuildElevList(strVertObsFileName, list);
    for (const ElevRow& r : list.rows) text += r.ssn + " " + r.des + " " + r.newDes + "\n";
    return text;
  };
  const auto opening = [&] {
    std::string error;
    IndexDesFile(des.string(), error);
    return error;
  };
  const std::vector<pvtest::NextRun> nexts = {
      {"Compare Elevations", [] { return std::string(); }, {}, shown},
  };
  for (const std::string& fault : pvtest::RunKillTable({des, fs::path(strVertObsFileName)}, change, nexts, opening))
    ADD_FAILURE() << fault;
}

}  // namespace elevcomparetest
