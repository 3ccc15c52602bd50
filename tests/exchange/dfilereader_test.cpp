// The D-file field readers and the import: round trip through the writer,
// the import log's findings, SSN slotting, derived codes, and damaged input.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "dfiletestdata.h"
#include "exchange/dfilereader.h"
#include "exchange/dfilewriter.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/writeaudit.h"
#include "store/markposition.h"
#include "support/otherwriter.h"

using namespace dfiletest;

namespace {

std::string S(const char* p, std::size_t n) { return std::string(p, n); }

std::vector<std::string> LogLines(const fs::path& project) {
  std::vector<std::string> lines;
  const std::string text = pvtest::ReadBytes(DFileImportLogPath(project.string()));
  std::size_t p = 0;
  while (p < text.size()) {
    std::size_t e = text.find("\r\n", p);
    if (e == std::string::npos) e = text.size();
    lines.push_back(text.substr(p, e - p));
    p = e + 2;
  }
  return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  for (const auto& l : lines)
    if (l == line) return true;
  return false;
}

// The D-file of the given marks (record numbers from 2) behind the one-mark
// project's header.
std::string Stream(std::vector<DescRecord> marks, bool withProject = true) {
  std::string out;
  if (withProject) {
    const std::string six(6, ' ');
    out = BuildDFileProjectRecords(HeaderRecord(), "20260301",
                                   "N391235" + six + "N391234" + six + "W0771235" + six +
                                       "W0771234" + six);
  }
  long rec = 2;
  for (DescRecord& m : marks) {
    std::string err;
    out += BuildDFileMark(m, rec++, 5, err);
    EXPECT_EQ(err, "");
  }
  return out;
}

}  // namespace

TEST(DFileFieldReaders, ReadFixedField) {
  struct Case {
    std::string bytes;
    int length;
    std::string text;
    std::size_t position;
  };
  const Case cases[] = {
      {"@0001", 1, "@", 1},                         // a tag never cuts
      {S("ABC\0XY", 6), 4, S("ABC\0", 4), 4},       // NUL in the last column: whole
      // An early NUL ends the record; it is read as a blank, so a field cut
      // there holds no NUL (a designation once carried it into every
      // leveling record written from it).
      {S("AB\0CDE", 6), 5, "AB ", 3},
      {S("\0ABCD", 5), 4, S("\0ABC", 4), 4},        // not at the first character
      {"AB@CDE", 5, "AB", 2},                       // "@" is left for the next read
      {S("A\0B@C", 5), 5, "A ", 2},                // NUL first, then nothing to cut
      {"A\nB", 3, "A\r\nB", 3},                     // LF line ends widened
      {"A\r\nB\n", 5, "A\r\nB\n", 5},               // unless a CR is there
      {"AB", 5, "AB", 2},                           // past the end: what remains
      {"AB", 0, "", 0},
      {"AB", -3, "", 0},
  };
  for (const Case& c : cases) {
    DFileCursor cur(c.bytes);
    std::string text = "junk";
    ReadFixedField(text, c.length, cur);
    EXPECT_EQ(text, c.text) << c.bytes;
    EXPECT_EQ(cur.position(), c.position) << c.bytes;
  }
}

TEST(DFileFieldReaders, ReadToNextRecord) {
  struct Case {
    std::string bytes, text;
    std::size_t position;
  };
  const Case cases[] = {
      {S("LINE\nMORE\0K", 11), S("LINE\r\nMORE\0", 11), 10},
      {S("A\r\nB\nC\0", 7), S("A\r\nB\nC\0", 7), 7},
      {"TE\nXT@0002", "TE\nXT", 5},  // stops before "@", as read
      {S("AB@CD\0E", 8), "AB", 2},     // a "@" before the NUL wins
      {S("AB\0C@D", 7), S("AB\0", 3), 3},
      {"NO END", "NO END", 6},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    DFileCursor cur(c.bytes);
    std::string text = "junk";
    ReadToNextRecord(text, cur);
    EXPECT_EQ(text, c.text) << c.bytes;
    EXPECT_EQ(cur.position(), c.position) << c.bytes;
  }
}

