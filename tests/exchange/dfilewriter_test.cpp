// The D-file writer: whole exports compared byte for byte with a golden file,
// and the per-mark derivation, blanking and precision rules on single marks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dfiletestdata.h"
#include "exchange/dfilewriter.h"
#include "platform/oldtext.h"
#include "store/headerrecord.h"

using namespace dfiletest;

namespace {

// The records of one mark as written, split at the record codes the writer
// puts at known places: returns (code, record) in order.
std::vector<std::pair<char, std::string>> SplitMark(const std::string& mark) {
  std::vector<std::pair<char, std::string>> out;
  std::size_t p = 0;
  auto take = [&](std::size_t n) {
    out.emplace_back(mark[p], mark.substr(p, n));
    p += n;
  };
  take(585);
  while (p < mark.size() - 2) {
    const char c = mark[p];
    if (c == 'K' || c == 'T') {
      const std::size_t nul = mark.find('\0', p);
      take(nul - p + 1);
    } else {
      const int len = c == 'G' ? 17 : c == 'H' ? 58 : c == 'J' ? 84 : c == 'L' ? 46 : c == 'M' ? 32 : 8;
      take(static_cast<std::size_t>(len));
    }
  }
  EXPECT_EQ(mark.substr(mark.size() - 2), std::string("\0\n", 2));
  return out;
}

std::string Codes(const std::vector<std::pair<char, std::string>>& recs) {
  std::string s;
  for (const auto& r : recs) s += r.first;
  return s;
}

}  // namespace

TEST_F(DFileTest, OneMarkProjectIsTheGoldenFileOf1878Bytes) {
  const fs::path des = dir / "one.des", dsc = dir / "one.dsc";
  WriteProject(des, HeaderRecord(), {OneMark()});
  std::string path = des.string();
  const DFileExportResult r = ExportDFile(path, {"0001 TEST MARK 1"}, dsc.string(), AskUser());
  ASSERT_TRUE(r.written) << r.errorText;
  const std::string got = pvtest::ReadBytes(dsc);
  ASSERT_EQ(got.size(), 1878u);
  // The day of writing is today's date.
  EXPECT_EQ(got.substr(26, 8), FormatDate(Today(), "yyyymmdd"));
  const std::string golden = pvtest::ReadBytes(pvtest::FixturesDir() / "exchange" / "onemark.dsc");
  EXPECT_EQ(WithDate(got), golden);
  // D(192) A(281) B(771) LF @(585) L(46) NUL LF.
  EXPECT_EQ(got[192], 'A');
  EXPECT_EQ(got[192 + 281], 'B');
  EXPECT_EQ(got[1244], '\n');
  EXPECT_EQ(got[1245], '@');
  EXPECT_EQ(got[1245 + 585], 'L');
  EXPECT_EQ(got.substr(1876), std::string("\0\n", 2));
  // The writer left the last mark, as adjusted, in CurDesc.
  EXPECT_EQ(CurDesc.Condition.str(), "S");
  EXPECT_TRUE(CurDesc.RecAgency.isBlank());
  // The project file was only read.
  EXPECT_EQ(ReadRecord(des, 2).Condition.str(), "G");
}

