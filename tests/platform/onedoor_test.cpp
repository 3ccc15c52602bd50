// The house rule: only the door touches the file system. Every folder of
// src/ reaches the disk through the platform's functions (disk.h,
// fileops.h, filecalls.h, readonlyfile.h), which find a name in any letter
// case; inside src/platform/ the raw calls sit only in the files that are
// the lookup's own (kLookupFiles), and every other platform function goes
// through them. This test reads the sources and names each file and line
// where other code calls the system, the standard library or Qt on a path,
// starts another program or library on one, or hands one to the desktop.
#include <gtest/gtest.h>

#include "support/sourcecode.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {


struct Token {
  std::string text;  // an identifier, or one punctuation character ("::" as one)
  int line = 0;
};

std::vector<Token> Tokens(const std::string& code) {
  std::vector<Token> out;
  int line = 1;
  for (std::size_t i = 0; i < code.size();) {
    const char c = code[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      std::size_t e = i;
      while (e < code.size() && (std::isalnum(static_cast<unsigned char>(code[e])) || code[e] == '_')) ++e;
      out.push_back({code.substr(i, e - i), line});
      i = e;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      std::size_t e = i;
      while (e < code.size() && (std::isalnum(static_cast<unsigned char>(code[e])) || code[e] == '.' ||
                                 code[e] == '\'' || code[e] == '_'))
        ++e;
      out.push_back({"0", line});
      i = e;
    } else if (c == ':' && i + 1 < code.size() && code[i + 1] == ':') {
      out.push_back({"::", line});
      i += 2;
    } else if (c == '-' && i + 1 < code.size() && code[i + 1] == '>') {
      out.push_back({"->", line});
      i += 2;
    } else if (c == '"') {
      // A (blanked) string literal: one token, "\":" for a resource path.
      std::size_t e = i + 1;
      while (e < code.size() && code[e] != '"' && code[e] != '\n') ++e;
      out.push_back({code.substr(i + 1, 1) == ":" ? "\":" : "\"", line});
      i = e + 1;
    } else {
      out.push_back({std::string(1, c), line});
      ++i;
    }
  }
  return out;
}

bool IsIdentifier(const std::string& t) {
  return !t.empty() && (std::isalpha(static_cast<unsigned char>(t[0])) || t[0] == '_');
}

// The std::filesystem functions and types that reach the disk (path
// arithmetic, absolute() and the path type itself do not).
const std::set<std::string> kFilesystemCalls = {
    "exists", "is_regular_file", "is_directory", "is_symlink", "is_empty", "is_other",
    "is_block_file", "is_character_file", "is_fifo", "is_socket", "file_size",
    "hard_link_count", "last_write_time", "remove", "remove_all", "rename", "copy",
    "copy_file", "copy_symlink", "create_directory", "create_directories",
    "create_directory_symlink", "create_symlink", "create_hard_link", "directory_iterator",
    "recursive_directory_iterator", "directory_entry", "status", "symlink_status",
    "equivalent", "canonical", "weakly_canonical", "relative", "proximate", "read_symlink",
    "resize_file", "permissions", "space", "current_path", "temp_directory_path"};

// The same functions called without their namespace: a std::filesystem::path
// argument finds them by argument-dependent lookup ("exists(p)"). Names as
// common as copy, status or relative are left out.
const std::set<std::string> kFilesystemCallsByLookup = {
    "exists", "is_regular_file", "is_directory", "is_symlink", "is_empty", "file_size",
    "hard_link_count", "last_write_time", "remove_all", "copy_file", "create_directory",
    "create_directories", "create_symlink", "create_hard_link", "directory_iterator",
    "recursive_directory_iterator", "symlink_status", "canonical", "weakly_canonical",
    "read_symlink", "resize_file", "temp_directory_path"};

// Streams on a path.
const std::set<std::string> kStreams = {"ifstream", "ofstream", "fstream", "basic_ifstream",
                                        "basic_ofstream", "basic_fstream", "filebuf",
                                        "basic_filebuf", "wifstream", "wofstream", "wfstream"};

