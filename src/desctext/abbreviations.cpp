#include "desctext/abbreviations.h"

#include <cmath>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "platform/fileops.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "platform/programstate.h"
#include "store/programwide.h"
#include "store/texthelpers.h"
#include "platform/disk.h"

namespace {

constexpr const char* kAbbreviationsFile = "Abbreviations.txt";

// Program-wide cache of the word step: the table, its loaded flag and the
// previous word. Lives until the program ends.
struct WordStepCache {
  std::unordered_map<std::string, std::string> table;  // key -> expansion, first line wins
  bool loaded = false;
  std::string previous;
  std::string failure;
};

WordStepCache& Cache() {
  static WordStepCache cache;
  return cache;
}

bool Contains(std::string_view s, std::string_view part) {
  return s.find(part) != std::string_view::npos;
}

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

void EraseAll(std::string& s, char c) {
  std::erase(s, c);
}

std::string LoadFromSupportFolder() {
  std::filesystem::path file = ResolveSupportFile(strSupportPath, kAbbreviationsFile);
  if (file.empty())
    return std::string("File not found: ") + strSupportPath + kAbbreviationsFile;
  return LoadAbbreviations(file);
}

bool IsCompassWord(std::string_view w) {
  static constexpr std::string_view kCompass[] = {"N",  "S",  "E",  "W",  "NE",  "NW",  "SE",  "SW",
                                                  "N.", "S.", "E.", "W.", "NE.", "NW.", "SE.", "SW."};
  for (std::string_view c : kCompass)
    if (w == c) return true;
  return false;
}

// A word after which a compass letter is a direction, not a name.
bool IsMotionWord(std::string_view w) {
  static constexpr std::string_view kMotion[] = {"GO", "PROCEED", "THE",  ")",      "IS",   "JUST",
                                                 "FT", "M",       "THEN", "THENCE", "WALK", "HIKE"};
  for (std::string_view m : kMotion)
    if (w == m) return true;
  return EndsWith(w, "ING");
}

// The equivalent in parentheses: " (" value unit ")".
std::string Equivalent(double value, std::string_view pattern, std::string_view unit) {
  return " (" + FormatNumber(value, pattern) + " " + std::string(unit) + ")";
}

// A number that overflows (hundreds of digits) has no equivalent worth
// writing: the word stays as it is rather than carrying an infinite value.
bool Convertible(double value) {
  return value > 0 && std::isfinite(value * 3.28083333333333) && std::isfinite(value * 2.54);
}

bool IsOneOf(std::string_view w, std::initializer_list<std::string_view> words) {
  for (std::string_view x : words)
    if (w == x) return true;
  return false;
}

// Unit equivalents after a number. Returns true and sets r when a row applies.
bool UnitEquivalent(const std::string& w, double v, double h, std::string& r) {
  constexpr double kKmPerMile = 1.609;
  constexpr double kYardsPerMetre = 1.09361111111111;
  constexpr double kFeetPerMetre = 3.28083333333333;
  constexpr double kCmPerInch = 2.54;

  if (v > 0) {
    if (IsOneOf(w, {"MI", "MILE", "MILES"})) { r = "MI" + Equivalent(v * kKmPerMile, "####0.0", "KM"); return true; }
    if (IsOneOf(w, {"MI,", "MILE,", "MILES,"})) { r = "MI" + Equivalent(v * kKmPerMile, "####0.0", "KM") + ","; return true; }
    if (IsOneOf(w, {"KM", "KILOMETER", "KILOMETERS"})) { r = "KM" + Equivalent(v / kKmPerMile, "####0.0", "MI"); return true; }
    if (IsOneOf(w, {"KM,", "KILOMETER,", "KILOMETERS,"})) { r = "KM" + Equivalent(v / kKmPerMile, "####0.0", "MI") + ","; return true; }
    if (IsOneOf(w, {"YDS", "YARDS"})) { r = "YDS" + Equivalent(v / kYardsPerMetre, "###0.0", "M"); return true; }
    if (IsOneOf(w, {"YDS,", "YARDS,"})) { r = "YDS" + Equivalent(v / kYardsPerMetre, "###0.0", "M") + ","; return true; }
    if (IsOneOf(w, {"FT", "FEET", "FOOT"})) { r = "FT" + Equivalent(v / kFeetPerMetre, "###0.0", "M"); return true; }
    if (IsOneOf(w, {"FT,", "FEET,", "FOOT,"})) { r = "FT" + Equivalent(v / kFeetPerMetre, "###0.0", "M") + ","; return true; }
    if (IsOneOf(w, {"M", "METER", "METERS"})) { r = "M" + Equivalent(v * kFeetPerMetre, "###0.0", "FT"); return true; }
    if (IsOneOf(w, {"M,", "METER,", "METERS,"})) { r = "M" + Equivalent(v * kFeetPerMetre, "###0.0", "FT") + ","; return true; }
  }
  // Hyphenated sizes ("6-INCH", "10-CM") keep their own form and are found
  // by their fragment, so one at a sentence end gets its equivalent after
  // the period ("6-INCH. (15 CM)"); a trailing comma moves behind the
  // parenthesis as for the plain unit words.
  auto hyphenated = [&](std::string eq) {
    if (!w.empty() && w.back() == ',')
      r = w.substr(0, w.size() - 1) + eq + ",";
    else
      r = w + eq;
    return true;
  };
  if (h > 0 && Contains(w, "-INCH")) return hyphenated(Equivalent(h * kCmPerInch, "#0", "CM"));
  if (h > 0 && Contains(w, "-IN")) return hyphenated(Equivalent(h * kCmPerInch, "#0", "CM"));
  if (v > 0) {
    if (w == "INCHES") { r = "INCHES" + Equivalent(v * kCmPerInch, "#0", "CM"); return true; }
    if (w == "INCH") { r = "INCH" + Equivalent(v * kCmPerInch, "#0", "CM"); return true; }
    if (w == "INCHES,") { r = "INCHES" + Equivalent(v * kCmPerInch, "#0", "CM") + ","; return true; }
    if (w == "INCH,") { r = "INCH" + Equivalent(v * kCmPerInch, "#0", "CM") + ","; return true; }
  }
  if (h > 0 && Contains(w, "-CM")) return hyphenated(Equivalent(h / kCmPerInch, "#0", "INCH"));
  if (v > 0) {
    if (w == "CM") { r = "CM" + Equivalent(v / kCmPerInch, "#0", "INCHES"); return true; }
    if (w == "CM,") { r = "CM" + Equivalent(v / kCmPerInch, "#0", "INCHES") + ","; return true; }
  }
  return false;
}

}  // namespace

