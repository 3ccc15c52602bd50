// The leveling network and its shortest paths, built from small observation
// files written here record by record.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "leveling/products/spath.h"
#include "leveling/common/programwide.h"
#include "support/columns.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

// A *41* running record: date, from, to, stadia code and sums, units,
// length.
std::string SpathRunning(const std::string& date, const std::string& from, const std::string& to,
                         const std::string& length, const std::string& units = "KM",
                         const std::string& stadia = " ", const std::string& bs = "",
                         const std::string& fs = "") {
  return pvtest::Columns({{1, "000100"},
                          {7, "*41*"},
                          {11, date},
                          {17, from},
                          {21, to},
                          {25, "R08000900"},
                          {48, stadia},
                          {49, bs},
                          {54, fs},
                          {59, units},
                          {61, length},
                          {66, "MT"},
                          {68, "  1.234567"},
                          {78, "ABC"}}) +
         "\r\n";
}

std::string SpathCrossing(const std::string& from, const std::string& to, const std::string& length,
                          const std::string& units) {
  return pvtest::Columns({{1, "000200"}, {7, "*42*"}, {11, "250612"}, {17, from}, {21, to},
                          {25, "R1200"}, {59, units}, {61, length}, {66, "MT"}}) +
         "\r\n";
}

std::string SpathEquipment(const std::string& inst, const std::string& rod) {
  return pvtest::Columns({{1, "000050"}, {7, "*40*"}, {11, "250612"}, {17, "221"}, {20, inst},
                          {29, "335"}, {32, rod}}) +
         "\r\n";
}

class SpathTest : public ProgramStateTest {
 protected:
  fs::path dir;
  void SetUp() override {
    ProgramStateTest::SetUp();
    dir = pvtest::MakeTempDir("spath");
    strVertObsFileName = (dir / "LINE.hgz").string();
  }
  void Build(const std::string& records) {
    pvtest::WriteBytes(strVertObsFileName, records);
    InitPathNetwork();
    ASSERT_EQ(BuildPathNetwork(), "");
  }
  static const PathSLink& Link(std::size_t i) { return *colPathLinks.at(i).second; }
};

// Forward 0012 -> 0007 and backward 0007 -> 0012: one link 0007-0012 with the
// shorter length and both dates.
TEST_F(SpathTest, RunningsOfOneSectionInBothDirectionsMakeOneLink) {
  Build(SpathRunning("250612", "0012", "0007", "1.205") +
        SpathRunning("250610", "0007", "0012", "1.198"));
  ASSERT_EQ(colPathNodes.size(), 2u);
  EXPECT_EQ(colPathNodes[0]->SSN, "0007");
  EXPECT_EQ(colPathNodes[1]->SSN, "0012");
  ASSERT_EQ(colPathLinks.size(), 1u);
  EXPECT_EQ(colPathLinks[0].first, "1-2");
  EXPECT_EQ(Link(0).Node1->SSN, "0007");
  EXPECT_FLOAT_EQ(Link(0).Cost, 1.198f);
  EXPECT_LT(Link(0).FirstDt, Link(0).LastDt);
  EXPECT_EQ(Link(0).LastDt - Link(0).FirstDt, 2);
  EXPECT_EQ(intNodeOfSSN[7], 1);
  EXPECT_EQ(intNodeOfSSN[12], 2);
}

TEST_F(SpathTest, RepeatedRunningsKeepTheShortest) {
  Build(SpathRunning("250601", "0001", "0002", "1.100") +
        SpathRunning("250602", "0001", "0002", "1.300") +
        SpathRunning("250603", "0002", "0001", "1.200"));
  ASSERT_EQ(colPathLinks.size(), 1u);
  EXPECT_FLOAT_EQ(Link(0).Cost, 1.100f);
}

