// The record tables: the lengths readers ask for, and one engine that builds
// a record from a project record and reads it back; the scratch copy of a
// project that imports write records into.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dfiletestdata.h"
#include "exchange/dfilerecords.h"
#include "exchange/scratchproject.h"
#include "store/projectfile.h"

using dfiletest::DFileTest;

TEST(DFileRecords, LengthsByCode) {
  struct Case {
    char code;
    int body, length;
  };
  // What a reader asks for after the code, and the length a message names.
  const Case cases[] = {{'D', 191, 192}, {'A', 280, 281}, {'B', 770, 771}, {'@', 584, 585},
                        {'G', 16, 17},   {'H', 57, 58},   {'J', 83, 84},   {'L', 45, 46},
                        {'M', 31, 32},   {'V', 7, 8},     {'K', 0, 106},   {'T', 0, 1}};
  for (const Case& c : cases) {
    const DFileLayout* l = DFileLayoutOf(c.code);
    ASSERT_NE(l, nullptr) << c.code;
    EXPECT_EQ(DFileBodyLength(*l), c.body) << c.code;
    EXPECT_EQ(l->length, c.length) << c.code;
  }
  for (char c : {'\0', '\n', 'C', 'X', 'a'}) EXPECT_EQ(DFileLayoutOf(c), nullptr);
}

TEST(DFileRecords, BuildAndApplyPosition) {
  DescRecord r;
  ClearRecord(r);
  r.LatHemi = "N";
  r.Latitude = "  391234.5";  // PadField trims: the column starts with the digits
  r.LonHemi = "W";
  r.Longitude = "0771234.12345";
  r.HDatum = "NA";
  r.HTech = "X";
  const std::string rec = BuildDFileRecord(DFilePosition, &r, {{"HSource", "OVERLONG"}});
  ASSERT_EQ(rec.size(), 46u);
  EXPECT_EQ(rec, "LN391234.5    W0771234.12345ONA" + std::string(13, ' ') + "X" + '\0');

  DescRecord back;
  ClearRecord(back);
  ApplyDFileColumns(DFilePosition, rec.substr(0, 20), back);  // short: the rest reads blank
  EXPECT_EQ(back.Latitude.str(), "391234.5    ");
  EXPECT_EQ(back.Longitude.str(), "07712" + std::string(8, ' '));
  EXPECT_TRUE(back.HTech.isBlank());
  EXPECT_EQ(DFileColumnText(rec, DFilePosition, "HSource"), "O");
  EXPECT_EQ(DFileColumnText(rec, DFilePosition, "NoSuchColumn"), "");
}

TEST(DFileRecords, FieldsCleanedIntoTheirColumns) {
  // A field goes into its column as PadField gives it: CR LF and NUL as
  // blanks, trimmed at both ends, cut or blank-filled to the column.
  const std::string cases[] = {
      std::string("\r\nOLD\0MARK\r\n  ", 14),
      std::string("\0\0 \r\n", 5),
      "  " + std::string(60, 'D') + "E",
      std::string("A\r\0\nB", 5),
      "",
  };
  for (const std::string& designation : cases) {
    DescRecord r;
    ClearRecord(r);
    r.ResetOldPID = std::string("\0AB12 ", 6);
    r.ResetOldDesig = designation;
    const std::string rec = BuildDFileRecord(DFileReset, &r);
    ASSERT_EQ(rec.size(), 58u);
    EXPECT_EQ(rec, "H" + PadField(r.ResetOldPID.view(), 6) + PadField(r.ResetOldDesig.view(), 50) + '\0')
        << designation;
  }
  DescRecord r;
  ClearRecord(r);
  r.ResetOldDesig = std::string("\r\nOLD\0MARK\r\n", 12);
  EXPECT_EQ(BuildDFileRecord(DFileReset, &r).substr(7, 10), "OLD MARK  ");
}

