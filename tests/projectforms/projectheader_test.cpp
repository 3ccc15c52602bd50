// The project header record: layout of record 1, read-back, dates, limits,
// plotting shifts and the support tables the project data windows read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../support/testenv.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/settings.h"
#include "projectforms/projectheader.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"
#include "support/statefixture.h"

namespace fs = std::filesystem;

namespace {

// Every test below starts with blank project-wide values and its own pair of fresh folders. The
// values are globals shared with the code under test, so a value left by an earlier test would
// change what the header functions read and write.
class ProjectHeader : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    pvtest::IsolateHome();
    strProgramTitle = "Parvane";
    strProjTitle = strProjVOrder = strProjVClass = "";
    strProjStartDate = strProjEndDate = strShiftLat = strShiftLon = "";
    dir = pvtest::MakeTempDir("proj");
    support = pvtest::MakeTempDir("support");
    strSupportPath = support.string() + "/";
    // The first line is in mixed case to show that table text is upper-cased before it is
    // compared. Two lines carry code 27 with different texts, so one code may have several names.
    pvtest::WriteBytes(support / "Horizontal_Datum.dat",
                       "83 North American Datum of 1983\r\n27 NORTH AMERICAN DATUM OF 1927\r\n"
                       "27 SECOND LINE OF THE SAME TEXT\r\n");
    // The name takes the first 40 columns, then three figures of ten digits follow without a
    // separator or a decimal point: 6378137000, 2982572221 and 6356752314 for the first line.
    pvtest::WriteBytes(support / "Ellipsoid.dat",
                       "GRS-80                                  637813700029825722216356752314\r\n"
                       "CLARK 1866                              637820640029497869826356583800\r\n");
    // Column 1 is the agency group, the next six are the agency symbol padded with blanks, and the
    // name follows. FQZV is therefore group F, symbol QZV.
    pvtest::WriteBytes(support / "Contrib.dat",
                       "FQZV   QZV NAME\r\nFABC   ABC AGENCY\r\nSXYZ   XYZ STATE AGENCY\r\n");
    // The order of the lines carries meaning: an RB line belongs to the last RA line above it. ON
    // before the US line and ZZ after the ZA line are there to be left out of the US states, and
    // the RC line between AL and AK to be skipped.
    pvtest::WriteBytes(support / "Country.dat",
                       "RA*;CA CANADA\r\nRB*;ON ONTARIO\r\nRA*;US UNITED STATES\r\n"
                       "RB*;AL ALABAMA\r\nRC*;001;AUTAUGA\r\nRB*;AK ALASKA\r\nRA*;ZA SOUTH AFRICA\r\n"
                       "RB*;ZZ NOT A STATE\r\n");
    // Only the name is set here and no file is created, so the first header write of a test must
    // create it.
    strDesFileName = (dir / "proj.des").string();
  }

  // Several values are picked for their awkward form: a title with a line break, an empty latitude
  // shift beside a filled longitude shift, and a photo folder with blanks around it. Tests change
  // single boxes of this copy, so a new value here alters the expected record text as well.
  static ProjectDataBoxes SampleBoxes() {
    ProjectDataBoxes b;
    b.AccType = "GPS";
    b.Accession = "1234";
    b.Line = "0007";
    b.JobCode = "JC";
    b.AgcyGrp = "F";
    b.Agency = "QZV";
    b.AgcyName = "QZV NAME";
    b.ProjTitle = "FIRST LINE\r\nSECOND LINE";
    b.Comment = "SEE ME AT HOME";
    b.State = "VA";
    b.COPInit = "ABC";
    b.COPName = "DOE, J, Q";
    b.MaxHemi1 = "N";
    b.MaxLat = "385313";
    b.MaxHemi2 = "W";
    b.MaxLon = "0770216";
    b.MinHemi1 = "N";
    b.MinLat = "385200";
    b.MinHemi2 = "W";
    b.MinLon = "0770100";
    b.MaxEl = "123.456";
    b.ShiftLat = "";
    b.ShiftLon = "1.5";
    b.VDatum = "88";
    b.HOrder = "B";
    b.HClass = "A";
    b.VOrder = "2";
    b.VClass = "1";
    b.PhotoDir = "  /photos/job7/  ";
    return b;
  }
  // The values are given by position: horizontal datum, ellipsoid, start date, completion date.
  // Reordering the members of HorzDataBoxes would swap them without a compile error, since the
  // tests use all four as text.
  static HorzDataBoxes SampleHorz() { return {"83", "CLARK 1866", "20240115", "20240620"}; }

  // Record numbers start at 1, so record 2 begins one record length into the file. The bytes are
  // kept in a local string because the view passed on points into it. Asking for a record that
  // starts beyond the end of the file makes substr throw, which fails the test.
  DescRecord ReadRecord(long recNo) {
    std::string bytes = pvtest::ReadBytes(strDesFileName);
    DescRecord rec;
    SetRecordBytes(rec, std::string_view(bytes).substr((recNo - 1) * kDescRecordLength,
                                                       kDescRecordLength));
    return rec;
  }

  fs::path dir, support;
};

