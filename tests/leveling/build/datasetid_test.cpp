// The identification record of a new observation file, byte for byte, and
// the first reading of a file.
#include <gtest/gtest.h>

#include <filesystem>

#include "leveling/build/datasetid.h"
#include "support/testenv.h"

TEST(DataSetIdentification, RecordColumnsByteForByte) {
  DataSetIdentification id{"A", "ABC", "SAMPLE AGENCY", "88", "20090305"};
  const std::string rec = BuildDataSetIdentificationRecord(id);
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
    ASSERT_EQ(rec.size(), 80u);
    EXPECT_EQ(rec.substr(c.col - 1, c.width), c.expected) << rec;
    EXPECT_EQ(rec.substr(72), "20090305");
  }
}

TEST(DataSetIdentification, HeadingOfAFile) {
  const auto dir = pvtest::MakeTempDir("heading");
  struct Case {
    std::string bytes;
    bool valid;
    std::string organ;
    int lastSeq;
  } cases[] = {
      {"000010*A *VERTOBS ABC   SAMPLE AGENCY\r\n000020*15*NOTE\r\n", true, "SAMPLE AGENCY", 20},
      {"000010*A *VERTOBS ABC   UNIX ENDS\n000030*15*X\n", true, "UNIX ENDS", 30},
      {"", true, "", 0},
      {"000010*A *VERTOB\r\n", false, "", 0},
      {"000010*10*L12345\r\n000010*A *VERTOBS \r\n", false, "", 0},
  };
  for (const Case& c : cases) {
    const auto f = dir / "f.hgz";
    pvtest::WriteBytes(f, c.bytes);
    const ObsFileHeading h = ReadObsFileHeading(f.string());
    EXPECT_EQ(h.error, "");
    EXPECT_EQ(h.valid, c.valid) << c.bytes;
    EXPECT_EQ(h.organ, c.organ);
    EXPECT_EQ(h.lastSeqNo, c.lastSeq);
  }
  EXPECT_NE(ReadObsFileHeading((dir / "none.hgz").string()).error, "");
}
