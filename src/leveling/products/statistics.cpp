#include "leveling/products/statistics.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "leveling/common/calcs.h"
#include "platform/fileops.h"
#include "platform/numbertext.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/charcodeorder.h"
#include "store/filelines.h"
#include "store/pathhelpers.h"
#include "store/texthelpers.h"

namespace {

// Columns `first`..`last` of a line, blank beyond its end.
std::string StatsCols(std::string_view line, int first, int last) {
  std::string s(MidText(line, first, last - first + 1));
  s.resize(static_cast<std::size_t>(last - first + 1), ' ');
  return s;
}

// The same columns as they stand in the line (shorter at its end).
std::string_view StatsText(std::string_view line, int first, int last) {
  const auto from = static_cast<std::size_t>(first - 1);
  return from < line.size() ? line.substr(from, static_cast<std::size_t>(last - first + 1)) : std::string_view();
}

double StatsValue(std::string_view line, int first, int last) { return Val(StatsText(line, first, last)); }

bool Blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// The title centred on 80 columns.
std::string CentredTitle(std::string_view line) {
  const std::string text = TrimBlanks(MidText(line, 11));
  const int column = CIntRound((80.0 - static_cast<double>(text.size())) / 2);
  return std::string(column > 1 ? static_cast<std::size_t>(column - 1) : 0, ' ') + text;
}

std::string Ratio(double numerator, double denominator, const char* pattern) {
  if (denominator <= 0) return "n/a";
  return FormatNumber(numerator / denominator, pattern);
}

// FormatHoursMinutes written at `at` (room for 24 characters): hours and
// minutes from the whole minutes, the hours blank-padded to two places.
// nullptr for a time too large for that room.
char* WriteHoursMinutes(char* at, double hours) {
  if (!std::isfinite(hours) || std::fabs(hours) >= 1e9) return nullptr;
  const long long total = std::llround(hours * 60);
  const long long magnitude = total < 0 ? -total : total;
  const long long whole = magnitude / 60, minutes = magnitude % 60;
  if (whole < 10) *at++ = ' ';
  if (total < 0) *at++ = '-';
  at = std::to_chars(at, at + 12, whole).ptr;
  *at++ = ':';
  *at++ = static_cast<char>('0' + minutes / 10);
  *at++ = static_cast<char>('0' + minutes % 10);
  return at;
}

void AppendHoursMinutes(std::string& out, double hours) {
  char text[24];
  if (char* end = WriteHoursMinutes(text, hours))
    out.append(text, end);
  else
    out += FormatHoursMinutes(hours);
}

// One running record's row of the table (without its line end).
void AppendRunningRow(std::string& row, std::string_view line, std::string_view date, long runSetups,
                      double start, double end, double run, double runDistance) {
  row += ' ';
  row += date;
  row += ' ';
  AppendHoursMinutes(row, start);
  row += ' ';
  AppendHoursMinutes(row, end);
  AppendHoursMinutes(row, run);
  row += ' ';
  AppendNumberText(row, StatsText(line, 17, 20), "0000");
  row += ' ';
  AppendNumberText(row, StatsText(line, 21, 24), "0000");
  row += ' ';
  AppendNumberText(row, StatsText(line, 35, 38), "##0.0", 5);
  row += ' ';
  AppendNumberText(row, StatsText(line, 39, 42), "##0.0", 5);
  char middle[40] = {' ', line.size() >= 43 ? line[42] : ' ', ' ', line.size() >= 44 ? line[43] : ' '};
  char* at = std::to_chars(middle + 4, middle + sizeof middle, runSetups).ptr;
  if (at - middle < 7) {  // the count right-justified on three places
    const std::ptrdiff_t digits = at - (middle + 4), shift = 3 - digits;
    std::memmove(middle + 4 + shift, middle + 4, static_cast<std::size_t>(digits));
    std::memset(middle + 4, ' ', static_cast<std::size_t>(shift));
    at = middle + 7;
  }
  *at++ = ' ';
  row.append(middle, at);
  AppendFormattedNumber(row, runDistance / 1000, "0.00");
  row += ' ';
  AppendNumberText(row, StatsText(line, 68, 77), "###0.00000", 10);
  row += ' ';
  const std::string_view observer = StatsText(line, 78, 80);
  row += observer.substr(0, observer.find_last_not_of(' ') + 1);
}

template <class Lines>
std::string StatisticsOf(const Lines& obsLines, double stadiaFactor, double rodUnitsPerM) {
  std::string titles;
  // The rows one after the other, each row's key (from its second
  // character) a view into them once all are written.
  std::string rows;
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  rows.reserve(obsLines.size() * 84);  // a row is about as long as its record
  long runnings = 0, days = 0, setups = 0;
  double distance = 0, hours = 0;
  std::string previousDate;
  bool first = true;
  for (const auto& text : obsLines) {
    const std::string_view line(text);
    const std::string_view code = StatsText(line, 8, 9);
    if (code == "11" || code == "12") {
      titles += CentredTitle(line) + "\r\n";
      if (code == "12") titles += "\r\n";
      continue;
    }
    if (code != "41") continue;
    ++runnings;
    const std::string date = StatsCols(line, 11, 16);
    const long runSetups = CLngRound(StatsValue(line, 45, 47));
    setups += runSetups;
    if (first || date != previousDate) {
      ++days;
      previousDate = date;
      first = false;
    }
    const double start = StatsValue(line, 26, 27) + StatsValue(line, 28, 29) / 60;
    const double end = StatsValue(line, 30, 31) + StatsValue(line, 32, 33) / 60;
    double run = 0, runDistance = 0;
    if (!Blank(StatsText(line, 26, 29)) && !Blank(StatsText(line, 30, 33))) {
      run = end - start;
      if (run < 0) run += 24;  // ended after midnight
      hours += run;
      const char sight = line.size() >= 48 ? line[47] : ' ';
      if (StatsText(line, 59, 60) == "KM") {
        runDistance = StatsValue(line, 61, 65) * 1000;  // half back, half fore
      } else if ((sight == 'F' || sight == 'H') && rodUnitsPerM > 0) {
        const double twice = sight == 'H' ? 2 : 1;
        runDistance = twice * stadiaFactor *
                      (StatsValue(line, 49, 53) + StatsValue(line, 54, 58)) / 10 / rodUnitsPerM;
      }
      distance += runDistance;
    }
    const std::size_t at = rows.size();
    AppendRunningRow(rows, line, date, runSetups, start, end, run, runDistance);
    spans.emplace_back(at, rows.size() - at);
  }
  std::vector<std::string_view> keys;
  keys.reserve(spans.size());
  for (const auto& [at, size] : spans) keys.push_back(std::string_view(rows).substr(at + 1, size - 1));
  const std::vector<std::size_t> order = CharCodeOrder(keys);

  std::string out = titles;
  out += "Total No. Runnings:    " + std::to_string(runnings) + "\r\n";
  out += "Total Distance (km):   " + FormatNumber(distance / 1000, "##0.00") + "\r\n";
  out += "Avg Running Dist (km): " + Ratio(distance / 1000, runnings, "0.00") + "\r\n";
  out += "Avg Sight Dist (m):    " + Ratio(distance, 2.0 * setups, "#0.0") + "\r\n";
  out += "Total Time (Hr.):      " + FormatNumber(hours, "###0.0") + "\r\n";
  out += "Total Time (Days):     " + std::to_string(days) + "\r\n";
  out += "Setups/Hour:           " + Ratio(setups, hours, "#0") + "\r\n";
  out += "Kilometers/Hour:       " + Ratio(distance / 1000, hours, "#0.00") + "\r\n";
  out += "Kilometers/Day:        " + Ratio(distance / 1000, days, "#0.0") + "\r\n";
  out += "------------------------------- Runnings --------------------------------\r\n";
  out += " Date   Start End   Run  From To   Start  End         Dist   Delta Ht\r\n";
  out += " YYMMDD Time  Time  Time SPSN SPSN  Temp  Temp W S Su (km)   (Meters) Obs\r\n";
  out.reserve(out.size() + rows.size() + 2 * spans.size());
  for (std::size_t i : order) {
    out.append(rows, spans[i].first, spans[i].second);
    out += "\r\n";
  }
  return out;
}

}  // namespace

std::string BuildStatistics(const std::vector<std::string>& obsLines, double stadiaFactor,
                            double rodUnitsPerM) {
  return StatisticsOf(obsLines, stadiaFactor, rodUnitsPerM);
}

std::string WriteStatisticsFile(const std::string& obsPath, const std::string& sttPath,
                                double stadiaFactor, double rodUnitsPerM) {
  if (obsPath.empty()) return "No observation file is open.";
  FileLines file;
  if (std::string error = file.open(obsPath); !error.empty()) return error + "\r\n" + obsPath;
  return ReplaceFileSafely(std::filesystem::path(sttPath),
                           StatisticsOf(file.lines(), stadiaFactor, rodUnitsPerM));
}
