#pragma once
// The observation-record editor's view of a VertObsRecord: for every record
// code a layout (window caption, FieldTypeMask, and one row per item or gap:
// the columns shown, typing digit, tool tip, lock, and how the item is
// written back), read by the window's set-up and by the rebuild. The columns
// come from the record's own column tables (leveling/build/vertobsrecord.h).
//
// Rules a newcomer must not break:
//  - The written pieces of a layout tile its record from column 11 to 80
//    (107 for a Rods.dat line): every item written from its columns starts
//    where it is shown; gaps are blanks or a literal text. The static
//    assertions in the .cpp check it.
//  - The rebuild never moves a later column: a value wider than its pattern,
//    or a text that is no number under a plain pattern ("000"), refuses the
//    record with a message naming the item; an empty item under a plain
//    pattern is blanks of the pattern's width. The record code is written in
//    exactly two columns.
//  - Letter case is never changed by the rebuild; PadField items are trimmed
//    and left-aligned, PadFormat and Right items right-aligned (a number the
//    record right-justifies keeps its place: "  4" stays "  4").
#include <span>
#include <string>
#include <string_view>
#include <vector>

// How a row goes into the rebuilt record.
enum class TvlWrite {
  Field,    // PadField to writeWidth: trimmed, left-aligned, cut
  FieldWhole,  // PadField to writeWidth; a wider text refuses the record
  Right,    // a number kept as typed: trimmed, right-aligned to writeWidth;
            // a wider text refuses the record
  Format,   // PadFormat with the pattern: right-aligned, blanks when empty
  Pattern,  // the plain pattern ("000"): zero-filled to the pattern's width
  Literal,  // the fixed text `text`
  Nothing,  // not written (an item shown for information)
  Blanks,   // writeWidth blanks
};

struct TvlEditorRow {
  bool item;                 // false: a gap of the rebuilt record, no box
  std::string_view caption;  // the label of the item
  int start;                 // columns shown (0 for a fixed text)
  int width;
  char mask;                 // FieldTypeMask digit
  std::string_view tip;      // tool tip of the box
  std::string_view labelTip; // tool tip of the label
  bool locked;
  std::string_view fixedText;  // shown instead of columns
  TvlWrite write;
  int writeWidth;          // Field and Blanks
  std::string_view text;   // Format / Pattern: the pattern; Literal: the text
};

struct TvlEditorLayout {
  std::string_view caption;    // the window caption; "" keeps the caption shown
  std::string_view fieldMask;  // the FieldTypeMask
  int length;                  // 80, or 107 for a Rods.dat line
  std::span<const TvlEditorRow> rows;
};

inline constexpr int kTvlEditorMaxItems = 20;

// The items of a layout (its rows that are items), in order.
std::vector<const TvlEditorRow*> TvlEditorItems(const TvlEditorLayout& layout);

// The layout of a record code (as shown in item 0, upper case); `rodsDat`
// chooses the Rods.dat form of code 22. Any code no layout names gets the
// header layout.
const TvlEditorLayout& TvlEditorLayoutOf(std::string_view code, bool rodsDat);
// Every layout, the header layout last.
std::span<const TvlEditorLayout* const> AllTvlEditorLayouts();

// The record code of a line: columns 8-9 (fewer when the line is shorter)
// upper-cased.
std::string TvlRecordCode(std::string_view record);

// True when `path` is the Rods.dat of the support folder (strSupportPath),
// whose code 22 lines run on to column 107.
bool IsSupportRodsDat(std::string_view path);
// True when `path` names the file `lowerName` (given in small letters, e.g.
// "inst.dat") of the support folder: the same folder, the name without
// regard to case (support files are found that way).
bool IsSupportFolderFile(std::string_view path, std::string_view lowerName);

// What the editor shows of a record for the code `code`: the items' texts
// (item 1 first), from the record's columns as they stand or the fixed text;
// an empty line title (code 11) shows `projectTitle`.
std::vector<std::string> TvlEditorItemTexts(const TvlEditorLayout& layout, std::string_view code,
                                            std::string_view record,
                                            std::string_view projectTitle);

// The line rebuilt: the line number with "000000", "*", the code in two
// columns, "*", then the layout's rows. Returns "" and sets `refusal` when an
// item (or the line number, "Line No.") does not fit its columns.
std::string RebuildTvlRecord(const TvlEditorLayout& layout, std::string_view lineNumber,
                             std::string_view code, const std::vector<std::string>& items,
                             std::string& refusal);

// A stored record the user edited, rebuilt (`rebuilt`, RebuildTvlRecord) in
// the observation file's own form: a running's elevation difference that
// the user changed is written as the file's writer writes it ("###0.00000",
// left-justified in columns 68-77; a value that is no number, or does not
// fit, is refused by caption), one left as shown keeps its columns as
// stored; and the record gains no blanks at its end beyond its stored
// length. `shown` and `items` are the items' texts (item 1 first) as shown
// at load and as they stand. Returns "" and sets `refusal` on a refusal.
std::string EditedTvlRecord(const TvlEditorLayout& layout, std::string_view code,
                            std::string_view stored, const std::vector<std::string>& shown,
                            const std::vector<std::string>& items, std::string rebuilt,
                            std::string& refusal);
