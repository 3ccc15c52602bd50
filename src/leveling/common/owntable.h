#pragma once
// A mark table of a command's own: the arrays of Lumbrate's mark table
// (marktable.h) for a description file that is not the open job's, filled
// by the same loaders.
//
// The open job's state (its mark table, description file, project file
// name, project title and default state, and the settings its forms take)
// changes only through the job's own commands: File > Open, New, the recent
// entries, Edit > Defaults. A command that reads another description file
// for its own work (the designations of Create > Listing of Adj Bms, the
// D-file that Tools > Add Dummy Descriptions appends to, the description
// file of a reset mark) reads it into one of these.
#include <map>
#include <string>

#include "leveling/common/marktable.h"
#include "platform/disk.h"

// What a load of the job's table would pass on (the settings, a project
// header's title and state) is kept here instead. About 3 MB: hold it on
// the heap (std::make_unique).
struct OwnMarkTable {
  SsnArray<std::string> strMarkDesig{}, strMarkPid{}, strMarkPos{};
  SsnArray<double> dblMarkLat{}, dblMarkLon{};
  SsnArray<std::string> strMarkCountry{}, strMarkState{}, strMarkCounty{}, strMarkElev{}, strMarkVDatum{};
  SsnArray<double> dtmMarkYearSet{};
  SsnArray<std::string> strMarkStability{};
  SsnArray<int16_t> intMarkVOrder{};
  SsnArray<bool> blnMarkHasPubElev{}, blnMarkNotFound{}, blnMarkInDsc{};
  SsnArray<std::string> strMarkHDatum{};
  int16_t intLowSSN = 9999, intHighSSN = 1;
  std::string strLatHemi, strLonHemi;
  int16_t intMaxDescSeq = 0;
  // The settings the load would have saved (key, trimmed value), and a
  // project header's title and state.
  std::map<std::string, std::string> settings;
  std::string projTitle, headerState;
  // The file as it stood just before it was read.
  disk::Stamp onDisk;
};

// Loads `table` (emptied first) from the description file `path` of kind
// "des", "lst", "tvl", "ha" or "dsc" with the loader of its kind (a project
// file is read as it stands: not converted, not indexed). Returns "" or the
// message that stops the command: "Invalid Filename!" for another kind, or
// one naming the file when it is gone, empty, cut short or unreadable
// (MarkSourceFailure, marksource.h; an empty D-file: "Zero-length .dsc
// file!" and the line "File <path> is empty."). `message` gets what the
// loader said.
std::string LoadOwnMarkTable(const std::string& kind, const std::string& path, OwnMarkTable& table,
                             std::string& message);
