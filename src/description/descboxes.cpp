// The description window's model: the boxes' own handlers (agency and
// location boxes, monumentation code boxes, entry filters) and the rules
// they share (descboxes.h).
#include "description/descboxes.h"


#include <algorithm>
#include <array>

#include "description/codetables.h"
#include "description/descform.h"
#include "desctext/abbreviations.h"
#include "desctext/formatdesctext.h"
#include "platform/oldtext.h"
#include "platform/settings.h"
#include "projectforms/positionform.h"
#include "store/anglehelpers.h"
#include "store/markposition.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/texthelpers.h"

namespace {

constexpr std::string_view kLettersAtoM = "ABCDEFGHIJKLM ";
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kLettersBlank = "ABCDEFGHIJKLMNOPQRSTUVWXYZ ";
constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kDigitsPoint = "0123456789.";
constexpr std::string_view kDigitsLetters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kQuadKeys = " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kMagnetic = "ABHIMNOPRST";
constexpr std::string_view kMagneticBlank = " ABHIMNOPRST";

// What entering a box does.
enum class Enter : std::uint8_t {
  None,
  SelectAll,
  Black,
  BlackSelectAll,
  Guard,       // to the parent when it is blank or the box's own list is empty
  GuardBlank,  // to the parent when it is blank
};

// One box's handlers. Keys: the keys taken besides Backspace ("" = the
// window's filter only). Cuts: the code width a picked item (Click) and
// leaving the box (LostFocus) cut the text to, 0 = none; trimmed after the
// cut where said.
struct BoxRule {
  std::string_view box;
  Enter enter;
  std::string_view parent = {};
  std::string_view keys = {};
  int pickCut = 0;
  int leaveCut = 0;
  bool trim = false;
  bool designation = false;
};

constexpr std::array kBoxRules = std::to_array<BoxRule>({
    // Agency and location.
    {"cboLogoGroup", Enter::BlackSelectAll, {}, kLettersAtoM, 1, 1},
    {"cboAgcyInsc", Enter::Guard, "cboLogoGroup", {}, 6, 6},
    {"cboMonAgcyGrp", Enter::BlackSelectAll, {}, kLettersAtoM, 1, 1},
    {"cboMonAgcy", Enter::Guard, "cboMonAgcyGrp", {}, 6, 6},
    {"cboRcvrAgcyGrp", Enter::BlackSelectAll, {}, kLettersAtoM, 1, 1},
    {"cboRecAgcy", Enter::Guard, "cboRcvrAgcyGrp", {}, 6, 6},
    {"cboCountry", Enter::BlackSelectAll, {}, {}, 2, 2},
    {"cboState", Enter::Guard, "cboCountry", kLetters, 2, 2},
    {"cboCounty", Enter::Guard, "cboState", kLettersBlank},
    {"txtQuad", Enter::BlackSelectAll, {}, kQuadKeys},
    // Monumentation codes.
    {"cboSurfCat", Enter::BlackSelectAll, {}, {}, 1, 1},
    {"cboSurfType", Enter::GuardBlank, "cboSurfCat", kDigitsLetters, 2, 2},
    {"cboSurfMag", Enter::BlackSelectAll, {}, kMagneticBlank, 1, 1},
    {"cboStabOver", Enter::SelectAll, {}, "ABCD", 1, 1},
    {"cboFPRCode", Enter::BlackSelectAll},
    {"txtFPRHt", Enter::BlackSelectAll},
    {"cboFPRUnits", Enter::BlackSelectAll},
    {"cboSurfSet", Enter::BlackSelectAll, {}, kDigits, 2, 2},
    {"txtSetPhrase", Enter::SelectAll},
    {"txtStamp", Enter::SelectAll},
    {"cboUMkType", Enter::BlackSelectAll, {}, kLettersBlank, 2, 2, true},
    {"cboUMagCode", Enter::BlackSelectAll, {}, kMagnetic, 1, 1},
    {"cboUStab", Enter::BlackSelectAll, {}, {}, 1, 1},
    {"cboUSetCode", Enter::BlackSelectAll, {}, kDigits, 2, 2},
    {"txtDepth", Enter::SelectAll, {}, kDigitsPoint},
    {"cboDepthUnits", Enter::SelectAll},
    {"txtSleve", Enter::BlackSelectAll, {}, kDigitsPoint},
    {"cboSleeveUnits", Enter::SelectAll},
    {"cboSatellite", Enter::BlackSelectAll, {}, " NY", 1, 1},
    {"cboApp", Enter::Black, {}, {}, 1, 0},
    {"cboCondition", Enter::BlackSelectAll, {}, "GPX", 1, 1},
    {"txtAlias", Enter::SelectAll},
    {"txtVMNum", Enter::SelectAll},
    // Entry filters.
    {"txtDesignation", Enter::SelectAll, {}, {}, 0, 0, false, true},
    {"txtRstDesig", Enter::SelectAll, {}, {}, 0, 0, false, true},
    {"txtPid", Enter::SelectAll, {}, kDigitsLetters},
    {"txtOldPID", Enter::SelectAll, {}, kDigitsLetters},
    {"txtDateSet", Enter::BlackSelectAll, {}, kDigits},
    {"txtDateRec", Enter::BlackSelectAll, {}, kDigits},
    {"txtUdgSetDate", Enter::BlackSelectAll},
    {"txtSetCOP", Enter::BlackSelectAll, {}, kLetters},
    {"txtRecCOP", Enter::BlackSelectAll, {}, kLettersBlank},
});

const BoxRule* FindRule(std::string_view box) {
  for (const BoxRule& r : kBoxRules)
    if (r.box == box) return &r;
  return nullptr;
}

// The surface boxes and labels a landmark (category "L") has no use for.
constexpr std::array kSurfaceControls = {
    "cboApp",      "cboSatellite", "cboSurfMag",   "cboStabOver", "cboFPRCode",  "txtFPRHt",
    "cboFPRUnits", "cboSurfSet",   "txtSetPhrase", "cboLogoGroup", "cboAgcyInsc", "txtStamp",
    "lblApp",      "lblSatellite", "lblSurfMag",   "lblStabOver", "lblFPR",      "lblSurfSet",
    "lblslash",    "lblInscrAgcy", "lblStamp"};

bool Blank(std::string_view text) { return TrimBlanks(text).empty(); }

bool InRange(long n, long low, long high) { return n >= low && n <= high; }

// The setting code of a setting box's text: its value rounded when it is a
// number, else 0.
long SettingCodeOf(std::string_view text) {
  return IsNumericText(text) ? CIntRound(Val(text)) : 0;
}

DescNotice TableFailure(const DescTableFailure& failure, std::string_view table) {
  std::string text = failure.description;
  if (!table.empty()) text += "\r\n" + std::string(table) + " file not found!";
  return {text, "Error " + std::to_string(failure.number), true};
}

// Empties a child box, list and text, and reads the table that rebuilds its
// list. False, with the failure among the notices (followed by "<table> file
// not found!" when `sayTable`), when the table cannot be read.
bool EmptyBoxAndRead(DescFormModel& m, std::string_view box, const char* table, bool sayTable,
                     std::vector<std::string>& lines, DescBoxLeave& out) {
  m.SetItems(box, {});
  m.SetText(box, "");
  DescTableFailure failure;
  if (ReadDescTable(table, lines, &failure)) return true;
  out.notices.push_back(TableFailure(failure, sayTable ? table : ""));
  return false;
}

// The counties of `state` in Country.dat's lines, sorted: every block of the
// state counts, under whatever country it stands.
std::vector<std::string> CountyItems(const std::vector<std::string>& lines, const std::string& state) {
  std::vector<std::string> items;
  bool inBlock = false;
  for (const std::string& line : lines) {
    const std::string t = TrimBlanks(line);
    const std::string_view kind = MidText(t, 1, 2);
    if (kind == "RA") inBlock = false;
    else if (kind == "RB") inBlock = MidText(t, 5, 2) == state;
    else if (inBlock && kind == "RC") items.emplace_back(MidText(t, 9));
  }
  std::stable_sort(items.begin(), items.end());
  return items;
}

// The Monument.dat lines listed under a surface category (six empty items
// after the R lines).
std::vector<std::string> TypeItems(const std::vector<std::string>& lines, const std::string& category) {
  std::vector<std::string> items;
  if (category.size() == 1)
    for (const std::string& line : lines)
      if (MonumentLineCategory(line) == category[0]) items.push_back(line);
  if (category == "R") items.resize(items.size() + 6);
  return items;
}

// The agencies of a group letter in Contrib.dat's lines (padded to nine
// items).
std::vector<std::string> AgencyItems(const std::vector<std::string>& lines, const std::string& group) {
  std::vector<std::string> items;
  for (const std::string& line : lines)
    if (MidText(line, 1, 1) == group) items.emplace_back(MidText(line, 2));
  while (items.size() < 9) items.emplace_back();
  return items;
}

}  // namespace

