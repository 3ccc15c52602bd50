#include "lumbrate/programwide.h"
#include "platform/programstate.h"

std::string strVertObsFileName;
std::string strRstFileName;
int32_t lngSeqNo = 0;

namespace {
void ResetLumbrateFiles() {
  strVertObsFileName.clear();
  strRstFileName.clear();
  lngSeqNo = 0;
}
}  // namespace
PV_PROGRAM_STATE(ResetLumbrateFiles);
