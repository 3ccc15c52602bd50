#include "leveling/build/renumber.h"

#include <vector>

#include "lumbrate/programwide.h"
#include "platform/fileops.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "store/descrecord.h"
#include "store/pathhelpers.h"
#include "store/texthelpers.h"

std::string RenumberedText(std::string_view bytes, int32_t& lastSeq) {
  int32_t seq = 0;
  std::string out;
  std::string jobCode;
  std::string last;
  bool first = true;
  for (const std::string& line : SplitLines(bytes)) {
    if (TrimBlanks(line).empty()) continue;
    if (first) {
      jobCode = std::string(MidText(line, 8, 2));
      first = false;
    }
    seq += 10;
    out += FormatNumber(seq, "000000");
    out += MidText(line, 7);
    out += "\r\n";
    last = line;
  }
  if (last.size() != 10) {
    seq += 10;
    out += FormatNumber(seq, "000000") + "*" + PadField(jobCode, 2) + "*\r\n";
  }
  lastSeq = seq;
  return out;
}

std::string RenumberFile(const std::string& path) {
  std::string bytes;
  std::string error = ReadWholeFile(path, bytes);
  if (!error.empty()) return error;
  int32_t seq = 0;
  const std::string out = RenumberedText(bytes, seq);
  error = ReplaceFileSafely(path, out, OldVersion::Delete);
  if (error.empty()) lngSeqNo = seq;
  return error;
}
