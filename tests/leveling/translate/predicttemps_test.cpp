// Predicted temperatures written into a field file: the records' columns,
// the listing's lines, the scale, a second run, and the field file kept
// whole through every failing file call.
#include <gtest/gtest.h>

#include <filesystem>

#include "geodesy/grs80.h"
#include "leveling/refraction/tempmodel.h"
#include "leveling/translate/predicttemps.h"
#include "leveling/common/marktable.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/programwide.h"
#include "store/projectopen.h"
#include "support/columns.h"
#include "support/faultwalk.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;

using pvtest::Columns;

std::string Padded(std::string s, std::size_t n) {
  if (s.size() < n) s.resize(n, ' ');
  return s;
}

const std::string kI = Columns({{1, "I 221"}, {70, "C"}, {72, "R"}});
const std::string kIF = Columns({{1, "I 221"}, {70, "F"}, {72, "R"}});

std::string BRec(const std::string& temp, const std::string& yy = "09") {
  return Columns({{1, "B"}, {11, "  12"}, {42, temp}, {48, "1"}, {50, "2"}, {52, "10"}, {54, "00"},
               {57, yy}, {59, "06"}, {61, "15"}});
}
std::string ERec(const std::string& temp) {
  return Columns({{1, "E"}, {3, " 345"}, {34, temp}, {40, "1"}, {42, "1"}, {44, "11"}, {46, "00"}});
}
const std::string kD = Columns({{1, "D  1"}, {6, "12.30"}, {53, "  1.23456"}, {62, "  1.65432"}});
const std::string kS = Columns({{1, "S  2"}, {6, "1.23456"}, {44, "12.34"}, {62, "X"}});

std::string Crlf(std::initializer_list<std::string> lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

class PredictTempsTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    ResetMarkTable();
    dir = pvtest::MakeTempDir("predict");
    lvl = (dir / "LINE1.lvl").string();
    strErrFileName = (dir / "LINE1_lvl.err").string();
    strMarkPos[12] = "390000" "0770000";
    strMarkPos[345] = "390100" "0770000";
    UseGrs80();
  }
  void TearDown() override {
    ResetMarkTable();
    ProgramStateTest::TearDown();
  }

  // The model's pair for the fixture's section at a mean temperature (C).
  // `latSign` -1 south, `lonSign` -1 east.
  void Expected(double meanC, double& lower, double& upper, int year = 2009, int latSign = 1,
                int lonSign = 1) {
    const std::string why = PredictTempDifference(
        latSign * DegToRad(39), lonSign * DegToRad(77), latSign * DegToRad(39 + 1.0 / 60),
        lonSign * DegToRad(77),
        DateSerial(year, 6, 15), "R", 10, 11, meanC, 0, 1, 1, upper, lower);
    ASSERT_EQ(why, "");
  }

  std::string Run(int& count, std::string& msg, bool& missing) {
    PredictLvlTemps(lvl, count, msg, missing);
    return pvtest::ReadBytes(lvl);
  }

  fs::path dir;
  std::string lvl;
};

TEST_F(PredictTempsTest, WritesTheSectionsPairIntoItsRecordsAndAgainGivesTheSame) {
  const std::string after = "A trailing note without its E";
  pvtest::WriteBytes(lvl, kI + "\r\n" + BRec(" 20.0") + "\r\n" + kD + "\r\n" + kS + "\r\n" +
                              ERec(" 22.0") + "\r\n" + after);
  double lo = 0, up = 0;
  Expected(21.0, lo, up);
  const std::string L = PadFormat(lo, "##0.0"), U = PadFormat(up, "##0.0");
  const std::string pd = Padded(kD, 85), ps = Padded(kS, 85), pe = Padded(ERec(" 22.0"), 85);
  const std::string want = Crlf({kI,
                                 // a short B is padded, so the probe fields land at 71-79
                                 Padded(BRec(" 20.0"), 70) + "0.3 1.3 P",
                                 pd.substr(0, 40) + L + " " + U + pd.substr(51),
                                 ps.substr(0, 49) + L + " " + U + ps.substr(60),
                                 pe.substr(0, 76) + L + " " + U + " ", after});
  int count = 0;
  std::string msg;
  bool missing = true;
  EXPECT_EQ(Run(count, msg, missing), want);
  EXPECT_EQ(msg, "");
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(missing);
  EXPECT_EQ(pvtest::ReadBytes(strErrFileName), "");
  EXPECT_FALSE(fs::exists(dir / "LINE1.bak"));
  // None of the columns written is read: a second run changes nothing.
  EXPECT_EQ(Run(count, msg, missing), want);
  EXPECT_EQ(count, 0);
}

