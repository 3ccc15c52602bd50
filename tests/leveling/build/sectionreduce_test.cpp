// The reduction of one section: the runnings found through the from point's
// *40* groups, equipment sets, distances, rod, orthometric and refraction
// corrections, the rebuilt *43* records, the running lines and the block,
// and the stops.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "leveling/build/sectionblock.h"
#include "leveling/build/sectionreduce.h"
#include "leveling/build/vertobsrecord.h"
#include "leveling/translate/equipment.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "projectforms/projectheader.h"
#include "store/programwide.h"
#include "support/columns.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

using pvtest::Columns;

std::string ReduceFour(int p) { return FormatNumber(p, "0000"); }

struct ReduceRunning {
  int from, to;
  std::string date = "090305", time = "0900";
  std::string elevDiff = "1.23456", km = "1.000";
  std::string startTemp = "20.0", endTemp = "22.0", tempScale = "C";
  std::string stadiaCode = {}, bsStadia = {}, fsStadia = {};
  bool with43 = true;
  std::string refraction = {}, rejection = {}, rodCorr = {}, partial = {};
  std::string upperProbe = "21.0", lowerProbe = "20.0";
};

class SectionReduceTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    pvtest::IsolateHome();
    strProgramTitle = "Lumbrate";
    strSupportPath = pvtest::SupportDir().string() + "/";
    ResetMarkTable();
    ResetEquipment();
    net_ = AbstractNetwork{};
    out_ = AbstractOutput{};
    prompts_.asked.clear();
    seq_ = 10;
    strProjVOrder = "1";
    strProjVClass = "1";
    strSectionMisclosure = "4.0";
    dblEllipsoidA = 6378137.0;  // GRS 80
    dblEllipsoidE2 = 0.00669438002290;
    dblEllipsoidEp2 = 0.00673949677548;
    blnIncludeRodCorr = true;
    blnRefractionApplied = true;
    blnHalperinRejected = false;
    const char* names[] = {"ALPHA", "BRAVO", "CHARLIE"};
    const char* positions[] = {"3800000770000", "3800000770041", "3800000770122"};
    for (int i = 0; i < 3; ++i) {
      strMarkDesig[11 + i] = names[i];
      strMarkPid[11 + i] = "AB000" + std::to_string(i);
      strMarkPos[11 + i] = positions[i];
    }
    net_.intLowPoint = 0;
    net_.intHighPoint = 20;
    net_.CreatePointTables();
    net_.dblCumHeight[11] = 100.0;
    seg_.strSegPath = {"", "0011 0012 0013 "};
    seg_.strSegSpurCode = {"", "M"};
    seg_.intSegSpurLevel = {0, 0};
    obs_ = {"", "000010*A *VERTOBS"};
  }

  void Equip(const std::string& rod1 = "EXAMPLE1", const std::string& rod1Code = "081",
             const std::string& inst = "EXAMPLE1", const std::string& upperHt = "150",
             const std::string& lowerHt = "050") {
    obs_.push_back(BuildVertObsRecord(EquipmentRecord, Seq(),
                                      {{"DateOfRunning", "090305"},
                                       {"InstrumentCode", "244"},
                                       {"InstrumentSerialNumber", inst},
                                       {"Rod1Code", rod1Code},
                                       {"Rod1SerialNumber", rod1},
                                       {"Rod2Code", "081"},
                                       {"Rod2SerialNumber", "EXAMPLE2"},
                                       {"UpperProbeHt", upperHt},
                                       {"LowerProbeHt", lowerHt}}));
  }

  void Add(const ReduceRunning& r) {
    obs_.push_back(BuildVertObsRecord(
        RunningRecord, Seq(),
        {{"DateOfRunning", r.date}, {"StartingPtNumber", ReduceFour(r.from)},
         {"EndingPtNumber", ReduceFour(r.to)}, {"StartingTime", r.time},
         {"TemperatureScale", r.tempScale}, {"StartingTemp", r.startTemp},
         {"EndingTemp", r.endTemp}, {"StadiaIntervalCode", r.stadiaCode},
         {"SumOfBSStadia", r.bsStadia}, {"SumOfFSStadia", r.fsStadia}, {"DistanceUnits", "KM"},
         {"LengthOfRunning", r.km}, {"ElevationUnits", "MT"},
         {"ElevationDifference", std::string(10 - r.elevDiff.size(), ' ') + r.elevDiff}}));
    if (!r.with43) return;
    obs_.push_back(BuildVertObsRecord(
        CorrectionRecord, Seq(),
        {{"DateOfRunning", r.date}, {"StartingPtNumber", ReduceFour(r.from)},
         {"EndingPtNumber", ReduceFour(r.to)}, {"StartingTime", r.time},
         {"RefractionCorr", r.refraction}, {"FieldOfficeRejection", r.rejection},
         {"RodCorrection", r.rodCorr}, {"TemperatureScale", "C"},
         {"MeanTempUpperProbe", r.upperProbe}, {"MeanTempLowerProbe", r.lowerProbe},
         {"PartialRefractionCorr", r.partial}}));
  }

  // The from point's *40* groups, as the observation-file reader lists them.
  std::vector<std::string> EquipRecords() const {
    std::vector<std::string> list(10000);
    std::size_t equip = 0;
    for (std::size_t i = 1; i < obs_.size(); ++i) {
      const std::string code = obs_[i].substr(7, 2);
      if (code == "40") equip = i;
      if ((code == "41" || code == "42") && equip > 0)
        for (int start : {17, 21}) {
          const std::string entry = " " + FormatNumber(static_cast<double>(equip), "00000");
          std::string& l = list[static_cast<std::size_t>(Val(obs_[i].substr(start - 1, 4)))];
          if (l.size() < entry.size() || l.compare(l.size() - entry.size(), entry.size(), entry) != 0)
            l += entry;
        }
    }
    return list;
  }

  std::string Reduce(int from, int to, int sectionNo = 1) {
    equip_ = EquipRecords();
    const SectionContext ctx{obs_, equip_, seg_, out_, prompts_};
    net_.PointSection[static_cast<std::size_t>(to)] = sectionNo;
    elevDiff_ = -7;
    distance_ = -7;
    const LevelingMessage failure =
        GetSectionInfo(from, to, elevDiff_, distance_, 1, sectionNo, net_, ctx);
    title_ = failure.title;
    return failure.text;
  }

  // The block's lines as written to the field abstract.
  std::vector<std::string> AbsLines() const { return SplitLines(out_.abs); }
  std::vector<std::string> Lines43() const { return SplitLines(out_.records43); }

  long Seq() { return seq_ += 10; }

  long seq_ = 10;
  std::vector<std::string> obs_, equip_;
  AbstractNetwork net_;
  SegmentTable seg_;
  AbstractOutput out_;
  ScriptedPrompts prompts_;
  float elevDiff_ = 0, distance_ = 0;
  std::string title_;  // of the last reduction's failure
};