TEST_F(DFileTest, ExtentStrings) {
  struct Case {
    double minLat, minLon, maxLat, maxLon;
    std::string latHemi, lonHemi, expected;
  };
  const std::string six(6, ' ');
  const Case cases[] = {
      // No positions: the extent routine's starting values.
      {90, 360, 0, 0, "N", "W", "N000001" + six + "N900000" + six + "W0000001" + six + "W0000000" + six},
      // One mark with fractions of a second: maximum one second above the minimum.
      {39 + 12 / 60.0 + 34.56789 / 3600, 77 + 12 / 60.0 + 34.12345 / 3600,
       39 + 12 / 60.0 + 34.56789 / 3600, 77 + 12 / 60.0 + 34.12345 / 3600, "N", "W",
       "N391235" + six + "N391234" + six + "W0771235" + six + "W0771234" + six},
      // One-digit degrees get their leading zero; southern/eastern letters kept.
      {5 + 30 / 60.0 + 15.5 / 3600, 12 + 0.25 / 3600, 5 + 30 / 60.0 + 15.5 / 3600, 12 + 0.25 / 3600,
       "S", "E", "S053016" + six + "S053015" + six + "E0120001" + six + "E0120000" + six},
      // A mark exactly on whole seconds, its degrees summed as the extent
      // routine sums them (39 01 04 and 077 02 08 come out a hair below their seconds): the
      // minimum stays on its second and the maximum gains one.
      {39 + 1 / 60.0 + 4 / 3600.0, 77 + 2 / 60.0 + 8 / 3600.0, 39 + 1 / 60.0 + 4 / 3600.0,
       77 + 2 / 60.0 + 8 / 3600.0, "N", "W",
       "N390105" + six + "N390104" + six + "W0770209" + six + "W0770208" + six},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatDFileExtent(c.minLat, c.minLon, c.maxLat, c.maxLon, c.latHemi, c.lonHemi),
              c.expected);
}

TEST_F(DFileTest, ProjectWithoutPositionsAndSelectedMarkKeepsWholeExtent) {
  const fs::path des = dir / "p.des", dsc = dir / "p.dsc";
  DescRecord noPos = OneMark();
  noPos.LatHemi = " ";
  noPos.Latitude = "";
  noPos.LonHemi = " ";
  noPos.Longitude = "";
  WriteProject(des, HeaderRecord(), {noPos});
  std::string path = des.string();
  ASSERT_TRUE(ExportDFile(path, {"0001"}, dsc.string(), AskUser()).written);
  const std::string six(6, ' ');
  EXPECT_EQ(pvtest::ReadBytes(dsc).substr(138, 54),
            "N000001" + six + "N900000" + six + "W0000001" + six + "W0000000" + six);

  // Exporting only one of two marks still carries the extent of both.
  DescRecord second = OneMark();
  second.SSN = "0002";
  second.Latitude = "401000.50000";
  WriteProject(des, HeaderRecord(), {OneMark(), second});
  prompts->messageAnswers.push_back(MsgResult::Yes);
  ASSERT_TRUE(ExportDFile(path, {"0001"}, dsc.string(), AskUser()).written);
  EXPECT_EQ(pvtest::ReadBytes(dsc).substr(138, 27), "N401001" + six + "N391234" + six + "W");
}

// The extent's letters are the marks' read by the one hemisphere rule: a
// mark stored "s" and "e" gave a north-west extent ("N335137 ... W...").
TEST_F(DFileTest, ExtentOfASouthEasternMarkStoredInSmallLetters) {
  const fs::path des = dir / "p.des", dsc = dir / "p.dsc";
  DescRecord m = OneMark();
  m.LatHemi = "s";
  m.Latitude = "335136.00000";
  m.LonHemi = "e";
  m.Longitude = "1511240.00000";
  WriteProject(des, HeaderRecord(), {m});
  std::string path = des.string();
  ASSERT_TRUE(ExportDFile(path, {"0001"}, dsc.string(), AskUser()).written);
  const std::string six(6, ' ');
  EXPECT_EQ(pvtest::ReadBytes(dsc).substr(138, 54),
            "S335137" + six + "S335136" + six + "E1511241" + six + "E1511240" + six);
}