// The section's marks in each quarter: the pair predicted from the marks'
// signed angles, as the refraction recompute predicts it. The southern rows
// failed before (the north-west pair was written for every quarter).
TEST_F(PredictTempsTest, EachQuarterIsPredictedOnItsOwnSide) {
  const std::string pd = Padded(kD, 85);
  std::string northWest;
  for (const auto& [latSign, lonSign] : {std::pair{1, 1}, std::pair{-1, 1}, std::pair{1, -1}, std::pair{-1, -1}}) {
    for (long ssn : {12L, 345L}) {
      dblMarkLat[ssn] = latSign * DegToRad(PackedLatitudeDegrees(strMarkPos[ssn]));
      dblMarkLon[ssn] = lonSign * DegToRad(PackedLongitudeDegrees(strMarkPos[ssn]));
    }
    const std::string in = kI + "\r\n" + BRec(" 20.0") + "\r\n" + kD + "\r\n" + ERec(" 22.0") + "\r\n";
    pvtest::WriteBytes(lvl, in);
    int count = 0;
    std::string msg;
    bool missing = true;
    const std::string out = Run(count, msg, missing);
    // Only the north-west quarter lies in the model's area: elsewhere the
    // section is listed and left as it was (the north-west pair written
    // there would show the sides lost).
    if (latSign == -1 || lonSign == -1) {
      EXPECT_EQ(out, in) << latSign << " " << lonSign;
      EXPECT_EQ(pvtest::ReadBytes(strErrFileName),
                "Section from SSN 12 to SSN 345 not predicted: " + std::string(kDeltaTOutsideArea) + "\r\n");
      EXPECT_TRUE(missing);
      continue;
    }
    double lo = 0, up = 0;
    Expected(21.0, lo, up, 2009, latSign, lonSign);
    const std::vector<std::string> lines = SplitLines(out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2].substr(40, 11), PadFormat(lo, "##0.0") + " " + PadFormat(up, "##0.0"))
        << latSign << " " << lonSign;
    if (latSign == 1 && lonSign == 1) northWest = lines[2];
  }
  EXPECT_NE(northWest, "");
}

// Where the temperature model does not hold, nothing is written: marks near
// Sydney and Greenwich near sunset were given probe temperatures of
// 430136392985796.0 and 2654178996102450.0, which ran over their columns
// into the E record's rejection code and rod on mark, with "0 Errors
// found". The section is listed and left; the controls, Denver and
// Washington near sunset, are predicted.
TEST_F(PredictTempsTest, OutsideTheModelsAreaNothingIsWritten) {
  struct Place {
    const char* what;
    std::string pos12, pos345;
    double latSign, lonSign;  // -1 south, -1 east
    const char* zone;
    int year, month, day;
    const char* start;
    const char* end;
    bool predicted;
  } places[] = {
      {"Sydney", "335200" "1511200", "335300" "1511200", -1, -1, "L", 2009, 1, 15, "1940", "2010", false},
      {"Greenwich", "512800" "0000005", "512900" "0000005", 1, 1, "Z", 2008, 12, 15, "1530", "1600", false},
      {"Denver", "394400" "1045900", "394500" "1045900", 1, 1, "S", 2009, 6, 15, "1940", "2010", true},
      {"Washington", "385400" "0770200", "385500" "0770200", 1, 1, "Q", 2009, 6, 15, "2000", "2030", true},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.what);
    strMarkPos[12] = p.pos12;
    strMarkPos[345] = p.pos345;
    for (long ssn : {12L, 345L}) {
      dblMarkLat[ssn] = p.latSign * DegToRad(PackedLatitudeDegrees(strMarkPos[ssn]));
      dblMarkLon[ssn] = p.lonSign * DegToRad(PackedLongitudeDegrees(strMarkPos[ssn]));
    }
    const std::string i = Columns({{1, "I 221"}, {70, "C"}, {72, p.zone}});
    const std::string date = FormatNumber(p.year % 100, "00") + FormatNumber(p.month, "00") +
                             FormatNumber(p.day, "00");
    const std::string b = Columns({{1, "B"}, {11, "  12"}, {42, " 20.0"}, {48, "1"}, {50, "2"},
                                   {52, p.start}, {57, date}});
    const std::string e = Columns({{1, "E"}, {3, " 345"}, {34, " 22.0"}, {40, "1"}, {42, "1"}, {44, p.end}});
    const std::string in = Crlf({i, b, kS, e});
    pvtest::WriteBytes(lvl, in);
    int count = 0;
    std::string msg;
    bool missing = false;
    const std::string out = Run(count, msg, missing);
    EXPECT_EQ(msg, "");
    if (!p.predicted) {
      EXPECT_EQ(out, in);
      EXPECT_EQ(count, 1);
      EXPECT_TRUE(missing);
      EXPECT_EQ(pvtest::ReadBytes(strErrFileName),
                "Section from SSN 12 to SSN 345 not predicted: " + std::string(kDeltaTOutsideArea) + "\r\n");
      continue;
    }
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(missing);
    const std::vector<std::string> lines = SplitLines(out);
    ASSERT_EQ(lines.size(), 4u);
    // Two temperatures near the air's, each in its five columns.
    for (int at : {49, 55}) {
      const double t = Val(lines[2].substr(static_cast<std::size_t>(at), 5));
      EXPECT_NEAR(t, 21.0, 3.0) << lines[2];
    }
    EXPECT_EQ(lines[3].size(), 88u) << lines[3];
  }
}

