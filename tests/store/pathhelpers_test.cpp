#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "store/pathhelpers.h"
#include "store/filelines.h"
#include "support/testenv.h"

namespace {

constexpr const char* kUnwritten = "<unwritten>";

struct Parts {
  std::string server = kUnwritten, drive = kUnwritten, folder = kUnwritten, base = kUnwritten,
              ext = kUnwritten;
};

Parts Split(const std::string& path) {
  Parts p;
  SplitPath(path, p.server, p.drive, p.folder, p.base, p.ext);
  return p;
}

TEST(SplitPath, WindowsAndSlashPaths) {
  struct Case { std::string path; Parts want; };
  const Case cases[] = {
      {R"(C:\Survey\Job1.des)", {"", "C", R"(C:\Survey\)", "Job1", "des"}},
      {R"(\\srv\data\Job1.des)", {R"(\\srv)", kUnwritten, R"(\\srv\data\)", "Job1", "des"}},
      {"Job1.des", {"", "C", "", "Job1", "des"}},
      {R"(D:\Survey\Job1)", {"", "D", R"(D:\Survey\)", "Job1", ""}},
      {R"(C:\a.b\Job1.x.des)", {"", "C", R"(C:\a.b\)", "Job1.x", "des"}},
      // A share without a folder leaves the server alone.
      {R"(\\srv)", {kUnwritten, kUnwritten, R"(\\)", "srv", ""}},
      // A point only in a folder name: the file name has no extension.
      {R"(C:\My.Files\Job1)", {"", "C", R"(C:\My.Files\)", "Job1", ""}},
      {"/home/u/.config/pv/Job1.des", {"", "", "/home/u/.config/pv/", "Job1", "des"}},
      {"/home/u/.config/Job1", {"", "", "/home/u/.config/", "Job1", ""}},
      {"//srv/data/Job1.des", {"//srv", kUnwritten, "//srv/data/", "Job1", "des"}},
      {"C:/Survey/Job1.des", {"", "C", "C:/Survey/", "Job1", "des"}},
      {"", {"", "C", "", "", ""}},
      {":x", {"", "", "", ":x", ""}},
  };
  for (const auto& c : cases) {
    const Parts p = Split(c.path);
    EXPECT_EQ(p.server, c.want.server) << c.path;
    EXPECT_EQ(p.drive, c.want.drive) << c.path;
    EXPECT_EQ(p.folder, c.want.folder) << c.path;
    EXPECT_EQ(p.base, c.want.base) << c.path;
    EXPECT_EQ(p.ext, c.want.ext) << c.path;
  }
}

TEST(PathPieces, FolderStripBaseExtension) {
  struct Case { std::string path, folder, stripped, base, ext; };
  const Case cases[] = {
      {R"(C:\Survey\Job1.des)", R"(C:\Survey\)", R"(C:\Survey\Job1)", "Job1", "des"},
      {"Job1.des", "", "Job1", "Job1", "des"},
      // Windows paths keep the last point anywhere, as project side-file names always had.
      {R"(C:\My.Files\Job1)", R"(C:\My.Files\)", R"(C:\My)", "Job1", R"(Files\Job1)"},
      // "/" paths never cut at a point in a folder name.
      {"/home/u/.config/Job1", "/home/u/.config/", "/home/u/.config/Job1", "Job1", ""},
      {"/home/u/.config/Job1.des", "/home/u/.config/", "/home/u/.config/Job1", "Job1", "des"},
      {"/data/v1.2/Job1.tar.gz", "/data/v1.2/", "/data/v1.2/Job1.tar", "Job1.tar", "gz"},
      {R"(C:\Survey\Job1)", R"(C:\Survey\)", R"(C:\Survey\Job1)", "Job1", ""},
      {"Job1", "", "Job1", "Job1", ""},
      {"", "", "", "", ""},
      {".", "", "", "", ""},
      {R"(C:\)", R"(C:\)", R"(C:\)", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
    EXPECT_EQ(StripExtension(c.path), c.stripped) << c.path;
    EXPECT_EQ(BaseName(c.path), c.base) << c.path;
    EXPECT_EQ(ExtensionOf(c.path), c.ext) << c.path;
  }
}

TEST(ReadLines, CrLfAndLfGiveTheSameLines) {
  using V = std::vector<std::string>;
  const auto dir = pvtest::MakeTempDir("readlines");
  struct Case { std::string bytes; V lines; };
  const Case cases[] = {
      {"A\r\nB\nC", {"A", "B", "C"}},
      {"A\r\nB\r\n", {"A", "B", ""}},
      {"A\nB\n", {"A", "B", ""}},
      {"", {}},
      {"\n", {"", ""}},
      // Every CR goes, also a lone one.
      {"A\rB\r\n", {"AB", ""}},
      {"A\r\r\n\r", {"A", ""}},
      {"\r\r", {}},
      {"\r\n\r\n", {"", "", ""}},
      {"A\r\rB", {"AB"}},
      {std::string("X\0Y\n", 4), {std::string("X\0Y", 3), ""}},
  };
  int n = 0;
  for (const auto& c : cases) {
    const auto file = dir / ("f" + std::to_string(n++) + ".txt");
    pvtest::WriteBytes(file, c.bytes);
    V lines = {"old"};
    std::string error = "old";
    ReadLines(file.string(), lines, error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(lines, c.lines) << c.bytes;
    // The views of a scan give the same lines.
    FileLines views;
    EXPECT_EQ(views.open(file.string()), "");
    EXPECT_EQ(V(views.lines().begin(), views.lines().end()), c.lines) << c.bytes;
    // And so do the lines one at a time.
    V visited;
    EXPECT_EQ(FileLines::scan(file.string(), [&](std::string_view l) { visited.emplace_back(l); }), "");
    EXPECT_EQ(visited, c.lines) << c.bytes;
  }
}

TEST(ReadLines, LinesOneAtATimeAcrossReadBlocks) {
  // Lines that straddle the blocks the file is read in, a CR LF cut between
  // two blocks, a line longer than a block, CRs inside lines, no last line
  // end.
  std::string bytes;
  for (int i = 0; bytes.size() < (std::size_t{5} << 19); ++i) {
    bytes += std::string(static_cast<std::size_t>(i * 37 % 301), static_cast<char>('A' + i % 26));
    bytes += i % 7 == 0 ? "\r\r\n" : i % 5 == 0 ? "\n" : i % 11 == 0 ? "x\ry\r\n" : "\r\n";
  }
  bytes += std::string((std::size_t{3} << 20) / 2, 'L') + "\r\n";
  for (std::size_t at = (std::size_t{1} << 20) - 1; at < bytes.size(); at += std::size_t{1} << 20)
    bytes.insert(at, "\r\n");  // a CR at the end of a block, its LF in the next
  bytes += "last\r";
  const auto dir = pvtest::MakeTempDir("scanlines");
  const auto file = dir / "big.txt";
  pvtest::WriteBytes(file, bytes);
  FileLines views;
  ASSERT_EQ(views.open(file.string()), "");
  std::vector<std::string> visited;
  ASSERT_EQ(FileLines::scan(file.string(), [&](std::string_view l) { visited.emplace_back(l); }), "");
  ASSERT_EQ(visited.size(), views.lines().size());
  for (std::size_t i = 0; i < visited.size(); ++i) ASSERT_EQ(visited[i], views.lines()[i]) << "line " << i;
  EXPECT_EQ(visited.back(), "last");

  EXPECT_EQ(FileLines::scan((dir / "none.txt").string(), [](std::string_view) { FAIL(); }), "File not found!");
  EXPECT_NE(FileLines::scan(dir.string(), [](std::string_view) { FAIL(); }), "");
}

TEST(ReadLines, MissingOrUnreadableFileLeavesTheArray) {
  const auto dir = pvtest::MakeTempDir("readmissing");
  std::vector<std::string> lines = {"keep"};
  std::string error;
  ReadLines((dir / "none.txt").string(), lines, error);
  EXPECT_EQ(error, "File not found!");
  EXPECT_EQ(lines, std::vector<std::string>{"keep"});

  ReadLines("", lines, error);
  EXPECT_EQ(error, "File not found!");

  ReadLines(dir.string(), lines, error);  // a folder is no text file
  EXPECT_NE(error, "");
  EXPECT_EQ(lines, std::vector<std::string>{"keep"});

  FileLines views;
  EXPECT_EQ(views.open((dir / "none.txt").string()), "File not found!");
  EXPECT_EQ(views.open(dir.string()), error);
  EXPECT_TRUE(views.lines().empty());
}

}  // namespace
