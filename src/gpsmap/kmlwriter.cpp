#include "gpsmap/kmlwriter.h"

#include <algorithm>
#include <initializer_list>

#include <QString>

#include "datasheet/webrequest.h"
#include "gpsmap/gpxwriter.h"
#include "platform/cp1252.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/texthelpers.h"
#include "store/websettings.h"

namespace {

enum class StyleKind { Icon, Line };

struct KmlStyle {
  const char* id;
  StyleKind kind;
  const char* colour;
  const char* iconOrWidth;  // icon path, or line width
};

constexpr const char* kDot = "/mapfiles/kml/shapes/shaded_dot.png";
constexpr const char* kStar = "/mapfiles/kml/shapes/star.png";
constexpr const char* kTriangle = "/mapfiles/kml/shapes/triangle.png";
constexpr const char* kSquare = "/mapfiles/kml/shapes/square.png";
constexpr const char* kDonut = "/mapfiles/kml/shapes/donut.png";
constexpr const char* kCap = "/mapfiles/kml/pal4/ico59.png";
constexpr const char* kCross = "/mapfiles/kml/shapes/cancel.png";

// The colours are alpha, blue, green, red, written exactly as here (the
// capital C of BrnTri included).
constexpr KmlStyle kStyles[] = {
    {"BluDot", StyleKind::Icon, "ffff0000", kDot},
    {"RedDot", StyleKind::Icon, "ff0000ff", kDot},
    {"YelDot", StyleKind::Icon, "ff00ffff", kDot},
    {"GreenDot", StyleKind::Icon, "ff00ff00", kDot},
    {"PnkStar", StyleKind::Icon, "ffcc66ff", kStar},
    {"PnkTri", StyleKind::Icon, "ffcc66ff", kTriangle},
    {"BrnTri", StyleKind::Icon, "ffffC080", kTriangle},
    {"RedTri", StyleKind::Icon, "ff0000ff", kTriangle},
    {"BluTri", StyleKind::Icon, "ffff0000", kTriangle},
    {"BlkTri", StyleKind::Icon, "ff000000", kTriangle},
    {"WhtTri", StyleKind::Icon, "ffffffff", kTriangle},
    {"YelTri", StyleKind::Icon, "ff00ffff", kTriangle},
    {"PurTri", StyleKind::Icon, "ffff3399", kTriangle},
    {"BluSqr", StyleKind::Icon, "ffff0000", kSquare},
    {"RedSqr", StyleKind::Icon, "ff0000ff", kSquare},
    {"BlkSqr", StyleKind::Icon, "ff000000", kSquare},
    {"WhtSqr", StyleKind::Icon, "ffffffff", kSquare},
    {"BluCir", StyleKind::Icon, "ffff0000", kDonut},
    {"BlkCir", StyleKind::Icon, "ff000000", kDonut},
    {"RedCir", StyleKind::Icon, "ff0000ff", kDonut},
    {"YelCir", StyleKind::Icon, "ff00ffff", kDonut},
    {"OrgCir", StyleKind::Icon, "ff0099ff", kDonut},
    {"BluCap", StyleKind::Icon, "ffff0000", kCap},
    {"BluCross", StyleKind::Icon, "ffff0000", kCross},
    {"LevLin", StyleKind::Line, "ffffffff", "1"},
    {"DblLevLin", StyleKind::Line, "ffffffff", "4"},
    {"RedLin", StyleKind::Line, "ff0000ff", "1"},
    {"DblRedLin", StyleKind::Line, "ff0000ff", "4"},
    {"PurLin", StyleKind::Line, "ffff3399", "1"},
    {"YelLin", StyleKind::Line, "ff00ffff", "1"},
    {"WhtLin", StyleKind::Line, "ffffffff", "1"},
    {"BlkLin", StyleKind::Line, "ff000000", "1"},
    {"OrgLin", StyleKind::Line, "ff0099ff", "1"},
};
static_assert(std::size(kStyles) == 33);

void KmlLine(std::string& out, std::string_view text) {
  out += text;
  out += "\r\n";
}

// The pieces one after the other as one line.
void KmlLine(std::string& out, std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces) out += piece;
  out += "\r\n";
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Record text inside the CDATA section: UTF-8, and a "]]>" split over two
// sections so that it cannot end the section.
std::string CData(std::string_view recordText) {
  std::string text = Utf8Text(recordText);
  if (text.find("]]>") == std::string::npos) return text;
  return ReplaceAll(text, "]]>", "]]]]><![CDATA[>");
}

// UTF-8 text as an attribute value between double quotes.
std::string AttributeText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0;;) {
    // The characters up to the next one written as an entity stand as they are.
    const std::size_t special = utf8.find_first_of("&<>\"", at);
    out.append(utf8.substr(at, special == std::string_view::npos ? std::string_view::npos : special - at));
    if (special == std::string_view::npos) break;
    at = special + 1;
    switch (utf8[special]) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += "&quot;"; break;
    }
  }
  return out;
}

