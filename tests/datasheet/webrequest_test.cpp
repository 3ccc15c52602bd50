#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include "webfixture.h"

using pvtest::StubReply;

namespace {

std::string Fetch(const std::string& url, std::string& err) {
  std::string reply = "stale";
  err = "stale";
  FetchUrl(url, reply, err);
  return reply;
}

// A port of 127.0.0.1 that nothing listens on.
int ClosedPort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  close(s);
  return ntohs(a.sin_port);
}

}  // namespace

TEST_F(WebTest, EmptyReplyThenGoodReplyAfterOnePause) {
  stub.route("/x", {{.body = ""}, {.body = "GOOD"}});
  Start();
  std::string err;
  EXPECT_EQ(Fetch(AgencyUrl("/x"), err), "GOOD");
  EXPECT_EQ(err, "");
  EXPECT_EQ(stub.requests().size(), 2u);
  EXPECT_EQ(waits, std::vector<int>{5});
}

TEST_F(WebTest, FiveEmptyRepliesGiveTheTimeoutText) {
  stub.route("/x", {{.body = ""}});
  Start();
  std::string err;
  EXPECT_EQ(Fetch(AgencyUrl("/x"), err), "");
  EXPECT_EQ(err, "Request timeout.\r\nNo response received.");
  EXPECT_EQ(stub.requests().size(), 5u);
  // The pause follows every try that does not stop, the fifth included.
  EXPECT_EQ(waits, std::vector<int>(5, 5));
}

TEST_F(WebTest, ReplyTestsInTheirOrder) {
  const std::string servlet = "Error running servlet.\r\nContact QZV to report problem.";
  struct Case {
    const char* what;
    std::string body;
    int status;
    std::string err;
    size_t requests;
  } cases[] = {
      {"first test wins", "INPUT INCOMPLETE\nERROR REPORT", 200, "Invalid input data!", 1},
      {"tests are on the upper-cased reply", "an error report follows", 200, servlet, 1},
      {"retried", "Temporarily Unavailable", 503, "Server is temporarily unavailable!", 5},
      {"driver failure retried", "at com.sybase.jdbc2.jdbc.SybDriver.connect", 200,
       servlet + "\r\nERROR: COM.SYBASE.JDBC2.JDBC.SYBDRIVER", 5},
      // Only "Unauthorized" in that case asks for a log-in.
      {"lower-case unauthorized is good", "unauthorized text in a datasheet", 200, "", 1},
      {"a status of 400 or more no test catches", "Not Found", 404, "HTTP error 404", 1},
      {"an empty error page is an empty reply", "", 500, "Request timeout.\r\nNo response received.", 5},
      {"NUL and high bytes come back as received", std::string("A\0B\xE9\xFF", 5), 200, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pvtest::HttpStub s;
    s.route("/x", {{.status = c.status, .body = c.body}});
    ASSERT_TRUE(s.start(60)) << s.error();
    SaveSetting("Parvane", "Settings", "AgencyHost", s.base());
    std::string err;
    const std::string reply = Fetch(AgencyUrl("/x"), err);
    EXPECT_EQ(err, c.err);
    EXPECT_EQ(reply, c.body);
    EXPECT_EQ(s.requests().size(), c.requests);
  }
}

TEST_F(WebTest, RefusalAsksForLogInAndTestsTheRepeatedReply) {
  stub.route("/x", {{.body = "GOOD", .auth = "surveyor:s3cret"}});
  Start();
  int asked = 0;
  CurrentWebHooks().login = [&] {
    ++asked;
    return LoginAnswer{true, "surveyor", "s3cret"};
  };
  std::string err;
  EXPECT_EQ(Fetch(AgencyUrl("/x"), err), "GOOD");
  EXPECT_EQ(err, "");
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(waits.empty());
  const auto reqs = stub.requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0].user, "");
  EXPECT_EQ(reqs[1].user, "surveyor");
  EXPECT_EQ(reqs[1].password, "s3cret");
  // The credentials stay for the rest of the run.
  EXPECT_EQ(Fetch(AgencyUrl("/x"), err), "GOOD");
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(stub.requests().back().user, "surveyor");
}

TEST_F(WebTest, CancelledLogInFailsWithoutPause) {
  stub.route("/x", {{.body = "GOOD", .auth = "surveyor:s3cret"}});
  Start();
  CurrentWebHooks().login = [] { return LoginAnswer{false, "", ""}; };
  std::string err;
  EXPECT_EQ(Fetch(AgencyUrl("/x"), err), "401 Unauthorized");
  EXPECT_EQ(err, "Internet access failed!");
  EXPECT_TRUE(waits.empty());
  EXPECT_EQ(stub.requests().size(), 1u);
}

