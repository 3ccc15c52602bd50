// The datasheet writer: golden lines byte for byte, the wrapping of the
// texts, the page sink, the earth-centred coordinates against GeographicLib,
// and the round trip through the reader.
#include <GeographicLib/Geocentric.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "datasheet/datasheetprint.h"
#include "datasheet/datasheetreader.h"
#include "datasheet/datasheetwriter.h"
#include "datasheet/projectprint.h"
#include "datasheettestdata.h"
#include "geodesy/grs80.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "store/descrecord.h"
#include "store/programwide.h"

namespace {

using Lines = std::vector<std::string>;

// An adjusted bench mark with every group filled.
void SampleMark() {
  ClearDescRecord();
  DescRecord& r = CurDesc;
  r.DRCode = "R";
  r.RecCode = "T";
  r.SSN = "0007";
  r.PID = "AB1234";
  r.Condition = "G";
  r.Designation = "A DESIGNATION OF FIFTY CHARACTERS, ALL OF THEM KEP";
  r.Stamping = "K 45 1934";
  r.State = "MD";
  r.County = "PRINCE GEORGES";
  r.QuadName = "LANHAM";
  r.QuadYear = "1979";
  r.SurfCat = "D";
  r.SurfType = "DB";
  r.SurfSetCode = "07";
  r.SurfStability = "C";
  r.SurfMagCode = "N";
  r.FPRCode = "P";
  r.FPRHeight = "10";
  r.FPRUnits = "CM";
  r.LogoAgency = "USMARI";
  r.SetAgency = "USMARI";
  r.DateSet = "1934";
  r.SetCOP = "ABC";
  r.RecAgency = "QZV";
  r.RecCOP = "XYZ";
  r.DateRecovered = "19850612";
  r.DatumTag = "2011";
  r.LatHemi = "N";
  r.Latitude = "384512.34567";
  r.LonHemi = "W";
  r.Longitude = "0770530.12345";
  r.HSource = "A";
  r.HDatum = "83";
  r.HOrder = "1";
  r.HTech = "G";
  r.OrthoHeight = "123.456";
  r.VSource = "A";
  r.VDatum = "88";
  r.VOrder = "1";
  r.VClass = "2";
  r.VTech = "N";
  r.EllipHeight = "90.123";
  r.ESource = "A";
  r.EOrder = "1";
  r.EClass = "1";
  r.ETech = "G";
  r.EAdjDate = "20120701";
  r.GeoidHeight = "-33.01";
  r.GeoidSource = "A";
  r.GeoidModel = "12  ";
  r.HistText = "DESCRIBED BY MARITANE 1934 (ABC)\r\nTHE MARK IS 2 FT SOUTH OF THE ROAD.";
  r.NewText = "RECOVERED IN GOOD CONDITION.";
}

}  // namespace

class WriterTest : public dstest::DatasheetTest {
 protected:
  void SetUp() override {
    DatasheetTest::SetUp();
    prompts = std::make_shared<ScriptedPrompts>();
    InstallPrompts(prompts);
    // GRS 80.
    UseGrs80();
    SampleMark();
  }
  void TearDown() override {
    InstallPrompts(std::make_shared<ScriptedPrompts>());
    DatasheetTest::TearDown();
  }
  Lines Write(const std::string& prefix = "AB1234") {
    DatasheetLineList list;
    error = WriteDatasheet(prefix, list);
    return list.lines;
  }
  // The first line that starts with `start` (after the prefix columns when
  // `start` begins at column 8), or "" when none does.
  static std::string Find(const Lines& lines, std::string_view start) {
    for (const std::string& l : lines)
      if (l.size() >= 7 && std::string_view(l).substr(7).rfind(start, 0) == 0) return l;
    return {};
  }
  static std::size_t IndexOf(const Lines& lines, const std::string& line) {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == line) return i;
    return std::string::npos;
  }
  std::shared_ptr<ScriptedPrompts> prompts;
  std::string error;
};

namespace {

Lines Wrap(std::string_view text, bool historical = false) {
  DatasheetLineList list;
  {
    DatasheetPrinter out(list, "AB1234");
    WriteDatasheetText(out, text, historical);
  }
  return list.lines;
}

}  // namespace

TEST_F(WriterTest, HeadingLinesAndWarnings) {
  Lines lines = Write();
  ASSERT_EQ(error, "");
  EXPECT_EQ(lines[0], "1");
  EXPECT_EQ(lines[1], " AB1234 " + std::string(70, '*'));
  EXPECT_EQ(lines[2], " AB1234  SPSN        -  0007");
  const std::string designation = Find(lines, "  DESIGNATION");
  EXPECT_EQ(designation, " AB1234  DESIGNATION -  A DESIGNATION OF FIFTY CHARACTERS, ALL OF THEM KEP");
  EXPECT_EQ(designation.size(), 74u);
  EXPECT_EQ(Find(lines, "  PID "), " AB1234  PID         -  AB1234");
  const std::string county = Find(lines, "  STATE/COUNTY");
  EXPECT_EQ(county, " AB1234  STATE/COUNTY-  MD/PRINCE GEORGES           ");
  EXPECT_EQ(county.size(), 52u);
  EXPECT_EQ(Find(lines, "  USGS QUAD"), " AB1234  USGS QUAD   -  LANHAM (1979)");
  EXPECT_EQ(Find(lines, ".Warning"), " AB1234.Warning - This is a preliminary description created by Parvane!");
  EXPECT_EQ(Find(lines, ".          data base!"), "");

  // A mark without PID: the two-line warning, every line but the page start
  // opens with seven blanks.
  lines = Write("      ");
  ASSERT_EQ(error, "");
  const std::size_t w = IndexOf(lines, "       .Warning - This is a preliminary description not yet in the Orlavex");
  ASSERT_NE(w, std::string::npos);
  EXPECT_EQ(lines[w + 1], "       .          data base!");
  EXPECT_EQ(lines[w + 2], "       ");
  for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].substr(0, 7), "       ") << i;
}

