#include "leveling/build/timefields.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

#include "leveling/build/obsrewrite.h"
#include "leveling/refraction/timezones.h"
#include "platform/filecalls.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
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
bool YearOf(const std::string& record, int& year) {
  const std::string text = TrimBlanks(RecordColumns(record, 11, 2));
  if (text.empty()) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  year = std::stoi(text);
  return true;
}

// Makes a letter the record's at column `col`; counts a change.
void SetLetter(std::string& record, int col, const std::string& letter, int& count) {
  if (letter.empty()) return;
  if (std::string(1, ColumnChar(record, col)) != letter) ++count;
  PutAt(record, col, letter.substr(0, 1));
}

// DetermineTimeZone's answers depend only on the place and the date: each
// pair is asked once per pass.
class ZoneLetters {
 public:
  void Get(const ZonePlace& place, double date, std::string& letter, std::string& message) {
    auto key = std::make_tuple(place.country, place.state, place.county, date);
    auto it = answers_.find(key);
    if (it == answers_.end()) {
      std::string zone1, zone2, msg;
      int16_t daylight = 0;
      DetermineTimeZone(place.country, place.state, place.county, date, zone1, zone2, daylight, msg);
      it = answers_.emplace(std::move(key), std::make_pair(zone1, msg)).first;
    }
    letter = it->second.first;
    message = it->second.second;
  }

 private:
  std::map<std::tuple<std::string, std::string, std::string, double>, std::pair<std::string, std::string>>
      answers_;
};

}  // namespace

MarkPlaceLookup ProjectPlaceLookup(const std::string& path) {
  std::string ignored;
  IndexDesFile(path, ignored);
  // The record that ReadDescRecord would read for an SSN, but only its
  // country, state and county (one stretch of the record), each SSN once.
  const RecordField* country = FindDescField("Country");
  const RecordField* state = FindDescField("State");
  const RecordField* county = FindDescField("County");
  struct Project {
    int fd = -1;
    std::size_t at = 0, length = 0;
    const RecordField *country = nullptr, *state = nullptr, *county = nullptr;
    std::unordered_map<int, ZonePlace> places;
    ~Project() {
      if (fd >= 0) fileio::Close(fd);
    }
  };
  auto project = std::make_shared<Project>();
  project->fd = fileio::Open(path, O_RDONLY);
  project->at = std::min({country->offset, state->offset, county->offset});
  project->length = std::max({country->offset + country->width, state->offset + state->width,
                              county->offset + county->width}) -
                    project->at;
  project->country = country;
  project->state = state;
  project->county = county;
  return [project](int ssn, ZonePlace& place) {
    if (ssn < 0 || ssn > kMaxSsn || intSSNIndex[static_cast<std::size_t>(ssn)] <= 0 || project->fd < 0)
      return false;
    if (const auto it = project->places.find(ssn); it != project->places.end()) {
      place = it->second;
      return true;
    }
    std::string span(project->length, ' ');
    const off_t at = static_cast<off_t>(intSSNIndex[static_cast<std::size_t>(ssn)] - 1) *
                         static_cast<off_t>(kDescRecordLength) +
                     static_cast<off_t>(project->at);
    if (::pread(project->fd, span.data(), span.size(), at) != static_cast<ssize_t>(span.size())) return false;
    const auto field = [&](const RecordField* f) {
      return Trimmed(std::string_view(span).substr(f->offset - project->at, f->width));
    };
    place = {field(project->country), field(project->state), field(project->county)};
    project->places.emplace(ssn, place);
    return true;
  };
}

std::string ChangeTimeZoneLines(std::vector<std::string>& lines, const MarkPlaceLookup& lookup,
                                const ZonePlace& fixed, int& count) {
  count = 0;
  ZonePlace place = lookup ? ZonePlace{"US", "", ""} : fixed;
  if (place.country.empty()) place.country = "US";
  std::string failure = kWriteFailure;  // the stage a later failure names
  std::string letter;
  ZoneLetters letters;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string& rec = lines[i];
    const std::string code = RecordColumns(rec, 7, 4);
    if (code == "*40*") {
      int year = 0;
      if (!YearOf(rec, year))
        return "Line " + std::to_string(i + 1) + ": the year \"" + RecordColumns(rec, 11, 2) +
               "\" of the *40* record is not a number.\r\n" + failure;
      const double date = ParseCompactDate((year > 50 ? "19" : "20") + RecordColumns(rec, 11, 6));
      if (lookup && i + 1 < lines.size()) {
        const double ssn = Val(RecordColumns(lines[i + 1], 17, 4));
        if (!lookup(static_cast<int>(ssn), place))
          return "\r\nSSN " + FormatNumber(ssn, "0000") + " not found in .des file!";
      }
      // A date outside the daylight-saving table gives no letter (never
      // the letter of the setup before).
      letters.Get(place, date, letter, failure);
      SetLetter(rec, 70, letter, count);
    } else if (code == "*41*" || code == "*42*") {
      SetLetter(rec, 25, letter, count);
    }
  }
  return {};
}

std::string ChangeTimeZone(const std::string& path, const MarkPlaceLookup& lookup, const ZonePlace& fixed,
                           int& count) {
  count = 0;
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
