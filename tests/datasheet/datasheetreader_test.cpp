// The datasheet reader: one mark's lines found by PID and copied into
// CurDesc, the three switches, the history and box-score slots, the notes,
// and input that must never crash it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datasheet/datasheetreader.h"
#include "datasheettestdata.h"
#include "store/descrecord.h"
#include "store/programwide.h"

using dstest::L;

namespace {

// Placed at column 9 by the block below, so these stars fill columns 9 to 78 behind the PID
// prefix.
const std::string kStars(70, '*');

// str() gives the field at its full fixed width with its padding blanks. Expected values compared
// through T therefore carry trailing blanks, as in "QZV   " for a six-character agency. Tests that
// do not care about the padding call trimmed() instead.
std::string T(const FixedText<1>& f) { return f.str(); }
template <std::size_t N>
std::string T(const FixedText<N>& f) { return f.str(); }

// A datasheet of one adjusted bench mark, in the agency's line layout.
std::vector<std::string> Block(const std::string& pid = "AB1234") {
  // Columns in At() count from 1: column 1 is blank, the PID fills 2 to 7, and column 8 holds the
  // line's type character such as *, ;, |, _ or an apostrophe. Many expected values in the tests
  // hang on these columns, so shifting one text can break several of them. The date literal is
  // split as "(07/?" "?/12)" because two question marks followed by a slash form the trigraph for
  // a backslash.
  return {
      dstest::PageStart(),
      L(pid).At(9, kStars),
      L(pid).At(10, "DESIGNATION -  ").At(25, "K 45"),
      L(pid).At(10, "PID         -  ").At(25, pid),
      L(pid).At(10, "STATE/COUNTY-  ").At(25, "MD/PRINCE GEORGES"),
      L(pid).At(10, "USGS QUAD   -  ").At(25, "LANHAM (1979)"),
      L(pid),
      L(pid).At(33, "*CURRENT SURVEY CONTROL"),
      L(pid).At(8, "* NAD 83(2011)-  38 45 12.34567(N)    077 05 30.12345(W)     ADJUSTED"),
      L(pid).At(8, "* NAVD 88     -       123.456  (meters)     405.039  (feet)  ADJUSTED"),
      L(pid),
      L(pid).At(10, "EPOCH DATE  -").At(31, "2010.00"),
      L(pid).At(10, "ELLIP HEIGHT-").At(30, "   90.123").At(40, "(meters)").At(58, "(07/?" "?/12)").At(69, "GPS OBS"),
      L(pid).At(10, "GEOID HEIGHT-").At(30, "  -33.01").At(40, "(meters)").At(69, "GEOID12B"),
      L(pid).At(10, "DYNAMIC HT  -").At(30, "1,634.512").At(40, "(meters)").At(50, " 5,362.56").At(61, "(feet)").At(69, "COMP"),
      L(pid).At(10, "MODELED GRAV-").At(28, "980,123.4").At(40, "(mgal)").At(69, "NAVD 88"),
      L(pid),
      L(pid).At(10, "VERT ORDER  -  FIRST     CLASS II"),
      L(pid),
      L(pid).At(8, ".The horizontal coordinates were established by GPS observations"),
      L(pid).At(8, ".and adjusted by the Orlavex in June 2012."),
      L(pid),
      L(pid).At(8, ".The orthometric height was determined by differential leveling and"),
      L(pid).At(8, ".and adjusted by the Orlavex in June 1991."),
      L(pid),
      L(pid).At(8, ";SPC MD     -   140,000.000   400,000.000   MT  0.99994000   +0 10 11.1"),
      L(pid).At(8, ":UTM  18").At(22, "-").At(25, "AZ MK 2"),
      L(pid).At(8, "|----|"),
      L(pid).At(8, "| PID    Reference Object").At(54, "Distance").At(68, "Geod. Az  |"),
      L(pid).At(8, "| AB1235 AZ MK 2").At(52, "  25.123 METERS 1234567.8 |"),
      L(pid).At(8, "| AB1236 K 45 RM 1").At(52, "  12.300 METERS 0012345.6 |"),
      L(pid).At(8, "| AB1237 CHURCH SPIRE").At(53, "APPROX.").At(60, " 5.0 KM 2345600.0 |"),
      L(pid),
      L(pid).At(8, "_MARKER: DB = BENCH MARK DISK"),
      L(pid).At(8, "_SETTING: 7 = SET IN TOP OF CONCRETE MONUMENT"),
      L(pid).At(8, "_SP_SET: CONCRETE POST"),
      L(pid).At(8, "_STAMPING: K 45 1934"),
      L(pid).At(8, "_MARK LOGO: USMARI"),
      L(pid).At(8, "_PROJECTION: PROJECTING 10 CENTIMETERS"),
      L(pid).At(8, "_MAGNETIC: N = NO MAGNETIC MATERIAL"),
      L(pid).At(8, "_STABILITY: C = MAY HOLD, BUT OF TYPE COMMONLY SUBJECT TO"),
      L(pid).At(8, "_SATELLITE: THE SITE LOCATION WAS REPORTED AS SUITABLE FOR"),
      L(pid).At(8, "+SATELLITE: SATELLITE OBSERVATIONS - June 05, 2001"),
      L(pid),
      L(pid).At(10, "HISTORY     - Date     Condition        Report By"),
      L(pid).At(10, "HISTORY     - 1934     MONUMENTED       USMARI"),
      L(pid).At(10, "HISTORY     - 19850612 GOOD             QZV"),
      L(pid),
      L(pid).At(34, "STATION DESCRIPTION"),
      L(pid),
      L(pid).At(8, "'DESCRIBED BY MARITANE 1934 (ABC)"),
      L(pid).At(8, "'THE MARK IS 2 FT SOUTH"),
      L(pid).At(8, "'OF THE ROAD."),
      L(pid),
      L(pid).At(34, "STATION RECOVERY (1985)"),
      L(pid),
      L(pid).At(8, "'RECOVERY NOTE BY ORLAVEX 1985 (XYZ)"),
      L(pid).At(8, "'RECOVERED IN GOOD CONDITION."),
  };
}

}  // namespace

// ParseDatasheet writes on top of what the global CurDesc already holds, so a test that parses
// more than once normally calls ClearDescRecord() in between. Where a test sets a field before
// parsing, it wants to see whether the reader overwrites, blanks or keeps that value.
class ReaderTest : public dstest::DatasheetTest {
 protected:
  // The three switches stand in the order position, heading, text, and all are on by default. The
  // default PID matches the default of Block(). The argument first is the index in lines where the
  // search begins.
  std::string Parse(const std::vector<std::string>& lines, bool pos = true, bool head = true, bool text = true,
                    const std::string& pid = "AB1234", std::size_t first = 0) {
    // The message starts empty, so an empty return value means that the reader reported no error.
    // Callers assert on it before they look at CurDesc.
    std::string err;
    ParseDatasheet(pid, lines, first, pos, head, text, err);
    return err;
  }
};

