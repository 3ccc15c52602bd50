// The least-squares adjustment input files byte for byte: the plain layout,
// the Starnet layout line by line and whole, and the command from the point
// list to the file on disk, with every file-call failure leaving the old
// file whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "geodesy/grs80.h"
#include "gpsmap/plotdata.h"
#include "leveling/build/obsreader.h"
#include "leveling/products/adjustinput.h"
#include "leveling/common/markproducts.h"
#include "leveling/common/marktable.h"
#include "store/anglehelpers.h"
#include "leveling/common/programwide.h"
#include "platform/fileops.h"
#include "platform/lineends.h"
#include "projectforms/projectheader.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "support/faultwalk.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

// A UTMCoords.dat line as WriteUtmCoords lays it out.
std::string AdjUtmLine(const std::string& ssn, const std::string& north, const std::string& east,
                       const std::string& designation) {
  std::string line = ssn + " " + north + " " + east + " " + designation;
  line.resize(54, ' ');
  return line + "  3 D AB1234";
}

}  // namespace

TEST(PlainAdjustFile, TitleCountLineFixedMarksAndRunningsAsTheyStand) {
  const std::vector<FixedBenchMark> fixed = {{12, "123.456", false}, {13, "99.5", true}};
  const std::string counts = PlainAdjustCountLines(fixed, 57);
  EXPECT_EQ(counts, "2 57 \r\n0012 123.456\r\n0013 99.5\r\n");
  // A running line with a missing field stays in the plain file.
  EXPECT_EQ(PlainAdjustFile("MAIN LINE SOUTH", counts, {"0012 0013 -1.23456 0.512", "0013 0014 "}),
            "MAIN LINE SOUTH\r\n2 57 \r\n0012 123.456\r\n0013 99.5\r\n"
            "0012 0013 -1.23456 0.512\r\n0013 0014 \r\n");
  EXPECT_EQ(PlainAdjustFile("  ", PlainAdjustCountLines({}, 0), {}),
            "LEAST-SQUARES ADJUSTMENT INPUT FILE\r\n0 0 \r\n");
}

TEST(StarnetAdjustFile, ElevationTexts) {
  struct Case {
    FixedBenchMark mark;
    bool fits;
    std::string text;
  } cases[] = {
      {{12, "123.456", false}, true, "123.456 "},
      // A looked-up text counts by the number it begins with.
      {{12, "100.12345 M", false}, true, "100.123 "},
      {{12, "-1.5", false}, true, "-1.500  "},
      {{12, "12345.6", false}, false, "12345.600"},
      {{12, "99.5", true}, true, "99.500  "},
      {{12, "1,234.5", true}, true, "1234.500"},
      // A typed text that is no number stays as typed; Cancel leaves blanks.
      {{12, "abc", true}, true, "abc     "},
      {{12, "", true}, true, "        "},
      {{12, "ABOUT 100 M", true}, false, "ABOUT 100 M"},
  };
  for (const Case& c : cases) {
    std::string text;
    EXPECT_EQ(StarnetElevationText(c.mark, text), c.fits) << c.mark.elevation;
    EXPECT_EQ(text, c.text) << c.mark.elevation;
  }
}

TEST(StarnetAdjustFile, RunningAndCoordinateLines) {
  struct Case {
    std::string in;
    bool written;
    std::string out;
  } runnings[] = {
      {"0012 0013 -1.23456 0.512", true, "L   0012-0013   -1.23456  512"},
      {"0012 0013  1.00000 2.5", true, "L   0012-0013    1.00000 2500"},
      {"0012 0013 0.00070 12.3456", true, "L   0012-0013    0.00070 12346"},
      {"0012 0013 1.00000", false, ""},
      // A running whose correction record is missing ends in a blank.
      {"0012 0013 ", false, ""},
      {"0012 0013 1.0 0.5 0014", false, ""},
      {"", false, ""},
  };
  for (const Case& c : runnings) {
    std::string line;
    EXPECT_EQ(StarnetRunningLine(c.in, line), c.written) << c.in;
    if (c.written) {
      EXPECT_EQ(line, c.out) << c.in;
    }
  }
  const Case coordinates[] = {
      {AdjUtmLine("0012", "04234567", "00345678", "BM 12"), true, "C  BM_12  4234567  345678"},
      {AdjUtmLine("0013", "04234567", "00345678", "K 123 RESET 1999"), true,
       "C  K_123_RESET_1999  4234567  345678"},
      {AdjUtmLine("0014", "00000000", "00345678", "NO NORTHING"), false, ""},
      {AdjUtmLine("0015", "04234567", "00000000", "NO EASTING"), false, ""},
      {"0016", false, ""},
  };
  for (const Case& c : coordinates) {
    std::string line;
    EXPECT_EQ(StarnetCoordinateLine(c.in, line), c.written) << c.in;
    if (c.written) {
      EXPECT_EQ(line, c.out) << c.in;
    }
  }
}

