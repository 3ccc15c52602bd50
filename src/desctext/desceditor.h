#pragma once
// The rules of the descriptive-text editor (frmDescText), kept apart from the
// window so they can be tested on their own: the typing filter, the counters
// against the record's 4,900 characters, the spelling-flag rules, the Close
// checks, Ctrl+M, the AutoFormat word step and the historical-text look-up's
// reading of a datasheet reply.
//
// Texts are record bytes: one byte a character (Windows-1252), a line break
// is CR LF and counts as two characters. Positions (the caret) count the same
// way, from 0; the window converts at its boundary (platform/ui/crlfoffsets.h).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Width of each of the record's two text fields.
inline constexpr long long kDescTextWidth = 4900;

// --- Typing ------------------------------------------------------------------

// What the editor does with a typed character code: the code to insert
// (a-z become A-Z), or kDescKeyRefused (beep, drop). NUL, backspace, Enter,
// blank, ' ( ) * + , - . / 0-9 < = > A-Z and ^ pass.
inline constexpr int kDescKeyRefused = -1;
int FilterDescTextKey(int code);

// A text put in from outside (the clipboard) made to obey the typing rules:
// letters upper-cased, every line break made CR LF, every character the
// filter refuses (tabs, NULs, "@", ...) dropped. `dropped`, when given,
// receives how many characters were dropped.
std::string FilterDescTextPaste(std::string_view text, std::size_t* dropped = nullptr);

// --- Counters and flags ----------------------------------------------------------

// Status panels 3 and 4 for a text of `length` characters: "Char: " and
// "Free: " each followed by the number in the "####" picture (a zero shows
// as nothing, a negative number keeps its minus sign).
struct DescCounters {
  std::string chars, free;
};
DescCounters DescTextCounters(long long length);

// Spelling-indicator texts of the description window.
inline constexpr const char* kSpellingCheckedYes = "Spelling Checked: YES";
inline constexpr const char* kSpellingCheckedNo = "Spelling Checked: NO";

// After a change of the new text: true when the indicator must become NO,
// i.e. the text's length differs from that of the stored text trimmed of
// blanks. An equal length leaves the indicator as it was.
bool ChangeClearsSpelling(std::string_view newText, std::string_view storedText);

// True when the text, exactly as it stands, is empty or one of the standard
// one-sentence texts that need no spelling check.
bool IsStandardDescText(std::string_view text);

// True when the text holds " STAMPED " (upper case, a blank on each side).
bool HasDiskStamping(std::string_view text);

// True when the text trimmed of blanks is longer than the record keeps.
bool ExceedsDescTextWidth(std::string_view text);

// The messages and captions of the Close command and the close box.
inline constexpr const char* kStampingWarning = "Do not put disk stamping in the descriptive text!";
inline constexpr const char* kTooLongQuestion =
    "Text exceeds 4900 characters.\r\nOnly the last 4900 characters will be saved.\r\nContinue?";
inline constexpr const char* kTooLongTitle = "Close Descriptive Text";
inline constexpr const char* kUnloadQuestion =
    "Any changes made to the text will not be saved.\r\nContinue?";
inline constexpr const char* kUnloadTitle = "Unload Descriptive Text Form";

// Ctrl+M: every "STATION" (upper case, inside longer words too) becomes "MARK".
std::string StationToMark(std::string_view text);

// --- AutoFormat --------------------------------------------------------------------

// The replacement AutoFormat makes when a word ends (Enter, blank or comma
// typed with the caret at `caret`): the word before the caret, back to the
// last blank or line feed, goes through ApplyAbbreviationsAndUnits. Empty
// when there is no word or the result is the word itself. An equivalent the
// text already holds is not written again: a unit followed by its
// equivalent stays as it is, and an equivalent typed right after the same
// one (AutoFormat wrote it when the unit ended) is taken out with the
// blanks before it. The characters [start, start + length) are to be
// replaced by `text`.
struct DescTextEdit {
  long long start = 0;
  long long length = 0;
  std::string text;
};
std::optional<DescTextEdit> AutoFormatWord(std::string_view text, long long caret);

// True when a typed character ends a word for AutoFormat (Enter, blank,
// comma) and the previous key (intLastKey) was not a blank.
bool AutoFormatRuns(int code, int lastKey);

// --- Historical text look-up (F7) -----------------------------------------------------

inline constexpr const char* kDatasheetPath = "/cgi-bin/ds_mark.prl";
inline constexpr const char* kPidQueryKey = "PidBox";
inline constexpr const char* kPidRequired = "PID Required!";

// The descriptive text of a datasheet reply: every line (split at LF) whose
// 8th character is an apostrophe contributes its text from the 9th character,
// followed by two CR LF pairs when it is shorter than 60 characters trimmed
// (a paragraph ends), else by one blank.
std::string HistoricalTextFromDatasheet(std::string_view reply);

// "Historical Text For " + PID + " " + designation.
std::string HistoricalTextCaption(std::string_view pid, std::string_view designation);
