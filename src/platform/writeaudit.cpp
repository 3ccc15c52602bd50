#include "platform/writeaudit.h"

#include "platform/filecalls.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/file.h>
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
  bool wholeOutput = false;       // taken to write a whole new output (no reading used)
};

std::atomic<WriteAuditMode> g_mode{WriteAuditMode::Off};

// Made once and never destroyed: a test program asks for the violations
// at its exit, after the static objects may be gone.
struct AuditState {
  std::mutex mutex;
  std::map<std::string, FileState> files;
  std::map<int, std::string> fds;  // descriptors the door opened on audited files
  std::vector<WriteAuditViolation> violations;
  std::set<std::string> told;  // file + writer already told once
  std::vector<std::string> known;  // writers listed for mending
};
AuditState& State() {
  static AuditState* state = new AuditState;
  return *state;
}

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
                                      "fclose", "fputs", "fputc", "putc",
                                      "(anonymous namespace)::SeamWrite", "(anonymous namespace)::Cookie",
                                      "(anonymous namespace)::Guarded", "(anonymous namespace)::PutInPlace",
                                      "(anonymous namespace)::ReplaceExactly", "AuditWriteFromCallersReading",
                                      "FileChange::", "ReadStamped"};
  for (const char* d : kDoor)
    if (fn.rfind(d, 0) == 0 || fn.find(std::string(" ") + d) != std::string::npos) return true;
  return false;
}

