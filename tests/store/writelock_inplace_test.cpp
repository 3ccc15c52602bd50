// Writers changing records of one project in place in several processes at
// once, with an opening's recovery run meanwhile: no write is undone, and a
// writer killed part way leaves no lock behind (its undo file is put back
// at once by the next opening).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/fileops.h"
#include "platform/prompts.h"
#include "platform/userturn.h"
#include "platform/writelock.h"
#include "store/projectfileio.h"
#include "support/faultwalk.h"
#include "support/killtable.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace inplacelock {

constexpr std::size_t kLen = 12;

// Record `rec` (1-based) holding the count `n`.
std::string Rec(int rec, int n) {
  char buf[kLen + 1];
  std::snprintf(buf, sizeof buf, "R%d:%08d\n", rec, n);
  return std::string(buf, kLen);
}

pid_t Fork(const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  return pid;
}

int Status(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

std::string WriteRecord(const fs::path& project, int rec, int n) {
  return desio::ChangeRecordsInPlace(project.string(), kLen, {rec},
                                     [&](long, char* buf) { Rec(rec, n).copy(buf, kLen); });
}

class InPlaceLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pvtest::IsolateHome();
    dir_ = pvtest::MakeTempDir("inplacelock");
    project_ = dir_ / "proj.des";
    stop_ = pvtest::MakeTempDir("inplacestop") / "stop";
    pvtest::WriteBytes(project_, Rec(1, 0) + Rec(2, 0) + Rec(3, 0));
    SetWriteLockWaits(std::chrono::milliseconds(20000), std::chrono::milliseconds(20000));
  }
  void TearDown() override {
    SetWriteLockWaits({}, {});
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_, project_, stop_;
};

// Two writers, each changing its own record over and over (one through the
// record file's writeInPlace), and the recovery an opening runs: each
// writer reads back its record at once after every write and finds it.
TEST_F(InPlaceLockTest, TwoWritersAndAnOpeningAtOnce) {
  const pid_t opening = Fork([&] {
    while (!fs::exists(stop_)) {
      desio::RecoverInterruptedWrite(project_.string());
      RemoveScratchFilesBeside(project_);
      ::usleep(300);
    }
    return 0;
  });
  std::vector<pid_t> writers;
  for (int rec = 2; rec <= 3; ++rec)
    writers.push_back(Fork([&, rec] {
      int bad = 0;
      for (int n = 1; n <= 80; ++n) {
        std::string why;
        if (rec == 3) {
          desio::RecordFile f;
          if (!f.open(project_.string(), "r+b", kLen) || !f.writeInPlace(rec, Rec(rec, n).c_str()) || !f.close())
            why = f.error().empty() ? "failed" : f.error();
        } else {
          why = WriteRecord(project_, rec, n);
        }
        if (!why.empty()) {
          std::fprintf(stderr, "record %d, write %d: %s\n", rec, n, why.c_str());
          ++bad;
          continue;
        }
        if (pvtest::ReadBytes(project_).substr((rec - 1) * kLen, kLen) != Rec(rec, n)) {
          std::fprintf(stderr, "record %d, write %d undone\n", rec, n);
          ++bad;
        }
      }
      return bad;
    }));
  for (pid_t w : writers) EXPECT_EQ(Status(w), 0);
  pvtest::WriteBytes(stop_, "");
  EXPECT_EQ(Status(opening), 0);
  EXPECT_EQ(pvtest::ReadBytes(project_), Rec(1, 0) + Rec(2, 80) + Rec(3, 80));
  EXPECT_FALSE(fs::exists(desio::UndoFilePath(project_.string())));
}

