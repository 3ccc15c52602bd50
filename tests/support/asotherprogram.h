#pragma once
// Two programs side by side: this test program run again, one test function
// of it only, as the other program, with the data folder of this one. The
// caller names what the other run does through PV_OTHER_* variables; the
// other run takes its place with TakeTheOtherProgramsPlace.
#include <QString>
#include <QtGlobal>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "store/programwide.h"

namespace pvtest {

// Runs `program` (this test program) again with only `test`'s function
// `function`, `env` and PV_OTHER_DATA (this run's data folder) set in its
// environment; its exit status, -1 when it could not run or did not exit.
inline int RunThisProgramAsTheOther(const char* program, const char* test, const char* function,
                                    const std::vector<std::pair<std::string, std::string>>& env) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    setenv("PV_OTHER_DATA", qEnvironmentVariable("XDG_DATA_HOME").toStdString().c_str(), 1);
    execl("/proc/self/exe", program, test, function, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// In the other run: the data folder made the caller's and the program's
// title the one PV_OTHER_TITLE names; that title, empty when this run is
// not the other program's (nothing then changed).
inline QString TakeTheOtherProgramsPlace() {
  const QString title = qEnvironmentVariable("PV_OTHER_TITLE");
  if (title.isEmpty()) return title;
  qputenv("XDG_DATA_HOME", qgetenv("PV_OTHER_DATA"));
  strProgramTitle = title.toStdString();
  return title;
}

}  // namespace pvtest
