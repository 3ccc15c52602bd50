// File kinds and the Unix-to-DOS conversion: the table of kinds, the files
// left alone, and the file whole after any failing file call.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dfilecheck/lineconvert.h"
#include "support/faultwalk.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

TEST(LineConvert, FileKinds) {
  const fs::path dir = pvtest::MakeTempDir("kind");
  struct Case { const char* name; std::string bytes; const char* kind; } cases[] = {
      {"a.txt", "", kFileKindUndetermined},
      {"b.dsc", "a\r\nb\r\n", kFileKindBinary},
      {"C.DSC", "a\r\nb\r\n", kFileKindDos},
      {"d.txt", "a\nb\n", kFileKindUnix},
      {"e.txt", std::string("a\0b\r\n", 5), kFileKindBinary},
      {"f.txt", "one line", kFileKindBinary},
      {"g.txt", "a\r\nb\n", kFileKindDos},
  };
  for (const Case& c : cases) {
    pvtest::WriteBytes(dir / c.name, c.bytes);
    EXPECT_EQ(FileKind((dir / c.name).string()), c.kind) << c.name;
  }
  EXPECT_EQ(FileKind((dir / "missing.txt").string()), kFileKindError);
}

TEST(LineConvert, UnixToDosFile) {
  const fs::path dir = pvtest::MakeTempDir("u2d");
  struct Case { std::string before, after; } cases[] = {
      {"a\nb\n", "a\r\nb\r\n"},
      {"a\r\nb\n", "a\r\nb\n"},  // holds a CR: left alone
      {"no line end", "no line end"},
      {"D001.00.00\nrecord\n", "D001.00.00\nrecord\n"},  // a D-file by its first bytes
  };
  for (const Case& c : cases) {
    pvtest::WriteBytes(dir / "f.txt", c.before);
    std::string err = "x";
    UnixToDosFile((dir / "f.txt").string(), err);
    EXPECT_EQ(err, "");
    EXPECT_EQ(pvtest::ReadBytes(dir / "f.txt"), c.after) << c.before;
  }
  std::string err;
  UnixToDosFile((dir / "missing.txt").string(), err);
  EXPECT_FALSE(err.empty());

  const long walked = pvtest::WalkFileFaults(
      [&] { pvtest::WriteBytes(dir / "f.txt", "a\nb\n"); },
      [&] {
        std::string e;
        UnixToDosFile((dir / "f.txt").string(), e);
        return e.empty();
      },
      [&](const pvtest::FaultStep& step) {
        const std::string now = pvtest::ReadBytes(dir / "f.txt");
        EXPECT_TRUE(now == "a\nb\n" || now == "a\r\nb\r\n") << step.where();
        if (step.succeeded) {
          EXPECT_EQ(now, "a\r\nb\r\n") << step.where();
        }
      });
  EXPECT_GT(walked, 2);
}

}  // namespace