// Killed at each of its file calls, a writer leaves the record old or new;
// the next opening finds the lock free and puts an undo file's bytes back
// at once.
TEST_F(InPlaceLockTest, KilledWriterIsRecoveredAtOnce) {
  const std::string before = pvtest::ReadBytes(project_);
  const long calls = pvtest::CountFileCalls([&] { WriteRecord(project_, 2, 7); });
  for (long n = 1; n <= calls; ++n) {
    SCOPED_TRACE("killed at file call " + std::to_string(n));
    pvtest::WriteBytes(project_, before);
    pvtest::RunKilledAt(n, [&] { WriteRecord(project_, 2, 5); });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(desio::RecoverInterruptedWrite(project_.string()), "");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    const std::string after = pvtest::ReadBytes(project_);
    EXPECT_TRUE(after == before || after == Rec(1, 0) + Rec(2, 5) + Rec(3, 0)) << after;
    EXPECT_FALSE(fs::exists(desio::UndoFilePath(project_.string())));
  }
}

// A writer of many records killed part way, then another writer of one
// record (another window saving one mark) before any opening: the second
// finds the first's undo file under the lock and puts its records back
// before it writes (it never truncates it); the next opening finds every
// other record old, none half changed, and the second's record as it wrote it.
// Record `rec` of a long project holding the value `n` (12 bytes, any rec
// up to 99999).
std::string LongRec(int rec, int n) {
  char buf[kLen + 1];
  std::snprintf(buf, sizeof buf, "%05d:%05d\n", rec, n);
  return std::string(buf, kLen);
}

TEST_F(InPlaceLockTest, AKilledWritersUndoFileIsRecoveredByTheNextWriter) {
  constexpr int kRecords = 3000;
  std::string before;
  for (int r = 1; r <= kRecords; ++r) before += LongRec(r, 0);
  std::vector<long> all;
  for (long r = 1; r <= kRecords; ++r) all.push_back(r);
  auto changeAll = [&] {
    desio::ChangeRecordsInPlace(project_.string(), kLen, all,
                                [](long rec, char* buf) { LongRec(static_cast<int>(rec), 1).copy(buf, kLen); });
  };
  struct Second {
    const char* name;
    std::function<std::string(const fs::path&)> write;
  };
  const Second seconds[] = {
      {"writeInPlace",
       [](const fs::path& p) {
         desio::RecordFile f;
         if (!f.open(p.string(), "r+b", kLen)) return f.error();
         const std::string rec = LongRec(5, 9);
         if (!f.writeInPlace(5, rec.data())) return f.error();
         return f.close() ? std::string() : f.error();
       }},
      {"ChangeRecordsInPlace",
       [](const fs::path& p) {
         return desio::ChangeRecordsInPlace(p.string(), kLen, {5},
                                            [](long, char* buf) { LongRec(5, 9).copy(buf, kLen); });
       }},
  };
  pvtest::WriteBytes(project_, before);
  const long calls = pvtest::CountFileCalls(changeAll);
  // Every call up to the undo file's completion, then spread over the
  // thousands of record writes and the last calls.
  std::vector<long> killPoints;
  for (long n = 1; n <= std::min(calls, 10L); ++n) killPoints.push_back(n);
  for (long n : {calls / 4, calls / 2, 3 * calls / 4, calls - 2, calls - 1, calls})
    if (n > 10) killPoints.push_back(n);
  for (const Second& second : seconds) {
    int mixed = 0;
    for (const long n : killPoints) {
      SCOPED_TRACE(std::string(second.name) + ", the first killed at file call " + std::to_string(n));
      pvtest::WriteBytes(project_, before);
      std::error_code ec;
      fs::remove(desio::UndoFilePath(project_.string()), ec);
      pvtest::RunKilledAt(n, changeAll);
      EXPECT_EQ(second.write(project_), "");
      EXPECT_EQ(desio::RecoverInterruptedWrite(project_.string()), "");
      const std::string after = pvtest::ReadBytes(project_);
      ASSERT_EQ(after.size(), before.size());
      int changed = 0;
      for (int r = 1; r <= kRecords; ++r) {
        const std::string got = after.substr(static_cast<std::size_t>(r - 1) * kLen, kLen);
        if (r == 5) {
          EXPECT_EQ(got, LongRec(5, 9));
          continue;
        }
        if (got == LongRec(r, 1)) ++changed;
        else EXPECT_EQ(got, LongRec(r, 0)) << "record " << r;
      }
      if (changed != 0 && changed != kRecords - 1) ++mixed;
      EXPECT_TRUE(changed == 0 || changed == kRecords - 1) << changed << " of " << kRecords - 1 << " changed";
      EXPECT_FALSE(fs::exists(desio::UndoFilePath(project_.string())));
    }
    EXPECT_EQ(mixed, 0);
  }
}

