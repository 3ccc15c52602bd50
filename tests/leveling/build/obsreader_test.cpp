// The observation-file reader: one file read end to end, the scratch files
// byte for byte, the collimation flag, and every way the read can fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "leveling/build/obsreader.h"
#include "leveling/build/vertobsrecord.h"
#include "leveling/translate/equipment.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "platform/fileops.h"
#include "platform/settings.h"
#include "projectforms/projectheader.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "support/faultwalk.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

std::string Rec(const VertObsLayout& layout, long seq, const VertObsValues& values) {
  return BuildVertObsRecord(layout, seq, values) + "\r\n";
}

const std::string kId = "000010*L1*VERTOBS QZV   EXAMPLE SURVEY PARTY" + std::string(22, ' ') + "NAVD88" +
                        "20150704\r\n";

std::string LineRec(long seq, const std::string& part, const std::string& start, const std::string& end,
                    const std::string& orderClass) {
  return Rec(LineRecord, seq,
             {{"AccessionNumber", "L12345"}, {"LinePartNumber", part}, {"FieldObsStart", start},
              {"FieldObsComp", end}, {"Units", "MM"}, {"OrderClass", orderClass}});
}

std::string Comment(long seq, const std::string& text) {
  return Rec(CommentRecord, seq, {{"Comments", text}});
}

std::string Running(long seq, const std::string& from, const std::string& to, const VertObsValues& more) {
  VertObsValues v = {{"DateOfRunning", "150612"}, {"StartingPtNumber", from}, {"EndingPtNumber", to}};
  v.insert(v.end(), more.begin(), more.end());
  return Rec(RunningRecord, seq, v);
}

std::string Correction(long seq, const std::string& refr, const std::string& rod) {
  return Rec(CorrectionRecord, seq, {{"RefractionCorr", refr}, {"RodCorrection", rod}});
}

class ObsReaderTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    pvtest::IsolateHome();
    strProgramTitle = "Lumbrate";
    strSupportPath = pvtest::SupportDir().string() + "/";
    dir_ = pvtest::MakeTempDir("obsread");
    file_ = dir_ / "LINE1.hgz";
    strVertObsFileName = file_.string();
    intLowSSN = 9999;
    intHighSSN = 1;
  }
  int Read(const std::string& content) {
    pvtest::WriteBytes(file_, content);
    int error = -1;
    result_ = ReadTvlObs(error);
    return error;
  }
  static std::string Connection() { return pvtest::ReadBytes(ConnectionTmpPath()); }
  static std::string Adj() { return pvtest::ReadBytes(AdjTmpPath()); }
  fs::path dir_, file_;
  TvlObsReadResult result_;
};

std::string WholeFile() {
  return kId + LineRec(20, "", "20150612", "20150703", "12") +
         Rec(LineTitleRecord, 30, {{"LineTitle", "  MAIN LINE  "}}) +
         Rec(LineTitleContinuation12, 40, {{"LineTitleContinuation", " SOUTH "}}) +
         Comment(50, "COLLIMATION CHECK TAKEN DAILY BUT NOT APPLIED") +
         Comment(60, "CREATED BY LUMBRATE VERSION 3.5") +
         Rec(InstrumentRecord, 70, {{"EquipmentCode", "244"}, {"StadiaFactor", "100"}}) +
         Rec(RodInformationRecord, 80, {{"EquipmentCode", "301"}, {"RodUnits", "CM"}}) +
         Rec(SectionRecord, 90, {{"SurveyPtNumber", "0012"}, {"Designation", "  K 123 RESET 1999 LONG NAME"},
                                 {"Lat", "381512"}, {"Lon", "0771234"}}) +
         Rec(EquipmentRecord, 100, {{"DateOfRunning", "150612"}, {"InstrumentCode", "232"},
                                    {"InstrumentSerialNumber", "L232"}, {"Rod1Code", "301"},
                                    {"Rod1SerialNumber", "R301"}}) +
         Running(110, "0011", "0012", {{"DistanceUnits", "KM"}, {"LengthOfRunning", "1.234"},
                                       {"SumOfBSStadia", "9999"}, {"ElevationDifference", "1.5"}}) +
         Correction(120, "", "") +
         Running(130, "0012", "0013", {{"StadiaIntervalCode", "H"}, {"SumOfBSStadia", " 1000"},
                                       {"SumOfFSStadia", " 1100"}, {"ElevationDifference", "2.0"}}) +
         Correction(140, "-0.5", "1.2") + "000150*L1*\r\n";
}