TEST_F(ProjectHeader, WritesRecordOneAtTheExactTextPositions) {
  ASSERT_EQ(WriteProjectHeader(SampleBoxes(), SampleHorz()), "");
  ASSERT_EQ(fs::file_size(strDesFileName), kDescRecordLength);
  DescRecord h = ReadRecord(1);

  // The widths add up to the fixed positions: 34 blanks, then 3, 8, 4, 2, 1 and 6 characters reach
  // 58, and the agency name padded to 80 ends at 138. The marker A therefore stands at 139.
  std::string expected = std::string(34, ' ') + "GPS" + "1234    " + "0007" + "JC" + "F" +
                         "QZV   " + "QZV NAME" + std::string(72, ' ');
  // The title typed on two lines is one line with a blank for the break.
  expected += "A" + std::string("FIRST LINE SECOND LINE") + std::string(258, ' ');
  // The title fills 280 places (22 typed and 258 blanks), 140 to 419, which puts the marker B at
  // 420. The comment then takes 770 places, 14 typed and 756 blanks.
  expected += "B" + std::string("SEE ME AT HOME") + std::string(756, ' ');
  expected += "N385313      W0770216      DOE, J, Q         ";
  // Latitude shift empty: five blanks; longitude 1.5: " 1.50".
  expected += "      1.50";
  // The rest of the 4900-character text must be blank, so a value written past its place shows up
  // in the comparison. The subtraction is unsigned, so the parts above must stay shorter than
  // 4900.
  expected += std::string(4900 - expected.size(), ' ');
  EXPECT_EQ(h.NewText.str(), expected);
  EXPECT_EQ(HeaderText(h, kHdrShiftLat), "     ");
  EXPECT_EQ(HeaderText(h, kHdrShiftLon), " 1.50");

  // Number 0000 sets the header apart from the marks. The minimum limits, the maximum elevation
  // and the dates are stored in the ordinary fields of a mark, not in the long text.
  EXPECT_EQ(h.SSN.str(), "0000");
  EXPECT_EQ(h.LatHemi.str(), "N");
  EXPECT_EQ(h.Latitude.str(), "385200      ");
  EXPECT_EQ(h.Longitude.str(), "0770100      ");
  EXPECT_EQ(h.OrthoHeight.str(), "123.456   ");
  EXPECT_EQ(h.RecCOP.str(), "ABC");
  EXPECT_EQ(h.State.str(), "VA");
  EXPECT_EQ(h.VDatum.str(), "88");
  EXPECT_EQ(h.HOrder.str() + h.HClass.str() + h.VOrder.str() + h.VClass.str(), "BA21");
  EXPECT_EQ(h.HDatum.str(), "83");
  // CLARK 1866 is stored as the two-character code 66, which the read-back turns into the name
  // again.
  EXPECT_EQ(h.EDatum.str(), "66");
  EXPECT_EQ(h.DateSet.str(), "20240115");
  EXPECT_EQ(h.DateRecovered.str(), "20240620");
  EXPECT_EQ(h.History.trimmed(), "/photos/job7/");
  EXPECT_EQ(h.History.view().substr(0, 1), "/");  // trimmed before it is stored
  EXPECT_EQ(h.EndMark.str(), "@");
  EXPECT_TRUE(h.Designation.isBlank());
  EXPECT_TRUE(h.HistText.isBlank());

  // Project-wide values, and the working record left blank.
  EXPECT_EQ(strDefCOP, "ABC");
  // The project-wide shifts take the padded five-character form of the record, not the text typed
  // in the box.
  EXPECT_EQ(strShiftLat, "     ");
  EXPECT_EQ(strShiftLon, " 1.50");
  EXPECT_EQ(strProjVOrder, "2");
  EXPECT_EQ(strProjVClass, "1");
  EXPECT_EQ(strProjStartDate, "20240115");
  EXPECT_EQ(strProjEndDate, "20240620");
  // The header is built in the shared working record, which must be blank again after a successful
  // write so that its values do not leak into the next mark.
  EXPECT_TRUE(CurDesc.SSN.isBlank());
  // The index is looked up by mark number and gives the record number counted from 1, so the
  // header, number 0, is in record 1.
  EXPECT_EQ(intSSNIndex[0], 1);
  EXPECT_EQ(strPhotoDir, "/photos/job7/");

  // Pressing OK twice writes the same header twice.
  const std::string first = pvtest::ReadBytes(strDesFileName);
  ASSERT_EQ(WriteProjectHeader(SampleBoxes(), SampleHorz()), "");
  EXPECT_EQ(pvtest::ReadBytes(strDesFileName), first);
}

TEST_F(ProjectHeader, LongTextsAreCutToTheirWidthsAndNeverShiftTheNextValue) {
  ProjectDataBoxes b = SampleBoxes();
  b.ProjTitle = std::string(300, 'T');
  b.AgcyName = std::string(90, 'N');
  b.Comment = std::string(800, 'C');
  ASSERT_EQ(WriteProjectHeader(b, SampleHorz()), "");
  DescRecord h = ReadRecord(1);
  EXPECT_EQ(HeaderText(h, kHdrAgcyName), std::string(80, 'N'));
  // The markers at 139 and 420 come right after the agency name and the title. If 90 or 300
  // characters were stored uncut, these places would hold N or T instead of A and B.
  EXPECT_EQ(HeaderText(h, {139, 1}), "A");
  EXPECT_EQ(HeaderText(h, kHdrTitle), std::string(280, 'T'));
  EXPECT_EQ(HeaderText(h, {420, 1}), "B");
  EXPECT_EQ(HeaderText(h, kHdrComment), std::string(770, 'C'));
  // The first hemisphere letter follows the comment directly, so it plays the same part for the
  // 800-character comment cut to 770.
  EXPECT_EQ(HeaderText(h, kHdrMaxHemi1), "N");
}

