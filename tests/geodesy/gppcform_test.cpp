// The geographic/plane coordinates window's computations over box texts:
// state plane and UTM against PROJ to the millimetre, the unit factors of
// both kinds of feet, the southern-hemisphere handling of UTM, the source
// mark's boxes and saving a position into a mark of a project on disk.
#include <gtest/gtest.h>

#include <cstdlib>
#include <proj.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <string>

#include "geodesy/gppcform.h"
#include "geodesy/grs80.h"
#include "geodesy/zoneproj.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/markposition.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"
#include "support/statefixture.h"
#include "support/testenv.h"
#include "geoproject.h"

namespace {

double GppcNumber(const std::string& text) { return Val(ReplaceAll(text, ",", "")); }
double GppcRadians(std::string text) {
  double angle = 0;
  std::string error;
  DMSToRad(text, angle, error);
  EXPECT_EQ(error, "") << text;
  return angle;
}
// Grid values shown to the millimetre come back within about 1 mm on the
// ground (3e-10 radians); both texts have five decimals of seconds.
void GppcSamePlace(const std::string& shown, const std::string& typed) {
  EXPECT_EQ(shown.size(), typed.size()) << shown;
  EXPECT_EQ(shown.substr(0, 6), typed.substr(0, 6)) << shown;
  EXPECT_NEAR(GppcRadians(shown), GppcRadians(typed), 3e-10) << shown << " for " << typed;
}

class GPPCForm : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    UseParvaneOnGrs80();
    strSupportPath = pvtest::SupportDir().string() + "/";
    ctx_ = proj_context_create();
  }
  void TearDown() override {
    proj_context_destroy(ctx_);
    ProgramStateTest::TearDown();
  }
  // PROJ's east and north of a NAD83 position (degrees, east longitude).
  PJ_XY Proj(const char* target, double latDeg, double lonDeg) {
    PJ* raw = proj_create_crs_to_crs(ctx_, "EPSG:4269", target, nullptr);
    PJ* pj = proj_normalize_for_visualization(ctx_, raw);
    proj_destroy(raw);
    const PJ_XY xy = proj_trans(pj, PJ_FWD, proj_coord(lonDeg, latDeg, 0, 0)).xy;
    proj_destroy(pj);
    return xy;
  }
  PJ_FACTORS Factors(const char* crsName, double latDeg, double lonDeg) {
    PJ* crs = proj_create(ctx_, crsName);
    const PJ_FACTORS f =
        proj_factors(crs, proj_coord(proj_torad(lonDeg), proj_torad(latDeg), 0, 0));
    proj_destroy(crs);
    return f;
  }
  PJ_CONTEXT* ctx_ = nullptr;
};

constexpr double kGppcLat = 39 + 12 / 60.0 + 34.56789 / 3600;
constexpr double kGppcLon = -(77 + 12 / 60.0 + 34.56789 / 3600);

GPPCBoxes GppcPosition(const char* lat, const char* lon, const char* zone = "MD    1900") {
  GPPCBoxes b;
  b.latitude = lat;
  b.longitude = lon;
  b.zone = zone;
  return b;
}

TEST_F(GPPCForm, LambertZoneAgreesWithProjAndRoundTrips) {
  GPPCBoxes b = GppcPosition("39-12-34.56789", "077-12-34.56789");
  ASSERT_EQ(ComputeGPtoPC(b, GPPCMode::SpcMeters), "");
  const PJ_XY md = Proj("EPSG:26985", kGppcLat, kGppcLon);
  EXPECT_NEAR(GppcNumber(b.north), md.y, 0.0011) << b.north;
  EXPECT_NEAR(GppcNumber(b.east), md.x, 0.0011) << b.east;
  EXPECT_EQ(b.north.size() - b.north.find('.'), 4u) << "five decimals typed: three shown";
  EXPECT_NE(b.north.find(','), std::string::npos);
  EXPECT_EQ(b.units, "Meters");
  const PJ_FACTORS f = Factors("EPSG:26985", kGppcLat, kGppcLon);
  EXPECT_NEAR(Val(b.scale), f.meridional_scale, 2e-8) << b.scale;
  EXPECT_EQ(b.scale.size(), 10u);
  // "D MM SS.s", unpadded: west of the central meridian the angle is negative.
  std::string theta = b.theta;
  double gamma = 0;
  std::string error;
  DMSToRad(theta, gamma, error);
  ASSERT_EQ(error, "");
  EXPECT_EQ(b.theta[0], '-');
  EXPECT_NEAR(std::fabs(gamma), std::fabs(f.meridian_convergence), proj_torad(0.06 / 3600))
      << b.theta;
  EXPECT_EQ(b.grid, "") << "no heights: no combined factor";

  GPPCBoxes back = GppcPosition("", "");
  back.north = b.north;
  back.east = b.east;
  ASSERT_EQ(ComputePCtoGP(back, GPPCMode::SpcMeters), "");
  GppcSamePlace(back.latitude, "39-12-34.56789");
  GppcSamePlace(back.longitude, "077-12-34.56789");
  EXPECT_EQ(back.theta, b.theta);

  // Four decimals typed: whole metres.
  GPPCBoxes four = GppcPosition("39-12-34.5679", "077-12-34.56789");
  ASSERT_EQ(ComputeGPtoPC(four, GPPCMode::SpcMeters), "");
  EXPECT_EQ(four.north.find('.'), std::string::npos) << four.north;
  EXPECT_NEAR(GppcNumber(four.north), md.y, 0.6);
}

