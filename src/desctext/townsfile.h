#pragma once
// The support file Towns.txt: one town a line, CR LF line ends, no header,
// fixed columns (1-based) that every reader and writer takes from one table:
//
//   1-28  name, upper case, blank-padded    44     county-seat flag "S" or blank
//   29    blank                             45     "E" for an eastern town, else blank
//   30-35 latitude DDMMSS                   46-47  state code (Country.dat RB)
//   36-42 longitude DDDMMSS                 48     blank
//   43    "S" for a southern town, blank    49-73  county (Country.dat RC)
//
// A town stands where its line puts it: north of the equator and west of
// Greenwich, unless column 43 holds "S" (south) or column 45 "E" (east),
// either case. Every line written before those columns were read has them
// blank and reads as it always did; a northern, western town's line is
// written byte for byte as before.
//
// Rules a newcomer must not break:
//  - Readers take the columns from the untrimmed line; a column beyond the
//    end of a short line reads as empty and an empty or blank number as 0.
//  - The builder writes what the towns editor's boxes hold: the name and the
//    position cleaned (PadField) and cut or padded to their widths, the state
//    as its first two characters NOT padded (a one-letter state moves the
//    county one column left), the county as typed and not padded (a line
//    ends with its county name). The two round-trip for every line the
//    builder writes with a two-letter state and a county of 25 or fewer
//    characters.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct TownColumn {
  std::size_t first;  // 1-based
  std::size_t width;
};
namespace towncolumns {
inline constexpr TownColumn kName{1, 28};
inline constexpr TownColumn kNameRead{1, 29};  // the sentence takes the blank too, and trims
inline constexpr TownColumn kLatitude{30, 6};
inline constexpr TownColumn kLongitude{36, 7};
inline constexpr TownColumn kLatitudeSide{43, 1};
inline constexpr TownColumn kSeat{44, 1};
inline constexpr TownColumn kLongitudeSide{45, 1};
inline constexpr TownColumn kState{46, 2};
inline constexpr TownColumn kCounty{49, 25};
constexpr std::size_t After(TownColumn c) { return c.first + c.width; }
// Each field follows the one before it with exactly the blanks of the layout.
static_assert(kName.first == 1 && kLatitude.first == After(kName) + 1);
static_assert(kLongitude.first == After(kLatitude) && kSeat.first == After(kLongitude) + 1);
static_assert(kLatitudeSide.first == After(kLongitude) && kSeat.first == After(kLatitudeSide));
static_assert(kLongitudeSide.first == After(kSeat) && kState.first == After(kLongitudeSide));
static_assert(kState.first == After(kSeat) + 1 && kCounty.first == After(kState) + 1);
static_assert(After(kCounty) == 74);
}  // namespace towncolumns

// The most lines the file may hold.
inline constexpr std::size_t kMaxTownLines = 32000;

// A town as the approximate-location sentence measures it.
struct TownLine {
  std::string name;               // columns 1-29, as they stand
  double latDeg = 0, lonDeg = 0;  // signed degrees: latitude north, longitude west positive
  // Both the latitude and the longitude columns hold a number: a town left
  // blank (the towns editor's Insert saves one) or holding a lone "." is
  // nowhere, not at 0 degrees north, 0 east.
  bool placed = false;
  char seat = ' ';                // "S" for a county seat
  std::string state, county;      // columns 46-47 and 49-73
};

TownLine ReadTownLine(std::string_view line);

// The columns that say where a line's town is (30-43 and 45: the position
// and its sides): two lines with the same key name one place.
std::string TownPositionKey(std::string_view line);
// Every line of the file (empty lines too, as towns without a name at 0, 0).
// Returns "" or the failure's description.
std::string ReadTowns(const std::string& path, std::vector<TownLine>& towns);

// A town as the towns editor's boxes show it.
struct TownFields {
  std::string name;       // columns 1-28, blanks trimmed
  std::string latitude;   // columns 30-35 as they stand
  std::string longitude;  // columns 36-42
  std::string state;      // columns 46-47
  std::string county;     // columns 49-73
  bool countySeat = false;  // column 44 is "S"
  // Column 44 as the line holds it: a flag other than "S" (a lower-case
  // "s") is written back as it stands while County Seat stays unticked.
  char seatAsStored = ' ';
  // Columns 43 and 45, the town's sides, as the line holds them: written
  // back as they stand ("S" / "E" for a southern / eastern town).
  char latitudeSide = ' ';
  char longitudeSide = ' ';
};
TownFields TownFieldsOfLine(std::string_view line);
std::string BuildTownLine(const TownFields& fields);

// The towns editor's lists, from the lines of Country.dat (each trimmed
// before its columns are read): the entries (column 5 on: code and name) of
// the "RB" lines after the first "RA" line whose columns 5-6 are `country`,
// up to the next "RA" line; the counties (column 9 on) of the "RC" lines
// after the first "RB" line whose columns 5-6 are `state`, up to the next
// "RB" or "RA" line.
std::vector<std::string> TownStateItems(const std::vector<std::string>& countryLines,
                                        std::string_view country);
std::vector<std::string> TownCountyItems(const std::vector<std::string>& countryLines,
                                         std::string_view state);

// Country.dat of the support folder (name matched without regard to case),
// without the empty piece after the last line end. Returns "" or the
// failure's description; `errorNumber` is the old platform's number of the
// failure (53 when the file is missing, else 75), 0 on success.
std::string ReadCountryTable(std::vector<std::string>& lines, int& errorNumber);
