// Dummy descriptions appended to a D-file: the records byte for byte
// against a golden file made column by column from the record layouts
// (tests/fixtures/leveling/dummydesc/make_dummydesc.py), the second run, the
// refusals, and every file-call failure leaving the D-file whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "leveling/build/dummydesc.h"
#include "leveling/common/marktable.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "support/faultwalk.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace dummydesctest {

fs::path Fixture(const std::string& name) { return pvtest::FixturesDir() / "leveling" / "dummydesc" / name; }

class DummyDescTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    pvtest::IsolateHome();
    ResetMarkTable();
    dir_ = pvtest::MakeTempDir("dummydesc");
    dsc_ = dir_ / "JOB.dsc";
    obs_ = dir_ / "LINE1.hgz";
    Restore();
  }
  void TearDown() override {
    fs::remove_all(dir_);
    ResetMarkTable();
    ProgramStateTest::TearDown();
  }
  void Restore() {
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
    pvtest::WriteBytes(dsc_, pvtest::ReadBytes(Fixture("before.dsc")));
    pvtest::WriteBytes(obs_, pvtest::ReadBytes(Fixture("line1.hgz")));
  }
  std::string Run(int part, int& created) {
    return AddDummyDescriptions(part, dsc_.string(), obs_.string(), created);
  }
  fs::path dir_, dsc_, obs_;
};

TEST_F(DummyDescTest, ThePartsPointsWithoutDescriptionAreAppendedByteForByte) {
  int created = -1;
  ASSERT_EQ(Run(1, created), "");
  EXPECT_EQ(created, 3);
  EXPECT_EQ(pvtest::ReadBytes(dsc_), pvtest::ReadBytes(Fixture("after.dsc")));
  EXPECT_EQ(pvtest::ReadBytes(obs_), pvtest::ReadBytes(Fixture("line1.hgz")));
  // The D-file was read into a table of the command's own: the job's mark
  // table is as it was (it held the D-file's marks and the points' names).
  EXPECT_EQ(strMarkDesig[12], "");
  EXPECT_EQ(strMarkPos[12], "");
  EXPECT_EQ(intMaxDescSeq, 0);

  // A second run finds every point described: nothing is appended.
  ASSERT_EQ(Run(1, created), "");
  EXPECT_EQ(created, 0);
  EXPECT_EQ(pvtest::ReadBytes(dsc_), pvtest::ReadBytes(Fixture("after.dsc")));
}

// A dummy point between neighbours either side of 180 degrees: point 3 at
// E 179 58 (its D-file letter, its *30* digits) and 20 at W 179 59 (its
// D-file letter too: a *30* record alone gives no side where the D-file's
// marks lie on both). The plain mean of the signed longitudes put point 12
// at Greenwich (W 000 00 30); the short way round it lies at W 180 00 30,
// which is E 179 59 30. Beside it the fixture's own run (a neighbourhood
// far from 180) is the control, byte for byte.
TEST_F(DummyDescTest, NeighboursAcross180AverageTheShortWayRound) {
  std::string dsc = pvtest::ReadBytes(dsc_), obs = pvtest::ReadBytes(obs_);
  const std::size_t d = dsc.find("W0771000");
  ASSERT_NE(d, std::string::npos);
  dsc.replace(d, 8, "E1795800");
  // Mark 20 described at W 179 59: mark 3's description, renamed and moved.
  std::string twenty = dsc.substr(dsc.find("@0003"));
  twenty.replace(0, 5, "@0020");
  twenty.replace(twenty.find("LN053500      E1795800"), 22, "LN053100      W1795900");
  dsc += twenty;
  for (const auto& [from, to] : {std::pair{"0530000770930", "0530001795800"},
                                 std::pair{"0531000770950", "0531001795900"}}) {
    const std::size_t at = obs.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    obs.replace(at, 13, to);
  }
  pvtest::WriteBytes(dsc_, dsc);
  pvtest::WriteBytes(obs_, obs);
  int created = -1;
  ASSERT_EQ(Run(1, created), "");
  EXPECT_EQ(created, 2);
  const std::string after = pvtest::ReadBytes(dsc_);
  const std::size_t twelve = after.find("@0012");
  ASSERT_NE(twelve, std::string::npos);
  EXPECT_EQ(after.substr(twelve + 585, 22), "LN053030      E1795930");
}

