// Every command that changes the project file, walked through each failing
// open, write, flush, rename and close and killed at random file calls in a
// forked child: afterwards the project is byte for byte the old file or the
// complete new one, success is reported only with the new one, and the next
// opening removes what a killed command left beside the project.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/filecalls.h"
#include "platform/prompts.h"
#include "store/descrecord.h"
#include "store/maintenance.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/projectfileio.h"
#include "store/stagedproject.h"
#include "support/faultwalk.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace crashsafety {

constexpr std::size_t kL = kDescRecordLength;

std::string Four(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04d", n);
  return buf;
}

DescRecord MarkRecord(int ssn) {
  DescRecord r;
  ClearRecord(r);
  r.SSN = Four(ssn);
  r.DRCode = "D";
  r.Designation = "MARK " + Four(ssn);
  r.NewText = "DESCRIBED " + Four(ssn) + " IN THE FIELD.";
  r.Latitude = "391520" + Four(ssn);
  r.LatHemi = "N";
  r.Longitude = "0771030" + Four(ssn);
  r.LonHemi = "W";
  r.EndMark = "@";
  return r;
}

std::string HeaderBytes(const std::string& dateSet = "20200105",
                        const std::string& dateRecovered = "20200301") {
  DescRecord r;
  ClearRecord(r);
  r.SSN = "0000";
  r.DateSet = dateSet;
  r.DateRecovered = dateRecovered;
  r.NewText = std::string(34, ' ') + "GPS2024-0170012";
  r.EndMark = "@";
  return std::string(RecordBytes(r));
}

std::string DeletedBytes() {
  DescRecord r;
  ClearRecord(r);
  r.EndMark = "@";
  return std::string(RecordBytes(r));
}

// A project of `marks` marks with SSNs first, first+1, ...; every fifth
// slot deleted when asked.
std::string ProjectBytes(int marks, int first = 1, bool withDeleted = false) {
  std::string bytes = HeaderBytes();
  for (int i = 0; i < marks; ++i) {
    bytes += RecordBytes(MarkRecord(first + i));
    if (withDeleted && i % 5 == 4) bytes += DeletedBytes();
  }
  return bytes;
}

class CrashSafety : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    dir_ = pvtest::MakeTempDir("crash");
    project_ = dir_ / "job.des";
    strDesFileName = project_.string();
    strProgramTitle = "Parvane";
    intAppMajor = 4;
    intAppMinor = 15;
    prompts_ = std::make_shared<ScriptedPrompts>();
    InstallPrompts(prompts_);
  }
  void TearDown() override {
    InstallPrompts(std::make_shared<ScriptedPrompts>());
    ProgramStateTest::TearDown();
  }

  std::string Read() const { return pvtest::ReadBytes(project_); }
  // A refused write of the project: the writer's words, the project's path
  // and the reason, each on a line of its own.
  static bool NamesTheProject(const std::string& said) {
    const std::string lead = std::string(kMsgCouldNotWrite) + "\r\n" + strDesFileName + "\r\n";
    return said.size() > lead.size() && said.rfind(lead, 0) == 0;
  }
  // Names in the project's folder.
  std::set<std::string> Names() const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.insert(e.path().filename().string());
    return out;
  }
  // Scratch files beside the project.
  std::vector<std::string> Scratch() const {
    std::vector<std::string> out;
    for (const std::string& n : Names())
      if (n.rfind(".job.des.", 0) == 0) out.push_back(n);
    return out;
  }
  // Writes `bytes` as the project (removing everything else in its folder)
  // and opens it.
  void Start(const std::string& bytes) {
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    pvtest::WriteBytes(project_, bytes);
    std::string err;
    LoadDesFile(strDesFileName, err);
    ASSERT_EQ(err, "");
    prompts_->asked.clear();
  }

  // The walk of one command. `strict`: a reported failure always leaves the
  // old file (false for commands that re-index after the replacement, whose
  // failure to re-index comes with the complete new file).
  void WalkCommand(const std::function<void()>& restore, const std::function<bool()>& run,
                   bool strict = true,
                   const std::function<void(const pvtest::FaultStep&)>& more = {}) {
    restore();
    const std::string old = Read();
    ASSERT_TRUE(run()) << "the command fails without a fault";
    const std::string fresh = Read();
    ASSERT_NE(fresh, old);
    const long walked = pvtest::WalkFileFaults(restore, run, [&](const pvtest::FaultStep& step) {
      SCOPED_TRACE(step.where());
      const std::string now = Read();
      if (step.succeeded) {
        EXPECT_TRUE(now == fresh) << "success without the new file";
      } else if (strict) {
        EXPECT_TRUE(now == old) << "failure without the old file";
      } else {
        EXPECT_TRUE(now == old || now == fresh) << "neither the old file nor the new one";
      }
      EXPECT_EQ(Scratch(), std::vector<std::string>{});
      // A full disk is named as the cause.
      if (!step.succeeded && step.kind == FileCall::Write) {
        EXPECT_NE(said_.find("Disk full"), std::string::npos) << said_;
      }
      if (more) more(step);
    });
    EXPECT_GE(walked, 4);
  }

  // A few kills at random file calls, each in a forked child; afterwards the
  // project is old or new, and opening it removes the scratch files.
  void KillCommand(const std::function<void()>& restore, const std::function<void()>& run,
                   bool openingIsTheCommand = false) {
    restore();
    const std::string old = Read();
    run();
    const std::string fresh = Read();
    restore();
    const long calls = pvtest::CountFileCalls(run);
    ASSERT_GT(calls, 0);
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("kill points from seed " + std::to_string(seed));
    std::vector<long> points = pvtest::RandomKillPoints(calls, 3, seed);
    points.push_back(calls);  // the last call: everything before it done
    for (long n : points) {
      SCOPED_TRACE("killed at file call " + std::to_string(n) + " of " + std::to_string(calls));
      restore();
      ASSERT_TRUE(pvtest::RunKilledAt(n, run));
      // The next opening puts back a record write cut short and removes the
      // scratch files.
      const std::string killed = Read();
      std::string err;
      LoadDesFile(strDesFileName, err);
      EXPECT_EQ(err, "");
      const std::string now = Read();
      EXPECT_TRUE(now == old || now == fresh);
      if (now == fresh && !openingIsTheCommand) {
        EXPECT_TRUE(killed == fresh) << "the new file only after the command";
      }
      EXPECT_EQ(Scratch(), std::vector<std::string>{});
    }
  }

  fs::path dir_, project_;
  std::shared_ptr<ScriptedPrompts> prompts_;
  std::string said_;  // what the last run told the user
};

