#include "exchange/coordtext.h"

#include <array>
#include <vector>

namespace {

constexpr bool kLat = true, kLon = false;

// The forms, in the order they are tried (blanks in the patterns count).
constexpr std::array<CoordPattern, 48> kCoordPatterns{{
    // Latitudes.
    {kLat, "NDD-DD-DD.D", 0, 11, ""},
    {kLat, "L DD DD DD.D", 2, 10, "N"},
    {kLat, " DD-DD-DD.D", 1, 10, "N"},
    {kLat, "NDD DD DD.D", 0, 11, ""},
    {kLat, "NDD DD  DD.D", 0, 12, ""},
    {kLat, "N DD DD  DD.D", 0, 13, ""},
    {kLat, " DD-DD-DD.DN", 1, 10, "N"},
    {kLat, "DD DD DD.DN", 0, 10, "N"},
    {kLat, "DD DD DD.DDN", 0, 10, "N"},
    {kLat, "DD DD DD.D N", 0, 10, "N"},
    {kLat, "DD DD DD.D  N ", 0, 10, "N"},
    {kLat, "NDDDDDD.D", 0, 9, ""},
    {kLat, "DDDDDD.D N", 0, 8, "N"},
    {kLat, "DDDDDD.DN", 0, 8, "N"},
    {kLat, "L  .  DD DD DD.D", 6, 10, "N"},
    {kLat, "L  . DD DD DD.D", 5, 10, "N"},
    {kLat, "N DD DD DD.D", 0, 12, ""},
    {kLat, " DD DD DD.D ", 1, 10, "N"},
    {kLat, "DDD DDM DD.DS N", 0, 13, "N"},
    {kLat, "DDDDDMDD.DS N", 0, 10, "N"},
    // Longitudes.
    {kLon, "WDDD-DD-DD.D", 0, 12, ""},
    {kLon, "LO DDD DD DD.D", 3, 11, "W"},
    {kLon, " DDD-DD-DD.D", 1, 11, "W"},
    {kLon, "WDDD DD DD.D", 0, 12, ""},
    {kLon, "WDD DD DD.D", 1, 10, "W0"},
    {kLon, "W DD DD DD.D", 2, 10, "W0"},
    {kLon, "W DDD DD  DD.D", 0, 14, ""},
    {kLon, "DDD-DD-DD.DW", 0, 11, "W"},
    {kLon, "DDD DD DD.DW", 0, 11, "W"},
    {kLon, "DDD DD DD.DDW", 0, 11, "W"},
    {kLon, "DD DD DD.DD W", 0, 11, "W0"},
    {kLon, "DD DD DD.D W", 0, 10, "W0"},
    {kLon, "DD DD DD.DD  W", 0, 11, "W0"},
    {kLon, "DD DD DD.D  W", 0, 10, "W0"},
    {kLon, "DDD DD DD.D W", 0, 11, "W"},
    {kLon, "DDD DD DD.D  W", 0, 11, "W"},
    {kLon, "WDDDDDDD.D", 0, 10, ""},
    {kLon, "DDDDDDD.D W", 0, 9, "W"},
    {kLon, "DDDDDDD.DW", 0, 9, "W"},
    {kLon, "LON .  DDD DD DD.D", 7, 11, "W"},
    {kLon, "LON . DDD DD DD.D", 6, 11, "W"},
    {kLon, "LON.  DDD DD DD.D", 6, 11, "W"},
    {kLon, "LON. DDD DD DD.D", 5, 11, "W"},
    {kLon, "W DDD DD DD.D", 0, 13, ""},
    {kLon, " DDD DD DD.D ", 1, 11, "W"},
    {kLon, "DDD DDM DD.DS W", 0, 13, "W0"},
    {kLon, "DDDD DDM DD.DS W", 0, 14, "W"},
    {kLon, "DDDDDDMDD.DS W", 0, 11, "W"},
}};

// Where a form holds its hemisphere letter: its first character when it
// begins with it, its last letter when it ends with it (blanks after it
// count), npos for a form without one.
std::size_t LetterPlace(const CoordPattern& p) {
  const char letter = p.latitude ? 'N' : 'W';
  if (p.pattern.front() == letter) return 0;
  const std::size_t last = p.pattern.find_last_not_of(' ');
  return p.pattern[last] == letter ? last : std::string_view::npos;
}

bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }

// An upper-case S (latitude) or E (longitude) standing at `at` as a
// hemisphere letter: a word of its own, or the word SOUTH / EAST.
bool OtherLetterAt(std::string_view text, std::size_t at, bool latitude) {
  if (at >= text.size() || text[at] != (latitude ? 'S' : 'E')) return false;
  if (at + 1 >= text.size() || !IsUpperLetter(text[at + 1])) return true;
  const std::string_view word = latitude ? "SOUTH" : "EAST";
  return text.substr(at, word.size()) == word &&
         (at + word.size() >= text.size() || !IsUpperLetter(text[at + word.size()]));
}

// Whether form `p` occurs at `start`; `negative` tells whether it was
// written with S or E in its letter's place. The letter S or E stands where
// the form has N or W, as a letter of its own (not the end of a word before
// it, not the start of one after it).
bool FormAt(const CoordPattern& p, std::string_view text, std::string_view shape, std::size_t start,
            bool& negative) {
  if (start + p.pattern.size() > shape.size()) return false;
  if (shape.substr(start, p.pattern.size()) == p.pattern) {
    negative = false;
    return true;
  }
  const std::size_t letter = LetterPlace(p);
  if (letter == std::string_view::npos) return false;
  for (std::size_t i = 0; i < p.pattern.size(); ++i)
    if (i != letter && shape[start + i] != p.pattern[i]) return false;
  const std::size_t at = start + letter;
  if (letter == 0 && at > 0 && IsUpperLetter(text[at - 1])) return false;
  if (!OtherLetterAt(text, at, p.latitude)) return false;
  negative = true;
  return true;
}

