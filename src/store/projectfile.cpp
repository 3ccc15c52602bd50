#include "store/projectfile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/disk.h"
#include "platform/fileops.h"
#include "platform/filecalls.h"
#include "platform/oldtext.h"
#include "platform/programstate.h"
#include "platform/recovery.h"
#include "platform/writeaudit.h"
#include "platform/writelock.h"
#include "store/anglehelpers.h"
#include "store/headerrecord.h"
#include "store/markposition.h"
#include "store/oldlayout.h"
#include "store/projectfileio.h"
#include "store/projectkind.h"
#include "store/newproject.h"
#include "store/ssnrange.h"
#include "store/texthelpers.h"

std::array<int16_t, kMaxSsn + 1> intSSNIndex{};
int16_t intLowSSN = kMaxSsn;
int16_t intHighSSN = 0;
std::string strPhotoDir;
std::vector<int> intSsnsNotUpgraded;
std::string strDesFileName;

namespace {
std::string g_pickedPhotoDir;  // PickPhotoFolder's

// The SSN index, the open project's name and photo folders.
void ResetOpenProject() {
  ResetProjectIndex();
  strDesFileName.clear();
  g_pickedPhotoDir.clear();
}
}  // namespace
PV_PROGRAM_STATE(ResetOpenProject);

namespace {

constexpr long L = static_cast<long>(kDescRecordLength);
BusyPointerHandler g_busy = nullptr;

// The file the index was built from and its stamp then (empty path: built
// from none, or emptied).
SsnIndexOrigin g_indexSource;

void ForgetIndexSource() { g_indexSource = {}; }
void StampIndexSource(const std::string& path, const disk::Stamp& stamp) {
  g_indexSource.path = stamp.exists ? path : std::string();
  g_indexSource.stamp = stamp;
}
bool IndexBuiltFrom(const std::string& path) { return !path.empty() && g_indexSource.path == path; }

char* Bytes(DescRecord& r) { return reinterpret_cast<char*>(&r); }

bool SsnInRange(long ssn) { return ssn >= 0 && ssn <= kMaxSsn; }

// The SSN a record carries: the value of its SSN text, rounded.
int RecordSsn(const DescRecord& r) { return CIntRound(Val(r.SSN.view())); }

// Hand-held positions of older versions carried source "O" or "S"; they are
// now source "O", order 4, class 0, technique "W" (one latitude decimal) or
// "X" (two longitude decimals). Returns true when the record changed (one
// upgraded before is not written again at every indexing).
bool UpgradeHandHeldPosition(DescRecord& r) {
  if (!(r.HSource == std::string_view("O") || r.HSource == std::string_view("S"))) return false;
  const char* code = nullptr;
  if (StoredSecondsDecimals(r, AngleAxis::Latitude) == 1) code = "W";
  else if (StoredSecondsDecimals(r, AngleAxis::Longitude) == 2) code = "X";
  if (!code) return false;
  if (r.HSource == std::string_view("O") && r.HOrder == std::string_view("4") &&
      r.HClass == std::string_view("0") && r.HTech == std::string_view(code))
    return false;
  r.HSource = "O";
  r.HOrder = "4";
  r.HClass = "0";
  r.HTech = code;
  return true;
}

// Reads records first..n of an open file in blocks and calls
// visit(record, recordNumber) for each until it returns false. `last`
// receives the last record visited (as visit left it), the way a
// record-by-record scan through it would leave it. False on a read failure
// (the file's error() says why).
template <class Visit>
bool ScanRecords(desio::RecordFile& file, long first, long n, DescRecord& last, Visit&& visit) {
  if (first > n) return true;
  if (!file.seek(first)) return false;
  constexpr long kBlock = 64;  // about 800 KB a read
  std::vector<DescRecord> block(static_cast<std::size_t>(std::min(kBlock, n - first + 1)));
  for (long i = first; i <= n;) {
    const long count = std::min(static_cast<long>(block.size()), n - i + 1);
    if (!file.readRecords(block.data(), count)) return false;
    for (long j = 0; j < count; ++j, ++i) {
      if (!visit(block[j], i)) {
        last = block[j];
        return true;
      }
    }
    last = block[count - 1];
  }
  return true;
}

enum class HeaderState { Present, Missing, Unreadable };

// Whether the file begins with its header; one that cannot be read (errno
// says why) is neither.
HeaderState ProjectHeaderState(const std::string& path) {
  errno = 0;
  const long long len = desio::FileLength(path);
  if (len < 0) return errno == ENOENT || errno == ENOTDIR ? HeaderState::Missing : HeaderState::Unreadable;
  if (len < L) return HeaderState::Missing;
  DescRecord header;
  desio::RecordFile f;
  if (!f.open(path, "rb", kDescRecordLength) || !f.read(1, Bytes(header))) return HeaderState::Unreadable;
  return header.EndMark == std::string_view("@") ? HeaderState::Present : HeaderState::Missing;
}

}  // namespace

