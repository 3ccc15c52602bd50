/*
 * Checks and converts the texts of the position boxes, working on plain strings and a DescRecord
 * so that no window is needed. Angles travel as packed degree-minute-second text and become
 * radians only for arithmetic, in the east-to-west turn, the quad look-up and the plane
 * conversion. Typing filters and code lists are driven by control names, matched against tables of
 * blank-separated names. Faults come back as text or as a LookupFailure, and the support files are
 * read afresh at each call.
 */
#include "projectforms/positionform.h"

#include <algorithm>
#include <array>
#include <sstream>

#include "store/fieldvalidators.h"
#include "geodesy/geomath.h"
#include "geodesy/zoneproj.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/markposition.h"
#include "store/pathhelpers.h"
#include "store/startup.h"
#include "store/texthelpers.h"
#include "platform/disk.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";

// 1-based position of the first point; 0 when there is none.
std::size_t PointPosition(std::string_view text) {
  // Adding one keeps 0 free to mean "no point": a point in front of everything gives 1.
  const std::size_t p = text.find('.');
  return p == std::string_view::npos ? 0 : p + 1;
}

double ValOf(std::string_view text, long long start, long long length) {
  return Val(MidText(text, start, length));
}

// The range test must come before the cast: code 304 would otherwise shrink to 48 and pass as the
// digit 0.
bool Contains(std::string_view set, int code) {
  return code > 0 && code < 256 && set.find(static_cast<char>(code)) != std::string_view::npos;
}

// A typing filter: the keys accepted and the lower-case letters turned into
// upper case (even where the upper-case letter typed directly is refused).
struct KeyFilter {
  std::string_view boxes;  // control names separated by blanks
  std::string_view accepted;
  std::string_view lowered;
};

constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kSmall = "abcdefghijklmnopqrstuvwxyz";

// FilterOf takes the first row naming a box, so a box belongs in one row only. In cboHOrder a
// typed "x" passes as "X" although "X" itself is refused, because only the lowered set holds it.
const std::array<KeyFilter, 16> kKeyFilters = {{
    {"txtLatitude txtLongitude txtOrthoHt txtHEpoch", "0123456789.", ""},
    {"txtHAdjDt txtVAdjDt txtEAdjDt txtVEpoch txtEEpoch txtPack cboEOrder", kDigits, ""},
    {"cboHDatum cboEDatum", "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", kSmall},
    {"cboZone", " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", kSmall},
    {"txtHemi1", "NS", "ns"},
    {"txtHemi2", "EW", "ew"},
    {"cboHSource", "AOS", "as"},
    {"cboHOrder", "01234ABW", "abwx"},
    {"cboHTech", "12345ABCDEFGHIJLNPVWX", "abcdefghijlnpvwx"},
    {"cboVSource", "ABCFHMNOPRSUX", "abcfhmnoprsux"},
    {"cboVDatum", "289LT", "lt"},
    {"cboVOrder", "1234W", "w"},
    {"cboVClass cboEClass", "012N", "n"},
    {"cboVTech", "ABDFGHNPT", "abdfghnpt"},
    {"cboETech", "12345ABCDEFGHIJLNPV", "abcdefghijlnpv"},
    {"cboTransCode", "ABCFHOPTWX", "abcfhoptwx"},
}};

// Compares whole names between blanks, so "cboE" does not match inside "cboEClass". The last name
// has no blank after it and ends at the text's length.
bool NamesBox(std::string_view names, std::string_view box) {
  std::size_t start = 0;
  while (start <= names.size()) {
    std::size_t end = names.find(' ', start);
    if (end == std::string_view::npos) end = names.size();
    if (names.substr(start, end - start) == box) return true;
    start = end + 1;
  }
  return false;
}

// The pointer leads into the constant table, so it stays valid and must not be freed.
const KeyFilter* FilterOf(std::string_view box) {
  for (const KeyFilter& f : kKeyFilters)
    if (NamesBox(f.boxes, box)) return &f;
  return nullptr;
}