TEST_F(GPPCForm, FeetFollowTheZonesUnit) {
  struct Case {
    const char* zone;
    const char* lat;
    const char* lon;
    GPPCMode mode;
    const char* units;
    double factor;
  } cases[] = {
      {"MD    1900", "39-12-34.56789", "077-12-34.56789", GPPCMode::SpcFeet, "US Survey Feet",
       3937.0 / 1200},
      {"AZ E  0201", "32-30-00.00000", "110-00-00.00000", GPPCMode::SpcFeet, "International Feet",
       10000.0 / 3048},
      {"AZ E  0201", "32-30-00.00000", "110-00-00.00000", GPPCMode::SpcMeters, "Meters", 1},
  };
  for (const Case& c : cases) {
    GPPCBoxes metres = GppcPosition(c.lat, c.lon, c.zone), feet = metres;
    ASSERT_EQ(ComputeGPtoPC(metres, GPPCMode::SpcMeters), "");
    ASSERT_EQ(ComputeGPtoPC(feet, c.mode), "");
    EXPECT_EQ(feet.units, c.units) << c.zone;
    EXPECT_NEAR(GppcNumber(feet.north), GppcNumber(metres.north) * c.factor, 0.0015) << c.zone;
    EXPECT_NEAR(GppcNumber(feet.east), GppcNumber(metres.east) * c.factor, 0.0015) << c.zone;
    // Feet typed back give the position again.
    GPPCBoxes back = GppcPosition("", "", c.zone);
    back.north = feet.north;
    back.east = feet.east;
    ASSERT_EQ(ComputePCtoGP(back, c.mode), "");
    EXPECT_EQ(back.units, c.units);
    EXPECT_NEAR(GppcRadians(back.latitude), GppcRadians(c.lat), 3e-10) << back.latitude;
    EXPECT_NEAR(GppcRadians(back.longitude), GppcRadians(c.lon), 3e-10) << back.longitude;
  }
}

TEST_F(GPPCForm, UtmSouthAddsTenMillionAndF3KeepsIt) {
  GPPCBoxes south = GppcPosition("-12-30-00.00000", "077-00-00.00000", "");
  ASSERT_EQ(ComputeGPtoPC(south, GPPCMode::Utm), "");
  EXPECT_EQ(south.utmZone, "UTM     18");
  EXPECT_EQ(south.units, "Meters");
  const PJ_XY utm = Proj("+proj=utm +zone=18 +south +ellps=GRS80 +units=m", -12.5, -77);
  EXPECT_GT(GppcNumber(south.north), 8000000);
  EXPECT_NEAR(GppcNumber(south.north), utm.y, 0.0011);
  EXPECT_NEAR(GppcNumber(south.east), utm.x, 0.0011);
  // The convergence changes sign from the mirrored northern position's,
  // as GeographicLib has it (TransverseMercatorProj -k 0.9996 -l -75 gives
  // +0.43305 deg here, -0.43305 deg at 12-30 N): a surveyor turns a grid
  // azimuth with it, so a wrong sign is a wrong azimuth.
  GPPCBoxes north = GppcPosition("12-30-00.00000", "077-00-00.00000", "");
  ASSERT_EQ(ComputeGPtoPC(north, GPPCMode::Utm), "");
  EXPECT_EQ(north.theta[0], '-') << north.theta;
  EXPECT_EQ("-" + south.theta, north.theta);
  EXPECT_NE(south.theta, "0 00 00.0");

  GPPCBoxes back = GppcPosition("", "", "");
  back.north = south.north;
  back.east = south.east;
  back.utmZone = "18";
  ASSERT_EQ(ComputePCtoGP(back, GPPCMode::Utm), "");
  // With no latitude in the box the northing is a northern one; with the
  // southern latitude the forward showed, the 10,000,000 comes off again.
  EXPECT_NE(back.latitude[0], '-') << back.latitude;
  back = south;
  back.utmZone = "18";
  ASSERT_EQ(ComputePCtoGP(back, GPPCMode::Utm), "");
  GppcSamePlace(back.latitude, "-12-30-00.00000");
  GppcSamePlace(back.longitude, "077-00-00.00000");

  struct Answer {
    const char* text;
    bool accepted;
  } answers[] = {{"18", true}, {"30", true}, {"-5", true}, {"31", true},  {"56", true}, {"60", true},
                 {"61", false}, {"0", false},  {"", false},  {"x", false}};
  for (const Answer& a : answers) EXPECT_EQ(GPPCUtmZoneAccepted(a.text), a.accepted) << a.text;
}

