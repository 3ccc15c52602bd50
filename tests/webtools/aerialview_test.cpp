// The aerial view on real project files: the page of datasheets and the KML
// document byte for byte where the layout is fixed, the marks in list
// order, photo links from the photo folder, a blank-SSN mark, the camera,
// failures that leave the old files whole, and the files read back by
// xmllint and gpsbabel.
#include <QProcess>
#include <filesystem>
#include <unistd.h>

#include "datasheet/datasheetcoords.h"
#include "datasheet/datasheetwriter.h"
#include "platform/fileops.h"
#include "store/maintenance.h"
#include "webtools/aerialview.h"
#include "webtoolsfixture.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> AerialLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
    lines.push_back(text.substr(from, at - from));
  return lines;
}

std::size_t AerialCount(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
  return n;
}

}  // namespace

class AerialViewTest : public WebToolsTest {
 protected:
  void SetUp() override {
    WebToolsTest::SetUp();
    options.agencyHost = "https://agency.example";
    options.localPage = AerialPagePath();
    kml = (dir / "job.kml").string();
  }
  static DescRecord AerialMark(const std::string& ssn, const std::string& pid, const std::string& desig,
                        const std::string& lat, const std::string& lon, const std::string& ortho) {
    DescRecord r = Mark(ssn, pid, desig);
    r.LatHemi = "N";
    r.Latitude = lat;
    r.LonHemi = "W";
    r.Longitude = lon;
    r.OrthoHeight = ortho;
    r.HOrder = "1";
    r.VOrder = "2";
    r.HDatum = "83";
    return r;
  }
  std::string Page() const { return pvtest::ReadBytes(AerialPagePath()); }
  // The block the datasheet writer gives for the project's mark `ssn`.
  std::vector<std::string> Block(int ssn) {
    int16_t flag = 1;
    ReadDescRecord(project, flag, ssn);
    EXPECT_EQ(flag, 0);
    DatasheetLineList list;
    DatasheetProjectScope scope(project);
    EXPECT_EQ(WriteDatasheet(AerialAnchor(ssn), list), "");
    return list.lines;
  }

  KmlOptions options;
  std::string kml;
};

TEST_F(AerialViewTest, PageAndDocumentOfTwoMarks) {
  WriteProject({AerialMark("0012", "AB1235", "ALPHA", "394512.50000", "0770203.00000", "120.5"),
                AerialMark("0007", "AB1234", "ZULU", "394612.50000", "0770303.00000", "98.25")});
  const std::vector<std::string> block7 = Block(7), block12 = Block(12);
  ASSERT_FALSE(block7.empty());
  // After the block's "1" line every line carries the anchor.
  EXPECT_EQ(block7[0], "1");
  for (std::size_t i = 1; i < block7.size(); ++i) EXPECT_EQ(block7[i].substr(0, 7), " 0007--") << block7[i];

  const AerialRun r = AerialViewAll(project, false, options);
  ASSERT_TRUE(r.ok) << r.runtimeError << r.placemarkError;
  EXPECT_EQ(r.openPath, kml);

  // The page: head, body, the marks in SSN order, each under its anchor.
  std::vector<std::string> expected = {
      "<!DOCTYPE html",
      "  PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\"",
      "   \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">",
      "<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en-US\" xml:lang=\"en-US\">",
      "<head>",
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\" />",
      "</head>",
      "<body>",
      "<a name=\"0007--\"></a>",
      "<pre>"};
  expected.insert(expected.end(), block7.begin(), block7.end());
  expected.insert(expected.end(), {"</pre>", "<a name=\"0012--\"></a>", "<pre>"});
  expected.insert(expected.end(), block12.begin(), block12.end());
  expected.insert(expected.end(), {"</pre>", "</body>", "</html>"});
  const std::string page = Page();
  EXPECT_EQ(AerialLines(page), expected);
  EXPECT_EQ(page.substr(page.size() - 2), "\r\n");

  // The document: head, camera on the mean position at the highest height
  // + 5000, the placemarks in mode Both in the same order, the end.
  const std::string doc = pvtest::ReadBytes(kml);
  std::string head;
  WriteKmlHeader(head);
  ASSERT_EQ(doc.substr(0, head.size()), head);
  std::vector<std::string> rest = AerialLines(doc.substr(head.size()));
  ASSERT_GE(rest.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(rest.begin(), rest.begin() + 7),
            (std::vector<std::string>{"  <LookAt id=\"ID\">", "    <longitude>-77.0425</longitude>",
                                      "    <latitude>39.7618055555556</latitude>",
                                      "    <altitude>5120.5</altitude>", "    <heading>0</heading>",
                                      "    <tilt>0</tilt>", "  </LookAt>"}));
  EXPECT_LT(doc.find("<name>ZULU</name>"), doc.find("<name>ALPHA</name>"));
  EXPECT_NE(doc.find("      <a href=\"" + AerialPagePath() + "#0007--\">0007--</a></font>\r\n"),
            std::string::npos);
  EXPECT_NE(doc.find("      QZV -\r\n      <a href=\"https://agency.example/cgi-bin/ds_mark.prl?PidBox=AB1235\">"),
            std::string::npos);
  EXPECT_EQ(rest[rest.size() - 2], "</Document>");
  EXPECT_EQ(rest.back(), "</kml>");
  EXPECT_EQ(AerialCount(doc, "<Placemark>"), 2u);

  // By designation the list order changes both files.
  const AerialRun byName = AerialViewAll(project, true, options);
  ASSERT_TRUE(byName.ok);
  EXPECT_LT(Page().find("0012--"), Page().find("0007--"));
  const std::string doc2 = pvtest::ReadBytes(kml);
  EXPECT_LT(doc2.find("ALPHA"), doc2.find("ZULU"));
}

