// The observation-record editor's layouts and rebuild: every layout tiles
// its record, every code's line already in the written form comes back byte
// for byte, edited items go back into their columns (zero-filled point
// numbers and times, left-aligned texts, right-aligned patterns), refusals
// of values that do not fit, and bad lines.
#include "leveling/editors/tvleditorlayout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "store/programwide.h"
#include "support/testenv.h"
#include "tvleditorlines.h"

namespace {

using namespace pvtest;

// Carries one record from display to rebuild: the layout chosen for it, the code it was chosen by
// and one text per item. A test changes an entry of items and hands all three back to
// RebuildTvlRecord. Item n of the editor is items[n - 1]. The layout pointer is borrowed, not
// owned.
struct TvlShown {
  const TvlEditorLayout* layout;
  std::string code;
  std::vector<std::string> items;
};

// An empty code means that the code is read from the line itself. The fixed project title lets
// tests see where a layout falls back to it.
TvlShown ShowTvl(const std::string& line, bool rodsDat = false, std::string code = "") {
  if (code.empty()) code = TvlRecordCode(line);
  // The reference must stay valid after this call, because its address is returned in the result.
  const TvlEditorLayout& l = TvlEditorLayoutOf(code, rodsDat);
  return {&l, code, TvlEditorItemTexts(l, code, line, "PROJECT TITLE")};
}

// The line with item `item` (from 1) replaced by `text`, rebuilt.
std::string EditedTvl(const std::string& line, int item, const std::string& text,
                      std::string* refusal = nullptr, bool rodsDat = false) {
  // Item 0 edits nothing, so the line goes through display and rebuild as it stands. That is how
  // the round-trip tests call this.
  TvlShown s = ShowTvl(line, rodsDat);
  // at() throws on an item number the layout does not have, so a wrong table entry fails its test
  // instead of writing outside the vector.
  if (item > 0) s.items.at(static_cast<std::size_t>(item - 1)) = text;
  std::string why;
  // The line number, columns 1-6, is no item of the layout and is passed separately. For
  // "000120*41*..." it is "000120"; a shorter line gives what it has.
  std::string out = RebuildTvlRecord(*s.layout, line.substr(0, 6), s.code, s.items, why);
  if (refusal) *refusal = why;
  return out;
}

// Columns count from 1 and both ends belong to the range: 17 to 20 is substr(16, 4). A line that
// ends inside the range gives a shorter piece, and one that ends before it gives an empty string,
// where substr could throw.
std::string TvlCols(const std::string& line, int first, int last) {
  if (line.size() < static_cast<std::size_t>(first)) return {};
  return line.substr(static_cast<std::size_t>(first - 1),
                     static_cast<std::size_t>(last - first + 1));
}

}  // namespace

TEST(TvlEditorLayout, EveryLayoutTilesItsRecord) {
  for (const TvlEditorLayout* l : AllTvlEditorLayouts()) {
    // The rebuild gets one text per item, so the vector is sized from the layout itself.
    const std::vector<std::string> blank(TvlEditorItems(*l).size());
    std::string refusal;
    // The same number and code serve for all layouts, since only the length of the result is
    // checked here.
    const std::string line = RebuildTvlRecord(*l, "10", "41", blank, refusal);
    EXPECT_EQ(refusal, "") << l->caption;
    EXPECT_EQ(line.size(), static_cast<std::size_t>(l->length)) << l->caption;
    // Code 41 reaches this limit with its 20 items.
    EXPECT_LE(TvlEditorItems(*l).size(), 20u);
  }
}

TEST(TvlEditorLayout, EveryCodeInItsWrittenFormComesBackUnchanged) {
  for (const std::string* line :
       {&kTvlHeader, &kTvl10, &kTvl11, &kTvl12, &kTvl15, &kTvl20, &kTvl21, &kTvl22, &kTvl23,
        &kTvl30, &kTvl40, &kTvl41, &kTvl42, &kTvl43, &kTvl90, &kTvl91, &kTvl92}) {
    // Checked first, so that a sample line of the wrong width is reported as such and not as a
    // rebuild error.
    ASSERT_EQ(line->size(), 80u) << *line;
    std::string refusal;
    EXPECT_EQ(EditedTvl(*line, 0, "", &refusal), *line);
    EXPECT_EQ(refusal, "");
  }
  // The last text of this line is six characters from column 102, which ends it at column 107.
  ASSERT_EQ(kTvlRodsDat.size(), 107u);
  // The flag is needed because the line carries code 22, which otherwise selects the 80-column rod
  // standardization layout.
  EXPECT_EQ(EditedTvl(kTvlRodsDat, 0, "", nullptr, true), kTvlRodsDat);
}

