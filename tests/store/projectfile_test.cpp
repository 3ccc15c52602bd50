// The project file and the SSN index: reading, finding, writing and deleting
// marks, opening (length check, indexing, the hand-held position upgrade),
// and bad files that must change nothing on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "platform/filecalls.h"
#include "store/descrecord.h"
#include "store/projectfile.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

std::string Ssn4(int ssn) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04d", ssn);
  return buf;
}

DescRecord Header(const std::string& photoDir = "") {
  DescRecord r;
  ClearRecord(r);
  r.SSN = "0000";
  r.History = photoDir;
  return r;
}

DescRecord Mark(int ssn, const std::string& pid = "", const std::string& desig = "") {
  DescRecord r;
  ClearRecord(r);
  r.DRCode = "R";
  r.SSN = Ssn4(ssn);
  r.PID = pid;
  r.Designation = desig.empty() ? "MARK " + Ssn4(ssn) : desig;
  return r;
}

DescRecord Deleted() {
  DescRecord r;
  ClearRecord(r);
  return r;
}

std::string Image(std::initializer_list<DescRecord> recs) {
  std::string s;
  for (const DescRecord& r : recs) s += RecordBytes(r);
  return s;
}

std::string RecordAt(const std::string& file, long recNo) {
  return file.substr(static_cast<std::size_t>(recNo - 1) * kDescRecordLength, kDescRecordLength);
}

class ProjectFileTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    dir = pvtest::MakeTempDir("des");
    path = (dir / "Project.des").string();
    strDesFileName = path;
    intAppMajor = 4;
    intAppMinor = 15;
  }
  void Write(const std::string& bytes) { pvtest::WriteBytes(path, bytes); }
  std::string OnDisk() const { return pvtest::ReadBytes(path); }
  void Open() {
    std::string err;
    LoadDesFile(path, err);
    ASSERT_EQ(err, "");
  }

  fs::path dir;
  std::string path;
};

// Header plus marks 3, 5, 8 and 12 (five records), opened.
class FiveRecordProject : public ProjectFileTest {
 protected:
  void SetUp() override {
    ProjectFileTest::SetUp();
    Write(Image({Header("C:\\PHOTOS\\"), Mark(8, "AB1234", "SMITH"), Mark(3, "AB1235"),
                 Mark(12, "AB1236", "JONES RM 1"), Mark(5)}));
    Open();
  }
};

TEST_F(FiveRecordProject, IndexFollowsRecordNumbersNotSsns) {
  EXPECT_EQ(intSSNIndex[0], 1);
  EXPECT_EQ(intSSNIndex[8], 2);
  EXPECT_EQ(intSSNIndex[3], 3);
  EXPECT_EQ(intSSNIndex[12], 4);
  EXPECT_EQ(intSSNIndex[5], 5);
  EXPECT_EQ(std::count(intSSNIndex.begin(), intSSNIndex.end(), 0), 10000 - 5);
  EXPECT_EQ(intLowSSN, 3);
  EXPECT_EQ(intHighSSN, 12);
  EXPECT_EQ(strPhotoDir, "C:\\PHOTOS\\");
}

