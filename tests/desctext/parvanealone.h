#pragma once
// What the window tests of the description text tools share: Parvane's
// program-wide defaults on an isolated home with scripted prompts, and a
// private support folder of the test's own files.
#include <filesystem>
#include <memory>

#include "../support/testenv.h"
#include "platform/prompts.h"
#include "store/programwide.h"

namespace pvtest {

// An isolated home, scripted prompts installed (and returned), Parvane's
// program-wide defaults.
inline std::shared_ptr<ScriptedPrompts> StartParvaneAlone() {
  IsolateHome();
  auto prompts = std::make_shared<ScriptedPrompts>();
  InstallPrompts(prompts);
  ResetProgramWideDefaults();
  strProgramTitle = "Parvane";
  return prompts;
}

// A new empty folder made the support folder.
inline std::filesystem::path UseEmptySupportFolder() {
  std::filesystem::path support = MakeTempDir("support");
  strSupportPath = support.string() + "/";
  return support;
}

}  // namespace pvtest
