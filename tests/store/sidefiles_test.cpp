// Two projects whose names differ only in case ("job.des", "JOB.DES") in one
// folder: each one's undo file and the copy kept at its opening are its own.
// The undo file a write of JOB.DES cut short is never applied to job.des nor
// used up by it, a write of job.des never writes into JOB.DES's undo file,
// and the copy of the project sent to the recycle bin at an opening never
// takes the other project's place.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/filecalls.h"
#include "store/projectfileio.h"
#include "store/projectopen.h"
#include "support/faultwalk.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace sidefiles {

constexpr std::size_t kLen = 10;
// Three records each; record 2 differs.
const std::string kLower = "HEADER 000" "0002YANKEE" "0003ZULU  ";
const std::string kUpper = "HEADER 000" "0002BRAVO " "0003ZULU  ";

class ProjectSideFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = pvtest::IsolateHome();
    dir_ = pvtest::MakeTempDir("sidefiles");
    Put();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void Put() {
    for (const auto& e : std::vector<fs::path>(fs::directory_iterator(dir_), fs::directory_iterator()))
      fs::remove(e);
    pvtest::WriteBytes(dir_ / "job.des", kLower);
    pvtest::WriteBytes(dir_ / "JOB.DES", kUpper);
  }
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) out[e.path().filename().string()] = pvtest::ReadBytes(e.path());
    return out;
  }
  // A write of record 2 of `name` to "0002KILO  ", killed after its undo
  // file is whole and half of the new bytes are written.
  void KillWriteOf(const std::string& name) {
    const std::string before = pvtest::ReadBytes(dir_ / name);
    auto run = [&] {
      desio::ChangeRecordsInPlace((dir_ / name).string(), kLen, {2},
                                  [](long, char* buf) { std::string("0002KILO  ").copy(buf, kLen); });
    };
    for (long n = 1; n < 40; ++n) {
      Put();
      ASSERT_TRUE(pvtest::RunKilledAt(n, run));
      if (pvtest::ReadBytes(dir_ / name) != before) return;
    }
    FAIL() << "no kill left a half-written record";
  }
  fs::path home_, dir_;
};

TEST_F(ProjectSideFiles, AnUndoFileIsOnlyItsOwnProjects) {
  KillWriteOf("JOB.DES");
  const std::string halfUpper = pvtest::ReadBytes(dir_ / "JOB.DES");
  const std::string undo = pvtest::ReadBytes(dir_ / ".JOB.DES.undo");
  ASSERT_NE(undo, "");

  // Opening job.des puts back nothing of JOB.DES's and keeps its undo file.
  EXPECT_EQ(desio::RecoverInterruptedWrite((dir_ / "job.des").string()), "");
  EXPECT_EQ(pvtest::ReadBytes(dir_ / "job.des"), kLower);
  EXPECT_EQ(pvtest::ReadBytes(dir_ / ".JOB.DES.undo"), undo);

  // A write of job.des keeps its old bytes in its own undo file.
  EXPECT_EQ(desio::ChangeRecordsInPlace((dir_ / "job.des").string(), kLen, {3},
                                        [](long, char* buf) { std::string("0003ECHO  ").copy(buf, kLen); }),
            "");
  EXPECT_EQ(pvtest::ReadBytes(dir_ / "job.des"), "HEADER 000" "0002YANKEE" "0003ECHO  ");
  EXPECT_EQ(pvtest::ReadBytes(dir_ / ".JOB.DES.undo"), undo);
  EXPECT_EQ(pvtest::ReadBytes(dir_ / "JOB.DES"), halfUpper);

  // A record file of job.des, written a record at a time, the same.
  {
    desio::RecordFile f;
    ASSERT_TRUE(f.open((dir_ / "job.des").string(), "r+b", kLen));
    ASSERT_TRUE(f.writeInPlace(2, "0002XRAY  "));
  }
  EXPECT_EQ(pvtest::ReadBytes(dir_ / ".JOB.DES.undo"), undo);
  EXPECT_FALSE(fs::exists(dir_ / ".job.des.undo"));

  // JOB.DES's own opening puts its record back.
  EXPECT_EQ(desio::RecoverInterruptedWrite((dir_ / "JOB.DES").string()), "");
  EXPECT_EQ(pvtest::ReadBytes(dir_ / "JOB.DES"), kUpper);
  EXPECT_EQ(pvtest::ReadBytes(dir_ / "job.des"), "HEADER 000" "0002XRAY  " "0003ECHO  ");
  EXPECT_EQ(Files().size(), 2u);

  // And the reverse: job.des's undo file is never applied to JOB.DES.
  KillWriteOf("job.des");
  const std::string lowerUndo = pvtest::ReadBytes(dir_ / ".job.des.undo");
  EXPECT_EQ(desio::RecoverInterruptedWrite((dir_ / "JOB.DES").string()), "");
  EXPECT_EQ(pvtest::ReadBytes(dir_ / "JOB.DES"), kUpper);
  EXPECT_EQ(pvtest::ReadBytes(dir_ / ".job.des.undo"), lowerUndo);
  EXPECT_EQ(desio::RecoverInterruptedWrite((dir_ / "job.des").string()), "");
  EXPECT_EQ(pvtest::ReadBytes(dir_ / "job.des"), kLower);
  EXPECT_EQ(Files().size(), 2u);
}

TEST_F(ProjectSideFiles, TheOpeningsCopyInTheBinNeverTakesTheOtherProjectsPlace) {
  const fs::path trash = home_ / "data" / "Trash" / "files";
  for (const char* name : {"job.des", "JOB.DES"}) {
    SCOPED_TRACE(name);
    Put();
    // The other project's copy beside it is the other project's.
    pvtest::WriteBytes(dir_ / "JOB.BAK", "their copy");
    fs::remove_all(trash.parent_path());
    EXPECT_EQ(KeepCopyInRecycleBin((dir_ / name).string()), "");
    const std::map<std::string, std::string> expected = {
        {"job.des", kLower}, {"JOB.DES", kUpper}, {"JOB.BAK", "their copy"}};
    EXPECT_EQ(Files(), expected);
    EXPECT_EQ(pvtest::ReadBytes(trash / name), pvtest::ReadBytes(dir_ / name));
  }
}

}  // namespace sidefiles
