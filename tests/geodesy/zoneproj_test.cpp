// Zone lines, the Lambert caches, UTM lines, the US National Grid reference
// and the grid factors.
#include <GeographicLib/MGRS.hpp>
#include <GeographicLib/UTMUPS.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "geodesy/geomath.h"
#include "geodesy/zoneproj.h"
#include "store/programwide.h"
#include "support/statefixture.h"
#include "support/testenv.h"
#include "geodesy/grs80.h"

namespace {


double Deg(double d) { return geo::DegToRad(d); }

class Zones : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    UseGrs80();
    strSupportPath = pvtest::SupportDir().string() + "/";
  }

  std::string Zone(const std::string& code) {
    std::string name, line;
    EXPECT_EQ(GetZoneRecord(name, code, line), "");
    EXPECT_EQ(line.size(), 226u) << code;
    return line;
  }
};

// Every column of the UTM line for 77 degrees west.
TEST_F(Zones, UtmLineForSeventySevenWest) {
  std::string line;
  int zone = 0;
  MakeUTMZoneRecord(line, Deg(77), zone);
  EXPECT_EQ(zone, 18);
  const std::string expected = std::string("UTM     18 075:00    2500.0000        0.0000") +
                               "        0.0000  500000.0000" + std::string(21, ' ') +
                               "00:00   075:00" + std::string(118, ' ') + "UT";
  EXPECT_EQ(line, expected);
  ASSERT_EQ(line.size(), 226u);
  EXPECT_EQ(line.substr(0, 5), "UTM  ");
  EXPECT_EQ(line.substr(6, 4), "  18");
  EXPECT_EQ(line.substr(11, 6), "075:00");
  EXPECT_EQ(line.substr(18, 12), "   2500.0000");
  EXPECT_EQ(line.substr(31, 13), "       0.0000");
  EXPECT_EQ(line.substr(45, 13), "       0.0000");
  EXPECT_EQ(line.substr(59, 12), " 500000.0000");
  EXPECT_EQ(line.substr(92, 5), "00:00");
  EXPECT_EQ(line.substr(100, 3), "075");
  EXPECT_EQ(line.substr(104, 2), "00");
  EXPECT_EQ(line.substr(224, 2), "UT");
}

TEST_F(Zones, UtmZoneChoiceAndGivenZone) {
  std::string line;
  int zone = 0;
  MakeUTMZoneRecord(line, Deg(359.5), zone);  // half a degree east
  EXPECT_EQ(zone, 31);
  EXPECT_EQ(line.substr(11, 6), "357:00");
  EXPECT_EQ(line.substr(100, 3), "357");
  zone = 17;
  MakeUTMZoneRecord(line, Deg(77), zone);
  EXPECT_EQ(zone, 17);
  EXPECT_EQ(line.substr(6, 4), "  17");
  EXPECT_EQ(line.substr(100, 3), "081");
  // A negative west longitude is the same meridian as 360 degrees more.
  zone = 0;
  MakeUTMZoneRecord(line, Deg(-0.5), zone);
  EXPECT_EQ(zone, 31);
  EXPECT_EQ(line.size(), 226u);
  EXPECT_EQ(line.substr(100, 3), "357");
}