// A writer of many records killed part way, then a writer that puts a
// whole new project at the name: through the door (a replacement, whose
// lock puts the undo file's records back first) or by a program that met
// no undo file (a new file renamed over the project). The next opening
// leaves the new project as it was written: an undo file is played only
// onto the file it was made for. Before, the replacement left the undo
// file beside its project, and the opening wrote the old records into it.
TEST_F(InPlaceLockTest, AnUndoFileIsNeverPlayedOverANewProject) {
  constexpr int kRecords = 200;
  std::string before, replaced;
  for (int r = 1; r <= kRecords; ++r) before += LongRec(r, 0);
  for (int r = 1; r <= kRecords + 5; ++r) replaced += LongRec(r, 7);
  std::vector<long> all;
  for (long r = 1; r <= kRecords; ++r) all.push_back(r);
  auto changeAll = [&] {
    desio::ChangeRecordsInPlace(project_.string(), kLen, all,
                                [](long rec, char* buf) { LongRec(static_cast<int>(rec), 1).copy(buf, kLen); });
  };
  struct Later {
    const char* how;
    std::function<std::string()> write;
  };
  const Later laters[] = {
      {"replaced through the door", [&] { return ReplaceFileSafely(project_, replaced, OldVersion::Delete); }},
      {"a new file renamed over it",
       [&] {
         pvtest::WriteBytes(dir_ / "new.des", replaced);
         fs::rename(dir_ / "new.des", project_);
         return std::string();
       }},
  };
  pvtest::WriteBytes(project_, before);
  const long calls = pvtest::CountFileCalls(changeAll);
  for (const Later& later : laters) {
    for (long n = 1; n <= calls; ++n) {
      SCOPED_TRACE(std::string(later.how) + ", the first killed at file call " + std::to_string(n));
      pvtest::WriteBytes(project_, before);
      std::error_code ec;
      fs::remove(desio::UndoFilePath(project_.string()), ec);
      pvtest::RunKilledAt(n, changeAll);
      EXPECT_EQ(later.write(), "");
      EXPECT_EQ(desio::RecoverInterruptedWrite(project_.string()), "");
      EXPECT_TRUE(pvtest::ReadBytes(project_) == replaced);
      EXPECT_FALSE(fs::exists(desio::UndoFilePath(project_.string())));
    }
  }
}

