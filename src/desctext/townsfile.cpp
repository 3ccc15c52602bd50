/*
 * Turns the fixed-column lines of the towns file into values and back, and picks state and county
 * lists out of the country table. ReadTownLine gives signed degrees for measuring, while
 * TownFieldsOfLine keeps the columns as text so that BuildTownLine can write them back. All three
 * take their positions from the same column constants. ReadCountryTable supplies the lines that
 * TownStateItems and TownCountyItems scan, and those two depend on the order of the records in the
 * file.
 */
#include "desctext/townsfile.h"

#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/fieldvalue.h"
#include "store/pathhelpers.h"
#include "store/startup.h"
#include "store/texthelpers.h"

namespace {

std::string Column(std::string_view line, TownColumn c) {
  return std::string(MidText(line, static_cast<long long>(c.first), static_cast<long long>(c.width)));
}

// Degrees of a DDMMSS / DDDMMSS column: every part read as a number.
double Degrees(std::string_view line, TownColumn c) {
  const std::string text = Column(line, c);
  // Minutes and seconds take the last four characters, leaving two for degrees of latitude and
  // three of longitude: "0770130" is 77 + 1/60 + 30/3600 = 77.025.
  const std::size_t degreeWidth = c.width - 4;
  return Val(MidText(text, 1, static_cast<long long>(degreeWidth))) +
         Val(MidText(text, static_cast<long long>(degreeWidth) + 1, 2)) / 60 +
         Val(MidText(text, static_cast<long long>(degreeWidth) + 3, 2)) / 3600;
}

}  // namespace

TownLine ReadTownLine(std::string_view line) {
  using namespace towncolumns;
  TownLine t;
  t.name = Column(line, kNameRead);
  t.latDeg = Degrees(line, kLatitude);
  t.lonDeg = Degrees(line, kLongitude);
  // Degrees gives 0 for blank columns, so this flag is what tells an empty position from a real
  // one at 0.
  t.placed = HoldsNumber(Column(line, kLatitude)) && HoldsNumber(Column(line, kLongitude));
  if (IsNegativeHemisphere(Column(line, kLatitudeSide), AngleAxis::Latitude)) t.latDeg = -t.latDeg;
  if (IsNegativeHemisphere(Column(line, kLongitudeSide), AngleAxis::Longitude)) t.lonDeg = -t.lonDeg;
  const std::string seat = Column(line, kSeat);
  // A line too short to reach the column gives an empty string, which has no first character to
  // take.
  t.seat = seat.empty() ? ' ' : seat[0];
  t.state = Column(line, kState);
  t.county = Column(line, kCounty);
  return t;
}

std::string TownPositionKey(std::string_view line) {
  using namespace towncolumns;
  // The first piece runs from column 30 for 44 - 30 = 14 characters, up to column 43. The seat
  // flag in 44 is skipped, so lines that differ only there share a key.
  return Column(line, {kLatitude.first, After(kLatitudeSide) - kLatitude.first}) + Column(line, kLongitudeSide);
}

std::string ReadTowns(const std::string& path, std::vector<TownLine>& towns) {
  std::vector<std::string> lines;
  std::string error;
  ReadLines(path, lines, error);
  if (!error.empty()) return error;
  if (!lines.empty() && lines.back().empty()) lines.pop_back();  // the final line end
  // Cleared only after the read has succeeded, so on failure the caller's list stays as it was.
  towns.clear();
  towns.reserve(lines.size());
  for (const std::string& line : lines) towns.push_back(ReadTownLine(line));
  return {};
}

TownFields TownFieldsOfLine(std::string_view line) {
  using namespace towncolumns;
  TownFields f;
  f.name = TrimBlanks(Column(line, kName));
  f.latitude = Column(line, kLatitude);
  f.longitude = Column(line, kLongitude);
  f.state = Column(line, kState);
  f.county = Column(line, kCounty);
  f.countySeat = Column(line, kSeat) == "S";
  if (const std::string seat = Column(line, kSeat); !seat.empty()) f.seatAsStored = seat[0];
  if (const std::string side = Column(line, kLatitudeSide); !side.empty()) f.latitudeSide = side[0];
  if (const std::string side = Column(line, kLongitudeSide); !side.empty()) f.longitudeSide = side[0];
  return f;
}

std::string BuildTownLine(const TownFields& f) {
  using namespace towncolumns;
  const auto width = [](TownColumn c) { return static_cast<int>(c.width); };
  // Unticking County Seat must remove a stored "S", but another flag such as "s" is kept; ticking
  // it writes "S" whatever was stored.
  const char seat = f.countySeat ? 'S' : f.seatAsStored == 'S' ? ' ' : f.seatAsStored;
  // The two literal blanks are columns 29 and 48. The side and seat characters are exactly one
  // wide, which keeps the state at column 46.
  return PadField(f.name, width(kName)) + " " + PadField(f.latitude, width(kLatitude)) +
         PadField(f.longitude, width(kLongitude)) + std::string(1, f.latitudeSide) + std::string(1, seat) +
         std::string(1, f.longitudeSide) + f.state.substr(0, 2) + " " + f.county;
}

std::vector<std::string> TownStateItems(const std::vector<std::string>& countryLines,
                                        std::string_view country) {
  std::vector<std::string> items;
  bool found = false;
  for (const std::string& raw : countryLines) {
    const std::string line = TrimBlanks(raw);
    const std::string_view kind = MidText(line, 1, 2);
    if (kind == "RA") {
      // The next "RA" line ends the country's block, so a later block with the same code is not
      // read.
      if (found) break;
      found = MidText(line, 5, 2) == country;
    } else if (found && kind == "RB") {
      items.emplace_back(MidText(line, 5));
    }
  }
  return items;
}

std::vector<std::string> TownCountyItems(const std::vector<std::string>& countryLines,
                                         std::string_view state) {
  std::vector<std::string> items;
  bool found = false;
  for (const std::string& raw : countryLines) {
    const std::string line = TrimBlanks(raw);
    const std::string_view kind = MidText(line, 1, 2);
    if (kind == "RA" || kind == "RB") {
      if (found) break;
      // An "RA" line before the match leaves `found` false. Only the state code is compared, so
      // the first match in the table wins, whichever country it stands under.
      found = kind == "RB" && MidText(line, 5, 2) == state;
    } else if (found && kind == "RC") {
      items.emplace_back(MidText(line, 9));
    }
  }
  return items;
}

std::string ReadCountryTable(std::vector<std::string>& lines, int& errorNumber) {
  lines.clear();
  errorNumber = 0;
  const std::filesystem::path path = SupportFile("Country.dat");
  if (path.empty()) {
    errorNumber = 53;
    return "File not found";
  }
  std::string error;
  ReadLines(path.string(), lines, error);
  if (!error.empty()) {
    // Drops whatever was read before the failure, so an error always comes with an empty list.
    lines.clear();
    // The reader's message ends in "!", and this exact text decides between 53 and 75; a change of
    // its wording would turn a missing file into 75.
    errorNumber = error == "File not found!" ? 53 : 75;
    return error == "File not found!" ? "File not found" : error;
  }
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return {};
}
