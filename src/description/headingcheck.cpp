// The description window's model: the heading check run before a mark is
// saved (CheckHeading), with its monumentation and recovery rules.
#include <algorithm>
#include <array>

#include "description/codetables.h"
#include "description/descboxes.h"
#include "description/descform.h"
#include "store/fieldvalidators.h"
#include "platform/oldtext.h"
#include "platform/settings.h"
#include "projectforms/projectheader.h"
#include "store/anglehelpers.h"
#include "store/lookups.h"
#include "store/programwide.h"
#include "store/texthelpers.h"

namespace {

// A support table the check cannot do without could not be read.
struct HeadingTableFailure {
  // Shown in the title of the message box that ends the check.
  int number;
  std::string description;
};

// Throws instead of returning an empty list, which the callers would take for a table without the
// code and report as a wrong entry.
std::vector<std::string> HeadingTable(const char* name) {
  std::vector<std::string> lines;
  DescTableFailure failure;
  if (!ReadDescTable(name, lines, &failure)) throw HeadingTableFailure{failure.number, failure.description};
  return lines;
}

// Decides only whether a county is demanded. Whether a state code exists is looked up in
// Country.dat, so "DC" can be a valid state and still need no county.
constexpr std::array<std::string_view, 50> kUsStates = {
    "AK", "AL", "AR", "AZ", "CA", "CO", "CT", "DE", "FL", "GA", "HI", "IA", "ID",
    "IL", "IN", "KS", "KY", "LA", "MA", "MD", "ME", "MI", "MN", "MO", "MS", "MT",
    "NC", "ND", "NE", "NH", "NJ", "NM", "NV", "NY", "OH", "OK", "OR", "PA", "RI",
    "SC", "SD", "TN", "TX", "UT", "VA", "VT", "WA", "WI", "WV", "WY"};

constexpr std::string_view kMagneticCodes = "ABHIMNOPRST";

// True for a one-character text that is one of `codes`.
bool OneOf(std::string_view text, std::string_view codes) {
  // The length test makes an empty text fail, as well as a longer one that starts with a listed
  // code.
  return text.size() == 1 && codes.find(text[0]) != std::string_view::npos;
}

// A Country.dat line's code (the two characters after the first ";") and
// name (after the last ";", trimmed).
std::string CountryLineCode(const std::string& line) {
  // From "X;US;NAME" this takes "US", and CountryLineName takes "NAME". A line without a semicolon
  // gives its first two characters.
  const std::size_t semi = line.find(';');
  return semi == std::string::npos ? line.substr(0, 2) : line.substr(semi + 1, 2);
}
std::string CountryLineName(const std::string& line) {
  const std::size_t semi = line.rfind(';');
  return TrimBlanks(semi == std::string::npos ? line : line.substr(semi + 1));
}

// Runs of three blanks, then of two, to one (one pass each), after trimming.
std::string NormaliseBlanks(std::string_view text) {
  // One pass each does not close every gap: five blanks become three, then two. For a designation,
  // what remains is reported as double blanks.
  return ReplaceAll(ReplaceAll(TrimBlanks(text), "   ", " "), "  ", " ");
}

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// The messages of the designation rules, in order.
std::vector<std::string> DesignationFindings(const std::string& d) {
  // An empty or overlong text gives one message and stops. Otherwise every character is judged,
  // and one text can collect several messages.
  std::vector<std::string> out;
  if (d.empty()) return {"Designation required!"};
  if (d.size() > 50) return {"Maximum designation length 50 characters!"};
  for (std::size_t i = 0; i < d.size(); ++i) {
    const char c = d[i];
    const char prev = i > 0 ? d[i - 1] : '\0';
    const char next = i + 1 < d.size() ? d[i + 1] : '\0';
    const bool hasPrev = i > 0, hasNext = i + 1 < d.size();
    // Not the end for this character: the branch for signs below judges it too, so "A -B" gets
    // this message and the one about the space before it.
    if (c == '-' && i > 0) out.emplace_back("'-' Not allowed in designation except first character!");
    if (c == ' ') {
      if (next == ' ') out.emplace_back("Double blanks in designation not allowed!");
    } else if (IsDigitChar(c) || (c >= 'A' && c <= 'Z')) {
    } else if (c == '+' || c == '-' || c == '/' || c == '=') {
      // The space after a sign is looked at only if there is none before it, so "A + B" gives one
      // message, not two.
      if (hasPrev && prev == ' ')
        out.push_back(std::string("Space not allowed before character (") + c + ") in designation!");
      else if (hasNext && next == ' ')
        out.push_back(std::string("Space not allowed after character (") + c + ") in designation!");
    } else if (c == '.') {
      if (hasPrev && prev == ' ') out.emplace_back("Space not allowed before a decimal in designation!");
      else if (hasNext && next == ' ') out.emplace_back("Space not allowed after a decimal in designation!");
      // Tested apart from the spaces: "A .5" is told both of the space and of the missing digit,
      // while "12.5" passes.
      if (!hasPrev || !IsDigitChar(prev)) out.emplace_back("A digit must precede a decimal in designation!");
      if (!hasNext || !IsDigitChar(next)) out.emplace_back("A digit must follow a decimal in designation!");
    } else {
      // Lower case letters end up here, as only capitals are accepted above.
      out.push_back(std::string("Invalid character (") + c + ") in designation!");
    }
  }
  return out;
}

// Setting codes compared as texts, both ends of a range included.
bool InTextRange(const std::string& s, std::string_view low, std::string_view high) {
  // Text order follows number order only for two-digit codes: "35" lies between "30" and "41", but
  // so would a lone "4".
  return s >= low && s <= high;
}

// One run of the check: the findings, the boxes painted, the settings kept.
class HeadingRun {
 public:
  // Keeps references only, so the model and the hooks must outlive the run.
  HeadingRun(DescFormModel& m, const HeadingCheckHooks& hooks) : m_(m), hooks_(hooks) {}

