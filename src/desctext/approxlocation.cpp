#include "desctext/approxlocation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "geodesy/geocomps.h"
#include "geodesy/geomath.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/markposition.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/startup.h"
#include "store/texthelpers.h"

namespace {

// The mark's position in radians, latitude north and longitude west
// positive, as its hemisphere letters say; false when either reads as zero
// (an unreadable text does).
bool MarkAngles(const MarkPlace& mark, double& phi, double& lambda) {
  std::string error;
  phi = SignedAngle(mark.lat, mark.latHemi, AngleAxis::Latitude, error);
  lambda = SignedAngle(mark.lon, mark.lonHemi, AngleAxis::Longitude, error);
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

bool LocationNamesNoPlace(std::string_view phrase) {
  while (!phrase.empty() && phrase.back() == ' ') phrase.remove_suffix(1);
  return phrase == "THE MARK IS LOCATED ABOUT" || phrase == "THE STATION IS LOCATED ABOUT";
}

bool ApproxLocationLeftOut(std::string_view phrase) { return LocationNamesNoPlace(phrase); }

const char* NoPlaceMessage(int numTowns) { return numTowns < 1 ? kMsgNoTownsAskedFor : kMsgNoTownFound; }

const char* NoPlaceForMarksHeading(int numTowns) {
  return numTowns < 1 ? kMsgNoPlaceForMarks : kMsgNoTownFoundForMarks;
}

MarkPlace PlaceOfMark(const DescRecord& rec) {
  const MarkPosition position = PositionOf(rec);
  return {position.latitude.letterField, position.latitude.field, position.longitude.letterField,
          position.longitude.field};
}

std::string DirectionOfAzimuth(double degrees) {
  static const char* const kPoints[16] = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                          "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
  if (!(degrees >= 0 && degrees <= 360)) return {};
  const int sector = static_cast<int>(std::floor((degrees + 11.25) / 22.5)) % 16;
  return PointToWords(kPoints[sector]) + " OF ";
}

namespace {

// The words of the sentence from the towns measured, nearest first (ties in
// file order): the county seat first when asked for, then the nearest
// `numTowns` of the others. `total` is the number of towns in the file.
std::string PhraseOfNearest(std::vector<MeasuredTown>& list, std::size_t total, int numTowns,
                            const std::string& county, const std::string& state,
                            const ApproxLocationOptions& o) {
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
      --total;
    }
  }
  // A short file lists all it has; no town asked for (0 or less, as a
  // cancelled Number of Towns stores) leaves the opening words and the
  // county seat's entry for the user to go on from.
  const int n = std::min<long long>(numTowns, static_cast<long long>(total));
  for (int i = n; i >= 1; --i) {
    const MeasuredTown& t = list[static_cast<std::size_t>(i - 1)];
    if (t.miles <= 0.3) phrase += "IN THE TOWN OF " + TrimBlanks(t.town->name) + ", " + o.stateBox;
    else phrase += DistanceEntry(t, o);
    phrase += i >= 3 ? ", " : i == 2 ? " AND " : ".  ";
  }
  return phrase;
}

// One town measured from the mark, where its line puts it; false when the
// inverse failed.
bool Measure(double phi, double lambda, const TownLine& t, MeasuredTown& into) {
  double faz = 0, baz = 0, dist = 0;
  std::string message;
  GeodeticInverse(phi, -lambda, DegToRad(t.latDeg), -DegToRad(t.lonDeg), faz, baz, dist, message);
  into = {&t, dist * 3.28083333333333 / 5280, baz};
  return message.empty();
}

// The towns' earth-centred positions on the ellipsoid, kept between
// sentences. Each entry remembers the degrees it was computed from and is
// computed afresh whenever the town's position (or the ellipsoid) is not
// those any more, so the kept list can never speak for a town edited or
// read anew.
struct TownPoint {
  double latDeg, lonDeg;  // as the entry was computed from them
  double x, y, z;
  bool usable;            // a latitude within +-90 degrees, all finite
};

struct TownPoints {
  double a = 0, e2 = 0;
  std::vector<TownPoint> points;
  std::vector<double> chord2;  // squared straight-line distances to the mark
};

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void PlaceTown(double latDeg, double lonDeg, double a, double e2, TownPoint& p) {
  p.latDeg = latDeg;
  p.lonDeg = lonDeg;
  p.usable = std::isfinite(latDeg) && std::isfinite(lonDeg) && std::fabs(latDeg) <= 90;
  if (!p.usable) return;
  const double phi = DegToRad(latDeg), lambda = DegToRad(lonDeg);
  const double s = std::sin(phi), c = std::cos(phi);
  const double n = a / std::sqrt(1 - e2 * s * s);
  p.x = n * c * std::cos(lambda);
  p.y = n * c * std::sin(lambda);
  p.z = n * (1 - e2) * s;
}

// The n nearest towns found from a cheap bound: the straight line between
// two points of the ellipsoid is never longer than the geodesic between
// them. The inverse runs on the towns nearest by that line, the longest of
// those distances bounds the search, and every town whose line is within
// that bound is measured too; the others cannot be among the nearest. The
// seat candidates of the mark's county are measured whatever their distance.
// False (nothing decided) where the bound does not hold for sure: a failed
// inverse, an odd position, towns thousands of kilometres away.
bool MeasureNearest(const std::vector<TownLine>& towns, double phi, double lambda, std::size_t wanted,
                    const std::string& county, const std::string& state, const ApproxLocationOptions& o,
                    std::vector<MeasuredTown>& list) {
  if (!(std::fabs(phi) <= geo::kHalfPi && std::isfinite(lambda)) || !(dblEllipsoidA > 0) ||
      !(dblEllipsoidE2 > 0 && dblEllipsoidE2 < 1))
    return false;
  static thread_local TownPoints kept;
  if (!SameBits(kept.a, dblEllipsoidA) || !SameBits(kept.e2, dblEllipsoidE2)) {
    kept.a = dblEllipsoidA;
    kept.e2 = dblEllipsoidE2;
    kept.points.clear();
  }
  const std::size_t count = towns.size();
  if (kept.points.size() > count) kept.points.resize(count);
  while (kept.points.size() < count) {
    const TownLine& t = towns[kept.points.size()];
    kept.points.emplace_back();
    PlaceTown(t.latDeg, t.lonDeg, kept.a, kept.e2, kept.points.back());
  }
  TownPoint mark;
  PlaceTown(RadToDeg(phi), RadToDeg(lambda), kept.a, kept.e2, mark);
  if (!mark.usable) return false;

  // Squared lines to every town; the `wanted` shortest kept in a max-heap.
  kept.chord2.resize(count);
  std::vector<std::pair<double, std::size_t>> heap;
  heap.reserve(wanted + 1);
  std::vector<std::size_t> always;  // towns the bound cannot speak for
  for (std::size_t i = 0; i < count; ++i) {
    const TownLine& t = towns[i];
    TownPoint& p = kept.points[i];
    if (!SameBits(p.latDeg, t.latDeg) || !SameBits(p.lonDeg, t.lonDeg))
      PlaceTown(t.latDeg, t.lonDeg, kept.a, kept.e2, p);
    if (!t.placed) {  // nowhere: never measured, never named
      kept.chord2[i] = std::numeric_limits<double>::infinity();
      continue;
    }
    if (!p.usable) {
      always.push_back(i);
      kept.chord2[i] = 0;
      continue;
    }
    const double dx = p.x - mark.x, dy = p.y - mark.y, dz = p.z - mark.z;
    const double d2 = dx * dx + dy * dy + dz * dz;
    kept.chord2[i] = d2;
    if (heap.size() < wanted) {
      heap.emplace_back(d2, i);
      std::push_heap(heap.begin(), heap.end());
    } else if (d2 < heap.front().first) {
      std::pop_heap(heap.begin(), heap.end());
      heap.back() = {d2, i};
      std::push_heap(heap.begin(), heap.end());
    }
  }
  if (always.size() > 64) return false;

  // The bound: the longest measured distance of the `wanted` nearest by line.
  std::vector<char> measured(count, 0);
  list.clear();
  double bound = 0;
  for (const auto& [d2, i] : heap) {
    MeasuredTown m;
    if (!Measure(phi, lambda, towns[i], m)) return false;
    bound = std::max(bound, m.miles * 5280 / 3.28083333333333);
    measured[i] = 1;
    list.push_back(m);
  }
  if (!(bound < 3.0e6)) return false;  // the series hold to well within a metre this near
  const double limit = bound * (1 + 1e-9) + 1.0;
  const double limit2 = limit * limit;
  auto add = [&](std::size_t i) {
    if (measured[i]) return true;
    measured[i] = 1;
    MeasuredTown m;
    if (!Measure(phi, lambda, towns[i], m)) return false;
    list.push_back(m);
    return true;
  };
  for (std::size_t i = 0; i < count; ++i)
    if (kept.chord2[i] <= limit2 && !add(i)) return false;
  for (std::size_t i : always)
    if (!add(i)) return false;
  if (o.countySeat) {
    const std::string markCounty = TrimTrailingBlanks(county);
    for (std::size_t i = 0; i < count; ++i) {
      const TownLine& t = towns[i];
      if (t.placed && t.seat == 'S' && t.state == state && TrimTrailingBlanks(t.county) == markCounty && !add(i))
        return false;
    }
  }
  // Nearest first, ties in file order, as a stable sort of every town gives.
  std::sort(list.begin(), list.end(), [](const MeasuredTown& a, const MeasuredTown& b) {
    return a.miles < b.miles || (a.miles == b.miles && a.town < b.town);
  });
  return true;
}

}  // namespace

