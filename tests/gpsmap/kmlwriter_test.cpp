// The KML writer pieces byte for byte: the head with its 33 styles, the
// camera, the placemark in its three link modes, the style choice, the
// shift and hemisphere arithmetic, the degree-minute-second display texts,
// and texts that would break the document (markup, "]]>", bytes above 127,
// NULs, quotes in paths).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gpsmap/kmlwriter.h"

namespace {

const std::string kKmlDeg = "\xC2\xB0";  // the degree sign in UTF-8

KmlOptions KmlTestOptions() {
  KmlOptions o;
  o.agencyHost = "https://agency.example";
  o.localPage = "/scratch/Pilvor.htm";
  return o;
}

KmlPlacemark KmlTestMark() {
  KmlPlacemark m;
  m.PID = "AB1234";
  m.Name = "BM 12";
  m.latHemi = "N";
  m.latitude = "394512.50000";
  m.lonHemi = "W";
  m.longitude = "0770203.00000";
  m.StyleCode1 = "1";
  m.StyleCode2 = "2";
  m.LinkMode = "Web";
  m.Anchor = "0007--";
  m.MarkType = "DD";
  m.Setting = "66";
  m.Stamping = "BM 12 1953";
  m.Condition = "G";
  return m;
}

std::string KmlPlace(const KmlPlacemark& m, const KmlOptions& o = KmlTestOptions()) {
  std::string out, err;
  WriteKmlPlacemark(out, m, o, err);
  EXPECT_EQ(err, "");
  return out;
}

std::vector<std::string> KmlLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
    lines.push_back(text.substr(from, at - from));
  EXPECT_EQ(from, text.size()) << "text after the last CR LF";
  return lines;
}

std::string KmlCoordinates(const std::string& placemark) {
  const std::size_t a = placemark.find("<coordinates>") + 13;
  return placemark.substr(a, placemark.find("</coordinates>") - a);
}

}  // namespace

TEST(KmlWriter, WebPlacemarkByteForByte) {
  const std::string expected =
      "  <Placemark>\r\n"
      "    <name>BM 12</name>\r\n"
      "    <description>\r\n"
      "      <![CDATA[\r\n"
      "      <p><font face=\"Courier New\"><b>PID - AB1234</p>\r\n"
      "      <p>Lat 39" + kKmlDeg + "45'12.50000\"<br>Lon 077" + kKmlDeg +
      "02'03.00000\"<br>Mark Type-DD<br>Setting-66<br>Stamping-BM 12 1953<br>Cond-G</b></p>\r\n"
      "      <a href=\"https://agency.example/cgi-bin/ds_mark.prl?PidBox=AB1234\">DATASHEET</a>\r\n"
      "      <br>\r\n"
      "      <a href=\"https://agency.example/CORS-Proxy/piddesc/getdesc?pid=AB1234\">DESCRIPTION</a></font>\r\n"
      "]]>\r\n"
      "    </description>\r\n"
      "    <styleUrl>#BluTri</styleUrl>\r\n"
      "    <Point>\r\n"
      "      <coordinates>-77.0341666666667,39.7534722222222</coordinates>\r\n"
      "    </Point>\r\n"
      "  </Placemark>\r\n";
  EXPECT_EQ(KmlPlace(KmlTestMark()), expected);
}