// --- Rules without window state --------------------------------------------------

int DesignationKey(std::string_view text, int code, std::string& message) {
  message.clear();
  const char last = text.empty() ? '\0' : text.back();
  const bool lastDigit = last >= '0' && last <= '9';
  // The limit stops typing, not editing: Backspace shortens a full box.
  if (text.size() == 50 && code != 8) message = kMsgMax50;
  if (code == 8) {
    // Backspace: no rule.
  } else if (code == ' ') {
    if (last == ' ') message = kMsgDoubleBlanks;
    else if (last == '.') message = kMsgSpaceAfterDecimal;
  } else if (code == '+' || code == '/' || code == '=') {
    if (last == ' ') message = kMsgAfterSpace;
    if (last == '.') message = kMsgDigitAfterDecimal;
  } else if (code >= 'A' && code <= 'Z') {
    if (last == '.') message = kMsgDigitAfterDecimal;
  } else if (code == '-') {
    if (!text.empty()) message = kMsgOnlyFirst;
  } else if (code == '.') {
    if (text.empty() || !lastDigit) message = kMsgDigitBeforeDecimal;
    if (last == '.') message = kMsgDigitAfterDecimal;
  }
  return message.empty() ? code : kDescKeyDrop;
}

std::string SurfaceStability(long n) {
  if (n == 7 || n == 8 || n == 11 || n == 14 || n == 16 || n == 20 || n == 24 || n == 32 ||
      n == 34 || n == 35 || n == 45 || InRange(n, 80, 92) || n == 97 || n == 98)
    return "C";
  if (InRange(n, 36, 39) || InRange(n, 46, 56) || n == 65) return "B";
  if (n == 40 || n == 41 || InRange(n, 57, 60) || InRange(n, 66, 78) || InRange(n, 93, 96) ||
      n == 99)
    return "A";
  return "D";
}

