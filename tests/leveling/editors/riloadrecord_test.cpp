// The RI load-script record: reading and writing a line, each type's checks
// in their order with their messages, the date rule, new records, and the
// editor's height.
#include "leveling/editors/riloadrecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Fields = std::vector<std::string>;

// Index 0 holds the type, so an index into these records is also the item number in the editor.
// CheckRILoadRecord finds nothing in any of the four, so a test that changes one field sees the
// findings of that field alone.
const Fields kGoodII = {"II", "250", "SN1", "MAKER", "MODEL", "OWNER", "20200115", "100"};
const Fields kGoodRI = {"RI", "302", "R1001", "MAKER", "MODEL", "CM", "2"};
// Fields 10 to 15 are blank and the record still passes, so a blank there raises no finding.
const Fields kGoodRC = {"RC",  "302", "R1001", "OWNER", "LAB1", "20200115", "20.0", "C",
                        ".12", "A",   "",      "",      "",     "",         "",     "",
                        ".05"};
// Twenty entries, one fewer than a new RO record has. It passes because everything after the
// rejection code at index 12 may be blank or absent.
const Fields kGoodRO = {"RO",   "302", "R1001", "LAB1", "20200115", "20.0", "F",
                        "MT",   "L",   "1",     "2",    "10",       "A",    "",
                        "",     "",    "",      "",     "",         ""};

// The record is taken by value, so the shared constants stay unchanged and calls can be nested.
// at() throws on an index past the end, so a field can be replaced but never added.
Fields With(Fields f, std::size_t i, const std::string& value) {
  f.at(i) = value;
  return f;
}

}  // namespace

TEST(RILoadRecord, ReadAndWrittenBack) {
  // Reading strips the blank before "note" but keeps small letters; capitals and the ", "
  // separator come only with writing.
  const Fields f = RILoadFields("TX,301,a1, note");
  EXPECT_EQ(f, (Fields{"TX", "301", "a1", "note"}));
  EXPECT_EQ(JoinRILoadRecord(f), "TX, 301, A1, NOTE");
  // Empty fields stay, every field is stripped, the count never changes.
  EXPECT_EQ(JoinRILoadRecord(RILoadFields("RI,302,,,,CM")), "RI, 302, , , , CM");
  // The comma at the end opens a third, empty field.
  EXPECT_EQ(RILoadFields("RI , 302 ,").size(), 3u);
  // An empty line has no fields at all, while a single blank is one field stripped to "".
  EXPECT_TRUE(RILoadFields("").empty());
  EXPECT_EQ(RILoadFields(" "), Fields{""});
}

TEST(RILoadRecord, NewRecordsHaveTheirTypesFieldCount) {
  const struct {
    const char* type;
    const char* record;
    std::size_t fields;
  } cases[] = {{"II", "II,,,,,,,", 8},
               {"RI", "RI,,,,,,", 7},
               {"RC", "RC,,,,,,,,,,,,,,,,", 17},
               {"RO", "RO,,,,,,,,,,,,,,,,,,,,", 21},
               {"TX", "TX,,,", 4}};
  for (const auto& c : cases) {
    EXPECT_EQ(NewRILoadRecord(c.type), c.record) << c.type;
    EXPECT_EQ(RILoadFields(c.record).size(), c.fields) << c.type;
    // ASSERT, not EXPECT, because the next check dereferences the pointer. The layout leaves out
    // the type itself, hence the + 1: II has 7 layout fields and 8 in the record.
    ASSERT_NE(RILoadLayoutOf(c.type), nullptr);
    EXPECT_EQ(RILoadLayoutOf(c.type)->fields.size() + 1, c.fields) << c.type;
  }
  // Types are compared exactly.
  EXPECT_EQ(NewRILoadRecord("tx"), "");
  EXPECT_EQ(RILoadLayoutOf("ri"), nullptr);
  EXPECT_EQ(NewRILoadRecord(""), "");
}

TEST(RILoadRecord, CompleteRecordsPass) {
  for (const Fields& f : {kGoodII, kGoodRI, kGoodRC, kGoodRO})
    EXPECT_EQ(CheckRILoadRecord(f), "") << f[0];
  // TX and unknown types are not checked.
  EXPECT_EQ(CheckRILoadRecord({"TX", "", "", ""}), "");
  EXPECT_EQ(CheckRILoadRecord({"XX", "1"}), "");
}

