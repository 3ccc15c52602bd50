#include "platform/oldtext.h"
#include "platform/numbertext.h"
#include "platform/wholenumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// ---------------------------------------------------------------- Val ----

bool IsValBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Walks a text skipping the blanks that Val ignores.
struct ValCursor {
  std::string_view s;
  std::size_t pos = 0;
  char Peek() {
    while (pos < s.size() && IsValBlank(s[pos])) ++pos;
    return pos < s.size() ? s[pos] : '\0';
  }
  bool AtEnd() {
    Peek();
    return pos >= s.size();
  }
  void Next() { ++pos; }
};

// Text buffer that stays on the stack for ordinary numbers.
class NumBuf {
 public:
  void Push(char c) {
    if (!big_) {
      if (n_ < sizeof(small_)) {
        small_[n_++] = c;
        return;
      }
      heap_.assign(small_, n_);
      big_ = true;
    }
    heap_.push_back(c);
    ++n_;
  }
  const char* Data() const { return big_ ? heap_.data() : small_; }
  std::size_t Size() const { return n_; }

 private:
  char small_[96];
  std::string heap_;
  std::size_t n_ = 0;
  bool big_ = false;
};

double ValRadix(ValCursor& cur) {
  // The cursor stands after '&'.
  char kind = cur.Peek();
  int base;
  if (kind == 'H' || kind == 'h') {
    base = 16;
  } else if (kind == 'O' || kind == 'o') {
    base = 8;
  } else {
    return 0;
  }
  cur.Next();
  uint64_t value = 0;
  bool tooBig = false;
  for (;;) {
    char c = cur.Peek();
    if (cur.AtEnd()) break;
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else {
      break;
    }
    if (d >= base) break;
    if (value > (std::numeric_limits<uint64_t>::max() >> 4)) tooBig = true;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    cur.Next();
  }
  bool longSuffix = !cur.AtEnd() && cur.Peek() == '&';
  if (tooBig) return std::numeric_limits<double>::max();
  if (value <= 0xFFFF && !longSuffix) return static_cast<int16_t>(static_cast<uint16_t>(value));
  if (value <= 0xFFFFFFFFull) return static_cast<int32_t>(static_cast<uint32_t>(value));
  // Beyond 32 bits the old runtime stopped with an overflow; keep the value.
  return static_cast<double>(value);
}

// Powers of ten a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The common field: blanks, a sign, digits with a point, up to 15
// significant digits and at most 22 decimals, nothing after it that Val
// would read on. Its digits as a whole number and the power of ten are both
// exact doubles, so their one division is the correctly rounded value, as
// the full reading gives it. False (value untouched) for anything else.
bool PlainValue(std::string_view text, double& value) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n && IsValBlank(text[i])) ++i;
  bool negative = false;
  if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::uint64_t digits = 0;
  int significant = 0, decimals = 0;
  bool point = false, any = false;
  for (; i < n; ++i) {
    const char c = text[i];
    if (c == '.') {
      if (point) break;  // "1.2.3" reads 1.2
      point = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    any = true;
    if (significant > 0 || c != '0') {
      if (significant == 15) return false;
      digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
      ++significant;
    }
    if (point) ++decimals;
  }
  if (!any || decimals > 22) return false;
  if (i < n && text[i] != '.') {
    // Blanks inside a number are skipped: what follows them must not
    // continue it, nor start an exponent.
    std::size_t j = i;
    while (j < n && IsValBlank(text[j])) ++j;
    if (j < n) {
      const char c = text[j];
      if ((c >= '0' && c <= '9') || c == '.' || c == 'E' || c == 'e' || c == 'D' || c == 'd') return false;
    }
  }
  if (significant == 0) {
    value = 0;  // zero has no sign ("-0" reads 0)
    return true;
  }
  const double magnitude = static_cast<double>(digits) / kExactPowersOfTen[decimals];
  value = negative ? -magnitude : magnitude;
  return true;
}

// The usual field of a record, read in one pass: blanks, a sign, at most 15
// digits with at most one point among them, blanks to its end. As in
// PlainValue, the digits as a whole number and the power of ten are exact
// doubles, so their one division is the value PlainValue gives. False
// (value untouched) for anything else.
bool FieldValue(std::string_view text, double& value) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end && *p == ' ') ++p;
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  std::uint64_t digits = 0;
  int count = 0, before = -1;  // digits read; digits before the point (-1: no point)
  for (; p < end; ++p) {
    const unsigned d = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0';
    if (d <= 9) {
      digits = digits * 10 + d;
      ++count;
    } else if (*p == '.' && before < 0) {
      before = count;
    } else {
      break;
    }
  }
  if (count == 0 || count > 15) return false;
  for (; p < end; ++p)
    if (*p != ' ') return false;
  if (digits == 0) {
    value = 0;  // zero has no sign ("-0" reads 0)
    return true;
  }
  const double magnitude = static_cast<double>(digits) / kExactPowersOfTen[before < 0 ? 0 : count - before];
  value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace

double Val(std::string_view text) {
  // The common cases first: a field holding one plain number.
  if (double value; FieldValue(text, value) || PlainValue(text, value)) return value;
  ValCursor cur{text};
  if (cur.AtEnd()) return 0;
  char c = cur.Peek();
  if (c == '&') {
    cur.Next();
    return ValRadix(cur);
  }
  bool negative = false;
  if (c == '-' || c == '+') {
    negative = c == '-';
    cur.Next();
  }
  NumBuf buf;
  bool anyDigit = false;
  bool intDigit = false;   // a significant integer digit was written
  long firstSig = 0;       // decimal exponent of the first significant digit + 1
  bool seenSig = false;
  long fracDigits = 0;
  while (!cur.AtEnd()) {  // integer digits
    c = cur.Peek();
    if (c < '0' || c > '9') break;
    anyDigit = true;
    if (c != '0' || intDigit) {
      buf.Push(c);
      intDigit = true;
      ++firstSig;
      seenSig = true;
    }
    cur.Next();
  }
  if (!intDigit) buf.Push('0');
  if (!cur.AtEnd() && cur.Peek() == '.') {
    cur.Next();
    bool pointWritten = false;
    while (!cur.AtEnd()) {
      c = cur.Peek();
      if (c < '0' || c > '9') break;
      anyDigit = true;
      if (!pointWritten) {
        buf.Push('.');
        pointWritten = true;
      }
      buf.Push(c);
      ++fracDigits;
      if (!seenSig) {
        if (c != '0') {
          seenSig = true;
          firstSig = -(fracDigits - 1);
        }
      }
      cur.Next();
    }
  }
  if (!anyDigit) return 0;
  long exponent = 0;
  if (!cur.AtEnd()) {
    c = cur.Peek();
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
      cur.Next();
      bool expNeg = false;
      if (!cur.AtEnd() && (cur.Peek() == '-' || cur.Peek() == '+')) {
        expNeg = cur.Peek() == '-';
        cur.Next();
      }
      while (!cur.AtEnd()) {
        c = cur.Peek();
        if (c < '0' || c > '9') break;
        if (exponent < 100000) exponent = exponent * 10 + (c - '0');
        cur.Next();
      }
      if (expNeg) exponent = -exponent;
    }
  }
  if (!seenSig) return 0;
  if (exponent != 0) {
    char e[16];
    auto r = std::to_chars(e, e + sizeof(e), exponent);
    buf.Push('e');
    for (char* p = e; p < r.ptr; ++p) buf.Push(*p);
  }
  double value = 0;
  auto res = std::from_chars(buf.Data(), buf.Data() + buf.Size(), value);
  if (res.ec == std::errc::result_out_of_range) {
    value = (firstSig + exponent > 0) ? std::numeric_limits<double>::max() : 0.0;
  } else if (res.ec != std::errc()) {
    value = 0;
  }
  if (std::isinf(value)) value = std::numeric_limits<double>::max();
  return negative ? -value : value;
}

