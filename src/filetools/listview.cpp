/*
 * Turns lists of rows into print and CSV text, builds the discrepancy rows of two records, and
 * writes the working record CurDesc to a project. Columns rule both texts: a short row is filled
 * with empty cells and surplus cells are dropped. The discrepancy list is driven by one table that
 * gives each item's label, its getter and its way of comparing. The two write functions share the
 * global CurDesc and take its SSN through CurDescSsn; WriteCurDescOverStored first reads the
 * stored mark, then goes through WriteCurDescAtSsn.
 */
#include "filetools/listview.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/markposition.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"

namespace {
constexpr const char* kCrLf = "\r\n";
constexpr std::size_t kMaxRule = 132;

// Quotes a cell only when it needs it: a,b becomes "a,b" and a"b becomes "a""b", while plain text
// and an empty cell pass unchanged.
std::string CsvCell(const std::string& cell) {
  if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
  std::string out = "\"";
  for (char c : cell) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}
}  // namespace

// Ten rows give (10 + 8) x 250 = 4500 twips; 24 rows, the last count under the formula, give 8000.
int ListHeightTwips(int numRows, int screenTwips) {
  return numRows >= 25 ? screenTwips : (numRows + 8) * 250;
}

std::string ListPrintText(const std::string& title, bool titled, const std::vector<ListColumn>& columns,
                          const std::vector<ListRow>& rows) {
  std::string out;
  if (titled) out += title + kCrLf;
  for (const ListColumn& c : columns) out += PadField(c.title, c.printWidth) + " ";
  out += kCrLf;
  // The size counts the title and the line ends too. Untitled discrepancy columns make 21 + 21 +
  // 21 + 11 = 74 characters plus CR LF, so the rule has 76 dashes.
  out += std::string(std::min(out.size(), kMaxRule), '-') + kCrLf;
  for (const ListRow& row : rows) {
    for (std::size_t c = 0; c < columns.size(); ++c)
      out += PadField(c < row.size() ? row[c] : std::string(), columns[c].printWidth) + " ";
    out += kCrLf;
  }
  return out;
}

std::string ListCsvText(const std::vector<ListColumn>& columns, const std::vector<ListRow>& rows) {
  std::string out;
  for (std::size_t c = 0; c < columns.size(); ++c) out += (c ? "," : "") + CsvCell(columns[c].title);
  out += kCrLf;
  for (const ListRow& row : rows) {
    for (std::size_t c = 0; c < columns.size(); ++c)
      out += (c ? "," : "") + CsvCell(c < row.size() ? row[c] : std::string());
    out += kCrLf;
  }
  return out;
}

std::string WriteListCsv(const std::string& path, const std::vector<ListColumn>& columns,
                         const std::vector<ListRow>& rows) {
  // Checked before the file is touched, so an existing file at the path stays as it was.
  if (rows.empty()) return kMsgNoRowsToWrite;
  return ReplaceFileSafely(path, ListCsvText(columns, rows));
}

// --- Discrepancy list --------------------------------------------------------

const std::vector<ListColumn>& DiscrepancyColumns() {
  static const std::vector<ListColumn> columns = {
      {"ITEM", 20, 20}, {"FILE", 20, 20}, {"ROVOZI", 20, 20}, {"USE IDB", 10, 10}};
  return columns;
}

// The unit must be exactly "FT" after trimming; "ft" or a blank unit leaves the number
// unconverted.
std::string DepthInMetres(const std::string& depth, const std::string& units) {
  if (TrimBlanks(units) != "FT") return TrimBlanks(depth);
  return FormatNumber(Val(depth) / 3.28083333333333, "###.#");
}

