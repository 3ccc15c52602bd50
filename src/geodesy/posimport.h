#pragma once
// Positions from a GPS receiver's or a mapping tool's file into the open
// project (strDesFileName): GPX waypoints, KML placemarks and the tab-separated
// waypoint text of a Garmin receiver. Each import reads the file once, line by
// line (fixed tags or keywords at the start of a line; no XML parsing), matches
// every position to a mark by its PID, the SSN written in the file or its
// designation, updates a matched mark's horizontal position or appends a new
// mark.
//
//  - The file picked is read into memory (CR LF and LF alike) and never
//    rewritten.
//  - The project is read once (StagedProject: marks indexed by PID and
//    designation) under its lock, held to the end of the import; the marks
//    written go to the file as one change at the end, so an import costs a
//    read of the project and one flushed write of what changed, whatever
//    the number of waypoints.
//  - A mark is found by what the program's own exports write for it: the
//    GPX export's waypoint name is the SSN (taken when that SSN holds the
//    mark the comment names), the aerial view's KML anchor is "0012--"
//    (Lumbrate's "--0012"), taken with the placemark's name. Names are read
//    as the file holds them (UTF-8 as the declaration says, character
//    references read) and compared as the project holds them (Windows-1252).
//  - An adjusted position (HSource "A") is never replaced.
//  - A waypoint is stored only once all of its lines have been read: a file
//    cut short or a broken line never writes a half-read waypoint.
//  - Every position the import does not store is named after the counts
//    (one line each, in the file's order), and the rest are imported and
//    counted: a position no mark can hold, a waypoint with no comment, a
//    mark that would hold "@", a new mark no SSN is left for (the project
//    holds 9999), a KML placemark its rules leave out.
//  - A failure (the project cannot be read or written) stops the import:
//    the marks before it are written; the report then holds the failure and
//    no counts (GPX and KML: in a plain box titled with the program's
//    title; the counts go under the import's title).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prompts.h"

class StagedProject;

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

// The processing dialog, driven from an import (logic shows no window).
struct PosImportProgress {
  std::function<void(int maximum)> begin;  // before the first line
  std::function<void(int value)> step;     // every few lines
  std::function<void()> end;               // after the last line, or a failure
};

PosImportReport ImportGpxPositions(const std::string& file, const PosImportProgress& progress = {});
// `shiftLat` / `shiftLon`: the project's plotting shifts, seconds of arc.
PosImportReport ImportKmlPositions(const std::string& file, const std::string& shiftLat,
                                   const std::string& shiftLon, const PosImportProgress& progress = {});
PosImportReport ImportGarminPositions(const std::string& file, const PosImportProgress& progress = {});

// Pieces every position import shares.
// The file read whole into lines (CR LF and LF alike; a final line end gives
// a last, empty line). Returns "" or the failure's description.
std::string ReadPositionFileLines(const std::string& file, std::vector<std::string>& lines);
// The SSN CurDesc's own SSN field names when it is a mark's (1 to 9999),
// else 0: such a record is never written (SSN 0 is the project header, and
// one beyond 9999 has no slot).
int ImportedMarkSsn();
// The SSN a new mark takes (the highest SSN of `project`, as the file holds
// it, plus one), or 0 when none is left (the project holds SSN 9999): the
// mark is then named (`where`) and left out.
int NewMarkSsn(const StagedProject& project, PosImportReport& r, const std::string& where);
// Stages CurDesc at ImportedMarkSsn() into `project`. A mark that would
// hold "@" in a field is not staged: named (`where` and the field) and left
// out, and *leftOut set. Returns "" (staged or left out) or the failure,
// which stops the import.
std::string StageImportedMark(StagedProject& project, PosImportReport& r, const std::string& where,
                              bool* leftOut = nullptr);
// A name read from a GPX or KML file (UTF-8 as XML files are, unless its
// bytes are no UTF-8; character references read) as Windows-1252 bytes.
// *unheld is set when it holds a character no project text can hold (given
// as '?').
std::string NameFromXmlText(std::string_view text, bool* unheld = nullptr);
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
