// The listing of adjusted bench marks byte for byte: which lines of an
// adjustment output count, the layout in metres and feet, the order by
// designation (long designations keep their continuation line), and the
// command from the two file dialogs to the listing on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "leveling/products/bmslisting.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "platform/lineends.h"
#include "platform/settings.h"
#include "projectforms/projectheader.h"
#include "store/programwide.h"
#include "support/faultwalk.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

// An adjustment output line: the SSN text in columns 7-10, the elevation
// text in 16-24.
std::string BmsOutLine(const std::string& ssn, const std::string& elevation) {
  return "  ADJ " + ssn + " BM  " + elevation;
}

const std::string kBmsHeader =
    "MAIN LINE\r\n\r\nDATE: 06-15-2026\r\n\r\n"
    "SSN   DESIGNATION" + std::string(29, ' ') + "  ELEV-M   ELEV-FT\r\n\r\n";

// A mark line: SSN, designation at 7, the two values at 47 and 57.
std::string BmsMarkLine(const std::string& ssn, const std::string& designation,
                        const std::string& metres, const std::string& feet) {
  std::string line = ssn + "  " + designation;
  line.resize(46, ' ');
  return line + metres + "  " + feet + "\r\n";
}

}  // namespace

TEST(AdjustedBmListing, OnlyTheAdjustedElevationsSectionCounts) {
  const std::vector<std::string> lines = {
      BmsOutLine("0012", "  999.000"),  // before the section: ignored
      "   Adjusted Elevations   ",
      "  Station       Elevation",       // heading: columns 7-10 hold no number
      BmsOutLine("0012", "  100.000"),
      BmsOutLine("  13", "   12.5  "),
      BmsOutLine("0014", "    0.000"),
      BmsOutLine("0012", "  100.250"),  // a later line overwrites
      BmsOutLine("1E5 ", "    1.000"),
      BmsOutLine("  -3", "    1.000"),
      "  ADJ",                          // short
      BmsOutLine("ABCD", "      abc"),
  };
  const AdjustedElevations a = ReadAdjustedElevations(lines);
  EXPECT_EQ(a.dblAdjElev[12], 100.25);
  EXPECT_EQ(a.dblAdjElev[13], 12.5);
  EXPECT_EQ(a.dblAdjElev[14], 0);
  EXPECT_EQ(a.skipped, (std::vector<std::string>{"line 8: SSN 1E5", "line 9: SSN -3"}));
}