std::string RefuseMarksWithoutHeader(const std::string& path) {
  switch (ProjectHeaderState(path)) {
    case HeaderState::Present:
      return {};
    case HeaderState::Missing:
      // No system call failed: callers add errno's description to a failed
      // write's message.
      errno = 0;
      return NoProjectHeaderRefusal(path);
    case HeaderState::Unreadable:
      break;
  }
  return CouldNotWriteRefusal(path, errno);  // errno kept: it says why
}

namespace {

struct BusyPointer {
  BusyPointer() {
    if (g_busy) g_busy(true);
  }
  ~BusyPointer() {
    if (g_busy) g_busy(false);
  }
};

}  // namespace

BusyPointerHandler SetBusyPointerHandler(BusyPointerHandler handler) {
  return std::exchange(g_busy, handler);
}

long CountDescRecords(const std::string& path) {
  long long len = desio::FileLength(path);
  return len <= 0 ? 0 : static_cast<long>(len / L);
}

bool HasProjectHeader(const std::string& path) { return ProjectHeaderState(path) == HeaderState::Present; }

std::string ProjectFailure(const std::string& path, const std::string& why) {
  const int kept = errno;  // callers read errno after a refusal (RefuseMarksWithoutHeader)
  std::string text = disk::Find(path) + "\r\n" + why;
  errno = kept;
  return text;
}

std::string CouldNotWriteRefusal(const std::string& path, const std::string& why) {
  std::string text = kMsgCouldNotWrite;
  text += "\r\n";
  text += ProjectFailure(path, why);
  return text;
}

std::string CouldNotWriteRefusal(const std::string& path, int err) {
  const int kept = errno;
  std::string text = CouldNotWriteRefusal(path, desio::ErrorDescription(err));
  errno = kept;
  return text;
}

std::string NoProjectHeaderRefusal(const std::string& path) {
  return CouldNotWriteRefusal(path, kMsgProjectHeaderMissing);
}

void ClearSsnIndex() {
  intSSNIndex.fill(0);
  ForgetIndexSource();
}

namespace {

// Why the index cannot be taken from the file at `path` now: "" when it can
// (a whole number of records, readable); else the reason alone.
std::string WhyNotIndexable(const disk::Stamp& now) {
  if (!now.exists) return fileio::ErrorText(ENOENT);
  if (now.size < 0 || now.size % L != 0) return kMsgCorrupted;
  return {};
}

// Builds the index again from `path` (CurDesc kept). The reason alone on failure.
std::string RebuildIndex(const std::string& path, const disk::Stamp& now) {
  if (std::string why = WhyNotIndexable(now); !why.empty()) return why;
  const DescRecord held = CurDesc;
  std::string error;
  IndexDesFile(path, error);
  CurDesc = held;
  if (!error.empty()) return error;
  return {};
}

// The index made to match the file: always when `force` or not built from
// it, else only when its stamp changed. The reason alone on failure.
std::string FollowIndex(const std::string& path, bool force) {
  const disk::Stamp now = disk::StampOf(path);
  if (!force && IndexBuiltFrom(path) && now == g_indexSource.stamp) return {};
  return RebuildIndex(path, now);
}

// What ReadDescRecord, WriteDescRecord and WriteRecordForSsn do first: an
// index built from `path` follows the file (an index built by hand, or from
// another file, is used as it stands).
std::string FollowIndexBuiltFrom(const std::string& path) {
  if (!IndexBuiltFrom(path)) return {};
  return FollowIndex(path, false);
}

// Whether the record the index gives for `ssn` (1-9999) is that mark's, or
// a deleted slot. A same-length rewrite within one tick of the file's clock
// (the project renumbered in place) keeps the stamp; the SSN the record
// carries tells it, and the index is built again.
bool SlotCarries(const DescRecord& rec, int ssn) {
  return ssn == 0 || rec.SSN.isBlank() || RecordSsn(rec) == ssn;
}

// The record the index gives for `ssn` must still carry it (read through
// the handle the write uses): a same-length renumbering within one clock
// tick is invisible to the stamp. When it does not, the index is built
// again and *moved is set. Returns "" or the message of a failed read (the
// file is then closed).
std::string FollowWhenSlotMoved(desio::RecordFile& f, const std::string& path, int ssn,
                                bool* moved = nullptr) {
  DescRecord there;
  if (!f.read(intSSNIndex[ssn], Bytes(there)) || SlotCarries(there, ssn)) return {};
  if (moved) *moved = true;
  if (std::string why = FollowIndex(path, true); !why.empty()) {
    f.close();
    return CouldNotReadMessage(path, why);
  }
  return {};
}

// After a write of our own to `path` through a current index: the index
// still matches the file, which now has a new stamp.
void RestampAfterOwnWrite(const std::string& path, bool wasCurrent) {
  if (wasCurrent && IndexBuiltFrom(path)) StampIndexSource(path, disk::StampOf(path));
}

}  // namespace

std::string FollowSsnIndex(const std::string& path) {
  if (std::string why = FollowIndex(path, false); !why.empty()) return CouldNotReadMessage(path, why);
  SetSsnRangeFromIndex();
  return {};
}