TEST_F(WriterTest, NetworkLinesWithAnUnknownLetter) {
  CurDesc.NetworkCodes = "A C";
  CurDesc.FourCharID = "GAIT";
  CurDesc.AppCodes = "TF";
  const Lines lines = Write();
  ASSERT_EQ(error, "");
  const Lines want = {
      " AB1234  FBN         -  This is a Federal Base Network Control Station.",
      "",
      " AB1234  CORS        -  This is a GPS Continuously Operating Reference Station.",
      " AB1234  TIDAL BM    -  This is a Tidal Bench Mark.",
      " AB1234  FAULT MON   -  This is a Fault Monitoring Site.",
      " AB1234  DESIGNATION -  A DESIGNATION OF FIFTY CHARACTERS, ALL OF THEM KEP",
      " AB1234  CORS_ID     -  GAIT",
  };
  EXPECT_EQ(Lines(lines.begin() + 3, lines.begin() + 10), want);
  // A tidal bench mark already named by its network letter is not named twice.
  CurDesc.NetworkCodes = "T";
  CurDesc.AppCodes = "T";
  const Lines again = Write();
  EXPECT_EQ(std::count(again.begin(), again.end(), " AB1234  TIDAL BM    -  This is a Tidal Bench Mark."), 1);
}

TEST_F(WriterTest, PositionAndHeightLines) {
  Lines lines = Write();
  ASSERT_EQ(error, "");
  EXPECT_EQ(Find(lines, "* NAD"), " AB1234* NAD 83(2011)-  38 45 12.34567(N)    077 05 30.12345(W)     ADJUSTED");
  EXPECT_EQ(Find(lines, "* NAVD"), " AB1234* NAVD 88     -       123.456  (meters)     405.039  (feet)  ADJUSTED");
  // An empty adjusted or leveled height is no height: no metres, no feet
  // (it printed 0.000 and 0.0 feet).
  CurDesc.OrthoHeight = "";
  lines = Write();
  EXPECT_EQ(Find(lines, "* NAVD"), " AB1234* NAVD 88     -                (meters)              (feet)  ADJUSTED");
  CurDesc.VSource = "H";
  lines = Write();
  EXPECT_EQ(Find(lines, "* NAVD"), " AB1234* NAVD 88     -                (meters)              (feet)  LEVELING");
  // A height stored in feet is printed in metres: 405.039 ft is 123.456 m
  // (405.039 / 3.28083333333333 = 123.45600), and its feet from them.
  CurDesc.VSource = "A";
  CurDesc.OrthoHeight = "405.039";
  CurDesc.OrthoHeightUnits = "FT";
  lines = Write();
  EXPECT_EQ(Find(lines, "* NAVD"), " AB1234* NAVD 88     -       123.456  (meters)     405.039  (feet)  ADJUSTED");
}

// A position in each quarter, with blank and small letters and with degrees
// stored without their padding: printed by the stored texts' columns once
// the degrees are padded ("771500.12345" printed "771 50 0.12345"), the
// letters by the one rule, upper-case ("(s)" was printed); read back by the
// datasheet import as the one writer stores it. The north-west row as before.
TEST_F(WriterTest, PositionLineInEveryQuarterAndReadBack) {
  struct Case {
    const char *latHemi, *lat, *lonHemi, *lon;
    std::string printed, backLat, backLon;
  };
  const Case cases[] = {
      {"N", "384512.34567", "W", "0770530.12345", "38 45 12.34567(N)    077 05 30.12345(W)",
       "N384512.34567", "W0770530.12345"},
      {"s", "335136.00000", "e", "1511240.00000", "33 51 36.00000(S)    151 12 40.00000(E)",
       "S335136.00000", "E1511240.00000"},
      {" ", "53000.12345", " ", "771500.12345", "05 30 00.12345(N)    077 15 00.12345(W)",
       "N053000.12345", "W0771500.12345"},
      {"S", "000000.00000", "E", "0000000.00000", "00 00 00.00000(S)    000 00 00.00000(E)",
       "S000000.00000", "E0000000.00000"},
  };
  for (const Case& c : cases) {
    SampleMark();
    CurDesc.LatHemi = c.latHemi;
    CurDesc.Latitude = c.lat;
    CurDesc.LonHemi = c.lonHemi;
    CurDesc.Longitude = c.lon;
    const Lines lines = Write();
    ASSERT_EQ(error, "");
    const std::string line = Find(lines, "* NAD");
    EXPECT_NE(line.find(c.printed), std::string::npos) << line;
    ClearDescRecord();
    std::string err;
    ParseDatasheet("AB1234", lines, 0, true, true, true, err);
    ASSERT_EQ(err, "");
    EXPECT_EQ(CurDesc.LatHemi.str() + CurDesc.Latitude.str(), c.backLat) << c.lat;
    EXPECT_EQ(CurDesc.LonHemi.str() + CurDesc.Longitude.str(), c.backLon) << c.lon;
  }
}

// The printed mark list takes the stored texts by their columns: a text
// stored without its degree padding is printed padded, as the same position
// stored now (before, "771500.12345" stood one column left of its column
// and "53000.0" five characters short). A padded text as it stands.
TEST(MarkListPrint, UnpaddedStoredPositionsPrintedPadded) {
  struct Row {
    const char *lat, *lon, *printed;
  } rows[] = {
      {"383000.12345", "0771500.12345", " 383000.12345 0771500.12345 "},  // padded control
      {"383000.12345", "771500.12345", " 383000.12345 0771500.12345 "},   // failed before
      {"53000.0", "0771500.0", " 053000.0     0771500.0     "},           // failed before
  };
  for (const Row& r : rows) {
    DescRecord rec;
    ClearRecord(rec);
    rec.SSN = "0001";
    rec.Designation = "A";
    rec.Latitude = r.lat;
    rec.Longitude = r.lon;
    const std::string line = MarkListPrintLine(rec);
    EXPECT_EQ(line.substr(4 + rec.SSN.view().size() + 1 + 36, 28), r.printed) << r.lat << " " << r.lon;
  }
}

