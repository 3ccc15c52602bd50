#include "store/stagedproject.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "platform/disk.h"
#include "platform/filecalls.h"
#include "platform/fileops.h"
#include "platform/largebuffer.h"
#include "platform/oldtext.h"
#include "platform/writelock.h"
#include "store/headerrecord.h"
#include "store/projectfile.h"
#include "store/projectfileio.h"
#include "store/ssnrange.h"
#include "store/texthelpers.h"

namespace {

constexpr long kFirstMark = 2;  // record 1 is the project header

void Forget(std::unordered_map<std::string, std::set<long>>& map, const std::string& key,
            long recNo) {
  auto it = map.find(key);
  if (it == map.end()) return;
  it->second.erase(recNo);
  if (it->second.empty()) map.erase(it);
}

std::size_t Digest(const DescRecord& rec) {
  return std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(&rec), kDescRecordLength));
}

}  // namespace

void StagedProject::Index(long recNo, const DescRecord& rec) {
  if (recNo < kFirstMark) return;
  const std::size_t slot = static_cast<std::size_t>(recNo - kFirstMark);
  if (slot < keys_.size()) {
    Forget(byPid_, keys_[slot].pid, recNo);
    Forget(byDesignation_, keys_[slot].designation, recNo);
  } else {
    keys_.resize(slot + 1);
  }
  Keys& k = keys_[slot];
  k.pid = rec.PID.str();
  k.designation = rec.Designation.trimmed();
  k.ssn = rec.SSN.isBlank() ? 0 : CIntRound(Val(rec.SSN.view()));
  highSsn_ = std::max(highSsn_, k.ssn);
  byPid_[k.pid].insert(recNo);
  byDesignation_[k.designation].insert(recNo);
}

std::string StagedProject::Open(const std::string& path) {
  EndReading();
  path_ = path;
  keys_.clear();
  byPid_.clear();
  byDesignation_.clear();
  highSsn_ = 0;
  openDigest_.clear();
  EndStaging();
  savedIndex_.assign(intSSNIndex.begin(), intSSNIndex.end());
  savedLow_ = intLowSSN;
  savedHigh_ = intHighSSN;
  savedOrigin_ = SsnIndexBuiltFrom();
  // Read under the project's lock: a write of the other program's under way
  // ends first, and the marks read are the ones it left (the lock is let go
  // at the end of the reading; Commit checks them again under it).
  FileWriteLock lock;
  if (std::string why = lock.take(FileOnDisk(std::filesystem::path(path))); !why.empty())
    return CouldNotReadMessage(path, why);
  fileRecords_ = CountDescRecords(path);
  // Marks go only into a project that begins with its header, as with
  // WriteDescRecord.
  if (std::string why = RefuseMarksWithoutHeader(path); !why.empty()) return why;
  // The slots staged are those of the file as it is now.
  if (!SsnIndexIsCurrent(path)) {
    if (std::string why = FollowSsnIndex(path); !why.empty()) return why;
    savedIndex_.assign(intSSNIndex.begin(), intSSNIndex.end());
    savedLow_ = intLowSSN;
    savedHigh_ = intHighSSN;
    savedOrigin_ = SsnIndexBuiltFrom();
    fileRecords_ = CountDescRecords(path);
  }
  if (fileRecords_ < kFirstMark) return {};
  desio::RecordFile f;
  if (!f.open(path, "rb", kDescRecordLength) || !f.seek(kFirstMark)) return f.error();
  constexpr long kBlock = 64;
  std::vector<DescRecord> block(static_cast<std::size_t>(std::min(kBlock, fileRecords_ - 1)));
  keys_.reserve(static_cast<std::size_t>(fileRecords_ - 1));
  for (long recNo = kFirstMark; recNo <= fileRecords_;) {
    const long count = std::min(static_cast<long>(block.size()), fileRecords_ - recNo + 1);
    if (!f.readRecords(block.data(), count)) {
      const std::string error = f.error();
      keys_.clear();
      byPid_.clear();
      byDesignation_.clear();
      return error;
    }
    for (long j = 0; j < count; ++j, ++recNo) {
      Index(recNo, block[static_cast<std::size_t>(j)]);
      openDigest_.push_back(Digest(block[static_cast<std::size_t>(j)]));
    }
  }
  return {};
}

