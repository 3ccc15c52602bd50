#include "testenv.h"

#include "platform/writeaudit.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

// Defined by the benchmark programs (bench/timedasrun.cpp): they time the
// commands as the programs run them, without the audit's bookkeeping.
extern "C" const bool pv_timed_as_the_programs_run __attribute__((weak));

namespace pvtest {

static fs::path g_home;

// The homes this process made, removed when it ends (a forked child that
// exits leaves its parent's homes alone). PV_KEEP_TEST_HOMES=1 keeps them
// for a look after a failure.
static std::vector<fs::path>& MadeHomes() {
  static std::vector<fs::path> homes;
  return homes;
}
static pid_t g_owner = 0;
static fs::path g_baseTmp;  // the temp folder the program started with

static void RemoveHomes() {
  if (getpid() != g_owner) return;
  if (const char* keep = std::getenv("PV_KEEP_TEST_HOMES"); keep && *keep && *keep != '0') return;
  std::error_code ec;
  fs::current_path(g_baseTmp, ec);  // never sit inside a home being removed
  for (const fs::path& h : MadeHomes()) fs::remove_all(h, ec);
}

fs::path IsolateHome() {
  // Always under the temp folder the program started with, so repeated calls
  // do not nest homes inside each other.
  if (g_baseTmp.empty()) g_baseTmp = fs::temp_directory_path();
  std::string tmpl = (g_baseTmp / "pvtest-XXXXXX").string();
  std::string buf = tmpl;
  if (!mkdtemp(buf.data())) std::abort();
  g_home = fs::path(buf);
  if (g_owner != getpid()) {
    g_owner = getpid();
    MadeHomes().clear();
    std::atexit(RemoveHomes);
  }
  MadeHomes().push_back(g_home);
  for (const char* sub : {"config", "data", "cache", "tmp"}) fs::create_directories(g_home / sub);
  setenv("HOME", g_home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (g_home / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (g_home / "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (g_home / "cache").c_str(), 1);
  setenv("TMPDIR", (g_home / "tmp").c_str(), 1);
  return g_home;
}

fs::path MakeTempDir(const std::string& stem) {
  if (g_home.empty()) IsolateHome();
  std::string buf = (g_home / (stem + "-XXXXXX")).string();
  if (!mkdtemp(buf.data())) std::abort();
  return fs::path(buf);
}

static fs::path FromEnv(const char* var, const char* fallback) {
  const char* v = std::getenv(var);
  return fs::path(v && *v ? v : fallback);
}

fs::path FixturesDir() { return FromEnv("PV_FIXTURES", "tests/fixtures"); }
fs::path SupportDir() { return FromEnv("PV_SUPPORT_DIR", "support"); }

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every test program starts in an isolated home, with the write audit on
// (platform/writeaudit.h): every write of a user's file made by any test is
// checked against the rule that it was read under the file's lock. A
// violation is told at once on standard error (under the test that made
// it; CTest fails a test whose output tells one) and makes the program end
// with a failure. PV_WRITE_AUDIT=off turns the audit off for a run by hand.
namespace {
pid_t g_auditOwner = 0;

void FailOnWriteAuditViolations() {
  if (getpid() != g_auditOwner || CurrentWriteAuditMode() != WriteAuditMode::Report) return;
  const std::vector<WriteAuditViolation> found = WriteAuditViolations();
  if (found.empty()) return;
  std::fprintf(stderr, "%zu write audit violation(s) in this test program:\n", found.size());
  for (const WriteAuditViolation& v : found) std::fprintf(stderr, "  %s\n", v.text().c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

struct AutoIsolate {
  AutoIsolate() {
    const char* audit = std::getenv("PV_WRITE_AUDIT");
    if (!(audit && std::string(audit) == "off") && &pv_timed_as_the_programs_run == nullptr) {
      SetWriteAuditMode(WriteAuditMode::Report);
      // The writers listed for mending (tests/support/writeaudit_known.txt:
      // one function name a line, # comments): told, not failed.
      if (const char* src = std::getenv("PV_SOURCE_DIR"); src && *src) {
        std::ifstream list(std::string(src) + "/tests/support/writeaudit_known.txt");
        std::vector<std::string> known;
        for (std::string line; std::getline(list, line);) {
          if (!line.empty() && line.back() == '\r') line.pop_back();
          if (!line.empty() && line[0] != '#') known.push_back(line);
        }
        SetKnownWriteAuditViolators(std::move(known));
      }
      g_auditOwner = getpid();
      // Registered before the homes' removal, so it runs after it.
      std::atexit(FailOnWriteAuditViolations);
    }
    IsolateHome();
  }
} g_autoIsolate;
}  // namespace

}  // namespace pvtest
