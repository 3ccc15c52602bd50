// main() of a folder's Qt Test program: see qtestmain.h.
#include "qtestmain.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/writelock.h"

namespace pvqtest {
namespace {
std::map<std::string, RunFn>& Registry() {
  static std::map<std::string, RunFn> registry;
  return registry;
}

// ".../tests/lumbrate/mainwindow_qtest.cpp" -> "mainwindow"
std::string StemOf(const char* sourceFile) {
  std::string name = sourceFile;
  const auto slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const auto suffix = name.rfind("_qtest.cpp");
  if (suffix != std::string::npos) name.erase(suffix);
  return name;
}

// Runs one registered class in a child process; its exit status, or 1 when it
// could not be started or did not end normally.
int RunInChild(const char* self, const std::string& stem) {
  const pid_t pid = fork();
  if (pid < 0) return 1;
  if (pid == 0) {
    execl("/proc/self/exe", self, stem.c_str(), static_cast<char*>(nullptr));
    std::perror(self);
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return 1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
// No window may keep a file's write lock while it asks the user anything
// (the other program would be told the file is being written while nothing
// is): a class during whose run a prompt was asked under a lock fails.
int FailedOrAskedUnderALock(int failed) {
  if (const int asked = PromptsAskedUnderLock(); asked > 0) {
    std::fprintf(stderr, "FAIL: %d prompt(s) asked while this process held a file's write lock.\n", asked);
    return failed != 0 ? failed : 1;
  }
  return failed;
}
}  // namespace

bool Register(const char* sourceFile, RunFn run) {
  Registry()[StemOf(sourceFile)] = run;
  return true;
}
}  // namespace pvqtest

int main(int argc, char** argv) {
  auto& registry = pvqtest::Registry();
  if (argc >= 2) {
    const auto it = registry.find(argv[1]);
    if (it != registry.end()) {
      // The class's own run sees the program name and the arguments after the stem.
      std::vector<char*> args{argv[0]};
      for (int i = 2; i < argc; ++i) args.push_back(argv[i]);
      args.push_back(nullptr);
      return pvqtest::FailedOrAskedUnderALock(it->second(static_cast<int>(args.size()) - 1, args.data()));
    }
    if (std::strcmp(argv[1], "--list") != 0) std::fprintf(stderr, "No window test named %s.\n", argv[1]);
    std::printf("Window tests of this program:\n");
    for (const auto& [stem, run] : registry) std::printf("  %s\n", stem.c_str());
    return std::strcmp(argv[1], "--list") == 0 ? 0 : 2;
  }
  int failed = 0;
  for (const auto& [stem, run] : registry) {
    if (pvqtest::RunInChild(argv[0], stem) != 0) {
      std::fprintf(stderr, "FAILED: %s\n", stem.c_str());
      ++failed;
    }
  }
  return failed == 0 ? 0 : 1;
}
