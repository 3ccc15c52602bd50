#include "leveling/editors/resetleveling.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "leveling/build/abstractlisting.h"
#include "leveling/common/calcs.h"
#include "leveling/common/marktable.h"
#include "leveling/common/jobrules.h"
#include "platform/disk.h"
#include "platform/fileops.h"
#include "platform/fileset.h"
#include "platform/oldtext.h"
#include "platform/writedoor.h"
#include "platform/writelock.h"
#include "store/markheight.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/pathhelpers.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"

namespace {

bool IsFeet(const std::string& units) { return units == "F"; }

// A line of fixed columns: each field at its column, cut or padded to its
// width; the columns before it that nothing filled are blanks.
class ResetLine {
 public:
  explicit ResetLine(int sequence) {
    line_ = FormatNumber(sequence, "000000");
  }
  ResetLine& Put(int column, std::string_view text, int width) {
    line_.resize(static_cast<std::size_t>(column - 1), ' ');
    line_ += FitText(text, static_cast<std::size_t>(width));
    return *this;
  }
  // A number written whole: the last field of its line.
  ResetLine& PutWhole(int column, const std::string& text) {
    line_.resize(static_cast<std::size_t>(column - 1), ' ');
    line_ += text;
    return *this;
  }
  std::string Text() const { return line_ + "\r\n"; }

 private:
  std::string line_;
};

std::string Clean(const std::string& text) { return PadField(text, 0); }

// The lines of a text without their CR LF.
std::vector<std::string> ResetLinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string l = text.substr(pos, end - pos);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(std::move(l));
    pos = end + 1;
  }
  return lines;
}

// The terminator: "*", the state code and "*" with nothing after. A line
// of the same length whose columns 8-9 are digits is a record (an empty
// title "*11*"), never the terminator.
bool IsTerminator(const std::string& line) {
  if (line.size() != 10 || line[6] != '*' || line[9] != '*') return false;
  const auto digit = [](char ch) { return ch >= '0' && ch <= '9'; };
  return !(digit(line[7]) && digit(line[8]));
}

void RunningBlock(ListingText& t, const ResetRunning& r) {
  t.Put("OBSERVER: " + r.txtObs).At(40, "DATE: " + r.txtDate).At(60, "SUN CODE: " + r.cboSun).End();
  t.Put("ROD ONE OPERATOR: " + r.txtRod1Op)
      .At(40, "START TIME: " + r.txtStartTime)
      .At(60, "WIND CODE: " + r.cboWind)
      .End();
  t.Put("ROD TWO OPERATOR: " + r.txtRod2Op)
      .At(40, "END TIME: " + r.txtEndTime)
      .At(60, "TEMPERATURE: " + r.txtTemp + " " + r.cboTempUnits)
      .End();
  t.End();
  t.Put("  +        HI        -         ELEV    BS DIST   FS DIST   REMARKS").End();
  for (std::size_t i = 0; i < 10; ++i)
    t.At(1, r.txtPlus[i])
        .At(10, r.txtHI[i])
        .At(20, r.txtMinus[i])
        .At(30, r.txtElev[i])
        .At(40, r.txtBSDist[i])
        .At(50, r.txtFSDist[i])
        .At(60, r.txtRemarks[i])
        .End();
  t.End();
  t.At(30, "TOTAL DISTANCE:       " + r.txtTotDist).End();
  t.At(30, "DISTANCE IMBALANCE:   " + r.txtImbal).End();
  t.At(30, "ELEVATION DIFFERENCE: " + r.txtElevDiff).End();
}

}  // namespace

double ResetElevationInUnits(double value, std::string_view fromUnits, std::string_view toUnits) {
  const bool fromFeet = IsFeet(TrimBlanks(fromUnits)), toFeet = IsFeet(TrimBlanks(toUnits));
  if (fromFeet && !toFeet) return value / kSurveyFeetPerMeter;
  if (!fromFeet && toFeet) return value * kSurveyFeetPerMeter;
  return value;
}

