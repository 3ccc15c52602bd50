// Mark photos on disk: the naming rule, the search of a photo folder (a
// folder of empty files), the photo's date, the proposed name and the rename.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gpsmap/photofiles.h"
#include "platform/oldtext.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace photofiles_test {

const double kJan15 = DateSerial(2004, 1, 15);

fs::path PhotoFolderWith(const std::vector<std::string>& names) {
  const fs::path dir = pvtest::MakeTempDir("photos");
  for (const std::string& n : names) pvtest::WriteBytes(dir / n, "");
  return dir;
}

TEST(PhotoNameRule, NamesOfTheRule) {
  struct Case {
    const char* path;
    bool valid;
  } cases[] = {
      {"AB1234-SMITH_1934-1-20040115.jpg", true},
      {"SMITH_1934-3NNE-20040115.jpg", true},
      {"SMITH-1-20040115.jpg", true},   // no PID: three pieces
      {"SMITH-2-20040115.bmp", true},   // the extension plays no part
      {"A+B=C-2-20040115.jpg", true},
      {"/photos/proj.2024/AB1234-SMITH-1-20040115.JPG", true},
      {"X-SMITH-1-20040115.jpg", false},  // four pieces, X is no PID
      {"SMITH-3-20040115.jpg", false},    // photo 3 without direction
      {"SMITH-3NX-20040115.jpg", false},
      {"SMITH-3NNEE-20040115.jpg", false},
      {"SMITH-12-20040115.jpg", false},
      {"SMITH-4-20040115.jpg", false},
      {"SMITH-1-20041315.jpg", false},    // month 13
      {"SMITH-1-18491231.jpg", false},    // before 1850
      {"SMITH-1-2004011.jpg", false},
      {"ab1234-smith-1-20040115.jpg", false},  // small letters
      {"SMITH 1934-1-20040115.jpg", false},    // a blank
      {"1-20040115.jpg", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPhotoNameValid(c.path), c.valid) << c.path;
}

TEST(FindPhotoFile, ByPidOrDesignationWithTheDirectionOfPhotoThree) {
  struct Case {
    std::vector<std::string> files;
    const char* pid;
    const char* designation;
    int number;
    const char* found;  // "" = none
    const char* direction;
  } cases[] = {
      // The search ignores letter case; the found name keeps its own.
      {{"AB1234-SMITH-1-20040115.JPG"}, "ab1234", "jones", 1, "AB1234-SMITH-1-20040115.JPG", ""},
      {{"SMITH_1934-1-20040115.jpg"}, "", "smith 1934", 1, "SMITH_1934-1-20040115.jpg", ""},
      // Photos 1 and 2 must be JPEG files; photo 3 may be a bitmap.
      {{"AB1234-SMITH-1-20040115.bmp"}, "ab1234", "smith", 1, "", ""},
      {{"AB1234-SMITH-3N-20040115.bmp"}, "ab1234", "smith", 3, "AB1234-SMITH-3N-20040115.bmp", "N"},
      {{"AB1234-SMITH-3NNE-20040115.jpg"}, "ab1234", "smith", 3, "AB1234-SMITH-3NNE-20040115.jpg", "NNE"},
      {{"AB1234-SMITH-3UP-20040115.jpg"}, "ab1234", "smith", 3, "", ""},
      {{"AB1234-SMITH-3NX-20040115.jpg"}, "ab1234", "smith", 3, "AB1234-SMITH-3NX-20040115.jpg", ""},
      // A direction piece at the end: its extension is not part of it.
      {{"SMITH-3SW.jpg"}, "", "smith", 3, "SMITH-3SW.jpg", "SW"},
      // "~" is read past (short names), and kept in the found path.
      {{"AB1234-SMI~TH-2-20040115.jpg"}, "", "smith", 2, "AB1234-SMI~TH-2-20040115.jpg", ""},
      {{"CD5678-JONES-1-20040115.jpg"}, "ab1234", "smith", 1, "", ""},
      {{"AB1234-SMITH-1-20040115.jpg"}, "ab1234", "smith", 2, "", ""},
      {{"AB1234-SMITH-1-20040115.jpg"}, "ab1234", "smith", 4, "", ""},
      // The number piece must start at the third character or later.
      {{"-1-AB1234.jpg"}, "ab1234", "", 1, "", ""},
      // No PID never matches an empty piece.
      {{"X--1-20040115.jpg"}, "", "jones", 1, "", ""},
      // Several matches: the first in name order.
      {{"SMITH-1-20050101.jpg", "AB1234-SMITH-1-20040115.jpg"}, "ab1234", "smith", 1,
       "AB1234-SMITH-1-20040115.jpg", ""},
  };
  for (const Case& c : cases) {
    const fs::path dir = PhotoFolderWith(c.files);
    std::string found = "x", direction = "x", error = "x";
    FindPhotoFile(dir.string() + "/", c.pid, c.designation, c.number, found, direction, error);
    const std::string want = *c.found ? (dir / c.found).string() : std::string();
    EXPECT_EQ(found, want) << c.files[0] << " photo " << c.number;
    EXPECT_EQ(direction, c.direction) << c.files[0];
    EXPECT_EQ(error, "");
    fs::remove_all(dir);
  }
}

TEST(FindPhotoFile, FolderWithoutSeparatorMissingFolderAndSubfolders) {
  const fs::path dir = PhotoFolderWith({"SMITH-1-20040115.jpg"});
  fs::create_directory(dir / "AB1234-SMITH-1-20040115.jpg");  // a folder is no photo
  std::string found, direction, error;
  FindPhotoFile(dir.string(), "ab1234", "smith", 1, found, direction, error);
  EXPECT_EQ(found, (dir / "SMITH-1-20040115.jpg").string());
  FindPhotoFile((dir / "missing/").string(), "ab1234", "smith", 1, found, direction, error);
  EXPECT_EQ(error, "Folder not found!");
  EXPECT_EQ(found, "");
  FindPhotoFile("", "ab1234", "smith", 1, found, direction, error);
  EXPECT_EQ(error, "Folder not found!");
  fs::remove_all(dir);
}

TEST(PhotoDate, FromTheNameElseTheDescriptionDate) {
  const double desc = DateSerial(2020, 5, 5);
  struct Case {
    const char* path;
    double date;
  } cases[] = {
      {"/p/AB1234-SMITH-1-15JAN2004.jpg", kJan15},
      {"/p/AB1234-SMITH-1-20040115.jpg", kJan15},
      {"/p/20040115.jpg", kJan15},
      // A folder holding a point does not hide the name's date.
      {"/p/proj.2024/AB1234-SMITH-1-20040115.jpg", kJan15},
      {"/p/IMG_0001.jpg", desc},
      {"/p/SMITH-1-20041315.jpg", desc},
      // A month name that starts no date reads as no date.
      {"/p/SMITH_JUNCTION.jpg", desc},
      {"/p/noextension", desc},
  };
  for (const Case& c : cases) EXPECT_EQ(PhotoDateFromName(c.path, desc), c.date) << c.path;
}

TEST(PhotoDate, DescriptionDateByCode) {
  EXPECT_EQ(DescriptionPhotoDate("D", "20040115", "20200505"), kJan15);
  EXPECT_EQ(DescriptionPhotoDate("R", "20040115", "20200505"), DateSerial(2020, 5, 5));
  EXPECT_EQ(DescriptionPhotoDate("R", "", std::string("2004\0\0\0\0", 8)), DateSerial(2004, 1, 1));
  EXPECT_EQ(DescriptionPhotoDate("R", "20040115", "   "), 0.0);
  EXPECT_EQ(FormatDate(0.0, "yyyymmdd"), "18991230");
  EXPECT_EQ(PickedPhotoDateText("D", " 20040115 ", ""), "20040115");
  EXPECT_EQ(PickedPhotoDateText("R", "20040115", std::string(" \0 ", 3)), "18991230");
}

TEST(PhotoNames, ProposalLabelAndSavedName) {
  EXPECT_EQ(ProposedPhotoName("ab1234", "smith 1934", 3, "NE", "20040115"),
            "AB1234-SMITH_1934-3NE-20040115.jpg");
  EXPECT_EQ(ProposedPhotoName("", "smith", 1, "", "18991230"), "SMITH-1-18991230.jpg");
  // A designation never names a folder.
  EXPECT_EQ(ProposedPhotoName("", "A/B\\C", 2, "", "20040115"), "A_B_C-2-20040115.jpg");

  EXPECT_EQ(StandardLabelText("MARK 12   ", "AB1234", "1", "N", "20040115"),
            "MARK 12, AB1234, 1N, 20040115");
  EXPECT_EQ(StandardLabelText("MARK 12", std::string("\0\0\0\0\0\0", 6), "2", "", "20040115"),
            "MARK 12, 2, 20040115");

  std::string direction, date;
  FillFromCustomLabel("MARK 12, AB1234, 3NE , 20040115", direction, date);
  EXPECT_EQ(direction, "3NE");
  EXPECT_EQ(date, "20040115");
  FillFromCustomLabel("A, B, C, D", direction, date);  // values set stay
  EXPECT_EQ(direction, "3NE");
  direction.clear();
  date.clear();
  FillFromCustomLabel("ONLY, TWO", direction, date);
  EXPECT_EQ(direction, "");
  EXPECT_EQ(date, "");

  EXPECT_EQ(SavedPicturePath("/p/x.JPG"), "/p/x.jpg");
  EXPECT_EQ(SavedPicturePath("/p/x.bmp"), "/p/x.jpg");
  EXPECT_EQ(SavedPicturePath("/p/x.jpeg"), "/p/x.jpg");
  EXPECT_EQ(SavedPicturePath("/p.d/x"), "/p.d/x.jpg");
}

TEST(RenamePhotoFile, NeverReplacesAndTakesABareName) {
  const fs::path dir = PhotoFolderWith({"ab1234-smith-1.jpg", "TAKEN.jpg"});
  pvtest::WriteBytes(dir / "ab1234-smith-1.jpg", "photo");
  const std::string from = (dir / "ab1234-smith-1.jpg").string();
  std::string renamed;
  for (const char* refused : {"TAKEN.jpg", "taken.JPG", "sub/x.jpg", "../x.jpg", "", ".."}) {
    EXPECT_NE(RenamePhotoFile(from, refused, renamed), "") << refused;
    EXPECT_EQ(renamed, "");
    EXPECT_EQ(pvtest::ReadBytes(from), "photo");
    EXPECT_EQ(pvtest::ReadBytes(dir / "TAKEN.jpg"), "");
  }
  EXPECT_NE(RenamePhotoFile((dir / "gone.jpg").string(), "x.jpg", renamed), "");

  // A change of letter case alone renames the file itself.
  EXPECT_EQ(RenamePhotoFile(from, "AB1234-SMITH-1.JPG", renamed), "");
  EXPECT_EQ(renamed, (dir / "AB1234-SMITH-1.JPG").string());
  EXPECT_EQ(RenamePhotoFile(renamed, "AB1234-SMITH-1-20040115.jpg", renamed), "");
  EXPECT_EQ(pvtest::ReadBytes(dir / "AB1234-SMITH-1-20040115.jpg"), "photo");
  EXPECT_FALSE(fs::exists(from));
  fs::remove_all(dir);
}

}  // namespace photofiles_test
