// Observation-file records: the column engine against hand-counted bytes, and
// every layout written and read back byte for byte.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "leveling/build/vertobsrecord.h"

namespace {

// A value filling `col` with characters of its class, different per column.
std::string SampleValue(const VertObsColumn& col, int salt) {
  static const std::string digits = "0123456789";
  static const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string v;
  for (int i = 0; i < col.width; ++i) {
    // The salt moves the starting character, so two neighbouring columns of one class hold
    // different text and a value read from the wrong column shows up as a mismatch.
    const int k = salt + i;
    switch (col.fieldClass) {
      case '8': v += letters[static_cast<std::size_t>(k % 26)]; break;
      // Multiples of three give a digit and the rest a letter: with salt 1 and width 4, k runs 1
      // to 4 and the value is "BC3E".
      case '9': v += (k % 3 == 0) ? digits[static_cast<std::size_t>(k % 10)]
                                  : letters[static_cast<std::size_t>(k % 26)];
                break;
      case '4': case '5': case '6': case '7':
        // Signed numbers carry the minus first and the point third, so salt 1 and width 4 give
        // "-2.4".
        v += (i == 0) ? '-' : (i == 2 ? '.' : digits[static_cast<std::size_t>(k % 10)]);
        break;
      case '2': case '3':
        // Unsigned numbers have the point second: salt 1 and width 4 give "1.34".
        v += (i == 1) ? '.' : digits[static_cast<std::size_t>(k % 10)];
        break;
      default: v += digits[static_cast<std::size_t>(k % 10)]; break;
    }
  }
  return v;
}

// The sequence number is an argument of the build call, and the stars and the record code are
// expected in its output without being supplied. Offering values for them, or for filler columns,
// would test the sample instead of the builder.
bool IsWrittenByBuilder(const VertObsColumn& c) {
  return c.name != "Blank" && c.name != "SequenceNumber" && c.name != "Star1" &&
         c.name != "Star2" && c.name != "RecordCode" && c.fieldClass != '0';
}

TEST(VertObsRecordTest, EveryLayoutRoundTripsByteForByte) {
  for (const VertObsLayout* layout : AllVertObsLayouts()) {
    SCOPED_TRACE(std::string(layout->name) + " " + std::string(layout->code));
    VertObsValues values;
    int salt = 0;
    for (const VertObsColumn& c : layout->columns)
      if (IsWrittenByBuilder(c)) values.emplace_back(c.name, SampleValue(c, ++salt));
    const std::string built = BuildVertObsRecord(*layout, 120, values);
    // ASSERT leaves the whole test, so after a wrong length the remaining layouts are not tried.
    ASSERT_EQ(static_cast<int>(built.size()), layout->length);
    // The sequence number 120 is padded with zeros to six digits, and the star stands in column 7.
    EXPECT_EQ(built.substr(0, 7), "000120*");
    if (!layout->code.empty()) {
      EXPECT_EQ(built.substr(7, 3), std::string(layout->code) + "*");
    }

    const VertObsRecord rec(built);
    VertObsValues readBack;
    // Each value is fetched by column name, and what was read, not what was written, is collected
    // for the second build below.
    for (const auto& [name, value] : values) {
      EXPECT_EQ(rec.Field(*layout, name), value) << name;
      readBack.emplace_back(name, rec.Field(*layout, name));
    }
    for (const VertObsColumn& c : layout->columns) {
      if (c.name == "Blank") {
        // A filler column that is not blank means that a neighbouring value was placed too far
        // left or right.
        EXPECT_EQ(rec.Field(c), std::string(c.width, ' '));
      }
    }
    // Building again from the values read shows that reading loses nothing the builder needs.
    EXPECT_EQ(BuildVertObsRecord(*layout, 120, readBack), built);
  }
}

TEST(VertObsRecordTest, RunningRecordMatchesHandCountedColumns) {
  // In the expected text the point numbers take columns 17 to 20 and 21 to 24, the setups 45 to
  // 47, the distance units 59 and 60, and the initials 78 to 80. The blanks at 48 to 58 and at 76
  // and 77 belong to no value given here, so one wrong width in the layout shifts all that
  // follows.
  const std::string built = BuildVertObsRecord(
      RunningRecord, 50,
      {{"DateOfRunning", "940612"}, {"StartingPtNumber", "0012"}, {"EndingPtNumber", "0013"},
       {"TimeZoneIndicator", "R"}, {"StartingTime", "0800"}, {"EndingTime", "0930"},
       {"TemperatureScale", "C"}, {"StartingTemp", "21.5"}, {"EndingTemp", "22.0"},
       {"WindIndicator", "1"}, {"SunIndicator", "2"}, {"NumberOfSetups", " 12"},
       {"DistanceUnits", "KM"}, {"LengthOfRunning", "1.234"}, {"ElevationUnits", "MT"},
       {"ElevationDifference", "-1.23456"}, {"ObserverInitials", "ABC"}});
  //                       1         2         3         4         5         6         7         8
  //              12345678901234567890123456789012345678901234567890123456789012345678901234567890
  EXPECT_EQ(built, "000050*41*94061200120013R08000930C21.522.012 12           KM1.234MT-1.23456  ABC");
}

TEST(VertObsRecordTest, WritersStopAfterTheLastFieldAndReadersPadShortRecords) {
  // A *40* record as written ends at its time of collimation, column 74.
  const std::string equip = BuildVertObsRecord(
      EquipmentRecord, 30,
      {{"DateOfRunning", "940612"}, {"InstrumentCode", "201"}, {"InstrumentSerialNumber", "12345"},
       {"Rod1Code", "301"}, {"Rod1SerialNumber", "R1"}, {"AvgHtOfInst", "150"},
       {"TanOfCollError", " .012"}, {"TimeZoneIndicator", "R"}, {"TimeOfColl", "0730"}});
  EXPECT_EQ(equip.size(), 74u);
  // A field that was given no value reads as blanks over its full width of eight, not as an empty
  // string.
  EXPECT_EQ(VertObsRecord(equip).Field(EquipmentRecord, "Rod2SerialNumber"), "        ");

  // A *10* record without second and third state codes keeps its later fields
  // at their columns.
  const std::string line = BuildVertObsRecord(
      LineRecord, 20,
      {{"AccessionNumber", "L12345"}, {"StateOrCountry", "VA"}, {"ResponsiblePerson", "JRS"},
       {"ObservingAgency", "QZV"}, {"SingleDoubleRun", "2"}, {"RejectionMethod", "B"},
       {"PositionCode", "1"}});
  // Columns 48 to 56: the state code, four blanks for the two absent codes, then the responsible
  // person at column 54.
  EXPECT_EQ(line.substr(47, 9), "VA    JRS");
  // Columns 78 to 80 hold the run, rejection and position codes side by side.
  EXPECT_EQ(line.substr(77, 3), "2B1");

  // A short record reads blanks beyond its end, and no number for a blank
  // number field (nor for a name the layout lacks).
  const VertObsRecord shortRec("000040*41*940612  12");
  EXPECT_EQ(shortRec.Field(RunningRecord, "EndingPtNumber"), "    ");
  EXPECT_EQ(shortRec.Number(RunningRecord, "EndingPtNumber"), std::nullopt);
  EXPECT_EQ(shortRec.Number(RunningRecord, "StartingPtNumber"), 12.0);
  EXPECT_EQ(shortRec.Number(RunningRecord, "NoSuchField"), std::nullopt);
  EXPECT_EQ(shortRec.Field(RunningRecord, "StartingPtNumber"), "  12");
  // Even an empty text gives a kind of four blanks, so its width does not depend on the record's
  // length.
  EXPECT_EQ(VertObsRecord("").Kind(), "    ");
}

TEST(VertObsRecordTest, NumbersAreReadLeniently) {
  // A blank field is no number; one that holds anything is read leniently.
  struct Case { const char* field; std::optional<double> value; } cases[] = {
      {"0012", 12}, {"12  ", 12}, {"  12", 12}, {"1 2 ", 12}, {"    ", std::nullopt},
      {"AB12", 0},  {"12AB", 12}, {"-1.5", -1.5}, {"0000", 0}};
  // Blanks are dropped even between digits, so "1 2 " is 12, and reading stops at the first
  // letter, so "12AB" is 12. "AB12" has no leading digits and gives 0, which differs from the
  // missing value of a blank field.
  for (const Case& c : cases) {
    // The prefix is 16 characters long, which puts the field under test at column 17, where Number
    // is told to read four columns.
    const VertObsRecord rec(std::string("000010*41*940612") + c.field);
    EXPECT_EQ(rec.Number(17, 4), c.value) << c.field;
  }
  // The starting time of a *43* sits one column left of a *41*'s.
  const VertObsRecord corr("000060*43*94061200120013080012.345");
  // No time zone letter follows the point numbers here, so the time takes columns 25 to 28.
  EXPECT_EQ(corr.Field(CorrectionRecord, "StartingTime"), "0800");
}

TEST(VertObsRecordTest, PlaceCutsLongValuesAndBlanksTheRestOfAnInnerField) {
  VertObsRecord rec("000010*41*940612");
  // The record has 16 characters, so placing the initials at column 78 must first fill the gap
  // with blanks. The fourth letter would run past column 80 and is cut.
  rec.Place(RunningRecord, "ObserverInitials", "ABCD");
  EXPECT_EQ(rec.text().size(), 80u);
  EXPECT_EQ(rec.text().substr(77), "ABC");
  ASSERT_TRUE(rec.Place(RunningRecord, "StartingPtNumber", "0012"));
  rec.Place(RunningRecord, "StartingPtNumber", "7");
  // Without blanking the rest of the field, the old digits would remain and the number would read
  // "7012".
  EXPECT_EQ(rec.Field(RunningRecord, "StartingPtNumber"), "7   ");
  EXPECT_EQ(rec.text().size(), 80u);
  EXPECT_FALSE(rec.Place(RunningRecord, "NoSuchField", "X"));
}

TEST(VertObsRecordTest, LayoutsByCode) {
  // Addresses are compared, so the lookup must return the shared layout objects themselves and not
  // copies.
  EXPECT_EQ(VertObsLayoutOf("41"), &RunningRecord);
  EXPECT_EQ(VertObsLayoutOf("22"), &RodStandardizationRecord);
  EXPECT_EQ(VertObsLayoutOf("13"), &LineTitleContinuation13);
  // An unknown code gives a null pointer, which a caller has to test before using the layout.
  EXPECT_EQ(VertObsLayoutOf("99"), nullptr);
  EXPECT_EQ(RodRecord.length, 107);
  const std::string id = BuildVertObsRecord(
      DatasetIdentificationRecord, 10,
      {{"JobCode", "L1"}, {"OrganizationCode", "QZV"}, {"OrganizationName", "NATIONAL SURVEY"}});
  // The word VERTOBS is not among the values, so it comes from the layout. The organization code
  // is padded to six columns before the name.
  EXPECT_EQ(id, "000010*L1*VERTOBS QZV   NATIONAL SURVEY");
}

}  // namespace
