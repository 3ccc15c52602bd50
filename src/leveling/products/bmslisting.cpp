#include "leveling/products/bmslisting.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "leveling/common/programwide.h"
#include "leveling/common/reporttext.h"
#include "platform/fileops.h"
#include "platform/lineends.h"
#include "platform/numbertext.h"
#include "platform/oldtext.h"
#include "platform/settings.h"
#include "projectforms/projectheader.h"
#include "store/anglehelpers.h"
#include "store/charcodeorder.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"

namespace {

constexpr std::size_t kSortKeyWidth = 40;  // listing columns 7-46
constexpr std::size_t kSkippedNamed = 20;  // lines named in the closing message

std::string Failure(const std::string& description) {
  return "Error in mnuCreateBmList\r\n" + description;
}

std::string ClosingMessage(const std::vector<std::string>& skipped) {
  std::string text = kBmListingCreated;
  if (skipped.empty()) return text;
  text += "\r\n\r\nLines skipped, SSN outside 0-9999:";
  for (std::size_t i = 0; i < skipped.size() && i < kSkippedNamed; ++i) text += "\r\n" + skipped[i];
  if (skipped.size() > kSkippedNamed)
    text += "\r\n... and " + std::to_string(skipped.size() - kSkippedNamed) + " more";
  return text;
}

// An open dialog starting in the folder of a "Settings" value (default c:\).
FileDialogRequest OpenRequest(const char* title, const char* folderKey, const char* filter,
                              const char* defaultExt) {
  FileDialogRequest req;
  req.title = title;
  req.folder = GetSetting(strProgramTitle, "Settings", folderKey, "c:\\");
  req.filter = filter;
  req.defaultExt = defaultExt;
  return req;
}

std::string LowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

AdjustedElevations ReadAdjustedElevations(const std::vector<std::string>& lines) {
  AdjustedElevations out;
  bool counting = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (!counting) {
      // The heading, blanks around it allowed.
      const std::size_t first = line.find_first_not_of(' ');
      counting = first != std::string_view::npos &&
                 line.substr(first, line.find_last_not_of(' ') + 1 - first) == "Adjusted Elevations";
      if (!counting) continue;
    }
    const std::string_view ssnText = MidText(line, 7, 4);
    const double ssn = std::nearbyint(Val(ssnText));
    if (!(ssn >= 0 && ssn < kMarkTableSize)) {
      out.skipped.push_back("line " + std::to_string(i + 1) + ": SSN " + TrimBlanks(ssnText));
      continue;
    }
    out.dblAdjElev[static_cast<std::size_t>(ssn)] = Val(MidText(line, 16, 9));
  }
  return out;
}

std::string AdjustedBmListing(const std::string& title, const std::string& dateText,
                              const std::vector<double>& dblAdjElev,
                              const SsnArray<std::string>& designations) {
  // Sort keys: the designation's first 40 characters blank-filled, one after
  // the other; the sort keeps equal keys in their first order, the SSN's.
  std::vector<std::size_t> ssns;
  const std::size_t last = std::min<std::size_t>(dblAdjElev.size(), kMarkTableSize);
  for (std::size_t ssn = 1; ssn < last; ++ssn)
    if (dblAdjElev[ssn] != 0) ssns.push_back(ssn);
  std::string fitted(ssns.size() * kSortKeyWidth, ' ');
  std::vector<std::string_view> keys;
  keys.reserve(ssns.size());
  for (std::size_t i = 0; i < ssns.size(); ++i) {
    const std::string& designation = designations[ssns[i]];
    char* key = fitted.data() + i * kSortKeyWidth;
    std::memcpy(key, designation.data(), std::min(designation.size(), kSortKeyWidth));
    keys.emplace_back(key, kSortKeyWidth);
  }
  const std::vector<std::size_t> order = CharCodeOrder(keys);

  // A mark's line has 64 characters, a designation past column 46 a line
  // of its own besides.
  std::size_t size = title.size() + dateText.size() + 128;
  for (const std::size_t ssn : ssns) size += 66 + (designations[ssn].size() > 40 ? designations[ssn].size() + 8 : 0);
  ReportText out;
  out.Reserve(size);
  out.Line(title).Line().Line("DATE: " + dateText).Line();
  out.Put("SSN").At(7, "DESIGNATION").At(47, "  ELEV-M").At(57, " ELEV-FT").EndLine();
  out.Line();
  std::string metres, feet;
  for (const std::size_t i : order) {
    const std::size_t ssn = ssns[i];
    const double elevation = dblAdjElev[ssn];
    const char ssn4[4] = {static_cast<char>('0' + ssn / 1000), static_cast<char>('0' + ssn / 100 % 10),
                          static_cast<char>('0' + ssn / 10 % 10), static_cast<char>('0' + ssn % 10)};
    const std::string_view designation = designations[ssn];
    metres.clear();
    AppendFixedPlaces(metres, elevation, "###0.000", 3, 8);
    feet.clear();
    AppendFixedPlaces(feet, elevation * kFeetPerMetre, "###0.000", 3, 8);
    out.Put(std::string_view(ssn4, 4))
        .At(7, designation.substr(0, designation.find_last_not_of(' ') + 1))
        .At(47, metres)
        .At(57, feet)
        .EndLine();
  }
  return out.Take();
}

std::string CreateAdjustedBmListing(PromptSink& prompts, const std::string& dateText) {
  if (strBmsFileName.empty()) return Failure("No observation file is open.");

  const std::string descPath = prompts.openFile(
      OpenRequest("Open Description File", "DesDirectory",
                  "(Description Files)|*.ha;*.tvl;*.lst;*.des;*.dsc", "dsc"));
  if (descPath.empty()) return {};
  SaveSetting(strProgramTitle, "Settings", "DesDirectory", FolderOf(descPath));
  std::string ext = LowerAscii(ExtensionOf(descPath));
  if (ext.empty()) ext = "dsc";

  strMarkDesig.fill({});
  std::string message;
  if (ext == "des") {
    strDesFileName = descPath;
    LoadMarksFromProject(message);
  } else if (ext == "lst" || ext == "tvl" || ext == "ha") {
    strUnifiedDescFileName = descPath;
    LoadMarksFromDescFile(message);
  } else if (ext == "dsc") {
    LoadMarksFromDsc(descPath, message);
    if (!message.empty()) return message;
  } else {
    return "Invalid Filename!";
  }

  const std::string outPath =
      prompts.openFile(OpenRequest("Create Adjusted BM Listing File", "TvlDirectory",
                                   "Adjustment Files (*.out)|*.out", "out"));
  if (outPath.empty()) return {};

  std::string bytes;
  if (std::string why = ReadWholeFile(outPath, bytes); !why.empty()) return Failure(why);
  const AdjustedElevations adjusted = ReadAdjustedElevations(SplitLines(bytes));
  const std::string listing =
      AdjustedBmListing(strProjTitle, dateText, adjusted.dblAdjElev, strMarkDesig);
  if (std::string why = ReplaceFileSafely(strBmsFileName, listing); !why.empty())
    return Failure(why);
  return ClosingMessage(adjusted.skipped);
}
