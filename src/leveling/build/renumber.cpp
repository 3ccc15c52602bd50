/*
 * Turns a file's bytes into lines, renumbers them in memory and joins them again, so the text and
 * line forms share one numbering rule. Only the file form takes the write lock, touches the disk
 * and changes lngSeqNo.
 */
#include "leveling/build/renumber.h"

#include <filesystem>
#include <vector>

#include "leveling/common/programwide.h"
#include "platform/fileops.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "platform/writelock.h"
#include "store/descrecord.h"
#include "store/pathhelpers.h"
#include "store/texthelpers.h"

void RenumberLines(std::vector<std::string>& lines, int32_t& lastSeq) {
  int32_t seq = 0;
  std::vector<std::string> out;
  out.reserve(lines.size() + 1);
  std::string jobCode;
  std::string last;
  for (const std::string& line : lines) {
    if (TrimBlanks(line).empty()) continue;
    // Taken from the first line kept, so blank lines ahead of it cannot supply the code.
    if (out.empty()) jobCode = std::string(MidText(line, 8, 2));
    seq += 10;
    out.push_back(FormatNumber(seq, "000000") + std::string(MidText(line, 7)));
    last = line;
  }
  // With no line kept, last is empty and the terminator is still added, its code two blanks. After
  // two longer records with code 10, seq goes from 20 to 30 and "000030*10*" is added.
  if (last.size() != 10) {
    seq += 10;
    out.push_back(FormatNumber(seq, "000000") + "*" + PadField(jobCode, 2) + "*");
  }
  lastSeq = seq;
  lines.swap(out);
}

std::string RenumberedText(std::string_view bytes, int32_t& lastSeq) {
  std::vector<std::string> lines = SplitLines(bytes);
  RenumberLines(lines, lastSeq);
  return JoinCrLf(lines);
}

std::string RenumberFile(const std::string& path) {
  // The file is this writer's from its reading to its replacement.
  FileWriteLock lock;
  if (std::string why = lock.take(FileOnDisk(std::filesystem::path(path))); !why.empty()) return why;
  std::string bytes;
  std::string error = ReadWholeFile(path, bytes);
  if (!error.empty()) return error;
  int32_t seq = 0;
  const std::string out = RenumberedText(bytes, seq);
  error = ReplaceFileSafely(path, out, OldVersion::Delete);
  // Set only once the replacement succeeded, so the counter never runs ahead of the file.
  if (error.empty()) lngSeqNo = seq;
  return error;
}
