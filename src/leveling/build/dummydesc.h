#pragma once
// Dummy descriptions for a D-file: every point of one level part of the
// observation file that the chosen D-file does not describe gets a minimal
// description (a "@" header of 585 bytes, an "L" position record of 46 and
// a "T" text record) appended to the D-file.
//
// Rules a newcomer must not break:
//  - The new descriptions are built in memory; the D-file is replaced whole
//    (its old bytes followed by the new ones) through ReplaceFileSafely, so
//    a failure at any step adds nothing.
//  - A value the point does not have (no state, no country, no position)
//    is written as blanks of its width: the records keep their lengths.
//  - An SSN outside 0-9999 in the part's records stops the command before
//    anything is written, naming the line; so does a point to describe
//    whose designation holds "@" (it would begin a description), naming it.
//  - The observation file is only read.
//  - Nothing is shown here: the window shows the texts returned.
#include <string>

#include "leveling/build/obsfileutils.h"

inline constexpr const char* kDummyDescTitle = "Add Dummy Descriptions";
inline constexpr const char* kNoRunningRecords = "No running records found!";

// What the point's records are made of (the fixed placeholders are the
// record builders' own).
struct DummyPoint {
  int ssn = 0;
  std::string designation;   // cleaned and padded to 50 by the builder
  std::string position;      // latitude DDMMSS then longitude DDDMMSS; may be short or empty
  std::string country, state, county, hdatum;
  std::string agency;        // observing agency of the last *10* record
  std::string dateSet;       // its field observation start date (yyyymmdd)
  int sequence = 0;          // description sequence number
  std::string latHemi = "N", lonHemi = "W";
};

// The three records of one dummy description, with the NUL, CR and LF that
// end a description: "@" (585) + "L" (46, NUL last) + "T" text NUL, NUL CR LF.
std::string DummyDescriptionRecords(const DummyPoint& point);

// The packed position of the mean of `count` neighbours (radian sums):
// latitude DDMMSS (zero-padded below 10 degrees) then longitude DDDMMSS,
// both rounded to whole seconds.
std::string MeanPackedPosition(double latSum, double lonSum, int count);

// The whole command after its two questions: `part` (the level part asked
// for), the D-file at `dscPath`, the observation file at `obsPath`. Loads
// the D-file into a mark table of the command's own (LoadOwnMarkTable: the
// job's table stays as it was), gathers the part's points from the
// observation file, and appends a description for each point without one.
// `created` gets the number appended. Returns "" on success (also when
// there was nothing to append), else the message to show (a D-file gone,
// empty or changed meanwhile is named); the D-file is then as it was.
std::string AddDummyDescriptions(int part, const std::string& dscPath, const std::string& obsPath,
                                 int& created);
