/*
 * Turns a field-file record into item texts and back, driven by constant tables that give each
 * item's columns, typing digit and way of writing. LvlEditorViewOf picks the layout by the
 * record's letter and cuts the texts out. EditedLvlRecord has RebuildLvlRecord write them again,
 * then copies the stored columns over unchanged items of fixed width. The rebuild only appends, so
 * the compile-time check of the tables is what keeps each item in its columns. No changing state
 * is shared; a refusal travels back through the string parameter.
 */
#include "leveling/editors/lvleditorlayout.h"

#include <array>

#include "leveling/editors/storedlength.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/texthelpers.h"

namespace {

// Text, Number and Typed each build an item for one LvlItemWrite value. In the tables below,
// element n of a column array is item n; element 0 is no item.
constexpr LvlEditorItem Text(LvlColumn c, int mask) {
  return {c, mask, false, LvlItemWrite::Field, ""};
}
constexpr LvlEditorItem Number(LvlColumn c, int mask, std::string_view pattern) {
  return {c, mask, false, LvlItemWrite::Format, pattern};
}
constexpr LvlEditorItem Typed(LvlColumn c, int mask) {
  return {c, mask, false, LvlItemWrite::AsTyped, ""};
}
// Works on a copy, so it can wrap Number inside a constant table. The rebuild does not look at the
// flag: a locked item's text is written like any other.
constexpr LvlEditorItem Locked(LvlEditorItem item) {
  item.locked = true;
  return item;
}

constexpr auto kAgencyItems = std::to_array<LvlEditorItem>({Typed(kLvlAgencyColumns[1], 9)});

// The B record's height of instrument is written "0.00", as the field-file
// writers write it: one decimal would drop the second on every save.
constexpr auto kBeginItems = std::to_array<LvlEditorItem>({
    Text(kLvlBeginColumns[1], 8),
    Text(kLvlBeginColumns[2], 8),
    Number(kLvlBeginColumns[3], 1, "###0"),
    Text(kLvlBeginColumns[4], 9),
    Number(kLvlBeginColumns[5], 7, "##0.0"),
    Text(kLvlBeginColumns[6], 1),
    Text(kLvlBeginColumns[7], 1),
    Text(kLvlBeginColumns[8], 1),
    Text(kLvlBeginColumns[9], 1),
    Text(kLvlBeginColumns[10], 1),
    Number(kLvlBeginColumns[11], 3, "0.00"),
    Number(kLvlBeginColumns[12], 3, "0.0"),
    Number(kLvlBeginColumns[13], 3, "0.0"),
    Text(kLvlBeginColumns[14], 8),
});

// The collimation record's temperature takes no minus sign (digit 3).
constexpr auto kCollimationItems = std::to_array<LvlEditorItem>({
    Text(kLvlCollimationColumns[1], 1),
    Text(kLvlCollimationColumns[2], 9),
    Text(kLvlCollimationColumns[3], 1),
    Text(kLvlCollimationColumns[4], 1),
    Number(kLvlCollimationColumns[5], 7, "#0.000"),
    Text(kLvlCollimationColumns[6], 8),
    Number(kLvlCollimationColumns[7], 3, "##0.0"),
    Text(kLvlCollimationColumns[8], 8),
    Typed(kLvlCollimationColumns[9], 9),
});

// The fourteen patterns take 68 characters and a blank follows each, so from column 3 the last
// item starts in column 85 and is shown through column 92.
constexpr auto kOldSetupItems = std::to_array<LvlEditorItem>({
    Number(kLvlOldSetupColumns[1], 1, "#0"),
    Number(kLvlOldSetupColumns[2], 3, "#0.00"),
    Number(kLvlOldSetupColumns[3], 3, "#0.00"),
    Number(kLvlOldSetupColumns[4], 7, "##0.00"),
    Number(kLvlOldSetupColumns[5], 3, "####0.00"),
    Number(kLvlOldSetupColumns[6], 7, "##0.00"),
    Number(kLvlOldSetupColumns[7], 7, "##0.0"),
    Number(kLvlOldSetupColumns[8], 7, "##0.0"),
    Number(kLvlOldSetupColumns[9], 3, "#0.00000"),
    Number(kLvlOldSetupColumns[10], 3, "#0.00000"),
    Number(kLvlOldSetupColumns[11], 1, "#0"),
    Number(kLvlOldSetupColumns[12], 3, "0.0"),
    Number(kLvlOldSetupColumns[13], 1, "#0"),
    Number(kLvlOldSetupColumns[14], 3, "0.0"),
    Typed(kLvlOldSetupColumns[15], 7),
});

constexpr auto kEndItems = std::to_array<LvlEditorItem>({
    Number(kLvlEndColumns[1], 1, "###0"),
    Text(kLvlEndColumns[2], 9),
    Number(kLvlEndColumns[3], 7, "##0.0"),
    Text(kLvlEndColumns[4], 1),
    Text(kLvlEndColumns[5], 1),
    Text(kLvlEndColumns[6], 1),
    Number(kLvlEndColumns[7], 1, "##0"),
    Number(kLvlEndColumns[8], 7, "##0.0"),
    Number(kLvlEndColumns[9], 3, "###0.0"),
    Number(kLvlEndColumns[10], 7, "###0.00000"),
    Number(kLvlEndColumns[11], 7, "##0.0"),
    Number(kLvlEndColumns[12], 7, "##0.0"),
    Text(kLvlEndColumns[13], 8),
    Number(kLvlEndColumns[14], 1, "0"),
});

// Uses all 16 item places, so one more item would fail WellFormed. Items 7 and 10 accept digits
// and points but are written as text, so the number test does not reach them.
constexpr auto kInstrumentItems = std::to_array<LvlEditorItem>({
    Text(kLvlInstrumentColumns[1], 1),
    Text(kLvlInstrumentColumns[2], 9),
    Text(kLvlInstrumentColumns[3], 1),
    Text(kLvlInstrumentColumns[4], 8),
    Text(kLvlInstrumentColumns[5], 1),
    Text(kLvlInstrumentColumns[6], 9),
    Text(kLvlInstrumentColumns[7], 3),
    Text(kLvlInstrumentColumns[8], 1),
    Text(kLvlInstrumentColumns[9], 9),
    Text(kLvlInstrumentColumns[10], 3),
    Text(kLvlInstrumentColumns[11], 8),
    Number(kLvlInstrumentColumns[12], 3, "0.00"),
    Text(kLvlInstrumentColumns[13], 8),
    Text(kLvlInstrumentColumns[14], 8),
    Text(kLvlInstrumentColumns[15], 1),
    Text(kLvlInstrumentColumns[16], 1),
});

// A single item written as typed is shown from column 3 to column 92, 90 characters, whatever
// width its column states.
constexpr auto kLineTitleItems = std::to_array<LvlEditorItem>({Typed(kLvlLineTitleColumns[1], 9)});
constexpr auto kNoteItems = std::to_array<LvlEditorItem>({Typed(kLvlNoteColumns[1], 9)});

// Items 6-10 repeat the patterns and digits of items 1-5; a change to one group usually concerns
// the other and the mask text too.
constexpr auto kOffsetItems = std::to_array<LvlEditorItem>({
    Number(kLvlOffsetColumns[1], 1, "###0"),
    Number(kLvlOffsetColumns[2], 3, "#0.00000"),
    Number(kLvlOffsetColumns[3], 1, "#0"),
    Number(kLvlOffsetColumns[4], 3, "0.00"),
    Text(kLvlOffsetColumns[5], 8),
    Number(kLvlOffsetColumns[6], 1, "###0"),
    Number(kLvlOffsetColumns[7], 3, "#0.00000"),
    Number(kLvlOffsetColumns[8], 1, "#0"),
    Number(kLvlOffsetColumns[9], 3, "0.00"),
    Text(kLvlOffsetColumns[10], 8),
    Text(kLvlOffsetColumns[11], 9),
});

// Both items are fitted to their widths; the first could not be written as typed, since a second
// one follows it.
constexpr auto kProjectItems = std::to_array<LvlEditorItem>({
    Text(kLvlProjectColumns[1], 9),
    Text(kLvlProjectColumns[2], 9),
});

// A setup: the rod readings, counts, standard errors and distances are shown
// locked; the setup number and the probe temperatures can be edited.
#define PV_SETUP_ITEMS                                                                           \
  Number(kLvlSetupColumns[1], 1, "##0"), Locked(Number(kLvlSetupColumns[2], 3, "0.00000")),      \
      Locked(Number(kLvlSetupColumns[3], 1, "#0")),                                              \
      Locked(Number(kLvlSetupColumns[4], 3, "0.00")),                                            \
      Locked(Number(kLvlSetupColumns[5], 3, "#0.00")),                                           \
      Locked(Number(kLvlSetupColumns[6], 3, "0.00000")),                                         \
      Locked(Number(kLvlSetupColumns[7], 1, "#0")),                                              \
      Locked(Number(kLvlSetupColumns[8], 3, "0.00")),                                            \
      Locked(Number(kLvlSetupColumns[9], 3, "#0.00")), Number(kLvlSetupColumns[10], 7, "##0.0"), \
      Number(kLvlSetupColumns[11], 7, "##0.0")

// The eleven shared items end in column 60, so these two readings take columns 62-68 and 70-76.
// Pattern "0.00000" puts their points in columns 63 and 71, the two places LvlHighScale looks at.
constexpr auto kHighScaleSetupItems = std::to_array<LvlEditorItem>({
    PV_SETUP_ITEMS,
    Locked(Number(kLvlSetupColumns[12], 3, "0.00000")),
    Locked(Number(kLvlSetupColumns[13], 3, "0.00000")),
});
// Item 12 starts in column 62 here as well, so the same columns hold either a reading or the
// comment.
constexpr auto kCommentSetupItems = std::to_array<LvlEditorItem>({
    PV_SETUP_ITEMS,
    Text(kLvlSetupComment, 9),
});
#undef PV_SETUP_ITEMS

// S is absent because it has two layouts; LvlEditorLayoutOf answers it before searching this
// table.
constexpr LvlEditorLayout kLayouts[] = {
    {'A', "9000000000000000", 3, kAgencyItems},      {'B', "8819711111333800", 3, kBeginItems},
    {'C', "1911783890000000", 3, kCollimationItems}, {'D', "1337377733131370", 3, kOldSetupItems},
    {'E', "1971111737778100", 3, kEndItems},         {'I', "1918193193838811", 3, kInstrumentItems},
    {'L', "9000000000000000", 3, kLineTitleItems},   {'N', "9000000000000000", 3, kNoteItems},
    {'O', "13138131389", 3, kOffsetItems},           {'P', "9900000000000000", 3, kProjectItems},
};
constexpr LvlEditorLayout kHighScaleSetup{'S', "13133313377330000", 2, kHighScaleSetupItems};
constexpr LvlEditorLayout kCommentSetup{'S', "13133313377900000", 2, kCommentSetupItems};

// Items one blank apart from the first column, each pattern as wide as its
// columns, only the last item written as typed, the mask text agreeing with
// the items' digits, within the editor's 16 items and the record's 92 columns.
constexpr bool WellFormed(const LvlEditorLayout& l) {
  if (l.items.empty() || l.items.size() > kLvlEditorMaxItems) return false;
  // The mask may be longer than the item list; surplus digits pair with no item.
  if (l.fieldMask.size() < l.items.size()) return false;
  int next = l.firstColumn;
  for (std::size_t i = 0; i < l.items.size(); ++i) {
    const LvlEditorItem& it = l.items[i];
    if (it.column.start != next) return false;
    if (it.column.start + it.column.width - 1 > kLvlRecordWidth) return false;
    if (it.write == LvlItemWrite::Format &&
        it.pattern.size() != static_cast<std::size_t>(it.column.width))
      return false;
    // Text written as typed has no fixed length, so an item after it would have no fixed column.
    if (it.write == LvlItemWrite::AsTyped && i + 1 != l.items.size()) return false;
    if (l.fieldMask[i] - '0' != it.mask) return false;
    // An item in columns 3-6 makes 8 the next start, leaving column 7 for the blank.
    next = it.column.start + it.column.width + 1;
  }
  return true;
}

constexpr bool AllWellFormed() {
  for (const LvlEditorLayout& l : kLayouts)
    if (!WellFormed(l)) return false;
  return WellFormed(kHighScaleSetup) && WellFormed(kCommentSetup);
}
// A table or column change that breaks a rule stops the build here; the functions below do not
// test a layout again.
static_assert(AllWellFormed());

// The last column is included: start 62 and width 7 give "columns 62-68".
std::string ColumnRange(const LvlColumn& c) {
  if (c.width == 1) return "column " + std::to_string(c.start);
  return "columns " + std::to_string(c.start) + "-" + std::to_string(c.start + c.width - 1);
}

}  // namespace