// A predicted temperature whose text is wider than its five columns is
// never written: an air temperature of 999.9 at night gives 1000.0 aloft,
// which overran the S record's upper probe field. The section is listed
// and left as it was; the control, 99.9, is written.
TEST_F(PredictTempsTest, ATemperatureWiderThanItsColumnsIsNeverWritten) {
  const auto night = [](std::string rec, int timeCol) {
    rec.replace(static_cast<std::size_t>(timeCol - 1), 4, "0200");
    return rec;
  };
  for (const std::string& temp : {std::string("999.9"), std::string(" 99.9")}) {
    SCOPED_TRACE(temp);
    const std::string in = Crlf({kI, night(BRec(temp), 52), kS, night(ERec(temp), 44)});
    pvtest::WriteBytes(lvl, in);
    int count = 0;
    std::string msg;
    bool missing = false;
    const std::string out = Run(count, msg, missing);
    if (temp == "999.9") {
      EXPECT_EQ(out, in);
      EXPECT_EQ(count, 1);
      EXPECT_EQ(pvtest::ReadBytes(strErrFileName),
                "Section from SSN 12 to SSN 345 not predicted: predicted temperature 1000.0 does not fit "
                "its 5 columns\r\n");
    } else {
      EXPECT_EQ(count, 0);
      EXPECT_EQ(SplitLines(out)[2].substr(49, 11), " 99.8 100.0");
    }
  }
}

TEST_F(PredictTempsTest, FahrenheitFilesAreComputedInCelsiusAndWrittenInFahrenheit) {
  pvtest::WriteBytes(lvl, Crlf({kIF, BRec(" 50.0"), kS, ERec(" 59.0")}));
  double lo = 0, up = 0;
  Expected(12.5, lo, up);
  int count = 0;
  std::string msg;
  bool missing = false;
  const std::vector<std::string> lines = [&] {
    std::vector<std::string> v;
    std::string all = Run(count, msg, missing), cur;
    for (char c : all)
      if (c == '\n') v.push_back(cur), cur.clear();
      else if (c != '\r') cur += c;
    return v;
  }();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2].substr(49, 11),
            PadFormat(lo * 9 / 5 + 32, "##0.0") + " " + PadFormat(up * 9 / 5 + 32, "##0.0"));
}

