#include "platform/ftpsession.h"

#include <curl/curl.h>

#include "platform/disk.h"
#include "platform/filecalls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <mutex>
#include <random>
#include <vector>

namespace fs = std::filesystem;

namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool HasLineBreakOrNul(const std::string& s) {
  return s.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

std::string Escape(const std::string& piece) {
  std::string out;
  static const char* hex = "0123456789ABCDEF";
  for (unsigned char c : piece) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// The lines of a reply, split at LF with a CR before it dropped.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// Listing entries: the name with "/" for a folder.
void AddEntry(std::vector<std::string>& entries, const std::string& name, bool folder) {
  if (name == "." || name == ".." || !IsPlainFtpName(name)) return;
  entries.push_back(folder ? name + "/" : name);
}

// The entries sorted by name without regard to (ASCII) case, one a line.
std::string ListingText(std::vector<std::string> entries) {
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  std::stable_sort(entries.begin(), entries.end(), [&](const std::string& a, const std::string& b) {
    const std::string la = lower(a), lb = lower(b);
    return la != lb ? la < lb : a < b;
  });
  std::string text;
  for (const std::string& e : entries) text += e + "\r\n";
  return text;
}

// The absolute path of `name` in the absolute folder `folder`.
std::string InFolder(const std::string& folder, const std::string& name) {
  return (folder.empty() || folder.back() != '/' ? folder + "/" : folder) + name;
}

// host[:port] of the URL text, "" when it is not a plain host.
std::string HostOf(const std::string& url) {
  std::string rest = url;
  const size_t scheme = rest.find("://");
  if (scheme != std::string::npos) {
    std::string s = rest.substr(0, scheme);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (s != "ftp") return "";
    rest = rest.substr(scheme + 3);
  }
  rest = rest.substr(0, rest.find('/'));
  if (rest.empty()) return "";
  for (unsigned char c : rest)
    if (!(std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == ':' || c == '[' || c == ']'))
      return "";
  return rest;
}

}  // namespace

// --- Pieces ------------------------------------------------------------------------------------

bool IsPlainFtpName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         !HasLineBreakOrNul(name);
}

std::string ResolveFtpFolder(const std::string& current, const std::string& target) {
  if (HasLineBreakOrNul(target)) return "";
  std::vector<std::string> pieces;
  auto add = [&](const std::string& path) {
    size_t start = 0;
    while (start <= path.size()) {
      size_t end = path.find('/', start);
      if (end == std::string::npos) end = path.size();
      const std::string piece = path.substr(start, end - start);
      if (piece == "..") {
        if (!pieces.empty()) pieces.pop_back();
      } else if (!piece.empty() && piece != ".") {
        pieces.push_back(piece);
      }
      start = end + 1;
    }
  };
  if (target.empty() || target.front() != '/') add(current);
  add(target);
  std::string out;
  for (const std::string& p : pieces) out += "/" + p;
  return out.empty() ? "/" : out;
}

std::string FtpFolderUrlPath(const std::string& absoluteFolder) {
  std::string out = "/%2F/";
  size_t start = 0;
  while (start < absoluteFolder.size()) {
    size_t end = absoluteFolder.find('/', start);
    if (end == std::string::npos) end = absoluteFolder.size();
    const std::string piece = absoluteFolder.substr(start, end - start);
    if (!piece.empty()) out += Escape(piece) + "/";
    start = end + 1;
  }
  return out;
}

std::string ParsePwdReply(const std::string& line) {
  const size_t open = line.find('"');
  if (open == std::string::npos) return "";
  std::string out;
  for (size_t i = open + 1; i < line.size(); ++i) {
    if (line[i] != '"') {
      out += line[i];
    } else if (i + 1 < line.size() && line[i + 1] == '"') {
      out += '"';
      ++i;
    } else {
      return out;
    }
  }
  return "";  // no closing quote
}