// ---- writing one record -------------------------------------------------------

TEST_F(CrashSafety, WritingANewMark) {
  auto restore = [&] { Start(ProjectBytes(40)); };
  std::string err;
  auto run = [&] {
    CurDesc = MarkRecord(41);
    int16_t slot = 0;
    WriteDescRecord(strDesFileName, 41, slot, err);
    said_ = err;
    return err.empty();
  };
  WalkCommand(restore, run, true, [&](const pvtest::FaultStep& step) {
    if (step.succeeded) return;
    EXPECT_TRUE(NamesTheProject(err)) << err;
    EXPECT_EQ(intSSNIndex[41], 0);
    EXPECT_EQ(intHighSSN, 40);
    // The project still opens: no partial record at its end.
    std::string openError;
    LoadDesFile(strDesFileName, openError);
    EXPECT_EQ(openError, "");
  });
  KillCommand(restore, [&] { run(); });
}

TEST_F(CrashSafety, WritingAnExistingMarkAndTheHeader) {
  for (int ssn : {17, 0}) {
    SCOPED_TRACE(ssn);
    auto restore = [&] { Start(ProjectBytes(40)); };
    std::string err;
    auto run = [&] {
      CurDesc = ssn == 0 ? DescRecord{} : MarkRecord(ssn);
      if (ssn == 0) {
        ClearRecord(CurDesc);
        CurDesc.SSN = "0000";
      }
      // New bytes from the first field to the last.
      CurDesc.NewText = "REWRITTEN";
      CurDesc.HistText = "TAIL FIELD CHANGED TOO";
      int16_t slot = 0;
      WriteDescRecord(strDesFileName, ssn, slot, err);
      said_ = err;
      return err.empty();
    };
    WalkCommand(restore, run, true, [&](const pvtest::FaultStep& step) {
      if (!step.succeeded) {
        EXPECT_TRUE(NamesTheProject(err)) << err;
      }
    });
    KillCommand(restore, [&] { run(); });
  }
}