TEST(KmlWriter, LocalAndBothModes) {
  KmlPlacemark m = KmlTestMark();
  m.LinkMode = "Local";
  m.Photos = {"/photos/AB1234-BM_12-1-20040115.jpg", "  ", ""};
  EXPECT_EQ(KmlLines(KmlPlace(m)),
            (std::vector<std::string>{
                "  <Placemark>", "    <name>BM 12</name>",
                "    <description>      <![CDATA[",
                "      <p><font face=\"Courier New\"><b>PID - AB1234</p>",
                "      <p>Lat 39" + kKmlDeg + "45'12.50000\"<br>Lon 077" + kKmlDeg + "02'03.00000\"</b></p>",
                "      <p>", "      <img src=\"/photos/AB1234-BM_12-1-20040115.jpg\" /></p>",
                "      <a href=\"/scratch/Pilvor.htm#0007--\">0007--</a></font>]]>",
                "    </description>", "    <styleUrl>#BluTri</styleUrl>", "    <Point>",
                "      <coordinates>-77.0341666666667,39.7534722222222</coordinates>",
                "    </Point>", "  </Placemark>"}));

  m.LinkMode = "Both";
  m.Photos = {};
  const std::vector<std::string> both = KmlLines(KmlPlace(m));
  ASSERT_EQ(both.size(), 17u);
  EXPECT_EQ(std::vector<std::string>(both.begin() + 2, both.begin() + 11),
            (std::vector<std::string>{
                "    <description>", "      <![CDATA[",
                "      <p><font face=\"Courier New\"><b>PID - AB1234</p>",
                "      <p>Lat 39" + kKmlDeg + "45'12.50000\"<br>Lon 077" + kKmlDeg + "02'03.00000\"</b></p>",
                "      QZV -",
                "      <a href=\"https://agency.example/cgi-bin/ds_mark.prl?PidBox=AB1234\">DATASHEET</a>",
                "      <br>FILE - ", "      <a href=\"/scratch/Pilvor.htm#0007--\">0007--</a></font>",
                "      ]]>"}));

  // A PID of blanks: mode Both keeps the description without the QZV line
  // and the datasheet link, mode Web writes none.
  m.PID = "      ";
  const std::string blankPid = KmlPlace(m);
  EXPECT_NE(blankPid.find("<b>PID -       </p>"), std::string::npos);
  EXPECT_EQ(blankPid.find("QZV"), std::string::npos);
  EXPECT_EQ(blankPid.find("DATASHEET"), std::string::npos);
  m.LinkMode = "Web";
  EXPECT_EQ(KmlPlace(m).find("<description>"), std::string::npos);
  // The mode is compared exactly.
  m = KmlTestMark();
  m.LinkMode = "web";
  EXPECT_EQ(KmlPlace(m).find("<description>"), std::string::npos);
}

// Without an agency host the placemark has no link to the agency at all (a
// link of the path alone opened nothing): mode Web keeps its codes and closes
// its font, mode Both keeps the local page link; the command is told so.
TEST(KmlWriter, NoAgencyHostWritesNoAgencyLink) {
  KmlOptions o = KmlTestOptions();
  for (const char* host : {"", "   "}) {
    o.agencyHost = host;
    KmlPlacemark m = KmlTestMark();
    const std::string web = KmlPlace(m, o);
    EXPECT_EQ(web.find("href"), std::string::npos) << web;
    const std::vector<std::string> webLines = KmlLines(web);
    ASSERT_EQ(webLines.size(), 14u);
    EXPECT_EQ(std::vector<std::string>(webLines.begin() + 4, webLines.begin() + 10),
              (std::vector<std::string>{
                  "      <p><font face=\"Courier New\"><b>PID - AB1234</p>",
                  "      <p>Lat 39" + kKmlDeg + "45'12.50000\"<br>Lon 077" + kKmlDeg +
                      "02'03.00000\"<br>Mark Type-DD<br>Setting-66<br>Stamping-BM 12 1953<br>Cond-G</b></p>",
                  "      </font>", "]]>", "    </description>", "    <styleUrl>#BluTri</styleUrl>"}));
    EXPECT_TRUE(KmlLinksLeftOut(m, o));
    m.LinkMode = "Both";
    const std::vector<std::string> both = KmlLines(KmlPlace(m, o));
    ASSERT_EQ(both.size(), 15u);
    EXPECT_EQ(std::vector<std::string>(both.begin() + 5, both.begin() + 9),
              (std::vector<std::string>{
                  "      <p>Lat 39" + kKmlDeg + "45'12.50000\"<br>Lon 077" + kKmlDeg + "02'03.00000\"</b></p>",
                  "      <br>FILE - ", "      <a href=\"/scratch/Pilvor.htm#0007--\">0007--</a></font>",
                  "      ]]>"}));
    EXPECT_TRUE(KmlLinksLeftOut(m, o));
    // Nothing was left out where no link was due.
    m.LinkMode = "Local";
    EXPECT_FALSE(KmlLinksLeftOut(m, o));
    m.LinkMode = "Both";
    m.PID = "      ";
    EXPECT_FALSE(KmlLinksLeftOut(m, o));
    m = KmlTestMark();
    m.Name = " ";
    EXPECT_FALSE(KmlLinksLeftOut(m, o));
  }
  EXPECT_FALSE(KmlLinksLeftOut(KmlTestMark(), KmlTestOptions()));
  EXPECT_EQ(KmlLinksNeedHostNotice(),
            "The placemarks were written without their datasheet links.\r\n"
            "The agency web host is not set. Enter it in Tools > Options > Web Hosts.");
}

