// View > Record Index: the heading and one line per record.
#include <gtest/gtest.h>

#include <string>

#include "projectedit/recordindex.h"
#include "store/descrecord.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace {

// Builds small project files in a temporary folder and compares the index text made from them with
// the expected text, character for character. The helper turns a few fields into the bytes of one
// cleared record, and joining such strings gives a project whose first record is the header.
std::string RecordIndexRecord(const std::string& ssn, const std::string& pid, const std::string& uid,
                              const std::string& designation) {
  DescRecord r;
  ClearRecord(r);
  r.SSN = ssn;
  r.PID = pid;
  r.UID = uid;
  r.Designation = designation;
  return std::string(RecordBytes(r));
}

}  // namespace

class RecordIndexTest : public ProgramStateTest {};

TEST_F(RecordIndexTest, ThreeMarksAfterTheHeading) {
  const auto dir = pvtest::MakeTempDir("recidx");
  const auto des = dir / "job.des";
  pvtest::WriteBytes(des, RecordIndexRecord("0000", "", "", "") +
                              RecordIndexRecord("0012", "AB1234", "U123456789", "FIRST\r\nMARK") +
                              // A blank SSN shows four blanks.
                              RecordIndexRecord("", "", "", "") +
                              RecordIndexRecord("0003", "AB1235", "", std::string(60, 'D')));
  // Starts false, so the check that follows proves that the call itself set it.
  bool shown = false;
  const std::string text = RecordIndexText(des.string(), shown);
  EXPECT_TRUE(shown);
  const std::string head = "Note: Record 1 contains project data.  All records are 12775 bytes long.\r\n"
                           "RECNO SSN   PID     UID         DESIGNATION\r\n" +
                           std::string(80, '-') + "\r\n";
  // Columns before the designation take 6 + 6 + 8 + 12 = 32 characters, and the designation is cut
  // or padded to 50. The line break inside FIRST/MARK becomes one blank, giving 10 characters and
  // 40 blanks of padding.
  EXPECT_EQ(text, head + "2     0012  AB1234  U123456789  FIRST MARK" + std::string(40, ' ') + "\r\n" +
                      "3" + std::string(31 + 50, ' ') + "\r\n" +
                      "4     0003  AB1235              " + std::string(50, 'D') + "\r\n");

  // Shorter than one record: nothing is shown; no file: the heading alone.
  pvtest::WriteBytes(dir / "short.des", "abc");
  // The flag is still true from the first call, so this call has to set it to false.
  RecordIndexText((dir / "short.des").string(), shown);
  EXPECT_FALSE(shown);
  EXPECT_EQ(RecordIndexText((dir / "none.des").string(), shown), head);
  std::filesystem::remove_all(dir);
}
