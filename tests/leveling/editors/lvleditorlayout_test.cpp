// The field-file record editor's layouts and rebuild: the typing digits of a
// FieldTypeMask, the items each record letter shows, every letter read and
// rebuilt unchanged byte for byte, edited items written back into their
// columns, refusals of values wider than their columns, bad lines.
#include "leveling/editors/lvleditorlayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "leveling/editors/fieldtypemask.h"
#include "lvleditorlines.h"

namespace {

using namespace pvtest;

std::string RebuildOf(const std::string& record, std::string* refusal = nullptr) {
  const LvlEditorView view = LvlEditorViewOf(record);
  if (!view.layout) return "<no layout>";
  std::string why;
  std::string line = RebuildLvlRecord(*view.layout, view.items, why);
  if (refusal) *refusal = why;
  return line;
}

// The record with item `item` (from 1) replaced by `text`, rebuilt.
std::string EditedLvl(const std::string& record, int item, const std::string& text,
                      std::string* refusal = nullptr) {
  LvlEditorView view = LvlEditorViewOf(record);
  if (!view.layout) return "<no layout>";
  view.items.at(static_cast<std::size_t>(item - 1)) = text;
  std::string why;
  std::string line = RebuildLvlRecord(*view.layout, view.items, why);
  if (refusal) *refusal = why;
  return line;
}

std::string Cols(const std::string& line, int first, int last) {
  return line.size() >= static_cast<std::size_t>(first)
             ? line.substr(static_cast<std::size_t>(first - 1),
                           static_cast<std::size_t>(last - first + 1))
             : std::string();
}

}  // namespace

TEST(LvlEditorMask, DigitsAreThresholds) {
  struct Case {
    int digit;
    const char* accepted;  // of "0.-Aa "
  };
  // Characters tried: a digit, a point, a minus, a capital, a small letter, a blank.
  const Case cases[] = {{0, "     Y"}, {1, "Y    Y"}, {2, "YY   Y"}, {3, "YY   Y"}, {4, "YYY  Y"},
                        {5, "YYY  Y"}, {6, "YYY  Y"}, {7, "YYY  Y"}, {8, "   YYY"}, {9, "YYYYYY"}};
  const char tried[] = {'5', '.', '-', 'Q', 'q', ' '};
  for (const Case& c : cases)
    for (int k = 0; k < 6; ++k) {
      const int got = FieldTypeMaskAccepts(c.digit, tried[k]);
      EXPECT_EQ(got >= 0, c.accepted[k] == 'Y') << "digit " << c.digit << " char " << tried[k];
    }
  EXPECT_EQ(FieldTypeMaskAccepts(9, 'a'), 'A');
  EXPECT_EQ(FieldTypeMaskAccepts(8, 'z'), 'Z');
  // Other printable characters, and control characters, are the window's.
  for (int code : {37, 43, 44, 47, 0xE9, 13, 8, 0, 27})  // % + , / e-acute CR BS NUL Esc
    EXPECT_EQ(FieldTypeMaskAccepts(9, code), -1);
  // Positions past the mask and non-digits count as 0.
  EXPECT_EQ(FieldTypeMaskDigit("19", 2), 9);
  EXPECT_EQ(FieldTypeMaskDigit("19", 3), 0);
  EXPECT_EQ(FieldTypeMaskDigit("1x", 2), 0);
  EXPECT_EQ(FieldTypeMaskDigit("19", 0), 0);
  EXPECT_EQ(FieldTypeMaskDigit("", 1), 0);
}

TEST(LvlEditorLayout, EveryLetterInItsWrittenFormComesBackUnchanged) {
  for (const std::string* line : {&kLvlA, &kLvlB, &kLvlC, &kLvlD, &kLvlE, &kLvlI, &kLvlL, &kLvlN,
                                  &kLvlO, &kLvlP, &kLvlSHigh, &kLvlSComment}) {
    std::string refusal;
    EXPECT_EQ(RebuildOf(*line, &refusal), *line);
    EXPECT_EQ(refusal, "");
  }
  EXPECT_EQ(kLvlP.size(), 79u);
  EXPECT_EQ(kLvlSComment.size(), 90u);
}

