/*
 * Builds the text of a GPX file by appending to a string the caller owns; nothing here touches a
 * disk. The header has to come first, then the metadata, then the waypoints, and none of these
 * functions closes the root element the header opens. Record texts pass through one converter that
 * turns Windows-1252 bytes into UTF-8, with or without entities. Two helpers prepare numbers for
 * the caller: one folds longitudes into the signed range, the other turns a local day number into
 * UTC.
 */
#include "gpsmap/gpxwriter.h"

#include <QDateTime>
#include <QTimeZone>
#include <cmath>

#include "platform/cp1252.h"
#include "platform/oldtext.h"

namespace {

// Three bytes are enough because no Windows-1252 character lies above U+FFFF. The euro sign,
// U+20AC, takes the last branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void Line(std::string& out, std::string_view text) {
  out += text;
  out += '\n';
}

// Does no escaping, so it suits only the fixed texts and formatted numbers passed to it here.
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

namespace {

// ConvertText appending to `out`.
void AppendConverted(std::string& out, std::string_view recordText, bool entities) {
  for (std::size_t i = 0; i < recordText.size(); ++i) {
    // A run of printable ASCII that needs no entity stands as it is.
    std::size_t end = i;
    while (end < recordText.size()) {
      const auto c = static_cast<unsigned char>(recordText[end]);
      if (c < 0x20 || c >= 0x7F || (entities && (c == '&' || c == '<' || c == '>'))) break;
      ++end;
    }
    if (end > i) {
      out.append(recordText, i, end - i);
      i = end;
      // Without this break a text ending in a plain run would be read one byte past its end below.
      if (i == recordText.size()) break;
    }
    const auto b = static_cast<unsigned char>(recordText[i]);
    if (entities && b == '&')
      out += "&amp;";
    else if (entities && b == '<')
      out += "&lt;";
    else if (entities && b == '>')
      out += "&gt;";
    else if (b < 0x20 || b == 0x7F)
      out += ' ';
    else
      AppendUtf8(out, Cp1252ToUnicode(b));
  }
}

std::string ConvertText(std::string_view recordText, bool entities) {
  std::string out;
  out.reserve(recordText.size());
  AppendConverted(out, recordText, entities);
  return out;
}

}  // namespace

std::string GpxText(std::string_view recordText) { return ConvertText(recordText, true); }
std::string Utf8Text(std::string_view recordText) { return ConvertText(recordText, false); }

double GpxLongitude(double degrees) {
  // fmod keeps the sign, so the result lies between -360 and 360 and one turn either way is
  // enough: -234 becomes 126, and 234 becomes -126.
  double lon = std::fmod(degrees, 360.0);
  if (lon >= 180) lon -= 360;
  else if (lon < -180) lon += 360;
  // Half a unit of the seventh decimal: 179.99999996 would be rounded up to 180.0000000 when
  // written.
  if (lon >= 180 - 0.5e-7) lon = -180;
  return lon == 0 ? 0.0 : lon;  // never "-0.0000000"
}