// The lines of a support file as the form's lists take them: each trimmed;
// the empty line after a final line end is not an item.
std::vector<std::string> SupportLines(const std::string& name, std::string& errorText,
                                      bool trim = true) {
  std::vector<std::string> lines;
  const auto path = SupportFile(name);
  std::string error = path.empty() ? std::string("File not found") : std::string();
  if (error.empty()) ReadLines(path.string(), lines, error);
  if (!error.empty()) {
    // A failure is appended, not assigned, so one errorText can gather the faults of several files
    // while the loading goes on.
    errorText += name + ": " + error + std::string(kCrLf);
    return {};
  }
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (trim)
    for (auto& line : lines) line = TrimBlanks(line);
  return lines;
}

}  // namespace

// --- Leaving the latitude and longitude boxes --------------------------------

std::string PadLatitudeText(std::string_view text) {
  const std::size_t p = PointPosition(text);
  if (p == 6 || (p == 0 && text.size() == 5)) return "0" + std::string(text);
  return std::string(text);
}

std::string PadLongitudeText(std::string_view text) {
  std::size_t p = PointPosition(text);
  // Without a point, the place just past the end stands in for it: "771500" gives 7 and becomes
  // "0771500", as "771500.5" becomes "0771500.5".
  if (p == 0) p = text.size() + 1;
  if (p == 6) return "00" + std::string(text);
  if (p == 7) return "0" + std::string(text);
  return std::string(text);
}

int LongitudeDecimals(std::string_view text) {
  std::size_t p = PointPosition(text);
  if (p == 0) p = text.size() + 1;
  // "0771500.12" has 10 characters and its point at 8, giving 2. Without a point the result is -1,
  // which keeps "no point" apart from "no decimals".
  return static_cast<int>(text.size()) - static_cast<int>(p);
}

DerivedPositionCodes CodesForLongitudeDecimals(int decimals) {
  // -1, 3, 4 and anything above 5 fall to the default, which differs from 0 decimals only in
  // leaving the order box alone.
  switch (decimals) {
    case 0: return {"S", "4", "5"};
    case 1: return {"O", "4", "W"};
    case 2: return {"O", "4", "X"};
    case 5: return {"A", "", ""};
    default: return {"S", "", "5"};
  }
}

// --- Close ---------------------------------------------------------------------

namespace {

// A packed text whose degrees, minutes and seconds together pass 90 degrees
// of latitude or a full turn of longitude (its parts may each be in range:
// "903000.0" is 90.5 degrees).
bool BeyondRange(const std::string& text, AngleAxis axis) {
  const PositionField f = PositionFieldOf(text, "", axis);
  // Text that is not packed is not judged here; the caller's other tests have to deal with it. The
  // limit itself passes: "900000" is exactly 90 degrees.
  if (!f.packed) return false;
  const double magnitude = f.degrees + f.minutes / 60.0 + f.seconds / 3600.0;
  return magnitude > (axis == AngleAxis::Latitude ? 90.0 : 360.0);
}

}  // namespace

