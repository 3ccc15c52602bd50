#pragma once
// Small builders shared by the mark-table tests: project records with the
// fields the loaders read, files written byte for byte, and a fixture that
// starts every test from an empty table in a fresh folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "leveling/common/marktable.h"
#include "projectforms/projectheader.h"
#include "store/descrecord.h"
#include "store/maintenance.h"
#include "store/programwide.h"
#include "store/projectfile.h"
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

// The file's modification time set an hour back: a file written long
// before it is read, so the next write shows in its time (file times move
// in clock ticks of a few milliseconds).
inline void AgeFile(const std::filesystem::path& p) {
  std::filesystem::last_write_time(p, std::filesystem::last_write_time(p) - std::chrono::hours(1));
}

// The project at `path` changed as the description program changes it,
// through the store's own writers, while this program holds it open: the
// writers run on an index of their own, and this program's SSN index, range,
// record in hand and open project are put back afterwards (the other program
// does not touch them).
inline void AsTheOtherProgram(const std::string& path, const std::function<void()>& change) {
  const auto index = intSSNIndex;
  const int16_t low = intLowSSN, high = intHighSSN;
  const DescRecord held = CurDesc;
  const std::string open = strDesFileName, photo = strPhotoDir;
  strDesFileName = path;
  std::string err;
  LoadDesFile(path, err);
  EXPECT_EQ(err, "");
  change();
  intSSNIndex = index;
  intLowSSN = low;
  intHighSSN = high;
  CurDesc = held;
  strDesFileName = open;
  strPhotoDir = photo;
}

// Inside AsTheOtherProgram: mark `ssn` renamed and moved (a position saved
// over it).
inline void RenameAndMove(int ssn, const std::string& desig, const std::string& lat,
                          const std::string& lon) {
  int16_t flag = 1;
  ReadDescRecord(strDesFileName, flag, ssn);
  ASSERT_EQ(flag, 0);
  CurDesc.Designation = desig;
  CurDesc.Latitude = lat;
  CurDesc.Longitude = lon;
  int16_t slot = 0;
  std::string err;
  WriteDescRecord(strDesFileName, ssn, slot, err);
  ASSERT_EQ(err, "");
}

// Inside AsTheOtherProgram: the header's agency symbol changed (Edit >
// Project Data).
inline void ChangeAgency(const std::string& agency) {
  int16_t flag = 1;
  intSSNIndex[0] = 1;
  ReadDescRecord(strDesFileName, flag, 0);
  ASSERT_EQ(flag, 0);
  std::string text = CurDesc.NewText.str();
  std::string field = agency;
  field.resize(static_cast<std::size_t>(kHdrAgency.width), ' ');
  text.replace(static_cast<std::size_t>(kHdrAgency.start - 1), field.size(), field);
  CurDesc.NewText = text;
  int16_t slot = 0;
  std::string err;
  WriteDescRecord(strDesFileName, 0, slot, err);
  ASSERT_EQ(err, "");
}

// Inside AsTheOtherProgram: the marks deleted and the project compressed
// (Delete Descriptions).
inline void DeleteAndCompress(const std::vector<int>& ssns) {
  std::string err;
  for (int ssn : ssns) {
    WriteRecordForSsn(strDesFileName, ssn, err);
    ASSERT_EQ(err, "");
  }
  CompressDesFile(strDesFileName, err);
  ASSERT_EQ(err, "");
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