TEST_F(ObsReaderTest, ReadsEveryValueOfAWholeFile) {
  // The setup's own equipment, from the job's tables.
  pvtest::WriteBytes(dir_ / "inst.dat", pvtest::EquipmentLine("232", "L232", "100"));
  pvtest::WriteBytes(dir_ / "Rods.dat", pvtest::EquipmentLine("301", "R301"));
  strMarkDesig[13] = "KEPT";
  ASSERT_EQ(Read(WholeFile()), 0) << result_.message;
  EXPECT_EQ(result_.message, "");
  EXPECT_EQ(Organ, "EXAMPLE SURVEY PARTY");
  EXPECT_EQ(strProjTitle, "MAIN LINE SOUTH");
  EXPECT_EQ(strProjVOrder, "1");
  EXPECT_EQ(strProjVClass, "2");
  EXPECT_EQ(strSectionMisclosure, "4.0");  // order 1 class 2: column 2
  EXPECT_EQ(strAccession, "12345  ");
  EXPECT_EQ(strLineStartDate, "06/12/2015");  // blank part columns count as part 1
  EXPECT_EQ(strLineEndDate, "07/03/2015");
  EXPECT_TRUE(blnPartInObs[1]);
  EXPECT_EQ(lngPartLastSeq[1], 140);
  EXPECT_EQ(lngSeqNo, 150);
  EXPECT_EQ(intRunningCount, 2);
  // The version comment after "NOT APPLIED" sets the flag again: the last
  // comment decides.
  EXPECT_TRUE(blnCollApplied);
  EXPECT_EQ(GetSetting("Lumbrate", "Settings", "ProjComment"), "CREATED BY LUMBRATE VERSION 3.5");
  EXPECT_EQ(sngStadiaFactor[0], 100);
  EXPECT_EQ(sngRodUnitsPerM, 100);
  EXPECT_EQ(intLowSSN, 12);
  EXPECT_EQ(intHighSSN, 12);
  // The designation as the record holds it (25 columns), not cut to 16:
  // the abstract writes back what the table holds.
  EXPECT_EQ(strMarkDesig[12], "K 123 RESET 1999 LONG N");
  EXPECT_EQ(strMarkPos[12], "3815120771234");
  EXPECT_EQ(strMarkDesig[13], "KEPT");
  for (int n : {11, 12, 13}) EXPECT_TRUE(blnMarkInObs[n]) << n;
  EXPECT_FALSE(blnMarkInObs[14]);
  EXPECT_EQ(result_.txtPart, std::optional<std::string>(""));
  EXPECT_EQ(result_.txtAccession, std::optional<std::string>("12345"));
  EXPECT_EQ(result_.partNumbers, std::vector<int>{1});
  EXPECT_EQ(Connection(), "0011 0012\r\n0012 0013\r\n");
  // KM runs keep their length whatever the stadia; a half-stadia run:
  // 2100 x 100 x 2 / (100 x 10000) = 0.42; 2.0 - 0.5 mm + 1.2 mm = 2.00070.
  EXPECT_EQ(Adj(), "0011 0012 1.50000 1.234\r\n0012 0013 2.00070 0.420\r\n");
}

