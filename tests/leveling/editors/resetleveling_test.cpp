// Reset leveling: the closure of the two runnings, the mean difference in
// the published elevation's unit, the seven lines of the reset observation
// file byte for byte, a further mark joined before the terminator, the
// report section, both files written or neither, and the field book's
// heights, elevations and three-wire readings.
#include "leveling/editors/resetleveling.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include "platform/fileops.h"
#include "platform/fileset.h"
#include "platform/writedoor.h"
#include "platform/writelock.h"
#include "support/columns.h"
#include "support/faultwalk.h"
#include "support/otherwriter.h"
#include "support/testenv.h"
#include "support/trash.h"

namespace fs = std::filesystem;
using pvtest::Columns;

namespace {

ResetGeneralInfo RstGeneral() {
  ResetGeneralInfo g;
  g.txtAccession = "L12345";
  g.cboAgency = "QZV";
  g.txtAgcyName = "SAMPLE AGENCY";
  g.txtCOP = "ABC";
  g.txtProjTitle = "RESET OF K 123";
  g.cboState = "MD";
  g.cboCounty = "HOWARD";
  g.txtStFipsCode = "024";
  g.txtLatitude = "391500";
  g.cboHemi1 = "N";
  g.txtLongitude = "0765000";
  g.cboHemi2 = "W";
  g.txtQuad = "390764";
  g.cboOrigDesig = "K 123";
  g.txtYrSet = "1934";
  g.txtPID = "AB1234";
  g.txtOrigElev = "100.000";
  g.cboUnits = "F";
  g.cboDesig = "K 123 RESET";
  g.txtNewYrSet = "2026";
  g.txtNewElev = "101.230";
  return g;
}

// A running of one set-up whose backsight and foresight give `diff`.
ResetRunning RstRunning(const std::string& diff, const std::string& units,
                        const std::string& date) {
  ResetRunning r;
  r.txtObs = "J Q OBSERVER";
  r.txtDate = date;
  r.cboUnits = units;
  const bool down = diff.starts_with('-');
  r.txtPlus[0] = down ? "0.000" : diff;
  r.txtMinus[1] = down ? diff.substr(1) : "0.000";
  DeriveRunningTable(r);
  return r;
}

// Columns 1-10 of each line, blank-separated.
std::string RecordCodes(const std::string& text) {
  std::string codes;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    if (!codes.empty()) codes += ' ';
    codes += text.substr(pos, std::min<std::size_t>(10, end - pos));
    pos = end + 2;
  }
  return codes;
}

ResetProjectData RstProject() { return {"QZV", "  SAMPLE AGENCY OF THE STATE  ", "88", "XX"}; }

// Two reset files of one project with `g`'s general data: the mark of `g`,
// and "L 5" (the same runnings, a day later).
struct TwoResetFiles {
  std::string first, second;
};
TwoResetFiles ResetFilesOfTwoMarks(const ResetGeneralInfo& g) {
  const ResetRunning f = RstRunning("1.234", "F", "20260610");
  const ResetRunning b = RstRunning("-1.226", "F", "20260611");
  ResetGeneralInfo g2 = g;
  g2.cboOrigDesig = "L 5";
  return {ResetObsFileText(g, f, b, RstProject(), ComputeResetClosure(g, f, b), "20260612"),
          ResetObsFileText(g2, f, b, RstProject(), ComputeResetClosure(g2, f, b), "20260613")};
}

}  // namespace

TEST(ResetLeveling, FeetRunningsWriteTheSevenLines) {
  const ResetGeneralInfo g = RstGeneral();
  const ResetRunning f = RstRunning("1.234", "F", "20260610");
  const ResetRunning b = RstRunning("-1.226", "F", "20260611");
  const ResetClosure c = ComputeResetClosure(g, f, b);
  EXPECT_TRUE(c.passes);
  EXPECT_EQ(c.sign, '+');
  const std::string text = ResetObsFileText(g, f, b, RstProject(), c, "20260612");
  const std::string expected =
      Columns({{1, "000010*MD*VERTOBS QZV   SAMPLE AGENCY OF THE STATE"}, {67, "88"},
               {73, "20260612"}}) +
      "\r\n" +
      Columns({{1, "000020*10*L12345"}, {24, "20260610"}, {32, "20260611"}, {40, "MM12.030"},
               {48, "MD"}, {54, "ABC"}, {57, "QZV"}, {78, "2B"}}) +
      "\r\n" + "000030*11*RESET OF K 123\r\n" +
      Columns({{1, "000040*90*MD-024AB1234"}, {24, "K 123"}, {49, "390764"}, {68, "1934"},
               {72, "F"}, {73, " 100.000"}}) +
      "\r\n" +
      Columns({{1, "000050*91*MD-024AB1234"}, {31, "QZV"}, {63, "20260610"}, {72, "F"},
               {73, "+  1.230"}}) +
      "\r\n" +
      Columns({{1, "000060*92*MD-024"}, {24, "K 123 RESET"}, {68, "2026"}, {72, "F"},
               {73, " 101.230"}}) +
      "\r\n" + "000070*MD*\r\n";
  EXPECT_EQ(text, expected);
  EXPECT_EQ(text.substr(10, 8), "VERTOBS ");
}

