/*
 * Converts Garmin waypoint text into hand-held lines, and checks such lines against format rules
 * and a database reply. The converter goes through the text once, carrying the grid, datum and
 * header state that the waypoints depend on. The checker splits each line, runs the format tests,
 * then calls the supplied fetch for the PID and passes the HTML table it gets to
 * CompareWithDatabase. Both checking steps write through one HandHeldReport, whose PID column and
 * finding flag have to be set anew for each line.
 */
#include "dfilecheck/handheld.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/lookups.h"
#include "store/texthelpers.h"

std::string HandHeldLine::Text() const {
  // Nothing is escaped, so a "|" inside a field would read back as an extra field.
  return pid + "|" + designation + "|" + latitude + "|" + longitude + "|" + kind + "|" + agency;
}

namespace {

std::vector<std::string> SplitAt(std::string_view text, char sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // At least one field comes back even for empty text, so callers may read f[0] untested. Empty
  // fields are kept: "a||" gives "a", "" and "".
  for (;;) {
    const std::size_t end = text.find(sep, start);
    if (end == std::string_view::npos) {
      out.emplace_back(text.substr(start));
      return out;
    }
    out.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// Lines at CR LF or a lone LF; a final line end opens no line.
std::vector<std::string_view> TextLines(std::string_view text) {
  // The views point into text, which must outlive them. Empty lines inside the text are kept.
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  // toupper is undefined for negative values, which bytes above 127 can be as plain char; hence
  // the cast.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string WithoutBlanks(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

bool IsBlankText(std::string_view s) {
  return s.find_first_not_of(" \t") == std::string_view::npos;
}

// The Garmin grid text: Lat/Lon hddd°mm'ss.s" with the degree sign as byte
// 176 or in UTF-8.
bool IsExpectedGrid(const std::string& grid) {
  return grid == "Lat/Lon hddd\xB0mm'ss.s\"" || grid == "Lat/Lon hddd\xC2\xB0mm'ss.s\"";
}

}  // namespace

std::vector<std::string> SplitHandHeldFields(std::string_view line) { return SplitAt(line, '|'); }

bool LooksLikeDate(std::string_view text) {
  // DD-MMM-YY
  if (text.size() >= 9 && std::isdigit(static_cast<unsigned char>(text[0])) &&
      std::isdigit(static_cast<unsigned char>(text[1])) && text[2] == '-' && text[6] == '-' &&
      std::isdigit(static_cast<unsigned char>(text[7])) &&
      std::isdigit(static_cast<unsigned char>(text[8]))) {
    const std::string month = Upper(text.substr(3, 3));
    const int day = (text[0] - '0') * 10 + (text[1] - '0');
    // Once the month name matches, the day alone decides, whatever the month's length: "31-FEB-07"
    // is a date, "32-MAR-07" is not. An unknown month falls through to DateFromText.
    for (int m = 1; m <= 12; ++m)
      if (Upper(MonthNameEn(m, true)) == month) return day >= 1 && day <= 31;
  }
  std::string_view t = text;
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return !t.empty() && DateFromText(t).has_value();
}

// An error ends the conversion at that line and leaves the lines already written in output.
GarminConversion ConvertGarminText(std::string_view text, const std::string& agency) {
  GarminConversion out;
  std::string grid, datum;
  bool layoutAccepted = false;
  for (std::string_view line : TextLines(text)) {
    if (line.empty()) continue;
    const std::vector<std::string> f = SplitAt(line, '\t');
    const std::string& kind = f[0];
    if (kind == "Grid") {
      grid = f.size() > 1 ? f[1] : std::string();
    } else if (kind == "Datum") {
      datum = f.size() > 1 ? f[1] : std::string();
    } else if (kind == "Header") {
      if (f.size() < 5) {
        out.error = "A header line has fewer than five fields.";
        return out;
      }
      // Once accepted, the layout stays accepted, whereas grid and datum follow their latest line.
      if (f[1] == "Name" && f[3] == "Type" && f[4] == "Position") layoutAccepted = true;
    } else if (kind == "Waypoint") {
      // The first failing test names the stop, so a file without a Grid line ends in "Invalid
      // grid!". This runs before the skip rules below, so even a waypoint that would be skipped
      // can stop the conversion.
      const char* stop = !IsExpectedGrid(grid)  ? "Invalid grid!"
                         : datum != "NAD83"     ? "Invalid datum!"
                         : !layoutAccepted      ? "Invalid data format!"
                                                : nullptr;
      if (stop) {
        out.error = stop;
        out.layoutError = true;
        return out;
      }
      if (f.size() < 5) {
        out.error = "A waypoint line has fewer than five fields.";
        return out;
      }
      const std::string& name = f[1];
      const std::string& description = f[2];
      const std::string& position = f[4];
      // The latitude fills the first 11 characters, one separator follows, and the longitude
      // starts at index 12. "N39 12 34.5 W77 12 34.5" gives "N391234.5" and "W771234.5".
      const std::string latitude = WithoutBlanks(std::string_view(position).substr(0, 11));
      std::string longitude =
          position.size() > 12 ? WithoutBlanks(std::string_view(position).substr(12)) : "";
      // Nine characters mean two-digit degrees; a zero after the letter makes three: "W771234.5"
      // becomes "W0771234.5".
      if (longitude.size() == 9) longitude.insert(1, "0");
      if (name.size() != 6) continue;
      if (LooksLikeDate(std::string_view(description).substr(0, 9))) continue;
      out.output += HandHeldLine{name, Upper(description), latitude, longitude, "HH2", agency}.Text() +
                    "\r\n";
    }
  }
  return out;
}

namespace {

// One report line: the PID column (blanked after the line's first finding)
// and the problem from column 8.
struct HandHeldReport {
  std::string text;
  std::string pidColumn;
  bool anyFinding = false;

  // The PID is padded to seven characters and then cleared, so further findings of the same line
  // start with seven blanks.
  void Finding(const std::string& problem) {
    std::string col = pidColumn;
    col.resize(7, ' ');
    text += col + problem + "\r\n";
    pidColumn.clear();
    anyFinding = true;
  }
};

// A hemisphere letter and its packed angle ("S391234.5") in signed radians.
double SignedField(std::string_view field, AngleAxis axis) {
  // An empty field yields an empty letter and angle; the size test below is needed because
  // substr(1) throws on an empty view.
  const std::string_view letter = field.substr(0, std::min<std::size_t>(1, field.size()));
  std::string error;
  return SignedAngle(field.size() > 1 ? field.substr(1) : std::string_view(), letter, axis, error);
}

// How far apart two signed angles are; longitudes the short way round.
double AngleApart(double a, double b, AngleAxis axis) {
  double d = std::fabs(a - b);
  // 179°59' east and 179°59' west differ by 359°58' as numbers, which becomes 0°02' here.
  if (axis == AngleAxis::Longitude && d > PI) d = TWO_PI - d;
  return d;
}

// One spelling is enough because the reply is upper-cased before its values get here.
std::string NullAsEmpty(std::string v) { return v == "NULL" ? std::string() : v; }

void CompareWithDatabase(const std::vector<std::string>& f, std::string_view reply,
                         HandHeldReport& report) {
  // Upper-casing lets tags and labels match in either case, but it changes the values too. The
  // line's designation is compared as it stands, so a lower-case letter in it counts as a
  // difference.
  const std::string upper = Upper(reply);
  const std::vector<std::string> rows = [&] {
    std::vector<std::string> r;
    // What stands before the first <TR> is dropped, and each row runs up to the next one. The 4 is
    // the length of the tag.
    std::size_t at = upper.find("<TR>");
    while (at != std::string::npos) {
      const std::size_t next = upper.find("<TR>", at + 4);
      r.push_back(upper.substr(at + 4, next == std::string::npos ? std::string::npos : next - at - 4));
      at = next;
    }
    return r;
  }();
  // Ten arc seconds in radians, about 0.0000485, the unit in which SignedField gives its angles.
  const double tolerance = DegToRad(10.0 / 3600.0);
  const std::string& kind = f[4];
  for (const std::string& row : rows) {
    std::vector<std::string> cells;
    std::size_t at = row.find("<TD>");
    std::string before = at == std::string::npos ? row : row.substr(0, at);
    // The first cell is whatever precedes the first <TD>, so the label is in cells[1] and the
    // value in cells[2].
    cells.push_back(before);
    while (at != std::string::npos) {
      const std::size_t next = row.find("<TD>", at + 4);
      cells.push_back(row.substr(at + 4, next == std::string::npos ? std::string::npos : next - at - 4));
      at = next;
    }
    const std::string item = cells.size() > 1 ? TrimBlanks(DecodeHtmlEntities(StripHtmlTags(cells[1]))) : "";
    const std::string value =
        NullAsEmpty(cells.size() > 2 ? TrimBlanks(DecodeHtmlEntities(StripHtmlTags(cells[2]))) : "");
    if (item == "UID") {
      // A UID of 0 ends the comparison, so the rows after it are not read.
      if (value == "0") {
        report.Finding("PID not found in DB.");
        return;
      }
    } else if (item == "DESIGNATION") {
      if (f[1] != value)
        report.Finding("HH designation (" + f[1] + ") does not match DB value (" + value + ")");
    } else if (item == "NAD 83 LAT" || item == "NAD 83 LON") {
      const bool lat = item == "NAD 83 LAT";
      const std::string& field = lat ? f[2] : f[3];
      const int places = DecimalPlaces(value.size() > 1 ? std::string_view(value).substr(1) : "");
      // A database value of "N391234.5" has one decimal place: as good as an HH2 position, but not
      // as an HH1 one.
      const bool dbAsGood = kind == "HH1" ? places >= 2 : places >= 1;
      // For the longitude this is held back once the line has any finding, including those of the
      // format tests, so the same sentence need not appear twice.
      if (dbAsGood && (lat || !report.anyFinding))
        report.Finding("HH quality equal to or less than DB quality.");
      // A database without the position has nothing to compare with.
      const AngleAxis axis = lat ? AngleAxis::Latitude : AngleAxis::Longitude;
      if (!value.empty() && AngleApart(SignedField(field, axis), SignedField(value, axis), axis) > tolerance)
        report.Finding(std::string(lat ? "HH 83 latitude (" : "HH 83 longitude (") + field +
                       ") is more that 10 seconds different from DB (" + value + ")");
    }
  }
}

}  // namespace

HandHeldCheck CheckHandHeldText(std::string_view text, const HandHeldFetch& fetch,
                                const std::function<void()>& progress) {
  HandHeldReport report;
  // The heading is written first, so the report is not empty even when nothing is found.
  report.text = "PID              PROBLEM\r\n\r\n";
  std::set<std::string> seen;
  HandHeldCheck out;
  for (std::string_view line : TextLines(text)) {
    if (IsBlankText(line)) continue;
    if (progress) progress();
    const std::vector<std::string> f = SplitHandHeldFields(line);
    // Five fields are the minimum because f[1] to f[4] are read below and in CompareWithDatabase.
    // A line refused here is not fetched, and its PID is not remembered for the duplicate test.
    if (f.size() < 5 || !IsValidPid(f[0])) {
      report.text += f[0] + " - Invalid PID\r\n";
      continue;
    }
    report.pidColumn = f[0];
    report.anyFinding = false;
    // A repeated PID is reported, but the line is still checked and fetched.
    if (!seen.insert(f[0]).second) report.Finding("Duplicate PID found.");
    const std::string& lat = f[2];
    const std::string& lon = f[3];
    // Only a field that starts with a hemisphere letter reaches the angle test, so substr(1) there
    // cuts off just that letter.
    if (lat.empty() || (lat[0] != 'S' && lat[0] != 'N'))
      report.Finding("N/S expected.  (" + lat + ")");
    else if (!IsValidDMS(std::string_view(lat).substr(1), 90))
      report.Finding("Invalid latitude. (" + lat + ")");
    if (lon.empty() || (lon[0] != 'W' && lon[0] != 'E'))
      report.Finding("E/W expected.  (" + lon + ")");
    else if (!IsValidDMS(std::string_view(lon).substr(1), 360))
      report.Finding("Invalid longitude. (" + lon + ")");
    const std::string& kind = f[4];
    if (kind != "HH1" && kind != "HH2")
      report.Finding("Invalid HH code. (" + kind + ")  HH1 or HH2 expected.");
    if (kind == "HH1" || kind == "HH2") {
      const int want = kind == "HH1" ? 2 : 1;
      const char* tail = kind == "HH1" ? ")  Two decimal places expected."
                                       : ")  One decimal place expected.";
      const std::string latValue = lat.empty() ? "" : lat.substr(1);
      const std::string lonValue = lon.empty() ? "" : lon.substr(1);
      // This runs whether or not the angle was valid, so one field can get both findings.
      // "391234.5" passes as HH2 and fails as HH1.
      if (DecimalPlaces(latValue) != want) report.Finding("Invalid Latitude. (" + latValue + tail);
      if (DecimalPlaces(lonValue) != want) report.Finding("Invalid Longitude. (" + lonValue + tail);
    }
    if (f.size() == 6 && !IsKnownAgency(f[5]))
      report.Finding("Invalid agency code. (" + f[5] + ")");
    // Declared inside the loop so that neither text carries over from the line before.
    std::string reply, error;
    fetch(f[0], reply, error);
    if (!error.empty()) {
      out.fetchError = error;
      // Leaving the loop, not the function, keeps the report so far, with this line's format
      // findings in it.
      break;
    }
    CompareWithDatabase(f, reply, report);
  }
  out.report = std::move(report.text);
  return out;
}