// The C library's and the system's calls on a path, with the number of
// arguments they take (0: any): std::remove(first, last, value) is the
// algorithm, std::remove(path) the file call.
const std::vector<std::pair<std::string, int>> kSystemCalls = {
    {"fopen", 0},     {"freopen", 0},   {"open", 0},     {"openat", 0},    {"creat", 0},
    {"access", 0},    {"faccessat", 0}, {"euidaccess", 0}, {"stat", 0},    {"lstat", 0},
    {"fstatat", 0},   {"statx", 0},     {"opendir", 0},  {"scandir", 0},   {"unlink", 0},
    {"unlinkat", 0},  {"rmdir", 0},     {"mkdir", 0},    {"mkdirat", 0},   {"remove", 1},
    {"rename", 2},    {"renameat", 0},  {"renameat2", 0}, {"truncate", 0}, {"chmod", 0},
    {"chown", 0},     {"lchown", 0},    {"utime", 0},    {"utimes", 0},    {"utimensat", 0},
    {"realpath", 0},  {"readlink", 0},  {"symlink", 0},  {"link", 0},      {"chdir", 0},
    {"mkstemp", 0},   {"mkstemps", 0},  {"mkdtemp", 0},  {"statvfs", 0},   {"nftw", 0},
    {"ftw", 0},       {"glob", 0},
    // Other programs and libraries started on a path.
    {"system", 1},    {"popen", 0},     {"execl", 0},    {"execlp", 0},    {"execle", 0},
    {"execv", 0},     {"execvp", 0},    {"execvpe", 0},  {"posix_spawn", 0}, {"posix_spawnp", 0},
    {"dlopen", 0}};

// Qt's classes that open or look at a path themselves.
const std::set<std::string> kQtFileClasses = {
    "QFile",         "QFileInfo",         "QDir",         "QSaveFile",      "QDirIterator",
    "QImageReader",  "QImageWriter",      "QLockFile",    "QTemporaryFile", "QTemporaryDir",
    "QFileSystemWatcher", "QFileSystemModel", "QSettings", "QStorageInfo", "QPdfWriter",
    "QTextDocumentWriter", "QMovie",      "QTranslator",  "QPluginLoader",  "QLibrary",
    "QResource",     "QStandardPaths", "QProcess",     "QDesktopServices"};

// Qt's value classes that load a file when made from a name or told to load
// or save one.
const std::set<std::string> kQtLoaders = {"QImage", "QPixmap", "QIcon", "QPicture", "QBitmap"};

// The arguments between the '(' at tokens[open] and its ')': how many there
// are at the top level, and the tokens of the first.
int ArgumentCount(const std::vector<Token>& t, std::size_t open, std::vector<std::string>* first) {
  int depth = 0, count = 0;
  bool any = false;
  for (std::size_t k = open; k < t.size(); ++k) {
    const std::string& s = t[k].text;
    if (s == "(" || s == "{" || s == "[") {
      if (depth++ == 0) continue;
    } else if (s == ")" || s == "}" || s == "]") {
      if (--depth == 0) return any ? count + 1 : 0;
    } else if (s == "," && depth == 1) {
      ++count;
      continue;
    }
    if (depth >= 1) {
      any = true;
      if (count == 0 && first) first->push_back(s);
    }
  }
  return any ? count + 1 : 0;
}

const std::set<std::string> kBeforeAnExpression = {"return", "else", "case", "co_return", "throw",
                                                   "co_await", "do"};