// Lengths from stadia sums, metres and feet: the one length of a running
// (RunningLengthOf). Stadia sums are in tenths of rod units: 500 + 500 is
// 100.0 rod units, 100 m with factor 100 and 100 units to the metre.
TEST_F(SpathTest, RunningLengthsFromStadiaAndUnits) {
  struct Case {
    std::string record;
    double stadiaFactor, unitsPerM;
    float km;
    std::string columns61to65;
  } cases[] = {
      {SpathRunning("250601", "0001", "0002", "", "KM", "F", "  500", "  500"), 100, 100, 0.1f,
       "0.100"},
      {SpathRunning("250601", "0001", "0002", "", "KM", "H", "  500", "  500"), 100, 100, 0.2f,
       "0.200"},
      // Half-centimetre rods count 200 units a metre.
      {SpathRunning("250601", "0001", "0002", "", "KM", "F", " 1000", " 1000"), 100, 200, 0.1f,
       "0.100"},
      {SpathCrossing("0001", "0002", "  950", "MT"), 0, 100, 0.95f, "0.950"},
      {SpathCrossing("0001", "0002", " 3281", "FT"), 0, 100, 1.0f, "1.000"},
      // Kilometres are left as written.
      {SpathRunning("250601", "0001", "0002", "2.5  ", "KM"), 0, 100, 2.5f, "2.5  "},
      // A computed length of 10 km or more keeps its first five characters.
      {SpathRunning("250601", "0001", "0002", "", "KM", "F", "99999", "99999"), 1000, 100, 199.9f,
       "199.9"},
  };
  for (Case& c : cases) {
    std::string work = c.record.substr(0, c.record.size() - 2);
    const RunningLength length = RunningLengthKm(work, GivenEquipment(c.stadiaFactor, c.unitsPerM));
    EXPECT_EQ(length.missing, "") << c.record;
    EXPECT_FLOAT_EQ(static_cast<float>(length.km.value_or(-1)), c.km) << c.record;
    EXPECT_EQ(work.substr(60, 5), c.columns61to65) << c.record;
  }
}

// A running whose length is left blank (no stadia sums either) has no link
// cost: the build stops naming it and leaves no network (it was a link of
// 0 km, the shortest of all). A length of 0 given is a cost of 0.
TEST_F(SpathTest, ARunningWithoutALengthStopsTheBuild) {
  struct Case {
    const char* name;
    std::string records;
    const char* error;
  } cases[] = {
      {"length blank", SpathRunning("250601", "0001", "0002", "1.100") + SpathRunning("250602", "0002", "0003", ""),
       "*41* record 000100 (0002 to 0003): length blank (columns 61-65); no distance is found along it."},
      {"stadia code over blank sums, length blank",
       SpathRunning("250601", "0001", "0002", "", "KM", "F", "", ""),
       "*41* record 000100 (0001 to 0002): length blank (columns 61-65); no distance is found along it."},
      {"a length of 0 given", SpathRunning("250601", "0001", "0002", "0.000"), ""},
  };
  for (const Case& c : cases) {
    pvtest::WriteBytes(strVertObsFileName, c.records);
    InitPathNetwork();
    EXPECT_EQ(BuildPathNetwork(), c.error) << c.name;
    if (*c.error) {
      EXPECT_TRUE(colPathNodes.empty()) << c.name;
      EXPECT_TRUE(colPathLinks.empty()) << c.name;
    }
  }
}

