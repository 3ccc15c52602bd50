#pragma once
// A mark's position as a value, and the one writer of the record's position
// fields.
//
// A record stores its latitude and longitude as unsigned packed texts
// (Latitude, Longitude) each with a one-letter hemisphere field beside it
// (LatHemi, LonHemi). Rules a newcomer must not break:
//  - Only this file's functions (and the store's own record code) read or
//    write those four fields by name. Every command takes a mark's position
//    through PositionOf and stores one through SetPosition /
//    SetPositionField / SetPositionAngles; a house-rule test
//    (tests/store/positionfields_test.cpp) fails on any other source file
//    that names the fields.
//  - The value computes on what the record held, never on a text cut to
//    columns: the degrees of a text stored without its padding by earlier
//    builds ("53000.0" is 5 deg 30 min) are padded before anything reads
//    them, and a blank, lower-case or other letter reads as the side
//    IsNegativeHemisphere says (blank: north and west).
//  - The writer stores what it is given, byte for byte: callers make the
//    stored form with StoredAngleOf (a computed angle), StoredAngleOfText (a
//    file's packed text and letter) or StoredAngleOfBox (a window's box).
//  - A recovery of a mark not found leaves its latitude and longitude
//    blank, and a mark without a position is no point on a map. The exports
//    leave it out (or say it has none) rather than put it at 0 degrees
//    north, 0 degrees east, where its blank angles would read.
#include <string>
#include <string_view>

#include "store/anglehelpers.h"
#include "store/descrecord.h"

// True when a field holds something other than blanks and NULs.
bool FieldHasText(std::string_view field);

// One coordinate of a mark as the record held it, and what it reads as.
struct PositionField {
  std::string field;       // the stored field, byte for byte (its full width)
  std::string letterField; // the stored hemisphere field, byte for byte
  bool has = false;        // the field holds text (not only blanks and NULs)
  std::string padded;      // PaddedAngleText of the field: trimmed, degrees padded ("053000.0")
  std::string fixed;       // the padded text in the field's columns, NULs as blanks
                           // (StoredPositionText): what a fixed-column writer cuts
  std::string letter;      // the stored letter trimmed (NULs as blanks): "", "N", "s" ...
  std::string written;     // the letter as every product writes it: "N"/"S", "W"/"E"
  bool negative = false;   // south for a latitude, east for a longitude
  bool readable = false;   // has, and DMSToRad reads the text
  std::string error;       // DMSToRad's complaint when it does not read the text, a
                           // blank one's too ("" otherwise)
  // Signed radians of the computations (latitude north, longitude WEST
  // positive), as SignedAngle reads the pair; 0 when not readable.
  double radians = 0;
  // The packed digits of `padded` (DDMMSS[.s], DDDMMSS[.s]) when it is
  // such a text: whole degrees and minutes as stored, the seconds with their
  // decimals, whether or not DMSToRad takes them ("3600030" is packed, 360
  // degrees). `packed` false for any other text (separated, signed, garbage).
  bool packed = false;
  int degrees = 0;
  int minutes = 0;
  double seconds = 0;
  std::string secondsText;  // "00.12345" as stored
  // Signed decimal degrees in the computations' convention, exact from the
  // stored degrees and minutes where the text is packed (120 deg is 120, not
  // 120.00000000000001), else from `radians`.
  double signedDegrees = 0;
};

// A mark's position: both coordinates as the record held them.
struct MarkPosition {
  PositionField latitude;
  PositionField longitude;
  // Both the latitude and the longitude are filled in (the mark is a point).
  bool has() const { return latitude.has && longitude.has; }
  // Both are filled in and read as angles.
  bool readable() const { return latitude.readable && longitude.readable; }
  const PositionField& of(AngleAxis axis) const { return axis == AngleAxis::Latitude ? latitude : longitude; }
  // The letter a file or product writes for the coordinate: the written
  // letter (upper-case, a blank as N or W) when the mark holds either
  // coordinate; a mark without a position keeps its stored letter (NULs as
  // blanks), as the D-file export does.
  std::string letterOut(AngleAxis axis) const;
  // The longitude in a map's convention, east positive, in degrees.
  double eastDegrees() const { return -longitude.signedDegrees; }
};

