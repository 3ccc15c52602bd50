#pragma once
// Small file and text helpers of the leveling program: the county test
// against Country.dat, the test for characters above the capitals, the
// two-point line placemark of a KML file and the writer of a whole file
// from an array of lines.
//
// Rules a newcomer must not break:
//  - Texts are Windows-1252 bytes compared exactly (case-sensitive).
//  - Files written here end their lines with CR LF.
//  - Nothing shows a message: failures come back as text ("" on success),
//    or as false where the helper says nothing is reported.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// True when Country.dat of the support folder holds, in the block of the
// state or country `code` (the text after an "RB*;" whose first two
// characters are `code`), a record whose text from its fifth character on,
// trimmed, equals `name`. The pieces compared are the state record itself
// and every "RC*;" county record up to the next "RB*;"; the file's CR LF
// pairs are removed first, so whatever follows the last county of a block
// belongs to that county's text. A missing or unreadable file gives false
// and reports nothing.
bool CountryDatHasEntry(std::string_view code, std::string_view name);

// True when any byte of the text is above 96 ("a".."z", "{" "|" "}" "~" and
// everything from 127 on); false for the empty text.
bool HasLowerCase(std::string_view text);

// Writes one KML line placemark of two points to an open stream (11 lines,
// CR LF each; numbers in the general number text, longitude first). When any
// of the four coordinates is 0 nothing is written. `errorText` is "" on
// success and when nothing was written, else the write failure's
// description (what was written before it stays in the stream).
void WriteKmlLinePlacemark(std::ostream& out, const std::string& name, double lat1, double lon1,
                           double lat2, double lon2, const std::string& style,
                           std::string& errorText);

// Appends the same placemark, its coordinates given as their number texts
// (NumberText); a caller drawing many lines between few points formats
// each point once. The test for zero coordinates is the caller's.
void AppendKmlLinePlacemark(std::string& out, std::string_view name, std::string_view lat1,
                            std::string_view lon1, std::string_view lat2, std::string_view lon2,
                            std::string_view style);

// Replaces the file's content with the lines joined by CR LF and one more
// CR LF (no lines gives exactly CR LF). The new content is written in full
// before it takes the old file's place, which is deleted (not sent to the
// recycle bin); on a failure the old file stays whole. `errorText` is "" on
// success, else the failure's description. Only this helper's own file is
// opened and closed.
void WriteLinesToFile(const std::string& path, const std::vector<std::string>& lines,
                      std::string& errorText);