// Follows each kind of line in Block() to the field it ends in, with all three switches on. Most
// other tests vary one of these lines and leave the rest out.
TEST_F(ReaderTest, AWholeBlockFillsTheRecord) {
  // The block names a state and a county but no country, so the "US" expected below can only come
  // from this default.
  strDefCountry = "US";
  ASSERT_EQ(Parse(Block()), "");
  const DescRecord& r = CurDesc;
  EXPECT_EQ(T(r.DRCode), "R");
  EXPECT_EQ(r.Designation.trimmed(), "K 45");
  EXPECT_EQ(T(r.PID), "AB1234");
  EXPECT_EQ(T(r.State), "MD");
  EXPECT_EQ(r.County.trimmed(), "PRINCE GEORGES");
  EXPECT_EQ(T(r.Country), "US");
  // "LANHAM (1979)" is split in two: the name loses the bracketed part, and the year goes to its
  // own field.
  EXPECT_EQ(r.QuadName.trimmed(), "LANHAM");
  EXPECT_EQ(T(r.QuadYear), "1979");
  // The blanks between degrees, minutes and seconds are dropped: "38 45 12.34567" becomes
  // "384512.34567". The longitude keeps its leading zero, so "077 05 30.12345" becomes
  // "0770530.12345".
  EXPECT_EQ(T(r.Latitude), "384512.34567");
  EXPECT_EQ(T(r.LatHemi), "N");
  EXPECT_EQ(T(r.Longitude), "0770530.12345");
  EXPECT_EQ(T(r.LonHemi), "W");
  EXPECT_EQ(T(r.HDatum), "83");
  // The tag is what stands in the brackets of "NAD 83(2011)", padded to the six characters of the
  // field.
  EXPECT_EQ(T(r.DatumTag), "2011  ");
  EXPECT_EQ(T(r.HSource), "A");
  EXPECT_EQ(r.OrthoHeight.trimmed(), "123.456");
  EXPECT_EQ(T(r.VDatum), "88");
  EXPECT_EQ(T(r.VSource) + T(r.VTech), "AN");
  EXPECT_EQ(T(r.HEpoch), "2010.00  ");
  EXPECT_EQ(r.EllipHeight.trimmed(), "90.123");
  EXPECT_EQ(T(r.ESource) + T(r.ETech), "AG");
  EXPECT_EQ(r.GeoidHeight.trimmed(), "-33.01");
  EXPECT_EQ(T(r.GeoidSource), "A");
  // The thousands comma is taken out, so "980,123.4" is stored as "980123.4".
  EXPECT_EQ(T(r.ModeledGravity), "980123.4");
  // Order and class come from words: FIRST gives 1, and the Roman numeral in CLASS II gives 2.
  EXPECT_EQ(T(r.VOrder) + T(r.VClass), "12");
  EXPECT_EQ(T(r.HTech), "G");
  // The note spells the agency out as "Orlavex", and the reader stores its code from the agency
  // table. A note gives only month and year, so "June 2012" is stored with day 01 as 20120601. The
  // vertical note below is handled the same way.
  EXPECT_EQ(T(r.HAdjAgency), "QZV   ");
  EXPECT_EQ(T(r.HAdjDate), "20120601");
  EXPECT_EQ(T(r.VAdjAgency), "QZV   ");
  EXPECT_EQ(T(r.VAdjDate), "19910601");
  EXPECT_EQ(T(r.SPCZone1), "MD   ");
  EXPECT_EQ(T(r.SurfType), "DB");
  EXPECT_EQ(T(r.SurfCat), "D");
  // The line says "7 = ...", and a one-digit setting code is filled up with a leading zero.
  EXPECT_EQ(T(r.SurfSetCode), "07");
  EXPECT_EQ(r.SetPhrase.trimmed(), "");  // setting 07 takes no phrase
  EXPECT_EQ(r.Stamping.trimmed(), "K 45 1934");
  EXPECT_EQ(T(r.LogoAgency), "USMARI");
  // Three fields are joined here: the code P, the height "10" padded to four characters, and the
  // unit CM shortened from CENTIMETERS.
  EXPECT_EQ(T(r.FPRCode) + T(r.FPRHeight) + T(r.FPRUnits), "P10  CM");
  EXPECT_EQ(T(r.SurfMagCode), "N");
  EXPECT_EQ(T(r.SurfStability), "C");
  EXPECT_EQ(T(r.SatUse), "Y");
  EXPECT_EQ(T(r.SatUseDate), "20010605");
  // The setting date and agency come from the history line with the word MONUMENTED. A year
  // without month and day stays a bare year, padded to eight characters.
  EXPECT_EQ(T(r.DateSet), "1934    ");
  EXPECT_EQ(T(r.SetAgency), "USMARI");
  // Parvane leaves the recovery fields to the user.
  EXPECT_EQ(r.DateRecovered.trimmed(), "");
  EXPECT_EQ(r.RecCOP.trimmed(), "");
}

// A slot is filled from two places. Date, condition and agency come from the HISTORY lines, while
// the initials come later from the brackets in the title lines of the description text.
TEST_F(ReaderTest, HistorySlotsAndTheirInitials) {
  ASSERT_EQ(Parse(Block()), "");
  const HistoryEntry s1 = HistorySlot(CurDesc, 1), s2 = HistorySlot(CurDesc, 2), s3 = HistorySlot(CurDesc, 3);
  // The joined string is date (8), condition (1), agency (6) and initials (3): "1934    ", "M",
  // "USMARI", "ABC". The column heading line "Date     Condition" takes no slot, since 1934 stands
  // in slot 1.
  EXPECT_EQ(s1.Date.str() + s1.Condition.str() + s1.Agency.str() + s1.COP.str(), "1934    MUSMARIABC");
  // The recovery note names QZV 1985, as does slot 2.
  EXPECT_EQ(s2.Date.str() + s2.Condition.str() + s2.Agency.str() + s2.COP.str(), "19850612GQZV   XYZ");
  EXPECT_TRUE(s3.Date.isBlank());
  // A title line ends in CR LF, while an ordinary line is followed by one blank, which joins
  // "SOUTH" to "OF THE ROAD." and leaves a blank after "ROAD.". The field is padded to its full
  // width, so the padding is cut off before the comparison.
  const std::string hist = CurDesc.HistText.str();
  // Blank lines of the block are data lines: only the recovery title breaks the text.
  EXPECT_EQ(hist.substr(0, hist.find_last_not_of(' ') + 1),
            "DESCRIBED BY MARITANE 1934 (ABC)\r\n"
            "THE MARK IS 2 FT SOUTH OF THE ROAD. \r\n\r\n"
            "RECOVERY NOTE BY ORLAVEX 1985 (XYZ)\r\nRECOVERED IN GOOD CONDITION.");
}

// Each recovery note is compared with the next history slot by agency and year, and the slot
// advances whether or not they agree. The 1950 note says QZV where slot 2 says USMARI, so DEF is
// dropped. The 1985 note is then held against slot 3 and matches. If the reader waited at slot 2,
// GHI would never reach slot 3.
TEST_F(ReaderTest, RecoveryNoteThatDoesNotMatchStillMovesOn) {
  std::vector<std::string> lines = {
      L().At(10, "HISTORY     - 1934     MONUMENTED       USMARI"),
      L().At(10, "HISTORY     - 1950     GOOD             USMARI"),
      L().At(10, "HISTORY     - 1985     GOOD             QZV"),
      L().At(8, "'DESCRIBED BY MARITANE 1934 (ABC)"),
      L().At(8, "'RECOVERY NOTE BY ORLAVEX 1950 (DEF)"),  // slot 2 is USMARI
      L().At(8, "'RECOVERY NOTE BY ORLAVEX 1985 (GHI)"),  // slot 3 matches
  };
  ASSERT_EQ(Parse(lines), "");
  EXPECT_EQ(HistorySlot(CurDesc, 1).COP.str(), "ABC");
  EXPECT_EQ(HistorySlot(CurDesc, 2).COP.str(), "   ");
  EXPECT_EQ(HistorySlot(CurDesc, 3).COP.str(), "GHI");
}

// The recovery fields depend on the program title: under "Lumbrate" the last history line fills
// them, here the one of 1985, and the initials come from the matching recovery note.
TEST_F(ReaderTest, LumbrateTakesTheLastRecoveryAndItsInitials) {
  strProgramTitle = "Lumbrate";
  ASSERT_EQ(Parse(Block()), "");
  EXPECT_EQ(T(CurDesc.DateRecovered), "19850612");
  EXPECT_EQ(T(CurDesc.RecAgency), "QZV   ");
  EXPECT_EQ(T(CurDesc.Condition), "G");
  EXPECT_EQ(T(CurDesc.RecCOP), "XYZ");
  // DESTROYED is in the table as a word the reader does not translate here, so its expected "G" is
  // the value set before the parse and not a result of the word.
  struct Case { const char* word; const char* cond; } cases[] = {
      {"POOR", "P"}, {"MARK NOT FOUND", "N"}, {"NOT RECOVERED", "N"}, {"OTHER", "O"}, {"DESTROYED", "G"}};
  for (const Case& c : cases) {
    ClearDescRecord();
    CurDesc.Condition = "G";
    ASSERT_EQ(Parse({L().At(10, "HISTORY     - 2001").At(33, c.word).At(50, "QZV")}), "");
    EXPECT_EQ(T(CurDesc.Condition), c.cond) << c.word;
  }
}

// Order words become one character. FOURTH is the one word here that also sets a class, "0", and
// "SPECIAL (CORS)" is stored as order A.
TEST_F(ReaderTest, HorizontalOrderWords) {
  struct Case { const char* word; const char* order; const char* hclass; } cases[] = {
      {"FIRST", "1", " "}, {"SECOND", "2", " "}, {"THIRD", "3", " "}, {"FOURTH", "4", "0"},
      {"A", "A", " "},     {"B", "B", " "},      {"SPECIAL (CORS)", "A", " "}, {"UNKNOWN", "x", " "}};
  for (const Case& c : cases) {
    ClearDescRecord();
    // The "x" shows the difference between a field left alone and a field blanked: UNKNOWN must
    // leave it standing.
    CurDesc.HOrder = "x";
    ASSERT_EQ(Parse({L().At(10, "HORZ ORDER  -  ").At(25, c.word)}), "");
    EXPECT_EQ(T(CurDesc.HOrder), c.order) << c.word;
    EXPECT_EQ(T(CurDesc.HClass), c.hclass) << c.word;
  }
}

