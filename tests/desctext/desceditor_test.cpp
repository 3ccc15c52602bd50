// The text editor's rules: typing and paste filter, counters, spelling flag,
// Close checks, Ctrl+M, the AutoFormat word step and the datasheet reading.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "desctext/abbreviations.h"
#include "desctext/desceditor.h"
#include "store/programwide.h"
#include "support/testenv.h"

namespace {

TEST(DescEditorKeys, FilterTable) {
  struct Case {
    int code;
    int expected;
  };
  const Case cases[] = {
      {'a', 'A'}, {'z', 'Z'}, {'A', 'A'}, {'0', '0'}, {'9', '9'}, {' ', ' '},
      {'\'', '\''}, {'(', '('}, {'/', '/'}, {'<', '<'}, {'=', '='}, {'>', '>'}, {'^', '^'},
      {0, 0}, {8, 8}, {13, 13},
      {';', kDescKeyRefused}, {'@', kDescKeyRefused}, {'!', kDescKeyRefused},
      {'"', kDescKeyRefused}, {'#', kDescKeyRefused}, {'&', kDescKeyRefused},
      {':', kDescKeyRefused}, {'?', kDescKeyRefused}, {'[', kDescKeyRefused},
      {'\\', kDescKeyRefused}, {'_', kDescKeyRefused}, {9, kDescKeyRefused},
      {0xE9, kDescKeyRefused},  // a letter outside A to Z
  };
  for (const Case& c : cases) EXPECT_EQ(FilterDescTextKey(c.code), c.expected) << c.code;
}

TEST(DescEditorKeys, PasteObeysTheTypingRules) {
  std::size_t dropped = 0;
  static const char kRaw[] = "mark\tat 5 ft;\0 @x\nline\r\nend\r";
  const std::string pasted(kRaw, sizeof kRaw - 1);
  EXPECT_EQ(FilterDescTextPaste(pasted, &dropped), "MARKAT 5 FT X\r\nLINE\r\nEND\r\n");
  EXPECT_EQ(dropped, 4u);  // tab, semicolon, NUL, at sign
  EXPECT_EQ(FilterDescTextPaste("RECOVERED AS DESCRIBED.", &dropped), "RECOVERED AS DESCRIBED.");
  EXPECT_EQ(dropped, 0u);
}

TEST(DescEditorCounters, PicturesOfTheLength) {
  struct Case {
    long long length;
    const char* chars;
    const char* free;
  };
  const Case cases[] = {
      {0, "Char: ", "Free: 4900"},
      {1, "Char: 1", "Free: 4899"},
      {4900, "Char: 4900", "Free: "},
      {4901, "Char: 4901", "Free: -1"},
  };
  for (const Case& c : cases) {
    const DescCounters got = DescTextCounters(c.length);
    EXPECT_EQ(got.chars, c.chars);
    EXPECT_EQ(got.free, c.free);
  }
}

TEST(DescEditorFlags, SpellingAndCloseChecks) {
  EXPECT_TRUE(IsStandardDescText(""));
  EXPECT_TRUE(IsStandardDescText("RECOVERED AS DESCRIBED."));
  EXPECT_TRUE(IsStandardDescText("THE STRUCTURE INTO WHICH THE STATION WAS SET HAS BEEN REMOVED."));
  EXPECT_FALSE(IsStandardDescText("RECOVERED AS DESCRIBED. "));
  EXPECT_FALSE(IsStandardDescText(" "));
  EXPECT_FALSE(IsStandardDescText("recovered as described."));

  EXPECT_TRUE(HasDiskStamping("THE DISK IS STAMPED BM 12."));
  EXPECT_FALSE(HasDiskStamping("STAMPED BM 12."));       // at the very start
  EXPECT_FALSE(HasDiskStamping("THE DISK IS STAMPED"));  // at the very end
  EXPECT_FALSE(HasDiskStamping("THE DISK IS stamped BM 12."));
  EXPECT_FALSE(HasDiskStamping("THE DISK IS NOT STAMPED."));

  EXPECT_FALSE(ExceedsDescTextWidth(std::string(4900, 'A')));
  EXPECT_TRUE(ExceedsDescTextWidth(std::string(4901, 'A')));
  // Leading and trailing blanks do not count.
  EXPECT_FALSE(ExceedsDescTextWidth("  " + std::string(4900, 'A') + "   "));

  // A change that keeps the length keeps the flag; the stored text is
  // compared trimmed.
  EXPECT_FALSE(ChangeClearsSpelling("ABD", "ABC   "));
  EXPECT_TRUE(ChangeClearsSpelling("AB", "ABC   "));
  EXPECT_TRUE(ChangeClearsSpelling("", "ABC"));
}

TEST(DescEditorFlags, StationToMarkInsideWords) {
  EXPECT_EQ(StationToMark("THE STATION IS STATIONARY. station"), "THE MARK IS MARKARY. station");
  EXPECT_EQ(StationToMark("STATIONSTATION"), "MARKMARK");
  EXPECT_EQ(StationToMark(""), "");
}

class DescEditorAutoFormat : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramWideDefaults();
    ResetPreviousWord();
    const auto dir = pvtest::MakeTempDir("autofmt");
    pvtest::WriteBytes(dir / "Abbreviations.txt", "ST                  STREET\r\n");
    ASSERT_EQ(LoadAbbreviations(dir / "Abbreviations.txt"), "");
  }
  void TearDown() override {
    ForgetAbbreviations();
    ResetPreviousWord();
  }
};

