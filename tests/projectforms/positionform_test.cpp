// The position form's logic: texts of the latitude and longitude boxes,
// derived codes, the close check, east to west, the quadrangle look-up, F3
// and the typing filters.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "geodesy/grs80.h"
#include "geodesy/zoneproj.h"
#include "platform/oldtext.h"
#include "projectforms/positionform.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "support/statefixture.h"
#include "support/testenv.h"
#include "usgsmapline.h"

namespace fs = std::filesystem;

namespace {

// What gets added depends on the digits before the point: five digits gain one zero for a latitude
// and two for a longitude, six gain one for a longitude alone. So 38451.2 becomes 038451.2 or
// 0038451.2. Seven digits, a lone "1." and the empty text stay as they are, and decimals are never
// touched.
TEST(PositionBoxes, LatitudeAndLongitudePadding) {
  const struct {
    std::string typed, latitude, longitude;
  } cases[] = {
      {"38451.2", "038451.2", "0038451.2"},
      {"51230", "051230", "0051230"},
      {"3845123", "3845123", "3845123"},
      {"771234", "771234", "0771234"},
      {"71234", "071234", "0071234"},
      {"0771234.12", "0771234.12", "0771234.12"},
      {"771234.12345", "771234.12345", "0771234.12345"},
      {"", "", ""},
      {"1.", "1.", "1."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PadLatitudeText(c.typed), c.latitude) << c.typed;
    EXPECT_EQ(PadLongitudeText(c.typed), c.longitude) << c.typed;
  }
}

// No point at all counts as -1 and a closing point as 0, and the two lead to different order
// codes. One and two decimals share source and order but differ in technique. Five decimals set
// the source and leave order and technique alone.
TEST(PositionBoxes, CodesFromLongitudeDecimals) {
  const struct {
    std::string longitude;
    int decimals;
    DerivedPositionCodes codes;  // "" = box unchanged
  } cases[] = {
      {"0771234", -1, {"S", "", "5"}},
      {"", -1, {"S", "", "5"}},
      {"0771234.", 0, {"S", "4", "5"}},
      {"0771234.1", 1, {"O", "4", "W"}},
      {"0771234.12", 2, {"O", "4", "X"}},
      {"0771234.123", 3, {"S", "", "5"}},
      {"0771234.1234", 4, {"S", "", "5"}},
      {"0771234.12345", 5, {"A", "", ""}},
      {"0771234.123456", 6, {"S", "", "5"}},
  };
  // The count found here feeds the code look-up, so each row checks the two steps as the form
  // chains them.
  for (const auto& c : cases) {
    const int d = LongitudeDecimals(c.longitude);
    EXPECT_EQ(d, c.decimals) << c.longitude;
    const auto codes = CodesForLongitudeDecimals(d);
    EXPECT_EQ(codes.source, c.codes.source) << c.longitude;
    EXPECT_EQ(codes.order, c.codes.order) << c.longitude;
    EXPECT_EQ(codes.technique, c.codes.technique) << c.longitude;
  }
}

// A set of boxes that passes every check, from which the tests below spoil one or a few fields.
// The blanks around the latitude and the six-digit longitude are deliberate: they let the accepted
// case show trimming and padding. Five decimals are needed because the order is 1.
PositionCheckBoxes GoodBoxes() {
  PositionCheckBoxes b;
  b.latitude = " 384512.12345 ";
  b.latHemi = "N";
  b.longitude = "771234.12345";
  b.lonHemi = "W";
  b.hDatum = "83";
  b.hOrder = "1";
  b.hSource = "A";
  return b;
}

TEST(CheckPosition, AcceptedPositionGoesIntoTheRecord) {
  DescRecord rec;
  ClearRecord(rec);
  auto b = GoodBoxes();
  // An empty message means accepted.
  EXPECT_EQ(CheckPosition(b, rec), "");
  // The boxes are passed by reference and come back tidied, so the form shows the same text that
  // went into the record.
  EXPECT_EQ(b.latitude, "384512.12345");
  EXPECT_EQ(b.longitude, "0771234.12345");
  EXPECT_EQ(rec.Latitude.view(), "384512.12345");
  EXPECT_EQ(rec.LatHemi.view(), "N");
  EXPECT_EQ(rec.Longitude.view(), "0771234.12345");
  EXPECT_EQ(rec.LonHemi.view(), "W");
}

// The whole message is compared, line breaks included. The latitude text ends with a break, while
// the longitude text has one before and one after. Complaints are joined in a fixed order:
// latitude, longitude, datum, source, ellipsoid date, horizontal date.
TEST(CheckPosition, MessagesInOrder) {
  const std::string crlf = "\r\n";
  struct Case {
    const char* what;
    // A plain function pointer, so the edits in the table must be lambdas that capture nothing.
    void (*edit)(PositionCheckBoxes&);
    std::string message;
  };
  const Case cases[] = {
      {"order 1 with two decimals",
       [](PositionCheckBoxes& b) { b.latitude = "384512.12"; b.longitude = "0771234.12"; },
       crlf + "Position expected to 5 decimals for 1 order!"},
      {"order 4 with two decimals",
       [](PositionCheckBoxes& b) {
         // Same two decimals as the row above, but order 4 does not ask for five, so nothing is
         // reported.
         b.latitude = "384512.12"; b.longitude = "0771234.12"; b.hOrder = "4";
       },
       ""},
      {"latitude 91", [](PositionCheckBoxes& b) { b.latitude = "914512.12345"; },
       "Invalid latitude!" + crlf},
      {"latitude 91 with a misplaced point",
       [](PositionCheckBoxes& b) { b.latitude = "9145121.2345"; b.hOrder = "4"; },
       "Invalid latitude!" + crlf + "Invalid latitude!" + crlf},
      // Degrees, minutes and seconds each in range but together beyond the
      // pole or a full turn: stored without a word before.
      {"latitude 90 30 N", [](PositionCheckBoxes& b) { b.latitude = "903000.00000"; },
       "Invalid latitude!" + crlf},
      {"latitude 90 00 00.00001", [](PositionCheckBoxes& b) { b.latitude = "900000.00001"; },
       "Invalid latitude!" + crlf},
      {"the pole itself", [](PositionCheckBoxes& b) { b.latitude = "900000.00000"; }, ""},
      {"longitude 360 00 30", [](PositionCheckBoxes& b) { b.longitude = "3600030.00000"; },
       crlf + "Invalid longititude!" + crlf},
      {"longitude 360 itself", [](PositionCheckBoxes& b) { b.longitude = "3600000.00000"; }, ""},
      {"minutes 60", [](PositionCheckBoxes& b) { b.longitude = "0776034.12345"; },
       crlf + "Invalid longititude!" + crlf},
      {"no hemispheres",
       [](PositionCheckBoxes& b) { b.latHemi = " "; b.lonHemi = ""; },
       crlf + "N/S Hemisphere required!" + crlf + crlf + "Hemisphere required!" + crlf},
      {"no datum, source, bad dates",
       [](PositionCheckBoxes& b) {
         // 30 February and the bare "1849" are both refused. The vertical date in the next line is
         // a real day and adds nothing to the message.
         b.hDatum = ""; b.hSource = " "; b.eAdjDate = "20230230"; b.hAdjDate = "1849";
         b.vAdjDate = "20230101";
       },
       crlf + "Horizontal datum required!" + crlf + "Horizontal position source code required!" +
           crlf + crlf + "Ellipsoid ht adjustment date invalid!" + crlf + crlf +
           "Horizontal adjustment date invalid!" + crlf},
      {"order text compared exactly", [](PositionCheckBoxes& b) {
         // "1 " with its blank is not "1", so the five-decimal rule does not apply and the
         // two-decimal latitude passes.
         b.latitude = "384512.12"; b.hOrder = "1 ";
       }, ""},
  };
  // Record and boxes are built anew for each row, so one edit cannot leak into the next.
  for (const auto& c : cases) {
    DescRecord rec;
    ClearRecord(rec);
    auto b = GoodBoxes();
    c.edit(b);
    EXPECT_EQ(CheckPosition(b, rec), c.message) << c.what;
  }
}

TEST(CheckPosition, PartsThatPassedReachTheRecord) {
  DescRecord rec;
  ClearRecord(rec);
  auto b = GoodBoxes();
  // 77 degrees 60 minutes: the degrees are fine and the minutes are one too many.
  b.longitude = "0776034.12345";
  EXPECT_NE(CheckPosition(b, rec), "");
  // The latitude is written as soon as it passes, before the longitude is looked at. A caller that
  // gets a message may therefore hold a record that is partly filled.
  EXPECT_EQ(rec.Latitude.view(), "384512.12345");
  EXPECT_TRUE(rec.Longitude.isBlank());

  // A bad latitude keeps the longitude out as well: the message is not empty.
  ClearRecord(rec);
  // The record was cleared just above; otherwise the latitude left by the first half would hide
  // the result of this one.
  b = GoodBoxes();
  b.latitude = "994512.12345";
  EXPECT_NE(CheckPosition(b, rec), "");
  EXPECT_TRUE(rec.Latitude.isBlank());
  EXPECT_TRUE(rec.Longitude.isBlank());
}

TEST(CheckPosition, NoPositionIsCanceled) {
  DescRecord rec;
  ClearRecord(rec);
  auto b = GoodBoxes();
  // Blanks alone count as no position, the same as an empty box.
  b.latitude = "   ";
  EXPECT_EQ(CheckPosition(b, rec), kPositionCanceled);
  // The record is not cleared between the two calls. That is harmless here, because the first call
  // had no latitude to store, so the value found at the end comes from the second.
  b = GoodBoxes();
  b.longitude = "";
  EXPECT_EQ(CheckPosition(b, rec), kPositionCanceled);
  // The latitude had passed and went into the record before the stop.
  EXPECT_EQ(rec.Latitude.view(), "384512.12345");
}

// West is 360 degrees less east, borrowed through minutes and seconds: 179 30 00.5 gives 180 29
// 59.5. Zero stays zero instead of becoming 360, and the result has as many decimals as the input.
TEST(EastToWest, LongitudesAroundTheCircle) {
  const struct {
    std::string east, west;
  } cases[] = {
      {"0100000.00000", "3500000.00000"},
      {"0000000.00000", "0000000.00000"},
      {"1793000.5", "1802959.5"},
      {"0010203", "3585757"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(EastToWestLongitude(c.east, error), c.west) << c.east;
    EXPECT_EQ(error, "");
  }
}

class QuadLookup : public ProgramStateTest {
 protected:
  // The base class goes first, so nothing it sets can overwrite the support path chosen here. Each
  // test thus reads maps from its own temporary folder.
  void SetUp() override {
    ProgramStateTest::SetUp();
    dir_ = pvtest::MakeTempDir("quads");
    strSupportPath = dir_.string() + "/";
  }
  // The map file does not exist until a test calls this, which the missing-file test relies on.
  void WriteMaps(const std::string& text) { pvtest::WriteBytes(dir_ / "USGS_MAPS.TXT", text); }
  fs::path dir_;
};

TEST_F(QuadLookup, SmallestSeriesWinsAndTheFirst24EndsTheSearch) {
  // The first point, 38 40 N 77 10 W, lies in all four maps. The 100 map is taken first and
  // replaced by the smaller 24. That ends the search, so neither the second 24 nor the still
  // smaller 7 is considered.
  WriteMaps(MapLine("380000", "390000", "0770000", "0780000", "100", "BIG MAP") +
            MapLine("383730", "384500", "0770730", "0771500", " 24", "FIRST QUAD") +
            MapLine("383730", "384500", "0770730", "0771500", " 24", "SECOND QUAD") +
            MapLine("383730", "384500", "0770730", "0771500", "  7", "NEVER READ"));
  std::string quad;
  EXPECT_EQ(LookUpQuadName("384000.12345", "N", "0771000.12345", "W", quad).number, 0);
  EXPECT_EQ(quad, "FIRST QUAD");

  // Outside the small maps only the big one holds the point.
  quad.clear();
  // 38 50 is north of the small maps' upper edge at 38 45 but still below 39.
  LookUpQuadName("385000.12345", "N", "0771000.12345", "W", quad);
  EXPECT_EQ(quad, "BIG MAP");
}

// The lower latitude and lower longitude belong to the map, the upper ones do not. A mark on a
// shared edge therefore falls in one of two neighbouring maps, not both.
TEST_F(QuadLookup, BoundsAreHalfOpenAndNoMatchLeavesTheBox) {
  WriteMaps(MapLine("383730", "384500", "0770730", "0771500", " 24", "A QUAD"));
  const struct {
    std::string latitude, longitude, quad;
  } cases[] = {
      {"383730", "0770730", "A QUAD"},
      {"384500", "0770730", "typed"},
      {"383730", "0771500", "typed"},
      {"383729.9", "0771000", "typed"},
  };
  for (const auto& c : cases) {
    // Stands for text already in the box, which a search without a match must not wipe out.
    std::string quad = "typed";
    LookUpQuadName(c.latitude, "N", c.longitude, "W", quad);
    EXPECT_EQ(quad, c.quad) << c.latitude << " " << c.longitude;
  }
}

// A position stored without its degree padding by earlier builds is looked
// up by its padded columns (before, "771500.12345" and "53000.0" matched
// no map line).
TEST_F(QuadLookup, UnpaddedStoredPositionsFindTheirQuad) {
  // Both maps cover the same longitudes, so the latitude alone decides between them. 53000.0 reads
  // as 05 30 00.0, inside the 5 to 6 degree map.
  WriteMaps(MapLine("380000", "390000", "0770000", "0780000", " 24", "A QUAD") +
            MapLine("050000", "060000", "0770000", "0780000", " 24", "LOW QUAD"));
  const struct {
    std::string latitude, longitude, quad;
  } rows[] = {
      {"383000.12345", "0771500.12345", "A QUAD"},  // padded control
      {"383000.12345", "771500.12345", "A QUAD"},   // failed before
      {"53000.0", "0771500.0", "LOW QUAD"},         // failed before
  };
  for (const auto& r : rows) {
    std::string quad = "typed";
    LookUpQuadName(r.latitude, "N", r.longitude, "W", quad);
    EXPECT_EQ(quad, r.quad) << r.latitude << " " << r.longitude;
  }
}

// The maps are northern and west: a mark at S 38d05' W 77d05' was given
// QUANTICO, 8,400 km north of it, and one at N 38d05' E 77d05' too. A map
// holds a mark only on the mark's side; an east longitude is the west one
// of the same place (360 degrees less it), as the position window's Close
// turns it. A blank letter reads north and west.
TEST_F(QuadLookup, AMapHoldsAMarkOnlyOnItsSide) {
  // The second map lies where an eastern mark lands after turning. 77 05 E becomes 282 55 W, which
  // is in neither map, so that row finds nothing.
  WriteMaps(MapLine("380000", "383000", "0770000", "0773000", " 24", "QUANTICO") +
            MapLine("380000", "383000", "2330000", "2340000", " 24", "FAR WEST"));
  const struct {
    const char *lat, *latHemi, *lon, *lonHemi, *quad;
  } rows[] = {
      {"380500", "N", "0770500", "W", "QUANTICO"},  // control
      {"380500", " ", "0770500", "", "QUANTICO"},   // blank letters: N and W
      {"380500", "n", "0770500", "w", "QUANTICO"},
      {"380500", "S", "0770500", "W", ""},           // QUANTICO before
      {"380500", "s", "0770500", "W", ""},
      {"380500", "N", "0770500", "E", ""},           // QUANTICO before
      // 126d10' E is 233d50' W.
      {"380500", "N", "1261000", "E", "FAR WEST"},
      {"380500", "N", "2335000", "W", "FAR WEST"},
  };
  for (const auto& r : rows) {
    std::string quad;
    // Finding no map is not an error: the number stays 0 and the name stays empty.
    EXPECT_EQ(LookUpQuadName(r.lat, r.latHemi, r.lon, r.lonHemi, quad).number, 0);
    EXPECT_EQ(quad, r.quad) << r.latHemi << r.lat << " " << r.lonHemi << r.lon;
  }
}

TEST_F(QuadLookup, EmptyAndMissingFiles) {
  std::string quad;
  // This has to run before WriteMaps, while the folder is still empty. A missing file comes back
  // as an error number and text in the result, not as an exception.
  const auto missing = LookUpQuadName("384000", "N", "0771000", "W", quad);
  EXPECT_EQ(missing.number, 53);
  EXPECT_EQ(missing.description, "File not found");
  WriteMaps("");
  // A file with no lines is a normal search without a match.
  EXPECT_EQ(LookUpQuadName("384000", "N", "0771000", "W", quad).number, 0);
  EXPECT_EQ(quad, "");
}

class PlaneToGeographic : public ProgramStateTest {
 protected:
  // Zone records are read from the real support folder, and the ellipsoid is chosen before any
  // test projects a point.
  void SetUp() override {
    ProgramStateTest::SetUp();
    strSupportPath = pvtest::SupportDir().string() + "/";
    UseGrs80();
  }
};

// The position boxes double as plane boxes here: the text in the latitude place is the north
// coordinate, the one in the longitude place the east. The zone name may be typed in small
// letters.
TEST_F(PlaneToGeographic, CommasAreDroppedAndTheResultRoundTrips) {
  const auto withCommas = ConvertPlaneCoordinates("ca 3", "4,123,456.789", "1,987,654.321");
  const auto plain = ConvertPlaneCoordinates("CA 3", "4123456.789", "1987654.321");
  // Stops the test when nothing was converted, since the texts compared below would mean nothing.
  ASSERT_TRUE(withCommas.changed) << withCommas.message;
  EXPECT_EQ(withCommas.message, "");
  EXPECT_EQ(withCommas.latitude, plain.latitude);
  EXPECT_EQ(withCommas.longitude, plain.longitude);
  // Two digits each for degrees, minutes and seconds put the point at index 6; three degree digits
  // put it at 7 for the longitude.
  EXPECT_EQ(withCommas.latitude.find('.'), 6u) << withCommas.latitude;
  EXPECT_EQ(withCommas.longitude.find('.'), 7u) << withCommas.longitude;

  // Back through the zone's forward projection: within the 0.1" of the texts.
  std::string name = "CA 3", line;
  GetZoneRecord(name, "", line);
  std::string lat = withCommas.latitude, lon = withCommas.longitude, error;
  double phi = 0, lambda = 0, north = 0, east = 0, gamma = 0, k = 0;
  DMSToRad(lat, phi, error);
  DMSToRad(lon, lambda, error);
  // The forward projection takes radians, hence the two conversions above, and returns an empty
  // text on success.
  ASSERT_EQ(LambertForward(line, phi, lambda, north, east, gamma, k), "");
  // A tenth of a second of latitude is about 3.1 m on the ground, which gives the tolerance.
  EXPECT_NEAR(north, 4123456.789, 3.1);
  EXPECT_NEAR(east, 1987654.321, 3.1);
}

TEST_F(PlaneToGeographic, LowLatitudeHasOneDegreeDigit) {
  // Puerto Rico: latitudes below 20 degrees; under 10 only far south of the zone.
  const auto r = ConvertPlaneCoordinates("PR", "200000", "200000");
  ASSERT_TRUE(r.changed) << r.message;
  EXPECT_EQ(r.latitude.find('.'), 6u) << r.latitude;
  // A minus sign is accepted in a plane coordinate. Going this far south brings the latitude under
  // 10 degrees.
  const auto south = ConvertPlaneCoordinates("PR", "-900000", "200000");
  ASSERT_TRUE(south.changed) << south.message;
  // The converted latitude is not padded: one degree digit and four for minutes and seconds put
  // the point at index 5.
  EXPECT_EQ(south.latitude.find('.'), 5u) << south.latitude;
  // The longitude keeps its leading zero: seven digits, the point and one decimal make nine
  // characters.
  EXPECT_EQ(south.longitude.size(), 9u) << south.longitude;
}

// A blank coordinate is passed over silently, while a blank or unknown zone has its own message.
// In all four rows changed is false, so the message alone tells the cases apart.
TEST_F(PlaneToGeographic, NothingToConvertOrNoZone) {
  const struct {
    std::string zone, latitude, longitude, message;
  } cases[] = {
      {"CA 3", " ", "1987654", ""},
      {"CA 3", "4123456", "", ""},
      {"  ", "4123456", "1987654", std::string(kZoneRequired)},
      {"ZZ 9", "4123456", "1987654", std::string(kZoneUnknown)},
  };
  for (const auto& c : cases) {
    const auto r = ConvertPlaneCoordinates(c.zone, c.latitude, c.longitude);
    EXPECT_FALSE(r.changed) << c.zone;
    EXPECT_EQ(r.message, c.message) << c.zone;
    EXPECT_FALSE(r.captionTitle);
  }
}

// The filter returns the key to use, which may be the typed one or its capital, or one of two
// special values. Enter (13) in a filtered box moves on, and backspace (8) goes through. Small and
// capital letters can fare differently: 'o' is refused for cboHSource, 'O' is taken.
TEST(PositionKeys, FiltersOfTheBoxes) {
  const int refuse = kPositionKeyRefuse, next = kPositionKeyNext;
  const struct {
    const char* box;
    int key, result;
  } cases[] = {
      // x gives X although X typed directly is refused.
      {"cboHOrder", 'x', 'X'},
      {"cboHOrder", 'X', refuse},
      {"cboHOrder", 'w', 'W'},
      {"cboHOrder", '5', refuse},
      {"cboHSource", 'a', 'A'},
      {"cboHSource", 'o', refuse},
      {"cboHSource", 'O', 'O'},
      {"txtLatitude", '.', '.'},
      {"txtLatitude", ',', refuse},
      {"txtLatitude", '-', refuse},
      {"txtHAdjDt", '.', refuse},
      {"txtHemi1", 's', 'S'},
      {"txtHemi1", 'E', refuse},
      {"txtHemi2", 'e', 'E'},
      {"cboZone", ' ', ' '},
      {"cboZone", 'q', 'Q'},
      {"cboHDatum", ' ', refuse},
      {"cboVDatum", 'l', 'L'},
      {"cboVDatum", '3', refuse},
      {"cboVClass", 'n', 'N'},
      {"cboEClass", '3', refuse},
      {"cboETech", 'W', refuse},
      {"cboHTech", 'k', refuse},
      {"cboTransCode", 'o', 'O'},
      {"txtPack", 13, next},
      {"txtPack", 8, 8},
      {"txtPack", 0, 0},
      // Boxes without a filter pass everything.
      {"txtEHt", '-', '-'},
      {"cboHClass", 'z', 'z'},
      {"cboGeoidModel", 13, 13},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FilterPositionKey(c.box, c.key), c.result) << c.box << " " << c.key;
  // Lets a caller tell a box without a filter from one whose filter happened to pass the key.
  EXPECT_FALSE(HasPositionKeyFilter("cboESource"));
  EXPECT_TRUE(HasPositionKeyFilter("cboEOrder"));
}

// The code's length depends on the box: two characters for a datum, one for an order or source.
// cboESource keeps its full text until the focus leaves it. The geoid model and the zone are not
// cut, and the zone keeps its closing blank.
TEST(PositionCodes, CutToCode) {
  const struct {
    const char* combo;
    std::string text;
    bool losingFocus;
    std::string cut;
  } cases[] = {
      {"cboHDatum", "83 NORTH AMERICAN DATUM OF 1983", false, "83"},
      {"cboVDatum", "LT LOCAL TIDAL", true, "LT"},
      {"cboHOrder", "4-FOURTH ORDER (HAND-HELD)", false, "4"},
      {"cboGeoidSource", "A-Adjusted", false, "A"},
      {"cboESource", "O-OBSERVED", false, "O-OBSERVED"},
      {"cboESource", "O-OBSERVED", true, "O"},
      {"cboVOrder", "", true, ""},
      {"cboGeoidModel", "12B", true, "12B"},
      {"cboZone", "CA 3 ", true, "CA 3 "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CutToCode(c.combo, c.text, c.losingFocus), c.cut) << c.combo;
}

// No SetUp of its own, because the test points the support path at two different folders in turn.
class ShippedPositionLists : public ProgramStateTest {};

TEST_F(ShippedPositionLists, ListsFromTheShippedSupportFolder) {
  strSupportPath = pvtest::SupportDir().string() + "/";
  std::string error;
  const auto lists = LoadPositionCodeLists(error);
  EXPECT_EQ(error, "");
  // Must hold before front() is used on the list.
  ASSERT_EQ(lists.size(), 19u);
  EXPECT_EQ(lists.front().combo, "cboEOrder");
  const auto find = [&](const std::string& name) {
    for (const auto& l : lists)
      if (l.combo == name) return l;
    // A name that is not among the lists gives an empty one.
    return PositionCodeList{};
  };
  // Both source boxes offer the same choices in the same order.
  EXPECT_EQ(find("cboHSource").items, find("cboESource").items);
  EXPECT_EQ(find("cboHSource").items.front(), "A-ADJUSTED");
  EXPECT_EQ(find("cboHDatum").items.front().substr(0, 2), "83");
  const auto zones = find("cboZone").items;
  ASSERT_GT(zones.size(), 100u);
  // The closing blank is part of the zone's text in the list, and CutToCode leaves it there.
  EXPECT_EQ(zones.front(), "AL E ");
  // This box starts with a text already filled in, apart from its list of items.
  EXPECT_EQ(find("cboTransCode").text, "C");
  EXPECT_EQ(find("cboETech").items, std::vector<std::string>{"G"});

  // A missing file names itself and leaves its lists empty.
  strSupportPath = pvtest::MakeTempDir("nosupport").string() + "/";
  // Emptied so that what is found below can only come from the second load.
  error.clear();
  const auto empty = LoadPositionCodeLists(error);
  EXPECT_NE(error.find("POSITION_ORDER.DAT: File not found\r\n"), std::string::npos) << error;
  // The number of lists does not depend on the files: all 19 boxes still get an entry, so the form
  // can fill them without checking which files were found.
  EXPECT_EQ(empty.size(), 19u);
}

}  // namespace
