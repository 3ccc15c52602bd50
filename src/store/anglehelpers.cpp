#include "store/anglehelpers.h"

#include "store/markposition.h"
#include "store/charcodeorder.h"
#include "store/htmlentities.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/cp1252.h"
#include "platform/fileops.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "platform/writelock.h"
#include "store/pathhelpers.h"
#include "store/texthelpers.h"

namespace {

// The seconds from which RadToDMS carries into the minutes: "59.9..95" with
// `decimals` nines, read as the old single-precision number.
float SecondsLimit(int decimals) {
  static const std::array<float, 16> kLimits = [] {
    std::array<float, 16> limits{};
    for (std::size_t i = 0; i < limits.size(); ++i)
      limits[i] = static_cast<float>(Val("59." + std::string(i, '9') + "5"));
    return limits;
  }();
  if (decimals < static_cast<int>(kLimits.size())) return kLimits[static_cast<std::size_t>(decimals)];
  return static_cast<float>(Val("59." + std::string(static_cast<std::size_t>(decimals), '9') + "5"));
}

// The seconds as FormatSingle(s, "00.000") writes them with `decimals`
// (0 to 3) places, for 0 <= s < 60, worked out from s times 10^decimals
// (exact as a double): the single-precision value read to seven
// significant digits (within 5 * 10^-6 of s) can round otherwise only where
// the scaled fraction lies within 10^-5 * 10^decimals below one half. The
// length written to `out` (without the point where `point` is false), or 0
// where the text must come from FormatSingle; nothing is written then.
int SecondsText(float s, int decimals, bool point, char* out) {
  if (decimals < 0 || decimals > 3 || !(s >= 0 && s < 60)) return 0;
  static constexpr int kScale[] = {1, 10, 100, 1000};
  static constexpr double kWindow[] = {1e-5, 1e-4, 1e-3, 1e-2};
  const double scaled = static_cast<double>(s) * kScale[decimals];
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;
  if (fraction < 0.5 && fraction > 0.5 - kWindow[decimals]) return 0;
  const int q = static_cast<int>(whole) + (fraction >= 0.5 ? 1 : 0);
  // The seconds and their places (the divisions by constants).
  int seconds = q, places = 0;
  switch (decimals) {
    case 1: seconds = q / 10, places = q % 10; break;
    case 2: seconds = q / 100, places = q % 100; break;
    case 3: seconds = q / 1000, places = q % 1000; break;
    default: break;
  }
  int n = 0;
  if (seconds >= 100) return 0;
  out[n++] = static_cast<char>('0' + seconds / 10);
  out[n++] = static_cast<char>('0' + seconds % 10);
  if (decimals > 0) {
    if (point) out[n++] = '.';
    for (int p = decimals - 1; p >= 0; --p) {
      out[n + p] = static_cast<char>('0' + places % 10);
      places /= 10;
    }
    n += decimals;
  }
  return n;
}

std::string PadLeft(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string InvalidAngle(std::string_view text) {
  std::string e = "<*** Invalid angle - ";
  e += text;
  e += " ***>";
  return e;
}

std::string InvalidPart(std::string_view what, std::string_view part) {
  std::string e = "<*** Invalid ";
  e += what;
  e += " input (";
  e += part;
  e += ") ***>";
  return e;
}

struct CompassPoint {
  double from;  // lower bound in degrees, included
  double to;    // upper bound, excluded
  std::string_view point;
  std::string_view words;
};

constexpr std::array<CompassPoint, 17> kCompass = {{
    {0, 11.25, "N", "NORTH"},
    {11.25, 33.75, "NNE", "NORTH-NORTHEAST"},
    {33.75, 56.25, "NE", "NORTHEAST"},
    {56.25, 78.75, "ENE", "EAST-NORTHEAST"},
    {78.75, 101.25, "E", "EAST"},
    {101.25, 123.75, "ESE", "EAST-SOUTHEAST"},
    {123.75, 146.25, "SE", "SOUTHEAST"},
    {146.25, 168.75, "SSE", "SOUTH-SOUTHEAST"},
    {168.75, 191.25, "S", "SOUTH"},
    {191.25, 213.75, "SSW", "SOUTH-SOUTHWEST"},
    {213.75, 236.25, "SW", "SOUTHWEST"},
    {236.25, 258.75, "WSW", "WEST-SOUTHWEST"},
    {258.75, 281.25, "W", "WEST"},
    {281.25, 303.75, "WNW", "WEST-NORTHWEST"},
    {303.75, 326.25, "NW", "NORTHWEST"},
    {326.25, 348.75, "NNW", "NORTH-NORTHWEST"},
    {348.75, 360, "N", "NORTH"},
}};

// The value of a text IsNumericText accepts. Val stops at a comma, but a
// numeric text may carry thousands separators ("1,000" is 1000).
double NumericTextValue(std::string_view text) {
  std::string digits;
  digits.reserve(text.size());
  for (char c : text)
    if (c != ',') digits.push_back(c);
  return Val(digits);
}

std::string_view KeyFrom(const std::string& text, int startColumn) {
  return MidText(text, startColumn < 1 ? 1 : startColumn);
}

}  // namespace

// Text order of the old platform: character codes as it held them in
// memory (Unicode), so the Windows-1252 letters 0x80-0x9F (the euro sign,
// S and Z with caron, curly quotes) sort after the Latin-1 ones.
// Each byte has a code of its own, so the first byte that differs decides.
bool CharCodeLess(std::string_view a, std::string_view b) {
  const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  if (ib == b.end()) return false;
  if (ia == a.end()) return true;
  return Cp1252ToUnicode(static_cast<unsigned char>(*ia)) <
         Cp1252ToUnicode(static_cast<unsigned char>(*ib));
}

double ToMeters(double length, std::string_view unitCode) {
  // The usual codes as written, without the upper-case copy.
  if (unitCode == "MT") return length;
  if (unitCode == "KM") return length * 1000;
  if (unitCode == "FT") return length / kSurveyFeetPerMeter;
  const std::string code = UpperCase1252(unitCode);
  if (code == "KM" || code == "K" || code == "K " || code == " K") return length * 1000;
  if (code == "FT" || code == "SFT") return length / kSurveyFeetPerMeter;
  if (code == "IFT") return length * 0.3048;
  if (code == "KF") return length * 1000 / kSurveyFeetPerMeter;
  if (code == "YD") return length * 3 / kSurveyFeetPerMeter;
  if (code == "SM") return length * 5280 / kSurveyFeetPerMeter;
  if (code == "M" || code == "MT") return length;
  return 0;
}

std::string PadFormat(double value, std::string_view pattern) {
  return PadLeft(FormatNumber(value, pattern), pattern.size());
}

std::string PadFormat(std::string_view value, std::string_view pattern) {
  const std::string trimmed = TrimBlanks(value);
  std::string text;
  if (trimmed.empty())
    text = "";
  else if (IsNumericText(trimmed))
    text = FormatNumber(NumericTextValue(trimmed), pattern);
  else
    text = std::string(value);  // a text that is no number is not reformatted
  return PadLeft(std::move(text), pattern.size());
}

void RectToPolar(double first, double second, double& direction, double& length) {
  length = std::sqrt(first * first + second * second);
  if (second != 0 && first != 0) {
    const double a = std::atan(std::fabs(second) / std::fabs(first));
    if (first < 0 && second > 0)
      direction = PI - a;
    else if (first < 0 && second < 0)
      direction = PI + a;
    else if (first > 0 && second < 0)
      direction = TWO_PI - a;
    else
      direction = a;
  } else if (first == 0 && second != 0) {
    direction = second > 0 ? HALF_PI : THREE_HALF_PI;
  } else {
    direction = first >= 0 ? 0 : PI;
  }
}

void RadToDMS(double angle, std::string& result, int style, int decimals, bool blankPad,
              bool zeroPad) {
  if (style < 1 || style > 5) return;
  if (decimals < 0) decimals = 0;

  double deg = angle * 180 / PI;
  if (!std::isfinite(deg)) return;
  const bool negative = deg < 0;
  if (negative) deg = -deg;
  // Whole degrees of 32768 or more are beyond the count below whatever the
  // carries; under them the whole parts of these non-negative values are
  // their integer parts.
  if (!(deg < 32768)) return;
  double d = static_cast<double>(static_cast<int>(deg));
  const double minutesIn = (deg - d) * 60;
  double m = static_cast<double>(static_cast<int>(minutesIn));
  float s = static_cast<float>((minutesIn - m) * 60);

  if (s >= SecondsLimit(decimals)) {
    s = 0;
    m += 1;
  }
  // The seconds are carried once: a value just below the limit in single
  // precision that its text still rounds up to "60" goes to the next minute
  // too ("59.95" at one decimal is 00.0 of the next minute, never "60.0").
  if (s != 0) {
    char probe[16];
    const int size = SecondsText(s, decimals, true, probe);
    const std::string text = size > 0 ? std::string(probe, static_cast<std::size_t>(size))
                             : decimals == 0
                                 ? FormatSingle(s, "00")
                                 : FormatSingle(s, "00." + std::string(static_cast<std::size_t>(decimals), '0'));
    if (Val(text) >= 60) {
      s = 0;
      m += 1;
    }
  }
  if (m == 60) {
    m = 0;
    d += 1;
  }
  if (s == 0 && m == 0 && d == 360) d = 0;
  // The old degree count was a 16-bit integer: beyond it there is no text.
  if (d > 32767) return;

  // d and m are whole and within 0-32767 here; the text is put together in
  // place.
  char text[64];
  std::size_t n = 0;
  if (negative) text[n++] = '-';
  {
    const int degrees = static_cast<int>(d);
    const std::size_t count = degrees >= 10000 ? 5 : degrees >= 1000 ? 4 : degrees >= 100 ? 3 : degrees >= 10 ? 2 : 1;
    // "000" with zeroPad, "##0" (blanks) with blankPad, else as it is.
    const std::size_t width = zeroPad || blankPad ? 3 : 1;
    for (std::size_t i = count; i < width; ++i) text[n++] = zeroPad ? '0' : ' ';
    int rest = degrees;
    for (std::size_t i = count; i > 0; --i) {
      text[n + i - 1] = static_cast<char>('0' + rest % 10);
      rest /= 10;
    }
    n += count;
  }
  switch (style) {
    case 1: text[n++] = '.'; break;
    case 2: text[n++] = ' '; break;
    case 3: text[n++] = '-'; break;
    case 5: text[n++] = '\xB0'; break;
    default: break;
  }
  const int minutes = static_cast<int>(m);
  text[n++] = static_cast<char>('0' + minutes / 10);
  text[n++] = static_cast<char>('0' + minutes % 10);
  switch (style) {
    case 2: text[n++] = ' '; break;
    case 3: text[n++] = '-'; break;
    case 5: text[n++] = '\''; break;
    default: break;
  }
  // Packed (style 1) without the seconds' point.
  if (const int size = SecondsText(s, decimals, style != 1, text + n); size > 0) {
    n += static_cast<std::size_t>(size);
    if (style == 5) text[n++] = '"';
    result.clear();
    result.append(text, n);
    return;
  }
  std::string S = decimals == 0 ? FormatSingle(s, "00")
                                : FormatSingle(s, "00." + std::string(static_cast<std::size_t>(decimals), '0'));
  if (style == 1) S.erase(std::remove(S.begin(), S.end(), '.'), S.end());
  result.assign(text, n);
  result.append(S);
  if (style == 5) result += '"';
}

double DegToRad(double degrees) { return degrees * PI / 180; }
double RadToDeg(double radians) { return radians / PI * 180; }

void DMSToRad(std::string& angleText, double& angle, std::string& errorText) {
  double degrees = 0;
  angle = 0;
  DMSToDegrees(angleText, degrees, errorText);
  if (!errorText.empty()) return;
  const double radians = DegToRad(degrees);
  if (!std::isfinite(radians)) {
    errorText = "Overflow";
    return;
  }
  angle = radians;
}

void DMSToDegrees(std::string& angleText, double& angle, std::string& errorText) {
  angle = 0;
  errorText.clear();
  angleText = TrimBlanks(angleText);
  const std::string& text = angleText;

  if (text.find_first_of("*#()") != std::string::npos ||
      (text.size() > 1 && text.find('+', 1) != std::string::npos)) {
    errorText = InvalidAngle(text);
    return;
  }

  bool negative = false;
  if (!angleText.empty() && angleText[0] == '-') {
    angleText.erase(0, 1);
    negative = true;
  }

  char separator = 0;
  for (char candidate : {'-', ' ', ',', ':'}) {
    if (text.size() > 1 && text.find(candidate, 1) != std::string::npos) {
      separator = candidate;
      break;
    }
  }
  if (separator == 0 && text.size() > 1 && text.find('.', 1) != std::string::npos) separator = '.';

  std::string degrees;
  std::string minutes;
  std::string seconds;
  if (separator == '.') {
    const long long p = static_cast<long long>(text.find('.')) + 1;
    if (p <= 5) {  // D.MMSSsss
      degrees = MidText(text, 1, p - 1);
      minutes = MidText(text, p + 1, 2);
      seconds = std::string(MidText(text, p + 3, 2)) + "." + std::string(MidText(text, p + 5));
    } else {  // DDMMSS.sss
      degrees = MidText(text, 1, p - 5);
      minutes = MidText(text, p - 4, 2);
      seconds = MidText(text, p - 2);
    }
  } else if (separator != 0) {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (;;) {
      const std::size_t hit = text.find(separator, from);
      pieces.emplace_back(text.substr(from, hit == std::string::npos ? std::string::npos : hit - from));
      if (hit == std::string::npos) break;
      from = hit + 1;
    }
    degrees = pieces[0];
    if (pieces.size() > 1) minutes = pieces[1];
    if (pieces.size() > 2) seconds = pieces[2];
  } else if (text.size() < 5) {
    errorText = InvalidAngle(text);
  } else {
    const long long n = static_cast<long long>(text.size());
    degrees = MidText(text, 1, n - 4);
    minutes = MidText(text, n - 3, 2);
    seconds = MidText(text, n - 1, 2);
  }

  const double d = Val(degrees);
  const double m = Val(minutes);
  const double s = Val(seconds);
  if (d >= 360) errorText = InvalidPart("degrees", degrees);
  if (m >= 60) errorText = InvalidPart("minutes", minutes);
  if (s >= 60) errorText = InvalidPart("seconds", seconds);
  if (!errorText.empty()) return;

  double value = d + m / 60 + s / 3600;
  if (negative) value = -value;
  angle = value;
}

namespace {

std::string NulsAsBlanks(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '\0') c = ' ';
  return out;
}

}  // namespace