TEST_F(DescEditorAutoFormat, WordBeforeTheCaret) {
  // After a blank.
  auto edit = AutoFormatWord("MAIN ST", 7);
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->start, 5);
  EXPECT_EQ(edit->length, 2);
  EXPECT_EQ(edit->text, "STREET");
  // After a line break (CR LF counts two): the word starts after the LF.
  edit = AutoFormatWord("A\r\nST", 5);
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->start, 3);
  EXPECT_EQ(edit->text, "STREET");
  // The caret in the middle of the text: only the head counts.
  edit = AutoFormatWord("ST X", 2);
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->start, 0);
  // No word, or nothing to change.
  EXPECT_FALSE(AutoFormatWord("", 0));
  EXPECT_FALSE(AutoFormatWord("MAIN ", 5));
  EXPECT_FALSE(AutoFormatWord("MAIN", 4));
}

// Typed at the end of `text` one character at a time, as the window types
// it: at a word's end AutoFormat's edit first, then the character.
std::string TypedWithAutoFormat(std::string text, std::string_view typed) {
  int lastKey = 0;
  for (char c : typed) {
    if (AutoFormatRuns(c, lastKey))
      if (auto edit = AutoFormatWord(text, static_cast<long long>(text.size())))
        text.replace(static_cast<std::size_t>(edit->start), static_cast<std::size_t>(edit->length), edit->text);
    text += c;
    lastKey = c;
  }
  return text;
}

// An equivalent the text already holds is not written again: typing one
// right after a unit once gave "2.5 MI (4.0 KM) (4.0 KM)".
TEST_F(DescEditorAutoFormat, EquivalentTheTextHoldsIsNotWrittenAgain) {
  struct Case {
    const char* what;
    std::string before, typed, after;
  } cases[] = {
      {"the unit alone", "", "ABOUT 2.5 MI NORTH ", "ABOUT 2.5 MI (4.0 KM) NORTH "},
      {"the equivalent typed too", "", "ABOUT 2.5 MI (4.0 KM) NORTH ", "ABOUT 2.5 MI (4.0 KM) NORTH "},
      {"typed, then a comma", "", "ABOUT 2.5 MI (4.0 KM), NORTH ", "ABOUT 2.5 MI (4.0 KM), NORTH "},
      // Another equivalent typed is the user's: it stays.
      {"a different equivalent", "", "ABOUT 2.5 MI (4 KM) NORTH ", "ABOUT 2.5 MI (4.0 KM) (4 KM) NORTH "},
      {"a remark in parentheses", "", "ABOUT 2.5 MI (SEE NOTE) ", "ABOUT 2.5 MI (4.0 KM) (SEE NOTE) "},
  };
  for (const Case& c : cases) {
    ResetPreviousWord();
    EXPECT_EQ(TypedWithAutoFormat(c.before, c.typed), c.after) << c.what;
  }
  // The unit's word ended in front of the equivalent the text already has.
  ResetPreviousWord();
  const std::string text = "ABOUT 2.5 MI (4.0 KM) NORTH";
  ASSERT_FALSE(AutoFormatWord(text, 9));   // "2.5"
  EXPECT_FALSE(AutoFormatWord(text, 12));  // "MI"
  ResetPreviousWord();
  AutoFormatWord("ABOUT 2.5", 9);
  const auto edit = AutoFormatWord("ABOUT 2.5 MI NORTH", 12);
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->text, "MI (4.0 KM)");
}

