#pragma once
// Scaffolding of the raw-file translator tests: a job folder and a support
// folder in a clean home, the leveling defaults the records read, scripted
// prompts, and expected records built column by column.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "leveling/translate/leveldefaults.h"
#include "platform/prompts.h"
#include "projectforms/projectheader.h"
#include "store/programwide.h"
#include "support/columns.h"
#include "support/faultwalk.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace rawtest {

namespace fs = std::filesystem;

// A line of texts each placed at its 1-based column, blanks between.
inline std::string Place(std::initializer_list<std::pair<int, std::string>> parts) {
  std::string line;
  for (const auto& [column, text] : parts) {
    EXPECT_LE(line.size(), static_cast<std::size_t>(column - 1)) << "overlap at column " << column;
    line.resize(static_cast<std::size_t>(column - 1), ' ');
    line += text;
  }
  return line;
}

// One expected record and its CR LF.
inline std::string Rec(std::initializer_list<std::pair<int, std::string>> parts) {
  return Place(parts) + "\r\n";
}

using pvtest::EquipmentLine;

// A field file's text with columns `first`-`last` of its records that
// begin `head` made blank (the line then ends after its last field that is
// not blank): what the file holds when a raw file left those fields blank.
inline std::string Blanked(const std::string& lvl, const std::string& head, int first, int last) {
  std::string out;
  std::size_t at = 0;
  while (at < lvl.size()) {
    std::size_t end = lvl.find("\r\n", at);
    if (end == std::string::npos) end = lvl.size();
    std::string line = lvl.substr(at, end - at);
    if (line.rfind(head, 0) == 0) {
      for (int c = first; c <= last && static_cast<std::size_t>(c) <= line.size(); ++c)
        line[static_cast<std::size_t>(c - 1)] = ' ';
      line.erase(line.find_last_not_of(' ') + 1);
    }
    out += line + (end < lvl.size() ? "\r\n" : "");
    at = end + 2;
  }
  return out;
}

// The lines with an empty and a blank line ahead, an empty line after each
// and two empty lines at the end: what a translator passes over.
inline std::vector<std::string> Spaced(const std::vector<std::string>& lines) {
  std::vector<std::string> out = {"", "   "};
  for (const std::string& line : lines) {
    out.push_back(line);
    out.push_back("");
  }
  out.push_back("");
  return out;
}

class TranslatorTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    pvtest::IsolateHome();
    job = pvtest::MakeTempDir("job");
    support = pvtest::MakeTempDir("support");
    strSupportPath = support.string() + "/";
    strProjVOrder = "1";
    strProjVClass = "2";
    LevelingDefaults& d = LvlDefaults();
    d.txtInstCode = "221";
    d.txtStadiaF = "100";
    d.cboStadiaCode = "F";
    d.txtRod1Code = "331";
    d.txtRod2Code = "332";
    d.cboUnits = "CM";
    d.cboColApp = "Y";
    d.cboTimeZone = "R";
    d.txtLProbeHt = "0.5";
    d.txtUProbeHt = "1.5";
    prompts = std::make_shared<ScriptedPrompts>();
    InstallPrompts(prompts);
    lvl = (job / "line1.lvl").string();
    err = (job / "line1_raw.err").string();
  }
  void TearDown() override {
    InstallPrompts(std::make_shared<ScriptedPrompts>());
    ProgramStateTest::TearDown();
  }
  void Support(const std::string& name, const std::string& bytes) {
    pvtest::WriteBytes(support / name, bytes);
  }
  std::string Lvl() const { return pvtest::ReadBytes(lvl); }
  std::string Listing() const { return pvtest::ReadBytes(err); }

  // Walks `translate` through every failing file call after one clean run:
  // success only with the complete new field file and listing, otherwise
  // the old ones (or, past the field file's replacement, the new field file
  // and the old listing) with a message; then kills it at every file call.
  // `again` readies each run.
  void WalkOutputFaults(const std::function<void()>& translate,
                        const std::function<void()>& again = [] {}, int failWith = 0) {
    again();
    translate();
    ASSERT_EQ(ErrMsg, "");
    const std::string fresh = Lvl(), freshListing = Listing();
    const long walked = pvtest::WalkFileFaults(
        [&] {
          pvtest::WriteBytes(lvl, "old\r\n");
          pvtest::WriteBytes(err, "old listing\r\n");
          again();
        },
        [&] {
          translate();
          return ErrMsg.empty();
        },
        [&](const pvtest::FaultStep& step) {
          if (step.succeeded) {
            EXPECT_EQ(Lvl(), fresh) << step.where();
            EXPECT_EQ(Listing(), freshListing) << step.where();
          } else {
            EXPECT_EQ(ErrMsg.rfind("Unable to create ", 0), 0u) << step.where();
            EXPECT_TRUE(Lvl() == "old\r\n" || Lvl() == fresh) << step.where();
            EXPECT_EQ(Listing(), "old listing\r\n") << step.where();
          }
        },
        100000, failWith);
    EXPECT_GT(walked, 4);
    // Killed at any file call: the old field file or the complete new one.
    again();
    const long calls = pvtest::CountFileCalls(translate);
    EXPECT_GT(calls, 4);
    for (long n = 1; n <= calls; ++n) {
      pvtest::WriteBytes(lvl, "old\r\n");
      again();
      EXPECT_TRUE(pvtest::RunKilledAt(n, translate)) << "kill #" << n;
      EXPECT_TRUE(Lvl() == "old\r\n" || Lvl() == fresh) << "kill #" << n;
    }
  }

  // Translates `whole` cut at every byte from `from` up to `to` (the file
  // ends there, with the old field file in place): the raw file keeps its
  // bytes, and the translation either fails naming a line and leaves the
  // old field file, or succeeds, writing the field file with `setupsBefore`
  // S records, and says in LeftOutNotice, and at the end of the listing,
  // which line the file ends inside and what was left out. Returns how many
  // cuts did the latter. `again` readies each run.
  long WalkCuts(const std::string& whole, std::size_t from, std::size_t to, int setupsBefore,
                const std::function<void()>& translate, const std::function<void()>& again = [] {}) {
    const std::string notComplete =
        "\r\nThe .lvl file was written with what comes before it; it is not complete.";
    long leftOut = 0;
    for (std::size_t cut = from; cut < to; ++cut) {
      SCOPED_TRACE("cut at " + std::to_string(cut) + ": \"" + whole.substr(0, cut).substr(cut > 40 ? cut - 40 : 0) + "\"");
      const std::string bytes = whole.substr(0, cut);
      pvtest::WriteBytes(raw, bytes);
      pvtest::WriteBytes(lvl, "old\r\n");
      again();
      translate();
      EXPECT_EQ(pvtest::ReadBytes(raw), bytes);
      if (!LeftOutNotice.empty()) {
        ++leftOut;
        EXPECT_EQ(ErrMsg, "");
        EXPECT_EQ(LeftOutNotice.rfind("Line ", 0), 0u) << LeftOutNotice;
        if (!LeftOutNotice.ends_with(notComplete) || LeftOutNotice.size() == notComplete.size()) {
          ADD_FAILURE() << LeftOutNotice;
          continue;
        }
        const std::string said = LeftOutNotice.substr(0, LeftOutNotice.size() - notComplete.size());
        EXPECT_NE(said.find("the file ends inside"), std::string::npos) << said;
        EXPECT_TRUE(Listing().ends_with(said + "\r\n")) << Listing();
        int setups = 0;
        const std::string written = Lvl();
        for (std::size_t at = 0; at < written.size(); at = written.find('\n', at) + 1) {
          if (written[at] == 'S') ++setups;
          if (written.find('\n', at) == std::string::npos) break;
        }
        EXPECT_EQ(setups, setupsBefore) << written;
      } else {
        EXPECT_EQ(ErrMsg.rfind("Line ", 0), 0u) << ErrMsg;
        EXPECT_EQ(Lvl(), "old\r\n") << ErrMsg;
      }
    }
    return leftOut;
  }

  // `translate` (its answers set) run with the field file's folder
  // read-only: the folder's first open fails as a read-only file system
  // makes it fail (for root too). The translation fails before it asks
  // anything, and the old field file stays.
  void ExpectReadOnlyFolderFailsFirst(const std::function<void()>& translate) {
    pvtest::WriteBytes(lvl, "old\r\n");
    prompts->asked.clear();
    {
      FileFault readOnly(FileCall::Open, 1, EROFS);
      translate();
      EXPECT_TRUE(readOnly.fired());
    }
    EXPECT_EQ(ErrMsg, "Unable to create " + lvl + "!\r\nUnable to write " + lvl +
                          ": Read-only file system");
    for (const auto& asked : prompts->asked) ADD_FAILURE() << "asked: " << asked.text;
    EXPECT_EQ(Lvl(), "old\r\n");
  }

  fs::path job, support;
  std::shared_ptr<ScriptedPrompts> prompts;
  std::string raw, lvl, err, ErrMsg, LeftOutNotice;
};

}  // namespace rawtest