TEST_F(WriterTest, HeightLineVariants) {
  struct Case { const char* vsource; const char* vtech; const char* vdatum; const char* height; std::string line; } cases[] = {
      // Two-decimal pictures end in columns 35 and 56, the scaled ones in 33 and 55.
      {"H", "N", "29", "12.5", " AB1234* NGVD 29     -        12.50   (meters)      41.0    (feet)  LEVELING"},
      {"V", " ", "88", "12.5", " AB1234* NAVD 88     -        12.50   (+/-2cm)      41.0    (feet)  VERTCON"},
      {"O", "G", "LT", "12.5", " AB1234* LOCAL TIDAL -        12.50   (meters)      41.0    (feet)  GPS OBS"},
      {"S", " ", "PR", "12.5", " AB1234* PRVD02      -        13.     (meters)      41.     (feet)  SCALED"},
      // A scaled line without source and height carries no values.
      {" ", " ", "XX", "", " AB1234*             -  " + std::string(14, ' ') + "(meters)" + std::string(14, ' ') + "(feet)  SCALED"},
      // A height that is no number is none, as a blank one: no values (it
      // once stood as it is, with feet of zero), nor for a lone "." an
      // earlier B-file import stored.
      {"S", " ", "  ", "abc", " AB1234* NAVD 88     -                (meters)              (feet)  SCALED"},
      {"S", " ", "  ", ".", " AB1234* NAVD 88     -                (meters)              (feet)  SCALED"},
      {"S", " ", "  ", "", " AB1234* NAVD 88     -                (meters)              (feet)  SCALED"},
  };
  for (const Case& c : cases) {
    SampleMark();
    CurDesc.VSource = c.vsource;
    CurDesc.VTech = c.vtech;
    CurDesc.VDatum = c.vdatum;
    CurDesc.OrthoHeight = c.height;
    const Lines lines = Write();
    ASSERT_EQ(error, "");
    const std::size_t pos = IndexOf(lines, Find(lines, "* NAD"));
    ASSERT_NE(pos, std::string::npos);
    EXPECT_EQ(lines[pos + 1], c.line) << c.vsource << c.vtech;
  }
}

TEST_F(WriterTest, ValueLinesAndOrders) {
  CurDesc.HEpoch = "2010.5";
  CurDesc.LaplaceCorr = "-1.5";
  CurDesc.DeflecModel = "12";
  CurDesc.DynamicHeight = "1634.512";
  CurDesc.ModeledGravity = "980123.4";
  const Lines lines = Write();
  ASSERT_EQ(error, "");
  EXPECT_EQ(Find(lines, "  EPOCH"), " AB1234  EPOCH DATE  -        2010.50");
  EXPECT_EQ(Find(lines, "  LAPLACE"), " AB1234  LAPLACE CORR-          -1.50  (seconds)                    DEFLEC12");
  EXPECT_EQ(Find(lines, "  ELLIP HEIGHT"),
            " AB1234  ELLIP HEIGHT-          90.123 (meters)          (07/01/12) GPS OBS");
  EXPECT_EQ(Find(lines, "  GEOID"), " AB1234  GEOID HEIGHT-         -33.01  (meters)                     GEOID12");
  EXPECT_EQ(Find(lines, "  DYNAMIC"),
            " AB1234  DYNAMIC HT  -       1,634.512 (meters)   5,362.56  (feet)  COMP");
  EXPECT_EQ(Find(lines, "  MODELED"), " AB1234  MODELED GRAV-     980,123.4   (mgal)                       NAVD 88");
  EXPECT_EQ(Find(lines, "  HORZ ORDER"), " AB1234  HORZ ORDER  -  FIRST");
  EXPECT_EQ(Find(lines, "  ELLP ORDER"), " AB1234  ELLP ORDER  -  FIRST     CLASS I");
  EXPECT_EQ(Find(lines, "  VERT ORDER"), " AB1234  VERT ORDER  -  FIRST     CLASS II");
}

TEST_F(WriterTest, CorsOrderPushesTheClassToALineWithoutPrefix) {
  CurDesc.NetworkCodes = "C";
  CurDesc.EClass = "1";
  const Lines lines = Write();
  ASSERT_EQ(error, "");
  const std::size_t i = IndexOf(lines, " AB1234  ELLP ORDER  -  SPECIAL (CORS)");
  ASSERT_NE(i, std::string::npos);
  EXPECT_EQ(lines[i + 1], std::string(34, ' ') + "CLASS I");
  EXPECT_EQ(Find(lines, "  HORZ ORDER"), " AB1234  HORZ ORDER  -  SPECIAL (CORS)");
}

TEST_F(WriterTest, AccuracyBlockForOrderZero) {
  CurDesc.HOrder = "0";
  CurDesc.NetworkAccNorth = "1.23";
  CurDesc.NetworkAccEast = "0.98";
  CurDesc.NetworkAccEllip = "2.10";
  CurDesc.LocalAccNorth = "0.51";
  const Lines lines = Write();
  ASSERT_EQ(error, "");
  const std::size_t i = IndexOf(lines, Find(lines, "  -------"));
  ASSERT_NE(i, std::string::npos);
  EXPECT_EQ(lines[i], " AB1234  ------- Accuracy Estimates (at 95% Confidence Level in cm) --------");
  EXPECT_EQ(lines[i + 1], " AB1234  Type    PID    Designation                      North   East  Ellip");
  EXPECT_EQ(lines[i + 2], " AB1234  " + std::string(67, '-'));
  EXPECT_EQ(lines[i + 3], " AB1234  NETWORK AB1234 A DESIGNATION OF FIFTY CHARACTERS 1.23   0.98   2.10");
  EXPECT_EQ(lines[i + 5], " AB1234  LOCAL   AVERAGE                                  0.51              ");
  EXPECT_EQ(lines[i + 6], " AB1234");
  EXPECT_EQ(Find(lines, "  ELLP ORDER"), "");
}

