/*
 * Turns the agency's reply for one PID into rows of name and value and copies the known ones into
 * CompareRecord. FetchMarkDataForCompare drives the path: MarkDataUrl builds the request, FetchUrl
 * brings the reply, ReadMarkDataTable cuts it up and FillCompareRecord matches the row names
 * against kCompareItems. CompareRecord is shared state and is cleared before the request, so after
 * a failed one it holds nothing of an earlier mark.
 */
#include "datasheet/markdatatable.h"

#include <array>

#include "datasheet/webrequest.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/texthelpers.h"

namespace {

// Pieces of `text` after each `mark` (the piece before the first is dropped).
std::vector<std::string_view> PiecesAfter(std::string_view text, std::string_view mark) {
  // The pieces are views into `text`, so the string behind it must outlive them. With the mark
  // "<TD>", "A<TD>B<TD>C" gives "B" and "C"; text without the mark gives no pieces.
  std::vector<std::string_view> pieces;
  std::size_t at = text.find(mark);
  while (at != std::string_view::npos) {
    const std::size_t start = at + mark.size();
    const std::size_t next = text.find(mark, start);
    pieces.push_back(text.substr(start, next == std::string_view::npos ? std::string_view::npos
                                                                       : next - start));
    at = next;
  }
  return pieces;
}

// Tags are stripped before entities are decoded, so a character that comes out of an entity cannot
// be taken for part of a tag. NULs become blanks before the trim, so they fall away at both ends.
std::string CleanValue(std::string_view cell) {
  std::string v = BlankNuls(DecodeHtmlEntities(StripHtmlTags(cell)));
  const auto blank = [](char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; };
  std::size_t b = 0, e = v.size();
  while (b < e && blank(v[b])) ++b;
  while (e > b && blank(v[e - 1])) --e;
  v = v.substr(b, e - b);
  // Compared after the trim, so "NULL" with blanks or line ends around it reads as empty too.
  if (v == "NULL") v.clear();
  return v;
}

// What FillCompareRecord does to a value before storing it: SettingCode gives a number two digits,
// DropHemisphere takes off the leading letter, so "N40 10 20" is stored as "40 10 20".
enum class Conversion { None, SettingCode, DropHemisphere };

struct CompareItem {
  std::string_view item;
  std::string_view field;
  Conversion conversion;
};

// The names are in capitals because the reply is upper-cased before it is cut, and they must match
// a row's name exactly. Three spellings lead to SatUse; if a table holds more than one of them,
// the last row decides.
constexpr std::array<CompareItem, 35> kCompareItems = {{
    {"UID", "UID", Conversion::None},
    {"DESIGNATION", "Designation", Conversion::None},
    {"PID", "PID", Conversion::None},
    {"ALIAS", "Alias", Conversion::None},
    {"COUNTRY", "Country", Conversion::None},
    {"STATE", "State", Conversion::None},
    {"COUNTY NAME", "County", Conversion::None},
    {"SAT USE", "SatUse", Conversion::None},
    {"SAT_USE", "SatUse", Conversion::None},
    {"SATUSE", "SatUse", Conversion::None},
    {"SETTING AGENCY", "SetAgency", Conversion::None},
    {"SETTING DATE", "DateSet", Conversion::None},
    {"VM NO.", "VMNum", Conversion::None},
    {"RECOVERY DATE", "DateRecovered", Conversion::None},
    {"RECOVERY AGENCY", "RecAgency", Conversion::None},
    {"CONDITION", "Condition", Conversion::None},
    {"MARKER TYPE", "SurfType", Conversion::None},
    {"MAGNETIC CODE", "SurfMagCode", Conversion::None},
    {"STABILITY", "SurfStability", Conversion::None},
    {"SETTING CODE", "SurfSetCode", Conversion::SettingCode},
    {"SPEC SET PHRASE", "SetPhrase", Conversion::None},
    {"LOGO", "LogoAgency", Conversion::None},
    {"STAMPING", "Stamping", Conversion::None},
    {"UDG MARK TYPE", "UdgType", Conversion::None},
    {"UDG MAG CODE", "UdgMagCode", Conversion::None},
    {"UDG STABILITY", "UdgStability", Conversion::None},
    {"UDG SET CODE", "UdgSetCode", Conversion::None},
    {"UDG SET DATE", "UdgDateSet", Conversion::None},
    {"ROD/PIPE DEPTH", "RodDepth", Conversion::None},
    {"SLEEVE DEPTH", "SleeveDepth", Conversion::None},
    {"NAD 83 LAT", "Latitude", Conversion::DropHemisphere},
    {"NAD 83 LON", "Longitude", Conversion::DropHemisphere},
    {"POS SOURCE", "HSource", Conversion::None},
    {"POS QUALITY", "HOrder", Conversion::None},
    {"POS TECH", "HTech", Conversion::None},
}};

}  // namespace