bool LvlNumberText(std::string_view text) {
  const std::string t = TrimBlanks(text);
  if (t.empty()) return true;
  std::size_t i = t[0] == '-' || t[0] == '+' ? 1 : 0;
  bool digit = false, point = false;
  for (; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9') digit = true;
    else if (t[i] == '.' && !point) point = true;
    else return false;
  }
  // A lone "-" or "." arrives here without a digit and is refused, while "5." and "-.5" pass.
  return digit;
}

// The result points into the constant tables, so it stays valid for the whole run and is not the
// caller's to free. It is null only for a letter missing from kLayouts; `highScale` matters for S
// alone.
const LvlEditorLayout* LvlEditorLayoutOf(char letter, bool highScale) {
  if (letter == 'S') return highScale ? &kHighScaleSetup : &kCommentSetup;
  for (const LvlEditorLayout& l : kLayouts)
    if (l.letter == letter) return &l;
  return nullptr;
}

bool LvlHighScale(std::string_view record) {
  // Column n is index n - 1; the size test comes first because index 70 needs 71 characters.
  return record.size() >= 71 && record[62] == '.' && record[70] == '.';
}

LvlEditorView LvlEditorViewOf(std::string_view record) {
  LvlEditorView view;
  // A small letter finds its layout too, and the rebuild then writes the layout's capital in
  // column 1.
  view.letter = UpperCase1252(record.substr(0, record.empty() ? 0 : 1));
  view.highScale = LvlHighScale(record);
  view.layout = view.letter.empty() ? nullptr : LvlEditorLayoutOf(view.letter[0], view.highScale);
  if (!view.layout) return view;
  for (const LvlEditorItem& it : view.layout->items) {
    const int width =
        it.write == LvlItemWrite::AsTyped ? kLvlRecordWidth - it.column.start + 1 : it.column.width;
    view.items.emplace_back(MidText(record, it.column.start, width));
  }
  return view;
}

