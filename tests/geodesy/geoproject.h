#pragma once
// A project on disk for the position tests: written, opened and loaded, and
// its marks read back from the file.
#include <cstdint>
#include <string>

#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "support/testenv.h"

namespace pvtest {

// Writes `bytes` as the project file `path`, makes it the open project and
// loads it; returns the load's error text ("" when it loaded).
inline std::string OpenGeoProject(const std::string& path, const std::string& bytes) {
  WriteBytes(path, bytes);
  strDesFileName = path;
  std::string error;
  LoadDesFile(path, error);
  return error;
}

// Mark `ssn` read back from the open project's file (SSN "" when it is not
// there).
inline DescRecord ReadBackGeoMark(int ssn) {
  int16_t flag = 1;
  ClearDescRecord();
  ReadDescRecord(strDesFileName, flag, ssn);
  if (flag != 0) ClearDescRecord();
  return CurDesc;
}

}  // namespace pvtest