TEST(TvlEditorLayout, LayoutsByCode) {
  struct Case {
    std::string code;
    // Matters together with code 22 only: "22" has 10 items without it and 16 with it, while "AB"
    // gives the header even when it is set.
    bool rodsDat;
    const char* caption;
    std::size_t items;
    const char* firstCaption;
  };
  const Case cases[] = {
      {"10", false, "Line Information", 16, "Accession Number (Lnnnnn)"},
      {"11", false, "Line Title", 1, "Line Title"},
      {"13", false, "Line Title Continuation", 1, "Line Title Continuation"},
      {"15", false, "Comments", 1, "Comments"},
      {"20", false, "Instrument Information", 7, "QZV Equipment Code (nnn)"},
      {"21", false, "Rod Information", 7, "QZV Equipment Code (nnn)"},
      {"22", false, "Rod Standardization", 10, "QZV Equipment Code (nnn)"},
      {"22", true, "Rods.dat Editor", 16, "QZV Equipment Code (nnn)"},
      {"23", false, "Rod Calibration", 16, "QZV Equipment Code (nnn)"},
      {"30", false, "Field Abstract", 9, "Survey Pt Number (nnnn)"},
      {"40", false, "Survey Equipment", 15, "Date of Running (yymmdd)"},
      {"41", false, "Section Running", 20, "Date of Running (yymmdd)"},
      {"42", false, "River/Valley Crossing", 10, "Date of Crossing (yymmdd)"},
      {"43", false, "Correction/Rejection", 13, "Date of Running (yymmdd)"},
      {"90", false, "Original Bench Mark", 10, "State (aa)"},
      {"91", false, "Reset Running", 10, "State code (aa)"},
      {"92", false, "Reset Bench Mark", 8, "State (aa)"},
      // Any other code, also a short, mixed or empty one, is the header.
      {"77", false, "", 6, "Data Class"},
      {"4A", false, "", 6, "Data Class"},
      {"1 ", false, "", 6, "Data Class"},
      {"", false, "", 6, "Data Class"},
      {"AB", true, "", 6, "Data Class"},
  };
  for (const Case& c : cases) {
    const TvlEditorLayout& l = TvlEditorLayoutOf(c.code, c.rodsDat);
    EXPECT_EQ(l.caption, c.caption) << c.code;
    EXPECT_EQ(TvlEditorItems(l).size(), c.items) << c.code;
    EXPECT_EQ(TvlEditorItems(l)[0]->caption, c.firstCaption) << c.code;
  }
  // The code is read from columns 8-9 and put in upper case. A line that ends at column 8 gives
  // one character, an empty line none.
  EXPECT_EQ(TvlRecordCode("000010*4a*"), "4A");
  EXPECT_EQ(TvlRecordCode("000010*4"), "4");
  EXPECT_EQ(TvlRecordCode(""), "");
}

TEST(TvlEditorLayout, ItemsShowTheirColumnsAndFixedTexts) {
  // An empty line has no code and so gets the header layout. Its first two items show their fixed
  // texts although the line holds nothing.
  const TvlShown header = ShowTvl("");
  EXPECT_EQ(header.items, (std::vector<std::string>{"VERT", "OBS ", "", "", "", ""}));
  const TvlShown line = ShowTvl(kTvl10);
  EXPECT_EQ(line.items[0], "L12345  ");  // blanks kept
  const TvlShown reset = ShowTvl(kTvl91);
  EXPECT_EQ(reset.items[1], "-");
  EXPECT_EQ(reset.items[5].size(), 32u);  // the agency shows columns 31-62
  // An empty line title shows the project title; a continuation does not.
  EXPECT_EQ(ShowTvl("000030*11*").items[0], "PROJECT TITLE");
  // Seventy blanks fill columns 11-80, so a title of blanks counts as empty just like a missing
  // one.
  EXPECT_EQ(ShowTvl("000030*11*" + std::string(70, ' ')).items[0], "PROJECT TITLE");
  EXPECT_EQ(ShowTvl("000040*12*").items[0], "");
  // Tool tips and locks.
  const std::vector<const TvlEditorRow*> running = TvlEditorItems(TvlEditorLayoutOf("41", false));
  EXPECT_EQ(running[3]->tip, "Letter assigned to time zone");
  const std::vector<const TvlEditorRow*> correction =
      TvlEditorItems(TvlEditorLayoutOf("43", false));
  // Items 5 and 13 are the refraction corrections in columns 29-35 and 71-80. The lock does not
  // reach the rebuild, which still formats a text handed in for item 13.
  for (std::size_t i = 0; i < correction.size(); ++i)
    EXPECT_EQ(correction[i]->locked, i == 4 || i == 12) << i;
  EXPECT_EQ(TvlEditorItems(TvlEditorLayoutOf("91", false))[4]->labelTip, "Optional");
}