// A path (file-system bytes) as UTF-8 with "/" separators; bytes that are
// no UTF-8 are read as the file system's QString does.
std::string PathUtf8(std::string_view path) {
  std::string s = FromPathBytes(path).toUtf8().toStdString();
  for (char& c : s) {
    if (c == '\\') c = '/';
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  return s;
}

// Decimals of the display texts: what follows the first "." from the sixth
// character on (the whole length when there is none); 6 counts as 0.
int DisplayDecimals(std::string_view text) {
  const std::size_t dot = text.size() > 5 ? text.find('.', 5) : std::string_view::npos;
  const std::size_t position = dot == std::string_view::npos ? 0 : dot + 1;
  const int decimals = static_cast<int>(text.size() - position);
  return decimals == 6 ? 0 : decimals;
}

// The PID as the value of a service link's query: percent-escaped as the
// query builder escapes it, as attribute text.
std::string PidQueryValue(const std::string& pid) {
  // Letters, digits and "-._~" stand as they are in a query: a PID of only
  // those (the usual one) needs no escaping.
  if (std::all_of(pid.begin(), pid.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '.' || c == '_' || c == '~';
      }))
    return pid;
  const std::string query = BuildQuery({{"pid", pid}});
  return AttributeText(Utf8Text(std::string_view(query).substr(query.find('=') + 1)));
}

void PhotoLines(std::string& out, const KmlPlacemark& mark) {
  for (const std::string& photo : mark.Photos) {
    if (TrimBlanks(BlankNuls(photo)).empty()) continue;
    KmlLine(out, "      <p>");
    KmlLine(out, {"      <img src=\"", AttributeText(PathUtf8(photo)), "\" /></p>"});
  }
}

// No agency host set: the placemarks carry no links to its services.
bool AgencyHostMissing(const KmlOptions& options) { return TrimBlanks(options.agencyHost).empty(); }

}  // namespace

// The placemarks link to the page as it stands on disk: the file written.
std::string AerialPagePath() { return FileOnDisk((ScratchFolder() / kAerialPageName).string()); }

KmlOptions MakeKmlOptions(std::string shiftLat, std::string shiftLon,
                          KmlPositionText positionText) {
  KmlOptions o;
  o.shiftLat = std::move(shiftLat);
  o.shiftLon = std::move(shiftLon);
  o.agencyHost = AgencyHost();
  o.localPage = AerialPagePath();
  o.positionText = positionText;
  return o;
}

