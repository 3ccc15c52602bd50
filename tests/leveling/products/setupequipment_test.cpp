// A setup's equipment is found once from its *40* record, by code and
// serial, and every product takes it from there: the one-length fixture job
// (tests/fixtures/leveling/onelength: a level and a rod whose serials two
// items share, a single rod pair of CM rods) through the abstract's list of
// missing equipment, Check > Instr/Rods and the project report's tables; a
// stadia factor the table leaves blank named alike by every product whose
// runnings need it; the project report's order and class the job's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "leveling/build/obsreader.h"
#include "leveling/check/calibrationcheck.h"
#include "leveling/common/jobrules.h"
#include "leveling/common/programwide.h"
#include "leveling/products/projectreport.h"
#include "leveling/products/statistics.h"
#include "leveling/translate/equipment.h"
#include "platform/lineends.h"
#include "platform/prompts.h"
#include "platform/userturn.h"
#include "projectforms/projectheader.h"
#include "store/programwide.h"
#include "store/texthelpers.h"
#include "support/columns.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

// inst.dat of the fixture, with the stadia factor of L100 (columns 78-80)
// as given.
std::string InstDatWithL100Factor(const std::string& factor) {
  std::string first = "000010*20*201L100    SAMPLE MAKER    LEVEL";
  first.resize(77, ' ');
  return first + factor + "\r\n" +
         "000010*20*231X9      SAMPLE MAKER    LEVEL                                   333\r\n"
         "000010*20*244X9      SAMPLE MAKER    LEVEL                                   100\r\n";
}

class SetupEquipmentTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    pvtest::IsolateHome();
    strProgramTitle = "Lumbrate";
    strSupportPath = pvtest::SupportDir().string() + "/";
    dir_ = pvtest::MakeTempDir("setupequip");
    const fs::path fixture = pvtest::FixturesDir() / "leveling" / "onelength";
    for (const char* name : {"LINE1.hgz", "inst.dat", "Rods.dat"}) fs::copy_file(fixture / name, dir_ / name);
    strVertObsFileName = (dir_ / "LINE1.hgz").string();
    lines_ = SplitLines(pvtest::ReadBytes(dir_ / "LINE1.hgz"));
    if (!lines_.empty() && lines_.back().empty()) lines_.pop_back();
  }
  // The abstract's list of missing equipment for `lines`.
  static std::string Missing(const std::vector<std::string>& lines) {
    std::vector<std::string> obs = {""};
    obs.insert(obs.end(), lines.begin(), lines.end());
    std::string report = "?";
    ListMissingEquipment(obs, report);
    return report;
  }
  // The lines of the project report of `in`, every question left as asked.
  static std::vector<std::string> Report(const ProjectReportInputs& in) {
    ScriptedPrompts prompts;
    ProjectReportSteps steps;
    steps.prompts = &prompts;
    steps.enterText = [](const ReportSection&, std::string&) { return true; };
    std::string text;
    EXPECT_TRUE(BuildProjectReport(in, steps, text));
    return SplitLines(text);
  }
  fs::path dir_;
  std::vector<std::string> lines_;
};

// The second setup names 244 X9 and 395 12345, items that share their
// serials with 231 X9 and 311 12345. Failed before: both checks looked the
// serials up alone, and the abstract stopped with "Instrument serial number
// X9 names 2 items in Inst.dat: the record's code tells none of them
// apart!" (and the same for the rod), as Check > Instr/Rods listed it.
TEST_F(SetupEquipmentTest, TheChecksTellItemsOfOneSerialApartByTheirCodes) {
  EXPECT_EQ(Missing(lines_), "");
  const CalibrationCheckResult check = CheckCalibrationRecords();
  EXPECT_EQ(check.errMsg, "");
  EXPECT_EQ(check.listing, "");
  EXPECT_FALSE(fs::exists(dir_ / "LINE1_Cal.err"));

  // Control (held before): an item the tables lack is still named, by both.
  pvtest::WriteBytes(dir_ / "inst.dat",
                     "000010*20*231X9      SAMPLE MAKER    LEVEL                                   333\r\n"
                     "000010*20*244X9      SAMPLE MAKER    LEVEL                                   100\r\n");
  NoteUserTurn();
  EXPECT_EQ(Missing(lines_), "Instrument L100 not found in Inst.dat file!\r\n");
  ASSERT_EQ(CheckCalibrationRecords().listing, (dir_ / "LINE1_Cal.err").string());
  EXPECT_EQ(pvtest::ReadBytes(dir_ / "LINE1_Cal.err"), "Instrument L100 not found in Inst.dat file!\r\n");
}

// The project report lists each item by its code and serial, with the make
// and model of its own table line. Failed before: X9 and 12345 looked up by
// serial alone had blank make and model.
TEST_F(SetupEquipmentTest, TheProjectReportListsEachItemsOwnLine) {
  ProjectReportInputs in;
  in.obsLines = lines_;
  const std::vector<std::string> report = Report(in);
  const auto rowsAfter = [&report](const std::string& heading) {
    std::vector<std::string> rows;
    std::size_t i = 0;
    while (i < report.size() && report[i].find(heading) == std::string::npos) ++i;
    for (i += 4; i < report.size() && !report[i].empty(); ++i) rows.push_back(report[i]);
    return rows;
  };
  const std::string pad(14, ' ');
  EXPECT_EQ(rowsAfter("electronic levels"),
            (std::vector<std::string>{pad + "SAMPLE MAKER     LEVEL        L100    ",
                                      pad + "SAMPLE MAKER     LEVEL        X9      "}));
  EXPECT_EQ(rowsAfter("rods were used"),
            (std::vector<std::string>{pad + "SAMPLE MAKER                  CMROD1  ",
                                      pad + "SAMPLE MAKER                  CMROD2  ",
                                      pad + "SAMPLE MAKER                  12345   "}));
}