bool IsNegativeHemisphere(std::string_view letter, AngleAxis axis) {
  const std::string t = TrimBlanks(NulsAsBlanks(letter));
  if (t.size() != 1) return false;
  const char c = static_cast<char>(t[0] & ~0x20);  // upper case of a-z
  return c == (axis == AngleAxis::Latitude ? 'S' : 'E');
}

double SignedAngle(std::string_view angleText, std::string_view letter, AngleAxis axis,
                   std::string& errorText) {
  std::string text = NulsAsBlanks(angleText);
  double angle = 0;
  DMSToRad(text, angle, errorText);
  if (!errorText.empty()) return 0;
  return IsNegativeHemisphere(letter, axis) && angle != 0 ? -angle : angle;
}

std::string HemisphereLetter(bool negative, std::string_view storedLetter, AngleAxis axis) {
  if (IsNegativeHemisphere(storedLetter, axis) == negative) {
    const std::string t = TrimBlanks(NulsAsBlanks(storedLetter));
    if (t.empty()) return std::string(storedLetter);
    if (t.size() == 1 && (t[0] & ~0x20) == StoredLetter(negative, axis)[0]) return StoredLetter(negative, axis);
  }
  return StoredLetter(negative, axis);
}

std::string StoredLetter(bool negative, AngleAxis axis) {
  if (axis == AngleAxis::Latitude) return negative ? "S" : "N";
  return negative ? "E" : "W";
}