TEST_F(SectionReduceTest, ForwardAndBackwardRunningsWithTheirCorrections) {
  Equip();
  ReduceRunning f{11, 12};
  f.refraction = "-0.10";
  Add(f);
  ReduceRunning b{12, 11};
  b.time = "1000";
  b.elevDiff = "-1.23556";
  b.date = "090306";
  Add(b);
  // Rejected in the field: neither a line nor a *43* output.
  ReduceRunning rejected{11, 12};
  rejected.time = "1100";
  rejected.elevDiff = "9.00000";
  rejected.rejection = "F";
  Add(rejected);
  ASSERT_EQ(Reduce(11, 12), "");

  const std::vector<std::string> abs = AbsLines();
  ASSERT_EQ(abs.size(), 4u);  // dashes, from point, to point, totals
  EXPECT_EQ(abs[0], SectionDashLine());
  EXPECT_EQ(abs[1].substr(0, 43), SectionPointHead(11));
  EXPECT_EQ(abs[1].substr(43, 16), "20090305 09:00 F");
  EXPECT_EQ(abs[2].substr(43, 16), "20090306 10:00 B");
  EXPECT_EQ(abs[1].substr(60, 6), " 21.0 ");
  EXPECT_EQ(abs[1].substr(66, 7), " 1.000 ");
  // Refraction stored: no mark; none for the backward one: "@".
  EXPECT_EQ(abs[1].substr(83, 4), "    ");
  EXPECT_EQ(abs[2].substr(83, 4), "   @");
  EXPECT_FALSE(blnRefractionApplied);
  EXPECT_EQ(abs[1].substr(118), "1 M");

  // *43*: refraction rewritten "##0.000" left-aligned, rod correction from
  // the rod table (excess -0.012 per thousand, 4 degrees below standard).
  const std::vector<std::string> r43 = Lines43();
  ASSERT_EQ(r43.size(), 2u);
  EXPECT_EQ(r43[0].substr(28, 7), "-0.100 ");
  EXPECT_EQ(r43[0].substr(36, 7), "-0.012 ");
  EXPECT_EQ(r43[1].substr(28, 7), "       ");
  EXPECT_EQ(r43[1].substr(0, 28), obs_[6].substr(0, 28));
  EXPECT_EQ(r43[1].substr(43), obs_[6].substr(43));

  // The corrected differences: each running's own value printed, the
  // forward one with its refraction; the section is their mean.
  const double fwd = Val(abs[1].substr(73, 10)), bwd = Val(abs[2].substr(73, 10));
  EXPECT_NEAR(fwd, 1.23456 - 0.0000123456 - 0.0001, 0.000006);
  EXPECT_NEAR(bwd, -1.23556 + 0.0000123556, 0.000006);
  EXPECT_NEAR(elevDiff_, (fwd - bwd) / 2, 1e-6);
  EXPECT_FLOAT_EQ(distance_, 1.0f);
  EXPECT_NEAR(net_.dblCumHeight[12], 100.0 + elevDiff_, 1e-6);
  EXPECT_FLOAT_EQ(net_.sngCumDistance[12], 1.0f);
  EXPECT_EQ(net_.dtmSectionFirstDate[1], DateSerial(2009, 3, 5));
  EXPECT_EQ(net_.dtmSectionLastDate[1], DateSerial(2009, 3, 6));
  // Section values on the from point's line, totals under them.
  EXPECT_NEAR(Val(abs[1].substr(89, 7)), -1000 * (fwd + bwd), 0.006);
  EXPECT_EQ(abs[3].substr(66, 6), " 1.000");
  // Measured 1.000 against 0.987 computed: a distance line without "*".
  EXPECT_EQ(out_.distances.substr(0, 13), "  0011  0012 ");
  EXPECT_EQ(out_.distances.find('*'), std::string::npos) << out_.distances;
  EXPECT_TRUE(prompts_.asked.empty());
}

