#include "platform/writeaudit.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 24;
using Frames = std::array<void*, kFrames>;

struct Calls {
  Frames frames{};
  int count = 0;
};

// What the process did with one file.
struct FileState {
  int held = 0;                   // locks of it taken and not given up
  bool unlockedRead = false;      // read without its lock since the lock was last taken
  Calls unlockedReader;           // the last such read
  bool staleAtTake = false;       // the lock was taken after such a read
  Calls staleReader;
  bool lockedRead = false;        // read under the lock since it was taken
  bool checked = false;           // takeIfUnchanged since it was taken
};

std::atomic<WriteAuditMode> g_mode{WriteAuditMode::Off};
std::mutex g_mutex;
std::map<std::string, FileState> g_files;
std::map<int, std::string> g_fds;  // descriptors the door opened on audited files
std::vector<WriteAuditViolation> g_violations;
std::set<std::string> g_told;  // file + writer already told once

bool On() { return g_mode.load(std::memory_order_relaxed) != WriteAuditMode::Off; }

std::string Key(const fs::path& path) {
  std::error_code ec;
  fs::path abs = path.is_absolute() ? path : fs::absolute(path, ec);
  if (ec) abs = path;
  return abs.lexically_normal().string();
}

std::string EnvFolder(const char* var, const char* underHome) {
  if (const char* v = std::getenv(var); v && *v) return v;
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + underHome;
}

bool Under(const std::string& key, const std::string& folder) {
  return !folder.empty() && key.size() > folder.size() && key.compare(0, folder.size(), folder) == 0 &&
         key[folder.size()] == '/';
}

// Not a user's file: a side file beside one, the scratch folder, the
// recycle bin, the settings.
bool Exempt(const std::string& key) {
  const std::size_t cut = key.find_last_of('/');
  const std::string name = cut == std::string::npos ? key : key.substr(cut + 1);
  if (name.empty() || name[0] == '.') return true;
  const std::string data = EnvFolder("XDG_DATA_HOME", "/.local/share");
  const std::string config = EnvFolder("XDG_CONFIG_HOME", "/.config");
  return Under(key, data + "/ParvaneSuite/scratch") || Under(key, data + "/Trash") ||
         Under(key, config + "/ParvaneSuite");
}

Calls Here() {
  Calls c;
  c.count = ::backtrace(c.frames.data(), kFrames);
  return c;
}

std::string Demangled(const char* name) {
  int status = 0;
  char* out = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string s = status == 0 && out ? out : name;
  std::free(out);
  return s;
}

// The door's own calls, and the standard library's, are not the writer.
bool DoorFrame(const std::string& fn) {
  static const char* const kDoor[] = {"writeaudit::", "(anonymous namespace)::Here", "FileWriteLock::",
                                      "fileio::", "disk::", "std::", "ReplaceFile", "CopyToNewFile",
                                      "ReplaceBytes", "WriteAudit", "__", "_IO_", "fwrite", "fflush",
                                      "fclose", "fputs", "fputc", "putc"};
  for (const char* d : kDoor)
    if (fn.rfind(d, 0) == 0 || fn.find(std::string(" ") + d) != std::string::npos) return true;
  return false;
}

// A function's name without its parameter list ("a::f(int) const" gives
// "a::f"; "(anonymous namespace)::g(x)" gives "(anonymous namespace)::g").
std::string WithoutParameters(std::string fn) {
  if (fn.ends_with(" const")) fn.resize(fn.size() - 6);
  if (fn.empty() || fn.back() != ')') return fn;
  int depth = 0;
  for (std::size_t i = fn.size(); i-- > 0;) {
    if (fn[i] == ')') ++depth;
    if (fn[i] == '(' && --depth == 0) return i == 0 ? fn : fn.substr(0, i);
  }
  return fn;
}

