#pragma once
// The logic of the position form (frmPosition): what happens to the
// latitude and longitude texts as the user leaves them, the codes derived
// from the longitude's decimals, the close check with its ordered messages,
// the east-to-west longitude, the quadrangle look-up in Usgs_maps.txt, the
// F3 conversion from state plane to geographic, the key filters, the code
// lists and the cutting of a picked list line to its code.
//
// Rules a newcomer must not break:
//  - Box texts are record bytes (Windows-1252); positions in texts are
//    1-based and a short text reads as blanks.
//  - CheckPosition writes only the latitude and longitude parts that passed
//    into the record; everything else reaches the record when the
//    description form saves the boxes.
//  - Messages are returned, never shown: the window shows them.
//  - Longitudes in boxes and records are positive west.
#include <string>
#include <string_view>
#include <vector>

struct DescRecord;

// --- Leaving the latitude and longitude boxes ------------------------------

// One-digit degrees get a leading "0": a point at position 6, or no point
// and five characters ("38451.2" -> "038451.2", "51230" -> "051230").
std::string PadLatitudeText(std::string_view text);

// Degrees become three digits: with p the point's position (length + 1
// without one), p 6 gets "00" in front and p 7 gets "0".
std::string PadLongitudeText(std::string_view text);

// Number of decimals of a longitude text: length minus the point's position
// (-1 without a point, 0 for a point at the end).
int LongitudeDecimals(std::string_view text);

// The codes set from the longitude's decimals; an empty text leaves that
// box as it is.
struct DerivedPositionCodes {
  std::string source, order, technique;
};
DerivedPositionCodes CodesForLongitudeDecimals(int decimals);

// --- Close -----------------------------------------------------------------

// The boxes the close check reads; latitude and longitude are changed in
// place (trimmed, leading zeros added) as the check does to the boxes.
struct PositionCheckBoxes {
  std::string latitude, latHemi, longitude, lonHemi;
  std::string hDatum, hOrder, hSource;
  std::string hAdjDate, vAdjDate, eAdjDate;
};

inline constexpr std::string_view kPositionCanceled = "Canceled";
inline constexpr std::string_view kCheckPositionTitle = "Check Position Information";

// Checks the boxes in the form's order and returns "" (all good),
// kPositionCanceled (no latitude, or no longitude: no position entered), or
// every problem found, joined with CR LF as the user sees them. A latitude
// that passed is written into record.Latitude/LatHemi, a longitude that
// passed (with everything before it) into record.Longitude/LonHemi.
std::string CheckPosition(PositionCheckBoxes& boxes, DescRecord& record);

// The west longitude equal to an east longitude text (packed DDDMMSS.sss):
// 360 degrees minus the angle, written with three-digit degrees and as many
// decimals of seconds as the text had. "" in errorText on success.
std::string EastToWestLongitude(std::string_view longitude, std::string& errorText);

// The one quadrangle name of a position, for every window and command that
// names a mark's map (the position window's Close, the description window's
// state box, Get Quad Names): among the maps of the support folder's
// Usgs_maps.txt whose bounds hold the point (south and west edges in, north
// and east out, whatever state a line names), the one with the smallest
// series number (columns 58-60) wins, the first in the file among equals,
// and the first map numbered 24 ends the search. Angles in radians, signed:
// latitude positive north, longitude positive west. The map lines hold
// northern latitudes and west longitudes (0 to 360 degrees): a point south
// of the equator lies on no map, and an east longitude is the west one of
// the same place (360 degrees less it), as the position window's Close
// turns it. quad receives the trimmed name (columns 78-112) of the map
// taken and is not touched when none is. Returns "" or the failure's
// description with its number (53 for a missing file).
struct LookupFailure {
  int number = 0;
  std::string description;
};
LookupFailure QuadMapAt(double phiRad, double lamRad, std::string& quad);
// QuadMapAt for the position boxes' texts and their hemisphere letters: the
// first 6 characters of the latitude and the first 7 of the longitude (the
// whole seconds), each on the side its letter says (IsNegativeHemisphere).
LookupFailure LookUpQuadName(std::string_view latitude, std::string_view latHemi,
                             std::string_view longitude, std::string_view lonHemi,
                             std::string& quad);

