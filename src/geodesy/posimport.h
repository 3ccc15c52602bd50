#pragma once
// Positions from a GPS receiver's or a mapping tool's file into the open
// project (strDesFileName): GPX waypoints, KML placemarks and the tab-separated
// waypoint text of a Garmin receiver. Each import reads the file once, line by
// line (fixed tags or keywords at the start of a line; no XML parsing), matches
// every position to a mark by its PID, the SSN written in the file or its
// designation, updates a matched mark's horizontal position or appends a new
// mark, and writes each mark at once.
//
//  - The file picked is read into memory (CR LF and LF alike) and never
//    rewritten.
//  - An adjusted position (HSource "A") is never replaced.
//  - A waypoint is stored only once all of its lines have been read: a file
//    cut short or a broken line never writes a half-read waypoint.
//  - A position no mark can hold (beyond the pole or a full turn, or no
//    angle at all) is left out: the import goes on with the next one, and
//    the report names each one left out after the counts (GPX, KML and the
//    delimited import alike).
//  - Marks written before a failure stay written; the report then holds the
//    failure and no counts (GPX and KML: in a plain box titled with the
//    program's title; the counts go under the import's title).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/prompts.h"

inline constexpr const char* kGpxImportTitle = "Get Positions from .gpx File";
inline constexpr const char* kKmlImportTitle = "Get Positions From a .kml File";
inline constexpr const char* kGarminImportTitle = "Get Positions from Garmin File";

// What an import tells its caller to show.
struct PosImportReport {
  int16_t added = 0, updated = 0;
  // True when the import ran to the end: the mark lists are rebuilt and
  // `message` holds the counts.
  bool completed = false;
  // Each position not taken, named in its line of the report, in the
  // file's order ("Invalid position in the waypoint of GOLF: left out.").
  std::vector<std::string> leftOut;
  std::string message;  // the box to show
  MsgIcon icon = MsgIcon::None;
  std::string title;
};

PosImportReport ImportGpxPositions(const std::string& file);
// `shiftLat` / `shiftLon`: the project's plotting shifts, seconds of arc.
PosImportReport ImportKmlPositions(const std::string& file, const std::string& shiftLat,
                                   const std::string& shiftLon);
PosImportReport ImportGarminPositions(const std::string& file);

// Pieces every position import shares.
// The file read whole into lines (CR LF and LF alike; a final line end gives
// a last, empty line). Returns "" or the failure's description.
std::string ReadPositionFileLines(const std::string& file, std::vector<std::string>& lines);
// The SSN CurDesc's own SSN field names when it is a mark's (1 to 9999),
// else 0: such a record is never written (SSN 0 is the project header, and
// one beyond 9999 has no slot).
int ImportedMarkSsn();
// Writes CurDesc at ImportedMarkSsn(). Returns "" or "Could not write to
// .des file!".
std::string WriteImportedMark();
// True for a position a mark can hold: latitude within 90 degrees of the
// equator, longitude within a full turn (radians, either sign).
bool PositionInRange(double latitude, double longitude);
// Names a position no mark can hold, left out: `where` is "the waypoint of
// GOLF", "line 4 (A)"; the report says "Invalid position in WHERE: left out."
void LeaveOut(PosImportReport& r, const std::string& where);
// Names a position read but not stored, and why: "Line 4 (A) not taken:
// WHY." (`where` "line 4 (A)").
void NotTaken(PosImportReport& r, const std::string& where, const std::string& why);
// The lines that name the positions not taken, each after CR LF; the first
// 20, then how many more. "" when every one was taken.
std::string LeftOutLines(const PosImportReport& r);
