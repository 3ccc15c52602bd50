// The approximate-location sentence on a small towns file: the line layout,
// distances and directions, the wording of the list and its separators, the
// county seat, the units, and what gives no sentence.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "desctext/approxlocation.h"
#include "geodesy/grs80.h"
#include "platform/oldtext.h"
#include "store/programwide.h"
#include "store/texthelpers.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace {

// A Towns.txt line: name, DDMMSS, DDDMMSS, seat flag, state, county.
std::string TownText(const std::string& name, const char* lat, const char* lon, char seat,
                     const char* state, const std::string& county) {
  std::string line = name;
  line.resize(29, ' ');
  return line + lat + lon + " " + seat + " " + state + " " + county;
}

// A town line with its sides: "S" in column 43, "E" in column 45.
std::string SidedTownText(const std::string& name, const char* lat, char latSide, const char* lon,
                          char lonSide, const char* state, const std::string& county) {
  std::string line = TownText(name, lat, lon, ' ', state, county);
  line[42] = latSide;
  line[44] = lonSide;
  return line;
}

class ApproxLocationTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    UseGrs80();
  }
  static std::vector<TownLine> Towns(std::initializer_list<std::string> lines) {
    std::vector<TownLine> towns;
    for (const std::string& l : lines) towns.push_back(ReadTownLine(l));
    return towns;
  }
  ApproxLocationOptions options_{false, true, "MD", "FEET"};
};

// A mark north of the equator and west of Greenwich, as the records store it.
MarkPlace NorthWest(const std::string& lat, const std::string& lon) { return {"N", lat, "W", lon}; }

TEST_F(ApproxLocationTest, TheLineLayout) {
  const TownLine t = ReadTownLine("OAKDALE" + std::string(21, ' ') + " 3852120770123 S MD MONTGOMERY");
  EXPECT_EQ(t.name, "OAKDALE" + std::string(22, ' '));
  EXPECT_DOUBLE_EQ(t.latDeg, 38 + 52 / 60.0 + 12 / 3600.0);
  EXPECT_DOUBLE_EQ(t.lonDeg, 77 + 1 / 60.0 + 23 / 3600.0);
  EXPECT_EQ(t.seat, 'S');
  EXPECT_EQ(t.state, "MD");
  EXPECT_EQ(t.county, "MONTGOMERY");
  // Short and garbled lines read as blanks and zeros.
  for (const char* garbled : {"", "X", "NAME ONLY", "\x01\xff 38AB12"}) {
    const TownLine g = ReadTownLine(garbled);
    EXPECT_EQ(g.state, "") << garbled;
    EXPECT_GE(g.latDeg, 0) << garbled;
  }
}

TEST_F(ApproxLocationTest, Directions) {
  const std::pair<double, const char*> cases[] = {
      {0, "NORTH OF "},          {10, "NORTH OF "},           {11.25, "NORTH-NORTHEAST OF "},
      {90, "EAST OF "},          {170, "SOUTH OF "},          {190, "SOUTH OF "},
      {270, "WEST OF "},         {348.5, "NORTH-NORTHWEST OF "}, {348.75, "NORTH OF "},
      // The inverse may give exactly 360: north, not nothing.
      {360, "NORTH OF "}};
  for (const auto& [az, text] : cases) EXPECT_EQ(DirectionOfAzimuth(az), text) << az;
}

