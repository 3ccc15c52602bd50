/*
 * Tests single fields of a description record, from designation and stamping to county, monument
 * category and setting. The checks given a CheckListing write their findings and mostly carry on,
 * so one field can bring several; the others return a bool or collect the offending characters.
 * Checks backed by a support table load it on first use into the shared udtCheckTables and answer
 * from there afterwards. The category, setting and special-code checks also read the global
 * strMonumentCode, which must already hold the current mark's code. A table that cannot be read
 * ends in CheckRunError, not in a finding.
 */
#include "dfilecheck/fieldvalidators.h"

#include <sstream>

#include "dfilecheck/checkstate.h"
#include "platform/oldtext.h"
#include "store/lookups.h"
#include "store/startup.h"
#include "store/texthelpers.h"
#include "platform/disk.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigitOrLetter(char c) { return IsDigit(c) || IsLetter(c); }

// The whole text of a support table of the checker.
std::string ReadCheckTable(const std::string& name) {
  const std::filesystem::path path = SupportFile(name);
  if (path.empty() || !disk::IsFile(path)) throw CheckRunError("File not found: " + name);
  std::string all;
  // An empty return from ReadAll means success, so a non-empty one is the failure.
  if (!disk::ReadAll(path, all).empty()) throw CheckRunError("Unable to read " + name);
  return all;
}

// Loads Country.dat once and keeps its lines in file order. countryStarts and stateStarts hold
// positions in countryLines, so the three must be rebuilt together. The loaded flag is set last:
// if the read throws, the next call tries again.
const std::vector<std::string>& CountryLines() {
  if (!udtCheckTables.countryLoaded) {
    std::string text = ReadCheckTable("Country.dat");
    // The lines are split at CR LF, so a text without a single CR LF has every LF widened first:
    // "a\nb" becomes "a\r\nb". A text that holds even one such pair is left as it is.
    if (text.find("\r\n") == std::string::npos) {
      std::string widened;
      for (char c : text) {
        if (c == '\n') widened += '\r';
        widened += c;
      }
      text.swap(widened);
    }
    udtCheckTables.countryLines.clear();
    for (std::string_view line : SplitCrLf(text)) udtCheckTables.countryLines.emplace_back(line);
    // Each country's first RA line, and the first RB line of each of its
    // states before the next RA line.
    udtCheckTables.countryStarts.clear();
    udtCheckTables.stateStarts.clear();
    const std::string* country = nullptr;
    for (std::size_t i = 0; i < udtCheckTables.countryLines.size(); ++i) {
      const std::string& line = udtCheckTables.countryLines[i];
      const std::string_view kind = MidText(line, 1, 2);
      if (kind == "RA") {
        // emplace keeps the first line of a country code. A repeated RA line fails to insert and
        // sets country to null, so the RB lines below it are not indexed. The pointer refers to
        // the map's own key and is renewed at each RA line, the only place where the map grows.
        const auto [it, first] = udtCheckTables.countryStarts.emplace(std::string(MidText(line, 5, 2)), i);
        country = first ? &it->first : nullptr;
      } else if (kind == "RB" && country != nullptr) {
        // The zero byte separates the two codes in the key; CheckCountryStateCounty has to build
        // its key in the same way. Of repeated states within a country the first line stays.
        udtCheckTables.stateStarts.emplace(*country + '\0' + std::string(MidText(line, 5, 2)), i);
      }
    }
    udtCheckTables.countryLoaded = true;
  }
  return udtCheckTables.countryLines;
}

// An empty slot counts as not read yet. The result refers to the slot itself, so it changes with
// it.
const std::string& CachedTable(std::string& slot, const char* name) {
  if (slot.empty()) slot = ReadCheckTable(name);
  return slot;
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

}  // namespace

bool IsUpperAlnum(std::string_view text) {
  for (char c : text)
    if (!IsDigitOrLetter(c)) return false;
  return true;
}

bool AgencyNameMatches(const std::string& name, const std::string& agencyCode) {
  std::string code = agencyCode, group, found, errorText;
  LookupAgency(code, group, found, &errorText);
  // A failed look-up is raised and not returned as false, which would read as a wrong agency name.
  if (!errorText.empty()) throw CheckRunError(errorText);
  return found == name;
}

