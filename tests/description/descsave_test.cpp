// Saving the description window's boxes into the project file, telling
// whether the boxes hold unsaved changes, and Carry, without a screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "description/descform.h"
#include "platform/filecalls.h"
#include "platform/oldtext.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace descsave_test {

// Fills both the setting and the recovery fields, plus History and UID, so a test can see which of
// them a save blanks, rewrites or leaves alone. ClearRecord comes first, so the fields not named
// here start from a cleared record.
DescRecord SaveMark(const char* ssn, const char* desig, const char* dr, const char* rc) {
  DescRecord r;
  ClearRecord(r);
  r.SSN = ssn;
  r.Designation = desig;
  r.DRCode = dr;
  r.RecCode = rc;
  r.Condition = "G";
  r.LoadFlag = "Y";
  r.SetAgency = "QZV";
  r.DateSet = "19990101";
  r.SetCOP = "ABC";
  r.RecAgency = "QZV";
  r.DateRecovered = "20200505";
  r.RecCOP = "DEF";
  r.History = "OLD HISTORY";
  r.UID = "KEEPME";
  return r;
}

class DescSaveTest : public ProgramStateTest {
 protected:
  // The base class sets up first. strDesFileName must point into the new folder before
  // WriteProject runs, because that is the path it writes and indexes.
  void SetUp() override {
    ProgramStateTest::SetUp();
    dir = pvtest::MakeTempDir("descsave");
    strProgramTitle = "Parvane";
    strDesFileName = (dir / "job.des").string();
    WriteProject();
  }
  // The header and mark 12, indexed.
  void WriteProject() {
    // The header takes record 1 and mark 12 takes record 2. The tests rely on this order: a newly
    // appended mark must become record 3.
    DescRecord header;
    ClearRecord(header);
    header.SSN = "0000";
    pvtest::WriteBytes(strDesFileName, std::string(RecordBytes(header)) +
                                           std::string(RecordBytes(SaveMark("0012", "SMITH", "R", "T"))));
    std::string error;
    IndexDesFile(strDesFileName, error);
    ASSERT_EQ(error, "");
  }
  // The stored record of an SSN.
  DescRecord Stored(int ssn) {
    // Reads the bytes straight from disk and leaves CurDesc alone, so a check here cannot be
    // satisfied by what is in memory. The index counts records from 1: mark 12 is record 2, so its
    // bytes start at (2 - 1) * kDescRecordLength. The SSN must already be indexed.
    const std::string bytes = pvtest::ReadBytes(strDesFileName);
    DescRecord r;
    SetRecordBytes(r, std::string_view(bytes).substr(
                          static_cast<std::size_t>(intSSNIndex[ssn] - 1) * kDescRecordLength,
                          kDescRecordLength));
    return r;
  }
  // Mark 12 read and shown, as leaving the SSN box does.
  void Load12() {
    // Starts at 1 so that the assertion shows the read itself set it to 0.
    std::int16_t notFound = 1;
    ReadDescRecord(strDesFileName, notFound, 12);
    ASSERT_EQ(notFound, 0);
    m.LoadForm(CurDesc);
    // The save takes its SSN from this box, so a test that changes the box changes which mark is
    // written.
    m.SetText("cboSSN", "0012");
  }
  // Saved over the mark as the file holds it now (what the window read).
  MarkAsRead AsStored() {
    std::optional<DescRecord> stored;
    std::string error;
    // The range check keeps numbers outside 1 to kMaxSsn away from the file lookup. Text without a
    // number gives 0, and that, like an SSN with no stored record, yields the basis for a free
    // mark.
    const long ssn = CLngRound(Val(m.Text("cboSSN")));
    if (ssn >= 1 && ssn <= kMaxSsn) ReadStoredMark(strDesFileName, static_cast<int>(ssn), stored, error);
    return stored ? RecordAsRead(strDesFileName, *stored) : FreeMarkAsRead(strDesFileName);
  }
  // Reads the mark again at each call, so a test can save several times in a row and each save is
  // compared with the file as the previous one left it.
  DescSaveResult Save() { return m.SaveData({}, AsStored()); }

