// The description file the mark table was read from, checked against the
// file on disk: read again only when it changed, and then with nothing left
// of what the file no longer holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "leveling/common/marksource.h"
#include "leveling/common/marktable.h"
#include "leveling/common/marktabletestutil.h"
#include "platform/settings.h"
#include "store/pathhelpers.h"
#include "store/projectfile.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

class MarkSourceTest : public marktabletest::MarkTableFixture {
 protected:
  // p.des with marks 1 (ALPHA), 4 (DELTA) and 7 (GOLF), written an hour
  // ago, loaded as File > Open loads a project.
  std::string LoadProject() {
    const std::string des =
        marktabletest::WriteProject(dir_ / "p.des", marktabletest::Header(),
                                    {marktabletest::Mark("0001", "AA0001", "ALPHA", "384500", "0770930"),
                                     marktabletest::Mark("0004", "AA0004", "DELTA", "384600", "0771030"),
                                     marktabletest::Mark("0007", "AA0007", "GOLF", "384700", "0771130")})
            .string();
    pvtest::AgeFile(des);
    std::string message = "left over";
    LoadMarkSource("des", des, message);
    EXPECT_EQ(message, "");
    EXPECT_EQ(strMarkDesig[4], "DELTA");
    EXPECT_FALSE(MarkSourceChangedOnDisk());
    return des;
  }
};

TEST_F(MarkSourceTest, NothingLoadedNothingChanged) {
  EXPECT_FALSE(MarkSourceChangedOnDisk());
  std::string message;
  LoadMarkSource("txt", (dir_ / "x.txt").string(), message);  // no description file kind
  EXPECT_FALSE(MarkSourceChangedOnDisk());
  EXPECT_EQ(markSourceRead.kind, "");
}

TEST_F(MarkSourceTest, UnchangedFileIsNotReadAgain) {
  const std::string des = LoadProject();
  // Read, but not written: the check stays quiet.
  std::string bytes;
  ASSERT_EQ(ReadWholeFile(des, bytes), "");
  EXPECT_FALSE(MarkSourceChangedOnDisk());
}