// The lines of one file that break the rule, as "path:line: what".
std::vector<std::string> Breaches(const std::string& shownPath, const std::string& text) {
  const std::vector<Token> t = Tokens(pvtest::CodeOnly(text));
  std::vector<std::string> out;
  std::set<std::string> filesystemNames = {"filesystem"};
  // Local aliases of std::filesystem ("namespace fs = std::filesystem;").
  for (std::size_t k = 0; k + 5 < t.size(); ++k)
    if (t[k].text == "namespace" && IsIdentifier(t[k + 1].text) && t[k + 2].text == "=") {
      std::size_t m = k + 3;
      if (t[m].text == "::") ++m;
      if (m + 2 < t.size() && t[m].text == "std" && t[m + 1].text == "::" && t[m + 2].text == "filesystem")
        filesystemNames.insert(t[k + 1].text);
    }
  // Variables of Qt's picture classes ("QImage image;", "QPixmap pic = ..."):
  // their load() and save() on a name read or write a file.
  std::set<std::string> pictures;
  for (std::size_t k = 0; k + 2 < t.size(); ++k)
    if (kQtLoaders.count(t[k].text) && IsIdentifier(t[k + 1].text) &&
        (t[k + 2].text == ";" || t[k + 2].text == "=" || t[k + 2].text == "(" || t[k + 2].text == "{" ||
         t[k + 2].text == "," || t[k + 2].text == ")"))
      pictures.insert(t[k + 1].text);
  std::set<std::string> seen;
  auto report = [&](int line, const std::string& what) {
    const std::string s = shownPath + ":" + std::to_string(line) + ": " + what;
    if (seen.insert(s).second) out.push_back(s);
  };
  for (std::size_t k = 0; k < t.size(); ++k) {
    const std::string& s = t[k].text;
    const std::string prev = k > 0 ? t[k - 1].text : "";
    const std::string prev2 = k > 1 ? t[k - 2].text : "";
    const std::string next = k + 1 < t.size() ? t[k + 1].text : "";
    if (s == "using" && next == "namespace") {
      for (std::size_t m = k + 2; m < t.size() && t[m].text != ";"; ++m)
        if (t[m].text == "filesystem") report(t[k].line, "using namespace std::filesystem");
      continue;
    }
    if (prev == "::" && filesystemNames.count(prev2) && kFilesystemCalls.count(s)) {
      report(t[k].line, prev2 + "::" + s);
      continue;
    }
    if (kStreams.count(s) && !(prev == "::" && prev2 != "std")) {
      report(t[k].line, "std::" + s);
      continue;
    }
    // QFile::encodeName and decodeName only convert a name's bytes.
    const std::string next2 = k + 2 < t.size() ? t[k + 2].text : "";
    const bool nameBytes = s == "QFile" && next == "::" && (next2 == "encodeName" || next2 == "decodeName");
    if (kQtFileClasses.count(s) && !nameBytes && prev != "." && prev != "->" &&
        !(prev == "::" && IsIdentifier(prev2))) {
      report(t[k].line, s);
      continue;
    }
    if (kQtLoaders.count(s) && prev != "::" && prev != "." && prev != "->") {
      // QImage("name.png"), QPixmap pic(path), QIcon{name}: one argument (or
      // a name and a format) that is not a size, an image or a resource.
      std::size_t open = k + 1;
      if (open < t.size() && IsIdentifier(t[open].text)) ++open;
      if (open < t.size() && (t[open].text == "(" || t[open].text == "{")) {
        std::vector<std::string> first;
        const int args = ArgumentCount(t, open, &first);
        const bool resource = !first.empty() && (first[0] == "\":" || (first.size() > 2 && first[0] == "QStringLiteral" && first[2] == "\":"));
        bool stringish = false;
        for (const std::string& f : first)
          if (f == "\"" || f == "QString" || f == "QStringLiteral" || f == "FromPathBytes" ||
              f == "fromStdString" || f == "fromLocal8Bit" || f == "fromUtf8" || f == "decodeName" ||
              f == "ToQ" || f == "QLatin1String")
            stringish = true;
        if ((args == 1 || args == 2) && stringish && !resource) report(t[k].line, s + " made from a file name");
      }
      continue;
    }
    if ((s == "load" || s == "save") && (prev == "." || prev == "->") && next == "(") {
      std::vector<std::string> first;
      ArgumentCount(t, k + 1, &first);
      bool stringish = false;
      for (const std::string& f : first)
        if (f == "\"" || f == "FromPathBytes" || f == "fromStdString" || f == "fromLocal8Bit" ||
            f == "fromUtf8" || f == "decodeName" || f == "ToQ")
          stringish = true;
      // A picture's load or save of anything but a device ("&buffer").
      const bool picture = pictures.count(prev2) && !first.empty() && first[0] != "&";
      if (stringish || picture) report(t[k].line, s + "() of a file name");
      continue;
    }
    if (s == "fromLocalFile" && prev == "::") {
      report(t[k].line, "QUrl::fromLocalFile (hand a file to the desktop through the platform)");
      continue;
    }
    if (kFilesystemCallsByLookup.count(s) && next == "(" && prev != "::" && prev != "." && prev != "->" &&
        !(IsIdentifier(prev) && !kBeforeAnExpression.count(prev)) && prev != "*" && prev != "&" &&
        prev != ">" && prev != "~") {
      report(t[k].line, s + "() found by argument-dependent lookup");
      continue;
    }
    if (s == "setOutputFileName" && (prev == "." || prev == "->")) {
      report(t[k].line, "QPrinter::setOutputFileName (print through the platform's printer)");
      continue;
    }
    if (next == "(") {
      for (const auto& [name, arity] : kSystemCalls) {
        if (s != name) continue;
        bool call = false;
        if (prev == "::") {
          // ::open(...) or std::open(...); not Class::open.
          call = !(k > 1 && IsIdentifier(prev2) && prev2 != "std");
        } else if (prev == "." || prev == "->") {
          call = false;  // a member of an object: ReadOnlyFile::open and the like
        } else if (IsIdentifier(prev) && !kBeforeAnExpression.count(prev)) {
          call = false;  // a declaration: "std::string open(const std::string&)"
        } else if (prev == "*" || prev == "&" || prev == ">" || prev == "~") {
          call = false;  // a declaration with a pointer, reference or template type
        } else {
          call = true;
        }
        if (call && arity != 0 && ArgumentCount(t, k + 1, nullptr) != arity) call = false;
        if (call) report(t[k].line, name + "()");
      }
    }
  }
  return out;
}

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// The scanner itself, on code that breaks the rule and code that does not.
TEST(OneDoor, FindsEachKindOfCallAndNothingElse) {
  struct Row {
    const char* code;
    bool breach;
  };
  const Row rows[] = {
      {"namespace fs = std::filesystem;\nbool f(){ return fs::exists(p); }", true},
      {"bool f(){ std::error_code ec; return std::filesystem::is_regular_file(p, ec); }", true},
      {"auto n = std::filesystem::file_size(p);", true},
      {"for (auto& e : std::filesystem::directory_iterator(d)) {}", true},
      {"namespace xx = std::filesystem; void f(){ xx::remove(p); }", true},
      {"using namespace std::filesystem;", true},
      {"std::ifstream in(path, std::ios::binary);", true},
      {"std::ofstream out; out.open(p);", true},
      {"FILE* f = std::fopen(p.c_str(), \"rb\");", true},
      {"int fd = ::open(p.c_str(), O_RDONLY);", true},
      {"if (access(p, W_OK) != 0) return;", true},
      {"struct stat st{}; ::stat(p.c_str(), &st);", true},
      {"DIR* d = opendir(x);", true},
      {"std::remove(name.c_str());", true},
      {"::unlink(p.c_str());", true},
      {"QFile file(name);", true},
      {"if (QFileInfo(n).exists()) {}", true},
      {"QDir::setCurrent(x);", true},
      {"QSaveFile f(n);", true},
      {"QImageReader r(&file);", true},
      {"QSettings s(file, QSettings::IniFormat);", true},
      {"QImage img(QString::fromStdString(path));", true},
      {"QPixmap p(FromPathBytes(path));", true},
      {"image.load(FromPathBytes(path));", true},
      {"printer.setOutputFileName(name);", true},
      {"QDesktopServices::openUrl(QUrl::fromLocalFile(page));", true},
      {"QDesktopServices::openUrl(url);", true},
      {"QProcess p; p.start(program, args);", true},
      {"if (QProcess::execute(cmd) != 0) return;", true},
      {"std::system(command.c_str());", true},
      {"FILE* f = popen(cmd, \"r\");", true},
      {"execvp(argv[0], argv);", true},
      {"void* h = dlopen(name, RTLD_NOW);", true},
      {"QLibrary lib(name);", true},
      {"QImage image; image.load(path);", true},
      {"QPixmap pic(10, 10); pic.save(target, \"PNG\");", true},
      {"std::filesystem::path p = x; if (exists(p)) {}", true},
      {"return is_regular_file(path, ec);", true},
      {"for (const auto& e : directory_iterator(folder)) {}", true},
      // Not file-system calls.
      {"QImage image; QBuffer b; image.save(&b, \"JPG\");", false},
      {"bool exists(const std::string& name);", false},
      {"if (disk::Exists(p) && index.exists(k)) {}", false},
      {"return QFile::decodeName(bytes);", false},
      {"#include <QFile>\n#include <QProcess>\nint x;", false},
      {"fs::path p = fs::path(a) / \"b\"; auto n = p.filename();", false},
      {"// std::filesystem::exists(p) in a comment", false},
      {"/* QFile f; */ int x = 0;", false},
      {"const char* s = \"fopen(x) QFile std::ifstream\";", false},
      {"v.erase(std::remove(v.begin(), v.end(), 0), v.end());", false},
      {"std::string open(const std::string& path);", false},
      {"file.open(path); reader->open(p);", false},
      {"std::string Reader::open(const std::string& p) { return {}; }", false},
      {"struct stat st{};", false},
      {"QPixmap pm(120, 120); QImage img(size, QImage::Format_RGB32);", false},
      {"const QPixmap icon(QStringLiteral(\":/gpsmap/123c.ico\"));", false},
      {"painter.save(); painter.restore();", false},
      {"std::string s = disk::Find(p); disk::Exists(p);", false},
      {"auto t = std::filesystem::path(p).parent_path();", false},
  };
  for (const Row& row : rows)
    EXPECT_EQ(!Breaches("x.cpp", row.code).empty(), row.breach) << row.code;
  // The breach names the file and the line.
  const auto found = Breaches("src/a/b.cpp", "int a;\n\nint fd = ::open(p, 0);\n");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], "src/a/b.cpp:3: open()");
}

