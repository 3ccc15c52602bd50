/*
 * Binds the reply table and the log-in failure text into one set of rules, built on the first
 * call, and passes it with each request to the shared FetchText.
 */
#include "lumbrate/web/getintdata.h"

const std::vector<ReplyTest>& LevelingReplyTests() {
  // Built once on first use, so the returned reference stays valid between calls.
  static const std::vector<ReplyTest> tests = {
      {"INPUT INCOMPLETE", "Invalid input data!", true},
      {nullptr, "Request timeout.\r\nNo response received.", true},
      {"Database Error", "Database Error!\r\n  Notify QZV.", true},
  };
  return tests;
}

void GetIntData(const std::string& strTXD, std::string& strRXD, std::string& ErrMsg) {
  static const FetchRules rules{
      [](std::string_view reply, long status) {
        return TestReplyWith(LevelingReplyTests(), reply, status, true);
      },
      "Internet access failed", false};
  FetchText(strTXD, strRXD, ErrMsg, rules);
}
