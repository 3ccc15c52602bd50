// The description window's model: the SSN box (typing, leaving it for a
// stored, a new and a carried mark, bad SSNs), Next and Previous over the
// list, and the five description modes.
#include <gtest/gtest.h>

#include <string>

#include "description/descform.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace {

// Clearing comes first because a DescRecord that was never written holds NUL bytes; ClearRecord
// gives the unset fields their blanks. The defaults R and T with setting code 16 lead to mode 5
// and a visible rod/pipe frame.
DescRecord NavMark(const char* ssn, const char* desig, const char* dr = "R", const char* rc = "T") {
  DescRecord r;
  ClearRecord(r);
  r.SSN = ssn;
  r.Designation = desig;
  r.DRCode = dr;
  r.RecCode = rc;
  r.Condition = "G";
  r.SurfCat = "D";
  r.SurfSetCode = "16";
  r.SetAgency = "QZV";
  return r;
}

// Each test gets a new fixture object and so a new model with nothing loaded, an empty Tag and a
// filled SSN list. The defaults, the file name and CurDesc are globals shared with the code under
// test.
class DescNavTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    dir = pvtest::MakeTempDir("descnav");
    strSupportPath = dir.string() + "/";
    strDesFileName = (dir / "Project.des").string();
    DescRecord header;
    ClearRecord(header);
    header.SSN = "0000";
    // The landmark carries a set phrase so that a test can see category L empty the box, not
    // merely hide it.
    DescRecord landmark = NavMark("0030", "TOWER", "R", "M");
    landmark.SurfCat = "L";
    landmark.SetPhrase = "ON TOP";
    std::string bytes;
    // The header goes first and never appears in the list, so four records give three items. 0030
    // is written before 0020, yet the list comes out ascending: 0012, 0020, 0030.
    for (const DescRecord& r : {header, NavMark("0012", "SMITH"), landmark, NavMark("0020", "ODD", "R", "Q")})
      bytes += RecordBytes(r);
    pvtest::WriteBytes(strDesFileName, bytes);
    int number;
    std::string error;
    m.SetSSNList(ReadMarkList(strDesFileName, false, number, error));
    ASSERT_EQ(error, "");
    strDefCountry = "US";
    strDefState = "MD";
    strDefGroup = "F";
    strDefAgency = "QZV";
    strDefCOP = "ABC";
    strDefNewMarkCat = "D";
    strDefNewMarkSetCode = "66";
    strDefNewMarkType = "DD";
    strDefNewMarkMagCode = "I";
    strDefNewMarkStability = "C";
    // DescToday is a global hook. The old function is kept for TearDown, and the fixed date makes
    // the date-set default predictable.
    today = DescToday;
    DescToday = [] { return std::string("20260704"); };
  }
  void TearDown() override {
    DescToday = today;
    ProgramStateTest::TearDown();
  }
  // Sets the text directly, past the key filter, as a paste would. That is how "-5" and "12345"
  // can reach LeaveSSNBox although SsnBoxKey refuses a minus sign.
  SsnLeaveResult Leave(const std::string& typed) {
    m.SetText("cboSSN", typed);
    return m.LeaveSSNBox();
  }
  std::filesystem::path dir;
  std::function<std::string()> today;
  DescFormModel m;
};

TEST_F(DescNavTest, SsnBoxTakesDigitsOnly) {
  EXPECT_EQ(SsnBoxKey('7'), '7');
  EXPECT_EQ(SsnBoxKey(8), 8);
  EXPECT_EQ(SsnBoxKey(13), kDescKeyNext);
  for (int c : {'A', '-', ' ', '.', '+'}) EXPECT_EQ(SsnBoxKey(c), kDescKeyRefuse) << char(c);
  // Each box has its own set of letters: F is a recovery code but no D/R code. A blank passes as a
  // recovery code because it stands for not recovered.
  EXPECT_EQ(DRCodeKey('R'), 'R');
  EXPECT_EQ(DRCodeKey('F'), kDescKeyRefuse);
  EXPECT_EQ(RecCodeKey(' '), ' ');
  EXPECT_EQ(RecCodeKey('Z'), kDescKeyRefuse);
}

