#include "platform/recovery.h"

#include <bit>

#include "platform/disk.h"
#include "platform/filecalls.h"
#include "platform/fileset.h"
#include "platform/programstate.h"
#include "platform/readonlyfile.h"
#include "platform/userturn.h"
#include "platform/prompts.h"
#include "platform/writelock.h"

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

// ---- the digest ----------------------------------------------------------------

namespace {

constexpr std::uint64_t kP1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kP2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kP3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kP4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t kP5 = 0x27D4EB2F165667C5ULL;

std::uint64_t Rotl(std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

// Eight bytes as a little-endian number: one load where the machine is
// little-endian (the digest of a byte run every undo file holds must not
// change with the build, only get faster).
std::uint64_t Load64(const unsigned char* p) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  } else {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
  }
}

std::uint64_t Round(std::uint64_t acc, std::uint64_t in) {
  acc += in * kP2;
  acc = Rotl(acc, 31);
  return acc * kP1;
}

std::uint64_t Merge(std::uint64_t acc, std::uint64_t lane) {
  acc ^= Round(0, lane);
  return acc * kP1 + kP4;
}

}  // namespace

ContentDigest::ContentDigest() : lanes_{kP1 + kP2, kP2, 0, 0 - kP1}, held_{} {}

void ContentDigest::block(const unsigned char* p) {
  for (int i = 0; i < 4; ++i) lanes_[i] = Round(lanes_[i], Load64(p + 8 * i));
}

void ContentDigest::add(const char* data, std::size_t size) {
  const auto* p = reinterpret_cast<const unsigned char*>(data);
  total_ += size;
  if (heldCount_ > 0) {
    const std::size_t take = std::min(size, sizeof held_ - heldCount_);
    std::memcpy(held_ + heldCount_, p, take);
    heldCount_ += take;
    p += take;
    size -= take;
    if (heldCount_ < sizeof held_) return;
    block(held_);
    heldCount_ = 0;
  }
  for (; size >= 32; p += 32, size -= 32) block(p);
  std::memcpy(held_, p, size);
  heldCount_ = size;
}

std::uint64_t ContentDigest::value() const {
  std::uint64_t h = total_ >= 32 ? Rotl(lanes_[0], 1) + Rotl(lanes_[1], 7) + Rotl(lanes_[2], 12) + Rotl(lanes_[3], 18)
                                 : lanes_[2] + kP5;
  if (total_ >= 32)
    for (const std::uint64_t lane : lanes_) h = Merge(h, lane);
  h += total_;
  const unsigned char* p = held_;
  std::size_t n = heldCount_;
  for (; n >= 8; p += 8, n -= 8) h = Rotl(h ^ Round(0, Load64(p)), 27) * kP1 + kP4;
  for (; n > 0; ++p, --n) h = Rotl(h ^ (*p * kP5), 11) * kP1;
  h ^= h >> 33;
  h *= kP2;
  h ^= h >> 29;
  h *= kP3;
  h ^= h >> 32;
  return h;
}

bool DigestOfFile(const fs::path& path, std::uint64_t& digest, long long& size) {
  const int fd = disk::OpenFile(disk::Exact(path), O_RDONLY | O_NOCTTY);
  if (fd < 0) return false;
  ContentDigest d;
  std::vector<char> buf(std::size_t{1} << 20);
  long long total = 0;
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    d.add(buf.data(), static_cast<std::size_t>(n));
    total += n;
  }
  ::close(fd);
  if (!ok) return false;
  digest = d.value();
  size = total;
  return true;
}

// ---- notices -----------------------------------------------------------------------

namespace {

std::mutex g_noticeMutex;
std::vector<std::string> g_notices;

}  // namespace

void TellWhenNoLockIsHeld(const std::string& text) {
  std::lock_guard<std::mutex> lock(g_noticeMutex);
  g_notices.push_back(text);
}

void ShowWaitingNotices() {
  std::vector<std::string> waiting;
  {
    std::lock_guard<std::mutex> lock(g_noticeMutex);
    if (g_notices.empty()) return;
    waiting.swap(g_notices);
  }
  for (const std::string& text : waiting) MsgBox(text, MsgButtons::Ok, MsgIcon::Exclamation);
}

void ForgetWaitingNotices() {
  std::lock_guard<std::mutex> lock(g_noticeMutex);
  g_notices.clear();
}

PV_PROGRAM_STATE(ForgetWaitingNotices);

// ---- undo files ------------------------------------------------------------------------

