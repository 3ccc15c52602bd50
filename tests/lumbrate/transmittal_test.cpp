// The transmittal letter: the start values against the golden letter of
// tests/fixtures/lumbrate/transmittal (make_transmit.py), the title's
// centring and splitting, and the items a count leaves out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lumbrate/transmittal.h"
#include "platform/fileops.h"
#include "platform/lineends.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

TEST(TransmittalLetter, StartValuesByteForByte) {
  // Only the address is set here; the other fields keep their initial values, so changing a
  // default in TransmittalContent also changes the letter compared below.
  TransmittalContent c;
  c.address = {"JANE Q PUBLIC", "SAMPLE AGENCY", "", "ALPHA, ST 12345-6789"};
  EXPECT_EQ(BuildTransmittal("TEST COUNTY LINES", c),
            pvtest::ReadBytes(pvtest::FixturesDir() / "lumbrate" / "transmittal" / "Transmit.txt"));
}

TEST(TransmittalLetter, TitleCentredOrSplit) {
  // 75 characters with the blank at the 36th: the title splits there and the blank is dropped,
  // leaving lines of 35 and 39.
  const std::string t75 = std::string(35, 'A') + " " + std::string(39, 'B');
  // 70 characters, one more than the longest title kept on one line below, with its only blank at
  // the 11th.
  const std::string unsplit = std::string(10, 'A') + " " + std::string(59, 'B');
  struct Case {
    std::string title;
    std::vector<std::string> lines;  // the title's lines (the 8th line on)
  };
  // The indent is (78 - length) / 2 rounded down: 40 characters give 19 spaces, 69 give 4, and an
  // empty line gives 39.
  const Case cases[] = {
      {std::string(40, 'T'), {std::string(19, ' ') + std::string(40, 'T')}},
      {std::string(69, 'T'), {std::string(4, ' ') + std::string(69, 'T')}},
      {t75, {std::string(21, ' ') + std::string(35, 'A'), std::string(19, ' ') + std::string(39, 'B')}},
      // No blank at or after the 30th character: as the project report.
      {unsplit, {std::string(39, ' '), std::string(4, ' ') + unsplit}},
      {"", {std::string(39, ' ')}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = SplitLines(BuildTransmittal(c.title, {}));
    for (std::size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(lines.at(7 + i), c.lines[i]) << c.title;
    // Three lines separate the title from the cahier count, so a second title line moves the count
    // from index 11 to 12.
    EXPECT_EQ(lines.at(7 + c.lines.size() + 3), "    0 Cahier Containing:") << c.title;
  }
}

TEST(TransmittalLetter, CountsAboveZeroAreListed) {
  TransmittalContent c;
  c.cahier = "2";
  // "0" and "x" drop their items, while " 3" is listed with its own leading blank, hence the extra
  // space in the expected line.
  c.cahierItems = {"1", "0", "x", " 3"};
  c.compDisk = "";
  c.diskItems = {"", "-1", "1.5", "", "", "2"};
  const std::vector<std::string> lines = SplitLines(BuildTransmittal("T", c));
  const std::vector<std::string> expected = {
      "    2 Cahier Containing:", "", "         1 Project Report",
      "          3 Quadrangle Maps", "", "", "     Computer Disk Containing:", "",
      "         1.5 Field Abstract(s) (.abs)", "         2 Project Report (.doc)", "", ""};
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 11, lines.begin() + 23), expected);
  EXPECT_EQ(lines.size(), 29u);
}

TEST(TransmittalLetter, UnwritableFolderLeavesNothing) {
  const fs::path dir = pvtest::MakeTempDir("transmit");
  // The "missing" folder is never created, so the write has to fail and return a message.
  const std::string path = (dir / "missing" / "Transmit.txt").string();
  EXPECT_FALSE(WriteTransmittal(path, "T", {}).empty());
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(WriteTransmittal("", "T", {}), "No observation file is open.");
  fs::remove_all(dir);
}

}  // namespace