void WriteKmlHeader(std::string& out) {
  KmlLine(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  KmlLine(out, std::string("<kml xmlns=") + Quoted(kKmlNamespace) + ">");
  KmlLine(out, "<Document>");
  for (const KmlStyle& s : kStyles) {
    KmlLine(out, std::string("  <Style id=") + Quoted(s.id) + ">");
    if (s.kind == StyleKind::Icon) {
      KmlLine(out, "    <IconStyle>");
      KmlLine(out, std::string("      <color>") + s.colour + "</color>");
      KmlLine(out, "      <colorMode>normal</colorMode>");
      KmlLine(out, "      <scale>0.75</scale>");
      KmlLine(out, "      <Icon>");
      KmlLine(out, std::string("        <href>").append(kKmlIconHost).append(s.iconOrWidth).append("</href>"));
      KmlLine(out, "      </Icon>");
      KmlLine(out, "    </IconStyle>");
    } else {
      KmlLine(out, "    <LineStyle>");
      KmlLine(out, std::string("      <color>") + s.colour + "</color>");
      KmlLine(out, std::string("      <width>") + s.iconOrWidth + "</width>");
      KmlLine(out, "    </LineStyle>");
    }
    KmlLine(out, "  </Style>");
  }
}

void WriteKmlLookAt(std::string& out, double latitude, double longitude, double Altitude,
                    double Heading, double Tilt) {
  KmlLine(out, "  <LookAt id=\"ID\">");
  KmlLine(out, "    <longitude>" + NumberText(longitude) + "</longitude>");
  KmlLine(out, "    <latitude>" + NumberText(latitude) + "</latitude>");
  KmlLine(out, "    <altitude>" + NumberText(Altitude) + "</altitude>");
  KmlLine(out, "    <heading>" + NumberText(Heading) + "</heading>");
  KmlLine(out, "    <tilt>" + NumberText(Tilt) + "</tilt>");
  KmlLine(out, "  </LookAt>");
}

std::string KmlStyleFor(std::string_view code1, std::string_view code2,
                        std::string_view markType, std::string_view condition) {
  if (code1 == "S") return "PnkStar";
  if (code1 == "A" || code1 == "0" || code1 == "N") return "PnkTri";
  if (code1 == "B") return "BrnTri";
  if (code1 == "1") return "BluTri";
  if (code1 == "2") return "RedTri";
  if (code1 == "3") return "BlkTri";
  if (code1 == "5") {
    if (condition == "S" || condition == "G" || condition == "P" || condition == " " ||
        condition.empty())
      return markType == "W " ? "RedDot" : "GreenDot";
    if (condition == "N") return "YelDot";
    if (condition == "X" || condition == "Z") return "RedDot";
    return "OrgCir";
  }
  if (code2 == "1") return "BluSqr";
  if (code2 == "2") return "RedSqr";
  return "BlkSqr";
}

bool KmlLinksLeftOut(const KmlPlacemark& mark, const KmlOptions& options) {
  if (!AgencyHostMissing(options) || TrimBlanks(BlankNuls(mark.Name)).empty() ||
      TrimBlanks(BlankNuls(mark.PID)).empty())
    return false;
  return mark.LinkMode == "Web" || mark.LinkMode == "Both";
}

std::string KmlLinksNeedHostNotice() {
  return "The placemarks were written without their datasheet links.\r\n" + AgencyHostNotSetMessage();
}

void WriteKmlPlacemark(std::string& out, const KmlPlacemark& mark, const KmlOptions& options,
                       std::string& ErrMsg) {
  ErrMsg.clear();
  // NUL is never part of an angle; as a blank it is trimmed or named in
  // the message like any other wrong character.
  std::string latText = BlankNuls(mark.latitude);
  std::string lonText = BlankNuls(mark.longitude);
  double latRad = 0, lonRad = 0;
  std::string latError, lonError;
  DMSToRad(latText, latRad, latError);
  DMSToRad(lonText, lonRad, lonError);
  if (!lonError.empty() || !latError.empty()) {
    ErrMsg = lonError.empty() ? latError : lonError;
    return;
  }

  const bool south = IsNegativeHemisphere(mark.latHemi, AngleAxis::Latitude);
  const bool east = IsNegativeHemisphere(mark.lonHemi, AngleAxis::Longitude);
  std::string lat = latText, lon = lonText;
  if (options.positionText == KmlPositionText::Rewritten) {
    lat.clear();
    lon.clear();
    RadToDMS(latRad, lat, 5, DisplayDecimals(latText), false, false);
    RadToDMS(lonRad, lon, 5, DisplayDecimals(lonText), false, true);
  }
  // The balloon names the side of a southern or eastern position (a
  // north-west one reads as the agency's marks always have).
  if (south) lat += " S";
  if (east) lon += " E";

  // The shift goes on each coordinate's distance from the equator or the
  // meridian, before its sign (the KML import takes it off there). A
  // western longitude beyond 180 degrees (234 W, what the position window
  // stores for 126 E) is written east of the meridian, and the shift goes
  // on that distance: put on the western one, the import took it off the
  // other way and moved the mark by twice the shift.
  double latDeg = RadToDeg(latRad) + Val(options.shiftLat) / 3600;
  if (south) latDeg = -latDeg;
  double lonDeg = RadToDeg(lonRad);
  bool west = !east;
  if (west && lonDeg > 180) {
    lonDeg = 360 - lonDeg;
    west = false;
  }
  lonDeg += Val(options.shiftLon) / 3600;
  if (west) lonDeg = -lonDeg;
  if (lonDeg < -180) lonDeg += 360;

  const std::string name = TrimBlanks(BlankNuls(mark.Name));
  KmlLine(out, "  <Placemark>");
  KmlLine(out, {"    <name>", GpxText(name), "</name>"});

  const bool hasPid = !TrimBlanks(BlankNuls(mark.PID)).empty();
  // The agency's links only with a host to send them to (a link of a path
  // alone opens nothing).
  const bool linked = hasPid && !AgencyHostMissing(options);
  const bool web = mark.LinkMode == "Web" && hasPid;
  const bool local = mark.LinkMode == "Local";
  const bool both = mark.LinkMode == "Both";
  if (!name.empty() && (web || local || both)) {
    // The lines each link mode shares, each written only where it is used.
    const std::string pid = CData(mark.PID);
    const std::string pidLine = "      <p><font face=\"Courier New\"><b>PID - " + pid + "</p>";
    const std::string positionLine = "      <p>Lat " + CData(lat) + "<br>" + "Lon " + CData(lon);
    // The agency's links: the host, the service's path and the PID query
    // (the path and the keys are plain text that needs no escaping).
    std::string host, pidValue;
    if (linked) {
      host = AttributeText(Utf8Text(options.agencyHost));
      pidValue = PidQueryValue(mark.PID);
    }
    const auto datasheetLine = [&] {
      KmlLine(out, {"      <a href=\"", host, "/cgi-bin/ds_mark.prl?PidBox=", pidValue, "\">DATASHEET</a>"});
    };
    const auto pageLink = [&](std::string_view end) {
      KmlLine(out, {"      <a href=\"", AttributeText(PathUtf8(options.localPage)), "#",
                    AttributeText(Utf8Text(mark.Anchor)), "\">", CData(mark.Anchor), "</a></font>", end});
    };
    if (web) {
      KmlLine(out, "    <description>");
      KmlLine(out, "      <![CDATA[");
      KmlLine(out, pidLine);
      std::string codes = positionLine + "<br>";
      if (!mark.MarkType.empty()) codes += "Mark Type-" + CData(mark.MarkType) + "<br>";
      if (!mark.Setting.empty()) codes += "Setting-" + CData(mark.Setting) + "<br>";
      if (!mark.Stamping.empty()) codes += "Stamping-" + CData(mark.Stamping) + "<br>";
      if (!mark.Condition.empty()) codes += "Cond-" + CData(mark.Condition);
      KmlLine(out, {codes, "</b></p>"});
      PhotoLines(out, mark);
      if (linked) {
        datasheetLine();
        KmlLine(out, "      <br>");
        KmlLine(out, {"      <a href=\"", host, "/CORS-Proxy/piddesc/getdesc?pid=", pidValue,
                      "\">DESCRIPTION</a></font>"});
      } else {
        KmlLine(out, "      </font>");
      }
      KmlLine(out, "]]>");
      KmlLine(out, "    </description>");
    } else if (local) {
      KmlLine(out, "    <description>      <![CDATA[");
      KmlLine(out, pidLine);
      KmlLine(out, {positionLine, "</b></p>"});
      PhotoLines(out, mark);
      pageLink("]]>");
      KmlLine(out, "    </description>");
    } else {
      KmlLine(out, "    <description>");
      KmlLine(out, "      <![CDATA[");
      KmlLine(out, pidLine);
      KmlLine(out, {positionLine, "</b></p>"});
      if (linked) {
        KmlLine(out, "      QZV -");
        datasheetLine();
      }
      KmlLine(out, "      <br>FILE - ");
      pageLink("");
      PhotoLines(out, mark);
      KmlLine(out, "      ]]>");
      KmlLine(out, "    </description>");
    }
  }

  KmlLine(out, {"    <styleUrl>#", KmlStyleFor(mark.StyleCode1, mark.StyleCode2, mark.MarkType, mark.Condition),
                "</styleUrl>"});
  KmlLine(out, "    <Point>");
  KmlLine(out, {"      <coordinates>", NumberText(lonDeg), ",", NumberText(latDeg), "</coordinates>"});
  KmlLine(out, "    </Point>");
  KmlLine(out, "  </Placemark>");
}
