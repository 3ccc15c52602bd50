/*
 * Tells a file's kind from its bytes and rewrites DOS and Unix line ends in place. The four
 * converters share one course: take the write lock, read, see whether anything needs changing, and
 * only then put the complete new content in place. Text files are held whole in memory, while
 * DosToUnix and UnixToDos pass a D-file by name through ConvertStream, block by block, into a
 * scratch file. An empty string means success at each stage, also for a file left alone.
 */
#include "dfilecheck/lineconvert.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/filecalls.h"
#include "platform/fileops.h"
#include "platform/lineends.h"
#include "platform/readonlyfile.h"
#include "platform/writelock.h"
#include "store/descrecord.h"
#include "store/pathhelpers.h"
#include "store/projectfileio.h"
#include "platform/disk.h"

namespace fs = std::filesystem;

std::string FileKind(const std::string& path) {
  if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".dsc") == 0) {
    return disk::IsFile(path) ? kFileKindBinary : kFileKindError;
  }
  std::string bytes;
  if (!ReadWholeFile(path, bytes).empty()) return kFileKindError;
  if (bytes.empty()) return kFileKindUndetermined;
  if (bytes.find('\0') != std::string::npos) return kFileKindBinary;
  // CR is looked for before LF, so mixed line ends count as DOS. With the two tests swapped, an
  // ordinary CR LF file would come out as Unix.
  if (bytes.find('\r') != std::string::npos) return kFileKindDos;
  if (bytes.find('\n') != std::string::npos) return kFileKindUnix;
  return kFileKindBinary;
}

bool IsFixedRecordFile(const std::string& path) {
  const std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) {
    // Only the name after the last slash is searched for a dot, so "/jobs.des/notes" has no
    // extension here and goes on to the content tests.
    std::string ext = name.substr(dot + 1);
    for (char& c : ext) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    for (const char* known : {"des", "dsc", "hgz", "hgz88", "lvl"})
      if (ext == known) return true;
  }
  std::string bytes;
  if (!ReadWholeFile(path, bytes).empty() || bytes.empty()) return false;
  // A project: whole records, each closed by its "@".
  if (bytes.size() % kDescRecordLength == 0) {
    // With records of 12,775 bytes the closing bytes sit at offsets 12,774, 25,549 and so on. The
    // file is not empty here, so at least one of them is looked at.
    bool closed = true;
    for (std::size_t end = kDescRecordLength - 1; end < bytes.size() && closed; end += kDescRecordLength)
      closed = bytes[end] == '@';
    if (closed) return true;
  }
  // Numbered records: six digits, "*", a two-character code, "*".
  if (bytes.size() >= 10 && bytes[6] == '*' && bytes[9] == '*')
    return std::all_of(bytes.begin(), bytes.begin() + 6, [](char c) { return c >= '0' && c <= '9'; });
  return false;
}

namespace {

// An LF at offset 0 has nothing before it and counts as bare. In CR LF LF the second LF follows an
// LF, so it is bare too.
bool HasBareLf(const std::string& bytes) {
  for (std::size_t i = bytes.find('\n'); i != std::string::npos; i = bytes.find('\n', i + 1))
    if (i == 0 || bytes[i - 1] != '\r') return true;
  return false;
}

bool RuleTakes(LineEndRule rule, const std::string& bytes) {
  if (rule == LineEndRule::AnyBareLf) return bytes.find('\0') == std::string::npos && HasBareLf(bytes);
  if (bytes.find('\r') != std::string::npos || bytes.find('\n') == std::string::npos) return false;
  // A project header such as "DN01.02.03" has its points at offsets 4 and 7 and is refused here,
  // before ToCrLf could shift its fixed columns.
  return !(bytes.size() >= 8 && bytes[0] == 'D' && bytes[4] == '.' && bytes[7] == '.');
}

// The text without any CR.
std::string WithoutCr(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t from = 0;;) {
    const std::size_t cr = bytes.find('\r', from);
    // For "A\r\nB\r" the runs are "A", then LF and "B", then an empty one: `from` has reached the
    // size by then, which append accepts.
    out.append(bytes, from, cr == std::string::npos ? std::string::npos : cr - from);
    if (cr == std::string::npos) return out;
    from = cr + 1;
  }
}

