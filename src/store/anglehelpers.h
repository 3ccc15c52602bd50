#pragma once
// Angles, lengths, compass points, text sorts and small numeric helpers used
// by every position that is typed, imported, shown or written.
//
// Rules a newcomer must not break:
//  - Pi is the literal 3.14159265358979 (three units of 1e-15 below the double
//    nearest to pi) and 2 pi the literal 6.28318530717958. Every angle
//    conversion and geodetic computation uses these constants; written
//    positions depend on the exact values, so never use M_PI or
//    std::numbers::pi instead.
//  - Angles inside computations are radians; angle texts are degrees,
//    minutes and seconds (packed DDMMSS.sssss, D.MMSSsss, separated D M S,
//    or D°M'S").
//  - Numbers read from texts take the number the text begins with (Val:
//    blanks skipped, 0 when there is none) and never fail.
//  - Nothing here throws; bad input gives the error text or zero value each
//    helper names.
#include <string>
#include <string_view>
#include <vector>

inline constexpr double PI = 3.14159265358979;
inline constexpr double TWO_PI = 6.28318530717958;
inline constexpr double HALF_PI = 1.570796326794895;
inline constexpr double THREE_HALF_PI = 4.712388980384685;

// The survey-foot divisor, the decimal itself (not 3937/1200).
inline constexpr double kSurveyFeetPerMeter = 3.28083333333333;

// A length in metres. The unit code is upper-cased but not trimmed:
// "KM" "K" "K " " K" kilometres; "FT" "SFT" US survey feet; "IFT"
// international feet; "KF" thousands of survey feet; "YD" survey yards;
// "SM" survey miles; "M" "MT" metres (the value as it stands); 0 for any
// other code.
double ToMeters(double length, std::string_view unitCode);

// The value formatted with a number pattern ("0000", "##0.00") and
// right-justified with blanks to the pattern's length; a longer result is
// kept whole. A text value that is empty after trimming gives as many
// blanks as the pattern has characters; a numeric text is formatted as its
// number, any other text is padded as it stands.
std::string PadFormat(double value, std::string_view pattern);
std::string PadFormat(std::string_view value, std::string_view pattern);

// Length and direction of the vector (first, second); the direction is
// measured from the first axis towards the second, in [0, 2 pi).
void RectToPolar(double first, double second, double& direction, double& length);

// An angle in radians as a degrees-minutes-seconds text with `decimals`
// decimals of the seconds. Styles: 1 D.MMSSsss, 2 "D MM SS.s", 3 "D-MM-SS.s",
// 4 DDMMSS.s (DDDMMSS.s with zeroPad), 5 D°MM'SS.s". Degrees are written
// "000" with zeroPad, else blank-padded to three characters with blankPad,
// else as they are; the sign stands in front of any padding. Any other
// style, or an angle whose whole degrees do not fit the old 16-bit count,
// leaves `result` untouched.
void RadToDMS(double angle, std::string& result, int style, int decimals, bool blankPad,
              bool zeroPad);

double DegToRad(double degrees);  // degrees * pi / 180
double RadToDeg(double radians);  // radians / pi * 180

// Reads an angle text (see above) into radians. The caller's text is
// trimmed and loses a leading "-". On bad input `angle` stays 0 and
// `errorText` says why:
//   "<*** Invalid angle - TEXT ***>", "<*** Invalid degrees input (D) ***>",
//   "<*** Invalid minutes input (M) ***>", "<*** Invalid seconds input (S) ***>",
//   or "Overflow" for a value too large to hold.
void DMSToRad(std::string& angleText, double& angle, std::string& errorText);

// --- Hemispheres: one rule for every reader and writer of a position ---
//
// A mark stores its latitude and longitude as texts without a sign, each with
// a one-letter hemisphere field beside it (LatHemi, LonHemi). Every command
// that turns the pair into a number, or a number back into the pair, goes
// through the functions below, so they all agree:
//  - The letter is read with blanks and NULs trimmed, in either case.
//  - A latitude is south for "S", north for anything else: "N", a blank
//    field, any other letter. A longitude is east for "E", west for anything
//    else: "W", blank, any other letter. A blank letter thus means north and
//    west, the side every computation took before letters were read: a mark
//    whose letters were never written (a new mark saved from a geodetic
//    window) and every north/west mark give the same numbers, byte for byte,
//    as when no letter was read.
//  - Signed values follow the computations' convention: latitude positive
//    north, longitude positive WEST. South and east are the negative sides.
//    (A map's east-positive longitude is the negative of the signed value.)
//  - The stored text is read by DMSToRad; a leading "-" in it is read as
//    DMSToRad reads it, and the negative side negates that value again.
//  - A window's position box shows the same pair as one signed text: the
//    stored text with a "-" in front for the negative side. A box text is
//    split back into the unsigned text and its side before it is stored.
enum class AngleAxis { Latitude, Longitude };

