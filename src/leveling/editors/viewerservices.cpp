#include "leveling/editors/viewerservices.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

#include "leveling/editors/tvleditorlayout.h"
#include "leveling/translate/leveldefaults.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/texthelpers.h"

namespace {

// Record numbers are five columns wide: a bigger value (an exponent such as
// "9E+99" reads as one) is no record's number.
constexpr double kLargestRecordNumber = 99999;

std::string LowerTail(std::string_view text, std::size_t n) {
  std::string tail(text.size() > n ? text.substr(text.size() - n) : text);
  for (char& c : tail)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return tail;
}

std::string LastThree(std::string_view path) { return LowerTail(path, 3); }

// A line number as "####0" writes it, right-justified in five characters
// (a longer one whole).
std::string RecordNumberText(long n) {
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
  const std::size_t length = static_cast<std::size_t>(end - digits);
  std::string text(length < 5 ? 5 - length : 0, ' ');
  text.append(digits, length);
  return text;
}

// The value of a five-column number: blanks and digits read directly (most
// lines), anything else as the old platform read a number.
double NumberInColumns(std::string_view columns) {
  long value = 0;
  bool digits = false;
  for (char c : columns) {
    if (c == ' ') continue;
    if (c < '0' || c > '9') return Val(columns);
    value = value * 10 + (c - '0');
    digits = true;
  }
  return digits ? static_cast<double>(value) : 0;
}

}  // namespace

// --- Which editor ---------------------------------------------------------------

bool IsRILoadScriptName(std::string_view path) {
  return path.size() >= 6 && LowerTail(path, 6) == "ri.txt";
}

RecordEditorKind EditLineEditor(std::string_view strFileType, std::string_view EditFileName) {
  for (std::string_view t : {"hgz", "dat", "lst", "rst", "z88", "z29"})
    if (strFileType == t) return RecordEditorKind::Observation;
  if (strFileType == "lvl" || strFileType == "bok") return RecordEditorKind::FieldFile;
  if (strFileType == "txt" && IsRILoadScriptName(EditFileName)) return RecordEditorKind::RILoad;
  return RecordEditorKind::None;
}

RecordEditorKind InsertLineEditor(std::string_view EditFileName) {
  const std::string type = LastThree(EditFileName);
  if (type == "hgz" || type == "dat" || type == "rst") return RecordEditorKind::Observation;
  if (type == "lvl" || type == "bok") return RecordEditorKind::FieldFile;
  if (IsRILoadScriptName(EditFileName)) return RecordEditorKind::RILoad;
  return RecordEditorKind::None;
}

// --- New records -------------------------------------------------------------------

std::string ObservationTemplate(std::string_view typed) {
  return "000000*" + UpperCase1252(typed) + "*";
}

std::string EquipmentTemplate(std::string_view EditFileName) {
  if (IsSupportFolderFile(EditFileName, "rods.dat")) return "000000*22*";
  if (IsSupportFolderFile(EditFileName, "inst.dat")) return "000000*20*";
  return {};
}

std::string FieldFileTemplate(std::string_view typed, const LevelingDefaults& defaults) {
  return FilledFieldRecord(UpperCase1252(WithoutLineBreaks(typed)) + " ", defaults);
}

std::string FilledFieldRecord(std::string_view record, const LevelingDefaults& defaults) {
  if (record == "I ") return LvlITemplate(defaults);
  if (record == "C ") return LvlCTemplate(defaults);
  return std::string(record);
}

std::string LvlITemplate(const LevelingDefaults& d) {
  std::string probe = PadFormat(std::string_view(d.txtProbeHt), "0.00");
  if (probe.size() != 4) probe = "    ";
  std::string r = "I ";
  for (const auto& [text, width] : {std::pair{&d.txtInstCode, 3},
                                    {&d.txtInstSerial, 8},
                                    {&d.txtStadiaF, 3},
                                    {&d.cboStadiaCode, 1},
                                    {&d.txtRod1Code, 3},
                                    {&d.txtRod1Serial, 8},
                                    {&d.txtRod1Const, 6},
                                    {&d.txtRod2Code, 3},
                                    {&d.txtRod2Serial, 8},
                                    {&d.txtRod2Const, 6},
                                    {&d.cboUnits, 2}}) {
    r += PadField(*text, width);
    r += ' ';
  }
  r += probe;
  for (const std::string* text : {&d.cboTempScale, &d.cboTimeZone, &d.txtOrder, &d.txtClass}) {
    r += ' ';
    r += PadField(*text, 1);
  }
  return r;
}

std::string LvlCTemplate(const LevelingDefaults& d) {
  return "C " + PadField(d.txtInstCode, 3) + " " + PadField(d.txtInstSerial, 8) +
         std::string(20, ' ') + PadField(d.cboColApp, 1) + std::string(7, ' ') +
         PadField(d.cboTempScale, 1);
}

// --- Selections and records --------------------------------------------------------------

std::string WithoutLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\r' && c != '\n') out += c;
  return out;
}

bool HasControlCharacters(std::string_view text) {
  for (char c : text)
    if (c != '\r' && c != '\n' && c != '\t' && static_cast<unsigned char>(c) < 32) return true;
  return false;
}