// A position only a *30* record gives (its digits, no letters) takes the
// sides the D-file's marks share. With point 3 described at S 05 35
// E 077 10, point 20 (*30* 053100 0770950) was read north and west: point
// 12 between them was written at about 0 deg 0 deg (LN000030 W0000010),
// 20 and 30 mirrored into the north-west. Where the D-file's marks lie on
// both sides of the equator no side is told: the mark is named and nothing
// is added. The fixture's own north-western run is the control (its
// golden file, in the test above).
TEST_F(DummyDescTest, PointRecordPositionsTakeTheDFilesSides) {
  const std::string southEast = [&] {
    std::string dsc = pvtest::ReadBytes(dsc_);
    dsc.replace(dsc.find("LN053500      W0771000"), 22, "LS053500      E0771000");
    return dsc;
  }();
  pvtest::WriteBytes(dsc_, southEast);
  int created = -1;
  ASSERT_EQ(Run(1, created), "");
  EXPECT_EQ(created, 3);
  const std::string after = pvtest::ReadBytes(dsc_);
  for (const auto& [ssn, position] : {std::pair{"@0012", "LS053030      E0770940"},
                                      std::pair{"@0020", "LS053100      E0770950"},
                                      std::pair{"@0030", "LS053100      E0770950"}}) {
    const std::size_t at = after.find(ssn);
    ASSERT_NE(at, std::string::npos) << ssn;
    EXPECT_EQ(after.substr(at + 585, 22), position) << ssn;
  }

  // A second mark described north of the equator: no side for point 20.
  std::string both = southEast;
  std::string forty = both.substr(both.find("@0003"));
  forty.replace(0, 5, "@0040");
  forty.replace(forty.find("LS053500      E0771000"), 22, "LN001000      E0771000");
  both += forty;
  pvtest::WriteBytes(dsc_, both);
  created = -1;
  const std::string why = Run(1, created);
  EXPECT_EQ(why.substr(0, 38), "SSN 0020: its position 0531000770950 h") << why;
  EXPECT_NE(why.find("No dummy description was added."), std::string::npos);
  EXPECT_EQ(created, 0);
  EXPECT_EQ(pvtest::ReadBytes(dsc_), both);
}

// A dummy point whose *30* gives half a position (point 20's longitude
// left blank, or its latitude) is placed as one that gives none: at its
// neighbours' mean, never written with a blank angle beside its given one.
// The control is the same point with its position wholly blank.
TEST_F(DummyDescTest, HalfAPositionIsPlacedAsNone) {
  const auto positionOf20 = [this](const std::string& position) {
    Restore();
    std::string obs = pvtest::ReadBytes(obs_);
    const std::size_t at = obs.find("0531000770950");
    EXPECT_NE(at, std::string::npos);
    if (at == std::string::npos) return std::string();
    obs.replace(at, 13, position);
    pvtest::WriteBytes(obs_, obs);
    int created = -1;
    EXPECT_EQ(Run(1, created), "");
    const std::string after = pvtest::ReadBytes(dsc_);
    const std::size_t twenty = after.find("@0020");
    EXPECT_NE(twenty, std::string::npos);
    return twenty == std::string::npos ? std::string() : after.substr(twenty + 585, 22);
  };
  const std::string none = positionOf20(std::string(13, ' '));
  EXPECT_EQ(none.find("       "), std::string::npos) << none;  // a mean of its neighbours
  EXPECT_EQ(positionOf20("053100       "), none);
  EXPECT_EQ(positionOf20("      0770950"), none);
}

