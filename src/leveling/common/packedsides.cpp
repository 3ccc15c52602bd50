/*
 * Gives packed angles, which hold sizes only, their signs. JobSidesOf boils the signed angles of
 * many marks down to one side per axis, and SidedPackedPosition passes each axis through
 * SidedPackedDegrees, where the mark's own angle outranks the job's side.
 */
#include "leveling/common/packedsides.h"

#include "platform/oldtext.h"

namespace {

// -1, +1, or 0 for values on both sides or none.
int SharedSide(const SsnArray<double>& angles) {
  bool negative = false, positive = false;
  for (const double a : angles) {
    if (a < 0) negative = true;
    if (a > 0) positive = true;
  }
  // Equal flags mean both signs were seen or neither was, and both cases give 0. Angles of 0 set
  // no flag, so 0, 0.6 and 0.7 still give 1.
  if (negative == positive) return 0;
  return negative ? -1 : 1;
}

}  // namespace

JobSides JobSidesOf(const SsnArray<double>& latitudes, const SsnArray<double>& longitudes) {
  return {SharedSide(latitudes), SharedSide(longitudes)};
}

JobSides JobSidesOfTable() {
  // Whole-array reads: the table as it stands (marktable.h).
  const SsnArray<double>& lat = dblMarkLat;
  const SsnArray<double>& lon = dblMarkLon;
  return JobSidesOf(lat, lon);
}

std::optional<double> SidedPackedDegrees(double packedDegrees, double markAngle, int jobSide) {
  // Must come before the side tests, or a position on the equator or prime meridian would be
  // refused for want of a side.
  if (packedDegrees == 0) return 0.0;
  if (markAngle != 0) return OnSideOf(packedDegrees, markAngle);
  if (jobSide == 0) return std::nullopt;
  // Latitude 053100 is 5.5167 degrees; with job side -1 it becomes -5.5167.
  return jobSide < 0 ? -packedDegrees : packedDegrees;
}

bool SidedPackedPosition(int ssn, std::string_view packed, double markLat, double markLon, const JobSides& sides,
                         double& lat, double& lon, std::string& why) {
  const std::optional<double> la = SidedPackedDegrees(PackedLatitudeDegrees(packed), markLat, sides.latitude);
  const std::optional<double> lo = SidedPackedDegrees(PackedLongitudeDegrees(packed), markLon, sides.longitude);
  // Tests whether a value is present, not its size, so 0.0 passes. On failure lat and lon keep
  // what the caller had in them.
  if (!la || !lo) {
    why = NoSideMessage(ssn, packed);
    return false;
  }
  lat = *la;
  lon = *lo;
  return true;
}

std::string NoSideMessage(int ssn, std::string_view packed) {
  return "SSN " + FormatNumber(ssn, "0000") + ": its position " + std::string(packed) +
         " holds no hemisphere letter (a *30* record's), and the description file's marks do not tell one; "
         "it is not placed.";
}
