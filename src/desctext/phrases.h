#pragma once
// Standard phrases and templates of the descriptive-text editor: the Insert
// menu's phrase table, the insertion at the caret (InsertTextString's rule),
// the standard skeleton, and the user's two template files.
//
// Every phrase is written here in its MARK wording; the STATION wording is
// the same text with every "MARK" (also inside longer words) made "STATION",
// which PhraseWording does for every inserted phrase when the MARK option is
// off.
//
// Template files: CustomTemp.txt and OwnershipTemp.txt, free text as typed
// (CR LF line breaks), the whole new text followed by one CR LF. They are
// looked for in the per-user support folder first (UserSupportFolder()), then
// in the support folder, names matched without regard to case. A template is
// written where it will be read from: over an existing per-user copy, else
// into the support folder when that folder is writable, else into the
// per-user folder. Writing goes through ReplaceFileSafely: a failure leaves
// the old template whole.
//
// Texts and positions are record bytes, CR LF counting two (desceditor.h).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// --- The Insert menu -------------------------------------------------------------

// One item of the Insert menu, in menu order. `menu` is the submenu the item
// sits in ("" for the Insert menu itself); `text` is the inserted phrase in
// its MARK wording, or null for an item that runs a command of its own
// (mnuLocated, mnuInsOwnerTemplate, mnuTurnByTurn, mnuInsRefObj).
struct DescPhrase {
  const char* menu;
  const char* name;
  const char* caption;
  const char* text;
};
const std::vector<DescPhrase>& InsertPhrases();

// The Insert menu's submenus (name, caption), in menu order.
struct DescPhraseMenu {
  const char* name;
  const char* caption;
};
const std::vector<DescPhraseMenu>& InsertPhraseMenus();

// The phrase of an item by its name ("" for an unknown name or a command).
std::string PhraseText(std::string_view name);

// The phrase in the chosen wording: with `useMark` false every "MARK" becomes
// "STATION".
std::string PhraseWording(std::string_view phrase, bool useMark);

// The text after inserting `phrase` at `caret`: the first `caret` characters,
// the phrase, then the rest of the text with its trailing blanks removed (a
// caret inside the trailing blanks leaves no rest). `caret` is the position
// just after the phrase.
struct DescInsertion {
  std::string text;
  long long caret = 0;
};
DescInsertion InsertAtCaret(std::string_view text, long long caret, std::string_view phrase);

// The four insertions of the standard skeleton, in order, in MARK wording:
// the location sentence, the ownership line, the to-reach line, and the
// opening of the to-the-mark sentence.
std::vector<std::string> StandardSkeleton(const std::string& locationSentence);

// --- Templates -------------------------------------------------------------------

inline constexpr const char* kCustomTemplate = "CustomTemp.txt";
inline constexpr const char* kOwnershipTemplate = "OwnershipTemp.txt";

// The template file that is read, or an empty path when there is none.
std::filesystem::path TemplateFileToRead(const std::string& name);
// Where a template made now is written.
std::filesystem::path TemplateFileToWrite(const std::string& name);

// Reads a whole template into `text`. Returns "" on success, else the
// message to show ("Could not open 'CustomTemp.txt' File!"); `text` is then
// left as it was.
std::string ReadTemplate(const std::string& name, std::string& text);

// Stores `text` followed by CR LF as the template. Returns the message to
// show: "Custom template made!" / "Ownership template made!" on success,
// else "Unable to make custom template!" / "Unable to make ownership
// template!". `ok` tells which.
std::string MakeTemplate(const std::string& name, std::string_view text, bool& ok);

// Question and caption of Use Custom when the new text is not blank.
inline constexpr const char* kOverwriteQuestion = "Overwrite existing text?";
inline constexpr const char* kUseCustomTitle = "Use Custom Template";
