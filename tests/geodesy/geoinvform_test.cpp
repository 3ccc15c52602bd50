// The forward/inverse window's computations over box texts, checked against
// GeographicLib to the millimetre, its ordered messages, a mark's X, Y, Z,
// and saving a forward result as a mark of a project on disk.
#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "geodesy/geoinvform.h"
#include "geodesy/grs80.h"
#include "platform/oldtext.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "support/statefixture.h"
#include "support/testenv.h"
#include "geoproject.h"

namespace {

// The published GRS 80 test line mirrored to the north, its longitudes
// written west as marks store them (the distance is the line's own).
const char* const kGeoInvLat1 = "375703.72030";
const char* const kGeoInvLon1 = "2153430.47560";
const char* const kGeoInvLat2 = "373910.15610";
const char* const kGeoInvLon2 = "2160424.61610";

double GeoInvDeg(int d, int m, double s) { return d + m / 60.0 + s / 3600.0; }
// "DDMMSS.sssss" / "DDDMMSS.sssss" to degrees.
double GeoInvPackedDeg(const std::string& t, int degreeDigits) {
  return GeoInvDeg(std::stoi(t.substr(0, degreeDigits)), std::stoi(t.substr(degreeDigits, 2)),
                   std::stod(t.substr(degreeDigits + 2)));
}
// "d-mm-ss.s" (degrees possibly blank-padded) to degrees.
double GeoInvDashedDeg(const std::string& t) {
  const auto a = t.find('-'), b = t.find('-', a + 1);
  return GeoInvDeg(std::stoi(t.substr(0, a)), std::stoi(t.substr(a + 1, b - a - 1)),
                   std::stod(t.substr(b + 1)));
}
double GeoInvSecDiff(double degA, double degB) {
  double d = std::fmod(degA - degB + 540.0, 360.0) - 180.0;
  return std::fabs(d) * 3600.0;
}

std::string GeoInvRecordBytes(const char* ssn, const char* desig) {
  DescRecord r;
  ClearRecord(r);
  r.SSN = ssn;
  r.Designation = desig;
  r.HSource = "A";
  return std::string(RecordBytes(r));
}

double GeoInvNumber(const std::string& text) {
  std::string plain;
  for (char c : text)
    if (c != ',') plain += c;
  return std::stod(plain);
}

class GeoInvForm : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    UseParvaneOnGrs80();
  }
  const GeographicLib::Geodesic geod{kGrs80A, 1 - std::sqrt(1 - kGrs80E2)};
};

TEST_F(GeoInvForm, InverseOfThePublishedLineMatchesGeographicLib) {
  const GeoCourseResult r =
      GeoInverseFromBoxes({kGeoInvLat1, kGeoInvLon1, "", "", kGeoInvLat2, kGeoInvLon2});
  ASSERT_EQ(r.message, "");
  EXPECT_EQ(r.dist, "54,972.271");
  double s12 = 0, azi1 = 0, azi2 = 0;
  geod.Inverse(GeoInvPackedDeg(kGeoInvLat1, 2), -GeoInvPackedDeg(kGeoInvLon1, 3),
               GeoInvPackedDeg(kGeoInvLat2, 2), -GeoInvPackedDeg(kGeoInvLon2, 3), s12, azi1, azi2);
  EXPECT_NEAR(s12, 54972.271, 0.001);
  EXPECT_LT(GeoInvSecDiff(GeoInvDashedDeg(r.faz), azi1), 0.051) << r.faz;
  EXPECT_LT(GeoInvSecDiff(GeoInvDashedDeg(r.baz), azi2 + 180), 0.051) << r.baz;
  EXPECT_NE(r.faz[0], ' ');  // inverse azimuths are not padded
}

