#include "leveling/common/jobstate.h"

#include "leveling/common/marktable.h"
#include "projectforms/projectheader.h"

void ResetJobState() {
  strMarkDesig.fill({});
  strMarkPid.fill({});
  strMarkPos.fill({});
  strMarkElev.fill({});
  dtmMarkYearSet.fill(0);
  blnMarkHasPubElev.fill(false);
  blnMarkNotFound.fill(false);
  strMarkStability.fill({});
  intMarkVOrder.fill(0);
  // A new file uses no mark yet; an opened one sets its own.
  blnMarkInObs.fill(false);
  ResetObsFileState();
  strProjTitle.clear();
}