TEST_F(ProjectHeader, HeaderReplacesRecordOneAndKeepsTheMarks) {
  ASSERT_EQ(WriteProjectHeader(SampleBoxes(), SampleHorz()), "");
  // WriteDescRecord takes the mark from the shared working record, so that record is cleared
  // before the two fields are filled.
  ClearDescRecord();
  CurDesc.SSN = "0012";
  CurDesc.Designation = "MARK TWELVE";
  int16_t slot = 0;
  std::string err;
  WriteDescRecord(strDesFileName, 12, slot, err);
  ASSERT_EQ(err, "");
  ProjectDataBoxes b = SampleBoxes();
  b.ProjTitle = "NEW TITLE";
  ASSERT_EQ(WriteProjectHeader(b, SampleHorz()), "");
  // Two records remain after three writes: the second header went over record 1 and was not
  // appended.
  EXPECT_EQ(fs::file_size(strDesFileName), 2 * kDescRecordLength);
  EXPECT_EQ(TrimBlanks(HeaderText(ReadRecord(1), kHdrTitle)), "NEW TITLE");
  EXPECT_EQ(ReadRecord(2).Designation.trimmed(), "MARK TWELVE");
  // Mark 12 is the second record in the file, so its index entry is 2; the number of a mark says
  // nothing about its place.
  EXPECT_EQ(intSSNIndex[12], 2);
}

TEST_F(ProjectHeader, NoProjectOpenWritesTempDesInTheScratchFolder) {
  // An empty file name is the state of no open project. The second call further down finds a name
  // and must leave it alone.
  strDesFileName.clear();
  UseScratchProjectWhenNone();
  EXPECT_EQ(fs::path(strDesFileName).filename(), "TempDes.des");
  EXPECT_EQ(fs::path(strDesFileName).parent_path(), ScratchFolder());
  ASSERT_EQ(WriteProjectHeader(SampleBoxes(), SampleHorz()), "");
  EXPECT_TRUE(fs::exists(strDesFileName));
  std::string kept = strDesFileName;
  UseScratchProjectWhenNone();
  EXPECT_EQ(strDesFileName, kept);
}

TEST_F(ProjectHeader, AFailedWriteReportsAndKeepsTheHeaderInTheWorkingRecord) {
  strDesFileName = (dir / "missing-folder" / "proj.des").string();
  EXPECT_EQ(WriteProjectHeader(SampleBoxes(), SampleHorz()),
            "Could not write to .des file!\r\n" + strDesFileName + "\r\nFile not found");
  // After a failure the working record still holds the header, unlike after a success, where it is
  // blanked.
  EXPECT_EQ(CurDesc.SSN.str(), "0000");
  EXPECT_FALSE(fs::exists(strDesFileName));
}

// The header keeps five places for each shift: the writer itself refuses a
// shift whose "#0.00" form does not fit them, whichever window (or none)
// asks, and names the box.
TEST_F(ProjectHeader, ShiftThatDoesNotFitIsRefusedAndNothingIsWritten) {
  ASSERT_EQ(WriteProjectHeader(SampleBoxes(), SampleHorz()), "");
  const std::string before = pvtest::ReadBytes(strDesFileName);
  // Each text fails in its stored form: 100 becomes 100.00 and -10 becomes -10.00, both six
  // characters, and 99.999 rounds up to 100.00. The last two are not plain numbers.
  for (const char* shift : {"100", "-10", "99.999", "12345", "1e3", "abc"}) {
    // One box at a time is bad while the other keeps its valid sample value, so the message and
    // the box name can only come from the box under test.
    for (bool lat : {true, false}) {
      ProjectDataBoxes b = SampleBoxes();
      (lat ? b.ShiftLat : b.ShiftLon) = shift;
      const std::string named = lat ? kMsgInvalidShiftLat : kMsgInvalidShiftLon;
      std::string box;
      EXPECT_EQ(CheckProjectShifts(b, &box), named) << shift;
      EXPECT_EQ(box, lat ? "txtShiftLat" : "txtShiftLon") << shift;
      EXPECT_EQ(WriteProjectHeader(b, SampleHorz()), named) << shift;
      // The whole file is compared, because a refusal must come before the first byte is written.
      EXPECT_EQ(pvtest::ReadBytes(strDesFileName), before) << shift;
    }
  }
  // Beyond the shift dialog's 3 seconds but within the five places: stored
  // (these were refused).
  struct Row {
    const char* lat;
    const char* lon;
    const char* stored;
  };
  // The expected text is both shifts side by side, five places each, right-aligned: 5 and -9.99
  // give a blank, 5.00 and then -9.99. Minus zero loses its sign, and an empty shift stays five
  // blanks, not 0.00.
  for (const Row& r : {Row{"5", "-9.99", " 5.00-9.99"}, Row{"99.99", "-4", "99.99-4.00"},
                       Row{"-3", "2.99", "-3.00 2.99"}, Row{"-0", "", " 0.00     "}}) {
    ProjectDataBoxes b = SampleBoxes();
    b.ShiftLat = r.lat;
    b.ShiftLon = r.lon;
    EXPECT_EQ(CheckProjectShifts(b), "") << r.lat;
    ASSERT_EQ(WriteProjectHeader(b, SampleHorz()), "") << r.lat;
    DescRecord h;
    SetRecordBytes(h, pvtest::ReadBytes(strDesFileName).substr(0, kDescRecordLength));
    EXPECT_EQ(HeaderText(h, kHdrShiftLat) + HeaderText(h, kHdrShiftLon), r.stored) << r.lat;
  }
}