// A longitude on a zone's edge belongs to the zone east of it: 120 degrees
// west is zone 11, as GeoConvert has it, where the longitude's radians
// (120.00000000000001 degrees back) gave zone 10 and its grid values; so
// are 234 and 294 degrees west (126 and 66 east, typed either way). A hair
// west of the edge stays in the western zone (the control, right before).
// Reference: GeoConvert -u -p 3 and GeoConvert -c on GRS 80.
TEST_F(GPPCForm, UtmZoneOnAZonesEdgeIsTheEasternOne) {
  struct Case {
    const char *lat, *lon, *zone;
    double north, east;
    const char* theta;
  } cases[] = {
      // 38 -120.0000277778: 10n 763418.936 4210062.955 (the control)
      {"38-00-00.00000", "120-00-00.10000", "UTM     10", 4210062.955, 763418.936, "1 50 52.9"},
      // 38 -120: 11n 236578.624 4210063.034, gamma -1.848046
      {"38-00-00.00000", "120-00-00.00000", "UTM     11", 4210063.034, 236578.624, "-1 50 53.0"},
      // 38 126: 52n 236578.624 4210063.034
      {"38-00-00.00000", "234-00-00.00000", "UTM     52", 4210063.034, 236578.624, "-1 50 53.0"},
      {"38-00-00.00000", "-126-00-00.00000", "UTM     52", 4210063.034, 236578.624, "-1 50 53.0"},
      // 38 66: 42n 236578.624 4210063.034
      {"38-00-00.00000", "294-00-00.00000", "UTM     42", 4210063.034, 236578.624, "-1 50 53.0"},
      {"38-00-00.00000", "-066-00-00.00000", "UTM     42", 4210063.034, 236578.624, "-1 50 53.0"},
  };
  for (const Case& c : cases) {
    GPPCBoxes b = GppcPosition(c.lat, c.lon, "");
    ASSERT_EQ(ComputeGPtoPC(b, GPPCMode::Utm), "") << c.lon;
    EXPECT_EQ(b.utmZone, c.zone) << c.lon;
    EXPECT_NEAR(GppcNumber(b.north), c.north, 0.0011) << c.lon << " " << b.north;
    EXPECT_NEAR(GppcNumber(b.east), c.east, 0.0011) << c.lon << " " << b.east;
    EXPECT_EQ(TrimBlanks(b.theta), c.theta) << c.lon;
  }
  // The rule itself, from the degrees as written.
  EXPECT_EQ(UTMZoneOfDegrees(120), 11);
  EXPECT_EQ(UTMZoneOfDegrees(120 + 1e-9), 10);
  EXPECT_EQ(UTMZoneOfDegrees(-126), 52);
  EXPECT_EQ(UTMZoneOfDegrees(180), 1);
  EXPECT_EQ(UTMZoneOfDegrees(0), 31);
}

TEST_F(GPPCForm, CombinedFactorNeedsBothHeights) {
  GPPCBoxes b = GppcPosition("39-12-34.56789", "077-12-34.56789");
  b.elM = "62.6";
  b.geoid = "-32.5";
  ASSERT_EQ(ComputeGPtoPC(b, GPPCMode::SpcMeters), "");
  ASSERT_EQ(b.grid.size(), 10u) << b.grid;
  // The elevation factor of 30.1 m above the ellipsoid is about 1 - 30.1/R.
  EXPECT_NEAR(Val(b.grid), Val(b.scale) * (1 - 30.1 / 6371000), 2e-8);
  for (auto [elM, geoid] : {std::pair{"0", "-32.5"}, std::pair{"62.6", ""}, std::pair{"", ""}}) {
    b.elM = elM;
    b.geoid = geoid;
    ASSERT_EQ(ComputeGPtoPC(b, GPPCMode::SpcMeters), "");
    EXPECT_EQ(b.grid, "") << elM << "/" << geoid;
  }
}

