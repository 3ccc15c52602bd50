/*
 * Screens the runnings of one section and derives the section's figures from those that survive.
 * The printed values are parsed once, then a loop recomputes distance, mean and direction
 * difference and rejects the single worst running beyond its threshold, until none exceeds it. The
 * R mark in Lines is the only record of a rejection, so each pass reads back what earlier passes
 * wrote.
 */
#include "leveling/build/sectionstats.h"

#include <cmath>

#include "platform/oldtext.h"
#include "platform/wholenumber.h"
#include "projectforms/projectheader.h"

namespace {

constexpr int kOrders = 5, kClasses = 4;
// Rows are orders and columns are classes. A factor is metres per square root of a kilometre, so
// it must be multiplied by the root of the distance before use.
constexpr double kTolFactor[kOrders][kClasses] = {
    {0, 0, 0, 0}, {0.002, 0.003, 0.004, 0}, {0.0084, 0.006, 0.008, 0}, {0.012, 0, 0, 0}, {0, 0, 0, 0}};
// Flat limits in metres, used in place of the root formula when the shortest distance is 0.1 km or
// less.
constexpr double kShortTol[kOrders][kClasses] = {{0, 0, 0, 0},
                                                 {0.00095, 0.00095, 0.00126, 0},
                                                 {0.00253, 0.0019, 0.00253, 0},
                                                 {0.00379, 0, 0, 0},
                                                 {0, 0, 0, 0}};

bool InTables(int order, int cls) { return order >= 0 && order < kOrders && cls >= 0 && cls < kClasses; }

// An R already on the line at entry counts too, so that running stays out from the first pass.
bool Rejected(const std::string& line) { return line.size() >= 85 && line[84] == 'R'; }

void Reject(std::string& line) {
  if (line.size() < 85) line.resize(85, ' ');
  line[84] = 'R';
}

// The upper-tail normal quantile of probability p (rational approximation,
// absolute error below 4.5e-4).
double NormalQuantile(double p) {
  // Needs 0 < p <= 0.5; p = 0 would divide by zero.
  const double t = std::sqrt(std::log(1.0 / (p * p)));
  return t - (2.515517 + 0.802853 * t + 0.010328 * t * t) /
                 (1 + 1.432788 * t + 0.189269 * t * t + 0.001308 * t * t * t);
}

}  // namespace

std::string GetSectionStats(std::vector<std::string>& Lines, int LastLine,
                            const std::vector<SectionRunning>& Runnings, float& SectionDistance,
                            float& SectionElevDiff, float& SectionFBDiff) {
  // A code that is no small number is in no table (-1).
  int order = WholeNumberOf(strProjVOrder, 0, 99).value_or(-1);
  if (order == 0) order = 1;
  const int cls = WholeNumberOf(strProjVClass, 0, 99).value_or(-1);
  if (!InTables(order, cls))
    return "No section tolerance for order " + std::to_string(order) + " class " +
           std::to_string(cls) + "!";
  // LastLine is itself an index, so both vectors need LastLine + 1 elements.
  if (LastLine >= static_cast<int>(Lines.size()) || LastLine >= static_cast<int>(Runnings.size()))
    return "Section lines and runnings do not match!";

  // The values as the running line prints them (numbers formatted here,
  // read back as printed; no record's field).
  std::vector<float> distance(Runnings.size());
  std::vector<double> elevDiff(Runnings.size());
  for (int k = 2; k <= LastLine; ++k) {
    const SectionRunning& r = Runnings[static_cast<std::size_t>(k)];
    distance[static_cast<std::size_t>(k)] = static_cast<float>(Val(FormatNumber(r.distance, "0.000")));
    elevDiff[static_cast<std::size_t>(k)] = Val(FormatNumber(r.elevDiff, "0.00000"));
  }

  const double factor = kTolFactor[order][cls], shortTol = kShortTol[order][cls];
  // One rejection per pass, because dropping a running changes the mean, the count and the
  // threshold for the rest.
  for (;;) {
    SectionDistance = 99.9f;
    SectionFBDiff = 0;
    double forwardSum = 0, backwardSum = 0;
    int forwardCount = 0, backwardCount = 0;
    for (int k = 2; k <= LastLine; ++k) {
      const auto i = static_cast<std::size_t>(k);
      if (Rejected(Lines[i])) continue;
      if (distance[i] < SectionDistance) SectionDistance = distance[i];
      if (Runnings[i].forward) {
        forwardSum += elevDiff[i];
        ++forwardCount;
      } else {
        // Backward differences carry the opposite sign, hence the subtraction in the mean: +1.234
        // and -1.236 give 1.235.
        backwardSum += elevDiff[i];
        ++backwardCount;
      }
    }
    const int n = forwardCount + backwardCount;
    // The mean is kept in double for the search, so a running's deviation
    // from a mean of itself alone is exactly 0.
    const double mean = n > 0 ? (forwardSum - backwardSum) / n : SectionElevDiff;
    if (n > 0) SectionElevDiff = static_cast<float>(mean);
    const bool both = forwardCount > 0 && backwardCount > 0;
    if (both)
      SectionFBDiff = static_cast<float>(
          -1000.0 * (forwardSum / forwardCount + backwardSum / backwardCount));

    double threshold = 0;
    if (n > 2) {
      const double d = std::max(static_cast<double>(SectionDistance), 0.1);
      const double s = factor * 1000.0 / (1.96 * std::sqrt(2.0));
      // Splits the 5 % risk over n runnings and two tails. For n = 3, factor 0.003 and 1 km: p is
      // about 0.0085, the quantile 2.39 and the threshold 0.0021 m.
      const double p = (1.0 - std::pow(0.95, 1.0 / n)) / 2.0;
      threshold = 0.001 * s * NormalQuantile(p) * std::sqrt((n - 1.0) / n) * std::sqrt(d);
    } else {
      threshold = SectionDistance > 0.1f ? factor * std::sqrt(static_cast<double>(SectionDistance))
                                         : shortTol;
      // With one running each way neither can be singled out, so both go. At factor 0.003 and 0.64
      // km the limit is 0.0024 m: +1.2340 and -1.2370 miss by 0.0030. No candidate then remains,
      // and this pass ends the loop.
      if (both && std::fabs(forwardSum + backwardSum) > threshold) {
        for (int k = 2; k <= LastLine; ++k) Reject(Lines[static_cast<std::size_t>(k)]);
        SectionFBDiff = 0;
      }
    }

    int candidate = 0;
    double worst = 0;
    for (int k = 2; k <= LastLine; ++k) {
      const auto i = static_cast<std::size_t>(k);
      if (Rejected(Lines[i])) continue;
      // Magnitudes are compared so that both directions are measured against one mean.
      const double deviation = std::fabs(std::fabs(elevDiff[i]) - std::fabs(mean));
      if (candidate == 0 || deviation > worst) {
        candidate = k;
        worst = deviation;
      }
    }
    if (candidate == 0 || worst <= threshold) return "";
    Reject(Lines[static_cast<std::size_t>(candidate)]);
  }
}
