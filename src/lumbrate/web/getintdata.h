#pragma once
// Lumbrate's web requests: every request the leveling program sends to the
// agency's web services goes through GetIntData, over the shared request
// layer (datasheet/webrequest.h: the AgencyHost setting, Inet1's log-in, the
// hooks for the log-in dialog, the pause and the busy pointer).
//
// Lumbrate judges its replies by its own table, searched case-sensitively:
//   "Unauthorized"      the log-in dialog; Cancel gives "Internet access
//                       failed" at once; after OK the request is sent again
//                       and that reply is judged like any other
//   "INPUT INCOMPLETE"  "Invalid input data!"                    retry
//   empty reply         "Request timeout." CR LF "No response received."
//                                                                retry
//   "Database Error"    "Database Error!" CR LF "  Notify QZV."   retry
// A reply with an HTTP status of 400 or more is no answer either ("HTTP
// error <status>", not retried). Up to five tries with a five-second pause
// between them (none after the last). A failed transfer (no host, refused
// connection, a stalled server's time-out) ends at once: ErrMsg is the
// previous text, CR LF and the transfer's description.
#include <string>
#include <vector>

#include "datasheet/webrequest.h"

// The reply table above, in its order.
const std::vector<ReplyTest>& LevelingReplyTests();

// strTXD: the complete URL. strRXD: the last reply. ErrMsg: "" when the last
// reply passed the tests, else the failure's text.
void GetIntData(const std::string& strTXD, std::string& strRXD, std::string& ErrMsg);