  HeadingCheckResult Run();

 private:
  // Returns a copy, so a value read earlier stays the same when a later Set changes the box.
  std::string T(std::string_view box) const { return m_.Text(box); }
  // The box's text trimmed, written back.
  std::string Trim(std::string_view box) {
    m_.SetText(box, TrimBlanks(m_.Text(box)));
    return m_.Text(box);
  }
  void Set(std::string_view box, std::string text) { m_.SetText(box, std::move(text)); }
  // Colour alone does not count as a finding: the closing prompt depends on the collected
  // messages.
  void Paint(std::string_view box) { m_.Box(box).back = DescBack::Failed; }
  void Append(std::string_view message) { findings_ += std::string(message) + "\r\n"; }
  void Fail(std::string_view box, std::string_view message) {
    Paint(box);
    Append(message);
  }
  // Takes effect at once, so an accepted value stays remembered even if the user then declines to
  // continue.
  void Store(const char* key, const std::string& value) {
    SaveSetting(strProgramTitle, "Settings", key, value);
  }
  // The numbers are those of SetDescMode: 1 is D, 3 is F, 4 is M, 5 is T and 6 is N.
  bool NotN() const { return mode_ != 6; }
  bool ModeD() const { return mode_ == 1; }
  bool ModeDF() const { return mode_ == 1 || mode_ == 3; }
  // Read at the first need and kept for the run. The flag, not the size of the list, tells that it
  // was read, so an empty table is not read again.
  const std::vector<std::string>& Countries() {
    if (!countryRead_) {
      countries_ = HeadingTable("Country.dat");
      countryRead_ = true;
    }
    return countries_;
  }
  // Also used for states, whose codes stand in the same table.
  bool HasCountryCode(const std::string& code) {
    for (const std::string& line : Countries())
      if (CountryLineCode(line) == code) return true;
    return false;
  }
  // The group of an agency code, "" when not listed.
  static std::string GroupOf(const std::string& agency) {
    // GetAgcyGrp works on a local copy, so the caller's agency cannot change.
    std::string a = agency, group;
    GetAgcyGrp(a, group);
    return group;
  }

  void Heading();
  void SetDateAgainstProject();
  void Underground();
  void Monumentation();
  void Recovery();
  void SurfaceMarker();
  void RodPipe();
  void ResetParent();
  void NoAtSigns();

