/*
 * Reads the towns file into a list, changes one line of it and writes the whole list back. As the
 * file may change between the reading and the writing, SameTownLine finds the chosen line again in
 * a fresh reading, and the message functions word the reasons for giving up. Line numbers are
 * 1-based throughout, with 0 for no line.
 */
#include "projectedit/townslist.h"

#include <algorithm>

#include "platform/fileops.h"
#include "store/pathhelpers.h"
#include "store/projectfile.h"

std::vector<std::string> ChangeTownsList(std::vector<std::string> lines, TownsChange change,
                                         std::size_t line, const std::string& newLine) {
  // Must come before the iterator is made, since line - 1 would wrap for 0. An empty list
  // therefore takes no change, not even Insert.
  if (line == 0 || line > lines.size()) return lines;
  const auto at = lines.begin() + static_cast<std::ptrdiff_t>(line - 1);
  switch (change) {
    case TownsChange::Edit:
      *at = newLine;
      break;
    case TownsChange::Insert:
      lines.insert(at, newLine);
      break;
    case TownsChange::Delete:
      lines.erase(at);
      break;
  }
  return lines;
}

std::string ReadTownsList(const std::filesystem::path& file, std::vector<std::string>& lines,
                          bool* endsInsideLine) {
  std::string error;
  lines.clear();
  ReadLines(file.string(), lines, error);
  // On this path endsInsideLine is not set, so the caller must look at the returned text first.
  if (!error.empty()) return error;
  // A final line end gives a last, empty line; an empty file none.
  if (endsInsideLine) *endsInsideLine = !lines.empty() && !lines.back().empty();
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return {};
}

std::size_t SameTownLine(const std::vector<std::string>& shown, std::size_t line,
                         const std::vector<std::string>& now) {
  if (line == 0 || line > shown.size()) return 0;
  const std::string& text = shown[line - 1];
  const auto before = std::count(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(line - 1), text);
  std::ptrdiff_t seen = 0;
  for (std::size_t i = 0; i < now.size(); ++i)
    if (now[i] == text && seen++ == before) return i + 1;
  return 0;
}

namespace {

// `why`, then that nothing was written and the town entered (if any).
std::string NothingWritten(const std::string& why, const std::string& entered) {
  return why + "\r\nNothing was written." + (entered.empty() ? std::string() : "\r\nThe town entered:\r\n" + entered);
}

}  // namespace

std::string TownLineGoneMessage(const std::string& file, const std::string& line,
                                const std::string& entered) {
  return NothingWritten(file + "\r\nchanged after its list was read: the line\r\n" + line + "\r\nis no longer in it.",
                        entered);
}

std::string TownsCutShortMessage(const std::string& file, const std::string& entered) {
  return NothingWritten(
      file + "\r\nchanged after its list was read and now ends inside a line: it may have been cut short.",
      entered);
}

std::string TownsUnreadableMessage(const std::string& file, const std::string& why,
                                   const std::string& entered) {
  return NothingWritten(CouldNotReadMessage(file, why), entered);
}

std::string WriteTownsList(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  std::string content;
  std::size_t size = 0;
  // The 2 is for each line's CR LF.
  for (const std::string& l : lines) size += l.size() + 2;
  content.reserve(size);
  for (const std::string& l : lines) content += l + "\r\n";
  // What a killed run left beside the file goes (its own scratch files).
  RemoveScratchFilesBeside(file);
  // An empty list writes an empty file, which ReadTownsList gives back as no lines.
  return ReplaceFileSafely(file, content, OldVersion::Delete);
}