// The worked cases of the adjustment observations (adj.tmp) beside the
// file's own values: a difference keeps every decimal written (123.45678
// was once 123.45680, rounded to single precision), and the stadia factor
// is the job's instrument's from its inst.dat (an instrument 244 there with
// factor 100 once got the code's default 200 after the read, or 0 in it).
TEST_F(ObsReaderTest, AdjustmentObservationsByHand) {
  pvtest::WriteBytes(dir_ / "inst.dat", pvtest::EquipmentLine("244", "ST244", "100"));
  pvtest::WriteBytes(dir_ / "Rods.dat", pvtest::EquipmentLine("345", "R244"));
  const std::string equipment =
      Rec(EquipmentRecord, 20, {{"InstrumentCode", "244"}, {"InstrumentSerialNumber", "ST244"},
                                {"Rod1Code", "345"}, {"Rod1SerialNumber", "R244"}});
  struct Case {
    const char* name;
    std::string records;
    const char* adj;
    float factorAfter;
  } cases[] = {
      {"half stadia, the reader's own case",
       Running(30, "0012", "0013", {{"StadiaIntervalCode", "H"}, {"SumOfBSStadia", " 1000"},
                                    {"SumOfFSStadia", " 1100"}, {"ElevationDifference", "2.0"}}) +
           Correction(40, "-0.5", "1.2"),
       "0012 0013 2.00070 0.420\r\n", 100},
      {"differences to the fifth decimal",
       Running(30, "0021", "0022", {{"DistanceUnits", "KM"}, {"LengthOfRunning", "1.000"},
                                    {"ElevationDifference", "123.45678"}}) +
           Correction(40, "", "") +
           Running(50, "0022", "0021", {{"DistanceUnits", "KM"}, {"LengthOfRunning", "1.000"},
                                        {"ElevationDifference", "-123.45677"}}) +
           Correction(60, "", ""),
       "0021 0022 123.45678 1.000\r\n0022 0021 -123.45677 1.000\r\n", 100},
      {"full stadia of an instrument 244 of factor 100",
       Running(30, "0021", "0022", {{"StadiaIntervalCode", "F"}, {"SumOfBSStadia", " 1650"},
                                    {"SumOfFSStadia", " 1660"}, {"ElevationDifference", "3.73997"}}) +
           Correction(40, "", ""),
       "0021 0022 3.73997 0.331\r\n", 100},
  };
  for (const Case& c : cases) {
    sngStadiaFactor[0] = 0;  // a fresh run
    ASSERT_EQ(Read(kId + Rec(RodInformationRecord, 10, {{"RodUnits", "CM"}}) + equipment + c.records +
                   "000070*L1*\r\n"),
              0)
        << c.name;
    EXPECT_EQ(Adj(), c.adj) << c.name;
    EXPECT_EQ(sngStadiaFactor[0], c.factorAfter) << c.name;
  }
  // A *20* record of another factor and a read after it give the same.
  sngStadiaFactor[0] = 200;
  ASSERT_EQ(Read(kId + Rec(InstrumentRecord, 5, {{"EquipmentCode", "244"}, {"StadiaFactor", "200"}}) +
                 Rec(RodInformationRecord, 10, {{"RodUnits", "CM"}}) + equipment +
                 Running(30, "0021", "0022", {{"StadiaIntervalCode", "F"}, {"SumOfBSStadia", " 1650"},
                                              {"SumOfFSStadia", " 1660"}, {"ElevationDifference", "3.73997"}}) +
                 Correction(40, "", "")),
            0);
  EXPECT_EQ(Adj(), "0021 0022 3.73997 0.331\r\n");
}

// A running rejected in the field ("F" in column 36 of its *43*) is no
// observation of the network: the abstract's own file, whose running 0012
// to 0014 of 2.50000 m is rejected so, gives the other six runnings, each
// difference with its *43* corrections (2.00000 - 0.020 mm = 1.99998,
// -2.00020 + 0.020 mm = -2.00018), and counts six.
TEST_F(ObsReaderTest, ARunningRejectedInTheFieldIsNoObservation) {
  intRunningCount = 0;
  ASSERT_EQ(Read(pvtest::ReadBytes(pvtest::FixturesDir() / "lumbrate" / "abstract" / "line.hgz")), 0)
      << result_.message;
  const std::string adj = Adj();
  EXPECT_EQ(adj.find("2.50000"), std::string::npos) << adj;
  EXPECT_EQ(std::count(adj.begin(), adj.end(), '\n'), 6) << adj;
  EXPECT_TRUE(adj.ends_with("0012 0014 1.99998 0.300\r\n0014 0012 -2.00018 0.300\r\n")) << adj;
  EXPECT_EQ(intRunningCount, 6);
  // The marks were joined all the same: the connections keep it.
  EXPECT_TRUE(Connection().ends_with("0012 0014\r\n0014 0012\r\n0012 0014\r\n")) << Connection();

  // A rejected running whose *41* follows one without its *43*: only the
  // rejected one's points are taken back; the other's continue on the next
  // running's line, as before.
  intRunningCount = 0;
  ASSERT_EQ(Read(kId + Running(20, "0011", "0012", {{"DistanceUnits", "KM"}, {"LengthOfRunning", "1.000"}}) +
                 Running(30, "0012", "0013", {{"DistanceUnits", "KM"}, {"LengthOfRunning", "1.000"}}) +
                 Rec(CorrectionRecord, 40, {{"FieldOfficeRejection", "F"}}) +
                 Running(50, "0013", "0014", {{"DistanceUnits", "KM"}, {"LengthOfRunning", "0.500"},
                                              {"ElevationDifference", "1.0"}}) +
                 Correction(60, "", "") + "000070*L1*\r\n"),
            0);
  EXPECT_EQ(Adj(), "0011 0012 0013 0014 1.00000 0.500\r\n");
  EXPECT_EQ(intRunningCount, 2);
}

