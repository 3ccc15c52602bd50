/*
 * Checks the records of a D-file one at a time and writes each finding to the caller's
 * CheckListing, counting it as an error or a warning. The project records report through
 * ProjectFinding, the description records through ErrorFinding and WarningFinding. A finding
 * rarely ends a check, so one record can give several. State passes between records in globals:
 * CheckProjectHeader stores the project's latitude and longitude limits, and CheckHorzPosition
 * measures each station against them, so the header has to be checked first. The setting,
 * condition and monument codes are only read here and must already belong to the current
 * description.
 */
#include "dfilecheck/recordchecks.h"

#include <array>
#include <chrono>
#include <cmath>

#include "dfilecheck/fieldvalidators.h"
#include "exchange/dfilerecords.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/lookups.h"
#include "store/texthelpers.h"

namespace {

const std::string kIndent(10, ' ');

// Columns count from 1, as in the record layouts: the header's version starts at column 3 and its
// points fall in columns 5 and 8. Tests for an empty field use this trimmed form.
std::string Trim(std::string_view record, int start, int width = -1) {
  return TrimBlanks(MidText(record, start, width));
}
// Keeps the blanks, so a message shows the field as it stands and the one-column tests can tell a
// blank from a letter.
std::string Raw(std::string_view record, int start, int width = -1) {
  return std::string(MidText(record, start, width));
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Capitals only: a lower-case letter fails the checks built on this, such as the job code and the
// agency name.
bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
// Compares whole strings, so an empty code matches none of the lists used here. Callers that allow
// a blank field test for it first.
bool OneOf(const std::string& code, std::initializer_list<std::string_view> codes) {
  for (std::string_view c : codes)
    if (code == c) return true;
  return false;
}

// A finding of the project records: its lines as given (continuations
// already indented), `empties` empty lines, one more error or warning.
void ProjectFinding(CheckListing& list, bool error, std::initializer_list<std::string> lines, int empties = 1) {
  // However many lines a finding has, it raises its counter once. The empty lines after it set it
  // off from the next one.
  for (const std::string& line : lines) list.Line(line);
  for (int i = 0; i < empties; ++i) list.Line("");
  ++(error ? lngErrorCount : lngWarningCount);
}
void ProjectError(CheckListing& list, std::initializer_list<std::string> lines, int empties = 1) {
  ProjectFinding(list, true, lines, empties);
}

// "99.99.99" at `start`: points at the third and sixth characters, digits
// elsewhere; the scan stops where the record ends.
bool IsVersionText(std::string_view record, int start) {
  // "01.02.03" passes; "1.02.03" fails at its second character, where a digit is due. A record
  // that ends before this field passes, since there is nothing to scan, and is reported for its
  // length instead.
  const std::string_view text = MidText(record, start, 8);
  for (std::size_t i = 0; i < text.size(); ++i)
    if ((i == 2 || i == 5) ? text[i] != '.' : !IsDigit(text[i])) return false;
  return true;
}

// The value of an angle text in radians; 0 for one that does not read.
double Radians(const std::string& text) {
  // Because unreadable text comes back as 0, a caller cannot tell it from a true zero angle. The
  // callers here therefore also run IsValidDMS on the field.
  std::string copy = text, why;
  double angle = 0;
  DMSToRad(copy, angle, why);
  return why.empty() ? angle : 0;
}

// The year, month and day of characters 1-4, 5-6 and 7-8, digits only.
bool RealDate(std::string_view text, int& year, int& month, int& day) {
  // Reads `n` digits from offset `from` and fails on a short text before touching a character
  // beyond its end. A blank or a sign fails as well, so " 1" is no month.
  auto digits = [&](std::size_t from, std::size_t n, int& out) {
    if (text.size() < from + n) return false;
    out = 0;
    for (std::size_t i = from; i < from + n; ++i) {
      if (!IsDigit(text[i])) return false;
      out = out * 10 + (text[i] - '0');
    }
    return true;
  };
  if (!digits(0, 4, year) || !digits(4, 2, month) || !digits(6, 2, day)) return false;
  // The calendar has the last word: 20240229 is a real date, while 20230229 and month 13 are not.
  // Characters after the eighth are not looked at.
  return std::chrono::year_month_day{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                     std::chrono::day(static_cast<unsigned>(day))}
      .ok();
}

// Taken from CheckToday, the same day that the date checks compare with, so the epoch limit and
// the date limits cannot disagree about the current year.
int CurrentYear() {
  int y = 0, m = 0, d = 0;
  DateParts(CheckToday(), y, m, d);
  return y;
}

// Rejected source programs of the maker, with the two lines that say where
// such a file must go first. None is known yet.
constexpr std::string_view kRejectedSourcePrograms[] = {""};
constexpr const char* kRejectedLine2 = "It must be run through the agency's current programs";
constexpr const char* kRejectedLine3 = "before it can be loaded into the database.";

// Checks the four limits in the header's last columns and leaves their texts and radians in the
// globals that CheckHorzPosition reads. These are set even when a limit is reported as invalid.
void ProjectLimits(std::string_view r, CheckListing& list) {
  // One limit: its hemisphere, its angle (at most `degrees`), its six
  // blank decimal-second places.
  auto limitRules = [&](const std::string& name, int hemiColumn, std::string_view hemis, int width, int degrees) {
    const std::string hemi = Raw(r, hemiColumn, 1);
    if (hemi.size() != 1 || hemis.find(hemi[0]) == std::string_view::npos)
      ProjectError(list, {"--(ERROR) " + name + " hemisphere code [" + hemi + "] is invalid."});
    const std::string angle = Trim(r, hemiColumn + 1, width);
    if (!IsValidDMS(angle, degrees)) ProjectError(list, {"--(ERROR) " + name + " [" + angle + "] is invalid."});
    // The last six columns of the angle. For the maximum latitude, with its letter in column 139
    // and a width of 12, that is 139 + 1 + 12 - 6 = 146, so columns 146 to 151.
    const std::string decimals = Raw(r, hemiColumn + 1 + width - 6, 6);
    if (decimals != "      ")
      ProjectError(list, {"--(ERROR) " + name + " decimal seconds [" + decimals + "] must be blank."});
  };
  // The maximum and minimum of latitude or longitude, which must differ.
  auto pair = [&](const std::string& what, int maxHemi, int minHemi, int width, std::string_view hemis, int degrees,
                  std::string& maxText, std::string& minText, double& maxRad, double& minRad) {
    // The text starts one column after the hemisphere letter, so the letter takes no part in the
    // comparison below.
    maxText = Raw(r, maxHemi + 1, width);
    minText = Raw(r, minHemi + 1, width);
    maxRad = Radians(maxText);
    minRad = Radians(minText);
    // Equal limits are refused too. Two limits that do not read are both 0, so they get this
    // finding on top of their own.
    if (!(maxRad > minRad))
      ProjectError(list, {"--(ERROR) Maximum " + what + " [" + Raw(r, maxHemi, width + 1) + "] must be greater",
                          kIndent + "than the minimum " + what + " [" + Raw(r, minHemi, width + 1) + "]."});
    limitRules("Maximum " + what, maxHemi, hemis, width, degrees);
    limitRules("Minimum " + what, minHemi, hemis, width, degrees);
  };
  // Each limit is a letter followed by its angle. Latitudes take 13 columns (139 to 151 and 152 to
  // 164) and longitudes 14 (165 to 178 and 179 to 192), which ends exactly at the header's 192
  // characters.
  pair("latitude", 139, 152, 12, "SN", 90, strMaxLat, strMinLat, dblMaxLat, dblMinLat);
  pair("longitude", 165, 179, 13, "EW", 360, strMaxLon, strMinLon, dblMaxLon, dblMinLon);
}

// The title and comment records: `what` is "title" or "comment".
void CheckProjectText(std::string_view record, std::size_t length, std::size_t scanBelow, const std::string& what,
                      CheckListing& list) {
  // A wrong length is reported but does not end the check: the text that is there is still
  // examined.
  if (record.size() != length)
    ProjectError(list, {"--(ERROR) Invalid project " + what + " record length [" + std::to_string(record.size()) +
                        "], " + std::to_string(length) + " characters expected."});
  const std::string_view text = MidText(record, 2);
  // A blank title earns a warning, a blank comment nothing. Returning here also guarantees that
  // `text` has a first character for the test below.
  if (TrimBlanks(text).empty()) {
    if (what == "title") ProjectFinding(list, false, {"--(WARNING) Project title blank."});
    return;
  }
  if (text.front() == ' ')
    ProjectError(list, {"--(ERROR) The first character in the project " + what + " cannot be a blank."});
  // Records at or above `scanBelow` skip the character scan. A title of 290 characters has the
  // wrong length but is still scanned; one of 300 is not.
  if (record.size() >= scanBelow) return;
  PhoneOrPosition found;
  FindPhoneOrPosition(text, found);
  if (!found.invalid.empty())
    ProjectError(list, {"--(ERROR) Invalid character(s) [" + found.invalid + "] in project " + what + "."});
  // Only the phone number, the invalid characters and the line ends matter in project text. The
  // scan's `position` result goes unused here.
  if (found.phone)
    ProjectFinding(list, false, {"--(WARNING) possible phone number in project " + what + ".",
                                 kIndent + "Please remove any private/personal phone numbers."});
  if (found.lineEnd) {
    list.Line("--(WARNING) Extra carriage return(s) found in project " + what + ".");
    ReportWarning(list);
  }
}

}  // namespace

// Collects the offending characters in order with repeats kept, so "A&B&C" gives "&&". Lower-case
// letters are among them. An empty result means that the name passes.
void FindInvalidOrgNameChars(std::string_view text, std::string& invalid) {
  invalid.clear();
  for (char c : text)
    if (!(c == ' ' || c == '+' || c == ',' || c == '-' || IsDigit(c) || IsLetter(c))) invalid += c;
}

// Accepts dates from 1 January 1850 up to and including today. A blank date has its own message
// and skips the rest.
void CheckCreationDate(std::string_view date, CheckListing& list) {
  if (TrimBlanks(date).empty()) {
    ProjectError(list, {"--(ERROR) File creation date cannot be blank."});
    return;
  }
  int y = 0, m = 0, d = 0;
  // RealDate comes first so that DateSerial is given only dates that exist; `y`, `m` and `d` may
  // be half filled when it fails.
  if (!RealDate(date, y, m, d) || DateSerial(y, m, d) < DateSerial(1850, 1, 1) ||
      DateSerial(y, m, d) > CheckToday())
    ProjectError(list, {"--(ERROR) File creation date [" + std::string(date) + "] is invalid."});
}

// Runs through the header from left to right without an early return, so one call reports the
// faults of all its fields. `inHouse` tightens a single rule, the accession number after the
// prefix GPS.
void CheckProjectHeader(std::string_view r, CheckListing& list, bool inHouse) {
  if (r.size() != 192)
    ProjectError(list, {"--(ERROR) Invalid project header record length [" + std::to_string(r.size()) +
                        "], 192 characters expected."});
  const std::string subType = Raw(r, 2, 1);
  if (!OneOf(subType, {"N", "H", "R", "U", "V"}))
    ProjectError(list, {"--(ERROR) File sub-type code [" + subType + "] is invalid."});
  if (!IsVersionText(r, 3))
    ProjectError(list, {"--(ERROR) File format version number [" + Raw(r, 3, 8) + "]",
                        kIndent + "must be in the format 99.99.99"});
  // Compared with all eight columns, blanks included, so a shorter name in the lists has to be
  // padded to match.
  const std::string program = Raw(r, 11, 8);
  // Rejection is tested before acceptance: a name found in both lists gets the rejection message.
  bool rejected = false;
  for (std::string_view name : kRejectedSourcePrograms) rejected = rejected || (!name.empty() && program == name);
  bool accepted = false;
  for (std::string_view name : kAcceptedSourcePrograms) accepted = accepted || program == name;
  if (rejected)
    ProjectError(list, {"--(ERROR) The last program used on the D-FILE was [" + program +
                            "].  This D-FILE cannot be loaded",
                        kRejectedLine2, kRejectedLine3});
  else if (!accepted)
    ProjectError(list, {"--(ERROR) Source program name [" + program + "] is invalid."});
  if (!IsVersionText(r, 19))
    ProjectError(list, {"--(ERROR) Source program version number [" + Raw(r, 19, 8) + "]",
                        kIndent + "must be in the format 99.99.99"});
  CheckCreationDate(MidText(r, 27, 8), list);

  const std::string prefix = Trim(r, 35, 3);
  // Whether a number is needed depends on the prefix: L always needs one, GPS only in house, and
  // the prefixes of the first list do not. The branch for those is empty on purpose, to keep them
  // away from the final error.
  const bool noNumber = Trim(r, 38, 8).empty();
  if (OneOf(prefix, {"A", "D", "G", "GTZ", "ON", "P", "T", "TG", "W"})) {
  } else if (prefix == "GPS") {
    if (inHouse && noNumber)
      ProjectError(list, {"--(ERROR) Accession prefixes (project types) of 'GPS' must be ",
                          kIndent + "followed by an accession (project) number 1-5 digits in length."});
  } else if (prefix == "L") {
    if (noNumber) ProjectError(list, {"--(ERROR) Accession number cannot be blank for accession prefix [L]."});
  } else {
    ProjectError(list, {"--(ERROR) The accession prefix (project type) [" + Raw(r, 35, 3) + "] is invalid."}, 2);
  }
  // Applies after any prefix, even an invalid one: a number may be missing here, but one that is
  // present must be numeric.
  if (!noNumber && !IsNumericText(Trim(r, 38, 8)))
    ProjectError(list, {"--(ERROR) Invalid accession number [" + Raw(r, 38, 8) + "]."});
  const std::string part = Trim(r, 46, 4);
  if (!part.empty() && !IsUpperAlnum(part))
    ProjectError(list, {"--(ERROR) Part code [" + Raw(r, 46, 4) + "] is not in the range AAAA to 9999."});
  const std::string job = Raw(r, 50, 2);
  // The order of the tests matters: a record that ends inside the field gives a single character,
  // and the size test keeps job[1] from being read. "A1" and "AB" pass, "1A" does not.
  if (TrimBlanks(job).empty())
    ProjectFinding(list, false, {"--(WARNING) Job code blank."});
  else if (job.size() < 2 || !IsLetter(job[0]) || !(IsLetter(job[1]) || IsDigit(job[1])))
    ProjectError(list, {"--(ERROR) Job code [" + job + "] is not in the range AA to Z9."});
  const std::string category = Raw(r, 52, 1);
  // The blank test comes first, so category[0] exists when it is compared. A blank category is
  // allowed.
  if (!TrimBlanks(category).empty() && !(category[0] >= 'A' && category[0] <= 'M'))
    ProjectError(list, {"--(ERROR) Submitting/reporting organization category code",
                        kIndent + "[" + category + "] in the project header record is invalid."});
  const std::string code = Raw(r, 53, 6);
  if (TrimBlanks(code).empty())
    ProjectError(list, {"--(ERROR) Submitting/reporting organization code cannot be blank."});
  else if (!IsKnownAgency(code))
    ProjectError(list, {"--(ERROR) Submitting/reporting organization code [" + code + "]",
                        kIndent + "in the project header record is invalid."});
  // The name depends on the code. With NEWAGY it must be present, start without a blank and hold
  // only permitted characters. With another code it may be blank, but if given it has to match
  // that agency.
  const std::string name = Trim(r, 59, 80), trimmedCode = TrimBlanks(code);
  if (name.empty()) {
    if (trimmedCode == "NEWAGY")
      ProjectError(list, {"--(ERROR) Submitting/reporting organization fullname/definition",
                          kIndent + "in the project header record cannot be blank with",
                          kIndent + "submitting/reporting organization code [NEWAGY]."});
  } else if (trimmedCode != "NEWAGY") {
    if (!AgencyNameMatches(name, trimmedCode))
      ProjectError(list, {"--(ERROR) Submitting/reporting organization fullname/definition", "[" + name + "]",
                          kIndent + "in the project header record is invalid for",
                          kIndent + "submitting/reporting organization code [" + trimmedCode + "]."});
  } else if (Raw(r, 59, 1) == " ") {
    ProjectError(list, {"--(ERROR) The first character of agency fullname/definition", kIndent + "cannot be a blank."});
  } else {
    std::string invalid;
    // Scans the 80 columns untrimmed; a blank is a permitted character, so the padding behind a
    // short name gives no finding.
    FindInvalidOrgNameChars(MidText(r, 59, 80), invalid);
    if (!invalid.empty())
      ProjectError(list, {"--(ERROR) Invalid character(s) [" + invalid + "]",
                          kIndent + "found in agency fullname/definition."});
  }
  // Has to be reached for each header, since it also stores the limits for the position records. A
  // return added above would leave the stations measured against old values.
  ProjectLimits(r, list);
}

void CheckProjectTitle(std::string_view record, CheckListing& list) {
  // A title record should have 281 characters; from 300 up its text is no longer scanned.
  CheckProjectText(record, 281, 300, "title", list);
}

void CheckProjectComment(std::string_view record, CheckListing& list) {
  // A comment record should have 771 characters; from 800 up its text is no longer scanned.
  CheckProjectText(record, 771, 800, "comment", list);
}

// Works in a single pass: the text is reduced to a pattern of digits and separators, in which
// phone numbers and positions are then searched as fixed shapes. The same pass gathers invalid
// characters and stray CRs. Letters leave no sign in the pattern, so a shape is found even where
// letters stand between its parts.
void FindPhoneOrPosition(std::string_view text, PhoneOrPosition& found) {
  // Clears what an earlier call left, so a caller may use the same object again.
  found = PhoneOrPosition{};
  // What each character is to the search: the sign it leaves in the
  // pattern (digits "d"; blanks, ")", "-", "/" and "." themselves), what it
  // does to the "after a period" state, and whether it needs a closer look
  // (CR, a character not allowed).
  enum Period : unsigned char { kKeep, kClear, kSet };
  // The defaults describe a character that is not allowed: no sign, no change of the period state,
  // and a closer look. CR keeps them as well and is told apart in the loop.
  struct Kind {
    char sign = 0;
    unsigned char emits = 0;
    Period period = kKeep;
    bool rare = true;
  };
  static const std::array<Kind, 256> kinds = [] {
    // Filled, not "k{}": GCC 12 leaves later elements of a value-initialised
    // array zeroed instead of taking the member initialisers.
    std::array<Kind, 256> k;
    k.fill(Kind{});
    // Naming a character here is what permits it, because this clears `rare`. The index goes
    // through unsigned char, as a byte above 127 could otherwise be negative.
    auto set = [&k](char c, char sign, Period period) {
      k[static_cast<unsigned char>(c)] = {sign, static_cast<unsigned char>(sign != 0), period, false};
    };
    for (char c = '0'; c <= '9'; ++c) set(c, 'd', kClear);
    for (char c = 'A'; c <= 'Z'; ++c) set(c, 0, kClear);
    // These are permitted but leave no sign. "(555) 123-4567" therefore becomes "ddd) ddd-dddd",
    // which the third phone shape finds.
    for (char c : std::string_view("'(*+,=")) set(c, 0, kClear);
    for (char c : std::string_view(")-/")) set(c, c, kClear);
    set(' ', ' ', kKeep);
    set('.', '.', kSet);
    set('\n', 0, kKeep);
    return k;
  }();
  std::string pattern(text.size() + 1, ' ');
  // Locals only in the loop: a store of a character may alias anything else.
  char* const signs = pattern.data();
  const Kind* const table = kinds.data();
  const char* const end = text.data() + text.size();
  std::size_t n = 0;
  bool period = false, lineEnd = false;
  for (const char* at = text.data(); at != end; ++at) {
    const char c = *at;
    const Kind k = table[static_cast<unsigned char>(c)];
    // The sign is written each time, but `n` moves on only for characters that emit one. The 0 of
    // a letter is overwritten by the next character, which spares the loop a branch.
    signs[n] = k.sign;
    n += k.emits;
    // Blanks and LFs keep the state, so the CRs after "END.  " and those of an empty line
    // following it still count as after a period. A letter, a digit or a comma ends it.
    if (k.period != kKeep) period = k.period == kSet;
    if (k.rare) {
      if (c == '\r') {
        // A CR is expected only after a period. "ROAD\r\n" sets the flag, "ROAD.\r\n" does not.
        if (!period) lineEnd = true;
      } else {
        found.invalid += c;
      }
    }
  }
  found.lineEnd = lineEnd;
  // Cuts off the unused tail, which holds filler blanks and perhaps the 0 of a last letter.
  pattern.resize(n);
  auto has = [&](std::string_view p) { return pattern.find(p) != std::string::npos; };
  // The shapes are not tied to word limits: "555-123-4567" is found inside a longer row of digits
  // as well.
  found.phone = has("ddd-ddd-dddd") || has(")ddd-dddd") || has(") ddd-dddd");
  // For example "40-30-15.5" or "40 30 15.5": three pairs of digits, a point and at least one
  // decimal.
  found.position = has("dd-dd-dd.d") || has("dd dd dd.d");
}

void CheckUndergroundMark(std::string_view r, CheckListing& list) {
  if (r.size() != 17)
    ErrorFinding(list, "--(ERROR) Invalid underground mark record length [" + std::to_string(r.size()) +
                           "], 17 characters expected.");
  // An underground record hangs on the surface mark, whose setting code must already be in
  // strSettingCode. With another code the whole record is out of place, so its fields are not
  // checked.
  if (!OneOf(strSettingCode, {"00", "04", "07", "09"})) {
    ErrorFinding(list,
                 "--(ERROR) An underground record can exist only when the setting code of the surface marker/monument",
                 "is in the range [00,04,07,09].  The surface marker/monument's setting code is [" + strSettingCode + "].",
                 "Remove the entire underground record for this description.");
    return;
  }
  const std::string category = Trim(r, 2, 1), code = Trim(r, 3, 2), setting = Trim(r, 5, 2), date = Trim(r, 7, 8),
                    magnetic = Trim(r, 15, 1), stability = Trim(r, 16, 1);
  if (!category.empty() && category != "U")
    ErrorFinding(list, "--(ERROR) Underground monumentation category code [" + category + "] is invalid.");
  // Without a monumentation code the other fields must be blank too. Each one that is filled gets
  // its own finding, and the rules below, which presume a code, are skipped.
  if (code.empty()) {
    const std::string second = "must be blank when underground monumentation code is blank.";
    if (!setting.empty()) ErrorFinding(list, "--(ERROR) Underground setting (class) code [" + setting + "]", second);
    if (!date.empty()) ErrorFinding(list, "--(ERROR) Underground setting date [" + date + "]", second);
    if (!magnetic.empty()) ErrorFinding(list, "--(ERROR) Underground magnetic code [" + magnetic + "]", second);
    if (!stability.empty())
      ErrorFinding(list, "--(ERROR) Underground vertical stability code [" + stability + "]", second);
    return;
  }
  // The range compares strings, not single letters: "GA" lies between "G" and "Z" and passes,
  // while "ZZ" sorts after "Z" and fails. "F" is in neither part.
  if (!(OneOf(code, {"A", "B", "C", "DD", "DE", "DH", "DO", "DR", "DS", "DZ", "E"}) || (code >= "G" && code <= "Z"))) {
    ErrorFinding(list, "--(ERROR) Underground monumentation code [" + code + "] is invalid.");
    return;
  }
  // A blank setting is in no list, so it is reported here with empty brackets.
  if (!OneOf(setting, {"00", "02", "04", "15", "16", "65", "66", "80"}))
    ErrorFinding(list, "--(ERROR) Setting (class) code [" + setting + "] is invalid or",
                 "setting code [" + setting + "] and monumentation code [" + code + "]", "are not valid in combination.");
  const std::string nonBlank = "underground monumentation code [" + code + "] is non-blank.";
  // A missing date is only a warning, whereas a missing magnetic or stability code below is an
  // error.
  if (date.empty())
    WarningFinding(list, "--(WARNING) Underground setting date should not be blank when", nonBlank);
  else if (!IsValidDescDate(date, CheckToday()))
    ErrorFinding(list, "--(ERROR) Underground setting date [" + date + "] is invalid.");
  if (magnetic.empty())
    ErrorFinding(list, "--(ERROR) Underground magnetic property code cannot be blank when", nonBlank);
  else if (!OneOf(magnetic, {"A", "B", "H", "I", "M", "N", "O", "P", "R", "S", "T"}))
    ErrorFinding(list, "--(ERROR) Underground magnetic property code [" + magnetic + "] is invalid.");
  if (stability.empty())
    ErrorFinding(list, "--(ERROR) Underground vertical stability code cannot be blank when", nonBlank);
  else if (!OneOf(stability, {"A", "B", "C", "D"}))
    ErrorFinding(list, "--(ERROR) Underground vertical stability code [" + stability + "] is invalid.");
}

// Checks a PID and a designation that must be given together or not at all. `resetComplete` tells
// the caller that both are there, not that they are valid.
void CheckResetRecord(std::string_view r, CheckListing& list, bool& resetComplete) {
  if (r.size() != 58)
    ErrorFinding(list, "--(ERROR) Invalid reset record length [" + std::to_string(r.size()) + "], 58 characters expected.");
  const std::string pid = Trim(r, 2, 6), designation = Trim(r, 8, 50);
  if (!pid.empty()) {
    // The length is tested first: only a PID that fills its six columns lines up with the fixed
    // columns 2 to 3 and 4 to 7 read below. Of these three tests just the first failure is
    // reported.
    if (pid.size() != 6)
      ErrorFinding(list, "--(ERROR) Remonumentation PID must be 6 characters in length.");
    else if (!IsAllLetters(MidText(r, 2, 2)))
      ErrorFinding(list, "--(ERROR) The first two characters of remonumentation PID [" + Raw(r, 2, 2) + "]",
                   "must be in uppercase and alphabetic.");
    else if (!IsUpperAlnum(MidText(r, 4, 4)))
      ErrorFinding(list, "--(ERROR) The last four characters of remonumentation PID [" + Raw(r, 4, 4) + "]",
                   "must be in uppercase and alphanumeric.");
    // Done even when the PID is malformed, so both fields can be corrected in one go.
    if (designation.empty())
      ErrorFinding(list, "--(ERROR) Station remonumentation designation cannot be blank",
                   "when the remonumentation PID [" + pid + "] is non blank");
    else
      CheckDesignation("remonumentation designation", designation, list);
  } else if (!designation.empty()) {
    ErrorFinding(list, "--(ERROR) Station remonumentation designation [" + designation + "] must be blank",
                 "when remonumentation PID is blank.");
  }
  resetComplete = !pid.empty() && !designation.empty();
}

// Needs the limits stored by the project header and the current serial number in intCurrentSSN. It
// also adds to strPositionList, so checking the same record twice would report it as its own
// duplicate.
void CheckHorzPosition(std::string_view r, CheckListing& list) {
  if (r.size() != 46)
    ErrorFinding(list, "--(ERROR) Invalid horizontal position record length [" + std::to_string(r.size()) +
                           "], 46 characters expected.");
  // The letters are checked as the bytes stand (a lower-case one is named);
  // the texts come through the position record's columns and the one reader.
  const std::string latHemi = Raw(r, 2, 1), lonHemi = Raw(r, 15, 1);
  const PositionField latField = DFilePositionField(r, AngleAxis::Latitude);
  const PositionField lonField = DFilePositionField(r, AngleAxis::Longitude);
  const std::string lat = TrimBlanks(latField.field), lon = TrimBlanks(lonField.field);
  if (latHemi != "S" && latHemi != "N")
    ErrorFinding(list, "--(ERROR) Station latitude hemisphere code [" + latHemi + "] is invalid.");
  // IsValidDMS limits each part's digits; the value holds the whole (90 30
  // 00 passes the digits and is no latitude).
  if (!IsValidDMS(lat, 90) || !UnholdableReason(latField, AngleAxis::Latitude).empty())
    ErrorFinding(list, "--(ERROR) Station latitude [" + lat + "] is invalid.");
  // Unreadable text counts as 0 here, so it also gets the range finding when the project's minimum
  // lies above 0.
  const double latRad = Radians(lat);
  // The limits themselves are inside the range.
  if (latRad < dblMinLat || latRad > dblMaxLat)
    ErrorFinding(list, "--(ERROR) Station latitude [" + lat + "] not in range " + strMinLat + " to " + strMaxLat + ".");
  if (lonHemi != "W" && lonHemi != "E")
    ErrorFinding(list, "--(ERROR) Station longitude hemisphere code [" + lonHemi + "] is invalid.");
  if (!IsValidDMS(lon, 360) || !UnholdableReason(lonField, AngleAxis::Longitude).empty())
    ErrorFinding(list, "--(ERROR) Station longitude [" + lon + "] is invalid.");
  const double lonRad = Radians(lon);
  if (lonRad < dblMinLon || lonRad > dblMaxLon)
    ErrorFinding(list, "--(ERROR) Station longitude [" + lon + "] not in range " + strMinLon + " to " + strMaxLon + ".");

  // Duplicates: every earlier entry with the same latitude and longitude
  // texts, in list order (hemispheres are no part of the entry). A record
  // without a position (both coordinates blank: a recovery of a mark not
  // found) is no duplicate of another without one: it takes no part. One
  // coordinate blank is still a position that two records can share.
  if (!lat.empty() || !lon.empty()) {
    // Twelve columns of latitude and thirteen of longitude make 25, followed by the serial number:
    // number 42 ends the entry as "0042", and substr(25) below gets it back.
    const std::string entry = PadField(lat, 12) + PadField(lon, 13) + FormatNumber(intCurrentSSN, "0000");
    // Copied before the entry is added, since Matches hands out a pointer into the list, which Add
    // may change. Looking first also keeps the record from matching itself.
    std::vector<std::size_t> earlier;
    if (const std::vector<std::size_t>* m = strPositionList.Matches(entry)) earlier = *m;
    strPositionList.Add(entry);
    for (std::size_t i : earlier)
      WarningFinding(list, "--(WARNING) Duplicate Latitude and Longitude found (" +
                               strPositionList.entries()[i].substr(25) + ").");
  }

  const std::string source = Trim(r, 29, 1), datum = Trim(r, 30, 2), epoch = Trim(r, 32, 4),
                    adjusted = Trim(r, 36, 8), order = Trim(r, 44, 1), technique = Trim(r, 45, 1);
  if (source.empty())
    ErrorFinding(list, "--(ERROR) Position source code cannot be blank.");
  else if (!OneOf(source, {"A", "O", "S"}))
    ErrorFinding(list, "--(ERROR) Position source code [" + source + "] invalid.");
  if (datum.empty())
    ErrorFinding(list, "--(ERROR) Horizontal datum code cannot be blank.");
  else if (!OneOf(datum, {"00", "27", "64", "72", "83", "84", "93", "94", "96", "97", "AS", "HI", "PR", "US", "GU"}))
    ErrorFinding(list, "--(ERROR) Horizontal datum code [" + datum + "] is invalid.");
  // The epoch may be blank. If given, it must lie from 1850 to the current year, both included.
  if (!epoch.empty()) {
    if (Val(epoch) < 1850)
      ErrorFinding(list, "--(ERROR) Epoch [" + epoch + "] must be => 1850, the base year.");
    else if (Val(epoch) > CurrentYear())
      ErrorFinding(list, "--(ERROR) Epoch [" + epoch + "] is invalid.");
  }
  if (!adjusted.empty() && !IsValidDescDate(adjusted, CheckToday()))
    ErrorFinding(list, "--(ERROR) Adjustment date [" + adjusted + "] is invalid.");
  if (!order.empty()) {
    const std::string forOrder = "for [" + order + "] order position.";
    // These orders demand exactly five decimals in both coordinates, while order 4 refuses five. A
    // blank order sets no rule.
    if (OneOf(order, {"0", "1", "2", "3", "A", "B"})) {
      if (DecimalPlaces(lat) != 5)
        ErrorFinding(list, "--(ERROR) Latitude [" + lat + "] expected to 5 decimals of a second", forOrder);
      if (DecimalPlaces(lon) != 5)
        ErrorFinding(list, "--(ERROR) Longitude [" + lon + "] expected to 5 decimals of a second", forOrder);
    } else if (order == "4") {
      if (DecimalPlaces(lat) == 5)
        ErrorFinding(list, "--(ERROR) Latitude [" + lat + "] expected to less than 5 decimals of a second", forOrder);
      if (DecimalPlaces(lon) == 5)
        ErrorFinding(list, "--(ERROR) Longitude [" + lon + "] expected to less than 5 decimals of a second", forOrder);
    } else {
      ErrorFinding(list, "--(ERROR) Position order code [" + order + "] is invalid.");
    }
  }
  if (!technique.empty()) {
    // The field is one column wide and not empty here, so its first character is the whole code.
    const char t = technique[0];
    if (technique == "W" || technique == "X") {
      // W stands with one decimal, X with two, and both need source O. Since the orders 0 to 3, A
      // and B ask for five decimals, W or X can pass only with order 4 or a blank one.
      const int decimals = technique == "W" ? 1 : 2;
      const std::string places = decimals == 1 ? "] expected to 1 decimal of a second" : "] expected to 2 decimals of a second";
      const std::string forTechnique = "for position technique [" + technique + "].";
      if (source != "O")
        ErrorFinding(list, "--(ERROR) Position source code [O] expected with position technique [" + technique + "].");
      if (DecimalPlaces(lat) != decimals) ErrorFinding(list, "--(ERROR) Latitude [" + lat + places, forTechnique);
      if (DecimalPlaces(lon) != decimals) ErrorFinding(list, "--(ERROR) Longitude [" + lon + places, forTechnique);
    } else if (!((t >= '1' && t <= '5') || (t >= 'A' && t <= 'J') || t == 'L' || t == 'N' || t == 'P' || t == 'V')) {
      ErrorFinding(list, "--(ERROR) Position technique code [" + technique + "] is invalid.");
    }
  }
}

// `pid` is the PID of the description this record belongs to; the caller supplies it, as the
// record itself holds only the number.
void CheckVertMarkNumber(std::string_view r, const std::string& pid, CheckListing& list) {
  if (r.size() != 8)
    ErrorFinding(list, "--(ERROR) Invalid tidal record length [" + std::to_string(r.size()) + "], 8 characters expected.");
  const std::string number = Trim(r, 2, 6);
  // A blank number is fine with or without a PID; only the record length has been checked by then.
  if (number.empty()) return;
  // A missing PID is reported in place of a bad number, not along with it. The point is looked for
  // separately because "12.5" is above zero and would otherwise pass.
  if (pid.empty())
    ErrorFinding(list, "--(ERROR) A vertical mark number can only be associated with a description",
                 "that has a PID.  The vertical mark number [" + number + "] has no associated PID.");
  else if (!(Val(number) > 0) || number.find('.') != std::string::npos)
    ErrorFinding(list, "--(ERROR) Vertical mark number [" + number + "] is invalid.",
                 "The vertical mark number must be an integer and be greater than zero.");
}

// Checks the whole descriptive text against its status code. The phrases are searched as typed, in
// capitals, and apart from length, first character, invalid characters and a wrong status the
// findings are warnings.
void CheckDescText(std::string_view x, const std::string& status, CheckListing& list) {
  auto has = [&](std::string_view part) { return x.find(part) != std::string_view::npos; };
  // Stays at its defaults when the text is over 4900 characters, so the four tests that read it
  // stay quiet. The phrase searches still run on such a text.
  PhoneOrPosition found;
  if (x.size() > 4900) {
    ErrorFinding(list, "--(ERROR) Descriptive text record exceeds allowable length.");
  } else {
    if (!x.empty() && x.front() == ' ') ErrorFinding(list, "--(ERROR) The first character in the text cannot be blank.");
    FindPhoneOrPosition(x, found);
  }
  if (!found.invalid.empty())
    ErrorFinding(list, "--(ERROR) Invalid character(s) [" + found.invalid + "] found in descriptive text.");
  if (found.phone)
    WarningFinding(list, "--(WARNING) Possible phone number(s) found in descriptive text.",
                   "Remove any personal or private phone numbers.");
  if (found.position)
    WarningFinding(list, "--(WARNING) Possible geographic position found in descriptive text.",
                   "Use position form for geographic position of mark.");
  if (has(" .")) WarningFinding(list, "--(WARNING) No spaces should preceed a period in descriptive text.");
  // Finds a single blank after the period: ". THE " is reported, ".  THE " is not.
  if (has(". IT ") || has(". THE ") || has(". STATION "))
    WarningFinding(list, "--(WARNING) Two spaces should seperate sentences in descriptive text.");
  if (has(",  ")) WarningFinding(list, "--(WARNING) One space should follow a comma in descriptive text.");
  // Three CR LF in a row leave two empty lines; two in a row leave the one that is allowed.
  if (has("\r\n\r\n\r\n"))
    WarningFinding(list, "--(WARNING) Only one blank line allowed between paragraphs in descriptive text.");
  if (found.lineEnd) WarningFinding(list, "--(WARNING) Extra carriage return(s) found in descriptive text.");
  if (has(" DEGREES "))
    WarningFinding(list, "--(WARNING) Do not use bearings in descriptive text.",
                   "Use general compass headings instead, such as 'NORTH-NORTHEAST'.");

  // Reference distances: the count of the first phrase that occurs twice,
  // else of the last one tried.
  int distances = 0;
  for (std::string_view phrase : {" FT ", " FT)", " FEET", " METER", " M ", " YD"}) {
    // Counts are kept per phrase and not added up: one " FT " and one " METER" do not make two
    // distances. After the loop only the comparison with 2 has a meaning.
    distances = CountOccurrences(x, phrase);
    if (distances >= 2) break;
  }
  // Searches from the second character on, so a phrase at the very start of the text does not
  // count. The size test keeps the offset inside the text.
  auto fromSecond = [&](std::string_view part) { return x.size() > 1 && x.find(part, 1) != std::string_view::npos; };
  // A loose test in which parts of words count: "THAT " contains "AT " and is enough.
  const bool generalLocation = has("LOCATED") || has("ABOUT") || has("AT ") || has(" IS ") || fromSecond(" MI ") ||
                               fromSecond(" MILE") || fromSecond(" KM ") || x.starts_with("IN");
  const bool blank = TrimBlanks(x).empty();
  if (status == "C") {
    if (blank) {
      WarningFinding(list, "--(WARNING) No descriptive text found for text status [C].");
    } else {
      // A numeric monument code lifts the demand for reference distances; strMonumentCode has to
      // be that of the current description.
      if (!IsNumericText(strMonumentCode) && distances < 2)
        WarningFinding(list, "--(WARNING) Two or more reference distances not found in descriptive text",
                       "for text status [C].  Five reference distances are recommended.");
      if (!generalLocation)
        WarningFinding(list, "--(WARNING) No general location found in descriptive text", "for text status [C].");
      if (has("RECOVERED AS DESCRIBED"))
        WarningFinding(list, "--(WARNING) Recovery note(s) found in descriptive text for text status [C].");
    }
  } else if (status == "I") {
    if (blank) WarningFinding(list, "--(WARNING) No descriptive text found for text status [I].");
  } else if (status == "N") {
    // Status N promises no text, so here it is the presence of text that is reported.
    if (!blank) WarningFinding(list, "--(WARNING) Descriptive text found for text status [N].");
  } else if (status == " ") {
    // Only a single blank lands here. An empty status falls to the last branch and is shown as
    // invalid with empty brackets.
    ErrorFinding(list, "--(ERROR) Text status cannot be blank.", "Valid values are: (C)omplete, (I)ncomplete, (N)o text.");
  } else {
    ErrorFinding(list, "--(ERROR) Text status [" + status + "] is invalid.",
                 "Valid values are: (C)omplete, (I)ncomplete, (N)o text.");
  }
  if (has("DESCRIBED BY ORLAVEX ") || has("DESCRIBED BY MARITANE ") || has("STATION RECOVERY (") ||
      has("        STATION DESCRIPTION         ") || has("RECOVERY NOTE BY"))
    WarningFinding(list, "--(WARNING) Text may contain historical text.",
                   "Please remove any historical text from description.");
  // Each phrase found gets its own warning, so one text can give three.
  for (std::string_view phrase : {"GENERAL STATION LOCATION-", "TO REACH NARRATIVE-", "MONUMENT DESCRIPTION AND MEASUREMENTS-"})
    if (has(phrase)) WarningFinding(list, "--(WARNING) Superfluous text found [" + std::string(phrase) + "].");
  if (has("DISK STAMPED")) WarningFinding(list, "--(WARNING) Disk stamping not needed in descriptive text.");
  if (has("AND LEVELED TO")) WarningFinding(list, "--(WARNING) Do not put observation information in descriptive text.");
  if (has("A STANDARD DISK"))
    WarningFinding(list, "--(WARNING) Superfluous text found [A STANDARD DISK].",
                   "Disk attributes are generally covered in the descripiton header.");
  // Holds the text against the condition code: words that say the mark was not found agree only
  // with code N. A bare "NOT FOUND" counts just at the start, since later it may speak of
  // something else.
  if ((x.starts_with("NOT FOUND") || has("STATION NOT FOUND") || has("MARK NOT FOUND")) && strCondCode != "N")
    WarningFinding(list, "--(WARNING) Text indicates mark not found with condition code [" + strCondCode + "].");
}
