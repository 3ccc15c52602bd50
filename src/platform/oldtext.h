#pragma once
// The old platform's number and date texts, reproduced exactly and never
// dependent on the machine's locale (decimal point is always ".", month and
// day names are always English).
//
//  - Val: the value of the number a text begins with. Blanks, tabs and line
//    ends are skipped anywhere before and inside the number; reading stops at
//    the first character that cannot continue it; "&H"/"&O" prefixes read hex
//    and octal; "1E3"/"1D3" exponents; nothing readable gives 0. Never fails.
//  - FormatNumber: the "0 # . ," number patterns with the old rounding
//    (half away from zero on the decimal text), negative values, values wider
//    than the pattern are never cut. Also "0.00E+00"-style exponent patterns.
//  - CIntRound / CLngRound: integer conversion with banker's rounding
//    (half to even), saturating instead of overflowing.
//  - Day numbers counted from 30 December 1899 (day 0); fractions are time.
//  - DateFromText: month-first reading of numeric date texts ("3/4/2001" is
//    4 March) and of texts with English month names.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

double Val(std::string_view text);

std::string FormatNumber(double value, std::string_view pattern);

int16_t CIntRound(double value);   // 16-bit, like the old Integer
int32_t CLngRound(double value);   // 32-bit, like the old Long

// Day number of a calendar date (months and days outside their range roll
// over as the old DateSerial did: month 13 is January of the next year).
double DateSerial(int year, int month, int day);
// Calendar parts of a day number (time part ignored).
void DateParts(double dayNumber, int& year, int& month, int& day);
int Weekday(double dayNumber);  // 1 = Sunday .. 7 = Saturday

// Reads a date text month first; empty optional when it is not a date.
std::optional<double> DateFromText(std::string_view text);

// "January".."December" (1-12), "Jan".."Dec" when abbreviated; empty outside.
std::string MonthNameEn(int month, bool abbreviate = false);
// "Sunday".."Saturday" (1-7), "Sun".."Sat" when abbreviated; empty outside.
std::string WeekdayNameEn(int weekday, bool abbreviate = false);

// Date patterns: "yyyy" "yy" "mmmm" "mmm" "mm" "m" "dddd" "ddd" "dd" "d",
// "hh" "nn" "ss"; any other character is copied. "mm" after "hh" means minutes.
std::string FormatDate(double dayNumber, std::string_view pattern);

// Today's day number (local clock), and now with the time fraction.
double Today();
double Now();
