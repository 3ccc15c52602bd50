// One job, one length per running: the fixture's runnings (full and half
// interval, a crossing in metres, a running in feet with its difference in
// feet, a running rejected in the field, a mixed pair of rods, a level and a
// rod whose serials two items share) through every product that shows a
// running's length, each beside the length computed by hand in
// tests/fixtures/leveling/onelength/make_onelength.py. The abstract holds
// the same job in SectionReduceTest.OneJobOneLengthPerRunning.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "leveling/build/obsfileutils.h"
#include "leveling/build/obsreader.h"
#include "leveling/common/jobrules.h"
#include "leveling/common/programwide.h"
#include "leveling/products/spath.h"
#include "leveling/products/statistics.h"
#include "leveling/translate/equipment.h"
#include "platform/lineends.h"
#include "platform/userturn.h"
#include "store/programwide.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

class OneLengthTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    pvtest::IsolateHome();
    strProgramTitle = "Lumbrate";
    strSupportPath = pvtest::SupportDir().string() + "/";
    dir_ = pvtest::MakeTempDir("onelength");
    const fs::path fixture = pvtest::FixturesDir() / "leveling" / "onelength";
    for (const char* name : {"LINE1.hgz", "inst.dat", "Rods.dat"}) fs::copy_file(fixture / name, dir_ / name);
    strVertObsFileName = (dir_ / "LINE1.hgz").string();
    lines_ = SplitLines(pvtest::ReadBytes(dir_ / "LINE1.hgz"));
    if (!lines_.empty() && lines_.back().empty()) lines_.pop_back();
  }
  fs::path dir_;
  std::vector<std::string> lines_;
};

// Each record's one length, with its own setup's equipment.
TEST_F(OneLengthTest, TheRuleOfEveryRunning) {
  struct Row {
    const char* pair;
    double km;
  } const rows[] = {{"00110012", 0.2}, {"00120013", 0.6}, {"00130014", 0.85},
                    {"00140015", 1.00005}, {"00150016", 0.2}, {"00160017", 0.1}};
  SetupEquipment setup;
  std::size_t row = 0;
  for (const std::string& line : lines_) {
    if (line.substr(6, 4) == "*40*") setup = SetupEquipmentOf(line);
    if (line.substr(6, 4) != "*41*" && line.substr(6, 4) != "*42*") continue;
    ASSERT_LT(row, std::size(rows));
    EXPECT_EQ(line.substr(16, 8), rows[row].pair);
    const RunningLength length = RunningLengthOf(line, setup);
    EXPECT_EQ(length.missing, "") << line;
    EXPECT_NEAR(length.km.value_or(-1), rows[row].km, 1e-6) << line;
    ++row;
  }
  EXPECT_EQ(row, std::size(rows));
  // The difference typed in feet, in metres: 32.80833 ft = 10.00000 m.
  EXPECT_NEAR(ElevationDifferenceMetres(lines_[10]), 10.0, 1e-5);
  EXPECT_EQ(ElevationDifferenceMetres(lines_[4]), 1.0);
}

// Statistics: every running done, the rejected one too (the statistics count
// the leveling done), crossings not (only *41* records are its rows).
// Failed before: the running in feet counted 0.00, the mixed-pair running of
// the shared serials 0.67 (the optical level and rod, first by serial).
TEST_F(OneLengthTest, Statistics) {
  std::string missing = "?";
  const std::string out = BuildStatistics(lines_, 0, 100, &missing);
  EXPECT_EQ(missing, "");
  EXPECT_NE(out.find("Total Distance (km):   2.10\r\n"), std::string::npos) << out;
  for (const char* row : {"0011 0012", "0015 0016"})
    EXPECT_NE(out.find(std::string(row) + "  20.0  22.0 1 2  2 0.20 "), std::string::npos) << row << "\n" << out;
  EXPECT_NE(out.find("0012 0013  20.0  22.0 1 2  2 0.60 "), std::string::npos) << out;
  EXPECT_NE(out.find("0014 0015  20.0  22.0 1 2  2 1.00 "), std::string::npos) << out;
  EXPECT_NE(out.find("0016 0017  20.0  22.0 1 2  2 0.10 "), std::string::npos) << out;
}

// The adjustment input: the rejected running left out, the crossing's metres
// and the running's feet read in their units, the difference in feet in
// metres. Failed before: the crossing 0.000 (only "KM" read), the running in
// feet 0.000 with 32.80833 "metres", the shared serials' running 0.666.
TEST_F(OneLengthTest, TheAdjustmentInput) {
  int error = -1;
  ReadTvlObs(error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(strRunningLengthMissing, "");
  EXPECT_EQ(pvtest::ReadBytes(AdjTmpPath()),
            "0011 0012 1.00000 0.200\r\n"
            "0012 0013 1.00000 0.600\r\n"
            "0013 0014 1.00000 0.850\r\n"
            "0014 0015 10.00000 1.000\r\n"
            "0016 0017 1.00000 0.100\r\n");
}

// New-minus-old's network: each link's cost the running's length (the
// closure analysis once took stadia sums ten times the abstract's: 2.000 and
// 6.000), the rejected running no link, so 0015 and 0016 are not connected.
TEST_F(OneLengthTest, TheNetworkOfNewMinusOld) {
  InitPathNetwork();
  ASSERT_EQ(BuildPathNetwork(), "");
  struct Leg {
    int16_t from, to;
    bool found;
    float km;
  } const legs[] = {{11, 12, true, 0.2f}, {12, 13, true, 0.6f},  {13, 14, true, 0.85f}, {14, 15, true, 1.0f},
                    {11, 15, true, 2.65f}, {15, 16, false, -1}, {16, 17, true, 0.1f}};
  for (const Leg& leg : legs) {
    float km = 0;
    EXPECT_EQ(ShortestDistance(leg.from, leg.to, km), leg.found) << leg.from << "-" << leg.to;
    if (leg.found) {
      EXPECT_NEAR(km, leg.km, 1e-5) << leg.from << "-" << leg.to;
    }
  }
}

// The abstract's segment table: the running edges (the rejected running
// stays an edge of the network of marks, as the abstract's network has it).
// Failed before: the stadia sums divided by 2,500 (0.800 and 1.200).
TEST_F(OneLengthTest, TheAbstractsSegmentEdges) {
  NeighborTable table;
  int low = 9999, high = 1, count = 0;
  std::vector<std::string> edges;
  std::vector<std::string> obs = {""};
  obs.insert(obs.end(), lines_.begin(), lines_.end());
  BuildRunningEdges(1, table, low, high, edges, count, obs);
  ASSERT_EQ(count, 6);
  EXPECT_EQ(std::vector<std::string>(edges.begin() + 1, edges.end()),
            (std::vector<std::string>{"001100120.200", "001200130.600", "001300140.850", "001400151.000",
                                      "001500160.200", "001600170.100"}));
}

// A setup whose equipment the tables lack: every product says the look-up's
// message and writes nothing of a length it cannot give.
TEST_F(OneLengthTest, MissingEquipmentIsSaidAlike) {
  pvtest::WriteBytes(dir_ / "inst.dat", "");
  NoteUserTurn();
  const std::string expected = "Instrument L100 not found in Inst.dat file!";
  std::string missing;
  BuildStatistics(lines_, 100, 100, &missing);
  EXPECT_EQ(missing, expected);
  int error = -1;
  ReadTvlObs(error);
  EXPECT_EQ(strRunningLengthMissing, expected);
  InitPathNetwork();
  EXPECT_EQ(BuildPathNetwork(), expected);
}

}  // namespace