// Each running takes its own setup's equipment: the *40* record's instrument
// (inst.dat) and rod 1 (Rods.dat); an instrument the tables lack stops the
// build with the look-up's message and leaves no network.
TEST_F(SpathTest, EquipmentRecordsChooseStadiaFactorAndRodUnits) {
  pvtest::WriteBytes(dir / "inst.dat", pvtest::EquipmentLine("221", "111", "100") +
                                           pvtest::EquipmentLine("221", "222", "050"));
  std::string rods(80, ' ');
  rods.replace(10, 3, "335");
  rods.replace(13, 4, "R100");
  rods.replace(69, 2, "HC");
  pvtest::WriteBytes(dir / "Rods.dat", rods + "\r\n" + pvtest::EquipmentLine("335", "R200"));
  Build(SpathEquipment("111", "R200") +
        SpathRunning("250601", "0001", "0002", "", "KM", "F", "  500", "  500") +
        SpathEquipment("222", "R100") +
        SpathRunning("250601", "0002", "0003", "", "KM", "F", "  500", "  500") +
        SpathEquipment("222", "R200") +
        SpathRunning("250601", "0003", "0004", "", "KM", "H", "  500", "  500"));
  ASSERT_EQ(colPathLinks.size(), 3u);
  EXPECT_FLOAT_EQ(Link(0).Cost, 0.1f);    // 100.0 x 100 / 100 m
  EXPECT_FLOAT_EQ(Link(1).Cost, 0.025f);  // 100.0 x 50 / 200 m
  EXPECT_FLOAT_EQ(Link(2).Cost, 0.1f);    // 2 x 100.0 x 50 / 100 m

  InitPathNetwork();
  const std::string lines = SpathEquipment("111", "R200") +
                            SpathRunning("250601", "0001", "0002", "", "KM", "F", "  500", "  500") +
                            SpathEquipment("999", "R200") +
                            SpathRunning("250601", "0002", "0003", "", "KM", "F", "  500", "  500");
  pvtest::WriteBytes(strVertObsFileName, lines);
  EXPECT_EQ(BuildPathNetwork(), "Instrument 999 not found in Inst.dat file!");
  EXPECT_TRUE(colPathLinks.empty());
}

TEST_F(SpathTest, ShortestPathThroughTheChain) {
  // Nodes 1..9 are SSNs 0001..0009; the chain 2-5-9 is shorter than 2-3-9.
  Build(SpathRunning("250601", "0002", "0005", "1.000") +
        SpathRunning("250601", "0005", "0009", "2.000") +
        SpathRunning("250601", "0002", "0003", "1.500") +
        SpathRunning("250601", "0003", "0009", "2.000") +
        SpathRunning("250601", "0001", "0004", "1.000") +
        SpathRunning("250601", "0006", "0007", "1.000") +
        SpathRunning("250601", "0007", "0008", "1.000") +
        SpathRunning("250601", "0008", "0001", "1.000"));
  int16_t from = 2, to = 9;
  std::string path;
  float km = 0;
  ASSERT_TRUE(ShortestPath(from, to, path, km));
  EXPECT_EQ(path, "0002 0005 0009 ");
  EXPECT_FLOAT_EQ(km, 3.0f);
  EXPECT_TRUE(blnPathTreeBuilt);
  // 0002 and 0001 are in parts the network does not join.
  int16_t lone = 1;
  EXPECT_FALSE(ShortestPath(from, lone, path, km));
  EXPECT_EQ(path, "");
  EXPECT_EQ(km, -1.0f);
}