TEST_F(DFileTest, RoundTripExportImportExport) {
  const fs::path des = dir / "src.des", dsc = dir / "src.dsc";
  DescRecord lfText = FullMark("0009");
  lfText.NewText = "RECOVERED AS DESCRIBED.";
  lfText.History = "";
  lfText.BoxScore = "";
  WriteProject(des, HeaderRecord(), {OneMark(), FullMark("0002"), lfText});
  std::string path = des.string();
  ASSERT_TRUE(ExportDFile(path, {"0001", "0002", "0009"}, dsc.string(), AskUser()).written);
  const std::string first = pvtest::ReadBytes(dsc);

  const fs::path imported = dir / "imported.des";
  std::string ipath = imported.string(), err = "x";
  ImportDFile(dsc.string(), ipath, err);
  ASSERT_EQ(err, "");
  EXPECT_TRUE(LogLines(imported).empty());
  EXPECT_EQ(fs::file_size(imported), 4 * kDescRecordLength);
  EXPECT_EQ(intSSNIndex[1], 2);
  EXPECT_EQ(intSSNIndex[2], 3);
  EXPECT_EQ(intSSNIndex[9], 4);

  const fs::path again = dir / "again.dsc";
  ASSERT_TRUE(ExportDFile(ipath, {"0001", "0002", "0009"}, again.string(), AskUser()).written);
  // Equal except that the historical text gains a final line end.
  std::string expected = first;
  // The underground category is not read back.
  for (std::size_t udg = expected.find("GUDD04"); udg != std::string::npos;
       udg = expected.find("GUDD04", udg))
    expected[udg + 1] = ' ';
  const std::size_t hist = expected.find("FIRST LINE.\nSECOND LINE.");
  ASSERT_NE(hist, std::string::npos);
  expected.insert(hist + 24, "\n");
  EXPECT_EQ(pvtest::ReadBytes(again), expected);

  // The imported record carries what the format carries.
  const DescRecord orig = FullMark("0002");
  const DescRecord got = ReadRecord(imported, 3);
  for (const char* f : {"SSN", "PID", "Designation", "Alias", "QuadName", "County", "LogoAgency",
                        "RecAgency", "RecCOP", "DateRecovered", "UdgType", "UdgStability",
                        "ResetOldPID", "ResetOldDesig", "History", "Latitude",
                        "Longitude", "HTech", "OrthoHeight", "VTech", "VMNum"})
    EXPECT_EQ(GetDescField(got, f), GetDescField(orig, f)) << f;
  // A reference object of kind "L" is written, and so read back, as "N".
  std::string box = orig.BoxScore.str();
  box[56 + 6] = 'N';
  EXPECT_EQ(got.BoxScore.str(), box);
  EXPECT_EQ(got.NewText.trimmed(), "THE MARK IS 3 M NORTH OF A ROAD.\r\nSECOND PARAGRAPH.");
  EXPECT_EQ(got.HistText.trimmed(), "FIRST LINE.\r\nSECOND LINE.\r\n");
  EXPECT_EQ(got.DRCode.str() + got.RecCode.str(), "RT");
  EXPECT_EQ(got.Condition.str(), "G");
  EXPECT_EQ(got.LoadFlag.str(), "N");
  EXPECT_EQ(got.SatUseDate.str(), "20260210");
  EXPECT_EQ(got.SPCZone1.str(), "1900 ");
  EXPECT_TRUE(got.UdgCategory.isBlank());  // not read back
  EXPECT_TRUE(got.SetCOP.isBlank());       // not carried
  EXPECT_EQ(ReadRecord(imported, 4).SpellChecked.str(), "Y");

  // The header record holds the D, A and B records' text.
  const DescRecord hdr = ReadRecord(imported, 1);
  EXPECT_EQ(hdr.SSN.str(), "0000");
  EXPECT_EQ(hdr.NewText.view().substr(34, 11), "GPS00001234");
  EXPECT_EQ(hdr.NewText.view().substr(138, 22), "AONE MARK TEST PROJECT");
  EXPECT_EQ(hdr.NewText.view().substr(419, 13), "BCOMMENT LINE");
  EXPECT_EQ(hdr.NewText.view().substr(1190, 27), "N391235      W0771235      ");
  EXPECT_EQ(hdr.Latitude.str() + hdr.LonHemi.str(), "391234      W");
}

