#include "projectedit/renumber.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/oldtext.h"
#include "projectedit/projectwalk.h"
#include "store/maintenance.h"
#include "store/projectfile.h"
#include "store/projectfileio.h"

std::string RenumberIndividually(const std::string& path, const std::vector<RenumberRow>& rows,
                                 long& count) {
  count = 0;
  std::string failure;
  const long records = CheckProjectFile(path, failure);
  if (records < 0) return failure;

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
  failure = desio::ChangeRecordsInPlace(path, kDescRecordLength, recNos, [&](long recNo, char* bytes) {
    DescRecord moved;
    std::memcpy(&moved, bytes, kDescRecordLength);
    moved.SSN = FormatNumber(newOf.at(recNo), "0000");
    std::memcpy(bytes, &moved, kDescRecordLength);
  });
  if (failure.empty()) count = static_cast<long>(recNos.size());
  return failure;
}
