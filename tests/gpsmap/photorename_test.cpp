// Photo renaming on folders of tiny JPEGs: with a project (matching by
// designation or PID, the D/R date standing in) and without one (PID, kind,
// date and designation read from the name, the designation from the local
// agency service), the reports' columns, clashes and refused renames.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "../projectedit/walkfixture.h"
#include "datasheet/webfixture.h"
#include "gpsmap/photorename.h"
#include "platform/filecalls.h"
#include "platform/oldtext.h"
#include "store/descrecord.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace photorename_test {

// A JPEG's first and last bytes: enough to see that a file kept its content.
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "tiny" + std::string("\xFF\xD9", 2);

std::vector<std::string> NamesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The report line that starts with `oldName` ("" when none).
std::string LineOf(const std::string& report, const std::string& oldName) {
  for (const std::string& l : LinesOf(report))
    if (l.rfind(oldName, 0) == 0) return l;
  return {};
}

// The text standing at 1-based `column` of a line, `width` characters.
std::string At(const std::string& line, int column, std::size_t width) {
  return line.size() < static_cast<std::size_t>(column - 1) ? std::string()
                                                           : line.substr(column - 1, width);
}

DescRecord Mark(const char* ssn, const char* pid, const char* designation, const char* dr,
                const char* dateSet, const char* dateRec) {
  DescRecord r;
  ClearRecord(r);
  r.SSN = ssn;
  r.PID = pid;
  r.Designation = designation;
  r.DRCode = dr;
  r.DateSet = dateSet;
  r.DateRecovered = dateRec;
  return r;
}

class RenameUsingProject : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = pvtest::MakeTempDir("renphoto");
    photos = dir / "photos";
    fs::create_directories(photos);
    project = (dir / "job.des").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  void WriteProject(const std::vector<DescRecord>& marks) {
    pvtest::WriteBytes(project, walkfixture::Project(marks));
  }
  void Photos(const std::vector<std::string>& names) {
    for (const std::string& n : names) pvtest::WriteBytes(photos / n, kJpeg);
  }
  PhotoRenameResult Run() { return RenamePhotosUsingProject(project, photos.string() + "/"); }

  fs::path dir, photos;
  std::string project;
};

