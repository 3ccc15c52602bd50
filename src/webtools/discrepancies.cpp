/*
 * Compares a mark with the rows a web service returns for its PID and lists the items that differ.
 * One table ties each item name to a record field, a window box and a rule; the record path and
 * the window path both look rows up there and return a pair of texts, file and database. The
 * report for all marks works on the shared record CurDesc and flags it once a table was compared.
 * The look-up for one mark reads the window's boxes through a function it is given. Rows the user
 * then picks are turned into box texts, which the caller has to apply.
 */
#include "webtools/discrepancies.h"

#include <array>
#include <cmath>

#include "datasheet/webrequest.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/markposition.h"
#include "store/texthelpers.h"

namespace {

// How the file's side of an item is found. Blank leaves it empty, and FormOnly leaves it empty for
// a record but reads the box on the window. SettingCode changes the database's side instead, and
// RecoveryDate matters only for records; on the window it is read like Plain.
enum class Rule { Plain, Blank, SettingCode, RecoveryDate, RodDepth, SleeveDepth, Lat27, Lon27,
                  Lat83, Lon83, FormOnly };

struct DiscrepItem {
  std::string_view item;
  std::string_view field;  // record field ("" = none)
  std::string_view box;    // window box ("" = none)
  Rule rule;
};

// Names are matched exactly, so each spelling the service may send needs its own row, as the three
// of SAT USE show. The array's length must follow the rows: a larger number would leave empty rows
// at the end that match an empty item name.
constexpr std::array<DiscrepItem, 37> kDiscrepItems = {{
    {"UID", "", "", Rule::Blank},
    {"DESIGNATION", "Designation", "txtDesignation", Rule::Plain},
    {"PID", "PID", "txtPid", Rule::Plain},
    {"ALIAS", "Alias", "txtAlias", Rule::Plain},
    {"COUNTRY", "Country", "cboCountry", Rule::Plain},
    {"STATE", "State", "cboState", Rule::Plain},
    {"COUNTY NAME", "County", "cboCounty", Rule::Plain},
    {"SAT USE", "SatUse", "cboSatellite", Rule::Plain},
    {"SAT_USE", "SatUse", "cboSatellite", Rule::Plain},
    {"SATUSE", "SatUse", "cboSatellite", Rule::Plain},
    {"SETTING AGENCY", "SetAgency", "cboMonAgcy", Rule::Plain},
    {"SETTING DATE", "DateSet", "txtDateSet", Rule::Plain},
    {"VM NO.", "VMNum", "txtVMNum", Rule::Plain},
    {"RECOVERY DATE", "DateRecovered", "txtDateRec", Rule::RecoveryDate},
    {"RECOVERY AGENCY", "RecAgency", "cboRecAgcy", Rule::Plain},
    {"CONDITION", "Condition", "cboCondition", Rule::Plain},
    {"MARKER TYPE", "SurfType", "cboSurfType", Rule::Plain},
    {"MAGNETIC CODE", "SurfMagCode", "cboSurfMag", Rule::Plain},
    {"STABILITY", "SurfStability", "cboStabOver", Rule::Plain},
    {"SETTING CODE", "SurfSetCode", "cboSurfSet", Rule::SettingCode},
    {"SPEC SET PHRASE", "SetPhrase", "txtSetPhrase", Rule::Plain},
    {"LOGO", "LogoAgency", "cboAgcyInsc", Rule::Plain},
    {"STAMPING", "Stamping", "txtStamp", Rule::Plain},
    {"UDG MARK TYPE", "UdgType", "cboUMkType", Rule::Plain},
    {"UDG MAG CODE", "UdgMagCode", "cboUMagCode", Rule::Plain},
    {"UDG STABILITY", "UdgStability", "cboUStab", Rule::Plain},
    {"UDG SET CODE", "UdgSetCode", "cboUSetCode", Rule::Plain},
    {"UDG SET DATE", "UdgDateSet", "txtUdgSetDate", Rule::Plain},
    {"ROD/PIPE DEPTH", "RodDepth", "txtDepth", Rule::RodDepth},
    {"SLEEVE DEPTH", "SleeveDepth", "txtSleve", Rule::SleeveDepth},
    {"NAD 27 LAT", "", "", Rule::Lat27},
    {"NAD 27 LON", "", "", Rule::Lon27},
    {"NAD 83 LAT", "", "", Rule::Lat83},
    {"NAD 83 LON", "", "", Rule::Lon83},
    {"POS SOURCE", "", "cboHSource", Rule::FormOnly},
    {"POS QUALITY", "", "cboHOrder", Rule::FormOnly},
    {"POS TECH", "", "cboHTech", Rule::FormOnly},
}};

// Returns null for an item that is not in the table; both callers then leave the file's side
// empty.
const DiscrepItem* FindItem(const std::string& item) {
  for (const DiscrepItem& d : kDiscrepItems)
    if (d.item == item) return &d;
  return nullptr;
}

bool IsLatitude(Rule r) { return r == Rule::Lat27 || r == Rule::Lat83; }
std::string_view DatumOf(Rule r) { return (r == Rule::Lat27 || r == Rule::Lon27) ? "27" : "83"; }
bool IsPosition(Rule r) {
  return r == Rule::Lat27 || r == Rule::Lon27 || r == Rule::Lat83 || r == Rule::Lon83;
}

// `d` may be null, and the value then passes unchanged.
std::string DatabaseValue(const DiscrepItem* d, const std::string& value) {
  if (d && d->rule == Rule::SettingCode) return SettingCodeText(value);
  return value;
}

// Depths are compared in metres. A depth in feet is converted and given one decimal, so 10 FT
// becomes "3.0"; a blank depth stays blank and does not turn into a zero. Other units pass the
// stored text through.
std::string RecordDepth(const DescRecord& rec, Rule rule) {
  const std::string depth = rule == Rule::RodDepth ? rec.RodDepth.str() : rec.SleeveDepth.str();
  const std::string units =
      rule == Rule::RodDepth ? rec.RodDepthUnits.str() : rec.SleeveUnits.str();
  if (units == "FT" && !TrimBlanks(depth).empty())
    return FormatNumber(Val(depth) / kSurveyFeetPerMeter, "##0.0");
  return depth;
}

// The window's counterpart of RecordDepth, with its own treatment of zero.
std::string FormDepth(const BoxTextFn& box, Rule rule) {
  const std::string depth = box(rule == Rule::RodDepth ? "txtDepth" : "txtSleve");
  const std::string units = box(rule == Rule::RodDepth ? "cboDepthUnits" : "cboSleeveUnits");
  if (TrimBlanks(units) != "FT") return depth;
  const float metres = static_cast<float>(Val(depth) / kSurveyFeetPerMeter);
  const std::string text = FormatNumber(static_cast<double>(metres), "##0.0");
  // An empty box in feet converts to "0.0"; returning nothing keeps it from being listed as a
  // depth of zero.
  return TrimBlanks(text) == "0.0" ? std::string() : text;
}

std::string Trimmed(const std::string& s) { return TrimBlanks(s); }

// True when a database's position text ("N391234.56789") reads as the
// same signed angle as the mark's stored coordinate.
bool SamePosition(const PositionField& mark, const std::string& database, AngleAxis axis) {
  const std::string t = TrimBlanks(database);
  // Two characters are the least that can hold a letter and a digit.
  if (!mark.readable || t.size() < 2) return false;
  const PositionField db = PositionFieldOf(t.substr(1), t.substr(0, 1), axis);
  // The letter must already stand in the form the reader settles on. The tolerance only absorbs
  // rounding: 0.00001 of a second of arc is about 4.8e-11 radians, well above 1e-12, and still
  // counts as a difference.
  return db.readable && db.letter == db.written && std::fabs(db.radians - mark.radians) < 1e-12;
}

// The file's column of a position line, from the mark's coordinate as the
// one reader takes it (a record's pair, or the window's boxes): the written
// letter and the padded text; the database's own text where both read as
// the same signed angle (a blank letter, a lower-case one, unpadded degrees
// or fewer trailing zeros are no discrepancy).
std::string ProjectPosition(const PositionField& f, const std::string& letter, const std::string& database,
                            AngleAxis axis) {
  std::string p = TrimBlanks(letter + f.fixed);
  // A text that ends in a bare point is cut to its letter and whole seconds: one letter and six
  // digits for a latitude, so "N391234." becomes "N391234", and one letter and seven digits for a
  // longitude.
  if (!p.empty() && p.back() == '.') p = p.substr(0, axis == AngleAxis::Latitude ? 7 : 8);
  // Giving back the database's own text makes the callers' plain text comparison find the two
  // equal, so no line is written.
  if (SamePosition(f, database, axis)) p = Trimmed(database);
  return p;
}

}  // namespace