TEST_F(ProjectHeader, MissingDatumTableIsAFailureWhenTheLookUpRuns) {
  fs::remove(support / "Horizontal_Datum.dat");
  HorzDataBoxes hz = SampleHorz();
  // A text of three or more characters has to be looked up, which is what makes the missing table
  // matter here.
  hz.HDatum = "NORTH AMERICAN DATUM OF 1927";
  std::string failure = WriteProjectHeader(SampleBoxes(), hz);
  // The failure text begins with a line break; of the rest only its presence is checked. The
  // look-up runs before the project file is touched, so no file may exist afterwards.
  EXPECT_EQ(failure.substr(0, 2), "\r\n");
  EXPECT_GT(failure.size(), 2u);
  EXPECT_FALSE(fs::exists(strDesFileName));
  // A two-character code needs no table.
  EXPECT_EQ(WriteProjectHeader(SampleBoxes(), SampleHorz()), "");
}

TEST_F(ProjectHeader, DatumAndEllipsoidCodes) {
  struct Case {
    const char* box;
    const char* code;
  } cases[] = {
      {"83", "83"},
      {"27", "27"},
      {"", ""},
      {"X", "X"},
      // Three or more characters: the text from column 4 of a line, upper-cased.
      {"NORTH AMERICAN DATUM OF 1983", "83"},
      {"NORTH AMERICAN DATUM OF 1927", "27"},
      // A whole list line matches no line.
      {"83 NORTH AMERICAN DATUM OF 1983", ""},
      {"north american datum of 1983", ""},
  };
  for (const Case& c : cases) {
    std::string code = "??", err;
    ASSERT_TRUE(HorizontalDatumCode(c.box, code, err)) << c.box;
    EXPECT_EQ(code, c.code) << c.box;
  }
  EXPECT_EQ(EllipsoidCode("CLARK 1866"), "66");
  // The name is compared exactly, so the same name with trailing blanks gives 80, the result also
  // given for an empty box.
  EXPECT_EQ(EllipsoidCode("CLARK 1866      "), "80");
  EXPECT_EQ(EllipsoidCode("GRS-80"), "80");
  EXPECT_EQ(EllipsoidCode(""), "80");
}

TEST_F(ProjectHeader, DateTest) {
  // A fixed year keeps the upper bound steady whatever day the test runs.
  const int year = 2026;
  // The checks depend on length. Four digits must lie from 1850 to the given year, and six digits
  // add a month from 01 to 12, so 202612 passes while 202701 does not. Eight digits must be a real
  // calendar day after 1 January 1850, that day itself being refused.
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"1850", true},      {"1849", false},     {"2026", true},      {"2027", false},
      {"185001", true},    {"184912", false},   {"185013", false},   {"185000", false},
      {"202612", true},    {"202701", false},   {"18500101", false}, {"18500102", true},
      {"20270101", true},  // an eight-digit date in the future is acceptable
      {"2020031", true},   // four digits of year, two of month, one of day
      {"20200230", false}, {"20201301", false}, {"ABCD", false},     {"12", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isValidDate(c.text, year), c.ok) << c.text;

  // Without a year given, today's year decides the upper bound.
  int y, m, d;
  DateParts(Today(), y, m, d);
  EXPECT_TRUE(isValidDate(std::to_string(y)));
  EXPECT_FALSE(isValidDate(std::to_string(y + 1)));
}

TEST_F(ProjectHeader, DateCheckMessages) {
  // The completion date 2020999 has seven digits and reads as year 2020, month 99, day 9, so it
  // fails on the month. With both dates bad, the two messages are joined by a line break.
  HeaderDateCheck both = CheckHeaderDates("1849", "2020999", 2026);
  EXPECT_EQ(both.result, 1);
  EXPECT_TRUE(both.startBad && both.compBad);
  EXPECT_EQ(both.message, "Invalid starting date!\r\nInvalid completion date!");

  HeaderDateCheck comp = CheckHeaderDates("20200101", "18000101", 2026);
  EXPECT_EQ(comp.result, 1);
  EXPECT_FALSE(comp.startBad);
  EXPECT_EQ(comp.message, "\r\nInvalid completion date!");  // starts with an empty line

  HeaderDateCheck start = CheckHeaderDates("3000", "", 2026);
  EXPECT_EQ(start.message, "Invalid starting date!");

  // Empty or blank dates pass, so dates are optional in the header.
  EXPECT_EQ(CheckHeaderDates("", "  ", 2026).result, 0);
  EXPECT_EQ(CheckHeaderDates("20240101", "2024", 2026).result, 0);
}

