// Tolerances, rod and instrument look-ups, rod calibration lists and the
// missing-equipment report, against small tables written per test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "leveling/translate/equipment.h"
#include "leveling/common/programwide.h"
#include "store/programwide.h"
#include "support/statefixture.h"
#include "support/testenv.h"
#include "platform/userturn.h"

namespace fs = std::filesystem;

namespace {

// A Rods.dat line: code, serial (columns 14-21), standardisation temperature,
// coefficient, excess and units in their columns.
std::string RodLine(const std::string& code, const std::string& serial, const std::string& units) {
  std::string s = "000010*22*";
  s += code;                       // 11-13
  s += serial;                     // 14-21
  s.resize(21, ' ');
  s += "QZV   940101C";            // 22-34
  s += "20.0";                     // 35-38
  s += "0.0100";                   // 39-44
  s += "A";                        // 45
  s += "+0.012";                   // 46-51
  s.resize(69, ' ');
  s += units;                      // 70-71
  return s;
}

std::string InstLine(const std::string& code, const std::string& serial) {
  std::string s = "000010*20*" + code + serial;
  s.resize(21, ' ');
  s += "MAKER           MODEL A";
  return s;
}

class EquipmentTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    support_ = pvtest::MakeTempDir("support");
    work_ = pvtest::MakeTempDir("work");
    strSupportPath = support_.string() + "/";
    strVertObsFileName.clear();
  }
  fs::path support_, work_;
};

TEST_F(EquipmentTest, TolerancesByOrderAndClass) {
  pvtest::WriteBytes(support_ / "Defaults.txt",
                     "COUNTRY=US\r\n"
                     "MaxSight=50,51,60,61,70\r\n"
                     "maxcoll =9,9,9,9,9\r\n"  // a blank before "=": not a key
                     "sectionmisclosure=3,4,5,6,8\r\n"
                     "minnumread=2.5,3.5,1,1,1\r\n"
                     "runimbalance= 1 0 ,2,3,4,5\r\n"
                     "=1,2\r\n");
  struct Case { const char* order; const char* cls; float sight; const char* misclosure; int reads; } cases[] = {
      {"1", "1", 50, "3.0", 2}, {"1", "2", 51, "4.0", 4}, {"2", "1", 60, "5.0", 1},
      {"2", "2", 61, "6.0", 1}, {"3", "1", 70, "8.0", 1}, {"", "", 70, "8.0", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.order) + "/" + c.cls);
    ASSERT_EQ(LoadDefaultTolerances(c.order, c.cls), "");
    EXPECT_EQ(sngMaxSight, c.sight);
    EXPECT_EQ(strSectionMisclosure, c.misclosure);
    EXPECT_EQ(intMinNumRead, c.reads);
    EXPECT_EQ(sngMaxColl, 0.0f);
  }
  ASSERT_EQ(LoadDefaultTolerances("1", "1"), "");
  EXPECT_EQ(sngRunImbalance, 10.0f) << "blanks inside a value are ignored";
}

TEST_F(EquipmentTest, ToleranceFailures) {
  pvtest::WriteBytes(support_ / "Defaults.txt", "maxsight=50,60\r\n");
  EXPECT_EQ(LoadDefaultTolerances("1", "2"), "");
  EXPECT_EQ(LoadDefaultTolerances("2", "1"), "Defaults.txt line maxsight has no value for column 3!");
  fs::remove(support_ / "Defaults.txt");
  EXPECT_NE(LoadDefaultTolerances("1", "1"), "");
}

TEST_F(EquipmentTest, ShippedDefaultsHaveEveryColumn) {
  strSupportPath = pvtest::SupportDir().string() + "/";
  const char* expected[] = {"3.0", "4.0", "6.0", "8.0", "12.0"};
  const char* orders[][2] = {{"1", "1"}, {"1", "2"}, {"2", "1"}, {"2", "2"}, {"3", "1"}};
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(LoadDefaultTolerances(orders[i][0], orders[i][1]), "");
    EXPECT_EQ(strSectionMisclosure, expected[i]);
    EXPECT_GT(sngMaxSight, 0.0f);
  }
}