// A mark in each quarter, with small and blank letters and degrees stored
// without their padding, out to a D-file and back: each comes back as the
// one writer stores it (the export once wrote "[ ]" letters and "53000.1",
// which the check refuses). The north-west mark byte for byte.
TEST_F(DFileTest, PositionsInEveryQuarterRoundTrip) {
  const fs::path des = dir / "quarters.des", dsc = dir / "quarters.dsc";
  const auto mark = [](const char* ssn, const char* latHemi, const char* lat, const char* lonHemi,
                       const char* lon) {
    DescRecord m = OneMark();
    m.SSN = ssn;
    m.LatHemi = latHemi;
    m.Latitude = lat;
    m.LonHemi = lonHemi;
    m.Longitude = lon;
    return m;
  };
  const DescRecord nw = OneMark();
  WriteProject(des, HeaderRecord(),
               {nw, mark("0002", "s", "335136.00000", "e", "1511240.00000"),
                mark("0003", " ", "53000.12345", " ", "771500.12345"),
                mark("0004", "S", "000000.00000", "E", "0000000.00000")});
  std::string path = des.string();
  ASSERT_TRUE(ExportDFile(path, {"0001", "0002", "0003", "0004"}, dsc.string(), AskUser()).written);
  const fs::path imported = dir / "quarters-in.des";
  std::string ipath = imported.string(), err = "x";
  ImportDFile(dsc.string(), ipath, err);
  ASSERT_EQ(err, "");
  const auto pair = [](const DescRecord& r) {
    return r.LatHemi.str() + r.Latitude.str() + " " + r.LonHemi.str() + r.Longitude.str();
  };
  EXPECT_EQ(pair(ReadRecord(imported, 2)), pair(nw));
  EXPECT_EQ(pair(ReadRecord(imported, 3)), "S335136.00000 E1511240.00000");
  EXPECT_EQ(pair(ReadRecord(imported, 4)), "N053000.12345 W0771500.12345");
  EXPECT_EQ(pair(ReadRecord(imported, 5)), "S000000.00000 E0000000.00000");
}