TEST_F(ProjectHeader, BlankHeaderAndMissingProject) {
  // A project file without any record reads as a blank header.
  pvtest::WriteBytes(strDesFileName, "");
  // The boxes start filled, so an empty box afterwards proves that the read cleared it.
  ProjectDataBoxes ds = SampleBoxes();
  HorzDataBoxes hz = SampleHorz();
  EXPECT_TRUE(ReadProjectHeader(ds, hz));
  EXPECT_EQ(ds.ProjTitle, "");
  EXPECT_EQ(ds.AccType, "");
  EXPECT_EQ(ds.MaxEl, "");
  // With no dates stored, the windows get these two defaults and the default ellipsoid instead of
  // empty boxes.
  EXPECT_EQ(hz.DtStart, "19000101");
  EXPECT_EQ(hz.DtComp, "20200101");
  EXPECT_EQ(hz.Ellipsoid, "GRS-80");

  // No project file: the 25 boxes are emptied, the others keep their texts.
  strDesFileName = (dir / "nothing.des").string();
  ds = SampleBoxes();
  hz = SampleHorz();
  // The return value tells the cases apart: an existing but empty project gives true and defaults,
  // a missing one gives false and leaves the horizontal data as it was.
  EXPECT_FALSE(ReadProjectHeader(ds, hz));
  EXPECT_EQ(ds.AccType, "");
  EXPECT_EQ(ds.ProjTitle, "");
  EXPECT_EQ(ds.Comment, "");
  EXPECT_EQ(ds.VClass, "");
  EXPECT_EQ(ds.MinLon, "");
  EXPECT_EQ(ds.MaxEl, "123.456");
  EXPECT_EQ(ds.ShiftLon, "1.5");
  EXPECT_EQ(ds.PhotoDir, "  /photos/job7/  ");
  EXPECT_EQ(hz.DtStart, "20240115");
}

TEST_F(ProjectHeader, HeaderOfNulsOrBlanksLoadsAsBlanks) {
  for (char fill : {'\0', ' '}) {
    pvtest::WriteBytes(strDesFileName, std::string(kDescRecordLength, fill));
    // Both rounds use the same file name with new contents, so what was noted about the file in
    // the first round has to be dropped.
    ResetProjectIndex();
    ProjectDataBoxes ds;
    HorzDataBoxes hz;
    // A blank state in the header is filled from this project-wide default, which is why MD comes
    // back below.
    strDefState = "MD";
    ASSERT_TRUE(ReadProjectHeader(ds, hz));
    EXPECT_EQ(ds.ProjTitle, "");
    EXPECT_EQ(ds.Comment, "");
    // Some boxes come back trimmed to nothing, others keep their full width of blanks: three for
    // the initials, five for a shift, two for the datum. Code that tests these for emptiness has
    // to allow for blanks.
    EXPECT_EQ(ds.COPInit, "   ");
    EXPECT_EQ(ds.State, "MD");
    EXPECT_EQ(ds.ShiftLat, "     ");
    EXPECT_EQ(hz.HDatum, "  ");
    EXPECT_EQ(hz.DtStart, "19000101");
    // The project-wide date keeps the eight stored blanks, while the box shows the default date.
    EXPECT_EQ(strProjStartDate, "        ");
    EXPECT_EQ(strPhotoDir, "");
  }
}

TEST_F(ProjectHeader, WrittenHeaderReadsBackFieldForField) {
  const ProjectDataBoxes in = SampleBoxes();
  ASSERT_EQ(WriteProjectHeader(in, SampleHorz()), "");
  ProjectDataBoxes out;
  HorzDataBoxes hz;
  ASSERT_TRUE(ReadProjectHeader(out, hz));
  // Fields are padded in the record, for example the accession to eight places, and must come back
  // without the padding to equal what was typed. The title, the shifts and the photo folder are
  // the exceptions, as they return in their stored form.
  EXPECT_EQ(out.AccType, in.AccType);
  EXPECT_EQ(out.Accession, in.Accession);
  EXPECT_EQ(out.Line, in.Line);
  EXPECT_EQ(out.JobCode, in.JobCode);
  EXPECT_EQ(out.AgcyGrp, in.AgcyGrp);
  EXPECT_EQ(out.Agency, in.Agency);
  EXPECT_EQ(out.AgcyName, in.AgcyName);
  EXPECT_EQ(out.ProjTitle, "FIRST LINE SECOND LINE");
  EXPECT_EQ(out.Comment, in.Comment);
  EXPECT_EQ(out.State, in.State);
  EXPECT_EQ(out.COPInit, in.COPInit);
  EXPECT_EQ(out.COPName, in.COPName);
  EXPECT_EQ(out.MaxHemi1, in.MaxHemi1);
  EXPECT_EQ(out.MaxLat, in.MaxLat);
  EXPECT_EQ(out.MaxHemi2, in.MaxHemi2);
  EXPECT_EQ(out.MaxLon, in.MaxLon);
  EXPECT_EQ(out.MinHemi1, in.MinHemi1);
  EXPECT_EQ(out.MinLat, in.MinLat);
  EXPECT_EQ(out.MinHemi2, in.MinHemi2);
  EXPECT_EQ(out.MinLon, in.MinLon);
  EXPECT_EQ(out.MaxEl, in.MaxEl);
  EXPECT_EQ(out.ShiftLat, "     ");
  EXPECT_EQ(out.ShiftLon, " 1.50");
  EXPECT_EQ(out.VDatum, in.VDatum);
  EXPECT_EQ(out.HOrder, in.HOrder);
  EXPECT_EQ(out.HClass, in.HClass);
  EXPECT_EQ(out.VOrder, in.VOrder);
  EXPECT_EQ(out.VClass, in.VClass);
  EXPECT_EQ(out.PhotoDir, "/photos/job7/");
  EXPECT_EQ(hz.HDatum, "83");
  EXPECT_EQ(hz.Ellipsoid, "CLARK 1866");
  EXPECT_EQ(hz.DtStart, "20240115");
  EXPECT_EQ(hz.DtComp, "20240620");
  // Reading leaves the header in the working record, whereas a successful write leaves that record
  // blank.
  EXPECT_EQ(CurDesc.SSN.str(), "0000");

  // A title confirmed since the project was opened wins over the stored one.
  strProjTitle = "CONFIRMED TITLE";
  ASSERT_TRUE(ReadProjectHeader(out, hz));
  EXPECT_EQ(out.ProjTitle, "CONFIRMED TITLE");
}

