#include "leveling/products/bmslisting.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <cstring>
#include <string_view>
#include <utility>

#include "leveling/common/programwide.h"
#include "leveling/common/reporttext.h"
#include "platform/fileops.h"
#include "platform/lineends.h"
#include "platform/numbertext.h"
#include "platform/oldtext.h"
#include "platform/readonlyfile.h"
#include "platform/settings.h"
#include "projectforms/projectheader.h"
#include "store/anglehelpers.h"
#include "store/charcodeorder.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/projectfileio.h"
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

namespace {

// Takes the elevations from an adjustment output's lines, one at a time.
class ElevationReader {
 public:
  void add(std::string_view line) {
    ++lineNo_;
    if (!counting_) {
      // The heading, blanks around it allowed.
      const std::size_t first = line.find_first_not_of(' ');
      counting_ = first != std::string_view::npos &&
                  line.substr(first, line.find_last_not_of(' ') + 1 - first) == "Adjusted Elevations";
      if (!counting_) return;
    }
    const std::string_view ssnText = MidText(line, 7, 4);
    const double ssn = std::nearbyint(Val(ssnText));
    if (!(ssn >= 0 && ssn < kMarkTableSize)) {
      out_.skipped.push_back("line " + std::to_string(lineNo_) + ": SSN " + TrimBlanks(ssnText));
      return;
    }
    out_.dblAdjElev[static_cast<std::size_t>(ssn)] = Val(MidText(line, 16, 9));
  }
  AdjustedElevations take() { return std::move(out_); }

 private:
  AdjustedElevations out_;
  std::size_t lineNo_ = 0;
  bool counting_ = false;
};

// Each line of `text` as SplitLines gives it, without a copy: an LF ends a
// line and the one CR before it goes; other CRs stay; the text after the
// last LF is a line when it is not empty.
template <class Visit>
void ForEachSplitLine(std::string_view text, Visit&& visit) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) {
      visit(text.substr(start));
      return;
    }
    std::size_t len = lf - start;
    if (len > 0 && text[lf - 1] == '\r') --len;
    visit(text.substr(start, len));
    start = lf + 1;
  }
}

}  // namespace

AdjustedElevations ReadAdjustedElevations(const std::vector<std::string>& lines) {
  ElevationReader reader;
  for (const std::string& line : lines) reader.add(line);
  return reader.take();
}

std::string ReadAdjustedElevationsFile(const std::string& path, AdjustedElevations& adjusted) {
  const long long length = desio::FileLength(path);
  if (length < 0) return desio::ErrorDescription(errno);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return desio::ErrorDescription(errno);
  // A block at a time (a file up to 1 MB in one) in room of the heap's, a
  // line the block's end cuts waiting at the front of the room for its rest.
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  std::size_t room = std::clamp<std::size_t>(static_cast<std::size_t>(length) + 1, 4096, kBlock);
  std::unique_ptr<char[]> bytes(new char[room]);
  std::size_t held = 0;
  ElevationReader reader;
  auto visit = [&reader](std::string_view line) { reader.add(line); };
  for (;;) {
    if (held == room) {
      std::unique_ptr<char[]> larger(new char[2 * room]);
      std::memcpy(larger.get(), bytes.get(), held);
      bytes = std::move(larger);
      room *= 2;
    }
    const ssize_t got = fileio::ReadBlock(fd, bytes.get() + held, room - held);
    if (got < 0) {
      const int err = errno;
      ::close(fd);
      return desio::ErrorDescription(err);
    }
    if (got == 0) break;
    const std::string_view text(bytes.get(), held + static_cast<std::size_t>(got));
    const std::size_t end = text.rfind('\n');
    if (end == std::string_view::npos) {
      held = text.size();
      continue;
    }
    ForEachSplitLine(text.substr(0, end + 1), visit);
    held = text.size() - end - 1;
    std::memmove(bytes.get(), bytes.get() + end + 1, held);
  }
  ::close(fd);
  ForEachSplitLine(std::string_view(bytes.get(), held), visit);
  adjusted = reader.take();
  return {};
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

  std::vector<std::string> skipped;
  if (std::string why = WriteAdjustedBmListing(outPath, strBmsFileName, strProjTitle, dateText, strMarkDesig, skipped);
      !why.empty())
    return Failure(why);
  return ClosingMessage(skipped);
}

std::string WriteAdjustedBmListing(const std::string& outPath, const std::string& bmsPath, const std::string& title,
                                   const std::string& dateText, const SsnArray<std::string>& designations,
                                   std::vector<std::string>& skipped) {
  AdjustedElevations adjusted;
  if (std::string why = ReadAdjustedElevationsFile(outPath, adjusted); !why.empty()) return why;
  skipped = std::move(adjusted.skipped);
  const std::string listing = AdjustedBmListing(title, dateText, adjusted.dblAdjElev, designations);
  return ReplaceFileSafely(bmsPath, listing);
}
