#pragma once
// The time fields of the observation file's setup and running records:
// time-zone letters (*40* column 70, *41* and *42* column 25), each from
// the place and starting time of the running that decides it
// (ZoneDeciderOf), and 12-hour clock hours made 24-hour.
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
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

inline constexpr const char* kChangeTimeZoneTitle = "Change Time Zone";

// The place that decides a time-zone letter.
struct ZonePlace {
  std::string country, state, county;
};

// The place of a mark as a time-zone letter takes it: its country, state
// and county fields, trimmed.
ZonePlace ZonePlaceOf(std::string_view country, std::string_view state, std::string_view county);

// What decides the time-zone letter of a setup (*40*), running (*41*) or
// crossing (*42*) record: the place of the point a running starts from and
// the local time it starts at, on the record's own date. A running or
// crossing is decided by its own starting point (columns 17-20) and its own
// starting time (26-29); a setup record by the running or crossing that
// follows it (`next`), with that record's starting time when it is of the
// setup's date. Change Time Zone writes the letters by this rule and the
// observation-file check tests them by it, so a line that crosses a zone
// boundary within a setup gets, and passes with, each running's own letter.
struct ZoneDecider {
  int point = -1;    // SPSN whose place decides; -1 when no running follows a
                     // setup (the place in force stays) or columns 17-20 are no number
  std::string hhmm;  // the local starting time as written ("" when none)
};
ZoneDecider ZoneDeciderOf(std::string_view record, std::string_view next);

// DetermineTimeZone's letters of places at instants, each place and instant
// asked once. A time that is not a valid hhmm is no time of day: the day's
// letters when the same ones hold from its start to its end, none (empty
// letters, no message) on a changeover day.
class ZoneLetterTable {
 public:
  struct Answer {
    std::string zone1, zone2, message;
  };
  // The letters of `place` on day number `day` at local time `hhmm`.
  const Answer& At(const ZonePlace& place, double day, std::string_view hhmm);

 private:
  // A day's letters: the same from its start to its end, or (a changeover
  // day) by the minute.
  struct Day {
    bool changeover = false;
    Answer whole;
    std::map<int, Answer> minutes;
  };
  using Days = std::map<double, Day>;
  Day& DayAt(double day);
  struct PlaceDays {
    ZonePlace place;
    Days days;
  };
  std::deque<PlaceDays> places_;  // a job's few places, looked for in turn
  ZonePlace last_;
  Days* days_ = nullptr;
  Day* lastDay_ = nullptr;
  double lastDayNumber_ = 0;
  Answer none_;
};

// The place of the mark `ssn` from the description project; false when the
// project holds no record for it (or the SSN lies outside 0-9999).
using MarkPlaceLookup = std::function<bool(int ssn, ZonePlace& place)>;

// The project at `path` indexed (IndexDesFile) and its marks' places read
// from it by SSN, each record once. The lookup stays valid while the
// project is unchanged.
MarkPlaceLookup ProjectPlaceLookup(const std::string& path);

// The time-zone pass over the lines, each letter by ZoneDeciderOf. With
// `lookup` a record takes the place of the mark its rule names (a setup
// that heads no running keeps the place in force, at first country "US");
// without it every record takes `fixed`. A running or crossing before the
// first setup keeps its letter; one whose own date is no date takes its
// setup's. `count` gets the letters changed. Returns "" or the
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
