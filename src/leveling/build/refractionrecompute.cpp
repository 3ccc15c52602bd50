#include "leveling/build/refractionrecompute.h"

#include <filesystem>
#include <optional>
#include <utility>

#include "leveling/build/obsfileutils.h"
#include "leveling/build/vertobsrecord.h"
#include "leveling/refraction/refraction.h"
#include "leveling/refraction/tempmodel.h"
#include "leveling/translate/equipment.h"
#include "leveling/common/jobrules.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/writelock.h"
#include "store/anglehelpers.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/texthelpers.h"

namespace fs = std::filesystem;

namespace {

// The first column of the value in a correction record, and its width.
constexpr std::size_t kKeptColumns = 60;
constexpr const char* kPartialFormat = "####0.000";

struct RecomputeStop {
  std::string text;
};

[[noreturn]] void Stop(std::size_t index, const std::string& why) {
  throw RecomputeStop{"Line " + std::to_string(index + 1) + ": " + why};
}

// What the pass reads of a running record.
struct Running {
  std::optional<int32_t> seq;  // none when columns 1-6 are blank
  double date = 0;
  // The points, none when left blank (a blank names no mark, not mark 0).
  std::optional<int> from, to;
  std::string zone;
  // Hours of the day, none when either half of the time is blank.
  std::optional<double> startHour, endHour;
  bool fahrenheit = false;
  // The mean of the air temperatures taken, Celsius (none when both are
  // blank: a blank is no temperature of 0 degrees).
  std::optional<double> meanTemp;
  std::optional<int> wind, sun;
  // The inputs of a prediction the record left blank ("wind code", ...):
  // a blank is no code 0 nor a time of 00:00.
  std::string blankInput;
  int setups = 0;
  double length = 0;  // metres
  float dH = 0;
};

std::optional<double> Hours(const VertObsRecord& r, int start) {
  const std::optional<double> hours = r.Number(start, 2), minutes = r.Number(start + 2, 2);
  if (!hours || !minutes) return std::nullopt;
  return *hours + *minutes / 60;
}

std::optional<int> WholeOf(const std::optional<double>& n) {
  if (!n) return std::nullopt;
  return static_cast<int>(*n);
}

Running ReadRunning(const VertObsRecord& r, const SetupEquipment& setup, std::size_t index) {
  Running v;
  if (const std::optional<double> seq = r.Number(1, 6)) v.seq = static_cast<int32_t>(*seq);
  v.date = RunningDateValue(r.Cols(11, 6));
  v.from = WholeOf(r.Number(17, 4));
  v.to = WholeOf(r.Number(21, 4));
  v.zone = r.Cols(25, 1);
  v.startHour = Hours(r, 26);
  v.endHour = Hours(r, 30);
  v.fahrenheit = r.Cols(34, 1) == "F";
  const auto celsius = [&v](std::optional<double> t) -> std::optional<double> {
    if (t && v.fahrenheit) *t = (*t - 32) * 5 / 9;
    return t;
  };
  v.meanTemp = MeanOfTaken(celsius(TakenValue(r.Cols(35, 4))), celsius(TakenValue(r.Cols(39, 4))));
  v.wind = WholeOf(r.Number(43, 1));
  v.sun = WholeOf(r.Number(44, 1));
  // A running without its number of setups (left blank when none was
  // counted) is taken as one mean setup, as one of 0 setups is.
  v.setups = static_cast<int>(r.Number(45, 3).value_or(0));
  // The one length of a running (RunningLengthOf), with its setup's
  // equipment.
  const RunningLength length = RunningLengthOf(r.text(), setup);
  if (!length.missing.empty()) Stop(index, length.missing);
  // A length left blank is none: the running has no length (the stop below).
  v.length = length.km.value_or(0) * 1000;
  if (v.length == 0) Stop(index, "the running has neither a length nor stadia sums.");
  // A difference left blank (a reading not taken) is none of 0: no partial
  // refraction is made from it.
  if (!HoldsNumber(r.Cols(68, 10))) Stop(index, "the running has no elevation difference.");
  v.dH = static_cast<float>(ElevationDifferenceMetres(r.text()));
  for (const auto& [given, what] : {std::pair{v.startHour.has_value(), "starting time"},
                                    std::pair{v.endHour.has_value(), "ending time"},
                                    std::pair{v.wind.has_value(), "wind code"},
                                    std::pair{v.sun.has_value(), "sun code"}})
    if (v.blankInput.empty() && !given) v.blankInput = what;
  return v;
}

// A temperature as "#0.0", left-aligned in five columns.
std::string ProbeText(double t, std::size_t index) {
  std::string text = FormatNumber(t, "#0.0");
  if (text.size() > 5) Stop(index, "predicted temperature " + text + " does not fit five columns.");
  text.resize(5, ' ');
  return text;
}

// A new correction record for a running without one: its key, the predicted
// probe temperatures and code "P".
std::string NewCorrectionRecord(const VertObsRecord& run, const Running& v, const PointHeightOf& height,
                                std::size_t index) {
  for (const auto& [p, what] : {std::pair{v.from, "starting point (columns 17-20)"},
                                std::pair{v.to, "ending point (columns 21-24)"}}) {
    if (!p) Stop(index, "the probe temperatures could not be predicted: the " + std::string(what) + " is blank.");
    if (*p < 0 || *p >= kMarkTableSize)
      Stop(index, "point number " + std::to_string(*p) + " is outside 0-9999.");
  }
  const auto from = static_cast<std::size_t>(*v.from), to = static_cast<std::size_t>(*v.to);
  const double meanHeight = (height(*v.from) + height(*v.to)) / 2;
  if (!v.meanTemp) Stop(index, "the probe temperatures could not be predicted: the running has no air temperature.");
  if (!v.blankInput.empty())
    Stop(index, "the probe temperatures could not be predicted: the running has no " + v.blankInput + ".");
  const double meanTemp = *v.meanTemp;
  double upper = 0, lower = 0;
  if (std::string why = PredictTempDifference(dblMarkLat[from], dblMarkLon[from], dblMarkLat[to],
                                              dblMarkLon[to], v.date, v.zone, *v.startHour, *v.endHour,
                                              meanTemp, meanHeight, *v.wind, *v.sun, upper, lower);
      !why.empty())
    Stop(index, "the probe temperatures could not be predicted: " + why);
  if (v.fahrenheit) {
    upper = upper * 9 / 5 + 32;
    lower = lower * 9 / 5 + 32;
  }
  // Numbered after its running; a running without its number gives none.
  std::string rec = (v.seq ? FormatNumber(*v.seq + 1, "000000") : std::string(6, ' ')) + "*43*" +
                    run.Cols(11, 14) + run.Cols(26, 4);
  rec.resize(43, ' ');
  rec += run.Cols(34, 1) + ProbeText(upper, index) + ProbeText(lower, index) + "     P";
  return rec;
}

// The mean setup's partial refraction into a correction record: columns
// 29-35 blank, 1-28 and 36-60 kept, 61-71 blank, the value in 72-80.
void PutPartialRefraction(std::string& rec43, const Running& v, double h, std::size_t index) {
  const int n = v.setups == 0 ? 1 : v.setups;
  const double d = v.length / n / 2;
  const double slope = v.dH / v.length;
  double pr = 0;
  if (std::string why = PartialRefraction(d, d, h + slope * d, h - slope * d, h, pr); !why.empty())
    Stop(index, "partial refraction: " + why);
  const std::string value = PadFormat(pr, kPartialFormat);
  if (value.size() > 9) Stop(index, "partial refraction " + value + " does not fit columns 72-80.");
  // A record shorter than its kept columns is padded to them first.
  if (rec43.size() < kKeptColumns) rec43.resize(kKeptColumns, ' ');
  rec43.replace(28, 7, 7, ' ');
  rec43 = rec43.substr(0, kKeptColumns) + std::string(11, ' ') + value;
}

}  // namespace