// ------------------------------------------------------ number patterns ----

namespace {

// A positive decimal value d[0].d[1]d[2]... x 10^exp with d[0] != '0', or zero.
struct Decimal {
  char d[20];
  int n = 0;  // 0 means the value is zero
  int exp = 0;

  char DigitAt(int power) const {  // digit of 10^power
    int k = exp - power;
    return (k >= 0 && k < n) ? d[k] : '0';
  }
  // Keep `keep` significant digits, rounding half away from zero.
  void Round(int keep) {
    if (n == 0 || keep >= n) return;
    if (keep < 0) {
      n = 0;
      return;
    }
    bool up = d[keep] >= '5';
    n = keep;
    if (up) {
      int i = n - 1;
      while (i >= 0 && d[i] == '9') --i;
      if (i < 0) {
        d[0] = '1';
        n = 1;
        ++exp;
      } else {
        ++d[i];
        n = i + 1;
      }
    }
    while (n > 0 && d[n - 1] == '0') --n;
  }
};

// The 15 significant digits of a positive double from 1e-12 up to 1e15,
// without a general conversion: the value is scaled by an exact power of ten
// in extended precision (an error far below a thousandth of the last digit)
// and rounded to a whole number. False, nothing decided, when the scaled
// value lies too near the middle between two whole numbers for that to be
// sure (the general conversion then decides), or outside the range.
bool FifteenDigits(double value, Decimal& r) {
  if constexpr (std::numeric_limits<long double>::digits < 64) {
    return false;
  } else {
    if (!(value >= 1e-12 && value < 1e15)) return false;
    static constexpr long double kPow10[] = {
        1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
        1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
        1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
    constexpr std::uint64_t kLow = 100000000000000ULL;  // 10^14
    constexpr std::uint64_t kHigh = 10 * kLow;         // 10^15
    int e10 = static_cast<int>(std::floor(std::log10(value)));
    for (int attempt = 0; attempt < 3; ++attempt) {
      const int k = 14 - e10;
      if (k < 0 || k > 27) return false;
      const long double x = static_cast<long double>(value) * kPow10[k];
      const long double whole = std::floor(x);
      const long double frac = x - whole;
      if (frac > 0.499L && frac < 0.501L) return false;
      // Fewer than 15 whole digits: the power of ten was one too high (the
      // digits are taken again at the right scale, never rounded up to it).
      if (whole < static_cast<long double>(kLow)) {
        --e10;
        continue;
      }
      std::uint64_t n = static_cast<std::uint64_t>(whole) + (frac > 0.5L ? 1 : 0);
      if (n > kHigh) {
        ++e10;
        continue;
      }
      if (n == kHigh) {  // rounded up to the next power of ten
        n = kLow;
        ++e10;
      }
      auto res = std::to_chars(r.d, r.d + sizeof(r.d), n);
      r.n = static_cast<int>(res.ptr - r.d);
      r.exp = e10;
      while (r.n > 0 && r.d[r.n - 1] == '0') --r.n;
      return true;
    }
    return false;
  }
}

template <typename T>
Decimal ToDecimal(T value, int significant) {
  Decimal r;
  if (value == 0) return r;
  // A whole number of no more digits than are kept is its own decimal text
  // (such numbers are exact in the type: below 2^24 for 7 digits of a float,
  // 2^53 for 15 of a double).
  if ((std::is_same_v<T, double> && significant == 15 && value > 0 && value < T(1e15)) ||
      (std::is_same_v<T, float> && significant == 7 && value > 0 && value < T(1e7))) {
    if (value == std::floor(value)) {
      auto res = std::to_chars(r.d, r.d + sizeof(r.d), static_cast<std::uint64_t>(value));
      r.n = static_cast<int>(res.ptr - r.d);
      r.exp = r.n - 1;
      while (r.n > 0 && r.d[r.n - 1] == '0') --r.n;
      return r;
    }
  }
  if constexpr (std::is_same_v<T, double>) {
    if (significant == 15 && FifteenDigits(value, r)) return r;
  }
  char buf[48];
  auto res = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::scientific,
                           significant - 1);
  const char* p = buf;
  const char* end = res.ptr;
  if (p < end && *p == '-') ++p;
  while (p < end && *p != 'e') {
    if (*p >= '0' && *p <= '9' && r.n < static_cast<int>(sizeof(r.d))) r.d[r.n++] = *p;
    ++p;
  }
  int e = 0;
  if (p < end) std::from_chars(p + (p[1] == '+' ? 2 : 1), end, e);
  r.exp = e;
  while (r.n > 0 && r.d[r.n - 1] == '0') --r.n;
  return r;
}

enum class Tok { Zero, Hash, Point, Comma, Percent, Exp, Lit };
struct Token {
  Tok kind;
  std::string_view text;  // what a literal writes (for Exp: "E" or "e")
  char expSign = 0;
};

Token NextToken(std::string_view s, std::size_t& pos) {
  char c = s[pos];
  switch (c) {
    case '0': ++pos; return {Tok::Zero, {}};
    case '#': ++pos; return {Tok::Hash, {}};
    case '.': ++pos; return {Tok::Point, s.substr(pos - 1, 1)};
    case ',': ++pos; return {Tok::Comma, s.substr(pos - 1, 1)};
    case '%': ++pos; return {Tok::Percent, s.substr(pos - 1, 1)};
    case 'E':
    case 'e':
      if (pos + 1 < s.size() && (s[pos + 1] == '+' || s[pos + 1] == '-')) {
        Token t{Tok::Exp, s.substr(pos, 1), s[pos + 1]};
        pos += 2;
        return t;
      }
      break;
    case '"': {
      std::size_t end = s.find('"', pos + 1);
      if (end == std::string_view::npos) end = s.size();
      Token t{Tok::Lit, s.substr(pos + 1, end - pos - 1)};
      pos = end < s.size() ? end + 1 : end;
      return t;
    }
    case '\\':
      if (pos + 1 < s.size()) {
        pos += 2;
        return {Tok::Lit, s.substr(pos - 1, 1)};
      }
      ++pos;
      return {Tok::Lit, {}};
    default:
      break;
  }
  ++pos;
  return {Tok::Lit, s.substr(pos - 1, 1)};
}

// Splits a pattern at the ";" that are not quoted or escaped.
int SplitSections(std::string_view pattern, std::string_view (&sec)[4]) {
  int count = 0;
  std::size_t start = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == '\\') {
      ++i;
    } else if (!quoted && c == ';') {
      if (count < 3) {
        sec[count++] = pattern.substr(start, i - start);
        start = i + 1;
      } else {
        break;
      }
    }
  }
  if (count < 4) sec[count++] = pattern.substr(std::min(start, pattern.size()));
  return count;
}