TEST_F(WriterTest, MonumentItems) {
  CurDesc.SetPhrase = "IN ROCK";
  CurDesc.RodDepth = "3.5";
  CurDesc.RodDepthUnits = "FT";
  CurDesc.SleeveDepth = "1";
  CurDesc.SleeveUnits = "M";
  CurDesc.SatUse = "Y";
  const Lines lines = Write();
  ASSERT_EQ(error, "");
  const std::size_t i = IndexOf(lines, Find(lines, "_U.S. NATIONAL"));
  ASSERT_NE(i, std::string::npos);
  const Lines want = {
      " AB1234_U.S. NATIONAL GRID SPATIAL ADDRESS: 18SUH1824091492(NAD 83)",
      " AB1234_MARKER: DB = BENCH MARK DISK",
      " AB1234_SETTING: 7 = SET IN TOP OF CONCRETE MONUMENT",
      " AB1234_SP_SET: IN ROCK",
      " AB1234_STAMPING: K 45 1934                                         ",
      " AB1234_MARK LOGO: USMARI",
      " AB1234_MAGNETIC: N = NO MAGNETIC MATERIAL",
      " AB1234_PROJECTION: PROJECTING 10 CENTIMETERS",
      " AB1234_STABILITY: C = MAY HOLD, BUT OF TYPE COMMONLY SUBJECT TO",
      " AB1234+STABILITY: SURFACE MOTION",
      " AB1234_SATELLITE: THE SITE LOCATION WAS REPORTED AS SUITABLE FOR",
      " AB1234+SATELLITE: SATELLITE OBSERVATIONS - June 12, 1985",
      " AB1234_ROD/PIPE-DEPTH: 3.5 feet",
      " AB1234_SLEEVE-DEPTH  : 1 meters",
      " AB1234",
      " AB1234  HISTORY     - Date     Condition        Report By",
  };
  EXPECT_EQ(Lines(lines.begin() + static_cast<long>(i), lines.begin() + static_cast<long>(i + want.size())), want);
  // The satellite date came from the recovery and stays in the record.
  EXPECT_EQ(CurDesc.SatUseDate.str(), "19850612");
}

TEST_F(WriterTest, StabilityEAndUnknownMarkerEndAfterTheEqualsSign) {
  CurDesc.SurfStability = "E";
  CurDesc.SurfType = "QQ";
  const Lines lines = Write();
  ASSERT_EQ(error, "");
  EXPECT_EQ(Find(lines, "_STABILITY"), " AB1234_STABILITY: E = ");
  EXPECT_EQ(Find(lines, "_MARKER"), " AB1234_MARKER: QQ = ");
  const std::size_t i = IndexOf(lines, " AB1234_STABILITY: E = ");
  EXPECT_EQ(lines[i + 1], " AB1234");
}