TEST(ResetLeveling, ClosureSignAndUnits) {
  ResetGeneralInfo g = RstGeneral();
  // Metres: 0.034 exceeds 0.012.
  ResetClosure c = ComputeResetClosure(g, RstRunning("1.234", "M", ""), RstRunning("-1.200", "M", ""));
  EXPECT_FALSE(c.passes);
  EXPECT_EQ(c.failure, "Difference between forward and backward running exceeds 12 MM!");
  // Feet: an empty or other units box counts as metres.
  c = ComputeResetClosure(g, RstRunning("1.234", "F", ""), RstRunning("-1.180", "F", ""));
  EXPECT_EQ(c.failure, "Difference between forward and backward running exceeds 0.04 FT!");
  c = ComputeResetClosure(g, RstRunning("1.234", "", ""), RstRunning("-1.226", "", ""));
  EXPECT_TRUE(c.passes);
  EXPECT_FLOAT_EQ(c.tolerance, 0.012f);

  // D = 0 is written with "-".
  c = ComputeResetClosure(g, RstRunning("0.000", "F", ""), RstRunning("0.000", "F", ""));
  EXPECT_EQ(c.sign, '-');
  const std::string text = ResetObsFileText(g, RstRunning("0", "F", ""), RstRunning("0", "F", ""),
                                            RstProject(), c, "20260612");
  EXPECT_NE(text.find("F-   .000\r\n"), std::string::npos) << text;

  // *92* names the forward running's unit, and the published elevation is
  // taken in it: one in metres beside runnings in feet is converted (it was
  // added as it stood, "F 101.230" for a mark at 329.313 ft), and one in
  // feet beside runnings in metres likewise. A blank units box is metres
  // (a blank box once gave no unit letter and 100.375 from feet runnings).
  // Beside them the same units on both sides, added as they stand.
  struct UnitCase {
    const char* published;  // the general form's units box
    const char* running;    // the forward running's units box
    const char* tail;       // *92* from column 68
    double replacement;
  };
  for (const UnitCase& u : {UnitCase{"F", "F", "2026F 101.230\r\n", 101.230},
                            UnitCase{"M", "M", "2026M 101.230\r\n", 101.230},
                            UnitCase{"", "", "2026  101.230\r\n", 101.230},
                            UnitCase{"", "F", "2026F 329.313\r\n", 329.3133},
                            UnitCase{"M", "F", "2026F 329.313\r\n", 329.3133},
                            UnitCase{"F", "M", "2026M  31.710\r\n", 31.7101},
                            UnitCase{"F", "", "2026   31.710\r\n", 31.7101}}) {
    g.txtOrigElev = "100.000";
    g.cboUnits = u.published;
    const ResetRunning f = RstRunning("1.234", u.running, "");
    const ResetRunning b = RstRunning("-1.226", u.running, "");
    c = ComputeResetClosure(g, f, b);
    EXPECT_NEAR(c.replacement, u.replacement, 0.0005) << u.published << "/" << u.running;
    const std::string t = ResetObsFileText(g, f, b, RstProject(), c, "20260612");
    const std::size_t at = t.find("000060*92*");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(t.substr(at + 67, 15), u.tail) << u.published << "/" << u.running;
    // *90* keeps the published elevation's own unit.
    EXPECT_EQ(t.substr(t.find("000040*90*") + 71, 1), std::string(u.published).empty() ? " " : u.published);
  }
}

TEST(ResetLeveling, ElevationPatternsAndLongValues) {
  ResetGeneralInfo g = RstGeneral();
  g.txtOrigElev = "0.25";
  ResetClosure c = ComputeResetClosure(g, RstRunning("0", "F", ""), RstRunning("0", "F", ""));
  std::string text = ResetObsFileText(g, RstRunning("0", "F", ""), RstRunning("0", "F", ""),
                                      RstProject(), c, "20260612");
  EXPECT_NE(text.find("F   0.250\r\n000050"), std::string::npos) << text;
  EXPECT_NE(text.find("F    .250\r\n000070"), std::string::npos) << text;

  // Values longer than their fields are cut: the later columns stay.
  g.cboOrigDesig = std::string(50, 'D');
  g.cboAgency = std::string(40, 'A');
  g.txtAccession = std::string(20, '9');
  g.txtProjTitle = std::string(90, 'T');
  text = ResetObsFileText(g, RstRunning("0", "F", "20260610"), RstRunning("0", "F", ""),
                          RstProject(), c, "20260612");
  std::size_t pos = 0;
  for (int line = 1; line <= 6; ++line) {
    const std::size_t end = text.find("\r\n", pos);
    EXPECT_LE(end - pos, 80u) << "line " << line;
    pos = end + 2;
  }
  EXPECT_NE(text.find(std::string(25, 'D') + "390764"), std::string::npos);
  EXPECT_NE(text.find(std::string(20, 'A') + " 2B\r\n"), std::string::npos);
}

TEST(ResetLeveling, AFurtherMarkGoesBeforeTheTerminator) {
  const auto [first, second] = ResetFilesOfTwoMarks(RstGeneral());
  const std::string joined = AddResetMarkLines(first, second);
  EXPECT_EQ(joined.substr(0, first.size() - 12), first.substr(0, first.size() - 12));
  EXPECT_NE(joined.find("000070*90*MD-024AB1234 L 5"), std::string::npos) << joined;
  EXPECT_NE(joined.find("000090*92*"), std::string::npos);
  EXPECT_EQ(joined.substr(joined.size() - 12), "000100*MD*\r\n");
}