// An undo file is played only over the content it was made for. A change
// of many records killed at each of its file calls, then:
//  - the user copies a backup over the project (the same file, other
//    content: more records): the backup stays whole and the undo file is
//    kept beside it under a name of its own, and the user told. Before, the
//    undo file was played (same device and inode) and cut the backup short.
//  - the folder is copied (as a user backs up a job): the copy, opened, is
//    put back whole from its undo file, and the original is left as the
//    kill left it until its own opening puts it back. Before, the copy's
//    undo file was deleted unplayed (another inode): half a change kept.
TEST_F(InPlaceLockTest, AnUndoFileIsPlayedOnlyOverWhatItWasMadeFor) {
  constexpr int kRecords = 60;
  std::string before, backup;
  for (int r = 1; r <= kRecords; ++r) before += LongRec(r, 0);
  for (int r = 1; r <= kRecords + 9; ++r) backup += LongRec(r, 5);
  std::vector<long> all;
  for (long r = 1; r <= kRecords; ++r) all.push_back(r);
  auto changeAll = [&](const fs::path& project) {
    desio::ChangeRecordsInPlace(project.string(), kLen, all,
                                [](long rec, char* buf) { LongRec(static_cast<int>(rec), 1).copy(buf, kLen); });
  };
  auto prompts = std::make_shared<ScriptedPrompts>();
  InstallPrompts(prompts);
  pvtest::WriteBytes(project_, before);
  const long calls = pvtest::CountFileCalls([&] { changeAll(project_); });
  const fs::path kept = dir_ / "proj.des (not played).undo";
  for (long n = 1; n <= calls; ++n) {
    SCOPED_TRACE("killed at file call " + std::to_string(n) + " of " + std::to_string(calls));
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path(), ec);
    pvtest::WriteBytes(project_, before);
    ASSERT_TRUE(pvtest::RunKilledAt(n, [&] { changeAll(project_); }));
    const bool undoLeft = fs::exists(desio::UndoFilePath(project_.string()));
    const std::string undo = undoLeft ? pvtest::ReadBytes(desio::UndoFilePath(project_.string())) : "";
    const std::string killed = pvtest::ReadBytes(project_);

    // The folder copied, and the copy opened.
    const fs::path copy = dir_.parent_path() / (dir_.filename().string() + "-copy");
    fs::remove_all(copy, ec);
    fs::copy(dir_, copy, fs::copy_options::recursive);
    prompts->asked.clear();
    EXPECT_EQ(desio::RecoverInterruptedWrite((copy / "proj.des").string()), "");
    const std::string copied = pvtest::ReadBytes(copy / "proj.des");
    EXPECT_TRUE(copied == before || (!undoLeft && copied == killed)) << "the copy holds half a change";
    EXPECT_FALSE(fs::exists(copy / ".proj.des.undo"));
    EXPECT_EQ(prompts->messages(), std::vector<std::string>{});
    // The original is the kill's until its own opening.
    EXPECT_EQ(pvtest::ReadBytes(project_), killed);
    fs::remove_all(copy, ec);

    // A backup copied over the project (the same file), then an opening.
    {
      std::FILE* f = std::fopen(project_.c_str(), "r+b");
      ASSERT_NE(f, nullptr);
      std::fwrite(backup.data(), 1, backup.size(), f);
      std::fclose(f);
    }
    prompts->asked.clear();
    EXPECT_EQ(desio::RecoverInterruptedWrite(project_.string()), "");
    EXPECT_TRUE(pvtest::ReadBytes(project_) == backup);
    EXPECT_FALSE(fs::exists(desio::UndoFilePath(project_.string())));
    // A change begun (its undo file whole) leaves its undo file kept and
    // named to the user; one cut short while its undo file was written
    // had touched nothing, and that goes.
    if (undoLeft && killed != before) {
      EXPECT_TRUE(fs::exists(kept));
    }
    if (fs::exists(kept)) {
      EXPECT_EQ(pvtest::ReadBytes(kept), undo);
      ASSERT_EQ(prompts->messages().size(), 1u);
      EXPECT_NE(prompts->messages()[0].find(kept.string()), std::string::npos) << prompts->messages()[0];
      EXPECT_NE(prompts->messages()[0].find(project_.string()), std::string::npos) << prompts->messages()[0];
    }
  }
  InstallPrompts(std::make_shared<ScriptedPrompts>());
}