TEST_F(WriterTest, MonumentTableFailuresNameTheFile) {
  std::filesystem::remove(support / "Monument.dat");
  Lines lines = Write();
  EXPECT_NE(error.find("Monument.dat"), std::string::npos) << error;
  // The block stops there.
  EXPECT_EQ(Find(lines, "_SETTING"), "");
  EXPECT_NE(Find(lines, "_U.S. NATIONAL"), "");
  // Without a marker the table is not needed.
  CurDesc.SurfType = "";
  lines = Write();
  EXPECT_EQ(error, "");
  // A line without ";" before the marker's line.
  pvtest::WriteBytes(support / "Monument.dat", "DA;AZIMUTH MARK DISK\r\nBROKEN LINE\r\nDB;BENCH MARK DISK\r\n");
  CurDesc.SurfType = "DB";
  lines = Write();
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

TEST_F(WriterTest, HistoryAndOwnState) {
  CurDesc.History = std::string("1934    SUSMARIABC") + "1950    SQZV   DEF" + "1960    XQZV   GHI";
  Lines lines = Write();
  ASSERT_EQ(error, "");
  const std::size_t i = IndexOf(lines, " AB1234  HISTORY     - Date     Condition        Report By");
  ASSERT_NE(i, std::string::npos);
  EXPECT_EQ(lines[i + 1], " AB1234  HISTORY     - 1934     MONUMENTED       USMARI");
  EXPECT_EQ(lines[i + 2], " AB1234  HISTORY     - 1950                      QZV   ");
  EXPECT_EQ(lines[i + 3], " AB1234  HISTORY     - 1960     DESTROYED        QZV   ");
  EXPECT_EQ(lines[i + 4], " AB1234  HISTORY     - 19850612 GOOD             QZV   ");
  EXPECT_EQ(lines[i + 5], " AB1234");

  // A destroyed mark: its own line, and the text under the recovery title.
  CurDesc.Condition = "X";
  CurDesc.History = "";
  lines = Write();
  const std::size_t j = IndexOf(lines, " AB1234  HISTORY     - Date     Condition        Report By");
  EXPECT_EQ(lines[j + 1], " AB1234  HISTORY     - 19850612 DESTROYED        QZV   ");
  const Lines tail(lines.end() - 5, lines.end());
  EXPECT_EQ(tail, (Lines{" AB1234", " AB1234                          STATION RECOVERY (1985)", " AB1234",
                         " AB1234'RECOVERY NOTE BY ORLAVEX (XYZ)",
                         " AB1234'RECOVERED IN GOOD CONDITION."}));
}

TEST_F(WriterTest, SetMarkWithoutTextEndsWithTwoBlankLines) {
  CurDesc.Condition = "S";
  CurDesc.NewText = "";
  const Lines lines = Write();
  ASSERT_EQ(error, "");
  const Lines tail(lines.end() - 3, lines.end());
  EXPECT_EQ(tail, (Lines{" AB1234  HISTORY     - 1934     MONUMENTED       USMARI", " AB1234", " AB1234"}));
}

TEST_F(WriterTest, HistoricalTextForAModifiedRecovery) {
  CurDesc.RecCode = "M";
  const Lines lines = Write();
  ASSERT_EQ(error, "");
  const std::size_t i = IndexOf(lines, " AB1234                          STATION DESCRIPTION");
  ASSERT_NE(i, std::string::npos);
  EXPECT_EQ(lines[i + 1], " AB1234");
  EXPECT_EQ(lines[i + 2], " AB1234'DESCRIBED BY MARITANE 1934 (ABC)");
  EXPECT_EQ(lines[i + 3], " AB1234'THE MARK IS 2 FT SOUTH OF THE ROAD.");
}

TEST_F(WriterTest, TextWrapping) {
  // "1.5 M" would fall on the 68-character edge: it moves whole.
  const std::string lead(64, 'X');
  Lines lines = Wrap(lead + " 1.5 M BELOW THE SURFACE");
  EXPECT_EQ(lines, (Lines{" AB1234'" + lead, " AB1234'1.5 M BELOW THE SURFACE"}));
  lines = Wrap("SET 1.5 M BELOW");
  EXPECT_EQ(lines, Lines{" AB1234'SET 1.5 M BELOW"});
  // A text that ends in a number keeps it.
  EXPECT_EQ(Wrap("SET IN 1932"), Lines{" AB1234'SET IN 1932"});
  EXPECT_EQ(Wrap("SET IN 1932\r\nAT 5"), (Lines{" AB1234'SET IN 1932", " AB1234'AT 5"}));
  // A one-word paragraph, and two carriage returns in a row.
  EXPECT_EQ(Wrap("WORD\r\nNEXT"), (Lines{" AB1234' WORD", " AB1234'NEXT"}));
  EXPECT_EQ(Wrap("A\r\n\r\nB"), (Lines{" AB1234' A", " AB1234' ", " AB1234'B"}));
  // NULs are skipped; a word longer than a line stands alone.
  EXPECT_EQ(Wrap(std::string("AB\0C D", 6)), Lines{" AB1234'ABC D"});
  EXPECT_EQ(Wrap(std::string(70, 'W') + " END"),
            (Lines{" AB1234'", " AB1234'" + std::string(70, 'W'), " AB1234'END"}));
  // Every written line holds at most 68 text characters.
  std::string para;
  for (int i = 0; i < 60; ++i) para += "WORD" + std::to_string(i) + " FT ";
  for (const std::string& l : Wrap(para)) EXPECT_LE(l.size(), 8u + 68u) << l;
}

TEST_F(WriterTest, HistoricalSectionTitles) {
  const Lines lines = Wrap("DESCRIBED BY MARITANE 1934 (ABC)\r\nSET IN ROCK.\r\nRECOVERY NOTE BY ORLAVEX 1985 (XYZ)\r\nGOOD.", true);
  const Lines want = {
      " AB1234                          STATION DESCRIPTION",
      " AB1234",
      " AB1234'DESCRIBED BY MARITANE 1934 (ABC)",
      " AB1234'SET IN ROCK.",
      " AB1234                          STATION RECOVERY (1985)",
      " AB1234",
      " AB1234'RECOVERY NOTE BY ORLAVEX 1985 (XYZ)",
      " AB1234'GOOD.",
  };
  EXPECT_EQ(lines, want);
}

TEST_F(WriterTest, PageHeadAndEscapedPage) {
  std::ostringstream page;
  std::string err = "untouched";
  WriteHtmlHead(page, err);
  EXPECT_EQ(err, "untouched");
  EXPECT_EQ(page.str(),
            "<!DOCTYPE html\r\n"
            "  PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\"\r\n"
            "   \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\r\n"
            "<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en-US\" xml:lang=\"en-US\">\r\n"
            "<head>\r\n"
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\" />\r\n"
            "</head>\r\n");
  EXPECT_EQ(EscapeMarkup("A<B & C>"), "A&lt;B &amp; C&gt;");

  std::ostringstream body;
  DatasheetPageSink sink(body);
  CurDesc.NewText = "A<B & C";
  ASSERT_EQ(WriteDatasheet("0007--", sink), "");
  EXPECT_NE(body.str().find(" 0007--'A&lt;B &amp; C\r\n"), std::string::npos);
  EXPECT_EQ(body.str().find('<'), std::string::npos);

  std::ostringstream bad;
  bad.setstate(std::ios::badbit);
  WriteHtmlHead(bad, err);
  EXPECT_NE(err, "untouched");
  DatasheetTextSink badSink(bad);
  EXPECT_NE(WriteDatasheet("AB1234", badSink), "");
}

// A setting table that cannot be read does not end the block: the line
// keeps "7 = " and the failure waits in the sink for the window to show.
TEST_F(WriterTest, UnreadableSettingTableIsANoticeForTheWindow) {
  std::filesystem::remove(support / "Setting.dat");
  DatasheetLineList list;
  ASSERT_EQ(WriteDatasheet("AB1234", list), "");
  EXPECT_EQ(Find(list.lines, "_SETTING"), " AB1234_SETTING: 7 = ");
  ASSERT_EQ(list.Notices().size(), 1u);
  EXPECT_EQ(list.Notices()[0].text, "File not found");
  EXPECT_EQ(list.Notices()[0].title, "Instrument Set Function");
  EXPECT_TRUE(prompts->asked.empty());
}

TEST_F(WriterTest, TextSinkWritesCrLf) {
  std::ostringstream file;
  DatasheetTextSink sink(file);
  ASSERT_EQ(WriteDatasheet("AB1234", sink), "");
  const std::string text = file.str();
  EXPECT_EQ(text.substr(0, 3), "1\r\n");
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(text.begin(), text.end(), '\r'));
}

