#include "leveling/products/statistics.h"

#include <filesystem>

#include "leveling/common/calcs.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/pathhelpers.h"
#include "store/texthelpers.h"

namespace {

// Columns `first`..`last` of a line, blank beyond its end.
std::string StatsCols(const std::string& line, int first, int last) {
  std::string s(MidText(line, first, last - first + 1));
  s.resize(static_cast<std::size_t>(last - first + 1), ' ');
  return s;
}

double StatsValue(const std::string& line, int first, int last) {
  return Val(MidText(line, first, last - first + 1));
}

bool Blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// The title centred on 80 columns.
std::string CentredTitle(const std::string& line) {
  const std::string text = TrimBlanks(MidText(line, 11));
  const int column = CIntRound((80.0 - static_cast<double>(text.size())) / 2);
  return std::string(column > 1 ? static_cast<std::size_t>(column - 1) : 0, ' ') + text;
}

std::string Ratio(double numerator, double denominator, const char* pattern) {
  if (denominator <= 0) return "n/a";
  return FormatNumber(numerator / denominator, pattern);
}

}  // namespace

std::string BuildStatistics(const std::vector<std::string>& obsLines, double stadiaFactor,
                            double rodUnitsPerM) {
  std::string titles;
  std::vector<std::string> table;
  long runnings = 0, days = 0, setups = 0;
  double distance = 0, hours = 0;
  std::string previousDate;
  bool first = true;
  for (const std::string& line : obsLines) {
    const std::string code = StatsCols(line, 8, 9);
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
    if (!Blank(StatsCols(line, 26, 29)) && !Blank(StatsCols(line, 30, 33))) {
      run = end - start;
      if (run < 0) run += 24;  // ended after midnight
      hours += run;
      const std::string sight = StatsCols(line, 48, 48);
      if (StatsCols(line, 59, 60) == "KM") {
        runDistance = StatsValue(line, 61, 65) * 1000;  // half back, half fore
      } else if ((sight == "F" || sight == "H") && rodUnitsPerM > 0) {
        const double twice = sight == "H" ? 2 : 1;
        runDistance = twice * stadiaFactor *
                      (StatsValue(line, 49, 53) + StatsValue(line, 54, 58)) / 10 / rodUnitsPerM;
      }
      distance += runDistance;
    }
    std::string row = " " + date + " " + FormatHoursMinutes(start) + " " +
                      FormatHoursMinutes(end) + FormatHoursMinutes(run) + " " +
                      FormatNumber(StatsValue(line, 17, 20), "0000") + " " +
                      FormatNumber(StatsValue(line, 21, 24), "0000") + " " +
                      PadFormat(StatsValue(line, 35, 38), "##0.0") + " " +
                      PadFormat(StatsValue(line, 39, 42), "##0.0") + " " +
                      StatsCols(line, 43, 43) + " " + StatsCols(line, 44, 44) +
                      PadFormat(static_cast<double>(runSetups), "##0") +
                      " " + FormatNumber(runDistance / 1000, "0.00") + " " +
                      PadFormat(StatsValue(line, 68, 77), "###0.00000") + " " +
                      TrimTrailingBlanks(StatsCols(line, 78, 80));
    table.push_back(std::move(row));
  }
  SortByColumn(table, 2);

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
  for (const std::string& row : table) out += row + "\r\n";
  return out;
}

std::string WriteStatisticsFile(const std::string& obsPath, const std::string& sttPath,
                                double stadiaFactor, double rodUnitsPerM) {
  if (obsPath.empty()) return "No observation file is open.";
  std::vector<std::string> lines;
  std::string error;
  ReadLines(obsPath, lines, error);
  if (!error.empty()) return error + "\r\n" + obsPath;
  return ReplaceFileSafely(std::filesystem::path(sttPath),
                           BuildStatistics(lines, stadiaFactor, rodUnitsPerM));
}
