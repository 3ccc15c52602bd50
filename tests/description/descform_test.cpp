// The description window's model without a screen: the code tables, loading
// a record into the three windows, clearing, the agency group, the window's
// key filter, activation and the Edit > Descriptive Data preparation.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "description/codetables.h"
#include "description/descform.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

// Small tables, several under other letter cases than the window asks for.
const char* kDescCountry =
    "RA*;US UNITED STATES\r\n"
    "RB*;DE DELAWARE\r\n"
    "RC*;001;KENT\r\n"
    "  RA*;CA CANADA  \r\n"
    "RB*;ON ONTARIO\r\n"
    "RC*;001;TORONTO\r\n"
    "RA*;AD ANDORRA\r\n";
const char* kDescCondition =
    "S-SET (NEW MARK)\r\n"
    "G-GOOD\r\n"
    " N-NOT FOUND\r\n"
    "P-POOR, DISTURBED OR MUTILATED\r\n"
    "X-DESTROYED\r\n";
const char* kDescMonucat =
    "DA;AZIMUTH MARK DISK;S\r\n"
    "DD;SURVEY DISK;U\r\n"
    "DH;HORIZONTAL CONTROL DISK;U\r\n"
    "NOSEMICOLON U\r\n"
    "DX;TRAILING BLANK;U \r\n";
const char* kDescContrib =
    "FQZV   QZV (KEEPS THE DATABASE)\r\n"
    "SQZSTA EXAMPLE STATE ROADS OFFICE\r\n"
    "Cqzsta LOWER CASE CODE\r\n"
    "MHH    HAND-HELD\r\n";

class DescFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramWideDefaults();
    dir_ = pvtest::MakeTempDir("support");
    strSupportPath = dir_.string() + "/";
    Write("COUNTRY.DAT", kDescCountry);
    Write("Application.dat", "F-FLOOD CONTROL  \r\nT-TIDAL BENCH MARK\r\n");
    Write("Satellite_Usage.dat", "Y-SUITABLE  \r\nN-NOT SUITABLE\r\n");
    Write("Groups.dat", " F-FEDERAL AGENCY\r\nS-STATE AGENCY\r\n");
    Write("Condition.dat", kDescCondition);
    Write("Monumentation_Category.dat", "D-DISK\r\nR-ROD OR PIPE\r\n");
    Write("Magnetism.dat", "I-IRON OR STEEL MARKER \r\nN-NO MAGNET\r\n");
    Write("Vertical_Stability.dat", "A-MOST RELIABLE\r\nB-PROBABLY HOLDS\r\n");
    Write("Setting.dat", "00 SETTING PHRASE OPTIONAL\r\n07 NO SETTING PHRASE\r\n");
    Write("monucat.dat", kDescMonucat);
    Write("Underground_Setting.dat", "00-SETTING PHRASE OPTIONAL\r\n15-DRIVEN ROD OR PIPE");
    Write("Contrib.dat", kDescContrib);
    strDefCountry = "US";
    strDefAgency = "QZV";
    strDefGroup = "F";
    strDefCOP = "ABC";
    strDefHemi1 = "N";
    strDefHemi2 = "W";
    ClearRecord(rec_);
  }
  void Write(const std::string& name, const std::string& bytes) { pvtest::WriteBytes(dir_ / name, bytes); }
  const std::vector<std::string>& Items(const char* box) { return model_.Box(box).items; }

  fs::path dir_;
  DescFormModel model_;
  DescRecord rec_;
};