// msg gathers the faults in the order of the boxes and also gates the record: a latitude fault
// keeps the longitude from being stored as well. The tests after the longitude come too late to
// hold anything back, so a missing datum is reported with both angles already in the record.
std::string CheckPosition(PositionCheckBoxes& b, DescRecord& record) {
  std::string msg;
  const std::string crlf(kCrLf);
  b.latitude = TrimBlanks(b.latitude);
  if (b.latitude.empty()) return std::string(kPositionCanceled);

  const std::size_t latPoint = PointPosition(b.latitude);
  if (latPoint != 0 && latPoint != 7) msg += "Invalid latitude!" + crlf;
  // Beyond the pole (90 30 00.0 reads 90.5 degrees) is no latitude either.
  if (ValOf(b.latitude, 1, 2) > 90 || ValOf(b.latitude, 3, 2) > 59 || ValOf(b.latitude, 5, 2) > 59 ||
      BeyondRange(b.latitude, AngleAxis::Latitude))
    msg += "Invalid latitude!" + crlf;
  if (TrimBlanks(b.latHemi).empty()) msg += crlf + "N/S Hemisphere required!" + crlf;
  if (msg.empty()) {
    KeepOrSetPositionText(record, AngleAxis::Latitude, b.latitude);
    SetPositionLetter(record, AngleAxis::Latitude, b.latHemi);
  }

  b.longitude = TrimBlanks(b.longitude);
  // Leaving here drops any latitude messages gathered so far, and a latitude already stored stays
  // in the record.
  if (b.longitude.empty()) return std::string(kPositionCanceled);
  const std::size_t p = PointPosition(b.longitude);
  // Only two-digit degrees are completed here: "771500.5" has its point at 7 and gets one zero,
  // moving it to the required 8. "51230.5", with its point at 6, is left alone and fails the next
  // test.
  if ((b.longitude.size() == 6 && p == 0) || p == 7) b.longitude = "0" + b.longitude;
  const std::size_t lonPoint = PointPosition(b.longitude);
  if (lonPoint != 0 && lonPoint != 8) msg += crlf + "Invalid longititude!" + crlf;
  if (ValOf(b.longitude, 1, 3) > 360 || ValOf(b.longitude, 4, 2) > 59 ||
      ValOf(b.longitude, 6, 2) > 59 || BeyondRange(b.longitude, AngleAxis::Longitude))
    msg += crlf + "Invalid longititude!" + crlf;
  if (TrimBlanks(b.lonHemi).empty()) msg += crlf + "Hemisphere required!" + crlf;
  if (msg.empty()) {
    KeepOrSetPositionText(record, AngleAxis::Longitude, b.longitude);
    SetPositionLetter(record, AngleAxis::Longitude, b.lonHemi);
  }

  if (TrimBlanks(b.hDatum).empty()) msg += crlf + "Horizontal datum required!";
  static constexpr std::array<std::string_view, 5> kFiveDecimalOrders = {"A", "B", "1", "2", "3"};
  // The order must match exactly, and both angles need five decimals. Other orders, such as "4" or
  // "W", skip this test.
  if (std::find(kFiveDecimalOrders.begin(), kFiveDecimalOrders.end(), b.hOrder) !=
          kFiveDecimalOrders.end() &&
      (DecimalPlaces(b.longitude) != 5 || DecimalPlaces(b.latitude) != 5))
    msg += crlf + "Position expected to 5 decimals for " + b.hOrder + " order!";
  if (TrimBlanks(b.hSource).empty()) msg += crlf + "Horizontal position source code required!" + crlf;

  const auto checkDate = [&](const std::string& box, const char* text) {
    const std::string date = TrimBlanks(box);
    // An empty date is allowed; only a filled one has to be valid.
    if (!date.empty() && !IsValidDescDate(date)) msg += crlf + text + crlf;
  };
  checkDate(b.eAdjDate, "Ellipsoid ht adjustment date invalid!");
  checkDate(b.hAdjDate, "Horizontal adjustment date invalid!");
  checkDate(b.vAdjDate, "Orthometric ht adjustment date invalid!");
  return msg;
}

std::string EastToWestLongitude(std::string_view longitude, std::string& errorText) {
  std::string text = TrimBlanks(longitude);
  // The decimals are counted on the text before conversion, since the angle in radians no longer
  // tells them. "2824500.0" east is 282.75 degrees, so the west longitude is 77.25, written
  // "0771500.0".
  const int decimals = DecimalPlaces(text);
  double angle = 0;
  errorText.clear();
  DMSToRad(text, angle, errorText);
  // The caller gets its own text back, untrimmed, when the angle cannot be read.
  if (!errorText.empty()) return std::string(longitude);
  std::string west;
  RadToDMS(TWO_PI - angle, west, 4, decimals, false, true);
  return west;
}

namespace {

// The error text is dropped, so callers cannot tell an unreadable angle from a read one.
double AngleOf(std::string_view text) {
  std::string angle(text);
  double rad = 0;
  std::string error;
  DMSToRad(angle, rad, error);
  return rad;
}

}  // namespace

LookupFailure QuadMapAt(double phiRad, double lamRad, std::string& quad) {
  const auto path = SupportFile("usgs_maps.txt");
  if (path.empty()) return {53, "File not found"};
  std::string bytes;
  if (!disk::ReadAll(path, bytes).empty()) return {75, "Path/File access error"};
  // A southern point is on no map; an eastern one is looked up at its west
  // longitude.
  if (phiRad < 0) return {};
  // 100 degrees east arrives as -100 and is looked up as 260.
  if (lamRad < 0) lamRad += TWO_PI;
  std::istringstream in(std::move(bytes));
  // Starts above what three digits can hold, so the first map containing the point is taken.
  double best = 1000;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string_view l(line);
    const double number = ValOf(l, 58, 3);
    // Comparing the series number first spares the four angle conversions for a map that could not
    // win. The strict comparison also keeps the earlier of two equal maps.
    if (!(number < best)) continue;
    if (AngleOf(MidText(l, 12, 6)) <= phiRad && phiRad < AngleOf(MidText(l, 20, 6)) &&
        AngleOf(MidText(l, 28, 7)) <= lamRad && lamRad < AngleOf(MidText(l, 37, 7))) {
      quad = TrimBlanks(MidText(l, 78, 35));
      best = CIntRound(number);
      // A map numbered below 24 can therefore win only if its line comes before the first matching
      // 24.
      if (best == 24) break;
    }
  }
  // getline stops alike at the end of the file and on a read error; bad() tells them apart. A name
  // found before the error stays in quad.
  if (in.bad()) return {57, "Device I/O error"};
  return {};
}

