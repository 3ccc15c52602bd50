// The observation-file readers: the *40* index per point, running edges and
// neighbours, blocks ordered by date, and the orthometric correction.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "leveling/build/obsfileutils.h"
#include "leveling/build/vertobsrecord.h"
#include "leveling/common/programwide.h"
#include "support/columns.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

// The part is written exactly as given, so callers pass it already padded to its column, "   1"
// for part 1. An empty part leaves the field blank.
std::string Line10(int seq, const std::string& part) {
  return BuildVertObsRecord(LineRecord, seq, {{"AccessionNumber", "L12345"}, {"LinePartNumber", part}});
}
// The date is what ties a setup to its runnings: a *41* below it has to carry the same one. Only
// the instrument code is given and no serial number, so this setup cannot supply a stadia factor
// from the equipment tables.
std::string Rec40(int seq, const std::string& date) {
  return BuildVertObsRecord(EquipmentRecord, seq, {{"DateOfRunning", date}, {"InstrumentCode", "201"}});
}
// A running with its length (units and length given) or its stadia sums.
std::string Rec41(int seq, const std::string& date, const std::string& from, const std::string& to,
                  const std::string& units, const std::string& length,
                  const std::string& bs = "", const std::string& fs = "") {
  // The elevation units are fixed at MT, while the distance units vary by caller. Inside this
  // function the parameter fs hides the namespace alias of the same name.
  VertObsValues v{{"DateOfRunning", date}, {"StartingPtNumber", from}, {"EndingPtNumber", to},
                  {"SumOfBSStadia", bs},   {"SumOfFSStadia", fs},      {"DistanceUnits", units},
                  {"LengthOfRunning", length}, {"ElevationUnits", "MT"}};
  return BuildVertObsRecord(RunningRecord, seq, v);
}
std::string Rec42(int seq, const std::string& date, const std::string& from, const std::string& to,
                  const std::string& units, const std::string& length) {
  // A crossing names its date, units and length differently from a running (DateOfCrossing,
  // UnitsOfLength, CrossingLength), so the fields of Rec41 cannot be reused here.
  return BuildVertObsRecord(CrossingRecord, seq,
                            {{"DateOfCrossing", date}, {"StartingPtNumber", from},
                             {"EndingPtNumber", to}, {"UnitsOfLength", units},
                             {"CrossingLength", length}});
}
std::string Rec43(int seq, const std::string& date) {
  return BuildVertObsRecord(CorrectionRecord, seq, {{"DateOfRunning", date}});
}
const std::string kHeader = "000010*L1*VERTOBS QZV   NATIONAL SURVEY";

std::string Join(const std::vector<std::string>& lines, const char* end = "\r\n") {
  std::string s;
  // Each line gets the ending, the last one too, so the bytes match a file that closes with a line
  // break.
  for (const std::string& l : lines) s += l + end;
  return s;
}

// Gives each test its own folder and starts it with both file names blank. ReadVertObsFile takes
// its input from these globals, not from an argument, so a name left by an earlier test would
// decide which file is read.
class ObsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = pvtest::MakeTempDir("obs");
    strVertObsFileName.clear();
    strRstFileName.clear();
  }
  fs::path dir_;
};

