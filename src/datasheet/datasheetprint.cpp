#include "datasheet/datasheetprint.h"

#include <algorithm>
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

void DatasheetPrinter::Room(std::size_t size) {
  if (size > line_.size()) line_.resize(std::max(size, 2 * line_.size()));
}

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