TEST_F(DummyDescTest, RefusalsChangeNothing) {
  const std::string before = pvtest::ReadBytes(dsc_);
  int created = -1;
  // Part 3 has no *10* record, so no running.
  EXPECT_EQ(Run(3, created), kNoRunningRecords);
  EXPECT_EQ(created, 0);
  EXPECT_EQ(pvtest::ReadBytes(dsc_), before);

  // An SSN outside 0-9999 in one of the part's runnings is named.
  std::string obs = pvtest::ReadBytes(obs_);
  obs.replace(obs.find("000070*41*26051200030012"), 24, "000070*41*260512-0010012");
  pvtest::WriteBytes(obs_, obs);
  EXPECT_EQ(Run(1, created), "Line 7: SSN \"-001\" is outside 0-9999!");
  EXPECT_EQ(pvtest::ReadBytes(dsc_), before);

  // A blank SSN names no point either: the record is named and nothing is
  // appended (it was read as point 0).
  pvtest::WriteBytes(obs_, pvtest::ReadBytes(Fixture("line1.hgz")));
  obs = pvtest::ReadBytes(obs_);
  obs.replace(obs.find("000070*41*26051200030012"), 24, "000070*41*260512    0012");
  pvtest::WriteBytes(obs_, obs);
  EXPECT_EQ(Run(1, created), "Line 7: SSN blank (columns 17-20)!");
  EXPECT_EQ(pvtest::ReadBytes(dsc_), before);

  // A designation holding "@" would begin a description inside another:
  // the point is named and nothing is appended.
  pvtest::WriteBytes(obs_, pvtest::ReadBytes(Fixture("line1.hgz")));
  obs = pvtest::ReadBytes(obs_);
  obs.replace(obs.find("BM TWENTY"), 9, "BM @WENTY");
  pvtest::WriteBytes(obs_, obs);
  EXPECT_EQ(Run(1, created),
            "Point 20: its designation \"BM @WENTY\" holds \"@\", which begins a description in the "
            "D-file.\r\nChange it in the .hgz file; no dummy description was added.");
  EXPECT_EQ(created, 0);
  EXPECT_EQ(pvtest::ReadBytes(dsc_), before);

  // A missing D-file is the loader's message and creates nothing.
  fs::remove(dsc_);
  EXPECT_EQ(Run(1, created), MarkSourceNotFoundMessage(dsc_.string()));
  EXPECT_FALSE(fs::exists(dsc_));

  // An empty D-file.
  pvtest::WriteBytes(dsc_, "");
  EXPECT_EQ(Run(1, created), "Zero-length .dsc file!\r\nFile " + dsc_.string() + " is empty.");
  EXPECT_EQ(pvtest::ReadBytes(dsc_), "");
}

TEST_F(DummyDescTest, APointWithNothingKnownKeepsTheRecordLengths) {
  DummyPoint p;
  p.ssn = 7;
  p.designation = "DUMMY POINT 7";
  const std::string bytes = DummyDescriptionRecords(p);
  const std::string text = "TNO DESCRIPTION SUBMITTED FOR THIS POINT.  TEXT CREATED BY LUMBRATE PROGRAM.";
  ASSERT_EQ(bytes.size(), 585u + 46u + text.size() + 4u);
  EXPECT_EQ(bytes.substr(0, 13), "@0007      SD");
  EXPECT_EQ(bytes.substr(202, 5), "N    ");  // satellite use, no country, no state
  EXPECT_EQ(bytes.substr(581, 4), "0000");
  EXPECT_EQ(bytes.substr(585, 46), "LN" + std::string(12, ' ') + "W" + std::string(13, ' ') + "S" +
                                       std::string(16, ' ') + std::string(1, '\0'));
  EXPECT_EQ(bytes.substr(631), text + std::string(2, '\0') + "\r\n");
}

TEST(DummyDescMeanPosition, PackedToWholeSecondsWithSixLatitudeDigits) {
  struct Case {
    double lat, lon;  // degrees
    const char* packed;
  };
  const Case cases[] = {
      {5.5, 77.5, "0530000773000"},
      // Rounding carries into minutes and degrees.
      {38 + 45 / 60.0 + 59.6 / 3600, 77 + 59 / 60.0 + 59.7 / 3600, "3846000780000"},
      {0.25, 9.75, "0015000094500"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.packed);
    EXPECT_EQ(MeanPackedPosition(DegToRad(c.lat) * 2, DegToRad(c.lon) * 2, 2), c.packed);
  }
}

// Every file call of the run failed in turn: the D-file is the old one or
// the whole new one, and success is reported only with the new one.
TEST_F(DummyDescTest, FileCallFailuresLeaveTheOldOrTheWholeNewDFile) {
  const std::string before = pvtest::ReadBytes(Fixture("before.dsc"));
  const std::string after = pvtest::ReadBytes(Fixture("after.dsc"));
  const long walked = pvtest::WalkFileFaults(
      [&] {
        Restore();
        ResetMarkTable();
      },
      [&] {
        int created = 0;
        return Run(1, created).empty();
      },
      [&](const pvtest::FaultStep& step) {
        SCOPED_TRACE(step.where());
        EXPECT_EQ(pvtest::ReadBytes(dsc_), step.succeeded ? after : before);
      });
  EXPECT_GE(walked, 4);
}

}  // namespace dummydesctest