std::string WrittenLetter(std::string_view letter, AngleAxis axis) {
  return StoredLetter(IsNegativeHemisphere(letter, axis), axis);
}

std::string PaddedAngleText(std::string_view packedText, AngleAxis axis) {
  // Leading blanks (a datasheet's " 9" degrees cut to their columns) go
  // with the trim; any character but digits and one point leaves the text
  // as it is.
  std::string t = TrimBlanks(NulsAsBlanks(packedText));
  const std::size_t point = t.find('.');
  for (std::size_t i = 0; i < t.size(); ++i)
    if (!((t[i] >= '0' && t[i] <= '9') || (t[i] == '.' && i == point))) return t;
  const std::size_t whole = point == std::string::npos ? t.size() : point;
  if (whole < 5) return t;  // no whole degree, minutes and seconds
  const std::size_t width = axis == AngleAxis::Latitude ? 2 : 3;
  if (whole - 4 < width) t.insert(0, width - (whole - 4), '0');
  return t;
}

std::string PackedAngleText(std::string_view text, AngleAxis axis) {
  const std::string t = TrimBlanks(NulsAsBlanks(text));
  char separator = 0;
  for (char candidate : {'-', ' ', ',', ':'}) {
    if (t.size() > 1 && t.find(candidate, 1) != std::string::npos) {
      separator = candidate;
      break;
    }
  }
  if (separator == 0) return PaddedAngleText(t, axis);
  std::vector<std::string> pieces;
  std::size_t from = 0;
  for (;;) {
    const std::size_t hit = t.find(separator, from);
    const std::string piece = t.substr(from, hit == std::string::npos ? std::string::npos : hit - from);
    if (!piece.empty()) pieces.push_back(piece);
    if (hit == std::string::npos) break;
    from = hit + 1;
  }
  if (pieces.empty() || pieces.size() > 3) return t;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const std::string& p = pieces[i];
    const std::size_t point = p.find('.');
    // Only the seconds may carry a fraction.
    if (point != std::string::npos && i + 1 != 3) return t;
    for (std::size_t j = 0; j < p.size(); ++j)
      if (!((p[j] >= '0' && p[j] <= '9') || j == point)) return t;
  }
  pieces.resize(3, "00");
  const auto two = [](const std::string& whole) { return whole.size() < 2 ? std::string(2 - whole.size(), '0') + whole : whole; };
  const std::size_t point = pieces[2].find('.');
  const std::string seconds = point == std::string::npos
                                  ? two(pieces[2])
                                  : two(pieces[2].substr(0, point)) + pieces[2].substr(point);
  return PaddedAngleText(pieces[0] + two(pieces[1]) + seconds, axis);
}

