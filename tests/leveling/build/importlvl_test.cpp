// Import of field files, the logic under the menu command: where a part's
// new records go, the join into the .bok, and the extension of a part
// walked through every failing file call.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "leveling/build/importlvl.h"
#include "leveling/translate/equipment.h"
#include "leveling/common/programwide.h"
#include "platform/fileops.h"
#include "platform/fileset.h"
#include "platform/writelock.h"
#include "store/programwide.h"
#include "support/columns.h"
#include "support/faultwalk.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace importlvl {

class ImportLvlLogicTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    pvtest::IsolateHome();
    dir_ = pvtest::MakeTempDir("implvl");
    strVertObsFileName = (dir_ / "LINE1.hgz").string();
    strBokFileName = (dir_ / "LINE1.bok").string();
  }
  fs::path dir_;
};

TEST_F(ImportLvlLogicTest, WhereAPartsRecordsGo) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    int part;
    int after;
  } cases[] = {
      {"after the last running, before the next part",
       {"000010*A *VERTOBS", "000020*10*L1      1", "000030*41*X", "000040*43*X", "000050*30*0001",
        "000060*10*L1      2", "000070*41*X", "000080*43*X"},
       1, 3},
      {"a part without runnings: after its header block",
       {"000010*A *VERTOBS", "000020*10*L1      1", "000030*11*TITLE", "000040*15*COMMENT",
        "000050*10*L1      2", "000060*41*X"},
       1, 3},
      {"blank part columns are part 1", {"000010*A *VERTOBS", "000020*10*L1", "000030*41*X"}, 1, 2},
      // The terminator belongs to no part, even to the last one.
      {"the last part's block ends before the terminator",
       {"000010*A *VERTOBS", "000020*10*L1      2", "000030*11*TITLE", "000040*A *"}, 2, 2},
      {"a part named twice: its later block",
       {"000010*A *VERTOBS", "000020*10*L1      1", "000030*41*X", "000040*10*L1      2", "000050*41*X",
        "000060*10*L1      1", "000070*41*X", "000080*43*X", "000090*10*L1      3"},
       1, 7},
      {"no such part", {"000010*A *VERTOBS", "000020*10*L1      1", "000030*41*X"}, 4, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(PartInsertionLine(c.lines, c.part), c.after) << c.name;
  // Found by fuzzing: a part number that makes no int ("7e69") was
  // converted unchecked. It is now named as a bad field.
  for (const char* number : {"7e69", "-1", "1e04"}) {
    SCOPED_TRACE(number);
    std::string error;
    const std::vector<std::string> lines = {"000010*A *VERTOBS", std::string("000020*10*L1      ") + number, "000030*41*X"};
    EXPECT_EQ(PartInsertionLine(lines, 1, &error), -2);
    EXPECT_EQ(error, "Line 2: part number " + std::string(number) + " is outside 0-9999.");
  }
}

// The files are joined in the order given, stray lines and all; an
// unreadable file is named and leaves the old .bok.
TEST_F(ImportLvlLogicTest, JoinIntoTheBok) {
  pvtest::WriteBytes(dir_ / "A.lvl", "A AGENCY\r\nB JQP\r\n");
  pvtest::WriteBytes(dir_ / "C.lvl", "e 0013\n\r\nN NOTE");
  pvtest::WriteBytes(strBokFileName, "old\r\n");
  LevelingMessage m = JoinFieldFiles({(dir_ / "A.lvl").string(), (dir_ / "C.lvl").string()}, strBokFileName);
  EXPECT_EQ(m.text, "");
  EXPECT_EQ(pvtest::ReadBytes(strBokFileName), "A AGENCY\r\nB JQP\r\ne 0013\r\n\r\nN NOTE\r\n");

  pvtest::WriteBytes(dir_ / "STRAY.lvl", "B JQP\r\n41 not a record\r\n");
  m = JoinFieldFiles({(dir_ / "A.lvl").string(), (dir_ / "STRAY.lvl").string()}, strBokFileName);
  EXPECT_EQ(m.text, "");
  EXPECT_EQ(pvtest::ReadBytes(strBokFileName), "A AGENCY\r\nB JQP\r\nB JQP\r\n41 not a record\r\n");
  m = JoinFieldFiles({(dir_ / "MISSING.lvl").string()}, strBokFileName);
  EXPECT_EQ(m.title, "Import .lvl File(s)");
  EXPECT_EQ(m.text.rfind((dir_ / "MISSING.lvl").string() + "\r\n", 0), 0u);
  EXPECT_EQ(pvtest::ReadBytes(strBokFileName), "A AGENCY\r\nB JQP\r\nB JQP\r\n41 not a record\r\n");
}

// Import .lvl reads each field file under its lock, settled first: a set
// of field files (as Predict Temps writes them) killed at each of its file
// calls is read as the set left it before or after, never half of it, and
// the field file is not rolled back after it was read. Before, the import
// read the half-made set, and the next check's lock take rolled the field
// file back under the .bok built from it.
TEST_F(ImportLvlLogicTest, AFieldFileOfASetCutShortIsSettledBeforeItIsRead) {
  const fs::path a = dir_ / "A.lvl", b = dir_ / "B.lvl";
  const std::string oldA = "A AGENCY\r\n*43* C20.0 22.0\r\n", newA = "A AGENCY\r\n*43* C20.9 21.1 P\r\n";
  const std::string oldB = "B JQP\r\n", newB = "B JQP PREDICTED\r\n";
  auto restore = [&] {
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    pvtest::WriteBytes(a, oldA);
    pvtest::WriteBytes(b, oldB);
  };
  auto set = [&] { ReplaceFileSet({{b, newB, OldVersion::Delete}, {a, newA, OldVersion::Delete}}); };
  restore();
  const long calls = pvtest::CountFileCalls(set);
  for (long n = 1; n <= calls; ++n) {
    SCOPED_TRACE("the set killed at file call " + std::to_string(n) + " of " + std::to_string(calls));
    restore();
    ASSERT_TRUE(pvtest::RunKilledAt(n, set));
    EXPECT_EQ(JoinFieldFiles({a.string()}, strBokFileName).text, "");
    const std::string bok = pvtest::ReadBytes(strBokFileName), nowA = pvtest::ReadBytes(a);
    EXPECT_TRUE(bok == nowA) << bok;
    EXPECT_TRUE(nowA == oldA || nowA == newA) << nowA;
    // The field file's next taker finds nothing left to roll back.
    {
      FileWriteLock check;
      EXPECT_EQ(check.take(b), "");
    }
    EXPECT_EQ(pvtest::ReadBytes(a), nowA);
  }
}

// Extending a part: every failing file call leaves the observation file as
// it was or complete; an unknown part changes nothing.
TEST_F(ImportLvlLogicTest, ExtendingAPartIsWholeOrNothing) {
  const fs::path support = pvtest::MakeTempDir("implvlsup");
  strSupportPath = support.string() + "/";
  pvtest::WriteBytes(support / "inst.dat", "000010*20*221123456" + std::string(58, ' ') + "100\r\n");
  pvtest::WriteBytes(support / "Rods.dat", "000010*22*335R1001\r\n");
  const std::string obs =
      "000010*A *VERTOBS ABC   AGENCY" + std::string(36, ' ') + "88    20090305\r\n"
      "000020*10*L1      1\r\n000030*41*OLD\r\n000040*10*L1      2\r\n000050*41*OTHER\r\n";
  using pvtest::Columns;
  pvtest::WriteBytes(strBokFileName,
                     "I 221 123456   100 H 335 R1001\r\n" +
                         Columns({{1, "B"}, {3, "JQP"}, {11, "0012"}, {52, "0815"}, {57, "260612"}}) + "\r\n" +
                         Columns({{1, "E"}, {3, "0013"}, {49, "  3"}, {59, "1000.0"}, {66, "   0.50000"}}) +
                         "\r\n");
  const auto restore = [&] {
    pvtest::WriteBytes(strVertObsFileName, obs);
    ResetEquipment();
    lngSeqNo = 50;
  };
  restore();
  std::string ErrText;
  LevelingMessage m = ExtendPartWithRunningRecords(7, "20261212", ErrText);
  EXPECT_EQ(ErrText, "Part 7 is not in the observation file!");
  EXPECT_EQ(pvtest::ReadBytes(strVertObsFileName), obs);

  m = ExtendPartWithRunningRecords(1, "20261212", ErrText);
  ASSERT_EQ(ErrText, "");
  const std::string done = pvtest::ReadBytes(strVertObsFileName);
  EXPECT_EQ(done.substr(0, 82), obs.substr(0, 72) + "20261212\r\n");
  EXPECT_NE(done.find("000030*41*OLD\r\n000040*40*"), std::string::npos);
  EXPECT_NE(done.find("*43*260612001200130815"), std::string::npos);
  EXPECT_NE(done.find("000070*10*L1      2\r\n000080*41*OTHER\r\n000090*A *\r\n"), std::string::npos);
  EXPECT_EQ(lngSeqNo, 90);

  pvtest::WalkFileFaults(restore,
                         [&] {
                           ExtendPartWithRunningRecords(1, "20261212", ErrText);
                           return ErrText.empty();
                         },
                         [&](const pvtest::FaultStep& step) {
                           EXPECT_EQ(pvtest::ReadBytes(strVertObsFileName), step.succeeded ? done : obs)
                               << step.where();
                         });
}

}  // namespace importlvl