namespace {

constexpr const char* kUndoTag = "PVUNDO";
constexpr const char* kUndoOwnerTag = "PVUNDOFOR";  // the earlier build's: device and inode
constexpr const char* kUndoContentTag = "PVUNDOWAS";  // size and digest of what the file held
// This build's: the lengths before and after, then each block with what the
// change wrote there, then the end line.
constexpr const char* kUndoWroteTag = "PVUNDOWROTE";
constexpr const char* kUndoBlockTag = "PVUNDOBLOCK";
constexpr const char* kUndoGrowthTag = "PVUNDOGREW";
constexpr const char* kUndoEndTag = "PVUNDOEND";
// Appended bytes are told by a digest of each piece, pieces cut at every
// kPiece-th byte of the file: a write the system cut short (a kill, a full
// disk) stops at such a byte.
constexpr long long kPiece = 4096;

// Where the piece of appended bytes starting at `from` (of `count`, the
// first at file offset `at`) ends.
std::size_t PieceEnd(off_t at, std::size_t from, std::size_t count) {
  const long long pos = static_cast<long long>(at) + static_cast<long long>(from);
  const long long next = (pos / kPiece + 1) * kPiece;
  return std::min(count, static_cast<std::size_t>(next - static_cast<long long>(at)));
}

bool Present(const fs::path& p) { return !p.empty() && disk::Exists(disk::Exact(p)); }

std::string ErrorText(int err) { return fileio::ErrorText(err); }

}  // namespace

fs::path UndoFileOf(const fs::path& path) {
  return path.parent_path() / ("." + path.filename().string() + ".undo");
}

std::string UndoHead(long long sizeBefore, long long sizeAfter) {
  return std::string(kUndoWroteTag) + " " + std::to_string(sizeBefore) + " " + std::to_string(sizeAfter) + "\n";
}

void AddUndoBlock(std::string& undo, off_t at, std::string_view oldBytes, std::string_view newBytes) {
  undo += kUndoBlockTag;
  undo += ' ';
  undo += std::to_string(static_cast<long long>(at));
  undo += ' ';
  undo += std::to_string(oldBytes.size());
  undo += ' ';
  undo += std::to_string(newBytes.size());
  undo += '\n';
  undo.append(oldBytes);
  undo.append(newBytes);
}

void AddUndoGrowth(std::string& undo, off_t at, std::string_view newBytes) {
  undo += kUndoGrowthTag;
  undo += ' ';
  undo += std::to_string(static_cast<long long>(at));
  undo += ' ';
  undo += std::to_string(newBytes.size());
  char hex[24];
  for (std::size_t from = 0; from < newBytes.size();) {
    const std::size_t to = PieceEnd(at, from, newBytes.size());
    ContentDigest d;
    d.add(newBytes.data() + from, to - from);
    std::snprintf(hex, sizeof hex, " %016llx", static_cast<unsigned long long>(d.value()));
    undo += hex;
    from = to;
  }
  undo += '\n';
}

std::string UndoEnd() { return std::string(kUndoEndTag) + "\n"; }

