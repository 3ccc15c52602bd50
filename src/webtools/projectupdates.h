#pragma once
// WebTools > Get: values from the agency's database brought into the open
// project (elevations, positions, states and counties) or into the support
// folder's towns file.
//
// Rules every command here keeps:
//  - The project is read and written one mark at a time: a mark's record is
//    read at its turn (the file as it is then: the other program may write
//    it while a request is out) and written through the store's checked
//    mark write (WriteMarkAsRead): at the record that holds the mark now,
//    and only while it is still the mark read; one changed meanwhile is
//    named in the closing message and not written over. A command that
//    stops part way (a failed request) keeps the marks it wrote before the
//    stop and says how many.
//  - A reply is checked before anything is taken from it: an empty or
//    garbled reply (NULs, bytes Windows-1252 leaves undefined, rows cut short) changes nothing.
//  - Each mark's own reply goes to that mark's own record (the record it was
//    read from); a mark the reply has no answer for is left as it was and
//    named in the closing message.
//  - Nothing here shows anything: the outcome is the message for the window.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prompts.h"

// The message a command ends with.
struct UpdateOutcome {
  std::string message;
  MsgIcon icon = MsgIcon::None;
  std::string title = {};  // "" = the program's title
  int updated = 0;    // records (or towns) written
};

// How a command shows its progress (the processing window's bar and labels).
struct UpdateProgress {
  std::function<void(int maximum)> setMaximum;
  std::function<void(int value)> setValue;
  std::function<void(const std::string& processing, const std::string& info)> setLabels;
};

inline constexpr const char* kMsgNoData = "No data returned!";
inline constexpr const char* kMsgGarbledReply = "Invalid data returned!";
inline constexpr int kMaxWebMarks = 1000;

// The rows of an HTML table reply (elevations, towns): the reply in upper
// case, split into lines; a line whose first eight characters are
// "<TR><TD>" (after leading blanks when `trimLeading`) is a row; its cells
// are what lies between the cell tags, numbered from 0 here, each with its
// character references read before it is upper-cased (UpperCaseHtml:
// "CA&ntilde;ON" reads with the capital N with tilde). With `unreadable`, a row with a reference the code page
// cannot hold is left out and its first cell (the reference as sent) named
// there; without it such a reference reads '?'.
std::vector<std::vector<std::string>> ReplyRows(std::string_view reply, bool trimLeading,
                                                std::vector<std::string>* unreadable = nullptr);

// A text of a reply read as the rows' cells are read: upper-cased with its
// character references read (UpperCaseHtml, then DecodeHtmlEntities). A
// reference the code page cannot hold sets *unreadable and stays as sent:
// the caller names the text rather than store it.
std::string ReadReplyText(std::string_view text, bool* unreadable);

// True when the reply holds a NUL or a byte Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D); a letter of the code page (0xD1, 0xC9, ...)
// is no garble.
bool IsGarbledReply(std::string_view reply);

// The county service's position item of a mark: "38-45-12.3_077-05-30.1"
// from latitude "384512.34567" and longitude "0770530.12345" (seconds cut to
// one decimal). The letters give the sides as a signed text does: "-" in
// front of a southern latitude and of an eastern longitude
// ("-33-51-36.0_-151-12-40.0"); north and west have none.
std::string CountyPositionItem(std::string_view latitude, std::string_view latHemi,
                               std::string_view longitude, std::string_view lonHemi);

// A Towns.txt line (desctext/townsfile.h) of a reply row (cells 0-3: name,
// "N385843", "W0762932", county) for `state`: name in columns 1-28, the
// position in 30-42, "S" in column 43 for a southern town and "E" in 45 for
// an eastern one (blank for north and west, as every earlier line), column
// 44 blank, the state in 46-47, the county from 49. Empty when the row's
// position is not DDMMSS / DDDMMSS after its hemisphere letter.
std::string TownsLine(const std::vector<std::string>& cells, std::string_view state);

// WebTools > Get > Elevations for all PIDs on the project at `desPath`.
UpdateOutcome GetElevationsForAll(const std::string& desPath, const UpdateProgress& progress);
// WebTools > Get > Positions for all PIDs.
UpdateOutcome GetPositionsForAll(const std::string& desPath, const UpdateProgress& progress);
// WebTools > Get > States and Counties.
UpdateOutcome GetCountiesForAll(const std::string& desPath, const UpdateProgress& progress);

// The two-letter state codes offered for Towns: every line of Country.dat's
// text whose trimmed text starts with "RB", from its fifth character on.
std::vector<std::string> TownStateChoices(const std::vector<std::string>& countryLines);

// WebTools > Get > Towns for `state` (two letters): the state's towns merged
// into `townsPath` (sorted; the file's own lines kept, one new line per
// position), replaced whole.
UpdateOutcome AddTownsOfState(const std::string& state, const std::string& townsPath,
                              const UpdateProgress& progress);
// The merge alone: the new Towns.txt text (lines sorted by their whole
// text, each ending in CR LF) from the old file's text and the new lines:
// every old line stays (with a position in columns 30-42 or without one,
// short lines too; only empty ones go), a new line the
// same as an old one in columns 1-43 and 45 (name, position and sides) is
// the old one, and of the other new lines one per position and sides; `lineCount` its lines, `added` the new lines
// written.
std::string MergeTownLines(std::string_view oldText, const std::vector<std::string>& newLines, int& added,
                           std::size_t& lineCount);
