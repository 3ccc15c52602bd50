#pragma once
// The print model of datasheet text, and where the lines go.
//
// A line is composed of items written one after the other. An item placed at
// an absolute column n (1-based) is preceded by blanks up to column n - 1;
// when the line already reaches column n, the line is written and the item
// starts at column n of a new line that is blank up to there and carries no
// prefix. Every other line of a block starts with a blank and the six-
// character prefix (columns 2-7).
//
// Sinks take whole lines without their line end: the text sink writes them
// with CR LF, one byte a character; the page sink does the same for the
// aerial-view page and escapes "&", "<" and ">" so that no description
// injects markup; the list sink keeps them (tests, viewers).
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "datasheet/datasheetformat.h"

class DatasheetSink {
 public:
  virtual ~DatasheetSink() = default;
  virtual void WriteLine(std::string_view line) = 0;
  // "" while every line was taken, else the failure's description.
  virtual std::string Error() const { return {}; }

  // A message the writer leaves for the window that runs it: a failure that
  // does not end the block (a setting code the table cannot name). The
  // window shows each, with its title, once the block is written.
  struct Notice {
    std::string text;
    std::string title;
  };
  void AddNotice(std::string text, std::string title) {
    notices_.push_back({std::move(text), std::move(title)});
  }
  const std::vector<Notice>& Notices() const { return notices_; }

 private:
  std::vector<Notice> notices_;
};

// Lines with CR LF to a stream opened in binary mode.
class DatasheetTextSink : public DatasheetSink {
 public:
  explicit DatasheetTextSink(std::ostream& out) : out_(out) {}
  void WriteLine(std::string_view line) override;
  std::string Error() const override;

 protected:
  std::ostream& out_;
};

// The same for the aerial-view page, with "&", "<" and ">" escaped.
class DatasheetPageSink : public DatasheetTextSink {
 public:
  using DatasheetTextSink::DatasheetTextSink;
  void WriteLine(std::string_view line) override;
};

// Keeps the lines.
class DatasheetLineList : public DatasheetSink {
 public:
  void WriteLine(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

// "&", "<" and ">" as character references; nothing else changes.
std::string EscapeMarkup(std::string_view text);

class DatasheetPrinter {
 public:
  // The prefix is cut or blank-padded to six characters.
  DatasheetPrinter(DatasheetSink& sink, std::string_view prefix);
  ~DatasheetPrinter();

  const std::string& prefix() const { return prefix_; }

  // Starts a line with a blank and the prefix (an open line is written first).
  DatasheetPrinter& Line();
  // Starts a line without prefix.
  DatasheetPrinter& BareLine();
  // The item at column n (see above).
  DatasheetPrinter& At(int column, std::string_view text);
  // A column's fixed text, or a value at a column's start.
  DatasheetPrinter& At(const DsColumn& column) { return At(column.start, column.text); }
  DatasheetPrinter& At(const DsColumn& column, std::string_view text) { return At(column.start, text); }
  // The item right after what is written.
  DatasheetPrinter& Put(std::string_view text);
  // Writes the open line.
  void End();
  // A line of the prefix alone.
  void Blank();
  // A line of a kind's fixed texts (titles, rules, heads).
  template <std::size_t N>
  void Fixed(const std::array<DsColumn, N>& kind) {
    Line();
    for (const DsColumn& c : kind)
      if (!c.text.empty()) At(c);
    End();
  }

 private:
  DatasheetSink& sink_;
  std::string prefix_;
  // Makes room for `size` characters of the open line.
  void Room(std::size_t size) {
    if (size > line_.size()) Grow(size);
  }
  void Grow(std::size_t size);
  // The open line: its first used_ characters (the rest is room).
  std::string line_;
  std::size_t used_ = 0;
  bool open_ = false;
};

// The three angle forms, one decimal of the seconds:
//  convergence "D MM SS.s" with a sign always ("+" added), no padding;
//  azimuth "DDD MM SS.s", degrees right-justified in three characters;
//  direction "DDDMMSS.s", zero-padded degrees, no separators.
std::string ConvergenceText(double radians);
std::string AzimuthText(double radians);
std::string DirectionText(double radians);

// Two number forms of the coordinate lines, added to `out`: PadFormat(value,
// "#,###,##0.000") (grid metres and feet) and PadFormat(value, "0.00000000")
// (scale, elevation and combined factors), the same texts worked out from
// the scaled value where the pattern's reading of the value to fifteen
// digits cannot round otherwise.
void AppendGridNumber(std::string& out, double value);
void AppendFactor(std::string& out, double value);