  fs::path dir;
  DescFormModel m;
};

// Runs one save for each mode and compares the stored record with the table. The boxes get the
// same condition and recovery agency in each round, so differences in the result come from the two
// codes and the discrepancy panel.
TEST_F(DescSaveTest, TheModeDecidesTheDerivedFields) {
  struct Case {
    const char* dr;
    const char* rc;
    const char* panel3;
    const char* discrep;
    const char* condition;
    const char* recAgency;
    const char* setAgency;
    bool historyKept;
  };
  // With D the box says G, yet S is stored, and the recovery agency and history are blanked. R
  // with M empties the setting agency instead. DiscrepRun is blank for D and for R with F. For the
  // other recoveries it is Y when the panel says YES, and N when it says NO or nothing.
  const Case cases[] = {
      {"D", "", "", " ", "S", "", "QZV", false},
      {"R", "F", "", " ", "G", "QZV", "QZV", true},
      {"R", "M", "", "N", "G", "QZV", "", true},
      {"R", "T", "Discrep Run: NO", "N", "G", "QZV", "QZV", true},
      {"R", "N", "", "N", "G", "QZV", "QZV", true},
      {"R", "T", "Discrep Run: YES", "Y", "G", "QZV", "QZV", true},
  };
  for (const Case& c : cases) {
    // Puts the original mark back, since the D round blanks the history that later rounds expect
    // to find.
    WriteProject();
    Load12();
    m.SetText("cboDRCode", c.dr);
    m.SetText("cboRecCode", c.rc);
    m.SetText("cboCondition", "G");
    m.SetText("cboRecAgcy", "QZV");
    m.Panels[2] = c.panel3;
    const DescSaveResult r = Save();
    ASSERT_TRUE(r.written) << r.error;
    EXPECT_FALSE(r.isNew);
    EXPECT_TRUE(m.blnSaved);
    const DescRecord s = Stored(12);
    const std::string what = std::string(c.dr) + c.rc + " " + c.panel3;
    EXPECT_EQ(s.DiscrepRun.str(), c.discrep) << what;
    EXPECT_EQ(s.Condition.str(), c.condition) << what;
    EXPECT_EQ(s.RecAgency.trimmed(), c.recAgency) << what;
    EXPECT_EQ(s.SetAgency.trimmed(), c.setAgency) << what;
    EXPECT_EQ(s.History.trimmed(), c.historyKept ? "OLD HISTORY" : "") << what;
    EXPECT_EQ(s.UID.trimmed(), "KEEPME") << what;  // no box: kept
    EXPECT_EQ(s.SSN.str(), "0012");
    EXPECT_EQ(s.EndMark.str(), "@");
  }
}

// Feet are multiplied by 12: 1.5 becomes 18 and 2.5 becomes 30. An empty height stays empty
// although its units still change to IN, and heights in IN or CM are stored unchanged.
TEST_F(DescSaveTest, HeightsInFeetAreStoredInInches) {
  struct Case {
    const char* height;
    const char* units;
    const char* storedHeight;
    const char* storedUnits;
  };
  for (const Case& c : {Case{"1.5", "FT", "18", "IN"}, Case{"", "FT", "", "IN"}, Case{"2.5", "FT", "30", "IN"},
                        Case{"3", "IN", "3", "IN"}, Case{"7", "CM", "7", "CM"}}) {
    Load12();
    m.SetText("txtFPRHt", c.height);
    m.SetText("cboFPRUnits", c.units);
    ASSERT_TRUE(Save().written);
    EXPECT_EQ(Stored(12).FPRHeight.trimmed(), c.storedHeight) << c.height << c.units;
    EXPECT_EQ(Stored(12).FPRUnits.trimmed(), c.storedUnits) << c.height << c.units;
    EXPECT_EQ(m.Text("txtFPRHt"), c.height);  // the box keeps the feet
  }
}

