#pragma once
// Small text and date helpers used all over both programs: blank and line-end
// clean-up, a measurement split into number and unit, the PID test, and the
// date texts of records, datasheets, D-files and photograph names.
//
// Rules a newcomer must not break:
//  - Nothing here fails towards its caller: a text that does not convert
//    gives "", false or the zero date (day number 0 = 30 December 1899).
//    Nothing throws, nothing reads past the end of a text.
//  - Texts are Windows-1252 bytes and are compared byte by byte
//    (case-sensitive) unless a helper says otherwise.
//  - Dates are day numbers from oldtext.h; numeric date texts are read month
//    first. Records hold dates as yyyymmdd; the date helpers below accept the
//    record field as it stands (NULs and padding blanks are dropped first).
#include <cstddef>
#include <string>
#include <string_view>

// Tabs become blanks, then one left-to-right pass each replaces runs of 5, 4,
// 3 and 2 blanks by one blank. There is no repeat: 39 blanks end as two.
std::string CollapseBlanks(std::string_view text);

// The text without trailing CR, LF and blanks (leading and inner ones stay).
std::string StripTrailingBreaks(std::string_view text);

// Digits and points go to `number`, every other character to `unit` (in
// input order); the unit is then trimmed and upper-cased. "1,000FT" gives
// "1000" and ",FT".
void SplitNumberUnit(std::string_view text, std::string& number, std::string& unit);

// True for a six-character text of two capitals A-Z followed by four
// characters that form a number (so "AB12.5" and "AB 123" pass too).
bool IsValidPid(std::string_view text);

// A date text as "mmmm dd, yyyy" (June 05, 2001). Reads any date text, a
// yyyymmdd text, a bare year (returned as it stands) and yyyymm ("June 2001").
// "" when nothing converts, also for a yyyymm text whose month is not 01-12.
std::string FormatLongDate(std::string_view dateText);

// A date text as "mmmm yyyy" (June 2001); the same readings as FormatLongDate.
std::string FormatMonthYear(std::string_view dateText);

// The day number of a date text: yyyy (1 January), yyyymm (the first of the
// month; a six-character text starting 19 or 20 is always read so), yymmdd
// (51-99 are 1951-1999, 00-50 are 2000-2050), yyyymmdd or any date text
// read month first. 0 (the zero date) when nothing converts.
double ParseCompactDate(std::string_view dateText);

// True when an English month abbreviation (JAN..DEC, any case) starts at the
// second character or later; one that starts at the first does not count.
bool HasMonthAbbreviation(std::string_view text);

// The day number of a nine-character ddMMMyyyy text (15JUN2001, any case);
// 0 when the text has another length or does not form a date.
double ParseDayMonthYear(std::string_view text);

// --- Pieces of the old platform's text handling the helpers share ---

// Every occurrence of `from` (not empty; exact case, inside longer words
// too) replaced by `to`, left to right.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// The text without leading and trailing blanks (only character 32 counts).
std::string TrimBlanks(std::string_view text);
// The text without trailing blanks (leading ones stay).
std::string TrimTrailingBlanks(std::string_view text);

// Exactly `width` characters: the text cut on the right, or padded there
// with blanks.
std::string FitText(std::string_view text, std::size_t width);

// Upper case of Windows-1252 text: a-z and the accented small letters.
std::string UpperCase1252(std::string_view text);

// Lower case of A-Z only, every other byte as it stands: for file names,
// whose bytes may be UTF-8 (a multi-byte character is never cut apart).
std::string LowerAscii(std::string_view text);

// True when the whole text, blanks around it allowed, is a number the old
// platform accepted as numeric: an optional sign, digits with thousands
// commas and one point, an optional exponent (E or D), or &H/&O forms.
bool IsNumericText(std::string_view text);

// Characters from 1-based position `start`, at most `length` of them; ""
// when the start lies beyond the end (a start below 1 counts as 1).
std::string_view MidText(std::string_view text, long long start,
                         long long length = -1);