// An empty project title makes "*11*" a ten-character line like the
// terminator: the new mark once went in between *10* and *11*.
TEST(ResetLeveling, AFurtherMarkAfterAnEmptyTitle) {
  ResetGeneralInfo g = RstGeneral();
  g.txtProjTitle = "";
  const auto [first, second] = ResetFilesOfTwoMarks(g);
  ASSERT_NE(first.find("\r\n000030*11*\r\n"), std::string::npos) << first;
  const std::string joined = AddResetMarkLines(first, second);
  // Header, *10*, *11*, the first mark, the second, the terminator; the old
  // lines unchanged.
  EXPECT_EQ(joined.substr(0, first.size() - 12), first.substr(0, first.size() - 12));
  EXPECT_EQ(RecordCodes(joined),
            "000010*MD* 000020*10* 000030*11* 000040*90* 000050*91* 000060*92* 000070*90* "
            "000080*91* 000090*92* 000100*MD*");
  EXPECT_TRUE(joined.ends_with("\r\n000100*MD*\r\n"));

  // Bad input. A file with no title line at all, and one with two empty
  // "*11*" lines: the new mark goes before the terminator, every old line
  // is kept as it was.
  const std::string title = "000030*11*\r\n";
  const std::size_t at = first.find(title);
  const std::string noTitle = first.substr(0, at) + first.substr(at + title.size());
  EXPECT_EQ(RecordCodes(AddResetMarkLines(noTitle, second)),
            "000010*MD* 000020*10* 000030*90* 000040*91* 000050*92* 000060*90* 000070*91* "
            "000080*92* 000090*MD*");
  const std::string twoTitles = first.substr(0, at) + title + first.substr(at);
  const std::string joinedTwo = AddResetMarkLines(twoTitles, second);
  EXPECT_EQ(RecordCodes(joinedTwo),
            "000010*MD* 000020*10* 000030*11* 000040*11* 000050*90* 000060*91* 000070*92* "
            "000080*90* 000090*91* 000100*92* 000110*MD*");
  EXPECT_NE(joinedTwo.find("000080*90*MD-024AB1234 L 5"), std::string::npos) << joinedTwo;

  // A file with no terminator and a second empty "*11*" line as its last:
  // the new lines go at its end, and every old line is kept.
  const std::string noEnd = first.substr(0, first.find("000040")) + "000040*11*\r\n";
  EXPECT_EQ(RecordCodes(AddResetMarkLines(noEnd, second)),
            "000010*MD* 000020*10* 000030*11* 000040*11* 000050*90* 000060*91* 000070*92*");
}

TEST(ResetLeveling, ReportSection) {
  ResetRunning f = RstRunning("1.234", "F", "20260610");
  f.txtRemarks[0] = "K 123";
  f.txtElev[0] = "100.000";
  f.txtPlus[0] = "1.500";
  const ResetRunning b = RstRunning("-1.226", "F", "");
  const std::string s = ResetReportSection(RstGeneral(), f, b, ComputeResetClosure(RstGeneral(), f, b));
  EXPECT_EQ(s.rfind(
                "----------------------- RESET LEVELING FROM K 123 TO K 123 RESET "
                "-----------------------\r\n\r\nAGENCY SYMBOL: QZV\r\n",
                0),
            0u);
  EXPECT_NE(s.find("LATITUDE: 391500N\r\n"), std::string::npos);
  EXPECT_NE(s.find(Columns({{15, "MAKE"}, {30, "MODEL"}, {45, "SERIAL"}}) + "\r\n"),
            std::string::npos);
  EXPECT_NE(s.find(Columns({{1, "OBSERVER: J Q OBSERVER"}, {40, "DATE: 20260610"},
                            {60, "SUN CODE: "}}) +
                   "\r\n"),
            std::string::npos);
  // The height of instrument is the one the readings give, though the
  // running's box held none (it was printed blank).
  EXPECT_NE(s.find(Columns({{1, "1.500"}, {10, "101.500"}, {30, "100.000"}, {60, "K 123"}}) + "\r\n"),
            std::string::npos);
  EXPECT_NE(s.find("\r\n" + std::string(59, ' ') + "\r\n"), std::string::npos);
  // The section ends with the backward running's last line.
  EXPECT_TRUE(s.ends_with("\r\n" + Columns({{30, "ELEVATION DIFFERENCE: -1.226"}}) + "\r\n"));
}

TEST(ResetLeveling, BothFilesOrNeither) {
  const fs::path dir = pvtest::MakeTempDir("reset");
  const std::string rpt = (dir / "r1.rpt").string(), obs = (dir / "r1.hgz88").string();
  EXPECT_EQ(WriteResetFiles(rpt, "one\r\n", obs, "obs1\r\n"), "");
  EXPECT_EQ(WriteResetFiles(rpt, "two\r\n", obs, "obs2\r\n"), "");
  EXPECT_EQ(pvtest::ReadBytes(rpt), "one\r\ntwo\r\n");
  EXPECT_EQ(pvtest::ReadBytes(obs), "obs2\r\n");

  // The observation file cannot be written: the report is put back.
  int writes = 0;
  SetReplaceFailHook([&](std::string_view step) -> std::string {
    if (step == "write" && ++writes == 2) return "disk full";
    return {};
  });
  EXPECT_NE(WriteResetFiles(rpt, "three\r\n", obs, "obs3\r\n"), "");
  SetReplaceFailHook({});
  EXPECT_EQ(pvtest::ReadBytes(rpt), "one\r\ntwo\r\n");
  EXPECT_EQ(pvtest::ReadBytes(obs), "obs2\r\n");
}