std::string ListingFromMlsd(const std::string& reply) {
  std::vector<std::string> listing;
  for (const std::string& line : Lines(reply)) {
    // "fact=value;fact=value; name": the name follows the first "; ".
    const size_t sep = line.find("; ");
    if (sep == std::string::npos) continue;
    const std::string facts = line.substr(0, sep + 1);
    const std::string name = line.substr(sep + 2);
    std::string type;
    size_t start = 0;
    while (start < facts.size()) {
      size_t end = facts.find(';', start);
      if (end == std::string::npos) break;
      const std::string fact = facts.substr(start, end - start);
      const size_t eq = fact.find('=');
      if (eq != std::string::npos) {
        std::string key = fact.substr(0, eq);
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (key == "type") {
          type = fact.substr(eq + 1);
          for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
      }
      start = end + 1;
    }
    if (type == "file") AddEntry(listing, name, false);
    else if (type == "dir") AddEntry(listing, name, true);
    // cdir, pdir, links and unknown kinds are not listed
  }
  return ListingText(std::move(listing));
}

std::string ListingFromList(const std::string& reply) {
  std::vector<std::string> listing;
  for (const std::string& line : Lines(reply)) {
    // Fields separated by runs of blanks; the name is the rest of the line
    // after the fields of its form.
    std::vector<std::pair<size_t, size_t>> fields;  // start, end
    size_t i = 0;
    while (i < line.size() && fields.size() < 9) {
      while (i < line.size() && line[i] == ' ') ++i;
      if (i >= line.size()) break;
      const size_t start = i;
      while (i < line.size() && line[i] != ' ') ++i;
      fields.emplace_back(start, i);
    }
    auto field = [&](size_t k) { return line.substr(fields[k].first, fields[k].second - fields[k].first); };
    if (fields.size() >= 9 && std::string("-dl").find(line[0]) != std::string::npos &&
        field(0).size() == 10) {
      // Unix form: mode links owner group size month day time-or-year name
      if (line[0] == 'l') continue;
      AddEntry(listing, line.substr(fields[8].first), line[0] == 'd');
    } else if (fields.size() >= 4 && field(0).size() >= 8 && std::isdigit(static_cast<unsigned char>(line[0])) &&
               (field(0)[2] == '-' || field(0)[2] == '/')) {
      // DOS form: date time <DIR>-or-size name
      AddEntry(listing, line.substr(fields[3].first), field(2) == "<DIR>");
    }
  }
  return ListingText(std::move(listing));
}

namespace {

// The folder of the last 257 reply ("" when there is none or it is not an
// absolute path that can be named in a command).
std::string LastPwdAnswer(const std::vector<std::string>& replies) {
  for (auto it = replies.rbegin(); it != replies.rend(); ++it)
    if (it->rfind("257", 0) == 0) {
      const std::string answer = ParsePwdReply(*it);
      return !answer.empty() && answer.front() == '/' && !HasLineBreakOrNul(answer) ? answer : "";
    }
  return "";
}

}  // namespace

// --- The session -------------------------------------------------------------------------------

struct FtpSession::Request {
  std::string folder;  // absolute folder of the request ("" = the log-in folder)
  std::string file;    // a file in it, or "" for the folder itself
  bool noBody = true;
  const char* custom = nullptr;  // "MLSD"
  std::vector<std::string> quote, postQuote;
  std::FILE* upload = nullptr;
  std::FILE* download = nullptr;
  unsigned long long written = 0, handedToDisk = 0;
  std::string body;  // collected when download is null
  std::vector<std::string> replies;
  bool receiving = false;
  std::chrono::steady_clock::time_point lastPump{};
  FtpSession* session = nullptr;
};

namespace {

size_t OnHeader(char* data, size_t size, size_t n, void* user) {
  auto* r = static_cast<std::vector<std::string>*>(user);
  std::string line(data, size * n);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  r->push_back(std::move(line));
  return size * n;
}

}  // namespace

FtpSession::FtpSession() { GlobalInit(); }

FtpSession::~FtpSession() {
  if (curl_) curl_easy_cleanup(static_cast<CURL*>(curl_));
}

void FtpSession::Report(int state) {
  if (StateChanged) StateChanged(state);
}

void FtpSession::Fail(int code, const std::string& info) {
  responseCode_ = code;
  responseInfo_ = info;
  Report(kFtpError);
}

bool FtpSession::Run(Request& req) {
  const std::string host = HostOf(URL);
  if (host.empty()) {
    Fail(CURLE_URL_MALFORMAT, "Invalid server name: " + URL);
    return false;
  }
  if (!curl_) {
    curl_ = curl_easy_init();
    connected_ = false;
  }
  CURL* c = static_cast<CURL*>(curl_);
  curl_easy_reset(c);
  const long timeout = RequestTimeout > 0 ? RequestTimeout : 30;
  std::string url = "ftp://" + host;
  url += req.folder.empty() ? "/" : FtpFolderUrlPath(req.folder);
  if (!req.file.empty()) url += Escape(req.file);
  char errbuf[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(c, CURLOPT_USERNAME, UserName.c_str());
  curl_easy_setopt(c, CURLOPT_PASSWORD, Password.c_str());
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, timeout);
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, timeout);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_MULTICWD));
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &req.replies);
  curl_easy_setopt(c, CURLOPT_NOBODY, req.noBody ? 1L : 0L);
  if (req.custom) curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, req.custom);
  struct curl_slist* quote = nullptr;
  struct curl_slist* post = nullptr;
  for (const std::string& q : req.quote) quote = curl_slist_append(quote, q.c_str());
  for (const std::string& q : req.postQuote) post = curl_slist_append(post, q.c_str());
  if (quote) curl_easy_setopt(c, CURLOPT_QUOTE, quote);
  if (post) curl_easy_setopt(c, CURLOPT_POSTQUOTE, post);
  req.session = this;
  if (req.upload) {
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READDATA, req.upload);
    curl_easy_setopt(c, CURLOPT_READFUNCTION,
                     +[](char* buf, size_t size, size_t n, void* f) -> size_t {
                       return std::fread(buf, size, n, static_cast<std::FILE*>(f)) * size;
                     });
  }
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &req);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t n, void* user) -> size_t {
    auto* r = static_cast<Request*>(user);
    if (!r->receiving) {
      r->receiving = true;
      r->session->Report(kFtpReceiving);
    }
    const size_t bytes = size * n;
    if (r->download) {
      if (std::fwrite(data, 1, bytes, r->download) != bytes) return 0;
      // Hands what has come so far to the disk while the rest arrives, so
      // the flush at the end has little left to wait for.
      r->written += bytes;
      if (r->written - r->handedToDisk >= (8u << 20) && std::fflush(r->download) == 0) {
        ::sync_file_range(fileno(r->download), static_cast<off_t>(r->handedToDisk),
                          static_cast<off_t>(r->written - r->handedToDisk), SYNC_FILE_RANGE_WRITE);
        r->handedToDisk = r->written;
      }
      return bytes;
    }
    r->body.append(data, bytes);
    return bytes;
  });
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &req);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION,
                   +[](void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
                     auto* r = static_cast<Request*>(user);
                     FtpSession* s = r->session;
                     const auto now = std::chrono::steady_clock::now();
                     if (s->Pump && now - r->lastPump >= std::chrono::milliseconds(50)) {
                       r->lastPump = now;
                       s->Pump();
                     }
                     return s->cancel_ ? 1 : 0;
                   });

  busy_ = true;
  cancel_ = false;
  data_.clear();
  responseCode_ = 0;
  responseInfo_.clear();
  if (!connected_) Report(kFtpConnecting);
  Report(kFtpRequesting);
  const CURLcode rc = curl_easy_perform(c);
  curl_slist_free_all(quote);
  curl_slist_free_all(post);
  busy_ = false;

  long reply = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply);
  if (rc == CURLE_OK) {
    if (!connected_) Report(kFtpConnected);
    connected_ = true;
    Report(kFtpRequestSent);
    if (req.receiving) Report(kFtpResponseReceived);
    return true;  // the caller completes
  }
  // The last reply line of the server that says what went wrong.
  std::string serverText;
  for (auto it = req.replies.rbegin(); it != req.replies.rend(); ++it) {
    if (it->size() >= 3 && (it->front() == '4' || it->front() == '5')) {
      serverText = *it;
      break;
    }
  }
  std::string why = curl_easy_strerror(rc);
  if (errbuf[0]) why = errbuf;
  if (rc == CURLE_LOGIN_DENIED) {
    connected_ = false;
    Fail(kFtpLoginRefused, serverText.empty() ? why : serverText);
    return false;
  }
  if (rc == CURLE_ABORTED_BY_CALLBACK) {
    Fail(rc, "The transfer was cancelled.");
  } else if (rc == CURLE_OPERATION_TIMEDOUT) {
    Fail(rc, "The server did not answer within " + std::to_string(timeout) + " seconds.");
  } else if (!serverText.empty()) {
    Fail(static_cast<int>(reply), serverText);
  } else {
    Fail(rc, why);
  }
  // A connection that could not be made, or that the server dropped, is
  // gone; the next command makes a new one.
  if (rc == CURLE_COULDNT_CONNECT || rc == CURLE_COULDNT_RESOLVE_HOST || rc == CURLE_GOT_NOTHING ||
      rc == CURLE_RECV_ERROR || rc == CURLE_SEND_ERROR || rc == CURLE_OPERATION_TIMEDOUT ||
      rc == CURLE_FTP_WEIRD_SERVER_REPLY || rc == CURLE_WEIRD_SERVER_REPLY) {
    const bool was = connected_;
    connected_ = false;
    curl_easy_cleanup(c);
    curl_ = nullptr;
    if (was) Report(kFtpDisconnected);
  }
  return false;
}