TEST(TvlEditorLayout, EditedItemsGoBackIntoTheirColumns) {
  struct Case {
    const char* what;
    const std::string* line;
    // Counted from 1, as EditedTvl expects it.
    int item;
    std::string typed;
    // The range may be wider than the item, to check its neighbours too: the state code stands in
    // 14-16, but its case reads 13-16 and so expects "-009" with the dash.
    int first, last;
    // Has to be as long as the column range, with the padding blanks written out.
    std::string written;
  };
  const std::string refractionRight = [] {
    std::string l = kTvl43;
    // Offset 28 is column 29, and the seven characters fill 29-35 exactly.
    l.replace(28, 7, "  -0.12");
    return l;
  }();
  // Padding and alignment belong to the item, not to its columns: "21" in columns 11-13 becomes
  // "21 " as the instrument code of a 20 record but "021" as the rod code of a 21 record.
  // Elevations get their decimals first and are then right-justified, so "12.3" becomes "12.300"
  // and fills 73-80 as "  12.300".
  const Case cases[] = {
      {"a 75-character title keeps 70", &kTvl11, 1, std::string(75, 'T'), 11, 80,
       std::string(70, 'T')},
      {"a tolerance is left-justified", &kTvl10, 7, "1.5", 42, 45, "1.5 "},
      {"a stadia sum is right-justified", &kTvl41, 14, "123", 49, 53, "  123"},
      // Numbers the record right-justifies keep their places as typed.
      {"a number of setups stays right-justified", &kTvl41, 12, "  4", 45, 47, "  4"},
      {"a number of setups typed left goes right", &kTvl41, 12, "4", 45, 47, "  4"},
      {"a collimation stays right-justified", &kTvl40, 13, ".012", 65, 69, " .012"},
      {"a starting point is zero-filled", &kTvl41, 2, "12", 17, 20, "0012"},
      {"a starting time is zero-filled", &kTvl41, 5, "930", 26, 29, "0930"},
      {"an instrument code is left-justified", &kTvl20, 1, "21", 11, 13, "21 "},
      {"a rod code is zero-filled", &kTvl21, 1, "21", 11, 13, "021"},
      {"a lower-case letter stays", &kTvl41, 4, "r", 25, 25, "r"},
      {"a state code is zero-filled", &kTvl90, 3, "9", 13, 16, "-009"},
      {"the dash is written whatever item 2 holds", &kTvl90, 2, "x", 13, 13, "-"},
      {"an elevation gets three decimals", &kTvl92, 8, "12.3", 73, 80, "  12.300"},
      {"an elevation difference too", &kTvl91, 10, "5", 74, 80, "  5.000"},
      {"an empty plain pattern is blanks", &kTvl90, 8, "", 68, 71, "    "},
      {"an agency of more than 20 is cut", &kTvl20, 5, std::string(25, 'G'), 50, 71,
       std::string(20, 'G') + "  "},
      {"the reset agency keeps six characters", &kTvl91, 6, "AGENCY NAME", 31, 62,
       "AGENCY" + std::string(26, ' ')},
      {"the header datum keeps two", &kTvlHeader, 5, "88 X", 67, 72, "88    "},
      // The partial refraction correction as the observation file writes it.
      {"a partial refraction correction", &kTvl43, 13, "-2.5", 71, 80, "    -2.500"},
      {"a zero partial refraction correction", &kTvl43, 13, "0.000", 71, 80, "     0.000"},
      {"a partial refraction correction below 1", &kTvl43, 13, "0.012", 71, 80, "     0.012"},
  };
  for (const Case& c : cases) {
    std::string refusal;
    const std::string line = EditedTvl(*c.line, c.item, c.typed, &refusal);
    EXPECT_EQ(refusal, "") << c.what;
    EXPECT_EQ(TvlCols(line, c.first, c.last), c.written) << c.what;
    // Cut or padded texts must not move the columns behind them, so the length stays the same
    // after every edit.
    EXPECT_EQ(line.size(), 80u) << c.what;
  }
  // A refraction correction right-justified in 29-35 comes back left-justified.
  EXPECT_EQ(TvlCols(EditedTvl(refractionRight, 0, ""), 29, 35), "-0.12  ");
}

