// A new level line: the header records byte for byte, the .bok head, the
// form's settings and .bok scan, the terminator's removal, and the files
// whole after any failing file call.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "leveling/build/levelline.h"
#include "leveling/build/obsreader.h"
#include "leveling/translate/equipment.h"
#include "leveling/common/programwide.h"
#include "platform/settings.h"
#include "projectforms/projectheader.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "support/faultwalk.h"
#include "support/columns.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

// Drives the level-line functions against real files in a temporary directory and compares the
// result byte for byte. NewLevelLine and DeleteLastLine take their file names, program title,
// version and running sequence number from program-wide variables, so the fixture sets these
// before each test. ScanBokForLineInfo fills the boxes and also leaves the instrument serial and
// the collimation flag in shared state, which a later NewLevelLine reads; a scan therefore has to
// come before the write it is meant to influence. The last test repeats the write under file
// faults and accepts only old or complete new contents.
const std::string kIdLine = "000010*L1*VERTOBS QZV   EXAMPLE SURVEY PARTY\r\n";

// Boxes for a line of order 1, class 2. Part, releveling, titles and comments keep their defaults,
// so a test sets only what it is about. Month and day carry their leading zero because the *10*
// record puts the dates side by side: 2015, 06, 12 become 20150612.
LineInfoBoxes ExampleBoxes() {
  LineInfoBoxes b;
  b.txtAccession = "12345";
  b.txtStartYear = "2015";
  b.txtStartMonth = "06";
  b.txtStartDay = "12";
  b.txtEndYear = "2015";
  b.txtEndMonth = "07";
  b.txtEndDay = "03";
  b.txtOrder = "1";
  b.txtClass = "2";
  b.txtState = "VA";
  b.txtChief = "ABC";
  b.txtRunning = "2";
  return b;
}

// Gives each test an observation file holding only the identification record. The .bok is named
// but not created, so a test that needs one writes it first.
class LevelLineTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    pvtest::IsolateHome();
    // Used in two ways: as written it is the application key of the settings, and in capitals it
    // stands in the version comment, CREATED BY LUMBRATE.
    strProgramTitle = "Lumbrate";
    strSupportPath = pvtest::SupportDir().string() + "/";
    intAppMajor = 3;
    intAppMinor = 5;
    dir_ = pvtest::MakeTempDir("newline");
    obs_ = dir_ / "LINE1.hgz";
    bok_ = dir_ / "LINE1.bok";
    strVertObsFileName = obs_.string();
    strBokFileName = bok_.string();
    pvtest::WriteBytes(obs_, kIdLine);
    // Must agree with the 000010 in kIdLine: the next record is numbered ten higher, 000020.
    lngSeqNo = 10;
  }
  fs::path dir_, obs_, bok_;
};

// Counted from 0, the part number takes offsets 18 to 21, the releveling mark 22, the start date
// 23 to 30 and the end date 31 to 38. Tests that replace text at offset 18 rely on these fixed
// places.
const std::string kLine10 =
    "000020*10*L12345       2015061220150703MM4.0 12VA    ABCQZV                  2B ";

TEST_F(LevelLineTest, WritesTheLineRecordAndCommentsExactly) {
  // The blanks around the agency code are deliberate: the record must hold QZV trimmed, or every
  // later column would shift.
  const LevelingMessage m = NewLevelLine(ExampleBoxes(), " QZV ");
  EXPECT_EQ(m.text, "");
  EXPECT_EQ(pvtest::ReadBytes(obs_), kIdLine + kLine10 + "\r\n" +
                                         "000030*15*COLLIMATION CHECK TAKEN DAILY BUT NOT APPLIED\r\n"
                                         "000040*15*CREATED BY LUMBRATE VERSION 3.5\r\n");
  // The variable holds the number last written, not the next free one: three records after 10 give
  // 20, 30, 40.
  EXPECT_EQ(lngSeqNo, 40);
  EXPECT_EQ(strProjVOrder + strProjVClass, "12");
  EXPECT_EQ(strSectionMisclosure, "4.0");

  // Read back, the last comment decides: the version line follows the
  // collimation comment, so the flag reads as set.
  blnCollApplied = false;
  // Starts nonzero so that the 0 expected below has to come from ReadTvlObs itself.
  int error = 1;
  ReadTvlObs(error);
  EXPECT_EQ(error, 0);
  EXPECT_TRUE(blnCollApplied);
}