bool IsRodPipeSetting(long n) {
  return InRange(n, 15, 24) || InRange(n, 45, 50) || InRange(n, 55, 60);
}

char MonumentLineCategory(std::string_view line) {
  if (line.empty()) return '\0';
  const char c = line.front();
  if (c >= '0' && c <= '9') return 'L';
  if (c == 'D') return 'D';
  if (c == 'F' || c == 'I') return 'R';
  if (c >= 'A' && c <= 'Z') return 'O';
  return '\0';
}

void GetQuad(const std::string& /*State*/, double PhiRad, double LamRad, std::string& QuadName) {
  // One mark, one map name: the position window's look-up, failures and all
  // giving an empty name.
  QuadName.clear();
  std::string found;
  if (QuadMapAt(PhiRad, LamRad, found).number == 0) QuadName = found;
}

std::string StandardiseSettingPhrase(const std::string& phrase) {
  if (Blank(phrase)) return phrase;
  std::string out;
  std::size_t start = 0;
  while (true) {
    const std::size_t blank = phrase.find(' ', start);
    const std::string piece =
        phrase.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
    bool wroteEquivalent = false;
    const std::string stepped = ApplyAbbreviationsAndUnits(piece, &wroteEquivalent);
    // The unit's equivalent the phrase already gives right after it ("2 FT
    // (0.6 M)"): an up-to-date one is kept, so the phrase takes the step
    // once however often it is left; a stale one ("3 FT (0.6 M)") gives way
    // to the fresh one. Any other group ("(WALK IN)") is the user's.
    const std::size_t close = wroteEquivalent && blank != std::string::npos && blank + 1 < phrase.size() &&
                                      phrase[blank + 1] == '('
                                  ? phrase.find(')', blank + 1)
                                  : std::string::npos;
    const std::string_view held =
        close == std::string::npos ? std::string_view() : std::string_view(phrase).substr(blank + 1, close - blank);
    const std::string_view fresh = EquivalentIn(stepped);
    if (!held.empty() && IsEquivalentOf(held, fresh) && !SameEquivalent(held, fresh)) {
      out += stepped;
      start = close + 1;
      if (start >= phrase.size()) break;
      if (phrase[start] == ' ') {
        out += ' ';
        ++start;
      }
      continue;
    }
    out += !held.empty() && IsEquivalentOf(held, fresh) ? piece : stepped;
    if (blank == std::string::npos) break;
    out += ' ';
    start = blank + 1;
  }
  return out;
}

