// The approximate-location sentence with the shipped Towns.txt against an
// independent geodesic: GeographicLib's inverse problem on GRS 80 picks the
// nearest towns, and every distance the sentence prints agrees with it to
// the printed 0.1 and every direction lies in the same 22.5-degree sector.
#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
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

struct ReferenceMark {
  double lat, lon;  // degrees, west negative
};

// Packed DDMMSS.sssss / DDDMMSS.sssss texts of a position.
std::string PackedAngle(double degrees, int degreeDigits) {
  const double total = std::fabs(degrees) * 3600;
  const int d = static_cast<int>(total / 3600);
  const int m = static_cast<int>((total - d * 3600) / 60);
  const double s = total - d * 3600 - m * 60;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*d%02d%08.5f", degreeDigits, d, m, s);
  return buf;
}

const char* const kSectors[16] = {"NORTH", "NORTH-NORTHEAST", "NORTHEAST", "EAST-NORTHEAST",
                                  "EAST",  "EAST-SOUTHEAST",  "SOUTHEAST", "SOUTH-SOUTHEAST",
                                  "SOUTH", "SOUTH-SOUTHWEST", "SOUTHWEST", "WEST-SOUTHWEST",
                                  "WEST",  "WEST-NORTHWEST",  "NORTHWEST", "NORTH-NORTHWEST"};

class ApproxLocationReference : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    UseGrs80();
  }
};

TEST_F(ApproxLocationReference, ShippedTownsAgreeWithGeographicLib) {
  std::vector<TownLine> towns;
  ASSERT_EQ(ReadTowns((pvtest::SupportDir() / "Towns.txt").string(), towns), "");
  ASSERT_GT(towns.size(), 1000u);
  const GeographicLib::Geodesic grs80(6378137.0, 1 / 298.257222101);
  const ReferenceMark marks[] = {
      {38.91731, -77.03712},  {39.74215, -104.99127}, {38.51203, -98.31377},  {37.33341, -116.01257},
      {45.25817, -68.97313},  {27.71234, -81.51321},  {61.21891, -149.89312}, {21.31043, -157.81387},
      {31.00327, -100.00113}, {47.05121, -109.63417}, {46.72918, -94.68611},  {34.27116, -111.66023},
      {44.06113, -121.31297}, {41.87815, -87.62981},  {32.37712, -86.30049},  {64.83777, -147.71641},
      // The other quarters: the letters put the mark there (near Sydney it
      // was measured from 33-51 N 151-12 W, north-northeast of Hauula), the
      // towns where their lines put them.
      {-33.85997, 151.21111}, {-12.5, -77.25},         {48.85833, 2.29444},    {-14.27806, -170.70250},
  };
  // A town within 0.3 mi is named "IN THE TOWN OF" without a distance.
  const std::regex entry(R"((\d+\.\d) MI \((\d+\.\d) KM\) ([A-Z\-]+) OF |IN THE TOWN OF )");
  ApproxLocationOptions options{false, true, "", "FEET"};
  for (const ReferenceMark& mark : marks) {
    const MarkPlace place{mark.lat < 0 ? "S" : "N", PackedAngle(mark.lat, 2), mark.lon > 0 ? "E" : "W",
                          PackedAngle(mark.lon, 3)};
    const std::string sentence = ComposeApproxLocation(towns, place,
                                                       3, "", "", options);
    SCOPED_TRACE(sentence);
    struct Measured {
      const TownLine* town;
      double miles, azimuth;
    };
    std::vector<Measured> ref;
    for (const TownLine& t : towns) {
      double s12 = 0, azi1 = 0, azi2 = 0;
      // Each town where its line puts it (the shipped ones north and west).
      grs80.Inverse(t.latDeg, -t.lonDeg, mark.lat, mark.lon, s12, azi1, azi2);
      ref.push_back({&t, s12 * 3.28083333333333 / 5280, azi1 < 0 ? azi1 + 360 : azi1});
    }
    std::stable_sort(ref.begin(), ref.end(), [](const Measured& a, const Measured& b) { return a.miles < b.miles; });

    // The entries stand farthest first.
    std::vector<std::smatch> found;
    for (auto it = std::sregex_iterator(sentence.begin(), sentence.end(), entry); it != std::sregex_iterator(); ++it)
      found.push_back(*it);
    ASSERT_EQ(found.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
      const Measured& r = ref[2 - k];
      const std::smatch& m = found[k];
      const std::string name = TrimBlanks(r.town->name);
      EXPECT_EQ(sentence.compare(static_cast<std::size_t>(m.position(0) + m.length(0)), name.size(), name), 0)
          << "expected " << name;
      if (!m[1].matched) {
        EXPECT_LE(r.miles, 0.3) << name;
        continue;
      }
      EXPECT_NEAR(std::stod(m[1]), r.miles, 0.0501) << name;
      EXPECT_NEAR(std::stod(m[2]), r.miles * 1.61, 0.0501) << name;
      const int sector = static_cast<int>(std::floor((r.azimuth + 11.25) / 22.5)) % 16;
      const double toBoundary = std::fabs(std::remainder(r.azimuth - 11.25, 22.5));
      if (toBoundary > 1e-6) {
        EXPECT_EQ(m[3].str(), kSectors[sector]) << name << " at " << r.azimuth;
      }
    }
  }
}

}  // namespace
