/*
 * Rewrites a description text so that its waypoint lines become a driving paragraph while the
 * other lines are copied through. TurnByTurnToReach first makes sure that a text with an M
 * waypoint has a readable mark position, then walks the lines once, carrying the previous code,
 * road and azimuth and the metres not yet written. A leg is composed in two halves: OpeningText
 * goes by the code of the waypoint being left, ReachedEnding by the code of the one being reached.
 * Line order therefore matters, as each leg builds on the one before.
 */
#include "desctext/toreach.h"

#include <cmath>
#include <vector>

#include "geodesy/geocomps.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/markposition.h"
#include "store/texthelpers.h"

namespace {

constexpr int kMaxCount = 32767;  // the old 16-bit line and waypoint counters

// The size test comes first so that index 20 exists.
bool IsWaypointLine(std::string_view line) {
  return line.size() >= 21 && line[8] == '.' && line[20] == '.';
}

double Radians(std::string_view text) {
  std::string angle(text), error;
  double rad = 0;
  DMSToRad(angle, rad, error);  // an unreadable text counts as 0
  return rad;
}

const char* StartPhrase(const std::string& code) {
  if (code == "B") return "TO REACH FROM THE %s BRIDGE, ";
  if (code == "C" || code == "J") return "TO REACH FROM THE JUNCTION OF %s, ";
  if (code == "H") return "TO REACH FROM THE COURTHOUSE IN %s, ";
  if (code == "I") return "TO REACH FROM THE %s INTERCHANGE, ";
  if (code == "P") return "TO REACH FROM THE POST OFFICE IN %s, ";
  return nullptr;
}

// What ends a leg reaching a waypoint of this code (after the units in
// parentheses); null: the distance runs on.
const char* ReachedEnding(const std::string& code) {
  if (code == "F") return ") TO A FORK.  ";
  if (code == "I") return ") TO AN INTERSECTION.  ";
  if (code == "R") return ") TO A REVERSE 'Y' FORK.  ";
  if (code == "S") return ") TO A SIDE ROAD ";
  if (code == "T") return ") TO A T-INTERSECTION.  ";
  if (code == "X" || code == "C") return ") TO A CROSSROADS.  ";
  if (code == "M") return ") TO THE MARK ON THE ";
  return nullptr;
}

enum class Opening { None, Go, Bear, Turn, SideRoad };

Opening OpeningAfter(const std::string& code) {
  if (code.empty() || code == " ") return Opening::Go;
  if (code == "F") return Opening::Bear;
  if (code == "C" || code == "I" || code == "J" || code == "R" || code == "T" || code == "X")
    return Opening::Turn;
  if (code == "S") return Opening::SideRoad;
  return Opening::None;
}

// `d` is the compass direction in words, `t` a TurnDirection result and `r` the road. The
// sentences stop after FOR, where DistancePhrase carries on.
std::string OpeningText(Opening o, const std::string& d, const std::string& t, const std::string& r) {
  switch (o) {
    case Opening::Go:
      return "GO " + d + " ON " + r + " FOR ";
    case Opening::Bear:
      return "BEAR " + t + " AND GO " + d + " ON " + r + " FOR ";
    case Opening::Turn:
      if (t == "STRAIGHT") return "CONTINUE STRAIGHT AHEAD FOR ";
      return "TURN " + t + " AND GO " + d + " ON " + r + " FOR ";
    case Opening::SideRoad:
      // Finishes the side-road ending, which breaks off after "SIDE ROAD ": a left turn joins up
      // as ") TO A SIDE ROAD LEFT.  TURN LEFT AND GO ...".
      return t + ".  TURN " + t + " AND GO " + d + " ON " + r + " FOR ";
    case Opening::None:
      break;
  }
  return {};
}

// `ending` must not be null, and it closes the parenthesis opened here: 1200 metres with "METERS"
// gives "1.20 KM (0.75 MI" and then the ending. Any other units text puts the miles first.
std::string DistancePhrase(double metres, const char* ending, const std::string& units) {
  const std::string k = FormatNumber(metres / 1000, "##0.00");
  const std::string m = FormatNumber(metres * 0.0006214, "##0.00");
  if (units == "METERS") return k + " KM (" + m + " MI" + ending;
  return m + " MI (" + k + " KM" + ending;
}

// A text that ends in CR LF yields a last, empty line; an empty text yields no lines at all.
std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  std::size_t from = 0;
  for (;;) {
    const std::size_t hit = text.find("\r\n", from);
    lines.push_back(text.substr(from, hit == std::string::npos ? std::string::npos : hit - from));
    if (hit == std::string::npos) break;
    from = hit + 2;
  }
  return lines;
}

}  // namespace