std::string ResetElevationIn(const std::string& elev, std::string_view fromUnits, std::string_view toUnits) {
  if (TrimBlanks(toUnits).empty() || IsFeet(TrimBlanks(fromUnits)) == IsFeet(TrimBlanks(toUnits))) return elev;
  const std::optional<double> value = TakenValue(elev);
  if (!value) return {};
  return FormatNumber(ResetElevationInUnits(*value, fromUnits, toUnits), "###0.000");
}

namespace {
// A running's units as a message names them.
std::string ResetUnitsName(std::string_view unitsBox) {
  const std::string units = TrimBlanks(unitsBox);
  return IsFeet(units) ? "feet (F)" : units.empty() ? "meters (units box blank)" : "meters (" + units + ")";
}
}  // namespace

ResetClosure ComputeResetClosure(const ResetGeneralInfo& g, const ResetRunning& forwardBoxes,
                                 const ResetRunning& backwardBoxes) {
  ResetClosure c;
  // The differences as the readings give them, as the report prints them.
  ResetRunning forward = forwardBoxes, backward = backwardBoxes;
  DeriveRunningTable(forward);
  DeriveRunningTable(backward);
  const bool feet = IsFeet(forward.cboUnits);
  c.tolerance = feet ? 0.04 : 0.012;
  // A running in feet and one in metres are no closure: their differences
  // are no sum. Refused, naming both, and nothing is computed from them.
  if (feet != IsFeet(backward.cboUnits)) {
    c.passes = false;
    c.failure = "Forward running is in " + ResetUnitsName(forward.cboUnits) + ", backward running in " +
                ResetUnitsName(backward.cboUnits) + ": both runnings must be in the same units.";
    return c;
  }
  // A value never given is no 0: the replacement is not computed without
  // the published elevation, nor a difference without readings, nor one
  // over a set-up that lacks one of its two readings.
  std::string missing;
  const auto lack = [&missing](const std::string& what) {
    if (!missing.empty()) missing += "\r\n";
    missing += what;
  };
  const std::optional<double> published = TakenValue(g.txtOrigElev);
  if (!published) lack("Published elevation of the original mark missing!");
  const auto readings = [&lack](const ResetRunning& r, const char* running) {
    if (!RunningHasReadings(r)) {
      lack(std::string(running) + " running has no readings!");
      return;
    }
    for (const RunningSetupGap& gap : RunningSetupGaps(r))
      lack(std::string(running) + " running set-up " + std::to_string(gap.setup) + " has no " +
           (gap.lacksForesight ? "foresight!" : "backsight!"));
  };
  readings(forward, "Forward");
  readings(backward, "Backward");
  // The differences DeriveRunningTable formatted: given once every set-up
  // holds both its readings.
  const std::optional<double> f = TakenValue(forward.txtElevDiff), b = TakenValue(backward.txtElevDiff);
  if (!missing.empty() || !f || !b) {
    c.passes = false;
    c.failure = missing;
    return c;
  }
  // The closure in the readings' own digits (millimetres, thousandths of a
  // foot): a closure of exactly the tolerance is within it.
  const long long fDigits = InDigits(*f, 3), bDigits = InDigits(*b, 3);
  c.forward = static_cast<double>(fDigits) / 1000;
  c.backward = static_cast<double>(bDigits) / 1000;
  c.closure = static_cast<double>(std::llabs(fDigits + bDigits)) / 1000;
  c.passes = !ExceedsInDigits(c.closure, c.tolerance, 3);
  if (!c.passes)
    c.failure = feet ? "Difference between forward and backward running exceeds 0.04 FT!"
                     : "Difference between forward and backward running exceeds 12 MM!";
  c.mean = static_cast<double>(fDigits - bDigits) / 2000;
  c.sign = c.mean > 0 ? '+' : '-';
  // The *92* record names the runnings' unit: the published elevation is
  // taken in it, converted when the general form's units box names the
  // other unit (an elevation in metres and runnings in feet are no sum).
  c.replacement = ResetElevationInUnits(*published, g.cboUnits, forward.cboUnits) + c.mean;
  if (!c.passes) return c;
  // Each value fits its columns or the mark is refused, naming it: a wider
  // value would move the line past column 80.
  const auto fits = [&c](const std::string& text, std::size_t width, const std::string& what) {
    if (text.size() <= width) return;
    c.passes = false;
    if (!c.failure.empty()) c.failure += "\r\n";
    c.failure += what + " " + TrimBlanks(text) + " does not fit its " + std::to_string(width) + " columns" +
                 " of the reset observation file!";
  };
  fits(PadFormat(std::string_view(g.txtOrigElev), "###0.000"), 8, "Published elevation (*90* columns 73-80)");
  fits(PadFormat(std::fabs(c.mean), "###.000"), 7, "Mean difference (*91* columns 74-80)");
  fits(PadFormat(c.replacement, "####.000"), 8, "Replacement elevation (*92* columns 73-80)");
  return c;
}

