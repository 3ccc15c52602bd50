#include "datasheet/projectprint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>

#include "datasheet/datasheetprint.h"
#include "datasheet/datasheetwriter.h"
#include "platform/filecalls.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/readonlyfile.h"
#include "store/fieldvalue.h"
#include "store/maintenance.h"
#include "store/markposition.h"
#include "store/pathhelpers.h"
#include "store/projectfile.h"

std::string MarkListPrintLine(const DescRecord& rec) {
  std::string line = "    ";
  line += rec.SSN.view();
  line += ' ';
  line += rec.Designation.view().substr(0, 36);
  line += ' ';
  line += StoredPositionText(rec, AngleAxis::Latitude);
  line += ' ';
  line += StoredPositionText(rec, AngleAxis::Longitude);
  for (char c : {rec.DRCode[0], rec.RecCode[0], rec.SurfStability[0], rec.Condition[0]}) {
    line += ' ';
    line += c;
  }
  return line;
}

std::string ComposeMarkListPages(const std::string& path,
                                 std::vector<std::vector<std::string>>& pages) {
  pages.clear();
  // The marks the project holds when the printer was chosen: the other
  // program may have appended, deleted or renumbered marks since it was
  // opened.
  std::string why = FollowCheckedProject(path);
  if (!why.empty()) return why;
  ReadOnlyFile file;
  why = file.open(path, &fileio::ErrorText);
  if (!why.empty()) return why;
  const std::string_view bytes = file.bytes();
  std::vector<std::vector<std::string>> out;
  // 40 less half the title's 15 characters, rounded half to even: 32.
  out.push_back({"", "", "", "", "", std::string(32, ' ') + "STATION LISTING", "",
                 kMarkListHeading, ""});
  int onPage = 0;
  DescRecord rec;
  for (int ssn = 1; ssn <= kMaxSsn; ++ssn) {
    const int recordNo = intSSNIndex[static_cast<std::size_t>(ssn)];
    if (recordNo <= 0) continue;
    const std::size_t at = static_cast<std::size_t>(recordNo - 1) * kDescRecordLength;
    if (at + kDescRecordLength > bytes.size()) return "Bad record number";
    SetRecordBytes(rec, bytes.substr(at, kDescRecordLength));
    out.back().push_back(MarkListPrintLine(rec));
    if (++onPage == 50) {
      out.push_back({"", "", "", "", "", kMarkListHeading, ""});
      onPage = 0;
    }
  }
  pages = std::move(out);
  return {};
}

std::string ReadDescriptionPickLines(const std::string& path, std::vector<std::string>& lines,
                                     long* records) {
  lines.clear();
  if (records) *records = 0;
  ReadOnlyFile file;
  const std::string why = file.open(path, &fileio::ErrorText);
  if (!why.empty()) return why;
  const std::string_view bytes = file.bytes();
  const long count = std::lround(static_cast<double>(bytes.size()) / kDescRecordLength);
  if (records) *records = count;
  DescRecord rec;
  for (long r = 2; r <= count; ++r) {
    const std::size_t at = static_cast<std::size_t>(r - 1) * kDescRecordLength;
    // A rounded-up partial last record is read as far as it goes.
    if (at >= bytes.size()) break;
    ClearRecord(rec);
    SetRecordBytes(rec, bytes.substr(at, kDescRecordLength));
    // A deleted slot (its SSN cleared) is no mark to print.
    if (rec.SSN.isBlank()) continue;
    lines.push_back(rec.SSN.str() + "  " + rec.Designation.trimmed());
  }
  return {};
}

std::string DescriptionPrintLines(const std::string& path, const std::string& pickLine,
                                  const std::string& scratch, std::vector<std::string>& lines) {
  lines.clear();
  // A mark's SSN is 1-9999: SSN 0 (or a line without a number) names the
  // project's header record in the index, never a mark.
  const std::optional<double> value =
      TakenValue(std::string_view(pickLine).substr(0, std::min<std::size_t>(4, pickLine.size())));
  const int ssn = value && *value >= 1 && *value <= kMaxSsn ? static_cast<int>(*value) : -1;
  char number[16];
  std::snprintf(number, sizeof number, "%04d", ssn < 0 ? 0 : ssn);
  // The mark chosen is looked up in the project as it is now: the picker
  // lists the file as it was read, after the project was opened.
  if (std::string why = FollowCheckedProject(path); !why.empty()) return why;
  if (ssn < 0 || intSSNIndex[static_cast<std::size_t>(ssn)] <= 0)
    return std::string(kMsgRecordNotFound) + number;
  int16_t flag = 1;
  ReadDescRecord(path, flag, ssn);
  if (flag != 0) return std::string(kMsgRecordNotFound) + number;
  std::ostringstream text(std::ios::binary);
  DatasheetTextSink sink(text);
  const std::string pid = CurDesc.PID.isBlank() ? std::string(6, ' ') : CurDesc.PID.str();
  std::string why = WriteDatasheet(pid, sink);
  if (!why.empty()) return why;
  why = ReplaceFileSafely(scratch, text.str(), OldVersion::Delete);
  if (!why.empty()) return why;
  ReadLines(scratch, lines, why);
  // The block's last line end closes its last line; it opens no empty one.
  if (why.empty() && !lines.empty() && lines.back().empty()) lines.pop_back();
  return why;
}
