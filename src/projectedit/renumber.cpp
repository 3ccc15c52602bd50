#include "projectedit/renumber.h"

#include <map>

#include "platform/oldtext.h"
#include "projectedit/projectwalk.h"
#include "store/maintenance.h"
#include "store/projectfile.h"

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

  // The SSNs the other marks keep, and the records of the renumbered ones.
  std::map<long, DescRecord> changed;
  std::string clash;
  long recNo = 1;
  WalkOutcome scan = WalkMarkRecords(path, [&](DescRecord& rec) {
    ++recNo;
    if (auto it = newOf.find(recNo); it != newOf.end()) {
      DescRecord moved = rec;
      moved.SSN = FormatNumber(it->second, "0000");
      changed[recNo] = moved;
      return RecordStep::Go;
    }
    const int kept = RecordSsn(rec);
    if (kept > 0 && given.count(kept) && clash.empty())
      clash = "SSN " + FormatNumber(kept, "0000") + " is already used by another mark!";
    return RecordStep::Go;
  });
  if (!scan.ok()) return scan.failure;
  if (!clash.empty()) return clash;
  failure = WriteMarkRecords(path, changed);
  if (failure.empty()) count = static_cast<long>(changed.size());
  return failure;
}
