/*
 * Builds the lines of text for a leveling section: heading, running lines, totals, and the
 * warnings on dates, misclosure and distance. The functions only compute and return text, or edit
 * a line passed in; putting the lines out is left to the caller. Marks are looked up by SSN in the
 * shared mark table, which must be filled first. Values stand in fixed columns that several
 * functions share, so a changed width in one shifts the figures against the others. A warning that
 * does not apply comes back as an empty string.
 */
#include "leveling/build/sectionblock.h"

#include <cmath>
#include <optional>

#include "leveling/common/calcs.h"
#include "leveling/common/jobrules.h"
#include "leveling/common/marktable.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/texthelpers.h"

namespace {

// A number as the old print statement put it between texts: a blank (or the
// minus) in front, one blank behind.
std::string Printed(int n) { return (n < 0 ? "" : " ") + std::to_string(n) + " "; }

// Pads `line` with blanks up to column `column` (1-based) and appends text.
void At(std::string& line, std::size_t column, const std::string& text) {
  // Only a short line is padded. One already past the column is not cut, so the text lands further
  // right; calls must go from left to right.
  if (line.size() < column - 1) line.resize(column - 1, ' ');
  line += text;
}

}  // namespace

std::string SectionDashLine() {
  std::string line = "--";
  for (int i = 0; i < 30; ++i) line += "  --";
  return line;
}

std::string SectionPointHead(int ssn) {
  // An SSN outside the table still gets its number, with blank PID and designation fields, instead
  // of an out-of-bounds read.
  const bool inTable = ssn >= 0 && ssn < kMarkTableSize;
  return FormatNumber(ssn, "0000") + " " + PadField(inTable ? strMarkPid[ssn] : "", 7) +
         PadField(inTable ? strMarkDesig[ssn] : "", 31);
}

// Columns 1 to 89 stay, the two values take 90 to 106, and after one blank the old text from
// column 108 (20 characters at most) returns to its place. A line shorter than 89 is not padded,
// so the values would move left.
void PutSectionValues(std::string& line2, float SectionFBDiff, float SectionElevDiff) {
  const std::string tail = line2.size() > 107 ? line2.substr(107, 20) : std::string();
  line2 = line2.substr(0, std::min<std::size_t>(89, line2.size())) +
          PadFormat(SectionFBDiff, "##0.00 ") + PadFormat(SectionElevDiff, "###0.00000") + " " + tail;
}

std::string RunningLineText(const std::string& record, const RunningLineValues& v) {
  const std::string date(MidText(record, 11, 6));
  // The century of the year given; a date left blank gets none (it was
  // shown "20" before its blanks).
  const std::optional<double> year = TakenValue(MidText(record, 11, 2));
  // Years 51 to 99 become 19xx and 00 to 50 become 20xx. Two blanks stand in for a missing century
  // so that the later columns hold.
  std::string text = (!year ? "  " : *year > 50 ? "19" : "20") + date + " ";
  text += std::string(MidText(record, 26, 2)) + ":" + std::string(MidText(record, 28, 2));
  text += v.forward ? " F " : " B ";
  text += PadFormat(v.temperature, "##0.0 ");
  text += PadFormat(v.distance, "#0.000 ");
  text += PadFormat(v.elevDiff, "###0.00000");
  // Both flags take the same width set or unset, which keeps the set number in its column.
  text += v.uncorrected ? "  *" : "   ";
  text += v.noRefraction ? "@ " : "  ";
  text += std::string(30, ' ');
  text += std::to_string(v.setNumber) + " " + v.spurCode;
  if (v.spurCode == "S") text += " " + FormatNumber(v.spurLevel, "0");
  return text;
}

std::string DateDiscontinuityLine(int SectionNo, double firstDate, double lastDate,
                                  double previousFirst, double previousLast) {
  // The first section has no predecessor, and a previous section without dates gives nothing to
  // compare.
  if (SectionNo <= 1 || previousLast == kNoSectionDate) return "";
  double days = 0;
  // Exactly 14 days passes: with the previous section ending on day 100, a start on day 114 is
  // quiet and one on day 115 reports 15 days. The second test covers a section run before the
  // previous one; overlapping dates give no line.
  if (firstDate > previousLast + 14)
    days = firstDate - previousLast;
  else if (lastDate + 14 < previousFirst)
    days = previousFirst - lastDate;
  else
    return "";
  const std::string stars(38, '*');
  return stars + " WARNING - LEVELING DATE DISCONTINUITY (" + FormatNumber(days, "0") + " Days) " +
         stars;
}

std::string SectionTotalsLine(float cumDistance, float cumFBDiff, double cumHeight,
                              bool hasPubElev, const std::string& pubElev) {
  std::string line;
  // Columns 90, 97 and 108 match those PutSectionValues fills, so totals stand under the section
  // values.
  At(line, 67, PadFormat(cumDistance, "#0.000"));
  At(line, 90, PadFormat(cumFBDiff, "##0.00"));
  At(line, 97, PadFormat(cumHeight, "###0.00000"));
  if (hasPubElev) At(line, 108, PadFormat(std::string_view(pubElev), "###0.0000"));
  return line;
}

