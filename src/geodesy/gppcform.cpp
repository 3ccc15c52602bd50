#include "geodesy/gppcform.h"

#include <string_view>

#include "geodesy/boxchecks.h"
#include "geodesy/geomath.h"
#include "geodesy/zoneproj.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/markheight.h"
#include "store/markposition.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"

namespace {

constexpr double kUsFeetPerMeter = 3937.0 / 1200.0;
constexpr double kIntFeetPerMeter = 10000.0 / 3048.0;
constexpr double kUtmSouthOffset = 10000000.0;
constexpr const char* kScalePattern = "0.00000000";
constexpr const char* kInvalidZoneOrLatLon = "Invalid Zone or Lat/Lon";

// The first fault of the position and height boxes ("" when every box may be
// computed from).
std::string PositionBoxesFault(const GPPCBoxes& b) {
  std::string fault = AngleBoxFault(b.latitude, AngleBox::Latitude, "latitude");
  if (fault.empty()) fault = AngleBoxFault(b.longitude, AngleBox::Longitude, "longitude");
  if (fault.empty()) fault = NumberBoxFault(b.elM, "orthometric height");
  if (fault.empty()) fault = NumberBoxFault(b.geoid, "geoid height");
  return fault;
}

// A box's signed text as Save stores it: the sign is its side; the rest
// packed (degrees, minutes and seconds run together, the degrees padded).
// A text of another form loses every "-", "," and blank first, as Save
// always did.
StoredAngle SavedAngleOfBox(const std::string& box, std::string_view storedLetter, AngleAxis axis) {
  StoredAngle stored = StoredAngleOfBox(box, storedLetter, axis);
  if (stored.text.empty()) return stored;
  bool negative = false;
  const std::string body = UnsignedAngleText(box, negative);
  const AngleBox kind = axis == AngleAxis::Latitude ? AngleBox::Latitude : AngleBox::Longitude;
  if (!StoredAngleFault(box, stored.text, kind, "").empty()) {
    std::string bare;
    for (char c : body)
      if (c != '-' && c != ',' && c != ' ') bare += c;
    stored.text = PaddedAngleText(bare, axis);
  }
  return stored;
}

// The one reading of the position boxes, for Comp as for Save: what Save
// would store must be a position every reader places, so a box text the
// angle check takes but no packed text holds ("38-12.5", "38.5-12-30") is
// named; "" when both boxes read as Save stores them.
std::string SavedPositionFault(const GPPCBoxes& b) {
  const StoredAngle latBox = SavedAngleOfBox(b.latitude, "", AngleAxis::Latitude);
  const StoredAngle lonBox = SavedAngleOfBox(b.longitude, "", AngleAxis::Longitude);
  if (!latBox.text.empty())
    if (std::string fault = StoredAngleFault(b.latitude, latBox.text, AngleBox::Latitude, "latitude"); !fault.empty())
      return fault;
  if (!lonBox.text.empty())
    if (std::string fault = StoredAngleFault(b.longitude, lonBox.text, AngleBox::Longitude, "longitude"); !fault.empty())
      return fault;
  return {};
}

std::string_view Cols(std::string_view line, std::size_t first, std::size_t width) {
  if (first - 1 >= line.size()) return {};
  return line.substr(first - 1, width);
}
bool InternationalFeet(std::string_view line) { return Cols(line, 221, 3) == "iFT"; }
std::string_view TypeOf(std::string_view line) { return Cols(line, 225, 2); }

// The zone line whose code (columns 7-10) is the last four characters of the
// zone box ("" when none).
std::string LineForZoneBox(const std::string& zoneBox) {
  std::string name, line;
  const std::string code = zoneBox.size() > 4 ? zoneBox.substr(zoneBox.size() - 4) : zoneBox;
  GetZoneRecord(name, code, line);
  return line;
}

// What the user sees of a projection's fault: overflow (and the old
// "expression too complex") as a bad zone or position, anything else as it is.
std::string ProjectionMessage(const std::string& fault) {
  if (fault.empty()) return {};
  const int n = geo::FaultNumber(fault);
  return n == 6 || n == 16 ? kInvalidZoneOrLatLon : fault;
}

std::string WithoutCommas(std::string_view text) { return ReplaceAll(text, ",", ""); }

std::string Dms(double angle, int style, int decimals, bool zeroPad) {
  std::string out;
  RadToDMS(angle, out, style, decimals, false, zeroPad);
  return out;
}

// A stored packed angle ("DDMMSS.sssss") spread out with dashes after
// `degreeDigits` digits, when its point stands right after the whole seconds
// or it has none; "" for a text of another shape.
std::string SpreadStored(const std::string& text, std::size_t degreeDigits) {
  if (text.empty()) return {};
  const std::size_t point = text.find('.');
  if (point != std::string::npos && point != degreeDigits + 4) return {};
  return std::string(MidText(text, 1, degreeDigits)) + "-" +
         std::string(MidText(text, degreeDigits + 1, 2)) + "-" +
         std::string(MidText(text, degreeDigits + 3));
}

}  // namespace

