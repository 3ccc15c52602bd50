#include "exchange/cleantext.h"

#include <cstdint>
#include <cstring>

namespace {

bool BlankOrNul(char c) { return c == ' ' || c == '\0'; }

}  // namespace

// The end is passed over eight bytes a step while they are all blanks or
// NULs.
std::string_view TrimBlanksAndNuls(std::string_view text) {
  constexpr std::uint64_t kNotBlankOrNul = ~0x2020202020202020ULL;  // ' ' is 0x20, NUL 0
  std::size_t e = text.size();
  while (e >= 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + e - 8, 8);
    if ((word & kNotBlankOrNul) != 0) break;
    e -= 8;
  }
  while (e > 0 && BlankOrNul(text[e - 1])) --e;
  std::size_t b = 0;
  while (b < e && BlankOrNul(text[b])) ++b;
  return text.substr(b, e - b);
}

// The text goes in whole, then its NULs and CRs are found with memchr.
void AppendCleanText(std::string& out, std::string_view text) {
  const std::size_t from = out.size();
  out.append(text);
  char* const start = out.data() + from;
  char* const end = out.data() + out.size();
  for (char* p = start; (p = static_cast<char*>(std::memchr(p, '\0', static_cast<std::size_t>(end - p)))) != nullptr;)
    *p++ = ' ';
  // The CR of each CR LF pair dropped, the stretches after it moved up.
  char* o = nullptr;  // where the kept bytes go once a CR has been dropped
  char* stretch = start;
  char* scan = start;
  while (char* cr = static_cast<char*>(std::memchr(scan, '\r', static_cast<std::size_t>(end - scan)))) {
    scan = cr + 1;
    if (scan == end || *scan != '\n') continue;
    if (o == nullptr) {
      o = cr;
    } else {
      std::memmove(o, stretch, static_cast<std::size_t>(cr - stretch));
      o += cr - stretch;
    }
    stretch = scan;  // from the LF on
  }
  if (o != nullptr) {
    std::memmove(o, stretch, static_cast<std::size_t>(end - stretch));
    out.resize(static_cast<std::size_t>(o + (end - stretch) - out.data()));
  }
}