TEST_F(ReaderTest, VerticalAndEllipsoidOrdersAndClasses) {
  struct Case { std::string line; const char* vorder; const char* vclass; } cases[] = {
      {L().At(10, "VERT ORDER  -  SECOND    CLASS 0"), "2", "0"},
      {L().At(10, "VERT ORDER  -  THIRD     CLASS I"), "3", "1"},
      {L().At(10, "VERT ORDER  -  FOURTH?"), "4", "?"},
      {L().At(10, "VERT ORDER  -  SPECIAL   CLASS II"), "2", "2"},
  };
  for (const Case& c : cases) {
    ClearDescRecord();
    ASSERT_EQ(Parse({c.line}), "");
    EXPECT_EQ(T(CurDesc.VOrder) + T(CurDesc.VClass), std::string(c.vorder) + c.vclass) << c.line;
  }
  // In the ellipsoid line FOURTH takes its class from the text, so "CLASS I" gives 1 and the pair
  // reads "41".
  ClearDescRecord();
  ASSERT_EQ(Parse({L().At(10, "ELLP ORDER  -  FOURTH    CLASS I")}), "");
  EXPECT_EQ(T(CurDesc.EOrder) + T(CurDesc.EClass), "41");
}

TEST_F(ReaderTest, NetworkAccuracyLineIsReadWithoutThePositionSwitch) {
  // The accuracies stand at columns 59, 66 and 73 for north, east and ellipsoid height. The LOCAL
  // MAXIMUM line has the same columns with 9.99 in them, so any leak from it into the local fields
  // would show at once.
  std::vector<std::string> lines = {
      L().At(10, "NETWORK AB1234 K 45").At(59, "1.23").At(66, "0.98").At(73, "2.10"),
      L().At(10, "LOCAL   AVERAGE").At(59, "0.51").At(66, "0.52").At(73, "0.53"),
      L().At(10, "LOCAL   MAXIMUM").At(59, "9.99").At(66, "9.99").At(73, "9.99"),
      L().At(10, "CBN").At(22, "-  This is a Cooperative Base Network Control Station."),
      L().At(10, "TIDAL BM").At(22, "-  This is a Tidal Bench Mark."),
      L().At(8, ".This Tidal Bench Mark is designated as VM 12345"),
  };
  // Stands for a letter left from an earlier datasheet. It must be gone after the parse and not
  // sit in front of "BT".
  CurDesc.NetworkCodes = "A";
  // All three switches are off, and yet every field checked below must be filled: no switch
  // governs these lines.
  ASSERT_EQ(Parse(lines, false, false, false), "");
  // The datasheet has no order line; the presence of the network accuracy line alone gives order
  // "0".
  EXPECT_EQ(T(CurDesc.HOrder), "0");
  EXPECT_EQ(T(CurDesc.NetworkAccNorth) + T(CurDesc.NetworkAccEast) + T(CurDesc.NetworkAccEllip), "1.230.982.10");
  EXPECT_EQ(T(CurDesc.LocalAccNorth) + T(CurDesc.LocalAccEast) + T(CurDesc.LocalAccEllip), "0.510.520.53");
  // The network letters start afresh for every datasheet.
  EXPECT_EQ(T(CurDesc.NetworkCodes), "BT   ");
  EXPECT_EQ(T(CurDesc.VMNum), "12345 ");
}

TEST_F(ReaderTest, SixthNetworkLetterIsCutOff) {
  std::vector<std::string> lines;
  // The letters are added in the order of the lines: A, B, C, P and S. The field is five
  // characters wide, so the letter for HT_MOD finds no room and the first five stay as they are.
  for (const char* n : {"FBN", "CBN", "CORS", "PACS", "SACS", "HT_MOD"}) lines.push_back(L().At(10, n).At(22, "-"));
  ASSERT_EQ(Parse(lines), "");
  EXPECT_EQ(T(CurDesc.NetworkCodes), "ABCPS");
}

// The first height line gives the height with its datum, source and
// technique: the last line's labels were put on the first line's number
// (NAVD 88 123.456 stored as NGVD 29 VERTCON).
TEST_F(ReaderTest, FirstHeightLineGivesTheHeightWithItsDatumAndSource) {
  std::vector<std::string> lines = {
      L().At(8, "* NAVD 88     -       123.456  (meters)     405.039  (feet)  ADJUSTED"),
      L().At(8, "* NGVD 29     -       123.789  (meters)     406.131  (feet)  VERTCON"),
  };
  // The VERTCON line comes second and has its own number, 123.789. Neither that number nor its
  // datum 29 may replace anything the first line gave.
  ASSERT_EQ(Parse(lines), "");
  EXPECT_EQ(CurDesc.OrthoHeight.trimmed(), "123.456");
  EXPECT_EQ(T(CurDesc.VDatum), "88");
  EXPECT_EQ(T(CurDesc.VSource) + T(CurDesc.VTech), "AN");
  // A record that already holds a height keeps it, and its own labels.
  ClearDescRecord();
  CurDesc.OrthoHeight = "7.5";
  CurDesc.VDatum = "LT";
  CurDesc.VSource = "S";
  ASSERT_EQ(Parse(lines), "");
  EXPECT_EQ(CurDesc.OrthoHeight.trimmed(), "7.5");
  EXPECT_EQ(T(CurDesc.VDatum) + T(CurDesc.VSource), "LTS");
  // A lone "." (an earlier B-file import's blank columns) holds no height:
  // the first line gives it, with its labels (the "." was kept).
  ClearDescRecord();
  CurDesc.OrthoHeight = ".";
  CurDesc.VDatum = "LT";
  CurDesc.VSource = "S";
  ASSERT_EQ(Parse(lines), "");
  EXPECT_EQ(CurDesc.OrthoHeight.trimmed(), "123.456");
  EXPECT_EQ(T(CurDesc.VDatum) + T(CurDesc.VSource) + T(CurDesc.VTech), "88AN");
}

TEST_F(ReaderTest, HeightSourceWordsAndTheDashLayout) {
  // Each word yields a source and a technique character. SCALED sets the source and blanks the
  // technique, which is why "S " is expected and not "Sy". OTHER is unknown and leaves both preset
  // letters standing.
  struct Case { const char* word; const char* st; } cases[] = {
      {"ADJ UNCH", "BN"}, {"POSTED", "PN"}, {"READJUST", "ON"}, {"N HEIGHT", "UN"}, {"RESET", "RN"},
      {"COMPUTED", "ON"}, {"LEVELING", "HN"}, {"N LEVEL", "ON"}, {"GPS OBS", "SG"}, {"VERT ANG", "OT"},
      {"SCALED", "S "}, {"U HEIGHT", "UN"}, {"OTHER", "xy"}};
  for (const Case& c : cases) {
    ClearDescRecord();
    CurDesc.VSource = "x";
    CurDesc.VTech = "y";
    // Agency layout: "-" in column 26, height in 33-40.
    ASSERT_EQ(Parse({L().At(8, "* LOCAL TIDAL").At(26, "-").At(33, "  12.345").At(69, c.word)}), "");
    EXPECT_EQ(T(CurDesc.VSource) + T(CurDesc.VTech), c.st) << c.word;
    EXPECT_EQ(CurDesc.OrthoHeight.trimmed(), "12.345");
    // "LOCAL TIDAL" is no numbered datum, so the field holds the letters LT in place of two
    // digits.
    EXPECT_EQ(T(CurDesc.VDatum), "LT");
  }
}