TEST_F(DescSaveTest, GpsSuitabilityDateAndTheBoxlessFields) {
  CurDesc.SatUseDate = "20100101";
  Load12();
  m.SetText("cboSatellite", "Y");
  m.SetText("txtDateRec", "");
  // Set after Load12, because reading the mark refills CurDesc. Neither this field nor LaplaceCorr
  // has a box, so the save takes them from CurDesc.
  CurDesc.SatUseDate = "20100101";
  // The explicit length of 5 keeps the leading NUL, which would otherwise end the string at once.
  // The field must still read back as 1.5.
  CurDesc.LaplaceCorr = std::string("\0 1.5", 5);
  ASSERT_TRUE(Save().written);
  EXPECT_EQ(Stored(12).SatUseDate.str(), "20100101");  // no recovery date: kept
  EXPECT_EQ(Stored(12).LaplaceCorr.trimmed(), "1.5");
  m.SetText("txtDateRec", "20210203");
  ASSERT_TRUE(Save().written);
  EXPECT_EQ(Stored(12).SatUseDate.str(), "20210203");
  m.SetText("cboDRCode", "D");
  ASSERT_TRUE(Save().written);
  EXPECT_EQ(Stored(12).SatUseDate.str(), "19990101");  // a new mark: the date set
}

TEST_F(DescSaveTest, TextsKeepTheirLast4900Characters) {
  Load12();
  // 100 A's and 4900 B's make 5000 characters, so the cut must remove exactly the A's.
  std::string text(100, 'A');
  text += std::string(4900, 'B');
  m.SetText("txtViewFile", text);
  // This is 3 + 4899 = 4902 characters. Dropping the first two removes the X and the carriage
  // return, so the stored text begins with a lone line feed.
  m.SetText("txtViewHist", "X\r\n" + std::string(4899, 'H'));
  ASSERT_TRUE(Save().written);
  EXPECT_EQ(Stored(12).NewText.str(), std::string(4900, 'B'));
  EXPECT_EQ(Stored(12).HistText.str(), "\n" + std::string(4899, 'H'));
  // The change check compares the same 4,900 characters.
  CurDesc = Stored(12);
  EXPECT_FALSE(m.BoxesDifferFrom(CurDesc));
}

// AsStored finds no record for 77 and hands the save a free mark, which is what allows it to
// append. The header and mark 12 hold records 1 and 2, so the new mark is record 3 and the file
// grows to three records.
TEST_F(DescSaveTest, ANewSsnIsAppendedAndIndexed) {
  Load12();
  m.SetText("cboSSN", "77");
  const DescSaveResult r = Save();
  ASSERT_TRUE(r.written);
  EXPECT_TRUE(r.isNew);
  EXPECT_EQ(r.ssn, 77);
  EXPECT_EQ(intSSNIndex[77], 3);
  EXPECT_EQ(fs::file_size(strDesFileName), 3u * kDescRecordLength);
  EXPECT_EQ(Stored(77).SSN.str(), "0077");  // padded as every writer pads it
}

// A forced save (F9, Shift with Next/Previous) has no heading check: an
// empty SSN would otherwise go to the project header's record.
TEST_F(DescSaveTest, ASaveWithoutAnSsnFromOneTo9999WritesNothing) {
  const std::string before = pvtest::ReadBytes(strDesFileName);
  // The empty, blank and ABC texts count as 0, and 10000 and -3 lie just outside the range on
  // either side or below it. The changed designation gives each save something it would have
  // written.
  for (const char* ssn : {"", "0", "  ", "10000", "-3", "ABC"}) {
    Load12();
    m.SetText("cboSSN", ssn);
    m.SetText("txtDesignation", "CHANGED");
    const DescRecord cur = CurDesc;
    const DescSaveResult r = Save();
    EXPECT_FALSE(r.written) << ssn;
    EXPECT_EQ(r.error, kMsgSaveNeedsSsn) << ssn;
    EXPECT_EQ(pvtest::ReadBytes(strDesFileName), before) << ssn;
    // A refused save must also leave the record in memory alone, not just the file.
    EXPECT_EQ(RecordBytes(CurDesc), RecordBytes(cur)) << ssn;
  }
}

