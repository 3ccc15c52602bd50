// The one-PID data table: its reading rules, the comparison record it fills
// and the request behind it.
#include <gtest/gtest.h>

#include <string>

#include "datasheet/markdatatable.h"
#include "store/descrecord.h"
#include "webfixture.h"

using pvtest::StubReply;

namespace markdatatest {

// Item and value go in unescaped, so a case can pass blanks, NUL or high bytes exactly as a server
// would send them.
std::string Row(const std::string& item, const std::string& value) {
  return "<TR><TD>" + item + "</TD><TD>" + value + "</TD></TR>\r\n";
}

// Adds no <TR> of its own; a text without rows therefore stays a reply without rows.
std::string Table(const std::string& rows) {
  return "<HTML><BODY><TABLE>\r\n" + rows + "</TABLE></BODY></HTML>\r\n";
}

// Reads the global CompareRecord, so the record has to be filled first. Values come back at the
// full width of the field, padded with blanks, which is why the expected texts carry them.
std::string Field(std::string_view name) { return GetDescField(CompareRecord, name); }

}  // namespace markdatatest

using namespace markdatatest;

TEST(MarkDataTable, ReadsNamesAndValuesByTheRules) {
  struct Case {
    const char* what;
    std::string reply;
    std::string field;
    std::string expected;
  };
  // Expected lengths follow the field widths: "X" and 49 blanks make 50 for Designation, "ANNE
  // ARUNDEL" and 13 blanks make 25 for County. The NUL case gives its length of 12 explicitly,
  // since a string built from the bare literal would end at "ANNE".
  const Case cases[] = {
      {"setting code of one digit gets a zero", Row("SETTING CODE", "5"), "SurfSetCode", "05"},
      {"setting code of two digits stays", Row("SETTING CODE", "12"), "SurfSetCode", "12"},
      {"empty setting code stays blank", Row("SETTING CODE", ""), "SurfSetCode", "  "},
      {"NULL with blanks is empty", Row("ALIAS", " null "), "Alias", std::string(50, ' ')},
      {"lower-case names match", Row("designation", "x") , "Designation", "X" + std::string(49, ' ')},
      {"a blank before the name matches nothing", Row(" DESIGNATION", "X"), "Designation",
       std::string(50, ' ')},
      {"hemisphere letter dropped", Row("NAD 83 LON", "W0770530.12345"), "Longitude",
       "0770530.12345"},
      // The letter was dropped and the hemisphere field kept its blank, so
      // a southern or eastern position read as north and west.
      {"latitude letter to its field", Row("NAD 83 LAT", "S335143.00000"), "LatHemi", "S"},
      {"longitude letter to its field", Row("nad 83 lon", "e1511230.12345"), "LonHemi", "E"},
      {"number without its letter", Row("NAD 83 LAT", "S335143.00000"), "Latitude", "335143.00000"},
      {"NAD 27 stores nothing", Row("NAD 27 LON", "W0770530.12345"), "Longitude",
       std::string(13, ' ')},
      {"stamping cut to 50", Row("STAMPING", std::string(60, 'S')), "Stamping",
       std::string(50, 'S')},
      {"the second of two rows", Row("DESIGNATION", "FIRST") + Row("DESIGNATION", "SECOND"),
       "Designation", "SECOND" + std::string(44, ' ')},
      {"SAT_USE spelling", Row("SAT_USE", "Y"), "SatUse", "Y"},
      // A reply served with bare LF line ends leaves one at the row's end.
      {"line feed after the last cell", "<TR><TD>PID<TD>AB1234\n", "PID", "AB1234"},
      {"NUL reads as blank", Row("COUNTY NAME", std::string("ANNE\0ARUNDEL", 12)), "County",
       "ANNE ARUNDEL" + std::string(13, ' ')},
      {"no <TR>: cleared", "Service unavailable", "Designation", std::string(50, ' ')},
  };
  for (const Case& c : cases) {
    const MarkDataTable t = ReadMarkDataTable(Table(c.reply));
    EXPECT_EQ(t.error, "") << c.what;
    // The record is shared by all cases and not reset in between, so each fill has to clear what
    // the last one left. The NAD 27 case, for example, expects a blank Longitude although an
    // earlier case stored 0770530.12345 there.
    FillCompareRecord(t);
    EXPECT_EQ(Field(c.field), c.expected) << c.what;
    // The end mark must survive every fill, including the 60-character stamping that is cut to 50.
    EXPECT_EQ(CompareRecord.EndMark.str(), "@") << c.what;
  }
}