// A setup's stadia sums are read in the units of its own rods: the
// half-centimetre rods of the fixture's setup, 200 units to the metre, give
// its running of 2000 tenths at factor 333 a length of 2000 x 333 / (200 x
// 10000) = 0.333 km (0.666 once, in the job-wide 100). The abstract and
// Statistics hold the same case.
TEST_F(ObsReaderTest, StadiaInTheUnitsOfEachSetupsRods) {
  const fs::path fixture = pvtest::FixturesDir() / "leveling" / "hcrods";
  for (const char* name : {"inst.dat", "Rods.dat"}) fs::copy_file(fixture / name, dir_ / name);
  sngRodUnitsPerM = 100;
  ASSERT_EQ(Read(pvtest::ReadBytes(fixture / "LINE1.hgz")), 0) << result_.message;
  EXPECT_EQ(Adj(), "0011 0012 1.23456 0.333\r\n");
  EXPECT_EQ(sngStadiaFactor[0], 333);
  EXPECT_EQ(sngRodUnitsPerM, 200);
}

TEST_F(ObsReaderTest, TwoPartsTakeTheLastPartButTheStartOfPartOne) {
  const std::string file = kId + LineRec(20, "   1", "20150612", "20150620", "11") +
                           Running(30, "0001", "0002", {{"DistanceUnits", "KM"}, {"LengthOfRunning", "1"},
                                                        {"ElevationDifference", "0.5"}}) +
                           Correction(40, "", "") + LineRec(50, "   2", "20150701", "20150703", "21") +
                           Running(60, "0002", "0003", {}) + "000070*L1*\r\n";
  ASSERT_EQ(Read(file), 0);
  EXPECT_EQ(result_.partNumbers, (std::vector<int>{1, 2}));
  EXPECT_EQ(result_.txtPart, std::optional<std::string>("2"));
  EXPECT_EQ(strLineStartDate, "06/12/2015");
  EXPECT_EQ(strLineEndDate, "07/03/2015");
  EXPECT_EQ(strProjVOrder + strProjVClass, "21");
  EXPECT_EQ(strSectionMisclosure, "6.0");
  EXPECT_EQ(lngPartLastSeq[1], 40);
  EXPECT_EQ(lngPartLastSeq[2], 60);
  // The second running has no *43*: the next read line would continue it.
  EXPECT_EQ(Adj(), "0001 0002 0.50000 1.000\r\n0002 0003 ");
}

// Every *15* comment sets the flag, only the exact "not applied" text
// clears it; the file's last comment decides. Any text but the two
// collimation comments once left the flag as it was, so a file whose last
// comment was the version line gave stadia sums in place of "KM" runnings.
TEST_F(ObsReaderTest, CollimationFlagFollowsTheLastComment) {
  struct Case { std::vector<std::string> comments; bool before, after; } cases[] = {
      {{"COLLIMATION CHECK TAKEN DAILY BUT NOT APPLIED", "ANY OTHER COMMENT"}, false, true},
      {{"COLLIMATION CHECK TAKEN DAILY AND STORED INTERNALLY IN DIGITAL",
        "AND USED TO CORRECT EACH ROD READING", "FILE CHECKED 07/04/2015 - OKAY"}, false, true},
      {{"COLLIMATION CHECK TAKEN DAILY AND STORED INTERNALLY IN DIGITAL",
        "COLLIMATION CHECK TAKEN DAILY BUT NOT APPLIED"}, true, false},
      {{"NOTHING ABOUT COLLIMATION"}, true, true},
      {{"NOTHING ABOUT COLLIMATION"}, false, true},
      {{"CREATED BY LUMBRATE VERSION 3.5"}, false, true},
      {{"COLLIMATION CHECK TAKEN DAILY BUT NOT APPLIED"}, true, false},
      {{"COLLIMATION CHECK TAKEN DAILY BUT NOT"}, false, true},
  };
  for (const Case& c : cases) {
    std::string file = kId;
    long seq = 20;
    for (const std::string& t : c.comments) file += Comment(seq += 10, t);
    blnCollApplied = c.before;
    ASSERT_EQ(Read(file), 0);
    EXPECT_EQ(blnCollApplied, c.after) << c.comments.front();
  }
}

