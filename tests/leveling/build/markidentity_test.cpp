// Mark identity in the observation file: designations, PIDs and positions
// from the mark table into the *30* records, restart lines, and Change
// SSNs with its report; every rewrite byte for byte, every refusal leaving
// the file as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "leveling/build/markidentity.h"
#include "leveling/build/obsrewrite.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "store/anglehelpers.h"
#include "platform/fileops.h"
#include "store/programwide.h"
#include "support/columns.h"
#include "support/statefixture.h"
#include "support/testenv.h"
#include "support/trash.h"

namespace fs = std::filesystem;

namespace markidentitytest {

using pvtest::Columns;

const std::string kHeader = "000010*A *VERTOBS ABC   SAMPLE AGENCY";

// A *30* record: SSN, designation, elevation, PID and position columns.
std::string Rec30(int seq, const std::string& ssn, const std::string& desig, const std::string& pid = "",
                  const std::string& pos = "") {
  char num[8];
  std::snprintf(num, sizeof num, "%06d", seq);
  std::string line = Columns({{1, std::string(num) + "*30*" + ssn + desig}, {52, "  100.0000"}});
  line.resize(80, ' ');
  line.replace(61, pid.size(), pid);
  line.replace(67, pos.size(), pos);
  return line;
}

std::string RunRec(int seq, const char* code, const std::string& from, const std::string& to) {
  char num[8];
  std::snprintf(num, sizeof num, "%06d", seq);
  return Columns({{1, std::string(num) + code + "260612"}, {17, from + to}, {30, "REST"}});
}

std::string Crlf(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

class MarkIdentityTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    pvtest::IsolateHome();
    strProgramTitle = "Lumbrate";
    dir_ = pvtest::MakeTempDir("identity");
    strVertObsFileName = (dir_ / "LINE1.hgz").string();
  }
  void TearDown() override {
    fs::remove_all(dir_);
    ProgramStateTest::TearDown();
  }
  void WriteObs(const std::vector<std::string>& lines) { pvtest::WriteBytes(strVertObsFileName, Crlf(lines)); }
  std::string Obs() const { return pvtest::ReadBytes(strVertObsFileName); }
  fs::path dir_;
};

TEST_F(MarkIdentityTest, DesignationsReplaceColumns15To39AndSendTheOldFileToTheTrash) {
  strMarkDesig[12] = "TABLE NAME 12";
  strMarkDesig[14] = "SAME NAME WITH MORE THAN 25 CHARACTERS";
  const std::vector<std::string> in{kHeader, Rec30(20, "0012", "FIELD NAME"),
                                    Rec30(30, "0013", "UNKNOWN TO THE TABLE"),
                                    Rec30(40, "0014", "SAME NAME WITH MORE THAN "), RunRec(50, "*41*", "0012", "0013")};
  // LF ends come back as CR LF.
  std::string lf;
  for (const auto& l : in) lf += l + "\n";
  pvtest::WriteBytes(strVertObsFileName, lf);
  const int trashed = pvtest::TrashedFileCount();
  IdentityPass r;
  ASSERT_EQ(RewriteObsFile(strVertObsFileName,
                           [&](std::vector<std::string>& l) { return AddDesignationsToLines(l, r); }),
            "");
  std::vector<std::string> want = in;
  want[1].replace(14, 25, "TABLE NAME 12            ");
  EXPECT_EQ(Obs(), Crlf(want));
  EXPECT_EQ(r.count, 1);  // 13 unknown, 14 equal in its first 25 characters
  EXPECT_EQ(pvtest::TrashedFileCount(), trashed + 1);
}