TEST(TvlEditorLayout, PrefixAndGaps) {
  // The line number zero-filled, the code between asterisks.
  const TvlShown s = ShowTvl(kTvl41);
  std::string refusal;
  // The number is passed as "120" and must come out as six digits.
  EXPECT_EQ(RebuildTvlRecord(*s.layout, "120", "41", s.items, refusal).substr(0, 10), "000120*41*");
  // Code 10 or 41 with every item blank: 80 characters, 11-80 blank.
  for (const char* code : {"10", "41"}) {
    const TvlEditorLayout& l = TvlEditorLayoutOf(code, false);
    const std::string line = RebuildTvlRecord(
        l, "000000", code, std::vector<std::string>(TvlEditorItems(l).size()), refusal);
    // Six digits, two asterisks and the two-character code make 10 characters; the 70 blanks bring
    // the record to 80. Blank items are not zero-filled.
    EXPECT_EQ(line, "000000*" + std::string(code) + "*" + std::string(70, ' '));
  }
  // Gap columns come back blank whatever they held.
  std::string filled40 = kTvl40;
  // Offset 62 is column 63: the gap 63-64 lies between the items that end at 62 and start at 65.
  filled40.replace(62, 2, "XX");
  filled40.replace(74, 6, "YYYYYY");
  EXPECT_EQ(EditedTvl(filled40, 0, ""), kTvl40);
  std::string filled22 = kTvl22;
  filled22.replace(51, 1, "Z");
  // Columns 59-80 belong to no item of an 80-column 22 record, whereas the Rods.dat layout keeps
  // texts there.
  filled22.replace(58, 22, std::string(22, 'Z'));
  EXPECT_EQ(EditedTvl(filled22, 0, ""), kTvl22);
  const std::string rods = EditedTvl(kTvlRodsDat, 0, "", nullptr, true);
  // The three gaps are 1, 5 and 1 columns wide, which makes the seven blanks expected.
  EXPECT_EQ(TvlCols(rods, 52, 52) + TvlCols(rods, 65, 69) + TvlCols(rods, 101, 101),
            std::string(7, ' '));
  std::string header = kTvlHeader;
  // The datum keeps only columns 67-68, so 69-72 must be blanked.
  header.replace(68, 4, "WXYZ");
  // The lower-case text in 11-18 is replaced, because the first two header items show fixed texts
  // and not what the line holds.
  header.replace(10, 8, "vertobs ");
  EXPECT_EQ(EditedTvl(header, 0, ""), kTvlHeader);
  // A code no layout names is rebuilt in the header's shape, keeping its code.
  std::string other = kTvlHeader;
  other.replace(7, 2, "77");
  EXPECT_EQ(EditedTvl(other, 0, "").substr(0, 18), "000010*77*VERTOBS ");
  // A code shorter than two characters still keeps the later columns.
  const TvlShown empty = ShowTvl("");
  // An empty line number becomes six blanks, not zeros, and an empty code two blanks. The
  // asterisks thus stay in columns 7 and 10 and the fixed text still starts at 11.
  EXPECT_EQ(RebuildTvlRecord(*empty.layout, "", "", empty.items, refusal),
            "      *  *VERTOBS " + std::string(62, ' '));
}