std::string ResetObsFileText(const ResetGeneralInfo& g, const ResetRunning& forward,
                             const ResetRunning& backward, const ResetProjectData& project,
                             const ResetClosure& c, const std::string& today) {
  const std::string state = g.cboState;
  std::string agencyCode = project.cboAgency;
  if (TrimBlanks(agencyCode).empty()) agencyCode = project.strDefAgency;
  std::string text;
  text += ResetLine(10)
              .Put(7, "*", 1)
              .Put(8, PadField(state, 2), 2)
              .Put(10, "*", 1)
              .Put(11, "VERTOBS ", 8)
              .Put(19, PadField(agencyCode, 6), 6)
              .Put(25, TrimBlanks(project.txtAgcyName), 42)
              .Put(67, project.cboVDatum, 6)
              .Put(73, today, 8)
              .Text();
  text += ResetLine(20)
              .Put(7, "*10*", 4)
              .Put(11, TrimBlanks(g.txtAccession), 13)
              .Put(24, PadField(forward.txtDate, 8), 8)
              .Put(32, PadField(backward.txtDate, 8), 8)
              .Put(40, "MM12.030", 8)
              .Put(48, state, 2)
              .Put(54, PadField(g.txtCOP, 3), 3)
              .Put(57, TrimBlanks(g.cboAgency), 20)
              .Put(78, "2B", 2)
              .Text();
  const std::string title = Clean(g.txtProjTitle);
  text += ResetLine(30).Put(7, "*11*", 4).Put(11, title, std::min<int>(70, title.size())).Text();
  text += ResetLine(40)
              .Put(7, "*90*", 4)
              .Put(11, state, 2)
              .Put(13, "-", 1)
              .Put(14, g.txtStFipsCode, 3)
              .Put(17, g.txtPID, 6)
              .Put(24, g.cboOrigDesig, 25)
              .Put(49, PadField(g.txtQuad, 6), 6)
              .Put(68, PadField(g.txtYrSet, 4), 4)
              .Put(72, PadField(g.cboUnits, 1), 1)
              .PutWhole(73, PadFormat(std::string_view(g.txtOrigElev), "###0.000"))
              .Text();
  text += ResetLine(50)
              .Put(7, "*91*", 4)
              .Put(11, state, 2)
              .Put(13, "-", 1)
              .Put(14, g.txtStFipsCode, 3)
              .Put(17, PadField(g.txtPID, 6), 6)
              .Put(31, g.cboAgency, 32)
              .Put(63, PadField(forward.txtDate, 8), 8)
              .Put(72, PadField(forward.cboUnits, 1), 1)
              .Put(73, std::string(1, c.sign), 1)
              .PutWhole(74, PadFormat(std::fabs(c.mean), "###.000"))
              .Text();
  text += ResetLine(60)
              .Put(7, "*92*", 4)
              .Put(11, state, 2)
              .Put(13, "-", 1)
              .Put(14, g.txtStFipsCode, 3)
              .Put(24, g.cboDesig, 25)
              .Put(68, PadField(g.txtNewYrSet, 4), 4)
              .Put(72, PadField(forward.cboUnits, 1), 1)
              .PutWhole(73, PadFormat(c.replacement, "####.000"))
              .Text();
  text += ResetLine(70).Put(7, "*", 1).Put(8, PadField(state, 2), 2).Put(10, "*", 1).Text();
  return text;
}