// The files of src/platform/ that are the lookup's own: the name lookup and
// the raw system and Qt calls on the names it finds. Every other file of the
// platform reaches the disk through their functions.
const std::set<std::string> kLookupFiles = {
    "platform/disk.cpp",          // existence, times, folders, renames, reads: the lookup's door
    "platform/fileops.cpp",       // the lookup itself, replacements, the recycle bin
    "platform/filecalls.cpp",     // the fault seam's open, write, rename, unlink
    "platform/readonlyfile.cpp",  // the mapped read of a file found
    "platform/ui/desktopopen.cpp",     // a file found handed to the desktop
    "platform/ui/systembrowser.cpp",   // a web address handed to the browser
    "platform/runtimelibrary.cpp",     // a library file found, loaded
    "platform/ui/textprinter.cpp",     // the PDF writer's scratch file beside the target found
    "platform/settings.cpp",           // the settings file, read and written by Qt's INI code
    "platform/singleinstance.cpp",     // the running program's lock in the runtime folder
    "platform/writelock.cpp",          // a writer's lock on the file it writes, taken by the name found
    "platform/writeaudit.cpp",         // the write audit's log, and the line tables naming a violator
    "platform/ui/imagebytes.h",        // pictures decoded from and encoded to bytes in memory
    "platform/ui/imagebytes.cpp",
};

