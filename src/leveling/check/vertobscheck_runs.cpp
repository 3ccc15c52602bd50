// The setup (*40*), running (*41*), crossing (*42*) and correction (*43*)
// records: the order flags, the point bookkeeping of the checks after the
// last line, the running keys of the overlap test and the runnings that no
// correction record follows.
#include <algorithm>
#include <tuple>

#include <cmath>

#include "leveling/build/vertobsrecord.h"
#include "leveling/check/datediscontinuity.h"
#include "leveling/check/fieldvalidators.h"
#include "leveling/check/vertobschecker.h"
#include "leveling/build/timefields.h"
#include "leveling/refraction/timezones.h"
#include "leveling/translate/equipment.h"
#include "leveling/common/calcs.h"
#include "leveling/common/jobrules.h"
#include "leveling/common/marktable.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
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

// Hours of a time that passed IsValidHhmm: hh + mm / 60 (four digits read
// directly). Such a time is four characters trimmed, so neither half is
// blank.
double Hours(std::string_view hhmm) {
  if (hhmm.size() == 4 && std::all_of(hhmm.begin(), hhmm.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return (hhmm[0] - '0') * 10 + (hhmm[1] - '0') + ((hhmm[2] - '0') * 10 + (hhmm[3] - '0')) / 60.0;
  return TakenValue(MidText(hhmm, 1, 2)).value_or(0) + TakenValue(MidText(hhmm, 3)).value_or(0) / 60.0;
}

// A character of a record; "" past its end (so it is neither blank nor any code).
std::string_view Char(const std::string& rec, int col) {
  return rec.size() >= static_cast<std::size_t>(col) ? std::string_view(rec).substr(static_cast<std::size_t>(col - 1), 1)
                                                      : std::string_view();
}

bool IsDistanceUnit(std::string_view u) {
  return u == "MT" || u == "KM" || u == "FT" || u == "KF" || u == "YD" || u == "SM";
}

int64_t PairKey(int a, int b) {
  return static_cast<int64_t>(std::min(a, b)) * 100000 + std::max(a, b);
}

}  // namespace

double VertObsChecker::RecordDateDay() {
  const std::string_view text = RecordView(strRecord).In(11, 6);
  if (text.size() != 6 || text != lastDateText_) {
    lastDateText_ = Cols(11, 6);
    lastDateDay_ = RunningDateDay(lastDateText_);
  }
  return lastDateDay_;
}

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
  const RecordView next(NextRecord());
  // A blank starting point is none: the time-zone rule below has no mark
  // to look up (it is no point 0).
  if (next.Kind() == "*41*" || next.Kind() == "*42*") {
    const auto from = next.Taken(17, 4);
    intFromPoint = from ? static_cast<int>(*from) : kNoPoint;
  }
  blnSetupSeen = true;
  sngUpperProbe = sngLowerProbe = 0;
  strInstSerial0 = Cols(20, 8);

  if (!blnLineSeen) Error(1, 80, "*10* record missing or record out of order");
  if (Blank(11, 6)) {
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
  // A blank code is no code: invalid, and no digital level.
  const auto instCode = TakenValue(Cols(17, 3));
  if (!instCode || *instCode < 200 || *instCode > 299) Error(17, 3, "Invalid instrument code");
  blnNotDigital = !instCode || *instCode < 242 || *instCode > 249;
  strInstSerial[0] = Cols(20, 8);
  if (Blank(20, 8)) {
    Error(20, 8, "Instrument serial number blank");
  } else {
    std::string line, message;
    LookupInstrument(ItemCode(Cols(17, 3)), Trimmed(20, 8), line, message);
    if (!message.empty()) {
      // Its runnings' stadia sums have no length (RunningLengthOf).
      Error(20, 8, message);
      sngStadiaFactor[0] = 100;
    } else {
      strInstCode[0] = MidText(line, 11, 3);
      // A factor the table leaves blank is none: 0, as SetupEquipmentOf
      // tells it (noFactor).
      sngStadiaFactor[0] = static_cast<float>(TakenValue(MidText(line, 78, 3)).value_or(0));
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
    const auto code = TakenValue(Cols(codeCol, 3));
    if (rod == 2 && !code)
      Error(codeCol, 3, "Rod 2 code blank");
    else if (!code || *code < 300 || *code > 399)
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
    LookupRod(ItemCode(Cols(codeCol, 3)), Trimmed(serialCol, 8), rod, line, message);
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

  // The runnings below take the stadia factor of this instrument and the
  // units of rod 1, whichever rod was looked up last.
  setup_ = SetupEquipmentOf(strRecord);
  noFactorTold_ = false;

  // Heights (centimetres).
  // A blank height of instrument is none, and so invalid.
  const auto hi = TakenValue(Cols(51, 3));
  if (!hi || *hi < 100 || *hi > 220) Error(51, 3, "Invalid height of instrument");
  const std::string upper = Cols(54, 3), lower = Cols(57, 3), middle = Cols(60, 3);
  const bool upperNumeric = IsNumericText(upper), lowerNumeric = IsNumericText(lower),
             middleNumeric = IsNumericText(middle);
  // A numeric field is never blank.
  if (upperNumeric) sngUpperProbe = static_cast<float>(*TakenValue(upper));
  if (lowerNumeric) sngLowerProbe = static_cast<float>(*TakenValue(lower));
  if (middleNumeric) sngMiddleProbe = static_cast<float>(*TakenValue(middle));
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
  if (!Blank(63, 2)) Error(63, 2, "Non-blank");

  if (strOrder != "3") {
    strCollValue = Trimmed(65, 5);
    if (strCollValue.empty())
      Warning(65, 5, "Collimation value blank");
    else if (const std::optional<double> c = TakenValue(strCollValue); c && std::fabs(*c) > 0.05)
      Warning(65, 5, "Collimation value exceeds allowable");
    const std::string zone = Cols(70, 1);
    if (zone == " ") {
      Error(70, 1, "Time zone blank");
    } else if (!IsUpper(zone)) {
      Error(70, 1, "Invalid time zone");
    } else if (intFromPoint >= 0 && intFromPoint < kSpsnCount) {
      // The running the record heads decides, by its time on the setup's day.
      const ZoneLetterTable::Answer* a =
          ZoneOf(static_cast<std::size_t>(intFromPoint), dtmSetup, ZoneDeciderOf(strRecord, NextRecord()).hhmm);
      if (a && a->message.empty() && !a->zone1.empty() && zone != a->zone1 && zone != a->zone2)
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
  if (!Blank(75, 6)) Error(75, 6, "Non-blank.");

  if (next.Kind() == "*41*") strNextObserver = next.Cols(78, 3);
  blnRunningSeen = blnCorrectionSeen = false;
}

// ---- What a running and a crossing share --------------------------------------

namespace {

const PassTexts kRunningTexts = {
    "Running date blank", "Running date does not match date in *40* record", "*40* record not found",
    "Running date", "Invalid running date", "Invalid SPSN.", "running", "Invalid time",
    "Starting time < 0500 - may be PM rather than 24-hour time"};
const PassTexts kCrossingTexts = {
    "Crossing date blank.", "Date of crossing does not match date of *40* record", nullptr, "Crossing date",
    "Invalid crossing date", "Invalid SPSN", "crossing", "Invalid ending time of crossing",
    "Starting time < 0500 - may be PM rather than 24-hour time."};

}  // namespace

void VertObsChecker::PassDateRules(const PassTexts& t) {
  const bool blank = Blank(11, 6);
  const double day = blank ? 0 : RecordDateDay();
  if (blank) Error(11, 6, t.dateBlank);
  if (day > 0) {
    if (day != dtmSetup) {
      if (blnSetupSeen || !t.setupMissing)
        Error(11, 6, t.dateMismatch);
      else
        Error(1, 80, t.setupMissing);
    }
    if (day < dtmFieldStart)
      Error(11, 6, std::string(t.dateName) + " precedes start of field work date in *10* record (" +
                       FormatDate(dtmFieldStart, "yyyymmdd") + ")");
    else if (day > dtmFieldEnd)
      Error(11, 6, std::string(t.dateName) + " after completion of field work date in *10* record (" +
                       FormatDate(dtmFieldEnd, "yyyymmdd") + ")");
    if (day < dtmPrevSetup) Error(11, 6, "Record(s) not in chronological order");
    dtmPrevSetup = dtmRunning = day;
  } else if (!blank) {
    Error(11, 6, t.invalidDate);
  }
}

void VertObsChecker::SameSpsnRule() {
  // The two numbers as read, valid or not. A blank one (listed as invalid)
  // is no number 0: it is the same only as the other left blank.
  const RecordView rec(strRecord);
  const auto from = rec.Taken(17, 4), to = rec.Taken(21, 4);
  if ((!from && !to) || (from && to && *from == *to)) Error(17, 8, "Starting and ending SPSN are the same");
}

std::pair<std::size_t, std::size_t> VertObsChecker::PassPointRules(const PassTexts& t, bool running) {
  // An SPSN outside 0-9999 is no SPSN either.
  const int from = SpsnValue(Cols(17, 4)), to = SpsnValue(Cols(21, 4));
  if (from <= 0) Error(17, 4, t.invalidFrom);
  if (to <= 0) Error(21, 4, "Invalid SPSN");
  SameSpsnRule();
  NotePointsOf(from > 0 ? from : -1, to > 0 ? to : -1, running);
  return {static_cast<std::size_t>(std::clamp(intFromPoint, 0, kSpsnCount - 1)),
          static_cast<std::size_t>(std::clamp(intToPoint, 0, kSpsnCount - 1))};
}

void VertObsChecker::PassTimeRules(const PassTexts& t) {
  const std::string kind = t.kind;
  const std::string_view start = TrimmedView(26, 4), end = TrimmedView(30, 4);
  // A blank starting time is no time: neither the ending time nor the
  // correction record's time is compared with another running's. (An
  // invalid one keeps the last valid time.)
  blnRunStartBlank = start.empty();
  if (start.empty()) {
    Error(26, 4, "Time blank");
  } else if (!IsValidHhmm(start)) {
    Error(26, 4, "Invalid time");
  } else {
    dblRunStartTime = Hours(start);
    if (dblRunStartTime < dblCollTime) Error(26, 4, "Starting time of " + kind + " before time of collimation");
    if (dblRunStartTime < 5) Warning(26, 4, t.startEarly);
  }
  if (end.empty()) {
    Error(30, 4, "Time blank");
  } else if (!IsValidHhmm(end)) {
    Error(30, 4, t.invalidEnd);
  } else {
    dblRunEndTime = Hours(end);
    if (!blnRunStartBlank && dblRunEndTime < dblRunStartTime)
      Error(30, 4, "Ending time of " + kind + " before starting time of " + kind);
    if (dblRunEndTime < 5) Warning(30, 4, "Ending time < 0500 - may be PM rather than 24-hour time");
  }
}

void VertObsChecker::ElevationDifferenceRules(bool limit) {
  const std::string_view units = RecordView(strRecord).In(66, 2);
  if (units != "MT" && units != "FT" && units != "YD") Error(66, 2, "Invalid elevation difference units");
  const std::string_view dh = TrimmedView(68, 10);
  if (dh.empty())
    Error(68, 10, "Field elevation difference blank");
  else if (!IsNumericText(dh))
    Error(68, 10, "Field elevation difference invalid");
  else if (const double value = *TakenValue(dh); value == 0)
    Warning(68, 10, "Field elevation difference should not be zero");
  else if (limit && std::fabs(value) > 1000)
    Error(68, 10, "Field elevation difference exceeds 1000");
}

void VertObsChecker::CheckRunningRecord() {
  const RecordView rec(strRecord);
  blnRunningSeen = true;
  strRunningKeys += FitText(strInstSerial[0], 8);
  strRunningKeys += rec.Cols(11, 6);
  strRunningKeys += rec.Cols(26, 4);
  lngRunningLines.push_back(lngLine);

  PassDateRules(kRunningTexts);
  const auto [fromIx, toIx] = PassPointRules(kRunningTexts, true);

  // Year set (rules 11, 12). A running with no starting point (blank,
  // after its setup) looks up no mark.
  const bool noStart = intFromPoint == kNoPoint;
  if (!noStart && dtmMarkYearSet[fromIx] != 0) {
    if (dtmRunning < dtmMarkYearSet[fromIx])
      Warning(11, 6, "Running date precedes year point " + FormatNumber(intFromPoint, "0000") + " set (" +
                         FormatDate(dtmMarkYearSet[fromIx], "yyyy") + ")");
    if (dtmRunning < dtmMarkYearSet[toIx])
      Warning(11, 6, "Running date precedes year point " + FormatNumber(intToPoint, "0000") + " set (" +
                         FormatDate(dtmMarkYearSet[toIx], "yyyy") + ")");
  }

  // Time zone (rules 13-15).
  TimeZoneRules(noStart ? std::nullopt : std::optional(fromIx), "Time zone blank.");

  PassTimeRules(kRunningTexts);

  // Air temperatures (rules 24-32).
  const std::string_view scale = Char(strRecord, 34);
  if (scale == " ")
    Error(34, 1, "Temperature scale blank");
  else if (scale != "F" && scale != "C")
    Error(34, 1, "Invalid temperature scale");
  if (scale == "F" || scale == "C") {
    // A blank temperature is none: listed as blank below, graded and
    // compared with nothing.
    const auto s = rec.Taken(35, 4), e = rec.Taken(39, 4);
    const auto celsius = [&](double t) {
      return scale == "F" ? FahrenheitToCelsius(static_cast<float>(t)) : static_cast<float>(t);
    };
    sngRunStartTemp.reset();
    sngRunEndTemp.reset();
    if (s) {
      sngRunStartTemp = celsius(*s);
      if (*sngRunStartTemp < -40 || *sngRunStartTemp > 60)
        Error(35, 4, "Starting temperature out of range");
      else if (*s == 0)
        Warning(35, 4, "Starting temperature exactly zero");
    }
    if (e) {
      sngRunEndTemp = celsius(*e);
      if (*sngRunEndTemp < -40 || *sngRunEndTemp > 60)
        Error(39, 4, "Ending temperature out of range");
      else if (*e == 0)
        Warning(39, 4, "Ending temperature exactly zero");
    }
  }
  // A blank temperature was not taken: it is listed as blank below and
  // compared with nothing (it is no temperature of 0 degrees).
  runStartTempBlank_ = Blank(35, 4);
  if (!runStartTempBlank_ && !Blank(39, 4) && sngRunStartTemp && sngRunEndTemp &&
      std::fabs(*sngRunStartTemp - *sngRunEndTemp) > 20)
    Error(35, 8, "Difference between starting and ending temps exceeds 20 deg C");
  if (Blank(35, 4)) Error(35, 4, "Temperature at starting time blank");
  if (Blank(39, 4)) Error(39, 4, "Temperature at ending time blank");
  // A temperature that holds no number (a lone "." or "-") reads as 0 above.
  if (!Blank(35, 4) && !IsNumericText(TrimmedView(35, 4))) Error(35, 4, "Invalid starting temperature");
  if (!Blank(39, 4) && !IsNumericText(TrimmedView(39, 4))) Error(39, 4, "Invalid ending temperature");

  // Wind and sun (rules 33-36).
  for (const auto& [col, what, lower] : {std::tuple{43, "Wind", "wind"}, std::tuple{44, "Sun", "sun"}}) {
    // Past the end of the record the code is neither blank nor valid.
    const char c = strRecord.size() >= static_cast<std::size_t>(col) ? strRecord[static_cast<std::size_t>(col - 1)] : '\0';
    if (c == ' ')
      Error(col, 1, std::string(what) + " code blank");
    else if (c != '0' && c != '1' && c != '2')
      Error(col, 1, std::string("Invalid ") + lower + " code");
  }

  // Set-ups (rules 37-40).
  const std::string_view setups = TrimmedView(45, 3);
  if (setups.empty()) {
    Error(45, 3, "Number of set-ups is blank");
  } else if (!IsNumericText(setups)) {
    Error(45, 3, "Invalid number of set-ups");
  } else if (const double count = *TakenValue(setups);
             CIntRound(count) % 2 != 0 && strRodCode[1] != "316" && strRod1Serial[0] != strRod2Serial[0]) {
    Warning(45, 3, "Even number of set-ups required with two rods");
  } else if (count == 0) {
    Error(45, 3, "Number of set-ups cannot be zero");
  }

  // Stadia and distance (rules 41-50).
  const std::string_view stadiaCode = Char(strRecord, 48);
  if (stadiaCode != "F" && stadiaCode != "H" && stadiaCode != " ") Error(48, 1, "Invalid stadia code");
  if (!Blank(49, 5) && !IsNumericText(TrimmedView(49, 5))) Error(49, 5, "Invalid stadia intercepts");
  if (!Blank(54, 5) && !IsNumericText(TrimmedView(54, 5))) Error(54, 5, "Invalid stadia intercepts");
  const std::optional<float> stadiaSum = StadiaSumOf(strRecord);
  // A blank collimation value is none: nothing to remove.
  if (const auto coll = TakenValue(strCollValue); stadiaSum && *stadiaSum > 0 && coll && *coll != 0 && blnCollStoredInternally)
    Error(49, 10,
          "Collimation error must be removed in *40* record if collimation was stored in instrument and "
          "stadia values used");
  const std::string units = Cols(59, 2);
  if (!IsDistanceUnit(units) && units != "  ") Error(59, 2, "Invalid distance units");
  const bool stadiaBlank = Blank(49, 5), lengthBlank = Blank(61, 5);
  if ((stadiaBlank && lengthBlank) || (!stadiaBlank && !lengthBlank && !blnNotDigital))
    Error(49, 17, "Either stadia intercepts or distance must be shown");
  // The one length of a running (RunningLengthOf). Without a length and
  // without a stadia length the running has no distance: 0, and the rules
  // that compare distances are left out; so too when its setup's equipment
  // is missing (told at the *40* record).
  const double stadiaLength = StadiaLengthOf(strRecord, stadiaSum);
  const RunningLength length = RunningLengthOf(strRecord, setup_);
  bool haveDistance = true;
  if (!length.missing.empty())
    dblRunDistance = 0, haveDistance = false;
  else if (length.km && (!lengthBlank || stadiaLength > 0))
    dblRunDistance = *length.km * 1000;
  else
    dblRunDistance = 0, haveDistance = false;
  if (dblRunDistance == 0 && length.missing.empty()) Error(49, 17, "Running distance cannot be zero");
  // A blank stadia factor is no factor of 0: its stadia sums have no length.
  if (!length.missing.empty() && length.missing == setup_.noFactor && !noFactorTold_) {
    Error(49, 10, length.missing);
    noFactorTold_ = true;
  }
  if (!lengthBlank && !IsNumericText(TrimmedView(61, 5))) Error(61, 5, "Invalid length of running");
  if (haveDistance) {
    if (dblRunDistance > 5000) Warning(49, 17, "Running distance exceeds 5 km");
    if (!noStart) InverseDistanceRule(fromIx, toIx);
    if (lngLine > 1 && DiffersFromEarlierRunnings())
      Warning(49, 17, "Distance > 0.10 km from other runnings");
  }

  ElevationDifferenceRules(true);

  // Observer (rules 56-58).
  const std::string observer = Cols(78, 3);
  if (const std::string_view initials = TrimmedView(78, 3); initials.empty()) {
    Error(78, 3, "Observer initials blank");
  } else if (!IsUpperLetters(initials)) {
    Error(78, 3, "Invalid observer initials");
  } else if (observer != strNextObserver) {
    Error(78, 3, "Change in observer without new *40* record");
    strNextObserver = observer;
  }

  // A running not followed by its *43* is listed after the last line; the
  // file's last record has nothing after it to compare (its missing
  // terminator is a finding of its own).
  const bool last = static_cast<std::size_t>(lngLine + 1) >= strRecords.size();
  if (!last && RecordView(NextRecord()).In(7, 4) != "*43*")
    blnNo43Pending[static_cast<std::size_t>(lngLine)] = true;
}

const ZoneLetterTable::Answer* VertObsChecker::ZoneOf(std::size_t point, double date, std::string_view hhmm) {
  if (!zoneTableError_.empty()) {
    if (strTableError.empty()) strTableError = zoneTableError_;
    return nullptr;
  }
  // The mark table does not change during a run: a point's place is made
  // once.
  auto known = zonePlaces_.find(point);
  if (known == zonePlaces_.end())
    known = zonePlaces_.emplace(point, ZonePlaceOf(strMarkCountry[point], strMarkState[point], strMarkCounty[point]))
                .first;
  return &zoneLetters_.At(known->second, date, hhmm);
}

void VertObsChecker::TimeZoneRules(std::optional<std::size_t> fromIx, const std::string& blankMessage) {
  const std::string zone = Cols(25, 1);
  if (zone == " ") {
    Warning(25, 1, blankMessage);
    return;
  }
  if (!fromIx) return;
  // The running's own starting point and time (on a changeover day the
  // time decides) on its date.
  const ZoneLetterTable::Answer* a = ZoneOf(*fromIx, dtmRunning, ZoneDeciderOf(strRecord, {}).hhmm);
  if (!a) return;
  if (!a->message.empty())
    Warning(25, 1, a->message);
  else if (!a->zone1.empty() && zone != a->zone1 && zone != a->zone2)
    Warning(25, 1, "Time zone may be in error");
}

const VertObsChecker::PointPosition& VertObsChecker::PositionOf(std::size_t point) {
  for (const PointPosition& known : positions_)
    if (known.point == point) return known;
  PointPosition& p = positions_[nextPosition_++ % positions_.size()];
  const std::string& pos = strMarkPos[point];
  p.point = point;
  p.lat = DegToRad(OnSideOf(PackedLatitudeDegrees(pos), dblMarkLat[point]));
  p.lon = DegToRad(OnSideOf(PackedLongitudeDegrees(pos), dblMarkLon[point]));
  return p;
}

bool VertObsChecker::InverseDistance(std::size_t fromIx, std::size_t toIx, double& metres) {
  for (const InverseAnswer& known : inverseAnswers_) {
    if (known.from == fromIx && known.to == toIx) {
      metres = known.metres;
      return known.ok;
    }
  }
  const PointPosition p1 = PositionOf(fromIx);
  const PointPosition p2 = PositionOf(toIx);
  double az12 = 0, az21 = 0;
  metres = 0;
  const bool ok = GeographicInverse(p1.lat, p1.lon, p2.lat, p2.lon, az12, az21, metres).empty();
  InverseAnswer& a = inverseAnswers_[nextInverseAnswer_++ % inverseAnswers_.size()];
  a = {fromIx, toIx, ok, metres};
  return ok;
}

void VertObsChecker::InverseDistanceRule(std::size_t fromIx, std::size_t toIx) {
  double inverse = 0;
  if (!InverseDistance(fromIx, toIx, inverse)) return;
  const double d = dblRunDistance;
  auto km = [](double m) { return FormatNumber(m / 1000, "##0.00"); };
  if (inverse - d > 350)
    Warning(49, 17, "Distance computed from Lat/Lon (" + km(inverse) + " km) exceeds field\r\n      distance (" +
                        km(d) + " km) by more than 0.35 km");
  else if (d - inverse > 500)
    Warning(49, 17, "Field distance (" + km(d) + " km) exceeds distance computed\r\n      from Lat/Lon (" +
                        km(inverse) + " km) by more than 0.50 km");
  else if (inverse < 100 && d > 200)
    Warning(49, 17,
            "Distance computed from Lat/Lon is less than 0.10 km and\r\n      field distance is more than 0.20 km");
}

bool VertObsChecker::DiffersFromEarlierRunnings() {
  // Index the *41* lines (rejected ones too) up to the line before this one.
  for (; runningsIndexedTo_ < lngLine - 1;) {
    const long n = ++runningsIndexedTo_;
    const std::string& line = strRecords[static_cast<std::size_t>(n)];
    const RecordView r(line);
    if (r.In(7, 4) == "*40*") indexedSetup_ = SetupEquipmentOf(line);
    if (r.In(7, 4) != "*41*") continue;
    // A running with a blank point is compared with nothing.
    const auto from = r.Taken(17, 4), to = r.Taken(21, 4);
    if (!from || !to) continue;
    const double a = *from, b = *to;
    if (a < 0 || a > 9999 || b < 0 || b > 9999) continue;
    const auto index = static_cast<long>(earlierRunnings_.size());
    // Each running's own length, with its own setup's equipment.
    const RunningLength length = RunningLengthOf(line, indexedSetup_);
    // A running that gives no length is compared with none.
    earlierRunnings_.push_back({a, b, length.km.value_or(0) * 1000, length.km.has_value(), -1});
    const auto [chain, added] = runningsByPair_.try_emplace(PairKey(static_cast<int>(a), static_cast<int>(b)), index, index);
    if (!added) {
      earlierRunnings_[static_cast<std::size_t>(chain->second.second)].next = index;
      chain->second.second = index;
    }
  }
  const auto found = runningsByPair_.find(PairKey(intFromPoint, intToPoint));
  if (found == runningsByPair_.end()) return false;
  for (long i = found->second.first; i >= 0; i = earlierRunnings_[static_cast<std::size_t>(i)].next) {
    const EarlierRunning& r = earlierRunnings_[static_cast<std::size_t>(i)];
    // Earlier values read exactly as written (a fraction is no such pair).
    const double a = r.from, b = r.to;
    if (!((a == intFromPoint && b == intToPoint) || (a == intToPoint && b == intFromPoint))) continue;
    if (!r.hasLength) continue;
    if (std::fabs(dblRunDistance - r.metres) / 1000 > 0.1) return true;
  }
  return false;
}

void VertObsChecker::CheckCrossingRecord() {
  const RecordView rec(strRecord);
  blnCrossingSeen = true;

  PassDateRules(kCrossingTexts);
  const auto [fromIx, toIx] = PassPointRules(kCrossingTexts, false);

  TimeZoneRules(intFromPoint == kNoPoint ? std::nullopt : std::optional(fromIx), "Time zone blank");

  PassTimeRules(kCrossingTexts);
  if (!Blank(34, 25)) Error(34, 25, "Non-blank");

  // Length (rules 22-26).
  const std::string units = strRecord.size() >= 60 ? Cols(59, 2) : std::string();
  if (units == "  ")
    Error(59, 2, "Distance units blank");
  else if (!IsDistanceUnit(units))
    Error(59, 2, "Invalid distance units");
  const std::string length = Trimmed(61, 5);
  // The one length of a crossing (RunningLengthOf): its number in its units.
  dblRunDistance = length.empty() ? 0 : RunningLengthOf(strRecord, setup_).km.value_or(0) * 1000;
  if (length.empty()) {
    Error(61, 5, "Distance blank");
  } else if (!IsNumericText(length)) {
    Error(61, 5, "Distance invalid");
  } else if (Cols(59, 2) == "KM") {
    double inverse = 0;
    if (intFromPoint != kNoPoint && InverseDistance(fromIx, toIx, inverse) &&
        std::fabs(inverse - dblRunDistance) > 200)
      Error(61, 5, "Distance does not check inverse from lat/lon in description file by more than 200 M");
  }

  ElevationDifferenceRules(false);
  if (!Blank(78, 3)) Error(78, 3, "Non-blank");
  blnCorrectionSeen = false;
}

void VertObsChecker::CheckCorrectionRecord() {
  const RecordView rec(strRecord);
  blnCorrectionSeen = true;

  // Date (rules 1-4). After an invalid date the comparisons are left out.
  const bool dateBlank = Blank(11, 6);
  const double day = dateBlank ? 0 : RecordDateDay();
  if (dateBlank)
    Error(11, 6, "Date blank");
  else if (day == 0)
    Error(11, 6, "Invalid date");
  if (day > 0) {
    dtmCorrection = day;
    if (day != dtmRunning)
      Error(11, 6, "Date of running/river crossing does not match date of correction/rejection");
    if (day < dtmPrevSetup) Error(11, 6, "Record(s) not in chronological order");
    dtmPrevSetup = day;
  }

  // Points (rules 5-9): compared only.
  const std::string_view from = TrimmedView(17, 4), to = TrimmedView(21, 4);
  // A blank SPSN is not numeric: invalid, and compared with nothing.
  const auto fromValue = TakenValue(from), toValue = TakenValue(to);
  if (!IsNumericText(from) || *fromValue == 0)
    Error(17, 4, "Invalid SPSN");
  else if (*fromValue != intFromPoint)
    Error(17, 4, "SPSN does not match *41* or *42* record");
  if (!IsNumericText(to) || *toValue == 0)
    Error(21, 4, "Invalid SPSN");
  else if (*toValue != intToPoint)
    Error(21, 4, "SPSN does not match *41* or *42* record");
  SameSpsnRule();

  // Time (rules 10-13).
  const std::string_view time = TrimmedView(25, 4);
  if (time.empty()) {
    Error(25, 4, "Time blank");
  } else if (!IsValidHhmm(time)) {
    Error(25, 4, "Invalid time");
  } else {
    const double hours = Hours(time);
    if (!blnRunStartBlank && std::fabs(hours - dblRunStartTime) > 1e-9)
      Error(25, 4,
            "Starting time of running/river crossing different from time of correction/rejection");
    if (hours < 5) Warning(25, 4, "Time < 0500 - may be PM rather than 24-hour time.");
  }

  // Refraction and rejection (rules 14-17).
  const std::string_view rejection = Char(strRecord, 36);
  if (dblRunDistance > 0) {
    if (Blank(29, 7) && rejection == " ")
      Warning(29, 7, "The refraction correction is blank on line " + std::to_string(lngLine));
    else if (const auto refraction = TakenValue(TrimmedView(29, 7));
             refraction && std::fabs(*refraction) * 1000 / dblRunDistance > 2)
      Warning(29, 7, "The refraction correction exceeds +-2 millimeters per km.");
  }
  if (rejection != "F" && rejection != "O" && rejection != " ") Error(36, 1, "Invalid rejection code");
  if (!Blank(37, 7) && !blnNotDigital) Warning(37, 7, "Leave blank for digital leveling");

  // Probe temperatures (rules 18-23).
  const std::string_view scale = Char(strRecord, 44);
  if (scale == " " || scale.empty())
    Error(44, 1, "Temperature scale blank");
  else if (scale != "F" && scale != "C")
    Error(44, 1, "Invalid temperature scale");
  // A blank mean was not taken: it is listed as blank and compared with
  // nothing (it is no temperature of 0 degrees).
  const auto upperTaken = rec.Taken(45, 5), lowerTaken = rec.Taken(50, 5);
  const float upper = static_cast<float>(upperTaken.value_or(0)), lower = static_cast<float>(lowerTaken.value_or(0));
  if ((scale == "C" || scale == "F") && upperTaken) {
    const float upperC = scale == "F" ? FahrenheitToCelsius(upper) : upper;
    if (!runStartTempBlank_ && sngRunStartTemp && std::fabs(upperC - *sngRunStartTemp) > 10)
      Error(45, 5, "Mean upper probe temp > than 10 deg C different than starting temp");
  }
  if (strOrder != "3") {
    if (!upperTaken) Warning(45, 5, "Mean upper probe temperature blank");
    if (!lowerTaken) Warning(50, 5, "Mean lower probe temperature blank");
  }
  if (upperTaken && lowerTaken && std::fabs(upper - lower) > 3)
    Error(45, 10, "Difference in mean probe temperatures exceeds 3 degrees");

  // Temperature code and the blank columns (rules 24-26).
  const std::string_view code = Char(strRecord, 60);
  if (code == " " || code.empty())
    Error(60, 1, "Temperature code blank");
  else if (code != "O" && code != "P")
    Error(60, 1, "Invalid temperature code");
  if (!Blank(61, 11)) Error(61, 11, "Non-blank");

  // The number fields: a field that holds something other than a number (a
  // lone "." or "-") reads as 0 in the rules above and is listed here.
  for (const auto& [col, width, what] :
       {std::tuple{29, 7, "refraction correction"}, std::tuple{37, 7, "rod correction"},
        std::tuple{45, 5, "mean upper probe temperature"}, std::tuple{50, 5, "mean lower probe temperature"},
        std::tuple{55, 5, "mean middle probe temperature"}, std::tuple{72, 9, "partial refraction correction"}}) {
    const std::string_view field = TrimmedView(col, width);
    if (!field.empty() && !IsNumericText(field)) Error(col, width, std::string("Invalid ") + what);
  }
}