// A D-file by name for the Convert commands: the path's last three
// characters, in any case, are "dsc".
bool IsDFileByName(const std::string& path) {
  // No dot is asked for, so "olddsc" is a D-file here, although FileKind would read it and judge
  // its bytes.
  if (path.size() < 3) return false;
  std::string tail = path.substr(path.size() - 3);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == "dsc";
}

enum class StreamTo { Unix, Dos };

// Converts `path` block by block into a scratch file beside it and puts that
// in place (the old file deleted). A file the conversion leaves as it was is
// not rewritten.
// A failure names the user's file and the step ("Unable to read <file>: ...",
// "Unable to write <file>: ..."), never the scratch file.
std::string ConvertStream(const std::string& path, StreamTo to, const ConvertProgress& progress) {
  const auto reading = [&](int err) { return "Unable to read " + path + ": " + desio::ErrorDescription(err); };
  const auto writing = [&](int err) { return "Unable to write " + path + ": " + desio::ErrorDescription(err); };
  const int in = disk::OpenFile(path, O_RDONLY);
  if (in < 0) return reading(errno);
  const fs::path scratch = ScratchPathBeside(path);
  // O_EXCL makes an existing file of the scratch name a failure instead of overwriting it.
  const int out = fileio::Open(scratch, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (out < 0) {
    // Saved at once, because the ::close below may set errno anew.
    const int e = errno;
    ::close(in);
    return writing(e);
  }
  constexpr std::size_t kBlock = 1 << 20;
  std::vector<char> buf(kBlock);
  // Twice the block size, since a block of nothing but LFs doubles on the way to DOS. A smaller
  // buffer would be overrun.
  std::vector<char> conv(2 * kBlock);
  bool changed = false;
  std::string why;
  for (;;) {
    // Each block converts without its neighbours: dropping CRs and writing one before each LF
    // needs no look back, so a CR LF pair split between two blocks still comes out right.
    const ssize_t n = fileio::ReadBlock(in, buf.data(), buf.size());
    if (n < 0) {
      why = reading(errno);
      break;
    }
    if (n == 0) break;
    char* o = conv.data();
    if (to == StreamTo::Unix) {
      // The runs between CRs are copied whole.
      const char* p = buf.data();
      const char* const end = p + n;
      while (p != end) {
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)));
        const char* stop = cr ? cr : end;
        std::memcpy(o, p, static_cast<std::size_t>(stop - p));
        o += stop - p;
        if (!cr) break;
        changed = true;
        p = cr + 1;
      }
    } else {
      for (const char *p = buf.data(), *end = p + n; p != end; ++p) {
        const char c = *p;
        // A CR is dropped even before an LF, whose own branch writes a new one. A pair thus stays
        // a pair and does not grow to CR CR LF.
        if (c == '\r') {
          changed = true;
          continue;
        }
        if (c == '\n') {
          changed = true;
          *o++ = '\r';
        }
        *o++ = c;
      }
    }
    if (!fileio::Write(out, conv.data(), static_cast<std::size_t>(o - conv.data()))) {
      why = writing(errno);
      break;
    }
    // Counts the bytes read, not those written, so the steps add up to the old file's size in both
    // directions.
    if (progress) progress(n);
  }
  ::close(in);
  // Unchanged output is about to be removed, so it is not synced. The close is checked in either
  // case, but the first failure is the one kept.
  if (why.empty() && changed && !fileio::Sync(out)) why = writing(errno);
  if (!fileio::Close(out) && why.empty()) why = writing(errno);
  if (!why.empty() || !changed) {
    disk::RemoveQuietly(scratch);
    return why;
  }
  why = ReplaceFileWith(path, scratch, OldVersion::Delete);
  if (!why.empty()) disk::RemoveQuietly(scratch);
  return why;
}

}  // namespace