struct Layout {
  int intSlots = 0;
  int intMin = 0;  // integer digits always written (from the leftmost "0")
  int fracSlots = 0;
  int fracMin = 0;  // fraction digits always written (up to the last "0")
  bool grouping = false;
  int scale = 0;  // powers of 1000 to divide by
  int percent = 0;
  bool exp = false;
  char expSign = '+';
  int expSlots = 0;
  int expMin = 0;  // exponent digits always written: one per "0"
};

enum class Part { Int, Frac, Exp };

Layout Analyse(const std::vector<Token>& tokens) {
  Layout l;
  Part part = Part::Int;
  int pendingCommas = 0;
  int firstZero = -1;
  for (const Token& t : tokens) {
    switch (t.kind) {
      case Tok::Zero:
      case Tok::Hash:
        if (part == Part::Int) {
          if (pendingCommas > 0) l.grouping = true;
          pendingCommas = 0;
          if (t.kind == Tok::Zero && firstZero < 0) firstZero = l.intSlots;
          ++l.intSlots;
        } else if (part == Part::Frac) {
          ++l.fracSlots;
          if (t.kind == Tok::Zero) l.fracMin = l.fracSlots;
        } else {
          if (t.kind == Tok::Zero) ++l.expMin;
          ++l.expSlots;
        }
        break;
      case Tok::Point:
        if (part == Part::Int) {
          part = Part::Frac;
          l.scale += pendingCommas;
          pendingCommas = 0;
        }
        break;
      case Tok::Comma:
        if (part == Part::Int && l.intSlots > 0) ++pendingCommas;
        break;
      case Tok::Percent:
        ++l.percent;
        break;
      case Tok::Exp:
        if (part != Part::Exp) {
          if (part == Part::Int) l.scale += pendingCommas;
          pendingCommas = 0;
          part = Part::Exp;
          l.exp = true;
          l.expSign = t.expSign;
        }
        break;
      case Tok::Lit:
        break;
    }
  }
  if (part == Part::Int) l.scale += pendingCommas;
  l.intMin = firstZero < 0 ? 0 : l.intSlots - firstZero;
  if (l.exp) l.scale = 0;
  return l;
}

// Writes the digits of an integer part laid over `slots` placeholders.
struct IntDigits {
  const Decimal* dec = nullptr;  // digits of 10^(len-1) .. 10^0, padded
  int len = 0;                   // digits to write, leading zeros included
  bool grouping = false;
  char Digit(int i) const { return dec->DigitAt(len - 1 - i); }
  void Write(std::string& out, int from, int to) const {
    for (int i = from; i < to; ++i) {
      out.push_back(Digit(i));
      int fromRight = len - 1 - i;
      if (grouping && fromRight > 0 && fromRight % 3 == 0) out.push_back(',');
    }
  }
  // Writes what placeholder `slot` of `slots` gets.
  void WriteSlot(std::string& out, int slot, int slots) const {
    if (len > slots) {
      int excess = len - slots;
      if (slot == 0) {
        Write(out, 0, excess + 1);
      } else {
        Write(out, excess + slot, excess + slot + 1);
      }
      return;
    }
    int j = slot - (slots - len);
    if (j >= 0) Write(out, j, j + 1);
  }
};

// A pattern section read once: its tokens and what they add up to.
struct CompiledSection {
  Layout layout;
  std::vector<Token> tokens;
  bool empty = true;
  // Digit placeholders and at most one point, nothing else ("0000",
  // "##0.00"): written in one go.
  bool plain = false;
  bool point = false;
};

// A plain section: the sign, the integer digits, the point and the
// fraction digits, exactly as the token walk below lays them out. Written
// to `buf` when it has room (the length returned), else nothing written and
// minus the length needed returned.
int WritePlainSection(const Decimal& magnitude, bool negativeSign, const CompiledSection& sec, char* buf,
                      int room) {
  const Layout& l = sec.layout;
  Decimal v = magnitude;
  v.Round(v.exp + l.fracSlots + 1);
  const int natural = v.n == 0 ? 0 : std::max(0, v.exp + 1);
  const int len = std::max(natural, l.intMin);
  int fracShown = l.fracSlots;
  while (fracShown > l.fracMin && v.DigitAt(-fracShown) == '0') --fracShown;
  const int size = (negativeSign ? 1 : 0) + len + (sec.point ? 1 : 0) + fracShown;
  if (size > room) return -size;
  char* at = buf;
  if (negativeSign) *at++ = '-';
  for (int i = len - 1; i >= 0; --i) *at++ = v.DigitAt(i);
  if (sec.point) *at++ = '.';
  for (int k = 1; k <= fracShown; ++k) *at++ = v.DigitAt(-k);
  return size;
}

std::string FormatPlainSection(const Decimal& magnitude, bool negativeSign, const CompiledSection& sec) {
  char buf[64];
  const int size = WritePlainSection(magnitude, negativeSign, sec, buf, sizeof buf);
  if (size >= 0) return std::string(buf, static_cast<std::size_t>(size));
  std::string out(static_cast<std::size_t>(-size), ' ');
  WritePlainSection(magnitude, negativeSign, sec, out.data(), -size);
  return out;
}