// Greenwich (zone 31 by the zone rule) used to get the central meridian
// "-003", a 228-column line that no routine would take, so the conversion
// silently did nothing; a negative (east) longitude got a line whose meridian
// was 360 degrees away from the point. The meridian is now written 0-359 and
// the transverse Mercator difference is taken the short way round.
TEST_F(Zones, UtmLinesAtGreenwichAndTheAntimeridian) {
  std::string z31, z30, z31b;
  int zone = 0;
  MakeUTMZoneRecord(z31, 0.0, zone);
  EXPECT_EQ(zone, 31);
  ASSERT_EQ(z31.size(), 226u);
  EXPECT_EQ(z31.substr(11, 6), "357:00");
  EXPECT_EQ(z31.substr(100, 6), "357:00");
  EXPECT_EQ(z31.substr(224, 2), "UT");
  zone = 30;
  MakeUTMZoneRecord(z30, Deg(6), zone);
  EXPECT_EQ(z30.substr(100, 3), "003");
  // Greenwich lies 3 degrees west of zone 31's meridian, as 6 W does of zone
  // 30's: the same grid values.
  double n1 = 0, e1 = 0, g1 = 0, k1 = 0, n2 = 0, e2 = 0, g2 = 0, k2 = 0;
  ASSERT_EQ(TransMercForward(z31, Deg(45), 0.0, n1, e1, g1, k1), "");
  ASSERT_EQ(TransMercForward(z30, Deg(45), Deg(6), n2, e2, g2, k2), "");
  EXPECT_NEAR(n1, n2, 1e-6);
  EXPECT_NEAR(e1, e2, 1e-6);
  EXPECT_LT(e1, 500000 - 200000);
  double phi = 0, lambda = 0;
  ASSERT_EQ(TransMercInverse(z31, phi, lambda, n1, e1, g2, k2), "");
  EXPECT_NEAR(phi, Deg(45), 1e-11);
  EXPECT_NEAR(std::remainder(lambda, 2 * M_PI), 0.0, 1e-11);  // 360 W is Greenwich
  // Half a degree east, given as -0.5 or as 359.5: one line, one result.
  zone = 0;
  MakeUTMZoneRecord(z31b, Deg(-0.5), zone);
  EXPECT_EQ(z31b, z31);
  ASSERT_EQ(TransMercForward(z31, Deg(45), Deg(-0.5), n1, e1, g1, k1), "");
  ASSERT_EQ(TransMercForward(z31, Deg(45), Deg(359.5), n2, e2, g2, k2), "");
  EXPECT_NEAR(n1, n2, 1e-6);
  EXPECT_NEAR(e1, e2, 1e-6);
  EXPECT_LT(e1, 500000);  // still west of the meridian, 3 E
  // Exactly 180 degrees: zone 1 (the rule gives 61, which is no zone).
  std::string z1;
  zone = 0;
  MakeUTMZoneRecord(z1, geo::kPi, zone);
  EXPECT_EQ(zone, 1);
  ASSERT_EQ(z1.size(), 226u);
  EXPECT_EQ(z1.substr(6, 4), "  01");
  EXPECT_EQ(z1.substr(100, 3), "177");
  // A zone given from the other side of the antimeridian keeps three digits.
  zone = 1;
  MakeUTMZoneRecord(z1, Deg(181), zone);
  EXPECT_EQ(z1.substr(100, 3), "177");
  ASSERT_EQ(z1.size(), 226u);
}

// A longitude that is no number, or huge, used to hang the zone choice (a
// loop adding 360); now it chooses no zone and the conversion says why.
TEST_F(Zones, UtmLineOfNoLongitude) {
  for (double lambda : {std::nan(""), -HUGE_VAL, HUGE_VAL, -1e300, 1e300}) {
    std::string line;
    int zone = 0;
    MakeUTMZoneRecord(line, lambda, zone);
    if (!std::isfinite(lambda)) {
      EXPECT_EQ(zone, 0) << lambda;
    }
    ASSERT_EQ(line.size(), 226u) << lambda;
    double n = 1, e = 2, g = 3, k = 4;
    EXPECT_NE(TransMercForward(line, Deg(45), lambda, n, e, g, k), "") << lambda;
    EXPECT_EQ(n, 1);
  }
}

TEST_F(Zones, UtmCentralMeridianAndEquator) {
  std::string line;
  int zone = 0;
  MakeUTMZoneRecord(line, Deg(75), zone);
  double n = 0, e = 0, g = 1, k = 0;
  ASSERT_EQ(TransMercForward(line, Deg(40), Deg(75), n, e, g, k), "");
  EXPECT_EQ(e, 500000);
  EXPECT_EQ(g, 0);
  EXPECT_DOUBLE_EQ(k, 0.9996);
  ASSERT_EQ(TransMercForward(line, 0.0, Deg(76), n, e, g, k), "");
  EXPECT_EQ(n, 0);
}

