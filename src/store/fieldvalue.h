#pragma once
// The one reader of a record's number field, for both programs: a field
// left blank was never given, and is no value (never 0). A leveling
// record's fields, a B-file or unified record's number columns and a
// project record's number fields are all read through it; heights with
// their units go through store/markheight.h, which says the same of a
// blank.
//
// Rules a newcomer must not break:
//  - Only a field that holds a number (a digit) is converted; the
//    conversion is Val's (the leading number), so a field given is read as
//    before. A field of blanks, or of a lone ".", "-", NUL or TAB, is none.
//  - A project record's field never written may hold NULs: read such a
//    field as BlankNuls gives it.
#include <optional>
#include <string_view>

// True when the field holds nothing but blanks (or nothing at all).
bool IsBlankField(std::string_view field);

// True when the field holds a number: at least one digit. A field that
// holds none (blanks, a lone ".", "-" or "+", a NUL, a TAB) was given no
// number, and is no value exactly as a blank is; a stored angle text is
// read by the same rule (no digit, no angle).
bool HoldsNumber(std::string_view field);

// The field's number as Val reads it, or none when the field holds no
// number (HoldsNumber).
std::optional<double> TakenValue(std::string_view field);