// The other program adds a section to the report while this one starts
// its write (it holds the report's lock a while, longer than a recovery
// waits): the report is read only once that write is done, so both
// sections are in it; the write never fails for a lock it could wait for.
TEST(ResetLeveling, TheOtherProgramsSectionStaysInTheReport) {
  const fs::path dir = pvtest::MakeTempDir("resetother");
  const std::string rpt = (dir / "r1.rpt").string(), obs = (dir / "r1.hgz88").string();
  pvtest::WriteBytes(rpt, "one\r\n");
  pvtest::WriteBytes(obs, "obs1\r\n");
  SetWriteLockWaits(std::chrono::milliseconds(5000), std::chrono::milliseconds(100));
  std::string ours;
  {
    pvtest::OtherWriter other(
        rpt,
        [&] {
          FileChange change;
          if (std::string why = change.begin(rpt); !why.empty()) return why;
          return change.replace(change.bytes() + "other\r\n", OldVersion::Delete);
        },
        400);
    ASSERT_TRUE(other.started());
    ours = WriteResetFiles(rpt, "two\r\n", obs, "obs2\r\n");
    EXPECT_EQ(other.Finish(), "");
  }
  SetWriteLockWaits({}, {});
  EXPECT_EQ(ours, "");
  EXPECT_EQ(pvtest::ReadBytes(rpt), "one\r\nother\r\ntwo\r\n");
  EXPECT_EQ(pvtest::ReadBytes(obs), "obs2\r\n");
  EXPECT_EQ(WriteLocksHeldHere(), 0);
}

// The report and the reset observation file change as one set: every
// failing file call leaves both old (and says so) or both new, and a kill at
// any file call is rolled back by the next run, which then writes both.
TEST(ResetLeveling, BothFilesOrNeitherAfterAnyFailureOrKill) {
  const fs::path dir = pvtest::MakeTempDir("resetwalk");
  const std::string rpt = (dir / "r1.rpt").string(), obs = (dir / "r1.hgz88").string();
  auto restore = [&] {
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    pvtest::WriteBytes(rpt, "one\r\n");
    pvtest::WriteBytes(obs, "obs1\r\n");
  };
  auto run = [&] { return WriteResetFiles(rpt, "two\r\n", obs, "obs2\r\n").empty(); };
  auto names = [&] {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
  };
  const auto bothOld = [&] { return pvtest::ReadBytes(rpt) == "one\r\n" && pvtest::ReadBytes(obs) == "obs1\r\n"; };
  const auto bothNew = [&] {
    return pvtest::ReadBytes(rpt) == "one\r\ntwo\r\n" && pvtest::ReadBytes(obs) == "obs2\r\n";
  };
  // The old observation file goes to the recycle bin: the rename that
  // sends it there failing once went unreported, the old version deleted.
  int trashedBefore = 0;
  const auto restoreCountingTrash = [&] {
    restore();
    trashedBefore = pvtest::TrashedFileCount();
  };
  for (const int err : {0, EIO}) {
    SCOPED_TRACE("errno " + std::to_string(err));
    const long walked = pvtest::WalkFileFaults(restoreCountingTrash, run, [&](const pvtest::FaultStep& step) {
      SCOPED_TRACE(step.where());
      if (step.succeeded) {
        EXPECT_TRUE(bothNew());
        EXPECT_EQ(pvtest::TrashedFileCount(), trashedBefore + 1);
      } else {
        EXPECT_TRUE(bothOld());
        EXPECT_EQ(pvtest::TrashedFileCount(), trashedBefore);
      }
      EXPECT_EQ(names(), (std::set<std::string>{"r1.rpt", "r1.hgz88"}));
    }, 100000, err);
    EXPECT_GE(walked, 8);
  }

  restore();
  const long calls = pvtest::CountFileCalls([&] { run(); });
  ASSERT_GT(calls, 4);
  for (long n = 1; n <= calls; ++n) {
    SCOPED_TRACE("killed at file call " + std::to_string(n) + " of " + std::to_string(calls));
    restore();
    ASSERT_TRUE(pvtest::RunKilledAt(n, [&] { run(); }));
    EXPECT_EQ(SettleInterruptedSet(rpt), "");
    const bool wasNew = bothNew();
    EXPECT_TRUE(wasNew || bothOld());
    // The next run removes what the kill left and writes both.
    ASSERT_TRUE(run());
    EXPECT_EQ(pvtest::ReadBytes(rpt), wasNew ? "one\r\ntwo\r\ntwo\r\n" : "one\r\ntwo\r\n");
    EXPECT_EQ(pvtest::ReadBytes(obs), "obs2\r\n");
    EXPECT_EQ(names(), (std::set<std::string>{"r1.rpt", "r1.hgz88"}));
  }
}

// The report names the replacement mark's elevation as the *92* record
// holds it (published elevation plus the mean difference), not the general
// form's box, which may be blank or another mark's.
TEST(ResetLeveling, ReportTakesTheReplacementElevationOfTheObservationFile) {
  ResetGeneralInfo g = RstGeneral();
  g.cboUnits = "M";  // the published elevation in the runnings' unit
  const ResetRunning f = RstRunning("0.300", "M", "20260610");
  const ResetRunning b = RstRunning("-0.300", "M", "20260611");
  for (const char* box : {"", "101.230"}) {
    g.txtNewElev = box;
    const ResetClosure c = ComputeResetClosure(g, f, b);
    const std::string obs = ResetObsFileText(g, f, b, RstProject(), c, "20260612");
    const std::string record92 = obs.substr(obs.find("*92*") - 6);
    EXPECT_EQ(record92.substr(72, 8), " 100.300") << box;
    const std::string report = ResetReportSection(g, f, b, c);
    EXPECT_NE(report.find("REPLACEMENT BENCH MARK ELEVATION: 100.300\r\nYEAR SET: 2026\r\nELEVATION: 100.300\r\n"),
              std::string::npos)
        << box << "\n" << report;
  }
}