// Later searches from the same mark read the standing tree: every answer is
// the one a fresh search gives, whatever came before (other ends, another
// start, a reset of the tree).
TEST_F(SpathTest, TheStandingTreeAnswersLikeAFreshSearch) {
  Build(SpathRunning("250601", "0002", "0005", "1.000") +
        SpathRunning("250601", "0005", "0009", "2.000") +
        SpathRunning("250601", "0002", "0003", "1.500") +
        SpathRunning("250601", "0003", "0009", "2.000") +
        SpathRunning("250601", "0009", "0011", "0.250") +
        SpathRunning("250601", "0001", "0004", "1.000"));
  struct Answer {
    int16_t from, to;
    bool found;
    const char* path;
    float km;
  };
  const Answer answers[] = {
      {2, 11, true, "0002 0005 0006 0007 ", 3.25f},  // node Ids: SSN 9 is 6, 11 is 7
      {2, 3, true, "0002 0003 ", 1.5f},
      {2, 9, true, "0002 0005 0006 ", 3.0f},
      {2, 1, false, "", -1.0f},
      {9, 3, true, "0006 0003 ", 2.0f},  // another start in between
      {2, 5, true, "0002 0005 ", 1.0f},
      {4, 1, true, "0004 0001 ", 1.0f},
      {2, 2, false, "", -1.0f},
  };
  auto ask = [](const Answer& a) {
    SCOPED_TRACE(std::to_string(a.from) + "-" + std::to_string(a.to));
    int16_t from = a.from, to = a.to;
    std::string path = "x";
    float km = 0;
    EXPECT_EQ(ShortestPath(from, to, path, km), a.found);
    EXPECT_EQ(path, a.path);
    EXPECT_FLOAT_EQ(km, a.km);
  };
  for (const Answer& a : answers) ask(a);
  // Each alone, after the tree is reset.
  for (const Answer& a : answers) {
    ResetPathTree();
    ask(a);
  }
  // The length alone gives the same answers, in turn and alone.
  auto askLength = [](const Answer& a) {
    SCOPED_TRACE(std::to_string(a.from) + "-" + std::to_string(a.to) + " length");
    float km = 0;
    EXPECT_EQ(ShortestDistance(a.from, a.to, km), a.found);
    EXPECT_FLOAT_EQ(km, a.km);
  };
  for (const Answer& a : answers) askLength(a);
  for (const Answer& a : answers) {
    ResetPathTree();
    askLength(a);
  }
}

// The many-ends search gives, for every end, what ShortestDistance gives:
// on a mesh with equal lengths (ties), short side links and a part the rest
// does not join; ends outside the network, the start itself and an end asked
// twice included. A tree standing before it still answers afterwards.
TEST_F(SpathTest, ManyEndsFromOneSearchMatchOneSearchEach) {
  std::string records;
  const auto ssn = [](int v) {
    std::string t = std::to_string(v);
    return std::string(4 - t.size(), '0') + t;
  };
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 6; ++c) {
      const int v = 1 + r * 6 + c;
      if (c < 5) records += SpathRunning("250601", ssn(v), ssn(v + 1), c == 2 ? "0.700" : "1.000");
      if (r < 5) records += SpathRunning("250601", ssn(v + 6), ssn(v), r == 3 ? "0.300" : "1.000");
    }
  records += SpathRunning("250601", "0001", "0036", "3.300");
  records += SpathRunning("250601", "0050", "0051", "1.000");  // a part of its own
  Build(records);
  std::vector<int16_t> all;
  for (int16_t v = 0; v <= 52; ++v) all.push_back(v);
  all.push_back(36);
  int16_t keepFrom = 8, keepTo = 29;
  std::string keptPath;
  float keptKm = 0;
  ASSERT_TRUE(ShortestPath(keepFrom, keepTo, keptPath, keptKm));
  for (int16_t from : {int16_t{1}, int16_t{8}, int16_t{36}, int16_t{50}, int16_t{77}}) {
    for (std::size_t first : {std::size_t{0}, std::size_t{20}, std::size_t{50}}) {
      SCOPED_TRACE(std::to_string(from) + " from end " + std::to_string(first));
      const std::vector<int16_t> ends(all.begin() + static_cast<std::ptrdiff_t>(first), all.end());
      std::vector<float> many{99.0f};
      ShortestDistances(from, ends, many);
      ASSERT_EQ(many.size(), ends.size());
      for (std::size_t k = 0; k < ends.size(); ++k) {
        float one = 0;
        ResetPathTree();
        ShortestDistance(from, ends[k], one);
        EXPECT_EQ(many[k], one) << "to " << ends[k];
      }
    }
  }
  ASSERT_TRUE(ShortestPath(keepFrom, keepTo, keptPath, keptKm));
  std::vector<float> again;
  ShortestDistances(1, {36}, again);
  std::string path;
  float km = 0;
  ASSERT_TRUE(ShortestPath(keepFrom, keepTo, path, km));
  EXPECT_EQ(path, keptPath);
  EXPECT_EQ(km, keptKm);
}