std::string ComposeApproxLocationByFullSearch(const std::vector<TownLine>& towns, const MarkPlace& mark,
                                              int numTowns, const std::string& county, const std::string& state,
                                              const ApproxLocationOptions& o) {
  double phi = 0, lambda = 0;
  if (!MarkAngles(mark, phi, lambda)) return {};
  std::vector<MeasuredTown> list;
  list.reserve(towns.size());
  for (const TownLine& t : towns) {
    if (!t.placed) continue;  // nowhere: no distance, no name in the sentence
    MeasuredTown m;
    Measure(phi, lambda, t, m);  // a failed inverse measures 0
    list.push_back(m);
  }
  std::stable_sort(list.begin(), list.end(),
                   [](const MeasuredTown& a, const MeasuredTown& b) { return a.miles < b.miles; });
  const std::size_t placed = list.size();
  return PhraseOfNearest(list, placed, numTowns, county, state, o);
}

std::string ComposeApproxLocation(const std::vector<TownLine>& towns, const MarkPlace& mark, int numTowns,
                                  const std::string& county, const std::string& state,
                                  const ApproxLocationOptions& o) {
  double phi = 0, lambda = 0;
  if (!MarkAngles(mark, phi, lambda)) return {};
  // The seat may take the place of one of the nearest: one more is found.
  const long long wanted = static_cast<long long>(std::max(numTowns, 0)) + (o.countySeat ? 1 : 0);
  std::vector<MeasuredTown> list;
  const std::size_t placed =
      static_cast<std::size_t>(std::count_if(towns.begin(), towns.end(), [](const TownLine& t) { return t.placed; }));
  if (wanted > 0 && wanted * 4 < static_cast<long long>(placed) &&
      MeasureNearest(towns, phi, lambda, static_cast<std::size_t>(wanted), county, state, o, list))
    return PhraseOfNearest(list, placed, numTowns, county, state, o);
  return ComposeApproxLocationByFullSearch(towns, mark, numTowns, county, state, o);
}

std::string TownsWithoutPositionNote(const std::vector<TownLine>& towns) {
  std::string note;
  for (std::size_t i = 0; i < towns.size(); ++i) {
    const std::string name = TrimBlanks(towns[i].name);
    if (towns[i].placed || name.empty()) continue;
    if (note.empty()) note = kMsgTownsWithoutPosition;
    note += "\r\n" + name + " (line " + std::to_string(i + 1) + ")";
  }
  return note;
}

void ApproxLocation(const MarkPlace& mark, std::string& phrase, int numTowns, const std::string& county,
                    const std::string& state, const ApproxLocationOptions& options, std::string* townsNote) {
  double phi = 0, lambda = 0;
  if (!MarkAngles(mark, phi, lambda)) {
    phrase.clear();  // the towns file is not read
    return;
  }
  const std::filesystem::path file = SupportFile("Towns.txt");
  std::vector<TownLine> towns;
  if (file.empty() || !ReadTowns(file.string(), towns).empty()) return;
  phrase = ComposeApproxLocation(towns, mark, numTowns, county, state, options);
  if (townsNote) *townsNote = TownsWithoutPositionNote(towns);
}