std::string FormatSection(const Decimal& magnitude, bool negativeSign, const CompiledSection& sec) {
  if (sec.plain) return FormatPlainSection(magnitude, negativeSign, sec);
  const Layout& l = sec.layout;
  Decimal v = magnitude;
  int expValue = 0;
  if (v.n != 0) v.exp += 2 * l.percent - 3 * l.scale;
  if (l.exp) {
    int significant = l.intSlots + l.fracSlots;
    if (v.n != 0) {
      v.Round(significant);
      if (v.n != 0) {
        expValue = l.intSlots > 0 ? v.exp - (l.intSlots - 1) : v.exp + 1;
        v.exp -= expValue;
      }
    }
  } else {
    v.Round(v.exp + l.fracSlots + 1);
  }

  IntDigits ints;
  ints.dec = &v;
  int natural = v.n == 0 ? 0 : std::max(0, v.exp + 1);
  ints.len = std::max(natural, l.intMin);
  ints.grouping = l.grouping && !l.exp;

  int fracShown = l.fracSlots;
  while (fracShown > l.fracMin && v.DigitAt(-fracShown) == '0') --fracShown;

  // Exponent digits as a small decimal of their own.
  Decimal e;
  unsigned absExp = static_cast<unsigned>(expValue < 0 ? -expValue : expValue);
  if (absExp != 0) {
    char buf[12];
    auto r = std::to_chars(buf, buf + sizeof(buf), absExp);
    e.n = static_cast<int>(r.ptr - buf);
    std::memcpy(e.d, buf, static_cast<std::size_t>(e.n));
    e.exp = e.n - 1;
  }
  IntDigits exps;
  exps.dec = &e;
  // Without placeholders the exponent is still written, at least one digit.
  exps.len = std::max(e.n, l.expSlots == 0 ? 1 : l.expMin);

  std::string out;

  if (negativeSign) out.push_back('-');
  Part part = Part::Int;
  int intSlot = 0;
  int fracSlot = 0;
  int expSlot = 0;
  for (const Token& t : sec.tokens) {
    switch (t.kind) {
      case Tok::Zero:
      case Tok::Hash:
        if (part == Part::Int) {
          ints.WriteSlot(out, intSlot++, l.intSlots);
        } else if (part == Part::Frac) {
          if (fracSlot < fracShown) out.push_back(v.DigitAt(-(fracSlot + 1)));
          ++fracSlot;
        } else {
          exps.WriteSlot(out, expSlot++, l.expSlots);
        }
        break;
      case Tok::Point:
        if (part == Part::Int) {
          if (l.intSlots == 0) ints.Write(out, 0, ints.len);
          part = Part::Frac;
        }
        out.push_back('.');
        break;
      case Tok::Comma:
        if (!(part == Part::Int && intSlot > 0)) out.push_back(',');
        break;
      case Tok::Percent:
        out.push_back('%');
        break;
      case Tok::Exp:
        if (part != Part::Exp) {
          if (part == Part::Int && l.intSlots == 0) ints.Write(out, 0, ints.len);
          part = Part::Exp;
          out.append(t.text);
          if (expValue < 0) {
            out.push_back('-');
          } else if (t.expSign == '+') {
            out.push_back('+');
          }
          if (l.expSlots == 0) exps.Write(out, 0, exps.len);
        } else {
          out.append(t.text);
          out.push_back(t.expSign);
        }
        break;
      case Tok::Lit:
        out.append(t.text);
        break;
    }
  }
  return out;
}

struct CompiledPattern {
  std::string text;  // the tokens' literal texts point into this
  int count = 0;     // sections, up to 3 used
  CompiledSection sec[3];
  bool valid = false;
};

void Compile(CompiledPattern& c, std::string_view pattern) {
  c.text.assign(pattern.data(), pattern.size());
  c.valid = true;
  std::string_view parts[4];
  c.count = SplitSections(c.text, parts);
  for (int i = 0; i < 3; ++i) {
    CompiledSection& sec = c.sec[i];
    sec.tokens.clear();
    sec.empty = i >= c.count || parts[i].empty();
    if (sec.empty) {
      sec.layout = Layout{};
      continue;
    }
    std::size_t pos = 0;
    while (pos < parts[i].size()) sec.tokens.push_back(NextToken(parts[i], pos));
    sec.layout = Analyse(sec.tokens);
    int points = 0;
    sec.plain = std::all_of(sec.tokens.begin(), sec.tokens.end(), [&points](const Token& t) {
      if (t.kind == Tok::Point) ++points;
      return t.kind == Tok::Zero || t.kind == Tok::Hash || t.kind == Tok::Point;
    }) && points <= 1;
    sec.point = points == 1;
  }
}

// Patterns are few and used over and over: each thread keeps the last few
// it has read. Entries are never moved, so their views stay valid.
const CompiledPattern& Compiled(std::string_view pattern) {
  constexpr int kEntries = 8;
  thread_local CompiledPattern cache[kEntries];
  thread_local int next = 0;
  for (const CompiledPattern& c : cache)
    if (c.valid && std::string_view(c.text) == pattern) return c;
  CompiledPattern& c = cache[next];
  next = (next + 1) % kEntries;
  Compile(c, pattern);
  return c;
}

std::string SpecialText(double value) {
  if (std::isnan(value)) return "-1.#IND";
  return value < 0 ? "-1.#INF" : "1.#INF";
}

std::string GeneralText(const Decimal& d, bool negative) {
  std::string out;
  if (d.n == 0) return "0";
  if (negative) out.push_back('-');
  if (d.exp >= 15 || d.exp < -4) {
    out.push_back(d.d[0]);
    if (d.n > 1) {
      out.push_back('.');
      out.append(d.d + 1, static_cast<std::size_t>(d.n - 1));
    }
    out.push_back('E');
    out.push_back(d.exp < 0 ? '-' : '+');
    int a = d.exp < 0 ? -d.exp : d.exp;
    if (a < 10) out.push_back('0');
    out += std::to_string(a);
    return out;
  }
  if (d.exp < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-d.exp - 1), '0');
    out.append(d.d, static_cast<std::size_t>(d.n));
    return out;
  }
  for (int p = d.exp; p >= 0; --p) out.push_back(d.DigitAt(p));
  if (d.n > d.exp + 1) {
    out.push_back('.');
    for (int p = -1; p >= d.exp + 1 - d.n; --p) out.push_back(d.DigitAt(p));
  }
  return out;
}

// The old platform's named number formats, with English settings.
struct NamedFormat {
  const char* name;
  const char* pattern;   // nullptr: the general number text
  const char* yes;       // for the two-word formats
  const char* no;
};
const NamedFormat kNamedFormats[] = {
    {"General Number", nullptr, nullptr, nullptr},
    {"Currency", "$#,##0.00;($#,##0.00)", nullptr, nullptr},
    {"Fixed", "0.00", nullptr, nullptr},
    {"Standard", "#,##0.00", nullptr, nullptr},
    {"Percent", "0.00%", nullptr, nullptr},
    {"Scientific", "0.00E+00", nullptr, nullptr},
    {"Yes/No", nullptr, "Yes", "No"},
    {"True/False", nullptr, "True", "False"},
    {"On/Off", nullptr, "On", "Off"},
};

// A pattern holding "@" is a text mask: the number's general text goes
// through it.
bool IsTextMask(std::string_view pattern) { return pattern.find('@') != pattern.npos; }

