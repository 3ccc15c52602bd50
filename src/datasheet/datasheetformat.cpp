/*
 * Both functions turn 1-based columns into string offsets and check them against the line's
 * length, so short lines need no padding beforehand.
 */
#include "datasheet/datasheetformat.h"

std::string DsField(std::string_view line, int start, int width) {
  if (start < 1) start = 1;
  const std::size_t from = static_cast<std::size_t>(start - 1);
  // The length check matters because substr throws when its offset lies past the end.
  if (width <= 0) return from < line.size() ? std::string(line.substr(from)) : std::string();
  std::string out(static_cast<std::size_t>(width), ' ');
  if (from < line.size()) {
    // With 12 characters, start 10 and width 6, n is 3, leaving three trailing blanks.
    const std::size_t n = std::min(line.size() - from, out.size());
    out.replace(0, n, line.substr(from, n));
  }
  return out;
}

bool DsColumnIs(std::string_view line, int start, std::string_view text) {
  // Rejected, not raised to 1 as in DsField.
  if (start < 1) return false;
  const std::size_t from = static_cast<std::size_t>(start - 1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t at = from + i;
    const char have = at < line.size() ? line[at] : ' ';
    if (have != text[i]) return false;
  }
  return true;
}
