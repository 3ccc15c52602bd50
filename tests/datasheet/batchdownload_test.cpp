/*
 * Checks the batched downloads of datasheets and counties against a stub web server, and the
 * filter that saves datasheet text. A test scripts the stub's replies, starts it, runs one
 * download and then compares the joined result, the error text and the requests the stub recorded.
 * Progress calls land in a Recorder owned by the fixture. Replies are used up in order and the
 * last one repeats, so several tests depend on how many requests came before.
 */
#include <cstdio>

#include "datasheet/batchdownload.h"
#include "support/testenv.h"
#include "webfixture.h"

using pvtest::StubReply;

namespace {

std::vector<std::string> Pids(int n) {
  std::vector<std::string> v;
  for (int i = 1; i <= n; ++i) {
    char buf[16];
    // Zero-padded numbers from 1, so Pids(n).back() names the nth mark: Pids(250) ends in P00250.
    std::snprintf(buf, sizeof buf, "P%05d", i);
    v.push_back(buf);
  }
  return v;
}

struct Recorder {
  // No download sets -1, so it shows that the maximum was never reported.
  int maximum = -1;
  std::vector<int> values;
  std::vector<std::string> infos;
  DownloadProgress progress() {
    // The callbacks hold this, so the Recorder must stay in place until the download returns.
    return {[this](int m) { maximum = m; }, [this](int v) { values.push_back(v); },
            [this](const std::string& s) { infos.push_back(s); }};
  }
};

class BatchTest : public WebTest {
 protected:
  void Serve(std::vector<StubReply> replies) {
    stub.route("/cgi-bin/ds_pids.prl", std::move(replies));
    Start();
  }
  std::string Download(int n, std::string& err) {
    // The old text proves that the download replaces the reply even when it sends nothing.
    std::string reply = "stale";
    DownloadDatasheets(Pids(n), reply, err, rec.progress());
    return reply;
  }
  Recorder rec;
};

TEST_F(BatchTest, BatchesOfAHundred) {
  // With 250 PIDs the requests carry 100, 100 and 50 values; progress is reported as 100 and 200,
  // and the closing 50 get no report of their own. For 2 PIDs the expected maximum is 5, not 2.
  struct Case {
    int pids;
    size_t requests;
    size_t lastCount;  // values in the last request
    size_t infos;      // label changes: one after each request but the last
    std::vector<int> values;
    int maximum;
  } cases[] = {
      {2, 1, 2, 0, {}, 5},
      {100, 1, 100, 0, {}, 100},
      {101, 2, 1, 1, {100}, 101},
      {250, 3, 50, 2, {100, 200}, 250},
      // Ten requests at most; later PIDs are not sent and nothing says so
      // (the label still moves on after the tenth).
      {1200, 10, 100, 10, {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}, 1200},
  };
  Serve({{.body = "R"}});
  // The stub keeps its requests across the cases, so each case counts only those added since the
  // one before.
  size_t seen = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pids);
    rec = Recorder{};
    std::string err;
    EXPECT_EQ(Download(c.pids, err), std::string(c.requests, 'R'));
    EXPECT_EQ(err, "");
    const auto reqs = stub.requests();
    ASSERT_EQ(reqs.size() - seen, c.requests);
    EXPECT_EQ(rec.maximum, c.maximum);
    EXPECT_EQ(rec.values, c.values);
    ASSERT_EQ(rec.infos.size(), c.infos);
    for (size_t i = 0; i < rec.infos.size(); ++i)
      EXPECT_EQ(rec.infos[i], " " + std::to_string(100 * (i + 1)) + " downloaded so far...");
    const auto& last = reqs.back().params;
    ASSERT_EQ(last.size(), c.lastCount);
    // Parameter names restart at 1 in each request; they are positions within the batch, not in
    // the whole list.
    EXPECT_EQ(last.front().first, "1");
    EXPECT_EQ(last.back().first, std::to_string(c.lastCount));
    // For 1200 PIDs the last one sent is P01000, the end of the tenth batch.
    const int lastPid = std::min(c.pids, 1000);
    EXPECT_EQ(last.back().second, Pids(lastPid).back());
    seen = reqs.size();
  }
  // Request 0 belongs to the two-PID case, so that case has to stay first in the table.
  EXPECT_EQ(stub.requests()[0].query, "1=P00001&2=P00002");
}

TEST_F(BatchTest, FailureInTheThirdRequestKeepsTheFirstTwoReplies) {
  // 350 PIDs would take four requests; a count of three shows that the failure stopped the batch
  // before FOUR was fetched.
  Serve({{.body = "ONE\n"}, {.body = "TWO\n"}, {.body = "INPUT INCOMPLETE"}, {.body = "FOUR\n"}});
  std::string err;
  EXPECT_EQ(Download(350, err), "ONE\nTWO\n");
  EXPECT_EQ(err, "Invalid input data!");
  EXPECT_EQ(stub.requests().size(), 3u);
  EXPECT_TRUE(waits.empty());
}

