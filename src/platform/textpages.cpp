#include "platform/textpages.h"

#include <algorithm>

TextPageLayout ChooseTextPageLayout(std::size_t w) {
  TextPageLayout l;
  if (w <= 75) {
    l = {12, PageOrientation::Portrait, 85, 56, 1};
  } else if (w <= 90) {
    l = {10, PageOrientation::Portrait, 102, 66, 1};
  } else if (w <= 124) {
    l = {10, PageOrientation::Landscape, 132, 49, 1};
  } else {
    l = {8, PageOrientation::Landscape, 165, 62, 1};
  }
  const long b = (static_cast<long>(l.pageColumns) - static_cast<long>(w)) / 2;
  l.leftColumn = b < 1 ? 1 : static_cast<int>(b);
  return l;
}

namespace {

// Calls visit(line) for every line of `text` split at CR LF (a text ending
// in CR LF gives a last, empty line).
template <class Visit>
void ForEachCrLfLine(std::string_view text, Visit&& visit) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) {
      visit(text.substr(start));
      return;
    }
    visit(text.substr(start, end - start));
    start = end + 2;
  }
}

}  // namespace

ComposedPages ComposeTextPages(std::string_view fileText, const std::string& heading) {
  // One pass for the longest line and the number of lines, a second one
  // for the pages; each text line is made once, at its final size.
  std::size_t w = 0, lineCount = 0;
  ForEachCrLfLine(fileText, [&](std::string_view l) {
    w = std::max(w, l.size());
    ++lineCount;
  });

  ComposedPages out;
  out.layout = ChooseTextPageLayout(w);
  const int g = out.layout.linesPerPage;
  const std::size_t marginLength = static_cast<std::size_t>(out.layout.leftColumn - 1);
  const std::size_t textLines = static_cast<std::size_t>(g > 7 ? g - 7 : 1);
  out.pages.reserve(lineCount / textLines + 2);

  std::vector<std::string> page;
  auto startPage = [&] {
    page.clear();
    page.reserve(static_cast<std::size_t>(g));
    page.resize(5);
  };
  auto endPageWithFooter = [&] {
    page.emplace_back();
    const std::string footer = "Page " + std::to_string(out.pages.size() + 1);
    const std::size_t pad = w > footer.size() ? (w - footer.size()) / 2 : 0;
    page.push_back(std::string(pad, ' ') + footer);
    out.pages.push_back(std::move(page));
  };
  // A page ended by a form feed: its lines fill up with blanks and no footer.
  auto endPageBare = [&] {
    page.resize(static_cast<std::size_t>(g));
    out.pages.push_back(std::move(page));
  };
  auto marginAnd = [&](std::string_view text) {
    std::string line;
    line.reserve(marginLength + text.size());
    line.append(marginLength, ' ');
    line.append(text);
    return line;
  };

  startPage();
  page[1] = marginAnd(heading);
  ForEachCrLfLine(fileText, [&](std::string_view line) {
    if (!line.empty() && line[0] == '\f') {
      endPageBare();
      startPage();
      return;
    }
    page.push_back(marginAnd(line));
    if (static_cast<int>(page.size()) >= g - 2) {
      endPageWithFooter();
      startPage();
    }
  });
  while (static_cast<int>(page.size()) < g - 2) page.emplace_back();
  endPageWithFooter();
  return out;
}

std::string PagesSentText(std::size_t pages) {
  return std::to_string(pages) + " Page(s) sent to printer.";
}