void SetSsnRangeFromIndex() {
  intLowSSN = kMaxSsn;
  intHighSSN = 0;
  for (int ssn = 1; ssn <= kMaxSsn; ++ssn) {
    if (intSSNIndex[static_cast<std::size_t>(ssn)] <= 0) continue;
    if (ssn < intLowSSN) intLowSSN = static_cast<int16_t>(ssn);
    intHighSSN = static_cast<int16_t>(ssn);
  }
}

SsnIndexOrigin SsnIndexBuiltFrom() { return g_indexSource; }
void RestoreSsnIndexOrigin(const SsnIndexOrigin& origin) { g_indexSource = origin; }

bool SsnIndexIsCurrent(const std::string& path) {
  return IndexBuiltFrom(path) && disk::StampOf(path) == g_indexSource.stamp;
}

void PickPhotoFolder(const std::string& folder) {
  g_pickedPhotoDir = folder;
  strPhotoDir = folder;
}
void ForgetPickedPhotoFolder() { g_pickedPhotoDir.clear(); }
const std::string& PickedPhotoFolder() { return g_pickedPhotoDir; }

void ResetProjectIndex() {
  ClearSsnIndex();
  intLowSSN = kMaxSsn;
  intHighSSN = 0;
  strPhotoDir.clear();
  intSsnsNotUpgraded.clear();
}

void ReadDescRecord(const std::string& path, int16_t& flag, int ssn) {
  if (CountDescRecords(strDesFileName) == 0) return;
  if (!FollowIndexBuiltFrom(path).empty()) {
    flag = 1;
    return;
  }
  if (!SsnInRange(ssn) || intSSNIndex[ssn] <= 0) {
    flag = 1;
    return;
  }
  DescRecord rec;
  desio::RecordFile f;
  if (!f.open(path, "rb", kDescRecordLength) || !f.read(intSSNIndex[ssn], Bytes(rec))) {
    flag = 1;
    return;
  }
  if (IndexBuiltFrom(path) && !SlotCarries(rec, ssn) &&
      (!FollowIndex(path, true).empty() || intSSNIndex[ssn] <= 0 || !f.read(intSSNIndex[ssn], Bytes(rec)))) {
    flag = 1;
    return;
  }
  CurDesc = rec;
  flag = 0;
}

void FindRecordByPid(int16_t& flag, const std::string& pid) {
  flag = 1;
  long n = CountDescRecords(strDesFileName);
  flag = 2;
  if (n < 2) return;
  desio::RecordFile f;
  if (!f.open(strDesFileName, "rb", kDescRecordLength)) {
    flag = 1;
    return;
  }
  bool found = false;
  bool ok = ScanRecords(f, 2, n, CurDesc, [&](DescRecord& rec, long) {
    found = rec.PID.view() == pid;
    return !found;
  });
  flag = !ok ? 1 : found ? 0 : 2;
}

void FindMarkByDesignation(const std::string& designation, std::string& errorText) {
  long n = CountDescRecords(strDesFileName);
  errorText = kMsgPointNotFound;
  if (n < 2) return;
  const std::string wanted = TrimBlanks(designation);
  desio::RecordFile f;
  if (!f.open(strDesFileName, "rb", kDescRecordLength)) {
    errorText = f.error();
    return;
  }
  bool found = false;
  bool ok = ScanRecords(f, 2, n, CurDesc, [&](DescRecord& rec, long) {
    found = rec.Designation.trimmed() == wanted;
    return !found;
  });
  if (!ok) errorText = f.error();
  else if (found) errorText.clear();
}

