#pragma once
// Report text of the leveling products: the column writer ReportText
// (platform/reporttext.h) and the centring rules of their headings.
#include <cmath>
#include <string>
#include <string_view>

#include "platform/reporttext.h"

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
