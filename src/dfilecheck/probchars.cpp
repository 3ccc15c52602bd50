#include "dfilecheck/probchars.h"

#include <fcntl.h>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include <array>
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
#include "platform/writedoor.h"
#include "platform/oldtext.h"
#include "platform/readonlyfile.h"
#include "store/pathhelpers.h"
#include "store/projectfileio.h"
#include "platform/disk.h"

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
    // glibc keeps its own small buffer when setvbuf gets no buffer of ours.
    else std::setvbuf(out_.get(), buffer_.data(), _IOFBF, buffer_.size());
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
    if (!why_.empty()) disk::RemoveQuietly(scratch_);
  }

 private:
  fs::path scratch_;
  std::vector<char> buffer_ = std::vector<char>(1 << 20);  // outlives out_
  std::unique_ptr<std::FILE, bool (*)(std::FILE*)> out_;
  std::string why_;
};

// The plain runs: each passes over plain text from p[i] in steps of 64
// bytes, counting its CRs and LFs, and stops at the first step holding a
// listed byte (a control byte other than CR and LF, or a byte above 125) or
// where fewer than 64 bytes are left. Returns where it stopped.
struct LineEndCounts {
  long long crs = 0, lfs = 0;
};

#if defined(__SSE2__)
inline long long LaneSum(__m128i v) {
  const __m128i s = _mm_sad_epu8(v, _mm_setzero_si128());
  return static_cast<long long>(_mm_cvtsi128_si32(s)) + _mm_extract_epi16(s, 4);
}

std::size_t PlainRunSse2(const char* p, std::size_t i, std::size_t n, LineEndCounts& counts) {
  const __m128i zero = _mm_setzero_si128(), below = _mm_set1_epi8(32), above = _mm_set1_epi8(125),
                lfByte = _mm_set1_epi8('\n'), crByte = _mm_set1_epi8('\r');
  while (i + 64 <= n) {
    // Counted in byte lanes, at most 4 a lane per step: summed every 63 steps.
    __m128i lfLanes = zero, crLanes = zero;
    for (int steps = 0; steps < 63 && i + 64 <= n; ++steps, i += 64) {
      __m128i listed = zero, lf = zero, cr = zero;
      for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16 * k));
        // Signed compares: bytes from 128 up are negative, so below 32 too.
        const __m128i special = _mm_or_si128(_mm_cmplt_epi8(v, below), _mm_cmpgt_epi8(v, above));
        const __m128i isLf = _mm_cmpeq_epi8(v, lfByte), isCr = _mm_cmpeq_epi8(v, crByte);
        listed = _mm_or_si128(listed, _mm_andnot_si128(_mm_or_si128(isLf, isCr), special));
        lf = _mm_sub_epi8(lf, isLf);
        cr = _mm_sub_epi8(cr, isCr);
      }
      if (_mm_movemask_epi8(listed) != 0) {
        counts.lfs += LaneSum(lfLanes);
        counts.crs += LaneSum(crLanes);
        return i;
      }
      lfLanes = _mm_add_epi8(lfLanes, lf);
      crLanes = _mm_add_epi8(crLanes, cr);
    }
    counts.lfs += LaneSum(lfLanes);
    counts.crs += LaneSum(crLanes);
  }
  return i;
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define PV_PLAIN_RUN_AVX2 1
__attribute__((target("avx2"))) inline long long LaneSum(__m256i v) {
  const __m256i s = _mm256_sad_epu8(v, _mm256_setzero_si256());
  return _mm256_extract_epi64(s, 0) + _mm256_extract_epi64(s, 1) + _mm256_extract_epi64(s, 2) +
         _mm256_extract_epi64(s, 3);
}

__attribute__((target("avx2"))) std::size_t PlainRunAvx2(const char* p, std::size_t i, std::size_t n,
                                                          LineEndCounts& counts) {
  const __m256i zero = _mm256_setzero_si256(), below = _mm256_set1_epi8(32),
                above = _mm256_set1_epi8(125), lfByte = _mm256_set1_epi8('\n'),
                crByte = _mm256_set1_epi8('\r');
  while (i + 64 <= n) {
    __m256i lfLanes = zero, crLanes = zero;  // at most 2 a lane per step
    for (int steps = 0; steps < 127 && i + 64 <= n; ++steps, i += 64) {
      const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
      const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 32));
      const __m256i aLf = _mm256_cmpeq_epi8(a, lfByte), aCr = _mm256_cmpeq_epi8(a, crByte);
      const __m256i bLf = _mm256_cmpeq_epi8(b, lfByte), bCr = _mm256_cmpeq_epi8(b, crByte);
      const __m256i aSpecial =
          _mm256_or_si256(_mm256_cmpgt_epi8(below, a), _mm256_cmpgt_epi8(a, above));
      const __m256i bSpecial =
          _mm256_or_si256(_mm256_cmpgt_epi8(below, b), _mm256_cmpgt_epi8(b, above));
      const __m256i listed =
          _mm256_or_si256(_mm256_andnot_si256(_mm256_or_si256(aLf, aCr), aSpecial),
                          _mm256_andnot_si256(_mm256_or_si256(bLf, bCr), bSpecial));
      if (!_mm256_testz_si256(listed, listed)) {
        counts.lfs += LaneSum(lfLanes);
        counts.crs += LaneSum(crLanes);
        return i;
      }
      lfLanes = _mm256_sub_epi8(_mm256_sub_epi8(lfLanes, aLf), bLf);
      crLanes = _mm256_sub_epi8(_mm256_sub_epi8(crLanes, aCr), bCr);
    }
    counts.lfs += LaneSum(lfLanes);
    counts.crs += LaneSum(crLanes);
  }
  return i;
}
#endif