TEST_F(ProjectHeader, SettingsForLaterProjects) {
  HorzDataBoxes hz = SampleHorz();
  hz.Ellipsoid = "CLARK 1866      AND MORE";
  SaveHeaderSettings(SampleBoxes(), hz);
  // The program name is the one SetUp puts into strProgramTitle; the two must agree or each
  // look-up would miss the saved value.
  auto get = [](const char* key) { return GetSetting("Parvane", "Settings", key); };
  EXPECT_EQ(get("RcvrAgcySymbol"), "QZV");
  EXPECT_EQ(get("RecAgcy"), "QZV NAME");
  EXPECT_EQ(get("RcvrAgcyGrp"), "F");
  EXPECT_EQ(get("RecCOP"), "ABC");
  // The initials are saved under two keys, RecCOP and COP. The header readers further down take
  // them from COP.
  EXPECT_EQ(get("COP"), "ABC");
  EXPECT_EQ(get("State"), "VA");
  EXPECT_EQ(get("VDatum"), "88");
  EXPECT_EQ(get("HDatum"), "83");
  EXPECT_EQ(get("Ellipsoid"), "CLARK 1866");
}

TEST_F(ProjectHeader, LimitsOfTheMarks) {
  // 38°53'12.4" N, 77°02'15.3" W.
  const double lat = 38 + 53 / 60.0 + 12.4 / 3600.0, lon = 77 + 2 / 60.0 + 15.3 / 3600.0;
  // One point serves as both corners, so minimum and maximum differ only by rounding. Seconds are
  // cut to a whole number and the maximum gains one: 12.4 gives 12 and 13, 15.3 gives 15 and 16.
  // The limits therefore enclose the mark.
  ProjectLimits l = LimitsFromExtent(lat, lon, lat, lon, 1234.5678, "N", "W");
  EXPECT_EQ(l.MaxLat, "385313");
  EXPECT_EQ(l.MinLat, "385312");
  EXPECT_EQ(l.MaxLon, "0770216");
  EXPECT_EQ(l.MinLon, "0770215");
  EXPECT_EQ(l.MaxEl, "1234.568");
  // A whole second still gains one on the maximum.
  const double whole = 38 + 53 / 60.0 + 12.0 / 3600.0;
  EXPECT_EQ(LimitsFromExtent(whole, lon, whole, lon, 0, "N", "W").MaxLat, "385313");

  // A project with its header alone: the start values of the extent.
  ASSERT_EQ(WriteProjectHeader(SampleBoxes(), SampleHorz()), "");
  std::string err;
  ASSERT_TRUE(ComputeProjectLimits(strDesFileName, l, err)) << err;
  // The header's own latitude, longitude and height of 123.456 do not count as a mark, so the
  // start values remain. The minimum latitude is 90 degrees, and the maximum is zero plus its one
  // second. Latitude degrees are not padded, which gives 00001, while longitudes keep seven
  // digits.
  EXPECT_EQ(l.MinLat, "900000");
  EXPECT_EQ(l.MaxLat, "00001");
  EXPECT_EQ(l.MinLon, "0000000");
  EXPECT_EQ(l.MaxLon, "0000001");
  EXPECT_EQ(l.latHemi, "N");
  EXPECT_EQ(l.lonHemi, "W");
  EXPECT_EQ(l.MaxEl, "0.000");

  EXPECT_FALSE(ComputeProjectLimits((dir / "none.des").string(), l, err));
  EXPECT_FALSE(err.empty());
}

