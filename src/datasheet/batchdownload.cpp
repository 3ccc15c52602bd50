/*
 * Sends long lists of values to the agency's batch services and prepares the replies for use. Both
 * downloads share one loop, which cuts the list into numbered requests, joins the replies and
 * reports progress. ErrMsg steers that loop: it is cleared at the start, and a text left in it by
 * a fetch or by the caller's check ends the batch with the earlier replies kept. Datasheets come
 * back as raw text and counties as lines; saving takes lines and filters them first.
 */
#include "datasheet/batchdownload.h"

#include <algorithm>

#include "datasheet/webrequest.h"
#include "platform/fileops.h"

namespace {

// The shared loop of both downloads; returns the replies joined.
std::string NumberedBatches(const std::string& path, const std::vector<std::string>& values,
                            int minimumMaximum, std::string& ErrMsg, const DownloadProgress& progress,
                            const BatchReplyCheck& eachReply = {}) {
  std::string joined;
  ErrMsg.clear();
  const size_t n = values.size();
  if (n == 0) {
    ErrMsg = "Nothing to download.";
    return joined;
  }
  // The count is capped before the cast so that it fits an int. Three PIDs with a minimum of 5
  // give a bar of 5.
  const int maximum = std::max(static_cast<int>(std::min<size_t>(n, 1000000)), minimumMaximum);
  if (progress.setMaximum) progress.setMaximum(maximum);
  size_t offset = 0;
  for (int request = 1; request <= kMaxBatchRequests; ++request) {
    // 250 values go out as 100, 100 and 50. The loop ends once the last value is sent, so n -
    // offset cannot wrap below zero.
    const size_t count = std::min<size_t>(kBatchSize, n - offset);
    std::string reply;
    FetchUrl(AgencyUrl(path) + "?" + NumberedQuery(values, offset, count), reply, ErrMsg);
    if (!ErrMsg.empty()) break;
    joined += reply;
    // Checked after joining, so a refused reply stays in the result, while a failed fetch adds
    // nothing.
    if (eachReply) ErrMsg = eachReply(offset, count, reply);
    if (!ErrMsg.empty()) break;
    if (offset + count >= n) break;
    offset += kBatchSize;
    if (static_cast<long long>(offset) < maximum && progress.setValue)
      progress.setValue(static_cast<int>(offset));
    if (progress.setInfo) progress.setInfo(" " + std::to_string(offset) + " downloaded so far...");
  }
  return joined;
}

}  // namespace

// Numbering restarts at 1 in each request: with `first` 100, values[100] is sent as "1=".
std::string NumberedQuery(const std::vector<std::string>& values, size_t first, size_t count) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (size_t k = 0; k < count && first + k < values.size(); ++k)
    pairs.emplace_back(std::to_string(k + 1), values[first + k]);
  return BuildQuery(pairs);
}

void DownloadDatasheets(const std::vector<std::string>& PIDs, std::string& Reply, std::string& ErrMsg,
                        const DownloadProgress& progress) {
  Reply = NumberedBatches("/cgi-bin/ds_pids.prl", PIDs, 5, ErrMsg, progress);
}

void DownloadCounties(const std::vector<std::string>& Items, std::vector<std::string>& Lines,
                      std::string& ErrMsg, const DownloadProgress& progress,
                      const BatchReplyCheck& eachReply) {
  const std::string joined =
      NumberedBatches("/CORS-Proxy/get_counties/getcounties", Items, 0, ErrMsg, progress, eachReply);
  Lines.clear();
  std::string line;
  for (char c : joined) {
    if (c == '\r') continue;
    if (c == '\n') {
      Lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  // The text after the last LF is added even when empty: "a\nb\n" gives "a", "b" and "", and no
  // reply at all gives one empty line.
  Lines.push_back(line);
}

std::filesystem::path PilvorDatPath() { return ScratchFolder() / "Pilvor.dat"; }

bool IsDatasheetLine(const std::string& line) {
  static const char* const dropped[] = {" Elapsed", "<", "DATABASE", " ***", " -", " >", "\t", "  "};
  for (const char* start : dropped)
    if (line.rfind(start, 0) == 0) return false;
  // Lines that are empty or a lone blank get past the prefixes and are dropped here.
  return line.find_first_not_of(' ') != std::string::npos;
}

std::string SaveDatasheetText(const std::vector<std::string>& Lines) {
  std::string content;
  for (const std::string& line : Lines)
    if (IsDatasheetLine(line)) content += line + "\r\n";
  return ReplaceFileSafely(PilvorDatPath(), content, OldVersion::Delete);
}