std::string RebuildLvlRecord(const LvlEditorLayout& layout, const std::vector<std::string>& items,
                             std::string& refusal) {
  refusal.clear();
  std::string record(1, layout.letter);
  // S goes without this blank because its first item starts in column 2.
  if (layout.firstColumn == 3) record += ' ';
  for (std::size_t i = 0; i < layout.items.size(); ++i) {
    const LvlEditorItem& it = layout.items[i];
    const std::string text = i < items.size() ? items[i] : std::string();
    // A line break would end the record inside the item; a number field
    // takes a number ("ARTY" would stand in its columns and read as 0).
    if (text.find_first_of("\r\n") != std::string::npos) {
      refusal = std::string(it.column.caption) + ": a line break cannot be part of " +
                ColumnRange(it.column) + ".";
      return "";
    }
    // The test comes before PadFormat, so text that is no number never reaches the pattern.
    if (it.write == LvlItemWrite::Format && !LvlNumberText(BlankNuls(text))) {
      refusal = std::string(it.column.caption) + ": \"" + TrimBlanks(text) + "\" is not a number.";
      return "";
    }
    std::string written;
    switch (it.write) {
      case LvlItemWrite::Field:
        written = PadField(text, it.column.width);
        break;
      case LvlItemWrite::Format:
        written = PadFormat(BlankNuls(text), it.pattern);
        break;
      case LvlItemWrite::AsTyped:
        written = text;
        break;
    }
    // A pattern does not cut a number: 1000 under "##0.0" becomes "1000.0", six characters for
    // five columns, and would push every later item to the right.
    if (it.write != LvlItemWrite::AsTyped &&
        written.size() > static_cast<std::size_t>(it.column.width)) {
      refusal = std::string(it.column.caption) + ": \"" + TrimBlanks(text) + "\" does not fit in " +
                ColumnRange(it.column) + ".";
      return "";
    }
    if (i > 0) record += ' ';
    record += written;
  }
  return record;
}

