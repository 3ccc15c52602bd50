#pragma once
// What the geodetic forward/inverse window computes, as plain functions over
// the box texts: a mark's position boxes and X, Y, Z, the forward and the
// inverse, and saving a forward result as a mark of the project. The window
// only moves texts in and out and shows the messages returned here.
//
//  - Positions are packed "DDMMSS.sssss" latitudes and "DDDMMSS.sssss" west
//    longitudes, as a mark stores them, with a "-" in front for a southern
//    latitude or an eastern longitude: the mark's hemisphere letters shown
//    as signs, and stored back as letters (the hemisphere rule of
//    store/anglehelpers.h); azimuths are any angle text DMSToRad reads.
//  - A result with a non-empty message changed nothing: the window shows the
//    message and leaves its boxes as they were. A box holding no angle or
//    number is refused that way before anything is computed or saved
//    (boxchecks.h).
#include <string>

#include "store/projectfile.h"
#include "store/descrecord.h"

// The boxes of one station filled from a mark.
struct GeoStationBoxes {
  std::string lat, lon, source, eht;
  std::string x, y, z;  // blank unless the mark is adjusted ("A") with a height
  // Not a box: why the position boxes are empty ("" when they show it).
  std::string unshown;
};
// `rec` as the From or the To station: the position boxes signed by the
// mark's letters, and X, Y, Z of that signed position. A stored latitude or longitude
// of another form (decimal degrees, a bare "0": no angle the boxes take)
// leaves the position and X, Y, Z empty, and `unshown` says so: the window
// never refuses its own text, and Save writes no position over the stored
// one.
GeoStationBoxes GeoStationFromMark(const DescRecord& rec, bool toStation);

// The window's input boxes (trimmed by the callers or not: all are trimmed here).
struct GeoCourseInput {
  std::string lat1, lon1;  // From station
  std::string faz, dist;   // course data
  std::string lat2, lon2;  // To station
};
struct GeoCourseResult {
  std::string message;     // non-empty: show it, change nothing
  std::string lat2, lon2;  // forward only
  std::string faz;         // inverse only
  std::string baz;
  std::string dist;        // inverse only
};
// Forward: the To position and the back azimuth ("##0-00-00.0", degrees
// right-justified in three). Stops with the first empty box's message, or
// with the conversion messages of the start position and azimuth.
GeoCourseResult GeoForwardFromBoxes(const GeoCourseInput& in);
// Inverse: both azimuths "d-mm-ss.s" and the distance "#,###,##0.000".
GeoCourseResult GeoInverseFromBoxes(const GeoCourseInput& in);

// The designation to store from the To station's designation box: a box
// still holding a picked list item's tail (`pickedTail`: the designation in
// 30 characters and the two order codes) gives the designation alone; any
// text is stored trimmed.
std::string GeoSavedDesignation(const std::string& boxText, const std::string& pickedTail);

// Save Position's check of a computed To position: while the To boxes
// (now.lat2, now.lon2) still hold what the last forward Comp put there
// (`computedLat2`, `computedLon2`; both empty when none), the forward from
// the boxes as they stand now must give that same position. Returns "" when
// it does, or when the To position was typed over, else kGeoSaveNotComputed.
inline constexpr const char* kGeoSaveNotComputed =
    "The boxes changed since the To Station's position was computed.\r\n"
    "Press Comp to compute it again, then Save Position to File.";
std::string GeoComputedPositionFault(const GeoCourseInput& now, const std::string& computedLat2,
                                     const std::string& computedLon2);

// Saves the To station's position as mark `toSsnText` (read as a number) of
// the project at `path`: the mark read (or a cleared record for a new SSN),
// its designation, latitude and longitude replaced by the non-blank texts
// (a position's sign stored as its hemisphere letter, HemisphereLetter),
// written and the project re-indexed. Returns "" on success, else the text
// to show; an SSN outside 1-9999 is refused before anything is read or
// written. CurDesc holds the saved mark afterwards. Written only while the
// mark is still what `asRead` says the window read of it
// (WriteMarkAsRead); otherwise, or when the project cannot be read,
// nothing is written and the text names the mark or the file.
inline constexpr const char* kGeoSaveBadSsn =
    "Enter an SSN from 1 to 9999 in the To Station's SSN box.";
std::string SaveGeoPosition(const std::string& path, const std::string& toSsnText,
                            const std::string& designation, const std::string& lat,
                            const std::string& lon, const MarkAsRead& asRead);

// The leading number of an SSN box rounded to a whole number (0 when none).
long GeoSsnOf(const std::string& boxText);