// A source place ("dir/file.cpp:12", or the file alone where the build
// kept no folder) in the door's own files.
bool InTheDoor(const std::string& at) {
  if (at.find("/src/platform/") != std::string::npos) return true;
  static const char* const kDoorFiles[] = {"disk.cpp", "fileops.cpp", "filecalls.cpp", "readonlyfile.cpp",
                                           "writelock.cpp", "writeaudit.cpp", "writedoor.cpp", "replacebytes.h"};
  for (const char* f : kDoorFiles)
    if (at.rfind(std::string(f) + ":", 0) == 0) return true;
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
// One call of a chain: the function and where ("file:line").
struct Named {
  std::string fn, at;
};

// The calls of a chain resolved, innermost first, up to the test
// framework or main: the door's own, the standard library's and the test
// framework's left out.
std::vector<Named> Resolved(const Calls& calls) {
  struct Frame {
    std::string object;
    unsigned long offset = 0;
    void* address = nullptr;
  };
  std::vector<Frame> frames;
  for (int i = 1; i < calls.count; ++i) {
    Dl_info info{};
    if (::dladdr(calls.frames[i], &info) == 0 || !info.dli_fname) continue;
    // A return address: the call is the byte before it.
    frames.push_back({info.dli_fname,
                      static_cast<unsigned long>(static_cast<char*>(calls.frames[i]) -
                                                 static_cast<char*>(info.dli_fbase) - 1),
                      calls.frames[i]});
  }
  std::vector<Named> out;
  for (std::size_t i = 0; i < frames.size();) {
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
    for (std::size_t k = i; k < j; ++k) {
      std::string fn, at;
      const std::size_t line = 2 * (k - i);
      if (line + 1 < lines.size()) {
        fn = lines[line];
        at = lines[line + 1];
      } else {
        // No line tables to hand: the exported name.
        Dl_info info{};
        if (::dladdr(frames[k].address, &info) != 0 && info.dli_sname) fn = Demangled(info.dli_sname);
      }
      if (const std::size_t d = at.find(" (discriminator"); d != std::string::npos) at.erase(d);
      if (fn == "main" || fn.find("testing::internal::") != std::string::npos ||
          fn.find("QTest::") != std::string::npos)
        return out;
      if (fn.empty() || fn == "??" || DoorFrame(fn) || InTheDoor(at) || at.rfind("/usr/", 0) == 0 ||
          at.find("googletest") != std::string::npos)
        continue;
      fn = WithoutParameters(fn);
      for (const char* root : {"/src/", "/tests/"})
        if (const std::size_t r = at.rfind(root); r != std::string::npos) {
          at.erase(0, r + 1);
          break;
        }
      out.push_back({fn, at});
    }
    i = j;
  }
  return out;
}

std::string Chain(const std::vector<Named>& calls) {
  std::string out;
  for (std::size_t i = 0; i < calls.size() && i < 5; ++i) {
    if (!out.empty()) out += " < ";
    out += calls[i].fn + (calls[i].at.empty() ? std::string() : " (" + calls[i].at + ")");
  }
  return out.empty() ? std::string("(unnamed)") : out;
}

// A test's own code, by its name: a test body, a test class's function,
// the tests' shared helpers (pvtest::).
bool TestCode(const Named& call) {
  return call.fn.find("_Test::TestBody") != std::string::npos || call.fn.find("Test::") != std::string::npos ||
         call.fn.rfind("pvtest::", 0) == 0;
}

// The record store's own calls a command makes its writes through: the
// lock is their caller's to hold.
bool StoreCall(const Named& call) {
  return call.fn.rfind("desio::", 0) == 0 || call.fn == "WriteDescRecord" || call.fn == "WriteRecordForSsn";
}

// A write a test makes itself, through the store's calls, to set up or
// look at a file (no command of a program's in between): not a program's
// writer.
bool TestsOwnWrite(const std::vector<Named>& calls) {
  for (const Named& call : calls) {
    if (StoreCall(call)) continue;
    return TestCode(call);
  }
  return false;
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

// Called with State().mutex held.
void Violate(const std::string& key, const std::string& why, const Calls* reader, bool read = false) {
  const std::vector<Named> writer = Resolved(Here());
  if (TestsOwnWrite(writer)) return;
  WriteAuditViolation v;
  v.file = key;
  v.writer = Chain(writer);
  if (reader && reader->count > 0) v.reader = Chain(Resolved(*reader));
  v.why = why;
  v.read = read;
  if (!State().told.insert(key + "\n" + v.writer).second) return;
  bool known = false;
  for (const std::string& k : State().known)
    if (!k.empty() && v.writer.find(k) != std::string::npos) known = true;
  if (known && g_mode.load() == WriteAuditMode::Report) {
    const std::string line = "WRITE AUDIT KNOWN VIOLATOR: " + v.text();
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    Log(line);
    return;
  }
  State().violations.push_back(v);
  if (g_mode.load() == WriteAuditMode::Report) {
    const std::string line = "WRITE AUDIT VIOLATION: " + v.text();
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    Log(line);
  }
}

void ReadOf(const std::string& key) {
  FileState& f = State().files[key];
  if (f.held > 0) {
    f.lockedRead = true;
  } else if (!f.unlockedRead) {
    f.unlockedRead = true;
    f.unlockedReader = Here();
  }
}

void WriteOf(const std::string& key) {
  auto it = State().files.find(key);
  if (it == State().files.end() || it->second.held == 0) {
    Violate(key, "written with no lock of the file held", nullptr);
    return;
  }
  const FileState& f = it->second;
  if (f.staleAtTake && !f.lockedRead && !f.checked && !f.wholeOutput)
    Violate(key,
            "read before its lock was taken, then written with no read under the lock "
            "and no check that it is still the file read (takeIfUnchanged)",
            &f.staleReader);
}

// What a writer killed part way leaves beside the file at `path` and the
// settling puts back (recovery.h): the first such name there, or "".
std::string LeftBeside(const fs::path& path) {
  const std::string stem = "." + path.filename().string() + ".";
  for (const char* kind : {"set", "undo", "old"}) {
    const fs::path side = path.parent_path() / (stem + kind);
    struct stat st{};
    if (::lstat(side.c_str(), &st) == 0) return side.string();
  }
  return {};
}

// Another process holds the file's lock (a writer under way): what lies
// beside it is that writer's, not a killed one's.
bool LockedElsewhere(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);  // a shared lock got goes with it
  return held;
}

// A read of the file `key` names, at `path`: what a killed writer left
// beside it must have been settled first. Called with State().mutex held.
void ReadOfWhatIsLeft(const std::string& key, const fs::path& path) {
  auto it = State().files.find(key);
  if (it != State().files.end() && it->second.held > 0) return;
  const std::string left = LeftBeside(path);
  if (left.empty() || LockedElsewhere(path) || fileio::ChangeRefusal(path) != 0) return;
  Violate(key,
          "read while " + left + ", left by a writer killed part way, lay beside it unsettled "
          "(the reader sees half a change; the door's reads settle it first)",
          nullptr, true);
}

bool ExistingRegular(const fs::path& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

void AuditWriteFromCallersReading(const fs::path& path) {
  if (!On() || path.empty()) return;
  const std::string key = Key(path);
  if (Exempt(key) || !ExistingRegular(path)) return;
  std::lock_guard<std::mutex> lock(State().mutex);
  auto it = State().files.find(key);
  if (it == State().files.end() || it->second.held == 0) {
    Violate(key,
            "written back from what its caller read with no lock of the file held "
            "(the caller takes the lock before it reads)",
            it == State().files.end() || !it->second.unlockedRead ? nullptr : &it->second.unlockedReader);
    return;
  }
  const FileState& f = it->second;
  if (f.staleAtTake && !f.lockedRead && !f.checked)
    Violate(key,
            "read before its lock was taken, then written with no read under the lock "
            "and no check that it is still the file read (takeIfUnchanged)",
            &f.staleReader);
}

std::string WriteAuditViolation::text() const {
  std::string t = file + (read ? " read by " : " written by ") + writer + ": " + why;
  if (!reader.empty()) t += " (read without the lock by " + reader + ")";
  return t;
}

void SetWriteAuditMode(WriteAuditMode mode) { g_mode = mode; }

void SetKnownWriteAuditViolators(std::vector<std::string> writers) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().known = std::move(writers);
}
WriteAuditMode CurrentWriteAuditMode() { return g_mode.load(); }

std::vector<WriteAuditViolation> WriteAuditViolations() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().violations;
}

