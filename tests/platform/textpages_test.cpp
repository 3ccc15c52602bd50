/*
 * Checks how plain text is laid out on printed pages: font size and orientation follow from the
 * longest line, and the text is then placed into rows of strings. Rows count from 0: the heading
 * is in row 1, text starts in row 5 and the footer is in the last row. A text's left margin
 * centres its longest line, while the footer is centred over that line's width counted from column
 * 1.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/textpages.h"

namespace textpages_test {

// Builds numbered lines padded with x to the given width, so Lines(2, 4, false) is "L1xx", CR LF,
// "L2xx". A width shorter than the label would cut the number off.
std::string Lines(int count, std::size_t width, bool finalCrLf) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    std::string line = "L" + std::to_string(i);
    line.resize(width, 'x');
    text += line;
    if (i < count || finalCrLf) text += "\r\n";
  }
  return text;
}

// One longest-line length and the layout expected for it; leftColumn counts from 1, so 1 means no
// blanks before the text.
struct LayoutCase {
  std::size_t longest;
  int points;
  PageOrientation orientation;
  int linesPerPage;
  int leftColumn;
};

TEST(TextPages, LayoutFollowsTheLongestLine) {
  // The lengths sit on both sides of each switch: 75/76 shrinks the font, 90/91 turns the page,
  // 124/125 shrinks the font again.
  const LayoutCase cases[] = {
      {75, 12, PageOrientation::Portrait, 56, 5},
      {76, 10, PageOrientation::Portrait, 66, 13},
      {90, 10, PageOrientation::Portrait, 66, 6},
      {91, 10, PageOrientation::Landscape, 49, 20},
      {124, 10, PageOrientation::Landscape, 49, 4},
      {125, 8, PageOrientation::Landscape, 62, 20},
      {170, 8, PageOrientation::Landscape, 62, 1},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.longest);
    // The wide line comes last, so the margin of L1 shows that the whole text is measured before
    // the first line is placed.
    const ComposedPages p = ComposeTextPages(Lines(3, 2, false) + "\r\n" +
                                                 std::string(c.longest, 'w'),
                                             "");
    EXPECT_EQ(p.layout.fontPoints, c.points);
    EXPECT_EQ(p.layout.orientation, c.orientation);
    EXPECT_EQ(p.layout.linesPerPage, c.linesPerPage);
    EXPECT_EQ(p.layout.leftColumn, c.leftColumn);
    ASSERT_EQ(p.pages.size(), 1u);
    EXPECT_EQ(p.pages[0][5], std::string(static_cast<std::size_t>(c.leftColumn - 1), ' ') + "L1");
  }
  // An empty file: every line is empty, w = 0.
  const TextPageLayout empty = ChooseTextPageLayout(0);
  // With 85 columns in portrait at 12 points, (85 - 0) / 2 = 42.
  EXPECT_EQ(empty.leftColumn, 42);
  EXPECT_EQ(ComposeTextPages("", "").pages.size(), 1u);
}

// `text` after `blanks` blanks (built in place: GCC 12 warns wrongly about
// the temporary of a blank string plus a literal in some unity batches).
std::string AfterBlanks(std::size_t blanks, const char* text) {
  std::string line(blanks, ' ');
  line += text;
  return line;
}

TEST(TextPages, PageShapeHeadingAndFooter) {
  const ComposedPages p = ComposeTextPages("abc\r\ndefgh", "HEAD");
  ASSERT_EQ(p.pages.size(), 1u);
  const auto& page = p.pages[0];
  ASSERT_EQ(page.size(), 56u);
  const std::string margin(40, ' ');  // (85 - 5) / 2 = 40 -> column 40
  EXPECT_EQ(page[0], "");
  EXPECT_EQ(page[1], AfterBlanks(39, "HEAD"));
  EXPECT_EQ(page[5], AfterBlanks(39, "abc"));
  EXPECT_EQ(page[6], AfterBlanks(39, "defgh"));
  EXPECT_EQ(page[54], "");
  // Footer centred over the first w columns from column 1: w = 5 < 6.
  EXPECT_EQ(page[55], "Page 1");
}

// "Page 1" takes 6 columns and the halves round down: (7 - 6) / 2 = 0 blanks, (8 - 6) / 2 = 1, (20
// - 6) / 2 = 7.
TEST(TextPages, FooterCentringAroundSevenAndEightColumns) {
  EXPECT_EQ(ComposeTextPages("1234567", "").pages[0].back(), "Page 1");
  EXPECT_EQ(ComposeTextPages("12345678", "").pages[0].back(), " Page 1");
  EXPECT_EQ(ComposeTextPages(std::string(20, 'z'), "").pages[0].back(), "       Page 1");
}

// A 56-row page holds 49 text lines, in rows 5 to 53. The 49th line closes the page at once, even
// when no text follows, so a further page with just a footer comes out.
TEST(TextPages, FortyNineLinesWithoutFinalLineEndGiveABlankSecondPage) {
  const ComposedPages p = ComposeTextPages(Lines(49, 10, false), "");
  ASSERT_EQ(p.pages.size(), 2u);
  // Longest line 10: (10 - 6) / 2 = 2 blanks before the footer.
  EXPECT_EQ(p.pages[0].back(), "  Page 1");
  EXPECT_NE(p.pages[0][53].find("L49"), std::string::npos);
  for (std::size_t i = 0; i + 1 < p.pages[1].size(); ++i) EXPECT_EQ(p.pages[1][i], "") << i;
  EXPECT_EQ(p.pages[1].back(), "  Page 2");
  EXPECT_EQ(PagesSentText(p.pages.size()), "2 Page(s) sent to printer.");
  // 48 lines and a final CR LF: the empty last line is the 49th.
  EXPECT_EQ(ComposeTextPages(Lines(48, 10, true), "").pages.size(), 2u);
  EXPECT_EQ(ComposeTextPages(Lines(48, 10, false), "").pages.size(), 1u);
}

// A form feed ends the page early: it is still filled up to 56 rows but gets no footer, though it
// counts, so the next footer says 2. The rest of the form feed's own line is lost.
TEST(TextPages, FormFeedStartsANewPageWithoutFooter) {
  std::string text = Lines(9, 10, true) + "\fdropped\r\n" + Lines(3, 10, false);
  const ComposedPages p = ComposeTextPages(text, "H");
  ASSERT_EQ(p.pages.size(), 2u);
  for (const std::string& line : p.pages[0]) EXPECT_EQ(line.find("Page"), std::string::npos);
  EXPECT_EQ(p.pages[0].size(), 56u);
  EXPECT_EQ(p.pages[1][1], "");  // the heading is on page 1 only
  EXPECT_NE(p.pages[1][5].find("L1"), std::string::npos);
  EXPECT_EQ(p.pages[1].back(), "  Page 2");
  for (const auto& page : p.pages)
    for (const std::string& line : page) EXPECT_EQ(line.find("dropped"), std::string::npos);
}

TEST(TextPages, OnlyCrLfSplitsLines) {
  const ComposedPages p = ComposeTextPages("a\nb\r\nc", "");
  // "a\nb" is one line of 3 characters: b = (85 - 3) / 2 = 41.
  EXPECT_EQ(p.pages[0][5], std::string(40, ' ').append("a\nb"));
  // The margin is shared by the whole text: "c" starts in the same column as the longer line
  // instead of being centred by itself.
  EXPECT_EQ(p.pages[0][6], std::string(40, ' ').append("c"));
}

}  // namespace textpages_test