// The mark at 38-30 N, 77-00 W; towns north, east and on the mark.
TEST_F(ApproxLocationTest, SentencesAndSeparators) {
  const std::vector<TownLine> towns = Towns({
      TownText("NORTHTOWN", "383842", "0770000", ' ', "MD", "HOWARD"),  // about 10 mi north
      TownText("EASTVILLE", "383000", "0765800", ' ', "MD", "HOWARD"),  // about 1.8 mi east
      TownText("HERE", "383000", "0770000", ' ', "MD", "HOWARD"),       // on the mark
      TownText("ALSO HERE", "383000", "0770000", ' ', "MD", "HOWARD"),  // a tie, later in the file
  });
  const std::string lat = "383000.00000", lon = "0770000.00000";
  EXPECT_EQ(ComposeApproxLocation(towns, NorthWest(lat, lon), 1, "HOWARD", "MD", options_),
            "THE MARK IS LOCATED ABOUT IN THE TOWN OF HERE, MD.  ");
  const std::string three = ComposeApproxLocation(towns, NorthWest(lat, lon), 3, "HOWARD", "MD", options_);
  EXPECT_EQ(three, "THE MARK IS LOCATED ABOUT 1.8 MI (2.9 KM) WEST OF EASTVILLE, IN THE TOWN OF ALSO "
                   "HERE, MD AND IN THE TOWN OF HERE, MD.  ");
  // More towns asked than the file holds: all of them.
  const std::string all = ComposeApproxLocation(towns, NorthWest(lat, lon), 9, "HOWARD", "MD", options_);
  EXPECT_EQ(all.substr(0, 58), "THE MARK IS LOCATED ABOUT 10.0 MI (16.1 KM) SOUTH OF NORTH");
  ApproxLocationOptions metres = options_;
  metres.units = "METERS";
  metres.useMark = false;
  EXPECT_EQ(ComposeApproxLocation(towns, NorthWest(lat, lon), 4, "HOWARD", "MD", metres).substr(0, 63),
            "THE STATION IS LOCATED ABOUT 16.1 KM (10.0 MI) SOUTH OF NORTHTO");
  // No town asked for (0 or less) or none in the file: the opening words
  // (these gave nothing).
  for (int none : {0, -1, -32768})
    EXPECT_EQ(ComposeApproxLocation(towns, NorthWest(lat, lon), none, "HOWARD", "MD", options_),
              "THE MARK IS LOCATED ABOUT ")
        << none;
  EXPECT_EQ(ComposeApproxLocation({}, NorthWest(lat, lon), 3, "HOWARD", "MD", options_), "THE MARK IS LOCATED ABOUT ");
  // No position: no sentence.
  EXPECT_EQ(ComposeApproxLocation(towns, NorthWest("0", lon), 3, "HOWARD", "MD", options_), "");
  EXPECT_EQ(ComposeApproxLocation(towns, NorthWest("NOT AN ANGLE", lon), 3, "HOWARD", "MD", options_), "");
}

// The county seat of the mark's county goes first and leaves the list.
TEST_F(ApproxLocationTest, CountySeat) {
  const std::vector<TownLine> towns = Towns({
      TownText("COUNTYTOWN", "383842", "0770000", 'S', "MD", "HOWARD"),  // unpadded county
      TownText("OTHERSEAT", "383000", "0765800", 'S', "MD", "CARROLL"),
      TownText("HERE", "383000", "0770000", ' ', "MD", "HOWARD"),
  });
  ApproxLocationOptions seat = options_;
  seat.countySeat = true;
  const std::string county = "HOWARD" + std::string(19, ' ');
  EXPECT_EQ(ComposeApproxLocation(towns, NorthWest("383000.00000", "0770000.00000"), 2, county, "MD", seat),
            "THE MARK IS LOCATED ABOUT 10.0 MI (16.1 KM) SOUTH OF COUNTYTOWN, 1.8 MI (2.9 KM) WEST OF "
            "OTHERSEAT AND IN THE TOWN OF HERE, MD.  ");
  // No town asked for: the opening words and the seat's entry (this gave
  // nothing).
  EXPECT_EQ(ComposeApproxLocation(towns, NorthWest("383000.00000", "0770000.00000"), 0, county, "MD", seat),
            "THE MARK IS LOCATED ABOUT 10.0 MI (16.1 KM) SOUTH OF COUNTYTOWN, ");
  // No seat for that county: as without the option.
  EXPECT_EQ(ComposeApproxLocation(towns, NorthWest("383000.00000", "0770000.00000"), 1, "FREDERICK", "MD", seat),
            "THE MARK IS LOCATED ABOUT IN THE TOWN OF HERE, MD.  ");
}

