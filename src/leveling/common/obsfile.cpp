/*
 * Derives the names of the files that belong beside an observation file and keeps the list of
 * recently used observation and description files. SetObsFileNames and ClearObsFileNames write the
 * program-wide names that programwide.cpp defines. The recent pairs are read from the settings by
 * LoadRecentPairs and reordered in memory by RecentPairs::Add; SaveRecentPairs must follow for the
 * new order to be stored.
 */
#include "leveling/common/obsfile.h"

#include <algorithm>
#include <filesystem>

#include "leveling/common/programwide.h"
#include "platform/disk.h"
#include "platform/fileops.h"
#include "platform/settings.h"
#include "store/pathhelpers.h"
#include "store/texthelpers.h"

namespace fs = std::filesystem;

bool IsExistingFile(const std::string& path) { return !path.empty() && disk::IsFile(fs::path(path)); }

std::string ResetReportName(const std::string& rstFile) {
  // "L1.hgz88" loses six characters and gives "L1.rpt". The min keeps the unsigned subtraction
  // from wrapping on a name shorter than six, which leaves just ".rpt".
  return FileOnDisk(rstFile.substr(0, rstFile.size() - std::min<std::size_t>(6, rstFile.size())) + ".rpt");
}

std::string RunListFileNameOf(const std::string& obsPath) {
  return FileOnDisk(StripExtension(obsPath) + ".rlst");
}

void SetObsFileNames(const std::string& path, ObsFileEvent event) {
  const std::string base = StripExtension(path);
  const std::string folder = FolderOf(path);
  strAbsFileName = FileOnDisk(base + ".abs");
  strAdjFileName = FileOnDisk(base + ".dat");
  strBmsFileName = FileOnDisk(base + ".bms");
  strBokFileName = FileOnDisk(base + ".bok");
  strNmoFileName = FileOnDisk(base + ".nmo");
  strSttFileName = FileOnDisk(base + ".stt");
  strTransmitFileName = FileOnDisk(folder + "Transmit.txt");
  strProjRptFileName = FileOnDisk(folder + "ProjRpt.txt");
  strRILoadFileName = FileOnDisk(base + "RI.txt");
  if (event == ObsFileEvent::Opened) {
    strRunListFileName = RunListFileNameOf(path);
    strKmlFileName = folder + ".kml";
  } else {
    // A file made anew names no running list or map file of its own until
    // it is opened, and never keeps those of the job open before.
    strRunListFileName.clear();
    strKmlFileName.clear();
  }
}

std::string RunListNotNamed() {
  // The expected name is built again and compared, so a name left from another job counts as not
  // named, just as an empty one does.
  if (strVertObsFileName.empty() || strRunListFileName == RunListFileNameOf(strVertObsFileName)) return {};
  return "The running list (.rlst) file of " + strVertObsFileName +
         " is not named yet: a file made with File > New names it when it is opened.";
}

void ClearObsFileNames() {
  // A side-file name added to SetObsFileNames needs a place here and in ResetLumbrateFiles, or it
  // outlives the job it was built for.
  for (std::string* name : {&strAbsFileName, &strAdjFileName, &strBmsFileName, &strBokFileName, &strNmoFileName,
                            &strSttFileName, &strTransmitFileName, &strProjRptFileName, &strRILoadFileName,
                            &strRunListFileName, &strKmlFileName})
    name->clear();
}

void RecentPairs::Add(const std::string& obsPath, const std::string& descPath) {
  // One file whatever the spelling of its entry: a name typed or stored in
  // another letter case replaces the entry instead of standing beside it.
  const std::string lower = LowerAscii(obsPath);
  for (int i = 0; i < size() && i < kMax; ++i) {
    if (LowerAscii(names[i]) == lower) {
      // Both lists lose the same index, which keeps each description with its observation file.
      // The loop must end here, since the entries behind have moved up by one.
      names.erase(names.begin() + i);
      dnames.erase(dnames.begin() + i);
      break;
    }
  }
  names.insert(names.begin(), obsPath);
  dnames.insert(dnames.begin(), descPath);
  // With eight entries, a new path makes nine and the oldest is dropped; a path already listed was
  // erased above, so the size stays at eight.
  if (size() > kMax) {
    names.resize(kMax);
    dnames.resize(kMax);
  }
}

RecentPairs LoadRecentPairs(const std::string& title) {
  RecentPairs pairs;
  for (int n = 1; n <= RecentPairs::kMax; ++n) {
    const std::string name = GetSetting(title, "MRUList", "Name" + std::to_string(n), "");
    const std::string dname = GetSetting(title, "MRUList", "DName" + std::to_string(n), "");
    // Skipping before either push keeps the lists the same length: with Name2 empty, Name3 and
    // DName3 both land at index 1.
    if (name.empty()) continue;
    pairs.names.push_back(name);
    pairs.dnames.push_back(dname);
  }
  return pairs;
}

void SaveRecentPairs(const std::string& title, const RecentPairs& pairs) {
  // Key n holds element n - 1. The count comes from names alone, so dnames must be at least as
  // long.
  for (int n = 1; n <= pairs.size(); ++n) {
    SaveSetting(title, "MRUList", "Name" + std::to_string(n), pairs.names[n - 1]);
    SaveSetting(title, "MRUList", "DName" + std::to_string(n), pairs.dnames[n - 1]);
  }
  SyncSettings(title);
}

std::string StoredDescriptionFor(const std::string& title, const std::string& obsPath,
                                 int count) {
  const std::string lower = LowerAscii(obsPath);
  // Here n is the stored key number, so an empty key still counts towards count, unlike in
  // LoadRecentPairs, where the entries close up.
  for (int n = 1; n <= RecentPairs::kMax && n <= count; ++n) {
    if (LowerAscii(GetSetting(title, "MRUList", "Name" + std::to_string(n), "")) == lower)
      return GetSetting(title, "MRUList", "DName" + std::to_string(n), "");
  }
  return {};
}

std::string LeaveCopyInRecycleBin(const std::string& path) {
  // A copy goes to the recycle bin: the file itself is only read.
  if (std::string why = CopyToRecycleBin(fs::path(path)); !why.empty())
    return why + "\r\n" + kRecycleBinFailure;
  return {};
}