TEST_F(DescFormTest, CodeTablesFillTheirBoxesByTheirOwnLineRules) {
  model_.LoadCodeTables();
  // Only RA lines, from the fifth character of the trimmed line, sorted.
  EXPECT_EQ(Items("cboCountry"),
            (std::vector<std::string>{"AD ANDORRA", "CA CANADA", "US UNITED STATES"}));
  EXPECT_EQ(model_.Text("cboCountry"), "US");
  // Lines beginning N or S (once trimmed) are never conditions.
  EXPECT_EQ(Items("cboCondition"),
            (std::vector<std::string>{"G-GOOD", "P-POOR, DISTURBED OR MUTILATED", "X-DESTROYED"}));
  // Lines ending in "U": the code before the first ";". A "U" line without
  // ";" and one whose last character is a blank add nothing.
  EXPECT_EQ(Items("cboUMkType"), (std::vector<std::string>{"DD", "DH"}));
  // Satellite use and magnetism keep their lines as read; the rest are trimmed.
  EXPECT_EQ(Items("cboSatellite"), (std::vector<std::string>{"Y-SUITABLE  ", "N-NOT SUITABLE"}));
  EXPECT_EQ(Items("cboSurfMag"), Items("cboUMagCode"));
  EXPECT_EQ(Items("cboSurfMag").front(), "I-IRON OR STEEL MARKER ");
  EXPECT_EQ(Items("cboApp").front(), "F-FLOOD CONTROL");
  for (const char* box : {"cboMonAgcyGrp", "cboRcvrAgcyGrp", "cboLogoGroup"})
    EXPECT_EQ(Items(box), (std::vector<std::string>{"F-FEDERAL AGENCY", "S-STATE AGENCY"})) << box;
  EXPECT_EQ(Items("cboStabOver"), Items("cboUStab"));
  EXPECT_EQ(Items("cboSurfSet").size(), 2u);
  // A last line without a line end still counts.
  EXPECT_EQ(Items("cboUSetCode"),
            (std::vector<std::string>{"00-SETTING PHRASE OPTIONAL", "15-DRIVEN ROD OR PIPE"}));
  // The fixed lists.
  EXPECT_EQ(Items("cboDRCode"), (std::vector<std::string>{"D", "R"}));
  EXPECT_EQ(Items("cboRecCode").size(), 4u);
  EXPECT_EQ(Items("cboRecCode")[3], "N-Not recovered.");
  EXPECT_EQ(Items("cboFPRUnits"), (std::vector<std::string>{"IN", "CM", "FT"}));
  EXPECT_EQ(Items("cboSleeveUnits"), (std::vector<std::string>{"FT", "M"}));
  EXPECT_TRUE(model_.blnSaved);
}

TEST_F(DescFormTest, MissingTableLeavesItsListEmptyAndTheOthersFilled) {
  fs::remove(dir_ / "Condition.dat");
  model_.LoadCodeTables();
  EXPECT_TRUE(Items("cboCondition").empty());
  EXPECT_EQ(Items("cboSurfCat").size(), 2u);
}

TEST_F(DescFormTest, ShippedTablesGiveCountriesWithoutStatesAndNoNotFoundCondition) {
  strSupportPath = pvtest::SupportDir().string() + "/";
  model_.LoadCodeTables();
  ASSERT_FALSE(Items("cboCountry").empty());
  for (const std::string& item : Items("cboCountry")) EXPECT_NE(item.substr(0, 2), "RB") << item;
  for (const std::string& item : Items("cboCondition")) {
    ASSERT_FALSE(item.empty());
    EXPECT_NE(item[0], 'N');
    EXPECT_NE(item[0], 'S');
  }
  EXPECT_FALSE(Items("cboUMkType").empty());
}

TEST_F(DescFormTest, GetAgcyGrpComparesTrimmedCodesExactly) {
  struct Case {
    const char* agency;
    const char* groupBefore;
    const char* group;
    const char* agencyAfter;
  };
  const Case cases[] = {
      {"QZV", "", "F", "QZV"},
      {"  QZSTA ", "", "S", "QZSTA"},  // the caller's text comes back trimmed
      {"qzsta", "", "C", "qzsta"},     // letter case counts
      {"NYDO", "x", "x", "NYDO"},      // a prefix is not the code: group kept
      {"ZZZ", "Q", "Q", "ZZZ"},        // unknown: group kept
      {"   ", "Q", "", "   "},         // blank: group emptied
      {"", "Q", "", ""},
  };
  for (const Case& c : cases) {
    std::string agency = c.agency, group = c.groupBefore;
    GetAgcyGrp(agency, group);
    EXPECT_EQ(group, c.group) << c.agency;
    EXPECT_EQ(agency, c.agencyAfter) << c.agency;
  }
  fs::remove(dir_ / "Contrib.dat");
  std::string agency = "QZV", group = "k";
  GetAgcyGrp(agency, group);
  EXPECT_EQ(group, "k");
}

