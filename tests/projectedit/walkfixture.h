#pragma once
// Small project files for the whole-project walks: marks cleared, then
// given their SSN, kind of description, record code, a designation
// "MARK <ssn>" and a new text; a project is a cleared header (SSN "0000")
// followed by the marks.
#include <string>
#include <vector>

#include "store/descrecord.h"

namespace walkfixture {

inline DescRecord Mark(const std::string& ssn, const std::string& dr = "R", const std::string& rec = "F",
                       const std::string& text = "RECOVERED AS DESCRIBED.") {
  DescRecord r;
  ClearRecord(r);
  r.SSN = ssn;
  r.DRCode = dr;
  r.RecCode = rec;
  r.Designation = "MARK " + ssn;
  r.NewText = text;
  return r;
}

inline std::string Project(const std::vector<DescRecord>& marks) {
  DescRecord header;
  ClearRecord(header);
  header.SSN = "0000";
  std::string bytes(RecordBytes(header));
  for (const DescRecord& m : marks) bytes += RecordBytes(m);
  return bytes;
}

// Record `recNo` (1-based) of a project's bytes.
inline DescRecord RecordOf(const std::string& bytes, long recNo) {
  DescRecord r;
  SetRecordBytes(r, std::string_view(bytes).substr(static_cast<std::size_t>(recNo - 1) * kDescRecordLength,
                                                   kDescRecordLength));
  return r;
}

}  // namespace walkfixture
