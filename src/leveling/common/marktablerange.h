#pragma once
// Lumbrate's mark table and the open project's SSN index share one SSN range,
// intLowSSN / intHighSSN (store/projectfile.h). Indexing a project file again
// sets the range from that file: Additional Project Data's OK does, after it
// writes the project header (into a scratch project when the description
// file is not a project). In Lumbrate the range is the mark table's, as the
// description file's loader left it, and the look-ups by designation scan
// it: KeepMarkTableRange puts it back when its scope ends.
//
// A description file that is no project (.lst, .tvl, .ha, .dsc) names no
// project file, and the scratch project that OK writes the header into is
// none either: when no project file was named as the scope began, none is
// named when it ends (else the aerial view, the datasheet look-ups and
// Compare Elevations would read the scratch project as the job's).
#include <cstdint>
#include <string>

#include "store/projectfile.h"

class KeepMarkTableRange {
 public:
  KeepMarkTableRange() : low_(intLowSSN), high_(intHighSSN), noProject_(strDesFileName.empty()) {}
  ~KeepMarkTableRange() {
    intLowSSN = low_;
    intHighSSN = high_;
    if (noProject_) strDesFileName.clear();
  }
  KeepMarkTableRange(const KeepMarkTableRange&) = delete;
  KeepMarkTableRange& operator=(const KeepMarkTableRange&) = delete;

 private:
  int16_t low_, high_;
  bool noProject_;
};
