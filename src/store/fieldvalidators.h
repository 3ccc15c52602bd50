#pragma once
// Validators of single description fields that the forms and the checkers
// share (the D-file check's own rules are in dfilecheck/fieldvalidators.h).
// They only answer; none of them reads a file or shows anything.
#include <string_view>

// True for a date text of a description:
//  - 4 characters: a year from 1850 to the current year;
//  - 6 characters: such a year (characters 1-4) and a month 1-12 (5-6);
//  - any other length (the empty text too): characters 1-4 year, 5-6 month,
//    7-8 day (a 7-character text has a one-digit day, characters past the
//    eighth are not looked at) forming a real calendar date later than
//    1 January 1850 and not later than today.
// The parts read must be digits only: a sign, blank, point or exponent
// ("2e03", " 1900") is never read as part of a date.
bool IsValidDescDate(std::string_view text);
// The same with "today" given as a day number (platform/oldtext.h: Today()).
bool IsValidDescDate(std::string_view text, double today);