TEST_F(GeoInvForm, ForwardReachesGeographicLibsPointToTheMillimetre) {
  struct Case {
    const char* lat1;
    const char* lon1;
    const char* az;
    double azDeg;
    const char* dist;
    double metres;
  };
  for (const Case& c :
       {Case{"391234.56789", "0763012.34567", "45-00-00", 45.0, "12,345.678", 12345.678},
        Case{kGeoInvLat1, kGeoInvLon1, "233 07 54.63", GeoInvDeg(233, 7, 54.63), "54972.271",
             54972.271},
        Case{"100000", "0100000", "350-00-00", 350.0, "1,000,000.000", 1e6}}) {
    SCOPED_TRACE(c.az);
    const GeoCourseResult r = GeoForwardFromBoxes({c.lat1, c.lon1, c.az, c.dist, "", ""});
    ASSERT_EQ(r.message, "");
    double lat2 = 0, lon2 = 0, azi2 = 0;
    geod.Direct(GeoInvPackedDeg(c.lat1, 2), -GeoInvPackedDeg(c.lon1, 3), c.azDeg, c.metres, lat2,
                lon2, azi2);
    // 0.00001" of arc is 0.3 mm on the ground.
    EXPECT_LT(std::fabs(GeoInvPackedDeg(r.lat2, 2) - lat2) * 3600 * 30.9, 0.001) << r.lat2;
    EXPECT_LT(GeoInvSecDiff(-GeoInvPackedDeg(r.lon2, 3), lon2) * 30.9 *
                  std::cos(lat2 * M_PI / 180),
              0.001)
        << r.lon2;
    EXPECT_EQ(r.lon2.size(), 13u) << "west longitude in three degree digits";
    EXPECT_LT(GeoInvSecDiff(GeoInvDashedDeg(r.baz), azi2 + 180), 0.051) << r.baz;
    EXPECT_EQ(r.baz.find('-'), 3u) << "back azimuth degrees right-justified in three";
  }
}

TEST_F(GeoInvForm, EmptyBoxesStopInOrderAndBadAnglesStopTheForward) {
  struct Case {
    bool forward;
    GeoCourseInput in;
    const char* message;
  };
  const Case cases[] = {
      {true, {" ", "0763012", "45", "10", "", ""}, "Starting latitude required!"},
      {true, {"391234", "", "45", "10", "", ""}, "Starting longitude required!"},
      {true, {"391234", "0763012", "", "10", "", ""},
       "Foward azimuth required for geodetic foward!"},
      {true, {"391234", "0763012", "45", "  ", "", ""},
       "Ellipsoidal distance required for geodetic forward!"},
      {false, {"", "", "", "", "", ""}, "Starting latitude required!"},
      {false, {"391234", "0763012", "", "", "391200", ""}, "Ending longitude required!"},
      {false, {"391234", "0763012", "", "", "", "0763000"}, "Ending latitude required!"},
  };
  for (const Case& c : cases) {
    const GeoCourseResult r = c.forward ? GeoForwardFromBoxes(c.in) : GeoInverseFromBoxes(c.in);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(r.lat2 + r.lon2 + r.baz + r.faz + r.dist, "");
  }
  // A bad azimuth or start is reported, not computed from 0.
  for (const GeoCourseInput& in : {GeoCourseInput{"391234", "0763012", "4x5", "10", "", ""},
                                   GeoCourseInput{"39AB34", "0763012", "45", "10", "", ""}}) {
    const GeoCourseResult r = GeoForwardFromBoxes(in);
    EXPECT_NE(r.message, "");
    EXPECT_EQ(r.lat2 + r.lon2 + r.baz, "");
  }
  const GeoCourseResult bad =
      GeoInverseFromBoxes({"391234", "0763012", "", "", "39-75-00", "0763000"});
  EXPECT_NE(bad.message, "");
  EXPECT_EQ(bad.dist, "");
}

