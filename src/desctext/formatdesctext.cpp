#include "desctext/formatdesctext.h"

#include <string_view>
#include <utility>

#include "desctext/abbreviations.h"
#include "platform/oldtext.h"

namespace {

constexpr int kNone = -1;  // an empty character (end of text, dropped output)

void ReplaceAll(std::string& s, std::string_view find, std::string_view replacement) {
  size_t at = s.find(find);
  if (at == std::string::npos) return;
  std::string out;
  out.reserve(s.size() + 16);
  size_t from = 0;
  while (at != std::string::npos) {
    out.append(s, from, at - from);
    out.append(replacement);
    from = at + find.size();
    at = s.find(find, from);
  }
  out.append(s, from, std::string::npos);
  s.swap(out);
}

void TrimBlanks(std::string& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) {
    s.clear();
    return;
  }
  size_t e = s.find_last_not_of(' ');
  s = s.substr(b, e - b + 1);
}

// Characters from 1-based position `pos`, as many as there are up to `count`.
std::string_view Mid(const std::string& s, size_t pos, size_t count) {
  if (pos < 1 || pos > s.size()) return {};
  return std::string_view(s).substr(pos - 1, count);
}

// An empty line before the first `marker` ("TO REACH", "NOTE-") unless one is
// there already; `noException` skips it after "NO " ("NO TO REACH").
void BreakBefore(std::string& text, std::string_view marker, bool noException) {
  size_t found = text.find(marker);
  if (found == std::string::npos) return;
  size_t p = found + 1;
  if (p <= 4) return;  // at the start of the text: left alone
  auto afterNo = [&](size_t at) { return noException && Mid(text, at - 3, 2) == "NO"; };
  if (!afterNo(p) && Mid(text, p - 2, 2) != "\r\n") text.insert(p - 1, "\r\n");
  p = text.find(marker) + 1;
  if (Mid(text, p - 4, 4) != "\r\n\r\n" && !afterNo(p)) text.insert(p - 1, "\r\n");
}

struct Row {
  std::string_view find, replacement;
};

constexpr Row kSentenceSpacing[] = {
    {". THE", ".  THE"}, {".THE", ".  THE"}, {". IT", ".  IT"}, {".IT", ".  IT"}, {". TURN", ".  TURN"}, {".TURN", ".  TURN"},
    {". CONTINUE", ".  CONTINUE"}, {".CONTINUE", ".  CONTINUE"},
};

constexpr Row kWording[] = {
    {"P.O.  BOX", "P.O. BOX"},
    {"U.S.  ", "U.S. "},
    {"DR.  ", "DR. "},
    {"MR.  ", "MR. "},
    {"MRS.  ", "MRS. "},
    {",  ", ", "},
    {", FROM ", " FROM "},
    {"AT JUNCTION", "AT THE JUNCTION"},
    {"BELOW SURFACE", "BELOW THE SURFACE"},
    {"BELOW ASPHALT SURFACE", "BELOW THE SURFACE OF THE ASPHALT"},
    {"IN TOP OF", "IN THE TOP OF"},
    {"OF EAST-WEST FENCE", "OF AN EAST-WEST FENCE"},
    {"OF NORTH-SOUTH FENCE", "OF A NORTH-SOUTH FENCE"},
    {"OF NORTHEAST-SOUTHWEST FENCE", "OF A NORTHEAST-SOUTHWEST FENCE"},
    {"OF NORTHWEST-SOUTHEAST FENCE", "OF A NORTHWEST-SOUTHEAST FENCE"},
    {"OF FIELD ENTRANCE", "OF A FIELD ENTRANCE"},
    {"OF JUNCTION", "OF THE JUNCTION"},
    {"OF PRIVATE DRIVE", "OF A PRIVATE DRIVE"},
    {"OF WITNESS", "OF A WITNESS"},
    {"OF CENTERLINE", "OF THE CENTERLINE"},
    {"OF DITCH", "OF A DITCH"},
    {"OF FENCE", "OF A FENCE"},
    {"OF GROUND", "OF THE GROUND"},
    {"OF NORTHWEST CORNER", "OF THE NORTHWEST CORNER"},
    {"OF NORTH CORNER", "OF THE NORTH CORNER"},
    {"OF NORTHEAST CORNER", "OF THE NORTHEAST CORNER"},
    {"OF SOUTHWEST CORNER", "OF THE SOUTHWEST CORNER"},
    {"OF SOUTH CORNER", "OF THE SOUTH CORNER"},
    {"OF SOUTHEAST CORNER", "OF THE SOUTHEAST CORNER"},
    {"WITH GROUND", "WITH THE GROUND"},
    {"THAN GROUND", "THAN THE GROUND"},
    {"FROM JUNCTION", "FROM THE JUNCTION"},
    {"FROM INTERSECTION", "FROM THE INTERSECTION"},
    {"COMPANY ROAD", "COUNTY ROAD"},
    {"COMPANY LINE", "COUNTY LINE"},
    {" , ", ", "},
};

}  // namespace