MarkDataTable ReadMarkDataTable(std::string_view reply) {
  MarkDataTable table;
  // Kept in a named string because the rows and cells below are views into it; they would dangle
  // if it were a temporary.
  const std::string upper = UpperCaseHtml(reply);
  int rowNumber = 0;
  for (std::string_view row : PiecesAfter(upper, "<TR>")) {
    ++rowNumber;
    const std::vector<std::string_view> cells = PiecesAfter(row, "<TD>");
    if (cells.size() < 2) {
      table.error = "Row " + std::to_string(rowNumber) +
                    " of the data table has fewer than two cells.";
      break;
    }
    table.rows.push_back({BlankNuls(DecodeHtmlEntities(StripHtmlTags(cells[0]))), CleanValue(cells[1])});
  }
  return table;
}

std::string MarkDataUrl(const std::string& pid) {
  return AgencyUrl("/CORS-Proxy/neighbors41/discrep_for_one", {{"PID", pid}});
}

std::string SettingCodeText(const std::string& value) {
  if (value.empty() || !IsNumericText(value)) return value;
  return FormatNumber(Val(value), "00");
}

void FillCompareRecord(const MarkDataTable& table) {
  // Without this, a field the table does not name would keep the value of the mark compared
  // before.
  ClearCompareRecord();
  for (const MarkDataRow& row : table.rows) {
    for (const CompareItem& c : kCompareItems) {
      if (row.item != c.item) continue;
      std::string value = row.value;
      if (c.conversion == Conversion::SettingCode) value = SettingCodeText(value);
      // An empty value is passed over because substr(1) of an empty string throws; it is stored
      // empty and the hemisphere field is left alone.
      if (c.conversion == Conversion::DropHemisphere && !value.empty()) {
        // The letter goes to the hemisphere field beside the number: the
        // comparison and what it takes keep the two together.
        const AngleAxis axis = c.field == "Latitude" ? AngleAxis::Latitude : AngleAxis::Longitude;
        const std::string letter = value.substr(0, 1);
        if (letter == StoredLetter(false, axis) || letter == StoredLetter(true, axis))
          SetDescField(CompareRecord, axis == AngleAxis::Latitude ? "LatHemi" : "LonHemi", letter);
        value = value.substr(1);
      }
      SetDescField(CompareRecord, c.field, value);
    }
  }
}

void FetchMarkDataForCompare(const std::string& PID, std::string& ErrMsg, std::string& Shown) {
  ClearCompareRecord();
  std::string reply;
  // Success is judged below by ErrMsg alone, so text left in it by the caller would read as a
  // failed request.
  ErrMsg.clear();
  Shown.clear();
  FetchUrl(MarkDataUrl(PID), reply, ErrMsg);
  if (!ErrMsg.empty()) {
    ErrMsg = "\r\n" + ErrMsg;
    Shown = ErrMsg;
    return;
  }
  const MarkDataTable table = ReadMarkDataTable(reply);
  // No table row: nothing to compare, and nothing is offered.
  if (table.rows.empty() && table.error.empty()) {
    ErrMsg = kMsgNoResponse;
    Shown = ErrMsg;
    return;
  }
  // A table whose first row cannot be read has no rows but an error, so it gets past the test
  // above: CompareRecord stays cleared and just Shown is set.
  FillCompareRecord(table);
  // A row that cannot be read ends the reading: it is said, and the rows
  // before it are compared (ErrMsg stays empty).
  if (!table.error.empty()) Shown = "\r\n" + table.error;
}
