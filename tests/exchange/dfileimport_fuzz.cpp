// Fuzz entry point of the D-file import: the input is the D-file, imported
// into a new project (tests/support/fuzzmain.cpp runs it).
#include <cstdint>
#include <filesystem>
#include <string>

#include "exchange/dfilereader.h"
#include "platform/programstate.h"
#include "store/programwide.h"
#include "support/fuzzinput.h"
#include "support/testenv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path dir = pvtest::MakeTempDir("dfileimport");
  const std::filesystem::path dsc = dir / "in.dsc", project = dir / "fuzz.des";
  ResetProgramState();
  strSupportPath = (pvtest::SupportDir() / "").string();
  pvtest::WriteBytes(dsc, pvtest::FuzzBytes(data, size));
  std::filesystem::remove(project);
  std::filesystem::remove(DFileImportLogPath(project.string()));
  std::string projectPath = project.string(), error;
  ImportDFile(dsc.string(), projectPath, error);
  return 0;
}
