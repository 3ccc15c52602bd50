#include "geodesy/geoinvform.h"

#include <string_view>

#include "geodesy/boxchecks.h"
#include "geodesy/geocomps.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/markheight.h"
#include "store/markposition.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"

namespace {

constexpr const char* kXyzPattern = "#######0.000";

// DMSToRad of a box text; its message is added to `messages`.
double AngleOf(std::string text, std::string& messages) {
  double angle = 0;
  std::string error;
  DMSToRad(text, angle, error);
  messages += error;
  return angle;
}

std::string Packed(double angle, bool zeroPad) {
  std::string out;
  RadToDMS(angle, out, 4, 5, false, zeroPad);
  return out;
}

std::string Dashed(double angle, bool blankPad) {
  std::string out;
  RadToDMS(angle, out, 3, 1, blankPad, false);
  return out;
}

}  // namespace

long GeoSsnOf(const std::string& boxText) { return CLngRound(Val(boxText)); }

GeoStationBoxes GeoStationFromMark(const DescRecord& rec, bool /*toStation*/) {
  GeoStationBoxes b;
  const MarkPosition position = PositionOf(rec);
  // The stored texts trimmed of blanks, as the boxes show them.
  const auto trimmed = [](std::string_view field) {
    const std::size_t first = field.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::string();
    return std::string(field.substr(first, field.find_last_not_of(' ') - first + 1));
  };
  b.lat = trimmed(position.latitude.field);
  b.lon = trimmed(position.longitude.field);
  b.source = rec.HSource.trimmed();
  // The height as the one height reader gives it: none for a field that
  // is no number (a lone "." an earlier B-file import stored).
  b.eht = TrimBlanks(EllipsoidHeightMetresText(rec));
  if (!AngleBoxFault(BlankNuls(b.lat), AngleBox::Latitude, "").empty() ||
      !AngleBoxFault(BlankNuls(b.lon), AngleBox::Longitude, "").empty()) {
    b.unshown = UnshownPositionMessage(rec.SSN.trimmed(), b.lat, b.lon);
    b.lat.clear();
    b.lon.clear();
    return b;
  }
  // The boxes show the hemisphere letters as signs: "-" for a southern
  // latitude and for an eastern longitude (the boxes' longitudes are west).
  b.lat = SignedAngleText(b.lat, position.latitude.letterField, AngleAxis::Latitude);
  b.lon = SignedAngleText(b.lon, position.longitude.letterField, AngleAxis::Longitude);
  // No position, no X, Y, Z (none at latitude and longitude 0).
  if (TrimBlanks(BlankNuls(b.lat)).empty() || TrimBlanks(BlankNuls(b.lon)).empty()) return b;
  const double h = Val(b.eht);
  // X, Y, Z of the mark's own position, read once from the stored pair as
  // every command reads it (the degrees of a text stored unpadded stand in
  // their columns; the letters give the signs), at either station.
  const double lat = position.latitude.radians;
  const double lon = position.longitude.radians;
  if (h == 0 || b.source != "A") return b;
  double X = 0, Y = 0, Z = 0;
  GeodeticToXYZ(lat, lon, h, X, Y, Z);
  Y = -Y;  // the longitude is positive west
  b.x = FormatNumber(X, kXyzPattern);
  b.y = FormatNumber(Y, kXyzPattern);
  b.z = FormatNumber(Z, kXyzPattern);
  return b;
}

GeoCourseResult GeoForwardFromBoxes(const GeoCourseInput& in) {
  GeoCourseResult r;
  const std::string lat1 = TrimBlanks(in.lat1), lon1 = TrimBlanks(in.lon1),
                    faz = TrimBlanks(in.faz), dist = TrimBlanks(in.dist);
  if (lat1.empty()) r.message = "Starting latitude required!";
  else if (lon1.empty()) r.message = "Starting longitude required!";
  else if (faz.empty()) r.message = "Foward azimuth required for geodetic foward!";
  else if (dist.empty()) r.message = "Ellipsoidal distance required for geodetic forward!";
  if (!r.message.empty()) return r;
  r.message = AngleBoxFault(lat1, AngleBox::Latitude, "starting latitude");
  if (r.message.empty()) r.message = AngleBoxFault(lon1, AngleBox::Longitude, "starting longitude");
  if (r.message.empty()) r.message = AngleBoxFault(faz, AngleBox::Azimuth, "forward azimuth");
  if (r.message.empty()) r.message = NumberBoxFault(dist, "ellipsoidal distance", true);
  if (!r.message.empty()) return r;
  std::string messages;
  const double phi1 = AngleOf(lat1, messages), lam1 = AngleOf(lon1, messages);
  const double az = AngleOf(faz, messages);
  if (!messages.empty()) {
    r.message = messages;
    return r;
  }
  std::string plain;
  for (char c : dist)
    if (c != ',') plain += c;
  double phi2 = 0, lam2 = 0, baz = 0;
  const std::string fault = GeodeticForward(phi1, -lam1, phi2, lam2, az, baz, Val(plain));
  if (!fault.empty()) {
    r.message = fault;
    return r;
  }
  r.lat2 = Packed(phi2, false);
  r.lon2 = Packed(-lam2, true);
  r.baz = Dashed(baz, true);
  return r;
}

