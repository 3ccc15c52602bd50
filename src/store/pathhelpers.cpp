#include "store/pathhelpers.h"
#include "platform/fileops.h"
#include "store/filelines.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/largebuffer.h"
#include "platform/readonlyfile.h"
#include "store/projectfileio.h"
#include "platform/disk.h"

namespace {

constexpr std::string_view kSeparators = "\\/";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::size_t LastSeparator(std::string_view path) { return path.find_last_of(kSeparators); }

// The point that starts the extension, or npos. In a Windows path it is the
// last point anywhere (which may lie in a folder name); in a path that holds
// a "/" only a point after the last separator counts.
std::size_t ExtensionPoint(std::string_view path) {
  const std::size_t point = path.rfind('.');
  if (point == std::string_view::npos) return point;
  if (path.find('/') != std::string_view::npos) {
    const std::size_t sep = LastSeparator(path);
    if (sep != std::string_view::npos && point < sep) return std::string_view::npos;
  }
  return point;
}

// The extension's point when it lies in the file name itself, else npos.
std::size_t FileNamePoint(std::string_view path) {
  const std::size_t point = ExtensionPoint(path);
  const std::size_t sep = LastSeparator(path);
  if (point != std::string_view::npos && sep != std::string_view::npos && point < sep)
    return std::string_view::npos;
  return point;
}

std::string FileNameWithoutExtension(std::string_view path) {
  const std::size_t sep = LastSeparator(path);
  const std::size_t from = sep == std::string_view::npos ? 0 : sep + 1;
  const std::size_t point = FileNamePoint(path);
  if (point == std::string_view::npos) return std::string(path.substr(from));
  return std::string(path.substr(from, point - from));
}

}  // namespace

void SplitPath(std::string_view path, std::string& server, std::string& drive,
               std::string& folder, std::string& baseName, std::string& extension) {
  const bool share = path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
  if (!share) {
    server.clear();
    const std::size_t colon = path.find(':');
    if (colon == std::string_view::npos)
      drive = path.find('/') == std::string_view::npos ? "C" : "";
    else
      drive = colon == 0 ? std::string() : std::string(1, path[colon - 1]);
  } else {
    const std::size_t sep = path.find_first_of(kSeparators, 2);
    if (sep != std::string_view::npos) server = std::string(path.substr(0, sep));
  }

  const std::size_t sep = LastSeparator(path);
  folder = sep == std::string_view::npos ? std::string() : std::string(path.substr(0, sep + 1));

  baseName = FileNameWithoutExtension(path);
  const std::size_t point = FileNamePoint(path);
  extension = point == std::string_view::npos ? std::string() : std::string(path.substr(point + 1));
}

std::string FolderOf(std::string_view path) {
  const std::size_t sep = LastSeparator(path);
  return sep == std::string_view::npos ? std::string() : std::string(path.substr(0, sep + 1));
}

std::string StripExtension(std::string_view path) {
  const std::size_t point = ExtensionPoint(path);
  return std::string(point == std::string_view::npos ? path : path.substr(0, point));
}

std::string BaseName(std::string_view path) { return FileNameWithoutExtension(path); }

std::string ExtensionOf(std::string_view path) {
  const std::size_t point = ExtensionPoint(path);
  return point == std::string_view::npos ? std::string() : std::string(path.substr(point + 1));
}

std::string ReadWholeFile(const std::string& named, std::string& bytes) {
  const std::string path = FileOnDisk(named);
  const long long length = desio::FileLength(path);
  if (length < 0) return desio::ErrorDescription(errno);
  ReadOnlyFile file;
  if (std::string why = file.open(path, &desio::ErrorDescription); !why.empty()) return why;
  bytes = file.take();
  return {};
}

FileLines::FileLines() = default;
FileLines::~FileLines() = default;

