/*
 * Decides whether a text is a usable date, picking the form by the trimmed length and testing for
 * digits before converting any. The short forms read the trimmed text, the long one the text as
 * passed, so a leading blank fails there.
 */
#include "leveling/common/yeardate.h"

#include <string>

#include "leveling/common/jobrules.h"
#include "platform/oldtext.h"
#include "store/texthelpers.h"

namespace {

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Callers run AllDigits first and pass at most four digits, so the sum cannot overflow.
int Number(std::string_view digits) {
  int n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return n;
}

bool IsRealDate(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int last = kDays[month - 1];
  // 1900 is no leap year and 2000 is one, so "000229", read as 2000, passes.
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month == 2 && leap) last = 29;
  return day <= last;
}

}  // namespace

bool IsValidYearDate(std::string_view text) {
  const std::string trimmed = TrimBlanks(text);
  if (trimmed.size() == 4) {
    int year = 0, month = 0, day = 0;
    DateParts(Today(), year, month, day);
    // Four characters, but maybe no number ("...."): no year.
    const std::optional<double> value = TakenValue(trimmed);
    return value && *value >= 1850 && *value <= year;
  }
  if (trimmed.size() == 6) {
    if (!AllDigits(trimmed)) return false;
    const int yy = Number(trimmed.substr(0, 2));
    return IsRealDate(yy < 30 ? 2000 + yy : 1900 + yy, Number(trimmed.substr(2, 2)),
                      Number(trimmed.substr(4, 2)));
  }
  if (text.size() < 8) return false;
  const std::string_view date = text.substr(0, 8);
  if (!AllDigits(date)) return false;
  const int year = Number(date.substr(0, 4)), month = Number(date.substr(4, 2)),
            day = Number(date.substr(6, 2));
  if (!IsRealDate(year, month, day)) return false;
  // The comparison is strict: 18500101 fails and 18500102 is the first day accepted.
  return year * 10000 + month * 100 + day > 18500101;
}