TEST_F(AerialViewTest, BlankSsnMarkHasABlockButNoPlacemark) {
  WriteProject({AerialMark("0003", "AB1234", "ALPHA", "394512.50000", "0770203.00000", "10"),
                AerialMark("    ", "AB1239", "NO NUMBER", "394612.50000", "0770303.00000", "20")});
  const AerialRun r = AerialViewAll(project, false, options);
  ASSERT_TRUE(r.ok) << r.runtimeError;
  EXPECT_NE(Page().find("<a name=\"0000--\"></a>\r\n<pre>\r\n1\r\n 0000-- ***"), std::string::npos);
  const std::string doc = pvtest::ReadBytes(kml);
  EXPECT_EQ(AerialCount(doc, "<Placemark>"), 1u);
  EXPECT_EQ(doc.find("NO NUMBER"), std::string::npos);
}

TEST_F(AerialViewTest, PhotoLinksFromThePhotoFolderListedOnce) {
  WriteProject({AerialMark("0003", "AB1234", "SMITH 1934", "394512.50000", "0770203.00000", "10"),
                AerialMark("0004", "AB1299", "JONES", "394612.50000", "0770303.00000", "20")});
  const fs::path photos = dir / "photos";
  fs::create_directories(photos);
  for (const char* name : {"AB1234-SMITH_1934-1-20040115.jpg", "SMITH_1934-3NE-20040115.jpg",
                           "ab1234-smith_1934-2-20040115.JPG", "OTHER-1-20040115.jpg"})
    pvtest::WriteBytes(photos / name, "x");
  strPhotoDir = photos.string();
  const AerialRun r = AerialViewAll(project, false, options);
  ASSERT_TRUE(r.ok) << r.runtimeError;
  const std::string doc = pvtest::ReadBytes(kml);
  const std::string first = doc.substr(0, doc.find("</Placemark>"));
  EXPECT_NE(first.find("<img src=\"" + photos.string() + "/AB1234-SMITH_1934-1-20040115.jpg\" /></p>"),
            std::string::npos);
  EXPECT_NE(first.find("<img src=\"" + photos.string() + "/SMITH_1934-3NE-20040115.jpg\" /></p>"),
            std::string::npos);
  // Photo 2 must be a .jpg in any letter case, as the finder reads it.
  EXPECT_NE(first.find("-2-20040115.JPG"), std::string::npos);
  EXPECT_EQ(AerialCount(doc, "<img src="), 3u);

  // A missing photo folder gives placemarks without photos.
  strPhotoDir = (dir / "gone").string();
  ASSERT_TRUE(AerialViewAll(project, false, options).ok);
  EXPECT_EQ(AerialCount(pvtest::ReadBytes(kml), "<img src="), 0u);
}

// The photo folder kept in another case than the disk's ("photos" for
// "Photos"): the links the other program follows name the folder as the
// disk spells it.
TEST_F(AerialViewTest, PhotoLinksSpellTheFolderAsTheDiskDoes) {
  WriteProject({AerialMark("0003", "AB1234", "SMITH", "394512.50000", "0770203.00000", "10")});
  const fs::path photos = dir / "Photos";
  fs::create_directories(photos);
  pvtest::WriteBytes(photos / "ab1234-1-smith.JPG", "x");
  strPhotoDir = (dir / "photos").string() + "/";
  const AerialRun r = AerialViewAll(project, false, options);
  ASSERT_TRUE(r.ok) << r.runtimeError;
  const std::string doc = pvtest::ReadBytes(kml);
  EXPECT_NE(doc.find("<img src=\"" + photos.string() + "/ab1234-1-smith.JPG\" /></p>"), std::string::npos) << doc;
  EXPECT_EQ(doc.find("/photos/"), std::string::npos);
}

