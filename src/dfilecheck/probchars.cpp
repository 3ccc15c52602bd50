#include "dfilecheck/probchars.h"

#include <fcntl.h>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/filecalls.h"
#include "platform/fileops.h"
#include "platform/settings.h"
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

// Masks of 16 bytes (bit i for byte i): the bytes below 32 or above 125
// (the ones counted or listed), and the bytes equal to one value. Blocks of
// plain text have none of the first and are passed over whole.
inline unsigned SpecialBytes16(const char* p) {
#if defined(__SSE2__)
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // Signed compares: bytes from 128 up are negative, so below 32 too.
  return static_cast<unsigned>(_mm_movemask_epi8(
      _mm_or_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(32)), _mm_cmpgt_epi8(v, _mm_set1_epi8(125)))));
#else
  unsigned mask = 0;
  for (int i = 0; i < 16; ++i)
    if (const unsigned char b = static_cast<unsigned char>(p[i]); b < 32 || b > 125) mask |= 1u << i;
  return mask;
#endif
}

inline unsigned ByteMask16(const char* p, char c) {
#if defined(__SSE2__)
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c))));
#else
  unsigned mask = 0;
  for (int i = 0; i < 16; ++i)
    if (p[i] == c) mask |= 1u << i;
  return mask;
#endif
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
  // A failure names the file and the step.
  const auto reading = [&](int err) { return "Unable to read " + path + ": " + desio::ErrorDescription(err); };
  const long long length = desio::FileLength(path);
  if (length < 0) return reading(errno);
  const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return reading(errno);
  struct CloseInput {
    int fd;
    ~CloseInput() { ::close(fd); }
  } closeInput{in};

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
  std::uint64_t lineStart = 0;  // file offset of the current line's first byte
  // The byte at file offset `at`.
  const auto one = [&](unsigned char b, std::uint64_t at) {
    if (b == '\n') {
      ++lfs;
      ++line;
      lineStart = at + 1;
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
    PutAt(text, 1, std::to_string(at + 1));
    PutAt(text, 14, std::to_string(line));
    PutAt(text, 25, std::to_string(at - lineStart + 1));
    PutAt(text, 34, std::to_string(b));
    PutAt(text, 42, type);
    report.line(text);
  };

  constexpr std::size_t kBlock = 1 << 20;
  std::vector<char> buf(kBlock);
  std::uint64_t size = 0;  // bytes read so far
  while (report.ok()) {
    const ssize_t got = fileio::ReadBlock(in, buf.data(), buf.size());
    if (got < 0) return reading(errno);
    if (got == 0) break;
    const std::size_t n = static_cast<std::size_t>(got);
    const char* p = buf.data();
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
      const unsigned special = SpecialBytes16(p + i);
      if (special == 0) continue;
      const unsigned lf = ByteMask16(p + i, '\n'), cr = ByteMask16(p + i, '\r');
      if ((special & ~(lf | cr)) == 0) {
        // Only line ends: counted without visiting them.
        crs += std::popcount(cr);
        if (lf != 0) {
          lfs += std::popcount(lf);
          line += std::popcount(lf);
          lineStart = size + i + static_cast<std::uint64_t>(std::bit_width(lf));
        }
        continue;
      }
      for (unsigned mask = special; mask != 0; mask &= mask - 1) {
        const std::size_t k = i + static_cast<std::size_t>(std::countr_zero(mask));
        one(static_cast<unsigned char>(p[k]), size + k);
      }
    }
    for (; i < n; ++i)
      if (const unsigned char b = static_cast<unsigned char>(p[i]); b < 32 || b > 125) one(b, size + i);
    if (progress && (size + n) / 1000 > size / 1000)
      progress(static_cast<long long>((size + n) / 1000 - size / 1000));
    size += n;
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

  if (std::string why = report.finish(); !why.empty()) return "Unable to write " + reportPath + ": " + why;
  if (std::string why = ReplaceFileWith(reportPath, scratch, OldVersion::Delete); !why.empty()) {
    std::error_code ec;
    fs::remove(scratch, ec);
    return why;
  }
  return {};
}

FileDialogRequest ProblemFileDialog(const std::string& programTitle) {
  FileDialogRequest req;
  req.title = "Open Text File";
  req.filter =
      "Text Files (*.txt;*.dat;*.rpt)|*.txt;*.dat;*.rpt|Unified Description Files (*.ha;*.lst)|"
      "*.ha;*.lst|All Files (*.*)|*.*";
  req.fileName = GetSetting(programTitle, "Settings", "LastDesFullName", "");
  req.folder = GetSetting(programTitle, "Settings", "LastDesDirectory", "");
  req.defaultExt = "txt";
  return req;
}