TEST(TvlEditorLayout, ValuesThatDoNotFitAreRefusedByCaption) {
  struct Case {
    const std::string* line;
    int item;
    const char* typed;
    const char* refusal;
  };
  // Width is judged on the text as it would be written: "123456.7" has eight characters and would
  // fit 73-80, but with three decimals it is "123456.700" and too long. The number check comes
  // before the width check: "2026-06-12" is also too long for its date columns, yet it is refused
  // as no number.
  const Case cases[] = {
      {&kTvl41, 2, "12345", "Survey Pt Number (nnnn): \"12345\" does not fit in columns 17-20."},
      {&kTvl41, 14, "123456", "Sum of BS Stadia Inter.: \"123456\" does not fit in columns 49-53."},
      {&kTvl41, 12, "1234", "Number of Setups (nnn): \"1234\" does not fit in columns 45-47."},
      {&kTvl90, 3, "1234", "3-Digit State Code (nnn): \"1234\" does not fit in columns 14-16."},
      {&kTvl90, 3, "AB", "3-Digit State Code (nnn): \"AB\" is not a number."},
      {&kTvl92, 8, "123456.7",
       "Elev of Replacement BM: \"123456.7\" does not fit in columns 73-80."},
      {&kTvl91, 7, "2026-06-12", "Date of Observation (yyyymmdd): \"2026-06-12\" is not a number."},
  };
  for (const Case& c : cases) {
    std::string refusal;
    // A refused rebuild returns an empty line, never a partly filled one.
    EXPECT_EQ(EditedTvl(*c.line, c.item, c.typed, &refusal), "");
    EXPECT_EQ(refusal, c.refusal);
  }
  const TvlShown s = ShowTvl(kTvl41);
  std::string refusal;
  // The line number is no item, so its refusal uses a name of its own, with columns 1-6.
  EXPECT_EQ(RebuildTvlRecord(*s.layout, "1234567", "41", s.items, refusal), "");
  EXPECT_EQ(refusal, "Line No.: \"1234567\" does not fit in columns 1-6.");
}

TEST(TvlEditorLayout, TheSupportFoldersRodsDatOnly) {
  // The support path is shared by the whole program; it is put back at the end so that later tests
  // do not see the temporary folder.
  const auto saved = strSupportPath;
  const std::filesystem::path support = MakeTempDir("tvlsupport");
  const std::filesystem::path other = MakeTempDir("tvlother");
  WriteBytes(support / "Rods.dat", kTvlRodsDat + "\r\n");
  WriteBytes(other / "Rods.dat", kTvlRodsDat + "\r\n");
  strSupportPath = support.string() + "/";
  EXPECT_TRUE(IsSupportRodsDat((support / "Rods.dat").string()));
  // The name is matched without regard to case, although the file was written as "Rods.dat".
  EXPECT_TRUE(IsSupportRodsDat((support / "rods.dat").string()));
  // Same name and same bytes, so the folder alone decides here.
  EXPECT_FALSE(IsSupportRodsDat((other / "Rods.dat").string()));
  EXPECT_FALSE(IsSupportRodsDat((support / "inst.dat").string()));
  EXPECT_FALSE(IsSupportRodsDat(""));
  strSupportPath = saved;
}

TEST(TvlEditorLayout, BadLinesAreShownAndRebuiltWithoutHarm) {
  // The line with NULs is given its length, 16, because construction from a plain literal would
  // stop at the first NUL. In the 91 line the dash after \x81 ends the escape; without it the
  // letters abc would be read as further hex digits.
  for (const std::string& line :
       {std::string(), std::string("0000"), std::string("000010*41"), std::string(200, '*'),
        std::string("000010*41*\0\0\0\0\0\0", 16), std::string("000010*91*\xE9\xFF\x81-abc"),
        "000010*41*260612ab12cd12" + std::string(100, 'z')}) {
    const TvlShown s = ShowTvl(line);
    std::string refusal;
    const std::string rebuilt = RebuildTvlRecord(
        *s.layout, line.substr(0, std::min<std::size_t>(6, line.size())), s.code, s.items, refusal);
    // A refusal is an accepted outcome for such lines. Where the rebuild succeeds, the record must
    // have its 80 columns, whether the line was empty or 200 characters long.
    if (refusal.empty()) {
      EXPECT_EQ(rebuilt.size(), 80u) << line;
    }
  }
  // Letters in numeric columns are kept where they fit.
  std::string letters = kTvl41;
  // Columns 17-20, a point number. Its four characters leave nothing to zero-fill, and letters are
  // accepted here, unlike in a state code.
  letters.replace(16, 4, "12ab");
  EXPECT_EQ(EditedTvl(letters, 0, ""), letters);
}

