// The statistics file of an observation file, byte for byte: titles,
// summary, runnings in date and time order, and the averages that have no
// divisor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "leveling/common/programwide.h"
#include "leveling/products/statistics.h"
#include "platform/numbertext.h"
#include "platform/oldtext.h"
#include "platform/userturn.h"
#include "store/anglehelpers.h"
#include "support/columns.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

// A *41* running record with its fields at their columns (1-based).
struct StatsRunning {
  std::string date, from, to, start, end, startTemp, endTemp, w, s, setups, sight, back, fore,
      km, length, delta, observer;
};

std::string StatsPut(std::string line, int column, const std::string& text) {
  line.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  return line;
}

std::string StatsRecord(const StatsRunning& r) {
  std::string l = StatsPut(std::string(80, ' '), 1, "000100*41*");
  const std::pair<int, const std::string*> fields[] = {
      {11, &r.date},  {17, &r.from},  {21, &r.to},       {26, &r.start},   {30, &r.end},
      {35, &r.startTemp}, {39, &r.endTemp}, {43, &r.w},  {44, &r.s},       {45, &r.setups},
      {48, &r.sight}, {49, &r.back},  {54, &r.fore},     {59, &r.km},      {61, &r.length},
      {68, &r.delta}, {78, &r.observer}};
  for (const auto& [column, text] : fields) l = StatsPut(l, column, *text);
  return l;
}

const char* const kStatsHeadings =
    "------------------------------- Runnings --------------------------------\r\n"
    " Date   Start End   Run  From To   Start  End         Dist   Delta Ht\r\n"
    " YYMMDD Time  Time  Time SPSN SPSN  Temp  Temp W S Su (km)   (Meters) Obs\r\n";

}  // namespace

TEST(StatisticsFile, TitlesSummaryAndRunningsByteForByte) {
  const std::string title65(65, 'T'), title67 = "A" + std::string(65, 'B') + "C";
  const std::vector<std::string> lines = {
      "000010*11*" + title65,
      "000020*12* " + title67 + "  ",
      // Overnight running given in kilometres, listed after the morning one.
      StatsRecord({"260612", "  13", "  14", "2350", "0020", "", "", "", "", " 20", "F", "", "",
                   "KM", "1.234", "0.5", "ABC"}),
      StatsRecord({"260612", "  12", "  13", "0945", "1020", "21.5", "23.0", "1", "2", " 10",
                   "F", " 1000", " 1000", "", "", "-1.23456", "JQP"}),
      // No times: no time, but its distance (2 x 100 x 2000 / 10 / 100 m).
      StatsRecord({"260613", "  14", "  15", "", "", "", "", "", "", "  5", "H", " 1000",
                   " 1000", "", "", "", ""}),
      "000200*42*NOT COUNTED",
      "",
  };
  const std::string expected =
      std::string(7, ' ') + title65 + "\r\n" + std::string(5, ' ') + title67 + "\r\n\r\n" +
      "Total No. Runnings:    3\r\n"
      "Total Distance (km):   1.83\r\n"
      "Avg Running Dist (km): 0.61\r\n"
      "Avg Sight Dist (m):    26.2\r\n"
      "Total Time (Hr.):      1.1\r\n"
      "Total Time (Days):     2\r\n"
      "Setups/Hour:           28\r\n"
      "Kilometers/Hour:       1.32\r\n"
      "Kilometers/Day:        0.9\r\n" +
      kStatsHeadings +
      " 260612  9:45 10:20 0:35 0012 0013  21.5  23.0 1 2 10 0.20   -1.23456 JQP\r\n"
      " 260612 23:50  0:20 0:30 0013 0014                 20 1.23    0.50000 ABC\r\n"
      // Its difference is blank: it shows blank (it showed 0.00000).
      " 260613                  0014 0015                  5 0.40            \r\n";
  EXPECT_EQ(BuildStatistics(lines, 100, 100), expected);
}