// Covers the two column layouts of the position line, seconds without decimals, and the words in
// column 69 that set technique, source and order.
TEST_F(ReaderTest, PositionLineForms) {
  // Seconds written with a point and no decimals lose the point.
  ASSERT_EQ(Parse({L().At(8, "* NAD 83(1986)-  38 45 12.     (N)    077 05 30.     (W)     SCALED")}), "");
  // "12." loses its point and the value is padded to twelve characters, the width of a latitude
  // with five decimals. The longitude field is one wider because its degrees have three digits.
  EXPECT_EQ(T(CurDesc.Latitude), "384512      ");
  EXPECT_EQ(T(CurDesc.Longitude), "0770530      ");
  // SCALED gives more than the source S: it also sets order 4 and class 0, although no order line
  // is present.
  EXPECT_EQ(T(CurDesc.HSource) + T(CurDesc.HOrder) + T(CurDesc.HClass), "S40");
  EXPECT_EQ(T(CurDesc.DatumTag), "1986  ");

  // The agency's layout with "-" in column 26.
  ClearDescRecord();
  // In the form used above the dash is in column 22 and the latitude starts in column 25. Here the
  // dash is in 26 and the latitude starts in 29, so the reader has to work out the layout for each
  // line. This line also has no datum tag in brackets.
  ASSERT_EQ(Parse({L().At(8, "* NAD 83 ").At(26, "-").At(29, "38 45 12.34567").At(43, "(S)")
                       .At(47, "077 05 30.12345").At(62, "(E)").At(69, "GPS HAND HELD 1")}),
            "");
  EXPECT_EQ(T(CurDesc.Latitude), "384512.34567");
  EXPECT_EQ(T(CurDesc.LatHemi), "S");
  EXPECT_EQ(T(CurDesc.Longitude), "0770530.12345");
  EXPECT_EQ(T(CurDesc.LonHemi), "E");
  EXPECT_EQ(T(CurDesc.HTech) + T(CurDesc.HSource), "XO");
  EXPECT_EQ(T(CurDesc.HDatum), "83");

  // The words fall into two groups, technique X and technique W, both with source O. The first
  // hand-held kind and DGPS belong to X, the second hand-held kind and AGPS to W.
  struct Case { const char* word; const char* tech_source; } cases[] = {
      {"DGPS", "XO"}, {"HD_HELD1", "XO"}, {"GPS HAND HELD 2", "WO"}, {"AGPS", "WO"}, {"HD_HELD2", "WO"}};
  for (const Case& c : cases) {
    ClearDescRecord();
    ASSERT_EQ(Parse({L().At(8, "* NAD 83(2011)-  38 45 12.34567(N)    077 05 30.12345(W)").At(69, c.word)}), "");
    EXPECT_EQ(T(CurDesc.HTech) + T(CurDesc.HSource), c.tech_source) << c.word;
  }
}

TEST_F(ReaderTest, NoPositionLineKeepsThePositionButBlanksTheEpoch) {
  // These four values stand for a position already held. The datasheet below has only a
  // designation, and the position switch is on, so the test shows which fields are written without
  // a position line being found.
  CurDesc.Latitude = "100000";
  CurDesc.HDatum = "27";
  CurDesc.HEpoch = "2002.00";
  CurDesc.HEpochYear = "2002";
  ASSERT_EQ(Parse({L().At(10, "DESIGNATION -  ").At(25, "X")}), "");
  EXPECT_EQ(CurDesc.Latitude.trimmed(), "100000");
  EXPECT_EQ(T(CurDesc.HDatum), "27");
  // The epoch fields are blanked by every parse of this kind and filled again by an EPOCH DATE
  // line. Latitude and datum are touched only when a position line is found.
  EXPECT_TRUE(CurDesc.HEpoch.isBlank());
  EXPECT_TRUE(CurDesc.HEpochYear.isBlank());
}

// The setting date and agency are taken from the MONUMENTED line even when the text switch is off.
// The history slots and the description text obey the switch, so their old contents must survive.
TEST_F(ReaderTest, PositionOnlyTakesTheSettingButNotTheHistory) {
  CurDesc.History = "OLD HISTORY";
  CurDesc.HistText = "OLD TEXT";
  ASSERT_EQ(Parse(Block(), true, false, false), "");
  EXPECT_EQ(T(CurDesc.DateSet), "1934    ");
  EXPECT_EQ(T(CurDesc.SetAgency), "USMARI");
  EXPECT_EQ(CurDesc.History.trimmed(), "OLD HISTORY");
  EXPECT_EQ(CurDesc.HistText.trimmed(), "OLD TEXT");
  // Heading lines are left alone.
  EXPECT_TRUE(CurDesc.State.isBlank());
  EXPECT_TRUE(CurDesc.SurfType.isBlank());
  EXPECT_EQ(T(CurDesc.Latitude), "384512.34567");
}

// The record has 50 history slots and 24 box-score slots. One line more than fits is given of each
// kind, and the extra one must vanish without disturbing the last slot.
TEST_F(ReaderTest, FiftyFirstHistoryLineAndTwentyFifthObjectAreDropped) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 51; ++i) {
    char date[16];
    std::snprintf(date, sizeof date, "19%02d0101", i);
    lines.push_back(L().At(10, "HISTORY     - ").At(24, date).At(33, "GOOD").At(50, "QZV"));
  }
  for (int i = 1; i <= 25; ++i) {
    char pid[8];
    std::snprintf(pid, sizeof pid, "XY%04d", i);
    lines.push_back(L().At(8, "| ").At(10, pid).At(17, "OBJECT").At(52, "  10.000 METERS 1000000.0 |"));
  }
  ASSERT_EQ(Parse(lines), "");
  EXPECT_EQ(HistorySlot(CurDesc, 50).Date.str(), "19500101");
  EXPECT_EQ(BoxScoreSlot(CurDesc, 24).PID.str(), "XY0024");
  // The whole box-score field is searched, not only the last slot, so the 25th object would be
  // found wherever it had been written.
  EXPECT_EQ(CurDesc.BoxScore.str().find("XY0025"), std::string::npos);
}

TEST_F(ReaderTest, BoxScoreKindsAndDistances) {
  ASSERT_EQ(Parse(Block()), "");
  // Slots are counted from 1, in the order of the object lines in the block.
  const BoxScoreEntry a = BoxScoreSlot(CurDesc, 1), r = BoxScoreSlot(CurDesc, 2), n = BoxScoreSlot(CurDesc, 3);
  // The distance is ten characters: a number of eight and a unit of two, so "25.123 METERS"
  // becomes "  25.123 M". The kind is A because the object's name equals the azimuth mark named on
  // the block's ":UTM  18" line.
  EXPECT_EQ(a.PID.str() + a.Kind.str() + a.Distance.str() + a.Direction.str(), "AB1235A  25.123 M1234567.8");
  EXPECT_EQ(a.Designation.trimmed(), "AZ MK 2");
  EXPECT_EQ(r.Kind.str() + r.Distance.str(), "R  12.300 M");
  // "####.###" writes no decimals of a whole number, only the point.
  EXPECT_EQ(n.Kind.str() + n.Distance.str() + n.Direction.str(), "N      5.KM2345600.0");
  EXPECT_TRUE(BoxScoreSlot(CurDesc, 4).PID.isBlank());
  // Without the azimuth line the azimuth mark is only an " AZ " object.
  std::vector<std::string> lines = {L().At(8, "| AB1235 AZ MK 2").At(52, "  25.123 METERS 1234567.8 |")};
  ClearDescRecord();
  ASSERT_EQ(Parse(lines), "");
  EXPECT_EQ(BoxScoreSlot(CurDesc, 1).Kind.str(), "N");
  lines = {L().At(8, "| AB1235 THE AZ MARK").At(52, "  25.123 METERS 1234567.8 |")};
  ASSERT_EQ(Parse(lines), "");
  // The text " AZ " with a blank on both sides marks the object as Z; "AZ MK 2" in the case before
  // starts with AZ and has no blank in front. The record is not cleared between the two parses, so
  // this also shows that slot 1 is written afresh.
  EXPECT_EQ(BoxScoreSlot(CurDesc, 1).Kind.str(), "Z");
}

// VA N is already held, so its second appearance is skipped, as is the second MD. MD, DE, PA S and
// NJ then fill slots 2 to 5, and NY L comes when all five are taken and is dropped.
TEST_F(ReaderTest, ZonesAccumulateWithoutRepeats) {
  CurDesc.SPCZone1 = "VA N ";
  std::vector<std::string> lines;
  for (const char* z : {"MD   ", "VA N ", "MD   ", "DE   ", "PA S ", "NJ   ", "NY L "})
    lines.push_back(L().At(8, ";SPC ").At(13, z).At(22, "-"));
  ASSERT_EQ(Parse(lines), "");
  EXPECT_EQ(T(CurDesc.SPCZone1) + T(CurDesc.SPCZone2) + T(CurDesc.SPCZone3) + T(CurDesc.SPCZone4) +
                T(CurDesc.SPCZone5),
            "VA N MD   DE   PA S NJ   ");
}