TEST_F(WebTest, RefusalAfterLogInIsNeverSuccess) {
  stub.route("/x", {{.body = "GOOD", .auth = "surveyor:s3cret"}});
  Start();
  std::vector<LoginAnswer> answers = {{true, "surveyor", "wrong"}, {false, "", ""}};
  size_t asked = 0;
  CurrentWebHooks().login = [&] { return answers.at(asked++); };
  std::string err;
  EXPECT_EQ(Fetch(AgencyUrl("/x"), err), "401 Unauthorized");
  EXPECT_EQ(err, "Internet access failed!");
  EXPECT_EQ(asked, 2u);
  EXPECT_EQ(stub.requests().size(), 2u);
}

TEST_F(WebTest, CredentialsGoToTheAgencyHostOnly) {
  stub.route("/x", {{.body = "GOOD"}});
  Start();
  pvtest::HttpStub other;
  other.route("*", {{.body = "Unauthorized"}});
  ASSERT_TRUE(other.start(60)) << other.error();
  Inet1.UserName = "surveyor";
  Inet1.Password = "s3cret";
  bool asked = false;
  CurrentWebHooks().login = [&] {
    asked = true;
    return LoginAnswer{true, "surveyor", "s3cret"};
  };
  std::string err;
  Fetch(other.base() + "/y", err);
  EXPECT_EQ(err, "Internet access failed!");
  EXPECT_FALSE(asked);
  ASSERT_EQ(other.requests().size(), 1u);
  EXPECT_EQ(other.requests()[0].user, "");
  // A redirect from the agency host to another host carries no credentials.
  CurrentWebHooks().login = [] { return LoginAnswer{}; };
  pvtest::HttpStub redirecting;
  redirecting.route("/r", {{.status = 302, .headers = {{"Location", other.base() + "/z"}}}});
  ASSERT_TRUE(redirecting.start(60));
  SaveSetting("Parvane", "Settings", "AgencyHost", redirecting.base());
  Fetch(AgencyUrl("/r"), err);
  EXPECT_EQ(redirecting.requests().at(0).user, "surveyor");
  ASSERT_EQ(other.requests().size(), 2u);
  EXPECT_EQ(other.requests()[1].path, "/z");
  EXPECT_EQ(other.requests()[1].user, "");
}