// Marks stored unpadded, with blank or lower-case letters, in each quarter,
// out to a D-file and back: each comes back as the same signed position,
// exactly, its degrees padded (the seconds' decimals as stored) and its
// letters the written ones.
TEST_F(DFileTest, OddStoredPairsComeBackAsTheSamePositionInEveryQuarter) {
  struct Row {
    const char *ssn, *latHemi, *lat, *lonHemi, *lon;
    const char *latBack, *lonBack;  // the stored pair after the import
  } rows[] = {
      {"0002", "n", "53000.5", "w", "771500.5", "N053000.5", "W0771500.5"},
      {"0003", " ", "383000.0", " ", "0771500.0", "N383000.0", "W0771500.0"},
      {"0004", "s", "53000.5", " ", "771500.5", "S053000.5", "W0771500.5"},
      {"0005", "s", "000015.0", "w", "0100000.0", "S000015.0", "W0100000.0"},
      {"0006", "S", "335136.0", "e", "1511240.0", "S335136.0", "E1511240.0"},
      {"0007", "s", "12345.6", "e", "54321.1", "S012345.6", "E0054321.1"},
      {"0008", " ", "12345.6", "e", "54321.1", "N012345.6", "E0054321.1"},
      {"0009", "n", "123456.7", "E", "0654321.1", "N123456.7", "E0654321.1"},
  };
  const fs::path des = dir / "odd.des", dsc = dir / "odd.dsc";
  std::vector<DescRecord> marks;
  std::vector<std::string> ssns;
  for (const Row& r : rows) {
    DescRecord m = OneMark();
    m.SSN = r.ssn;
    m.LatHemi = r.latHemi;
    m.Latitude = r.lat;
    m.LonHemi = r.lonHemi;
    m.Longitude = r.lon;
    marks.push_back(m);
    ssns.push_back(r.ssn);
  }
  WriteProject(des, HeaderRecord(), marks);
  std::string path = des.string();
  ASSERT_TRUE(ExportDFile(path, ssns, dsc.string(), AskUser()).written);
  const fs::path imported = dir / "odd-in.des";
  std::string ipath = imported.string(), err = "x";
  ImportDFile(dsc.string(), ipath, err);
  ASSERT_EQ(err, "");
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const Row& r = rows[i];
    const DescRecord got = ReadRecord(imported, static_cast<long>(i) + 2);
    ASSERT_EQ(got.SSN.str(), r.ssn);
    const MarkPosition given = PositionOf(marks[i]), back = PositionOf(got);
    ASSERT_TRUE(given.readable()) << r.ssn;
    EXPECT_EQ(back.latitude.signedDegrees, given.latitude.signedDegrees) << r.ssn;
    EXPECT_EQ(back.longitude.signedDegrees, given.longitude.signedDegrees) << r.ssn;
    EXPECT_EQ(back.latitude.written + back.latitude.padded, r.latBack) << r.ssn;
    EXPECT_EQ(back.longitude.written + back.longitude.padded, r.lonBack) << r.ssn;
    EXPECT_EQ(back.latitude.letter, std::string(r.latBack, 1)) << r.ssn;
    EXPECT_EQ(back.longitude.letter, std::string(r.lonBack, 1)) << r.ssn;
  }
}

// A position no mark can hold (90 30 N, 360 00 30 W, 60 minutes) was stored
// silently and then exported at 90.5 degrees or 0 degrees; now it is named
// in the log and the mark comes in without a position. A mark on a pole, at
// 359 59 59.99999 or with a lower-case unpadded pair comes in as it was.
TEST_F(DFileTest, APositionNoMarkCanHoldIsNamedAndNotStored) {
  struct Row {
    const char *ssn, *latHemi, *lat, *lonHemi, *lon;
    const char* log;  // "" when the position is stored
  } rows[] = {
      {"0002", "N", "903000.00000", "W", "0771500.12345",
       "Invalid horizontal position record for point 0002 - latitude N903000.00000: beyond 90 degrees; "
       "position not stored."},
      {"0003", "N", "383000.12345", "W", "3600030.00000",
       "Invalid horizontal position record for point 0003 - longitude W3600030.00000: beyond 360 degrees; "
       "position not stored."},
      {"0004", "S", "386000.00000", "E", "0771500.00000",
       "Invalid horizontal position record for point 0004 - latitude S386000.00000: minutes of 60 or more; "
       "position not stored."},
      {"0005", "N", "383000.00000", "W", "0771560.00000",
       "Invalid horizontal position record for point 0005 - longitude W0771560.00000: seconds of 60 or more; "
       "position not stored."},
      {"0006", "N", "900000.00000", "W", "3595959.99999", ""},
      {"0007", "s", "53000.12345", "e", "771500.12345", ""},
  };
  std::vector<DescRecord> marks;
  for (const Row& r : rows) {
    DescRecord m = OneMark();
    m.SSN = r.ssn;
    SetPosition(m, {r.lat, r.latHemi}, {r.lon, r.lonHemi});
    marks.push_back(m);
  }
  const fs::path dsc = dir / "range.dsc", des = dir / "range.des";
  pvtest::WriteBytes(dsc, Stream(marks));
  std::string path = des.string(), err = "x";
  ImportDFile(dsc.string(), path, err);
  ASSERT_EQ(err, "");
  const auto log = LogLines(des);
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const Row& r = rows[i];
    const MarkPosition back = PositionOf(ReadRecord(des, static_cast<long>(i) + 2));
    if (*r.log) {
      EXPECT_TRUE(Has(log, r.log)) << r.ssn;
      EXPECT_FALSE(back.latitude.has || back.longitude.has) << r.ssn;
    } else {
      EXPECT_TRUE(back.readable()) << r.ssn;
      EXPECT_EQ(back.latitude.signedDegrees, PositionOf(marks[i]).latitude.signedDegrees) << r.ssn;
    }
  }
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& l) { return l.find("position not stored") != std::string::npos; }),
            4);
}