// The value of one stored pair (a record's, a project header's extent, a
// file's columns read into the same form).
PositionField PositionFieldOf(std::string_view field, std::string_view letterField, AngleAxis axis);

// Why no mark can hold a stored coordinate: "beyond 90 degrees" (a
// latitude), "beyond 360 degrees" (a longitude), "minutes of 60 or more",
// "seconds of 60 or more", or the reader's complaint for a text that reads
// as no angle. "" when a mark can hold it, and for a blank one (no
// position is no fault here). The parts may each be in range and the
// whole not: "903000.0" is 90.5 degrees. Every import and check that
// refuses a position asks here.
std::string UnholdableReason(const PositionField& f, AngleAxis axis);

// "latitude N903000.00000: beyond 90 degrees" for the first coordinate of
// the position no mark can hold, naming its letter and text as stored; ""
// when a mark can hold both (or they are blank).
std::string UnholdablePosition(const MarkPosition& p);

// The decimals of the seconds one coordinate is stored with (the characters
// after its point, DecimalPlaces of the stored text), read without the
// whole value: a test made for every record of a project (the hand-held
// codes of an index) needs nothing more.
int StoredSecondsDecimals(const DescRecord& rec, AngleAxis axis);

// The position the record holds. The record is not changed.
MarkPosition PositionOf(const DescRecord& rec);

// The position the record holds as a writer of its texts needs it: only
// the members that read the texts (field, letterField, has, padded, fixed,
// letter, written, negative, and so letterOut) are set, by the same reader
// as PositionOf; the angles are not read (readable stays false). For an
// export that writes the texts of every mark and computes nothing on them.
MarkPosition PositionTextsOf(const DescRecord& rec);

// Both the latitude and the longitude are filled in.
bool HasPosition(const DescRecord& rec);

// A mark's stored latitude or longitude as every reader that takes it by
// fixed characters reads it. A text whose degrees are padded (every text
// stored now) is the field as it stands, byte for byte. A text stored
// without its padding by earlier builds ("771500.12345", "53000.0") is
// PaddedAngleText of it, filled with blanks to the field's width, so the
// degrees, minutes and seconds stand in their columns. The record is not
// changed.
std::string StoredPositionText(const DescRecord& rec, AngleAxis axis);

// --- The one writer of the record's position fields ---

// Stores one coordinate: the text and the letter as given (FixedText pads
// with blanks or cuts to the field's width).
void SetPositionField(DescRecord& rec, AngleAxis axis, const StoredAngle& value);
// Stores only the text of one coordinate, or only its letter; the other
// field stays as it is.
void SetPositionText(DescRecord& rec, AngleAxis axis, std::string_view text);
void SetPositionLetter(DescRecord& rec, AngleAxis axis, std::string_view letter);
// Stores the text of one coordinate as a window's box gives it, unless it
// is the stored text as the box showed it (PositionField::padded): then the
// record keeps its stored bytes (an earlier build's "53000.12345" left as
// shown, "053000.12345", is not rewritten).
void KeepOrSetPositionText(DescRecord& rec, AngleAxis axis, std::string_view text);
// Stores both coordinates.
void SetPosition(DescRecord& rec, const StoredAngle& latitude, const StoredAngle& longitude);
// Blanks both coordinates and their letters.
void ClearPosition(DescRecord& rec);
// Copies the four fields from another record, byte for byte (a layout
// conversion, a kept value).
void CopyPosition(DescRecord& to, const DescRecord& from);
// Stores a computed position (signed radians of the computations) with
// `decimals` decimals of the seconds, through StoredAngleOf. False, and the
// record unchanged, when either angle cannot be held (not finite, beyond
// 90 degrees of latitude or a full turn of longitude).
bool SetPositionAngles(DescRecord& rec, double latitude, double longitude, int decimals);

// DMSToRad's reading of an angle text in degrees, before any turn into
// radians: whole degrees with no minutes or seconds give that whole number
// exactly (120 degrees is 120, where RadToDeg of DMSToRad gives
// 120.00000000000001), so a rule at a whole degree (a UTM zone's edge)
// decides by the text as written. The same messages as DMSToRad but
// "Overflow".
void DMSToDegrees(std::string& angleText, double& angle, std::string& errorText);
