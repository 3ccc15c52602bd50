// Running records from the combined field file: the *40*/*41*/*43* records
// byte for byte (distances, stadia sums, rod excess and thermal corrections,
// offsets, Fahrenheit, two-scale rods with their calibration lists, runnings
// of a digital level), when equipment records are due, every stop of the
// derivation, and the writer that appends and renumbers in one replacement.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "leveling/build/runningrecords.h"
#include "leveling/translate/equipment.h"
#include "leveling/common/jobrules.h"
#include "leveling/common/programwide.h"
#include "platform/fileops.h"
#include "store/programwide.h"
#include "support/columns.h"
#include "support/faultwalk.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace runrec {

using pvtest::Columns;

// inst.dat: 221 123456 with stadia factor 100, 221 NOFAC without one. Rods.dat: R1001 (excess 10)
// and R1002 (excess 20), both standardised at 20 degrees with coefficient
// 1.0; the two-scale rods 3161 and 3162 (code 316).
std::string Rod(const std::string& code, const std::string& serial, const std::string& excess) {
  return Columns({{11, code}, {14, serial}, {35, "20.0"}, {39, "1.0000"}, {46, excess}, {70, "CM"}}) +
         "\r\n";
}

// A calibration list line: "RCL" low or "RCH" high, first graduation in
// columns 4-7, seven values in micrometres at a pitch of 11 from column 8.
std::string Cal(const std::string& scale, int first, const std::vector<long>& micro) {
  std::string s = scale;
  const std::string idx = std::to_string(first);
  s += std::string(4 - idx.size(), ' ') + idx;
  for (long v : micro) {
    const std::string t = std::to_string(v);
    s += std::string(7 - t.size(), ' ') + t + "    ";
  }
  return s + "\r\n";
}

// The I record: instrument 221 123456, stadia factor 100 with `stadia`
// code, rods `rodCode` `rod1`/`rod2` with constants `k` (cols 35-40),
// units CM, temperature `scale`, zone R, order 1 class 2.
std::string IRec(const std::string& stadia = "H", const std::string& scale = "C",
                 const std::string& rodCode = "335", const std::string& rod1 = "R1001",
                 const std::string& rod2 = "R1002", const std::string& k = "  0.00",
                 const std::string& inst = "123456") {
  return Columns({{1, "I"}, {3, "221"}, {7, inst}, {16, "100"}, {20, stadia}, {22, rodCode}, {26, rod1},
                  {35, k}, {42, rodCode}, {46, rod2}, {55, k}, {62, "CM"}, {70, scale}, {72, "R"},
                  {74, "1"}, {76, "2"}});
}

std::string CRec(const std::string& applied, const std::string& time = "0800") {
  return Columns({{1, "C"}, {3, "221"}, {7, "123456"}, {16, time}, {21, "260612"}, {28, " 0.012"},
                  {35, applied}, {37, " 20.0"}, {43, "C"}});
}

// B record from point 12, observer `obs`, start temperature `temp`, rod 1 on
// the mark, instrument 1.55 m, probes 0.5 and 2.5 m, temperatures `source`.
std::string BRec(const std::string& obs = "JQP", const std::string& temp = " 20.0",
                 const std::string& source = "O", const std::string& hi = "1.55") {
  return Columns({{1, "B"}, {3, obs}, {7, "ABC"}, {11, "0012"}, {16, "FIRST MARK"}, {42, temp}, {48, "1"},
                  {50, "2"}, {52, "0815"}, {57, "260612"}, {64, "1"}, {66, hi}, {71, "0.5"}, {75, "2.5"},
                  {79, source}});
}

// S record: low-scale readings, distances, probe temperatures (blank when
// not given) and high-scale readings.
std::string SRec(const std::string& bs, const std::string& bsDist, const std::string& fs,
                 const std::string& fsDist, const std::string& lower = " 20.0",
                 const std::string& upper = " 21.0", const std::string& bsHigh = "",
                 const std::string& fsHigh = "") {
  return Columns({{1, "S"}, {2, "  1"}, {6, bs}, {14, " 3"}, {17, "0.10"}, {22, bsDist}, {28, fs},
                  {36, " 3"}, {39, "0.10"}, {44, fsDist}, {50, lower}, {56, upper}, {62, bsHigh},
                  {70, fsHigh}});
}

// D record (an older setup summary): 50 m each way, readings 2.5 and 0.5,
// probe temperatures `lower` and `upper`.
std::string DRec(const std::string& lower, const std::string& upper) {
  return Columns({{1, "D"}, {6, " 50.0"}, {12, " 50.0"}, {41, lower}, {47, upper}, {53, " 2.50000"},
                  {62, " 0.50000"}});
}

// E record at point 13, end temperature `temp`; the sums of a digital level
// when given.
std::string ERec(const std::string& temp = " 20.0", const std::string& setups = "",
                 const std::string& length = "", const std::string& dh = "",
                 const std::string& lower = "", const std::string& upper = "",
                 const std::string& rejection = " ") {
  return Columns({{1, "E"}, {3, "0013"}, {8, "SECOND MARK"}, {34, temp}, {40, "1"}, {42, "2"}, {44, "0930"},
                  {49, setups}, {59, length}, {66, dh}, {77, lower}, {83, upper}, {89, rejection},
                  {91, "2"}});
}

class RunningRecordsTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    pvtest::IsolateHome();
    support_ = pvtest::MakeTempDir("rrsupport");
    strSupportPath = support_.string() + "/";
    pvtest::WriteBytes(support_ / "inst.dat",
                       pvtest::EquipmentLine("221", "123456", "100") + pvtest::EquipmentLine("221", "NOFAC"));
    pvtest::WriteBytes(support_ / "Rods.dat", Rod("335", "R1001", "  10.0") + Rod("335", "R1002", "  20.0") +
                                                  Rod("316", "3161", "   0.0") + Rod("316", "3162", "   0.0"));
    dir_ = pvtest::MakeTempDir("rrjob");
    strVertObsFileName = (dir_ / "LINE1.hgz").string();
    strBokFileName = (dir_ / "LINE1.bok").string();
    lngSeqNo = 0;
  }
  void TearDown() override {
    SetReplaceFailHook({});
    ProgramStateTest::TearDown();
  }
  RunningRecordsResult Derive(const std::vector<std::string>& lines) {
    return DeriveRunningRecords(lines);
  }
  fs::path support_, dir_;
};

