// The rules of the identification record, the line records *10* to *15*,
// the old equipment records *20* to *23* and the section records *30*.
#include <algorithm>
#include <cmath>

#include "leveling/build/vertobsrecord.h"
#include "leveling/check/fieldvalidators.h"
#include "leveling/check/vertobschecker.h"
#include "leveling/common/calcs.h"
#include "leveling/common/filehelpers.h"
#include "leveling/common/jobrules.h"
#include "leveling/common/marktable.h"
#include "leveling/common/yeardate.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/lookups.h"
#include "store/texthelpers.h"

namespace {

// A plain range compare works for a char of either sign, whereas the C library's isdigit is
// undefined for negative values.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whole seconds of a packed DDMMSS / DDDMMSS field (`degreeDigits` 2 or 3)
// that passed IsValidDMS (digits and points only, so no part is blank; a
// part past the field's end counts 0 of it).
double FieldSeconds(std::string_view field, int degreeDigits) {
  // Positions are counted from 1, as in the record's columns, so the degrees start at 1 and the
  // other parts follow from `degreeDigits`.
  const auto part = [field](long long start, long long width) {
    return TakenValue(MidText(field, start, width)).value_or(0);
  };
  // "402530" with 2 degree digits gives 40 * 3600 + 25 * 60 + 30 = 145530. With 3 degree digits
  // the minutes start at position 4 and the seconds at 6.
  return part(1, degreeDigits) * 3600 + part(degreeDigits + 1, 2) * 60 + part(degreeDigits + 3, 2);
}

// A *30* record's latitude or longitude against the mark's, as positions:
// the field holds whole seconds, cut by this program and rounded by earlier
// builds, so it checks when the mark's angle (radians, its size) lies less
// than one second from it. `packed` is the mark's packed text, compared as
// it stands when the table holds no angle it came from.
bool FieldChecksMark(std::string_view field, int degreeDigits, double markAngle, bool haveAngle,
                     std::string_view packed) {
  if (!haveAngle) return field == packed;
  // The sign is dropped because the field holds only the size of the angle, so this test says
  // nothing about the hemisphere.
  const double markSeconds = std::fabs(markAngle) * 180.0 / PI * 3600.0;
  // With the mark at 145530.7 seconds, a field cut to 145530 is 0.7 away and one rounded to 145531
  // is 0.3 away, so both check. A difference of exactly one second does not.
  return std::fabs(markSeconds - FieldSeconds(field, degreeDigits)) < 1.0;
}
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

// A yyyymmdd field as a day number when it is a valid date of eight digits;
// -1 otherwise (a four-digit year or a six-digit date passes the date test
// but is no full date here).
double FullDate(const std::string& field) {
  // The length is tested before the loop below indexes eight characters, because the date test
  // also accepts shorter texts.
  if (!IsValidYearDate(field) || field.size() < 8) return -1;
  // std::stoi throws on a part without digits and quietly stops at a trailing blank, so every
  // character must be a digit before the parts are converted.
  for (int i = 0; i < 8; ++i)
    if (!IsDigit(field[static_cast<std::size_t>(i)])) return -1;
  return DateSerial(std::stoi(field.substr(0, 4)), std::stoi(field.substr(4, 2)),
                    std::stoi(field.substr(6, 2)));
}

int YearOf(double day) {
  int y = 0, m = 0, d = 0;
  DateParts(day, y, m, d);
  return y;
}

std::string Ymd(double day) { return FormatDate(day, "yyyymmdd"); }

// The compare is exact, blanks and case included, so callers pass the field at its full width.
bool OneOf(const std::string& text, std::initializer_list<const char*> set) {
  return std::any_of(set.begin(), set.end(), [&](const char* s) { return text == s; });
}

}  // namespace

// Answers true when the lookup reports a reason in `why`, so a table failure does not turn into a
// finding against the record. The failure itself is kept in strTableError.
bool VertObsChecker::KnownAgencyCode(std::string_view code) {
  std::string why;
  const bool known = IsKnownAgencyCode(code, &why);
  if (why.empty()) return known;
  // Only the first failure is kept; later lookups that fail do not overwrite it.
  if (strTableError.empty()) strTableError = why;
  return true;
}