TEST(RILoadRecord, EquipmentCodeRanges) {
  const struct {
    const Fields& record;
    const char* code;
    bool valid;
  } cases[] = {{kGoodII, "199", false}, {kGoodII, "200", true},  {kGoodII, "299", true},
               {kGoodII, "300", false}, {kGoodRI, "299", false}, {kGoodRI, "300", true},
               {kGoodRI, "399", true},  {kGoodRI, "400", false}, {kGoodRC, "350", true},
               {kGoodRC, "250", false}, {kGoodRO, "399", true},  {kGoodRO, "", false}};
  // The whole result is compared, so a bad code must not bring a second finding with it. Both ends
  // of a range are valid: 200 and 299 for II, 300 and 399 for RI.
  for (const auto& c : cases)
    EXPECT_EQ(CheckRILoadRecord(With(c.record, 1, c.code)),
              c.valid ? "" : "Invalid equipment code\r\n")
        << c.record[0] << " " << c.code;
}

TEST(RILoadRecord, FindingsInTheTablesOrder) {
  // One empty date under II gives two findings, since it is reported as missing and then also
  // fails the date rule.
  Fields ii = With(With(kGoodII, 2, ""), 6, "");
  EXPECT_EQ(CheckRILoadRecord(ii),
            "Serial number missing\r\nCalibration date missing\r\nCalibration date invalid\r\n");
  EXPECT_EQ(CheckRILoadRecord(With(kGoodII, 7, "")), "Stadia constant missing\r\n");

  EXPECT_EQ(CheckRILoadRecord(With(kGoodRI, 6, "5")), "Invalid graduation code\r\n");
  EXPECT_EQ(CheckRILoadRecord(With(kGoodRI, 5, "IN")), "Invalid rod units\r\n");
  for (const char* units : {"CM", "CF", "CY", "HC", "MM"})
    EXPECT_EQ(CheckRILoadRecord(With(kGoodRI, 5, units)), "") << units;

  Fields rc = With(With(With(kGoodRC, 4, ""), 6, ""), 7, "K");
  EXPECT_EQ(CheckRILoadRecord(rc),
            "Calibration lab missing\r\nCalibration temp missing\r\nInvalid temperature scale\r\n");
  // An empty date under RC is only invalid, never "missing".
  EXPECT_EQ(CheckRILoadRecord(With(kGoodRC, 5, "")), "Calibration date invalid\r\n");

  // Fields 7 to 12 are all spoiled, and each gives one finding, in field order.
  Fields ro = kGoodRO;
  ro[7] = "KM";
  ro[8] = "X";
  for (std::size_t i = 9; i <= 12; ++i) ro[i] = "";
  EXPECT_EQ(CheckRILoadRecord(ro),
            "Invalid length units\r\nInvalid rod scale\r\nStarting point missing\r\n"
            "Ending point missing\r\nInterval length missing\r\nRejection code missing\r\n");
}

// A record shorter than its type: the fields it lacks count as empty.
TEST(RILoadRecord, MissingFieldsCountAsEmpty) {
  // Index 6 is absent and is reported like a wrong code. The empty maker and model raise nothing.
  EXPECT_EQ(CheckRILoadRecord({"RI", "302", "R1", "", "", "CM"}), "Invalid graduation code\r\n");
  EXPECT_EQ(CheckRILoadRecord({"II"}),
            "Invalid equipment code\r\nSerial number missing\r\nCalibration date missing\r\n"
            "Calibration date invalid\r\nStadia constant missing\r\n");
}

TEST(RILoadRecord, TheDateRule) {
  const struct {
    const char* date;
    bool valid;
  } cases[] = {
      {"20200115", true},  {"19991231", true},
      {"20201315", false},  // month 13
      {"20200100", false},  // day 00
      {"18200115", false},  // century 18
      {"20200015", false},  // month 00
      {"20200132", false},  // day 32
      // The day is read from the last two characters, whatever the length.
      {"2020015", true},
      {"20", false},
      {"", false},
      // A month or day left blank is none.
      {"2020  15", false},
      {"202001  ", false},
  };
  // "2020015" passes because its 1 serves twice: characters 5 and 6 give month 01, the last two
  // give day 15.
  for (const auto& c : cases) EXPECT_EQ(RILoadDateValid(c.date), c.valid) << c.date;
}

TEST(RILoadRecord, EditorHeight) {
  // Each item adds 315 twips to a fixed 1590, so six items give 3480.
  EXPECT_EQ(RIEditorHeightTwips(6), 6 * 315 + 1590);
  EXPECT_EQ(RIEditorHeightTwips(0), 1590);
}
