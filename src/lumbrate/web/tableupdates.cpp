#include "lumbrate/web/tableupdates.h"

#include <algorithm>
#include <unordered_set>

#include "datasheet/webrequest.h"
#include "leveling/build/vertobsrecord.h"
#include "lumbrate/web/getintdata.h"
#include "platform/disk.h"
#include "platform/oldtext.h"
#include "platform/writedoor.h"
#include "platform/writelock.h"
#include "store/anglehelpers.h"
#include "store/pathhelpers.h"
#include "store/texthelpers.h"
#include "webtools/supportupdates.h"

namespace {

constexpr const char* kEquipmentListPath = "/CORS-Proxy/get_rilist/rilist?ecode=";
constexpr const char* kRestart = "Update complete!\r\nLumbrate must be restarted for changes to take effect.";

// The reply's lines at LF, a CR before the LF dropped.
std::vector<std::string> ReplyLines(std::string_view reply) {
  std::vector<std::string> out;
  std::size_t from = 0;
  while (from <= reply.size()) {
    std::size_t lf = reply.find('\n', from);
    if (lf == std::string_view::npos) lf = reply.size();
    std::string_view line = reply.substr(from, lf - from);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.emplace_back(line);
    from = lf + 1;
  }
  return out;
}

// Whether an entry of a "<br>" list holds text: something besides blanks
// and tags (the "</tr>" a rod row keeps after its last cell is none).
bool HoldsText(std::string_view entry) {
  bool inTag = false;
  for (char c : entry) {
    if (c == '<') inTag = true;
    else if (c == '>') inTag = false;
    else if (!inTag && c != ' ' && c != '\t') return true;
  }
  return false;
}

// The first line break of a cell from `from`, in any of HTML's forms:
// "<br>", "<BR>", "<br/>", "<br />" (any case, blanks before the end).
// npos when there is none; `length` is the break's length.
std::size_t FindBreak(std::string_view cell, std::size_t from, std::size_t& length) {
  for (std::size_t at = cell.find('<', from); at != std::string_view::npos; at = cell.find('<', at + 1)) {
    if (at + 3 > cell.size() || (cell[at + 1] != 'b' && cell[at + 1] != 'B') ||
        (cell[at + 2] != 'r' && cell[at + 2] != 'R'))
      continue;
    std::size_t i = at + 3;
    while (i < cell.size() && (cell[i] == ' ' || cell[i] == '\t')) ++i;
    if (i < cell.size() && cell[i] == '/') ++i;
    if (i < cell.size() && cell[i] == '>') {
      length = i + 1 - at;
      return at;
    }
  }
  return std::string_view::npos;
}

bool HoldsBreak(std::string_view cell) {
  std::size_t length = 0;
  return FindBreak(cell, 0, length) != std::string_view::npos;
}

// The entries of a cell joined by line breaks, as sent (each entry may be
// followed by its break, so the text after the last one may be empty).
std::vector<std::string_view> Entries(std::string_view cell) {
  std::vector<std::string_view> out;
  for (std::size_t from = 0;;) {
    std::size_t length = 0;
    const std::size_t br = FindBreak(cell, from, length);
    out.push_back(cell.substr(from, br == std::string_view::npos ? std::string_view::npos : br - from));
    if (br == std::string_view::npos) break;
    from = br + length;
  }
  return out;
}

// A cell that holds several entries joined by line breaks (oldest first):
// the newest, the last entry that holds text ("1999-01-02<br>2004-05-17<br>"
// gives "2004-05-17"); "" when none does. A cell without a break stays
// whole.
std::string Newest(const std::string& cell) {
  if (!HoldsBreak(cell)) return cell;
  const std::vector<std::string_view> entries = Entries(cell);
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    if (HoldsText(*it)) return std::string(*it);
  return {};
}

// The oldest entry of such a cell: the first that holds text.
std::string Oldest(const std::string& cell) {
  for (std::string_view entry : Entries(cell))
    if (HoldsText(entry)) return std::string(entry);
  return {};
}

// Each cell's character references read, once the cells and their entries
// are cut as the reply lays them out.
void ReadReferences(std::vector<std::string>& cells) {
  for (std::string& cell : cells) cell = DecodeHtmlEntities(cell);
}

// Characters 3-4, 6-7 and 9-10 of a yyyy-mm-dd date: yymmdd.
std::string CompactDate(std::string_view date) {
  return std::string(MidText(date, 3, 2)) + std::string(MidText(date, 6, 2)) +
         std::string(MidText(date, 9, 2));
}

// A number text in a pattern; a text that is no number stays as it is.
std::string Formatted(const std::string& text, std::string_view pattern) {
  return IsNumericText(text) ? FormatNumber(Val(text), pattern) : text;
}

// Rod excess and index error: the sign, then the size in ".0000"; blank
// when the cell is.
std::string SignedCorrection(const std::string& cell) {
  if (TrimBlanks(cell).empty()) return {};
  const double v = Val(MidText(cell, 1, 8));
  return (v >= 0 ? "+" : "-") + FormatNumber(v < 0 ? -v : v, ".0000");
}

std::string ShortRow(std::size_t lineNo, std::size_t cells, std::size_t needed) {
  return "Line " + std::to_string(lineNo) + " of the reply is a row of " + std::to_string(cells) +
         " cells; " + std::to_string(needed) + " are needed.";
}

std::string ContribLines(std::string_view reply, std::vector<std::string>& lines, std::vector<std::string>*) {
  lines = SupportTableLines(reply, true);
  return CheckSupportTableLines(lines, true, "contrib.dat");
}

std::string CountryLines(std::string_view reply, std::vector<std::string>& lines, std::vector<std::string>*) {
  lines = SupportTableLines(reply, false);
  return CheckSupportTableLines(lines, false, "country.dat");
}

// The equipment codes of a request, joined by "+" as the service expects
// them.
const char* EquipmentCodeList(bool instruments, bool optical) {
  return instruments
             ? (optical ? "231+232+233+234+235+236+237+238+239+240+241+242+243+244+245+246"
                        : "238+242+243+244+245+246")
             // The long rod list names 396 twice; the service is sent it as it
             // always was.
             : (optical ? "311+312+313+314+315+316+317+318+319+320+321+322+323+324+325+340+341+396+395+396+397+398"
                        : "395+396+397+398");
}

// The equipment codes a request asks for, one by one.
std::vector<std::string> EquipmentCodes(bool instruments, bool optical) {
  const std::string list = EquipmentCodeList(instruments, optical);
  std::vector<std::string> codes;
  std::size_t from = 0;
  while (from < list.size()) {
    std::size_t plus = list.find('+', from);
    if (plus == std::string::npos) plus = list.size();
    codes.push_back(list.substr(from, plus - from));
    from = plus + 1;
  }
  return codes;
}

// The new table of an equipment update: the records of the old table
// (`oldText`) whose kind (equipment code, columns 11-13) was not asked for
// stay, beside the new records, all in the order of their codes and
// numbered again 000010, 000020, ... An old record of an item whose row
// the reply held but skipped (`skipped`: its blank date cell) stays too.
std::vector<std::string> MergeEquipmentLines(std::string_view oldText, std::string_view recordCode,
                                             const std::vector<std::string>& asked,
                                             const std::vector<std::string>& fresh,
                                             const std::vector<std::string>& skipped) {
  // One instrument or rod is its code and serial number together (columns
  // 11-13 and 14-21): an optical rod and a digital one of another maker may
  // share a serial. Only a record the reply holds under the same code and
  // serial takes the place of an old one of a kind not asked for.
  const auto item = [](const std::string& line) {
    return std::string(MidText(line, 11, 3)) + "|" + TrimBlanks(MidText(line, 14, 8));
  };
  // A reply that lists one rod twice (the rod list names 396 twice) gives
  // one record of it: the newest standardization (columns 28-33, yymmdd);
  // on the same date the later row.
  std::vector<std::string> replies;
  if (recordCode == "*22*") {
    const auto standardized = [](const std::string& line) {
      const std::string date(MidText(line, 28, 6));
      if (date.size() != 6 || !IsNumericText(date)) return std::string();
      return std::string(Val(date.substr(0, 2)) > 30 ? "19" : "20") + date;
    };
    std::vector<std::string> keys;
    for (const std::string& line : fresh) {
      const std::string key = item(line);
      const auto at = std::find(keys.begin(), keys.end(), key);
      if (at == keys.end()) {
        keys.push_back(key);
        replies.push_back(line);
      } else {
        std::string& held = replies[static_cast<std::size_t>(at - keys.begin())];
        if (standardized(line) >= standardized(held)) held = line;
      }
    }
  } else {
    replies = fresh;
  }
  std::unordered_set<std::string> replied;
  for (const std::string& line : replies) replied.insert(item(line));
  std::unordered_set<std::string> kept;
  for (const std::string& line : skipped)
    if (!replied.count(item(line))) kept.insert(item(line));
  std::vector<std::string> all;
  for (const std::string& line : ReplyLines(oldText)) {
    if (line.size() < 13 || line.compare(6, 4, recordCode) != 0) continue;
    if (std::find(asked.begin(), asked.end(), line.substr(10, 3)) != asked.end() && !kept.count(item(line)))
      continue;
    if (replied.count(item(line))) continue;
    all.push_back(line);
  }
  all.insert(all.end(), replies.begin(), replies.end());
  std::stable_sort(all.begin(), all.end(), [](const std::string& a, const std::string& b) {
    return a.compare(10, 3, b, 10, 3) < 0;
  });
  long seq = 0;
  for (std::string& line : all) {
    seq += 10;
    line.replace(0, 6, FormatNumber(static_cast<double>(seq), "000000"));
  }
  return all;
}

// What sets the four commands apart.
struct TableCommand {
  const char* name;          // the table's file name
  const char* runTimeTitle;  // caption of a failure after the request
  bool equipment;            // Inst and Rods: their request failures too
  std::string (*toLines)(std::string_view, std::vector<std::string>&, std::vector<std::string>*);
  const char* done;          // the closing message ("" for Contrib's count)
  const char* recordCode;    // Inst and Rods: the code of their records
};

const TableCommand kContrib{"contrib.dat", "Update Contrib.dat File", false, &ContribLines, "", ""};
// The caption keeps the old program's spelling.
const TableCommand kCountry{"country.dat", "Update Contry.dat File", false, &CountryLines,
                            "Update of country.dat file complete!", ""};
std::string InstLines(std::string_view reply, std::vector<std::string>& lines, std::vector<std::string>* skipped) {
  return InstrumentTableLines(reply, lines, skipped);
}
std::string RodLines(std::string_view reply, std::vector<std::string>& lines, std::vector<std::string>* skipped) {
  return RodTableLines(reply, lines, skipped);
}

const TableCommand kInst{"inst.dat", kInstUpdateTitle, true, &InstLines, kRestart, "*20*"};
const TableCommand kRods{"rods.dat", kRodsUpdateTitle, true, &RodLines, kRestart, "*22*"};

// The steps the commands share: the request, the reply checked and turned
// into lines, the table written. Failures read as the old program showed
// them: "" (no request error), a line break and the description.
UpdateOutcome ReplaceTable(const std::string& supportFolder, const std::string& url, const TableCommand& cmd,
                           const std::vector<std::string>& asked = {}) {
  std::string reply, ErrMsg;
  GetIntData(url, reply, ErrMsg);
  if (!ErrMsg.empty())
    return cmd.equipment ? UpdateOutcome{ErrMsg + "\r\n", MsgIcon::Critical, cmd.runTimeTitle}
                         : UpdateOutcome{ErrMsg, MsgIcon::Critical};
  std::vector<std::string> lines, skipped;
  std::string why = IsGarbledReply(reply) ? std::string(kMsgGarbledReply) : cmd.toLines(reply, lines, &skipped);
  // An equipment table keeps the records of the kinds not asked for (the
  // optical ones when only the digital ones were asked).
  // The merge depends on the old table: it is read and replaced under the
  // table's write lock, one read-modify-write.
  // The other tables are made whole from the reply: their lock, with no
  // reading of the old table.
  FileWriteLock lock;
  FileChange wholeTable;
  if (why.empty() && cmd.equipment && !lines.empty()) {
    const std::string path = SupportTablePath(supportFolder, cmd.name);
    why = lock.take(path);
    std::string oldText;
    if (why.empty() && disk::Exists(path)) why = ReadWholeFile(path, oldText);
    if (why.empty()) lines = MergeEquipmentLines(oldText, cmd.recordCode, asked, lines, skipped);
  } else if (why.empty() && !cmd.equipment) {
    why = wholeTable.beginWholeOutput(SupportTablePath(supportFolder, cmd.name));
  }
  if (why.empty()) why = WriteSupportTable(supportFolder, cmd.name, lines);
  wholeTable.release();
  lock.release();
  if (!why.empty()) return {"\r\n" + why, MsgIcon::Critical, cmd.runTimeTitle};
  const int count = static_cast<int>(lines.size());
  return {*cmd.done ? std::string(cmd.done) : "Update complete!\r\n" + std::to_string(count) + " Agencys found.",
          MsgIcon::None, {}, count};
}

}  // namespace

