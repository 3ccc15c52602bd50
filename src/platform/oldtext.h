#pragma once
// The old platform's number and date texts, reproduced exactly and never
// dependent on the machine's locale (decimal point is always ".", thousands
// separator ",", month and day names always English). Nothing here throws
// or reads past the end of a string view. Val and FormatNumber sit in inner
// loops: no regex, no streams, no locale; each thread keeps the few number
// patterns it last read, already taken apart.
//
//  - Val: the value of the number a text begins with. Blanks, tabs and line
//    feeds (not carriage returns) are skipped anywhere before and inside the
//    number ("1 2 3" is 123); reading stops at the first character that
//    cannot continue it ("1.2.3" is 1.2, "12abc" is 12); "1E3" and "1D3"
//    exponents, an exponent without digits counts as none ("1e+" is 1);
//    nothing readable gives 0. "&H1F" and "&O17" read hex and octal: as the
//    old Integer when the value fits 16 bits ("&HFFFF" is -1), as the old
//    Long when it fits 32 bits or has a trailing "&" ("&HFFFF&" is 65535),
//    and longer ones as their plain value. Where the old runtime stopped
//    with an overflow ("1E999") the result is the largest double of that
//    sign; a value too small to hold is 0.
//  - FormatNumber: the old user-defined number patterns:
//      "0"  a digit that is always written; "#" a digit written only when
//           significant (zero with "#" alone gives "", with "#.##" gives ".");
//      "."  the decimal point, written even when no decimal follows ("#.##"
//           on 5 gives "5.");
//      ","  between digit placeholders: thousands separators; right of the
//           last integer placeholder (e.g. "0," or "#,##0,.0"): divide by 1000
//           per comma;
//      "%"  multiplies by 100 and is written;
//      "E+" "E-" "e+" "e-" followed by digit placeholders: exponent forms
//           ("0.00E+00"); "E+" always writes the exponent's sign, "E-" only
//           "-"; the exponent gets at least one digit per "0" after it;
//      "\x" writes x, "text" in double quotes is written as it stands, any
//           other character (the digits 1-9 too) is written as it stands;
//      ";"  separates sections "positive;negative;zero"; the negative section
//           gets the absolute value and no automatic sign; an empty section
//           falls back on the first one; an empty pattern gives NumberText.
//    The named formats "General Number", "Currency", "Fixed", "Standard",
//    "Percent", "Scientific", "Yes/No", "True/False" and "On/Off" give what
//    the old platform gave with English settings ("Standard" is "#,##0.00",
//    "Currency" "$#,##0.00;($#,##0.00)").
//    Rounding is half away from zero on the decimal text of the value with 15
//    significant digits (2.675 with "0.00" gives "2.68" although the double
//    is slightly below 2.675). Integer digits are never cut: digits beyond
//    the pattern's placeholders are written at the first one ("00" on 12345
//    gives "12345"). A negative value gets "-" in front of the whole text,
//    also when it rounds to zero (-0.001 with "0" gives "-0").
//    A pattern holding "@" is a text mask (below): the value's NumberText
//    (7 significant digits for FormatSingle) goes through it.
//  - FormatText: the old text masks. "@" is one character position, filled
//    from the right (the text right-justified, blanks on the left); a mask
//    that begins with "!" fills from the left (left-justified, blanks on the
//    right; the "!" is not written). Every other character stands as
//    written. A text longer than its mask's positions is written whole, as
//    number patterns never cut digits: the characters left over go before
//    the mask ("@@" on "ABC" gives "ABC"), after it with "!". So a caller
//    that needs a column to hold checks the length itself.
//  - FormatSingle: the same for a single-precision value, which the old
//    platform read with 7 significant digits.
//  - NumberText: the old general number text (CStr): up to 15 significant
//    digits, no trailing zeros, exponent form "1E+15" / "1E-05" when the
//    decimal exponent is 15 or more or below -4.
//  - CIntRound / CLngRound: integer conversion with banker's rounding
//    (half to even: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -2.5 -> -2). Where the old
//    runtime stopped with an overflow these saturate at the type's limits;
//    NaN gives 0.
//  - Day numbers are counted from 30 December 1899 (day 0); 1900 has no
//    29 February in this count (28 Feb 1900 is 60, 1 Mar 1900 is 61). The
//    fraction is the time of day; for a negative day number the fraction
//    counts away from zero (-1.25 is 29 Dec 1899, 06:00). Calendar parts are
//    read after rounding the time to the nearest second, so 23:59:59.7 is
//    the next day at midnight, as the old runtime did. Dates follow the
//    proleptic Gregorian calendar without a range check.
//  - DateFromText accepts (case-insensitive, blanks around the text allowed):
//      m/d/y and m-d-y   month first ("3/4/2001" is 4 March 2001)
//      yyyy-m-d, yyyy/m/d year first when the first number has 4 digits
//      m/d and m-d       the current year
//      Month d[,] y      "March 4, 2001", "Mar 4 2001", "Mar. 4, 2001"
//      d Month[,] y      "4 Mar 2001", "4-Mar-2001", "2/Jan/1970", "04-MAR-01"
//      Month d, d Month  the current year ("Mar 4", "4-Mar")
//      Month n, n Month  with n no possible day: the first of the month in
//                        year n ("Mar 2001", "Jan 35" is 1 January 1935)
//    Months are full English names or three-letter abbreviations ("Sept"
//    too). A leading English weekday name ("Sunday, March 4, 2001") is
//    skipped without checking it. A time "h:mm" or "h:mm:ss", optionally
//    with "AM"/"PM"/"A"/"P" (which count only for hours up to 12), may follow
//    the date after a blank and adds its fraction. Years of one or two
//    digits: 00-29 are 2000-2029, 30-99 are 1930-1999; the year must end up in
//    100-9999. Separators in a numeric date must be the same ("/" or "-").
//    Impossible dates (month 13, 30 February), bare numbers ("20010615"),
//    day-first readings ("13/1/2001"), blank- or point-separated numbers and
//    anything else give an empty optional: a subset of what the old platform
//    took, chosen so that nothing is read as a date it is not.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