TEST(ResetLeveling, FieldBookAndThreeWire) {
  EXPECT_EQ(RunningHI("100.000", "1.500"), "101.500");
  EXPECT_EQ(RunningHI("100.000", " "), "");
  EXPECT_EQ(RunningElev("101.500", "1.250"), "100.250");
  // A blank elevation or HI above is no 0: nothing is made of it (the
  // elevation was once -1.250, the HI 1.500).
  EXPECT_EQ(RunningElev("", "1.250"), "");
  EXPECT_EQ(RunningHI("", "1.500"), "");
  ResetRunning r;
  r.txtPlus[0] = "1.500";
  r.txtPlus[9] = "9";  // row 10 has no backsight
  r.txtMinus[1] = "1.250";
  r.txtMinus[0] = "9";  // row 1 has no foresight
  r.txtBSDist[0] = "30";
  r.txtBSDist[1] = "30";
  r.txtFSDist[1] = "30";
  r.txtFSDist[2] = "30";
  const RunningSums s = SumRunning(r);
  EXPECT_FLOAT_EQ(s.plus - s.minus, 0.25f);
  EXPECT_FLOAT_EQ(s.bsDist + s.fsDist, 120.0f);
  EXPECT_FLOAT_EQ(s.bsDist - s.fsDist, 0.0f);

  // Rows left empty between the backsight and the closing foresight pass
  // the height of instrument on (the closing mark was once -1.200 below 0).
  struct HiCase {
    const char* name;
    std::size_t backsightRow, foresightRow;
    const char* hi;
  } hiCases[] = {
      {"next row", 0, 1, "101.500"},
      {"rows 2-9 empty", 0, 9, "101.500"},
      {"rows 5-7 empty", 3, 7, "101.500"},
      {"first row", 0, 0, ""},
  };
  for (const HiCase& c : hiCases) {
    ResetRunning book;
    book.txtElev[c.backsightRow] = "100.000";
    book.txtPlus[c.backsightRow] = "1.500";
    book.txtHI[c.backsightRow] = RunningHI("100.000", "1.500");
    if (c.foresightRow != c.backsightRow) book.txtMinus[c.foresightRow] = "1.200";
    EXPECT_EQ(RunningHIBefore(book, c.foresightRow), c.hi) << c.name;
  }
  {
    // A row that holds a foresight is no empty row: its blank HI is its own.
    ResetRunning book;
    book.txtHI[0] = "101.500";
    book.txtMinus[1] = "1.000";
    EXPECT_EQ(RunningHIBefore(book, 2), "");
    EXPECT_EQ(RunningElev(RunningHIBefore(book, 9), "1.200"), "");
    book.txtMinus[1].clear();
    EXPECT_EQ(RunningElev(RunningHIBefore(book, 9), "1.200"), "100.300");
  }

  ThreeWireResult w = ThreeWire("1.6", "1.5", "1.4");
  EXPECT_TRUE(w.ok);
  EXPECT_EQ(w.mean, "1.5000");
  EXPECT_EQ(w.dist, "20.0");
  EXPECT_FALSE(ThreeWire("3.2", "1.5", "1.4").ok);
  // A mean exactly 0.5 from the middle reading passes.
  EXPECT_TRUE(ThreeWire("3.0", "1.5", "1.5").ok);
}

// The totals come from the readings as the table does, however the boxes
// were filled: a backsight typed again after the foresight (1.400, then
// 1.500) gives the difference its readings give, as the table's
// elevations do. (The elevation difference once stayed at what the last
// foresight leave wrote.)
TEST(ResetLeveling, TheTotalsFollowEveryReading) {
  ResetRunning r;
  r.txtElev[0] = "100.000";
  r.txtPlus[0] = "1.400";
  r.txtMinus[1] = "0.300";
  DeriveRunningTable(r, RunningTotalsForm::Readings);
  EXPECT_EQ(r.txtElevDiff, "1.100");
  // Sights read without their distances: no distance totals (once "0.0").
  EXPECT_EQ(r.txtTotDist, "");
  EXPECT_EQ(r.txtImbal, "");
  r.txtPlus[0] = "1.500";
  r.txtElevDiff = "1.100";  // as the box stood
  DeriveRunningTable(r);
  EXPECT_EQ(r.txtElev[1], "101.200");
  EXPECT_EQ(r.txtElevDiff, "1.200");

  // The distance totals: each leave writes its own form; any other step
  // keeps a total that reads as its value in either form, so a second run
  // changes nothing.
  r.txtBSDist[0] = "30";
  r.txtFSDist[1] = "30";
  r.txtBSDist[1] = "30";
  r.txtFSDist[2] = "30";
  DeriveRunningTable(r, RunningTotalsForm::Distances);
  EXPECT_EQ(r.txtTotDist, "120.");
  EXPECT_EQ(r.txtImbal, "0.");
  ResetRunning again = r;
  DeriveRunningTable(again);
  EXPECT_EQ(again.txtTotDist, "120.");
  EXPECT_EQ(again.txtImbal, "0.");
  DeriveRunningTable(r, RunningTotalsForm::Readings);
  EXPECT_EQ(r.txtTotDist, "120.0");
  EXPECT_EQ(r.txtImbal, "0.0");
  r.txtFSDist[2] = "20";
  DeriveRunningTable(r);
  EXPECT_EQ(r.txtTotDist, "110.0");
  EXPECT_EQ(r.txtImbal, "10.0");

  // Nothing read, nothing totalled: a foresight emptied takes its
  // difference with it.
  ResetRunning empty;
  empty.txtElevDiff = "1.600";
  empty.txtTotDist = "120.0";
  DeriveRunningTable(empty);
  EXPECT_EQ(empty.txtElevDiff, "");
  EXPECT_EQ(empty.txtTotDist, "");
  EXPECT_EQ(empty.txtImbal, "");

  // The closure takes the differences the readings give, whatever the
  // totals boxes held: an exact backward running passes.
  ResetGeneralInfo g = RstGeneral();
  g.cboUnits = "M";  // the published elevation in the runnings' unit
  ResetRunning f = RstRunning("1.700", "M", "");
  f.txtElevDiff = "1.600";
  const ResetClosure c = ComputeResetClosure(g, f, RstRunning("-1.700", "M", ""));
  EXPECT_TRUE(c.passes) << c.failure;
  EXPECT_NEAR(c.replacement, 101.700, 0.0005);
}

