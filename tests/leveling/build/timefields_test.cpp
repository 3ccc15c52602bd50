// Time-zone letters and 24-hour times in the observation file: the passes
// byte for byte, the places from a project, the refusals, and file-call
// failures leaving the old file whole.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "leveling/build/timefields.h"
#include "leveling/refraction/timezones.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "support/faultwalk.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace timefieldstest {

// A TimeZones.dat line with its letters at column 70 and its rule region.
std::string ZoneLine(std::string head, const std::string& letters) {
  head.resize(69, ' ');
  return head + letters + "       US\r\n";
}

std::string SetupRec(const char* seq, const std::string& date, const std::string& tz = " ",
                  const std::string& hour = "08") {
  std::string l = std::string(seq) + "*40*" + date + "   12345678";
  l.resize(69, ' ');
  return l + tz + hour + "30";
}

std::string Running(const char* seq, const char* code, const std::string& date, const std::string& from,
                    const std::string& tz = " ", const std::string& start = "08",
                    const std::string& end = "09") {
  return std::string(seq) + code + date + from + "0099" + tz + start + "15" + end + "45";
}

std::string Crlf(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

class TimeFieldsTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    pvtest::IsolateHome();
    dir_ = pvtest::MakeTempDir("timefields");
    fs::create_directories(dir_ / "support");
    pvtest::WriteBytes(dir_ / "support" / "TimeZones.dat",
                       "RA*;US UNITED STATES\r\n" + ZoneLine("RB*;VA VIRGINIA", "R Q") +
                           ZoneLine("RB*;CO COLORADO", "T S"));
    strSupportPath = (dir_ / "support").string() + "/";
    ResetTimeZoneCache();
    obs_ = dir_ / "LINE1.hgz";
  }
  void TearDown() override {
    fs::remove_all(dir_);
    ProgramStateTest::TearDown();
  }
  // The scratch files left beside the observation file.
  std::vector<std::string> ScratchNames() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().extension() == ".tmp") out.push_back(e.path().filename().string());
    return out;
  }
  fs::path dir_, obs_;
};

TEST_F(TimeFieldsTest, LettersGoToTheSetupsAndTheRunningsAfterThem) {
  std::vector<std::string> lines = {
      "000010*LV*VERTOBS",
      // Before the first *40* there is no letter yet.
      Running("000020", "*41*", "260115", "0012", "X"),
      // Year 51 is 1951, before the daylight table: no letter, nothing written.
      SetupRec("000030", "510715", "Z"),
      Running("000040", "*41*", "510715", "0012", "Z"),
      // Year 50 is 2050: July is daylight time in Virginia.
      SetupRec("000050", "500715"),
      Running("000060", "*41*", "500715", "0012"),
      Running("000070", "*42*", "500715", "0012", "Q"),
      Running("000080", "*43*", "500715", "0012"),
      SetupRec("000090", "260115", "R"),
      // A short running record is padded to take its letter.
      "000100*41*260115",
      "000110*LV*"};
  std::vector<std::string> expected = lines;
  expected[4][69] = 'Q';
  expected[5][24] = 'Q';
  expected[9] = "000100*41*260115" + std::string(8, ' ') + "R";
  int count = -1;
  ASSERT_EQ(ChangeTimeZoneLines(lines, {}, {"US", "VA", ""}, count), "");
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(count, 3);  // *40* Q, its *41* Q, the short *41* R
  ASSERT_EQ(ChangeTimeZoneLines(lines, {}, {"US", "VA", ""}, count), "");
  EXPECT_EQ(count, 0);
}

// On a changeover day the running's own time decides: daylight time ends
// on 1 November 2009, so runnings at 10:15 that day are in standard time
// ("R" in Virginia, once "Q" from the day's 00:00); a running of another
// date than its setup's takes its own date's letter, as the check tests it.
TEST_F(TimeFieldsTest, TheRunningsOwnTimeDecidesOnAChangeoverDay) {
  std::vector<std::string> lines = {SetupRec("000010", "091101"),
                                    Running("000020", "*41*", "091101", "0012", " ", "10"),
                                    Running("000030", "*42*", "091101", "0012", " ", "10"),
                                    SetupRec("000040", "091031"),
                                    Running("000050", "*41*", "091031", "0012", " ", "10"),
                                    Running("000060", "*41*", "091101", "0012", " ", "10"),
                                    // Spring: 8 March 2009 at 10:15 is daylight time.
                                    SetupRec("000070", "090308"),
                                    Running("000080", "*41*", "090308", "0012", " ", "10")};
  int count = -1;
  ASSERT_EQ(ChangeTimeZoneLines(lines, {}, {"US", "VA", ""}, count), "");
  const std::string letters = {lines[0][69], lines[1][24], lines[2][24], lines[3][69],
                               lines[4][24], lines[5][24], lines[6][69], lines[7][24]};
  EXPECT_EQ(letters, "RRRQQRQQ");
  EXPECT_EQ(count, 8);
}

