// The mark table's products: UTMCoords.dat against PROJ's UTM (GRS 80) in
// whole metres, Pilvor.tmp from a datasheet and from the table with its
// look-up, and the sections of a field abstract.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "geodesy/grs80.h"
#include "leveling/common/markproducts.h"
#include "leveling/common/marksource.h"
#include "leveling/common/marktable.h"
#include "leveling/common/packedsides.h"
#include "leveling/common/marktabletestutil.h"
#include "leveling/common/programwide.h"
#include "platform/fileops.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/anglehelpers.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "support/dfilerecords.h"
#include "support/faultwalk.h"
#include "support/testenv.h"

namespace fs = std::filesystem;
using marktabletest::Put;

namespace {

class MarkProductsTest : public marktabletest::MarkTableFixture {
 protected:
  void SetUp() override {
    MarkTableFixture::SetUp();
    UseGrs80();
    prompts_ = std::make_shared<ScriptedPrompts>();
    InstallPrompts(prompts_);
  }
  void TearDown() override {
    InstallPrompts(std::make_shared<ScriptedPrompts>());
    SetReplaceFailHook({});
    MarkTableFixture::TearDown();
  }
  void AddMark(int ssn, const std::string& pos, const std::string& desig, const std::string& pid) {
    strMarkPos[ssn] = pos;
    strMarkDesig[ssn] = desig;
    strMarkPid[ssn] = pid;
    if (ssn < intLowSSN) intLowSSN = static_cast<int16_t>(ssn);
    if (ssn > intHighSSN) intHighSSN = static_cast<int16_t>(ssn);
  }
  // Answers No (no pilvor file) and Yes (elevations from the table).
  void LoadPublishedElevationsFromTableAnswers() {
    prompts_->messageAnswers = {MsgResult::No, MsgResult::Yes};
  }
  std::shared_ptr<ScriptedPrompts> prompts_;
};

// Northings and eastings from PROJ (cs2cs +proj=utm +zone=18 +ellps=GRS80):
//   39N 77W   -> E 326809.0997  N 4318679.2921
//   39N 78W   -> E 240199.8079  N 4321059.1164
//   38.5N 76.5W -> E 369199.7928 N 4262359.4147
TEST_F(MarkProductsTest, UtmCoordsLinesByteForByte) {
  AddMark(12, "3900000770000", "BM 12", "AB1234");
  AddMark(13, "3900000780000", std::string("A FIFTY CHARACTER DESIGNATION FROM A D-FILE") + "       ",
          "AB1235");
  AddMark(14, "3830000763000", "BM 14", "AB1236");
  blnMarkInObs[12] = blnMarkInObs[13] = blnMarkInObs[14] = true;
  std::string msg = "as passed";
  WriteUtmCoords(msg, false);
  EXPECT_EQ(msg, "as passed");
  // Central longitude 77.25 W: zone 18 for all, even the mark at 78 W.
  auto utmLine = [](const std::string& front, std::string desig, const std::string& pid) {
    desig.resize(31, ' ');  // designation from column 24, blanks to column 54
    return front + desig + "  3 D " + pid + "\r\n";
  };
  const std::string expected =
      utmLine("0012 04318679 00326809 ", "BM 12", "AB1234") +
      utmLine("0013 04321059 00240200 ", "A FIFTY CHARACTER DESIGNATION", "AB1235") +
      utmLine("0014 04262359 00369200 ", "BM 14", "AB1236");
  EXPECT_EQ(pvtest::ReadBytes(UtmCoordsPath()), expected);
  EXPECT_EQ(expected.find("  3 D AB1234"), 54u);  // column 55
}

// A mark in each quarter of the globe, loaded from each kind of
// description file: its hemisphere letters (in either case) place it, as
// Parvane's plot files place the same mark. The file projected every mark
// as north and west (a mark at E151 in zone 5, a southern one at its
// mirrored northern place). Reference: TransverseMercatorProj -k 0.9996
// -l <central meridian> (GRS 80), 10,000,000 m added to a southern
// northing, whole metres:
//   39 12 34 N  77 12 34 W  -l -75  -190763.9425  4342345.0701
//   48 51 30 N   2 17 40 E  -l 3     -51752.1423  5411947.5370
//   12 30 00 S  77 00 00 W  -l -75  -217348.9578 -1382664.9548
//   33 51 36 S 151 12 40 E  -l 153  -165480.8101 -3748072.8503
TEST_F(MarkProductsTest, UtmCoordsInEveryQuarterOfTheGlobe) {
  struct Case {
    const char *name, *kind;
    const char *latHemi, *lat, *lonHemi, *lon;
    const char* start;  // SSN, northing and easting
  } cases[] = {
      {"north west", "des", "N", "391234", "W", "0771234", "0001 04342345 00309236 "},
      {"north east", "des", "N", "485130", "E", "0021740", "0001 05411948 00448248 "},
      {"north east, small letters", "des", "n", "485130", "e", "0021740", "0001 05411948 00448248 "},
      {"south west", "des", "S", "123000", "W", "0770000", "0001 08617335 00282651 "},
      {"south east", "des", "S", "335136", "E", "1511240", "0001 06251927 00334519 "},
      {"south east, D-file", "dsc", "S", "335136", "E", "1511240", "0001 06251927 00334519 "},
      {"south east, description file", "lst", "S", "335136", "E", "1511240", "0001 06251927 00334519 "},
      // On the equator (GeoConvert -u: 0 10 -> 32n 611280.651 0.000; 0 -10
      // -> 29n 388719.349 0.000). The eastern one was projected from its
      // packed text as west before (easting -1,654,354).
      {"equator east", "des", "N", "000000", "E", "0100000", "0001 00000000 00611281 "},
      {"equator east, S", "des", "S", "000000", "E", "0100000", "0001 00000000 00611281 "},
      {"equator west", "des", "N", "000000", "W", "0100000", "0001 00000000 00388719 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetMarkTable();
    std::string msg;
    const std::string kind = c.kind;
    if (kind == "des") {
      DescRecord m = marktabletest::Mark("0001", "AB0001", "QUARTER", std::string(c.lat) + ".00000",
                                         std::string(c.lon) + ".00000");
      m.LatHemi = c.latHemi;
      m.LonHemi = c.lonHemi;
      strDesFileName = marktabletest::WriteProject(dir_ / "q.des", marktabletest::Header(), {m}).string();
      LoadMarksFromProject(msg);
    } else if (kind == "dsc") {
      const std::string dsc =
          pvtest::DRecord('@', 585, false, {{2, "0001"}, {6, "AB0001"}, {13, "QUARTER"}}) +
          pvtest::DRecord('L', 46, true,
                          {{2, c.latHemi}, {3, std::string(c.lat) + ".00000"}, {15, c.lonHemi},
                           {16, std::string(c.lon) + ".00000"}, {30, "83"}}) +
          "\n";
      marktabletest::Write(dir_ / "q.dsc", dsc);
      LoadMarksFromDsc((dir_ / "q.dsc").string(), msg);
    } else {
      std::string line(80, ' ');
      Put(line, 8, "10");
      Put(line, 11, "0001");
      Put(line, 17, c.latHemi);
      Put(line, 18, c.lat);
      Put(line, 24, c.lonHemi);
      Put(line, 25, c.lon);
      Put(line, 73, "AB0001");
      marktabletest::Write(dir_ / "q.lst", line + "\r\n");
      strUnifiedDescFileName = (dir_ / "q.lst").string();
      LoadMarksFromDescFile(msg);
    }
    ASSERT_EQ(msg, "");
    WriteUtmCoords(msg, true);
    const std::string text = pvtest::ReadBytes(UtmCoordsPath());
    EXPECT_EQ(text.substr(0, 23), c.start) << text;
  }
}

// A mark known only from a *30* record (its packed digits, no letters)
// takes the sides of the description file's marks: mark 20, 2 km from
// mark 3 at S 33 52 E 151 12, was projected north and west, 7,500 km away
// (N 13,749,220). Where the described marks lie on both sides of the
// equator no side is told: the file names the mark and is not written
// (it was, with mark 20 in the north). The north-western job is the
// control. Reference: GeoConvert -u (33d52S 151d12E -> 56s 333504 6251170;
// 33d53S 151d13E -> 56s 335078 6249349; 33d52N 117d12W -> 11n 481502
// 3747390; 33d53N 117d13W -> 11n 479964 3749241).
TEST_F(MarkProductsTest, UtmCoordsPlaceAPointRecordPositionOnTheJobsSides) {
  struct Case {
    const char* name;
    std::vector<std::array<const char*, 5>> marks;  // SSN, lat letter, lat, lon letter, lon
    const char* packed20;                           // mark 20's *30* columns 68-80
    const char* expected;                           // the file, or "" when refused
  } cases[] = {
      {"south east", {{"0003", "S", "335200", "E", "1511200"}}, "3353001511300",
       "0003 06251170 00333504 |0020 06249349 00335078 "},
      {"north west (control)", {{"0003", "N", "335200", "W", "1171200"}}, "3353001171300",
       "0003 03747390 00481502 |0020 03749241 00479964 "},
      {"both sides of the equator",
       {{"0003", "S", "335200", "E", "1511200"}, {"0004", "N", "000100", "E", "1511200"}}, "3353001511300",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetMarkTable();
    std::vector<DescRecord> marks;
    for (const auto& m : c.marks) {
      DescRecord r = marktabletest::Mark(m[0], "AB" + std::string(m[0]).substr(0, 4), "DESCRIBED",
                                         std::string(m[2]) + ".00000", std::string(m[4]) + ".00000");
      r.LatHemi = m[1];
      r.LonHemi = m[3];
      marks.push_back(r);
    }
    std::string msg;
    strDesFileName = marktabletest::WriteProject(dir_ / "q.des", marktabletest::Header(), marks).string();
    LoadMarksFromProject(msg);
    ASSERT_EQ(msg, "");
    // The observation file's reader fills what the description lacks.
    std::string record(80, ' ');
    Put(record, 1, "000030*30*0020POINT TWENTY");
    Put(record, 68, c.packed20);
    FillMarkFromPointRecord(20, record);
    intHighSSN = 20;
    ASSERT_EQ(strMarkPos[20], c.packed20);
    pvtest::WriteBytes(UtmCoordsPath(), "before");
    WriteUtmCoords(msg, true);
    const std::string text = pvtest::ReadBytes(UtmCoordsPath());
    if (std::string(c.expected).empty()) {
      EXPECT_EQ(msg, NoSideMessage(20, c.packed20));
      EXPECT_NE(msg.find("SSN 0020"), std::string::npos);
      EXPECT_EQ(text, "before");
      continue;
    }
    EXPECT_EQ(msg, "");
    const std::size_t second = text.find("\r\n") + 2;
    ASSERT_NE(second, std::string::npos + 2) << text;
    EXPECT_EQ(text.substr(0, 23) + "|" + text.substr(second, 23), c.expected) << text;
  }
}

TEST_F(MarkProductsTest, UtmCoordsPassesAndFailures) {
  AddMark(3, "3900000770000", "OBSERVED", "AB0003");
  AddMark(4, "3900000770000", "NOT OBSERVED", "AB0004");
  AddMark(5, "", "NO POSITION", "AB0005");
  blnMarkInObs[3] = true;
  std::string msg;
  WriteUtmCoords(msg, false);
  std::string text = pvtest::ReadBytes(UtmCoordsPath());
  EXPECT_NE(text.find("OBSERVED"), std::string::npos);
  EXPECT_EQ(text.find("NOT OBSERVED"), std::string::npos);

  // No observed mark positioned: every positioned mark is written.
  blnMarkInObs[3] = false;
  WriteUtmCoords(msg, false);
  text = pvtest::ReadBytes(UtmCoordsPath());
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
  EXPECT_EQ(text.find("NO POSITION"), std::string::npos);

  // A failed replacement leaves the previous file and says why.
  SetReplaceFailHook([](std::string_view step) { return step == "rename" ? "disk full" : ""; });
  strMarkDesig[3] = "CHANGED";
  WriteUtmCoords(msg, true);
  EXPECT_NE(msg, "");
  EXPECT_EQ(pvtest::ReadBytes(UtmCoordsPath()), text);
  SetReplaceFailHook({});

  // No positioned mark at all: an empty file.
  ResetMarkTable();
  WriteUtmCoords(msg, true);
  EXPECT_EQ(pvtest::ReadBytes(UtmCoordsPath()), "");
}

// Every failed file call leaves the old scratch files or the complete new
// ones, and success is reported only with the new ones.
TEST_F(MarkProductsTest, ScratchFilesSurviveEveryFileFault) {
  AddMark(12, "3900000770000", "BM 12", "AB1234");
  strMarkElev[12] = "12.000";
  std::string msg;
  WriteUtmCoords(msg, true);
  const std::string newUtm = pvtest::ReadBytes(UtmCoordsPath());
  const std::string old = "OLD\r\n";
  const long walked = pvtest::WalkFileFaults(
      [&] { pvtest::WriteBytes(UtmCoordsPath(), old); },
      [&] {
        msg.clear();
        WriteUtmCoords(msg, true);
        return msg.empty();
      },
      [&](const pvtest::FaultStep& step) {
        const std::string now = pvtest::ReadBytes(UtmCoordsPath());
        EXPECT_TRUE(now == old || now == newUtm) << step.where();
        if (step.succeeded) EXPECT_EQ(now, newUtm) << step.where();
        else EXPECT_NE(msg, "") << step.where();
      });
  EXPECT_GT(walked, 0);

  LoadPublishedElevationsFromTableAnswers();
  LoadPublishedElevations(msg, *prompts_);
  const std::string newPilvor = pvtest::ReadBytes(PilvorPath());
  pvtest::WalkFileFaults(
      [&] {
        pvtest::WriteBytes(PilvorPath(), old);
        fs::remove(PilvorJobPath());
        LoadPublishedElevationsFromTableAnswers();
      },
      [&] {
        msg.clear();
        LoadPublishedElevations(msg, *prompts_);
        return msg.empty();
      },
      [&](const pvtest::FaultStep& step) {
        const std::string now = pvtest::ReadBytes(PilvorPath());
        EXPECT_TRUE(now == old || now == newPilvor) << step.where();
        if (step.succeeded) {
          EXPECT_EQ(now, newPilvor) << step.where();
        }
      });
}

// Datasheet lines with the columns the extraction reads.
std::string DsLine(std::initializer_list<std::pair<int, std::string>> fields) {
  std::string line;
  for (const auto& [col, text] : fields) Put(line, col, text);
  return line;
}

TEST_F(MarkProductsTest, PublishedElevationsFromDatasheet) {
  const std::string ds =
      DsLine({{2, "AB1234"}, {10, "DESIGNATION"}, {21, " -  "}, {25, "BM 12"}}) + "\r\n" +
      DsLine({{2, "AB1234"}, {8, "*"}, {10, "NAVD 88 ORTHO HEIGHT"}, {25, "   123.456"},
              {39, "(meters)"}, {69, "ADJUSTED"}}) + "\r\n" +
      DsLine({{2, "AB1234"}, {8, "_STABILITY: B = MAY HOLD"}}) + "\r\n" +
      // No adjusted height: no line.
      DsLine({{2, "AB9999"}, {10, "DESIGNATION"}, {25, "BM 99"}}) + "\r\n" +
      DsLine({{2, "AB9999"}, {10, "NAVD 88 ORTHO HEIGHT"}, {25, "1.0"}, {69, "SCALED"}}) + "\r\n" +
      DsLine({{2, "AB9999"}, {8, "_STABILITY: C"}}) + "\r\n";
  const fs::path dat = dir_ / "sheets.dat";
  marktabletest::Write(dat, ds);
  prompts_->messageAnswers = {MsgResult::Yes};
  prompts_->textAnswers = {dat.string()};
  std::vector<std::string> notices;
  std::string msg;
  LoadPublishedElevations(msg, *prompts_, [&](const std::string& t) { notices.push_back(t); });
  EXPECT_EQ(msg, "");
  EXPECT_EQ(prompts_->asked.at(0).text, "Get elevations from a pilvor file?");
  EXPECT_EQ(prompts_->asked.at(0).title, "Lumbrate");
  EXPECT_EQ(prompts_->asked.at(1).text, "Open Pilvor File");
  EXPECT_EQ(notices, (std::vector<std::string>{"Extracting Elevation Data", ""}));
  std::string expected = "BM 12";
  expected.resize(39, ' ');
  // The line names its mark by the datasheet's PID (columns 53-58).
  expected += "123.456   B  AB1234\r\n";
  EXPECT_EQ(pvtest::ReadBytes(PilvorPath()), expected);
  EXPECT_EQ(GetSetting("Lumbrate", "Settings", "PilvorDir"), dir_.string() + "/");
  EXPECT_EQ(GetSetting("Lumbrate", "Settings", "PilvorFile"), dat.string());

  std::string elev, stab = "unchanged";
  EXPECT_EQ(ExtractDatasheetMarks("BM 12", elev, stab), "");
  EXPECT_EQ(elev, "123.456   B");
  EXPECT_EQ(stab, "B");
  EXPECT_EQ(ExtractDatasheetMarks("bm 12", elev, stab), "");  // letter case counts
  EXPECT_EQ(elev, "");
  EXPECT_EQ(stab, "B");

  // Cancelling the dialog changes neither the file nor the settings.
  prompts_->messageAnswers = {MsgResult::Yes};
  // The caller is told, to stop.
  prompts_->textAnswers = {"\x18"};
  EXPECT_FALSE(LoadPublishedElevations(msg, *prompts_));
  EXPECT_EQ(pvtest::ReadBytes(PilvorPath()), expected);
  EXPECT_EQ(GetSetting("Lumbrate", "Settings", "PilvorFile"), dat.string());

  // A job on datum 29 takes no NAVD 88 height from the datasheets (it took
  // them beside its own field elevations).
  strJobVDatum = "29";
  prompts_->messageAnswers = {MsgResult::Yes};
  prompts_->textAnswers = {dat.string()};
  LoadPublishedElevations(msg, *prompts_);
  EXPECT_EQ(msg, "");
  EXPECT_EQ(pvtest::ReadBytes(PilvorPath()), "");
  strJobVDatum.clear();
}

TEST_F(MarkProductsTest, PublishedElevationsFromTable) {
  strMarkDesig[0] = "SSN ZERO IS LEFT OUT";
  strMarkElev[0] = "1.0";
  // A D-file designation: 50 characters with trailing blanks.
  strMarkDesig[7] = "BM 7" + std::string(46, ' ');
  strMarkElev[7] = "30.480";
  strMarkStability[7] = "A";
  strMarkDesig[8] = "NO ELEVATION";
  strMarkElev[8] = "   ";
  strMarkDesig[9999] = "LAST";
  strMarkElev[9999] = "  123.4567";  // ten characters end at column 49
  strMarkStability[9999] = "D";
  prompts_->messageAnswers = {MsgResult::No, MsgResult::Yes};
  std::string msg;
  LoadPublishedElevations(msg, *prompts_);
  EXPECT_EQ(msg, "");
  const std::string text = pvtest::ReadBytes(PilvorPath());
  std::string l1 = "BM 7", l2 = "LAST";
  // Each line names its mark: its PID (none here) and its SSN (columns
  // 60-63).
  l1.resize(39, ' ');
  l1 += "30.480    A         0007\r\n";
  l2.resize(39, ' ');
  l2 += "  123.4567D         9999\r\n";
  EXPECT_EQ(text, l1 + l2);
  std::string elev, stab;
  ExtractDatasheetMarks(strMarkDesig[7], elev, stab);
  EXPECT_EQ(elev, "30.480    A");
  EXPECT_EQ(stab, "A");

  // No and No: Pilvor.tmp is left alone.
  prompts_->messageAnswers = {MsgResult::No, MsgResult::No};
  strMarkElev[7] = "1.000";
  LoadPublishedElevations(msg, *prompts_);
  EXPECT_EQ(pvtest::ReadBytes(PilvorPath()), text);

  fs::remove(PilvorPath());
  elev = "x";
  EXPECT_EQ(ExtractDatasheetMarks("BM 7", elev, stab), "");
  EXPECT_EQ(elev, "");
}

// Many look-ups in one read: every designation of a long Pilvor.tmp is found
// (blanks around it ignored, letter case counting), the first line of a
// designation counts, and a line without one answers a blank designation.
TEST_F(MarkProductsTest, PilvorIndexFindsEveryDesignationAtItsFirstLine) {
  // The elevation in columns 40-49, the stability code in column 50.
  const auto line = [](const std::string& desig, std::string elevation, const std::string& stability) {
    std::string l = desig;
    l.resize(39, ' ');
    elevation.resize(10, ' ');
    return l + elevation + stability + "\r\n";
  };
  std::string text;
  for (int n = 0; n < 700; ++n) text += line("  BM " + std::to_string(n), std::to_string(n) + ".5", "A");
  text += line("BM 7", "999.000", "B");  // a later line of a designation already listed
  text += line("bm 7", "7.250", "C");
  text += "SHORT LINE\r\n";
  text += line("", "1.000", "D");
  ASSERT_EQ(ReplaceFileSafely(PilvorPath(), text), "");
  fs::remove(PilvorJobPath());  // a file of no job named: read as it is
  PilvorIndex index;
  ASSERT_EQ(index.Load(), "");
  std::string elevation, stability;
  for (int n = 0; n < 700; ++n) {
    ASSERT_TRUE(index.Find(" BM " + std::to_string(n) + " ", elevation, stability)) << n;
    EXPECT_EQ(elevation, (std::to_string(n) + ".5").append(8 - std::to_string(n).size(), ' ') + "A");
    EXPECT_EQ(stability, "A");
  }
  ASSERT_TRUE(index.Find("bm 7", elevation, stability));
  EXPECT_EQ(elevation, "7.250     C");
  EXPECT_EQ(stability, "C");
  ASSERT_TRUE(index.Find("SHORT LINE", elevation, stability));
  EXPECT_EQ(elevation, "");
  EXPECT_EQ(stability, "");
  ASSERT_TRUE(index.Find("   ", elevation, stability));
  EXPECT_EQ(elevation, "1.000     D");
  stability = "kept";
  EXPECT_FALSE(index.Find("BM 700", elevation, stability));
  EXPECT_EQ(elevation, "");
  EXPECT_EQ(stability, "kept");
}

// A mark's published elevation is found by the mark: the line of its SSN,
// else of its PID, else a line of its designation that names no mark. A
// designation whose lines name another mark gives nothing (the first line
// of the designation gave its height to every mark of that name). Lines
// written without marks (an earlier file) are found by designation as
// before.
TEST_F(MarkProductsTest, PilvorFindsAMarksHeightByTheMark) {
  const auto line = [](const std::string& desig, const std::string& elevation, const std::string& pid,
                       const std::string& ssn) {
    std::string l = desig;
    l.resize(39, ' ');
    l += elevation;
    l.resize(49, ' ');
    l += "A";
    if (!pid.empty() || !ssn.empty()) {
      l.resize(52, ' ');
      l += pid;
    }
    if (!ssn.empty()) {
      l.resize(59, ' ');
      l += ssn;
    }
    return l + "\r\n";
  };
  const std::string text = line("BM 12", "10.000", "", "0012") + line("BM 12", "101.231", "AB1240", "0040") +
                           line("SHEET", "55.500", "CD1000", "") + line("SHEET", "66.600", "CD2000", "") +
                           line("ONE SHEET", "77.700", "CD3000", "") + line("OLD LINE", "88.800", "", "");
  ASSERT_EQ(ReplaceFileSafely(PilvorPath(), text), "");
  fs::remove(PilvorJobPath());  // a file of no job named: read as it is
  PilvorIndex index;
  ASSERT_EQ(index.Load(), "");
  using Found = PilvorIndex::Found;
  struct Case {
    int ssn;
    const char *pid, *designation;
    Found found;
    const char* elevation;
  };
  for (const Case& c : {Case{12, "", "BM 12", Found::Yes, "10.000    A"},
                        Case{40, "AB1240", "BM 12", Found::Yes, "101.231   A"},
                        Case{41, "", "BM 12", Found::TwoMarks, ""},  // the renamed mark without a height
                        Case{5, "CD2000", "SHEET", Found::Yes, "66.600    A"},
                        Case{6, "CD9999", "SHEET", Found::TwoMarks, ""},
                        Case{7, "", "SHEET", Found::TwoMarks, ""},
                        Case{8, "", "ONE SHEET", Found::Yes, "77.700    A"},
                        Case{9, "ZZ0001", "OLD LINE", Found::Yes, "88.800    A"},
                        Case{10, "", "NONE", Found::No, ""}}) {
    std::string elevation = "x", stability;
    EXPECT_EQ(index.FindMark(c.ssn, c.pid, c.designation, elevation, stability), c.found) << c.ssn;
    EXPECT_EQ(elevation, c.elevation) << c.ssn;
  }
  // The designation's own look-up still gives its first line.
  std::string elevation, stability;
  ASSERT_TRUE(index.Find("BM 12", elevation, stability));
  EXPECT_EQ(elevation, "10.000    A");
}

// Pilvor.tmp stays in the scratch folder across jobs. Job A took ALPHA's
// 100.000 as SSN 0012 from its table; in job B, whose SSN 0012 is BRAVO,
// New-minus-old and the adjustment input gave BRAVO 100.000 without a
// word. A file made for another job is not read, and a line of an SSN is
// taken only for the mark it names. Controls: job A reads its own file,
// and ALPHA is found by its SSN.
TEST_F(MarkProductsTest, PilvorIsReadOnlyForItsJobAndItsMark) {
  strVertObsFileName = (dir_ / "JobA.hgz").string();
  strMarkDesig[12] = "ALPHA";
  strMarkElev[12] = "100.000";
  strMarkPid[12] = "QZ0012";
  LoadPublishedElevationsFromTableAnswers();
  std::string msg;
  LoadPublishedElevations(msg, *prompts_);
  ASSERT_EQ(msg, "");
  std::string elevation, stability;
  {
    PilvorIndex index;
    ASSERT_EQ(index.Load(), "");
    EXPECT_EQ(index.FindMark(12, "QZ0012", "ALPHA", elevation, stability), PilvorIndex::Found::Yes);
    EXPECT_EQ(elevation, "100.000");
    // Another mark under the same SSN: the line is ALPHA's, not BRAVO's.
    EXPECT_EQ(index.FindMark(12, "QZ0020", "BRAVO", elevation, stability), PilvorIndex::Found::No);
    EXPECT_EQ(elevation, "");
    EXPECT_EQ(index.FindMark(12, "", "BRAVO", elevation, stability), PilvorIndex::Found::No);
    // The same designation under another PID is another mark too.
    EXPECT_NE(index.FindMark(12, "QZ0099", "ALPHA", elevation, stability), PilvorIndex::Found::Yes);
  }
  // Job B (names compared in any case, as file names are).
  strVertObsFileName = (dir_ / "JobB.hgz").string();
  {
    PilvorIndex index;
    ASSERT_EQ(index.Load(), "");
    EXPECT_EQ(index.FindMark(12, "QZ0012", "ALPHA", elevation, stability), PilvorIndex::Found::No);
    EXPECT_EQ(ExtractDatasheetMarks("ALPHA", elevation, stability), "");
    EXPECT_EQ(elevation, "");
  }
  strVertObsFileName = (dir_ / "JOBA.HGZ").string();
  {
    PilvorIndex index;
    ASSERT_EQ(index.Load(), "");
    EXPECT_EQ(index.FindMark(12, "QZ0012", "ALPHA", elevation, stability), PilvorIndex::Found::Yes);
  }
}

TEST_F(MarkProductsTest, DescElevationSections) {
  std::vector<std::string> lines(12, "******  a separator not followed by two marks makes no section");
  auto line = [](const std::string& mark, const std::string& dist, const std::string& elev) {
    std::string l = mark;
    Put(l, 67, dist);
    if (!elev.empty()) Put(l, 97, elev);
    return l;
  };
  lines.push_back("******");
  lines.push_back(line("0012", "  1500", "  -1.23456"));
  lines.push_back(line("0013", "  1200", ""));  // shorter distance on the second line wins
  lines.push_back("--  --");
  lines.push_back(line("0013", "   800", "   0.50000"));
  lines.push_back(line("0000", "      ", ""));  // to-mark 0: no section
  lines.push_back("******");
  lines.push_back(line("0014", "   700", "   2.00000"));
  lines.push_back(line("0015", "     0", ""));
  lines.push_back("******");  // among the last two lines
  lines.push_back(line("0016", "   100", "   1.00000"));
  std::vector<std::string> sections;
  std::string msg = "x";
  GetDescElevation(lines, sections, msg);
  EXPECT_EQ(msg, "");
  EXPECT_EQ(sections, (std::vector<std::string>{"", "0012 0013   1200   -1.23456",
                                                 "0014 0015    700    2.00000"}));

  // The walk stops at "ELEVATION" in columns 23-31 or a line starting "@".
  lines.insert(lines.begin() + 16, std::string(22, ' ') + "ELEVATION");
  GetDescElevation(lines, sections, msg);
  EXPECT_EQ(sections, (std::vector<std::string>{"", "0012 0013   1200   -1.23456"}));
}

// A distance left blank on one running of a section is no distance of 0:
// the other running's is the section's (the loop closure then has one). A
// blank mark still makes no section.
TEST_F(MarkProductsTest, DescElevationTakesTheDistanceGiven) {
  std::vector<std::string> lines(12, "heading");
  auto line = [](const std::string& mark, const std::string& dist, const std::string& elev) {
    std::string l = mark;
    Put(l, 67, dist);
    if (!elev.empty()) Put(l, 97, elev);
    return l;
  };
  for (const std::string& l : {std::string("******"), line("0021", "      ", "   0.25000"), line("0022", "   900", ""),
                               std::string("--  --"), line("    ", "   500", "   1.00000"), line("0023", "   400", ""),
                               std::string("******"), line("0024", "   300", "   0.10000"), line("0025", "      ", ""),
                               std::string("@")})
    lines.push_back(l);
  std::vector<std::string> sections;
  std::string msg = "x";
  GetDescElevation(lines, sections, msg);
  EXPECT_EQ(msg, "");
  EXPECT_EQ(sections, (std::vector<std::string>{"", "0021 0022    900    0.25000", "0024 0025    300    0.10000"}));
}

}  // namespace
