#include "store/lookups.h"

#include <cerrno>
#include <filesystem>
#include <sstream>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/fileops.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "platform/programstate.h"
#include "platform/tablecaches.h"
#include "store/descrecord.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/projectfileio.h"
#include "store/texthelpers.h"
#include "platform/disk.h"

namespace fs = std::filesystem;

namespace {

// Characters `start` (1-based) to `start + len - 1` of a line, padded with
// blanks when the line is shorter.
std::string Cols(std::string_view line, std::size_t start, std::size_t len) {
  std::string out;
  if (start >= 1 && start - 1 < line.size()) out = std::string(line.substr(start - 1, len));
  out.resize(len, ' ');
  return out;
}

// The text from column `start` to the end of the line ("" when shorter).
std::string From(std::string_view line, std::size_t start) {
  if (start < 1 || start - 1 >= line.size()) return {};
  return std::string(line.substr(start - 1));
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Splits at every occurrence of `sep`; the piece after the last separator is
// kept even when empty.
std::vector<std::string> SplitAt(std::string_view text, std::string_view sep) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  for (;;) {
    std::size_t hit = text.find(sep, pos);
    if (hit == std::string_view::npos) {
      out.emplace_back(text.substr(pos));
      return out;
    }
    out.emplace_back(text.substr(pos, hit - pos));
    pos = hit + sep.size();
  }
}

// Reads a table of the support folder, its name matched without regard to case.
bool ReadSupportTable(const std::string& name, std::string& text, std::string& error) {
  fs::path file = ResolveSupportFile(fs::path(strSupportPath), name);
  error = ReadWholeFile(file.string(), text);
  return error.empty();
}

void Report(std::string* errorText, const std::string& error) {
  if (errorText) *errorText = error;
}

// ---- caches -------------------------------------------------------------

struct AgencyCache {
  bool loaded = false;
  std::vector<std::string> lines;  // cut at a remark and trimmed
} gAgency;

struct CountyCache {
  bool loaded = false;
  std::vector<std::string> lines;
  // Per RB line of the US block, in file order: the state code and the
  // number of its line. Kept as numbers, not as a text of four-digit line
  // numbers, so a table of more than 9,999 lines is indexed as well.
  std::vector<std::pair<std::string, std::size_t>> stateIndex;
} gCounty;

struct RegionCache {
  bool loaded = false;
  std::vector<std::string> codes;
  std::vector<std::string> names;
} gRegion;

std::string gAgencyCodes;  // IsKnownAgency: every code field + " "

constexpr std::string_view kRegionPhrases[] = {
    "UNIDENTIFIED PROVINCE IN ",   "UNIDENTIFIED PROVINCE OF ", "UNIDENTIFIED REGION OF ",
    "UNIDENTIFIED DISTRICT OF ",   "UNIDENTIFIED DEPARTMENT OF ", "UNIDENTIFIED COUNTY OF ",
    "UNIDENTIFIED EMIRATE OF ",    "UNIDENTIFIED DEPENDENCY OF ", "UNIDENTIFIED PARISH OF ",
    "UNIDENTIFIED QUARTER OF ",    "UNIDENTIFIED REPUBLIC OF THE ",
};

void RemoveAll(std::string& s, std::string_view phrase) {
  for (std::size_t p = s.find(phrase); p != std::string::npos; p = s.find(phrase, p))
    s.erase(p, phrase.size());
}

fs::path ProgramFolder() { return disk::ProgramFolder(); }

}  // namespace

namespace {
// What was read of Contrib.dat, and of Country.dat.
void ForgetAgencyTable() {
  gAgency = AgencyCache{};
  gAgencyCodes.clear();
}
void ForgetCountryTable() {
  gCounty = CountyCache{};
  gRegion = RegionCache{};
}
}  // namespace
PV_TABLE_CACHE("Contrib.dat", ForgetAgencyTable);
PV_TABLE_CACHE("Country.dat", ForgetCountryTable);

void ResetLookupCaches() {
  ForgetAgencyTable();
  ForgetCountryTable();
}
PV_PROGRAM_STATE(ResetLookupCaches);

void LookupAgency(std::string& code, std::string& group, std::string& name,
                  std::string* errorText) {
  Report(errorText, "");
  if (!gAgency.loaded) {
    std::string text, error;
    if (!ReadSupportTable("contrib.dat", text, error)) {
      Report(errorText, error);
      return;
    }
    text += "\r\n";
    gAgency.lines = SplitAt(text, "\r\n");
    for (std::string& line : gAgency.lines) {
      if (line.size() > 7) {
        std::size_t paren = line.find('(', 7);
        if (paren != std::string::npos) line = TrimBlanks(std::string_view(line).substr(0, paren));
      }
    }
    gAgency.loaded = true;
  }

  if (TrimBlanks(BlankNuls(code)).empty()) {
    if (name.empty()) return;
    const std::string wanted = Upper(TrimBlanks(name));
    for (const std::string& line : gAgency.lines) {
      if (TrimBlanks(From(line, 8)) == wanted) {
        code = Cols(line, 2, 6);
        group = Cols(line, 1, 1);
        return;
      }
    }
    return;
  }

  // The first line whose code field begins with the code given.
  group = " ";
  for (const std::string& line : gAgency.lines) {
    if (code.size() <= 6 && Cols(line, 2, 6).compare(0, code.size(), code) == 0) {
      group = Cols(line, 1, 1);
      name = TrimBlanks(From(line, 8));
      return;
    }
  }
}