// Marks listed in record order are read a block of records at a time,
// others one by one: each goes out as built from the record the index holds
// for its SSN (a later record of an SSN wins), repeats and back steps
// included; a mark that cannot be written fails the export only when it is
// listed.
TEST_F(DFileTest, MarksInAnyListOrderAreWrittenFromTheirOwnRecords) {
  const fs::path des = dir / "five.des", dsc = dir / "five.dsc";
  std::vector<DescRecord> marks;
  for (int s = 1; s <= 5; ++s) {
    DescRecord m = OneMark();
    m.SSN = "000" + std::to_string(s);
    m.Designation = "MARK NUMBER " + std::to_string(s);
    m.NewText = "TEXT OF MARK " + std::to_string(s) + ".";
    marks.push_back(m);
  }
  WriteProject(des, HeaderRecord(), marks);
  std::string path = des.string();
  const std::vector<std::vector<std::string>> lists = {
      {"0001", "0002", "0003", "0004", "0005"},
      {"0004", "0002", "0003", "0003", "  ", "0004", "0005", "0001"},
  };
  for (const auto& list : lists) {
    std::error_code ec;
    fs::remove(dsc, ec);
    ASSERT_TRUE(ExportDFile(path, list, dsc.string(), AskUser()).written);
    std::string want;
    for (const std::string& item : list) {
      if (item.find_first_not_of(' ') == std::string::npos) continue;
      const long recNo = std::stol(item) + 1;
      DescRecord rec = ReadRecord(des, recNo);
      std::string err;
      want += BuildDFileMark(rec, recNo, intDFilePrec, err);
      ASSERT_EQ(err, "");
    }
    const std::string got = pvtest::ReadBytes(dsc);
    const std::size_t first = got.find("\n@");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(got.substr(first + 1), want) << list.size();
    // CurDesc holds the last listed mark as adjusted.
    DescRecord last = ReadRecord(des, std::stol(list.back()) + 1);
    std::string err;
    BuildDFileMark(last, std::stol(list.back()) + 1, intDFilePrec, err);
    EXPECT_EQ(RecordBytes(CurDesc), RecordBytes(last));
  }

  // A second record of SSN 0002 (record 8) replaces the first; a mark with
  // "@" in its designation (0006) is refused only when it is listed.
  DescRecord again = marks[1];
  again.Designation = "MARK NUMBER 2 AGAIN";
  DescRecord refused = OneMark();
  refused.SSN = "0006";
  refused.Designation = "MARK @ 6";
  marks.push_back(refused);
  marks.push_back(again);
  WriteProject(des, HeaderRecord(), marks);
  std::error_code ec;
  fs::remove(dsc, ec);
  ASSERT_TRUE(ExportDFile(path, {"0002", "0001"}, dsc.string(), AskUser()).written);
  DescRecord second = ReadRecord(des, 8), firstMark = ReadRecord(des, 2);
  std::string err;
  const std::string want = BuildDFileMark(second, 8, intDFilePrec, err) + BuildDFileMark(firstMark, 2, intDFilePrec, err);
  const std::string got = pvtest::ReadBytes(dsc);
  EXPECT_EQ(got.substr(got.find("\n@") + 1), want);
  EXPECT_NE(got.find("MARK NUMBER 2 AGAIN"), std::string::npos);

  prompts->messageAnswers.push_back(MsgResult::Yes);
  const DFileExportResult r = ExportDFile(path, {"0001", "0006"}, dsc.string(), AskUser());
  EXPECT_FALSE(r.written);
  EXPECT_EQ(r.errorText, "SSN 0006: \"@\" in Designation cannot be written to a D-file!");
  EXPECT_EQ(pvtest::ReadBytes(dsc), got);

  // Listed in the order of the records, or listed twice, the second record
  // of 0002 still wins over the first one met.
  const std::pair<std::vector<std::string>, std::vector<long>> inRecordOrder[] = {
      {{"0001", "0002"}, {2, 8}}, {{"0002", "0002"}, {8, 8}}};
  for (const auto& [list, recNos] : inRecordOrder) {
    fs::remove(dsc, ec);
    ASSERT_TRUE(ExportDFile(path, list, dsc.string(), AskUser()).written);
    std::string marksWanted;
    for (long recNo : recNos) {
      DescRecord rec = ReadRecord(des, recNo);
      marksWanted += BuildDFileMark(rec, recNo, intDFilePrec, err);
    }
    const std::string inOrder = pvtest::ReadBytes(dsc);
    EXPECT_EQ(inOrder.substr(inOrder.find("\n@") + 1), marksWanted) << list[0] << " " << list[1];
    EXPECT_EQ(inOrder.substr(0, inOrder.find("\n@")), got.substr(0, got.find("\n@")));
  }
}

