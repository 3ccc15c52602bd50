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
#include "support/otherprogram.h"
#include "support/projectrecords.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace marktabletest {

// Puts `text` into `line` from 1-based column `col`, growing it with blanks.
inline void Put(std::string& line, int col, const std::string& text) { pvtest::PutAt(line, col, text); }

inline void Write(const std::filesystem::path& p, const std::string& bytes) {
  pvtest::WriteBytes(p, bytes);
}

// A project header: accession, part, job, agency fields, title and comment
// at their places in the text block, state VA, vertical datum 88.
inline DescRecord Header() {
  return pvtest::LevelingHeader({{kHdrAccession.start, "AC123456"},
                                 {kHdrLine.start, "0002"},
                                 {kHdrAgcyName.start, "FIELD PARTY ONE"},
                                 {kHdrTitle.start, "LEVEL LINE 7"},
                                 {kHdrComment.start, "SPRING RUN"}});
}

inline DescRecord Mark(const std::string& ssn, const std::string& pid, const std::string& desig,
                       const std::string& lat, const std::string& lon) {
  return pvtest::PositionedMark(ssn, pid, desig, lat, lon);
}

inline std::filesystem::path WriteProject(const std::filesystem::path& p, const DescRecord& header,
                                          const std::vector<DescRecord>& marks) {
  Write(p, pvtest::ProjectBytes(header, marks));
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