void WriteDescRecord(const std::string& path, int ssn, int16_t& newSlotFlag,
                     std::string& errorText) {
  errorText.clear();
  if (!SsnInRange(ssn)) {
    errorText = kMsgCouldNotWrite;
    return;
  }
  // The current mark is written back whole: the caller read it (and the SSN
  // range it numbers by) under the project's lock, held to here.
  AuditWriteFromCallersReading(FileOnDisk(std::filesystem::path(path)));
  // A field holding "@" would end the record there for every reader: such a
  // record (typed before the boxes refused it, or read from an older file)
  // is named and not written.
  errorText = RecordEndMessage(CurDesc, ssn == 0);
  if (!errorText.empty()) return;
  // A mark goes only after the header: a file begun with a mark, or with
  // blank bytes where the header belongs, is one that compression and the
  // exports refuse. (The header itself is what makes the file.)
  if (ssn != 0) {
    errorText = RefuseMarksWithoutHeader(path);
    if (!errorText.empty()) return;
  }
  // The record of the SSN is the one the file holds now: an index the other
  // program made stale (marks deleted and compressed, renumbered, appended)
  // would put the write over another mark's record. Followed, counted and
  // written under the project's lock, so no write of the other program
  // ends in between (nor leaves the file opened here an old version).
  FileWriteLock lock;
  if (std::string why = lock.take(FileOnDisk(std::filesystem::path(path))); !why.empty()) {
    errorText = CouldNotWriteRefusal(path, why);
    return;
  }
  const bool followed = IndexBuiltFrom(path);
  if (std::string why = FollowIndexBuiltFrom(path); !why.empty()) {
    errorText = CouldNotReadMessage(path, why);
    return;
  }
  // Kept so that a failed write leaves the index as it was.
  const int16_t oldSlot = intSSNIndex[ssn], oldHeader = intSSNIndex[0];
  const int16_t oldLow = intLowSSN, oldHigh = intHighSSN;
  desio::RecordFile f;
  // A failed file call names the project and the system's reason; a file
  // with no record number left for the mark is refused by the text alone.
  auto fail = [&] {
    intSSNIndex[ssn] = oldSlot;
    intSSNIndex[0] = oldHeader;
    intLowSSN = oldLow;
    intHighSSN = oldHigh;
    errorText = f.error().empty() ? std::string(kMsgCouldNotWrite) : CouldNotWriteRefusal(path, f.error());
  };

  // Found in any case, as the open below finds it: a project whose name is
  // spelt otherwise on disk is opened to be changed, never cut to nothing.
  const bool exists = disk::Exists(path);
  if (!f.open(path, exists ? "r+b" : "w+b", kDescRecordLength)) return fail();
  // A file this call created is not left behind, empty or partial, by a
  // write that failed.
  auto failCreated = [&] {
    f.close();
    if (!exists) disk::RemoveQuietly(path);
    fail();
  };
  if (followed && exists && ssn != 0 && intSSNIndex[ssn] > 0) {
    errorText = FollowWhenSlotMoved(f, path, ssn);
    if (!errorText.empty()) return;
  }
  long n = CountDescRecords(path);
  if (ssn == 0) intSSNIndex[0] = 1;
  int16_t flag;
  if (intSSNIndex[ssn] != 0) {
    flag = 0;
  } else {
    if (n + 1 > INT16_MAX) return failCreated();
    intSSNIndex[ssn] = static_cast<int16_t>(n + 1);
    if (ssn < intLowSSN) intLowSSN = static_cast<int16_t>(ssn);
    if (ssn > intHighSSN) intHighSSN = static_cast<int16_t>(ssn);
    flag = -1;
  }
  if (intSSNIndex[ssn] < 0) return failCreated();
  CurDesc.ProgVersion = RecordVersionText();
  CurDesc.EndMark = "@";
  // One write, flushed; a failure gives the file its old bytes back.
  if (!f.writeInPlace(intSSNIndex[ssn], Bytes(CurDesc)) || !f.close()) return failCreated();
  RestampAfterOwnWrite(path, followed);
  newSlotFlag = flag;
}

bool ReadEachMarkRecord(const std::string& path, DescRecord& rec, std::string& errorText,
                        const std::function<void(long recNo)>& each) {
  errorText.clear();
  desio::RecordFile f;
  if (!f.open(path, "rb", kDescRecordLength)) {
    errorText = f.error();
    return false;
  }
  const long count = CountDescRecords(path);
  if (count > 1 && !f.seek(2)) {
    errorText = f.error();
    return false;
  }
  for (long n = 2; n <= count; ++n) {
    if (!f.readNext(Bytes(rec))) {
      errorText = f.error();
      return false;
    }
    each(n);
  }
  return true;
}

namespace {

// The mark of `ssn` in the file at `path`: the last record of that SSN
// and its record number.
struct ScannedMark {
  std::optional<DescRecord> mark;
  long recNo = 0;
};
// Read from the file itself, record by record.
bool ScanForMark(const std::string& path, int ssn, ScannedMark& out, std::string& error) {
  out = {};
  DescRecord rec;
  return ReadEachMarkRecord(path, rec, error, [&](long n) {
    const long value = CLngRound(Val(rec.SSN.view()));
    if (value == ssn) {
      out.mark = rec;
      out.recNo = n;
    }
  });
}

std::string MarkName(int ssn) { return "SSN " + FormatNumber(ssn, "0000"); }

std::string DesignationOf(const DescRecord& rec) { return TrimBlanks(BlankNuls(rec.Designation.view())); }

}  // namespace

bool ReadStoredMark(const std::string& path, int ssn, std::optional<DescRecord>& mark,
                    std::string& error) {
  ScannedMark scanned;
  const bool ok = ScanForMark(path, ssn, scanned, error);
  mark = ok ? scanned.mark : std::nullopt;
  return ok;
}

MarkReadAt MarkNamedAt(const std::string& project, long ssn, int16_t flag) {
  MarkReadAt r;
  if (ssn < 1 || ssn > kMaxSsn) return r;
  if (flag == 0) r.asRead = DesignationAsRead(project, DesignationOf(CurDesc));
  else if (intSSNIndex[ssn] == 0) r.asRead = FreeMarkAsRead(project);
  else return r;  // the mark is there but could not be read
  r.ssn = ssn;
  return r;
}

MarkAsRead FreeMarkAsRead(const std::string& project) {
  MarkAsRead r;
  r.project = project;
  return r;
}

MarkAsRead RecordAsRead(const std::string& project, const DescRecord& record) {
  MarkAsRead r;
  r.project = project;
  r.kind = MarkAsRead::Kind::Record;
  r.record = record;
  return r;
}