TEST_F(WriterTest, EarthCentredCoordinatesAgreeWithGeographicLib) {
  const GeographicLib::Geocentric earth(6378137.0, 1 / 298.257222101);
  struct Case { const char* latHemi; const char* lat; const char* lonHemi; const char* lon; const char* h; } cases[] = {
      {"N", "384512.34567", "W", "0770530.12345", "90.123"},
      {"N", "644900.00000", "W", "1474300.00000", "150.5"},
      {"S", "141645.10000", "W", "1704210.20000", "5.0"},
      {"N", "213000.00000", "E", "1445000.00000", "-12.3"},
  };
  auto dms = [](const std::string& t, int degDigits) {
    return std::stod(t.substr(0, static_cast<std::size_t>(degDigits))) +
           std::stod(t.substr(static_cast<std::size_t>(degDigits), 2)) / 60 +
           std::stod(t.substr(static_cast<std::size_t>(degDigits) + 2)) / 3600;
  };
  auto value = [](const std::string& line) {
    std::string v = line.substr(24, 14);
    v.erase(std::remove(v.begin(), v.end(), ','), v.end());
    return std::stod(v);
  };
  for (const Case& c : cases) {
    SampleMark();
    CurDesc.LatHemi = c.latHemi;
    CurDesc.Latitude = c.lat;
    CurDesc.LonHemi = c.lonHemi;
    CurDesc.Longitude = c.lon;
    CurDesc.EllipHeight = c.h;
    const Lines lines = Write();
    ASSERT_EQ(error, "");
    double lat = dms(c.lat, 2), lon = dms(c.lon, 3);
    if (std::string(c.latHemi) == "S") lat = -lat;
    if (std::string(c.lonHemi) == "W") lon = -lon;
    double x, y, z;
    earth.Forward(lat, lon, std::stod(c.h), x, y, z);
    EXPECT_NEAR(value(Find(lines, "  X ")), x, 0.001) << c.lat;
    EXPECT_NEAR(value(Find(lines, "  Y ")), y, 0.001) << c.lat;
    EXPECT_NEAR(value(Find(lines, "  Z ")), z, 0.001) << c.lat;
    EXPECT_EQ(Find(lines, "  X ").substr(38), " (meters)                     COMP");
  }
}

// An adjusted ellipsoid height left blank is no height: no X, Y and Z
// computed from h = 0 (they were printed as COMP); the same mark with its
// height keeps its lines. A lone "." that an earlier B-file import stored
// for blank columns is no height either (X, Y and Z were computed from 0).
TEST_F(WriterTest, NoXyzFromABlankEllipsoidHeight) {
  Lines lines = Write();
  ASSERT_EQ(error, "");
  EXPECT_NE(Find(lines, "  X "), "");
  for (const char* none : {"", ".", "    .     "}) {
    CurDesc.EllipHeight = none;
    lines = Write();
    ASSERT_EQ(error, "");
    for (const char* axis : {"  X ", "  Y ", "  Z "}) EXPECT_EQ(Find(lines, axis), "") << axis << " [" << none << "]";
  }
}

// The ellipsoid and geoid height lines print the height the one height
// reader gives: a lone "." that an earlier B-file import stored for blank
// columns is printed as a blank field is (it was printed as it stood),
// beside the given heights' own lines.
TEST_F(WriterTest, AHeightThatIsNoNumberPrintsAsABlankOne) {
  const auto heightLines = [this](const char* ellipsoid, const char* geoid) {
    SampleMark();
    CurDesc.EllipHeight = ellipsoid;
    CurDesc.GeoidHeight = geoid;
    const Lines lines = Write();
    EXPECT_EQ(error, "");
    return Find(lines, "  ELLIP HEIGHT") + "|" + Find(lines, "  GEOID");
  };
  const std::string blank = heightLines("", "");
  EXPECT_EQ(heightLines(".", "."), blank);
  EXPECT_EQ(heightLines("    .     ", "  .  "), blank);
  EXPECT_EQ(heightLines("90.123", "-33.01"),
            " AB1234  ELLIP HEIGHT-          90.123 (meters)          (07/01/12) GPS OBS| AB1234  GEOID HEIGHT-  "
            "       -33.01  (meters)                     GEOID12");
  // A height stored in feet is printed in metres, as its line says and as
  // the X, Y, Z beside it take it (it was printed as the feet it stood in).
  SampleMark();
  CurDesc.EllipHeight = "295.680";
  CurDesc.EllipHeightUnits = "FT";
  const Lines feet = Write();
  EXPECT_EQ(error, "");
  EXPECT_EQ(Find(feet, "  ELLIP HEIGHT"),
            " AB1234  ELLIP HEIGHT-          90.123 (meters)          (07/01/12) GPS OBS");
}

TEST_F(WriterTest, RoundTripThroughTheReader) {
  CurDesc.NetworkCodes = "A";
  CurDesc.SetPhrase = "IN ROCK";
  CurDesc.SurfSetCode = "36";
  CurDesc.SatUse = "Y";
  CurDesc.SatUseDate = "20010605";
  CurDesc.DynamicHeight = "1634.512";
  CurDesc.History = "1934    MUSMARIABC";
  const DescRecord written = CurDesc;
  const Lines lines = Write();
  ASSERT_EQ(error, "");
  ClearDescRecord();
  std::string err;
  ParseDatasheet("AB1234", lines, 0, true, true, true, err);
  ASSERT_EQ(err, "");
  const DescRecord& r = CurDesc;
  EXPECT_EQ(r.PID, written.PID);
  EXPECT_EQ(r.Designation, written.Designation);
  EXPECT_EQ(r.Latitude, written.Latitude);
  EXPECT_EQ(r.LatHemi, written.LatHemi);
  EXPECT_EQ(r.Longitude, written.Longitude);
  EXPECT_EQ(r.LonHemi, written.LonHemi);
  EXPECT_EQ(r.HDatum, written.HDatum);
  EXPECT_EQ(r.DatumTag, written.DatumTag);
  EXPECT_EQ(r.HSource, written.HSource);
  EXPECT_EQ(r.VDatum, written.VDatum);
  EXPECT_EQ(r.VSource, written.VSource);
  EXPECT_EQ(r.OrthoHeight.trimmed(), written.OrthoHeight.trimmed());
  EXPECT_EQ(r.EllipHeight.trimmed(), written.EllipHeight.trimmed());
  EXPECT_EQ(r.EAdjDate, written.EAdjDate);
  EXPECT_EQ(r.GeoidModel, written.GeoidModel);
  EXPECT_EQ(r.GeoidHeight.trimmed(), written.GeoidHeight.trimmed());
  EXPECT_EQ(r.DynamicHeight, written.DynamicHeight);
  EXPECT_EQ(r.VOrder, written.VOrder);
  EXPECT_EQ(r.VClass, written.VClass);
  EXPECT_EQ(r.EOrder, written.EOrder);
  EXPECT_EQ(r.EClass, written.EClass);
  EXPECT_EQ(r.SurfType, written.SurfType);
  EXPECT_EQ(r.SurfCat, written.SurfCat);
  EXPECT_EQ(r.SurfSetCode, written.SurfSetCode);
  EXPECT_EQ(r.SetPhrase, written.SetPhrase);
  EXPECT_EQ(r.Stamping, written.Stamping);
  EXPECT_EQ(r.LogoAgency, written.LogoAgency);
  EXPECT_EQ(r.SurfMagCode, written.SurfMagCode);
  EXPECT_EQ(r.SurfStability, written.SurfStability);
  EXPECT_EQ(r.SatUse, written.SatUse);
  EXPECT_EQ(r.SatUseDate, written.SatUseDate);
  EXPECT_EQ(r.State, written.State);
  EXPECT_EQ(r.County, written.County);
  EXPECT_EQ(r.QuadName, written.QuadName);
  EXPECT_EQ(r.QuadYear, written.QuadYear);
  EXPECT_EQ(r.NetworkCodes, written.NetworkCodes);
  EXPECT_EQ(r.DateSet.trimmed(), "1934");
  EXPECT_EQ(r.SetAgency, written.SetAgency);

  // A CORS mark keeps what follows the class line without prefix.
  SampleMark();
  CurDesc.NetworkCodes = "C";
  const Lines cors = Write();
  ClearDescRecord();
  err.clear();
  ParseDatasheet("AB1234", cors, 0, true, true, true, err);
  ASSERT_EQ(err, "");
  EXPECT_EQ(CurDesc.Stamping.trimmed(), "K 45 1934");
  EXPECT_EQ(CurDesc.HOrder.str(), "A");
}