// Each way the other program changes the project shows, though a mark
// renamed and moved in place keeps the file's size.
TEST_F(MarkSourceTest, EachChangeOnDiskShows) {
  struct Row {
    const char* what;
    std::function<void(const std::string&)> change;
  };
  const Row rows[] = {
      {"mark renamed and moved in place",
       [](const std::string& des) {
         EXPECT_EQ(pvtest::AsTheOtherProgram(des, [] { return pvtest::RenameAndMove(4, "ECHO", "384800", "0771230"); }), "");
       }},
      {"header written", [](const std::string& des) {
         EXPECT_EQ(pvtest::AsTheOtherProgram(des, [] { return pvtest::ChangeAgency("QZW"); }), "");
       }},
      {"marks deleted and compressed", [](const std::string& des) {
         EXPECT_EQ(pvtest::AsTheOtherProgram(des, [] { return pvtest::DeleteAndCompress({4}); }), "");
       }},
      {"file removed", [](const std::string& des) { fs::remove(des); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string des = LoadProject();
    const auto size = fs::file_size(des);
    row.change(des);
    if (std::string(row.what) == "mark renamed and moved in place") {
      EXPECT_EQ(fs::file_size(des), size);
    }
    EXPECT_TRUE(MarkSourceChangedOnDisk());
    // Read again, the file is the one remembered.
    std::string message;
    LoadMarkSource(markSourceRead.kind, markSourceRead.path, message);
    EXPECT_FALSE(MarkSourceChangedOnDisk());
  }
}

// Deleted and compressed: the reload takes the new index and leaves no
// field of the deleted mark (File > Open's loader alone kept its PID and
// angles, so a deleted mark stayed positioned).
TEST_F(MarkSourceTest, ReloadClearsEveryFieldItFills) {
  const std::string des = LoadProject();
  ASSERT_NE(dblMarkLat[4], 0);
  ASSERT_EQ(intSSNIndex[7], 4);
  ASSERT_EQ(pvtest::AsTheOtherProgram(des,
                                      [] {
                                        std::string err = pvtest::RenameAndMove(7, "HOTEL", "384900", "0771330");
                                        return err.empty() ? pvtest::DeleteAndCompress({4}) : err;
                                      }),
            "");
  // Nothing seen yet: this program's index and table are as read.
  EXPECT_EQ(intSSNIndex[7], 4);
  EXPECT_EQ(strMarkDesig[7], "GOLF");
  ASSERT_TRUE(MarkSourceChangedOnDisk());
  std::string message;
  LoadMarkSource(markSourceRead.kind, markSourceRead.path, message);
  EXPECT_EQ(message, "");
  EXPECT_EQ(intSSNIndex[4], 0);
  EXPECT_EQ(intSSNIndex[7], 3);
  EXPECT_EQ(strMarkDesig[4], "");
  EXPECT_EQ(strMarkPid[4], "");
  EXPECT_EQ(strMarkPos[4], "");
  EXPECT_EQ(dblMarkLat[4], 0);
  EXPECT_EQ(dblMarkLon[4], 0);
  EXPECT_EQ(strMarkDesig[7], "HOTEL");
  EXPECT_EQ(strMarkPos[7], "3849000771330");
  EXPECT_EQ(strMarkPid[7], "AA0007");
  EXPECT_EQ(strMarkDesig[1], "ALPHA");
}

// A unified description file read again: a mark gone from it leaves no
// position, PID or place behind.
TEST_F(MarkSourceTest, UnifiedFileReloadClearsWhatItFills) {
  auto line10 = [](const std::string& ssn, const std::string& lat, const std::string& lon,
                   const std::string& pid) {
    std::string l = "000010*10*" + ssn;
    marktabletest::Put(l, 18, lat);
    marktabletest::Put(l, 25, lon);
    marktabletest::Put(l, 47, "VA");
    marktabletest::Put(l, 49, "FAIRFAX");
    marktabletest::Put(l, 73, pid);
    return l;
  };
  const fs::path tvl = dir_ / "d.tvl";
  marktabletest::Write(tvl, line10("0002", "384500", "0770930", "AA0002") + "\r\n" +
                                line10("0005", "384600", "0771030", "AA0005") + "\r\n");
  pvtest::AgeFile(tvl);
  std::string message;
  LoadMarkSource("tvl", tvl.string(), message);
  ASSERT_EQ(message, "");
  ASSERT_EQ(strMarkPid[5], "AA0005");
  marktabletest::Write(tvl, line10("0002", "384500", "0770930", "AA0002") + "\r\n");
  ASSERT_TRUE(MarkSourceChangedOnDisk());
  LoadMarkSource(markSourceRead.kind, markSourceRead.path, message);
  EXPECT_EQ(strMarkPid[5], "");
  EXPECT_EQ(dblMarkLat[5], 0);
  EXPECT_EQ(strMarkCounty[5], "");
  EXPECT_EQ(strMarkPid[2], "AA0002");
}

// What the run added beside the project (a mark a translation numbered, a
// point the observation file filled in) is put back over a read again of
// the changed file, where the file leaves the field empty; the file's own
// marks stay the file's. A read again writes no setting; a read of a file
// the user chose does. ForgetMarkSource (File > Open, New) forgets the
// run's part.
TEST_F(MarkSourceTest, ReadAgainKeepsWhatTheRunAdded) {
  const std::string des = LoadProject();
  strMarkDesig[8] = "NEW ONE";
  intHighSSN = 8;
  NoteMarkAdded(8, "NEW ONE");
  strMarkDesig[20] = "TIDAL BENCH MARK";
  strMarkPos[20] = "3846300771100";
  NoteObsPoint(20, "TIDAL BENCH MARK", {}, "3846300771100");
  // A point the file describes: its own designation, nothing filled.
  NoteObsPoint(4);
  EXPECT_TRUE(MarkDesigFromObs(20));
  EXPECT_FALSE(MarkDesigFromObs(4));
  SaveSetting("Lumbrate", "Settings", "Accession", "12345");

  ASSERT_EQ(pvtest::AsTheOtherProgram(des, [] { return pvtest::RenameAndMove(4, "ECHO", "384800", "0771230"); }),
            "");
  ASSERT_TRUE(MarkSourceChangedOnDisk());
  std::string message;
  LoadMarkSource(markSourceRead.kind, markSourceRead.path, message, false);
  EXPECT_EQ(message, "");
  EXPECT_EQ(strMarkDesig[4], "ECHO");
  EXPECT_EQ(strMarkDesig[8], "NEW ONE");
  EXPECT_EQ(strMarkDesig[20], "TIDAL BENCH MARK");
  EXPECT_EQ(strMarkPos[20], "3846300771100");
  EXPECT_EQ(intLowSSN, 1);
  EXPECT_EQ(intHighSSN, 20);
  EXPECT_TRUE(MarkDesigFromObs(20));
  EXPECT_FALSE(MarkDesigFromObs(4));
  EXPECT_FALSE(MarkDesigFromObs(8));
  EXPECT_EQ(GetSetting("Lumbrate", "Settings", "Accession", ""), "12345");

  // Chosen again by the user: the header's accession is stored.
  LoadMarkSource("des", des, message);
  EXPECT_EQ(GetSetting("Lumbrate", "Settings", "Accession", ""), "AC123456");
  EXPECT_EQ(strMarkDesig[8], "NEW ONE");

  // A new job forgets the run's part.
  ForgetMarkSource();
  LoadMarkSource("des", des, message);
  EXPECT_EQ(strMarkDesig[8], "");
  EXPECT_EQ(strMarkDesig[20], "");
  EXPECT_FALSE(MarkDesigFromObs(20));
  EXPECT_EQ(intHighSSN, 7);
}

// A *30* record fills a mark's position only with both its angles: half
// of one (a latitude without its longitude, or the other way) is none, as
// the description file's loader takes it, and leaves the table's as it was.
TEST_F(MarkSourceTest, PointRecordFillsOnlyAWholePosition) {
  const auto record = [](int ssn, const std::string& desig, const std::string& lat, const std::string& lon) {
    std::string r(80, ' ');
    r.replace(0, 6, "000040");
    r.replace(7, 4, "*30*");
    r.replace(10, 4, "00" + std::to_string(ssn));  // two-digit SSNs: "0030"
    r.replace(14, desig.size(), desig);
    r.replace(61, 6, "AB1234");
    r.replace(67, 6, lat);
    r.replace(73, 7, lon);
    return r;
  };
  const struct {
    int ssn;
    std::string lat, lon, pos;
  } cases[] = {
      {30, "384500", "0770930", "3845000770930"},  // control: both angles given
      {31, "384500", "       ", ""},               // longitude blank
      {32, "      ", "0770930", ""},               // latitude blank
      // A latitude "." holds no angle: no position (the abstract stopped
      // on "<*** Invalid angle - . ***>", naming no mark).
      {33, "     .", "0770930", ""},
      {34, "384500", "      -", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ssn);
    FillMarkFromPointRecord(c.ssn, record(c.ssn, "MARK " + std::to_string(c.ssn), c.lat, c.lon));
    EXPECT_EQ(strMarkDesig[c.ssn], "MARK " + std::to_string(c.ssn));
    EXPECT_EQ(strMarkPid[c.ssn], "AB1234");
    EXPECT_EQ(strMarkPos[c.ssn], c.pos);
  }
}

}  // namespace