TEST_F(DescFormTest, LoadFormShowsTheFieldsByTheBoxTable) {
  rec_.DRCode = "D";
  rec_.Designation = "  BRAVO 2 ";
  rec_.PID = "AB1234";
  rec_.SetAgency = "QZSTA";
  rec_.LogoAgency = "XYZ";       // not in Contrib.dat
  rec_.SurfType = "ZZ";          // an unknown code shows as stored
  rec_.LoadFlag = "N";
  model_.LoadForm(rec_);
  EXPECT_EQ(model_.Text("cboDRCode"), "D");
  EXPECT_EQ(model_.Text("cboRecCode"), " ");  // as stored: one blank
  EXPECT_EQ(model_.Text("txtDesignation"), "BRAVO 2");
  EXPECT_EQ(model_.Text("txtPid"), "AB1234");
  EXPECT_EQ(model_.Text("cboMonAgcy"), "QZSTA");
  EXPECT_EQ(model_.Text("cboMonAgcyGrp"), "S");
  // The logo agency's own group, not the setting agency's.
  EXPECT_EQ(model_.Text("cboAgcyInsc"), "XYZ");
  EXPECT_EQ(model_.Text("cboLogoGroup"), "");
  EXPECT_EQ(model_.Text("cboSurfType"), "ZZ");
  EXPECT_FALSE(model_.LoadChecked);
  EXPECT_EQ(model_.TextCaption, "Descriptive text for BRAVO 2");
}

TEST_F(DescFormTest, NewMarkWithARecoveryDateShowsNoRecoveryAndConditionS) {
  rec_.DRCode = "D";
  rec_.DateRecovered = "20010605";
  rec_.RecAgency = "QZV";
  rec_.RecCOP = "XYZ";
  rec_.Condition = "G";
  model_.LoadForm(rec_);
  for (const char* box : {"txtDateRec", "cboRecAgcy", "cboRcvrAgcyGrp", "txtRecCOP"})
    EXPECT_EQ(model_.Text(box), "") << box;
  EXPECT_EQ(model_.Text("cboCondition"), "S");
  EXPECT_EQ(rec_.Condition, "S");
  EXPECT_EQ(rec_.DateRecovered, "20010605");  // the record keeps the date
}

TEST_F(DescFormTest, RecoveryShowsItsOwnValuesOrTheDefaults) {
  struct Case {
    const char* agency;
    const char* cop;
    const char* shownAgency;
    const char* shownGroup;
    const char* shownCop;
  };
  const Case cases[] = {
      {"      ", "   ", "QZV", "F", "ABC"},  // blank: the defaults and their group
      {"QZSTA ", "JDS", "QZSTA", "S", "JDS"},
      {"ZZZ   ", "JDS", "ZZZ", "", "JDS"},   // unknown agency: no group
  };
  for (const Case& c : cases) {
    ClearRecord(rec_);
    rec_.DRCode = "R";
    rec_.RecAgency = c.agency;
    rec_.RecCOP = c.cop;
    rec_.DateRecovered = "20010605";
    rec_.Condition = "G";
    model_.LoadForm(rec_);
    EXPECT_EQ(model_.Text("cboRecAgcy"), c.shownAgency) << c.agency;
    EXPECT_EQ(model_.Text("cboRcvrAgcyGrp"), c.shownGroup) << c.agency;
    EXPECT_EQ(model_.Text("txtRecCOP"), c.shownCop) << c.agency;
    EXPECT_EQ(model_.Text("txtDateRec"), "20010605");
    EXPECT_EQ(model_.Text("cboCondition"), "G");
    EXPECT_EQ(rec_.RecAgency, c.agency);  // the record is not changed
  }
  // A blank agency with a blank default empties both boxes.
  strDefAgency = "";
  ClearRecord(rec_);
  rec_.DRCode = "R";
  model_.SetText("cboRcvrAgcyGrp", "F");
  model_.LoadForm(rec_);
  EXPECT_EQ(model_.Text("cboRecAgcy"), "");
  EXPECT_EQ(model_.Text("cboRcvrAgcyGrp"), "");
}