TEST(StarnetAdjustFile, WholeFile) {
  std::string error = "x";
  const std::string text = StarnetAdjustFile(
      "MAIN LINE", {{12, "123.456", false}, {14, "abc", true}}, 3,
      {"0012 0013 -1.23456 0.512", "0013 0014 1.00000", "0013 0014 0.50000 1.000"},
      {AdjUtmLine("0012", "04234567", "00345678", "BM 12"),
       AdjUtmLine("0013", "00000000", "00000000", "NO POSITION")},
      error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(text,
            "# MAIN LINE\r\n"
            "# Simple Level Network With 2 Constrained Bench Marks\r\n"
            "# There were a total of 3 Runnings\r\n"
            "\r\n"
            "# Fixed Elevations\r\n"
            "E   0012    123.456    !\r\n"
            "E   0014    abc        !\r\n"
            "L   0012-0013   -1.23456  512\r\n"
            "L   0013-0014    0.50000 1000\r\n"
            "C  BM_12  4234567  345678\r\n");

  EXPECT_EQ(StarnetAdjustFile("", {}, 0, {}, {}, error),
            "# LEAST-SQUARES ADJUSTMENT INPUT FILE\r\n"
            "# Simple Level Network With 0 Constrained Bench Marks\r\n"
            "# There were a total of 0 Runnings\r\n\r\n# Fixed Elevations\r\n");
  EXPECT_EQ(StarnetAdjustFile("T", {{12, "12345.6", false}}, 0, {}, {}, error), "");
  EXPECT_EQ(error, "The elevation 12345.600 of SSN 0012 does not fit in 8 characters.");
}

// A mark far west of the job's zone has a negative easting, one column
// wider than its eight in UTMCoords.dat: its "C" line keeps every digit
// and the whole designation (the easting lost its last digit and the
// designation its last character). The mark near the zone keeps its line.
// Reference: TransverseMercatorProj -k 0.9996 -l -87 (zone 16, the middle
// of 77 and 95 W): 38 N 95 W -702931.735 4236139.311; 38 N 77 W
// 879048.080 4253315.957.
class StarnetJob : public ProgramStateTest {};
TEST_F(StarnetJob, CoordinateLineOfANegativeEasting) {
  UseGrs80();
  ResetMarkTable();
  strMarkPos[1] = "3800000770000";
  strMarkDesig[1] = "EAST MARK";
  strMarkPos[2] = "3800000950000";
  strMarkDesig[2] = "A THIRTY CHARACTER DESIGNATION";
  strMarkPid[2] = "AB0002";
  intLowSSN = 1;
  intHighSSN = 2;
  std::string why;
  const std::vector<std::string> utm = SplitLines(UtmCoordsText(why, true));
  ASSERT_EQ(why, "");
  ASSERT_EQ(utm.size(), 2u);
  EXPECT_EQ(utm[1], "0002 04236139 -00202932 A THIRTY CHARACTER DESIGNATION   3 D AB0002");
  std::string line;
  ASSERT_TRUE(StarnetCoordinateLine(utm[0], line));
  EXPECT_EQ(line, "C  EAST_MARK  4253316  1379048");
  ASSERT_TRUE(StarnetCoordinateLine(utm[1], line));
  EXPECT_EQ(line, "C  A_THIRTY_CHARACTER_DESIGNATION  4236139  -202932");
  // The plot reads the same line by the same fields.
  const PlotPoint p = ReadUtmCoordsLine(utm[1]);
  EXPECT_EQ(p.easting, -202932);
  EXPECT_EQ(p.vOrder, "3");
  EXPECT_EQ(p.pid, "AB0002");
}

// --- The command -------------------------------------------------------------------------

class AdjustCommandTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    pvtest::IsolateHome();
    strProgramTitle = "Lumbrate";
    dir_ = pvtest::MakeTempDir("adjust");
    strAdjFileName = (dir_ / "LINE1.dat").string();
    strProjTitle = "MAIN LINE";
    intRunningCount = 2;
    strMarkDesig[12] = "BM 12";
    strMarkDesig[13] = "  ";  // blank: not offered
    strMarkDesig[14] = "ALPHA 14";
    fs::create_directories(ScratchFolder());
    pvtest::WriteBytes(AdjTmpPath(), "0012 0014 -1.23456 0.512\r\n0014 0012 1.23400 0.512\r\n");
    pvtest::WriteBytes(PilvorPath(), "BM 12                                  123.456   B\r\n");
    fs::remove(PilvorJobPath());  // a file of no job named: read as it is
  }

  // Runs the command with the picker choosing `pick` (indexes into the
  // list); the published-elevation questions are answered No twice, then
  // `typed` in order.
  AdjustOutcome Run(AdjustLayout layout, std::vector<std::size_t> pick,
                    std::vector<std::string> typed = {}) {
    prompts_ = ScriptedPrompts();
    prompts_.messageAnswers = {MsgResult::No, MsgResult::No};
    prompts_.textAnswers.assign(typed.begin(), typed.end());
    AdjustSteps steps;
    steps.prompts = &prompts_;
    steps.byDesignation = byDesignation_;
    steps.selectMarks = [&, pick](const std::string& caption,
                                  const std::vector<std::pair<std::string, bool>>& items,
                                  std::vector<std::string>& chosen) {
      caption_ = caption;
      items_.clear();
      for (const auto& [text, selected] : items) items_.push_back(text + (selected ? " *" : ""));
      for (std::size_t i : pick) chosen.push_back(items[i].first);
      return !cancel_;
    };
    return CreateAdjustFile(layout, steps);
  }

  fs::path dir_;
  ScriptedPrompts prompts_;
  std::string caption_;
  std::vector<std::string> items_;
  bool byDesignation_ = false, cancel_ = false;
};