// Follows the same convention as KnownAgencyCode: a failed lookup counts as agreement and leaves
// its reason in strTableError.
bool VertObsChecker::AgencyNameAgrees(std::string_view name, std::string_view abbreviation) {
  std::string why;
  const bool agrees = AgencyNameMatches(name, abbreviation, &why);
  if (why.empty()) return agrees;
  if (strTableError.empty()) strTableError = why;
  return true;
}

// ---- Dataset identification record ----------------------------------------------------

bool VertObsChecker::CheckIdentificationRecord() {
  // The only way to return false, and it comes before any finding is listed. The trailing blank is
  // part of the match. Every later fault in the record is listed and the method still returns
  // true.
  if (Cols(11, 8) != "VERTOBS ") return false;
  if (!IsUpperLetters(Cols(8, 1))) Error(8, 1, "Must be A-Z");
  if (!IsUpperOrDigit(Cols(9, 1))) Error(9, 1, "Must be A-Z, 0-9");

  const std::string agency = Cols(19, 6);
  if (TrimBlanks(agency).empty())
    Error(19, 6, "Agency abbreviation blank");
  else if (!KnownAgencyCode(agency))
    Error(19, 6, "Invalid submission agency abbreviation");
  // A blank name is accepted without a finding. A blank or unknown abbreviation does not stop this
  // test, so such a record can get a finding for each field.
  if (!Blank(25, 40) && !AgencyNameAgrees(Cols(25, 40), agency)) {
    std::string code = TrimBlanks(agency), group, name;
    LookupAgency(code, group, name);
    Warning(25, 42, "Submitting agency name does not match abbreviation\r\n" + std::string(23, ' ') +
                        "'" + name.substr(0, std::min<std::size_t>(name.size(), 42)) +
                        "' expected");
  }

  // Kept at full width, so a field of two blanks can be told from a wrong datum and gets its own
  // message.
  const std::string datum = Cols(67, 2);
  if (!OneOf(datum, {"29", "88", "LT", "PR", "AS", "GU"}))
    Error(67, 2, datum == "  " ? "Vertical datum expected" : "Invalid starting height datum");

  const std::string created = Cols(73, 8);
  const double day = FullDate(created);
  // Blank must be tested first: FullDate answers -1 for a blank field too, and it would be listed
  // as invalid.
  if (TrimBlanks(created).empty()) {
    Error(73, 8, "Data set creation date blank");
  } else if (created.find(' ') != std::string::npos || day < 0) {
    Error(73, 8, "Invalid data set creation date");
  } else {
    // Set only from a valid date; otherwise the earlier value stays. CheckLineRecord compares the
    // field work dates with it, so this record has to be checked before the *10* records.
    dtmDatasetCreated = day;
    // At most one of the findings below is given, the one on the last running first. With
    // intThisYear 2024, a set created in 1993 is 31 years old and is warned about, while 1994
    // gives 30 and passes. The future is judged by year alone, so a later day of the current year
    // passes.
    const int year = YearOf(day);
    if (day < dtmLastRunning)
      Warning(73, 8, "Dataset creation date before date of last running (" + Ymd(dtmLastRunning) +
                         ")");
    else if (intThisYear - year > 30)
      Warning(73, 8, "Dataset creation date more than 30 years ago");
    else if (year > intThisYear)
      Error(73, 8, "Invalid data set creation date");
  }
  // True means the record was recognised, not that it had no findings.
  return true;
}

// ---- *10* line information ------------------------------------------------------------------

