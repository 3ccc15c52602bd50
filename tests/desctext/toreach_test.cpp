// The to-reach composer: turns, the route paragraph word for word, distances
// that run on, the STATION wording and the text lines around the route.
// Distances and azimuths of the route were computed apart with GeographicLib
// (GeodSolve -i): leg 1 1850.219 m at 0.0 deg, leg 2 1446.072 m at 90.0 deg,
// the mark 251.187 m at 19.0 deg from waypoint 3, a further northern leg
// 1850.225 m.
#include <gtest/gtest.h>

#include <string>

#include "desctext/toreach.h"
#include "geodesy/grs80.h"
#include "store/anglehelpers.h"
#include "store/programwide.h"
#include "support/statefixture.h"

namespace {

const std::string kStart = "38 52 12.3 077 01 23.4 ";   // the junction
const std::string kNorth = "38 53 12.3 077 01 23.4 ";   // 1.85 km north of it
const std::string kEast = "38 53 12.3 077 00 23.4 ";    // then 1.45 km east
const std::string kNorth2 = "38 54 12.3 077 01 23.4 ";  // or 1.85 km further north

class ToReachTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    UseGrs80();
  }
  ToReachOptions options_{"385320.00000", "0770020.00000", "METERS", true};
  ToReachResult Compose(const std::string& text) { return TurnByTurnToReach(text, options_); }
};

TEST_F(ToReachTest, TurnDirection) {
  const std::pair<double, const char*> turns[] = {
      {10, "STRAIGHT"}, {10.5, "RIGHT"}, {90, "RIGHT"},  {170, "STRAIGHT"}, {180, "STRAIGHT"},
      {190, "STRAIGHT"}, {270, "LEFT"},  {350, "STRAIGHT"}, {359, "STRAIGHT"}, {0, "STRAIGHT"},
  };
  for (const auto& [turn, word] : turns) {
    EXPECT_EQ(TurnDirection(0, DegToRad(turn)), word) << turn;
    // The same turn from another heading, across north.
    const double from = DegToRad(300), to = DegToRad(std::fmod(300 + turn, 360));
    EXPECT_EQ(TurnDirection(from, to), word) << "from 300 by " << turn;
  }
}

TEST_F(ToReachTest, TheRouteParagraph) {
  const std::string route = kStart + "J ROUTE 7 AND MAIN STREET\r\n" + kNorth + "T FIRST AVENUE\r\n" +
                            kEast + "M\r\n";
  ToReachResult r = Compose("THE MARK IS NEAR.\r\n" + route + "END");
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(r.text,
            "THE MARK IS NEAR.\r\n"
            "TO REACH FROM THE JUNCTION OF ROUTE 7 AND MAIN STREET, GO NORTH ON MAIN STREET FOR "
            "1.85 KM (1.15 MI) TO A T-INTERSECTION.  TURN RIGHT AND GO EAST ON FIRST AVENUE FOR "
            "1.45 KM (0.90 MI) TO THE MARK ON THE LEFT.\r\n\r\nEND\r\n");

  options_.units = "FEET";
  EXPECT_EQ(Compose(route).text,
            "TO REACH FROM THE JUNCTION OF ROUTE 7 AND MAIN STREET, GO NORTH ON MAIN STREET FOR "
            "1.15 MI (1.85 KM) TO A T-INTERSECTION.  TURN RIGHT AND GO EAST ON FIRST AVENUE FOR "
            "0.90 MI (1.45 KM) TO THE MARK ON THE LEFT.\r\n\r\n"
            "\r\n");  // the empty piece after the final line break

  // STATION wording: every MARK of the text, inside words too, once the
  // mark's closing is written.
  options_.units = "METERS";
  options_.useMark = false;
  r = Compose("MARKET STREET\r\n" + route);
  EXPECT_EQ(r.text.rfind("STATIONET STREET\r\nTO REACH", 0), 0u) << r.text;
  EXPECT_NE(r.text.find("TO THE STATION ON THE LEFT."), std::string::npos);
  EXPECT_EQ(r.text.find("MARK"), std::string::npos);
  // Without the mark's waypoint nothing is replaced.
  EXPECT_EQ(Compose("MARKET STREET\r\n" + kStart + "J A AND B\r\n").text,
            "MARKET STREET\r\nTO REACH FROM THE JUNCTION OF A AND B, \r\n");
}

