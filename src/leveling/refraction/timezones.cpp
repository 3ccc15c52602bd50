#include "leveling/refraction/timezones.h"

#include <array>
#include <filesystem>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/fileops.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "platform/programstate.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/texthelpers.h"

namespace {

enum Rule { kUs1987 = 0, kUs2007 = 1, kEu = 2, kUsOld = 3, kNoRule = -1 };

// Changeover dates of 1976-2020: years sharing a calendar from March on, and
// per group the month/day of start and end for US-1987, US-2007, EU, US-old.
struct YearGroup {
  std::array<int, 7> years;  // 0 where a group has fewer years
  std::array<std::array<int, 4>, 4> dates;  // {startMonth, startDay, endMonth, endDay}
};
constexpr std::array<YearGroup, 7> kDaylightTable{{
    {{1976, 1982, 1993, 1999, 2004, 2010, 0},
     {{{4, 4, 10, 31}, {3, 14, 11, 7}, {3, 28, 10, 31}, {4, 25, 10, 31}}}},
    {{1977, 1983, 1988, 1994, 2005, 2011, 2016},
     {{{4, 3, 10, 30}, {3, 13, 11, 6}, {3, 27, 10, 30}, {4, 24, 10, 30}}}},
    {{1978, 1989, 1995, 2000, 2006, 2017, 0},
     {{{4, 2, 10, 29}, {3, 12, 11, 5}, {3, 26, 10, 29}, {4, 30, 10, 29}}}},
    {{1979, 1984, 1990, 2001, 2007, 2012, 2018},
     {{{4, 1, 10, 28}, {3, 11, 11, 4}, {3, 25, 10, 28}, {4, 29, 10, 28}}}},
    {{1980, 1986, 1997, 2003, 2008, 2014, 0},
     {{{4, 6, 10, 26}, {3, 9, 11, 2}, {3, 30, 10, 26}, {4, 27, 10, 26}}}},
    {{1981, 1987, 1992, 1998, 2009, 2015, 2020},
     {{{4, 5, 10, 25}, {3, 8, 11, 1}, {3, 29, 10, 25}, {4, 26, 10, 25}}}},
    {{1985, 1991, 1996, 2002, 2013, 2019, 0},
     {{{4, 7, 10, 27}, {3, 10, 11, 3}, {3, 31, 10, 27}, {4, 28, 10, 27}}}},
}};

// The n-th Sunday of a month (n = 1 ...), or its last Sunday (n = 0).
double Sunday(int year, int month, int n) {
  if (n == 0) {
    const double last = DateSerial(year, month + 1, 0);
    return last - (Weekday(last) - 1);
  }
  const double first = DateSerial(year, month, 1);
  return first + (8 - Weekday(first)) % 7 + 7 * (n - 1);
}

Rule RuleOf(const std::string& region, int year) {
  if (region == "US" || region == "  " || region.empty())
    return year < 1987 ? kUsOld : (year < 2007 ? kUs1987 : kUs2007);
  if (region == "TH" || region == "BA" || region == "MX") return kUs1987;
  if (region == "EU" || region == "RU" || region == "AZ") return kEu;
  return kNoRule;
}

// Start and end day numbers of daylight time; false when the year has none.
bool ChangeoverDates(Rule rule, int year, double& start, double& end) {
  if (rule == kNoRule || year < 1976) return false;
  for (const YearGroup& g : kDaylightTable) {
    for (int y : g.years) {
      if (y != year) continue;
      const auto& d = g.dates[static_cast<std::size_t>(rule)];
      start = DateSerial(year, d[0], d[1]);
      end = DateSerial(year, d[2], d[3]);
      return true;
    }
  }
  switch (rule) {
    case kUsOld: start = Sunday(year, 4, 0); end = Sunday(year, 10, 0); break;
    case kUs1987: start = Sunday(year, 4, 1); end = Sunday(year, 10, 0); break;
    case kUs2007: start = Sunday(year, 3, 2); end = Sunday(year, 11, 1); break;
    case kEu: start = Sunday(year, 3, 0); end = Sunday(year, 10, 0); break;
    case kNoRule: return false;
  }
  return true;
}

struct PlaceZone {
  std::string standard, daylight, altStandard, altDaylight, region;
};

std::string Cols(std::string_view line, int start, int width) {
  std::string out(MidText(line, start, width));
  out.resize(static_cast<std::size_t>(width), ' ');
  return out;
}

// A zone letter of a line, "" when blank.
std::string Letter(std::string_view line, int column) { return TrimBlanks(MidText(line, column, 1)); }

PlaceZone ZoneOf(std::string_view line, const std::string& countryRegion) {
  PlaceZone z{Letter(line, 70), Letter(line, 72), Letter(line, 74), Letter(line, 76), Cols(line, 80, 2)};
  // A state or county line without a region of its own takes its country's.
  if (z.region == "  ") z.region = countryRegion;
  return z;
}

// Where each code and county name stands in the file, so a place is found
// without walking the lines.
struct LineIndex {
  std::unordered_map<std::string, std::size_t> country;             // first "RA" line
  std::unordered_map<std::string, std::vector<std::size_t>> state;   // "RB" lines in order
  std::unordered_map<std::string, std::vector<std::size_t>> county;  // "RC" lines in order
};

LineIndex BuildIndex(const std::vector<std::string>& lines) {
  LineIndex index;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view kind = MidText(lines[i], 1, 2);
    if (kind == "RA")
      index.country.emplace(Cols(lines[i], 5, 2), i);
    else if (kind == "RB")
      index.state[Cols(lines[i], 5, 2)].push_back(i);
    else if (kind == "RC")
      index.county[TrimBlanks(Cols(lines[i], 9, 60))].push_back(i);
  }
  return index;
}

