#include "platform/writeaudit.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <link.h>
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

// The function a return address lies in, when its symbol is exported (the
// test programs export theirs), else "" (a file-local function).
std::string FunctionAt(void* address, std::string& where) {
  Dl_info info{};
  void* entry = nullptr;
  if (::dladdr1(address, &info, &entry, RTLD_DL_SYMENT) == 0) return {};
  const auto* sym = static_cast<const ElfW(Sym)*>(entry);
  if (info.dli_fname) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "+0x%lx",
                  static_cast<unsigned long>(static_cast<char*>(address) - static_cast<char*>(info.dli_fbase)));
    const char* slash = std::strrchr(info.dli_fname, '/');
    where = std::string(slash ? slash + 1 : info.dli_fname) + buf;
  }
  if (!info.dli_sname || !sym || !info.dli_saddr) return {};
  // The nearest symbol below a file-local function is another function.
  if (static_cast<char*>(address) >= static_cast<char*>(info.dli_saddr) + sym->st_size) return {};
  return Demangled(info.dli_sname);
}

// The calls named as a chain, innermost first, the door's own left out
// (and file-local functions before the first named one).
std::string Named(const Calls& calls) {
  std::string out;
  int shown = 0;
  for (int i = 1; i < calls.count && shown < 6; ++i) {
    std::string where;
    std::string fn = FunctionAt(calls.frames[i], where);
    if (fn.rfind("main", 0) == 0 || fn.rfind("testing::", 0) == 0 || fn.rfind("QTest::", 0) == 0) break;
    if (fn.empty()) {
      if (shown == 0) continue;
      fn = where.empty() ? "?" : where;
    } else if (DoorFrame(fn)) {
      continue;
    }
    if (const std::size_t paren = fn.find('('); paren != std::string::npos) fn.erase(paren);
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
