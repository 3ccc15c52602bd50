#include "leveling/build/timefields.h"

#include "leveling/common/jobrules.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "leveling/build/obsrewrite.h"
#include "leveling/common/jobrules.h"
#include "leveling/refraction/timezones.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/wholenumber.h"
#include "store/descrecord.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"

namespace {

constexpr const char* kOpenFailure = "Unable to open .hgz file!";
constexpr const char* kWriteFailure = "Unable to write to program directory!";

// Puts `text` at 1-based column `col`, padding a short record with blanks.
void PutAt(std::string& record, int col, const std::string& text) {
  const auto at = static_cast<std::size_t>(col - 1);
  if (record.size() < at + text.size()) record.resize(at + text.size(), ' ');
  record.replace(at, text.size(), text);
}

// The character at 1-based column `col`, a blank past the record's end.
char ColumnChar(const std::string& record, int col) {
  const auto at = static_cast<std::size_t>(col - 1);
  return at < record.size() ? record[at] : ' ';
}

std::string Trimmed(std::string_view field) { return TrimBlanks(BlankNuls(field)); }

// The two-digit year of a *40* record as a number; false when it is not one.
bool YearOf(std::string_view record, int& year) {
  std::string_view text = RecordView(record, 11, 2);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return false;
  year = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    year = year * 10 + (c - '0');
  }
  return true;
}

// Makes `letter` (its first character) the record's at column `col`; counts
// a change.
void SetLetter(std::string& record, int col, const std::string& letter, int& count) {
  if (letter.empty()) return;
  if (ColumnChar(record, col) != letter[0] || letter.size() != 1) ++count;
  const auto at = static_cast<std::size_t>(col - 1);
  if (record.size() <= at) record.resize(at + 1, ' ');
  record[at] = letter[0];
}

// The minute of the day of a time "hhmm"; -1 for anything else.
int MinuteOf(std::string_view hhmm) {
  if (hhmm.size() != 4) return -1;
  for (char c : hhmm)
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
  const int h = (hhmm[0] - '0') * 10 + (hhmm[1] - '0'), m = (hhmm[2] - '0') * 10 + (hhmm[3] - '0');
  if (h > 23 || m > 59) return -1;
  return h * 60 + m;
}

// The day number of a record's date (columns 11-16), the century by its
// two-digit year (above 50 the 1900s); false when the year is no number.
bool DayOf(std::string_view record, double& day) {
  int year = 0;
  if (!YearOf(record, year)) return false;
  day = ParseCompactDate((year > 50 ? "19" : "20") + std::string(RecordView(record, 11, 6)));
  return true;
}

}  // namespace

ZonePlace ZonePlaceOf(std::string_view country, std::string_view state, std::string_view county) {
  return {Trimmed(country), Trimmed(state), Trimmed(county)};
}

