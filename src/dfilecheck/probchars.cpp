#include "dfilecheck/probchars.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/filecalls.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/readonlyfile.h"
#include "store/pathhelpers.h"
#include "store/projectfileio.h"

namespace fs = std::filesystem;

namespace {

constexpr std::array<const char*, 32> kControlTypes = {
    "Null",            "Start of heading",     "Start of text",    "End of text",
    "Other",           "Other",                "Acknowledge",      "Bell",
    "Backspace",       "Horizontal tab",       nullptr,            "Vertical tab",
    "Form feed",       nullptr,                "Shift out",        "Shift in",
    "Data link escape", "Device control 1",    "Device control 2", "Device control 3",
    "Device control 4", "Negative acknowledge", "Synchronous idic", "End of transmission block",
    "Cancel",          "End of medium",        "Substitute",       "Escape",
    "File separator",  "Group separator",      "Record separator", "Unit separator",
};

// Whether an 8-byte word holds a byte below 32 or above 125: words of plain
// text are passed over whole.
inline bool HasSpecialByte(std::uint64_t w) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  const std::uint64_t below32 = (w - kOnes * 32) & ~w & kHigh;
  const std::uint64_t above125 = (w | (w + kOnes * 2)) & kHigh;
  return (below32 | above125) != 0;
}

// Appends `text` to `line` at 1-based column `col`.
void PutAt(std::string& line, std::size_t col, std::string_view text) {
  if (line.size() < col - 1) line.append(col - 1 - line.size(), ' ');
  else if (!line.empty() && line.size() >= col) line += ' ';
  line += text;
}

class ReportWriter {
 public:
  explicit ReportWriter(const fs::path& scratch)
      : scratch_(scratch), out_(fileio::OpenStream(scratch, "wbx"), &fileio::CloseStream) {
    if (!out_) why_ = desio::ErrorDescription(errno);
    else std::setvbuf(out_.get(), nullptr, _IOFBF, 1 << 20);
  }
  bool ok() const { return why_.empty(); }
  void line(const std::string& text) {
    if (!ok()) return;
    if (std::fwrite(text.data(), 1, text.size(), out_.get()) != text.size() ||
        std::fwrite("\r\n", 1, 2, out_.get()) != 2)
      why_ = desio::ErrorDescription(errno);
  }
  // Flushes and closes; "" or the failure.
  std::string finish() {
    if (ok() && !fileio::SyncStream(out_.get())) why_ = desio::ErrorDescription(errno);
    if (out_ && !fileio::CloseStream(out_.release()) && ok()) why_ = desio::ErrorDescription(errno);
    out_.reset();
    return why_;
  }
  ~ReportWriter() {
    out_.reset();
    std::error_code ec;
    if (!why_.empty()) fs::remove(scratch_, ec);
  }

 private:
  fs::path scratch_;
  std::unique_ptr<std::FILE, bool (*)(std::FILE*)> out_;
  std::string why_;
};

}  // namespace

std::string_view ProblemCharacterType(unsigned char byte) {
  if (byte < 32) return kControlTypes[byte] ? kControlTypes[byte] : "";
  if (byte < 126) return "";
  if (byte == 126) return "Other";
  if (byte == 127) return "Delete";
  if (byte == 176) return "Degree symbol";
  return "Extended ASCII character";
}

std::string ProblemReportPath(const std::string& path) { return StripExtension(path) + "-rpt.txt"; }

std::string FindProblemCharacters(const std::string& path, const std::string& reportPath,
                                  const ScanProgress& progress) {
  ReadOnlyFile file;
  if (std::string why = file.open(path, &desio::ErrorDescription); !why.empty()) return why;
  const std::string_view bytes = file.bytes();

  const fs::path scratch = ScratchPathBeside(reportPath);
  ReportWriter report(scratch);
  std::string text;
  PutAt(text, 1, "Character#");
  PutAt(text, 14, "Line#");
  PutAt(text, 25, "Column#");
  PutAt(text, 34, "ASCII#");
  PutAt(text, 42, "Character Type");
  report.line(text);

  long long crs = 0, lfs = 0, nuls = 0, line = 1;
  std::size_t lineStart = 0;  // index of the current line's first byte
  const auto one = [&](std::size_t i) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b == '\n') {
      ++lfs;
      ++line;
      lineStart = i + 1;
      return;
    }
    if (b == '\r') {
      ++crs;
      return;
    }
    const std::string_view type = ProblemCharacterType(b);
    if (type.empty()) return;
    if (b == 0) ++nuls;
    text.clear();
    PutAt(text, 1, std::to_string(i + 1));
    PutAt(text, 14, std::to_string(line));
    PutAt(text, 25, std::to_string(i - lineStart + 1));
    PutAt(text, 34, std::to_string(b));
    PutAt(text, 42, type);
    report.line(text);
  };

  constexpr std::size_t kBlock = 1 << 18;
  const std::size_t size = bytes.size();
  for (std::size_t from = 0; from < size && report.ok(); from += kBlock) {
    const std::size_t to = std::min(size, from + kBlock);
    std::size_t i = from;
    for (; i + 8 <= to; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, bytes.data() + i, 8);
      if (!HasSpecialByte(w)) continue;
      for (std::size_t k = i; k < i + 8; ++k) one(k);
    }
    for (; i < to; ++i) one(i);
    if (progress && to / 1000 > from / 1000) progress(static_cast<long long>(to / 1000 - from / 1000));
  }

  report.line("");
  const auto count = [&](long long n, const char* what) {
    text.clear();
    PutAt(text, 1, FormatNumber(static_cast<double>(n), "###,###,##0"));
    PutAt(text, 13, what);
    report.line(text);
  };
  count(static_cast<long long>(size), "Characters checked.");
  count(crs, "Carriage returns found.");
  count(lfs, "Linefeeds found.");
  count(nuls, "Nulls found.");
  if (crs == 0) report.line(lfs == 0 ? "This may be a binary file." : "This is a UNIX file.");
  else if (crs == lfs) report.line("This is a DOS file.");
  else if (lfs == 0) report.line("This is a MAC file.");
  else report.line("This file is not a text file or file is corrupted.");

  if (std::string why = report.finish(); !why.empty()) return why;
  if (std::string why = ReplaceFileWith(reportPath, scratch, OldVersion::Delete); !why.empty()) {
    std::error_code ec;
    fs::remove(scratch, ec);
    return why;
  }
  return {};
}
