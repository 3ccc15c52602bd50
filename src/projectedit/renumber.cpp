#include "projectedit/renumber.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <unordered_map>

#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/writelock.h"
#include "projectedit/projectwalk.h"
#include "store/maintenance.h"
#include "store/projectfile.h"
#include "store/projectfileio.h"
#include "store/texthelpers.h"

namespace {

// What one record shows in the list: its SSN text and trimmed designation,
// and the SSN's value as the renumbering takes it.
struct ShownKey {
  std::string ssn, designation;
  bool operator==(const ShownKey&) const = default;
};
struct RecordKey {
  ShownKey shown;
  int ssn = 0;  // RecordSsn
};
int SsnValue(const std::string& text) {
  const double v = std::round(Val(text));
  return v < 0 || v > kMaxSsn ? 0 : static_cast<int>(v);
}
ShownKey KeyOf(const DescRecord& rec) {
  return {rec.SSN.str(), rec.Designation.trimmed()};
}

// The keys of the marks (records 2..records) of the project, in one read
// block by block: element 0 = record 2. "" or why not, naming the file.
std::string ReadRecordKeys(const std::string& path, long records, std::vector<RecordKey>& keys) {
  keys.clear();
  keys.reserve(static_cast<std::size_t>(std::max(0L, records - 1)));
  desio::RecordFile in;
  if (!in.open(path, "rb", kDescRecordLength)) return CouldNotReadMessage(path, in.error());
  constexpr long kBlock = 64;
  std::vector<DescRecord> block(static_cast<std::size_t>(kBlock));
  for (long first = 2; first <= records; first += kBlock) {
    const long n = std::min(kBlock, records - first + 1);
    if (!in.seek(first) || !in.readRecords(block.data(), n)) return CouldNotReadMessage(path, in.error());
    for (long j = 0; j < n; ++j) {
      const DescRecord& rec = block[static_cast<std::size_t>(j)];
      keys.push_back({KeyOf(rec), RecordSsn(rec)});
    }
  }
  return {};
}

// What the SSN text `ssn` holds now: the last record of it (none when free).
std::optional<DescRecord> HeldBy(const std::string& path, const std::vector<RecordKey>& keys,
                                 const std::string& ssn) {
  for (std::size_t i = keys.size(); i-- > 0;) {
    if (keys[i].shown.ssn != ssn) continue;
    DescRecord rec;
    desio::RecordFile in;
    if (!in.open(path, "rb", kDescRecordLength) || !in.read(static_cast<long>(i) + 2, reinterpret_cast<char*>(&rec)))
      return std::nullopt;
    return rec;
  }
  return std::nullopt;
}

// The rows of marks the list showed, each taken to the record that holds
// its mark now (`keys`, the file as it is); rows whose mark is gone or
// changed are named and dropped.
void FollowShownRows(const std::string& path, const std::vector<RecordKey>& keys, std::vector<RenumberRow>& rows,
                     std::vector<std::string>& named) {
  const long records = static_cast<long>(keys.size()) + 1;
  // SSN text + designation -> last record; made only when a row moved.
  std::unordered_map<std::string, long> recordOf;
  std::vector<RenumberRow> kept;
  kept.reserve(rows.size());
  for (RenumberRow& row : rows) {
    if (!row.shown) {
      kept.push_back(std::move(row));
      continue;
    }
    const ShownKey want{row.oldSsn, row.designation};
    const bool still = row.record >= 2 && row.record <= records &&
                       keys[static_cast<std::size_t>(row.record - 2)].shown == want;
    if (!still) {
      if (recordOf.empty())
        for (std::size_t i = 0; i < keys.size(); ++i)
          recordOf[keys[i].shown.ssn + '\n' + keys[i].shown.designation] = static_cast<long>(i) + 2;
      const auto it = recordOf.find(want.ssn + '\n' + want.designation);
      if (it == recordOf.end() || TrimBlanks(want.ssn).empty()) {
        named.push_back(ChosenMarkNotWritten(path, SsnValue(want.ssn), want.designation,
                                             TrimBlanks(want.ssn).empty() ? std::nullopt
                                                                          : HeldBy(path, keys, want.ssn),
                                             "It was not renumbered."));
        continue;
      }
      row.record = it->second;
    }
    kept.push_back(std::move(row));
  }
  rows = std::move(kept);
}

}  // namespace