// Two setups 1.5/0.5 and 1.2/1.7 on ordinary rods give 0.5 m; with the
// collimation applied the distances 420 + 410 m are a length of 0.830 km.
// The partial refraction 991.347 is the sum of the two setups' terms for an
// instrument 1.55 m high (computed apart from this program).
TEST_F(RunningRecordsTest, OneRunningWithCollimationApplied) {
  const RunningRecordsResult r = Derive({"A AGENCY", IRec(), CRec("Y"), BRec(),
                                         SRec("1.50000", "210.0", "0.50000", "205.0"),
                                         SRec("1.20000", "210.0", "1.70000", "205.0"), ERec()});
  ASSERT_EQ(r.ErrText, "");
  ASSERT_EQ(r.records.size(), 3u);
  EXPECT_EQ(r.records[0],
            "000010*40*260612221123456   335R1001   335R1002   155250050      .012R0800");
  EXPECT_EQ(r.records[1], Columns({{1, "000020*41*26061200120013R08150930C20.020.012  2"},
                                   {59, "KM0.830MT0.50000"},
                                   {78, "JQP"}}));
  EXPECT_EQ(r.records[2], Columns({{1, "000030*43*260612001200130815"},
                                   {44, "C21.0 20.0"},
                                   {60, "O"},
                                   {71, "   991.347"}}));
  EXPECT_EQ(lngSeqNo, 30);
  EXPECT_TRUE(blnCollApplied);
}

// Collimation not applied: the half-stadia code and the sums 420 and 410 m
// as stadia intervals (factor 100, 100 rod units per metre) times ten.
TEST_F(RunningRecordsTest, StadiaSumsWhenCollimationIsNotApplied) {
  const RunningRecordsResult r = Derive({IRec("H"), CRec("N"), BRec("JQP", " 20.0", "O", "0.00"),
                                         SRec("1.50000", "210.0", "0.50000", "205.0", "", ""),
                                         SRec("1.20000", "210.0", "1.70000", "205.0", "", ""), ERec()});
  ASSERT_EQ(r.ErrText, "");
  ASSERT_EQ(r.records.size(), 3u);
  EXPECT_EQ(r.records[1].substr(47, 11), "H 2100 2050");
  EXPECT_EQ(r.records[1].substr(58, 9), "       MT");
  // No setup had temperatures (no means: not 0.0) and no partial refraction
  // was computed: the record ends with the temperature code.
  EXPECT_EQ(r.records[2], Columns({{1, "000030*43*260612001200130815"}, {44, "C"}, {60, "O"}}));
  EXPECT_FALSE(blnCollApplied);
  // A full-stadia code halves nothing.
  const RunningRecordsResult f = Derive({IRec("F"), CRec("N"), BRec(),
                                         SRec("1.50000", "210.0", "0.50000", "205.0", "", ""), ERec()});
  ASSERT_EQ(f.ErrText, "");
  EXPECT_EQ(f.records[1].substr(47, 11), "F 2100 2050");
}

// Rod excess 10 and 20 on a running of 2.0 m: 30 mm; the thermal
// correction adds (25 - 20) * 2.0 * (2 / 20000) * 1000 = 1.0 mm at a mean
// temperature of 25. Without rod corrections columns 37-43 stay blank.
TEST_F(RunningRecordsTest, RodExcessAndThermalCorrection) {
  const std::vector<std::string> cool = {IRec(), CRec("Y"), BRec(), SRec("2.50000", "50.0", "0.50000", "50.0", "", ""),
                                         ERec()};
  blnIncludeRodCorr = true;
  RunningRecordsResult r = Derive(cool);
  ASSERT_EQ(r.ErrText, "");
  EXPECT_EQ(r.records[1].substr(67, 7), "2.00000");
  EXPECT_EQ(r.records[2].substr(36, 8), "30.000 C");

  const std::vector<std::string> warm = {IRec(), CRec("Y"), BRec("JQP", " 24.0"),
                                         SRec("2.50000", "50.0", "0.50000", "50.0", "", ""), ERec(" 26.0")};
  r = Derive(warm);
  ASSERT_EQ(r.ErrText, "");
  EXPECT_EQ(r.records[2].substr(36, 8), "31.000 C");

  blnIncludeRodCorr = false;
  r = Derive(cool);
  ASSERT_EQ(r.ErrText, "");
  EXPECT_EQ(r.records[2].substr(35, 9), "        C");
}

// A blank air temperature was not taken: it is written blank in either
// scale (not 0 C, nor -17.8 C from 0 F) and makes no thermal correction; a
// running with one temperature corrects from that one. A running of an E
// record alone without mean probe temperatures writes no means.
TEST_F(RunningRecordsTest, BlankTemperaturesAreNoTemperatures) {
  blnIncludeRodCorr = true;
  struct Case {
    const char* name;
    std::string scale, start, end;
    const char* temps41;  // *41* columns 34-42
    const char* rod43;    // *43* columns 37-44
  } cases[] = {
      {"both blank, C", "C", "     ", "     ", "C        ", "30.000 C"},
      {"both blank, F", "F", "     ", "     ", "C        ", "30.000 C"},
      {"end blank, F", "F", " 77.0", "     ", "C25      ", "31.000 C"},
      {"start blank, C", "C", "     ", " 25.0", "C    25.0", "31.000 C"},
  };
  for (const Case& c : cases) {
    const RunningRecordsResult r = Derive({IRec("H", c.scale), CRec("Y"), BRec("JQP", c.start),
                                           SRec("2.50000", "50.0", "0.50000", "50.0", "", ""), ERec(c.end)});
    ASSERT_EQ(r.ErrText, "") << c.name;
    EXPECT_EQ(r.records[1].substr(33, 9), c.temps41) << c.name;
    EXPECT_EQ(r.records[2].substr(36, 8), c.rod43) << c.name;
  }
  const RunningRecordsResult digital =
      Derive({IRec("H", "F"), CRec("Y"), BRec("JQP", "     "), ERec("     ", "  3", "1000.0", "  -1.23450")});
  ASSERT_EQ(digital.ErrText, "");
  EXPECT_EQ(digital.records[2].substr(43, 17), "C               O");
}