TEST_F(AdjustCommandTest, PlainFileFromThePickedMarks) {
  const AdjustOutcome done = Run(AdjustLayout::Plain, {0, 1}, {"97.25"});
  EXPECT_TRUE(done.written) << done.message;
  EXPECT_EQ(done.message, "");
  EXPECT_EQ(caption_, "Select Bench Marks to Hold Fixed:");
  EXPECT_EQ(items_, (std::vector<std::string>{"0012 BM 12", "0014 ALPHA 14"}));
  ASSERT_EQ(prompts_.asked.size(), 3u);
  EXPECT_EQ(prompts_.asked[2].text, "Enter elevation for\r\nALPHA 14");
  EXPECT_EQ(prompts_.asked[2].title, "Lumbrate");
  // The looked-up text runs to the end of its Pilvor.tmp line, stability
  // code included.
  const std::string counts = "2 2 \r\n0012 123.456   B\r\n0014 97.25\r\n";
  EXPECT_EQ(pvtest::ReadBytes(Adj2TmpPath()), counts);
  EXPECT_EQ(pvtest::ReadBytes(strAdjFileName),
            "MAIN LINE\r\n" + counts + "0012 0014 -1.23456 0.512\r\n0014 0012 1.23400 0.512\r\n");
}

TEST_F(AdjustCommandTest, StarnetFileAsksForTheNameWhenNoneIsSet) {
  strAdjFileName.clear();
  const std::string target = (dir_ / "typed.dat").string();
  const AdjustOutcome done = Run(AdjustLayout::Starnet, {1}, {target, "97.25"});
  EXPECT_TRUE(done.written) << done.message;
  EXPECT_EQ(strAdjFileName, target);
  ASSERT_EQ(prompts_.asked.size(), 4u);
  EXPECT_EQ(prompts_.asked[2].text, "Enter name of adjustment file:");
  EXPECT_EQ(prompts_.asked[2].title, "Create Adj File");
  EXPECT_EQ(pvtest::ReadBytes(target),
            "# MAIN LINE\r\n# Simple Level Network With 1 Constrained Bench Marks\r\n"
            "# There were a total of 2 Runnings\r\n\r\n# Fixed Elevations\r\n"
            "E   0014    97.250     !\r\n"
            "L   0012-0014   -1.23456  512\r\n"
            "L   0014-0012    1.23400  512\r\n");
}

