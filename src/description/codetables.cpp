/*
 * Supplies the choices of the description combo boxes, partly from text tables in the support
 * folder and partly from lists fixed in the code. LoadDescCodeTables takes each file through
 * ReadDescTable and lets ItemsOf pick the items by that file's rule; the result names the boxes
 * that share the list. GetAgcyGrp uses the same reader to find an agency's group. Nothing is
 * cached, so each call reads its files again.
 */
#include "description/codetables.h"

#include <algorithm>
#include <filesystem>

#include "platform/fileops.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/texthelpers.h"

namespace {

enum class LineRule { Trimmed, AsRead, Country, Condition, Monucat };

std::vector<std::string> ItemsOf(const std::vector<std::string>& lines, LineRule rule) {
  std::vector<std::string> items;
  for (const std::string& line : lines) {
    const std::string trimmed = TrimBlanks(line);
    switch (rule) {
      case LineRule::Trimmed:
        items.push_back(trimmed);
        break;
      case LineRule::AsRead:
        items.push_back(line);
        break;
      case LineRule::Country:
        // Lines with another prefix are left out, and so is the leading part of those kept.
        if (trimmed.compare(0, 2, "RA") == 0) items.emplace_back(MidText(trimmed, 5));
        break;
      case LineRule::Condition:
        // Lines starting with "N" or "S" are dropped, while a blank line stays as an empty item.
        if (trimmed.empty() || (trimmed[0] != 'N' && trimmed[0] != 'S')) items.push_back(trimmed);
        break;
      // Tests the line as read, so a blank after the final "U" rules it out. "12;ABC U" gives
      // "12".
      case LineRule::Monucat:
        // A line ending in "U" without a ";" gives nothing.
        if (!line.empty() && line.back() == 'U') {
          const std::size_t semi = line.find(';');
          if (semi != std::string::npos) items.push_back(line.substr(0, semi));
        }
        break;
    }
  }
  return items;
}

}  // namespace

// On failure `lines` is empty, so a partly read table is never handed over. `failure` may be null
// and is left unchanged on success.
bool ReadDescTable(const std::string& name, std::vector<std::string>& lines, DescTableFailure* failure) {
  lines.clear();
  const std::filesystem::path path = ResolveSupportFile(strSupportPath, name);
  if (path.empty()) {
    // Gives the same failure as a file that turns out to be missing when it is read, so callers
    // handle one case.
    if (failure) *failure = {53, "File not found"};
    return false;
  }
  std::string errorText;
  ReadLines(path.string(), lines, errorText);
  if (!errorText.empty()) {
    lines.clear();
    if (failure)
      *failure = errorText == "File not found!" ? DescTableFailure{53, "File not found"}
                                                : DescTableFailure{75, errorText};
    return false;
  }
  // Drops just one empty last line; blank lines before it stay and can become items.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return true;
}

// Returns eleven lists in the order of the table. A file that cannot be read still gives its list,
// with no items and no error reported.
std::vector<DescCodeList> LoadDescCodeTables() {
  struct Table {
    const char* file;
    std::vector<std::string> boxes;
    LineRule rule;
    bool sorted;
  };
  const Table tables[] = {
      {"Country.dat", {"cboCountry"}, LineRule::Country, true},
      {"Application.dat", {"cboApp"}, LineRule::Trimmed, false},
      {"Satellite_usage.dat", {"cboSatellite"}, LineRule::AsRead, false},
      {"Groups.dat", {"cboMonAgcyGrp", "cboRcvrAgcyGrp", "cboLogoGroup"}, LineRule::Trimmed, false},
      {"Condition.dat", {"cboCondition"}, LineRule::Condition, false},
      {"Monumentation_Category.dat", {"cboSurfCat"}, LineRule::Trimmed, false},
      {"Magnetism.dat", {"cboSurfMag", "cboUMagCode"}, LineRule::AsRead, false},
      {"Vertical_Stability.dat", {"cboStabOver", "cboUStab"}, LineRule::Trimmed, false},
      {"Setting.dat", {"cboSurfSet"}, LineRule::Trimmed, false},
      {"Monucat.dat", {"cboUMkType"}, LineRule::Monucat, false},
      {"Underground_Setting.dat", {"cboUSetCode"}, LineRule::Trimmed, false},
  };
  std::vector<DescCodeList> lists;
  std::vector<std::string> lines;
  for (const Table& t : tables) {
    DescCodeList list{t.file, t.boxes, {}};
    if (ReadDescTable(t.file, lines)) list.items = ItemsOf(lines, t.rule);
    // Sorts after ItemsOf has cut the lines, so the order follows the text shown and not the
    // prefix in the file. Comparison is by byte value: capitals come before small letters.
    if (t.sorted) std::stable_sort(list.items.begin(), list.items.end());
    lists.push_back(std::move(list));
  }
  return lists;
}

// The file name stays empty because no table stands behind these lists.
std::vector<DescCodeList> DescFixedLists() {
  return {
      {"", {"cboDRCode"}, {"D", "R"}},
      {"",
       {"cboRecCode"},
       {"F-Fully describe a mark not in the ROVOZI",
        "M-Modify (add to) the description of a mark in the ROVOZI",
        "T-Totally re-describe a mark in the ROVOZI", "N-Not recovered."}},
      {"", {"cboFPRCode"}, {"F", "P", "R"}},
      {"", {"cboFPRUnits"}, {"IN", "CM", "FT"}},
      {"", {"cboDepthUnits", "cboSleeveUnits"}, {"FT", "M"}},
  };
}

// Keyed by the box names used in the lists above, but the two sets differ: cboSSN has a width and
// no list here, cboDRCode a list and no width.
const std::vector<DescDropWidth> kDescDropWidths = {
    {"cboSSN", 350},        {"cboRecCode", 360},    {"cboCountry", 300},  {"cboState", 360},
    {"cboCounty", 250},     {"cboApp", 150},        {"cboSatellite", 250}, {"cboMonAgcyGrp", 500},
    {"cboMonAgcy", 500},    {"cboRcvrAgcyGrp", 500}, {"cboRecAgcy", 500},  {"cboCondition", 300},
    {"cboSurfCat", 120},    {"cboSurfType", 350},   {"cboSurfMag", 350},  {"cboStabOver", 450},
    {"cboSurfSet", 600},    {"cboLogoGroup", 500},  {"cboAgcyInsc", 500}, {"cboUMkType", 350},
    {"cboUMagCode", 350},   {"cboUStab", 450},      {"cboUSetCode", 600},
};

void GetAgcyGrp(std::string& Agency, std::string& strGroup) {
  if (TrimBlanks(Agency).empty()) {
    strGroup.clear();
    return;
  }
  Agency = TrimBlanks(Agency);
  std::vector<std::string> lines;
  if (!ReadDescTable("Contrib.dat", lines)) return;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    // The field is at most six characters, so a longer Agency finds nothing.
    if (TrimBlanks(MidText(line, 2, 6)) == Agency) {
      strGroup = line.substr(0, 1);
      return;
    }
  }
}