TEST_F(MarkIdentityTest, PidsFillBlankFieldsKeepThoseTheTableLacksAndListMismatches) {
  strMarkDesig[12] = "BM 12";
  strMarkPid[12] = "AB1234";
  strMarkDesig[13] = "BM 13";  // no PID in the table
  strMarkDesig[14] = "TABLE 14";
  strMarkPid[14] = "AB1414";
  std::string shortRec = Rec30(40, "0015", "BM 15").substr(0, 39);
  strMarkDesig[15] = "BM 15";
  strMarkPid[15] = "AB1515";
  strMarkDesig[16] = "BM 16";
  strMarkPid[16] = "AB1616";  // replaces a different PID, not counted
  WriteObs({kHeader, Rec30(20, "0012", "BM 12"), Rec30(30, "0013", "BM 13", "ZZ9999"),
            Rec30(35, "0014", "FIELD 14"), shortRec, Rec30(50, "0016", "BM 16", "OLD116")});
  IdentityPass r;
  ASSERT_EQ(RewriteObsFile(strVertObsFileName, [&](std::vector<std::string>& l) { return AddPidsToLines(l, r); }),
            "");
  EXPECT_EQ(Obs(), Crlf({kHeader, Rec30(20, "0012", "BM 12", "AB1234"), Rec30(30, "0013", "BM 13", "ZZ9999"),
                         Rec30(35, "0014", "FIELD 14"),
                         shortRec + std::string(22, ' ') + "AB1515" + std::string(13, ' '),
                         Rec30(50, "0016", "BM 16", "AB1616")}));
  EXPECT_EQ(r.count, 2);
  ASSERT_EQ(r.mismatches, std::vector<int>{14});
  EXPECT_EQ(MismatchText(kPidMismatchHead, r.mismatches),
            "PIDs for the following SSNs were not inserted because\r\n"
            "the designations in the description file did not match\r\n"
            "those in the .hgz file: \r\n\r\n14  TABLE 14\r\n");
}

TEST_F(MarkIdentityTest, PositionsAreWrittenIntoPaddedRecords) {
  strMarkDesig[12] = "BM 12";
  strMarkPos[12] = "3845001770930";
  // A blank position (a description file's mark without one) is no
  // position: the record keeps its own. (It was blanked.)
  strMarkDesig[14] = "BM 14";
  strMarkPos[14] = std::string(13, ' ');
  const std::string shortRec = Columns({{1, "000020*30*0012BM 12"}});
  const std::string placed = Rec30(40, "0014", "BM 14", "", "3800000770000");
  WriteObs({kHeader, shortRec, Rec30(30, "0013", "BM 13"), placed});
  IdentityPass r;
  ASSERT_EQ(RewriteObsFile(strVertObsFileName,
                           [&](std::vector<std::string>& l) { return AddPositionsToLines(l, r); }),
            "");
  EXPECT_EQ(Obs(), Crlf({kHeader, Columns({{1, shortRec}, {68, "3845001770930"}}), Rec30(30, "0013", "BM 13"),
                         placed}));
  EXPECT_EQ(r.mismatches, std::vector<int>{13});  // unknown mark: its line has no designation
  EXPECT_EQ(MismatchText(kPosMismatchHead, r.mismatches).substr(0, 58),
            "Positions for the following SSNs were not inserted because");
}