TEST_F(ProjectHeader, LimitBoxesWhenLeft) {
  // Six digits before any decimal point mean two-digit degrees, so a zero is put in front to reach
  // the seven of a longitude limit. Seven digits stay as they are, and so does an empty box.
  EXPECT_EQ(NormaliseLongitudeLimit("773015"), "0773015");
  EXPECT_EQ(NormaliseLongitudeLimit(" 773015.5 "), "0773015.5");
  EXPECT_EQ(NormaliseLongitudeLimit("1773015"), "1773015");
  EXPECT_EQ(NormaliseLongitudeLimit(""), "");
  // Digits are padded with zeros to four places but never cut, so 12345 stays whole.
  EXPECT_EQ(FormatLinePart("7"), "0007");
  EXPECT_EQ(FormatLinePart("12345"), "12345");
  EXPECT_EQ(FormatLinePart("A1"), "A1");
  EXPECT_EQ(FormatLinePart(""), "");
  // A number is digits only: digits with an exponent letter are a part
  // code and stay as typed.
  for (const char* code : {"1E2", "12E3", "1D2", "0E0", "12.5", "-7", "+7"})
    EXPECT_EQ(FormatLinePart(code), code) << code;
  EXPECT_EQ(FormatLinePart("  12"), "0012");
}

TEST_F(ProjectHeader, PlottingShift) {
  float shift = 0;
  // The text starts as a marker, since a refused shift must leave what the window shows unchanged.
  std::string shown = "kept";
  // Exactly 3.00 arc-seconds is accepted, 3.01 is not.
  EXPECT_TRUE(ComputePlottingShift("385312.00", "385315.00", shift, shown));
  EXPECT_EQ(shown, "3.00");
  shown = "kept";
  EXPECT_FALSE(ComputePlottingShift("385312.00", "385315.01", shift, shown));
  EXPECT_EQ(shown, "kept");
  // Photo north of the actual position: positive; south: negative.
  EXPECT_TRUE(ComputePlottingShift("38 53 12.4", "38 53 13.9", shift, shown));
  EXPECT_EQ(shown, "1.50");
  EXPECT_TRUE(ComputePlottingShift("385313.9", "385312.4", shift, shown));
  EXPECT_EQ(shown, "-1.50");
  // West longitudes as positive numbers: photo west of actual is positive.
  EXPECT_TRUE(ComputePlottingShift("0770215.00", "0770216.25", shift, shown));
  EXPECT_EQ(shown, "1.25");

  // A typed shift must fit its five header positions.
  for (const char* ok : {"", "  ", "3", "-3.00", "1.5", " 0.25 ", "3.01", "-3.5", "99.994", "-9.99"})
    EXPECT_EQ(CheckShiftText(ok), "") << ok;
  for (const char* bad : {"100", "-10", "99.995", "ABC", "1.5X"})
    EXPECT_EQ(CheckShiftText(bad), kMsgInvalidShift) << bad;
  EXPECT_EQ(FormatShift(""), "     ");
  EXPECT_EQ(FormatShift("1.5"), " 1.50");
  EXPECT_EQ(FormatShift("-3"), "-3.00");
}

TEST_F(ProjectHeader, SupportTables) {
  std::vector<std::string> items;
  std::string err;
  ASSERT_TRUE(StateCodesOfUs(items, err));
  EXPECT_EQ(items, (std::vector<std::string>{"AL", "AK"}));
  ASSERT_TRUE(AgenciesOfGroup("F", items, err));
  // Symbols keep their six-character padding in the list, and an empty group gives an empty list
  // without being a failure.
  EXPECT_EQ(items, (std::vector<std::string>{"QZV   ", "ABC   "}));
  ASSERT_TRUE(AgenciesOfGroup("", items, err));
  EXPECT_TRUE(items.empty());
  std::string name;
  // The symbol is trimmed and looked for in all groups; XYZ belongs to group S. An unknown symbol
  // succeeds with an empty name.
  ASSERT_TRUE(AgencyNameOf(" XYZ ", name, err));
  EXPECT_EQ(name, "XYZ STATE AGENCY");
  ASSERT_TRUE(AgencyNameOf("NONE", name, err));
  EXPECT_EQ(name, "");
  ASSERT_TRUE(HorizontalDatumLines(items, err));
  EXPECT_EQ(items.front(), "83 NORTH AMERICAN DATUM OF 1983");
  ASSERT_TRUE(EllipsoidNames(items, err));
  EXPECT_EQ(items[1], "CLARK 1866      ");

  std::string sm = "a", flat = "b", smn = "c";
  ASSERT_TRUE(EllipsoidFigures(" CLARK 1866 ", sm, flat, smn, err));
  EXPECT_EQ(sm + "|" + flat + "|" + smn, "6378206400|2949786982|6356583800");
  // An unknown ellipsoid also returns true but leaves the three figures alone, so a caller that
  // reuses its strings keeps the previous ellipsoid's figures.
  ASSERT_TRUE(EllipsoidFigures("NO SUCH", sm, flat, smn, err));
  EXPECT_EQ(sm, "6378206400");  // unchanged

  fs::remove(support / "Ellipsoid.dat");
  EXPECT_FALSE(EllipsoidFigures("GRS-80", sm, flat, smn, err));
  EXPECT_EQ(err, "Error opening Ellipsoid.dat file");
  // SetUp writes no vertical datum table, so this call fails for want of its file.
  EXPECT_FALSE(VerticalDatumCodes(items, err));
  EXPECT_FALSE(err.empty());
}