// True when `letter` names the negative side: "S" for a latitude, "E" for a
// longitude (trimmed of blanks and NULs, either case).
bool IsNegativeHemisphere(std::string_view letter, AngleAxis axis);

// The stored angle text (NULs read as blanks) in signed radians: DMSToRad's
// value, negated on the negative side. A text DMSToRad refuses gives 0 and
// its message in `errorText` ("" otherwise).
double SignedAngle(std::string_view angleText, std::string_view letter, AngleAxis axis,
                   std::string& errorText);

// The letter to store for a position on the negative side (`negative`) or
// not: the stored letter itself, upper-case, when it already says that side
// (a blank stays blank for a northern or western result, so a mark whose
// letters were never written keeps its bytes), else "S" / "N" for a
// latitude, "E" / "W" for a longitude.
std::string HemisphereLetter(bool negative, std::string_view storedLetter, AngleAxis axis);

// The box text of a stored pair: the trimmed text (NULs as blanks) with "-"
// in front on the negative side; a text already beginning with "-" loses it
// there instead. An empty text stays empty.
std::string SignedAngleText(std::string_view angleText, std::string_view letter, AngleAxis axis);

// A box's (or an imported field's) signed text split: the trimmed text
// without its leading "-", and in `negative` whether it had one.
std::string UnsignedAngleText(std::string_view signedText, bool& negative);

// --- The one writer of a stored position ---
//
// Every command that stores a position (or writes the stored pair into a
// product) writes it through these, so every fixed-column reader finds the
// same text:
//  - The packed text DDMMSS.sssss / DDDMMSS.sssss: the degrees padded with
//    zeros to 2 digits for a latitude and 3 for a longitude ("053000.1",
//    "0771500.12345"), no sign.
//  - The seconds carried once: a value whose seconds round to 60 at the
//    decimals written goes to the next minute (-77.99998611 degrees at one
//    decimal is "0780000.0", never "0775960.0").
//  - The letter upper-case, "N" or "S", "W" or "E"; a blank or any other
//    letter reads as N and W (IsNegativeHemisphere).

// The stored pair of one coordinate: the packed text and its letter.
struct StoredAngle {
  std::string text;
  std::string letter;
};

// "S" / "N" for a latitude, "E" / "W" for a longitude.
std::string StoredLetter(bool negative, AngleAxis axis);
// A stored (or given) letter as it is written into a file or product: the
// side it reads as, upper-case ("s" gives "S", a blank "N" or "W").
std::string WrittenLetter(std::string_view letter, AngleAxis axis);

// A signed angle in radians (latitude north, longitude WEST positive, as
// SignedAngle reads it) as it is stored, with `decimals` decimals of the
// seconds. Both fields empty when no mark can hold the value (not finite,
// beyond 90 degrees of latitude or a full turn of longitude).
StoredAngle StoredAngleOf(double signedAngle, AngleAxis axis, int decimals);

// A coordinate a file gives in signed decimal degrees (map files, delimited
// text) as a signed angle of the computations: radians, the latitude as it
// stands (a minus is south), the longitude negated (files count it east
// positive: a minus is WEST).
double SignedFromFileDegrees(double degrees, AngleAxis axis);

// A packed text given by the user or a file, unsigned, as it is stored: the
// text trimmed (blanks and NULs) and its degrees padded with zeros
// ("90102.1" gives "090102.1"). A text that is not packed digits (at most
// one point, at least five digits before it) is returned trimmed, as it
// stands; an empty text stays empty.
std::string PaddedAngleText(std::string_view packedText, AngleAxis axis);

// An unsigned angle text of any form a box or a file gives, as stored:
// degrees, minutes and seconds separated ("38-30-00.12345", "5 30 0.5",
// "38,30,00", "38:30:00": the separator DMSToRad takes) run together with
// two-digit minutes and whole seconds, then PaddedAngleText. Any other text
// as PaddedAngleText leaves it.
std::string PackedAngleText(std::string_view text, AngleAxis axis);

// A file's unsigned packed text and its letter as stored: PaddedAngleText,
// and the letter upper-case when it is one of its axis ("s" gives "S"); a
// blank or any other text stays as it stands, for the checks to name.
StoredAngle StoredAngleOfText(std::string_view packedText, std::string_view letter, AngleAxis axis);

// A window's signed box text (see SignedAngleText) as stored: the packed
// text (PackedAngleText) and the letter of its sign's side, changed from
// `storedLetter` only where the side does (HemisphereLetter). An empty box
// gives an empty text and the stored letter.
StoredAngle StoredAngleOfBox(std::string_view boxText, std::string_view storedLetter, AngleAxis axis);