TEST_F(RenameUsingProject, NamesDatesAndStarsOfTheMarksPictures) {
  // AB1234 recovered 20 March 2004; a later mark of the same designation
  // is offered only the picture AB1234 left alone.
  WriteProject({Mark("0001", "AB1234", "SMITH 1932", "R", "19320101", "20040320"),
                Mark("0002", "XY9999", "SMITH 1932", "R", "", "20050101")});
  Photos({"SMITH 1932-1-15JAN2004.jpg", "SMITH 1932-3NNE-20050607.jpg", "SMITH 1932-2-.jpg",
          "smith 1932-3SW-20030101.JPG", "AB1234-SMITH_1932-2-20040101.jpg",
          "AB1234-SMITH_1932-1-15FEB2004.jpg", "JONES-1-20040101.jpg",
          "SMITH 1932-1-15JAN2004.gif", "SMITH 1932-3.jpg"});
  const PhotoRenameResult r = Run();
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.reportPath, (dir / "job_Ren.txt").string());
  EXPECT_EQ(pvtest::ReadBytes(r.reportPath), r.report);

  struct Case {
    const char* old;
    const char* renamed;
    const char* photoDate;
    bool star;
  } cases[] = {
      {"SMITH 1932-1-15JAN2004.jpg", "AB1234-SMITH_1932-1-20040115.jpg", "20040115", false},
      {"SMITH 1932-3NNE-20050607.jpg", "AB1234-SMITH_1932-3NNE-20050607.jpg", "20050607", true},
      // No date, and one before 2004: the D/R date.
      {"SMITH 1932-2-.jpg", "AB1234-SMITH_1932-2-20040320.jpg", "20040320", false},
      {"smith 1932-3SW-20030101.JPG", "AB1234-SMITH_1932-3SW-20040320.jpg", "20040320", false},
      // PID first with a month-name date: to the numeric form.
      {"AB1234-SMITH_1932-1-15FEB2004.jpg", "AB1234-SMITH_1932-1-20040215.jpg", "20040215", false},
  };
  // PID first with a numeric date: AB1234 leaves it, XY9999 (recovered
  // 2005) takes it by its designation piece.
  EXPECT_TRUE(fs::exists(photos / "XY9999-SMITH_1932-2-20040101.jpg"));
  EXPECT_EQ(LineOf(r.report, "AB1234-SMITH_1932-2-20040101.jpg").substr(99),
            "20050101  20040101");
  for (const Case& c : cases) {
    EXPECT_FALSE(fs::exists(photos / c.old)) << c.old;
    EXPECT_EQ(pvtest::ReadBytes(photos / c.renamed), kJpeg) << c.renamed;
    const std::string line = LineOf(r.report, c.old);
    EXPECT_EQ(At(line, 50, 40).substr(0, std::string(c.renamed).size()), c.renamed) << c.old;
    EXPECT_EQ(At(line, 100, 10), "20040320  ") << c.old;
    EXPECT_EQ(line.find("XY9999"), std::string::npos) << c.old;
    EXPECT_EQ(line.substr(109), std::string(c.photoDate) + (c.star ? " *" : "")) << c.old;
  }
  // No matching piece, not a JPEG, a "-3" without a dash after it: left
  // alone, no report line.
  for (const char* kept : {"JONES-1-20040101.jpg",
                           "SMITH 1932-1-15JAN2004.gif", "SMITH 1932-3.jpg"}) {
    EXPECT_TRUE(fs::exists(photos / kept)) << kept;
    EXPECT_EQ(LineOf(r.report, kept), "") << kept;
  }
  const std::vector<std::string> lines = LinesOf(r.report);
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], std::string("OLD FILENAME") + std::string(37, ' ') + "NEW FILENAME" +
                          std::string(38, ' ') + "D/R DATE  PHOTO DT");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
            (std::vector<std::string>{"", "* - Photo file date later than D/R date.", "",
                                      " 6 Photos renamed."}));
  EXPECT_EQ(r.renamed, 6);
}

TEST_F(RenameUsingProject, ANameTakenAlreadyIsNotRenamedNorCounted) {
  WriteProject({Mark("0001", "AB1234", "SMITH 1932", "D", "20040320", "")});
  Photos({"AB1234-SMITH_1932-1-20040115.jpg", "SMITH 1932-1-15JAN2004.jpg"});
  const std::string existing = pvtest::ReadBytes(photos / "AB1234-SMITH_1932-1-20040115.jpg");
  const PhotoRenameResult r = Run();
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(NamesIn(photos), (std::vector<std::string>{"AB1234-SMITH_1932-1-20040115.jpg",
                                                       "SMITH 1932-1-15JAN2004.jpg"}));
  EXPECT_NE(LineOf(r.report, "SMITH 1932-1-15JAN2004.jpg").find("not renamed"), std::string::npos);
  EXPECT_NE(r.report.find(" 0 Photos renamed."), std::string::npos);
}

TEST_F(RenameUsingProject, ALongOldNamePutsTheNewNameOnTheNextLine) {
  WriteProject({Mark("0001", "AB1234", "SMITH 1932", "R", "", "20040320")});
  const std::string old = "SMITH 1932-1-" + std::string(40, 'X') + "-15JAN2004.jpg";
  Photos({old});
  const PhotoRenameResult r = Run();
  ASSERT_EQ(r.error, "");
  const std::vector<std::string> lines = LinesOf(r.report);
  ASSERT_EQ(lines[2], old) << r.report;
  EXPECT_EQ(lines[3].substr(0, 49), std::string(49, ' '));
  EXPECT_EQ(lines[3].substr(49, 32), "AB1234-SMITH_1932-1-20040115.jpg");
}