// The opening character, the words and then each character with its neighbours are tested in
// separate passes, and their findings add up. ".5" is reported once for its first character and
// again because nothing stands before the point.
void CheckDesignation(std::string_view kind, std::string_view text, CheckListing& list) {
  const std::string k(kind);
  if (!text.empty()) {
    switch (text.front()) {
      case ' ':
        ErrorFinding(list, "--(ERROR) The first character of " + k + " cannot be a blank.");
        break;
      case '+':
        ErrorFinding(list, "--(ERROR) The first character of " + k + " cannot be a plus sign. ");
        break;
      case '=':
        ErrorFinding(list, "--(ERROR) The first character of " + k + " cannot be an equal sign.");
        break;
      case '.':
        ErrorFinding(list, "--(ERROR) The first character of " + k + " cannot be a decimal point.");
        break;
      default:
        break;
    }
  }
  if (kind == "designation") {
    // The word needs a blank beside it: "OLD BM" and "BM 12" match, "BMX 12" does not.
    auto hasWord = [&](std::string_view word) {
      const std::string w(word);
      return text.ends_with(" " + w) || text.starts_with(w + " ") || Contains(text, " " + w + " ");
    };
    if (hasWord("TIDAL"))
      WarningFinding(list, "--(WARNING) The word 'TIDAL' should not appear in " + k + ".");
    if (hasWord("BM"))
      WarningFinding(list, "--(WARNING) The letters 'BM' should not appear in " + k + ".");
    std::size_t start = 0;
    // After the last word start becomes size() + 1, which ends the loop. Blanks in a row give
    // empty words, which the length test below drops.
    while (start <= text.size()) {
      std::size_t end = text.find(' ', start);
      if (end == std::string_view::npos) end = text.size();
      const std::string_view word = text.substr(start, end - start);
      if (word.size() > 2) {
        // The look-up gets exactly six characters: "ABC" is padded with three blanks, and
        // "MONUMENT" is tested as "MONUME". The exceptions GPS and MON are compared after trimming
        // because of that padding.
        std::string six(word.substr(0, 6));
        six.resize(6, ' ');
        const std::string trimmed = TrimBlanks(six);
        if (IsKnownAgency(six) && trimmed != "GPS" && trimmed != "MON")
          WarningFinding(list, "--(WARNING) Possible organization code [" + trimmed +
                                   "] found within designation.");
      }
      start = end + 1;
    }
  }
  std::string collected;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    const bool hasPrev = i > 0, hasNext = i + 1 < n;
    const char prev = hasPrev ? text[i - 1] : '\0', next = hasNext ? text[i + 1] : '\0';
    if (c == ' ' || c == '/' || IsDigitOrLetter(c)) continue;
    switch (c) {
      case '+':
        // A leading plus sign already has its finding from the first switch, so its neighbours are
        // not tested.
        if (i == 0) break;
        if (!(hasPrev && IsDigit(prev) && hasNext && IsDigit(next)))
          ErrorFinding(list, "--(ERROR) A plus sign in " + k +
                                 " must be preceded and followed by a digit [0-9].");
        break;
      case '-':
        if (!(hasNext && IsDigit(next)))
          ErrorFinding(list, "--(ERROR) A minus sign in " + k + " must be followed by a digit [0-9].");
        // Position and follower are tested separately: "-5" passes, "A-5" gets one finding and
        // "A-B" gets two.
        if (i != 0)
          ErrorFinding(list, "--(ERROR) A minus sign is only allowed as the first character of a(n) " +
                                 k + ".");
        break;
      case '.':
        // Each side is tested on its own with the same message, so "A.B" gets it twice, while
        // "1.5" and "A .5" pass.
        if (!(hasPrev && (prev == ' ' || IsDigit(prev))))
          ErrorFinding(list, "--(ERROR) A decimal point in " + k + " must be preceded by",
                       "[0-9, blank] and followed by [0-9].");
        if (!(hasNext && IsDigit(next)))
          ErrorFinding(list, "--(ERROR) A decimal point in " + k + " must be preceded by",
                       "[0-9, blank] and followed by [0-9].");
        break;
      case '=':
        if (!(hasPrev && IsDigitOrLetter(prev)))
          ErrorFinding(list, "--(ERROR) An equal sign in " + k + " must be preceded and",
                       "followed by an alphanumeric [0-9, A-Z].");
        if (!(hasNext && IsDigitOrLetter(next)))
          ErrorFinding(list, "--(ERROR) An equal sign in " + k + " must be preceded and",
                       "followed by an alphanumeric [0-9, A-Z].");
        break;
      default:
        // Repeats are kept and the whole collection goes into one finding after the loop, so
        // "a#1#" reports [a##].
        collected += c;
    }
  }
  if (!collected.empty())
    ErrorFinding(list, "--(ERROR) Invalid character(s) [" + collected + "] found in " + k + ".");
  if (Contains(text, "  ")) ErrorFinding(list, "--(ERROR) The " + k + " contains embedded double spaces.");
}