TEST_F(AdjustCommandTest, ListByDesignationSortsThePointList) {
  byDesignation_ = true;
  cancel_ = true;
  EXPECT_FALSE(Run(AdjustLayout::Plain, {}).written);
  EXPECT_EQ(items_, (std::vector<std::string>{"0014 ALPHA 14", "0012 BM 12"}));
  // Cancel in the picker: nothing asked, nothing written.
  EXPECT_TRUE(prompts_.asked.empty());
  EXPECT_FALSE(fs::exists(strAdjFileName));
}

TEST_F(AdjustCommandTest, StopsWithTheirMessagesAndWriteNothing) {
  // No designations: no picker, no file.
  strMarkDesig.fill({});
  AdjustOutcome done = Run(AdjustLayout::Starnet, {});
  EXPECT_EQ(done.message, "No points found!");
  EXPECT_EQ(done.icon, MsgIcon::Critical);
  EXPECT_EQ(done.title, "Lumbrate");
  EXPECT_TRUE(items_.empty());
  EXPECT_FALSE(fs::exists(strAdjFileName));

  strMarkDesig[12] = "BM 12";
  fs::remove(AdjTmpPath());
  done = Run(AdjustLayout::Starnet, {0});
  EXPECT_FALSE(done.written);
  EXPECT_EQ(done.title, "Create Starnet Adjust File");
  EXPECT_EQ(done.message.substr(done.message.find("\r\n")),
            "\r\nUnable to open " + AdjTmpPath() + " for input.");
  done = Run(AdjustLayout::Plain, {0});
  EXPECT_EQ(done.title, "Create Adjust File");
  EXPECT_EQ(done.message.find("\r\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(strAdjFileName));

  // An elevation too long for its field stops before the runnings are read.
  pvtest::WriteBytes(PilvorPath(), "BM 12                                  12345.6\r\n");
  fs::remove(PilvorJobPath());
  done = Run(AdjustLayout::Starnet, {0});
  EXPECT_EQ(done.message, "The elevation 12345.600 of SSN 0012 does not fit in 8 characters.\r\n"
                          "Unable to open " + strAdjFileName + " for output.");
  EXPECT_FALSE(fs::exists(strAdjFileName));

  // No name typed: nothing written, nothing said.
  strAdjFileName.clear();
  done = Run(AdjustLayout::Plain, {}, {""});
  EXPECT_FALSE(done.written);
  EXPECT_EQ(done.message, "");
}

TEST_F(AdjustCommandTest, EveryFileFaultLeavesTheOldFileWhole) {
  const std::string old = "OLD ADJUSTMENT INPUT\r\n";
  const std::string adj = pvtest::ReadBytes(AdjTmpPath());
  pvtest::WalkFileFaults(
      [&] {
        pvtest::WriteBytes(strAdjFileName, old);
        pvtest::WriteBytes(AdjTmpPath(), adj);
      },
      [&] { return Run(AdjustLayout::Starnet, {0}).written; },
      [&](const pvtest::FaultStep& step) {
        const std::string now = pvtest::ReadBytes(strAdjFileName);
        if (step.succeeded)
          EXPECT_NE(now, old) << step.where();
        else
          EXPECT_EQ(now, old) << step.where();
        EXPECT_TRUE(now == old || now.ends_with("  512\r\n")) << step.where();
      });
}

// A running taken with its difference blank (the abstract's file with the
// difference of its line 9 taken out): the read goes on, but neither layout
// takes the blank as a difference of 0. Each stops with the line before the
// picker, writes nothing, and a file written before stays as it was.
TEST_F(AdjustCommandTest, ABlankDifferenceWritesNothing) {
  std::string obs = pvtest::ReadBytes(pvtest::FixturesDir() / "lumbrate" / "abstract" / "line.hgz");
  const std::size_t at = obs.find("000090*41*");
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(obs.substr(at + 67, 10), "   1.23456");
  obs.replace(at + 67, 10, std::string(10, ' '));
  pvtest::WriteBytes(dir_ / "LINE1.hgz", obs);
  strVertObsFileName = (dir_ / "LINE1.hgz").string();
  strSupportPath = pvtest::SupportDir().string() + "/";
  intRunningCount = 0;
  int error = -1;
  ReadTvlObs(error);
  ASSERT_EQ(error, 0);
  const std::string blank = "Line 9: field elevation difference blank.";
  ASSERT_EQ(strRunningDifferenceBlank, blank);

  AdjustOutcome done = Run(AdjustLayout::Plain, {1});
  EXPECT_FALSE(done.written);
  EXPECT_EQ(done.message, blank);
  EXPECT_EQ(done.title, "Create Adjust File");
  done = Run(AdjustLayout::Starnet, {1});
  EXPECT_FALSE(done.written);
  EXPECT_EQ(done.message, blank + "\r\nUnable to open vertobs file.");
  EXPECT_EQ(done.title, "Create Starnet Adjust File");
  EXPECT_TRUE(items_.empty()) << "no picker";
  EXPECT_TRUE(prompts_.asked.empty());
  EXPECT_FALSE(fs::exists(strAdjFileName));
  EXPECT_FALSE(fs::exists(Adj2TmpPath()));
  const std::string old = "OLD ADJUSTMENT INPUT\r\n";
  pvtest::WriteBytes(strAdjFileName, old);
  EXPECT_FALSE(Run(AdjustLayout::Plain, {1}).written);
  EXPECT_EQ(pvtest::ReadBytes(strAdjFileName), old);

  // The difference mended, the next read clears it and the file is written.
  pvtest::WriteBytes(dir_ / "LINE1.hgz", pvtest::ReadBytes(pvtest::FixturesDir() / "lumbrate" / "abstract" / "line.hgz"));
  intRunningCount = 0;
  ReadTvlObs(error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(strRunningDifferenceBlank, "");
  done = Run(AdjustLayout::Plain, {1});
  EXPECT_TRUE(done.written) << done.message;
}

// The commands as the main window runs them, after a reading of the
// abstract's own file: its running 0012 to 0014 of 2.50000 m, rejected in
// the field ("F" in column 36 of its *43*), is in neither input file, and
// the count says the six runnings that are.
TEST_F(AdjustCommandTest, ARunningRejectedInTheFieldIsInNeitherFile) {
  fs::copy_file(pvtest::FixturesDir() / "lumbrate" / "abstract" / "line.hgz", dir_ / "LINE1.hgz");
  strVertObsFileName = (dir_ / "LINE1.hgz").string();
  strSupportPath = pvtest::SupportDir().string() + "/";
  intRunningCount = 0;
  int error = -1;
  ReadTvlObs(error);
  ASSERT_EQ(error, 0);
  // ALPHA described north and west, as a description file gives it: the
  // positions only the *30* records give take its sides.
  dblMarkLat[11] = DegToRad(38);
  dblMarkLon[11] = DegToRad(77);
  for (const AdjustLayout layout : {AdjustLayout::Plain, AdjustLayout::Starnet}) {
    const AdjustOutcome done = Run(layout, {1});
    ASSERT_TRUE(done.written) << done.message;
    const std::string file = pvtest::ReadBytes(strAdjFileName);
    EXPECT_EQ(file.find("2.50000"), std::string::npos) << file;
    if (layout == AdjustLayout::Plain) {
      EXPECT_TRUE(file.starts_with("SAMPLE LINE ALPHA TO CHARLIE\r\n1 6 \r\n0012 123.456   B\r\n")) << file;
      EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 3 + 6) << file;
      EXPECT_TRUE(file.ends_with("0012 0014 1.99998 0.300\r\n0014 0012 -2.00018 0.300\r\n")) << file;
    } else {
      EXPECT_NE(file.find("# There were a total of 6 Runnings\r\n"), std::string::npos) << file;
      EXPECT_NE(file.find("L   0012-0014    1.99998  300\r\nL   0014-0012   -2.00018  300\r\n"),
                std::string::npos)
          << file;
    }
  }
}
