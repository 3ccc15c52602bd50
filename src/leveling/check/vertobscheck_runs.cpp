// The setup (*40*), running (*41*), crossing (*42*) and correction (*43*)
// records: the order flags, the point bookkeeping of the checks after the
// last line, the running keys of the overlap test and the runnings that no
// correction record follows.
#include <algorithm>

#include <cmath>

#include "leveling/build/vertobsrecord.h"
#include "leveling/check/datediscontinuity.h"
#include "leveling/check/fieldvalidators.h"
#include "leveling/check/vertobschecker.h"
#include "leveling/refraction/timezones.h"
#include "leveling/translate/equipment.h"
#include "lumbrate/marktable.h"
#include "platform/oldtext.h"
#include "store/texthelpers.h"

namespace {

// A maker as the equipment rules compare it: WILD is LEICA, TRIMBLE is ZEISS.
std::string Maker(const std::string& text) {
  const std::string m = TrimBlanks(text);
  if (m.find("WILD") != std::string::npos) return "LEICA";
  if (m.find("TRIMBLE") != std::string::npos) return "ZEISS";
  return m;
}

bool IsUpper(const std::string& c) { return c.size() == 1 && c[0] >= 'A' && c[0] <= 'Z'; }

// Hours of an hhmm text: hh + mm / 60.
double Hours(const std::string& hhmm) { return Val(MidText(hhmm, 1, 2)) + Val(MidText(hhmm, 3)) / 60.0; }

}  // namespace

const std::string& VertObsChecker::NextRecord() const {
  static const std::string kNone;
  const auto next = static_cast<std::size_t>(lngLine + 1);
  return next < strRecords.size() ? strRecords[next] : kNone;
}

void VertObsChecker::NotePointsOf(int from, int to, bool running) {
  for (int p : {from, to}) {
    if (p < 0 || p >= kSpsnCount) continue;
    const auto i = static_cast<std::size_t>(p);
    ++intRunEnds[i];
    if (running) blnPointUsed[i] = true;
    intMinPoint = std::min(intMinPoint, p);
  }
  if (from >= 0) blnIsFromPoint[static_cast<std::size_t>(from)] = true;
  if (to >= 0) blnIsToPoint[static_cast<std::size_t>(to)] = true;
  if (from >= 0) intFromPoint = from;
  if (to >= 0) intToPoint = to;
}