// A finite value as its decimal digits (zero when magnitude.n is 0).
std::string FormatDecimal(const Decimal& magnitude, bool negative, std::string_view pattern) {
  if (IsTextMask(pattern)) return FormatText(GeneralText(magnitude, negative), pattern);
  if (pattern.size() >= 5 && pattern.size() <= 14 && pattern.find_first_of("0#") == pattern.npos) {
    for (const NamedFormat& f : kNamedFormats) {
      if (!EqualsNoCase(pattern, f.name)) continue;
      if (f.yes) return magnitude.n != 0 ? f.yes : f.no;
      if (!f.pattern) return GeneralText(magnitude, negative);
      pattern = f.pattern;
      break;
    }
  }
  const CompiledPattern& p = Compiled(pattern);
  const CompiledSection* use = &p.sec[0];
  bool sign = negative;
  if (negative && p.count >= 2 && !p.sec[1].empty) {
    use = &p.sec[1];
    sign = false;
  } else if (magnitude.n == 0 && p.count >= 3 && !p.sec[2].empty) {
    use = &p.sec[2];
  }
  if (use->empty) return GeneralText(magnitude, negative);
  return FormatSection(magnitude, sign, *use);
}

template <typename T>
std::string FormatValue(T value, std::string_view pattern, int significant) {
  if (!std::isfinite(value)) return SpecialText(static_cast<double>(value));
  const bool negative = value < 0;
  return FormatDecimal(ToDecimal(negative ? -value : value, significant), negative, pattern);
}

// The digits of a field that is a plain decimal number: blanks, an optional
// sign, digits with at most one point, trailing blanks, at most 15
// significant digits. Such a text reads as the double nearest to it, whose
// 15-digit decimal text is the text's own digits again, so the digits can be
// taken from the text. False for anything else.
bool PlainDecimal(std::string_view text, Decimal& out, bool& negative) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  negative = false;
  if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int digits = 0, intDigits = 0;  // significant digits kept, those left of the point
  int leadingFracZeros = 0;       // zeros after the point before the first significant digit
  bool point = false, anyDigit = false;
  out.n = 0;
  for (; i < n; ++i) {
    const char c = text[i];
    if (c == '.') {
      if (point) return false;
      point = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    anyDigit = true;
    if (digits == 0 && c == '0') {
      if (point) ++leadingFracZeros;
      continue;
    }
    if (digits == static_cast<int>(sizeof(out.d))) return false;
    out.d[digits++] = c;
    if (!point) ++intDigits;
  }
  for (; i < n; ++i)
    if (text[i] != ' ') return false;
  if (!anyDigit) return false;
  while (digits > 0 && out.d[digits - 1] == '0') --digits;
  if (digits > 15) return false;
  out.n = digits;
  if (digits == 0) {
    negative = false;  // "-0" reads as zero, written without a sign
    out.exp = 0;
    return true;
  }
  out.exp = intDigits > 0 ? intDigits - 1 : -(leadingFracZeros + 1);
  return true;
}

}  // namespace

std::string FormatText(std::string_view text, std::string_view mask) {
  const bool fromLeft = !mask.empty() && mask.front() == '!';
  if (fromLeft) mask.remove_prefix(1);
  std::string out(mask);
  if (fromLeft) {
    std::size_t next = 0;
    for (char& c : out) {
      if (c != '@') continue;
      c = next < text.size() ? text[next++] : ' ';
    }
    out.append(text.substr(std::min(next, text.size())));  // a longer text is written whole
    return out;
  }
  std::size_t left = text.size();
  for (std::size_t i = out.size(); i-- > 0;) {
    if (out[i] != '@') continue;
    out[i] = left > 0 ? text[--left] : ' ';
  }
  return std::string(text.substr(0, left)) + out;
}

std::string FormatNumber(double value, std::string_view pattern) {
  return FormatValue(value, pattern, 15);
}

namespace {

// The one section of a pattern of digit placeholders and at most one
// point, else nullptr (such a pattern is neither a named format nor a mask).
const CompiledSection* PlainPattern(std::string_view pattern) {
  const CompiledPattern& p = Compiled(pattern);
  return p.count == 1 && !p.sec[0].empty && p.sec[0].plain ? &p.sec[0] : nullptr;
}

void AppendRightJustified(std::string& out, const char* text, std::size_t size, std::size_t width) {
  if (size < width) out.append(width - size, ' ');
  out.append(text, size);
}

}  // namespace

void AppendNumberText(std::string& out, std::string_view text, std::string_view pattern, std::size_t width) {
  Decimal digits;
  bool negative = false;
  if (text.size() <= 40 && PlainDecimal(text, digits, negative)) {
    if (const CompiledSection* sec = PlainPattern(pattern)) {
      char buf[64];
      if (const int size = WritePlainSection(digits, negative, *sec, buf, sizeof buf); size >= 0) {
        AppendRightJustified(out, buf, static_cast<std::size_t>(size), width);
        return;
      }
    }
  }
  const std::string formatted = FormatNumberText(text, pattern);
  AppendRightJustified(out, formatted.data(), formatted.size(), width);
}

void AppendFormattedNumber(std::string& out, double value, std::string_view pattern, std::size_t width) {
  if (std::isfinite(value)) {
    if (const CompiledSection* sec = PlainPattern(pattern)) {
      const bool negative = value < 0;
      char buf[64];
      const int size = WritePlainSection(ToDecimal(negative ? -value : value, 15), negative, *sec, buf, sizeof buf);
      if (size >= 0) {
        AppendRightJustified(out, buf, static_cast<std::size_t>(size), width);
        return;
      }
    }
  }
  const std::string formatted = FormatNumber(value, pattern);
  AppendRightJustified(out, formatted.data(), formatted.size(), width);
}

std::string FormatNumberText(std::string_view text, std::string_view pattern) {
  Decimal digits;
  bool negative = false;
  if (text.size() <= 40 && PlainDecimal(text, digits, negative))
    return FormatDecimal(digits, negative, pattern);
  return FormatNumber(Val(text), pattern);
}

std::string FormatSingle(float value, std::string_view pattern) {
  return FormatValue(value, pattern, 7);
}

std::string NumberText(double value) {
  if (!std::isfinite(value)) return SpecialText(value);
  return GeneralText(ToDecimal(value < 0 ? -value : value, 15), value < 0);
}

// ------------------------------------------------------ integer rounding ----