TEST_F(GeoInvForm, StationXyzOnlyForAdjustedMarksWithAHeight) {
  DescRecord rec;
  ClearRecord(rec);
  rec.Latitude = "391234.56789";
  rec.Longitude = "0763012.34567";
  rec.HSource = "A";
  rec.EllipHeight = "62.6";
  const GeographicLib::Geocentric earth(kGrs80A, 1 - std::sqrt(1 - kGrs80E2));
  double X = 0, Y = 0, Z = 0;
  earth.Forward(GeoInvDeg(39, 12, 34.56789), -GeoInvDeg(76, 30, 12.34567), 62.6, X, Y, Z);
  GeoStationBoxes from = GeoStationFromMark(rec, false);
  EXPECT_EQ(from.lat, "391234.56789");
  EXPECT_EQ(from.eht, "62.6");
  EXPECT_NEAR(std::stod(from.x), X, 0.0011);
  EXPECT_NEAR(std::stod(from.y), Y, 0.0011);
  EXPECT_NEAR(std::stod(from.z), Z, 0.0011);
  EXPECT_EQ(GeoStationFromMark(rec, true).y, from.y);
  // An eastern mark has a positive Y at either station (the From station
  // once took every mark as west).
  rec.LonHemi = "E";
  EXPECT_NEAR(std::stod(GeoStationFromMark(rec, false).y), -Y, 0.0011);
  EXPECT_NEAR(std::stod(GeoStationFromMark(rec, true).y), -Y, 0.0011);
  // A height stored in feet is shown and taken in metres (the store's one
  // ellipsoid height reader, as the GPS project files take it).
  rec.EllipHeight = "205.381";
  rec.EllipHeightUnits = "FT";
  EXPECT_EQ(GeoStationFromMark(rec, false).eht, "62.600");
  rec.EllipHeight = "62.6";
  rec.EllipHeightUnits = "M ";
  rec.HSource = "S";
  EXPECT_EQ(GeoStationFromMark(rec, false).x, "");
  rec.HSource = "A";
  rec.EllipHeight = "";
  EXPECT_EQ(GeoStationFromMark(rec, true).z, "");
  // A lone "." an earlier B-file import stored for blank columns is no
  // height: the box shows none (it showed ".") and no X, Y, Z.
  rec.EllipHeight = "    .     ";
  EXPECT_EQ(GeoStationFromMark(rec, true).eht, "");
  EXPECT_EQ(GeoStationFromMark(rec, true).z, "");
}

// A stored position of another shape is not loaded into the station's
// boxes, where the window would refuse it at Save: the boxes stay empty
// (Save then writes no position) and `unshown` says so.
TEST_F(GeoInvForm, APositionOfAnotherShapeLeavesTheStationEmpty) {
  struct Case {
    const char* latitude;
    const char* longitude;
  };
  for (const Case& c : {Case{"37391.1561", "0763012.34567"}, Case{"37.65282", "76.07350"},
                        Case{"0", "0"}, Case{"391234.56789", "0"}}) {
    DescRecord rec;
    ClearRecord(rec);
    rec.SSN = "0013";
    rec.Latitude = c.latitude;
    rec.Longitude = c.longitude;
    rec.HSource = "A";
    rec.EllipHeight = "62.6";
    for (const bool to : {false, true}) {
      const GeoStationBoxes b = GeoStationFromMark(rec, to);
      EXPECT_EQ(b.lat, "") << c.latitude;
      EXPECT_EQ(b.lon, "") << c.latitude;
      EXPECT_EQ(b.x + b.y + b.z, "") << c.latitude;
      EXPECT_EQ(b.eht, "62.6");
      EXPECT_EQ(b.unshown, std::string("The position of mark 0013 is stored in a form this window cannot show (latitude \"") +
                               c.latitude + "\", longitude \"" + c.longitude +
                               "\").\r\nThe latitude and longitude boxes are left empty.");
    }
  }
  DescRecord rec;
  ClearRecord(rec);
  rec.Latitude = "391234.56789";
  rec.Longitude = "0763012.34567";
  EXPECT_EQ(GeoStationFromMark(rec, true).unshown, "");
  rec.Latitude = "";
  rec.Longitude = "";
  EXPECT_EQ(GeoStationFromMark(rec, true).unshown, "") << "no position is no other form";
  // An adjusted mark with a height but no position has no X, Y, Z: none at
  // latitude and longitude 0.
  rec.HSource = "A";
  rec.EllipHeight = "62.6";
  for (const bool to : {false, true}) {
    const GeoStationBoxes b = GeoStationFromMark(rec, to);
    EXPECT_EQ(b.x + b.y + b.z, "");
    EXPECT_EQ(b.eht, "62.6");
  }
}

// A mark in each quarter of the globe, as stored: unsigned texts and their
// hemisphere letters.
struct GeoInvQuarterMark {
  const char *name, *latHemi, *lat, *lonHemi, *lon;
};
const GeoInvQuarterMark kGeoInvNW{"NW", "N", "390000.00000", "W", "0770000.00000"};
const GeoInvQuarterMark kGeoInvNE{"NE", "N", "485130.00000", "E", "0021740.00000"};
const GeoInvQuarterMark kGeoInvSW{"SW", "S", "123000.00000", "W", "0770000.00000"};
const GeoInvQuarterMark kGeoInvSE{"SE", "S", "335135.90000", "E", "1511240.00000"};