void WriteGpxHeader(std::string& out, std::string& /*ErrMsg*/) {
  Line(out, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>");
  // The schemaLocation value is a list of pairs, each a namespace followed by its schema file, so
  // the order of the four pieces matters.
  Line(out, std::string("<gpx xmlns=") + Quoted(kGpxNamespace) + " creator=" + Quoted("MapSource 6.13.7") +
                " version=" + Quoted("1.1") + " xmlns:xsi=" + Quoted("http://www.w3.org/2001/XMLSchema-instance") +
                " xsi:schemaLocation=" +
                Quoted(std::string(kGpxxNamespace).append(" ").append(kGpxxSchema).append(" ").append(kGpxNamespace).append(" ").append(kGpxSchema)) +
                ">");
  Line(out, "");
}

void WriteGpxMetadata(std::string& out, double Time, double MinLat, double MaxLat, double MinLon,
                      double MaxLon, std::string& /*ErrMsg*/) {
  Line(out, "  <metadata>");
  Line(out, "    <link href=\"http://www.garmin.com\">");
  Line(out, "      <text>Garmin International</text>");
  Line(out, "    </link>");
  // The Z is a literal and nothing is converted here: a local time passed in would be labelled as
  // UTC.
  Line(out, "    <time>" + FormatDate(Time, "yyyy-mm-dd") + "T" + FormatDate(Time, "hh:nn:ss") + "Z</time>");
  Line(out, "    <bounds maxlat=" + Quoted(FormatNumber(MaxLat, "00.0000000")) +
                " maxlon=" + Quoted(FormatNumber(MaxLon, "#000.0000000")) +
                " minlat= " + Quoted(FormatNumber(MinLat, "00.0000000")) +
                " minlon=" + Quoted(FormatNumber(MinLon, "#000.0000000")) + "/>");
  Line(out, "  </metadata>");
  Line(out, "");
}

void WriteGpxWaypoint(std::string& out, double Lat, double Lon, std::optional<float> Ele, std::string_view Name,
                      std::string_view Desc, std::string_view Cmt, std::string_view Sym) {
  // Appended piece by piece: one waypoint per mark of a whole project.
  static const std::string tail = std::string("    <extensions>\n      <gpxx:WaypointExtension xmlns:gpxx=") +
                                  Quoted(kGpxxNamespace) +
                                  ">\n        <gpxx:DisplayMode>SymbolAndName</gpxx:DisplayMode>\n"
                                  "      </gpxx:WaypointExtension>\n    </extensions>\n  </wpt>\n\n";
  out += "  <wpt lat=\"";
  out += FormatNumber(Lat, "##0.0000000");
  out += "\" lon=\"";
  out += FormatNumber(Lon, "###0.0000000");
  out += "\">\n";
  // Tests for presence, not value: an elevation of 0 still gets its line.
  if (Ele) {
    out += "    <ele>";
    out += FormatSingle(*Ele, "###0.000");
    out += "</ele>\n";
  }
  out += "    <name>";
  AppendConverted(out, Name, true);
  out += "</name>\n    <cmt>";
  AppendConverted(out, Cmt, true);
  out += "</cmt>\n    <desc>";
  AppendConverted(out, Desc, true);
  out += "</desc>\n    <sym>";
  AppendConverted(out, Sym, true);
  out += "</sym>\n";
  out += tail;
}

double LocalTimeToUtc(double localTime, std::string_view zoneId) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  DateParts(localTime, y, mo, d);
  TimeParts(localTime, h, mi, s);
  // The local wall-clock reading counted as if it were UTC.
  const qint64 wall = QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC).toSecsSinceEpoch();
  const QTimeZone zone = zoneId.empty()
                             ? QTimeZone::systemTimeZone()
                             : QTimeZone(QByteArray(zoneId.data(), static_cast<qsizetype>(zoneId.size())));
  // An unknown zone counts as offset 0, so the local reading is then returned unchanged as UTC.
  auto offsetAt = [&](qint64 utc) {
    return zone.isValid() ? zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(utc, Qt::UTC)) : 0;
  };
  // The offsets in force a day before and a day after; a reading is the
  // instant wall - offset when the zone has that offset there.
  const int before = offsetAt(wall - 86400), after = offsetAt(wall + 86400);
  // Take clocks going from -5 h to -4 h at 02:00. A skipped 02:30 fits neither offset and keeps
  // the earlier one, giving 07:30 UTC; noon that day fits only the later one, giving 16:00 UTC.
  const bool beforeFits = offsetAt(wall - before) == before;
  const bool afterFits = offsetAt(wall - after) == after;
  qint64 utc = wall - before;  // also a reading the clock skipped
  if (beforeFits && afterFits && before != after) {
    // Shown twice: the standard-time reading.
    const qint64 candidate = wall - after;
    // When clocks fall back from -4 h to -5 h, 01:30 is both 05:30 and 06:30 UTC; the second is
    // standard time and wins. If the later reading is daylight time, the earlier one stays.
    if (!zone.isDaylightTime(QDateTime::fromSecsSinceEpoch(candidate, Qt::UTC))) utc = candidate;
  } else if (!beforeFits && afterFits) {
    utc = wall - after;
  }
  const QDateTime result = QDateTime::fromSecsSinceEpoch(utc, Qt::UTC);
  const QDate day = result.date();
  const QTime time = result.time();
  // Whole days plus the fraction of a day: 06:00 adds 0.25.
  return DateSerial(day.year(), day.month(), day.day()) +
         (time.hour() * 3600 + time.minute() * 60 + time.second()) / 86400.0;
}