// A stored running edited by the user is written in the observation file's
// own form: a difference the user changed as the file's writer writes it
// (five decimals, left-justified in 68-77), one left as shown as it stood
// (right-justified stays right-justified), and no blanks added at the end
// of a record that ended early. A difference that is no number is refused.
TEST(TvlEditorLayout, AnEditedRunningKeepsTheFilesOwnForm) {
  struct Case {
    const char* what;
    std::string stored;
    int item;  // the item the user changed (from 1)
    std::string typed;
    std::string expected;  // "" : refused
    std::string refusal;
  };
  const std::string right = [] {
    std::string l = kTvl41;
    // Offset 67 is column 68; the ten characters fill 68-77, with the blanks in front.
    l.replace(67, 10, "  -1.23456");
    return l;
  }();
  // The difference "-1.23456" is eight characters from column 68, so it ends at 75.
  const std::string shortRecord = kTvl41.substr(0, 75);  // ends after the difference
  // Ends at column 77, the full width of the difference, just before the initials in 78-80.
  const std::string noInitials = kTvl41.substr(0, 77);
  // Builds an expected line by writing text over a copy from column first, counted from 1. A line
  // too short for it is first extended with blanks: "  XYZ" at 76 takes a 75-character record to
  // 80.
  const auto with = [](std::string line, int first, const std::string& text) {
    if (line.size() < first - 1 + text.size()) line.resize(first - 1 + text.size(), ' ');
    line.replace(static_cast<std::size_t>(first - 1), text.size(), text);
    return line;
  };
  // Five decimals are added before the width is judged: "12345.6" becomes "12345.60000", 11
  // characters for the ten columns 68-77, and is refused, while "2.5" becomes "2.50000" and three
  // blanks.
  const Case cases[] = {
      {"a right-justified difference kept when the time is edited", right, 5, "0931",
       with(right, 26, "0931"), ""},
      {"a difference typed anew is written with five decimals", kTvl41, 19, "2.5",
       with(kTvl41, 68, "2.50000   "), ""},
      {"a difference typed right-justified goes left", right, 19, "   -1.2",
       with(kTvl41, 68, "-1.20000  "), ""},
      {"a difference below 1 keeps its leading zero", kTvl41, 19, "-.5",
       with(kTvl41, 68, "-0.50000  "), ""},
      {"a difference emptied is blank", kTvl41, 19, "", with(kTvl41, 68, std::string(10, ' ')),
       ""},
      {"a record that ended early gains no blanks", shortRecord, 5, "0931",
       with(shortRecord, 26, "0931"), ""},
      {"nor one without initials", noInitials, 5, "0931", with(noInitials, 26, "0931"), ""},
      {"initials typed into a short record are written", shortRecord, 20, "XYZ",
       with(shortRecord, 76, "  XYZ"), ""},
      {"a lone point is refused", kTvl41, 19, ".", "",
       "Elevation Difference: \".\" is not a number."},
      {"a lone minus is refused", kTvl41, 19, "-", "",
       "Elevation Difference: \"-\" is not a number."},
      {"a difference too wide is refused", kTvl41, 19, "12345.6", "",
       "Elevation Difference: \"12345.6\" does not fit in columns 68-77."},
  };
  for (const Case& c : cases) {
    // Kept unedited beside the changed copy, because EditedTvlRecord takes both lists and so can
    // tell a changed item from one left as shown.
    const TvlShown shown = ShowTvl(c.stored);
    TvlShown s = shown;
    s.items.at(static_cast<std::size_t>(c.item - 1)) = c.typed;
    std::string refusal;
    std::string line = RebuildTvlRecord(*s.layout, c.stored.substr(0, 6), s.code, s.items, refusal);
    // The rebuild has to accept every case, even "." and "12345.6". The refusals in the table come
    // from EditedTvlRecord, which runs on the rebuilt line.
    ASSERT_EQ(refusal, "") << c.what;
    line = EditedTvlRecord(*s.layout, s.code, c.stored, shown.items, s.items, line, refusal);
    EXPECT_EQ(line, c.expected) << c.what;
    EXPECT_EQ(refusal, c.refusal) << c.what;
  }
  // Other records gain no blanks at their end either; their columns are
  // rebuilt as before.
  const std::string title = "000030*11*A SHORT TITLE";
  TvlShown s = ShowTvl(title);
  s.items[0] = "A SHORTER";
  std::string refusal;
  const std::string rebuilt = RebuildTvlRecord(*s.layout, "000030", "11", s.items, refusal);
  // The stored record is 23 characters long. The new title is four characters shorter than the old
  // one, so four blanks keep the length at 23 instead of the full 80.
  EXPECT_EQ(EditedTvlRecord(*s.layout, "11", title, ShowTvl(title).items, s.items, rebuilt, refusal),
            "000030*11*A SHORTER    ");
}