// A zone's meridian and a point on the other side of 180 degrees: the
// difference of their longitudes is taken the short way round, as the
// transverse Mercator takes it. Alaska's zone 10 (Lambert, meridian 176 W)
// at 52 N, E 175 given as -175 west was projected 351 degrees from its
// meridian (N 4,215,151.118, E -3,866,592.326, convergence 279 43 11.1).
// The same point given as 185 W is the control. Reference: cs2cs
// +proj=longlat +datum=NAD83 +to +init=epsg:26940 (175 52 -> 383539.319185
// 149907.036424); the convergence n (lambda - lambda0) with PROJ's n.
// Alaska's zone 1 (oblique Mercator) the same way: a point of the zone
// given a turn away (134.5 W as -225.5 W) lands where 134.5 W does.
TEST_F(Zones, ProjectionsTakeTheLongitudeTheShortWayRound) {
  const std::string ak10 = Zone("5010");
  for (const double lonWest : {185.0, -175.0}) {
    SCOPED_TRACE(lonWest);
    double n = 0, e = 0, g = 0, k = 0;
    ASSERT_EQ(LambertForward(ak10, Deg(52), Deg(lonWest), n, e, g, k), "");
    EXPECT_NEAR(n, 149907.036424, 0.001);
    EXPECT_NEAR(e, 383539.319185, 0.001);
    EXPECT_NEAR(geo::RadToDeg(g) * 3600, -(7 * 3600 + 10 * 60 + 20.3), 0.05);
  }
  const std::string ak1 = Zone("5001");
  double n1 = 0, e1 = 0, g1 = 0, k1 = 0;
  ASSERT_EQ(ObliqueMercForward(ak1, Deg(57.5), Deg(134.5), n1, e1, g1, k1), "");
  double n2 = 0, e2 = 0, g2 = 0, k2 = 0;
  ASSERT_EQ(ObliqueMercForward(ak1, Deg(57.5), Deg(134.5 - 360), n2, e2, g2, k2), "");
  EXPECT_NEAR(n2, n1, 0.001);
  EXPECT_NEAR(e2, e1, 0.001);
  EXPECT_NEAR(g2, g1, 1e-9);
  EXPECT_NEAR(k2, k1, 1e-9);
}

// Forward then inverse returns the position to well under a millimetre.
TEST_F(Zones, RoundTripsInEveryKindOfZone) {
  struct Case {
    std::string code;
    double lat, lonWest;
  };
  std::string utm;
  int zone = 18;
  MakeUTMZoneRecord(utm, Deg(75), zone);
  const Case cases[] = {{"1900", 39.2, 76.9}, {"0101", 32.1, 85.2}, {"5001", 57.5, 134.5},
                        {"4204", 29.5, 98.9}, {"5010", 52.0, 175.0}, {"", 41.3, 77.8}};
  for (const Case& c : cases) {
    const std::string line = c.code.empty() ? utm : Zone(c.code);
    const std::string type = line.substr(224, 2);
    double n = 0, e = 0, g = 0, k = 0, phi = 0, lambda = 0, g2 = 0, k2 = 0;
    if (type == "LC") {
      ASSERT_EQ(LambertForward(line, Deg(c.lat), Deg(c.lonWest), n, e, g, k), "");
      ASSERT_EQ(LambertInverse(line, phi, lambda, n, e, g2, k2), "");
    } else if (type == "OM") {
      ASSERT_EQ(ObliqueMercForward(line, Deg(c.lat), Deg(c.lonWest), n, e, g, k), "");
      ASSERT_EQ(ObliqueMercInverse(line, phi, lambda, n, e, g2, k2), "");
    } else {
      ASSERT_EQ(TransMercForward(line, Deg(c.lat), Deg(c.lonWest), n, e, g, k), "");
      ASSERT_EQ(TransMercInverse(line, phi, lambda, n, e, g2, k2), "");
    }
    EXPECT_LT(std::fabs(phi - Deg(c.lat)) * 6.4e6, 0.0001) << c.code;
    EXPECT_LT(std::fabs(lambda - Deg(c.lonWest)) * 6.4e6, 0.0001) << c.code;
    EXPECT_NEAR(g, g2, 1e-9) << c.code;
    EXPECT_NEAR(k, k2, 1e-9) << c.code;
  }
}