TEST(LvlEditorLayout, ItemsCaptionsMasksAndLocks) {
  struct Case {
    const std::string* line;
    std::size_t items;
    const char* mask;
    const char* firstCaption;
    const char* lastCaption;
  };
  const Case cases[] = {
      {&kLvlA, 1, "9000000000000000", "Agency Name", "Agency Name"},
      {&kLvlB, 14, "8819711111333800", "Observer's Initials (aaa)", "Source of Temps (P,O)"},
      {&kLvlC, 9, "1911783890000000", "Inst Code (nnn)", "Comments"},
      {&kLvlD, 15, "1337377733131370", "Setup number (nn)", "Partial Ref Corr."},
      {&kLvlE, 14, "1971111737778100", "Survey Point No. (nnnn)", "Ending Rod On Mark (1 or 2)"},
      {&kLvlI, 16, "1918193193838811", "Instrument Code (nnn)", "Class (n)"},
      {&kLvlL, 1, "9000000000000000", "Level line title", "Level line title"},
      {&kLvlN, 1, "9000000000000000", "Note", "Note"},
      {&kLvlO, 11, "13138131389", "Backsight SSN (nnnn)", "Comments"},
      {&kLvlP, 2, "9900000000000000", "Accession number", "Project title"},
      {&kLvlSHigh, 13, "13133313377330000", "Setup number (nn)", "FS-High scale"},
      {&kLvlSComment, 12, "13133313377900000", "Setup number (nn)", "Comments"},
  };
  for (const Case& c : cases) {
    const LvlEditorView v = LvlEditorViewOf(*c.line);
    ASSERT_NE(v.layout, nullptr) << *c.line;
    EXPECT_EQ(v.layout->items.size(), c.items) << *c.line;
    EXPECT_EQ(v.items.size(), c.items);
    EXPECT_EQ(v.layout->fieldMask, c.mask);
    EXPECT_EQ(v.layout->items.front().column.caption, c.firstCaption);
    EXPECT_EQ(v.layout->items.back().column.caption, c.lastCaption);
  }
  // A setup shows its readings, counts, errors and distances locked; the
  // high-scale readings stay locked, a comment can be edited.
  const LvlEditorView high = LvlEditorViewOf(kLvlSHigh);
  EXPECT_TRUE(high.highScale);
  for (std::size_t i = 0; i < 13; ++i)
    EXPECT_EQ(high.layout->items[i].locked, !(i == 0 || i == 9 || i == 10)) << "item " << i + 1;
  const LvlEditorView comment = LvlEditorViewOf(kLvlSComment);
  EXPECT_FALSE(comment.highScale);
  EXPECT_FALSE(comment.layout->items[11].locked);
  EXPECT_EQ(comment.items[11], "TURNING POINT ON ROCK        ");
  // No other letter locks an item.
  for (const std::string* line : {&kLvlB, &kLvlC, &kLvlI, &kLvlO})
    for (const LvlEditorItem& it : LvlEditorViewOf(*line).layout->items) EXPECT_FALSE(it.locked);
}

TEST(LvlEditorLayout, SetupLayoutFollowsThePointsInColumns63And71) {
  std::string s = kLvlSHigh;
  EXPECT_EQ(LvlEditorViewOf(s).items.size(), 13u);
  s[62] = '5';  // no point in column 63
  EXPECT_EQ(LvlEditorViewOf(s).items.size(), 12u);
  // A setup that ends before column 71 has comments.
  EXPECT_EQ(LvlEditorViewOf(kLvlSHigh.substr(0, 70)).items.size(), 12u);
  EXPECT_FALSE(LvlHighScale(kLvlSHigh.substr(0, 70)));
}