TEST(KmlWriter, BlankNameHasNoDescription) {
  for (const char* mode : {"Web", "Local", "Both"}) {
    KmlPlacemark m = KmlTestMark();
    m.Name = std::string("   \0\0", 5);
    m.LinkMode = mode;
    const std::vector<std::string> lines = KmlLines(KmlPlace(m));
    ASSERT_EQ(lines.size(), 7u) << mode;
    EXPECT_EQ(lines[1], "    <name></name>");
    EXPECT_EQ(lines[2], "    <styleUrl>#BluTri</styleUrl>");
  }
}

TEST(KmlWriter, CoordinatesFromHemispheresAndShifts) {
  struct Case {
    const char *latHemi, *lat, *lonHemi, *lon, *shiftLat, *shiftLon, *expected;
  } cases[] = {
      {"N", "394512.50000", "W", "0770203.00000", "", "", "-77.0341666666667,39.7534722222222"},
      // A shift of 1.50" moves the latitude by 1.5/3600 degree.
      {"N", "394512.50000", "W", "0770203.00000", " 1.50", "", "-77.0341666666667,39.7538888888889"},
      // The shift goes on before the sign: a western shift moves further west.
      {"S", "394512.50000", "W", "0770203.00000", "", "3.6", "-77.0351666666667,-39.7534722222222"},
      {"N", "100000", "W", "1900000.00000", "", "", "170,10"},
      {"N", "100000", "E", "1850000.00000", "", "", "185,10"},
      // A western longitude beyond 180 degrees is written east of the
      // meridian and the shift goes on that distance, as the KML import
      // takes it off: 126 + 0.9/3600 (it was 126 - 0.9/3600).
      {"N", "100000", "W", "2340000.00000", "", "0.9", "126.00025,10"},
      // Non-numeric shift texts count 0. A hemisphere letter is read in
      // either case; a blank one is north and west, as an unread one was
      // everywhere else ("w" and " " came out east).
      {"N", "100000", "w", "0100000", "x", "abc", "-10,10"},
      {"s", "100000", "e", "0100000", "", "", "10,-10"},
      {" ", "100000", " ", "0100000", "", "", "-10,10"},
      // The other quarters with both shifts: each goes on away from the
      // equator and the meridian. -(12.5 + 1.5/3600), 151.2 + 3.6/3600.
      {"S", "123000", "E", "1511200", "1.5", "3.6", "151.201,-12.5004166666667"},
      {"N", "123000", "E", "1511200", "1.5", "3.6", "151.201,12.5004166666667"},
  };
  for (const Case& c : cases) {
    KmlPlacemark m = KmlTestMark();
    m.latHemi = c.latHemi;
    m.latitude = c.lat;
    m.lonHemi = c.lonHemi;
    m.longitude = c.lon;
    KmlOptions o = KmlTestOptions();
    o.shiftLat = c.shiftLat;
    o.shiftLon = c.shiftLon;
    EXPECT_EQ(KmlCoordinates(KmlPlace(m, o)), c.expected) << c.lat << " " << c.lon;
  }
}

TEST(KmlWriter, DisplayTextsAndTheirDecimals) {
  struct Case {
    const char *lat, *lon, *expected;
  } cases[] = {
      {"394512.12345", "0770203.00000",
       "Lat 39°45'12.12345\"<br>Lon 077°02'03.00000\""},
      // Six characters without a point: no decimals; seven give seven.
      {"394512", "0770203", "Lat 39°45'12\"<br>Lon 077°02'03.0000000\""},
      // Six decimals count as none, and the seconds carry into the minutes.
      {"394559.999996", "0770203.0", "Lat 39°46'00\"<br>Lon 077°02'03.0\""},
      // Blanks around the text are trimmed before the count.
      {"  394512.5  ", "0770203.00000", "Lat 39°45'12.5\"<br>Lon 077°02'03.00000\""},
  };
  for (const Case& c : cases) {
    KmlPlacemark m = KmlTestMark();
    m.latitude = c.lat;
    m.longitude = c.lon;
    // This source file is UTF-8: its degree signs are the writer's bytes.
    EXPECT_NE(KmlPlace(m).find(std::string("      <p>") + c.expected + "<br>Mark Type-"), std::string::npos)
        << c.lat;
  }
}

