// Section statistics with the rejection of outlying runnings: the "R"
// marks, the three section values, the two tolerance tables, and the
// threshold of three or more runnings at its edge (tolerances in mm).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "leveling/build/sectionstats.h"
#include "projectforms/projectheader.h"

namespace {

struct Section {
  std::vector<std::string> lines;
  std::vector<SectionRunning> runs;
  float distance = -1, elevDiff = -7, fbDiff = -1;
  std::string error;

  explicit Section(const std::vector<SectionRunning>& runnings) {
    lines = {"", "--"};
    runs = {{}, {}};
    for (const SectionRunning& r : runnings) {
      lines.push_back(std::string(58, ' ').append(r.forward ? "F" : "B").append(24, ' '));
      runs.push_back(r);
    }
  }
  Section& Run(const char* order, const char* cls) {
    strProjVOrder = order;
    strProjVClass = cls;
    error = GetSectionStats(lines, static_cast<int>(lines.size()) - 1, runs, distance, elevDiff,
                            fbDiff);
    return *this;
  }
  // "R" or " " per running, in line order.
  std::string Marks() const {
    std::string m;
    for (std::size_t k = 2; k < lines.size(); ++k) m += lines[k].size() >= 85 ? lines[k][84] : ' ';
    return m;
  }
};

SectionRunning F(double ddh, double km = 1.0) { return {true, km, ddh}; }
SectionRunning B(double ddh, double km = 1.0) { return {false, km, ddh}; }

TEST(SectionStatsTest, ForwardAndBackwardBeyondToleranceAreBothRejected) {
  Section s({F(1.00000, 1.2), B(-0.99000, 1.0)});
  s.Run("1", "1");
  ASSERT_EQ(s.error, "");
  EXPECT_EQ(s.Marks(), "RR");
  EXPECT_EQ(s.lines[2].size(), 85u);
  EXPECT_EQ(s.lines[2].substr(0, 84), std::string(58, ' ') + "F" + std::string(25, ' '));
  EXPECT_FLOAT_EQ(s.fbDiff, 0.0f);
  EXPECT_NEAR(s.elevDiff, 0.995, 1e-6);  // still the mean of the two
  EXPECT_FLOAT_EQ(s.distance, 1.0f);     // the shorter
}

TEST(SectionStatsTest, OneOutlierOfThree) {
  Section s({F(1.00000), F(1.00050), F(1.01000)});
  s.Run("1", "1");
  EXPECT_EQ(s.Marks(), "  R");
  EXPECT_NEAR(s.elevDiff, 1.00025, 1e-6);
  EXPECT_FLOAT_EQ(s.fbDiff, 0.0f);
}

TEST(SectionStatsTest, ForwardMinusBackwardInMillimetres) {
  Section s({F(1.00000), B(-0.99900)});
  s.Run("1", "2");
  EXPECT_EQ(s.Marks(), "  ");
  EXPECT_NEAR(s.fbDiff, -1.0, 1e-4);
  EXPECT_NEAR(s.elevDiff, 0.99950, 1e-6);
}

// The two-running test against both tables: (order, class, km, F+B in m).
TEST(SectionStatsTest, TwoRunningTolerances) {
  struct Case {
    const char* order;
    const char* cls;
    double km;
    double sum;
    const char* marks;
  } cases[] = {
      {"1", "", 0.5, 0.0015, "RR"},    // blank class: 0.002 x sqrt(0.5) = 1.414 mm
      {"1", "1", 0.5, 0.0015, "  "},   // 0.003 x sqrt(0.5) = 2.121 mm
      {"1", "", 0.1, 0.0010, "RR"},    // short section, blank class: 0.95 mm
      {"1", "2", 0.1, 0.0010, "  "},   // short section, class 2: 1.26 mm
      {"0", "0", 0.1, 0.0010, "RR"},   // order 0 is taken as 1
      {"2", "0", 1.0, 0.0080, "  "},   // 8.4 mm
      {"3", "0", 1.0, 0.0125, "RR"},   // 12 mm
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.order) + "/" + c.cls + " " + std::to_string(c.km));
    Section s({F(1.0, c.km), B(-1.0 + c.sum, c.km)});
    s.Run(c.order, c.cls);
    EXPECT_EQ(s.Marks(), c.marks);
  }
}

// Three runnings, order 1 class 1, 1 km: T = 2.1104 mm. The third running
// lies 2.100 mm from the mean (kept) or 2.120 mm (rejected).
TEST(SectionStatsTest, ThresholdOfThreeRunningsAtItsEdge) {
  Section kept({F(1.00000), F(1.00000), F(1.00315)});
  kept.Run("1", "1");
  EXPECT_EQ(kept.Marks(), "   ");
  Section cut({F(1.00000), F(1.00000), F(1.00318)});
  cut.Run("1", "1");
  EXPECT_EQ(cut.Marks(), "  R");
}

TEST(SectionStatsTest, ZeroToleranceRejectsTheFirstOfEqualDeviations) {
  Section s({F(1.00000), F(1.00001)});
  s.Run("3", "1");
  EXPECT_EQ(s.Marks(), "R ");
  EXPECT_NEAR(s.elevDiff, 1.00001, 1e-6);
}

TEST(SectionStatsTest, NoneAcceptedAndOneRunning) {
  Section none({});
  none.Run("1", "1");
  EXPECT_FLOAT_EQ(none.distance, 99.9f);
  EXPECT_FLOAT_EQ(none.fbDiff, 0.0f);
  EXPECT_FLOAT_EQ(none.elevDiff, -7.0f);  // unchanged

  // One running is never its own outlier; 12.345 km keeps its tens digit.
  Section one({B(-2.5, 12.345)});
  one.Run("1", "1");
  EXPECT_EQ(one.Marks(), " ");
  EXPECT_FLOAT_EQ(one.distance, 12.345f);
  EXPECT_FLOAT_EQ(one.elevDiff, 2.5f);
}

TEST(SectionStatsTest, ValuesRoundedAsTheLinePrintsThem) {
  Section s({F(1.000004, 0.12349)});
  s.Run("1", "1");
  EXPECT_FLOAT_EQ(s.distance, 0.123f);
  EXPECT_NEAR(s.elevDiff, 1.00000, 1e-7);
}

TEST(SectionStatsTest, OrderOrClassOutsideTheTablesChangesNothing) {
  Section s({F(1.0), B(-0.9)});
  const std::vector<std::string> before = s.lines;
  s.Run("5", "1");
  EXPECT_EQ(s.error, "No section tolerance for order 5 class 1!");
  EXPECT_EQ(s.lines, before);
  s.Run("1", "4");
  EXPECT_EQ(s.error, "No section tolerance for order 1 class 4!");
}

}  // namespace