StoredAngle StoredAngleOfText(std::string_view packedText, std::string_view letter, AngleAxis axis) {
  std::string kept(letter);
  if (kept.size() == 1) {
    const char upper = static_cast<char>(kept[0] & ~0x20);
    if (upper == StoredLetter(false, axis)[0] || upper == StoredLetter(true, axis)[0]) kept[0] = upper;
  }
  return {PaddedAngleText(packedText, axis), kept};
}

StoredAngle StoredAngleOfBox(std::string_view boxText, std::string_view storedLetter, AngleAxis axis) {
  bool negative = false;
  const std::string body = UnsignedAngleText(NulsAsBlanks(boxText), negative);
  if (body.empty()) return {std::string(), std::string(storedLetter)};
  return {PackedAngleText(body, axis), HemisphereLetter(negative, storedLetter, axis)};
}

double SignedFromFileDegrees(double degrees, AngleAxis axis) {
  const double angle = DegToRad(degrees);
  return axis == AngleAxis::Latitude ? angle : -angle;
}

StoredAngle StoredAngleOf(double signedAngle, AngleAxis axis, int decimals) {
  StoredAngle out;
  const double limit = axis == AngleAxis::Latitude ? HALF_PI : TWO_PI;
  if (!std::isfinite(signedAngle) || std::fabs(signedAngle) > limit) return out;
  std::string text;
  RadToDMS(std::fabs(signedAngle), text, 4, decimals, false, false);
  if (text.empty()) return out;
  out.text = PaddedAngleText(text, axis);
  out.letter = StoredLetter(signedAngle < 0, axis);
  return out;
}

