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

// The first form of one kind that occurs in the shape decides; its
// characters come from the text, then the separators and unit letters go.
// Every form's last point stands between digits ("D.D"): only the places of
// such points of the shape are tried, from the first on, which
// finds each form's first occurrence without scanning the whole shape for
// each of the 48.
std::string FindCoordinate(std::string_view text, std::string_view shape,
                           const std::vector<std::size_t>& points, bool latitude) {
  for (const CoordPattern& p : kCoordPatterns) {
    if (p.latitude != latitude) continue;
    const std::size_t dot = p.pattern.rfind('.');
    std::size_t at = std::string_view::npos;
    for (std::size_t q : points) {
      if (q < dot) continue;
      const std::size_t start = q - dot;
      if (shape.substr(start, p.pattern.size()) == p.pattern) {
        at = start;
        break;
      }
    }
    if (at == std::string_view::npos) continue;
    std::string found(p.prefix);
    const std::size_t from = at + static_cast<std::size_t>(p.offset);
    if (from < text.size()) found += text.substr(from, static_cast<std::size_t>(p.length));
    std::string clean;
    for (char c : found) {
      if (c == '/' || c == ' ' || c == '\'' || c == '"' || c == '-' || c == 'D' || c == 'M' ||
          c == 'S')
        continue;
      clean += c;
    }
    return clean;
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
  std::string shape;
  MatchCoordPattern(text, shape);
  std::vector<std::size_t> points;
  for (std::size_t q = shape.find('.'); q != std::string::npos; q = shape.find('.', q + 1))
    if (q > 0 && q + 1 < shape.size() && shape[q - 1] == 'D' && shape[q + 1] == 'D')
      points.push_back(q);
  latitude = FindCoordinate(text, shape, points, true);
  longitude = FindCoordinate(text, shape, points, false);
}
