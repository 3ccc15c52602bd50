/*
 * Sends blocking GET requests with libcurl and hands back text or raw bytes with an error text
 * beside them. A text request runs from FetchUrl through FetchText to HttpGet; ReplyText then
 * settles the character set, and the test in the rules decides between stopping and another try.
 * FetchBytes takes HttpGet's body as it came. Requests share two pieces of state: Inet1, whose
 * user name and password carry over from one log-in to later requests, and the hooks, through
 * which log-in, waiting and the busy pointer reach the windows. IsAgencyUrl decides which requests
 * carry the credentials.
 */
#include "datasheet/webrequest.h"

#include <curl/curl.h>

#include <cctype>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/cp1252.h"
#include "platform/programstate.h"
#include "platform/settings.h"
#include "store/anglehelpers.h"
#include "store/programwide.h"
#include "store/websettings.h"
#include "store/startup.h"
#include "store/texthelpers.h"

InternetTransfer Inet1;

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr int kTries = 5;
constexpr int kPauseSeconds = 5;
// A reply larger than this is cut off as an error rather than filling memory.
constexpr size_t kMaxReplyBytes = size_t{512} << 20;

// Escape and HttpGet both come through here because either may be the first to use curl; call_once
// makes a second thread wait until the set-up is done.
void InitCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// tooLarge tells Collect's own stop from other write errors, which curl reports with the same
// code; HttpGet reads it to choose the message.
struct Sink {
  std::string* body;
  bool tooLarge = false;
};

// curl calls this for each piece of the body. The size is tested before appending, so the body
// never grows past the limit, and a return value other than n makes curl end the transfer.
size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  if (sink->body->size() + n > kMaxReplyBytes) {
    sink->tooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  sink->body->append(data, n);
  return n;
}

struct Origin {
  std::string scheme, host, port;
  bool hasUser = false;
  bool valid = false;
};

// Splits a URL into the parts IsAgencyUrl compares. The parts are upper-cased so that case makes
// no difference, and a port left out is filled in from the scheme: https without a port equals
// https with 443. A URL that does not parse, such as one without a scheme, stays invalid and so
// matches nothing.
Origin OriginOf(const std::string& url) {
  Origin o;
  CURLU* u = curl_url();
  if (!u) return o;
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    char* part = nullptr;
    // curl_url_get allocates the part, so it is copied and freed here; an absent part returns
    // false and leaves `into` unchanged.
    auto get = [&](CURLUPart which, unsigned flags, std::string& into) {
      if (curl_url_get(u, which, &part, flags) != CURLUE_OK) return false;
      into = UpperAscii(part);
      curl_free(part);
      return true;
    };
    std::string user;
    o.hasUser = get(CURLUPART_USER, 0, user) || get(CURLUPART_PASSWORD, 0, user);
    o.valid = get(CURLUPART_SCHEME, 0, o.scheme) && get(CURLUPART_HOST, 0, o.host) &&
              get(CURLUPART_PORT, CURLU_DEFAULT_PORT, o.port);
  }
  curl_url_cleanup(u);
  return o;
}

std::string Escape(const std::string& value) {
  InitCurl();
  char* e = curl_easy_escape(nullptr, value.data(), static_cast<int>(value.size()));
  std::string out = e ? e : "";
  curl_free(e);
  return out;
}

void Busy(bool on) {
  if (CurrentWebHooks().busy) CurrentWebHooks().busy(on);
}

void Pause() {
  if (CurrentWebHooks().wait)
    CurrentWebHooks().wait(kPauseSeconds);
  else
    std::this_thread::sleep_for(std::chrono::seconds(kPauseSeconds));
}

// Turns the busy pointer off however the request ends.
struct BusyScope {
  BusyScope() { Busy(true); }
  ~BusyScope() { Busy(false); }
};

}  // namespace

WebHooks& CurrentWebHooks() {
  static WebHooks hooks;
  return hooks;
}