TEST_F(PredictTempsTest, ListsPositionProblemsAndCountsThem) {
  struct Case {
    const char* what;
    std::string pos12, pos345;
    std::string line;
    bool predicted;
  } cases[] = {
      {"no position", "", "390100" "0770000", "Position of  12 not found!", false},
      {"same place", "390000" "0770000", "390000" "0770000",
       "Position of SSN 12 and SSN 345 are the same!", true},
      {"too far", "390000" "0770000", "400000" "0770000",
       "Invalid position of SSN 12 or SSN 345 ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    strMarkPos[12] = c.pos12;
    strMarkPos[345] = c.pos345;
    const std::string in = Crlf({kI, BRec(" 20.0"), ERec(" 22.0")});
    pvtest::WriteBytes(lvl, in);
    int count = 5;
    std::string msg;
    bool missing = false;
    const std::string out = Run(count, msg, missing);
    EXPECT_EQ(msg, "");
    EXPECT_EQ(count, 6);
    EXPECT_EQ(pvtest::ReadBytes(strErrFileName), c.line + "\r\n");
    EXPECT_EQ(out != in, c.predicted);
    EXPECT_EQ(missing, !c.predicted);
  }
}

TEST_F(PredictTempsTest, AnUnreadablePositionIsListedAndTheSummaryStillComes) {
  strMarkPos[345] = "39*000" "0770000";
  pvtest::WriteBytes(lvl, Crlf({kI, BRec(" 20.0"), ERec(" 22.0")}));
  int count = 0;
  std::string msg;
  bool missing = false;
  Run(count, msg, missing);
  EXPECT_EQ(msg, "");
  EXPECT_GE(count, 1);
  EXPECT_NE(pvtest::ReadBytes(strErrFileName).find("Position of 345 latitude: <***"),
            std::string::npos)
      << pvtest::ReadBytes(strErrFileName);
}

TEST_F(PredictTempsTest, MissingTemperaturesAndMissingEndsLeaveTheRecords) {
  struct Case {
    std::string in;
    std::string listing;
  } cases[] = {
      // No E record at all: only the line ends change, and the running is
      // one not predicted, listed and counted (it was passed over without
      // a word).
      {std::string(kI + "\n" + BRec(" 20.0") + "\n" + kS),
       "Running of line 2 has no E record: its temperatures were not predicted.\r\n"},
      {Crlf({kI, BRec(" 20.0"), kS, ERec(" 22.0"), BRec(" 20.0"), kS}),
       "Running of line 5 has no E record: its temperatures were not predicted.\r\n"},
  };
  for (const Case& c : cases) {
    pvtest::WriteBytes(lvl, c.in);
    int count = 0;
    std::string msg;
    bool missing = false;
    const std::string out = Run(count, msg, missing);
    std::string crlf;
    for (char ch : c.in)
      crlf += ch == '\n' && (crlf.empty() || crlf.back() != '\r') ? "\r\n" : std::string(1, ch);
    if (crlf.size() < 2 || crlf.substr(crlf.size() - 2) != "\r\n") crlf += "\r\n";
    if (c.in.find(ERec(" 22.0")) == std::string::npos || c.listing.empty()) EXPECT_EQ(out, crlf);
    else EXPECT_EQ(out.substr(out.find(BRec(" 20.0") + "\r\n" + kS + "\r\n", 10)), BRec(" 20.0") + "\r\n" + kS + "\r\n");
    EXPECT_EQ(count, c.listing.empty() ? 0 : 1);
    EXPECT_EQ(msg, "");
    EXPECT_TRUE(missing);
    EXPECT_EQ(pvtest::ReadBytes(strErrFileName), c.listing);
  }
}

TEST_F(PredictTempsTest, YearDigitsAndListingNumbers) {
  EXPECT_EQ(FieldFileYear(30), 2030);
  EXPECT_EQ(FieldFileYear(31), 1931);
  EXPECT_EQ(FieldFileYear(0), 2000);
  EXPECT_EQ(ListingNumber(12), " 12 ");
  EXPECT_EQ(ListingNumber(-3), "-3 ");
}

TEST_F(PredictTempsTest, ASectionOfMoreThanAThousandLinesChangesNothing) {
  std::string in = kI + "\r\n" + BRec(" 20.0") + "\r\n";
  for (int i = 0; i < kMaxSectionLines; ++i) in += kS + "\r\n";
  in += ERec(" 22.0") + "\r\n";
  pvtest::WriteBytes(lvl, in);
  int count = 0;
  std::string msg;
  bool missing = false;
  EXPECT_EQ(Run(count, msg, missing), in);
  EXPECT_NE(msg, "");
}

TEST_F(PredictTempsTest, EveryFailingFileCallLeavesTheOldFileOrTheCompleteNewOne) {
  const std::string in = Crlf({kI, BRec(" 20.0"), kD, ERec(" 22.0")});
  pvtest::WriteBytes(lvl, in);
  int count = 0;
  std::string msg;
  bool missing = false;
  const std::string want = Run(count, msg, missing);
  ASSERT_NE(want, in);
  const long walked = pvtest::WalkFileFaults(
      [&] { pvtest::WriteBytes(lvl, in); },
      [&] {
        std::string m;
        int c = 0;
        bool miss = false;
        PredictLvlTemps(lvl, c, m, miss);
        return m.empty();
      },
      [&](const pvtest::FaultStep& step) {
        SCOPED_TRACE(step.where());
        const std::string now = pvtest::ReadBytes(lvl);
        EXPECT_TRUE(now == in || now == want);
        if (step.succeeded) EXPECT_EQ(now, want);
        else EXPECT_EQ(now, in);
      });
  EXPECT_GT(walked, 5);
  for (long n : {1L, 3L, 6L, 9L, 12L}) {
    pvtest::WriteBytes(lvl, in);
    pvtest::RunKilledAt(n, [&] {
      std::string m;
      int c = 0;
      bool miss = false;
      PredictLvlTemps(lvl, c, m, miss);
    });
    const std::string now = pvtest::ReadBytes(lvl);
    EXPECT_TRUE(now == in || now == want) << "killed at file call " << n;
  }
}

}  // namespace

