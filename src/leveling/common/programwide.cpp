/*
 * Defines the program-wide variables for the open observation file and the two functions that
 * return them to their starting values. ResetLumbrateFiles covers the file names and lngSeqNo;
 * ResetObsFileState covers the rest. A variable added here needs a line in one of them, or its
 * value carries over into the next job.
 */
#include "leveling/common/programwide.h"

#include "leveling/common/jobstate.h"

#include "platform/programstate.h"

std::string strVertObsFileName;
std::string strRstFileName;
std::string strRstRptFileName;
int32_t lngSeqNo = 0;
std::string Organ;
std::string strJobVDatum;
int16_t intRunningCount = 0;
std::string strRunningLengthMissing;
std::string strRunningDifferenceBlank;
bool blnCollApplied = false, blnIncludeRodCorr = false;
bool blnRefractionApplied = false, blnHalperinRejected = false;
std::array<bool, kPartNumbers> blnPartInObs{};
std::array<int32_t, kPartNumbers> lngPartLastSeq{};
std::string strAccession, strLineStartDate, strLineEndDate;

std::string strAbsFileName, strAdjFileName, strBmsFileName, strBokFileName, strNmoFileName,
    strSttFileName, strTransmitFileName, strProjRptFileName, strRILoadFileName,
    strRunListFileName, strKmlFileName;

namespace {
void ResetLumbrateFiles() {
  strVertObsFileName.clear();
  strRstFileName.clear();
  strRstRptFileName.clear();
  lngSeqNo = 0;
  // Goes through pointers because a braced list of the strings themselves would hold copies, and
  // clearing those would leave the variables as they were.
  for (std::string* name :
       {&strAbsFileName, &strAdjFileName, &strBmsFileName, &strBokFileName, &strNmoFileName,
        &strSttFileName, &strTransmitFileName, &strProjRptFileName, &strRILoadFileName,
        &strRunListFileName, &strKmlFileName})
    name->clear();
}
}  // namespace

// Leaves the file names and lngSeqNo alone, so it can be called while an observation file stays
// named.
void ResetObsFileState() {
  for (std::string* s : {&Organ, &strJobVDatum, &strAccession, &strLineStartDate, &strLineEndDate})
    s->clear();
  intRunningCount = 0;
  strRunningLengthMissing.clear();
  strRunningDifferenceBlank.clear();
  blnCollApplied = blnIncludeRodCorr = blnRefractionApplied = blnHalperinRejected = false;
  // The two arrays share the size kPartNumbers and are emptied together, so no part keeps a last
  // sequence number once its flag is false.
  blnPartInObs.fill(false);
  lngPartLastSeq.fill(0);
}

PV_PROGRAM_STATE(ResetLumbrateFiles);
PV_PROGRAM_STATE(ResetObsFileState);
