#pragma once
// The running-date gap report of the observation-file check: two sections
// that meet at a point, leveled more than 14 days apart, get a warning,
// because the common point may have moved between the two levelings.
//
// A section is the unordered pair of the two SPSNs of its *41* runnings
// (forward and backward runnings belong to the same section), from its
// earliest to its latest date of running. Dates are read by RunningDateDay
// as yymmdd whatever their first two digits (00-29 are 2000-2029, 30-99
// 1930-1999, as every other reader of the running date takes them), so
// 191231 and 200101 are one day apart. Sections are ordered by the full
// date, so 991228 comes before 000105. A running whose date is blank or
// does not read as one gives its section no date (no day 0, 30 December
// 1899): the record checks name it.
#include <cstdint>
#include <string>
#include <vector>

// A running date yymmdd (six digits, 00-29 are 2000-2029) as a day number;
// 0 when the text is no calendar date.
double RunningDateDay(const std::string& yymmdd);

// `ObsRecords` as ReadVertObsFile gives them (element 0 unused). WarningText
// is set to one line per finding, each ended by CR LF:
//   "    --(WARNING) Leveling date discontinuity 0010-0005-0020 (19 Days)"
// (the middle SPSN is the shared point); lngWarnings grows by one per line.
// Pairs sharing their lower point come first, then pairs where one section
// continues from the other's higher point. ErrMsg is always set to "".
void CheckDateDiscontinuity(const std::vector<std::string>& ObsRecords, std::string& WarningText,
                            int32_t& lngWarnings, std::string& ErrMsg);