DescRecord GeoInvMarkOf(const GeoInvQuarterMark& m) {
  DescRecord rec;
  ClearRecord(rec);
  rec.LatHemi = m.latHemi;
  rec.Latitude = m.lat;
  rec.LonHemi = m.lonHemi;
  rec.Longitude = m.lon;
  rec.HSource = "A";
  rec.EllipHeight = "100";
  return rec;
}
// "-" in front of a box text means south or east.
double GeoInvSignedDeg(const std::string& t, int degreeDigits) {
  return t[0] == '-' ? -GeoInvPackedDeg(t.substr(1), degreeDigits) : GeoInvPackedDeg(t, degreeDigits);
}

// Each station's boxes show a southern latitude and an eastern longitude
// with "-" (the boxes' longitudes are west), and X, Y, Z follow both
// letters. Reference: CartConvert -e 6378137 1/298.257222101 of the
// position at h = 100 m.
TEST_F(GeoInvForm, StationsReadTheHemisphereLetters) {
  struct Case {
    GeoInvQuarterMark mark;
    const char *boxLat, *boxLon;
    double X, Y, Z;
  } cases[] = {
      {kGeoInvNW, "390000.00000", "0770000.00000", 1116523.1999, -4836193.3033, 3992379.9547},
      {kGeoInvNE, "485130.00000", "-0021740.00000", 4201007.3000, 168321.8863, 4780283.4730},
      {kGeoInvSW, "-123000.00000", "0770000.00000", 1401000.5537, -6068400.0982, -1371476.7509},
      {kGeoInvSE, "-335135.90000", "-1511240.00000", -4646682.9390, 2553362.2352, -3533615.0364},
  };
  for (const Case& c : cases) {
    for (const bool to : {false, true}) {
      SCOPED_TRACE(std::string(c.mark.name) + (to ? " To" : " From"));
      const GeoStationBoxes b = GeoStationFromMark(GeoInvMarkOf(c.mark), to);
      EXPECT_EQ(b.lat, c.boxLat);
      EXPECT_EQ(b.lon, c.boxLon);
      EXPECT_NEAR(std::stod(b.x), c.X, 0.0011);
      EXPECT_NEAR(std::stod(b.y), c.Y, 0.0011);
      EXPECT_NEAR(std::stod(b.z), c.Z, 0.0011);
    }
  }
}

// X, Y, Z of a mark near the equator or Greenwich, or stored unpadded by an
// earlier build, at either station: the mark's own position. The To station
// read the box text as a number and took 0 for a latitude of 0 00 01 S
// (Z 0.000), 0 30 N and a longitude of 0 30 W; the From station put the
// unpadded mark at 53 N 0. Reference: CartConvert -p 3 at h = 10 m.
TEST_F(GeoInvForm, StationXyzNearTheEquatorAndGreenwichAndUnpadded) {
  struct Case {
    const char *latHemi, *lat, *lonHemi, *lon;
    double X, Y, Z;
  } cases[] = {
      {"S", "000001.00000", "W", "0770000.00000", 1434770.892, -6214675.506, -30.715},
      {"N", "003000.00000", "W", "0770000.00000", 1434716.626, -6214440.454, 55286.538},
      {"N", "380000.00000", "W", "0003000.00000", 5032245.582, -43915.742, 3905450.125},
      {"N", "53000.0", "W", "771500.0", 1401203.270, -6192427.425, 607244.581},
  };
  for (const Case& c : cases) {
    DescRecord rec;
    ClearRecord(rec);
    rec.LatHemi = c.latHemi;
    rec.Latitude = c.lat;
    rec.LonHemi = c.lonHemi;
    rec.Longitude = c.lon;
    rec.HSource = "A";
    rec.EllipHeight = "10";
    for (const bool to : {false, true}) {
      SCOPED_TRACE(std::string(c.lat) + " " + c.lon + (to ? " To" : " From"));
      const GeoStationBoxes b = GeoStationFromMark(rec, to);
      ASSERT_EQ(b.unshown, "");
      EXPECT_NEAR(std::stod(b.x), c.X, 0.0011);
      EXPECT_NEAR(std::stod(b.y), c.Y, 0.0011);
      EXPECT_NEAR(std::stod(b.z), c.Z, 0.0011);
    }
  }
}