TEST_F(DFileTest, FullMarkRecordsInOrder) {
  DescRecord m = FullMark();
  std::string err;
  const std::string mark = BuildDFileMark(m, 3, 5, err);
  ASSERT_EQ(err, "");
  const auto recs = SplitMark(mark);
  EXPECT_EQ(Codes(recs), "@GHJJKKKLMTV");

  const std::string& at = recs[0].second;
  EXPECT_EQ(at.substr(1, 4), "0002");
  EXPECT_EQ(at.substr(207, 3), "003");               // county code
  EXPECT_EQ(at.substr(475, 1), "F");                 // recovering agency category
  EXPECT_EQ(at.substr(482, 3), "QZV");               // and its full name
  EXPECT_EQ(at.substr(573, 5), "A12  ");             // trans code, pack time
  EXPECT_EQ(at.substr(578, 7), "XCN0002");           // report type, text status, source, sequence
  EXPECT_EQ(at.substr(281, 12), std::string(12, ' '));  // rod and sleeve blanked for a "T" recovery

  EXPECT_EQ(recs[1].second, std::string("GUDD0419990101NA") + '\0');
  EXPECT_EQ(recs[2].second, "HAB1000" + std::string("OLD MARK") + std::string(42, ' ') + '\0');
  EXPECT_EQ(recs[3].second, "JAB1235R12.345    123 45   " + std::string(6, ' ') +
                                "REF ONE" + std::string(23, ' ') + std::string(20, ' ') + '\0');
  EXPECT_EQ(recs[4].second.substr(0, 9), "J      N1");  // kind "L" goes out as "N"

  // Three history entries: three K records, the historical text only on the first.
  const std::string k1 = std::string("K19850612GFQZV   QZV") + std::string(77, ' ') + "ABC" +
                         std::string(6, ' ') + "FIRST LINE.\nSECOND LINE." + '\0';
  EXPECT_EQ(recs[5].second, k1);
  EXPECT_EQ(recs[6].second.size(), 107u);
  EXPECT_EQ(recs[6].second.substr(0, 12), "K1990    GFQ");
  EXPECT_EQ(recs[7].second.size(), 107u);
  EXPECT_EQ(recs[7].second.substr(97, 3), "XYZ");

  EXPECT_EQ(recs[9].second, std::string("M12.345    M O8819911991060112L") + '\0');
  EXPECT_EQ(recs[10].second, std::string("TTHE MARK IS 3 M NORTH OF A ROAD.\nSECOND PARAGRAPH.") + '\0');
  EXPECT_EQ(recs[11].second, std::string("V123456") + '\0');
}

// The height record (M) goes out for a height given and not 0, read by the
// one height reader: a field that is no height (a lone "." an earlier B-file
// import stored for blank columns, a text with a number in front) writes
// none, as a blank one. The vertical mark number record (V) goes out for a
// number given above 0: a blank field is no number.
TEST_F(DFileTest, HeightAndVerticalMarkRecordsOnlyForValuesGiven) {
  struct Case {
    const char *height, *units, *vm, *codes;
  } cases[] = {
      {"12.345", "M ", "123456", "@GHJJKKKLMTV"},  // control
      {"40.5", "FT", "1", "@GHJJKKKLMTV"},         // control: feet
      {"0.000", "M ", "0", "@GHJJKKKLT"},          // 0 is written for neither
      {"", "M ", "", "@GHJJKKKLT"},
      {".", "M ", "      ", "@GHJJKKKLT"},
      {"    .     ", "FT", "-1", "@GHJJKKKLT"},
      {"12ABC", "M ", "123456", "@GHJJKKKLTV"},
  };
  for (const Case& c : cases) {
    DescRecord m = FullMark();
    m.OrthoHeight = c.height;
    m.OrthoHeightUnits = c.units;
    m.VMNum = c.vm;
    std::string err;
    const std::string mark = BuildDFileMark(m, 3, 5, err);
    ASSERT_EQ(err, "") << c.height;
    EXPECT_EQ(Codes(SplitMark(mark)), c.codes) << "[" << c.height << "] [" << c.vm << "]";
  }
}

