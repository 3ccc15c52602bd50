// The rules behind a leveling job's numbers, each once: a blank field is no
// value, rod units per metre, a running's stadia length, the rejection in the
// field, and a part's order, class and tolerance. The commands that show
// these numbers hold the same cases in their own tests.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "leveling/common/jobrules.h"
#include "store/programwide.h"
#include "support/columns.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace {

TEST(BlankField, IsNoValue) {
  struct Case {
    std::string field;
    std::optional<double> value;
  } cases[] = {
      {"", std::nullopt},
      {"     ", std::nullopt},
      // A taken 0 is a value: only the blank is none.
      {" 0.0 ", 0.0},
      {"21.0 ", 21.0},
      {"  -1.5", -1.5},
      // Not blank and no number: read as the old platform reads it.
      {"  .  ", 0.0},
      {"abc", 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsBlankField(c.field), !c.value.has_value()) << "[" << c.field << "]";
    EXPECT_EQ(TakenValue(c.field), c.value) << "[" << c.field << "]";
  }
}

// The mean air temperature of a running: of both, of the one taken, none.
TEST(BlankField, MeanOfTheValuesTaken) {
  EXPECT_EQ(MeanOfTaken(20.0, 22.0), 21.0);
  EXPECT_EQ(MeanOfTaken(std::nullopt, 22.0), 22.0);
  EXPECT_EQ(MeanOfTaken(20.0, std::nullopt), 20.0);
  EXPECT_EQ(MeanOfTaken(0.0, std::nullopt), 0.0);
  EXPECT_EQ(MeanOfTaken(std::nullopt, std::nullopt), std::nullopt);
}

TEST(RodUnits, HalfCentimetreRodsReadTwoHundredToTheMetre) {
  EXPECT_EQ(RodUnitsPerMetre("HC"), 200.0f);
  for (const char* units : {"CM", "MM", "CF", "  ", "", "hc", "HC "}) EXPECT_EQ(RodUnitsPerMetre(units), 100.0f) << units;
}

// Length = tenths x factor x (2 for half stadia) / (units per metre x 10000).
TEST(RodUnits, StadiaLengthOfASetupsOwnRods) {
  struct Case {
    const char* name;
    double tenths;
    bool half;
    double factor, units, km;
  } cases[] = {
      // The half-centimetre fixture's running: 2000 x 333 / (200 x 10000).
      {"HC rods, factor 333", 2000, false, 333, 200, 0.333},
      // The same sums read as centimetres: twice as long.
      {"CM rods, factor 333", 2000, false, 333, 100, 0.666},
      // 2100 x 100 x 2 / (100 x 10000), the reader's own worked case.
      {"half stadia", 2100, true, 100, 100, 0.42},
      {"no units", 2000, false, 100, 0, 0},
  };
  for (const Case& c : cases) EXPECT_NEAR(StadiaDistanceKm(c.tenths, c.half, c.factor, c.units), c.km, 1e-12) << c.name;
}

TEST(RejectedInField, OnlyAnFInColumn36) {
  const std::string base = pvtest::Columns({{1, "000240*43*0903260012001410000.00"}});
  EXPECT_TRUE(RejectedInField(pvtest::Columns({{1, base}, {36, "F"}, {44, "C21.0 20.0"}})));
  EXPECT_TRUE(RejectedInField(pvtest::Columns({{1, base}, {36, "F"}})));
  // Office rejection, a blank and a record ending before column 36.
  EXPECT_FALSE(RejectedInField(pvtest::Columns({{1, base}, {36, "O"}})));
  EXPECT_FALSE(RejectedInField(pvtest::Columns({{1, base}, {36, " "}, {44, "C"}})));
  EXPECT_FALSE(RejectedInField(base));
  EXPECT_FALSE(RejectedInField(""));
}

class PartSurveyTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    strSupportPath = pvtest::SupportDir().string() + "/";
  }
};

// The shipped Defaults.txt: sectionmisclosure=3.0,4.0,6.0,8.0,12.0.
TEST_F(PartSurveyTest, EachPartsOwnOrderClassAndTolerance) {
  struct Case {
    std::string orderClass;
    std::optional<int> part;
    const char* text;
    const char* misclosure;
  } cases[] = {
      {"11", 1, "ORDER 1 CLASS 1", "3.0"},
      {"12", 1, "ORDER 1 CLASS 2", "4.0"},
      {"1 ", 1, "ORDER 1 CLASS  ", "4.0"},
      {"21", 2, "ORDER 2 CLASS 1", "6.0"},
      {"22", 2, "ORDER 2 CLASS 2", "8.0"},
      {"30", 2, "ORDER 3 CLASS 0", "12.0"},
  };
  for (const Case& c : cases) {
    const std::string partNumber = c.part == 1 ? "    " : "0002";
    const std::string line =
        pvtest::Columns({{1, "000020*10*L12345"}, {19, partNumber}, {40, "MM4.0"}, {46, c.orderClass}});
    EXPECT_EQ(PartNumberOf(line), c.part) << c.orderClass;
    PartSurvey survey = PartSurveyOf(line);
    EXPECT_EQ(PartOrderText(survey), c.text);
    EXPECT_EQ(survey.misclosure, "");
    EXPECT_EQ(ReadPartTolerance(survey), "");
    EXPECT_EQ(survey.misclosure, c.misclosure) << c.orderClass;
  }
  // A part number outside 0-9999 names no part.
  EXPECT_EQ(PartNumberOf(pvtest::Columns({{1, "000020*10*L12345"}, {19, "1.5 "}})), std::nullopt);
  EXPECT_EQ(PartNumberOf(pvtest::Columns({{1, "000020*10*L12345"}, {19, "-1  "}})), std::nullopt);
  EXPECT_EQ(PartNumberOf("000020*10*L12345"), 1);
}

TEST_F(PartSurveyTest, DefaultsFileMissingOrShort) {
  const auto dir = pvtest::MakeTempDir("partsurvey");
  strSupportPath = dir.string() + "/";
  PartSurvey survey{"1", "2", "9.9"};
  EXPECT_EQ(ReadPartTolerance(survey), "File not found: Defaults.txt");
  EXPECT_EQ(survey.misclosure, "9.9");
  pvtest::WriteBytes(dir / "Defaults.txt", "MAXSIGHT=50,60\r\nsectionmisclosure=3.0,4.0\r\n");
  DefaultTolerances t;
  EXPECT_EQ(ReadDefaultTolerances("2", "2", t), "Defaults.txt line maxsight has no value for column 4!");
  EXPECT_EQ(ReadDefaultTolerances("1", "2", t), "");
  EXPECT_EQ(t.maxSight, 60.0f);
  EXPECT_EQ(t.sectionMisclosure, "4.0");
  EXPECT_EQ(t.maxColl, 0.0f);  // no line: kept
}

}  // namespace
