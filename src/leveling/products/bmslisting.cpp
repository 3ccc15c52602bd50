#include "leveling/products/bmslisting.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <type_traits>
#include <string_view>
#include <utility>

#include <emmintrin.h>

#include "leveling/common/jobrules.h"
#include "leveling/common/marksource.h"
#include "leveling/common/owntable.h"
#include "leveling/common/programwide.h"
#include "leveling/common/reporttext.h"
#include "platform/disk.h"
#include "platform/filecalls.h"
#include "platform/fileops.h"
#include "platform/writedoor.h"
#include "platform/largebuffer.h"
#include "platform/lineends.h"
#include "platform/numbertext.h"
#include "platform/oldtext.h"
#include "platform/readonlyfile.h"
#include "platform/replacebytes.h"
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
                  line.substr(first, line.find_last_not_of(' ') + 1 - first) == kHeading;
      if (!counting_) return;
    }
    // A line whose SSN columns are blank (a heading, a rule, an empty
    // line) names no mark. A blank elevation is none, as 0 is in this
    // table (no mark of it is listed).
    const std::string_view ssnText = MidText(line, 7, 4);
    const std::optional<double> taken = TakenValue(ssnText);
    if (!taken) return;
    const double ssn = std::nearbyint(*taken);
    if (!(ssn >= 0 && ssn < kMarkTableSize)) {
      out_.skipped.push_back("line " + std::to_string(lineNo_) + ": SSN " + TrimBlanks(ssnText));
      return;
    }
    out_.dblAdjElev[static_cast<std::size_t>(ssn)] = TakenValue(MidText(line, 16, 9)).value_or(0);
  }
  // Lines passed over unseen: lines before the heading that cannot be it.
  void pass(std::size_t lines) { lineNo_ += lines; }
  bool counting() const { return counting_; }
  AdjustedElevations take() { return std::move(out_); }

  static constexpr std::string_view kHeading = "Adjusted Elevations";

 private:
  AdjustedElevations out_;
  std::size_t lineNo_ = 0;
  bool counting_ = false;
};

// The LFs in `text`, sixteen bytes at a time.
std::size_t CountLineFeeds(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  std::size_t count = 0;
  const __m128i lf = _mm_set1_epi8('\n');
  while (end - p >= 16) {
    // At most 255 blocks into the byte counters before they are added up.
    const char* const stop = p + std::min<std::ptrdiff_t>((end - p) / 16, 255) * 16;
    __m128i sums = _mm_setzero_si128();
    for (; p < stop; p += 16)
      sums = _mm_sub_epi8(sums, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), lf));
    const __m128i halves = _mm_sad_epu8(sums, _mm_setzero_si128());
    count += static_cast<std::size_t>(_mm_cvtsi128_si32(halves)) +
             static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(halves, 8)));
  }
  for (; p < end; ++p) count += *p == '\n';
  return count;
}

// Where `heading` first stands in `text` (npos for nowhere): sixteen places
// at a time, those whose first and tenth characters agree with it compared
// whole.
std::size_t FindHeading(std::string_view text, std::string_view heading) {
  const std::size_t n = text.size(), m = heading.size();
  if (n < m) return std::string_view::npos;
  constexpr std::size_t kSecond = 9;  // "E" of "Adjusted Elevations"
  static_assert(kSecond < ElevationReader::kHeading.size());
  const __m128i first = _mm_set1_epi8(heading[0]), second = _mm_set1_epi8(heading[kSecond]);
  const std::size_t last = n - m;  // the last place it can start
  std::size_t at = 0;
  for (; at + 16 <= last + 1; at += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at + kSecond));
    unsigned mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, second))));
    while (mask != 0) {
      const std::size_t place = at + static_cast<std::size_t>(__builtin_ctz(mask));
      if (std::memcmp(text.data() + place, heading.data(), m) == 0) return place;
      mask &= mask - 1;
    }
  }
  for (; at <= last; ++at)
    if (text[at] == heading[0] && std::memcmp(text.data() + at, heading.data(), m) == 0) return at;
  return std::string_view::npos;
}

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

// The lines of `text` (whole lines, the last ending in an LF, or the file's
// last line) given to the reader. Before the heading, only a line that
// holds the heading's words can be it: the lines before the next one are
// counted, not looked at.
void ReadLinesInto(ElevationReader& reader, std::string_view text) {
  constexpr std::string_view heading = ElevationReader::kHeading;
  while (!reader.counting() && !text.empty()) {
    const std::size_t at = FindHeading(text, heading);
    // The start of the line that holds it (or the end of the text).
    const std::size_t lineStart = at != std::string_view::npos ? text.rfind('\n', at) + 1 : text.size();  // npos + 1 is 0
    reader.pass(CountLineFeeds(text.substr(0, lineStart)));
    text.remove_prefix(lineStart);
    if (text.empty()) return;
    // That line, looked at as usual.
    const std::size_t lf = text.find('\n');
    const std::size_t lineEnd = lf == std::string_view::npos ? text.size() : lf + 1;
    ForEachSplitLine(text.substr(0, lineEnd), [&reader](std::string_view line) { reader.add(line); });
    text.remove_prefix(lineEnd);
  }
  ForEachSplitLine(text, [&reader](std::string_view line) { reader.add(line); });
}

}  // namespace

