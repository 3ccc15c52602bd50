/*
 * Holds the variables the record checks share during a run, writes findings into the listing and
 * counts them, and keeps the lists used to find repeated values. A finding passes through
 * WriteFinding, then SsnLine, then a counter, so text and count stay in step. ResetCheckState must
 * run before a new check, or the flags, lists and counts of the last one carry over. The support
 * table cache has separate resets, because it outlives a run.
 */
#include "dfilecheck/checkstate.h"

#include "platform/oldtext.h"
#include "platform/programstate.h"
#include "platform/tablecaches.h"

bool blnInHouse = false;
double dtmFirstObs = 0;
double dtmCheckToday = 0;
int32_t lngErrorCount = 0;
int32_t lngWarningCount = 0;
int16_t intCurrentSSN = 0;
std::string strCondCode;
std::string strMonumentCode;
std::string strSettingCode;
// One flag for each SSN from 0 to 9999, indexed by the SSN itself.
std::array<bool, 10000> blnSSNSeen{};
CheckSeenList strPIDList, strDesigList, strPositionList;
double dblMaxLat = 0, dblMinLat = 0, dblMaxLon = 0, dblMinLon = 0;
std::string strMaxLat, strMinLat, strMaxLon, strMinLon;
CheckTables udtCheckTables;

void CheckListing::Line(std::string_view line) {
  text += line;
  text += "\r\n";
}

void CheckListing::Continuation(std::string_view line) {
  text += "          ";
  Line(line);
}

bool CheckListing::LineOpen() const {
  // An empty listing counts as closed, so no blank line is put before its first finding.
  return !text.empty() && !(text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0);
}

void CheckSeenList::Reset(std::size_t keyLength) {
  keyLength_ = keyLength;
  entries_.clear();
  index_.clear();
  // With key length 0 both empty entries are indexed under "", so a blank value always matches;
  // with a longer key they are stored but not indexed. The first real value has index 2.
  Add(std::string());
  Add(std::string());
}

std::string CheckSeenList::Key(const std::string& value) const {
  // Length 0 stands for the whole value, not for an empty key.
  return keyLength_ ? value.substr(0, keyLength_) : value;
}

const std::vector<std::size_t>* CheckSeenList::Matches(const std::string& value) const {
  // An entry shorter than the key length never equals a full key.
  if (keyLength_ && value.size() < keyLength_) return nullptr;
  // The pointer handed out stays usable until Reset, but a later Add with the same key lengthens
  // the vector behind it.
  const auto it = index_.find(Key(value));
  return it == index_.end() ? nullptr : &it->second;
}

void CheckSeenList::Add(const std::string& value) {
  entries_.push_back(value);
  // A short value keeps its place in the list but can't be found: with key length 25, two equal
  // texts of 24 characters don't match.
  if (keyLength_ && value.size() < keyLength_) return;
  index_[Key(value)].push_back(entries_.size() - 1);
}

// Leaves blnInHouse, dtmFirstObs and dtmCheckToday alone, so values set before the run survive its
// start.
void ResetCheckState() {
  lngErrorCount = 0;
  lngWarningCount = 0;
  intCurrentSSN = 0;
  strCondCode.clear();
  strMonumentCode.clear();
  strSettingCode.clear();
  blnSSNSeen.fill(false);
  strPIDList.Reset();
  strDesigList.Reset();
  strPositionList.Reset(25);
  dblMaxLat = dblMinLat = dblMaxLon = dblMinLon = 0;
  strMaxLat.clear();
  strMinLat.clear();
  strMaxLon.clear();
  strMinLon.clear();
}

namespace {

// The whole check state, the two answers of the check commands included.
void ResetCheckProgramState() {
  blnInHouse = false;
  dtmFirstObs = 0;
  dtmCheckToday = 0;
  ResetCheckState();
}

}  // namespace

PV_PROGRAM_STATE(ResetCheckProgramState);

double CheckToday() { return dtmCheckToday != 0 ? dtmCheckToday : Today(); }

bool SsnInRange() { return intCurrentSSN >= 0 && intCurrentSSN <= 9999; }

namespace {

void SsnLine(CheckListing& list) {
  // Closes an unfinished line first, or the SSN would be joined to the finding's text.
  if (list.LineOpen()) list.text += "\r\n";
  list.Continuation("SSN: " + FormatNumber(intCurrentSSN, "0000"));
  list.Line("");
}

void WriteFinding(CheckListing& list, std::string_view first, std::string_view second,
                  std::string_view third) {
  list.Line(first);
  if (!second.empty()) list.Continuation(second);
  if (!third.empty()) list.Continuation(third);
}

}  // namespace

void ReportError(CheckListing& list) {
  SsnLine(list);
  ++lngErrorCount;
}

void ReportWarning(CheckListing& list) {
  SsnLine(list);
  ++lngWarningCount;
}

void ErrorFinding(CheckListing& list, std::string_view first, std::string_view second,
                  std::string_view third) {
  WriteFinding(list, first, second, third);
  ReportError(list);
}

void WarningFinding(CheckListing& list, std::string_view first, std::string_view second,
                    std::string_view third) {
  WriteFinding(list, first, second, third);
  ReportWarning(list);
}

void ResetCheckTables() { udtCheckTables = CheckTables{}; }
PV_PROGRAM_STATE(ResetCheckTables);

namespace {
// What the checker read of each table.
void ForgetCheckCountries() {
  CheckTables& t = udtCheckTables;
  // countryStarts and stateStarts hold positions in countryLines, so they must be emptied with it.
  t.countryLines.clear();
  t.countryLoaded = false;
  t.countryStarts.clear();
  t.stateStarts.clear();
}
void ForgetCheckCategories() {
  CheckTables& t = udtCheckTables;
  t.monumentCategoryText.clear();
  // The pairs are derived from the text, so the two are dropped together.
  t.categoryPairs.clear();
  t.categoryPairsLoaded = false;
}
void ForgetCheckSettings() {
  CheckTables& t = udtCheckTables;
  t.settingText.clear();
  t.settingPairs.clear();
  t.settingPairsLoaded = false;
}
}  // namespace
PV_TABLE_CACHE("Country.dat", ForgetCheckCountries);
PV_TABLE_CACHE("Monument_Category.dat", ForgetCheckCategories);
PV_TABLE_CACHE("SMonuset.dat", ForgetCheckSettings);

// The views point into `text`, which must outlive them. "A\r\n\r\nB" gives "A", "" and "B"; a
// closing CR LF adds no empty line, and an empty text gives no lines.
std::vector<std::string_view> SplitCrLf(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) {
      if (start < text.size()) lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}