int FtpSession::Pwd() {
  if (busy_) return kFtpStillExecuting;
  Request req;
  req.folder = folder_;
  req.postQuote = {"PWD"};
  if (!Run(req)) return 0;
  const std::string answer = LastPwdAnswer(req.replies);
  if (answer.empty()) {
    Fail(0, "The server did not name its current folder.");
    return 0;
  }
  folder_ = answer;
  data_ = answer;
  Report(kFtpCompleted);
  return 0;
}

int FtpSession::Dir() {
  if (busy_) return kFtpStillExecuting;
  Request req;
  req.folder = folder_;
  req.noBody = false;
  req.custom = mlsd_ ? "MLSD" : nullptr;
  bool ok = Run(req);
  if (!ok && mlsd_ && (responseCode_ == 500 || responseCode_ == 502 || responseCode_ == 504)) {
    // A server without MLSD: its LIST reply is read instead.
    mlsd_ = false;
    Request again;
    again.folder = folder_;
    again.noBody = false;
    if (Run(again)) {
      data_ = ListingFromList(again.body);
      Report(kFtpCompleted);
    }
    return 0;
  }
  if (!ok) return 0;
  data_ = mlsd_ ? ListingFromMlsd(req.body) : ListingFromList(req.body);
  Report(kFtpCompleted);
  return 0;
}