std::string RenumberIndividually(const std::string& path, const std::vector<RenumberRow>& givenRows,
                                 long& count, std::vector<std::string>* notRenumbered) {
  count = 0;
  // The marks are read under the project's lock, kept to the change: the
  // SSNs the other marks keep are the file's at the write.
  FileWriteLock lock;
  if (std::string why = lock.take(FileOnDisk(std::filesystem::path(path))); !why.empty()) return why;
  std::string failure;
  const long records = CheckProjectFile(path, failure);
  if (records < 0) return CouldNotReadMessage(path, failure);
  if (givenRows.empty()) return {};

  // One read of the marks as they are now: the rows follow their marks by
  // it, and the SSNs the other marks keep are taken from it.
  std::vector<RecordKey> keys;
  if (failure = ReadRecordKeys(path, records, keys); !failure.empty()) return failure;
  std::vector<RenumberRow> rows = givenRows;
  std::vector<std::string> named;
  FollowShownRows(path, keys, rows, named);
  if (notRenumbered) *notRenumbered = named;
  std::map<long, const RenumberRow*> shownAt;  // record -> the shown row written there
  for (const RenumberRow& row : rows)
    if (row.shown) shownAt[row.record] = &row;

  std::map<long, int> newOf;  // record -> new SSN
  std::map<int, long> given;  // new SSN -> record
  for (const RenumberRow& row : rows) {
    if (row.record < 2 || row.record > records) return "Record " + std::to_string(row.record) + " is not a mark!";
    if (row.newSsn < 1 || row.newSsn > kMaxSsn) return "The new SSN must be between 1 and 9999!";
    const std::string four = FormatNumber(row.newSsn, "0000");
    if (auto it = given.find(row.newSsn); it != given.end() && it->second != row.record)
      return "SSN " + four + " is given to more than one mark!";
    given[row.newSsn] = row.record;
    newOf[row.record] = row.newSsn;
  }
  if (newOf.empty()) return {};

  if (std::string why = desio::WhyNotWritable(path); !why.empty()) return why;
  // The SSNs the other marks keep.
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (newOf.count(static_cast<long>(i) + 2)) continue;
    if (const int kept = keys[i].ssn; kept > 0 && given.count(kept))
      return "SSN " + FormatNumber(kept, "0000") + " is already used by another mark!";
  }

  // Then the new SSNs, as one journaled change of the renumbered records.
  std::vector<long> recNos;
  recNos.reserve(newOf.size());
  for (const auto& [recNo, ssn] : newOf) recNos.push_back(recNo);
  long written = 0;
  failure = desio::ChangeRecordsInPlace(path, kDescRecordLength, recNos, [&](long recNo, char* bytes) {
    DescRecord moved;
    std::memcpy(&moved, bytes, kDescRecordLength);
    // Still the mark the list showed there (the file may have been
    // written since it was read above).
    if (const auto it = shownAt.find(recNo);
        it != shownAt.end() && !(KeyOf(moved) == ShownKey{it->second->oldSsn, it->second->designation})) {
      named.push_back(ChosenMarkNotWritten(path, SsnValue(it->second->oldSsn),
                                           it->second->designation, std::nullopt, "It was not renumbered."));
      return;
    }
    moved.SSN = FormatNumber(newOf.at(recNo), "0000");
    std::memcpy(bytes, &moved, kDescRecordLength);
    ++written;
  });
  if (notRenumbered) *notRenumbered = named;
  if (failure.empty()) count = written;
  return failure;
}
