/*
 * Turns a hosts file into name and address pairs, and a folder listing into entries. Nothing is
 * cached: LookUpHostAddress runs ReadHostsFile again on each call, so it sees the file as it is
 * then. Both take the path as an argument; FtpHostsFile only hands out one shared string, which a
 * caller can change for the whole program.
 */
#include "filetools/ftpclient.h"

#include <sstream>
#include "platform/disk.h"

namespace {

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

std::string& FtpHostsFile() {
  static std::string path = "/etc/hosts";
  return path;
}

std::vector<HostsLine> ReadHostsFile(const std::string& path, std::string& error) {
  error.clear();
  std::vector<HostsLine> lines;
  std::string bytes;
  if (!disk::ReadAll(path, bytes).empty()) return lines;
  std::istringstream in(std::move(bytes));
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    // Tabs must go first, because the search below and Trim know only the blank.
    for (char& c : line)
      if (c == '\t') c = ' ';
    const size_t split = line.find(' ', 7);
    if (split == std::string::npos) {
      error = "Unreadable line " + std::to_string(number) + " in " + path + ": " + line;
      return lines;
    }
    lines.push_back({Trim(line.substr(split + 1)), Trim(line.substr(0, split))});
  }
  return lines;
}

std::string LookUpHostAddress(const std::string& path, const std::string& name) {
  std::string error;
  for (const HostsLine& h : ReadHostsFile(path, error))
    if (h.names == name) return h.address;
  return "";
}

std::vector<std::string> ServerListEntries(const std::string& listing, bool viewHidden) {
  std::vector<std::string> entries;
  size_t start = 0;
  while (start < listing.size()) {
    size_t end = listing.find("\r\n", start);
    if (end == std::string::npos) end = listing.size();
    const std::string line = listing.substr(start, end - start);
    // For a last line without CR LF this passes the end of the text, which ends the loop.
    start = end + 2;
    if (!viewHidden && !line.empty() && line.front() == '.') continue;
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    entries.push_back(line);
  }
  return entries;
}