TEST(MarkDataTable, RowWithOneCellStopsWithANamedError) {
  // The second row reaches the next <TR> with a single cell. Reading stops there, so the complete
  // ALIAS row behind it is not taken, and the error counts rows from 1.
  const MarkDataTable t = ReadMarkDataTable(Row("PID", "AB1234") + "<TR><TD>DESIGNATION" +
                                            Row("ALIAS", "X"));
  // An assertion that ends the test, because rows[0] below must not be touched when the list is
  // empty.
  ASSERT_EQ(t.rows.size(), 1u);
  EXPECT_EQ(t.rows[0].item, "PID");
  EXPECT_EQ(t.error, "Row 2 of the data table has fewer than two cells.");
}

TEST(MarkDataTable, BytesAbove127AreKeptAndUpperCased) {
  const MarkDataTable t = ReadMarkDataTable(Row("ALIAS", "caf\xe9"));
  ASSERT_EQ(t.rows.size(), 1u);
  // One byte in, one byte out: E9 becomes C9, the Latin-1 capital. The upper-casing is already
  // done in the parsed rows, before any record is filled.
  EXPECT_EQ(t.rows[0].value, "CAF\xc9");
}

// Each test sets its route on the stub, calls Start() and only then fetches.
class CompareFetch : public WebTest {};

TEST_F(CompareFetch, FillsTheRecordAndEscapesThePid) {
  stub.route("/CORS-Proxy/neighbors41/discrep_for_one",
             {{.body = Table(Row("PID", "AB1234") + Row("nad 83 lat", "N385843.12345"))}});
  Start();
  // Both start with text so that the empty results prove a successful fetch clears them.
  std::string err = "stale", shown = "stale";
  FetchMarkDataForCompare("AB 12&X", err, shown);
  EXPECT_EQ(err, "");
  EXPECT_EQ(shown, "");
  // The PID in the record comes from the reply, not from the one asked for.
  EXPECT_EQ(Field("PID"), "AB1234");
  EXPECT_EQ(Field("Latitude"), "385843.12345");
  ASSERT_EQ(stub.requests().size(), 1u);
  // The blank becomes %20 and the ampersand %26; a bare ampersand would end the PID and begin
  // another parameter.
  EXPECT_EQ(stub.requests()[0].query, "PID=AB%2012%26X");
}

TEST_F(CompareFetch, FailedRequestLeavesTheRecordCleared) {
  stub.route("/CORS-Proxy/neighbors41/discrep_for_one", {{.status = 500, .body = "oops"}});
  Start();
  // Puts a value in the record beforehand, so the six blanks at the end show that a failed request
  // clears it.
  CompareRecord.PID = "ZZ9999";
  std::string err, shown;
  FetchMarkDataForCompare("AB1234", err, shown);
  EXPECT_EQ(err, "\r\nHTTP error 500");
  // A failed request reports the same text through both outputs, unlike a half-read table, which
  // sets only the second.
  EXPECT_EQ(shown, err);
  EXPECT_EQ(Field("PID"), "      ");
}

// A row with fewer than two cells is said, and the rows before it are
// compared: ErrMsg stays empty (it held the row's text, and F7 stopped).
TEST_F(CompareFetch, HalfReadTableIsSaidAndKeepsTheRowsBefore) {
  stub.route("/CORS-Proxy/neighbors41/discrep_for_one",
             {{.body = Row("PID", "AB1234") + "<TR>cut"}});
  Start();
  std::string err, shown;
  FetchMarkDataForCompare("AB1234", err, shown);
  EXPECT_EQ(err, "");
  // The cut row has no cell at all and gets the same message as a row with one.
  EXPECT_EQ(shown, "\r\nRow 2 of the data table has fewer than two cells.");
  EXPECT_EQ(Field("PID"), "AB1234");
}