TEST_F(DescNavTest, LeavingTheBoxLoadsAStoredMarkOnce) {
  // The typed "12" is padded to "0012" and finds the stored record, whose R and T select mode 5.
  SsnLeaveResult r = Leave("12");
  EXPECT_EQ(r.what, SsnLeave::Stored);
  EXPECT_EQ(m.Text("cboSSN"), "0012");
  EXPECT_EQ(m.Text("txtDesignation"), "SMITH");
  EXPECT_EQ(m.intLoadedSSN, 12);
  EXPECT_TRUE(m.blnMarkLoaded);
  EXPECT_EQ(m.intDescMode, 5);
  EXPECT_EQ(m.Caption, "Totally Re-describe a Mark in ROVOZI  F1-Help  F4-Err  F5-Neighbors  F6/F7-Discrep  F10-Archive");
  // Setting code 16: the rod/pipe frame; a recovery in mode T: no reset frame.
  EXPECT_TRUE(m.Visible("fraRodPipe"));
  EXPECT_FALSE(m.Visible("fraReset"));
  // The same SSN again does nothing.
  m.SetText("txtDesignation", "EDITED");
  // "12" counts as the loaded mark although the box had been padded to "0012". A reload here would
  // overwrite the user's edits with the stored values.
  EXPECT_EQ(Leave("12").what, SsnLeave::Nothing);
  EXPECT_EQ(m.Text("txtDesignation"), "EDITED");
  // Erasing it keeps the boxes.
  EXPECT_EQ(Leave("").what, SsnLeave::Erased);
  EXPECT_EQ(m.intLoadedSSN, 0);
  EXPECT_EQ(m.Text("txtDesignation"), "EDITED");
}

TEST_F(DescNavTest, SurfaceCategoryLHidesTheMarkerBoxes) {
  // The stored R and M give mode 4. Category L then overrides the setting code: 16 would show the
  // rod/pipe frame, but it stays hidden.
  Leave("30");
  EXPECT_EQ(m.intDescMode, 4);
  EXPECT_EQ(m.Text("txtSetPhrase"), "");
  for (const char* c : {"txtSetPhrase", "lblslash", "cboSurfMag", "fraUnder", "fraRodPipe", "fraTidal"})
    EXPECT_FALSE(m.Visible(c)) << c;
  EXPECT_TRUE(m.Visible("cboSurfCat"));
}

TEST_F(DescNavTest, AStoredUnknownRecoveryCodeIsAnInvalidEntry) {
  // Mark 12 is loaded first to put the window in a known mode, 5, so the test can tell that the
  // bad code Q left it alone.
  Leave("12");
  const std::string caption = m.Caption;
  const SsnLeaveResult r = Leave("20");
  EXPECT_EQ(r.what, SsnLeave::Stored);
  EXPECT_TRUE(r.invalidRecCode);
  EXPECT_EQ(m.intDescMode, 5);  // mode and caption as they were
  EXPECT_EQ(m.Caption, caption);
  EXPECT_EQ(m.Text("cboRecCode"), "Q");
}

TEST_F(DescNavTest, AnUnusedSsnStartsANewMarkFromTheDefaults) {
  // A stored mark is loaded first so that its designation and D/R code must be cleared away when
  // 77 starts a new mark.
  Leave("12");
  const SsnLeaveResult r = Leave("77");
  EXPECT_EQ(r.what, SsnLeave::NewMark);
  EXPECT_EQ(m.Text("cboSSN"), "0077");
  EXPECT_EQ(m.Text("cboCountry"), "US");
  EXPECT_EQ(m.Text("cboState"), "MD");
  EXPECT_EQ(m.Text("txtDesignation"), "");
  EXPECT_EQ(m.Text("cboDRCode"), "");
  EXPECT_TRUE(m.Visible("cboRecCode"));
  EXPECT_TRUE(m.LoadChecked);
  EXPECT_EQ(m.intLoadedSSN, 77);
  EXPECT_TRUE(CurDesc.Designation.isBlank());
  EXPECT_EQ(intSSNIndex[77], 0);  // nothing written

  // Choosing D fills the new-mark defaults with today's date.
  m.SetText("cboDRCode", "D");
  // The blank designation in CurDesc marks this as a new mark; with a designation present,
  // choosing D fills no defaults.
  const DescModeResult d = m.DRCodeChosen(CurDesc);
  EXPECT_TRUE(d.hemisphereDefaults);
  EXPECT_EQ(m.intDescMode, 1);
  EXPECT_EQ(m.Caption, "Orig Desc of a Newly Set Mark  F1-Help  F4-Err  F5-Neighbors  F10-Archive");
  EXPECT_EQ(m.Text("txtDateSet"), "20260704");
  EXPECT_EQ(m.Text("cboMonAgcy"), "QZV");
  EXPECT_EQ(m.Text("cboSurfSet"), "66");
  EXPECT_EQ(m.Text("cboCondition"), "S");
  EXPECT_FALSE(m.Visible("cboRecCode"));
  EXPECT_FALSE(m.Visible("fraRecovery"));
  EXPECT_TRUE(m.Visible("fraReset"));
  EXPECT_TRUE(m.TextCaption.empty());

  // Then R with F: the monumentation defaults go again, country stays.
  m.SetText("cboDRCode", "R");
  // DRCodeChosen waits for a recovery code before it changes the layout, whereas SetDescMode takes
  // R with an empty code as mode 6. The recovery agency and COP defaults are filled at once.
  EXPECT_FALSE(m.DRCodeChosen(CurDesc).hemisphereDefaults);
  EXPECT_EQ(m.intDescMode, 1);  // no new layout until a recovery code
  EXPECT_EQ(m.Text("cboRecAgcy"), "QZV");
  EXPECT_EQ(m.Text("txtRecCOP"), "ABC");
  m.SetText("cboRecCode", "F");
  m.RecCodeChosen(CurDesc);
  EXPECT_EQ(m.intDescMode, 3);
  EXPECT_EQ(m.Text("cboMonAgcy"), "");
  EXPECT_EQ(m.Text("txtDateSet"), "");
  EXPECT_EQ(m.Text("cboCondition"), "");
  EXPECT_EQ(m.Text("cboCountry"), "US");
}