// A folder where no undo file may be made (the project file itself being
// writable) refuses the record: written without its undo, a kill or a full
// disk in the middle of it would leave half a record no opening repairs.
TEST_F(CrashSafety, WritingWhereNoUndoFileMayBeMade) {
  Start(ProjectBytes(5));
  const std::string old = Read();
  for (int ssn : {6, 3}) {
    SCOPED_TRACE(ssn);
    CurDesc = MarkRecord(ssn);
    CurDesc.NewText = "NOT WRITTEN";
    int16_t slot = 0;
    std::string err;
    {
      // The second open is the undo file's (the first, the project's).
      FileFault fault(FileCall::Open, 2, EACCES);
      WriteDescRecord(strDesFileName, ssn, slot, err);
      EXPECT_TRUE(fault.fired());
    }
    EXPECT_TRUE(NamesTheProject(err)) << err;
    EXPECT_TRUE(Read() == old);
    EXPECT_EQ(Names(), std::set<std::string>{"job.des"});
  }
  EXPECT_EQ(intSSNIndex[6], 0);
}

// The undo file that cannot be removed after the record is written would
// put the old record back at the next opening: the write is a failure, the
// old record is back at once, and the next opening leaves it so.
TEST_F(CrashSafety, AnUndoFileThatCannotBeRemovedFailsTheWrite) {
  for (int ssn : {41, 17}) {
    SCOPED_TRACE(ssn);
    Start(ProjectBytes(40));
    const std::string old = Read();
    CurDesc = MarkRecord(ssn);
    CurDesc.NewText = "SAVED OR NOT";
    int16_t slot = 0;
    std::string err;
    {
      FileFault fault(FileCall::Unlink, 1, EIO);
      WriteDescRecord(strDesFileName, ssn, slot, err);
      EXPECT_TRUE(fault.fired());
    }
    EXPECT_TRUE(NamesTheProject(err)) << err;
    EXPECT_TRUE(Read() == old);
    std::string openError;
    LoadDesFile(strDesFileName, openError);
    EXPECT_EQ(openError, "");
    EXPECT_TRUE(Read() == old);
    EXPECT_EQ(Names(), std::set<std::string>{"job.des"});
  }
  // The same for several records changed as one.
  Start(ProjectBytes(10));
  const std::string old = Read();
  {
    FileFault fault(FileCall::Unlink, 1, EIO);
    EXPECT_EQ(desio::ChangeRecordsInPlace(strDesFileName, kL, {2, 5}, [](long, char* buf) { buf[20] = 'X'; }),
              "Input/output error");
    EXPECT_TRUE(fault.fired());
  }
  EXPECT_TRUE(Read() == old);
  EXPECT_EQ(Names(), std::set<std::string>{"job.des"});
}

// Several records changed in place as one change (Replace All): all of them
// or none, and only the bytes that change are written.
TEST_F(CrashSafety, ChangingSeveralRecordsInPlace) {
  auto restore = [&] { Start(ProjectBytes(30)); };
  const std::vector<long> recNos = {3, 9, 10, 31};
  auto run = [&] {
    said_ = desio::ChangeRecordsInPlace(strDesFileName, kL, recNos, [](long recNo, char* buf) {
      DescRecord r;
      std::memcpy(&r, buf, kL);
      r.NewText = "CHANGED IN PLACE " + Four(static_cast<int>(recNo));
      r.ProgVersion = "4.15";
      std::memcpy(buf, &r, kL);
    });
    return said_.empty();
  };
  WalkCommand(restore, run);
  KillCommand(restore, [&] { run(); });
  restore();
  ASSERT_TRUE(run());
  DescRecord r;
  SetRecordBytes(r, std::string_view(Read()).substr(30 * kL, kL));
  EXPECT_EQ(r.NewText.trimmed(), "CHANGED IN PLACE 0031");
  // A record beyond the end changes nothing.
  restore();
  const std::string before = Read();
  EXPECT_EQ(desio::ChangeRecordsInPlace(strDesFileName, kL, {2, 99}, [](long, char* buf) { buf[0] = 'X'; }),
            "Input past end of file");
  EXPECT_TRUE(Read() == before);
  EXPECT_EQ(Scratch(), std::vector<std::string>{});
}