// A starting time left blank is no time of day: it was taken for 00:00,
// which on 1 November 2009 is still daylight time ("Q"). On a changeover
// day nothing decides its letter and the records keep theirs; on any other
// day the day's letter is its letter. Beside each, the time given.
TEST_F(TimeFieldsTest, ABlankStartingTimeDecidesNoLetterOnAChangeoverDay) {
  const auto blankTime = [](std::string rec) { return rec.replace(25, 4, "    "); };
  std::vector<std::string> lines = {SetupRec("000010", "091101", "X"),
                                    blankTime(Running("000020", "*41*", "091101", "0012", "X", "10")),
                                    SetupRec("000030", "091031"),
                                    blankTime(Running("000040", "*41*", "091031", "0012", " ", "10"))};
  int count = -1;
  ASSERT_EQ(ChangeTimeZoneLines(lines, {}, {"US", "VA", ""}, count), "");
  std::string letters = {lines[0][69], lines[1][24], lines[2][69], lines[3][24]};
  EXPECT_EQ(letters, "XXQQ");
  EXPECT_EQ(lines[1].substr(25, 4), "    ");
  EXPECT_EQ(count, 2);
  // The times given: 10:15 on the changeover day is standard time.
  lines = {SetupRec("000010", "091101", "X"), Running("000020", "*41*", "091101", "0012", "X", "10"),
           SetupRec("000030", "091031"), Running("000040", "*41*", "091031", "0012", " ", "10")};
  ASSERT_EQ(ChangeTimeZoneLines(lines, {}, {"US", "VA", ""}, count), "");
  letters = {lines[0][69], lines[1][24], lines[2][69], lines[3][24]};
  EXPECT_EQ(letters, "RRQQ");
}

TEST_F(TimeFieldsTest, EachSetupTakesThePlaceOfTheMarkThatStartsTheNextLine) {
  const std::map<int, ZonePlace> places = {{12, {"US", "VA", "FAIRFAX"}}, {44, {"US", "CO", "DENVER"}}};
  MarkPlaceLookup lookup = [&](int ssn, ZonePlace& place) {
    const auto it = places.find(ssn);
    if (it == places.end()) return false;
    place = it->second;
    return true;
  };
  std::vector<std::string> lines = {SetupRec("000010", "260115"), Running("000020", "*41*", "260115", "0044"),
                                    SetupRec("000030", "260715"), Running("000040", "*41*", "260715", "0012"),
                                    // The last line keeps the place before it (VA).
                                    SetupRec("000050", "260115")};
  int count = -1;
  ASSERT_EQ(ChangeTimeZoneLines(lines, lookup, {}, count), "");
  EXPECT_EQ(lines[0][69], 'T');
  EXPECT_EQ(lines[1][24], 'T');
  EXPECT_EQ(lines[2][69], 'Q');
  EXPECT_EQ(lines[3][24], 'Q');
  EXPECT_EQ(lines[4][69], 'R');
  EXPECT_EQ(count, 5);

  // Alone on the last line the first place is "US" with no state: no letter.
  std::vector<std::string> alone = {SetupRec("000010", "260115", "K")};
  ASSERT_EQ(ChangeTimeZoneLines(alone, lookup, {}, count), "");
  EXPECT_EQ(alone[0][69], 'K');

  std::vector<std::string> unknown = {SetupRec("000010", "260115"),
                                      Running("000020", "*41*", "260115", "0077")};
  EXPECT_EQ(ChangeTimeZoneLines(unknown, lookup, {}, count), "\r\nSSN 0077 not found in .des file!");
}

