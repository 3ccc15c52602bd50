#pragma once
// Whether a mark has a position: a recovery of a mark not found leaves its
// latitude and longitude blank, and a mark without a position is no point
// on a map. The exports leave it out (or say it has none) rather than put it
// at 0 degrees north, 0 degrees east, where its blank angles would read.
#include <string_view>

#include "store/descrecord.h"

// True when a field holds something other than blanks and NULs.
bool FieldHasText(std::string_view field);

// Both the latitude and the longitude are filled in.
bool HasPosition(const DescRecord& rec);