bool IsWholeLines(std::string_view text, long long start, long long length) {
  if (length <= 0 || start < 0 || start + length > static_cast<long long>(text.size()))
    return false;
  const auto s = static_cast<std::size_t>(start);
  const auto e = static_cast<std::size_t>(start + length);
  return (s == 0 || text[s - 1] == '\n') && text[e - 1] == '\n';
}

bool IsFieldRecordStart(std::string_view record) {
  if (record.size() < 2) return false;
  if (record[1] == ' ') return true;
  return (record[0] == 'S' || record[0] == 's') && record[1] >= '0' && record[1] <= '9';
}

std::vector<std::string> ClipboardRecords(std::string_view text) {
  std::vector<std::string> records;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t lf = text.find('\n', pos);
    if (lf == std::string_view::npos) lf = text.size();
    const std::size_t end = lf > pos && text[lf - 1] == '\r' ? lf - 1 : lf;
    records.emplace_back(text.substr(pos, end - pos));
    pos = lf + 1;
  }
  return records;
}

long LvlLineNumberCarried(std::string_view record) {
  if (record.size() < 97) return -1;
  // A note is written whole, however long: one that runs on past column 97
  // is the note's text there (" 2012" of "...IN SUMMER  2012 AND..."), never
  // a line number, which the check writes as a marked line's last columns.
  if ((record[0] == 'N' || record[0] == 'n') && record.size() > 97) return -1;
  const std::string_view columns = record.substr(92, 5);
  std::size_t at = 0;
  while (at < columns.size() && columns[at] == ' ') ++at;
  if (at == columns.size()) return -1;
  long value = 0;
  for (; at < columns.size(); ++at) {
    if (columns[at] < '0' || columns[at] > '9') return -1;
    value = value * 10 + (columns[at] - '0');
  }
  return value;
}

long LvlRecordNumberOf(std::string_view selection) { return LvlLineNumberCarried(selection); }

// --- Renumbering ---------------------------------------------------------------------

namespace {

// Calls f(line, lineEnd) for every line of `text`: the line without its
// line end (CR LF, or a bare LF), and the line end as it stands ("" for a
// last line without one).
template <class F>
void ForEachLine(std::string_view text, F&& f) {
  std::size_t pos = 0;
  for (;;) {
    const std::size_t lf = text.find('\n', pos);
    if (lf == std::string_view::npos) {
      f(text.substr(pos), std::string_view());
      return;
    }
    const std::size_t end = lf > pos && text[lf - 1] == '\r' ? lf - 1 : lf;
    f(text.substr(pos, end - pos), text.substr(end, lf + 1 - end));
    pos = lf + 1;
  }
}

}  // namespace

bool RenumberLvlLines(std::string& text, std::string& listing) {
  // newNumber[old] = the line that now carries the old number.
  std::vector<int32_t> newNumber;
  std::string out;
  out.reserve(text.size());
  bool changed = false;
  long line = 0;
  // The line numbers the check listing names: a note of exactly 97
  // characters may end in blanks and digits of its own ("...OF THE YEAR
  // 2012"); it carries the check's number only where the check named that
  // line.
  std::vector<bool> named;
  ForEachLine(listing, [&](std::string_view l, std::string_view) {
    const double n = NumberInColumns(l.substr(0, std::min<std::size_t>(5, l.size())));
    if (n > 0 && n <= kLargestRecordNumber) {
      const auto k = static_cast<std::size_t>(CLngRound(n));
      if (k >= named.size()) named.resize(k + 1, false);
      named[k] = true;
    }
  });
  ForEachLine(text, [&](std::string_view l, std::string_view lineEnd) {
    ++line;
    // Only a record that carries a line number gets its own: a note whose
    // text reaches these columns keeps it.
    long old = LvlLineNumberCarried(l);
    if (old > 0 && (l[0] == 'N' || l[0] == 'n') &&
        !(static_cast<std::size_t>(old) < named.size() && named[static_cast<std::size_t>(old)]))
      old = -1;
    if (old > 0) {
      const auto k = static_cast<std::size_t>(old);
      if (k >= newNumber.size()) newNumber.resize(k + 1, 0);
      newNumber[k] = static_cast<int32_t>(line);
      const std::size_t before = out.size();
      out.append(l.substr(0, 92));
      out += RecordNumberText(line);
      if (!changed) changed = std::string_view(out).substr(before) != l;
    } else {
      out.append(l);
    }
    out.append(lineEnd);
  });
  if (changed) text = std::move(out);

  std::string listed;
  listed.reserve(listing.size());
  bool listingChanged = false;
  ForEachLine(listing, [&](std::string_view l, std::string_view lineEnd) {
    const double old = NumberInColumns(l.substr(0, 5));
    if (old > 0) {
      int32_t now = 0;
      if (old <= kLargestRecordNumber) {
        const auto k = static_cast<std::size_t>(CLngRound(old));
        if (k < newNumber.size()) now = newNumber[k];
      }
      const std::string number = RecordNumberText(now);
      if (!listingChanged) listingChanged = l.substr(0, 5) != number;
      listed += number;
      listed.append(l.substr(std::min<std::size_t>(5, l.size())));
    } else {
      listed.append(l);
    }
    listed.append(lineEnd);
  });
  if (listingChanged) listing = std::move(listed);
  return changed || listingChanged;
}
