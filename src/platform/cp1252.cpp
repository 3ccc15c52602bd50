/*
 * Converts text between Windows-1252 bytes, Unicode and UTF-8, and file names between their bytes
 * on disk and QString. The two single-character functions hold the code page, through one table
 * for 0x80 to 0x9F; the text functions loop over them. Utf8SequenceAt decides for both mixed-text
 * readers whether a byte starts a UTF-8 character or stands for itself.
 */
#include "platform/cp1252.h"

#include <QByteArray>
#include <QFile>

namespace {
// 0x80..0x9F; the rest of the page equals Latin-1.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}  // namespace

char32_t Cp1252ToUnicode(unsigned char b) {
  // 0x80 takes entry 0, U+20AC, and 0x9F takes entry 31, U+0178; a byte outside the range is its
  // own code point, as 0xE9 is U+00E9.
  if (b >= 0x80 && b <= 0x9F) return kHigh[b - 0x80];
  return b;
}

int UnicodeToCp1252(char32_t c) {
  // Code points 0x80 to 0x9F must go through the table: U+0081 is in it and gives 0x81, while
  // U+0080 is not and gives -1.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == c) return 0x80 + i;
  return -1;
}

QString FromCp1252(std::string_view bytes) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  for (unsigned char b : bytes) out.append(QChar(static_cast<char16_t>(Cp1252ToUnicode(b))));
  return out;
}

std::string ToCp1252(const QString& text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  // Taken as whole code points, so a character stored as a surrogate pair becomes one '?' and not
  // two.
  for (char32_t c : text.toUcs4()) {
    int b = UnicodeToCp1252(c);
    out.push_back(b < 0 ? '?' : static_cast<char>(b));
  }
  return out;
}

QString FromPathBytes(std::string_view path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string PathToCp1252(std::string_view path) { return ToCp1252(FromPathBytes(path)); }

std::string ToPathBytes(const QString& path) {
  const QByteArray bytes = QFile::encodeName(path);
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

namespace {

// The length of the well-formed UTF-8 sequence at the start of `s` (2 to 4
// bytes, no overlong form, no surrogate, nothing above U+10FFFF), else 0.
std::size_t Utf8SequenceAt(std::string_view s) {
  // `s` must not be empty, since the lead byte is read unchecked; both callers pass at least one
  // byte. The bytes after it are tested against the length, so a sequence cut off at the end gives
  // 0.
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const auto cont = [&](std::size_t i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
  const unsigned char lead = b(0);
  if (lead >= 0xC2 && lead <= 0xDF) return cont(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (!cont(1) || !cont(2)) return 0;
    if (lead == 0xE0 && b(1) < 0xA0) return 0;  // overlong
    if (lead == 0xED && b(1) > 0x9F) return 0;  // surrogate
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) return 0;
    if (lead == 0xF0 && b(1) < 0x90) return 0;  // overlong
    if (lead == 0xF4 && b(1) > 0x8F) return 0;  // above U+10FFFF
    return 4;
  }
  return 0;
}

}  // namespace

std::string Utf8ToCp1252(std::string_view text, const std::function<std::string(char32_t)>& unheld) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t n = lead < 0x80 ? 0 : Utf8SequenceAt(text.substr(i));
    if (n == 0) {
      out += text[i++];
      continue;
    }
    // The lead byte's own bits, then six from each following byte.
    char32_t code = lead & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
    // For E2 82 AC the code grows from 0x2 to 0x82 to 0x20AC, which the table turns into the byte
    // 0x80.
    for (std::size_t k = 1; k < n; ++k) code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    const int b = UnicodeToCp1252(code);
    if (b >= 0)
      out += static_cast<char>(b);
    else
      out += unheld(code);
    i += n;
  }
  return out;
}

QString FromMessageText(std::string_view text) {
  QString out;
  out.reserve(static_cast<qsizetype>(text.size()));
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const std::size_t n = c < 0x80 ? 0 : Utf8SequenceAt(text.substr(i));
    if (n == 0) {
      out.append(QChar(static_cast<char16_t>(Cp1252ToUnicode(c))));
      ++i;
    } else {
      // A four-byte sequence needs two QChars, which fromUtf8 supplies.
      out.append(QString::fromUtf8(text.data() + i, static_cast<qsizetype>(n)));
      i += n;
    }
  }
  return out;
}
