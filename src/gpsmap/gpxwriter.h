#pragma once
// The pieces of a GPX 1.1 waypoint file as the receivers' desktop program
// reads it: the declaration and root element, the metadata (time and
// bounds) and one waypoint per mark with the display-mode extension; and the
// local clock's time as UTC for the metadata.
//
// Invariants a newcomer must not break:
//  - Every line ends with a line feed alone: a GPX file holds no carriage
//    return (texts are cleaned of control characters, CR included).
//  - The file is UTF-8, as its declaration says: element texts arrive as
//    record bytes (Windows-1252) and are converted, with "&", "<" and ">"
//    written as entities, so any designation gives a well-formed file.
//  - Numbers are written by the fixed patterns below (point as decimal
//    separator, never the locale's).
#include <optional>
#include <string>
#include <string_view>

// The namespaces and schema files the header names.
inline constexpr const char* kGpxNamespace = "http://www.topografix.com/GPX/1/1";
inline constexpr const char* kGpxSchema = "http://www.topografix.com/GPX/1/1/gpx.xsd";
inline constexpr const char* kGpxxNamespace = "http://www.garmin.com/xmlschemas/GpxExtensions/v3";
inline constexpr const char* kGpxxSchema =
    "http://www.garmin.com/xmlschemas/GpxExtensions/v3/GpxExtensionsv3.xsd";

// Appends the XML declaration, the opening gpx element and an empty line.
// ErrMsg is the caller's and is left as it is.
void WriteGpxHeader(std::string& out, std::string& ErrMsg);

// Appends the metadata: the link, the time (a day number already in UTC,
// written yyyy-mm-ddThh:mm:ssZ) and the bounds in decimal degrees (south
// and west negative; latitudes "00.0000000", longitudes "#000.0000000"),
// then an empty line. ErrMsg is left as it is.
void WriteGpxMetadata(std::string& out, double Time, double MinLat, double MaxLat, double MinLon,
                      double MaxLon, std::string& ErrMsg);

// Appends one waypoint block (thirteen lines, the last one empty): the
// position (latitude "##0.0000000", longitude "###0.0000000"), the
// elevation in metres ("###0.000"; no ele line without one, so twelve
// lines), then name, comment, description and
// symbol as given (not trimmed). Note the argument order: description
// before comment, while the comment is written first.
void WriteGpxWaypoint(std::string& out, double Lat, double Lon, std::optional<float> Ele, std::string_view Name,
                      std::string_view Desc, std::string_view Cmt, std::string_view Sym);

// A longitude in signed degrees (east positive; the store's west longitudes
// of 180 to 360 degrees are east ones) as a GPX file holds it: from -180
// included to 180 excluded, also once written with seven decimals (a value
// that would read 180.0000000 is -180).
double GpxLongitude(double degrees);

// Record text (Windows-1252 bytes) as the UTF-8 content of an element:
// "&", "<", ">" as entities, control characters (below a blank) as blanks.
// The KML writer uses the same two.
std::string GpxText(std::string_view recordText);
// The same without the entities: UTF-8, control characters as blanks.
std::string Utf8Text(std::string_view recordText);

// The local time `localTime` (a day number of the local clock) as UTC, by
// the offset the zone has at that moment: daylight saving and half-hour
// zones count. `zoneId` names an IANA zone or a POSIX TZ rule; empty means
// the system's zone (TZ, else /etc/localtime). A local time that the clock
// skips when daylight saving starts takes the offset in force just before;
// one it shows twice when it ends is read as standard time.
double LocalTimeToUtc(double localTime, std::string_view zoneId = {});