TEST_F(RenameUsingProject, UnsafeDesignationsAndBadInput) {
  // A designation with "/" and a control character (matched by the PID
  // piece), names of dashes only, a 250-character name.
  WriteProject({Mark("0001", "AB1234", "A/B\x01 7", "R", "", "20040320")});
  const std::string longName = "X-AB1234-" + std::string(227, 'Y') + "-1-.jpg";
  ASSERT_EQ(longName.size(), 243u);
  Photos({"X-AB1234-1-15JAN2005.jpg", "-----.jpg", "---1---.jpg", longName});
  const PhotoRenameResult r = Run();
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(NamesIn(photos), (std::vector<std::string>{"-----.jpg", "---1---.jpg",
                                                       "AB1234-A_B__7-1-20040320.jpg",
                                                       "AB1234-A_B__7-1-20050115.jpg"}));
  EXPECT_EQ(r.renamed, 2);
}

TEST_F(RenameUsingProject, NoPicturesStopsAtTheFirstMarkWithTheHeadingOnly) {
  WriteProject({Mark("0001", "AB1234", "SMITH 1932", "R", "", "20040320")});
  Photos({"notes.txt"});
  const PhotoRenameResult r = Run();
  EXPECT_NE(r.error, "");
  EXPECT_EQ(pvtest::ReadBytes(dir / "job_Ren.txt"), PhotoRenameHeading());
}

TEST_F(RenameUsingProject, AMissingFolderAndARefusedRenameKeepEveryFile) {
  WriteProject({Mark("0001", "AB1234", "SMITH 1932", "R", "", "20040320")});
  EXPECT_EQ(RenamePhotosUsingProject(project, (dir / "none").string()).error, "Folder not found!");
  Photos({"SMITH 1932-1-15JAN2004.jpg", "SMITH 1932-2-15JAN2004.jpg"});
  const PhotoRenameResult r = [&] {
    // The first rename puts the report's heading in place, before any picture.
    FileFault refuse(FileCall::Rename, 3, EACCES);
    return Run();
  }();
  EXPECT_NE(r.error.find("SMITH 1932-2-15JAN2004.jpg"), std::string::npos);
  EXPECT_EQ(pvtest::ReadBytes(photos / "AB1234-SMITH_1932-1-20040115.jpg"), kJpeg);
  EXPECT_EQ(pvtest::ReadBytes(photos / "SMITH 1932-2-15JAN2004.jpg"), kJpeg);
  // The report as far as it got.
  EXPECT_NE(pvtest::ReadBytes(dir / "job_Ren.txt").find("AB1234-SMITH_1932-1-20040115.jpg"),
            std::string::npos);
}

// --- Without a project -----------------------------------------------------------

class RenameWithoutProject : public WebTest {
 protected:
  void SetUp() override {
    WebTest::SetUp();
    photos = pvtest::MakeTempDir("renwodes");
  }
  void TearDown() override {
    fs::remove_all(photos);
    WebTest::TearDown();
  }
  void Photos(const std::vector<std::string>& names) {
    for (const std::string& n : names) pvtest::WriteBytes(photos / n, kJpeg);
  }
  // The file's creation date as yyyymmdd: its birth time where the file
  // system keeps one, else its modification time.
  std::string Created(const std::string& name) {
    struct statx stx{};
    EXPECT_EQ(statx(AT_FDCWD, (photos / name).c_str(), 0, STATX_BTIME | STATX_MTIME, &stx), 0);
    const std::time_t t = (stx.stx_mask & STATX_BTIME) ? stx.stx_btime.tv_sec : stx.stx_mtime.tv_sec;
    std::tm local{};
    localtime_r(&t, &local);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y%m%d", &local);
    return buf;
  }
  void SetModified(const std::string& name, int year, int month, int day) {
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = 12;
    const timespec times[2] = {{mktime(&when), 0}, {mktime(&when), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (photos / name).c_str(), times, 0), 0);
  }
  fs::path photos;
};