// The first of `where` after line `after`, or npos.
std::size_t FirstAfter(const std::unordered_map<std::string, std::vector<std::size_t>>& where,
                       const std::string& key, std::size_t after) {
  auto it = where.find(key);
  if (it == where.end()) return std::string::npos;
  for (std::size_t i : it->second)
    if (i > after) return i;
  return std::string::npos;
}

// The zone data of a place: the country line when it has zone data, else the
// first line of the state after it when that has, else the first county line
// of that name after the state line (not limited to the state's block).
// Empty letters when the place is not in the file.
PlaceZone Search(const std::vector<std::string>& lines, const LineIndex& index,
                 const std::string& country, const std::string& state, const std::string& county) {
  auto c = index.country.find(country);
  if (c == index.country.end()) return {};
  const std::string& countryLine = lines[c->second];
  const std::string countryRegion = Cols(countryLine, 80, 2);
  if (Cols(countryLine, 70, 1) != " ") return ZoneOf(countryLine, countryRegion);
  const std::size_t s = FirstAfter(index.state, state, c->second);
  if (s == std::string::npos) return {};
  if (Cols(lines[s], 70, 1) != " ") return ZoneOf(lines[s], countryRegion);
  const std::size_t k = FirstAfter(index.county, county, s);
  if (k == std::string::npos) return {};
  return ZoneOf(lines[k], countryRegion);
}

struct Cache {
  std::string path;
  std::string supportFolder;  // strSupportPath when the file was read
  bool loaded = false;
  std::vector<std::string> lines;
  LineIndex index;
  std::unordered_map<std::string, PlaceZone> places;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

// "" or the reason the file could not be read.
std::string LoadFile(Cache& cache) {
  const std::filesystem::path file =
      ResolveSupportFile(std::filesystem::path(strSupportPath), "TimeZones.dat");
  if (file.empty()) {
    cache.loaded = false;  // asked again next time
    return "File not found: TimeZones.dat";
  }
  if (cache.loaded && cache.path == file.string()) {
    cache.supportFolder = strSupportPath;
    return {};
  }
  std::string bytes;
  if (const std::string error = ReadWholeFile(file.string(), bytes); !error.empty()) {
    cache.loaded = false;
    return error + ": TimeZones.dat";
  }
  cache.path = file.string();
  cache.supportFolder = strSupportPath;
  cache.lines = SplitLines(bytes);
  cache.index = BuildIndex(cache.lines);
  cache.places.clear();
  cache.loaded = true;
  return {};
}

bool InList(const std::string& county, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (county == n) return true;
  return false;
}

}  // namespace