// A town whose position is blank (the towns editor's Insert saves one) or
// holds no number (".") is nowhere: it was read as 0 N, 0 W and named
// ("5522.5 MI (8891.3 KM) NORTHWEST OF SEATVILLE"), as county seat and as a
// town. It is left out of the sentence, by both searches, and named.
TEST_F(ApproxLocationTest, ATownWithoutAPositionIsLeftOutAndNamed) {
  ApproxLocationOptions seat = options_;
  seat.countySeat = true;
  const MarkPlace mark = NorthWest("383000.00000", "0770000.00000");
  for (const auto& [lat, lon] : {std::pair<const char*, const char*>{"      ", "       "}, {"     .", "      ."},
                                 {"383000", "      ."}, {"     -", "0770000"}}) {
    std::vector<TownLine> towns = Towns({TownText("SEATVILLE", lat, lon, 'S', "MD", "HOWARD"),
                                         TownText("HERE", "383000", "0770000", ' ', "MD", "HOWARD")});
    EXPECT_FALSE(towns[0].placed) << lat << lon;
    EXPECT_TRUE(towns[1].placed);
    EXPECT_EQ(ComposeApproxLocation(towns, mark, 2, "HOWARD", "MD", seat),
              "THE MARK IS LOCATED ABOUT IN THE TOWN OF HERE, MD.  ")
        << lat << lon;
    EXPECT_EQ(ComposeApproxLocation(towns, mark, 1, "HOWARD", "MD", options_),
              "THE MARK IS LOCATED ABOUT IN THE TOWN OF HERE, MD.  ");
    EXPECT_EQ(TownsWithoutPositionNote(towns), std::string(kMsgTownsWithoutPosition) + "\r\nSEATVILLE (line 1)");
    // Many towns: the search through the bound leaves it out as well.
    for (int i = 0; i < 40; ++i)
      towns.push_back(ReadTownLine(TownText("FAR " + std::to_string(i), "400000", "0800000", ' ', "MD", "X")));
    EXPECT_EQ(ComposeApproxLocation(towns, mark, 2, "HOWARD", "MD", seat),
              ComposeApproxLocationByFullSearch(towns, mark, 2, "HOWARD", "MD", seat));
    EXPECT_EQ(ComposeApproxLocation(towns, mark, 1, "HOWARD", "MD", seat),
              "THE MARK IS LOCATED ABOUT IN THE TOWN OF HERE, MD.  ");
  }
  // The control: a town with its position is measured, named, and no note.
  const std::vector<TownLine> placed = Towns({TownText("SEATVILLE", "383842", "0770000", 'S', "MD", "HOWARD"),
                                              TownText("HERE", "383000", "0770000", ' ', "MD", "HOWARD")});
  EXPECT_EQ(ComposeApproxLocation(placed, mark, 1, "HOWARD", "MD", seat),
            "THE MARK IS LOCATED ABOUT 10.0 MI (16.1 KM) SOUTH OF SEATVILLE, IN THE TOWN OF HERE, MD.  ");
  EXPECT_EQ(TownsWithoutPositionNote(placed), "");
  // A line without a name (an empty line of the file) is left out unnamed.
  EXPECT_EQ(TownsWithoutPositionNote(Towns({""})), "");
}

