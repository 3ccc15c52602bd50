// Fuzz entry point of the unified description file import: the input is the
// file, imported into a new project with the header built as the project
// data windows build it.
#include <cstdint>
#include <filesystem>
#include <string>

#include "exchange/unifiedimport.h"
#include "platform/programstate.h"
#include "projectforms/unifiedheader.h"
#include "store/programwide.h"
#include "support/fuzzinput.h"
#include "support/testenv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path dir = pvtest::MakeTempDir("unifiedimport");
  const std::filesystem::path ha = dir / "in.ha", project = dir / "fuzz.des";
  ResetProgramState();
  strSupportPath = (pvtest::SupportDir() / "").string();
  strDefCountry = "US";
  pvtest::WriteBytes(ha, pvtest::FuzzBytes(data, size));
  std::filesystem::remove(project);
  ProjectDataBoxes ds;
  HorzDataBoxes hz;
  std::string error;
  ImportUnifiedDescFile(ha.string(), project.string(), UnifiedHeaderFromBoxes(ds, hz), error);
  return 0;
}