std::string TurnDirection(double previous, double azimuth) {
  // The added full circle keeps the difference positive: from 350 to 20 degrees it is 20 + 360 -
  // 350 = 30, "RIGHT". Equal azimuths leave exactly 360, which lies outside both ranges below and
  // so is "STRAIGHT".
  double d = azimuth + TWO_PI - previous;
  if (d > TWO_PI) d -= TWO_PI;
  // Whole-degree turns land on their bound, not a rounding error beside it.
  const double degrees = std::round(RadToDeg(d) * 1e9) / 1e9;
  if (degrees > 10 && degrees < 170) return "RIGHT";
  if (degrees > 190 && degrees < 350) return "LEFT";
  return "STRAIGHT";
}

ToReachResult TurnByTurnToReach(const std::string& text, const ToReachOptions& o) {
  ToReachResult out;
  const std::vector<std::string> lines = SplitCrLf(text);
  // The mark's position boxes read as its stored pair is (the one reader:
  // degrees padded or not, in the waypoints' unsigned convention); 0 degrees
  // is a position, a blank box or a text that is no angle none.
  const PositionField markLat = PositionFieldOf(o.markLatitude, "", AngleAxis::Latitude);
  const PositionField markLon = PositionFieldOf(o.markLongitude, "", AngleAxis::Longitude);
  const double markPhi = markLat.radians, markLambda = markLon.radians;

  // The mark's closing needs its position: without one nothing is composed.
  for (const std::string& line : lines)
    if (IsWaypointLine(line) && MidText(line, 24, 1) == "M" && !(markLat.readable && markLat.packed && markLon.readable && markLon.packed)) {
      out.text = text;
      out.failure = kToReachNoPosition;
      out.stopped = true;
      return out;
    }

  std::string& result = out.text;
  std::string code, previousCode, name, previousName;
  std::vector<double> lat, lon;
  double previousAzimuth = 0, accumulated = 0;
  int lineCount = 0;
  for (const std::string& line : lines) {
    if (++lineCount > kMaxCount) {
      out.failure = "Overflow";
      return out;
    }
    if (!IsWaypointLine(line)) {
      result += line + "\r\n";
      continue;
    }
    if (lat.size() >= static_cast<std::size_t>(kMaxCount)) {
      out.failure = "Overflow";
      return out;
    }
    previousCode = code;
    code = std::string(MidText(line, 24, 1));
    previousName = name;
    name = TrimBlanks(MidText(line, 26));
    lat.push_back(Radians(MidText(line, 1, 10)));
    lon.push_back(Radians(MidText(line, 12, 11)));
    const std::size_t n = lat.size();

    if (n == 1) {
      if (const char* start = StartPhrase(code)) {
        const std::string s = start;
        const std::size_t at = s.find("%s");
        result += s.substr(0, at) + name + s.substr(at + 2);
      }
      // The starting code only picks the start phrase. Cleared, it makes the next leg open with
      // GO, which uses no turn; there is no earlier azimuth to turn from.
      code.clear();
      // The road taken from the start follows the last " AND " of the line.
      const std::size_t andAt = line.rfind(" AND ");
      // "ROUTE 7 AND MAIN STREET" is named whole in the start phrase, but the first leg runs on
      // "MAIN STREET". Without " AND " the whole name serves as the road.
      if (andAt != std::string::npos) name = line.substr(andAt + 5);
      continue;
    }

    double faz = 0, baz = 0, dist = 0;
    std::string message;
    // The typed longitudes are west positive, hence the minus signs. Both vectors grow together
    // and n is at least 2 here, so n - 2 is a valid index.
    GeodeticInverse(lat[n - 2], -lon[n - 2], lat[n - 1], -lon[n - 1], faz, baz, dist, message);
    accumulated += dist;
    const double a = faz;
    std::string point;
    AzimuthToPoint(a, point);
    // The road is previousName, since a waypoint line names the road taken from it, not the one
    // leading to it.
    result += OpeningText(OpeningAfter(previousCode), PointToWords(point), TurnDirection(previousAzimuth, a),
                          previousName);
    if (code == "M") {
      double toMark = 0;
      // Only the azimuth from this last waypoint to the mark is used, to say on which side the
      // mark lies. This distance is not added to the total.
      GeodeticInverse(lat[n - 1], -lon[n - 1], markPhi, -markLambda, toMark, baz, dist, message);
      result += DistancePhrase(accumulated, ReachedEnding(code), o.units) + TurnDirection(a, toMark) +
                ".\r\n\r\n";
      // Works on everything composed so far, so kept lines and road names that hold MARK change
      // too.
      if (!o.useMark) result = ReplaceAll(result, "MARK", "STATION");
      accumulated = 0;
      previousAzimuth = toMark;
      continue;
    }
    // Without an ending no distance is written, and the metres stay in `accumulated` for the next
    // waypoint that has one.
    if (const char* ending = ReachedEnding(code)) {
      result += DistancePhrase(accumulated, ending, o.units);
      accumulated = 0;
    }
    previousAzimuth = a;
  }
  return out;
}