void VertObsChecker::CheckSetupRecord() {
  const VertObsRecord next(NextRecord());
  if (next.Kind() == "*41*" || next.Kind() == "*42*") intFromPoint = static_cast<int>(next.Number(17, 4));
  blnSetupSeen = true;
  sngUpperProbe = sngLowerProbe = 0;
  strInstSerial0 = Cols(20, 8);

  if (!blnLineSeen) Error(1, 80, "*10* record missing or record out of order");
  if (Trimmed(11, 6).empty()) {
    Error(11, 6, "Date blank");
  } else if (const double day = RunningDateDay(Cols(11, 6)); day == 0) {
    Error(11, 6, "Invalid date");
  } else {
    dtmSetup = day;
    if (day > dtmFieldEnd)
      Error(11, 6, "Collimation date after project completion date (" + FormatDate(dtmFieldEnd, "yyyymmdd") +
                       ")");
    if (day < dtmPrevSetup) Error(11, 6, "Record(s) not in chronological order");
    dtmPrevSetup = day;
  }

  // Instrument.
  const double instCode = Val(Cols(17, 3));
  if (instCode < 200 || instCode > 299) Error(17, 3, "Invalid instrument code");
  blnNotDigital = instCode < 242 || instCode > 249;
  strInstSerial[0] = Cols(20, 8);
  if (Trimmed(20, 8).empty()) {
    Error(20, 8, "Instrument serial number blank");
  } else {
    std::string line, message;
    LookupInstrument(Trimmed(20, 8), line, message);
    if (!message.empty()) {
      Error(20, 8, message);
      sngStadiaFactor[0] = 100;
    } else {
      strInstCode[0] = MidText(line, 11, 3);
      sngStadiaFactor[0] = static_cast<float>(Val(MidText(line, 78, 3)));
      strInstMaker = Maker(std::string(MidText(line, 22, 16)));
      if (Cols(17, 3) != FitText(MidText(line, 11, 3), 3))
        Error(17, 3, "Instrument code does not match instrument code in inst.dat file");
    }
  }

  const std::string flag = Cols(28, 1);
  if (flag != "M" && flag != " ") Error(28, 1, "Invalid micrometer flag");
  if (flag == "M" && !blnNotDigital)
    Error(28, 1, "Micrometer flag 'M' not allowed with digital levels");
  else if (flag != "M" && Cols(29, 3) == "316")
    Warning(28, 1, "Micrometer flag 'M' expected with this equipment");

  // Rods. A rod missing from Rods.dat is reported once; its table rules are
  // left out (there is no table line of this rod to test against).
  for (int rod : {1, 2}) {
    const int codeCol = rod == 1 ? 29 : 40, serialCol = rod == 1 ? 32 : 43;
    const std::string n = std::to_string(rod);
    const double code = Val(Cols(codeCol, 3));
    if (rod == 2 && Trimmed(codeCol, 3).empty())
      Error(codeCol, 3, "Rod 2 code blank");
    else if (code < 300 || code > 399)
      Error(codeCol, 3, "Invalid rod " + n + " code");
    (rod == 1 ? strRod1Serial : strRod2Serial)[0] = Cols(serialCol, 8);
    if (Trimmed(serialCol, 8).empty()) {
      if (rod == 1)
        Error(serialCol, 8, "Rod 1 serial number blank");
      else
        Warning(serialCol, 8, "Rod 2 serial number blank");
      continue;
    }
    std::string line, message;
    LookupRod(Trimmed(serialCol, 8), rod, line, message);
    if (!message.empty()) {
      Error(serialCol, 8, message);
      continue;
    }
    if (Cols(codeCol, 3) != FitText(strRodCode[static_cast<std::size_t>(rod)], 3))
      Error(codeCol, 3, "Rod " + n + " code does not match rod " + n + " serial number");
    const std::string calibrated = std::string(MidText(line, 102, 6));
    if (!TrimBlanks(calibrated).empty()) {
      const double day = RunningDateDay(calibrated);
      if (day > 0 && dtmSetup < day) Warning(11, 6, "No calibration for rod " + n + " prior to run date");
    }
    if (!blnNotDigital && Maker(std::string(MidText(line, 73, 16))) != strInstMaker)
      Error(codeCol, 3, "Rod " + n + " manufacturer does not match instrument manufacturer");
  }

  // Heights (centimetres).
  const double hi = Val(Cols(51, 3));
  if (hi < 100 || hi > 220) Error(51, 3, "Invalid height of instrument");
  const std::string upper = Cols(54, 3), lower = Cols(57, 3), middle = Cols(60, 3);
  const bool upperNumeric = IsNumericText(upper), lowerNumeric = IsNumericText(lower),
             middleNumeric = IsNumericText(middle);
  if (upperNumeric) sngUpperProbe = static_cast<float>(Val(upper));
  if (lowerNumeric) sngLowerProbe = static_cast<float>(Val(lower));
  if (middleNumeric) sngMiddleProbe = static_cast<float>(Val(middle));
  if (!TrimBlanks(upper).empty() && !upperNumeric) Error(54, 3, "Invalid upper probe height");
  if (upperNumeric && sngUpperProbe < 120)
    Warning(54, 3, "Upper probe height is below expected min of 120 cm");
  if (upperNumeric && sngUpperProbe > 400)
    Warning(54, 3, "Upper probe height is above expected max of 400 cm");
  if (!TrimBlanks(lower).empty() && lower != "  0" &&
      (!lowerNumeric || sngLowerProbe == 0 || sngLowerProbe > 400))
    Error(57, 3, "Invalid lower probe height");
  if (!TrimBlanks(middle).empty() && (!middleNumeric || sngMiddleProbe > 400))
    Error(60, 3, "Invalid middle probe height");
  if (sngLowerProbe > sngUpperProbe) Error(54, 6, "Lower probe height > upper probe height");
  if (!Trimmed(63, 2).empty()) Error(63, 2, "Non-blank");

  if (strOrder != "3") {
    strCollValue = Trimmed(65, 5);
    if (strCollValue.empty())
      Warning(65, 5, "Collimation value blank");
    else if (std::fabs(Val(strCollValue)) > 0.05)
      Warning(65, 5, "Collimation value exceeds allowable");
    const std::string zone = Cols(70, 1);
    if (zone == " ") {
      Error(70, 1, "Time zone blank");
    } else if (!IsUpper(zone)) {
      Error(70, 1, "Invalid time zone");
    } else if (intFromPoint >= 0 && intFromPoint < kSpsnCount) {
      const auto p = static_cast<std::size_t>(intFromPoint);
      std::string zone1, zone2, message;
      int16_t daylight = 0;
      DetermineTimeZone(strMarkCountry[p], strMarkState[p], strMarkCounty[p], dtmSetup, zone1, zone2,
                        daylight, message);
      if (message.empty() && !zone1.empty() && zone != zone1 && zone != zone2)
        Warning(70, 1, "Time zone may be in error");
    }
    const std::string time = Trimmed(71, 4);
    if (time.empty()) {
      Error(71, 4, "Time blank");
    } else if (!IsValidHhmm(time)) {
      Error(71, 4, "Invalid time");
    } else {
      dblCollTime = Hours(time);
      if (dblCollTime < 5) Warning(71, 4, "Time of collimation < 0500 - may be PM rather than 24-hour time");
    }
  }
  if (!Trimmed(75, 6).empty()) Error(75, 6, "Non-blank.");

  if (next.Kind() == "*41*") strNextObserver = next.Cols(78, 3);
  blnRunningSeen = blnCorrectionSeen = false;
}

void VertObsChecker::CheckRunningRecord() {
  blnRunningSeen = true;
  // The last record, or one not followed by its *43*, is listed after the
  // last line.
  const auto next = static_cast<std::size_t>(lngLine + 1);
  if (next >= strRecords.size() || VertObsRecord(strRecords[next]).Kind() != "*43*")
    blnNo43Pending[static_cast<std::size_t>(lngLine)] = true;
  strRunningKeys.push_back(FitText(strRecord, 80) + FitText(strInstSerial0, 8) + Cols(11, 6) +
                           Cols(26, 4));
  NotePointsOf(SpsnValue(Cols(17, 4)), SpsnValue(Cols(21, 4)), true);
}

void VertObsChecker::CheckCrossingRecord() {
  blnCrossingSeen = true;
  NotePointsOf(SpsnValue(Cols(17, 4)), SpsnValue(Cols(21, 4)), false);
}

void VertObsChecker::CheckCorrectionRecord() { blnCorrectionSeen = true; }