std::string AddResetMarkLines(const std::string& existing, const std::string& newFile) {
  std::vector<std::string> lines = ResetLinesOf(existing);
  std::vector<std::string> added;
  for (const std::string& l : ResetLinesOf(newFile)) {
    const std::string code = l.size() >= 10 ? l.substr(6, 4) : std::string();
    if (code == "*90*" || code == "*91*" || code == "*92*") added.push_back(l);
  }
  // Only the file's last line can be its terminator.
  auto at = lines.end();
  if (!lines.empty() && IsTerminator(lines.back())) at = lines.end() - 1;
  lines.insert(at, added.begin(), added.end());
  std::string text;
  int sequence = 10;
  for (std::string& l : lines) {
    if (l.size() >= 6) l.replace(0, 6, FormatNumber(sequence, "000000"));
    sequence += 10;
    text += l + "\r\n";
  }
  return text;
}

std::string ResetReportSection(const ResetGeneralInfo& g, const ResetRunning& forward,
                               const ResetRunning& backward, const ResetClosure& c) {
  const std::string newElev = TrimBlanks(PadFormat(c.replacement, "####.000"));
  ListingText t;
  t.Put("----------------------- RESET LEVELING FROM " + g.cboOrigDesig + " TO " + g.cboDesig +
        " -----------------------")
      .End()
      .End();
  t.Put("AGENCY SYMBOL: " + g.cboAgency).End();
  t.Put("AGENCY NAME: " + g.txtAgcyName).End();
  t.Put("STATE: " + g.cboState).End();
  t.Put("COUNTY: " + g.cboCounty).End();
  t.Put("LATITUDE: " + g.txtLatitude + g.cboHemi1).End();
  t.Put("LONGITUDE: " + g.txtLongitude + g.cboHemi2).End();
  t.Put("QUAD: " + g.txtQuad).End().End();
  t.Put("ORIGINAL BENCH MARK DESIGNATION: " + g.cboOrigDesig).End();
  t.Put("YEAR SET: " + g.txtYrSet).End();
  t.Put("PID: " + g.txtPID).End();
  t.Put("ELEVATION: " + g.txtOrigElev).End().End();
  t.Put("REPLACEMENT BENCH MARK ELEVATION: " + newElev).End();
  t.Put("YEAR SET: " + g.txtNewYrSet).End();
  t.Put("ELEVATION: " + newElev).End().End();
  t.Put("EQUIPMENT USED:").End();
  t.At(15, "MAKE").At(30, "MODEL").At(45, "SERIAL").End().End();
  // Each table as its readings give it, however its boxes were filled.
  ResetRunning f = forward, b = backward;
  DeriveRunningTable(f);
  DeriveRunningTable(b);
  t.Put("---------------------- FORWARD RUNNING OBSERVATIONS -----------------------").End().End();
  RunningBlock(t, f);
  t.End();
  t.Put("---------------------- BACKWARD RUNNING OBSERVATIONS -----------------------").End().End();
  RunningBlock(t, b);
  return t.Text();
}

std::string SettleResetFiles(const std::string& rptPath, const std::string& obsPath) {
  if (std::string why = SettleLeftovers(rptPath); !why.empty()) return why;
  return SettleLeftovers(obsPath);
}

std::string WriteResetFiles(const std::string& rptPath, const std::string& section,
                            const std::string& obsPath, const std::string& obsText) {
  namespace fs = std::filesystem;
  // The report is this writer's from its reading to its replacement (and the
  // observation file with it, for a caller that read it first under its own
  // lock: the lock is counted, not taken twice).
  FileWriteLock lock;
  if (std::string why = lock.take(FileOnDisk(fs::path(rptPath))); !why.empty()) return why;
  // Each lock taken rolls back first a set cut short by a kill, before the
  // report is read.
  if (std::string why = lock.take(FileOnDisk(fs::path(obsPath))); !why.empty()) return why;
  std::string oldReport;
  if (disk::Exists(fs::path(rptPath))) {
    if (std::string why = ReadWholeFile(rptPath, oldReport); !why.empty()) return why;
  }
  return ReplaceFileSet({{rptPath, oldReport + section, OldVersion::Delete},
                               {obsPath, obsText, OldVersion::ToRecycleBin}});
}