TEST_F(ReaderTest, TextKeepsItsLastCharacters) {
  std::vector<std::string> lines;
  // Each line is 49 copies of one letter, running from A to Z and starting over, so a letter tells
  // which line a piece of the stored text came from.
  for (int i = 0; i < 100; ++i) lines.push_back(L().At(8, "'").At(9, std::string(49, char('A' + i % 26))));
  ASSERT_EQ(Parse(lines), "");
  // 100 lines of 49 characters and a blank: 5,000 characters, the last 4,900 kept.
  const std::string hist = CurDesc.HistText.str();
  EXPECT_EQ(hist.substr(0, 50), std::string(49, 'C') + " ");
  // The 100 characters cut from the front are the A and B lines, so the text begins with C. The
  // last line has index 99, and 99 % 26 is 21, the letter V. It fills the final 50 characters,
  // from 4850 on.
  EXPECT_EQ(hist.substr(4850), std::string(49, 'V') + " ");
}

// The reader has to find the PID before it clears anything. The three fields set here are ones
// that a parse which had begun would overwrite or blank.
TEST_F(ReaderTest, DataNotFoundLeavesTheRecordUntouched) {
  CurDesc.DRCode = "D";
  CurDesc.NetworkCodes = "A";
  CurDesc.HEpoch = "2010.00";
  // A copy of the whole record as bytes, so that a change in any field is caught and not only in
  // the three set above.
  const std::string before(RecordBytes(CurDesc));
  std::string err;
  ParseDatasheet("ZZ9999", Block(), 0, true, true, true, err);
  EXPECT_EQ(err, "Data not found!");
  EXPECT_EQ(std::string(RecordBytes(CurDesc)), before);
  // The search starts at the first line given.
  err.clear();
  // The block has 58 lines and each one but the page start carries the PID, so a search that
  // begins at index 50 still finds the mark. An index of 500 lies past the end and must give the
  // same answer as an unknown PID.
  ParseDatasheet("AB1234", Block(), 50, true, true, true, err);
  EXPECT_EQ(err, "");
  err.clear();
  ParseDatasheet("AB1234", Block(), 500, true, true, true, err);
  EXPECT_EQ(err, "Data not found!");
}

// Both blocks have the same contents apart from the PID, so CurDesc.PID tells which one was read.
TEST_F(ReaderTest, TheWalkStopsAtTheNextMark) {
  std::vector<std::string> lines = Block("AB1234");
  std::vector<std::string> next = Block("CD5678");
  lines.insert(lines.end(), next.begin(), next.end());
  ASSERT_EQ(Parse(lines, true, true, true, "CD5678"), "");
  EXPECT_EQ(T(CurDesc.PID), "CD5678");
  ClearDescRecord();
  ASSERT_EQ(Parse(lines), "");
  EXPECT_EQ(T(CurDesc.PID), "AB1234");
  // Each block has two history entries. A third one would mean that the walk ran on into the
  // second block.
  EXPECT_TRUE(HistorySlot(CurDesc, 3).Date.isBlank());
}

// The print model starts a line without prefix when an item passes its
// column ("SPECIAL (CORS)" then "CLASS"), and an unknown network letter
// writes an empty line: neither ends the mark.
TEST_F(ReaderTest, LinesWithoutPrefixInsideAMarkAreNoEnd) {
  // The designation stands last on purpose: it is read only if neither the empty line nor the line
  // of 34 blanks ended the walk.
  std::vector<std::string> lines = {
      L().At(10, "FBN").At(22, "-  This is a Federal Base Network Control Station."),
      "",
      L().At(10, "ELLP ORDER  -  SPECIAL (CORS)"),
      std::string(34, ' ') + "CLASS I",
      L().At(10, "DESIGNATION -  ").At(25, "AFTER"),
  };
  ASSERT_EQ(Parse(lines), "");
  EXPECT_EQ(CurDesc.Designation.trimmed(), "AFTER");
}

TEST_F(ReaderTest, MendedColumns) {
  const std::string fifty = "A DESIGNATION OF FIFTY CHARACTERS, ALL OF THEM KEP";
  // Guards the test's own literal. The comparison below uses the full field without trimming, so a
  // text of another length would fail for the wrong reason.
  ASSERT_EQ(fifty.size(), 50u);
  std::vector<std::string> lines = {
      L().At(10, "DESIGNATION -  ").At(25, fifty),
      L().At(10, "STATE/COUNTY-  ").At(25, "AK/PRINCE OF WALES-OUTER KETC"),
      L().At(10, "GEOID HEIGHT-").At(30, "  -33.01").At(40, "(meters)").At(69, "GEOID03"),
      L().At(10, "DYNAMIC HT  -").At(30, "1,634.512").At(40, "(meters)"),
  };
  ASSERT_EQ(Parse(lines), "");
  EXPECT_EQ(T(CurDesc.Designation), fifty);
  // The county is columns 28-47: a long name is cut at 20 characters.
  EXPECT_EQ(T(CurDesc.County), "PRINCE OF WALES-OUTE     ");
  // Only the model number is kept: GEOID03 gives "03". EGM96 keeps two letters in front, "EG96",
  // so the two families stay distinct in four characters.
  EXPECT_EQ(T(CurDesc.GeoidModel), "03  ");
  // The comma of "1,634.512" is removed before storing, and what is left has exactly eight
  // characters.
  EXPECT_EQ(T(CurDesc.DynamicHeight), "1634.512");
  ClearDescRecord();
  ASSERT_EQ(Parse({L().At(10, "GEOID HEIGHT-").At(30, "  -33.01").At(69, "EGM96")}), "");
  EXPECT_EQ(T(CurDesc.GeoidModel), "EG96");
}

TEST_F(ReaderTest, DatesOfTheSatelliteAndEllipsoidLines) {
  // Three notations lead to the same stored form, and the one with slashes is read month first:
  // 3/4/2001 is the 4th of March. 20011345 has eight digits but no month 13, so it is refused like
  // plain words.
  struct Case { const char* text; const char* stored; } sat[] = {
      {"June 05, 2001", "20010605"}, {"20010605", "20010605"}, {"3/4/2001", "20010304"},
      // No date in either form: the field stays as it was.
      {"SOMETIME", "19990101"}, {"20011345", "19990101"}, {"", "19990101"}};
  for (const Case& c : sat) {
    ClearDescRecord();
    CurDesc.SatUseDate = "19990101";
    ASSERT_EQ(Parse({L().At(8, "+SATELLITE: SATELLITE OBSERVATIONS - ").At(45, c.text)}), "");
    EXPECT_EQ(T(CurDesc.SatUseDate), c.stored) << c.text;
  }
  // Two-digit years are read month first through the shared date reader.
  Case ellip[] = {{"(07/?" "?/12)", "20120701"}, {"(11/03/98)", "19981103"}, {"(13/01/98)", "x       "}};
  // An unknown day, written as question marks, is stored as 01, and the two-digit year 98 becomes
  // 1998. Month 13 is refused, so the preset "x" stays, padded to eight characters.
  for (const Case& c : ellip) {
    ClearDescRecord();
    CurDesc.EAdjDate = "x";
    ASSERT_EQ(Parse({L().At(10, "ELLIP HEIGHT-").At(30, "   90.123").At(58, c.text).At(69, "ADJUSTED")}), "");
    EXPECT_EQ(T(CurDesc.EAdjDate), c.stored) << c.text;
    // The source comes from the word in column 69 and is set even when the date in the same line
    // could not be read.
    EXPECT_EQ(T(CurDesc.ESource), "A");
  }
}

