#include "leveling/build/timefields.h"

#include "leveling/common/jobrules.h"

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

// The hours of a time "hhmm" (0 for anything else: the day's start).
double HoursOf(std::string_view hhmm) {
  if (hhmm.size() != 4) return 0;
  for (char c : hhmm)
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
  const int h = (hhmm[0] - '0') * 10 + (hhmm[1] - '0'), m = (hhmm[2] - '0') * 10 + (hhmm[3] - '0');
  if (h > 23 || m > 59) return 0;
  return h + m / 60.0;
}

// DetermineTimeZone's answers depend only on the place and the instant: each
// pair is asked once per pass. The date is the *40* record's six date
// characters (the year's century follows from them).
class ZoneLetters {
 public:
  struct Answer {
    std::string letter, message;
  };

  const Answer& Get(const ZonePlace& place, int year, std::string_view dateText,
                    std::string_view hhmm = "") {
    // Setups follow one another at one place: the place's answers are
    // looked for only when it changes.
    if (!dates_ || place.country != last_.country || place.state != last_.state ||
        place.county != last_.county) {
      last_ = place;
      dates_ = &places_[std::make_tuple(place.country, place.state, place.county)];
    }
    // A time left blank is no time of day (no 00:00): the day's letter
    // when it has one from its start to its end; on a changeover day
    // nothing decides it, and there is no letter (the record keeps its own).
    if (hhmm.size() == 4 && IsBlankField(hhmm)) {
      const Answer& first = Get(place, year, dateText, "0000");
      const Answer& last = Get(place, year, dateText, "2359");
      return first.letter == last.letter ? first : none_;
    }
    std::string key(dateText);
    const double hours = HoursOf(hhmm);
    if (hours > 0) key += std::string(hhmm);
    auto it = dates_->find(key);
    if (it == dates_->end()) {
      std::string zone1, zone2, msg;
      int16_t daylight = 0;
      const double date = ParseCompactDate((year > 50 ? "19" : "20") + std::string(dateText)) + hours / 24;
      DetermineTimeZone(place.country, place.state, place.county, date, zone1, zone2, daylight, msg);
      it = dates_->emplace(std::move(key), Answer{std::move(zone1), std::move(msg)}).first;
    }
    return it->second;
  }

 private:
  using DateAnswers = std::unordered_map<std::string, Answer>;
  std::map<std::tuple<std::string, std::string, std::string>, DateAnswers> places_;
  ZonePlace last_;
  DateAnswers* dates_ = nullptr;
  Answer none_;
};

}  // namespace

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
    ZonePlace place{Trimmed(rec.Country.view()), Trimmed(rec.State.view()), Trimmed(rec.County.view())};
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
  std::string letter;
  bool placeKnown = false;  // a *40* record has been met
  std::string setupDate;    // its date columns
  ZoneLetters letters;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string& rec = lines[i];
    const std::string_view code = RecordView(rec, 7, 4);
    if (code == "*40*") {
      int year = 0;
      if (!YearOf(rec, year))
        return "Line " + std::to_string(i + 1) + ": the year \"" + RecordColumns(rec, 11, 2) +
               "\" of the *40* record is not a number.\r\n" + failure;
      if (lookup && i + 1 < lines.size()) {
        const double ssn = Val(RecordView(lines[i + 1], 17, 4));
        if (!lookup(WholeNumber(ssn, 0, kMaxSsn).value_or(-1), place))
          return "\r\nSSN " + FormatNumber(ssn, "0000") + " not found in .des file!";
      }
      // A date outside the daylight-saving table gives no letter (never
      // the letter of the setup before). On a changeover day the time of
      // the running it heads decides (10:00 on the autumn day is standard
      // time).
      std::string_view hhmm;
      if (i + 1 < lines.size()) {
        const std::string_view next = RecordView(lines[i + 1], 7, 4);
        if ((next == "*41*" || next == "*42*") && RecordView(lines[i + 1], 11, 6) == RecordView(rec, 11, 6))
          hhmm = RecordView(lines[i + 1], 26, 4);
      }
      const ZoneLetters::Answer& answer = letters.Get(place, year, RecordView(rec, 11, 6), hhmm);
      letter = answer.letter;
      failure = answer.message;
      placeKnown = true;
      setupDate = std::string(RecordView(rec, 11, 6));
      SetLetter(rec, 70, letter, count);
    } else if (code == "*41*" || code == "*42*") {
      // Each running of its setup's day by its own starting time; one of
      // another date (which the check lists) keeps its setup's letter.
      int year = 0;
      std::string runLetter = letter;
      if (placeKnown && RecordView(rec, 11, 6) == setupDate && YearOf(rec, year)) {
        const std::string& own = letters.Get(place, year, RecordView(rec, 11, 6), RecordView(rec, 26, 4)).letter;
        if (!own.empty()) runLetter = own;
      }
      SetLetter(rec, 25, runLetter, count);
    }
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
    // A blank (or cut-off) hour was never observed: it is not made "12".
    if (field.size() < 2 || TrimBlanks(field).empty()) continue;
    const int hour = CIntRound(Val(field));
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