TEST_F(GPPCForm, MessagesAndBoxesLeftAsTheyWere) {
  GPPCBoxes b = GppcPosition("39-75-00", "077-12-34.56789");
  b.north = "OLD";
  EXPECT_NE(ComputeGPtoPC(b, GPPCMode::SpcMeters), "");
  // A refused latitude shows no result: the earlier position's grid values go.
  EXPECT_EQ(b.north, "");
  b = GppcPosition("", "077-12-34.56789");
  b.north = "OLD";
  EXPECT_EQ(ComputeGPtoPC(b, GPPCMode::SpcMeters), "") << "an empty box asks nothing";
  EXPECT_EQ(b.north, "OLD");
  // No zone: no projection, zeros shown.
  b = GppcPosition("39-12-34.56789", "077-12-34.56789", "");
  ASSERT_EQ(ComputeGPtoPC(b, GPPCMode::SpcMeters), "");
  EXPECT_EQ(b.north, "0.000");
}

TEST_F(GPPCForm, UtmLineInTheZoneListIsOnlyInverted) {
  // A zones.txt holding a UTM line under code 9918.
  const auto dir = pvtest::MakeTempDir("gppczones");
  std::string line;
  int zone = 18;
  MakeUTMZoneRecord(line, 0, zone);
  line.replace(0, 10, "UT18  9918");
  pvtest::WriteBytes(dir / "zones.txt", line + "\r\n");
  strSupportPath = dir.string() + "/";
  EXPECT_EQ(ZoneLabels(), std::vector<std::string>{"UT18  9918"});

  GPPCBoxes b = GppcPosition("39-00-00.00000", "075-00-00.00000", "UT18  9918");
  ASSERT_EQ(ComputeGPtoPC(b, GPPCMode::SpcMeters), "");
  EXPECT_EQ(b.north, "0.000");
  b.north = "4,317,654.321";
  b.east = "500,000.000";
  ASSERT_EQ(ComputePCtoGP(b, GPPCMode::SpcMeters), "");
  EXPECT_EQ(b.longitude, "075-00-00.00000");
  EXPECT_EQ(b.latitude.substr(0, 3), "39-");
}

TEST_F(GPPCForm, ZoneListHoldsTheCodedLines) {
  const std::vector<std::string> zones = ZoneLabels();
  ASSERT_EQ(zones.size(), 124u);
  EXPECT_EQ(zones.front(), "AL E  0101");
  EXPECT_NE(std::find(zones.begin(), zones.end(), "MD    1900"), zones.end());
}

std::string GppcRecordBytes(DescRecord r) { return std::string(RecordBytes(r)); }

DescRecord GppcMark() {
  DescRecord r;
  ClearRecord(r);
  r.SSN = "0012";
  r.Designation = "FLINDERS";
  r.LatHemi = "N";
  r.Latitude = "391234.56789";
  r.LonHemi = "W";
  r.Longitude = "0771234.56789";
  r.EllipHeight = "30.12";
  r.GeoidHeight = "-32.50";
  r.SPCZone1 = "MD";
  return r;
}

TEST_F(GPPCForm, SourceMarkFillsTheBoxes) {
  DescRecord r = GppcMark();
  GPPCBoxes b;
  GPPCLoadSource(r, "VA N", b);
  EXPECT_EQ(b.staName, "FLINDERS");
  EXPECT_EQ(b.latitude, "39-12-34.56789");
  EXPECT_EQ(b.longitude, "077-12-34.56789");
  EXPECT_EQ(b.elM, "62.6");
  EXPECT_EQ(b.geoid, "-32.50");
  EXPECT_EQ(b.zone, "MD    1900");

  b.zone = "va n";  // the box's own zone wins, looked up by name
  r.OrthoHeight = "12.345";
  r.LatHemi = "S";
  GPPCLoadSource(r, "", b);
  EXPECT_EQ(b.zone, "VA N  4501");
  EXPECT_EQ(b.elM, "12.345");
  EXPECT_EQ(b.latitude, "-39-12-34.56789");

  b.zone = "";
  r.SPCZone1 = "";
  r.LatHemi = "N";
  GPPCLoadSource(r, "NOPE", b);
  EXPECT_EQ(b.zone, "") << "a name no line has";
  r.Latitude = "";
  GPPCLoadSource(r, "", b);
  EXPECT_EQ(b.latitude, "");

  // A mark with no heights at all: no height shown (none to save).
  r.OrthoHeight = "";
  r.EllipHeight = "";
  r.GeoidHeight = "";
  b.elM = "kept?";
  GPPCLoadSource(r, "", b);
  EXPECT_EQ(b.elM, "");
  // An ellipsoid height without a geoid height gives no orthometric height
  // (a blank geoid height is no 0 m): none shown, none to save; with the
  // geoid height given it is derived.
  r.EllipHeight = "30.12";
  GPPCLoadSource(r, "", b);
  EXPECT_EQ(b.elM, "");
  r.GeoidHeight = " ";
  GPPCLoadSource(r, "", b);
  EXPECT_EQ(b.elM, "");
  r.GeoidHeight = "-32.50";
  GPPCLoadSource(r, "", b);
  EXPECT_EQ(b.elM, "62.6");
}

