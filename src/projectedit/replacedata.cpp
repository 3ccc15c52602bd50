/*
 * Replaces one kind of coded value across a project's marks and supplies the choices offered for
 * it. The table in Kinds() drives both: ReplaceDataListsFor fills the lists from fixed values or a
 * support table, CutReplaceDataTexts shortens the picked texts to codes, and ReplaceDataInRecord
 * matches and writes the field. Presets, the country and state cut, HTech and LoadFlag are handled
 * by name outside the table, so renaming a kind or field there means changing those comparisons as
 * well. ReplaceDataInProject applies the record rule through WalkMarkRecords.
 */
#include "projectedit/replacedata.h"

#include "platform/fileops.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/pathhelpers.h"
#include "store/texthelpers.h"

namespace {

// How a kind's lists are filled.
enum class RepList {
  // Neither list is filled from the row or a table; a preset or a To list may still be given by
  // kind name in ReplaceDataListsFor.
  None,
  Fixed,          // the `values` of the row, for both lists
  CountryCodes,   // "RA" lines of Country.dat, code and name
  StateCodes,     // "RB" lines of Country.dat, code and name, sorted
  WholeLines,     // every line of the table
  AgencyCodes,    // characters 2-7 of every line
  ZoneCodes,      // the first five characters of every line
  MonumentLines,  // every line in capitals, ";" made a blank
};

// What is written: T whole, or its first one or two characters.
struct RepKind {
  const char* text;
  // The name GetDescField and SetDescField take, not the text shown to the user.
  const char* field;
  // When true, records whose DRCode is not "R" are passed over, even for "*".
  bool recoveryOnly;
  RepList list;
  const char* table;
  std::vector<std::string> values;  // RepList::Fixed; for "Recovery Condition" the To list only
  // Applied at each write, whereas cutWidth shortens the dialog's texts beforehand. Horiz Position
  // Technique has 1 and 0: its texts stay whole lines in the dialog and only the first character
  // is stored.
  int newWidth;                     // 0: T whole; 1 or 2: its first characters
  int cutWidth;                     // Cut at OK: both texts to their first characters (0 none)
};

const std::vector<RepKind>& Kinds() {
  // Built once and kept for the whole run, so the pointers FindKind returns into it stay valid.
  static const std::vector<RepKind> kinds = {
      {"Country Code", "Country", false, RepList::CountryCodes, "Country.dat", {}, 0, 0},
      {"Horiz Datum Code", "HDatum", false, RepList::Fixed, "", {"27", "83"}, 0, 0},
      {"Horiz Position Technique", "HTech", false, RepList::WholeLines, "Position_Technique.dat", {}, 1, 0},
      {"Load Descriptions", "LoadFlag", false, RepList::Fixed, "", {"Checked", "Unchecked"}, 0, 0},
      {"Pack Time", "PackTime", false, RepList::None, "", {}, 0, 0},
      {"Position Order", "HOrder", false, RepList::Fixed, "", {"A", "B", "1", "2", "3", "4", "W", "X"}, 0, 0},
      {"Recovering Agency", "RecAgency", true, RepList::AgencyCodes, "contrib.dat", {}, 0, 0},
      {"Recovery Condition", "Condition", true, RepList::None, "", {"G"}, 0, 0},
      {"Recovery COP", "RecCOP", true, RepList::None, "", {}, 0, 0},
      {"Recovery Date", "DateRecovered", true, RepList::None, "", {}, 0, 0},
      {"Setting Agency Symbol", "SetAgency", false, RepList::AgencyCodes, "contrib.dat", {}, 0, 0},
      {"Setting COP", "SetCOP", false, RepList::None, "", {}, 0, 0},
      {"SPCZ1", "SPCZone1", false, RepList::ZoneCodes, "zones.txt", {}, 0, 0},
      {"State Code", "State", false, RepList::StateCodes, "Country.dat", {}, 0, 0},
      {"Surf mkr mag code", "SurfMagCode", false, RepList::WholeLines, "Magnetism.dat", {}, 1, 1},
      {"Surf mkr cat code", "SurfCat", false, RepList::WholeLines, "Monumentation_Category.dat", {}, 1, 1},
      {"Surf mkr type code", "SurfType", false, RepList::MonumentLines, "Monument.dat", {}, 2, 2},
      {"Surf mkr setting code", "SurfSetCode", false, RepList::WholeLines, "Setting.dat", {}, 2, 2},
      {"Surf mkr setting phrase", "SetPhrase", false, RepList::None, "", {}, 0, 0},
      {"Stability Code", "SurfStability", false, RepList::Fixed, "", {"A", "B", "C", "D"}, 1, 0},
      {"Transportation Code", "TransCode", false, RepList::Fixed, "",
       {"A", "B", "C", "F", "H", "O", "P", "T", "W", "X", " "}, 0, 0},
  };
  return kinds;
}

const RepKind* FindKind(const std::string& text) {
  for (const RepKind& k : Kinds())
    if (text == k.text) return &k;
  // An empty or mistyped kind ends here, as the comparison is exact and case-sensitive; callers
  // must test for null.
  return nullptr;
}

std::string Left(const std::string& s, std::size_t n) { return s.substr(0, std::min(n, s.size())); }

// A code picked with its name ("US UNITED STATES"): "US".
std::string CodeOfCodeLine(const std::string& s) { return TrimBlanks(Left(s, 2)); }

// The lines of a support table; a final line end gives no extra entry.
bool ReadTableLines(const std::string& folder, const char* name, std::vector<std::string>& lines) {
  const std::filesystem::path file = ResolveSupportFile(folder, name);
  if (file.empty()) return false;
  std::string error;
  ReadLines(file.string(), lines, error);
  if (!error.empty()) return false;
  // Just one empty entry is dropped, so a blank line before the final line end still becomes a
  // list entry.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return true;
}

}  // namespace