// --- The running window's field book -------------------------------------------------------

std::string RunningHI(const std::string& elev, const std::string& plus) {
  // An elevation never given is no 0: no height of instrument is made of it.
  const std::optional<double> e = TakenValue(elev), p = TakenValue(plus);
  if (!e || !p) return {};
  return FormatNumber(*e + *p, "###0.000");
}

std::string RunningElev(const std::string& hiBefore, const std::string& minus) {
  const std::optional<double> hi = TakenValue(hiBefore), m = TakenValue(minus);
  if (!hi || !m) return {};
  return FormatNumber(*hi - *m, "###0.000");
}

std::string RunningHIBefore(const ResetRunning& r, std::size_t k) {
  const auto empty = [&r](std::size_t i) {
    return TrimBlanks(r.txtPlus[i]).empty() && TrimBlanks(r.txtHI[i]).empty() &&
           TrimBlanks(r.txtMinus[i]).empty();
  };
  std::size_t i = k;
  while (i > 1 && i - 1 < r.txtHI.size() && empty(i - 1)) --i;
  return i > 0 && i - 1 < r.txtHI.size() ? r.txtHI[i - 1] : std::string();
}

void DeriveRunningTable(ResetRunning& r, RunningTotalsForm form) {
  for (std::size_t i = 0; i < r.txtHI.size(); ++i) {
    if (i > 0) r.txtElev[i] = RunningElev(RunningHIBefore(r, i), r.txtMinus[i]);
    r.txtHI[i] = RunningHI(r.txtElev[i], r.txtPlus[i]);
  }
  const auto given = [](const std::string& text) { return !TrimBlanks(text).empty(); };
  bool foresight = false, distance = false;
  for (std::size_t i = 0; i < 9; ++i) {
    foresight = foresight || given(r.txtMinus[i + 1]);
    distance = distance || given(r.txtBSDist[i]) || given(r.txtFSDist[i + 1]);
  }
  // A sight read without its distance leaves the distance totals unknown:
  // a blank distance is no 0.
  bool distancesGiven = true;
  for (std::size_t i = 0; i < 9; ++i)
    distancesGiven = distancesGiven && (!given(r.txtPlus[i]) || given(r.txtBSDist[i])) &&
                     (!given(r.txtMinus[i + 1]) || given(r.txtFSDist[i + 1]));
  const RunningSums s = SumRunning(r);
  // A set-up without its backsight or its foresight has no difference, so
  // the running has none: a reading never given is no 0.
  r.txtElevDiff =
      foresight && RunningSetupGaps(r).empty() ? FormatNumber(s.plus - s.minus, "##0.000") : std::string();
  if ((!foresight && !distance) || !distancesGiven) {
    r.txtTotDist.clear();
    r.txtImbal.clear();
    return;
  }
  // A reading or a distance left writes the totals in its form; any other
  // step keeps a total that already reads as its value in either form.
  const auto put = [form](std::string& box, float value, const char* readingsPattern) {
    const std::string asReadings = FormatNumber(value, readingsPattern),
                      asDistances = FormatNumber(value, "###0.##");
    if (form == RunningTotalsForm::Distances) box = asDistances;
    else if (form == RunningTotalsForm::Readings || (box != asReadings && box != asDistances))
      box = asReadings;
  };
  put(r.txtTotDist, s.fsDist + s.bsDist, "###0.0");
  put(r.txtImbal, s.bsDist - s.fsDist, "##0.0");
}

bool RunningHasReadings(const ResetRunning& r) {
  bool backsight = false, foresight = false;
  for (std::size_t i = 0; i < 9; ++i) {
    backsight = backsight || !TrimBlanks(r.txtPlus[i]).empty();
    foresight = foresight || !TrimBlanks(r.txtMinus[i + 1]).empty();
  }
  return backsight && foresight;
}