// A stored position of another shape is never shown as another mark's: the
// position and the grid boxes are emptied (Save then writes no position)
// and the message says so; the mark's name and heights are shown.
TEST_F(GPPCForm, APositionOfAnotherShapeEmptiesTheBoxesAndSaysSo) {
  struct Case {
    const char* latitude;
    const char* longitude;
  };
  for (const Case& c : {Case{"39.1234", "0771234.56789"}, Case{"37391.1561", "0761234.56789"},
                        Case{"37.65282", "76.07350"}, Case{"0", "0"}, Case{"391234.56789", "0"},
                        Case{"0", "0771234.56789"}}) {
    DescRecord r = GppcMark();
    r.SSN = "0013";
    r.Latitude = c.latitude;
    r.Longitude = c.longitude;
    GPPCBoxes b;  // the boxes as the mark before left them
    b.latitude = "39-12-34.56789";
    b.longitude = "077-12-34.56789";
    b.north = "130,000.000";
    b.east = "400,000.000";
    b.theta = "0-01-02.3";
    b.scale = "0.99999999";
    b.units = "Meters";
    b.grid = "0.99999999";
    const std::string message = GPPCLoadSource(r, "", b);
    EXPECT_EQ(message, std::string("The position of mark 0013 is stored in a form this window cannot show (latitude \"") +
                           c.latitude + "\", longitude \"" + c.longitude +
                           "\").\r\nThe latitude and longitude boxes are left empty.")
        << c.latitude;
    for (const std::string* box : {&b.latitude, &b.longitude, &b.north, &b.east, &b.theta, &b.scale, &b.units, &b.grid})
      EXPECT_EQ(*box, "") << c.latitude << " " << c.longitude;
    EXPECT_EQ(b.staName, "FLINDERS");
    EXPECT_EQ(b.geoid, "-32.50");
    EXPECT_EQ(ComputeGPtoPC(b, GPPCMode::SpcMeters), "") << "nothing to refuse";
  }
  // A position the boxes take says nothing.
  DescRecord r = GppcMark();
  GPPCBoxes b;
  EXPECT_EQ(GPPCLoadSource(r, "", b), "");
  EXPECT_EQ(b.latitude, "39-12-34.56789");
}

// A position stored without its degree padding by earlier builds (GPPC's
// own Save of 38-30-00.12345 / 77-15-00.12345 kept "771500.12345", a
// waypoint at 5.5 deg N "53000.0") is shown as the padded text is; before,
// the boxes were emptied as a position of another form.
TEST_F(GPPCForm, UnpaddedStoredPositionsShown) {
  struct Row {
    const char *lat, *lon, *latBox, *lonBox;
  } rows[] = {
      {"383000.12345", "0771500.12345", "38-30-00.12345", "077-15-00.12345"},  // padded control
      {"383000.12345", "771500.12345", "38-30-00.12345", "077-15-00.12345"},   // failed before
      {"53000.0", "0771500.0", "05-30-00.0", "077-15-00.0"},                   // failed before
  };
  for (const Row& row : rows) {
    DescRecord r = GppcMark();
    r.Latitude = row.lat;
    r.Longitude = row.lon;
    const std::string before(RecordBytes(r));
    GPPCBoxes b;
    EXPECT_EQ(GPPCLoadSource(r, "", b), "") << row.lat << " " << row.lon;
    EXPECT_EQ(b.latitude, row.latBox);
    EXPECT_EQ(b.longitude, row.lonBox);
    EXPECT_EQ(std::string(RecordBytes(r)), before);
  }
}

