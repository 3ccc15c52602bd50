// Running lists: the header and rows byte for byte from an observation file
// and from a field file, every sort key, and the input without runnings.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "leveling/check/runlist.h"
#include "leveling/common/marktable.h"
#include "platform/fileops.h"
#include "support/columns.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace runlist {

using pvtest::Columns;

// A running record: date, points, times, the length columns 59-65 and the
// elevation difference.
std::string Obs41(const std::string& date, const std::string& from, const std::string& to,
                  const std::string& times, const std::string& length, const std::string& dh,
                  const std::string& code = "*41*") {
  return Columns({{1, "000040" + code + date + from + to + "R" + times + "C20.022.012  2"},
                  {59, length},
                  {66, "MT" + dh},
                  {78, "JQP"}});
}

// The row of a running, laid out from its columns.
std::string ExpectedRow(const std::string& from, const std::string& fromDesig, const std::string& to,
                        const std::string& toDesig, const std::string& date, const std::string& start,
                        const std::string& end, const std::string& dist, const std::string& elev) {
  return Columns({{1, from}, {6, fromDesig}, {32, to}, {37, toDesig}, {63, date}, {70, start},
                  {76, end}, {82, dist}, {88, " M "}, {91, elev}}) +
         std::string(100 - Columns({{91, elev}}).size(), ' ');
}

class RunListTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    dir_ = pvtest::MakeTempDir("rlst");
    list_ = (dir_ / "LINE1.rlst").string();
    strMarkDesig[12] = "FIRST MARK";
    strMarkDesig[13] = "SECOND MARK";
    strMarkDesig[14] = "A VERY LONG DESIGNATION OF THIRTY SIX";
  }
  std::vector<std::string> ListOf(const std::vector<std::string>& lines, RunListSort sort, bool lvl = false) {
    const fs::path in = dir_ / (lvl ? "in.lvl" : "in.hgz");
    std::string bytes;
    for (const std::string& l : lines) bytes += l + "\r\n";
    pvtest::WriteBytes(in, bytes);
    const std::string why = lvl ? CreateRunListFromLvl(in.string(), list_, sort)
                                : CreateRunListFromVertObs(in.string(), list_, sort);
    EXPECT_EQ(why, "");
    std::vector<std::string> out;
    const std::string text = pvtest::ReadBytes(list_);
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = text.find("\r\n", start);
      out.push_back(text.substr(start, end - start));
      start = end + 2;
    }
    return out;
  }
  fs::path dir_;
  std::string list_;
};

TEST_F(RunListTest, HeaderAndObservationFileRows) {
  const std::vector<std::string> out =
      ListOf({"000010*A *VERTOBS", Obs41("260612", "0013", "0014", "08150930", "KM1.234", "-1.20000"),
              Obs41("260611", "0012", "0013", "10001100", "KM0.950", "0.34500", "*42*"), "000060*43*"},
             RunListSort::FromSpsn);
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[0], std::string(32, ' ') + "RUNNING LIST");
  EXPECT_EQ(out[1], "");
  EXPECT_EQ(out[2],
            "FROM                           TO                             DATE   START  END    DIST      EL DIFF");
  EXPECT_EQ(out[3], "");
  // A crossing is listed like a running; ascending starting SPSN.
  EXPECT_EQ(out[4], ExpectedRow("0012", "FIRST MARK", "0013", "SECOND MARK", "260611", "10:00", "11:00",
                                "KM0.95", "MT0.34500"));
  EXPECT_EQ(out[5], ExpectedRow("0013", "SECOND MARK", "0014", "A VERY LONG DESIGNATION O", "260612",
                                "08:15", "09:30", "KM1.23", "MT-1.20000"));
  EXPECT_EQ(out[5].size(), 100u);
}

