#pragma once
// The word step of description texts: abbreviation expansion from
// Abbreviations.txt, metric/imperial equivalents after a number, and compass
// letters after a word of motion or position.
//
// Invariants a caller must not break:
//  - The step remembers the last word it produced (the "previous word"), once
//    for the whole program and for every caller together: the text
//    standardiser, AutoFormat in the text editor and the setting-phrase box all
//    continue from one another. Tests reset it with ResetPreviousWord().
//  - The abbreviation table is read from the support folder on the first call
//    of the run and kept until the program ends (ForgetAbbreviations() makes
//    the next call read it again). When two lines have the same key the first
//    one in the file wins.
//  - The step never shows anything. When the table cannot be read (or holds no
//    entry) the word comes back unchanged, the next call tries the file again,
//    and the failure's description waits in TakeAbbreviationsFailure() for the
//    window that called to show it.
//
// Abbreviations.txt: one entry per line (CR LF, a bare LF is accepted); "*" in
// column 1 marks a comment; columns 1-19 hold the key (trimmed of blanks),
// column 20 is not read, column 21 to the end the expansion (trimmed). A line
// whose key columns are blank is not an entry.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// What should stand in place of `word`. Updates the previous word.
// `wroteEquivalent`, when given, is set to true when the result carries a unit
// equivalent in parentheses written by this call (the standardiser uses it to
// know that an old equivalent after the word may be replaced).
std::string ApplyAbbreviationsAndUnits(const std::string& word, bool* wroteEquivalent = nullptr);

// The decimal text of a whole, mixed or fractional number ("1-1/2" gives
// "1.50", "3/4" gives ".75", "1/0" gives ".00") with `decimals` decimals.
// Single-precision arithmetic; never fails.
std::string ParseMixedNumber(std::string_view text, int decimals = 2);

// The value of the number a text begins with (blanks, tabs and line feeds
// skipped; an optional sign, digits with one decimal point, an E or D
// exponent); 0 when the text does not begin with a number.
double LeadingNumberValue(std::string_view text);

// Reads the abbreviation table from `file` now, in place of the one held, and
// marks it loaded. Returns "" on success, else the failure's description (the
// table is then empty and not loaded, so the next word step reads the support
// folder's file).
std::string LoadAbbreviations(const std::filesystem::path& file);

// Drops the table; the next word step reads Abbreviations.txt from the
// support folder (strSupportPath) again.
void ForgetAbbreviations();

// Number of entries of the table held (0 when none is loaded).
std::size_t AbbreviationCount();

// The description of the last failure of the word step since the previous
// call (empty when there was none), and clears it.
std::string TakeAbbreviationsFailure();

// The shared previous word.
const std::string& PreviousWord();
void SetPreviousWord(const std::string& word);
void ResetPreviousWord();
