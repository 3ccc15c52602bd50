#include "leveling/common/marksource.h"

#include "leveling/common/marktable.h"
#include "leveling/common/jobrules.h"
#include "platform/oldtext.h"
#include "store/texthelpers.h"
#include "platform/programstate.h"
#include "store/projectfile.h"
#include "store/projectopen.h"
#include "platform/prompts.h"
#include "platform/writedoor.h"

MarkSourceRead markSourceRead;
std::uint64_t markTableLookedAt = 0;
RunMarks runMarks;

namespace {

void ForgetMarkSourceRead() {
  markSourceRead = {};
  markTableLookedAt = 0;
}
PV_PROGRAM_STATE(ForgetMarkSourceRead);

// Which designations of the table the observation file filled (kept with
// runMarks.fromObs; set again at every put-back).
SsnArray<bool> g_desigFromObs{};

void ForgetRunMarksHere() {
  runMarks = {};
  g_desigFromObs.fill(false);
}
PV_PROGRAM_STATE(ForgetRunMarksHere);

bool IsBlank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// What the run added put back over a fresh read of the description file:
// only into fields the read left empty (a mark the file now describes
// keeps the file's), and the SSN range widened as the translation and the
// observation file's reader widened it.
void PutRunMarksBack() {
  SsnArray<std::string>& desig = strMarkDesig;
  SsnArray<std::string>& pid = strMarkPid;
  SsnArray<std::string>& pos = strMarkPos;
  for (const auto& [ssn, name] : runMarks.added) {
    const auto i = static_cast<std::size_t>(ssn);
    if (IsBlank(desig[i])) desig[i] = name;
    if (ssn > intHighSSN) intHighSSN = static_cast<int16_t>(ssn);
    if (intLowSSN > intHighSSN) intLowSSN = intHighSSN;
  }
  g_desigFromObs.fill(false);
  for (const auto& [ssn, fill] : runMarks.fromObs) {
    const auto i = static_cast<std::size_t>(ssn);
    if (ssn > 0 && ssn < intLowSSN) intLowSSN = static_cast<int16_t>(ssn);
    if (ssn > intHighSSN) intHighSSN = static_cast<int16_t>(ssn);
    if (!fill.desig.empty() && IsBlank(desig[i])) {
      desig[i] = fill.desig;
      g_desigFromObs[i] = true;
    }
    if (!fill.pid.empty() && IsBlank(pid[i])) pid[i] = fill.pid;
    if (!fill.pos.empty() && IsBlank(pos[i])) pos[i] = fill.pos;
  }
}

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
    Clear(strMarkVDatum);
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
  ForgetRunMarksHere();
  strDesFileName.clear();
}

void ForgetRunMarks() { ForgetRunMarksHere(); }

void NoteMarkAdded(int ssn, const std::string& desig) {
  if (ssn < 0 || ssn >= kMarkTableSize) return;
  runMarks.added[ssn] = desig;
}

void DropMarkAdded(int ssn) { runMarks.added.erase(ssn); }

void NoteObsPoint(int ssn, const std::string& desig, const std::string& pid, const std::string& pos) {
  if (ssn < 0 || ssn >= kMarkTableSize) return;
  RunMarks::Fill& fill = runMarks.fromObs[ssn];
  if (!desig.empty()) {
    fill.desig = desig;
    g_desigFromObs[static_cast<std::size_t>(ssn)] = true;
  }
  if (!pid.empty()) fill.pid = pid;
  if (!pos.empty()) fill.pos = pos;
}

void FillMarkFromPointRecord(int ssn, std::string_view record) {
  if (ssn < 0 || ssn >= kMarkTableSize) return;
  const auto n = static_cast<std::size_t>(ssn);
  const auto fill = [&](MarkColumn<std::string>& column, int start, int width, bool trim) {
    const std::string_view field = MidText(record, start, width);
    if (!IsBlankField(column[n]) || IsBlankField(field)) return std::string();
    column[n] = trim ? TrimBlanks(field) : std::string(field);
    return column[n];
  };
  const std::string desig = fill(strMarkDesig, 15, 25, true);
  const std::string pid = fill(strMarkPid, 62, 6, true);
  // Half a position is none, as the description file's loader takes it.
  const std::string pos = PointRecordPosition(record).empty() ? std::string() : fill(strMarkPos, 68, 13, false);
  NoteObsPoint(ssn, desig, pid, pos);
}

std::string PointRecordPosition(std::string_view record) {
  // A half that holds no angle (blank, a lone ".") leaves the record no
  // position: the section check then names the mark ("No geographic
  // position found for 0013") where the angle's text alone named none.
  if (!HoldsNumber(MidText(record, 68, 6)) || !HoldsNumber(MidText(record, 74, 7))) return {};
  return std::string(MidText(record, 68, 13));
}

bool MarkDesigFromObs(int ssn) {
  if (ssn < 0 || ssn >= kMarkTableSize || !g_desigFromObs[static_cast<std::size_t>(ssn)]) return false;
  const auto it = runMarks.fromObs.find(ssn);
  const SsnArray<std::string>& desig = strMarkDesig;
  return it != runMarks.fromObs.end() && !it->second.desig.empty() &&
         desig[static_cast<std::size_t>(ssn)] == it->second.desig;
}

bool MarkPosFromObs(int ssn) {
  if (ssn < 0 || ssn >= kMarkTableSize) return false;
  const auto it = runMarks.fromObs.find(ssn);
  const SsnArray<std::string>& pos = strMarkPos;
  return it != runMarks.fromObs.end() && !it->second.pos.empty() &&
         pos[static_cast<std::size_t>(ssn)] == it->second.pos;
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

namespace {
bool LoadMarkSourceOnly(const std::string& kindIn, const std::string& pathIn, std::string& message,
                        bool chosen) {
  // Copies: the caller may pass markSourceRead's own fields. The name is
  // kept as the file stands on disk, so every later step (the project's
  // writes included) means the file that was read.
  const std::string kind = kindIn, named = pathIn;
  message.clear();
  // What a killed writer left in the file's name is settled before it is
  // looked at: a project an import set aside is back at it, a set cut short
  // rolled back, a change cut short put back.
  if (!named.empty())
    if (std::string why = SettleLeftovers(named); !why.empty()) {
      message = why;
      return false;
    }
  const std::string path = named.empty() ? named : disk::Find(named);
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
      LoadMarksFromProject(message, nullptr, chosen);  // clears the table; says the file is not found
      return false;
    }
    LoadDesFile(path, message);
    if (!message.empty()) return false;
    LoadMarksFromProject(message, nullptr, chosen);
  } else if (unified) {
    // The project file named is the open job's: this job has none.
    strDesFileName.clear();
    strUnifiedDescFileName = path;
    strHaFileName = path;
    LoadMarksFromDescFile(message);
  } else {
    strDesFileName.clear();
    LoadMarksFromDsc(path, message, chosen);
  }
  return markSourceRead.onDisk.exists && markSourceRead.onDisk.size > 0;
}
}  // namespace

bool LoadMarkSource(const std::string& kind, const std::string& path, std::string& message, bool chosen) {
  const bool read = LoadMarkSourceOnly(kind, path, message, chosen);
  if (!markSourceRead.kind.empty()) {
    const Reading reading;
    PutRunMarksBack();
  }
  return read;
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

bool FollowMarkSourceQuietly() { return Follow().empty(); }

void FollowMarkSourceOnRead() {
  markTableLookedAt = UserTurns();
  if (g_reading) return;
  if (std::string why = Follow(); !why.empty() && Stoppable() && Stoppable()()) throw MarkSourceLost(why);
}
