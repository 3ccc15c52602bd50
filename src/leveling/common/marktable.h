#pragma once
// Lumbrate's mark table: what the leveling side knows of every mark of the
// description source that belongs to the open observation file, in parallel
// arrays indexed by SSN (0-9999), and the three loaders that fill it from a
// project file (.des), a unified description file (.lst/.tvl/.ha) or a
// D-file (.dsc).
//
// Rules a newcomer must not break:
//  - The arrays are program-wide and live as long as the program; a load
//    replaces only what it writes. Each loader clears a fixed set of arrays
//    first and keeps the others (the observation-file reader and earlier
//    loads may have filled them); see the comments of the loaders.
//  - intLowSSN / intHighSSN (store/projectfile.h) are set to 9999 and 1
//    before a load and widened only by SSNs that were stored. An SSN read
//    from a file is range-checked before it indexes anything: one outside
//    0-9999 skips its record with a message naming it; the load goes on.
//  - No loader creates or changes its source file; a missing file is a
//    message. Short records read as blanks.
//  - Messages: the position conversions (DMSToRad) write into the message
//    at every call, so after a successful project or D-file load it holds
//    the message of the last angle read. Notes about skipped or damaged
//    records are added after it, one per line (CR LF between them). A
//    caller treats a non-empty message as a failed load and shows it.
//  - Tests reset the table with ResetMarkTable().
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/userturn.h"

struct ProjectDataBoxes;

inline constexpr int kMarkTableSize = 10000;  // SSN 0 .. 9999
template <class T>
using SsnArray = std::array<T, kMarkTableSize>;

// Every element read of the program-wide table below first brings the table
// up to its description file as it stands on disk now (FollowMarkSourceOnRead,
// marksource.h), but only when the user has had a turn since the last look
// (UserTurns, platform/userturn.h): a question, a file dialog, a click in a
// window. So what a command or window reads after its dialogs is the project
// as it is then, and a loop with no turn in it costs no look at the disk.
// Whole-table operations (fill, copies, iterators) do not look.
extern std::uint64_t markTableLookedAt;
void FollowMarkSourceOnRead();
inline void MarkTableRead() {
  if (markTableLookedAt != UserTurns()) FollowMarkSourceOnRead();
}
template <class T>
struct MarkColumn : SsnArray<T> {
  T& operator[](std::size_t i) {
    MarkTableRead();
    return SsnArray<T>::operator[](i);
  }
  const T& operator[](std::size_t i) const {
    MarkTableRead();
    return SsnArray<T>::operator[](i);
  }
  MarkColumn& operator=(const SsnArray<T>& a) {
    SsnArray<T>::operator=(a);
    return *this;
  }
};

// The designation: trimmed and cut to 30 characters from a project or
// description file; the 50-character field as stored from a D-file.
extern MarkColumn<std::string> strMarkDesig;
extern MarkColumn<std::string> strMarkPid;
// Packed position: latitude DDMMSS then longitude DDDMMSS (13 characters,
// PackedPosition); empty for a mark without a position.
extern MarkColumn<std::string> strMarkPos;
// Radians, longitude positive west.
extern MarkColumn<double> dblMarkLat, dblMarkLon;
extern MarkColumn<std::string> strMarkCountry, strMarkState, strMarkCounty;
// Published elevation text in metres (a feet height turned into metres at
// full precision by HeightMetresFullText, whichever loader read it: each
// product rounds it only where it writes its field); empty when there is
// none.
extern MarkColumn<std::string> strMarkElev;
// The vertical datum code of that elevation ("88", "29", ...), as the
// project record or the D-file's "M" record gives it; empty when none.
extern MarkColumn<std::string> strMarkVDatum;
// Day number of 1 January of the year the mark was set; 0 when unknown.
extern MarkColumn<double> dtmMarkYearSet;
extern MarkColumn<std::string> strMarkStability;
// Vertical order 1-3 of the published elevation, 0 for none.
extern MarkColumn<int16_t> intMarkVOrder;
extern MarkColumn<bool> blnMarkHasPubElev, blnMarkNotFound, blnMarkInDsc;
extern MarkColumn<std::string> strMarkHDatum;
// The SSN is used by the open observation file (set by its reader).
extern MarkColumn<bool> blnMarkInObs;

// The description file LoadMarksFromDescFile reads; its callers set it.
extern std::string strUnifiedDescFileName;
// Hemisphere letters of the last D-file position record read.
extern std::string strLatHemi, strLonHemi;
// Largest description sequence number of the last D-file loaded.
extern int16_t intMaxDescSeq;

// Every array element empty, 0 or false; the values above and the
// description file last read (markSourceRead, marksource.h) emptied.
void ResetMarkTable();

