#pragma once
// What the geographic/plane coordinates window computes, as plain functions
// over its box texts: geographic to plane (state plane zone or UTM) with
// convergence, scale and combined factor, plane to geographic, a mark of the
// project loaded as the source and the position stored into a mark. The
// window only moves texts in and out and shows the messages returned here.
//
//  - Latitudes are typed "DD-MM-SS.sssss" with a leading "-" for south;
//    longitudes are west, with a leading "-" for east. A mark's hemisphere
//    letters are shown as these signs and stored back as letters (the
//    hemisphere rule of store/anglehelpers.h). Grid values are shown with
//    thousands commas and read back without them.
//  - A computation that returns a message stops at the failing step: boxes
//    written before it keep their new text, the others their old one.
//  - Zone lines come from zones.txt of the support folder (zoneproj.h).
#include <string>
#include <vector>

#include "store/projectfile.h"
#include "store/descrecord.h"

// The three unit options of the window: exactly one holds.
enum class GPPCMode { SpcFeet, SpcMeters, Utm };

// The window's boxes.
struct GPPCBoxes {
  std::string latitude, longitude, elM, geoid;         // input
  std::string north, east;                             // output, or input of plane to geographic
  std::string theta, scale, units, grid;               // output
  std::string zone;     // the state plane zone box ("MD    1900")
  std::string utmZone;  // the UTM zone label's caption
  std::string staName;  // designation of the point
  // The north the last geographic-to-plane UTM computation wrote for a
  // southern latitude (its 10,000,000 m false northing added); empty when it
  // wrote none. Held by the window, shown in no box.
  std::string southNorth;
};

// Geographic to plane. Returns "" (also when the latitude or longitude box is
// empty: nothing is computed) or the message to show. A position or height
// box holding no angle or number (AngleBoxFault, NumberBoxFault) is refused
// before anything is computed, and the grid values are emptied.
std::string ComputeGPtoPC(GPPCBoxes& b, GPPCMode mode);
// Plane to geographic (north and east read without their commas). For UTM
// the zone is the integer value of b.utmZone, and the north the forward
// computation wrote for a southern latitude (b.southNorth, unchanged since)
// has its 10,000,000 m false northing taken off first; any other northing is
// a northern one, whatever the latitude box still shows. Longitudes come back between 180
// degrees west and 180 east ("-" for east). Returns "" or a message; a
// northing or easting that is no number is refused and nothing changes.
std::string ComputePCtoGP(GPPCBoxes& b, GPPCMode mode);

// The UTM zone typed for plane to geographic: its integer value may be
// neither 0 nor above 60 (zones 31-60 lie east of Greenwich).
bool GPPCUtmZoneAccepted(const std::string& answer);
inline constexpr const char* kGPPCInvalidUtmZone = "Invalid UTM zone!";

// The source mark `rec` into the boxes: designation, latitude and longitude
// spread as "DD-MM-SS.sssss" / "DDD-MM-SS.sssss" ("-" in front for a
// southern latitude or an eastern longitude), orthometric and geoid heights (the orthometric one derived
// from the ellipsoid and geoid heights when blank), and the zone: the box's
// own, else the mark's first zone, else `defaultZone`, looked up by its name
// in zones.txt (empty when no line has that name). The caller computes
// afterwards. A stored latitude or longitude of another shape (decimal
// degrees, a bare "0": no angle the boxes take once spread) empties the
// position and the grid boxes, never leaving another mark's position beside
// this mark's name; the message returned says so ("" otherwise).
std::string GPPCLoadSource(const DescRecord& rec, const std::string& defaultZone, GPPCBoxes& b);

// "" when the zone box's text (trimmed, in capitals) is empty or, as Save
// stores it (its first five characters, the zone's name), an entry of the
// zone list (ZoneLabels: a line of zones.txt), else the message naming it.
// Save stores no other zone, and the window keeps no other as the "Zone"
// setting.
std::string GPPCZoneFault(const std::string& zoneBox);

// The SSN a point box names: its first four characters (after trimming) read
// as a number, rounded to a whole number; 0 when there is none.
long GPPCPointSsn(const std::string& boxText);
// The destination box's text once it is left: its first four characters
// after trimming, formatted "0000" when they are a number ("12" -> "0012").
std::string GPPCDestinationText(const std::string& boxText);

// Stores the boxes' position into mark `destination` (the box's value)
// of the project at `path`: the mark read (or a cleared record for a new SSN),
// designation, latitude, longitude (without "-", "," and blanks), heights
// and zone name replaced by the non-empty texts, each hemisphere letter
// from its box's sign (HemisphereLetter: changed only where the side
// changes), then written and the project re-indexed. SSN 0 (an empty or
// non-numeric box) saves nothing: `saved` false and "" returned. A position
// or height box holding no angle or number, or a zone that is no entry of
// the list (GPPCZoneFault), saves nothing either: its message returned.
// Otherwise returns "" with
// `saved` true, or the record services' message. CurDesc holds the record
// afterwards. Written only while the mark is still what `asRead` says the
// window read of it (WriteMarkAsRead); otherwise, or when the project
// cannot be read, nothing is written and the text names the mark or file.
std::string SaveGPPCPosition(const std::string& path, const std::string& destination,
                             const GPPCBoxes& b, const MarkAsRead& asRead, bool& saved);