// A running whose air temperatures are blank has no temperature: its rod
// correction has no thermal term (as one at the rods' standard 25 degrees),
// and its line shows no temperature (it once showed 0.0 and took -25).
// A setup's stadia are read in the units of its own rods: the shared
// fixture's half-centimetre rods, 200 units to the metre, give its running
// of 2000 tenths (200 rod units) at factor 333 a length of 200 x 333 / 200 /
// 1000 = 0.333 km. Statistics and the adjustment input hold the same case.
TEST_F(SectionReduceTest, StadiaInTheUnitsOfTheSetupsRods) {
  const fs::path fixture = pvtest::FixturesDir() / "leveling" / "hcrods";
  const fs::path dir = pvtest::MakeTempDir("reducehc");
  for (const char* name : {"LINE1.hgz", "inst.dat", "Rods.dat"}) fs::copy_file(fixture / name, dir / name);
  strVertObsFileName = (dir / "LINE1.hgz").string();
  sngRodUnitsPerM = 100;
  for (const std::string& line : SplitLines(pvtest::ReadBytes(fixture / "LINE1.hgz")))
    if (line.substr(6, 4) == "*40*" || line.substr(6, 4) == "*41*" || line.substr(6, 4) == "*43*")
      obs_.push_back(line);
  ASSERT_EQ(Reduce(11, 12), "");
  const std::vector<std::string> abs = AbsLines();
  ASSERT_GE(abs.size(), 2u);
  EXPECT_EQ(abs[1].substr(66, 7), " 0.333 ") << abs[1];
  EXPECT_FLOAT_EQ(distance_, 0.333f);
  EXPECT_EQ(sngRodUnitsPerM, 200);
}