// An undo file is played only where every block its change touched holds
// the bytes the change wrote there or its old ones. A writer killed at each
// of its file calls; the folder copied and the copy opened (put back), newer
// work saved in the copy over the same records, and the copy put back over
// the original as `cp` does; then the original opened: the newer work stays,
// and an undo file whole at the kill is kept beside it and named. Before,
// the undo file checked only that playing it gave the old content back, and
// cut the newer records off (appended) or wrote the old bytes over them.
TEST_F(InPlaceLockTest, AnUndoFileIsPlayedOnlyOverWhatItsChangeWrote) {
  constexpr int kRecords = 500, kAppended = 1000;
  std::string before, appended, newerAppended;
  for (int r = 1; r <= kRecords; ++r) before += LongRec(r, 0);
  for (int r = kRecords + 1; r <= kRecords + kAppended; ++r) appended += LongRec(r, 1);
  // The newer work differs from the killed change only in its last record
  // appended (a piece far from the first).
  newerAppended = appended.substr(0, appended.size() - kLen) + LongRec(kRecords + kAppended, 2);
  auto setTo = [](int n) { return [n](long rec, char* buf) { LongRec(static_cast<int>(rec), n).copy(buf, kLen); }; };
  auto pastTheEnd = [](const fs::path& p, int n) {
    desio::RecordFile f;
    const std::string rec = LongRec(kRecords + 1, n);
    if (!f.open(p.string(), "r+b", kLen)) return f.error();
    if (!f.writeInPlace(kRecords + 1, rec.data())) return f.error();
    return f.close() ? std::string() : f.error();
  };
  struct Row {
    const char* what;
    std::function<std::string(const fs::path&)> killed, newer;
  };
  const Row rows[] = {
      {"records changed and records appended",
       [&](const fs::path& p) { return desio::ChangeRecordsInPlace(p.string(), kLen, {1, 3}, setTo(1), appended); },
       [&](const fs::path& p) {
         return desio::ChangeRecordsInPlace(p.string(), kLen, {1, 3}, setTo(1), newerAppended);
       }},
      {"a record changed in place, the newer work over the same record",
       [&](const fs::path& p) { return desio::ChangeRecordsInPlace(p.string(), kLen, {2}, setTo(1)); },
       [&](const fs::path& p) { return desio::ChangeRecordsInPlace(p.string(), kLen, {2}, setTo(2)); }},
      {"a record written past the end", [&](const fs::path& p) { return pastTheEnd(p, 1); },
       [&](const fs::path& p) { return pastTheEnd(p, 2); }},
  };
  auto prompts = std::make_shared<ScriptedPrompts>();
  InstallPrompts(prompts);
  const fs::path copy = dir_.parent_path() / (dir_.filename().string() + "-copy");
  const fs::path kept = dir_ / "proj.des (not played).undo";
  for (const Row& row : rows) {
    pvtest::WriteBytes(project_, before);
    ASSERT_EQ(row.killed(project_), "");
    const std::string fresh = pvtest::ReadBytes(project_);
    pvtest::WriteBytes(project_, before);
    const long calls = pvtest::CountFileCalls([&] { row.killed(project_); });
    int keptCount = 0;
    for (long n = 1; n <= calls; ++n) {
      SCOPED_TRACE(std::string(row.what) + ", killed at file call " + std::to_string(n) + " of " +
                   std::to_string(calls));
      std::error_code ec;
      for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path(), ec);
      pvtest::WriteBytes(project_, before);
      ASSERT_TRUE(pvtest::RunKilledAt(n, [&] { row.killed(project_); }));
      const bool undoLeft = fs::exists(desio::UndoFilePath(project_.string()));

      // The folder copied; the copy opened is the old state or the new.
      fs::remove_all(copy, ec);
      fs::copy(dir_, copy, fs::copy_options::recursive);
      prompts->asked.clear();
      EXPECT_EQ(desio::RecoverInterruptedWrite((copy / "proj.des").string()), "");
      const std::string copied = pvtest::ReadBytes(copy / "proj.des");
      EXPECT_TRUE(copied == before || copied == fresh) << "the copy holds half a change";
      EXPECT_EQ(prompts->messages(), std::vector<std::string>{});
      // Newer work saved there, and the copy put back over the original.
      ASSERT_EQ(row.newer(copy / "proj.des"), "");
      const std::string newer = pvtest::ReadBytes(copy / "proj.des");
      {
        std::ofstream out(project_, std::ios::binary | std::ios::trunc);
        out << newer;
      }
      fs::remove_all(copy, ec);

      prompts->asked.clear();
      EXPECT_EQ(desio::RecoverInterruptedWrite(project_.string()), "");
      EXPECT_TRUE(pvtest::ReadBytes(project_) == newer) << "the newer work is lost";
      EXPECT_FALSE(fs::exists(desio::UndoFilePath(project_.string())));
      if (fs::exists(kept)) {
        ++keptCount;
        EXPECT_TRUE(undoLeft);
        ASSERT_EQ(prompts->messages().size(), 1u);
        EXPECT_NE(prompts->messages()[0].find(kept.string()), std::string::npos) << prompts->messages()[0];
      } else {
        EXPECT_EQ(prompts->messages(), std::vector<std::string>{});
      }
    }
    EXPECT_GT(keptCount, 0);
  }
  InstallPrompts(std::make_shared<ScriptedPrompts>());
}

