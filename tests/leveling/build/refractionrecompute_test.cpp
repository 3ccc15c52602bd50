// The refraction recomputation: the *43* record rewritten around the new
// value, a missing *43* made with predicted temperatures, the stadia-only
// running, Fahrenheit, the running dates, and every stop leaving the file
// as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "geodesy/grs80.h"
#include "leveling/build/refractionrecompute.h"
#include "leveling/build/vertobsrecord.h"
#include "leveling/refraction/tempmodel.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "store/programwide.h"
#include "store/texthelpers.h"
#include "support/columns.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace refrecompute {

using pvtest::Columns;

// A running from `from` to `to` on 26 June 12 (or `date`), zone R, 08:15 to
// 09:30, 20.0 and 22.0 degrees in `scale`, wind 1, sun 2, with `setups`
// setups, the length columns 59-65 and the elevation difference.
std::string Run41(int seq, const std::string& from, const std::string& to, const std::string& setups,
                  const std::string& length, const std::string& dh, const std::string& scale = "C",
                  const std::string& date = "260612") {
  char num[8];
  std::snprintf(num, sizeof num, "%06d", seq);
  return Columns({{1, std::string(num) + "*41*" + date + from + to + "R08150930" + scale + "20.022.012" +
                          setups},
                  {59, length},
                  {66, "MT" + dh},
                  {78, "JQP"}});
}

// An equipment record with the instrument 1.50 m high.
const std::string kEquipment = Columns({{1, "000030*40*260612221123456   335R1001"}, {51, "150"}});

// A correction record as the running-record writer makes it, with an old
// refraction correction and partial refraction.
const std::string kOld43 = Columns({{1, "000050*43*260612001200130815 -0.123   1.234C21.0 20.0"},
                                    {60, "O"},
                                    {71, "     1.111"}});

class RecomputeRefractionTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    pvtest::IsolateHome();
    strProgramTitle = "Lumbrate";
    dir_ = pvtest::MakeTempDir("refr");
    strVertObsFileName = (dir_ / "LINE1.hgz").string();
    UseGrs80();
    // Points 12, 13 and 14 near 39 N 77 W.
    for (int p : {12, 13, 14}) {
      dblMarkLat[p] = 0.6807 + p * 1e-4;
      dblMarkLon[p] = 1.3439 + p * 1e-4;
    }
  }
  void TearDown() override {
    SetReplaceFailHook({});
    ProgramStateTest::TearDown();
  }
  // Heights 100 m at point 12, 120 m elsewhere.
  static double Height(int p) { return p == 12 ? 100.0 : 120.0; }
  std::string Recompute(std::vector<std::string>& lines) { return RecomputeRefractionLines(lines, Height); }

  // The probe temperatures the model gives the running of `lines` from 13
  // to 12 on 26 June 13 between 10:00 and 11:00 at 25 degrees.
  static void Predicted(double& upper, double& lower) {
    ASSERT_EQ(PredictTempDifference(dblMarkLat[13], dblMarkLon[13], dblMarkLat[12], dblMarkLon[12],
                                    DateSerial(2026, 6, 13), "R", 10.0, 11.0, 25.0, 110.0, 1, 2, upper,
                                    lower),
              "");
  }
  fs::path dir_;
};

// 1.000 KM, 10 setups and 2.00000 m after an instrument of 150 cm: one mean
// setup of 50 m sights read 1.6 and 1.4 m, PartialRefraction(50, 50, 1.6,
// 1.4, 1.5) = 14.40484 (worked out apart from this program), not times ten.
TEST_F(RecomputeRefractionTest, ExistingCorrectionRecord) {
  std::vector<std::string> lines = {"000010*A *VERTOBS", "000020*10*L12345", kEquipment,
                                    Run41(40, "0012", "0013", " 10", "KM1.000", "2.00000"), kOld43,
                                    "000060*A *", ""};
  ASSERT_EQ(Recompute(lines), "");
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[4], Columns({{1, "000050*43*260612001200130815"},
                               {36, "   1.234C21.0 20.0"},
                               {60, "O"},
                               {72, "   14.405"}}));
  EXPECT_EQ(lines[4].substr(28, 7), "       ");
  EXPECT_EQ(lines[4].substr(60, 11), std::string(11, ' '));
  EXPECT_EQ(lines[3], Run41(40, "0012", "0013", " 10", "KM1.000", "2.00000"));
}