// Three columns of 15, 32 and 32 characters with two blanks between, as in DiscrepLine; change the
// widths in both or the headings drift from the data. The line end is left to the caller.
std::string DiscrepHeader() {
  return PadField("Data Item", 15) + "  " + PadField("File", 32) + "  " + PadField("Database", 32);
}

std::string DiscrepLine(const std::string& item, const std::string& project,
                        const std::string& database) {
  return PadField(item, 15) + "  " + PadField(project, 32) + "  " + PadField(database, 32) +
         std::string(kCrLf);
}

// Gives both sides of one row for a stored record. Two empty texts mean that the row does not
// apply to this mark, which is different from a file side that is merely empty.
DiscrepValues RecordDiscrepValues(const DescRecord& rec, const MarkDataRow& row) {
  const DiscrepItem* d = FindItem(row.item);
  DiscrepValues v{"", DatabaseValue(d, row.value)};
  if (!d) return v;
  if (IsPosition(d->rule)) {
    // A mark is compared only with the position in its own datum: with "83" in the record, the NAD
    // 27 rows give nothing.
    if (TrimBlanks(rec.HDatum.str()) != DatumOf(d->rule)) return {"", ""};
    const bool lat = IsLatitude(d->rule);
    const AngleAxis axis = lat ? AngleAxis::Latitude : AngleAxis::Longitude;
    const MarkPosition position = PositionOf(rec);
    v.project = ProjectPosition(position.of(axis), position.letterOut(axis), v.database, axis);
    return v;
  }
  switch (d->rule) {
    case Rule::Blank:
    case Rule::FormOnly:
      // The file's side stays empty here, and RecordDiscrepBlock leaves such rows out.
      return v;
    case Rule::RodDepth:
    case Rule::SleeveDepth:
      v.project = RecordDepth(rec, d->rule);
      return v;
    case Rule::RecoveryDate:
      v.project = rec.DateRecovered.str();
      // A recovery in the file that is later than the database's is no discrepancy; an earlier or
      // equal date goes on to the comparison.
      if (ParseCompactDate(v.project) > ParseCompactDate(v.database)) return {"", ""};
      return v;
    default:
      v.project = GetDescField(rec, d->field);
      return v;
  }
}