// A project of one part leaves the part number blank, as the observation
// file's check asks; a second part gives the first its "1" back (a blank
// number would count as every part).
TEST_F(LevelLineTest, OnlyPartIsLeftUnnumberedUntilASecondJoins) {
  LineInfoBoxes b = ExampleBoxes();
  b.txtPart = "1";
  ASSERT_EQ(NewLevelLine(b, "QZV").text, "");
  std::string file = pvtest::ReadBytes(obs_);
  EXPECT_NE(file.find("\n" + kLine10 + "\r\n"), std::string::npos) << file;
  b.txtPart = "2";
  // This call does two things: it appends part 2 and goes back to the *10* record already in the
  // file to fill in its part number.
  ASSERT_EQ(NewLevelLine(b, "QZV").text, "");
  file = pvtest::ReadBytes(obs_);
  std::string numbered = kLine10;
  // Replaces four characters by four, so the dates behind the part number stay in their columns.
  numbered.replace(18, 4, "1   ");
  EXPECT_NE(file.find("\n" + numbered + "\r\n"), std::string::npos) << file;
  std::string second = kLine10;
  // The first call used 000020 to 000040, so the second part's *10* record is 000050.
  second.replace(0, 6, "000050");
  second.replace(18, 4, "2   ");
  EXPECT_NE(file.find("\n" + second + "\r\n"), std::string::npos) << file;
}

TEST_F(LevelLineTest, VersionTitlesAndReleveling) {
  // Minor version 10 must print as 3.10; handled as a decimal number it would shrink to 3.1.
  intAppMinor = 10;
  LineInfoBoxes b = ExampleBoxes();
  // A lone part keeps its number when that number is 2; compare the lone part 1, which is left
  // blank.
  b.txtPart = "2";
  b.chkReleveling = true;
  b.txtLineTitle = {"MAIN LINE", "", "THIRD BOX", ""};
  // Without the missing line end being supplied first, the new *10* record would run on from the
  // identification text.
  pvtest::WriteBytes(obs_, kIdLine.substr(0, kIdLine.size() - 2));  // no final line end
  ASSERT_EQ(NewLevelLine(b, "QZV").text, "");
  EXPECT_EQ(pvtest::ReadBytes(obs_),
            kIdLine +
                "000020*10*L12345  2   R2015061220150703MM4.0 12VA    ABCQZV                  2B \r\n"
                "000030*11*MAIN LINE\r\n"  // box 2 blank: box 3 is not written
                "000040*15*COLLIMATION CHECK TAKEN DAILY BUT NOT APPLIED\r\n"
                "000050*15*CREATED BY LUMBRATE VERSION 3.10\r\n");
}

TEST_F(LevelLineTest, CollimationAppliedNamesTheInstrumentModel) {
  blnCollApplied = true;
  // The serial is looked up to get the model, here DIGITAL, which ends the first comment record.
  // The sentence needs a second record, so the version line moves from 000040 to 000050.
  strInstSerial[0] = "EXAMPLE1";
  ASSERT_EQ(NewLevelLine(ExampleBoxes(), "QZV").text, "");
  const std::string file = pvtest::ReadBytes(obs_);
  EXPECT_NE(file.find("000030*15*COLLIMATION CHECK TAKEN DAILY AND STORED INTERNALLY IN DIGITAL \r\n"
                      "000040*15*AND USED TO CORRECT EACH ROD READING\r\n"
                      "000050*15*CREATED BY LUMBRATE VERSION 3.5\r\n"),
            std::string::npos)
      << file;
  // Cleared so that the true expected below can only come from reading the file back.
  blnCollApplied = false;
  int error = 1;
  ReadTvlObs(error);
  EXPECT_TRUE(blnCollApplied);
}

TEST_F(LevelLineTest, UnknownInstrumentEndsTheRecordsAndLeavesTheBok) {
  blnCollApplied = true;
  strInstSerial[0] = "NOSUCH";
  pvtest::WriteBytes(bok_, "B line\r\n");
  const LevelingMessage m = NewLevelLine(ExampleBoxes(), "QZV");
  EXPECT_EQ(m.text, "Instrument NOSUCH not found in Inst.dat file!\r\n");
  EXPECT_EQ(m.title, kNewLevelLineTitle);
  // The failed lookup does not undo the write: the *10* record and the collimation text up to the
  // missing model stay, and no version line follows.
  EXPECT_EQ(pvtest::ReadBytes(obs_),
            kIdLine + kLine10 + "\r\n000030*15*COLLIMATION CHECK TAKEN DAILY AND STORED INTERNALLY IN \r\n");
  EXPECT_EQ(pvtest::ReadBytes(bok_), "B line\r\n");
}

