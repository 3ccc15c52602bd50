/*
 * Trims, fits, recases and classifies field texts, and turns dates written in several shapes into
 * date values or formatted text. The functions keep no state between calls. Most date functions
 * first pass the field through Cleaned, try DateFromText on it as it stands, and then try it again
 * rearranged as month/day/year; ParseDayMonthYear instead reads fixed columns. MidText returns a
 * view into its argument, so that text must outlive the result.
 */
#include "store/texthelpers.h"

#include <algorithm>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/oldtext.h"

std::string_view MidText(std::string_view text, long long start, long long length) {
  // Positions count from 1, and a start below 1 is taken as 1 without shortening the length.
  if (start < 1) start = 1;
  const auto from = static_cast<unsigned long long>(start - 1);
  // A start beyond the end gives an empty view; without this test substr would throw.
  if (from >= text.size() || length == 0) return {};
  // A negative length means the rest of the text.
  if (length < 0) return text.substr(from);
  return text.substr(from, static_cast<std::size_t>(length));
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  // An empty search text would be found at every position without moving on, and the loop would
  // never end.
  if (from.empty()) return std::string(text);
  std::string out;
  std::size_t pos = 0;
  for (std::size_t hit; (hit = text.find(from, pos)) != std::string_view::npos;
       pos = hit + from.size()) {
    // The search goes on behind the match in the source, so inserted text is not searched again:
    // replacing "a" by "aa" in "aba" gives "aabaa".
    out.append(text, pos, hit - pos);
    out.append(to);
  }
  out.append(text.substr(pos));
  return out;
}

namespace {

// The text without its trailing blanks; eight characters a step while they
// are all blanks (fields are often blank-filled for thousands of them).
std::string_view WithoutTrailingBlanks(std::string_view text) {
  // Eight blanks as one number; all its bytes are equal, so the byte order of the machine does not
  // matter.
  constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
  std::size_t e = text.size();
  while (e >= 8) {
    std::uint64_t word;
    // Copied instead of read through a pointer, because the position need not be aligned for a
    // 64-bit number.
    std::memcpy(&word, text.data() + e - 8, 8);
    if (word != kBlanks) break;
    e -= 8;
  }
  while (e > 0 && text[e - 1] == ' ') --e;
  return text.substr(0, e);
}

// Where the first character that is not a blank stands (the size of the
// text when there is none); eight characters a step while they are blanks.
std::size_t FirstNonBlank(std::string_view text) {
  constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
  std::size_t b = 0;
  // Compares the end of the next step with the size, so no read passes the end of a short text.
  while (b + 8 <= text.size()) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + b, 8);
    if (word != kBlanks) break;
    b += 8;
  }
  while (b < text.size() && text[b] == ' ') ++b;
  return b;
}

}  // namespace

std::string TrimBlanks(std::string_view text) {
  const std::size_t b = FirstNonBlank(text);
  // For a text of blanks alone the trimmed view below would be empty, and substr(b) would throw on
  // it.
  if (b == text.size()) return {};
  return std::string(WithoutTrailingBlanks(text).substr(b));
}

std::string TrimTrailingBlanks(std::string_view text) { return std::string(WithoutTrailingBlanks(text)); }

std::string FitText(std::string_view text, std::size_t width) {
  // The result has exactly `width` bytes: at width 4, "AB" gets two blanks added and "ABCDE"
  // becomes "ABCD".
  std::string s(text.substr(0, std::min(width, text.size())));
  s.resize(width, ' ');
  return s;
}

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

