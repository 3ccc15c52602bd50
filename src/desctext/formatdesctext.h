#pragma once
// The text standardiser of description texts: upper case, the description
// character set (letters, digits, blank, CR LF and ' ( ) * + , - . / =), one
// blank between words and two after a sentence, line breaks only after a
// sentence end (at most one empty line), an empty line before "TO REACH" and
// "NOTE-" paragraphs, every word through ApplyAbbreviationsAndUnits (which
// writes unit equivalents in parentheses), and a fixed list of wording
// corrections ("OF FENCE" becomes "OF A FENCE").
//
// Pure text in, text out; the only carried value is the word step's shared
// previous word (see abbreviations.h), so the first word of a text is judged
// against the last word of the previous one.
//
// The word step reports a missing or empty abbreviation table through
// TakeAbbreviationsFailure() (abbreviations.h), not through `errorText`: the
// window that called shows it once after the command.
//
// Texts are one byte per character. Positions are 16-bit: a text longer than
// kMaxDescTextLength characters (after trimming and the spacing steps) is
// refused with an error text and `result` is left as it was.
#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kMaxDescTextLength = 32767;

// `text` is trimmed of leading and trailing blanks in place; `result` receives
// the standardised text; `errorText` is emptied at entry and receives the
// reason when the text cannot be standardised (then `result` is not set).
void FormatDescText(std::string& text, std::string& result, std::string& errorText);

// Whether a parenthesised group ("(8.0 KM)") reads as a distance equivalent:
// its last word is a length unit. Only such a group is replaced by the fresh
// equivalent; any other remark in parentheses stays in the text.
bool IsEquivalentGroup(std::string_view group);

// The equivalent group a word step wrote ("(4.0 KM)" of "MI (4.0 KM)," or
// "6-INCH. (15 CM)"); empty when `stepped` holds none.
std::string_view EquivalentIn(std::string_view stepped);

// Whether `group`, met right after a unit word, is that word's equivalent
// as `fresh` (the one the word step just wrote) gives it: a number and a
// unit of the same kind ("(8.0 KM)" or "(8 KILOMETERS)" for "(4.0 KM)").
// "(DRIVE IN)" or "(2 PLACES)" is none: it is the user's.
bool IsEquivalentOf(std::string_view group, std::string_view fresh);

// Whether `group` (an equivalent of `fresh`, IsEquivalentOf) states the
// same number as `fresh`: the equivalent is up to date.
bool SameEquivalent(std::string_view group, std::string_view fresh);

// The kind of length unit `word` names (0 for none; MI, MILE and MILES are
// one kind, KM and KILOMETERS another ...), read in any letter case.
int LengthUnitKind(std::string_view word);
