#pragma once
// Whether a mark has a position: a recovery of a mark not found leaves its
// latitude and longitude blank, and a mark without a position is no point
// on a map. The exports leave it out (or say it has none) rather than put it
// at 0 degrees north, 0 degrees east, where its blank angles would read.
#include <string_view>

#include <string>

#include "store/anglehelpers.h"
#include "store/descrecord.h"

// True when a field holds something other than blanks and NULs.
bool FieldHasText(std::string_view field);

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

// DMSToRad's reading of an angle text in degrees, before any turn into
// radians: whole degrees with no minutes or seconds give that whole number
// exactly (120 degrees is 120, where RadToDeg of DMSToRad gives
// 120.00000000000001), so a rule at a whole degree (a UTM zone's edge)
// decides by the text as written. The same messages as DMSToRad but
// "Overflow".
void DMSToDegrees(std::string& angleText, double& angle, std::string& errorText);