TEST_F(EquipmentTest, RodLookups) {
  pvtest::WriteBytes(support_ / "rods.dat", RodLine("301", "  R100  ", "HC") + "\r\n" +
                                                RodLine("302", "R200", "MT") + "\r\n");
  std::string line = "keep", err = "keep";
  LookupRod(kNoCodeRecorded, "0", 0, line, err);
  EXPECT_EQ(err, "keep") << "serial 0 only reads the table";
  EXPECT_TRUE(equipmentCache.blnRodsLoaded);
  EXPECT_EQ(equipmentCache.strRodLines.size(), 3u);

  LookupRod(kNoCodeRecorded, " R100", 1, line, err);  // blanks around the serial on both sides
  EXPECT_EQ(err, "");
  EXPECT_EQ(line, RodLine("301", "  R100  ", "HC"));
  EXPECT_EQ(strRodCode[1], "301");
  EXPECT_EQ(sngRodStdTemp[1], 20.0f);
  EXPECT_FLOAT_EQ(sngRodCoef[1], 0.01f);
  EXPECT_FLOAT_EQ(sngRodExcess[1], 0.012f);
  EXPECT_EQ(strRodUnits[1], "HC");
  EXPECT_EQ(sngRodUnitsPerM, 200.0f);

  // A miss keeps the slot's values, and its units still decide the factor.
  LookupRod(kNoCodeRecorded, "NOPE", 1, line, err);
  EXPECT_EQ(err, "Calibration data for rod serial number NOPE not found!");
  EXPECT_EQ(strRodCode[1], "301");
  EXPECT_EQ(sngRodUnitsPerM, 200.0f);
  LookupRod(kNoCodeRecorded, "R200", 2, line, err);
  EXPECT_EQ(sngRodUnitsPerM, 100.0f);

  // The current folder's table wins; rod number 0 reads again.
  pvtest::WriteBytes(work_ / "RODS.DAT", RodLine("399", "LOCAL1", "MT") + "\r\n");
  strEquipWorkFile = (work_ / "field.lvl").string();
  LookupRod(kNoCodeRecorded, "LOCAL1", 0, line, err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(strRodCode[0], "399");
}

// The table read for one folder never answers for another: a look-up for
// another current folder, or after the file was replaced, reads the table
// that folder gives now. Before, the first folder's table stayed for the run.
TEST_F(EquipmentTest, TablesFollowTheFileTheyCameFrom) {
  pvtest::WriteBytes(support_ / "Rods.dat", RodLine("301", "R1", "MT") + "\r\n");
  pvtest::WriteBytes(support_ / "inst.dat", InstLine("201", "I1") + "\r\n");
  pvtest::WriteBytes(work_ / "RODS.DAT", RodLine("399", "R1", "HC") + "\r\n");
  pvtest::WriteBytes(work_ / "Inst.dat", InstLine("202", "I2") + "\r\n");
  std::string line, err;
  LookupRod(kNoCodeRecorded, "R1", 1, line, err);
  EXPECT_EQ(strRodCode[1], "301");
  LookupInstrument(kNoCodeRecorded, "I2", line, err);
  EXPECT_EQ(err, "Instrument I2 not found in Inst.dat file!");

  // Another job, in the folder with its own tables.
  strVertObsFileName = (work_ / "job.hgz").string();
  LookupRod(kNoCodeRecorded, "R1", 1, line, err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(strRodCode[1], "399");
  EXPECT_EQ(sngRodUnitsPerM, 200.0f);
  LookupInstrument(kNoCodeRecorded, "I2", line, err);
  EXPECT_EQ(err, "");
  LookupInstrument(kNoCodeRecorded, "I1", line, err);
  EXPECT_EQ(err, "Instrument I1 not found in Inst.dat file!");

  // Back to a job without tables of its own: the support folder's again.
  strVertObsFileName.clear();
  LookupRod(kNoCodeRecorded, "R1", 2, line, err);
  EXPECT_EQ(strRodCode[2], "301");

  // The support table replaced (a web update): read again at the next look.
  pvtest::WriteBytes(support_ / "Rods.dat", RodLine("305", "R1", "MT") + "\r\n" + RodLine("306", "R9", "MT") + "\r\n");
  NoteUserTurn();
  LookupRod(kNoCodeRecorded, "R9", 1, line, err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(strRodCode[1], "306");
}

TEST_F(EquipmentTest, InstrumentLookups) {
  pvtest::WriteBytes(support_ / "inst.dat", InstLine("201", "12345") + "\r\n");
  std::string line, err;
  LookupInstrument(kNoCodeRecorded, "", line, err);
  EXPECT_EQ(err, "No instrument serial number specified!");
  LookupInstrument(kNoCodeRecorded, "12345 ", line, err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(line.substr(10, 3), "201");
  LookupInstrument(kNoCodeRecorded, "999", line, err);
  EXPECT_EQ(err, "Instrument 999 not found in Inst.dat file!");

  // Without any inst.dat every instrument is reported as not found.
  fs::remove(support_ / "inst.dat");
  LookupInstrument(kNoCodeRecorded, "0", line, err);
  LookupInstrument(kNoCodeRecorded, "12345", line, err);
  EXPECT_EQ(err, "Instrument 12345 not found in Inst.dat file!");
}

// Equipment is one item by its code and serial together. Two rods share the
// serial 12345 (the optical 311, sorted first, and the digital 395), two
// levels the serial X9 (the optical 231 of factor 50, the digital 244 of
// 100). Every look-up once took the first line by serial: the digital rod
// read as the optical one (CM, excess +.012, 100 units to the metre
// instead of HC and 200), the digital level's setup got factor 50. Now the
// record's code picks the item; a look-up that knows only the serial takes
// the one of the kind of the file being read (a digital level's raw file),
// and with no kind it names the items it cannot tell apart.
TEST_F(EquipmentTest, ItemsOfOneSerial) {
  std::string digitalRod = RodLine("395", "12345", "HC");
  digitalRod.replace(45, 6, "-0.001");
  pvtest::WriteBytes(support_ / "Rods.dat", RodLine("311", "12345", "CM") + "\r\n" + digitalRod + "\r\n");
  std::string optical = InstLine("231", "X9"), digital = InstLine("244", "X9");
  optical.resize(77, ' ');
  digital.resize(77, ' ');
  pvtest::WriteBytes(support_ / "inst.dat", optical + "050\r\n" + digital + "100\r\n");
  std::string line, err;

  // By code and serial, as a *40* record or an I record gives them.
  LookupRod(ItemCode("395"), "12345", 1, line, err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(strRodCode[1], "395");
  EXPECT_EQ(strRodUnits[1], "HC");
  EXPECT_FLOAT_EQ(sngRodExcess[1], -0.001f);
  EXPECT_EQ(sngRodUnitsPerM, 200.0f);
  LookupRod(ItemCode("311"), "12345", 2, line, err);
  EXPECT_EQ(strRodCode[2], "311");
  LookupInstrument(ItemCode("244"), "X9", line, err);
  EXPECT_EQ(line.substr(10, 3) + line.substr(77, 3), "244100");
  LookupInstrument(ItemCode("231"), "X9", line, err);
  EXPECT_EQ(line.substr(10, 3) + line.substr(77, 3), "231050");

  // Only the serial: the kind of the file read.
  LookupRod(kNoCodeRecorded, "12345", 1, line, err, EquipmentKind::Digital);
  EXPECT_EQ(strRodCode[1], "395");
  LookupInstrument(kNoCodeRecorded, "X9", line, err, EquipmentKind::Digital);
  EXPECT_EQ(line.substr(10, 3), "244");
  LookupInstrument(kNoCodeRecorded, "X9", line, err, EquipmentKind::Optical);
  EXPECT_EQ(line.substr(10, 3), "231");

  // Neither: never silently the first line.
  line = "kept";
  LookupRod(kNoCodeRecorded, "12345", 1, line, err);
  EXPECT_EQ(err, "Rod serial number 12345 names 2 items in Rods.dat: the record's code tells none of them apart!");
  EXPECT_EQ(line, "kept");
  LookupInstrument(kNoCodeRecorded, "X9", line, err);
  EXPECT_EQ(err, "Instrument serial number X9 names 2 items in Inst.dat: the record's code tells none of them apart!");

  // A table written before the update kept one record per item holds the
  // digital rod twice: its newest standardization is the item (once the
  // first line, whatever its date), and two lines of one item are no two
  // items.
  std::string newer = digitalRod;
  newer.replace(27, 6, "240304");
  newer.replace(45, 6, "-0.002");
  pvtest::WriteBytes(support_ / "Rods.dat", digitalRod + "\r\n" + newer + "\r\n" + digitalRod + "\r\n");
  NoteUserTurn();
  LookupRod(ItemCode("395"), "12345", 1, line, err);
  EXPECT_EQ(err, "");
  EXPECT_FLOAT_EQ(sngRodExcess[1], -0.002f);
  LookupRod(kNoCodeRecorded, "12345", 2, line, err);
  EXPECT_EQ(err, "");
  EXPECT_FLOAT_EQ(sngRodExcess[2], -0.002f);
  pvtest::WriteBytes(support_ / "Rods.dat", RodLine("311", "12345", "CM") + "\r\n" + digitalRod + "\r\n");
  NoteUserTurn();

  // A setup's own equipment for its runnings' lengths.
  const std::string setup = "000050*40*260612244X9      M395" + std::string("12345   ");
  const SetupEquipment own = SetupEquipmentOf(setup);
  EXPECT_EQ(own.missing, "");
  EXPECT_EQ(own.stadiaFactor, 100);
  EXPECT_EQ(own.rodUnitsPerMetre, 200);
  const SetupEquipment lacking = SetupEquipmentOf("000050*40*260612244Z1      M39512345   ");
  EXPECT_EQ(lacking.missing, "Instrument Z1 not found in Inst.dat file!");
  const SetupEquipment noRod = SetupEquipmentOf("000050*40*260612244X9      M395NOROD   ");
  EXPECT_EQ(noRod.missing, "Calibration data for rod serial number NOROD not found!");
}

// A calibration list: first line names the serial in columns 6-13; value
// lines "RCL"/other, index in 4-7, seven 7-character values at a pitch of 11.
std::string CalLine(const std::string& scale, int n, const std::vector<long>& micro) {
  std::string s = scale;
  s.resize(3, ' ');
  std::string idx = std::to_string(n);
  s += std::string(4 - idx.size(), ' ') + idx;
  for (long v : micro) {
    std::string t = std::to_string(v);
    s += std::string(7 - t.size(), ' ') + t + "    ";
  }
  return s;
}

TEST_F(EquipmentTest, RodCalibration) {
  EXPECT_EQ(RodCalibrationFileName("12345"), "12345XXX.LST");
  EXPECT_EQ(RodCalibrationFileName(" 12345678 "), "12345678.LST");
  pvtest::WriteBytes(support_ / "12345XXX.LST",
                     "CAL  12345   \r\n" +
                         CalLine("RCL", 98, {490000, 495000, 500020, 505000, 510000, 515000, 520000}) + "\r\n" +
                         CalLine("RCH", 98, {490000, 495000, 502000, 505000, 510000, 515000, 520000}) + "\r\n");
  double corr = 9;
  std::string err;
  ReadRodCalibration(1, "12345", 0.0, 100, "L", corr, err);
  EXPECT_EQ(err, "");
  EXPECT_NEAR(corr, 0.00002, 1e-12);
  EXPECT_EQ(equipmentCache.strRod1CalSerial, "12345");
  ReadRodCalibration(1, "12345", 0.001, 100, "L", corr, err);
  EXPECT_NEAR(corr, 0.00102, 1e-12);
  EXPECT_EQ(err, "Invalid rod correction calculated!");
  ReadRodCalibration(1, "12345", 0.0, 100, "H", corr, err);
  EXPECT_NEAR(corr, 0.002, 1e-12);
  EXPECT_EQ(err, "Invalid rod correction calculated!");
  ReadRodCalibration(1, "12345", 0.0, 400, "L", corr, err);
  EXPECT_NE(err, "") << "a graduation outside the list";
  ReadRodCalibration(0, "12345", 0.5, 100, "L", corr, err);
  EXPECT_EQ(corr, 0.0);

  // Missing list, even with the tables loaded; a list naming another serial.
  ReadRodCalibration(1, "777", 0.0, 100, "L", corr, err);
  EXPECT_EQ(err, "Rod calibration file not found!");
  pvtest::WriteBytes(support_ / "777XXXXX.LST", "CAL  99999\r\n" + CalLine("RCL", 98, {1, 2, 3, 4, 5, 6, 7}) + "\r\n");
  ReadRodCalibration(1, "777", 0.0, 100, "L", corr, err);
  EXPECT_EQ(err, "Invalid rod calibration file!");
  EXPECT_EQ(equipmentCache.strRod1CalSerial, "12345");
  EXPECT_NEAR(equipmentCache.dblRod1CalLow[100], 0.50002, 1e-12) << "tables left as they were";

  // Serials that would leave the folder never become file names.
  for (const char* bad : {"../x", "a/b", "a\\b", ".."}) {
    ReadRodCalibration(2, bad, 0.0, 100, "L", corr, err);
    EXPECT_NE(err, "") << bad;
    EXPECT_NE(err, "Rod calibration file not found!") << bad;
  }
}

// A calibration value left blank, or a graduation between two lines that
// none gives, has no calibrated position: the correction is refused as for
// a graduation outside the list (it was taken as a position of 0 m, a
// correction of -0.5 m). A blank index places nothing (it placed the line
// at graduation 0).
TEST_F(EquipmentTest, ABlankCalibrationValueIsNoPosition) {
  std::string blankValue = CalLine("RCL", 98, {490000, 495000, 500020, 505000, 510000, 515000, 520000});
  blankValue.replace(7 + 11 * 2, 7, "       ");  // graduation 100
  pvtest::WriteBytes(support_ / "12345XXX.LST",
                     "CAL  12345   \r\n" + blankValue + "\r\n" +
                         CalLine("RCL", 112, {560000, 565000, 570000, 575000, 580000, 585000, 590000}) + "\r\n");
  double corr = 9;
  std::string err;
  const struct {
    int graduation;
    const char* err;
  } cases[] = {
      {100, "Graduation 100 is not in the calibration list of rod 12345!"},
      {106, "Graduation 106 is not in the calibration list of rod 12345!"},  // none of the lines
      {101, ""},                                                             // control
      {112, ""},
  };
  for (const auto& c : cases) {
    ReadRodCalibration(1, "12345", 0.0, c.graduation, "L", corr, err);
    EXPECT_EQ(err, c.err) << c.graduation;
  }
  EXPECT_NEAR((ReadRodCalibration(1, "12345", 0.0, 101, "L", corr, err), corr), 0.0, 1e-12);

  std::string blankIndex = CalLine("RCL", 98, {490000, 495000, 500020, 505000, 510000, 515000, 520000});
  blankIndex.replace(3, 4, "    ");
  pvtest::WriteBytes(support_ / "54321XXX.LST", "CAL  54321   \r\n" + blankIndex + "\r\n");
  ReadRodCalibration(2, "54321", 0.0, 0, "L", corr, err);
  EXPECT_EQ(err, "Graduation index blank (columns 4-7) in line 2 of the rod calibration file!");
}

TEST_F(EquipmentTest, MissingEquipmentReport) {
  pvtest::WriteBytes(support_ / "Rods.dat", RodLine("301", "R1", "MT") + "\r\n");
  pvtest::WriteBytes(support_ / "inst.dat", InstLine("201", "I1") + "\r\n");
  auto rec40 = [](const std::string& inst, const std::string& rod1, const std::string& rod2) {
    std::string s = "000030*40*940612201" + inst;
    s.resize(28, ' ');
    s += "301" + rod1;
    s.resize(39, ' ');
    s += "301" + rod2;
    s.resize(50, ' ');
    return s;
  };
  std::string report = "old";
  ListMissingEquipment({"", rec40("I1", "R1", "R1")}, report);
  EXPECT_EQ(report, "");
  ListMissingEquipment({"", rec40("I9", "R1", "R7"), rec40("I9", "R7", ""), "000050*41*940612"}, report);
  EXPECT_EQ(report,
            "Instrument I9 not found in Inst.dat file!\r\n"
            "Calibration data for rod serial number R7 not found!\r\n");
}

TEST(ReverseWordsTest, Items) {
  struct Case { const char* in; const char* out; } cases[] = {
      {" 12 34 56 ", "56 34 12 "}, {"12  34", "34  12 "}, {"", ""}, {"   ", ""}, {"7", "7 "}};
  for (const Case& c : cases) {
    std::string t = c.in;
    ReverseWords(t);
    EXPECT_EQ(t, c.out) << "\"" << c.in << "\"";
  }
}

}  // namespace