// The block has its heading and closing rule even when no row differs, so the report shows that
// the mark was compared.
std::string RecordDiscrepBlock(const DescRecord& rec, const MarkDataTable& table) {
  std::string out(25, ' ');
  out.append("Discrepancies for ").append(rec.SSN.str()).append("  ").append(rec.PID.str()).append(" ");
  out.append(TrimBlanks(rec.Designation.str())).append(kCrLf);
  out += DiscrepHeader() + std::string(kCrLf);
  for (const MarkDataRow& row : table.rows) {
    const DiscrepValues v = RecordDiscrepValues(rec, row);
    const std::string p = Trimmed(v.project);
    // An item the file leaves empty is not listed here, whatever the database holds.
    // FormDiscrepLines does list it.
    if (!p.empty() && p != Trimmed(v.database)) out += DiscrepLine(row.item, v.project, v.database);
  }
  out += std::string(80, '=') + std::string(kCrLf);
  return out;
}

// The window's version of RecordDiscrepValues, with the mark's texts taken from the boxes. Here
// the FormOnly items have a value, and a recovery date is returned even when it is later than the
// database's.
DiscrepValues FormDiscrepValues(const BoxTextFn& box, const MarkDataRow& row) {
  const DiscrepItem* d = FindItem(row.item);
  DiscrepValues v{"", DatabaseValue(d, row.value)};
  if (!d) return v;
  if (IsPosition(d->rule)) {
    // The datum box decides which position rows apply, as the record's datum does in the other
    // path.
    if (TrimBlanks(box("cboHDatum")) != DatumOf(d->rule)) return {"", ""};
    // The boxes read as the record's pair is, by the same rule as the list
    // of every mark: texts compared as values, not as typed.
    const bool lat = IsLatitude(d->rule);
    const AngleAxis axis = lat ? AngleAxis::Latitude : AngleAxis::Longitude;
    const std::string letter = box(lat ? "txtHemi1" : "txtHemi2");
    const PositionField f = PositionFieldOf(box(lat ? "txtLatitude" : "txtLongitude"), letter, axis);
    v.project = ProjectPosition(f, f.has ? f.written : letter, v.database, axis);
    return v;
  }
  switch (d->rule) {
    case Rule::Blank:
      return v;
    case Rule::RodDepth:
    case Rule::SleeveDepth:
      v.project = FormDepth(box, d->rule);
      return v;
    default:
      // Serves the plain items, the setting code, the recovery date and the FormOnly items: all of
      // them name a box in the table.
      v.project = box(d->box);
      return v;
  }
}

