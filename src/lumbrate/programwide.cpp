/*
 * Defines the program-wide file names and sequence number, and hands PV_PROGRAM_STATE a function
 * that returns them to their starting values, empty and 0.
 */
#include "lumbrate/programwide.h"

#include "platform/programstate.h"

std::string strVertObsFileName;
std::string strRstFileName;
int32_t lngSeqNo = 0;

std::string strAbsFileName, strAdjFileName, strBmsFileName, strBokFileName, strNmoFileName,
    strSttFileName, strTransmitFileName, strProjRptFileName, strRILoadFileName,
    strRunListFileName, strKmlFileName;

namespace {
void ResetLumbrateFiles() {
  strVertObsFileName.clear();
  strRstFileName.clear();
  lngSeqNo = 0;
  // Pointers let the loop clear the globals themselves; a name added above but not here would keep
  // its old value.
  for (std::string* name :
       {&strAbsFileName, &strAdjFileName, &strBmsFileName, &strBokFileName, &strNmoFileName,
        &strSttFileName, &strTransmitFileName, &strProjRptFileName, &strRILoadFileName,
        &strRunListFileName, &strKmlFileName})
    name->clear();
}
}  // namespace
PV_PROGRAM_STATE(ResetLumbrateFiles);