void VertObsChecker::CheckLineRecord() {
  blnLineSeen = true;
  // A new line starts its order afresh. CheckSectionRecord lists a *30* record as out of order
  // once any of these flags is set, so without this reset the sections of a second line in the
  // file would all be listed.
  blnSetupSeen = blnRunningSeen = blnCrossingSeen = blnCorrectionSeen = false;
  const std::string& rec = strRecord;

  // A wholly blank field gets one finding instead of one for the type letter and another for the
  // number.
  if (Blank(11, 8)) {
    Error(11, 1, "Accession number blank");
  } else {
    if (Cols(11, 1) != "L") Error(11, 1, "Accession type <> 'L'");
    const std::string number = Trimmed(12, 7);
    if (number.empty() || !IsNumericText(number)) Error(12, 7, "Invalid accession number");
  }

  const std::string part = Trimmed(19, 4);
  // A blank part number is valid and leaves intPartNumber as it was. CheckSectionRecord reads the
  // value later: above 1, a *12* subtitle is required.
  if (!part.empty()) {
    if (IsNumericText(part))
      intPartNumber = CIntRound(*TakenValue(part));  // a number: never blank
    else
      Error(19, 4, "Invalid part number");
    if (intPartNumber == 1)
      Warning(19, 4, "Leave the part number blank if there is only one part to \r\n      the project.");
  }

  // The length is tested before rec[22] is read. A record that ends before column 23 is therefore
  // listed as invalid, although a blank in that column is accepted.
  if (rec.size() < 23 || (rec[22] != 'R' && rec[22] != ' ')) Error(23, 1, "Invalid releveling code");

  const std::string start = Cols(24, 8);
  const std::string startTrim = TrimBlanks(start);
  // A year alone is a valid start; its blank month and day read as 0, so
  // the date is the day before 1 December of the year before.
  const double startDay = startTrim.size() == 4 && IsValidYearDate(start)
                              ? DateSerial(static_cast<int>(*TakenValue(startTrim)), 0, 0)
                              : FullDate(start);
  // Blank and invalid dates leave dtmFieldStart unchanged, and the comparison with the completion
  // date further down then uses that earlier value.
  if (startTrim.empty()) {
    Error(24, 8, "Field work start date blank");
  } else if (const double day = startDay; day < 0) {
    Error(24, 8, "Invalid field work start date");
  } else {
    // PassDateRules holds the date of each running and crossing against this value, so it must be
    // set before those records are reached.
    dtmFieldStart = day;
    // Starting one day ahead of the first running is accepted. For a first running on 19850610,
    // starts of 19850610 and 19850609 pass, 19850608 is listed as different and 19850611 as after
    // it.
    if (day > dtmFirstRunning)
      Warning(24, 8, "Start of field work after date of first running\r\n     (" +
                         Ymd(dtmFirstRunning) + ")");
    else if (day < dtmFirstRunning - 1)
      Warning(24, 8, "Start of field work different from date of first running\r\n      (" +
                         Ymd(dtmFirstRunning) + ")");
    // Stands outside the chain above, so a start date can get this warning as well as one about
    // the first running.
    if (day > dtmDatasetCreated) Warning(24, 8, "Start of field work after dataset creation date");
  }

  const std::string end = Cols(32, 8);
  const std::string endTrim = TrimBlanks(end);
  if (endTrim.empty()) {
    Error(32, 8, "Field work completion date blank");
  } else if (endTrim.size() == 4) {
    Error(32, 8, "Invalid field work completion date");
    // A year alone is listed as an error but still gives the later comparisons an end date: "1985"
    // becomes "19851230", the 30th of December. If the year is no valid one, FullDate answers -1
    // and dtmFieldEnd stays as it was.
    const double day = FullDate(endTrim + "1230");
    if (day >= 0) dtmFieldEnd = day;
  } else if (const double day = FullDate(end); day < 0) {
    Error(32, 8, "Invalid field work completion date");
  } else {
    dtmFieldEnd = day;
  }
  // Works on the stored dates, so it also runs when a field of this record was blank or invalid.
  // One finding at most: an end before the start hides the other two. The warning on the data
  // set's age is tried only when the end is not before the last running; 1985 against 1995 differs
  // by 10 and is listed, 1994 is not.
  if (dtmFieldStart > dtmFieldEnd)
    Error(24, 16, "Field work completion date comes before start date");
  else if (dtmFieldEnd >= dtmLastRunning &&
           std::abs(YearOf(dtmFieldEnd) - YearOf(dtmDatasetCreated)) > 9)
    Warning(32, 8, "Field work completion date more than 9 years different from dataset creation");
  else if (dtmFieldEnd < dtmLastRunning)
    Error(32, 8, "Field work completion date before date of last running (" + Ymd(dtmLastRunning) +
                     ")");

  const std::string units = Cols(40, 2);
  if (units == "  ")
    Error(40, 2, "Tolerance factor units blank");
  else if (units != "FT" && units != "MM")
    Error(40, 2, "Invalid tolerance factor units");
  if (Blank(42, 4)) Error(42, 4, "Tolerance factor blank");

  // strOrder outlives this record: for "3" CheckSetupRecord skips the collimation, time zone and
  // time rules, and CheckCorrectionRecord accepts blank mean probe temperatures. A blank order
  // keeps the earlier value.
  if (Blank(46, 1))
    Error(46, 1, "Order of survey blank");
  else
    strOrder = Cols(46, 1);
  // Third order may leave the class blank, which is why the table below has a "3 " row. For other
  // orders a blank class ends the test here, and no tolerance is compared.
  if (Blank(47, 1) && strOrder != "3") {
    Error(47, 1, "Class of survey blank");
  } else {
    // The millimetres are floats and the field is cast to float before the equality test. Read as
    // a double, 8.4 would not equal 8.4f, and a correct field would be listed.
    static const std::pair<const char*, float> kTolerances[] = {
        {"10", 2.0f}, {"11", 3.0f}, {"12", 4.0f}, {"20", 8.4f},
        {"21", 6.0f}, {"22", 8.0f}, {"30", 12.0f}, {"3 ", 12.0f}};
    const std::string orderClass = Cols(46, 2);
    const auto* row = std::find_if(std::begin(kTolerances), std::end(kTolerances),
                                   [&](const auto& r) { return orderClass == r.first; });
    // A pair outside the table, such as "13", has no tolerance to compare, so the tolerance field
    // is not graded.
    if (row == std::end(kTolerances)) {
      Error(46, 2, "Invalid order/class of survey");
    } else if (const auto given = TakenValue(Cols(42, 4))) {
      // A blank tolerance is listed as blank above and graded against
      // nothing (it is no tolerance of 0).
      if (units == "FT") {
        // A factor in feet stands for the millimetres of the table to the
        // last digit it is written with: the table's value in feet, rounded
        // to that digit, is the field's (".013" for 4.0 mm). No text of four
        // characters equals the millimetres exactly.
        const std::string text = TrimBlanks(Cols(42, 4));
        const std::size_t point = text.find('.');
        // The number of digits after the point: for ".013" the point is at 0 and the length is 4,
        // which gives 4 - 0 - 1 = 3.
        const int decimals = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
        // For the 4.0 mm row this is 4.0 / 1000 * 3.28083333333333 = 0.013123, which at three
        // decimals is 0.013 and agrees with a field of ".013".
        const double tableFeet = static_cast<double>(row->second) / 1000 * 3.28083333333333;
        if (InDigits(tableFeet, decimals) != InDigits(*given, decimals))
          Error(42, 4, "Invalid tolerance for order and class of survey");
      } else if (static_cast<float>(*given) != row->second) {
        Error(42, 4, "Invalid tolerance for order and class of survey");
      }
    }
  }

  if (Blank(48, 2))
    Error(48, 2, "State/Country code blank");
  else if (!IsKnownCountryCode(Cols(48, 2)))
    Error(48, 2, "Invalid state or country code");
  // The second and third codes are optional, so a blank one passes; only the first, in columns
  // 48-49, is required.
  for (int col : {50, 52})
    if (!Trimmed(col, 2).empty() && !IsKnownCountryCode(Cols(col, 2)))
      Error(col, 2, "Invalid state or country code");
  // The initials are optional and are trimmed before the letter test, so fewer than three letters
  // are accepted.
  if (const std::string chief = Trimmed(54, 3); !chief.empty() && !IsUpperLetters(chief))
    Error(54, 3, "Invalid party chief initials");

  if (Blank(57, 20))
    Error(57, 20, "Observation agency blank");
  else if (!KnownAgencyCode(Cols(57, 20)))
    Error(57, 20, "Invalid observation agency abbreviation");
  if (Cols(77, 1) != " ") Error(77, 1, "Non-blank");
  const std::string running = Cols(78, 1);
  if (running == " ")
    Error(78, 1, "Running code blank");
  else if (running != "1" && running != "2")
    Error(78, 1, "Invalid running code");
  // Trimmed, so a blank code arrives as an empty text, and that is what selects the "missing"
  // message.
  const std::string rejection = Trimmed(79, 1);
  if (rejection != "A" && rejection != "B")
    Error(79, 1, rejection.empty() ? "Rejection code missing" : "Invalid rejection code");

  // The code has to agree with the *30* records, which stand after this one, so blnPositionsIn30
  // must already be known for the file when this rule runs.
  const std::string position = Cols(80, 1);
  if (position == "1" && !blnPositionsIn30)
    Error(80, 1, "No geographic positions were found in the *30* records.\r\n      Remove the '1' in col 80.");
  else if (position == " " && blnPositionsIn30)
    Error(80, 1, "Geographic positions are in the *30* records.  Insert a '1' in col 80.");
  else if (position != "1" && position != " ")
    Error(80, 1, "Invalid position code");
}