// Fields the translators now leave blank, beside the same fields given: a
// blank collimation was written ".000" in the *40* record; a blank reading
// made the running's difference from 0 (-0.50000 instead of 2.00000) and the
// rod and thermal corrections from that.
TEST_F(RunningRecordsTest, BlankCollimationAndReadingAreNoValues) {
  blnIncludeRodCorr = true;
  const std::string noColl = Columns({{1, "C"}, {3, "221"}, {7, "123456"}, {16, "0800"}, {21, "260612"},
                                      {35, "Y"}, {37, " 20.0"}, {43, "C"}});
  const std::vector<std::string> given = {IRec(), CRec("Y"), BRec(),
                                          SRec("2.50000", "50.0", "0.50000", "50.0", "", ""), ERec()};
  const RunningRecordsResult g = Derive(given);
  ASSERT_EQ(g.ErrText, "");
  ASSERT_EQ(g.records.size(), 3u);
  EXPECT_EQ(g.records[1].substr(67, 7), "2.00000");
  EXPECT_EQ(g.records[2].substr(36, 8), "30.000 C");
  const auto blanked = [](std::string rec, const std::string& text) {
    const std::size_t at = rec.find(text);
    EXPECT_NE(at, std::string::npos) << text;
    return rec.replace(at, text.size(), std::string(text.size(), ' '));
  };

  std::vector<std::string> lines = given;
  lines[1] = noColl;
  lngSeqNo = 0;
  const RunningRecordsResult c = Derive(lines);
  ASSERT_EQ(c.ErrText, "");
  EXPECT_EQ(c.records[0], blanked(g.records[0], " .012"));
  EXPECT_EQ(c.records[1], g.records[1]);

  lines = given;
  lines[3] = SRec("       ", "50.0", "0.50000", "50.0", "", "");
  lngSeqNo = 0;
  const RunningRecordsResult s = Derive(lines);
  ASSERT_EQ(s.ErrText, "");
  EXPECT_EQ(s.records[1], blanked(g.records[1], "2.00000"));
  EXPECT_EQ(s.records[2], blanked(g.records[2], "30.000"));
}

// A setup with its probes read but a reading left blank: the running's
// partial refraction was made from a reading of 0 and written beside the
// blank difference. Beside it the same setup with both readings.
TEST_F(RunningRecordsTest, BlankReadingMakesNoPartialRefraction) {
  const std::vector<std::string> given = {IRec(), CRec("Y"), BRec(), SRec("2.50000", "50.0", "0.50000", "50.0"),
                                          ERec()};
  const RunningRecordsResult g = Derive(given);
  ASSERT_EQ(g.ErrText, "");
  ASSERT_EQ(g.records.size(), 3u);
  ASSERT_EQ(g.records[2].size(), 80u) << "the partial refraction is written";
  std::vector<std::string> lines = given;
  lines[3] = SRec("       ", "50.0", "0.50000", "50.0");
  lngSeqNo = 0;
  const RunningRecordsResult s = Derive(lines);
  ASSERT_EQ(s.ErrText, "");
  ASSERT_EQ(s.records.size(), 3u);
  EXPECT_EQ(s.records[1].substr(67, 10), "          ");
  EXPECT_EQ(s.records[2].substr(0, 36), g.records[2].substr(0, 36));
  EXPECT_EQ(s.records[2].find_first_not_of(' ', 60), std::string::npos) << s.records[2];
}

// A blank probe temperature was not read: a setup summary (D) with one of
// its two blank adds neither, as a setup (S) does, and a running of an E
// record alone writes only the mean it has; a mean of no temperatures stays
// blank. Each read as 0 (-17.8 C from 0 F) once made a mean beside the
// other: (20.0 + -17.8) / 1 for the summary in F.
TEST_F(RunningRecordsTest, BlankProbeTemperaturesAreNoTemperatures) {
  struct Case {
    const char* name;
    std::vector<std::string> bok;
    const char* means;  // *43* columns 44-60: scale, upper, lower, code
  } cases[] = {
      {"summary, upper blank, F", {IRec("H", "F"), CRec("Y"), BRec("JQP", " 68.0"), DRec(" 68.0", "     "), ERec(" 68.0")},
       "C               O"},
      {"summary, lower blank, C", {IRec(), CRec("Y"), BRec(), DRec("     ", " 21.0"), ERec()},
       "C               O"},
      // A summary with both: 68 F = 20 C, 71.6 F = 22 C.
      {"summaries, one whole", {IRec("H", "F"), CRec("Y"), BRec("JQP", " 68.0"), DRec(" 68.0", " 71.6"), ERec(" 68.0")},
       "C22.0 20.0      O"},
      {"setup, both blank", {IRec(), CRec("Y"), BRec(), SRec("2.50000", "50.0", "0.50000", "50.0", "", ""), ERec()},
       "C               O"},
      // E alone: 65.3 F is 18.5 C.
      {"E alone, upper blank, F", {IRec("H", "F"), CRec("Y"), BRec("JQP", " 68.0"),
                                   ERec(" 68.0", "  3", "1000.0", "  -1.23450", " 65.3", "     ")},
       "C     18.5      O"},
      {"E alone, lower blank, C", {IRec(), CRec("Y"), BRec(), ERec(" 20.0", "  3", "1000.0", "  -1.23450", "     ", " 21.0")},
       "C21.0           O"},
  };
  for (const Case& c : cases) {
    const RunningRecordsResult r = Derive(c.bok);
    ASSERT_EQ(r.ErrText, "") << c.name;
    ASSERT_EQ(r.records.size(), 3u) << c.name;
    EXPECT_EQ(r.records[2].substr(43, 17), c.means) << c.name << "\n" << r.records[2];
  }
}