// A mark in each quarter of the globe through the window: its letters give
// the boxes' signs ("-" for south, and for east: the longitude box is
// west), UTM follows the signed position, F3 of what UTM showed gives the
// position back in the latitude box's hemisphere, and Save stores unsigned
// texts with the letters (a blank letter stays blank for north and west).
// Reference: TransverseMercatorProj -k 0.9996 -l <central meridian> on
// GRS 80, 10,000,000 m added to a southern northing.
TEST_F(GPPCForm, MarksInEveryQuarterOfTheGlobe) {
  struct Case {
    const char* name;
    const char *latHemi, *lat, *lonHemi, *lon;  // the mark
    const char *boxLat, *boxLon;
    const char* utmZone;
    double north, east;
    const char *theta, *scale;
  } cases[] = {
      // -l -75: 309222.8633 4342362.9110 -1.397241184 1.0000481567
      {"NW", "N", "391234.56789", "W", "0771234.56789", "39-12-34.56789", "077-12-34.56789",
       "UTM     18", 4342362.9110, 309222.8633, "-1 23 50.1", "1.00004816"},
      // -l 3: 448247.8577 5411947.5370 -0.531355130 0.9996329024
      {"NE", "N", "485130.00000", "E", "0021740.00000", "48-51-30.00000", "-002-17-40.00000",
       "UTM     31", 5411947.5370, 448247.8577, "-0 31 52.9", "0.99963290"},
      // -l -75: 282651.0422 -1382664.9548 0.433050131 1.0001844656
      {"SW", "S", "123000.00000", "W", "0770000.00000", "-12-30-00.00000", "077-00-00.00000",
       "UTM     18", 8617335.0452, 282651.0422, "0 25 59.0", "1.00018447"},
      // -l 153: 334519.1363 -3748069.7698 0.996932979 0.9999375868
      {"SE", "S", "335135.90000", "E", "1511240.00000", "-33-51-35.90000", "-151-12-40.00000",
       "UTM     56", 6251930.2302, 334519.1363, "0 59 49.0", "0.99993759"},
  };
  const auto dir = pvtest::MakeTempDir("gppcquarters");
  const auto path = (dir / "job.des").string();
  DescRecord header;
  ClearRecord(header);
  header.SSN = "0000";
  ASSERT_EQ(pvtest::OpenGeoProject(path, GppcRecordBytes(header)), "");
  int ssn = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DescRecord r = GppcMark();
    r.LatHemi = c.latHemi;
    r.Latitude = c.lat;
    r.LonHemi = c.lonHemi;
    r.Longitude = c.lon;
    GPPCBoxes b;
    ASSERT_EQ(GPPCLoadSource(r, "", b), "");
    EXPECT_EQ(b.latitude, c.boxLat);
    EXPECT_EQ(b.longitude, c.boxLon);
    ASSERT_EQ(ComputeGPtoPC(b, GPPCMode::Utm), "");
    EXPECT_EQ(b.utmZone, c.utmZone);
    EXPECT_NEAR(GppcNumber(b.north), c.north, 0.0011) << b.north;
    EXPECT_NEAR(GppcNumber(b.east), c.east, 0.0011) << b.east;
    EXPECT_EQ(b.theta, c.theta);
    EXPECT_EQ(b.scale, c.scale);

    GPPCBoxes back = b;
    back.utmZone = c.utmZone + 8;
    ASSERT_EQ(ComputePCtoGP(back, GPPCMode::Utm), "");
    GppcSamePlace(back.latitude, c.boxLat);
    GppcSamePlace(back.longitude, c.boxLon);
    EXPECT_EQ(back.theta, c.theta);

    bool saved = false;
    const std::string at = std::to_string(++ssn);
    ASSERT_EQ(SaveGPPCPosition(path, at, b, FreeMarkAsRead(path), saved), "");
    ASSERT_TRUE(saved);
    const DescRecord stored = pvtest::ReadBackGeoMark(ssn);
    EXPECT_EQ(stored.Latitude.trimmed(), c.lat);
    EXPECT_EQ(stored.Longitude.trimmed(), c.lon);
    EXPECT_EQ(stored.LatHemi.str(), std::string(c.latHemi) == "S" ? "S" : " ");
    EXPECT_EQ(stored.LonHemi.str(), std::string(c.lonHemi) == "E" ? "E" : " ");
  }
}

TEST_F(GPPCForm, DestinationTexts) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"12", "0012"}, {" 7 ", "0007"}, {"0031 FLINDERS", "0031"},
               {"abc", "abc"}, {"", ""},        {"12345", "1234"}};
  for (const Case& c : cases) EXPECT_EQ(GPPCDestinationText(c.in), c.out) << c.in;
  EXPECT_EQ(GPPCPointSsn("0012 FLINDERS"), 12);
  EXPECT_EQ(GPPCPointSsn("x"), 0);
}