std::string MisclosureLine(int fromSSN, int toSSN, const std::string& strSectionMisclosure,
                           double lastRunningKm, float SectionFBDiff) {
  // A factor left blank (Defaults.txt gave none) is no tolerance of 0 mm:
  // the section is not compared, and the line says so.
  const std::optional<double> factor = TakenValue(strSectionMisclosure);
  if (!factor)
    return "From" + Printed(fromSSN) + "To" + Printed(toSSN) +
           "Tolerance not checked: the section misclosure factor is blank";
  // The tolerance grows with the square root of the distance: a factor of 3 over 4 km allows 6 mm.
  // A difference equal to it passes.
  const float allowed = static_cast<float>(*factor * std::sqrt(std::fabs(lastRunningKm)));
  if (!(std::fabs(SectionFBDiff) > allowed)) return "";
  return "From" + Printed(fromSSN) + "To" + Printed(toSSN) + "Tolerance (" +
         FormatNumber(allowed, "##.#") + ") exceeded";
}

std::string OtherSideLatitudeLetter(int ssn) {
  if (ssn < 0 || ssn >= kMarkTableSize) return {};
  return dblMarkLat[ssn] < 0 ? "S" : "";
}

// Longitudes in the table count west as positive, so a negative one is east.
std::string OtherSideLongitudeLetter(int ssn) {
  if (ssn < 0 || ssn >= kMarkTableSize) return {};
  return dblMarkLon[ssn] < 0 ? "E" : "";
}

// A missing position at either end returns early, with no distances line. A failed conversion does
// not stop the check: its message is kept and the line is still built.
SectionDistanceCheck CheckSectionDistance(int fromSSN, int toSSN, float SectionDistance) {
  SectionDistanceCheck check;
  for (int ssn : {fromSSN, toSSN}) {
    const bool inTable = ssn >= 0 && ssn < kMarkTableSize;
    if (!inTable || TrimBlanks(strMarkPos[ssn]).empty()) {
      check.ErrMsg = "No geographic position found for " + FormatNumber(ssn, "0000");
      check.positionMissing = true;
      return check;
    }
  }
  // Each conversion's failure is kept (the first one), not only the last.
  double angles[4] = {};
  int k = 0;
  // Each end on its own side of the equator and of Greenwich.
  for (int ssn : {fromSSN, toSSN}) {
    const std::string& pos = strMarkPos[ssn];
    const double sides[2] = {dblMarkLat[ssn], dblMarkLon[ssn]};
    int axis = 0;
    // The first six characters are the latitude and the rest the longitude, so the angles fill in
    // the order GeographicInverse takes them: from latitude, from longitude, to latitude, to
    // longitude.
    for (std::string text : {pos.substr(0, 6), pos.size() > 6 ? pos.substr(6) : std::string()}) {
      std::string error;
      DMSToRad(text, angles[k], error);
      angles[k] = OnSideOf(angles[k], sides[axis++]);
      ++k;
      if (check.ErrMsg.empty()) check.ErrMsg = error;
    }
  }
  double az12 = 0, az21 = 0, metres = 0;
  if (std::string error = GeographicInverse(angles[0], angles[1], angles[2], angles[3], az12, az21,
                                            metres);
      !error.empty() && check.ErrMsg.empty())
    check.ErrMsg = error;
  const double computed = metres / 1000.0;
  const std::string& toPos = strMarkPos[toSSN];
  std::string line;
  At(line, 3, FormatNumber(fromSSN, "0000"));
  At(line, 9, FormatNumber(toSSN, "0000"));
  At(line, 24, toPos.substr(0, 6));
  // Under the heading's north and west, a mark on the other side shows its
  // letter after the figures.
  if (const std::string letter = OtherSideLatitudeLetter(toSSN); !letter.empty()) At(line, 30, letter);
  At(line, 38, toPos.size() > 6 ? toPos.substr(6) : std::string());
  if (const std::string letter = OtherSideLongitudeLetter(toSSN); !letter.empty()) At(line, 45, letter);
  At(line, 56, PadFormat(SectionDistance, "#0.00"));
  At(line, 68, PadFormat(computed, "#0.00"));
  // The limit is a fixed 0.2 km whatever the section's length: 1.50 measured against 1.25 computed
  // gets the star and the error line.
  if (std::fabs(SectionDistance - computed) > 0.2) {
    line += " *";
    check.errLine = "From" + Printed(fromSSN) + "To" + Printed(toSSN) + "- Inverse (" +
                    FormatNumber(computed, "#0.000") + ")  Does not check measured (" +
                    FormatNumber(SectionDistance, "#0.000") + ")";
  }
  check.distancesLine = line;
  return check;
}