// Records written one after another go out together: what is read back,
// written again, skipped over or committed is what was written last, and a
// discarded copy leaves the project as it was.
TEST_F(DFileTest, ScratchProjectGathersRecordsWrittenInOrder) {
  namespace fs = std::filesystem;
  const fs::path des = dir / "scratch.des";
  std::vector<DescRecord> marks;
  for (int s = 1; s <= 3; ++s) {
    DescRecord m = dfiletest::OneMark();
    m.SSN = "000" + std::to_string(s);
    marks.push_back(m);
  }
  dfiletest::WriteProject(des, dfiletest::HeaderRecord(), marks);
  const std::string before = pvtest::ReadBytes(des);

  auto mark = [](const std::string& designation) {
    DescRecord m = dfiletest::OneMark();
    m.Designation = designation;
    return m;
  };
  ScratchProject project;
  ASSERT_EQ(project.Open(des.string()), "");
  ASSERT_EQ(project.records(), 4);
  for (long r = 5; r <= 80; ++r) ASSERT_EQ(project.Write(r, mark("NEW " + std::to_string(r))), "");
  ASSERT_EQ(project.Write(6, mark("AGAIN 6")), "");
  DescRecord back;
  ASSERT_EQ(project.Read(80, back), "");
  EXPECT_EQ(back.Designation.trimmed(), "NEW 80");
  ASSERT_EQ(project.Write(3, mark("OLD 3 CHANGED")), "");
  ASSERT_EQ(project.Write(90, mark("AFTER A GAP")), "");
  project.Discard();
  EXPECT_EQ(pvtest::ReadBytes(des), before);

  ASSERT_EQ(project.Open(des.string()), "");
  for (long r = 5; r <= 80; ++r) ASSERT_EQ(project.Write(r, mark("NEW " + std::to_string(r))), "");
  ASSERT_EQ(project.Write(6, mark("AGAIN 6")), "");
  ASSERT_EQ(project.Write(3, mark("OLD 3 CHANGED")), "");
  ASSERT_EQ(project.Write(90, mark("AFTER A GAP")), "");
  ASSERT_EQ(project.Commit(), "");
  ASSERT_EQ(fs::file_size(des), 90 * kDescRecordLength);
  EXPECT_EQ(dfiletest::ReadRecord(des, 2).Designation.str(), marks[0].Designation.str());
  EXPECT_EQ(dfiletest::ReadRecord(des, 3).Designation.trimmed(), "OLD 3 CHANGED");
  EXPECT_EQ(dfiletest::ReadRecord(des, 5).Designation.trimmed(), "NEW 5");
  EXPECT_EQ(dfiletest::ReadRecord(des, 6).Designation.trimmed(), "AGAIN 6");
  EXPECT_EQ(dfiletest::ReadRecord(des, 80).Designation.trimmed(), "NEW 80");
  EXPECT_EQ(dfiletest::ReadRecord(des, 90).Designation.trimmed(), "AFTER A GAP");
  EXPECT_EQ(dfiletest::ReadRecord(des, 85).Designation.str(), std::string(50, '\0'));
}

// An import into a project that has no file yet (File New's project data
// cancelled) wrote its marks from record 2 and left blank bytes in record 1:
// a project no opening or compression takes. Such a copy is not put in
// place; one that gets its header is.
TEST_F(DFileTest, ScratchProjectIsNotPutInPlaceWithoutItsHeader) {
  namespace fs = std::filesystem;
  const fs::path des = dir / "t3.des";
  ScratchProject project;
  ASSERT_EQ(project.Open(des.string()), "");
  ASSERT_EQ(project.Write(2, dfiletest::OneMark()), "");
  EXPECT_EQ(project.Commit(),
            "Could not write to .des file!\r\n" + des.string() + "\r\n" + kMsgProjectHeaderMissing);
  EXPECT_FALSE(fs::exists(des));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 0);

  ASSERT_EQ(project.Open(des.string()), "");
  ASSERT_EQ(project.Write(2, dfiletest::OneMark()), "");
  ASSERT_EQ(project.Write(1, dfiletest::HeaderRecord()), "");
  EXPECT_EQ(project.Commit(), "");
  EXPECT_EQ(fs::file_size(des), 2 * kDescRecordLength);
}
