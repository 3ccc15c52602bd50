// Lumbrate's readers of a field file after Tools > Predict Temps was killed
// at each of its file calls (the field file and its listing replaced as one
// set, its journal beside them): the viewers' and the print's read, the
// running list and the upload to a real FTP server each read the field file
// as the settling leaves it, the temperatures from before the prediction or
// after it with the listing that goes with them, never the predicted file
// beside a journal that the next lock take rolls back. Before, each showed,
// listed or sent the predicted file, and the server kept a version that no
// longer was on the PC.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "geodesy/grs80.h"
#include "leveling/check/runlist.h"
#include "leveling/common/marktable.h"
#include "leveling/translate/predicttemps.h"
#include "platform/ftpsession.h"
#include "servers/ftpserver.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/projectopen.h"
#include "support/columns.h"
#include "support/killtable.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace readersafterakill {

namespace fs = std::filesystem;

using pvtest::Columns;

const std::string kI = Columns({{1, "I 221"}, {70, "C"}, {72, "R"}});
const std::string kB = Columns({{1, "B"}, {11, "  12"}, {42, " 20.0"}, {48, "1"}, {50, "2"}, {52, "10"},
                                {54, "00"}, {57, "09"}, {59, "06"}, {61, "15"}});
const std::string kD = Columns({{1, "D  1"}, {6, "12.30"}, {53, "  1.23456"}, {62, "  1.65432"}});
const std::string kE = Columns({{1, "E"}, {3, " 345"}, {34, " 22.0"}, {40, "1"}, {42, "1"}, {44, "11"}, {46, "00"}});

class ReadersAfterAKill : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    ResetMarkTable();
    dir = pvtest::MakeTempDir("readers");
    lvl = dir / "LINE1.lvl";
    strErrFileName = (dir / "LINE1_lvl.err").string();
    strMarkPos[12] = "390000" "0770000";
    strMarkPos[345] = "390100" "0770000";
    UseGrs80();
  }
  void TearDown() override {
    ResetMarkTable();
    ProgramStateTest::TearDown();
  }

  void Restore() {
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    pvtest::WriteBytes(lvl, kI + "\r\n" + kB + "\r\n" + kD + "\r\n" + kE + "\r\n");
  }
  void Predict() {
    int count = 0;
    std::string msg;
    bool missing = false;
    PredictLvlTemps(lvl.string(), count, msg, missing);
  }

  fs::path dir, lvl;
};

TEST_F(ReadersAfterAKill, PredictTempsKilledThenEachReaderOfTheFieldFile) {
  pvtest::FtpServer server;
  ASSERT_TRUE(server.start()) << server.error();
  const auto upload = [&] {
    FtpSession session;
    session.URL = server.url();
    session.UserName = server.user();
    session.Password = server.password();
    session.RequestTimeout = 5;
    int last = -1;
    session.StateChanged = [&](int state) { last = state; };
    session.Pwd();
    session.Send(lvl.string(), "LINE1.lvl");
    return last == kFtpCompleted ? std::string() : "the upload failed: " + session.ResponseInfo();
  };
  const pvtest::KillRow predict{"Tools > Predict Temps", [&] { Restore(); }, [&] { Predict(); }};
  const fs::path list = dir / "LINE1.rlst";
  const std::vector<pvtest::NextRun> nexts = {
      {"View File, Edit > Lvl File, Print > Lvl (their read of the file)", [] { return std::string(); }, {},
       [&] {
         std::string bytes;
         const std::string why = ReadWholeFile(lvl.string(), bytes);
         return why.empty() ? bytes : why;
       }},
      {"the running list", [&] { return CreateRunListFromLvl(lvl.string(), list.string(), RunListSort::FromSpsn); }},
      {"the upload to the FTP server", upload, {}, [&] { return pvtest::ReadBytes(server.root() / "LINE1.lvl"); }},
  };
  const auto opening = [&] {
    std::string bytes;
    return ReadWholeFile(lvl.string(), bytes);
  };
  for (const std::string& fault :
       pvtest::RunKillTable({lvl, fs::path(strErrFileName), list}, predict, nexts, opening))
    ADD_FAILURE() << fault;
}

}  // namespace readersafterakill