TEST_F(ObsFileTest, ReadVertObsFileIndexesEachEquipmentRecordOncePerPoint) {
  // The index holds positions in the file, counted from 1, and not the sequence numbers in columns
  // 1 to 6. The *40* with sequence 000030 is the third line, so it is listed as 00003.
  const std::vector<std::string> lines = {
      kHeader,                                     // 1
      Line10(20, ""),                              // 2
      Rec40(30, "940612"),                         // 3
      Rec41(40, "940612", "0012", "0013", "KM", "1.234"),
      Rec41(50, "940612", "13", "12", "KM", "1.236"),  // same points: no second entry
      Rec40(60, "940613"),                         // 6
      Rec41(70, "940613", "0012", "0014", "KM", "0.500"),
      Rec41(80, "940699", "0015", "0016", "KM", "0.500"),  // unlike its *40*: not indexed
      "000090*L1*"};
  const fs::path file = dir_ / "job.hgz";
  for (const char* end : {"\r\n", "\n"}) {
    SCOPED_TRACE(end[0] == '\r' ? "CR LF" : "LF");
    pvtest::WriteBytes(file, Join(lines, end));
    strVertObsFileName = file.string();
    // Old content of different sizes goes in, to show that both vectors are replaced: nothing is
    // appended to obs, and equip grows from 3 entries to one for each number 0 to 9999.
    std::vector<std::string> obs{"stale"};
    std::vector<std::string> equip(3, "stale");
    ASSERT_EQ(ReadVertObsFile(obs, equip), "");
    // Slot 0 is an empty string, so obs[n] is line n of the file and an index entry can be used as
    // a subscript directly.
    ASSERT_EQ(obs.size(), lines.size() + 1);
    EXPECT_EQ(obs[0], "");
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(obs[i + 1], lines[i]);
    ASSERT_EQ(equip.size(), 10000u);
    EXPECT_EQ(equip[12], " 00003 00006");
    EXPECT_EQ(equip[13], " 00003");
    EXPECT_EQ(equip[14], " 00006");
    EXPECT_EQ(equip[15], "");
    EXPECT_EQ(equip[0], "");
  }
}

TEST_F(ObsFileTest, ReadVertObsFileFallsBackOnTheResetFileAndReportsFailures) {
  const fs::path reset = dir_ / "job.hgz88";
  pvtest::WriteBytes(reset, kHeader + "\r\n000020*L1*\r\n");
  strRstFileName = reset.string();
  // A name of blanks counts as no name, and the reset file is read in its place.
  strVertObsFileName = "  ";
  std::vector<std::string> obs, equip;
  ASSERT_EQ(ReadVertObsFile(obs, equip), "");
  // Two lines and the empty slot 0.
  EXPECT_EQ(obs.size(), 3u);

  // The reset name is still set here, yet the call fails: the fallback depends on a blank name and
  // not on a file that cannot be found.
  strVertObsFileName = (dir_ / "missing.hgz").string();
  EXPECT_NE(ReadVertObsFile(obs, equip), "");

  strVertObsFileName.clear();
  strRstFileName.clear();
  EXPECT_NE(ReadVertObsFile(obs, equip), "");

  // A negative point number cannot index the table: an error text, no crash.
  const fs::path bad = dir_ / "bad.hgz";
  // Four is slot 0, the header, the *40* and the *41* with the negative point. The refused line is
  // already stored when reading stops, and the terminator after it is not.
  pvtest::WriteBytes(bad, Join({kHeader, Rec40(20, "940612"),
                                Rec41(30, "940612", "-001", "0002", "KM", "1.000"), "000040*L1*"}));
  strVertObsFileName = bad.string();
  EXPECT_NE(ReadVertObsFile(obs, equip), "");
  EXPECT_EQ(obs.size(), 4u) << "the lines read so far stay";
}

// A point left blank names no point (it was point 0): the setup is listed
// under the other point only; a point 0000 written is point 0.
TEST_F(ObsFileTest, ReadVertObsFileListsNoPointForABlankOne) {
  const fs::path file = dir_ / "blank.hgz";
  pvtest::WriteBytes(file, Join({kHeader, Rec40(20, "940612"), Rec41(30, "940612", "    ", "0013", "KM", "1.000"),
                                 Rec40(40, "940613"), Rec41(50, "940613", "0014", "    ", "KM", "1.000"),
                                 Rec40(60, "940614"), Rec41(70, "940614", "0000", "0015", "KM", "1.000"),
                                 "000080*L1*"}));
  strVertObsFileName = file.string();
  std::vector<std::string> obs, equip;
  ASSERT_EQ(ReadVertObsFile(obs, equip), "");
  EXPECT_EQ(equip[13], " 00002");
  EXPECT_EQ(equip[14], " 00004");
  EXPECT_EQ(equip[15], " 00006");
  EXPECT_EQ(equip[0], " 00006") << "only the point written 0000";
}

