#pragma once
// The approximate-location sentence that opens a mark's text ("THE MARK IS
// LOCATED ABOUT 2.4 KM (1.5 MI) WEST OF OAKDALE AND ...") from the towns of
// the support file Towns.txt: the geodetic distance and direction from every
// town to the mark, the towns sorted by distance (ties in file order), the
// nearest ones named, optionally after the county seat of the mark's county.
//
//  - Towns.txt lines are read by desctext/townsfile.h: a short or garbled
//    line reads as blanks and zeros, never past its end.
//  - Nothing here shows a message: a sentence that would name no town is
//    empty, and an unreadable towns file leaves the phrase as it came.
#include <string>
#include <string_view>
#include <vector>

#include "desctext/townsfile.h"
#include "store/descrecord.h"

// What the commands that insert the sentence say when Number of Towns asks
// for no town (0, what its Cancel stores, or less): nothing is inserted.
inline constexpr const char* kMsgNoTownsAskedFor =
    "Number of Towns is 0: no approximate location was inserted.\r\n"
    "Set Options > Number of Towns in the text window first.";
// Insert Approx Locations, before the marks it left out for that reason
// (one a line after it).
inline constexpr const char* kMsgNoPlaceForMarks =
    "Number of Towns is 0 and no county seat was found: no approximate location was inserted for";
// The same when towns were asked for but the sentence still names no place
// (Towns.txt lists no town, and no county seat was found).
inline constexpr const char* kMsgNoTownFound =
    "No town of Towns.txt and no county seat was found: no approximate location was inserted.";
inline constexpr const char* kMsgNoTownFoundForMarks =
    "No town of Towns.txt and no county seat was found: no approximate location was inserted for";

// A sentence that names a town of Towns.txt holding "@" (the file edited by
// hand or by an earlier build) is not inserted: what the text window says,
// and the heading of the marks Insert Approx Locations left out for it.
inline constexpr const char* kMsgTownHoldsRecordEnd =
    "The approximate location names a town of Towns.txt holding \"@\", which ends a record in the "
    "project file: no approximate location was inserted for";
inline constexpr const char* kMsgTownHoldsRecordEndHere =
    "The approximate location names a town of Towns.txt holding \"@\", which ends a record in the "
    "project file: nothing was inserted. Correct the town in Edit > Towns.txt File.";

// Whether a sentence ApproxLocation composed names no place at all: its
// opening words alone ("THE MARK IS LOCATED ABOUT ", or the station's), as
// Number of Towns 0 gives without a county seat.
bool LocationNamesNoPlace(std::string_view phrase);

// Whether the commands that insert the sentence (the text window's Insert
// and Use Standard, the main window's Insert Approx Locations) leave this
// one out: the sentence names no place, whatever the reason (no town asked
// for, a towns file without a town, no county seat). A county seat's entry
// alone goes in.
bool ApproxLocationLeftOut(std::string_view phrase);
// What those commands say of a sentence left out (kMsgNoTownsAskedFor when
// Number of Towns asked for none, else kMsgNoTownFound), and the heading
// of the marks Insert Approx Locations left out.
const char* NoPlaceMessage(int numTowns);
const char* NoPlaceForMarksHeading(int numTowns);

// A mark's position as its record stores it: the unsigned packed texts
// (DDMMSS.sssss, DDDMMSS.sssss) and their hemisphere letters, read by the
// one stored-position rule (a blank letter is north and west).
struct MarkPlace {
  std::string latHemi, lat, lonHemi, lon;
};
MarkPlace PlaceOfMark(const DescRecord& rec);

// "NORTH OF ", "NORTH-NORTHEAST OF " ... for an azimuth in degrees
// (sectors of 22.5 degrees centred on the 16 points; 360 is north).
std::string DirectionOfAzimuth(double degrees);

struct ApproxLocationOptions {
  bool countySeat = false;  // Include County Seat
  bool useMark = true;      // "THE MARK" (else "THE STATION")
  std::string stateBox;     // the state of "IN THE TOWN OF name, XX"
  std::string units;        // strDefUnits: "METERS" puts kilometres first
};

// The towns of Towns.txt that hold no position (TownLine::placed false): no
// sentence measures from them or names them. What the commands that insert
// the sentence add to what they say: "" when every named town has a
// position, else kMsgTownsWithoutPosition and one town a line with its
// line of the file (a line without a name is passed over without a word).
inline constexpr const char* kMsgTownsWithoutPosition =
    "These towns of Towns.txt have no position and were left out of the approximate location "
    "(Edit > Towns.txt File):";
std::string TownsWithoutPositionNote(const std::vector<TownLine>& towns);

// The sentence for the mark at `mark` among `towns`, listing `numTowns`
// towns; county and state as stored in the mark's record. An unreadable or
// zero latitude or longitude gives "".
std::string ComposeApproxLocation(const std::vector<TownLine>& towns, const MarkPlace& mark, int numTowns,
                                  const std::string& county, const std::string& state,
                                  const ApproxLocationOptions& options);

// The same by measuring every town: what ComposeApproxLocation must agree
// with. ComposeApproxLocation measures only the towns a cheap bound leaves
// in question (and falls back to this where the bound is not sure).
std::string ComposeApproxLocationByFullSearch(const std::vector<TownLine>& towns, const MarkPlace& mark,
                                              int numTowns, const std::string& county,
                                              const std::string& state, const ApproxLocationOptions& options);

// The same with Towns.txt of the support folder read afresh; `phrase` is
// left as it came when the file cannot be read. `townsNote`, when given,
// gets TownsWithoutPositionNote of the file read.
void ApproxLocation(const MarkPlace& mark, std::string& phrase, int numTowns, const std::string& county,
                    const std::string& state, const ApproxLocationOptions& options,
                    std::string* townsNote = nullptr);
