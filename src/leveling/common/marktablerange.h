#pragma once
// Lumbrate's mark table and the open project's SSN index share one SSN range,
// intLowSSN / intHighSSN (store/projectfile.h). Indexing a project file again
// sets the range from that file: Additional Project Data's OK does, after it
// writes the project header (into a scratch project when the description
// file is not a project). In Lumbrate the range is the mark table's, as the
// description file's loader left it, and the look-ups by designation scan
// it: KeepMarkTableRange puts it back when its scope ends.
#include <cstdint>

#include "store/projectfile.h"

class KeepMarkTableRange {
 public:
  KeepMarkTableRange() : low_(intLowSSN), high_(intHighSSN) {}
  ~KeepMarkTableRange() {
    intLowSSN = low_;
    intHighSSN = high_;
  }
  KeepMarkTableRange(const KeepMarkTableRange&) = delete;
  KeepMarkTableRange& operator=(const KeepMarkTableRange&) = delete;

 private:
  int16_t low_, high_;
};
