#pragma once
// The unified description file tests' projects and fixtures, with the D-file
// tests' helpers.
#include <string>

#include "dfiletestdata.h"
#include "unifiedmarks.h"

namespace unifiedtest {

using dfiletest::ReadRecord;
using dfiletest::WriteProject;

inline std::string UnifiedFixture(const std::string& name) {
  return pvtest::ReadBytes(pvtest::FixturesDir() / "exchange" / name);
}

}  // namespace unifiedtest