// --- The model's box handlers ------------------------------------------------------

void DescFormModel::ShowSurfaceControls(bool shown) {
  for (const char* c : kSurfaceControls) {
    if (!shown && FindDescBox(c)) SetText(c, "");
    SetVisible(c, shown);
  }
  for (const char* f : {"fraTidal", "fraRodPipe", "fraUnder"}) SetVisible(f, shown);
  if (!shown) SetVisible("fraReset", false);
}

void DescFormModel::ShowSurfaceBoxes() {
  const bool landmark = Text("cboSurfCat") == "L";
  ShowSurfaceControls(!landmark);
  if (landmark) return;
  SetVisible("fraRodPipe", IsRodPipeSetting(SettingCodeOf(MidText(Text("cboSurfSet"), 1, 2))));
  if (Text("txtDesignation").find("RESET") != std::string::npos || intDescMode == 1 ||
      intDescMode == 6)
    SetVisible("fraReset", true);
}

int DescFormModel::BoxKey(std::string_view box, int code, std::string& message) const {
  message.clear();
  const BoxRule* rule = FindRule(box);
  if (!rule) return code;
  if (rule->designation) return DesignationKey(Text(box), code, message);
  if (code == 8 || rule->keys.empty()) return code;
  if (code > 0 && code < 256 && rule->keys.find(static_cast<char>(code)) != std::string_view::npos)
    return code;
  return kDescKeyRefuse;
}

std::string DescFormModel::PastedText(std::string_view box, std::string_view text, std::size_t* dropped) const {
  const BoxRule* rule = FindRule(box);
  std::string kept;
  std::size_t refused = 0;
  for (const char ch : text) {
    const int code = DescFormKey(static_cast<unsigned char>(ch));
    // Refused, a line end, a NUL, Backspace.
    bool take = code >= ' ';
    if (take && rule && !rule->designation && !rule->keys.empty() &&
        rule->keys.find(static_cast<char>(code)) == std::string_view::npos)
      take = false;
    if (take) kept += static_cast<char>(code);
    else ++refused;
  }
  if (dropped) *dropped = refused;
  return kept;
}

void DescFormModel::NoteEntered(std::string_view box) {
  enteredBox_ = box;
  enteredText_ = TrimBlanks(Text(box));
}

bool DescFormModel::LeftUnchanged(std::string_view box) const {
  return enteredBox_ == box && TrimBlanks(Text(box)) == enteredText_;
}