// A running's mean probe temperature is over the setups whose probes were
// read: a setup with blank probes adds nothing to the sum nor to the count.
// Counting it pulled the mean toward 0, as if it had read 0 degrees.
//   21.0 and a blank: 21.0 / 1 = 21.0 (not 21.0 / 2 = 10.5); 20.0 / 1 = 20.0
//   21.0, blank, 23.0: (21.0 + 23.0) / 2 = 22.0 (not 44.0 / 3 = 14.7);
//   20.0, blank, 19.0: (20.0 + 19.0) / 2 = 19.5 (not 13.0)
//   F, 71.6 and 68.0 with a blank: (71.6 - 32) * 5 / 9 = 22.0, 20.0 (not 11.0, 10.0)
//   summaries (D) 21.0/20.0 and a blank one: 21.0, 20.0 (not 10.5, 10.0)
TEST_F(RunningRecordsTest, MeanProbeTemperaturesAreOverTheSetupsRead) {
  const std::string read = SRec("1.50000", "50.0", "0.50000", "50.0", " 20.0", " 21.0");
  const std::string blank = SRec("1.50000", "50.0", "0.50000", "50.0", "     ", "     ");
  struct Case {
    const char* name;
    std::vector<std::string> bok;
    const char* means;  // *43* columns 44-60: scale, upper, lower, code
  } cases[] = {
      {"read, blank", {IRec(), CRec("Y"), BRec(), read, blank, ERec()}, "C21.0 20.0      O"},
      {"blank, read", {IRec(), CRec("Y"), BRec(), blank, read, ERec()}, "C21.0 20.0      O"},
      {"read, blank, read",
       {IRec(), CRec("Y"), BRec(), read, blank, SRec("1.50000", "50.0", "0.50000", "50.0", " 19.0", " 23.0"),
        ERec()},
       "C22.0 19.5      O"},
      {"F, read, blank",
       {IRec("H", "F"), CRec("Y"), BRec("JQP", " 68.0"),
        SRec("1.50000", "50.0", "0.50000", "50.0", " 68.0", " 71.6"), blank, ERec(" 68.0")},
       "C22.0 20.0      O"},
      {"summaries, read, blank",
       {IRec(), CRec("Y"), BRec(), DRec(" 20.0", " 21.0"), DRec("     ", "     "), ERec()},
       "C21.0 20.0      O"},
      // Every setup read: the mean of them all, as always.
      {"read, read", {IRec(), CRec("Y"), BRec(), read, SRec("1.50000", "50.0", "0.50000", "50.0", " 19.0", " 23.0"),
                      ERec()},
       "C22.0 19.5      O"},
  };
  for (const Case& c : cases) {
    const RunningRecordsResult r = Derive(c.bok);
    ASSERT_EQ(r.ErrText, "") << c.name;
    ASSERT_EQ(r.records.size(), 3u) << c.name;
    EXPECT_EQ(r.records[2].substr(43, 17), c.means) << c.name << "\n" << r.records[2];
  }
}

// An offset of 0.01000 above the backsight point lowers the difference by
// 0.01; below the foresight point it lowers it too; a field rejection sets
// column 36.
TEST_F(RunningRecordsTest, OffsetsAndFieldRejection) {
  const std::string o = Columns({{1, "O"}, {3, "0012"}, {8, " 0.01000"}, {17, " 3"}, {20, "0.10"}, {25, "A"}});
  RunningRecordsResult r = Derive({IRec(), CRec("Y"), BRec(), SRec("2.50000", "50.0", "0.50000", "50.0", "", ""), o,
                                   ERec(" 20.0", "", "", "", "", "", "F")});
  ASSERT_EQ(r.ErrText, "");
  EXPECT_EQ(r.records[1].substr(67, 7), "1.99000");
  EXPECT_EQ(r.records[2].substr(35, 1), "F");
  const std::string fs = Columns({{1, "O"}, {27, "0013"}, {32, " 0.02000"}, {49, "B"}});
  r = Derive({IRec(), CRec("Y"), BRec(), SRec("2.50000", "50.0", "0.50000", "50.0", "", ""), fs, ERec()});
  EXPECT_EQ(r.records[1].substr(67, 7), "1.98000");
}

// Repeated I and C records with the same serials, time and date make no new
// equipment record; a new observer at the next B does. A running of a B and
// an E record only takes its setups, difference, length and mean
// temperatures from the E record.
TEST_F(RunningRecordsTest, EquipmentRecordsAndDigitalLevelRunnings) {
  const std::string digital = ERec(" 20.0", "  3", "1000.0", "  -1.23450", " 18.5", " 19.5");
  const RunningRecordsResult r =
      Derive({IRec(), CRec("Y"), BRec(), digital, IRec(), CRec("Y"), BRec(), digital, BRec("XYZ"), digital});
  ASSERT_EQ(r.ErrText, "");
  ASSERT_EQ(r.records.size(), 8u);
  EXPECT_EQ(r.records[0].substr(6, 4), "*40*");
  EXPECT_EQ(r.records[3].substr(6, 4), "*41*");
  EXPECT_EQ(r.records[5].substr(6, 4), "*40*");
  EXPECT_EQ(r.records[1], Columns({{1, "000020*41*26061200120013R08150930C20.020.012  3"},
                                   {59, "KM1.000MT-1.23450"},
                                   {78, "JQP"}}));
  EXPECT_EQ(r.records[2], Columns({{1, "000030*43*260612001200130815"}, {44, "C19.5 18.5"}, {60, "O"}}));
  EXPECT_EQ(r.records[6].substr(77), "XYZ");
  // A new collimation time is new equipment too.
  const RunningRecordsResult c =
      Derive({IRec(), CRec("Y"), BRec(), digital, CRec("Y", "1300"), BRec(), digital});
  EXPECT_EQ(c.records.size(), 6u);
  EXPECT_EQ(c.records[3].substr(70), "1300");
}

// Temperatures in Fahrenheit are written in Celsius: 68 F is "20" (padded to
// four), 77 F "25"; the probe means 50 F and 59 F are 10.0 and 15.0.
TEST_F(RunningRecordsTest, FahrenheitTemperatures) {
  const RunningRecordsResult r = Derive({IRec("H", "F"), CRec("Y"), BRec("JQP", " 68.0"),
                                         SRec("2.50000", "50.0", "0.50000", "50.0", " 50.0", " 59.0"),
                                         ERec(" 77.0")});
  ASSERT_EQ(r.ErrText, "");
  EXPECT_EQ(r.records[1].substr(33, 9), "C20  25  ");
  EXPECT_EQ(r.records[2].substr(43, 10), "C15.0 10.0");
}