LookupFailure LookUpQuadName(std::string_view latitude, std::string_view latHemi,
                             std::string_view longitude, std::string_view lonHemi,
                             std::string& quad) {
  // The whole seconds of the boxes, as the look-up has always keyed them:
  // the bounds are whole seconds, so a point holds the same map as by its
  // full value. The degrees are padded first: a mark stored without its
  // padding by earlier builds ("771500.12345") keeps its quad.
  const std::string keyLat(MidText(PaddedAngleText(latitude, AngleAxis::Latitude), 1, 6));
  // Padding has to come before the cut: "771500.12345" becomes "0771500.12345" and then "0771500",
  // where cutting first would leave "771500." with its degrees a digit short.
  const std::string keyLon(MidText(PaddedAngleText(longitude, AngleAxis::Longitude), 1, 7));
  const double lat = AngleOf(keyLat), lon = AngleOf(keyLon);
  return QuadMapAt(IsNegativeHemisphere(latHemi, AngleAxis::Latitude) ? -lat : lat,
                   IsNegativeHemisphere(lonHemi, AngleAxis::Longitude) ? -lon : lon, quad);
}

// --- F3 ------------------------------------------------------------------------

PlaneConversion ConvertPlaneCoordinates(std::string_view zone, std::string_view latitude,
                                        std::string_view longitude) {
  // changed starts false, so every early return leaves the boxes as they are.
  PlaneConversion out;
  if (TrimBlanks(latitude).empty() || TrimBlanks(longitude).empty()) return out;
  if (TrimBlanks(zone).empty()) {
    out.message = kZoneRequired;
    return out;
  }
  // Grouping commas are removed before Val reads the number: "1,234.5" becomes "1234.5".
  const auto withoutCommas = [](std::string_view text) {
    std::string s(text);
    s.erase(std::remove(s.begin(), s.end(), ','), s.end());
    return s;
  };
  const double north = Val(withoutCommas(latitude));
  const double east = Val(withoutCommas(longitude));

  std::string name = UpperCase1252(zone);
  std::string line;
  const std::string readError = GetZoneRecord(name, "", line);
  if (!readError.empty()) {
    out.message = readError;
    out.captionTitle = true;
    return out;
  }
  // The projection type in columns 225-226 picks the inverse formula. A line too short to reach
  // them matches no type and ends in kZoneUnknown.
  const std::string type(MidText(line, 225, 2));
  double phi = 0, lambda = 0, gamma = 0, k = 0;
  std::string fault;
  if (type == "LC")
    fault = LambertInverse(line, phi, lambda, north, east, gamma, k);
  else if (type == "TM" || type == "UT")
    fault = TransMercInverse(line, phi, lambda, north, east, gamma, k);
  else if (type == "OM")
    fault = ObliqueMercInverse(line, phi, lambda, north, east, gamma, k);
  else {
    out.message = kZoneUnknown;
    return out;
  }
  if (!fault.empty()) {
    // Fault number 6 is replaced by the form's own wording; any other fault is shown as it came.
    out.message = geo::FaultNumber(fault) == 6 ? std::string(kInvalidZoneOrPosition) : fault;
    out.captionTitle = true;
    return out;
  }
  RadToDMS(phi, out.latitude, 4, 1, false, false);
  RadToDMS(lambda, out.longitude, 4, 1, false, true);
  // Set last, once both texts are written, so a caller that sees changed has a complete pair.
  out.changed = true;
  return out;
}

// --- Keys ------------------------------------------------------------------------

bool HasPositionKeyFilter(std::string_view box) { return FilterOf(box) != nullptr; }