TEST_F(ProjectHeader, UnifiedFileHeaderAndSettingsSources) {
  SaveSetting("Parvane", "Settings", "COP", "XYZ");
  const fs::path ha = dir / "job.ha";
  // Columns 8 and 9 hold the job code on the first line and the line's kind on the later ones: 00
  // for type, accession and line, 01 and 02 for the title, 05 for the comment. Two lines of kind
  // 05 are given to show that the later replaces the earlier, and kind 03 is ignored.
  pvtest::WriteBytes(ha,
                     "0000001JC         QZV   QZV NAME IN COLUMNS 25 ON\r\n"
                     "000000200 GPS1234 0007\r\n"
                     "000000301 FIRST TITLE LINE  \r\n"
                     "000000402   SECOND LINE\r\n"
                     "000000505 AN OLD COMMENT\r\n"
                     "000000605 THE LATER COMMENT\r\n"
                     "000000703 NOT READ HERE\r\n");
  ProjectDataBoxes ds;
  std::string err;
  ASSERT_TRUE(ReadUdfHeader(ha.string(), ds, err)) << err;
  EXPECT_EQ(ds.JobCode, "JC");
  EXPECT_EQ(ds.Agency, "QZV   ");
  EXPECT_EQ(TrimBlanks(ds.AgcyName), "QZV NAME IN COLUMNS 25 ON");
  EXPECT_EQ(ds.Accession, "1234");
  EXPECT_EQ(ds.AccType, "GPS");
  EXPECT_EQ(ds.Line, "0007");
  // Each title line is trimmed before joining, so the blanks around the break shrink to a single
  // one.
  EXPECT_EQ(ds.ProjTitle, "FIRST TITLE LINE SECOND LINE");
  EXPECT_EQ(ds.Comment, "THE LATER COMMENT");
  // The file supplies no initials, so they come from the setting saved at the start; the vertical
  // datum falls back to 88, for which no setting was saved.
  EXPECT_EQ(ds.COPInit, "XYZ");
  EXPECT_EQ(ds.VDatum, "88");
  EXPECT_FALSE(ReadUdfHeader((dir / "none.ha").string(), ds, err));

  ProjectDataBoxes reg;
  ReadHeaderSettings(reg);
  EXPECT_EQ(reg.COPInit, "XYZ");
  // Accession has a default of its own when no setting exists, while the job code stays empty.
  EXPECT_EQ(reg.Accession, "00000");
  EXPECT_EQ(reg.VDatum, "88");
  EXPECT_EQ(reg.JobCode, "");
}

}  // namespace

// The shipped tables the project data windows read.
class ShippedTables : public ProgramStateTest {};

TEST_F(ShippedTables, EllipsoidAndDatumTables) {
  strSupportPath = pvtest::SupportDir().string() + "/";
  std::vector<std::string> names;
  std::string err;
  ASSERT_TRUE(EllipsoidNames(names, err)) << err;
  // The checks below index the first two names directly, so the size is asserted first.
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names[0], "GRS-80          ");
  EXPECT_EQ(names[1], "CLARK 1866      ");
  std::string sm, flat, smn;
  // The load-time figures are GRS 80's; the header's default ellipsoid finds them.
  ASSERT_TRUE(EllipsoidFigures("GRS-80", sm, flat, smn, err));
  EXPECT_EQ(sm + " " + flat + " " + smn, "6378137000 2982572221 6356752314");
  ASSERT_TRUE(EllipsoidFigures("CLARK 1866", sm, flat, smn, err));
  EXPECT_EQ(sm + " " + flat + " " + smn, "6378206400 2949786982 6356583800");
  std::string code;
  ASSERT_TRUE(HorizontalDatumCode("NORTH AMERICAN DATUM OF 1983", code, err));
  EXPECT_EQ(code, "83");
  std::vector<std::string> vcodes;
  ASSERT_TRUE(VerticalDatumCodes(vcodes, err));
  EXPECT_EQ(vcodes.front(), "88");

  const char* source = std::getenv("PV_SOURCE_DIR");
  // An unset or empty variable falls back to the folder above the support folder. The path is made
  // absolute first, because a bare relative name would have an empty parent.
  const fs::path root = source && *source ? fs::path(source)
                                          : fs::absolute(pvtest::SupportDir()).parent_path();
  // The skip leaves the test here, after all the table checks above have run, so only the
  // comparison with the script depends on these two files.
  if (!fs::exists("/usr/bin/python3") || !fs::exists("/usr/share/proj/proj.db"))
    GTEST_SKIP() << "system Python or proj.db missing";
  // Single quotes keep a path with blanks together as one shell argument. The script's normal
  // output is discarded, but its error output still reaches the test log.
  const std::string cmd = "/usr/bin/python3 '" + (root / "scripts/ellipsoid/make_ellipsoid.py").string() +
                          "' --check /usr/share/proj/proj.db '" +
                          (pvtest::SupportDir() / "Ellipsoid.dat").string() + "' >/dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0);  // the shipped file is the script's output
}
