#pragma once
// Report text written line by line with tab stops, as the products of both
// programs lay out their columns.
//
//  - Tab(n): blanks up to column n (columns count from 1, a column below 1
//    counts as 1); when the next character would already stand right of
//    column n, the line ends and the next line is filled up to column n.
//  - Put(text) writes directly after what stands; EndLine() ends the line
//    with CR LF. Text holding CR LF starts its next line at column 1.
//  - Reserve(n) makes room for n characters in all (a long report then grows
//    without copying itself); Take() hands the text over and leaves the
//    writer empty.
#include <string>
#include <string_view>
#include <utility>

#include "platform/largebuffer.h"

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

  ReportText& Reserve(std::size_t size) {
    ReserveLarge(text_, size);
    return *this;
  }

  const std::string& Text() const { return text_; }
  std::string Take() {
    col_ = 0;
    std::string text;
    text.swap(text_);
    return text;
  }

 private:
  std::string text_;
  std::size_t col_ = 0;  // characters on the current line
};