// The one-job fixture of a running's length (tests/fixtures/leveling/
// onelength): each section's distance is the running's one length, as every
// other product shows it (OneLengthTest). Failed before (by reading, as
// the issue ran it): the crossing "MT  850" was 850 km, the difference
// typed in feet (32.80833) was taken as metres, and the running of the
// level and rod whose serials two items share took the optical ones' factor
// and units (0.666 km).
TEST_F(SectionReduceTest, OneJobOneLengthPerRunning) {
  const fs::path fixture = pvtest::FixturesDir() / "leveling" / "onelength";
  const fs::path dir = pvtest::MakeTempDir("reduceone");
  for (const char* name : {"LINE1.hgz", "inst.dat", "Rods.dat"}) fs::copy_file(fixture / name, dir / name);
  strVertObsFileName = (dir / "LINE1.hgz").string();
  for (int p = 11; p <= 17; ++p) {
    strMarkDesig[static_cast<std::size_t>(p)] = "MARK " + std::to_string(p);
    strMarkPos[static_cast<std::size_t>(p)] = "3800000770000";
    net_.dblCumHeight[static_cast<std::size_t>(p)] = 100.0;
  }
  for (const std::string& line : SplitLines(pvtest::ReadBytes(fixture / "LINE1.hgz")))
    if (line.size() > 10 && line[7] == '4') obs_.push_back(line);
  struct Section {
    int from, to;
    float km;
    const char* column;  // the running line's distance
    float elevDiff;
  } const sections[] = {
      {11, 12, 0.2f, " 0.200 ", 1.0f},
      {12, 13, 0.6f, " 0.600 ", 1.0f},
      {13, 14, 0.85f, " 0.850 ", 1.0f},
      {14, 15, 1.0f, " 1.000 ", 10.0f},  // the section takes its lines' kilometres
      {16, 17, 0.1f, " 0.100 ", 1.0f},
  };
  int number = 1;
  for (const Section& c : sections) {
    out_ = AbstractOutput{};
    ASSERT_EQ(Reduce(c.from, c.to, number++), "") << c.from;
    EXPECT_NEAR(distance_, c.km, 1e-5) << c.from;
    EXPECT_NEAR(elevDiff_, c.elevDiff, 1e-4) << c.from;
    const std::vector<std::string> abs = AbsLines();
    ASSERT_GE(abs.size(), 2u) << c.from;
    EXPECT_EQ(abs[1].substr(66, 7), c.column) << abs[1];
  }
  // The running rejected in the field is no running of its section.
  out_ = AbstractOutput{};
  Reduce(15, 16, number);
  EXPECT_EQ(out_.abs.find(" 0.200 "), std::string::npos) << out_.abs;
}

TEST_F(SectionReduceTest, BlankAirTemperaturesMakeNoThermalCorrection) {
  Equip();
  ReduceRunning standard{11, 12};
  standard.startTemp = standard.endTemp = "25.0";
  Add(standard);
  for (const char* scale : {"C", "F"}) {
    ReduceRunning blank = standard;
    blank.time = std::string(scale) == "C" ? "1000" : "1100";
    blank.tempScale = scale;
    blank.startTemp = blank.endTemp = "";
    Add(blank);
  }
  ASSERT_EQ(Reduce(11, 12), "");
  const std::vector<std::string> abs = AbsLines();
  const std::vector<std::string> r43 = Lines43();
  ASSERT_EQ(r43.size(), 3u);
  ASSERT_GE(abs.size(), 5u);
  EXPECT_EQ(abs[1].substr(60, 6), " 25.0 ");
  for (std::size_t k = 1; k < 3; ++k) {
    EXPECT_EQ(r43[k].substr(36, 7), r43[0].substr(36, 7)) << k;
    EXPECT_EQ(abs[1 + k].substr(60, 6), "      ") << k;
  }
}

// The orthometric correction follows each running's own direction, so it
// stays in the mean of a forward and a backward running.
TEST_F(SectionReduceTest, OrthometricCorrectionFollowsTheRunning) {
  strMarkPos[12] = "3900000770000";  // a degree north: a correction of some mm
  net_.dblCumHeight[11] = 2000.0;
  Equip();
  ReduceRunning f{11, 12};
  f.elevDiff = "10.00000";
  f.startTemp = f.endTemp = "25.0";  // no rod temperature correction
  Add(f);
  ReduceRunning b = f;
  b.from = 12;
  b.to = 11;
  b.time = "1000";
  b.elevDiff = "-10.00000";
  Add(b);
  ASSERT_EQ(Reduce(11, 12), "");
  const std::vector<std::string> abs = AbsLines();
  const double fwd = Val(abs[1].substr(73, 10)), bwd = Val(abs[2].substr(73, 10));
  const double scale = -0.012 / 2000 * 10;
  EXPECT_GT(std::fabs(fwd - 10 - scale), 0.001);  // the correction is there
  EXPECT_NEAR(fwd, -bwd, 0.000011);
  EXPECT_NEAR(elevDiff_, fwd, 0.000011);
}