TEST_F(DescFormTest, StatusPanelsFollowTheRecordFlags) {
  struct Case {
    const char* spell;
    const char* neighbor;
    const char* discrep;
    std::array<std::string, 3> panels;
  };
  const Case cases[] = {
      {"Y", "Y", "Y", {"Spelling Checked: YES", "Neighbor Run: YES", "Discrep Run: YES"}},
      {"N", "N", "N", {"Spelling Checked: NO", "Neighbor Run: NO", "Discrep Run: NO"}},
      {" ", " ", " ", {"Spelling Checked: NO", "Neighbor Run: NO", ""}},
      {"y", "X", "y", {"Spelling Checked: NO", "Neighbor Run: NO", ""}},
  };
  for (const Case& c : cases) {
    rec_.SpellChecked = c.spell;
    rec_.NeighborRun = c.neighbor;
    rec_.DiscrepRun = c.discrep;
    model_.LoadForm(rec_);
    EXPECT_EQ(model_.Panels, c.panels) << c.spell << c.neighbor << c.discrep;
  }
}

TEST_F(DescFormTest, TextsLoseTheirTrailingBlanks) {
  rec_.HistText = "OLD TEXT.   ";
  model_.LoadForm(rec_);
  // 4,900 blanks show as an empty box.
  EXPECT_EQ(model_.Text("txtViewFile"), "");
  EXPECT_EQ(model_.Text("txtViewHist"), "OLD TEXT.");
}

TEST_F(DescFormTest, RecordOfNulsLoadsWithBlanksInPlaceOfNuls) {
  DescRecord raw;  // never written: every byte NUL
  model_.LoadForm(raw);
  EXPECT_EQ(model_.Text("cboDRCode"), " ");
  EXPECT_EQ(model_.Text("txtDesignation"), "");
  EXPECT_EQ(model_.Text("txtViewFile"), "");
  EXPECT_EQ(model_.Text("cboCondition"), "S");
  EXPECT_TRUE(model_.LoadChecked);
  EXPECT_EQ(model_.Panels[2], "");
}

TEST_F(DescFormTest, ClearformEmptiesTheDescriptionWindowOnly) {
  rec_.DRCode = "R";
  rec_.Designation = "BRAVO";
  rec_.NewText = "TEXT.";
  rec_.LoadFlag = "N";
  rec_.DiscrepRun = "Y";
  model_.LoadForm(rec_);
  model_.SetText("cboSSN", "0012");
  model_.SetItems("cboSSN", {"0012 BRAVO"});
  model_.SetVisible("fraUnder", false);
  model_.SetVisible("cboCounty", false);
  model_.Box("txtPid").fore = DescFore::Red;
  model_.Box("txtPid").back = DescBack::Failed;
  model_.intLoadedSSN = 12;
  model_.blnMarkLoaded = true;
  model_.blnSaved = false;
  model_.intDescMode = 4;
  model_.Tag = "Carry";

  model_.Clearform();
  EXPECT_EQ(model_.Text("cboSSN"), "");
  EXPECT_EQ(model_.Box("cboSSN").items.size(), 1u);  // lists stay
  EXPECT_EQ(model_.Text("txtDesignation"), "");
  EXPECT_EQ(model_.Text("cboDRCode"), "");
  EXPECT_TRUE(model_.Visible("fraUnder"));
  EXPECT_TRUE(model_.Visible("cboCounty"));
  EXPECT_EQ(model_.Box("txtPid").fore, DescFore::WindowText);
  EXPECT_EQ(model_.Box("txtPid").back, DescBack::Window);
  EXPECT_EQ(model_.Caption, "Description Entry Form");
  EXPECT_EQ(model_.Text("txtViewFile"), "");
  EXPECT_EQ(model_.Panels, (std::array<std::string, 3>{}));
  EXPECT_TRUE(model_.blnSaved);
  EXPECT_FALSE(model_.blnMarkLoaded);
  EXPECT_TRUE(model_.LoadChecked);
  EXPECT_EQ(model_.intLoadedSSN, 0);
  // Not touched: the mode and the result text.
  EXPECT_EQ(model_.intDescMode, 4);
  EXPECT_EQ(model_.Tag, "Carry");
}