// ---- *11* to *15* titles and comments --------------------------------------------------------

void VertObsChecker::CheckTitleRecord() {
  if (HasLowerCase(strRecord)) Error(11, 70, "Record contains lower-case characters");
  if (strRecord.find("LEVELING") != std::string::npos)
    Warning(11, 70, "Remove the word 'LEVELING' from main title");
  // Looks only at the record directly before this one, so two *11* records with another record
  // between them are not listed here.
  if (RecordView(PrevRecord()).Code() == "11")
    Error(8, 2, "Multiple *11* record(s) found - use *12*, *13*, *14* instead");
}

void VertObsChecker::CheckContinuationRecord(int code) {
  // Setting the flag after the finding keeps the same gap from being listed again by the next
  // continuation or section record.
  if (!blnHas11) {
    listing.ListError({}, 1, 80, lngLine, "*11* (line title) record missing", result.lngErrors);
    blnHas11 = true;
  }
  if (HasLowerCase(strRecord)) Error(11, 70, "Record contains lower-case characters");
  // As with *11*, only directly adjacent repeats count. *15* comments may follow one another
  // freely.
  const std::string before = RecordView(PrevRecord()).Code();
  if (code == 12 && before == "12")
    Error(8, 2, "Multiple *12* record(s) found - use *12*, *13*, *14* instead");
  if (code == 13 && before == "13")
    Error(8, 2, "Multiple *13* record(s) found - use *12*, *13*, *14* instead");
  if (code == 14 && before == "14") Error(8, 2, "Multiple *14* record(s) not allowed");
  // The phrase must stand whole within one record. CheckRunningRecord uses the flag: a running
  // with stadia sums under a setup with a nonzero collimation value is then an error.
  if (code == 15 && strRecord.find("AND STORED INTERNALLY") != std::string::npos)
    blnCollStoredInternally = true;
}

