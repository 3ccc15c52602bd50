#pragma once
// The pieces of a KML 2.2 document that an Earth viewer opens: the head with
// its 33 named styles, the camera, and one point placemark per survey mark
// whose balloon shows the mark's identity, position, up to three photographs
// and links to the agency's datasheet and to the local datasheet page.
// Both programs write their aerial views with these pieces; the caller
// composes the document (head, camera, placemarks, "</Document>",
// "</kml>") and writes it whole.
//
// Invariants a newcomer must not break:
//  - Every line ends with CR LF; indentation is by blanks as written here.
//  - The document is UTF-8, as its declaration says. Record texts arrive as
//    Windows-1252 bytes and are converted (control characters and NULs
//    become blanks); the placemark name has "&", "<" and ">" as entities.
//  - Texts inside the balloon's CDATA section are written as they stand,
//    except that a "]]>" in them is split over two CDATA sections, so no
//    text can end the section early. Link addresses and photo paths stand
//    in attribute values: "&", "<", ">" and '"' are written as entities, a
//    PID in a link is percent-escaped.
//  - Numbers (camera, coordinates) are the old general number text: up to
//    15 significant digits, point as decimal separator, never the locale's.
//  - A link to the agency's services is written only with a host: without
//    one the placemark has no such link (never an address of a path alone).
//  - Nothing is kept between calls: the program-wide shift texts and the
//    hosts are handed in through KmlOptions at every placemark.
#include <array>
#include <string>
#include <string_view>

// The KML 2.2 namespace the root element names.
inline constexpr const char* kKmlNamespace = "http://www.opengis.net/kml/2.2";
// The viewer's public icon set; the styles add their icon paths to it.
inline constexpr const char* kKmlIconHost = "http://maps.google.com";
// The local datasheet page each program writes in its own scratch folder
// (the KML links of that program's aerial view point to it).
inline constexpr const char* kAerialPageName = "Pilvor.htm";

// How the balloon shows the position: Parvane writes it again from the
// angle as degrees, minutes and seconds with a degree sign; Lumbrate shows
// the texts as it passed them (trimmed).
enum class KmlPositionText { Rewritten, AsGiven };

// What a placemark needs of the program that writes it.
struct KmlOptions {
  // The project's shift in arc-seconds (strShiftLat, strShiftLon of the
  // program); empty or non-numeric counts 0.
  std::string shiftLat;
  std::string shiftLon;
  // The agency's service host without a trailing "/" (AgencyHost()).
  std::string agencyHost;
  // The local datasheet page (file-system bytes, "\" read as "/").
  std::string localPage;
  KmlPositionText positionText = KmlPositionText::Rewritten;
};

// Parvane's options: the shift texts as given, AgencyHost() and the page
// in the scratch folder. Lumbrate passes its own pair and AsGiven.
KmlOptions MakeKmlOptions(std::string shiftLat, std::string shiftLon,
                          KmlPositionText positionText = KmlPositionText::Rewritten);

// The local datasheet page: kAerialPageName in ScratchFolder(), as it is
// spelled there.
std::string AerialPagePath();

// One mark as the caller holds it: fixed-width record fields with their
// trailing blanks; codes are compared exactly.
struct KmlPlacemark {
  std::string PID;        // shown after "PID - " and put into the links
  std::string Name;       // the placemark name (trimmed here)
  // The hemisphere letters as the stored-position rule reads them (either
  // case, blank north and west): south makes the latitude negative, west
  // the longitude; the balloon adds " S" or " E" to a south or east text.
  std::string latHemi;
  std::string latitude;   // an angle text DMSToRad reads
  std::string lonHemi;
  std::string longitude;
  std::string StyleCode1;  // horizontal order
  std::string StyleCode2;  // vertical order
  std::string LinkMode;    // "Web", "Local" or "Both"
  std::string Anchor;      // the mark's anchor in the local page
  std::array<std::string, 3> Photos;  // photo files 1-3; blank ones skipped
  std::string MarkType;
  std::string Setting;
  std::string Stamping;
  std::string Condition;
};

// Appends the declaration, the root start, "<Document>" and the 33 styles.
void WriteKmlHeader(std::string& out);

// Appends the camera element (id "ID"): longitude first, then latitude,
// altitude (metres), heading and tilt (degrees).
void WriteKmlLookAt(std::string& out, double latitude, double longitude, double Altitude,
                    double Heading, double Tilt);

// Appends one placemark, or nothing when the latitude or longitude text is
// no angle: ErrMsg then holds DMSToRad's text (the longitude's when both
// fail). ErrMsg is "" on success.
void WriteKmlPlacemark(std::string& out, const KmlPlacemark& mark, const KmlOptions& options,
                       std::string& ErrMsg);

// True when WriteKmlPlacemark leaves the agency links out of this
// placemark for want of a host (a named mark with a PID in mode "Web" or
// "Both"); the command then tells the user with KmlLinksNeedHostNotice().
bool KmlLinksLeftOut(const KmlPlacemark& mark, const KmlOptions& options);
std::string KmlLinksNeedHostNotice();

// The style id a mark gets from its codes, mark type and condition.
std::string KmlStyleFor(std::string_view code1, std::string_view code2,
                        std::string_view markType, std::string_view condition);