TEST_F(DFileTest, TextRuleBarAndTrailingBreaks) {
  struct Case {
    std::string text, expected;  // expected "" = no T record
  };
  const Case cases[] = {
      {"OLD PART|NEW PART\r\nLINE 2\r\n\r\n  ", "TNEW PART\nLINE 2"},
      {"A|B|  LAST  ", "T  LAST"},
      {"A\r\nB\rC\r\n\r\nD\r\r\nE", "TA\nB\rC\n\nD\r\nE"},
      {"ONLY OLD|", ""},
      {"\r\n\r\n", ""},
      {"", ""},
      // NULs are blanks: trimmed at the ends, kept inside; a NUL between CR
      // and LF leaves both.
      {std::string("\0 A\0B\r\0\nC\0\0", 11), "TA B\r \nC"},
      {std::string("\0X|Y \0\r\n\0", 9), "TY"},
  };
  for (const Case& c : cases) {
    DescRecord m = OneMark();
    m.NewText = c.text;
    std::string err;
    const std::string mark = BuildDFileMark(m, 2, 5, err);
    const std::size_t t = mark.find('T', 585 + 46);
    if (c.expected.empty()) {
      EXPECT_EQ(mark.size(), 585u + 46 + 2) << c.text;
    } else {
      ASSERT_NE(t, std::string::npos) << c.text;
      EXPECT_EQ(mark.substr(t, mark.size() - t - 3), c.expected) << c.text;
    }
  }
}

// "@" in several fields: each is named, a name found inside a longer one too.
TEST_F(DFileTest, AtSignMessageNamesEachField) {
  DescRecord m = OneMark();
  m.HEpochYear = "@";
  m.HEpoch = "@";
  m.SSN = "0003";
  EXPECT_EQ(DFileAtSignMessage(m), "SSN 0003: \"@\" in HEpochYear, HEpoch cannot be written to a D-file!");
}

// A "@" inside a mark's records would start a new description for every
// reader: the mark is refused, naming the fields that hold it. One in the
// part of the text that is not written is harmless.
TEST_F(DFileTest, AtSignInAWrittenFieldIsRefused) {
  struct Case {
    std::string designation, text, error;
  } cases[] = {
      {"MARK @ 1", "TEXT", "SSN 0001: \"@\" in Designation cannot be written to a D-file!"},
      {"MARK 1", "OLD @|NEW", ""},
      {"MARK @", "NEW @", "SSN 0001: \"@\" in Designation, NewText cannot be written to a D-file!"},
  };
  for (const Case& c : cases) {
    DescRecord m = OneMark();
    m.Designation = c.designation;
    m.NewText = c.text;
    std::string err;
    const std::string mark = BuildDFileMark(m, 2, 5, err);
    EXPECT_EQ(err, c.error) << c.designation;
    EXPECT_EQ(mark.empty(), !c.error.empty()) << c.designation;
  }
}