// A running followed by another record gets a new *43* numbered after it:
// its key, its starting time, its scale, the predicted temperatures, "P",
// and the partial refraction of one mean setup.
TEST_F(RecomputeRefractionTest, MissingCorrectionRecordIsMade) {
  std::vector<std::string> lines = {kEquipment,
                                    Run41(120, "0013", "0012", "  4", "KM0.400", "-0.80000", "C", "260613"),
                                    "000130*10*L12345   2"};
  // The running's own times: 10:00 to 11:00.
  lines[1].replace(25, 8, "10001100");
  lines[1].replace(34, 8, "24.026.0");
  ASSERT_EQ(Recompute(lines), "");
  ASSERT_EQ(lines.size(), 4u);
  double upper = 0, lower = 0;
  Predicted(upper, lower);
  std::string temps = FormatNumber(upper, "#0.0"), low = FormatNumber(lower, "#0.0");
  temps.resize(5, ' ');
  low.resize(5, ' ');
  EXPECT_EQ(lines[2], Columns({{1, "000121*43*26061300130012" "1000"},
                               {44, "C" + temps + low},
                               {60, "P"},
                               {72, "  -14.405"}}));
  EXPECT_EQ(lines[2].size(), 80u);
  EXPECT_EQ(lines[3], "000130*10*L12345   2");
}

// Fahrenheit: the model gets the mean in Celsius, the record the predicted
// temperatures back in Fahrenheit with "F" in column 44.
TEST_F(RecomputeRefractionTest, FahrenheitRunning) {
  std::vector<std::string> lines = {kEquipment,
                                    Run41(120, "0013", "0012", "  4", "KM0.400", "-0.80000", "F", "260613"),
                                    "000130*A *"};
  lines[1].replace(25, 8, "10001100");
  lines[1].replace(34, 8, "75.278.8");  // 24 and 26 C: a mean of 25 C
  ASSERT_EQ(Recompute(lines), "");
  double upper = 0, lower = 0;
  Predicted(upper, lower);
  EXPECT_EQ(lines[2].substr(43, 11).substr(0, 1), "F");
  EXPECT_EQ(TrimTrailingBlanks(lines[2].substr(44, 5)), FormatNumber(upper * 9 / 5 + 32, "#0.0"));
  EXPECT_EQ(TrimTrailingBlanks(lines[2].substr(49, 5)), FormatNumber(lower * 9 / 5 + 32, "#0.0"));
}

// A blank air temperature was not taken: the model gets the mean of those
// taken, here the one of 25 C (77 F), as for 24 and 26 C; once it got the
// blank as 0 (or -17.8 C from 0 F) and predicted for 12.5 C (3.6 C). A
// running without either has nothing to predict from and stops the pass.
TEST_F(RecomputeRefractionTest, PredictedFromTheAirTemperaturesTaken) {
  double upper = 0, lower = 0;
  Predicted(upper, lower);
  std::string temps = FormatNumber(upper, "#0.0"), low = FormatNumber(lower, "#0.0");
  temps.resize(5, ' ');
  low.resize(5, ' ');
  for (const auto& [scale, airTemps] : {std::pair{"C", "    25.0"}, std::pair{"C", "25.0    "}, std::pair{"F", "    77.0"}}) {
    std::vector<std::string> lines = {kEquipment,
                                      Run41(120, "0013", "0012", "  4", "KM0.400", "-0.80000", scale, "260613"),
                                      "000130*A *"};
    lines[1].replace(25, 8, "10001100");
    lines[1].replace(34, 8, airTemps);
    ASSERT_EQ(Recompute(lines), "") << airTemps;
    if (std::string(scale) == "C") {
      EXPECT_EQ(lines[2].substr(43, 11), "C" + temps + low) << airTemps;
    } else {
      EXPECT_EQ(TrimTrailingBlanks(lines[2].substr(44, 5)), FormatNumber(upper * 9 / 5 + 32, "#0.0"));
      EXPECT_EQ(TrimTrailingBlanks(lines[2].substr(49, 5)), FormatNumber(lower * 9 / 5 + 32, "#0.0"));
    }
  }
  std::vector<std::string> lines = {kEquipment, Run41(120, "0013", "0012", "  4", "KM0.400", "-0.80000"),
                                    "000130*A *"};
  lines[1].replace(34, 8, "        ");
  const std::vector<std::string> before = lines;
  EXPECT_EQ(Recompute(lines),
            "Line 2: the probe temperatures could not be predicted: the running has no air temperature.");
  EXPECT_EQ(lines, before);
}

