#include "lumbrate/tarvel6.h"

#include <filesystem>

#include "dfilecheck/lineconvert.h"
#include "leveling/common/obsfile.h"
#include "platform/disk.h"
#include "platform/fileops.h"
#include "platform/runtimelibrary.h"
#include "store/websettings.h"

namespace fs = std::filesystem;

namespace {

using Hgz2Dravik6 = void (*)(const char*, const char*, const char*);

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsHgzAt(const std::string& s, std::size_t i) {
  static constexpr std::string_view kHgz = ".hgz";
  if (i + kHgz.size() > s.size()) return false;
  for (std::size_t k = 0; k < kHgz.size(); ++k)
    if (LowerAscii(s[i + k]) != kHgz[k]) return false;
  return true;
}

// The same file by name (after "." and ".." are taken out) or, when both
// exist, on disk.
bool SameFile(const std::string& a, const std::string& b) {
  if (fs::path(a).lexically_normal() == fs::path(b).lexically_normal()) return true;
  return disk::SameFile(fs::path(a), fs::path(b));
}

}  // namespace

std::string Tarvel6DatumCode(std::string_view name) {
  for (const Tarvel6Datum& d : kTarvel6Datums)
    if (name == d.name) return d.code;
  return {};
}

std::string Tarvel6OutputName(const std::string& input) {
  const std::size_t slash = input.find_last_of("/\\");
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  std::string out = input.substr(0, nameStart);
  for (std::size_t i = nameStart; i < input.size();) {
    if (IsHgzAt(input, i)) {
      out += ".d6in";
      i += 4;
    } else {
      out += input[i++];
    }
  }
  return out;
}

std::string ConvertToTarvel6(const Tarvel6Request& asked) {
  // Both names as their files stand on disk: an old output "LINE1.D6IN" is
  // the one a built "line1.d6in" means, so it goes to the recycle bin and
  // the library writes over it instead of beside it.
  Tarvel6Request r = asked;
  if (!r.input.empty()) r.input = disk::Find(r.input);
  if (!r.output.empty()) r.output = disk::Find(r.output);
  if (r.input.empty()) return "No input file given.";
  if (!IsExistingFile(r.input)) return "File not found: " + r.input;
  if (r.output.empty()) return "No output file given.";
  if (SameFile(r.input, r.output))
    return "The output file would replace the input file:\r\n" + r.output;
  if (r.datumCode.empty()) return "No vertical datum chosen.";

  LibraryFunction function = nullptr;
  if (std::string why = ResolveLibraryFunction(r.libraryPath, kTarvel6Function, function);
      !why.empty()) {
    if (r.libraryPath.empty())
      why = LibraryNotSetMessage();
    else
      why += "\r\nThe library file is chosen in " + WebSettingsMenuPath() + ".";
    return std::string(kTarvel6Unavailable).append("\r\n").append(why);
  }

  if (disk::Exists(fs::path(r.output))) {
    if (!IsExistingFile(r.output)) return "The output is not a file:\r\n" + r.output;
    if (std::string why = MoveToRecycleBin(fs::path(r.output)); !why.empty())
      return "Unable to move the old output file to the recycle bin:\r\n" + r.output + "\r\n" +
             why;
  }

  reinterpret_cast<Hgz2Dravik6>(function)(r.input.c_str(), r.output.c_str(),
                                          r.datumCode.c_str());

  // The output as named: when the library wrote none, another spelling of
  // its name ("line1.d6in" beside the old "LINE1.D6IN" just binned) is
  // another job's file, neither the output nor one to convert.
  if (!disk::IsFile(disk::Exact(r.output)))
    return "The conversion library wrote no output file:\r\n" + r.output;
  if (r.unixLineEnds) {
    std::string why;
    DosToUnixFile(r.output, why);
    if (!why.empty())
      return "The output file was written but not given Unix line ends:\r\n" + r.output +
             "\r\n" + why;
  }
  return {};
}