// The same on random networks whose lengths add up unevenly in single
// precision (0.1 + 0.2 and the like) with many equal routes, once without
// and once with a negative length (a record's own text).
TEST_F(SpathTest, ManyEndsMatchOneSearchEachOnRandomNetworks) {
  const auto ssn = [](int v) {
    std::string t = std::to_string(v);
    return std::string(4 - t.size(), '0') + t;
  };
  const char* lengths[] = {"0.100", "0.200", "0.300", "0.347", "1.105", "0.700", "0.400", "0.500", "1.000"};
  for (int round = 0; round < 2; ++round) {
    std::uint64_t seed = 7 + static_cast<std::uint64_t>(round);
    const auto next = [&seed](int n) {
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      return static_cast<int>((seed >> 33) % static_cast<std::uint64_t>(n));
    };
    std::string records;
    for (int k = 0; k < 500; ++k)
      records += SpathRunning("250601", ssn(1 + next(200)), ssn(1 + next(200)), lengths[next(9)]);
    if (round == 1) records += SpathRunning("250601", "0001", "0002", "-0.50");
    Build(records);
    std::vector<int16_t> all;
    for (int16_t v = 1; v <= 201; ++v) all.push_back(v);
    for (int16_t from : {int16_t{1}, int16_t{17}, int16_t{100}, int16_t{150}}) {
      SCOPED_TRACE(std::to_string(round) + ": from " + std::to_string(from));
      std::vector<float> many;
      ShortestDistances(from, all, many);
      for (std::size_t k = 0; k < all.size(); ++k) {
        float one = 0;
        ResetPathTree();
        ShortestDistance(from, all[k], one);
        ASSERT_EQ(many[k], one) << "to " << all[k];
      }
    }
  }
}

// Two equally short routes: the route found first wins.
TEST_F(SpathTest, EqualRoutesKeepTheFirstFound) {
  Build(SpathRunning("250601", "0001", "0002", "1.000") +
        SpathRunning("250601", "0001", "0003", "1.000") +
        SpathRunning("250601", "0002", "0004", "1.000") +
        SpathRunning("250601", "0003", "0004", "1.000"));
  int16_t from = 1, to = 4;
  std::string path;
  float km = 0;
  ASSERT_TRUE(ShortestPath(from, to, path, km));
  EXPECT_EQ(path, "0001 0002 0004 ");
  EXPECT_FLOAT_EQ(km, 2.0f);
}

TEST_F(SpathTest, MarksOutsideTheNetworkAndLoopsFindNothing) {
  // A loop at one mark makes no link (and stops nothing).
  Build(SpathRunning("250601", "0005", "0005", "0.500") +
        SpathRunning("250601", "0005", "0006", "0.700"));
  EXPECT_EQ(colPathLinks.size(), 1u);
  int16_t a = 5, b = 5, c = 77, d = 6;
  std::string path;
  float km = 0;
  EXPECT_FALSE(ShortestPath(a, b, path, km));
  EXPECT_FALSE(ShortestPath(c, d, path, km));
  EXPECT_FALSE(ShortestPath(a, c, path, km));
  ASSERT_TRUE(ShortestPath(a, d, path, km));
  EXPECT_FLOAT_EQ(km, 0.7f);
}

// Marks of an earlier network are not routed through the new one.
TEST_F(SpathTest, ASecondBuildForgetsTheFirstNetworksMarks) {
  Build(SpathRunning("250601", "0001", "0002", "1.000") +
        SpathRunning("250601", "0002", "0003", "1.000"));
  Build(SpathRunning("250601", "0003", "0004", "1.000"));
  EXPECT_EQ(intNodeOfSSN[1], 0);
  EXPECT_EQ(intNodeOfSSN[2], 0);
  int16_t from = 1, to = 4;
  std::string path;
  float km = 0;
  EXPECT_FALSE(ShortestPath(from, to, path, km));
}