int FtpSession::Cd(const std::string& folder) {
  if (busy_) return kFtpStillExecuting;
  const std::string target = ResolveFtpFolder(folder_.empty() ? "/" : folder_, folder);
  if (target.empty()) {
    Fail(0, "Invalid folder name.");
    return 0;
  }
  Request req;
  req.folder = target;
  req.postQuote = {"PWD"};
  if (!Run(req)) return 0;
  const std::string answer = LastPwdAnswer(req.replies);
  folder_ = answer.empty() ? target : answer;
  Report(kFtpCompleted);
  return 0;
}

int FtpSession::Get(const std::string& remote, const std::string& localPath, OldVersion old) {
  if (busy_) return kFtpStillExecuting;
  if (!IsPlainFtpName(remote)) {
    Fail(0, "Invalid file name: " + remote);
    return 0;
  }
  // The local file as it stands on disk (its folder may be named in another
  // case); the download goes to a new scratch file beside it.
  const fs::path target = disk::Find(fs::path(localPath));
  const fs::path scratch = ScratchPathBeside(target);
  std::FILE* f = fileio::OpenStream(scratch, "wbx");
  if (!f) {
    Fail(0, "Unable to write in " + target.parent_path().string());
    return 0;
  }
  Request req;
  req.folder = folder_;
  req.file = remote;
  req.noBody = false;
  req.download = f;
  const bool ok = Run(req);
  const bool flushed = fileio::SyncStream(f);
  const bool closed = fileio::CloseStream(f);
  if (!ok) {
    disk::RemoveQuietly(disk::Exact(scratch));
    return 0;
  }
  if (!flushed || !closed) {
    disk::RemoveQuietly(disk::Exact(scratch));
    Fail(0, "Unable to write " + target.string());
    return 0;
  }
  if (const std::string why = ReplaceFileWith(target, scratch, old); !why.empty()) {
    disk::RemoveQuietly(disk::Exact(scratch));
    Fail(0, why);
    return 0;
  }
  Report(kFtpCompleted);
  return 0;
}

