/*
 * Starts a server script as a child process joined by two pipes, to its stdin and from its stdout.
 * Start() waits for the port line, then keeps the write end of the stdin pipe open in stdinFd_
 * while the server is wanted. Stop() closes that end and reaps the child; Start() calls it first,
 * so an object holds one server at a time.
 */
#include "servers/serverprocess.h"

#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pvtest {

std::string ServerScript(const std::string& name) {
  const char* src = std::getenv("PV_SOURCE_DIR");
  return std::string(src && *src ? src : ".") + "/tests/servers/" + name;
}

bool ServerProcess::Start(const std::string& what, const std::string& script,
                          const std::vector<std::string>& args, std::string& error) {
  Stop();
  int in[2], out[2];
  // O_CLOEXEC keeps these ends out of other servers started later, which would otherwise hold this
  // stdin open after Stop() closes it. The copies dup2() makes do not carry the flag.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
    error = "pipe failed";
    return false;
  }
  const std::string py = "/usr/bin/python3";
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(py.c_str()));
  argv.push_back(const_cast<char*>(script.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    execv(py.c_str(), argv.data());
    // _exit() leaves the exit handlers and stdio buffers copied from the parent alone.
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  stdinFd_ = in[1];
  if (pid_ < 0) {
    close(out[0]);
    error = "fork failed";
    return false;
  }
  // First line: "PORT <n>", within ten seconds.
  std::string line;
  pollfd p{out[0], POLLIN, 0};
  while (line.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
    char buf[256];
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    line.append(buf, static_cast<size_t>(n));
  }
  close(out[0]);
  if (line.rfind("PORT ", 0) != 0) {
    error = "the " + what + " did not start (" + py + " " + script + "): " + line;
    Stop();
    return false;
  }
  port_ = std::atoi(line.c_str() + 5);
  return port_ > 0;
}

void ServerProcess::Stop() {
  if (stdinFd_ >= 0) close(stdinFd_);
  stdinFd_ = -1;
  if (pid_ > 0) {
    // Closing stdin ends it; a stalled reply must not keep the test waiting.
    for (int i = 0; i < 50; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      usleep(20000);
    }
    kill(pid_, SIGKILL);
    // SIGKILL cannot be caught, so this blocking wait ends and leaves no zombie.
    waitpid(pid_, nullptr, 0);
  }
  pid_ = -1;
}

}  // namespace pvtest
