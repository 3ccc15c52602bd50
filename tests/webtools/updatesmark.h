#pragma once
// The mark the web update tests fill in: "MARK <ssn>" of `pid` at
// 384512.34567 / 0770530.12345 in `county`, its other fields cleared; and
// the replies the agency's services give for it.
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

// A county reply line: state in columns 33-34, county from 36.
inline std::string CountyLine(const std::string& state, const std::string& county) {
  return std::string(32, ' ') + state + " " + county;
}

// A datasheet of one mark with a position line.
inline std::string PositionSheet(const std::string& pid, const std::string& lat, const std::string& lon) {
  const auto line = [&](int col, const std::string& text) {
    std::string s = " " + pid;
    s.resize(static_cast<std::size_t>(col - 1), ' ');
    return s + text + "\n";
  };
  return "1\n" + line(9, std::string(70, '*')) + line(10, "DESIGNATION -  MARK") +
         line(10, "PID         -  " + pid) + line(8, "* NAD 83(2011)-  " + lat + "(N)    " + lon + "(W)     ADJUSTED");
}

}  // namespace pvtest