TEST(LvlEditorLayout, ItemsShowTheirColumnsAsTheyStand) {
  const LvlEditorView b = LvlEditorViewOf(kLvlB);
  EXPECT_EQ(b.letter, "B");
  EXPECT_EQ(b.items[2], "  12");
  EXPECT_EQ(b.items[3], "K 123                    ");
  EXPECT_EQ(b.items[10], "1.45");
  // A record that ends inside an item gives what there is, before it "".
  const LvlEditorView cut = LvlEditorViewOf(kLvlB.substr(0, 19));
  EXPECT_EQ(cut.items[3], "K 12");
  EXPECT_EQ(cut.items[4], "");
  // The letter is upper-cased; a blank line or an unknown letter has no items.
  EXPECT_EQ(LvlEditorViewOf("b" + kLvlB.substr(1)).letter, "B");
  EXPECT_EQ(LvlEditorViewOf("").letter, "");
  EXPECT_EQ(LvlEditorViewOf("").layout, nullptr);
  EXPECT_EQ(LvlEditorViewOf("X 12").layout, nullptr);
  EXPECT_EQ(LvlEditorViewOf("X 12").letter, "X");
  EXPECT_EQ(LvlEditorViewOf(" B").layout, nullptr);
}

TEST(LvlEditorLayout, EditedItemsGoBackIntoTheirColumns) {
  struct Case {
    const char* what;
    const std::string* record;
    int item;
    std::string typed;
    int first, last;
    std::string written;
  };
  const Case cases[] = {
      {"a missing temperature of -99 fills its columns", &kLvlB, 5, "-99", 42, 46, "-99.0"},
      {"a blank number is blanks of its pattern", &kLvlB, 5, "", 42, 46, "     "},
      {"a blank text is blanks of its width", &kLvlB, 1, "  ", 3, 5, "   "},
      {"a number is right-aligned and rounded", &kLvlE, 10, "-1.2", 66, 75, "  -1.20000"},
      {"a text is trimmed and left-aligned", &kLvlB, 4, "  K 123", 16, 40,
       "K 123                    "},
      {"a text is cut to its width", &kLvlB, 4, "A DESIGNATION LONGER THAN ITS FIELD", 16, 40,
       "A DESIGNATION LONGER THAN"},
      {"O comments are cut to 29", &kLvlO, 11, std::string(35, 'X'), 51, 80, std::string(29, 'X')},
      // The height of instrument keeps two decimals (it used to lose one).
      {"height of instrument 1.45", &kLvlB, 11, "1.45", 66, 69, "1.45"},
      {"height of instrument 1.4", &kLvlB, 11, "1.4", 66, 69, "1.40"},
      {"a setup number is right-aligned after the letter", &kLvlSHigh, 1, "7", 1, 5, "S  7 "},
      {"probe heights under 0.0", &kLvlB, 12, ".3", 71, 73, "0.3"},
      {"rod on the ending mark", &kLvlE, 14, "2", 91, 91, "2"},
      {"a high-scale reading", &kLvlSHigh, 13, "4.5", 70, 76, "4.50000"},
  };
  for (const Case& c : cases) {
    std::string refusal;
    const std::string line = EditedLvl(*c.record, c.item, c.typed, &refusal);
    EXPECT_EQ(refusal, "") << c.what;
    EXPECT_EQ(Cols(line, c.first, c.last), c.written) << c.what;
    // Later columns never move.
    if (c.last < 80) {
      EXPECT_EQ(line.substr(static_cast<std::size_t>(c.last)),
                c.record->substr(static_cast<std::size_t>(c.last)))
          << c.what;
    }
  }
}

TEST(LvlEditorLayout, ItemsWrittenAsTypedKeepTheirLength) {
  // A comment shorter than its columns makes a shorter line, a longer one a
  // longer line; leading and trailing blanks stay.
  EXPECT_EQ(EditedLvl(kLvlC, 9, "OK"), kLvlC.substr(0, 44) + "OK");
  EXPECT_EQ(EditedLvl(kLvlC, 9, " OK  "), kLvlC.substr(0, 44) + " OK  ");
  EXPECT_EQ(EditedLvl(kLvlN, 1, "  x"), "N   x");
  const std::string longTitle(78, 'T');
  EXPECT_EQ(EditedLvl(kLvlL, 1, longTitle), "L " + longTitle);
  // A title or note longer than the old 68 shown characters comes back whole.
  EXPECT_EQ(RebuildOf("L " + longTitle), "L " + longTitle);
  EXPECT_EQ(RebuildOf("N " + std::string(90, 'n')), "N " + std::string(90, 'n'));
  EXPECT_EQ(RebuildOf("A " + std::string(80, 'a')), "A " + std::string(80, 'a'));
}