TEST_F(GPPCForm, SaveStoresThePositionWithItsHemisphere) {
  const auto dir = pvtest::MakeTempDir("gppcsave");
  const auto path = (dir / "job.des").string();
  DescRecord header;
  ClearRecord(header);
  header.SSN = "0000";
  DescRecord southern = GppcMark();
  southern.SSN = "0013";
  southern.LatHemi = "S";
  southern.HSource = "A";
  const std::string before =
      GppcRecordBytes(header) + GppcRecordBytes(GppcMark()) + GppcRecordBytes(southern);
  ASSERT_EQ(pvtest::OpenGeoProject(path, before), "");

  GPPCBoxes b = GppcPosition("-12-30-00.12345", "077-00-00.00000", "md    1900");
  b.staName = "new mark";
  b.elM = "5.0";
  b.geoid = "-30.1";
  bool saved = true;
  for (const char* ssn : {"", "0", "abc"}) {
    EXPECT_EQ(SaveGPPCPosition(path, ssn, b, FreeMarkAsRead(path), saved), "") << ssn;
    EXPECT_FALSE(saved);
  }
  EXPECT_EQ(SaveGPPCPosition(path, "10000", b, FreeMarkAsRead(path), saved), "Could not write to .des file!");
  EXPECT_FALSE(saved);
  EXPECT_EQ(pvtest::ReadBytes(path), before);

  ASSERT_EQ(SaveGPPCPosition(path, "0031", b, FreeMarkAsRead(path), saved), "");
  EXPECT_TRUE(saved);
  int16_t flag = 1;
  ClearDescRecord();
  ReadDescRecord(path, flag, 31);
  ASSERT_EQ(flag, 0);
  EXPECT_EQ(CurDesc.SSN.str(), "0031");
  EXPECT_EQ(CurDesc.Designation.trimmed(), "NEW MARK");
  EXPECT_EQ(CurDesc.Latitude.trimmed(), "123000.12345");
  EXPECT_EQ(CurDesc.LatHemi.str(), "S") << "a southern latitude keeps its hemisphere";
  EXPECT_EQ(CurDesc.LonHemi.str(), " ");
  EXPECT_EQ(CurDesc.Longitude.trimmed(), "0770000.00000");
  EXPECT_EQ(CurDesc.OrthoHeight.trimmed(), "5.0");
  EXPECT_EQ(CurDesc.GeoidHeight.trimmed(), "-30.1");
  EXPECT_EQ(CurDesc.SPCZone1.str(), "MD   ");
  EXPECT_EQ(CurDesc.HSource.str(), " ");

  // A northern latitude into a southern mark turns it north; into a northern
  // mark it changes only the position; blank boxes keep the mark's fields.
  GPPCBoxes n = GppcPosition("38-00-00.00000", "", "");
  ASSERT_EQ(SaveGPPCPosition(path, "13", n, DesignationAsRead(path, "FLINDERS"), saved), "");
  ReadDescRecord(path, flag, 13);
  EXPECT_EQ(CurDesc.LatHemi.str(), "N");
  EXPECT_EQ(CurDesc.Longitude.str(), "0771234.56789");
  EXPECT_EQ(CurDesc.HSource.str(), "A");
  ASSERT_EQ(SaveGPPCPosition(path, "12", n, DesignationAsRead(path, "FLINDERS"), saved), "");
  ReadDescRecord(path, flag, 12);
  EXPECT_EQ(CurDesc.Designation.trimmed(), "FLINDERS");
  EXPECT_EQ(CurDesc.LatHemi.str(), "N");
  EXPECT_EQ(CurDesc.Latitude.str(), "380000.00000");
}

// The elevation box is in metres: a mark stored at 328.083 FT showed
// "328.083" there, and a Save wrote the box's metres under "FT". It shows
// 100.000; saved unchanged the height stays as stored, and a height typed
// is stored in metres. Beside it a mark stored in metres, as it stands.
TEST_F(GPPCForm, TheElevationBoxIsInMetresWhateverTheStoredUnits) {
  const auto dir = pvtest::MakeTempDir("gppcfeet");
  const auto path = (dir / "job.des").string();
  DescRecord header;
  ClearRecord(header);
  header.SSN = "0000";
  DescRecord feet = GppcMark();
  feet.OrthoHeight = "328.083";
  feet.OrthoHeightUnits = "FT";
  DescRecord metres = GppcMark();
  metres.SSN = "0013";
  metres.Designation = "METRES";
  metres.OrthoHeight = "100.000";
  metres.OrthoHeightUnits = "M ";
  ASSERT_EQ(pvtest::OpenGeoProject(path, GppcRecordBytes(header) + GppcRecordBytes(feet) + GppcRecordBytes(metres)),
            "");
  struct Case {
    const char* ssn;
    const DescRecord* mark;
    const char *shown, *typed, *stored;
  };
  for (const Case& c : {Case{"0012", &feet, "100.000", nullptr, "328.083 FT"},
                        Case{"0012", &feet, "100.000", "150.000", "150.000 M "},
                        Case{"0013", &metres, "100.000", nullptr, "100.000 M "},
                        Case{"0013", &metres, "100.000", "150.000", "150.000 M "}}) {
    ASSERT_EQ(pvtest::OpenGeoProject(path, GppcRecordBytes(header) + GppcRecordBytes(feet) + GppcRecordBytes(metres)),
              "");
    GPPCBoxes b;
    GPPCLoadSource(*c.mark, "", b);
    EXPECT_EQ(b.elM, c.shown) << c.ssn;
    if (c.typed) b.elM = c.typed;
    bool saved = false;
    ASSERT_EQ(SaveGPPCPosition(path, c.ssn, b, DesignationAsRead(path, c.mark->Designation.trimmed()), saved), "");
    int16_t flag = 1;
    ReadDescRecord(path, flag, std::atoi(c.ssn));
    ASSERT_EQ(flag, 0);
    EXPECT_EQ(CurDesc.OrthoHeight.trimmed() + " " + CurDesc.OrthoHeightUnits.str(), c.stored)
        << c.ssn << " " << (c.typed ? c.typed : "");
  }
}