// A running whose first elevation was left blank (the backward running from
// a replacement whose elevation is not known yet) has no heights of
// instrument and no elevations, in the table and the report: they were
// computed from 0 (HI 0.700 and -0.200, ELEV -0.500 and -1.700). A sight
// read without its distance leaves the distance totals blank (the blank
// was summed as 0). Beside them, the same running from 101.700 with every
// distance.
TEST(ResetLeveling, ABlankElevationOrDistanceIsNoZero) {
  for (const std::string start : {"101.700", ""}) {
    SCOPED_TRACE("start \"" + start + "\"");
    ResetRunning b;
    b.cboUnits = "M";
    b.txtElev[0] = start;
    b.txtPlus[0] = "0.700";
    b.txtMinus[1] = "1.200";
    b.txtPlus[1] = "0.300";
    b.txtMinus[2] = "1.500";
    b.txtBSDist[0] = "30";
    b.txtFSDist[1] = "30";
    b.txtBSDist[1] = "25";
    b.txtFSDist[2] = start.empty() ? "" : "20";
    DeriveRunningTable(b, RunningTotalsForm::Distances);
    const bool blank = start.empty();
    EXPECT_EQ(b.txtHI[0], blank ? "" : "102.400");
    EXPECT_EQ(b.txtHI[1], blank ? "" : "101.500");
    EXPECT_EQ(b.txtElev[1], blank ? "" : "101.200");
    EXPECT_EQ(b.txtElev[2], blank ? "" : "100.000");
    EXPECT_EQ(b.txtElevDiff, "-1.700");
    EXPECT_EQ(b.txtTotDist, blank ? "" : "105.");
    EXPECT_EQ(b.txtImbal, blank ? "" : "5.");
    const ResetRunning f = RstRunning("1.700", "M", "");
    const std::string report = ResetReportSection(RstGeneral(), f, b, ComputeResetClosure(RstGeneral(), f, b));
    EXPECT_NE(report.find(Columns({{1, "0.300"}, {10, blank ? "" : "101.500"}, {20, "1.200"},
                                   {30, blank ? "" : "101.200"}, {40, "25"}, {50, "30"}, {60, ""}}) +
                          "\r\n"),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("-0.200"), std::string::npos) << report;
  }
}

// A picked mark's height in the units box's unit: a stored "." (left by an
// earlier B-file import for blank columns) is no height in either unit (it
// was shown as "." in its own unit and read as 0 m); beside it, heights
// given, as stored or converted.
TEST(ResetLeveling, APickedMarkWithAHeightThatIsNoNumberHasNone) {
  const auto mark = [](const char* height, bool feet) {
    ResetProjectMark m;
    m.orthoHeight = height;
    m.heightInFeet = feet;
    return m;
  };
  for (const bool feet : {false, true})
    for (const char* box : {"M", "F", ""}) {
      EXPECT_EQ(ResetMarkHeightIn(mark(".", feet), box), "") << feet << box;
      EXPECT_EQ(ResetMarkHeightIn(mark("          ", feet), box), "") << feet << box;
    }
  EXPECT_EQ(ResetMarkHeightIn(mark("100.000   ", false), "M"), "100.000   ");
  EXPECT_EQ(ResetMarkHeightIn(mark("328.083", true), "M"), "100.000");
  EXPECT_EQ(ResetMarkHeightIn(mark("100", false), "F"), "328.083");
}

// A value never given is named, not taken for 0: a blank published
// elevation (the replacement was the mean difference alone) and a running
// with no readings (M- .000 and the old elevation for the new mark).
TEST(ResetLeveling, AMissingValueIsNamedNotComputedFrom0) {
  struct Case {
    const char* name;
    const char* published;
    bool forwardRead, backwardRead;
    const char* failure;
  } cases[] = {
      {"all given", "100.000", true, true, ""},
      {"published elevation blank", " ", true, true, "Published elevation of the original mark missing!"},
      {"no readings", "100.000", false, false,
       "Forward running has no readings!\r\nBackward running has no readings!"},
      {"backward not read", "100.000", true, false, "Backward running has no readings!"},
  };
  for (const Case& c : cases) {
    ResetGeneralInfo g = RstGeneral();
    g.txtOrigElev = c.published;
    g.cboUnits = "M";  // the published elevation in the runnings' unit
    ResetRunning f = RstRunning("1.228", "M", ""), b = RstRunning("-1.228", "M", "");
    if (!c.forwardRead) {
      f = ResetRunning{};
      f.cboUnits = "M";
    }
    if (!c.backwardRead) b = ResetRunning{};
    const ResetClosure closure = ComputeResetClosure(g, f, b);
    EXPECT_EQ(closure.failure, c.failure) << c.name;
    EXPECT_EQ(closure.passes, std::string(c.failure).empty()) << c.name;
    if (closure.passes) {
      EXPECT_NEAR(closure.replacement, 101.228, 0.0005);
    }
  }
  // A foresight alone is no running either.
  ResetRunning half;
  half.txtMinus[1] = "1.000";
  EXPECT_FALSE(RunningHasReadings(half));
  half.txtPlus[3] = "1.000";
  EXPECT_TRUE(RunningHasReadings(half));
}