// Collects what BuildRunningEdges hands back through its reference arguments. In the table, column
// 10 of a point's row is its number of neighbours and columns 1 to 9 hold the first nine of them.
struct EdgeResult {
  NeighborTable table;
  int low = 0, high = 0, count = 0;
  std::vector<std::string> edges;
};

// Puts the empty slot 0 in front, the layout ReadVertObsFile delivers. The low point only falls
// from the value passed in, so a test that checks it starts at 9999; with the default 0 it says
// nothing about the points.
EdgeResult Edges(const std::vector<std::string>& lines, int part = 1, int low = 0) {
  std::vector<std::string> obs{""};
  obs.insert(obs.end(), lines.begin(), lines.end());
  EdgeResult r;
  r.low = low;
  BuildRunningEdges(part, r.table, r.low, r.high, r.edges, r.count, obs);
  return r;
}

TEST(BuildRunningEdgesTest, ForwardAndBackwardRunningsMakeOneEdge) {
  EdgeResult r = Edges({kHeader, Line10(20, "   1"), Rec40(30, "940612"),
                        Rec41(40, "940612", "0012", "0013", "KM", "1.234"),
                        Rec41(50, "940612", "0013", "0012", "KM", "1.236"), "000060*L1*"},
                       1, 9999);
  // One edge makes a vector of two, because edges are counted from 1 and slot 0 is unused.
  ASSERT_EQ(r.count, 1);
  ASSERT_EQ(r.edges.size(), 2u);
  // An edge is the lower point and the higher point in four digits each, then the kilometres to
  // three decimals: 0012, 0013, 1.234. The first running sets the length; the 1.236 run back
  // neither replaces it nor is averaged in.
  EXPECT_EQ(r.edges[1], "001200131.234");
  EXPECT_EQ(r.low, 12);
  EXPECT_EQ(r.high, 13);
  EXPECT_EQ(r.table(12, 10), 1);
  EXPECT_EQ(r.table(13, 10), 1);
  EXPECT_EQ(r.table(12, 1), 13);
  EXPECT_EQ(r.table(13, 1), 12);
}

// An edge's length is the running's one length (RunningLengthOf): stadia
// sums with the factor and rod units of the running's own setup, a length in
// its units.
class BuildRunningEdgesLengthTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    const std::filesystem::path dir = pvtest::MakeTempDir("edges");
    // The name places the equipment tables: inst.dat and Rods.dat are written to the same folder.
    // The observation file itself is not created, since Edges passes its lines in memory.
    strVertObsFileName = (dir / "LINE.hgz").string();
    pvtest::WriteBytes(dir / "inst.dat", pvtest::EquipmentLine("201", "I100", "100"));
    pvtest::WriteBytes(dir / "Rods.dat", pvtest::EquipmentLine("335", "R1"));
  }
};