namespace {

// A B or E record with a time, date or weather code left blank: the
// section has no input for the model there (a blank time was 00:00, a
// blank date 30 Nov 1999, a blank code 0, and the section was predicted
// and rewritten "0.3 1.3 P" with no listing line). It is listed and left as
// it is; each row beside the same section with the field given.
TEST_F(PredictTempsTest, SectionWithBlankInputsIsListedAndLeft) {
  const auto blanked = [](std::string rec, int first, int last) {
    for (int c = first; c <= last; ++c) rec[static_cast<std::size_t>(c - 1)] = ' ';
    return rec;
  };
  const std::string b = BRec(" 20.0"), e = ERec(" 22.0");
  struct Row {
    std::string b, e, listed;
  };
  const Row rows[] = {
      {blanked(b, 52, 55), e, "starting time blank"},
      {blanked(b, 57, 62), e, "running date blank"},
      {blanked(b, 48, 50), e, "starting wind code, starting sun code blank"},
      {b, blanked(e, 44, 47), "ending time blank"},
      {b, blanked(e, 40, 40), "ending wind code blank"},
      // A blank air temperature: nothing was predicted, the listing was
      // empty and the count 0 ("0 Errors found").
      {blanked(b, 42, 46), e, "start temperature blank"},
      {b, blanked(e, 34, 38), "end temperature blank"},
      {b, ERec(""), "end temperature blank"},
      // A time without its minutes, a date without its day: the part given
      // was read with the blank one as 0 (12:00, the 0th of the month).
      {blanked(b, 54, 55), e, "starting time blank"},
      {b, blanked(e, 46, 47), "ending time blank"},
      {blanked(b, 61, 62), e, "running date blank"},
  };
  for (const Row& row : rows) {
    const std::string file = Crlf({kI, row.b, kS, row.e});
    pvtest::WriteBytes(lvl, file);
    int count = 0;
    std::string msg;
    bool missing = false;
    EXPECT_EQ(Run(count, msg, missing), file) << row.listed;
    EXPECT_EQ(msg, "");
    EXPECT_TRUE(missing) << row.listed;
    EXPECT_EQ(count, 1) << row.listed;
    EXPECT_EQ(pvtest::ReadBytes(strErrFileName),
              "Section from SSN 12 to SSN 345 not predicted: " + row.listed + "\r\n");
  }
  // An SSN left blank names no mark (it was looked up as SSN 0, "Position
  // of  0 not found!").
  const Row ssnRows[] = {
      {blanked(b, 11, 14), e, "Section from SSN (blank) to SSN 345 not predicted: starting SSN blank"},
      {b, blanked(e, 3, 6), "Section from SSN 12 to SSN (blank) not predicted: ending SSN blank"},
  };
  for (const Row& row : ssnRows) {
    const std::string file = Crlf({kI, row.b, kS, row.e});
    pvtest::WriteBytes(lvl, file);
    int count = 0;
    std::string msg;
    bool missing = false;
    EXPECT_EQ(Run(count, msg, missing), file) << row.listed;
    EXPECT_TRUE(missing) << row.listed;
    EXPECT_EQ(count, 1) << row.listed;
    EXPECT_EQ(pvtest::ReadBytes(strErrFileName), row.listed + "\r\n");
  }
  // Given, the section is predicted.
  pvtest::WriteBytes(lvl, Crlf({kI, b, kS, e}));
  int count = 0;
  std::string msg;
  bool missing = true;
  EXPECT_NE(Run(count, msg, missing).find("0.3 1.3 P"), std::string::npos);
  EXPECT_FALSE(missing);
  EXPECT_EQ(count, 0);
}

}  // namespace