// A mark without a height is written with a height line without values;
// read back (and taken with the position part over the held mark) it gave
// VDatum "88" and VSource "S" beside the blank height. It gives no height
// and no labels now. Beside it a mark with a height, which comes back with
// its datum and source.
TEST_F(WriterTest, AMarkWithoutAHeightComesBackWithoutHeightLabels) {
  struct Case {
    const char *height, *source, *datum, *back;
  };
  for (const Case& c : {Case{"", " ", "  ", "|  | "}, Case{"12.5", "S", "PR", "13.|PR|S"}}) {
    SampleMark();
    CurDesc.OrthoHeight = c.height;
    CurDesc.OrthoHeightUnits = "  ";
    CurDesc.VSource = c.source;
    CurDesc.VTech = " ";
    CurDesc.VDatum = c.datum;
    const DescRecord held = CurDesc;
    const Lines lines = Write();
    ASSERT_EQ(error, "");
    ClearDescRecord();
    std::string err;
    ParseDatasheet("AB1234", lines, 0, true, false, false, err);
    ASSERT_EQ(err, "");
    const DescRecord parsed = CurDesc;
    EXPECT_EQ(parsed.OrthoHeight.trimmed() + "|" + parsed.VDatum.str() + "|" + parsed.VSource.str(), c.back);
    DescRecord taken = held;
    TakeDatasheetParts(taken, parsed, true, false, false);
    EXPECT_EQ(taken.OrthoHeight.trimmed() + "|" + taken.VDatum.str() + "|" + taken.VSource.str(), c.back);
  }
}

TEST_F(WriterTest, RecordsWithNulsOrNothingStillWriteWholeBlocks) {
  // A record never written holds NULs everywhere.
  CurDesc = DescRecord{};
  Lines lines = Write();
  ASSERT_EQ(error, "");
  for (const std::string& l : lines) EXPECT_EQ(l.find('\0'), std::string::npos) << l;
  EXPECT_EQ(Find(lines, "* NAD"), " AB1234* NAD   (    )-                ( )                   ( )     SCALED");
  // A blank position: the computed lines use zero.
  SampleMark();
  CurDesc.Latitude = "";
  CurDesc.Longitude = "";
  CurDesc.NewText = std::string("TEXT\0WITH NUL", 13);
  lines = Write();
  ASSERT_EQ(error, "");
  EXPECT_EQ(Find(lines, "  X "), " AB1234  X           -   6,378,227.123 (meters)                     COMP");
  EXPECT_EQ(lines.back(), " AB1234'TEXTWITH NUL");
}

// A mark without a position (a recovery of a mark not found) once got the
// grid address of 0 degrees north, 0 east: "31NAA660000".
TEST_F(WriterTest, GridAddressOnlyForAMarkWithAPosition) {
  struct Case {
    const char* what;
    std::string latitude, longitude, hSource, address;
  } cases[] = {
      {"adjusted", "384512.34567", "0770530.12345", "A", " AB1234_U.S. NATIONAL GRID SPATIAL ADDRESS: 18SUH1824091492(NAD 83)"},
      {"scaled", "384512", "0770530", "S", " AB1234_U.S. NATIONAL GRID SPATIAL ADDRESS: 18SUH182914(NAD 83)"},
      {"no position, adjusted", "", "", "A", ""},
      {"no position, scaled", "", "", "S", ""},
      {"NULs for a position", std::string(12, '\0'), std::string(13, '\0'), "S", ""},
      {"no longitude", "384512", "", "S", ""},
  };
  for (const Case& c : cases) {
    SampleMark();
    CurDesc.Latitude = c.latitude;
    CurDesc.Longitude = c.longitude;
    CurDesc.HSource = c.hSource;
    const Lines lines = Write();
    ASSERT_EQ(error, "") << c.what;
    EXPECT_EQ(Find(lines, "_U.S. NATIONAL"), c.address) << c.what;
    // The block goes on with the monument items.
    EXPECT_NE(Find(lines, "_MARKER: DB"), "") << c.what;
  }
}