std::string ComputeGPtoPC(GPPCBoxes& b, GPPCMode mode) {
  if (TrimBlanks(b.latitude).empty() || TrimBlanks(b.longitude).empty()) return {};
  // Nothing is computed from a text that is no angle or number, and no grid
  // values of an earlier position stay beside it.
  std::string fault = PositionBoxesFault(b);
  if (fault.empty()) fault = SavedPositionFault(b);
  if (!fault.empty()) {
    for (std::string* out : {&b.north, &b.east, &b.theta, &b.scale, &b.grid}) out->clear();
    return fault;
  }
  std::string latText = b.latitude, lonText = b.longitude, message;
  double phi = 0, lambda = 0;
  DMSToRad(latText, phi, message);
  if (message.empty()) DMSToRad(lonText, lambda, message);
  if (!message.empty()) return message;

  double north = 0, east = 0, gamma = 0, k = 0;
  std::string line;
  fault.clear();
  bool southern = false;
  b.southNorth.clear();
  if (mode == GPPCMode::Utm) {
    // The zone from the longitude's degrees as typed: on a zone's edge
    // (120 degrees) the radians would put it a hair into the zone west of it.
    std::string degreeText = b.longitude, ignored;
    double degrees = 0;
    DMSToDegrees(degreeText, degrees, ignored);
    int zone = UTMZoneOfDegrees(degrees);
    MakeUTMZoneRecord(line, lambda, zone);
    b.utmZone = line.substr(0, 10);
    fault = TransMercForward(line, phi, lambda, north, east, gamma, k);
    // A southern latitude is projected with its sign, so the convergence
    // already has the southern sign (the mirrored northern point's, turned
    // round); only the false northing is added.
    if (fault.empty() && phi < 0) north += kUtmSouthOffset;
    southern = fault.empty() && phi < 0;
  } else {
    line = LineForZoneBox(b.zone);
    const std::string_view type = TypeOf(line);
    if (type == "LC") fault = LambertForward(line, phi, lambda, north, east, gamma, k);
    else if (type == "TM") fault = TransMercForward(line, phi, lambda, north, east, gamma, k);
    else if (type == "OM") fault = ObliqueMercForward(line, phi, lambda, north, east, gamma, k);
  }
  if (!fault.empty()) return ProjectionMessage(fault);

  const char* pattern = DecimalPlaces(b.latitude) == 5 ? "##,###,##0.000" : "##,###,##0";
  b.north = FormatNumber(north, pattern);
  b.east = FormatNumber(east, pattern);
  b.theta = Dms(gamma, 2, 1, false);
  b.scale = FormatNumber(k, kScalePattern);
  if (southern) b.southNorth = b.north;
  const bool international = InternationalFeet(line);
  const bool feet = mode == GPPCMode::SpcFeet;
  b.units = !feet ? "Meters" : international ? "International Feet" : "US Survey Feet";
  if (feet) {
    const double factor = international ? kIntFeetPerMeter : kUsFeetPerMeter;
    b.north = FormatNumber(north * factor, pattern);
    b.east = FormatNumber(east * factor, pattern);
  }

  const double H = Val(b.elM), N = Val(b.geoid);
  if (H == 0 || N == 0) {
    b.grid.clear();
    return {};
  }
  double elevationFactor = 0, combined = 0;
  fault = CombinedFactor(phi, N + H, elevationFactor, k, combined);
  if (!fault.empty()) return ProjectionMessage(fault);
  b.grid = FormatNumber(combined, kScalePattern);
  return {};
}