ZoneDecider ZoneDeciderOf(std::string_view record, std::string_view next) {
  ZoneDecider d;
  const std::string_view code = RecordView(record, 7, 4);
  std::string_view running;
  if (code == "*41*" || code == "*42*") {
    running = record;
  } else if (code == "*40*") {
    const std::string_view nextCode = RecordView(next, 7, 4);
    if (nextCode != "*41*" && nextCode != "*42*") return d;
    running = next;
  } else {
    return d;
  }
  std::string_view from = RecordView(running, 17, 4);
  while (!from.empty() && from.front() == ' ') from.remove_prefix(1);
  while (!from.empty() && from.back() == ' ') from.remove_suffix(1);
  if (!from.empty() && std::all_of(from.begin(), from.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    d.point = 0;
    for (char c : from) d.point = d.point * 10 + (c - '0');
  }
  // A setup's day may differ from the running's (the check lists that):
  // the running's time of another day tells nothing of the setup's.
  if (running.data() == record.data() || RecordView(running, 11, 6) == RecordView(record, 11, 6))
    d.hhmm = std::string(RecordView(running, 26, 4));
  return d;
}

ZoneLetterTable::Day& ZoneLetterTable::DayAt(double day) {
  if (lastDay_ && lastDayNumber_ == day) return *lastDay_;
  auto [it, added] = days_->try_emplace(day);
  Day& d = it->second;
  if (added) {
    // A day holds at most one change: its letters at its start and at its
    // end tell whether it is a changeover day.
    Answer first, last;
    int16_t daylight = 0;
    DetermineTimeZone(last_.country, last_.state, last_.county, day, first.zone1, first.zone2, daylight,
                      first.message);
    DetermineTimeZone(last_.country, last_.state, last_.county, day + 1439 / 1440.0, last.zone1, last.zone2,
                      daylight, last.message);
    d.changeover = first.zone1 != last.zone1 || first.zone2 != last.zone2 || first.message != last.message;
    if (!d.changeover) d.whole = std::move(last);
  }
  lastDay_ = &d;
  lastDayNumber_ = day;
  return d;
}

const ZoneLetterTable::Answer& ZoneLetterTable::At(const ZonePlace& place, double day, std::string_view hhmm) {
  // Records follow one another at one place: the place's answers are looked
  // for only when it changes.
  if (!days_ || place.country != last_.country || place.state != last_.state || place.county != last_.county) {
    last_ = place;
    const auto known = std::find_if(places_.begin(), places_.end(), [&place](const PlaceDays& p) {
      return p.place.county == place.county && p.place.state == place.state && p.place.country == place.country;
    });
    days_ = &(known != places_.end() ? *known : places_.emplace_back(PlaceDays{place, {}})).days;
    lastDay_ = nullptr;
  }
  Day& d = DayAt(day);
  if (!d.changeover) return d.whole;
  const int minute = MinuteOf(hhmm);
  if (minute < 0) return none_;
  auto it = d.minutes.find(minute);
  if (it == d.minutes.end()) {
    Answer a;
    int16_t daylight = 0;
    DetermineTimeZone(last_.country, last_.state, last_.county, day + minute / 1440.0, a.zone1, a.zone2, daylight,
                      a.message);
    it = d.minutes.emplace(minute, std::move(a)).first;
  }
  return it->second;
}

MarkPlaceLookup ProjectPlaceLookup(const std::string& path) {
  // The place of every indexed record, taken while the project is indexed:
  // the record that ReadDescRecord would read for an SSN (a later record of
  // an SSN replaces the earlier one's place), and no second reading.
  struct Places {
    std::vector<int> slot = std::vector<int>(kMaxSsn + 1, -1);  // index into `places`
    std::vector<ZonePlace> places;
  };
  auto found = std::make_shared<Places>();
  std::string ignored;
  IndexDesFile(path, ignored, [&found](int ssn, const DescRecord& rec) {
    ZonePlace place = ZonePlaceOf(rec.Country.view(), rec.State.view(), rec.County.view());
    int& slot = found->slot[static_cast<std::size_t>(ssn)];
    if (slot >= 0) {
      found->places[static_cast<std::size_t>(slot)] = std::move(place);
    } else {
      slot = static_cast<int>(found->places.size());
      found->places.push_back(std::move(place));
    }
  });
  return [found](int ssn, ZonePlace& place) {
    if (ssn < 0 || ssn > kMaxSsn) return false;
    const int slot = found->slot[static_cast<std::size_t>(ssn)];
    if (slot < 0) return false;
    place = found->places[static_cast<std::size_t>(slot)];
    return true;
  };
}

std::string ChangeTimeZoneLines(std::vector<std::string>& lines, const MarkPlaceLookup& lookup,
                                const ZonePlace& fixed, int& count) {
  count = 0;
  if (std::string why = LoadTimeZoneTable(); !why.empty()) return why;
  ZonePlace place = lookup ? ZonePlace{"US", "", ""} : fixed;
  if (place.country.empty()) place.country = "US";
  std::string failure = kWriteFailure;  // the stage a later failure names
  bool setupSeen = false;               // a *40* record has been met
  double setupDay = 0;                  // its date
  ZoneLetterTable letters;
  int placeMark = -1;  // the mark whose place `place` holds
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string& rec = lines[i];
    const std::string_view code = RecordView(rec, 7, 4);
    const bool setup = code == "*40*";
    if (!setup && code != "*41*" && code != "*42*") continue;
    // Before the first setup a running keeps its letter.
    if (!setup && !setupSeen) continue;
    double day = setupDay;
    if (setup) {
      if (!DayOf(rec, day))
        return "Line " + std::to_string(i + 1) + ": the year \"" + RecordColumns(rec, 11, 2) +
               "\" of the *40* record is not a number.\r\n" + failure;
      setupDay = day;
      setupSeen = true;
    } else if (!DayOf(rec, day) || day == 0) {
      day = setupDay;
    }
    // The running that decides names its mark (a setup heading none keeps
    // the place in force).
    const std::string_view next = i + 1 < lines.size() ? std::string_view(lines[i + 1]) : std::string_view();
    const bool headsRunning = RecordView(next, 7, 4) == "*41*" || RecordView(next, 7, 4) == "*42*";
    if (lookup && (!setup || headsRunning)) {
      const std::string_view from = RecordView(setup ? next : std::string_view(rec), 17, 4);
      // A running without its starting point has no mark to look up: no
      // place is taken for it (a blank is no SSN 0).
      const auto taken = TakenValue(from);
      if (!taken)
        return "\r\nLine " + std::to_string(setup ? i + 2 : i + 1) + ": the starting point of the " +
               std::string(RecordView(setup ? next : std::string_view(rec), 7, 4)) + " record " +
               (IsBlankField(from) ? "is blank" : "holds no number") + " (columns 17-20): no mark to look up.";
      const double ssn = *taken;
      const int mark = WholeNumber(ssn, 0, kMaxSsn).value_or(-1);
      // Runnings of one mark after another: its place is read once.
      if (mark < 0 || mark != placeMark) {
        if (!lookup(mark, place)) return "\r\nSSN " + FormatNumber(ssn, "0000") + " not found in .des file!";
        placeMark = mark;
      }
    }
    // A date outside the daylight-saving table gives no letter (never the
    // letter of a record before); nor does a changeover day without a time.
    const ZoneLetterTable::Answer& answer = letters.At(place, day, ZoneDeciderOf(rec, next).hhmm);
    failure = answer.message;
    SetLetter(rec, setup ? 70 : 25, answer.zone1, count);
  }
  return {};
}