std::string EditedLvlRecord(const LvlEditorLayout& layout, std::string_view stored,
                            const std::vector<std::string>& shown,
                            const std::vector<std::string>& items, std::string& refusal) {
  std::string record = RebuildLvlRecord(layout, items, refusal);
  if (!refusal.empty()) {
    // An item refused only in the form the rebuild gives it, and left as it
    // was shown, is written as it stands: the refusal stays for an item
    // that was changed.
    std::vector<std::string> changed = items;
    for (std::size_t i = 0; i < changed.size() && i < shown.size(); ++i)
      if (changed[i] == shown[i]) changed[i].clear();
    record = RebuildLvlRecord(layout, changed, refusal);
    if (!refusal.empty()) return "";
  }
  // The columns of each item left as shown, as the record held them; an
  // item written as typed is its text already.
  for (std::size_t i = 0; i < layout.items.size() && i < items.size() && i < shown.size(); ++i) {
    const LvlEditorItem& it = layout.items[i];
    if (it.write == LvlItemWrite::AsTyped || items[i] != shown[i]) continue;
    const auto at = static_cast<std::size_t>(it.column.start - 1);
    const auto width = static_cast<std::size_t>(it.column.width);
    if (record.size() < at + width) break;
    std::string piece(MidText(stored, it.column.start, it.column.width));
    // A stored record may end inside or before this item; filling the piece to full width keeps
    // the replacement from shifting later columns.
    piece.resize(width, ' ');
    record.replace(at, width, piece);
  }
  // No blanks added at the end (and nothing after its last item).
  KeepStoredLength(record, stored.size());
  return record;
}

// These numbers count from 1 and match kBeginItems and kEndItems, where a "###0" number stands
// directly before its designation. The static assertion does not cover them, so reordering those
// tables means changing them here.
LvlDesignationItems LvlDesignationItemsOf(std::string_view letter) {
  if (letter == "B") return {3, 4};
  if (letter == "E") return {1, 2};
  return {0, 0};
}

int LvlDesignationSsn(std::string_view numberText) {
  const double value = Val(numberText);
  // The range is tested before rounding, and the two limits act differently: 40000 becomes mark 0,
  // while 12000 survives this line and gives -1 below.
  const int n = value < -32768.5 || value >= 32767.5 ? 0 : CIntRound(value);
  return n >= 0 && n <= 9999 ? n : -1;
}
