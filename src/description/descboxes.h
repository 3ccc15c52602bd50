#pragma once
// The rules of the description window's boxes that need no window state:
// the designation typing filter, the stability a surface setting code
// proposes, the driven rod/pipe settings, the category a Monument.dat line
// is listed under, the quadrangle look-up and the setting-phrase words. The
// box handlers that use them are DescFormModel's (descform.h).
//
// Rules a newcomer must not break:
//  - Every table is read from its beginning on every call (nothing cached):
//    the tables may be replaced by a web update while the program runs.
//  - GetQuad shows nothing and never fails towards its caller: a missing or
//    unreadable Usgs_maps.txt gives an empty name, as no match does.
#include <string>
#include <string_view>

// The designation boxes' typing filter (txtDesignation, txtRstDesig), run
// after the window's key filter. It looks at the key and at the last
// character of the whole text (not at the caret) and picks at most one
// message, a later rule replacing an earlier one:
//   50 characters already: "Maximum 50 characters allowed!" (any typed
//   character; Backspace, like Delete, still shortens the text); blank after blank or after "."; "+", "/" or "=" after a
//   blank or a "."; a letter after "."; "-" anywhere but first; "." first or
//   not after a digit, or after ".".
// Returns `code` when the key goes into the box, or -1 (kDescKeyDrop) with
// `message` set: the window shows it and drops the key.
int DesignationKey(std::string_view text, int code, std::string& message);

inline constexpr std::string_view kMsgMax50 = "Maximum 50 characters allowed!";
inline constexpr std::string_view kMsgDoubleBlanks = "Double blanks not allowed!";
inline constexpr std::string_view kMsgSpaceAfterDecimal = "Space not allowed after a decimal!";
inline constexpr std::string_view kMsgAfterSpace = "This character cannot follow a space!";
inline constexpr std::string_view kMsgDigitAfterDecimal = "A digit must follow a decimal!";
inline constexpr std::string_view kMsgOnlyFirst = "Not allowed except as first character!";
inline constexpr std::string_view kMsgDigitBeforeDecimal = "A digit must precede a decimal!";

// The stability code proposed for surface setting code n: "C", "B", "A",
// or "D" for every other value (0, a blank code, included).
std::string SurfaceStability(long n);

// True for the settings of a driven rod or pipe: 15-24, 45-50, 55-60.
bool IsRodPipeSetting(long n);

// The surface category a Monument.dat line is listed under: 'L' for a line
// beginning with a digit, 'D' for D, 'R' for F or I, 'O' for the other
// capitals; '\0' (never listed) for anything else and an empty line.
char MonumentLineCategory(std::string_view line);

// The quadrangle name of a position as the position window's Close finds
// it (QuadMapAt, projectforms/positionform.h): the map that holds the point
// with the smallest series number, whatever state its line names (`State`
// narrows nothing: one mark has one map name in every window). Angles in
// signed radians, latitude positive north, longitude positive west.
// QuadName is emptied first and receives the name, or stays empty (no map,
// no table).
void GetQuad(const std::string& State, double PhiRad, double LamRad, std::string& QuadName);

// The setting phrase with each blank-separated piece through the word step
// ApplyAbbreviationsAndUnits, joined again with one blank (runs of blanks
// stay). A phrase of nothing but blanks comes back unchanged.
std::string StandardiseSettingPhrase(const std::string& phrase);