bool StagedProject::ReadRecord(long recNo) const {
  if (auto it = staged_.find(recNo); it != staged_.end()) {
    std::memcpy(reinterpret_cast<char*>(&CurDesc), StagedBytes(it->second), kDescRecordLength);
    return true;
  }
  // Under the project's lock, as Open read: a write of the other program's
  // under way ends first, and a Commit built on this reading is not one
  // built on a reading taken without the lock. The lock and the open file
  // are kept for the look-ups that follow (a take and an open for each cost
  // several file-system calls, most of an import's time per line).
  if (!reading_) {
    if (std::string why = readLock_.take(FileOnDisk(std::filesystem::path(path_))); !why.empty()) {
      error_ = why;
      return false;
    }
    if (!readFile_.open(path_, "rb", kDescRecordLength)) {
      error_ = readFile_.error();
      readLock_.release();
      return false;
    }
    reading_ = true;
  }
  DescRecord rec;
  if (!readFile_.read(recNo, reinterpret_cast<char*>(&rec))) {
    error_ = readFile_.error();
    return false;
  }
  CurDesc = rec;
  return true;
}

void StagedProject::EndReading() const {
  if (!reading_) return;
  readFile_.close();
  readLock_.release();
  reading_ = false;
}

void StagedProject::FindRecordByPid(int16_t& flag, const std::string& pid) const {
  auto it = byPid_.find(pid);
  if (it == byPid_.end()) {
    flag = 2;
    return;
  }
  flag = ReadRecord(*it->second.begin()) ? 0 : 1;
}

void StagedProject::FindMarkByDesignation(const std::string& designation,
                                          std::string& errorText) const {
  errorText = kMsgPointNotFound;
  auto it = byDesignation_.find(TrimBlanks(designation));
  if (it == byDesignation_.end()) return;
  errorText = ReadRecord(*it->second.begin()) ? "" : error_;
}

void StagedProject::ReadDescRecord(int16_t& flag, int ssn) const {
  flag = 1;
  if (ssn < 0 || ssn > kMaxSsn || intSSNIndex[static_cast<std::size_t>(ssn)] <= 0) return;
  if (ReadRecord(intSSNIndex[static_cast<std::size_t>(ssn)])) flag = 0;
}

void StagedProject::WriteDescRecord(int ssn, int16_t& newSlotFlag, std::string& errorText) {
  errorText.clear();
  if (ssn < 0 || ssn > kMaxSsn) {
    errorText = kMsgCouldNotWrite;
    return;
  }
  // As the project's own writer: a record with "@" in a field is named, not
  // staged.
  errorText = RecordEndMessage(CurDesc, ssn == 0);
  if (!errorText.empty()) return;
  int16_t& slot = intSSNIndex[static_cast<std::size_t>(ssn)];
  int16_t flag = 0;
  if (ssn == 0) slot = 1;
  if (slot == 0) {
    const long next = std::max(fileRecords_, staged_.empty() ? 0L : staged_.rbegin()->first) + 1;
    if (next > INT16_MAX) {
      errorText = kMsgCouldNotWrite;
      return;
    }
    slot = static_cast<int16_t>(next);
    if (ssn < intLowSSN) intLowSSN = static_cast<int16_t>(ssn);
    if (ssn > intHighSSN) intHighSSN = static_cast<int16_t>(ssn);
    flag = -1;
  }
  if (slot < 0) {
    errorText = kMsgCouldNotWrite;
    return;
  }
  CurDesc.ProgVersion = RecordVersionText();
  CurDesc.EndMark = "@";
  auto [at, fresh] = staged_.try_emplace(slot, stagedCount_);
  if (fresh) {
    if ((stagedCount_ + 1) * kDescRecordLength > stagedRoom_.capacity())
      stagedRoom_.reserve(std::max<std::size_t>(64, 2 * stagedCount_) * kDescRecordLength,
                          stagedCount_ * kDescRecordLength);
    ++stagedCount_;
  }
  std::memcpy(stagedRoom_.data() + at->second * kDescRecordLength, reinterpret_cast<const char*>(&CurDesc),
              kDescRecordLength);
  stagedSsn_[slot] = ssn;
  Index(slot, CurDesc);
  newSlotFlag = flag;
}

void StagedProject::Discard() {
  EndReading();
  if (!staged_.empty()) PutIndexBack();
  EndStaging();
}