TEST_F(AerialViewTest, FailuresLeaveTheOldFilesWhole) {
  // No mark with a position: nothing is written.
  WriteProject({AerialMark("0003", "AB1234", "ALPHA", "", "", "10")});
  pvtest::WriteBytes(kml, "old kml");
  pvtest::WriteBytes(AerialPagePath(), "old page");
  AerialRun r = AerialViewAll(project, false, options);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.runtimeError, kMsgNoPositionedMark);
  EXPECT_EQ(pvtest::ReadBytes(kml), "old kml");
  EXPECT_EQ(Page(), "old page");

  // A mark whose position is no angle: the page is written whole, the KML
  // is not (the old one stays) and nothing is to be opened.
  WriteProject({AerialMark("0003", "AB1234", "ALPHA", "394512.50000", "0770203.00000", "10"),
                AerialMark("0004", "AB1235", "BETA", "39#512", "0770203.00000", "10")});
  r = AerialViewAll(project, false, options);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.placemarkError, "SSN 0004 BETA: <*** Invalid angle - 39#512 ***>");
  EXPECT_EQ(r.runtimeError, "");
  EXPECT_EQ(r.openPath, "");
  EXPECT_EQ(pvtest::ReadBytes(kml), "old kml");
  EXPECT_NE(Page().find("<a name=\"0004--\"></a>"), std::string::npos);

  // A scratch folder that cannot be written: the failure, the old page.
  WriteProject({AerialMark("0003", "AB1234", "ALPHA", "394512.50000", "0770203.00000", "10")});
  pvtest::WriteBytes(AerialPagePath(), "old page");
  fs::permissions(ScratchFolder(), fs::perms::owner_write, fs::perm_options::remove);
  if (geteuid() != 0) {
    r = AerialViewAll(project, false, options);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.runtimeError, "");
    EXPECT_EQ(Page(), "old page");
    EXPECT_EQ(pvtest::ReadBytes(kml), "old kml");
  }
  fs::permissions(ScratchFolder(), fs::perms::owner_write, fs::perm_options::add);
  // The same through the replacement's fault seam (root writes anyway).
  SetReplaceFailHook([](std::string_view step) { return step == "write" ? "Permission denied" : ""; });
  r = AerialViewAll(project, false, options);
  SetReplaceFailHook({});
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.runtimeError.find("Permission denied"), std::string::npos) << r.runtimeError;
  EXPECT_EQ(Page(), "old page");
  EXPECT_EQ(pvtest::ReadBytes(kml), "old kml");

  // No project open.
  r = AerialViewAll("", false, options);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.runtimeError, "");
}

TEST_F(AerialViewTest, MarkupAndSectionEndsKeepBothFilesWellFormed) {
  DescRecord odd = AerialMark("0005", "AB1234", "A & B <1>", "394512.50000", "0770203.00000", "10");
  odd.Stamping = "X]]>Y <b>";
  odd.NewText = "SET IN A ROCK ]]> & <NOT> A TAG";
  odd.HOrder = "5";
  odd.Condition = "G";
  odd.SurfType = "W ";
  WriteProject({odd, AerialMark("0006", "AB1235", "PLAIN", "384512.25000", "0760203.75000", "10")});
  const AerialRun r = AerialViewAll(project, false, options);
  ASSERT_TRUE(r.ok) << r.runtimeError;
  const std::string doc = pvtest::ReadBytes(kml);
  EXPECT_NE(doc.find("<name>A &amp; B &lt;1&gt;</name>"), std::string::npos);
  EXPECT_NE(doc.find("<styleUrl>#RedDot</styleUrl>"), std::string::npos);
  // The page shows the text as it is, with no markup of its own.
  EXPECT_NE(Page().find("]]&gt; &amp; &lt;NOT&gt; A TAG"), std::string::npos);

  for (const std::string& file : {kml, AerialPagePath()}) {
    const int rc = QProcess::execute("xmllint", {"--noout", QString::fromStdString(file)});
    if (rc < 0) GTEST_SKIP() << "xmllint is not installed";
    EXPECT_EQ(rc, 0) << file << " is not well-formed";
  }

  // gpsbabel reads the two positions back.
  QProcess babel;
  babel.start("gpsbabel", {"-i", "kml", "-f", QString::fromStdString(kml), "-o", "unicsv", "-F", "-"});
  if (!babel.waitForFinished(20000)) GTEST_SKIP() << "gpsbabel is not installed";
  const std::string csv = babel.readAllStandardOutput().toStdString();
  EXPECT_NE(csv.find("39.753472,-77.034167"), std::string::npos) << csv;
  EXPECT_NE(csv.find("38.753403,-76.034375"), std::string::npos) << csv;
}
