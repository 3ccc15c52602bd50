#pragma once
// The field-file record editor's view of an LvlRecord: for every record
// letter the items the editor shows (the record's columns from
// leveling/translate/lvlrecord.h, with the typing digit, the locked state
// and how the item is written back), and the two pure functions that the
// window runs: the item texts of a record, and the record rebuilt from
// edited item texts.
//
// Rules a newcomer must not break:
//  - Items follow each other with exactly one blank between them, the first
//    in column 3 (column 2 for S, which has no blank after its letter); the
//    rebuild relies on it and the static assertions below check it.
//  - An item written with a number pattern ("##0.0") has the pattern's
//    width; one written as a fitted text has its column's width. Only the
//    last item of a record may be written as typed: it is shown from its
//    first column up to the record's last column (92), so that a long
//    title, note or comment comes back whole.
//  - The rebuild never moves a later column: a value whose formatted text
//    is wider than its columns refuses the whole record with a message
//    naming the item.
//  - A record ends with its last item: whatever followed it (such as the
//    line number of a check finding in columns 93-97) is not carried over.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "leveling/translate/lvlrecord.h"

// How an item goes back into its columns.
enum class LvlItemWrite {
  Field,    // PadField to the column's width: trimmed, left-aligned, cut
  Format,   // PadFormat with the pattern: right-aligned, blanks when empty
  AsTyped,  // unchanged: neither trimmed, padded nor cut
};

struct LvlEditorItem {
  LvlColumn column;  // caption, first column, width
  int mask;          // FieldTypeMask digit
  bool locked;
  LvlItemWrite write;
  std::string_view pattern;  // Format only
};

struct LvlEditorLayout {
  char letter;
  std::string_view fieldMask;  // the FieldTypeMask text of the letter
  int firstColumn;             // 3, or 2 for S
  std::span<const LvlEditorItem> items;
};

inline constexpr int kLvlEditorMaxItems = 16;

// The layout of a record letter (upper case); nullptr for a letter the
// editor does not know. `highScale` chooses between the two S layouts.
const LvlEditorLayout* LvlEditorLayoutOf(char letter, bool highScale);

// True when the record holds "." in column 71 and in column 63: an S record
// with high-scale readings (a shorter record gives false).
bool LvlHighScale(std::string_view record);

// What the editor shows of a record.
struct LvlEditorView {
  std::string letter;  // the first character upper-cased; "" for an empty record
  bool highScale = false;
  const LvlEditorLayout* layout = nullptr;  // nullptr: only letter and line number
  // Item 1 first: the record's characters from the item's first column for
  // its width (for an item written as typed, up to column 92); a record that
  // ends inside an item gives what there is, one that ends before it "".
  std::vector<std::string> items;
};
LvlEditorView LvlEditorViewOf(std::string_view record);

// True when a number item's text is a number its columns can hold as one:
// blanks, or a sign, digits and at most one point (blanks around it).
bool LvlNumberText(std::string_view text);

// The record rebuilt from the texts of the layout's items (item 1 first).
// Returns "" and sets `refusal` when an item does not fit its columns (a
// number item holding no number, any item holding a line break);
// `refusal` is empty otherwise. A missing text counts as an empty item.
std::string RebuildLvlRecord(const LvlEditorLayout& layout, const std::vector<std::string>& items,
                             std::string& refusal);

// A stored record edited: the record RebuildLvlRecord gives, except that
// an item left as it was shown (`items[i]` equal to `shown[i]`, the item
// texts as SetUpForm showed them) keeps its columns as `stored` held them,
// and the record gains no blanks at its end beyond its stored length. An
// item that was changed is written as the rebuild writes it. Returns "" and
// sets `refusal` when a changed item does not fit its columns.
std::string EditedLvlRecord(const LvlEditorLayout& layout, std::string_view stored,
                            const std::vector<std::string>& shown,
                            const std::vector<std::string>& items, std::string& refusal);

// The designation look-up of a B or E record: when a box loses the focus, the
// item that holds the point number gives the mark whose designation the
// mark table puts into the designation item.
struct LvlDesignationItems {
  int number;       // B: item 3, E: item 1
  int designation;  // B: item 4, E: item 2
};
// The items of the letter; {0, 0} for a letter without a look-up.
LvlDesignationItems LvlDesignationItemsOf(std::string_view letter);
// The mark the point-number text names: its leading number rounded to a
// whole number (0 when it lies outside -32768 to 32767); -1 when that lies
// outside 0-9999, so nothing changes.
int LvlDesignationSsn(std::string_view numberText);
