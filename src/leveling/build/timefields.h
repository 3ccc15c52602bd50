#pragma once
// The time fields of the observation file's setup and running records:
// time-zone letters (*40* column 70, copied into column 25 of the *41* and
// *42* records that follow) from the place of each setup's mark and the
// date of the running, and 12-hour clock hours made 24-hour.
//
// Rules a newcomer must not break:
//  - Both are line passes run through RewriteObsFile: the file is replaced
//    whole (old version to the recycle bin) or left as it was. A pass that
//    stops (a non-numeric year, an SSN the project does not hold) changes
//    nothing on disk.
//  - A record too short for the column written is padded with blanks.
//  - A blank hour was never observed: it stays blank.
//  - Counts count fields, not records.
//  - Nothing is shown here: the window shows the texts returned.
#include <functional>
#include <string>
#include <vector>

inline constexpr const char* kChangeTimeZoneTitle = "Change Time Zone";

// The place that decides a time-zone letter.
struct ZonePlace {
  std::string country, state, county;
};

// The place of the mark `ssn` from the description project; false when the
// project holds no record for it (or the SSN lies outside 0-9999).
using MarkPlaceLookup = std::function<bool(int ssn, ZonePlace& place)>;

// The project at `path` indexed (IndexDesFile) and its marks' places read
// from it by SSN, each record once. The lookup stays valid while the
// project is unchanged.
MarkPlaceLookup ProjectPlaceLookup(const std::string& path);

// The time-zone pass over the lines. With `lookup` each *40* record takes
// the place of the mark that starts the next line (columns 17-20; the last
// line keeps the previous place, at first country "US"); without it every
// record takes `fixed`. `count` gets the letters changed. Returns "" or the
// message that stopped the pass (the lines are then not to be written); a
// TimeZones.dat that cannot be read stops it before any line changes.
std::string ChangeTimeZoneLines(std::vector<std::string>& lines, const MarkPlaceLookup& lookup,
                                const ZonePlace& fixed, int& count);

// The whole command on the observation file at `path`: read, pass,
// replace. Returns "" when the new file is in place, else the message with
// the stage that failed ("Unable to open .hgz file!" ...).
std::string ChangeTimeZone(const std::string& path, const MarkPlaceLookup& lookup, const ZonePlace& fixed,
                           int& count);

// One observation record's hours made 24-hour: *40* columns 71-72, *41* and
// *42* 26-27 and 30-31, *43* 25-26; an hour below 5 becomes hour + 12.
// Returns the number of fields changed.
int ConvertRecordTo24Hour(std::string& record);

// ConvertRecordTo24Hour over the observation file at `path`, rewritten
// whole. `changed` gets the fields changed. Returns "" or the failure.
std::string ConvertObsTimesTo24Hour(const std::string& path, int& changed);