void CheckStamping(std::string_view stamping, CheckListing& list, std::string& lastFour) {
  if (!stamping.empty() && stamping.front() == ' ')
    ErrorFinding(list, "--(ERROR) The first character of stamping cannot be a blank.");
  if (Contains(stamping, "  ")) ErrorFinding(list, "--(ERROR) Stamping contains embedded double spaces.");
  std::string pattern, collected;
  for (char c : stamping) {
    // One pattern character for each byte keeps both texts the same length, so the last four
    // positions agree. "SMITH 1934" becomes "CCCCC DDDD" and yields "1934"; "SMITH1934" and a bare
    // "1934" lack the blank before the digits and yield "".
    pattern += c == ' ' ? ' ' : IsDigit(c) ? 'D' : 'C';
    if (!(c == ' ' || IsDigitOrLetter(c) || std::string_view("+-./=").find(c) != std::string_view::npos))
      collected += c;
  }
  lastFour = pattern.ends_with(" DDDD") ? std::string(stamping.substr(stamping.size() - 4)) : "";
  if (!collected.empty())
    ErrorFinding(list, "--(ERROR) Invalid character(s) [" + collected + "] found in stamping.");
}

void CheckQuadName(std::string_view name, CheckListing& list) {
  if (!name.empty() && name.front() == ' ')
    ErrorFinding(list, "--(ERROR) The first character in of the USGS quadrangle name cannot be a blank.");
  std::string collected;
  // The accepted punctuation differs from that of a stamping: "ST. LOUIS" reports [.] here.
  for (char c : name)
    if (!(c == ' ' || IsDigitOrLetter(c) || std::string_view("&(),-").find(c) != std::string_view::npos))
      collected += c;
  if (!collected.empty())
    ErrorFinding(list, "--(ERROR) Invalid character(s) [" + collected + "] found in USGS quadrangle name.");
}

void CheckSpecialCodes(std::string_view codes, CheckListing& list) {
  const std::string c(codes);
  // This compares strings, so an empty monument code or one that starts with a digit sorts below
  // "A". No special code is then allowed, and one finding replaces the test of the single
  // characters.
  if (!(strMonumentCode >= "A" && strMonumentCode <= "Z")) {
    ErrorFinding(list, "--(ERROR) Special application codes [" + c + "] must be blank",
                 "for condition code [" + strCondCode + "] and monumentation code [" +
                     strMonumentCode + "].");
    return;
  }
  bool seenF = false, seenO = false, seenT = false;
  // Only the first five positions count; F, O and T may stand in any order with blanks between. "F
  // T" passes, "FF" gives one duplicate finding and "X" an invalid one.
  for (std::size_t i = 0; i < 5 && i < codes.size(); ++i) {
    const char ch = codes[i];
    bool* seen = ch == 'F' ? &seenF : ch == 'O' ? &seenO : ch == 'T' ? &seenT : nullptr;
    if (seen) {
      if (*seen) {
        std::string line = "--(ERROR) Duplicate code found in special application codes [";
        line += ch;
        ErrorFinding(list, line + "].");
      }
      *seen = true;
    } else if (ch != ' ') {
      std::string line = "--(ERROR) [";
      line += ch;
      line += "] in special application codes is invalid for";
      ErrorFinding(list, line,
                   "condition code [" + strCondCode + "] and monumentation code [" + strMonumentCode +
                       "].");
    }
  }
}

