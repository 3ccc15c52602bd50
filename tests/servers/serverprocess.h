#pragma once
// A test server script run under Debian's system interpreter
// (/usr/bin/python3) in its own process. The script prints "PORT <n>" as its
// first line and serves until its stdin closes; Stop() closes it and, when
// the script does not end within a second, kills it.
#include <string>
#include <vector>

namespace pvtest {

class ServerProcess {
 public:
  ServerProcess() = default;
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;
  ~ServerProcess() { Stop(); }

  // Runs `script` with `args`; false with `error` when it did not report its
  // port within ten seconds. `what` names the server in the error.
  bool Start(const std::string& what, const std::string& script, const std::vector<std::string>& args,
             std::string& error);
  void Stop();
  int port() const { return port_; }
  bool running() const { return pid_ > 0; }

 private:
  int port_ = 0;
  int pid_ = -1;
  int stdinFd_ = -1;
};

// A script of tests/servers/ in the source tree.
std::string ServerScript(const std::string& name);

}  // namespace pvtest
