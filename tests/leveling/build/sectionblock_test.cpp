// The section block's texts and checks: heads, section values on line 2,
// the date-discontinuity warning, totals, the misclosure line and the
// distance comparison against the marks' positions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "leveling/build/sectionblock.h"
#include "leveling/common/calcs.h"
#include "leveling/common/marktable.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/programwide.h"

namespace {

TEST(SectionBlockTest, DashLineAndPointHeads) {
  const std::string dash = SectionDashLine();
  EXPECT_EQ(dash.size(), 122u);
  EXPECT_EQ(dash.substr(0, 8), "--  --  ");
  ResetMarkTable();
  strMarkPid[12] = "AB1234";
  strMarkDesig[12] = "K 12 RESET";
  EXPECT_EQ(SectionPointHead(12), "0012 AB1234 K 12 RESET" + std::string(21, ' '));
  EXPECT_EQ(SectionPointHead(12).size(), 43u);
  ResetMarkTable();
}

TEST(SectionBlockTest, SectionValuesOnTheFromPointLine) {
  // A running line: 43-character head, the running to column 87, blanks to
  // 118, the set number.
  std::string line = std::string(43, 'h') + std::string(44, 'r') + std::string(31, ' ') + "1 M";
  PutSectionValues(line, -1.25f, 12.34567f);
  EXPECT_EQ(line.substr(0, 89), std::string(43, 'h') + std::string(44, 'r') + "  ");
  EXPECT_EQ(line.substr(89, 7), " -1.25 ");
  EXPECT_EQ(line.substr(96, 10), "  12.34567");
  EXPECT_EQ(line.substr(106), "            1 M");

  // No running: the values follow the head directly.
  std::string head(43, 'h');
  PutSectionValues(head, 0.0f, -0.5f);
  EXPECT_EQ(head, std::string(43, 'h') + "  0.00 " + "  -0.50000" + " ");
}

TEST(SectionBlockTest, RunningLineColumns) {
  // A *41* record: date in columns 11-16, start time in 26-29.
  std::string record = "000040*41*510612" + std::string(9, ' ') + "0915";
  RunningLineValues v;
  v.forward = false;
  v.temperature = 21.3;
  v.distance = 12.345;
  v.elevDiff = -1.234567;
  v.uncorrected = true;
  v.noRefraction = true;
  v.setNumber = 3;
  v.spurCode = "S";
  v.spurLevel = 2;
  const std::string line = std::string(43, ' ') + RunningLineText(record, v);
  EXPECT_EQ(line.substr(43, 8), "19510612");  // columns 44-51
  EXPECT_EQ(line.substr(52, 5), "09:15");     // 53-57
  EXPECT_EQ(line.substr(58, 1), "B");         // 59
  EXPECT_EQ(line.substr(60, 6), " 21.3 ");    // 61-66
  EXPECT_EQ(line.substr(66, 7), "12.345 ");   // 67-73: the tens digit stays
  EXPECT_EQ(line.substr(73, 10), "  -1.23457");  // 74-83
  EXPECT_EQ(line.substr(83, 4), "  *@");      // 84-87, column 85 blank for the "R"
  EXPECT_EQ(line.substr(87, 31), std::string(31, ' '));
  EXPECT_EQ(line.substr(118), "3 S 2");       // from 119

  record.replace(10, 2, "50");
  v.spurCode = "M";
  v.uncorrected = v.noRefraction = false;
  v.forward = true;
  const std::string main = RunningLineText(record, v);
  EXPECT_EQ(main.substr(0, 4), "2050");
  EXPECT_EQ(main.substr(15, 1), "F");
  EXPECT_EQ(main.substr(40, 4), "    ");
  EXPECT_EQ(main.substr(main.size() - 4), " 3 M");

  // A date left blank is no date: no century before its blanks (it was
  // "20      ").
  record.replace(10, 6, "      ");
  EXPECT_EQ(RunningLineText(record, v).substr(0, 9), std::string(9, ' '));
}

TEST(SectionBlockTest, DateDiscontinuity) {
  const double d0 = DateSerial(2009, 3, 1);
  const std::string stars(38, '*');
  EXPECT_EQ(kNoSectionDate, DateSerial(1800, 1, 1));
  EXPECT_EQ(DateDiscontinuityLine(2, d0 + 20, d0 + 21, d0 - 3, d0),
            stars + " WARNING - LEVELING DATE DISCONTINUITY (20 Days) " + stars);
  EXPECT_EQ(DateDiscontinuityLine(2, d0 + 14, d0 + 15, d0 - 3, d0), "");  // exactly 14
  // This section ran long before the one before it.
  EXPECT_EQ(DateDiscontinuityLine(3, d0 - 40, d0 - 30, d0, d0 + 1),
            stars + " WARNING - LEVELING DATE DISCONTINUITY (30 Days) " + stars);
  EXPECT_EQ(DateDiscontinuityLine(1, d0 + 20, d0 + 21, d0 - 3, d0), "");
  EXPECT_EQ(DateDiscontinuityLine(2, d0 + 20, d0 + 21, kNoSectionDate, kNoSectionDate), "");
}

TEST(SectionBlockTest, TotalsLine) {
  const std::string line = SectionTotalsLine(3.25f, -1.5f, 101.23456, true, "101.2");
  EXPECT_EQ(line, std::string(66, ' ') + " 3.250" + std::string(17, ' ') + " -1.50" + " " +
                      " 101.23456" + " " + " 101.2000");
  EXPECT_EQ(SectionTotalsLine(3.25f, -1.5f, 101.23456, false, "101.2").size(), 106u);
}

TEST(SectionBlockTest, MisclosureLine) {
  struct Case {
    float fb;
    bool written;
  } cases[] = {{4.5f, true}, {-4.5f, true}, {3.9f, false}, {4.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fb);
    const std::string line = MisclosureLine(12, 13, "4.0", 1.0, c.fb);
    if (c.written)
      EXPECT_EQ(line, "From 12 To 13 Tolerance (" + FormatNumber(4.0, "##.#") + ") exceeded");
    else
      EXPECT_EQ(line, "");
  }
  // The last running's distance counts whatever its sign.
  EXPECT_NE(MisclosureLine(12, 13, "4.0", -0.25, 2.5f), "");
  // A blank factor is no tolerance: the section is named as not compared
  // (it was a tolerance of 0, "Tolerance (0) exceeded" for any misclosure).
  for (const float fb : {0.0f, 0.5f})
    EXPECT_EQ(MisclosureLine(12, 13, "   ", 1.0, fb),
              "From 12 To 13 Tolerance not checked: the section misclosure factor is blank")
        << fb;
}

TEST(SectionBlockTest, DistanceComparison) {
  ResetMarkTable();
  dblEllipsoidA = 6378137.0;  // GRS 80
  dblEllipsoidE2 = 0.00669438002290;
  dblEllipsoidEp2 = 0.00673949677548;
  strMarkPos[12] = "3830000770000";
  strMarkPos[13] = "3830490770000";  // 49" north
  std::string lat1 = "383000", lon1 = "0770000", lat2 = "383049", lon2 = "0770000", e;
  double a1 = 0, o1 = 0, a2 = 0, o2 = 0, z1 = 0, z2 = 0, m = 0;
  DMSToRad(lat1, a1, e);
  DMSToRad(lon1, o1, e);
  DMSToRad(lat2, a2, e);
  DMSToRad(lon2, o2, e);
  ASSERT_EQ(GeographicInverse(a1, o1, a2, o2, z1, z2, m), "");
  const double km = m / 1000.0;
  ASSERT_NEAR(km, 1.511, 0.002);  // about 30.84 m a second of latitude here

  const SectionDistanceCheck off = CheckSectionDistance(12, 13, static_cast<float>(km - 0.25));
  EXPECT_EQ(off.ErrMsg, "");
  std::string expected = "  0012  0013" + std::string(11, ' ') + "383049" + std::string(8, ' ') +
                         "0770000" + std::string(11, ' ') + PadFormat(km - 0.25, "#0.00") +
                         std::string(7, ' ') + PadFormat(km, "#0.00") + " *";
  EXPECT_EQ(off.distancesLine, expected);
  EXPECT_EQ(off.errLine, "From 12 To 13 - Inverse (" + FormatNumber(km, "#0.000") +
                             ")  Does not check measured (" +
                             FormatNumber(static_cast<float>(km - 0.25), "#0.000") + ")");

  const SectionDistanceCheck near = CheckSectionDistance(12, 13, static_cast<float>(km - 0.15));
  EXPECT_EQ(near.errLine, "");
  EXPECT_EQ(near.distancesLine.substr(near.distancesLine.size() - 2), PadFormat(km, "#0.00").substr(3));

  strMarkPos[13] = " ";
  EXPECT_EQ(CheckSectionDistance(12, 13, 1.0f).ErrMsg, "No geographic position found for 0013");
  strMarkPos[12].clear();
  EXPECT_EQ(CheckSectionDistance(12, 13, 1.0f).ErrMsg, "No geographic position found for 0012");

  // An invalid latitude of the from point stops too, not only the last angle read.
  strMarkPos[12] = "3875000770000";  // 75 minutes
  strMarkPos[13] = "3830490770000";
  const SectionDistanceCheck bad = CheckSectionDistance(12, 13, 1.0f);
  EXPECT_NE(bad.ErrMsg, "");
  ResetMarkTable();
  dblEllipsoidA = dblEllipsoidE2 = dblEllipsoidEp2 = 0;
}

// Sections across Greenwich, across the equator, in the south-east and
// across both, measured from the marks' sides (GeodSolve -i on GRS 80 gives
// the distance beside each row). The first, second and fourth rows failed
// before (0.000, 0.000 and 0.000 km computed: "Does not check measured").
TEST(SectionBlockTest, DistanceComparisonOnEverySide) {
  ResetMarkTable();
  dblEllipsoidA = 6378137.0;
  dblEllipsoidE2 = 0.00669438002290;
  dblEllipsoidEp2 = 0.00673949677548;
  struct End {
    const char* packed;
    int latSign, lonSign;  // -1 south, -1 east
  };
  struct Row {
    End from, to;
    double km;  // GeodSolve
  };
  const Row rows[] = {
      {{"5128400000019", 1, 1}, {"5128400000019", 1, -1}, 0.733340},    // 51 28 40 N, 19" W to 19" E
      {{"0000190783000", 1, 1}, {"0000190783000", -1, 1}, 1.167173},    // 19" N to 19" S, 78 30 W
      {{"3352101511230", -1, -1}, {"3352591511230", -1, -1}, 1.509747},  // 33 52 10 S to 33 52 59 S, 151 12 30 E
      {{"0000360000036", 1, 1}, {"0000360000036", -1, -1}, 3.138069},    // 36" N 36" W to 36" S 36" E
  };
  for (const Row& r : rows) {
    for (const auto& [ssn, end] : {std::pair{12, r.from}, std::pair{13, r.to}}) {
      strMarkPos[ssn] = end.packed;
      dblMarkLat[ssn] = end.latSign * DegToRad(PackedLatitudeDegrees(end.packed));
      dblMarkLon[ssn] = end.lonSign * DegToRad(PackedLongitudeDegrees(end.packed));
    }
    const SectionDistanceCheck c = CheckSectionDistance(12, 13, static_cast<float>(r.km));
    EXPECT_EQ(c.ErrMsg, "") << r.from.packed;
    EXPECT_EQ(c.errLine, "") << r.from.packed;
    EXPECT_EQ(c.distancesLine.substr(c.distancesLine.size() - 5), PadFormat(r.km, "#0.00"))
        << r.from.packed;
  }
  ResetMarkTable();
  dblEllipsoidA = dblEllipsoidE2 = dblEllipsoidEp2 = 0;
}

// The distance table is headed "N. LATITUDE   W. LONGITUDE": a mark on the
// other side shows its letter after its figures (0 00 15 S and 0 00 15 N
// both printed "000015"). A mark on the heading's side shows none (the
// control: the line as it was).
TEST(SectionBlockTest, DistanceTableShowsTheOtherSidesLetter) {
  ResetMarkTable();
  dblEllipsoidA = 6378137.0;
  dblEllipsoidE2 = 0.00669438002290;
  dblEllipsoidEp2 = 0.00673949677548;
  struct Row {
    const char* packed;
    int latSign, lonSign;  // -1 south, -1 east
    const char *lat, *lon;  // columns 24-30 and 38-45
  } rows[] = {
      {"0000150100000", 1, 1, "000015 ", "0100000 "},
      {"0000150100000", -1, 1, "000015S", "0100000 "},
      {"0000150100000", 1, -1, "000015 ", "0100000E"},
      {"3352101511230", -1, -1, "335210S", "1511230E"},
  };
  strMarkPos[12] = "0000000100000";
  for (const Row& r : rows) {
    strMarkPos[13] = r.packed;
    dblMarkLat[13] = r.latSign * DegToRad(PackedLatitudeDegrees(r.packed));
    dblMarkLon[13] = r.lonSign * DegToRad(PackedLongitudeDegrees(r.packed));
    dblMarkLon[12] = r.lonSign * DegToRad(10);
    const SectionDistanceCheck c = CheckSectionDistance(12, 13, 1.0f);
    EXPECT_EQ(c.distancesLine.substr(23, 7), r.lat) << r.packed;
    EXPECT_EQ(c.distancesLine.substr(37, 8), r.lon) << r.packed;
    EXPECT_EQ(c.distancesLine.substr(55, 5), " 1.00") << r.packed;
  }
  ResetMarkTable();
  dblEllipsoidA = dblEllipsoidE2 = dblEllipsoidEp2 = 0;
}

}  // namespace
