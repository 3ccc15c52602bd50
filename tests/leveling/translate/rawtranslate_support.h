#pragma once
// Scaffolding of the raw-file translator tests: a job folder and a support
// folder in a clean home, the leveling defaults the records read, scripted
// prompts, and expected records built column by column.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "leveling/translate/leveldefaults.h"
#include "platform/prompts.h"
#include "projectforms/projectheader.h"
#include "store/programwide.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace rawtest {

namespace fs = std::filesystem;

// One expected record and its CR LF: each text placed at its 1-based column,
// blanks between.
inline std::string Rec(std::initializer_list<std::pair<int, std::string>> parts) {
  std::string line;
  for (const auto& [column, text] : parts) {
    EXPECT_LE(line.size(), static_cast<std::size_t>(column - 1)) << "overlap at column " << column;
    line.resize(static_cast<std::size_t>(column - 1), ' ');
    line += text;
  }
  return line + "\r\n";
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

  fs::path job, support;
  std::shared_ptr<ScriptedPrompts> prompts;
  std::string raw, lvl, err, ErrMsg;
};

}  // namespace rawtest