int FilterPositionKey(std::string_view box, int code) {
  const KeyFilter* f = FilterOf(box);
  // Backspace (8) and code 0 pass before any set is consulted, because no set lists them and they
  // would be refused.
  if (!f || code == 0 || code == 8) return code;
  if (code == 13) return kPositionKeyNext;
  // The arithmetic holds for a to z only, so the lowered sets must contain nothing else: "n" in
  // txtHemi1 is 110 - 97 + 65 = 78, "N".
  if (Contains(f->lowered, code)) return code - 'a' + 'A';
  if (Contains(f->accepted, code)) return code;
  return kPositionKeyRefuse;
}

bool PositionKeyTakesLeadingMinus(std::string_view box) { return box == "txtOrthoHt"; }

int FilterPositionKey(std::string_view box, int code, std::string_view before,
                      std::string_view after) {
  // The minus is settled before the table, whose row for txtOrthoHt lacks it and would refuse it.
  // At the start of "12.5" it passes; at the start of "-12.5" or after the "1" it is refused.
  if (code == '-' && PositionKeyTakesLeadingMinus(box))
    return before.empty() && (after.empty() || after.front() != '-') ? code : kPositionKeyRefuse;
  return FilterPositionKey(box, code);
}

bool SelectsTextOnFocus(std::string_view box) {
  return box != "cboHClass" && box != "cboGeoidModel";
}

// --- Code lists --------------------------------------------------------------------

std::vector<PositionCodeList> LoadPositionCodeLists(std::string& errorText) {
  std::vector<PositionCodeList> lists;
  // Lists are appended in filling order, and text stays empty unless given, as it is for
  // cboTransCode alone.
  const auto add = [&](const char* combo, std::vector<std::string> items, std::string text = {}) {
    lists.push_back({combo, std::move(items), std::move(text)});
  };
  add("cboEOrder", {"1", "2", "3", "4", "5"});
  add("cboEClass", {"1", "2"});
  add("cboVDatum", SupportLines("VERTICAL_DATUM.DAT", errorText));
  add("cboVOrder", {"1", "2", "3", "4", "W-Weak, less than 4th order"});
  add("cboVClass", {"0", "1", "2", "N-Not determined"});
  add("cboVSource", SupportLines("ELEVATION_SOURCE.DAT", errorText));
  add("cboVTech", SupportLines("ELEVATION_TECHNIQUE.DAT", errorText));
  add("cboHOrder", SupportLines("POSITION_ORDER.DAT", errorText));
  add("cboHClass", {"A", "0", "1", "2"});
  // Read once for two combos, so a missing file is reported once; the datums below are shared the
  // same way.
  const auto sources = SupportLines("POSITION_SOURCE.DAT", errorText);
  add("cboHSource", sources);
  add("cboESource", sources);
  const auto datums = SupportLines("HORIZONTAL_DATUM.DAT", errorText);
  add("cboHDatum", datums);
  add("cboEDatum", datums);
  add("cboHTech", SupportLines("POSITION_TECHNIQUE.DAT", errorText));
  add("cboGeoidSource", {"A-Adjusted", "S-Scaled"});
  add("cboGeoidModel", SupportLines("GeoidModel.DAT", errorText));
  add("cboETech", {"G"});
  // Zone lines stay untrimmed because the name is cut by column: removing leading blanks would
  // shift the first five characters.
  auto zones = SupportLines("Zones.txt", errorText, false);
  for (auto& z : zones) z = std::string(MidText(z, 1, 5));
  add("cboZone", std::move(zones));
  add("cboTransCode", {"A", "B", "C", "F", "H", "O", "P", "T", "W", "X"}, "C");
  return lists;
}

// "W-Weak, less than 4th order" becomes "W". The combos cboEOrder, cboEClass, cboHClass and
// cboETech are in neither list and need no cut, since their items are single characters. A new
// list with explanatory text after its code has to be named here.
std::string CutToCode(std::string_view combo, std::string_view text, bool losingFocus) {
  static constexpr std::string_view kTwo = "cboHDatum cboVDatum cboEDatum";
  static constexpr std::string_view kOne =
      "cboHSource cboHOrder cboHTech cboVSource cboVOrder cboVClass cboVTech cboGeoidSource";
  if (NamesBox(kTwo, combo)) return std::string(MidText(text, 1, 2));
  if (NamesBox(kOne, combo) || (losingFocus && combo == "cboESource"))
    return std::string(MidText(text, 1, 1));
  return std::string(text);
}