// Inverse from a point on the equator to one a second south of it, on one
// meridian: the line runs due south (GeodSolve -i: 180 and 0 degrees,
// 30.715 m), where the azimuths along the equator (90 and 270) were shown.
// The control: a line along the equator keeps them.
TEST_F(GeoInvForm, InverseFromTheEquatorRunsAlongItsOwnCourse) {
  GeoCourseResult r = GeoInverseFromBoxes({"000000.00000", "0770000.00000", "", "", "-000001.00000", "0770000.00000"});
  ASSERT_EQ(r.message, "");
  EXPECT_EQ(r.faz, "180-00-00.0");
  EXPECT_EQ(r.baz, "0-00-00.0");
  EXPECT_EQ(r.dist, "30.715");
  r = GeoInverseFromBoxes({"000000.00000", "0770000.00000", "", "", "000000.00000", "0770001.00000"});
  ASSERT_EQ(r.message, "");
  EXPECT_EQ(r.faz, "270-00-00.0");
  EXPECT_EQ(r.baz, "90-00-00.0");
}

// Inverse between marks of the four quarters, their boxes as the stations
// show them. Reference: GeodSolve -i -e 6378137 1/298.257222101 (azimuths
// at each end; the back azimuth is the second plus 180 degrees).
TEST_F(GeoInvForm, InverseBetweenEveryQuarter) {
  struct Case {
    GeoInvQuarterMark from, to;
    double azi1, azi2, metres;
  } cases[] = {
      {kGeoInvNW, kGeoInvNE, 51.843522216, 111.831131823, 6167948.6535},
      {kGeoInvSW, kGeoInvSE, -137.039266737, -53.180032089, 12782825.8546},
      {kGeoInvSE, kGeoInvNW, 68.112870292, 82.403309973, 15713673.9599},
      {kGeoInvNE, kGeoInvSW, -106.046592983, -139.550964109, 10277493.6561},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from.name) + " to " + c.to.name);
    const GeoStationBoxes a = GeoStationFromMark(GeoInvMarkOf(c.from), false);
    const GeoStationBoxes b = GeoStationFromMark(GeoInvMarkOf(c.to), true);
    const GeoCourseResult r = GeoInverseFromBoxes({a.lat, a.lon, "", "", b.lat, b.lon});
    ASSERT_EQ(r.message, "");
    EXPECT_NEAR(GeoInvNumber(r.dist), c.metres, 0.001) << r.dist;
    EXPECT_LT(GeoInvSecDiff(GeoInvDashedDeg(r.faz), c.azi1), 0.051) << r.faz;
    EXPECT_LT(GeoInvSecDiff(GeoInvDashedDeg(r.baz), c.azi2 + 180), 0.051) << r.baz;
  }
}