const std::vector<std::string>& ReplaceDataKinds() {
  // Taken from the table itself, so each name offered is one that FindKind knows.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const RepKind& k : Kinds()) v.emplace_back(k.text);
    return v;
  }();
  return names;
}

ReplaceDataLists ReplaceDataListsFor(const std::string& kind, const std::string& supportFolder,
                                     const std::string& recCop, const std::string& today) {
  ReplaceDataLists out;
  const RepKind* k = FindKind(kind);
  if (!k) return out;
  if (kind == "Pack Time") {
    out.preset = true;
    out.toText = "0000";
  } else if (kind == "Recovery COP") {
    out.preset = true;
    out.toText = recCop;
  } else if (kind == "Recovery Date") {
    out.preset = true;
    out.toText = today;
  } else if (kind == "Recovery Condition") {
    // Works because this kind is RepList::None and returns below with only the To list filled; as
    // Fixed, both lists would be overwritten with the values.
    out.to = k->values;
  }
  if (k->list == RepList::Fixed) {
    out.from = out.to = k->values;
    return out;
  }
  if (k->list == RepList::None) return out;

  std::vector<std::string> lines;
  // A preset or list set above is kept on failure; only the table's entries are missing.
  if (!ReadTableLines(supportFolder, k->table, lines)) {
    out.failure = "Unable to open file!";
    return out;
  }
  std::vector<std::string> values;
  for (const std::string& line : lines) {
    switch (k->list) {
      case RepList::CountryCodes:
      case RepList::StateCodes:
        // Both kinds read the same table and differ by its line tag. The code is characters 5-6
        // and the name starts at 8, so "RAxxUS UNITED STATES" gives "US UNITED STATES", the form
        // CutReplaceDataTexts cuts back to "US".
        if (Left(line, 2) == (k->list == RepList::CountryCodes ? "RA" : "RB"))
          values.push_back(std::string(MidText(line, 5, 2)) + " " + TrimBlanks(MidText(line, 8, -1)));
        break;
      case RepList::WholeLines: values.push_back(line); break;
      case RepList::AgencyCodes: values.emplace_back(MidText(line, 2, 6)); break;
      case RepList::ZoneCodes: values.push_back(Left(line, 5)); break;
      case RepList::MonumentLines: values.push_back(ReplaceAll(UpperCase1252(line), ";", " ")); break;
      default: break;
    }
  }
  // States alone are sorted; the other tables keep their file order.
  if (k->list == RepList::StateCodes) SortByColumn(values, 1);
  out.from = out.to = values;
  return out;
}