// The grid address of a mark in each quarter of the globe, adjusted (1 m)
// and scaled (100 m for technique G). Reference: GeoConvert -u -p 4 of the
// position (GRS 80), each grid value rounded half up to the metre, then
// GeoConvert -m -p 0 of that whole-metre UTM point; the digits cut to the
// precision. A scaled southern mark once got the row letter and digits of
// its northern mirror ("56LLU383827"), and an easting just short of a
// 100 km line the square west of its rounded digits ("18SUJ0000017411").
TEST_F(WriterTest, GridAddressInEveryQuarterOfTheGlobe) {
  struct Case {
    const char *what, *latHemi, *latitude, *lonHemi, *longitude, *hSource, *address;
  } cases[] = {
      // 18n 318240.1674 4291492.2866 / 318242.9038 4291481.5620
      {"NW adjusted", "N", "384512.34567", "W", "0770530.12345", "A", "18SUH1824091492"},
      {"NW scaled", "N", "384512", "W", "0770530", "S", "18SUH182914"},
      // 18n 399999.7000 4317410.8497: rounded E 400000 is square V.
      {"NW on a square's edge", "N", "390000.00000", "W", "0760917.39305", "A", "18SVJ0000017411"},
      // 33n 601855.6840 5340368.4887 / 601844.5419 5340364.4772
      {"NE adjusted", "N", "481230.12345", "E", "0162215.54321", "A", "33UXP0185640368"},
      {"NE scaled", "N", "481230", "E", "0162215", "S", "33UXP018403"},
      // 56s 338379.1118 8617237.5286 / 338362.6906 8617241.2296
      {"SE adjusted", "S", "123015.12345", "E", "1513045.54321", "A", "56LLM3837917238"},
      {"SE scaled", "S", "123015", "E", "1513045", "S", "56LLM383172"},
      // 21s 373308.4114 6170067.4745 / 373310.8320 6170076.7511
      {"SW adjusted", "S", "343612.30000", "W", "0582254.10000", "A", "21HUB7330870067"},
      {"SW scaled", "S", "343612", "W", "0582254", "S", "21HUB733700"},
  };
  for (const Case& c : cases) {
    SampleMark();
    CurDesc.LatHemi = c.latHemi;
    CurDesc.Latitude = c.latitude;
    CurDesc.LonHemi = c.lonHemi;
    CurDesc.Longitude = c.longitude;
    CurDesc.HSource = c.hSource;
    const Lines lines = Write();
    ASSERT_EQ(error, "") << c.what;
    EXPECT_EQ(Find(lines, "_U.S. NATIONAL"),
              std::string(" AB1234_U.S. NATIONAL GRID SPATIAL ADDRESS: ") + c.address + "(NAD 83)")
        << c.what;
  }
}

TEST_F(WriterTest, AngleForms) {
  const double deg = 3.14159265358979 / 180;
  EXPECT_EQ(ConvergenceText(0.5 * deg), "+0 30 00.0");
  EXPECT_EQ(ConvergenceText(-(1 + 5.0 / 60 + 12.2 / 3600) * deg), "-1 05 12.2");
  EXPECT_EQ(AzimuthText(5 * deg), "  5 00 00.0");
  EXPECT_EQ(AzimuthText((123 + 4.0 / 60 + 5.6 / 3600) * deg), "123 04 05.6");
  EXPECT_EQ(DirectionText((5 + 30.0 / 60) * deg), "0053000.0");
}

TEST_F(WriterTest, NotesByTechnique) {
  CurDesc.HAdjAgency = "USMARI";
  CurDesc.HAdjDate = "20120615";
  CurDesc.DatumTag = "2007";
  CurDesc.VAdjDate = "19910601";
  CurDesc.VObsCheck = "N";
  CurDesc.VMNum = "12345";
  CurDesc.SpecialStatusFlag = "Y";
  CurDesc.SupersededFlag = "Y";
  Lines lines = Write();
  ASSERT_EQ(error, "");
  std::string notes;
  for (const std::string& l : lines)
    if (l.size() > 7 && l[7] == '.') notes += l.substr(7) + "\n";
  EXPECT_NE(notes.find(".The horizontal coordinates were established by GPS observations\n"
                       ".and adjusted by the Us Maritane in June 2012.\n"
                       ".The datum tag of NAD 83(2007) is equivalent to NAD 83(NSRS2007).\n"),
            std::string::npos)
      << notes;
  EXPECT_NE(notes.find(".The orthometric height was determined by differential leveling\n"
                       ".and adjusted in June 1991.\n"
                       ".No vertical observational check was made to the station.\n"),
            std::string::npos);
  EXPECT_NE(notes.find(".This Tidal Bench Mark is designated as VM 12345 \n.by the Belmira.\n"), std::string::npos);
  EXPECT_NE(notes.find(".The ellipsoidal height was determined by GPS observations\n.and referenced to NAD83.\n"),
            std::string::npos);
  EXPECT_NE(notes.find(".The geoid height was determined by GEOID12.\n"), std::string::npos);
  EXPECT_NE(notes.find(".This is a SPECIAL STATUS position."), std::string::npos);
  EXPECT_NE(notes.find(".Superseded survey control exists for this station but is not shown.\n"), std::string::npos);
  EXPECT_NE(Find(lines, "                          SUPERSEDED SURVEY CONTROL"), "");
  // The notes read back.
  ClearDescRecord();
  std::string err;
  ParseDatasheet("AB1234", lines, 0, true, true, true, err);
  ASSERT_EQ(err, "");
  EXPECT_EQ(CurDesc.HAdjAgency.str(), "USMARI");
  EXPECT_EQ(CurDesc.HAdjDate.str(), "20120601");
  EXPECT_EQ(CurDesc.VAdjDate.str(), "19910601");
  EXPECT_EQ(CurDesc.VMNum.str(), "12345 ");
  EXPECT_EQ(CurDesc.SpecialStatusFlag.str() + CurDesc.SupersededFlag.str() + CurDesc.VObsCheck.str(), "YYN");

  struct Case { char htech; const char* first; } cases[] = {
      {'X', ".The horizontal coordinates were established by differentially corrected"},
      {'W', ".The horizontal coordinates were established by autonomous hand held GPS"},
      {'5', ".The horizontal coordinates were scaled from a topographic map and have"},
      {'E', ".The horizontal coordinates were established by classical geodetic methods"}};
  for (const Case& c : cases) {
    SampleMark();
    CurDesc.HTech = std::string(1, c.htech);
    lines = Write();
    EXPECT_NE(Find(lines, c.first), "") << c.htech;
  }
  // A horizontal adjustment date that is no date ends the block with a message.
  SampleMark();
  CurDesc.HAdjDate = "2012XX15";
  lines = Write();
  EXPECT_NE(error.find("2012XX15"), std::string::npos);
}