TEST_F(ObsReaderTest, DefaultStadiaFactorFromTheLastInstrumentCodeAfterTheRead) {
  const std::string file = kId + Rec(RodInformationRecord, 20, {{"RodUnits", "HC"}}) +
                           Rec(EquipmentRecord, 30, {{"InstrumentCode", "244"}}) +
                           Running(40, "0001", "0002", {{"SumOfBSStadia", " 1000"}, {"ElevationDifference", "0.5"}}) +
                           Correction(50, "", "");
  ASSERT_EQ(Read(file), 0);
  EXPECT_EQ(sngStadiaFactor[0], 200);
  EXPECT_EQ(sngRodUnitsPerM, 200);
  EXPECT_EQ(Adj(), "0001 0002 0.50000 0.000\r\n");  // the factor came too late for the run
}

TEST_F(ObsReaderTest, UnixLineEndsAreConvertedAndMixedOnesRead) {
  std::string unix = WholeFile();
  for (std::size_t p; (p = unix.find("\r\n")) != std::string::npos;) unix.erase(p, 1);
  ASSERT_EQ(Read(unix), 0);
  EXPECT_EQ(pvtest::ReadBytes(file_), WholeFile());
  EXPECT_EQ(intRunningCount, 2);

  std::string mixed = WholeFile();
  mixed.erase(mixed.find("\r\n"), 1);  // the first line ends in LF alone
  intRunningCount = 0;
  ASSERT_EQ(Read(mixed), 0);
  EXPECT_EQ(Organ, "EXAMPLE SURVEY PARTY");
  EXPECT_EQ(intRunningCount, 2);
  EXPECT_EQ(pvtest::ReadBytes(file_), mixed) << "a file with CR bytes is not rewritten";
}

TEST_F(ObsReaderTest, FailuresSetErrorAndLeaveTheScratchFilesEmpty) {
  // `stopped`: a record the read stopped at, which File > Open leaves for
  // the record editor to mend.
  struct Case { const char* name; std::string content; std::string message; std::string title; bool stopped; } cases[] = {
      {"no identification record", "000010*10*L12345\r\n", kNotVertObsMessage, "Lumbrate", false},
      {"part number below 0", kId + LineRec(20, "  -5", "", "", "11"),
       "Line 2: part number -5 is outside 0-9999.", kReadTvlObsTitle, true},
      {"section point below 0", kId + Rec(SectionRecord, 20, {{"SurveyPtNumber", "-001"}}),
       "Line 2: point number -1 is outside 0-9999.", kReadTvlObsTitle, true},
      {"running point below 0", kId + Running(20, "0001", "-002", {}),
       "Line 2: point number -2 is outside 0-9999.", kReadTvlObsTitle, true},
      // A blank point number is no point 0: nothing can be marked, joined or
      // written to adj.tmp for it (it was read as mark 0 and "0000").
      {"section point blank", kId + Rec(SectionRecord, 20, {{"SurveyPtNumber", ""}}),
       "Line 2: point number blank (columns 11-14).", kReadTvlObsTitle, true},
      {"running ending point blank", kId + Running(20, "0001", "", {}),
       "Line 2: point number blank (columns 21-24).", kReadTvlObsTitle, true},
      {"crossing starting point blank", kId + Rec(CrossingRecord, 20, {{"EndingPtNumber", "0002"}}),
       "Line 2: point number blank (columns 17-20).", kReadTvlObsTitle, true},
  };
  for (const Case& c : cases) {
    pvtest::WriteBytes(ConnectionTmpPath(), "old");
    pvtest::WriteBytes(AdjTmpPath(), "old");
    strVertObsFileName = file_.string();
    EXPECT_EQ(Read(c.content), 1) << c.name;
    EXPECT_EQ(result_.message, c.message) << c.name;
    EXPECT_EQ(result_.messageTitle, c.title) << c.name;
    EXPECT_EQ(result_.stoppedAtRecord, c.stopped) << c.name;
    EXPECT_EQ(Connection(), "") << c.name;
    EXPECT_EQ(Adj(), "") << c.name;
    EXPECT_EQ(pvtest::ReadBytes(file_), c.content) << c.name;
  }
  EXPECT_EQ(strVertObsFileName, file_.string()) << "only a missing identification record closes the file";
  Read("000010*10*L12345\r\n");
  EXPECT_EQ(strVertObsFileName, "");
}

