#include "store/stagedproject.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/oldtext.h"
#include "store/headerrecord.h"
#include "store/projectfile.h"
#include "store/projectfileio.h"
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
  byPid_[k.pid].insert(recNo);
  byDesignation_[k.designation].insert(recNo);
}

std::string StagedProject::Open(const std::string& path) {
  path_ = path;
  keys_.clear();
  byPid_.clear();
  byDesignation_.clear();
  staged_.clear();
  savedIndex_.assign(intSSNIndex.begin(), intSSNIndex.end());
  savedLow_ = intLowSSN;
  savedHigh_ = intHighSSN;
  fileRecords_ = CountDescRecords(path);
  // Marks go only into a project that begins with its header, as with
  // WriteDescRecord.
  if (std::string why = RefuseMarksWithoutHeader(path); !why.empty()) return why;
  // The slots written are those of the file as it is now.
  if (!SsnIndexIsCurrent(path)) {
    if (std::string why = FollowSsnIndex(path); !why.empty()) return why;
    savedIndex_.assign(intSSNIndex.begin(), intSSNIndex.end());
    savedLow_ = intLowSSN;
    savedHigh_ = intHighSSN;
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
    for (long j = 0; j < count; ++j, ++recNo) Index(recNo, block[static_cast<std::size_t>(j)]);
  }
  return {};
}

bool StagedProject::ReadRecord(long recNo) const {
  if (auto it = staged_.find(recNo); it != staged_.end()) {
    CurDesc = it->second;
    return true;
  }
  DescRecord rec;
  desio::RecordFile f;
  if (!f.open(path_, "rb", kDescRecordLength) || !f.read(recNo, reinterpret_cast<char*>(&rec))) {
    error_ = f.error();
    return false;
  }
  CurDesc = rec;
  return true;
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
  staged_[slot] = CurDesc;
  Index(slot, CurDesc);
  newSlotFlag = flag;
}

std::string StagedProject::Commit() {
  std::vector<long> inPlace;
  std::string appended;
  // The new records go to the file in one piece, built in one allocation.
  const auto firstNew = staged_.upper_bound(fileRecords_);
  appended.reserve(static_cast<std::size_t>(std::distance(firstNew, staged_.end())) * kDescRecordLength);
  for (const auto& [recNo, rec] : staged_) {
    if (recNo <= fileRecords_) inPlace.push_back(recNo);
    else appended.append(RecordBytes(rec));
  }
  const std::string error = desio::ChangeRecordsInPlace(
      path_, kDescRecordLength, inPlace,
      [this](long recNo, char* buf) {
        std::memcpy(buf, RecordBytes(staged_.at(recNo)).data(), kDescRecordLength);
      },
      appended);
  staged_.clear();
  if (error.empty()) {
    fileRecords_ = CountDescRecords(path_);
    savedIndex_.assign(intSSNIndex.begin(), intSSNIndex.end());
    savedLow_ = intLowSSN;
    savedHigh_ = intHighSSN;
    return {};
  }
  std::copy(savedIndex_.begin(), savedIndex_.end(), intSSNIndex.begin());
  intLowSSN = savedLow_;
  intHighSSN = savedHigh_;
  return kMsgCouldNotWrite;
}