// The transverse Mercator meridian arc uses GRS 80 constants whatever the
// ellipsoid: on the central meridian only the arc counts, so Clarke 1866
// gives the same northing.
TEST_F(Zones, TransverseMercatorArcIgnoresTheEllipsoid) {
  const std::string line = Zone("0101");
  double n1 = 0, n2 = 0, e = 0, g = 0, k = 0;
  ASSERT_EQ(TransMercForward(line, Deg(33), Deg(85 + 50.0 / 60), n1, e, g, k), "");
  dblEllipsoidA = 6378206.4;
  dblEllipsoidE2 = 0.00676865799729;
  dblEllipsoidEp2 = dblEllipsoidE2 / (1 - dblEllipsoidE2);
  ASSERT_EQ(TransMercForward(line, Deg(33), Deg(85 + 50.0 / 60), n2, e, g, k), "");
  EXPECT_EQ(n1, n2);
}

// The oblique Mercator forward uses the fixed reference longitude; the
// inverse reads columns 109-121, so another value there shifts the longitude
// by the difference and leaves the latitude alone.
TEST_F(Zones, ObliqueInverseReadsItsReferenceLongitude) {
  std::string line = Zone("5001");
  ASSERT_EQ(line.substr(108, 13), " 101.51383956");
  double n = 0, e = 0, g = 0, k = 0;
  ASSERT_EQ(ObliqueMercForward(line, Deg(57.5), Deg(134.5), n, e, g, k), "");
  double phi = 0, lambda = 0;
  line.replace(108, 13, " 101.61383956");
  ASSERT_EQ(ObliqueMercInverse(line, phi, lambda, n, e, g, k), "");
  EXPECT_NEAR(phi, Deg(57.5), 1e-12);
  EXPECT_NEAR(lambda, Deg(134.5 + 0.1), 1e-12);
}

TEST_F(Zones, GetZoneRecordByNameAndCode) {
  std::string name = "md", line;
  EXPECT_EQ(GetZoneRecord(name, "", line), "");
  EXPECT_EQ(name, "MD   ");
  EXPECT_EQ(line.substr(0, 10), "MD    1900");
  name = "zzz";
  line.clear();
  EXPECT_EQ(GetZoneRecord(name, "1900", line), "");
  EXPECT_EQ(line.substr(0, 10), "MD    1900");
  // The code matches only as the exact text of columns 7-10.
  name = "";
  line.clear();
  EXPECT_EQ(GetZoneRecord(name, "190", line), "");
  EXPECT_EQ(line, "");
  name = "QQ";
  line = "unchanged";
  EXPECT_EQ(GetZoneRecord(name, "9999", line), "");
  EXPECT_EQ(line, "unchanged");
}

// An empty code also matches a line shorter than 7 characters.
TEST_F(Zones, EmptyCodeMatchesAShortLine) {
  const auto dir = pvtest::MakeTempDir("zones");
  pvtest::WriteBytes(dir / "Zones.TXT", "\r\nMD    1900 rest\r\n");
  strSupportPath = dir.string() + "/";
  std::string name = "MD", line = "x";
  EXPECT_EQ(GetZoneRecord(name, "", line), "");
  EXPECT_EQ(line, "");
}

TEST_F(Zones, MissingZonesFileIsAnErrorNotACrash) {
  strSupportPath = pvtest::MakeTempDir("nozones").string() + "/";
  std::string name = "MD", line = "kept";
  EXPECT_EQ(GetZoneRecord(name, "1900", line), "File not found");
  EXPECT_EQ(line, "kept");
}

