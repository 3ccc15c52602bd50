#include "leveling/check/datediscontinuity.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "leveling/check/recordview.h"
#include "platform/oldtext.h"
#include "platform/wholenumber.h"
#include "store/texthelpers.h"

double RunningDateDay(const std::string& yymmdd) {
  if (yymmdd.size() != 6 ||
      !std::all_of(yymmdd.begin(), yymmdd.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  const auto two = [&](std::size_t at) { return (yymmdd[at] - '0') * 10 + (yymmdd[at + 1] - '0'); };
  const int yy = two(0), mm = two(2), dd = two(4);
  const int year = yy < 30 ? 2000 + yy : 1900 + yy;
  // A real day of the calendar, or 0 (a day number would roll over).
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (mm < 1 || mm > 12 || dd < 1) return 0;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (dd > kDays[mm - 1] + (mm == 2 && leap ? 1 : 0)) return 0;
  return DateSerial(year, mm, dd);
}

namespace {

struct Section {
  char pair[9];  // lower SPSN text, a blank, higher SPSN text
  double first = 0, last = 0;
  int lower = 0, higher = 0;  // the two SPSNs as numbers
  int Lower() const { return lower; }
  int Higher() const { return higher; }
  bool SamePair(const Section& o) const { return std::memcmp(pair, o.pair, sizeof pair) == 0; }
};

std::string Spsn(int p) { return FormatNumber(p, "0000"); }

}  // namespace

void CheckDateDiscontinuity(const std::vector<std::string>& ObsRecords, std::string& WarningText,
                            int32_t& lngWarnings, std::string& ErrMsg) {
  WarningText.clear();
  ErrMsg.clear();

  std::vector<Section> entries;
  std::string lastDate = "x";  // no date: the first is worked out
  double lastDay = 0;
  for (std::size_t n = 1; n < ObsRecords.size(); ++n) {
    const RecordView rec(ObsRecords[n]);
    if (rec.In(7, 4) != "*41*") continue;
    // A point number blank or no number in 0-9999 (the record checks name
    // it) joins no section.
    const auto fromTaken = rec.Taken(17, 4), toTaken = rec.Taken(21, 4);
    if (!fromTaken || !toTaken) continue;
    const double from = *fromTaken, to = *toTaken;
    const bool reversed = to <= from;
    const std::optional<int> lower = WholeNumber(reversed ? to : from, 0, 9999);
    const std::optional<int> higher = WholeNumber(reversed ? from : to, 0, 9999);
    if (!lower || !higher) continue;
    Section s;
    const std::string first = rec.Cols(reversed ? 21 : 17, 4), second = rec.Cols(reversed ? 17 : 21, 4);
    std::memcpy(s.pair, first.data(), 4);
    s.pair[4] = ' ';
    std::memcpy(s.pair + 5, second.data(), 4);
    // Runnings of one setup share their date: its day is worked out once.
    if (std::string date = rec.Cols(11, 6); date != lastDate) {
      lastDate = std::move(date);
      lastDay = RunningDateDay(lastDate);
    }
    // A date blank or no calendar date (the record checks name it) is no
    // day 0: the running gives its section no date.
    if (lastDay == 0) continue;
    s.first = s.last = lastDay;
    s.lower = *lower;
    s.higher = *higher;
    entries.push_back(s);
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Section& a, const Section& b) {
    const int order = std::memcmp(a.pair, b.pair, sizeof a.pair);
    return order != 0 ? order < 0 : a.first < b.first;
  });

  // One entry per section, from its earliest to its latest date.
  std::vector<Section> sections;
  for (const Section& e : entries) {
    if (!sections.empty() && sections.back().SamePair(e))
      sections.back().last = e.first;
    else
      sections.push_back(e);
  }

  auto compare = [&](const Section& i, const Section& j, int a, int b, int c) {
    double gap = -1;
    if (j.first > i.last + 14)
      gap = j.first - i.last;
    else if (i.first > j.last + 14)
      gap = i.first - j.last;
    if (gap < 0) return;
    WarningText += "    --(WARNING) Leveling date discontinuity " + Spsn(a) + "-" + Spsn(b) + "-" +
                   Spsn(c) + " (" + NumberText(gap) + " Days)\r\n";
    ++lngWarnings;
  };
  // Every pair i < j whose sections meet, in the order of i and then of j:
  // the later sections that start at a point, listed once by that point.
  // The sections by their lower point, each point's in file order: those of
  // point p are startingAt[from[p] .. from[p + 1]).
  std::vector<std::size_t> from(10001, 0), startingAt(sections.size());
  for (const Section& s : sections) ++from[static_cast<std::size_t>(s.Lower()) + 1];
  for (std::size_t p = 1; p < from.size(); ++p) from[p] += from[p - 1];
  {
    std::vector<std::size_t> next(from.begin(), from.end() - 1);
    for (std::size_t k = 0; k < sections.size(); ++k)
      startingAt[next[static_cast<std::size_t>(sections[k].Lower())]++] = k;
  }
  const auto laterStartingAt = [&](int point, std::size_t i) {
    const auto begin = startingAt.begin() + static_cast<std::ptrdiff_t>(from[static_cast<std::size_t>(point)]);
    const auto end = startingAt.begin() + static_cast<std::ptrdiff_t>(from[static_cast<std::size_t>(point) + 1]);
    return std::span<const std::size_t>(std::upper_bound(begin, end, i), end);
  };
  for (std::size_t i = 0; i < sections.size(); ++i)
    for (std::size_t j : laterStartingAt(sections[i].Lower(), i))
      compare(sections[i], sections[j], sections[i].Higher(), sections[i].Lower(), sections[j].Higher());
  for (std::size_t i = 0; i < sections.size(); ++i)
    for (std::size_t j : laterStartingAt(sections[i].Higher(), i))
      compare(sections[i], sections[j], sections[i].Lower(), sections[i].Higher(), sections[j].Higher());
}