TEST_F(RunListTest, SortKeys) {
  const std::vector<std::string> runs = {
      Obs41("260613", "0013", "0012", "08150930", "KM1.234", "-0.01200"),
      Obs41("260612", "0012", "0014", "10001100", "KM0.950", "0.34500"),
      Obs41("260612", "0012", "0013", "08150930", "KM2.000", "-1.20000"),
      Obs41("260611", "0014", "0013", "13001400", "KM0.500", "0.34500"),
  };
  const auto order = [&](RunListSort sort) {
    std::string o;
    const std::vector<std::string> list = ListOf(runs, sort);
    for (std::size_t i = 4; i < list.size(); ++i) o += list[i].substr(0, 4) + list[i].substr(31, 4) + " ";
    return o;
  };
  // Same starting point (and designation): the ending SPSN decides.
  EXPECT_EQ(order(RunListSort::FromSpsn), "00120013 00120014 00130012 00140013 ");
  EXPECT_EQ(order(RunListSort::FromDesignation), "00140013 00120013 00120014 00130012 ");
  // Same ending point: the date decides.
  EXPECT_EQ(order(RunListSort::ToSpsn), "00130012 00140013 00120013 00120014 ");
  EXPECT_EQ(order(RunListSort::ToDesignation), "00120014 00130012 00140013 00120013 ");
  // Date, then starting time.
  EXPECT_EQ(order(RunListSort::DateTime), "00140013 00120013 00120014 00130012 ");
  // The distance text compared as text: 0.50, 0.95, 1.23, 2.00.
  EXPECT_EQ(order(RunListSort::Distance), "00140013 00120014 00130012 00120013 ");
  // The size of the difference: -0.012, 0.345, 0.345 (file order), -1.2.
  EXPECT_EQ(order(RunListSort::ElevationDifference), "00130012 00120014 00140013 00120013 ");
}

// A running whose points were left blank lists them blank, with no
// designation (they were listed "0000", the designation of mark 0 beside
// them). The control: the same running with its points.
TEST_F(RunListTest, ObservationPointsLeftBlankAreListedBlank) {
  strMarkDesig[0] = "NO MARK";
  const std::vector<std::string> out =
      ListOf({Obs41("260611", "    ", "    ", "10001100", "KM0.950", "0.34500"),
              Obs41("260612", "0012", "0013", "10001100", "KM0.950", "0.34500")},
             RunListSort::FromSpsn);
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[4], ExpectedRow("    ", "", "    ", "", "260611", "10:00", "11:00", "KM0.95", "MT0.34500"));
  EXPECT_EQ(out[5], ExpectedRow("0012", "FIRST MARK", "0013", "SECOND MARK", "260612", "10:00", "11:00",
                                "KM0.95", "MT0.34500"));
}

// A field-file list: a row at each E record with the latest B before it;
// an E before any B leaves the starting fields blank.
TEST_F(RunListTest, FieldFileRows) {
  const std::string e1 = Columns({{1, "E"}, {3, "0013"}, {8, "SECOND MARK"}, {44, "0930"}, {59, "1234.5"},
                                  {66, "  -1.20000"}});
  const std::string b = Columns({{1, "B"}, {3, "JQP"}, {11, "12"}, {16, "FIRST MARK"}, {52, "0815"},
                                 {57, "260612"}});
  const std::string e2 = Columns({{1, "e"}, {3, "0014"}, {8, "THIRD MARK"}, {44, "1100"}, {59, " 950.0"},
                                  {66, "   0.01200"}});
  std::vector<std::string> out = ListOf({"I 221", e1, b, "S   1", e2}, RunListSort::FromSpsn, true);
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[4], ExpectedRow("", "", "0013", "SECOND MARK", "", "", "09:30", "1234.5", "  -1.20000"));
  EXPECT_EQ(out[5], ExpectedRow("0012", "FIRST MARK", "0014", "THIRD MARK", "260612", "08:15", "11:00",
                                " 950.0", "   0.01200"));
  // The elevation difference of a field-file list is read from column 91.
  out = ListOf({"I 221", e1, b, "S   1", e2}, RunListSort::ElevationDifference, true);
  EXPECT_EQ(out[4].substr(31, 4), "0014");
}

// An input without runnings gives the header alone; an unreadable input
// leaves the old list.
TEST_F(RunListTest, NoRunningsAndUnreadableInput) {
  EXPECT_EQ(ListOf({"000010*A *VERTOBS", "000020*10*"}, RunListSort::Distance).size(), 4u);
  EXPECT_EQ(ListOf({"A AGENCY"}, RunListSort::ElevationDifference, true).size(), 4u);
  const std::string before = pvtest::ReadBytes(list_);
  const std::string why = CreateRunListFromVertObs((dir_ / "missing.hgz").string(), list_, RunListSort::FromSpsn);
  EXPECT_NE(why, "");
  EXPECT_EQ(pvtest::ReadBytes(list_), before);
}

}  // namespace runlist
