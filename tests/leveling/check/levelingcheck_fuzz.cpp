// Fuzz entry points of the leveling checks: the input is a vertical
// observation file (.hgz) checked by CheckVertObsFile, or, when it begins
// with "lvl:", a field file (.lvl) checked by CheckLvlFile with order 1
// class 2. Support folder: the shipped one; the observation file's folder
// holds the sample instrument and rod files. An odd-sized input is checked
// as an in-house user.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "leveling/check/lvlcheck.h"
#include "leveling/check/vertobscheck.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "leveling/translate/equipment.h"
#include "platform/oldtext.h"
#include "platform/programstate.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "checkstate.h"
#include "support/fuzzinput.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path dir = [] {
    const fs::path d = pvtest::MakeTempDir("levelingcheck");
    for (const char* name : {"inst.dat", "Rods.dat"})
      fs::copy_file(pvtest::FixturesDir() / "leveling/products/projrpt" / name, d / name);
    return d;
  }();
  ResetProgramState();
  ResetEquipment();
  SetUpLevelingCheckState();
  std::string bytes = pvtest::FuzzBytes(data, size);
  if (bytes.rfind("lvl:", 0) == 0) {
    const std::string lvl = (dir / "run1.lvl").string();
    pvtest::WriteBytes(lvl, bytes.substr(4));
    std::string order = "1", cls = "2", error;
    int32_t errors = 0, warnings = 0;
    CheckLvlFile(lvl, order, cls, errors, warnings, error);
  } else {
    const std::string hgz = (dir / "line5.hgz").string();
    pvtest::WriteBytes(hgz, bytes);
    strVertObsFileName = hgz;
    VertObsCheckOptions options;
    options.blnInHouse = size % 2 == 1;
    options.now = [] { return DateSerial(2026, 6, 12) + 0.5; };
    CheckVertObsFile(options);
  }
  return 0;
}

// The field files as "lvl:" inputs.
std::vector<std::string> pvtest::FuzzMadeSeeds() {
  std::vector<std::string> seeds;
  for (const char* name : {"A.lvl", "B.lvl", "C.lvl"})
    seeds.push_back("lvl:" + pvtest::ReadBytes(pvtest::FixturesDir() / "lumbrate/import" / name));
  return seeds;
}
