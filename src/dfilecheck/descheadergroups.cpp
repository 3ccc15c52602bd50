// Groups 9 to 27 of the description header check: monument and setting,
// reference point and depths, organizations, dates and status. The code sets
// of the rules are the tables at the top; ranges compare in text order
// (byte by byte, a text that begins another coming first).
#include <cmath>

#include "dfilecheck/descheader.h"
#include "dfilecheck/fieldvalidators.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/lookups.h"
#include "store/texthelpers.h"

namespace {

// A code set: single codes and ranges "from-to" in text order.
struct CodeRange {
  // Both ends belong to the range; a single code is a range whose ends are equal.
  std::string_view from, to;
};
using CodeSet = std::initializer_list<CodeRange>;

// An empty code sorts before the lower ends used here, so it is in none of the sets. "DV" lies in
// DA-DZ, while "CA" lies outside A-C because it sorts after "C".
bool InSet(const std::string& code, CodeSet set) {
  for (const CodeRange& r : set)
    if (code >= r.from && code <= r.to) return true;
  return false;
}

constexpr CodeRange One(std::string_view code) { return {code, code}; }

// Monument codes.
const CodeSet kDiskCodes = {One("DA"), One("DB"), One("DD"), One("DE"), One("DG"), One("DH"), One("DJ"),
                            One("DK"), One("DM"), One("DO"), One("DP"), One("DQ"), One("DR"), One("DS"),
                            One("DT"), One("DU"), One("DV"), One("DW"), One("DZ")};
// The category codes accepted for conditions G, O, P and S, before the category is tested further
// by IsValidMonumentCategory.
const CodeSet kMonumentCategories = {One("D"), One("L"), One("O"), One("R"), One("U")};
// For these numeric monument codes both the stability and the magnetic code must be blank. The
// gaps matter: "05" is in the set, while "06" falls to the general rule of StabilityAndMagnetic.
const CodeSet kNoStabilityMonuments = {{"00", "05"}, {"11", "18"}, {"21", "28"}, {"41", "45"},
                                       {"51", "58"}, {"61", "75"}, {"81", "95"}};
const CodeSet kStabilityCodes = {{"A", "D"}};
const CodeSet kMagneticCodes = {One("A"), One("B"), One("H"), One("I"), One("M"), One("N"),
                                One("O"), One("P"), One("R"), One("S"), One("T")};
// Monuments that may have neither FPR data nor rod and sleeve depths. ReferencePoint and Depths
// test this set first and then a set of monuments that may have them; a code in neither gets no
// finding from those branches.
const CodeSet kNoDepthMonuments = {One("E"), One("G"), One("J"), One("K"), One("V"), One("Y")};
// Used only for the reminder to enter missing FPR data. Its first range runs from A to DZ without
// a break, so "D" alone is included here but not in kFprMonuments.
const CodeSet kFprPromptMonuments = {{"A", "DZ"}, One("F"), {"H", "I"}, {"L", "U"}, One("W"), One("X"), One("Z")};
// Monuments for which an FPR code is allowed, provided that the setting code is in kFprSettings as
// well.
const CodeSet kFprMonuments = {{"A", "C"}, {"DA", "DZ"}, One("F"), {"H", "I"}, {"L", "U"},
                               One("W"), One("X"), One("Z")};
// Unlike in kFprMonuments, A, B and C are single codes here, so a text such as "AB" belongs to
// that set but not to this one.
const CodeSet kDepthMonuments = {One("A"), One("B"), One("C"), {"DA", "DZ"}, One("F"), One("H"), One("I"),
                                 {"L", "U"}, One("W"), One("X"), One("Z")};
const CodeSet kLogoPromptMonuments = {One("A"), One("F"), One("P"), {"DA", "DZ"}};
// Compared as text, so this covers the two-digit codes up to "95"; "96" and an empty code are
// outside.
const CodeSet kLandmarkRange = {{"00", "95"}};

// Setting codes.
const CodeSet kSettingTextOptional = {One("00"), One("02"), One("04"), One("45"), One("55"), One("65")};
// SettingText tries the optional, blank and required sets in that order. A setting code in none of
// the three gets no finding about its text.
const CodeSet kSettingTextBlank = {One("07"), One("09"), {"15", "17"}, One("21"), {"46", "50"},
                                   {"56", "60"}, One("66"), One("80")};
const CodeSet kSettingTextRequired = {{"30", "41"}};
const CodeSet kFprPromptSettings = {One("07"), One("09"), {"16", "17"}, {"45", "50"}, {"55", "60"}};
// Also holds "15", which kFprPromptSettings leaves out: with that setting an FPR code is accepted,
// but a missing one brings no reminder.
const CodeSet kFprSettings = {One("07"), One("09"), {"15", "17"}, {"45", "50"}, {"55", "60"}};
const CodeSet kShallowRodSettings = {{"15", "17"}};
// Together with kShallowRodSettings this decides whether a depth is expected. Depths treats a
// setting in neither set as one whose depth fields must be blank.
const CodeSet kDeepRodSettings = {{"45", "50"}, {"55", "60"}};
// Part of the deep rod settings, so a sleeve setting always goes through the deep range test too.
const CodeSet kDeepSleeveSettings = {{"55", "60"}};

// Condition code families.
bool IsGOPS(const std::string& c) { return c == "G" || c == "O" || c == "P" || c == "S"; }
bool IsGOP(const std::string& c) { return c == "G" || c == "O" || c == "P"; }
// With IsGOPS this splits the seven valid condition codes in two. An invalid code is in neither
// family, so rules that ask for a family pass over it and group 6 alone reports it.
bool IsNXY(const std::string& c) { return c == "N" || c == "X" || c == "Y"; }

// A monument code that passes the numeric test.
bool IsLandmark(const std::string& m) { return !m.empty() && IsNumericText(m); }
// A monument code from "A" to "Z".
bool IsLetterCode(const std::string& m) { return m >= "A" && m <= "Z"; }
// One letter from "A" to "M".
bool IsOrgCategory(const std::string& c) { return c.size() == 1 && c[0] >= 'A' && c[0] <= 'M'; }
bool IsOneOf(const std::string& code, std::initializer_list<std::string_view> codes) {
  for (std::string_view c : codes)
    if (code == c) return true;
  return false;
}

// The three accessors read the check state and not the record, so the groups need the assignments
// CheckDescHeader makes at its start.
const std::string& Cond() { return strCondCode; }
const std::string& Mon() { return strMonumentCode; }
const std::string& Set() { return strSettingCode; }

// --- Groups 9 to 17 ---

void Stamping(const DescHeaderView& rec, std::string& stampYear, CheckListing& list) {
  // Leading blanks are kept for CheckStamping; only the emptiness test and the message use the
  // fully trimmed text.
  const std::string stamping = rec.RightTrimmed("Stamping");
  if (!TrimBlanks(stamping).empty()) {
    if (!IsLetterCode(Mon()))
      ErrorFinding(list, "--(ERROR) Stamping [" + TrimBlanks(stamping) + "] must be blank for",
                   "monument code [" + Mon() + "].");
    else
      CheckStamping(stamping, list, stampYear);
  } else if (InSet(Mon(), kDiskCodes)) {
    // Reached only when the stamping is blank; for monuments outside the disk codes a blank
    // stamping passes without remark.
    WarningFinding(list, "--(WARNING) No stamping found for disk type monument.");
  }
}

void SatelliteUsage(const DescHeaderView& rec, CheckListing& list) {
  const std::string sat = rec.Trimmed("SatUse");
  // A blank code is accepted for any monument, so the rules below only concern a code that was
  // filled in.
  if (sat.empty()) return;
  // The landmark rule comes first, so a landmark with a code gets one finding and its Y or N isn't
  // judged.
  if (IsLandmark(Mon()))
    ErrorFinding(list, "--(ERROR) Satellite usage code [" + sat + "] must be blank for landmarks.");
  else if (sat != "Y" && sat != "N")
    ErrorFinding(list, "--(ERROR) Satellite usage code [" + sat + "] is invalid.");
}

void MonumentCategory(const DescHeaderView& rec, const std::string& stampYear, CheckListing& list) {
  const std::string cat = rec.Trimmed("SurfCat");
  // For G, O, P and S a monument code is required, while a blank category is accepted. The set
  // test and the IsValidMonumentCategory test are separate, so one wrong category can bring two
  // findings.
  if (IsGOPS(Cond())) {
    if (!cat.empty() && !InSet(cat, kMonumentCategories))
      ErrorFinding(list, "--(ERROR) Monument category code [" + cat + "] is invalid.");
    if (Mon().empty())
      ErrorFinding(list, "--(ERROR) Monument code cannot be blank for condition code [" + Cond() + "].");
    else if (!cat.empty() && !IsValidMonumentCategory(cat))
      ErrorFinding(list, "--(ERROR) Monument code [" + Mon() + "] is invalid for condition code [" + Cond() + "]",
                   "and monument category code [" + cat + "]");
    // Either year is enough: the one in columns 468 to 471 or the one found in the stamping. A
    // stamping year of 1981 warns, 1980 does not, and setting code "02" is exempt.
    if (Mon() == "I" && Set() != "02" && (Val(rec.Raw(468, 4)) > 1980 || Val(stampYear) > 1980))
      WarningFinding(list, "--(WARNING) Most rod marks are now encased by a flange (logo cap).",
                     "If so, use type 'F' (Flange-encased rod).");
  } else if (IsNXY(Cond()) && !cat.empty()) {
    // For N, X and Y the category must be blank; the monument code isn't tested in this group.
    ErrorFinding(list, "--(ERROR) Monument category code [" + cat + "] must be blank for condition code [" +
                           Cond() + "].");
  }
}

void SettingCode(CheckListing& list) {
  // A setting code that is present is tested whatever the condition code, while a missing one is
  // reported only for G, O, P and S on monuments that aren't landmarks.
  if (!Set().empty()) {
    if (IsLandmark(Mon()))
      ErrorFinding(list, "--(ERROR) Setting (class) code [" + Set() + "] must be blank for",
                   "condition code [" + Cond() + "] and monument code [" + Mon() + "].");
    else if (!IsValidSetting(Set()))
      ErrorFinding(list, "--(ERROR) Setting (class) code [" + Set() + "] is invalid for condition code [" + Cond() + "]",
                   "and monument code [" + Mon() + "].");
  } else if (IsGOPS(Cond()) && !IsLandmark(Mon())) {
    ErrorFinding(list, "--(ERROR) Setting (class) code cannot be blank for condition code [" + Cond() + "]",
                 "and monument code [" + Mon() + "].");
  }
}

void SettingText(const DescHeaderView& rec, CheckListing& list) {
  const std::string text = rec.Trimmed("SetPhrase");
  // A landmark leaves here in either case, since the rules below depend on a setting code that
  // landmarks may not have.
  if (IsLandmark(Mon())) {
    if (!text.empty()) ErrorFinding(list, "--(ERROR) Specific setting text must be blank for landmarks.");
    return;
  }
  const std::string codes = "monument code [" + Mon() + "], and setting code [" + Set() + "].";
  // Stays false unless the setting allows text and some is present, so text already reported as
  // forbidden isn't searched for bad characters too.
  bool characterTest = false;
  if (InSet(Set(), kSettingTextOptional)) {
    characterTest = !text.empty();
  } else if (InSet(Set(), kSettingTextBlank)) {
    if (!text.empty())
      ErrorFinding(list, "--(ERROR) Specific setting text must be blank for condition code [" + Cond() + "],",
                   codes);
  } else if (InSet(Set(), kSettingTextRequired)) {
    if (text.empty())
      ErrorFinding(list, "--(ERROR) Specific setting text cannot be blank for condition code [" + Cond() + "],",
                   codes);
    // A missing text has just been reported, so there is nothing to scan.
    characterTest = !text.empty();
  }
  if (!characterTest) return;
  std::string invalid;
  bool doubleSpace = false;
  // One scan fills both results, which are then reported apart; a text with a double space and a
  // bad character gets two findings.
  FindInvalidSettingChars(text, invalid, doubleSpace);
  if (doubleSpace) ErrorFinding(list, "--(ERROR) Specific setting [" + text + "] contains double embedded spaces.");
  if (!invalid.empty())
    ErrorFinding(list, "--(ERROR) Specific setting text contains invalid character(s) [" + invalid + "].");
}

void StabilityAndMagnetic(const DescHeaderView& rec, CheckListing& list) {
  const std::string stab = rec.Trimmed("SurfStability"), mag = rec.Trimmed("SurfMagCode");
  const std::string cond = "condition code [" + Cond() + "]";
  const std::string mon = "and monument code [" + Mon() + "].";
  // Both lambdas pass over a blank code, so they can be called without a test. Where a blank isn't
  // allowed, the branch reports that itself.
  auto invalidStab = [&] {
    if (!stab.empty() && !InSet(stab, kStabilityCodes))
      ErrorFinding(list, "--(ERROR) Vertical stability code [" + stab + "] is invalid for " + cond, mon);
  };
  auto invalidMag = [&] {
    if (!mag.empty() && !InSet(mag, kMagneticCodes))
      ErrorFinding(list, "--(ERROR) Magnetic property code [" + mag + "] is invalid for " + cond, mon);
  };
  if (InSet(Mon(), kNoStabilityMonuments)) {
    if (!stab.empty())
      ErrorFinding(list, "--(ERROR) Vertical stability code [" + stab + "] must be blank for " + cond, mon);
    if (!mag.empty())
      ErrorFinding(list, "--(ERROR) Magnetic property code [" + mag + "] must be blank for " + cond, mon);
  } else if (Mon() == "F" || Mon() == "I") {
    if (stab.empty()) {
      if (Cond() == "S")
        ErrorFinding(list, "--(ERROR) Vertical stability code cannot be blank for condition code [S]", mon);
    } else if (stab == "A") {
      WarningFinding(list, "--(WARNING) Vertical stability code [" + stab + "] may be invalid for " + cond, mon);
    }
    invalidStab();
    if (mag.empty()) {
      if (Cond() == "S")
        ErrorFinding(list, "--(ERROR) Magnetic property code cannot be blank for condition code [S]", mon);
    }
    invalidMag();
  } else {
    invalidStab();
    invalidMag();
  }
}

// --- Groups 18 and 19 ---

void ReferencePoint(const DescHeaderView& rec, CheckListing& list) {
  const std::string fpr = rec.Trimmed("FPRCode"), dist = rec.Trimmed("FPRHeight"),
                    units = rec.Trimmed("FPRUnits");
  // Without a code the distance and units have no meaning, so each is reported if filled, and the
  // function ends before the rules that print the code.
  if (fpr.empty()) {
    if (!dist.empty())
      ErrorFinding(list, "--(ERROR) FPR distance [" + dist + "] must be blank when FPR code is blank.");
    if (!units.empty())
      ErrorFinding(list, "--(ERROR) FPR distance units [" + units + "] must be blank when FPR code is blank.");
    // The monument and the setting must both be of a kind that can have FPR data, otherwise the
    // reminder would ask for something the rules below refuse.
    if (IsGOPS(Cond()) && InSet(Mon(), kFprPromptMonuments) && InSet(Set(), kFprPromptSettings))
      WarningFinding(list, "--(WARNING) Enter FPR code and data if they are available.");
    return;
  }
  const std::string cond = "condition code [" + Cond() + "]";
  // The three "must be blank" findings of code, distance and units, each
  // with the same ending.
  auto allBlank = [&](const std::string& end, const std::string& second) {
    // `end` closes the first line and `second` becomes the continuation line. The code finding is
    // unconditional because the lambda is only called with a code present.
    ErrorFinding(list, "--(ERROR) FPR code [" + fpr + "] must be blank for " + cond + end, second);
    if (!dist.empty()) ErrorFinding(list, "--(ERROR) FPR distance [" + dist + "] must be blank for " + cond + end, second);
    if (!units.empty())
      ErrorFinding(list, "--(ERROR) FPR distance units [" + units + "] must be blank for " + cond + end, second);
  };
  // For N, X and Y the three fields must be blank whatever the monument, so this comes before the
  // monument tests.
  if (IsNXY(Cond())) {
    ErrorFinding(list, "--(ERROR) FPR code [" + fpr + "] must be blank for " + cond);
    if (!dist.empty()) ErrorFinding(list, "--(ERROR) FPR distance [" + dist + "] must be blank for " + cond + ".");
    if (!units.empty())
      ErrorFinding(list, "--(ERROR) FPR distance units [" + units + "] must be blank for " + cond + ".");
    return;
  }
  // An invalid condition code has been reported by group 6; no FPR rule can be chosen for it.
  if (!IsGOPS(Cond())) return;
  // The monument is tested before the setting: for one of these codes no setting makes FPR data
  // acceptable, and the finding leaves the setting code out.
  if (InSet(Mon(), kNoDepthMonuments)) {
    allBlank(",", "and monument code [" + Mon() + "].");
  } else if (InSet(Mon(), kFprMonuments)) {
    // With a monument that may have FPR data the setting decides. Monument "DB" with setting "16"
    // goes on to the code tests, with "30" the fields must be blank.
    if (!InSet(Set(), kFprSettings)) {
      allBlank(",", "monument code [" + Mon() + "], and setting code [" + Set() + "].");
    } else if (fpr == "F") {
      // Code F stands without a measurement, so here a distance or units are too much; for P and R
      // both are required.
      if (!dist.empty()) ErrorFinding(list, "--(ERROR) PR distance [" + dist + "] must be blank for FPR code [F]");
      if (!units.empty())
        ErrorFinding(list, "--(ERROR) PR distance units [" + units + "] must be blank for FPR code [F]");
    } else if (fpr == "P" || fpr == "R") {
      if (dist.empty())
        ErrorFinding(list, "--(ERROR) PR distance cannot be blank when FPR code is [" + fpr + "].",
                     "If distance is unknown, put in 1 CM.");
      const double d = Val(dist);
      if (units.empty())
        ErrorFinding(list, "--(ERROR) PR distance units cannot be blank when FPR code is [" + fpr + "].");
      else if (units == "CM") {
        // Zero is refused and the upper limit is accepted: 999 CM passes, 1000 CM doesn't. Written
        // as !(d > 0), the test would refuse a NaN too.
        if (!(d > 0) || d > 999)
          ErrorFinding(list, "--(ERROR) PR distance [" + dist + "] out of range.  Must be > 0 CM and <= to 999 CM.");
      } else if (units == "IN") {
        // The same limit expressed in inches: 999 / 2.54 is about 393.3, kept as 393.
        if (!(d > 0) || d > 393)
          ErrorFinding(list, "--(ERROR) PR distance [" + dist + "] out of range.  Must be > 0 IN and <= to 393 IN.");
      } else {
        ErrorFinding(list, "--(ERROR) PR distance unit [" + units + "] is invalid.");
      }
    } else {
      ErrorFinding(list, "--(ERROR) FPR code [" + fpr + "] is invalid.");
    }
  }
}

// Works in two parts. The condition, monument and setting codes first decide whether depths must
// be blank, are required or are range tested; then, for any condition code, depth and units are
// matched with each other, so one record can get findings from both.
void Depths(const DescHeaderView& rec, const std::string& pid, CheckListing& list) {
  const std::string fpr = rec.Trimmed("FPRCode"), rod = rec.Trimmed("RodDepth"),
                    rodUnits = rec.Trimmed("RodDepthUnits"), sleeve = rec.Trimmed("SleeveDepth"),
                    sleeveUnits = rec.Trimmed("SleeveUnits");
  // Only "FT" selects the foot limits; other texts, a blank included, use the metric ones.
  const bool feet = rodUnits == "FT";
  // Divides shallow from deep settings: 10 feet are exactly 3.048 metres. The other two limits are
  // paired likewise, 0.328 feet with 0.1 metres and 3277 feet with about 999 metres.
  const double boundary = feet ? 10 : 3.048;
  const double smallest = feet ? 0.328083333333333 : 0.1;
  const double largest = feet ? 3277 : 999;
  const double depth = Val(rod);
  const std::string& c = Cond();
  const std::string setting = "code [" + Mon() + "], and setting code [" + Set() + "]";

  // For monuments that take no depths with any setting, so the text leaves the setting code out. A
  // depth or its units alone is enough for the finding, which prints both.
  auto pairWithout = [&] {
    const std::string second = "must be blank for condition code [" + c + "], and monument code [" + Mon() + "].";
    if (!rod.empty() || !rodUnits.empty())
      ErrorFinding(list, "--(ERROR) Rod/pipe depth [" + rod + "] and rod/pipe depth units [" + rodUnits + "]", second);
    if (!sleeve.empty() || !sleeveUnits.empty())
      ErrorFinding(list, "--(ERROR) Sleeve depth [" + sleeve + "] and sleeve depth units [" + sleeveUnits + "]", second);
  };
  // For settings that take no depths: the monument could have one, so the setting code is named as
  // part of the reason.
  auto pairWith = [&] {
    // The capital in "Code" differs between the condition families and is part of the listing
    // text.
    const std::string monument = IsGOP(c) ? "], monument Code [" : "], monument code [";
    const std::string second = "must be blank for condition code [" + c + monument + Mon() + "],";
    const std::string third = "and setting code [" + Set() + "].";
    if (!rod.empty() || !rodUnits.empty())
      ErrorFinding(list, "--(ERROR) Rod/pipe depth [" + rod + "] and rod/pipe depth units [" + rodUnits + "]", second,
                   third);
    if (!sleeve.empty() || !sleeveUnits.empty())
      ErrorFinding(list, "--(ERROR) Sleeve depth [" + sleeve + "] and sleeve depth units [" + sleeveUnits + "]",
                   second, third);
  };
  // The two findings name the kind the depth points to, not the kind of the setting code. Setting
  // "46" is a deep one; with a depth of 2.5 metres it is reported as invalid "for a shallow
  // setting".
  auto deepFinding = [&] { ErrorFinding(list, "--(ERROR) Invalid setting code [" + Set() + "] for a deep setting."); };
  auto shallowFinding = [&] {
    ErrorFinding(list, "--(ERROR) Invalid setting code [" + Set() + "] for a shallow setting.");
  };
  auto rangeFinding = [&] { ErrorFinding(list, "--(ERROR) Rod/pipe depth [" + rod + rodUnits + "] is out of range."); };
  // For deep settings: below the boundary the code doesn't fit the depth, above the largest value
  // the depth itself is refused. With feet, 10 and 3277 both pass and 9.9 and 3278 don't.
  auto deepRange = [&] {
    if (depth < boundary)
      shallowFinding();
    else if (depth > largest)
      rangeFinding();
  };
  const bool shallow = InSet(Set(), kShallowRodSettings), deep = InSet(Set(), kDeepRodSettings);
  const bool sleeveSetting = InSet(Set(), kDeepSleeveSettings);

  // Only the depths are tested here; units left without a depth are caught by the pairing rules at
  // the end.
  if (IsNXY(c)) {
    if (!rod.empty()) ErrorFinding(list, "--(ERROR) Rod/pipe depth [" + rod + "] must be blank for condition code [" + c + "]");
    if (!sleeve.empty())
      ErrorFinding(list, "--(ERROR) Sleeve depth [" + sleeve + "] must be blank for condition code [" + c + "].");
  } else if (c == "S") {
    if (InSet(Mon(), kNoDepthMonuments)) {
      // A monument that takes no depths settles the matter, and the setting code isn't looked at.
      pairWithout();
    } else if (InSet(Mon(), kDepthMonuments)) {
      if (shallow || deep) {
        // For condition S the rod depth is required with rod settings, and the remaining tests
        // need a value to work on.
        if (rod.empty()) {
          ErrorFinding(list, "--(ERROR) Rod/pipe depth cannot be blank for condition code [S], monument", setting + ".");
        } else {
          // With S a depth must come with an FPR code. The range test still follows, so a record
          // can get both findings.
          if (fpr.empty())
            ErrorFinding(list, "--(ERROR) FPR code cannot be blank for condition code [S], monument", setting + ".");
          if (shallow) {
            // For S the boundary itself already counts as deep: setting "16" with 10 FT is
            // reported, 9.9 FT passes, and 0.3 FT is below the smallest depth.
            if (depth >= boundary)
              deepFinding();
            else if (depth < smallest)
              rangeFinding();
          } else {
            deepRange();
          }
        }
        // Independent of the rod test: with setting "55" and both depths blank there are two
        // findings.
        if (sleeveSetting && sleeve.empty())
          ErrorFinding(list, "--(ERROR) Sleeve depth cannot be blank for condition code [S], monument", setting + ".");
      } else {
        pairWith();
      }
    }
  } else if (IsGOP(c)) {
    if (InSet(Mon(), kNoDepthMonuments)) {
      pairWithout();
    } else if (InSet(Mon(), kDepthMonuments)) {
      if (shallow || deep) {
        const std::string withPid = setting + ", and PID [" + pid + "].";
        if (rod.empty()) {
          // For G, O and P a blank depth is only worth a warning, and only when there is no PID.
          if (pid.empty())
            WarningFinding(list, "--(WARNING) Rod/pipe depth is blank for condition code [" + c + "], monument", withPid);
        } else {
          // Turned off just for a depth that shouldn't be there because of the PID. A depth
          // lacking its FPR code is still range tested.
          bool rangeTest = true;
          if (!pid.empty()) {
            ErrorFinding(list, "--(ERROR) Rod/pipe depth must be blank for condition code [" + c + "], monument", withPid);
            // After the PID error only the sleeve settings "55" to "60" go on to the range test;
            // "16" or "46" stop with that one finding.
            rangeTest = sleeveSetting;
          } else if (fpr.empty()) {
            ErrorFinding(list, "--(ERROR) Rod/pipe depth [" + rod + "] must be blank for condition code [" + c + "],",
                         "monument code [" + Mon() + "], setting code [" + Set() + "], and FPR code [" + fpr + "]",
                         "--OR-- FPR code, rod/pipe depth, and rod/pipe depth units must be filled-in.");
          }
          if (rangeTest) {
            if (shallow) {
              // Here the boundary still counts as shallow and no smallest depth is set: setting
              // "16" with 10 FT passes, with 12 FT it is reported.
              if (depth > boundary) deepFinding();
            } else {
              deepRange();
            }
          }
        }
        // The same pattern as for the rod: without a PID a missing sleeve depth is a warning, with
        // one it is expected and nothing is said.
        if (sleeveSetting && sleeve.empty() && pid.empty())
          WarningFinding(list, "--(WARNING) Sleeve depth is blank for condition code [" + c + "], monument code [" + Mon() + "],",
                         "setting code [" + Set() + "], and PID [" + pid + "].");
      } else {
        pairWith();
      }
    }
  }

  // These four tests don't look at the codes. Condition N with a rod depth of 3 and no units is
  // reported above for the depth and here for the units.
  if (!rod.empty() && rodUnits.empty())
    ErrorFinding(list, "--(ERROR) Rod/pipe depth units cannot be blank when rod/pipe depth [" + rod + "] is non-blank.");
  if (rod.empty() && !rodUnits.empty())
    ErrorFinding(list, "--(ERROR) Rod/pipe depth units [" + rodUnits + "] must be blank when rod/pipe depth is blank.");
  if (!sleeve.empty() && sleeveUnits.empty())
    ErrorFinding(list, "--(ERROR) Sleeve depth units cannot be blank when sleeve depth [" + sleeve + "] is non-blank.");
  if (sleeve.empty() && !sleeveUnits.empty())
    ErrorFinding(list, "--(ERROR) Sleeve depth units [" + sleeveUnits + "] must be blank when sleeve depth is blank.");
}

// --- Groups 20 to 27 ---

// A "NEWAGY" organization: in-house users may not use it; it brings its
// full name, whose first character and characters are checked.
void NewAgencyRules(const std::string& first, const std::string& blankName, const std::string& firstChar,
                    const std::string& invalidWhere, const std::string& name, const std::string& firstColumn,
                    CheckListing& list) {
  // This finding doesn't end the rules: an in-house user's name is still checked below.
  if (blnInHouse) ErrorFinding(list, first);
  if (name.empty()) {
    ErrorFinding(list, blankName);
    return;
  }
  // The name arrives trimmed, so a leading blank can only be seen in the raw first column, which
  // callers pass separately. For a record that ends before it the column is empty and the test
  // passes.
  if (firstColumn == " ") ErrorFinding(list, firstChar);
  std::string invalid;
  FindInvalidAgencyNameChars(name, invalid);
  if (!invalid.empty()) ErrorFinding(list, "--(ERROR) Invalid characrter(s) [" + invalid + "] found in " + invalidWhere + ".");
}

void OrganizationLogo(const DescHeaderView& rec, CheckListing& list) {
  const std::string cat = rec.Trimmed("LogoCategory"), code = rec.Trimmed("LogoAgency"),
                    name = rec.Trimmed("LogoName");
  // The category is judged on its own, before the code and whatever the code is, because a blank
  // code ends the function further down.
  if (!cat.empty()) {
    if (IsNXY(Cond()))
      ErrorFinding(list, "--(ERROR) Organization logo category code [" + cat + "] must be blank",
                   "for condition code [" + Cond() + "].");
    else if (!IsOrgCategory(cat))
      ErrorFinding(list, "--(ERROR) Organization logo category code [" + cat + "] is invalid.");
  }
  if (code.empty()) {
    // Only a few monument kinds ask for a logo; for the rest a blank code passes silently.
    if (InSet(Mon(), kLogoPromptMonuments))
      WarningFinding(list, "--(WARNING) Organization logo code should not be blank for monument code [" + Mon() + "].",
                     "If the logo code is blank, place a note in the descriptive text",
                     "stating that or include a photo of the disk.");
    return;
  }
  // Beyond this block the monument is a letter code. A blank monument code leaves here without a
  // finding, as it is neither a letter code nor in the landmark range.
  if (!IsLetterCode(Mon())) {
    if (InSet(Mon(), kLandmarkRange)) {
      ErrorFinding(list, "--(ERROR) Organization logo code [" + code + "] must be blank for landmarks.");
      if (!name.empty()) ErrorFinding(list, "--(ERROR) Organization logo name [" + name + "]", "must be blank for landmarks.");
    }
    return;
  }
  // NEWAGY must be tested before the agency look-up, since its meaning is given by the name field
  // and not by the look-up.
  if (code == "NEWAGY") {
    NewAgencyRules("--(ERROR) Organization logo code [NEWAGY] is invalid.",
                   "--(ERROR) Organization logo fullname/definition cannot be blank for organization logo code [NEWAGY].",
                   "--(ERROR) The first character of agency fullname/definition cannot be a blank.",
                   "agency fullname/definition", name, rec.Raw(301, 1), list);
  } else if (!IsKnownAgency(code)) {
    ErrorFinding(list, "--(ERROR) Organization logo code [" + code + "] is invalid for condition code [" + Cond() + "]",
                 "and monument code [" + Mon() + "].");
  } else if (!name.empty() && !AgencyNameMatches(name, code)) {
    WarningFinding(list, "--(WARNING) Organization logo name [" + name + "]",
                   "does not match organization logo code [" + code + "].");
  }
  // Two pairs of disk type and logo that don't belong together. The test follows the chain above,
  // so it can add a second warning to a name that doesn't match.
  if ((Mon() == "DV" && code == "MRT") || (Mon() == "DB" && code == "QZV"))
    WarningFinding(list, "--(WARNING) Organization logo [" + code + "] is not used with disk type [" + Mon() + "].",
                   "Check disk rubbing or photo to determine correct entry.");
}

// The code rules groups 21 and 23 share: NONE, NEWAGY, unknown and known codes.
void OrganizationCode(const std::string& code, const std::string& name, const std::string& firstColumn,
                      const std::string& title, const std::string& lower, CheckListing& list) {
  // Refuses "NONE" outright; the logo group has no such rule and leaves that code to
  // IsKnownAgency. The callers have already dealt with a blank code.
  if (code == "NONE") {
    ErrorFinding(list, "--(ERROR) " + title + " organization code [" + code + "] is invalid for condition code [" +
                           Cond() + "].");
  } else if (code == "NEWAGY") {
    NewAgencyRules("--(ERROR) " + title + " organization code [NEWAGY] is invalid.",
                   "--(ERROR) " + title + " organization fullname/definition cannot be blank for organization code [NEWAGY].",
                   "--(ERROR) The first character of " + lower + " agency fullname/definition cannot be a blank.",
                   lower + " agency fullname/definition", name, firstColumn, list);
  } else if (!IsKnownAgency(code)) {
    ErrorFinding(list, "--(ERROR) " + title + " organization logo code [" + code + "] is invalid for condition code [" +
                           Cond() + "]");
  } else if (!name.empty() && !AgencyNameMatches(name, code)) {
    WarningFinding(list, "--(WARNING) " + title + " organization name [" + name + "]",
                   "does not match " + lower + " organization code [" + code + "].");
  }
}

void SettingOrganization(const DescHeaderView& rec, CheckListing& list) {
  const std::string cat = rec.Trimmed("SetCategory"), code = rec.Trimmed("SetAgency"), name = rec.Trimmed("SetName");
  if (!cat.empty() && !IsOrgCategory(cat))
    ErrorFinding(list, "--(ERROR) Setting/establishing organization category code [" + cat + "] is invalid.");
  // Only condition S makes the setting organization compulsory; for the others a blank code ends
  // the group, though a bad category has already been reported.
  if (code.empty()) {
    if (Cond() == "S")
      ErrorFinding(list, "--(ERROR) Setting/establishing organization code cannot be blank for condition code [S].");
    return;
  }
  OrganizationCode(code, name, rec.Raw(388, 1), "Setting/establishing", "setting/establishing", list);
}

void SettingDate(const DescHeaderView& rec, const std::string& stampYear, CheckListing& list) {
  const std::string date = rec.Trimmed("DateSet");
  if (date.empty()) {
    if (Cond() == "S") ErrorFinding(list, "--(ERROR) Setting date cannot be blank for condition code [S].");
    return;
  }
  // CheckToday supplies the run's own date, so a run that passes midnight judges its records by
  // one day.
  if (!IsValidDescDate(date, CheckToday())) {
    ErrorFinding(list, "--(ERROR) Setting date [" + date + "] is invalid.");
    return;
  }
  const double value = ParseCompactDate(date);
  // The rules below run only when group 9 found a year in the stamping, the tidal and first
  // observation warnings included.
  if (stampYear.empty()) return;
  // The date is compact with the year in front, so "19850612" gives "1985" for the comparison with
  // the stamping.
  const std::string year = date.substr(0, 4);
  if (year != stampYear)
    WarningFinding(list, "--(WARNING) Setting date [" + date + "] is different from possible stamping date [" +
                             stampYear + "]");
  // Looks for "TIDAL" exactly in columns 22 to 26, which the expected format doesn't use for it.
  // The first year affected is 1977.
  if (Val(year) > 1976 && rec.Raw(22, 5) == "TIDAL")
    WarningFinding(list, "--(WARNING) Possible invalid designation [" + rec.Trimmed("Designation") + "]",
                   "Tidal stations set after 1976 are designated in the format '### #### X TIDAL'",
                   "where '### ####' is the state and station number and 'X' is the letter.");
  // floor drops the time of day, so whole days are compared: a difference of 365 passes and 366
  // warns.
  if (Cond() == "S" && std::floor(dtmFirstObs) - std::floor(value) > 365)
    WarningFinding(list, "--(WARNING) Setting date [" + date + "] is more than one year before first observation.",
                   "This should probably be a recovery description.");
}

void RecoveringOrganization(const DescHeaderView& rec, CheckListing& list) {
  const std::string cat = rec.Trimmed("RecCategory"), code = rec.Trimmed("RecAgency"), name = rec.Trimmed("RecName");
  if (!cat.empty()) {
    // With S the category must be blank, and that finding replaces the test of the letter itself.
    if (Cond() == "S")
      ErrorFinding(list, "--(ERROR) Recovery/reporting organization category code [" + cat + "]",
                   "must be blank for condition code [S].");
    else if (!IsOrgCategory(cat))
      ErrorFinding(list, "--(ERROR) Recovery/reporting organization category code [" + cat + "] is invalid.");
  }
  if (code.empty()) {
    // The reverse of the setting organization: here the code is required unless the condition is
    // S.
    if (Cond() != "S")
      ErrorFinding(list, "--(ERROR) Recovering/reporting organization code cannot be blank for condition code [" +
                             Cond() + "].");
    return;
  }
  // The function goes on after this finding, so with S an unknown or unmatched code is reported as
  // well.
  if (Cond() == "S")
    ErrorFinding(list, "--(ERROR) Recovering/reporting organization code must be blank for condition code [S].");
  OrganizationCode(code, name, rec.Raw(483, 1), "Recovering/reporting", "recovering/reporting", list);
}

void CopInitials(const DescHeaderView& rec, CheckListing& list) {
  const std::string cop = rec.Raw("RecCOP");
  // The field is read untrimmed because positions matter. This test also guarantees at least one
  // character for cop[0] below.
  if (TrimBlanks(cop).empty()) return;
  const std::string invalid = "--(ERROR) Invalid character(s) found in COP initials [" + cop + "].";
  // One finding at most: leading blank, then the first two characters, then an optional third,
  // which may be blank. "AB " passes and "A1 " is refused.
  if (cop[0] == ' ')
    ErrorFinding(list, "--(ERROR) First character of COP initials cannot be a space.");
  else if (!IsAllLetters(MidText(cop, 1, 2)))
    ErrorFinding(list, invalid);
  else if (cop.size() > 2 && cop[2] != ' ' && !IsAllLetters(MidText(cop, 3, 1)))
    ErrorFinding(list, invalid);
}

void RecoveryDate(const DescHeaderView& rec, CheckListing& list) {
  const std::string date = rec.Trimmed("DateRecovered");
  if (date.empty()) {
    if (Cond() != "S")
      ErrorFinding(list, "--(ERROR) Recovery/report date cannot be blank for condition code [" + Cond() + "].");
  } else if (Cond() == "S") {
    ErrorFinding(list, "--(ERROR) Recovery/report date must be blank for condition code [S].");
  } else if (!IsValidDescDate(date, CheckToday())) {
    ErrorFinding(list, "--(ERROR) Invalid recovery/report date [" + date + "].");
  }
}

void ReportTypeAndStatus(const DescHeaderView& rec, CheckListing& list) {
  const std::string type = rec.Raw("ReportType");
  // Read untrimmed and required for any condition code; a blank, or a record that ends before the
  // column, is reported too.
  if (!IsOneOf(type, {"N", "H", "U", "V", "X"}))
    ErrorFinding(list, "--(ERROR) Report type [" + type + "] must be N, H, U, V or X.");

  // The text statuses and description sources each condition family allows,
  // one character each.
  const std::string status = rec.Raw("TextStatus"), source = rec.Raw("DescSource");
  std::string_view statuses, sources;
  if (IsNXY(Cond())) {
    // The blank in the text is a permitted status, not a separator. Condition C for G, O, P and S
    // marks the difference: "C" is refused for N, X and Y.
    statuses = "IN ";
    sources = "DN";
  } else if (IsGOP(Cond())) {
    statuses = "CIN ";
    sources = "DN";
  } else if (Cond() == "S") {
    statuses = " C";
    sources = "N";
  } else {
    // For an invalid condition code no sets are defined, and group 6 has already reported it.
    return;
  }
  auto allowed = [](const std::string& code, std::string_view set) {
    // A blank column passes if the set holds a blank, but a column beyond the record's end is
    // empty, has size 0 and is refused.
    return code.size() == 1 && set.find(code[0]) != std::string_view::npos;
  };
  if (!allowed(status, statuses))
    ErrorFinding(list, "--(ERROR) Text status [" + status + "] is invalid for condition code [" + Cond() + "].");
  if (!allowed(source, sources))
    ErrorFinding(list, "--(ERROR) Description source [" + source + "] is invalid for condition code [" + Cond() + "].");
}

}  // namespace