TEST_F(BatchTest, ValuesArriveWholeAndAddNoKeys) {
  Serve({{.body = "R"}});
  std::string reply, err;
  // Sent unescaped, A&3=B would split into a value A and a second key 3, so the test compares both
  // the decoded pairs and the raw query.
  DownloadDatasheets({"L26500/15", "A&3=B", "X Y"}, reply, err);
  ASSERT_EQ(err, "");
  const auto reqs = stub.requests();
  ASSERT_EQ(reqs.size(), 1u);
  const auto& params = reqs[0].params;
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"1", "L26500/15"}, {"2", "A&3=B"}, {"3", "X Y"}};
  EXPECT_EQ(params, expected);
  EXPECT_EQ(reqs[0].query, "1=L26500%2F15&2=A%263%3DB&3=X%20Y");
}

TEST_F(BatchTest, NothingToDownloadSendsNothing) {
  Serve({{.body = "R"}});
  std::string err;
  EXPECT_EQ(Download(0, err), "");
  EXPECT_EQ(err, "Nothing to download.");
  EXPECT_TRUE(stub.requests().empty());
}

TEST_F(BatchTest, CountiesComeBackAsLines) {
  stub.route("/CORS-Proxy/get_counties/getcounties",
             {{.body = "AB1234 SOMECOUNTY\r\nAB1235 OTHER\r\n"}, {.body = "AB1300 LAST\r\n"}, {.body = "ERROR REPORT"}});
  Start();
  // 150 items make two requests, which leaves the third scripted reply for the second download
  // below.
  std::vector<std::string> items(150, "34.1,-117.2");
  std::vector<std::string> lines;
  std::string err;
  DownloadCounties(items, lines, err, rec.progress());
  EXPECT_EQ(err, "");
  EXPECT_EQ(rec.maximum, 150);
  // The closing empty line comes from the line end after the last reply's text.
  EXPECT_EQ(lines, (std::vector<std::string>{"AB1234 SOMECOUNTY", "AB1235 OTHER", "AB1300 LAST", ""}));
  EXPECT_EQ(stub.requests().at(0).params.at(0).second, "34.1,-117.2");
  // After a failure the lines of the replies before it are there.
  DownloadCounties(items, lines, err);
  EXPECT_EQ(err, "Error running servlet.\r\nContact QZV to report problem.");
  // The very first request failed, so no earlier lines exist and those of the previous call are
  // gone too.
  EXPECT_EQ(lines, (std::vector<std::string>{""}));
}

// Each reply is told with the values it answers; a text from the check ends
// the batch as its failure, and no later request goes out.
TEST_F(BatchTest, CountyRepliesAreToldOneByOne) {
  stub.route("/CORS-Proxy/get_counties/getcounties",
             {{.body = "A\r\n"}, {.body = "B\r\n"}, {.body = "C\r\n"}});
  Start();
  std::vector<std::string> items(250, "34.1,-117.2");
  std::vector<std::string> lines;
  std::string err;
  std::vector<std::string> told;
  // The callback gets the zero-based index of the batch's first item, the item count and the raw
  // reply; returning an empty string accepts it.
  DownloadCounties(items, lines, err, {}, [&](size_t first, size_t count, const std::string& reply) {
    told.push_back(std::to_string(first) + "+" + std::to_string(count) + ":" + reply);
    return std::string();
  });
  EXPECT_EQ(err, "");
  EXPECT_EQ(told, (std::vector<std::string>{"0+100:A\r\n", "100+100:B\r\n", "200+50:C\r\n"}));
  EXPECT_EQ(lines, (std::vector<std::string>{"A", "B", "C", ""}));

  told.clear();
  DownloadCounties(items, lines, err, {}, [&](size_t first, size_t, const std::string&) {
    told.push_back(std::to_string(first));
    // Refuses the second batch, the one starting at item 100.
    return first == 100 ? std::string("No county returned") : std::string();
  });
  EXPECT_EQ(err, "No county returned");
  EXPECT_EQ(told, (std::vector<std::string>{"0", "100"}));
  // (the stub answers every later request with its last reply)
  EXPECT_EQ(lines, (std::vector<std::string>{"C", "C", ""}));
  // Three requests from the first run and two from the second; the third batch was never sent. The
  // refused reply's line still stands in the list above.
  EXPECT_EQ(stub.requests().size(), 5u);
}

TEST(SaveDatasheetText, KeepsDatasheetLinesWithCrLf) {
  // One leading blank before a PID is kept, while two blanks, a tab, or blank and empty lines are
  // dropped, as are the marked-up and retrieval lines.
  const std::vector<std::string> lines = {
      "1",          " Elapsed time 3s",   "<PRE>",         "DATABASE = x", " *** retrieval",
      " - - - -",   " > note",            "\tindented",    "  two blanks", "",
      "     ",      " AB1234  DESIGNATION - X", "AB1234 text", "1"};
  ASSERT_EQ(SaveDatasheetText(lines), "");
  EXPECT_EQ(pvtest::ReadBytes(PilvorDatPath()), "1\r\n AB1234  DESIGNATION - X\r\nAB1234 text\r\n1\r\n");
  // Rewritten on each save.
  ASSERT_EQ(SaveDatasheetText({"only"}), "");
  EXPECT_EQ(pvtest::ReadBytes(PilvorDatPath()), "only\r\n");
  EXPECT_EQ(PilvorDatPath().filename(), "Pilvor.dat");
}

}  // namespace
