#include "leveling/build/obsrewrite.h"

#include <filesystem>

#include "platform/disk.h"
#include "platform/fileops.h"
#include "platform/replacebytes.h"
#include "platform/writelock.h"
#include "store/filelines.h"

std::string ReadObsFileLines(const std::string& path, std::vector<std::string>& lines) {
  // Each line copied once, straight from the block it was read in.
  std::vector<std::string> read;
  if (const long long size = disk::Size(path); size > 0) read.reserve(static_cast<std::size_t>(size / 64));
  std::size_t nulLine = 0;
  if (std::string error = FileLines::scan(path,
                                          [&](std::string_view line) {
                                            if (nulLine == 0 && line.find('\0') != std::string_view::npos)
                                              nulLine = read.size() + 1;
                                            read.emplace_back(line);
                                          });
      !error.empty())
    return error;
  if (nulLine != 0)
    return path + " holds NUL characters (line " + std::to_string(nulLine) + ") and is not a text file!";
  if (!read.empty() && read.back().empty()) read.pop_back();
  lines.swap(read);
  return {};
}

std::string RewriteObsFile(const std::string& path, const ObsLinesPass& pass) {
  // The file is this writer's from its reading to its replacement: no write
  // of the other program ends between them and is lost.
  FileWriteLock lock;
  if (std::string why = lock.take(disk::Find(std::filesystem::path(path))); !why.empty()) return why;
  std::vector<std::string> lines;
  if (std::string why = ReadObsFileLines(path, lines); !why.empty()) return why;
  if (std::string why = pass(lines); !why.empty()) return why;
  return ReplaceObsFile(path, lines);
}

std::string ReplaceObsFile(const std::string& path, const std::vector<std::string>& lines) {
  // What a killed pass left beside the file goes (its own scratch files).
  RemoveScratchFilesBeside(disk::Find(std::filesystem::path(path)));
  // The lines go through a fixed buffer straight into the new file: no
  // room of the file's size to fill first.
  FileReplacement out(std::filesystem::path(path), OldVersion::ToRecycleBin);
  for (const std::string& line : lines) {
    out.append(line);
    out.append("\r\n");
  }
  return out.finish();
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