// ---- *20* to *23* and *30* --------------------------------------------------------------------

void VertObsChecker::CheckOldEquipmentRecord() {
  // The whole record is marked and its fields are not examined.
  Error(1, 80, "*20* series record no longer used");
}

void VertObsChecker::CheckSectionRecord() {
  // Sections belong between the line information and the first setup, running, crossing or
  // correction of that line; CheckLineRecord clears these flags for the next line.
  if (!blnLineSeen || blnSetupSeen || blnRunningSeen || blnCrossingSeen || blnCorrectionSeen)
    Error(1, 80, "*10* (line information) record missing or record out of order");
  if (!blnHas11) {
    listing.ListError({}, 1, 80, lngLine, "*11* (line title) record missing", result.lngErrors);
    blnHas11 = true;
  }
  // Only a line whose part number is above 1 needs a subtitle. The flag is then set so that the
  // remaining sections do not repeat the finding.
  if (intPartNumber > 1 && !blnHas12) {
    Error(1, 80, "*12* (line subtitle) record missing");
    blnHas12 = true;
  }

  // A minus sign or a number past 9999 is no SPSN either: the point state
  // is left alone.
  const int p = SpsnValue(Cols(11, 4));
  // Zero is refused along with the negative results, so a valid point is at least 1.
  if (p <= 0) {
    Error(11, 4, "Invalid SPSN.");
  } else {
    // Shared with the running and crossing rules, which overwrite it with their own ending point.
    intToPoint = p;
    blnPointIn30[static_cast<std::size_t>(p)] = true;
    blnPointUsed[static_cast<std::size_t>(p)] = true;
    intMinPoint = std::min(intMinPoint, p);
  }
  // After an invalid SPSN intToPoint still holds the earlier point, and the mark rules below use
  // that one. The clamp keeps the index inside the mark arrays when no valid point has been seen.
  const auto point = static_cast<std::size_t>(std::clamp(intToPoint, 0, kSpsnCount - 1));

  // Lists faults in single characters. The chain below judges the designation as a whole, so one
  // designation can get findings from both.
  CheckVObsDesignation();
  const std::string desig = Trimmed(15, 25);
  // Only the first match is listed. A designation that starts with "BM", "PBM" or "BENCH MARK" is
  // therefore not compared with the mark table as well.
  if (desig.empty())
    Error(15, 25, "No designation found");
  else if (Cols(15, 2) == "BM")
    Warning(15, 2, "Mark designation may be invalid");
  else if (Cols(15, 3) == "PBM")
    Warning(15, 3, "Mark designation may be invalid");
  else if (Cols(15, 10) == "BENCH MARK")
    Warning(15, 10, "Mark designation may be invalid");
  else if (desig != DesigAsPointRecordHolds(strMarkDesig[point]))
    Warning(15, 25, "Desig in description file (" + TrimBlanks(strMarkDesig[point]) +
                        ") does not match");

  if (!OneOf(Cols(40, 2), {"MT", "KM", "FT", "KF", "YD", "SM"}))
    Error(40, 2, "Invalid distance units");
  if (Blank(42, 8)) Error(42, 8, "Accumulated distance blank");
  if (!OneOf(Cols(50, 2), {"MT", "FT", "YD"})) Error(50, 2, "Invalid field elevation units");
  if (Blank(52, 10)) Error(52, 10, "Field elevation blank");

  // A missing PID is only a warning, but one that is given must equal the mark's text over all six
  // columns, blanks included.
  if (options.blnInHouse) {
    const std::string& pid = strMarkPid[point];
    if (Blank(62, 6))
      Warning(62, 6, "Enter PID if available");
    else if (Cols(62, 6) != pid)
      Error(62, 6, "PID does not match description file [" + pid + "].");
  }

  // The packed text holds the latitude in positions 1-6 and the longitude in 7-13, the same widths
  // as the two record fields.
  const std::string& pos = strMarkPos[point];
  const std::string lat = Cols(68, 6), lon = Cols(74, 7);
  // The mark's angles stand behind its packed text when they give it (a
  // position read from its file); a text kept as the record held it is
  // compared as it stands.
  const bool haveAngles =
      !TrimBlanks(pos).empty() && PackedPosition(dblMarkLat[point], dblMarkLon[point]) == pos;
  // The order matters: FieldSeconds counts a part it cannot read as 0, so a field has to pass
  // IsValidDMS before it is compared with the mark.
  if (TrimBlanks(lat).empty())
    Error(68, 6, "Latitude of point blank");
  else if (!IsValidDMS(lat, 90))
    Error(68, 6, "Invalid latitude of point");
  else if (!FieldChecksMark(lat, 2, dblMarkLat[point], haveAngles, MidText(pos, 1, 6)))
    Error(68, 6, "Latitude does not check description file");
  // Same steps as for the latitude, with three degree digits and a limit of 360 degrees.
  if (TrimBlanks(lon).empty())
    Error(74, 7, "Longitude of point blank");
  else if (!IsValidDMS(lon, 360))
    Error(74, 7, "Invalid longitude of point");
  else if (!FieldChecksMark(lon, 3, dblMarkLon[point], haveAngles, MidText(pos, 7, 7)))
    Error(74, 7, "Longitude does not check description file");
}

