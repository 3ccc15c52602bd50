#include "lumbrate/programwide.h"

std::string strVertObsFileName;
std::string strRstFileName;
int32_t lngSeqNo = 0;