DescBoxEntry DescFormModel::EnterBox(std::string_view box) {
  DescBoxEntry entry;
  NoteEntered(box);
  const BoxRule* rule = FindRule(box);
  if (!rule) return entry;
  if (box == "cboState" && !Blank(Text("cboCountry")) && stateListCountry_ != Text("cboCountry")) {
    // A failed read keeps the state the box holds (the guard then sends the
    // focus to the country box, and leaving that tries again).
    const std::string state = Text("cboState");
    DescBoxLeave built = RebuildStateList();
    if (!built.notices.empty()) {
      SetText("cboState", state);
      entry.notices = std::move(built.notices);
    }
  }
  if (box != "cboState" && (rule->enter == Enter::Guard || rule->enter == Enter::GuardBlank)) {
    DescBoxLeave built = FollowParentList(box, rule->parent);
    for (DescNotice& n : built.notices) entry.notices.push_back(std::move(n));
  }
  DescBox& b = Box(box);
  switch (rule->enter) {
    case Enter::Guard:
    case Enter::GuardBlank: {
      // A blank parent as the record loaded it, beside a child holding its
      // stored value (an agency the table does not list loads with an empty
      // group), is no gap the user left: the child is entered.
      const bool storedGap = Blank(Text(rule->parent)) && Settled(Settle::Loaded, rule->parent) &&
                             !Blank(b.text) && Settled(Settle::Loaded, box);
      const bool lacking = (Blank(Text(rule->parent)) && !storedGap) ||
                           (rule->enter == Enter::Guard && b.items.empty());
      // The guard sends the focus back once per entry: the parent passed
      // as the guard left it lets the user into the child.
      const auto sent = guardSent_.find(box);
      const bool passedOnce = sent != guardSent_.end() && sent->second == Text(rule->parent);
      if (sent != guardSent_.end()) guardSent_.erase(sent);
      if (lacking && !passedOnce) {
        guardSent_[std::string(box)] = Text(rule->parent);
        entry.focusTo = rule->parent;
        return entry;
      }
    }
      b.fore = DescFore::Black;
      entry.selectAll = true;
      break;
    case Enter::Black:
      b.fore = DescFore::Black;
      break;
    case Enter::BlackSelectAll:
      b.fore = DescFore::Black;
      entry.selectAll = true;
      break;
    case Enter::SelectAll:
      entry.selectAll = true;
      break;
    case Enter::None:
      break;
  }
  if (box == "txtFPRHt")
    entry.tip = Text("cboSurfType") == "F" && Blank(b.text) ? " Enter FPR Ht to top of rod! "
                                                             : "Ht above/below ground surface";
  return entry;
}

void DescFormModel::PickItem(std::string_view box) {
  const BoxRule* rule = FindRule(box);
  if (!rule) return;
  DescBox& b = Box(box);
  if (rule->pickCut > 0) b.text = std::string(MidText(b.text, 1, rule->pickCut));
  if (rule->trim) b.text = TrimBlanks(b.text);
}

DescBoxLeave DescFormModel::LeaveBox(std::string_view box, const DescRecord& cur) {
  DescBoxLeave out;
  const BoxRule* rule = FindRule(box);
  if (!rule) return out;
  DescBox& b = Box(box);
  if (rule->leaveCut > 0) b.text = std::string(MidText(b.text, 1, rule->leaveCut));
  if (rule->trim) b.text = TrimBlanks(b.text);

  if (box == "cboLogoGroup") return RebuildAgencyList(box, "cboAgcyInsc");
  if (box == "cboMonAgcyGrp") return RebuildAgencyList(box, "cboMonAgcy");
  if (box == "cboRcvrAgcyGrp") return RebuildAgencyList(box, "cboRecAgcy");
  if (box == "cboCountry") return RebuildStateList();
  if (box == "cboState") return RebuildCountyList(cur);
  if (box == "cboSurfCat") return BuildTypeList();
  if (box == "cboCondition") return ConditionLeft(cur);
  if (box == "cboSurfSet") {
    SurfaceSettingLeft(!LeftUnchanged(box));
  } else if (box == "cboCounty") {
    b.text.erase(std::remove(b.text.begin(), b.text.end(), '.'), b.text.end());
  } else if (box == "cboSurfType") {
    b.text.erase(std::remove(b.text.begin(), b.text.end(), ';'), b.text.end());
  } else if (box == "cboFPRCode") {
    // The conversions below are the user's own entry settled; a stored
    // record passed through keeps what it holds.
    if (b.text == "F" && !LeftUnchanged(box)) {
      SetText("txtFPRHt", "");
      SetText("cboFPRUnits", "");
    }
  } else if (box == "cboFPRUnits") {
    const double height = Val(Text("txtFPRHt"));
    if ((b.text == "F" || b.text == "FT") && height > 0 && !LeftUnchanged(box)) {
      SetText("txtFPRHt", FormatNumber(height * 12, "##0"));
      SetText("cboFPRUnits", "IN");
    }
  } else if (box == "txtSleve") {
    if (b.text == "0" && !LeftUnchanged(box)) {
      SetText("txtSleve", "");
      SetText("cboSleeveUnits", "");
    }
  } else if (box == "txtSetPhrase") {
    if (!Blank(b.text) && !LeftUnchanged(box)) {
      // The words may grow: the box keeps what its field can hold.
      b.text = StandardiseSettingPhrase(b.text);
      if (const RecordField* f = FindDescField("SetPhrase"); f && b.text.size() > f->width)
        b.text.resize(f->width);
      if (std::string failure = TakeAbbreviationsFailure(); !failure.empty())
        out.notices.push_back({failure, strProgramTitle, false});
    }
  } else if (box == "txtDesignation") {
    if (Text("cboDRCode") == "D") TextCaption = "Description for " + b.text;
    if (b.text.find("RESET") != std::string::npos) SetVisible("fraReset", true);
  } else if (box == "txtSetCOP") {
    b.fore = DescFore::Black;
  } else if (box == "txtRecCOP") {
    // The chief of party the user typed (or emptied) becomes the one a
    // double-click offers next; passing through another party's recovery
    // keeps the stored one.
    if (!LeftUnchanged(box)) SaveSetting(strProgramTitle, "Settings", "RecCOP", b.text);
  }
  return out;
}

