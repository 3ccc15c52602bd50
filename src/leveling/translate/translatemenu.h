#pragma once
// The Translate menu's members as data: one row per raw format with its
// dialog, names, settings, messages and translator, plus the pieces of the
// shared flow that are not windows (derived names, the .hgf text-format
// test, the check's summary). The main window runs the flow from a row.
//
// Rules a newcomer must not break:
//  - A translator that is not part of this build has no function in its row;
//    the window leaves its menu item disabled. Adding a format is one row.
//  - "E" in the message forms is the description of an unexpected failure
//    inside the command (empty after a translator's own failure), "M" the
//    translator's ErrMsg.
//  - Nothing here shows a message.
#include <string>
#include <string_view>
#include <vector>

#include "platform/prompts.h"

// A translator: (file to translate, .lvl path, listing path, ErrMsg, the
// prompts its questions go to, what a file that stops part way left out).
using RawTranslator = void (*)(std::string&, std::string&, std::string&, std::string&,
                               PromptSink&, std::string&);
// The GSI-16 preparation: (GSI-16 path, GSI-8 path, ErrMsg).
using GsiPreparer = void (*)(std::string&, std::string&, std::string&);

// How a member's failure text is made of E and M.
enum class MessageForm {
  EThenM,      // E + CR LF + M
  EJoinM,      // E + M
  MThenE,      // M + E
  MOnly        // M
};

struct TranslateMember {
  const char* menuName;        // "mnuTransTDS"
  const char* dialogTitle;     // "Open Raw TDS File"
  const char* filter;          // "(*.raw)|*.raw"
  const char* rawFileType;     // stored as "RawFileType"; nullptr: the chosen extension
  const char* translatedExt;   // nullptr: the chosen file itself; else base + this
  const char* listingSuffix;   // "_raw.err"
  bool crlfInQuestion;         // overwrite question's break: CR LF, else LF
  const char* recyclePreset;   // text for a failed move to the recycle bin, or nullptr
  MessageForm failureForm;     // shown when the translator returns a message
  const char* failureTitle;
  bool savesDefaults;          // SaveDefaults after the translation
  bool savesAfterFailure;      // ... also after a failed one
  bool offersPrediction;       // "Would you like to predict temperatures?"
  MessageForm handlerForm;     // shown after an unexpected failure
  const char* handlerTitle;
  bool usesLastDirectory;      // initial folder from "LastDirectory" (else "TvlDirectory")
  bool storesLastDirectory;    // stores the chosen folder as "LastDirectory"
  bool hgfTextTest;            // the .hgf text-format test before the defaults
  int listingWidth;            // width of the check's listing in the viewer
  RawTranslator translate;     // nullptr: not in this build
  GsiPreparer prepareGsi16;    // Leica: GSI-16 files are prepared first
};

// Every member, in menu order.
const std::vector<TranslateMember>& TranslateMembers();
// The member of a menu item, or nullptr.
const TranslateMember* FindTranslateMember(std::string_view menuName);

struct TranslateNames {
  std::string base;        // the chosen path without its extension
  std::string lvl;         // base + ".lvl"
  std::string listing;     // base + the member's listing suffix
  std::string translated;  // the file handed to the translator
  std::string gsi8;        // <name>GSI8.gsi in the scratch folder: the name Leica's
                           // prepared file is made from
};
// The built names (lvl, listing, translated) are the files on disk in any
// letter case ("LINE1.RAW" for a built "LINE1.raw"; FileOnDisk).
TranslateNames DeriveTranslateNames(const TranslateMember& m, const std::string& chosen);

// The value stored as "RawFileType" for the chosen file.
std::string RawFileTypeFor(const TranslateMember& m, const std::string& chosen);

// "LVL FILE EXISTS." + the member's break + "DO YOU WANT TO OVERWRITE IT?"
std::string OverwriteQuestion(const TranslateMember& m);

// A member's message made of E and M.
std::string FormMessage(MessageForm form, const std::string& E, const std::string& M);

// Whether a GSI file must be prepared first (its first line begins "*").
bool IsGsi16File(const std::string& path);

// Runs member `m`'s translation of the chosen file (names as
// DeriveTranslateNames gives them): a GSI-16 file is first prepared into a
// scratch file of this run's own named after n.gsi8 (CommandScratchFile),
// removed again afterwards, then the translator runs. The chosen file is only read, and nothing is written beside it but
// the .lvl file and its listing. The values the translator put into the
// working leveling defaults stay, after a message too (the messages of a
// translation that wrote a complete file among them). Returns ErrMsg ("" on
// success), in which a scratch file is named by the chosen file's name; a
// translation stopped at a question the user closed returns
// kTranslationCancelled (TranslationCancelled), shown by no message.
// `LeftOutNotice` gets what a file that stops part way left out: the
// translation stands (the files are written, the defaults kept), and the
// notice is said beside it.
std::string RunTranslation(const TranslateMember& m, const std::string& chosen,
                           const TranslateNames& n, PromptSink& prompts,
                           std::string& LeftOutNotice);

// The .hgf text-format test: a Unix text goes on as it is (it reads alike;
// the file is never rewritten); a binary or empty file stops the command
// with `message` (and `critical` for the empty one).
enum class HgfTest { GoOn, Stop };
HgfTest TestHgfTextFormat(const std::string& path, std::string& message, bool& critical);

// The check's summary: " 3 Errors found." CR LF " 0 Warnings found."
std::string CheckSummary(long errors, long warnings);

// Messages of the flow.
inline constexpr const char* kHgfBinaryMessage =
    ".hgf file is in binary format.\r\nConvert it to ASCII text with the list file "
    "conversion program first.";
inline constexpr const char* kHgfEmptyMessage = "File may be corrupted.";
inline constexpr const char* kNoCheckFindings = "No errors found in .lvl file.";
