#pragma once
// The program state the leveling checks' tests start from: Lumbrate 3.2 with
// the shipped support folder, GRS 80 as the start-up file gives it, and the
// mark table holding mark 1 "A 1" with its position and published height.
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "platform/programstate.h"
#include "store/programwide.h"
#include "support/testenv.h"

inline void SetUpLevelingCheckState() {
  strProgramTitle = "Lumbrate";
  strSupportPath = pvtest::SupportDir().string() + "/";
  intAppMajor = 3;
  intAppMinor = 2;
  dblEllipsoidA = 6378137.0;
  dblEllipsoidE2 = 0.00669438002290;
  dblEllipsoidEp2 = 0.00673949677548;
  ResetMarkTable();
  strMarkDesig[1] = "A 1";
  strMarkPos[1] = "3830000770000";
  strMarkPid[1] = "AB1234";
  blnMarkHasPubElev[1] = true;
}