void ForgetWriteAuditViolations() {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().violations.clear();
  State().told.clear();
}

void ResetWriteAudit() {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().violations.clear();
  State().told.clear();
  // Locks still held stay counted: their holders will give them up.
  for (auto it = State().files.begin(); it != State().files.end();) {
    if (it->second.held > 0) {
      it->second.unlockedRead = false;
      ++it;
    } else {
      it = State().files.erase(it);
    }
  }
}

WriteAuditScope::WriteAuditScope() : mode_(CurrentWriteAuditMode()) {
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    before_ = std::move(State().violations);
    State().violations.clear();
    State().told.clear();
  }
  SetWriteAuditMode(WriteAuditMode::Quiet);
}

WriteAuditScope::~WriteAuditScope() {
  SetWriteAuditMode(mode_);
  std::lock_guard<std::mutex> lock(State().mutex);
  State().violations = std::move(before_);
  State().told.clear();
}

std::vector<WriteAuditViolation> WriteAuditScope::violations() const { return WriteAuditViolations(); }

namespace writeaudit {

// A note that cannot be made (memory running out in a test that fails every
// allocation in turn) is dropped: the audit never changes what the program
// does, and some notes are made from destructors.
void NoteTaken(const fs::path& path) try {
  if (!On() || path.empty()) return;
  const std::string key = Key(path);
  std::lock_guard<std::mutex> lock(State().mutex);
  FileState& f = State().files[key];
  if (f.held++ == 0) {
    f.staleAtTake = f.unlockedRead;
    f.staleReader = f.unlockedReader;
    f.unlockedRead = false;
    f.lockedRead = false;
    f.checked = false;
    f.wholeOutput = false;
  }
} catch (...) {
}

void NoteReleased(const fs::path& path) try {
  if (!On() || path.empty()) return;
  const std::string key = Key(path);
  std::lock_guard<std::mutex> lock(State().mutex);
  auto it = State().files.find(key);
  if (it != State().files.end() && it->second.held > 0) --it->second.held;
} catch (...) {
}

void DropHeld() {
  std::lock_guard<std::mutex> lock(State().mutex);
  for (auto& [key, f] : State().files) f.held = 0;
}

void NoteChecked(const fs::path& path) try {
  if (!On() || path.empty()) return;
  const std::string key = Key(path);
  std::lock_guard<std::mutex> lock(State().mutex);
  State().files[key].checked = true;
} catch (...) {
}

void NoteWholeOutput(const fs::path& path) try {
  if (!On() || path.empty()) return;
  const std::string key = Key(path);
  std::lock_guard<std::mutex> lock(State().mutex);
  FileState& f = State().files[key];
  if (f.held > 0) f.wholeOutput = true;
} catch (...) {
}

void NoteRead(const fs::path& path) try {
  if (!On() || path.empty()) return;
  const std::string key = Key(path);
  if (Exempt(key)) return;
  std::lock_guard<std::mutex> lock(State().mutex);
  ReadOfWhatIsLeft(key, path);
  ReadOf(key);
} catch (...) {
}

void NoteWrite(const fs::path& path) try {
  if (!On() || path.empty()) return;
  const std::string key = Key(path);
  if (Exempt(key) || !ExistingRegular(path)) return;
  std::lock_guard<std::mutex> lock(State().mutex);
  WriteOf(key);
} catch (...) {
}

void NoteOpened(int fd, const fs::path& path, int flags, bool existed) try {
  if (!On() || fd < 0) return;
  const std::string key = Key(path);
  std::lock_guard<std::mutex> lock(State().mutex);
  State().fds.erase(fd);
  if (Exempt(key)) return;
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
  // A file this open made had nothing to read.
  if (!existed) return;
  State().fds[fd] = key;
  if ((flags & O_ACCMODE) != O_WRONLY) ReadOfWhatIsLeft(key, path);
  if ((flags & O_TRUNC) && (flags & (O_WRONLY | O_RDWR))) WriteOf(key);
} catch (...) {
}

void NoteReadFd(int fd) try {
  if (!On() || fd < 0) return;
  std::lock_guard<std::mutex> lock(State().mutex);
  if (auto it = State().fds.find(fd); it != State().fds.end()) ReadOf(it->second);
} catch (...) {
}

void NoteWriteFd(int fd) try {
  if (!On() || fd < 0) return;
  std::lock_guard<std::mutex> lock(State().mutex);
  if (auto it = State().fds.find(fd); it != State().fds.end()) WriteOf(it->second);
} catch (...) {
}

void NoteClosed(int fd) try {
  if (!On() || fd < 0) return;
  std::lock_guard<std::mutex> lock(State().mutex);
  State().fds.erase(fd);
} catch (...) {
}

}  // namespace writeaudit