DescBoxLeave DescFormModel::RebuildAgencyList(std::string_view groupBox, std::string_view agencyBox) {
  DescBoxLeave out;
  const std::string group = Text(groupBox);
  const std::string remembered = Text(agencyBox);
  std::vector<std::string> lines;
  // An empty logo group leaves the logo agency empty, when the user emptied
  // it: an agency the support table does not list loads with an empty
  // group, and passing through the group keeps it.
  if (agencyBox == "cboAgcyInsc" && group.empty() && !LeftUnchanged(groupBox)) {
    listParent_[std::string(agencyBox)] = group;
    SetItems(agencyBox, {});
    SetText(agencyBox, "");
    return out;
  }
  listParent_[std::string(agencyBox)] = group;
  if (!EmptyBoxAndRead(*this, agencyBox, "Contrib.dat", agencyBox == "cboRecAgcy", lines, out))
    return out;
  SetItems(agencyBox, AgencyItems(lines, group));
  SetText(agencyBox, remembered);
  return out;
}

DescBoxLeave DescFormModel::FollowParentList(std::string_view box, std::string_view parentBox) {
  DescBoxLeave out;
  const std::string parent = Text(parentBox);
  const auto built = listParent_.find(box);
  // A list never built waits for its parent box to be left; one built for
  // the parent's value is the right one.
  if (Blank(parent) || built == listParent_.end() || built->second == parent) return out;
  const char* table = box == "cboCounty" ? "Country.dat" : box == "cboSurfType" ? "Monument.dat" : "Contrib.dat";
  const std::string kept = Text(box);
  std::vector<std::string> lines;
  listParent_[std::string(box)] = parent;
  if (EmptyBoxAndRead(*this, box, table, box != "cboAgcyInsc" && box != "cboMonAgcy", lines, out))
    SetItems(box, box == "cboCounty"     ? CountyItems(lines, parent)
                  : box == "cboSurfType" ? TypeItems(lines, parent)
                                         : AgencyItems(lines, parent));
  SetText(box, kept);
  return out;
}

DescBoxLeave DescFormModel::RebuildStateList() {
  DescBoxLeave out;
  const std::string country = Text("cboCountry");
  const std::string remembered = Text("cboState");
  std::vector<std::string> lines;
  if (!EmptyBoxAndRead(*this, "cboState", "Country.dat", true, lines, out)) {
    stateListCountry_ = country;  // said once; leaving the country box tries again
    return out;
  }
  // Every block of the country counts, wherever it stands.
  std::vector<std::string> items;
  bool inBlock = false;
  for (const std::string& line : lines) {
    const std::string t = TrimBlanks(line);
    const std::string_view kind = MidText(t, 1, 2);
    if (kind == "RA") inBlock = MidText(t, 5, 2) == country;
    else if (inBlock && kind == "RB") items.emplace_back(MidText(t, 5));
  }
  std::stable_sort(items.begin(), items.end());
  SetItems("cboState", std::move(items));
  SetText("cboState", remembered);
  stateListCountry_ = country;
  return out;
}