MarkAsRead DesignationAsRead(const std::string& project, const std::string& designation) {
  MarkAsRead r;
  r.project = project;
  r.kind = MarkAsRead::Kind::Designation;
  r.designation = TrimBlanks(designation);
  return r;
}

bool SameStoredMark(const DescRecord& a, const DescRecord& b) {
  DescRecord x = a, y = b;
  x.ProgVersion = y.ProgVersion.view();
  x.EndMark = y.EndMark.view();
  return RecordBytes(x) == RecordBytes(y);
}

bool StillAsRead(const MarkAsRead& asRead, const std::optional<DescRecord>& stored) {
  switch (asRead.kind) {
    case MarkAsRead::Kind::Free:
      return !stored;
    case MarkAsRead::Kind::Record:
      return stored && SameStoredMark(*stored, asRead.record);
    case MarkAsRead::Kind::Designation:
      return stored && DesignationOf(*stored) == asRead.designation;
  }
  return false;
}

namespace {

// The mark of `ssn` as the file holds it now, through the index made to
// match the file first (a stat when it did not change): the record and its
// number. A record that no longer carries the SSN (a same-size rewrite the
// stamp cannot tell) has the index built again. False with the reason.
bool FindMarkNow(const std::string& path, int ssn, ScannedMark& out, std::string& error) {
  out = {};
  for (bool force : {false, true}) {
    if (error = FollowIndex(path, force); !error.empty()) return false;
    const long slot = intSSNIndex[ssn];
    // Free: a mark appended since would have changed the file's length.
    if (slot <= 0) return true;
    DescRecord rec;
    desio::RecordFile f;
    if (!f.open(path, "rb", kDescRecordLength) || !f.read(slot, Bytes(rec))) {
      error = f.error();
      if (error.empty()) error = kMsgCorrupted;
      return false;
    }
    if (RecordSsn(rec) == ssn && !rec.SSN.isBlank()) {
      out.mark = rec;
      out.recNo = slot;
      error.clear();
      return true;
    }
  }
  return true;
}

// The checks before a write or delete of mark `ssn`: the project is the
// one read, it can be read, and the mark is still what `asRead` says.
// False with `r` saying why; true with the mark as stored now in `scanned`
// (and r.stored).
bool MarkStillAsRead(const std::string& path, int ssn, const MarkAsRead& asRead, MarkWriteResult& r,
                     ScannedMark& scanned) {
  if (ssn < 1 || ssn > kMaxSsn) {
    r.error = kMsgCouldNotWrite;
    return false;
  }
  if (asRead.project != path) {
    r.outcome = MarkWriteOutcome::OtherProject;
    return false;
  }
  // A mark read from a file that is gone cannot be checked.
  if (asRead.kind != MarkAsRead::Kind::Free && !disk::Exists(path)) {
    r.outcome = MarkWriteOutcome::ReadFailed;
    r.error = fileio::ErrorText(ENOENT);
    return false;
  }
  // A project without its header takes no mark: the writer's own refusal.
  errno = 0;
  if (std::string refusal = RefuseMarksWithoutHeader(path); !refusal.empty()) {
    const int err = errno;
    if (err != 0) {
      r.outcome = MarkWriteOutcome::ReadFailed;
      r.error = fileio::ErrorText(err);
    } else {
      r.error = std::move(refusal);
    }
    return false;
  }
  if (!FindMarkNow(path, ssn, scanned, r.error)) {
    r.outcome = MarkWriteOutcome::ReadFailed;
    return false;
  }
  r.stored = scanned.mark;
  if (!StillAsRead(asRead, scanned.mark)) {
    r.outcome = MarkWriteOutcome::Changed;
    return false;
  }
  return true;
}

}  // namespace

namespace {

// The project's lock for a checked write: the check that the mark is still
// what the window read, the record built on the stored one and its write
// are one step under it (no other write ends in between). False with `r`
// saying why (the file named).
bool LockForCheckedWrite(FileWriteLock& lock, const std::string& path, MarkWriteResult& r) {
  if (std::string why = lock.take(FileOnDisk(std::filesystem::path(path))); !why.empty()) {
    r.outcome = MarkWriteOutcome::WriteFailed;
    r.error = CouldNotWriteRefusal(path, why);
    return false;
  }
  return true;
}

}  // namespace

MarkWriteResult WriteMarkAsRead(const std::string& path, int ssn, const MarkAsRead& asRead,
                                const std::function<void(DescRecord&)>& build) {
  MarkWriteResult r;
  FileWriteLock lock;
  if (!LockForCheckedWrite(lock, path, r)) return r;
  ScannedMark scanned;
  if (!MarkStillAsRead(path, ssn, asRead, r, scanned)) return r;
  DescRecord rec;
  if (scanned.mark) rec = *scanned.mark;
  else ClearRecord(rec);
  if (build) build(rec);
  // The record of the SSN is where the file holds it now: an index the
  // other program made stale (a mark moved, added or compressed away) would
  // put the write over another mark's record.
  const int16_t oldSlot = intSSNIndex[ssn];
  if (scanned.mark && scanned.recNo <= INT16_MAX) intSSNIndex[ssn] = static_cast<int16_t>(scanned.recNo);
  else if (!scanned.mark) intSSNIndex[ssn] = 0;
  const DescRecord before = CurDesc;
  CurDesc = rec;
  int16_t newSlot = 0;
  WriteDescRecord(path, ssn, newSlot, r.error);
  if (!r.error.empty()) {
    CurDesc = before;
    intSSNIndex[ssn] = oldSlot;
    r.outcome = MarkWriteOutcome::WriteFailed;
    return r;
  }
  r.isNew = newSlot != 0;
  r.outcome = MarkWriteOutcome::Written;
  return r;
}