double LeadingNumberValue(std::string_view text) {
  return Val(text);
}

std::string ParseMixedNumber(std::string_view text, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 15) decimals = 15;
  const std::string pattern = "####." + std::string(static_cast<size_t>(decimals), '0');

  // Single precision, as the value was always kept; a step whose value does
  // not fit is passed over and the next step taken.
  auto toSingle = [](double d, float& out) {
    float f = static_cast<float>(d);
    if (!std::isfinite(f)) return false;
    out = f;
    return true;
  };

  std::string_view whole;
  std::string_view fraction = text;
  size_t hyphen = text.size() > 1 ? text.find('-', 1) : std::string_view::npos;
  if (hyphen != std::string_view::npos) {
    whole = text.substr(0, hyphen);
    fraction = text.substr(hyphen + 1);
  }

  float sum = 0.0f;
  size_t slash = fraction.size() > 1 ? fraction.find('/', 1) : std::string_view::npos;
  if (slash != std::string_view::npos) {
    float dividend = 0.0f, divisor = 0.0f;
    if (toSingle(Val(fraction.substr(0, slash)), dividend) &&
        toSingle(Val(fraction.substr(slash + 1)), divisor)) {
      float q = divisor > 0.0f ? dividend / divisor : 0.0f;
      if (std::isfinite(q)) sum = q;
    }
  } else {
    float f = 0.0f;
    if (toSingle(Val(fraction), f)) sum = f;
  }

  float w = 0.0f;
  if (toSingle(Val(whole), w)) {
    float total = sum + w;
    if (std::isfinite(total)) sum = total;
  }
  return FormatNumber(static_cast<double>(sum), pattern);
}

