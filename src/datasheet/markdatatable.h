#pragma once
// MarkDataTable: the agency's one-PID table of data items (the database's
// current heading, monumentation and NAD 83 position of a mark), and the
// comparison record CompareRecord filled from it.
//
// Reading rules (shared by the comparison record, the discrepancy reports
// and the photo renaming):
//  - The reply is upper-cased; rows are the pieces after each "<TR>" (the
//    piece before the first is not a row); cells the pieces after each "<TD>"
//    of a row. Cell 1 is the item name, cell 2 its value; more are ignored.
//  - Every cell loses line breaks and the table tags (StripHtmlTags). The
//    name is used untrimmed, so " DESIGNATION" names nothing; the value is
//    trimmed of blanks and of the line ends and tabs a reply may leave at a
//    row's end; "NULL" reads as empty; NUL bytes read as blanks.
//  - A row with fewer than two cells stops the reading: the rows before it
//    stay, `error` names the row, and callers offer nothing built on a
//    half-read table.
#include <string>
#include <string_view>
#include <vector>

struct MarkDataRow {
  std::string item;
  std::string value;
};

struct MarkDataTable {
  std::vector<MarkDataRow> rows;
  std::string error;  // "" when every row was read
};

MarkDataTable ReadMarkDataTable(std::string_view reply);

// The request of one PID: the agency host, the service's path and the PID
// as a query value (percent-escaped).
std::string MarkDataUrl(const std::string& pid);

// The "SETTING CODE" value as the record holds it: a number with two digits
// ("5" -> "05"); an empty value stays empty, any other text as it stands.
std::string SettingCodeText(const std::string& value);

// The comparison record from a table: ClearCompareRecord, then every row
// whose name the record knows stored in its field (left-aligned, padded or
// cut); a later row of the same name wins.
void FillCompareRecord(const MarkDataTable& table);

// What the look-ups of one mark say when the reply holds no table row (a
// PID the service does not know): nothing is compared or set.
inline constexpr const char* kMsgNoResponse = "No responce from ROVOZI!";

// Fetches the table of `PID` and fills CompareRecord (cleared first, and
// cleared when the fetch fails). ErrMsg is CR LF and the request's error
// text when the fetch failed (the caller stops), kMsgNoResponse when the
// reply holds no table row (the caller stops too), else "". `Shown` is the
// message for the caller to show, "" when none: the request's failure as
// ErrMsg, or CR LF and the row that could not be read; CompareRecord then
// holds the rows before it and ErrMsg is "", so the caller goes on.
void FetchMarkDataForCompare(const std::string& PID, std::string& ErrMsg, std::string& Shown);
