#pragma once
// Positions from a delimited text file into the open project
// (strDesFileName): one mark per line, fields split at one character, the
// columns described by the user in dlgDelimAndType. Each line is matched to
// a mark by its PID, its point number taken as the SSN, or its designation;
// a matched mark takes the line's position and attributes when it has no
// position yet, or one within 10 seconds of arc that is not adjusted; an
// unmatched line becomes a new mark after the highest SSN.
//
//  - The file is read whole and never rewritten; lines are upper-cased, "#"
//    lines are comments, the first empty line ends the data.
//  - Latitudes and longitudes are recognised from their own text (decimal
//    degrees, or degrees, minutes and seconds run together or separated by
//    blanks, dashes or commas, hemisphere letters anywhere, a minus sign in
//    front for the other hemisphere); plane coordinates are converted with
//    their zone's own inverse. A line whose position no mark can hold is
//    left out and named in the report.
//  - Each line is matched, written and counted before the next is read,
//    into a staged project (store/stagedproject.h): the project is read once
//    into a PID/designation index, a later line finds what an earlier one
//    wrote, and the marks go to the file as one journaled change after the
//    last line, or after the line that stops the import (the marks of the
//    lines before it are kept). A failed or killed write leaves the project
//    as it was; no record is ever half-written.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "geodesy/posimport.h"

inline constexpr int kDelimColumns = 10;
inline constexpr const char* kDelimImportCaption = "Input From Delimited Text File";

// The delimiter list of the set-up dialog, in its order. The delimiter of an
// entry is its next-to-last character; the blank ending the tab entry
// stands for the tab character.
inline constexpr std::array<const char*, 13> kDelimiterEntries = {
    "Asterisk (*)",    "BackSlash (\\)", "Colon (:)", "Comma (,)",    "Dash (-)",
    "Equal (=)",       "Exclaimation (!)", "Pipe (|)", "Pound (#)",   "SemiColon (;)",
    "Slash (/)",       "Tab      ",      "Underscore (_)"};

// The data types a column may hold, in the dialog's order.
inline constexpr std::array<const char*, 40> kDelimDataTypes = {
    "Point number",
    "Description",
    "Designation",
    "PID",
    "Date Adjusted (MM/DD/YY)",
    "E/W Hemisphere",
    "Feature Name",
    "N/S Hemisphere",
    "Lat (DD.ddddddddd)",
    "Lat (NDD.ddddddddd)",
    "Lat (DD MM SS.sssss)",
    "Lat (DD-MM-SS.sssss)",
    "Lat (DD,MM,SS.sssss)",
    "Lat (DD MM SS.sssss N)",
    "Lat (DDMMSS.sssss)",
    "Lat (NDD MM SS.sssss)",
    "Lat (NDD-MM-SS.sssss)",
    "Lat (NDD,MM,SS.sssss)",
    "Lat (NDDMMSS.sssss)",
    "Lon (DDD.ddddddddd)",
    "Lon (WDDD.ddddddddd)",
    "Lon (DDD MM SS.sssss)",
    "Lon (DDD-MM-SS.sssss)",
    "Lon (DDD,MM,SS.sssss)",
    "Lon (DDD MM SS.sssss W)",
    "Lon (DDDMMSS.sssss)",
    "Lon (WDDD MM SS.sssss)",
    "Lon (WDDD-MM-SS.sssss)",
    "Lon (WDDD,MM,SS.sssss)",
    "Lon (WDDDMMSS.sssss)",
    "LL (NDD MM SS.s WDDD MM SS.s)",
    "SPC (NNNNNNN.nnn)",
    "SPC (EEEEEEE.eee)",
    "Orthometric Height",
    "GPS Suitable",
    "Set Agency (XXXXXX)",
    "Rec Agency (XXXXXX)",
    "Tech (HH1, HH2)",
    "Tech (W, X)",
    "Other (ignore)"};

inline constexpr const char* kDelimInvalidForType = "Delimiting character is invalid with this data type:";
inline constexpr const char* kDelimTypeDuplicated = "Data type duplicated!";

using DelimColumnTypes = std::array<std::string, kDelimColumns>;

// The delimiter of the delimiter box's text: its next-to-last character (the
// whole text when it is one character long), a blank standing for the tab
// character; "" for an empty box.
std::string DelimiterOfEntry(std::string_view entry);
// The first column (1 to 10) whose type text contains the delimiter, and
// the message naming it ("" when none). An empty delimiter is contained in
// every non-empty type text.
std::string DelimiterConflict(const std::string& delimiter, const DelimColumnTypes& types);
// True when two columns have the same type text, neither empty nor
// "Other (ignore)".
bool DelimTypesDuplicated(const DelimColumnTypes& types);

// The lists the set-up dialog offers, read from the support folder: the
// first 5 characters of every zones.txt line, the first character of every
// line of the position technique, elevation source and elevation technique
// tables, the first two of every vertical datum line (each line trimmed,
// empty ones skipped). Returns "" or the failure's description.
struct DelimDialogLists {
  std::vector<std::string> zones, hTech, vSource, vDatum, vTech;
};
std::string LoadDelimDialogLists(DelimDialogLists& lists);

// What the set-up dialog returned.
struct DelimImportSetup {
  std::string delimiter;  // one character
  DelimColumnTypes columnTypes;
  std::string zone, units;  // state plane zone name and "sFT", "iFT" or "M"
  // Attributes every imported position receives.
  std::string hSource, hDatum, hOrder, hTech;
  std::string vSource, vDatum, vOrder, vTech;
};

// The processing dialog, driven from the import (logic shows no window):
// its step comes every fifth line.
using DelimImportProgress = PosImportProgress;

// Imports `file` into strDesFileName. The report: `completed` after the last
// line with the counts as message ("2 Points updated." and/or, after CR LF,
// "1 Points created."; empty when nothing was imported); otherwise the
// failure that stopped the import. `added` counts created marks.
PosImportReport ImportDelimitedPositions(const std::string& file, const DelimImportSetup& setup,
                                         const DelimImportProgress& progress = {});
