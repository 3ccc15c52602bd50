#pragma once
// The request layer for the agency's web services: every text request goes
// through FetchUrl, every photograph through FetchBytes.
//
// Layer notes:
//  - Synchronous HTTP GET over libcurl, 30 s to connect, 120 s for the whole
//    request. A failed transfer is a run-time error: the error text ends with
//    the transfer's description and nothing is retried. No caller's file is
//    touched.
//  - The agency host, scheme included, is the setting AgencyHost (section
//    Settings, under the program's title). AgencyUrl() builds every URL from
//    it and percent-escapes every query value, so a value can neither add a
//    key ("&") nor break the path.
//  - The log-in's user name and password stay on Inet1 for the rest of the
//    run and go only to the agency host (same scheme, host and port); a
//    redirect to another host gets none.
//  - Nothing here shows anything: the log-in dialog, the pause between tries
//    and the busy pointer are hooks the windows install (datasheet_ui:
//    InstallWebUi). Without hooks a refusal fails the request and the pause
//    sleeps.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The internet-transfer component of the main window: the URL of the latest
// request and the credentials of the latest successful log-in.
struct InternetTransfer {
  std::string URL;
  std::string UserName;
  std::string Password;
};
extern InternetTransfer Inet1;

struct LoginAnswer {
  bool succeeded = false;  // the dialog's LoginSucceeded
  std::string userName, password;
};

struct WebHooks {
  // Shows the log-in dialog; empty: every refusal fails.
  std::function<LoginAnswer()> login;
  // The pause between tries; empty: the thread sleeps.
  std::function<void(int seconds)> wait;
  // Busy pointer on (true) and off.
  std::function<void(bool busy)> busy;
  long connectTimeoutSeconds = 30;
  long requestTimeoutSeconds = 120;
};
WebHooks& CurrentWebHooks();
// Back to no hooks and the standard time-outs; Inet1 emptied (tests).
void ResetWebLayer();

// The agency host without a trailing "/" ("" when not set).
std::string AgencyHost();
// "k=v&k2=v2" with every key and value percent-escaped (space as "%20").
std::string BuildQuery(const std::vector<std::pair<std::string, std::string>>& pairs);
// AgencyHost() + path, then "?" and the query when there are pairs.
std::string AgencyUrl(const std::string& path,
                      const std::vector<std::pair<std::string, std::string>>& pairs = {});
// True when `url` has the agency host's scheme, host and port (and no user
// part): the only URLs that get the log-in's credentials.
bool IsAgencyUrl(const std::string& url);

// One GET. `error` is empty when a reply came (whatever its status), else
// the transfer's description.
struct HttpReply {
  std::string body;
  long status = 0;
  std::string error;
  std::string contentType;  // the Content-Type header as sent ("" without one)
};
HttpReply HttpGet(const std::string& url);

// The character set a text reply says it is in: the charset of its
// Content-Type header, else that of a <meta charset=...> (or of a <meta
// http-equiv="Content-Type" content="...; charset=...">) in the first 1,024
// bytes of the body; in lower case, "" when it says none.
std::string ReplyCharset(std::string_view contentType, std::string_view body);
// A text reply as the programs read it, in Windows-1252, the character set
// it says it is in honoured: a UTF-8 reply ("utf-8", "utf8") is converted,
// each character the code page cannot hold written as its numeric character
// reference ("&#7885;"), which the readers of table cells name as a
// character that cannot be read; any other reply (Windows-1252, ISO-8859-1,
// ASCII, none said) is taken as sent.
std::string ReplyText(std::string_view body, std::string_view contentType);

// The reply tests of a text request, in their order. A test matches when the
// upper-cased reply (ASCII letters only) contains `contains`, or, for the
// empty-reply test (`contains` null), when the reply is empty. Lumbrate's own
// request routine uses the same table.
struct ReplyTest {
  const char* contains;
  const char* message;  // lines joined by CR LF
  bool retry;           // wait and try again; else stop
};
const std::vector<ReplyTest>& ReplyTests();

struct ReplyVerdict {
  std::string message;  // empty: the reply is good
  bool retry = false;
};
// The first matching test decides; when none matches, a status of 400 or
// more gives "HTTP error " + status (stop), otherwise the reply is good.
ReplyVerdict TestReply(std::string_view reply, long status);
// The same with another table; `exactCase` compares the reply as it came
// instead of upper-cased.
ReplyVerdict TestReplyWith(const std::vector<ReplyTest>& tests, std::string_view reply, long status,
                           bool exactCase);

// True for a refusal that asks for a log-in: status 401, or a reply that
// holds "Unauthorized" in that case.
bool IsRefusal(std::string_view reply, long status);

// Up to five tries five seconds apart; a refusal shows the log-in dialog and
// sends the request again with the new credentials, and that reply is tested
// like any other. ErrMsg empty on success.
void FetchUrl(const std::string& URL, std::string& Reply, std::string& ErrMsg);

// What differs between the programs' text requests: the reply tests, the
// text of a cancelled log-in and whether the pause follows the last try.
struct FetchRules {
  std::function<ReplyVerdict(std::string_view reply, long status)> test;
  std::string loginCancelled;
  bool pauseAfterLastTry = true;
};
// FetchUrl's tries, log-in and transfer errors (ErrMsg gets CR LF and the
// transfer's description, nothing is retried) under `rules`. The reply is
// given as ReplyText makes it.
void FetchText(const std::string& URL, std::string& Reply, std::string& ErrMsg, const FetchRules& rules);

// One try, no reply test and no log-in. On failure `Bytes` is left as passed
// and ErrMsg is CR LF and the reason.
void FetchBytes(const std::string& URL, std::string& Bytes, std::string& ErrMsg);

// The description table of one PID as text: one row a paragraph (rows end in
// two CR LF pairs), cells separated by tabs.
void GetPidDescription(const std::string& PID, std::string& Text, std::string& ErrMsg);
// The conversion of the reply alone.
std::string PidDescriptionText(std::string_view reply);
