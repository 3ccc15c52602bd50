// The field-file utilities: combining raw files, line ends of chosen files,
// 12-hour to 24-hour times, D records to S records, and every one of them
// walked through each failing file call and a kill.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "leveling/translate/fieldutils.h"
#include "support/columns.h"
#include "support/faultwalk.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;

using pvtest::Columns;

// Exercises the field-file utilities on real files in a temporary directory and compares the
// resulting bytes, so line ends and column positions count as much as the text. The first tests
// pin what each utility writes for given input, sometimes through a single-line converter before
// the whole-file one. The last test takes the same file commands and repeats each with one file
// call failing, then with a kill at one file call, using the bytes of an undisturbed run as the
// reference.
class FieldUtilsTest : public ProgramStateTest {
 public:
  void SetUp() override {
    // This override hides the base fixture's set-up, so it has to be called here or the program
    // state would not be prepared.
    ProgramStateTest::SetUp();
    dir = pvtest::MakeTempDir("fieldutils");
  }
  std::string File(const std::string& name, const std::string& bytes) {
    pvtest::WriteBytes(dir / name, bytes);
    return (dir / name).string();
  }
  // Public because the command lambdas in the last test reach it through a FieldUtilsTest
  // reference, which a derived test class may not do with a protected member.
  fs::path dir;
};

TEST_F(FieldUtilsTest, CombinesTheChosenFilesInOrderEachLineEnded) {
  // The inputs mix line ends on purpose: b.dat uses bare \n and has no end after B2. The output
  // must have \r\n after each line, so C1 starts its own line and does not run on as B2C1.
  const std::string a = File("a.dat", "A1\r\nA2\r\n"), b = File("b.dat", "B1\nB2"),
                    c = File("c.dat", "C1\r\n");
  const std::string out = (dir / "l12345all.dat").string();
  int count = 0;
  EXPECT_EQ(CombineRawFiles({a, b, c}, out, count), "");
  EXPECT_EQ(count, 3);
  EXPECT_EQ(pvtest::ReadBytes(out), "A1\r\nA2\r\nB1\r\nB2\r\nC1\r\n");
  EXPECT_EQ(CombinedFileName("12345", ".dat"), "l12345all.dat");
  // An input that cannot be read: the old output stays.
  EXPECT_NE(CombineRawFiles({a, (dir / "missing.dat").string()}, out, count), "");
  EXPECT_EQ(pvtest::ReadBytes(out), "A1\r\nA2\r\nB1\r\nB2\r\nC1\r\n");
}

TEST_F(FieldUtilsTest, LineEndsOfChosenFilesAndReadOnlyOnes) {
  const std::string dos = File("x.txt", "a\r\nb\r\n");
  // Starts non-empty to show that a successful conversion clears the message and does not merely
  // leave it alone.
  std::string why = "old";
  DosToUnixFolder(dos, why);
  EXPECT_EQ(why, "");
  EXPECT_EQ(pvtest::ReadBytes(dos), "a\nb\n");
  ConvertChosenToDos(dos, why);
  EXPECT_EQ(why, "");
  EXPECT_EQ(pvtest::ReadBytes(dos), "a\r\nb\r\n");

  const std::string ro = File("ro.txt", "a\nb\n");
  fs::permissions(ro, fs::perms::owner_read | fs::perms::group_read);
  ConvertChosenToDos(ro, why);
  EXPECT_EQ(why, "File is read-only");
  EXPECT_EQ(pvtest::ReadBytes(ro), "a\nb\n");
  const std::string ro2 = File("ro2.txt", "a\r\n");
  fs::permissions(ro2, fs::perms::owner_read);
  // The message still holds the previous refusal here, so this call must replace it. The two
  // converters word the refusal differently, and only this one names the path.
  DosToUnixFolder(ro2, why);
  EXPECT_EQ(why, ro2 + " is read-only!");
  EXPECT_EQ(pvtest::ReadBytes(ro2), "a\r\n");
}

