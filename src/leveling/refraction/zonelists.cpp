/*
 * Turns the lines of the support files into the entries of the place lists, and the computer's
 * offset into a zone letter. The two searches through the time-zone lines are single passes with a
 * flag that a heading line sets or clears, so they depend on states following their country and
 * counties their state.
 */
#include "leveling/refraction/zonelists.h"

#include <cmath>
#include <filesystem>

#include "leveling/refraction/astro.h"
#include "store/pathhelpers.h"
#include "store/startup.h"
#include "store/texthelpers.h"

namespace {

// Columns `first`..`last` (1-based) of a line.
std::string_view Columns(std::string_view line, int first, int last) {
  // Both ends count, so 5 to 6 asks for 2 characters.
  return MidText(line, first, last - first + 1);
}

bool Kind(std::string_view line, std::string_view kind) { return Columns(line, 1, 2) == kind; }

}  // namespace

std::vector<std::string> CountryEntries(const std::vector<std::string>& countryDat) {
  std::vector<std::string> entries;
  for (const std::string& raw : countryDat) {
    const std::string line = TrimBlanks(raw);
    if (Kind(line, "RA")) entries.emplace_back(MidText(line, 5));
  }
  return entries;
}

CountryStates StatesOfCountry(const std::vector<std::string>& timeZones, std::string_view code) {
  CountryStates out;
  bool inCountry = false;
  for (const std::string& raw : timeZones) {
    const std::string line = TrimBlanks(raw);
    if (Kind(line, "RA")) {
      // Set anew at every country line, so the next country ends the collecting.
      inCountry = Columns(line, 5, 6) == code;
    } else if (inCountry && Kind(line, "RB")) {
      if (Columns(line, 8, 19) == "UNIDENTIFIED")
        out.unidentified = true;
      else
        out.states.push_back(TrimBlanks(Columns(line, 5, 64)));
    }
  }
  return out;
}

std::vector<std::string> CountiesOfState(const std::vector<std::string>& timeZones,
                                         std::string_view stateCode) {
  std::vector<std::string> counties;
  bool inState = false;
  for (const std::string& raw : timeZones) {
    const std::string line = TrimBlanks(raw);
    if (Kind(line, "RA"))
      inState = false;
    else if (Kind(line, "RB"))
      inState = Columns(line, 5, 6) == stateCode;
    else if (inState && Kind(line, "RC"))
      counties.push_back(TrimBlanks(Columns(line, 9, 68)));
  }
  return counties;
}

int ComputerZoneOffset(int biasMinutes, bool daylight) {
  // Rounds down, not towards zero: 210 minutes give 3, -330 give -6. Daylight time then takes one
  // hour off, so 300 gives 4.
  const int hours = static_cast<int>(std::floor(biasMinutes / 60.0));
  return daylight ? hours - 1 : hours;
}

std::string ZoneLetterOfOffset(int offset) {
  if (offset < -12 || offset > 12) return {};
  // Shifts -12..12 to index 0..24; the check above keeps the index in that range.
  return std::string(1, kZoneLetters[static_cast<std::size_t>(offset + 12)]);
}

std::string ReadSupportLines(const std::string& name, std::vector<std::string>& lines) {
  const std::filesystem::path file = SupportFile(name);
  // On this path `lines` is left untouched.
  if (file.empty()) return "File not found: " + name;
  std::string error;
  ReadLines(file.string(), lines, error);
  return error;
}