// The same for the project records: an e-mail address in the comment would
// cut the B record and open a phantom description. The export names the
// place in the words of the project data window and writes nothing; a "@"
// in a header field that no project record carries (the photo folder) is no
// reason to refuse.
TEST_F(DFileTest, AtSignInTheProjectRecordsIsRefused) {
  const fs::path des = dir / "h.des", dsc = dir / "h.dsc";
  const std::string tail =
      " cannot be written to a D-file!\r\n\"@\" ends a record there: remove it from the project "
      "data (write \"at\" in an e-mail address).";
  struct Case {
    int at;  // 1-based position in the header's text block, 0: none
    std::string photoDir, error;
  } cases[] = {
      {kHdrComment.start + 19, "", "Project header: \"@\" in the project comment" + tail},
      {kHdrTitle.start, "", "Project header: \"@\" in the project title" + tail},
      {kHdrAgcyName.start + 3, "", "Project header: \"@\" in the agency name" + tail},
      {0, "/home/me/mail@host/", ""},
  };
  for (const Case& c : cases) {
    DescRecord header = HeaderRecord();
    std::string text(header.NewText.view());
    if (c.at > 0) text[static_cast<std::size_t>(c.at - 1)] = '@';
    header.NewText = text;
    header.History = c.photoDir;
    WriteProject(des, header, {OneMark()});
    std::error_code ec;
    fs::remove(dsc, ec);
    std::string path = des.string();
    const DFileExportResult r = ExportDFile(path, {"0001"}, dsc.string(), AskUser());
    EXPECT_EQ(r.errorText, c.error) << c.at;
    EXPECT_EQ(r.written, c.error.empty()) << c.at;
    EXPECT_EQ(fs::exists(dsc), c.error.empty()) << c.at;
  }
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(DFileTest, PositionPrecision) {
  struct Case {
    int prec;
    std::string tech, expected;  // the L record without its NUL
  };
  const Case cases[] = {
      {5, "G", "LN391234.56789W0771234.12345GNA201020260201BG"},
      {0, "G", "LN391234      W0771234      SNA            45"},
      {2, "X", "LN391234.56   W0771234.12   ONA            4X"},
      {2, "W", "LN391234.5    W0771234.1    ONA            4W"},
      {2, "G", "LN391234.56789W0771234.12345GNA            BG"},
  };
  for (const Case& c : cases) {
    DescRecord m = OneMark();
    m.HTech = c.tech;
    std::string err;
    const std::string mark = BuildDFileMark(m, 2, c.prec, err);
    EXPECT_EQ(mark.substr(585, 45), c.expected) << c.prec << c.tech;
    if (c.prec != 5) {
      EXPECT_EQ(m.HClass.str(), c.prec == 0 || c.tech != "G" ? "0" : " ");
    }
  }
  // A horizontal order "N" goes out as "0" at every precision.
  DescRecord m = OneMark();
  m.HOrder = "N";
  std::string err;
  EXPECT_EQ(BuildDFileMark(m, 2, 5, err).substr(585 + 43, 1), "0");
}

// The position record as every reader of the file takes it: the degrees
// padded to 2 and 3 digits (GPPC saved "771500.12345", a waypoint at 5.5 N
// "53000.0": the check refused them, the precision cut the wrong digits),
// the letters by the one rule (blank is N and W) and upper-case. The
// north-west mark of PositionPrecision is unchanged.
TEST_F(DFileTest, PositionWrittenPaddedWithItsLetters) {
  struct Case {
    const char *latHemi, *lat, *lonHemi, *lon;
    int prec;
    const char* tech;
    std::string expected;  // the L record's hemispheres and texts
  };
  const Case cases[] = {
      {" ", "383000.12345", " ", "771500.12345", 5, "G", "LN383000.12345W0771500.12345"},
      {"s", "335136.00000", "e", "1511240.00000", 5, "G", "LS335136.00000E1511240.00000"},
      {"n", "53000.1", "w", "21740.1", 2, "W", "LN053000.1    W0021740.1    "},
      {"", "53000.12345", "", "771500.12345", 0, "G", "LN053000      W0771500      "},
      {"S", "000000.0", "E", "0000000.0", 2, "W", "LS000000.0    E0000000.0    "},
  };
  for (const Case& c : cases) {
    DescRecord m = OneMark();
    m.LatHemi = c.latHemi;
    m.Latitude = c.lat;
    m.LonHemi = c.lonHemi;
    m.Longitude = c.lon;
    m.HTech = c.tech;
    std::string err;
    const std::string mark = BuildDFileMark(m, 2, c.prec, err);
    ASSERT_EQ(err, "");
    EXPECT_EQ(mark.substr(585, 28), c.expected) << c.lat << " " << c.lon;
  }
}

TEST_F(DFileTest, ConditionAndNewMarkBlanking) {
  // Not recovered: monument, setting and depths blank; the logo code stays
  // with a blank category and name; the setting agency is blank.
  DescRecord m = OneMark();
  m.DRCode = "R";
  m.RecCode = "M";
  m.Condition = "N";
  m.RodDepth = "12";
  m.RodDepthUnits = "FT";
  m.NewText = "TEXT.";
  std::string err;
  std::string at = BuildDFileMark(m, 2, 5, err).substr(0, 585);
  EXPECT_EQ(at.substr(112, 50), std::string(50, ' '));        // stamping
  EXPECT_EQ(at.substr(235, 58), std::string(58, ' '));        // monument .. sleeve units
  EXPECT_EQ(at.substr(293, 87), " QZV   " + std::string(80, ' '));
  EXPECT_EQ(at.substr(380, 95), std::string(95, ' '));        // setting agency and date
  EXPECT_EQ(at.substr(475, 87), "FQZV   QZV" + std::string(77, ' '));
  EXPECT_EQ(at.substr(579, 1), "I");

  // A new mark with condition "G" and no text: "S", status "N", no recovery.
  m = OneMark();
  at = BuildDFileMark(m, 2, 5, err).substr(0, 585);
  EXPECT_EQ(at.substr(11, 1), "S");
  EXPECT_EQ(at.substr(475, 98), std::string(98, ' '));
  EXPECT_EQ(at.substr(579, 1), "N");
  m = OneMark();
  m.NewText = "SOME TEXT.";
  EXPECT_EQ(BuildDFileMark(m, 2, 5, err).substr(579, 1), "C");
}

TEST_F(DFileTest, OverwriteQuestionAndRecycleBin) {
  const fs::path des = dir / "o.des", dsc = dir / "o.dsc";
  WriteProject(des, HeaderRecord(), {OneMark()});
  pvtest::WriteBytes(dsc, "OLD");
  std::string path = des.string();

  prompts->messageAnswers.push_back(MsgResult::No);
  EXPECT_FALSE(ExportDFile(path, {"0001"}, dsc.string(), AskUser()).written);
  ASSERT_EQ(prompts->asked.size(), 1u);
  EXPECT_EQ(prompts->asked[0].text, "File exists.  Overwrite?");
  EXPECT_EQ(prompts->asked[0].title, "EXPORT D-FILE");
  EXPECT_EQ(pvtest::ReadBytes(dsc), "OLD");

  prompts->messageAnswers.push_back(MsgResult::Yes);
  EXPECT_TRUE(ExportDFile(path, {"0001"}, dsc.string(), AskUser()).written);
  EXPECT_EQ(pvtest::ReadBytes(dsc).size(), 1878u);
  const fs::path trash = fs::path(std::getenv("XDG_DATA_HOME")) / "Trash" / "files";
  bool found = false;
  for (const auto& e : fs::directory_iterator(trash))
    if (pvtest::ReadBytes(e.path()) == "OLD") found = true;
  EXPECT_TRUE(found);
}

TEST_F(DFileTest, NothingWrittenWithoutMarksOrForAnUnknownSsn) {
  const fs::path des = dir / "n.des", dsc = dir / "n.dsc";
  WriteProject(des, HeaderRecord(), {});
  std::string path = des.string();
  DFileExportResult r = ExportDFile(path, {"0001"}, dsc.string(), AskUser());
  EXPECT_FALSE(r.written);
  EXPECT_EQ(r.errorText, "");
  EXPECT_FALSE(fs::exists(dsc));

  WriteProject(des, HeaderRecord(), {OneMark()});
  r = ExportDFile(path, {"0001", "0007 NOT THERE"}, dsc.string(), AskUser());
  EXPECT_FALSE(r.written);
  EXPECT_EQ(r.errorText, "Record not found for point 0007");
  EXPECT_FALSE(fs::exists(dsc));

  // An empty element (a list kept from element 1) is passed over.
  r = ExportDFile(path, {"", "0001"}, dsc.string(), AskUser());
  EXPECT_TRUE(r.written) << r.errorText;
}

TEST_F(DFileTest, MarksInListOrderWithSequenceNumbers) {
  const fs::path des = dir / "l.des", dsc = dir / "l.dsc";
  DescRecord a = OneMark(), b = OneMark();
  b.SSN = "0005";
  WriteProject(des, HeaderRecord(), {a, b});
  std::string path = des.string();
  ASSERT_TRUE(ExportDFile(path, {"0005 B", "0001 A"}, dsc.string(), AskUser()).written);
  const std::string got = pvtest::ReadBytes(dsc);
  ASSERT_EQ(got.size(), 1245u + 2 * (585 + 46 + 2));
  EXPECT_EQ(got.substr(1246, 4), "0005");
  EXPECT_EQ(got.substr(1245 + 581, 4), "0002");  // record 3 of the project
  EXPECT_EQ(got.substr(1245 + 633 + 1, 4), "0001");
  EXPECT_EQ(got.substr(1245 + 633 + 581, 4), "0001");
}

// A header never filled in by the project forms (NULs, no "A"/"B" letters)
// must still give records a reader can walk: the code letters are the
// records' own and the title does not slide into column 1.
TEST_F(DFileTest, UnfilledHeaderStillGivesReadableProjectRecords) {
  DescRecord raw;  // NUL bytes throughout
  DescRecord blankLetters = HeaderRecord();
  std::string text = blankLetters.NewText.str();
  text[138] = ' ';
  text[419] = ' ';
  blankLetters.NewText = text;
  const std::string six(6, ' ');
  const std::string extent = "N000001" + six + "N900000" + six + "W0000001" + six + "W0000000" + six;
  for (const DescRecord& h : {raw, blankLetters}) {
    const std::string recs = BuildDFileProjectRecords(h, "20260301", extent);
    ASSERT_EQ(recs.size(), 1245u);
    EXPECT_EQ(recs.find('\0'), std::string::npos);
    EXPECT_EQ(recs[192], 'A');
    EXPECT_EQ(recs[473], 'B');
  }
  const std::string recs = BuildDFileProjectRecords(blankLetters, "20260301", extent);
  EXPECT_EQ(recs.substr(192, 22), "AONE MARK TEST PROJECT");
  EXPECT_EQ(recs.substr(473, 13), "BCOMMENT LINE");
}

TEST_F(DFileTest, FailedExportLeavesNoScratchFile) {
  const fs::path des = dir / "f.des", dsc = dir / "f.dsc";
  WriteProject(des, HeaderRecord(), {OneMark()});
  std::string path = des.string();
  EXPECT_FALSE(ExportDFile(path, {"0001", "0002"}, dsc.string(), AskUser()).written);
  SetReplaceFailHook([](std::string_view step) { return step == "rename" ? "Disk full" : ""; });
  const DFileExportResult r = ExportDFile(path, {"0001"}, dsc.string(), AskUser());
  SetReplaceFailHook({});
  EXPECT_FALSE(r.written);
  EXPECT_EQ(r.errorText.find("Disk full") != std::string::npos, true) << r.errorText;
  EXPECT_FALSE(fs::exists(dsc));
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_NE(e.path().extension(), ".tmp") << e.path();
}

// A project the index rebuild refuses (an SSN it cannot index): the failure
// is shown under "Export D-File" with a line break after it, and nothing is
// written.
TEST_F(DFileTest, IndexingFailureIsShownAndNothingWritten) {
  const fs::path des = dir / "i.des", dsc = dir / "i.dsc";
  DescRecord bad = OneMark();
  bad.SSN = "-001";
  WriteProject(des, HeaderRecord(), {OneMark(), bad});
  std::string path = des.string();
  prompts->messageAnswers.push_back(MsgResult::Ok);
  const DFileExportResult r = ExportDFile(path, {"0001"}, dsc.string(), AskUser());
  EXPECT_FALSE(r.written);
  ASSERT_EQ(prompts->asked.size(), 1u);
  EXPECT_EQ(prompts->asked[0].text, "Error indexing file!\r\n");
  EXPECT_EQ(prompts->asked[0].title, "Export D-File");
  EXPECT_FALSE(fs::exists(dsc));
}
