// The approximate-location sentence: 1,000 sentences with the shipped
// Towns.txt (read once, as the project-wide command does), beside the bare
// geodesic inverse to every town that a full search needs and the full
// search itself (whose sentences must be the same).
// Goal: at most 0.2 ms a sentence.
//
//   approxlocation_bench [sentences] [towns file]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "benchutil.h"
#include "desctext/approxlocation.h"
#include "geodesy/geocomps.h"
#include "store/anglehelpers.h"
#include "store/programwide.h"

// Draws random marks once, then runs three measurements over them: the sentences alone, a bare
// inverse from every mark to every town, and the full search compared with the sentences text by
// text. The towns are read before any timer starts. The exit status is 0 only when the time per
// sentence is within the goal and no sentence differs.
int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
  const std::string file = argc > 2 ? argv[2] : PV_SOURCE_SUPPORT_DIR "/Towns.txt";
  dblEllipsoidA = 6378137.0;
  dblEllipsoidE2 = 0.00669438002290;
  dblEllipsoidEp2 = dblEllipsoidE2 / (1 - dblEllipsoidE2);

  std::vector<TownLine> towns;
  const std::string failure = ReadTowns(file, towns);
  // An empty text from ReadTowns means success.
  if (!failure.empty()) {
    std::fprintf(stderr, "%s: %s\n", file.c_str(), failure.c_str());
    return 1;
  }
  // Marks across the lower 48 states.
  std::mt19937 random(29);
  // The fixed seed gives the same marks on every run. Longitudes are drawn as positive degrees
  // west.
  std::uniform_real_distribution<double> lat(30, 48), lon(75, 120);
  std::vector<std::pair<double, double>> marks;
  std::vector<std::pair<std::string, std::string>> texts;
  for (int i = 0; i < count; ++i) {
    marks.emplace_back(lat(random), lon(random));
    // The same mark in packed form: latitude 38.5 becomes 383000.00000 and longitude 77.25 becomes
    // 0771500.00000.
    texts.emplace_back(benchutil::PackedDegrees(marks.back().first, 2), benchutil::PackedDegrees(marks.back().second, 3));
  }

  const ApproxLocationOptions options{true, true, "MD", "FEET"};
  std::size_t characters = 0;
  const double sentences = benchutil::BestSeconds(3, [&] {
    // Reset in each repetition, otherwise the average length printed below would come out three
    // times too large.
    characters = 0;
    for (const auto& [la, lo] : texts)
      characters += ComposeApproxLocation(towns, MarkPlace{"N", la, "W", lo}, 3, "MONTGOMERY", "MD", options).size();
  });
  // Printing this sum keeps the distances in use, so the optimizer cannot drop the loop. It adds
  // up over all three repetitions.
  double sink = 0;
  const double bare = benchutil::BestSeconds(3, [&] {
    for (const auto& [la, lo] : marks) {
      const double phi = DegToRad(la), lambda = DegToRad(lo);
      for (const TownLine& t : towns) {
        double faz = 0, baz = 0, dist = 0;
        std::string message;
        // Both longitudes are negated because marks and towns are held as positive west.
        GeodeticInverse(phi, -lambda, DegToRad(t.latDeg), -DegToRad(t.lonDeg), faz, baz, dist, message);
        sink += dist;
      }
    }
  });
  std::size_t differ = 0;
  // One repetition only, since differ is not reset inside and a second pass would count each
  // difference twice. The time covers both searches.
  const double full = benchutil::BestSeconds(1, [&] {
    for (const auto& [la, lo] : texts)
      if (ComposeApproxLocationByFullSearch(towns, MarkPlace{"N", la, "W", lo}, 3, "MONTGOMERY", "MD", options) !=
          ComposeApproxLocation(towns, MarkPlace{"N", la, "W", lo}, 3, "MONTGOMERY", "MD", options))
        ++differ;
  });
  // Milliseconds per sentence: 0.15 s for 1,000 sentences gives 0.15. A count of 0 gives 0 instead
  // of a division by zero.
  const double each = count ? sentences / count * 1000 : 0;
  const bool met = each <= 0.2 && differ == 0;
  std::printf("towns: %zu lines from %s\n", towns.size(), file.c_str());
  std::printf("sentences: %d in %.1f ms, %.4f ms each (%.0f characters each on average)\n", count,
              sentences * 1000, each, count ? double(characters) / count : 0.0);
  std::printf("bare inverse to every town: %zu calls in %.1f ms (checksum %.0f); %.1f times the sentences\n",
              towns.size() * marks.size(), bare * 1000, sink, bare / sentences);
  std::printf("full search and sentences: %.1f ms, %zu sentences differ\n", full * 1000, differ);
  std::printf("goal: at most 0.2 ms a sentence, the same as the full search: %s\n", met ? "met" : "NOT met");
  return met ? 0 : 1;
}
