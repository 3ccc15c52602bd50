#pragma once
// Leica GSI raw files of one leveling running, line by line, for the tests
// that translate them from Lumbrate's menus.
#include <string>
#include <vector>

#include "leveling/translate/leveldefaults.h"
#include "projectforms/projectheader.h"

namespace pvtest {

// GSI lines word by word: a 16-character GSI-8 word (index and information,
// sign, eight data characters, blank), and the GSI-16 line of GSI-8 words
// ("*", each word's data widened to sixteen characters).
inline std::string W(const std::string& head, long data) {
  std::string h = head;
  h.resize(6, '.');
  std::string digits = std::to_string(data);
  digits.insert(0, 8 - digits.size(), '0');
  return h + "+" + digits + " ";
}
inline std::string Gsi16(const std::vector<std::string>& words) {
  std::string line = "*";
  for (const std::string& w : words) line += w.substr(0, 7) + "00000000" + w.substr(7);
  return line;
}
// A leveling running of one setup from point 12 to 13, in GSI-16 lines:
// line start, running (date 26-06-12, observer 7), equipment (instrument
// 123456, collimation 5", rods R1001), start, the sights, the station line,
// the end and the line's end.
inline std::vector<std::string> Gsi16Running() {
  return {Gsi16({"410001+?......1 "}),
          Gsi16({W("410001", 1), W("42....", 61226), W("43....", 7)}),
          Gsi16({W("410001", 2), W("42....", 123456), W("43....", 50), W("44....", 1001)}),
          Gsi16({W("410001", 11), W("42....", 815), W("43....", 1), W("44....", 215)}),
          Gsi16({W("110001", 12), W("83...0", 0)}),
          Gsi16({W("110001", 12), W("32...0", 25300), W("331..8", 123456), W("390..0", 3),
                 W("391..8", 20)}),
          Gsi16({W("110001", 13), W("32...0", 24800), W("332..8", 56789), W("390..0", 3),
                 W("391..8", 10)}),
          Gsi16({W("110001", 13), W("32...0", 0), W("572..0", 0)}),
          Gsi16({W("410001", 99), W("42....", 1430), W("43....", 2), W("44....", 182)}),
          Gsi16({W("410001", 9999)})};
}
// The same running with a second setup, from point 13 to 14: its lines are
// 9 to 11 of the file.
inline std::vector<std::string> Gsi16TwoSetups() {
  std::vector<std::string> lines = Gsi16Running();
  const std::vector<std::string> second = {
      Gsi16({W("110001", 13), W("32...0", 25100), W("331..8", 111111), W("390..0", 3),
             W("391..8", 20)}),
      Gsi16({W("110001", 14), W("32...0", 24900), W("332..8", 22222), W("390..0", 3),
             W("391..8", 10)}),
      Gsi16({W("110001", 14), W("32...0", 0), W("572..0", 0)})};
  lines.insert(lines.begin() + 8, second.begin(), second.end());
  return lines;
}
// The first `count` lines, each ended by LF.
inline std::string JoinLf(const std::vector<std::string>& lines, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count && i < lines.size(); ++i) out += lines[i] + "\n";
  return out;
}

// The leveling defaults and project title a running is translated with:
// instrument 221, units CM, temperatures in C, time zone R, "TEST LINE".
inline void SetRunningDefaults() {
  LevelingDefaults& d = LvlDefaults();
  d.txtInstCode = "221";
  d.cboUnits = "CM";
  d.cboTempScale = "C";
  d.cboTimeZone = "R";
  strProjTitle = "TEST LINE";
}

}  // namespace pvtest