std::string FormDiscrepLines(const BoxTextFn& box, const MarkDataTable& table) {
  std::string out;
  for (const MarkDataRow& row : table.rows) {
    const DiscrepValues v = FormDiscrepValues(box, row);
    // An empty box against a filled database value counts as a difference, so the user can take
    // the value over. Items without a box, such as UID, are therefore listed whenever the database
    // has a value for them.
    if (Trimmed(v.project) != Trimmed(v.database)) out += DiscrepLine(row.item, v.project, v.database);
  }
  return out;
}

// `lines` comes ready from FormDiscrepLines, each with its own line end; only the title and the
// headings are added.
std::string FormDiscrepText(const std::string& pid, const std::string& designation,
                            const std::string& lines) {
  const std::string crlf(kCrLf);
  std::string out(30, ' ');
  out.append("Discrepancies for ").append(pid).append("  ").append(designation).append(crlf).append(crlf);
  out.append(DiscrepHeader()).append(crlf).append(crlf).append(lines);
  return out;
}

// Writes the report beside the project with the ending ".dis". The function passed in is asked
// once for each mark and answers with a block to write, a skip or a stop. It ignores its number
// argument and takes the mark from CurDesc.
ReportRun RunDiscrepForAll(const std::string& desPath, bool byDesignation,
                           const ReportProgress& progress) {
  return RunMarkReport(
      desPath, byDesignation, ProjectSidePath(desPath, ".dis"), ProgressWhen::AfterMark, progress,
      [](int) {
        MarkReportStep step;
        const std::string pid = TrimBlanks(CurDesc.PID.str());
        // The service is asked by PID, so a mark without one is skipped before any request is
        // made.
        if (pid.empty()) {
          step.skip = true;
          return step;
        }
        std::string reply, err;
        FetchUrl(MarkDataUrl(pid), reply, err);
        if (!err.empty()) {
          // A failed request is a stop and not a skip: going on would leave a report in which
          // marks are missing without a word. The PID in the last text tells which mark it was.
          step.stopped = true;
          step.stop = {err + "\r\n", MsgIcon::None, "", "PID " + pid + ": " + err};
          return step;
        }
        const MarkDataTable table = ReadMarkDataTable(reply);
        // A reply that arrived but cannot be read as a table stops the run in the same way.
        if (!table.error.empty()) {
          step.stopped = true;
          step.stop = {"\r\n" + table.error, MsgIcon::None, "", "PID " + pid + ": " + table.error};
          return step;
        }
        // A reply without a table row (a PID the service does not know)
        // compares nothing: the mark is neither listed nor flagged, as the
        // one-mark look-up says "No responce" and sets nothing.
        if (table.rows.empty()) {
          step.skip = true;
          return step;
        }
        step.block = RecordDiscrepBlock(CurDesc, table);
        // Set only after the block is made, so a mark whose request failed or came back empty
        // keeps the flag it had.
        CurDesc.DiscrepRun = "Y";
        return step;
      });
}

// Either `message` or `text` is filled in the result, never both. The request uses the PID passed
// in, while the title shows what the boxes hold.
OneMarkDiscrep LookUpDiscrepancies(const std::string& PID, const BoxTextFn& box) {
  OneMarkDiscrep out;
  std::string reply, err;
  FetchUrl(MarkDataUrl(PID), reply, err);
  if (!err.empty()) {
    out.message = "\r\n" + err;
    return out;
  }
  const MarkDataTable table = ReadMarkDataTable(reply);
  if (!table.error.empty()) {
    out.message = "\r\n" + table.error;
    return out;
  }
  const std::string lines = FormDiscrepLines(box, table);
  // No lines come from a reply without rows and equally from one whose rows all agree with the
  // window; both end in this message.
  if (TrimBlanks(OneLine(lines)).empty()) {
    out.message = kMsgNoResponse;
    return out;
  }
  out.text = FormDiscrepText(box("txtPid"), box("txtDesignation"), lines);
  return out;
}

