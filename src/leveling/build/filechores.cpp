/*
 * Picks the file to renumber, sorts the observation file, and lists and deletes .err files. The
 * sort runs as a callback on lines held in memory, and RewriteObsFile does the replacing. Listing
 * and deleting are separate steps: paths from ErrorFilesIn can go straight to DeleteFiles.
 */
#include "leveling/build/filechores.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "leveling/build/obsfileutils.h"
#include "leveling/build/obsrewrite.h"
#include "leveling/build/renumber.h"
#include "leveling/common/programwide.h"
#include "platform/disk.h"
#include "platform/filecalls.h"
#include "platform/writedoor.h"
#include "store/texthelpers.h"

namespace fs = std::filesystem;

std::string ObsOrResetFileName() {
  // The trim only tests for blankness; the name itself is returned untrimmed.
  if (!TrimBlanks(strVertObsFileName).empty()) return strVertObsFileName;
  if (!TrimBlanks(strRstFileName).empty()) return strRstFileName;
  return {};
}

std::string SortObsFile(const std::string& path) {
  int32_t lastSeq = 0;
  const std::string why = RewriteObsFile(path, [&lastSeq](std::vector<std::string>& lines) {
    std::vector<std::string> sorted;
    // Returning here leaves `lines` untouched, since the sort fills a separate vector.
    if (std::string refusal = SortHgzBlocks(lines, sorted); !refusal.empty()) return refusal;
    RenumberLines(sorted, lastSeq);
    lines.swap(sorted);
    return std::string();
  });
  // The rewrite can still fail after renumbering, so the shared counter moves only once the file
  // is replaced; later records are numbered on from it.
  if (why.empty()) lngSeqNo = lastSeq;
  return why;
}

namespace {

bool HasErrExtension(const fs::path& file) {
  // A file named just ".err" has no extension by std::filesystem rules and is not matched; "A.ERR"
  // is.
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".err";
}

}  // namespace

std::vector<std::string> ErrorFilesIn(const std::string& folder, std::string& error) {
  error.clear();
  std::vector<std::string> files;
  const fs::path dir = folder.empty() ? fs::path(".") : disk::Find(fs::path(folder));
  std::vector<disk::Entry> entries;
  if (std::string why = disk::List(dir, entries); !why.empty()) {
    error = folder + ": " + why;
    return files;
  }
  for (const disk::Entry& e : entries) {
    // A name that is a folder or a link to one is not a listing.
    if (!e.isFile || !HasErrExtension(fs::path(e.name))) continue;
    files.push_back((dir / e.name).string());
  }
  // Byte order: "B.err" comes before "a.err".
  std::sort(files.begin(), files.end());
  return files;
}

std::string DeleteFiles(const std::vector<std::string>& files) {
  std::string failures;
  for (const std::string& file : files) {
    // Through the door: a listing another program is writing is waited for,
    // or named and left.
    if (std::string why = RemoveThroughDoor(file); !why.empty()) failures += file + ": " + why + "\r\n";
  }
  return failures;
}
