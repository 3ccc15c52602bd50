/*
 * Turns a project's mark records into text rows for a list window, and the rows the user filled in
 * back into renumbering requests. RenumberRowsOf closes the project before the list is used, so
 * RenumberFromRows sends the old SSN and designation along with each record number to identify the
 * mark. Nothing here writes to the project; RenumberIndividually does the checks and the writing.
 */
#include "projectedit/renumberlist.h"

#include <algorithm>
#include <cmath>

#include "platform/oldtext.h"
#include "platform/wholenumber.h"
#include "projectedit/renumber.h"
#include "store/descrecord.h"
#include "store/maintenance.h"
#include "store/projectfileio.h"
#include "store/texthelpers.h"

const std::vector<ListColumn>& RenumberColumns() {
  static const std::vector<ListColumn> columns = {
      {"RECORD", 10, 10}, {"DESIGNATION", 40, 40}, {"OLD SSN", 11, 11}, {"NEW SSN", 11, 11}};
  return columns;
}

std::vector<ListRow> RenumberRowsOf(const std::string& path, std::string& failure) {
  failure.clear();
  std::vector<ListRow> rows;
  const long count = CheckProjectFile(path, failure);
  if (count < 0) return rows;
  desio::RecordFile file;
  if (!file.open(path, "rb", kDescRecordLength) || !file.seek(2)) {
    failure = file.error();
    return rows;
  }
  // Record 1 is not a mark, so there are count - 1 rows; the max keeps a count of 0 from becoming
  // a huge unsigned size.
  rows.reserve(static_cast<std::size_t>(std::max(0L, count - 1)));
  // The marks are read a block of records at a time.
  constexpr long kBlock = 64;
  std::vector<DescRecord> block(static_cast<std::size_t>(kBlock));
  for (long first = 2; first <= count; first += kBlock) {
    // The last block may be short: with count 70 the blocks are records 2-65 (64) and 66-70 (5).
    const long n = std::min(kBlock, count - first + 1);
    if (!file.readRecords(block.data(), n)) {
      failure = file.error();
      return rows;
    }
    for (long j = 0; j < n; ++j) {
      const DescRecord& rec = block[static_cast<std::size_t>(j)];
      rows.push_back({std::to_string(first + j), rec.Designation.trimmed(), rec.SSN.str(), ""});
    }
  }
  if (!file.close()) failure = file.error();
  return rows;
}

std::string NewSsnCell(const std::string& answer) {
  const double v = std::nearbyint(Val(answer));
  // Written as !(v > 0) so that a NaN is refused too. 12345 passes here and is left for
  // RenumberIndividually to refuse.
  if (!(v > 0) || v > 32767) return {};
  return FormatNumber(v, "0000");
}

std::string RenumberFromRows(const std::string& path, const std::vector<ListRow>& rows, long& count,
                             std::vector<std::string>* notRenumbered) {
  count = 0;
  std::vector<RenumberRow> wanted;
  for (const ListRow& row : rows) {
    if (row.size() < 4) continue;
    const double ssn = Val(row[3]);
    // Rows without a number above 0 ask for nothing and are left out, so `count` and the checks
    // concern filled rows only.
    if (!(ssn > 0)) continue;
    // The row text is the record number the list was built with; a new SSN
    // past any int is kept past 9999 so the renumbering refuses it.
    wanted.push_back({WholeNumberOf(row[0]).value_or(-1), static_cast<int>(std::min(ssn, 1e6)), true, row[2],
                      TrimBlanks(row[1])});
  }
  return RenumberIndividually(path, wanted, count, notRenumbered);
}
