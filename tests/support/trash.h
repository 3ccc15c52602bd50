#pragma once
// How many files the isolated user's trash holds (testenv.h points
// XDG_DATA_HOME into the test's home): a replacement that keeps the old
// version adds one.
#include <cstdlib>
#include <filesystem>

namespace pvtest {

inline int TrashedFileCount() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (!data) return 0;
  const std::filesystem::path files = std::filesystem::path(data) / "Trash" / "files";
  if (!std::filesystem::exists(files)) return 0;
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(files)) ++n;
  return n;
}

}  // namespace pvtest