std::string SignedAngleText(std::string_view angleText, std::string_view letter, AngleAxis axis) {
  bool negative = false;
  const std::string body = UnsignedAngleText(NulsAsBlanks(angleText), negative);
  if (body.empty()) return body;
  return negative != IsNegativeHemisphere(letter, axis) ? "-" + body : body;
}

std::string UnsignedAngleText(std::string_view signedText, bool& negative) {
  std::string t = TrimBlanks(signedText);
  negative = !t.empty() && t[0] == '-';
  if (negative) t = TrimBlanks(std::string_view(t).substr(1));
  return t;
}

void AzimuthToPoint(double azimuth, std::string& point) {
  // Degrees carried through radians come back a few units of the last place
  // off (348.75 as 348.74999999999994): the bounds are met to a billionth of
  // a degree, so a bound given in degrees stays in its own range.
  const double raw = azimuth * 180 / PI;
  double deg = std::round(raw * 1e9) / 1e9;
  if (deg >= 360 && raw < 360) deg = raw;  // just short of a full turn is north
  for (const CompassPoint& c : kCompass) {
    if (deg >= c.from && deg < c.to) {
      point = std::string(c.point);
      return;
    }
  }
}

std::string PointToWords(std::string_view point) {
  for (const CompassPoint& c : kCompass)
    if (c.point == point) return std::string(c.words);
  return {};
}

void SortFileUnique(const std::string& path, std::string& errorText) {
  errorText.clear();
  // Read and rewritten under the file's lock: nothing another program
  // writes in between is lost.
  FileWriteLock lock;
  if (errorText = lock.take(FileOnDisk(std::filesystem::path(path))); !errorText.empty()) return;
  std::string text;
  errorText = ReadWholeFile(path, text);
  if (!errorText.empty()) return;

  // Every line end ends a line, so a final line end leaves a last, empty line
  // (it is dropped below as blank).
  std::vector<std::string> lines = SplitLines(text);
  if (!text.empty() && text.back() == '\n') lines.emplace_back();
  SortByColumn(lines, 1);

  std::string out;
  std::string previous;
  for (const std::string& line : lines) {
    if (line == previous || TrimBlanks(line).empty()) continue;
    out += line;
    out += "\r\n";
    previous = line;
  }
  errorText = ReplaceFileSafely(path, out, OldVersion::Delete);
}

bool HasC1Letter(std::string_view text) {
  // A byte is such a letter when its top three bits are 100. A text of a
  // block or more is read in whole blocks, its last block overlapping the
  // one before where the length is no multiple of a block.
  const char* const data = text.data();
  const std::size_t size = text.size();
#if defined(__SSE2__)
  if (size >= 16) {
    const __m128i top3 = _mm_set1_epi8(static_cast<char>(0xE0));
    const __m128i c1 = _mm_set1_epi8(static_cast<char>(0x80));
    const auto matches = [&](std::size_t at) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
      return _mm_cmpeq_epi8(_mm_and_si128(bytes, top3), c1);
    };
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32)
      if (_mm_movemask_epi8(_mm_or_si128(matches(i), matches(i + 16))) != 0) return true;
    if (i + 16 <= size) {
      if (_mm_movemask_epi8(matches(i)) != 0) return true;
      i += 16;
    }
    return i < size && _mm_movemask_epi8(matches(size - 16)) != 0;
  }
#endif
  if (size >= 8) {
    constexpr std::uint64_t kTop3 = 0xE0E0E0E0E0E0E0E0ull, kC1 = 0x8080808080808080ull,
                            kOnes = 0x0101010101010101ull;
    const auto matches = [&](std::size_t at) {
      std::uint64_t word;
      std::memcpy(&word, data + at, 8);
      const std::uint64_t x = (word & kTop3) ^ kC1;  // a zero byte where a letter stands
      return ((x - kOnes) & ~x & kC1) != 0;
    };
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8)
      if (matches(i)) return true;
    return i < size && matches(size - 8);
  }
  for (std::size_t i = 0; i < size; ++i)
    if ((static_cast<unsigned char>(data[i]) & 0xE0) == 0x80) return true;
  return false;
}

const std::array<unsigned char, 256>& CharCodePlaces() {
  static const std::array<unsigned char, 256> kPlace = [] {
    std::array<unsigned char, 256> place{};
    for (int b = 0; b < 256; ++b) {
      int below = 0;
      for (int o = 0; o < 256; ++o)
        if (Cp1252ToUnicode(static_cast<unsigned char>(o)) < Cp1252ToUnicode(static_cast<unsigned char>(b)))
          ++below;
      place[static_cast<std::size_t>(b)] = static_cast<unsigned char>(below);
    }
    return place;
  }();
  return kPlace;
}