namespace {

double BankersRound(double x) {
  double a = std::fabs(x);
  double f = std::floor(a);
  double rest = a - f;  // exact: f and a are within a factor of two, or f is 0
  if (rest > 0.5 || (rest == 0.5 && std::fmod(f, 2.0) != 0)) f += 1;
  return x < 0 ? -f : f;
}

template <typename Int>
Int RoundSaturated(double value) {
  if (std::isnan(value)) return 0;
  double r = BankersRound(value);
  if (r >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
  if (r <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
  return static_cast<Int>(r);
}

}  // namespace

std::optional<int> WholeNumber(double value, int lo, int hi) {
  // Compared as doubles first: the conversion is defined only inside int.
  if (!(value > static_cast<double>(lo) - 1) || !(value < static_cast<double>(hi) + 1)) return std::nullopt;
  const int whole = static_cast<int>(value);
  if (whole < lo || whole > hi) return std::nullopt;
  return whole;
}

std::optional<int> WholeNumberOf(std::string_view text, int lo, int hi) {
  // The usual field, digits and blanks alone: its digits read on as Val
  // reads them, blanks passed over.
  if (text.size() <= 9) {
    int value = 0;
    bool plain = true;
    for (const char c : text) {
      if (c >= '0' && c <= '9') {
        value = value * 10 + (c - '0');
      } else if (c != ' ') {
        plain = false;
        break;
      }
    }
    if (plain) return value >= lo && value <= hi ? std::optional<int>(value) : std::nullopt;
  }
  return WholeNumber(Val(text), lo, hi);
}

int16_t CIntRound(double value) { return RoundSaturated<int16_t>(value); }
int32_t CLngRound(double value) { return RoundSaturated<int32_t>(value); }

// ----------------------------------------------------------------- dates ----

namespace {

constexpr int64_t kEpochShift = 25569;  // day number of 1 January 1970
constexpr double kMaxDays = 1e11;       // keeps years well inside int

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1 January 1970 of a proleptic Gregorian date (month 1-12).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = FloorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return (m == 2 && IsLeap(y)) ? 29 : kDays[m - 1];
}

double SerialOf(int64_t year, int64_t month, int64_t day) {
  int64_t m0 = month - 1;
  int64_t y = year + FloorDiv(m0, 12);
  int m = static_cast<int>(m0 - FloorDiv(m0, 12) * 12) + 1;
  return static_cast<double>(DaysFromCivil(y, m, 1) + kEpochShift + (day - 1));
}

// A day number split into its calendar day and its time rounded to the second.
struct Stamp {
  int64_t day = 0;  // day number of the calendar day
  int seconds = 0;  // 0 .. 86399
};

Stamp SplitStamp(double dayNumber) {
  if (!std::isfinite(dayNumber)) dayNumber = 0;
  if (dayNumber > kMaxDays) dayNumber = kMaxDays;
  if (dayNumber < -kMaxDays) dayNumber = -kMaxDays;
  double whole = std::trunc(dayNumber);
  double frac = std::fabs(dayNumber - whole);
  Stamp s;
  s.day = static_cast<int64_t>(whole);
  double secs = std::floor(frac * 86400.0 + 0.5);
  if (secs >= 86400.0) {
    s.day += 1;
    secs = 0;
  }
  s.seconds = static_cast<int>(secs);
  return s;
}

struct Parts {
  int year, month, day, hour, minute, second, weekday, yearDay;
};

Parts PartsOf(double dayNumber) {
  Stamp s = SplitStamp(dayNumber);
  Parts p{};
  CivilFromDays(s.day - kEpochShift, p.year, p.month, p.day);
  p.hour = s.seconds / 3600;
  p.minute = s.seconds / 60 % 60;
  p.second = s.seconds % 60;
  p.weekday = static_cast<int>(((s.day + 6) % 7 + 7) % 7) + 1;
  p.yearDay = static_cast<int>(s.day - static_cast<int64_t>(SerialOf(p.year, 1, 1))) + 1;
  return p;
}

const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};
const char* const kWeekdays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};

int TwoDigitYear(int y) { return y < 30 ? 2000 + y : 1900 + y; }

}  // namespace

double DateSerial(int year, int month, int day) {
  int64_t y = year;
  if (year >= 0 && year <= 99) y = TwoDigitYear(year);
  return SerialOf(y, month, day);
}

void DateParts(double dayNumber, int& year, int& month, int& day) {
  Parts p = PartsOf(dayNumber);
  year = p.year;
  month = p.month;
  day = p.day;
}

void TimeParts(double dayNumber, int& hour, int& minute, int& second) {
  Parts p = PartsOf(dayNumber);
  hour = p.hour;
  minute = p.minute;
  second = p.second;
}

int Weekday(double dayNumber) { return PartsOf(dayNumber).weekday; }

std::string MonthNameEn(int month, bool abbreviate) {
  if (month < 1 || month > 12) return {};
  std::string name = kMonths[month - 1];
  if (abbreviate) name.resize(3);
  return name;
}

std::string WeekdayNameEn(int weekday, bool abbreviate) {
  if (weekday < 1 || weekday > 7) return {};
  std::string name = kWeekdays[weekday - 1];
  if (abbreviate) name.resize(3);
  return name;
}

// ------------------------------------------------------------ date texts ----

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// 1-12 for a full English month name or its abbreviation, else 0.
int MonthFromWord(std::string_view w) {
  for (int m = 0; m < 12; ++m) {
    std::string_view full = kMonths[m];
    if (EqualsNoCase(w, full) || EqualsNoCase(w, full.substr(0, 3))) return m + 1;
  }
  if (EqualsNoCase(w, "sept")) return 9;
  return 0;
}

bool IsWeekdayWord(std::string_view w) {
  for (const char* name : kWeekdays) {
    std::string_view full = name;
    if (EqualsNoCase(w, full) || EqualsNoCase(w, full.substr(0, 3))) return true;
  }
  return false;
}

struct DateScanner {
  std::string_view s;
  std::size_t pos = 0;

  void SkipBlanks() {
    while (pos < s.size() && IsBlank(s[pos])) ++pos;
  }
  bool AtEnd() const { return pos >= s.size(); }
  // A run of digits: value and count (count 0 when none).
  bool Number(int& value, int& digits) {
    std::size_t start = pos;
    value = 0;
    while (pos < s.size() && IsDigit(s[pos])) {
      if (pos - start < 6) value = value * 10 + (s[pos] - '0');
      ++pos;
    }
    digits = static_cast<int>(pos - start);
    return digits > 0;
  }
  std::string_view Word() {
    std::size_t start = pos;
    while (pos < s.size() && IsLetter(s[pos])) ++pos;
    return s.substr(start, pos - start);
  }
  // Separator between the parts of a date with a month name: blanks with at
  // most one of , - / . among them. False when there is none.
  bool NameSeparator() {
    std::size_t start = pos;
    SkipBlanks();
    if (pos < s.size() && (s[pos] == ',' || s[pos] == '-' || s[pos] == '/' || s[pos] == '.')) ++pos;
    SkipBlanks();
    return pos > start;
  }
};

int CurrentYear() {
  int y, m, d;
  DateParts(Today(), y, m, d);
  return y;
}

