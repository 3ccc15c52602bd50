/*
 * Builds the text afresh from the shared numbers at each call.
 */
#include "store/programversion.h"

#include "store/descrecord.h"

std::string ProgramVersionText() {
  return std::to_string(intAppMajor) + "." + std::to_string(intAppMinor) + "." +
         std::to_string(intAppRevision);
}