TEST_F(Zones, LambertCachesDeriveOncePerZone) {
  const std::string md = Zone("1900"), ar = Zone("0301");
  double n1 = 0, e1 = 0, g = 0, k = 0;
  ASSERT_EQ(LambertForward(md, Deg(39), Deg(77), n1, e1, g, k), "");
  EXPECT_EQ(LambertForwardCache().zone, 1900);
  EXPECT_EQ(LambertInverseCache().zone, 0);
  // Same zone number: the cache is used even though the line differs.
  std::string altered = md;
  altered.replace(11, 6, "070:00");
  double n2 = 0, e2 = 0;
  ASSERT_EQ(LambertForward(altered, Deg(39), Deg(77), n2, e2, g, k), "");
  EXPECT_EQ(n1, n2);
  EXPECT_EQ(e1, e2);
  ASSERT_EQ(LambertForward(ar, Deg(36), Deg(92), n2, e2, g, k), "");
  EXPECT_EQ(LambertForwardCache().zone, 301);
  double phi = 0, lambda = 0;
  ASSERT_EQ(LambertInverse(md, phi, lambda, n1, e1, g, k), "");
  EXPECT_EQ(LambertInverseCache().zone, 1900);
  EXPECT_EQ(LambertForwardCache().zone, 301);
  EXPECT_NEAR(phi, Deg(39), 1e-11);
}

// A Lambert line with a zero parallel, or an oblique Mercator line without
// its constants, is refused with a message instead of dividing by zero; the
// outputs and the caches stay as they were.
TEST_F(Zones, ZeroParallelsAndMissingConstantsAreRefused) {
  std::string bad = Zone("1900");
  bad.replace(6, 4, "1999");
  bad.replace(44, 17, std::string(17, ' '));
  double n = 1, e = 2, g = 3, k = 4, phi = 5, lambda = 6;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const std::string err = LambertForward(bad, Deg(39), Deg(77), n, e, g, k);
    EXPECT_NE(err.find("zero"), std::string::npos) << err;
    EXPECT_NE(LambertInverse(bad, phi, lambda, 100, 200, g, k), "");
  }
  EXPECT_EQ(n, 1);
  EXPECT_EQ(e, 2);
  EXPECT_EQ(g, 3);
  EXPECT_EQ(k, 4);
  EXPECT_EQ(phi, 5);
  EXPECT_EQ(lambda, 6);
  EXPECT_EQ(LambertForwardCache().zone, 0);
  EXPECT_EQ(LambertInverseCache().zone, 0);

  const std::string om = std::string("AK 1  5001") + std::string(214, ' ') + "OM";
  EXPECT_NE(ObliqueMercForward(om, Deg(57), Deg(134), n, e, g, k), "");
  EXPECT_NE(ObliqueMercInverse(om, phi, lambda, 0, 0, g, k), "");
  EXPECT_EQ(n, 1);
  EXPECT_EQ(phi, 5);
}

TEST_F(Zones, WrongTypeLeavesOutputsAlone) {
  const std::string lc = Zone("1900");
  double n = 1, e = 2, g = 3, k = 4, phi = 5, lambda = 6;
  EXPECT_EQ(TransMercForward(lc, Deg(39), Deg(77), n, e, g, k), "");
  EXPECT_EQ(ObliqueMercInverse(lc, phi, lambda, 0, 0, g, k), "");
  EXPECT_EQ(LambertInverse(Zone("0101"), phi, lambda, 0, 0, g, k), "");
  EXPECT_EQ(n, 1);
  EXPECT_EQ(e, 2);
  EXPECT_EQ(g, 3);
  EXPECT_EQ(k, 4);
  EXPECT_EQ(phi, 5);
  EXPECT_EQ(lambda, 6);
}

// A point the projection cannot hold gives a fault text, not a crash or a
// line of infinities.
TEST_F(Zones, PointOutsideTheProjectionIsAFault) {
  double n = 1, e = 2, g = 3, k = 4;
  // At the pole the isometric latitude is infinite.
  EXPECT_EQ(LambertForward(Zone("1900"), geo::kHalfPi, Deg(77), n, e, g, k), "Division by zero");
  EXPECT_EQ(n, 1);
  EXPECT_EQ(e, 2);
  double phi = 5, lambda = 6;
  EXPECT_NE(TransMercInverse(Zone("0101"), phi, lambda, 1e308, 1e308, g, k), "");
  EXPECT_EQ(phi, 5);
  EXPECT_EQ(lambda, 6);
}

