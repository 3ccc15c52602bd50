/*
 * Judges the web hosts and the library file a user enters, and words the messages for refused or
 * absent values. A check returns an empty string for acceptance, so a caller tests the result for
 * emptiness and shows it otherwise. The menu path inside the "not set" messages is taken from the
 * program title at the time of the call.
 */
#include "store/websettings.h"

#include <cstdio>
#include <filesystem>

#include "store/programwide.h"
#include "platform/disk.h"

namespace fs = std::filesystem;

namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  for (size_t i = 0; prefix[i]; ++i) {
    if (i >= text.size()) return false;
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::string WebSettingsMenuPath() {
  return strProgramTitle == "Lumbrate" ? "Tools > Options > Web Hosts and Library"
                                       : "Tools > Options > Web Hosts";
}

std::string CheckWebHostText(const std::string& what, const std::string& text) {
  if (text.empty()) return {};
  const std::string expected =
      what + " must be a web address that begins with http:// or https:// and names a host, "
             "for example https://marks.example";
  size_t start = 0;
  if (StartsWithNoCase(text, "http://"))
    start = 7;
  else if (StartsWithNoCase(text, "https://"))
    start = 8;
  else
    return expected + ".\r\nNot accepted: " + text;
  for (unsigned char c : text)
    if (c <= ' ' || c >= 0x7f)
      return what +
             " must not hold blanks, control characters or letters outside plain ASCII (write an "
             "international name in its xn-- form).\r\nNot accepted: " + text;
  // The host part runs to the first "/"; a query, a fragment or a user name
  // would end up inside every address built from it.
  const size_t slash = text.find('/', start);
  const std::string host = text.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
  if (host.empty() || host.front() == ':' || host.find('@') != std::string::npos)
    return expected + ".\r\nNot accepted: " + text;
  if (text.find_first_of("?#") != std::string::npos)
    return what + " must not hold \"?\" or \"#\": the program adds the pages and questions itself.\r\n"
                  "Not accepted: " + text;
  return {};
}

std::string CheckLibraryPath(const std::string& what, const std::string& path) {
  if (path.empty()) return {};
  // Found in any case, every part of the path.
  if (!disk::IsFile(path))
    return what + " must be an existing file (the conversion library).\r\nNot a file: " + path;
  // Asked after the existence test, so a missing file is reported as missing and not as
  // unreadable.
  if (!disk::CanRead(path)) return what + " must be a file this user can read.\r\nNot readable: " + path;
  return {};
}

std::string AgencyHostNotSetMessage() {
  return "The agency web host is not set. Enter it in " + WebSettingsMenuPath() + ".";
}

std::string NamesHostNotSetMessage() {
  return "The place-names web host is not set. Enter it in " + WebSettingsMenuPath() + ".";
}

std::string LibraryNotSetMessage() {
  return "No conversion library file is set. Choose it in " + WebSettingsMenuPath() + ".";
}