std::string UpperCase1252(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    // Where char is signed, bytes from 0x80 up are negative and would miss the ranges below.
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z') {
      ch = static_cast<char>(c - 32);
    } else if (c >= 0xE0 && c <= 0xFE && c != 0xF7) {
      // The accented capitals stand 32 below their small letters, as 0xE9 and 0xC9. 0xF7 is left
      // out because it is the division sign.
      ch = static_cast<char>(c - 32);
    } else if (c == 0x9A || c == 0x9C || c == 0x9E) {  // s, oe, z with caron
      ch = static_cast<char>(c - 16);
    } else if (c == 0xFF) {  // y with diaeresis
      // This letter's capital lies outside the pattern: 32 lower, at 0xDF, stands the sharp s.
      ch = static_cast<char>(0x9F);
    }
  }
  return out;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsRadixText(std::string_view s, int radix) {
  // Makes a prefix without digits, such as "&H&", fail.
  if (s.empty()) return false;
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (radix == 8 && !(u >= '0' && u <= '7')) return false;
    if (radix == 16 && !(IsDigit(c) || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f')))
      return false;
  }
  return true;
}

// NULs removed, then leading and trailing blanks: record fields arrive with
// padding or still NUL-filled.
std::string Cleaned(std::string_view text) {
  // The NULs go first, so that blanks standing before a NUL filling are at the end when the trim
  // runs.
  std::string noNuls;
  noNuls.reserve(text.size());
  for (char c : text)
    if (c != '\0') noNuls.push_back(c);
  return TrimBlanks(noNuls);
}

// mm/dd/yyyy made from a yyyymmdd text (pieces beyond the end stay empty).
std::string MonthFirstFromCompact(std::string_view s) {
  std::string t(MidText(s, 5, 2));
  t += '/';
  t += MidText(s, 7, 2);
  t += '/';
  t += MidText(s, 1, 4);
  return t;
}

// The month of a yyyymm text, or nothing when columns 5-6 are no month.
std::optional<double> YearMonthDate(std::string_view s) {
  const std::string_view y = MidText(s, 1, 4);
  const std::string_view m = MidText(s, 5, 2);
  // Checked before the characters are indexed, since MidText gives shorter pieces for a short
  // text.
  if (y.size() != 4 || m.size() != 2) return std::nullopt;
  for (char c : y)
    if (!IsDigit(c)) return std::nullopt;
  if (!IsDigit(m[0]) || !IsDigit(m[1])) return std::nullopt;
  const int month = (m[0] - '0') * 10 + (m[1] - '0');
  if (month < 1 || month > 12) return std::nullopt;
  const int year = (y[0] - '0') * 1000 + (y[1] - '0') * 100 + (y[2] - '0') * 10 + (y[3] - '0');
  if (year < 100) return std::nullopt;  // no two-digit-year reinterpretation
  return DateSerial(year, month, 1);
}

std::string FormatDateText(std::string_view dateText, std::string_view pattern) {
  const std::string s = Cleaned(dateText);
  if (auto d = DateFromText(s)) return FormatDate(*d, pattern);
  // Four characters that are not a date by themselves are taken as a bare year and returned
  // unchanged, whatever they are.
  if (s.size() == 4) return s;
  if (s.size() == 6) {
    // The caller's pattern is set aside because yyyymm holds no day; "202403" is shown as month
    // and year even by FormatLongDate.
    if (auto d = YearMonthDate(s)) return FormatDate(*d, "mmmm yyyy");
    return {};
  }
  // Reads yyyymmdd: "20240315" is tried as "03/15/2024". If that is no date either, the answer is
  // empty.
  if (auto d = DateFromText(MonthFirstFromCompact(s))) return FormatDate(*d, pattern);
  return {};
}

// The order matters: ParseDayMonthYear takes the month number from the position in this list.
constexpr std::array<std::string_view, 12> kMonthAbbreviations = {
    "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

}  // namespace

bool IsNumericText(std::string_view text) {
  std::size_t b = text.find_first_not_of(" \t");
  if (b == std::string_view::npos) return false;
  std::size_t e = text.find_last_not_of(" \t");
  std::string_view s = text.substr(b, e - b + 1);
  // A bare "&H" is too short for this branch and fails below, where "&" is not a digit.
  if (s.size() > 2 && s[0] == '&') {
    const char k = s[1];
    std::string_view digits = s.substr(2);
    // The closing "&" is optional, so "&H1F" and "&H1F&" both pass.
    if (!digits.empty() && digits.back() == '&') digits.remove_suffix(1);
    if (k == 'H' || k == 'h') return IsRadixText(digits, 16);
    if (k == 'O' || k == 'o') return IsRadixText(digits, 8);
    return false;
  }
  std::size_t i = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  bool digit = false;
  bool point = false;
  // Commas count only after a digit and before the point, and the size of the groups is not
  // checked.
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (IsDigit(c)) {
      digit = true;
    } else if (c == ',' && !point && digit) {
      // thousands separator
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // At least one digit is needed: ".5" and "5." pass, "+" and "." do not.
  if (!digit) return false;
  if (i == s.size()) return true;
  const char k = s[i];
  if (k != 'E' && k != 'e' && k != 'D' && k != 'd') return false;
  ++i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  // An exponent letter must be followed by digits: "1D-3" passes, "1E" and "1E+" fail.
  if (i >= s.size()) return false;
  for (; i < s.size(); ++i)
    if (!IsDigit(s[i])) return false;
  return true;
}

std::string CollapseBlanks(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c == '\t') c = ' ';
  // One pass for each run length, the longest first. A run of twelve blanks becomes four in the
  // first pass (two fives and two left over), and the pass for four makes that one.
  for (std::size_t run = 5; run >= 2; --run) {
    const std::string blanks(run, ' ');
    std::string out;
    out.reserve(s.size());
    std::size_t pos = 0;
    for (;;) {
      const std::size_t hit = s.find(blanks, pos);
      if (hit == std::string::npos) break;
      out.append(s, pos, hit - pos);
      out.push_back(' ');
      pos = hit + run;
    }
    out.append(s, pos, std::string::npos);
    s.swap(out);
  }
  return s;
}

std::string StripTrailingBreaks(std::string_view text) {
  while (!text.empty()) {
    const char c = text.back();
    // Breaks and blanks go in any order, so "abc \r\n " gives "abc"; a tab ends the stripping.
    if (c != '\r' && c != '\n' && c != ' ') break;
    text.remove_suffix(1);
  }
  return std::string(text);
}

void SplitNumberUnit(std::string_view text, std::string& number, std::string& unit) {
  std::string num;
  std::string rest;
  // Digits and points are gathered from the whole text, not only its start: "12.5 m" gives "12.5"
  // and "M". A sign goes with the unit.
  for (char c : text) {
    if (IsDigit(c) || c == '.')
      num.push_back(c);
    else
      rest.push_back(c);
  }
  // The results are stored only after the loop, so `text` may be a view of either output string.
  number = num;
  unit = UpperCase1252(TrimBlanks(rest));
}

bool IsValidPid(std::string_view text) {
  // The length test comes first because it makes the indexing and substr(2) below valid. Small
  // letters fail the next test: "AB1234" passes, "ab1234" does not.
  if (text.size() != 6) return false;
  for (std::size_t i = 0; i < 2; ++i)
    if (text[i] < 'A' || text[i] > 'Z') return false;
  return IsNumericText(text.substr(2));
}

std::string FormatLongDate(std::string_view dateText) {
  return FormatDateText(dateText, "mmmm dd, yyyy");
}

std::string FormatMonthYear(std::string_view dateText) {
  return FormatDateText(dateText, "mmmm yyyy");
}

double ParseCompactDate(std::string_view dateText) {
  std::string s = Cleaned(dateText);
  if (s.size() == 4) {
    // A year alone stands for its first of January: "1987" becomes "19870101".
    s += "0101";
  } else if (s.size() == 6) {
    // The first two characters tell yyyymm from yymmdd: "198704" becomes "19870401", "870415"
    // becomes "19870415" and "120415" becomes "20120415". The view points into `s`, so it must not
    // be used once `s` has changed.
    const std::string_view head = std::string_view(s).substr(0, 2);
    if (head == "19" || head == "20")
      s += "01";
    else
      s.insert(0, Val(head) > 50 ? "19" : "20");
  }
  if (auto d = DateFromText(s)) return *d;
  if (auto d = DateFromText(MonthFirstFromCompact(s))) return *d;
  return 0;
}

bool HasMonthAbbreviation(std::string_view text) {
  // The list is in capitals, so the text is raised first. Letters inside a longer word count as
  // well: "REMARK" holds MAR.
  const std::string upper = UpperCase1252(text);
  for (std::string_view m : kMonthAbbreviations) {
    // Found from the second character on: an abbreviation at the first
    // character alone does not count.
    if (upper.size() > 1 && upper.find(m, 1) != std::string::npos) return true;
  }
  return false;
}

double ParseDayMonthYear(std::string_view text) {
  // The columns are fixed as day, month letters and year, with no trimming; the exact length keeps
  // every substr below in range.
  if (text.size() != 9) return 0;
  const std::string month = UpperCase1252(text.substr(2, 3));
  std::string monthNumber;
  for (std::size_t i = 0; i < kMonthAbbreviations.size(); ++i) {
    if (month == kMonthAbbreviations[i]) {
      // The index starts at 0, so JAN gives "01" and OCT, at index 9, gives "10" without the zero.
      monthNumber = (i < 9 ? "0" : "") + std::to_string(i + 1);
      break;
    }
  }
  if (monthNumber.empty()) return 0;
  // Rearranged for DateFromText: "15MAR2024" becomes "03/15/2024". A day the month does not have
  // is left for DateFromText to judge.
  std::string t = monthNumber;
  t += '/';
  t += text.substr(0, 2);
  t += '/';
  t += text.substr(5, 4);
  if (auto d = DateFromText(t)) return *d;
  return 0;
}
