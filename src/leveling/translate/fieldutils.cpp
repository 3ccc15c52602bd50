#include "leveling/translate/fieldutils.h"

#include <filesystem>
#include <optional>

#include "dfilecheck/lineconvert.h"
#include "leveling/common/jobrules.h"
#include "platform/disk.h"
#include "platform/fileops.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "platform/writelock.h"
#include "store/anglehelpers.h"
#include "store/pathhelpers.h"
#include "store/texthelpers.h"

namespace fs = std::filesystem;

namespace {

// Reads `path` into lines; "" or the failure's description.
std::string ReadFileLines(const std::string& path, std::vector<std::string>& lines) {
  std::string bytes;
  if (std::string why = ReadWholeFile(path, bytes); !why.empty()) return why;
  lines = SplitLines(bytes);
  return {};
}

// Puts `text` into `line` at 1-based column `col` (the line padded first).
void PutAt(std::string& line, std::size_t col, std::string_view text) {
  if (line.size() < col - 1 + text.size()) line.resize(col - 1 + text.size(), ' ');
  line.replace(col - 1, text.size(), text);
}

// A D record's number field; none when it is blank.
std::optional<double> FieldValue(std::string_view line, int start, int length) {
  return TakenValue(MidText(line, start, length));
}

}  // namespace

std::string CombineExtension(std::string_view storedType) {
  if (storedType.empty()) return "";
  if (storedType.find_first_of("|;*?/\\ \t") != std::string_view::npos || storedType == ".")
    return ".raw";
  if (storedType.front() == '.') return std::string(storedType);
  return "." + std::string(storedType);
}

std::string CombinedFileName(std::string_view accession, std::string_view ext) {
  return "l" + std::string(accession) + "all" + std::string(ext);
}

std::string CombineRawFiles(const std::vector<std::string>& inputs, const std::string& output,
                            int& count) {
  count = 0;
  std::string content;
  for (const std::string& in : inputs) {
    std::vector<std::string> lines;
    if (std::string why = ReadFileLines(in, lines); !why.empty())
      return "Uable to open files for merging!\r\n" + in + ": " + why;
    content += JoinCrLf(lines);
    ++count;
  }
  if (std::string why = ReplaceFileSafely(output, content); !why.empty()) {
    count = 0;
    return why;
  }
  return {};
}

void DosToUnixFolder(const std::string& path, std::string& ErrMsg) { DosToUnix(path, ErrMsg); }

void ConvertChosenToDos(const std::string& path, std::string& ErrMsg) {
  ErrMsg.clear();
  // A file gone since it was chosen is passed over without a word.
  if (!disk::Exists(path)) return;
  // The Convert command's converter, not the transfer window's: that one
  // leaves a file holding any CR, or beginning like a D-file, as it was.
  UnixToDos(path, ErrMsg);
}

bool ConvertLineTo24Hour(std::string& line) {
  if (line.empty()) return false;
  int col = 0;
  switch (line[0]) {
    case 'B': col = 52; break;
    case 'C': col = 16; break;
    case 'E': col = 44; break;
    default: return false;
  }
  if (line.size() < static_cast<std::size_t>(col + 1)) return false;
  const std::string_view field = MidText(line, col, 2);
  // A blank hour was never observed: it stays blank rather than becoming 12.
  const std::optional<double> taken = TakenValue(field);
  if (!taken) return false;
  const int16_t hour = CIntRound(*taken);
  if (hour >= 5) return false;
  line.replace(col - 1, 2, FormatNumber(hour + 12, "00"));
  return true;
}

std::string ConvertTimesTo24Hour(const std::string& path, int& changed) {
  changed = 0;
  // The file is this writer's from its reading to its replacement.
  FileWriteLock lock;
  if (std::string why = lock.take(FileOnDisk(std::filesystem::path(path))); !why.empty()) return why;
  std::vector<std::string> lines;
  if (std::string why = ReadFileLines(path, lines); !why.empty()) return why;
  int count = 0;
  for (std::string& line : lines)
    if (ConvertLineTo24Hour(line)) ++count;
  if (std::string why = ReplaceFileSafely(path, JoinCrLf(lines), OldVersion::Delete);
      !why.empty())
    return why;
  changed = count;
  return {};
}

std::string DRecordToSLine(std::string_view d) {
  // A field left blank stays blank in the S line (never 0, 0.00 or 0.0).
  const std::optional<double> setup = FieldValue(d, 3, 2);
  const std::optional<double> bsDist = FieldValue(d, 6, 5);
  const std::optional<double> fsDist = FieldValue(d, 12, 5);
  const std::optional<double> lower = FieldValue(d, 41, 5);
  const std::optional<double> upper = FieldValue(d, 47, 5);
  const std::optional<double> bsRead = FieldValue(d, 53, 8);
  const std::optional<double> fsRead = FieldValue(d, 62, 8);
  const std::optional<double> bsCount = FieldValue(d, 71, 2);
  const std::optional<double> bsSe = FieldValue(d, 74, 3);
  const std::optional<double> fsCount = FieldValue(d, 78, 2);
  const std::optional<double> fsSe = FieldValue(d, 81, 3);

  std::string s = "S ";
  if (setup) PutAt(s, 3, PadFormat(static_cast<double>(CIntRound(*setup)), "#0"));
  else PutAt(s, 3, "  ");
  if (bsRead && *bsRead != 0) {
    PutAt(s, 6, PadFormat(*bsRead, "0.00000"));
    if (bsCount) PutAt(s, 14, PadFormat(static_cast<double>(CIntRound(*bsCount)), "#0"));
    if (bsSe) PutAt(s, 17, PadFormat(static_cast<float>(*bsSe), "0.00"));
  }
  if (bsDist) PutAt(s, 22, PadFormat(*bsDist, "#0.00"));
  if (fsRead && *fsRead > 0) {
    PutAt(s, 28, PadFormat(*fsRead, "0.00000"));
    if (fsCount) PutAt(s, 36, PadFormat(static_cast<double>(CIntRound(*fsCount)), "#0"));
    if (fsSe) PutAt(s, 39, PadFormat(static_cast<float>(*fsSe), "0.00"));
  }
  if (fsDist) PutAt(s, 44, PadFormat(*fsDist, "#0.00"));
  // A probe pair with either probe left blank is no pair (one was written
  // 0.0 beside the other).
  if (lower && upper) {
    const auto lo = static_cast<float>(*lower), up = static_cast<float>(*upper);
    if (lo != 0 || up != 0) {
      PutAt(s, 50, PadFormat(lo, "##0.0"));
      PutAt(s, 56, PadFormat(up, "##0.0"));
    }
  }
  return s;
}

void ConvertDRecords(const std::string& path, std::string& ErrMsg) {
  // The file is this writer's from its reading to its replacement.
  FileWriteLock lock;
  if (std::string why = lock.take(FileOnDisk(std::filesystem::path(path))); !why.empty()) {
    ErrMsg = why;
    return;
  }
  std::vector<std::string> lines;
  if (std::string why = ReadFileLines(path, lines); !why.empty()) {
    ErrMsg = why;
    return;
  }
  for (std::string& line : lines)
    if (!line.empty() && line[0] == 'D') line = DRecordToSLine(line);
  if (std::string why = ReplaceFileSafely(path, JoinCrLf(lines), OldVersion::Delete);
      !why.empty())
    ErrMsg = why;
}