bool IsEquivalentGroup(std::string_view group) {
  static constexpr std::string_view kUnits[] = {
      "MI",     "MILE",  "MILES", "KM",         "KILOMETER", "KILOMETERS", "M",           "METER",
      "METERS", "METRE", "METRES", "FT",        "FEET",      "FOOT",       "YD",          "YDS",
      "YARD",   "YARDS", "CM",    "CENTIMETER", "CENTIMETERS", "IN",       "INCH",        "INCHES"};
  if (group.size() < 2 || group.front() != '(' || group.back() != ')') return false;
  std::string_view inner = group.substr(1, group.size() - 2);
  while (!inner.empty() && inner.back() == ' ') inner.remove_suffix(1);
  const size_t blank = inner.rfind(' ');
  if (blank == std::string_view::npos) return false;
  std::string unit(inner.substr(blank + 1));  // the text handed in may be lower case
  for (char& ch : unit)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  for (std::string_view u : kUnits)
    if (unit == u) return true;
  return false;
}

int LengthUnitKind(std::string_view word) {
  static constexpr std::pair<std::string_view, int> kUnits[] = {
      {"MI", 1},         {"MILE", 1},        {"MILES", 1},       {"KM", 2},    {"KILOMETER", 2}, {"KILOMETERS", 2},
      {"M", 3},          {"METER", 3},       {"METERS", 3},      {"METRE", 3}, {"METRES", 3},    {"FT", 4},
      {"FEET", 4},       {"FOOT", 4},        {"YD", 5},          {"YDS", 5},   {"YARD", 5},      {"YARDS", 5},
      {"CM", 6},         {"CENTIMETER", 6},  {"CENTIMETERS", 6}, {"IN", 7},    {"INCH", 7},      {"INCHES", 7}};
  std::string unit(word);
  for (char& ch : unit)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  for (const auto& [u, kind] : kUnits)
    if (unit == u) return kind;
  return 0;
}

namespace {

// The inside of a group "( 4.0 KM )" split into its number ("4.0") and its
// last word ("KM"); false when it has no blank between them.
bool SplitGroup(std::string_view group, std::string_view& number, std::string_view& unit) {
  if (group.size() < 2 || group.front() != '(' || group.back() != ')') return false;
  std::string_view inner = group.substr(1, group.size() - 2);
  while (!inner.empty() && inner.front() == ' ') inner.remove_prefix(1);
  while (!inner.empty() && inner.back() == ' ') inner.remove_suffix(1);
  const std::size_t blank = inner.rfind(' ');
  if (blank == std::string_view::npos) return false;
  number = inner.substr(0, blank);
  unit = inner.substr(blank + 1);
  return true;
}

}  // namespace

std::string_view EquivalentIn(std::string_view stepped) {
  const std::size_t close = stepped.rfind(')');
  if (close == std::string_view::npos) return {};
  const std::size_t open = stepped.rfind('(', close);
  if (open == std::string_view::npos) return {};
  return stepped.substr(open, close + 1 - open);
}

bool IsEquivalentOf(std::string_view group, std::string_view fresh) {
  std::string_view number, unit, freshNumber, freshUnit;
  if (!SplitGroup(group, number, unit) || !SplitGroup(fresh, freshNumber, freshUnit)) return false;
  const int kind = LengthUnitKind(unit);
  return kind != 0 && kind == LengthUnitKind(freshUnit) && Val(number) > 0;
}

bool SameEquivalent(std::string_view group, std::string_view fresh) {
  std::string_view number, unit, freshNumber, freshUnit;
  return SplitGroup(group, number, unit) && SplitGroup(fresh, freshNumber, freshUnit) &&
         Val(number) == Val(freshNumber);
}

