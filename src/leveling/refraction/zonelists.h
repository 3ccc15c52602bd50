#pragma once
// What the time-zone information window lists and shows of the computer's
// own zone: the countries of Country.dat, the states of a country and the
// counties of a state from TimeZones.dat, and the zone letter of the
// computer's offset.
//
// Lines are trimmed of blanks at both ends before their columns (1-based)
// are taken:
//   Country.dat   "RA" in 1-2: the country entry is column 5 on (its first
//                 two characters are the country code).
//   TimeZones.dat "RA" in 1-2: country code in 5-6, opening the country's
//                 block up to the next "RA" line.
//                 "RB" in 1-2: state code in 5-6; "UNIDENTIFIED" in 8-19
//                 for a country without states; the state entry is 5-64
//                 trimmed; the state's block runs to the next "RB" or "RA".
//                 "RC" in 1-2: the county entry is 9-68 trimmed.
// Codes are compared exactly.
#include <string>
#include <string_view>
#include <vector>

// The country entries of Country.dat's lines, in file order.
std::vector<std::string> CountryEntries(const std::vector<std::string>& countryDat);

struct CountryStates {
  std::vector<std::string> states;  // entries of the country's "RB" lines
  bool unidentified = false;        // an "UNIDENTIFIED" line in the block
};
// The states of the country `code` in TimeZones.dat's lines.
CountryStates StatesOfCountry(const std::vector<std::string>& timeZones, std::string_view code);

// The counties of every state block whose code is `stateCode`, in any
// country (a code two countries use lists the counties of both).
std::vector<std::string> CountiesOfState(const std::vector<std::string>& timeZones,
                                         std::string_view stateCode);

// The computer's offset in whole hours added to local time to get universal
// time: the standard bias in minutes (universal minus local standard time)
// over 60 rounded down, minus 1 in daylight time. UTC-5 in daylight time
// gives 4, UTC+5:30 gives -6.
int ComputerZoneOffset(int biasMinutes, bool daylight);

// The zone letter of an offset: "Z" for 0, "N" .. "Y" for 1 .. 12, "A" ..
// "I" for -1 .. -9, "K" "L" "M" for -10 .. -12 ("J" is not used); "" for
// an offset outside -12 .. 12, which has no letter.
std::string ZoneLetterOfOffset(int offset);

// Reads the support file `name` (found without regard to case) into
// `lines`. "" on success, else the failure's description.
std::string ReadSupportLines(const std::string& name, std::vector<std::string>& lines);