TEST_F(SectionReduceTest, RodsQuestionAndRodCode316) {
  // Rods answered No, rod code 081: the difference is uncorrected, the
  // *43* rod correction is blanked and the record ends at column 60.
  blnIncludeRodCorr = false;
  Equip();
  ReduceRunning r{11, 12};
  r.refraction = "0.05";
  Add(r);
  ASSERT_EQ(Reduce(11, 12), "");
  std::vector<std::string> abs = AbsLines();
  EXPECT_EQ(abs[1].substr(73, 14), "   1.23461  * ");
  ASSERT_EQ(Lines43().size(), 1u);
  EXPECT_EQ(Lines43()[0].size(), 60u);
  EXPECT_EQ(Lines43()[0].substr(28, 15), "0.050   " + std::string(7, ' '));

  // Rod code 316: the *43* rod correction is taken even so, without "*".
  SetUp();
  blnIncludeRodCorr = false;
  Equip("EXAMPLE1", "316");
  ReduceRunning r316{11, 12};
  r316.refraction = "0.00";
  r316.rodCorr = "-0.30";
  Add(r316);
  ASSERT_EQ(Reduce(11, 12), "");
  abs = AbsLines();
  EXPECT_EQ(abs[1].substr(73, 14), "   1.23426    ");
  EXPECT_EQ(Lines43()[0].substr(36, 7), "-0.30  ");
  EXPECT_EQ(Lines43()[0].size(), obs_[4].size());
}

// Two-scale rods (316) whose *43* rod correction (cols 37-43) is blank: the
// calibration corrections were not made. The difference stays without them,
// its line marked "*" like every difference without its rod corrections, and
// the record is named (it was taken as a correction of 0, unmarked and
// unnamed). The control is the -0.30 case of the test above.
TEST_F(SectionReduceTest, BlankTwoScaleRodCorrectionIsNamedAndMarked) {
  Equip("EXAMPLE1", "316");
  ReduceRunning r{11, 12};
  r.refraction = "0.00";
  Add(r);
  ASSERT_EQ(Reduce(11, 12), "");
  const std::vector<std::string> abs = AbsLines();
  ASSERT_GE(abs.size(), 2u);
  EXPECT_EQ(abs[1].substr(73, 14), "   1.23456  * ");
  EXPECT_NEAR(elevDiff_, 1.23456, 1e-5);
  EXPECT_EQ(out_.errList.substr(0, 46), "Rod correction not found in Col 37-43.\r\n----> ") << out_.errList;
  ASSERT_EQ(Lines43().size(), 1u);
  EXPECT_EQ(Lines43()[0].substr(36, 7), std::string(7, ' '));
}

TEST_F(SectionReduceTest, DistancesFromStadiaAndTemperatureScales) {
  Equip();
  ReduceRunning full{11, 12};
  full.stadiaCode = "F";
  full.bsStadia = "05000";  // 500.0 + 500.0 rod units
  full.fsStadia = "05000";
  Add(full);
  ReduceRunning half = full;
  half.time = "1000";
  half.stadiaCode = "H";
  half.tempScale = "F";
  half.startTemp = half.endTemp = "68.0";
  Add(half);
  Reduce(11, 12);
  const std::vector<std::string> abs = AbsLines();
  EXPECT_EQ(abs[1].substr(66, 7), " 1.000 ");  // 1000 x 100 / 100 / 1000
  EXPECT_EQ(abs[2].substr(66, 7), " 2.000 ");  // half stadia doubled
  EXPECT_EQ(abs[2].substr(60, 6), " 20.0 ");   // 68 F
}

TEST_F(SectionReduceTest, EquipmentSetsRunThroughTheAbstract) {
  Equip();
  Add({11, 12});
  Equip();  // the same combination again: set 1
  Add({11, 12, "090305", "1000"});
  Equip("EXAMPLE2");  // another rod on the same instrument: set 2
  Add({11, 12, "090305", "1100"});
  ASSERT_EQ(Reduce(11, 12), "");
  const std::vector<std::string> abs = AbsLines();
  EXPECT_EQ(abs[1].substr(118), "1 M");
  EXPECT_EQ(abs[2].substr(118), "1 M");
  EXPECT_EQ(abs[3].substr(118), "2 M");
  EXPECT_EQ(strRod1Serial[2], "EXAMPLE2");
  EXPECT_EQ(strInstSerial[3], "");
}