TEST_F(BuildRunningEdgesLengthTest, LengthsFromUnitsAndStadia) {
  // The codes and serial numbers repeat those of the two table lines written in SetUp; the stadia
  // case needs both to be found.
  const std::string setup = BuildVertObsRecord(
      EquipmentRecord, 30, {{"DateOfRunning", "940612"}, {"InstrumentCode", "201"}, {"InstrumentSerialNumber", "I100"},
                            {"Rod1Code", "335"}, {"Rod1SerialNumber", "R1"}});
  // Lengths come out in kilometres whatever the units: 3281 ft x 0.3048 = 1000.05 m, written
  // 1.000. The yard and blank-unit cases run from 0013 to 0012 and still give an edge that begins
  // with 0012.
  struct Case { const char* name; std::string record; const char* edge; } cases[] = {
      // (125.0 + 125.0) rod units x 100 / 100 units = 250 m (the edges once
      // divided the sums by 2,500: 1.000).
      {"stadia sums when the length is blank",
       BuildVertObsRecord(RunningRecord, 40,
                          {{"DateOfRunning", "940612"}, {"StartingPtNumber", "0012"}, {"EndingPtNumber", "0013"},
                           {"StadiaIntervalCode", "F"}, {"SumOfBSStadia", " 1250"}, {"SumOfFSStadia", " 1250"},
                           {"ElevationUnits", "MT"}}),
       "001200130.250"},
      {"metres", Rec41(40, "940612", "0012", "0013", "MT", "1500", "", ""), "001200131.500"},
      {"feet", Rec41(40, "940612", "0012", "0013", "FT", "3281", "", ""), "001200131.000"},
      {"crossing in feet", Rec42(40, "940612", "0012", "0013", "FT", "3281"), "001200131.000"},
      {"crossing in metres", Rec42(40, "940612", "0012", "0013", "MT", " 850"), "001200130.850"},
      // 2500 yards = 2286 m.
      {"yards", Rec41(40, "940612", "0013", "0012", "YD", "2500", "", ""), "001200132.286"},
      {"blank units are kilometres", Rec41(40, "940612", "0013", "0012", "  ", "2.5", "", ""),
       "001200132.500"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EdgeResult r = Edges({kHeader, Line10(20, ""), setup, c.record});
    ASSERT_EQ(r.count, 1);
    EXPECT_EQ(r.edges[1], c.edge);
  }
  // A setup whose instrument the tables lack gives its stadia no length.
  EdgeResult r = Edges({kHeader, Line10(20, ""), Rec40(30, "940612"), cases[0].record});
  ASSERT_EQ(r.count, 1);
  EXPECT_EQ(r.edges[1], "001200130.000");
}

TEST(BuildRunningEdgesTest, OnlyTheRequestedLineAndNothingBelowPointTwo) {
  // Runnings only between points 0 and 1 build nothing.
  EdgeResult none = Edges({kHeader, Line10(20, ""), Rec41(30, "940612", "0000", "0001", "KM", "1.0")});
  // The high point still follows the points seen, although no edge is made and the vector stays
  // empty, without even its slot 0.
  EXPECT_EQ(none.high, 1);
  EXPECT_EQ(none.count, 0);
  EXPECT_EQ(none.edges.size(), 0u);

  // Another part's *10* switches the line off; a blank part number belongs to every line.
  EdgeResult r = Edges({kHeader, Line10(20, "   2"), Rec41(30, "940612", "0012", "0013", "KM", "1.0"),
                        Line10(40, "   1"), Rec41(50, "940612", "0020", "0021", "KM", "2.0"),
                        Line10(60, "    "), Rec41(70, "940612", "0021", "0022", "KM", "3.0")},
                       1);
  // With part 1 asked for, 12-13 falls under part 2 and is left out, 20-21 under part 1 counts,
  // and so does 21-22 under the blank part. Point 21 then has two neighbours, in the order they
  // were met.
  ASSERT_EQ(r.count, 2);
  EXPECT_EQ(r.edges[1], "002000212.000");
  EXPECT_EQ(r.edges[2], "002100223.000");
  EXPECT_EQ(r.table(21, 10), 2);
  EXPECT_EQ(r.table(21, 1), 20);
  EXPECT_EQ(r.table(21, 2), 22);
  EXPECT_EQ(r.table(12, 10), 0);
}

// A running whose point is left blank joins nothing (it joined point 0 and
// lowered the low point to 0); one from 0000 written still does. A running
// that gives no length still joins its points.
TEST(BuildRunningEdgesTest, ABlankPointJoinsNothing) {
  EdgeResult r = Edges({kHeader, Line10(20, ""), Rec41(30, "940612", "    ", "0013", "KM", "1.0"),
                        Rec41(40, "940612", "0014", "    ", "KM", "1.0"),
                        Rec41(50, "940612", "0012", "0013", "KM", "2.0")},
                       1, 9999);
  ASSERT_EQ(r.count, 1);
  EXPECT_EQ(r.edges[1], "001200132.000");
  EXPECT_EQ(r.low, 12);
  EXPECT_EQ(r.high, 13);

  // The second running has a blank length, to show that a missing length gives 0.000 and does not
  // drop the edge.
  EdgeResult zero = Edges({kHeader, Line10(20, ""), Rec41(30, "940612", "0000", "0013", "KM", "1.0"),
                           Rec41(40, "940612", "0013", "0014", "KM", "")},
                          1, 9999);
  ASSERT_EQ(zero.count, 2);
  EXPECT_EQ(zero.edges[1], "000000131.000");
  EXPECT_EQ(zero.edges[2], "001300140.000");
  EXPECT_EQ(zero.low, 0);
}

// A point with more than nine neighbours keeps them all and its count.
TEST(BuildRunningEdgesTest, MoreThanNineNeighbours) {
  std::vector<std::string> lines{kHeader, Line10(20, "")};
  // Twelve runnings leave point 100 for points 201 to 212, three more than the numbered columns
  // can hold.
  for (int i = 1; i <= 12; ++i)
    lines.push_back(Rec41(20 + 10 * i, "940612", "0100", std::to_string(200 + i), "KM", "1.0"));
  EdgeResult r = Edges(lines);
  EXPECT_EQ(r.count, 12);
  // Column 10 must stay the count, 12 here; a tenth neighbour stored there would overwrite it.
  // Neighbours past the ninth are read through Neighbor.
  EXPECT_EQ(r.table(100, 10), 12);
  EXPECT_EQ(r.table(100, 9), 209);
  EXPECT_EQ(r.table.Neighbor(100, 12), 212);
}

class ReadHgzBlocksTest : public ObsFileTest {
 protected:
  // Sorts the given lines from one file into another and returns the error text. The source is
  // compared after each run, refused ones included; out is empty if no sorted file exists.
  std::string Run(const std::vector<std::string>& lines, std::string& out) {
    const fs::path src = dir_ / "job.hgz", dst = dir_ / "sorted.tmp";
    const std::string bytes = Join(lines);
    pvtest::WriteBytes(src, bytes);
    const std::string error = ReadHgzBlocks(src.string(), dst.string());
    EXPECT_EQ(pvtest::ReadBytes(src), bytes) << "the source is never touched";
    out = fs::exists(dst) ? pvtest::ReadBytes(dst) : "";
    return error;
  }
};

TEST_F(ReadHgzBlocksTest, BlocksFollowTheirDatesAndTheTerminatorStaysLast) {
  // Records ahead of the first *40* keep their place. The blocks move whole and keep their
  // sequence numbers, so 000070 to 000090 come out before 000040 to 000060.
  const std::string l10 = Line10(20, ""), comment = "000030*15*A COMMENT";
  const std::string a40 = Rec40(40, "940612"), a41 = Rec41(50, "940612", "0012", "0013", "KM", "1.0"),
                    a43 = Rec43(60, "940612");
  const std::string b40 = Rec40(70, "940610"), b41 = Rec41(80, "940610", "0013", "0014", "KM", "1.0"),
                    b43 = Rec43(90, "940610");
  std::string out;
  ASSERT_EQ(Run({kHeader, l10, comment, a40, a41, a43, b40, b41, b43, "000100*L1*"}, out), "");
  EXPECT_EQ(out, Join({kHeader, l10, comment, b40, b41, b43, a40, a41, a43, "000100*L1*"}));
}

// 99 sorts after 00 once the century is added.
TEST_F(ReadHgzBlocksTest, CenturyDecidesTheOrder) {
  // 000105 is 5 January 2000 and 991231 is 31 December 1999. Compared as six digits the blocks
  // would stay as they are; with the century the second goes first. Neither block has a *43*, so
  // the next *40* or the terminator ends it.
  const std::string a40 = Rec40(30, "000105"), a41 = Rec41(40, "000105", "0012", "0013", "KM", "1.0");
  const std::string b40 = Rec40(50, "991231"), b41 = Rec41(60, "991231", "0013", "0014", "KM", "1.0");
  std::string out;
  ASSERT_EQ(Run({kHeader, Line10(20, ""), a40, a41, b40, b41, "000070*L1*"}, out), "");
  EXPECT_EQ(out, Join({kHeader, Line10(20, ""), b40, b41, a40, a41, "000070*L1*"}));
}

// A comment inside a block is written once and no block record is lost.
TEST_F(ReadHgzBlocksTest, ARecordInsideABlockIsNeitherDoubledNorLost) {
  const std::string a40 = Rec40(30, "940612"), a41 = Rec41(40, "940612", "0012", "0013", "KM", "1.0"),
                    comment = "000050*15*INSIDE", a43 = Rec43(60, "940612");
  std::string out;
  ASSERT_EQ(Run({kHeader, Line10(20, ""), a40, a41, comment, a43, "000070*L1*"}, out), "");
  // The comment comes out ahead of the block it stood in, and the *43* behind it still belongs to
  // that block.
  EXPECT_EQ(out, Join({kHeader, Line10(20, ""), comment, a40, a41, a43, "000070*L1*"}));
}

TEST_F(ReadHgzBlocksTest, Refusals) {
  std::string out;
  // Two *10* records are refused even though their parts differ.
  EXPECT_EQ(Run({kHeader, Line10(20, ""), Line10(30, "   2"), "000040*L1*"}, out),
            "Multiple *10* records found in hgz. file - aborting");
  // A setup dated a day before its running is treated like no setup at all; the next case, with no
  // *40*, gives the same message.
  EXPECT_EQ(Run({kHeader, Line10(20, ""), Rec40(30, "940612"),
                 Rec41(40, "940613", "0012", "0013", "KM", "1.0"), "000050*L1*"},
                out),
            "*40* record missing or out of order!");
  EXPECT_EQ(Run({kHeader, Line10(20, ""), Rec41(30, "940613", "0012", "0013", "KM", "1.0"), "000040*L1*"},
                out),
            "*40* record missing or out of order!");
  EXPECT_NE(ReadHgzBlocks((dir_ / "none.hgz").string(), (dir_ / "o.tmp").string()), "");
}

TEST(OrthometricCorrectionTest, Values) {
  // The start value 99 shows that the result is assigned and not added to. Equal latitudes give
  // zero, and so does zero height.
  double c = 99;
  OrthometricCorrection(c, 500, 0.7, 0.7);
  EXPECT_EQ(c, 0.0);
  OrthometricCorrection(c, 0, 0.6, 0.7);
  EXPECT_EQ(c, 0.0);
  // 1000 m at about 40 degrees over a tenth of a degree of latitude: about
  // -9.1 mm, as worked by hand.
  const double lat1 = 40.0 * M_PI / 180, lat2 = 40.1 * M_PI / 180;
  // Latitudes go in as radians and the correction comes back in metres, like the height.
  OrthometricCorrection(c, 1000, lat1, lat2);
  const double s = std::sin(lat1 + lat2), k = std::cos(lat1 + lat2);
  // With s = 0.9851, k = 0.1719 and a difference of 0.001745 radians, the second factor is about
  // -5.209 and the first 0.99954, which gives -0.00909.
  const double expected = (1 + (0.002644 - 0.000014 / 0.002644) * k) * (-2 * 0.002644 * 1000 * s) *
                          (lat2 - lat1);
  // The first check holds the function to the formula term by term; the second holds it to a plain
  // number, so an error shared by both copies of the formula would still show.
  EXPECT_NEAR(c, expected, 1e-12);
  EXPECT_NEAR(c, -0.00909, 0.0001);
}

}  // namespace
