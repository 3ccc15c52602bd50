#include "platform/numbertext.h"

#include <charconv>
#include <cmath>

void AppendFixedPlaces(std::string& out, double value, std::string_view pattern, int places,
                       std::size_t width) {
  // The text is the value read to fifteen significant digits, rounded half
  // up to `places` places. Below 10^6 those digits lie within 5 * 10^-10
  // of the value, and the value times 10^3 as a double within 6 * 10^-8 of
  // the exact product: only where the fraction of the scaled value lies
  // within 10^-6 of one half can the two round otherwise than the exact
  // value does (near a whole number they round alike).
  const double magnitude = std::fabs(value);
  if (places >= 1 && places <= 3 && magnitude < 1e6) {
    static constexpr unsigned long long kScale[] = {1, 10, 100, 1000};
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