// An equipment set is its instrument and rods, each by code and serial
// (the one-length fixture's tables: 231 X9 factor 333 and 244 X9 factor
// 100, rod 311 12345 in CM and 395 12345 in HC). Stadia of 1000 rod units:
// 1000 x 333 / 100 = 3.330 km under the first, 1000 x 100 / 200 = 0.500 km
// under the second. Failed before: the second setup, of the same serials,
// took the first's set and codes (3.330, factor 333 where it is 100).
TEST_F(SectionReduceTest, AnEquipmentSetIsItsCodesAndSerials) {
  const fs::path fixture = pvtest::FixturesDir() / "leveling" / "onelength";
  const fs::path dir = pvtest::MakeTempDir("reducesets");
  for (const char* name : {"inst.dat", "Rods.dat"}) fs::copy_file(fixture / name, dir / name);
  strVertObsFileName = (dir / "LINE1.hgz").string();
  const auto equip = [this](const char* instCode, const char* rod1Code) {
    obs_.push_back(BuildVertObsRecord(EquipmentRecord, Seq(),
                                      {{"DateOfRunning", "090305"}, {"InstrumentCode", instCode},
                                       {"InstrumentSerialNumber", "X9"}, {"Rod1Code", rod1Code},
                                       {"Rod1SerialNumber", "12345"}, {"Rod2Code", "311"},
                                       {"Rod2SerialNumber", "CMROD2"}}));
  };
  ReduceRunning r{11, 12};
  r.stadiaCode = "F";
  r.bsStadia = r.fsStadia = "05000";
  equip("231", "311");
  Add(r);
  equip("244", "395");
  r.time = "1000";
  Add(r);
  ASSERT_EQ(Reduce(11, 12), "");
  const std::vector<std::string> abs = AbsLines();
  ASSERT_GE(abs.size(), 3u);
  EXPECT_EQ(abs[1].substr(66, 7), " 3.330 ") << abs[1];
  EXPECT_EQ(abs[2].substr(66, 7), " 0.500 ") << abs[2];
  EXPECT_EQ(abs[1].substr(118), "1 M");
  EXPECT_EQ(abs[2].substr(118), "2 M");
  EXPECT_EQ(strInstCode[2] + strRod1Code[2], "244395");
}

// A single rod (rod 2 blank) is no rod 2: its runnings take rod 1's own
// constants and units, never the earlier setup's. Rod excess 0.300 for the
// pair of HC rods, 0.100 for the CM rod alone; no thermal term (coefficient
// 0): on 1.23456 m the single rod's correction is 0.100 / 1000 x 1.23456 =
// 0.123 mm, and its stadia of 1000 units at factor 100 are 1.000 km.
// Failed before: the single rod's running kept the HC pair's constants and
// units (0.370 mm, 0.500 km).
TEST_F(SectionReduceTest, ASingleRodTakesItsOwnConstants) {
  const fs::path dir = pvtest::MakeTempDir("reducesingle");
  pvtest::WriteBytes(dir / "inst.dat", pvtest::EquipmentLine("201", "L100", "100"));
  const auto rod = [](const char* serial, const char* excess, const char* units) {
    return Columns({{1, "000010*22*311"}, {14, serial}, {35, "20.00.0000"}, {46, excess}, {70, units}}) + "\r\n";
  };
  pvtest::WriteBytes(dir / "Rods.dat", rod("HCROD1", "+0.300", "HC") + rod("HCROD2", "+0.300", "HC") +
                                           rod("CMROD1", "+0.100", "CM"));
  strVertObsFileName = (dir / "LINE1.hgz").string();
  const auto equip = [this](const char* rod1, const char* rod2) {
    obs_.push_back(BuildVertObsRecord(EquipmentRecord, Seq(),
                                      {{"DateOfRunning", "090305"}, {"InstrumentCode", "201"},
                                       {"InstrumentSerialNumber", "L100"}, {"Rod1Code", "311"},
                                       {"Rod1SerialNumber", rod1}, {"Rod2Code", *rod2 ? "311" : ""},
                                       {"Rod2SerialNumber", rod2}}));
  };
  ReduceRunning r{11, 12};
  r.stadiaCode = "F";
  r.bsStadia = r.fsStadia = "05000";
  equip("HCROD1", "HCROD2");
  Add(r);
  equip("CMROD1", "");
  r.time = "1000";
  Add(r);
  ASSERT_EQ(Reduce(11, 12), "");
  const std::vector<std::string> abs = AbsLines();
  const std::vector<std::string> r43 = Lines43();
  ASSERT_GE(abs.size(), 3u);
  ASSERT_EQ(r43.size(), 2u);
  // Control (held before): the pair's own, 0.600 / 2000 x 1.23456 m.
  EXPECT_EQ(abs[1].substr(66, 7), " 0.500 ") << abs[1];
  EXPECT_EQ(r43[0].substr(36, 7), "0.370  ") << r43[0];
  EXPECT_EQ(abs[2].substr(66, 7), " 1.000 ") << abs[2];
  EXPECT_EQ(r43[1].substr(36, 7), "0.123  ") << r43[1];
}

