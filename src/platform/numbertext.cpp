#include "platform/numbertext.h"

#include <charconv>
#include <cmath>

void AppendFixedPlaces(std::string& out, double value, std::string_view pattern, int places,
                       std::size_t width) {
  // The text is the value read to fifteen significant digits, rounded half
  // up to `places` places. For a value below 10^e those digits lie within
  // 5 * 10^(e - 16) of it, and the value times 10^places as a double within
  // 1.2 * 10^(e + places - 16) of the exact product. With e + places at most
  // 9 (below 10^6 to three places, 10^5 to four, 10^4 to five) the scaled
  // value is off by less than 7 * 10^-7: only where its fraction lies within
  // 10^-6 of one half can the two round otherwise than the exact value does
  // (near a whole number they round alike).
  static constexpr double kBelow[] = {0, 1e6, 1e6, 1e6, 1e5, 1e4};
  const double magnitude = std::fabs(value);
  if (places >= 1 && places <= 5 && magnitude < kBelow[places]) {
    static constexpr unsigned long long kScale[] = {1, 10, 100, 1000, 10000, 100000};
    const unsigned long long scale = kScale[places];
    const double scaled = magnitude * static_cast<double>(scale);
    const auto whole = static_cast<unsigned long long>(scaled);
    const double fraction = scaled - static_cast<double>(whole);
    if (fraction - 0.5 > 1e-6 || 0.5 - fraction > 1e-6) {
      const unsigned long long q = whole + (fraction > 0.5 ? 1u : 0u);
      char text[48];
      char* at = text;
      if (value < 0) *at++ = '-';
      at = std::to_chars(at, text + 32, q / scale).ptr;
      *at++ = '.';
      unsigned long long rest = q % scale;
      for (int p = places - 1; p >= 0; --p) {
        at[p] = static_cast<char>('0' + rest % 10);
        rest /= 10;
      }
      at += places;
      const std::size_t size = static_cast<std::size_t>(at - text);
      if (size < width) out.append(width - size, ' ');
      out.append(text, size);
      return;
    }
  }
  AppendFormattedNumber(out, value, pattern, width);
}