// The mark is measured where its hemisphere letters put it (either case; a
// blank letter is north and west), each town where its line puts it. A town
// at 0 01 and 1 00 in each quarter of the globe (its sides in columns 43
// and 45), the mark at 0 02 and 1 00 in each quarter: the nearest is the
// town of its own quarter. GeodSolve -i on GRS 80 from the town to each
// mark: 1842.905 m at 0 (north) or 180 (south); miles are metres x
// 3.28083333333333 / 5280, kilometres miles x 1.61.
TEST_F(ApproxLocationTest, TheMarksHemispheres) {
  const std::vector<TownLine> towns = Towns({TownText("TOWN NW", "000100", "0010000", ' ', "XX", "NOWHERE"),
                                             SidedTownText("TOWN NE", "000100", ' ', "0010000", 'E', "XX", "NOWHERE"),
                                             SidedTownText("TOWN SW", "000100", 'S', "0010000", ' ', "XX", "NOWHERE"),
                                             SidedTownText("TOWN SE", "000100", 'S', "0010000", 'E', "XX", "NOWHERE")});
  struct Case {
    const char *latHemi, *lonHemi, *entry;
  } cases[] = {{"N", "W", "1.1 MI (1.8 KM) NORTH OF TOWN NW"}, {" ", " ", "1.1 MI (1.8 KM) NORTH OF TOWN NW"},
               {"N", "E", "1.1 MI (1.8 KM) NORTH OF TOWN NE"}, {"S", "W", "1.1 MI (1.8 KM) SOUTH OF TOWN SW"},
               {"S", "E", "1.1 MI (1.8 KM) SOUTH OF TOWN SE"}, {"s", "e", "1.1 MI (1.8 KM) SOUTH OF TOWN SE"}};
  for (const Case& c : cases) {
    const MarkPlace mark{c.latHemi, "000200.00000", c.lonHemi, "0010000.00000"};
    const std::string want = std::string("THE MARK IS LOCATED ABOUT ") + c.entry + ".  ";
    EXPECT_EQ(ComposeApproxLocation(towns, mark, 1, "", "", options_), want) << c.latHemi << c.lonHemi;
    EXPECT_EQ(ComposeApproxLocationByFullSearch(towns, mark, 1, "", "", options_), want);
  }
  DescRecord rec;
  ClearRecord(rec);
  rec.LatHemi = "S";
  rec.Latitude = "335135.90000";
  rec.LonHemi = "E";
  rec.Longitude = "1511240.00000";
  const MarkPlace place = PlaceOfMark(rec);
  EXPECT_EQ(place.latHemi + place.lat + place.lonHemi + place.lon, "S335135.90000E1511240.00000");
}

// Marks beside towns of the other quarters, the towns' lines saying their
// sides (GeodSolve -i on GRS 80): 14 17 00 S 170 42 08 W is 522.475 m due
// south of PAGO PAGO (14 16 43 S, 170 42 08 W); 13 29 00 N 144 45 00 E is
// 921.955 m due north of HAGATNA (13 28 30 N, 144 45 00 E).
TEST_F(ApproxLocationTest, TownsOnTheMarksSide) {
  const std::vector<TownLine> towns = Towns({TownText("OAKDALE", "385212", "0770123", ' ', "MD", "MONTGOMERY"),
                                             SidedTownText("PAGO PAGO", "141643", 'S', "1704208", ' ', "AS", "EASTERN"),
                                             SidedTownText("HAGATNA", "132830", ' ', "1444500", 'E', "GU", "GUAM")});
  struct Case {
    MarkPlace mark;
    const char* entry;
  } cases[] = {{{"S", "141700.00000", "W", "1704208.00000"}, "0.3 MI (0.5 KM) SOUTH OF PAGO PAGO"},
               {{"N", "132900.00000", "E", "1444500.00000"}, "0.6 MI (0.9 KM) NORTH OF HAGATNA"},
               {{"N", "385300.00000", "W", "0770123.00000"}, "0.9 MI (1.5 KM) NORTH OF OAKDALE"}};
  for (const Case& c : cases) {
    const std::string want = std::string("THE MARK IS LOCATED ABOUT ") + c.entry + ".  ";
    EXPECT_EQ(ComposeApproxLocation(towns, c.mark, 1, "", "", options_), want) << c.entry;
    EXPECT_EQ(ComposeApproxLocationByFullSearch(towns, c.mark, 1, "", "", options_), want) << c.entry;
  }
}