// Resolves a year text of 1-4 digits; 0 when it has no valid form.
int YearOf(int value, int digits) {
  if (digits < 1 || digits > 4) return 0;
  return digits <= 2 ? TwoDigitYear(value) : value;
}

std::optional<double> MakeDate(int year, int month, int day) {
  if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1) return std::nullopt;
  if (day > DaysInMonth(year, month)) return std::nullopt;
  return SerialOf(year, month, day);
}

// Reads "h:mm[:ss] [AM|PM|A|P]" at the scanner; the fraction of the day, or
// nullopt when what follows is no time. As on the old platform the marker
// counts only for hours up to 12 ("0:30 PM" is 12:30, "13:00 AM" is 13:00).
std::optional<double> ReadTime(DateScanner& sc) {
  int h, hd, m, md, s = 0, sd;
  if (!sc.Number(h, hd) || hd > 2) return std::nullopt;
  if (sc.AtEnd() || sc.s[sc.pos] != ':') return std::nullopt;
  ++sc.pos;
  if (!sc.Number(m, md) || md > 2 || m > 59) return std::nullopt;
  if (!sc.AtEnd() && sc.s[sc.pos] == ':') {
    ++sc.pos;
    if (!sc.Number(s, sd) || sd > 2 || s > 59) return std::nullopt;
  }
  if (h > 23) return std::nullopt;
  sc.SkipBlanks();
  std::string_view marker = sc.Word();
  if (!marker.empty()) {
    bool pm = EqualsNoCase(marker, "pm") || EqualsNoCase(marker, "p");
    if (!pm && !EqualsNoCase(marker, "am") && !EqualsNoCase(marker, "a")) return std::nullopt;
    if (h <= 12) h = h % 12 + (pm ? 12 : 0);
  }
  return (h * 3600 + m * 60 + s) / 86400.0;
}

std::optional<double> ReadNumericDate(DateScanner& sc) {
  int a, ad, b, bd, c = 0, cd = 0;
  sc.Number(a, ad);
  if (sc.AtEnd()) return std::nullopt;
  char sep = sc.s[sc.pos];
  if (sep != '/' && sep != '-') return std::nullopt;
  ++sc.pos;
  if (!sc.Number(b, bd) || bd > 2) return std::nullopt;
  bool third = !sc.AtEnd() && sc.s[sc.pos] == sep;
  if (third) {
    ++sc.pos;
    if (!sc.Number(c, cd)) return std::nullopt;
  }
  if (ad == 4) {  // year first
    if (!third || cd > 2) return std::nullopt;
    return MakeDate(a, b, c);
  }
  if (ad > 2) return std::nullopt;
  if (!third) return MakeDate(CurrentYear(), a, b);
  return MakeDate(YearOf(c, cd), a, b);
}

// A number of a date with a month name; a number followed by ":" begins a
// time and is left alone.
bool NamedDateNumber(DateScanner& sc, int& value, int& digits) {
  std::size_t save = sc.pos;
  bool separated = sc.NameSeparator() || (save > 0 && sc.s[save - 1] == '.');  // "Mar.4"
  if (!separated || sc.AtEnd() || !IsDigit(sc.s[sc.pos])) {
    sc.pos = save;
    return false;
  }
  sc.Number(value, digits);
  if (!sc.AtEnd() && sc.s[sc.pos] == ':') {
    sc.pos = save;
    return false;
  }
  return true;
}

// The month name, with the point of an abbreviation ("Mar.").
int NamedMonth(DateScanner& sc) {
  int month = MonthFromWord(sc.Word());
  if (month != 0 && !sc.AtEnd() && sc.s[sc.pos] == '.') ++sc.pos;
  return month;
}

std::optional<double> ReadNamedDate(DateScanner& sc) {
  int n[2] = {0, 0};
  int digits[2] = {0, 0};
  int count = 0;
  int month;
  if (IsDigit(sc.s[sc.pos])) {  // d Month [y]
    sc.Number(n[0], digits[0]);
    count = 1;
    if (!sc.NameSeparator()) return std::nullopt;
    month = NamedMonth(sc);
    if (month == 0) return std::nullopt;
    if (NamedDateNumber(sc, n[1], digits[1])) count = 2;
  } else {  // Month d [y], Month y
    month = NamedMonth(sc);
    if (month == 0) return std::nullopt;
    if (!NamedDateNumber(sc, n[0], digits[0])) return std::nullopt;
    count = 1;
    if (NamedDateNumber(sc, n[1], digits[1])) count = 2;
  }
  if (count == 2) {
    if (digits[0] > 2) return std::nullopt;
    return MakeDate(YearOf(n[1], digits[1]), month, n[0]);
  }
  // One number: the day of the current year, or, when it cannot be a day,
  // the year ("Mar 2001", "Jan 35" is 1 January 1935).
  if (digits[0] <= 2 && n[0] <= 31) return MakeDate(CurrentYear(), month, n[0]);
  return MakeDate(YearOf(n[0], digits[0]), month, 1);
}

}  // namespace

std::optional<double> DateFromText(std::string_view text) {
  DateScanner sc{text};
  sc.SkipBlanks();
  if (sc.AtEnd()) return std::nullopt;
  // A leading weekday name is skipped.
  if (IsLetter(sc.s[sc.pos])) {
    std::size_t start = sc.pos;
    std::string_view w = sc.Word();
    if (IsWeekdayWord(w)) {
      sc.SkipBlanks();
      if (!sc.AtEnd() && sc.s[sc.pos] == ',') ++sc.pos;
      sc.SkipBlanks();
      if (sc.AtEnd()) return std::nullopt;
    } else {
      sc.pos = start;
    }
  }
  std::optional<double> date;
  if (IsDigit(sc.s[sc.pos])) {
    std::size_t start = sc.pos;
    int v, digits;
    sc.Number(v, digits);
    bool named = sc.pos < sc.s.size() && (IsBlank(sc.s[sc.pos]) || sc.s[sc.pos] == '-' ||
                                          sc.s[sc.pos] == ',' || sc.s[sc.pos] == '.' ||
                                          sc.s[sc.pos] == '/');
    // "4 Mar", "4-Mar", "4/Mar" name the month; "4-3-2001" does not.
    if (named) {
      std::size_t after = sc.pos;
      sc.NameSeparator();
      named = !sc.AtEnd() && IsLetter(sc.s[sc.pos]);
      sc.pos = after;
    }
    sc.pos = start;
    date = named ? ReadNamedDate(sc) : ReadNumericDate(sc);
  } else if (IsLetter(sc.s[sc.pos])) {
    date = ReadNamedDate(sc);
  }
  if (!date) return std::nullopt;
  sc.SkipBlanks();
  if (!sc.AtEnd()) {
    if (sc.pos > 0 && !IsBlank(sc.s[sc.pos - 1])) return std::nullopt;
    auto time = ReadTime(sc);
    if (!time) return std::nullopt;
    sc.SkipBlanks();
    if (!sc.AtEnd()) return std::nullopt;
    *date += *time;
  }
  return date;
}