std::string CouldNotReadMessage(const std::string& path, const std::string& why) {
  return "Could not read " + path + ":\r\n" + why;
}

std::string MarkNotWrittenMessage(const std::string& path, int ssn, const MarkAsRead& asRead,
                                  const MarkWriteResult& result, const std::string& outcome) {
  const std::string mark =
      MarkName(ssn) + (asRead.kind == MarkAsRead::Kind::Designation && !asRead.designation.empty()
                           ? " (" + asRead.designation + ")"
                       : asRead.kind == MarkAsRead::Kind::Record && !DesignationOf(asRead.record).empty()
                           ? " (" + DesignationOf(asRead.record) + ")"
                           : std::string());
  std::string why;
  switch (result.outcome) {
    case MarkWriteOutcome::Written:
      return {};
    case MarkWriteOutcome::OtherProject:
      why = mark + " was read from\r\n" + asRead.project + ",\r\nwhich is no longer the open project.";
      break;
    case MarkWriteOutcome::ReadFailed:
      why = CouldNotReadMessage(path, result.error);
      break;
    case MarkWriteOutcome::WriteFailed:
      why = result.error;
      break;
    case MarkWriteOutcome::Changed:
      if (!result.stored)
        why = mark + " was deleted from the project file after this window read it.";
      else if (asRead.kind == MarkAsRead::Kind::Free)
        why = MarkName(ssn) + " was taken by " + DesignationOf(*result.stored) +
              " in the project file after this window read it as free.";
      else if (DesignationOf(*result.stored) != (asRead.kind == MarkAsRead::Kind::Record
                                                       ? DesignationOf(asRead.record)
                                                       : asRead.designation))
        why = mark + " was changed in the project file after this window read it: it now holds " +
              DesignationOf(*result.stored) + ".";
      else
        why = mark + " was changed in the project file after this window read it.";
      break;
  }
  return why + "\r\n" + outcome;
}

MarkWriteResult DeleteMarkAsRead(const std::string& path, int ssn, const MarkAsRead& asRead) {
  MarkWriteResult r;
  FileWriteLock lock;
  if (!LockForCheckedWrite(lock, path, r)) return r;
  ScannedMark scanned;
  if (!MarkStillAsRead(path, ssn, asRead, r, scanned)) return r;
  if (!scanned.mark || scanned.recNo > INT16_MAX) {
    r.error = std::string(kMsgRecordNotFound) + FormatNumber(ssn, "0000");
    return r;
  }
  // The record the file holds for the SSN now, whatever the index says.
  intSSNIndex[ssn] = static_cast<int16_t>(scanned.recNo);
  WriteRecordForSsn(path, ssn, r.error);
  r.outcome = r.error.empty() ? MarkWriteOutcome::Written : MarkWriteOutcome::WriteFailed;
  return r;
}

void WriteRecordForSsn(const std::string& path, int ssn, std::string& errorText) {
  errorText.clear();
  ClearDescRecord();
  if (!SsnInRange(ssn)) {
    errorText = kMsgCouldNotWrite;
    return;
  }
  // Followed and written under the project's lock (see WriteDescRecord).
  FileWriteLock lock;
  if (std::string why = lock.take(FileOnDisk(std::filesystem::path(path))); !why.empty()) {
    errorText = CouldNotWriteRefusal(path, why);
    return;
  }
  const bool followed = IndexBuiltFrom(path);
  if (std::string why = FollowIndexBuiltFrom(path); !why.empty()) {
    errorText = CouldNotReadMessage(path, why);
    return;
  }
  if (intSSNIndex[ssn] == 0) {
    errorText = std::string(kMsgRecordNotFound) + FormatNumber(ssn, "0000");
    return;
  }
  errorText = RefuseMarksWithoutHeader(path);
  if (!errorText.empty()) return;
  desio::RecordFile f;
  if (intSSNIndex[ssn] < 0) {
    errorText = kMsgCouldNotWrite;
    return;
  }
  if (!f.open(path, "r+b", kDescRecordLength)) {
    errorText = CouldNotWriteRefusal(path, f.error());
    return;
  }
  if (followed) {
    bool moved = false;
    errorText = FollowWhenSlotMoved(f, path, ssn, &moved);
    if (!errorText.empty()) return;
    if (moved && intSSNIndex[ssn] <= 0) {
      f.close();
      errorText = std::string(kMsgRecordNotFound) + FormatNumber(ssn, "0000");
      return;
    }
  }
  if (!f.writeInPlace(intSSNIndex[ssn], Bytes(CurDesc)) || !f.close())
    errorText = CouldNotWriteRefusal(path, f.error());
  else
    RestampAfterOwnWrite(path, followed);
}