namespace {

// A key in CharCodeOrder: its first sixteen places packed high byte first,
// so that most pairs are told apart by comparing two pairs of integers.
struct CodeEntry {
  std::uint64_t head[2];
  std::size_t index;
};

// The head's place at `depth` (0-15).
inline unsigned HeadPlace(const CodeEntry& e, unsigned depth) {
  return static_cast<unsigned>(e.head[depth >> 3] >> (56 - 8 * (depth & 7))) & 0xFFu;
}

template <class Less>
void InsertionSort(CodeEntry* a, std::size_t n, const Less& less) {
  for (std::size_t i = 1; i < n; ++i) {
    const CodeEntry moving = a[i];
    std::size_t j = i;
    for (; j > 0 && less(moving, a[j - 1]); --j) a[j] = a[j - 1];
    a[j] = moving;
  }
}

// Puts a[0, n), whose heads agree on the places before `depth`, in the
// order of `less` (which orders by the heads first and tells every two
// entries apart): the entries are parted by their place at `depth`, in
// place, and each part sorted in turn; a part of up to a hundred or so by
// `less` itself (where the parting costs more than it saves), as is a part
// whose heads agree throughout. No order is kept by the parting:
// `less` alone decides the order within a part.
template <class Less>
void SortByPlaces(CodeEntry* a, std::size_t n, unsigned depth, const Less& less) {
  constexpr std::size_t kSmall = 24, kCompared = 128;
  for (;;) {
    if (n <= kSmall) {
      InsertionSort(a, n, less);
      return;
    }
    if (n <= kCompared || depth == 16 || n > UINT32_MAX) {
      std::sort(a, a + n, less);
      return;
    }
    std::array<std::uint32_t, 256> count{};
    for (std::size_t i = 0; i < n; ++i) ++count[HeadPlace(a[i], depth)];
    if (count[HeadPlace(a[0], depth)] == n) {  // all alike there
      ++depth;
      continue;
    }
    std::array<std::size_t, 256> next, end;
    std::size_t sum = 0;
    for (std::size_t p = 0; p < 256; ++p) {
      next[p] = sum;
      sum += count[p];
      end[p] = sum;
    }
    // Each entry swapped into its part until every part is full.
    for (std::size_t p = 0; p < 256; ++p) {
      while (next[p] < end[p]) {
        CodeEntry moving = a[next[p]];
        for (unsigned q = HeadPlace(moving, depth); q != p; q = HeadPlace(moving, depth))
          std::swap(moving, a[next[q]++]);
        a[next[p]++] = moving;
      }
    }
    std::size_t from = 0;
    for (std::size_t p = 0; p < 256; ++p) {
      if (count[p] > 1) SortByPlaces(a + from, count[p], depth + 1, less);
      from += count[p];
    }
    return;
  }
}

}  // namespace

std::vector<std::size_t> CharCodeOrder(const std::vector<std::string_view>& keys) {
  const std::array<unsigned char, 256>& kPlace = CharCodePlaces();
  std::vector<CodeEntry> entries(keys.size());
  bool bytewise = true;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string_view k = keys[i];
    CodeEntry& e = entries[i];
    e.index = i;
    for (std::size_t half = 0; half < 2; ++half) {
      std::uint64_t head = 0;
      for (std::size_t c = half * 8; c < half * 8 + 8; ++c)
        head = (head << 8) | (c < k.size() ? kPlace[static_cast<unsigned char>(k[c])] : 0u);
      e.head[half] = head;
    }
    if (bytewise && HasC1Letter(k)) bytewise = false;
  }
  // Equal heads fall back on the whole texts (a shorter text padded with
  // place 0 may tie with a longer one), equal texts keep their order.
  // Without the letters 0x80-0x9F the order of the codes is that of the
  // bytes, which the library compares many at a time.
  const auto less = [&keys, bytewise](const CodeEntry& a, const CodeEntry& b) {
    if (a.head[0] != b.head[0]) return a.head[0] < b.head[0];
    if (a.head[1] != b.head[1]) return a.head[1] < b.head[1];
    const std::string_view ka = keys[a.index], kb = keys[b.index];
    if (ka.size() > 16 || kb.size() > 16 || ka.size() != kb.size()) {
      const int c = bytewise ? ka.compare(kb) : CharCodeLess(ka, kb) ? -1 : CharCodeLess(kb, ka) ? 1 : 0;
      if (c != 0) return c < 0;
    }
    return a.index < b.index;
  };
  // `less` tells every two entries apart: the order is the one any sort by
  // it gives; the heads' places first, a place at a time, do most of it.
  SortByPlaces(entries.data(), entries.size(), 0, less);
  std::vector<std::size_t> order(keys.size());
  for (std::size_t i = 0; i < entries.size(); ++i) order[i] = entries[i].index;
  return order;
}

void SortByColumn(std::vector<std::string>& array, int startColumn) {
  if (array.size() < 2) return;
  std::vector<std::string_view> keys;
  keys.reserve(array.size());
  for (const std::string& s : array) keys.push_back(KeyFrom(s, startColumn));
  const std::vector<std::size_t> order = CharCodeOrder(keys);
  std::vector<std::string> sorted;
  sorted.reserve(array.size());
  for (std::size_t i : order) sorted.push_back(std::move(array[i]));
  array.swap(sorted);
}