void StagedProject::ReserveStaging(std::size_t records) {
  if (records * kDescRecordLength > stagedRoom_.capacity())
    stagedRoom_.reserve(records * kDescRecordLength, stagedCount_ * kDescRecordLength);
}

void StagedProject::EachMark(const std::function<void(long recNo, int ssn, const std::string& pid,
                                                     const std::string& designation)>& visit) const {
  for (std::size_t at = 0; at < keys_.size(); ++at)
    visit(static_cast<long>(at) + kFirstMark, keys_[at].ssn, keys_[at].pid, keys_[at].designation);
}

void StagedProject::PutIndexBack() const {
  std::copy(savedIndex_.begin(), savedIndex_.end(), intSSNIndex.begin());
  intLowSSN = savedLow_;
  intHighSSN = savedHigh_;
  RestoreSsnIndexOrigin(savedOrigin_);
}

std::string StagedProject::FileIndexNow(std::vector<int16_t>& slots, long& records) const {
  // As Open found it: its index then (one stat).
  if (!savedOrigin_.path.empty() && disk::StampOf(path_) == savedOrigin_.stamp) {
    slots = savedIndex_;
    records = fileRecords_;
    return {};
  }
  // Changed since: the index is built again from the file as it is now
  // (what Open indexed is put back first, so the follow sees the change).
  errno = 0;
  if (std::string why = RefuseMarksWithoutHeader(path_); !why.empty())
    return errno != 0 ? CouldNotReadMessage(path_, fileio::ErrorText(errno)) : why;
  PutIndexBack();
  if (std::string why = FollowSsnIndex(path_); !why.empty()) return why;
  slots.assign(intSSNIndex.begin(), intSSNIndex.end());
  records = CountDescRecords(path_);
  return {};
}

std::string StagedProject::ChangedSinceOpen(const std::vector<int16_t>& slots, bool asked) const {
  // As Open found it: nothing of it changed.
  if (!savedOrigin_.path.empty() && disk::StampOf(path_) == savedOrigin_.stamp) return {};
  desio::RecordFile f;
  bool opened = false;
  for (const auto& [recNo, place] : staged_) {
    const int ssn = stagedSsn_.at(recNo);
    if (ssn <= 0) continue;
    const long openSlot = savedIndex_[static_cast<std::size_t>(ssn)];
    const long nowSlot = slots[static_cast<std::size_t>(ssn)];
    if (openSlot <= 0) {
      // A new mark: its SSN taken meanwhile is the question's to allow.
      if (nowSlot > 0 && !asked) return ChangedSinceReadText(path_);
      continue;
    }
    // A mark Open read: deleted since, or changed, is the other's to keep.
    if (nowSlot <= 0) return ChangedSinceReadText(path_);
    const std::size_t at = static_cast<std::size_t>(openSlot - kFirstMark);
    if (openSlot < kFirstMark || at >= openDigest_.size()) continue;
    if (!opened && !(opened = f.open(path_, "rb", kDescRecordLength))) return CouldNotReadMessage(path_, f.error());
    DescRecord now;
    if (!f.read(nowSlot, reinterpret_cast<char*>(&now))) return CouldNotReadMessage(path_, f.error());
    if (Digest(now) != openDigest_[at]) return ChangedSinceReadText(path_);
  }
  return {};
}