// Agency notes run over several lines, so the reader has to remember which height or position a
// line beginning "and adjusted" belongs to. Here the agency and the month even stand on separate
// lines.
TEST_F(ReaderTest, NotesAndFlags) {
  std::vector<std::string> lines = {
      L().At(8, ".The horizontal coordinates were established by VLBI observations"),
      L().At(8, ".and adjusted by the Us Maritane"),
      L().At(8, ".in March 1986."),
      L().At(8, ".No horizontal observational check was made to the station."),
      L().At(8, ".This is a SPECIAL STATUS position.  See SPECIAL STATUS under the"),
      L().At(8, ".No vertical observational check was made to the station."),
      L().At(8, ".The Laplace correction was computed from DEFLEC12 derived deflections."),
      L().At(8, ".The ellipsoidal height was determined by GPS observations"),
      L().At(8, ".and is referenced to NAD 83."),
      L().At(34, "SUPERSEDED SURVEY CONTROL"),
  };
  ASSERT_EQ(Parse(lines), "");
  EXPECT_EQ(T(CurDesc.HTech), "V");
  // The note writes "Us Maritane" in mixed case, so the agency table is searched without regard to
  // case.
  EXPECT_EQ(T(CurDesc.HAdjAgency), "USMARI");
  EXPECT_EQ(T(CurDesc.HAdjDate), "19860301");
  EXPECT_EQ(T(CurDesc.HObsCheck) + T(CurDesc.VObsCheck), "NN");
  EXPECT_EQ(T(CurDesc.SpecialStatusFlag) + T(CurDesc.SupersededFlag), "YY");
  // As with the geoid model, only the number at the end of DEFLEC12 is stored.
  EXPECT_EQ(T(CurDesc.DeflecModel), "12");
  EXPECT_EQ(T(CurDesc.EDatum), "83");
  // An agency that the table does not hold leaves the field blank.
  ClearDescRecord();
  // An old value that must not survive: an unknown agency blanks the field, whereas many unknown
  // words elsewhere leave their field alone. The date and technique of the same note are still
  // read.
  CurDesc.HAdjAgency = "OLD";
  ASSERT_EQ(Parse({L().At(8, ".The horizontal coordinates were established by GPS observations"),
                   L().At(8, ".and adjusted by the Nowhere Agency in May 2001.")}),
            "");
  EXPECT_TRUE(CurDesc.HAdjAgency.isBlank());
  EXPECT_EQ(T(CurDesc.HAdjDate), "20010501");
  EXPECT_EQ(T(CurDesc.HTech), "G");
}

// A vertical adjustment date that cannot be read ends the parse at that line. Fields written
// directly before it stay in CurDesc, while the history, which is collected first and stored at
// the end, is never written.
TEST_F(ReaderTest, VerticalAdjustmentThatIsNoDateStopsWithANamedError) {
  CurDesc.History = "KEEP";
  std::vector<std::string> lines = {
      L().At(10, "HISTORY     - 1934     MONUMENTED       USMARI"),
      L().At(8, ".The orthometric height was determined by differential leveling and"),
      L().At(8, ".and adjusted by the Orlavex in the spring."),
      L().At(10, "DESIGNATION -  ").At(25, "NOT READ"),
  };
  const std::string err = Parse(lines);
  // The line number counts from 1, and the quoted text is what follows "in", without the final
  // point.
  EXPECT_EQ(err, "Not a date in line 3: \"the spring\"");
  EXPECT_EQ(T(CurDesc.VAdjAgency), "QZV   ");  // set before the failure
  // The setting date was taken from the first line, before the failure, and shows that the record
  // is left partly filled.
  EXPECT_EQ(T(CurDesc.DateSet), "1934    ");
  EXPECT_EQ(CurDesc.History.trimmed(), "KEEP");  // not stored after a failure
  EXPECT_TRUE(CurDesc.Designation.isBlank());
  // The program's own note has no agency: the month alone is read.
  ClearDescRecord();
  ASSERT_EQ(Parse({L().At(8, ".The orthometric height was determined by differential leveling"),
                   L().At(8, ".and adjusted in June 1991.")}),
            "");
  EXPECT_EQ(T(CurDesc.VAdjDate), "19910601");
  EXPECT_TRUE(CurDesc.VAdjAgency.isBlank());
}

TEST_F(ReaderTest, MarkerAndSettingRules) {
  // The marker's words can decide as much as its code: a triangulation station disk gives
  // technique F and a traverse station disk gives E. An antenna reference point is stored as type
  // "Z " with a blank category, although its line says ZZ.
  struct Case { std::string marker; std::string setting; const char* type_cat_set_phrase; const char* htech; } cases[] = {
      {"_MARKER: DS = TRIANGULATION STATION DISK", "_SETTING: 36 = SET IN A MASSIVE STRUCTURE", "DSD36", "F"},
      {"_MARKER: DE = TRAVERSE STATION DISK", "_SETTING: 5 = X", "DED05", "E"},
      {"_MARKER: 05 = ROD", "_SETTING: 41 = X", "05L41", "I"},
      {"_MARKER: F = FLANGE-ENCASED ROD", "_SETTING: 42 = X", "F R42", " "},
      {"_MARKER: ZZ = ANTENNA REFERENCE POINT", "_SETTING: 0 = X", "Z  00", " "},
  };
  for (const Case& c : cases) {
    ClearDescRecord();
    ASSERT_EQ(Parse({L().At(8, c.marker), L().At(8, c.setting), L().At(8, "_SP_SET: IN ROCK")}), "");
    // "IN ROCK" adds nothing to the joined string, and neither does a blank phrase, so this
    // comparison covers type, category and setting only. Which codes keep the phrase is checked in
    // the two loops below.
    EXPECT_EQ(T(CurDesc.SurfType) + T(CurDesc.SurfCat) + T(CurDesc.SurfSetCode) +
                  (CurDesc.SetPhrase.trimmed() == "IN ROCK" ? "" : CurDesc.SetPhrase.trimmed()),
              c.type_cat_set_phrase)
        << c.marker;
    EXPECT_EQ(T(CurDesc.HTech), c.htech) << c.marker;
  }
  // The phrase is kept only under the setting codes that take one.
  for (const char* code : {"00", "02", "04", "30", "35", "41", "45", "55", "65"}) {
    ClearDescRecord();
    ASSERT_EQ(Parse({L().At(8, "_SETTING: ").At(18, code), L().At(8, "_SP_SET: IN ROCK")}), "");
    EXPECT_EQ(CurDesc.SetPhrase.trimmed(), "IN ROCK") << code;
  }
  // These codes lie close to ones that keep the phrase: 29 is just below 30, 42 just above 41, and
  // 66 just above 65.
  for (const char* code : {"07", "29", "42", "66"}) {
    ClearDescRecord();
    ASSERT_EQ(Parse({L().At(8, "_SETTING: ").At(18, code), L().At(8, "_SP_SET: IN ROCK")}), "");
    EXPECT_TRUE(CurDesc.SetPhrase.isBlank()) << code;
  }
}

TEST_F(ReaderTest, ProjectionAndSatelliteWords) {
  // FLUSH has no measure, so only the code is written and the preset "xxxx" and "yy" stay.
  struct Case { const char* text; const char* fpr; } cases[] = {
      {"PROJECTING 10 CENTIMETERS", "P10  CM"}, {"RECESSED 3 INCHES", "R3   FT"}, {"FLUSH", "Fxxxxyy"}};
  for (const Case& c : cases) {
    ClearDescRecord();
    CurDesc.FPRHeight = "xxxx";
    CurDesc.FPRUnits = "yy";
    ASSERT_EQ(Parse({L().At(8, "_PROJECTION: ").At(21, c.text)}), "");
    EXPECT_EQ(T(CurDesc.FPRCode) + T(CurDesc.FPRHeight) + T(CurDesc.FPRUnits), c.fpr) << c.text;
  }
  // "NOT SUITABLE" contains the word SUITABLE, so the negative form has to be recognised as its
  // own case to give N.
  ASSERT_EQ(Parse({L().At(8, "_SATELLITE: THE SITE LOCATION WAS REPORTED AS NOT SUITABLE FOR")}), "");
  EXPECT_EQ(T(CurDesc.SatUse), "N");
  ASSERT_EQ(Parse({L().At(8, "_SATELLITE: THE SITE LOCATION WAS NEVER REPORTED")}), "");
  // The record was not cleared after the N above, so the blank here shows that a satellite line
  // without a usable statement resets the field.
  EXPECT_EQ(T(CurDesc.SatUse), " ");
}

// The name between "BY" and the year is looked up in the agency table, and the initials are taken
// from the brackets and padded to three characters. Without brackets they come back empty, not as
// three blanks.
TEST_F(ReaderTest, ParseHistoryLineSplitsNameYearAndInitials) {
  // With two years in the line the last one counts, so "1934 1936" gives 1936. An unknown agency
  // empties only the code; year and initials are still returned. A line without a year, name or
  // initials gives three empty strings.
  struct Case { const char* line; const char* code; const char* year; const char* cop; } cases[] = {
      {"DESCRIBED BY US MARITANE 1934 (ABC)", "USMARI", "1934", "ABC"},
      {"RECOVERY NOTE BY ORLAVEX 1985 (XY)", "QZV   ", "1985", "XY "},
      // The table spells it "US MARITANE".
      {"RECOVERY NOTE BY MARITANE 1990 (JQ)", "USMARI", "1990", "JQ "},
      {"DESCRIBED BY us maritane 1934 1936", "USMARI", "1936", ""},
      {"DESCRIBED BY UNKNOWN OUTFIT 1934 (ABC)", "", "1934", "ABC"},
      // Double blanks keep an empty word inside the name.
      {"DESCRIBED BY US  MARITANE", "", "", ""},
      {"DESCRIBED BY", "", "", ""},
  };
  for (const Case& c : cases) {
    // The three outputs start as "junk" to show that the function sets each of them on every path,
    // also when it finds nothing.
    std::string code = "junk", year = "junk", cop = "junk";
    ParseHistoryLine(c.line, code, year, cop);
    EXPECT_EQ(code, c.code) << c.line;
    EXPECT_EQ(year, c.year) << c.line;
    EXPECT_EQ(cop, c.cop) << c.line;
  }
}