TEST_F(DFileTest, DerivedCodes) {
  struct Case {
    std::string drCode, recCode, pid, condition, dateRecovered, text;
    std::string wantDR, wantRec;
  };
  const Case cases[] = {
      {"R", "F", "", "G", "20260101", "TEXT.", "R", "F"},       // status C, no PID
      {"R", "T", "AB1234", "G", "20260101", "TEXT.", "R", "T"}, // status C with PID
      {"R", "M", "AB1234", "G", "20260101", "TEXT.", "R", "M"}, // status I
      {"R", "F", "", "G", "20260101", "", "R", "M"},            // status N
      {"R", "M", "AB1234", "N", "20260101", "TEXT.", "R", "N"}, // not recovered
      {"D", " ", "", "G", "", "TEXT.", "D", " "},               // new mark
  };
  for (const Case& c : cases) {
    DescRecord m = OneMark();
    m.DRCode = c.drCode;
    m.RecCode = c.recCode;
    m.PID = c.pid;
    m.Condition = c.condition;
    m.DateRecovered = c.dateRecovered;
    m.NewText = c.text;
    m.SatUse = "Y";
    const fs::path dsc = dir / "d.dsc", des = dir / ("d" + c.wantRec + c.drCode + c.recCode + ".des");
    pvtest::WriteBytes(dsc, Stream({m}));
    std::string path = des.string(), err;
    ImportDFile(dsc.string(), path, err);
    ASSERT_EQ(err, "");
    const DescRecord got = ReadRecord(des, 2);
    EXPECT_EQ(got.DRCode.str() + got.RecCode.str(), c.wantDR + c.wantRec) << c.drCode << c.recCode;
    EXPECT_EQ(got.SatUseDate.str(), c.wantDR == "R" ? "20260101" : "20260115");
    EXPECT_EQ(got.LoadFlag.str(), "Y");
  }
}

TEST_F(DFileTest, TextLineEnds) {
  const std::string head = Stream({OneMark()}).substr(0, 1245 + 585 + 46);
  const fs::path dsc = dir / "t.dsc", des = dir / "t.des";
  pvtest::WriteBytes(dsc, head + S("TLINE 1\nLINE 2\0\0\n", 17));
  std::string path = des.string(), err;
  ImportDFile(dsc.string(), path, err);
  EXPECT_EQ(ReadRecord(des, 2).NewText.trimmed(), "LINE 1\r\nLINE 2");

  fs::remove(des);
  pvtest::WriteBytes(dsc, head + S("TLINE 1\r\nLINE 2\nLINE 3\0\0\n", 25));
  ImportDFile(dsc.string(), path, err);
  EXPECT_EQ(ReadRecord(des, 2).NewText.trimmed(), "LINE 1\r\nLINE 2\nLINE 3");
  EXPECT_TRUE(LogLines(des).empty());

  // A D-file converted to DOS line ends (every LF written as CR LF) reads
  // the same and its CR LF framing is no finding.
  DescRecord full = FullMark();
  std::string dos;
  for (char c : Stream({OneMark(), full})) {
    if (c == '\n') dos += '\r';
    dos += c;
  }
  fs::remove(des);
  pvtest::WriteBytes(dsc, dos);
  ImportDFile(dsc.string(), path, err);
  EXPECT_EQ(err, "");
  EXPECT_TRUE(LogLines(des).empty()) << LogLines(des).at(0);
  EXPECT_EQ(ReadRecord(des, 3).NewText.trimmed(), "THE MARK IS 3 M NORTH OF A ROAD.\r\nSECOND PARAGRAPH.");
  EXPECT_EQ(ReadRecord(des, 3).Latitude.str(), "391234.56789");
}