// Two-scale rods (code 316): the rod on the starting mark is rod 1, so the
// first setup's backsight is on rod 1 and its foresight on rod 2. Each
// reading's calibration correction counts half, backsights up and
// foresights down: (0.01 + 0.03 - 0.02 - 0.04) mm / 2 = -0.010 mm. The rod
// constants 603.10 / 200 come off the high readings.
TEST_F(RunningRecordsTest, TwoScaleRodsWithCalibration) {
  const std::string header1 = "CAL  3161    \r\n", header2 = "CAL  3162    \r\n";
  const std::string high = Cal("RCH", 703, {499540}) + Cal("RCH", 903, {1499530});
  pvtest::WriteBytes(support_ / "3161XXXX.LST", header1 + Cal("RCL", 100, {500020}) +
                                                    Cal("RCL", 300, {1500010}) + high);
  pvtest::WriteBytes(support_ / "3162XXXX.LST", header2 + Cal("RCL", 100, {500020}) +
                                                    Cal("RCL", 300, {1500050}) + high);
  const std::vector<std::string> bok = {
      IRec("H", "C", "316", "3161", "3162", "603.10"), CRec("Y"), BRec(),
      SRec("1.50000", "50.0", "0.50000", "50.0", "", "", "4.51550", "3.51550"), ERec()};
  RunningRecordsResult r = Derive(bok);
  ASSERT_EQ(r.ErrText, "");
  EXPECT_EQ(r.records[0].substr(27, 12), "M3163161    ");
  EXPECT_EQ(r.records[1].substr(67, 7), "1.00000");
  // Written whether or not rod corrections were asked for.
  EXPECT_EQ(r.records[2].substr(36, 8), "-0.010 C");

  // Every failed look-up is listed with its rod and reading, and nothing is
  // to be written.
  fs::remove(support_ / "3162XXXX.LST");
  ResetEquipment();
  lngSeqNo = 0;
  r = Derive(bok);
  EXPECT_EQ(r.ErrText, "Rod calibration failed for 2 reading(s).");
  ASSERT_EQ(r.calibrationFailures.size(), 2u);
  EXPECT_EQ(r.calibrationFailures[0],
            ".bok line 4: rod 2 (3162), foresight low reading 0.5: Rod calibration file not found!");
  EXPECT_EQ(r.calibrationFailures[1],
            ".bok line 4: rod 2 (3162), foresight high reading 3.5155: Rod calibration file not found!");
  EXPECT_EQ(lngSeqNo, 0);
  const LevelingMessage m = RunningRecordsMessage(r);
  EXPECT_EQ(m.title, "Write Running Record");
  EXPECT_EQ(m.text, "Rod calibration failed for 2 reading(s). Nothing was written.\r\n" +
                        r.calibrationFailures[0] + "\r\n" + r.calibrationFailures[1] + "\r\n");
}

// Two-scale rods with unequal constants (603.10 and 603.20 half-centimetres)
// and unequal calibration lists: rod 1 reads true everywhere; rod 2 reads
// 20 micrometres long at the graduations of the first setup's readings
// (low 220 and 240, high 823 and 843) and true at those of the second
// (low 290 and 300, high 893 and 903). The rod on the starting mark takes
// the first backsight, as the field-file check takes it: a mark given to
// the wrong rod changes the difference by half the constants' difference
// and takes every correction from the other rod's list.
TEST_F(RunningRecordsTest, TwoScaleRodsLeapfrogFromTheRodOnTheMark) {
  const auto list = [](const std::string& serial, double k, long longBy) {
    std::string text = "CAL  " + serial + "    \r\n";
    for (int g : {220, 240, 290, 300})
      text += Cal("RCL", g, {g * 5000 + (g < 250 ? longBy : 0)});
    for (int g : {823, 843, 893, 903})
      text += Cal("RCH", g, {std::lround((g / 200.0 - k) * 1e6) + (g < 850 ? longBy : 0)});
    return text;
  };
  pvtest::WriteBytes(support_ / "3161XXXX.LST", list("3161", 3.0155, 0));
  pvtest::WriteBytes(support_ / "3162XXXX.LST", list("3162", 3.016, 20));
  // `text` written over a line from column `column` on.
  const auto put = [](std::string line, std::size_t column, const std::string& text) {
    return line.replace(column - 1, text.size(), text);
  };
  const std::string i = put(IRec("H", "C", "316", "3161", "3162", "603.10"), 55, "603.20");
  const auto b = [&](const std::string& rodOnMark) { return put(BRec(), 64, rodOnMark); };
  // Low readings 1.2/1.1 and 1.5/1.45; each high reading is its low one
  // plus the constant of the rod it is read on.
  const std::string rod1First = SRec("1.20000", "50.0", "1.10000", "50.0", "", "", "4.21550", "4.11600");
  const std::string rod2First = SRec("1.20000", "50.0", "1.10000", "50.0", "", "", "4.21600", "4.11550");
  const std::string rod2Second = SRec("1.50000", "50.0", "1.45000", "50.0", "", "", "4.51600", "4.46550");
  struct Case {
    const char* name;
    std::vector<std::string> bok;
    const char* dh;          // *41* columns 68-74
    const char* correction;  // *43* columns 37-44, the field written from 37
  } cases[] = {
      // Backsight on rod 1: the foresight's two readings on rod 2 are 0.02
      // mm long, half of each counts against the running.
      {"rod 1 on the mark", {i, CRec("Y"), b("1"), rod1First, ERec()}, "0.10000", "-0.020 C"},
      {"rod 2 on the mark", {i, CRec("Y"), b("2"), rod2First, ERec()}, "0.10000", "0.020  C"},
      // The second setup's backsight is on rod 2, where rod 2 reads true.
      {"two setups", {i, CRec("Y"), b("1"), rod1First, rod2Second, ERec()}, "0.15000", "-0.020 C"},
  };
  for (const Case& c : cases) {
    ResetEquipment();
    lngSeqNo = 0;
    const RunningRecordsResult r = Derive(c.bok);
    ASSERT_EQ(r.ErrText, "") << c.name;
    ASSERT_EQ(r.records.size(), 3u) << c.name;
    EXPECT_EQ(r.records[1].substr(67, 7), c.dh) << c.name;
    EXPECT_EQ(r.records[2].substr(36, 8), c.correction) << c.name;
  }

  // A blank constant cannot be taken off the high readings: the derivation
  // stops and says which.
  ResetEquipment();
  lngSeqNo = 0;
  const std::string blank2 = put(i, 55, "      ");
  const RunningRecordsResult r = Derive({blank2, CRec("Y"), b("1"), rod1First, ERec()});
  EXPECT_EQ(r.ErrText,
            "Rod 2 constant (columns 55-60 of the I record) is blank: the two-scale readings of .bok "
            "line 4 cannot be reduced.");
  EXPECT_EQ(lngSeqNo, 0);

  // Nor can a blank rod on the mark say which rod a sight was read on: the
  // derivation stops (it was read as a rod 0, as if rod 2 were on the mark).
  ResetEquipment();
  const RunningRecordsResult noRod = Derive({i, CRec("Y"), b(" "), rod1First, ERec()});
  EXPECT_EQ(noRod.ErrText,
            "Rod on the starting mark (column 64 of the B record) is blank: the two-scale readings of "
            ".bok line 4 cannot be reduced.");
  EXPECT_EQ(lngSeqNo, 0);

  // A high-scale reading left blank was not taken: the running has no
  // difference and no rod correction (the foresight was reduced from a
  // reading of 0, "3.08075" written).
  ResetEquipment();
  const RunningRecordsResult noHigh =
      Derive({i, CRec("Y"), b("1"), SRec("1.20000", "50.0", "1.10000", "50.0", "", "", "4.21550", ""), ERec()});
  ASSERT_EQ(noHigh.ErrText, "");
  ASSERT_EQ(noHigh.records.size(), 3u);
  EXPECT_EQ(noHigh.records[1].substr(65, 12), "MT          ");
  EXPECT_EQ(noHigh.records[2].substr(36, 8), "       C");
}