// Assigns into the existing objects instead of replacing them, so references from
// CurrentWebHooks() stay valid.
void ResetWebLayer() {
  CurrentWebHooks() = WebHooks{};
  Inet1 = InternetTransfer{};
}
PV_PROGRAM_STATE(ResetWebLayer);

// All trailing slashes go because the paths joined to the host begin with one.
std::string AgencyHost() {
  std::string host = GetSetting(strProgramTitle, "Settings", "AgencyHost", "");
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host;
}

// Pairs keep their order: {"pid", "AB 1"} gives "pid=AB%201". Even an empty pair adds "=", so a
// non-empty q reliably means that a separator is due.
std::string BuildQuery(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string q;
  for (const auto& [key, value] : pairs) {
    if (!q.empty()) q += '&';
    q += Escape(key) + "=" + Escape(value);
  }
  return q;
}

std::string AgencyUrl(const std::string& path,
                      const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string url = AgencyHost() + path;
  if (!pairs.empty()) url += "?" + BuildQuery(pairs);
  return url;
}

bool IsAgencyUrl(const std::string& url) {
  const std::string host = AgencyHost();
  if (host.empty()) return false;
  const Origin a = OriginOf(host), b = OriginOf(url);
  return a.valid && b.valid && !b.hasUser && a.scheme == b.scheme && a.host == b.host &&
         a.port == b.port;
}

