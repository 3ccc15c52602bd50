#pragma once
// A mark's orthometric height as one value. A height is stored with its
// units (a project record's OrthoHeightUnits, a D-file "M" record's
// columns 12-13) and its datum; what the D-file reader stores in feet stays
// in feet in the project. Every reader of a stored height takes it through
// HeightInMetres, so one mark has one height in metres in every product
// of both programs, whatever file it came from.
//
// Rules a newcomer must not break:
//  - A blank height field is no height (never 0 m).
//  - Units "FT" or "F" (any case, blanks around ignored) are US survey
//    feet; any other code, blank included, is metres, as stored heights
//    are metres unless said otherwise.
#include <optional>
#include <string>
#include <string_view>

// True when a height's units code says feet ("FT" or "F").
bool HeightUnitsAreFeet(std::string_view units);

// The height in metres, or none for a blank field (blanks and NULs).
std::optional<double> HeightInMetres(std::string_view height, std::string_view units);

// A height field in metres as the mark table and the exports hold it: the
// field as it stands when its units are metres; a feet height turned into
// metres with three decimals ("###0.000", the D-file reader's form); a
// blank field gives "".
std::string HeightMetresText(std::string_view height, std::string_view units);