// Fields of the field file left blank were not taken: the records made
// from them leave them out, each beside the same field given. They were
// written as values of 0: an upper probe height "000", the sums of a
// running with a blank sight distance counting it as 0 m, a blank number of
// setups "  0" and a blank running distance "0.000".
TEST_F(RunningRecordsTest, BlankFieldsAreLeftOutOfTheRecords) {
  const auto put = [](std::string line, std::size_t column, const std::string& text) {
    return line.replace(column - 1, text.size(), text);
  };
  struct Case {
    const char* name;
    std::vector<std::string> bok;
    std::size_t record, from;  // the record and column (1-based) compared
    std::string want;
  } cases[] = {
      {"probe heights given", {IRec(), CRec("Y"), BRec(), SRec("1.50000", "210.0", "0.50000", "205.0"), ERec()},
       0, 51, "155250050"},
      {"upper probe height blank",
       {IRec(), CRec("Y"), put(BRec(), 75, "   "), SRec("1.50000", "210.0", "0.50000", "205.0"), ERec()},
       0, 51, "155   050"},
      {"sight distances given",
       {IRec(), CRec("Y"), BRec(), SRec("1.50000", "210.0", "0.50000", "205.0"),
        SRec("1.20000", "210.0", "1.70000", "205.0"), ERec()},
       1, 59, "KM0.830MT0.50000"},
      {"a backsight distance blank",
       {IRec(), CRec("Y"), BRec(), SRec("1.50000", "210.0", "0.50000", "205.0"),
        SRec("1.20000", "     ", "1.70000", "205.0"), ERec()},
       1, 59, "KM     MT0.50000"},
      {"a foresight distance blank, stadia sums",
       {IRec("H"), CRec("N"), BRec(), SRec("1.50000", "210.0", "0.50000", "     "), ERec()},
       1, 45, "  1H" + std::string(17, ' ') + "MT1.00000"},
      {"digital running, setups and distance given",
       {IRec(), CRec("Y"), BRec(), ERec(" 20.0", "  3", "1000.0", "  -1.23450", " 18.5", " 19.5")},
       1, 45, "  3" + std::string(11, ' ') + "KM1.000MT-1.23450"},
      {"digital running, setups blank",
       {IRec(), CRec("Y"), BRec(), ERec(" 20.0", "   ", "1000.0", "  -1.23450", " 18.5", " 19.5")},
       1, 45, std::string(14, ' ') + "KM1.000MT-1.23450"},
      {"digital running, distance blank",
       {IRec(), CRec("Y"), BRec(), ERec(" 20.0", "  3", "      ", "  -1.23450", " 18.5", " 19.5")},
       1, 45, "  3" + std::string(11, ' ') + "KM     MT-1.23450"},
  };
  for (const Case& c : cases) {
    ResetEquipment();
    lngSeqNo = 0;
    const RunningRecordsResult r = Derive(c.bok);
    ASSERT_EQ(r.ErrText, "") << c.name;
    ASSERT_GT(r.records.size(), c.record) << c.name;
    const std::string& rec = r.records[c.record];
    EXPECT_EQ(rec.substr(c.from - 1, c.want.size()), c.want) << c.name << "\n" << rec;
  }
}

// A D record (the older setup summary) adds distances, temperatures and its
// partial refraction, but nothing to the difference.
TEST_F(RunningRecordsTest, OlderSetupSummary) {
  const std::string d = Columns({{1, "D"}, {6, " 50.0"}, {12, " 50.0"}, {41, " 20.0"}, {47, " 22.0"},
                                 {53, " 2.50000"}, {62, " 0.50000"}});
  const RunningRecordsResult r = Derive({IRec(), CRec("Y"), BRec(), d, ERec()});
  ASSERT_EQ(r.ErrText, "");
  EXPECT_EQ(r.records[1].substr(44, 3), "  1");
  // Its E record's difference is blank: none is written (it was 0.00000).
  EXPECT_EQ(r.records[1].substr(58, 19), "KM0.100MT          ");
  EXPECT_EQ(r.records[2].substr(43, 10), "C22.0 20.0");
  EXPECT_EQ(r.records[2].size(), 80u) << "the partial refraction is written";

  // A running of setup summaries only takes its difference from its E
  // record (it used to be written as 0), and keeps its own setups and
  // distances.
  const auto summary = [](const std::string& bs, const std::string& fs) {
    return Columns({{1, "D"}, {6, " 60.0"}, {12, " 55.0"}, {53, bs}, {62, fs}});
  };
  const RunningRecordsResult two =
      Derive({IRec(), CRec("Y"), BRec(), summary(" 1.50000", " 0.50000"), summary(" 1.20000", " 1.70000"),
              ERec(" 20.0", "  9", " 999.0", "   0.50000")});
  ASSERT_EQ(two.ErrText, "");
  EXPECT_EQ(two.records[1].substr(44, 3), "  2");
  EXPECT_EQ(two.records[1].substr(58, 16), "KM0.230MT0.50000");
  // With a setup among them, the setups make the difference.
  const RunningRecordsResult mixed =
      Derive({IRec(), CRec("Y"), BRec(), summary(" 1.50000", " 0.50000"),
              SRec("1.20000", "50.0", "1.70000", "50.0", "", ""), ERec(" 20.0", "  2", " 999.0", "   0.50000")});
  ASSERT_EQ(mixed.ErrText, "");
  EXPECT_EQ(mixed.records[1].substr(58, 17), "KM0.215MT-0.50000");
}