// An import's marks staged in memory and written as one change: records
// changed in place and new ones appended are all there or none, and a
// failure puts the SSN index back too.
TEST_F(CrashSafety, CommittingStagedMarks) {
  auto restore = [&] { Start(ProjectBytes(30)); };
  auto run = [&] {
    StagedProject staged;
    if (!staged.Open(strDesFileName).empty()) return false;
    int16_t slot = 0;
    std::string err;
    for (int ssn : {4, 31, 17, 32}) {
      CurDesc = MarkRecord(ssn);
      CurDesc.NewText = "STAGED " + Four(ssn);
      staged.WriteDescRecord(ssn, slot, err);
      if (!err.empty()) return false;
    }
    said_ = staged.Commit();
    if (!said_.empty()) {
      EXPECT_TRUE(NamesTheProject(said_)) << said_;
      EXPECT_EQ(intHighSSN, 30);
      EXPECT_EQ(intSSNIndex[31], 0);
    }
    return said_.empty();
  };
  WalkCommand(restore, run);
  KillCommand(restore, [&] { run(); });
  restore();
  ASSERT_TRUE(run());
  const std::string now = Read();
  ASSERT_EQ(now.size(), 33 * kL);
  DescRecord r;
  SetRecordBytes(r, std::string_view(now).substr(32 * kL, kL));
  EXPECT_EQ(r.NewText.trimmed(), "STAGED 0032");
  SetRecordBytes(r, std::string_view(now).substr(4 * kL, kL));
  EXPECT_EQ(r.NewText.trimmed(), "STAGED 0004");
  EXPECT_EQ(intSSNIndex[32], 33);
  EXPECT_EQ(intHighSSN, 32);
}

TEST_F(CrashSafety, DeletingAMark) {
  auto restore = [&] { Start(ProjectBytes(40)); };
  auto run = [&] {
    std::string err;
    WriteRecordForSsn(strDesFileName, 23, err);
    said_ = err;
    return err.empty();
  };
  WalkCommand(restore, run);
  KillCommand(restore, [&] { run(); });
}

// ---- whole-project commands ---------------------------------------------------------

TEST_F(CrashSafety, Renumbering) {
  const fs::path listing = dir_ / "renumber.lst";
  const std::string oldListing = "an earlier listing\r\n";
  const fs::path csv = dir_ / "01_RENUMBER.csv";
  auto restore = [&] {
    Start(ProjectBytes(40, 1, true));
    pvtest::WriteBytes(listing, oldListing);
  };
  auto run = [&] {
    std::string err;
    RenumberSsns(100, err, listing.string());
    said_ = err;
    return err.empty();
  };
  WalkCommand(restore, run, true, [&](const pvtest::FaultStep& step) {
    // The project and its report agree: all old or all new.
    if (step.succeeded) {
      EXPECT_NE(pvtest::ReadBytes(listing), oldListing);
      EXPECT_TRUE(fs::exists(csv));
    } else {
      EXPECT_EQ(pvtest::ReadBytes(listing), oldListing);
      EXPECT_FALSE(fs::exists(csv));
    }
    std::set<std::string> names = Names();
    names.erase("01_RENUMBER.csv");
    EXPECT_EQ(names, (std::set<std::string>{"job.des", "renumber.lst"}));
  });
  KillCommand(restore, [&] { run(); });

  // A kill at any file call, and the next opening: the project, the listing
  // and the CSV are all old or all new.
  restore();
  const std::string old = Read();
  const long calls = pvtest::CountFileCalls([&] { run(); });
  const std::string fresh = Read();
  for (long n = 1; n <= calls; ++n) {
    SCOPED_TRACE("killed at file call " + std::to_string(n) + " of " + std::to_string(calls));
    restore();
    ASSERT_TRUE(pvtest::RunKilledAt(n, [&] { run(); }));
    std::string err;
    LoadDesFile(strDesFileName, err);
    EXPECT_EQ(err, "");
    const std::string now = Read();
    if (now == fresh) {
      EXPECT_NE(pvtest::ReadBytes(listing), oldListing);
      EXPECT_TRUE(fs::exists(csv));
    } else {
      EXPECT_TRUE(now == old);
      EXPECT_EQ(pvtest::ReadBytes(listing), oldListing);
      EXPECT_FALSE(fs::exists(csv));
    }
    EXPECT_EQ(Scratch(), std::vector<std::string>{});
  }
}

TEST_F(CrashSafety, Merging) {
  const fs::path other = dir_ / "other.des";
  auto restore = [&] {
    Start(ProjectBytes(40));
    // SSNs 38-45: 41 to 45 are new to the project.
    pvtest::WriteBytes(other, ProjectBytes(8, 38));
  };
  auto run = [&] {
    prompts_->asked.clear();
    MergeDesFile(other.string(), AskUser());
    const std::vector<std::string> shown = prompts_->messages();
    said_ = shown.empty() ? std::string() : shown.back();
    return !shown.empty() && shown.front() == "Files merged!";
  };
  WalkCommand(restore, run, true, [&](const pvtest::FaultStep& step) {
    const std::vector<std::string> shown = prompts_->messages();
    ASSERT_FALSE(shown.empty());
    // A failure shows its cause (and only once).
    if (!step.succeeded) {
      EXPECT_EQ(shown.size(), 1u);
    }
    EXPECT_EQ(pvtest::ReadBytes(other), ProjectBytes(8, 38));
  });
  KillCommand(restore, [&] { run(); });
}