TEST_F(DescNavTest, ModeLayouts) {
  m.SetText("cboSSN", "0012");
  // A designation makes CurDesc count as a stored mark, which the D step after the table relies
  // on.
  CurDesc.Designation = "SMITH";
  struct Case {
    const char* dr;
    const char* rc;
    int mode;
    bool pid, mon, condition, marker, recvd, notRec;
    const char* conditionAfter;
  };
  // The row for F comes last because the checks after the loop expect its caption and mode 3.
  const Case cases[] = {
      // A recovery with an empty or blank recovery code is not recovered.
      {"R", "", 6, true, false, false, false, false, true, "N"},
      {"R", " ", 6, true, false, false, false, false, true, "N"},
      {"R", "M", 4, true, false, true, true, true, false, "G"},
      {"R", "T", 5, true, true, true, true, false, false, "G"},
      {"R", "F", 3, false, true, true, true, false, false, "G"},
  };
  for (const Case& c : cases) {
    m.SetText("cboDRCode", c.dr);
    m.SetText("cboRecCode", c.rc);
    // Condition and PID are set again for each row because a layout may change them: mode 6 turns
    // G into N, and mode 3 empties the PID.
    m.SetText("cboCondition", "G");
    m.SetText("txtPid", "AB1234");
    EXPECT_FALSE(m.SetDescMode(CurDesc).invalidRecCode);
    EXPECT_EQ(m.intDescMode, c.mode) << c.rc;
    EXPECT_EQ(m.Visible("txtPid"), c.pid) << c.rc;
    EXPECT_EQ(m.Visible("cmdPilvor"), c.pid) << c.rc;
    EXPECT_EQ(m.Visible("FraMon"), c.mon) << c.rc;
    EXPECT_EQ(m.Visible("cboCondition"), c.condition) << c.rc;
    EXPECT_EQ(m.Visible("fraSurfMk"), c.marker) << c.rc;
    EXPECT_EQ(m.Visible("mnuRecvd"), c.recvd) << c.rc;
    EXPECT_EQ(m.Visible("mnuNotRec"), c.notRec) << c.rc;
    EXPECT_FALSE(m.Visible("fraReset"));
    EXPECT_TRUE(m.Visible("fraRecovery"));
    EXPECT_EQ(m.Text("cboCondition"), c.conditionAfter) << c.rc;
    EXPECT_EQ(m.Text("txtPid"), c.mode == 3 ? "" : "AB1234");
  }
  EXPECT_EQ(m.Caption, "Recovery Desc of A Mark Not in ROVOZI  F1-Help  F4-Err  F5-Neighbors  F10-Archive");
  // "Z" is refused: nothing changes.
  m.SetText("cboRecCode", "Z");
  EXPECT_TRUE(m.SetDescMode(CurDesc).invalidRecCode);
  EXPECT_EQ(m.intDescMode, 3);
  // D for a stored mark fills no defaults but sets the condition "S".
  m.SetText("cboDRCode", "D");
  m.SetText("cboMonAgcy", "");
  EXPECT_FALSE(m.DRCodeChosen(CurDesc).hemisphereDefaults);
  EXPECT_EQ(m.Text("cboMonAgcy"), "");
  EXPECT_EQ(m.Text("cboCondition"), "S");
  // Carry keeps the carried values.
  CurDesc.Designation = "";
  m.Tag = "Carry";
  m.SetText("cboMonAgcy", "QZV");
  m.DRCodeChosen(CurDesc);
  EXPECT_EQ(m.Text("cboMonAgcy"), "QZV");
  // The recovery code does nothing while the SSN or D/R box is empty.
  m.Tag.clear();
  m.SetText("cboDRCode", "R");
  m.SetText("cboSSN", "");
  m.SetText("cboRecCode", "M");
  m.RecCodeChosen(CurDesc);
  // Mode 1 is left from choosing D above. Had the code M been acted on, the mode would be 4.
  EXPECT_EQ(m.intDescMode, 1);
  EXPECT_TRUE(m.DRCodeValid());
  m.SetText("cboDRCode", "X");
  EXPECT_FALSE(m.DRCodeValid());
}