std::vector<RunningSetupGap> RunningSetupGaps(const ResetRunning& r) {
  // The points of the running as the table carries its heights of
  // instrument (RunningHIBefore): row 1, then every row holding a reading,
  // over rows left empty. Each point to the next is a set-up: the backsight
  // in the first, the foresight in the second. Row 1 has no foresight and
  // row 10 no backsight.
  const auto given = [](const std::string& text) { return !TrimBlanks(text).empty(); };
  const auto plus = [&](std::size_t i) { return i < 9 && given(r.txtPlus[i]); };
  const auto minus = [&](std::size_t i) { return i > 0 && given(r.txtMinus[i]); };
  std::vector<RunningSetupGap> gaps;
  std::size_t from = 0;
  for (std::size_t to = 1; to < 10; ++to) {
    if (!plus(to) && !minus(to)) continue;
    if (!plus(from)) gaps.push_back({from + 1, false});
    if (!minus(to)) gaps.push_back({from + 1, true});
    from = to;
  }
  // A backsight on the last point looks at nothing.
  if (plus(from)) gaps.push_back({from + 1, true});
  return gaps;
}

RunningSums SumRunning(const ResetRunning& r) {
  // Sums over the boxes given: a blank box adds nothing.
  const auto add = [](float& sum, const std::string& box) {
    if (const std::optional<double> v = TakenValue(box)) sum += static_cast<float>(*v);
  };
  RunningSums s;
  for (std::size_t i = 0; i < 9; ++i) {
    add(s.plus, r.txtPlus[i]);
    add(s.bsDist, r.txtBSDist[i]);
  }
  for (std::size_t i = 1; i < 10; ++i) {
    add(s.minus, r.txtMinus[i]);
    add(s.fsDist, r.txtFSDist[i]);
  }
  return s;
}

ThreeWireResult ThreeWire(const std::string& top, const std::string& middle,
                          const std::string& bottom) {
  // Typed wires (the dialog's own filter takes digits and "." only); the
  // dialog tells a wire left blank apart before it takes the result.
  const double t = Val(top), m = Val(middle), b = Val(bottom);
  const double mean = (m + t + b) / 3;
  ThreeWireResult r;
  if (std::fabs(mean - m) > 0.5) return r;
  r.ok = true;
  r.mean = FormatNumber(mean, "#0.0000");
  r.dist = FormatNumber((t - b) * 100, "##0.0");
  return r;
}

// --- The general-information form's tables -----------------------------------------------------

std::vector<std::string> ResetStates(const std::vector<std::string>& countryLines) {
  std::vector<std::string> states;
  bool us = false;
  for (const std::string& raw : countryLines) {
    const std::string l = TrimBlanks(raw);
    const std::string_view kind = MidText(l, 1, 2);
    if (kind == "RA") us = MidText(l, 5, 2) == "US";
    else if (us && kind == "RB") states.emplace_back(MidText(l, 5));
  }
  return states;
}

std::vector<std::string> ResetCounties(const std::vector<std::string>& countryLines,
                                       const std::string& state) {
  std::vector<std::string> counties;
  bool inState = false;
  for (const std::string& raw : countryLines) {
    const std::string l = TrimBlanks(raw);
    const std::string_view kind = MidText(l, 1, 2);
    if (kind == "RA" || kind == "RB") inState = kind == "RB" && MidText(l, 5, 2) == state;
    else if (inState && kind == "RC") counties.emplace_back(MidText(l, 9));
  }
  return counties;
}

std::vector<std::string> ContribCodes(const std::vector<std::string>& contribLines) {
  std::vector<std::string> codes;
  for (const std::string& l : contribLines) codes.emplace_back(MidText(l, 2, 6));
  return codes;
}

std::string ContribName(const std::vector<std::string>& contribLines, const std::string& code) {
  const std::string wanted = TrimBlanks(code);
  for (const std::string& raw : contribLines) {
    const std::string l = TrimBlanks(raw);
    if (TrimBlanks(MidText(l, 2, 6)) == wanted) return std::string(MidText(l, 8));
  }
  return {};
}

std::vector<std::string> DatumCodes(const std::vector<std::string>& datumLines) {
  std::vector<std::string> codes;
  for (const std::string& l : datumLines) codes.emplace_back(MidText(l, 1, 2));
  return codes;
}

