#pragma once
// Project records as the leveling tests write them: a header whose text
// block holds the project fields at their columns, marks with a position,
// and the bytes of a whole project file; a project's header as stored, and
// a header's bytes with one field changed.
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "store/descrecord.h"
#include "store/headerrecord.h"
#include "support/testenv.h"

namespace pvtest {

// Puts `text` into `line` from 1-based column `col`, growing it with blanks.
inline void PutAt(std::string& line, int col, const std::string& text) {
  const std::size_t at = static_cast<std::size_t>(col - 1);
  if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
  line.replace(at, text.size(), text);
}

// A leveling project's header (SSN 0000): job code LV, agency group F and
// agency QZV, state VA, vertical datum 88, and each of `fields` (a
// 1-based column and its text) in the text block.
inline DescRecord LevelingHeader(std::initializer_list<std::pair<int, std::string>> fields) {
  DescRecord h;
  ClearRecord(h);
  h.SSN = "0000";
  std::string text(1300, ' ');
  PutAt(text, kHdrJobCode.start, "LV");
  PutAt(text, kHdrAgcyGrp.start, "F");
  PutAt(text, kHdrAgency.start, "QZV");
  for (const auto& [col, value] : fields) PutAt(text, col, value);
  h.NewText = text;
  h.State = "VA";
  h.VDatum = "88";
  return h;
}

// A mark with its designation and a north-west position (DDMMSS... texts).
inline DescRecord PositionedMark(const std::string& ssn, const std::string& pid, const std::string& desig,
                                 const std::string& lat, const std::string& lon) {
  DescRecord m;
  ClearRecord(m);
  m.SSN = ssn;
  m.PID = pid;
  m.Designation = desig;
  m.LatHemi = "N";
  m.Latitude = lat;
  m.LonHemi = "W";
  m.Longitude = lon;
  return m;
}

// The four marks of the leveling tests' project, in file order: ALPHA 0011
// and BRAVO 0014 with published heights (vertical source A), DELTA 0012 and
// CHARLIE 0013 without; all four positioned.
inline std::vector<DescRecord> FourMarks() {
  DescRecord alpha = PositionedMark("0011", "AB0011", "ALPHA", "384400", "0770830");
  alpha.OrthoHeight = "100.01";
  alpha.VSource = "A";
  DescRecord bravo = PositionedMark("0014", "AB0014", "BRAVO", "384700", "0771130");
  bravo.OrthoHeight = "103.24";
  bravo.VSource = "A";
  return {alpha, PositionedMark("0012", "AB0012", "DELTA", "384500", "0770930"),
          PositionedMark("0013", "AB0013", "CHARLIE", "384600", "0771030"), bravo};
}

// The bytes of a project file: the header, then the marks.
inline std::string ProjectBytes(const DescRecord& header, const std::vector<DescRecord>& marks) {
  std::string bytes(RecordBytes(header));
  for (const DescRecord& m : marks) bytes += RecordBytes(m);
  return bytes;
}

// The header record of the project file at `path`, as stored.
inline std::string HeaderBytes(const std::filesystem::path& path) {
  return ReadBytes(path).substr(0, kDescRecordLength);
}

// `record` (a header's bytes) with its text block's `span` holding `text`,
// padded with blanks.
inline std::string WithHeaderSpan(const std::string& record, HeaderSpan span, const std::string& text) {
  DescRecord r;
  SetRecordBytes(r, record);
  std::string block = r.NewText.str();
  std::string value = text;
  value.resize(static_cast<std::size_t>(span.width), ' ');
  block.replace(static_cast<std::size_t>(span.start - 1), static_cast<std::size_t>(span.width), value);
  r.NewText = block;
  return std::string(RecordBytes(r));
}

}  // namespace pvtest
