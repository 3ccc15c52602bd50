// The list view's logic: the discrepancy rows and their write, the printed
// and CSV texts, the height rule.
#include <gtest/gtest.h>

#include <functional>

#include "../projectedit/walkfixture.h"
#include "filetools/listview.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

// Both sides of a comparison start from this record, so a case's fill sets just the fields it is
// about and the fields it leaves alone are equal on both sides.
DescRecord ClearedListRecord() {
  DescRecord r;
  ClearRecord(r);
  return r;
}

// One row of the table below. The fill edits the file's and the database's record together. The
// rows expected back hold the item, the file's value, the database's value and "NO". An empty list
// means the two records agree.
struct DiscrepancyCase {
  const char* name;
  std::function<void(DescRecord& file, DescRecord& db)> fill;
  std::vector<ListRow> rows;
};

}  // namespace

TEST(ListViewDiscrepancy, RowsByItem) {
  const std::vector<DiscrepancyCase> cases = {
      {"both blank agree", [](DescRecord&, DescRecord&) {}, {}},
      {"trailing and leading blanks agree",
       [](DescRecord& f, DescRecord& d) {
         f.Designation = "MARK ONE";
         d.Designation = "  MARK ONE";
       },
       {}},
      {"same PID agrees", [](DescRecord& f, DescRecord& d) { f.PID = d.PID = "AB1234"; }, {}},
      // A stored two-character code compares blanks and all.
      {"'W ' vs ' W' differs",
       [](DescRecord& f, DescRecord& d) {
         // The two cells are shown trimmed, so this row reads W against W although the stored
         // codes differ. A designation, by contrast, agrees whatever blanks lead it.
         f.SurfType = "W ";
         d.SurfType = " W";
       },
       {{"MARKER TYPE", "W", "W", "NO"}}},
      {"4 FT agrees with 1.2",
       [](DescRecord& f, DescRecord& d) {
         // 4 FT is 1.2192 m, shown as "1.2", the same text as the database's. The feet are
         // converted before the comparison, so differing units alone give no row.
         f.RodDepth = "4";
         f.RodDepthUnits = "FT";
         d.RodDepth = "1.2";
       },
       {}},
      // A depth in feet is shown and compared as "###.#": 10 FT is "3.", which
      // is not the database's "3.0" (the list used "##0.0" and hid the row).
      {"10 FT is 3. against 3.0",
       [](DescRecord& f, DescRecord& d) {
         f.SleeveDepth = "10";
         f.SleeveUnits = "FT";
         d.SleeveDepth = "3.0";
       },
       {{"SLEEVE DEPTH", "3.", "3.0", "NO"}}},
      {"10 FT agrees with 3.",
       [](DescRecord& f, DescRecord& d) {
         f.RodDepth = "10";
         f.RodDepthUnits = "FT";
         d.RodDepth = "3.";
       },
       {}},
      {"feet shown in metres",
       [](DescRecord& f, DescRecord& d) {
         // 10.5 FT is 3.2004 m. The file's cell shows the converted 3.2, not the 10.5 that is
         // stored.
         f.RodDepth = "10.5";
         f.RodDepthUnits = "FT";
         d.RodDepth = "3.1";
       },
       {{"ROD/PIPE DEPTH", "3.2", "3.1", "NO"}}},
      {"1 FT is .3",
       [](DescRecord& f, DescRecord& d) {
         // 0.3048 m has no whole part, and the format gives no leading zero. The texts are
         // compared, not the numbers, so ".3" and "0.3" make a row.
         f.RodDepth = "1";
         f.RodDepthUnits = "FT";
         d.RodDepth = "0.3";
       },
       {{"ROD/PIPE DEPTH", ".3", "0.3", "NO"}}},
      {"3.3 FT is 1.",
       [](DescRecord& f, DescRecord& d) {
         f.RodDepth = "3.3";
         f.RodDepthUnits = "FT";
         d.RodDepth = "1.0";
       },
       {{"ROD/PIPE DEPTH", "1.", "1.0", "NO"}}},
      {"0 FT",
       [](DescRecord& f, DescRecord& d) {
         // With neither digit required, zero leaves just the point.
         f.RodDepth = "0";
         f.RodDepthUnits = "FT";
         d.RodDepth = "0.0";
       },
       {{"ROD/PIPE DEPTH", ".", "0.0", "NO"}}},
      // The depth field holds four characters: 999.95 is stored "999.".
      {"999.95 FT",
       [](DescRecord& f, DescRecord& d) {
         // The cut comes before the conversion: 999 FT is 304.4952 m, shown as 304.5. The uncut
         // 999.95 would have given 304.8.
         f.RodDepth = "999.95";
         f.RodDepthUnits = "FT";
         d.RodDepth = "305";
       },
       {{"ROD/PIPE DEPTH", "304.5", "305", "NO"}}},
      {"1.0 vs 1 in M differs",
       [](DescRecord& f, DescRecord& d) {
         // A depth in metres is not reformatted: "1.0" is compared and shown as it was typed.
         f.RodDepth = "1.0";
         f.RodDepthUnits = "M";
         d.RodDepth = "1";
       },
       {{"ROD/PIPE DEPTH", "1.0", "1", "NO"}}},
      // The letters were left out of the comparison: a database position
      // on the other side with the same numbers was not listed.
      {"a position differing only by its letters",
       [](DescRecord& f, DescRecord& d) {
         f.LatHemi = "N";
         f.Latitude = "335143.00000";
         f.LonHemi = "W";
         f.Longitude = "1511230.12345";
         d.LatHemi = "S";
         d.Latitude = "335143.00000";
         d.LonHemi = "E";
         d.Longitude = "1511230.12345";
       },
       {{"NAD 83 LAT", "N335143.00000", "S335143.00000", "NO"},
        {"NAD 83 LON", "W1511230.12345", "E1511230.12345", "NO"}}},
      // The same side: a blank or lower-case letter reads as written.
      {"the same position with its letters",
       [](DescRecord& f, DescRecord& d) {
         f.LatHemi = " ";
         f.Latitude = "385843.00000";
         f.LonHemi = "e";
         f.Longitude = "1511230.12345";
         d.LatHemi = "N";
         d.Latitude = "385843.00000";
         d.LonHemi = "E";
         d.Longitude = "1511230.12345";
       },
       {}},
      {"rows in item order",
       [](DescRecord& f, DescRecord& d) {
         // The fields are set out of order on purpose; the rows must follow the list's own item
         // order, not the order of filling.
         f.HTech = "W";
         d.UID = "U1";
         f.RecAgency = "QZV";
       },
       {{"UID", "", "U1", "NO"}, {"RECOVERY AGENCY", "QZV", "", "NO"}, {"HORIZ POS TECH", "W", "", "NO"}}},
  };
  for (const DiscrepancyCase& c : cases) {
    // A fresh pair for each case, so no field set by one case reaches the next.
    DescRecord file = ClearedListRecord(), db = ClearedListRecord();
    c.fill(file, db);
    // The whole vector is compared, so a surplus, missing or misplaced row fails as well as a
    // wrong cell.
    EXPECT_EQ(DiscrepancyRows(file, db), c.rows) << c.name;
  }
}