// The kill table of a change that appends records, with the user's steps
// between the kill and the next opening: the folder copied and the copy
// opened, newer work saved there (other records appended), and the copy put
// back over the original with `cp`. The opening leaves what it leaves of
// the old state or the new one: the newer work, never cut off.
TEST_F(InPlaceLockTest, KillTableNewerWorkCopiedBackOverAnAppendingChange) {
  auto prompts = std::make_shared<ScriptedPrompts>();
  InstallPrompts(prompts);
  constexpr int kRecords = 40;
  std::string before, appended, newer;
  for (int r = 1; r <= kRecords; ++r) before += LongRec(r, 0);
  for (int r = kRecords + 1; r <= kRecords + 3; ++r) appended += LongRec(r, 1), newer += LongRec(r, 2);
  const fs::path copy = dir_.parent_path() / (dir_.filename().string() + "-copy");
  auto change = [&](const fs::path& p, const std::string& added) {
    return desio::ChangeRecordsInPlace(p.string(), kLen, {2}, [](long, char* buf) { LongRec(2, 1).copy(buf, kLen); },
                                       added);
  };
  const pvtest::KillRow row{"records changed and appended",
                            [&] {
                              std::error_code ec;
                              for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path(), ec);
                              pvtest::WriteBytes(project_, before);
                            },
                            [&] { change(project_, appended); }};
  const pvtest::NextRun copiedBack{
      "the folder copied, newer work saved in the copy and copied back, then an opening",
      [&] { return desio::RecoverInterruptedWrite(project_.string()); },
      [&] {
        std::error_code ec;
        fs::remove_all(copy, ec);
        fs::copy(dir_, copy, fs::copy_options::recursive);
        desio::RecoverInterruptedWrite((copy / "proj.des").string());
        change(copy / "proj.des", newer);
        const std::string bytes = pvtest::ReadBytes(copy / "proj.des");
        fs::remove_all(copy, ec);
        std::ofstream out(project_, std::ios::binary | std::ios::trunc);
        out << bytes;
      }};
  const auto open = [&] { return desio::RecoverInterruptedWrite(project_.string()); };
  for (const std::string& fault : pvtest::RunKillTable({project_}, row, {copiedBack}, open)) ADD_FAILURE() << fault;
  InstallPrompts(std::make_shared<ScriptedPrompts>());
}

