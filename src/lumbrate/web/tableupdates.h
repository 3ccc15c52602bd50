#pragma once
// WebTools > Update in Lumbrate: the support folder's contrib.dat,
// country.dat, inst.dat and rods.dat replaced from the agency's web services
// through GetIntData.
//
// Rules a newcomer must not break:
//  - A table is replaced only by a complete one: the whole reply is read and
//    turned into lines first; a failed request, a reply with NULs or bytes
//    Windows-1252 leaves undefined (IsGarbledReply), a row too short for its fields, a standardization date that
//    is no date, or a reply without a single line of the table's own layout
//    changes nothing.
//    Then the new table is written whole through WriteSupportTable
//    (webtools/supportupdates.h), the old one to the recycle bin.
//  - Contrib and Country lines are Parvane's (SupportTableLines): split at
//    LF with the CR before it dropped, so no line ends in CR CR LF.
//  - The instrument (*20*) and rod (*22* to column 107) records are numbered
//    000010, 000020, ... by a counter of their own; the observation file's
//    lngSeqNo is not touched. The records of the old table whose equipment
//    code was not asked for (the optical ones when only the digital ones
//    were) stay beside the new ones, in the order of their codes, all
//    numbered again; an item is its code and serial number together
//    (columns 11-21): an old record goes only where the reply holds one of
//    the same code and serial, and stays where the reply's row of that
//    item was skipped (a blank date cell). The old table is read and replaced under its
//    write lock. Fields are placed at their columns by the
//    record tables of leveling/build/vertobsrecord.h; a value longer than
//    its field is cut to it.
//  - Nothing is shown here: the outcome carries the message, its icon and
//    its caption ("" = the program's title).
#include <string>
#include <string_view>
#include <vector>

#include "webtools/projectupdates.h"

// The equipment-list request of Inst (instruments) or Rods, with the optical
// ones too when `optical`: the agency host, the path and the codes joined
// by "+" as the service expects them.
std::string EquipmentListUrl(bool instruments, bool optical);

// The cells of an equipment row: cut at every "<td>" (cell 0 the text before
// the first), then every "</td>" removed, and every "</tr>" too with
// `dropRowEnd`. Their character references are not read yet: a cell's
// "<br>" entries are cut first (the newest entry of a list is the last one
// that holds text), then read.
std::vector<std::string> EquipmentRowCells(std::string_view row, bool dropRowEnd);

// The inst.dat / rods.dat lines of a whole reply. The reply is split at LF
// (a CR before it dropped); rows are lines beginning "<tr><td>2" (inst) or
// "<tr><td>3" (rods). "" on success, else why the reply cannot be used.
// A row skipped for its blank date cell (or a "<br>" list of no date) gives
// no line; with `skipped`, the
// item it names (a record holding its code and serial alone) goes there:
// the update keeps that item's line of the old table.
std::string InstrumentTableLines(std::string_view reply, std::vector<std::string>& lines,
                                 std::vector<std::string>* skipped = nullptr);
std::string RodTableLines(std::string_view reply, std::vector<std::string>& lines,
                          std::vector<std::string>* skipped = nullptr);

// The four commands on the support folder `supportFolder`.
UpdateOutcome UpdateLevelingContrib(const std::string& supportFolder);
UpdateOutcome UpdateLevelingCountry(const std::string& supportFolder);
UpdateOutcome UpdateInstTable(const std::string& supportFolder, bool optical);
UpdateOutcome UpdateRodsTable(const std::string& supportFolder, bool optical);

inline constexpr const char* kInstUpdateTitle = "Update Inst.dat File";
inline constexpr const char* kRodsUpdateTitle = "Update Rods.dat File";
