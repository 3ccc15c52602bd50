#include "platform/numbertext.h"

#include <cmath>
#include <cstring>

bool FixedPlacesDigits(double value, int places, char*& begin, char* end) {
  // The text is the value read to fifteen significant digits, rounded half
  // up to `places` places. For a value below 10^e those digits lie within
  // 5 * 10^(e - 16) of it, and the value times 10^places as a double within
  // 1.2 * 10^(e + places - 16) of the exact product. With e + places at most
  // 9 (below 10^6 to three places, 10^5 to four, 10^4 to five) the scaled
  // value is off by less than 7 * 10^-7: only where its fraction lies within
  // 10^-6 of one half can the two round otherwise than the exact value does
  // (near a whole number they round alike).
  static constexpr double kBelow[] = {0, 1e6, 1e6, 1e6, 1e5, 1e4};
  static constexpr double kScale[] = {1, 10, 100, 1000, 10000, 100000};
  const double magnitude = std::fabs(value);
  if (places < 1 || places > 5 || !(magnitude < kBelow[places])) return false;
  const double scaled = magnitude * kScale[places];
  const auto whole = static_cast<unsigned long long>(scaled);
  const double fraction = scaled - static_cast<double>(whole);
  if (!(fraction - 0.5 > 1e-6 || 0.5 - fraction > 1e-6)) return false;
  // The digits from the last place leftwards (the whole part at least "0"),
  // then the sign.
  // Two digits at a time where two are left (the scaled value is below
  // 10^9, so its whole part fits 32 bits).
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  unsigned long long scaledRest = whole + (fraction > 0.5 ? 1u : 0u);
  char* at = end;
  int p = places;
  for (; p >= 2; p -= 2) {
    at -= 2;
    std::memcpy(at, kPairs + 2 * (scaledRest % 100), 2);
    scaledRest /= 100;
  }
  if (p == 1) {
    *--at = static_cast<char>('0' + scaledRest % 10);
    scaledRest /= 10;
  }
  *--at = '.';
  auto rest = static_cast<unsigned>(scaledRest);
  for (; rest >= 100; rest /= 100) {
    at -= 2;
    std::memcpy(at, kPairs + 2 * (rest % 100), 2);
  }
  if (rest >= 10) {
    at -= 2;
    std::memcpy(at, kPairs + 2 * rest, 2);
  } else {
    *--at = static_cast<char>('0' + rest);
  }
  if (value < 0) *--at = '-';
  begin = at;
  return true;
}

void AppendFixedPlaces(std::string& out, double value, std::string_view pattern, int places,
                       std::size_t width) {
  char text[64];
  char* const end = text + sizeof text;
  // Blanks under the last 32 places: the text written over their end
  // stands right-justified in them.
  constexpr std::size_t kBlanked = 32;
  std::memset(end - kBlanked, ' ', kBlanked);
  char* at = end;
  if (!FixedPlacesDigits(value, places, at, end)) {
    AppendFormattedNumber(out, value, pattern, width);
    return;
  }
  // Right-justified with blanks to `width`.
  std::size_t size = static_cast<std::size_t>(end - at);
  if (size < width && width <= kBlanked) {
    at = end - width;
    size = width;
  } else if (size < width && width - size <= static_cast<std::size_t>(at - text)) {
    at -= width - size;
    std::memset(at, ' ', width - size);
    size = width;
  } else if (size < width) {
    out.append(width - size, ' ');
  }
  out.append(at, size);
}