namespace {

// The character pass over the prepared text (steps 1-3 done).
std::string CharacterPass(const std::string& t) {
  const size_t len = t.size();
  auto at = [&](size_t pos) -> int {  // 1-based; kNone outside
    return pos >= 1 && pos <= len ? static_cast<unsigned char>(t[pos - 1]) : kNone;
  };

  // The text ends once only control characters (codes below 32) remain; a
  // blank is text, not an end.
  size_t lastPrintable = 0;
  for (size_t k = len; k >= 1; --k)
    if (static_cast<unsigned char>(t[k - 1]) >= 32) {
      lastPrintable = k;
      break;
    }

  std::string out;
  out.reserve(len + len / 4);
  std::string word;
  int last = kNone;
  bool comma = false, sentence = false;
  int blanks = 0, lineFeeds = 0;
  auto resetAll = [&] {
    comma = false;
    sentence = false;
    lineFeeds = 0;
    blanks = 0;
  };

  for (size_t i = 1; i <= len; ++i) {
    // 4.1 End of the text after a sentence: the last word goes out as it is.
    if (last == '.' && i > lastPrintable) {
      out += word;
      word.clear();
      break;
    }

    // 4.2
    const int c = at(i);
    const int n = at(i + 1);
    if (c == '.') sentence = true;

    // 4.3 Classify.
    int o = c;
    if (c == '\n') {
      o = !sentence ? ' ' : (lineFeeds <= 1 ? '\n' : kNone);
      ++lineFeeds;
    } else if (c == '\r') {
      o = (!sentence || lineFeeds > 1) ? kNone : '\r';
    } else if (c == ' ') {
      if ((blanks == 1 && comma) || (blanks == 1 && !sentence) || blanks >= 2 || n == '.') {
        o = kNone;
      } else {
        ++blanks;
      }
    } else if (c == '\'' || c == '(' || c == ')' || c == '*' || c == '+') {
      resetAll();
    } else if (c == ',') {
      resetAll();
      comma = true;
    } else if (c == '-' || c == '/' || (c >= '0' && c <= '9') || c == '=' || (c >= 'A' && c <= 'Z')) {
      resetAll();
    } else if (c == '.') {
      comma = false;
      lineFeeds = 0;
      blanks = 0;
    } else if (c >= 'a' && c <= 'z') {
      o = c - 'a' + 'A';
      resetAll();
    } else {
      o = ' ';  // any other character
    }

    // 4.4 Word building. A comma followed by text keeps that text in its word.
    if (o != ' ' && o != kNone) word += static_cast<char>(o);
    if (o == ',' && n != kNone && n != ' ') {
      word += ' ';
      blanks = 1;
    }

    // 4.5 Word end.
    if (o == ' ' || i == len) {
      std::string lookAhead;
      if (i + 6 < len) {
        lookAhead = t.substr(i, 6);
        size_t blank = lookAhead.find(' ');
        if (blank != std::string::npos && blank != 0) lookAhead.resize(blank);
      }

      bool keepBlankAfter = true;
      if (!lookAhead.empty() && lookAhead[0] == '(') {
        // A group in parentheses right after the word. It is an old
        // equivalent only when it closes from the sixth character on, with no
        // other group opening inside it.
        size_t skip = 0;
        const size_t close = t.find(')', i + 1);  // 0-based index of the group's ")"
        if (close != std::string::npos) {
          const size_t u = close + 1;  // 1-based
          const size_t reopen = t.find('(', i + 1);
          if (u >= i + 6 && (reopen == std::string::npos || reopen > close)) {
            skip = u - i;
            lookAhead = t.substr(i, skip);
          }
        }
        if (Val(std::string_view(lookAhead).substr(1)) > 0) {
          bool wroteEquivalent = false;
          word = ApplyAbbreviationsAndUnits(word, &wroteEquivalent);
          // The fresh equivalent takes the old one's place. Only then, and
          // only when the group is itself a distance equivalent ("(2 PLACES)"
          // is not), is the group stepped over, and the character after it
          // only when it is a blank (a comma or period after the group stays
          // in the text).
          if (skip > 0 && wroteEquivalent && IsEquivalentGroup(lookAhead)) {
            if (at(i + skip + 1) == ' ' || i + skip + 1 > len) {
              i += skip + 1;
            } else {
              i += skip;
              keepBlankAfter = false;
            }
          }
        }
      } else if (!((word == "MILE" && lookAhead == "POINT") || (word == "MI" && lookAhead == "PT"))) {
        word = ApplyAbbreviationsAndUnits(word);
      }

      // 4.5.4 One blank after the word, two after a sentence end that is not
      // an initial ("J. SMITH"). Nothing follows the last character.
      if (keepBlankAfter && o != '\n') {
        word += ' ';
        if (n != kNone && n != ' ' && sentence && blanks == 1 && i > 3 && at(i - 3) != ' ') word += ' ';
      }
      out += word;
      word.clear();
    }

    // 4.6
    if (o != '\r' && o != '\n' && o != kNone) last = o;
  }
  return out;
}

}  // namespace

void FormatDescText(std::string& text, std::string& result, std::string& errorText) {
  errorText.clear();

  // 1.
  TrimBlanks(text);

  // 2. Paragraph breaks.
  std::string work = text;
  if (work.size() > kMaxDescTextLength) {
    errorText = "The text is longer than 32,767 characters and cannot be formatted.";
    return;
  }
  BreakBefore(work, "TO REACH", true);
  BreakBefore(work, "NOTE-", false);

  // 3. Spacing before sentence starts.
  ReplaceAll(work, "  (", " (");
  ReplaceAll(work, "  (", " (");
  for (const Row& row : kSentenceSpacing) ReplaceAll(work, row.find, row.replacement);

  if (work.size() > kMaxDescTextLength) {
    errorText = "The text is longer than 32,767 characters and cannot be formatted.";
    return;
  }

  // 4.
  std::string out = CharacterPass(work);

  // 5. Final clean-up.
  if (!out.empty() && out.back() == ' ') out.pop_back();
  for (const Row& row : kWording) ReplaceAll(out, row.find, row.replacement);

  // 6.
  result = std::move(out);
}
