#pragma once
// Fixed-column lines for tests of the leveling formats: texts placed at
// their 1-based columns with blanks between, and the equipment-table line.
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace pvtest {

// A line of texts each placed at its 1-based column, blanks between (a text
// that reaches past the next column is overwritten there).
inline std::string Columns(std::initializer_list<std::pair<int, std::string>> parts) {
  std::string line;
  for (const auto& [column, text] : parts) {
    line.resize(static_cast<std::size_t>(column - 1), ' ');
    line += text;
  }
  return line;
}

// `lines` each ended with CR LF, as the program's text files are.
inline std::string CrlfLines(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

// An inst.dat / Rods.dat line with the code in columns 11-13 and the serial
// in 14-21; for inst.dat also the stadia factor in 78-80.
inline std::string EquipmentLine(const std::string& code, const std::string& serial,
                                 const std::string& stadia = "") {
  std::string line(80, ' ');
  line.replace(10, 3, code);
  line.replace(13, serial.size(), serial);
  if (!stadia.empty()) line.replace(77, 3, stadia);
  return line + "\r\n";
}

// A Rods.dat line: code, serial, a calibration at 20.0 degrees with scale
// 1.0000 and the excess `excess`, in centimetres.
inline std::string RodsDatLine(const std::string& code, const std::string& serial, const std::string& excess) {
  return Columns(
             {{11, code}, {14, serial}, {35, "20.0"}, {39, "1.0000"}, {46, excess}, {70, "CM"}}) +
         "\r\n";
}

}  // namespace pvtest
