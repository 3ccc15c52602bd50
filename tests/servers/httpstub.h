#pragma once
// A scripted HTTP service on 127.0.0.1 for tests that fetch from the web.
//
//   pvtest::HttpStub stub;
//   stub.route("/cgi-bin/ds_pids.prl", {{.body = ""}, {.body = "GOOD"}});
//   ASSERT_TRUE(stub.start()) << stub.error();
//   std::string url = stub.base() + "/cgi-bin/ds_pids.prl?1=AB1234";
//   ... fetch ...
//   EXPECT_EQ(stub.requests().size(), 2u);
//
// It runs tests/servers/httpstub.py under Debian's system interpreter
// (/usr/bin/python3) in its own process, so a blocking fetch in the test's
// thread is served. Replies of a route are served in order, the last one
// repeating; every request is logged (path, query as sent, Basic
// credentials) before it is answered. The server ends when this object is
// destroyed (its stdin closes) or at the time limit given to start().
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "servers/serverprocess.h"

namespace pvtest {

struct StubReply {
  int status = 200;
  std::string body{};         // bytes as sent
  int repeat = 1;             // the body sent this many times over
  double delay = 0;           // seconds before the reply
  std::string auth{};         // "user:password" required, else 401 "401 Unauthorized"
  bool cut = false;           // half the body, then the connection drops
  double stall = 0;           // seconds of silence after the headers
  std::map<std::string, std::string> headers{};
};

struct StubRequest {
  int n = 0;
  std::string path, query, target, user, password;
  std::vector<std::pair<std::string, std::string>> params;  // the query decoded
};

class HttpStub {
 public:
  HttpStub() = default;
  HttpStub(const HttpStub&) = delete;
  HttpStub& operator=(const HttpStub&) = delete;
  ~HttpStub();

  // Adds a route before start(); "*" matches every path.
  void route(const std::string& path, std::vector<StubReply> replies);
  // Starts the server; false (and error()) when it cannot run.
  bool start(double timeLimitSeconds = 300);
  void stop();

  int port() const { return port_; }
  std::string base() const;  // "http://127.0.0.1:<port>"
  const std::string& error() const { return error_; }
  // The requests logged so far, in order.
  std::vector<StubRequest> requests() const;

 private:
  std::vector<std::pair<std::string, std::vector<StubReply>>> routes_;
  std::string dir_, log_, error_;
  int port_ = 0;
  ServerProcess process_;
};

// The script's path in the source tree.
std::string HttpStubScript();

}  // namespace pvtest