// A set-up that lacks one of its two readings has no elevation difference,
// so its running has none: the closure names the running and the set-up
// and computes nothing (the blank reading was summed as 0, so each failing
// case below passed beside a backward running that agreed with that sum and
// wrote a replacement elevation made of it). Rows left empty between two
// readings of one set-up are no gap. Beside them, the same runnings with
// every reading given.
TEST(ResetLeveling, ASetUpWithoutOneOfItsReadingsHasNoDifference) {
  struct Reading {
    std::size_t row;  // 1-10
    const char *plus, *minus;
  };
  struct Case {
    const char* name;
    std::vector<Reading> forward;
    std::vector<Reading> backward;  // none: a backward running of one set-up giving `backDiff`
    const char* backDiff;
    const char* failure;
    const char* forwardDiff;  // the forward running's ELEVATION DIFFERENCE
  } cases[] = {
      {"every reading given", {{1, "1.500", ""}, {2, "0.500", "0.272"}, {3, "", "1.000"}}, {}, "-0.728", "",
       "0.728"},
      {"rows 3-4 left empty inside set-up 2", {{1, "1.500", ""}, {2, "0.500", "0.272"}, {5, "", "1.000"}}, {},
       "-0.728", "", "0.728"},
      {"backsight of set-up 2 missing", {{1, "1.500", ""}, {2, "", "0.272"}, {3, "", "0.500"}}, {}, "-0.728",
       "Forward running set-up 2 has no backsight!", ""},
      {"backsight missing over rows left empty", {{1, "1.500", ""}, {2, "", "0.272"}, {5, "", "0.500"}}, {},
       "-0.728", "Forward running set-up 2 has no backsight!", ""},
      {"foresight of the last set-up missing", {{1, "1.500", ""}, {2, "0.500", "0.272"}}, {}, "-1.728",
       "Forward running set-up 2 has no foresight!", ""},
      {"foresight missing before a set-up read",
       {{1, "1.500", ""}, {2, "0.500", "0.272"}, {3, "0.300", ""}, {4, "", "0.100"}}, {}, "-1.928",
       "Forward running set-up 2 has no foresight!", ""},
      {"two gaps in each running",
       {{1, "1.500", ""}, {2, "", "0.272"}, {3, "0.500", ""}},
       {{1, "0.272", ""}, {2, "0.500", ""}, {3, "", "1.500"}, {4, "", "0.100"}}, "",
       "Forward running set-up 2 has no backsight!\r\nForward running set-up 2 has no foresight!\r\n"
       "Forward running set-up 3 has no foresight!\r\n"
       "Backward running set-up 1 has no foresight!\r\nBackward running set-up 3 has no backsight!",
       ""},
  };
  ResetGeneralInfo g = RstGeneral();
  g.cboUnits = "M";  // the published elevation in the runnings' unit
  const auto running = [](const std::vector<Reading>& readings) {
    ResetRunning r;
    r.cboUnits = "M";
    for (const Reading& x : readings) {
      r.txtPlus[x.row - 1] = x.plus;
      r.txtMinus[x.row - 1] = x.minus;
    }
    return r;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetRunning f = running(c.forward);
    f.txtElev[0] = "100.000";
    const ResetRunning b = c.backward.empty() ? RstRunning(c.backDiff, "M", "") : running(c.backward);
    DeriveRunningTable(f, RunningTotalsForm::Readings);
    EXPECT_EQ(f.txtElevDiff, c.forwardDiff);
    const ResetClosure closure = ComputeResetClosure(g, f, b);
    EXPECT_EQ(closure.failure, c.failure);
    EXPECT_EQ(closure.passes, std::string(c.failure).empty());
    if (closure.passes) {
      EXPECT_NEAR(closure.replacement, 100.728, 0.0005);
      const std::string obs = ResetObsFileText(g, f, b, RstProject(), closure, "20260612");
      EXPECT_NE(obs.find("M+   .728\r\n"), std::string::npos) << obs;
      EXPECT_NE(obs.find("M 100.728\r\n"), std::string::npos) << obs;
    }
  }
}

// A closure of exactly the tolerance is within it, in metres and in feet:
// forward 1.000 and backward -0.988 (12 mm) were refused while 1.234 and
// -1.222 (also 12 mm) passed, the two compared as 32-bit floats. One
// thousandth more is refused.
TEST(ResetLeveling, AClosureOfExactlyTheToleranceIsWithin) {
  const ResetGeneralInfo g = RstGeneral();
  struct Case {
    const char *units, *forward, *backward;
    bool passes;
  } cases[] = {
      {"M", "1.000", "-0.988", true},  {"M", "1.234", "-1.222", true}, {"M", "1.000", "-0.987", false},
      {"M", "0.988", "-1.000", true},  {"F", "1.000", "-0.960", true}, {"F", "2.345", "-2.305", true},
      {"F", "1.000", "-0.959", false},
  };
  for (const Case& c : cases) {
    const ResetClosure closure =
        ComputeResetClosure(g, RstRunning(c.forward, c.units, ""), RstRunning(c.backward, c.units, ""));
    EXPECT_EQ(closure.passes, c.passes) << c.units << " " << c.forward << " " << c.backward << ": " << closure.failure;
  }
}