std::string ChangeTimeZone(const std::string& path, const MarkPlaceLookup& lookup, const ZonePlace& fixed,
                           int& count) {
  count = 0;
  // Without the table every setup would lose its letter: nothing is written.
  if (std::string why = LoadTimeZoneTable(); !why.empty()) return why;
  bool read = false, stopped = false;
  int changed = 0;
  std::string why = RewriteObsFile(path, [&](std::vector<std::string>& lines) {
    read = true;
    std::string stop = ChangeTimeZoneLines(lines, lookup, fixed, changed);
    stopped = !stop.empty();
    return stop;
  });
  if (why.empty()) {
    count = changed;
    return {};
  }
  if (!read) return why + "\r\n" + kOpenFailure;
  if (stopped || why.find(kRecycleBinFailure) != std::string::npos) return why;
  return why + "\r\n" + kWriteFailure;
}

int ConvertRecordTo24Hour(std::string& record) {
  const std::string code = RecordColumns(record, 7, 4);
  std::vector<int> hours;
  if (code == "*40*")
    hours = {71};
  else if (code == "*41*" || code == "*42*")
    hours = {26, 30};
  else if (code == "*43*")
    hours = {25};
  int changed = 0;
  for (int col : hours) {
    const std::string field = RecordColumns(record, col, 2);
    // A blank (or cut-off) hour, or one that holds no number ("."), was
    // never observed: it is not made "12".
    if (field.size() < 2 || !HoldsNumber(field)) continue;
    const int hour = CIntRound(*TakenValue(field));
    if (hour >= 5) continue;
    PutAt(record, col, FormatNumber(hour + 12, "00"));
    ++changed;
  }
  return changed;
}

std::string ConvertObsTimesTo24Hour(const std::string& path, int& changed) {
  changed = 0;
  int count = 0;
  std::string why = RewriteObsFile(path, [&count](std::vector<std::string>& lines) {
    for (std::string& l : lines) count += ConvertRecordTo24Hour(l);
    return std::string();
  });
  if (why.empty()) changed = count;
  return why;
}