void CheckMonumentAndSetting(const DescHeaderView& rec, std::string& stampYear, CheckListing& list) {
  // Stamping may return without calling CheckStamping, so clearing here keeps a year left by the
  // caller out of groups 14 and 22.
  stampYear.clear();
  Stamping(rec, stampYear, list);                                     // 9
  const std::string quad = rec.RightTrimmed("QuadName");              // 10
  // Quad name and special codes are optional: their validators are called only for a filled field.
  if (!quad.empty()) CheckQuadName(quad, list);
  const std::string codes = rec.Trimmed("AppCodes");                  // 11
  if (!codes.empty()) CheckSpecialCodes(codes, list);
  SatelliteUsage(rec, list);                                          // 12
  // The first three columns are passed as they stand, so blanks inside them reach the validator;
  // only the county name is trimmed.
  CheckCountryStateCounty(rec.Raw("Country"), rec.Raw("State"),       // 13
                          rec.Raw("CountyCode"), rec.Trimmed("County"), list);
  MonumentCategory(rec, stampYear, list);                             // 14
  SettingCode(list);                                                  // 15
  SettingText(rec, list);                                             // 16
  StabilityAndMagnetic(rec, list);                                    // 17
}

void CheckReferencePointAndDepths(const DescHeaderView& rec, CheckListing& list) {
  ReferencePoint(rec, list);                                          // 18
  // The PID is read again from the record because it decides in Depths whether G, O and P may have
  // a rod depth.
  Depths(rec, rec.Trimmed("PID"), list);                              // 19
}

void CheckOrganizationsDatesStatus(const DescHeaderView& rec, const std::string& stampYear,
                                   CheckListing& list) {
  OrganizationLogo(rec, list);                                        // 20
  SettingOrganization(rec, list);                                     // 21
  // Must follow group 9, whose stamping year is passed in; the calls keep the order in which
  // findings appear in the listing.
  SettingDate(rec, stampYear, list);                                  // 22
  RecoveringOrganization(rec, list);                                  // 23
  CopInitials(rec, list);                                             // 24
  RecoveryDate(rec, list);                                            // 25
  ReportTypeAndStatus(rec, list);                                     // 26, 27
}