// Forward from a southern and from an eastern mark, and the point reached
// saved: the stored texts carry no sign, the letters say the hemisphere
// (a letter changes only where the side does). Reference: GeodSolve -e
// 6378137 1/298.257222101 (direct).
TEST_F(GeoInvForm, ForwardFromEveryQuarterIsSavedWithItsLetters) {
  const auto dir = pvtest::MakeTempDir("geoinvquarters");
  const auto path = (dir / "job.des").string();
  DescRecord eastern = GeoInvMarkOf(kGeoInvNE);
  eastern.SSN = "0014";
  eastern.Designation = "EASTERN";
  const std::string before = GeoInvRecordBytes("0000", "") + std::string(RecordBytes(eastern));
  ASSERT_EQ(pvtest::OpenGeoProject(path, before), "");

  struct Case {
    GeoInvQuarterMark from;
    const char *az, *dist;
    double lat2, lon2;  // degrees, east positive
    const char* toSsn;
    const char *latHemi, *lat, *lonHemi, *lon;  // stored
  } cases[] = {
      // -12.5 -77 45 100000: 11:51:36.1071005S 076:21:03.7583123W
      {kGeoInvSW, "45-00-00", "100,000", -11.86002975013681, -76.35104397563302, "0031", "S",
       "115136.10710", " ", "0762103.75831"},
      // 48.8583333 2.2944444 270 500000: 48:39:26.9839160N 004:30:04.9549481W
      {kGeoInvNE, "270-00-00", "500000", 48.65749553221564, -4.50137637446764, "0014", "N",
       "483926.98392", "W", "0043004.95495"},
      // -33.8599722 151.2111111 180 1000: 33:52:08.3558414S 151:12:40.0000000E
      {kGeoInvSE, "180-00-00", "1000", -33.868987733724005, 151.21111111111111, "0032", "S",
       "335208.35584", "E", "1511240.00000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from.name) + " " + c.az);
    const GeoStationBoxes a = GeoStationFromMark(GeoInvMarkOf(c.from), false);
    const GeoCourseResult r = GeoForwardFromBoxes({a.lat, a.lon, c.az, c.dist, "", ""});
    ASSERT_EQ(r.message, "");
    // 0.00001" of arc is 0.3 mm on the ground.
    EXPECT_NEAR(GeoInvSignedDeg(r.lat2, 2), c.lat2, 0.00002 / 3600) << r.lat2;
    EXPECT_NEAR(-GeoInvSignedDeg(r.lon2, 3), c.lon2, 0.00002 / 3600) << r.lon2;
    const MarkAsRead asRead = std::string(c.toSsn) == "0014" ? DesignationAsRead(path, "EASTERN")
                                                             : FreeMarkAsRead(path);
    ASSERT_EQ(SaveGeoPosition(path, c.toSsn, "", r.lat2, r.lon2, asRead), "");
    const DescRecord saved = pvtest::ReadBackGeoMark(std::stoi(c.toSsn));
    EXPECT_EQ(saved.LatHemi.str(), c.latHemi);
    EXPECT_EQ(saved.Latitude.str(), c.lat);
    EXPECT_EQ(saved.LonHemi.str(), c.lonHemi);
    EXPECT_EQ(saved.Longitude.str(), c.lon);
  }
}

TEST_F(GeoInvForm, PickedDesignationLosesItsOrderCodes) {
  const std::string tail = "SMITH" + std::string(25, ' ') + " 2 1";
  EXPECT_EQ(GeoSavedDesignation(tail, tail), "SMITH");
  EXPECT_EQ(GeoSavedDesignation("  NEW MARK ", tail), "NEW MARK");
  EXPECT_EQ(GeoSavedDesignation("SMITH 2 1", ""), "SMITH 2 1");
}

TEST_F(GeoInvForm, SavePositionWritesTheMarkAndRefusesHeaderSsns) {
  const auto dir = pvtest::MakeTempDir("geoinv");
  const auto path = (dir / "job.des").string();
  const std::string before = GeoInvRecordBytes("0000", "") + GeoInvRecordBytes("0012", "SMITH");
  ASSERT_EQ(pvtest::OpenGeoProject(path, before), "");

  for (const char* ssn : {"", "0", "abc", "10000", "-4"}) {
    EXPECT_EQ(SaveGeoPosition(path, ssn, "X", "390000.00000", "0760000.00000", FreeMarkAsRead(path)), kGeoSaveBadSsn)
        << ssn;
    EXPECT_EQ(pvtest::ReadBytes(path), before);
  }

  ASSERT_EQ(SaveGeoPosition(path, "0031", "NEW MARK", "391234.56789", "0763012.34567", FreeMarkAsRead(path)), "");
  int16_t flag = 1;
  ClearDescRecord();
  ReadDescRecord(path, flag, 31);
  ASSERT_EQ(flag, 0);
  EXPECT_EQ(CurDesc.SSN.str(), "0031");
  EXPECT_EQ(CurDesc.Designation.trimmed(), "NEW MARK");
  EXPECT_EQ(CurDesc.Latitude.str(), "391234.56789");
  EXPECT_EQ(CurDesc.Longitude.str(), "0763012.34567");

  // An existing mark keeps its other fields; a blank designation keeps its name.
  ASSERT_EQ(SaveGeoPosition(path, "12", " ", "380000.00000", "0770000.00000",
                            DesignationAsRead(path, "SMITH")), "");
  ReadDescRecord(path, flag, 12);
  ASSERT_EQ(flag, 0);
  EXPECT_EQ(CurDesc.Designation.trimmed(), "SMITH");
  EXPECT_EQ(CurDesc.HSource.str(), "A");
  EXPECT_EQ(CurDesc.Latitude.str(), "380000.00000");
}

}  // namespace