namespace {

// Opens the file for FileLines: "" or the failure.
std::string OpenLinesFile(const std::string& named, ReadOnlyFile& file) {
  const std::string path = FileOnDisk(named);
  if (!disk::Exists(path)) return "File not found!";
  if (desio::FileLength(path) < 0) return desio::ErrorDescription(errno);
  return file.open(path, &desio::ErrorDescription);
}

// One line as FileLines gives it: its last CR dropped, and one that holds
// a CR inside is given to `clean`, which hands it back without its CRs.
template <class Add, class Clean>
void EmitFileLine(std::string_view line, Add& add, Clean& clean) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.find('\r') != std::string_view::npos) line = clean(line);
  add(line);
}

// Splits at every LF straight from the file's bytes, every CR dropped; the
// piece after the last LF is a line only when something but CRs is left of
// it, and a last LF gives one more, empty line.
template <class Add, class Clean>
void SplitFileLines(std::string_view text, Add&& add, Clean&& clean) {
  std::size_t start = 0;
  bool anyLineEnd = false;
  for (;;) {
    const std::size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) break;
    EmitFileLine(text.substr(start, lf - start), add, clean);
    anyLineEnd = true;
    start = lf + 1;
  }
  const std::string_view rest = text.substr(start);
  if (rest.find_first_not_of('\r') != std::string_view::npos)
    EmitFileLine(rest, add, clean);
  else if (anyLineEnd)
    add(std::string_view());
}

struct ClosingFd {
  int fd;
  ~ClosingFd() { ::close(fd); }
};

}  // namespace

std::string FileLines::open(const std::string& path) {
  lines_.clear();
  cleaned_.clear();
  file_.reset();
  auto file = std::make_unique<ReadOnlyFile>();
  if (std::string why = OpenLinesFile(path, *file); !why.empty()) return why;
  SplitFileLines(
      file->bytes(), [this](std::string_view line) { lines_.push_back(line); },
      [this](std::string_view line) {
        std::string& kept = cleaned_.emplace_back(line);
        std::erase(kept, '\r');
        return std::string_view(kept);
      });
  file_ = std::move(file);
  return "";
}

std::string FileLines::scan(const std::string& named, const std::function<void(std::string_view)>& visit) {
  // The file the name means in any case, as OpenLinesFile finds it.
  const std::string path = FileOnDisk(named);
  if (!disk::Exists(path)) return "File not found!";
  const long long length = desio::FileLength(path);
  if (length < 0) return desio::ErrorDescription(errno);
  const int fd = disk::OpenFile(path, O_RDONLY);
  if (fd < 0) return desio::ErrorDescription(errno);
  const ClosingFd closing{fd};
  // A block at a time (a small file in one), in room that is used again: a
  // line the block's end cuts waits at the front of the room for the rest
  // of it.
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  LargeRoom room(std::clamp<std::size_t>(static_cast<std::size_t>(length) + 1, 4096, kBlock));
  std::size_t held = 0;
  bool anyLineEnd = false;
  std::string cleaned;
  auto clean = [&cleaned](std::string_view line) {
    cleaned.assign(line);
    std::erase(cleaned, '\r');
    return std::string_view(cleaned);
  };
  for (;;) {
    if (held == room.capacity()) room.reserve(2 * room.capacity(), held);
    const ssize_t got = fileio::ReadBlock(fd, room.data() + held, room.capacity() - held);
    if (got < 0) return desio::ErrorDescription(errno);
    if (got == 0) break;
    const std::string_view text(room.data(), held + static_cast<std::size_t>(got));
    std::size_t start = 0;
    for (std::size_t lf; (lf = text.find('\n', start)) != std::string_view::npos; start = lf + 1) {
      EmitFileLine(text.substr(start, lf - start), visit, clean);
      anyLineEnd = true;
    }
    held = text.size() - start;
    std::memmove(room.data(), room.data() + start, held);
  }
  const std::string_view rest(room.data(), held);
  if (rest.find_first_not_of('\r') != std::string_view::npos)
    EmitFileLine(rest, visit, clean);
  else if (anyLineEnd)
    visit(std::string_view());
  return "";
}

void ReadLines(const std::string& path, std::vector<std::string>& lines, std::string& errorText) {
  FileLines file;
  errorText = file.open(path);
  if (!errorText.empty()) return;
  std::vector<std::string> result;
  result.reserve(file.lines().size());
  for (std::string_view line : file.lines()) result.emplace_back(line);
  lines.swap(result);
}