// A *30* record holds the digits of a position and no letters; a reader
// gives them the sides the description file's marks share. ALPHA at
// S 33 52 E 151 12 in a job whose marks all lie there is written as its
// digits (3352001511200), which read back where it is (the north-western
// job beside it is the control). In a job whose marks lie on both sides of
// the equator they would read back north or nowhere: the record is left as
// it was and the mark named (it was written, "Positions added/changed!").
TEST_F(MarkIdentityTest, APositionIsWrittenOnlyWhereItsDigitsReadBackOnItsSides) {
  struct Case {
    const char* name;
    double alphaLat, alphaLon;  // degrees, north and west positive
    double otherLat;            // a second described mark's latitude (its longitude ALPHA's)
    bool written;
  } cases[] = {
      {"south east job", -33.866667, -151.2, -34.0, true},
      {"north west job (control)", 33.866667, 117.2, 34.0, true},
      {"marks on both sides of the equator", -33.866667, -151.2, 0.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetMarkTable();
    strMarkDesig[12] = "ALPHA";
    strMarkPos[12] = c.alphaLon < 0 ? "3352001511200" : "3352001171200";
    dblMarkLat[12] = c.alphaLat * PI / 180;
    dblMarkLon[12] = c.alphaLon * PI / 180;
    strMarkDesig[13] = "BRAVO";
    strMarkPos[13] = "";
    dblMarkLat[13] = c.otherLat * PI / 180;
    dblMarkLon[13] = c.alphaLon * PI / 180;
    const std::string old = Rec30(20, "0012", "ALPHA", "", "0000000000000");
    WriteObs({kHeader, old});
    IdentityPass r;
    ASSERT_EQ(RewriteObsFile(strVertObsFileName,
                             [&](std::vector<std::string>& l) { return AddPositionsToLines(l, r); }),
              "");
    EXPECT_TRUE(r.mismatches.empty());
    if (c.written) {
      EXPECT_EQ(Obs(), Crlf({kHeader, Rec30(20, "0012", "ALPHA", "", strMarkPos[12])}));
      EXPECT_TRUE(r.skipped.empty());
    } else {
      EXPECT_EQ(Obs(), Crlf({kHeader, old}));
      ASSERT_EQ(r.skipped.size(), 1u);
      EXPECT_EQ(r.skipped[0].substr(0, 49), "SSN 0012 ALPHA: its position S335200 E1511200 can");
    }
  }
}

TEST_F(MarkIdentityTest, BadInputChangesNothing) {
  // A negative SSN is named and skipped; NULs refuse the file; a missing
  // file is the reader's message.
  WriteObs({kHeader, Rec30(20, "-001", "BM"), Rec30(30, "0012", "BM 12")});
  strMarkDesig[12] = "NEW";
  IdentityPass r;
  ASSERT_EQ(RewriteObsFile(strVertObsFileName,
                           [&](std::vector<std::string>& l) { return AddDesignationsToLines(l, r); }),
            "");
  ASSERT_EQ(r.skipped.size(), 1u);
  EXPECT_NE(r.skipped[0].find("\"-001\""), std::string::npos);
  EXPECT_EQ(r.count, 1);

  const std::string withNul = kHeader + "\r\n" + std::string("000020*30*0012BM\0 12", 20) + "\r\n";
  pvtest::WriteBytes(strVertObsFileName, withNul);
  EXPECT_NE(RewriteObsFile(strVertObsFileName, [&](std::vector<std::string>& l) { return AddPidsToLines(l, r); }),
            "");
  EXPECT_EQ(Obs(), withNul);
  EXPECT_EQ(RewriteObsFile((dir_ / "none.hgz").string(), [](std::vector<std::string>&) { return std::string(); }),
            "File not found!");
  EXPECT_FALSE(fs::exists(dir_ / "none.hgz"));
}

TEST_F(MarkIdentityTest, RestartLinesTakePartOnlyWithBlankColumns5And6) {
  const std::string good = Columns({{1, "  12  AB1234  BM 12"}, {67, "UID00012"}});
  const std::vector<std::string> lines{good, Columns({{1, "  13X AB1313  BM 13"}}),
                                       Columns({{1, "  14  "}, {15, "NO PID"}}),
                                       Columns({{1, "      AB1515  NO SSN"}}),
                                       Columns({{1, "-123  AB1616  NEGATIVE"}})};
  std::vector<std::string> skipped;
  const std::vector<RestartPid> pids = ParseRestartLines(lines, skipped);
  ASSERT_EQ(pids.size(), 1u);
  EXPECT_EQ(pids[0].ssn, 12);
  EXPECT_EQ(pids[0].pid, "AB1234");
  EXPECT_EQ(pids[0].desig, "BM 12");
  EXPECT_EQ(pids[0].uid, "UID00012");
  ASSERT_EQ(skipped.size(), 1u);
  EXPECT_NE(skipped[0].find("-123"), std::string::npos);
  strMarkDesig[12] = "BM 12";
  std::vector<std::string> refused;
  EXPECT_EQ(ApplyRestartPids(pids, false, refused), 0);
  EXPECT_TRUE(refused.empty());
  EXPECT_EQ(strMarkPid[12], "AB1234");
}

TEST_F(MarkIdentityTest, ChangeSsnsRenumbersPointsAndRunningsAndReportsEachChange) {
  strMarkDesig[3] = "BM A";
  strMarkDesig[7] = "BM A";  // shared: the lowest wins
  strMarkDesig[12] = "BM B";
  strMarkDesig[20] = "BM C";
  const std::vector<std::string> in{kHeader,
                                    Rec30(20, "0012", "BM A"),
                                    Rec30(30, "0012", "BM A"),
                                    Rec30(40, "0015", "BM C"),
                                    Rec30(50, "0016", "BM B"),
                                    Rec30(60, "0033", "NOT IN TABLE"),
                                    RunRec(70, "*41*", "0012", "0015"),
                                    RunRec(80, "*43*", "0033", "0016"),
                                    RunRec(90, "*42*", "0016", "0016")};
  SsnChange change;
  MapSsns(in, change);
  EXPECT_EQ(change.noMatch, std::vector<std::string>{"NOT IN TABLE"});
  EXPECT_TRUE(change.clashes.empty());
  std::vector<std::string> out = in;
  ASSERT_EQ(RenumberSsnLines(out, change), "");
  std::vector<std::string> want = in;
  want[1].replace(10, 4, "0003");
  want[2].replace(10, 4, "0003");
  want[3].replace(10, 4, "0020");
  want[4].replace(10, 4, "0012");
  want[6].replace(16, 8, "00030020");
  want[8].replace(16, 8, "00120012");  // *43* 0033-0016 keeps both: 33 unmapped
  EXPECT_EQ(out, want);
  EXPECT_EQ(ChangeSsnReport(change),
            "-LINE-  TYPE  -COL-  FROM  -TO-  STATION_NAME\r\n\r\n"
            "000020  *30*  11-14  0012  0003  BM A\r\n"
            "000030  *30*  11-14  0012  0003  BM A\r\n"
            "000040  *30*  11-14  0015  0020  BM C\r\n"
            "000050  *30*  11-14  0016  0012  BM B\r\n"
            "000070  *41*  17-20  0012  0003  BM A\r\n"
            "000070  *41*  21-24  0015  0020  BM C\r\n"
            "000090  *42*  17-20  0016  0012  BM B\r\n"
            "000090  *42*  21-24  0016  0012  BM B\r\n");
}

TEST_F(MarkIdentityTest, ChangeSsnsRefusesANumberHeldByAnotherDesignation) {
  strMarkDesig[15] = "BM A";
  const std::vector<std::string> in{kHeader, Rec30(20, "0012", "BM A"), Rec30(30, "0015", "BM OTHER")};
  WriteObs(in);
  SsnChange change;
  MapSsns(in, change);
  ASSERT_EQ(change.clashes.size(), 1u);
  EXPECT_NE(change.clashes[0].find("0015"), std::string::npos);
  const std::string why = RewriteObsFile(strVertObsFileName,
                                         [&](std::vector<std::string>& l) { return RenumberSsnLines(l, change); });
  EXPECT_NE(why.find("BM OTHER"), std::string::npos);
  EXPECT_EQ(Obs(), Crlf(in));
}

// Marks told apart by the PID, then the whole designation (a point record
// holds 25 characters): the first mark whose cut designation matched took
// every point of that cut text, and the clash check compared the same cut
// text, so two marks merged without a word.
TEST_F(MarkIdentityTest, ChangeSsnsTellsMarksApartByPidThenWholeDesignation) {
  const std::string cut = "TOP OF RANGE NINE NINE NI";
  strMarkDesig[6] = "TOP OF RANGE NINE NINE NINE 29";
  strMarkPid[6] = "AB0006";
  strMarkDesig[9999] = "TOP OF RANGE NINE NINE NINE 30";
  strMarkPid[9999] = "AB9999";
  strMarkDesig[40] = "BM A";  // a short designation held whole
  strMarkDesig[41] = "BM A AND MORE";
  struct Case {
    const char* name;
    std::vector<std::string> points;
    std::vector<std::pair<int, int>> mapped;  // old -> new
    std::size_t clashes, noMatch;
  } cases[] = {
      {"each point by its PID", {Rec30(20, "0006", cut, "AB0006"), Rec30(30, "0077", cut, "AB9999")},
       {{6, 6}, {77, 9999}}, 0, 0},
      {"no PID: the point keeps a number of one of them", {Rec30(20, "9999", cut)}, {{9999, 9999}}, 0, 0},
      {"no PID, a number of neither: a clash", {Rec30(20, "0077", cut)}, {{77, 0}}, 1, 0},
      {"a PID no candidate holds", {Rec30(20, "0077", cut, "ZZ0001")}, {{77, 0}}, 0, 1},
      {"the whole designation first", {Rec30(20, "0077", "BM A")}, {{77, 40}}, 0, 0},
      {"a blank designation names no mark", {Rec30(20, "0012", "")}, {{12, 0}}, 0, 1},
      // Two marks at one old number: whichever number they get, they get it together.
      {"two PIDs landing on one number", {Rec30(20, "0006", cut, "AB0006"), Rec30(30, "0006", cut, "AB9999")},
       {}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> in{kHeader};
    in.insert(in.end(), c.points.begin(), c.points.end());
    SsnChange change;
    MapSsns(in, change);
    for (const auto& [from, to] : c.mapped) EXPECT_EQ(change.map[static_cast<std::size_t>(from)], to) << from;
    EXPECT_EQ(change.clashes.size(), c.clashes);
    EXPECT_EQ(change.noMatch.size(), c.noMatch);
  }
}

}  // namespace markidentitytest
