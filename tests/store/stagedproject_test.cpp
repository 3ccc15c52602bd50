// A staged project answers as the scanning procedures answer on the file
// once its staged records are written: the same records found by PID,
// designation and SSN, the same SSN index; Commit writes exactly that file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "store/descrecord.h"
#include "store/projectfile.h"
#include "store/stagedproject.h"
#include "support/otherprogram.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace {

DescRecord StagedMark(const std::string& ssn, const char* pid, const char* designation) {
  DescRecord r;
  ClearRecord(r);
  r.SSN = ssn;
  r.PID = pid;
  r.Designation = designation;
  return r;
}

std::string StagedSsnText(int ssn) {
  char text[8];
  std::snprintf(text, sizeof text, "%04d", ssn);
  return text;
}

class Staged : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    strDesFileName = (pvtest::MakeTempDir("staged") / "job.des").string();
    std::string bytes;
    for (const DescRecord& r :
         {StagedMark("0000", "", ""), StagedMark("0001", "AB1234", "SMITH"),
          StagedMark("0002", "AB1234", "  SMITH  "),  // same PID and designation again
          StagedMark("    ", "", ""),                  // a deleted slot
          StagedMark("0004", "", "JONES"), StagedMark("0005", "CD5678", "")})
      bytes += RecordBytes(r);
    pvtest::WriteBytes(strDesFileName, bytes);
    std::string error;
    LoadDesFile(strDesFileName, error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(staged_.Open(strDesFileName), "");
  }

  // What every query answers: flag or error text, and the record found.
  std::vector<std::string> StagedAnswers() {
    std::vector<std::string> out;
    for (const std::string& pid : pids_) {
      int16_t flag = 1;
      ClearDescRecord();
      staged_.FindRecordByPid(flag, pid);
      out.push_back(std::to_string(flag) + (flag == 0 ? std::string(RecordBytes(CurDesc)) : ""));
    }
    for (const std::string& d : designations_) {
      std::string error;
      ClearDescRecord();
      staged_.FindMarkByDesignation(d, error);
      out.push_back(error + (error.empty() ? std::string(RecordBytes(CurDesc)) : ""));
    }
    for (int ssn = 0; ssn <= 14; ++ssn) {
      int16_t flag = 1;
      ClearDescRecord();
      staged_.ReadDescRecord(flag, ssn);
      out.push_back(std::to_string(flag) + (flag == 0 ? std::string(RecordBytes(CurDesc)) : ""));
    }
    return out;
  }
  std::vector<std::string> ScannedAnswers() {
    std::vector<std::string> out;
    for (const std::string& pid : pids_) {
      int16_t flag = 1;
      ClearDescRecord();
      FindRecordByPid(flag, pid);
      out.push_back(std::to_string(flag) + (flag == 0 ? std::string(RecordBytes(CurDesc)) : ""));
    }
    for (const std::string& d : designations_) {
      std::string error;
      ClearDescRecord();
      FindMarkByDesignation(d, error);
      out.push_back(error + (error.empty() ? std::string(RecordBytes(CurDesc)) : ""));
    }
    for (int ssn = 0; ssn <= 14; ++ssn) {
      int16_t flag = 1;
      ClearDescRecord();
      ReadDescRecord(strDesFileName, flag, ssn);
      out.push_back(std::to_string(flag) + (flag == 0 ? std::string(RecordBytes(CurDesc)) : ""));
    }
    return out;
  }

  // Commits and checks the file against what the staged project answered,
  // and the SSN index against a fresh indexing of the file.
  void CommitAndCompare() {
    const std::vector<std::string> before = StagedAnswers();
    const auto index = intSSNIndex;
    const int16_t low = intLowSSN, high = intHighSSN;
    ASSERT_EQ(staged_.Commit(), "");
    EXPECT_TRUE(ScannedAnswers() == before);
    EXPECT_TRUE(StagedAnswers() == before);
    std::string error;
    IndexDesFile(strDesFileName, error);
    ASSERT_EQ(error, "");
    for (int s = 1; s <= kMaxSsn; ++s) ASSERT_EQ(intSSNIndex[s], index[s]) << s;
    EXPECT_EQ(intLowSSN, low);
    EXPECT_EQ(intHighSSN, high);
  }

  void Write(int ssn, const char* pid, const char* designation) {
    CurDesc = StagedMark(StagedSsnText(ssn), pid, designation);
    int16_t slot = 0;
    std::string error;
    staged_.WriteDescRecord(ssn, slot, error);
    ASSERT_EQ(error, "");
  }

  StagedProject staged_;
  const std::vector<std::string> pids_ = {"AB1234", "CD5678", "EF9012", "      ", "", "AB123"};
  const std::vector<std::string> designations_ = {"SMITH", " SMITH ", "JONES", "", "NONE", "NEW"};
};

TEST_F(Staged, FindsWhatTheScansFind) {
  EXPECT_TRUE(StagedAnswers() == ScannedAnswers());
  EXPECT_EQ(staged_.MarkCount(), 5);
}

TEST_F(Staged, StagedWritesAreFoundAndCommitted) {
  const std::string before = pvtest::ReadBytes(strDesFileName);
  Write(1, "EF9012", "RENAMED");  // the first SMITH and AB1234 move on to record 3
  Write(6, "AB1234", "NEW");      // appended after an existing AB1234
  Write(2, "", "");               // the second AB1234 goes: the new one is found
  EXPECT_EQ(pvtest::ReadBytes(strDesFileName), before) << "nothing is written before Commit";
  EXPECT_EQ(intHighSSN, 6);
  CommitAndCompare();

  // Rounds of rewrites and appends with a fixed seed.
  std::mt19937 random(7);
  const char* pids[] = {"AB1234", "CD5678", "EF9012", ""};
  const char* names[] = {"SMITH", "JONES", "NEW", ""};
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < 12; ++i) Write(static_cast<int>(random() % 14) + 1, pids[random() % 4], names[random() % 4]);
    CommitAndCompare();
  }
}

