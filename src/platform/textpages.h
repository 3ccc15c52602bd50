#pragma once
// The page composer behind printing a text file: the file's lines in, the
// font size, orientation and placed lines of every page out. It draws
// nothing; the printer back end (platform_ui: qtprinting.h) puts each page's
// lines on paper one under the other, in a fixed-pitch font, from column 1.
//
// The layout follows the longest line w of the file:
//   w <= 75: 12 pt portrait, 85 columns, 56 lines a page
//   w <= 90: 10 pt portrait, 102 columns, 66 lines
//   w <= 124: 10 pt landscape, 132 columns, 49 lines
//   else:     8 pt landscape, 165 columns, 62 lines
// Every text line starts in column b = (columns - w) / 2 (at least 1). A page
// is 5 header lines (line 2 of page 1 holds the heading), the text, a blank
// line and the footer "Page n", centred over the first w columns.
#include <string>
#include <string_view>
#include <vector>

enum class PageOrientation { Portrait, Landscape };

struct TextPageLayout {
  int fontPoints = 12;
  PageOrientation orientation = PageOrientation::Portrait;
  int pageColumns = 85;   // characters across the page
  int linesPerPage = 56;  // lines down the page, header and footer included
  int leftColumn = 1;     // b: the column every text line starts in
};

// The layout for a file whose longest line has `longestLine` characters.
TextPageLayout ChooseTextPageLayout(std::size_t longestLine);

struct ComposedPages {
  TextPageLayout layout;
  // Each page's lines, top to bottom, with the blanks left of the text
  // already in place; every page has exactly layout.linesPerPage lines.
  std::vector<std::vector<std::string>> pages;
};

// Splits `fileText` at every CR LF (a text ending in CR LF gives a last,
// empty line; a lone LF does not split) and lays it out. A line that starts
// with a form feed (byte 12) starts a new page without a footer on the page
// it ends; the rest of that line is dropped.
ComposedPages ComposeTextPages(std::string_view fileText, const std::string& heading);

// The closing message of a print: "<pages> Page(s) sent to printer."
std::string PagesSentText(std::size_t pages);