TEST_F(FiveRecordProject, ReadBySsn) {
  int16_t flag = 99;
  ReadDescRecord(path, flag, 12);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(RecordBytes(CurDesc), RecordBytes(Mark(12, "AB1236", "JONES RM 1")));

  // An SSN without a record, or out of range, leaves CurDesc alone.
  const std::string before(RecordBytes(CurDesc));
  for (int ssn : {9, -1, 10000, 40000}) {
    flag = 99;
    ReadDescRecord(path, flag, ssn);
    EXPECT_EQ(flag, 1) << ssn;
    EXPECT_EQ(RecordBytes(CurDesc), before);
  }

  // The header is reachable only while element 0 points at it.
  intSSNIndex[0] = 0;
  ReadDescRecord(path, flag, 0);
  EXPECT_EQ(flag, 1);
  intSSNIndex[0] = 1;
  ReadDescRecord(path, flag, 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(CurDesc.SSN.str(), "0000");
}

TEST_F(FiveRecordProject, ReadTakesItsRecordCountFromTheOpenProject) {
  strDesFileName = (dir / "missing.des").string();
  int16_t flag = 99;
  CurDesc = Deleted();
  ReadDescRecord(path, flag, 12);
  EXPECT_EQ(flag, 99);  // no records: nothing touched
  EXPECT_EQ(CurDesc.SSN.str(), "    ");
}

TEST_F(FiveRecordProject, ReadOfAnIndexPastTheEndFails) {
  intSSNIndex[77] = 40;
  CurDesc = Deleted();
  int16_t flag = 99;
  ReadDescRecord(path, flag, 77);
  EXPECT_EQ(flag, 1);
  EXPECT_TRUE(CurDesc.SSN.isBlank());
}

TEST_F(FiveRecordProject, AppendThenOverwrite) {
  CurDesc = Mark(17, "XY0001");
  int16_t flag = 99;
  std::string err = "stale";
  WriteDescRecord(path, 17, flag, err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(flag, -1);
  EXPECT_EQ(intSSNIndex[17], 6);
  EXPECT_EQ(intHighSSN, 17);
  EXPECT_EQ(intLowSSN, 3);
  std::string disk = OnDisk();
  ASSERT_EQ(disk.size(), 6 * kDescRecordLength);
  EXPECT_EQ(RecordAt(disk, 6), RecordBytes(Mark(17, "XY0001")));

  CurDesc.Designation = "CHANGED";
  WriteDescRecord(path, 17, flag, err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(flag, 0);
  disk = OnDisk();
  ASSERT_EQ(disk.size(), 6 * kDescRecordLength);
  EXPECT_EQ(RecordAt(disk, 6).substr(13, 7), "CHANGED");

  CurDesc = Mark(1);
  WriteDescRecord(path, 1, flag, err);
  EXPECT_EQ(flag, -1);
  EXPECT_EQ(intSSNIndex[1], 7);
  EXPECT_EQ(intLowSSN, 1);
  EXPECT_EQ(intHighSSN, 17);
}

TEST_F(FiveRecordProject, WriteStampsVersionAndEndMark) {
  CurDesc = Mark(12, "AB1236", "JONES RM 1");
  CurDesc.ProgVersion = "01.00";
  CurDesc.EndMark = "#";
  intAppMajor = 5;
  intAppMinor = 2;
  int16_t flag;
  std::string err;
  WriteDescRecord(path, 12, flag, err);
  ASSERT_EQ(err, "");
  EXPECT_EQ(RecordAt(OnDisk(), 4).substr(12769), "05.02@");
}

TEST_F(FiveRecordProject, HeaderAlwaysGoesToRecordOne) {
  for (int16_t element0 : {0, 1, 4}) {
    intSSNIndex[0] = element0;
    CurDesc = Header("D:\\PICS " + std::to_string(element0));
    int16_t flag = 99;
    std::string err;
    WriteDescRecord(path, 0, flag, err);
    EXPECT_EQ(err, "");
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(intSSNIndex[0], 1);
    std::string disk = OnDisk();
    ASSERT_EQ(disk.size(), 5 * kDescRecordLength);
    EXPECT_EQ(RecordAt(disk, 1), RecordBytes(CurDesc));
    EXPECT_EQ(RecordAt(disk, 4), RecordBytes(Mark(12, "AB1236", "JONES RM 1")));
  }
}

TEST_F(FiveRecordProject, FailedWriteLeavesIndexAsItWas) {
  const auto indexBefore = intSSNIndex;
  const std::string before = OnDisk();
  CurDesc = Mark(17);
  struct Case { std::string target; int ssn; };
  const Case cases[] = {
      {(dir / "no such folder" / "x.des").string(), 17},  // cannot open
      {dir.string(), 17},                                 // a folder, not a file
      {path, 10000},                                      // SSN out of range
      {path, -3},
  };
  for (const Case& c : cases) {
    int16_t flag = 99;
    std::string err;
    WriteDescRecord(c.target, c.ssn, flag, err);
    // A target that holds no header is refused with the path named after it.
    EXPECT_EQ(err.substr(0, err.find('\r')), "Could not write to .des file!") << c.target << " " << c.ssn;
    EXPECT_EQ(flag, 99);
    EXPECT_EQ(intSSNIndex, indexBefore);
    EXPECT_EQ(intLowSSN, 3);
    EXPECT_EQ(intHighSSN, 12);
  }
  EXPECT_EQ(OnDisk(), before);
}

// "@" ends a record: a record that holds one in a field (an e-mail address
// in the project comment, typed before the boxes refused it or read from an
// older file) is named with the place of the "@", and nothing is written.
TEST_F(FiveRecordProject, ARecordHoldingAnAtSignIsNamedAndNotWritten) {
  const auto indexBefore = intSSNIndex;
  const std::string before = OnDisk();
  const std::string tail =
      ".\r\n\"@\" ends a record in the project file and the D-file, so it cannot be part of a "
      "text. Remove it (write \"at\" in an e-mail address); nothing was written.";
  DescRecord comment = Header();
  SetDescField(comment, "NewText",
               std::string(420, ' ') + "CONTACT FIELD.PARTY@EXAMPLE.ORG");
  DescRecord titleAndComment = comment;
  std::string text = titleAndComment.NewText.str();
  text[150] = '@';
  titleAndComment.NewText = text;
  DescRecord designation = Mark(12, "AB1236", "JONES@RM 1");
  designation.HistText = "OLD @ TEXT";
  struct Case {
    const char* what;
    DescRecord rec;
    int ssn;
    std::string message;
  };
  const Case cases[] = {
      {"comment", comment, 0, "The project header holds \"@\" in the project comment" + tail},
      {"title and comment", titleAndComment, 0,
       "The project header holds \"@\" in the project title, the project comment" + tail},
      {"photo folder", Header("/home/me/mail@host/photos"), 0,
       "The project header holds \"@\" in the photo folder" + tail},
      {"mark", designation, 12, "Mark 0012 holds \"@\" in Designation, HistText" + tail},
      {"new mark", Mark(40, "", "A@B"), 40, "Mark 0040 holds \"@\" in Designation" + tail},
  };
  for (const Case& c : cases) {
    CurDesc = c.rec;
    int16_t flag = 99;
    std::string err;
    WriteDescRecord(path, c.ssn, flag, err);
    EXPECT_EQ(err, c.message) << c.what;
    EXPECT_EQ(flag, 99) << c.what;
    EXPECT_EQ(intSSNIndex, indexBefore) << c.what;
  }
  EXPECT_EQ(OnDisk(), before);
}

TEST_F(FiveRecordProject, DeleteBlanksTheSlotAndKeepsTheIndex) {
  std::string err = "stale";
  CurDesc = Mark(99);
  WriteRecordForSsn(path, 12, err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(intSSNIndex[12], 4);
  EXPECT_EQ(RecordBytes(CurDesc), RecordBytes(Deleted()));
  std::string disk = OnDisk();
  ASSERT_EQ(disk.size(), 5 * kDescRecordLength);
  EXPECT_EQ(RecordAt(disk, 4), std::string(12769, ' ') + "04.15@");
  EXPECT_EQ(RecordAt(disk, 3), RecordBytes(Mark(3, "AB1235")));
}

// A project whose write bits are off refuses every writer of one record:
// each says "Could not write to .des file!", the project's path and the
// reason (it said the first alone), and the file is as it was.
TEST_F(FiveRecordProject, AReadOnlyProjectsRefusalNamesTheFileAndTheReason) {
  const std::string before = OnDisk();
  const std::string refusal = "Could not write to .des file!\r\n" + path + "\r\nPermission denied";
  fs::permissions(path, fs::perms(0444));
  std::string err;
  int16_t flag = 99;
  CurDesc = Mark(12, "AB1236", "CHANGED");
  WriteDescRecord(path, 12, flag, err);
  EXPECT_EQ(err, refusal) << "changed mark";
  CurDesc = Mark(40);
  WriteDescRecord(path, 40, flag, err);
  EXPECT_EQ(err, refusal) << "new mark";
  WriteRecordForSsn(path, 8, err);
  EXPECT_EQ(err, refusal) << "deleted mark";
  const MarkWriteResult written =
      WriteMarkAsRead(path, 3, RecordAsRead(path, Mark(3, "AB1235")), [](DescRecord& r) { r.PID = "ZZ9999"; });
  EXPECT_EQ(written.error, refusal) << "mark as read";
  EXPECT_EQ(MarkNotWrittenMessage(path, 3, RecordAsRead(path, Mark(3, "AB1235")), written),
            refusal + "\r\nNothing was written.");
  fs::permissions(path, fs::perms(0644));
  EXPECT_EQ(flag, 99);
  EXPECT_EQ(OnDisk(), before);
}

TEST_F(FiveRecordProject, DeleteOfAnUnknownSsn) {
  const std::string before = OnDisk();
  std::string err;
  CurDesc = Mark(99);
  WriteRecordForSsn(path, 7, err);
  EXPECT_EQ(err, "Record not found for point 0007");
  EXPECT_EQ(RecordBytes(CurDesc), RecordBytes(Deleted()));
  WriteRecordForSsn(path, 10000, err);
  EXPECT_EQ(err, "Could not write to .des file!");
  EXPECT_EQ(OnDisk(), before);
}

TEST_F(ProjectFileTest, DeleteMessageShowsFourDigits) {
  Write(Image({Header(), Mark(3)}));
  Open();
  std::string err;
  WriteRecordForSsn(path, 12, err);
  EXPECT_EQ(err, "Record not found for point 0012");
}

TEST_F(FiveRecordProject, FindByPid) {
  int16_t flag = 99;
  FindRecordByPid(flag, "AB1235");
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(CurDesc.SSN.str(), "0003");

  // Exact six-byte comparison: a shorter or lower-case PID is not found, and
  // CurDesc is left holding the last record read.
  for (const char* pid : {"AB123", "ab1235", "AB1235 "}) {
    FindRecordByPid(flag, pid);
    EXPECT_EQ(flag, 2) << pid;
    EXPECT_EQ(CurDesc.SSN.str(), "0005");
  }
  // The header is never a match.
  FindRecordByPid(flag, "      ");
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(CurDesc.SSN.str(), "0005");  // the one mark with a blank PID
}

TEST_F(FiveRecordProject, FindByDesignation) {
  std::string err;
  FindMarkByDesignation("  JONES RM 1 ", err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(CurDesc.SSN.str(), "0012");
  FindMarkByDesignation("jones rm 1", err);
  EXPECT_EQ(err, "Point Not Found");
  FindMarkByDesignation("JONES", err);
  EXPECT_EQ(err, "Point Not Found");
}

TEST_F(ProjectFileTest, HeaderOnlyProject) {
  Write(Image({Header("E:\\FOTOS")}));
  CurDesc = Mark(99);
  Open();
  // Indexing read the header through the working record.
  EXPECT_EQ(RecordBytes(CurDesc), RecordBytes(Header("E:\\FOTOS")));
  EXPECT_EQ(strPhotoDir, "E:\\FOTOS");
  int16_t flag = 99;
  FindRecordByPid(flag, "AB1234");
  EXPECT_EQ(flag, 2);
  std::string err;
  FindMarkByDesignation("SMITH", err);
  EXPECT_EQ(err, "Point Not Found");
  intLowSSN = 5;
  intHighSSN = 6;
  ComputeSsnRange(err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(intLowSSN, 9999);
  EXPECT_EQ(intHighSSN, 0);
  EXPECT_EQ(intSSNIndex[0], 1);
}

TEST_F(ProjectFileTest, DeletedSlotIsSkippedByIndexButCountsInRange) {
  Write(Image({Header(), Mark(20), Deleted(), Mark(7)}));
  Open();
  EXPECT_EQ(intSSNIndex[0], 1);
  EXPECT_EQ(intSSNIndex[20], 2);
  EXPECT_EQ(intSSNIndex[7], 4);
  EXPECT_EQ(intLowSSN, 7);
  EXPECT_EQ(intHighSSN, 20);
  std::string err;
  ComputeSsnRange(err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(intLowSSN, 0);
  EXPECT_EQ(intHighSSN, 20);
}

TEST_F(ProjectFileTest, LaterRecordWinsADuplicateSsn) {
  Write(Image({Header(), Mark(4, "AA0001"), Mark(4, "AA0002")}));
  Open();
  EXPECT_EQ(intSSNIndex[4], 3);
}

TEST_F(ProjectFileTest, HandHeldPositionUpgrade) {
  struct Case {
    const char* hsource;
    const char* lat;
    const char* lon;
    const char* expectTech;  // nullptr: record left alone
  };
  const Case cases[] = {
      {"S", "394512.1", "0771234.12", "W"},    // one latitude decimal wins
      {"O", "394512.12", "0771234.12", "X"},   // two longitude decimals
      {"S", "  394512.1  ", "0771234", "W"},   // trimmed before counting
      {"O", "394512.123", "0771234.12", "X"},
      {"S", "394512", "0771234", nullptr},     // no point in either text
      {"S", "394512.12", "0771234.1", nullptr},
      {"G", "394512.1", "0771234.12", nullptr},  // other sources untouched
      {" ", "394512.1", "0771234.12", nullptr},
  };
  std::vector<DescRecord> marks;
  std::string image(RecordBytes(Header()));
  int ssn = 1;
  for (const Case& c : cases) {
    DescRecord m = Mark(ssn++);
    m.HSource = c.hsource;
    m.Latitude = c.lat;
    m.Longitude = c.lon;
    m.HOrder = "2";
    m.HClass = "1";
    m.HTech = "T";
    marks.push_back(m);
    image += RecordBytes(m);
  }
  Write(image);
  Open();
  const std::string disk = OnDisk();
  ASSERT_EQ(disk.size(), image.size());
  EXPECT_EQ(RecordAt(disk, 1), RecordAt(image, 1));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    DescRecord expected = marks[i];
    if (cases[i].expectTech) {
      expected.HSource = "O";
      expected.HOrder = "4";
      expected.HClass = "0";
      expected.HTech = cases[i].expectTech;
    }
    EXPECT_EQ(RecordAt(disk, static_cast<long>(i) + 2), RecordBytes(expected));
    EXPECT_EQ(intSSNIndex[i + 1], static_cast<int16_t>(i + 2));
  }

  // A second open finds nothing more to do.
  Open();
  EXPECT_EQ(OnDisk(), disk);
}

TEST_F(ProjectFileTest, RecordWithNulsAndHighBytesRoundTrips) {
  Write(Image({Header()}));
  Open();
  DescRecord m;  // never cleared: NULs in every field not set
  m.SSN = "0042";
  m.Designation = "CAF\xC9 \x80\xFF";
  m.NewText = std::string("LINE 1\r\nLINE\0 2\r\n", 17);
  CurDesc = m;
  int16_t flag;
  std::string err;
  WriteDescRecord(path, 42, flag, err);
  ASSERT_EQ(err, "");
  const std::string onDisk = RecordAt(OnDisk(), 2);
  // What went to the file is the record as it was, NULs included.
  DescRecord expected = m;
  expected.ProgVersion = "04.15";
  expected.EndMark = "@";
  EXPECT_EQ(onDisk, RecordBytes(expected));
  EXPECT_EQ(onDisk.substr(0, 2), std::string(2, '\0'));
  EXPECT_EQ(onDisk.substr(2, 4), "0042");
  EXPECT_EQ(onDisk.substr(6, 6), std::string(6, '\0'));

  CurDesc = Deleted();
  int16_t readFlag = 99;
  ReadDescRecord(path, readFlag, 42);
  EXPECT_EQ(readFlag, 0);
  EXPECT_EQ(RecordBytes(CurDesc), onDisk);
  // And the index survives a reopen: NULs elsewhere do not upset it.
  Open();
  EXPECT_EQ(intSSNIndex[42], 2);
}

TEST_F(ProjectFileTest, BadLengthsAreCorruptAndUntouched) {
  const std::string three = Image({Header(), Mark(1), Mark(2)});
  const std::vector<std::string> images = {
      three + std::string(100, ' '),      // 38,425 bytes: neither layout
      three.substr(0, 100),               // short
      three + three.substr(0, 1),         // one byte too long
  };
  for (const std::string& bytes : images) {
    SCOPED_TRACE(bytes.size());
    Write(bytes);
    intSSNIndex.fill(5);
    std::string err;
    LoadDesFile(path, err);
    EXPECT_EQ(err, "The .des file appears corrupted.");
    EXPECT_EQ(std::count(intSSNIndex.begin(), intSSNIndex.end(), 0), 10000);
    EXPECT_EQ(OnDisk(), bytes);
  }
  EXPECT_EQ(images[0].size(), 38425u);
}

TEST_F(ProjectFileTest, SsnOutOfRangeInAFileStopsIndexing) {
  for (const char* bad : {"-001", "1E99", "1E5 "}) {
    SCOPED_TRACE(bad);
    DescRecord m = Mark(1);
    m.SSN = bad;
    const std::string image = Image({Header(), Mark(6), m, Mark(9)});
    Write(image);
    std::string err;
    LoadDesFile(path, err);
    EXPECT_EQ(err, "Error indexing file!");
    EXPECT_EQ(intSSNIndex[6], 2);  // kept what was built before the bad record
    EXPECT_EQ(intSSNIndex[9], 0);
    EXPECT_EQ(OnDisk(), image);
  }
}

TEST_F(ProjectFileTest, MissingFile) {
  std::string err;
  LoadDesFile((dir / "absent.des").string(), err);
  EXPECT_EQ(err, " File not found");
  EXPECT_FALSE(fs::exists(dir / "absent.des"));
  strDesFileName = (dir / "absent.des").string();
  ComputeSsnRange(err);
  EXPECT_EQ(err, "");
  int16_t flag = 99;
  FindRecordByPid(flag, "AB1234");
  EXPECT_EQ(flag, 2);
  EXPECT_FALSE(fs::exists(dir / "absent.des"));
}

TEST_F(ProjectFileTest, FailedIndexingForgetsTheEarlierPhotoFolder) {
  strPhotoDir = "C:\\OLD PROJECT PHOTOS";
  std::string err;
  IndexDesFile(dir.string(), err);  // a folder: cannot be read as a project
  EXPECT_EQ(err, "Error indexing file!");
  EXPECT_EQ(strPhotoDir, "");
}

TEST_F(ProjectFileTest, RangeOfSsnsTooLargeForANumberIsAnOverflow) {
  for (const char* bad : {"1E99", "9E4 ", "-4E4"}) {
    SCOPED_TRACE(bad);
    DescRecord m = Mark(1);
    m.SSN = bad;
    Write(Image({Header(), Mark(6), m, Mark(9)}));
    std::string err;
    ComputeSsnRange(err);
    EXPECT_EQ(err, "Overflow");
  }
}

TEST_F(ProjectFileTest, FailedWriteLeavesNoNewFileBehind) {
  const std::string fresh = (dir / "New.des").string();
  intSSNIndex[5] = -2;  // a damaged index entry
  CurDesc = Mark(5);
  int16_t flag = 99;
  std::string err;
  WriteDescRecord(fresh, 5, flag, err);
  EXPECT_EQ(err.substr(0, err.find('\r')), "Could not write to .des file!");
  EXPECT_EQ(intSSNIndex[5], -2);
  EXPECT_FALSE(fs::exists(fresh));
}

// A File New whose project data were cancelled names a project that has no
// file: a mark saved then made one whose record 1 was blank bytes, which
// File Open took and every export and compression refused. A mark is now
// written only after the header, into no file without one; the header
// itself makes the file, and marks follow.
TEST_F(ProjectFileTest, AMarkGoesOnlyIntoAProjectThatBeginsWithItsHeader) {
  const std::string fresh = (dir / "t3.des").string();
  const std::string refusal =
      "Could not write to .des file!\r\n" + fresh + "\r\n" + kMsgProjectHeaderMissing;
  struct Case {
    const char* what;
    bool exists;
    std::string bytes;
  };
  const Case cases[] = {
      {"no file", false, ""},
      {"an empty file", true, ""},
      {"blank bytes where the header belongs (an older version's file)", true,
       std::string(kDescRecordLength, '\0') + Image({Mark(1)})},
      {"a first record without its end mark", true, std::string(kDescRecordLength, ' ')},
  };
  for (const Case& c : cases) {
    fs::remove(fresh);
    if (c.exists) pvtest::WriteBytes(fresh, c.bytes);
    ResetProjectIndex();
    intSSNIndex[1] = 2;  // the index of the project open before
    const auto indexBefore = intSSNIndex;
    for (int ssn : {1, 7}) {
      CurDesc = Mark(ssn);
      int16_t flag = 99;
      std::string err;
      errno = EIO;
      WriteDescRecord(fresh, ssn, flag, err);
      EXPECT_EQ(err, refusal) << c.what;
      EXPECT_EQ(errno, 0) << c.what;  // no system call failed
      EXPECT_EQ(flag, 99) << c.what;
      EXPECT_EQ(intSSNIndex, indexBefore) << c.what;
    }
    std::string err;
    WriteRecordForSsn(fresh, 1, err);
    EXPECT_EQ(err, refusal) << c.what;
    EXPECT_EQ(fs::exists(fresh), c.exists) << c.what;
    if (c.exists) {
      EXPECT_EQ(pvtest::ReadBytes(fresh), c.bytes) << c.what;
    }
  }

  // The header first (it makes the file, or takes record 1 back), then the
  // mark.
  fs::remove(fresh);
  ResetProjectIndex();
  int16_t flag = 99;
  std::string err;
  CurDesc = Header();
  WriteDescRecord(fresh, 0, flag, err);
  ASSERT_EQ(err, "");
  CurDesc = Mark(1);
  WriteDescRecord(fresh, 1, flag, err);
  ASSERT_EQ(err, "");
  EXPECT_EQ(flag, -1);
  EXPECT_EQ(pvtest::ReadBytes(fresh), Image({Header(), Mark(1)}));
  EXPECT_TRUE(HasProjectHeader(fresh));
}

TEST_F(ProjectFileTest, WriteCreatesAMissingProjectFile) {
  const std::string fresh = (dir / "New.des").string();
  CurDesc = Header();
  int16_t flag = 99;
  std::string err;
  WriteDescRecord(fresh, 0, flag, err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(pvtest::ReadBytes(fresh), std::string(RecordBytes(Header())));
}

TEST_F(ProjectFileTest, FullProjectOf9999Marks) {
  // Marks written in shuffled order so record numbers and SSNs differ.
  std::vector<int> ssns(9999);
  for (int i = 0; i < 9999; ++i) ssns[i] = i + 1;
  std::mt19937 rng(12345);
  std::shuffle(ssns.begin(), ssns.end(), rng);
  {
    std::ofstream out(path, std::ios::binary);
    DescRecord h = Header("/srv/photos");
    out.write(RecordBytes(h).data(), kDescRecordLength);
    for (int s : ssns) {
      DescRecord m = Mark(s, "PD" + Ssn4(s));
      out.write(RecordBytes(m).data(), kDescRecordLength);
    }
  }
  ASSERT_EQ(fs::file_size(path), 10000u * kDescRecordLength);
  Open();
  EXPECT_EQ(intLowSSN, 1);
  EXPECT_EQ(intHighSSN, 9999);
  EXPECT_EQ(strPhotoDir, "/srv/photos");
  bool allRight = true;
  for (int i = 0; i < 9999; ++i) allRight = allRight && intSSNIndex[ssns[i]] == i + 2;
  EXPECT_TRUE(allRight);
  for (int s : {1, 4711, 9999}) {
    int16_t flag = 99;
    ReadDescRecord(path, flag, s);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(CurDesc.PID.str(), "PD" + Ssn4(s));
  }
  int16_t flag = 99;
  FindRecordByPid(flag, "PD" + Ssn4(ssns.back()));
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(CurDesc.SSN.str(), Ssn4(ssns.back()));
  fs::remove(path);
}

// The mark lists' rebuild: one 39-character line per mark, sorted by SSN or
// by designation, the index rebuilt from element 0 up.
TEST_F(ProjectFileTest, MarkListLinesIndexAndOrder) {
  DescRecord smith = Mark(12, "", "SMITH");
  smith.HOrder = "2";
  smith.VOrder = "1";
  EXPECT_EQ(MarkListLine(smith), "0012 SMITH" + std::string(25, ' ') + " 2 1");
  DescRecord longName = Mark(3, "", std::string(34, 'L'));
  EXPECT_EQ(MarkListLine(longName), "0003 " + std::string(34, 'L') + "    ");

  DescRecord blankDesig = Mark(40);
  blankDesig.Designation = "";
  DescRecord first5 = Mark(5, "", "BRAVO");
  DescRecord second5 = Mark(5, "", "ALPHA");
  DescRecord header0 = Mark(0, "", "NOT A MARK");
  Write(Image({Header(), smith, first5, Deleted(), header0, blankDesig, second5}));
  intLowSSN = 7;
  intHighSSN = 8;
  intSSNIndex[0] = 1;
  int number = -1;
  std::string error = "old";
  const auto bySsn = ReadMarkList(path, false, number, error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(number, 0);
  const std::string pad = "    ";
  EXPECT_EQ(bySsn, (std::vector<std::string>{
                       // A deleted slot: "0000" and blanks, indexed at 0.
                       "0000" + std::string(35, ' '),
                       "0005 ALPHA" + std::string(25, ' ') + pad,
                       "0005 BRAVO" + std::string(25, ' ') + pad,
                       "0012 SMITH" + std::string(25, ' ') + " 2 1",
                       "0040" + std::string(35, ' ')}));
  EXPECT_EQ(intSSNIndex[5], 7);  // the later record of SSN 5 wins
  EXPECT_EQ(intSSNIndex[12], 2);
  EXPECT_EQ(intSSNIndex[0], 4);
  EXPECT_EQ(intSSNIndex[40], 6);
  EXPECT_EQ(intLowSSN, 7);  // untouched
  EXPECT_EQ(intHighSSN, 8);
  EXPECT_EQ(CurDesc.Designation.trimmed(), "ALPHA");  // the file's last record

  // By designation: blank designations first.
  const auto byDesig = ReadMarkList(path, true, number, error);
  ASSERT_EQ(byDesig.size(), 5u);
  EXPECT_EQ(byDesig[0].substr(0, 4), "0000");
  EXPECT_EQ(byDesig[1].substr(0, 4), "0040");
  EXPECT_EQ(byDesig[2].substr(0, 10), "0005 ALPHA");
  EXPECT_EQ(byDesig[3].substr(0, 10), "0005 BRAVO");
  EXPECT_EQ(byDesig[4].substr(0, 10), "0012 SMITH");

  // Two marks are put in order too.
  Write(Image({Header(), Mark(9, "", "B"), Mark(2, "", "A")}));
  const auto two = ReadMarkList(path, false, number, error);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].substr(0, 4), "0002");
  // Equal designations keep their file order.
  Write(Image({Header(), Mark(9, "", "SAME"), Mark(2, "", "SAME")}));
  const auto same = ReadMarkList(path, true, number, error);
  ASSERT_EQ(same.size(), 2u);
  EXPECT_EQ(same[0].substr(0, 4), "0009");
}

TEST_F(ProjectFileTest, MarkListOfAHeaderOnlyFileIsEmptyAndABadSsnStopsIt) {
  Write(Image({Header()}));
  intSSNIndex[3] = 9;
  CurDesc.Designation = "KEPT";
  int number = 0;
  std::string error;
  EXPECT_TRUE(ReadMarkList(path, false, number, error).empty());
  EXPECT_EQ(error, "");
  EXPECT_TRUE(std::all_of(intSSNIndex.begin(), intSSNIndex.end(), [](int16_t e) { return e == 0; }));
  EXPECT_EQ(CurDesc.Designation.trimmed(), "KEPT");

  DescRecord bad = Mark(1);
  bad.SSN = "-7";
  Write(Image({Header(), Mark(4), bad, Mark(6)}));
  EXPECT_TRUE(ReadMarkList(path, false, number, error).empty());
  EXPECT_EQ(number, 9);
  EXPECT_EQ(error, "Subscript out of range");
  EXPECT_EQ(intSSNIndex[4], 2);
  EXPECT_EQ(intSSNIndex[6], 0);
}

// The hourglass goes on once and comes off once per load, on success and on
// every failure (a pointer left busy after a refused file stays busy).
std::string g_busyCalls;
void RecordBusy(bool busy) { g_busyCalls += busy ? "+" : "-"; }

TEST_F(ProjectFileTest, BusyPointerAroundEveryLoad) {
  const BusyPointerHandler before = SetBusyPointerHandler(RecordBusy);
  struct Case {
    const char* what;
    std::string bytes;  // empty: no file
    bool fails;
  };
  const std::string good = Image({Header(), Mark(3)});
  for (const Case& c : {Case{"good", good, false}, Case{"corrupted", good.substr(0, 100), true},
                        Case{"absent", "", true}}) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    fs::remove(path, ec);
    if (!c.bytes.empty()) Write(c.bytes);
    g_busyCalls.clear();
    std::string err;
    LoadDesFile(path, err);
    EXPECT_EQ(err.empty(), !c.fails);
    EXPECT_EQ(g_busyCalls, "+-");
  }
  EXPECT_EQ(SetBusyPointerHandler(before), &RecordBusy);
}

// A writer's change: the alias "WRITTEN" over the mark as stored.
void AliasWritten(DescRecord& rec) { rec.Alias = "WRITTEN"; }

// A single mark is written only over the mark the writer read, at the record
// the file holds for its SSN now; the other program may have rewritten the
// file since the index was built. Records 2-5: SSN 8 SMITH, 3, 12 JONES RM 1, 5.
TEST_F(FiveRecordProject, AMarkIsWrittenOnlyOverTheMarkItsWriterRead) {
  DescRecord olderStamp = Mark(12, "AB1236", "JONES RM 1");
  olderStamp.ProgVersion = "04.10";
  DescRecord jonesOther = Mark(12, "AB1236", "JONES RM 1");
  jonesOther.Alias = "BY THE OTHER PROGRAM";
  struct Row {
    const char* name;
    int ssn;
    MarkAsRead asRead;
    std::string between;  // the file rewritten before the write ("" none)
    MarkWriteOutcome outcome;
    long writtenAt;  // the record that holds the write (0: none)
  };
  const std::string renumbered =  // the other program swapped SSNs 8 and 12
      Image({Header("C:\\PHOTOS\\"), Mark(12, "AB1234", "SMITH"), Mark(3, "AB1235"),
             Mark(8, "AB1236", "JONES RM 1"), Mark(5)});
  const std::string appended =  // the other program added SSN 40
      Image({Header("C:\\PHOTOS\\"), Mark(8, "AB1234", "SMITH"), Mark(3, "AB1235"),
             Mark(12, "AB1236", "JONES RM 1"), Mark(5), Mark(40, "", "FORTY")});
  const std::string compressed =  // the other program dropped SSN 3
      Image({Header("C:\\PHOTOS\\"), Mark(8, "AB1234", "SMITH"), Mark(12, "AB1236", "JONES RM 1"), Mark(5)});
  const std::vector<Row> rows = {
      {"the record as read", 12, RecordAsRead(path, Mark(12, "AB1236", "JONES RM 1")), "",
       MarkWriteOutcome::Written, 4},
      {"only the version stamp differs", 12, RecordAsRead(path, olderStamp), "", MarkWriteOutcome::Written, 4},
      {"the designation as read", 12, DesignationAsRead(path, "JONES RM 1"), "", MarkWriteOutcome::Written, 4},
      {"a free SSN", 40, FreeMarkAsRead(path), "", MarkWriteOutcome::Written, 6},
      {"changed since", 12, RecordAsRead(path, jonesOther), "", MarkWriteOutcome::Changed, 0},
      {"renumbered since (record)", 12, RecordAsRead(path, Mark(12, "AB1236", "JONES RM 1")), renumbered,
       MarkWriteOutcome::Changed, 0},
      {"renumbered since (designation)", 12, DesignationAsRead(path, "JONES RM 1"), renumbered,
       MarkWriteOutcome::Changed, 0},
      {"taken since", 40, FreeMarkAsRead(path), appended, MarkWriteOutcome::Changed, 0},
      {"read from another project", 12, DesignationAsRead(path + ".other", "JONES RM 1"), "",
       MarkWriteOutcome::OtherProject, 0},
      {"moved by a compression since", 12, DesignationAsRead(path, "JONES RM 1"), compressed,
       MarkWriteOutcome::Written, 3},
  };
  const std::string original = OnDisk();
  for (const Row& row : rows) {
    Write(original);
    Open();
    if (!row.between.empty()) Write(row.between);
    const std::string before = OnDisk();
    const MarkWriteResult r = WriteMarkAsRead(path, row.ssn, row.asRead, AliasWritten);
    const std::string after = OnDisk();
    EXPECT_EQ(r.outcome, row.outcome) << row.name;
    if (row.writtenAt == 0) {
      EXPECT_EQ(after, before) << row.name;
      EXPECT_NE(MarkNotWrittenMessage(path, row.ssn, row.asRead, r).find("SSN " + Ssn4(row.ssn)),
                std::string::npos)
          << row.name;
      continue;
    }
    ASSERT_EQ(after.size(), std::max(before.size(), static_cast<std::size_t>(row.writtenAt) * kDescRecordLength))
        << row.name;
    for (long n = 1; static_cast<std::size_t>(n) * kDescRecordLength <= after.size(); ++n) {
      DescRecord rec;
      SetRecordBytes(rec, RecordAt(after, n));
      if (n == row.writtenAt) {
        EXPECT_EQ(rec.Alias.trimmed(), "WRITTEN") << row.name;
        EXPECT_EQ(rec.ProgVersion.str(), RecordVersionText()) << row.name;
      } else {
        EXPECT_EQ(RecordAt(after, n), RecordAt(before, n)) << row.name << ", record " << n;
      }
    }
  }
}

// The index follows the file it was built from: the other program
// compressed the project (SSN 3 dropped), renumbered it in place (SSNs 8
// and 12 swapped, the same length) or appended a mark since it was built;
// each read and write by SSN goes to the record that holds the SSN now.
// The project gone or cut short: the read fails, the write names the file
// and nothing is written.
TEST_F(FiveRecordProject, ReadsAndWritesBySsnFollowTheFileOnDisk) {
  struct Row {
    const char* name;
    std::string between;
    long recordOf12;  // where SSN 12 (JONES RM 1 or SMITH) is now
    std::string designationOf12;
  };
  const std::vector<Row> rows = {
      {"compressed", Image({Header("C:\\PHOTOS\\"), Mark(8, "AB1234", "SMITH"), Mark(12, "AB1236", "JONES RM 1"), Mark(5)}),
       3, "JONES RM 1"},
      {"renumbered in place",
       Image({Header("C:\\PHOTOS\\"), Mark(12, "AB1234", "SMITH"), Mark(3, "AB1235"), Mark(8, "AB1236", "JONES RM 1"),
              Mark(5)}),
       2, "SMITH"},
      {"appended", Image({Header("C:\\PHOTOS\\"), Mark(8, "AB1234", "SMITH"), Mark(3, "AB1235"), Mark(40),
                          Mark(12, "AB1236", "JONES RM 1"), Mark(5)}),
       5, "JONES RM 1"},
  };
  const std::string original = OnDisk();
  for (const Row& row : rows) {
    Write(original);
    Open();
    Write(row.between);
    int16_t flag = 99;
    ReadDescRecord(path, flag, 12);
    ASSERT_EQ(flag, 0) << row.name;
    EXPECT_EQ(CurDesc.Designation.trimmed(), row.designationOf12) << row.name;
    CurDesc.Alias = "WRITTEN";
    int16_t slot = 99;
    std::string err;
    WriteDescRecord(path, 12, slot, err);
    ASSERT_EQ(err, "") << row.name;
    EXPECT_EQ(slot, 0) << row.name;
    const std::string after = OnDisk();
    ASSERT_EQ(after.size(), row.between.size()) << row.name;
    for (long n = 1; static_cast<std::size_t>(n) * kDescRecordLength <= after.size(); ++n) {
      DescRecord rec;
      SetRecordBytes(rec, RecordAt(after, n));
      if (n == row.recordOf12) EXPECT_EQ(rec.Alias.trimmed(), "WRITTEN") << row.name;
      else EXPECT_EQ(RecordAt(after, n), RecordAt(row.between, n)) << row.name << ", record " << n;
    }
    // A delete by SSN blanks the same record.
    WriteRecordForSsn(path, 12, err);
    ASSERT_EQ(err, "") << row.name;
    EXPECT_EQ(RecordAt(OnDisk(), row.recordOf12), std::string(RecordBytes([] {
                DescRecord blank;
                ClearRecord(blank);
                return blank;
              }())))
        << row.name;
  }

  for (const char* damage : {"gone", "cut short"}) {
    Write(original);
    Open();
    if (std::string(damage) == "gone") fs::remove(path);
    else Write(original.substr(0, original.size() - 100));
    const std::string before = fs::exists(path) ? OnDisk() : "";
    int16_t flag = 99;
    ReadDescRecord(path, flag, 12);
    EXPECT_NE(flag, 0) << damage;
    CurDesc = Mark(12, "AB1236", "JONES RM 1");
    int16_t slot = 99;
    std::string err;
    WriteDescRecord(path, 12, slot, err);
    EXPECT_NE(err.find(path), std::string::npos) << damage << ": " << err;
    EXPECT_EQ(FollowSsnIndex(path).rfind("Could not read " + path + ":\r\n", 0), 0u) << damage;
    EXPECT_EQ(fs::exists(path) ? OnDisk() : "", before) << damage;
  }
}

// A failed read of the project writes nothing and says so.
TEST_F(FiveRecordProject, AFailedReadWritesNoMark) {
  const std::string before = OnDisk();
  for (const long n : {1L, 2L}) {
    MarkWriteResult r;
    {
      FileFault fault(FileCall::Open, n);
      r = WriteMarkAsRead(path, 12, DesignationAsRead(path, "JONES RM 1"), AliasWritten);
      ASSERT_TRUE(fault.fired()) << n;
    }
    EXPECT_EQ(r.outcome, MarkWriteOutcome::ReadFailed) << n;
    EXPECT_EQ(OnDisk(), before) << n;
    EXPECT_EQ(MarkNotWrittenMessage(path, 12, DesignationAsRead(path, "JONES RM 1"), r)
                  .rfind("Could not read " + path + ":\r\n", 0),
              0u)
        << n;
  }
}

}  // namespace
