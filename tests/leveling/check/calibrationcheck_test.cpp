// Check of the open observation file's instruments and rods against the
// equipment tables: the _Cal.err listing and its absence.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "leveling/check/calibrationcheck.h"
#include "leveling/translate/equipment.h"
#include "leveling/common/programwide.h"
#include "store/programwide.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

// The sequence number must have two digits, since four zeros are put before it; any other count
// would shift every column. Each resize pads or cuts to a fixed end: the instrument serial ends at
// column 28, rod 1's at 39 and rod 2's at 50. An empty rod2 still leaves its code 301 in the
// record, with a blank serial.
std::string Rec40(int seq, const std::string& inst, const std::string& rod1, const std::string& rod2) {
  std::string s = "0000" + std::to_string(seq) + "*40*940612201" + inst;
  s.resize(28, ' ');
  s += "301" + rod1;
  s.resize(39, ' ');
  s += "301" + rod2;
  s.resize(50, ' ');
  return s + "150";
}

class CalibrationCheckTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    // The base set-up runs first, so nothing it does to the program state can undo the paths set
    // below.
    ProgramStateTest::SetUp();
    support_ = pvtest::MakeTempDir("support");
    work_ = pvtest::MakeTempDir("job");
    strSupportPath = support_.string() + "/";
    // Only rods R1 and R2 and instrument I1 are known here; the tests use other serials to provoke
    // findings.
    pvtest::WriteBytes(support_ / "Rods.dat", "000010*22*301R1\r\n000020*22*301R2\r\n");
    pvtest::WriteBytes(support_ / "inst.dat", "000010*20*201I1\r\n");
    obs_ = work_ / "proj.hgz";
    strVertObsFileName = obs_.string();
  }
  void WriteObs(const std::string& body) {
    pvtest::WriteBytes(obs_, "000010*L1*VERTOBS QZV\r\n000020*10*L1\r\n" + body + "000099*L1*\r\n");
  }
  fs::path support_, work_, obs_;
};

TEST_F(CalibrationCheckTest, AllFoundLeavesNoListing) {
  WriteObs(Rec40(30, "I1", "R1", "R2") + "\r\n");
  // A listing left from an earlier check has to go when the new one finds nothing.
  pvtest::WriteBytes(work_ / "proj_Cal.err", "old listing\r\n");
  CalibrationCheckResult r = CheckCalibrationRecords();
  EXPECT_TRUE(r.ran);
  EXPECT_EQ(r.errMsg, "");
  EXPECT_EQ(r.listing, "");
  EXPECT_FALSE(fs::exists(work_ / "proj_Cal.err"));
}

TEST_F(CalibrationCheckTest, AMissingRodIsListedOnceUntilAnotherIsNamed) {
  // Records 30 and 40 name R9 and give one line. Record 50 names R8, so R9 in record 60 is listed
  // again: only a repeat of the rod named just before is held back.
  WriteObs(Rec40(30, "I1", "R9", "") + "\r\n" + Rec40(40, "I1", "R9", "") + "\r\n" +
           Rec40(50, "I7", "R8", "") + "\r\n" + Rec40(60, "I1", "R9", "") + "\r\n");
  CalibrationCheckResult r = CheckCalibrationRecords();
  EXPECT_EQ(r.errMsg, "");
  ASSERT_EQ(r.listing, (work_ / "proj_Cal.err").string());
  EXPECT_EQ(pvtest::ReadBytes(work_ / "proj_Cal.err"),
            "Calibration data for rod serial number R9 not found!\r\n"
            "Instrument I7 not found in Inst.dat file!\r\n"
            "Calibration data for rod serial number R8 not found!\r\n"
            "Calibration data for rod serial number R9 not found!\r\n");
  EXPECT_EQ(strRod1Serial[0], "R9");
}

TEST_F(CalibrationCheckTest, TheObservationFilesFolderHoldsTheTablesFirst) {
  // R9 is only in the job folder's table, whose name is also in another letter case, while
  // instrument I1 still comes from the support folder.
  pvtest::WriteBytes(work_ / "rods.DAT", "000010*22*301R9\r\n");
  WriteObs(Rec40(30, "I1", "R9", "") + "\r\n");
  EXPECT_EQ(CheckCalibrationRecords().listing, "");
  EXPECT_EQ(strEquipWorkFile, "") << "the work file is put back";
}

TEST_F(CalibrationCheckTest, NoFileOrAnUnreadableFile) {
  strVertObsFileName.clear();
  EXPECT_FALSE(CheckCalibrationRecords().ran);
  // Without a file name the check does not run at all; with a name whose file is gone it counts as
  // run, reports an error and writes no listing.
  strVertObsFileName = (work_ / "gone.hgz").string();
  CalibrationCheckResult r = CheckCalibrationRecords();
  EXPECT_TRUE(r.ran);
  EXPECT_NE(r.errMsg, "");
  EXPECT_FALSE(fs::exists(work_ / "gone_Cal.err"));
}

}  // namespace