namespace {
// Trimmed ignores blanks at both ends. Stored compares the field texts with their blanks, so " 1"
// and "1 " differ although the row shows "1" for both. Depth converts the file's value to metres
// and compares it with the database's trimmed text.
enum class Compare { Trimmed, Stored, Depth };
// An item with Compare::Depth must also have a units getter: DiscrepancyRows calls it for that
// case, and calling an empty std::function throws.
struct DiscrepancyItem {
  const char* label;
  Compare how;
  std::function<std::string(const DescRecord&)> value;
  std::function<std::string(const DescRecord&)> units = {};
};
#define PV_FIELD(name) [](const DescRecord& r) { return r.name.str(); }

// A position as the list shows, compares and hands it on: the letter of its
// side (a blank one is N or W, as every product writes it) in front of the
// stored text, so a number never goes without its hemisphere.
std::string PositionShown(const DescRecord& r, AngleAxis axis) {
  const std::string text = TrimBlanks(StoredPositionText(r, axis));
  // A missing position stays empty, without a default letter, so two records that both lack one
  // give no row.
  if (text.empty()) return text;
  return WrittenLetter(axis == AngleAxis::Latitude ? r.LatHemi.view() : r.LonHemi.view(), axis) + text;
}

// The order here is the order of the rows. The table is built once, at the first call, and its
// getters hold no record, so it serves any pair of records.
const std::vector<DiscrepancyItem>& DiscrepancyItems() {
  static const std::vector<DiscrepancyItem> items = {
      {"UID", Compare::Trimmed, PV_FIELD(UID)},
      {"DESIGNATION", Compare::Trimmed, PV_FIELD(Designation)},
      {"PID", Compare::Stored, PV_FIELD(PID)},
      {"ALIAS", Compare::Trimmed, PV_FIELD(Alias)},
      {"COUNTRY", Compare::Trimmed, PV_FIELD(Country)},
      {"STATE", Compare::Trimmed, PV_FIELD(State)},
      {"COUNTY NAME", Compare::Trimmed, PV_FIELD(County)},
      {"SAT USE", Compare::Stored, PV_FIELD(SatUse)},
      {"SETTING AGENCY", Compare::Trimmed, PV_FIELD(SetAgency)},
      {"SETTING DATE", Compare::Trimmed, PV_FIELD(DateSet)},
      {"VM NO.", Compare::Trimmed, PV_FIELD(VMNum)},
      {"RECOVERY AGENCY", Compare::Trimmed, PV_FIELD(RecAgency)},
      {"RECOVERY DATE", Compare::Trimmed, PV_FIELD(DateRecovered)},
      {"CONDITION", Compare::Stored, PV_FIELD(Condition)},
      {"MARKER TYPE", Compare::Stored, PV_FIELD(SurfType)},
      {"MAGNETIC CODE", Compare::Stored, PV_FIELD(SurfMagCode)},
      {"STABILITY", Compare::Stored, PV_FIELD(SurfStability)},
      {"SETTING CODE", Compare::Stored, PV_FIELD(SurfSetCode)},
      {"SPEC SET PHRASE", Compare::Trimmed, PV_FIELD(SetPhrase)},
      {"LOGO", Compare::Trimmed, PV_FIELD(LogoAgency)},
      {"STAMPING", Compare::Trimmed, PV_FIELD(Stamping)},
      {"UDG MARK TYPE", Compare::Stored, PV_FIELD(UdgType)},
      {"UDG MAG CODE", Compare::Stored, PV_FIELD(UdgMagCode)},
      {"UDG STABILITY", Compare::Stored, PV_FIELD(UdgStability)},
      {"UDG SET CODE", Compare::Stored, PV_FIELD(UdgSetCode)},
      {"UDG SET DATE", Compare::Trimmed, PV_FIELD(UdgDateSet)},
      {"ROD/PIPE DEPTH", Compare::Depth, PV_FIELD(RodDepth), PV_FIELD(RodDepthUnits)},
      {"SLEEVE DEPTH", Compare::Depth, PV_FIELD(SleeveDepth), PV_FIELD(SleeveUnits)},
      {"NAD 83 LAT", Compare::Trimmed, [](const DescRecord& r) { return PositionShown(r, AngleAxis::Latitude); }},
      {"NAD 83 LON", Compare::Trimmed, [](const DescRecord& r) { return PositionShown(r, AngleAxis::Longitude); }},
      {"HORIZ POS SOURCE", Compare::Trimmed, PV_FIELD(HSource)},
      {"HORIZ POS ORDER", Compare::Trimmed, PV_FIELD(HOrder)},
      {"HORIZ POS TECH", Compare::Trimmed, PV_FIELD(HTech)},
  };
  return items;
}
#undef PV_FIELD
}  // namespace

// The arguments are not interchangeable: the first fills the FILE column and is the only one whose
// depth units are read, the second fills ROVOZI.
std::vector<ListRow> DiscrepancyRows(const DescRecord& file, const DescRecord& database) {
  std::vector<ListRow> rows;
  for (const DiscrepancyItem& item : DiscrepancyItems()) {
    const std::string mine = item.value(file), theirs = item.value(database);
    std::string shown = TrimBlanks(mine);
    bool differ = false;
    switch (item.how) {
      case Compare::Trimmed: differ = shown != TrimBlanks(theirs); break;
      case Compare::Stored: differ = mine != theirs; break;
      case Compare::Depth:
        // The converted text is both shown and compared. A file depth of 10 FT becomes "3." and
        // matches only the text "3." in the database, not "3.0".
        shown = DepthInMetres(mine, item.units(file));
        differ = shown != TrimBlanks(theirs);
        break;
    }
    if (differ) rows.push_back({item.label, shown, TrimBlanks(theirs), "NO"});
  }
  return rows;
}

// Accepts whole numbers only: "0012" gives 12, while "12.5", "0" and a blank field give 0. The
// range is tested on the double, before the cast, since casting a value too large for int is
// undefined.
int CurDescSsn() {
  const std::string ssnText = TrimBlanks(CurDesc.SSN.str());
  const double ssn = Val(ssnText);
  if (ssnText.empty() || ssn != std::floor(ssn) || ssn < 1 || ssn > kMaxSsn) return 0;
  return static_cast<int>(ssn);
}

std::string WriteCurDescAtSsn(const std::string& path, const MarkAsRead& asRead) {
  const int ssn = CurDescSsn();
  if (ssn == 0) return kMsgNoValidSsn;
  // The lambda below replaces the whole stored record with this copy, not just the fields that
  // changed.
  const DescRecord rec = CurDesc;
  const MarkWriteResult r = WriteMarkAsRead(path, ssn, asRead, [&](DescRecord& stored) { stored = rec; });
  return MarkNotWrittenMessage(path, ssn, asRead, r);
}

std::string WriteCurDescOverStored(const std::string& path) {
  // A mark not saved yet (no SSN) is not written: there is nothing stored
  // to bring up to date.
  if (CurDesc.SSN.isBlank()) return {};
  const int ssn = CurDescSsn();
  if (ssn == 0) return kMsgNoValidSsn;
  std::optional<DescRecord> stored;
  std::string error;
  if (!ReadStoredMark(path, ssn, stored, error)) return CouldNotReadMessage(path, error);
  // With no mark stored at this SSN, the write is told to expect a free place; otherwise it
  // expects the record just read.
  return WriteCurDescAtSsn(path, stored ? RecordAsRead(path, *stored) : FreeMarkAsRead(path));
}