// The output file read a block at a time gives what its lines as SplitLines
// splits them give: CR LF and bare LF ends, a CR inside a line (kept: the
// columns after it move), a CR at the very end without an LF (kept), a last
// line without an end, empty lines counted, and a file past the reader's
// 1 MB block with a line cut by the block's end.
TEST(AdjustedBmListing, TheOutputFileReadGivesTheSplitLinesElevations) {
  const std::string section = "Adjusted Elevations\r\n";
  std::string big = section;
  for (int i = 0; big.size() < (std::size_t{1} << 20) + 4096; ++i)
    big += BmsOutLine(std::to_string(1000 + i % 9000), "  " + std::to_string(100 + i % 800) + ".125") +
           (i % 7 == 0 ? "\n" : "\r\n");
  // A CR LF cut between the CR and the LF, and a skipped line there.
  std::string cut = section;
  while (cut.size() < (std::size_t{1} << 20) - 40) cut += BmsOutLine("0001", "    1.000") + "\r\n";
  cut += BmsOutLine("  -9", "    2.000") + std::string((std::size_t{1} << 20) - cut.size() - 25, ' ') + "\r\n";
  cut += BmsOutLine("0002", "    3.500");
  ASSERT_EQ(cut[(std::size_t{1} << 20) - 1], '\r');
  // A long run summary before the heading, with lines that hold its words
  // but are not it (more beside them, a CR inside, another case), the
  // heading itself cut by the block's end; the skipped line's number counts
  // every line before it.
  std::string preamble = "Adjusted Elevations of the last run\r\n  xAdjusted Elevations\r\n"
                         "Adjusted\rElevations\r\nAdjusted Elevations\r\r\nADJUSTED ELEVATIONS\n";
  while (preamble.size() < (std::size_t{1} << 20) - 10)
    preamble += BmsOutLine(std::to_string(1000 + preamble.size() % 9000), "  1.000") +
                (preamble.size() % 3 ? "\r\n" : "\n");
  preamble += "   Adjusted Elevations \r\n" + BmsOutLine("0012", "  100.000") + "\r\n" +
              BmsOutLine("  -4", "    1.000") + "\r\n";
  const std::string cases[] = {
      "",
      "\n",
      section + BmsOutLine("0012", "  100.000") + "\r\n" + BmsOutLine("0013", "   12.500"),
      section + BmsOutLine("0012", "  100.000") + "\n\n" + BmsOutLine("  -1", "    1.000") + "\n",
      section + "  ADJ 0\r012 BM  100.000\r\n" + BmsOutLine("0014", "  7\r.000") + "\r\r\n",
      section + BmsOutLine("0015", " 15.25") + "\r",
      "\r\n\r\n" + section + "\r" + BmsOutLine("  -2", "    1.000") + "\r\n",
      big,
      cut,
      preamble,
      "Adjusted Elevations",
      "  Adjusted Elevations  \r\n" + BmsOutLine("  -5", "    1.000"),
  };
  const fs::path dir = pvtest::MakeTempDir("bmsread");
  int n = 0;
  for (const std::string& bytes : cases) {
    const fs::path file = dir / ("case" + std::to_string(++n) + ".out");
    pvtest::WriteBytes(file, bytes);
    const AdjustedElevations want = ReadAdjustedElevations(SplitLines(bytes));
    AdjustedElevations got;
    ASSERT_EQ(ReadAdjustedElevationsFile(file.string(), got), "") << n;
    EXPECT_EQ(got.dblAdjElev, want.dblAdjElev) << n;
    EXPECT_EQ(got.skipped, want.skipped) << n;
  }
  // The preamble's heading was found, and its skipped line named by number.
  const AdjustedElevations last = ReadAdjustedElevations(SplitLines(preamble));
  EXPECT_EQ(last.dblAdjElev[12], 100);
  ASSERT_EQ(last.skipped.size(), 1u);
  EXPECT_EQ(last.skipped[0], "line " + std::to_string(SplitLines(preamble).size()) + ": SSN -4");
  AdjustedElevations untouched;
  untouched.skipped = {"kept"};
  EXPECT_EQ(ReadAdjustedElevationsFile((dir / "none.out").string(), untouched).substr(0, 14), "File not found");
  EXPECT_EQ(untouched.skipped, std::vector<std::string>{"kept"});
}

TEST(AdjustedBmListing, LayoutAndOrderByteForByte) {
  SsnArray<std::string> desig;
  std::vector<double> elev(kMarkTableSize, 0.0);
  const std::string long45 = "A VERY LONG DESIGNATION FROM A D-FILE RECORD1";
  ASSERT_EQ(long45.size(), 45u);
  desig[12] = "TEST MARK";
  elev[12] = 100;
  desig[3] = "TEST MARK";  // equal designations keep SSN order
  elev[3] = -1.5;
  desig[20] = long45;
  elev[20] = 100;
  desig[21] = "ZULU" + std::string(46, ' ');  // a D-file field: trailing blanks do not break it
  elev[21] = 1234.5678;
  elev[30] = 5;  // no designation: blank, sorts first
  desig[31] = "NOT ADJUSTED";
  desig[40] = std::string("NUL\0MARK", 8);
  elev[40] = 2;
  elev[0] = 9;  // never listed
  EXPECT_EQ(AdjustedBmListing("MAIN LINE", "06-15-2026", elev, desig),
            kBmsHeader + BmsMarkLine("0030", "", "   5.000", "  16.404") +
                "0020  " + long45 + "\r\n" + std::string(46, ' ') + " 100.000   328.083\r\n" +
                BmsMarkLine("0040", std::string("NUL\0MARK", 8), "   2.000", "   6.562") +
                BmsMarkLine("0003", "TEST MARK", "  -1.500", "  -4.921") +
                BmsMarkLine("0012", "TEST MARK", " 100.000", " 328.083") +
                BmsMarkLine("0021", "ZULU", "1234.568", "4050.411"));

  // No adjusted elevation: the six header lines only.
  EXPECT_EQ(AdjustedBmListing("MAIN LINE", "06-15-2026", std::vector<double>(kMarkTableSize, 0.0),
                              desig),
            kBmsHeader);
}

// --- The command -------------------------------------------------------------------------

class BmListingCommandTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    pvtest::IsolateHome();
    strProgramTitle = "Lumbrate";
    strProjTitle = "MAIN LINE";
    dir_ = pvtest::MakeTempDir("bmslist");
    strBmsFileName = (dir_ / "LINE1.bms").string();
    pvtest::WriteBytes(dir_ / "marks.lst",
                       "       10 0012\r\n       13 TEST MARK\r\n       10 0014\r\n       13 ALPHA\r\n");
    pvtest::WriteBytes(dir_ / "job.out", "HEADER\r\nAdjusted Elevations\r\n" +
                                             BmsOutLine("0012", "  100.000") + "\r\n" +
                                             BmsOutLine("0014", "   50.000") + "\r\n" +
                                             BmsOutLine("  -7", "    1.000") + "\r\n");
  }
  std::string Run(const std::string& desc, const std::string& out = "") {
    prompts_ = ScriptedPrompts();
    prompts_.textAnswers = {desc, out};
    return CreateAdjustedBmListing(prompts_, "06-15-2026");
  }
  fs::path dir_;
  ScriptedPrompts prompts_;
};

TEST_F(BmListingCommandTest, DescriptionFileAndOutputToTheListing) {
  SaveSetting("Lumbrate", "Settings", "TvlDirectory", "/obs/");
  EXPECT_EQ(Run((dir_ / "marks.lst").string(), (dir_ / "job.out").string()),
            "Adjusted BM listing created!\r\n\r\nLines skipped, SSN outside 0-9999:\r\n"
            "line 5: SSN -7");
  ASSERT_EQ(prompts_.fileRequests.size(), 2u);
  EXPECT_EQ(prompts_.fileRequests[0].title, "Open Description File");
  EXPECT_EQ(prompts_.fileRequests[0].folder, "c:\\");
  EXPECT_EQ(prompts_.fileRequests[0].filter, "(Description Files)|*.ha;*.tvl;*.lst;*.des;*.dsc");
  EXPECT_EQ(prompts_.fileRequests[0].defaultExt, "dsc");
  EXPECT_EQ(prompts_.fileRequests[1].title, "Create Adjusted BM Listing File");
  EXPECT_EQ(prompts_.fileRequests[1].folder, "/obs/");
  EXPECT_EQ(prompts_.fileRequests[1].filter, "Adjustment Files (*.out)|*.out");
  EXPECT_EQ(prompts_.fileRequests[1].defaultExt, "out");
  EXPECT_EQ(GetSetting("Lumbrate", "Settings", "DesDirectory"), dir_.string() + "/");
  EXPECT_EQ(pvtest::ReadBytes(strBmsFileName),
            kBmsHeader + BmsMarkLine("0014", "ALPHA", "  50.000", " 164.042") +
                BmsMarkLine("0012", "TEST MARK", " 100.000", " 328.083"));
}

TEST_F(BmListingCommandTest, StopsWriteNothing) {
  pvtest::WriteBytes(dir_ / "marks.txt", "x");
  pvtest::WriteBytes(dir_ / "empty.dsc", "");
  const struct {
    std::string desc, out, message;
    std::size_t dialogs;
  } cases[] = {
      {"\x18", "", "", 1},
      {(dir_ / "marks.lst").string(), "\x18", "", 2},
      {(dir_ / "marks.txt").string(), "", "Invalid Filename!", 1},
      {(dir_ / "empty.dsc").string(), "", "Zero-length .dsc file!", 1},
      {(dir_ / "marks.lst").string(), (dir_ / "none.out").string(),
       "Error in mnuCreateBmList\r\nFile not found", 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.desc, c.out).substr(0, c.message.size()), c.message) << c.desc;
    EXPECT_EQ(prompts_.fileRequests.size(), c.dialogs) << c.desc;
    EXPECT_FALSE(fs::exists(strBmsFileName)) << c.desc;
  }
  strBmsFileName.clear();
  EXPECT_EQ(Run((dir_ / "marks.lst").string(), (dir_ / "job.out").string()),
            "Error in mnuCreateBmList\r\nNo observation file is open.");
  EXPECT_TRUE(prompts_.fileRequests.empty());
}

TEST_F(BmListingCommandTest, EveryFileFaultLeavesTheOldListingWhole) {
  const std::string old = "OLD LISTING\r\n";
  pvtest::WalkFileFaults([&] { pvtest::WriteBytes(strBmsFileName, old); },
                         [&] {
                           return Run((dir_ / "marks.lst").string(), (dir_ / "job.out").string())
                               .starts_with("Adjusted BM listing created!");
                         },
                         [&](const pvtest::FaultStep& step) {
                           const std::string now = pvtest::ReadBytes(strBmsFileName);
                           EXPECT_EQ(now == old, !step.succeeded) << step.where();
                           EXPECT_TRUE(now == old || now.ends_with(" 328.083\r\n")) << step.where();
                         });
}