std::string LoadTimeZoneTable() { return LoadFile(TheCache()); }

void ResetTimeZoneCache() { TheCache() = Cache{}; }
PV_PROGRAM_STATE(ResetTimeZoneCache);

void DetermineTimeZone(const std::string& country, const std::string& state,
                       const std::string& county, double date, std::string& zone1,
                       std::string& zone2, int16_t& daylightSaving, std::string& message) {
  message.clear();
  Cache& cache = TheCache();
  // A place at a time (a check asks for every running): the table read for
  // the support folder in use is the table of the run; LoadTimeZoneTable at
  // the start of a command looks for the file again.
  if (!cache.loaded || cache.supportFolder != strSupportPath) {
    const std::string error = LoadFile(cache);
    if (!error.empty()) {
      message = error;
      return;
    }
  }
  std::string key = country;
  key += '\x01';
  key += state;
  key += '\x01';
  key += county;
  auto it = cache.places.find(key);
  if (it == cache.places.end())
    it = cache.places.emplace(key, Search(cache.lines, cache.index, country, state, county)).first;
  const PlaceZone& z = it->second;

  int year = 0, month = 0, day = 0;
  DateParts(date, year, month, day);
  if (year < 1976) {
    message = "Unable to determine time zone";
    return;
  }
  const Rule rule = RuleOf(z.region, year);
  double start = 0, end = 0;
  bool daylight = false;
  if (ChangeoverDates(rule, year, start, end)) {
    daylight = start <= date && date <= end;
  } else {
    message = "No daylight saving rule for region \"" + z.region + "\" in TimeZones.dat";
  }
  if (daylight) {
    zone1 = z.daylight;
    zone2 = z.altDaylight;
    daylightSaving = -1;
  } else {
    zone1 = z.standard;
    zone2 = z.altStandard;
    daylightSaving = 0;
  }
  if (state == "IN" && date < DateSerial(2006, 1, 1)) {
    std::string letter = "R";
    bool flag = false;
    if (InList(county, {"CLARK", "DEARBORN", "FLOYD", "HARRISON", "OHIO"})) {
      letter = daylight ? "Q" : "R";
      flag = daylight;
    } else if (InList(county, {"JASPER", "LAKE", "LAPORTE", "NEWTON", "PORTER", "STARKE", "GIBSON",
                               "POSEY", "SPENCER", "VANDERBURGH", "WARRICK"})) {
      letter = daylight ? "R" : "S";
      flag = daylight;
    }
    zone1 = zone2 = letter;
    daylightSaving = flag ? -1 : 0;
  }
  if (z.standard == z.daylight) daylightSaving = 0;
}

std::string ZoneLetterName(int16_t daylightSaving, const std::string& letter) {
  const bool dst = daylightSaving == -1;
  struct Row { const char* letter; const char* daylight; const char* standard; };
  static constexpr Row kNames[] = {
      {"K", "Chamorro Standard Time", "Chamorro Standard Time"},
      {"M", "Wake Standard Time", "Wake Standard Time"},
      {"Q", "Eastern Daylight Saving Time", "Atlantic Standard Time"},
      {"R", "Central Daylight Saving Time", "Eastern Standard Time"},
      {"S", "Mountain Daylight Saving Time", "Central Standard Time"},
      {"T", "Pacific Daylight Saving Time", "Mountain Standard Time"},
      {"U", "Alaska Daylight Saving Time", "Pacific Standard Time"},
      {"V", "Aleutian Daylight Saving Time", "Alaska Standard Time"},
      {"W", "Aleutian/Hawii Standard Time", "Aleutian/Hawii Standard Time"},
      {"X", "Samoa Standard Time", "Samoa Standard Time"},
      {"Y", "Wake Standard Time", "Wake Standard Time"},
      {"Z", "UTC", "UTC"},
  };
  for (const Row& r : kNames)
    if (letter == r.letter) return dst ? r.daylight : r.standard;
  return "Unknown Time Zone";
}
