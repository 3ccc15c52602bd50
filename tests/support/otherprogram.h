#pragma once
// The project changed as the description program changes it while this
// program holds it open, through the store's own writers: for the tests of
// the windows and commands that must follow such a change. No test
// framework here; each writer returns "" or what went wrong.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/writelock.h"
#include "store/descrecord.h"
#include "store/headerrecord.h"
#include "store/maintenance.h"
#include "store/projectfile.h"

namespace pvtest {

// The file's modification time set an hour back: a file written long
// before it is read, so the next write shows in its time (file times move
// in clock ticks of a few milliseconds).
inline void AgeFile(const std::filesystem::path& p) {
  std::filesystem::last_write_time(p, std::filesystem::last_write_time(p) - std::chrono::hours(1));
}

// `change` run on the project at `path` with an index of its own: this
// program's SSN index, range, record in hand and open project are put back
// afterwards (the other program does not touch them). Returns what
// `change` or the opening returned.
inline std::string AsTheOtherProgram(const std::string& path, const std::function<std::string()>& change) {
  const auto index = intSSNIndex;
  const int16_t low = intLowSSN, high = intHighSSN;
  const DescRecord held = CurDesc;
  const std::string open = strDesFileName, photo = strPhotoDir;
  const SsnIndexOrigin origin = SsnIndexBuiltFrom();
  strDesFileName = path;
  std::string err;
  {
    // The other program reads and writes under the project's lock, as
    // every writer does.
    FileWriteLock lock;
    err = lock.take(FileOnDisk(std::filesystem::path(path)));
    if (err.empty()) LoadDesFile(path, err);
    if (err.empty()) err = change();
  }
  intSSNIndex = index;
  intLowSSN = low;
  intHighSSN = high;
  CurDesc = held;
  strDesFileName = open;
  strPhotoDir = photo;
  RestoreSsnIndexOrigin(origin);
  return err;
}

// Inside AsTheOtherProgram: mark `ssn` read, `edit` applied, written back
// (a position saved over it, say).
inline std::string RewriteMark(int ssn, const std::function<void(DescRecord&)>& edit) {
  int16_t flag = 1;
  ReadDescRecord(strDesFileName, flag, ssn);
  if (flag != 0) return "mark " + std::to_string(ssn) + " not read";
  edit(CurDesc);
  int16_t slot = 0;
  std::string err;
  WriteDescRecord(strDesFileName, ssn, slot, err);
  return err;
}

// Inside AsTheOtherProgram: mark `ssn` renamed and moved.
inline std::string RenameAndMove(int ssn, const std::string& desig, const std::string& lat,
                                 const std::string& lon) {
  return RewriteMark(ssn, [&](DescRecord& r) {
    r.Designation = desig;
    r.Latitude = lat;
    r.Longitude = lon;
  });
}

// Inside AsTheOtherProgram: mark `ssn` moved south of the equator and east
// of Greenwich (S33 51 35.9, E151 12 40).
inline std::string MoveMarkSouthEast(int ssn) {
  return RewriteMark(ssn, [](DescRecord& r) {
    r.LatHemi = "S";
    r.Latitude = "335135.90000";
    r.LonHemi = "E";
    r.Longitude = "1511240.00000";
  });
}

// Inside AsTheOtherProgram: the header's agency symbol changed (Edit >
// Project Data).
inline std::string ChangeAgency(const std::string& agency) {
  intSSNIndex[0] = 1;
  return RewriteMark(0, [&](DescRecord& r) {
    std::string text = r.NewText.str();
    std::string field = agency;
    field.resize(static_cast<std::size_t>(kHdrAgency.width), ' ');
    text.replace(static_cast<std::size_t>(kHdrAgency.start - 1), field.size(), field);
    r.NewText = text;
  });
}

// Inside AsTheOtherProgram: a new mark `ssn` appended (`edit` fills it in).
inline std::string AppendMark(int ssn, const std::string& desig, const std::function<void(DescRecord&)>& edit = {}) {
  ClearDescRecord();
  CurDesc.SSN = FormatNumber(ssn, "0000");
  CurDesc.Designation = desig;
  if (edit) edit(CurDesc);
  int16_t slot = 0;
  std::string err;
  WriteDescRecord(strDesFileName, ssn, slot, err);
  return err;
}

// Inside AsTheOtherProgram: the marks deleted and the project compressed
// (Delete Descriptions).
inline std::string DeleteAndCompress(const std::vector<int>& ssns) {
  std::string err;
  for (int ssn : ssns) {
    WriteRecordForSsn(strDesFileName, ssn, err);
    if (!err.empty()) return err;
  }
  CompressDesFile(strDesFileName, err);
  return err;
}

}  // namespace pvtest