namespace {

// An undo file as read: the owner it names, and its blocks (offset, the
// file's old length, the old bytes).
struct UndoBlock {
  long long at;
  std::size_t from, count;
};
struct UndoContent {
  enum class Owner { None, Inode, Content } owner = Owner::None;
  long long ownerSize = -1, sizeAfter = -1;
  std::uint64_t ownerDigest = 0;
  std::vector<UndoBlock> blocks;
  long long length = -1;
  bool whole = false;
};

// Parses `bytes` (an undo file); `whole` is false for one cut short while
// it was written (the file it was made for was not touched yet).
UndoContent ParseUndo(const std::string& bytes) {
  UndoContent u;
  std::size_t pos = 0;
  if (bytes.rfind(std::string(kUndoContentTag) + " ", 0) == 0 ||
      bytes.rfind(std::string(kUndoOwnerTag) + " ", 0) == 0) {
    const std::size_t eol = bytes.find('\n');
    if (eol == std::string::npos) return u;
    const std::string line = bytes.substr(0, eol);
    if (line.rfind(std::string(kUndoContentTag) + " ", 0) == 0) {
      unsigned long long digest = 0;
      if (std::sscanf(line.c_str(), "%*s %lld %llx %lld", &u.ownerSize, &digest, &u.sizeAfter) != 3) return u;
      u.ownerDigest = digest;
      u.owner = UndoContent::Owner::Content;
    } else {
      u.owner = UndoContent::Owner::Inode;
    }
    pos = eol + 1;
  }
  // One block per stretch changed: a header line (tag, offset, old length,
  // number of old bytes) and the old bytes. The file is whole when its
  // blocks fill it exactly; all blocks hold the same old length.
  bool whole = pos < bytes.size();
  while (whole && pos < bytes.size()) {
    const std::size_t eol = bytes.find('\n', pos);
    long long at = -1, len = -1;
    std::size_t count = 0;
    char tag[8] = {};
    whole = eol != std::string::npos &&
            std::sscanf(bytes.substr(pos, eol - pos).c_str(), "%7s %lld %lld %zu", tag, &at, &len, &count) == 4 &&
            std::string(tag) == kUndoTag && at >= 0 && len >= 0 && bytes.size() - (eol + 1) >= count &&
            (u.length < 0 || len == u.length);
    if (!whole) break;
    u.length = len;
    u.blocks.push_back({at, eol + 1, count});
    pos = eol + 1 + count;
  }
  u.whole = whole && (u.owner != UndoContent::Owner::Content || u.ownerSize == u.length);
  return u;
}

// The file at `path` as it stands, read whole (false when it cannot be).
bool ReadWhole(const fs::path& path, std::string& out) {
  out.clear();
  const int fd = disk::OpenFile(disk::Exact(path), O_RDONLY | O_NOCTTY);
  if (fd < 0) return false;
  char buf[1 << 16];
  bool ok = true;
  for (;;) {
    const ssize_t n = fileio::ReadBlock(fd, buf, sizeof buf);
    if (n < 0) ok = false;
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ok;
}

// The undo file belongs to the file `now` holds: played over it, it gives
// back what the file held when the undo file was made.
//  - Made by this build: the file's length is the one it names before
//    the change or after it (or between), and the size and digest it names are those of
//    the file played; or the undo file is another file's (a copy put back
//    by the user, other content since).
//  - Of the earlier formats (no owner line, or one naming device and inode
//    only): the file's size must be the old length it names (or longer
//    only by records appended at its end), and its blocks, in the order
//    they were written, must be a run already written followed by at least
//    one not yet written (still holding the old bytes): what a writer
//    killed part way leaves. Anything else is not taken for its file.
bool BelongsTo(const UndoContent& u, const std::string& bytes, const std::string& now) {
  if (u.owner == UndoContent::Owner::Content) {
    // The file's length is the one it had, the one the change gives it, or
    // one between (records appended in part).
    const long long size = static_cast<long long>(now.size());
    if (size < std::min(u.ownerSize, u.sizeAfter) || size > std::max(u.ownerSize, u.sizeAfter)) return false;
    std::string played = now;
    played.resize(static_cast<std::size_t>(u.length), '\0');
    for (const UndoBlock& b : u.blocks) {
      if (b.count == 0) continue;
      const std::size_t at = static_cast<std::size_t>(b.at);
      if (at + b.count > played.size()) played.resize(at + b.count, '\0');
      played.replace(at, b.count, bytes, b.from, b.count);
    }
    played.resize(static_cast<std::size_t>(u.length));
    ContentDigest d;
    d.add(played);
    return static_cast<long long>(played.size()) == u.ownerSize && d.value() == u.ownerDigest;
  }
  const long long size = static_cast<long long>(now.size());
  bool reachesTheEnd = false;
  for (const UndoBlock& b : u.blocks) reachesTheEnd = reachesTheEnd || b.at + static_cast<long long>(b.count) >= u.length;
  if (size != u.length && !(size > u.length && reachesTheEnd)) return false;
  bool written = true, anyLeft = false, anyBlock = false;
  for (const UndoBlock& b : u.blocks) {
    if (b.count == 0) continue;
    anyBlock = true;
    const std::size_t at = static_cast<std::size_t>(b.at);
    const bool holdsOld = at + b.count <= now.size() && now.compare(at, b.count, bytes, b.from, b.count) == 0;
    if (holdsOld) {
      written = false;
      anyLeft = true;
    } else if (!written) {
      return false;  // written after one left as it was: not a write cut short
    }
  }
  return !anyBlock || anyLeft;
}

// An undo file of this build (UndoHead): the lengths before and after the
// change, and its blocks in the order they were written.
struct WroteBlock {
  long long at = 0;
  bool growth = false;
  std::size_t oldFrom = 0, oldCount = 0;  // in the undo file's bytes
  std::size_t newFrom = 0, newCount = 0;  // (a growth keeps digests instead)
  std::vector<std::uint64_t> digests;
};
struct WroteUndo {
  long long before = -1, after = -1;
  std::vector<WroteBlock> blocks;
  bool whole = false;
};

bool IsWroteUndo(const std::string& bytes) { return bytes.rfind(std::string(kUndoWroteTag) + " ", 0) == 0; }

// Parses an undo file of this build; `whole` is false for one cut short
// while it was written (the file it was made for was not touched yet).
WroteUndo ParseWroteUndo(const std::string& bytes) {
  WroteUndo u;
  std::size_t eol = bytes.find('\n');
  if (eol == std::string::npos ||
      std::sscanf(bytes.substr(0, eol).c_str(), "%*s %lld %lld", &u.before, &u.after) != 2 || u.before < 0 ||
      u.after < 0)
    return u;
  std::size_t pos = eol + 1;
  const std::string blockTag = std::string(kUndoBlockTag) + " ", growthTag = std::string(kUndoGrowthTag) + " ",
                    endLine = std::string(kUndoEndTag) + "\n";
  while (pos < bytes.size()) {
    if (bytes.compare(pos, std::string::npos, endLine) == 0) {
      u.whole = true;
      return u;
    }
    eol = bytes.find('\n', pos);
    if (eol == std::string::npos) return u;
    const std::string line = bytes.substr(pos, eol - pos);
    WroteBlock b;
    pos = eol + 1;
    if (line.rfind(blockTag, 0) == 0) {
      unsigned long long oldCount = 0, newCount = 0;
      if (std::sscanf(line.c_str() + blockTag.size(), "%lld %llu %llu", &b.at, &oldCount, &newCount) != 3 || b.at < 0 ||
          oldCount > bytes.size() || newCount > bytes.size() || bytes.size() - pos < oldCount + newCount)
        return u;
      b.oldFrom = pos;
      b.oldCount = static_cast<std::size_t>(oldCount);
      b.newFrom = pos + b.oldCount;
      b.newCount = static_cast<std::size_t>(newCount);
      pos = b.newFrom + b.newCount;
    } else if (line.rfind(growthTag, 0) == 0) {
      b.growth = true;
      const char* p = line.c_str() + growthTag.size();
      char* end = nullptr;
      errno = 0;
      b.at = std::strtoll(p, &end, 10);
      if (end == p || b.at < 0) return u;
      p = end;
      const unsigned long long count = std::strtoull(p, &end, 10);
      if (end == p || errno != 0) return u;
      b.newCount = static_cast<std::size_t>(count);
      for (std::size_t from = 0; from < b.newCount; from = PieceEnd(b.at, from, b.newCount)) {
        p = end;
        const unsigned long long d = std::strtoull(p, &end, 16);
        if (end == p) return u;
        b.digests.push_back(d);
      }
      if (*end != '\0') return u;
    } else {
      return u;
    }
    u.blocks.push_back(std::move(b));
  }
  return u;
}

// The bytes [at, at + count) of the file open at `fd` that are there (fewer
// at its end); false when it cannot be read.
bool ReadRange(int fd, long long at, std::size_t count, std::string& out) {
  out.assign(count, '\0');
  const ssize_t n = count == 0 ? 0 : fileio::ReadBlockAt(fd, out.data(), count, static_cast<off_t>(at));
  if (n < 0) return false;
  out.resize(static_cast<std::size_t>(n));
  return true;
}

// Whether the file open at `fd` (`length` bytes) holds what the change the
// undo file was made for left there: its length between the lengths before
// and after the change; each block as the change wrote it, as it was, or
// the first part written and the rest as it was (a write cut short; bytes
// appended are told piece by piece, the piece a cut write ends in taken as
// that write's). Reads only the blocks. `err` is set when a read fails.
bool HoldsWhatTheChangeLeft(const WroteUndo& u, const std::string& bytes, int fd, long long length, int& err) {
  err = 0;
  if (length < std::min(u.before, u.after) || length > std::max(u.before, u.after)) return false;
  std::string now;
  for (const WroteBlock& b : u.blocks) {
    const long long span = static_cast<long long>(b.growth ? b.newCount : std::max(b.oldCount, b.newCount));
    const std::size_t there = static_cast<std::size_t>(std::clamp(length - b.at, 0LL, span));
    if (b.growth) {
      // Each piece wholly there holds what was appended; the bytes past
      // the last one (a write cut short in a piece) are that write's.
      std::size_t from = 0;
      for (std::size_t k = 0; from < b.newCount; ++k) {
        const std::size_t to = PieceEnd(b.at, from, b.newCount);
        if (to > there) break;
        if (!ReadRange(fd, b.at + static_cast<long long>(from), to - from, now) || now.size() != to - from) {
          err = errno ? errno : EIO;
          return false;
        }
        ContentDigest d;
        d.add(now);
        if (k >= b.digests.size() || d.value() != b.digests[k]) return false;
        from = to;
      }
      continue;
    }
    if (!ReadRange(fd, b.at, there, now) || now.size() != there) {
      err = errno ? errno : EIO;
      return false;
    }
    // The longest first part that holds the new bytes, and where the rest
    // that holds the old ones begins: the write reached some byte between.
    std::size_t wrote = 0;
    const std::size_t newThere = std::min(there, b.newCount);
    while (wrote < newThere && now[wrote] == bytes[b.newFrom + wrote]) ++wrote;
    std::size_t oldFrom = there;
    while (oldFrom > 0 && oldFrom - 1 < b.oldCount && now[oldFrom - 1] == bytes[b.oldFrom + oldFrom - 1]) --oldFrom;
    if (oldFrom > wrote) return false;
  }
  return true;
}

// A free name beside `path` for an undo file that is not played:
// "<name> (not played).undo", numbered when taken.
fs::path UnplayedUndoName(const fs::path& path) {
  const std::string name = path.filename().string();
  for (int i = 1; i < 1000; ++i) {
    const std::string mark = i == 1 ? " (not played)" : " (not played " + std::to_string(i) + ")";
    const fs::path p = path.parent_path() / (name + mark + ".undo");
    if (!disk::Exists(disk::Exact(p))) return p;
  }
  return {};
}

}  // namespace

namespace {

// An undo file made for other content than the file holds: never played
// over it, never lost either. It is kept beside the file under a name of
// its own, and the user told.
void KeepUnplayed(const fs::path& path, const disk::Exact& undoPath, bool there) {
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::string where = undoPath.path().string();
  if (const fs::path kept = UnplayedUndoName(path);
      !kept.empty() && disk::RenameWithoutReplacing(undoPath, disk::Exact(kept)).empty()) {
    fileio::SyncFolder(folder);
    where = kept.string();
  }
  if (!there) {
    TellWhenNoLockIsHeld(path.string() + " is no longer in its folder, and the undo file of a change to it that " +
                         "did not finish was left beside its name: it was not played.\r\nIf " +
                         path.filename().string() + " was renamed or moved, the change may be half made in it. " +
                         "The undo file is kept as " + where);
    return;
  }
  TellWhenNoLockIsHeld(path.string() + " has the undo file of a change that did not finish, made for other " +
                       "content than the file holds now: it was not played, and the file is as it was.\r\n" +
                       "The undo file is kept as " + where);
}

// The file open as `fd` gets its old bytes and length back: each block's
// old bytes (a stretch of the undo file's `bytes`) written at its place, the
// file cut to `length` and flushed. Closes `fd`; "" or the failure.
std::string PutOldBytesBack(int fd, const std::string& bytes, const std::vector<UndoBlock>& blocks,
                            long long length) {
  bool ok = true;
  for (const UndoBlock& b : blocks)
    ok = ok && (b.count == 0 || ::pwrite(fd, bytes.data() + b.from, b.count, static_cast<off_t>(b.at)) ==
                                    static_cast<ssize_t>(b.count));
  ok = ok && ::ftruncate(fd, static_cast<off_t>(length)) == 0 && ::fsync(fd) == 0;
  const int err = errno;
  ::close(fd);
  return ok ? std::string() : ErrorText(err ? err : EIO);
}

// PlayUndoFile for an undo file of this build.
std::string PlayWroteUndo(const fs::path& path, const disk::Exact& undoPath, const std::string& bytes) {
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const WroteUndo u = ParseWroteUndo(bytes);
  if (u.whole) {
    const int fd = disk::OpenFile(disk::Exact(path), O_RDWR);
    if (fd < 0 && errno != ENOENT) return ErrorText(errno);
    bool holds = false;
    if (fd >= 0) {
      struct stat st{};
      int err = ::fstat(fd, &st) == 0 ? 0 : errno;
      holds = err == 0 && HoldsWhatTheChangeLeft(u, bytes, fd, static_cast<long long>(st.st_size), err);
      if (err != 0) {
        ::close(fd);
        return ErrorText(err);
      }
    }
    if (!holds) {
      if (fd >= 0) ::close(fd);
      KeepUnplayed(path, undoPath, fd >= 0);
      return {};
    }
    std::vector<UndoBlock> old;
    for (const WroteBlock& b : u.blocks)
      if (!b.growth) old.push_back({b.at, b.oldFrom, b.oldCount});
    if (std::string why = PutOldBytesBack(fd, bytes, old, u.before); !why.empty()) return why;
  }
  // A partial undo file was still being written (the file was not touched).
  disk::RemoveQuietly(undoPath);
  fileio::SyncFolder(folder);
  return {};
}

}  // namespace

std::string PlayUndoFile(const fs::path& path) {
  // Both used as they stand: the undo file of another spelling of the name
  // is that file's, never this one's.
  const disk::Exact undoPath(UndoFileOf(path));
  const int in = disk::OpenFile(undoPath, O_RDONLY);
  if (in < 0) return errno == ENOENT ? std::string() : ErrorText(errno);
  std::string bytes;
  char buf[1 << 14];
  for (;;) {
    const ssize_t n = fileio::ReadBlock(in, buf, sizeof buf);
    if (n <= 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  ::close(in);
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  if (IsWroteUndo(bytes)) return PlayWroteUndo(path, undoPath, bytes);
  const UndoContent u = ParseUndo(bytes);
  if (u.whole) {
    std::string now;
    const bool there = disk::Exists(disk::Exact(path));
    if (there && !ReadWhole(path, now)) return ErrorText(errno ? errno : EIO);
    if (!there || !BelongsTo(u, bytes, now)) {
      KeepUnplayed(path, undoPath, there);
      return {};
    }
    const int fd = disk::OpenFile(disk::Exact(path), O_RDWR);
    if (fd < 0) return ErrorText(errno);
    if (std::string why = PutOldBytesBack(fd, bytes, u.blocks, u.length); !why.empty()) return why;
  }
  // A partial undo file was still being written (the file was not touched).
  disk::RemoveQuietly(undoPath);
  fileio::SyncFolder(folder);
  return {};
}

// ---- projects set aside -------------------------------------------------------------------

fs::path AsidePathOf(const fs::path& path) {
  return path.parent_path() / ("." + path.filename().string() + ".aside");
}

namespace {

// A free name beside `path` for a project set aside that cannot have its
// name back: "<stem> (set aside)<ext>", numbered when that is taken.
fs::path VisibleAsideName(const fs::path& path) {
  const std::string stem = path.stem().string(), ext = path.extension().string();
  for (int i = 1; i < 1000; ++i) {
    const std::string mark = i == 1 ? " (set aside)" : " (set aside " + std::to_string(i) + ")";
    const fs::path p = path.parent_path() / (stem + mark + ext);
    if (!disk::Exists(p)) return p;
  }
  return {};
}

// The project an import set aside at `aside` and never put back (the
// import was killed): back at its name when that is free, else under a name
// of its own beside it, and the user told. An import under way (this
// process's, or another's holding the project set aside) is left alone.
std::string SettleAsideAt(const fs::path& path, const fs::path& aside, bool exists, bool* cameBack) {
  if (!Present(aside)) return {};
  FileWriteLock lock;
  if (!lock.takeAtOnce(aside).empty() || !lock.takenFresh()) return {};
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  if (!exists && !Present(path)) {
    if (disk::RenameWithoutReplacing(disk::Exact(aside), disk::Exact(path)).empty()) {
      fileio::SyncFolder(folder);
      if (cameBack) *cameBack = true;
      return {};
    }
  }
  const std::string name = path.filename().string();
  std::string where = aside.string();
  if (const fs::path visible = VisibleAsideName(path);
      !visible.empty() && disk::RenameWithoutReplacing(disk::Exact(aside), disk::Exact(visible)).empty()) {
    fileio::SyncFolder(folder);
    where = visible.string();
  }
  TellWhenNoLockIsHeld(path.string() + " was set aside by an import that did not finish, and another file " +
                       "has its name now.\r\nThe project set aside is " + where +
                       "\r\nOpen it from there, or move the file now at " + name + " away and rename " +
                       fs::path(where).filename().string() + " to " + name + " to put it back.");
  return {};
}

std::string SettleAside(const fs::path& path, bool exists, bool* cameBack) {
  return SettleAsideAt(path, AsidePathOf(path), exists, cameBack);
}

// An earlier build set a project aside under a name of its run,
// ".<name>.<8 hex digits>.aside", the import's lock held on it (the lock
// goes with the file, not its name). Nothing else makes such a name.
bool IsEarlierAsideName(const std::string& entry, const std::string& name) {
  const std::string head = "." + name + ".", tail = ".aside";
  constexpr std::size_t kTag = 8;
  if (entry.size() != head.size() + kTag + tail.size() || entry.compare(0, head.size(), head) != 0 ||
      entry.compare(entry.size() - tail.size(), tail.size(), tail) != 0)
    return false;
  return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(head.size()),
                     entry.end() - static_cast<std::ptrdiff_t>(tail.size()),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The settling takes the locks of the other files it puts back; what
// those have beside them waits for their own next taker.
thread_local bool g_settling = false;

struct Settling {
  Settling() { g_settling = true; }
  ~Settling() { g_settling = false; }
  Settling(const Settling&) = delete;
  Settling& operator=(const Settling&) = delete;
};

void SettleEarlierAsidesOnce(const fs::path& path, bool* cameBack) {
  if (cameBack) *cameBack = false;
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::vector<disk::Entry> entries;
  if (!disk::List(folder, entries).empty()) return;
  const std::string name = path.filename().string();
  // The first back at the name when it is free (looked at on disk); the
  // others then have it taken, and get names of their own.
  bool back = false;
  for (const disk::Entry& e : entries) {
    if (!e.isFile || !IsEarlierAsideName(e.name, name)) continue;
    bool thisBack = false;
    SettleAsideAt(path, path.parent_path() / e.name, false, &thisBack);
    back = back || thisBack;
  }
  if (cameBack) *cameBack = back;
}

}  // namespace

void SettleEarlierAsides(const fs::path& path, bool* cameBack) {
  if (cameBack) *cameBack = false;
  if (path.empty() || !path.has_filename() || g_settling) return;
  const Settling settling;
  SettleEarlierAsidesOnce(path, cameBack);
}

namespace {

// The file a leftover in a folder was made for, from the leftover's name:
// ".<name>.undo", ".set", ".old", ".aside", ".<name>.<8 hex>.aside" and
// the scratch files ".<name>.<8 hex>.tmp" (`scratch` set); "" for any other
// entry.
std::string LeftFor(const std::string& entry, bool& scratch) {
  scratch = false;
  if (entry.size() < 3 || entry.front() != '.') return {};
  for (const char* kind : {".undo", ".set", ".old", ".aside"}) {
    const std::string tail = kind;
    if (entry.size() > tail.size() + 1 && entry.compare(entry.size() - tail.size(), tail.size(), tail) == 0) {
      std::string name = entry.substr(1, entry.size() - tail.size() - 1);
      if (tail == ".aside" && name.size() > 9 && name[name.size() - 9] == '.' &&
          IsEarlierAsideName(entry, name.substr(0, name.size() - 9)))
        name.resize(name.size() - 9);
      return name;
    }
  }
  constexpr std::size_t kTag = 8;
  const std::string tail = ".tmp";
  if (entry.size() > 1 + 1 + kTag + tail.size() && entry.compare(entry.size() - tail.size(), tail.size(), tail) == 0 &&
      entry[entry.size() - tail.size() - kTag - 1] == '.') {
    const std::string tag = entry.substr(entry.size() - tail.size() - kTag, kTag);
    if (tag.find_first_not_of("0123456789abcdef") != std::string::npos) return {};
    scratch = true;
    return entry.substr(1, entry.size() - tail.size() - kTag - 2);
  }
  return {};
}

// A free name beside `path` for a scratch file found where its file is not:
// "<stem> (found copy)<ext>", numbered when taken.
fs::path FoundCopyName(const fs::path& path) {
  const std::string stem = path.stem().string(), ext = path.extension().string();
  for (int i = 1; i < 1000; ++i) {
    const std::string mark = i == 1 ? " (found copy)" : " (found copy " + std::to_string(i) + ")";
    const fs::path p = path.parent_path() / (stem + mark + ext);
    if (!disk::Exists(disk::Exact(p))) return p;
  }
  return {};
}

// A project file's name (".des" in any case).
bool IsProjectName(const std::string& name) {
  return strcasecmp(fs::path(name).extension().c_str(), ".des") == 0;
}

}  // namespace

void LookInFolderOf(const fs::path& path) {
  if (path.empty() || !path.has_filename() || g_settling) return;
  SettleEarlierAsides(path);
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::vector<disk::Entry> entries;
  if (!disk::List(folder, entries).empty()) return;
  std::map<std::string, bool> present;
  for (const disk::Entry& e : entries) present[e.name] = true;
  // Leftovers of a file no longer in the folder (renamed, moved, deleted):
  // settled as a look at that name settles them (a project set aside comes
  // back, a set is rolled back, an old version goes to the recycle bin, an
  // undo file is kept under a name of its own), and named.
  std::vector<std::string> gone, scratchGone;
  for (const disk::Entry& e : entries) {
    if (!e.isFile) continue;
    bool scratch = false;
    const std::string name = LeftFor(e.name, scratch);
    if (name.empty() || name.front() == '.' || present.count(name) != 0) continue;
    std::vector<std::string>& list = scratch ? scratchGone : gone;
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
  }
  for (const std::string& name : gone) {
    const fs::path file = folder / name;
    const bool oldThere = Present(OldVersionBeside(file));
    // A project an import set aside comes back at its name without a word,
    // as a look at the name itself puts it back.
    SettleLeftBeside(file, false);
    // An undo file with no file to play it over: kept under a name the user
    // sees, and named.
    if (!Present(file) && Present(UndoFileOf(file))) PlayUndoFile(file);
    if (oldThere && !Present(OldVersionBeside(file)))
      TellWhenNoLockIsHeld(file.string() + " is no longer in " + folder.string() + ": the old version a command " +
                           "replacing it left hidden there when it was cut short was sent to the recycle bin, " +
                           "as the command meant.");
  }
  // A scratch copy where its file is not may be the only whole copy of it
  // (an opening's copy made before the project went to the recycle bin):
  // never deleted as scratch, it is given a name the user sees, and the
  // user told. One a writer holds is its own.
  // Only a project's: a copy is made whole before a project leaves its
  // name, while a listing or export cut short is only part of its output.
  for (const std::string& name : scratchGone) {
    const fs::path file = folder / name;
    if (Present(file) || !IsProjectName(name)) continue;
    for (const disk::Entry& e : entries) {
      bool scratch = false;
      if (!e.isFile || LeftFor(e.name, scratch) != name || !scratch) continue;
      const fs::path left = folder / e.name;
      FileWriteLock lock;
      if (!lock.takeAtOnce(left).empty() || !lock.takenFresh()) continue;
      const fs::path visible = FoundCopyName(file);
      if (visible.empty() || !disk::RenameWithoutReplacing(disk::Exact(left), disk::Exact(visible)).empty()) continue;
      fileio::SyncFolder(folder);
      TellWhenNoLockIsHeld(file.string() + " is not there, and a command cut short left a file for it hidden " +
                           "beside it: it may be the only whole copy of " + name + " (or a version the command " +
                           "did not finish). It is now " + visible.string() + "\r\nRename it to " + name +
                           " to use it.");
    }
  }
  if (WriteLocksHeldHere() == 0) ShowWaitingNotices();
}

// ---- the settling ------------------------------------------------------------------------

namespace {

std::mutex g_namedMutex;
std::map<std::string, std::uint64_t> g_named;  // what was told, and the user's turn then

void ForgetNamedLeftovers() {
  std::lock_guard<std::mutex> lock(g_namedMutex);
  g_named.clear();
}

PV_PROGRAM_STATE(ForgetNamedLeftovers);

// What a killed writer left beside `path` that cannot be settled in its
// folder, named to the user: once for each thing the user does (the
// several takes of one opening tell it once; the box telling it is a turn
// of its own).
void NameWhatCannotBeSettled(const fs::path& path) {
  std::string text;
  if (const std::string set = UnsettledSetText(path); !set.empty()) text += set + "\r\n";
  if (Present(UndoFileOf(path)))
    text += path.string() + " holds a change made in place that did not finish: it is as the change left it. " +
            "The bytes from before the change are kept in " + UndoFileOf(path).string() + "\r\n";
  if (Present(OldVersionBeside(path)))
    text += "The old version of " + path.string() + " was not yet in the recycle bin when the command replacing " +
            "it was cut short: it is " + OldVersionBeside(path).string() + "\r\n";
  if (text.empty()) return;
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  text += "Nothing can be put back in " + folder.string() + " (" + ErrorText(fileio::ChangeRefusal(path)) +
          "): the file is open as it stands. Copy the folder where it can be written and open the file there " +
          "to finish what was left.";
  {
    std::lock_guard<std::mutex> lock(g_namedMutex);
    const std::uint64_t now = UserTurns();
    const auto it = g_named.find(text);
    if (it != g_named.end() && now <= it->second + 1) return;
    g_named[text] = now;
  }
  TellWhenNoLockIsHeld(text);
}

}  // namespace

std::string SettleLeftBeside(const fs::path& path, bool exists, bool* cameBack) {
  if (cameBack) *cameBack = false;
  if (path.empty() || !path.has_filename()) return {};
  if (g_settling) return {};
  const Settling settling;
  if (!exists) {
    // A project set aside comes back first: the taker then takes its lock
    // and settles the rest. One an earlier build set aside under a name of
    // its run is looked for here too (and at the project's opening), not at
    // every take of a file there: it costs a read of the folder.
    bool back = false;
    if (std::string why = SettleAside(path, false, &back); !why.empty()) return why;
    bool earlierBack = false;
    SettleEarlierAsidesOnce(path, &earlierBack);
    if (cameBack) *cameBack = back || earlierBack;
    if (back || earlierBack) return {};
  }
  // Where the file may not be changed (a read-only folder or disk) nothing
  // is put back: the file is read as it stands, and the user told which
  // file, what was left unfinished and where its other version is.
  if (exists && (Present(SetJournalBeside(path)) || Present(UndoFileOf(path)) || Present(OldVersionBeside(path))) &&
      fileio::ChangeRefusal(path) != 0) {
    NameWhatCannotBeSettled(path);
    return {};
  }
  if (Present(SetJournalBeside(path)))
    if (std::string why = SettleInterruptedSet(path); !why.empty()) return why;
  // The old version a replacement had not yet sent to the recycle bin.
  SettleOldVersionBeside(path);
  if (!exists) return {};
  if (Present(UndoFileOf(path)))
    if (std::string why = PlayUndoFile(path); !why.empty()) return why;
  return SettleAside(path, true, nullptr);
}

// ---- the settling a read makes ------------------------------------------------------------

namespace {

// Whether anything a killed writer leaves beside a file there lies beside
// `path`: one look at each name (".<name>.undo", ".set", ".old"), no folder
// read. (A project set aside matters only to a name with no file:
// SettleNameLeftEmpty.)
bool AnythingLeftBeside(const fs::path& path) {
  const std::string folder = path.has_parent_path() ? path.parent_path().string() + "/" : std::string();
  std::string side = folder + "." + path.filename().string() + ".";
  const std::size_t stem = side.size();
  for (const char* kind : {"undo", "set", "old"}) {
    side.resize(stem);
    side += kind;
    if (disk::Exists(disk::Exact(fs::path(side)))) return true;
  }
  return false;
}

// The settling's own reads, and a side file (read by its file's settling).
bool NotSettledByAReader(const fs::path& path) {
  return g_settling || path.empty() || !path.has_filename() || path.filename().string().front() == '.';
}

}  // namespace

std::string SettleBeforeReading(const fs::path& path) {
  if (NotSettledByAReader(path) || !AnythingLeftBeside(path) || WriteLockHeldHere(path)) return {};
  // The take settles it (writelock.h); the lock goes again at once.
  FileWriteLock lock;
  return lock.takeForRecovery(path);
}

bool SettleNameLeftEmpty(const fs::path& path) {
  if (NotSettledByAReader(path) || !disk::Exists(disk::Exact(AsidePathOf(path)))) return false;
  {
    FileWriteLock lock;
    lock.takeForRecovery(path);
  }
  return disk::Exists(disk::Exact(path));
}
