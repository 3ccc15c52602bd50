#include "leveling/check/datediscontinuity.h"

#include <algorithm>
#include <span>

#include "leveling/check/recordview.h"
#include "platform/oldtext.h"
#include "platform/wholenumber.h"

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
  std::string pair;  // lower SPSN text, a blank, higher SPSN text
  double first = 0, last = 0;
  int lower = 0, higher = 0;  // the two SPSNs as numbers
  int Lower() const { return lower; }
  int Higher() const { return higher; }
};

std::string Spsn(int p) { return FormatNumber(p, "0000"); }

}  // namespace

void CheckDateDiscontinuity(const std::vector<std::string>& ObsRecords, std::string& WarningText,
                            int32_t& lngWarnings, std::string& ErrMsg) {
  WarningText.clear();
  ErrMsg.clear();

  std::vector<Section> entries;
  for (std::size_t n = 1; n < ObsRecords.size(); ++n) {
    const RecordView rec(ObsRecords[n]);
    if (rec.Kind() != "*41*") continue;
    const std::string from = rec.Cols(17, 4), to = rec.Cols(21, 4);
    const bool reversed = Val(to) <= Val(from);
    Section s;
    s.pair = reversed ? to + " " + from : from + " " + to;
    s.first = s.last = RunningDateDay(rec.Cols(11, 6));
    // A point number that is no number in 0-9999 (the record checks name
    // it) joins no section.
    const std::optional<int> lower = WholeNumberOf(s.pair.substr(0, 4), 0, 9999);
    const std::optional<int> higher = WholeNumberOf(s.pair.substr(5, 4), 0, 9999);
    if (!lower || !higher) continue;
    s.lower = *lower;
    s.higher = *higher;
    entries.push_back(std::move(s));
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Section& a, const Section& b) {
    const int order = a.pair.compare(b.pair);
    return order != 0 ? order < 0 : a.first < b.first;
  });

  // One entry per section, from its earliest to its latest date.
  std::vector<Section> sections;
  for (const Section& e : entries) {
    if (!sections.empty() && sections.back().pair == e.pair)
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
  std::vector<std::vector<std::size_t>> startingAt(10000);
  for (std::size_t k = 0; k < sections.size(); ++k)
    startingAt[static_cast<std::size_t>(sections[k].Lower())].push_back(k);
  const auto laterStartingAt = [&](int point, std::size_t i) {
    const std::vector<std::size_t>& list = startingAt[static_cast<std::size_t>(point)];
    return std::span<const std::size_t>(std::upper_bound(list.begin(), list.end(), i), list.end());
  };
  for (std::size_t i = 0; i < sections.size(); ++i)
    for (std::size_t j : laterStartingAt(sections[i].Lower(), i))
      compare(sections[i], sections[j], sections[i].Higher(), sections[i].Lower(), sections[j].Higher());
  for (std::size_t i = 0; i < sections.size(); ++i)
    for (std::size_t j : laterStartingAt(sections[i].Higher(), i))
      compare(sections[i], sections[j], sections[i].Lower(), sections[i].Higher(), sections[j].Higher());
}
