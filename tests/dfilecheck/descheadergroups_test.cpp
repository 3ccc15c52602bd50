// Groups 9 to 27 of the description header check: byte edits of the clean
// project with their exact findings.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "checktestdata.h"

namespace checktest {

// One edit of the clean project and what the check must then report. A case without findings
// states that the edit has to pass. The inner lists hold only the lines of each finding; Expected
// adds the SSN line.
struct GroupCase {
  std::string what;
  std::string ssn;                                // description edited
  std::vector<std::pair<int, std::string>> puts;  // column, bytes
  std::vector<std::vector<std::string>> findings;  // each finding's lines
};

// Clears a fixed-width field. Put overwrites exactly as many bytes as it is given, so a shorter
// text leaves the tail of the old value in place. A negative count would turn into a huge size and
// throw.
std::string Blank(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// Run and Expected turn a case into the same kind of text, one through the real check and one from
// the listed lines, so a test only compares two strings.
class HeaderGroupsTest : public DFileCheckTest {
 protected:
  // Edits a copy, so one case's bytes never reach the next and a test can export the clean D-file
  // once for all its cases.
  std::string Run(const GroupCase& c, const std::string& clean) {
    std::string dsc = clean;
    for (const auto& [col, bytes] : c.puts) Put(dsc, c.ssn, col, bytes);
    return Findings(CheckCopy(dsc));
  }
  // The SSN is a parameter of its own because a case built just for its findings leaves its ssn
  // empty.
  static std::string Expected(const GroupCase& c, const std::string& ssn) {
    std::string out;
    for (const auto& f : c.findings) out += Finding(f, ssn);
    return out;
  }
};

// Columns of the description header.
enum : int {
  // Counted from 1 at the "@" that opens the header, as Put expects, so column 113 is 112 bytes
  // after it. Where two fields adjoin, the difference is the width: kCounty 211 to kCategory 236
  // makes 25 columns, which "ALLEGANY" fills with 17 blanks. A wrong column would damage a
  // neighbouring field and bring in findings of another group.
  kStamping = 113, kQuad = 163, kAppCodes = 198, kSatUse = 203, kCountry = 204, kState = 206, kCountyCode = 208,
  kCounty = 211, kCategory = 236, kMonument = 237, kSetting = 239, kSetText = 241, kStability = 273,
  kMagnetic = 274, kFpr = 275, kFprDist = 276, kFprUnits = 280, kRod = 282, kRodUnits = 286, kSleeve = 288,
  kSleeveUnits = 292, kLogoCat = 294, kLogo = 295, kLogoName = 301, kSetCat = 381, kSetAgency = 382,
  kSetName = 388, kDateSet = 468, kRecCat = 476, kRecAgency = 477, kRecName = 483, kCop = 563,
  kDateRecovered = 566, kReportType = 579, kTextStatus = 580, kSource = 581
};

// Recovery 0002 as a flange-encased rod in setting 17 (FPR code as given).
std::vector<std::pair<int, std::string>> RodRecovery(const std::string& setting, const std::string& fpr,
                                                     const std::string& dist, const std::string& units) {
  // Monument and category change together, since F belongs to category R, and "F " has two bytes
  // so that the second D of the clean DD goes too. The disk's setting text is blanked with them.
  // Callers pad the distance to four bytes and the units to two, as in "25  " and "CM". No rod
  // depth is written, as a recovery with a PID does not need one.
  return {{kCategory, "R"}, {kMonument, "F "}, {kSetting, setting}, {kSetText, Blank(32)},
          {kFpr, fpr},      {kFprDist, dist},  {kFprUnits, units}};
}
// New mark 0001 as a flange-encased rod (FPR code F).
std::vector<std::pair<int, std::string>> RodNewMark(const std::string& setting, const std::string& rod,
                                                    const std::string& units) {
  // The FPR distance and the sleeve fields are not written and stay blank, which is why a case in
  // the deep setting 56 also reports a missing sleeve depth.
  return {{kCategory, "R"}, {kMonument, "F "}, {kSetting, setting}, {kSetText, Blank(32)},
          {kFpr, "F"},      {kRod, rod},       {kRodUnits, units}};
}

// The baseline for the other tests: the unedited project yields no finding, so whatever a case
// reports comes from its edit. The counters are checked too, so an error that is counted but not
// written also fails.
TEST_F(HeaderGroupsTest, CleanProjectHasNoFindings) {
  std::string dsc = CleanDFile();
  EXPECT_EQ(Findings(Check(dsc)), "");
  EXPECT_EQ(lngErrorCount, 0);
  EXPECT_EQ(lngWarningCount, 0);
}

TEST_F(HeaderGroupsTest, MonumentAndSetting) {
  const std::string clean = CleanDFile();
  // A case often has to touch several fields to single out a rule. The two blanks at kStability in
  // the first case also clear the magnetic code in the next column, so only stamping, satellite
  // use, setting and setting text are left to report. The rod set in 1985 has its stamping
  // blanked, as the clean year 2026 would clash with the setting date. Codes are matched by case:
  // "dd" is not DD, so stamping, monument code and setting each fail, while category D stays
  // valid.
  const GroupCase cases[] = {
      {"landmark with stamping, satellite use, setting and text",
       "0001",
       {{kCategory, "L"}, {kMonument, "05"}, {kSatUse, "Y"}, {kStability, "  "},
        {kLogoCat, " "}, {kLogo, Blank(6)}, {kLogoName, Blank(80)}},
       {{"--(ERROR) Stamping [TEST 1 2026] must be blank for", "monument code [05]."},
        {"--(ERROR) Satellite usage code [Y] must be blank for landmarks."},
        {"--(ERROR) Setting (class) code [30] must be blank for", "condition code [S] and monument code [05]."},
        {"--(ERROR) Specific setting text must be blank for landmarks."}}},
      {"landmark keeps its stability, magnetic code and logo",
       "0001",
       {{kCategory, "L"}, {kMonument, "05"}, {kStamping, Blank(50)}, {kSetting, "  "}, {kSetText, Blank(32)}},
       {{"--(ERROR) Vertical stability code [B] must be blank for condition code [S]", "and monument code [05]."},
        {"--(ERROR) Magnetic property code [I] must be blank for condition code [S]", "and monument code [05]."},
        {"--(ERROR) Organization logo code [QZV] must be blank for landmarks."},
        {"--(ERROR) Organization logo name [QZV]", "must be blank for landmarks."}}},
      {"blank monument with stamping", "0002", {{kCategory, " "}, {kMonument, "  "}, {kSetting, "  "}, {kSetText, Blank(32)}},
       {{"--(ERROR) Stamping [TEST 1 2026] must be blank for", "monument code []."},
        {"--(ERROR) Monument code cannot be blank for condition code [G]."},
        {"--(ERROR) Setting (class) code cannot be blank for condition code [G]", "and monument code []."}}},
      {"disk without stamping", "0002", {{kMonument, "DB"}, {kStamping, Blank(50)}},
       {{"--(WARNING) No stamping found for disk type monument."},
        {"--(WARNING) Organization logo [QZV] is not used with disk type [DB].",
         "Check disk rubbing or photo to determine correct entry."}}},
      {"bad quad, codes and satellite use", "0002", {{kQuad, "A;B"}, {kAppCodes, "FFX"}, {kSatUse, "Q"}},
       {{"--(ERROR) Invalid character(s) [;] found in USGS quadrangle name."},
        {"--(ERROR) Duplicate code found in special application codes [F]."},
        {"--(ERROR) [X] in special application codes is invalid for", "condition code [G] and monumentation code [DD]."},
        {"--(ERROR) Satellite usage code [Q] is invalid."}}},
      {"county name of another county", "0002", {{kCounty, "ALLEGANY" + Blank(17)}},
       {{"--(ERROR) County FIPS code [003] does not match ", "county full name [ALLEGANY]"}}},
      {"category Q", "0002", {{kCategory, "Q"}},
       {{"--(ERROR) Monument category code [Q] is invalid."},
        {"--(ERROR) Monument code [DD] is invalid for condition code [G]", "and monument category code [Q]"}}},
      {"category of another monument", "0002", {{kCategory, "L"}},
       {{"--(ERROR) Monument code [DD] is invalid for condition code [G]", "and monument category code [L]"}}},
      {"metal rod set after 1980", "0002", {{kCategory, "R"}, {kMonument, "I "}, {kSetting, "15"}, {kSetText, Blank(32)},
                                            {kDateSet, "19850601"}, {kStamping, Blank(50)}},
       {{"--(WARNING) Most rod marks are now encased by a flange (logo cap).", "If so, use type 'F' (Flange-encased rod)."}}},
      {"setting code the table does not hold", "0002", {{kSetting, "01"}},
       {{"--(ERROR) Setting (class) code [01] is invalid for condition code [G]", "and monument code [DD]."}}},
      {"blank setting", "0002", {{kSetting, "  "}},
       {{"--(ERROR) Setting (class) code cannot be blank for condition code [G]", "and monument code [DD]."}}},
      {"required setting text blank", "0002", {{kSetting, "33"}, {kSetText, Blank(32)}},
       {{"--(ERROR) Specific setting text cannot be blank for condition code [G],",
         "monument code [DD], and setting code [33]."}}},
      {"setting text where none belongs", "0002", {{kSetting, "09"}},
       {{"--(ERROR) Specific setting text must be blank for condition code [G],",
         "monument code [DD], and setting code [09]."},
        {"--(WARNING) Enter FPR code and data if they are available."}}},
      {"optional setting text with double blanks and a semicolon", "0002", {{kSetting, "45"}, {kSetText, "SET  IN;ROCK"}},
       {{"--(ERROR) Specific setting [SET  IN;ROCK] contains double embedded spaces."},
        {"--(ERROR) Specific setting text contains invalid character(s) [;]."},
        {"--(WARNING) Enter FPR code and data if they are available."}}},
      {"stability E on a disk", "0002", {{kStability, "E"}},
       {{"--(ERROR) Vertical stability code [E] is invalid for condition code [G]", "and monument code [DD]."}}},
      {"rod recovery in setting 15", "0002", RodRecovery("15", "F", "    ", "  "), {}},
      {"lower-case monument", "0002", {{kMonument, "dd"}},
       {{"--(ERROR) Stamping [TEST 1 2026] must be blank for", "monument code [dd]."},
        {"--(ERROR) Monument code [dd] is invalid for condition code [G]", "and monument category code [D]"},
        {"--(ERROR) Setting (class) code [30] is invalid for condition code [G]", "and monument code [dd]."}}},
  };
  // The case's SSN serves both for the edit and for the expected SSN line, so a finding reported
  // under the other description fails.
  for (const GroupCase& c : cases) EXPECT_EQ(Run(c, clean), Expected(c, c.ssn)) << c.what;

  // A new flange-encased rod needs its stability and magnetic codes; a
  // recovery does not. Stability A draws the warning.
  GroupCase rod{"", "0001", RodNewMark("16", "    ", "  "), {}};
  // Two blanks at column 273 clear the stability code and, in column 274, the magnetic code. With
  // the blank rod depth given to RodNewMark for setting 16 this makes three findings.
  rod.puts.push_back({kStability, "  "});
  EXPECT_EQ(Run(rod, clean),
            Expected({"", "", {},
                      {{"--(ERROR) Vertical stability code cannot be blank for condition code [S]", "and monument code [F]."},
                       {"--(ERROR) Magnetic property code cannot be blank for condition code [S]", "and monument code [F]."},
                       {"--(ERROR) Rod/pipe depth cannot be blank for condition code [S], monument",
                        "code [F], and setting code [16]."}}},
                     "0001"));
  // A on a rod is only a warning, whereas E on a disk in the table above is an error.
  GroupCase stabilityA{"", "0002", RodRecovery("15", "F", "    ", "  "), {}};
  stabilityA.puts.push_back({kStability, "A"});
  EXPECT_EQ(Run(stabilityA, clean),
            Expected({"", "", {}, {{"--(WARNING) Vertical stability code [A] may be invalid for condition code [G]",
                                    "and monument code [F]."}}},
                     "0002"));
}

// In the table, recovery 0002 carries the FPR cases and new mark 0001 the depth cases, because a
// rod depth on a recovery with a PID can be an error in itself, as pidDepth below shows.
TEST_F(HeaderGroupsTest, ReferencePointAndDepths) {
  const std::string clean = CleanDFile();
  // The limit of a P distance depends on its unit: 999 CM is about 393 IN, so 400 IN (1016 CM) and
  // 1000 CM are both out of range. An unknown unit such as MM is reported without a range error.
  // Depth is weighed against the setting: 12 FT is too deep for 16 and 5 FT too shallow for 56,
  // while 20 FT suits 56 and leaves only the sleeve to report. Setting 21 allows no FPR data, so
  // code, distance and units each get a finding.
  const GroupCase cases[] = {
      {"P 25 CM", "0002", RodRecovery("17", "P", "25  ", "CM"), {}},
      {"P 400 IN", "0002", RodRecovery("17", "P", "400 ", "IN"),
       {{"--(ERROR) PR distance [400] out of range.  Must be > 0 IN and <= to 393 IN."}}},
      {"P 1000 CM", "0002", RodRecovery("17", "P", "1000", "CM"),
       {{"--(ERROR) PR distance [1000] out of range.  Must be > 0 CM and <= to 999 CM."}}},
      {"P 25 MM", "0002", RodRecovery("17", "P", "25  ", "MM"), {{"--(ERROR) PR distance unit [MM] is invalid."}}},
      {"P without distance and units", "0002", RodRecovery("17", "P", "    ", "  "),
       {{"--(ERROR) PR distance cannot be blank when FPR code is [P].", "If distance is unknown, put in 1 CM."},
        {"--(ERROR) PR distance units cannot be blank when FPR code is [P]."}}},
      {"F with units", "0002", RodRecovery("17", "F", "    ", "IN"),
       {{"--(ERROR) PR distance units [IN] must be blank for FPR code [F]"}}},
      {"code Q", "0002", RodRecovery("17", "Q", "    ", "  "), {{"--(ERROR) FPR code [Q] is invalid."}}},
      {"no FPR setting", "0002", RodRecovery("21", "P", "25  ", "CM"),
       {{"--(ERROR) FPR code [P] must be blank for condition code [G],", "monument code [F], and setting code [21]."},
        {"--(ERROR) FPR distance [25] must be blank for condition code [G],", "monument code [F], and setting code [21]."},
        {"--(ERROR) FPR distance units [CM] must be blank for condition code [G],",
         "monument code [F], and setting code [21]."}}},
      {"blank FPR in setting 17", "0002", RodRecovery("17", " ", "    ", "  "),
       {{"--(WARNING) Enter FPR code and data if they are available."}}},
      // The prompt's settings start at 16.
      {"blank FPR in setting 15", "0002", RodRecovery("15", " ", "    ", "  "), {}},
      {"distance without FPR code", "0002", {{kFprDist, "12  "}, {kFprUnits, "CM"}},
       {{"--(ERROR) FPR distance [12] must be blank when FPR code is blank."},
        {"--(ERROR) FPR distance units [CM] must be blank when FPR code is blank."}}},
      {"deep depth in a shallow setting", "0001", RodNewMark("16", "12  ", "FT"),
       {{"--(ERROR) Invalid setting code [16] for a deep setting."}}},
      // The smallest metric depth is 0.1: 0.05 is out of range, 0.2 is not.
      {"0.05 M", "0001", RodNewMark("16", "0.05", "M "), {{"--(ERROR) Rod/pipe depth [0.05M] is out of range."}}},
      {"0.2 M", "0001", RodNewMark("16", "0.2 ", "M "), {}},
      {"deep setting without sleeve", "0001", RodNewMark("56", "20  ", "FT"),
       {{"--(ERROR) Sleeve depth cannot be blank for condition code [S], monument", "code [F], and setting code [56]."}}},
      {"shallow depth in a deep setting", "0001", RodNewMark("56", "5   ", "FT"),
       {{"--(ERROR) Invalid setting code [56] for a shallow setting."},
        {"--(ERROR) Sleeve depth cannot be blank for condition code [S], monument", "code [F], and setting code [56]."}}},
      {"recovery with PID and depth, setting 17", "0002", RodRecovery("17", "F", "    ", "  "), {}},
  };
  for (const GroupCase& c : cases) EXPECT_EQ(Run(c, clean), Expected(c, c.ssn)) << c.what;

  // The PID of the clean recovery forbids the depth, yet the 5 FT are still compared with the deep
  // setting 57, so both findings come. No sleeve depth is asked for, unlike on a new mark in
  // setting 56.
  GroupCase pidDepth{"", "0002", RodRecovery("57", "F", "    ", "  "), {}};
  pidDepth.puts.push_back({kRod, "5   "});
  pidDepth.puts.push_back({kRodUnits, "FT"});
  EXPECT_EQ(Run(pidDepth, clean),
            Expected({"", "", {},
                      {{"--(ERROR) Rod/pipe depth must be blank for condition code [G], monument",
                        "code [F], and setting code [57], and PID [AB1234]."},
                       {"--(ERROR) Invalid setting code [57] for a shallow setting."}}},
                     "0002"));
  // Monument E takes no depths, and a pair is refused when either half is filled: here a rod depth
  // without units and sleeve units without a depth. The later rules still run and report both
  // pairs as incomplete, which makes four findings. An empty field is printed as [].
  GroupCase noDepthMonument{"", "0001", {{kCategory, "O"}, {kMonument, "E "}, {kSetting, "30"}, {kRod, "3   "},
                                         {kSleeveUnits, "FT"}, {kStamping, Blank(50)}}, {}};
  EXPECT_EQ(Run(noDepthMonument, clean),
            Expected({"", "", {},
                      {{"--(ERROR) Rod/pipe depth [3] and rod/pipe depth units []",
                        "must be blank for condition code [S], and monument code [E]."},
                       {"--(ERROR) Sleeve depth [] and sleeve depth units [FT]",
                        "must be blank for condition code [S], and monument code [E]."},
                       {"--(ERROR) Rod/pipe depth units cannot be blank when rod/pipe depth [3] is non-blank."},
                       {"--(ERROR) Sleeve depth units [FT] must be blank when sleeve depth is blank."}}},
                     "0001"));
  // Depth and units are both given here, so only the rule about setting 30 fires and the findings
  // about incomplete pairs do not come.
  GroupCase otherSetting{"", "0002", {{kRod, "3   "}, {kRodUnits, "FT"}}, {}};
  EXPECT_EQ(Run(otherSetting, clean),
            Expected({"", "", {},
                      {{"--(ERROR) Rod/pipe depth [3] and rod/pipe depth units [FT]",
                        "must be blank for condition code [G], monument Code [DD],", "and setting code [30]."}}},
                     "0002"));
}

// A code that is unknown is reported alone: for logo ZZZ the clean name QZV is not also called a
// mismatch, while a known code with another name draws that warning. The parts after the table
// need what a table row cannot hold, such as the in-house flag or a search of the whole listing.
TEST_F(HeaderGroupsTest, OrganizationsDatesAndStatus) {
  const std::string clean = CleanDFile();
  // Holds a setting date, not the first observation itself: 366 days before 1 February 2026 is 31
  // January 2025, one day over the limit. The case with 365 days gives 1 February 2025 and passes.
  const std::string firstObs = FormatDate(dtmFirstObs - 366, "yyyymmdd");
  // Setting and stamping years are compared only if the stamping yields one: "TEST 1 1984" against
  // 198506 draws a warning, "TEST1-1984 " does not, as no blank stands before its digits. Its
  // closing blank makes it as long as the clean "TEST 1 2026", so no old digit is left. For the
  // same reason both cases at the one-year limit stamp the year of their own date. Column 13 is
  // where the designation starts. The recovery date 20260305 fails because the check's clock
  // stands at 4 March 2026.
  const GroupCase cases[] = {
      {"DV with MRT", "0002", {{kMonument, "DV"}, {kLogo, "MRT   "}, {kLogoName, "MRT" + Blank(77)}},
       {{"--(WARNING) Organization logo [MRT] is not used with disk type [DV].",
         "Check disk rubbing or photo to determine correct entry."}}},
      {"logo category N", "0002", {{kLogoCat, "N"}}, {{"--(ERROR) Organization logo category code [N] is invalid."}}},
      {"unknown logo and another name", "0002", {{kLogo, "ZZZ   "}},
       {{"--(ERROR) Organization logo code [ZZZ] is invalid for condition code [G]", "and monument code [DD]."}}},
      {"logo name that does not match", "0002", {{kLogoName, "QZV AGENCY"}},
       {{"--(WARNING) Organization logo name [QZV AGENCY]", "does not match organization logo code [QZV]."}}},
      {"blank logo on a disk", "0002", {{kLogoCat, " "}, {kLogo, Blank(6)}, {kLogoName, Blank(80)}},
       {{"--(WARNING) Organization logo code should not be blank for monument code [DD].",
         "If the logo code is blank, place a note in the descriptive text", "stating that or include a photo of the disk."}}},
      {"NEWAGY logo with a blank first", "0002", {{kLogo, "NEWAGY"}, {kLogoName, " NEW. AGENCY" + Blank(68)}},
       {{"--(ERROR) The first character of agency fullname/definition cannot be a blank."},
        {"--(ERROR) Invalid characrter(s) [.] found in agency fullname/definition."}}},
      {"setting organization NONE", "0002", {{kSetAgency, "NONE  "}, {kSetName, Blank(80)}},
       {{"--(ERROR) Setting/establishing organization code [NONE] is invalid for condition code [G]."}}},
      {"setting organization unknown", "0002", {{kSetCat, "Z"}, {kSetAgency, "ZZZ   "}},
       {{"--(ERROR) Setting/establishing organization category code [Z] is invalid."},
        {"--(ERROR) Setting/establishing organization logo code [ZZZ] is invalid for condition code [G]"}}},
      {"NEWAGY setting organization without a name", "0002", {{kSetAgency, "NEWAGY"}, {kSetName, Blank(80)}},
       {{"--(ERROR) Setting/establishing organization fullname/definition cannot be blank for organization code [NEWAGY]."}}},
      {"new mark without setting organization", "0001", {{kSetCat, " "}, {kSetAgency, Blank(6)}, {kSetName, Blank(80)}},
       {{"--(ERROR) Setting/establishing organization code cannot be blank for condition code [S]."}}},
      {"setting date invalid", "0002", {{kDateSet, "20261301"}}, {{"--(ERROR) Setting date [20261301] is invalid."}}},
      {"new mark without setting date", "0001", {{kDateSet, Blank(8)}},
       {{"--(ERROR) Setting date cannot be blank for condition code [S]."}}},
      {"setting date of another year than the stamping", "0002", {{kDateSet, "198506  "}, {kStamping, "TEST 1 1984"}},
       {{"--(WARNING) Setting date [198506] is different from possible stamping date [1984]"}}},
      {"no year in the stamping", "0002", {{kDateSet, "198506  "}, {kStamping, "TEST1-1984 "}}, {}},
      {"tidal designation after 1976", "0002", {{13, "123 4567 TIDAL"}},
       {{"--(WARNING) The word 'TIDAL' should not appear in designation."},
        {"--(WARNING) Possible invalid designation [123 4567 TIDAL]",
         "Tidal stations set after 1976 are designated in the format '### #### X TIDAL'",
         "where '### ####' is the state and station number and 'X' is the letter."}}},
      {"new mark set 366 days before the first observation", "0001",
       {{kDateSet, firstObs}, {kStamping, "TEST 1 " + firstObs.substr(0, 4)}},
       {{"--(WARNING) Setting date [" + firstObs + "] is more than one year before first observation.",
         "This should probably be a recovery description."}}},
      {"new mark set 365 days before the first observation", "0001",
       {{kDateSet, FormatDate(dtmFirstObs - 365, "yyyymmdd")},
        {kStamping, "TEST 1 " + FormatDate(dtmFirstObs - 365, "yyyy")}}, {}},
      {"new mark with recovering organization and date", "0001",
       {{kRecCat, "F"}, {kRecAgency, "QZV   "}, {kRecName, "QZV"}, {kDateRecovered, "20260116"}},
       {{"--(ERROR) Recovery/reporting organization category code [F]", "must be blank for condition code [S]."},
        {"--(ERROR) Recovering/reporting organization code must be blank for condition code [S]."},
        {"--(ERROR) Recovery/report date must be blank for condition code [S]."}}},
      {"recovery without recovering organization", "0002", {{kRecCat, " "}, {kRecAgency, Blank(6)}, {kRecName, Blank(80)}},
       {{"--(ERROR) Recovering/reporting organization code cannot be blank for condition code [G]."}}},
      {"recovering organization name", "0002", {{kRecName, "OTHER"}},
       {{"--(WARNING) Recovering/reporting organization name [OTHER]",
         "does not match recovering/reporting organization code [QZV]."}}},
      {"COP A B", "0002", {{kCop, "A B"}}, {{"--(ERROR) Invalid character(s) found in COP initials [A B]."}}},
      {"COP AB", "0002", {{kCop, "AB "}}, {}},
      {"COP _AB", "0002", {{kCop, " AB"}}, {{"--(ERROR) First character of COP initials cannot be a space."}}},
      {"COP AB1", "0002", {{kCop, "AB1"}}, {{"--(ERROR) Invalid character(s) found in COP initials [AB1]."}}},
      {"recovery date blank", "0002", {{kDateRecovered, Blank(8)}},
       {{"--(ERROR) Recovery/report date cannot be blank for condition code [G]."}}},
      {"recovery date tomorrow", "0002", {{kDateRecovered, "20260305"}},
       {{"--(ERROR) Invalid recovery/report date [20260305]."}}},
      {"report type blank", "0002", {{kReportType, " "}}, {{"--(ERROR) Report type [ ] must be N, H, U, V or X."}}},
      {"source D under S", "0001", {{kSource, "D"}}, {{"--(ERROR) Description source [D] is invalid for condition code [S]."}}},
      {"status I under S", "0001", {{kTextStatus, "I"}}, {{"--(ERROR) Text status [I] is invalid for condition code [S]."}}},
  };
  for (const GroupCase& c : cases) EXPECT_EQ(Run(c, clean), Expected(c, c.ssn)) << c.what;

  // In-house users may not use NEWAGY.
  blnInHouse = true;
  // The leading blank in the name shows that refusing NEWAGY does not end its check: the name is
  // examined all the same.
  const GroupCase newAgy{"", "0002", {{kLogo, "NEWAGY"}, {kLogoName, " NEW AGENCY"}}, {}};
  EXPECT_EQ(Run(newAgy, clean),
            Expected({"", "", {},
                      {{"--(ERROR) Organization logo code [NEWAGY] is invalid."},
                       {"--(ERROR) The first character of agency fullname/definition cannot be a blank."}}},
                     "0002"));
  // The flag is global and would otherwise still be set for the checks below.
  blnInHouse = false;

  // Status C under N: the header's findings for condition N, the status
  // finding last among them, then the text rules of status C.
  std::string dsc = clean;
  // Column 12 holds the condition code, G in the clean recovery. Under N the category codes D and
  // F left from the clean mark have to be blank, so both are reported.
  Put(dsc, "0002", 12, "N");
  Put(dsc, "0002", kTextStatus, "C");
  // The three warnings come from the clean text "RECOVERED AS DESCRIBED.": for status C it lacks
  // reference distances and a general location, and it counts as a recovery note.
  EXPECT_EQ(Findings(CheckCopy(dsc)),
            Finding({"--(ERROR) Monument category code [D] must be blank for condition code [N]."}, "0002") +
                Finding({"--(ERROR) Organization logo category code [F] must be blank", "for condition code [N]."},
                        "0002") +
                Finding({"--(ERROR) Text status [C] is invalid for condition code [N]."}, "0002") +
                Finding({"--(WARNING) Two or more reference distances not found in descriptive text",
                         "for text status [C].  Five reference distances are recommended."},
                        "0002") +
                Finding({"--(WARNING) No general location found in descriptive text", "for text status [C]."}, "0002") +
                Finding({"--(WARNING) Recovery note(s) found in descriptive text for text status [C]."}, "0002"));

  // A blank report type still marks the description for loading.
  dsc = clean;
  Put(dsc, "0002", kReportType, " ");
  // Searches the whole listing, as Findings returns only what stands between the rules. Mark 0002
  // has the report type error and is still listed beside the clean 0001.
  EXPECT_NE(CheckCopy(dsc).find("MARKED FOR LOADING:\r\n0001 0002 \r\n"), std::string::npos);
}

// Several damaged marks: each mark's findings in group order, each with its
// own SSN line, marks in file order.
TEST_F(HeaderGroupsTest, FindingsStayWithTheirMarks) {
  std::string dsc = Export({NewMark("0001"), Recovery("0002"), NewMark("0003")});
  // Put finds a description by "@" and its SSN, so edits can be made in any order. Mark 0001 is
  // edited first and last here, and its two findings still come together, ahead of those of 0002.
  Put(dsc, "0001", kSatUse, "Q");
  Put(dsc, "0002", kCop, " AB");
  Put(dsc, "0003", kSource, "D");
  Put(dsc, "0001", kReportType, "Z");
  EXPECT_EQ(Findings(CheckCopy(dsc)),
            Finding({"--(ERROR) Satellite usage code [Q] is invalid."}, "0001") +
                Finding({"--(ERROR) Report type [Z] must be N, H, U, V or X."}, "0001") +
                Finding({"--(ERROR) First character of COP initials cannot be a space."}, "0002") +
                Finding({"--(ERROR) Description source [D] is invalid for condition code [S]."}, "0003"));
}

// A support table that cannot be read ends the run: the listing stops where
// it was, nothing is stamped.
TEST_F(HeaderGroupsTest, MissingSupportTableEndsTheRun) {
  std::string dsc = CleanDFile();
  // CheckDFile writes the stamp into the bytes it is given, so a copy is needed to show that a run
  // that breaks off leaves them alone.
  const std::string before = dsc;
  strSupportPath = (pvtest::MakeTempDir("nosupport") / "").string();
  blnInHouse = true;
  CheckListing list;
  int16_t count = 0;
  // Called directly because the fixture's Check expects an empty error text.
  const DFileCheckRun r = CheckDFile(dsc, list, count, "x", nullptr, CheckNow);
  // The failure comes back in the result and not as an exception, so the caller keeps the listing
  // as far as it got.
  EXPECT_EQ(r.errorText, "File not found: Country.dat");
  EXPECT_FALSE(r.stamped);
  EXPECT_EQ(dsc, before);
  EXPECT_EQ(list.text.find("END OF PARVANE"), std::string::npos);
}

}  // namespace checktest
