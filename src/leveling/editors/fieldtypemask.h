#pragma once
// FieldTypeMask: the typing rule of the record editors' item boxes. A mask is
// a text of digits, one per item (the digit at position i, counted from 1,
// governs item i); a position past the end of the text or a character that
// is not a digit counts as digit 0.
//
// A digit is a threshold: a digit character needs at least 1, "." at least 2,
// "-" at least 4, a letter at least 8, and 8 alone admits letters only. A
// blank is accepted under every digit. Small letters admitted are turned into
// capitals.
//
//   digit   0-9   .    -    A-Z   blank
//   0       no    no   no   no    yes
//   1       yes   no   no   no    yes
//   2, 3    yes   yes  no   no    yes
//   4 - 7   yes   yes  yes  no    yes
//   8       no    no   no   yes   yes
//   9       yes   yes  yes  yes   yes
#include <string_view>

// The mask digit of item `index` (items count from 1; item 0 and any
// position past the mask give 0).
int FieldTypeMaskDigit(std::string_view mask, int index);

// What a typed printable character becomes under `digit`: the character
// itself, its capital, or -1 when the digit refuses it. Control characters
// (Backspace, Enter, code 0) are the window's business, not the mask's, and
// give -1 here too.
int FieldTypeMaskAccepts(int digit, int code);
