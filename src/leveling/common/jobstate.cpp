#include "leveling/common/jobstate.h"

#include "leveling/common/marktable.h"
#include "projectforms/projectheader.h"
#include "store/projectfile.h"

void ResetJobState() {
  // Every column the job's description file or observation file fills: a
  // job whose description file is not loaded (the dialog cancelled, a file
  // that failed) must not show another job's positions, places or datum
  // under its own marks.
  strMarkDesig.fill({});
  strMarkPid.fill({});
  strMarkPos.fill({});
  dblMarkLat.fill(0);
  dblMarkLon.fill(0);
  strMarkCountry.fill({});
  strMarkState.fill({});
  strMarkCounty.fill({});
  strMarkElev.fill({});
  strMarkVDatum.fill({});
  dtmMarkYearSet.fill(0);
  blnMarkHasPubElev.fill(false);
  blnMarkNotFound.fill(false);
  blnMarkInDsc.fill(false);
  strMarkStability.fill({});
  strMarkHDatum.fill({});
  intMarkVOrder.fill(0);
  // A new file uses no mark yet; an opened one sets its own.
  blnMarkInObs.fill(false);
  strUnifiedDescFileName.clear();
  strLatHemi.clear();
  strLonHemi.clear();
  intMaxDescSeq = 0;
  // The SSN range of the marks read for the job before (the job's reader
  // and description file widen it again). The project's SSN index goes
  // with the project (a load builds it again).
  intLowSSN = kMaxSsn;
  intHighSSN = 0;
  ResetObsFileState();
  // The project's header values: the job's own file, description file or
  // project forms give them again (a job without them has none: the
  // abstract asks for its order and class, no shift moves its marks).
  for (std::string* s : {&strProjTitle, &strProjVOrder, &strProjVClass, &strProjStartDate, &strProjEndDate,
                         &strShiftLat, &strShiftLon})
    s->clear();
}