TEST_F(DFileTest, ImportLogShortDescriptionHeader) {
  // The first description header is cut to 580 bytes by the next "@".
  DescRecord second = OneMark();
  second.SSN = "0002";
  const std::string full = Stream({OneMark(), second});
  std::string damaged = full.substr(0, 1245 + 580) + full.substr(1245 + 633);
  const fs::path dsc = dir / "cut.dsc", des = dir / "cut.des";
  pvtest::WriteBytes(dsc, damaged);
  std::string path = des.string(), err;
  ImportDFile(dsc.string(), path, err);
  EXPECT_EQ(err, "");
  const auto log = LogLines(des);
  EXPECT_EQ(log.at(0), "Invalid description header record for point 0001 - length = 580 characters.");
  EXPECT_TRUE(Has(log, "Missing NUL and LF at the end of point 0001."));
  EXPECT_EQ(intSSNIndex[1], 2);
  EXPECT_EQ(intSSNIndex[2], 3);
  EXPECT_EQ(ReadRecord(des, 3).Latitude.str(), "391234.56789");

  // A NUL in column 579 ends the header there: logged with the length as
  // read, the rest of it passed over, and the position still reaches the mark.
  std::string nul = full;
  nul[1245 + 578] = '\0';
  const fs::path des2 = dir / "nul.des";
  pvtest::WriteBytes(dsc, nul);
  path = des2.string();
  ImportDFile(dsc.string(), path, err);
  EXPECT_EQ(err, "");
  const auto log2 = LogLines(des2);
  EXPECT_EQ(log2.at(0), "Invalid description header record for point 0001 - length = 579 characters.");
  EXPECT_TRUE(Has(log2, "Unexpected bytes passed over at byte 1825 (6 bytes).")) << log2.size();
  EXPECT_EQ(ReadRecord(des2, 2).Designation.trimmed(), "TEST MARK 1");
  EXPECT_EQ(ReadRecord(des2, 2).Latitude.str(), "391234.56789");
  EXPECT_EQ(ReadRecord(des2, 3).SSN.str(), "0002");
}

// The import's findings are added to the listing as it is when the import
// writes them: a listing another writer was replacing when the import began
// keeps the other's lines and gets the import's after them (before, the
// import appended to the file the other's replacement then put aside, and
// its findings were gone), and the audit finds the listing locked.
TEST_F(DFileTest, ImportLogJoinsTheListingAnotherWriterWasWriting) {
  DescRecord second = OneMark();
  second.SSN = "0002";
  const std::string full = Stream({OneMark(), second});
  const fs::path dsc = dir / "cut.dsc", des = dir / "cut.des";
  pvtest::WriteBytes(dsc, full.substr(0, 1245 + 580) + full.substr(1245 + 633));
  const fs::path listing = DFileImportLogPath(des.string());
  pvtest::WriteBytes(listing, "AN EARLIER LISTING\r\n");
  ForgetWriteAuditViolations();
  pvtest::OtherWriter other(listing, [listing] {
    return ReplaceFileSafely(listing, "THE OTHER'S LISTING\r\n", OldVersion::Delete);
  });
  ASSERT_TRUE(other.started());
  std::string path = des.string(), err;
  ImportDFile(dsc.string(), path, err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(other.Finish(), "");
  const auto log = LogLines(des);
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log.at(0), "THE OTHER'S LISTING");
  EXPECT_EQ(log.at(1), "Invalid description header record for point 0001 - length = 580 characters.");
  for (const WriteAuditViolation& v : WriteAuditViolations()) EXPECT_NE(v.file, listing.string()) << v.text();
}

TEST_F(DFileTest, ZeroLengthOrMissingDFile) {
  const fs::path dsc = dir / "empty.dsc", des = dir / "empty.des";
  pvtest::WriteBytes(dsc, "");
  std::string path = des.string(), err;
  ImportDFile(dsc.string(), path, err);
  EXPECT_EQ(err, "Zero-length .dsc file!");
  EXPECT_FALSE(fs::exists(des));
  ImportDFile((dir / "absent.dsc").string(), path, err);
  EXPECT_EQ(err, "Zero-length .dsc file!");
}