// Only a group that is the unit's own equivalent (a number and a unit of
// the other kind) counts as one the text holds, and a stale one is replaced
// as Format replaces it. Before, any group ending in a unit word after the
// unit kept it from its equivalent ("(DRIVE IN)"), a repeated group the
// user typed lost one copy ("(WALK IN) (WALK IN)"), and "2.5 MI (4.0 KM)"
// retyped as "5 MI" kept "(4.0 KM)".
TEST_F(DescEditorAutoFormat, OnlyTheUnitsOwnEquivalentCounts) {
  struct Case {
    const char* what;
    std::string before;  // the words typed before the unit
    std::string text;    // the text when the unit's word ends at `caret`
    long long caret;
    std::string after;
  } cases[] = {
      {"a stale equivalent after retyping", "GO 5", "GO 5 MI (4.0 KM) NORTH", 7, "GO 5 MI (8.0 KM) NORTH"},
      {"a stale equivalent in other words", "GO 5", "GO 5 MI (4 KILOMETERS)", 7, "GO 5 MI (8.0 KM)"},
      {"an up-to-date equivalent in other words", "GO 5", "GO 5 MI (8 KILOMETERS)", 7, "GO 5 MI (8 KILOMETERS)"},
      {"a remark ending in a unit word", "GO 2", "GO 2 MI (DRIVE IN)", 7, "GO 2 MI (3.2 KM) (DRIVE IN)"},
      {"a group of a number and the same unit", "GO 2", "GO 2 MI (2 MILES)", 7, "GO 2 MI (3.2 KM) (2 MILES)"},
  };
  for (const Case& c : cases) {
    ResetPreviousWord();
    AutoFormatWord(c.before, static_cast<long long>(c.before.size()));
    std::string text = c.text;
    if (const auto edit = AutoFormatWord(text, c.caret))
      text.replace(static_cast<std::size_t>(edit->start), static_cast<std::size_t>(edit->length), edit->text);
    EXPECT_EQ(text, c.after) << c.what;
  }
  // Typed on: a repeated group is the user's, and so is a remark after the
  // unit's equivalent.
  struct Typed {
    const char* what;
    std::string typed, after;
  } typed[] = {
      {"a repeated remark", "GATE (WALK IN) (WALK IN) ", "GATE (WALK IN) (WALK IN) "},
      {"a remark after the equivalent", "GO 2 MI (DRIVE IN) ", "GO 2 MI (3.2 KM) (DRIVE IN) "},
  };
  for (const Typed& t : typed) {
    ResetPreviousWord();
    EXPECT_EQ(TypedWithAutoFormat("", t.typed), t.after) << t.what;
  }
}

TEST(DescEditorAutoFormatKeys, RunsOnceAfterAWord) {
  EXPECT_TRUE(AutoFormatRuns(32, 'T'));
  EXPECT_TRUE(AutoFormatRuns(13, 'T'));
  EXPECT_TRUE(AutoFormatRuns(44, 'T'));
  EXPECT_FALSE(AutoFormatRuns(32, 32));  // a second blank right after one
  EXPECT_FALSE(AutoFormatRuns(44, 32));
  EXPECT_FALSE(AutoFormatRuns('A', 'T'));
}

TEST(DescEditorHistory, DatasheetLinesWithAnApostropheInColumn8) {
  const std::string reply =
      "<pre>\n"
      " AB1234***********************************\n"
      " AB1234'DESCRIBED BY MARITANE 1934 THE MARK IS LOCATED ABOUT 2.5 STATUTE MILES\n"
      " AB1234'NORTH OF THE TOWN.\r\n"
      " AB1234'\n"
      " AB1234' RECOVERED IN GOOD CONDITION.\n"
      " AB12'4 not text\n"
      "short\n";
  EXPECT_EQ(HistoricalTextFromDatasheet(reply),
            "DESCRIBED BY MARITANE 1934 THE MARK IS LOCATED ABOUT 2.5 STATUTE MILES "
            "NORTH OF THE TOWN.\r\n\r\n"
            "\r\n\r\n"
            " RECOVERED IN GOOD CONDITION.\r\n\r\n");
  EXPECT_EQ(HistoricalTextFromDatasheet(""), "");
  EXPECT_EQ(HistoricalTextCaption("AB1234", "PILOT 2"), "Historical Text For AB1234 PILOT 2");
}

}  // namespace