// ----------------------------------------------------------- date patterns ----

namespace {

void AppendNumber(std::string& out, int value, int width) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof(buf), value < 0 ? -value : value);
  int len = static_cast<int>(r.ptr - buf);
  if (value < 0) out.push_back('-');
  for (int i = len; i < width; ++i) out.push_back('0');
  out.append(buf, static_cast<std::size_t>(len));
}

std::size_t RunLength(std::string_view s, std::size_t pos, char lower) {
  std::size_t n = 0;
  while (pos + n < s.size() && Lower(s[pos + n]) == lower) ++n;
  return n;
}

bool StartsWithNoCase(std::string_view s, std::size_t pos, std::string_view what) {
  return s.size() - pos >= what.size() && EqualsNoCase(s.substr(pos, what.size()), what);
}

void FormatParts(const Parts& p, std::string_view pat, std::string& out) {
  // A 12-hour clock when the pattern holds an AM/PM marker.
  bool twelve = false;
  for (std::size_t i = 0; i < pat.size(); ++i) {
    if (StartsWithNoCase(pat, i, "am/pm") || StartsWithNoCase(pat, i, "a/p")) twelve = true;
  }
  bool afterHour = false;
  std::size_t i = 0;
  while (i < pat.size()) {
    char c = pat[i];
    char lc = Lower(c);
    if (c == '"') {
      std::size_t end = pat.find('"', i + 1);
      if (end == std::string_view::npos) end = pat.size();
      out.append(pat.substr(i + 1, end - i - 1));
      i = end < pat.size() ? end + 1 : end;
      continue;
    }
    if (c == '\\') {
      if (i + 1 < pat.size()) out.push_back(pat[i + 1]);
      i += 2;
      continue;
    }
    if (lc == 'a' && StartsWithNoCase(pat, i, "am/pm")) {
      bool pm = p.hour >= 12;
      bool upper = c == 'A';
      out += pm ? (upper ? "PM" : "pm") : (upper ? "AM" : "am");
      i += 5;
      continue;
    }
    if (lc == 'a' && StartsWithNoCase(pat, i, "a/p")) {
      bool pm = p.hour >= 12;
      char mark = pm ? pat[i + 2] : pat[i];
      out.push_back(mark);
      i += 3;
      continue;
    }
    std::size_t run = RunLength(pat, i, lc);
    std::size_t used = 1;
    bool token = true;
    switch (lc) {
      case 'y':
        if (run >= 4) {
          AppendNumber(out, p.year, 4);
          used = 4;
        } else if (run >= 2) {
          AppendNumber(out, ((p.year % 100) + 100) % 100, 2);
          used = 2;
        } else {
          AppendNumber(out, p.yearDay, 1);
        }
        break;
      case 'q':
        AppendNumber(out, (p.month - 1) / 3 + 1, 1);
        break;
      case 'm':
        if (run <= 2 && afterHour) {
          used = run;
          AppendNumber(out, p.minute, static_cast<int>(run));
        } else if (run >= 4) {
          out += kMonths[p.month - 1];
          used = 4;
        } else if (run == 3) {
          out.append(kMonths[p.month - 1], 3);
          used = 3;
        } else {
          used = run;
          AppendNumber(out, p.month, static_cast<int>(run));
        }
        break;
      case 'd':
        if (run >= 6) {
          FormatParts(p, "dddd, mmmm dd, yyyy", out);
          used = 6;
        } else if (run == 5) {
          FormatParts(p, "m/d/yyyy", out);
          used = 5;
        } else if (run == 4) {
          out += kWeekdays[p.weekday - 1];
          used = 4;
        } else if (run == 3) {
          out.append(kWeekdays[p.weekday - 1], 3);
          used = 3;
        } else {
          used = run;
          AppendNumber(out, p.day, static_cast<int>(run));
        }
        break;
      case 'w':
        if (run >= 2) {
          int jan1Weekday = p.weekday - (p.yearDay - 1) % 7;  // may be <= 0
          jan1Weekday = ((jan1Weekday - 1) % 7 + 7) % 7 + 1;
          AppendNumber(out, (p.yearDay - 1 + jan1Weekday - 1) / 7 + 1, 1);
          used = 2;
        } else {
          AppendNumber(out, p.weekday, 1);
        }
        break;
      case 'h': {
        used = run >= 2 ? 2 : 1;
        int h = p.hour;
        if (twelve) h = h % 12 == 0 ? 12 : h % 12;
        AppendNumber(out, h, static_cast<int>(used));
        afterHour = true;
        i += used;
        continue;
      }
      case 'n':
        used = run >= 2 ? 2 : 1;
        AppendNumber(out, p.minute, static_cast<int>(used));
        break;
      case 's':
        used = run >= 2 ? 2 : 1;
        AppendNumber(out, p.second, static_cast<int>(used));
        break;
      default:
        token = false;
        out.push_back(c);
        break;
    }
    if (token) afterHour = false;
    i += used;
  }
}

}  // namespace

std::string FormatDate(double dayNumber, std::string_view pattern) {
  // The old platform's named date formats, with English settings.
  static const struct { const char* name; const char* pattern; } kNamed[] = {
      {"Long Date", "dddd, mmmm dd, yyyy"}, {"Medium Date", "dd-mmm-yy"},
      {"Short Date", "m/d/yyyy"},           {"Long Time", "h:nn:ss AM/PM"},
      {"Medium Time", "hh:nn AM/PM"},       {"Short Time", "hh:nn"},
  };
  const Parts parts = PartsOf(dayNumber);
  std::string out;
  if (pattern.empty() || EqualsNoCase(pattern, "General Date")) {
    // The date and the time, leaving out a zero date or a zero time.
    bool date = parts.year != 1899 || parts.month != 12 || parts.day != 30;
    bool time = parts.hour != 0 || parts.minute != 0 || parts.second != 0;
    if (date || !time) FormatParts(parts, "m/d/yyyy", out);
    if (date && time) out.push_back(' ');
    if (time) FormatParts(parts, "h:nn:ss AM/PM", out);
    return out;
  }
  for (const auto& n : kNamed) {
    if (EqualsNoCase(pattern, n.name)) {
      pattern = n.pattern;
      break;
    }
  }
  FormatParts(parts, pattern, out);
  return out;
}

namespace {

std::tm LocalNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

}  // namespace

double Today() {
  std::tm tm = LocalNow();
  return SerialOf(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

double Now() {
  std::tm tm = LocalNow();
  int secs = tm.tm_hour * 3600 + tm.tm_min * 60 + std::min(tm.tm_sec, 59);
  return SerialOf(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) + secs / 86400.0;
}