void SortByColumnValue(std::vector<std::string>& array, int startColumn) {
  if (array.size() < 3) return;
  std::vector<std::pair<double, std::string>> keyed;
  keyed.reserve(array.size());
  for (std::string& s : array) keyed.emplace_back(std::fabs(Val(KeyFrom(s, startColumn))), std::move(s));
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < keyed.size(); ++i) array[i] = std::move(keyed[i].second);
}

double ArcSin(double x) {
  if (std::fabs(x) < 1) return std::atan(x / std::sqrt(1 - x * x));
  if (std::fabs(x) == 1) return x * HALF_PI;
  return 0;
}

double SinH(double x) { return (std::exp(x) - std::exp(-x)) / 2; }
double CosH(double x) { return (std::exp(x) + std::exp(-x)) / 2; }
double CosSquared(double x) { return std::cos(x) * std::cos(x); }

int CountFields(std::string_view text, std::string_view delimiter) {
  if (text.empty() || delimiter.empty()) return 0;
  int count = 0;
  for (std::size_t pos = text.find(delimiter); pos != std::string_view::npos;
       pos = text.find(delimiter, pos + delimiter.size()))
    ++count;
  return count;
}

int CountOccurrences(std::string_view text, std::string_view sought) {
  // An empty sought text would be found at every step without the remaining
  // text ever shrinking to nothing; it occurs nowhere.
  if (sought.empty()) return 0;
  int count = 0;
  std::string_view rest = text;
  for (;;) {
    const std::size_t hit = rest.find(sought);
    if (hit == std::string_view::npos) break;
    ++count;
    if (hit + 1 == rest.size()) break;
    rest.remove_prefix(hit + 1);
  }
  return count;
}

std::string StripHtmlTags(std::string_view text) {
  static constexpr std::array<std::string_view, 19> kRemoved = {
      "\r\n",     "<BODY>",   "<HEAD>",   "<HTML>",   "<TABLE>", "<TBODY>", "<TD>",
      "<TH>",     "<TITLE>",  "<TR>",     "</BODY>",  "</HEAD>", "</HTML>", "</TABLE>",
      "</TBODY>", "</TD>",    "</TH>",    "</TITLE>", "</TR>"};
  std::string s(text);
  for (std::string_view tag : kRemoved) {
    if (s.find(tag) == std::string::npos) continue;
    std::string out;
    out.reserve(s.size());
    std::size_t pos = 0;
    for (std::size_t hit = s.find(tag); hit != std::string::npos; hit = s.find(tag, pos)) {
      out.append(s, pos, hit - pos);
      pos = hit + tag.size();
    }
    out.append(s, pos, std::string::npos);
    s.swap(out);
  }
  return s;
}

namespace {

// A character reference at text[at] ("&name;", "&#241;", "&#xF1;"): its
// length, and its characters in Windows-1252 (`held` false when the code
// page cannot hold them). Length 0 when none stands there: no ";", a name
// HTML does not know, a code of 0 or beyond Unicode.
struct CharReference {
  std::size_t length = 0;
  bool held = false;
  std::string bytes;
};

// The names HTML reads without their ";" too (its legacy references: the
// Latin-1 letters and signs, and amp, lt, gt, quot, copy, reg in the
// spellings it lists), in the order of the standard's table.
constexpr std::string_view kNamesWithoutSemicolon[] = {
    "AElig",  "AMP",    "Aacute", "Acirc",  "Agrave", "Aring",  "Atilde", "Auml",   "COPY",   "Ccedil",
    "ETH",    "Eacute", "Ecirc",  "Egrave", "Euml",   "GT",     "Iacute", "Icirc",  "Igrave", "Iuml",
    "LT",     "Ntilde", "Oacute", "Ocirc",  "Ograve", "Oslash", "Otilde", "Ouml",   "QUOT",   "REG",
    "THORN",  "Uacute", "Ucirc",  "Ugrave", "Uuml",   "Yacute", "aacute", "acirc",  "acute",  "aelig",
    "agrave", "amp",    "aring",  "atilde", "auml",   "brvbar", "ccedil", "cedil",  "cent",   "copy",
    "curren", "deg",    "divide", "eacute", "ecirc",  "egrave", "eth",    "euml",   "frac12", "frac14",
    "frac34", "gt",     "iacute", "icirc",  "iexcl",  "igrave", "iquest", "iuml",   "laquo",  "lt",
    "macr",   "micro",  "middot", "nbsp",   "not",    "ntilde", "oacute", "ocirc",  "ograve", "ordf",
    "ordm",   "oslash", "otilde", "ouml",   "para",   "plusmn", "pound",  "quot",   "raquo",  "reg",
    "sect",   "shy",    "sup1",   "sup2",   "sup3",   "szlig",  "thorn",  "times",  "uacute", "ucirc",
    "ugrave", "uml",    "uuml",   "yacute", "yen",    "yuml"};

// A reference written without its ";" ("&eacute" in "CAF&eacute"): HTML
// reads the longest of the names above that the text after "&" begins with.
CharReference ReferenceWithoutSemicolon(std::string_view text, std::size_t at) {
  CharReference ref;
  std::size_t longest = 0;
  for (std::string_view name : kNamesWithoutSemicolon)
    if (name.size() > longest && text.substr(at + 1, name.size()) == name) longest = name.size();
  if (longest == 0) return ref;
  const HtmlEntity* entity = FindHtmlEntity(text.substr(at + 1, longest));
  if (!entity) return ref;
  ref.held = !entity->bytes.empty();
  ref.bytes = std::string(entity->bytes);
  ref.length = longest + 1;
  return ref;
}

CharReference ReferenceAt(std::string_view text, std::size_t at) {
  CharReference ref;
  if (at >= text.size() || text[at] != '&') return ref;
  // The longest name HTML knows has 31 letters.
  constexpr std::size_t kLongest = 32;
  std::size_t semi = at + 1;
  while (semi < text.size() && semi - at <= kLongest + 1 && text[semi] != ';') ++semi;
  if (semi >= text.size() || text[semi] != ';' || semi == at + 1) return ReferenceWithoutSemicolon(text, at);
  const std::string_view body = text.substr(at + 1, semi - at - 1);
  if (body[0] == '#') {
    const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
    const std::string_view digits = body.substr(hex ? 2 : 1);
    unsigned long code = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || code == 0 ||
        code > 0x10FFFF)
      return ref;
    if (code >= 0x80 && code <= 0x9F) {
      // HTML reads the numbers 128-159 as Windows-1252 ("&#146;" is the
      // right single quotation mark, 0x92 here); the five the code page
      // leaves undefined stay control characters, held by no text here.
      const auto b = static_cast<unsigned char>(code);
      ref.held = Cp1252ToUnicode(b) != code;
      if (ref.held) ref.bytes.assign(1, static_cast<char>(b));
    } else {
      const int b = UnicodeToCp1252(static_cast<char32_t>(code));
      ref.held = b > 0;
      if (ref.held) ref.bytes.assign(1, static_cast<char>(b));
    }
  } else {
    for (char c : body)
      if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
        return ReferenceWithoutSemicolon(text, at);
    const HtmlEntity* entity = FindHtmlEntity(body);
    if (!entity) return ReferenceWithoutSemicolon(text, at);
    ref.held = !entity->bytes.empty();
    ref.bytes = std::string(entity->bytes);
  }
  ref.length = semi - at + 1;
  return ref;
}

}  // namespace

