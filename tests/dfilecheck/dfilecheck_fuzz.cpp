// Fuzz entry point of the D-file checker: the input is the D-file's bytes,
// checked in memory (an odd-sized input as an in-house user, so that the
// stamp is tried too). The support tables are read once and kept, as in a
// session that checks one file after another.
#include <cstdint>
#include <string>

#include "dfilecheck/dfilecheck.h"
#include "platform/oldtext.h"
#include "platform/programstate.h"
#include "store/programwide.h"
#include "support/fuzzinput.h"
#include "support/testenv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool once = [] {
    ResetProgramState();
    strSupportPath = (pvtest::SupportDir() / "").string();
    return true;
  }();
  (void)once;
  blnInHouse = size % 2 == 1;
  dtmFirstObs = DateSerial(2026, 2, 1);
  std::string dsc = pvtest::FuzzBytes(data, size);
  CheckListing list;
  int16_t count = 0;
  CheckDFile(dsc, list, count, "C:\\DATA\\FUZZ.DSC", nullptr, [] { return DateSerial(2026, 3, 4) + 0.5; });
  return 0;
}