DescBoxLeave DescFormModel::RebuildCountyList(const DescRecord& cur) {
  DescBoxLeave out;
  const std::string state = Text("cboState");
  const std::string remembered = Text("cboCounty");
  std::vector<std::string> lines;
  listParent_["cboCounty"] = state;
  if (!EmptyBoxAndRead(*this, "cboCounty", "Country.dat", true, lines, out)) return out;
  std::vector<std::string> items = CountyItems(lines, state);
  const bool counties = !items.empty();
  // A state without county lines (one the table lacks, a province) empties
  // the county only when the user changed the state: a stored county
  // passed through stays, shown.
  const bool kept = counties || (LeftUnchanged("cboState") && !Blank(remembered));
  SetItems("cboCounty", std::move(items));
  SetText("cboCounty", kept ? remembered : std::string());
  SetVisible("cboCounty", kept);
  SetVisible("lblCounty", kept);

  const MarkPosition position = PositionOf(cur);
  const std::string latitude = BlankNuls(position.latitude.field);
  const std::string longitude = BlankNuls(position.longitude.field);
  if (!Blank(state) && Val(latitude) > 0 && Val(longitude) > 0 && Blank(Text("txtQuad"))) {
    std::string quad;
    // The position on the side its letters say: a map holds a mark only there.
    GetQuad(TrimBlanks(state), position.latitude.radians, position.longitude.radians, quad);
    SetText("txtQuad", quad);
  }
  return out;
}

DescBoxLeave DescFormModel::BuildTypeList() {
  DescBoxLeave out;
  const std::string category = Text("cboSurfCat");
  const std::string remembered = Text("cboSurfType");
  std::vector<std::string> lines;
  listParent_["cboSurfType"] = category;
  if (!EmptyBoxAndRead(*this, "cboSurfType", "Monument.dat", true, lines, out)) return out;
  SetItems("cboSurfType", TypeItems(lines, category));
  const bool landmark = category == "L";
  ShowSurfaceControls(!landmark);
  if (!landmark && (intDescMode == 1 || intDescMode == 6)) SetVisible("fraReset", true);
  SetText("cboSurfType", remembered);
  return out;
}

void DescFormModel::SurfaceSettingLeft(bool changed) {
  std::string& text = Box("cboSurfSet").text;
  if (changed && IsNumericText(text)) text = FormatNumber(Val(text), "00");
  const long n = SettingCodeOf(text);
  if (changed && intDescMode != 6) SetText("cboStabOver", SurfaceStability(n));
  intRodPipe = IsRodPipeSetting(n) ? 1 : 0;
  SetVisible("fraRodPipe", intRodPipe == 1);
  if (changed && intRodPipe == 0)
    for (const char* box : {"cboDepthUnits", "txtDepth", "txtSleve", "cboSleeveUnits"})
      SetText(box, "");
}

DescBoxLeave DescFormModel::ConditionLeft(const DescRecord& cur) {
  DescBoxLeave out;
  const std::string condition = Text("cboCondition");
  // The condition's rules switch the mode or empty the monument for a
  // condition the user gave; a stored recovery passed through keeps its
  // recovery code and its monument.
  if (LeftUnchanged("cboCondition")) return out;
  if (condition == "N" && Text("cboRecCode") != "N") {
    SetText("cboRecCode", "N");
    out.mode = SetDescMode(cur);
  } else if (condition == "X") {
    for (const char* box :
         {"cboSurfCat", "txtDepth", "txtSleve", "cboDepthUnits", "cboFPRCode", "txtFPRHt", "cboFPRUnits"})
      SetText(box, "");
  }
  return out;
}

bool DescFormModel::DoubleClickBox(std::string_view box) {
  std::string value;
  if (box == "txtDateSet" || box == "txtDateRec" || box == "txtUdgSetDate") {
    value = DescToday();
  } else if (box == "txtSetCOP") {
    value = GetSetting(strProgramTitle, "Settings", "SetCop");
  } else if (box == "txtRecCOP") {
    value = HasSetting(strProgramTitle, "Settings", "RecCOP")
                ? GetSetting(strProgramTitle, "Settings", "RecCOP")
                : strDefCOP;
  } else if (box == "txtQuad") {
    value = GetSetting(strProgramTitle, "Settings", "Quad");
  } else {
    return false;
  }
  SetText(box, value);
  return true;
}

DescPidClick DescFormModel::PidDoubleClicked(std::string_view latitude,
                                             std::string_view longitude) const {
  if (!Blank(Text("txtPid"))) return DescPidClick::Nothing;
  if (Blank(latitude) || Blank(longitude)) return DescPidClick::NeedPosition;
  return DescPidClick::Neighbours;
}
