/*
 * Holds the values both programs share and ties them to two platform services: the scratch
 * folder's name is taken from the title, and the program-state reset returns everything here to
 * its initial value.
 */
#include "store/programwide.h"

#include "platform/fileops.h"
#include "platform/programstate.h"

std::string strSupportPath;
std::string strHelpFile;
std::string strDefHDatum, strDefVDatum;
std::string strDefSPCZone1, strDefSPCZone2, strDefSPCZone3, strDefSPCZone4, strDefSPCZone5;
std::string strDefCountry, strDefState, strDefGroup, strDefAgency, strDefCOP, strDefUnits;
std::string strDefHemi1, strDefHemi2;
std::string strDefNewMarkCat, strDefNewMarkType, strDefNewMarkMagCode, strDefNewMarkSetCode,
    strDefNewMarkStability;
double dblEllipsoidA = 0, dblEllipsoidE2 = 0, dblEllipsoidEp2 = 0;
int16_t intDFilePrec = 0;
int16_t FTPTimeout = 0;
std::string strProgramTitle = "Parvane";

namespace {
// Each program keeps its scratch files in a folder of its own, named by the
// title its settings are kept under.
std::string ProgramTitleForScratch() { return strProgramTitle; }
// The comma expression runs the registration while this constant is initialized. A function is
// handed over, not the text, so each call gives the title as it stands then.
[[maybe_unused]] const bool kScratchNamed = (SetProgramNameSource(&ProgramTitleForScratch), true);
}  // namespace

// Mirrors the initializers above, so a new value must be added in both places. The title is left
// alone: ResetProgramWideValues restores it separately.
void ResetProgramWideDefaults() {
  strSupportPath.clear();
  strHelpFile.clear();
  for (std::string* s : {&strDefHDatum, &strDefVDatum, &strDefSPCZone1, &strDefSPCZone2,
                         &strDefSPCZone3, &strDefSPCZone4, &strDefSPCZone5, &strDefCountry,
                         &strDefState, &strDefGroup, &strDefAgency, &strDefCOP, &strDefUnits,
                         &strDefHemi1, &strDefHemi2, &strDefNewMarkCat, &strDefNewMarkType,
                         &strDefNewMarkMagCode, &strDefNewMarkSetCode, &strDefNewMarkStability})
    s->clear();
  dblEllipsoidA = dblEllipsoidE2 = dblEllipsoidEp2 = 0;
  intDFilePrec = 0;
  FTPTimeout = 0;
}

namespace {
// The defaults and the running program's title.
void ResetProgramWideValues() {
  ResetProgramWideDefaults();
  strProgramTitle = "Parvane";
}
}  // namespace
PV_PROGRAM_STATE(ResetProgramWideValues);