void CheckCountryStateCounty(std::string_view country, std::string_view state,
                             std::string_view countyCode, std::string_view countyName,
                             CheckListing& list) {
  bool countryFound = false, stateFound = false, countyFound = false;
  const bool noCounty = TrimBlanks(countyCode).empty();
  const std::vector<std::string>& lines = CountryLines();
  // Before the country's RA line and between it and the state's RB line no
  // other line counts: the walk starts after that RB line.
  std::size_t from = lines.size();
  const std::string key = std::string(country) + '\0' + std::string(state);
  if (udtCheckTables.countryStarts.count(std::string(country)) > 0) {
    countryFound = true;
    if (const auto it = udtCheckTables.stateStarts.find(key); it != udtCheckTables.stateStarts.end()) {
      stateFound = true;
      from = it->second + 1;
    }
  }
  for (std::size_t i = from; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::string_view kind = MidText(line, 1, 2);
    if (kind == "RA") {
      // The next RA line opens another country, so the walk ends there.
      if (countryFound) break;
      if (MidText(line, 5, 2) == country) countryFound = true;
    } else if (kind == "RB") {
      if (countryFound && MidText(line, 5, 2) == state) stateFound = true;
    } else if (kind == "RC" && stateFound) {
      const std::string name = TrimBlanks(MidText(line, 9));
      // The first line with this code decides. A different name is reported, yet the code counts
      // as found, so the invalid-code finding at the end does not follow as well.
      if (MidText(line, 5, 3) == countyCode) {
        if (name != countyName)
          ErrorFinding(list, "--(ERROR) County FIPS code [" + std::string(countyCode) + "] does not match ",
                       "county full name [" + std::string(countyName) + "]");
        countyFound = true;
        break;
      }
      // Without a county code a matching name just ends the walk; nothing is reported for it.
      if (noCounty && name == countyName) break;
    }
  }
  const std::string co(country), st(state);
  // These tests do not exclude each other: an unknown country also leaves the state unfound, and a
  // county code if one was given, which makes three findings.
  if (!countryFound) ErrorFinding(list, "--(ERROR) Country [" + co + "] is invalid.");
  if (!stateFound) ErrorFinding(list, "--(ERROR) State [" + st + "] is invalid for country [" + co + "].");
  if (!countyFound && !noCounty)
    ErrorFinding(list, "--(ERROR) County FIPS code [" + std::string(countyCode) +
                           "] is invalid for country code [" + co + "] and state code [" + st + "].");
}

// The pairs are category (column 1) and monument code (column 3 onward, trimmed). strMonumentCode
// is compared as it stands, so blanks around it would prevent a match.
bool IsValidMonumentCategory(std::string_view category) {
  if (!udtCheckTables.categoryPairsLoaded) {
    const std::string& text = CachedTable(udtCheckTables.monumentCategoryText, "Monument_Category.dat");
    udtCheckTables.categoryPairs.clear();
    for (std::string_view line : SplitCrLf(text))
      udtCheckTables.categoryPairs.emplace(std::string(MidText(line, 1, 1)), TrimBlanks(MidText(line, 3)));
    udtCheckTables.categoryPairsLoaded = true;
  }
  return udtCheckTables.categoryPairs.count({std::string(category), strMonumentCode}) > 0;
}

// The pairs here put the monument code (columns 1-2) first and the setting (columns 4-5) second,
// the reverse of the category table. Blanks around settingCode do not matter, those around
// strMonumentCode do.
bool IsValidSetting(std::string_view settingCode) {
  if (!udtCheckTables.settingPairsLoaded) {
    const std::string& text = CachedTable(udtCheckTables.settingText, "SMonuset.dat");
    udtCheckTables.settingPairs.clear();
    for (std::string_view line : SplitCrLf(text))
      udtCheckTables.settingPairs.emplace(TrimBlanks(MidText(line, 1, 2)), TrimBlanks(MidText(line, 4, 2)));
    // Set only once all pairs are in, so a load that throws is started again from the cleared set.
    udtCheckTables.settingPairsLoaded = true;
  }
  return udtCheckTables.settingPairs.count({strMonumentCode, TrimBlanks(settingCode)}) > 0;
}

// invalid starts afresh at each call while doubleSpace is only ever raised. A caller can pass
// several texts over one flag, but must set it to false before the first.
void FindInvalidSettingChars(std::string_view text, std::string& invalid, bool& doubleSpace) {
  invalid.clear();
  for (char c : text)
    if (!(c == ' ' || IsDigitOrLetter(c) || std::string_view("'()*+,-./=").find(c) != std::string_view::npos))
      invalid += c;
  if (Contains(text, "  ")) doubleSpace = true;
}

// Accepts less punctuation than the setting text: "U.S. ARMY" collects "..".
void FindInvalidAgencyNameChars(std::string_view text, std::string& invalid) {
  invalid.clear();
  for (char c : text)
    if (!(c == ' ' || IsDigitOrLetter(c) || std::string_view("+,-/").find(c) != std::string_view::npos))
      invalid += c;
}
