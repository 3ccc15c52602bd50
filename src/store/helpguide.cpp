/*
 * Finds the guide's front page under strSupportPath, and picks a window's page by deriving its
 * name from the help file and falling back to that file when no such page is on disk.
 */
#include "store/helpguide.h"

#include <filesystem>

#include "store/programwide.h"
#include "platform/disk.h"

namespace fs = std::filesystem;

namespace {

bool IsFile(const std::string& path) {
  return !path.empty() && disk::IsFile(path);
}

// `tail` must be given in lower case, since only the letters of `text` are folded.
bool EndsWithNoCase(const std::string& text, const std::string& tail) {
  if (text.size() < tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i) {
    char c = text[text.size() - tail.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != tail[i]) return false;
  }
  return true;
}

}  // namespace

std::string ShippedGuide(const std::string& programTitle) {
  if (strSupportPath.empty() || programTitle.empty()) return {};
  std::string folder = strSupportPath;
  if (folder.back() != '/' && folder.back() != '\\') folder += '/';
  const std::string page = folder + "help/" + programTitle + ".html";
  return IsFile(page) ? page : std::string();
}

std::string HelpPagePath(const std::string& helpFile, const std::string& topic) {
  size_t dot;
  if (EndsWithNoCase(helpFile, ".html"))
    dot = helpFile.size() - 5;
  else if (EndsWithNoCase(helpFile, ".htm"))
    dot = helpFile.size() - 4;
  else
    return {};
  // The extension keeps its own spelling: "help/Parvane.HTM" with topic "frmA" is cut at 12 and
  // gives "help/Parvane-frmA.HTM".
  return helpFile.substr(0, dot) + "-" + topic + helpFile.substr(dot);
}

std::string HelpPageFor(const std::string& helpFile, const std::string& topic) {
  if (topic.empty() || topic == "frmMain") return helpFile;
  // Window names are plain identifiers; anything else has no page.
  for (char c : topic)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
      return helpFile;
  const std::string page = HelpPagePath(helpFile, topic);
  // A help file that is not HTML gives an empty page, which IsFile rejects, so it is returned
  // unchanged.
  return IsFile(page) ? page : helpFile;
}