TEST_F(RenameWithoutProject, NamesReadFromTheFileNames) {
  stub.route("/CORS-Proxy/neighbors41/discrep_for_one",
             {{.body = "<TABLE>\r\n<TR><TD>DESIGNATION</TD><TD>SMITH 1932</TD></TR>\r\n</TABLE>"},
              {.body = "<TABLE>\r\n<TR><TD>DESIGNATION</TD><TD>A/B\x01 7</TD></TR>\r\n</TABLE>"},
              {.body = "<TABLE></TABLE>"}});
  Start();
  Photos({"AB1234 SMITH 1932 CU.JPG", "AB1234CU.JPG", "EF0001OV.JPG", "GH0002CU.JPG",
          "IMG_0001.JPG", "CD5678-JONES-1-15JAN04.JPG", "AB1234-SMITH-1-20040115.jpeg",
          "AB1234 SMITH.bmp", "notes.txt", "~AB1234 SMITH CU.JPG",
          "AB1234-SMITH_1932-1-20040115.jpg"});
  SetModified("AB1234CU.JPG", 2005, 6, 7);
  const std::string createdAB = Created("AB1234CU.JPG");
  const std::string createdEF = Created("EF0001OV.JPG");
  int progress = 0;
  const PhotoRenameResult r =
      RenamePhotosWithoutProject(photos.string(), &FetchPhotoDesignation, [&] { ++progress; });
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.reportPath, (photos / "Photo_Rename_Report.txt").string());
  std::vector<std::string> expected = {
      // 1932 passes the date check, CU gives kind 1.
      "AB1234-SMITH_1932-1-19320101.jpg",
      // The designation from the service, the date from the file.
      "AB1234-SMITH_1932-1-" + createdAB + ".jpg",
      // "/" and control characters of a designation become "_".
      "EF0001-A_B__7-2-" + createdEF + ".jpg",
      // A month-name piece that is not nine characters long: the zero date.
      "CD5678-JONES-1-18991230.jpg",
      // No designation from the service, no PID: set aside with "~".
      "GH0002CU.JPG~", "IMG_0001.JPG~",
      // Untouched: other extensions, the rename form, a leading "~".
      "AB1234-SMITH-1-20040115.jpeg", "AB1234 SMITH.bmp", "notes.txt", "~AB1234 SMITH CU.JPG",
      "AB1234-SMITH_1932-1-20040115.jpg", "Photo_Rename_Report.txt"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(NamesIn(photos), expected);
  for (const std::string& n : expected) {
    if (n == "Photo_Rename_Report.txt") continue;
    EXPECT_EQ(pvtest::ReadBytes(photos / n), kJpeg) << n;
  }
  EXPECT_EQ(progress, 9);

  const std::vector<std::string> lines = LinesOf(pvtest::ReadBytes(r.reportPath));
  EXPECT_EQ(lines[0], std::string("OLD FILENAME") + std::string(37, ' ') + "NEW FILENAME" +
                          std::string(38, ' ') + "D/R DATE  PHOTO DT");
  const std::string line = LineOf(r.report, "AB1234 SMITH 1932 CU.JPG");
  EXPECT_EQ(line, "AB1234 SMITH 1932 CU.JPG" + std::string(25, ' ') +
                      "AB1234-SMITH_1932-1-19320101.jpg" + std::string(28, ' ') + "19320101");
  EXPECT_EQ(std::vector<std::string>(lines.end() - 7, lines.end()),
            (std::vector<std::string>{"", " 4 Photos renamed.", "", "GH0002CU.JPG~", "IMG_0001.JPG~",
                                      "", " 2 Photos were not renamed properly."}));
  ASSERT_EQ(stub.requests().size(), 3u);
  EXPECT_EQ(stub.requests()[0].params,
            (std::vector<std::pair<std::string, std::string>>{{"PID", "AB1234"}}));
}