// Nodes come in the order of the SSN texts (one node for the texts of one
// mark, the first in that order), links in the order of their pair of texts,
// the one of lower value first; the runnings of one pair make one link.
TEST_F(SpathTest, NodesAndLinksFollowTheOrderOfTheSsnTexts) {
  Build(SpathRunning("250601", "0012", "0003", "1.000") +
        SpathRunning("250602", " 12 ", "0005", "2.000") +
        SpathRunning("250603", "0005", "0003", "0.500") +
        SpathRunning("250604", "0003", "0005", "0.400") +
        SpathRunning("250605", "12  ", "0007", "0.700") +
        SpathRunning("250606", "0007", " 12 ", "0.300") +
        SpathRunning("250607", "A001", "0003", "0.100"));
  std::vector<std::string> nodes;
  for (const auto& n : colPathNodes) nodes.push_back(n->SSN);
  EXPECT_EQ(nodes, (std::vector<std::string>{" 12 ", "0003", "0005", "0007", "A001"}));
  std::vector<std::string> links;
  for (const auto& [key, link] : colPathLinks)
    links.push_back(key + " " + std::to_string(static_cast<int>(link->Cost * 1000 + 0.5)));
  EXPECT_EQ(links, (std::vector<std::string>{"2-3 400", "2-1 1000", "3-1 2000", "4-1 300", "4-1 700",
                                             "5-2 100"}));
  EXPECT_EQ(Link(0).LastDt - Link(0).FirstDt, 1);
}

// A running or crossing between two marks whose length columns are blank
// (no stadia sums either) is no section of 0 km: the build stops naming
// the record and leaves no network. A length written 0.000 is taken as
// written; a running naming a blank mark joins nothing and needs none.
TEST_F(SpathTest, ALengthLeftBlankStopsTheBuild) {
  struct Case {
    std::string records, why;
  } cases[] = {
      {SpathRunning("250601", "0001", "0002", "1.000") + SpathRunning("250601", "0002", "0003", "     "),
       "*41* record 000100 (0002 to 0003): length blank (columns 61-65); no distance is found along it."},
      {SpathRunning("250601", "0001", "0002", "1.000") + SpathCrossing("0003", "0002", "     ", "MT"),
       "*42* record 000200 (0003 to 0002): length blank (columns 61-65); no distance is found along it."},
      {SpathRunning("250601", "0001", "0002", "0.000") + SpathRunning("250601", "    ", "0003", "     "), ""},
  };
  for (const Case& c : cases) {
    pvtest::WriteBytes(strVertObsFileName, c.records);
    InitPathNetwork();
    EXPECT_EQ(BuildPathNetwork(), c.why) << c.records;
    if (c.why.empty()) {
      ASSERT_EQ(colPathLinks.size(), 1u) << c.records;
      EXPECT_FLOAT_EQ(Link(0).Cost, 0.0f);
    } else {
      EXPECT_TRUE(colPathNodes.empty()) << c.records;
      EXPECT_TRUE(colPathLinks.empty()) << c.records;
    }
  }
}

TEST_F(SpathTest, BadRecordsAndAMissingFile) {
  // Short records, SSNs that are no marks.
  Build("000100*41*\r\n" + SpathRunning("250601", "-001", "0002", "1.000") +
        SpathRunning("250601", "0002", "0003", "1.000"));
  EXPECT_EQ(colPathLinks.size(), 1u);
  strVertObsFileName = (dir / "none.hgz").string();
  InitPathNetwork();
  EXPECT_NE(BuildPathNetwork(), "");
  EXPECT_TRUE(colPathNodes.empty());
}

}  // namespace