TEST_F(SectionReduceTest, MoreThanNineRunningsAreAllListed) {
  Equip();
  for (int i = 0; i < 11; ++i) {
    ReduceRunning r{11, 12};
    r.time = FormatNumber(800 + i, "0000");
    Add(r);
  }
  ASSERT_EQ(Reduce(11, 12), "");
  const std::vector<std::string> abs = AbsLines();
  ASSERT_EQ(abs.size(), 13u);  // dashes, 11 runnings, totals
  EXPECT_EQ(abs[11].substr(0, 43), std::string(43, ' '));
  EXPECT_EQ(abs[11].substr(52, 5), "08:10");
}

TEST_F(SectionReduceTest, VirtualStartAndStops) {
  struct Case {
    const char* name;
    int from, to;
    std::string position12, rod, error, title;
  } cases[] = {
      {"virtual start", 0, 12, "3800000770041", "EXAMPLE1", "", ""},
      {"to point 0", 11, 0, "3800000770041", "EXAMPLE1", "Error - bad to point SSN!", ""},
      {"no position", 11, 12, "", "EXAMPLE1", "No geographic position found for 0012",
       kGetSectionInfoTitle},
      {"unknown rod", 11, 12, "3800000770041", "NOSUCH",
       "Calibration data for rod serial number NOSUCH not found!", kGetSectionInfoTitle},
      {"no runnings", 12, 13, "3800000770041", "EXAMPLE1",
       "No runnings found for section 0012 - 0013!", kGetSectionInfoTitle},
      // An unreadable position is named by the abstract, under its own title.
      {"unreadable position", 11, 12, "3875000770041", "EXAMPLE1",
       "<*** Invalid minutes input (75) ***>", ""},
  };
  for (const Case& c : cases) {
    SetUp();
    strMarkPos[12] = c.position12;
    Equip(c.rod);
    Add({11, 12});
    EXPECT_EQ(Reduce(c.from, c.to), c.error) << c.name;
    EXPECT_EQ(title_, c.title) << c.name;
    // The failure comes back to the caller, which shows it: nothing is
    // shown here.
    EXPECT_EQ(prompts_.asked.size(), 0u) << c.name;
    if (c.from == 0) {
      EXPECT_EQ(elevDiff_, 0.0f);
      EXPECT_EQ(distance_, 0.0f);
      EXPECT_EQ(out_.abs, "");
    }
  }
  // A missing position stops after the block was written.
  SetUp();
  strMarkPos[12].clear();
  Equip();
  Add({11, 12});
  Reduce(11, 12);
  EXPECT_EQ(AbsLines().size(), 4u);
  EXPECT_EQ(out_.distances, "");
}

TEST_F(SectionReduceTest, DateGapAndMissingProbeTemperatures) {
  Equip();
  ReduceRunning r{11, 12};
  Add(r);
  ReduceRunning late{12, 13, "090325"};
  late.upperProbe = "";
  Add(late);
  ASSERT_EQ(Reduce(11, 12, 1), "");
  out_ = {};
  ASSERT_EQ(Reduce(12, 13, 2), "");
  const std::vector<std::string> abs = AbsLines();
  EXPECT_EQ(abs[1], std::string(38, '*') + " WARNING - LEVELING DATE DISCONTINUITY (20 Days) " +
                        std::string(38, '*'));
  EXPECT_EQ(abs[2].substr(0, 4), "0012");
  EXPECT_EQ(out_.errList.substr(0, 49), "Upper probe temperature not found in Col 45-49.\r\n");
  EXPECT_EQ(out_.errList.substr(49, 6), "----> ");
}