TEST_F(TimeFieldsTest, PlacesComeFromTheProjectRecords) {
  DescRecord rec;
  ClearRecord(rec);
  rec.SSN = "0000";
  std::string bytes(RecordBytes(rec));
  ClearRecord(rec);
  rec.SSN = "0012";
  rec.Country = "US";
  rec.State = "CO";
  rec.County = "DENVER";
  bytes += RecordBytes(rec);
  // A deleted slot is no mark; a later record of an SSN is the one read.
  rec.SSN = "    ";
  rec.State = "TX";
  bytes += RecordBytes(rec);
  rec.SSN = "0044";
  rec.State = "VA";
  rec.County = "FAIRFAX";
  bytes += RecordBytes(rec);
  rec.SSN = "0012";
  rec.County = "ARLINGTON";
  bytes += RecordBytes(rec);
  const fs::path des = dir_ / "p.des";
  pvtest::WriteBytes(des, bytes);
  strDesFileName = des.string();
  const MarkPlaceLookup lookup = ProjectPlaceLookup(des.string());
  ZonePlace place;
  ASSERT_TRUE(lookup(12, place));
  EXPECT_EQ(place.country + "|" + place.state + "|" + place.county, "US|VA|ARLINGTON");
  ASSERT_TRUE(lookup(44, place));
  EXPECT_EQ(place.country + "|" + place.state + "|" + place.county, "US|VA|FAIRFAX");
  EXPECT_FALSE(lookup(13, place));
  EXPECT_FALSE(lookup(-1, place));
  EXPECT_FALSE(lookup(10000, place));
}

TEST_F(TimeFieldsTest, RefusalsLeaveTheFileWhole) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::string message;
  };
  MarkPlaceLookup lookup = [](int ssn, ZonePlace& place) {
    place = {"US", "VA", ""};
    return ssn == 12;
  };
  const Case cases[] = {
      {"non-numeric year", {SetupRec("000010", "AB0115"), Running("000020", "*41*", "260115", "0012")},
       "Line 1: the year \"AB\" of the *40* record is not a number.\r\nUnable to write to program directory!"},
      {"SSN not in the project", {SetupRec("000010", "260115"), Running("000020", "*41*", "260115", "0013")},
       "\r\nSSN 0013 not found in .des file!"},
      {"SSN outside 0-9999", {SetupRec("000010", "260115"), Running("000020", "*41*", "260115", "-005")},
       "\r\nSSN -0005 not found in .des file!"},
      // A blank starting point was looked up as SSN 0 ("SSN 0000 not found").
      {"starting point blank", {SetupRec("000010", "260115"), Running("000020", "*41*", "260115", "    ")},
       "\r\nLine 2: the starting point of the *41* record is blank (columns 17-20): no mark to look up."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pvtest::WriteBytes(obs_, Crlf(c.lines));
    int count = -1;
    EXPECT_EQ(ChangeTimeZone(obs_.string(), lookup, {}, count), c.message);
    EXPECT_EQ(pvtest::ReadBytes(obs_), Crlf(c.lines));
  }
  int count = -1;
  EXPECT_EQ(ChangeTimeZone((dir_ / "none.hgz").string(), lookup, {}, count),
            "File not found!\r\nUnable to open .hgz file!");
}

// Without TimeZones.dat every setup would lose its letter: the command
// stops naming the table and the file stays as it was.
TEST_F(TimeFieldsTest, TimeZoneTableThatCannotBeReadStopsTheCommand) {
  const std::string before =
      Crlf({"000010*LV*VERTOBS", SetupRec("000020", "260115", "R"), Running("000030", "*41*", "260115", "0012", "R")});
  for (bool asFolder : {false, true}) {
    SCOPED_TRACE(asFolder ? "a folder in its place" : "missing");
    ResetTimeZoneCache();
    fs::remove_all(dir_ / "support" / "TimeZones.dat");
    if (asFolder) fs::create_directory(dir_ / "support" / "TimeZones.dat");
    pvtest::WriteBytes(obs_, before);
    int count = -1;
    const std::string why = ChangeTimeZone(obs_.string(), {}, {"US", "VA", ""}, count);
    EXPECT_NE(why.find("TimeZones.dat"), std::string::npos) << why;
    EXPECT_EQ(count, 0);
    EXPECT_EQ(pvtest::ReadBytes(obs_), before);
  }
  // An SSN field that makes no int ("9e99") is a mark the project lacks.
  fs::remove_all(dir_ / "support" / "TimeZones.dat");
  pvtest::WriteBytes(dir_ / "support" / "TimeZones.dat", "RA*;US UNITED STATES\r\n");
  ResetTimeZoneCache();
  const std::string huge = Crlf({SetupRec("000010", "260115"), Running("000020", "*41*", "260115", "9e99")});
  pvtest::WriteBytes(obs_, huge);
  int count = -1;
  EXPECT_NE(ChangeTimeZone(obs_.string(), [](int, ZonePlace&) { return false; }, {}, count), "");
  EXPECT_EQ(pvtest::ReadBytes(obs_), huge);
}