// Each case is checked twice, alone through the line converter and then as one line of a whole
// file. The hour sits in a different column for each record type: 52 in B, 44 in E, 16 in C. An S
// record with digits in column 44 must stay as it is.
TEST_F(FieldUtilsTest, TwelveHourTimesBecomeTwentyFourHourTimes) {
  struct Case {
    std::string in, out;
    bool changed;
  } cases[] = {
      {Columns({{1, "B"}, {52, "03"}, {54, "30"}}), Columns({{1, "B"}, {52, "15"}, {54, "30"}}), true},
      {Columns({{1, "B"}, {52, "11"}, {54, "30"}}), Columns({{1, "B"}, {52, "11"}, {54, "30"}}), false},
      // A blank hour was never observed and stays blank.
      {Columns({{1, "B"}, {52, "  "}, {54, "30"}}), Columns({{1, "B"}, {52, "  "}, {54, "30"}}), false},
      {Columns({{1, "E"}, {44, "04"}, {46, "10"}}), Columns({{1, "E"}, {44, "16"}, {46, "10"}}), true},
      {Columns({{1, "C"}, {16, " 4"}, {18, "10"}}), Columns({{1, "C"}, {16, "16"}, {18, "10"}}), true},
      {Columns({{1, "S"}, {44, "04"}}), Columns({{1, "S"}, {44, "04"}}), false},
      {Columns({{1, "B"}, {52, "0"}}), Columns({{1, "B"}, {52, "0"}}), false},  // hour cut short
  };
  std::string file;
  std::string want;
  int wantChanged = 0;
  for (const Case& c : cases) {
    // The converter edits its argument in place, so it works on a copy and the case keeps its
    // input for the file built below.
    std::string line = c.in;
    EXPECT_EQ(ConvertLineTo24Hour(line), c.changed) << c.in;
    EXPECT_EQ(line, c.out);
    file += c.in + "\n";
    // The input file has bare \n but \r\n is expected, even after lines whose hour does not
    // change.
    want += c.out + "\r\n";
    // A bool adds 0 or 1, so the table gives 3: the 03, 04 and " 4" hours.
    wantChanged += c.changed;
  }
  const std::string path = File("LINE1.bok", file);
  int changed = 0;
  EXPECT_EQ(ConvertTimesTo24Hour(path, changed), "");
  EXPECT_EQ(changed, wantChanged);
  EXPECT_EQ(pvtest::ReadBytes(path), want);
}

TEST_F(FieldUtilsTest, DRecordsBecomeSRecords) {
  const std::string d = Columns({{1, "D"}, {3, " 7"}, {6, "45.20"}, {12, "44.80"}, {18, "  0.40"},
                            {25, " 1234.56"}, {34, "  1.20"}, {41, " 21.3"}, {47, " 20.1"},
                            {53, "1.23456"}, {62, "1.65432"}, {71, " 3"}, {74, "05"},
                            {78, " 2"}, {81, "1.2"}});
  // The values are reordered and some rewritten: the standard errors "05" and "1.2" come out as
  // 5.00 and 1.20.
  EXPECT_EQ(DRecordToSLine(d), "S  7 1.23456  3 5.00 45.20 1.65432  2 1.20 44.80  21.3  20.1");
  std::string noFs = d;
  // Offsets in replace count from 0, so 61 is column 62, the foresight reading. A zero reading
  // blanks its count and standard error too, while the distance 44.80 stays in its columns.
  noFs.replace(61, 7, "0.00000");
  EXPECT_EQ(DRecordToSLine(noFs), "S  7 1.23456  3 5.00 45.20                 44.80  21.3  20.1");
  std::string noTemps = d;
  // With both temperatures 0.0 the line ends after 44.80, with no trailing blanks.
  noTemps.replace(40, 5, "  0.0").replace(46, 5, "  0.0");
  EXPECT_EQ(DRecordToSLine(noTemps), "S  7 1.23456  3 5.00 45.20 1.65432  2 1.20 44.80");
  // A field left blank stays blank: one probe blank is no pair (the other
  // was written beside 0.0), a blank distance no 0.00.
  std::string oneTemp = d;
  oneTemp.replace(40, 5, "     ");
  EXPECT_EQ(DRecordToSLine(oneTemp), "S  7 1.23456  3 5.00 45.20 1.65432  2 1.20 44.80");
  std::string noDist = d;
  noDist.replace(5, 5, "     ");
  EXPECT_EQ(DRecordToSLine(noDist), "S  7 1.23456  3 5.00       1.65432  2 1.20 44.80  21.3  20.1");
  // A setup number, count or standard error left blank stays blank (they
  // were written " 0", " 0" and "0.00").
  const struct {
    int col, width;
    const char* s;
  } blanks[] = {
      {3, 2, "S    1.23456  3 5.00 45.20 1.65432  2 1.20 44.80  21.3  20.1"},
      {71, 2, "S  7 1.23456    5.00 45.20 1.65432  2 1.20 44.80  21.3  20.1"},
      {74, 3, "S  7 1.23456  3      45.20 1.65432  2 1.20 44.80  21.3  20.1"},
      {78, 2, "S  7 1.23456  3 5.00 45.20 1.65432    1.20 44.80  21.3  20.1"},
      {81, 3, "S  7 1.23456  3 5.00 45.20 1.65432  2      44.80  21.3  20.1"},
  };
  for (const auto& b : blanks) {
    std::string blanked = d;
    // Overwrites with the same number of blanks, so the later columns do not shift.
    blanked.replace(static_cast<std::size_t>(b.col - 1), static_cast<std::size_t>(b.width),
                    static_cast<std::size_t>(b.width), ' ');
    EXPECT_EQ(DRecordToSLine(blanked), b.s) << "columns from " << b.col;
  }

  const std::string s = Columns({{1, "S  1"}, {6, "1.00000"}});
  const std::string path = File("LINE1.lvl", "I head\r\n" + d + "\r\n" + s + "\r\n");
  std::string why;
  ConvertDRecords(path, why);
  EXPECT_EQ(why, "");
  EXPECT_EQ(pvtest::ReadBytes(path), "I head\r\n" + DRecordToSLine(d) + "\r\n" + s + "\r\n");
}

