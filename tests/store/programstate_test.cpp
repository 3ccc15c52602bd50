// The program-wide reset: every value and cache of the store goes back to its
// state before start-up through the one registry.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/programstate.h"
#include "store/descrecord.h"
#include "store/lookups.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/projectopen.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace {

class ProgramStateReset : public ProgramStateTest {};

TEST_F(ProgramStateReset, StoreValuesAndCachesGoBack) {
  const auto support = pvtest::MakeTempDir("support");
  strSupportPath = support.string() + "/";
  pvtest::WriteBytes(support / "Contrib.dat", "AABC123 FIRST AGENCY\r\n");
  EXPECT_TRUE(IsKnownAgency("ABC123"));  // the table is now cached

  strProgramTitle = "Lumbrate";
  strDefState = "VA";
  dblEllipsoidA = 6378137.0;
  intDFilePrec = 5;
  strDesFileName = "/tmp/job.des";
  strErrFileName = "/tmp/job.err";
  strPhotoDir = "/tmp/photos";
  intSSNIndex[12] = 3;
  intHighSSN = 12;
  CurDesc.PID = "AB1234";

  ResetProgramState();
  EXPECT_EQ(strProgramTitle, "Parvane");
  EXPECT_EQ(strSupportPath, "");
  EXPECT_EQ(strDefState, "");
  EXPECT_EQ(dblEllipsoidA, 0);
  EXPECT_EQ(intDFilePrec, 0);
  EXPECT_EQ(strDesFileName, "");
  EXPECT_EQ(strErrFileName, "");
  EXPECT_EQ(strPhotoDir, "");
  EXPECT_EQ(intSSNIndex[12], 0);
  EXPECT_EQ(intHighSSN, 0);
  EXPECT_EQ(intLowSSN, kMaxSsn);
  EXPECT_EQ(CurDesc.PID.view(), std::string(6, '\0'));  // NUL-filled, as before start-up

  // The cached table is gone: the changed file is read afresh.
  strSupportPath = support.string() + "/";
  pvtest::WriteBytes(support / "Contrib.dat", "AXYZ999 OTHER AGENCY\r\n");
  EXPECT_FALSE(IsKnownAgency("ABC123"));
  EXPECT_TRUE(IsKnownAgency("XYZ999"));
}

TEST_F(ProgramStateReset, EveryStoreResetIsRegistered) {
  const auto names = ProgramStateResetNames();
  for (const char* name : {"ResetProgramWideValues", "ResetCurrentRecords", "ResetOpenProject",
                           "ResetSideFileNames", "ResetLookupCaches"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

}  // namespace
