#include "datasheet/datasheetprint.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "store/anglehelpers.h"

void DatasheetTextSink::WriteLine(std::string_view line) {
  out_.write(line.data(), static_cast<std::streamsize>(line.size()));
  out_.write("\r\n", 2);
}

std::string DatasheetTextSink::Error() const { return out_.good() ? std::string() : std::string("Write error"); }

void DatasheetPageSink::WriteLine(std::string_view line) { DatasheetTextSink::WriteLine(EscapeMarkup(line)); }

std::string EscapeMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

DatasheetPrinter::DatasheetPrinter(DatasheetSink& sink, std::string_view prefix) : sink_(sink) {
  prefix_ = std::string(prefix.substr(0, 6));
  prefix_.resize(6, ' ');
  line_.resize(256);
}

DatasheetPrinter::~DatasheetPrinter() { End(); }

void DatasheetPrinter::Grow(std::size_t size) { line_.resize(std::max(size, 2 * line_.size())); }

DatasheetPrinter& DatasheetPrinter::Line() {
  End();
  line_[0] = ' ';
  std::memcpy(&line_[1], prefix_.data(), prefix_.size());
  used_ = 1 + prefix_.size();
  open_ = true;
  return *this;
}

DatasheetPrinter& DatasheetPrinter::BareLine() {
  End();
  used_ = 0;
  open_ = true;
  return *this;
}

DatasheetPrinter& DatasheetPrinter::At(int column, std::string_view text) {
  if (!open_) Line();
  const std::size_t before = static_cast<std::size_t>(column > 1 ? column - 1 : 0);
  if (used_ > before) {
    // The line already reaches the column: the item goes on a new line
    // without prefix.
    sink_.WriteLine(std::string_view(line_.data(), used_));
    used_ = 0;
  }
  Room(before + text.size());
  if (used_ < before) std::memset(&line_[used_], ' ', before - used_);
  if (!text.empty()) std::memcpy(&line_[before], text.data(), text.size());
  used_ = before + text.size();
  return *this;
}

DatasheetPrinter& DatasheetPrinter::Put(std::string_view text) {
  if (!open_) Line();
  Room(used_ + text.size());
  if (!text.empty()) std::memcpy(&line_[used_], text.data(), text.size());
  used_ += text.size();
  return *this;
}

void DatasheetPrinter::End() {
  if (!open_) return;
  sink_.WriteLine(std::string_view(line_.data(), used_));
  used_ = 0;
  open_ = false;
}

void DatasheetPrinter::Blank() {
  Line();
  End();
}

std::string ConvergenceText(double radians) {
  std::string t;
  RadToDMS(radians, t, 2, 1, false, false);
  if (t.empty() || (t[0] != '+' && t[0] != '-')) t = "+" + t;
  return t;
}

std::string AzimuthText(double radians) {
  std::string t;
  RadToDMS(radians, t, 2, 1, true, false);
  return t;
}

std::string DirectionText(double radians) {
  std::string t;
  RadToDMS(radians, t, 4, 1, false, true);
  return t;
}

namespace {

void AppendPadded(std::string& out, const char* text, std::size_t size, std::size_t width) {
  if (size < width) out.append(width - size, ' ');
  out.append(text, size);
}

// `magnitude` times `scale` rounded to a whole number, halves up, in *q;
// false where the product lies within `window` of a half (the number
// pattern's own rounding may then differ).
bool RoundScaled(double magnitude, double scale, double window, std::uint64_t& q) {
  const double scaled = magnitude * scale;
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;
  if (!(std::fabs(fraction - 0.5) > window)) return false;
  q = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
  return true;
}

}  // namespace

void AppendGridNumber(std::string& out, double value) {
  // Below 10^8 the fifteen digits lie within 5 * 10^-8 of the value and
  // the product with 1000 within 8 * 10^-6 of the exact one: only a scaled
  // fraction within 10^-4 of one half can round otherwise.
  const double magnitude = std::fabs(value);
  if (std::uint64_t q = 0; magnitude < 1e8 && RoundScaled(magnitude, 1000, 1e-4, q)) {
    char digits[24];
    const std::size_t count =
        static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, q / 1000).ptr - digits);
    char text[48];
    std::size_t n = 0;
    if (value < 0) text[n++] = '-';
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0 && (count - i) % 3 == 0) text[n++] = ',';
      text[n++] = digits[i];
    }
    text[n++] = '.';
    const unsigned rest = static_cast<unsigned>(q % 1000);
    text[n++] = static_cast<char>('0' + rest / 100);
    text[n++] = static_cast<char>('0' + rest / 10 % 10);
    text[n++] = static_cast<char>('0' + rest % 10);
    AppendPadded(out, text, n, 13);
    return;
  }
  out += PadFormat(value, "#,###,##0.000");
}

void AppendFactor(std::string& out, double value) {
  // Below 10 the fifteen digits lie within 5 * 10^-15 of the value and the
  // product with 10^8 within 10^-7 of the exact one: only a scaled fraction
  // within 10^-5 of one half can round otherwise.
  const double magnitude = std::fabs(value);
  if (std::uint64_t q = 0; magnitude < 10 && RoundScaled(magnitude, 1e8, 1e-5, q)) {
    char text[48];
    std::size_t n = 0;
    if (value < 0) text[n++] = '-';
    n = static_cast<std::size_t>(std::to_chars(text + n, text + 32, q / 100000000).ptr - text);
    text[n++] = '.';
    std::uint64_t rest = q % 100000000;
    for (int p = 7; p >= 0; --p) {
      text[n + static_cast<std::size_t>(p)] = static_cast<char>('0' + rest % 10);
      rest /= 10;
    }
    n += 8;
    AppendPadded(out, text, n, 10);
    return;
  }
  out += PadFormat(value, "0.00000000");
}