int FtpSession::Send(const std::string& localPath, const std::string& remote) {
  if (busy_) return kFtpStillExecuting;
  if (!IsPlainFtpName(remote)) {
    Fail(0, "Invalid file name: " + remote);
    return 0;
  }
  std::FILE* f = fileio::OpenStream(disk::Find(fs::path(localPath)), "rb");
  if (!f) {
    Fail(0, "Unable to read " + localPath);
    return 0;
  }
  const std::string scratch = ServerScratchName(remote);
  Request req;
  req.folder = folder_;
  req.file = scratch;
  req.noBody = false;
  req.upload = f;
  const bool ok = Run(req);
  fileio::CloseStream(f);
  if (!ok) {
    // What came over goes, while the connection lasts; the old file was
    // never touched.
    if (connected_) {
      const int code = responseCode_;
      const std::string info = responseInfo_;
      Request drop;
      drop.folder = folder_;
      drop.quote = {"DELE " + InFolder(folder_, scratch)};
      RunQuietly(drop);
      responseCode_ = code;
      responseInfo_ = info;
    }
    return 0;
  }
  if (RenameUploadOver(scratch, remote)) Report(kFtpCompleted);
  return 0;
}

bool FtpSession::RunQuietly(Request& req) {
  std::function<void(int)> told = std::move(StateChanged);
  StateChanged = nullptr;
  const bool ok = Run(req);
  StateChanged = std::move(told);
  return ok;
}

bool FtpSession::RenameUploadOver(const std::string& scratch, const std::string& remote) {
  const bool wasConnected = connected_;
  const std::string hidden = InFolder(folder_, scratch);
  const std::string target = InFolder(folder_, remote);
  Request rename;
  rename.folder = folder_;
  rename.quote = {"RNFR " + hidden, "RNTO " + target};
  bool ok = RunQuietly(rename);
  // A server that renames over no existing file took the scratch name
  // (350) and refused the new one. The server's file is never removed
  // before the new one stands at its name: it is moved aside to a hidden
  // name of its own, the upload takes the name, and only then does the old
  // one go. Where the old file cannot be moved aside (no old file, or a
  // server that refuses every rename) the refusal stands and the old file
  // stays as it was; where the upload then cannot take the name, the old
  // one is put back.
  bool fromTaken = false, toRefused = false;
  for (const std::string& line : rename.replies) {
    if (line.starts_with("350")) fromTaken = true;
    else if (fromTaken && (line.starts_with("4") || line.starts_with("5"))) toRefused = true;
  }
  std::string oldAside;  // where the server's file stands when it could not be put back
  if (!ok && fromTaken && toRefused && connected_) {
    const int code = responseCode_;
    const std::string info = responseInfo_;
    std::string aside = ServerScratchName(remote);
    aside.replace(aside.size() - 5, 5, ".old");
    aside = InFolder(folder_, aside);
    Request moveAside;
    moveAside.folder = folder_;
    moveAside.quote = {"RNFR " + target, "RNTO " + aside};
    if (RunQuietly(moveAside)) {
      Request again;
      again.folder = folder_;
      again.quote = rename.quote;
      ok = RunQuietly(again);
      Request after;
      after.folder = folder_;
      if (ok) {
        after.quote = {"DELE " + aside};
        RunQuietly(after);
      } else if (connected_) {
        after.quote = {"RNFR " + aside, "RNTO " + target};
        if (!RunQuietly(after)) oldAside = aside;
      } else {
        oldAside = aside;
      }
    }
    if (!ok && connected_) {
      responseCode_ = code;
      responseInfo_ = info;
    }
  }
  if (ok) return true;
  // The whole upload stays on the server under its hidden name: the
  // message says where, so that the user can take it up from there.
  responseInfo_ += "\r\nThe upload is on the server as " + hidden;
  if (!oldAside.empty()) responseInfo_ += "\r\nThe server's old " + remote + " is on the server as " + oldAside;
  Report(kFtpError);
  if (wasConnected && !connected_) Report(kFtpDisconnected);
  return false;
}

