#include "leveling/common/marksource.h"

#include "leveling/common/marktable.h"
#include "platform/programstate.h"
#include "store/projectfile.h"
#include "store/projectopen.h"
#include "platform/prompts.h"

MarkSourceRead markSourceRead;
std::uint64_t markTableLookedAt = 0;

namespace {

void ForgetMarkSourceRead() {
  markSourceRead = {};
  markTableLookedAt = 0;
}
PV_PROGRAM_STATE(ForgetMarkSourceRead);

// Set while the table is being filled or brought up to its file: the
// loaders' own element reads do not look again.
bool g_reading = false;
struct Reading {
  bool was = g_reading;
  Reading() { g_reading = true; }
  ~Reading() { g_reading = was; }
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;
};

template <class T>
void Clear(SsnArray<T>& a) {
  a.fill(T{});
}

// The fields each loader fills beyond those it clears itself (see
// marktable.h): a reload leaves nothing of a mark the file no longer holds.
// A D-file's positions are the exception: the loader keeps the positions
// the observation file gave (the marks leveled but not described), so only
// those of the marks the file described when it was last read (`reload`)
// go.
void ClearWhatTheLoaderFills(const std::string& kind, bool reload) {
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
    if (reload) {
      const SsnArray<bool>& described = blnMarkInDsc;
      SsnArray<std::string>& positions = strMarkPos;
      for (std::size_t ssn = 0; ssn < kMarkTableSize; ++ssn)
        if (described[ssn]) positions[ssn].clear();
    }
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
  if (path.empty()) return {};
  DiskState f = disk::StampOf(path);
  // Only a regular file is a description file.
  if (f.exists && !disk::IsFile(path)) return {};
  return f;
}

void ForgetMarkSource() {
  ForgetMarkSourceRead();
  strDesFileName.clear();
}

std::string MarkSourceFailure(const std::string& kind, const std::string& path, bool loaded,
                              const std::string& message) {
  const DiskState now = DiskStateNow(path);
  if (!now.exists) return MarkSourceNotFoundMessage(path);
  bool whole = loaded && now.size > 0;
  // A project holds whole records, the header at least.
  const auto record = static_cast<long long>(kDescRecordLength);
  if (kind == "des" && (now.size < record || now.size % record != 0)) whole = false;
  if (message.starts_with("Unable to read")) whole = false;
  if (whole) return {};
  if (message.find(path) != std::string::npos) return message;
  return "File " + path + " cannot be read." + (message.empty() ? "" : "\r\n" + message);
}

bool LoadMarkSource(const std::string& kindIn, const std::string& pathIn, std::string& message) {
  // Copies: the caller may pass markSourceRead's own fields. The name is
  // kept as the file stands on disk, so every later step (the project's
  // writes included) means the file that was read.
  const std::string kind = kindIn, path = pathIn.empty() ? pathIn : disk::Find(pathIn);
  message.clear();
  const Reading reading;
  const bool reload = markSourceRead.kind == kind && markSourceRead.path == path;
  ForgetMarkSourceRead();
  markTableLookedAt = UserTurns();
  const bool project = kind == "des";
  const bool unified = kind == "lst" || kind == "tvl" || kind == "ha";
  if (!project && !unified && kind != "dsc") return false;
  markSourceRead = {kind, path, DiskStateNow(path)};
  ClearWhatTheLoaderFills(kind, reload);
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
    // The project file named is the open job's: this job has none.
    strDesFileName.clear();
    strUnifiedDescFileName = path;
    strHaFileName = path;
    LoadMarksFromDescFile(message);
  } else {
    strDesFileName.clear();
    LoadMarksFromDsc(path, message);
  }
  return markSourceRead.onDisk.exists && markSourceRead.onDisk.size > 0;
}

bool MarkSourceChangedOnDisk() {
  if (markSourceRead.kind.empty()) return false;
  if (markSourceRead.failed) return true;
  return !(DiskStateNow(markSourceRead.path) == markSourceRead.onDisk);
}

namespace {
std::function<std::string()>& Follower() {
  static std::function<std::string()> follow;
  return follow;
}
std::function<bool()>& Stoppable() {
  static std::function<bool()> stoppable;
  return stoppable;
}

// The installed follower run once (a window may run while a follow it
// started tells it the project changed): "" or the message that stops.
std::string Follow() {
  if (g_reading || !Follower()) return {};
  std::string why;
  {
    const Reading reading;
    why = Follower()();
  }
  if (!why.empty() && !markSourceRead.kind.empty()) markSourceRead.failed = true;
  markTableLookedAt = UserTurns();
  return why;
}
}  // namespace

void SetMarkSourceFollower(std::function<std::string()> follow, std::function<bool()> stoppable) {
  Follower() = std::move(follow);
  Stoppable() = std::move(stoppable);
}

bool FollowMarkSource() {
  const std::string why = Follow();
  if (why.empty()) return true;
  MsgBox(why, MsgButtons::Ok, MsgIcon::None, "Lumbrate");
  return false;
}

void FollowMarkSourceOnRead() {
  markTableLookedAt = UserTurns();
  if (g_reading) return;
  if (std::string why = Follow(); !why.empty() && Stoppable() && Stoppable()()) throw MarkSourceLost(why);
}