// A probe temperature left blank in the *43* record is listed, and no
// refraction is computed from it: the refraction was computed from 0
// degrees, or from the probe temperature of the running before. Beside
// them, the same running with both probes given.
TEST_F(SectionReduceTest, BlankProbeTemperatureMakesNoRefraction) {
  Equip();
  ReduceRunning given{11, 12};
  given.partial = "    0.100";
  Add(given);
  ReduceRunning upper = given, lower = given;
  upper.time = "1000";
  upper.upperProbe = "";
  lower.time = "1100";
  lower.lowerProbe = "";
  Add(upper);
  Add(lower);
  ASSERT_EQ(Reduce(11, 12), "");
  const std::vector<std::string> abs = AbsLines();
  const std::vector<std::string> r43 = Lines43();
  ASSERT_EQ(r43.size(), 3u);
  ASSERT_GE(abs.size(), 5u);
  EXPECT_NE(r43[0].substr(28, 7), "       ");
  EXPECT_EQ(abs[1].substr(83, 4), "    ");
  for (std::size_t k = 1; k < 3; ++k) {
    EXPECT_EQ(r43[k].substr(28, 7), "       ") << k;
    EXPECT_EQ(abs[1 + k].substr(83, 4), "   @") << k;
  }
  EXPECT_FALSE(blnRefractionApplied);
  EXPECT_NE(out_.errList.find("Upper probe temperature not found in Col 45-49.\r\n"), std::string::npos);
  EXPECT_NE(out_.errList.find("Lower probe temperature not found in Col 50-54.\r\n"), std::string::npos);
}

// A probe height left blank in the *40* record was not measured: no
// refraction is computed from it and the record is named (it was computed
// as from a probe at the ground, 0.000 written into the *43* record and no
// "@" shown). Beside it, both heights given.
TEST_F(SectionReduceTest, BlankProbeHeightMakesNoRefraction) {
  struct Case {
    std::string upper, lower, named;
  } cases[] = {
      {"150", "050", ""},
      {"", "050", "Upper probe height not found in Col 54-56.\r\n"},
      {"150", "", "Lower probe height not found in Col 57-59.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.upper + "/" + c.lower);
    obs_ = {"", "000010*A *VERTOBS"};
    out_ = AbstractOutput{};
    ResetEquipment();
    strSectionMisclosure = "4.0";  // the job's factor, which the reset forgets
    blnRefractionApplied = true;
    Equip("EXAMPLE1", "081", "EXAMPLE1", c.upper, c.lower);
    ReduceRunning r{11, 12};
    r.partial = "    0.100";
    Add(r);
    ASSERT_EQ(Reduce(11, 12), "");
    const std::vector<std::string> abs = AbsLines();
    const std::vector<std::string> r43 = Lines43();
    ASSERT_EQ(r43.size(), 1u);
    ASSERT_GE(abs.size(), 2u);
    const bool blank = !c.named.empty();
    EXPECT_EQ(r43[0].substr(28, 7) == "       ", blank) << r43[0];
    EXPECT_EQ(abs[1].substr(83, 4), blank ? "   @" : "    ");
    EXPECT_EQ(blnRefractionApplied, !blank);
    if (blank)
      EXPECT_EQ(out_.errList.substr(0, c.named.size() + 6), c.named + "----> ") << out_.errList;
    else
      EXPECT_EQ(out_.errList, "");
  }
}

}  // namespace

namespace {

// A running whose difference was left blank (Import .lvl writes it blank
// when a reading was not taken) stops the section with the record named:
// the running was reduced as a difference of 0. Beside it, the same
// running with its difference given.
TEST_F(SectionReduceTest, BlankElevationDifferenceStopsTheSection) {
  Equip();
  Add({11, 12});
  ASSERT_EQ(Reduce(11, 12), "");
  EXPECT_NEAR(elevDiff_, 1.2346, 0.001);
  SetUp();
  Equip();
  ReduceRunning blank{11, 12};
  blank.elevDiff = "";
  Add(blank);
  EXPECT_EQ(Reduce(11, 12), "Field elevation difference blank in record 000030!");
  EXPECT_EQ(title_, kGetSectionInfoTitle);
  EXPECT_EQ(out_.records43, "");
}

// A running whose length is left blank (no stadia sums either) stops the
// section, named: no distance or tolerance is made from 0 km (it was taken
// as 0.000 km). A length of 0 given is a length.
TEST_F(SectionReduceTest, BlankRunningLengthStopsTheSection) {
  struct Case {
    const char* km;
    const char* error;
  } cases[] = {{"", "Running length blank in record 000030!"}, {"0.000", ""}, {"1.000", ""}};
  for (const Case& c : cases) {
    SetUp();
    Equip();
    ReduceRunning r{11, 12};
    r.km = c.km;
    Add(r);
    EXPECT_EQ(Reduce(11, 12), c.error) << "[" << c.km << "]";
    if (*c.error) {
      EXPECT_EQ(title_, kGetSectionInfoTitle);
      EXPECT_EQ(out_.records43, "");
    } else {
      EXPECT_NEAR(distance_, Val(c.km), 1e-6) << c.km;
    }
  }
}

}  // namespace
