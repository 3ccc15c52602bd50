#pragma once
// The mark the web update tests fill in: "MARK <ssn>" of `pid` at
// 384512.34567 / 0770530.12345 in `county`, its other fields cleared.
#include <string>

#include "store/descrecord.h"

namespace pvtest {

inline DescRecord UpdatesMark(const std::string& ssn, const std::string& pid, const std::string& county = "") {
  DescRecord r;
  ClearRecord(r);
  r.SSN = ssn;
  r.PID = pid;
  r.Designation = "MARK " + ssn;
  r.Latitude = "384512.34567";
  r.Longitude = "0770530.12345";
  r.County = county;
  return r;
}

}  // namespace pvtest
