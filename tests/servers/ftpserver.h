#pragma once
// A real FTP server (python3-pyftpdlib) on 127.0.0.1 for tests.
//
//   pvtest::FtpServer server;             // root: a fresh folder
//   pvtest::WriteBytes(server.root() / "a.txt", "a\n");
//   ASSERT_TRUE(server.start()) << server.error();
//   session.URL = server.url();           // "FTP://127.0.0.1:<port>"
//   ...
//   server.commands();                    // every command line received
//
// One user (user() / password()) whose home is root(). Options of
// tests/servers/ftpserver.py play a misbehaving server ("stall=RETR:5",
// "drop=RETR", "garbage", "nomlsd", "norenameover", "norename",
// "start=/home/user"). The server ends
// when this object is destroyed, or with stop().
#include <filesystem>
#include <string>
#include <vector>

#include "servers/serverprocess.h"

namespace pvtest {

class FtpServer {
 public:
  FtpServer();
  ~FtpServer() { stop(); }

  bool start(const std::vector<std::string>& options = {});
  void stop() { process_.Stop(); }

  const std::filesystem::path& root() const { return root_; }
  int port() const { return process_.port(); }
  std::string host() const { return "127.0.0.1:" + std::to_string(port()); }
  std::string url() const { return "FTP://" + host(); }
  const std::string& user() const { return user_; }
  const std::string& password() const { return password_; }
  const std::string& error() const { return error_; }
  // The command lines received so far, in order (PASS shown as "PASS ***").
  std::vector<std::string> commands() const;

 private:
  std::filesystem::path root_, log_;
  std::string user_ = "surveyor", password_ = "s3cret pass", error_;
  ServerProcess process_;
};

}  // namespace pvtest