// The instrument of the .bok's I record is its code and serial: of two
// items sharing the serial X9 the collimation record names the model of
// the I record's own (244). Failed before: looked up by the serial alone,
// "X9 names 2 items in Inst.dat" stopped the records at "STORED INTERNALLY
// IN ".
TEST_F(LevelLineTest, CollimationRecordNamesTheModelOfTheIRecordsItem) {
  pvtest::WriteBytes(dir_ / "inst.dat",
                     pvtest::Columns({{1, "000010*20*231X9"}, {22, "SAMPLE MAKER"}, {38, "OPTICAL"}, {78, "333"}}) +
                         "\r\n" +
                         pvtest::Columns({{1, "000020*20*244X9"}, {22, "SAMPLE MAKER"}, {38, "DIGITAL"}, {78, "100"}}) +
                         "\r\n");
  const auto bokWith = [this](const char* code) {
    pvtest::WriteBytes(bok_, pvtest::Columns({{1, "I"}, {3, code}, {7, "X9"}, {74, "1"}, {76, "2"}}) + "\r\n" +
                                 pvtest::Columns({{1, "C"}, {3, code}, {7, "X9"}, {35, "Y"}}) + "\r\n");
  };
  bokWith("244");
  LineInfoBoxes b = ExampleBoxes();
  // The scan must run before NewLevelLine, since it supplies the instrument and the flag. Without
  // the flag no model would be looked up and the test would prove nothing.
  ScanBokForLineInfo(bok_.string(), b);
  ASSERT_TRUE(blnCollApplied);
  ASSERT_EQ(NewLevelLine(b, "QZV").text, "");
  EXPECT_NE(pvtest::ReadBytes(obs_).find("*15*COLLIMATION CHECK TAKEN DAILY AND STORED INTERNALLY IN DIGITAL \r\n"),
            std::string::npos)
      << pvtest::ReadBytes(obs_);
  // Control (held before): a code the table lacks for the serial tells
  // neither item.
  pvtest::WriteBytes(obs_, kIdLine);
  bokWith("246");
  ScanBokForLineInfo(bok_.string(), b);
  EXPECT_EQ(NewLevelLine(b, "QZV").text,
            "Instrument serial number X9 names 2 items in Inst.dat: the record's code tells none of them apart!\r\n");
}

TEST_F(LevelLineTest, BokHeadRecords) {
  SaveSetting("Lumbrate", "Settings", "AgencyFullName", " EXAMPLE AGENCY ");
  SaveSetting("Lumbrate", "Settings", "Accession", "12345");
  LineInfoBoxes b = ExampleBoxes();
  b.txtLineTitle[0] = "MAIN LINE";
  b.txtComment[0] = "COLLIMATION CORRECTION NOT APPLIED IN INSTRUMENT";
  // The three cases are a .bok without a head, which gains A, P and L records and has its bare
  // line feeds turned into CR LF; one that already starts with an A record, left as it is; and an
  // empty one, which stays empty.
  struct Case { const char* bok; std::string after; } cases[] = {
      {"B 150612\nE end\n", "A EXAMPLE AGENCY\r\nP L12345   MAIN LINE\r\n"
                            "L COLLIMATION CORRECTION NOT APPLIED IN INSTRUMENT\r\nB 150612\r\nE end\r\n"},
      {"A OTHER AGENCY\r\nB 150612\r\n", "A OTHER AGENCY\r\nB 150612\r\n"},
      {"", ""},
  };
  for (const Case& c : cases) {
    pvtest::WriteBytes(obs_, kIdLine);
    pvtest::WriteBytes(bok_, c.bok);
    ASSERT_EQ(NewLevelLine(b, "QZV").text, "");
    EXPECT_EQ(pvtest::ReadBytes(bok_), c.after) << c.bok;
  }
  // A comment of blanks counts as none, so the L record is left out while A and P are still
  // written.
  b.txtComment[0] = "  ";
  pvtest::WriteBytes(bok_, "B 1\r\n");
  ASSERT_EQ(NewLevelLine(b, "QZV").text, "");
  EXPECT_EQ(pvtest::ReadBytes(bok_), "A EXAMPLE AGENCY\r\nP L12345   MAIN LINE\r\nB 1\r\n");
}

// The first 19 characters and 37 blanks put the six-digit date in columns 57 to 62.
std::string BokB(const std::string& yymmdd) {
  return "B ABC DEF 0001 MARK" + std::string(37, ' ') + yymmdd + "\r\n";
}

