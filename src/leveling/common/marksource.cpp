#include "leveling/common/marksource.h"

#include <system_error>

#include "leveling/common/marktable.h"
#include "platform/programstate.h"
#include "store/projectfile.h"
#include "store/projectopen.h"

MarkSourceRead markSourceRead;

namespace {

void ForgetMarkSource() { markSourceRead = {}; }
PV_PROGRAM_STATE(ForgetMarkSource);

template <class T>
void Clear(SsnArray<T>& a) {
  a.fill(T{});
}

// The fields each loader fills beyond those it clears itself (see
// marktable.h): a reload leaves nothing of a mark the file no longer holds.
void ClearWhatTheLoaderFills(const std::string& kind) {
  if (kind == "des") {
    Clear(strMarkPid);
    Clear(strMarkStability);
    Clear(dblMarkLat);
    Clear(dblMarkLon);
  } else if (kind == "lst" || kind == "tvl" || kind == "ha") {
    Clear(dblMarkLat);
    Clear(dblMarkLon);
    Clear(strMarkCountry);
    Clear(strMarkState);
    Clear(strMarkCounty);
    Clear(strMarkPid);
  } else if (kind == "dsc") {
    Clear(strMarkStability);
    Clear(strMarkPos);
    Clear(strMarkHDatum);
    Clear(dblMarkLat);
    Clear(dblMarkLon);
    Clear(strMarkElev);
    Clear(blnMarkHasPubElev);
    Clear(intMarkVOrder);
    Clear(blnMarkNotFound);
    Clear(dtmMarkYearSet);
  }
}

}  // namespace

DiskState DiskStateNow(const std::string& path) {
  DiskState f;
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return f;
  f.exists = true;
  f.size = std::filesystem::file_size(path, ec);
  if (ec) f.size = 0;
  f.changed = std::filesystem::last_write_time(path, ec);
  if (ec) f.changed = {};
  return f;
}

bool LoadMarkSource(const std::string& kindIn, const std::string& pathIn, std::string& message) {
  // Copies: the caller may pass markSourceRead's own fields.
  const std::string kind = kindIn, path = pathIn;
  message.clear();
  ForgetMarkSource();
  const bool project = kind == "des";
  const bool unified = kind == "lst" || kind == "tvl" || kind == "ha";
  if (!project && !unified && kind != "dsc") return false;
  markSourceRead = {kind, path, DiskStateNow(path)};
  ClearWhatTheLoaderFills(kind);
  if (project) {
    strDesFileName = path;
    if (!markSourceRead.onDisk.exists) {
      ClearSsnIndex();
      LoadMarksFromProject(message);  // clears the table; says the file is not found
      return false;
    }
    LoadDesFile(path, message);
    if (!message.empty()) return false;
    LoadMarksFromProject(message);
  } else if (unified) {
    strUnifiedDescFileName = path;
    strHaFileName = path;
    LoadMarksFromDescFile(message);
  } else {
    LoadMarksFromDsc(path, message);
  }
  return markSourceRead.onDisk.exists;
}

bool MarkSourceChangedOnDisk() {
  if (markSourceRead.kind.empty()) return false;
  return !(DiskStateNow(markSourceRead.path) == markSourceRead.onDisk);
}

namespace {
std::function<bool()>& Follower() {
  static std::function<bool()> follow;
  return follow;
}
}  // namespace

void SetMarkSourceFollower(std::function<bool()> follow) { Follower() = std::move(follow); }

bool FollowMarkSource() {
  // A window may run while a follow it started tells it the project changed.
  static bool following = false;
  if (following || !Follower()) return true;
  following = true;
  const bool read = Follower()();
  following = false;
  return read;
}