// The calls named as a chain, innermost first: "function (file:line)" from
// the program's own symbols and line tables (addr2line, run only when a
// violation is told), the door's own frames, the standard library's and the
// test framework's left out; failing that, the exported symbols' names.
std::string Named(const Calls& calls) {
  struct Frame {
    std::string object;
    unsigned long offset = 0;
  };
  std::vector<Frame> frames;
  for (int i = 1; i < calls.count; ++i) {
    Dl_info info{};
    if (::dladdr(calls.frames[i], &info) == 0 || !info.dli_fname) continue;
    // A return address: the call is the byte before it.
    frames.push_back({info.dli_fname, static_cast<unsigned long>(static_cast<char*>(calls.frames[i]) -
                                                                static_cast<char*>(info.dli_fbase) - 1)});
  }
  std::string out;
  int shown = 0;
  std::size_t i = 0;
  while (i < frames.size() && shown < 5) {
    // One run of addr2line per object, for the frames in a row that lie in it.
    std::size_t j = i;
    std::string cmd = "addr2line -f -C -e '" + frames[i].object + "'";
    for (; j < frames.size() && frames[j].object == frames[i].object; ++j) {
      char buf[32];
      std::snprintf(buf, sizeof buf, " 0x%lx", frames[j].offset);
      cmd += buf;
    }
    cmd += " 2>/dev/null";
    std::vector<std::string> lines;
    if (frames[i].object.find(".so") == std::string::npos) {
      if (std::FILE* p = ::popen(cmd.c_str(), "r")) {
        char line[4096];
        while (std::fgets(line, sizeof line, p)) {
          std::string l(line);
          while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
          lines.push_back(l);
        }
        ::pclose(p);
      }
    }
    for (std::size_t k = 0; k + 1 < lines.size() && shown < 5; k += 2) {
      std::string fn = lines[k];
      std::string at = lines[k + 1];
      if (const std::size_t d = at.find(" (discriminator"); d != std::string::npos) at.erase(d);
      if (fn == "main" || fn.find("testing::internal::") != std::string::npos ||
          fn.find("QTest::") != std::string::npos) {
        shown = 5;
        break;
      }
      if (fn == "??" || DoorFrame(fn) || at.find("/src/platform/") != std::string::npos ||
          at.rfind("/usr/", 0) == 0 || at.find("googletest") != std::string::npos)
        continue;
      fn = WithoutParameters(fn);
      for (const char* root : {"/src/", "/tests/"})
        if (const std::size_t r = at.rfind(root); r != std::string::npos) {
          at.erase(0, r + 1);
          break;
        }
      if (!out.empty()) out += " < ";
      out += fn + " (" + at + ")";
      ++shown;
    }
    i = j;
  }
  if (!out.empty()) return out;
  // No line tables to hand: the exported names.
  for (int k = 1; k < calls.count && shown < 5; ++k) {
    Dl_info info{};
    if (::dladdr(calls.frames[k], &info) == 0 || !info.dli_sname) continue;
    std::string fn = Demangled(info.dli_sname);
    if (fn.rfind("main", 0) == 0 || fn.find("testing::internal::") != std::string::npos) break;
    if (DoorFrame(fn)) continue;
    fn = WithoutParameters(fn);
    if (!out.empty()) out += " < ";
    out += fn;
    ++shown;
  }
  return out.empty() ? std::string("(unnamed)") : out;
}

void Log(const std::string& line) {
  const char* log = std::getenv("PV_WRITE_AUDIT_LOG");
  if (!log || !*log) return;
  const int fd = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const std::string l = line + "\n";
  [[maybe_unused]] const ssize_t n = ::write(fd, l.data(), l.size());
  ::close(fd);
}

// Called with g_mutex held.
void Violate(const std::string& key, const char* why, const Calls* reader) {
  WriteAuditViolation v;
  v.file = key;
  v.writer = Named(Here());
  if (reader && reader->count > 0) v.reader = Named(*reader);
  v.why = why;
  if (!g_told.insert(key + "\n" + v.writer).second) return;
  g_violations.push_back(v);
  if (g_mode.load() == WriteAuditMode::Report) {
    const std::string line = "WRITE AUDIT VIOLATION: " + v.text();
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    Log(line);
  }
}

void ReadOf(const std::string& key) {
  FileState& f = g_files[key];
  if (f.held > 0) {
    f.lockedRead = true;
  } else if (!f.unlockedRead) {
    f.unlockedRead = true;
    f.unlockedReader = Here();
  }
}

void WriteOf(const std::string& key) {
  auto it = g_files.find(key);
  if (it == g_files.end() || it->second.held == 0) {
    Violate(key, "written with no lock of the file held", nullptr);
    return;
  }
  const FileState& f = it->second;
  if (f.staleAtTake && !f.lockedRead && !f.checked)
    Violate(key,
            "read before its lock was taken, then written with no read under the lock "
            "and no check that it is still the file read (takeIfUnchanged)",
            &f.staleReader);
}