// From an instrument height of 0 a setup summary has no partial refraction,
// as a setup has none: the two summaries 1.5/0.5 and 1.2/1.7 at 30 m once
// wrote -2222.277 into columns 71-80 of the *43* record.
TEST_F(RunningRecordsTest, SetupSummariesFromAnInstrumentHeightOfZero) {
  const auto summary = [](const std::string& bs, const std::string& fs) {
    return Columns({{1, "D"}, {6, " 30.0"}, {12, " 30.0"}, {41, " 20.0"}, {47, " 22.0"}, {53, bs}, {62, fs}});
  };
  const auto setup = [](const std::string& bs, const std::string& fs) {
    return SRec(bs, " 30.0", fs, " 30.0", " 20.0", " 22.0");
  };
  struct Row {
    const char* what;
    std::vector<std::string> bok;
  };
  const Row rows[] = {
      {"setup summaries", {IRec(), CRec("Y"), BRec("JQP", " 20.0", "O", "0.00"), summary(" 1.50000", " 0.50000"),
                           summary(" 1.20000", " 1.70000"), ERec(" 20.0", "  2", "  60.0", "   0.50000")}},
      {"setups", {IRec(), CRec("Y"), BRec("JQP", " 20.0", "O", "0.00"), setup("1.50000", "0.50000"),
                  setup("1.20000", "1.70000"), ERec()}},
  };
  for (const Row& r : rows) {
    const RunningRecordsResult got = Derive(r.bok);
    ASSERT_EQ(got.ErrText, "") << r.what;
    ASSERT_EQ(got.records.size(), 3u) << r.what;
    EXPECT_EQ(got.records[1].substr(58, 16), "KM0.120MT0.50000") << r.what;
    const std::string& rec43 = got.records[2];
    EXPECT_TRUE(rec43.size() <= 70 || rec43.find_first_not_of(' ', 70) == std::string::npos)
        << r.what << ": " << rec43;
  }
  // The same summaries from 1.55 m have their partial refraction.
  const RunningRecordsResult high =
      Derive({IRec(), CRec("Y"), BRec(), summary(" 1.50000", " 0.50000"), summary(" 1.20000", " 1.70000"),
              ERec(" 20.0", "  2", "  60.0", "   0.50000")});
  ASSERT_EQ(high.ErrText, "");
  EXPECT_EQ(high.records[2].size(), 80u);
  EXPECT_NE(high.records[2].substr(70, 10), std::string(10, ' '));
}

// A height of instrument left blank in the B record leaves the *40* field
// blank: it was written "000", a height of 0 cm. Beside it, 1.55 m.
TEST_F(RunningRecordsTest, BlankHeightOfInstrumentIsWrittenBlank) {
  for (const std::string hi : {"1.55", "    "}) {
    lngSeqNo = 0;
    const RunningRecordsResult r =
        Derive({IRec(), CRec("Y"), BRec("JQP", " 20.0", "O", hi), SRec("1.50000", "210.0", "0.50000", "205.0"),
                ERec()});
    ASSERT_EQ(r.ErrText, "") << hi;
    ASSERT_EQ(r.records.size(), 3u) << hi;
    std::string want = "000010*40*260612221123456   335R1001   335R1002   155250050      .012R0800";
    if (hi != "1.55") want.replace(50, 3, "   ");
    EXPECT_EQ(r.records[0], want);
  }
}

// What stops the derivation: the message names the cause, nothing is to be
// written and the sequence number is as before.
TEST_F(RunningRecordsTest, Stops) {
  struct Case {
    const char* name;
    std::vector<std::string> bok;
    const char* error;
  } cases[] = {
      {"instrument missing", {IRec("H", "C", "335", "R1001", "R1002", "  0.00", "999")},
       "Instrument data for 999 not found in inst.dat file!"},
      {"rod missing", {IRec("H", "C", "335", "R7")}, "Calibration data for rod serial number R7 not found!"},
      // -1000 m and more would run into the next field.
      {"difference too wide",
       {IRec(), CRec("Y"), BRec(), ERec(" 20.0", "  3", "1000.0", "-1000.5000")},
       "*41* ElevationDifference \"-1000.50000\" does not fit columns 68-77 (.bok line 4)."},
      // The sums are made with the instrument's factor in inst.dat: one the
      // table leaves blank is missing (the I record's is not taken).
      {"stadia factor blank",
       {Columns({{1, "I"}, {3, "221"}, {7, "NOFAC"}, {16, "100"}, {20, "H"}, {22, "335"}, {26, "R1001"}}),
        CRec("N"), BRec(), ERec(" 20.0", "  3", "1000.0", "1.0")},
       "Stadia factor of instrument NOFAC not found in Inst.dat file! No stadia sums for the running of .bok "
       "line 4."},
  };
  for (const Case& c : cases) {
    ResetEquipment();
    lngSeqNo = 40;
    const RunningRecordsResult r = Derive(c.bok);
    EXPECT_EQ(r.ErrText, c.error) << c.name;
    EXPECT_EQ(lngSeqNo, 40) << c.name;
    EXPECT_EQ(RunningRecordsMessage(r).text, std::string(c.error) + "\r\n") << c.name;
  }
}

