#include "servers/httpstub.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "support/testenv.h"

namespace pvtest {

namespace {

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  static const char* hex = "0123456789abcdef";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      out += "\\u00";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string Hex(const std::string& bytes) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += hex[c >> 4];
    out += hex[c & 15];
  }
  return out;
}

std::string ReplyJson(const StubReply& r) {
  std::ostringstream j;
  j << "{\"status\":" << r.status << ",\"body_hex\":\"" << Hex(r.body) << "\",\"repeat\":" << r.repeat
    << ",\"delay\":" << r.delay << ",\"stall\":" << r.stall << ",\"cut\":" << (r.cut ? "true" : "false");
  if (!r.auth.empty()) j << ",\"auth\":" << JsonString(r.auth);
  j << ",\"headers\":{";
  bool first = true;
  for (const auto& [k, v] : r.headers) {
    j << (first ? "" : ",") << JsonString(k) << ":" << JsonString(v);
    first = false;
  }
  j << "}}";
  return j.str();
}

}  // namespace

std::string HttpStubScript() {
  const char* src = std::getenv("PV_SOURCE_DIR");
  return std::string(src && *src ? src : ".") + "/tests/servers/httpstub.py";
}

HttpStub::~HttpStub() { stop(); }

void HttpStub::route(const std::string& path, std::vector<StubReply> replies) {
  routes_.emplace_back(path, std::move(replies));
}

std::string HttpStub::base() const { return "http://127.0.0.1:" + std::to_string(port_); }

bool HttpStub::start(double timeLimitSeconds) {
  dir_ = MakeTempDir("httpstub").string();
  const std::string script = dir_ + "/script.json";
  log_ = dir_ + "/requests.jsonl";
  {
    std::ofstream out(script, std::ios::binary);
    out << "{\"time_limit\":" << timeLimitSeconds << ",\"routes\":[";
    for (size_t i = 0; i < routes_.size(); ++i) {
      out << (i ? "," : "") << "{\"path\":" << JsonString(routes_[i].first) << ",\"replies\":[";
      for (size_t k = 0; k < routes_[i].second.size(); ++k)
        out << (k ? "," : "") << ReplyJson(routes_[i].second[k]);
      out << "]}";
    }
    out << "]}";
  }
  std::ofstream(log_).close();

  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
    error_ = "pipe failed";
    return false;
  }
  const std::string py = "/usr/bin/python3", stub = HttpStubScript();
  pid_ = fork();
  if (pid_ == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    execl(py.c_str(), py.c_str(), stub.c_str(), script.c_str(), log_.c_str(), nullptr);
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  stdinFd_ = in[1];
  if (pid_ < 0) {
    close(out[0]);
    error_ = "fork failed";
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
    error_ = "the HTTP stub did not start (" + py + " " + stub + "): " + line;
    stop();
    return false;
  }
  port_ = std::atoi(line.c_str() + 5);
  return port_ > 0;
}

void HttpStub::stop() {
  if (stdinFd_ >= 0) close(stdinFd_);
  stdinFd_ = -1;
  if (pid_ > 0) {
    // Closing stdin ends it; a stalled reply thread must not keep the test waiting.
    for (int i = 0; i < 50; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      usleep(20000);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  pid_ = -1;
}

std::vector<StubRequest> HttpStub::requests() const {
  std::vector<StubRequest> result;
  std::ifstream in(log_, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
    auto text = [&](const char* k) { return o.value(k).toString().toLatin1().toStdString(); };
    StubRequest r{o.value("n").toInt(), text("path"), text("query"), text("target"), text("user"),
                  text("password"), {}};
    for (const QJsonValue& pair : o.value("params").toArray()) {
      const QJsonArray kv = pair.toArray();
      r.params.emplace_back(kv.at(0).toString().toLatin1().toStdString(),
                            kv.at(1).toString().toLatin1().toStdString());
    }
    result.push_back(std::move(r));
  }
  return result;
}

}  // namespace pvtest
