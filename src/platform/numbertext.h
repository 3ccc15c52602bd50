#pragma once
// Number fields of records written through a number pattern. (Defined with
// FormatNumber in oldtext.cpp.)
#include <cstddef>
#include <string>
#include <string_view>

// FormatNumber(Val(text), pattern), without going through the double for a
// field that is a plain decimal number (blanks, a sign, digits with at most
// one point, at most 15 significant digits: the usual case in a record).
std::string FormatNumberText(std::string_view text, std::string_view pattern);

// FormatNumberText(text, pattern) and FormatNumber(value, pattern) added to
// `out`, right-justified with blanks to `width` (a longer text whole): what
// a record writer puts in its columns, without a string of its own for each
// field.
void AppendNumberText(std::string& out, std::string_view text, std::string_view pattern,
                      std::size_t width = 0);
void AppendFormattedNumber(std::string& out, double value, std::string_view pattern, std::size_t width = 0);

// AppendFormattedNumber(out, value, pattern, width) for a pattern of "#"s
// and one "0" before the point and `places` "0"s after it ("0.00",
// "###0.00000"; `places` 1 to 5): the same text, worked out from the value
// times 10^places wherever reading the value to fifteen digits first cannot
// change the rounding (elsewhere, and for other values, through
// AppendFormattedNumber). Defined in numbertext.cpp.
void AppendFixedPlaces(std::string& out, double value, std::string_view pattern, int places,
                       std::size_t width = 0);
// The text AppendFixedPlaces works out itself, written leftwards so that it
// ends right before `end` (at most 12 characters), `begin` set to its first
// character; false, nothing written, where it would take the general
// writer's text instead.
bool FixedPlacesDigits(double value, int places, char*& begin, char* end);