// The shipped towns are northern and western: last round's rule put them on
// the mark's side, so a mark near Pago Pago (14 17 00 S 170 42 08 W) was
// "1443.6 KM ... OF WAIMEA", the Kauai town mirrored south. Waimea stands
// where its line puts it, 21 57 25 N 159 40 08 W: GeodSolve -i on GRS 80
// from the mark, 4185793.384 m, the azimuth at Waimea 17.70703493 (the
// mark lies south-southwest of it). The northern mark near Oakdale is the
// control.
TEST_F(ApproxLocationTest, AShippedTownStandsNorthAndWest) {
  const std::vector<TownLine> towns = Towns({TownText("WAIMEA", "215725", "1594008", ' ', "HI", "KAUAI")});
  const double miles = 4185793.384 * 3.28083333333333 / 5280;
  const std::string far = "THE MARK IS LOCATED ABOUT " + FormatNumber(miles * 1.61, "0.0") + " KM (" +
                          FormatNumber(miles, "0.0") + " MI) SOUTH-SOUTHWEST OF WAIMEA.  ";
  ApproxLocationOptions metric = options_;
  const MarkPlace nearPago{"S", "141700.00000", "W", "1704208.00000"};
  metric.units = "METERS";
  EXPECT_EQ(ComposeApproxLocation(towns, nearPago, 1, "", "", metric), far);
  EXPECT_EQ(ComposeApproxLocationByFullSearch(towns, nearPago, 1, "", "", metric), far);
  // Control: a mark 1 km south of Waimea.
  const MarkPlace nearWaimea{"N", "215652.00000", "W", "1594008.00000"};
  EXPECT_EQ(ComposeApproxLocation(towns, nearWaimea, 1, "", "", options_),
            "THE MARK IS LOCATED ABOUT 0.6 MI (1.0 KM) SOUTH OF WAIMEA.  ");
}

// Which sentence the commands that insert it leave out: one naming no place,
// whether no town was asked for or the file lists none (the opening words
// alone went in with Number of Towns 3 and an empty Towns.txt), and what
// they say of it.
TEST_F(ApproxLocationTest, WhatTheCommandsLeaveOut) {
  struct Case {
    const char* phrase;
    bool leftOut;
  } cases[] = {{"THE MARK IS LOCATED ABOUT ", true},
               {"THE STATION IS LOCATED ABOUT ", true},
               {"THE MARK IS LOCATED ABOUT 10.0 MI (16.1 KM) SOUTH OF COUNTYTOWN, ", false},
               {"THE MARK IS LOCATED ABOUT IN THE TOWN OF HERE, MD.  ", false},
               // No position: the empty sentence goes in as it always did.
               {"", false}};
  for (const Case& c : cases) EXPECT_EQ(ApproxLocationLeftOut(c.phrase), c.leftOut) << c.phrase;
  EXPECT_STREQ(NoPlaceMessage(0), kMsgNoTownsAskedFor);
  EXPECT_STREQ(NoPlaceMessage(-1), kMsgNoTownsAskedFor);
  EXPECT_STREQ(NoPlaceMessage(3), kMsgNoTownFound);
  EXPECT_STREQ(NoPlaceForMarksHeading(0), kMsgNoPlaceForMarks);
  EXPECT_STREQ(NoPlaceForMarksHeading(3), kMsgNoTownFoundForMarks);
}

