#pragma once
// The renumbering list of Edit > Renumber > Individually, built for the
// program's list window (filetools/listview.h gives its column and row
// types): every mark record of the project, with a NEW SSN cell the user
// fills in; Okay hands the filled rows to RenumberIndividually
// (projectedit/renumber.h). The window's side is
// projectedit/ui/renumberlist.h.
#include <string>
#include <vector>

#include "filetools/listview.h"

inline constexpr const char* kListRenumberSSN = "RenumberSSN";

// RECORD, DESIGNATION, OLD SSN, NEW SSN.
const std::vector<ListColumn>& RenumberColumns();
// One row per mark record (2 on) of the project in file order: record
// number, trimmed designation, stored SSN, "". `failure` holds why the
// project could not be read (the rows read before stay).
std::vector<ListRow> RenumberRowsOf(const std::string& path, std::string& failure);
// The NEW SSN cell for an answer of the input box: its value rounded to a
// whole number (ties to even), "0000"-formatted when above 0 and within a
// 16-bit number; "" (row unchanged) for 0, negatives, non-numbers, Cancel.
std::string NewSsnCell(const std::string& answer);
// Renumbers the marks whose row has a NEW SSN (checked as a whole first:
// 1-9999, not held by another mark, not given twice). `count` the records
// written. "" or the message that refuses the rows / the failure.
// Each row follows the mark it showed (its OLD SSN and DESIGNATION) to the
// record that holds it now; a mark gone or changed since is named in
// `notRenumbered` and not renumbered.
std::string RenumberFromRows(const std::string& path, const std::vector<ListRow>& rows, long& count,
                             std::vector<std::string>* notRenumbered = nullptr);
