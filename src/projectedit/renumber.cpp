#include "projectedit/renumber.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>

#include "platform/oldtext.h"
#include "projectedit/projectwalk.h"
#include "store/maintenance.h"
#include "store/projectfile.h"
#include "store/projectfileio.h"
#include "store/texthelpers.h"

namespace {

// What one record shows in the list: its SSN text and trimmed designation.
struct ShownKey {
  std::string ssn, designation;
  bool operator==(const ShownKey&) const = default;
};
int SsnValue(const std::string& text) {
  const double v = std::round(Val(text));
  return v < 0 || v > kMaxSsn ? 0 : static_cast<int>(v);
}
ShownKey KeyOf(const DescRecord& rec) {
  return {rec.SSN.str(), rec.Designation.trimmed()};
}

// The rows of marks the list showed, each taken to the record that holds
// its mark now; rows whose mark is gone or changed are named and dropped.
// "" or the failure's description.
std::string FollowShownRows(const std::string& path, long records, std::vector<RenumberRow>& rows,
                            std::vector<std::string>& named) {
  std::vector<ShownKey> keys;  // element 0 = record 2
  keys.reserve(static_cast<std::size_t>(std::max(0L, records - 1)));
  std::map<std::string, DescRecord> lastOfSsn;  // by SSN text: what that SSN holds now
  {
    desio::RecordFile in;
    if (!in.open(path, "rb", kDescRecordLength)) return CouldNotReadMessage(path, in.error());
    constexpr long kBlock = 64;
    std::vector<DescRecord> block(static_cast<std::size_t>(kBlock));
    for (long first = 2; first <= records; first += kBlock) {
      const long n = std::min(kBlock, records - first + 1);
      if (!in.seek(first) || !in.readRecords(block.data(), n)) return CouldNotReadMessage(path, in.error());
      for (long j = 0; j < n; ++j) {
        const DescRecord& rec = block[static_cast<std::size_t>(j)];
        keys.push_back(KeyOf(rec));
        if (!rec.SSN.isBlank()) lastOfSsn[rec.SSN.str()] = rec;
      }
    }
  }
  std::map<std::string, long> recordOf;  // SSN text + designation -> last record
  for (std::size_t i = 0; i < keys.size(); ++i)
    recordOf[keys[i].ssn + '\n' + keys[i].designation] = static_cast<long>(i) + 2;
  std::vector<RenumberRow> kept;
  for (RenumberRow row : rows) {
    if (!row.shown) {
      kept.push_back(row);
      continue;
    }
    const ShownKey want{row.oldSsn, row.designation};
    const bool still = row.record >= 2 && row.record <= records &&
                       keys[static_cast<std::size_t>(row.record - 2)] == want;
    if (!still) {
      const auto it = recordOf.find(want.ssn + '\n' + want.designation);
      if (it == recordOf.end() || TrimBlanks(want.ssn).empty()) {
        const auto now = lastOfSsn.find(want.ssn);
        named.push_back(ChosenMarkNotWritten(
            path, SsnValue(want.ssn), want.designation,
            now == lastOfSsn.end() ? std::nullopt : std::optional<DescRecord>(now->second),
            "It was not renumbered."));
        continue;
      }
      row.record = it->second;
    }
    kept.push_back(row);
  }
  rows = std::move(kept);
  return {};
}

}  // namespace

std::string RenumberIndividually(const std::string& path, const std::vector<RenumberRow>& givenRows,
                                 long& count, std::vector<std::string>* notRenumbered) {
  count = 0;
  std::string failure;
  const long records = CheckProjectFile(path, failure);
  if (records < 0) return failure;

  std::vector<RenumberRow> rows = givenRows;
  std::vector<std::string> named;
  if (std::any_of(rows.begin(), rows.end(), [](const RenumberRow& r) { return r.shown; })) {
    if (failure = FollowShownRows(path, records, rows, named); !failure.empty()) return failure;
  }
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
  // The SSNs the other marks keep: one plain read of the marks, block by block.
  std::string clash;
  {
    desio::RecordFile in;
    if (!in.open(path, "rb", kDescRecordLength)) return in.error();
    constexpr long kBlock = 64;
    std::vector<DescRecord> block(static_cast<std::size_t>(kBlock));
    for (long first = 2; first <= records && clash.empty(); first += kBlock) {
      const long n = std::min(kBlock, records - first + 1);
      if (!in.seek(first) || !in.readRecords(block.data(), n)) return in.error();
      for (long j = 0; j < n && clash.empty(); ++j) {
        if (newOf.count(first + j)) continue;
        const int kept = RecordSsn(block[static_cast<std::size_t>(j)]);
        if (kept > 0 && given.count(kept))
          clash = "SSN " + FormatNumber(kept, "0000") + " is already used by another mark!";
      }
    }
  }
  if (!clash.empty()) return clash;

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