TEST(ListViewText, PrintTextByteForByte) {
  // Both titles and cells take the print width plus one blank: "LONGTITLE" becomes "LONG ",
  // "abcdef" becomes "abc ", and "  7" is trimmed to "7" and filled to four.
  const std::vector<ListColumn> cols = {{"A", 3, 3}, {"LONGTITLE", 4, 4}};
  // Cells are trimmed, then cut or filled to the print width.
  EXPECT_EQ(ListPrintText("PROJ", true, cols, {{"abcdef", "  7"}}),
            "PROJ\r\nA   LONG \r\n-----------------\r\nabc 7    \r\n");
  // An empty list: title, header and rule only.
  EXPECT_EQ(ListPrintText("PROJ", true, cols, {}), "PROJ\r\nA   LONG \r\n-----------------\r\n");
  // Without the project line the rule gets shorter too, so its length depends on this flag as well
  // as on the columns.
  EXPECT_EQ(ListPrintText("PROJ", false, cols, {}), "A   LONG \r\n-----------\r\n");
  // The rule starts at 205: an empty title line takes 2 characters, the header 200 plus 1 blank,
  // and its line end 2. However wide the columns are, the rule stops at 132 dashes.
  const std::string wide = ListPrintText("", true, {{"W", 200, 200}}, {});
  EXPECT_EQ(wide.substr(205), std::string(132, '-').append("\r\n"));
}