std::string EquipmentListUrl(bool instruments, bool optical) {
  return AgencyUrl(std::string(kEquipmentListPath) + EquipmentCodeList(instruments, optical));
}

std::vector<std::string> EquipmentRowCells(std::string_view row, bool dropRowEnd) {
  std::vector<std::string> cells;
  std::size_t from = 0;
  for (;;) {
    const std::size_t td = row.find("<td>", from);
    std::string cell(row.substr(from, td == std::string_view::npos ? std::string_view::npos : td - from));
    cell = ReplaceAll(cell, "</td>", "");
    if (dropRowEnd) cell = ReplaceAll(cell, "</tr>", "");
    cells.push_back(std::move(cell));
    if (td == std::string_view::npos) break;
    from = td + 4;
  }
  return cells;
}

std::string InstrumentTableLines(std::string_view reply, std::vector<std::string>& lines,
                                 std::vector<std::string>* skipped) {
  lines.clear();
  long seq = 0;
  const std::vector<std::string> replyLines = ReplyLines(reply);
  for (std::size_t i = 0; i < replyLines.size(); ++i) {
    if (replyLines[i].rfind("<tr><td>2", 0) != 0) continue;
    std::vector<std::string> c = EquipmentRowCells(replyLines[i], true);
    if (c.size() < 18) return ShortRow(i + 1, c.size(), 18);
    // Several determinations: the newest entry of each cell that holds one.
    if (HoldsBreak(c[16]))
      for (int k : {15, 16, 17}) c[k] = Newest(c[k]);
    ReadReferences(c);
    // A row without a date (blank, or a list of none) keeps the item's old
    // line.
    if (TrimBlanks(c[16]).empty()) {
      if (skipped)
        skipped->push_back(BuildVertObsRecord(InstrumentRecord, 0,
                                              {{"EquipmentCode", c[1]}, {"InstSerialNumber", TrimBlanks(c[2])}}));
      continue;
    }
    seq += 10;
    lines.push_back(BuildVertObsRecord(InstrumentRecord, seq,
                                       {{"EquipmentCode", c[1]},
                                        {"InstSerialNumber", TrimBlanks(c[2])},
                                        {"Manufacturer", TrimBlanks(c[3])},
                                        {"Model", TrimBlanks(c[4])},
                                        {"Agency", TrimBlanks(c[15])},
                                        {"DateDetermined", CompactDate(TrimBlanks(c[16]))},
                                        {"StadiaFactor", Formatted(c[17], "000")}}));
  }
  return {};
}