// The stadia sums are made by the rule every product reads them with: the
// setup's own instrument's factor in inst.dat and its rod 1's units. Sights
// of 420 + 410 m with the half interval are 830 m in every product.
// Failed before: with rod 1 CM and rod 2 HC the sums took the last rod
// looked up ("H 4200 4100", 1.660 km as read); with an I record factor of
// 100 beside inst.dat's 333 they were "H 2100 2050", read as 2.764 km.
TEST_F(RunningRecordsTest, StadiaSumsAreMadeAsEveryProductReadsThem) {
  pvtest::WriteBytes(support_ / "inst.dat",
                     pvtest::EquipmentLine("221", "123456", "100") + pvtest::EquipmentLine("221", "F333", "333"));
  pvtest::WriteBytes(support_ / "Rods.dat",
                     Rod("335", "R1001", "  10.0") + Rod("335", "R1002", "  20.0") +
                         Columns({{11, "335"}, {14, "RHC"}, {35, "20.0"}, {39, "1.0000"}, {46, "  30.0"}, {70, "HC"}}) +
                         "\r\n");
  struct Case {
    const char* name;
    std::string iRecord;
    const char* sums;  // *41* columns 48-58
  } const cases[] = {
      // Control: held before.
      {"CM and CM, factor 100", IRec("H"), "H 2100 2050"},
      {"CM and HC", IRec("H", "C", "335", "R1001", "RHC"), "H 2100 2050"},
      {"HC and CM", IRec("H", "C", "335", "RHC", "R1001"), "H 4200 4100"},
      {"inst.dat factor 333", IRec("H", "C", "335", "R1001", "R1002", "  0.00", "F333"), "H  631  616"},
  };
  for (const Case& c : cases) {
    ResetEquipment();
    lngSeqNo = 0;
    const RunningRecordsResult r = Derive({c.iRecord, CRec("N"), BRec("JQP", " 20.0", "O", "0.00"),
                                           SRec("1.50000", "210.0", "0.50000", "205.0", "", ""),
                                           SRec("1.20000", "210.0", "1.70000", "205.0", "", ""), ERec()});
    ASSERT_EQ(r.ErrText, "") << c.name;
    ASSERT_EQ(r.records.size(), 3u) << c.name;
    EXPECT_EQ(r.records[1].substr(47, 11), c.sums) << c.name;
    // As every product reads it: 0.830 km (to the sums' tenths).
    const RunningLength length = RunningLengthOf(r.records[1], SetupEquipmentOf(r.records[0]));
    EXPECT_EQ(length.missing, "") << c.name;
    EXPECT_NEAR(length.km.value_or(-1), 0.830, 0.001) << c.name;
  }
}

// A single rod (rod 2 blank) corrects with its own constants: rod R1001's
// excess 10 on 2.0 m is 20 mm. Failed before: the blank rod 2 read as excess
// 0 (10.000), or kept the excess of the rod 2 of an earlier file (20:
// 30.000, a rod not used).
TEST_F(RunningRecordsTest, ASingleRodCorrectsWithItsOwnConstants) {
  blnIncludeRodCorr = true;
  const auto derive = [this](const std::string& rod2) {
    lngSeqNo = 0;
    return Derive({IRec("H", "C", "335", "R1001", rod2), CRec("Y"), BRec(),
                   SRec("2.50000", "50.0", "0.50000", "50.0", "", ""), ERec()});
  };
  // Control: a pair corrects with the mean of both (10 and 20: 30 mm).
  RunningRecordsResult r = derive("R1002");
  ASSERT_EQ(r.ErrText, "");
  EXPECT_EQ(r.records[2].substr(36, 8), "30.000 C");
  r = derive("");
  ASSERT_EQ(r.ErrText, "");
  EXPECT_EQ(r.records[0].substr(39, 11), std::string(11, ' '));
  EXPECT_EQ(r.records[2].substr(36, 8), "20.000 C");
  ResetEquipment();
  r = derive("");
  ASSERT_EQ(r.ErrText, "");
  EXPECT_EQ(r.records[2].substr(36, 8), "20.000 C");
}

// The writer appends the records to the observation file and renumbers it
// with its terminator, in one replacement: a failure leaves the file whole.
TEST_F(RunningRecordsTest, WriterAppendsAndRenumbers) {
  const std::string obs = "000010*L1*VERTOBS\r\n000020*10*L12345 header\r\n";
  const std::string bok = "A AGENCY\r\n" + IRec() + "\r\n" + CRec("Y") + "\r\n" + BRec() + "\r\n" +
                          ERec(" 20.0", "  3", "1000.0", "  -1.23450", " 18.5", " 19.5") + "\r\n";
  pvtest::WriteBytes(strBokFileName, bok);
  const auto restore = [&] {
    pvtest::WriteBytes(strVertObsFileName, obs);
    ResetEquipment();
    lngSeqNo = 20;
  };
  restore();
  SetReplaceFailHook([](std::string_view step) { return step == "rename" ? "refused" : ""; });
  std::string ErrText;
  LevelingMessage m = WriteRunningRecords(ErrText);
  EXPECT_NE(ErrText.find("refused"), std::string::npos);
  EXPECT_EQ(pvtest::ReadBytes(strVertObsFileName), obs);
  EXPECT_EQ(lngSeqNo, 20);
  SetReplaceFailHook({});

  restore();
  m = WriteRunningRecords(ErrText);
  EXPECT_EQ(ErrText, "");
  EXPECT_EQ(m.text, "");
  EXPECT_EQ(pvtest::ReadBytes(strVertObsFileName),
            obs +
                "000030*40*260612221123456   335R1001   335R1002   155250050      .012R0800\r\n" +
                Columns({{1, "000040*41*26061200120013R08150930C20.020.012  3"},
                         {59, "KM1.000MT-1.23450"},
                         {78, "JQP"}}) +
                "\r\n" + Columns({{1, "000050*43*260612001200130815"}, {44, "C19.5 18.5"}, {60, "O"}}) +
                "\r\n"
                "000060*L1*\r\n");
  EXPECT_EQ(lngSeqNo, 60);

  // Every failing file call leaves the old file or the complete new one.
  const std::string done = pvtest::ReadBytes(strVertObsFileName);
  pvtest::WalkFileFaults(restore, [&] { WriteRunningRecords(ErrText); return ErrText.empty(); },
                         [&](const pvtest::FaultStep& step) {
                           const std::string now = pvtest::ReadBytes(strVertObsFileName);
                           if (step.succeeded)
                             EXPECT_EQ(now, done) << step.where();
                           else
                             EXPECT_EQ(now, obs) << step.where();
                         });
}

}  // namespace runrec
