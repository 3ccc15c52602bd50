// Edit > Towns.txt File's list: one line changed per pass, and the file
// replaced whole or not at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/fileops.h"
#include "projectedit/townslist.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

TEST(TownsList, OneLineChangedPerPass) {
  const std::vector<std::string> five = {"A", "B", "C", "D", "E"};
  using L = std::vector<std::string>;
  struct Case {
    TownsChange change;
    std::size_t line;
    L expected;
  };
  const Case cases[] = {
      {TownsChange::Edit, 3, L{"A", "B", "NEW", "D", "E"}},
      {TownsChange::Insert, 5, L{"A", "B", "C", "D", "NEW", "E"}},
      {TownsChange::Insert, 1, L{"NEW", "A", "B", "C", "D", "E"}},
      {TownsChange::Delete, 1, L{"B", "C", "D", "E"}},
      {TownsChange::Delete, 5, L{"A", "B", "C", "D"}},
      // Nothing selected, or a line that is not there: no change.
      {TownsChange::Edit, 0, five},
      {TownsChange::Insert, 0, five},
      {TownsChange::Delete, 0, five},
      {TownsChange::Delete, 6, five},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChangeTownsList(five, c.change, c.line, "NEW"), c.expected)
        << static_cast<int>(c.change) << " at " << c.line;
}

TEST(TownsList, ReadAndWrittenWithCrLf) {
  const fs::path dir = pvtest::MakeTempDir("townslist");
  const fs::path file = dir / "Towns.txt";
  pvtest::WriteBytes(file, "B\nA\r\nC\r\n");
  std::vector<std::string> lines;
  EXPECT_EQ(ReadTownsList(file, lines), "");
  EXPECT_EQ(lines, (std::vector<std::string>{"B", "A", "C"}));
  EXPECT_EQ(WriteTownsList(file, {"A", "B"}), "");
  EXPECT_EQ(pvtest::ReadBytes(file), "A\r\nB\r\n");
  EXPECT_EQ(WriteTownsList(file, {}), "");
  EXPECT_EQ(pvtest::ReadBytes(file), "");
  EXPECT_EQ(ReadTownsList(dir / "none.txt", lines), "File not found!");
  fs::remove_all(dir);
}

// The line chosen in the list shown, found again in the file as another
// writer left it: the same text, the same one of equal lines.
TEST(TownsList, TheChosenLineFoundAgainInTheFileAsItIsNow) {
  using L = std::vector<std::string>;
  const L shown = {"A", "B", "B", "C"};
  struct Case {
    std::size_t line;
    L now;
    std::size_t expected;
  };
  const Case cases[] = {
      {3, L{"A", "B", "B", "C"}, 3},
      {1, L{"0", "A", "B", "B", "C"}, 2},  // a line added before it
      {4, L{"A", "B", "B"}, 0},            // its line gone
      {2, L{"A", "B", "C"}, 2},
      // The second of two equal lines, one of them gone: not the first.
      {3, L{"A", "B", "C"}, 0},
      {0, shown, 0},
      {5, shown, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(SameTownLine(shown, c.line, c.now), c.expected) << c.line;

  const fs::path dir = pvtest::MakeTempDir("townslist");
  const fs::path file = dir / "Towns.txt";
  bool inside = true;
  std::vector<std::string> lines;
  for (const auto& [bytes, endsInside] : std::vector<std::pair<std::string, bool>>{
           {"A\r\nB\r\n", false}, {"A\r\nB", true}, {"", false}, {"A\n", false}}) {
    pvtest::WriteBytes(file, bytes);
    EXPECT_EQ(ReadTownsList(file, lines, &inside), "");
    EXPECT_EQ(inside, endsInside) << bytes;
  }
  fs::remove_all(dir);
}

TEST(TownsList, AFailedWriteLeavesTheOldFileWhole) {
  const fs::path dir = pvtest::MakeTempDir("townsfail");
  const fs::path file = dir / "Towns.txt";
  pvtest::WriteBytes(file, "OLD\r\n");
  for (const char* step : {"write", "rename"}) {
    SetReplaceFailHook([step](std::string_view s) { return s == step ? std::string("Disk full") : ""; });
    EXPECT_NE(WriteTownsList(file, {"NEW"}), "") << step;
    EXPECT_EQ(pvtest::ReadBytes(file), "OLD\r\n") << step;
  }
  SetReplaceFailHook({});
  fs::remove_all(dir);
}

// A kill leaves hidden scratch files beside the towns file (one may be a
// second name of its old version): the next write removes its own, never
// another file's.
TEST(TownsList, TheNextWriteRemovesWhatAKilledOneLeft) {
  const fs::path dir = pvtest::MakeTempDir("townsleft");
  const fs::path file = dir / "Towns.txt";
  pvtest::WriteBytes(file, "OLD\r\n");
  pvtest::WriteBytes(dir / ".Towns.txt.0a1b2c3d.tmp", "NE");
  pvtest::WriteBytes(dir / ".Other.txt.0a1b2c3d.tmp", "not ours");
  EXPECT_EQ(WriteTownsList(file, {"NEW"}), "");
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"Towns.txt", ".Other.txt.0a1b2c3d.tmp"}));
  fs::remove_all(dir);
}