TEST_F(WebTest, AgencyUrlMatching) {
  SaveSetting("Parvane", "Settings", "AgencyHost", "http://Marks.Example:8080/");
  struct Case {
    const char* url;
    bool agency;
  } cases[] = {
      {"http://marks.example:8080/cgi-bin/x?1=A", true},
      {"HTTP://MARKS.EXAMPLE:8080", true},
      {"http://marks.example/cgi-bin/x", false},
      {"https://marks.example:8080/x", false},
      {"http://marks.example:8080@other.example/x", false},
      {"http://user@marks.example:8080/x", false},
      {"http://marks.example.other.example:8080/x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsAgencyUrl(c.url), c.agency) << c.url;
  EXPECT_EQ(AgencyUrl("/a/b", {{"pid", "L26500/15 &x=1"}}),
            "http://Marks.Example:8080/a/b?pid=L26500%2F15%20%26x%3D1");
  SaveSetting("Parvane", "Settings", "AgencyHost", "");
  EXPECT_FALSE(IsAgencyUrl("http://marks.example/"));
  std::string err;
  Fetch(AgencyUrl("/x"), err);
  EXPECT_EQ(err, "\r\nThe agency web host is not set. Enter it in Tools > Options > Web Hosts.");
}

TEST_F(WebTest, TransferFailuresEndTheRequestAtOnce) {
  stub.route("/big", {{.body = std::string(1000, 'D'), .repeat = 10 * 1024}});
  stub.route("/cut", {{.body = std::string(4000, 'C'), .cut = true}});
  stub.route("/stall", {{.body = "late", .stall = 30}});
  Start();
  std::string err;
  // A 10 MB reply comes back whole.
  EXPECT_EQ(Fetch(AgencyUrl("/big"), err).size(), 10u * 1000 * 1024);
  EXPECT_EQ(err, "");

  const std::string closed = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x";
  EXPECT_EQ(Fetch(closed, err), "");
  ASSERT_GT(err.size(), 2u);
  EXPECT_EQ(err.substr(0, 2), "\r\n");

  Fetch(AgencyUrl("/cut"), err);
  ASSERT_GT(err.size(), 2u);
  EXPECT_EQ(err.substr(0, 2), "\r\n");

  CurrentWebHooks().requestTimeoutSeconds = 1;
  Fetch(AgencyUrl("/stall"), err);
  ASSERT_GT(err.size(), 2u);
  EXPECT_EQ(err.substr(0, 2), "\r\n");
  EXPECT_TRUE(waits.empty());
}

TEST_F(WebTest, FetchBytes) {
  const std::string jpeg("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11);
  stub.route("/img", {{.body = jpeg}});
  stub.route("/missing", {{.status = 404, .body = "Not Found"}});
  Start();
  Inet1.UserName = "surveyor";
  Inet1.Password = "s3cret";
  std::string bytes = "as passed", err = "stale";
  FetchBytes(AgencyUrl("/img"), bytes, err);
  EXPECT_EQ(bytes, jpeg);
  EXPECT_EQ(err, "");
  EXPECT_EQ(stub.requests().at(0).user, "surveyor");

  bytes = "as passed";
  FetchBytes(AgencyUrl("/missing"), bytes, err);
  EXPECT_EQ(bytes, "as passed");
  EXPECT_EQ(err, "\r\nHTTP error 404");

  FetchBytes("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/img", bytes, err);
  EXPECT_EQ(bytes, "as passed");
  ASSERT_GT(err.size(), 2u);
  EXPECT_EQ(err.substr(0, 2), "\r\n");
  EXPECT_NE(err.find("onnect"), std::string::npos) << err;
}

TEST_F(WebTest, PidDescription) {
  stub.route("/CORS-Proxy/piddesc/getdesc",
             {{.body = "<html><TABLE><TR><TD>a</TD><TD>B</TD></TR>\r\n<TR><TD>C</TD><td>d</TD></TR></TABLE>"},
              {.body = "no table here"},
              {.body = "INPUT INCOMPLETE"}});
  Start();
  std::string text = "stale", err = "stale";
  GetPidDescription("AB1234", text, err);
  EXPECT_EQ(text, "A\tB\r\n\r\n\r\n\r\nC\tD\r\n\r\n");
  EXPECT_EQ(err, "");
  EXPECT_EQ(stub.requests().at(0).query, "pid=AB1234");

  GetPidDescription("AB1234", text, err);
  EXPECT_EQ(text, "");
  EXPECT_EQ(err, "");

  GetPidDescription("AB1234", text, err);
  EXPECT_EQ(text, "");
  EXPECT_EQ(err, "\r\nInvalid input data!");
}

TEST(PidDescriptionText, CellsAndRows) {
  // The blank that follows a row's end is dropped with the line break.
  EXPECT_EQ(PidDescriptionText("x<TD>A</TD></TR>\r\n <TD>B</TD></TR>"), "A\r\n\r\n\r\n\r\nB\r\n\r\n");
  EXPECT_EQ(PidDescriptionText(""), "");
}

// A reply sent as UTF-8 was read byte by byte as Windows-1252 ("CAÑON"
// became "CAÃ‘ON"). The character set a reply says it is in is honoured:
// its Content-Type first, else a <meta> of its head; a character the code
// page cannot hold becomes its character reference, which the cell readers
// name. Every other reply is taken as sent.
TEST(ReplyText, TheCharsetTheReplySays) {
  struct Case {
    const char* what;
    std::string contentType, body, text;
  } cases[] = {
      {"UTF-8 by the header", "text/html; charset=UTF-8", "CA\xC3\x91ON \xE2\x82\xAC", "CA\xD1ON \x80"},
      {"quoted, no blank", "text/plain;charset=\"utf8\"", "S\xC3\xA3O", "S\xE3O"},
      {"by the meta of the head", "text/html", "<meta charset='utf-8'>S\xC3\xA3O", "<meta charset='utf-8'>S\xE3O"},
      {"by the meta's content", "",
       "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">\xC5\x81" "A",
       "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">&#321;A"},
      {"a byte-order mark", "text/html; charset=utf-8", "\xEF\xBB\xBF<tr>", "<tr>"},
      {"not UTF-8 after all: kept", "text/html; charset=utf-8", "ESPA\xD1OLA", "ESPA\xD1OLA"},
      // As sent: Windows-1252 said, or nothing said, or the header against
      // the page (the header holds).
      {"Windows-1252", "text/html; charset=windows-1252", "CA\xC3\x91ON", "CA\xC3\x91ON"},
      {"nothing said", "", "ESPA\xD1OLA", "ESPA\xD1OLA"},
      {"the header over the meta", "text/html; charset=iso-8859-1", "<meta charset=utf-8>\xC3\xA3",
       "<meta charset=utf-8>\xC3\xA3"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplyText(c.body, c.contentType), c.text) << c.what;
  EXPECT_EQ(ReplyCharset("text/html; Charset = \"UTF-8\"", ""), "utf-8");
  EXPECT_EQ(ReplyCharset("text/html", "<p>no head</p>"), "");
}
