#pragma once
// Renumbering single marks (Edit > Renumber > Individually): rows of
// (record number, new SSN) gathered by the list view, checked as a whole
// and written as one journaled change. SSNs are the project's unique keys
// of four digits, so a row is refused when its SSN is outside 1-9999, when
// a mark that keeps its SSN holds it, or when two rows give it; nothing is
// written until every row passes. The series renumbering is RenumberSsns
// (store/maintenance.h).
#include <string>
#include <vector>

struct RenumberRow {
  long record = 0;  // record number in the project (2 and up)
  int newSsn = 0;
  // The mark the list showed at `record`: its SSN text and its designation
  // (trimmed). When `shown`, the row goes to the record that holds that
  // mark now (the other program may have deleted and compressed,
  // renumbered or appended marks while the list was up); a mark that is
  // gone or another mark now is named in `notRenumbered` and left alone.
  bool shown = false;
  std::string oldSsn;
  std::string designation;
};

// Writes each row's SSN ("0000") into its record. Returns "" with `count`
// the number of rows written, or the message that refuses the rows (or the
// failure's description), nothing written. The caller rebuilds the index.
std::string RenumberIndividually(const std::string& path, const std::vector<RenumberRow>& rows,
                                 long& count, std::vector<std::string>* notRenumbered = nullptr);