// Returns pairs of box name and new text in the order of the picked rows and touches no window
// itself. One row can give two pairs, since a position also sets its hemisphere box and a depth
// its units box.
std::vector<std::pair<std::string, std::string>> UpdateFormTexts(
    const std::vector<DiscrepPick>& rows) {
  // PID and the NAD 27 positions have no entry, so picking them changes no box.
  static const std::array<std::pair<std::string_view, std::string_view>, 32> kBoxes = {{
      {"DESIGNATION", "txtDesignation"}, {"ALIAS", "txtAlias"},
      {"COUNTRY", "cboCountry"},         {"STATE", "cboState"},
      {"COUNTY NAME", "cboCounty"},      {"SAT USE", "cboSatellite"},
      {"SETTING AGENCY", "cboMonAgcy"},  {"SETTING DATE", "txtDateSet"},
      {"VM NO.", "txtVMNum"},            {"RECOVERING AGENCY", "cboRecAgcy"},
      // the list window's label for the same box
      {"RECOVERY AGENCY", "cboRecAgcy"},
      {"RECOVERY DATE", "txtDateRec"},   {"CONDITION", "cboCondition"},
      {"MARKER TYPE", "cboSurfType"},    {"MAGNETIC CODE", "cboSurfMag"},
      {"STABILITY", "cboStabOver"},      {"SETTING CODE", "cboSurfSet"},
      {"SPEC SET PHRASE", "txtSetPhrase"}, {"LOGO", "cboAgcyInsc"},
      {"STAMPING", "txtStamp"},          {"UDG MARK TYPE", "cboUMkType"},
      {"UDG MAG CODE", "cboUMagCode"},   {"UDG STABILITY", "cboUStab"},
      {"UDG SET CODE", "cboUSetCode"},   {"UDG SET DATE", "txtUdgSetDate"},
      {"ROD/PIPE DEPTH", "txtDepth"},    {"SLEEVE DEPTH", "txtSleve"},
      {"NAD 83 LAT", "txtLatitude"},     {"NAD 83 LON", "txtLongitude"},
      {"HORIZ POS SOURCE", "cboHSource"}, {"HORIZ POS ORDER", "cboHOrder"},
      {"HORIZ POS TECH", "cboHTech"},
  }};
  std::vector<std::pair<std::string, std::string>> out;
  for (const DiscrepPick& row : rows) {
    // Only the exact text "YES" counts as picked.
    if (row.use != "YES") continue;
    for (const auto& [label, box] : kBoxes) {
      if (row.label != label) continue;
      // A position is taken with its letter: the letter into its
      // hemisphere box, the number into the position box.
      if (label == "NAD 83 LAT" || label == "NAD 83 LON") {
        const bool lat = label == "NAD 83 LAT";
        const AngleAxis axis = lat ? AngleAxis::Latitude : AngleAxis::Longitude;
        const std::string value = TrimBlanks(row.database);
        const std::string letter = value.substr(0, 1);
        // "N391234.56789" gives "N" for txtHemi1 and "391234.56789" for txtLatitude. A first
        // character that is no letter of this axis falls through, and the whole text goes into the
        // position box.
        if (!letter.empty() && (letter == StoredLetter(false, axis) || letter == StoredLetter(true, axis))) {
          out.emplace_back(lat ? "txtHemi1" : "txtHemi2", letter);
          out.emplace_back(std::string(box), TrimBlanks(value.substr(1)));
          continue;
        }
      }
      out.emplace_back(std::string(box), TrimBlanks(row.database));
      // The comparison was made in metres, so the units box is set along with the depth. Left at
      // FT, a depth of 3.0 taken from the database would be read as feet.
      if (label == "ROD/PIPE DEPTH") out.emplace_back("cboDepthUnits", "M");
      if (label == "SLEEVE DEPTH") out.emplace_back("cboSleeveUnits", "M");
    }
  }
  return out;
}