// A job without times still has its kilometres; the rates per hour are
// those of the timed runnings alone: 20 setups and 0.40 km in 15 minutes
// give 80 setups and 1.60 km an hour, whatever the untimed runnings hold.
TEST(StatisticsFile, RatesOverTheTimedRunningsOnly) {
  std::vector<std::string> lines;
  for (int k = 0; k < 3; ++k)
    lines.push_back(StatsRecord({"260612", "  12", "  13", "", "", "", "", "", "", " 40", "", "", "",
                                 "KM", "1.364", "", ""}));
  std::string out = BuildStatistics(lines, 100, 100);
  EXPECT_NE(out.find("Total Distance (km):   4.09\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Setups/Hour:           n/a\r\nKilometers/Hour:       n/a\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" 40 1.36"), std::string::npos) << out;
  lines.push_back(StatsRecord({"260612", "  13", "  14", "0830", "0845", "", "", "", "", " 20", "", "", "",
                               "KM", "0.400", "", ""}));
  out = BuildStatistics(lines, 100, 100);
  EXPECT_NE(out.find("Total Distance (km):   4.49\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Setups/Hour:           80\r\nKilometers/Hour:       1.60\r\n"), std::string::npos)
      << out;
}

TEST(StatisticsFile, RunningsInTheOrderOfTheCharacterCodes) {
  // Rows ordered by their text from the second character on, by character
  // code (the letters 0x80-0x9F above all others), equal rows in their
  // first order: rows alike in their first 32 characters, odd characters in
  // the date, a short record.
  const auto running = [](const std::string& date, const std::string& to, const std::string& observer) {
    return StatsRecord({date, "  12", to, "0945", "1020", "21.5", "23.0", "", "", " 10", "F", " 1000",
                        " 1000", "", "", "-1.23456", observer});
  };
  const std::vector<std::string> lines = {
      running("260612", "  14", "JQP"),  running("260612", "  13", "JQP"),
      running("26061A", "  13", "JQP"),  running("2606\xE9" "2", "  13", "JQP"),
      running("2606\x85" "2", "  13", "JQP"), running("2606Z2", "  13", "JQP"),
      running("2606 2", "  13", "JQP"),  running("26-612", "  13", "JQP"),
      running("260612", "  13", "ABC"),  running("260612", "  13", "JQP"),
      "000100*41*260612  11  12",
  };
  const std::string out = BuildStatistics(lines, 100, 100);
  const std::string tail = "  9:45 10:20 0:35 0012 0013  21.5  23.0     10 0.20   -1.23456 ";
  const std::string expected = std::string(kStatsHeadings) +
                               " 26-612" + tail + "JQP\r\n"
                               " 2606 2" + tail + "JQP\r\n"
                               // The short record's setups are blank: no count (once "  0").
                               " 260612                  0011 0012                                    \r\n"
                               " 260612" + tail + "ABC\r\n"
                               " 260612" + tail + "JQP\r\n"
                               " 260612" + tail + "JQP\r\n"
                               " 260612  9:45 10:20 0:35 0012 0014  21.5  23.0     10 0.20   -1.23456 JQP\r\n"
                               " 26061A" + tail + "JQP\r\n"
                               " 2606Z2" + tail + "JQP\r\n"
                               " 2606\xE9" "2" + tail + "JQP\r\n"
                               " 2606\x85" "2" + tail + "JQP\r\n";
  ASSERT_GE(out.size(), expected.size());
  EXPECT_EQ(out.substr(out.size() - expected.size()), expected);
}

TEST(StatisticsFile, ManyRunningsAlikeInTheirFirstCharactersInOrder) {
  // Many rows alike in their first 16 or 32 characters (a few dates and
  // times, blank times, odd characters): the rows out are those of the
  // records each on its own, ordered by their text from the second
  // character on by character code.
  std::uint32_t seed = 99;
  const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  const auto pick = [&next](std::initializer_list<const char*> choices) {
    return std::string(choices.begin()[next() % choices.size()]);
  };
  std::vector<std::string> lines;
  for (int i = 0; i < 1500; ++i)
    lines.push_back(StatsRecord({pick({"260612", "260613", "2606\x85" "2", "26-612"}),
                                 pick({"  12", "0012", "A012"}), pick({"  13", "  14"}),
                                 pick({"0945", "", "09 5"}), pick({"1020", "1021", ""}), pick({"21.5", "", "2x"}),
                                 "23.0", "", "", pick({" 10", "  9"}), "F", " 1000", " 1000", "", "",
                                 pick({"-1.23456", "1.2", ""}), pick({"JQP", "ABC", "\x8A"})}));
  std::vector<std::string> rows;
  for (const std::string& line : lines) {
    const std::string one = BuildStatistics({line}, 100, 100);
    const std::size_t start = one.rfind("\r\n", one.size() - 3) + 2;
    rows.push_back(one.substr(start));
  }
  std::stable_sort(rows.begin(), rows.end(), [](const std::string& a, const std::string& b) {
    return CharCodeLess(std::string_view(a).substr(1, a.size() - 3), std::string_view(b).substr(1, b.size() - 3));
  });
  std::string expected = kStatsHeadings;
  for (const std::string& row : rows) expected += row;
  const std::string out = BuildStatistics(lines, 100, 100);
  ASSERT_GE(out.size(), expected.size());
  EXPECT_EQ(out.substr(out.size() - expected.size()), expected);
}

TEST(StatisticsFile, NumberFieldsWrittenAsTheirPatternsSay) {
  // Each field as the record writers' number routines write it: plain
  // decimals, blanks, signs, more places than the pattern shows (rounded),
  // texts that are not plain numbers.
  const std::vector<std::string> spsn = {"  13", "0013", "-013", "1.5 ", "    ", " 1 2", "+012", "  .5", "00.0"};
  const std::vector<std::string> temp = {"21.5", "-1.2", "  5 ", "1.25", "-0.0", "+2.5", "100.", "-.5 ",
                                         "    ", "-   ", ".   ", "abc ", "0.05", "1e2 "};
  const std::vector<std::string> delta = {"  -1.23456", "    0.5   ", "          ", " 1.234567 ", "-0.00000  ",
                                          "1234567.12", "  -.00001 ", "   12     ", "9.99999999", "-12345.6789"};
  const std::vector<std::string> km = {"1.234", "0.005", "0.015", "0.125", "2.000", "-1.5 ", "1e2  ",
                                       "0.001", "     ", "99.99", "0.045"};
  for (std::size_t i = 0; i < 14; ++i) {
    const std::string& from = spsn[i % spsn.size()];
    const std::string& startTemp = temp[i % temp.size()];
    const std::string& endTemp = temp[(i + 5) % temp.size()];
    const std::string& dh = delta[i % delta.size()];
    const std::string& length = km[i % km.size()];
    const std::string line = StatsRecord({"260612", from, "  14", "0900", "1000", startTemp, endTemp, "", "",
                                          "  1", "F", "", "", "KM", length, dh, "OBS"});
    std::string expected = " 260612  9:00 10:00 1:00 ";
    // A point left blank shows blank (it showed point 0000).
    if (from.find_first_not_of(' ') == std::string::npos)
      expected += "    ";
    else
      AppendNumberText(expected, from, "0000");
    expected += " 0014 ";
    // A blank temperature shows blank, as an empty value is padded; so does
    // one that holds no number ("-", ".", "abc": they showed 0.0).
    const auto temperature = [&expected](const std::string& t) {
      if (t.find_first_of("0123456789") == std::string::npos)
        expected += "     ";
      else
        AppendNumberText(expected, t, "##0.0", 5);
    };
    temperature(startTemp);
    expected += ' ';
    temperature(endTemp);
    expected += "      1 ";
    // A length left blank is no distance and shows blank (it showed 0.00).
    if (length.find_first_not_of(' ') == std::string::npos)
      expected += "    ";
    else
      AppendFormattedNumber(expected, Val(length) * 1000 / 1000, "0.00");
    expected += ' ';
    // A blank difference shows blank, as a blank temperature does.
    if (dh.find_first_not_of(' ') == std::string::npos)
      expected += std::string(10, ' ');
    else
      AppendNumberText(expected, dh.substr(0, 10), "###0.00000", 10);
    expected += " OBS\r\n";
    const std::string out = BuildStatistics({line}, 100, 100);
    ASSERT_GE(out.size(), expected.size());
    EXPECT_EQ(out.substr(out.size() - expected.size()), expected) << i;
  }
}

TEST(StatisticsFile, UndefinedAveragesShowNotAvailable) {
  EXPECT_EQ(BuildStatistics({"000010*11*LINE"}, 100, 100),
            std::string(37, ' ') + "LINE\r\n" +
                "Total No. Runnings:    0\r\n"
                "Total Distance (km):   0.00\r\n"
                "Avg Running Dist (km): n/a\r\n"
                "Avg Sight Dist (m):    n/a\r\n"
                "Total Time (Hr.):      0.0\r\n"
                "Total Time (Days):     0\r\n"
                "Setups/Hour:           n/a\r\n"
                "Kilometers/Hour:       n/a\r\n"
                "Kilometers/Day:        n/a\r\n" +
                kStatsHeadings);
}

TEST(StatisticsFile, DaysAndDistancesNotComputed) {
  // Dates A A B A count three days; a stadia running with rod units 0 and
  // one with sight code "X" add no distance.
  const std::vector<std::string> lines = {
      StatsRecord({"260601", "", "", "0800", "0900", "", "", "", "", " 10", "F", " 1000", " 1000",
                   "", "", "", ""}),
      StatsRecord({"260601", "", "", "0900", "1000", "", "", "", "", " 10", "X", " 1000", " 1000",
                   "", "", "", ""}),
      StatsRecord({"260602", "", "", "0800", "0900", "", "", "", "", " 10", "F", "", "", "KM",
                   "2.000", "", ""}),
      StatsRecord({"260601", "", "", "1000", "1100", "", "", "", "", " 10", "F", " 1000", " 1000",
                   "", "", "", ""}),
  };
  const std::string out = BuildStatistics(lines, 100, 0);
  EXPECT_NE(out.find("Total Time (Days):     3\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Total Distance (km):   2.00\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Total Time (Hr.):      4.0\r\n"), std::string::npos) << out;
  // The hours of the runnings without a distance are not run at 0 km.
  EXPECT_NE(out.find("Kilometers/Hour:       2.00\r\n"), std::string::npos) << out;
  // (Its points were left blank and show blank; so does the distance it
  // has none of.)
  EXPECT_NE(out.find(" 260601  9:00 10:00 1:00                           10                 \r\n"),
            std::string::npos)
      << out;
}

// A blank date is no day and blank setups are no count: dates A A blank B
// C count three days (the blank once made four, and 1.2 km a day of 4.8
// km), the blank setups show blank (once " 0") and add nothing to the sight
// distance or the setups an hour; each is named by its record. Beside
// them, every field given.
TEST(StatisticsFile, BlankDateAndSetupsAreNoValues) {
  const auto running = [](const std::string& date, const std::string& setups, const std::string& start) {
    return StatsRecord({date, "  12", "  13", start, "", "", "", "", "", setups, "", "", "", "KM", "1.200",
                        "", ""});
  };
  const auto timed = [](std::string line) { return StatsPut(line, 30, "1000"); };
  std::vector<std::string> given = {running("260601", " 10", "0900"), running("260601", " 10", "0900"),
                                    running("260602", " 10", "0900"), running("260603", " 10", "0900")};
  for (std::string& l : given) l = timed(l);
  std::string notes = "x";
  std::string out = BuildStatistics(given, 100, 100, nullptr, &notes);
  EXPECT_NE(out.find("Total Time (Days):     3\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Avg Sight Dist (m):    60.0\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Setups/Hour:           10\r\n"), std::string::npos) << out;
  EXPECT_EQ(notes, "");

  std::vector<std::string> blanks = given;
  blanks.insert(blanks.begin() + 2, timed(StatsPut(running("      ", "   ", "0900"), 1, "000150")));
  out = BuildStatistics(blanks, 100, 100, nullptr, &notes);
  EXPECT_NE(out.find("Total Distance (km):   6.00\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Total Time (Days):     3\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Kilometers/Day:        2.0\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Avg Sight Dist (m):    60.0\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Setups/Hour:           10\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\r\n         9:00 10:00 1:00 0012 0013                    1.20            \r\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(notes,
            "Running record 000150: date blank (columns 11-16): not counted as a day.\r\n"
            "Running record 000150: number of setups blank (columns 45-47): not counted.\r\n");
  // A sequence field of other text than digits alone is named as it stands,
  // trimmed; one of digits keeps its leading zeros.
  blanks.push_back(timed(StatsPut(running("260604", "   ", "0900"), 1, "  7 A ")));
  blanks.push_back(timed(StatsPut(running("260604", "   ", "0900"), 1, "000007")));
  BuildStatistics(blanks, 100, 100, nullptr, &notes);
  EXPECT_EQ(notes,
            "Running record 000150: date blank (columns 11-16): not counted as a day.\r\n"
            "Running record 000150: number of setups blank (columns 45-47): not counted.\r\n"
            "Running record 7 A: number of setups blank (columns 45-47): not counted.\r\n"
            "Running record 000007: number of setups blank (columns 45-47): not counted.\r\n");
}

// A running whose length is left blank (no stadia sums either) is left out
// of the distances and the mean sight, and named (it was 0 km: its setups
// made the mean sight 40.0 m, and its timed hour was run at 0 km).
TEST(StatisticsFile, BlankLengthIsLeftOutOfTheDistances) {
  const auto running = [](const std::string& seq, const std::string& length) {
    return StatsPut(StatsRecord({"260601", "  12", "  13", "0900", "1000", "", "", "", "", " 10", "", "", "", "KM",
                                 length, "", ""}),
                    1, seq);
  };
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    const char* distance;
    const char* sight;
    const char* notes;
  } cases[] = {
      {"every length given", {running("000100", "1.200"), running("000110", "1.200")}, "2.40", "60.0", ""},
      {"one length blank",
       {running("000100", "1.200"), running("000110", "     "), running("000120", "1.200")},
       "2.40",
       "60.0",
       "Running record 000110: length blank (stadia sums and columns 61-65): left out of the distances.\r\n"},
      {"a length of 0 given",
       {running("000100", "1.200"), running("000110", "0.000"), running("000120", "1.200")},
       "2.40",
       "40.0",
       ""},
  };
  for (const Case& c : cases) {
    std::string notes = "x";
    const std::string out = BuildStatistics(c.lines, 100, 100, nullptr, &notes);
    EXPECT_NE(out.find(std::string("Total Distance (km):   ") + c.distance + "\r\n"), std::string::npos)
        << c.name << "\n" << out;
    EXPECT_NE(out.find(std::string("Avg Sight Dist (m):    ") + c.sight + "\r\n"), std::string::npos)
        << c.name << "\n" << out;
    EXPECT_EQ(notes, c.notes) << c.name;
  }
}

// A running without a length shows its distance blank (four blanks under
// "(km)", through either row writer: the second running names both points,
// the third none) and its hour, run at no known distance, is left out of
// Kilometers/Hour and Avg Running Dist (1.20 over the one running with a
// length, not 0.40 over all three); Total Time still counts it. A length of
// 0 given is a distance: 0.00, and its hour and its running count.
TEST(StatisticsFile, RowOfARunningWithoutALength) {
  const auto running = [](const std::string& seq, const std::string& from, const std::string& start,
                          const std::string& end, const std::string& length) {
    return StatsPut(StatsRecord({"260601", from, from.empty() ? "" : "  13", start, end, "", "", "", "", " 10", "",
                                 "", "", "KM", length, "  0.50000", "ABC"}),
                    1, seq);
  };
  const auto dir = pvtest::MakeTempDir("sttrow");
  const std::string obs = (dir / "LINE1.hgz").string(), stt = (dir / "LINE1.stt").string();
  const std::string summary = "Total No. Runnings:    3\r\nTotal Distance (km):   ";
  struct Case {
    const char* name;
    const char* length;
    std::string expected;
  } cases[] = {
      {"length blank", "     ",
       summary +
           "1.20\r\nAvg Running Dist (km): 1.20\r\nAvg Sight Dist (m):    60.0\r\n"
           "Total Time (Hr.):      3.0\r\nTotal Time (Days):     1\r\nSetups/Hour:           10\r\n"
           "Kilometers/Hour:       1.20\r\nKilometers/Day:        1.2\r\n" +
           kStatsHeadings +
           " 260601  9:00 10:00 1:00 0012 0013                 10 1.20    0.50000 ABC\r\n"
           " 260601 10:00 11:00 1:00 0012 0013                 10         0.50000 ABC\r\n"
           " 260601 11:00 12:00 1:00                           10         0.50000 ABC\r\n"},
      {"length 0 given", "0.000",
       summary +
           "1.20\r\nAvg Running Dist (km): 0.40\r\nAvg Sight Dist (m):    20.0\r\n"
           "Total Time (Hr.):      3.0\r\nTotal Time (Days):     1\r\nSetups/Hour:           10\r\n"
           "Kilometers/Hour:       0.40\r\nKilometers/Day:        1.2\r\n" +
           kStatsHeadings +
           " 260601  9:00 10:00 1:00 0012 0013                 10 1.20    0.50000 ABC\r\n"
           " 260601 10:00 11:00 1:00 0012 0013                 10 0.00    0.50000 ABC\r\n"
           " 260601 11:00 12:00 1:00                           10 0.00    0.50000 ABC\r\n"},
  };
  for (const Case& c : cases) {
    pvtest::WriteBytes(obs, running("000100", "  12", "0900", "1000", "1.200") + "\r\n" +
                                running("000110", "  12", "1000", "1100", c.length) + "\r\n" +
                                running("000120", "", "1100", "1200", c.length) + "\r\n");
    EXPECT_EQ(WriteStatisticsFile(obs, stt, 100, 100), "") << c.name;
    EXPECT_EQ(pvtest::ReadBytes(stt), c.expected) << c.name;
  }
}

TEST(StatisticsFile, WrittenWholeOrNotAtAll) {
  const auto dir = pvtest::MakeTempDir("stt");
  const std::string obs = (dir / "LINE1.hgz").string(), stt = (dir / "LINE1.stt").string();
  pvtest::WriteBytes(stt, "OLD\r\n");
  const std::string missing = WriteStatisticsFile((dir / "NONE.hgz").string(), stt, 100, 100);
  EXPECT_EQ(missing.rfind("File not found!", 0), 0u) << missing;
  EXPECT_EQ(pvtest::ReadBytes(stt), "OLD\r\n");
  EXPECT_EQ(WriteStatisticsFile("", stt, 100, 100), "No observation file is open.");
  pvtest::WriteBytes(obs, "000010*11*LINE\r\n");
  EXPECT_EQ(WriteStatisticsFile(obs, stt, 100, 100), "");
  EXPECT_EQ(pvtest::ReadBytes(stt), BuildStatistics({"000010*11*LINE", ""}, 100, 100));
}

// Stadia sums become metres with the stadia factor of the job's equipment:
// the instrument of the *40* record before the running, from the job's
// inst.dat, whatever factor the last reading or check left (200, the
// default of an instrument 244, or 0 on a fresh start); an instrument the
// table lacks gives no length: the file is not written and the look-up's
// message is the failure, as the abstract stops with it (the factor given
// once stood in for it: 0.66).
class StatisticsJobTest : public ProgramStateTest {};

TEST_F(StatisticsJobTest, StadiaFactorOfTheJobsInstrument) {
  const auto dir = pvtest::MakeTempDir("sttjob");
  pvtest::WriteBytes(dir / "inst.dat", pvtest::EquipmentLine("244", "ST244", "100"));
  pvtest::WriteBytes(dir / "Rods.dat", pvtest::EquipmentLine("345", "R244"));
  const std::string obs = (dir / "LINE1.hgz").string(), stt = (dir / "LINE1.stt").string();
  strVertObsFileName = obs;
  const std::string equipment =
      StatsPut(StatsPut(StatsPut(std::string(74, ' '), 1, "000090*40*150612244ST244"), 29, "345"), 32, "R244");
  const std::string running = StatsRecord({"150612", "  21", "  22", "0900", "1000", "", "", "", "", " 30",
                                           "F", " 1650", " 1660", "", "", "3.73997", ""});
  struct Case {
    const char* name;
    std::string serial;
    double factorGiven;
    const char* total;
  } cases[] = {
      {"after a read: the code's default", "ST244", 200, "0.33"},
      {"fresh start", "ST244", 0, "0.33"},
      {"after a check", "ST244", 100, "0.33"},
      {"not in the table", "OTHER", 200, nullptr},
  };
  for (const Case& c : cases) {
    const std::string eq = StatsPut(equipment, 20, (c.serial + "        ").substr(0, 8));
    pvtest::WriteBytes(obs, eq + "\r\n" + running + "\r\n");
    if (!c.total) {
      pvtest::WriteBytes(stt, "OLD\r\n");
      EXPECT_EQ(WriteStatisticsFile(obs, stt, c.factorGiven, 100), "Instrument OTHER not found in Inst.dat file!");
      EXPECT_EQ(pvtest::ReadBytes(stt), "OLD\r\n");
      continue;
    }
    ASSERT_EQ(WriteStatisticsFile(obs, stt, c.factorGiven, 100), "") << c.name;
    const std::string out = pvtest::ReadBytes(stt);
    EXPECT_NE(out.find(std::string("Total Distance (km):   ") + c.total + "\r\n"), std::string::npos)
        << c.name << "\n" << out;
  }
}

// A blank field is no value: a blank time shows blank (a running without
// both times has no run time either), and so does a blank temperature,
// never 0:00 or 0.0; the summary counts the timed runnings' hours alone.
TEST(StatisticsFile, BlankTimesAndTemperaturesShowBlank) {
  struct Case {
    const char* name;
    std::string start, end, startTemp, endTemp;
    const char* row;
  } cases[] = {
      {"no end time, no end temperature", "0945", "", "21.5", "",
       " 260612  9:45            0012 0013  21.5       1 2 10 0.20   -1.23456 JQP"},
      {"no start time, no start temperature", "", "1020", "", "23.0",
       " 260612       10:20      0012 0013        23.0 1 2 10 0.20   -1.23456 JQP"},
      {"a taken 0 is a value", "0000", "0030", " 0.0", "-0.5",
       " 260612  0:00  0:30 0:30 0012 0013   0.0  -0.5 1 2 10 0.20   -1.23456 JQP"},
  };
  for (const Case& c : cases) {
    const std::string line = StatsRecord({"260612", "  12", "  13", c.start, c.end, c.startTemp, c.endTemp, "1",
                                          "2", " 10", "F", " 1000", " 1000", "", "", "-1.23456", "JQP"});
    const std::string out = BuildStatistics({line}, 100, 100);
    EXPECT_EQ(out.substr(out.size() - std::string(c.row).size() - 2), std::string(c.row) + "\r\n") << c.name;
    const bool timed = !c.start.empty() && !c.end.empty();
    EXPECT_NE(out.find(timed ? "Total Time (Hr.):      0.5\r\n" : "Total Time (Hr.):      0.0\r\n"),
              std::string::npos)
        << c.name << "\n" << out;
  }
}

// A difference left blank (a reading not taken) shows blank: it showed as
// 0.00000. Beside it the same running with its difference.
TEST(StatisticsFile, BlankDifferenceShowsBlank) {
  for (const auto& [delta, row] :
       {std::pair{"-1.23456", " 260612  9:45 10:20 0:35 0012 0013  21.5  23.0 1 2 10 0.20   -1.23456 JQP"},
        std::pair{"", " 260612  9:45 10:20 0:35 0012 0013  21.5  23.0 1 2 10 0.20            JQP"}}) {
    const std::string line = StatsRecord({"260612", "  12", "  13", "0945", "1020", "21.5", "23.0", "1", "2",
                                          " 10", "F", " 1000", " 1000", "", "", delta, "JQP"});
    const std::string out = BuildStatistics({line}, 100, 100);
    EXPECT_EQ(out.substr(out.size() - std::string(row).size() - 2), std::string(row) + "\r\n") << delta;
    EXPECT_EQ(out.find("nan"), std::string::npos);
  }
}

// A running levelled in feet shows its difference in metres under
// "(Meters)", as the adjustment input writes it: it showed 32.80833. Beside
// it the same field in metres (units blank or "MT") as it stands.
TEST(StatisticsFile, DifferenceInFeetShownInMetres) {
  const char* const prefix = " 260612  9:45 10:20 0:35 0012 0013  21.5  23.0 1 2 10 0.20 ";
  for (const auto& [units, delta, shown] : {std::tuple{"FT", "32.80833", "  10.00000"},
                                            std::tuple{"FT", "-3.28083", "  -1.00000"},
                                            std::tuple{"YD", "10.93611", "  10.00000"},
                                            std::tuple{"FT", "", "          "},
                                            std::tuple{"MT", "32.80833", "  32.80833"},
                                            std::tuple{"  ", "32.80833", "  32.80833"}}) {
    std::string line = StatsRecord({"260612", "  12", "  13", "0945", "1020", "21.5", "23.0", "1", "2", " 10",
                                    "F", " 1000", " 1000", "", "", delta, "JQP"});
    line = StatsPut(line, 66, units);
    const std::string row = std::string(prefix) + shown + " JQP";
    const std::string out = BuildStatistics({line}, 100, 100);
    EXPECT_EQ(out.substr(out.size() - row.size() - 2), row + "\r\n") << units << " " << delta;
  }
}

// Stadia sums become metres with each setup's own rods: the half-centimetre
// rods of the fixture's setup read 200 units to the metre, so its running
// of 2000 tenths at factor 333 is 2000 x 333 / (200 x 10000) = 0.333 km
// (0.67 once, with the job-wide 100 passed in). The abstract and the
// adjustment input hold the same case.
TEST_F(StatisticsJobTest, RodUnitsOfEachSetupsOwnRods) {
  const auto dir = pvtest::MakeTempDir("stthc");
  const fs::path fixture = pvtest::FixturesDir() / "leveling" / "hcrods";
  for (const char* name : {"LINE1.hgz", "inst.dat", "Rods.dat"}) fs::copy_file(fixture / name, dir / name);
  const std::string obs = (dir / "LINE1.hgz").string(), stt = (dir / "LINE1.stt").string();
  strVertObsFileName = obs;
  ASSERT_EQ(WriteStatisticsFile(obs, stt, 100, 100), "");
  const std::string out = pvtest::ReadBytes(stt);
  EXPECT_NE(out.find("Total Distance (km):   0.33\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" 090305  9:00 10:00 1:00 0011 0012  20.0  22.0      2 0.33    1.23456 JQP\r\n"),
            std::string::npos)
      << out;
  // A rod the job's table lacks gives no length (it once read in the units
  // passed in: 0.67): the look-up's message, the file as it was.
  pvtest::WriteBytes(dir / "Rods.dat", "");
  NoteUserTurn();  // the table is looked at again at the user's next turn
  EXPECT_EQ(WriteStatisticsFile(obs, stt, 100, 100), "Calibration data for rod serial number HCROD1 not found!");
  EXPECT_EQ(pvtest::ReadBytes(stt), out);
}