bool StateResetCode(const std::vector<std::string>& lines, const std::string& state,
                    std::string& code, std::string& accession) {
  for (const std::string& l : lines)
    if (MidText(l, 17, 2) == state) {
      code = std::string(MidText(l, 22, 3));
      accession = std::string(MidText(l, 27, 6));
      return true;
    }
  return false;
}

std::vector<ResetProjectMark> ResetProjectMarks(const std::string& desPath, std::string& error) {
  std::vector<ResetProjectMark> marks;
  error.clear();
  std::string bytes;
  if (std::string why = ReadWholeFile(desPath, bytes); !why.empty()) {
    error = why;
    return marks;
  }
  // A project emptied or cut short between records has no marks to pick:
  // it is named, not taken for a project without marks.
  if (bytes.size() < kDescRecordLength || bytes.size() % kDescRecordLength != 0) {
    error = CouldNotReadMessage(desPath, kMsgCorrupted);
    return marks;
  }
  DescRecord rec;
  for (std::size_t at = kDescRecordLength; at + kDescRecordLength <= bytes.size();
       at += kDescRecordLength) {
    SetRecordBytes(rec, std::string_view(bytes).substr(at, kDescRecordLength));
    if (TrimBlanks(rec.SSN.view()).empty()) continue;
    // The height as stored, with its units: a box shows it in its own.
    marks.push_back({TrimBlanks(rec.Designation.view()), rec.OrthoHeight.str(), rec.DateSet.str(),
                     rec.PID.str(), TrimBlanks(rec.SSN.view()), TrimBlanks(BlankNuls(rec.VDatum.view())),
                     HeightUnitsAreFeet(rec.OrthoHeightUnits.view())});
  }
  return marks;
}

std::string ResetMarkHeightIn(const ResetProjectMark& mark, std::string_view unitsBox) {
  const bool feet = TrimBlanks(unitsBox) == "F";
  // A stored text that is no number (a lone ".") is no height in any unit.
  if (feet == mark.heightInFeet) return IsHeightNumber(mark.orthoHeight) ? mark.orthoHeight : std::string();
  const std::optional<double> metres = HeightInMetres(mark.orthoHeight, mark.heightInFeet ? "FT" : "M");
  if (!metres) return {};
  return FormatNumber(feet ? *metres * kSurveyFeetPerMeter : *metres, "###0.000");
}

std::string ResetMarkDatumNote(const ResetProjectMark& mark, std::string_view resetDatum) {
  if (!HeightOnOtherDatum(mark.vDatum, resetDatum)) return {};
  return OtherDatumNote(static_cast<int>(TakenValue(mark.ssn).value_or(0)), mark.vDatum, resetDatum);
}

std::string ResetMarkHeightOn(const ResetProjectMark& mark, std::string_view unitsBox, std::string_view resetDatum) {
  if (!ResetMarkDatumNote(mark, resetDatum).empty()) return {};
  return ResetMarkHeightIn(mark, unitsBox);
}

std::string DesignationKeyMessage(std::string_view text, int& code) {
  std::string message;
  const char last = text.empty() ? '\0' : text.back();
  if (text.size() >= 50) message = "Maximum 50 characters allowed!";
  if (code == 0 || code == 8 || code == 13) return message;
  if (code >= 'a' && code <= 'z') code -= 32;
  if (code == ' ') {
    if (last == ' ') message = "Double blanks not allowed!";
    else if (last == '.') message = "Space not allowed after a decimal!";
  } else if (code == '-') {
    if (!text.empty()) message = "Not allowed except as first character!";
  } else if (code == '+' || code == '/' || code == '=') {
    if (last == ' ') message = "This character cannot follow a space!";
    if (last == '.') message = "A digit must follow a decimal!";
  } else if (code == '.') {
    if (!(last >= '0' && last <= '9')) message = "A digit must precede a decimal!";
    if (last == '.') message = "A digit must follow a decimal!";
  } else if (code >= '0' && code <= '9') {
  } else if (code >= 'A' && code <= 'Z') {
    if (last == '.') message = "A digit must follow a decimal!";
  } else {
    message = "Invalid character!";
  }
  return message;
}