TEST(LvlEditorLayout, TheLineNumberOfAFindingIsNotCarriedOver) {
  std::string marked = kLvlE;
  marked.resize(92, ' ');
  marked += "   12";
  EXPECT_EQ(RebuildOf(marked), kLvlE);
  std::string note = kLvlN;
  note.resize(92, ' ');
  EXPECT_EQ(RebuildOf(note + "    7"), note);
}

TEST(LvlEditorLayout, ValuesWiderThanTheirColumnsAreRefusedByCaption) {
  struct Case {
    const std::string* record;
    int item;
    const char* typed;
    const char* refusal;
  };
  const Case cases[] = {
      {&kLvlC, 5, "-12.345",
       "collimation mm/m (sn.nnn): \"-12.345\" does not fit in columns 28-33."},
      {&kLvlB, 3, "12345", "Survey Point number (nnnn): \"12345\" does not fit in columns 11-14."},
      {&kLvlE, 14, "12", "Ending Rod On Mark (1 or 2): \"12\" does not fit in column 91."},
      {&kLvlB, 11, "12.5", "Height of Instr. (n.nn): \"12.5\" does not fit in columns 66-69."},
      {&kLvlSHigh, 10, "-100", "Lower Probe Temp (nnn.n): \"-100\" does not fit in columns 50-54."},
      // A number item takes a number: "ARTY" pasted into a probe
      // temperature was written there and read as 0, "12a" stood as a
      // point number.
      {&kLvlSHigh, 10, "ARTY", "Lower Probe Temp (nnn.n): \"ARTY\" is not a number."},
      {&kLvlB, 3, "12a", "Survey Point number (nnnn): \"12a\" is not a number."},
      {&kLvlSHigh, 11, "1,5", "Upper Probe Temp (nnn.n): \"1,5\" is not a number."},
      // A line break would end the record inside the item.
      {&kLvlN, 1, "LINE ONE\r\nLINE TWO", "Note: a line break cannot be part of columns 3-80."},
  };
  for (const Case& c : cases) {
    std::string refusal;
    EXPECT_EQ(EditedLvl(*c.record, c.item, c.typed, &refusal), "");
    EXPECT_EQ(refusal, c.refusal);
  }
  // The widest value that fits is taken.
  std::string refusal;
  EXPECT_EQ(Cols(EditedLvl(kLvlC, 5, "-9.999", &refusal), 28, 33), "-9.999");
  EXPECT_EQ(refusal, "");
}

TEST(LvlEditorLayout, BadLinesAreShownAndRebuiltWithoutHarm) {
  for (const std::string& line :
       {std::string(), std::string("B"), std::string(200, 'B'), std::string("S"),
        std::string("E\0\0  12\0", 9), std::string("N \xE9t\xE9 \x81\x9D\xFF"),
        std::string(1, '\xFF') + std::string(100, ' '), "B " + std::string(198, '\0'),
        "s" + std::string(199, '.')}) {
    const LvlEditorView v = LvlEditorViewOf(line);
    if (!v.layout) continue;
    std::string refusal;
    const std::string rebuilt = RebuildLvlRecord(*v.layout, v.items, refusal);
    if (refusal.empty()) {
      EXPECT_LE(rebuilt.size(), 92u) << line;
    }
  }
  // Bytes above 127 and NULs in a text written as typed pass unchanged.
  EXPECT_EQ(RebuildOf("N \xE9t\xE9 \x81\x9D\xFF"), "N \xE9t\xE9 \x81\x9D\xFF");
  // Texts that are no numbers are refused when rebuilt, and kept in their
  // columns when left as they were shown: a 200-character setup of points
  // comes back within its 76 columns.
  std::string dots = "S" + std::string(75, '.');
  for (int blank : {5, 13, 16, 21, 27, 35, 38, 43, 49, 55, 61, 69})
    dots[static_cast<std::size_t>(blank - 1)] = ' ';
  std::string why;
  EXPECT_EQ(RebuildOf("s" + std::string(199, '.'), &why), "");
  EXPECT_EQ(why, "Setup number (nn): \"...\" is not a number.");
  const std::string stored = "s" + std::string(199, '.');
  const LvlEditorView view = LvlEditorViewOf(stored);
  ASSERT_TRUE(view.layout);
  EXPECT_EQ(EditedLvlRecord(*view.layout, stored, view.items, view.items, why), dots);
  EXPECT_EQ(why, "");
}

