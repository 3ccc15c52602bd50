#pragma once
// Lines of a vertical observation file as the job tests write them.
#include <string>
#include <vector>

#include "support/columns.h"

namespace pvtest {

// A mark record (*30*): SSN and designation, the field elevation 100.0000,
// and the packed position from column 68 where given.
inline std::string Rec30(const std::string& seq, const std::string& ssn, const std::string& desig,
                         const std::string& pos = "") {
  std::string line = Columns({{1, seq + "*30*" + ssn + desig}, {52, "  100.0000"}});
  line.resize(80, ' ');
  line.replace(67, pos.size(), pos);
  return line;
}

// A running record (*41*) from `from` to `to`.
inline std::string Running(const std::string& seq, const char* from, const char* to) {
  return seq + "*41*260611" + from + to + "R08150930C20.022.012  2H 2100 2050       MT0.25000   JQP";
}

// A line over the four marks ALPHA 0011, DELTA 0012, CHARLIE 0013 and
// BRAVO 0014 in that order, after the identification record `ident`.
inline std::vector<std::string> FourMarkLine(const std::string& ident) {
  return {ident,
          Rec30("000020", "0011", "ALPHA"),
          Rec30("000030", "0012", "DELTA"),
          Rec30("000040", "0013", "CHARLIE"),
          Rec30("000050", "0014", "BRAVO"),
          Running("000060", "0011", "0012"),
          Running("000070", "0012", "0013"),
          Running("000080", "0013", "0014")};
}

}  // namespace pvtest