using PlainRunFn = std::size_t (*)(const char*, std::size_t, std::size_t, LineEndCounts&);

// The widest pass this processor runs; nullptr where there is none (the
// scan then visits every byte).
PlainRunFn PlainRun() {
#if defined(PV_PLAIN_RUN_AVX2)
  if (__builtin_cpu_supports("avx2")) return &PlainRunAvx2;
#endif
#if defined(__SSE2__)
  return &PlainRunSse2;
#else
  return nullptr;
#endif
}

}  // namespace

std::string_view ProblemCharacterType(unsigned char byte) {
  if (byte < 32) return kControlTypes[byte] ? kControlTypes[byte] : "";
  if (byte < 126) return "";
  if (byte == 126) return "Other";
  if (byte == 127) return "Delete";
  if (byte == 176) return "Degree symbol";
  return "Extended ASCII character";
}

std::string ProblemReportPath(const std::string& path) { return FileOnDisk(StripExtension(path) + "-rpt.txt"); }

std::string FindProblemCharacters(const std::string& path, const std::string& reportPath,
                                  const ScanProgress& progress) {
  // A failure names the file and the step.
  const auto reading = [&](int err) { return "Unable to read " + path + ": " + desio::ErrorDescription(err); };
  const long long length = desio::FileLength(path);
  if (length < 0) return reading(errno);
  const int in = disk::OpenFile(path, O_RDONLY);
  if (in < 0) return reading(errno);
  struct CloseInput {
    int fd;
    ~CloseInput() { ::close(fd); }
  } closeInput{in};

  // The report is made whole from the file scanned: its lock from before its
  // new version is begun to the replacement; its old lines, shown by a
  // viewer or not, are no reading of this write.
  FileChange out;
  if (std::string why = out.beginWholeOutput(reportPath); !why.empty()) return why;
  const fs::path scratch = ScratchPathBeside(reportPath);
  ReportWriter report(scratch);
  std::string text;
  PutAt(text, 1, "Character#");
  PutAt(text, 14, "Line#");
  PutAt(text, 25, "Column#");
  PutAt(text, 34, "ASCII#");
  PutAt(text, 42, "Character Type");
  report.line(text);

  long long crs = 0, lfs = 0, nuls = 0;  // the line of a byte is lfs + 1 at that byte
  std::uint64_t lineStart = 0;  // file offset of the current line's first byte
  // The byte at file offset `at`.
  const auto one = [&](unsigned char b, std::uint64_t at) {
    if (b == '\n') {
      ++lfs;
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
    PutAt(text, 14, std::to_string(lfs + 1));
    PutAt(text, 25, std::to_string(at - lineStart + 1));
    PutAt(text, 34, std::to_string(b));
    PutAt(text, 42, type);
    report.line(text);
  };

  // Blocks small enough to stay in the processor's cache while scanned.
  constexpr std::size_t kBlock = 256 << 10;
  const std::unique_ptr<char[]> block(new char[kBlock]);
  static const PlainRunFn plainRun = PlainRun();
  std::uint64_t size = 0;  // bytes read so far
  while (report.ok()) {
    const ssize_t got = fileio::ReadBlock(in, block.get(), kBlock);
    if (got < 0) return reading(errno);
    if (got == 0) break;
    const std::size_t n = static_cast<std::size_t>(got);
    const char* p = block.get();
    std::size_t i = 0;
    // Line ends in p[settled, i) are counted but lineStart does not follow
    // them yet: it is brought up to date only where a byte is listed.
    std::size_t settled = 0;
    const auto settle = [&](std::size_t to) {
      if (to <= settled) return;
      if (const void* lf = ::memrchr(p + settled, '\n', to - settled))
        lineStart = size + static_cast<std::size_t>(static_cast<const char*>(lf) - p) + 1;
      settled = to;
    };
    if (plainRun) {
      // Plain text is passed over 64 bytes at a time; only a step holding a
      // listed byte is visited byte by byte.
      for (;;) {
        LineEndCounts counted;
        i = plainRun(p, i, n, counted);
        crs += counted.crs;
        lfs += counted.lfs;
        if (i + 64 > n) break;
        settle(i);
        for (const std::size_t end = i + 64; i < end; ++i)
          if (const unsigned char b = static_cast<unsigned char>(p[i]); b < 32 || b > 125) one(b, size + i);
        settled = i;
      }
    }
    settle(i);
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
    disk::RemoveQuietly(scratch);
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