// The other program deletes and compresses, or adds a mark, while marks are
// staged: Commit puts each staged record at the record that holds its SSN
// in the file as it is then, and asks about a staged SSN the file now holds
// that it did not hold at Open.
TEST_F(Staged, CommitTakesTheRecordNumbersOfTheFileAsItIsThen) {
  struct Case {
    const char* name;
    std::function<std::string()> other;
    bool answer;             // to the question about SSNs taken meanwhile
    int askedWith;           // -1: not asked
    const char* error;       // what Commit returns
    std::vector<std::string> marks;  // the file after, in file order: SSN and designation
  } cases[] = {
      {"nothing between", [] { return std::string(); }, true, -1, "",
       {"0001 SMITH", "0002 TWO", "    ", "0004 JONES", "0005", "0006 SIX"}},
      {"0001 deleted and compressed", [] { return pvtest::DeleteAndCompress({1}); }, true, -1, "",
       {"0002 TWO", "0004 JONES", "0005", "0006 SIX"}},
      {"0006 added, replaced", [] { return pvtest::AppendMark(6, "OTHER"); }, true, 2, "",
       {"0001 SMITH", "0002 TWO", "    ", "0004 JONES", "0005", "0006 SIX"}},
      {"0006 added, kept", [] { return pvtest::AppendMark(6, "OTHER"); }, false, 2, "",
       {"0001 SMITH", "0002 SMITH", "    ", "0004 JONES", "0005", "0006 OTHER"}},
      {"cut short", [] {
         std::string bytes = pvtest::ReadBytes(strDesFileName);
         pvtest::WriteBytes(strDesFileName, bytes.substr(0, bytes.size() - 10));
         return std::string();
       },
       true, -1, "Could not read", {}},
      {"emptied", [] {
         pvtest::WriteBytes(strDesFileName, "");
         return std::string();
       },
       true, -1, kMsgCouldNotWrite, {}},
      {"renamed", [] {
         std::filesystem::rename(strDesFileName, strDesFileName + ".moved");
         return std::string();
       },
       true, -1, kMsgCouldNotWrite, {}},
  };
  for (const Case& c : cases) {
    SetUp();
    Write(2, "", "TWO");
    Write(6, "", "SIX");
    pvtest::AgeFile(strDesFileName);
    ASSERT_EQ(pvtest::AsTheOtherProgram(strDesFileName, c.other), "") << c.name;
    const std::string between =
        std::filesystem::exists(strDesFileName) ? pvtest::ReadBytes(strDesFileName) : std::string();
    int asked = -1;
    std::string named;
    bool declined = false;
    const std::string error = staged_.Commit(
        [&](const std::map<int, std::string>& held) {
          asked = static_cast<int>(held.size());
          for (const auto& [ssn, designation] : held) named += "[" + std::to_string(ssn) + " " + designation + "]";
          return c.answer;
        },
        &declined);
    EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << c.name << ": " << error;
    EXPECT_EQ(asked, c.askedWith) << c.name;
    // The question names the marks the file holds at the staged SSNs now.
    if (c.askedWith >= 0) {
      EXPECT_EQ(named, "[2 SMITH][6 OTHER]") << c.name;
    }
    EXPECT_EQ(declined, !c.answer && c.askedWith >= 0) << c.name;
    if (!error.empty()) {
      EXPECT_NE(error.find(strDesFileName), std::string::npos) << c.name << ": " << error;
      EXPECT_EQ(std::filesystem::exists(strDesFileName) ? pvtest::ReadBytes(strDesFileName) : std::string(), between)
          << c.name;
      continue;
    }
    const std::string bytes = pvtest::ReadBytes(strDesFileName);
    std::vector<std::string> marks;
    for (std::size_t at = kDescRecordLength; at + kDescRecordLength <= bytes.size(); at += kDescRecordLength) {
      DescRecord r;
      std::memcpy(&r, bytes.data() + at, kDescRecordLength);
      const std::string d = r.Designation.trimmed();
      marks.push_back(r.SSN.str() + (d.empty() ? "" : " " + d));
    }
    EXPECT_EQ(marks, c.marks) << c.name;
  }
}

// A project without its header (File New's project data cancelled: no file,
// or blank bytes in its place) takes no marks: its imports once began it
// with a mark or a blank record.
TEST_F(Staged, EmptyAndMissingProjects) {
  strDesFileName = (pvtest::MakeTempDir("staged_none") / "none.des").string();
  const std::string refusal =
      std::string(kMsgCouldNotWrite) + "\r\n" + strDesFileName + "\r\n" + kMsgProjectHeaderMissing;
  EXPECT_EQ(staged_.Open(strDesFileName), refusal);
  EXPECT_FALSE(std::filesystem::exists(strDesFileName));
  const std::string blankHeader = std::string(kDescRecordLength, '\0');
  pvtest::WriteBytes(strDesFileName, blankHeader);
  EXPECT_EQ(staged_.Open(strDesFileName), refusal);
  EXPECT_EQ(pvtest::ReadBytes(strDesFileName), blankHeader);
  int16_t flag = 1;
  staged_.FindRecordByPid(flag, "AB1234");
  EXPECT_EQ(flag, 2);
  std::string error;
  staged_.FindMarkByDesignation("SMITH", error);
  EXPECT_EQ(error, "Point Not Found");
}

}  // namespace
