// The identification record of a new observation file, byte for byte.
#include <gtest/gtest.h>

#include "leveling/build/datasetid.h"

TEST(DataSetIdentification, RecordColumnsByteForByte) {
  DataSetIdentification id{"A", "ABC", "SAMPLE AGENCY", "88", "20090305"};
  const std::string rec = BuildDataSetIdentificationRecord(id);
  // The 13-letter agency name and 29 blanks fill columns 25-66, and "88" with four blanks fills
  // 67-72, so the date starts at column 73.
  const std::string expected = "000010*A *VERTOBS ABC   SAMPLE AGENCY" + std::string(29, ' ') +
                               "88    20090305";
  ASSERT_EQ(rec.size(), 80u);
  EXPECT_EQ(rec, expected);
}

TEST(DataSetIdentification, FieldsAreCutAndPadded) {
  struct Case {
    DataSetIdentification id;
    int col, width;
    std::string expected;
  } cases[] = {
      {{"ABC", "Q", "", "", "20090305"}, 8, 2, "AB"},   // a long job code keeps two
      {{" A ", "Q", "", "", "20090305"}, 8, 2, "A "},   // trimmed first
      {{"A", "QZVAGENCY", "", "", "20090305"}, 19, 6, "QZVAGE"},
      {{"A", "Q", std::string(50, 'N'), "", "20090305"}, 25, 42, std::string(42, 'N')},
      {{"A", "Q", "", "", "20090305"}, 25, 42, std::string(42, ' ')},
      {{"A", "Q", "", "NAVD88X", "20090305"}, 67, 6, "NAVD88"},
  };
  for (const Case& c : cases) {
    const std::string rec = BuildDataSetIdentificationRecord(c.id);
    // Stops here on a wrong length, since substr throws when its start lies past the end.
    ASSERT_EQ(rec.size(), 80u);
    // Columns count from 1 and substr from 0, so column 19 is read at offset 18.
    EXPECT_EQ(rec.substr(c.col - 1, c.width), c.expected) << rec;
    // Checked in each case: an overlong or empty field must not shift the date.
    EXPECT_EQ(rec.substr(72), "20090305");
  }
}