TEST(ListViewText, CsvQuotesCellsAndRefusesEmptyList) {
  // The title's leading blank is kept in the CSV header, and the widths do not cut the cells: the
  // eight characters of the second value pass a width of 4.
  const std::vector<ListColumn> cols = {{" ITEM", 3, 3}, {"VALUE", 4, 4}};
  // Quotes go round a cell holding a comma or a quote, and inner quotes are doubled. An empty last
  // cell still leaves its comma.
  EXPECT_EQ(ListCsvText(cols, {{"a,b", "say \"hi\""}, {"x", ""}}),
            " ITEM,VALUE\r\n\"a,b\",\"say \"\"hi\"\"\"\r\nx,\r\n");
  const fs::path dir = pvtest::MakeTempDir("csv");
  const fs::path csv = dir / "Data.csv";
  // The refusal comes before the file is created, so no empty CSV is left behind. The same path is
  // then written normally.
  EXPECT_EQ(WriteListCsv(csv.string(), cols, {}), kMsgNoRowsToWrite);
  EXPECT_FALSE(fs::exists(csv));
  EXPECT_EQ(WriteListCsv(csv.string(), cols, {{"1", "2"}}), "");
  EXPECT_EQ(pvtest::ReadBytes(csv), " ITEM,VALUE\r\n1,2\r\n");
  fs::remove_all(dir);
}

// No rows give 2000 and 24 give 8000, which fits 250 twips a row. At 25 the list takes the whole
// height passed in, not 8250.
TEST(ListViewText, HeightRule) {
  EXPECT_EQ(ListHeightTwips(0, 12000), 2000);
  EXPECT_EQ(ListHeightTwips(24, 12000), 8000);
  EXPECT_EQ(ListHeightTwips(25, 12000), 12000);
}

class ListViewProjectFile : public ::testing::Test {
 protected:
  // Must stay declared before path, whose initialiser uses it; members are initialised in order of
  // declaration.
  fs::path dir = pvtest::MakeTempDir("listproject");
  std::string path = (dir / "job.des").string();
  void TearDown() override { fs::remove_all(dir); }
  void Write(const std::vector<DescRecord>& marks) { pvtest::WriteBytes(path, walkfixture::Project(marks)); }
};

TEST_F(ListViewProjectFile, DescriptionWrittenOnlyAtAMarkSsn) {
  Write({walkfixture::Mark("0003")});
  std::string why;
  LoadDesFile(path, why);
  ASSERT_EQ(why, "");
  // Taken after the load, so the comparisons in the loop show what the write call alone does to
  // the file.
  const std::string before = pvtest::ReadBytes(path);
  // A blank SSN is a mark not saved yet: nothing is written, and nothing
  // refused (F7 still gives the form its values).
  for (const char* ssn : {"    ", "0000", "-001", "12.5"}) {
    // CurDesc is shared with the code under test, so it is filled anew each round and the SSN is
    // the one thing that varies.
    CurDesc = walkfixture::Mark("0003");
    CurDesc.SSN = ssn;
    EXPECT_EQ(WriteCurDescOverStored(path), std::string(ssn) == "    " ? "" : kMsgNoValidSsn) << ssn;
    EXPECT_EQ(pvtest::ReadBytes(path), before) << ssn;
  }
  // The counterpart of the refusals: a valid SSN that the project holds, with one field changed,
  // must reach the disk.
  CurDesc = walkfixture::Mark("0003");
  CurDesc.Alias = "NEW ALIAS";
  EXPECT_EQ(WriteCurDescOverStored(path), "");
  // Record 2 is where the project's single mark lies.
  EXPECT_EQ(TrimBlanks(walkfixture::RecordOf(pvtest::ReadBytes(path), 2).Alias.str()), "NEW ALIAS");
  ResetProjectIndex();
}