// The 16-point compass abbreviation of an azimuth in radians ("N", "NNE" ..).
// An azimuth below 0 or at or above 360 degrees leaves `point` unchanged.
void AzimuthToPoint(double azimuth, std::string& point);

// "NORTH", "NORTH-NORTHEAST" .. for an abbreviation; "" when it is none.
std::string PointToWords(std::string_view point);

// Sorts the lines of a text file (CR LF or LF line ends) by character code,
// drops repeated and blank lines, and writes it back with CR LF. The file is
// replaced only when the whole new content is written; `errorText` is ""
// on success, else the failure's description.
void SortFileUnique(const std::string& path, std::string& errorText);

// Text order of the old platform: Windows-1252 bytes compared by their
// Unicode code, so the letters 0x80-0x9F sort after 0xFF; the first byte
// that differs decides, a prefix comes first.
bool CharCodeLess(std::string_view a, std::string_view b);

// Stable ascending sorts of a text array by the text from 1-based
// `startColumn` on: by character code, the Unicode code of each Windows-1252
// character (SortByColumn: "\x80" euro after "\xFF"), or by the absolute value
// of the number that text begins with (SortByColumnValue). SortByColumn puts
// any array of two or more in order; SortByColumnValue leaves arrays of one
// or two elements as they are. A start column below 1 counts as 1.
void SortByColumn(std::vector<std::string>& array, int startColumn);
void SortByColumnValue(std::vector<std::string>& array, int startColumn);

// |x| < 1: arcsine; |x| = 1: x * pi/2; |x| > 1: 0.
double ArcSin(double x);
double SinH(double x);
double CosH(double x);
double CosSquared(double x);

// Number of delimiters in the text (0 for an empty text or delimiter).
int CountFields(std::string_view text, std::string_view delimiter);
// Occurrences of `sought`, overlapping ones included ("AA" twice in "AAA");
// 0 for an empty sought text.
int CountOccurrences(std::string_view text, std::string_view sought);
// The text without CR LF pairs and the upper-case table tags <BODY> <HEAD>
// <HTML> <TABLE> <TBODY> <TD> <TH> <TITLE> <TR> and their closing tags.
std::string StripHtmlTags(std::string_view text);
// A cell of a web reply with its character references read: every named
// reference of HTML (store/htmlentities.h: "&ntilde;" the letter, "&amp;"
// "&lt;" "&euro;" ...) and every number ("&#39;", "&#x27;") gives its
// Windows-1252 characters, "&nbsp;" (and "&#160;") a blank. A name matches
// in its own spelling first, else in another letter case ("&NBSP;"). A
// reference whose character the code page cannot hold ("&alpha;",
// "&#7885;") cannot be read: it gives '?', or, with `unreadable`, stays as
// it stands and sets *unreadable (the caller names the text rather than
// store it). The numbers 128-159 are read as Windows-1252, as HTML reads
// them ("&#146;" gives 0x92). A name HTML reads without its ";" ("&eacute"
// and the other Latin-1 names, "&amp", "&lt" ...) is read so here too, the
// longest such name the text begins with. A reference read once is not
// read again ("&amp;#39;" gives "&#39;"); a name HTML does not know, a NUL
// code, or any other piece without its ";" stays as it stands.
std::string DecodeHtmlEntities(std::string_view text, bool* unreadable = nullptr);
// A web reply in upper case (UpperCase1252) for the readers that find its
// tags in capitals, its character references kept apart: each one that
// reads is written as the number of its character in upper case ("&ntilde;"
// and "&#241;" become "&#209;", Ntilde), so that decoding a cell later gives
// the capital; one that cannot be read stays as sent. Reading the result
// with DecodeHtmlEntities gives the text decoded first and upper-cased after.
std::string UpperCaseHtml(std::string_view text);

// True for a packed angle text (digits and points only) whose degrees do not
// exceed `degreeLimit` (90 for latitudes, 360 for longitudes) and whose
// minutes and whole seconds do not exceed 59. The empty text passes.
bool IsValidDMS(std::string_view text, int degreeLimit);

// Characters after the first point of the trimmed text (trailing zeros
// count); 0 without a point. The number form uses the old general number text.
int DecimalPlaces(std::string_view valueText);
int DecimalPlaces(double value);

// True when every character is A-Z (the empty text too).
bool IsAllLetters(std::string_view text);

// Arctangent of y/x in the quadrant of (x, y): x < 0 gives
// (pi - atan|y/x|) * sign(y), so 0 when y is 0; x = 0 gives sign(y) * pi/2.
double Atan2(double y, double x);