std::string RodTableLines(std::string_view reply, std::vector<std::string>& lines,
                          std::vector<std::string>* skipped) {
  lines.clear();
  long seq = 0;
  const std::vector<std::string> replyLines = ReplyLines(reply);
  for (std::size_t i = 0; i < replyLines.size(); ++i) {
    if (replyLines[i].rfind("<tr><td>3", 0) != 0) continue;
    std::vector<std::string> c = EquipmentRowCells(replyLines[i], false);
    if (c.size() < 14) return ShortRow(i + 1, c.size(), 14);
    // Several standardizations: the first is the oldest entry of cell 7,
    // the record's the newest entry of each of cells 7-13 that holds one.
    std::string firstCell = c[7];
    if (HoldsBreak(c[7])) {
      firstCell = Oldest(c[7]);
      for (int k = 7; k <= 13; ++k) c[k] = Newest(c[k]);
    }
    firstCell = DecodeHtmlEntities(firstCell);
    ReadReferences(c);
    // A row without a date (blank, or a list of none) keeps the item's old
    // line.
    if (TrimBlanks(c[7]).empty()) {
      if (skipped)
        skipped->push_back(
            BuildVertObsRecord(RodRecord, 0, {{"EquipmentCode", c[1]}, {"RodSerialNumber", TrimBlanks(c[2])}}));
      continue;
    }
    const std::string firstText(MidText(firstCell, 1, 10));
    const std::optional<double> first = DateFromText(firstText);
    if (!first)
      return "Line " + std::to_string(i + 1) + " of the reply: \"" + firstText + "\" is not a date.";
    seq += 10;
    const std::string& c12 = c[12];
    lines.push_back(BuildVertObsRecord(
        RodRecord, seq,
        {{"EquipmentCode", c[1]},
         {"RodSerialNumber", TrimBlanks(c[2])},
         {"Laboratory", TrimBlanks(c[9])},
         {"DateOfStandardization", CompactDate(c[7])},
         {"TemperatureScale", std::string(MidText(c[13], 5, 1))},
         {"StandardizationTemp", std::string(MidText(c[13], 1, 4))},
         {"CoefOfExpansion", Formatted(TrimBlanks(MidText(c12, 1, 8)), ".0000")},
         {"AssumedFlag", c12.empty() ? std::string() : c12.substr(c12.size() - 1)},
         {"RodExcess", SignedCorrection(c[11])},
         {"IndexError", SignedCorrection(c[10])},
         {"Owner", c[8]},
         {"RodUnits", c[5]},
         {"GraduationCode", c[6]},
         {"Manufacturer", c[3]},
         {"RodType", c[4]},
         {"DateOfFirstStandardization", FormatDate(*first, "yymmdd")}}));
  }
  return {};
}

UpdateOutcome UpdateLevelingContrib(const std::string& supportFolder) {
  return ReplaceTable(supportFolder, AgencyUrl("/cgi-bin/get_contrib.prl"), kContrib);
}

UpdateOutcome UpdateLevelingCountry(const std::string& supportFolder) {
  return ReplaceTable(supportFolder, AgencyUrl("/cgi-bin/get_country.prl"), kCountry);
}

UpdateOutcome UpdateInstTable(const std::string& supportFolder, bool optical) {
  return ReplaceTable(supportFolder, EquipmentListUrl(true, optical), kInst, EquipmentCodes(true, optical));
}

UpdateOutcome UpdateRodsTable(const std::string& supportFolder, bool optical) {
  return ReplaceTable(supportFolder, EquipmentListUrl(false, optical), kRods, EquipmentCodes(false, optical));
}