TEST_F(DescFormTest, WindowKeyFilter) {
  struct Case {
    int code;
    int result;
  };
  const Case cases[] = {
      {0, 0},           {8, 8},           {' ', ' '},       {13, kDescKeyNext},
      {'a', 'A'},       {'z', 'Z'},       {'Q', 'Q'},       {'7', '7'},
      {'+', '+'},       {'-', '-'},       {'.', '.'},       {'/', '/'},
      {'=', '='},       {',', kDescKeyRefuse}, {'\'', kDescKeyRefuse}, {'"', kDescKeyRefuse},
      {'(', kDescKeyRefuse}, {'#', kDescKeyRefuse}, {'&', kDescKeyRefuse}, {'*', kDescKeyRefuse},
      {':', kDescKeyRefuse}, {';', kDescKeyRefuse}, {9, kDescKeyRefuse}, {0xE9, kDescKeyRefuse},
  };
  for (const Case& c : cases) EXPECT_EQ(DescFormKey(c.code), c.result) << c.code;
}

TEST_F(DescFormTest, EditCommandAndActivation) {
  model_.SetItems("cboSSN", {"0007 ALPHA                          1 2", "0009 BRAVO"});
  model_.SetText("txtDesignation", "OLD");
  model_.PrepareForEditCommand(true);
  EXPECT_EQ(model_.Text("cboSSN"), "0007");
  EXPECT_EQ(model_.Text("txtDesignation"), "");
  EXPECT_EQ(model_.Tag, "Tab");
  EXPECT_EQ(model_.Activate(), DescActivation::FocusSSNAndTab);
  EXPECT_EQ(model_.Tag, "");
  // Activated again later (a modal window closed): the SSN box holds a number.
  EXPECT_EQ(model_.Activate(), DescActivation::Nothing);

  model_.PrepareForEditCommand(false);
  EXPECT_EQ(model_.Text("cboSSN"), "");
  // "Tab" with an empty SSN box still tabs: the box's validation keeps the focus.
  EXPECT_EQ(model_.Activate(), DescActivation::FocusSSNAndTab);
  EXPECT_EQ(model_.Activate(), DescActivation::FocusSSN);

  model_.ClearSSNBox();
  model_.PrepareForEditCommand(true);
  EXPECT_EQ(model_.Text("cboSSN"), "");
  // A carried mark stays carried when the window comes back.
  model_.Tag = "Carry";
  EXPECT_EQ(model_.Activate(), DescActivation::Nothing);
  EXPECT_EQ(model_.Tag, "Carry");
}