TEST_F(TimeFieldsTest, TwelveHourClockHoursBecomeTwentyFourHour) {
  struct Case {
    std::string record, expected;
    int changed;
  };
  const Case cases[] = {
      {SetupRec("000010", "260115", " ", "04"), SetupRec("000010", "260115", " ", "16"), 1},
      // A blank hour was never observed: it stays blank.
      {SetupRec("000010", "260115", " ", "  "), SetupRec("000010", "260115", " ", "  "), 0},
      {SetupRec("000010", "260115", " ", "05"), SetupRec("000010", "260115", " ", "05"), 0},
      {SetupRec("000010", "260115", " ", "12"), SetupRec("000010", "260115", " ", "12"), 0},
      // Both times of a running count.
      {Running("000020", "*41*", "260115", "0012", " ", "01", "02"),
       Running("000020", "*41*", "260115", "0012", " ", "13", "14"), 2},
      {Running("000020", "*42*", "260115", "0012", " ", "03", "11"),
       Running("000020", "*42*", "260115", "0012", " ", "15", "11"), 1},
      {"000030*43*26011500120099 2151234567", "000030*43*2601150012009914151234567", 1},
      {"000030*43*2601150012009904", "000030*43*2601150012009916", 1},
      // Cut off inside the hour: nothing to read.
      {"000030*43*26011500120099 ", "000030*43*26011500120099 ", 0},
      {"000040*30*0012 01 02 03 04", "000040*30*0012 01 02 03 04", 0},
  };
  std::vector<std::string> lines, expected;
  int total = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    std::string r = c.record;
    EXPECT_EQ(ConvertRecordTo24Hour(r), c.changed);
    EXPECT_EQ(r, c.expected);
    lines.push_back(c.record);
    expected.push_back(c.expected);
    total += c.changed;
  }
  pvtest::WriteBytes(obs_, Crlf(lines));
  int changed = -1;
  ASSERT_EQ(ConvertObsTimesTo24Hour(obs_.string(), changed), "");
  EXPECT_EQ(changed, total);
  EXPECT_EQ(pvtest::ReadBytes(obs_), Crlf(expected));
  // Every converted hour is 12 or more: a second run changes nothing.
  ASSERT_EQ(ConvertObsTimesTo24Hour(obs_.string(), changed), "");
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(pvtest::ReadBytes(obs_), Crlf(expected));
}

// Every file call of each rewrite failed in turn: the file is the old one or
// the whole new one, and success is reported only with the new one.
TEST_F(TimeFieldsTest, FileCallFailuresLeaveTheOldOrTheWholeNewFile) {
  const std::string before =
      Crlf({SetupRec("000010", "260715", " ", "03"), Running("000020", "*41*", "260715", "0012")});
  struct Command {
    const char* name;
    std::function<bool()> run;
    std::string after;
  };
  const Command commands[] = {
      {"time zone",
       [&] {
         int n = 0;
         return ChangeTimeZone(obs_.string(), {}, {"US", "VA", ""}, n).empty();
       },
       Crlf({SetupRec("000010", "260715", "Q", "03"), Running("000020", "*41*", "260715", "0012", "Q")})},
      {"24 hour",
       [&] {
         int n = 0;
         return ConvertObsTimesTo24Hour(obs_.string(), n).empty();
       },
       Crlf({SetupRec("000010", "260715", " ", "15"), Running("000020", "*41*", "260715", "0012")})},
  };
  // Each call fails as a full disk (or a refused name) would, then with EIO
  // as a failing disk fails any call.
  for (const Command& c : commands)
    for (const int err : {0, EIO}) {
      SCOPED_TRACE(std::string(c.name) + ", errno " + std::to_string(err));
      const long walked = pvtest::WalkFileFaults(
          [&] {
            pvtest::WriteBytes(obs_, before);
            ResetTimeZoneCache();
          },
          c.run,
          [&](const pvtest::FaultStep& step) {
            SCOPED_TRACE(step.where());
            EXPECT_EQ(pvtest::ReadBytes(obs_), step.succeeded ? c.after : before);
            EXPECT_EQ(ScratchNames(), std::vector<std::string>{});
          },
          100000, err);
      EXPECT_GE(walked, 4);
    }
}

}  // namespace timefieldstest