TEST_F(RenameWithoutProject, ClashesAndRefusalsLoseNoFile) {
  // A failed service leaves the designation empty: "~".
  stub.route("/CORS-Proxy/neighbors41/discrep_for_one", {{.status = 500, .body = "down"}});
  Start();
  Photos({"AB1234 SMITH 2005 CU.JPG", "ab1234-smith_2005-1-20050101.JPG.keep", "IMG_1.JPG",
          "IMG_1.JPG~", "XY0001CU.JPG", "-----.JPG"});
  // Taken already in another letter case.
  fs::rename(photos / "ab1234-smith_2005-1-20050101.JPG.keep",
             photos / "ab1234-smith_2005-1-20050101.JPG");
  const PhotoRenameResult r = RenamePhotosWithoutProject(photos.string(), &FetchPhotoDesignation);
  ASSERT_EQ(r.error, "");
  for (const char* kept : {"AB1234 SMITH 2005 CU.JPG", "ab1234-smith_2005-1-20050101.JPG",
                           "IMG_1.JPG", "IMG_1.JPG~",
                           "XY0001CU.JPG~", "-----.JPG~"})
    EXPECT_EQ(pvtest::ReadBytes(photos / kept), kJpeg) << kept;
  EXPECT_NE(r.report.find("IMG_1.JPG (IMG_1.JPG~ exists)"), std::string::npos);
  EXPECT_NE(r.report.find("AB1234 SMITH 2005 CU.JPG (AB1234-SMITH_2005-1-20050101.jpg exists)"),
            std::string::npos);
  EXPECT_NE(r.report.find(" 0 Photos renamed."), std::string::npos);
  EXPECT_NE(r.report.find(" 4 Photos were not renamed properly."), std::string::npos);
}

// Where a name's date stands: a month name counts only between digits
// ("15JAN2026"). "MAR" inside WALK_MARK_8 was once read as a month: the
// designation was lost and the date became the zero date.
TEST_F(RenameWithoutProject, AMonthNameCountsOnlyInTheDate) {
  Start();
  struct Case {
    const char* name;
    std::string renamed;  // "" : the file's creation date goes in its place
  } cases[] = {
      {"AB1238-WALK_MARK_8-3N-15JAN2026.jpg", "AB1238-WALK_MARK_8-3N-20260115.jpg"},
      // No date: the file's own.
      {"AB1239-2-SUMMARY_MARK.jpg", "AB1239-SUMMARY_MARK-2-"},
      // Two dates: the first is the date, neither is the designation.
      {"AB1241-DECK_MARK-1-15JAN2026-16FEB2026.jpg", "AB1241-DECK_MARK-1-20260115.jpg"},
  };
  std::vector<std::string> names;
  for (const Case& c : cases) names.push_back(c.name);
  Photos(names);
  std::vector<std::string> expected = {"Photo_Rename_Report.txt"};
  for (const Case& c : cases)
    expected.push_back(c.renamed.back() == '-' ? c.renamed + Created(c.name) + ".jpg" : c.renamed);
  const PhotoRenameResult r = RenamePhotosWithoutProject(photos.string(), &FetchPhotoDesignation);
  ASSERT_EQ(r.error, "");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(NamesIn(photos), expected);
  EXPECT_TRUE(stub.requests().empty());
  EXPECT_NE(r.report.find(" 3 Photos renamed."), std::string::npos) << r.report;
}

TEST_F(RenameWithoutProject, ARefusedRenameStopsTheCommand) {
  Photos({"IMG_2.JPG"});
  const PhotoRenameResult r = [&] {
    // The first rename puts the report's heading in place, before any picture.
    FileFault refuse(FileCall::Rename, 2, EACCES);
    return RenamePhotosWithoutProject(photos.string(), {});
  }();
  EXPECT_NE(r.error.find("IMG_2.JPG"), std::string::npos);
  EXPECT_EQ(pvtest::ReadBytes(photos / "IMG_2.JPG"), kJpeg);
}

}  // namespace photorename_test