TEST_F(LevelLineTest, BokScanFillsTheBoxes) {
  // The dates are out of order on purpose: start and end are the earliest and latest, not the
  // first and last. 159912 has month 99, so it is reported and takes no part in the range, leaving
  // 150612 to 150703.
  pvtest::WriteBytes(bok_, BokB("150703") + BokB("150612") + BokB("159912") + BokB("150620") +
                               "I 244 EXAMPLE1" + std::string(59, ' ') + "1 2\r\n" +
                               "C 244 EXAMPLE1 0800 150612  0.001 N\r\n" + "L  MAIN LINE  \r\n" +
                               "P L 54321 TITLE\r\n");
  LineInfoBoxes b;
  const std::vector<LevelingMessage> messages = ScanBokForLineInfo(bok_.string(), b);
  ASSERT_EQ(messages.size(), 1u);
  std::string badLine = BokB("159912");
  // Drops the CR LF, because the message quotes the record without its line end and then adds its
  // own.
  badLine.resize(badLine.size() - 2);
  EXPECT_EQ(messages[0].text, badLine + "\r\nInvalid date in .lvl file!");
  EXPECT_EQ(messages[0].title, "Lumbrate");
  EXPECT_EQ(b.txtStartYear + "/" + b.txtStartMonth + "/" + b.txtStartDay, "2015/06/12");
  EXPECT_EQ(b.txtEndYear + "/" + b.txtEndMonth + "/" + b.txtEndDay, "2015/07/03");
  EXPECT_EQ(b.txtOrder + b.txtClass, "12");
  EXPECT_EQ(strInstSerial[0], "EXAMPLE1");
  EXPECT_FALSE(blnCollApplied);
  EXPECT_EQ(b.txtComment[0], "COLLIMATION CORRECTION NOT APPLIED IN INSTRUMENT");
  EXPECT_EQ(b.txtLineTitle[0], "MAIN LINE");
  EXPECT_EQ(b.txtAccession, "54321");

  // With a file but no B record the range keeps its starting values, 2010/12/31 and 1899/12/30, so
  // the start lies after the end. With no file at all the start is 1899/12/30 too, and neither
  // case gives a message.
  pvtest::WriteBytes(bok_, "N note\r\n");
  LineInfoBoxes none;
  EXPECT_TRUE(ScanBokForLineInfo(bok_.string(), none).empty());
  EXPECT_EQ(none.txtStartYear + none.txtStartMonth + none.txtStartDay, "20101231");
  EXPECT_EQ(none.txtEndYear + none.txtEndMonth + none.txtEndDay, "18991230");
  LineInfoBoxes noBok;
  EXPECT_TRUE(ScanBokForLineInfo((dir_ / "none.bok").string(), noBok).empty());
  EXPECT_EQ(noBok.txtStartYear + noBok.txtStartMonth + noBok.txtStartDay, "18991230");
}

TEST_F(LevelLineTest, FormSettings) {
  LineInfoBoxes shown;
  // With false, as at a showing of the form, the running is read as well. Nothing is stored yet,
  // so these are the defaults; chief and state default to blanks of their field's width, three and
  // two.
  LoadLineInfoSettings(shown, false);
  EXPECT_EQ(shown.txtAccession, "00000");
  EXPECT_EQ(shown.txtChief, "   ");
  EXPECT_EQ(shown.txtState, "  ");
  EXPECT_EQ(shown.txtRunning, "2");
  EXPECT_EQ(shown.txtOrder, "");
  LineInfoBoxes b = ExampleBoxes();
  b.txtOrder = " 1 ";
  // Given a value to show that storing leaves the part number out even when the box is filled.
  b.txtPart = "7";
  b.txtLineTitle[3] = " FOURTH ";
  b.txtComment[1] = "SECOND";
  StoreLineInfoSettings(b);
  EXPECT_EQ(GetSetting("Lumbrate", "Settings", "Order"), "1");
  // Setting names count from 1 and the arrays from 0, so index 3 is ProjTitle4 and comment index 1
  // is ProjComment2. Values are trimmed on storing.
  EXPECT_EQ(GetSetting("Lumbrate", "Settings", "ProjTitle4"), "FOURTH");
  EXPECT_EQ(GetSetting("Lumbrate", "Settings", "ProjComment2"), "SECOND");
  EXPECT_FALSE(HasSetting("Lumbrate", "Settings", "PartNumber"));
  LineInfoBoxes loaded;
  LoadLineInfoSettings(loaded, true);
  EXPECT_EQ(loaded.txtOrder, "1");
  EXPECT_EQ(loaded.txtRunning, "") << "the running is read at each showing only";
  EXPECT_EQ(loaded.txtPart, "");
  EXPECT_EQ(loaded.txtLineTitle[3], "FOURTH");
}