// Save stores only a text every reader places. A separated text keeps its
// pieces ("5 30 0.5" is 053000.5); any other text loses every "-", "," and
// blank first, as Save always did; a box text that still is no packed angle
// ("38-12.5", "38.5-12-30": the angle check takes them, no reader could
// place them) is named, and nothing is written.
TEST_F(GPPCForm, SaveStoresOnlyAPackedPosition) {
  const auto dir = pvtest::MakeTempDir("gppcpacked");
  const auto path = (dir / "job.des").string();
  DescRecord header;
  ClearRecord(header);
  header.SSN = "0000";
  const std::string before = GppcRecordBytes(header) + GppcRecordBytes(GppcMark());
  ASSERT_EQ(pvtest::OpenGeoProject(path, before), "");
  bool saved = true;
  struct Refused {
    const char *lat, *lon, *message;
  } refused[] = {
      {"38-12.5", "077-00-00.0", "Invalid latitude: \"38-12.5\"\r\nExpected DDMMSS.sssss (or DD-MM-SS.sssss)."},
      {"38.5-12-30", "077-00-00.0",
       "Invalid latitude: \"38.5-12-30\"\r\nExpected DDMMSS.sssss (or DD-MM-SS.sssss)."},
      {"38-12-30.0", "77-12.5",
       "Invalid longitude: \"77-12.5\"\r\nExpected DDDMMSS.sssss (or DDD-MM-SS.sssss)."},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.lat + std::string(" ") + r.lon);
    GPPCBoxes b = GppcPosition(r.lat, r.lon, "");
    EXPECT_EQ(SaveGPPCPosition(path, "0031", b, FreeMarkAsRead(path), saved), r.message);
    EXPECT_FALSE(saved);
    EXPECT_EQ(pvtest::ReadBytes(path), before);
    // Comp reads the boxes as Save does: it took "38-12.5" as 38 12.5 and
    // gave a grid position Save then refused.
    for (const GPPCMode mode : {GPPCMode::Utm, GPPCMode::SpcMeters}) {
      GPPCBoxes c = GppcPosition(r.lat, r.lon, "");
      EXPECT_EQ(ComputeGPtoPC(c, mode), r.message);
      EXPECT_EQ(c.north + c.east, "");
    }
  }
  struct Stored {
    const char *lat, *lon, *storedLat, *storedLon;
  } stored[] = {
      {"38-12-30.12345", "077-05-00.5", "381230.12345", "0770500.5"},  // control
      {"5 30 0.5", "77,5,0", "053000.5", "0770500"},
      {"-33-51-00.0", "-151-12-00.0", "335100.0", "1511200.0"},
  };
  int ssn = 30;
  for (const Stored& r : stored) {
    SCOPED_TRACE(r.lat + std::string(" ") + r.lon);
    GPPCBoxes c = GppcPosition(r.lat, r.lon, "");
    EXPECT_EQ(ComputeGPtoPC(c, GPPCMode::Utm), "");
    EXPECT_NE(c.north, "");
    GPPCBoxes b = GppcPosition(r.lat, r.lon, "");
    ++ssn;
    ASSERT_EQ(SaveGPPCPosition(path, std::to_string(ssn), b, FreeMarkAsRead(path), saved), "");
    EXPECT_TRUE(saved);
    int16_t flag = 1;
    ReadDescRecord(path, flag, ssn);
    ASSERT_EQ(flag, 0);
    EXPECT_EQ(PositionOf(CurDesc).latitude.padded, r.storedLat);
    EXPECT_EQ(PositionOf(CurDesc).longitude.padded, r.storedLon);
  }
}

}  // namespace
