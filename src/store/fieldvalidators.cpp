#include "store/fieldvalidators.h"

#include <chrono>

#include "platform/oldtext.h"

namespace {

// The value of a text of one to four digits; -1 for an empty text or one
// with any other character.
int DateDigitsValue(std::string_view text) {
  if (text.empty() || text.size() > 4) return -1;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

bool IsValidDescDate(std::string_view text) { return IsValidDescDate(text, Today()); }

bool IsValidDescDate(std::string_view text, double today) {
  int thisYear = 0, thisMonth = 0, thisDay = 0;
  DateParts(today, thisYear, thisMonth, thisDay);
  const int year = DateDigitsValue(text.substr(0, 4));
  const bool yearInRange = year >= 1850 && year <= thisYear;
  if (text.size() == 4) return yearInRange;
  if (text.size() == 6) {
    const int month = DateDigitsValue(text.substr(4, 2));
    return yearInRange && month >= 1 && month <= 12;
  }
  if (text.size() < 7) return false;
  const int month = DateDigitsValue(text.substr(4, 2));
  const int day = DateDigitsValue(text.substr(6, 2));
  if (year < 0 || month < 0 || day < 0) return false;
  // A real calendar date: DateSerial would roll 30 February over into March.
  const std::chrono::year_month_day date{std::chrono::year(year),
                                         std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(day))};
  if (!date.ok()) return false;
  const double dayNumber = DateSerial(year, month, day);
  return dayNumber > DateSerial(1850, 1, 1) && dayNumber <= today;
}
