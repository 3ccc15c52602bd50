// The Towns.txt line as the towns editor builds and reads it, and the
// editor's state and county lists from Country.dat.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desctext/townsfile.h"

namespace {

TownFields TownsFileFields(const std::string& name, const char* lat, const char* lon, const char* state,
                           const char* county, bool seat) {
  TownFields f;
  f.name = name;
  f.latitude = lat;
  f.longitude = lon;
  f.state = state;
  f.county = county;
  f.countySeat = seat;
  return f;
}

}  // namespace

TEST(TownsFileLine, BuiltFromTheBoxes) {
  struct Case {
    const char* why;
    TownFields fields;
    std::string line;
  };
  const std::string blanks17(17, ' ');
  const Case cases[] = {
      {"the whole line", TownsFileFields("SPRINGFIELD", "394755", "0893900", "IL", "SANGAMON", true),
       "SPRINGFIELD" + blanks17 + " 3947550893900 S IL SANGAMON"},
      {"no seat", TownsFileFields("LAUREL", "390544", "0765055", "MD", "PRINCE GEORGES", false),
       "LAUREL" + std::string(22, ' ') + " 3905440765055   MD PRINCE GEORGES"},
      // The state is not padded: a one-letter state moves the county to column 48.
      {"one-letter state", TownsFileFields("A", "394755", "0893900", "I", "SANGAMON", false),
       "A" + std::string(27, ' ') + " 3947550893900   I SANGAMON"},
      {"a long state box keeps two", TownsFileFields("A", "1", "2", "IL ILLINOIS", "X", false),
       "A" + std::string(27, ' ') + " 1     2         IL X"},
      {"name cut to 28", TownsFileFields("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", "394755", "0893900", "IL", "", false),
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ01 3947550893900   IL "},
      {"short latitude padded", TownsFileFields("B", "39475", "089390", "IL", "C", false),
       "B" + std::string(27, ' ') + " 39475 089390    IL C"},
      {"blanks, NULs and line breaks cleaned", TownsFileFields(std::string("  NEW\r\nTOWN\0", 13), " 394755 ", "0893900", "IL", "C", false),
       "NEW TOWN" + std::string(20, ' ') + " 3947550893900   IL C"},
      {"a county over 25 written whole", TownsFileFields("C", "394755", "0893900", "CT", "NORTHWESTERN CONNECTICUT PLANNING", false),
       "C" + std::string(27, ' ') + " 3947550893900   CT NORTHWESTERN CONNECTICUT PLANNING"},
  };
  for (const Case& c : cases) EXPECT_EQ(BuildTownLine(c.fields), c.line) << c.why;
  EXPECT_EQ(BuildTownLine(cases[0].fields).find("IL"), 45u);  // column 46
}

TEST(TownsFileLine, ReadBackIntoTheBoxes) {
  const TownFields f =
      TownFieldsOfLine("SPRINGFIELD" + std::string(17, ' ') + " 3947550893900 S IL SANGAMON");
  EXPECT_EQ(f.name, "SPRINGFIELD");
  EXPECT_EQ(f.latitude, "394755");
  EXPECT_EQ(f.longitude, "0893900");
  EXPECT_EQ(f.state, "IL");
  EXPECT_EQ(f.county, "SANGAMON");
  EXPECT_TRUE(f.countySeat);
  EXPECT_EQ(BuildTownLine(f), "SPRINGFIELD" + std::string(17, ' ') + " 3947550893900 S IL SANGAMON");

  // A county written longer than 25 reads back as its first 25.
  EXPECT_EQ(TownFieldsOfLine(std::string(48, ' ') + "NORTHWESTERN CONNECTICUT PLANNING").county,
            "NORTHWESTERN CONNECTICUT ");
  // A short line gives empty fields, never a read past its end.
  const TownFields s = TownFieldsOfLine("  SHORT   ");
  EXPECT_EQ(s.name, "SHORT");
  EXPECT_EQ(s.latitude, "");
  EXPECT_EQ(s.state, "");
  EXPECT_FALSE(s.countySeat);
  // The sentence's reader and the editor agree on every column.
  const TownLine t = ReadTownLine(BuildTownLine(TownsFileFields("X", "394755", "0893900", "IL", "SANGAMON", true)));
  EXPECT_EQ(t.state, "IL");
  EXPECT_EQ(t.county, "SANGAMON");
  EXPECT_EQ(t.seat, 'S');
  EXPECT_DOUBLE_EQ(t.latDeg, 39 + 47 / 60.0 + 55 / 3600.0);
  EXPECT_DOUBLE_EQ(t.lonDeg, 89 + 39 / 60.0);
}

// A town stands where its line puts it: north and west, unless column 43
// holds "S" or column 45 "E" (either case). The shipped lines have both
// blank and read as before; the editor writes the sides back as the line
// held them.
TEST(TownsFileLine, TheLineSaysItsSides) {
  const std::string base = "PAGO PAGO" + std::string(19, ' ') + " 1416431704208   AS EASTERN";
  struct Case {
    char latSide, lonSide;
    double lat, lon;  // signed: latitude north, longitude west positive
  } cases[] = {{' ', ' ', 1, 1}, {'S', ' ', -1, 1}, {' ', 'E', 1, -1}, {'s', 'e', -1, -1},
               {'N', 'W', 1, 1}};
  const double lat = 14 + 16 / 60.0 + 43 / 3600.0, lon = 170 + 42 / 60.0 + 8 / 3600.0;
  for (const Case& c : cases) {
    std::string line = base;
    line[42] = c.latSide;
    line[44] = c.lonSide;
    const TownLine t = ReadTownLine(line);
    EXPECT_DOUBLE_EQ(t.latDeg, c.lat * lat) << line;
    EXPECT_DOUBLE_EQ(t.lonDeg, c.lon * lon) << line;
    EXPECT_EQ(t.seat, ' ');
    EXPECT_EQ(t.state, "AS");
    const TownFields f = TownFieldsOfLine(line);
    EXPECT_EQ(f.latitude, "141643");
    EXPECT_FALSE(f.countySeat);
    EXPECT_EQ(BuildTownLine(f), line);
  }
  // The position's key holds the sides: the same digits on two sides are
  // two places.
  std::string south = base;
  south[42] = 'S';
  EXPECT_NE(TownPositionKey(base), TownPositionKey(south));
  EXPECT_EQ(TownPositionKey(base), "1416431704208  ");
}

// A county-seat flag other than "S" (a lower-case "s") is read as no seat
// and written back as it stands while County Seat stays unticked; ticking
// it writes "S", and unticking a stored "S" a blank.
TEST(TownsFileLine, AnotherSeatFlagIsWrittenBackAsItStands) {
  struct Case {
    char stored;
    bool ticked;
    char written;
  };
  for (const Case& c : {Case{'s', false, 's'}, Case{'s', true, 'S'}, Case{'S', false, ' '},
                        Case{'S', true, 'S'}, Case{' ', false, ' '}, Case{'x', false, 'x'}}) {
    std::string line = "CUMBERLAND" + std::string(18, ' ') + " 3939010784545   MD ALLEGANY";
    line[43] = c.stored;
    TownFields f = TownFieldsOfLine(line);
    EXPECT_EQ(f.countySeat, c.stored == 'S') << c.stored;
    f.countySeat = c.ticked;
    std::string written = line;
    written[43] = c.written;
    EXPECT_EQ(BuildTownLine(f), written) << c.stored << c.ticked;
  }
}

TEST(TownsFileLists, StatesOfTheCountryAndCountiesOfTheState) {
  const std::vector<std::string> country = {
      "RA*;CA CANADA",
      "RB*;AB ALBERTA",
      "  RA*;US UNITED STATES  ",
      "RB*;IL ILLINOIS",
      "RC*;167;SANGAMON",
      "RC*;031;COOK",
      "RB*;IN INDIANA",
      "RC*;097;MARION",
      "RA*;MX MEXICO",
      "RB*;IL NOT A US STATE",
      "RC*;001;NOT A US COUNTY",
  };
  EXPECT_EQ(TownStateItems(country, "US"), (std::vector<std::string>{"IL ILLINOIS", "IN INDIANA"}));
  EXPECT_EQ(TownStateItems(country, "CA"), (std::vector<std::string>{"AB ALBERTA"}));
  EXPECT_TRUE(TownStateItems(country, "").empty());
  EXPECT_TRUE(TownStateItems(country, "XX").empty());
  // The first block of the state only, up to the next state or country.
  EXPECT_EQ(TownCountyItems(country, "IL"), (std::vector<std::string>{"SANGAMON", "COOK"}));
  EXPECT_EQ(TownCountyItems(country, "IN"), (std::vector<std::string>{"MARION"}));
  EXPECT_TRUE(TownCountyItems(country, "AB").empty());
}