std::string LoadAbbreviations(const std::filesystem::path& file) {
  WordStepCache& cache = Cache();
  cache.table.clear();
  cache.loaded = false;

  std::string bytes;
  if (!disk::ReadAll(file, bytes).empty()) return "Could not read " + file.string();

  // A key without an expansion would delete every word it matches: such a
  // line is no entry, and is named once for the window to show.
  std::string unexpanded;
  long lineNo = 0;
  for (const std::string& line : SplitLines(bytes)) {
    ++lineNo;
    if (!line.empty() && line[0] == '*') continue;
    std::string key = TrimBlanks(std::string_view(line).substr(0, std::min<size_t>(line.size(), 19)));
    if (key.empty()) continue;
    std::string expansion = line.size() > 20 ? TrimBlanks(std::string_view(line).substr(20)) : std::string();
    if (expansion.empty()) {
      unexpanded += "\r\nLine " + std::to_string(lineNo) + ": \"" + key + "\"";
      continue;
    }
    cache.table.emplace(std::move(key), std::move(expansion));  // the first line of a key wins
  }
  if (cache.table.empty()) return file.string() + " holds no abbreviation entry";
  cache.loaded = true;
  if (!unexpanded.empty())
    cache.failure = file.string() + ": these abbreviations have no expansion and are not applied:" +
                    unexpanded;
  return {};
}

void ForgetAbbreviations() {
  Cache().table.clear();
  Cache().loaded = false;
}
PV_PROGRAM_STATE(ForgetAbbreviations);

std::size_t AbbreviationCount() {
  return Cache().loaded ? Cache().table.size() : 0;
}

std::string TakeAbbreviationsFailure() {
  std::string f;
  f.swap(Cache().failure);
  return f;
}

const std::string& PreviousWord() {
  return Cache().previous;
}

void SetPreviousWord(const std::string& word) {
  Cache().previous = word;
}

void ResetPreviousWord() {
  Cache().previous.clear();
}
PV_PROGRAM_STATE(ResetPreviousWord);

std::string ApplyAbbreviationsAndUnits(const std::string& word, bool* wroteEquivalent) {
  if (wroteEquivalent) *wroteEquivalent = false;
  WordStepCache& cache = Cache();

  // 1. The table, read once per run (tried again after a failure).
  if (!cache.loaded) {
    std::string failure = LoadFromSupportFolder();
    if (!failure.empty()) {
      cache.failure = failure;
      return word;  // never lose the word
    }
  }

  const std::string& w = word;

  // 2. Lookup form.
  const bool hasComma = Contains(w, ",");
  const size_t lastNonBlank = w.find_last_not_of(' ');
  const bool carriesPeriod = lastNonBlank != std::string::npos && w[lastNonBlank] == '.' && w != "P.O.";
  std::string lookup = w;
  if (carriesPeriod) EraseAll(lookup, '.');
  EraseAll(lookup, ',');
  std::string r = w;

  // 3. A fractional number before the unit.
  std::string& prev = cache.previous;
  if (Contains(prev, "/")) prev = ParseMixedNumber(prev, 2);

  // 4. Hyphen head ("6" of "6-INCH").
  std::string head;
  size_t hyphen = w.size() > 1 ? w.find('-', 1) : std::string::npos;
  if (hyphen != std::string::npos) {
    head = w.substr(0, hyphen);
    if (Contains(head, "D") || Contains(head, "E")) head.clear();
  }

  // 5. Unit equivalents (not after a word that could read as an exponent).
  bool unit = false;
  if (!Contains(prev, "E") && !Contains(prev, "D"))
    unit = UnitEquivalent(w, Convertible(Val(prev)) ? Val(prev) : 0,
                          Convertible(Val(head)) ? Val(head) : 0, r);

  // 6. Abbreviations (replace any unit result).
  auto it = cache.table.find(lookup);
  if (it != cache.table.end()) {
    r = it->second;
    if (hasComma) r += ",";
    if (carriesPeriod) r += ".";
    unit = false;
  }

  // 7. Compass letters only after a word of motion or position.
  std::string result = r;
  if (IsCompassWord(w) && !IsMotionWord(prev)) result = w;

  // 8. The previous word.
  prev = (!r.empty() && r.back() == ')') ? std::string(")") : r;

  if (wroteEquivalent) *wroteEquivalent = unit;
  return result;
}