std::string StagedProject::Commit(const std::function<bool(const std::map<int, std::string>& heldNow)>& replaceMore,
                                  bool* declined) {
  if (declined) *declined = false;
  // The look-ups' lock is let go: the commit takes its own, and lets it go
  // while a question is up.
  EndReading();
  if (staged_.empty()) return {};
  auto ssnOf = [this](long recNo) { return stagedSsn_.at(recNo); };
  auto endStaging = [this] { EndStaging(); };
  // The staged SSNs the file holds: those it held at Open were the
  // command's to replace; any other is asked about (again, should the file
  // change while the question is up).
  std::set<int> accepted;
  for (const auto& [recNo, place] : staged_)
    if (const int ssn = ssnOf(recNo); ssn > 0 && savedIndex_[static_cast<std::size_t>(ssn)] > 0)
      accepted.insert(ssn);
  std::vector<int16_t> slots;
  long records = 0;
  // The file is this writer's from the reading of its index to the change,
  // let go while the question is up.
  FileWriteLock lock;
  for (;;) {
    if (std::string why = lock.take(FileOnDisk(std::filesystem::path(path_))); !why.empty()) {
      PutIndexBack();
      endStaging();
      return CouldNotWriteRefusal(path_, why);
    }
    if (std::string why = FileIndexNow(slots, records); !why.empty()) {
      PutIndexBack();
      endStaging();
      return why;
    }
    std::set<int> held;
    for (const auto& [recNo, place] : staged_)
      if (const int ssn = ssnOf(recNo); ssn > 0 && slots[static_cast<std::size_t>(ssn)] > 0) held.insert(ssn);
    if (!replaceMore || std::includes(accepted.begin(), accepted.end(), held.begin(), held.end())) {
      // Under the lock, to the write: the marks staged over are still the
      // ones read (a change of the other program's is never written over).
      if (std::string why = ChangedSinceOpen(slots, static_cast<bool>(replaceMore)); !why.empty()) {
        PutIndexBack();
        endStaging();
        return why;
      }
      break;
    }
    // The marks the question names, as the file holds them now.
    std::map<int, std::string> heldNow;
    desio::RecordFile f;
    const bool readable = f.open(path_, "rb", kDescRecordLength);
    for (const int ssn : held) {
      DescRecord now;
      const bool read = readable && f.read(slots[static_cast<std::size_t>(ssn)], reinterpret_cast<char*>(&now));
      heldNow[ssn] = read ? now.Designation.trimmed() : std::string();
    }
    f.close();
    lock.release();
    if (!replaceMore(heldNow)) {
      if (declined) *declined = true;
      PutIndexBack();
      endStaging();
      return {};
    }
    accepted = std::move(held);
  }

  // Each record at the one that holds its SSN now; the others appended in
  // the order they were staged.
  std::map<long, const char*> inPlace;
  // The new records go to the file in one piece: from the staging room
  // itself when they lie there in the order they are appended (new marks
  // staged one after another, as an import stages them), else copied into
  // a room of their own (large pages: a fresh small page costs a fault
  // each).
  std::vector<std::size_t> appendedPlaces;
  long next = records + 1;
  for (const auto& [recNo, place] : staged_) {
    const int ssn = ssnOf(recNo);
    int16_t& slot = slots[static_cast<std::size_t>(ssn)];
    if (ssn == 0) slot = 1;
    if (slot > 0) {
      inPlace[slot] = StagedBytes(place);
      continue;
    }
    if (next > INT16_MAX) {
      PutIndexBack();
      endStaging();
      return kMsgCouldNotWrite;
    }
    appendedPlaces.push_back(place);
    slot = static_cast<int16_t>(next++);
  }
  std::string_view appended;
  LargeRoom copied;
  if (!appendedPlaces.empty()) {
    bool inOrder = true;
    for (std::size_t i = 1; i < appendedPlaces.size() && inOrder; ++i)
      inOrder = appendedPlaces[i] == appendedPlaces[i - 1] + 1;
    if (inOrder) {
      appended = std::string_view(StagedBytes(appendedPlaces.front()), appendedPlaces.size() * kDescRecordLength);
    } else {
      copied.reserve(appendedPlaces.size() * kDescRecordLength);
      for (std::size_t i = 0; i < appendedPlaces.size(); ++i)
        std::memcpy(copied.data() + i * kDescRecordLength, StagedBytes(appendedPlaces[i]), kDescRecordLength);
      appended = std::string_view(copied.data(), appendedPlaces.size() * kDescRecordLength);
    }
  }
  std::vector<long> recNos;
  recNos.reserve(inPlace.size());
  for (const auto& [recNo, rec] : inPlace) recNos.push_back(recNo);
  const std::string error = desio::ChangeRecordsInPlace(
      path_, kDescRecordLength, recNos,
      [&inPlace](long recNo, char* buf) { std::memcpy(buf, inPlace.at(recNo), kDescRecordLength); },
      appended);
  endStaging();
  if (!error.empty()) {
    PutIndexBack();
    return CouldNotWriteRefusal(path_, error);
  }
  // The index is the file's, which has a new stamp from this change.
  std::copy(slots.begin(), slots.end(), intSSNIndex.begin());
  SetSsnRangeFromIndex();
  RestoreSsnIndexOrigin({path_, disk::StampOf(path_)});
  fileRecords_ = CountDescRecords(path_);
  savedIndex_ = std::move(slots);
  savedLow_ = intLowSSN;
  savedHigh_ = intHighSSN;
  savedOrigin_ = SsnIndexBuiltFrom();
  return {};
}
