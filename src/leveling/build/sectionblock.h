#pragma once
// The texts of one section's block in the field abstract and of its checks:
// the dashed line and point heads, the section values on the from point's
// line, the date-discontinuity warning, the totals line, the misclosure
// line of the error listing, and the distance comparison of Distances.tmp.
// Pure texts: the caller appends them to their files.
#include <string>

inline constexpr const char* kDistancesFileName = "Distances.tmp";

// "--" and 30 repetitions of "  --" (122 characters).
std::string SectionDashLine();
// SSN "0000 ", its PID in 7 and its designation in 31 characters (43).
std::string SectionPointHead(int ssn);
// The section's -(F+B) ("##0.00 ") and elevation difference ("###0.00000")
// after the first 89 characters of the from point's line, then a blank and
// the line's characters 108-127.
void PutSectionValues(std::string& line2, float SectionFBDiff, float SectionElevDiff);

// Day numbers of the section's first and last running and of the section
// before it (kNoSectionDate when that one has no running). "" or the warning
// when the two are more than 14 days apart; never for section 1.
inline constexpr double kNoSectionDate = -36522.0;  // 1 January 1800
// The first date of a section that has no running yet.
inline constexpr double kNoSectionFirstDate = 73051.0;  // 1 January 2100
std::string DateDiscontinuityLine(int SectionNo, double firstDate, double lastDate,
                                  double previousFirst, double previousLast);

// Totals of the to point: distance at column 67, -(F+B) at 90, field
// elevation at 97 and, when the mark has one, its published elevation at 108.
std::string SectionTotalsLine(float cumDistance, float cumFBDiff, double cumHeight,
                              bool hasPubElev, const std::string& pubElev);

// "" or the error-listing line when |SectionFBDiff| exceeds the misclosure
// factor (mm per square root of km) times the square root of the last
// running's distance.
std::string MisclosureLine(int fromSSN, int toSSN, const std::string& strSectionMisclosure,
                           double lastRunningKm, float SectionFBDiff);

// What a running adds to its line of the section (after the line's 43
// character head): the running date as yyyymmdd from columns 11-16 of its
// record (years above 50 in the 1900s), the start time hh:mm from columns
// 26-29, " F " or " B ", the temperature ("##0.0 "), distance ("#0.000 ") and
// corrected elevation difference ("###0.00000"), "  *" when the difference
// lacks the rod and orthometric corrections, the refraction mark ("@" when
// the running had no refraction value) and a blank, 30 blanks for the
// section values, the equipment set number, the segment's spur code and, for
// a spur, its level.
struct RunningLineValues {
  bool forward = true;
  double temperature = 0, distance = 0, elevDiff = 0;
  bool uncorrected = false;    // rod code not 316 and rod corrections not asked for
  bool noRefraction = false;   // "@"
  int setNumber = 1;
  std::string spurCode;        // "M" or "S"
  int spurLevel = 0;
};
std::string RunningLineText(const std::string& record, const RunningLineValues& v);

// The distance comparison of a section from the mark table's positions.
struct SectionDistanceCheck {
  std::string ErrMsg;         // a missing or unreadable position: the abstract stops
  bool positionMissing = false;  // ErrMsg names a mark without a position
  std::string distancesLine;  // the Distances.tmp line ("" when ErrMsg is set)
  std::string errLine;        // the error-listing line when off by more than 0.2 km
};
SectionDistanceCheck CheckSectionDistance(int fromSSN, int toSSN, float SectionDistance);

// The letter the distance table (headed "N. LATITUDE" and "W. LONGITUDE")
// prints after a mark's packed latitude or longitude: "S" or "E" for a mark
// on the other side (its signed angle in the mark table negative), "" on
// the heading's side.
std::string OtherSideLatitudeLetter(int ssn);
std::string OtherSideLongitudeLetter(int ssn);