// What Close puts into the description window's quad box: the window that
// owns that box implements this.
class QuadNameBox {
 public:
  virtual ~QuadNameBox() = default;
  virtual std::string QuadText() const = 0;
  virtual void SetQuadText(const std::string& name) = 0;
};

inline constexpr std::string_view kQuadLookupFailure = "Error determining quad name!";

// --- F3: state plane to geographic ------------------------------------------

// The outcome of F3. When `changed`, the latitude and longitude boxes get the
// two texts; when `message` is not empty it is shown, titled with the
// program's title, or with the form's caption when `captionTitle`.
struct PlaneConversion {
  bool changed = false;
  std::string latitude, longitude;
  std::string message;
  bool captionTitle = false;
};

inline constexpr std::string_view kZoneRequired = "SPC zone required!";
inline constexpr std::string_view kZoneUnknown = "Unknown SPC zone!";
inline constexpr std::string_view kInvalidZoneOrPosition = "Invalid Zone or Lat/Lon";

// The latitude box's number is the northing and the longitude box's the
// easting (commas removed, read the lenient way) in the zone named by the
// first zone box; the result is latitude and longitude in packed DMS with one
// decimal of seconds (the latitude's degrees without a leading zero, the
// longitude's in three digits). An empty latitude or longitude does nothing;
// an empty zone says kZoneRequired; a zone that zones.txt does not list (or
// whose projection is none the program knows) says kZoneUnknown and changes
// nothing.
PlaneConversion ConvertPlaneCoordinates(std::string_view zone, std::string_view latitude,
                                        std::string_view longitude);

// --- Keys ------------------------------------------------------------------

// What a box's typing filter does with one key code: the code to pass
// (possibly turned into the upper-case letter), kPositionKeyRefuse (beep and
// drop) or kPositionKeyNext (swallow and move the focus on, for Enter).
inline constexpr int kPositionKeyRefuse = -2, kPositionKeyNext = -3;

// True when the box (by control name; "cboZone" for the five zone combos)
// has a typing filter.
bool HasPositionKeyFilter(std::string_view box);
// The filter of the box; a box without one passes every key unchanged.
int FilterPositionKey(std::string_view box, int code);
// The orthometric height box takes a minus sign as its first character
// only (a mark below sea level), once.
bool PositionKeyTakesLeadingMinus(std::string_view box);
// The filter with the box's text around the key: `before` the text ahead
// of the caret (or of the selection the key types over), `after` the text
// behind it. A minus is taken where the box takes a leading one, typed at
// the start of a text that holds none there.
int FilterPositionKey(std::string_view box, int code, std::string_view before,
                      std::string_view after);

// True for the boxes that select their whole text on getting the focus.
bool SelectsTextOnFocus(std::string_view box);

// --- Code lists --------------------------------------------------------------

// A combo's items and, for cboTransCode, the text it gets after filling.
struct PositionCodeList {
  std::string combo;  // control name; "cboZone" fills all five zone combos
  std::vector<std::string> items;
  std::string text;   // set after filling when not empty
};

// The form's lists in the order they are filled, from the support folder:
// each line of a code file trimmed, the zones as the first five characters
// of each zones.txt line. A support file that cannot be read leaves its lists
// empty and adds "<file>: <description>" and CR LF to errorText.
std::vector<PositionCodeList> LoadPositionCodeLists(std::string& errorText);

// The combo's text cut to its code: two characters for the datum combos,
// one for the source, order, class and technique combos named by the form;
// cboESource only when the combo loses the focus. Others stay as they are.
std::string CutToCode(std::string_view combo, std::string_view text, bool losingFocus);
