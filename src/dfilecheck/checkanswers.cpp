/*
 * Turns a typed first observation date into a day number and words the result message from the
 * run's counters. Digits are only rearranged into month/day/year, so DateFromText decides
 * validity: "20240315" becomes "03/15/2024", and "2024" becomes "//2024".
 */
#include "dfilecheck/checkanswers.h"

#include "dfilecheck/checkstate.h"
#include "platform/oldtext.h"

namespace {

// Characters `start` (1-based) to `start + length - 1`, fewer at the end.
std::string Mid(const std::string& s, std::size_t start, std::size_t length) {
  // substr throws when its start lies beyond the end, so a short answer gives an empty piece here.
  return start - 1 < s.size() ? s.substr(start - 1, length) : std::string();
}

}  // namespace

std::optional<double> FirstObsFromDigits(const std::string& answer) {
  return FirstObsFromText(Mid(answer, 5, 2) + "/" + Mid(answer, 7, 2) + "/" + Mid(answer, 1, 4));
}

std::optional<double> FirstObsFromText(const std::string& answer) { return DateFromText(answer); }

std::string CheckResultMessage(int descCount) {
  return "Checking complete.\r\n " + std::to_string(descCount) + " Descriptions checked.\r\n " +
         std::to_string(lngErrorCount) + " Errors found\r\n " + std::to_string(lngWarningCount) +
         " Warnings found";
}