  DescFormModel& m_;
  const HeadingCheckHooks& hooks_;
  std::string findings_;
  // Set by Heading, which therefore has to run before the steps that ask for the mode.
  std::int16_t mode_ = 0;
  bool countryRead_ = false;
  std::vector<std::string> countries_;
};

// E becomes 0, the go-ahead for saving, only when there are no findings or the user answers Yes.
// No, Cancel, a missing SSN and an unreadable table all leave it at its initial value.
HeadingCheckResult HeadingRun::Run() {
  HeadingCheckResult r;
  // 0. Every box of the window gets its normal background back.
  for (const DescBoxRow& row : kDescBoxes)
    if (row.window == DescWindow::Description) m_.Box(row.box).back = DescBack::Window;
  // 1. A serial number is the one thing the check cannot go on without.
  if (Trim("cboSSN").empty()) {
    Paint("cboSSN");
    hooks_.ask("Entry Required!", MsgButtons::Ok, MsgIcon::None, strProgramTitle);
    r.focusSSN = true;
    return r;
  }
  // The order matters: Heading settles the mode, Recovery tidies the condition that SurfaceMarker
  // and RodPipe read, and NoAtSigns sees the boxes after the other steps have changed them.
  try {
    Heading();
    SetDateAgainstProject();
    Underground();
    Monumentation();
    Recovery();
    SurfaceMarker();
    RodPipe();
    ResetParent();
    NoAtSigns();
  } catch (const HeadingTableFailure& f) {
    // The findings collected so far are not shown, but boxes already painted or changed stay that
    // way.
    hooks_.ask("Error in CheckHeading procedure\r\n" + f.description, MsgButtons::Ok,
               MsgIcon::Critical, "Error " + std::to_string(f.number));
    return r;
  }
  // 32. The closing prompt.
  if (findings_.empty() ||
      hooks_.ask(findings_ + "\r\nContinue?", MsgButtons::YesNoCancel, MsgIcon::None, "Save Data") ==
          MsgResult::Yes)
    r.E = 0;
  return r;
}

// Steps 2 to 16.
void HeadingRun::Heading() {
  // 2-4.
  if (IsNumericText(T("cboSSN"))) Set("cboSSN", FormatNumber(Val(T("cboSSN")), "0000"));
  if (T("cboRecCode") == "N") Set("cboCondition", "N");
  // Writes the mode of the form itself, so a D code overrules whatever mode was laid out before.
  if (T("cboDRCode") == "D") m_.intDescMode = 1;
  // A D/R code the box would not take (a stored one) is named, and kept.
  if (!m_.DRCodeValid()) Fail("cboDRCode", "Invalid D/R code!");
  mode_ = m_.intDescMode;
  if (mode_ == 0) {
    const std::string rc = T("cboRecCode");
    // Here every other code, blank or unknown, counts as mode 6, where SetDescMode would refuse an
    // unknown one. The result is for this run only and does not go back to the form.
    mode_ = rc == "F" ? 3 : rc == "M" ? 4 : rc == "T" ? 5 : 6;
  }

  // 5. PID syntax.
  if (!TrimBlanks(T("txtPid")).empty() && !IsValidPid(T("txtPid"))) Fail("txtPid", "Invalid PID!");

  // 6-7. Country.
  std::string country = Trim("cboCountry");
  // Only mode 6 may leave the country empty. In the others it is worked out from the state, and
  // the result goes through the same table lookup as a typed one.
  if (NotN()) {
    if (country.empty()) {
      CountryOfState(T("cboState"), country);
      Set("cboCountry", country);
    } else if (country.size() != 2) {
      Fail("cboCountry", "Invalid Country entry!");
    }
  } else if (!country.empty() && country.size() != 2) {
    Fail("cboCountry", "Invalid country entry!");
  }
  if (!country.empty()) {
    if (HasCountryCode(country)) {
      Store("Country", country);
    } else {
      // A text of the wrong length also ends here, as no code in the table is longer than two
      // characters: "USA" is named twice and then erased.
      Fail("cboCountry", "Invalid country entry!");
      Set("cboCountry", "");
    }
  }

  // 8-9. State.
  const std::string state = Trim("cboState");
  if (NotN() && state.empty()) Fail("cboState", "State entry required!");
  else if (!state.empty() && state.size() != 2) Fail("cboState", "Invalid state entry!");
  if (!state.empty()) {
    if (HasCountryCode(state)) {
      Store("State", state);
    } else {
      Fail("cboState", "Invalid state entry!");
      // The emptied box also means that step 10 below no longer sees a US state and does not ask
      // for a county.
      Set("cboState", "");
    }
  }

  // 10-11. County.
  if (NotN()) {
    const std::string county = Trim("cboCounty");
    const bool usState =
        std::find(kUsStates.begin(), kUsStates.end(), T("cboState")) != kUsStates.end();
    if (T("cboCountry") == "US" && county.empty() && usState) Fail("cboCounty", "County entry required!");
  }
  const std::string county = TrimBlanks(T("cboCounty"));
  if (!county.empty()) {
    bool found = false;
    // Compares the whole name on any line of the table; the county is not checked against the
    // state chosen.
    for (const std::string& line : Countries())
      if (CountryLineName(line) == county) found = true;
    if (found) {
      Store("County", T("cboCounty"));
    } else {
      Fail("cboCounty", "Invalid county entry!");
      Set("cboCounty", "");
    }
  }

  // 12. Quadrangle.
  if (!TrimBlanks(T("txtQuad")).empty()) Store("Quad", T("txtQuad"));

  // 13-14. PID form, Load box, PID required for marks in the database.
  const std::string pid = Trim("txtPid");
  if (!pid.empty()) {
    // A PID of the wrong length is erased, while one of the wrong form is kept for correction.
    // "AB1234" passes; "121234" fails because its first two characters are a number, and "ABCDEF"
    // because its last four are all letters.
    if (pid.size() != 6) {
      Fail("txtPid", "Invalid PID entry!");
      Set("txtPid", "");
    } else if (IsNumericText(pid.substr(0, 2)) || IsAllLetters(pid.substr(2, 4))) {
      Fail("txtPid", "Invalid PID entry!");
    }
  } else if (!m_.LoadChecked) {
    Append("Load must be checked for descriptions with no PID!");
  }
  // Reads the box again, so a PID erased just above counts as missing and gets this message as
  // well.
  if ((mode_ == 4 || mode_ == 5) && T("txtPid").empty())
    Fail("txtPid", "Entry required for marks in ROVOZI!");

  // 15-16. Designation.
  Set("txtDesignation", NormaliseBlanks(T("txtDesignation")));
  const std::vector<std::string> designation = DesignationFindings(T("txtDesignation"));
  // Each message is listed, but the box is painted once for all of them.
  for (const std::string& message : designation) Append(message);
  if (!designation.empty()) Paint("txtDesignation");
}

// Step 17: a new mark's set date against the project's period.
void HeadingRun::SetDateAgainstProject() {
  // An invalid date is passed over here, because Monumentation reports it.
  if (T("cboDRCode") != "D" || !IsValidDescDate(T("txtDateSet"))) return;
  const double set = ParseCompactDate(TrimBlanks(T("txtDateSet")));
  std::string question;
  if (set < ParseCompactDate(strProjStartDate))
    question = "Set date before project start (" + strProjStartDate + ").\r\nChange project start date?";
  else if (set > ParseCompactDate(strProjEndDate))
    question = "Set date after project completion (" + strProjEndDate +
               ").\r\nChange project completion date?";
  // A date on the first or last day of the project falls within the period and asks nothing.
  if (question.empty()) return;
  // Painted without a finding: the question below is the whole report, and this date does not by
  // itself bring up the closing prompt. The hook that changes the dates may be left unset.
  Paint("txtDateSet");
  if (hooks_.ask(question, MsgButtons::YesNo, MsgIcon::None, strProgramTitle) == MsgResult::Yes &&
      hooks_.changeProjectDates)
    hooks_.changeProjectDates();
}

// Steps 18 and 19.
void HeadingRun::Underground() {
  const std::string type = Trim("cboUMkType");
  const std::string magnetic = Trim("cboUMagCode");
  const std::string setting = Trim("cboUSetCode");
  // Without a type, the magnetic and setting codes are not checked at all.
  if (!type.empty()) {
    bool paired = false;
    // Columns 1-2 hold the type and columns 4-5 the setting, so the line "A  07" allows setting
    // "07" for type "A". The type is trimmed, the setting is compared as it stands.
    for (const std::string& line : HeadingTable("Umonuset.dat"))
      if (TrimBlanks(MidText(line, 1, 2)) == type && MidText(line, 4, 2) == setting) paired = true;
    if (paired) {
      Store("UMkType", type);
    } else {
      Paint("cboUMkType");
      Fail("cboUSetCode", "Invalid underground setting code with type selected!");
    }
    if (magnetic.empty()) {
      Fail("cboUMagCode", "Underground magnetic code required!");
    } else if (!OneOf(magnetic, kMagneticCodes)) {
      Fail("cboUMagCode", "Invalid underground magnetic code!");
      Set("cboUMagCode", "");
    } else {
      Store("UMagCode", magnetic);
    }
    if (setting.empty()) {
      Fail("cboUSetCode", "Underground setting code Required!");
    } else {
      // A second test, apart from the pairing: a code that is in the table but does not suit the
      // type is kept, while one the table lacks is erased.
      bool listed = false;
      for (const std::string& line : HeadingTable("Setting.dat"))
        if (MidText(line, 1, 2) == setting) listed = true;
      if (listed) {
        Store("USetCode", setting);
      } else {
        Fail("cboUSetCode", "Invalid underground setting code!");
        Set("cboUSetCode", "");
      }
    }
  }
  // 19. Application codes.
  for (const char c : TrimBlanks(T("cboApp")))
    if (std::string_view("TOF").find(c) == std::string_view::npos) Fail("cboApp", "Invalid app code(s)");
}

// Step 20: the setting agency, date and chief of party (modes D and F).
void HeadingRun::Monumentation() {
  if (!ModeDF()) return;
  const std::string agency = Trim("cboMonAgcy");
  // The group is filled in from the agency before it is judged, so the user needs to enter only
  // the agency.
  if (Trim("cboMonAgcyGrp").empty()) Set("cboMonAgcyGrp", GroupOf(agency));
  const bool typed = Val(T("cboSurfType")) != 0;
  if (typed && T("cboMonAgcyGrp").empty()) {
    Append("Monumenting agency invalid!");
    Paint("cboMonAgcy");
  }
  if (typed && agency.empty()) {
    Fail("cboMonAgcy", "Monumenting agency required!");
  } else {
    Store("MonAgcygrp", T("cboMonAgcyGrp"));
    Store("MonAgcy", agency);
  }
  const std::string date = TrimBlanks(T("txtDateSet"));
  // An empty date is accepted here. An invalid one is erased, unlike the recovery date, which
  // stays in its box.
  if (!date.empty() && !IsValidDescDate(date)) {
    Append("Invald setting date!");
    Paint("txtDateSet");
    Set("txtDateSet", "");
  }
  if (!T("txtSetCOP").empty()) Store("SetCop", T("txtSetCOP"));
}

// Steps 21 to 23.
void HeadingRun::Recovery() {
  // A new mark has no recovery, so these boxes are emptied rather than checked, just as
  // CopyBoxesInto does when saving.
  if (ModeD()) {
    for (const char* box : {"cboRcvrAgcyGrp", "cboRecAgcy", "txtRecCOP", "txtDateRec"}) Set(box, "");
    Set("cboCondition", "S");
  } else {
    const std::string agency = Trim("cboRecAgcy");
    if (Trim("cboRcvrAgcyGrp").empty()) Set("cboRcvrAgcyGrp", GroupOf(agency));
    // An agency whose group is not found is only marked by colour and adds no message.
    if (TrimBlanks(T("cboRcvrAgcyGrp")).empty()) Paint("cboRcvrAgcyGrp");
    if (agency.empty()) {
      Fail("cboRecAgcy", "Recovery agency code required!");
    } else {
      // Remembered only with an agency present, so an empty entry does not replace the last one
      // used.
      Store("RcvrAgcyGrp", T("cboRcvrAgcyGrp"));
      Store("RecAgcy", agency);
      Store("RecCOP", T("txtRecCOP"));
    }
    const std::string date = TrimBlanks(T("txtDateRec"));
    if (date.empty()) Fail("txtDateRec", "Date recovered required!");
    else if (!IsValidDescDate(date)) Fail("txtDateRec", "Invalid recovery date!");
    if (TrimBlanks(T("txtRecCOP")).empty()) Fail("txtRecCOP", "Recovered COP required!");
  }
  // 22. The logo group from the logo agency.
  if (const std::string logo = TrimBlanks(T("cboAgcyInsc")); !logo.empty())
    Set("cboLogoGroup", GroupOf(logo));
  // 23. Condition.
  const std::string condition = Trim("cboCondition");
  if (ModeD()) {
    Set("cboCondition", "S");
  } else if (condition.empty()) {
    Fail("cboCondition", "Recovery condition required!");
  } else if (!OneOf(condition, "GNOPX")) {
    // "S" is not in the list: it belongs to new marks, and SetDescMode empties it for the other
    // modes. "N" was already filled in by Heading for recovery code N.
    Fail("cboCondition", "Recovery condition invalid!");
    Set("cboCondition", "");
  }
}

// Step 24: the surface marker (every mode but N).
void HeadingRun::SurfaceMarker() {
  if (!NotN()) return;
  for (const char* box : {"cboSurfCat", "cboSurfType", "cboSurfMag", "cboSurfSet", "cboFPRCode"})
    Trim(box);
  const bool destroyed = T("cboCondition") == "X";
  const std::string type = T("cboSurfType");
  // A type that reads as a number above zero is a landmark: "05" gives 5, while "DB" gives 0 and
  // is looked up with its setting code below.
  const bool landmark = Val(type) > 0;
  // 24a. Category.
  if (destroyed) {
    Set("cboSurfCat", "");
  } else {
    // Filled only when empty, so a category the user chose is never replaced. The test below then
    // judges typed and looked-up categories alike.
    if (T("cboSurfCat").empty()) {
      std::string error;
      const std::string category = MonumentCategory(type, &error);
      // A failed lookup ends the whole check, like any other unreadable table.
      if (!error.empty()) throw HeadingTableFailure{error == "File not found" ? 53 : 75, error};
      Set("cboSurfCat", category);
    }
    if (!OneOf(T("cboSurfCat"), "DLOR")) {
      Append("Invalid surface mark category code!");
      Paint("cboSurfCat");
    }
  }
  // 24b. Type against the setting code.
  const std::string setting = T("cboSurfSet");
  if (type.empty()) {
    Fail("cboSurfType", "Surface mark type entry Required!");
  } else if (landmark) {
    // Landmarks have no entry in the pairing test; instead both the phrase and the setting must be
    // empty.
    if (!TrimBlanks(T("txtSetPhrase")).empty()) Append("Setting phrase must be blank for landmarks!");
    if (!setting.empty()) Append("Setting code must be blank for landmarks!");
    Store("SurfType", type);
  } else {
    // Both columns are trimmed here, so an empty setting is allowed if the table has a line with
    // the type and a blank setting.
    bool allowed = false;
    for (const std::string& line : HeadingTable("Smonuset.dat"))
      if (TrimBlanks(MidText(line, 1, 2)) == type && TrimBlanks(MidText(line, 4, 2)) == setting)
        allowed = true;
    if (allowed) {
      Store("SurfType", type);
    } else {
      Paint("cboSurfType");
      Fail("cboSurfSet", "Mark type not allowed with setting code shown!");
    }
  }
  // 24c. Height and units of a projecting or recessed mark.
  if (T("cboFPRCode") == "R" || T("cboFPRCode") == "P") {
    if (TrimBlanks(T("txtFPRHt")).empty()) Fail("txtFPRHt", "Height/depth required!");
    if (TrimBlanks(T("cboFPRUnits")).empty()) Fail("cboFPRUnits", "Height/depth units required!");
  }
  // 24d-24f. Setting phrase and FPR code by setting.
  Set("txtSetPhrase", NormaliseBlanks(T("txtSetPhrase")));
  const std::string& s = setting;
  // Read after the blanks were normalised, so a phrase of blanks alone counts as empty.
  const bool phraseEmpty = T("txtSetPhrase").empty();
  // Three groups come out of this: "16" must have no phrase, "35" must have one, and "65" may go
  // either way. An empty setting falls in none of the ranges and is not judged here.
  if (s == "07" || s == "09" || InTextRange(s, "15", "17") || s == "21" || InTextRange(s, "46", "50") ||
      InTextRange(s, "56", "60") || s == "66" || s == "80") {
    if (!phraseEmpty) Fail("txtSetPhrase", "Setting phrase must be blank for setting indicated!");
  } else if (InTextRange(s, "30", "41")) {
    if (phraseEmpty) Fail("txtSetPhrase", "Setting phrase must be shown for setting indicated!");
  }
  if ((s == "21" || InTextRange(s, "30", "41") || s == "65" || s == "66" || s == "80") &&
      !T("cboFPRCode").empty())
    Fail("cboFPRCode", "FPR code must be blank for setting indicated!");
  // 24g. Magnetic code.
  const std::string magnetic = T("cboSurfMag");
  // For category L the code must be empty. For the others it may be missing, except on a new mark
  // that is not a landmark; if present, it must be a listed letter.
  if (T("cboSurfCat") != "L") {
    if (magnetic.empty()) {
      if (T("cboDRCode") == "D" && !landmark)
        Fail("cboSurfMag", "Surface mark magnetic code required for new marks!");
    } else if (!OneOf(magnetic, kMagneticCodes)) {
      Fail("cboSurfMag", "Invalid surface mark magnetic code!");
      Set("cboSurfMag", "");
    } else {
      Store("SurfMag", magnetic);
    }
  } else if (!magnetic.empty()) {
    Fail("cboSurfMag", "Surface mark magnetic code must be blank for landmarks!");
  }
  // 24h.
  if (destroyed)
    for (const char* box : {"cboFPRCode", "txtFPRHt", "cboFPRUnits"}) Set(box, "");
}

// Steps 25 to 30.
void HeadingRun::RodPipe() {
  // The result is kept in the model and so outlasts the run. It is set in every mode, even where
  // SurfaceMarker returned at once.
  const long setting = CIntRound(Val(T("cboSurfSet")));
  m_.intRodPipe = IsRodPipeSetting(setting) ? 1 : 0;
  if (ModeD() && m_.intRodPipe == 1) {
    Trim("txtSleve");
    // Only the depth is demanded for a new rod or pipe mark; the sleeve above is trimmed and may
    // stay empty.
    if (Trim("txtDepth").empty()) Fail("txtDepth", "Rod/pipe sleeve depth required!");
  }
  const bool depth = !TrimBlanks(T("txtDepth")).empty();
  const bool depthUnits = !TrimBlanks(T("cboDepthUnits")).empty();
  // Units without a depth are let pass for rod and pipe settings. A depth without units is
  // reported for all settings.
  if (m_.intRodPipe != 1 && depthUnits && !depth)
    Fail("cboDepthUnits", "Rod/pipe depth units must be blank if depth is blank!");
  else if (depth && !depthUnits)
    Fail("cboDepthUnits", "Rod/pipe depth units required!");
  const bool sleeve = !TrimBlanks(T("txtSleve")).empty();
  const bool sleeveUnits = !TrimBlanks(T("cboSleeveUnits")).empty();
  // Same pairing as for the depth, but with no exception for rod and pipe settings.
  if (sleeveUnits && !sleeve)
    Fail("cboSleeveUnits", "Sleeve depth units must be blank if sleeve depth is blank!");
  else if (sleeve && !sleeveUnits)
    Fail("cboSleeveUnits", "Sleeve depth units required!");
  if (T("cboCondition") == "X") Set("cboDepthUnits", "");
  // Code A goes with an empty setting (read as 0), 49, 34 to 44, and 57 or higher. Setting 40
  // passes, while 45 and 56 are refused.
  if (T("cboStabOver") == "A" &&
      !(setting == 0 || setting == 49 || (setting >= 34 && setting <= 44) || setting >= 57))
    Fail("cboStabOver", "Invalid stability code for surface mark setting!");
}

// Step 31: a reset mark names its parent mark.
void HeadingRun::ResetParent() {
  // Looks for the word anywhere in the designation, in capitals only.
  if (mode_ != 1 || T("cboDRCode") != "D" || T("txtDesignation").find("RESET") == std::string::npos)
    return;
  if (TrimBlanks(T("txtOldPID")).empty())
    Fail("txtOldPID", "PID of parent mark required for reset marks!");
  if (TrimBlanks(T("txtRstDesig")).empty())
    Fail("txtRstDesig", "Designation of parent mark required for reset marks!");
}

// The D-file separates a mark's fields with "@" and has no escape for it:
// no box may hold one (a paste or an import can bring it).
void HeadingRun::NoAtSigns() {
  // Boxes without a record field are skipped because CopyBoxesInto never writes them. The message
  // gives the field name, so the user can find a box by it. In a designation the sign is named
  // twice, as step 16 refuses it too.
  for (const DescBoxRow& row : kDescBoxes) {
    if (row.field.empty() || m_.Text(row.box).find('@') == std::string::npos) continue;
    Fail(row.box, "\"@\" is not allowed (" + std::string(row.field) + ")!");
  }
}

}  // namespace

// Each call makes a new run, so no findings or tables carry over from the last one. The ask hook
// must be set, as it is called without a test.
HeadingCheckResult DescFormModel::CheckHeading(const HeadingCheckHooks& hooks) {
  return HeadingRun(*this, hooks).Run();
}