TEST_F(Zones, UsngReferences) {
  struct Case {
    const char* hemi;
    double lat;
    const char* zone;
    double east, north;
    int precision;
    const char* expected;
  };
  const Case cases[] = {
      // Washington Monument.
      {"N", 38.8895, "18", 323487, 4306483, 1, "18SUJ2348706483"},
      {"N", 38.8895, "18", 323487, 4306483, 10, "18SUJ23480648"},
      {"N", 38.8895, "18", 323487, 4306483, 100, "18SUJ234064"},
      {"N", 38.8895, "18", 323487, 4306483, 1000, "18SUJ2306"},
      {"N", 38.8895, "18", 323487, 4306483, 5, "18SUJ"},
      // Zone 05 begins with a blank.
      {"N", 20.0, "05", 200000, 2212000, 1, " 5QKC0000012000"},
      // Northing 1,650,000 (mod 2,000,000): even zones A-E, odd zones R-V.
      {"N", 33.0, "18", 400000, 3650000, 1000, "18SVB0050"},
      {"N", 33.0, "17", 400000, 3650000, 1000, "17SMS0050"},
      // Southern hemisphere (Sydney).
      {"S", 33.86, "56", 334000, 6252000, 1000, "56HLH3452"},
      // 72 to 84 degrees north are all band X.
      {"N", 78.0, "33", 500000, 8660000, 0, "33XWG"},
      {"N", 82.0, "33", 500000, 9100000, 0, "33XWM"},
      // A zone text that is none of 01-60 has no square letters.
      {"N", 40.0, "61", 500000, 4400000, 1, "61T0000000000"},
      // Band letters at the equator (N, M), the skipped O and I (P above
      // N; J then H going south) and the last southern band C; column letters
      // of all three zone families (A-H; J-R without O; S-Z).
      {"N", 4.0, "31", 450000, 500000, 0, "31NDF"},
      {"S", 4.0, "31", 450000, 9500000, 0, "31MDR"},
      {"N", 9.0, "02", 750000, 1000000, 100, " 2PQR500000"},
      {"S", 28.0, "32", 650000, 6900000, 0, "32JPQ"},
      {"S", 79.0, "60", 850000, 1234567, 10, "60CZT50003456"},
      // One rounding for the square and the digits (GeoConvert -m of the
      // whole-metre point: 18n 400000 4317411, 18n 399999 4317411,
      // 56s 300000 6300000): 399,999.7 is the metre 400,000, square V, not
      // U with digits 00000 (100 km west); a half metre rounds up.
      {"N", 39.0, "18", 399999.7, 4317410.85, 1, "18SVJ0000017411"},
      {"N", 39.0, "18", 399999.4, 4317410.85, 1000, "18SUJ9917"},
      {"S", 33.0, "56", 299999.5, 6299999.7, 100, "56HLJ000000"},
      // A southern band holds its southern edge (GeoConvert -m at 75 W):
      // exactly 8, 16, 32, 48, 64, 72 and 24 S are the first latitudes of
      // M, L, J, G, E, D and K; each was given the band below before. The
      // northern edges (8, 32 and 72 N) as they were.
      {"S", 8.0, "18", 500000, 9115702, 0, "18MWS"},
      {"S", 16.0, "18", 500000, 8231065, 0, "18LWH"},
      {"S", 32.0, "18", 500000, 6459564, 0, "18JWK"},
      {"S", 48.0, "18", 500000, 4683700, 0, "18GWM"},
      {"S", 64.0, "18", 500000, 2902986, 0, "18EWQ"},
      {"S", 72.0, "18", 500000, 2011067, 0, "18DWF"},
      {"S", 24.0, "18", 500000, 7345773, 0, "18KWU"},
      {"N", 8.0, "18", 500000, 884298, 0, "18PWP"},
      {"N", 32.0, "18", 500000, 3540436, 0, "18SWA"},
      {"N", 72.0, "18", 500000, 7988933, 0, "18XWE"},
  };
  for (const Case& c : cases) {
    std::string ref, msg = "x";
    UTMToUSNG(c.hemi, Deg(c.lat), c.zone, c.east, c.north, c.precision, ref, msg);
    EXPECT_EQ(ref, c.expected) << c.zone << " " << c.north << " " << c.precision;
    EXPECT_EQ(msg, "");
  }
}

