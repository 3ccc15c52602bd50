#pragma once
// Shared test scaffolding: every test runs with its own settings, trash and
// scratch folders so nothing touches the developer's real home.
#include <filesystem>
#include <string>

namespace pvtest {

// Creates a fresh temporary folder and points HOME, XDG_CONFIG_HOME,
// XDG_DATA_HOME, XDG_CACHE_HOME and TMPDIR into it. Returns the folder.
// Called automatically once per test program before main(); call again to
// get a new clean home inside one test. The homes are removed when the test
// program ends, unless PV_KEEP_TEST_HOMES=1 is set.
std::filesystem::path IsolateHome();

// A new empty folder inside the isolated home.
std::filesystem::path MakeTempDir(const std::string& stem = "t");

// The repository's fixtures folder (tests/fixtures) and support folder.
std::filesystem::path FixturesDir();
std::filesystem::path SupportDir();

// Whole-file byte helpers for golden comparisons.
std::string ReadBytes(const std::filesystem::path& p);
void WriteBytes(const std::filesystem::path& p, const std::string& bytes);

}  // namespace pvtest
