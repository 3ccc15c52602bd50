#pragma once
// The Export menu's point exports of the open project: the GPX waypoint
// file (<project>.gpx), the plain text of all descriptions (<project>_t.txt),
// the street-atlas list (<project>sa6.txt) and the hand-held position list
// (<project>_hh.txt). <project> is the project file's path less its last
// four characters (its ".des").
//
// Invariants a newcomer must not break:
//  - Each export reads the whole project and composes its file in memory;
//    the file replaces the old one (deleted, not sent to the recycle bin)
//    only when complete. A failure leaves the old file as it was, and so
//    does a target that exists read-only.
//  - Record fields are read with their NULs as blanks, so no NUL reaches a
//    file. The text files keep the records' Windows-1252 bytes and end their
//    lines with CR LF; the GPX file is UTF-8 with LF alone (gpxwriter.h).
//  - The commands read records into CurDesc (the last one read stays there)
//    and write nothing back to the project; the plain text rebuilds the SSN
//    index first.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dfilecheck/handheld.h"
#include "store/descrecord.h"

struct PointExportResult {
  std::string output;      // the file the export writes
  std::string error;       // "" when written; else the failure's description
  std::string indexError;  // plain text only: the index rebuild's failure
  // GPX and the hand-held list: the marks left out for want of a position,
  // each its SSN, a blank and its designation, in record order.
  std::vector<std::string> leftOut;
};

// The symbol of a mark's waypoint: "Custom 0" to "Custom 3" by its
// horizontal order, else "Custom 4" / "Custom 5" for vertical order 1 / 2,
// else "Custom 6".
std::string GpxSymbol(const DescRecord& rec);

// The GPX file of every mark after the header that has a position, in
// record order (a deleted slot, SSN blank or 0000, is no mark), its metadata time the local time
// `localNow` (a day number) as UTC in zone `zoneId` (empty: the system's).
// A mark without a position is left out and listed in leftOut; a waypoint
// of a mark without a height has no elevation.
PointExportResult ExportGpx(const std::string& desPath, double localNow, std::string_view zoneId = {});

// The command's closing message: the failure, else ".gpx file created!"
// followed by the marks left out (the first twenty, then how many more).
std::string GpxClosingMessage(const PointExportResult& result);

// Lines of at most 78 characters, each with CR LF: words move to the next
// line whole, a blank after a digit keeps the number with the word after it,
// a word longer than a line stands alone, a CR LF in the text ends a line.
std::string WrapTextLines(std::string_view text);

// A descriptive text as the plain text gives it: NULs as blanks, only what
// follows its last "|", trimmed, every four blanks in a row made two and
// then every three made two.
std::string PlainDescText(std::string_view field);

// The plain-text block of one mark: two empty lines, "SSN: 0007" + two
// blanks + designation, an empty line, the descriptive text (what follows
// its last "|") wrapped.
std::string AsciiMarkBlock(const DescRecord& rec, int ssn);

// The plain text of every mark in SSN order after the project's title and
// comment, into `outputPath` (strTxtFileName). An index rebuild failure
// comes back in indexError (nothing written).
PointExportResult ExportAsciiText(const std::string& desPath, const std::string& outputPath);

// One line of the street-atlas list (without its CR LF):
// "N38 45 12.34,W077 05 30.12,SMITH 1932,46,1,1".
std::string StreetAtlasLine(const DescRecord& rec);

// The street-atlas list of every record with an SSN above 0, in record order.
PointExportResult ExportStreetAtlas(const std::string& desPath);

// The agency of the hand-held list: the header's submitting organisation
// (NULs removed), else the default agency, else "GEOCAC".
std::string HandHeldProjectAgency(const DescRecord& header, const std::string& defaultAgency);

// The hand-held line of a mark, or none: a mark without an SSN above 0,
// without a PID, or positioned other than by hand-held GPS (technique "X"
// gives HH1 with two decimals of the seconds, "W" HH2 with one; positions
// are cut, not rounded) is not listed.
std::optional<HandHeldLine> HandHeldLineFor(const DescRecord& rec, const std::string& projectAgency);

// The hand-held position list, agency defaults from strDefAgency.
PointExportResult ExportHandHeld(const std::string& desPath);
// The hand-held list's closing message: the failure, else "Export
// complete!" followed by the marks left out for want of a position.
std::string HandHeldClosingMessage(const PointExportResult& result);

// The messages of the commands.
inline constexpr const char* kMsgGpxCreated = ".gpx file created!";
inline constexpr const char* kMsgGpxLeftOut = "Marks without a position (left out):";
inline constexpr const char* kMsgSa6Created = "SA6 file created!";
inline constexpr const char* kMsgSa6Failed = "Error creating street atlas file.";
inline constexpr const char* kMsgHandHeldDone = "Export complete!";
inline constexpr const char* kMsgNoProjectStem = "Invalid procedure call or argument";