std::string ServerScratchName(const std::string& remote) {
  static std::mt19937 rng{std::random_device{}()};
  char tag[9];
  std::snprintf(tag, sizeof tag, "%08x", static_cast<unsigned>(rng()));
  return "." + remote + "." + tag + ".part";
}

int FtpSession::Delete(const std::string& name) {
  if (busy_) return kFtpStillExecuting;
  const bool folder = !name.empty() && name.back() == '/';
  const std::string plain = folder ? name.substr(0, name.size() - 1) : name;
  if (!IsPlainFtpName(plain)) {
    Fail(0, "Invalid file name: " + name);
    return 0;
  }
  Request req;
  req.folder = folder_;
  req.quote = {(folder ? "RMD " : "DELE ") + InFolder(folder_, plain)};
  if (Run(req)) Report(kFtpCompleted);
  return 0;
}

int FtpSession::MkDir(const std::string& name) {
  if (busy_) return kFtpStillExecuting;
  if (!IsPlainFtpName(name)) {
    Fail(0, "Invalid folder name: " + name);
    return 0;
  }
  Request req;
  req.folder = folder_;
  req.quote = {"MKD " + InFolder(folder_, name)};
  if (Run(req)) Report(kFtpCompleted);
  return 0;
}

int FtpSession::Rename(const std::string& oldName, const std::string& newName) {
  if (busy_) return kFtpStillExecuting;
  if (!IsPlainFtpName(oldName) || !IsPlainFtpName(newName)) {
    Fail(0, "Invalid file name: " + (IsPlainFtpName(oldName) ? newName : oldName));
    return 0;
  }
  // A name the folder holds already (in any case, as the PC side judges
  // it; the file itself in another case aside) is refused, as the PC
  // side's rename refuses it: a server's RNTO replaces that file without a
  // word. The folder is listed afresh for the question.
  Request list;
  list.folder = folder_;
  list.noBody = false;
  list.custom = mlsd_ ? "MLSD" : nullptr;
  bool listed = RunQuietly(list);
  if (!listed && mlsd_ && (responseCode_ == 500 || responseCode_ == 502 || responseCode_ == 504)) {
    mlsd_ = false;  // a server without MLSD: its LIST reply is read instead
    list = Request{};
    list.folder = folder_;
    list.noBody = false;
    listed = RunQuietly(list);
  }
  if (!listed) {
    Fail(responseCode_, responseInfo_);
    return 0;
  }
  const std::string names = mlsd_ ? ListingFromMlsd(list.body) : ListingFromList(list.body);
  const auto lower = [](std::string t) {
    for (char& c : t) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return t;
  };
  for (std::size_t from = 0; from < names.size();) {
    std::size_t end = names.find("\r\n", from);
    if (end == std::string::npos) end = names.size();
    std::string name = names.substr(from, end - from);
    from = end + 2;
    if (!name.empty() && name.back() == '/') name.pop_back();
    if (name != oldName && lower(name) == lower(newName)) {
      Fail(0, "Rename refused: the name " + name + " is taken on the server.");
      return 0;
    }
  }
  Request req;
  req.folder = folder_;
  req.quote = {"RNFR " + InFolder(folder_, oldName), "RNTO " + InFolder(folder_, newName)};
  if (Run(req)) Report(kFtpCompleted);
  return 0;
}

void FtpSession::Close() {
  if (busy_) {
    cancel_ = true;
    return;
  }
  Report(kFtpDisconnecting);
  if (curl_) {
    // Cleaning the handle up sends QUIT on its open connection.
    curl_easy_cleanup(static_cast<CURL*>(curl_));
    curl_ = nullptr;
  }
  connected_ = false;
  folder_.clear();
  Report(kFtpDisconnected);
}