void IndexDesFile(const std::string& path, std::string& errorText) { IndexDesFile(path, errorText, {}); }

void IndexDesFile(const std::string& path, std::string& errorText,
                  const std::function<void(int ssn, const DescRecord& record)>& indexed) {
  errorText.clear();
  // The index is the settled file's (recovery.h): what a killed writer left
  // half made is put back before the stamp, the count and the reading.
  if (const std::filesystem::path found = disk::Find(std::filesystem::path(path)); disk::Exists(found))
    SettleBeforeReading(found);
  // Stamped before the reading: a change made while it reads is seen by
  // the next FollowSsnIndex.
  const disk::Stamp stamp = disk::StampOf(path);
  long n = CountDescRecords(path);
  ClearSsnIndex();
  intLowSSN = kMaxSsn;
  intHighSSN = 0;
  intSSNIndex[0] = 1;

  // Never the folder of the project indexed before; the one picked in this
  // run holds over the header's.
  strPhotoDir = g_pickedPhotoDir;
  intSsnsNotUpgraded.clear();

  desio::RecordFile in;
  std::vector<long> upgraded;  // records whose upgrade goes back to the file
  if (!in.open(path, "rb", kDescRecordLength)) {
    errorText = kMsgErrorIndexing;
    return;
  }
  if (n >= 1) {
    // The header goes through CurDesc like every other record read here.
    DescRecord header;
    if (!in.readNext(Bytes(header))) {
      errorText = kMsgErrorIndexing;
      return;
    }
    CurDesc = header;
    if (g_pickedPhotoDir.empty()) strPhotoDir = header.History.trimmed();
    if (indexed) indexed(0, header);
  }
  bool failed = false;
  std::vector<int> upgradedSsns;
  bool ok = ScanRecords(in, 2, n, CurDesc, [&](DescRecord& rec, long i) {
    const bool upgrade = UpgradeHandHeldPosition(rec);
    if (upgrade) upgraded.push_back(i);
    if (rec.SSN.isBlank()) return true;  // a deleted slot
    int s = RecordSsn(rec);
    if (!SsnInRange(s) || i > INT16_MAX) {
      failed = true;
      return false;
    }
    intSSNIndex[s] = static_cast<int16_t>(i);
    if (upgrade) upgradedSsns.push_back(s);
    if (indexed) indexed(s, rec);
    if (s != 0) {
      if (s < intLowSSN) intLowSSN = static_cast<int16_t>(s);
      if (s > intHighSSN) intHighSSN = static_cast<int16_t>(s);
    }
    return true;
  });
  in.close();
  // A project that cannot be written is opened for viewing: its marks keep
  // their codes, and the caller can say which they are.
  if (ok && !failed && !upgraded.empty() && ProjectIsReadOnly(path)) {
    intSsnsNotUpgraded = std::move(upgradedSsns);
    upgraded.clear();
  }
  // The upgrades are written as one change (all of them or none), after
  // the scan has read every record.
  if (ok && !failed && !upgraded.empty() &&
      !desio::ChangeRecordsInPlace(path, kDescRecordLength, upgraded, [](long, char* buf) {
         UpgradeHandHeldPosition(*reinterpret_cast<DescRecord*>(buf));
       }).empty())
    failed = true;
  if (!ok || failed) {
    errorText = kMsgErrorIndexing;
    return;
  }
  // The upgrades written are the index's own change of the file.
  StampIndexSource(path, upgraded.empty() ? stamp : disk::StampOf(path));
}

std::string MarkListLine(const DescRecord& rec) {
  auto oneChar = [](std::string_view field) {
    const std::string t = TrimBlanks(BlankNuls(field));
    return t.empty() ? ' ' : t[0];
  };
  std::string designation = TrimBlanks(BlankNuls(rec.Designation.view()));
  if (designation.size() < 30) designation.resize(30, ' ');
  std::string line = BlankNuls(rec.SSN.view());
  line.reserve(40);
  line += ' ';
  line += designation;
  line += ' ';
  line += oneChar(rec.HOrder.view());
  line += ' ';
  line += oneChar(rec.VOrder.view());
  return line;
}

std::string MarkListDesignation(const std::string& line) {
  if (line.size() <= 5) return {};
  // "0012 " + designation (padded to 30) + " H V".
  const std::size_t tail = line.size() >= 39 ? 4 : 0;
  return TrimBlanks(BlankNuls(std::string_view(line).substr(5, line.size() - 5 - tail)));
}