double RunningDateValue(const std::string& yymmdd) {
  const VertObsRecord r(yymmdd);
  return DateFromText(r.Cols(3, 2) + "/" + r.Cols(5, 2) + "/" + r.Cols(1, 2)).value_or(0.0);
}

std::string RecomputeRefractionLines(std::vector<std::string>& lines, const PointHeightOf& height) {
  std::vector<std::string> out;
  out.reserve(lines.size() + lines.size() / 8);
  // The height of instrument of the *40* record above (metres), none when
  // that record left it blank; `hLine` is the record's index.
  std::optional<double> h = 0.0;
  std::size_t hLine = 0;
  SetupEquipment setup;
  setup.missing = "the running has no equipment record above it.";
  try {
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const VertObsRecord rec(lines[k]);
      const std::string code = rec.Cols(8, 2);
      out.push_back(lines[k]);
      if (code == "40") {
        h = TakenValue(rec.Cols(51, 3));
        if (h) *h /= 100;
        hLine = k;
        setup = SetupEquipmentOf(lines[k]);
      }
      // A running on the last line has no record after it to work on.
      if (code != "41" || k + 1 == lines.size()) continue;
      const Running v = ReadRunning(rec, setup, k);
      const bool has43 = VertObsRecord(lines[k + 1]).Cols(8, 2) == "43";
      std::string rec43 = has43 ? lines[k + 1] : NewCorrectionRecord(rec, v, height, k);
      // A height never measured is no 0: nothing is computed from it.
      if (!h)
        Stop(k, "the height of instrument of the *40* record on line " + std::to_string(hLine + 1) +
                    " is blank (columns 51-53).");
      PutPartialRefraction(rec43, v, *h, has43 ? k + 1 : k);
      out.push_back(std::move(rec43));
      if (has43) ++k;
    }
  } catch (const RecomputeStop& stop) {
    return stop.text;
  }
  lines.swap(out);
  return {};
}

LevelingMessage RecomputeRefraction(const PointHeightOf& height) {
  // The file is this writer's from its reading to its replacement.
  FileWriteLock lock;
  std::vector<std::string> lines;
  std::string error = lock.take(FileOnDisk(fs::path(strVertObsFileName)));
  if (error.empty()) ReadLines(strVertObsFileName, lines, error);
  if (!error.empty()) return {error + "\r\n", kRecomputeRefractionTitle};
  if (std::string why = RecomputeRefractionLines(lines, height); !why.empty())
    return {why, kRecomputeRefractionTitle};
  std::string content;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) content += "\r\n";
    content += lines[i];
  }
  if (std::string why = ReplaceFileSafely(fs::path(strVertObsFileName), content, OldVersion::ToRecycleBin);
      !why.empty())
    return {why + "\r\n", kRecomputeRefractionTitle};
  return {kRefractionRecomputedMessage, strProgramTitle};
}
