/*
 * Answers the checkers' field questions, some by plain character rules and others by searching the
 * lines of two support tables. The table tests share one static cache, which is filled only while
 * at least one scope object is alive. Outside a scope the lines go into a buffer local to the
 * calling test and are gone when it returns. A table test answers false both when nothing matches
 * and when its table cannot be read; only the agency tests can pass back the reason.
 */
#include "leveling/check/fieldvalidators.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "leveling/common/jobrules.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/texthelpers.h"

namespace {

// An empty optional means "not loaded", which is different from a loaded table without lines. A
// failed read leaves it empty, so the next call tries again.
struct Tables {
  int scopes = 0;
  std::optional<std::vector<std::string>> countryCodes;
  std::optional<std::vector<std::string>> contribLines;
};

Tables& Cache() {
  static Tables tables;
  return tables;
}

// The lines of a support table; "" or the failure's description.
std::string ReadTable(const char* name, std::vector<std::string>& lines) {
  const std::filesystem::path file =
      ResolveSupportFile(std::filesystem::path(strSupportPath), name);
  if (file.empty()) return std::string(name) + " not found!";
  std::string error;
  lines.clear();
  ReadLines(file.string(), lines, error);
  return error;
}

// The codes of Country.dat's country and state lines, or nullopt when the
// table cannot be read.
std::optional<std::vector<std::string>> LoadCountryCodes() {
  std::vector<std::string> lines;
  if (!ReadTable("Country.dat", lines).empty()) return std::nullopt;
  std::vector<std::string> codes;
  for (const std::string& line : lines) {
    const std::string_view head = MidText(line, 1, 3);
    if (head != "RA*" && head != "RB*") continue;
    std::string code(MidText(line, 5, 2));
    // Only neighbouring repeats are dropped: US, US, CA, US is kept as US, CA, US. The search
    // needs no unique list, so this merely shortens it.
    if (codes.empty() || codes.back() != code) codes.push_back(std::move(code));
  }
  return codes;
}

// The result points into the cache or into `own`, so the caller must keep `own` alive while using
// it, and a cached result ends with the outermost scope. After a cached load `own` has been moved
// from: read only through the returned pointer.
const std::vector<std::string>* ContribLines(std::vector<std::string>& own,
                                             std::string* errorText) {
  Tables& t = Cache();
  if (errorText) errorText->clear();
  if (t.contribLines) return &*t.contribLines;
  const std::string error = ReadTable("Contrib.dat", own);
  if (!error.empty()) {
    if (errorText) *errorText = error;
    return nullptr;
  }
  if (t.scopes > 0) {
    t.contribLines = std::move(own);
    return &*t.contribLines;
  }
  return &own;
}

}  // namespace

ValidatorTablesScope::ValidatorTablesScope() { ++Cache().scopes; }

ValidatorTablesScope::~ValidatorTablesScope() {
  Tables& t = Cache();
  // An inner scope that ends (2 to 1) must leave the tables in place for the outer one.
  if (--t.scopes == 0) {
    t.countryCodes.reset();
    t.contribLines.reset();
  }
}

bool IsKnownCountryCode(std::string_view code) {
  Tables& t = Cache();
  // Declared outside the branch because `codes` may point into it during the search below.
  std::optional<std::vector<std::string>> own;
  const std::vector<std::string>* codes = nullptr;
  if (t.countryCodes) {
    codes = &*t.countryCodes;
  } else {
    own = LoadCountryCodes();
    if (!own) return false;
    if (t.scopes > 0) {
      t.countryCodes = std::move(own);
      codes = &*t.countryCodes;
    } else {
      codes = &*own;
    }
  }
  for (const std::string& c : *codes)
    if (c == code) return true;
  return false;
}

bool IsValidHhmm(std::string_view text) {
  // Four digits, the usual field, read directly.
  if (text.size() == 4 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return (text[0] - '0') * 10 + (text[1] - '0') < 25 && (text[2] - '0') * 10 + (text[3] - '0') < 60;
  if (TrimBlanks(text).size() != 4 || !IsNumericText(text)) return false;
  // Hours left blank (a number that begins after character 2) are no hours.
  const std::optional<double> hh = TakenValue(MidText(text, 1, 2)), mm = TakenValue(MidText(text, 3));
  // Neither part has a lower limit: "-930" splits into hours -9 and minutes 30.
  return hh && mm && CIntRound(*hh) < 25 && CIntRound(*mm) < 60;
}

bool AgencyNameMatches(std::string_view name, std::string_view abbreviation,
                       std::string* errorText) {
  std::vector<std::string> own;
  const std::vector<std::string>* lines = ContribLines(own, errorText);
  if (!lines) return false;
  const std::string wanted = TrimTrailingBlanks(name);
  const std::string abbr = TrimBlanks(abbreviation);
  for (const std::string& line : *lines) {
    // A different abbreviation or name only moves on to the next line, as several lines may carry
    // the same abbreviation.
    if (TrimBlanks(MidText(line, 2, 6)) != abbr) continue;
    if (TrimTrailingBlanks(MidText(line, 8, static_cast<long long>(wanted.size()))) == wanted) return true;
  }
  return false;
}

bool IsKnownAgencyCode(std::string_view code, std::string* errorText) {
  std::vector<std::string> own;
  const std::vector<std::string>* lines = ContribLines(own, errorText);
  if (!lines) return false;
  const std::string wanted = TrimBlanks(code);
  for (const std::string& line : *lines)
    if (TrimBlanks(MidText(line, 2, 6)) == wanted) return true;
  return false;
}

// A blank is no letter, so "AB " fails; callers with padded fields must trim first.
bool IsUpperLetters(std::string_view text) {
  for (char c : text)
    if (c < 'A' || c > 'Z') return false;
  return true;
}

bool IsUpperOrDigit(std::string_view text) {
  for (char c : text)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}