GeoCourseResult GeoInverseFromBoxes(const GeoCourseInput& in) {
  GeoCourseResult r;
  const std::string lat1 = TrimBlanks(in.lat1), lon1 = TrimBlanks(in.lon1),
                    lat2 = TrimBlanks(in.lat2), lon2 = TrimBlanks(in.lon2);
  if (lat1.empty()) r.message = "Starting latitude required!";
  else if (lon1.empty()) r.message = "Starting longitude required!";
  else if (lat2.empty()) r.message = "Ending latitude required!";
  else if (lon2.empty()) r.message = "Ending longitude required!";
  if (!r.message.empty()) return r;
  r.message = AngleBoxFault(lat1, AngleBox::Latitude, "starting latitude");
  if (r.message.empty()) r.message = AngleBoxFault(lon1, AngleBox::Longitude, "starting longitude");
  if (r.message.empty()) r.message = AngleBoxFault(lat2, AngleBox::Latitude, "ending latitude");
  if (r.message.empty()) r.message = AngleBoxFault(lon2, AngleBox::Longitude, "ending longitude");
  if (!r.message.empty()) return r;
  std::string messages;
  const double phi1 = AngleOf(lat1, messages), lam1 = AngleOf(lon1, messages);
  const double phi2 = AngleOf(lat2, messages), lam2 = AngleOf(lon2, messages);
  double faz = 0, baz = 0, dist = 0;
  GeodeticInverse(phi1, -lam1, phi2, -lam2, faz, baz, dist, messages);
  if (!messages.empty()) {
    r.message = messages;
    return r;
  }
  r.faz = Dashed(faz, false);
  r.baz = Dashed(baz, false);
  r.dist = FormatNumber(dist, "#,###,##0.000");
  return r;
}

std::string GeoSavedDesignation(const std::string& boxText, const std::string& pickedTail) {
  if (!pickedTail.empty() && boxText == pickedTail && boxText.size() > 4)
    return TrimBlanks(std::string_view(boxText).substr(0, boxText.size() - 4));
  return TrimBlanks(boxText);
}

std::string GeoComputedPositionFault(const GeoCourseInput& now, const std::string& computedLat2,
                                     const std::string& computedLon2) {
  if (computedLat2.empty() && computedLon2.empty()) return {};
  // A To position typed over the computed one is saved as typed.
  if (TrimBlanks(now.lat2) != computedLat2 || TrimBlanks(now.lon2) != computedLon2) return {};
  const GeoCourseResult again = GeoForwardFromBoxes(now);
  if (!again.message.empty() || again.lat2 != computedLat2 || again.lon2 != computedLon2)
    return kGeoSaveNotComputed;
  return {};
}

std::string SaveGeoPosition(const std::string& path, const std::string& toSsnText,
                            const std::string& designation, const std::string& lat,
                            const std::string& lon, const MarkAsRead& asRead) {
  const long ssn = GeoSsnOf(toSsnText);
  if (ssn < 1 || ssn > 9999) return kGeoSaveBadSsn;
  if (std::string fault = AngleBoxFault(lat, AngleBox::Latitude, "ending latitude"); !fault.empty())
    return fault;
  if (std::string fault = AngleBoxFault(lon, AngleBox::Longitude, "ending longitude"); !fault.empty())
    return fault;
  // The mark as stored at the write (a cleared record for a new SSN), only
  // while it is still the one the window named.
  const MarkWriteResult w = WriteMarkAsRead(path, static_cast<int>(ssn), asRead, [&](DescRecord& rec) {
    rec.SSN = FormatNumber(static_cast<double>(ssn), "0000");
    if (!TrimBlanks(designation).empty()) rec.Designation = designation;
    // The boxes' signs become the hemisphere letters (a letter changes only
    // where the side does); the texts are stored packed and padded.
    const MarkPosition stored = PositionOf(rec);
    const StoredAngle latitude = StoredAngleOfBox(lat, stored.latitude.letterField, AngleAxis::Latitude);
    const StoredAngle longitude = StoredAngleOfBox(lon, stored.longitude.letterField, AngleAxis::Longitude);
    if (!latitude.text.empty()) SetPositionField(rec, AngleAxis::Latitude, latitude);
    if (!longitude.text.empty()) SetPositionField(rec, AngleAxis::Longitude, longitude);
  });
  if (w.outcome != MarkWriteOutcome::Written)
    return MarkNotWrittenMessage(path, static_cast<int>(ssn), asRead, w);
  std::string error;
  IndexDesFile(path, error);
  return error;
}