TEST(LvlEditorLayout, DesignationLookUp) {
  EXPECT_EQ(LvlDesignationItemsOf("B").number, 3);
  EXPECT_EQ(LvlDesignationItemsOf("B").designation, 4);
  EXPECT_EQ(LvlDesignationItemsOf("E").number, 1);
  EXPECT_EQ(LvlDesignationItemsOf("E").designation, 2);
  EXPECT_EQ(LvlDesignationItemsOf("S").number, 0);
  EXPECT_EQ(LvlDesignationSsn("12"), 12);
  EXPECT_EQ(LvlDesignationSsn("  12.6"), 13);
  EXPECT_EQ(LvlDesignationSsn("9999"), 9999);
  EXPECT_EQ(LvlDesignationSsn("12345"), -1);
  EXPECT_EQ(LvlDesignationSsn("-3"), -1);
  // Outside the 16-bit range the old conversion gave mark 0.
  EXPECT_EQ(LvlDesignationSsn("99999"), 0);
  EXPECT_EQ(LvlDesignationSsn("-40000"), 0);
}

// A stored record edited: items left as shown keep the record's own
// columns (a point number zero-filled, a short record), changed items are
// written as the rebuild writes them, and the record gains no blanks at its
// end; a line number after the last item is not carried over.
TEST(LvlEditorLayout, AnEditedRecordKeepsTheItemsLeftAsShown) {
  struct Case {
    const char* name;
    std::string stored;
    int item;          // 0: nothing changed
    std::string text;  // the item's new text
    std::string expected;
  };
  const std::string e = "E 0013 SECOND MARK                22.0 1 2 0930   2        830.0    0.50000";
  const std::string b = "B JQP ABC 0012 FIRST MARK                 20.0 1 2 0815 260612 1 0.00";
  std::string eTemperature = e;
  eTemperature.replace(33, 5, "-12.5");
  std::string bHeight = b;
  bHeight.replace(65, 4, "1.50");
  const std::vector<Case> cases = {
      {"E as stored", e, 0, "", e},
      {"B as stored", b, 0, "", b},
      // Columns 70-79 as the record held them; columns 93-97 gone.
      {"B with a line number after it", b + std::string(23, ' ') + "   12", 0, "", b + std::string(10, ' ')},
      {"E, another item changed", e, 3, "-12.5", eTemperature},
      {"B, its height of instrument changed", b, 11, "1.5", bHeight},
      {"E, its point number retyped", e, 1, "13", "E   13" + e.substr(6)},
      {"a letter in lower case", "b" + b.substr(1), 0, "", b},
  };
  for (const Case& c : cases) {
    const LvlEditorView view = LvlEditorViewOf(c.stored);
    ASSERT_TRUE(view.layout) << c.name;
    std::vector<std::string> items = view.items;
    if (c.item > 0) items.at(static_cast<std::size_t>(c.item - 1)) = c.text;
    std::string refusal;
    EXPECT_EQ(EditedLvlRecord(*view.layout, c.stored, view.items, items, refusal), c.expected) << c.name;
    EXPECT_EQ(refusal, "") << c.name;
  }
  // An item changed to a value wider than its columns is refused; one left
  // as shown never is, whatever the rebuild would make of it.
  const LvlEditorView view = LvlEditorViewOf(e);
  std::vector<std::string> items = view.items;
  std::string refusal;
  items[0] = "12345";
  EXPECT_EQ(EditedLvlRecord(*view.layout, e, view.items, items, refusal), "");
  EXPECT_EQ(refusal, "Survey Point No. (nnnn): \"12345\" does not fit in columns 3-6.");
  std::string wide = e;
  wide.replace(58, 6, "123456");
  const LvlEditorView wideView = LvlEditorViewOf(wide);
  EXPECT_EQ(EditedLvlRecord(*wideView.layout, wide, wideView.items, wideView.items, refusal), wide);
  EXPECT_EQ(refusal, "");
}
