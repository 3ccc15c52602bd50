#pragma once
// Positions written in words and figures inside a mark's descriptive text
// ("LAT. 38 12 34.5 LONG. 077 12 34.5", "N38-12-34.5 W077-12-34.5",
// "38D 12M 34.5S N" ...), found by a fixed, ordered list of written forms.
//
// The text is first turned into its shape (MatchCoordPattern): a text of the
// same length where every digit reads "D" and only a few letters and marks
// survive. The forms are pattern texts in that alphabet, tried in table order;
// the first that occurs decides, and the characters are then taken from the
// text itself at the same place (shape and text have the same length).
// Each form is written with N or W; the same form with an upper-case S or E
// in that place (a word of its own) gives the other hemisphere. A form
// without a letter takes the N, S, W or E written just after it, else N or
// W. Where a longer form of the same kind holds the one found and occurs
// around it, the longer one is read ("104 59 00.1 W" is never "04 59 00.1 W").
#include <span>
#include <string>
#include <string_view>

// One written form: the pattern text, where the coordinate starts within it
// (offset), how many characters of the text are taken from there, and what
// goes in front (the hemisphere, and the leading zero of a two-digit
// longitude degree).
struct CoordPattern {
  bool latitude;
  std::string_view pattern;
  int offset;
  int length;
  std::string_view prefix;
};

// The 48 forms: the 20 latitude forms, then the 28 longitude forms, each in
// the order in which they are tried.
std::span<const CoordPattern> CoordPatterns();

// The shape of `text` (same length): D M N W L O S, blank, "-" and "." stay;
// digits become "D"; anything else (other and lower-case letters, quotes,
// slashes, degree signs, tabs) becomes a blank.
void MatchCoordPattern(std::string_view text, std::string& shape);

// One coordinate found in a text: the hemisphere letter ("N" "S", "W" "E")
// and the packed digits (N381234.5, E1511230.1), empty when no form occurs;
// `letterWritten` false when the text wrote no letter with it (the letter
// is then N or W).
struct WrittenCoordinate {
  std::string text;
  bool letterWritten = false;
};
struct WrittenPosition {
  WrittenCoordinate latitude, longitude;
};
WrittenPosition FindWrittenPosition(std::string_view text);

// Finds one latitude and one longitude in `text`: "N" or "S" + DDMMSS.s...
// and "W" or "E" + DDDMMSS.s... (for example N381234.5 and W0771234.5), each
// empty when no form occurs. The hemisphere letter is the first character. ErrMsg is
// emptied on entry and stays empty: texts of any length are searched. The
// caller uses the position only when both are found.
void ParseLatLonText(std::string_view text, std::string& latitude, std::string& longitude,
                     std::string& ErrMsg);