AdjustedElevations ReadAdjustedElevations(const std::vector<std::string>& lines) {
  ElevationReader reader;
  for (const std::string& line : lines) reader.add(line);
  return reader.take();
}

std::string ReadAdjustedElevationsFile(const std::string& named, AdjustedElevations& adjusted) {
  const std::string path = disk::Find(named);
  const long long length = desio::FileLength(path);
  if (length < 0) return desio::ErrorDescription(errno);
  const int fd = fileio::Open(path, O_RDONLY);
  if (fd < 0) return desio::ErrorDescription(errno);
  // A block at a time (a file up to 1 MB in one) in room of its own, a
  // line the block's end cuts waiting at the front of the room for its rest.
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  std::size_t room = std::clamp<std::size_t>(static_cast<std::size_t>(length) + 1, 4096, kBlock);
  LargeRoom bytes(room);
  room = bytes.capacity();
  std::size_t held = 0;
  ElevationReader reader;
  for (;;) {
    if (held == room) {
      bytes.reserve(2 * room, held);
      room = bytes.capacity();
    }
    const ssize_t got = fileio::ReadBlock(fd, bytes.data() + held, room - held);
    if (got < 0) {
      const int err = errno;
      fileio::Close(fd);
      return desio::ErrorDescription(err);
    }
    if (got == 0) break;
    const std::string_view text(bytes.data(), held + static_cast<std::size_t>(got));
    const std::size_t end = text.rfind('\n');
    if (end == std::string_view::npos) {
      held = text.size();
      continue;
    }
    ReadLinesInto(reader, text.substr(0, end + 1));
    held = text.size() - end - 1;
    std::memmove(bytes.data(), bytes.data() + end + 1, held);
  }
  fileio::Close(fd);
  ReadLinesInto(reader, std::string_view(bytes.data(), held));
  adjusted = reader.take();
  return {};
}

namespace {

// The listing's lines written into a block of fixed size, handed to `put`
// (a std::string_view at a time) whenever it fills and at the end. The
// columns as ReportText lays them out: a text goes right after what stands,
// and a column the line has already passed starts a new line (blank up to
// that column).
template <class Sink>
class ListingWriter {
 public:
  explicit ListingWriter(Sink& put) : put_(put) {}

  // Room for `bytes` more.
  void Room(std::size_t bytes) {
    if (bytes > kBlock - used_) Flush();
    if (bytes > kBlock - used_) {
      large_.clear();  // a line longer than the block: in a text of its own
      inLarge_ = true;
    }
  }
  void Put(std::string_view text) {
    Append(text);
    const std::size_t lf = text.rfind('\n');
    col_ = lf == std::string_view::npos ? col_ + text.size() : text.size() - lf - 1;
  }
  void Tab(std::size_t column) {
    const std::size_t want = column - 1;
    if (col_ > want) EndLine();
    Blanks(want - col_);
    col_ = want;
  }
  void EndLine() {
    Append("\r\n");
    col_ = 0;
  }
  // Ends what Room(…) began.
  void Done() {
    if (inLarge_) {
      put_(std::string_view(large_));
      inLarge_ = false;
    }
  }
  void Flush() {
    if (used_ > 0) put_(std::string_view(block_, used_));
    used_ = 0;
  }

 private:
  static constexpr std::size_t kBlock = 32768;
  void Append(std::string_view text) {
    if (inLarge_) {
      large_ += text;
      return;
    }
    if (!text.empty()) std::memcpy(block_ + used_, text.data(), text.size());
    used_ += text.size();
  }
  void Blanks(std::size_t count) {
    if (inLarge_) {
      large_.append(count, ' ');
      return;
    }
    std::memset(block_ + used_, ' ', count);
    used_ += count;
  }