// The report's order and class are the job's own, as reading the file gives
// them (its *10* record: order 1, class 2), whatever a command over one part
// left. Failed before: "SECOND ORDER, CLASS ONE LEVELING" after an abstract
// of a second-order part had set the program-wide order and class.
TEST_F(SetupEquipmentTest, TheProjectReportHeadsTheJobsOwnOrderAndClass) {
  strProjRptFileName = (dir_ / "ProjRpt.txt").string();
  strSttFileName = (dir_ / "LINE1.stt").string();
  strNmoFileName = (dir_ / "LINE1.nmo").string();
  ScriptedPrompts prompts;
  ProjectReportSteps steps;
  steps.prompts = &prompts;
  steps.enterText = [](const ReportSection&, std::string&) { return true; };
  const auto heading = [&] {
    std::string why;
    EXPECT_EQ(CreateProjectReport(steps, why), ProjectReportOutcome::Written) << why;
    const std::vector<std::string> report = SplitLines(pvtest::ReadBytes(dir_ / "ProjRpt.txt"));
    return report.size() > 33 ? TrimBlanks(report[33]) : std::string();
  };
  strProjVOrder = "2";
  strProjVClass = "1";
  EXPECT_EQ(heading(), "FIRST ORDER, CLASS TWO LEVELING");
  // Control (held before): a file without a line record heads the
  // project's order and class.
  std::vector<std::string> noLine;
  for (const std::string& line : lines_)
    if (line.substr(6, 4) != "*10*") noLine.push_back(line);
  pvtest::WriteBytes(dir_ / "LINE1.hgz", pvtest::CrlfLines(noLine));
  EXPECT_EQ(heading(), "SECOND ORDER, CLASS ONE LEVELING");

  // A job of two parts, part 1 order 1 class 2 and part 2 order 2 class 1:
  // both are named, in the heading and in the specifications (it was
  // headed with the last part's alone, beside part 1's own *10*).
  std::vector<std::string> twoParts;
  for (const std::string& line : lines_) {
    twoParts.push_back(line);
    if (line.substr(6, 4) == "*10*") {
      std::string second = line;
      second.replace(18, 4, "   2");
      second.replace(45, 2, "21");
      twoParts.push_back(second);
    }
  }
  pvtest::WriteBytes(dir_ / "LINE1.hgz", pvtest::CrlfLines(twoParts));
  EXPECT_EQ(heading(), "FIRST ORDER, CLASS TWO AND SECOND ORDER, CLASS ONE LEVELING");
  EXPECT_NE(pvtest::ReadBytes(dir_ / "ProjRpt.txt")
                .find("First order class two and second order class one specifications were followed"),
            std::string::npos);
}

// A stadia factor the table leaves blank is missing: every product whose
// runnings need it names it as the abstract names missing equipment, and
// none computes a length with 0. Failed before: Statistics and the
// adjustment input gave the first setup's runnings 0.00 km with no word,
// and the abstract's listing was empty (it then asked for the factor).
TEST_F(SetupEquipmentTest, ABlankStadiaFactorIsMissingWhereARunningNeedsIt) {
  pvtest::WriteBytes(dir_ / "inst.dat", InstDatWithL100Factor("   "));
  NoteUserTurn();
  const std::string expected = "Stadia factor of instrument L100 not found in Inst.dat file!";
  EXPECT_EQ(Missing(lines_), expected + "\r\n");
  std::string missing;
  BuildStatistics(lines_, 100, 100, &missing);
  EXPECT_EQ(missing, expected);
  int error = -1;
  ReadTvlObs(error);
  EXPECT_EQ(strRunningLengthMissing, expected);
  ASSERT_EQ(CheckCalibrationRecords().listing, (dir_ / "LINE1_Cal.err").string());
  EXPECT_EQ(pvtest::ReadBytes(dir_ / "LINE1_Cal.err"), expected + "\r\n");
  // A factor of 0 is none either.
  pvtest::WriteBytes(dir_ / "inst.dat", InstDatWithL100Factor("  0"));
  NoteUserTurn();
  EXPECT_EQ(Missing(lines_), expected + "\r\n");

  // Control (held before): runnings measured in their units need no factor;
  // the setup's stadia runnings left out, nothing is missing.
  pvtest::WriteBytes(dir_ / "inst.dat", InstDatWithL100Factor("   "));
  NoteUserTurn();
  std::vector<std::string> measured;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const std::string& line = lines_[i];
    const bool stadia = line.substr(6, 4) == "*41*" && (line[47] == 'F' || line[47] == 'H');
    const bool itsCorrection = line.substr(6, 4) == "*43*" && i > 0 && lines_[i - 1].substr(6, 4) == "*41*" &&
                               (lines_[i - 1][47] == 'F' || lines_[i - 1][47] == 'H');
    if (!stadia && !itsCorrection) measured.push_back(line);
  }
  EXPECT_EQ(Missing(measured), "");
  missing = "?";
  BuildStatistics(measured, 100, 100, &missing);
  EXPECT_EQ(missing, "");
}

}  // namespace