TEST_F(ApproxLocationTest, TheSupportFile) {
  const std::filesystem::path dir = pvtest::MakeTempDir("towns");
  strSupportPath = dir.string() + "/";
  std::string phrase = "AS IT WAS";
  ApproxLocation(NorthWest("383000.00000", "0770000.00000"), phrase, 3, "HOWARD", "MD", options_);
  EXPECT_EQ(phrase, "AS IT WAS") << "no towns file: the phrase stays";
  ApproxLocation(NorthWest("0", "0770000.00000"), phrase, 3, "HOWARD", "MD", options_);
  EXPECT_EQ(phrase, "") << "no position: empty, the file not needed";
  pvtest::WriteBytes(dir / "Towns.txt", TownText("HERE", "383000", "0770000", ' ', "MD", "HOWARD") +
                                            "\r\nGARBLED\r\n");
  ApproxLocation(NorthWest("383000.00000", "0770000.00000"), phrase, 1, "HOWARD", "MD", options_);
  EXPECT_EQ(phrase, "THE MARK IS LOCATED ABOUT IN THE TOWN OF HERE, MD.  ");
}

// The nearest towns are found through a bound and a few inverses: the
// sentence must be the one measuring every town gives, for random marks over
// the shipped towns (numbers of towns, county seats, both units) and for
// marks far from every town.
TEST_F(ApproxLocationTest, AgreesWithTheFullSearch) {
  std::vector<TownLine> towns;
  ASSERT_EQ(ReadTowns((pvtest::SupportDir() / "Towns.txt").string(), towns), "");
  ASSERT_GT(towns.size(), 10000u);
  std::vector<const TownLine*> seats;
  for (const TownLine& t : towns)
    if (t.seat == 'S') seats.push_back(&t);
  ASSERT_FALSE(seats.empty());
  std::mt19937 random(98);
  std::uniform_real_distribution<double> lat(24, 49.5), lon(66, 125), anyLat(0.01, 89.9), anyLon(0.01, 359.9);
  auto packed = [](double degrees, int digits) {
    const double total = degrees * 3600;
    const int d = static_cast<int>(total / 3600), m = static_cast<int>((total - d * 3600) / 60);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*d%02d%08.5f", digits, d, m, total - d * 3600 - m * 60);
    return std::string(buf);
  };
  for (int i = 0; i < 1100; ++i) {
    const bool far = i >= 1000;  // anywhere on the earth, every quarter of it
    const std::string la = packed(far ? anyLat(random) : lat(random), 2);
    const std::string lo = packed(far ? anyLon(random) : lon(random), 3);
    const MarkPlace mark{far && i % 2 ? "S" : "N", la, far && i % 4 < 2 ? "E" : "W", lo};
    ApproxLocationOptions o = options_;
    o.countySeat = i % 2 == 0;
    o.units = i % 3 == 0 ? "METERS" : "FEET";
    const TownLine& seat = *seats[static_cast<std::size_t>(random() % seats.size())];
    const int numTowns = 1 + i % 5;
    const std::string fast = ComposeApproxLocation(towns, mark, numTowns, seat.county, seat.state, o);
    ASSERT_EQ(fast, ComposeApproxLocationByFullSearch(towns, mark, numTowns, seat.county, seat.state, o))
        << mark.latHemi << la << " " << mark.lonHemi << lo;
    ASSERT_FALSE(fast.empty());
  }
  // A town moved, dropped or added between sentences is measured where it is now.
  const std::string la = "383000.00000", lo = "0770000.00000";
  towns[5000].latDeg = 38.5;
  towns[5000].lonDeg = 77.001;
  EXPECT_NE(ComposeApproxLocation(towns, NorthWest(la, lo), 2, "", "", options_).find(TrimBlanks(towns[5000].name)),
            std::string::npos);
  towns.erase(towns.begin() + 5000);
  EXPECT_EQ(ComposeApproxLocation(towns, NorthWest(la, lo), 3, "", "", options_),
            ComposeApproxLocationByFullSearch(towns, NorthWest(la, lo), 3, "", "", options_));
  towns.push_back(ReadTownLine(TownText("NEWTOWN", "383000", "0770000", ' ', "MD", "HOWARD")));
  EXPECT_NE(ComposeApproxLocation(towns, NorthWest(la, lo), 1, "", "", options_).find("NEWTOWN"), std::string::npos);
}

}  // namespace