// A text box the text window emptied itself (its unload) gets the stored
// text back whole; one the user emptied stays empty (the stored text once
// came back, so Delete Historical Text and Clear never took effect).
TEST_F(DescFormTest, BlankTextBoxGetsTheStoredTextBackUnlessTheUserEmptiedIt) {
  rec_.NewText = "STORED TEXT.";
  rec_.HistText = "HISTORY.";
  model_.LoadForm(rec_);
  model_.SetText("txtViewFile", "");
  model_.SetText("txtViewHist", "");
  model_.TextsDroppedByWindow();
  model_.SetText("txtViewFile", "   ");  // blank to the eye: still the window's
  model_.SettleBox(DescFormModel::Settle::Loaded, "txtViewFile");
  model_.SetText("txtViewHist", "EDITED HISTORY.");
  model_.RestoreBlankTexts(rec_);
  EXPECT_EQ(model_.Text("txtViewFile").size(), 4900u);
  EXPECT_EQ(model_.Text("txtViewFile").substr(0, 12), "STORED TEXT.");
  EXPECT_EQ(model_.Text("txtViewHist"), "EDITED HISTORY.");

  // The loaded texts emptied by the user.
  model_.LoadForm(rec_);
  model_.SetText("txtViewFile", "");
  model_.SetText("txtViewHist", "");
  model_.RestoreBlankTexts(rec_);
  EXPECT_EQ(model_.Text("txtViewFile"), "");
  EXPECT_EQ(model_.Text("txtViewHist"), "");
}

// The spelling indicator holds for the text a check ran over: any change
// clears it (one of the same length too), the checked text again brings it
// back; a record loaded with its flag set counts as checked.
TEST_F(DescFormTest, SpellingIndicatorHoldsForTheTextChecked) {
  rec_.NewText = "THE MARK IS DESCRIBED.";
  rec_.SpellChecked = "N";
  model_.LoadForm(rec_);
  EXPECT_EQ(model_.Panels[0], "Spelling Checked: NO");
  model_.SpellingChecked();
  EXPECT_EQ(model_.Panels[0], "Spelling Checked: YES");
  const std::string checked = model_.Text("txtViewFile");
  model_.SetText("txtViewFile", "THE MARK IS DESCRIBDE.");
  model_.NewTextChanged();
  EXPECT_EQ(model_.Panels[0], "Spelling Checked: NO");
  model_.SetText("txtViewFile", checked);
  model_.NewTextChanged();
  EXPECT_EQ(model_.Panels[0], "Spelling Checked: YES");

  rec_.SpellChecked = "Y";
  model_.LoadForm(rec_);
  model_.NewTextChanged();
  EXPECT_EQ(model_.Panels[0], "Spelling Checked: YES");
  model_.Clearform();
  model_.NewTextChanged();
  EXPECT_EQ(model_.Panels[0], "Spelling Checked: NO");
}

// Only what the user gave the boxes since the load goes into the record;
// the other fields keep the record's bytes.
TEST_F(DescFormTest, EnteredBoxesGoIntoTheRecord) {
  rec_.Alias = "OLD ALIAS";
  rec_.Stamping = "STAMP 1950";
  model_.LoadForm(rec_);
  model_.SetText("txtAlias", "MY ALIAS");
  DescRecord into = rec_;
  into.Stamping = "FROM IMPORT";
  model_.CopyEnteredBoxesInto(into);
  EXPECT_EQ(into.Alias.trimmed(), "MY ALIAS");
  EXPECT_EQ(into.Stamping.trimmed(), "FROM IMPORT");
}

TEST(DescBoxTable, EveryFieldExistsAndEveryBoxIsNamedOnce) {
  std::set<std::string_view> seen;
  for (const DescBoxRow& row : kDescBoxes) {
    EXPECT_TRUE(seen.insert(row.box).second) << row.box;
    if (!row.field.empty()) {
      EXPECT_NE(FindDescField(row.field), nullptr) << row.box;
    }
    if (row.load == DescLoad::Group) {
      EXPECT_NE(FindDescBox(row.groupOf), nullptr) << row.box;
    }
  }
  DescFormModel m;
  EXPECT_THROW(m.Box("txtNoSuchBox"), std::out_of_range);
}

}  // namespace
