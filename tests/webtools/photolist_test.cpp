// Database photos against the local service: the photo list page read into
// pick-list entries, the download to Temp.jpg and the project's photo report
// in Temp.txt.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "store/headerrecord.h"
#include "webtools/photolist.h"
#include "webtoolsfixture.h"

namespace fs = std::filesystem;

namespace photolist_test {

// A list page as the service writes it: each photo a table row whose
// caption is two lines below its link.
std::string ListPage(const std::vector<std::pair<std::string, std::string>>& photos) {
  std::string page = "<HTML><BODY><TABLE>\r\n";
  for (const auto& [iid, caption] : photos) {
    page += "<TD><a href=\"get_image.prl?PROCESSING=get_image&IID=" + iid + "\">\r\n";
    page += "<IMG SRC=\"thumb\"></A></TD>\r\n";
    // The caption's own closing tag ends its line, so a reader has a tag to cut the caption at.
    page += caption + "</TD>\r\n";
  }
  return page + "</TABLE></BODY></HTML>\r\n";
}

// One page is followed through the three steps: ReadPhotoList, then PhotoListEntries, then
// SplitPhotoListEntry on the first entry.
TEST(PhotoListPage, EntriesAreCaptionsOfFiftyThenTheIdentifier) {
  const std::string page = ListPage({{"101", "  Close-up of disk "},
                                     {"102", "   "},
                                     {"103", std::string(60, 'C')},
                                     {"104", "Looking north<BR>more"}});
  const std::vector<DatabasePhoto> photos = ReadPhotoList(page);
  // Reading keeps all four photos, the blank caption included. The blank one goes only when the
  // entries are built.
  ASSERT_EQ(photos.size(), 4u);
  EXPECT_EQ(photos[0].iid, "101");
  EXPECT_EQ(photos[3].caption, "Looking north");
  const std::vector<std::string> entries = PhotoListEntries(photos);
  ASSERT_EQ(entries.size(), 3u);  // the blank caption is dropped
  // "Close-up of disk" has 16 characters once trimmed, so 34 blanks bring it to 50 and the
  // identifier starts right after them.
  EXPECT_EQ(entries[0], "Close-up of disk" + std::string(34, ' ') + "101");
  // The caption of 60 is cut to 50, leaving no blank between it and the identifier. The split
  // therefore has to go by position, not by a separator.
  EXPECT_EQ(entries[1], std::string(50, 'C') + "103");
  std::string caption, iid;
  SplitPhotoListEntry(entries[0], caption, iid);
  EXPECT_EQ(caption, "Close-up of disk");
  EXPECT_EQ(iid, "101");
  // A lower-case link line starts an entry too; no caption line: empty.
  EXPECT_EQ(ReadPhotoList("<td><a href=x?IID=7\">").at(0).caption, "");
  // A page without a link gives an empty list, not an error.
  EXPECT_TRUE(ReadPhotoList("No images found").empty());
}

class DatabasePhotos : public WebToolsTest {
 protected:
  // A test may have written just one of the two files, or neither. fs::remove returns false for a
  // missing file, so no check is needed.
  void TearDown() override {
    fs::remove(ScratchFolder() / "Temp.jpg");
    fs::remove(ScratchFolder() / "Temp.txt");
    WebToolsTest::TearDown();
  }
};

TEST_F(DatabasePhotos, ADownloadReplacesTempJpgOnlyWhenWhole) {
  // The replies are used in order, one per download. The length 8 counts FF D8, the four letters
  // and FF D9.
  stub.route("/cgi-bin/get_image.prl", {{.body = std::string("\xFF\xD8jpeg\xFF\xD9", 8)},
                                        {.status = 500, .body = "Internal error"},
                                        {.body = "half a picture", .cut = true}});
  Start();
  std::string path;
  ASSERT_EQ(DownloadDatabasePhoto("A&B=1", path), "");
  EXPECT_EQ(path, (ScratchFolder() / "Temp.jpg").string());
  EXPECT_EQ(pvtest::ReadBytes(path), std::string("\xFF\xD8jpeg\xFF\xD9", 8));
  // The identifier is one escaped query value.
  EXPECT_EQ(stub.requests()[0].params,
            (std::vector<std::pair<std::string, std::string>>{{"PROCESSING", "get_image"},
                                                              {"IID", "A&B=1"}}));
  // The first pass meets the HTTP error, the second the transfer that breaks off. Both clear the
  // path, while the picture of the first download stays on disk unchanged.
  for (int failing = 0; failing < 2; ++failing) {
    EXPECT_NE(DownloadDatabasePhoto("2", path), "");
    EXPECT_EQ(path, "");
    EXPECT_EQ(pvtest::ReadBytes(ScratchFolder() / "Temp.jpg"), std::string("\xFF\xD8jpeg\xFF\xD9", 8));
  }
}

// Only three of the four marks have a PID, so the three replies go to 0001, 0003 and 0004.
TEST_F(DatabasePhotos, TheReportListsTheCaptionsOfMarksWithPhotos) {
  stub.route("/cgi-bin/get_image.prl",
             {{.body = ListPage({{"11", "Disk"}, {"12", " "}, {"13", "  Overview<B>"}})},
              {.body = "<HTML>No images for this PID</HTML>"},
              {.status = 500, .body = "Internal error"}});
  Start();
  DescRecord header;
  ClearRecord(header);
  header.SSN = "0000";
  // The title prints these fields as GPS1234/7: the blanks around 1234 are trimmed and 0007 loses
  // its leading zeros.
  std::string text = std::string(34, ' ') + "GPS" + "  1234  " + "0007";
  header.NewText = text;
  std::vector<DescRecord> marks = {Mark("0001", "AB1234", "ONE"), Mark("0002", "      ", "NO PID"),
                                   Mark("0003", "CD5678", "TWO"), Mark("0004", "EF9012", "THREE")};
  // The header goes first, which makes the marks records 2 to 5.
  std::string bytes(RecordBytes(header));
  for (const DescRecord& m : marks) bytes += std::string(RecordBytes(m));
  pvtest::WriteBytes(project, bytes);
  // The time of day is a fraction of a day: 13:05:09 is 47109 seconds, and 47109 / 86400 is about
  // 0.545.
  const double now = DateSerial(2004, 3, 20) + (13 * 3600 + 5 * 60 + 9) / 86400.0;
  std::vector<long> progress;
  std::string report, path;
  ASSERT_EQ(WritePhotoReport(project, now, [&](long r, long n) { progress.push_back(r * 100 + n); },
                             report, path),
            "");
  // Here a caption keeps its leading blanks: "  Overview" gets three more and stands five in.
  // Marks without a photo, and the one whose request failed, get no heading.
  EXPECT_EQ(report,
            "       Photos in IDB for all PIDs GPS1234/7 13:05:09 Sat 20 March 2004\r\n"
            "\r\n"
            "AB1234\r\n"
            "   Disk\r\n"
            "     Overview\r\n");
  EXPECT_EQ(pvtest::ReadBytes(path), report);
  EXPECT_EQ(path, (ScratchFolder() / "Temp.txt").string());
  // Each value packs r * 100 + n, so 205 is record 2 of 5. The mark without a PID is counted too.
  EXPECT_EQ(progress, (std::vector<long>{205, 305, 405, 505}));
  ASSERT_EQ(stub.requests().size(), 3u);
  EXPECT_EQ(stub.requests()[2].params,
            (std::vector<std::pair<std::string, std::string>>{{"PROCESSING", "list"}, {"PID", "EF9012"}}));
}

TEST_F(DatabasePhotos, WithoutPidsTheReportIsItsTwoHeaderLines) {
  Start();
  WriteProject({Mark("0001", "", "ONE"), Mark("0002", "", "TWO")});
  std::string report, path;
  ASSERT_EQ(WritePhotoReport(project, DateSerial(2001, 1, 2), {}, report, path), "");
  // DateSerial gives a whole day, hence midnight in the title.
  EXPECT_EQ(report, "       Photos in IDB for all PIDs /0 00:00:00 Tue 02 January 2001\r\n\r\n");
  EXPECT_TRUE(stub.requests().empty());
}

}  // namespace photolist_test