TEST_F(DescSaveTest, AFailedWriteLeavesTheFileAndCurDescAsTheyWere) {
  const std::string before = pvtest::ReadBytes(strDesFileName);
  // The open and the write are made to fail in turn, since either one can stop a save and both
  // must leave the same state behind.
  for (FileCall kind : {FileCall::Open, FileCall::Write}) {
    Load12();
    m.SetText("txtDesignation", "CHANGED");
    // Set to false beforehand so that a failed save that marked the window as saved would show up
    // below.
    m.blnSaved = false;
    const DescRecord cur = CurDesc;
    // Read before the fault is armed. AsStored opens the file itself and could otherwise use up
    // the failure meant for the save.
    const MarkAsRead asRead = AsStored();
    DescSaveResult r;
    {
      // Fails the first call of this kind. The inner block ends the fault before the file is read
      // back for comparison.
      FileFault fault(kind, 1);
      r = m.SaveData({}, asRead);
      EXPECT_TRUE(fault.fired());
    }
    EXPECT_FALSE(r.written) << FileCallName(kind);
    // Compares the start of the message; the text after the line break is left open.
    EXPECT_EQ(r.error.rfind("Could not write to .des file!\r\n", 0), 0u) << r.error;
    EXPECT_FALSE(m.blnSaved);
    EXPECT_EQ(RecordBytes(CurDesc), RecordBytes(cur));
    EXPECT_EQ(pvtest::ReadBytes(strDesFileName), before);
    // The change is still seen as unsaved.
    EXPECT_TRUE(m.BoxesDifferFrom(CurDesc));
  }
}

TEST_F(DescSaveTest, ChangeDetectionLooksAtBoxesAndFlagsButNotEverything) {
  Load12();
  EXPECT_FALSE(m.BoxesDifferFrom(CurDesc));
  m.CheckForChanges(CurDesc, false);
  EXPECT_TRUE(m.blnSaved);
  // The second argument marks the window unsaved even though the boxes still match the record.
  m.CheckForChanges(CurDesc, true);
  EXPECT_FALSE(m.blnSaved);

  struct Case {
    const char* what;
    std::function<void(DescFormModel&, DescRecord&)> change;
    bool differs;
  };
  // The panels are not treated alike. A stored neighbour Y against a panel saying NO is no change,
  // while a panel saying YES over a record without Y is one. For spelling and discrepancy, a
  // stored Y against NO counts. An unchecked load box matches a blank flag but differs from Y.
  const Case cases[] = {
      {"a box", [](DescFormModel& mm, DescRecord&) { mm.SetText("txtStamp", "X"); }, true},
      {"blanks around a box", [](DescFormModel& mm, DescRecord&) { mm.SetText("txtDesignation", " SMITH "); }, false},
      {"the SSN box", [](DescFormModel& mm, DescRecord&) { mm.SetText("cboSSN", "0099"); }, false},
      {"an agency group", [](DescFormModel& mm, DescRecord&) { mm.SetText("cboMonAgcyGrp", "Q"); }, false},
      {"a field without a box", [](DescFormModel&, DescRecord& r) { r.UID = "OTHER"; }, false},
      {"SatUseDate", [](DescFormModel&, DescRecord& r) { r.SatUseDate = "20000101"; }, false},
      {"stored neighbour Y, panel NO", [](DescFormModel& mm, DescRecord& r) {
         r.NeighborRun = "Y";
         mm.Panels[1] = "Neighbor Run: NO";
       }, false},
      {"neighbour run since", [](DescFormModel& mm, DescRecord&) { mm.Panels[1] = "Neighbor Run: YES"; }, true},
      {"stored spelling Y, panel NO", [](DescFormModel& mm, DescRecord& r) {
         r.SpellChecked = "Y";
         mm.Panels[0] = "Spelling Checked: NO";
       }, true},
      {"stored discrepancy Y, panel NO", [](DescFormModel& mm, DescRecord& r) {
         r.DiscrepRun = "Y";
         mm.Panels[2] = "Discrep Run: NO";
       }, true},
      {"load unchecked, flag blank", [](DescFormModel& mm, DescRecord& r) {
         r.LoadFlag = " ";
         mm.LoadChecked = false;
       }, false},
      {"load unchecked, flag Y", [](DescFormModel& mm, DescRecord&) { mm.LoadChecked = false; }, true},
      {"text", [](DescFormModel& mm, DescRecord&) { mm.SetText("txtViewFile", "NEW."); }, true},
  };
  for (const Case& c : cases) {
    Load12();
    // The change may go to the boxes or to this copy of the record, so each row can move either
    // side of the comparison. Load12 has refilled both before each row.
    DescRecord rec = CurDesc;
    c.change(m, rec);
    EXPECT_EQ(m.BoxesDifferFrom(rec), c.differs) << c.what;
  }
}

