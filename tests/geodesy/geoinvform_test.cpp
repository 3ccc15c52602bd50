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
  rec.LonHemi = "E";
  EXPECT_EQ(GeoStationFromMark(rec, false).y, from.y) << "the From mark is always west";
  EXPECT_NEAR(std::stod(GeoStationFromMark(rec, true).y), -Y, 0.0011);
  rec.HSource = "S";
  EXPECT_EQ(GeoStationFromMark(rec, false).x, "");
  rec.HSource = "A";
  rec.EllipHeight = "";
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

TEST_F(GeoInvForm, PickedDesignationLosesItsOrderCodes) {
  const std::string tail = "SMITH" + std::string(25, ' ') + " 2 1";
  EXPECT_EQ(GeoSavedDesignation(tail, tail), "SMITH");
  EXPECT_EQ(GeoSavedDesignation("  NEW MARK ", tail), "NEW MARK");
  EXPECT_EQ(GeoSavedDesignation("SMITH 2 1", ""), "SMITH 2 1");
}

std::string GeoInvRecordBytes(const char* ssn, const char* desig) {
  DescRecord r;
  ClearRecord(r);
  r.SSN = ssn;
  r.Designation = desig;
  r.HSource = "A";
  return std::string(RecordBytes(r));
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