// Regression: a running that carries stadia sums instead of a length
// (collimation not applied) stopped the whole recomputation; its length now
// comes from the sums as every command takes it (RunningLengthOf): half
// interval, 2 x (125.0 + 125.0) rod units x factor 200 / 100 units = 1 km.
// Without the setup's instrument in the tables it has no length.
TEST_F(RecomputeRefractionTest, StadiaOnlyRunningIsRecomputed) {
  std::vector<std::string> lines = {kEquipment,
                                    Run41(40, "0012", "0013", " 10H 1250 1250", "", "2.00000"), kOld43,
                                    "000060*A *"};
  const std::vector<std::string> before = lines;
  EXPECT_EQ(Recompute(lines), "Line 2: Instrument 123456 not found in Inst.dat file!");
  EXPECT_EQ(lines, before);
  pvtest::WriteBytes(dir_ / "inst.dat", pvtest::EquipmentLine("221", "123456", "200"));
  pvtest::WriteBytes(dir_ / "Rods.dat", pvtest::EquipmentLine("335", "R1001"));
  ASSERT_EQ(Recompute(lines), "");
  EXPECT_EQ(lines[2].substr(71), "   14.405");
}

TEST_F(RecomputeRefractionTest, EdgeCases) {
  // No setups: one setup of half the length on each side; before any *40*
  // the instrument height is 0; a value of 0 is written "0.000".
  std::vector<std::string> lines = {Run41(40, "0012", "0013", "  0", "KM0.100", "0.00000"), kOld43,
                                    kEquipment, Run41(60, "0012", "0013", "  0", "KM0.100", "0.00000"),
                                    kOld43};
  ASSERT_EQ(Recompute(lines), "");
  EXPECT_EQ(lines[1].substr(71), "    0.000");
  EXPECT_EQ(lines[4].substr(71), "    0.000");

  // A number of setups left blank (no setup counted) is one mean setup, as
  // 0 is.
  lines = {kEquipment, Run41(60, "0012", "0013", "   ", "KM0.100", "0.00000"), kOld43};
  ASSERT_EQ(Recompute(lines), "");
  EXPECT_EQ(lines[2].substr(71), "    0.000");

  // A running without its sequence number gets a new *43* without one (it
  // was numbered 000001, after a running read as 0).
  lines = {kEquipment, Run41(60, "0012", "0013", " 10", "KM1.000", "2.00000").replace(0, 6, "      "),
           "000070*A *"};
  ASSERT_EQ(Recompute(lines), "");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2].substr(0, 10), "      *43*");
  EXPECT_EQ(lines[2].substr(71), "   14.405");

  // A running on the last line, a crossing and its *43* stay as they are; a
  // short *43* is padded to its kept columns first.
  const std::string crossing = "000070*42*260612001200130815";
  lines = {kEquipment, crossing, "000080*43*260612001200130815", Run41(90, "0012", "0013", " 10", "KM1.000", "2.00000"),
           "000100*43*2606120012001308150", Run41(110, "0012", "0013", " 10", "KM1.000", "2.00000")};
  const std::vector<std::string> before = lines;
  ASSERT_EQ(Recompute(lines), "");
  EXPECT_EQ(lines[1], before[1]);
  EXPECT_EQ(lines[2], before[2]);
  EXPECT_EQ(lines[4], Columns({{1, "000100*43*260612001200130815"}, {72, "   14.405"}}));
  EXPECT_EQ(lines[5], before[5]);

  // Running dates are yymmdd, also in 2019 and 2020.
  EXPECT_EQ(RunningDateValue("200105"), DateSerial(2020, 1, 5));
  EXPECT_EQ(RunningDateValue("991231"), DateSerial(1999, 12, 31));
  EXPECT_EQ(RunningDateValue("      "), 0.0);
}

