#include "desctext/approxlocation.h"

#include <algorithm>
#include <cmath>

#include "geodesy/geocomps.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/startup.h"
#include "store/texthelpers.h"

namespace {

// The mark's position in radians; false when either reads as zero (an
// unreadable text does).
bool MarkPosition(const std::string& lat, const std::string& lon, double& phi, double& lambda) {
  std::string text = lat, error;
  DMSToRad(text, phi, error);
  text = lon;
  DMSToRad(text, lambda, error);
  return phi != 0 && lambda != 0;
}

struct MeasuredTown {
  const TownLine* town;
  double miles;
  double backAzimuth;  // radians, from the town to the mark
};

std::string DistanceEntry(const MeasuredTown& t, const ApproxLocationOptions& o) {
  const std::string mi = FormatNumber(t.miles, "#####0.0"), km = FormatNumber(t.miles * 1.61, "#####0.0");
  const std::string name = TrimBlanks(t.town->name);
  const std::string direction = DirectionOfAzimuth(RadToDeg(t.backAzimuth));
  if (o.units == "METERS") return km + " KM (" + mi + " MI) " + direction + name;
  return mi + " MI (" + km + " KM) " + direction + name;
}

}  // namespace

std::string DirectionOfAzimuth(double degrees) {
  static const char* const kPoints[16] = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                          "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
  if (!(degrees >= 0 && degrees <= 360)) return {};
  const int sector = static_cast<int>(std::floor((degrees + 11.25) / 22.5)) % 16;
  return PointToWords(kPoints[sector]) + " OF ";
}

std::string ComposeApproxLocation(const std::vector<TownLine>& towns, const std::string& lat,
                                  const std::string& lon, int numTowns, const std::string& county,
                                  const std::string& state, const ApproxLocationOptions& o) {
  double phi = 0, lambda = 0;
  if (!MarkPosition(lat, lon, phi, lambda)) return {};

  std::vector<MeasuredTown> list;
  list.reserve(towns.size());
  for (const TownLine& t : towns) {
    double faz = 0, baz = 0, dist = 0;
    std::string message;
    GeodeticInverse(phi, -lambda, DegToRad(t.latDeg), -DegToRad(t.lonDeg), faz, baz, dist, message);
    list.push_back({&t, dist * 3.28083333333333 / 5280, baz});  // words only for the named
  }
  std::stable_sort(list.begin(), list.end(),
                   [](const MeasuredTown& a, const MeasuredTown& b) { return a.miles < b.miles; });

  std::string phrase = o.useMark ? "THE MARK IS LOCATED ABOUT " : "THE STATION IS LOCATED ABOUT ";
  if (o.countySeat) {
    const std::string markCounty = TrimTrailingBlanks(county);
    auto seat = std::find_if(list.begin(), list.end(), [&](const MeasuredTown& t) {
      return t.town->state == state && TrimTrailingBlanks(t.town->county) == markCounty &&
             t.town->seat == 'S';
    });
    if (seat != list.end()) {
      phrase += DistanceEntry(*seat, o) + ", ";
      list.erase(seat);  // named once: the next town moves up
    }
  }
  // A sentence naming no town is no sentence; a short file lists all it has.
  const int n = std::min<long long>(numTowns, static_cast<long long>(list.size()));
  if (n <= 0) return {};
  for (int i = n; i >= 1; --i) {
    const MeasuredTown& t = list[static_cast<std::size_t>(i - 1)];
    if (t.miles <= 0.3) phrase += "IN THE TOWN OF " + TrimBlanks(t.town->name) + ", " + o.stateBox;
    else phrase += DistanceEntry(t, o);
    phrase += i >= 3 ? ", " : i == 2 ? " AND " : ".  ";
  }
  return phrase;
}

void ApproxLocation(const std::string& lat, const std::string& lon, std::string& phrase, int numTowns,
                    const std::string& county, const std::string& state,
                    const ApproxLocationOptions& options) {
  double phi = 0, lambda = 0;
  if (!MarkPosition(lat, lon, phi, lambda)) {
    phrase.clear();  // the towns file is not read
    return;
  }
  const std::filesystem::path file = SupportFile("Towns.txt");
  std::vector<TownLine> towns;
  if (file.empty() || !ReadTowns(file.string(), towns).empty()) return;
  phrase = ComposeApproxLocation(towns, lat, lon, numTowns, county, state, options);
}