TEST_F(DFileTest, FiftyOneHistoryRecordsKeepTheNewestFifty) {
  std::string mark = Stream({OneMark()}).substr(1245, 585);
  for (int k = 1; k <= 51; ++k) {
    const std::string date = "19" + FormatNumber(k + 40, "00") + "0101";
    mark += "K" + date + "G" + "F" + "QZV   " + std::string(80, ' ') + FormatNumber(k, "000") +
            std::string(6, ' ') + (k == 1 ? "OLD TEXT." : "") + '\0';
  }
  mark += S("\0\n", 2);
  const fs::path dsc = dir / "k.dsc", des = dir / "k.des";
  pvtest::WriteBytes(dsc, Stream({}) + mark);
  std::string path = des.string(), err;
  ImportDFile(dsc.string(), path, err);
  ASSERT_EQ(err, "");
  const DescRecord got = ReadRecord(des, 2);
  EXPECT_EQ(got.History.view().substr(0, 18), "19420101GQZV   002");
  EXPECT_EQ(got.History.view().substr(49 * 18, 18), "19910101GQZV   051");
  EXPECT_EQ(got.HistText.trimmed(), "OLD TEXT.\r\n");
  EXPECT_TRUE(LogLines(des).empty());
}

TEST_F(DFileTest, SlotsInAnExistingProject) {
  DescRecord m1 = OneMark(), m3 = OneMark();
  m3.SSN = "0003";
  m3.Designation = "OLD THREE";
  const fs::path des = dir / "e.des", dsc = dir / "e.dsc";
  DescRecord header = HeaderRecord();
  WriteProject(des, header, {m1, m3});

  // SSN 3 is overwritten in place, 7 is appended, 7 again reuses its slot.
  DescRecord n3 = OneMark(), n7 = OneMark(), n7b = OneMark();
  n3.SSN = "0003";
  n3.Designation = "NEW THREE";
  n7.SSN = "0007";
  n7.Designation = "FIRST SEVEN";
  n7b.SSN = "0007";
  n7b.Designation = "SECOND SEVEN";
  // Descriptions only: the header record stays as it was.
  pvtest::WriteBytes(dsc, Stream({n3, n7, n7b}, false));
  std::string path = des.string(), err;
  ImportDFile(dsc.string(), path, err);
  ASSERT_EQ(err, "");
  EXPECT_EQ(fs::file_size(des), 4 * kDescRecordLength);
  EXPECT_EQ(ReadRecord(des, 3).Designation.trimmed(), "NEW THREE");
  EXPECT_EQ(ReadRecord(des, 4).Designation.trimmed(), "SECOND SEVEN");
  EXPECT_EQ(std::string(RecordBytes(ReadRecord(des, 1))), std::string(RecordBytes(header)));
  EXPECT_EQ(intSSNIndex[7], 4);

  // Into a new project: a blank header record first, the mark in record 2.
  const fs::path fresh = dir / "fresh.des";
  std::string fpath = fresh.string();
  ImportDFile(dsc.string(), fpath, err);
  ASSERT_EQ(err, "");
  EXPECT_EQ(fs::file_size(fresh), 3 * kDescRecordLength);
  const DescRecord h = ReadRecord(fresh, 1);
  EXPECT_EQ(h.SSN.str(), "0000");
  EXPECT_EQ(h.EndMark.str(), "@");
  EXPECT_EQ(intSSNIndex[3], 2);
}