// Every command that changes a file, with the file it changes and its input.
struct Command {
  const char* name;
  std::function<bool(FieldUtilsTest&, const fs::path&)> run;  // true: reported success
  std::string before;
  std::string target;
};

TEST_F(FieldUtilsTest, EveryFailingFileCallOrKillLeavesTheOldFileOrTheCompleteNewOne) {
  const std::string dRec = Columns({{1, "D"}, {3, " 1"}, {53, "1.00000"}});
  const std::string times = Columns({{1, "B"}, {52, "03"}}) + "\r\n";
  const std::vector<Command> commands = {
      {"combine",
       [](FieldUtilsTest& t, const fs::path& out) {
         int n = 0;
         return CombineRawFiles({(t.dir / "in1.raw").string(), (t.dir / "in2.raw").string()},
                                out.string(), n)
             .empty();
       },
       "old output\r\n", "all.raw"},
      {"dos to unix",
       [](FieldUtilsTest&, const fs::path& p) {
         std::string why;
         DosToUnixFolder(p.string(), why);
         return why.empty();
       },
       "a\r\nb\r\n", "x.txt"},
      {"unix to dos",
       [](FieldUtilsTest&, const fs::path& p) {
         std::string why;
         ConvertChosenToDos(p.string(), why);
         return why.empty();
       },
       "a\nb\n", "y.txt"},
      {"12 to 24 hours",
       [](FieldUtilsTest&, const fs::path& p) {
         int n = 0;
         return ConvertTimesTo24Hour(p.string(), n).empty();
       },
       times, "t.lvl"},
      {"D records",
       [](FieldUtilsTest&, const fs::path& p) {
         std::string why;
         ConvertDRecords(p.string(), why);
         return why.empty();
       },
       dRec + "\r\n", "d.lvl"},
  };
  // Inputs of the combine command only. They are written once, since the loop restores just the
  // target.
  File("in1.raw", "one\r\n");
  File("in2.raw", "two\n");
  for (const Command& c : commands) {
    SCOPED_TRACE(c.name);
    const fs::path target = dir / c.target;
    pvtest::WriteBytes(target, c.before);
    ASSERT_TRUE(c.run(*this, target));
    const std::string after = pvtest::ReadBytes(target);
    // If the command changed nothing, old and new bytes would be equal and the checks below could
    // not tell them apart.
    ASSERT_NE(after, c.before);
    const long walked = pvtest::WalkFileFaults(
        [&] { pvtest::WriteBytes(target, c.before); }, [&] { return c.run(*this, target); },
        [&](const pvtest::FaultStep& step) {
          SCOPED_TRACE(step.where());
          // Ties the reported result to the bytes: success with the old content fails, and so does
          // a reported failure with the new content.
          EXPECT_EQ(pvtest::ReadBytes(target), step.succeeded ? after : c.before);
        });
    // Guards against a walk that met hardly any file calls and so proved nothing.
    EXPECT_GT(walked, 3);
    pvtest::WriteBytes(target, c.before);
    const long calls = pvtest::CountFileCalls([&] { c.run(*this, target); });
    for (long n = 1; n <= calls; ++n) {
      pvtest::WriteBytes(target, c.before);
      pvtest::RunKilledAt(n, [&] { c.run(*this, target); });
      const std::string now = pvtest::ReadBytes(target);
      // A killed run gives no result to compare, so either complete content is accepted, but not a
      // partial or missing file.
      EXPECT_TRUE(now == c.before || now == after) << "killed at file call " << n;
    }
  }
}

}  // namespace