TEST_F(DescNavTest, CarryOnlyChecksTheNumber) {
  m.Tag = "Carry";
  m.SetText("txtDesignation", "CARRIED");
  // With Tag at "Carry" no record is loaded: a number in use empties the box, a free one stays
  // unpadded, and the carried designation survives both.
  EXPECT_EQ(Leave("12").what, SsnLeave::CarryUsed);
  EXPECT_EQ(m.Text("cboSSN"), "");
  EXPECT_EQ(Leave("55").what, SsnLeave::CarryFree);
  EXPECT_EQ(m.Text("cboSSN"), "55");  // as typed
  EXPECT_EQ(m.Text("txtDesignation"), "CARRIED");
  EXPECT_EQ(m.intLoadedSSN, 0);
}

TEST_F(DescNavTest, BadSsnsNeverReachTheFile) {
  const std::string before = pvtest::ReadBytes(strDesFileName);
  EXPECT_EQ(Leave("-5").what, SsnLeave::OutOfRange);
  EXPECT_EQ(m.intLoadedSSN, 0);
  // SSN 0 is the header, never a mark.
  m.SetText("cboSSN", "0");
  // The refusal of 0 comes from SsnMayLeave; LeaveSSNBox itself just reports Nothing, so a caller
  // has to ask SsnMayLeave as well.
  EXPECT_FALSE(m.SsnMayLeave());
  EXPECT_EQ(m.LeaveSSNBox().what, SsnLeave::Nothing);
  // A pasted longer number: its first four digits.
  EXPECT_EQ(Leave("12345").what, SsnLeave::NewMark);
  EXPECT_EQ(m.intLoadedSSN, 1234);
  EXPECT_EQ(pvtest::ReadBytes(strDesFileName), before);
}

TEST_F(DescNavTest, NextAndPreviousStayInsideTheList) {
  ASSERT_EQ(m.Box("cboSSN").items.size(), 3u);
  EXPECT_FALSE(m.PickSSN(1));  // no mark shown: nothing to ask
  EXPECT_EQ(m.Text("cboSSN"), "0020");
  m.StepSSNList(1);
  EXPECT_EQ(m.Text("cboSSN"), "0030");
  m.StepSSNList(1);
  // The position was already 2, the last of three items, so this step stays put. The three steps
  // back then go 1, 0, 0.
  EXPECT_EQ(m.intSSNListPos, 2);
  m.StepSSNList(-1);
  m.StepSSNList(-1);
  m.StepSSNList(-1);
  EXPECT_EQ(m.intSSNListPos, 0);
  EXPECT_EQ(m.Text("cboSSN"), "0012");
  Leave("12");
  // The result says whether to ask about unsaved changes: true for position 2, another mark than
  // the loaded 12, and false for position 0, which is mark 12 itself.
  EXPECT_TRUE(m.PickSSN(2));
  EXPECT_FALSE(m.PickSSN(0));
  EXPECT_EQ(UnsavedChangesQuestion(12), "Changes to SSN 12 have not been saved.\r\nSave them now?");
  // A list that shrank under the position: an empty box.
  m.intSSNListPos = 7;
  m.StepSSNList(1);
  EXPECT_EQ(m.Text("cboSSN"), "");
}

}  // namespace