TEST_F(DescSaveTest, CarryKeepsTheMonumentAndEmptiesWhatNamesTheOldMark) {
  Load12();
  // These boxes keep their text but turn red, as a sign that the values came from the previous
  // mark.
  const char* kept[] = {"cboDRCode", "cboRecCode", "cboRecAgcy", "txtDateRec", "txtRecCOP",
                        "cboMonAgcy", "txtDateSet", "txtSetCOP"};
  m.SetText("cboCountry", "US");
  m.SetText("txtSleve", "2");
  m.SetText("cboSleeveUnits", "FT");
  m.SetText("cboDepthUnits", "M");
  m.SetText("txtDepth", "3");
  m.SetText("txtQuad", "CAMP SPRINGS");
  m.SetText("txtPid", "AB1234");
  m.SetText("txtViewFile", "THE TEXT.");
  m.SetText("txtViewHist", "OLD.");
  // A known colour, so the check below can show that emptying this box does not turn it red.
  m.Box("txtDesignation").fore = DescFore::WindowText;
  m.Carry();
  EXPECT_EQ(m.Tag, "Carry");
  EXPECT_EQ(m.Text("cboSSN"), "");
  EXPECT_EQ(m.Box("cboSSN").fore, DescFore::Red);
  for (const char* box : kept) {
    EXPECT_NE(m.Text(box), "") << box;
    EXPECT_EQ(m.Box(box).fore, DescFore::Red) << box;
  }
  EXPECT_EQ(m.Text("cboCountry"), "US");
  EXPECT_EQ(m.Text("txtSleve"), "2");
  EXPECT_EQ(m.Box("txtSleve").fore, DescFore::Red);
  // The unit boxes keep their text without turning red. The depth itself is emptied while its unit
  // stays.
  for (const char* box : {"cboDepthUnits", "cboSleeveUnits"}) {
    EXPECT_NE(m.Text(box), "") << box;
    EXPECT_NE(m.Box(box).fore, DescFore::Red) << box;
  }
  for (const char* box : {"txtQuad", "txt4chid", "txtPid", "txtDesignation", "txtAlias", "txtVMNum",
                          "cboCondition", "txtStamp", "txtDepth", "txtOldPID", "txtRstDesig", "txtViewHist"})
    EXPECT_EQ(m.Text(box), "") << box;
  EXPECT_EQ(m.Box("txtQuad").fore, DescFore::Red);
  EXPECT_EQ(m.Box("txtDesignation").fore, DescFore::WindowText);
  EXPECT_EQ(m.Text("txtViewFile"), "THE TEXT.");
  // The record in memory is emptied too. UID has no box, so clearing boxes alone would leave the
  // old mark's value in CurDesc.
  EXPECT_TRUE(CurDesc.SSN.isBlank() && CurDesc.UID.isBlank() && CurDesc.History.isBlank());
}

}  // namespace descsave_test
