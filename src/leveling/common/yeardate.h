#pragma once
// The date test shared by the leveling checkers and the mark-table loaders.
#include <string_view>

// True when `text` is a usable date; today comes from the system clock at
// each call. By the length of the text without its blanks:
//  - 4: a year from 1850 to the current year ("1999  " is 1999);
//  - 6: a running date yymmdd (00-29 are 2000-2029, 30-99 are 1930-1999)
//       that is a real calendar date;
//  - otherwise: yyyymmdd from the first eight characters of the text as it
//       stands (later ones ignored), a real calendar date after 1 January
//       1850; future dates are valid. Every character of the date must be
//       a digit, so an empty text is not valid.
bool IsValidYearDate(std::string_view text);