// A running taken with its difference blank (a reading not taken) is no
// failure of the read: File > Open, the plot and the level-line form go on
// with it as before, and the first such line is noted for the adjustment
// input to stop with (AdjustCommandTest.ABlankDifferenceWritesNothing). A
// running rejected in the field is no observation: its blank is not noted.
TEST_F(ObsReaderTest, ABlankDifferenceIsNotedAndTheReadGoesOn) {
  const VertObsValues km = {{"DistanceUnits", "KM"}, {"LengthOfRunning", "1.000"}};
  VertObsValues half = {{"DistanceUnits", "KM"}, {"LengthOfRunning", "0.500"}, {"ElevationDifference", "1.0"}};
  struct Row { const char* name; std::string content; std::string noted; std::string adj; } const rows[] = {
      {"running difference blank",
       kId + LineRec(20, "   1", "20150612", "20150620", "11") + Running(30, "0011", "0012", km) +
           Correction(40, "", "") + "000050*L1*\r\n",
       "Line 3: field elevation difference blank.", "0011 0012 0.00000 1.000\r\n"},
      {"the first of two blanks",
       kId + Running(20, "0011", "0012", half) + Correction(30, "", "") + Running(40, "0012", "0013", km) +
           Correction(50, "", "") + Running(60, "0013", "0014", km) + Correction(70, "", ""),
       "Line 4: field elevation difference blank.",
       "0011 0012 1.00000 0.500\r\n0012 0013 0.00000 1.000\r\n0013 0014 0.00000 1.000\r\n"},
      {"blank running rejected in the field",
       kId + Running(20, "0011", "0012", km) + Rec(CorrectionRecord, 30, {{"FieldOfficeRejection", "F"}}) +
           Running(40, "0012", "0013", half) + Correction(50, "", ""),
       "", "0012 0013 1.00000 0.500\r\n"},
  };
  for (const Row& row : rows) {
    strRunningDifferenceBlank = "left by an earlier read";
    EXPECT_EQ(Read(row.content), 0) << row.name;
    EXPECT_EQ(result_.message, "") << row.name;
    EXPECT_FALSE(result_.stoppedAtRecord) << row.name;
    EXPECT_EQ(strRunningDifferenceBlank, row.noted) << row.name;
    EXPECT_EQ(Adj(), row.adj) << row.name;
    EXPECT_NE(Connection(), "") << row.name;
    EXPECT_EQ(pvtest::ReadBytes(file_), row.content) << row.name;
  }
  // What the level-line form and the plot take of the file is read as well.
  Read(rows[0].content);
  EXPECT_EQ(result_.txtPart, "1");
  EXPECT_EQ(result_.txtAccession, "12345");
  EXPECT_TRUE(blnMarkInObs[11] && blnMarkInObs[12]);
  EXPECT_EQ(Connection(), "0011 0012\r\n");
}

// A running whose length is left blank (no stadia sums either) is noted by
// its line for the adjustment input, which stops on it (it went into
// adj.tmp as 0.000 km, unnoted); the read goes on. A length of 0 given is
// a length.
TEST_F(ObsReaderTest, ABlankRunningLengthIsNoted) {
  const auto length = [](const char* km) {
    return VertObsValues{{"DistanceUnits", "KM"}, {"LengthOfRunning", km}, {"ElevationDifference", "1.0"}};
  };
  struct Row { const char* name; std::string content; std::string noted; } const rows[] = {
      {"length blank", kId + Running(20, "0011", "0012", length("")) + Correction(30, "", ""),
       "Line 2: running length blank."},
      {"the second running's length blank",
       kId + Running(20, "0011", "0012", length("1.000")) + Correction(30, "", "") +
           Running(40, "0012", "0013", length("")) + Correction(50, "", ""),
       "Line 4: running length blank."},
      {"a length of 0 given", kId + Running(20, "0011", "0012", length("0.000")) + Correction(30, "", ""), ""},
      {"a length given", kId + Running(20, "0011", "0012", length("1.000")) + Correction(30, "", ""), ""},
  };
  for (const Row& row : rows) {
    strRunningLengthMissing = "left by an earlier read";
    EXPECT_EQ(Read(row.content), 0) << row.name;
    EXPECT_EQ(result_.message, "") << row.name;
    EXPECT_EQ(strRunningLengthMissing, row.noted) << row.name;
  }
}

