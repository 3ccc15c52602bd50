#pragma once
// Datasheets and county names for many marks at once: the values go to the
// agency's batch services in numbered requests of at most 100 ("1=" the first
// value, "&", "2=" the second ...), at most 10 requests a call (later values
// are not sent). Every request goes through FetchUrl, so it has its tries,
// pauses and log-in; the first failed request ends the batch and the replies
// before it are kept.
//
// The values are numbered from 1 in the requests; here the first element of
// the vector is value 1.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// How the batch shows its progress (the processing window's bar and label
// in the program, datasheet_ui: ProcessingProgress()). Every member may be
// empty.
struct DownloadProgress {
  std::function<void(int maximum)> setMaximum;
  std::function<void(int value)> setValue;
  std::function<void(const std::string& info)> setInfo;
};

inline constexpr int kBatchSize = 100;
inline constexpr int kMaxBatchRequests = 10;

// The numbered query of values[first .. first+count-1]: "1=v&2=w", each
// value percent-escaped.
std::string NumberedQuery(const std::vector<std::string>& values, size_t first, size_t count);

// Fetches the datasheets of `PIDs` from "/cgi-bin/ds_pids.prl?". `Reply` is
// the replies joined in order; ErrMsg the first failure's text (empty on
// success).
void DownloadDatasheets(const std::vector<std::string>& PIDs, std::string& Reply, std::string& ErrMsg,
                        const DownloadProgress& progress = {});

// Told each request's reply as it arrives, with the values it answers
// (Items[first .. first+count-1]); a text it returns ends the batch as the
// failure (ErrMsg), the reply's own lines kept in the joined ones.
using BatchReplyCheck =
    std::function<std::string(size_t first, size_t count, const std::string& reply)>;

// Fetches "/CORS-Proxy/get_counties/getcounties?" for `Items`; `Lines` is the
// joined replies without CR, split at LF (also after a failure). Each reply
// starts with lines of its own, so a caller matching answers to values reads
// each request's reply through `eachReply`.
void DownloadCounties(const std::vector<std::string>& Items, std::vector<std::string>& Lines,
                      std::string& ErrMsg, const DownloadProgress& progress = {},
                      const BatchReplyCheck& eachReply = {});

// Pilvor.dat in the scratch folder.
std::filesystem::path PilvorDatPath();

// True for a reply line SaveDatasheetText keeps.
bool IsDatasheetLine(const std::string& line);

// Rewrites Pilvor.dat with the kept lines of a datasheet reply, each ending
// in CR LF. Returns the error text (empty on success); on failure the old
// file is left whole.
std::string SaveDatasheetText(const std::vector<std::string>& Lines);