// Against GeographicLib's MGRS (the same lettering for UTM) at points of
// every zone, both hemispheres, 80 S to 84 N: designation, square letters and
// the 1 km digits. Whole-metre grid values, so rounding and truncation agree;
// latitudes kept away from the band edges, where the two may differ.
TEST_F(Zones, UsngAgreesWithGeographicLibMgrs) {
  uint64_t state = 0x9E3779B97F4A7C15ULL;
  auto uniform = [&state]() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  };
  int checked = 0;
  for (int zone = 1; zone <= 60; ++zone) {
    for (int i = 0; i < 6; ++i) {
      const double lat = -79.5 + 163 * uniform();
      if (std::fabs(std::fmod(lat + 80, 8.0)) < 0.01 || std::fabs(std::fmod(lat + 80, 8.0)) > 7.99)
        continue;
      const double lon = -180 + 6 * (zone - 1) + 0.5 + 5 * uniform();
      int z = 0;
      bool northp = false;
      double x = 0, y = 0;
      GeographicLib::UTMUPS::Forward(lat, lon, z, northp, x, y, zone);
      x = std::round(x);
      y = std::round(y);
      if (x < 100000 || x >= 900000) continue;
      std::string mgrs;
      GeographicLib::MGRS::Forward(zone, northp, x, y, lat, 2, mgrs);
      const std::string zoneText = (zone < 10 ? "0" : "") + std::to_string(zone);
      std::string ref, msg;
      UTMToUSNG(northp ? "N" : "S", Deg(std::fabs(lat)), zoneText, x, y, 1000, ref, msg);
      // GeographicLib writes the zone with two digits; ours right-justifies it.
      const std::string theirs = mgrs.substr(mgrs.size() - 7);
      EXPECT_EQ(ref.substr(0, 2), PadFormat(std::string_view(zoneText), "#0"));
      EXPECT_EQ(ref.substr(2), theirs) << mgrs << " lat " << lat << " lon " << lon;
      ++checked;
    }
  }
  EXPECT_GT(checked, 300);
}

// Values that are no position give a short reference, never a crash.
TEST_F(Zones, UsngOfNoPosition) {
  const double nan = std::nan("");
  std::string ref, msg = "x";
  UTMToUSNG("N", nan, "18", nan, nan, 1, ref, msg);
  EXPECT_EQ(ref, "18N");
  UTMToUSNG("S", 1e300, "18", HUGE_VAL, -HUGE_VAL, 1, ref, msg);
  EXPECT_EQ(ref, "18C");
  EXPECT_EQ(msg, "");
}

TEST_F(Zones, CombinedFactor) {
  double ef = 0, cf = 0;
  ASSERT_EQ(CombinedFactor(Deg(39), 0, ef, 0.99993, cf), "");
  EXPECT_EQ(ef, 1.0);
  EXPECT_EQ(cf, 0.99993);
  ASSERT_EQ(CombinedFactor(Deg(39), 1000, ef, 0.99993, cf), "");
  EXPECT_NEAR(ef, 0.999843, 0.000001);  // R about 6,378 km at 45 degrees' azimuth
  EXPECT_DOUBLE_EQ(cf, ef * 0.99993);
  dblEllipsoidE2 = 5;  // no real radius
  ef = cf = 7;
  const std::string err = CombinedFactor(Deg(39), 0, ef, 1, cf);
  EXPECT_EQ(err, "Invalid procedure call or argument");
  EXPECT_EQ(geo::FaultNumber(err), 5);
  EXPECT_EQ(ef, 7);
  EXPECT_EQ(cf, 7);
}

}  // namespace
