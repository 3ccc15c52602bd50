#pragma once
// The list view's logic (the window is filetools/ui/frmListView.h): the
// columns and rows of each list, its printed text, its CSV text and the
// window height rule, and the one list built here, "Discrepancy": the
// working record CurDesc against CompareRecord (the database's values), one
// row per item whose values differ. Other lists are built by their callers
// and handed to the window (filetools/ui/frmListView.h: ListSource).
//
// Rules kept here:
//  - A row is its cells in column order: cell 0 is the row text, cell k the
//    value of column k + 1. Cells are Windows-1252 bytes, as shown.
//  - Nothing here shows anything: failures come back as texts.
#include <string>
#include <vector>

#include "store/descrecord.h"
#include "store/projectfile.h"

inline constexpr const char* kListDiscrepancy = "Discrepancy";

struct ListColumn {
  std::string title;
  int screenChars = 10;  // on-screen width in characters
  int printWidth = 10;   // print width in characters
};
using ListRow = std::vector<std::string>;

// The window's height in twips for a list of `numRows` data rows: 25 rows
// or more take the whole screen (`screenTwips`), fewer (numRows + 8) x 250.
int ListHeightTwips(int numRows, int screenTwips);

// The printed text: the title line (when `titled`), the header line, a rule
// of dashes as long as the text before it (at most 132), then one line per
// row; every cell fitted by PadField to its column's print width and
// followed by a blank; CR LF line ends.
std::string ListPrintText(const std::string& title, bool titled, const std::vector<ListColumn>& columns,
                          const std::vector<ListRow>& rows);

// The CSV text: the titles, then one line per row, cells as shown and
// separated by ","; a cell holding a comma, a double quote or a line end is
// quoted (inner quotes doubled), so every line has the header's fields.
std::string ListCsvText(const std::vector<ListColumn>& columns, const std::vector<ListRow>& rows);

inline constexpr const char* kMsgNoRowsToWrite = "No rows to write.";
inline constexpr const char* kMsgCsvCreated = "CSV file created!";
// Writes the CSV text to `path` (replacing it safely). "" on success;
// "No rows to write." for a list without rows (no file written); else the
// failure's description.
std::string WriteListCsv(const std::string& path, const std::vector<ListColumn>& columns,
                         const std::vector<ListRow>& rows);

// --- Discrepancy list --------------------------------------------------------

// ITEM, FILE, ROVOZI, USE IDB.
const std::vector<ListColumn>& DiscrepancyColumns();
// The description's depth as compared: a depth in "FT" in metres ("###.#":
// 1 FT is ".3", 10 FT "3."),
// any other unit the trimmed text.
std::string DepthInMetres(const std::string& depth, const std::string& units);
// One row per differing item, in the list's item order: label, file value,
// database value, "NO".
std::vector<ListRow> DiscrepancyRows(const DescRecord& file, const DescRecord& database);
inline constexpr const char* kMsgNoValidSsn = "The description has no SSN from 1 to 9999: nothing written.";
// Writes CurDesc into the project at `path` at its own SSN (WriteMarkAsRead:
// stamped, a new SSN appended), only over the mark `asRead` says the caller
// read. Refuses (nothing written) an SSN outside 1-9999, so the header
// record is never overwritten. "" or the text to show (the mark named when
// it changed since it was read).
std::string WriteCurDescAtSsn(const std::string& path, const MarkAsRead& asRead);
// The SSN WriteCurDescAtSsn writes CurDesc at; 0 when it has none.
int CurDescSsn();
// WriteCurDescAtSsn over the mark as the file holds it now, for a caller
// that read no mark of its own. A mark without an SSN (not saved yet) is not
// written: "" (an SSN outside 1-9999 is still refused).
std::string WriteCurDescOverStored(const std::string& path);
