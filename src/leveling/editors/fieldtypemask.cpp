/*
 * Finds the mask digit of an item and tests a typed character against such a digit.
 */
#include "leveling/editors/fieldtypemask.h"

int FieldTypeMaskDigit(std::string_view mask, int index) {
  // Index 0 must stop here, or the subtraction below would read before the mask.
  if (index < 1 || static_cast<std::size_t>(index) > mask.size()) return 0;
  const char c = mask[static_cast<std::size_t>(index) - 1];
  return c >= '0' && c <= '9' ? c - '0' : 0;
}

int FieldTypeMaskAccepts(int digit, int code) {
  if (code == ' ') return code;
  const bool lettersOnly = digit == 8;
  if (code >= '0' && code <= '9') return digit >= 1 && !lettersOnly ? code : -1;
  if (code == '.') return digit >= 2 && !lettersOnly ? code : -1;
  if (code == '-') return digit >= 4 && !lettersOnly ? code : -1;
  if (code >= 'A' && code <= 'Z') return digit >= 8 ? code : -1;
  // Code 97 ("a") becomes 65 ("A").
  if (code >= 'a' && code <= 'z') return digit >= 8 ? code - 32 : -1;
  return -1;
}
