#pragma once
// Small builders shared by the mark-table tests: project records with the
// fields the loaders read, files written byte for byte, and a fixture that
// starts every test from an empty table in a fresh folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "leveling/common/marktable.h"
#include "projectforms/projectheader.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace marktabletest {

// Puts `text` into `line` from 1-based column `col`, growing it with blanks.
inline void Put(std::string& line, int col, const std::string& text) {
  const std::size_t at = static_cast<std::size_t>(col - 1);
  if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
  line.replace(at, text.size(), text);
}

inline void Write(const std::filesystem::path& p, const std::string& bytes) {
  pvtest::WriteBytes(p, bytes);
}

// A project header: accession, part, job, agency fields, title and comment
// at their places in the text block, state VA, vertical datum 88.
inline DescRecord Header() {
  DescRecord h;
  ClearRecord(h);
  h.SSN = "0000";
  std::string text(1300, ' ');
  Put(text, kHdrAccession.start, "AC123456");
  Put(text, kHdrLine.start, "0002");
  Put(text, kHdrJobCode.start, "LV");
  Put(text, kHdrAgcyGrp.start, "F");
  Put(text, kHdrAgency.start, "QZV");
  Put(text, kHdrAgcyName.start, "FIELD PARTY ONE");
  Put(text, kHdrTitle.start, "LEVEL LINE 7");
  Put(text, kHdrComment.start, "SPRING RUN");
  h.NewText = text;
  h.State = "VA";
  h.VDatum = "88";
  return h;
}

inline DescRecord Mark(const std::string& ssn, const std::string& pid, const std::string& desig,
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

inline std::filesystem::path WriteProject(const std::filesystem::path& p, const DescRecord& header,
                                          const std::vector<DescRecord>& marks) {
  std::string bytes(RecordBytes(header));
  for (const DescRecord& m : marks) bytes += RecordBytes(m);
  Write(p, bytes);
  return p;
}

class MarkTableFixture : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    pvtest::IsolateHome();
    dir_ = pvtest::MakeTempDir("marks");
    strProgramTitle = "Lumbrate";
    strDesFileName.clear();
  }
  std::filesystem::path dir_;
};

}  // namespace marktabletest