TEST_F(ToReachTest, LegsAndTheirOpenings) {
  struct Case {
    const char* why;
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"a bridge in the middle: the distance runs on over both legs",
       kStart + "  HERE AND MAIN STREET\r\n" + kNorth + "B OLD\r\n" + kNorth2 + "T FIRST AVENUE",
       "GO NORTH ON MAIN STREET FOR 3.70 KM (2.30 MI) TO A T-INTERSECTION.  "},
      {"a side road: the turn word ends its sentence",
       kStart + "I EXIT 3 AND MAIN STREET\r\n" + kNorth + "S SIDE LANE\r\n" + kEast + "M",
       "TO REACH FROM THE EXIT 3 AND MAIN STREET INTERCHANGE, GO NORTH ON MAIN STREET FOR 1.85 KM "
       "(1.15 MI) TO A SIDE ROAD RIGHT.  TURN RIGHT AND GO EAST ON SIDE LANE FOR 1.45 KM (0.90 MI) "
       "TO THE MARK ON THE LEFT.\r\n\r\n"},
      {"straight on after a crossroads",
       kStart + "P TOWN AND MAIN STREET\r\n" + kNorth + "X CROSS ROAD\r\n" + kNorth2 + "F",
       "TO REACH FROM THE POST OFFICE IN TOWN AND MAIN STREET, GO NORTH ON MAIN STREET FOR 1.85 KM "
       "(1.15 MI) TO A CROSSROADS.  CONTINUE STRAIGHT AHEAD FOR 1.85 KM (1.15 MI) TO A FORK.  "},
      {"a fork is left bearing",
       kStart + "H TOWN AND MAIN STREET\r\n" + kNorth + "F RIVER ROAD\r\n" + kEast + "R",
       "TO REACH FROM THE COURTHOUSE IN TOWN AND MAIN STREET, GO NORTH ON MAIN STREET FOR 1.85 KM "
       "(1.15 MI) TO A FORK.  BEAR RIGHT AND GO EAST ON RIVER ROAD FOR 1.45 KM (0.90 MI) TO A "
       "REVERSE 'Y' FORK.  "},
      {"a lower-case code selects nothing; no start phrase",
       kStart + "j ROUTE 7 AND MAIN STREET\r\n" + kNorth + "t FIRST AVENUE",
       "GO NORTH ON MAIN STREET FOR "},
      {"a first waypoint without AND names its whole road",
       kStart + "C MAIN STREET\r\n" + kNorth + "C",
       "TO REACH FROM THE JUNCTION OF MAIN STREET, GO NORTH ON MAIN STREET FOR 1.85 KM (1.15 MI) "
       "TO A CROSSROADS.  "},
      {"a packed position (point in the 7th column) is a text line",
       "385212.3 0770123.4 J X AND Y", "385212.3 0770123.4 J X AND Y\r\n"},
      {"an unreadable waypoint counts as 0 and does not stop the run",
       kStart + "J A AND B\r\n" + "XX YY ZZ.Z QQQ RR SS.S T C", "TO REACH FROM THE JUNCTION OF A AND B, GO "},
      {"no waypoint: every line ends in CR LF", "A", "A\r\n"},
      {"a final line break gives one more", "A\r\n", "A\r\n\r\n"},
      {"an empty text stays empty", "", ""},
  };
  for (const Case& c : cases) {
    const ToReachResult r = Compose(c.text);
    EXPECT_EQ(r.failure, "") << c.why;
    if (std::string(c.why).find("unreadable") != std::string::npos)
      EXPECT_EQ(r.text.rfind(c.expected, 0), 0u) << c.why << "\n" << r.text;
    else
      EXPECT_EQ(r.text, c.expected) << c.why;
  }
}

TEST_F(ToReachTest, NoMarkPositionStopsAndOverflowEndsEarly) {
  const std::string route = kStart + "J A AND B\r\n" + kEast + "M";
  for (const auto& [lat, lon] : {std::pair("", ""), std::pair("38.5", "0770020.0"), std::pair("385320.0", "")}) {
    options_.markLatitude = lat;
    options_.markLongitude = lon;
    const ToReachResult r = Compose(route);
    EXPECT_TRUE(r.stopped) << lat << " " << lon;
    EXPECT_EQ(r.failure, kToReachNoPosition);
    EXPECT_EQ(r.text, route);
  }
  // A mark stored without its degrees' padding, on the equator or on the
  // prime meridian has a position: the route is composed (it was refused
  // as "No position has been entered for this mark!").
  for (const auto& [lat, lon] : {std::pair("385320.00000", "0770020.00000"), std::pair("53000.00000", "771500.0"),
                                 std::pair("000000.00000", "0770020.00000"), std::pair("385320.00000", "0000000.00000")}) {
    options_.markLatitude = lat;
    options_.markLongitude = lon;
    const ToReachResult r = Compose(route);
    EXPECT_FALSE(r.stopped) << lat << " " << lon;
    EXPECT_EQ(r.failure, "") << lat << " " << lon;
    EXPECT_NE(r.text.find("TO THE MARK ON THE"), std::string::npos) << lat << " " << lon;
  }
  // The unpadded text is the padded one's position: the same paragraph.
  options_.markLatitude = "53000.00000";
  options_.markLongitude = "771500.0";
  const std::string unpadded = Compose(route).text;
  options_.markLatitude = "053000.00000";
  options_.markLongitude = "0771500.0";
  EXPECT_EQ(Compose(route).text, unpadded);
  options_.markLatitude = "385320.00000";
  options_.markLongitude = "0770020.00000";
  // The mark's position is only needed by a route that ends at the mark.
  EXPECT_FALSE(Compose(kStart + "J A AND B").stopped);

  std::string many;
  for (int i = 0; i < 32768; ++i) many += "L\r\n";
  const ToReachResult r = Compose(many);
  EXPECT_EQ(r.failure, "Overflow");
  EXPECT_EQ(r.text.size(), 32767u * 3);
}

}  // namespace