// The line indexes and PIDs are returned in arrays whose element 0 is not used, so mark n stands
// at index n and the arrays hold one element more than the count.
TEST_F(ReaderTest, PickCheckedLinesFindsEveryBlock) {
  std::vector<std::string> lines = Block("AB1234");
  std::vector<std::string> next = Block("CD5678");
  lines.insert(lines.end(), next.begin(), next.end());
  std::vector<std::int32_t> first;
  std::vector<std::string> pids;
  int count = -1;
  EXPECT_EQ(PickCheckedLines(lines, first, pids, count), "");
  ASSERT_EQ(count, 2);
  ASSERT_EQ(first.size(), 3u);
  // The index counts from 0 and points at the line after the page start, the first one with a PID.
  // For the second mark that is the size of the first block plus 1.
  EXPECT_EQ(first[1], 1);
  EXPECT_EQ(static_cast<std::size_t>(first[2]), Block().size() + 1);
  EXPECT_EQ(pids[1], "AB1234");
  EXPECT_EQ(pids[2], "CD5678");

  // No page-start line: Count 0, the arrays as they were.
  std::vector<std::int32_t> keepFirst = {7, 8};
  std::vector<std::string> keepPids = {"x"};
  EXPECT_EQ(PickCheckedLines(std::vector<std::string>{L().str(), L().str()}, keepFirst, keepPids, count), "");
  EXPECT_EQ(count, 0);
  EXPECT_EQ(keepFirst, (std::vector<std::int32_t>{7, 8}));
  EXPECT_EQ(keepPids, std::vector<std::string>{"x"});

  // A page-start line with nothing after it.
  lines.push_back("1");
  // The PID is read from the line after the page start, and here there is none. The message is
  // returned, and the count still covers the two marks found before.
  EXPECT_EQ(PickCheckedLines(lines, first, pids, count), "Subscript out of range");
  EXPECT_EQ(count, 2);
}

// Goes through a real file with CR LF line ends, from reading and splitting to the finished list
// of PID and designation.
TEST_F(ReaderTest, ListDatasheetMarksFromAFile) {
  const auto dir = pvtest::MakeTempDir("dat");
  std::string text;
  for (const char* pid : {"AB1234", "CD5678"})
    for (const std::string& line : Block(pid)) text += line + "\r\n";
  pvtest::WriteBytes(dir / "marks.dat", text);
  std::vector<std::string> marks;
  EXPECT_EQ(ListDatasheetMarks((dir / "marks.dat").string(), marks), "");
  // Element 0 is unused here too, so two marks make three elements.
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_EQ(marks[1], "AB1234 K 45");
  EXPECT_EQ(marks[2], "CD5678 K 45");
  std::vector<std::string> none = {"kept"};
  // A file without a page start is no error: the list given by the caller stays as it was. A
  // missing file does return a message, whose wording is not fixed here.
  pvtest::WriteBytes(dir / "empty.dat", "nothing\r\n");
  EXPECT_EQ(ListDatasheetMarks((dir / "empty.dat").string(), none), "");
  EXPECT_EQ(none, std::vector<std::string>{"kept"});
  EXPECT_NE(ListDatasheetMarks((dir / "missing.dat").string(), none), "");
}

// Feeds the reader other line ends and then damaged lines. Running to the expected result is the
// main point, so few stored values are checked.
TEST_F(ReaderTest, BadInputNeverCrashes) {
  std::string text;
  for (const std::string& line : Block()) text += line + "\n";  // LF only
  std::vector<std::string> lines = SplitDatasheetLines(text);
  // The text ends in LF, and that last LF must not produce an additional empty line.
  ASSERT_EQ(lines.size(), Block().size());
  ASSERT_EQ(Parse(lines), "");
  EXPECT_EQ(T(CurDesc.Latitude), "384512.34567");

  // Lines that end in CR (a CR LF text split at LF) read the same.
  lines = Block();
  for (std::string& l : lines) l += "\r";
  ClearDescRecord();
  ASSERT_EQ(Parse(lines), "");
  EXPECT_EQ(CurDesc.Designation.trimmed(), "K 45");
  // The reader writes CR LF itself after title lines. A CR left over from the input would stand in
  // front of it and show up as two CRs in a row.
  EXPECT_EQ(CurDesc.HistText.str().find('\r' + std::string("\r")), std::string::npos);

  // Short lines, NULs, bytes above 127, garbage in number columns.
  std::vector<std::string> bad = {
      " AB1234",
      " AB1234*",
      " AB1234* NAD 83(",
      " AB1234* NAVD 88",
      " AB1234  ELLIP H",
      " AB1234  ELLIP HEIGHT-",
      " AB1234  GEOID HEIGHT-",
      " AB1234  DYNAMIC HT  -",
      " AB1234  HISTORY",
      " AB1234| ABC",
      " AB1234;SPC",
      " AB1234'",
      " AB1234'DESCRIBED BY",
      " AB1234'RECOVERY NOTE BY",
      std::string(" AB1234  DESIGNATION -  ") + std::string("\0\xE9\xFF\x80", 4),
      L().At(8, std::string("* NAD 83(\0\0\xFF)-  ab cd ef.ghijk(N)    xyz ab cd.efghi(W)", 60)),
      L().At(10, "MODELED GRAV-").At(28, "abc,def.g"),
      L().At(10, "_SETTING: ").At(18, "\xFF\xFE"),
      L().At(8, "| ").At(10, "AB1235").At(53, "APPROX.").At(60, "\xFF\xFF"),
      L().At(8, "+SATELLITE: SATELLITE OBSERVATIONS - ").At(45, "9999"),
      L().At(8, ".The orthometric height was determined"),
      L().At(8, ".and adjusted by the in ."),
  };
  ClearDescRecord();
  // The last of the 22 lines has nothing between "in" and the point, so it fails as a date.
  // Getting exactly this error shows that the 21 lines before it were all passed without stopping
  // the parse.
  const std::string err = Parse(bad);
  EXPECT_EQ(err, "Not a date in line 22: \"\"");
  // The bytes are stored as they came, including the NUL at the start. The length 4 has to be
  // given because a string built from the literal alone would end at that NUL.
  EXPECT_EQ(CurDesc.Designation.str().substr(0, 4), std::string("\0\xE9\xFF\x80", 4));
}

// Every field the reader sets from a whole datasheet belongs to a part of
// TakeDatasheetParts (or is the SSN the import sets): with every part
// chosen, a cleared record takes exactly what the reader gives, in both
// programs. A field the reader came to set without a part would be lost
// silently from a held mark replaced.
TEST_F(ReaderTest, EveryFieldTheReaderSetsBelongsToAPart) {
  strDefCountry = "US";
  for (const char* program : {"Parvane", "Lumbrate"}) {
    SCOPED_TRACE(program);
    strProgramTitle = program;
    ClearDescRecord();
    // Taken after clearing, so that a field the reader leaves alone compares equal in both records
    // and only the fields it sets can make a difference.
    const DescRecord blank = CurDesc;
    ASSERT_EQ(Parse(Block()), "");
    const DescRecord parsed = CurDesc;
    DescRecord taken = blank;
    TakeDatasheetParts(taken, parsed, true, true, true);
    // Loops over the record's own field table, so a field added there later is checked without a
    // change to this test.
    for (const RecordField& f : kDescRecordFields)
      EXPECT_EQ(GetDescField(taken, f), GetDescField(parsed, f)) << f.name;
  }
}

