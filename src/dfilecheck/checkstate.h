#pragma once
// The D-file checker's program-wide state, the check listing it writes, and
// the support tables its validators keep.
//
// Every record check reads and writes the variables below; CheckDFile resets
// them when a run starts (ResetCheckState) and they keep their last values
// afterwards, so a check command reads the counts when the run is over.
//
// Invariants a newcomer must not break:
//  - The listing is bytes: every line ends with CR LF. A finding's first line
//    begins "--(ERROR) " or "--(WARNING) " at column 1, its further lines at
//    column 11. A finding about a description is closed by ReportError or
//    ReportWarning (the SSN line and an empty line), which also count it.
//  - intCurrentSSN may lie outside 0-9999 (the SSN columns of a damaged
//    record): nothing indexes a per-SSN table without SsnInRange().
//  - udtCheckTables is filled on first use and kept for the rest of the
//    program's run (a new check does not clear it; ResetCheckTables does, and
//    a table replaced empties what was read of it: SupportTableReplaced,
//    platform/tablecaches.h).
//    Both the state and the cache register their resets with the
//    program-wide reset (platform/programstate.h).
//    A support table that cannot be read raises CheckRunError, which ends the
//    running check (CheckDFile turns it into its error text).
#include <array>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The listing of one check, as the bytes that go into the .err file.
struct CheckListing {
  std::string text;
  // Writes `line` and CR LF.
  void Line(std::string_view line);
  // Writes 10 blanks, `line` and CR LF (a continuation line at column 11).
  void Continuation(std::string_view line);
  // True while the last line was written without its line end.
  bool LineOpen() const;
};

// A list of the values met so far in a run (PIDs, designations, positions),
// in the order met, with an index from each value's key (the whole value,
// or its first `keyLength` characters) to the entries that have it, so that
// a look-up does not walk the list: a 9,999-mark file would otherwise cost
// 50 million comparisons.
class CheckSeenList {
 public:
  // Back to two empty entries, as a run starts.
  void Reset(std::size_t keyLength = 0);
  // The indexes of the entries whose key equals that of `value`, in list
  // order (nullptr when there is none).
  const std::vector<std::size_t>* Matches(const std::string& value) const;
  void Add(const std::string& value);
  const std::vector<std::string>& entries() const { return entries_; }

 private:
  std::string Key(const std::string& value) const;
  std::vector<std::string> entries_;
  std::unordered_map<std::string, std::vector<std::size_t>> index_;
  std::size_t keyLength_ = 0;
};

// --- Check state shared by the record checks ---
extern bool blnInHouse;              // the user works at the agency's headquarters
extern double dtmFirstObs;           // day number of the first observation
extern int32_t lngErrorCount;
extern int32_t lngWarningCount;
extern int16_t intCurrentSSN;        // SSN of the description being checked
extern std::string strCondCode;      // its condition code (column 12, raw)
extern std::string strMonumentCode;  // its monument code (trimmed)
extern std::string strSettingCode;   // its setting code (trimmed)
extern std::array<bool, 10000> blnSSNSeen;
extern CheckSeenList strPIDList, strDesigList, strPositionList;
extern double dblMaxLat, dblMinLat, dblMaxLon, dblMinLon;  // radians
extern std::string strMaxLat, strMinLat, strMaxLon, strMinLon;

// "Today" of the running check (the day of its clock when it started), 0
// outside a run; the date rules read it through CheckToday(), which falls
// back on the machine's date when a record check is called on its own.
extern double dtmCheckToday;
double CheckToday();

// Back to the state of a run's start: counts 0, SSN 0, codes and limits
// empty, the SSN flags cleared, the three lists holding two empty entries.
void ResetCheckState();

// True when intCurrentSSN can index the per-SSN tables (0-9999).
bool SsnInRange();

// After a finding about the current description: the SSN line (10 blanks,
// "SSN: ", the SSN as "0000") and an empty line; one more error or warning.
// A finding whose last line was left open still gets its SSN line on a line
// of its own.
void ReportError(CheckListing& list);
void ReportWarning(CheckListing& list);

// A finding about the current description: its first line, then each
// non-empty further text as a continuation line, then ReportError or
// ReportWarning.
void ErrorFinding(CheckListing& list, std::string_view first, std::string_view second = {},
                  std::string_view third = {});
void WarningFinding(CheckListing& list, std::string_view first, std::string_view second = {},
                    std::string_view third = {});

// A failure that ends the running check (a support table that cannot be read).
class CheckRunError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The checker's cache of support tables.
struct CheckTables {
  std::vector<std::string> countryLines;  // Country.dat, in file order
  bool countryLoaded = false;
  // With them: the line of each country's first RA line, and of the first
  // RB line of each of its states there ("country\0state").
  std::map<std::string, std::size_t, std::less<>> countryStarts, stateStarts;
  std::string monumentCategoryText;       // Monument_Category.dat, whole (re-read while empty)
  // Its lines as (category, monument code trimmed); filled with it.
  std::set<std::pair<std::string, std::string>> categoryPairs;
  bool categoryPairsLoaded = false;
  std::string settingText;                // SMonuset.dat, whole (re-read while empty)
  // Its lines as (monument code, setting code), each trimmed; filled with it.
  std::set<std::pair<std::string, std::string>> settingPairs;
  bool settingPairsLoaded = false;
};
extern CheckTables udtCheckTables;

// Empties the cache (tests).
void ResetCheckTables();

// The lines of a table text split at CR LF.
std::vector<std::string_view> SplitCrLf(std::string_view text);
