#pragma once
// D-file records as the leveling tests write them: a record of one kind with
// its fields at their columns, a described mark with its position, and the
// project records of a leveling job.
#include <initializer_list>
#include <string>
#include <utility>

#include "support/projectrecords.h"

namespace pvtest {

// A D-file record: the code in column 1, fields at their columns, blanks to
// the record's length (NUL at the end for the terminated kinds).
inline std::string DRecord(char code, int length, bool nul, std::initializer_list<std::pair<int, std::string>> fields) {
  std::string r(static_cast<std::size_t>(length), ' ');
  r[0] = code;
  for (const auto& [col, text] : fields) PutAt(r, col, text);
  if (nul) r.back() = '\0';
  return r;
}

// A mark of the United States (@, PID "AB" + ssn) with its north-west
// position in datum 83 (L).
inline std::string DescribedMark(const std::string& ssn, const std::string& desig, const std::string& lat,
                                 const std::string& lon) {
  return DRecord('@', 585, false, {{2, ssn}, {6, "AB" + ssn}, {13, desig}, {204, "US"}}) +
         DRecord('L', 46, true, {{2, "N"}, {3, lat}, {15, "W"}, {16, lon}, {30, "83"}}) + "\n";
}

// The project records of a leveling job: accession AC123456, line 0001,
// job code LV, agency QZV, title LEVEL LINE 7, comment SPRING RUN.
inline std::string LevelingDFileHead() {
  return DRecord('D', 192, false, {{38, "AC123456"}, {46, "0001"}, {50, "LV"}, {53, "QZV"}}) +
         DRecord('A', 281, false, {{2, "LEVEL LINE 7"}}) + DRecord('B', 771, false, {{2, "SPRING RUN"}}) + "\n";
}

}  // namespace pvtest