// The balloon's position says the side of the south and east marks; a
// north-west mark's reads as it always did.
TEST(KmlWriter, BalloonNamesTheSouthAndTheEast) {
  struct Case {
    const char *latHemi, *lonHemi, *expected;
  } cases[] = {
      {"N", "W", "Lat 12°30'00.50000\"<br>Lon 151°12'40.00000\"<br>"},
      {"S", "W", "Lat 12°30'00.50000\" S<br>Lon 151°12'40.00000\"<br>"},
      {"N", "E", "Lat 12°30'00.50000\"<br>Lon 151°12'40.00000\" E<br>"},
      {"s", "e", "Lat 12°30'00.50000\" S<br>Lon 151°12'40.00000\" E<br>"},
  };
  for (const Case& c : cases) {
    KmlPlacemark m = KmlTestMark();
    m.latHemi = c.latHemi;
    m.latitude = "123000.50000";
    m.lonHemi = c.lonHemi;
    m.longitude = "1511240.00000";
    EXPECT_NE(KmlPlace(m).find(std::string("      <p>") + c.expected + "Mark Type-"), std::string::npos)
        << c.latHemi << c.lonHemi;
    m.LinkMode = "Local";
    KmlOptions o = KmlTestOptions();
    o.positionText = KmlPositionText::AsGiven;
    const std::string given = std::string(c.expected).find(" S<") != std::string::npos ? "123000.50000 S" : "123000.50000";
    EXPECT_NE(KmlPlace(m, o).find("      <p>Lat " + given + "<br>Lon 1511240.00000"), std::string::npos)
        << c.latHemi << c.lonHemi;
  }
}

TEST(KmlWriter, LumbrateShowsTheTextsAsGiven) {
  KmlPlacemark m = KmlTestMark();
  m.latitude = " 394512.50 ";
  m.longitude = "0770203.00";
  KmlOptions o = KmlTestOptions();
  o.positionText = KmlPositionText::AsGiven;
  const std::string out = KmlPlace(m, o);
  EXPECT_NE(out.find("      <p>Lat 394512.50<br>Lon 0770203.00<br>Mark Type-"), std::string::npos);
  EXPECT_EQ(KmlCoordinates(out), "-77.0341666666667,39.7534722222222");
}

TEST(KmlWriter, BadAnglesWriteNothing) {
  struct Case {
    const char *lat, *lon, *error;
  } cases[] = {
      {"", "0770203.00000", "<*** Invalid angle -  ***>"},
      {"394512.50000", "077#0203.0", "<*** Invalid angle - 077#0203.0 ***>"},
      // Both wrong: the longitude's text.
      {"abc", "12", "<*** Invalid angle - 12 ***>"},
      {"397512.50000", "0770203.00000", "<*** Invalid minutes input (75) ***>"},
  };
  for (const Case& c : cases) {
    KmlPlacemark m = KmlTestMark();
    m.latitude = c.lat;
    m.longitude = c.lon;
    std::string out = "kept", err = "old";
    WriteKmlPlacemark(out, m, KmlTestOptions(), err);
    EXPECT_EQ(out, "kept") << c.lat << " " << c.lon;
    EXPECT_EQ(err, c.error);
  }
  // NULs in a never-written position field read as blanks.
  KmlPlacemark m = KmlTestMark();
  m.latitude = std::string(12, '\0');
  std::string out, err;
  WriteKmlPlacemark(out, m, KmlTestOptions(), err);
  EXPECT_EQ(err, "<*** Invalid angle -  ***>");
  EXPECT_EQ(out, "");
}

TEST(KmlWriter, TextsThatWouldBreakTheDocument) {
  KmlPlacemark m = KmlTestMark();
  m.Name = "A & B <1> caf\xE9";
  m.Stamping = "X]]>Y\x93Q\x94";
  m.PID = "A&B 1";
  m.Photos = {"/ph\"o&to/caf\xC3\xA9.jpg", "", "/bad\xE9.jpg"};
  m.Anchor = "0007]]>";
  std::string out = KmlPlace(m);
  EXPECT_NE(out.find("    <name>A &amp; B &lt;1&gt; caf\xC3\xA9</name>"), std::string::npos);
  EXPECT_NE(out.find("Stamping-X]]]]><![CDATA[>Y\xE2\x80\x9CQ\xE2\x80\x9D<br>"), std::string::npos);
  EXPECT_NE(out.find("PID - A&B 1</p>"), std::string::npos);
  EXPECT_NE(out.find("?PidBox=A%26B%201\""), std::string::npos);
  EXPECT_NE(out.find("<img src=\"/ph&quot;o&amp;to/caf\xC3\xA9.jpg\" />"), std::string::npos);
  // A path that is no UTF-8 still gives UTF-8.
  EXPECT_EQ(out.find("/bad\xE9"), std::string::npos);
  m.LinkMode = "Local";
  out = KmlPlace(m);
  EXPECT_NE(out.find("<a href=\"/scratch/Pilvor.htm#0007]]&gt;\">0007]]]]><![CDATA[></a></font>]]>"),
            std::string::npos);
  // Exactly one section end per description once the splits are counted.
  std::size_t ends = 0;
  for (std::size_t at = 0; (at = out.find("]]>", at)) != std::string::npos; at += 3) ++ends;
  std::size_t starts = 0;
  for (std::size_t at = 0; (at = out.find("<![CDATA[", at)) != std::string::npos; at += 9) ++starts;
  EXPECT_EQ(ends, starts);
}

