#include "projectedit/townslist.h"

#include "platform/fileops.h"
#include "store/pathhelpers.h"

std::vector<std::string> ChangeTownsList(std::vector<std::string> lines, TownsChange change,
                                         std::size_t line, const std::string& newLine) {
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

std::string ReadTownsList(const std::filesystem::path& file, std::vector<std::string>& lines) {
  std::string error;
  lines.clear();
  ReadLines(file.string(), lines, error);
  if (!error.empty()) return error;
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return {};
}

std::string WriteTownsList(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  std::string content;
  std::size_t size = 0;
  for (const std::string& l : lines) size += l.size() + 2;
  content.reserve(size);
  for (const std::string& l : lines) content += l + "\r\n";
  // What a killed run left beside the file goes (its own scratch files).
  RemoveScratchFilesBeside(file);
  return ReplaceFileSafely(file, content, OldVersion::Delete);
}
