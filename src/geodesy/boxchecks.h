#pragma once
// Checks of the texts typed into the geodetic windows' angle and number
// boxes, made before anything is computed or saved from them.
//
// DMSToRad and Val read whatever they are given (letters count as nothing,
// a short text as part of a packed angle), so "AB39X05" would be taken as
// 0 39 05 and "45abc" as 4 05. A window therefore checks a box's text here
// first and shows the message returned: it names the box and the text, and
// says which form is expected. Empty texts pass (each window has its own
// rule for a box left empty).
#include <string>
#include <string_view>

enum class AngleBox { Latitude, Longitude, Azimuth };

// "" when the trimmed text is an angle in one of the forms the windows take:
// packed DDMMSS.sssss (DDDMMSS.sssss), D.MMSSsss, or degrees, minutes and
// seconds separated by "-", blanks, "," or ":" — with a leading "-" allowed —
// that DMSToRad reads without complaint; a latitude also within 90 degrees.
// Otherwise the message, e.g.
//   Invalid latitude: "AB39X05"
//   Expected DDMMSS.sssss (or DD-MM-SS.sssss).
std::string AngleBoxFault(std::string_view text, AngleBox kind, std::string_view what);

// "" when `stored`, the text a box's `boxText` is stored as, is a packed
// angle every reader places: DDMMSS[.s] (DDDMMSS[.s] for a longitude),
// minutes and whole seconds below 60, a latitude within 90 degrees and a
// longitude below 360. Otherwise AngleBoxFault's message for the box text.
std::string StoredAngleFault(std::string_view boxText, std::string_view stored, AngleBox kind,
                             std::string_view what);

// "" when the trimmed text is a number: an optional sign, digits with at most
// one decimal point (and, with `commas`, thousands commas). Otherwise
//   Invalid northing: "3O8,000.000"
//   Expected a number (digits with an optional decimal point).
std::string NumberBoxFault(std::string_view text, std::string_view what, bool commas = false);

// What a window that loads a mark's position says when the stored latitude
// or longitude is of another form than it takes (its boxes then stay empty).
std::string UnshownPositionMessage(std::string_view ssn, std::string_view latitude,
                                   std::string_view longitude);