void VertObsChecker::CheckVObsDesignation() {
  // Characters past the end of the record read as blanks.
  const std::string d = Cols(15, 26);  // cols 15-40
  // Takes a record column from 15 to 40. Column 40 lies past the designation and is there so that
  // the character after column 39 can be read.
  auto at = [&](int col) { return d[static_cast<std::size_t>(col - 15)]; };
  auto finding = [&](int col, const std::string& msg) { Error(col, 1, msg); };

  // Column 15 has its own rules and is not visited by the loop below. A minus sign is allowed here
  // and nowhere else.
  switch (at(15)) {
    case ' ': finding(15, "The first character of designation cannot be a blank."); break;
    case '+': finding(15, "The first character of designation cannot be a plus sign. "); break;
    case '=': finding(15, "The first character of designation cannot be an equal sign."); break;
    case '.': finding(15, "The first character of designation cannot be a decimal point."); break;
    default: break;
  }

  for (int c = 16; c <= 39; ++c) {
    const char ch = at(c);
    // False at column 16, where the tests on the preceding character are left out.
    const bool hasBefore = c > 16;
    const char before = hasBefore ? at(c - 1) : ' ';
    const char after = at(c + 1);
    // Blanks, slashes, digits and capitals need no neighbour test; whatever gets past this line is
    // a sign with a rule of its own or an invalid character, lower-case letters among them.
    if (ch == ' ' || ch == '/' || IsDigit(ch) || IsUpper(ch)) continue;
    if (ch == '+') {
      // "12+50" passes; "A1B+50" is listed because a letter stands before the sign.
      if ((hasBefore && !IsDigit(before)) || !IsDigit(after))
        finding(c, "A plus sign in designation must be preceded and followed by a digit [0-9].");
    } else if (ch == '-') {
      if (!IsDigit(after)) finding(c, "A minus sign in designation must be followed by a digit [0-9].");
      // Given for every minus sign after column 15, so one that no digit follows gets two
      // findings.
      finding(c, "A minus sign is only allowed as the first character of a designation.");
    } else if (ch == '.') {
      // Unlike the plus sign, a point may follow a blank, so "ROD .5" passes.
      if (hasBefore && before != ' ' && !IsDigit(before))
        finding(c, "A decimal point in designation must be preceded by 0-9 or blank and followed by 0-9.");
      if (!IsDigit(after)) {
        // The text is written straight to the listing as two lines, which does not touch the error
        // count. The finding with an empty message that follows marks the column and must stay
        // after these lines.
        listing.Line("--(ERROR) A decimal point in designation must be preceded by");
        listing.Line("          [0-9, blank] and followed by [0-9].");
        finding(c, "");
      }
    } else if (ch == '=') {
      const char* msg =
          "An equal sign in designation must be preceded and followed by an alphanumeric [0-9, A-Z].";
      // The two sides are tested separately, so an equal sign with blanks on both sides is listed
      // twice.
      if (hasBefore && !IsDigit(before) && !IsUpper(before)) finding(c, msg);
      if (!IsDigit(after) && !IsUpper(after)) finding(c, msg);
    } else {
      finding(c, "Invalid character in designation.");
    }
  }

  // Trimmed first, so the blanks that pad a short designation do not count; only a gap inside it
  // does, as in "A  1".
  if (TrimBlanks(Cols(15, 25)).find("  ") != std::string::npos)
    listing.ListError(Cols(15, 25), 0, 0, lngLine, "The designation contains embedded double spaces.",
                      result.lngErrors);
}