void CutReplaceDataTexts(const std::string& kind, std::string& from, std::string& to) {
  if (kind == "Country Code" || kind == "State Code") {
    // From is trimmed because ReplaceDataInRecord compares it with a trimmed field, while To keeps
    // both characters, blank included. A From of "*" comes through unchanged.
    from = CodeOfCodeLine(from);
    to = Left(to, 2);
    return;
  }
  const RepKind* k = FindKind(kind);
  // Kinds with cutWidth 0 keep both texts as typed. At width 2, "AB SOME NAME" becomes "AB"; "*"
  // is short enough to survive.
  if (k && k->cutWidth > 0) {
    from = Left(from, static_cast<std::size_t>(k->cutWidth));
    to = Left(to, static_cast<std::size_t>(k->cutWidth));
  }
}

int ReplaceDataKey(int code) {
  // The range from "'" to "9" also lets through "*", which Change From needs, and ( ) + , - . and
  // /.
  if (code == 8 || code == 13 || code == ' ' || (code >= '\'' && code <= '9') || code == '=' ||
      (code >= 'A' && code <= 'Z') || code == '|')
    return code;
  if (code >= 'a' && code <= 'z') return code - 'a' + 'A';
  return -1;
}

void ReplaceDataInRecord(DescRecord& rec, const std::string& kind, const std::string& from,
                         const std::string& to, long& count) {
  const RepKind* k = FindKind(kind);
  // LoadFlag is left to the rule at the end: here it would store the word "Checked" instead of "Y"
  // and count the mark a second time. An unknown kind skips this part as well.
  if (k && std::string_view(k->field) != "LoadFlag") {
    if (!k->recoveryOnly || rec.DRCode == "R") {
      const std::string field = TrimBlanks(GetDescField(rec, k->field));
      // From is still the whole table line for this kind, so without the cut it could not equal
      // the one-character code that gets stored.
      const std::string want = std::string_view(k->field) == "HTech" ? Left(from, 1) : from;
      if (from == "*" || field == want) {
        SetDescField(rec, k->field, k->newWidth > 0 ? Left(to, static_cast<std::size_t>(k->newWidth)) : to);
        ++count;
      }
    }
  }
  // The load-flag rule.
  if (to == "Checked") {
    // A mark counts only when its flag was "N". Any other value, blank included, is taken as
    // already checked: it becomes "Y" uncounted.
    if (rec.LoadFlag == "N") ++count;
    rec.LoadFlag = "Y";
  } else if (to == "Unchecked") {
    // The mirror of the rule above: a blank or "Y" flag counts as a change, an "N" does not.
    if (rec.LoadFlag != "N") ++count;
    rec.LoadFlag = "N";
  }
}

WalkOutcome ReplaceDataInProject(const std::string& path, const std::string& kind, const std::string& from,
                                 const std::string& to, long& count) {
  // Counted apart from the caller's `count`, which is set once the walk's outcome is known; a
  // failed walk may have raised n already.
  long n = 0;
  WalkOutcome out = WalkMarkRecords(path, [&](DescRecord& rec) {
    ReplaceDataInRecord(rec, kind, from, to, n);
    return RecordStep::Go;
  });
  count = out.ok() ? n : 0;
  return out;
}
