/*
 * Turns the routes a test adds into a JSON script file, runs the stub server on it and reads its
 * request log back. route() only fills routes_, and start() writes them out once, so a route added
 * later is not in the script of that run. Text crosses in both directions as one character per
 * byte: JsonString() escapes bytes as code points up to 0xFF, and requests() turns them back with
 * toLatin1().
 */
#include "servers/httpstub.h"

#include <fstream>
#include <sstream>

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

// Bodies go as hex so that NULs and bytes that form no valid text survive JSON; "GOOD" becomes
// 474f4f44.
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

std::string HttpStubScript() { return ServerScript("httpstub.py"); }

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
    // The inner scope closes the file, so the whole script is on disk before the server process
    // starts.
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
  if (!process_.Start("HTTP stub", HttpStubScript(), {script, log_}, error_)) return false;
  port_ = process_.port();
  return true;
}

void HttpStub::stop() { process_.Stop(); }

std::vector<StubRequest> HttpStub::requests() const {
  std::vector<StubRequest> result;
  std::ifstream in(log_, std::ios::binary);
  std::string line;
  // Each line is read as one JSON object; one that does not parse gives an empty object, hence a
  // request with n 0 and empty texts.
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