std::string MonumentCategory(const std::string& monument, std::string* errorText) {
  Report(errorText, "");
  std::string text, error;
  if (!ReadSupportTable("Monument_Category.dat", text, error)) {
    Report(errorText, error);
    return "";
  }
  for (const std::string& line : SplitLines(text)) {
    if (TrimBlanks(From(line, 3)) == monument) return Cols(line, 1, 1);
  }
  return "";
}

std::string SettingText(int code, std::string* errorText) {
  Report(errorText, "");
  std::string text, error;
  std::vector<std::string> table(100);
  if (ReadSupportTable("Setting.dat", text, error)) {
    for (const std::string& raw : SplitLines(text)) {
      std::string line = TrimBlanks(raw);
      int index = CIntRound(Val(Cols(line, 1, 2)));
      if (index < 0 || index > 99) {
        error = "Subscript out of range";
        break;
      }
      table[static_cast<std::size_t>(index)] = From(line, 4);
    }
  }
  if (error.empty() && (code < 0 || code > 99)) error = "Subscript out of range";
  if (!error.empty()) {
    Report(errorText, error);
    return "";
  }
  return table[static_cast<std::size_t>(code)];
}

void LookupCountyCode(const std::string& stateCode, const std::string& countyName,
                      std::string& countyCode, std::string* errorText) {
  Report(errorText, "");
  if (!gCounty.loaded) {
    std::string text, error;
    if (!ReadSupportTable("Country.dat", text, error)) {
      Report(errorText, error);
      return;
    }
    gCounty.lines = SplitAt(text, "\r\n");
    gCounty.stateIndex.clear();
    bool inUs = false;
    for (std::size_t i = 0; i < gCounty.lines.size(); ++i) {
      const std::string& line = gCounty.lines[i];
      const std::string kind = Cols(line, 1, 2);
      if (kind == "RA") inUs = Cols(line, 5, 2) == "US";
      else if (kind == "RB" && inUs) gCounty.stateIndex.emplace_back(Cols(line, 5, 2), i);
    }
    gCounty.loaded = true;
  }

  countyCode = "";
  // The scan starts at the state's line of the US block; a state that is not
  // there is scanned for from the first line. Only a whole code matches.
  std::size_t start = 0;
  for (const auto& [code, line] : gCounty.stateIndex) {
    if (code == stateCode) {
      start = line;
      break;
    }
  }

  bool inside = false;
  for (std::size_t i = start; i < gCounty.lines.size(); ++i) {
    const std::string& line = gCounty.lines[i];
    if (Cols(line, 1, 2) == "RB") {
      inside = Cols(line, 5, 2) == stateCode;
    } else if (inside && TrimBlanks(From(line, 9)) == countyName) {
      countyCode = Cols(line, 5, 3);
      return;
    }
  }
}

void NameForeignRegion(const std::string& text, std::string& regionCode, std::string& third,
                       std::string* errorText) {
  Report(errorText, "");
  if (!gRegion.loaded) {
    std::string file, error;
    if (!ReadSupportTable("Country.dat", file, error)) {
      Report(errorText, error);
      return;
    }
    std::vector<std::string> pieces = SplitAt(file, "RB*;");
    for (std::size_t k = 1; k < pieces.size(); ++k) {
      const std::string& piece = pieces[k];
      // The phrases go before the trim, so that a name made of a phrase alone
      // ("UNIDENTIFIED REGION OF " padded) ends up empty.
      std::string name = Upper(piece.size() > 3 ? piece.substr(3, 60) : std::string());
      for (std::string_view phrase : kRegionPhrases) RemoveAll(name, phrase);
      name = TrimBlanks(name);
      gRegion.codes.push_back(piece.substr(0, 2));
      gRegion.names.push_back(name);
    }
    gRegion.loaded = true;
  }

  third = "";
  for (std::size_t k = 0; k < gRegion.names.size(); ++k) {
    const std::string& name = gRegion.names[k];
    if (!name.empty() && text.find(name) != std::string::npos) {
      regionCode = gRegion.codes[k];
      return;
    }
  }
}

void CountryOfState(const std::string& stateCode, std::string& countryCode) {
  static constexpr std::string_view kStates[] = {
      "AK", "AL", "AR", "AZ", "CA", "CO", "CT", "DE", "FL", "GA", "HI", "IA", "ID",
      "IL", "IN", "KS", "KY", "LA", "MA", "MD", "ME", "MI", "MN", "MO", "MS", "MT",
      "NC", "ND", "NE", "NH", "NJ", "NM", "NV", "NY", "OH", "OK", "OR", "PA", "RI",
      "SC", "SD", "TN", "TX", "UT", "VA", "VT", "WA", "WI", "WV", "WY", "DC"};
  for (std::string_view s : kStates) {
    if (stateCode == s) {
      countryCode = "US";
      return;
    }
  }
}

bool IsKnownAgency(const std::string& code) {
  if (gAgencyCodes.empty()) {
    fs::path candidates[] = {ResolveSupportFile(fs::path(strSupportPath), "Contrib.dat"),
                             ProgramFolder() / "Contrib.dat", fs::path("Contrib.dat")};
    fs::path found;
    for (const fs::path& c : candidates) {
      if (!c.empty() && disk::IsFile(c)) {
        found = disk::Find(c);
        break;
      }
    }
    if (found.empty()) return false;
    std::string text, error;
    error = ReadWholeFile(found.string(), text);
    if (!error.empty()) return false;
    std::string codes;
    for (const std::string& line : SplitAt(text, "\r\n")) codes += Cols(line, 2, 6) + " ";
    gAgencyCodes = codes;
  }
  return gAgencyCodes.find(code) != std::string::npos;
}
