#pragma once
// Report text written line by line with tab stops, as the leveling products
// lay out their columns.
//
//  - Tab(n): blanks up to column n (columns count from 1, a column below 1
//    counts as 1); when the next character would already stand right of
//    column n, the line ends and the next line is filled up to column n.
//  - Put(text) writes directly after what stands; EndLine() ends the line
//    with CR LF. Text holding CR LF starts its next line at column 1.
#include <cmath>
#include <string>
#include <string_view>

class ReportText {
 public:
  ReportText& Tab(int column) {
    if (column < 1) column = 1;
    const std::size_t want = static_cast<std::size_t>(column - 1);
    if (col_ > want) EndLine();
    text_.append(want - col_, ' ');
    col_ = want;
    return *this;
  }
  ReportText& Put(std::string_view s) {
    text_.append(s);
    const std::size_t lf = s.rfind('\n');
    col_ = lf == std::string_view::npos ? col_ + s.size() : s.size() - lf - 1;
    return *this;
  }
  ReportText& At(int column, std::string_view s) { return Tab(column).Put(s); }
  ReportText& EndLine() {
    text_ += "\r\n";
    col_ = 0;
    return *this;
  }
  // A whole line.
  ReportText& Line(std::string_view s = {}) { return Put(s).EndLine(); }

  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  std::size_t col_ = 0;  // characters on the current line
};

// The column at which a text of `length` characters stands centred in a
// line of `width`: (width - length) / 2 rounded to the nearest integer, a
// half to the even one.
inline int CentringColumn(std::size_t length, int width = 120) {
  // Rounding to nearest with halves to even is the default rounding mode.
  return static_cast<int>(std::nearbyint((width - static_cast<double>(length)) / 2.0));
}

// The column of a text centred in the 80 columns of the project report and
// the transmittal letter: (80 - length) / 2 with the remainder dropped (a
// column below 1 counts as 1).
inline int Centre80Column(std::size_t length) {
  return (80 - static_cast<int>(length)) / 2;
}

// A whole line holding `text` centred in 80 columns (an empty text gives 39
// blanks).
inline ReportText& Centred80(ReportText& r, std::string_view text) {
  return r.At(Centre80Column(text.size()), text).EndLine();
}

// The project title as the report and the letter head it: below 70
// characters, one centred line. A longer title is split at its first blank
// at or after its 30th character, the text before and the text after that
// blank each centred on its own line; without such a blank an empty
// centred line comes first and then the whole title centred.
inline ReportText& CentredProjectTitle(ReportText& r, std::string_view title) {
  if (title.size() < 70) return Centred80(r, title);
  const std::size_t blank = title.find(' ', 29);
  if (blank == std::string_view::npos) return Centred80(Centred80(r, {}), title);
  Centred80(r, title.substr(0, blank));
  return Centred80(r, title.substr(blank + 1));
}
