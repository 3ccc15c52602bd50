#include "leveling/build/obsrewrite.h"

#include <filesystem>

#include "platform/fileops.h"
#include "platform/lineends.h"
#include "store/pathhelpers.h"

std::string ReadObsFileLines(const std::string& path, std::vector<std::string>& lines) {
  std::string error;
  std::vector<std::string> read;
  ReadLines(path, read, error);
  if (!error.empty()) return error;
  for (std::size_t i = 0; i < read.size(); ++i)
    if (read[i].find('\0') != std::string::npos)
      return path + " holds NUL characters (line " + std::to_string(i + 1) +
             ") and is not a text file!";
  if (!read.empty() && read.back().empty()) read.pop_back();
  lines.swap(read);
  return {};
}

std::string RewriteObsFile(const std::string& path, const ObsLinesPass& pass) {
  std::vector<std::string> lines;
  if (std::string why = ReadObsFileLines(path, lines); !why.empty()) return why;
  if (std::string why = pass(lines); !why.empty()) return why;
  return ReplaceObsFile(path, lines);
}

std::string ReplaceObsFile(const std::string& path, const std::vector<std::string>& lines) {
  // What a killed pass left beside the file goes (its own scratch files).
  RemoveScratchFilesBeside(path);
  return ReplaceFileSafely(std::filesystem::path(path), JoinCrLf(lines), OldVersion::ToRecycleBin);
}

std::string RecordColumns(const std::string& record, int from, int width) {
  return std::string(RecordView(record, from, width));
}

std::string_view RecordView(std::string_view record, int from, int width) {
  const std::size_t start = static_cast<std::size_t>(from - 1);
  if (start >= record.size()) return {};
  return record.substr(start, static_cast<std::size_t>(width));
}

bool IsRecordCode(const std::string& record, const char* code) {
  return RecordView(record, 7, 4) == code;
}