void UnixToDosFile(const std::string& path, std::string& errMsg, LineEndRule rule, bool* converted) {
  errMsg.clear();
  // Set before the first return, so a refused lock, a failed read and a file the rule does not
  // take all leave it false.
  if (converted) *converted = false;
  // The file is this writer's from its reading to its replacement.
  FileWriteLock lock;
  if (errMsg = lock.take(FileOnDisk(fs::path(path))); !errMsg.empty()) return;
  std::string bytes;
  if (std::string why = ReadWholeFile(path, bytes); !why.empty()) {
    errMsg = why;
    return;
  }
  if (!RuleTakes(rule, bytes)) return;
  errMsg = ReplaceFileSafely(fs::path(path), ToCrLf(bytes), OldVersion::Delete);
  if (errMsg.empty() && converted) *converted = true;
}

void DosToUnixFile(const std::string& path, std::string& errMsg) {
  errMsg.clear();
  // The file is this writer's from its reading to its replacement.
  FileWriteLock lock;
  if (errMsg = lock.take(FileOnDisk(fs::path(path))); !errMsg.empty()) return;
  std::string bytes;
  if (std::string why = ReadWholeFile(path, bytes); !why.empty()) {
    errMsg = why;
    return;
  }
  if (bytes.find('\r') == std::string::npos) return;
  errMsg = ReplaceFileSafely(fs::path(path), WithoutCr(bytes), OldVersion::Delete);
}

void DosToUnix(const std::string& path, std::string& errMsg, const ConvertProgress& progress) {
  errMsg.clear();
  if (IsReadOnlyFile(path)) {
    errMsg = path + kMsgReadOnlySuffix;
    return;
  }
  // The file is this writer's from its reading to its replacement.
  FileWriteLock lock;
  if (errMsg = lock.take(FileOnDisk(fs::path(path))); !errMsg.empty()) return;
  if (IsDFileByName(path)) {
    errMsg = ConvertStream(path, StreamTo::Unix, progress);
    return;
  }
  std::string bytes;
  if (std::string why = ReadWholeFile(path, bytes); !why.empty()) {
    // The reason gets the step and the path in front here; DosToUnixFile passes it on as it is.
    errMsg = "Unable to read " + path + ": " + why;
    return;
  }
  if (bytes.find('\r') == std::string::npos) return;
  errMsg = ReplaceFileSafely(fs::path(path), WithoutCr(bytes), OldVersion::Delete);
}

void UnixToDos(const std::string& path, std::string& errMsg, const ConvertProgress& progress) {
  errMsg.clear();
  if (IsReadOnlyFile(path)) {
    errMsg = kMsgFileReadOnly;
    return;
  }
  // The file is this writer's from its reading to its replacement.
  FileWriteLock lock;
  if (errMsg = lock.take(FileOnDisk(fs::path(path))); !errMsg.empty()) return;
  if (IsDFileByName(path)) {
    errMsg = ConvertStream(path, StreamTo::Dos, progress);
    return;
  }
  std::string bytes;
  if (std::string why = ReadWholeFile(path, bytes); !why.empty()) {
    errMsg = "Unable to read " + path + ": " + why;
    return;
  }
  // Lone CRs without an LF are left alone; going on would run all the lines together.
  if (bytes.find('\n') == std::string::npos) return;
  // The CRs go first, so ToCrLf meets only bare LFs: "a\rb\r\nc\n" becomes "ab\nc\n" and then
  // "ab\r\nc\r\n".
  const std::string dos = ToCrLf(WithoutCr(bytes));
  if (dos == bytes) return;
  errMsg = ReplaceFileSafely(fs::path(path), dos, OldVersion::Delete);
}
