// The rules behind a leveling job's numbers, each once: a blank field is no
// value, rod units per metre, a running's stadia length, the rejection in the
// field, and a part's order, class and tolerance. The commands that show
// these numbers hold the same cases in their own tests.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "leveling/common/jobrules.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/texthelpers.h"
#include "store/programwide.h"
#include "support/columns.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace {

TEST(BlankField, IsNoValue) {
  struct Case {
    std::string field;
    bool blank;
    std::optional<double> value;
  } cases[] = {
      {"", true, std::nullopt},
      {"     ", true, std::nullopt},
      // A taken 0 is a value: only a field holding no number is none.
      {" 0.0 ", false, 0.0},
      {"21.0 ", false, 21.0},
      {"  -1.5", false, -1.5},
      {"    .5", false, 0.5},
      {"+3", false, 3.0},
      // Not blank but no digit: no number, as a blank (a lone "." was read
      // as 0: a backsight "." gave a *41* difference of -1.15432).
      {"  .  ", false, std::nullopt},
      {"     -", false, std::nullopt},
      {"+", false, std::nullopt},
      {std::string("    \0", 5), false, std::nullopt},
      {"  \t  ", false, std::nullopt},
      {"abc", false, std::nullopt},
      // A digit anywhere is given: read as the old platform reads it.
      {"A5", false, 0.0},
      // The old platform's radix form holds its number in letters.
      {"&HF", false, 15.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsBlankField(c.field), c.blank) << "[" << c.field << "]";
    EXPECT_EQ(HoldsNumber(c.field), c.value.has_value()) << "[" << c.field << "]";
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

// One running's length as every command shows it, from the one rule
// (RunningLengthOf): the abstract ("#0.000 " km) and its segment table, the
// observation-file check (metres), the adjustment input ("####0.000" km),
// Statistics ("0.00" km), new-minus-old's network ("0.000" km). Computed by
// hand: metres = (back + fore) rod units x (2 for "H") x factor / units, or
// the length typed in its units. The adjustment input and Statistics once
// read the stadia fields whole in tenths (they parted from the abstract on a
// field not written to its last column), read only "KM" lengths and took
// another setup's equipment; new-minus-old divided the tenths by 1000 (ten
// times the length) and the segment table the sums by 2,500.
TEST(RodUnits, ARunningsStadiaDistanceInEveryCommand) {
  struct Case {
    const char* name;
    std::string code, back, fore, units, length;  // columns 48, 49-53, 54-58, 59-60, 61-65
    double factor, rodUnits;
    double metres;  // by hand
    const char* abstract;
    const char* adjust;
    const char* stt;
  } cases[] = {
      // (100.0 + 100.0) x 100 / 100 = 200 m (new-minus-old once: 2.000).
      {"ordinary", "F", " 1000", " 1000", "  ", "     ", 100, 100, 200, " 0.200 ", "0.200", "0.20"},
      // The half-centimetre fixture: (100.0 + 100.0) x 333 / 200 = 333 m.
      {"HC rods, factor 333", "F", " 1000", " 1000", "  ", "     ", 333, 200, 333, " 0.333 ", "0.333", "0.33"},
      // The same sums on centimetre rods: 200.0 x 333 / 100 = 666 m.
      {"CM rods, factor 333", "F", " 1000", " 1000", "  ", "     ", 333, 100, 666, " 0.666 ", "0.666", "0.67"},
      // Half interval: 2 x (150.0 + 150.0) x 100 / 100 = 600 m (new-minus-old
      // once: 6.000).
      {"half interval", "H", " 1500", " 1500", "  ", "     ", 100, 100, 600, " 0.600 ", "0.600", "0.60"},
      // Half interval: (210.3 + 205.2) x 2 x 100 / 100 = 831 m.
      {"half stadia with tenths", "H", " 2103", " 2052", "  ", "     ", 100, 100, 831, " 0.831 ", "0.831", "0.83"},
      // (123.7 + 118.9) x 2 x 333 / 200 = 807.858 m.
      {"half stadia, HC rods, factor 333", "H", " 1237", " 1189", "  ", "     ", 333, 200, 807.858, " 0.808 ",
       "0.808", "0.81"},
      // 415.5 m: half a metre on the last place of the km.
      {"a half on the last place", "F", " 2103", " 2052", "  ", "     ", 100, 100, 415.5, " 0.416 ", "0.416", "0.42"},
      // A field not written to its last column: four digits and a tenth,
      // 21 + 0 / 10 + 100.0 = 121.0 rod units (read whole once: 0.102 km in
      // the adjustment input).
      {"a stadia field short of its last column", "F", "  21 ", " 1000", "  ", "     ", 100, 100, 121, " 0.121 ",
       "0.121", "0.12"},
      // Lengths in their units (the abstract once took "MT  850" as 850 km,
      // the adjustment input and Statistics read only "KM").
      {"metres", " ", "     ", "     ", "MT", "  850", 100, 100, 850, " 0.850 ", "0.850", "0.85"},
      {"kilometres", " ", "     ", "     ", "KM", "1.234", 100, 100, 1234, " 1.234 ", "1.234", "1.23"},
      {"US survey feet", " ", "     ", "     ", "FT", " 3281", 100, 100, 1000.05, " 1.000 ", "1.000", "1.00"},
      {"thousands of feet", " ", "     ", "     ", "KF", "3.281", 100, 100, 1000.05, " 1.000 ", "1.000", "1.00"},
      {"yards", " ", "     ", "     ", "YD", " 1000", 100, 100, 914.4018, " 0.914 ", "0.914", "0.91"},
      {"statute miles", " ", "     ", "     ", "SM", "    1", 100, 100, 1609.3472, " 1.609 ", "1.609", "1.61"},
      // The length field's own unit, as the abstract reads it.
      {"blank units", " ", "     ", "     ", "  ", "0.500", 100, 100, 500, " 0.500 ", "0.500", "0.50"},
      // Stadia sums and a length: the stadia length, as the abstract takes it.
      {"stadia and a length", "F", " 1000", " 1000", "KM", "9.999", 100, 100, 200, " 0.200 ", "0.200", "0.20"},
      // No interval code: no stadia length; the length typed (blank: none).
      {"no interval code", " ", " 1000", " 1000", "KM", "0.300", 100, 100, 300, " 0.300 ", "0.300", "0.30"},
  };
  for (const Case& c : cases) {
    const std::string running = pvtest::Columns({{1, "000050*41*09030500110012 09001000C20.022.0    2"},
                                                 {48, c.code},
                                                 {49, c.back},
                                                 {54, c.fore},
                                                 {59, c.units},
                                                 {61, c.length},
                                                 {66, "MT"}});
    const RunningLength length = RunningLengthOf(running, GivenEquipment(c.factor, c.rodUnits));
    EXPECT_EQ(length.missing, "") << c.name;
    ASSERT_TRUE(length.km) << c.name;
    // The check's metres; the sum in single precision: 242.6 is 242.600006.
    EXPECT_NEAR(*length.km * 1000, c.metres, 1e-3) << c.name;
    EXPECT_EQ(PadFormat(*length.km, "#0.000 "), c.abstract) << c.name;
    EXPECT_EQ(FormatNumber(*length.km, "####0.000"), c.adjust) << c.name;
    EXPECT_EQ(FormatNumber(*length.km, "0.00"), c.stt) << c.name;
  }

  // A crossing: its number in its units.
  const std::string crossing = pvtest::Columns({{1, "000090*42*09030500130014R09001000"}, {59, "MT  850"}, {66, "MT"}});
  EXPECT_NEAR(RunningLengthOf(crossing, {}).km.value_or(-1), 0.85, 1e-12);

  // Stadia sums under a setup whose equipment the tables lack: no length,
  // the look-up's message (whatever an earlier setup held); a length typed
  // needs no equipment.
  const std::string stadia = pvtest::Columns(
      {{1, "000050*41*09030500110012 09001000C20.022.0    2"}, {48, "F"}, {49, " 1000"}, {54, " 1000"}});
  SetupEquipment lacking = GivenEquipment(100, 100);
  lacking.missing = "Instrument X9 not found in Inst.dat file!";
  EXPECT_EQ(RunningLengthOf(stadia, lacking).missing, "Instrument X9 not found in Inst.dat file!");
  EXPECT_EQ(RunningLengthOf(stadia, lacking).km, std::nullopt);
  EXPECT_EQ(RunningLengthOf(crossing, lacking).missing, "");
  EXPECT_FALSE(RunningLengthOf(stadia, GivenEquipment(100, 0)).missing.empty());
}

// The stadia sum reads each field as Val does, whatever it holds; a sum
// left blank is none.
TEST(RodUnits, TheStadiaSumReadsEveryFieldAsValDoes) {
  for (const char* field : {" 1000", "01000", "  21 ", " 1 00", "+1000", "-1000", " 10.5", "12345", "1E2  "}) {
    const std::string running =
        pvtest::Columns({{1, "000050*41*09030500110012"}, {48, "F"}, {49, field}, {54, field}, {59, "  "}});
    const std::string f(field);
    const double expected = 2 * (Val(f.substr(0, 4)) + Val(f.substr(4, 1)) / 10);
    ASSERT_TRUE(StadiaSumOf(running)) << "[" << field << "]";
    EXPECT_FLOAT_EQ(*StadiaSumOf(running), static_cast<float>(expected)) << "[" << field << "]";
  }
}

// A running whose length is left blank gives no length (it was 0 km): its
// sums and columns 61-65 blank, or one sum blank and no length. A stadia
// code over blank sums falls back on a length given; a length of 0 given
// stays 0.
TEST(RodUnits, ABlankLengthIsNoLength) {
  struct Case {
    const char* name;
    const char* code;
    const char* back;
    const char* fore;
    const char* units;
    const char* length;
    std::optional<double> km;
  } cases[] = {
      {"no sums, length blank", " ", "     ", "     ", "KM", "     ", std::nullopt},
      {"no sums, units and length blank", " ", "     ", "     ", "  ", "     ", std::nullopt},
      {"stadia code, sums and length blank", "F", "     ", "     ", "KM", "     ", std::nullopt},
      {"stadia code, foresight sum blank, length blank", "H", " 1000", "     ", "KM", "     ", std::nullopt},
      {"stadia code, sums blank, length given", "F", "     ", "     ", "KM", "0.500", 0.5},
      {"a length of 0 given", " ", "     ", "     ", "KM", "0.000", 0.0},
      {"sums given", "F", " 1000", " 1000", "  ", "     ", 0.2},
  };
  for (const Case& c : cases) {
    const std::string running = pvtest::Columns({{1, "000050*41*09030500110012 09001000C20.022.0    2"},
                                                 {48, c.code},
                                                 {49, c.back},
                                                 {54, c.fore},
                                                 {59, c.units},
                                                 {61, c.length},
                                                 {66, "MT"}});
    const RunningLength length = RunningLengthOf(running, GivenEquipment(100, 100));
    EXPECT_EQ(length.missing, "") << c.name;
    ASSERT_EQ(length.km.has_value(), c.km.has_value()) << c.name;
    if (c.km) {
      EXPECT_NEAR(*length.km, *c.km, 1e-9) << c.name;
    }
  }
  // A sum left blank is none; one of 0 is 0.
  EXPECT_EQ(StadiaSumOf(pvtest::Columns({{1, "000050*41*09030500110012"}, {48, "F"}, {54, " 1000"}, {59, "  "}})),
            std::nullopt);
  EXPECT_EQ(StadiaSumOf(pvtest::Columns({{1, "000050*41*09030500110012"}, {48, "F"}, {49, "    0"}, {54, "    0"}})),
            0.0f);
}

// A running's elevation difference in metres, whatever its units.
TEST(RodUnits, AnElevationDifferenceInMetres) {
  const auto running = [](const char* units, const char* difference) {
    return pvtest::Columns({{1, "000050*41*09030500110012"}, {66, units}, {68, difference}});
  };
  EXPECT_EQ(ElevationDifferenceMetres(running("MT", "   1.23456")), 1.23456);
  EXPECT_NEAR(ElevationDifferenceMetres(running("FT", "  32.80833")), 10.0, 1e-5);
  EXPECT_NEAR(ElevationDifferenceMetres(running("YD", "  -1.00000")), -0.9144018, 1e-6);
  EXPECT_EQ(ElevationDifferenceMetres(running("  ", "-2.00000")), -2.0);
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