// A held mark replaced with Position alone chosen: the blank record the
// import parsed into was written whole over it (condition "G" blank, "
// RECOVERED AS DESCRIBED." gone, county and history emptied). The parts not
// chosen and the fields no part covers keep the held values.
TEST_F(ReaderTest, APartNotChosenKeepsTheHeldMark) {
  // Fills fields from all three parts and some that no part covers, such as the condition, the
  // recovery code and the new text, so that each kind can be checked after the merge.
  DescRecord held;
  ClearRecord(held);
  held.SSN = "0001";
  held.PID = "AB1234";
  held.DRCode = "R";
  held.RecCode = "F";
  held.Condition = "G";
  held.NewText = "RECOVERED AS DESCRIBED.";
  held.State = "VA";
  held.County = "FAIRFAX";
  held.Latitude = "380000.00000";
  held.OrthoHeight = "1.000";
  held.HistText = "OLD HISTORY";
  ClearDescRecord();
  ASSERT_EQ(Parse(Block(), true, false, false), "");
  DescRecord merged = held;
  // The switches must be the same as those used for the parse. Fields of a part that was not
  // parsed are blank in CurDesc.
  TakeDatasheetParts(merged, CurDesc, true, false, false);
  EXPECT_EQ(merged.Condition.str(), "G");
  EXPECT_EQ(merged.RecCode.str(), "F");
  EXPECT_EQ(merged.NewText.trimmed(), "RECOVERED AS DESCRIBED.");
  EXPECT_EQ(merged.State.str() + merged.County.trimmed(), "VAFAIRFAX");
  EXPECT_EQ(merged.HistText.trimmed(), "OLD HISTORY");
  EXPECT_EQ(merged.Latitude.str(), "384512.34567");
  EXPECT_EQ(merged.OrthoHeight.trimmed(), "123.456");
  EXPECT_EQ(merged.SSN.str(), "0001");

  // Heading and Text chosen too: those parts are the datasheet's.
  ClearDescRecord();
  ASSERT_EQ(Parse(Block()), "");
  // Starts again from the held mark, since the first merge has already put the datasheet's
  // position into merged.
  merged = held;
  TakeDatasheetParts(merged, CurDesc, true, true, true);
  EXPECT_EQ(merged.State.str() + merged.County.trimmed(), "MDPRINCE GEORGES");
  EXPECT_NE(merged.HistText.trimmed(), "OLD HISTORY");
  // The new text belongs to no part, so it survives even with all three parts chosen.
  EXPECT_EQ(merged.NewText.trimmed(), "RECOVERED AS DESCRIBED.");
}

// A held mark replaced with one part chosen took every field of that part
// (and of the lines no switch governs) from the datasheet read into a
// cleared record: a datasheet with no height, tidal, CORS or "MONUMENTED"
// line blanked the mark's height 12.345 M 88 H, VM number, CORS ID, Date Set
// and setting agency. A field the datasheet does not give keeps the held
// value, a value of several fields (a height with its labels, a position
// with its epoch) comes whole or not at all; each part alone, from the whole
// datasheet and from one lacking each line.
TEST_F(ReaderTest, EachPartAloneTakesWhatTheDatasheetGivesAndKeepsTheRest) {
  // Holds a value for every field that the checks below follow, each different from what Block()
  // gives except where both agree, such as the datum 88. A kept value can thus be told from a
  // taken one.
  DescRecord held;
  ClearRecord(held);
  held.SSN = "0001";
  held.PID = "AB1234";
  held.Designation = "MY NAME";
  held.VMNum = "VM42";
  held.DateSet = "1990";
  held.SetAgency = "QZSTA";
  held.FourCharID = "ABCD";
  held.NetworkCodes = "C";
  held.LatHemi = "N";
  held.Latitude = "380000.00000";
  held.LonHemi = "W";
  held.Longitude = "0760000.00000";
  held.HDatum = "83";
  held.HEpoch = "2002.00";
  held.OrthoHeight = "12.345";
  held.OrthoHeightUnits = "M ";
  held.VDatum = "88";
  held.VSource = "H";
  held.EllipHeight = "1.000";
  held.SPCZone1 = "VA N";
  held.State = "VA";
  held.County = "FAIRFAX";
  held.Stamping = "MY STAMP";
  held.Condition = "G";
  held.HistText = "OLD HISTORY";
  held.NewText = "RECOVERED AS DESCRIBED.";
  // Takes the lines by value, so the caller's block is not changed, and drops each line that
  // contains at least one of the words anywhere in it.
  const auto without = [](std::vector<std::string> lines, std::initializer_list<const char*> words) {
    std::erase_if(lines, [&](const std::string& l) {
      return std::any_of(words.begin(), words.end(), [&](const char* w) { return l.find(w) != std::string::npos; });
    });
    return lines;
  };
  // Every line but the designation and PID gone; the issue's datasheet
  // (no height, tidal, CORS or monumented line); the whole one.
  const std::vector<std::string> bare = {dstest::PageStart(), L("AB1234").At(10, "DESIGNATION -  ").At(25, "K 45"),
                                         L("AB1234").At(10, "PID         -  ").At(25, "AB1234")};
  // "NAVD 88" also stands in column 69 of the modeled gravity line, so that line is removed
  // together with the height line.
  const std::vector<std::string> noHeight = without(Block(), {"NAVD 88", "MONUMENTED", "DESCRIBED BY"});
  struct Part {
    const char* name;
    bool position, heading, text;
  } parts[] = {{"Position", true, false, false}, {"Heading", false, true, false}, {"Text", false, false, true}};
  // Joins the trimmed values with a bar after each one, so that a whole group is compared as one
  // string and an empty field still shows as an empty place.
  const auto values = [](const DescRecord& r, std::initializer_list<const char*> names) {
    std::string out;
    for (const char* n : names) out += TrimBlanks(GetDescField(r, n)) + "|";
    return out;
  };
  // Named for fields that no switch governs. The shortened datasheet gives none of them, so they
  // must keep the held values whichever part is chosen.
  const auto always = {"VMNum", "DateSet", "SetAgency", "FourCharID", "NetworkCodes"};
  const auto height = {"OrthoHeight", "OrthoHeightUnits", "VDatum", "VSource"};
  for (const Part& p : parts) {
    SCOPED_TRACE(p.name);
    // Nothing but the designation given: the held mark stays, its name
    // taken.
    ClearDescRecord();
    ASSERT_EQ(Parse(bare, p.position, p.heading, p.text), "");
    // A fresh copy for each merge, because TakeDatasheetParts changes the record it is given.
    DescRecord merged = held;
    TakeDatasheetParts(merged, CurDesc, p.position, p.heading, p.text);
    // Built from the held mark with only the designation changed, so the loop below reports any
    // other field that the merge touched.
    DescRecord expected = held;
    expected.Designation = "K 45";
    if (p.heading) expected.DRCode = "R";  // the reader makes every mark a recovery
    for (const RecordField& f : kDescRecordFields)
      EXPECT_EQ(GetDescField(merged, f), GetDescField(expected, f)) << f.name;

    // No height, tidal, CORS or monumented line.
    ClearDescRecord();
    ASSERT_EQ(Parse(noHeight, p.position, p.heading, p.text), "");
    merged = held;
    TakeDatasheetParts(merged, CurDesc, p.position, p.heading, p.text);
    EXPECT_EQ(values(merged, always), "VM42|1990|QZSTA|ABCD|C|");
    EXPECT_EQ(values(merged, height), "12.345|M|88|H|");
    // With Position chosen these come from the datasheet although the height line is missing: the
    // position, its epoch, the ellipsoid height and the zone do not depend on the orthometric
    // height.
    EXPECT_EQ(values(merged, {"Latitude", "HEpoch", "EllipHeight", "SPCZone1"}),
              p.position ? "384512.34567|2010.00|90.123|MD|" : "380000.00000|2002.00|1.000|VA N|");
    EXPECT_EQ(values(merged, {"State", "County", "Stamping", "Condition"}),
              p.heading ? "MD|PRINCE GEORGES|K 45 1934|G|" : "VA|FAIRFAX|MY STAMP|G|");
    // The held text must still be there exactly when the text part was not chosen, so the two
    // sides are compared as booleans.
    EXPECT_EQ(merged.HistText.trimmed().starts_with("OLD HISTORY"), !p.text);
    EXPECT_EQ(merged.NewText.trimmed(), "RECOVERED AS DESCRIBED.");

    // The whole datasheet: its height, with its own labels, for Position.
    ClearDescRecord();
    ASSERT_EQ(Parse(Block(), p.position, p.heading, p.text), "");
    merged = held;
    TakeDatasheetParts(merged, CurDesc, p.position, p.heading, p.text);
    // Number, unit, datum and source change together. A mixture such as 123.456 with the held
    // source H would be a height with the wrong label.
    EXPECT_EQ(values(merged, height), p.position ? "123.456|M|88|A|" : "12.345|M|88|H|");
    // The whole datasheet has a MONUMENTED line, so date and agency are taken under each of the
    // three parts, even with only Heading or Text chosen.
    EXPECT_EQ(values(merged, {"DateSet", "SetAgency"}), "1934|USMARI|");
  }
}