// The highest SSN of the open job: intHighSSN, or the highest SSN the open
// observation file uses (blnMarkInObs) where that is above it (a mark the
// description file lacks, such as a point an earlier translation added).
// A new mark takes the SSN above it, so it never takes one the job holds.
int HighestSsnOfJob();

// Loads from the project file strDesFileName (whole 12,775-byte records,
// record 1 the header). Clears designation, position, country, state,
// county, elevation, year set, vertical order, published-elevation and
// not-found; keeps PID, stability, angles, in-D-file, datum, in-observation.
// The header's values go to the settings (section "Settings": Accession,
// PartNumber, JobCode, AgcyCat, Agency, AgencyFullName, ProjComment, and
// State when the header has one); strProjTitle and strDefState are set
// from it when empty. When `form` is given, its Accession, AgcyName,
// JobCode, Agency and VDatum get the header's values for the project form.
// The message is not emptied first (see the header note). With
// `toSettings` false (a read again of the same file) no setting is written.
void LoadMarksFromProject(std::string& message, ProjectDataBoxes* form = nullptr, bool toSettings = true);

// Loads from the unified description file strUnifiedDescFileName: type 10
// (SSN, position, state, county, PID; the country is strDefCountry), 13
// (designation) and 20 (year set) records, typed in columns 8-9. Clears
// designation, position, not-found and year set; keeps the rest. The
// message is empty on success, the binary-file message when one of the
// first four bytes is a NUL, or the failure's description.
void LoadMarksFromDescFile(std::string& message);

// Loads from the D-file at `path` (read once into memory): D, A and B go to
// the settings, "@" / L / M to the table. Clears in-D-file, PID,
// designation, state, county and country; keeps the rest. The message is
// emptied first; "Zero-length .dsc file!" for an empty file. With
// `toSettings` false (a read again of the same file) no setting is written.
void LoadMarksFromDsc(const std::string& path, std::string& message, bool toSettings = true);

// The vertical datum of the open job (strJobVDatum, programwide.h) and a
// mark's published elevation: a product that needs the job's datum takes a
// mark's elevation only when it is in it. A datum unknown on either side
// (a blank code, a job file without one) is taken as the job's.
bool MarkElevInOtherDatum(int ssn);
// True when `ssn` has a published elevation (blnMarkHasPubElev) on the
// job's datum: a mark published on another datum counts as one without a
// published elevation for the job (a new bench mark in Check > VertObs, an
// open square in the plot).
bool MarkHasJobElev(int ssn);
// strMarkElev of `ssn` when its height is in the job's datum, else "".
std::string MarkElevOfJob(int ssn);
// The note a product gives for a mark whose published elevation it leaves
// out: "SSN 0014 published elevation is on datum 29, not the job's 88;
// not used."
std::string OtherDatumNote(int ssn);
// The same note for a height read from a record: the mark's datum and the
// job's as given.
std::string OtherDatumNote(int ssn, std::string_view markDatum, std::string_view jobDatum);

// The packed position of a mark's angles (radians) as the table and the
// *30* records hold it: latitude DDMMSS then longitude DDDMMSS, the sizes
// of the angles with whole seconds cut. Both loaders of a position (a
// project file and a D-file) pack by it, so a mark has one packed
// position whichever file described it.
std::string PackedPosition(double lat, double lon);

// The smallest and largest latitude and longitude in degrees (longitude
// positive west) of the packed positions from intLowSSN to intHighSSN;
// values of 0 do not count. 90, 360, 0, 0 when there is none.
void GetMarkExtent(double& minLat, double& minLon, double& maxLat, double& maxLon);

// Degrees of the latitude (characters 1-6, DDMMSS) and of the longitude
// (characters 7-13, DDDMMSS) of a packed position; missing characters read 0.
double PackedLatitudeDegrees(std::string_view packed);
double PackedLongitudeDegrees(std::string_view packed);
// A packed position holds no letters: a value read from it takes the side
// of the mark's signed angle (dblMarkLat, dblMarkLon), negated where that
// angle is negative (south, east). Every distance, extent or mean made from
// a packed position goes through this. A mark whose angles are 0 (a
// position an observation file filled) stays north and west.
double OnSideOf(double packedValue, double signedAngle);

// A mark's position in the table in signed radians (latitude north,
// longitude west positive): the loader's angles where they are those of its
// packed text (a mark described at 0 degrees is there), else the packed
// text's own degrees on the side of the angles (OnSideOf: a position an
// observation file filled). False for a mark without a position (no packed
// text): a blank is none, a stored 0 degrees is one.
bool MarkAngles(int ssn, double& lat, double& lon);

// The message for a source file that does not exist.
std::string MarkSourceNotFoundMessage(const std::string& path);
// The message for a description file that is not text.
std::string MarkSourceBinaryMessage(const std::string& path);