std::string DecodeHtmlEntities(std::string_view text, bool* unreadable) {
  if (text.find('&') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const CharReference ref = ReferenceAt(text, i);
    if (ref.length == 0) {
      out += text[i++];
      continue;
    }
    if (!ref.held) {
      if (unreadable) {
        *unreadable = true;
        out.append(text.substr(i, ref.length));
      } else {
        out += '?';
      }
    } else {
      // A no-break space is a blank.
      for (char c : ref.bytes) out += static_cast<unsigned char>(c) == 0xA0 ? ' ' : c;
    }
    i += ref.length;
  }
  return out;
}

std::string UpperCaseHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;  // the text not yet copied
  const auto upperTo = [&](std::size_t to) {
    out += UpperCase1252(text.substr(from, to - from));
    from = to;
  };
  for (std::size_t i = text.find('&'); i != std::string_view::npos; i = text.find('&', i)) {
    const CharReference ref = ReferenceAt(text, i);
    if (ref.length == 0 || !ref.held) {
      // Text, or a reference that cannot be read: kept as sent (the reader
      // names it).
      if (ref.length) {
        upperTo(i);
        out.append(text.substr(i, ref.length));
        from = i + ref.length;
      }
      i += ref.length ? ref.length : 1;
      continue;
    }
    upperTo(i);
    // The reference of the capital letter, read later as any other.
    for (char c : UpperCase1252(ref.bytes))
      out += "&#" + std::to_string(static_cast<unsigned long>(Cp1252ToUnicode(static_cast<unsigned char>(c)))) + ";";
    i += ref.length;
    from = i;
  }
  upperTo(text.size());
  return out;
}

bool IsValidDMS(std::string_view text, int degreeLimit) {
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '.')) return false;
  const std::size_t point = text.find('.');
  const long long p = point == std::string_view::npos ? static_cast<long long>(text.size()) + 1
                                                      : static_cast<long long>(point) + 1;
  const std::string_view degrees = p >= 6 ? MidText(text, 1, p - 5) : std::string_view();
  const long long after = static_cast<long long>(degrees.size());
  const std::string_view minutes = MidText(text, after + 1, 2);
  const std::string_view seconds = MidText(text, after + 3, 2);
  if (Val(degrees) > degreeLimit) return false;
  if (Val(minutes) > 59) return false;
  if (Val(seconds) > 59) return false;
  return true;
}

int DecimalPlaces(std::string_view valueText) {
  const std::string t = TrimBlanks(valueText);
  const std::size_t point = t.find('.');
  if (point == std::string::npos) return 0;
  return static_cast<int>(t.size() - (point + 1));
}

int DecimalPlaces(double value) { return DecimalPlaces(NumberText(value)); }

bool IsAllLetters(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

double Atan2(double y, double x) {
  const auto sign = [](double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); };
  if (x > 0) return std::atan(y / x);
  if (x < 0) return (PI - std::atan(std::fabs(y / x))) * sign(y);
  return sign(y) * HALF_PI;
}