// A forward running in feet and a backward one in metres are no closure: the
// mark is refused naming both units, and nothing is computed (it was taken
// as "F+  1.232", 1.234 ft against 1.230 m closing at 0.004). Control: both
// in one unit pass.
TEST(ResetLeveling, RunningsInTwoUnitsAreRefusedNamingBoth) {
  const ResetGeneralInfo g = RstGeneral();
  ResetClosure c = ComputeResetClosure(g, RstRunning("1.234", "F", ""), RstRunning("-1.230", "M", ""));
  EXPECT_FALSE(c.passes);
  EXPECT_EQ(c.failure,
            "Forward running is in feet (F), backward running in meters (M): both runnings must be in the same "
            "units.");
  c = ComputeResetClosure(g, RstRunning("1.234", "M", ""), RstRunning("-1.230", "F", ""));
  EXPECT_FALSE(c.passes);
  EXPECT_NE(c.failure.find("meters (M)"), std::string::npos);
  EXPECT_NE(c.failure.find("feet (F)"), std::string::npos);
  EXPECT_TRUE(ComputeResetClosure(g, RstRunning("1.234", "F", ""), RstRunning("-1.230", "F", "")).passes);
  EXPECT_TRUE(ComputeResetClosure(g, RstRunning("1.234", "M", ""), RstRunning("-1.230", "M", "")).passes);
}

// A value its columns cannot hold refuses the mark by name: 3100.000 m
// published and runnings in feet give a replacement of 10171.813 ft, once
// written "...1934F10171.813" (81 columns). Control: 3000 m fits. Every
// line written stays within 80 columns.
TEST(ResetLeveling, AValueTooWideForItsColumnsIsRefusedByName) {
  ResetGeneralInfo g = RstGeneral();
  g.cboUnits = "M";
  g.txtOrigElev = "3100.000";
  const ResetRunning f = RstRunning("1.234", "F", "20260610"), b = RstRunning("-1.226", "F", "20260611");
  ResetClosure c = ComputeResetClosure(g, f, b);
  EXPECT_FALSE(c.passes);
  EXPECT_EQ(c.failure,
            "Replacement elevation (*92* columns 73-80) 10171.813 does not fit its 8 columns of the reset "
            "observation file!");
  g.txtOrigElev = "3000.000";
  c = ComputeResetClosure(g, f, b);
  EXPECT_TRUE(c.passes) << c.failure;
  const std::string text = ResetObsFileText(g, f, b, RstProject(), c, "20260612");
  EXPECT_NE(text.find("2026F9843.730\r\n"), std::string::npos) << text;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t end = text.find("\r\n", pos);
    EXPECT_LE(end - pos, 80u);
    pos = end + 2;
  }
  // The published elevation of *90* and the mean difference of *91* too.
  g.cboUnits = "F";
  g.txtOrigElev = "12345.000";
  EXPECT_NE(ComputeResetClosure(g, f, b).failure.find("Published elevation (*90* columns 73-80) 12345.000"),
            std::string::npos);
}

// Row 1 of a running shows the elevation it starts from in the running's
// units, as *92* takes it: 100.000 m under runnings in feet is 328.083 (it
// was copied as 100.000, the table's HI and elevations in metres beside a
// replacement in feet). The same units, or a running that names none yet,
// show the text as it stands.
TEST(ResetLeveling, RowOneStartsInTheRunningsUnits) {
  EXPECT_EQ(ResetElevationIn("100.000", "M", "F"), "328.083");
  EXPECT_EQ(ResetElevationIn("328.083", "F", "M"), "100.000");
  EXPECT_EQ(ResetElevationIn("100.000", "", "F"), "328.083");
  EXPECT_EQ(ResetElevationIn("100.000", "M", "M"), "100.000");
  EXPECT_EQ(ResetElevationIn("100.0", "F", "F"), "100.0");
  EXPECT_EQ(ResetElevationIn("100.000", "M", ""), "100.000");
  EXPECT_EQ(ResetElevationIn("", "M", "F"), "");
  // The table then carries it down: HI 329.083 and elevation 328.583 for
  // +1.000 / -0.500, the same 328.583 *92* holds.
  ResetRunning r;
  r.cboUnits = "F";
  r.txtElev[0] = ResetElevationIn("100.000", "M", "F");
  r.txtPlus[0] = "1.000";
  r.txtMinus[1] = "0.500";
  DeriveRunningTable(r);
  EXPECT_EQ(r.txtHI[0], "329.083");
  EXPECT_EQ(r.txtElev[1], "328.583");
}

// A picked mark whose height is on another datum than the reset's is not
// the reset's original mark's elevation: it gives none, with the note the
// abstract and Compare Elevations give (CHARLIE on 29 was taken as 101.500
// in a reset on 88). Control: a mark on 88, and one whose datum is unknown.
TEST(ResetLeveling, AMarkOnAnotherDatumGivesNoElevation) {
  ResetProjectMark m;
  m.ssn = "14";
  m.orthoHeight = "101.500";
  for (const char* datum : {"88", ""}) {
    m.vDatum = datum;
    EXPECT_EQ(ResetMarkDatumNote(m, "88"), "") << datum;
    EXPECT_EQ(ResetMarkHeightOn(m, "M", "88"), "101.500") << datum;
  }
  m.vDatum = "29";
  EXPECT_EQ(ResetMarkDatumNote(m, "88"), "SSN 0014 published elevation is on datum 29, not the job's 88; not used.");
  EXPECT_EQ(ResetMarkHeightOn(m, "M", "88"), "");
  EXPECT_EQ(ResetMarkHeightOn(m, "F", "88"), "");
  EXPECT_EQ(ResetMarkHeightOn(m, "M", "29"), "101.500");
}