double Val(std::string_view text);

std::string FormatNumber(double value, std::string_view pattern);
std::string FormatSingle(float value, std::string_view pattern);
std::string FormatText(std::string_view text, std::string_view mask);
std::string NumberText(double value);

int16_t CIntRound(double value);   // 16-bit, like the old Integer
int32_t CLngRound(double value);   // 32-bit, like the old Long

// Day number of a calendar date. Months and days outside their range roll
// over as the old DateSerial did: month 13 is January of the next year,
// month 0 December of the previous one, day 0 the last day of the previous
// month. Years 0-29 mean 2000-2029 and 30-99 mean 1930-1999.
double DateSerial(int year, int month, int day);
// Calendar parts of a day number (time part ignored, see the rounding above).
void DateParts(double dayNumber, int& year, int& month, int& day);
// Time of day of a day number, rounded to the nearest second.
void TimeParts(double dayNumber, int& hour, int& minute, int& second);
int Weekday(double dayNumber);  // 1 = Sunday .. 7 = Saturday

// Reads a date text month first; empty optional when it is not a date.
std::optional<double> DateFromText(std::string_view text);

// "January".."December" (1-12), "Jan".."Dec" when abbreviated; empty outside.
std::string MonthNameEn(int month, bool abbreviate = false);
// "Sunday".."Saturday" (1-7), "Sun".."Sat" when abbreviated; empty outside.
std::string WeekdayNameEn(int weekday, bool abbreviate = false);

// Date patterns, letters case-insensitive: "yyyy" "yy" "y" (day of year)
// "q" (quarter) "mmmm" "mmm" "mm" "m" "dddd" "ddd" "dd" "d" "ddddd"
// (m/d/yyyy) "dddddd" (dddd, mmmm dd, yyyy) "w" (weekday number) "ww" (week
// of the year, Sunday first) "hh" "h" "nn" "n" "ss" "s" "AM/PM" "am/pm" "A/P"
// "a/p" (12-hour clock with that marker). "mm" or "m" right after an hour
// (only other characters between) means minutes, so "HH:MM:SS" is a time.
// "\x" writes x, "text" in double quotes is written as it stands, any other
// character is copied. The named formats of the old platform with English
// settings: "General Date" (also the empty pattern: "m/d/yyyy h:nn:ss AM/PM",
// the date left out on day 0 and the time at midnight), "Long Date" (dddd,
// mmmm dd, yyyy), "Medium Date" (dd-mmm-yy), "Short Date" (m/d/yyyy), "Long
// Time" (h:nn:ss AM/PM), "Medium Time" (hh:nn AM/PM), "Short Time" (hh:nn).
std::string FormatDate(double dayNumber, std::string_view pattern);

// Today's day number (local clock), and now with the time fraction (whole
// seconds, as the old clock gave).
double Today();
double Now();