// The hemisphere written after a form without a letter of its own: further
// decimals and blanks skipped, then N or S (a latitude), W or E (a
// longitude) as a word of its own. An S followed by N is a seconds mark.
// 0 when none is written there.
char LetterAfter(const CoordPattern& p, std::string_view text, std::size_t end) {
  std::size_t at = end;
  if (p.pattern.back() == 'D')
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  while (at < text.size() && text[at] == ' ') ++at;
  if (at >= text.size()) return 0;
  const char plain = p.latitude ? 'N' : 'W';
  if (text[at] == plain && (at + 1 >= text.size() || !IsUpperLetter(text[at + 1]))) return plain;
  if (!OtherLetterAt(text, at, p.latitude)) return 0;
  if (p.latitude) {
    std::size_t next = at + 1;
    while (next < text.size() && text[next] == ' ') ++next;
    if (next < text.size() && text[next] == 'N') return 0;
  }
  return p.latitude ? 'S' : 'E';
}

// The first form of one kind that occurs in the shape decides; its
// characters come from the text, then the separators and unit letters go.
// Where a longer form of the same kind holds the one found and occurs
// around it ("104 59 00.1 W" holds "04 59 00.1 W"), the longer one is
// taken: a shorter form never reads part of a longer coordinate.
// Every form's last point stands between digits ("D.D"): only the places of
// such points of the shape are tried, from the first on, which
// finds each form's first occurrence without scanning the whole shape for
// each of the 48.
WrittenCoordinate FindCoordinate(std::string_view text, std::string_view shape,
                                 const std::vector<std::size_t>& points, bool latitude) {
  for (const CoordPattern& p : kCoordPatterns) {
    if (p.latitude != latitude) continue;
    const std::size_t dot = p.pattern.rfind('.');
    std::size_t at = std::string_view::npos;
    bool negative = false;
    for (std::size_t q : points) {
      if (q < dot) continue;
      if (FormAt(p, text, shape, q - dot, negative)) {
        at = q - dot;
        break;
      }
    }
    if (at == std::string_view::npos) continue;
    const CoordPattern* form = &p;
    for (const CoordPattern& longer : kCoordPatterns) {
      if (longer.latitude != latitude || &longer == &p) continue;
      const std::size_t inside = longer.pattern.find(p.pattern);
      if (inside == std::string_view::npos || inside > at) continue;
      bool longerNegative = false;
      if (FormAt(longer, text, shape, at - inside, longerNegative)) {
        form = &longer;
        at -= inside;
        negative = longerNegative;
        break;
      }
    }
    const std::size_t from = at + static_cast<std::size_t>(form->offset);
    std::string found;
    if (from < text.size()) found = text.substr(from, static_cast<std::size_t>(form->length));
    WrittenCoordinate result;
    result.letterWritten = LetterPlace(*form) != std::string_view::npos;
    std::string_view prefix = form->prefix;
    if (form->prefix.empty()) {
      // The letter is the text's own first character.
      prefix = {};
      if (!found.empty()) found.erase(0, 1);
    } else {
      prefix.remove_prefix(1);
    }
    char letter = latitude ? 'N' : 'W';
    if (negative) {
      letter = latitude ? 'S' : 'E';
    } else if (!result.letterWritten) {
      if (const char after = LetterAfter(*form, text, at + form->pattern.size()); after != 0) {
        letter = after;
        result.letterWritten = true;
      }
    }
    result.text = std::string(1, letter) + std::string(prefix);
    for (char c : found) {
      if (c == '/' || c == ' ' || c == '\'' || c == '"' || c == '-' || c == 'D' || c == 'M' ||
          c == 'S')
        continue;
      result.text += c;
    }
    return result;
  }
  return {};
}

constexpr bool EveryFormHasItsPointLast() {
  for (const CoordPattern& p : kCoordPatterns) {
    const std::size_t dot = p.pattern.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 >= p.pattern.size() ||
        p.pattern[dot - 1] != 'D' || p.pattern[dot + 1] != 'D')
      return false;
  }
  return true;
}
static_assert(EveryFormHasItsPointLast());

}  // namespace

std::span<const CoordPattern> CoordPatterns() { return kCoordPatterns; }

void MatchCoordPattern(std::string_view text, std::string& shape) {
  shape.assign(text.size(), ' ');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case 'D': case 'M': case 'N': case 'W': case 'L': case 'O': case 'S':
      case ' ': case '-': case '.':
        shape[i] = c;
        break;
      default:
        if (c >= '0' && c <= '9') shape[i] = 'D';
        break;
    }
  }
}

void ParseLatLonText(std::string_view text, std::string& latitude, std::string& longitude,
                     std::string& ErrMsg) {
  latitude.clear();
  longitude.clear();
  ErrMsg.clear();
  const WrittenPosition found = FindWrittenPosition(text);
  latitude = found.latitude.text;
  longitude = found.longitude.text;
}

WrittenPosition FindWrittenPosition(std::string_view text) {
  std::string shape;
  MatchCoordPattern(text, shape);
  std::vector<std::size_t> points;
  for (std::size_t q = shape.find('.'); q != std::string::npos; q = shape.find('.', q + 1))
    if (q > 0 && q + 1 < shape.size() && shape[q - 1] == 'D' && shape[q + 1] == 'D')
      points.push_back(q);
  return {FindCoordinate(text, shape, points, true), FindCoordinate(text, shape, points, false)};
}