// Makes one request without retrying or judging the status: a 404 comes back with `error` empty.
// After a failed transfer the body may hold a partial reply, so callers must look at `error`
// first.
HttpReply HttpGet(const std::string& url) {
  HttpReply r;
  const std::string scheme = UpperAscii(url.substr(0, 8));
  if (scheme.rfind("HTTP://", 0) != 0 && scheme.rfind("HTTPS://", 0) != 0) {
    const std::string host = AgencyHost();
    if (host.empty())
      r.error = AgencyHostNotSetMessage();
    else if (url.rfind(host, 0) == 0)
      r.error = "Not a web address: " + url + "\r\nCorrect the agency web host in " + WebSettingsMenuPath() + ".";
    else
      r.error = "Not a web address: " + url;
    return r;
  }
  InitCurl();
  CURL* c = curl_easy_init();
  if (!c) {
    r.error = "The transfer could not be started.";
    return r;
  }
  char errbuf[CURL_ERROR_SIZE] = {0};
  const WebHooks& hooks = CurrentWebHooks();
  // curl_easy_setopt is variadic and reads numeric options as long, hence the L suffixes, the long
  // time-outs in the hooks and the cast further down.
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // Keeps a redirect from leading to another kind of address, such as a local file; a sixth
  // redirect in a row fails the transfer.
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_UNRESTRICTED_AUTH, 0L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, hooks.connectTimeoutSeconds);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, hooks.requestTimeoutSeconds);
  curl_easy_setopt(c, CURLOPT_USERAGENT, strProgramTitle.c_str());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Collect);
  Sink sink{&r.body};
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  if ((!Inet1.UserName.empty() || !Inet1.Password.empty()) && IsAgencyUrl(url)) {
    curl_easy_setopt(c, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_easy_setopt(c, CURLOPT_USERNAME, Inet1.UserName.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, Inet1.Password.c_str());
  }
  const CURLcode code = curl_easy_perform(c);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
  // The pointer belongs to the handle, so the text must be copied before curl_easy_cleanup.
  const char* contentType = nullptr;
  if (curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
    r.contentType = contentType;
  curl_easy_cleanup(c);
  if (code != CURLE_OK) {
    // curl does not fill errbuf for every failure; the general text for the code stands in when it
    // is empty.
    r.error = sink.tooLarge ? "The reply is too large."
                  : (errbuf[0] ? std::string(errbuf) : std::string(curl_easy_strerror(code)));
  }
  return r;
}

namespace {

// The value of `charset=` in a header or attribute text, in lower case.
std::string CharsetIn(std::string_view text) {
  const std::string lower = LowerAscii(text);
  const std::size_t key = lower.find("charset");
  if (key == std::string::npos) return {};
  // Skips the seven letters of "charset". From "text/html; charset=UTF-8" the result is "utf-8";
  // blanks and an opening quote before the value are passed over, and the value ends at the first
  // character that cannot belong to a name.
  std::size_t at = key + 7;
  while (at < lower.size() && lower[at] == ' ') ++at;
  if (at >= lower.size() || lower[at] != '=') return {};
  ++at;
  while (at < lower.size() && (lower[at] == ' ' || lower[at] == '"' || lower[at] == '\'')) ++at;
  std::size_t end = at;
  while (end < lower.size() && (std::isalnum(static_cast<unsigned char>(lower[end])) || lower[end] == '-' ||
                                lower[end] == '_' || lower[end] == ':' || lower[end] == '.'))
    ++end;
  return lower.substr(at, end - at);
}

}  // namespace

std::string ReplyCharset(std::string_view contentType, std::string_view body) {
  if (std::string said = CharsetIn(contentType); !said.empty()) return said;
  // A page that says it in its head: the <meta> tags of its first 1,024 bytes.
  const std::string head = LowerAscii(body.substr(0, 1024));
  // A tag cut off by the 1,024-byte limit is searched up to the end of the head.
  for (std::size_t meta = head.find("<meta"); meta != std::string::npos; meta = head.find("<meta", meta + 5)) {
    const std::size_t close = head.find('>', meta);
    if (std::string said = CharsetIn(std::string_view(head).substr(meta, close == std::string::npos
                                                                             ? std::string::npos
                                                                             : close - meta));
        !said.empty())
      return said;
  }
  return {};
}

std::string ReplyText(std::string_view body, std::string_view contentType) {
  const std::string charset = ReplyCharset(contentType, body);
  if (charset != "utf-8" && charset != "utf8") return std::string(body);
  return Utf8ToCp1252(body, [](char32_t code) { return "&#" + std::to_string(static_cast<unsigned long>(code)) + ";"; });
}

// Order matters, since the first match decides: a reply holding both "ERROR REPORT" and the driver
// name stops without a retry. TestReply upper-cases the reply, so entries must be in capitals to
// match.
const std::vector<ReplyTest>& ReplyTests() {
  static const std::vector<ReplyTest> tests = {
      {"INPUT INCOMPLETE", "Invalid input data!", false},
      {"ERROR REPORT", "Error running servlet.\r\nContact QZV to report problem.", false},
      {"TEMPORARILY UNAVAILABLE", "Server is temporarily unavailable!", true},
      {nullptr, "Request timeout.\r\nNo response received.", true},
      {"COM.SYBASE.JDBC2.JDBC.SYBDRIVER",
       "Error running servlet.\r\nContact QZV to report problem.\r\nERROR: COM.SYBASE.JDBC2.JDBC.SYBDRIVER",
       true},
  };
  return tests;
}

// The table goes before the status. An empty 404 reply therefore gives the time-out message and a
// retry under ReplyTests, while a 404 with an ordinary page gives "HTTP error 404" and stops.
ReplyVerdict TestReplyWith(const std::vector<ReplyTest>& tests, std::string_view reply, long status,
                           bool exactCase) {
  const std::string upper = exactCase ? std::string() : UpperAscii(reply);
  const std::string_view seen = exactCase ? reply : std::string_view(upper);
  for (const ReplyTest& t : tests) {
    if (t.contains ? seen.find(t.contains) != std::string_view::npos : seen.empty())
      return {t.message, t.retry};
  }
  if (status >= 400) return {"HTTP error " + std::to_string(status), false};
  return {};
}

ReplyVerdict TestReply(std::string_view reply, long status) {
  return TestReplyWith(ReplyTests(), reply, status, false);
}

bool IsRefusal(std::string_view reply, long status) {
  return status == 401 || reply.find("Unauthorized") != std::string_view::npos;
}

void FetchUrl(const std::string& URL, std::string& Reply, std::string& ErrMsg) {
  static const FetchRules rules{&TestReply, "Internet access failed!", true};
  FetchText(URL, Reply, ErrMsg, rules);
}

// Log-ins repeat within one try until the reply is no refusal, the user cancels or the transfer
// fails; they do not use up the five tries. When every try asks for a retry, the last message and
// the last reply remain.
void FetchText(const std::string& URL, std::string& Reply, std::string& ErrMsg, const FetchRules& rules) {
  Reply.clear();
  ErrMsg.clear();
  Inet1.URL = URL;
  BusyScope busy;
  for (int attempt = 1; attempt <= kTries; ++attempt) {
    HttpReply r = HttpGet(URL);
    while (r.error.empty()) {
      Reply = ReplyText(r.body, r.contentType);
      if (!IsRefusal(r.body, r.status)) break;
      // Credentials go to the agency host only, so there is nothing to ask
      // for elsewhere.
      LoginAnswer login;
      if (IsAgencyUrl(URL) && CurrentWebHooks().login) {
        // The busy pointer is off while the dialog is open and on again before the request is
        // resent; BusyScope turns it off on every return.
        Busy(false);
        login = CurrentWebHooks().login();
        Busy(true);
      }
      if (!login.succeeded) {
        ErrMsg = rules.loginCancelled;
        return;
      }
      // Stored before the resend because HttpGet takes the credentials from Inet1.
      Inet1.UserName = login.userName;
      Inet1.Password = login.password;
      r = HttpGet(URL);
    }
    if (!r.error.empty()) {
      // Appended, not assigned: when an earlier try asked for a retry, its message stays in front
      // of the transfer's description.
      ErrMsg += kCrLf + r.error;
      return;
    }
    const ReplyVerdict v = rules.test(Reply, r.status);
    ErrMsg = v.message;
    if (!v.retry) return;
    // With pauseAfterLastTry, five failing tries make five pauses, 25 seconds in all; without it,
    // four.
    if (attempt < kTries || rules.pauseAfterLastTry) Pause();
  }
}

void FetchBytes(const std::string& URL, std::string& Bytes, std::string& ErrMsg) {
  ErrMsg.clear();
  Inet1.URL = URL;
  BusyScope busy;
  HttpReply r = HttpGet(URL);
  // HttpGet does not count a bad status as an error; without this test the server's error page
  // would be handed over as the requested bytes.
  if (r.error.empty() && r.status >= 400) r.error = "HTTP error " + std::to_string(r.status);
  if (!r.error.empty()) {
    ErrMsg = kCrLf + r.error;
    return;
  }
  Bytes = std::move(r.body);
}

// Drops everything before the first cell and uses "|" as the row mark until the tags are gone.
// "<TD>PID</TD><TD>AB1</TD></TR>" becomes "PID", a tab, "AB1" and two line breaks.
std::string PidDescriptionText(std::string_view reply) {
  const std::string upper = UpperCaseHtml(reply);
  const size_t first = upper.find("<TD>");
  if (first == std::string::npos) return "";
  std::string text = ReplaceAll(upper.substr(first), "<TD>", "");
  // Must come before the plain "</TD>" replacement, which would otherwise turn the end of each row
  // into a tab.
  text = ReplaceAll(text, "</TD></TR>", "|");
  text = ReplaceAll(text, "\r\n", "|");
  text = ReplaceAll(text, "| ", "|");
  text = ReplaceAll(text, "</TD>", "\t");
  text = StripHtmlTags(text);
  // Entities are decoded after the tags are stripped, so that a "<" written as an entity is not
  // taken for the start of a tag.
  return DecodeHtmlEntities(ReplaceAll(text, "|", "\r\n\r\n"));
}

void GetPidDescription(const std::string& PID, std::string& Text, std::string& ErrMsg) {
  Text.clear();
  ErrMsg.clear();
  std::string reply, err;
  FetchUrl(AgencyUrl("/CORS-Proxy/piddesc/getdesc", {{"pid", PID}}), reply, err);
  if (!err.empty()) {
    ErrMsg = kCrLf + err;
    return;
  }
  Text = PidDescriptionText(reply);
}