// What stops the pass names the line; the lines stay as they were.
TEST_F(RecomputeRefractionTest, Stops) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    const char* error;
  } cases[] = {
      {"no length and no stadia sums", {kEquipment, Run41(40, "0012", "0013", " 10", "", "2.00000"), kOld43},
       "Line 2: the running has neither a length nor stadia sums."},
      {"a length of 0 in metres", {kEquipment, Run41(40, "0012", "0013", " 10", "MT    0", "2.00000"), kOld43},
       "Line 2: the running has neither a length nor stadia sums."},
      {"zone letter unknown",
       {kEquipment, Run41(40, "0012", "0013", " 10", "KM1.000", "2.00000").replace(24, 1, "J"),
        "000050*A *"},
       "Line 2: the probe temperatures could not be predicted: Subscript out of range"},
      {"point outside the table",
       {kEquipment, Run41(40, "-012", "0013", " 10", "KM1.000", "2.00000"), "000050*A *"},
       "Line 2: point number -12 is outside 0-9999."},
      // Fields left blank: the partial refraction was made from a
      // difference of 0, the probe temperatures predicted from wind code 0
      // or a start at 00:00. The same runnings given are recomputed above.
      {"difference blank", {kEquipment, Run41(40, "0012", "0013", " 10", "KM1.000", ""), kOld43},
       "Line 2: the running has no elevation difference."},
      {"wind code blank",
       {kEquipment, Run41(40, "0012", "0013", " 10", "KM1.000", "2.00000").replace(42, 1, " "), "000050*A *"},
       "Line 2: the probe temperatures could not be predicted: the running has no wind code."},
      {"starting time blank",
       {kEquipment, Run41(40, "0012", "0013", " 10", "KM1.000", "2.00000").replace(25, 4, "    "), "000050*A *"},
       "Line 2: the probe temperatures could not be predicted: the running has no starting time."},
      // A point or half a time left blank: the temperatures were predicted
      // for mark 0's position, or from a start at 10:00.
      {"starting point blank",
       {kEquipment, Run41(40, "    ", "0013", " 10", "KM1.000", "2.00000"), "000050*A *"},
       "Line 2: the probe temperatures could not be predicted: the starting point (columns 17-20) is blank."},
      {"ending point blank",
       {kEquipment, Run41(40, "0012", "    ", " 10", "KM1.000", "2.00000"), "000050*A *"},
       "Line 2: the probe temperatures could not be predicted: the ending point (columns 21-24) is blank."},
      {"minutes of the starting time blank",
       {kEquipment, Run41(40, "0012", "0013", " 10", "KM1.000", "2.00000").replace(27, 2, "  "), "000050*A *"},
       "Line 2: the probe temperatures could not be predicted: the running has no starting time."},
      // The height of instrument left blank (Import .lvl writes it blank
      // when the field file did): it was read as 0 m.
      {"height of instrument blank",
       {Columns({{1, kEquipment.substr(0, 50)}, {51, "   "}}), Run41(40, "0012", "0013", " 10", "KM1.000", "2.00000"),
        kOld43},
       "Line 2: the height of instrument of the *40* record on line 1 is blank (columns 51-53)."},
  };
  for (Case& c : cases) {
    const std::vector<std::string> before = c.lines;
    EXPECT_EQ(Recompute(c.lines), c.error) << c.name;
    EXPECT_EQ(c.lines, before) << c.name;
  }
}

// The file: read with its line ends, written with CR LF and the same final
// line end (or none), the old version in the recycle bin; every failure
// leaves it as it was.
TEST_F(RecomputeRefractionTest, TheFile) {
  const std::string in = kEquipment + "\n" + Run41(40, "0012", "0013", " 10", "KM1.000", "2.00000") + "\n" +
                         kOld43 + "\n000060*A *";
  pvtest::WriteBytes(strVertObsFileName, in);
  LevelingMessage m = RecomputeRefraction(Height);
  EXPECT_EQ(m.text, "The partial refractions have been re-computed.\r\n"
                    "Re-run the abstract to complete the refraction corrections.");
  EXPECT_EQ(m.title, "Lumbrate");
  const std::string out = pvtest::ReadBytes(strVertObsFileName);
  EXPECT_EQ(out.substr(out.size() - 12), "\r\n000060*A *");
  EXPECT_NE(out.find("   14.405\r\n"), std::string::npos);
  EXPECT_TRUE(fs::exists(fs::path(std::getenv("XDG_DATA_HOME")) / "Trash" / "files" / "LINE1.hgz"));

  pvtest::WriteBytes(strVertObsFileName, in + "\r\n");
  ASSERT_EQ(RecomputeRefraction(Height).text.substr(0, 10), "The partia");
  EXPECT_EQ(pvtest::ReadBytes(strVertObsFileName).substr(out.size()), "\r\n");

  pvtest::WriteBytes(strVertObsFileName, in);
  SetReplaceFailHook([](std::string_view step) { return step == "rename" ? "refused" : ""; });
  m = RecomputeRefraction(Height);
  EXPECT_EQ(m.title, "Re-compute Refraction Corrections");
  EXPECT_EQ(pvtest::ReadBytes(strVertObsFileName), in);
  SetReplaceFailHook({});

  strVertObsFileName = (dir_ / "NONE.hgz").string();
  m = RecomputeRefraction(Height);
  EXPECT_EQ(m.text, "File not found!\r\n");
  EXPECT_FALSE(fs::exists(strVertObsFileName));
}

}  // namespace refrecompute