std::vector<std::string> ReadMarkList(const std::string& path, bool byDesignation,
                                      int& errorNumber, std::string& errorText,
                                      bool skipClearedSlots) {
  errorNumber = 0;
  errorText.clear();
  const disk::Stamp stamp = disk::StampOf(path);
  ClearSsnIndex();
  const long n = CountDescRecords(path);
  std::vector<std::string> lines;
  if (n < 2) {
    if (stamp.exists && stamp.size % L == 0) StampIndexSource(path, stamp);
    return lines;
  }
  desio::RecordFile f;
  if (!f.open(path, "rb", kDescRecordLength)) {
    errorNumber = 53;
    errorText = f.error();
    return {};
  }
  lines.reserve(static_cast<std::size_t>(n - 1));
  bool outOfRange = false;
  const bool ok = ScanRecords(f, 2, n, CurDesc, [&](DescRecord& rec, long i) {
    if (rec.SSN.view() == "0000") return true;
    if (skipClearedSlots && rec.SSN.isBlank()) return true;
    const int s = RecordSsn(rec);
    if (!SsnInRange(s) || i > INT16_MAX) {
      outOfRange = true;
      return false;
    }
    intSSNIndex[s] = static_cast<int16_t>(i);
    lines.push_back(MarkListLine(rec));
    // The line begins with the SSN's value as four digits.
    lines.back().replace(0, 4, FormatNumber(s, "0000"));
    return true;
  });
  if (outOfRange) {
    errorNumber = 9;
    errorText = "Subscript out of range";
    return {};
  }
  if (!ok) {
    errorNumber = 62;
    errorText = f.error();
    return {};
  }
  if (stamp.size % L == 0) StampIndexSource(path, stamp);
  SortByColumn(lines, byDesignation ? 6 : 1);
  return lines;
}

void ComputeSsnRange(std::string& errorText) {
  errorText.clear();
  intHighSSN = 0;
  intLowSSN = kMaxSsn;
  long n = CountDescRecords(strDesFileName);
  if (n < 2) return;
  desio::RecordFile f;
  if (!f.open(strDesFileName, "rb", kDescRecordLength)) {
    errorText = f.error();
    return;
  }
  DescRecord last;
  bool overflow = false;
  bool ok = ScanRecords(f, 2, n, last, [&](DescRecord& rec, long) {
    // An SSN text whose value does not fit a 16-bit number ("1E99") is an
    // overflow, not the largest SSN: the next free SSN is offered from this.
    const double v = std::nearbyint(Val(rec.SSN.view()));
    if (!(v >= INT16_MIN && v <= INT16_MAX)) {
      overflow = true;
      return false;
    }
    int16_t s = CIntRound(v);
    if (s > intHighSSN) intHighSSN = s;
    if (s < intLowSSN) intLowSSN = s;
    return true;
  });
  if (!ok) errorText = f.error();
  else if (overflow) errorText = "Overflow";
}

void LoadDesFile(const std::string& path, std::string& errorText) {
  errorText.clear();
  BusyPointer busy;
  ClearSsnIndex();

  // What a command killed part way left beside the project goes: the lock
  // taken undoes a record write cut short, rolls back a set of files
  // replaced together with the project (renumbering) while the project
  // still holds what the set wrote, and brings back a project an import set
  // aside; scratch files are removed. Only under the project's write lock: a
  // write of the other program under way is waited for (and read once
  // done), never taken for a broken one; one that outlasts the wait is
  // named and nothing is read.
  FileWriteLock lock;
  if (std::string why = lock.takeForRecovery(FileOnDisk(std::filesystem::path(path))); !why.empty()) {
    errorText = why;
    return;
  }
  // A project an earlier build set aside under a name of its run, and what
  // killed writers left for files no longer in the folder, are looked for
  // at each opening (a read of the folder): the take of the lock looks for
  // them only when the project is not there.
  LookInFolderOf(FileOnDisk(std::filesystem::path(path)));
  const long long len = desio::FileLength(path);
  if (len < 0) {
    errorText += " " + desio::ErrorDescription(errno);
    return;
  }
  RemoveScratchFilesBeside(path);
  if (len % L == 0) {
    IndexDesFile(path, errorText);
    return;
  }
  if (len % static_cast<long long>(kOldDescRecordLength) != 0) {
    errorText = kMsgCorrupted;
    return;
  }

  // Old layout: convert into the scratch file, and only when that holds every
  // record does it replace the project.
  namespace fs = std::filesystem;
  auto drop = [](const fs::path& p) { disk::RemoveQuietly(p); };
  const long oldCount = static_cast<long>(len / static_cast<long long>(kOldDescRecordLength));
  // The conversion's own scratch file: another run converting meanwhile
  // never shares it.
  const CommandScratchFile own("temp.des");
  if (!own.error().empty()) {
    errorText = own.error();
    return;
  }
  const fs::path scratch = own.path();
  long written = ConvertOldDesRecords(path, scratch.string(), errorText, 1);
  if (!errorText.empty()) {
    drop(scratch);
    return;
  }
  if (written != oldCount || desio::FileLength(scratch.string()) != static_cast<long long>(oldCount) * L) {
    drop(scratch);
    errorText += " The converted file is incomplete; the project was not changed.";
    return;
  }
  std::string replaceError = ReplaceFileWith(path, scratch, OldVersion::Delete);
  if (!replaceError.empty()) {
    drop(scratch);
    errorText += " " + replaceError;
    return;
  }
  IndexDesFile(path, errorText);
}