TEST(KmlWriter, StyleChoice) {
  struct Case {
    const char *code1, *code2, *markType, *condition, *style;
  } cases[] = {
      {"S", "1", "", "", "PnkStar"},  {"A", "", "", "", "PnkTri"},   {"0", "", "", "", "PnkTri"},
      {"N", "", "", "", "PnkTri"},    {"B", "1", "", "", "BrnTri"},  {"1", "2", "", "", "BluTri"},
      {"2", "", "", "", "RedTri"},    {"3", "", "", "", "BlkTri"},
      {"5", "", "W ", "G", "RedDot"}, {"5", "", "W", "G", "GreenDot"},
      {"5", "", "W ", "", "RedDot"},  {"5", "", "DD", " ", "GreenDot"},
      {"5", "", "W ", "P", "RedDot"}, {"5", "", "", "N", "YelDot"},
      {"5", "", "", "X", "RedDot"},   {"5", "", "", "Z", "RedDot"},
      {"5", "", "", "Q", "OrgCir"},   {"5", "", "", "g", "OrgCir"},
      {"", "", "", "", "BlkSqr"},     {" ", " ", "", "", "BlkSqr"},
      {" ", "1", "", "", "BluSqr"},   {"4", "2", "", "", "RedSqr"},
      // Codes are compared exactly: a lower-case or padded code is none.
      {"s", "9", "", "", "BlkSqr"},   {"1 ", "", "", "", "BlkSqr"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KmlStyleFor(c.code1, c.code2, c.markType, c.condition), c.style)
        << "'" << c.code1 << "' '" << c.code2 << "' '" << c.markType << "' '" << c.condition << "'";
}

TEST(KmlWriter, HeaderAndCamera) {
  std::string head;
  WriteKmlHeader(head);
  const std::vector<std::string> lines = KmlLines(head);
  ASSERT_EQ(lines.size(), 3u + 24 * 10 + 9 * 6);
  EXPECT_EQ(lines[0], "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  EXPECT_EQ(lines[1], "<kml xmlns=\"http://www.opengis.net/kml/2.2\">");
  EXPECT_EQ(lines[2], "<Document>");
  std::size_t styles = 0;
  for (const std::string& l : lines) styles += l.rfind("  <Style id=", 0) == 0;
  EXPECT_EQ(styles, 33u);
  // Style 7, and the first line style (25).
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 3 + 6 * 10, lines.begin() + 3 + 7 * 10),
            (std::vector<std::string>{
                "  <Style id=\"BrnTri\">", "    <IconStyle>", "      <color>ffffC080</color>",
                "      <colorMode>normal</colorMode>", "      <scale>0.75</scale>", "      <Icon>",
                "        <href>http://maps.google.com/mapfiles/kml/shapes/triangle.png</href>",
                "      </Icon>", "    </IconStyle>", "  </Style>"}));
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 3 + 24 * 10, lines.begin() + 3 + 24 * 10 + 6),
            (std::vector<std::string>{"  <Style id=\"LevLin\">", "    <LineStyle>",
                                      "      <color>ffffffff</color>", "      <width>1</width>",
                                      "    </LineStyle>", "  </Style>"}));
  EXPECT_EQ(lines.back(), "  </Style>");

  std::string camera;
  WriteKmlLookAt(camera, -39.7534722222222, -77.0234, 5000, 0, 12.5);
  EXPECT_EQ(camera,
            "  <LookAt id=\"ID\">\r\n    <longitude>-77.0234</longitude>\r\n"
            "    <latitude>-39.7534722222222</latitude>\r\n    <altitude>5000</altitude>\r\n"
            "    <heading>0</heading>\r\n    <tilt>12.5</tilt>\r\n  </LookAt>\r\n");
}
