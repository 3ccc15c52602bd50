// Every zone of support/zones.txt against PROJ's definition of the same zone
// (EPSG), both directions, on a grid of points across the zone's area of use;
// and the generator script still produces the shipped file byte for byte.
#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "geodesy/geomath.h"
#include "geodesy/zoneproj.h"
#include "store/programwide.h"
#include "support/statefixture.h"
#include "support/testenv.h"
#include "geodesy/grs80.h"

namespace {


std::vector<std::string> ZoneLines() {
  std::ifstream in(pvtest::SupportDir() / "zones.txt", std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The EPSG projected CRS of a line: written in columns 150+ of LC and TM
// lines; the one oblique Mercator zone is Alaska zone 1.
std::string EpsgOf(const std::string& line) {
  if (line.substr(224, 2) == "OM") return "EPSG:26931";
  const std::string tail = line.substr(149);
  const size_t end = tail.find(' ');
  return tail.substr(0, end);
}

struct Projection {
  std::string (*forward)(std::string_view, double, double, double&, double&, double&, double&);
  std::string (*inverse)(std::string_view, double&, double&, double, double, double&, double&);
};
Projection ProjectionOf(const std::string& line) {
  const std::string type = line.substr(224, 2);
  if (type == "LC") return {LambertForward, LambertInverse};
  if (type == "OM") return {ObliqueMercForward, ObliqueMercInverse};
  return {TransMercForward, TransMercInverse};
}

class ZonesAgainstProj : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    UseGrs80();
    ctx_ = proj_context_create();
  }
  void TearDown() override {
    proj_context_destroy(ctx_);
    ProgramStateTest::TearDown();
  }
  PJ_CONTEXT* ctx_ = nullptr;
};

TEST_F(ZonesAgainstProj, EveryZoneWithinOneMillimetreBothWays) {
  const std::vector<std::string> lines = ZoneLines();
  ASSERT_EQ(lines.size(), 124u);
  int points = 0;
  double worstForward = 0, worstInverse = 0;
  double worstPlain = 0;  // Lambert and transverse Mercator zones
  std::string worstZone;
  for (const std::string& line : lines) {
    ASSERT_EQ(line.size(), 226u) << line.substr(0, 10);
    const std::string epsg = EpsgOf(line);
    PJ* crs = proj_create(ctx_, epsg.c_str());
    ASSERT_NE(crs, nullptr) << epsg;
    double west = 0, south = 0, east = 0, north = 0;
    ASSERT_TRUE(proj_get_area_of_use(ctx_, crs, &west, &south, &east, &north, nullptr)) << epsg;
    proj_destroy(crs);
    if (east < west) east += 360;  // an area across the antimeridian
    PJ* raw = proj_create_crs_to_crs(ctx_, "EPSG:4269", epsg.c_str(), nullptr);
    ASSERT_NE(raw, nullptr) << epsg;
    PJ* pj = proj_normalize_for_visualization(ctx_, raw);  // lon, lat in; E, N out
    proj_destroy(raw);
    const Projection proj = ProjectionOf(line);
    const int steps = 6;
    for (int i = 0; i <= steps; ++i) {
      for (int j = 0; j <= steps; ++j) {
        const double lat = south + (north - south) * i / steps;
        const double lon = west + (east - west) * j / steps;
        PJ_COORD c = proj_coord(lon, lat, 0, 0);
        const PJ_COORD grid = proj_trans(pj, PJ_FWD, c);
        // Forward: ours from the geographic position.
        // West longitudes from 0 to 360 (east ones as 180 to 360).
        double lonWest = -lon;
        if (lonWest < 0) lonWest += 360;
        const double phi = geo::DegToRad(lat), lambda = geo::DegToRad(lonWest);
        double n = 0, e = 0, gamma = 0, k = 0;
        ASSERT_EQ(proj.forward(line, phi, lambda, n, e, gamma, k), "") << epsg;
        const double df = std::max(std::fabs(n - grid.xy.y), std::fabs(e - grid.xy.x));
        EXPECT_LT(df, 0.001) << line.substr(0, 10) << " " << epsg << " at " << lat << "," << lon;
        // Inverse: ours from PROJ's grid values, compared on the ground.
        double phi2 = 0, lambda2 = 0;
        ASSERT_EQ(proj.inverse(line, phi2, lambda2, grid.xy.y, grid.xy.x, gamma, k), "") << epsg;
        const double dn = (phi2 - phi) * 6371000.0;
        const double de = (lambda2 - lambda) * 6371000.0 * std::cos(phi);
        const double di = std::max(std::fabs(dn), std::fabs(de));
        EXPECT_LT(di, 0.001) << line.substr(0, 10) << " " << epsg << " at " << lat << "," << lon;
        if (df > worstForward) worstZone = line.substr(0, 10);
        if (line.substr(224, 2) != "OM") worstPlain = std::max({worstPlain, df, di});
        worstForward = std::max(worstForward, df);
        worstInverse = std::max(worstInverse, di);
        ++points;
      }
    }
    proj_destroy(pj);
  }
  RecordProperty("points", points);
  RecordProperty("worst_forward_mm", std::to_string(worstForward * 1000));
  RecordProperty("worst_inverse_mm", std::to_string(worstInverse * 1000));
  RecordProperty("worst_forward_zone", worstZone);
  RecordProperty("worst_lc_tm_mm", std::to_string(worstPlain * 1000));
}

// The file is what the generator makes from the installed EPSG dataset.
TEST(ZonesFile, GeneratorAndFileAgree) {
  const char* source = std::getenv("PV_SOURCE_DIR");
  const std::filesystem::path root = source && *source
                                         ? std::filesystem::path(source)
                                         : std::filesystem::absolute(pvtest::SupportDir()).parent_path();
  const std::filesystem::path script = root / "scripts/zones/make_zones.py";
  if (!std::filesystem::exists("/usr/bin/python3") ||
      !std::filesystem::exists("/usr/share/proj/proj.db"))
    GTEST_SKIP() << "system Python or proj.db missing";
  const std::string cmd = "/usr/bin/python3 '" + script.string() + "' --check --out '" +
                          (pvtest::SupportDir() / "zones.txt").string() + "' > /dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}

}  // namespace