// Every source file of src/, the lookup's own files left out.
TEST(OneDoor, OnlyThePlatformTouchesTheFileSystem) {
  const char* root = std::getenv("PV_SOURCE_DIR");
  ASSERT_TRUE(root && *root) << "PV_SOURCE_DIR names the source tree";
  const fs::path src = fs::path(root) / "src";
  ASSERT_TRUE(fs::is_directory(src)) << src;
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(src); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path rel = fs::relative(it->path(), src);
    if (kLookupFiles.count(rel.generic_string())) continue;
    const std::string ext = it->path().extension().string();
    if (it->is_regular_file() && (ext == ".cpp" || ext == ".h" || ext == ".hpp" || ext == ".cc"))
      files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  ASSERT_GT(files.size(), 50u);
  std::vector<std::string> breaches;
  for (const fs::path& f : files) {
    const auto found = Breaches("src/" + fs::relative(f, src).generic_string(), ReadText(f));
    breaches.insert(breaches.end(), found.begin(), found.end());
  }
  std::string listing;
  for (const std::string& b : breaches) listing += "  " + b + "\n";
  EXPECT_TRUE(breaches.empty()) << breaches.size()
                                << " file-system calls outside the lookup's own files (use disk.h, fileops.h):\n"
                                << listing;
}
