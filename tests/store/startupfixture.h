#pragma once
// A program folder with its start-up file and a private copy of the
// repository's support folder, for start-up tests. Support files that other
// work has not delivered yet get empty stand-ins in the copy only.
#include <filesystem>
#include <string>

#include "../support/testenv.h"
#include "platform/fileops.h"
#include "store/startup.h"

namespace pvtest {

struct StartupFolders {
  std::filesystem::path program;  // holds Parvane.ini
  std::filesystem::path support;  // private copy of support/
};

inline StartupFolders MakeStartupFolders(bool writeIni = true) {
  namespace fs = std::filesystem;
  StartupFolders f;
  f.program = MakeTempDir("prog");
  f.support = MakeTempDir("support");
  for (const auto& e : fs::directory_iterator(SupportDir()))
    if (e.is_regular_file()) fs::copy_file(e.path(), f.support / e.path().filename());
  auto ensure = [&](const std::string& name) {
    if (ResolveSupportFile(f.support, name).empty()) WriteBytes(f.support / name, "");
  };
  for (const auto& n : ParvaneStartup().requiredFiles) ensure(n);
  for (const auto& n : LumbrateStartup().requiredFiles) ensure(n);
  ensure("inst.dat");
  if (writeIni)
    WriteBytes(f.program / "Parvane.ini",
               "SUPPORT FILE PATH=" + f.support.string() + "/\r\nHELP FILE=\r\n");
  return f;
}

}  // namespace pvtest