bool ExistingRegular(const fs::path& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string WriteAuditViolation::text() const {
  std::string t = file + " written by " + writer + ": " + why;
  if (!reader.empty()) t += " (read without the lock by " + reader + ")";
  return t;
}

void SetWriteAuditMode(WriteAuditMode mode) { g_mode = mode; }
WriteAuditMode CurrentWriteAuditMode() { return g_mode.load(); }

std::vector<WriteAuditViolation> WriteAuditViolations() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_violations;
}

void ForgetWriteAuditViolations() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_violations.clear();
  g_told.clear();
}

void ResetWriteAudit() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_violations.clear();
  g_told.clear();
  // Locks still held stay counted: their holders will give them up.
  for (auto it = g_files.begin(); it != g_files.end();) {
    if (it->second.held > 0) {
      it->second.unlockedRead = false;
      ++it;
    } else {
      it = g_files.erase(it);
    }
  }
}

WriteAuditScope::WriteAuditScope() : mode_(CurrentWriteAuditMode()) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    before_ = std::move(g_violations);
    g_violations.clear();
    g_told.clear();
  }
  SetWriteAuditMode(WriteAuditMode::Quiet);
}

WriteAuditScope::~WriteAuditScope() {
  SetWriteAuditMode(mode_);
  std::lock_guard<std::mutex> lock(g_mutex);
  g_violations = std::move(before_);
  g_told.clear();
}

std::vector<WriteAuditViolation> WriteAuditScope::violations() const { return WriteAuditViolations(); }

namespace writeaudit {

void NoteTaken(const fs::path& path) {
  if (!On() || path.empty()) return;
  const std::string key = Key(path);
  std::lock_guard<std::mutex> lock(g_mutex);
  FileState& f = g_files[key];
  if (f.held++ == 0) {
    f.staleAtTake = f.unlockedRead;
    f.staleReader = f.unlockedReader;
    f.unlockedRead = false;
    f.lockedRead = false;
    f.checked = false;
  }
}

void NoteReleased(const fs::path& path) {
  if (!On() || path.empty()) return;
  const std::string key = Key(path);
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_files.find(key);
  if (it != g_files.end() && it->second.held > 0) --it->second.held;
}

void DropHeld() {
  std::lock_guard<std::mutex> lock(g_mutex);
  for (auto& [key, f] : g_files) f.held = 0;
}

void NoteChecked(const fs::path& path) {
  if (!On() || path.empty()) return;
  const std::string key = Key(path);
  std::lock_guard<std::mutex> lock(g_mutex);
  g_files[key].checked = true;
}

void NoteRead(const fs::path& path) {
  if (!On() || path.empty()) return;
  const std::string key = Key(path);
  if (Exempt(key)) return;
  std::lock_guard<std::mutex> lock(g_mutex);
  ReadOf(key);
}

void NoteWrite(const fs::path& path) {
  if (!On() || path.empty()) return;
  const std::string key = Key(path);
  if (Exempt(key) || !ExistingRegular(path)) return;
  std::lock_guard<std::mutex> lock(g_mutex);
  WriteOf(key);
}

void NoteOpened(int fd, const fs::path& path, int flags, bool existed) {
  if (!On() || fd < 0) return;
  const std::string key = Key(path);
  std::lock_guard<std::mutex> lock(g_mutex);
  g_fds.erase(fd);
  if (Exempt(key)) return;
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
  // A file this open made had nothing to read.
  if (!existed) return;
  g_fds[fd] = key;
  if ((flags & O_TRUNC) && (flags & (O_WRONLY | O_RDWR))) WriteOf(key);
}

void NoteReadFd(int fd) {
  if (!On() || fd < 0) return;
  std::lock_guard<std::mutex> lock(g_mutex);
  if (auto it = g_fds.find(fd); it != g_fds.end()) ReadOf(it->second);
}

void NoteWriteFd(int fd) {
  if (!On() || fd < 0) return;
  std::lock_guard<std::mutex> lock(g_mutex);
  if (auto it = g_fds.find(fd); it != g_fds.end()) WriteOf(it->second);
}

void NoteClosed(int fd) {
  if (!On() || fd < 0) return;
  std::lock_guard<std::mutex> lock(g_mutex);
  g_fds.erase(fd);
}

}  // namespace writeaudit