std::string ComputePCtoGP(GPPCBoxes& b, GPPCMode mode) {
  if (TrimBlanks(b.north).empty() || TrimBlanks(b.east).empty()) return {};
  if (std::string fault = NumberBoxFault(b.north, "northing", true); !fault.empty()) return fault;
  if (std::string fault = NumberBoxFault(b.east, "easting", true); !fault.empty()) return fault;
  double north = Val(WithoutCommas(b.north)), east = Val(WithoutCommas(b.east));
  std::string line;
  if (mode == GPPCMode::Utm) {
    int zone = CIntRound(Val(b.utmZone));
    MakeUTMZoneRecord(line, 0, zone);
    b.units = "Meters";
  } else {
    line = LineForZoneBox(b.zone);
    if (mode == GPPCMode::SpcFeet) {
      const bool international = InternationalFeet(line);
      const double factor = international ? kIntFeetPerMeter : kUsFeetPerMeter;
      b.units = international ? "International Feet" : "US Survey Feet";
      north /= factor;
      east /= factor;
    } else {
      b.units = "Meters";
    }
  }
  // A UTM northing of the southern hemisphere counts from the false northing
  // of 10,000,000 m: it is southern when the forward computation wrote it
  // for a southern latitude (never by a "-" the latitude box still holds).
  const bool south = !b.southNorth.empty() && TrimBlanks(b.north) == TrimBlanks(b.southNorth);
  if (mode == GPPCMode::Utm && south) north -= kUtmSouthOffset;
  double phi = 0, lambda = 0, gamma = 0, k = 0;
  if (std::string fault = ZoneInverse(line, phi, lambda, north, east, gamma, k); !fault.empty())
    return ProjectionMessage(fault);
  b.latitude = Dms(phi, 3, 5, false);
  // West longitudes from 0 to 180 degrees, east ones as negative: a zone's
  // meridian east of Greenwich is held as 180 to 360 degrees west.
  b.longitude = Dms(geo::WithinHalfTurn(lambda), 3, 5, true);
  b.theta = Dms(gamma, 2, 1, false);
  b.scale = FormatNumber(k, kScalePattern);
  return {};
}

bool GPPCUtmZoneAccepted(const std::string& answer) {
  const long zone = CLngRound(Val(answer));
  return zone != 0 && zone <= 60;
}

std::string GPPCLoadSource(const DescRecord& rec, const std::string& defaultZone, GPPCBoxes& b) {
  std::string message;
  b.staName = rec.Designation.trimmed();
  // A mark without a position empties the boxes rather than showing bare dashes.
  const MarkPosition position = PositionOf(rec);
  const std::string lat = TrimBlanks(BlankNuls(position.latitude.field));
  const std::string lon = TrimBlanks(BlankNuls(position.longitude.field));
  // The hemisphere letters shown as signs: "-" for a southern latitude and
  // for an eastern longitude (the longitude box is west). The stored texts
  // are spread by their columns once their degrees are padded.
  const std::string latitude = SignedAngleText(SpreadStored(TrimBlanks(position.latitude.fixed), 2),
                                               position.latitude.letterField, AngleAxis::Latitude);
  const std::string longitude = SignedAngleText(SpreadStored(TrimBlanks(position.longitude.fixed), 3),
                                                position.longitude.letterField, AngleAxis::Longitude);
  // A stored position of another form (decimal degrees, a bare 0) is shown
  // as no position at all: the boxes never keep another mark's beside this
  // mark's name, and Save writes no position over the stored one.
  const bool latShown = lat.empty() || (!latitude.empty() && AngleBoxFault(latitude, AngleBox::Latitude, "").empty());
  const bool lonShown = lon.empty() || (!longitude.empty() && AngleBoxFault(longitude, AngleBox::Longitude, "").empty());
  const auto noPlane = [&b] {
    for (std::string* box : {&b.latitude, &b.longitude, &b.north, &b.east, &b.theta, &b.scale, &b.units, &b.grid})
      box->clear();
  };
  if (latShown && lonShown) {
    // A mark stored without a position has no plane position either: the
    // one shown of the mark before never stays beside it.
    if (lat.empty() || lon.empty()) noPlane();
    b.latitude = latitude;
    b.longitude = longitude;
  } else {
    noPlane();
    message = UnshownPositionMessage(rec.SSN.trimmed(), lat, lon);
  }
  // The box is in metres: a height stored in feet is shown converted.
  b.elM = TrimBlanks(HeightShownInMetres(rec));
  // A mark with no ellipsoid height either has no height to show: the box
  // stays empty (Save then writes none) rather than claiming 0 m.
  // A blank geoid height is no value: no orthometric height is derived
  // from the ellipsoid height alone.
  // A stored text that is no number (a lone "." an earlier B-file import
  // left) is no height either, in any of the three fields.
  if (b.elM.empty()) {
    const std::optional<double> ellip = EllipsoidHeightInMetres(rec);
    const std::optional<double> geoid = HeightInMetres(rec.GeoidHeight.view(), "M ");
    if (ellip && geoid) b.elM = FormatNumber(*ellip - *geoid, "###0.0");
  }
  b.geoid = TrimBlanks(HeightMetresText(rec.GeoidHeight.view(), "M "));

  std::string zone = TrimBlanks(b.zone);
  if (zone.empty()) zone = rec.SPCZone1.trimmed();
  if (zone.empty()) zone = TrimBlanks(defaultZone);
  b.zone = zone;
  if (zone.empty()) return message;
  std::string name = PadField(zone, 5), line;
  GetZoneRecord(name, "", line);
  b.zone = line.substr(0, 10);
  return message;
}