TEST_F(LevelLineTest, DeleteLastLineRemovesExactlyTheTerminator) {
  // A terminator is a last record with code L1 and nothing but blanks after it. The identification
  // record also has code L1 but carries text, so it must stay. Blank lines behind the terminator
  // go with it, while those earlier in the file are kept.
  struct Case { const char* name; std::string before, after; } cases[] = {
      {"terminator", kIdLine + "000020*10*L1\r\n000030*L1*\r\n", kIdLine + "000020*10*L1\r\n"},
      {"blank line kept", kIdLine + "\r\n000020*10*L1\r\n000030*L1*   \r\n", kIdLine + "\r\n000020*10*L1\r\n"},
      {"no terminator", kIdLine + "000020*10*L1\r\n", kIdLine + "000020*10*L1\r\n"},
      // A record without text is no terminator, before it or in its place.
      {"empty comment kept", kIdLine + "000020*10*L1\r\n000030*15*\r\n000040*11*T\r\n000050*L1*\r\n",
       kIdLine + "000020*10*L1\r\n000030*15*\r\n000040*11*T\r\n"},
      {"empty comment last", kIdLine + "000020*10*L1\r\n000030*15*\r\n",
       kIdLine + "000020*10*L1\r\n000030*15*\r\n"},
      {"blank lines after it", kIdLine + "000020*10*L1\r\n000030*L1*\r\n\r\n", kIdLine + "000020*10*L1\r\n"},
  };
  for (const Case& c : cases) {
    pvtest::WriteBytes(obs_, c.before);
    EXPECT_EQ(DeleteLastLine().text, "") << c.name;
    EXPECT_EQ(pvtest::ReadBytes(obs_), c.after) << c.name;
  }
  strVertObsFileName = (dir_ / "missing.hgz").string();
  const LevelingMessage m = DeleteLastLine();
  EXPECT_EQ(m.title, kDeleteLastLineTitle);
  // The text opens with a line break when the file cannot be read. On an empty text substr gives
  // an empty string, so the check fails instead of throwing.
  EXPECT_EQ(m.text.substr(0, 2), "\r\n");
}

// After any failing file call the observation file and the .bok are each
// their old or their complete new content, and a failure is reported.
TEST_F(LevelLineTest, FilesWholeAfterEveryFileCallFailure) {
  const std::string oldObs = kIdLine, oldBok = "B 1\r\n";
  std::string newObs, newBok;
  pvtest::WriteBytes(bok_, oldBok);
  // A run without faults supplies the complete new contents that the walk compares against.
  ASSERT_EQ(NewLevelLine(ExampleBoxes(), "QZV").text, "");
  newObs = pvtest::ReadBytes(obs_);
  newBok = pvtest::ReadBytes(bok_);
  // The first function restores both files and the sequence number, since each attempt may change
  // them. The second is the call under test and returns whether it reported success; the third
  // checks what is left behind.
  const long walked = pvtest::WalkFileFaults(
      [&] {
        pvtest::WriteBytes(obs_, oldObs);
        pvtest::WriteBytes(bok_, oldBok);
        lngSeqNo = 10;
      },
      [&] { return NewLevelLine(ExampleBoxes(), "QZV").text.empty(); },
      [&](const pvtest::FaultStep& step) {
        const std::string obs = pvtest::ReadBytes(obs_), bok = pvtest::ReadBytes(bok_);
        // The two files are judged separately: a new observation file beside an old .bok is
        // accepted, a partly written one of either is not.
        EXPECT_TRUE(obs == oldObs || obs == newObs) << step.where();
        EXPECT_TRUE(bok == oldBok || bok == newBok) << step.where();
        EXPECT_FALSE(step.succeeded) << step.where();
        // If the file was not replaced, the number must not have moved on, or the next record
        // would leave a gap after 000010.
        if (obs == oldObs) {
          EXPECT_EQ(lngSeqNo, 10) << step.where();
        }
      });
  // Guards against a walk that meets hardly any file calls, in which case the checks above would
  // pass without testing much.
  EXPECT_GT(walked, 5);
}

}  // namespace