// A record whose sequence number is blank has none: the last one given
// stays (it was read as 0, so the next record written was numbered from 0).
// Blank point numbers mark no point 0 for the commands that mark again.
TEST_F(ObsReaderTest, BlankSequenceAndPointNumbersAreNone) {
  const VertObsValues km = {{"DistanceUnits", "KM"}, {"LengthOfRunning", "1.000"},
                            {"ElevationDifference", "1.0"}};
  const std::string given = kId + Running(20, "0011", "0012", km) + Correction(30, "", "");
  struct Row { const char* name; std::string content; long seq; long partLast; } const rows[] = {
      {"every sequence number given", given + "000040*L1*\r\n", 40, 30},
      {"the last record's blank", given + "      *L1*\r\n", 30, 30},
      {"a correction's blank", kId + Running(20, "0011", "0012", km) + "      " +
                                   Correction(30, "", "").substr(6),
       20, 20},
  };
  for (const Row& row : rows) {
    lngSeqNo = -1;
    lngPartLastSeq.fill(-1);
    EXPECT_EQ(Read(row.content), 0) << row.name;
    EXPECT_EQ(lngSeqNo, row.seq) << row.name;
    EXPECT_EQ(lngPartLastSeq[0], row.partLast) << row.name;
    EXPECT_EQ(Adj(), "0011 0012 1.00000 1.000\r\n") << row.name;
  }

  blnMarkInObs.fill(false);
  MarkPointsInObs({"000020*30*    ", "000030*41*150612    0012", "000040*30*0000"});
  EXPECT_TRUE(blnMarkInObs[12]);
  EXPECT_TRUE(blnMarkInObs[0]) << "a point written 0000 is point 0";
  blnMarkInObs.fill(false);
  MarkPointsInObs({"000020*30*    ", "000030*41*150612    0012"});
  EXPECT_TRUE(blnMarkInObs[12]);
  EXPECT_FALSE(blnMarkInObs[0]) << "a blank point is none";
}

TEST_F(ObsReaderTest, EmptyAndMissingFiles) {
  pvtest::WriteBytes(ConnectionTmpPath(), "old");
  EXPECT_EQ(Read(""), 0);
  EXPECT_EQ(result_.message, "");
  EXPECT_EQ(Connection(), "");
  EXPECT_EQ(Adj(), "");

  strVertObsFileName = (dir_ / "missing.hgz").string();
  int error = 0;
  const TvlObsReadResult r = ReadTvlObs(error);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(r.messageTitle, kReadTvlObsTitle);
  EXPECT_FALSE(r.message.empty());
}

TEST_F(ObsReaderTest, RunningCountOverflowIsAFailure) {
  intRunningCount = 32766;
  EXPECT_EQ(Read(kId + Running(20, "0001", "0002", {}) + Running(30, "0002", "0003", {})), 1);
  EXPECT_EQ(result_.messageTitle, kReadTvlObsTitle);
  EXPECT_EQ(intRunningCount, 32767);
}

// The line-end conversion and the scratch files go through the file calls:
// after any failure the observation file is whole, and Error says so.
TEST_F(ObsReaderTest, EveryFileCallFailureIsReported) {
  std::string unix = WholeFile();
  for (std::size_t p; (p = unix.find("\r\n")) != std::string::npos;) unix.erase(p, 1);
  const long walked = pvtest::WalkFileFaults(
      [&] { pvtest::WriteBytes(file_, unix); },
      [&] {
        int error = 0;
        result_ = ReadTvlObs(error);
        return error == 0;
      },
      [&](const pvtest::FaultStep& step) {
        const std::string now = pvtest::ReadBytes(file_);
        EXPECT_TRUE(now == unix || now == WholeFile()) << step.where();
        EXPECT_FALSE(step.succeeded) << step.where();
        // A line-end conversion that failed is said, not passed over.
        EXPECT_FALSE(result_.message.empty()) << step.where();
        EXPECT_EQ(result_.messageTitle, kReadTvlObsTitle) << step.where();
      });
  EXPECT_GT(walked, 5);
}

}  // namespace