std::string GPPCZoneFault(const std::string& zoneBox) {
  const std::string zone = UpperCase1252(TrimBlanks(zoneBox));
  if (zone.empty()) return {};
  // Compared as Save stores it: the first five characters, the zone's name
  // ("MD" typed is the entry "MD    1900").
  const std::string stored = FitText(zone, 5);
  for (const std::string& entry : ZoneLabels())
    if (FitText(entry, 5) == stored) return {};
  return "Zone \"" + zone + "\" is not in the zone list.\r\n"
         "Pick the zone from the list, or empty the zone box, and save again.";
}

long GPPCPointSsn(const std::string& boxText) {
  return CLngRound(Val(MidText(TrimBlanks(boxText), 1, 4)));
}

std::string GPPCDestinationText(const std::string& boxText) {
  const std::string first(MidText(TrimBlanks(boxText), 1, 4));
  if (!IsNumericText(first)) return first;
  return FormatNumber(Val(first), "0000");
}

std::string SaveGPPCPosition(const std::string& path, const std::string& destination,
                             const GPPCBoxes& b, const MarkAsRead& asRead, bool& saved) {
  saved = false;
  // SSN 0 would address the project's header record.
  const long ssn = CLngRound(Val(destination));
  if (ssn == 0) return {};
  if (std::string fault = PositionBoxesFault(b); !fault.empty()) return fault;
  const std::string elM = TrimBlanks(b.elM), geoid = TrimBlanks(b.geoid);
  const std::string desig = UpperCase1252(TrimBlanks(b.staName));
  const std::string zone = UpperCase1252(TrimBlanks(b.zone));
  if (std::string fault = GPPCZoneFault(zone); !fault.empty()) return fault;

  if (std::string fault = SavedPositionFault(b); !fault.empty()) return fault;

  if (ssn < 1 || ssn > 9999) return kMsgCouldNotWrite;
  // The mark as stored at the write (a cleared record for a new SSN), only
  // while it is still the one the window named.
  const MarkWriteResult w = WriteMarkAsRead(path, static_cast<int>(ssn), asRead, [&](DescRecord& rec) {
    rec.SSN = FormatNumber(static_cast<double>(ssn), "0000");
    if (!desig.empty()) rec.Designation = desig;
    // The sign of a box is its hemisphere; the text is stored packed and
    // padded, without it. A letter changes only where the side does (a
    // blank stays blank for a northern or western position).
    const MarkPosition stored = PositionOf(rec);
    const StoredAngle lat = SavedAngleOfBox(b.latitude, stored.latitude.letterField, AngleAxis::Latitude);
    const StoredAngle lon = SavedAngleOfBox(b.longitude, stored.longitude.letterField, AngleAxis::Longitude);
    if (!lat.text.empty()) SetPositionField(rec, AngleAxis::Latitude, lat);
    if (!lon.text.empty()) SetPositionField(rec, AngleAxis::Longitude, lon);
    // A height in metres: the one shown for the stored height leaves it as
    // stored (feet stay feet); another is stored with units "M ".
    if (!elM.empty()) HeightFromMetresBox(rec, elM);
    if (!geoid.empty()) rec.GeoidHeight = geoid;
    if (!zone.empty()) rec.SPCZone1 = zone;
  });
  if (w.outcome != MarkWriteOutcome::Written)
    return MarkNotWrittenMessage(path, static_cast<int>(ssn), asRead, w);
  std::string error;
  IndexDesFile(path, error);
  saved = error.empty();
  return error;
}