TEST_F(DFileTest, BadInputIsLoggedAndNeverCrashes) {
  DescRecord second = OneMark();
  second.SSN = "0002";
  const std::string good = Stream({OneMark(), second});
  const std::size_t mark2 = 1245 + 633;
  struct Case {
    std::string name, bytes;
    std::vector<std::string> log;
  };
  DescRecord vm = OneMark();
  vm.VMNum = "123456";
  const std::string withV = Stream({vm});
  const std::string badSsn = good.substr(0, mark2) + "@-001" + good.substr(mark2 + 5);
  const Case cases[] = {
      {"truncated at the end", good.substr(0, 1245 + 585 + 20),
       {"Invalid horizontal position record for point 0001 - length = 20 characters.",
        "Missing NUL and LF at the end of point 0001."}},
      {"no framing between marks", good.substr(0, mark2 - 2) + good.substr(mark2),
       {"Missing NUL and LF at the end of point 0001."}},
      {"no LF after the project records", good.substr(0, 1244) + good.substr(1245),
       {"Missing LF after the project records at byte 1245."}},
      {"garbage between marks", good.substr(0, mark2) + "\x01\x02\xff" + good.substr(mark2),
       {"Unexpected bytes passed over at byte 1877 (5 bytes)."}},
      {"L without its NUL", withV.substr(0, 1245 + 585 + 45) + withV.substr(1245 + 585 + 46),
       {"Invalid horizontal position record for point 0001 - no NUL at its end.",
        "Unexpected bytes passed over at byte 1877 (9 bytes)."}},
      {"position before any description", good.substr(0, 1245) + good.substr(1245 + 585),
       {"Horizontal position record before any description header at byte 1246 - skipped."}},
      {"title after a description", good.substr(0, mark2) + good.substr(192, 281) + good.substr(mark2),
       {"Project title record out of order at byte 1879."}},
      {"blank SSN", good.substr(0, mark2) + "@    " + good.substr(mark2 + 5),
       {"Invalid SSN [    ] in description header record at byte 1879 - description skipped."}},
      {"SSN out of range", badSsn,
       {"Invalid SSN [-001] in description header record at byte 1879 - description skipped."}},
  };
  for (const Case& c : cases) {
    const fs::path dsc = dir / "bad.dsc", des = dir / "bad.des";
    fs::remove(des);
    fs::remove(DFileImportLogPath(des.string()));
    pvtest::WriteBytes(dsc, c.bytes);
    std::string path = des.string(), err;
    ImportDFile(dsc.string(), path, err);
    EXPECT_EQ(err, "") << c.name;
    const auto log = LogLines(des);
    for (const std::string& line : c.log) EXPECT_TRUE(Has(log, line)) << c.name << ": " << line;
    EXPECT_EQ(fs::file_size(des) % kDescRecordLength, 0u) << c.name;
  }
  // The out-of-range description went nowhere; its neighbour is there.
  EXPECT_EQ(intSSNIndex[1], 2);
  EXPECT_EQ(intSSNIndex[2], 0);

  // Random bytes: findings, but no crash and a well-formed project.
  std::mt19937 rng(42);
  for (int round = 0; round < 20; ++round) {
    std::string junk(3000, ' ');
    for (char& ch : junk) ch = static_cast<char>(rng() % 256);
    if (round % 2) junk.insert(500, good);  // garbage around a real file
    const fs::path dsc = dir / "junk.dsc", des = dir / "junk.des";
    pvtest::WriteBytes(dsc, junk);
    std::string path = des.string(), err;
    ImportDFile(dsc.string(), path, err);
    EXPECT_EQ(err, "") << round;
    EXPECT_FALSE(LogLines(des).empty()) << round;
    EXPECT_EQ(fs::file_size(des) % kDescRecordLength, 0u) << round;
  }
}

TEST_F(DFileTest, FailedImportLeavesTheProjectAsItWas) {
  const fs::path des = dir / "keep.des", dsc = dir / "keep.dsc";
  WriteProject(des, HeaderRecord(), {OneMark()});
  const std::string before = pvtest::ReadBytes(des);
  DescRecord other = OneMark();
  other.SSN = "0004";
  pvtest::WriteBytes(dsc, Stream({other}));
  SetReplaceFailHook([](std::string_view step) { return step == "rename" ? "No space left on device" : ""; });
  std::string path = des.string(), err;
  ImportDFile(dsc.string(), path, err);
  SetReplaceFailHook({});
  EXPECT_NE(err, "");
  EXPECT_EQ(pvtest::ReadBytes(des), before);
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().extension() == ".tmp", false) << e.path();
}