TEST_F(CrashSafety, MergingShowsAFullDisk) {
  const fs::path other = dir_ / "other.des";
  Start(ProjectBytes(10));
  pvtest::WriteBytes(other, ProjectBytes(8, 38));
  {
    FileFault fault(FileCall::Write, 5);
    MergeDesFile(other.string(), AskUser());
  }
  EXPECT_EQ(prompts_->messages(), std::vector<std::string>{"\r\nDisk full"});
  EXPECT_EQ(Read(), ProjectBytes(10));
}

TEST_F(CrashSafety, Compressing) {
  auto restore = [&] { Start(ProjectBytes(40, 1, true)); };
  auto run = [&] {
    std::string err;
    CompressDesFile(strDesFileName, err);
    said_ = err;
    return err.empty();
  };
  WalkCommand(restore, run, false);
  KillCommand(restore, [&] { run(); });
}

TEST_F(CrashSafety, Repairing) {
  std::string damaged = ProjectBytes(40);
  damaged.erase(5 * kL + 100, 1);  // the sixth record loses a byte
  damaged += "trailing bytes";
  auto restore = [&] {
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    pvtest::WriteBytes(project_, damaged);
  };
  auto run = [&] {
    int32_t count = 0;
    std::string kept, err;
    RepairDesFile(count, kept, err);
    said_ = err;
    return err.empty();
  };
  WalkCommand(restore, run);
  // (A damaged project does not open, so the kill test clears up itself.)
  restore();
  run();
  const std::string fresh = Read();
  restore();
  const long calls = pvtest::CountFileCalls(run);
  for (long n : pvtest::RandomKillPoints(calls, 3)) {
    SCOPED_TRACE(n);
    restore();
    ASSERT_TRUE(pvtest::RunKilledAt(n, [&] { run(); }));
    const std::string now = Read();
    EXPECT_TRUE(now == damaged || now == fresh);
  }
}

TEST_F(CrashSafety, ConvertingAllToRecoveries) {
  auto restore = [&] { Start(ProjectBytes(40)); };
  auto run = [&] {
    std::string err;
    ConvertAllToRecoveries(strDesFileName, err);
    said_ = err;
    return err.empty();
  };
  WalkCommand(restore, run);
  KillCommand(restore, [&] { run(); });
}

TEST_F(CrashSafety, ConvertingAnOldLayoutProject) {
  // Eleven records of the old layout (5,783 bytes each), each a little
  // different.
  std::string oldLayout;
  for (int i = 0; i < 11; ++i) {
    std::string rec(5783, ' ');
    rec.replace(0, 4, Four(i));
    oldLayout += rec;
  }
  auto restore = [&] {
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    pvtest::WriteBytes(project_, oldLayout);
  };
  auto run = [&] {
    std::string err;
    LoadDesFile(strDesFileName, err);
    said_ = err;
    return err.empty();
  };
  WalkCommand(restore, run, false);
  KillCommand(restore, [&] { run(); }, true);
}

// What a killed command leaves beside the project goes at the next opening;
// other files of the folder stay. A scratch file of a name with no file
// there may be the only whole copy of that file: it is given a name the
// user sees (and named), never removed.
TEST_F(CrashSafety, OpeningRemovesScratchFilesOfThatProjectOnly) {
  Start(ProjectBytes(3));
  pvtest::WriteBytes(dir_ / ".job.des.0123abcd.tmp", "left by a kill");
  pvtest::WriteBytes(dir_ / ".other.des.0123abcd.tmp", "another project's");
  pvtest::WriteBytes(dir_ / ".job.des.notmine.tmp", "not a scratch name");
  pvtest::WriteBytes(dir_ / "job.des.bak", "the user's own");
  std::string err;
  LoadDesFile(strDesFileName, err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(Names(), (std::set<std::string>{".job.des.notmine.tmp", "other (found copy).des", "job.des",
                                            "job.des.bak"}));
  EXPECT_EQ(pvtest::ReadBytes(dir_ / "other (found copy).des"), "another project's");
}

}  // namespace crashsafety