// Undo files of the earlier formats (no owner line, or the one naming
// device and inode) are played only while the file's size and the records
// they would put back agree with what they say: what a writer killed part
// way leaves (the first stretches written, the rest still old). Over other
// content they are kept and named. Before, both were played over anything
// at the name: the project cut to their length and old bytes written over
// its first mark.
TEST_F(InPlaceLockTest, AnUndoFileOfAnEarlierFormatIsPlayedOnlyWhereItAgrees) {
  auto prompts = std::make_shared<ScriptedPrompts>();
  InstallPrompts(prompts);
  std::string before, after;
  for (int r = 1; r <= 4; ++r) before += LongRec(r, 0);
  // Records 1 and 3 were being changed: record 1 written, record 3 not yet.
  std::string half = before;
  LongRec(1, 1).copy(half.data(), kLen);
  std::string other;
  for (int r = 1; r <= 6; ++r) other += LongRec(r, 8);
  std::string sameSize;
  for (int r = 1; r <= 4; ++r) sameSize += LongRec(r, 8);
  auto undoOf = [&](const std::string& head) {
    const std::string len = std::to_string(before.size());
    return head + "PVUNDO 0 " + len + " " + std::to_string(kLen) + "\n" + LongRec(1, 0) + "PVUNDO " +
           std::to_string(2 * kLen) + " " + len + " " + std::to_string(kLen) + "\n" + LongRec(3, 0);
  };
  struct Row {
    const char* what;
    std::string head, file, expected;
    bool played;
  };
  const Row rows[] = {
      {"no owner line, a change cut short", "", half, before, true},
      {"no owner line, nothing written yet", "", before, before, true},
      {"no owner line, another project (longer)", "", other, other, false},
      {"no owner line, another project (same size)", "", sameSize, sameSize, false},
      {"device and inode, a change cut short", "PVUNDOFOR 1 2\n", half, before, true},
      {"device and inode, a backup copied over it", "PVUNDOFOR 1 2\n", other, other, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path(), ec);
    pvtest::WriteBytes(project_, row.file);
    const std::string undo = undoOf(row.head);
    pvtest::WriteBytes(desio::UndoFilePath(project_.string()), undo);
    prompts->asked.clear();
    EXPECT_EQ(desio::RecoverInterruptedWrite(project_.string()), "");
    EXPECT_TRUE(pvtest::ReadBytes(project_) == row.expected);
    EXPECT_FALSE(fs::exists(desio::UndoFilePath(project_.string())));
    if (row.played) {
      EXPECT_EQ(prompts->messages(), std::vector<std::string>{});
    } else {
      EXPECT_EQ(pvtest::ReadBytes(dir_ / "proj.des (not played).undo"), undo);
      ASSERT_EQ(prompts->messages().size(), 1u);
      EXPECT_NE(prompts->messages()[0].find("proj.des (not played).undo"), std::string::npos);
    }
  }
  InstallPrompts(std::make_shared<ScriptedPrompts>());
}

// A project that may not be changed (its write bits off, a read-only disk)
// with a change cut short beside it: nothing is put back, the project is
// read as it stands, and the user is told which file, what was left
// unfinished and where the bytes from before are. Before, the lock's take
// refused the project with the system's reason alone.
TEST_F(InPlaceLockTest, AChangeCutShortWhereNothingCanBePutBackIsNamed) {
  auto prompts = std::make_shared<ScriptedPrompts>();
  InstallPrompts(prompts);
  std::string before;
  for (int r = 1; r <= 20; ++r) before += LongRec(r, 0);
  std::vector<long> all;
  for (long r = 1; r <= 20; ++r) all.push_back(r);
  auto changeAll = [&] {
    desio::ChangeRecordsInPlace(project_.string(), kLen, all,
                                [](long rec, char* buf) { LongRec(static_cast<int>(rec), 1).copy(buf, kLen); });
  };
  pvtest::WriteBytes(project_, before);
  const long calls = pvtest::CountFileCalls(changeAll);
  int met = 0;
  for (long n = 1; n <= calls; ++n) {
    SCOPED_TRACE("killed at file call " + std::to_string(n) + " of " + std::to_string(calls));
    ::chmod(project_.c_str(), 0644);
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path(), ec);
    pvtest::WriteBytes(project_, before);
    ASSERT_TRUE(pvtest::RunKilledAt(n, changeAll));
    const std::string killed = pvtest::ReadBytes(project_);
    const fs::path undo = desio::UndoFilePath(project_.string());
    if (!fs::exists(undo) || killed == before) continue;
    ++met;
    const std::string kept = pvtest::ReadBytes(undo);
    ::chmod(project_.c_str(), 0444);
    prompts->asked.clear();
    NoteUserTurn();  // the user opens it anew
    EXPECT_EQ(desio::RecoverInterruptedWrite(project_.string()), "");
    EXPECT_TRUE(pvtest::ReadBytes(project_) == killed);
    EXPECT_EQ(pvtest::ReadBytes(undo), kept);
    ASSERT_EQ(prompts->messages().size(), 1u);
    const std::string told = prompts->messages()[0];
    EXPECT_NE(told.find(project_.string() + " holds a change made in place that did not finish"), std::string::npos)
        << told;
    EXPECT_NE(told.find(undo.string()), std::string::npos) << told;
  }
  ::chmod(project_.c_str(), 0644);
  EXPECT_GT(met, 0);
  InstallPrompts(std::make_shared<ScriptedPrompts>());
}

}  // namespace inplacelock