  Sink& put_;
  char block_[kBlock];
  std::size_t used_ = 0, col_ = 0;
  std::string large_;
  bool inLarge_ = false;
};

// "###0.000" of the value, eight places wide, at `end`'s left: the text's
// first character. (AppendFixedPlaces's text; the general writer's through
// `scratch`.)
std::string_view Elevation(double value, char* end, std::string& scratch) {
  char* begin = nullptr;
  if (FixedPlacesDigits(value, 3, begin, end)) {
    while (end - begin < 8) *--begin = ' ';
    return std::string_view(begin, static_cast<std::size_t>(end - begin));
  }
  scratch.clear();
  AppendFixedPlaces(scratch, value, "###0.000", 3, 8);
  return scratch;
}

// The listing handed to `put` in pieces, in order.
template <class Put>
void LayOutListing(const std::string& title, const std::string& dateText, const std::vector<double>& dblAdjElev,
                   const SsnArray<std::string>& designations, Put&& put) {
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

  ListingWriter<std::remove_reference_t<Put>> out(put);
  out.Room(title.size() + dateText.size() + 128);
  out.Put(title);
  out.EndLine();
  out.EndLine();
  out.Put("DATE: ");
  out.Put(dateText);
  out.EndLine();
  out.EndLine();
  out.Put("SSN");
  out.Tab(7);
  out.Put("DESIGNATION");
  out.Tab(47);
  out.Put("  ELEV-M");
  out.Tab(57);
  out.Put(" ELEV-FT");
  out.EndLine();
  out.EndLine();
  out.Done();
  std::string metresScratch, feetScratch;
  char metresText[32], feetText[32];
  for (const std::size_t i : order) {
    const std::size_t ssn = ssns[i];
    const double elevation = dblAdjElev[ssn];
    const char ssn4[4] = {static_cast<char>('0' + ssn / 1000), static_cast<char>('0' + ssn / 100 % 10),
                          static_cast<char>('0' + ssn / 10 % 10), static_cast<char>('0' + ssn % 10)};
    std::string_view designation = designations[ssn];
    designation = designation.substr(0, designation.find_last_not_of(' ') + 1);
    const std::string_view metres = Elevation(elevation, metresText + sizeof metresText, metresScratch);
    const std::string_view feet = Elevation(elevation * kFeetPerMetre, feetText + sizeof feetText, feetScratch);
    // At most the texts, the blanks up to the columns (twice over where
    // a text ends a line) and three line ends.
    out.Room(4 + designation.size() + metres.size() + feet.size() + 2 * 56 + 6);
    out.Put(std::string_view(ssn4, 4));
    out.Tab(7);
    out.Put(designation);
    out.Tab(47);
    out.Put(metres);
    out.Tab(57);
    out.Put(feet);
    out.EndLine();
    out.Done();
  }
  out.Flush();
}

}  // namespace

std::string AdjustedBmListing(const std::string& title, const std::string& dateText,
                              const std::vector<double>& dblAdjElev,
                              const SsnArray<std::string>& designations) {
  // A mark's line has 64 characters, a designation past column 46 a line
  // of its own besides.
  std::size_t size = title.size() + dateText.size() + 128;
  for (std::size_t ssn = 1; ssn < std::min<std::size_t>(dblAdjElev.size(), kMarkTableSize); ++ssn)
    if (dblAdjElev[ssn] != 0)
      size += 66 + (designations[ssn].size() > 40 ? designations[ssn].size() + 8 : 0);
  std::string text;
  ReserveLarge(text, size);
  LayOutListing(title, dateText, dblAdjElev, designations, [&text](std::string_view piece) { text += piece; });
  return text;
}

std::string CreateAdjustedBmListing(PromptSink& prompts, const std::string& dateText) {
  if (strBmsFileName.empty()) return Failure("No observation file is open.");

  const std::string chosen = prompts.openFile(
      OpenRequest("Open Description File", "DesDirectory",
                  "(Description Files)|*.ha;*.tvl;*.lst;*.des;*.dsc", "dsc"));
  if (chosen.empty()) return {};
  // The project's later writes mean the file read here.
  const std::string descPath = disk::Find(chosen);
  SaveSetting(strProgramTitle, "Settings", "DesDirectory", FolderOf(descPath));
  std::string ext = LowerAscii(ExtensionOf(descPath));
  if (ext.empty()) ext = "dsc";

  if (ext != "des" && ext != "lst" && ext != "tvl" && ext != "ha" && ext != "dsc") return "Invalid Filename!";
  // The designations go into a table of the command's own: the job's mark
  // table, description file and project file name stay as they were.
  const auto table = std::make_unique<OwnMarkTable>();
  std::string message;
  if (std::string why = LoadOwnMarkTable(ext, descPath, *table, message); !why.empty()) return why;
  if (ext == "dsc" && !message.empty()) return message;

  const std::string outPath =
      prompts.openFile(OpenRequest("Create Adjusted BM Listing File", "TvlDirectory",
                                   "Adjustment Files (*.out)|*.out", "out"));
  if (outPath.empty()) return {};
  // Changed while the second dialog was up: what is listed is the file as
  // it is now (one that can no longer be read whole stops here).
  if (!(DiskStateNow(descPath) == table->onDisk)) {
    std::string why = LoadOwnMarkTable(ext, descPath, *table, message);
    if (why.empty() && ext == "dsc") why = message;
    if (!why.empty())
      return why.find(descPath) != std::string::npos ? why : "File " + descPath + " cannot be read.\r\n" + why;
  }

  // The title a job without one would have taken from a project's header.
  const std::string& title = strProjTitle.empty() && ext == "des" ? table->projTitle : strProjTitle;
  std::vector<std::string> skipped;
  if (std::string why =
          WriteAdjustedBmListing(outPath, strBmsFileName, title, dateText, table->strMarkDesig, skipped);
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
  // Straight into the new file, a block at a time, under its lock: the
  // listing is made whole from the adjustment's output.
  FileChange whole;
  if (std::string why = whole.beginWholeOutput(std::filesystem::path(bmsPath)); !why.empty()) return why;
  FileReplacement out{std::filesystem::path(bmsPath)};
  LayOutListing(title, dateText, adjusted.dblAdjElev, designations,
                [&out](std::string_view piece) { out.append(piece); });
  return out.finish();
}
